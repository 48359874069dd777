#include "plan/BoxTotals.h"

#include "plan/Schema.h"

#include <QByteArray>

#include <charconv>
#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif
#include <system_error>
#include <vector>

namespace BoxTotals {

double leadingNumber(QByteArrayView utf8)
{
    // The characters Schema::leadingNumber keeps: one sign before anything
    // else, ASCII digits, one decimal point; blanks are skipped and anything
    // else ends the number. A byte of 0x80 or more begins a character that is
    // no ASCII digit, so it ends the number too.
    constexpr int Room = 32;   // no overflow or underflow is possible below this
    char digits[Room];
    int length = 0;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenSign = false;
    bool negative = false;
    for (const char c : utf8) {
        if (c == ' ')
            continue;
        if ((c == '-' || c == '+') && !seenSign && !seenDigit && !seenPoint) {
            seenSign = true;
            negative = c == '-';
            continue;
        }
        const bool digit = c >= '0' && c <= '9';
        if (!digit && (c != '.' || seenPoint))
            break;
        seenDigit = seenDigit || digit;
        seenPoint = seenPoint || !digit;
        if (length == Room)   // a very long number: let the text reader judge it
            return Schema::leadingNumber(QString::fromUtf8(utf8));
        digits[length++] = c;
    }
    if (!seenDigit)
        return 0.0;
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(digits, digits + length, value);
    if (r.ec != std::errc() || r.ptr != digits + length)
        return Schema::leadingNumber(QString::fromUtf8(utf8));
    return negative ? -value : value;
}

namespace {

// What one box name collects in the walk. Contributions are added in drawing
// order, as a walk per box adds them, so that the sum is the same double.
// Until the first location part that is itself a box's total the sum is kept
// as it runs; from there on the contributions are kept one by one, because
// such a part's value is only known once the boxes before it have their
// totals.
struct BoxSum
{
    struct Contribution
    {
        double value = 0.0;
        Plan::Handle live = 0;   // a location part read when the sum is made
    };

    double head = 0.0;
    std::vector<Contribution> tail;
    std::vector<Plan::Handle> locations;   // the parts that take the total

    void add(double value)
    {
        if (tail.empty())
            head += value;
        else
            tail.push_back({value, 0});
    }
    void addLive(Plan::Handle h) { tail.push_back({0.0, h}); }
};

// An object's value as the sum reads it; an empty "Value" becomes 0 first.
double valueOf(Plan &plan, Plan::Handle h, QByteArrayView value)
{
    if (value.isEmpty()) {
        plan.setAttribute(h, Schema::Value, qint64(0));
        return 0.0;
    }
    return leadingNumber(value);
}

// The four attributes the walk reads from one object.
struct Picked
{
    QByteArrayView type, name, info, value;
};

// Picks them out of the object's packed records (see AttributeStore: a
// two-byte key, the length as a LEB128 number, the bytes) in one pass that
// stops when all four are found. Plans reach 100,000 objects of some thirty
// attributes each, and this loop is what a recomputation of the totals
// spends its time in, so it reads the records itself rather than looking up
// each key from the start of the block.
Picked pick(QByteArrayView block, int typeKey, int nameKey, int infoKey, int valueKey)
{
    Picked picked;
    int wanted = (typeKey >= 0) + (nameKey >= 0) + (infoKey >= 0) + (valueKey >= 0);
    const char *p = block.data();
    const char *const end = p + block.size();
    while (p < end && wanted > 0) {
        const int key = int(uchar(p[0]) | (uchar(p[1]) << 8));
        qsizetype length = uchar(p[2]);
        if (length < 0x80)
            p += 3;
        else
            p += 2 + AttributeStoreDetail::readVarint(p + 2, &length);
        const QByteArrayView bytes(p, length);
        p += length;
        if (key == infoKey)
            picked.info = bytes;
        else if (key == valueKey)
            picked.value = bytes;
        else if (key == typeKey)
            picked.type = bytes;
        else if (key == nameKey)
            picked.name = bytes;
        else
            continue;
        --wanted;
    }
    return picked;
}

// Every object's records live in an allocation of their own, so the walk
// over the plan jumps from block to block, and each jump would wait for
// memory. Asking for the blocks a few objects ahead lets them arrive while
// the walk reads the ones before (a walk over 100,000 items takes about a
// third less time).
constexpr int PrefetchAhead = 3;

void prefetch(QByteArrayView block)
{
    constexpr qsizetype CacheLine = 64;
    constexpr qsizetype MaxBytes = 2048;   // longer blocks are rare; the rest comes as it is read
    const qsizetype bytes = qMin(block.size(), MaxBytes);
    for (qsizetype offset = 0; offset < bytes; offset += CacheLine) {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(block.data() + offset);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
        _mm_prefetch(block.data() + offset, _MM_HINT_T0);
#else
        Q_UNUSED(offset)
#endif
    }
}

// The box names by their UTF-8 bytes. Looked up once for every object of the
// plan, so kept small and cheap: an open-addressed table of FNV-1a hashes.
class NameTable
{
public:
    explicit NameTable(const QStringList &names)
    {
        size_t size = 16;
        while (size < size_t(names.size()) * 4)
            size *= 2;
        m_slots.assign(size, Slot());
        for (const QString &name : names) {
            const QByteArray bytes = name.toUtf8();
            if (find(bytes) >= 0)
                continue;   // a name listed twice has one state
            const quint64 h = hash(bytes);
            size_t i = size_t(h) & (m_slots.size() - 1);
            while (m_slots[i].state >= 0)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = Slot{h, int(m_names.size())};
            m_names.push_back(bytes);
        }
    }

    int size() const { return int(m_names.size()); }

    // The state of a name, -1 when it is not listed.
    int find(QByteArrayView bytes) const
    {
        const quint64 h = hash(bytes);
        for (size_t i = size_t(h) & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[i];
            if (slot.state < 0)
                return -1;
            if (slot.hash == h && QByteArrayView(m_names[size_t(slot.state)]) == bytes)
                return slot.state;
        }
    }

private:
    struct Slot
    {
        quint64 hash = 0;
        int state = -1;
    };

    static quint64 hash(QByteArrayView bytes)
    {
        quint64 h = 14695981039346656037ull;
        for (const char c : bytes) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        return h;
    }

    std::vector<Slot> m_slots;
    std::vector<QByteArray> m_names;
};

} // namespace

void update(Plan &plan, const QStringList &boxes, Memo *memo)
{
    if (boxes.isEmpty())
        return;

    // One state per distinct name; a name listed twice is summed twice, as
    // the walk per box does, from the same contributions.
    const NameTable names(boxes);
    std::vector<BoxSum> sums(size_t(names.size()));
    std::vector<int> entryState;
    entryState.reserve(size_t(boxes.size()));
    for (const QString &name : boxes)
        entryState.push_back(names.find(name.toUtf8()));

    // The keys of the four attributes the walk reads. A key never used has no
    // id and matches no record.
    const Drawing &drawing = plan.drawing();
    const int typeKey = drawing.keyId(Schema::Type);
    const int nameKey = drawing.keyId(Schema::Name);
    const int infoKey = drawing.keyId(Schema::Info);
    const int valueKey = drawing.keyId(Schema::Value);
    const QByteArray location = Schema::KindLocation.toUtf8();

    const int n = drawing.count();
    // What the memo holds belongs to these contents and this box list, or it
    // is forgotten.
    if (memo && (memo->m_contents != drawing.contentsId() || memo->m_boxes != boxes)) {
        memo->m_contents = drawing.contentsId();
        memo->m_boxes = boxes;
        memo->m_entries.clear();
    }
    if (memo)
        memo->m_entries.resize(size_t(n));
    const auto known = [&](int i) {
        const Drawing::Object &o = drawing.objectAt(i);
        const Memo::Entry &e = memo->m_entries[size_t(i)];
        return e.handle == o.handle && e.revision == o.revision;
    };

    for (int i = 0; i < n; ++i) {
        if (i + PrefetchAhead < n && !(memo && known(i + PrefetchAhead)))
            prefetch(drawing.objectAt(i + PrefetchAhead).attributes.bytes());
        const Drawing::Object &o = drawing.objectAt(i);
        Memo::Entry entry;
        if (memo && known(i)) {
            entry = memo->m_entries[size_t(i)];
        } else {
            const Picked a = pick(o.attributes.bytes(), typeKey, nameKey, infoKey, valueKey);
            entry.counted = a.info.isEmpty() ? -1 : names.find(a.info);
            // The state whose total this object takes: a location part of a
            // listed name.
            entry.totalOf = a.type == location ? names.find(a.name) : -1;
            if (entry.counted >= 0 && entry.totalOf < 0)
                entry.value = valueOf(plan, o.handle, a.value);   // the last read of this object
            // After an empty "Value" was set to 0, which raised the revision.
            entry.handle = o.handle;
            entry.revision = o.revision;
            if (memo)
                memo->m_entries[size_t(i)] = entry;
        }
        if (entry.counted >= 0) {
            BoxSum &sum = sums[size_t(entry.counted)];
            if (entry.totalOf >= 0)
                sum.addLive(o.handle);
            else
                sum.add(entry.value);
        }
        if (entry.totalOf >= 0)
            sums[size_t(entry.totalOf)].locations.push_back(o.handle);
    }

    for (const int state : entryState) {
        const BoxSum &sum = sums[size_t(state)];
        double total = sum.head;
        for (const BoxSum::Contribution &c : sum.tail) {
            if (c.live)
                total += valueOf(plan, c.live, plan.object(c.live).utf8(Schema::Value));
            else
                total += c.value;
        }
        for (const Plan::Handle h : sum.locations)
            plan.setAttribute(h, Schema::Value, total);
    }
}

} // namespace BoxTotals
