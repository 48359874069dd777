#pragma once

#include "plan/ItemListing.h"

#include <QStringList>

class QIODevice;

// The plan's items as a CSV file for spreadsheet programs (RFC 4180): UTF-8
// with a byte-order mark, rows ended by CR LF, a field holding a comma, a
// quote, CR or LF quoted with its quotes doubled.
//
// Columns: Name, Box, Type (the type's name), Value, Alarm date (ISO
// yyyy-MM-dd; empty when there is none or it cannot be read), Linked file,
// Moves (the number of movement records), Last moved (ISO date of the last
// record), then one column per distinct field label of the defined types in
// type order, and after those any other label an item's type gives it. An
// item fills the columns of its own type's labels; two fields of one type
// under the same label share the column, their texts on lines of their own.
// One row per item, in ItemListing::itemsInOrder's order.
namespace CsvExport {

QStringList fixedColumns();

// Writes the file to `device`, which is open for writing. Returns false, with
// the device's error in *error, when a write fails.
bool writeItems(const Plan &plan, const ListingContext &context, QIODevice &device, QString *error);

} // namespace CsvExport
