// A small PDF writer for the block-diagram document: pages of lines, rectangles, circles,
// filled triangles and texts in the standard Helvetica faces (WinAnsi encoding, so no font
// is embedded), each page reachable by a named destination and an outline entry of the same
// name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ky::blockdiagrams {

// Page coordinates in points, y growing downwards from the page's top-left corner.
struct TPoint {
  double X = 0.0;
  double Y = 0.0;
};

class TPdfPages {
 public:
  static constexpr double kWidth = 842.0;   // A4 landscape
  static constexpr double kHeight = 595.0;

  // Starts a page; Destination names it (outline entry and named destination).
  void BeginPage(const std::string& destination);
  void Line(TPoint a, TPoint b, double width = 0.8);
  void Polyline(const std::vector<TPoint>& points, double width = 0.8);
  void Rectangle(double left, double top, double width, double height, double lineWidth = 0.8);
  void Circle(TPoint centre, double radius, double lineWidth = 0.8);
  void FilledTriangle(TPoint a, TPoint b, TPoint c);
  void FilledCircle(TPoint centre, double radius);
  // Text with its baseline's left end at the point.
  void Text(TPoint at, const std::string& text, double size, bool bold = false);

  // The width of a text in points (Helvetica's widths).
  static double TextWidth(const std::string& text, double size, bool bold = false);
  // False for a text with a character the encoding cannot show.
  static bool Encodable(std::string_view text);

  // The whole document.
  std::string Document() const;
  int PageCount() const { return static_cast<int>(pages_.size()); }

 private:
  struct TPage {
    std::string Destination;
    std::string Content;
  };
  std::string& Content() { return pages_.back().Content; }
  std::vector<TPage> pages_;
};

}  // namespace ky::blockdiagrams
