// What the picture options dialog shows of a picture and how its entries go back: texts as
// typed (a text that is no number leaves that value alone), the width and height uncropped,
// the crops and the transparency in percent. Applying is one undo group.
#pragma once

#include <array>
#include <string>

#include "oneline/Picture.h"

namespace ky {

struct TImageObjectOptionValues {
  std::string Left, Top;
  // The size the picture would have uncropped (world units).
  std::string Width, Height;
  bool Immobile = false;
  // Left, right, top, bottom, in percent (0 to 99).
  std::array<std::string, 4> CropPercent;
  bool TransparentBackground = false;
  // Only bitmaps have a transparent background to switch.
  bool TransparentBackgroundEnabled = false;
  std::string TransparencyPercent;
  std::string Contrast, Brightness;
  // Read-only: "Bitmap", "JPEG", "GIF" or "Other", and the size in pixels.
  std::string ImageType;
  int PixelWidth = 0, PixelHeight = 0;
  // The type offered for a replacement and the JPEG quality (1-100).
  bool NewTypeJpeg = false;
  int JpegQuality = 100;
};

TImageObjectOptionValues LoadImageObjectOptions(const TImageObject& picture);
// Inside one undo group (with undo records while the window records them).
void ApplyImageObjectOptions(TImageObject& picture, const TImageObjectOptionValues& values);

// "Save Image in File": the adjusted picture into the file (".bmp" or ".jpg" added to a name
// without extension by the chosen filter entry), a bitmap for ".bmp" or the bitmap entry,
// else a JPEG; written safely. The name saved to, or empty with the reason.
std::string SaveImageObjectPicture(const TImageObject& picture, const std::string& fileName, bool jpegEntry,
                                   std::string& error);

}  // namespace ky
