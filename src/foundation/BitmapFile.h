// Pictures of 24-bit pixels in the device-independent bitmap file layout (file header,
// information header, rows from the bottom up, each padded to whole 4-byte words), as records
// inside other files carry them (a diagram's contour raster).
#pragma once

#include <memory>
#include <string>

#include "foundation/ColorHelpers.h"
#include "foundation/KyStream.h"

namespace ky {

// Writes the 24-bit picture (a 32-bit one is written as 24 bits).
bool WriteBitmapToStream(const TPixelBuffer& picture, TKyStream& stream);
// Reads one bitmap file from the stream's position, exactly the bytes its file header counts:
// 24 bits per pixel, no compression, rows bottom-up or top-down. Null with the reason for any
// other layout, sizes that the file cannot hold, or a stream that ends first (its position is
// then undefined).
std::unique_ptr<TPixelBuffer> ReadBitmapFromStream(TKyStream& stream, std::string& errorText);

}  // namespace ky
