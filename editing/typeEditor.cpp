// The object-type editor as the main window uses it: opening it with the
// plan's type table, and storing what it reports into the start object and
// the type list.

#include "frmMain.h"

#include "editing/Form1.h"
#include "plan/Plan.h"
#include "plan/Schema.h"

#include <QComboBox>

void frmMain::newtype_Click()
{
    // The reader has no type editor.
    if (reader())
        return;
    hide();
    // A closed editor is gone; the next one loads the table afresh.
    if (!m_form1) {
        m_form1 = new Form1;
        connect(m_form1, &Form1::tableStored, this, &frmMain::storeTypeTable);
        m_plan->makeCurrent(starthandle);
        m_plan->setSelected(starthandle, true);
        Objectproperties = m_plan->attribute(starthandle, Schema::ObjectTypes);
        m_form1->Form_Load(Objectproperties);
        m_plan->setSelected(starthandle, false);
    }
    m_form1->show();
    m_form1->raise();
    m_form1->activateWindow();
}

void frmMain::storeTypeTable(const QStringList &entries)
{
    // Clearing and refilling the list would put its first name in view; the
    // list keeps showing what it showed.
    const QString shown = Combo1->currentText();
    Combo1->clear();
    Objectproperties.clear();
    for (int i = 0; i < Schema::TypeTableEntries; i += Schema::EntriesPerType)
        Combo1->addItem(entries.value(i));
    Combo1->setEditText(shown);
    for (int i = 0; i < Schema::TypeTableEntries; ++i)
        Objectproperties += entries.value(i) + Schema::CrLf;
    m_plan->writeStart(starthandle, Schema::ObjectTypes, Objectproperties);
    // The editor stands in for this window while it is open; it comes back
    // when the types are stored, unless the program is quitting.
    if (!m_closing)
        show();
}

Form1 *frmMain::typeEditor() const
{
    return m_form1;
}
