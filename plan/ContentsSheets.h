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
    // Qt's engine: whether painting could begin; SheetPdf: whether every
    // write to the device succeeded.
    bool started = false;
    int pages = 0;
    // Whether the standard PDF fonts showed every text (SheetPdf), rather
    // than fonts that Qt's PDF engine embeds.
    bool standardFonts = false;
};

// Paints the sheets onto a paged device (a PDF writer, a printer) whose page
// layout is set.
Summary paint(QPagedPaintDevice &device, const Plan &plan, const ListingContext &context);

// The page size the user's locale prints on: Letter in the United States,
// A4 elsewhere.
QPageSize localPageSize();

// Writes the sheets as a PDF document to `device`, which is open for
// writing. Returns false, with the device's error in *error, when the
// document cannot be written. A write that fails unnoticed by the device's
// write() shows on the device later (QSaveFile::commit() fails).
//
// Sheets whose texts all have codes in WinAnsi (English and the other
// Western European languages) are written by SheetPdf in the standard fonts,
// which every PDF reader has: some 30 times faster than Qt's PDF engine,
// which shapes every text and embeds the glyphs it uses. Qt's engine stays
// for sheets with any other text (Japanese, Greek, Cyrillic, ...), which
// those fonts cannot show; it writes the whole document then, so that all
// its pages look alike.
bool writePdf(const Plan &plan, const ListingContext &context, QIODevice &device, const QPageSize &pageSize,
              QString *error, Summary *summary = nullptr);

} // namespace ContentsSheets
