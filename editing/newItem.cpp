// New item: a white "Object" without a type, at the insert point of the
// current box.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/Schema.h"

#include <QComboBox>
#include <QPlainTextEdit>

void frmMain::newitem_Click()
{
    movehistory->setPlainText(QString());
    Plotpad->AddObject(Schema::RectangleKind, insertX, insertY, insertX + 4, insertY + 4);
    Plotpad->setStyleB(2);
    Plotpad->SetAttribute(Schema::Type, Schema::KindObject);
    Plotpad->SetAttribute(Schema::TypeIndex, 0);
    Plotpad->SetAttribute(Schema::Name, QStringLiteral("Object"));
    Plotpad->SetAttribute(Schema::Header, QString());
    // With no current box (an empty box list, or the current box just
    // deleted) the item lies in no box.
    const QString box = currentBoxIndex >= 0 && currentBoxIndex < locationcombo1->count()
                            ? locationcombo1->itemText(currentBoxIndex)
                            : QString();
    Plotpad->SetAttribute(Schema::Info, box);
    for (int n = 1; n <= 18; ++n)
        Plotpad->SetAttribute(Schema::fieldKey(n), QString());
    Plotpad->SetAttribute(Schema::Colour, 15);
    Plotpad->SetAttribute(Schema::MovementHistory, QString());
    Plotpad->SetAttribute(Schema::Value, 0);
    Plotpad->setCaption(Plotpad->Attribute(Schema::Type));
    Plotpad->setFillColour(Schema::palette(int(Schema::toWholeNumber(Plotpad->Attribute(Schema::Colour)))));
    Plotpad->setStyleA(14);
    Plotpad->setStyleC(1);
    applyTextContrast();
    stackingRefresh();
}
