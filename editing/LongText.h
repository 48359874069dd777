#pragma once

// Very long texts in the property panel. A line edit or the history box lays
// out its whole text at once, and for a text of millions of characters in one
// line that takes minutes and gigabytes (growing with the square of the
// length). Such a text is shown in part -- a line edit's beginning, the
// history's end -- read-only, with a note saying so; the plan keeps it whole,
// and nothing writes the part back over it.

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace LongText {

// A line edit shows at most this many characters of a text.
constexpr int LineLimit = 10000;
// The history box shows a text whole up to this many characters, with no
// line longer than LineLimit; a longer one by its last LineLimit characters.
constexpr int HistoryLimit = 100000;

// Sets the field up: a text longer than LineLimit that is put into it is cut
// to its beginning by the field itself (its maximum length) before it is laid
// out, and the field turns read-only with a note until a shorter text is put
// in. Typing stops at LineLimit + 1 characters.
void watchLineEdit(QLineEdit *field);

// True while the field shows the beginning of a longer text.
bool isShortened(const QLineEdit *field);

// Puts a history text into the box: whole, or its end with a note, then
// read-only until another text is put in.
void setPlainText(QPlainTextEdit *box, const QString &text);

// The box's text, or the whole text it shows a part of when that part is
// what it still shows.
QString plainText(const QPlainTextEdit *box);

} // namespace LongText
