// How a record grid's cells look: the colours, alignment, sort triangles, key tags and
// edges of each cell, decided in plain C++ so that a widget only paints what is decided
// here (and tests check it without a screen). Colours are 0x00BBGGRR values; the case
// information display options give the colours of enterable, toggle, limit and unused cells.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ColorHelpers.h"

namespace ky {

class TKyStringGrid;

// ---- Colour arithmetic ----
// b + (a - b) (255 - w) / 256 per channel, the division toward zero.
TKyColor KyBlendColor(TKyColor a, TKyColor b, std::uint8_t w);
// Each channel 255 - value.
TKyColor KyInverseColor(TKyColor c);
// Each channel 255 when at most 128, else 0.
TKyColor KyContrastColor(TKyColor c);
// The background of a read-only grid: moved 235/256 of the way from yellow to the colour.
TKyColor KyReadOnlyTint(TKyColor background);
// A colour option as an RGB colour: the few system colours the options name resolve to the
// desktop's usual values.
TKyColor KyResolveColor(std::int32_t option);

// Six upper-case hexadecimal digits: red, green, blue.
std::string ColorToHtmlHex(TKyColor color);

// Header colours of key, required and selected columns.
TKyColor KyKeyFieldHeaderColor();
TKyColor KyRequiredFieldHeaderColor();
inline constexpr TKyColor KySelectedHeaderColor = 0x006FC0FF;
TKyColor KySelectedKeyFieldHeaderColor();
TKyColor KySelectedRequiredFieldHeaderColor();

// ---- Headers, markers and tags ----
// "(" tag ")" of a key field: the primary key number, the secondary key as a letter (A for
// 1) and "*" for a required field; empty when there is nothing to show.
std::string KyKeyFieldTag(int primaryKey, int secondaryKey, bool required);
// The size of a sort triangle by the sort level (-1: a plain sort).
double KySortMarkerScale(int level);
// The triangle of a sort marker in a cell (x1,y1) (x2,y2) (x3,y1), with the bars of a sort
// by absolute value.
struct TKySortMarker {
  int BoxLeft = 0;
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0;
  bool Bars = false;
};
TKySortMarker KySortMarkerGeometry(int left, int top, int right, int markerWidth, int direction, int level);
// A header text broken at blanks into lines no wider than the column (a word wider than the
// column stands on a line of its own).
std::vector<std::string> KyWrapHeaderText(const std::string& text, int columnWidth,
                                          const std::function<int(const std::string&)>& width);

// Text alignments of a cell (the platform's text-alignment codes).
inline constexpr int KyAlignLeft = 0;
inline constexpr int KyAlignRight = 2;
inline constexpr int KyAlignCentre = 6;

// Markers of a header while a field is dragged over it.
inline constexpr int KyDropMarkerLeft = 1;
inline constexpr int KyDropMarkerRight = 2;
inline constexpr int KyDropMarkerFrame = 4;

// Everything a painter needs for one cell.
struct TKyCellStyle {
  TKyColor Text = 0;
  TKyColor Background = 0xFFFFFF;
  // The grid's own background (read-only grids tinted): Background is this unless the
  // rules colour the cell.
  TKyColor PlainBackground = 0xFFFFFF;
  bool Fixed = false;
  bool SelectedHeader = false;
  // The background comes from the cell's value (contour or colour field).
  bool ValueColoured = false;
  // A colour field: ColourValue < 0 shows "none" in NoneColour, else the cell is filled.
  bool ColourCell = false;
  int ColourValue = -1;
  TKyColor NoneColour = 0;
  bool FillRange = false;
  bool InSelection = false;
  bool Current = false;
  TKyColor FrameColour = 0;
  bool FillHandle = false;
  bool RightEdge = false;
  bool BottomEdge = false;
  TKyColor EdgeColour = 0;
  int Align = KyAlignLeft;
  // Sort marker: direction (-1 none) and level.
  int SortDirection = -1;
  int SortLevel = -1;
  std::string KeyTag;
  TKyColor MarkerColour = 0;
  int DropMarkers = 0;
  // A dynamic format's font style for the cell (bold 1, italic 2, underline 4, strike-out
  // 8); -1 when none gives one.
  int FontStyle = -1;
  // A dynamic format's font name for the cell; empty when none gives one.
  std::string FontName;
};

}  // namespace ky
