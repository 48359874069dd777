#include "plan/CsvExport.h"

#include <QDate>
#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace CsvExport {

namespace {

constexpr int FieldCount = 16;   // fields "2" to "17"

// Bytes gathered before they go to the device in one write. A plan of
// 100,000 items makes some 70 MB of CSV, of a few dozen short pieces per row:
// they are copied into a buffer of our own rather than appended to a growing
// array.
class Sink
{
public:
    explicit Sink(QIODevice &device) : m_device(device), m_buffer(size_t(Capacity)) {}

    void put(const char *data, qsizetype length)
    {
        if (length <= 0)
            return;   // an empty view may have no data at all
        if (m_used + length > Capacity) {
            flush();
            if (length > Capacity) {
                write(data, length);
                return;
            }
        }
        std::memcpy(m_buffer.data() + m_used, data, size_t(length));
        m_used += length;
    }
    void put(QByteArrayView text) { put(text.data(), text.size()); }
    void put(char c)
    {
        if (m_used == Capacity)
            flush();
        m_buffer[size_t(m_used++)] = c;
    }
    void repeat(char c, qsizetype count)
    {
        while (count > 0) {
            if (m_used == Capacity)
                flush();
            const qsizetype n = std::min(count, Capacity - m_used);
            std::memset(m_buffer.data() + m_used, c, size_t(n));
            m_used += n;
            count -= n;
        }
    }

    void flush()
    {
        write(m_buffer.data(), m_used);
        m_used = 0;
    }
    bool failed() const { return m_failed; }

private:
    static constexpr qsizetype Capacity = qsizetype(1) << 20;

    void write(const char *data, qsizetype length)
    {
        if (!m_failed && length > 0 && m_device.write(data, length) != length)
            m_failed = true;
    }

    QIODevice &m_device;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
    bool m_failed = false;
};

bool needsQuotes(QByteArrayView text)
{
    for (const char c : text) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

void putField(Sink &out, QByteArrayView text)
{
    if (!needsQuotes(text)) {
        out.put(text);
        return;
    }
    out.put('"');
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            out.put(text.sliced(from, i + 1 - from));
            out.put('"');
            from = i + 1;
        }
    }
    out.put(text.sliced(from));
    out.put('"');
}

// yyyy-MM-dd, written digit by digit: a plan has a date or two on every
// third item, and QDate::toString goes through a formatted print each time.
void putIsoDate(Sink &out, const QDate &date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return;
    char text[10];
    int year = date.year();
    for (int i = 3; i >= 0; --i, year /= 10)
        text[i] = char('0' + year % 10);
    text[4] = '-';
    text[5] = char('0' + date.month() / 10);
    text[6] = char('0' + date.month() % 10);
    text[7] = '-';
    text[8] = char('0' + date.day() / 10);
    text[9] = char('0' + date.day() % 10);
    out.put(text, 10);
}

// The columns an item of one type fills, worked out once per first label
// line that occurs.
struct TypeColumns
{
    bool known = false;
    QByteArray tableName;                 // the type's name from the table; empty: use the item's "set"
    std::array<int, FieldCount> column{}; // column of field "p + 2", -1 when the field has no label
};

// The attributes a row is made of, read from an object in one pass over its
// stored records rather than one search per key.
enum Slot : int {
    NameSlot, BoxSlot, SetSlot, ValueSlot, AlarmSlot, LinkSlot, HistorySlot,
    FirstFieldSlot,                           // fields "2" to "17"
    SlotCount = FirstFieldSlot + FieldCount
};

class AttributeSlots
{
public:
    explicit AttributeSlots(const Drawing &drawing)
        : m_slotOfKey(size_t(drawing.keys().size()), -1)
    {
        const QString keys[] = {Schema::Name, Schema::Info, Schema::Set, Schema::Value, Schema::AlarmDate,
                                Schema::LinkedPath, Schema::MovementHistory};
        for (int s = 0; s < FirstFieldSlot; ++s)
            assign(drawing, keys[s], s);
        for (int p = 0; p < FieldCount; ++p)
            assign(drawing, Schema::fieldKey(p + 2), FirstFieldSlot + p);
    }

    void read(const Drawing::Object &object, std::array<QByteArrayView, SlotCount> &slot) const
    {
        slot.fill(QByteArrayView());
        object.attributes.forEach([&](quint16 key, const char *utf8, qsizetype length) {
            if (key < m_slotOfKey.size() && m_slotOfKey[key] >= 0)
                slot[size_t(m_slotOfKey[key])] = QByteArrayView(utf8, length);
        });
    }

private:
    void assign(const Drawing &drawing, const QString &key, int slot)
    {
        const int id = drawing.keyId(key);
        if (id >= 0 && size_t(id) < m_slotOfKey.size())
            m_slotOfKey[size_t(id)] = slot;
    }

    std::vector<int> m_slotOfKey;   // by key id
};

} // namespace

QStringList fixedColumns()
{
    return {QStringLiteral("Name"), QStringLiteral("Box"), QStringLiteral("Type"), QStringLiteral("Value"),
            QStringLiteral("Alarm date"), QStringLiteral("Linked file"), QStringLiteral("Moves"),
            QStringLiteral("Last moved")};
}

bool writeItems(const Plan &plan, const ListingContext &context, QIODevice &device, QString *error)
{
    const QStringList lines = Schema::splitLines(context.typeTable);
    const QList<int> items = ItemListing::itemsInOrder(plan, context.boxOrder);

    // Label columns: those of the defined types first, then any other label
    // that an item's type gives it.
    QStringList labels = ItemListing::definedLabels(lines);
    QHash<QString, int> columnOf;
    for (int i = 0; i < labels.size(); ++i)
        columnOf.insert(labels.at(i), i);
    std::vector<TypeColumns> types(size_t(Schema::HighestFirstLabelLine) + 1);
    std::vector<int> firstLines(size_t(items.size()));
    for (qsizetype row = 0; row < items.size(); ++row) {
        const int first = ItemListing::firstLabelLine(plan.at(items.at(row)));
        firstLines[size_t(row)] = first;
        TypeColumns &t = types[size_t(first)];
        if (t.known)
            continue;
        t.known = true;
        t.column.fill(-1);
        if (first == 0)
            continue;
        if ((first - 1) % Schema::EntriesPerType == 0)
            t.tableName = Schema::typeTableEntry(lines, first - 1).toUtf8();
        const QStringList own = ItemListing::fieldLabels(first, lines);
        for (int p = 0; p < FieldCount; ++p) {
            const QString &label = own.at(p);
            if (label.isEmpty())
                continue;
            auto it = columnOf.constFind(label);
            if (it == columnOf.constEnd()) {
                it = columnOf.insert(label, int(labels.size()));
                labels << label;
            }
            t.column[size_t(p)] = *it;
        }
    }

    Sink out(device);
    out.put("\xEF\xBB\xBF", 3);
    const QStringList header = fixedColumns() + labels;
    for (int i = 0; i < header.size(); ++i) {
        if (i > 0)
            out.put(',');
        putField(out, header.at(i).toUtf8());
    }
    out.put("\r\n", 2);

    const AttributeSlots attributeSlots(plan.drawing());
    std::array<QByteArrayView, SlotCount> slot;
    ItemListing::DateReader readDate(context.readDate);
    const int labelColumns = int(labels.size());
    std::vector<QByteArrayView> cells(static_cast<size_t>(labelColumns));
    std::vector<int> filled;
    // Cells that hold two fields of one label. The views point into these
    // arrays' data, which stays where it is when the list grows.
    QList<QByteArray> joined;
    for (qsizetype row = 0; row < items.size() && !out.failed(); ++row) {
        attributeSlots.read(plan.drawing().objectAt(items.at(row)), slot);
        const int first = firstLines[size_t(row)];
        const TypeColumns &type = types[size_t(first)];

        putField(out, slot[NameSlot]);
        out.put(',');
        putField(out, slot[BoxSlot]);
        out.put(',');
        if (first != 0)
            putField(out, type.tableName.isEmpty() ? slot[SetSlot] : QByteArrayView(type.tableName));
        out.put(',');
        putField(out, slot[ValueSlot]);
        out.put(',');
        if (!slot[AlarmSlot].isEmpty())
            putIsoDate(out, readDate(QString::fromUtf8(slot[AlarmSlot])));
        out.put(',');
        putField(out, slot[LinkSlot]);
        out.put(',');
        ItemListing::Moves moves;
        if (!slot[HistorySlot].isEmpty())
            moves = ItemListing::movesOf(QString::fromUtf8(slot[HistorySlot]), readDate);
        char count[16];
        const int digits = std::snprintf(count, sizeof count, "%d", moves.count);
        out.put(count, digits);
        out.put(',');
        putIsoDate(out, moves.last);

        // The label columns, most of them empty for any one item.
        filled.clear();
        joined.clear();
        for (int p = 0; p < FieldCount; ++p) {
            const int column = type.column[size_t(p)];
            if (column < 0)
                continue;
            const QByteArrayView value = slot[size_t(FirstFieldSlot + p)];
            if (value.isEmpty())
                continue;
            QByteArrayView &cell = cells[size_t(column)];
            if (cell.isEmpty()) {
                cell = value;
                filled.push_back(column);
            } else {
                joined << (cell.toByteArray() + '\n' + value.toByteArray());
                cell = joined.constLast();
            }
        }
        std::sort(filled.begin(), filled.end());
        int next = 0;
        for (const int column : filled) {
            out.repeat(',', column - next + 1);
            putField(out, cells[size_t(column)]);
            cells[size_t(column)] = QByteArrayView();
            next = column + 1;
        }
        out.repeat(',', labelColumns - next);
        out.put("\r\n", 2);
    }
    out.flush();
    if (out.failed() && error)
        *error = device.errorString();
    return !out.failed();
}

} // namespace CsvExport
