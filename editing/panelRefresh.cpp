// The property panel refreshes: a press on the canvas and the click that
// follows fill the panel from the selected object, with the field names of
// its type, its colours, and the names of the items waiting to be moved.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/Schema.h"
#include "editing/PanelColours.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The first label line of an object's type, from its "TypeIndex". A value
// that is no whole number, or one whose sixteen labels would run past the end
// of the type table, counts as 0 (no type).
int firstLabelLine(const QString &typeIndex)
{
    bool ok = false;
    const qint64 t = Schema::toWholeNumber(typeIndex, &ok);
    return ok && t >= 0 && t <= Schema::HighestFirstLabelLine ? int(t) : 0;
}

// "TypeIndex" equals 0; text that is no number counts as 0 too.
bool hasNoType(const QString &typeIndex)
{
    bool ok = false;
    const qint64 t = Schema::toWholeNumber(typeIndex, &ok);
    return !ok || t == 0;
}

// History text as the history box shows it, and back: the attribute keeps
// CR LF line ends, the box uses line feeds.
QString historyForDisplay(const QString &history)
{
    QString text = history;
    return text.replace(Schema::CrLf, QStringLiteral("\n"));
}

} // namespace

void frmMain::modeGuard()
{
    if (Plotpad->Mode() != 11)
        Plotpad->setMode(11);
}

void frmMain::enableSummaryFields(bool enable)
{
    txtType->setEnabled(enable);
    txtName->setEnabled(enable);
    txtInfo->setEnabled(enable);
}

QStringList frmMain::typeTableLines() const
{
    return Schema::splitLines(Objectproperties);
}

void frmMain::fillTypeLabels(int firstLine, const QStringList &lines)
{
    for (int i = firstLine; i <= firstLine + 15; ++i)
        Label[size_t(i - firstLine)]->setText(Schema::typeTableEntry(lines, i));
}

void frmMain::clearTypeLabels()
{
    for (QLabel *label : Label)
        label->clear();
}

void frmMain::applyColourRule(const QString &colourText)
{
    // A colour that is no number is skipped; one outside the palette keeps
    // the fill and still sets the text colour by its brightness.
    bool ok = false;
    const qint64 c = Schema::toWholeNumber(colourText, &ok);
    if (!ok)
        return;
    if (Schema::isPaletteIndex(int(c)) && c == qint64(int(c))) {
        Plotpad->setFillColour(Schema::palette(int(c)));
        PanelColours::setBackground(Combo1, Schema::palette(int(c)));
    }
    const QColor text = c > 6 ? Schema::palette(0) : Schema::palette(15);
    Plotpad->setTextColour(text);
    PanelColours::setForeground(Combo1, text);
}

void frmMain::spreadPanelColours()
{
    const QColor background = PanelColours::background(Combo1);
    const QColor text = PanelColours::foreground(Combo1);
    QList<QWidget *> fields{Text[1], Text[18], txtInfo};
    for (int n = 2; n <= 17; ++n)
        fields << Text[size_t(n)];
    fields << Value << movehistory << textheader << colour;
    for (QWidget *field : fields) {
        PanelColours::setBackground(field, background);
        PanelColours::setForeground(field, text);
    }
}

void frmMain::updateRowCovers()
{
    for (size_t j = 0; j < Label.size(); ++j) {
        Command2[j]->hide();
        if (Label[j]->text().isEmpty()) {
            Command2[j]->show();
            Command2[j]->raise();
        }
    }
}

void frmMain::hidePopups()
{
    Picture8->hide();
    List1->hide();
    Picture12->hide();
    locationcombo1->hide();
}

void frmMain::showPendingList()
{
    List1->clear();
    Label19->setText(QStringLiteral("Objects ready to move"));
    for (const QString &handle : pendingMoves) {
        Plotpad->setCurrentHandle(handle.toInt());
        List1->addItem(Plotpad->Attribute(Schema::Name));
    }
    for (const QString &handle : pendingMoves) {
        Plotpad->setCurrentHandle(handle.toInt());
        Plotpad->setFillColour(Schema::palette(15));
        Plotpad->setTextColour(Schema::palette(0));
    }
}

void frmMain::Plotpad_Click()
{
    modeGuard();

    bool enable = false;
    const int n = Plotpad->Count(2);
    if (n == 0) {
        Combo1->setEditText(QStringLiteral("Choose Type"));
        txtType->setText(QStringLiteral("There are"));
        txtName->setText(QStringLiteral("no selected"));
        txtInfo->setText(QStringLiteral("no objects"));
    } else if (n == 1) {
        Plotpad->setAction(10);
        txtType->setText(Plotpad->Attribute(Schema::Type));
        txtName->setText(Plotpad->Attribute(Schema::Name));
        txtInfo->setText(Plotpad->Attribute(Schema::Info));
        Combo1->setEditText(Plotpad->Attribute(Schema::Set));
        textheader->setText(Plotpad->Attribute(Schema::Name));
        for (int k = 1; k <= 18; ++k)
            Text[size_t(k)]->setText(Plotpad->Attribute(Schema::fieldKey(k)));
        Value->setText(Plotpad->Attribute(Schema::Value));
        enable = true;
    } else {
        Combo1->setEditText(QString());
        txtType->setText(QStringLiteral("More than"));
        txtName->setText(QStringLiteral("one selected"));
        txtInfo->setText(QStringLiteral("object"));
    }
    enableSummaryFields(enable);

    const QStringList lines = typeTableLines();
    if (Plotpad->CurrentHandle() == 1)
        fillTypeLabels(firstLabelLine(Plotpad->Attribute(Schema::TypeIndex)), lines);
    if (hasNoType(Plotpad->Attribute(Schema::TypeIndex)))
        clearTypeLabels();

    if (Plotpad->Count(2) == 1)
        applyColourRule(Plotpad->Attribute(Schema::Colour));
    colour->setEditText(QStringLiteral("Colour"));
    spreadPanelColours();

    showPendingList();
    updateRowCovers();
    if (Plotpad->Attribute(Schema::Set).isEmpty())
        Combo1->setEditText(QStringLiteral("Choose Type"));
}

void frmMain::Plotpad_MouseDown(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift)
    Q_UNUSED(X)
    Q_UNUSED(Y)
    if (!reader())
        hidePopups();
    Plotpad->setPointerInput(true);
    Plotpad->setPointerShape(100);
    movehistory->setPlainText(QString());
    PanelColours::setBackground(List1, QColor(0, 192, 0));
    PanelColours::setForeground(List1, QColor(255, 255, 255));

    if (Button == Plotwell::MiddleButton) {
        Plotpad->setCurrentHandle(1);
        Plotpad->setSelected(false);
        if (Plotpad->Attribute(Schema::Type) == Schema::KindPicture)
            return;
        if (Plotpad->ViewMode() == 0)
            Plotpad->setViewMode(1);
        Plotpad->setViewFlag(true);
    }
    modeGuard();

    bool enable = false;
    const int n = Plotpad->Count(2);
    if (n == 1) {
        // "set" comes from the object current before the selected one is
        // made current; the click that follows corrects it.
        Combo1->setEditText(Plotpad->Attribute(Schema::Set));
        Plotpad->setAction(10);
        txtType->setText(Plotpad->Attribute(Schema::Type));
        txtName->setText(Plotpad->Attribute(Schema::Name));
        txtInfo->setText(Plotpad->Attribute(Schema::Info));
        textheader->setText(Plotpad->Attribute(Schema::Name));
        Text[1]->setText(Plotpad->Attribute(Schema::fieldKey(1)));
        Text[2]->setText(Plotpad->Attribute(Schema::fieldKey(2)));
        colortext->setText(Plotpad->Attribute(Schema::Colour));
        for (int k = 3; k <= 18; ++k)
            Text[size_t(k)]->setText(Plotpad->Attribute(Schema::fieldKey(k)));
        Value->setText(Plotpad->Attribute(Schema::Value));
        enable = true;
        movehistory->setPlainText(historyForDisplay(Plotpad->Attribute(Schema::MovementHistory)));
        movehistory->moveCursor(QTextCursor::End);
        movehistory->ensureCursorVisible();
    } else if (n == 0) {
        txtType->setText(QStringLiteral("There are"));
        txtName->setText(QStringLiteral("no selected"));
        txtInfo->setText(QStringLiteral("no objects"));
        textheader->clear();
        for (int k = 1; k <= 18; ++k)
            Text[size_t(k)]->clear();
        Value->clear();
    } else {
        txtType->setText(QStringLiteral("More than"));
        txtName->setText(QStringLiteral("one selected"));
        txtInfo->setText(QStringLiteral("object"));
    }
    enableSummaryFields(enable);

    zLabel7->setText(QString::number(Plotpad->CurrentHandle()));
    if (Plotpad->CurrentHandle() == 0) {
        movehistory->setPlainText(QString());
        return;
    }
    if (Plotpad->CurrentHandle() == 2)
        return;

    fillTypeLabels(firstLabelLine(Plotpad->Attribute(Schema::TypeIndex)), typeTableLines());
    if (Plotpad->Count(2) == 1)
        applyColourRule(Plotpad->Attribute(Schema::Colour));
    colour->setEditText(QStringLiteral("Colour"));
    spreadPanelColours();
    if (Plotpad->CurrentHandle() != 0 && hasNoType(Plotpad->Attribute(Schema::TypeIndex)))
        clearTypeLabels();
    updateRowCovers();
}
