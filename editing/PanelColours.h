#pragma once

#include <QColor>

class QWidget;

// Background and text colour of a panel control, kept in its palette so that
// text boxes, combo boxes and the history box all show them.
namespace PanelColours {
void setBackground(QWidget *widget, const QColor &colour);
void setForeground(QWidget *widget, const QColor &colour);
QColor background(const QWidget *widget);
QColor foreground(const QWidget *widget);
} // namespace PanelColours
