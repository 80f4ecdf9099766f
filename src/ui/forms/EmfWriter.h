// Enhanced metafiles (.emf) written through the GDI calls of libEMF: a picture of a given
// size in pixels (96 to the inch) made of filled and outlined polygons, polylines, text in a
// font and 24-bit images. Plain C++ without Qt, so that the library's Windows names stay in
// its own file; the paint device of EmfPicture.h draws through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ky {

struct TKyEmfPoint {
  int X = 0, Y = 0;
};

// Colours as red, green and blue bytes.
struct TKyEmfColor {
  std::uint8_t R = 0, G = 0, B = 0;
};

struct TKyEmfPen {
  bool None = false;
  TKyEmfColor Color;
  int Width = 1;  // pixels
  bool Dashed = false;
};

struct TKyEmfFont {
  std::u16string Family;
  int PixelHeight = 12;  // the character height (without the internal leading)
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};

class TKyEmfWriter {
 public:
  TKyEmfWriter();
  ~TKyEmfWriter();
  TKyEmfWriter(const TKyEmfWriter&) = delete;
  TKyEmfWriter& operator=(const TKyEmfWriter&) = delete;

  // Starts a picture of Width by Height pixels in the file (made anew); the description is
  // the program's name and the picture's title. False with the reason when the file cannot
  // be made.
  bool Begin(const std::string& fileName, int width, int height, const std::u16string& program,
             const std::u16string& title, std::string& errorText);
  // A polygon filled with the brush colour (none: outline only) and outlined with the pen.
  void Polygon(const std::vector<TKyEmfPoint>& points, const TKyEmfPen& pen, const TKyEmfColor* fill);
  void Polyline(const std::vector<TKyEmfPoint>& points, const TKyEmfPen& pen);
  // Text with its left end on the base line at (x, y).
  void Text(int x, int y, const std::u16string& text, const TKyEmfFont& font, TKyEmfColor color);
  // An image of rows of red, green and blue bytes (top row first) stretched over the rectangle.
  void Image(int x, int y, int width, int height, int imageWidth, int imageHeight, const std::vector<std::uint8_t>& rgb);
  // Ends the picture and closes the file; false when nothing was begun.
  bool End();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace ky
