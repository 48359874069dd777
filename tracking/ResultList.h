#pragma once

#include "plan/Plan.h"

#include <QColor>
#include <QString>
#include <QStringList>

class frmMain;

// The pop-up list as the search and the alarm list fill it: one block of
// lines per object found.
namespace ResultList {

// The line that closes every block: 57 hyphens.
QString rule();

// Opens the pop-up list in the given colours, with the box chooser and its
// background hidden.
void open(frmMain &w, const QColor &background, const QColor &text);

// The block of one object: its "Name"; for an item " in " and the box it
// lies in ("Info"); then the rule.
void addBlock(QStringList &lines, const Plan::ObjectRef &object);

} // namespace ResultList
