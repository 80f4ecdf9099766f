// A paint device that records what a painter draws as an enhanced metafile (.emf): paths,
// polygons, lines and rectangles as polygons and polylines with their pen and brush colours,
// text as text in its font, and pixmaps as 24-bit images. Clips, gradients and patterns are
// not kept (shapes fill with the brush's colour); what falls outside the picture is cut at
// its edges or left out, so that the header's bounds (the picture's pixels, on a device of 96
// pixels to the inch) hold everything the records draw.
//
// Windows draw into it with their own paint routine or QWidget::render, exactly as on screen;
// WriteEmfPicture writes the file whole (a failed write leaves the old file as it was).
#pragma once

#include <QSize>

#include <functional>
#include <string>

class QPainter;

namespace ky {

// Draws a picture of the size (pixels, 96 to the inch) through Paint into an enhanced
// metafile titled Title. False with the reason when it cannot be written.
bool WriteEmfPicture(const std::string& fileName, QSize size, const std::u16string& title,
                     const std::function<void(QPainter&)>& paint, std::string& errorText);

}  // namespace ky
