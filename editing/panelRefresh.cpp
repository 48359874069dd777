// The property panel refreshes: a press on the canvas and the click that
// follows fill the panel from the selected object, with the field names of
// its type, its colours, and the names of the items waiting to be moved.
//
// The press runs first and the click last, so the click has the final word on
// the panel. A refresh writes no attribute: it only puts into a field what it
// has just read from the selected object, so the fields' change handlers,
// which write a field into the selected object, stand aside while it runs.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "editing/LongText.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "editing/PanelColours.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

namespace {

// The first label line of an object's type, read from its "TypeIndex". Only a
// whole number from 0 to 239 names lines of the type table (239 + 15 is the
// last line, 254). Anything else -- a fraction, a word, a negative number or
// one whose sixteen labels would run past the end of the table -- counts as
// 0, "no type chosen", both where the labels are filled and where they are
// cleared, so such an object shows no field names at all.
int firstLabelLine(const QString &typeIndex)
{
    bool ok = false;
    const qint64 t = Schema::toWholeNumber(typeIndex, &ok);
    if (!ok || t < 0 || t > Schema::HighestFirstLabelLine)
        return 0;
    return int(t);
}

bool hasNoType(const QString &typeIndex)
{
    return firstLabelLine(typeIndex) == 0;
}

// History text as the history box shows it: the attribute keeps CR LF line
// ends, the box uses line feeds ("Save Changes" turns them back).
QString historyForDisplay(const QString &history)
{
    QString text = history;
    return text.replace(Schema::CrLf, QStringLiteral("\n"));
}

// Marks the time in which a refresh fills the fields from the selected
// object. The fields' change handlers then have nothing to do: they would
// write every value back to the object it was just read from, and each such
// write has to look up the selected object among all the objects again.
class FillingPanel
{
public:
    explicit FillingPanel(bool &flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~FillingPanel() { m_flag = m_was; }
    FillingPanel(const FillingPanel &) = delete;
    FillingPanel &operator=(const FillingPanel &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

void frmMain::modeGuard()
{
    if (Plotpad->Mode() != CanvasCode::SelectMode)
        Plotpad->setMode(CanvasCode::SelectMode);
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

void frmMain::applyColourRule(Plan::Handle object, const QString &colourText)
{
    // A "Colour" that is no whole number cannot be read: the colours stay as
    // they are. One outside the palette has no fill colour, so the fill and
    // Combo1's background keep theirs, while the text colour still follows the
    // rule: black above 6, white otherwise.
    bool ok = false;
    const qint64 c = Schema::toWholeNumber(colourText, &ok);
    if (!ok)
        return;
    const QColor fill = c >= 0 && c < Schema::PaletteSize ? Schema::palette(int(c)) : QColor();
    const QColor text = Schema::contrastingText(c);
    m_plan->setColours(object, fill, text);
    PanelColours::setBackground(Combo1, fill);
    PanelColours::setForeground(Combo1, text);
}

void frmMain::spreadPanelColours()
{
    const QColor background = PanelColours::background(Combo1);
    const QColor text = PanelColours::foreground(Combo1);
    QList<QWidget *> fields{Text[1], Text[18], txtInfo};
    for (int n = 2; n <= 17; ++n)
        fields << Text[size_t(n)];
    // The colour chooser last; its text is left to the caller (the chooser
    // itself keeps showing the colour just picked).
    fields << Value << movehistory << textheader << colour;
    for (QWidget *field : std::as_const(fields)) {
        PanelColours::setBackground(field, background);
        PanelColours::setForeground(field, text);
    }
}

void frmMain::updateRowCovers()
{
    for (size_t j = 0; j < Label.size(); ++j) {
        Command2[j]->hide();
        const bool unused = Label[j]->text().isEmpty();
        if (unused) {
            Command2[j]->show();
            Command2[j]->raise();
        }
        // A covered row cannot be reached with the keyboard either.
        Text[j + 2]->setEnabled(!unused);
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
    for (const QString &handle : std::as_const(pendingMoves))
        List1->addItem(m_plan->attribute(handle.toInt(), Schema::Name));
    // Waiting items are drawn white with black text; the last of them is
    // left current.
    for (const QString &handle : std::as_const(pendingMoves)) {
        m_plan->makeCurrent(handle.toInt());
        m_plan->setColours(handle.toInt(), Schema::palette(15), Schema::palette(0));
    }
}

void frmMain::Plotpad_Click()
{
    modeGuard();

    bool enable = false;
    const int n = m_plan->selectedCount();
    FillingPanel filling(m_fillingPanel);
    if (n == 0) {
        Combo1->setEditText(QStringLiteral("Choose Type"));
        txtType->setText(QStringLiteral("There are"));
        txtName->setText(QStringLiteral("no selected"));
        txtInfo->setText(QStringLiteral("no objects"));
    } else if (n == 1) {
        const Plan::ObjectRef o = m_plan->object(m_plan->makeSelectedCurrent());
        txtType->setText(o.text(Schema::Type));
        txtName->setText(o.text(Schema::Name));
        txtInfo->setText(o.text(Schema::Info));
        Combo1->setEditText(o.text(Schema::Set));
        textheader->setText(o.text(Schema::Name));
        for (int k = 1; k <= 18; ++k)
            Text[size_t(k)]->setText(o.text(Schema::fieldKey(k)));
        Value->setText(o.text(Schema::Value));
        enable = true;
    } else {
        Combo1->setEditText(QString());
        txtType->setText(QStringLiteral("More than"));
        txtName->setText(QStringLiteral("one selected"));
        txtInfo->setText(QStringLiteral("object"));
    }
    enableSummaryFields(enable);

    // The click fills the field names only for the object with handle 1; for
    // every other object they stay as the press left them.
    const Plan::Handle current = m_plan->current();
    const QString typeIndex = m_plan->attribute(current, Schema::TypeIndex);
    if (current == 1)
        fillTypeLabels(firstLabelLine(typeIndex), typeTableLines());
    if (hasNoType(typeIndex))
        clearTypeLabels();

    if (m_plan->selectedCount() == 1)
        applyColourRule(current, m_plan->attribute(current, Schema::Colour));
    // With none or several selected the fields take the colours Combo1 still
    // has from an earlier refresh.
    colour->setEditText(QStringLiteral("Colour"));
    spreadPanelColours();

    if (!m_jumpingToResult)
        showPendingList();
    updateRowCovers();
    // The current object is now the last waiting item when there are any.
    if (m_plan->attribute(m_plan->current(), Schema::Set).isEmpty())
        Combo1->setEditText(QStringLiteral("Choose Type"));
}

void frmMain::Plotpad_MouseDown(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Shift)
    Q_UNUSED(X)
    Q_UNUSED(Y)
    // The reader keeps an open pop-up list while the user looks around, and
    // so does a jump from a result line to its object.
    if (!reader() && !m_jumpingToResult)
        hidePopups();
    Plotpad->setPointerInput(true);
    Plotpad->setPointerShape(CanvasCode::HandPointer);
    movehistory->setPlainText(QString());
    if (!m_jumpingToResult) {
        PanelColours::setBackground(List1, QColor(0, 192, 0));
        PanelColours::setForeground(List1, QColor(255, 255, 255));
    }

    if (Button == Plotwell::MiddleButton) {
        m_plan->makeCurrent(1);
        m_plan->setSelected(1, false);
        if (m_plan->object(1).isA(Schema::KindPicture))
            return;
        if (Plotpad->ViewMode() == 0)
            Plotpad->setViewMode(1);
        Plotpad->setViewFlag(true);
    }
    modeGuard();

    bool enable = false;
    const int n = m_plan->selectedCount();
    FillingPanel filling(m_fillingPanel);
    if (n == 1) {
        // "set" is read before the selected object is made current, so it
        // belongs to the object that was current; the click that follows
        // shows the selected object's own.
        Combo1->setEditText(m_plan->attribute(m_plan->current(), Schema::Set));
        const Plan::ObjectRef o = m_plan->object(m_plan->makeSelectedCurrent());
        txtType->setText(o.text(Schema::Type));
        txtName->setText(o.text(Schema::Name));
        txtInfo->setText(o.text(Schema::Info));
        textheader->setText(o.text(Schema::Name));
        Text[1]->setText(o.text(Schema::fieldKey(1)));
        Text[2]->setText(o.text(Schema::fieldKey(2)));
        colortext->setText(o.text(Schema::Colour));
        for (int k = 3; k <= 18; ++k)
            Text[size_t(k)]->setText(o.text(Schema::fieldKey(k)));
        Value->setText(o.text(Schema::Value));
        enable = true;
        // The whole history, scrolled so that its last lines are in view.
        LongText::setPlainText(movehistory, historyForDisplay(o.text(Schema::MovementHistory)));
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

    const Plan::Handle current = m_plan->current();
    zLabel7->setText(QString::number(current));
    if (current == 0) {
        movehistory->setPlainText(QString());
        return;
    }
    // Handle 2 ends the refresh before its type labels, colours and covers.
    if (current == 2)
        return;

    const QString typeIndex = m_plan->attribute(current, Schema::TypeIndex);
    fillTypeLabels(firstLabelLine(typeIndex), typeTableLines());
    if (m_plan->selectedCount() == 1)
        applyColourRule(current, m_plan->attribute(current, Schema::Colour));
    colour->setEditText(QStringLiteral("Colour"));
    spreadPanelColours();
    if (hasNoType(typeIndex))
        clearTypeLabels();
    updateRowCovers();
}
