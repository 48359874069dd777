#pragma once

#include "plan/ItemListing.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <vector>

class SheetPdf;

// Lays the contents sheets out on a SheetPdf, in the standard fonts: every
// box from a new page on, headed by its name in large letters, then each of
// its items -- the name in bold with the value on the right, the type and
// alarm date under it, then the fields of its type, each value under its
// label, four to a row; a label or value too wide for its column gets rows of
// its own over the whole width, broken into as many lines as it needs, so
// that nothing is cut. An item goes to the next page whole when it does not
// fit, and only an item taller than a page is broken over pages. The box's
// total value stands at the foot of its last page; its other pages say that
// it goes on.
class SheetComposer
{
public:
    // `itemsByBox` holds the items of each box of `context.boxOrder`, in
    // ItemListing's order.
    SheetComposer(const Plan &plan, const ListingContext &context, const QList<QList<int>> &itemsByBox);

    // Whether every text that the sheets show has a WinAnsi code, so that
    // the standard fonts can show it.
    bool standardFontsSuffice() const;

    // Writes the pages of every box; the document is finished by the caller.
    void write(SheetPdf &pdf);

    // The texts of an item that the sheets show, as stored (UTF-8).
    enum Slot { NameSlot, ValueSlot, AlarmSlot, TypeIndexSlot, SetSlot, FirstFieldSlot, SlotCount = FirstFieldSlot + 16 };
    struct ItemTexts
    {
        QByteArrayView text[SlotCount];
    };

    // A font, size and shade of text on the sheets.
    struct Style;

private:
    // One line of the type table, in WinAnsi when it has codes for all of it.
    struct TableEntry
    {
        QByteArray text;          // on one line; empty when not encodable
        qint64 width = 0;         // of the text in Helvetica, thousandths of the size
        bool present = false;     // the line is not empty
        bool encodable = true;
    };
    // A text of the layout in WinAnsi: the stored bytes themselves where
    // they need no change (plain ASCII on one line, a type table entry), or
    // a piece of m_arena (base nullptr), which may move as it grows.
    struct Text
    {
        const char *base;
        qsizetype start, length;
    };
    // A text placed in a band, its baseline measured from the band's top.
    struct Run
    {
        const Style *style;
        double x, baseline;
        Text text;
    };
    // A strip of an item across the page that is never broken: a line of
    // text, a row of fields, the rule under the item.
    struct Band
    {
        double top, height;
        int firstRun, endRun;
        bool rule;
    };

    void read(int index, ItemTexts &texts) const;
    const TableEntry &tableEntry(int line) const;
    QByteArrayView typeNameSource(const ItemTexts &texts, int firstLine, const TableEntry **entry) const;

    void box(const QString &name, const QList<int> &items);
    void startPage(const QByteArray &name, int itemCount);
    void continuedFoot();
    void totalFoot(int itemCount, double total);
    void show(const Style &style, double x, double baseline, QByteArrayView text);

    // Item layout, relative to the item's top.
    double layoutItem(const ItemTexts &texts);
    QByteArrayView view(const Text &text) const;
    Text stash(QByteArrayView text);
    // The stored text on one line in WinAnsi; empty when there is nothing
    // to show.
    Text oneLine(QByteArrayView utf8);
    Band &newBand(double top, double height);
    void addRun(const Style &style, double x, double baseline, const Text &text);
    // Breaks the text into lines no wider than `room`, a band each; returns
    // the height they take.
    double addLines(const Style &style, double x, double room, double top, const Text &text);
    void placeItem(double height);

    const Plan &m_plan;
    const ListingContext &m_context;
    const QList<QList<int>> &m_itemsByBox;
    std::vector<signed char> m_slotOfKey;   // by key id
    std::vector<TableEntry> m_table;

    SheetPdf *m_pdf = nullptr;
    double m_left = 0, m_top = 0, m_width = 0, m_bottom = 0, m_cellWidth = 0, m_footTop = 0;
    double m_y = 0, m_bodyTop = 0;
    QByteArray m_box;
    int m_pageOfBox = 0;
    int m_itemCount = 0;

    QByteArray m_arena;
    std::vector<Run> m_runs;
    std::vector<Band> m_bands;
};
