/*
 * Shows texts that are too long for their widgets only in part, while the plan keeps them whole. A
 * hidden State object, found by name as a direct child of the widget, records whether the widget
 * shows a shortened text and whether the shortening is what made it read-only. For the history box
 * it also keeps the whole text and the part shown. Line edits are watched through textChanged and
 * get a note icon and tooltip once past LineLimit. The history box is filled through setPlainText
 * and read back through plainText, which returns the whole text while the box still shows the
 * stored part unchanged.
 */
#include "editing/LongText.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>

namespace {

// The object name by which a widget's State is found again; ensureState makes one only when none
// exists.
const char *const StateName = "stowdexLongText";

// What a field or box remembers while it shows part of a text.
class State : public QObject
{
public:
    explicit State(QWidget *owner)
        : QObject(owner)
    {
        setObjectName(QLatin1String(StateName));
    }

    bool shortened = false;
    bool madeReadOnly = false;   // read-only because of the shortening, not by anyone else
    QString whole;               // the box's whole text (history only)
    QString shown;               // what the box was given to show (history only)
    QAction *note = nullptr;     // the line edit's note
};

State *stateOf(const QWidget *w)
{
    return w->findChild<State *>(QLatin1String(StateName), Qt::FindDirectChildrenOnly);
}

State *ensureState(QWidget *w)
{
    State *s = stateOf(w);
    return s ? s : new State(w);
}

QString count(qsizetype n)
{
    // Counts are written with the user's locale, so 12345 may show with a group separator.
    return QLocale().toString(n);
}

void markLineEdit(QLineEdit *field, State *s)
{
    if (s->shortened)
        return;
    s->shortened = true;
    // Remembers whether the field was editable, so that unmarking undoes only the read-only this
    // marking set.
    s->madeReadOnly = !field->isReadOnly();
    field->setReadOnly(true);
    // The note action is made once per field and added again on each later marking.
    if (!s->note) {
        s->note = new QAction(field->style()->standardIcon(QStyle::SP_MessageBoxInformation),
                              QString(), field);
        s->note->setObjectName(QStringLiteral("longTextNote"));
    }
    const QString text = QApplication::translate(
        "frmMain", "This text is longer than %1 characters: only its beginning is shown, and it cannot be edited "
                   "here. The plan keeps it whole.")
                             .arg(count(LongText::LineLimit));
    s->note->setToolTip(text);
    field->setToolTip(text);
    field->addAction(s->note, QLineEdit::TrailingPosition);
    // Puts the cursor at the start so the field shows the beginning of the text.
    field->setCursorPosition(0);
}

void unmarkLineEdit(QLineEdit *field, State *s)
{
    if (!s->shortened)
        return;
    s->shortened = false;
    if (s->madeReadOnly)
        field->setReadOnly(false);
    s->madeReadOnly = false;
    field->removeAction(s->note);
    field->setToolTip(QString());
}

// The history shown in part: its end, which holds the latest moves, whole
// lines where it can.
QString historyEnd(const QString &text)
{
    // If the last LineLimit characters begin mid-line, that partial line is dropped. A line break
    // that is the final character is kept, so the result is never emptied.
    QString end = text.right(LongText::LineLimit);
    const qsizetype lineStart = end.indexOf(QLatin1Char('\n'));
    if (lineStart >= 0 && lineStart < end.size() - 1)
        end = end.mid(lineStart + 1);
    return end;
}

bool fitsWhole(const QString &text)
{
    if (text.size() > LongText::HistoryLimit)
        return false;
    qsizetype lineStart = 0;
    // The `<=` also checks the empty line after a final line break; an empty text is checked as
    // one empty line.
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        if (lineEnd - lineStart > LongText::LineLimit)
            return false;
        lineStart = lineEnd + 1;
    }
    return true;
}

} // namespace

void LongText::watchLineEdit(QLineEdit *field)
{
    // QLineEdit cuts text to maxLength, so a longer text arrives as LineLimit + 1 characters,
    // which the handler below sees as over the limit.
    field->setMaxLength(LineLimit + 1);
    State *s = ensureState(field);
    QObject::connect(field, &QLineEdit::textChanged, s, [field, s](const QString &text) {
        if (text.size() > LineLimit)
            markLineEdit(field, s);
        else
            unmarkLineEdit(field, s);
    });
}

bool LongText::isShortened(const QLineEdit *field)
{
    const State *s = stateOf(field);
    return s && s->shortened;
}

void LongText::setPlainText(QPlainTextEdit *box, const QString &text)
{
    State *s = stateOf(box);
    // A text that fits ends any shortened view and gives back editability only if the shortening
    // had taken it.
    if (fitsWhole(text)) {
        if (s && s->shortened) {
            s->shortened = false;
            s->whole.clear();
            s->shown.clear();
            if (s->madeReadOnly)
                box->setReadOnly(false);
            box->setToolTip(QString());
        }
        box->setPlainText(text);
        return;
    }
    if (!s) {
        s = new State(box);
        // Any other text put into the box ends the shortened view.
        QObject::connect(box, &QPlainTextEdit::textChanged, s, [box, s] {
            // setPlainText with the shown part fires this signal too; comparing with `shown` keeps
            // that from ending the view.
            if (!s->shortened || box->toPlainText() == s->shown)
                return;
            s->shortened = false;
            s->whole.clear();
            s->shown.clear();
            if (s->madeReadOnly)
                box->setReadOnly(false);
            box->setToolTip(QString());
        });
    }
    const QString end = historyEnd(text);
    const QString note = QApplication::translate(
        "frmMain", "[The history has %1 characters; its last %2 are shown. It cannot be edited here, and the plan "
                   "keeps it whole.]")
                             .arg(count(text.size()), count(end.size()));
    s->whole = text;
    s->shown = note + QLatin1Char('\n') + end;
    // The box's read-only state is recorded only on the first shortening; on a second long text
    // the box is already read-only because of the shortening.
    if (!s->shortened) {
        s->madeReadOnly = !box->isReadOnly();
        box->setReadOnly(true);
    }
    s->shortened = true;
    box->setToolTip(note);
    box->setPlainText(s->shown);
}

QString LongText::plainText(const QPlainTextEdit *box)
{
    const State *s = stateOf(box);
    // Once the box shows anything other than the stored part, its own text is returned, not the
    // whole one.
    if (s && s->shortened && box->toPlainText() == s->shown)
        return s->whole;
    return box->toPlainText();
}
