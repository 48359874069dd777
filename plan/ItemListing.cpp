#include "plan/ItemListing.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ItemListing {

namespace {

// One item with what the sort compares. Folded texts (letter case ignored)
// are kept in one shared arena; exact texts are views of the stored
// attributes, which do not change while the list is made.
struct SortKey
{
    int index;
    int boxRank;                 // position in the box list; past its end for other boxes
    quint32 box, boxLength;      // folded box name in the arena: only for boxes not in the list
    quint32 name, nameLength;    // folded name in the arena
    QByteArrayView exactBox;
    QByteArrayView exactName;
};

// Appends the text with letter case folded; ASCII, the common case, without
// making a QString of it.
void appendFolded(std::string &arena, QByteArrayView utf8)
{
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
    if (!ascii) {
        const QByteArray folded = QString::fromUtf8(utf8).toCaseFolded().toUtf8();
        arena.append(folded.constData(), size_t(folded.size()));
        return;
    }
    for (const char c : utf8)
        arena.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
}

// Byte order of UTF-8 is the order of the code points.
int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    // An empty view may have no data at all.
    const int c = common > 0 ? std::memcmp(a.data(), b.data(), size_t(common)) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The items with their box's position in `boxOrder`, sorted: by that
// position (other boxes after the list, items in no box last), then by name.
std::vector<SortKey> sortedItems(const Plan &plan, const QStringList &boxOrder)
{
    QHash<QByteArray, int> rankOf;
    for (int i = 0; i < boxOrder.size(); ++i)
        rankOf.insert(boxOrder.at(i).toUtf8(), i);
    const int otherBoxes = int(boxOrder.size());
    const int noBox = otherBoxes + 1;

    std::string arena;
    std::vector<SortKey> keys;
    plan.forEachObject([&](const Plan::ObjectRef &o) {
        if (!o.isA(Schema::KindObject))
            return;
        SortKey key{};
        key.index = o.index();
        key.exactBox = o.utf8(Schema::Info);
        key.exactName = o.utf8(Schema::Name);
        const auto rank = rankOf.constFind(QByteArray::fromRawData(key.exactBox.data(), key.exactBox.size()));
        if (rank != rankOf.constEnd()) {
            key.boxRank = *rank;
        } else {
            key.boxRank = key.exactBox.isEmpty() ? noBox : otherBoxes;
            key.box = quint32(arena.size());
            appendFolded(arena, key.exactBox);
            key.boxLength = quint32(arena.size()) - key.box;
        }
        key.name = quint32(arena.size());
        appendFolded(arena, key.exactName);
        key.nameLength = quint32(arena.size()) - key.name;
        keys.push_back(key);
    });
    const auto folded = [&arena](quint32 at, quint32 length) { return QByteArrayView(arena.data() + at, length); };
    std::stable_sort(keys.begin(), keys.end(), [&](const SortKey &a, const SortKey &b) {
        if (a.boxRank != b.boxRank)
            return a.boxRank < b.boxRank;
        int c = 0;
        if (a.boxRank == otherBoxes) {
            c = compareBytes(folded(a.box, a.boxLength), folded(b.box, b.boxLength));
            if (c == 0)
                c = compareBytes(a.exactBox, b.exactBox);
        }
        if (c == 0)
            c = compareBytes(folded(a.name, a.nameLength), folded(b.name, b.nameLength));
        if (c == 0)
            c = compareBytes(a.exactName, b.exactName);
        return c < 0;
    });
    return keys;
}

} // namespace

QList<int> itemsInOrder(const Plan &plan, const QStringList &boxOrder)
{
    QList<int> indexes;
    for (const SortKey &key : sortedItems(plan, boxOrder))
        indexes << key.index;
    return indexes;
}

QList<QList<int>> itemsByBox(const Plan &plan, const QStringList &boxOrder)
{
    QList<QList<int>> boxes(boxOrder.size());
    for (const SortKey &key : sortedItems(plan, boxOrder)) {
        if (key.boxRank < boxOrder.size())
            boxes[key.boxRank] << key.index;
    }
    return boxes;
}

int firstLabelLine(const Plan::ObjectRef &item)
{
    return firstLabelLine(item.utf8(Schema::TypeIndex));
}

int firstLabelLine(QByteArrayView stored)
{
    // Nearly always a few plain digits, read without making a QString.
    if (!stored.isEmpty() && stored.size() <= 3
        && std::all_of(stored.begin(), stored.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int line = 0;
        for (const char c : stored)
            line = line * 10 + (c - '0');
        return line <= Schema::HighestFirstLabelLine ? line : 0;
    }
    bool ok = false;
    const qint64 line = Schema::toWholeNumber(QString::fromUtf8(stored), &ok);
    if (!ok || line < 1 || line > Schema::HighestFirstLabelLine)
        return 0;
    return int(line);
}

QString typeName(const Plan::ObjectRef &item, const QStringList &tableLines)
{
    const int first = firstLabelLine(item);
    if (first == 0)
        return QString();
    if ((first - 1) % Schema::EntriesPerType == 0) {
        const QString name = Schema::typeTableEntry(tableLines, first - 1);
        if (!name.isEmpty())
            return name;
    }
    return item.text(Schema::Set);
}

QStringList fieldLabels(int firstLine, const QStringList &tableLines)
{
    QStringList labels;
    for (int p = 0; p < 16; ++p)
        labels << (firstLine > 0 ? Schema::typeTableEntry(tableLines, firstLine + p) : QString());
    return labels;
}

QStringList definedLabels(const QStringList &tableLines)
{
    QStringList labels;
    QSet<QString> seen;
    for (int t = 0; t < Schema::TypeCount; ++t) {
        const int first = t * Schema::EntriesPerType;
        if (Schema::typeTableEntry(tableLines, first).isEmpty())
            continue;
        for (const QString &label : fieldLabels(first + 1, tableLines)) {
            if (!label.isEmpty() && !seen.contains(label)) {
                seen.insert(label);
                labels << label;
            }
        }
    }
    return labels;
}

QDate DateReader::operator()(QStringView text)
{
    const QString key = text.toString();
    const auto known = m_known.constFind(key);
    if (known != m_known.constEnd())
        return *known;
    const QDate date = m_read ? m_read(key) : QDate();
    m_known.insert(key, date);
    return date;
}

Moves movesOf(QStringView history, DateReader &readDate)
{
    Moves moves;
    if (history.isEmpty())
        return moves;
    // Lines end with CR LF; a history typed over in the panel may hold bare
    // line feeds.
    QList<QStringView> lines;
    for (QStringView line : history.tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines << line;
    }
    for (qsizetype i = 0; i + 1 < lines.size();) {
        const QStringView route = lines.at(i).trimmed();
        const QStringView day = lines.at(i + 1).trimmed();
        if (!route.isEmpty() && !readDate(route).isValid()) {
            const QDate date = readDate(day);
            if (date.isValid()) {
                ++moves.count;
                moves.last = date;
                i += 2;
                continue;
            }
        }
        ++i;
    }
    return moves;
}

double totalOf(const Plan &plan, const QList<int> &indexes)
{
    double total = 0;
    for (const int index : indexes)
        total += Schema::leadingNumber(plan.at(index).text(Schema::Value));
    return total;
}

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace ItemListing
