// Graph windows: an x-y graph with independent X and Y scales, a clickable X and Y axis
// (a click opens the axis dialog) and a small pop-up menu. The base of the strip charts and
// of the curve windows. Margins are counted in font heights.
#pragma once

#include <QDialog>
#include <QWidget>

#include <string>

#include "plots/GraphAxes.h"

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class QPainter;
class QSpinBox;

namespace ky {

class TGraphWin : public QWidget {
 public:
  explicit TGraphWin(QWidget* parent = nullptr, bool buildMenu = true);

  double XMin = 0;
  double XMax = 1;
  double YMin = 0;
  double YMax = 1;
  double LeftMargin = 6;
  double BottomMargin = 4;
  bool OffersDataCopy = false;
  TAxisSettings& XAxis() { return xAxis_; }
  TAxisSettings& YAxis() { return yAxis_; }

  void SetXTitle(const std::u16string& title);
  void SetYTitle(const std::u16string& title);
  void SetXIntervals(int intervals);
  void SetYIntervals(int intervals);
  void SetXAxisPosition(std::uint8_t position);
  void SetYAxisPosition(std::uint8_t position);

  // Zooms the view about its centre: a factor of 2 shows half the extent on both axes (a
  // factor that is not positive does nothing). Text keeps its size. Redraws when asked.
  void Zoom(bool redraw, double factor);

  // Font height in pixels (the window's font; zooming does not change it).
  int GetFontHeight() const;
  // The plot area: left column, bottom row, width and height in pixels.
  QRect PlotArea() const;
  QPointF ToPixel(double x, double y) const;

  // Draws the graph: background, contents, axes (the Y title only when asked).
  void Render(QPainter& painter, bool withYTitle);
  // The picture of the window as an image file (PNG, JPEG or BMP by extension; PNG for any
  // other), and as a vector image (SVG) without the Y title. False when the file could not be
  // written (the old file stays).
  bool ExportImage(const QString& fileName);
  bool SaveAsVectorImage(const QString& fileName);
  // The picture without the Y title on the clipboard, as an SVG drawing and as an image.
  void CopyImageToClipboard();

  // The pop-up menu (null without one), its copy-data item shown when OffersDataCopy is set.
  QMenu* PopupMenu();
  // The axis dialogs for the axis (0 X, 1 Y); in tests they are answered through WhenModal.
  void SetDisplayOptions(int axis);

 protected:
  // Called after an axis dialog changed the axes.
  virtual void AxesChanged() {}
  virtual void CopyDataToClipboard();
  // What the graph shows inside its axes.
  virtual void DrawContents(QPainter& /*painter*/) {}
  void BuildMenu();

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The wheel zooms in (away from the user) and out by a quarter.
  void wheelEvent(QWheelEvent* event) override;

 private:
  void DrawXAxis(QPainter& painter);
  void DrawYAxis(QPainter& painter, bool withTitle);
  int AxisHit(QPoint point) const;

  TAxisSettings xAxis_;
  TAxisSettings yAxis_;
  QMenu* menu_ = nullptr;
  QAction* copyData_ = nullptr;
};

// "Axis Scaling Dialog": extents, interval count, margin, font size and bold.
class TAxisDialog : public QDialog {
 public:
  TAxisDialog(QWidget* owner, const QString& caption, const QString& minLabel, const QString& maxLabel,
              const QString& intervalsLabel, const TAxisDialogFields& fields);
  TAxisDialogFields Fields() const;
  QLineEdit* Min = nullptr;
  QLineEdit* Max = nullptr;
  QLineEdit* NumInt = nullptr;
  QDoubleSpinBox* MarginWidth = nullptr;
  QSpinBox* FontSize = nullptr;
  QCheckBox* BoldFont = nullptr;

 private:
  double startMargin_ = 0;
};

// "X Strip-chart Axis Options": the minutes shown and the interval count.
class TAxis2Dialog : public QDialog {
 public:
  TAxis2Dialog(QWidget* owner, const TStripAxisDialogFields& fields);
  TStripAxisDialogFields Fields() const;
  QLineEdit* Min = nullptr;
  QLineEdit* NumInt = nullptr;
};

}  // namespace ky
