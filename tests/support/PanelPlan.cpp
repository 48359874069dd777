/*
 * Writes the property panel's test plan and opens a window on it. buildPlan makes the objects in
 * the order that the handle numbers in PanelPlan.h follow: the first object, the two parts of the
 * box, four items and a picture. The start object comes last when something else took first place.
 * Items carry field values, a value and a movement history for the panel to show.
 */
#include "support/PanelPlan.h"

#include "support/PlanBuilder.h"
#include "support/WindowDriver.h"

#include "canvas/Plotwell.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace PanelPlan {

namespace {

QStringList numbered(const QString &pattern)
{
    QStringList labels;
    // This always makes sixteen labels. For example, "Page %1" gives "Page 1" up to "Page 16".
    for (int p = 1; p <= 16; ++p)
        labels << pattern.arg(p);
    return labels;
}

QString panelTypeTable()
{
    // Only the type indices 0, 1, 2, 7 and 14 are filled, so the indices between them have no
    // type.
    return PlanBuilder::typeTable({{0, "Tools", ToolsLabels},
                                   {1, "Books", booksLabels()},
                                   {2, "Tins", {"Lid", "Size", "Contents"}},
                                   {7, "Lamps", {"Bulb"}},
                                   {14, "Last", lastTypeLabels()}});
}

void buildPlan(Drawing &d, FirstObject first, const std::function<void(Drawing &)> &probe)
{
    using namespace PlanBuilder;
    const QString box = QStringLiteral("Attic");

    switch (first) {
    // Exactly one branch runs and it makes one object, so the box parts that follow keep the same
    // handles in every case.
    case FirstObject::Start: addStart(d, {box}, panelTypeTable()); break;
    case FirstObject::Picture: addPicture(d, 5, 90, 25, 110, 3); break;
    case FirstObject::Item: addItem(d, "Globe", box, 5, 90, 3, ItemType{"Books", 18, 1}); break;
    }

    addBox(d, box, 100, 100, 2, BoxLook::Plain);

    addItem(d, "Drill", box, 160, 100, 3, ItemType{"Tools", 1, 0});
    d.setAttribute(u"1", u"/plans/drill.pdf");
    d.setAttribute(u"2", u"Bosch");
    d.setAttribute(u"3", u"PSB 500");
    d.setAttribute(u"4", u"SN-42");
    d.setAttribute(u"5", u"2019");
    d.setAttribute(u"18", u"12/24/2026");
    d.setAttribute(u"Value", qint64(40));
    d.setAttribute(u"MovementHistory", u"12/1/2026 Attic\r\n12/2/2026 Shelf\r\n12/3/2026 Attic");

    addItem(d, "Atlas", box, 220, 100, 3, ItemType{"Books", 18, 1});
    d.setAttribute(u"2", u"Mercator");
    addItem(d, "Jar", box, 160, 160, 3, ItemType{QString(), 0, 15});
    addItem(d, "Probe", box, 220, 160, 3, ItemType{"Tins", 35, 2});
    // The probe runs while Probe is still current and after its default fill colour is set, so it
    // can change that colour before the picture is made.
    d.setFillColour(QColor(1, 2, 3));
    if (probe)
        probe(d);
    addPicture(d, 280, 100, 300, 120, 3);
    // When something other than the start object came first, the start object is made last, after
    // the picture.
    if (first != FirstObject::Start)
        addStart(d, {box}, panelTypeTable());
}

} // namespace

QStringList booksLabels()
{
    return numbered(QStringLiteral("Page %1"));
}

QStringList lastTypeLabels()
{
    return numbered(QStringLiteral("L%1"));
}

frmMain &openPlan(PlanFixture &plan, FirstObject first, const std::function<void(Drawing &)> &probe)
{
    if (!plan.writePlanFile([&](Drawing &d) { buildPlan(d, first, probe); }))
        qFatal("cannot write the test plan");
    return WindowDriver::shownWindow(plan, QSize(1366, 768));
}

QPoint emptySpot(frmMain &w)
{
    // The point (320, 240) in drawing units lies to the right of the picture, which ends at x 300,
    // and below the item rows at y 100 and y 160.
    return w.Plotpad->PixelOf(320, 240);
}

QStringList padded(QStringList labels)
{
    // A list that is already sixteen entries long or longer is returned unchanged.
    while (labels.size() < 16)
        labels << QString();
    return labels;
}

QList<QWidget *> colouredFields(frmMain &w)
{
    // Text[1] and Text[18] come before Text[2] to Text[17], and four more widgets follow, giving
    // 23 in all.
    QList<QWidget *> fields{w.Text[1], w.Text[18], w.txtInfo};
    for (int n = 2; n <= 17; ++n)
        fields << w.Text[size_t(n)];
    fields << w.Value << w.movehistory << w.textheader << w.colour;
    return fields;
}

} // namespace PanelPlan
