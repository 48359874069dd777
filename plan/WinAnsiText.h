#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// Text for the standard PDF fonts Helvetica and Helvetica-Bold, which every
// PDF reader has without the file carrying them: their characters in
// WinAnsiEncoding (Windows code page 1252, one byte per character), and the
// widths of those characters, so that lines can be measured and broken
// without a font engine.
namespace WinAnsiText {

enum Face { Helvetica, HelveticaBold };

// The WinAnsi code of a character; 0 when it has none (a character of
// another script, a symbol these fonts lack). Line breaks, tabs and other
// control characters, which have no glyph, come back as a space.
uchar codeOf(char32_t c);

// Appends `utf8` to `out` in WinAnsi, on one line: control characters and
// line or paragraph separators become spaces, and blanks at both ends are
// left out. Returns false, with `out` in an unspecified state past its old
// size, when a character has no WinAnsi code (or the bytes are not UTF-8).
bool appendOneLine(QByteArray &out, QByteArrayView utf8);
bool appendOneLine(QByteArray &out, QStringView text);

// Whether appendOneLine() succeeds for the text; reads it without copying.
bool encodable(QByteArrayView utf8);
bool encodable(QStringView text);

// Advance widths of codes 0 to 255 in thousandths of the font size; 0 for the
// codes the encoding leaves undefined and below the space.
const quint16 *widths(Face face);

// The width of WinAnsi text in thousandths of the font size (no kerning: the
// PDF shows the glyphs one after the other).
qint64 widthOf(Face face, QByteArrayView text);

} // namespace WinAnsiText
