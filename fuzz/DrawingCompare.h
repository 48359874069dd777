#pragma once

// Compares two drawings field by field: everything a drawing file carries
// (objects with all properties and attributes, handles, the next-handle
// counter, the current handle, the view settings, the pictures). Used by the
// fuzz target's round-trip check and by the corpus tool.

#include "canvas/Drawing.h"

#include <QString>

namespace DrawingCompare {

// Empty when the drawings are the same; otherwise the first difference.
QString firstDifference(const Drawing &a, const Drawing &b);

} // namespace DrawingCompare
