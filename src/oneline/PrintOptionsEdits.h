// What the printing options window does with its entries, without the window: the margins
// read back into the print options (centimetres stored as inches), the multi-page grid's
// cell edges and the region under a click on the diagram picture, and the DPI entry that
// falls back to the last valid value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ky {

class TPrintOptions;

// A margin as the window shows it ("0.50").
std::string PrintMarginText(float value);
// A margin entry read as a decimal number (blank counts as 0); nothing when it is none.
std::optional<float> PrintMarginFromText(std::string_view text);
// The margins as entered, read horizontal first: reading stops at the first entry that is
// no number, and a margin not read keeps its stored value. Units 1 stores the entered
// centimetres divided by 2.54 as inches, units 0 the entered inches. False when an entry was
// refused.
bool StorePrintMargins(TPrintOptions& options, std::string_view horizontal, std::string_view vertical,
                       int units);
// The DPI an entry leaves in the options: a whole number above 0, else the last valid one.
int PrintDpiFromText(std::string_view text, int lastValid);

// The edge of cell i of a grid of N cells over a length (cell i spans Edge(i) to Edge(i + 1)).
int PrintGridEdge(int i, int gridSize, int length);
// The column (or row) under a position within the picture, limited to N - 1.
int PrintGridCell(int position, int gridSize, int length);
// "A-1" ... : the column letter, "-" and the row number.
std::string PrintRegionCaption(int column, int row);

}  // namespace ky
