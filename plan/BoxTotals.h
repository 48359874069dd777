#pragma once

#include "plan/Plan.h"

#include <QByteArrayView>
#include <QStringList>

#include <vector>

// Box totals: the "Value" of a box's location part is the sum of the values
// of every object whose "Info" names the box (items, but any object counts).
namespace BoxTotals {

// Recomputes the totals of the boxes named in `boxes`, taken in that order
// (the order of the box list). For every object whose "Info" is one of the
// names, an empty "Value" becomes 0; every location part whose "Name" is one
// of them takes the sum of its box as a number. Location parts of boxes not
// named keep their "Value".
//
// The result is the one of a walk over the whole plan per name, first name
// first, summing in drawing order and writing each total before the next
// name is summed -- down to a location part whose own "Info" names another
// box, which then counts with the total it has been given so far -- but the
// plan is walked once. Does not move the current object.
//
// With a memo, what the walk reads of each object is kept with the object's
// handle and revision, and the next walk reads the attributes only of the
// objects that changed since; the result is the same.
class Memo;
void update(Plan &plan, const QStringList &boxes, Memo *memo = nullptr);

class Memo
{
private:
    friend void update(Plan &plan, const QStringList &boxes, Memo *memo);
    // What one object gave the last walk, valid while the object at that
    // index has this handle and revision.
    struct Entry
    {
        Plan::Handle handle = 0;
        quint32 revision = 0;
        int counted = -1;     // the box state its "Info" names, -1 for none
        int totalOf = -1;     // the box state whose total it takes, -1 for none
        double value = 0.0;   // what it adds to the box it lies in
    };
    quint64 m_contents = 0;   // Drawing::contentsId() the entries describe
    QStringList m_boxes;      // the box list they were read against
    std::vector<Entry> m_entries;
};

// The number at the start of a value's UTF-8 text, as Schema::leadingNumber
// reads it ("12.5 kg" is 12.5, blanks are ignored, "." is the decimal point,
// a text that does not start with a number is 0), without making a QString
// of it.
double leadingNumber(QByteArrayView utf8);

} // namespace BoxTotals
