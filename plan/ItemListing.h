#pragma once

#include "plan/Plan.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// What the item exports (the CSV file, the contents sheets) need besides the
// plan's objects: the box list in the order the window sorts it, the object
// type table, and how the programs read a date written as text.
struct ListingContext
{
    QStringList boxOrder;     // the box names as the box chooser lists them
    QString typeTable;        // the object type table ("ObjectTypes")
    // Reads a date as the programs do; an invalid QDate when the text is none.
    std::function<QDate(const QString &)> readDate;
};

// Reading the items of a plan the way the exports list them.
namespace ItemListing {

// The items ("Type" "Object") as object indexes, in the exports' order: by
// box as the box list sorts (items of boxes not in the list after those, by
// box name, and items in no box last), then by name; names and box names
// compared with letter case ignored first (in the order of their code
// points), then exactly; last in drawing order.
QList<int> itemsInOrder(const Plan &plan, const QStringList &boxOrder);

// The same order, one list for each box of `boxOrder`; items of other boxes
// are left out.
QList<QList<int>> itemsByBox(const Plan &plan, const QStringList &boxOrder);

// The first line of the item's field labels in the type table, from its
// "TypeIndex": a whole number from 1 to 239; 0 (no type) for anything else.
int firstLabelLine(const Plan::ObjectRef &item);
// The same from the stored "TypeIndex" text.
int firstLabelLine(QByteArrayView storedTypeIndex);

// The name of the item's type: the type table's entry for it when the item
// has a type as the type choice writes it (line 17t + 1), its "set" when that
// entry is empty or the number is an odd one; empty without a type.
QString typeName(const Plan::ObjectRef &item, const QStringList &tableLines);

// The field labels the panel shows for an item whose labels start at
// `firstLine`: entry p is the label of field "p + 2"; empty without a type.
QStringList fieldLabels(int firstLine, const QStringList &tableLines);

// Labels of the defined types (those with a name), in type order, each
// distinct label once.
QStringList definedLabels(const QStringList &tableLines);

// Reads dates through the context's reader, each distinct text once: a plan
// holds many items moved or due on the same days.
class DateReader
{
public:
    explicit DateReader(std::function<QDate(const QString &)> read) : m_read(std::move(read)) {}
    QDate operator()(QStringView text);

private:
    std::function<QDate(const QString &)> m_read;
    QHash<QString, QDate> m_known;
};

// The movement records of a history text. A record is a line (where from and
// where to) followed by a line that reads as a date; lines that fit no record
// (a history edited by hand) are passed over.
struct Moves
{
    int count = 0;
    QDate last;     // the date of the last record; invalid when none
};
Moves movesOf(QStringView history, DateReader &readDate);

// The total of a box as the box totals count it: the number at the start of
// each "Value" (decimal point ".", blanks ignored, 0 when none).
double totalOf(const Plan &plan, const QList<int> &indexes);

// A number as the canvas writes one: whole numbers plainly, others in the
// shortest text that reads back as the same number, with ".".
QString numberText(double value);

} // namespace ItemListing
