/*
 * Shows plots as tabbed dock panels inside a single floating main window, created when first
 * needed. A panel adds itself to panels_ when built and erases itself when destroyed, so closing a
 * tab by hand and deleting the panel from code end the same way, and a loop that deletes panels
 * must expect the list to shrink under it. The plot list calls in through the displays interface
 * when definitions change. Panels keep plain pointers to their plots, so they have to be closed
 * before a plot is freed.
 */
#include "plots/forms/PlotWindows.h"

#include <QApplication>
#include <QMainWindow>

#include <algorithm>

#include "plots/forms/PlotCharts.h"

namespace ky {

namespace {
constexpr int kFloatingWidth = 600;
constexpr int kFloatingHeight = 480;
}  // namespace

TKyPlotPanel::TKyPlotPanel(QMainWindow* host, TKyPlot* plot, TKyPlotWindows* windows)
    : QDockWidget(QString::fromStdString(plot->Name), host), plot_(plot), windows_(windows) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromStdString("plot:" + plot->Name));
  setWidget(new QWidget(this));
  windows_->panels_.push_back(this);
}

TKyPlotPanel::~TKyPlotPanel() {
  // The TKyPlotWindows destructor nulls windows_ before deleting a panel, which keeps the panel
  // from touching a list that is being torn down.
  if (!windows_) return;
  std::erase(windows_->panels_, this);
  if (windows_->panels_.empty() && windows_->host_) windows_->host_->hide();
}

std::vector<TKyChart*> TKyPlotPanel::Charts() const { return KyChartsIn(ChartHost()); }

void TKyPlotPanel::ShowPlot() {
  // A new host widget frees the old charts with their event filter.
  QWidget* old = widget();
  setWidget(new QWidget(this));
  // QDockWidget::setWidget does not delete the widget it replaces.
  delete old;
  KyShowPlotInControl(*plot_, ChartHost());
  // The charts are placed by the host's size once it is laid out.
  for (TKyChart* chart : Charts()) KyPlaceChart(*plot_->SubPlots()[chart->SubPlotIndex()], *chart);
}

// ---------------------------------------------------------------------------------------

TKyPlotWindows::TKyPlotWindows(TKyPlotList& list) : list_(list) { list_.SetDisplays(this); }

TKyPlotWindows::~TKyPlotWindows() {
  // Another object may have installed itself since; its registration is left alone.
  if (list_.Displays() == this) list_.SetDisplays(nullptr);
  for (TKyPlotPanel* panel : std::vector<TKyPlotPanel*>(panels_)) {
    panel->windows_ = nullptr;
    delete panel;
  }
  panels_.clear();
  delete host_.data();
}

QMainWindow* TKyPlotWindows::HostFor(QWidget* owner) {
  // host_ is a QPointer, so it turns null when the owner destroys the window, and the next call
  // builds a new one. While a host exists, a different owner is ignored.
  if (!host_) {
    // The floating site of the panels: a window of its own, tabs on top.
    host_ = new QMainWindow(owner, Qt::Window);
    host_->setObjectName("plotHost");
    host_->setWindowTitle(QStringLiteral("Plots"));
    host_->setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    host_->setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    host_->resize(kFloatingWidth, kFloatingHeight);
  }
  return host_;
}

void TKyPlotWindows::GeneratePlots(QWidget* owner, const std::vector<TKyPlot*>& plots) {
  QMainWindow* host = HostFor(owner);
  const std::vector<TKyPlotPanel*> before = panels_;
  TKyPlotPanel* anchor = before.empty() ? nullptr : before.front();
  // Pointers in before can dangle once a panel is deleted, so membership in panels_ is tested
  // before an old panel is dereferenced.
  auto isOpen = [this](TKyPlotPanel* p) { return std::find(panels_.begin(), panels_.end(), p) != panels_.end(); };
  for (TKyPlot* plot : plots) {
    if (!plot) continue;
    auto* panel = new TKyPlotPanel(host, plot, this);
    if (anchor) {
      host->tabifyDockWidget(anchor, panel);
    } else {
      host->addDockWidget(Qt::TopDockWidgetArea, panel);
      if (!host->isVisible()) host->resize(kFloatingWidth, kFloatingHeight);
      anchor = panel;
    }
    // The old panel goes only after its replacement is docked: panels_ never runs empty here,
    // which would hide the host, and the tab group keeps an anchor. With A and B open,
    // regenerating A tabs the new panel onto A, then makes it the anchor.
    for (TKyPlotPanel* old : before)
      if (isOpen(old) && old->Plot() == plot) {
        if (old == anchor) anchor = panel;
        delete old;
      }
    panel->show();
    panel->raise();
    panel->ShowPlot();
  }
  if (!panels_.empty()) host->show();
}

void TKyPlotWindows::GeneratePlotsWithAutoShow(QWidget* owner, std::uint8_t autoShow) {
  std::vector<TKyPlot*> plots;
  for (const auto& plot : list_.Plots())
    if (plot->AutoShow == autoShow) plots.push_back(plot.get());
  GeneratePlots(owner, plots);
}

void TKyPlotWindows::ReloadChartData() {
  for (TKyPlotPanel* panel : panels_)
    for (TKyChart* chart : panel->Charts()) chart->ReloadData();
}

void TKyPlotWindows::RefreshPlotLayout(TKyPlot* plot) {
  for (TKyPlotPanel* panel : panels_) {
    bool resized = false;
    for (TKyChart* chart : panel->Charts()) {
      TKySubPlot* sub = chart->SubPlot();
      if (plot && sub->Plot() != plot) continue;
      // Tiling covers the whole plot, so it runs once per panel, before the first chart is placed.
      if (!resized) {
        sub->Plot()->TileSubPlots();
        resized = true;
      }
      chart->setVisible(sub->Visible());
      KyPlaceChart(*sub, *chart);
    }
  }
}

void TKyPlotWindows::ClosePlotDisplays(TKyPlot* plot) {
  // Walking backwards keeps the lower indexes valid as panels erase themselves; the size is
  // checked again in case a deletion removed more than one.
  for (std::size_t i = panels_.size(); i-- > 0;)
    if (i < panels_.size() && (!plot || panels_[i]->Plot() == plot)) delete panels_[i];
}

void TKyPlotWindows::RebuildPlotDisplays(TKyPlot* plot) {
  for (std::size_t i = panels_.size(); i-- > 0;) {
    if (i >= panels_.size()) continue;
    TKyPlotPanel* panel = panels_[i];
    if (plot && panel->Plot() != plot) continue;
    // A plot left without sub-plots has nothing to draw, so its panel closes.
    if (panel->Plot()->SubPlotCount() == 0) {
      delete panel;
      continue;
    }
    panel->ShowPlot();
  }
}

void TKyPlotWindows::RefreshSubPlotCharts(TKySubPlot* subPlot) {
  for (TKyPlotPanel* panel : panels_)
    for (TKyChart* chart : panel->Charts())
      if (chart->SubPlot() == subPlot) chart->Rebuild();
}

}  // namespace ky
