#pragma once

#include "plan/ItemListing.h"

#include <QPageSize>

class QIODevice;
class QPagedPaintDevice;

// Contents sheets: for each box of the box list a sheet to tape to the box.
// Every box starts on a new page with its name in large letters; then each
// item in it (ItemListing's order) with its type, value, alarm date and the
// fields of its type under their labels; the box's total value at the foot of
// its last page. A box whose items do not fit one page goes on over as many
// pages as it needs, each headed by the box name.
namespace ContentsSheets {

struct Summary
{
    bool started = false;    // whether painting on the device could begin
    int pages = 0;
};

// Paints the sheets onto a paged device (a PDF writer, a printer) whose page
// layout is set.
Summary paint(QPagedPaintDevice &device, const Plan &plan, const ListingContext &context);

// The page size the user's locale prints on: Letter in the United States,
// A4 elsewhere.
QPageSize localPageSize();

// Writes the sheets as a PDF document to `device`, which is open for
// writing. Returns false, with the device's error in *error, when the
// document cannot be started. A write that fails later shows on the device
// (QSaveFile::commit() fails).
bool writePdf(const Plan &plan, const ListingContext &context, QIODevice &device, const QPageSize &pageSize,
              QString *error);

} // namespace ContentsSheets
