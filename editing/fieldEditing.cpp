// Type choice and field editing: every change of a panel field is written
// straight into the selected object.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/Schema.h"
#include "editing/PanelColours.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void frmMain::Combo1_Click()
{
    const int k = Combo1->currentIndex();
    if (k < 0 || k >= Schema::TypeCount)
        return;
    // A type is given to the one object the user selected; with none or
    // several selected there is no such object and nothing is written.
    if (Plotpad->Count(2) != 1)
        return;
    Plotpad->setAction(10);
    Plotpad->SetAttribute(Schema::Set, Combo1->currentText());
    Plotpad->SetAttribute(Schema::TypeIndex, Schema::EntriesPerType * k + 1);
    Plotpad->SetAttribute(Schema::Colour, k);
    Plotpad->setFillColour(Schema::palette(int(Schema::toWholeNumber(Plotpad->Attribute(Schema::Colour)))));
    fillTypeLabels(int(Schema::toWholeNumber(Plotpad->Attribute(Schema::TypeIndex))), typeTableLines());
    updateRowCovers();
    PanelColours::setBackground(Combo1, Schema::palette(k));
    const QColor text = Schema::contrastingText(k);
    Plotpad->setTextColour(text);
    PanelColours::setForeground(Combo1, text);
    colour->setEditText(QStringLiteral("Colour"));
    spreadPanelColours();
}

void frmMain::Text_Change(int n)
{
    writeSelectedAttribute(Schema::fieldKey(n), Text[size_t(n)]->text());
}

void frmMain::Value_Change()
{
    writeSelectedAttribute(Schema::Value, Value->text());
}

void frmMain::txtType_Change()
{
    writeSelectedAttribute(Schema::Type, txtType->text());
}

void frmMain::txtInfo_Change()
{
    writeSelectedAttribute(Schema::Info, txtInfo->text());
}

void frmMain::txtName_Change()
{
    if (reader()) {
        // The reader never renames a picture.
        if (Plotpad->Attribute(Schema::Type) == Schema::KindPicture)
            return;
        writeSelectedAttribute(Schema::Name, txtName->text());
        if (Plotpad->Count(2) == 1)
            Plotpad->setCaption(Plotpad->Attribute(Schema::Name));
        return;
    }
    writeSelectedAttribute(Schema::Name, txtName->text());
    // A picture keeps showing its image, not its name.
    if (Plotpad->Count(2) == 1 && Plotpad->Attribute(Schema::Type) != Schema::KindPicture)
        Plotpad->setCaption(Plotpad->Attribute(Schema::Name));
}

void frmMain::textheader_Change()
{
    // The caption field names items only; boxes are renamed in the name field.
    if (Plotpad->Count(2) == 1 && Plotpad->Attribute(Schema::Type) == Schema::KindObject) {
        writeSelectedAttribute(Schema::Name, textheader->text());
        Plotpad->setCaption(Plotpad->Attribute(Schema::Name));
    }
}
