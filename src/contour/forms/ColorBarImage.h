// The colour bar of a colour map painted into pictures (objects/ColorBar.h works it out): the
// bar on the button-face colour and, for a map of direct values, its value labels in a second
// picture beside it.
#pragma once

#include <QColor>
#include <QImage>

#include "foundation/ColorHelpers.h"
#include "objects/ColorMap.h"

namespace ky {

// A colour value (red in the low byte) as a Qt colour, and back.
QColor KyQColor(TKyColor color);
TKyColor KyColorOf(const QColor& color);

// Paints the bar into Bar and (with a map of direct values) the labels into Labels; both keep
// the sizes the caller gave them.
void DrawColorMapImage(const TColorMap& map, QImage& bar, QImage* labels);

}  // namespace ky
