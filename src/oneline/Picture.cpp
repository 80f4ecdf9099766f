/*
 * Holds a diagram's picture as its encoded file bytes plus the pixels decoded from them, and moves
 * it between picture files, the diagram stream, the field table and the canvas. The encoded bytes
 * are what gets saved; the pixels come from a decoder that the program installs, and with no
 * pixels nothing is drawn. Crop, brightness and contrast leave both untouched: they are applied to
 * a copy for each drawing, until a conversion works them into new bytes and resets them. Decoder,
 * encoder and options opener are shared by all pictures of the process.
 */
#include "oneline/Picture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <system_error>

#include "foundation/ColorHelpers.h"
#include "foundation/NumericHelpers.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "oneline/DashedDrawing.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

// Reader and writer test these same two versions, so a record of an older version has neither the
// adjustments nor the name on either side.
constexpr std::int32_t kAdjustFrom = OnelineVersionFromDate(2004, 9, 23);  // 38990
constexpr std::int32_t kFileNameFrom = OnelineVersionFromDate(2005, 9, 1);  // 39340

// Built at first use, so it can be set from another file's static initialisation. It is empty
// until then, which is why each caller tests it before the call, as with the two below.
TKyImageDecoder& Decoder() {
  static TKyImageDecoder decoder;
  return decoder;
}

TKyImageOptionsOpener& OptionsOpener() {
  static TKyImageOptionsOpener opener;
  return opener;
}

TKyImageEncoder& Encoder() {
  static TKyImageEncoder encoder;
  return encoder;
}

const char* Extension(TImageObject::TFormat format) {
  switch (format) {
    case TImageObject::Metafile: return ".emf";
    case TImageObject::Icon: return ".ico";
    case TImageObject::Jpeg: return ".jpg";
    case TImageObject::Gif: return ".gif";
    // Takes bitmaps, and any value outside the enum too, since a stored format is cast from a
    // plain byte.
    default: return ".bmp";
  }
}

// The format a picture file's extension names; none for other files.
std::optional<TImageObject::TFormat> FormatOfFile(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // The unsigned parameter matters: toupper is undefined for negative values, which a plain char
  // may give for letters outside ASCII. "photo.Jpg" is taken as a JPEG, while ".jpeg" is not in
  // the list.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::toupper(ch); });
  if (ext == ".BMP") return TImageObject::Bitmap;
  if (ext == ".WMF" || ext == ".EMF") return TImageObject::Metafile;
  if (ext == ".JPG") return TImageObject::Jpeg;
  if (ext == ".ICO") return TImageObject::Icon;
  if (ext == ".GIF") return TImageObject::Gif;
  return std::nullopt;
}

// Whether the bytes begin as a file of the format does (either metafile kind for a metafile).
bool PictureBytesMatchFormat(const std::vector<std::uint8_t>& b, TImageObject::TFormat format) {
  const auto starts = [&b](std::initializer_list<std::uint8_t> head, std::size_t at = 0) {
    // The length is tested first, so a file shorter than the head simply does not match.
    return b.size() >= at + head.size() && std::equal(head.begin(), head.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  };
  switch (format) {
    case TImageObject::Bitmap: return starts({'B', 'M'});
    case TImageObject::Jpeg: return starts({0xFF, 0xD8, 0xFF});
    case TImageObject::Gif: return starts({'G', 'I', 'F', '8'}) && (starts({'7', 'a'}, 4) || starts({'9', 'a'}, 4));
    case TImageObject::Icon: return starts({0, 0, 1, 0});
    case TImageObject::Metafile:
      // Three heads are accepted: an EMF with its mark at byte 40, a placeable WMF and a plain WMF
      // header.
      return (starts({1, 0, 0, 0}) && starts({' ', 'E', 'M', 'F'}, 40)) || starts({0xD7, 0xCD, 0xC6, 0x9A}) ||
             ((starts({1, 0}) || starts({2, 0})) && starts({9, 0}, 2));
  }
  // Reached only for a format value outside the enum.
  return false;
}

// Whether a GIF stream names a transparent colour: a graphic control extension of its with
// the transparency flag set. The blocks are walked by their own sizes, never past the end.
bool PictureGifHasTransparentColor(const std::vector<std::uint8_t>& b) {
  // The first 13 bytes are the signature and the screen descriptor, and the flags at byte 10 are
  // read below, so a shorter stream is refused here.
  if (b.size() < 13 || !PictureBytesMatchFormat(b, TImageObject::Gif)) return false;
  std::size_t at = 13;
  // The low three bits give the table size: 7 means 256 colours of 3 bytes, so the first block
  // would start at 13 + 768 = 781.
  if (b[10] & 0x80) at += 3u * (std::size_t{1} << ((b[10] & 7) + 1));  // global colour table
  // Each sub-block is a length byte followed by that many bytes, and a zero length ends the chain.
  // A broken length can carry p past the end, which the loop conditions here and below then catch.
  const auto skipSubBlocks = [&b](std::size_t& p) {
    while (p < b.size() && b[p] != 0) p += std::size_t{b[p]} + 1;
    ++p;
  };
  while (at < b.size()) {
    const std::uint8_t kind = b[at];
    if (kind == 0x21 && at + 1 < b.size()) {  // extension
      if (b[at + 1] == 0xF9 && at + 3 < b.size() && b[at + 2] >= 1 && (b[at + 3] & 1)) return true;
      // Steps over the introducer and the label to the first sub-block. This serves every kind of
      // extension, so unknown ones are passed over as well.
      at += 2;
      skipSubBlocks(at);
    } else if (kind == 0x2C && at + 10 < b.size()) {  // image: descriptor, local table, data
      const std::uint8_t flags = b[at + 9];
      // The descriptor takes 10 bytes with its separator, the flags being the last of them.
      at += 10;
      if (flags & 0x80) at += 3u * (std::size_t{1} << ((flags & 7) + 1));
      ++at;  // code size
      skipSubBlocks(at);
    } else {
      return false;  // the trailer, or a stream that ends early
    }
  }
  return false;
}

// Pictures write their file name first and their quality and crops after the screen
// object's fields.
class TPictureClass : public TScreenObjectClass {
 public:
  using TScreenObjectClass::TScreenObjectClass;
  void addFileFormatFields(TSGFieldList& list) const override {
    list.AddField(KyFieldTypeFileName, 0);
    TScreenObjectClass::addFileFormatFields(list);
    // The locations are those of the field getters: 0 is brightness and 1 is contrast.
    for (int location = 0; location <= 1; ++location) list.AddField(KyFieldTypeSOQuality, location);
    for (int location = 0; location <= 3; ++location) list.AddField(KyFieldTypeSOCrop, location);
  }
};

// The crop at a field location: left, right, top, bottom.
template <class P>
auto& CropAt(P& p, int location) {
  // A template, so that it gives a const crop to the getter and a writable one to the setter.
  // Location 0 and any unlisted one mean the left crop.
  switch (location) {
    case 1: return p.CropRight;
    case 2: return p.CropTop;
    case 3: return p.CropBottom;
    default: return p.CropLeft;
  }
}

}  // namespace

void SetKyImageDecoder(TKyImageDecoder decoder) { Decoder() = std::move(decoder); }

const TKyObjectClass& TImageObject::StaticClass() {
  static const TPictureClass cls(
      [] {
        using T = TImageObject;
        TKyObjectClassSpec spec;
        spec.ClassName = "TImageObject";
        spec.Parent = &TGraphicObject::StaticClass();
        TKyFieldDef file;
        file.FieldType = KyFieldTypeFileName;
        file.ValueType = TKyFieldValueType::Text;
        file.GetText = [](const TKyObject& o, int) { return static_cast<const T&>(o).FileName; };
        // Trimmed on the way in, so a blank name is stored as empty and counts as no name when the
        // record is written.
        file.SetText = [](TKyObject& o, int, const std::string& v) { static_cast<T&>(o).FileName = std::string(TrimBlankView(v)); };
        spec.Fields.push_back(std::move(file));
        // Percent in fields, fractions of the picture inside (at most 99 %).
        TKyFieldDef crop;
        crop.FieldType = KyFieldTypeSOCrop;
        crop.ValueType = TKyFieldValueType::Real;
        crop.HighestLocation = 3;
        crop.GetReal = [](const TKyObject& o, int location) {
          return static_cast<double>(CropAt(static_cast<const T&>(o), location)) * 100;
        };
        crop.SetReal = [](TKyObject& o, int location, double v) {
          // 25 is stored as 0.25, 120 as 0.99 and -5 as 0. A value that is not finite leaves the
          // crop as it was.
          if (std::isfinite(v)) CropAt(static_cast<T&>(o), location) = static_cast<float>(std::clamp(v / 100, 0.0, 0.99));
        };
        spec.Fields.push_back(std::move(crop));
        TKyFieldDef quality;
        quality.FieldType = KyFieldTypeSOQuality;
        quality.ValueType = TKyFieldValueType::Integer;
        quality.HighestLocation = 1;
        quality.GetInteger = [](const TKyObject& o, int location) {
          const T& p = static_cast<const T&>(o);
          return std::int64_t{location == 1 ? p.Contrast : p.Brightness};
        };
        // Clamped before narrowing to a byte: 300 becomes 100, where a bare cast would wrap it to
        // 44.
        quality.SetInteger = [](TKyObject& o, int location, std::int64_t v) {
          T& p = static_cast<T&>(o);
          (location == 1 ? p.Contrast : p.Brightness) = static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 100));
        };
        spec.Fields.push_back(std::move(quality));
        TKyFieldDef transparency;
        transparency.FieldType = KyFieldTypeSOTransparency;
        transparency.ValueType = TKyFieldValueType::Integer;
        transparency.GetInteger = [](const TKyObject& o, int) { return std::int64_t{static_cast<const T&>(o).Transparency}; };
        transparency.SetInteger = [](TKyObject& o, int, std::int64_t v) {
          static_cast<T&>(o).Transparency = static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
        };
        spec.Fields.push_back(std::move(transparency));
        return spec;
      }(),
      TScreenObjectClassSpec{static_cast<const TScreenObjectClass&>(TGraphicObject::StaticClass()).FormatKinds() |
                                 (1u << 8) | (1u << 9) | (1u << 21) | (1u << 22) | (1u << 27),
                             nullptr, "Picture"});
  return cls;
}
const TKyObjectClass& TImageObject::Class() const { return StaticClass(); }

TImageObject::TImageObject(TNWin* window, int mode, double x, double y)
    : TGraphicObject(window, mode, 0, x, y, 0, 0, 0, 6) {}

void TImageObject::AfterValuesApplied() {
  TNWinDataModel* model = Window ? Window->GetDisplayModel() : nullptr;
  // A file is looked for only while the window's display model is loading; values applied at other
  // times change the name and leave the picture alone.
  if (!model || !model->Loading()) return;
  std::filesystem::path path = std::string(TrimBlankView(FileName));
  // Relative names are resolved against the auxiliary folder, which fits BeforeAuxWrite, as that
  // stores bare file names.
  if (path.is_relative() && !model->AuxFolder.empty() && !path.empty()) path = model->AuxFolder / path;
  const std::optional<TFormat> format = FormatOfFile(path);
  std::error_code ec;
  // The error_code forms are used so that a missing or unreadable file ends in no picture and not
  // in an exception.
  const bool found = !path.empty() && format && std::filesystem::is_regular_file(path, ec);
  const std::uintmax_t size = found ? std::filesystem::file_size(path, ec) : 0;
  std::vector<std::uint8_t> bytes;
  // The size is checked before any memory is taken for the file.
  if (found && !ec && size <= static_cast<std::uintmax_t>(KyMaxEmbeddedPictureBytes)) {
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    // A short read throws everything away, so a truncated picture is never passed on.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) bytes.clear();
  }
  // A file whose bytes are not of the kind its extension names is refused, not shown as
  // whatever a decoder makes of it.
  if (!bytes.empty() && !PictureBytesMatchFormat(bytes, *format)) {
    model->AddLoadWarning("Picture file \"" + path.string() + "\" does not hold a " +
                          path.extension().string() + " picture; it is not loaded");
    bytes.clear();
  }
  if (!bytes.empty()) {
    // The format is certain to be set here, because bytes are read only for a file whose extension
    // named one.
    SetPicture(std::move(bytes), *format);
    return;
  }
  // Nothing to show: a picture that has none of its own goes when the section ends.
  if (Encoded.empty()) model->RemoveAfterLoad(this);
}

std::unique_ptr<TScreenObject> TImageObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TImageObject(*this));
}

std::int64_t TImageObject::GetInstanceSize() const {
  return static_cast<std::int64_t>(sizeof(TImageObject)) + 8ll * Pixels.Width * Pixels.Height +
         static_cast<std::int64_t>(Encoded.size());
}

void SetKyImageEncoder(TKyImageEncoder encoder) { Encoder() = std::move(encoder); }
void SetKyImageOptionsOpener(TKyImageOptionsOpener opener) { OptionsOpener() = std::move(opener); }

bool TImageObject::SetDisplayOptions(std::uint32_t /*shift*/) { return OptionsOpener() && OptionsOpener()(*this); }

bool EncodeKyImage(const TKyImage& image, bool jpeg, int quality, std::vector<std::uint8_t>& bytes) {
  // An empty image, or no installed encoder, answers false before any call. The quality is brought
  // into 1 to 100 on the way.
  return Encoder() && image.Width > 0 && image.Height > 0 && Encoder()(image, jpeg, std::clamp(quality, 1, 100), bytes);
}

// Only a bitmap relies on the stored flag. A GIF is judged by its own bytes at each call, and
// other formats are never transparent.
bool TImageObject::GetTransparentBackground() const {
  if (Format == Bitmap) return TransparentBackground;
  return Format == Gif && PictureGifHasTransparentColor(Encoded);
}

bool TImageObject::ConvertPicture(TFormat format, int jpegQuality) {
  if (format != Bitmap && format != Jpeg) return false;
  // Taken with crop, brightness and contrast applied, since the new bytes must hold the picture as
  // it looks now.
  const TKyImage rendered = Adjusted();
  std::vector<std::uint8_t> bytes;
  // Nothing of the object has changed yet, so a failed encoding leaves the picture whole.
  if (!EncodeKyImage(rendered, format == Jpeg, jpegQuality, bytes)) return false;
  // Must be asked before Encoded and Format are replaced, as the answer is read from them.
  const bool transparent = GetTransparentBackground();
  Encoded = std::move(bytes);
  Format = format;
  Pixels = TKyImage{};
  // Decoding the new bytes shows what was really stored, including JPEG losses. If that is not
  // possible, the rendered pixels serve instead.
  if (!Decoder() || !Decoder()(Encoded, Pixels)) Pixels = rendered;
  // A transparent GIF turned into a bitmap carries its transparency on in the flag; a JPEG cannot.
  TransparentBackground = format == Bitmap && transparent;
  // The adjustments are part of the pixels now and would otherwise apply twice: a left crop of
  // 0.25 takes 400 pixels to 300, and kept on it would take them to 225.
  CropLeft = CropRight = CropTop = CropBottom = 0;
  Brightness = 50;
  Contrast = 50;
  SetPokeRegion();
  return true;
}

void TImageObject::SetPicture(std::vector<std::uint8_t> bytes, TFormat format) {
  Encoded = std::move(bytes);
  Format = format;
  Pixels = TKyImage{};
  // A failed decode may leave pixels half filled, so they are emptied; the encoded bytes stay and
  // are still saved.
  if (Decoder() && !Decoder()(Encoded, Pixels)) Pixels = TKyImage{};
  if (Window) {
    // One picture pixel covers one screen pixel at the current scale. An undecoded picture gets
    // size 0.
    Width = Pixels.Width * Window->XUnitsPerPixel();
    Height = Pixels.Height * Window->YUnitsPerPixel();
  }
  SetPokeRegion();
}

TIntRect TImageObject::CropRectangle(int width, int height) const {
  // For 400 by 300 pixels with 0.25 cropped at the left and 0.1 at the right this gives 100, 0,
  // 360, 300.
  return {RoundHalfEvenToInt32(width * CropLeft), RoundHalfEvenToInt32(height * CropTop),
          RoundHalfEvenToInt32(width * (1 - CropRight)), RoundHalfEvenToInt32(height * (1 - CropBottom))};
}

TKyImage TImageObject::Adjusted() const {
  TKyImage image = Pixels;
  // Cropping comes first, so the colour steps below work on the remaining pixels only.
  if (IsCropped() && image.Width > 0) {
    TKyImage part;
    CopyBitmapRect(image, &part, CropRectangle(image.Width, image.Height));
    image = std::move(part);
  }
  // 50 is neutral for both values, and a picture left at that skips the copy into the buffer and
  // back.
  if ((Brightness != 50 || Contrast != 50) && image.Width > 0) {
    TPixelBuffer buffer(image.Width, image.Height, 24);
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x) buffer.SetPixel(x, y, static_cast<TKyColor>(image.At(x, y)));
    if (Brightness != 50) AdjustBrightness(&buffer, Brightness);
    if (Contrast != 50) AdjustContrast(&buffer, Contrast);
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x)
        image.Pixels[static_cast<std::size_t>(y * image.Width + x)] = static_cast<std::int32_t>(buffer.GetPixel(x, y));
  }
  return image;
}

// The adjusted copy is made anew for each drawing, so a changed crop, brightness or contrast needs
// no cache to be cleared.
void TImageObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  SetPokeRegion();
  const double right = X + GetScaledWidth();
  // World Y grows upwards: Y is the top edge and the bottom lies below it by the scaled height.
  const double bottom = Y - GetScaledHeight();
  const TIntRect rect{Window->XToPixel(X), Window->YToPixel(Y), Window->XToPixel(right), Window->YToPixel(bottom)};
  if (erase) {
    canvas.SetPen({Window->BackgroundColor, 1, KyPenClear, false});
    canvas.SetBrush({Window->BackgroundColor, false});
    canvas.Rectangle(rect);
    return;
  }
  if (Pixels.Width <= 0 || Pixels.Height <= 0) return;
  // Only the visible source pixels are copied, so a picture zoomed far in stays cheap.
  StretchDrawVisible(&canvas, Window, Adjusted(), X, right, bottom, Y);
}

bool TImageObject::BeforeAuxWrite(const std::filesystem::path& auxFolder, std::string& error) {
  std::error_code ec;
  // Only the name's last part counts: a stored path never leads outside the folder.
  std::filesystem::path target;
  // From "pics/../logo.bmp" only "logo.bmp" is left.
  const std::filesystem::path stored = std::filesystem::path(FileName).filename();
  // A name already present in the folder is not overwritten; a second picture with the same name
  // gets a numbered one.
  if (!stored.empty() && stored != "." && stored != ".." && !std::filesystem::exists(auxFolder / stored, ec))
    target = auxFolder / stored;
  // Runs only while no target is set and takes the first free number: if Image_1.bmp exists,
  // Image_2.bmp is tried next.
  for (int n = 1; target.empty(); ++n) {
    const std::filesystem::path candidate = auxFolder / ("Image_" + std::to_string(n) + Extension(Format));
    if (!std::filesystem::exists(candidate, ec)) target = candidate;
  }
  if (!WriteFileSafely(target.string(),
                       std::string_view(reinterpret_cast<const char*>(Encoded.data()), Encoded.size()), error))
    return false;
  // The name changes only once the write has succeeded, so a failure leaves the old one in place.
  FileName = target.filename().string();
  return true;
}

// The order and the version tests have to mirror ReadRecord exactly, since nothing in the stream
// names the values.
void TImageObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TGraphicObject::WriteToStream(writer, formatIndex);
  const std::int32_t c = VersionCode;
  writer.Byte(Format);
  const bool hasName = c >= kFileNameFrom && !FileName.empty();
  // Bit 0 is the transparency flag and bit 1 says that a file name follows after the adjustments:
  // a transparent picture with a name writes 3.
  writer.Byte(static_cast<std::uint8_t>((TransparentBackground ? 1 : 0) | (hasName ? 2 : 0)));
  if (c >= kAdjustFrom) {
    writer.Byte(Transparency);
    for (float v : {CropLeft, CropRight, CropTop, CropBottom}) writer.Single(v);
    writer.Byte(Brightness);
    writer.Byte(Contrast);
  }
  if (hasName) writer.ShortString(FileName);
  writer.Int32(static_cast<std::int32_t>(Encoded.size()));
  for (std::uint8_t b : Encoded) writer.Byte(b);
}

bool TImageObject::ReadRecord(TOnelineReader& reader) {
  if (!TGraphicObject::ReadRecord(reader)) return false;
  const std::int32_t c = VersionCode;
  Format = static_cast<TFormat>(reader.Byte());
  const std::uint8_t flags = reader.Byte();
  TransparentBackground = (flags & 1) != 0;
  // Set before the version test, so a record too old to hold adjustments reads as uncropped and
  // neutral, whatever the object held before.
  Transparency = 0;
  CropLeft = CropRight = CropTop = CropBottom = 0;
  Brightness = Contrast = 50;
  if (c >= kAdjustFrom) {
    Transparency = reader.Byte();
    for (float* v : {&CropLeft, &CropRight, &CropTop, &CropBottom}) *v = reader.Single();
    Brightness = reader.Byte();
    Contrast = reader.Byte();
  }
  FileName.clear();
  // Both tests are needed: the bit counts only from the version in which the writer began to set
  // it.
  if (c >= kFileNameFrom && (flags & 2) != 0) FileName = reader.ShortString();
  const std::int32_t n = reader.Int32();
  // Checked before the resize, so a damaged length neither turns into a huge size nor takes that
  // much memory.
  if (n < 0 || n > KyMaxEmbeddedPictureBytes) {
    reader.Fail("embedded picture of " + std::to_string(n) + " bytes");
    return false;
  }
  if (!reader.CheckCount(n, 1, "embedded picture")) return false;
  Encoded.resize(static_cast<std::size_t>(n));
  for (std::uint8_t& b : Encoded) b = reader.Byte();
  if (reader.Failed()) return false;
  Pixels = TKyImage{};
  // Bytes that cannot be decoded do not fail the record: the picture shows nothing, but its bytes
  // are kept and written out again unchanged.
  if (Decoder() && !Decoder()(Encoded, Pixels)) Pixels = TKyImage{};
  return true;
}

}  // namespace ky
