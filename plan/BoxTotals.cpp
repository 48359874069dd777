#include "plan/BoxTotals.h"

#include "plan/Schema.h"

#include <QByteArray>
#include <QHash>

#include <charconv>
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

QByteArray bytesOf(QByteArrayView view)
{
    return QByteArray::fromRawData(view.data(), view.size());
}

} // namespace

void update(Plan &plan, const QStringList &boxes)
{
    if (boxes.isEmpty())
        return;

    // One state per distinct name; a name listed twice is summed twice, as
    // the walk per box does, from the same contributions.
    QHash<QByteArray, int> stateOf;
    std::vector<BoxSum> sums;
    std::vector<int> entryState;
    entryState.reserve(size_t(boxes.size()));
    for (const QString &name : boxes) {
        const QByteArray key = name.toUtf8();
        auto it = stateOf.constFind(key);
        if (it == stateOf.cend()) {
            it = stateOf.insert(key, int(sums.size()));
            sums.emplace_back();
        }
        entryState.push_back(*it);
    }

    plan.forEachObject([&](const Plan::ObjectRef &o) {
        const QByteArrayView info = o.utf8(Schema::Info);
        const auto counted = info.isEmpty() ? stateOf.cend() : stateOf.constFind(bytesOf(info));
        int totalOf = -1;   // the state whose total this object takes
        if (o.isA(Schema::KindLocation)) {
            const auto named = stateOf.constFind(bytesOf(o.utf8(Schema::Name)));
            if (named != stateOf.cend())
                totalOf = *named;
        }
        if (counted != stateOf.cend()) {
            BoxSum &sum = sums[size_t(*counted)];
            if (totalOf >= 0)
                sum.addLive(o.handle());
            else
                sum.add(valueOf(plan, o.handle(), o.utf8(Schema::Value)));
        }
        if (totalOf >= 0)
            sums[size_t(totalOf)].locations.push_back(o.handle());
    });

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
