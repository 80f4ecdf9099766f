// The drawing surface of the nomogram plot: a nomogram's limiting boundary in the plane of
// interface A flow (horizontal) against interface B flow (vertical), filled, with the
// extensions of its segments across the plot, markers at the breakpoints and the
// operating point with dotted guide lines to the axes. The plot holds copies of the points
// in display units and knows nothing of nomograms; changes of points, colours or the
// operating point show on the next RefreshPlot.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network/interfaces/Nomogram.h"
#include "network/interfaces/forms/NomogramPlotGeometry.h"

namespace ky {

// Colours are in the platform's blue-green-red order.
struct TNomogramPlotLine {
  std::vector<TPlotPoint> Points;
  int Color = 0;
  int FillColor = -1;  // -1: not filled
  int Thickness = 1;
  bool Dotted = false;
};

// A colour in the platform's blue-green-red order as a Qt colour.
QColor BgrToQColor(int color);

// The axis title of interface A or B: the caption text followed by "[", the real power
// unit and "]".
std::string NomogramAxisTitle(bool interfaceB);

class TNomogramPlot : public QWidget {
  Q_OBJECT

 public:
  TNomogramPlot(QWidget* owner, bool showAxisTitles);
  ~TNomogramPlot() override;

  void AddPoint(double a, double b);
  void ClearPoints();
  // A negative colour leaves that colour unchanged.
  void SetColors(int boundaryColor, int pointColor);
  void SetOperatingPoint(double a, double b);
  void ClearOperatingPoint();
  // Rebuilds the axes, the boundary, the segment lines and the guide lines, in that order,
  // and repaints.
  void RefreshPlot();

  const std::vector<double>& AValues() const { return aValues_; }
  const std::vector<double>& BValues() const { return bValues_; }
  int BoundaryColor() const { return boundaryColor_; }
  int PointColor() const { return pointColor_; }
  const TNomogramOperatingPoint* OperatingPoint() const { return operatingPoint_.get(); }

  // ---- What the last refresh built ----
  const TPlotFrame& Frame() const { return frame_; }
  const std::string& Title() const { return title_; }
  const std::string& XAxisTitle() const { return xTitle_; }
  const std::string& YAxisTitle() const { return yTitle_; }
  int XMargin() const { return xMargin_; }
  int YMargin() const { return yMargin_; }
  // Axis divisions.
  static constexpr int Divisions = 5;
  const std::optional<TNomogramPlotLine>& Boundary() const { return boundary_; }
  const std::vector<TNomogramPlotLine>& SegmentLines() const { return segmentLines_; }
  const std::vector<TNomogramPlotLine>& GuideLines() const { return guideLines_; }

  // The pixel position of a point in display units.
  QPointF ToPixel(TPlotPoint p) const;
  // The rectangle of the visible area in pixels.
  QRectF PlotArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildAxes();
  void BuildBoundary();
  void BuildSegmentLines();
  void BuildGuideLines();

  std::vector<double> aValues_;
  std::vector<double> bValues_;
  bool showAxisTitles_;
  int boundaryColor_;
  int pointColor_;
  std::unique_ptr<TNomogramOperatingPoint> operatingPoint_;

  TPlotFrame frame_;
  std::string title_;
  std::string xTitle_;
  std::string yTitle_;
  int xMargin_ = 8;
  int yMargin_ = 5;
  std::optional<TNomogramPlotLine> boundary_;
  std::vector<TNomogramPlotLine> segmentLines_;
  std::vector<TNomogramPlotLine> guideLines_;
};

}  // namespace ky
