// TImageObject: a picture on a diagram (bitmap, metafile, icon, JPEG or GIF), its top-left
// corner at the position, with cropping, brightness, contrast and transparency applied when
// drawn. The record embeds the picture's encoded bytes (bounded); decoding them into pixels
// is a service the front end installs (the core holds no image codecs).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oneline/GraphicObject.h"

namespace ky {

// The largest embedded picture a record may carry.
inline constexpr std::int64_t KyMaxEmbeddedPictureBytes = 256ll * 1024 * 1024;

// Decodes encoded picture bytes into pixels; false when they are no picture.
using TKyImageDecoder = std::function<bool(const std::vector<std::uint8_t>& bytes, TKyImage& image)>;
void SetKyImageDecoder(TKyImageDecoder decoder);
// Encodes pixels as a bitmap (jpeg false) or a JPEG of the quality (1-100); false when it
// cannot. The front end installs it with the decoder.
using TKyImageEncoder =
    std::function<bool(const TKyImage& image, bool jpeg, int quality, std::vector<std::uint8_t>& bytes)>;
void SetKyImageEncoder(TKyImageEncoder encoder);
// The pixels encoded by the installed encoder; false without one.
bool EncodeKyImage(const TKyImage& image, bool jpeg, int quality, std::vector<std::uint8_t>& bytes);

class TImageObject;
// Opens the options dialog of a picture (installed by the front end); true on OK.
using TKyImageOptionsOpener = std::function<bool(TImageObject& picture)>;
void SetKyImageOptionsOpener(TKyImageOptionsOpener opener);

class TImageObject : public TGraphicObject {
 public:
  enum TFormat : std::uint8_t { Bitmap = 0, Metafile = 1, Icon = 4, Jpeg = 5, Gif = 6 };

  TImageObject(TNWin* window, int mode, double x, double y);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  std::int64_t GetInstanceSize() const override;

  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  // Sets the encoded picture (decoded at once when a decoder is installed) and sizes the
  // object to its pixels.
  void SetPicture(std::vector<std::uint8_t> bytes, TFormat format);
  bool IsCropped() const { return CropLeft != 0 || CropRight != 0 || CropTop != 0 || CropBottom != 0; }
  // The kept pixels (inclusive edges) of a picture of that size.
  TIntRect CropRectangle(int width, int height) const;
  // The cropped, brightness- and contrast-adjusted pixels.
  TKyImage Adjusted() const;
  void Draw(TKyCanvas& canvas, bool erase) override;
  // The installed options dialog; false without one.
  bool SetDisplayOptions(std::uint32_t shift) override;
  // A bitmap's transparent switch; for a GIF whether it names a transparent colour; false
  // for other formats.
  bool GetTransparentBackground() const;
  // Replaces the picture by its adjusted pixels as a bitmap or a JPEG of the quality: crop
  // 0, brightness and contrast 50 afterwards (transparency kept); a bitmap made of a picture
  // with a transparent background keeps it transparent. Other formats, an empty
  // picture or no encoder answer false and change nothing.
  bool ConvertPicture(TFormat format, int jpegQuality);

  // Before an auxiliary file is written: the picture goes into a file of the auxiliary
  // file's folder: the stored name's own file name when it is free, else "Image_n" with
  // the format's extension (the smallest n whose file does not exist). Existing files are
  // never replaced and nothing outside the folder is written. False with the reason.
  bool BeforeAuxWrite(const std::filesystem::path& auxFolder, std::string& error);
  // While a file is read: the picture named by its file name (relative names from the
  // auxiliary file's folder) replaces the one held; a picture left with none is removed.
  void AfterValuesApplied() override;

  std::vector<std::uint8_t> Encoded;
  TKyImage Pixels;
  TFormat Format = Bitmap;
  bool TransparentBackground = false;
  std::uint8_t Transparency = 0;
  float CropLeft = 0, CropRight = 0, CropTop = 0, CropBottom = 0;
  std::uint8_t Brightness = 50;
  std::uint8_t Contrast = 50;
  std::string FileName;

 protected:
  TImageObject(const TImageObject&) = default;
};

}  // namespace ky
