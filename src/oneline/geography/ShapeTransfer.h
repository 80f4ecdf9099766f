// The shapes of a shapefile drawn on a diagram as background objects: points as ellipses,
// polylines and polygons as lines (one a part; a shape of several parts or points becomes a
// group), named from an attribute ("prefix value suffix" and "_n", the first n not yet taken)
// and carrying their record number and table for the record window.
#pragma once

#include <string>

namespace ky {

class TNWin;
class TScreenLayer;
class TShapeFileObject;
struct TShapeFileShape;

// The name of a shape's objects: the ID attribute's value of its record (its record index
// when the table has no such field) between the prefix and the suffix, trimmed.
std::string ShapeDisplayName(const TShapeFileObject& file, const TShapeFileShape& shape);

// Draws every included shape on the layer (the window's default layer when none); answers
// the number of display objects made (groups counted once, with their members).
int TransferShapesToOneline(TShapeFileObject& file, TNWin& window, TScreenLayer* layer);

}  // namespace ky
