#include "tracking/ResultList.h"

#include "frmMain.h"
#include "editing/PanelColours.h"
#include "plan/Schema.h"

#include <QComboBox>
#include <QFrame>
#include <QListWidget>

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

void addBlock(QStringList &lines, const Plan::ObjectRef &object)
{
    lines << object.text(Schema::Name);
    if (object.isA(Schema::KindObject))
        lines << QStringLiteral(" in ") + object.text(Schema::Info);
    lines << rule();
}

} // namespace ResultList
