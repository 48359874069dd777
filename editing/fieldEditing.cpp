// Type choice and field editing: choosing a type gives the selected object
// its field names and type colour, and every change of a panel field is
// written straight into the selected object.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/Schema.h"
#include "editing/LongText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
    // Looks at the single selected object and leaves the current object as
    // it was, for the handlers that read it later.
    const int current = Plotpad->CurrentHandle();
    Plotpad->setAction(10);
    const QString type = Plotpad->Attribute(Schema::Type);
    Plotpad->setCurrentHandle(current);
    return type;
}

void frmMain::Combo1_Click()
{
    const int k = Combo1->currentIndex();
    // The type goes to the one object the user selected and sees in the
    // panel; with none or several selected nothing is written, and the type
    // list shows again what the panel showed before the choice.
    const int n = Plotpad->Count(2);
    if (n != 1 || k < 0 || k >= Schema::TypeCount) {
        Combo1->setEditText(n == 0 ? QStringLiteral("Choose Type") : QString());
        return;
    }
    Plotpad->setAction(10);
    Plotpad->SetAttribute(Schema::Set, Combo1->currentText());
    Plotpad->SetAttribute(Schema::TypeIndex, Schema::EntriesPerType * k + 1);
    Plotpad->SetAttribute(Schema::Colour, k);

    fillTypeLabels(int(Schema::toWholeNumber(Plotpad->Attribute(Schema::TypeIndex))), typeTableLines());
    updateRowCovers();

    applyColourRule(Plotpad->Attribute(Schema::Colour));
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
        if (Plotpad->Count(2) != 1 || selectedType() == Schema::KindPicture)
            return;
        writeSelectedAttribute(Schema::Name, txtName->text());
        Plotpad->setCaption(Plotpad->Attribute(Schema::Name));
        return;
    }
    writeSelectedAttribute(Schema::Name, txtName->text());
    // The editor renames a picture too, but it keeps showing its image.
    if (Plotpad->Count(2) == 1 && Plotpad->Attribute(Schema::Type) != Schema::KindPicture)
        Plotpad->setCaption(Plotpad->Attribute(Schema::Name));
}

void frmMain::textheader_Change()
{
    if (m_fillingPanel)
        return;
    // The caption field names items only; boxes, pictures and the start
    // object are renamed in the name field, if at all. The type that decides
    // is the selected object's, even when another object (a waiting item) is
    // current.
    if (Plotpad->Count(2) != 1 || selectedType() != Schema::KindObject)
        return;
    writeSelectedAttribute(Schema::Name, textheader->text());
    Plotpad->setCaption(Plotpad->Attribute(Schema::Name));
}
