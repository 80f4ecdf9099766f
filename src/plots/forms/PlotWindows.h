// The docking windows of a plot list: one panel per shown plot in a floating window of the
// list, the first panel taking the window and every later one tabbed onto it; the list tells
// them to rebuild, refresh or close when definitions change.
#pragma once

#include <QDockWidget>
#include <QPointer>

#include <vector>

#include "plots/PlotList.h"

class QMainWindow;

namespace ky {

class TKyChart;
class TKyPlotWindows;

// A docking panel showing one plot; it frees itself when closed.
class TKyPlotPanel : public QDockWidget {
 public:
  TKyPlotPanel(QMainWindow* host, TKyPlot* plot, TKyPlotWindows* windows);
  ~TKyPlotPanel() override;
  TKyPlot* Plot() const { return plot_; }
  // The widget the charts live in.
  QWidget* ChartHost() const { return widget(); }
  std::vector<TKyChart*> Charts() const;
  // Frees the charts and shows the plot again.
  void ShowPlot();

 private:
  friend class TKyPlotWindows;
  TKyPlot* plot_;
  TKyPlotWindows* windows_;
};

class TKyPlotWindows : public IKyPlotDisplays {
 public:
  // Installs itself as the list's displays (and removes itself when destroyed).
  explicit TKyPlotWindows(TKyPlotList& list);
  ~TKyPlotWindows() override;
  TKyPlotWindows(const TKyPlotWindows&) = delete;
  TKyPlotWindows& operator=(const TKyPlotWindows&) = delete;

  // The open panels, oldest first.
  const std::vector<TKyPlotPanel*>& Panels() const { return panels_; }
  // The floating window that holds the panels (owned by the owner when one is given).
  QMainWindow* HostFor(QWidget* owner);

  // A panel per plot (empty entries skipped): docked as a tab onto the first open panel,
  // or floating when there is none; an older panel of the same plot is closed.
  void GeneratePlots(QWidget* owner, const std::vector<TKyPlot*>& plots);
  // The plots whose AutoShow is the value, in list order (0 at completion, 1 on run).
  void GeneratePlotsWithAutoShow(QWidget* owner, std::uint8_t autoShow);
  void ReloadChartData();
  // Every chart of the plot (all plots for null) shows exactly when its sub-plot is visible.
  void RefreshPlotLayout(TKyPlot* plot) override;

  void ClosePlotDisplays(TKyPlot* plot) override;
  void RebuildPlotDisplays(TKyPlot* plot) override;
  void RefreshSubPlotCharts(TKySubPlot* subPlot) override;

 private:
  friend class TKyPlotPanel;
  TKyPlotList& list_;
  QPointer<QMainWindow> host_;
  std::vector<TKyPlotPanel*> panels_;
};

}  // namespace ky
