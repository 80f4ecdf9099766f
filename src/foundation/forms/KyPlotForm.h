// The base of the quick x-y chart windows (the column plot of a data grid, the PV and QV
// curve results). It shows one TKySeriesPlotterInfo: the chart title, the two axis titles,
// the axis labels in the program's locale settings and, when asked, a build-date footer.
// The concrete window supplies the chart (GetChart) and places the lines on it
// (AttachSeries, usually through AttachChartLines).
//
// The window and its info free each other: closing (or deleting) the window frees the info
// and takes it out of its list; freeing the info first deletes the window.
#pragma once

#include <QString>

#include "foundation/SeriesPlotterInfo.h"
#include "ui/forms/RootDialogForm.h"

class QChart;
class QGraphicsSimpleTextItem;
class QValueAxis;

namespace ky {

class TKyPlotForm : public TRootDialogForm, public IKyPlotWindow {
  Q_OBJECT

 public:
  // Owner: the grid (or window) the chart belongs to. The info learns of this window.
  TKyPlotForm(QWidget* owner, TKySeriesPlotterInfo* info);
  ~TKyPlotForm() override;

  TKySeriesPlotterInfo* Info() const { return info_; }

  virtual QChart* GetChart() = 0;
  // Puts the info's chart lines on the chart.
  void AttachSeries() override = 0;
  // The info is given up: it leaves its list and is freed.
  virtual void ReleaseInfo();

  // The chart title shows PlotName.
  void ShowTitle();
  // Axis titles XCaption (bottom) and YCaption (left), labels as "#,##0.#######".
  void SetAxes();
  // The footer "Build Date: ..." at the bottom right when the info asks for it; else hidden.
  void ShowBuildDate();
  // Writes the info's series as text; a failure is shown to the user. True when written.
  bool SaveToTextFile(const QString& fileName);

  // ---- IKyPlotWindow ----
  void ShowPlotWindow() override;
  void FreeWindowOfInfo() override;

  // The footer item (null until ShowBuildDate first showed it).
  QGraphicsSimpleTextItem* Footer() const { return footer_; }

 protected:
  void AfterCreation() override;
  // Replaces the chart's lines by the info's chart lines, on the bottom and left axes,
  // with the axis ranges set to the points.
  void AttachChartLines(QChart* chart);
  // The chart's bottom or left value axis, made when the chart has none.
  QValueAxis* ChartAxis(QChart* chart, Qt::Alignment alignment);

 private:
  void PlaceFooter();

  TKySeriesPlotterInfo* info_;
  QGraphicsSimpleTextItem* footer_ = nullptr;
};

}  // namespace ky
