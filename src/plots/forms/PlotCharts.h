// The charts of plot definitions: one chart per visible sub-plot, laid out in its host by
// the sub-plot's percent rectangle; one vertical axis per axis group, stacked on the left;
// one line (and an optional symbol series) per plot series. Charts are rebuilt from the
// definitions after every change and read back into them after the user edited a chart;
// no setting lives only in a chart.
#pragma once

#include <QChartView>
#include <QMap>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "plots/PlotChartLayout.h"
#include "plots/PlotModel.h"

class QAbstractAxis;
class QAbstractSeries;
class QGraphicsSimpleTextItem;
class QMenu;
class QAction;
class QToolButton;

namespace ky {

class TKyChart;

// The part of a chart under the mouse, and the options page it opens.
enum class TKyChartPart : std::uint8_t { Panel, Legend, Axis, Series, PlotArea, Title };

// The chart's options menu; its button and a right click open it.
class TKyChartMenu {
 public:
  // Editor pages, numbered as the options dialog's pages.
  static constexpr int kAxisPage = 2, kTitlesPage = 3, kLegendPage = 4, kPanelPage = 5, kSeriesPage = 9;

  explicit TKyChartMenu(TKyChart& chart);
  ~TKyChartMenu();
  QMenu* Menu() const { return menu_; }
  void SetContext(int page, QAbstractSeries* series, int index);
  int Page() const { return page_; }
  QAbstractSeries* ClickedSeries() const { return series_; }
  int ClickedIndex() const { return index_; }
  // Enables the items for the context (on every pop-up).
  void UpdateItems();
  QAction* SeriesInformationAction() const { return info_; }
  // "Plot Series Information...": the statistics and the clicked point, shown through the
  // message sink; the text, empty without a clicked series.
  std::string SeriesInformation() const;

 private:
  TKyChart& chart_;
  QMenu* menu_;
  QAction* info_;
  int page_ = kPanelPage;
  QPointer<QAbstractSeries> series_;
  int index_ = -1;
};

class TKyChart : public QChartView {
 public:
  TKyChart(QWidget* parent, TKySubPlot* subPlot);

  TKySubPlot* SubPlot() const { return subPlot_; }
  QChart* Chart() const { return chart(); }
  // The bottom axis, the left axis and the custom vertical axes (index i-1 for group i).
  QAbstractAxis* BottomAxis() const { return bottom_; }
  QAbstractAxis* LeftAxis() const { return left_; }
  const std::vector<QAbstractAxis*>& CustomAxes() const { return custom_; }
  // The plot series a chart series shows (null for one no plot series claims).
  TKyPlotSeries* PlotSeriesOf(const QAbstractSeries* series) const;
  // The foot caption under the plot area.
  QGraphicsSimpleTextItem* Footer() const { return footer_; }
  // How the vertical axes stack after the last build or visibility change.
  const TKyAxisStack& AxisStack() const { return stack_; }
  int SubPlotIndex() const { return index_; }
  void SetSubPlotIndex(int index) { index_ = index; }

  // Applies the sub-plot again, then repaints.
  void Rebuild();
  // Rebuilds the sub-plot's objects and reloads every series' points; the definitions are
  // not applied again.
  void ReloadData();
  // Symbol series follow their lines, and the vertical axes stack (the 7th and later are
  // hidden). Done after every build and whenever a series is shown or hidden.
  void StackAxes();

  // The options button in the bottom right corner and the menu it shares with a right click.
  QToolButton* OptionButton() const { return button_; }
  TKyChartMenu& OptionsMenu() { return *menu_; }
  // The part under a point of the view, with the series point there (index -1 for none).
  TKyChartPart PartAt(const QPoint& pos, QAbstractSeries** series = nullptr, int* index = nullptr) const;
  // A right click: sets the menu's context and pops it up, except over the plotting area.
  // Whether the menu was shown.
  bool RightClickAt(const QPoint& pos);
  // The hint for the mouse at the point: a series' statistics (a line's symbols show their
  // line's), the zoom and pan instructions over the plotting area, else nothing.
  QString HintAt(const QPoint& pos) const;
  // The statistics text of a chart series.
  QString StatisticsText(const QAbstractSeries* series) const;
  // Loads a saved look into the sub-plot (it names the file) and rebuilds; saves the look.
  bool LoadOptionsFile(const QString& fileName, std::string& errorText);
  bool SaveOptionsFile(const QString& fileName, std::string& errorText);
  // Writes the chart as a picture, whole: JPEG, BMP, PDF or SVG by the extension, else PNG.
  bool ExportTo(const QString& fileName) const;
  // Why the sub-plot's options file was not applied at the last build (empty when it was).
  const std::string& OptionsFileError() const { return templateError_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  friend void KyApplySubPlotToChart(TKySubPlot&, TKyChart&);
  friend void KyReadSubPlotFromChart(TKySubPlot&, TKyChart&);
  void PlaceFooter();
  void PlaceButton();
  void LegendClicked();

  TKySubPlot* subPlot_;
  QAbstractAxis* bottom_ = nullptr;
  QAbstractAxis* left_ = nullptr;
  std::vector<QAbstractAxis*> custom_;
  QMap<const QAbstractSeries*, TKyPlotSeries*> sources_;
  QGraphicsSimpleTextItem* footer_ = nullptr;
  TKyAxisStack stack_;
  int index_ = -1;
  bool built_ = false;
  std::string templateError_;
  QToolButton* button_ = nullptr;
  std::unique_ptr<TKyChartMenu> menu_;
  QPoint pressAt_;
  QPoint lastMove_;
  Qt::MouseButton pressed_ = Qt::NoButton;
  bool panned_ = false;
};

// Builds or rebuilds the chart from the sub-plot. Chart series are reused by their titles
// (a series whose title changed gets a new one); series no plot series claims are freed.
void KyApplySubPlotToChart(TKySubPlot& subPlot, TKyChart& chart);
// Stores the chart's current settings into the sub-plot.
void KyReadSubPlotFromChart(TKySubPlot& subPlot, TKyChart& chart);
// Sizes the chart from the sub-plot's rectangle in its parent (the whole parent for a plot
// of one sub-plot).
void KyPlaceChart(TKySubPlot& subPlot, TKyChart& chart);
// A new chart of the sub-plot in the parent, built and placed; null without a parent.
TKyChart* KyCreateChart(TKySubPlot& subPlot, QWidget* parent);
// Tiles the plot and shows a chart of every visible sub-plot in the control, placed again
// whenever the control is resized.
void KyShowPlotInControl(TKyPlot& plot, QWidget* control);
// The charts in a control, in child order.
std::vector<TKyChart*> KyChartsIn(QWidget* control);

// Colour values are 0x00BBGGRR.
QColor KyColorFromValue(std::int32_t value);
std::int32_t KyValueFromColor(const QColor& color);

}  // namespace ky
