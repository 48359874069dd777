/*
 * Renders contents sheets: each box in the given order gets one or more pages listing its items by
 * name, value, type, alarm date and the labelled fields of its type, and ends with an item count
 * and the box's total value. SheetPainter lays out one item at a time as pieces placed relative to
 * the item's own top. It then decides whether the block still fits above the footer, and only
 * after that draws the pieces at the running position. paint drives it over a QPainter on any
 * paged device. writePdf first tries SheetComposer with SheetPdf when the composer reports that
 * standard fonts suffice, and otherwise falls back to QPdfWriter through paint.
 */
#include "plan/ContentsSheets.h"

#include "plan/SheetComposer.h"
#include "plan/SheetPdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <vector>

namespace ContentsSheets {

namespace {

// Lengths here are in points; pt() turns them into device units, so at 300 dpi these 36 points
// become 150 units.
constexpr double MarginPoints = 36;      // half an inch around the page
constexpr int Columns = 4;               // fields side by side under an item
constexpr double ColumnGapPoints = 10;
constexpr int MaxWrappedLines = 12;      // a long field value over the whole width
const QColor Grey(85, 85, 85);

// Replaces line breaks, tabs and Unicode line and paragraph separators with blanks and trims the
// ends, so a value stays on one baseline: "a\nb " becomes "a b", while "a\n\nb" keeps two blanks.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text.trimmed();
}

// RoleCount sizes the font and metrics arrays and, held in m_currentFont, also stands for no font
// chosen yet.
enum FontRole { BoxTitle, ContinuedTitle, ItemName, ItemValue, Meta, FieldLabel, FieldValue, Foot, Note, RoleCount };

// One piece of an item's block, placed relative to the block's top-left
// corner: the block is laid out first, so that it can go to the next page
// whole when it does not fit.
struct Piece
{
    // Text is drawn with drawText at a baseline, Wrapped is laid out again with QTextLayout when
    // drawn, and Rule is a thin grey line.
    enum Kind { Text, Wrapped, Rule } kind = Text;
    FontRole font = Note;
    bool grey = false;
    QPointF at;          // Text: baseline start; Wrapped: top-left; Rule: left end
    double width = 0;    // Wrapped and Rule
    QString text;
};

// Keeps the page state for one device: the running y, the page count across all boxes and the font
// and pen last set on the painter; box() is called once per box, in order.
class SheetPainter
{
public:
    SheetPainter(QPagedPaintDevice &device, QPainter &painter)
        : m_device(device)
        , m_painter(painter)
    {
        // One factor for both directions, taken from the vertical logical dpi, turns points into
        // device units.
        const double dpi = device.logicalDpiY();
        m_k = dpi / 72.0;
        // The rows follow the FontRole order, since they are indexed by role; a role added to the
        // enum needs its row at the same place.
        const std::array<std::pair<double, bool>, RoleCount> sizes{{
            {28, true},    // BoxTitle
            {14, true},    // ContinuedTitle
            {11, true},    // ItemName
            {10, false},   // ItemValue
            {8.5, false},  // Meta
            {7, false},    // FieldLabel
            {9, false},    // FieldValue
            {12, true},    // Foot
            {9, false},    // Note
        }};
        for (int r = 0; r < RoleCount; ++r) {
            QFont font;
            font.setStyleHint(QFont::SansSerif);
            font.setPointSizeF(sizes[size_t(r)].first);
            font.setBold(sizes[size_t(r)].second);
            m_fonts[size_t(r)] = font;
            // Metrics are made for the device, so their widths and heights are in the same units
            // the painter draws in.
            m_metrics.emplace_back(font, &device);
            double widest = 0;
            // The widest advance among printable ASCII characters, used by fits() to accept short
            // texts without measuring them.
            for (char16_t c = 0x20; c < 0x7f; ++c)
                widest = std::max(widest, m_metrics.back().horizontalAdvance(QChar(c)));
            m_widestAscii[size_t(r)] = widest;
        }
        m_left = pt(MarginPoints);
        m_top = pt(MarginPoints);
        m_width = device.width() - 2 * m_left;
        m_bottom = device.height() - pt(MarginPoints);
        // Four columns and three gaps share the width: with a width of 500 units and gaps of 10,
        // each cell is (500 - 30) / 4 = 117.5.
        m_cellWidth = (m_width - (Columns - 1) * pt(ColumnGapPoints)) / Columns;
        // The footer band holds one Foot line plus 8 points; an item's block must end above it.
        m_footTop = m_bottom - metrics(Foot).height() - pt(8);
    }

    int pages() const { return m_pages; }

    void box(const Plan &plan, const QString &name, const QList<int> &items, const QStringList &tableLines)
    {
        m_box = name;
        m_pageOfBox = 0;
        // Only the first page of a box shows the item count, so startPage needs it.
        startPage(int(items.size()));
        if (items.isEmpty())
            textAt(Note, true, m_left, m_y + metrics(Note).ascent(), QStringLiteral("This box holds no items."));
        for (const int index : items) {
            const double height = layoutItem(plan.at(index), tableLines);
            // The second test keeps a block that is taller than the page body on the page where it
            // starts, instead of leaving a page that holds only a heading.
            if (m_y + height > m_footTop && m_y > m_bodyTop) {
                continuedFoot();
                startPage(int(items.size()));
            }
            drawPieces(m_y);
            m_y += height;
        }
        // The total and count come only after the last item; the earlier pages of the box end with
        // continuedFoot instead.
        totalFoot(int(items.size()), ItemListing::totalOf(plan, items));
    }

private:
    double pt(double points) const { return points * m_k; }
    const QFontMetricsF &metrics(FontRole role) const { return m_metrics[size_t(role)]; }

    // Whether the text fits `room`. Plain ASCII text no longer than `room`
    // holds of the font's widest character fits without being measured:
    // measuring shapes the text, and it is shaped again when drawn.
    bool fits(FontRole role, const QString &text, double room) const
    {
        const double widest = m_widestAscii[size_t(role)];
        // With a widest advance of 6 units and a room of 60, a ten-character ASCII text is
        // accepted unmeasured, while an eleventh character sends it to horizontalAdvance.
        if (text.size() * widest <= room
            && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x7f; }))
            return true;
        return metrics(role).horizontalAdvance(text) <= room;
    }

    // The text, cut short with an ellipsis when it does not fit `room`.
    QString fitted(FontRole role, const QString &text, double room) const
    {
        return fits(role, text, room) ? text : metrics(role).elidedText(text, Qt::ElideRight, room);
    }

    void use(FontRole role, bool grey)
    {
        // Setting a font or pen only when it changes; line() sets its own pen and clears
        // m_penIsText, so the next text sets the text pen again.
        if (role != m_currentFont) {
            m_painter.setFont(m_fonts[size_t(role)]);
            m_currentFont = role;
        }
        if (!m_penIsText || grey != m_currentGrey) {
            m_painter.setPen(grey ? Grey : QColor(Qt::black));
            m_currentGrey = grey;
            m_penIsText = true;
        }
    }

    void textAt(FontRole role, bool grey, double x, double baseline, const QString &text)
    {
        use(role, grey);
        m_painter.drawText(QPointF(x, baseline), text);
    }

    void line(const QPointF &from, double width, const QColor &colour, double thickness)
    {
        QPen pen(colour);
        pen.setWidthF(thickness);
        m_painter.setPen(pen);
        m_penIsText = false;
        m_painter.drawLine(from, from + QPointF(width, 0));
    }

    void ruleAt(double y, double thickness) { line(QPointF(m_left, y), m_width, Qt::black, thickness); }

    // A new page headed by the box name: large on the box's first page,
    // smaller with the page number on the pages after it.
    void startPage(int itemCount)
    {
        // The first page exists once the painter has begun, so a new page is asked for only from
        // the second page on.
        if (m_pages > 0)
            m_device.newPage();
        ++m_pages;
        ++m_pageOfBox;
        // A new page starts with the painter's defaults.
        m_currentFont = RoleCount;
        m_penIsText = false;
        double y = m_top;
        if (m_pageOfBox == 1) {
            const QFontMetricsF &title = metrics(BoxTitle);
            textAt(BoxTitle, false, m_left, y + title.ascent(), fitted(BoxTitle, oneLine(m_box), m_width));
            y += title.height();
            const QString count = itemCount == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(itemCount);
            textAt(Note, true, m_left, y + metrics(Note).ascent(), count);
            y += metrics(Note).height() + pt(4);
            ruleAt(y, pt(1.5));
            y += pt(10);
        } else {
            const QFontMetricsF &title = metrics(ContinuedTitle);
            const QString note = QStringLiteral("continued, page %1").arg(m_pageOfBox);
            const double noteWidth = metrics(Note).horizontalAdvance(note);
            // The name is elided to leave room for the page note and a 12-point gap before it.
            const QString name = title.elidedText(oneLine(m_box), Qt::ElideRight, m_width - noteWidth - pt(12));
            textAt(ContinuedTitle, false, m_left, y + title.ascent(), name);
            textAt(Note, true, m_left + title.horizontalAdvance(name) + pt(12), y + title.ascent(), note);
            y += title.height() + pt(3);
            ruleAt(y, pt(0.75));
            y += pt(8);
        }
        // m_bodyTop marks where items begin, so box() can tell a page that still holds no item.
        m_y = m_bodyTop = y;
    }

    void continuedFoot()
    {
        const QString text = QStringLiteral("continued on the next page");
        const double width = metrics(Note).horizontalAdvance(text);
        // The baseline sits one descent above the bottom margin, so descenders end on the margin;
        // the text is aligned to the right edge.
        textAt(Note, true, m_left + m_width - width, m_bottom - metrics(Note).descent(), text);
    }

    void totalFoot(int itemCount, double total)
    {
        // The rule is drawn 2 points into the footer band, between the last item and the total.
        ruleAt(m_footTop + pt(2), pt(0.75));
        const double baseline = m_bottom - metrics(Foot).descent();
        const QString count = itemCount == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(itemCount);
        textAt(Note, false, m_left, baseline, count);
        const QString text = QStringLiteral("Total value: %1").arg(ItemListing::numberText(total));
        textAt(Foot, false, m_left + m_width - metrics(Foot).horizontalAdvance(text), baseline, text);
    }

    void addText(FontRole role, bool grey, double x, double baseline, QString text)
    {
        Piece &p = m_pieces.emplace_back();
        p.kind = Piece::Text;
        p.font = role;
        p.grey = grey;
        p.at = QPointF(x, baseline);
        p.text = std::move(text);
    }

    // Lays out a long text over the whole width, at most MaxWrappedLines
    // lines; returns its height, and in *laidOut how many of its characters
    // those lines hold.
    double wrap(const QString &text, QTextLayout &layout, qsizetype *laidOut = nullptr) const
    {
        QTextOption option;
        // This mode also breaks inside a word wider than the whole width, so a long unbroken value
        // still wraps.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setText(text);
        layout.setFont(m_fonts[FieldValue]);
        layout.setTextOption(option);
        double height = 0;
        qsizetype end = 0;
        layout.beginLayout();
        for (int n = 0; n < MaxWrappedLines; ++n) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(m_width);
            line.setPosition(QPointF(0, height));
            height += line.height();
            // end holds the index just past the last laid-out line, so a value below the text
            // length means the text did not fit in MaxWrappedLines lines.
            end = line.textStart() + line.textLength();
        }
        layout.endLayout();
        if (laidOut)
            *laidOut = end;
        return height;
    }

    // A text too long for a column, over the whole width; one too long for
    // MaxWrappedLines lines is cut short with an ellipsis.
    double addWrapped(double y, const QString &text)
    {
        QTextLayout layout;
        qsizetype laidOut = 0;
        QString shown = text;
        double height = wrap(shown, layout, &laidOut);
        if (laidOut < text.size()) {
            // If twelve lines hold 500 of 600 characters, the shown text is the first 498 plus an
            // ellipsis, and a fresh layout gives the height of that shorter text.
            shown = text.left(std::max<qsizetype>(0, laidOut - 2)) + QChar(0x2026);
            QTextLayout shorter;
            height = wrap(shown, shorter);
        }
        Piece &piece = m_pieces.emplace_back();
        piece.kind = Piece::Wrapped;
        piece.font = FieldValue;
        // x is 0 because drawPieces adds the left margin to every piece.
        piece.at = QPointF(0, y);
        piece.width = m_width;
        piece.text = shown;
        return height;
    }

    // Replaces the previous item's pieces and returns the whole block height, the rule and the 6
    // points after it included, so box() can decide on a page break before drawing.
    double layoutItem(const Plan::ObjectRef &item, const QStringList &tableLines)
    {
        m_pieces.clear();
        double y = 0;

        // Name, and the value on the right.
        const QString value = oneLine(item.text(Schema::Value));
        const QString valueText = value.isEmpty() ? QString() : QStringLiteral("Value: %1").arg(value);
        const double valueWidth = valueText.isEmpty() ? 0 : metrics(ItemValue).horizontalAdvance(valueText);
        // A 12-point gap separates name and value; the 36-point floor keeps some of the name
        // visible even when the value is very wide.
        const double nameRoom = m_width - (valueWidth > 0 ? valueWidth + pt(12) : 0);
        const QFontMetricsF &nameMetrics = metrics(ItemName);
        addText(ItemName, false, 0, y + nameMetrics.ascent(),
                fitted(ItemName, oneLine(item.text(Schema::Name)), std::max(nameRoom, pt(36))));
        if (valueWidth > 0)
            addText(ItemValue, false, m_width - valueWidth, y + nameMetrics.ascent(), valueText);
        y += nameMetrics.height();

        // Type and alarm date.
        QStringList meta;
        const QString type = oneLine(ItemListing::typeName(item, tableLines));
        if (!type.isEmpty())
            meta << QStringLiteral("Type: %1").arg(type);
        const QString alarm = oneLine(item.text(Schema::AlarmDate));
        if (!alarm.isEmpty())
            meta << QStringLiteral("Alarm date: %1").arg(alarm);
        if (!meta.isEmpty()) {
            const QFontMetricsF &m = metrics(Meta);
            addText(Meta, true, 0, y + m.ascent(), fitted(Meta, meta.join(QStringLiteral("     ")), m_width));
            y += m.height();
        }

        // The fields of its type, each value under its label.
        const int first = ItemListing::firstLabelLine(item);
        // Fields are laid out only when firstLabelLine gives a value above zero; that value is
        // then passed to fieldLabels.
        if (first > 0) {
            y += pt(3);
            const QFontMetricsF &labelMetrics = metrics(FieldLabel);
            const QFontMetricsF &valueMetrics = metrics(FieldValue);
            const double cellHeight = labelMetrics.height() + valueMetrics.height() + pt(3);
            const QStringList labels = ItemListing::fieldLabels(first, tableLines);
            int column = 0;
            for (int p = 0; p < labels.size(); ++p) {
                const QString &label = labels.at(p);
                if (label.isEmpty())
                    continue;
                // The field for the label at index p is read under fieldKey(p + 2), so the first
                // label reads fieldKey(2).
                const QString text = oneLine(item.text(Schema::fieldKey(p + 2)));
                if (text.isEmpty())
                    continue;
                if (fits(FieldValue, text, m_cellWidth)) {
                    // A row's height is added only when a fifth cell arrives or a wide field
                    // follows, so a full row of four does not leave an empty row behind it.
                    if (column == Columns) {
                        y += cellHeight;
                        column = 0;
                    }
                    const double x = column * (m_cellWidth + pt(ColumnGapPoints));
                    addText(FieldLabel, true, x, y + labelMetrics.ascent(),
                            fitted(FieldLabel, label, m_cellWidth));
                    addText(FieldValue, false, x, y + labelMetrics.height() + valueMetrics.ascent(), text);
                    ++column;
                    continue;
                }
                // Too long for a column: a row of its own over the whole width.
                if (column > 0) {
                    y += cellHeight;
                    column = 0;
                }
                addText(FieldLabel, true, 0, y + labelMetrics.ascent(), fitted(FieldLabel, label, m_width));
                y += labelMetrics.height();
                y += addWrapped(y, text) + pt(3);
            }
            // Closes the last row of cells when it is only partly filled.
            if (column > 0)
                y += cellHeight;
        }

        y += pt(3);
        Piece &rule = m_pieces.emplace_back();
        rule.kind = Piece::Rule;
        rule.at = QPointF(0, y);
        rule.width = m_width;
        y += pt(6);
        return y;
    }

    // top is the page y of the block; every piece is shifted by the left margin and that y.
    void drawPieces(double top)
    {
        const QPointF origin(m_left, top);
        for (const Piece &p : m_pieces) {
            switch (p.kind) {
            case Piece::Text:
                textAt(p.font, p.grey, origin.x() + p.at.x(), origin.y() + p.at.y(), p.text);
                break;
            case Piece::Wrapped: {
                QTextLayout layout;
                // The wrapped text is laid out again from its text, with the same font, width and
                // line limit as when it was measured.
                wrap(p.text, layout);
                // This sets the painter's pen for layout.draw; the font comes from the layout
                // itself.
                use(p.font, false);
                layout.draw(&m_painter, origin + p.at);
                break;
            }
            case Piece::Rule:
                // The rule between items is light grey and half a point thick.
                line(origin + p.at, p.width, QColor(190, 190, 190), pt(0.5));
                break;
            }
        }
    }

    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    double m_k = 1;
    std::array<QFont, RoleCount> m_fonts;
    std::vector<QFontMetricsF> m_metrics;
    std::array<double, RoleCount> m_widestAscii{};
    FontRole m_currentFont = RoleCount;
    bool m_currentGrey = false;
    bool m_penIsText = false;
    double m_left = 0, m_top = 0, m_width = 0, m_bottom = 0, m_cellWidth = 0, m_footTop = 0;
    double m_y = 0, m_bodyTop = 0;
    QString m_box;
    int m_pageOfBox = 0;
    int m_pages = 0;
    std::vector<Piece> m_pieces;
};

} // namespace

// Returns a Summary with started false and no pages when the painter cannot begin on the device.
Summary paint(QPagedPaintDevice &device, const Plan &plan, const ListingContext &context)
{
    Summary summary;
    QPainter painter;
    if (!painter.begin(&device))
        return summary;
    summary.started = true;
    const QStringList lines = Schema::splitLines(context.typeTable);
    SheetPainter sheets(device, painter);
    // The lists are indexed like boxOrder, so the list at b holds the items of box b.
    const QList<QList<int>> items = ItemListing::itemsByBox(plan, context.boxOrder);
    for (qsizetype b = 0; b < context.boxOrder.size(); ++b)
        sheets.box(plan, context.boxOrder.at(b), items.at(b), lines);
    painter.end();
    summary.pages = sheets.pages();
    return summary;
}

QPageSize localPageSize()
{
    // Letter for the US imperial measurement system of the current locale, A4 for every other one.
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                      : QPageSize(QPageSize::A4);
}

bool writePdf(const Plan &plan, const ListingContext &context, QIODevice &device, const QPageSize &pageSize,
              QString *error, Summary *summary)
{
    const QString title = QStringLiteral("Contents sheets");
    const QString creator = QStringLiteral("Stowdex");
    Summary written;
    {
        const QList<QList<int>> items = ItemListing::itemsByBox(plan, context.boxOrder);
        SheetComposer composer(plan, context, items);
        if (composer.standardFontsSuffice()) {
            written.standardFonts = true;
            // An unwritable device leaves started false and reports the device's error string.
            written.started = device.isWritable();
            if (written.started) {
                SheetPdf pdf(device, pageSize.size(QPageSize::Point), title, creator);
                composer.write(pdf);
                written.started = pdf.finish(error);
                written.pages = pdf.pageCount();
            } else if (error) {
                *error = device.errorString();
            }
        }
    }
    // The fallback runs whenever standard fonts did not suffice; it replaces the whole summary, so
    // standardFonts stays false.
    if (!written.standardFonts) {
        QPdfWriter writer(&device);
        writer.setCreator(creator);
        writer.setTitle(title);
        writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        written = paint(writer, plan, context);
        if (!written.started && error)
            *error = device.errorString();
    }
    if (summary)
        *summary = written;
    // True when the pages were written: for SheetPdf, when finish succeeded; for the fallback,
    // when the painter could begin.
    return written.started;
}

} // namespace ContentsSheets
