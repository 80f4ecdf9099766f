/*
 * Turns stored breakpoints and an optional operating point into a picture in two stages.
 * RefreshPlot derives the axis ranges, the filled boundary, the segment lines and the guide lines,
 * then requests a repaint. paintEvent maps these prepared shapes to pixels and draws the markers
 * straight from the stored points. After changing points or colours a caller therefore has to call
 * RefreshPlot to bring the shapes into step.
 */
#include "network/interfaces/forms/NomogramPlot.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/ColorHelpers.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

constexpr std::string_view kSection = "nomogramPlot";
constexpr int kPaletteSize = 17;
constexpr double kMarkerSize = 7;

// Six significant digits: 1234567 is shown as 1.23457e+06.
QString AxisLabel(double v) { return QString::number(v, 'g', 6); }

}  // namespace

// Red sits in the lowest byte, so 0xFF0000 becomes pure blue.
QColor BgrToQColor(int color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

std::string NomogramAxisTitle(bool interfaceB) {
  std::string title =
      WideToUTF8(GetBmcText(kSection, interfaceB ? "KYS_BMC_InterfaceB" : "KYS_BMC_InterfaceA"));
  title.append("[").append(WideToUTF8(RealPowerUnitText())).append("]");
  return title;
}

TNomogramPlot::TNomogramPlot(QWidget* owner, bool showAxisTitles)
    : QWidget(owner),
      showAxisTitles_(showAxisTitles),
      boundaryColor_(KyNomogramBoundaryColor),
      pointColor_(KyNomogramPointColor) {
  // paintEvent fills the whole widget itself, so Qt need not paint a background first.
  setAutoFillBackground(false);
  setMinimumSize(120, 120);
}

TNomogramPlot::~TNomogramPlot() = default;

void TNomogramPlot::AddPoint(double a, double b) {
  // The two lists run in parallel: index i in both is one breakpoint, and the loops below rely on
  // equal lengths.
  aValues_.push_back(a);
  bValues_.push_back(b);
}

void TNomogramPlot::ClearPoints() {
  aValues_.clear();
  bValues_.clear();
}

// The prepared boundary and guide lines hold copies of these colours, so a change reaches them at
// the next RefreshPlot.
void TNomogramPlot::SetColors(int boundaryColor, int pointColor) {
  if (boundaryColor >= 0) boundaryColor_ = boundaryColor;
  if (pointColor >= 0) pointColor_ = pointColor;
}

void TNomogramPlot::SetOperatingPoint(double a, double b) {
  operatingPoint_ = std::make_unique<TNomogramOperatingPoint>(TNomogramOperatingPoint{a, b});
}

void TNomogramPlot::ClearOperatingPoint() { operatingPoint_.reset(); }

void TNomogramPlot::RefreshPlot() {
  // The axes come first because the boundary and the segment lines are worked out against frame_.
  BuildAxes();
  BuildBoundary();
  BuildSegmentLines();
  BuildGuideLines();
  update();
}

void TNomogramPlot::BuildAxes() {
  title_ = WideToUTF8(GetBmcText(kSection, "KYS_BMC_NomogramLimitingBoundary"));
  // Starts from a fresh frame, so the range of earlier points does not linger.
  frame_ = TPlotFrame{};
  for (double a : aValues_) WidenAxisRange(a, frame_.XMin, frame_.XMax);
  for (double b : bValues_) WidenAxisRange(b, frame_.YMin, frame_.YMax);
  // The operating point may lie outside the range of the breakpoints, so it takes part in the
  // range too.
  if (operatingPoint_) {
    WidenAxisRange(operatingPoint_->A, frame_.XMin, frame_.XMax);
    WidenAxisRange(operatingPoint_->B, frame_.YMin, frame_.YMax);
  }
  if (showAxisTitles_) {
    xMargin_ = 15;
    yMargin_ = 15;
    xTitle_ = NomogramAxisTitle(false);
    yTitle_ = NomogramAxisTitle(true);
  } else {
    xMargin_ = 8;
    yMargin_ = 5;
    xTitle_.clear();
    yTitle_.clear();
  }
}

void TNomogramPlot::BuildBoundary() {
  boundary_.reset();
  // With no breakpoints boundary_ stays empty, and paintEvent skips it.
  if (aValues_.empty()) return;
  std::vector<TPlotPoint> points;
  for (std::size_t i = 0; i < aValues_.size(); ++i) points.push_back({aValues_[i], bValues_[i]});
  TNomogramPlotLine line;
  line.Points = BoundaryVertices(points, frame_);
  line.Color = boundaryColor_;
  line.FillColor = boundaryColor_;
  boundary_ = std::move(line);
}

void TNomogramPlot::BuildSegmentLines() {
  segmentLines_.clear();
  int colorIndex = 0;
  // Starts at the second point: four breakpoints give three lines, and fewer than two give none.
  for (std::size_t i = 1; i < aValues_.size(); ++i) {
    // Colours follow the palette and wrap round after its last entry. If index 0 gives the
    // boundary's colour, the segment takes index 1 and the next segment starts at index 2.
    int color = static_cast<int>(ColorByIndex(colorIndex++ % kPaletteSize));
    if (color == boundaryColor_ || color == pointColor_)
      color = static_cast<int>(ColorByIndex(colorIndex++ % kPaletteSize));
    const auto across = LineAcrossFrame({aValues_[i - 1], bValues_[i - 1]},
                                        {aValues_[i], bValues_[i]}, frame_);
    // A segment without a line across the frame is left out but has already used its colour index.
    if (!across) continue;
    TNomogramPlotLine line;
    line.Points = {across->first, across->second};
    line.Color = color;
    line.Thickness = 3;
    segmentLines_.push_back(std::move(line));
  }
}

void TNomogramPlot::BuildGuideLines() {
  guideLines_.clear();
  if (!operatingPoint_) return;
  const TPlotPoint p{operatingPoint_->A, operatingPoint_->B};
  // One guide runs from each axis to the point: for (300, 150) they start at (0, 150) and (300,
  // 0).
  for (TPlotPoint from : {TPlotPoint{0, p.Y}, TPlotPoint{p.X, 0}}) {
    TNomogramPlotLine line;
    line.Points = {from, p};
    line.Color = pointColor_;
    line.Dotted = true;
    guideLines_.push_back(std::move(line));
  }
}

// Worked out anew on each call from the current size, font and axis labels, so a resize needs no
// RefreshPlot. yMargin_ belongs to the left edge and xMargin_ to the bottom.
QRectF TNomogramPlot::PlotArea() const {
  const QFontMetrics fm(font());
  const int labelWidth = std::max(fm.horizontalAdvance(AxisLabel(frame_.YMin)),
                                  fm.horizontalAdvance(AxisLabel(frame_.YMax)));
  const int titleRoom = showAxisTitles_ ? fm.height() + 4 : 0;
  const double left = yMargin_ + titleRoom + labelWidth + 6;
  const double bottom = xMargin_ + titleRoom + fm.height() + 6;
  const double top = fm.height() / 2.0 + 4;
  const double right = fm.horizontalAdvance(AxisLabel(frame_.XMax)) / 2.0 + 4;
  // At least one pixel each way, so a widget smaller than its margins does not give a negative
  // size.
  return QRectF(left, top, std::max(1.0, width() - left - right),
                std::max(1.0, height() - top - bottom));
}

// Linear mapping from display units. Pixel rows grow downwards, so B is measured up from the
// bottom edge: with an axis from 0 to 200, a B of 50 lies a quarter of the height above it. Both
// axis ranges must be nonzero, as they are divisors.
QPointF TNomogramPlot::ToPixel(TPlotPoint p) const {
  const QRectF area = PlotArea();
  const double x = area.left() + (p.X - frame_.XMin) / (frame_.XMax - frame_.XMin) * area.width();
  const double y =
      area.bottom() - (p.Y - frame_.YMin) / (frame_.YMax - frame_.YMin) * area.height();
  return {x, y};
}

void TNomogramPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const QRectF area = PlotArea();

  // Background: the boundary, the segment lines and the guide lines inside the frame.
  painter.save();
  // Cuts the shapes off at the frame, as guide lines start from zero even where the axis range
  // does not include it.
  painter.setClipRect(area);
  painter.setRenderHint(QPainter::Antialiasing);
  auto drawLine = [&](const TNomogramPlotLine& line) {
    QPolygonF polygon;
    for (const TPlotPoint& p : line.Points) polygon << ToPixel(p);
    QPen pen(BgrToQColor(line.Color), line.Thickness, line.Dotted ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    // A fill colour of zero or more gives a closed, filled polygon; a negative one gives an open
    // line.
    if (line.FillColor >= 0) {
      painter.setBrush(BgrToQColor(line.FillColor));
      painter.drawPolygon(polygon);
    } else {
      painter.setBrush(Qt::NoBrush);
      painter.drawPolyline(polygon);
    }
  };
  // Drawn first, so its fill does not cover the segment and guide lines.
  if (boundary_) drawLine(*boundary_);
  for (const TNomogramPlotLine& line : segmentLines_) drawLine(line);
  for (const TNomogramPlotLine& line : guideLines_) drawLine(line);
  // Lifts the clip, since the ticks, labels and titles lie outside the frame.
  painter.restore();

  // The axes: the frame with its divisions and labels, then the titles.
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);
  const QFontMetrics fm(font());
  // Both ends get a tick: four divisions over 0 to 200 would give 0, 50, 100, 150 and 200.
  for (int k = 0; k <= Divisions; ++k) {
    const double x = frame_.XMin + (frame_.XMax - frame_.XMin) * k / Divisions;
    const double y = frame_.YMin + (frame_.YMax - frame_.YMin) * k / Divisions;
    const QPointF px = ToPixel({x, frame_.YMin});
    const QPointF py = ToPixel({frame_.XMin, y});
    painter.drawLine(px, px + QPointF(0, 4));
    painter.drawLine(py, py - QPointF(4, 0));
    const QString xl = AxisLabel(x);
    const QString yl = AxisLabel(y);
    // The point given to drawText is the left end of the baseline, hence half the width taken off
    // to centre the label and the ascent added to put it below the tick.
    painter.drawText(QPointF(px.x() - fm.horizontalAdvance(xl) / 2.0, px.y() + 6 + fm.ascent()),
                     xl);
    painter.drawText(QPointF(py.x() - 6 - fm.horizontalAdvance(yl), py.y() + fm.ascent() / 2.0),
                     yl);
  }
  if (!xTitle_.empty()) {
    painter.drawText(QRectF(area.left(), height() - xMargin_ - fm.height(), area.width(),
                            fm.height()),
                     Qt::AlignCenter, QString::fromStdString(xTitle_));
  }
  if (!yTitle_.empty()) {
    painter.save();
    painter.translate(yMargin_, area.center().y());
    // After the turn, x runs up the widget and y to the right, so the rectangle below is centred
    // on the plot area's height and the title reads upwards.
    painter.rotate(-90);
    painter.drawText(QRectF(-area.height() / 2, 0, area.height(), fm.height()), Qt::AlignCenter,
                     QString::fromStdString(yTitle_));
    painter.restore();
  }

  // The markers: circles at the breakpoints, a filled circle at the operating point.
  auto markerRect = [&](TPlotPoint p) {
    const QPointF c = ToPixel(p);
    // Rounded to whole pixels so that the circles keep an even shape.
    return QRectF(std::round(c.x() - kMarkerSize / 2), std::round(c.y() - kMarkerSize / 2),
                  kMarkerSize, kMarkerSize);
  };
  painter.setPen(BgrToQColor(boundary_ ? boundary_->Color : boundaryColor_));
  // The brush is still empty here, so the breakpoint circles stay hollow. With the clip lifted, a
  // circle on the frame's edge is drawn whole.
  for (std::size_t i = 0; i < aValues_.size(); ++i)
    painter.drawEllipse(markerRect({aValues_[i], bValues_[i]}));
  painter.setPen(Qt::black);
  if (operatingPoint_) {
    painter.setPen(BgrToQColor(pointColor_));
    painter.setBrush(BgrToQColor(pointColor_));
    painter.drawEllipse(markerRect({operatingPoint_->A, operatingPoint_->B}));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
  }
}

}  // namespace ky
