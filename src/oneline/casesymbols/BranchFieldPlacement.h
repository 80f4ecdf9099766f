// The default fields placed around a branch symbol: before or after either end of its
// polyline, or beside its middle, by the field's position code.
#pragma once

#include <vector>

namespace ky {

class TBranchObject;
class TDDAnaTypeList;
class TLineAnaObject;
class TMSLineAnaObject;

// The point of a default field of the position code, for a symbol whose polyline point (px,
// py) has the unit direction (dx, dy) there, with the row step r (1.5 text heights) and the
// field width w (3 r). Codes 1, 2, 7 and 8 lie before the point, 3, 4, 9 and 10 after it, 5
// and 6 beside the middle (5 on the right of the direction, 6 on its left); false (and (0,
// 0)) for any other code.
bool BranchFieldPoint(int code, double px, double py, double dx, double dy, double r, double w, double& x,
                      double& y);

// The polyline point a position code is placed at: fraction 0 for codes 1-4, 1 for codes
// 7-10 (mirrored when the symbol is drawn from the branch's to bus), 0.5 for 5 and 6.
double BranchFieldFraction(int code, bool drawnForward);

// The default fields of the list around a linked line symbol of an AC branch, made as its
// branch fields (codes 1-6 near the symbol's from bus, 7-10 near its to bus) in the text
// size of the drawing defaults at the lower nominal kV of the branch's buses (else the
// window's default font size), anchored to the symbol and linked. With Redraw each is given
// its screen region and repainted. Answers the fields made (none for an unlinked symbol).
std::vector<TLineAnaObject*> AddBranchFields(TBranchObject& symbol, const TDDAnaTypeList& list, bool redraw);
// The same for a line symbol linked to a multi-section line: multi-section line fields, in
// the text size at the lower nominal kV of the line's end buses.
std::vector<TMSLineAnaObject*> AddMultiSectionLineFields(TBranchObject& symbol, const TDDAnaTypeList& list,
                                                         bool redraw);

}  // namespace ky
