/*
 * Draws a model's block diagram on one PDF page. DrawDiagramPage checks the texts of blocks and
 * wires, opens the page, writes the heading and notes, then fits blocks and wires into the space
 * between. Blocks are sized and placed in diagram units, which TCanvas turns into page points. The
 * order matters: block sizes give the column widths, these give positions and the scale, and the
 * wires are routed from the placed blocks. TPlaced carries a block's geometry through these steps.
 */
#include "DiagramPage.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "PdfPages.h"
#include "stability/engine/EngineObject.h"
#include "stability/records/TSGenericObject.h"
#include "stability/run/TSBlockDiagrams.h"

namespace ky::blockdiagrams {

namespace {

// The margin, the diagram's top and the note line height are page points. The gap, row pitch,
// radius and the two font sizes are diagram units, which TCanvas multiplies by its scale.
constexpr double kMargin = 36.0;
constexpr double kDiagramTop = 88.0;
constexpr double kGap = 56.0;        // between a column's widest block and the next column
constexpr double kRowPitch = 84.0;
constexpr double kSumRadius = 9.0;
constexpr double kFont = 9.0;
constexpr double kSmallFont = 7.5;
constexpr double kNoteLine = 10.5;

enum class TSide { Left, Right, Top, Bottom };

// A block with its centre and size in diagram units. Block points into the page's own list, so the
// page must outlive it. SizeBlock sets W and H; the centre follows once column widths are known.
struct TPlaced {
  const TTxDiagramBlock* Block = nullptr;
  double Cx = 0.0, Cy = 0.0, W = 0.0, H = 0.0;
  bool Round() const { return Block->Kind == TTxBlockKind::Sum || Block->Kind == TTxBlockKind::Product; }
  bool Bare() const { return Block->Kind == TTxBlockKind::Input || Block->Kind == TTxBlockKind::Output; }
  double Left() const { return Cx - W / 2; }
  double Right() const { return Cx + W / 2; }
  double Top() const { return Cy - H / 2; }
  double Bottom() const { return Cy + H / 2; }
  // The signal leaves to the right unless the block is flipped.
  double ExitDirection() const { return Block->Flipped ? -1.0 : 1.0; }
  TPoint OutPort() const { return {Block->Flipped ? Left() : Right(), Cy}; }
};

// Splits at each bar and returns at least one line: "A|B" gives two, an empty text one empty line,
// and a trailing bar adds an empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (true) {
    const std::size_t bar = text.find('|', from);
    lines.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return lines;
}

// A painter that maps diagram units onto the page: origin and scale.
struct TCanvas {
  TPdfPages& Pdf;
  double OriginX = 0.0, OriginY = 0.0, Scale = 1.0;
  TPoint Map(TPoint p) const { return {OriginX + p.X * Scale, OriginY + p.Y * Scale}; }
  void Line(TPoint a, TPoint b) const { Pdf.Line(Map(a), Map(b), 0.8 * Scale); }
  void Polyline(const std::vector<TPoint>& points) const {
    std::vector<TPoint> mapped;
    for (const TPoint& p : points) mapped.push_back(Map(p));
    Pdf.Polyline(mapped, 0.8 * Scale);
  }
  void Box(double left, double top, double w, double h) const {
    const TPoint a = Map({left, top});
    Pdf.Rectangle(a.X, a.Y, w * Scale, h * Scale, 0.9 * Scale);
  }
  void Circle(TPoint c, double r) const { Pdf.Circle(Map(c), r * Scale, 0.9 * Scale); }
  void Dot(TPoint c) const { Pdf.FilledCircle(Map(c), 2.0 * Scale); }
  void Triangle(TPoint a, TPoint b, TPoint c) const { Pdf.FilledTriangle(Map(a), Map(b), Map(c)); }
  // Text centred on X with its baseline at Y.
  void Centred(TPoint at, const std::string& text, double size) const {
    // Measured at the unscaled size because at.X is in diagram units too; position and font size
    // are then scaled alike, which keeps the text centred.
    const double w = TPdfPages::TextWidth(text, size);
    Pdf.Text(Map({at.X - w / 2, at.Y}), text, size * Scale);
  }
  void LeftText(TPoint at, const std::string& text, double size) const { Pdf.Text(Map(at), text, size * Scale); }
};

double TextWidth(const std::string& text, double size = kFont) { return TPdfPages::TextWidth(text, size); }

// Sets W and H from the block's kind and texts. DrawBlock steps its baselines by the same 14 units
// per line, so the two must change together.
void SizeBlock(TPlaced& p) {
  const TTxDiagramBlock& b = *p.Block;
  switch (b.Kind) {
    case TTxBlockKind::Input:
    case TTxBlockKind::Output:
      p.W = TextWidth(b.Text) + 4;
      p.H = 14;
      return;
    case TTxBlockKind::Sum:
    case TTxBlockKind::Product:
      p.W = p.H = 2 * kSumRadius;
      return;
    case TTxBlockKind::Limiter:
      p.W = 40;
      p.H = 30;
      return;
    default:
      break;
  }
  // The widest text sets the width, with 16 units of padding and a minimum of 44. Two text lines
  // and a numerator make a height of 14 * 2 + 10 + 14 = 52; without text it is 24 for a numerator
  // alone and 36 for a fraction.
  double w = 0.0;
  int lines = 0;
  if (!b.Text.empty()) {
    for (const std::string& line : Lines(b.Text)) w = std::max(w, TextWidth(line));
    lines = static_cast<int>(Lines(b.Text).size());
  }
  w = std::max({w, TextWidth(b.Numerator), TextWidth(b.Denominator)});
  p.W = std::max(44.0, w + 16);
  if (!b.Text.empty())
    p.H = 14.0 * lines + 10 + (b.Numerator.empty() ? 0 : 14);
  else
    p.H = b.Denominator.empty() ? 24 : 36;
}

// Input and output blocks return after their text, so they get no limits or outer labels; the
// other kinds leave the switch and go on to those.
void DrawBlock(const TCanvas& c, const TPlaced& p) {
  const TTxDiagramBlock& b = *p.Block;
  switch (b.Kind) {
    case TTxBlockKind::Input:
    case TTxBlockKind::Output:
      c.Centred({p.Cx, p.Cy + 3}, b.Text, kFont);
      return;
    case TTxBlockKind::Sum:
      c.Circle({p.Cx, p.Cy}, kSumRadius);
      break;
    case TTxBlockKind::Product: {
      c.Circle({p.Cx, p.Cy}, kSumRadius);
      const double d = kSumRadius * 0.6;
      c.Line({p.Cx - d, p.Cy - d}, {p.Cx + d, p.Cy + d});
      c.Line({p.Cx - d, p.Cy + d}, {p.Cx + d, p.Cy - d});
      break;
    }
    case TTxBlockKind::Limiter:
      c.Box(p.Left(), p.Top(), p.W, p.H);
      c.Polyline({{p.Left() + 6, p.Bottom() - 7},
                  {p.Left() + 14, p.Bottom() - 7},
                  {p.Right() - 14, p.Top() + 7},
                  {p.Right() - 6, p.Top() + 7}});
      break;
    default: {
      c.Box(p.Left(), p.Top(), p.W, p.H);
      double y = p.Top() + 14;
      if (!b.Text.empty()) {
        for (const std::string& line : Lines(b.Text)) {
          c.Centred({p.Cx, y}, line, kFont);
          y += 14;
        }
        if (!b.Numerator.empty()) c.Centred({p.Cx, y}, b.Numerator, kFont);
      } else if (b.Denominator.empty()) {
        c.Centred({p.Cx, p.Cy + 3.2}, b.Numerator, kFont);
      } else {
        c.Centred({p.Cx, p.Cy - 4}, b.Numerator, kFont);
        const double w = std::max(TextWidth(b.Numerator), TextWidth(b.Denominator)) + 4;
        c.Line({p.Cx - w / 2, p.Cy}, {p.Cx + w / 2, p.Cy});
        c.Centred({p.Cx, p.Cy + 11}, b.Denominator, kFont);
      }
      break;
    }
  }
  if (!b.High.empty()) c.LeftText({p.Right() - TextWidth(b.High, kSmallFont) + 8, p.Top() - 4}, b.High, kSmallFont);
  if (!b.Low.empty()) c.LeftText({p.Left() - 8, p.Bottom() + 10}, b.Low, kSmallFont);
  // The strokes need the flag and at least one limit; both corners are then marked, even if just
  // one limit is given.
  if (b.NonWindup && (!b.High.empty() || !b.Low.empty())) {
    c.Line({p.Right() - 6, p.Top()}, {p.Right() + 6, p.Top() - 6});
    c.Line({p.Left() - 6, p.Bottom() + 6}, {p.Left() + 6, p.Bottom()});
  }
  // A limit text takes the strip next to the block, so the outer label moves from 4 to 13 units
  // above, or from 10 to 19 below.
  const double topGap = b.High.empty() ? 4 : 13;
  const double bottomGap = b.Low.empty() ? 10 : 19;
  if (!b.Top.empty()) c.Centred({p.Cx, p.Top() - topGap}, b.Top, kSmallFont);
  if (!b.Bottom.empty()) c.Centred({p.Cx, p.Bottom() + bottomGap}, b.Bottom, kSmallFont);
}

// The tip lies at e and the base 6 units outside the block on the given side. For Left with e at x
// 100, the base is at x 94, reaching 2.6 above and below.
void Arrow(const TCanvas& c, TPoint e, TSide side) {
  const double l = 6.0, h = 2.6;
  switch (side) {
    case TSide::Left: c.Triangle(e, {e.X - l, e.Y - h}, {e.X - l, e.Y + h}); break;
    case TSide::Right: c.Triangle(e, {e.X + l, e.Y - h}, {e.X + l, e.Y + h}); break;
    case TSide::Top: c.Triangle(e, {e.X - h, e.Y - l}, {e.X + h, e.Y - l}); break;
    case TSide::Bottom: c.Triangle(e, {e.X - h, e.Y + l}, {e.X + h, e.Y + l}); break;
  }
}

}  // namespace

// A block text or wire label that cannot be encoded returns false before BeginPage, so a refused
// diagram leaves no half-drawn page. Nothing after that point returns false.
bool DrawDiagramPage(TPdfPages& pdf, const TTSBlockDiagramPage& page, std::string& error) {
  const TTxBlockDiagram& d = page.Diagram;
  // Every text the page shows must be writable.
  auto check = [&error](const std::string& text) {
    if (TPdfPages::Encodable(text)) return true;
    error = "\"" + text + "\" holds a character the document cannot show";
    return false;
  };
  for (const TTxDiagramBlock& b : d.Blocks)
    for (const std::string* t : {&b.Text, &b.Numerator, &b.Denominator, &b.High, &b.Low, &b.Top, &b.Bottom})
      if (!check(*t)) return false;
  for (const TTxDiagramWire& w : d.Wires)
    if (!check(w.Label)) return false;

  pdf.BeginPage(page.Destination);
  pdf.Text({kMargin, 44}, page.Title, 18, true);
  std::string sub = "Named destination " + page.Destination;
  if (page.Engine) sub += "   |   engine model " + page.Engine->ModelName + " (id " + std::to_string(page.Engine->ModelID) + ")";
  pdf.Text({kMargin, 60}, sub, 9);
  if (d.Outline)
    pdf.Text({kMargin, 74}, "The model's inner blocks are not drawn: its inputs, states, outputs and parameters.", 9);

  // The notes at the foot of the page, in up to three columns.
  std::vector<std::string> notes;
  for (const TTxDiagramNote& n : d.Notes) {
    std::string text = n.Parameter + (n.Text.empty() ? "" : ": " + n.Text);
    notes.push_back(TPdfPages::Encodable(text) ? text : n.Parameter);
  }
  // Seven notes give 2 columns, (7 + 1) / 2 = 4 rows, a height of 4 * 10.5 + 16 = 58 and a top at
  // 595 - 24 - 58 = 513. Without notes rows is 0, so the divisions by rows must stay behind the
  // empty test.
  const int noteColumns = notes.size() <= 6 ? 1 : notes.size() <= 24 ? 2 : 3;
  const int rows = static_cast<int>((notes.size() + noteColumns - 1) / noteColumns);
  const double notesHeight = notes.empty() ? 0.0 : rows * kNoteLine + 16;
  const double noteWidth = (TPdfPages::kWidth - 2 * kMargin) / noteColumns;
  const double notesTop = TPdfPages::kHeight - 24 - notesHeight;
  if (!notes.empty()) {
    pdf.Text({kMargin, notesTop + 8}, d.Outline ? "Parameters" : "Parameters held by no block", 8.5, true);
    for (std::size_t i = 0; i < notes.size(); ++i) {
      // Each pass removes four characters and adds three dots, a net loss of one: later passes
      // take off the old dots with one more character. It stops at four characters even if the
      // text is still too wide.
      std::string text = notes[i];
      while (text.size() > 4 && TPdfPages::TextWidth(text, 7.5) > noteWidth - 10) text.resize(text.size() - 4), text += "...";
      const double x = kMargin + static_cast<double>(i / static_cast<std::size_t>(rows)) * noteWidth;
      const double y = notesTop + 8 + kNoteLine * static_cast<double>(i % static_cast<std::size_t>(rows) + 1);
      pdf.Text({x, y}, text, 7.5);
    }
  }

  // Place the blocks: every column as wide as its widest block.
  std::vector<TPlaced> placed;
  for (const TTxDiagramBlock& b : d.Blocks) {
    TPlaced p;
    p.Block = &b;
    SizeBlock(p);
    placed.push_back(p);
  }
  // Columns as wide as their widest block; a fractional column lies between its neighbours.
  double lastRow = 0.0;
  int columns = 1;
  for (const TPlaced& p : placed) {
    lastRow = std::max(lastRow, p.Block->Row);
    // Column is cut to a whole number, so 2.5 counts as column 2 and gives at least three columns.
    // It is used as an index below and must not be negative.
    columns = std::max(columns, static_cast<int>(p.Block->Column) + 1);
  }
  std::vector<double> columnWidth(static_cast<std::size_t>(columns), 24.0);
  for (const TPlaced& p : placed) {
    double& w = columnWidth[static_cast<std::size_t>(p.Block->Column)];
    w = std::max(w, p.W);
  }
  std::vector<double> columnLeft(static_cast<std::size_t>(columns) + 1, 0.0);
  for (std::size_t c = 0; c < columnWidth.size(); ++c) columnLeft[c + 1] = columnLeft[c] + columnWidth[c] + kGap;
  for (TPlaced& p : placed) {
    const auto c = static_cast<std::size_t>(p.Block->Column);
    const double f = p.Block->Column - static_cast<double>(c);
    // With two columns 44 wide, column 0 is centred at 28 + 22 = 50 and column 1 at 150. A block
    // at column 0.5 adds half of 44 + 56 and lands at 100.
    p.Cx = columnLeft[c] + kGap / 2 + columnWidth[c] / 2 + f * (columnWidth[c] + kGap);
    p.Cy = p.Block->Row * kRowPitch + kRowPitch / 2;
  }
  auto find = [&placed](const std::string& id) -> const TPlaced& {
    for (const TPlaced& p : placed)
      if (p.Block->Id == id) return p;
    return placed.front();
  };
  const double width = columnLeft.back();
  const double height = (lastRow + 1) * kRowPitch + kRowPitch / 2;
  const double areaTop = kDiagramTop;
  const double areaBottom = (notes.empty() ? TPdfPages::kHeight - 24 : notesTop) - 6;
  // The 0.2 floor covers the height ratio alone, which would turn negative if the notes took all
  // the room. A diagram 1000 wide and 300 high without notes gets min(1.25, 770 / 1000, 477 / 300)
  // = 0.77.
  const double scale =
      std::min({1.25, (TPdfPages::kWidth - 2 * kMargin) / width, std::max(0.2, (areaBottom - areaTop) / height)});
  TCanvas canvas{pdf, 0.0, 0.0, scale};
  canvas.OriginX = (TPdfPages::kWidth - width * scale) / 2;
  canvas.OriginY = areaTop + std::max(0.0, (areaBottom - areaTop - height * scale) / 2);

  for (const TPlaced& p : placed) DrawBlock(canvas, p);

  // Wires. A source with several wires branches at a dot just past its port.
  std::map<std::string, int> fanOut;
  // Counted over all wires before routing, because the first wire of a source must already know
  // whether it branches, and an entry height depends on how many wires share the block.
  for (const TTxDiagramWire& w : d.Wires) ++fanOut[w.From];
  std::map<std::string, int> inputsSeen, inputsTotal;
  for (const TTxDiagramWire& w : d.Wires) ++inputsTotal[w.To];
  int lanes = 0;
  std::map<std::string, bool> dotted;
  for (const TTxDiagramWire& w : d.Wires) {
    const TPlaced& from = find(w.From);
    const TPlaced& to = find(w.To);
    const double dir = from.ExitDirection();
    const TPoint s = from.OutPort();
    const bool branches = fanOut[w.From] > 1;
    // The first point past the port: 56 * 0.35 = 19.6 units out for a branching source, where its
    // dot goes, otherwise 10.
    const TPoint a{s.X + dir * (branches ? kGap * 0.35 : 10.0), s.Y};
    // Where the wire enters.
    TSide side = to.Block->Flipped ? TSide::Right : TSide::Left;
    TPoint e;
    if (to.Round()) {
      // A round block is entered on the side facing a level source, from the top when the source
      // is ahead and higher, and from the bottom otherwise, which includes signals fed back.
      const bool ahead = dir > 0 ? s.X < to.Cx - kSumRadius : s.X > to.Cx + kSumRadius;
      const bool level = std::abs(s.Y - to.Cy) < 1.0;
      if (ahead && level)
        side = dir > 0 ? TSide::Left : TSide::Right;
      else if (ahead && s.Y < to.Cy)
        side = TSide::Top;
      else
        side = TSide::Bottom;
      switch (side) {
        case TSide::Left: e = {to.Cx - kSumRadius, to.Cy}; break;
        case TSide::Right: e = {to.Cx + kSumRadius, to.Cy}; break;
        case TSide::Top: e = {to.Cx, to.Cy - kSumRadius}; break;
        case TSide::Bottom: e = {to.Cx, to.Cy + kSumRadius}; break;
      }
    } else {
      // Entry points go down the edge in wire-list order: two inputs on a block 36 high enter 12
      // and 24 below its top. Input and output blocks take their wires at mid-height.
      const int k = inputsSeen[w.To]++;
      const int m = inputsTotal[w.To];
      const double y = m == 1 || to.Bare() ? to.Cy : to.Top() + to.H * (k + 1) / (m + 1);
      e = {side == TSide::Left ? to.Left() : to.Right(), y};
    }
    std::vector<TPoint> path{s};
    // The first lane runs 84 * 0.42 = 35.28 below the lower end of the wire; each lane already
    // used pushes the next down by 7.
    const double lane = std::max(s.Y, e.Y) + kRowPitch * 0.42 + 7.0 * lanes;
    switch (side) {
      case TSide::Left:
        // The 6 units leave room for the arrowhead. A branching source turns at its dot, a single
        // wire 16 units before the target where there is space, and a level wire needs no corner.
        // Without the room the wire drops to the lane and rises 12 units before the entry.
        if (dir > 0 && a.X <= e.X - 6) {
          if (std::abs(a.Y - e.Y) > 0.5) {
            const double xv = branches ? a.X : std::max(a.X, e.X - 16);
            path.insert(path.end(), {{xv, s.Y}, {xv, e.Y}});
          }
        } else {
          path.insert(path.end(), {a, {a.X, lane}, {e.X - 12, lane}, {e.X - 12, e.Y}});
          ++lanes;
        }
        break;
      case TSide::Right:
        if (dir < 0 && a.X >= e.X + 6) {
          if (std::abs(a.Y - e.Y) > 0.5) {
            const double xv = branches ? a.X : std::min(a.X, e.X + 16);
            path.insert(path.end(), {{xv, s.Y}, {xv, e.Y}});
          }
        } else {
          // Unlike the left case, this detour takes no lane: the wire steps out to the right of
          // both points and turns back into the block.
          const double xr = std::max(a.X, e.X + 12);
          path.insert(path.end(), {a, {xr, s.Y}, {xr, e.Y}});
        }
        break;
      case TSide::Top:
        path.insert(path.end(), {a, {e.X, s.Y}});
        break;
      case TSide::Bottom:
        if ((dir > 0 && a.X < e.X) || (dir < 0 && a.X > e.X)) {
          path.insert(path.end(), {a, {e.X, s.Y}});
        } else {
          path.insert(path.end(), {a, {a.X, lane}, {e.X, lane}});
          ++lanes;
        }
        break;
    }
    path.push_back(e);
    // Drop points that repeat.
    std::vector<TPoint> clean;
    for (const TPoint& p : path)
      if (clean.empty() || std::abs(clean.back().X - p.X) > 0.01 || std::abs(clean.back().Y - p.Y) > 0.01)
        clean.push_back(p);
    canvas.Polyline(clean);
    Arrow(canvas, e, side);
    // The map entry starts as false on first use, so a source gets one dot however many wires
    // leave it.
    if (branches && !dotted[w.From]) {
      canvas.Dot(a);
      dotted[w.From] = true;
    }
    if (to.Round() && to.Block->Kind == TTxBlockKind::Sum) {
      const std::string sign(1, w.Sign);
      TPoint at;
      switch (side) {
        case TSide::Left: at = {e.X - 9, e.Y - 4}; break;
        case TSide::Right: at = {e.X + 3, e.Y - 4}; break;
        case TSide::Top: at = {e.X + 3, e.Y - 4}; break;
        case TSide::Bottom: at = {e.X + 3, e.Y + 10}; break;
      }
      canvas.LeftText(at, sign, kFont);
    }
    if (!w.Label.empty()) {
      // Above the longest horizontal run of the wire.
      std::size_t best = 0;
      // Stays at -1 when there is no horizontal run, and the label is then left out. Among equally
      // long runs the first wins.
      double length = -1.0;
      for (std::size_t i = 0; i + 1 < clean.size(); ++i)
        if (std::abs(clean[i].Y - clean[i + 1].Y) < 0.01 && std::abs(clean[i + 1].X - clean[i].X) > length) {
          length = std::abs(clean[i + 1].X - clean[i].X);
          best = i;
        }
      if (length >= 0)
        canvas.Centred({(clean[best].X + clean[best + 1].X) / 2, clean[best].Y - 4}, w.Label, kSmallFont);
    }
  }
  bool nonWindup = false;
  for (const TTxDiagramBlock& b : d.Blocks) nonWindup = nonWindup || (b.NonWindup && (!b.High.empty() || !b.Low.empty()));
  if (nonWindup)
    pdf.Text({TPdfPages::kWidth - kMargin - TPdfPages::TextWidth("Limits marked at the corners are non-windup.", 7.5), 74},
             "Limits marked at the corners are non-windup.", 7.5);
  return true;
}

}  // namespace ky::blockdiagrams
