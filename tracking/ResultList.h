#pragma once

#include "plan/Plan.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class frmMain;
class QListWidget;
class QListWidgetItem;

// The pop-up list as the search and the alarm list fill it: one block of
// lines per object found.
namespace ResultList {

// The line that closes every block: 57 hyphens.
QString rule();

// Lines for the list, each with the object it tells of (0 for none), so that
// a double-click on a line can lead to the object.
struct Lines
{
    QStringList texts;
    QList<qint32> objects;
    void add(const QString &text, qint32 object = 0)
    {
        texts << text;
        objects << object;
    }
};

// The object a line of the list tells of, 0 for none.
qint32 objectOf(const QListWidgetItem *item);

// Opens the pop-up list in the given colours, with the box chooser and its
// background hidden.
void open(frmMain &w, const QColor &background, const QColor &text);

// Puts the lines into the pop-up list after what it holds. Lines in the common
// scripts get their size from the font's character widths, once per distinct
// text: the list would otherwise lay out each of thousands of lines on its
// own, shaping its text.
void addLines(QListWidget *list, const Lines &lines);

// The block of one object: its "Name"; for an item " in " and the box it
// lies in ("Info"); then the rule.
void addBlock(Lines &lines, const Plan::ObjectRef &object);

} // namespace ResultList
