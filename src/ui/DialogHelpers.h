// The rules behind the small shared dialogs: the stepping of the progress window's bar, the
// starting folder of the folder browser and the pixel size shown by the JPEG options.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

// The bar's position after stepping by `amount`: when the step would pass the maximum the
// position first goes back to the minimum; the result stays within minimum..maximum.
std::int32_t ProgressStepPosition(std::int32_t position, std::int32_t amount,
                                  std::int32_t minimum, std::int32_t maximum);

// The folder the folder browser starts in: the given folder without one trailing path
// separator ('\' or '/'); a root folder keeps its separator.
std::string BrowseStartFolder(const std::string& initialFolder);

// The text of a pixel box of the JPEG options: round(scalar * base) right-aligned in 5
// characters; empty when the base size is not above 0.
std::string JpegPixelSizeText(double scalar, std::int32_t base);

}  // namespace ky
