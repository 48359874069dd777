// Opening the object-type editor from the main window.

#include "frmMain.h"

#include "editing/Form1.h"

void frmMain::newtype_Click()
{
    // The reader has no type editor.
    if (reader())
        return;
    hide();
    // A closed editor is gone; the next one loads the table afresh.
    if (!m_form1)
        m_form1 = new Form1(*this);
    m_form1->show();
    m_form1->raise();
    m_form1->activateWindow();
}

Form1 *frmMain::typeEditor() const
{
    return m_form1;
}
