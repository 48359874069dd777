/*
 * Keeps a control's colours in its palette: a background goes into the Base and Button roles, a
 * text colour into Text and ButtonText, and reading takes Base or Text back.
 */
#include "editing/PanelColours.h"

#include <QPalette>
#include <QWidget>

namespace PanelColours {

void setBackground(QWidget *widget, const QColor &colour)
{
    // An invalid colour, which applyColourRule passes for a Colour outside the palette, leaves the
    // control's colour unchanged.
    if (!colour.isValid())
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    widget->setPalette(p);
}

void setForeground(QWidget *widget, const QColor &colour)
{
    if (!colour.isValid())
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::ButtonText, colour);
    widget->setPalette(p);
}

QColor background(const QWidget *widget)
{
    return widget->palette().color(QPalette::Base);
}

QColor foreground(const QWidget *widget)
{
    return widget->palette().color(QPalette::Text);
}

} // namespace PanelColours
