// The colour bar of a colour map: 161 horizontal lines from the highest percentage (or value) at
// the top to the lowest at the bottom, short black marks at the used levels (a map by
// percentage) or at the bands' upper values (a map of direct values), and for a map of direct
// values the value labels beside the bar. The editor shows the bar beside its point grid; the
// contour scene and geographic views use it as a legend. This works the picture out; the
// windows paint it (contour/forms/ColorBarImage.h).
#pragma once

#include <string>
#include <vector>

#include "foundation/ColorHelpers.h"
#include "objects/ColorMap.h"

namespace ky {

struct TColorBarLine {
  int X1 = 0;
  int X2 = 0;
  int Y = 0;
  TKyColor Color = 0;
  int Width = 1;
};

struct TColorBarLabel {
  int X = 0;
  int Y = 0;
  std::string Text;
};

struct TColorBarPicture {
  // The bar's 161 lines, then its black marks.
  std::vector<TColorBarLine> Bar;
  std::vector<TColorBarLine> Marks;
  // On the label picture: a line under each label and the label texts.
  std::vector<TColorBarLine> LabelLines;
  std::vector<TColorBarLabel> Labels;
  // The pixel height of the labels' 8-point font.
  int TextHeight = 11;
};

// The bar of a map for a bar picture of Width x Height pixels and (LabelWidth > 0) a label
// picture of LabelWidth pixels beside it; only a map of direct values uses the label picture.
TColorBarPicture ColorMapBarPicture(const TColorMap& map, int width, int height, int labelWidth);
// A bar label's text: three decimals, or for a text longer than six characters one decimal,
// or four significant digits in scientific notation when the value has more than four digits
// before the point.
std::string ColorBarLabelText(double value);

}  // namespace ky
