#include "tracking/ResultList.h"

#include "frmMain.h"
#include "editing/PanelColours.h"
#include "plan/Schema.h"

#include <QComboBox>
#include <QFrame>
#include <QFontMetricsF>
#include <QHash>
#include <QListWidget>
#include <QtMath>

#include <array>

namespace ResultList {

QString rule()
{
    return QString(57, QLatin1Char('-'));
}

void open(frmMain &w, const QColor &background, const QColor &text)
{
    w.List1->show();
    w.Picture8->show();
    w.locationcombo1->hide();
    w.Picture12->hide();
    PanelColours::setBackground(w.List1, background);
    PanelColours::setForeground(w.List1, text);
}

namespace {

// Widths of lines in one font, for the list's size hints. A line whose
// characters all lie below U+0590 (Latin, Greek, Cyrillic, Armenian) and are
// all in the font itself is measured as the sum of its characters' advances,
// kept per character: shaping every line would cost more than all the rest
// of a search. Kerning and ligatures narrow such a line if anything, so the
// sum leaves it room to show whole. Other lines (other scripts, letters
// taken from another font, which may be taller) are left to the list.
class LineWidths
{
public:
    explicit LineWidths(const QFont &font)
        : m_metrics(font)
    {
        m_advances.fill(Unknown);
    }

    // The width, or -1 when the list has to measure the line itself.
    int of(const QString &text)
    {
        qreal width = 0;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= m_advances.size())
                return -1;
            qreal &advance = m_advances[u];
            if (advance == Unknown)
                advance = m_metrics.inFont(c) ? m_metrics.horizontalAdvance(c) : NotInFont;
            if (advance == NotInFont)
                return -1;
            width += advance;
        }
        return qCeil(width);
    }

private:
    static constexpr qreal Unknown = -1;
    static constexpr qreal NotInFont = -2;
    QFontMetricsF m_metrics;
    std::array<qreal, 0x0590> m_advances;
};

} // namespace

qint32 objectOf(const QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void addLines(QListWidget *list, const Lines &lines)
{
    LineWidths widths(list->font());
    // The list measures the first line that can be measured here: that gives
    // the height of a line and the margins beside its text.
    QSize measured;
    int margins = 0;
    QHash<QString, QSize> sizes;
    for (qsizetype i = 0; i < lines.texts.size(); ++i) {
        const QString &line = lines.texts.at(i);
        auto *item = new QListWidgetItem(line);
        if (lines.objects.at(i) > 0)
            item->setData(Qt::UserRole, lines.objects.at(i));
        const int width = widths.of(line);
        if (width >= 0 && measured.isValid()) {
            auto known = sizes.constFind(line);
            if (known == sizes.cend())
                known = sizes.insert(line, QSize(width + margins, measured.height()));
            item->setSizeHint(*known);
        }
        list->addItem(item);
        if (width >= 0 && !measured.isValid()) {
            measured = list->sizeHintForIndex(list->model()->index(list->count() - 1, 0));
            margins = qMax(0, measured.width() - width);
        }
    }
}

void addBlock(Lines &lines, const Plan::ObjectRef &object)
{
    const qint32 h = object.handle();
    lines.add(object.text(Schema::Name), h);
    if (object.isA(Schema::KindObject))
        lines.add(QStringLiteral(" in ") + object.text(Schema::Info), h);
    lines.add(rule());
}

} // namespace ResultList
