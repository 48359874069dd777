#include "plan/SheetComposer.h"

#include "plan/SheetPdf.h"

#include <algorithm>
#include <iterator>

using WinAnsiText::Face;

struct SheetComposer::Style
{
    Face face;
    double size;
    double grey;

    // Vertical extent of a line from the fonts' bounding boxes, so that
    // accented capitals and descenders stay inside it.
    double ascent() const { return 0.93 * size; }
    double descent() const { return 0.23 * size; }
    double height() const { return ascent() + descent(); }
    double width(QByteArrayView text) const { return double(WinAnsiText::widthOf(face, text)) * size / 1000.0; }
};

namespace {

using Style = SheetComposer::Style;

constexpr double Margin = 36;           // half an inch around the page
constexpr int Columns = 4;              // fields side by side under an item
constexpr double ColumnGap = 10;
constexpr double Grey = 85.0 / 255.0;
constexpr double ItemRuleGrey = 190.0 / 255.0;

constexpr Style BoxTitle{WinAnsiText::HelveticaBold, 28, 0};
constexpr Style ContinuedTitle{WinAnsiText::HelveticaBold, 14, 0};
constexpr Style ItemName{WinAnsiText::HelveticaBold, 11, 0};
constexpr Style ItemValue{WinAnsiText::Helvetica, 10, 0};
constexpr Style Meta{WinAnsiText::Helvetica, 8.5, Grey};
constexpr Style FieldLabel{WinAnsiText::Helvetica, 7, Grey};
constexpr Style FieldValue{WinAnsiText::Helvetica, 9, 0};
constexpr Style Foot{WinAnsiText::HelveticaBold, 12, 0};
constexpr Style Note{WinAnsiText::Helvetica, 9, Grey};
constexpr Style FootNote{WinAnsiText::Helvetica, 9, 0};

constexpr char Ellipsis = char(0x85);

QByteArray itemCountText(int count)
{
    return count == 1 ? QByteArray("1 item") : QByteArray::number(count) + " items";
}

QByteArray encoded(const QString &text)
{
    QByteArray out;
    if (!WinAnsiText::appendOneLine(out, text))
        out.clear();
    return out;
}

// The text cut short with an ellipsis so that it is no wider than `room`.
QByteArray elided(const Style &style, QByteArray text, double room)
{
    if (style.width(text) <= room)
        return text;
    const double ellipsis = style.width(QByteArrayView(&Ellipsis, 1));
    while (!text.isEmpty() && (style.width(text) + ellipsis > room || text.endsWith(' ')))
        text.chop(1);
    return text + Ellipsis;
}

// Greedy line breaking: as many words as fit `room`; a word wider than a
// whole line is broken where it reaches the edge. Calls line(start, length)
// for every line, offsets into `text`.
template<typename F>
void breakLines(const Style &style, QByteArrayView text, double room, F &&line)
{
    const quint16 *widths = WinAnsiText::widths(style.face);
    // Measured in thousandths of the size, as the widths are.
    const qint64 limit = qint64(room * 1000.0 / style.size);
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        qint64 width = 0;
        qsizetype i = pos;
        qsizetype lastSpace = -1;
        while (i < n) {
            const uchar c = uchar(text.at(i));
            if (c == ' ')
                lastSpace = i;
            width += widths[c];
            if (width > limit)
                break;
            ++i;
        }
        qsizetype end = i;
        qsizetype next = i;
        if (i < n) {
            if (lastSpace > pos) {
                end = lastSpace;   // the space where the line overflowed, or the last one before it
                next = lastSpace + 1;
            } else if (i == pos) {
                end = next = pos + 1;   // one character wider than the room: shown anyway
            }
        }
        while (end > pos && text.at(end - 1) == ' ')
            --end;
        line(pos, end - pos);
        while (next < n && text.at(next) == ' ')
            ++next;
        pos = next;
    }
}

} // namespace

SheetComposer::SheetComposer(const Plan &plan, const ListingContext &context, const QList<QList<int>> &itemsByBox)
    : m_plan(plan)
    , m_context(context)
    , m_itemsByBox(itemsByBox)
{
    const Drawing &drawing = plan.drawing();
    const auto assign = [&](QStringView key, int slot) {
        const int id = drawing.keyId(key);
        if (id < 0)
            return;
        if (size_t(id) >= m_slotOfKey.size())
            m_slotOfKey.resize(size_t(id) + 1, -1);
        m_slotOfKey[size_t(id)] = static_cast<signed char>(slot);
    };
    assign(Schema::Name, NameSlot);
    assign(Schema::Value, ValueSlot);
    assign(Schema::AlarmDate, AlarmSlot);
    assign(Schema::TypeIndex, TypeIndexSlot);
    assign(Schema::Set, SetSlot);
    for (int p = 0; p < 16; ++p)
        assign(Schema::fieldKey(p + 2), FirstFieldSlot + p);

    for (const QString &line : Schema::splitLines(context.typeTable)) {
        TableEntry entry;
        entry.present = !line.isEmpty();
        entry.encodable = WinAnsiText::appendOneLine(entry.text, line);
        if (!entry.encodable)
            entry.text.clear();
        entry.width = WinAnsiText::widthOf(FieldLabel.face, entry.text);
        m_table.push_back(std::move(entry));
    }
}

void SheetComposer::read(int index, ItemTexts &texts) const
{
    std::fill(std::begin(texts.text), std::end(texts.text), QByteArrayView());
    const size_t known = m_slotOfKey.size();
    m_plan.drawing().objectAt(index).attributes.forEach([&](quint16 key, const char *utf8, qsizetype length) {
        if (key < known && m_slotOfKey[key] >= 0)
            texts.text[m_slotOfKey[key]] = QByteArrayView(utf8, length);
    });
}

const SheetComposer::TableEntry &SheetComposer::tableEntry(int line) const
{
    static const TableEntry none;
    return line >= 0 && size_t(line) < m_table.size() ? m_table[size_t(line)] : none;
}

// The type's name as ItemListing::typeName gives it: from the type table when
// the item's type is one the type choice wrote and the table names it (then
// *entry is set), otherwise the item's "set".
QByteArrayView SheetComposer::typeNameSource(const ItemTexts &texts, int firstLine, const TableEntry **entry) const
{
    *entry = nullptr;
    if (firstLine == 0)
        return QByteArrayView();
    if ((firstLine - 1) % Schema::EntriesPerType == 0) {
        const TableEntry &named = tableEntry(firstLine - 1);
        if (named.present) {
            *entry = &named;
            return QByteArrayView();
        }
    }
    return texts.text[SetSlot];
}

bool SheetComposer::standardFontsSuffice() const
{
    for (const QString &box : m_context.boxOrder) {
        if (!WinAnsiText::encodable(box))
            return false;
    }
    ItemTexts texts;
    for (const QList<int> &items : m_itemsByBox) {
        for (const int index : items) {
            read(index, texts);
            for (const int slot : {NameSlot, ValueSlot, AlarmSlot}) {
                if (!WinAnsiText::encodable(texts.text[slot]))
                    return false;
            }
            const int first = ItemListing::firstLabelLine(texts.text[TypeIndexSlot]);
            const TableEntry *entry = nullptr;
            const QByteArrayView set = typeNameSource(texts, first, &entry);
            if (entry ? !entry->encodable : !WinAnsiText::encodable(set))
                return false;
            if (first == 0)
                continue;
            for (int p = 0; p < 16; ++p) {
                const TableEntry &label = tableEntry(first + p);
                const QByteArrayView value = texts.text[FirstFieldSlot + p];
                if (value.isEmpty() || !label.present)
                    continue;   // a field the sheets do not show
                if (!label.encodable || !WinAnsiText::encodable(value))
                    return false;
            }
        }
    }
    return true;
}

void SheetComposer::write(SheetPdf &pdf)
{
    m_pdf = &pdf;
    const QSizeF page = pdf.pageSize();
    m_left = Margin;
    m_top = Margin;
    m_width = page.width() - 2 * Margin;
    m_bottom = page.height() - Margin;
    m_cellWidth = (m_width - (Columns - 1) * ColumnGap) / Columns;
    m_footTop = m_bottom - Foot.height() - 8;
    for (qsizetype b = 0; b < m_context.boxOrder.size(); ++b)
        box(m_context.boxOrder.at(b), m_itemsByBox.value(b));
    m_pdf = nullptr;
}

void SheetComposer::show(const Style &style, double x, double baseline, QByteArrayView text)
{
    if (!text.isEmpty())
        m_pdf->text(style.face, style.size, style.grey, x, baseline, text);
}

void SheetComposer::box(const QString &name, const QList<int> &items)
{
    m_box = encoded(name);
    m_pageOfBox = 0;
    m_itemCount = int(items.size());
    startPage(m_box, m_itemCount);
    if (items.isEmpty())
        show(Note, m_left, m_y + Note.ascent(), "This box holds no items.");
    ItemTexts texts;
    double total = 0;
    for (const int index : items) {
        read(index, texts);
        placeItem(layoutItem(texts));
        // As ItemListing::totalOf counts, from the text already read.
        if (!texts.text[ValueSlot].isEmpty())
            total += Schema::leadingNumber(QString::fromUtf8(texts.text[ValueSlot]));
    }
    totalFoot(m_itemCount, total);
}

// A new page headed by the box name: large on the box's first page, where a
// long name takes as many lines as it needs; on the pages after it smaller,
// cut short if need be, with the page number.
void SheetComposer::startPage(const QByteArray &name, int itemCount)
{
    m_pdf->beginPage();
    ++m_pageOfBox;
    double y = m_top;
    if (m_pageOfBox == 1) {
        breakLines(BoxTitle, name, m_width, [&](qsizetype start, qsizetype length) {
            show(BoxTitle, m_left, y + BoxTitle.ascent(), QByteArrayView(name).sliced(start, length));
            y += BoxTitle.height();
        });
        if (name.isEmpty())
            y += BoxTitle.height();
        show(Note, m_left, y + Note.ascent(), itemCountText(itemCount));
        y += Note.height() + 4;
        m_pdf->rule(m_left, y, m_width, 1.5, 0);
        y += 10;
    } else {
        const QByteArray note = "continued, page " + QByteArray::number(m_pageOfBox);
        const QByteArray shown = elided(ContinuedTitle, name, m_width - Note.width(note) - 12);
        show(ContinuedTitle, m_left, y + ContinuedTitle.ascent(), shown);
        show(Note, m_left + ContinuedTitle.width(shown) + 12, y + ContinuedTitle.ascent(), note);
        y += ContinuedTitle.height() + 3;
        m_pdf->rule(m_left, y, m_width, 0.75, 0);
        y += 8;
    }
    m_y = m_bodyTop = y;
}

void SheetComposer::continuedFoot()
{
    const QByteArrayView text = "continued on the next page";
    show(Note, m_left + m_width - Note.width(text), m_bottom - Note.descent(), text);
}

void SheetComposer::totalFoot(int itemCount, double total)
{
    m_pdf->rule(m_left, m_footTop + 2, m_width, 0.75, 0);
    const double baseline = m_bottom - Foot.descent();
    show(FootNote, m_left, baseline, itemCountText(itemCount));
    const QByteArray text = "Total value: " + ItemListing::numberText(total).toLatin1();
    show(Foot, m_left + m_width - Foot.width(text), baseline, text);
}

QByteArrayView SheetComposer::view(const Text &text) const
{
    return QByteArrayView((text.base ? text.base : m_arena.constData()) + text.start, text.length);
}

SheetComposer::Text SheetComposer::stash(QByteArrayView text)
{
    const qsizetype start = m_arena.size();
    m_arena.append(text);
    return Text{nullptr, start, text.size()};
}

SheetComposer::Text SheetComposer::oneLine(QByteArrayView utf8)
{
    // Plain ASCII with no blanks or breaks to take off, as nearly every text
    // is, is shown as it is stored.
    const bool plain = !utf8.isEmpty() && utf8.front() != ' ' && utf8.back() != ' '
        && std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x7F; });
    if (plain)
        return Text{utf8.data(), 0, utf8.size()};
    // The texts were checked before the first page (standardFontsSuffice),
    // so none fails here; one that did would show empty.
    const qsizetype start = m_arena.size();
    if (!WinAnsiText::appendOneLine(m_arena, utf8))
        m_arena.truncate(start);
    return Text{nullptr, start, m_arena.size() - start};
}

SheetComposer::Band &SheetComposer::newBand(double top, double height)
{
    const int runs = int(m_runs.size());
    m_bands.push_back(Band{top, height, runs, runs, false});
    return m_bands.back();
}

void SheetComposer::addRun(const Style &style, double x, double baseline, const Text &text)
{
    m_runs.push_back(Run{&style, x, baseline, text});
    m_bands.back().endRun = int(m_runs.size());
}

double SheetComposer::addLines(const Style &style, double x, double room, double top, const Text &text)
{
    double y = top;
    breakLines(style, view(text), room, [&](qsizetype from, qsizetype count) {
        newBand(y, style.height());
        addRun(style, x, style.ascent(), Text{text.base, text.start + from, count});
        y += style.height();
    });
    return y - top;
}

double SheetComposer::layoutItem(const ItemTexts &texts)
{
    m_arena.resize(0);
    m_runs.clear();
    m_bands.clear();
    double y = 0;

    // The name in bold, with the value on the right of its first line; a
    // value too wide to stand beside the name goes on lines of its own.
    const Text name = oneLine(texts.text[NameSlot]);
    Text value{nullptr, 0, 0};
    if (const Text stored = oneLine(texts.text[ValueSlot]); stored.length > 0) {
        value = stash(QByteArray("Value: ").append(view(stored)));
    }
    const double valueWidth = ItemValue.width(view(value));
    const bool valueBeside = value.length > 0 && valueWidth + 12 <= m_width / 2;
    const int firstNameBand = int(m_bands.size());
    y += addLines(ItemName, 0, valueBeside ? m_width - valueWidth - 12 : m_width, y, name);
    if (int(m_bands.size()) == firstNameBand) {
        newBand(y, ItemName.height());   // an item without a name still has its line
        y += ItemName.height();
    }
    if (valueBeside) {
        Band &first = m_bands[size_t(firstNameBand)];
        m_runs.insert(m_runs.begin() + first.endRun, Run{&ItemValue, m_width - valueWidth, ItemName.ascent(), value});
        ++first.endRun;
        for (size_t b = size_t(firstNameBand) + 1; b < m_bands.size(); ++b) {
            ++m_bands[b].firstRun;
            ++m_bands[b].endRun;
        }
    } else if (value.length > 0) {
        y += addLines(ItemValue, 0, m_width, y, value);
    }

    // Type and alarm date.
    const int first = ItemListing::firstLabelLine(texts.text[TypeIndexSlot]);
    const TableEntry *typeEntry = nullptr;
    const QByteArrayView set = typeNameSource(texts, first, &typeEntry);
    const Text type = typeEntry ? Text{typeEntry->text.constData(), 0, typeEntry->text.size()} : oneLine(set);
    const Text alarm = oneLine(texts.text[AlarmSlot]);
    if (type.length > 0 || alarm.length > 0) {
        QByteArray meta;
        if (type.length > 0)
            meta.append("Type: ").append(view(type));
        if (type.length > 0 && alarm.length > 0)
            meta.append("     ");
        if (alarm.length > 0)
            meta.append("Alarm date: ").append(view(alarm));
        y += addLines(Meta, 0, m_width, y, stash(meta));
    }

    // The fields of its type, each value under its label.
    if (first > 0) {
        y += 3;
        const double cellHeight = FieldLabel.height() + FieldValue.height() + 3;
        const qint64 cellUnits = qint64(m_cellWidth * 1000.0 / FieldLabel.size);
        int column = 0;
        for (int p = 0; p < 16; ++p) {
            const TableEntry &entry = tableEntry(first + p);
            if (!entry.present)
                continue;
            const Text fieldValue = oneLine(texts.text[FirstFieldSlot + p]);
            if (fieldValue.length == 0)
                continue;
            const Text label{entry.text.constData(), 0, entry.text.size()};
            if (FieldValue.width(view(fieldValue)) <= m_cellWidth && entry.width <= cellUnits) {
                if (column == Columns) {
                    y += cellHeight;
                    column = 0;
                }
                if (column == 0)
                    newBand(y, cellHeight);
                // The labels of a row before its values, so that the page
                // switches font twice a row rather than twice a field.
                Band &row = m_bands.back();
                const double x = column * (m_cellWidth + ColumnGap);
                m_runs.insert(m_runs.begin() + row.firstRun + column, Run{&FieldLabel, x, FieldLabel.ascent(), label});
                m_runs.push_back(Run{&FieldValue, x, FieldLabel.height() + FieldValue.ascent(), fieldValue});
                row.endRun += 2;
                ++column;
                continue;
            }
            // Too wide for a column: rows of its own over the whole width.
            if (column > 0) {
                y += cellHeight;
                column = 0;
            }
            y += addLines(FieldLabel, 0, m_width, y, label);
            y += addLines(FieldValue, 0, m_width, y, fieldValue) + 3;
        }
        if (column > 0)
            y += cellHeight;
    }

    y += 3;
    newBand(y, 6).rule = true;
    y += 6;
    return y;
}

// Puts the laid-out item on the page: whole on the next page when it does
// not fit below what is there; an item taller than a page is broken between
// its bands.
void SheetComposer::placeItem(double height)
{
    if (m_y + height > m_footTop && m_y > m_bodyTop) {
        continuedFoot();
        startPage(m_box, m_itemCount);
    }
    double shift = m_y;   // page position of the item's top
    for (const Band &band : m_bands) {
        if (shift + band.top + band.height > m_footTop && shift + band.top > m_bodyTop) {
            continuedFoot();
            startPage(m_box, m_itemCount);
            shift = m_y - band.top;
        }
        const double top = shift + band.top;
        if (band.rule)
            m_pdf->rule(m_left, top, m_width, 0.5, ItemRuleGrey);
        for (int r = band.firstRun; r < band.endRun; ++r) {
            const Run &run = m_runs[size_t(r)];
            show(*run.style, m_left + run.x, top + run.baseline, view(run.text));
        }
    }
    m_y = shift + height;
}
