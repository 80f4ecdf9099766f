// The transient-stability window's pages of the engine's present states, the run's
// minimum and maximum values and the generators' SMIB eigenvalues (see TSMainForm.h).
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/DateTime.h"
#include "grids/forms/KyStringGridView.h"
#include "stability/forms/TSMainForm.h"
#include "stability/forms/TSNetworkGrids.h"
#include "stability/forms/TSStateGrids.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSGenSMIB.h"
#include "stability/run/TSRunCaseServices.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

QWidget* TSStatePagesNamed(const char* name, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QString::fromLatin1(name));
  return page;
}

}  // namespace

namespace {

TKyStringGridView* TSStatePagesView(TKyStringGrid& grid, QWidget* parent, const char* name) {
  // The grid is completed before the view is made on it, the same order as in AddPlotGrid.
  grid.AfterConstruction();
  auto* view = new TKyStringGridView(grid, parent);
  // The suffix keeps the view's object name apart from its tab's: tab "tabSheetGenStates" holds
  // view "tabSheetGenStatesGrid".
  view->setObjectName(QString::fromLatin1(name) + QStringLiteral("Grid"));
  return view;
}

}  // namespace

// The tab owns the view through Qt's parent chain, but not the grid, which the callers keep in a
// member of the window.
void TTSMainFrm::AddGridTab(QTabWidget* pages, TKyTSMapRecordGrid& grid, const char* name, const char* caption) {
  QWidget* tab = TSStatePagesNamed(name, pages);
  (new QVBoxLayout(tab))->addWidget(TSStatePagesView(grid, tab, name), 1);
  pages->addTab(tab, QString::fromLatin1(caption));
}

QWidget* TTSMainFrm::BuildStatesPage() {
  QWidget* page = TSStatePagesNamed("tabSheetPresentStates", this);
  auto* layout = new QVBoxLayout(page);
  auto* outer = new QTabWidget(page);
  outer->setObjectName(QStringLiteral("PageControlPresentStates"));
  QWidget* objects = TSStatePagesNamed("tabSheetPresentObjectStates", outer);
  auto* objectsLayout = new QVBoxLayout(objects);
  stateTabs_ = new QTabWidget(objects);
  stateTabs_->setObjectName(QStringLiteral("pagePresentObjectStates"));
  TTSMapPowerSystem& map = setup_.Map();
  genStateGrid_ = std::make_unique<TKyTSGenStateGrid>(map, 80);
  busStateGrid_ = std::make_unique<TKyTSBusStateGrid>(map, 80);
  allStateGrid_ = std::make_unique<TKyTSAllStateGrid>(map, 80);
  // The order of these three tabs must match the grids array in RefreshStateGrids, which picks the
  // grid by tab index.
  AddGridTab(stateTabs_, *genStateGrid_, "tabSheetGenStates", "Generators");
  AddGridTab(stateTabs_, *busStateGrid_, "tabSheetBusStates", "Buses");
  AddGridTab(stateTabs_, *allStateGrid_, "tabSheetAllStates", "All States");
  objectsLayout->addWidget(stateTabs_);
  outer->addTab(objects, QStringLiteral("Generator Terminal Values and States"));
  // This must stay the second tab, since RefreshStateGrids recognises the Y-bus page by index 1.
  outer->addTab(BuildYBusPage(outer), QStringLiteral("Transient Stability YBus"));
  presentStatesPages_ = outer;
  layout->addWidget(outer);
  // Connected after the tabs are in place, so adding them triggers no refresh.
  connect(stateTabs_, &QTabWidget::currentChanged, this, [this] { RefreshStateGrids(false); });
  connect(outer, &QTabWidget::currentChanged, this, [this] { RefreshStateGrids(false); });
  return page;
}

QWidget* TTSMainFrm::BuildYBusPage(QWidget* parent) {
  QWidget* page = TSStatePagesNamed("tabSheetYBus", parent);
  ybusGrid_ = std::make_unique<TKyTSYBusGrid>(&setup_.Case(), setup_.Solution(), 100);
  (new QVBoxLayout(page))->addWidget(TSStatePagesView(*ybusGrid_, page, "tabSheetYBus"), 1);
  return page;
}

// Fetches the matrix anew each time. A failure goes to the log instead of a message box, and the
// grid is still redrawn.
void TTSMainFrm::RefreshYBusGrid() {
  std::string error;
  if (!TSFetchYBus(setup_, error)) AddMessageToLog(UTF8ToWide("Transient stability Y-bus not shown: " + error), true);
  ybusGrid_->RefreshDisplay();
}

QWidget* TTSMainFrm::BuildMinMaxPage(QWidget* parent) {
  QWidget* page = TSStatePagesNamed("tabSheetMinMax", parent);
  auto* layout = new QVBoxLayout(page);
  minMaxTabs_ = new QTabWidget(page);
  minMaxTabs_->setObjectName(QStringLiteral("PageControlResultsMinMax"));
  genMinMaxGrid_ = std::make_unique<TKyTSGenMinMaxGrid>(setup_.Map(), 85);
  busMinMaxGrid_ = std::make_unique<TKyTSBusMinMaxGrid>(setup_.Map(), 85);
  AddGridTab(minMaxTabs_, *genMinMaxGrid_, "tabSheetGenMinMax", "Generators");
  AddGridTab(minMaxTabs_, *busMinMaxGrid_, "tabSheetBusMinMax", "Buses");
  layout->addWidget(minMaxTabs_);
  // A change of tab refreshes both grids, so neither depends on which tab is showing.
  connect(minMaxTabs_, &QTabWidget::currentChanged, this, [this] { RefreshMinMaxGrids(); });
  return page;
}

QWidget* TTSMainFrm::BuildEigenPage() {
  QWidget* page = TSStatePagesNamed("tabSheetEigenAnalysis", this);
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(AddButton("btnEigenAnalysis", "Run SMIB Eigen Analysis", &TTSMainFrm::EigenAnalysisClick));
  top->addSpacing(20);
  top->addWidget(new QLabel(QStringLiteral("Eigenvalue Analysis Last Run:    "), page));
  eigenStamp_ = new QLineEdit(page);
  eigenStamp_->setObjectName(QStringLiteral("eEigenValueAnalysisTimeStamp"));
  eigenStamp_->setReadOnly(true);
  eigenStamp_->setMinimumWidth(220);
  top->addWidget(eigenStamp_);
  top->addStretch(1);
  layout->addLayout(top);
  eigenGrid_ = std::make_unique<TKyTSGenEigenAnalysisGrid>(setup_.Map(), 85);
  layout->addWidget(TSStatePagesView(*eigenGrid_, page, "eigenAnalysis"), 1);
  return page;
}

// Prepares the states or eigenvalue page when it becomes the current one; for other pages it does
// nothing.
void TTSMainFrm::StatePageShown() {
  QWidget* shown = mainPageControl_->currentWidget();
  const bool states = shown == Page("tabSheetPresentStates");
  const bool eigen = shown == Page("tabSheetEigenAnalysis");
  if (!states && !eigen) return;
  // Initialization comes before the grids are refreshed, so that they read the engine's values
  // after it. The controls are refreshed only when the call returns true.
  if (controller_.EnsureInitialized()) RefreshControls();
  if (states) RefreshStateGrids(true);
  if (eigen) RefreshEigenPage();
}

// With all set, each grid is refreshed whatever is on screen. Otherwise nothing happens unless the
// states page is current, and then only the visible grid is redrawn, which spares fetching the
// Y-bus needlessly.
void TTSMainFrm::RefreshStateGrids(bool all) {
  if (!all && mainPageControl_->currentWidget() != Page("tabSheetPresentStates")) return;
  const bool ybusShown = presentStatesPages_ != nullptr && presentStatesPages_->currentIndex() == 1;
  if (ybusGrid_ && (all || ybusShown)) RefreshYBusGrid();
  TKyTSMapRecordGrid* grids[] = {genStateGrid_.get(), busStateGrid_.get(), allStateGrid_.get()};
  // For example, with all false and the "Buses" tab open, only i = 1 is refreshed; with the Y-bus
  // page open, none of the three is. Grids not yet built are null and skipped.
  for (int i = 0; i < 3; ++i)
    if (grids[i] != nullptr && (all || (!ybusShown && stateTabs_->currentIndex() == i))) grids[i]->RefreshDisplay();
}

void TTSMainFrm::RefreshMinMaxGrids() {
  if (genMinMaxGrid_) genMinMaxGrid_->RefreshDisplay();
  if (busMinMaxGrid_) busMinMaxGrid_->RefreshDisplay();
}

void TTSMainFrm::RefreshEigenPage() {
  const double stamp = setup_.Solution().EigenAnalysisStamp;
  // A stamp of 0 means that no analysis has been run, so a text takes the place of a date.
  eigenStamp_->setText(stamp > 1 ? Q(DateTimeToTextMs(stamp)) : QStringLiteral("Not Run"));
  eigenGrid_->RefreshDisplay();
}

void TTSMainFrm::EigenAnalysisClick() {
  // Qt keeps override cursors on a stack, so this call needs its matching restore below, or the
  // wait cursor would stay.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The analysis works on the map's records, so the engine is initialized before it.
  controller_.EnsureInitialized();
  // The analysis returns how many eigenvalue columns the grid needs. The count must be set before
  // RefreshEigenPage redraws the grid, or the old number of columns would be shown.
  eigenGrid_->EigenvalueColumnCount = RunSMIBEigenAnalysis(setup_.Map());
  RefreshEigenPage();
  QApplication::restoreOverrideCursor();
  RefreshControls();
}

}  // namespace ky
