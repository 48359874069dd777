#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// What the plan stores on its canvas objects: attribute keys, object kinds,
// the 16-colour palette, and the text forms of the object type table and the
// box list kept on the start object.
namespace Schema {

// Attribute keys.
inline const QString Name = QStringLiteral("Name");
inline const QString Type = QStringLiteral("Type");
inline const QString Info = QStringLiteral("Info");
inline const QString Set = QStringLiteral("set");
inline const QString SaveId = QStringLiteral("SaveId");
inline const QString ObjectTypes = QStringLiteral("ObjectTypes");
inline const QString Boxes = QStringLiteral("Boxes");
inline const QString Colour = QStringLiteral("Colour");
inline const QString TypeIndex = QStringLiteral("TypeIndex");
inline const QString Header = QStringLiteral("Header");
inline const QString Value = QStringLiteral("Value");
inline const QString MovementHistory = QStringLiteral("MovementHistory");
inline const QString LinkedPath = QStringLiteral("1");
inline const QString AlarmDate = QStringLiteral("18");

// Field "n" (1..18) of an item.
QString fieldKey(int n);

// "Type" values.
inline const QString KindLoadout = QStringLiteral("Loadout");
inline const QString KindLocation = QStringLiteral("Location");
inline const QString KindObject = QStringLiteral("Object");
inline const QString KindPicture = QStringLiteral("Pic");
inline const QString StartName = QStringLiteral("Start");

inline const QString CrLf = QStringLiteral("\r\n");

// Canvas object kinds.
constexpr int RectangleKind = 10;
constexpr int PictureKind = 12;

// Object type table: 15 types of 17 entries (name, then 16 field labels).
constexpr int TypeCount = 15;
constexpr int EntriesPerType = 17;
constexpr int TypeTableEntries = TypeCount * EntriesPerType;   // 255
constexpr int HighestFirstLabelLine = 239;

// Box list.
constexpr int MaxBoxes = 45;

// 16-colour palette, index 0..15.
constexpr int PaletteSize = 16;
QColor palette(int index);                 // invalid QColor outside 0..15
bool isPaletteIndex(int index);
// Names offered by the colour list: indexes 0..14 (15 has no name).
QStringList colourNames();
// Text colour that goes with a palette index: black above 6, white otherwise.
QColor contrastingText(qint64 index);

// Splits a CR LF separated text: every piece, in order, the empty piece after
// the final CR LF dropped. "a\r\n\r\nb\r\n" -> "a", "", "b".
QStringList splitLines(const QString &text);

// Object type table text of 255 empty entries.
QString emptyTypeTable();
// Type names (entries 0, 17, ..., 238); entries missing from a short table
// read as empty.
QStringList typeNames(const QString &table);
// Entry n of the table, empty when the table is shorter.
QString typeTableEntry(const QStringList &lines, int n);

// Box list: the names, empty pieces skipped.
QStringList boxNames(const QString &boxes);
// Builds the text form: every name followed by CR LF.
QString joinBoxNames(const QStringList &names);

// A whole number read from an attribute text; ok is false when the text is
// not a whole number (blanks around it allowed). The empty text reads as 0.
qint64 toWholeNumber(const QString &text, bool *ok = nullptr);
// The number at the start of a text ("12.5 kg" -> 12.5, blanks ignored,
// decimal point "."); 0 when it does not start with a number.
double leadingNumber(const QString &text);

} // namespace Schema
