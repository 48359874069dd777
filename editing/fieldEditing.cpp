// Type choice and field editing: choosing a type gives the selected object
// its field names and type colour, and every change of a panel field is
// written straight into the selected object.

#include "frmMain.h"

#include "editing/LongText.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

void frmMain::preparePanelFields()
{
    // A text too long to lay out quickly is shown by its beginning, and the
    // field turns read-only so that the beginning is never written back over
    // the whole attribute (editing/LongText.h).
    QList<QLineEdit *> fields{textheader, txtType, txtName, txtInfo, Value};
    for (int n = 1; n <= 18; ++n)
        fields << Text[size_t(n)];
    for (QLineEdit *field : std::as_const(fields))
        LongText::watchLineEdit(field);
    // A cover hides its row: it paints its own background over the label and
    // the field beneath it.
    for (QPushButton *cover : Command2)
        cover->setAutoFillBackground(true);
}

QString frmMain::selectedType()
{
    return m_plan->attribute(m_plan->selectedObject(), Schema::Type);
}

bool frmMain::refuseStartName(QLineEdit *field)
{
    // Start-up takes an object named "Start" for the one that holds the
    // plan's type table and box list: another object of that name would take
    // its place at the next start, and the start object renamed would be
    // replaced by an empty one.
    const Plan::Handle selected = m_plan->selectedObject();
    const bool renamingStart = m_plan->isStartObject(selected, starthandle);
    if (!renamingStart && field->text() != Schema::StartName)
        return false;
    m_platform.messageBox(this, renamingStart
                                    ? tr("Sorry, this object holds the plan's object types and box list, "
                                         "so its name stays %1.").arg(Schema::StartName)
                                    : tr("Sorry, the name %1 is reserved for the plan itself. "
                                         "Please choose another name.").arg(Schema::StartName));
    // The field shows the name the object still has.
    const QSignalBlocker quiet(field);
    field->setText(m_plan->attribute(selected, Schema::Name));
    return true;
}

void frmMain::Combo1_Click()
{
    const int k = Combo1->currentIndex();
    // The type goes to the one object the user selected and sees in the
    // panel; with none or several selected nothing is written, and the type
    // list shows again what the panel showed before the choice.
    const int n = m_plan->selectedCount();
    if (n != 1 || k < 0 || k >= Schema::TypeCount) {
        Combo1->setEditText(n == 0 ? QStringLiteral("Choose Type") : QString());
        return;
    }
    const Plan::Handle h = m_plan->makeSelectedCurrent();
    m_plan->setAttribute(h, Schema::Set, Combo1->currentText());
    m_plan->setAttribute(h, Schema::TypeIndex, qint64(Schema::EntriesPerType * k + 1));
    m_plan->setAttribute(h, Schema::Colour, qint64(k));

    fillTypeLabels(int(Schema::toWholeNumber(m_plan->attribute(h, Schema::TypeIndex))), typeTableLines());
    updateRowCovers();

    applyColourRule(h, m_plan->attribute(h, Schema::Colour));
    colour->setEditText(QStringLiteral("Colour"));
    spreadPanelColours();
}

// The field handlers write a field into the selected object on every change
// of its text, typed or pasted. While a panel refresh fills the fields they
// hold the object's own values, and there is nothing to write.

void frmMain::Text_Change(int n)
{
    if (m_fillingPanel)
        return;
    writeSelectedAttribute(Schema::fieldKey(n), Text[size_t(n)]->text());
}

void frmMain::Value_Change()
{
    if (m_fillingPanel)
        return;
    writeSelectedAttribute(Schema::Value, Value->text());
}

void frmMain::txtType_Change()
{
    if (m_fillingPanel)
        return;
    writeSelectedAttribute(Schema::Type, txtType->text());
}

void frmMain::txtInfo_Change()
{
    if (m_fillingPanel)
        return;
    // Changes which box the item counts as lying in; it stays where it is
    // drawn and no movement is recorded.
    writeSelectedAttribute(Schema::Info, txtInfo->text());
}

void frmMain::txtName_Change()
{
    if (m_fillingPanel)
        return;
    if (reader()) {
        // The reader never renames a picture. The test looks at the object
        // the name would go to: the single selected one.
        if (m_plan->selectedCount() != 1 || selectedType() == Schema::KindPicture || refuseStartName(txtName))
            return;
        writeSelectedAttribute(Schema::Name, txtName->text());
        m_plan->setCaption(m_plan->current(), m_plan->attribute(m_plan->current(), Schema::Name));
        return;
    }
    if (m_plan->selectedCount() == 1 && refuseStartName(txtName))
        return;
    writeSelectedAttribute(Schema::Name, txtName->text());
    // The editor renames a picture too, but it keeps showing its image.
    const Plan::ObjectRef named = m_plan->object(m_plan->current());
    if (m_plan->selectedCount() == 1 && !named.isA(Schema::KindPicture))
        m_plan->setCaption(named.handle(), named.text(Schema::Name));
}

void frmMain::textheader_Change()
{
    if (m_fillingPanel)
        return;
    // The caption field names items only; boxes, pictures and the start
    // object are renamed in the name field, if at all. The type that decides
    // is the selected object's, even when another object (a waiting item) is
    // current.
    if (m_plan->selectedCount() != 1 || selectedType() != Schema::KindObject || refuseStartName(textheader))
        return;
    writeSelectedAttribute(Schema::Name, textheader->text());
    m_plan->setCaption(m_plan->current(), m_plan->attribute(m_plan->current(), Schema::Name));
}
