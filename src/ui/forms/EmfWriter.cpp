// Enhanced metafiles through libEMF (see EmfWriter.h). The library's Windows headers are
// included here only.
#include "ui/forms/EmfWriter.h"

#include <libEMF/emf.h>
// The Windows headers name these as macros.
#undef min
#undef max
#undef Polygon
#undef Polyline

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace ky {

namespace {

COLORREF EmfRef(TKyEmfColor c) { return static_cast<COLORREF>(c.R | (c.G << 8) | (c.B << 16)); }

const WCHAR* EmfWide(const std::u16string& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

}  // namespace

struct TKyEmfWriter::TState {
  HDC Reference = 0;
  HDC Dc = 0;
  FILE* File = nullptr;
  int Width = 1, Height = 1;
};

namespace {

// The header's fields that describe the picture's place: its bounds in device units (the
// pixels it draws, inclusive), and the reference device's size in pixels, millimetres and
// micrometres. The library's reference device is a screen of other proportions; the picture's
// device is one of 96 pixels to the inch, so that its pixels, the frame in hundredths of a
// millimetre and every record's coordinates tell one size.
constexpr long kEmfBoundsAt = 8, kEmfHeaderSizeAt = 4, kEmfDeviceAt = 72, kEmfMicrometresAt = 100;
constexpr std::int32_t kEmfDevicePixels[2] = {1920, 1440}, kEmfDeviceMillimetres[2] = {508, 381};

bool PutInt32s(FILE* file, long at, std::initializer_list<std::int32_t> values) {
  if (std::fseek(file, at, SEEK_SET) != 0) return false;
  for (const std::int32_t v : values) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
                                    static_cast<unsigned char>((v >> 16) & 0xFF),
                                    static_cast<unsigned char>((v >> 24) & 0xFF)};
    if (std::fwrite(bytes, 1, 4, file) != 4) return false;
  }
  return true;
}

std::int32_t GetInt32(FILE* file, long at) {
  unsigned char bytes[4] = {};
  if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(bytes, 1, 4, file) != 4) return 0;
  return static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24));
}

// The header written by the library, made to tell the picture's own size (see above).
bool PutPictureHeader(FILE* file, int width, int height) {
  if (std::fflush(file) != 0) return false;
  const std::int32_t headerSize = GetInt32(file, kEmfHeaderSizeAt);
  bool ok = PutInt32s(file, kEmfBoundsAt, {0, 0, width - 1, height - 1}) &&
            PutInt32s(file, kEmfDeviceAt, {kEmfDevicePixels[0], kEmfDevicePixels[1], kEmfDeviceMillimetres[0],
                                           kEmfDeviceMillimetres[1]});
  if (ok && headerSize >= kEmfMicrometresAt + 8)
    ok = PutInt32s(file, kEmfMicrometresAt, {kEmfDeviceMillimetres[0] * 1000, kEmfDeviceMillimetres[1] * 1000});
  return ok && std::fseek(file, 0, SEEK_END) == 0;
}

}  // namespace

TKyEmfWriter::TKyEmfWriter() : state_(std::make_unique<TState>()) {}

TKyEmfWriter::~TKyEmfWriter() { End(); }

bool TKyEmfWriter::Begin(const std::string& fileName, int width, int height, const std::u16string& program,
                         const std::u16string& title, std::string& errorText) {
  End();
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The frame in hundredths of a millimetre at 96 pixels to the inch.
  RECT frame{0, 0, static_cast<LONG>(std::lround(width * 2540.0 / 96)),
             static_cast<LONG>(std::lround(height * 2540.0 / 96))};
  // The description: the program's name and the title, each ended by a null, then a second null.
  std::u16string description = program;
  description.push_back(u'\0');
  description += title;
  description.push_back(u'\0');
  // The file is opened here (its name may be any UTF-8 text) and handed to the library; its
  // header is read and mended once the library has written it.
  state_->File = std::fopen(fileName.c_str(), "w+b");
  if (!state_->File) {
    errorText = "The metafile " + fileName + " could not be made.";
    return false;
  }
  state_->Reference = GetDC(0);
  state_->Dc = CreateEnhMetaFileWithFILEW(state_->Reference, state_->File, &frame, EmfWide(description));
  if (!state_->Dc) {
    std::fclose(state_->File);
    state_->File = nullptr;
    errorText = "The metafile " + fileName + " could not be made.";
    return false;
  }
  // One logical unit is one device unit and one pixel of the picture: the header, once the
  // picture ends, names a device of 96 pixels to the inch (EndPicture).
  state_->Width = width;
  state_->Height = height;
  SetBkMode(state_->Dc, TRANSPARENT);
  SetTextAlign(state_->Dc, TA_BASELINE | TA_LEFT);
  return true;
}

void TKyEmfWriter::Polygon(const std::vector<TKyEmfPoint>& points, const TKyEmfPen& pen, const TKyEmfColor* fill) {
  if (!state_->Dc || points.size() < 2) return;
  std::vector<POINT> p;
  p.reserve(points.size());
  for (const TKyEmfPoint& q : points) p.push_back(POINT{q.X, q.Y});
  HGDIOBJ penObject = pen.None ? GetStockObject(NULL_PEN)
                               : CreatePen(pen.Dashed ? PS_DASH : PS_SOLID, std::max(pen.Width, 1), EmfRef(pen.Color));
  HGDIOBJ brushObject = fill ? CreateSolidBrush(EmfRef(*fill)) : GetStockObject(NULL_BRUSH);
  HGDIOBJ oldPen = SelectObject(state_->Dc, penObject);
  HGDIOBJ oldBrush = SelectObject(state_->Dc, brushObject);
  ::Polygon(state_->Dc, p.data(), static_cast<INT>(p.size()));
  SelectObject(state_->Dc, oldPen);
  SelectObject(state_->Dc, oldBrush);
  if (!pen.None) DeleteObject(penObject);
  if (fill) DeleteObject(brushObject);
}

void TKyEmfWriter::Polyline(const std::vector<TKyEmfPoint>& points, const TKyEmfPen& pen) {
  if (!state_->Dc || points.size() < 2 || pen.None) return;
  std::vector<POINT> p;
  p.reserve(points.size());
  for (const TKyEmfPoint& q : points) p.push_back(POINT{q.X, q.Y});
  HGDIOBJ penObject = CreatePen(pen.Dashed ? PS_DASH : PS_SOLID, std::max(pen.Width, 1), EmfRef(pen.Color));
  HGDIOBJ oldPen = SelectObject(state_->Dc, penObject);
  ::Polyline(state_->Dc, p.data(), static_cast<INT>(p.size()));
  SelectObject(state_->Dc, oldPen);
  DeleteObject(penObject);
}

void TKyEmfWriter::Text(int x, int y, const std::u16string& text, const TKyEmfFont& font, TKyEmfColor color) {
  if (!state_->Dc || text.empty()) return;
  // A negative height asks for the character height, as the screen font has it.
  HGDIOBJ fontObject = CreateFontW(-std::max(font.PixelHeight, 1), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL,
                                   font.Italic ? 1 : 0, font.Underline ? 1 : 0, font.StrikeOut ? 1 : 0,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, EmfWide(font.Family));
  HGDIOBJ oldFont = SelectObject(state_->Dc, fontObject);
  SetTextColor(state_->Dc, EmfRef(color));
  ExtTextOutW(state_->Dc, x, y, 0, nullptr, EmfWide(text), static_cast<UINT>(text.size()), nullptr);
  SelectObject(state_->Dc, oldFont);
  DeleteObject(fontObject);
}

void TKyEmfWriter::Image(int x, int y, int width, int height, int imageWidth, int imageHeight,
                         const std::vector<std::uint8_t>& rgb) {
  if (!state_->Dc || imageWidth <= 0 || imageHeight <= 0 ||
      rgb.size() < static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight) * 3)
    return;
  // A device-independent bitmap: rows of blue, green and red, bottom row first, each padded
  // to four bytes.
  const std::size_t stride = (static_cast<std::size_t>(imageWidth) * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(imageHeight), 0);
  for (int r = 0; r < imageHeight; ++r) {
    const std::uint8_t* from = rgb.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(imageWidth) * 3;
    std::uint8_t* to = bits.data() + static_cast<std::size_t>(imageHeight - 1 - r) * stride;
    for (int c = 0; c < imageWidth; ++c) {
      to[3 * c] = from[3 * c + 2];
      to[3 * c + 1] = from[3 * c + 1];
      to[3 * c + 2] = from[3 * c];
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = imageWidth;
  info.bmiHeader.biHeight = imageHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(bits.size());
  StretchDIBits(state_->Dc, x, y, width, height, 0, 0, imageWidth, imageHeight, bits.data(), &info, DIB_RGB_COLORS,
                SRCCOPY);
}

bool TKyEmfWriter::End() {
  if (!state_->Dc) return false;
  HENHMETAFILE metafile = CloseEnhMetaFileWithFILE(state_->Dc);
  state_->Dc = 0;
  if (metafile) DeleteEnhMetaFile(metafile);
  const bool placed = state_->File && metafile && PutPictureHeader(state_->File, state_->Width, state_->Height);
  const bool flushed = placed && std::fflush(state_->File) == 0 && !std::ferror(state_->File);
  const bool closed = state_->File && std::fclose(state_->File) == 0;
  state_->File = nullptr;
  return metafile != 0 && flushed && closed;
}

}  // namespace ky
