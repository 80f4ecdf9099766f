/*
 * Turns a picture's settings into dialog texts, puts edited texts back, and saves the adjusted
 * pixels to a file. Loading and applying mirror each other: loading divides the drawn size by the
 * fraction the crops keep, applying multiplies by it again, so a change to one needs the same
 * change in the other. Applying runs as one undo group and skips each text that does not parse.
 */
#include "oneline/PictureOptions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "foundation/FieldNumbers.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/UndoStack.h"

namespace ky {

namespace {

std::string Number(double value) { return FormatRealRoundTrip(value); }

const char* TypeCaption(TImageObject::TFormat format) {
  switch (format) {
    case TImageObject::Bitmap: return "Bitmap";
    case TImageObject::Jpeg: return "JPEG";
    case TImageObject::Gif: return "GIF";
    // Metafiles and icons have no caption of their own and share this one.
    default: return "Other";
  }
}

// A member of the picture or of one of its bases.
template <class V, class C>
void RecordUndo(TImageObject& picture, V C::*member) {
  TNWin* window = picture.Window;
  if (!window || !window->UndoRecording) return;
  // A pointer to a base class member converts implicitly to a pointer to a member of TImageObject,
  // so X and CropLeft can use the same kind of undo record.
  const V TImageObject::*field = member;
  window->AddUndoRecord(&picture, KyUndoFormat,
                        std::make_unique<TUndoFieldValue<TImageObject, V>>(window, picture, const_cast<V TImageObject::*>(field)));
}

}  // namespace

TImageObjectOptionValues LoadImageObjectOptions(const TImageObject& picture) {
  TImageObjectOptionValues v;
  v.Left = Number(picture.X);
  v.Top = Number(picture.Y);
  // Crops are fractions of the full picture. With 0.1 off the left and 0.15 off the right, 0.75 is
  // kept, so a drawn width of 30 is shown as 40. When the crops leave nothing, the drawn size is
  // shown undivided.
  const double keptW = 1.0 - picture.CropLeft - picture.CropRight;
  const double keptH = 1.0 - picture.CropTop - picture.CropBottom;
  v.Width = Number(keptW > 0 ? picture.GetScaledWidth() / keptW : picture.GetScaledWidth());
  v.Height = Number(keptH > 0 ? picture.GetScaledHeight() / keptH : picture.GetScaledHeight());
  v.Immobile = picture.Immobilized;
  const float crops[4] = {picture.CropLeft, picture.CropRight, picture.CropTop, picture.CropBottom};
  // Rounds to four decimals of a percent, which hides float noise: 0.1f shows as 10, not
  // 10.0000001.
  for (int i = 0; i < 4; ++i) v.CropPercent[static_cast<std::size_t>(i)] = Number(std::round(crops[i] * 1e6) / 1e4);
  v.TransparentBackgroundEnabled = picture.Format == TImageObject::Bitmap;
  v.TransparentBackground = picture.GetTransparentBackground();
  // Transparency is stored as 0 to 255 and shown in whole percent, so 51 shows as 20.
  v.TransparencyPercent = std::to_string(static_cast<int>(std::lround(picture.Transparency / 255.0 * 100)));
  v.Contrast = std::to_string(picture.Contrast);
  v.Brightness = std::to_string(picture.Brightness);
  v.ImageType = TypeCaption(picture.Format);
  v.PixelWidth = picture.Pixels.Width;
  v.PixelHeight = picture.Pixels.Height;
  v.NewTypeJpeg = picture.Format == TImageObject::Jpeg;
  v.JpegQuality = 100;
  return v;
}

void ApplyImageObjectOptions(TImageObject& picture, const TImageObjectOptionValues& values) {
  TNWin* window = picture.Window;
  // The group stays open until the end of the function, so an early return added in between must
  // close it too.
  if (window) window->BeginUndoGroup();
  // The records are made while the picture still holds its old values, so they must stay ahead of
  // the first assignment.
  RecordUndo(picture, &TImageObject::X);
  RecordUndo(picture, &TImageObject::Y);
  RecordUndo(picture, &TImageObject::CropLeft);
  RecordUndo(picture, &TImageObject::CropRight);
  RecordUndo(picture, &TImageObject::CropTop);
  RecordUndo(picture, &TImageObject::CropBottom);
  RecordUndo(picture, &TImageObject::Transparency);
  RecordUndo(picture, &TImageObject::Contrast);
  RecordUndo(picture, &TImageObject::Brightness);
  RecordUndo(picture, &TImageObject::Immobilized);
  RecordUndo(picture, &TImageObject::TransparentBackground);

  const std::optional<double> left = StrictRealText(values.Left);
  const std::optional<double> top = StrictRealText(values.Top);
  // One readable coordinate is enough to move; the other then keeps its present value.
  if (left || top) picture.MoveTo(false, true, left.value_or(picture.X), top.value_or(picture.Y));
  float* crops[4] = {&picture.CropLeft, &picture.CropRight, &picture.CropTop, &picture.CropBottom};
  // Crops go in before the sizes because the size steps below use the new crops: a width of 40
  // with crops of 10 and 15 percent becomes 30. Entries are limited, so 150 gives 0.99 and -5
  // gives 0.
  for (int i = 0; i < 4; ++i)
    if (const std::optional<double> percent = StrictRealText(values.CropPercent[static_cast<std::size_t>(i)]))
      *crops[i] = static_cast<float>(std::clamp(*percent / 100, 0.0, 0.99));
  // The entered size is the uncropped one: the picture keeps the part the crops leave.
  if (const std::optional<double> h = StrictRealText(values.Height); h && *h > 0)
    picture.SetFormatDouble(KyFormatSize, *h * (1.0 - picture.CropTop - picture.CropBottom));
  if (const std::optional<double> w = StrictRealText(values.Width); w && *w > 0)
    picture.SetFormatDouble(KyFormatWidth, *w * (1.0 - picture.CropLeft - picture.CropRight));
  picture.Immobilized = values.Immobile;
  if (picture.Format == TImageObject::Bitmap) picture.TransparentBackground = values.TransparentBackground;
  // The inverse of the percentage shown on loading: 20 gives 51, and anything above 100 ends at
  // 255.
  if (const std::optional<double> percent = StrictRealText(values.TransparencyPercent))
    picture.Transparency = static_cast<std::uint8_t>(std::clamp<long>(std::lround(*percent * 2.55), 0, 255));
  if (const std::optional<std::int32_t> c = StrictIntText(values.Contrast))
    picture.Contrast = static_cast<std::uint8_t>(std::clamp(*c, 0, 100));
  if (const std::optional<std::int32_t> b = StrictIntText(values.Brightness))
    picture.Brightness = static_cast<std::uint8_t>(std::clamp(*b, 0, 100));
  picture.SetPokeRegion();
  if (window) window->EndUndoGroup();
}

std::string SaveImageObjectPicture(const TImageObject& picture, const std::string& fileName, bool jpegEntry,
                                   std::string& error) {
  std::filesystem::path path(fileName);
  if (path.extension().empty()) path += jpegEntry ? ".jpg" : ".bmp";
  const std::string extension = AsciiUpperText(path.extension().string());
  // A known extension outweighs the filter entry, so "a.jpg" becomes a JPEG even under the bitmap
  // entry. Any other extension follows the entry. The upper-case form makes the test ignore case.
  const bool jpeg = extension == ".BMP" ? false : (extension == ".JPG" || jpegEntry);
  std::vector<std::uint8_t> bytes;
  // Encoding comes before any file access, so a failure here, such as no installed encoder, leaves
  // the target file untouched.
  if (!EncodeKyImage(picture.Adjusted(), jpeg, 100, bytes)) {
    error = "The picture could not be encoded.";
    return {};
  }
  // Built from the byte range, so zero bytes inside the picture are kept.
  const std::string contents(bytes.begin(), bytes.end());
  if (!WriteFileSafely(path.string(), contents, error)) return {};
  return path.string();
}

}  // namespace ky
