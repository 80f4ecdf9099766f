// The number text of a curve point in a SUBDATA block: a stored single-precision value
// shown times a scale (the display or MVA base), written so that the text read back and
// divided by the scale gives the same single again.
#pragma once

#include <string>

namespace ky {

// Value x Scale with '.' as the decimal separator whatever the settings, right-aligned in
// 8 places. The fewest decimals from 2 up that read back to Value (two decimals keep the
// column look of hand-written files); values that no fixed text up to 17 decimals carries
// get the shortest text that reads back (FormatScaledSingleRoundTrip, possibly with an
// exponent). A scale of 0
// writes the stored value itself.
std::string KySubDataNumberText(float value, double scale);

}  // namespace ky
