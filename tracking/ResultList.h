#pragma once

#include "plan/Plan.h"

#include <QColor>
#include <QString>
#include <QStringList>

class frmMain;
class QListWidget;

// The pop-up list as the search and the alarm list fill it: one block of
// lines per object found.
namespace ResultList {

// The line that closes every block: 57 hyphens.
QString rule();

// Opens the pop-up list in the given colours, with the box chooser and its
// background hidden.
void open(frmMain &w, const QColor &background, const QColor &text);

// Puts the lines into the pop-up list after what it holds. Lines in the common
// scripts get their size from the font's character widths, once per distinct
// text: the list would otherwise lay out each of thousands of lines on its
// own, shaping its text.
void addLines(QListWidget *list, const QStringList &lines);

// The block of one object: its "Name"; for an item " in " and the box it
// lies in ("Info"); then the rule.
void addBlock(QStringList &lines, const Plan::ObjectRef &object);

} // namespace ResultList
