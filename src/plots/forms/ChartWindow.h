// The chart window: a small stay-on-top window holding one chart with a pop-up menu to
// copy, print, set up the printer, save the chart as an image and close. A base class: the
// curve window that derives from it adds its series and its data points.
#pragma once

#include <QWidget>

#include "ui/forms/PictureFiles.h"

#include <functional>
#include <string>
#include <string_view>

class QChart;
class QChartView;
class QMenu;
class QPainter;

namespace ky {

// Save formats, in the order of the save dialog's filter.
inline constexpr int KyChartSaveBitmap = 1;
inline constexpr int KyChartSaveVector = 2;
inline constexpr int KyChartSaveJpeg = 3;

// The name a chart is saved under: the format's extension put on a name without one.
std::string ChartSaveFileName(const std::string& fileName, int format);

// Whether a picture may be written to the file: a file that is not there, or the user
// agrees to overwrite it (the question's texts from the caption section; no answer: no).
bool OverwriteAgreed(const std::string& fileName, std::string_view section);
// A vector picture (SVG) of the size drawn by Paint, written whole.
bool WriteVectorPicture(const QString& fileName, QSize size, const std::function<void(QPainter&)>& paint);
// The widget's picture on the clipboard, as a vector drawing and as an image.
void CopyWidgetPicture(QWidget& widget);
// The widget's picture as bitmap, vector picture or JPEG (KyChartSave...).
bool SaveWidgetPicture(QWidget& widget, const std::string& fileName, int format);

class TfrmTeeChart : public QWidget {
 public:
  TfrmTeeChart(QWidget* owner, const QString& caption);

  QChart* Chart1() const { return chart_; }
  QChartView* ChartView() const { return view_; }
  QMenu* PopupMenu() const { return menu_; }

  virtual void RefreshChart();
  virtual void AddDataPoint(bool refresh, double value1, double value2) = 0;

  // Saves the chart in the format (KyChartSave...): an existing file is overwritten only
  // when the user agrees. The file written, empty when nothing was.
  std::string SaveChartAs(const std::string& fileName, int format);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void SaveAsClicked();
  void PrintClicked();

  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace ky
