#pragma once

#include "plan/Plan.h"

#include <QByteArrayView>
#include <QStringList>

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
void update(Plan &plan, const QStringList &boxes);

// The number at the start of a value's UTF-8 text, as Schema::leadingNumber
// reads it ("12.5 kg" is 12.5, blanks are ignored, "." is the decimal point,
// a text that does not start with a number is 0), without making a QString
// of it.
double leadingNumber(QByteArrayView utf8);

} // namespace BoxTotals
