/*
 * Collects drawing operators as text, one content string per page, and assembles them into a
 * complete PDF 1.4 file. BeginPage must come before the first drawing call, since these append to
 * the last page. Coordinates arrive with y growing downwards and are flipped as they are written,
 * because PDF measures y from the bottom. Document then numbers the objects, joins them and
 * records their byte offsets; it changes no page, so it can be called again.
 */
#include "PdfPages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace ky::blockdiagrams {

namespace {

// Helvetica's advance widths (1/1000 em) of the characters 32 .. 126.
constexpr int kHelvetica[95] = {278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
                                556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
                                1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
                                667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
                                333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
                                556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
// Helvetica-Bold's.
constexpr int kHelveticaBold[95] = {278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
                                    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
                                    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
                                    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
                                    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
                                    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", std::abs(value) < 0.005 ? 0.0 : value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// A PDF literal string.
std::string Literal(std::string_view text) {
  std::string out = "(";
  for (char c : text) {
    // Parentheses delimit the string and the backslash starts an escape, so each must be escaped
    // to appear as text.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

std::string X(double x) { return Number(x); }
// Turns a distance from the top into PDF's distance from the bottom: 44 becomes 595 - 44 = 551.
std::string Y(double y) { return Number(TPdfPages::kHeight - y); }

}  // namespace

bool TPdfPages::Encodable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

double TPdfPages::TextWidth(const std::string& text, double size, bool bold) {
  // Sums table widths in thousandths of the font size, so a total of 1500 at size 9 is 13.5
  // points. Characters outside 32 to 126 have no table entry and add nothing.
  double width = 0.0;
  for (char c : text)
    if (c >= 32 && c <= 126) width += (bold ? kHelveticaBold : kHelvetica)[c - 32];
  return width * size / 1000.0;
}

// Pages are kept in call order, which later fixes their object numbers and the order of the
// outline.
void TPdfPages::BeginPage(const std::string& destination) { pages_.push_back({destination, {}}); }

void TPdfPages::Line(TPoint a, TPoint b, double width) { Polyline({a, b}, width); }

void TPdfPages::Polyline(const std::vector<TPoint>& points, double width) {
  // A single point has no segment to stroke, so nothing is written. Two points at y 10, x 10 and
  // 20, give "0.8 w 10 585 m 20 585 l S" at the default width.
  if (points.size() < 2) return;
  std::string& c = Content();
  c += Number(width) + " w " + X(points[0].X) + " " + Y(points[0].Y) + " m";
  for (std::size_t i = 1; i < points.size(); ++i) c += " " + X(points[i].X) + " " + Y(points[i].Y) + " l";
  c += " S\n";
}

void TPdfPages::Rectangle(double left, double top, double width, double height, double lineWidth) {
  // The re operator takes the lower-left corner, hence top + height before the flip.
  Content() += Number(lineWidth) + " w " + X(left) + " " + Y(top + height) + " " + Number(width) + " " +
               Number(height) + " re S\n";
}

namespace {

// A circle as four Bézier quarters; Op strokes (S) or fills (f).
std::string CirclePath(TPoint o, double r, const char* op) {
  // The distance of the control points from the ends of each quarter; 0.5523 of the radius makes a
  // cubic curve follow a circle closely. For radius 10 it is 5.523. The path starts at the right
  // and passes the top, left and bottom back to its start.
  const double k = 0.5523 * r;
  std::string c = X(o.X + r) + " " + Y(o.Y) + " m ";
  c += X(o.X + r) + " " + Y(o.Y - k) + " " + X(o.X + k) + " " + Y(o.Y - r) + " " + X(o.X) + " " + Y(o.Y - r) + " c ";
  c += X(o.X - k) + " " + Y(o.Y - r) + " " + X(o.X - r) + " " + Y(o.Y - k) + " " + X(o.X - r) + " " + Y(o.Y) + " c ";
  c += X(o.X - r) + " " + Y(o.Y + k) + " " + X(o.X - k) + " " + Y(o.Y + r) + " " + X(o.X) + " " + Y(o.Y + r) + " c ";
  c += X(o.X + k) + " " + Y(o.Y + r) + " " + X(o.X + r) + " " + Y(o.Y + k) + " " + X(o.X + r) + " " + Y(o.Y) + " c ";
  return c + op + "\n";
}

}  // namespace

void TPdfPages::Circle(TPoint centre, double radius, double lineWidth) {
  Content() += Number(lineWidth) + " w " + CirclePath(centre, radius, "S");
}

void TPdfPages::FilledCircle(TPoint centre, double radius) { Content() += CirclePath(centre, radius, "f"); }

void TPdfPages::FilledTriangle(TPoint a, TPoint b, TPoint c) {
  // The fill operator closes the path itself, so no third side is written.
  Content() += X(a.X) + " " + Y(a.Y) + " m " + X(b.X) + " " + Y(b.Y) + " l " + X(c.X) + " " + Y(c.Y) + " l f\n";
}

void TPdfPages::Text(TPoint at, const std::string& text, double size, bool bold) {
  // F1 and F2 must match the font names in the page resources that Document writes.
  Content() += std::string("BT /") + (bold ? "F2 " : "F1 ") + Number(size) + " Tf " + X(at.X) + " " + Y(at.Y) +
               " Td " + Literal(text) + " Tj ET\n";
}

std::string TPdfPages::Document() const {
  // Objects: 1 catalogue, 2 page tree, 3 and 4 the fonts, 5 the outline root, 6 the
  // destinations; then per page its page, its content and its outline entry.
  const int n = static_cast<int>(pages_.size());
  // Page 0 takes objects 7, 8 and 9, page 1 takes 10, 11 and 12. The six shared objects come
  // first, so a change in their number moves all three formulas and the vector's size.
  auto pageObject = [](int i) { return 7 + 3 * i; };
  auto contentObject = [](int i) { return 8 + 3 * i; };
  auto outlineObject = [](int i) { return 9 + 3 * i; };
  std::vector<std::string> objects(static_cast<std::size_t>(6 + 3 * n));
  auto set = [&objects](int number, std::string body) { objects[static_cast<std::size_t>(number - 1)] = std::move(body); };
  auto ref = [](int number) { return std::to_string(number) + " 0 R"; };

  set(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R /Names << /Dests 6 0 R >> /PageMode /UseOutlines >>");
  std::string kids;
  for (int i = 0; i < n; ++i) kids += (i ? " " : "") + ref(pageObject(i));
  set(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
  set(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  set(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  if (n > 0)
    set(5, "<< /Type /Outlines /First " + ref(outlineObject(0)) + " /Last " + ref(outlineObject(n - 1)) + " /Count " +
               std::to_string(n) + " >>");
  else
    set(5, "<< /Type /Outlines /Count 0 >>");
  // The name tree wants its names in byte order.
  std::map<std::string, int> byName;
  // If two pages share a destination, emplace keeps the first, so the name leads there; the
  // outline still has an entry for each page.
  for (int i = 0; i < n; ++i) byName.emplace(pages_[static_cast<std::size_t>(i)].Destination, i);
  std::string names;
  for (const auto& [name, i] : byName) names += Literal(name) + " [" + ref(pageObject(i)) + " /XYZ 0 " + Number(kHeight) + " 1] ";
  set(6, "<< /Names [" + names + "] >>");
  for (int i = 0; i < n; ++i) {
    const TPage& page = pages_[static_cast<std::size_t>(i)];
    set(pageObject(i), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(kWidth) + " " + Number(kHeight) +
                           "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " + ref(contentObject(i)) +
                           " >>");
    set(contentObject(i),
        "<< /Length " + std::to_string(page.Content.size()) + " >>\nstream\n" + page.Content + "endstream");
    std::string entry = "<< /Title " + Literal(page.Destination) + " /Parent 5 0 R /Dest [" + ref(pageObject(i)) +
                        " /XYZ 0 " + Number(kHeight) + " 1]";
    if (i > 0) entry += " /Prev " + ref(outlineObject(i - 1));
    if (i + 1 < n) entry += " /Next " + ref(outlineObject(i + 1));
    set(outlineObject(i), entry + " >>");
  }

  // The second line is a comment with bytes above 127, the usual sign to other programs that the
  // file is binary.
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at the object's number. The
    // header is 15 bytes long, which puts object 1 at offset 15. Nothing may be inserted ahead of
    // the objects afterwards.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[24];
    // A cross-reference entry must be exactly 20 bytes, so the zero padding and the space before
    // the line break both count: "0000000015 00000 n " plus the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace ky::blockdiagrams
