// The pages of the transient-stability window: the step tree, the option pages, the events
// list, the validation page and the window's two files.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <optional>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/DateTime.h"
#include "foundation/DateTimeText.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "network/TSResultInput.h"
#include "oneline/caseview/ElementChoices.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "plots/PlotModel.h"
#include "plots/grids/PlotGrids.h"
#include "script/TransientStabilityData.h"
#include "stability/forms/TSEventDialog.h"
#include "stability/forms/TSEventGrid.h"
#include "stability/forms/TSGenInfoDialog.h"
#include "stability/forms/TSNetworkGrids.h"
#include "stability/forms/TSMainForm.h"
#include "stability/forms/TSResultGrids.h"
#include "stability/forms/TSResultInputGrid.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSWindowOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/ScrollingContents.h"

namespace ky {

namespace {

// The object name is the key that Page() looks up later, so a page needs its name here before it
// can be selected or refreshed by name. The match is exact: with a misspelt name Page() returns
// null, and the comparisons in TreeViewStepsChange then simply fail without a message.
QWidget* NamedPage(const char* name, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QString::fromLatin1(name));
  return page;
}

// The page scrolls where the window is short (a small screen) instead of squeezing its
// controls or making the window taller than the screen; the scroll area takes the page's name.
QWidget* Scrolled(QWidget* content) {
  // The step tree and Page() have to meet the widget that really sits in the tab control, which
  // after wrapping is the scroll area. So the name moves: the area becomes "tabSheetGeneral" and
  // the content "tabSheetGeneralContent". With one name on both, a lookup could return the
  // content, and the test against currentWidget() would fail.
  const QString name = content->objectName();
  QWidget* area = ScrollingContents(content, content->parentWidget());
  area->setObjectName(name);
  content->setObjectName(name + QStringLiteral("Content"));
  return area;
}

// The name stays null for boxes that are handed to RadioGroup, because that method names the box
// itself.
QGroupBox* Group(const char* caption, QWidget* parent, const char* name = nullptr) {
  auto* box = new QGroupBox(QString::fromLatin1(caption), parent);
  if (name != nullptr) box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Holds a value the user can read and copy but not edit, so no change handler is connected to it;
// its text comes from a loader or a refresh method. The width cap of 120 is a default that callers
// may raise afterwards, as the time of the last validation does with 200.
QLineEdit* ReadOnly(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  edit->setMaximumWidth(120);
  return edit;
}

// A label and its control on one row of a form grid.
void Row(QGridLayout* grid, int row, const char* caption, QWidget* control) {
  // The label becomes a sibling of the control by taking its parent, so the control must already
  // have been created on its group. The buddy link lets a shortcut in the caption move the focus
  // to the control. The time step's row is built by hand instead, since its caption changes with
  // the unit and the label must be kept in a member.
  auto* label = new QLabel(QString::fromLatin1(caption), control->parentWidget());
  label->setBuddy(control);
  grid->addWidget(label, row, 0);
  grid->addWidget(control, row, 1);
}

}  // namespace

// Makes the box but binds it to nothing: the caller connects valueChanged to store the option and
// registers a loader to show it. The C locale keeps the decimal point a point whatever the
// desktop's language. The decimals come before the range because the box rounds its limits and its
// value to the decimals it has.
QDoubleSpinBox* TTSMainFrm::RealEdit(QWidget* parent, const char* name, int decimals, double minimum, double maximum,
                                     double step) {
  auto* edit = new QDoubleSpinBox(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setLocale(QLocale::c());
  edit->setDecimals(decimals);
  edit->setRange(minimum, maximum);
  edit->setSingleStep(step);
  edit->setMinimumWidth(100);
  return edit;
}

// The spin box clamps whatever a loader gives it to this range. With the range 1 to 9999, a stored
// 0 is shown as 1, while the option itself keeps 0 until the user changes the box, since handlers
// store nothing during loading.
QSpinBox* TTSMainFrm::IntEdit(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* edit = new QSpinBox(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setRange(minimum, maximum);
  edit->setMinimumWidth(100);
  return edit;
}

// A button's id is its index in the item list, and that index is what gets stored, so the order of
// the captions is part of the meaning of the option. Reordering or inserting a caption would
// change what saved values select. The name goes to the box and not to the button group, so that
// ApplyOptionHints can find it as a widget.
QButtonGroup* TTSMainFrm::RadioGroup(QGroupBox* box, const char* name, const std::vector<const char*>& items,
                                     int columns) {
  box->setObjectName(QString::fromLatin1(name));
  auto* group = new QButtonGroup(box);
  auto* grid = new QGridLayout(box);
  // Rounds up and then fills column by column. The eight bus formats in two columns give (8 + 2 -
  // 1) / 2 = 4 rows, so item 5 lands in row 5 % 4 = 1, column 5 / 4 = 1, and "Name and kV" stands
  // to the right of "Name". Columns must be at least 1.
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  for (std::size_t k = 0; k < items.size(); ++k) {
    auto* radio = new QRadioButton(QString::fromLatin1(items[k]), box);
    group->addButton(radio, static_cast<int>(k));
    grid->addWidget(radio, static_cast<int>(k) % rows, static_cast<int>(k) / rows);
  }
  return group;
}

// The handler and the loader both keep a reference to the option itself, not a copy. The option
// must therefore outlive the window, and its storage must not be replaced while the window is
// open.
QCheckBox* TTSMainFrm::CheckBox(QWidget* parent, const char* name, const char* caption, bool& option) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  // Unlike a click signal, toggled also fires when the loader calls setChecked, so the loading_
  // test is what keeps a reload from writing to the options.
  connect(box, &QCheckBox::toggled, this, [this, &option](bool on) {
    if (!loading_) option = on;
  });
  Loader([box, &option] { box->setChecked(option); });
  return box;
}

namespace {

// A radio group bound to a byte option: clicking an item stores its index.
template <class Int>
void BindRadio(TTSMainFrm* form, QButtonGroup* group, Int& option, const std::function<void()>& after,
               const std::function<bool()>& loading, std::vector<std::function<void()>>& loaders) {
  // The option is stored before the follow-up runs, because the follow-ups read the option to
  // decide which controls to enable or show. The loading state and the loader list come in as
  // parameters since they are private to the window and this is a free function. An empty
  // follow-up is allowed and skipped.
  QObject::connect(group, &QButtonGroup::idClicked, form, [&option, after, loading](int id) {
    if (loading()) return;
    option = static_cast<Int>(id);
    if (after) after();
  });
  // The group is exclusive, so checking one button unchecks the previous one. A stored value
  // without a button, such as 7 in a group of three, finds no button and leaves the selection as
  // it was; the option keeps its value.
  loaders.push_back([group, &option] {
    if (QAbstractButton* button = group->button(static_cast<int>(option))) button->setChecked(true);
  });
}

}  // namespace

// Each control of an option that has a field name shows the field's description as its hint
// (a radio group's box carries it for its buttons).
void TTSMainFrm::ApplyOptionHints(QWidget* runControls) {
  namespace f = tsofield;
  // Pairs a control's object name with the option field that describes it. The names are plain
  // strings that the compiler cannot check against the builders, so renaming a control means
  // changing its entry here too; otherwise it loses its hint without a message.
  struct Hint {
    const char* control;
    std::uint16_t field;
  };
  static constexpr Hint hints[] = {
      {"eStartTime", f::StartTime},
      {"eEndTime", f::EndTime},
      {"eTimeStep", f::TimeStep},
      {"radioTimeStepUnits", f::UseCyclesForTimeStep},
      {"radioTSStorage", f::StorageOption},
      {"radioInputDisplayZPU", f::MVABaseForInputDisplay},
      {"radioResultBusIDFormat", f::BusIDFormat},
      {"radioConfirm", f::SaveConfirmation},
      {"radioUnsupportedModels", f::ValidationAllowUnSupportedModel},
      {"intUpdateDisplayNTimeStep", f::UpdateDisplayNTimeStep},
      {"checkResultsShowResultsPageWhenDone", f::ShowResultPageWhenDone},
      {"checkTimeStepUpdateResults", f::TimeStepUpdateResults},
      {"checkTransferResultsOnManualTimestep", f::TransferOnManualTimeStep},
      {"checkTransferResultsOnRunUntil", f::TransferOnRunUntil},
      {"checkTimeStepUpdateTransferToPF", f::TimeStepUpdateTransferToPF},
      {"radioMinMaxValues", f::SaveMinMaxValues},
      {"editSaveMinMaxValuesTime", f::SaveMinMaxValuesTime},
      {"radioInfiniteBuses", f::InfiniteBusModeling},
      {"radioAngleReferenceOption", f::AngleReferenceOption},
      {"checkInitRefAngleAtZero", f::InitRefAngleAtZero},
      {"comboAngleRefGen", f::AngleRefGenNum},
      {"radioFastValving", f::FastValvingOption},
      {"editFastValvingParameter", f::FastValvingParameter},
      {"RadioDefaultLoadModel", f::DefaultLoadModel},
      {"spinKySolutionTolerance", f::ConvergenceTol},
      {"spinMaxItr", f::MaxItr},
      {"spinMaxAngleDifference", f::MaxAngleDifference},
      {"spinTimeStepsPerSave", f::SaveResultsTimeStepsPerSave},
      {"radioSaveOption", f::SaveResultsOption},
      {"checkSaveForOpenDevices", f::SaveResultsForOpenDevices},
      {"intManualTimesteps", f::ManualTimeSteps},
      {"eRunUntilTime", f::ManualRunUntilTime},
  };
  // The descriptions come from the field table of the solution's class, so the hint text is kept
  // in one place and shared by whatever else reads that table.
  const TKyObjectClass& options = setup_.Solution().Class();
  for (const Hint& h : hints) {
    const QString name = QString::fromLatin1(h.control);
    QWidget* control = findChild<QWidget*>(name);
    // The run controls are built outside this method's pages and passed in, so their own subtree
    // is searched when the name is not found below the window. A name found in neither place is
    // skipped, as is a field whose description is blank.
    if (!control && runControls) control = runControls->findChild<QWidget*>(name);
    if (!control) continue;
    const std::u16string description = options.sgGetFieldDescription(h.field, 0);
    const std::u16string_view trimmed = TrimBlankView(std::u16string_view(description));
    if (trimmed.empty()) continue;
    control->setToolTip(QString::fromStdU16String(WideStringClass::WrapTextBalanced(trimmed, 40, 8)));
  }
}

// Builds the window in an order the later steps rely on. The pages come first, because the hints
// look controls up by name and the step tree is read from the finished tab controls. The options
// are loaded last, when the members that the loaders and the Update methods touch exist. A page
// added after AddPagesToStepTree would get no step.
void TTSMainFrm::BuildPages(QWidget* runControls) {
  auto* steps = Group("Select Step", this, "groupSelectStep");
  auto* stepsLayout = new QVBoxLayout(steps);
  // The tree close to its group's frame and its levels a little indented: its longest step
  // name has its room beside the pages' least width on the smallest screen.
  stepsLayout->setContentsMargins(2, 2, 2, 2);
  treeViewSteps_ = new QTreeWidget(steps);
  treeViewSteps_->setObjectName(QStringLiteral("TreeViewSteps"));
  treeViewSteps_->setHeaderHidden(true);
  treeViewSteps_->setIndentation(10);
  stepsLayout->addWidget(treeViewSteps_);

  mainPageControl_ = new QTabWidget(this);
  mainPageControl_->setObjectName(QStringLiteral("mainPageControl"));
  // The order of the addTab calls is also the order of the steps in the tree, and the tab captions
  // become the step names. Pages are wrapped before they are added, so the tab control holds the
  // scroll area that carries the page's name.
  mainPageControl_->addTab(Scrolled(BuildSimulationControlPage(runControls)), QStringLiteral("Simulation Control"));
  auto* options = new QTabWidget(this);
  options->setObjectName(QStringLiteral("pageControlOptions"));
  options->addTab(Scrolled(BuildGeneralPage()), QStringLiteral("General"));
  options->addTab(Scrolled(BuildPowerSystemPage()), QStringLiteral("Power System Model"));
  // This page is not wrapped itself, because its two inner pages scroll on their own. A second
  // scroll area around them would put one scroll bar inside another.
  auto* optionsPage = NamedPage("tabSheetOptions", this);
  (new QVBoxLayout(optionsPage))->addWidget(options);
  mainPageControl_->addTab(optionsPage, QStringLiteral("Options"));
  mainPageControl_->addTab(Scrolled(BuildResultsToSavePage()), QStringLiteral("Results to Save"));
  mainPageControl_->addTab(Scrolled(BuildPlotsPage()), QStringLiteral("Plots"));
  mainPageControl_->addTab(Scrolled(BuildResultsPage()), QStringLiteral("Results"));
  mainPageControl_->addTab(Scrolled(BuildStatesPage()), QStringLiteral("States/Manual Control"));
  mainPageControl_->addTab(Scrolled(BuildEigenPage()), QStringLiteral("SMIB Eigenvalues"));
  mainPageControl_->addTab(Scrolled(BuildValidationPage()), QStringLiteral("Validation"));
  ApplyOptionHints(runControls);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(steps);
  splitter->addWidget(mainPageControl_);
  // Index 1 is the page control: the extra width of a larger window goes to the pages while the
  // step tree keeps its own.
  splitter->setStretchFactor(1, 1);

  // Load and Save: the import and export of dynamic model data.
  auto* bottom = new QHBoxLayout;
  const char* kinds[4] = {"Auxiliary...", "GE DYD...", "PTI DYR...", "BPA SWI..."};
  // The four arrays run in parallel: entry k of the captions, kinds and both name lists belongs to
  // the same format. The menu handlers copy the kind and the direction by value, because these
  // arrays are gone when an action is triggered.
  const int kindOf[4] = {KyTSDataAux, KyTSDataGE, KyTSDataPTI, KyTSDataBPA};
  const char* loadNames[4] = {"mnuLoadAux", "mnuLoadGEDYD", "mnuLoadPTIDYR", "mnuLoadBPASWI"};
  const char* saveNames[4] = {"mnuSaveAux", "mnuSaveGEDYD", "mnuSavePTIDYR", "mnuSaveBPASWI"};
  for (bool save : {false, true}) {
    auto* button = new QPushButton(save ? QStringLiteral("Save") : QStringLiteral("Load"), this);
    button->setObjectName(save ? QStringLiteral("tntButtonSave") : QStringLiteral("tntButtonLoad"));
    // In a dialog, Enter pressed in an edit field would otherwise press an auto-default button.
    // Turning this off keeps the end of a number entry from opening the menu.
    button->setAutoDefault(false);
    auto* menu = new QMenu(button);
    for (int k = 0; k < 4; ++k) {
      QAction* action = menu->addAction(QString::fromLatin1(save ? "Save " : "Load ") + QString::fromLatin1(kinds[k]));
      action->setObjectName(QString::fromLatin1(save ? saveNames[k] : loadNames[k]));
      connect(action, &QAction::triggered, this, [this, kind = kindOf[k], save] {
        if (DynamicData) DynamicData(kind, save);
        // The hook may have changed the options and the events of the case, so both are read
        // again. This happens after a save or without a hook too, where it merely shows the same
        // values again.
        LoadOptionsToControls();
        RefreshEvents();
      });
    }
    // The menu is popped up by hand just below the button, 10 pixels in from its left edge,
    // instead of being attached with setMenu. The menu is a child of the button and is deleted
    // with it.
    connect(button, &QPushButton::clicked, this,
            [button, menu] { menu->popup(button->mapToGlobal(QPoint(10, button->height()))); });
    button->setEnabled(true);
    bottom->addWidget(button);
  }
  bottom->addStretch(1);
  bottom->addWidget(AddButton("btnCancel", "Close", &TTSMainFrm::CancelClick));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(bottom);

  mainPageControl_->setCurrentIndex(0);
  // Must run while the nested tab controls are complete, since nodes are made from what they hold
  // now. Hiding the main tabs further down does not disturb it, as the caption is copied into the
  // node.
  AddPagesToStepTree(mainPageControl_, nullptr);
  treeViewSteps_->expandAll();
  // The tree as wide as its longest step name, beside the scroll bar of a low window.
  const int longest = static_cast<const QAbstractItemView*>(treeViewSteps_)->sizeHintForColumn(0);
  treeViewSteps_->setMinimumWidth(
      std::max(230, longest + 2 * treeViewSteps_->frameWidth() + treeViewSteps_->verticalScrollBar()->sizeHint().width()));
  // From here on a single main tab is visible at a time. Tab 0 stays, matching the first step
  // chosen below, and TreeViewStepsChange moves the visibility from then on.
  for (int i = 1; i < mainPageControl_->count(); ++i) mainPageControl_->setTabVisible(i, false);
  // Connected before the first step is chosen, so that this choice already runs
  // TreeViewStepsChange and refreshes the first page. Connected after the tree was filled, so that
  // building the nodes does not trigger it.
  connect(treeViewSteps_, &QTreeWidget::currentItemChanged, this, [this] { TreeViewStepsChange(); });
  treeViewSteps_->setCurrentItem(treeViewSteps_->topLevelItem(0));

  // Both calls work on the solution itself, so they come before the controls are loaded; what they
  // set is then what the window shows first.
  TSDefaultAngleReferenceGen(setup_.Solution());
  TSApplySaveAllResults(setup_.Solution());
  LoadOptionsToControls();
  RefreshValidationPage();
  RefreshResultInputGrids();
  resize(1400, 800);
}

// Calls itself for tab controls inside a page, so the tree mirrors their nesting to whatever depth
// exists: "Options" gets the children "General" and "Power System Model". Without a parent the
// nodes go to the top level of the tree.
void TTSMainFrm::AddPagesToStepTree(QTabWidget* pages, QTreeWidgetItem* parent) {
  for (int i = 0; i < pages->count(); ++i) {
    QWidget* page = pages->widget(i);
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeViewSteps_);
    node->setText(0, pages->tabText(i));
    // The node remembers its page as a plain pointer, which SelectStep and TreeViewStepsChange
    // read back with the same cast. The pages must therefore live as long as the tree's nodes; a
    // page that was removed would need its node removed too.
    node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(page)));
    // Nested page controls on the page (not those of nested pages) give child nodes.
    for (QTabWidget* nested : page->findChildren<QTabWidget*>()) {
      // A hosted editor's own pages (the plot designer's) are no steps.
      bool direct = !nested->property("kyNoSteps").toBool();
      // findChildren searches the whole subtree, so it also returns tab controls that sit in pages
      // of other tab controls. Walking from the nested control up to this page and meeting another
      // QTabWidget on the way shows that it belongs to a deeper level. It is then left to the
      // recursive call; otherwise its pages would appear twice.
      for (QWidget* w = nested->parentWidget(); w != nullptr && w != page; w = w->parentWidget())
        if (qobject_cast<QTabWidget*>(w) != nullptr) direct = false;
      if (direct) AddPagesToStepTree(nested, node);
    }
  }
}

// Brings the page of the chosen node to the front and then refreshes it. The choice of a node is
// the one path through which the main page control changes, so a page that must be up to date when
// it appears needs its refresh call in the list at the end.
void TTSMainFrm::TreeViewStepsChange() {
  QTreeWidgetItem* node = treeViewSteps_->currentItem();
  if (node == nullptr) return;
  // Several tab controls may change in turn, and painting is held back so that the steps in
  // between do not flicker. It must be switched on again before leaving, which is why the loop
  // uses continue and has no early return.
  setUpdatesEnabled(false);
  // Climbs from the chosen node to its root and selects the matching tab at each level. For "Time
  // Values" the results' page control is switched first, then the main control to "Results".
  // Choosing "Results" itself leaves the nested control on the tab it had.
  for (QTreeWidgetItem* n = node; n != nullptr; n = n->parent()) {
    auto* page = static_cast<QWidget*>(n->data(0, Qt::UserRole).value<void*>());
    QTabWidget* pages = nullptr;
    // The parent of a page is not the QTabWidget but the stacked widget inside it, so the loop
    // climbs until the cast succeeds. The nearest tab control is the one that holds the page,
    // which makes the indexOf below valid.
    for (QWidget* w = page ? page->parentWidget() : nullptr; w != nullptr && pages == nullptr; w = w->parentWidget())
      pages = qobject_cast<QTabWidget*>(w);
    if (pages == nullptr) continue;
    const int index = pages->indexOf(page);
    if (pages == mainPageControl_) {
      for (int i = 0; i < pages->count(); ++i) pages->setTabVisible(i, i == index);
    }
    pages->setCurrentIndex(index);
  }
  setUpdatesEnabled(true);
  // The shown page shows what is there now.
  if (mainPageControl_->currentWidget() == Page("tabSheetValidation")) RefreshValidationPage();
  if (mainPageControl_->currentWidget() == Page("tabSheetSimulationControl")) RefreshEvents();
  if (mainPageControl_->currentWidget() == Page("tabSheetResultsToSave")) RefreshResultInputGrids();
  if (mainPageControl_->currentWidget() == Page("tabSheetResults")) RefreshResultGrids();
  if (mainPageControl_->currentWidget() == Page("tabSheetPlots")) RefreshPlotPages();
  // Called for whichever page is shown, because the decision whether the engine has to be
  // initialised is made there and not here.
  StatePageShown();
}

// Brings the displays of the results page in line with the present store and options. It runs when
// the step is chosen, when a tab of the results changes and when the grouping or the filter
// changes, so it must give the same outcome when it is repeated.
void TTSMainFrm::RefreshResultGrids() {
  // The grids show the store the case holds now (a run, a results file or none).
  if (timeValuesGrid_) {
    // The grid keeps its own copies of the grouping and the filter. They are copied from the
    // options before SetDefaultData, since that call builds the columns by them; the display is
    // refreshed last, on the new columns.
    timeValuesGrid_->GroupBy = setup_.Solution().Options().GroupResultsBy;
    timeValuesGrid_->UseAreaZoneFilters = setup_.Solution().Options().ResultsUseAreaZoneFilters;
    if (timeValuesGrid_->Layout()) timeValuesGrid_->SetDefaultData(*timeValuesGrid_->Layout());
    timeValuesGrid_->RefreshDisplay();
  }
  if (resultEventGrid_) resultEventGrid_->RefreshDisplay();
  RefreshMinMaxGrids();
  RefreshResultSummary();
  // Index 4 is the results' "Plot List", which follows the four grids of the "Plots" page. The
  // size test covers a list that does not hold it yet.
  if (plotGrids_.size() > 4) plotGrids_[4]->RefreshDisplay();
}

// Selecting the node is enough, as the tree's signal does the switching. If the node is already
// current, Qt sends no signal and nothing is refreshed, so a caller that needs new data on the
// page must refresh it itself. A null or unlisted page matches no node and leaves the selection
// alone.
void TTSMainFrm::SelectStep(QWidget* page) {
  QTreeWidgetItemIterator it(treeViewSteps_);
  for (; *it != nullptr; ++it)
    if (static_cast<QWidget*>((*it)->data(0, Qt::UserRole).value<void*>()) == page) {
      treeViewSteps_->setCurrentItem(*it);
      return;
    }
}

// Searches the window's whole subtree and returns null for an unknown name. For a scrolled page
// the result is the scroll area, the same pointer the tab control and the tree node hold, so the
// pointers can be compared directly.
QWidget* TTSMainFrm::Page(const char* objectName) const {
  return findChild<QWidget*>(QString::fromLatin1(objectName));
}

QWidget* TTSMainFrm::BuildSimulationControlPage(QWidget* runControls) {
  // The handlers and loaders below keep this reference after the method has returned. It refers to
  // the option values of the case's solution, which therefore must outlive the window.
  TTSOptionValues& o = setup_.Solution().Options();
  QWidget* page = NamedPage("tabSheetSimulationControl", this);
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  auto* times = Group("Simulation Time Values   ", page, "groupSimulationTimeValues");
  auto* grid = new QGridLayout(times);
  auto* start = RealEdit(times, "eStartTime", 3, 0, 9999);
  auto* end = RealEdit(times, "eEndTime", 3, 0, 9999);
  Row(grid, 0, "Start Time (seconds)     ", start);
  Row(grid, 1, "End Time (seconds)     ", end);
  eTimeStep_ = RealEdit(times, "eTimeStep", 6, 0, 60, 0.001);
  labelTimeStep_ = new QLabel(times);
  labelTimeStep_->setObjectName(QStringLiteral("labelTimeStep"));
  grid->addWidget(labelTimeStep_, 2, 0);
  grid->addWidget(eTimeStep_, 2, 1);
  auto* units = Group("Specify Time Step in ", times);
  timeStepUnits_ = RadioGroup(units, "radioTimeStepUnits", {"Seconds", "Cycles"}, 2);
  grid->addWidget(units, 3, 0, 1, 2);
  // Start and end time differ only in the option they write, so one loop binds both. The captures
  // are written as edit = edit and time = time because C++17 does not allow a lambda to capture a
  // structured binding directly.
  for (auto [edit, time] : {std::pair{start, &o.StartTime}, std::pair{end, &o.EndTime}}) {
    connect(edit, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, time = time](double seconds) {
      // The box works in seconds while the option holds the engine's time unit, so the value is
      // converted here and back again in the loader. Both directions have to use the matching pair
      // of functions.
      if (!loading_) *time = SecondsToMinuteMicros(seconds);
    });
    Loader([edit = edit, time = time] { edit->setValue(MinuteMicrosToSeconds(*time)); });
  }
  connect(eTimeStep_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, &o](double value) {
    if (!loading_) TSStoreShownTimeStep(o, value);
  });
  connect(timeStepUnits_, &QButtonGroup::idClicked, this, &TTSMainFrm::TimeStepUnitsClick);
  Loader([this, &o] {
    const TTSShownTimeStep shown = TSShownTimeStep(o);
    // The decimals go first because the box rounds a value to the decimals it has at that moment:
    // 0.004167 set at three decimals would be kept as 0.004. Both calls may send valueChanged,
    // which is ignored while loading_ is on.
    eTimeStep_->setDecimals(shown.Decimals);
    eTimeStep_->setValue(shown.Value);
    labelTimeStep_->setText(QString::fromStdString(setup_.Solution().TimeStepCaption()));
    timeStepUnits_->button(o.UseCyclesForTimeStep ? 1 : 0)->setChecked(true);
  });
  top->addWidget(times);
  // The run controls take the rest of the row, and adding them to this layout makes them part of
  // the page.
  top->addWidget(runControls, 1);
  layout->addLayout(top);

  auto* events = Group("Transient Stability Events List", page, "groupEvents");
  auto* eventsLayout = new QVBoxLayout(events);
  eventsLayout->addWidget(new QLabel(QStringLiteral("The below list shows the transient stability faults and other events."), events));
  eventGrid_ = std::make_unique<TKyTSEventInputGrid>(&setup_.Case(), setup_.Solution().Events(), 100);
  // Construction has two stages: AfterConstruction has to follow the constructor before the grid
  // is given to a view or refreshed. The other grids of this window follow the same order.
  eventGrid_->AfterConstruction();
  // A null event asks for a new one. With the EditEvent hook the whole task passes to the owner,
  // and no refresh is made here. With the window's own dialog, Changed refreshes the list while
  // the dialog is still open, so that an edit shows at once behind it.
  eventGrid_->OpenEventDialog = [this](TTSEventObject* event) {
    if (EditEvent) {
      EditEvent(event);
    } else {
      TTSEventDialog dialog(this, event, setup_.Solution().Events(), setup_.Case());
      if (event == nullptr) dialog.StartNewEvent();
      dialog.Changed = [this] { eventGrid_->RefreshData(); };
      RunModalDialog(dialog);
    }
  };
  eventView_ = new TKyStringGridView(*eventGrid_, events);
  eventView_->setObjectName(QStringLiteral("gridEvents"));
  eventsLayout->addWidget(eventView_, 1);
  auto* buttons = new QHBoxLayout;
  auto* insert = AddButton("btnInsertEvent", "Insert Event", &TTSMainFrm::InsertEventClick);
  auto* clear = AddButton("btnClearEvents", "Clear All Events", &TTSMainFrm::ClearEventsClick);
  buttons->addWidget(insert);
  buttons->addWidget(clear);
  buttons->addStretch(1);
  eventsLayout->addLayout(buttons);
  layout->addWidget(events, 1);
  eventGrid_->RefreshData();
  return page;
}

void TTSMainFrm::TimeStepUnitsClick(int id) {
  // Reached from a click on a unit button, so loading_ is off and each change of the box below is
  // also stored through its valueChanged handler. That is harmless in between, because the final
  // store at the end settles the value.
  TTSOptionValues& o = setup_.Solution().Options();
  TTSShownTimeStep shown;
  // The old value is read from the box before the box changes, and the new one comes back in
  // shown. A false return means there is nothing to show anew, and the caption, the decimals and
  // the value stay as they are.
  if (!TSChangeTimeStepUnit(o, id == 1, eTimeStep_->value(), TTSSolution::Frequency(), shown)) return;
  labelTimeStep_->setText(QString::fromStdString(setup_.Solution().TimeStepCaption()));
  // The decimals are set before the value so that the new value is not rounded to the precision of
  // the old unit. The explicit store afterwards is needed because the box sends no signal when the
  // value stays equal: a step of 0 is 0 in both units.
  eTimeStep_->setDecimals(shown.Decimals);
  eTimeStep_->setValue(shown.Value);
  // The stored step follows the shown value in the new unit.
  TSStoreShownTimeStep(o, eTimeStep_->value());
}

QWidget* TTSMainFrm::BuildGeneralPage() {
  TTSOptionValues& o = setup_.Solution().Options();
  // Passed on as a function so that the flag is read at the moment of a click. A plain bool would
  // freeze the value it has while the page is being built.
  const auto loading = [this] { return loading_; };
  QWidget* page = NamedPage("tabSheetGeneral", this);
  auto* columns = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  auto* storage = Group("Storage in KYB File", page);
  BindRadio(this,
            RadioGroup(storage, "radioTSStorage",
                       {"Store transient stability parameters, but not results in KYB file",
                        "Store transient stability parameters and results in KYB file",
                        "Do not store transient stability parameters or results in KYB file"}),
            o.StorageOption, {}, loading, loaders_);
  left->addWidget(storage);
  auto* base = Group("MVA Base for Input/Display of Generator Values", page);
  BindRadio(this,
            RadioGroup(base, "radioInputDisplayZPU", {"Use Individual Generator MVA Base", "Use Commonn Power Flow MVA Base"}),
            o.MVABaseForInputDisplay, {}, loading, loaders_);
  left->addWidget(base);
  auto* busId = Group("Identify Buses in Events and Results by ", page);
  QButtonGroup* busIdGroup =
      RadioGroup(busId, "radioResultBusIDFormat",
                 {"Name", "Number", "Name (Number)", "Number (Name)", "Name and kV", "Number and kV",
                  "Name (Number) and kV", "Number (Name) and kV"},
                 2);
  // The low 7 bits hold the format; the high bit is kept.
  connect(busIdGroup, &QButtonGroup::idClicked, this, [this, &o](int id) {
    // A worked case: with 0x83 stored, choosing item 5 gives (0x83 & 0x80) | 5 = 0x85. The loader
    // masks the high bit off again and checks button 5. Storing the bare index would lose the high
    // bit, and looking up the unmasked value 133 would find no button.
    if (!loading_) o.BusIDFormat = static_cast<std::uint8_t>((o.BusIDFormat & 0x80) | (id & 0x7F));
  });
  Loader([busIdGroup, &o] {
    if (QAbstractButton* b = busIdGroup->button(o.BusIDFormat & 0x7F)) b->setChecked(true);
  });
  left->addWidget(busId);
  auto* confirm = Group("WhenCase has a Transient Stability Model Show Confirmation Dialog", page);
  BindRadio(this, RadioGroup(confirm, "radioConfirm", {"Always", "On Save, but Not with Save As", "Never"}),
            o.SaveConfirmation, {}, loading, loaders_);
  left->addWidget(confirm);
  auto* validation = Group("Validation", page, "groupValidation");
  auto* validationLayout = new QVBoxLayout(validation);
  auto* unsupported = Group("Unsupported Models", validation);
  BindRadio(this, RadioGroup(unsupported, "radioUnsupportedModels", {"Raise Error", "Raise Warning ", "No Error/Warning"}),
            o.ValidationAllowUnSupportedModel, {}, loading, loaders_);
  validationLayout->addWidget(unsupported);
  left->addWidget(validation);

  auto* update = Group("Automatic Update and Transfer Results to Power Flow Options", page, "groupAutomaticUpdate");
  auto* updateGrid = new QGridLayout(update);
  QSpinBox* interval = IntEdit(update, "intUpdateDisplayNTimeStep", 0, 32767);
  // The box and its loader are bound by hand here, as for the other number fields, since the
  // helper methods bind check boxes and radio groups only.
  connect(interval, qOverload<int>(&QSpinBox::valueChanged), this, [this, &o](int value) {
    if (!loading_) o.UpdateDisplayNTimeStep = value;
  });
  Loader([interval, &o] { interval->setValue(o.UpdateDisplayNTimeStep); });
  Row(updateGrid, 0, "Display Update/Check Pause Interval (Timesteps)", interval);
  int row = 1;
  // The table holds pointers to the options, and *option hands CheckBox the option field itself.
  // The reference kept by the handler thus refers to the solution and not to the tuple, which is
  // gone after the loop.
  for (auto [name, caption, option] :
       {std::tuple{"checkResultsShowResultsPageWhenDone", "Show Results Page When Done", &o.ShowResultPageWhenDone},
        std::tuple{"checkTimeStepUpdateResults", "Update Displays after Interval Check", &o.TimeStepUpdateResults},
        std::tuple{"checkTransferResultsOnManualTimestep", "Transfer Results to Power Flow On Manual TimeStep",
                   &o.TransferOnManualTimeStep},
        std::tuple{"checkTransferResultsOnRunUntil", "Transfer Results to Power Flow On Run Until Specified Time",
                   &o.TransferOnRunUntil},
        std::tuple{"checkTimeStepUpdateTransferToPF", "Transfer Results to Power Flow after Interval Check",
                   &o.TimeStepUpdateTransferToPF},
        std::tuple{"checkTransferForEvents", "Transfer Results Immediately for Events", &o.TransferImmediatelyForEvents}})
    updateGrid->addWidget(CheckBox(update, name, caption, *option), row++, 0, 1, 2);
  QCheckBox* realTime = CheckBox(update, "checkRunRealTime", "Run at Rate Proportional to Real-Time; Slowdown =", o.RunInRealTime);
  QDoubleSpinBox* slowdown = RealEdit(update, "realRealTimeSlowDown", 1, 0, 9999);
  connect(slowdown, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, &o](double value) {
    if (!loading_) o.RealTimeSlowdown = static_cast<float>(value);
  });
  Loader([slowdown, &o] { slowdown->setValue(o.RealTimeSlowdown); });
  // The row counter starts at 1 and the loop adds six boxes, so this pair goes to row 7. A new
  // entry in the table moves it down without any change here.
  updateGrid->addWidget(realTime, row, 0);
  updateGrid->addWidget(slowdown, row, 1);
  right->addWidget(update);

  auto* minMax = Group("Saving Min/Max Values", page, "groupSavingMinMax");
  auto* minMaxLayout = new QVBoxLayout(minMax);
  auto* begin = Group("Time to Begin Checking", minMax);
  // The follow-up shows or hides the custom time, whose controls are created a few lines further
  // on. That works because it runs on a click and not while the group is being bound. On loading,
  // LoadOptionsToControls makes the same call.
  BindRadio(this, RadioGroup(begin, "radioMinMaxValues", {"After last event", "Immediately", "Custom Time"}),
            o.SaveMinMaxValues, [this] { UpdateMinMaxTimeControls(); }, loading, loaders_);
  minMaxLayout->addWidget(begin);
  auto* custom = new QHBoxLayout;
  labelSaveMinMaxValuesTime_ = new QLabel(QStringLiteral("Custom Time"), minMax);
  labelSaveMinMaxValuesTime_->setObjectName(QStringLiteral("labelSaveMinMaxValuesTime"));
  editSaveMinMaxValuesTime_ = RealEdit(minMax, "editSaveMinMaxValuesTime", 3, 0, 9999);
  connect(editSaveMinMaxValuesTime_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, &o](double value) {
    if (!loading_) o.SaveMinMaxValuesTime = SecondsToMinuteMicros(value);
  });
  Loader([this, &o] { editSaveMinMaxValuesTime_->setValue(MinuteMicrosToSeconds(o.SaveMinMaxValuesTime)); });
  custom->addWidget(labelSaveMinMaxValuesTime_);
  custom->addWidget(editSaveMinMaxValuesTime_);
  custom->addStretch(1);
  minMaxLayout->addLayout(custom);
  right->addWidget(minMax);

  auto* files = new QHBoxLayout;
  files->addWidget(AddButton("btnSaveKYX", "Save in KYX Format", &TTSMainFrm::SaveKYXClick));
  files->addWidget(AddButton("btnLoadKYZ", "Load Results From KYZ Format", &TTSMainFrm::LoadKYZClick));
  files->addStretch(1);
  right->addLayout(files);
  // The stretches at the end take up the spare height, so the groups stay together at the top of
  // both columns.
  left->addStretch(1);
  right->addStretch(1);
  return page;
}

QWidget* TTSMainFrm::BuildPowerSystemPage() {
  TTSOptionValues& o = setup_.Solution().Options();
  const auto loading = [this] { return loading_; };
  QWidget* page = NamedPage("tabSheetPowerSystemModel", this);
  auto* columns = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  auto* infinite = Group("Infinite Bus(es) Modeling", page);
  infiniteBuses_ = RadioGroup(infinite, "radioInfiniteBuses",
                              {"No infinite buses", "Model the power flow slack bus(es) as infinite buses"});
  // The angle reference has no meaning while the slack buses are modelled as infinite, so a click
  // here enables or disables the reference controls at once.
  BindRadio(this, infiniteBuses_, o.InfiniteBusModeling, [this] { UpdateAngleReferenceControls(); }, loading, loaders_);
  left->addWidget(infinite);

  auto* values = Group("Power System Values", page, "groupPowerSystemValues");
  auto* valuesGrid = new QGridLayout(values);
  QDoubleSpinBox* frequency = RealEdit(values, "spinNomFreq", 1, 0, 400);
  // The frequency is not a field of the option values but goes through a setter that can refuse it
  // and says why. The refusal is written to the log. The loader accordingly reads the frequency
  // back through its own function and not from the options.
  connect(frequency, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double value) {
    if (loading_) return;
    std::string message;
    if (!TSSetNominalFrequency(value, message)) AddMessageToLog(UTF8ToWide(message), true);
  });
  Loader([frequency] { frequency->setValue(TSNominalFrequencyForDisplay()); });
  Row(valuesGrid, 0, "Nominal System Frequency (Hz)        ", frequency);
  QLineEdit* sbase = ReadOnly(values, "eSBase");
  // Has a loader but no handler: the system base is shown for information here. Being a loader, it
  // picks up a changed base on the next reload.
  Loader([sbase] { sbase->setText(QString::fromStdString(TrimCopy(FormatRealWithDecimals(8, 2, GetSBase())))); });
  Row(valuesGrid, 1, ExpandCaptionPlaceholdersAnsi("System sss Base       ").c_str(), sbase);
  left->addWidget(values);

  angleReference_ = Group("Angle Reference (Only Used If There Are No Infinite Buses)", page);
  BindRadio(this,
            RadioGroup(angleReference_, "radioAngleReferenceOption",
                       {"Average of Generator Angles", "Weighted Average of Generator Angles",
                        "Specified Angle Reference Generator Terminal Angle",
                        "Specified Angle Reference Generator Internal Angle",
                        "Synchronous Reference Frame (No Angle Shift)"}),
            o.AngleReferenceOption, {}, loading, loaders_);
  left->addWidget(angleReference_);
  auto* angleRow = new QGridLayout;
  angleRow->addWidget(CheckBox(page, "checkInitRefAngleAtZero", "Initialize with Reference Angle at Zero ", o.InitRefAngleAtZero),
                      0, 0, 1, 2);
  comboAngleRefGen_ = new QComboBox(page);
  comboAngleRefGen_->setObjectName(QStringLiteral("comboAngleRefGen"));
  // The generators inside the area/zone filter that have an active machine model.
  TKyChoiceBox generators;
  // The list is filled once, while the page is built; later reloads merely move the selection in
  // it. Each item carries its generator as a pointer, which is how the handler and the loader
  // recognise it without relying on the text.
  FillGenComboBoxes(setup_.Case(), nullptr, nullptr, nullptr, &generators, true);
  for (const TKyChoiceItem& item : generators.Items)
    comboAngleRefGen_->addItem(QString::fromStdString(item.Text), QVariant::fromValue(static_cast<void*>(item.Object)));
  labelAngleRefGen_ = new QLabel(QStringLiteral("Angle Reference Generator       "), page);
  labelAngleRefGen_->setObjectName(QStringLiteral("labelAngleRefGen"));
  angleRow->addWidget(labelAngleRefGen_, 1, 0);
  angleRow->addWidget(comboAngleRefGen_, 1, 1);
  // activated fires when the user picks an item and not when the program sets the index, so
  // showing the stored generator does not write it back. An index below 0 has no item data and is
  // turned away.
  connect(comboAngleRefGen_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (loading_ || index < 0) return;
    TSSetAngleReferenceGen(setup_.Solution(), static_cast<TGen*>(comboAngleRefGen_->itemData(index).value<void*>()));
  });
  Loader([this] {
    // A reference generator that is not in the list, for instance because the area/zone filter
    // leaves it out, gives -1 from findData. The box is then empty while the stored choice stays
    // as it is.
    comboAngleRefGen_->setCurrentIndex(
        comboAngleRefGen_->findData(QVariant::fromValue(static_cast<void*>(TSAngleReferenceGen(setup_.Solution())))));
    UpdateAngleReferenceControls();
  });
  left->addLayout(angleRow);

  auto* valving = Group("Governor Fast Valving", page, "groupFastValving");
  auto* valvingLayout = new QVBoxLayout(valving);
  auto* valvingOption = Group("Global Fast Valving Option", valving);
  BindRadio(this,
            RadioGroup(valvingOption, "radioFastValving",
                       {"Initiate on Freq Deviation > (rad/sec)", "Initiate on Fault after Delay of Seconds",
                        "Do Not Initiate"}),
            o.FastValvingOption, {}, loading, loaders_);
  valvingLayout->addWidget(valvingOption);
  auto* valvingGrid = new QGridLayout;
  QDoubleSpinBox* valvingParameter = RealEdit(valving, "editFastValvingParameter", 1, 0, 400);
  connect(valvingParameter, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, &o](double value) {
    if (!loading_) o.FastValvingParameter = value;
  });
  Loader([valvingParameter, &o] { valvingParameter->setValue(o.FastValvingParameter); });
  Row(valvingGrid, 0, "Fast Valving Parameter (rad/sec or sec)    ", valvingParameter);
  valvingLayout->addLayout(valvingGrid);
  right->addWidget(valving);

  auto* loads = Group("Loading Modeling", page, "groupLoadModeling");
  auto* loadsLayout = new QVBoxLayout(loads);
  auto* defaultLoad = Group("Default Load Model", loads);
  BindRadio(this,
            RadioGroup(defaultLoad, "RadioDefaultLoadModel",
                       {"Constant Impedance", "ZIP Model from Power Flow Model", "Constant Current ",
                        "Constant Current P, Impedance Q"}),
            o.DefaultLoadModel, {}, loading, loaders_);
  loadsLayout->addWidget(defaultLoad);
  auto* minimum = Group("Minimum Per Unit Voltages for", loads, "groupMinimumVoltages");
  auto* minimumGrid = new QGridLayout(minimum);
  QLineEdit* minS = ReadOnly(minimum, "EditMinVoltConstS");
  QLineEdit* minI = ReadOnly(minimum, "EditMinVoltConstI");
  Row(minimumGrid, 0, "Constant Power Models         ", minS);
  Row(minimumGrid, 1, "Constant Current Models      ", minI);
  // These limits are read from the program's solution options and not from the case's stability
  // options. That is why they are read-only here and changed through the dialog the button opens.
  Loader([minS, minI] {
    minS->setText(QString::fromStdString(TrimCopy(FormatRealWithDecimals(5, 3, TTesSolutionOptions::getMinVoltSLoad()))));
    minI->setText(QString::fromStdString(TrimCopy(FormatRealWithDecimals(5, 3, TTesSolutionOptions::getMinVoltILoad()))));
  });
  auto* change = new QPushButton(QStringLiteral("Change"), minimum);
  change->setObjectName(QStringLiteral("btnChangeMinVoltConst"));
  change->setAutoDefault(false);
  connect(change, &QPushButton::clicked, this, [this] {
    if (OpenAdvancedSolutionOptions) OpenAdvancedSolutionOptions();
    // The dialog may have changed the limits, and a full reload is the simplest way to show them;
    // it writes nothing, because the handlers ignore the changes while loading.
    LoadOptionsToControls();
  });
  minimumGrid->addWidget(change, 0, 2, 2, 1);
  loadsLayout->addWidget(minimum);
  right->addWidget(loads);

  auto* solution = Group("Power Flow Solution", page, "groupPowerFlowSolution");
  auto* solutionGrid = new QGridLayout(solution);
  QDoubleSpinBox* tolerance = RealEdit(solution, "spinKySolutionTolerance", 3, 0, 400, 0.01);
  // The user sees the tolerance in MVA, while the option holds it in the form the solution uses.
  // Both converters are given the same system base, so a changed base alters the shown figure on
  // the next reload and not the stored one.
  connect(tolerance, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, &o](double value) {
    if (!loading_) o.ConvergenceTol = TSToleranceStored(value, GetSBase());
  });
  Loader([tolerance, &o] { tolerance->setValue(TSToleranceShown(o.ConvergenceTol, GetSBase())); });
  Row(solutionGrid, 0, ExpandCaptionPlaceholdersAnsi("Solution Tolerance (MVA)   ").c_str(), tolerance);
  QSpinBox* iterations = IntEdit(solution, "spinMaxItr", 1, 32767);
  connect(iterations, qOverload<int>(&QSpinBox::valueChanged), this, [this, &o](int value) {
    if (!loading_) o.MaxItr = value;
  });
  Loader([iterations, &o] { iterations->setValue(o.MaxItr); });
  Row(solutionGrid, 1, "Maximum Iterations  ", iterations);
  QDoubleSpinBox* angle = RealEdit(solution, "spinMaxAngleDifference", 1, -1, 999999);
  connect(angle, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, &o](double value) {
    if (!loading_) o.MaxAngleDifference = value;
  });
  Loader([angle, &o] { angle->setValue(o.MaxAngleDifference); });
  Row(solutionGrid, 2, "Maximum Allowable Angle Difference (degrees)       ", angle);
  solutionGrid->addWidget(
      CheckBox(solution, "checkIgnoreSpeedInSwing", "Ignore Speed Effects in Generator Swing Equation", o.IgnoreSpeedEffects),
      3, 0, 1, 2);
  // The other speed switch (TSOIgnoreSpeedInSwing:1 of scripts): the subtransient machines'
  // voltage behind X'' without the speed factor.
  solutionGrid->addWidget(CheckBox(solution, "checkIgnoreSpeedInStatorVoltage",
                                   "Ignore Speed Effects in Machine Stator Voltage", o.IgnoreStatorSpeedVoltage),
                          4, 0, 1, 2);
  right->addWidget(solution);
  left->addStretch(1);
  right->addStretch(1);
  return page;
}

QWidget* TTSMainFrm::BuildResultsToSavePage() {
  TTSOptionValues& o = setup_.Solution().Options();
  QWidget* page = NamedPage("tabSheetResultsToSave", this);
  auto* layout = new QGridLayout(page);
  QSpinBox* every = IntEdit(page, "spinTimeStepsPerSave", 1, 9999);
  connect(every, qOverload<int>(&QSpinBox::valueChanged), this, [this, &o](int value) {
    // The box allows 1 to 9999, which fits the 16-bit option, so the cast loses nothing. Raising
    // the limit beyond 65535 would make stored values wrap.
    if (!loading_) o.SaveResultsTimeStepsPerSave = static_cast<std::uint16_t>(value);
  });
  Loader([every, &o] { every->setValue(o.SaveResultsTimeStepsPerSave); });
  Row(layout, 0, "Save Results Every n Timesteps:     ", every);
  auto* toSave = Group("Data to Save", page);
  saveOption_ = RadioGroup(toSave, "radioSaveOption", {"Save All Results", "Save Specified Results"}, 2);
  connect(saveOption_, &QButtonGroup::idClicked, this, [this](int id) {
    // The setter does more than store the index and reports by its result whether the save
    // selections have to be shown again. The grids are reloaded in that case alone.
    if (!loading_ && TSSetSaveResultsOption(setup_.Solution(), id)) RefreshResultInputGrids();
  });
  Loader([this, &o] {
    if (QAbstractButton* b = saveOption_->button(o.SaveResultsOption)) b->setChecked(true);
  });
  layout->addWidget(toSave, 1, 0, 1, 2);
  layout->addWidget(CheckBox(page, "checkSaveForOpenDevices", "Save Results for Open Devices", o.SaveResultsForOpenDevices),
                    2, 0, 1, 2);
  // One grid per kind of element, each with its plot buttons.
  auto* kinds = new QTabWidget(page);
  kinds->setObjectName(QStringLiteral("pageControlResultsToSave"));
  const char* captions[KyTSResultInputKindCount] = {"Generators", "Buses", "Loads", "Branches", "DC Lines", "Areas", "Zones"};
  const char* names[KyTSResultInputKindCount] = {"tabResultGens", "tabResultBuses", "tabResultLoads", "tabResultBranches",
                                                 "tabResultDCLines", "tabResultAreas", "tabResultZones"};
  // The index is cast to the element kind, so the captions and the names must stand in the order
  // of that enumeration. ResultGrids() hands the grids out in the same order.
  for (int k = 0; k < KyTSResultInputKindCount; ++k) {
    auto grid = std::make_unique<TKyTSResultInputGrid>(&setup_.Case(), static_cast<TTSResultInputKind>(k), 80);
    grid->AfterConstruction();
    // Making a plot is logged, then shown in the designer, and the owner is told last. When
    // PlotMade runs, the designer has therefore already been turned to the new plot.
    grid->PlotMade = [this](TKyPlot& plot) {
      AddMessageToLog(UTF8ToWide("Transient stability plot " + plot.Name + " made"), true);
      ShowInPlotDesigner(&plot);
      if (PlotMade) PlotMade(plot);
    };
    QWidget* tab = NamedPage(names[k], kinds);
    auto* tabLayout = new QVBoxLayout(tab);
    auto* view = new TKyStringGridView(*grid, tab);
    tabLayout->addWidget(view, 1);
    auto* buttons = new QHBoxLayout;
    const char* buttonNames[3] = {"btnMakePlot", "btnMakePlotGroupByField", "btnMakePlotGroupByObject"};
    const char* buttonCaptions[3] = {"Make Plot", "Make Plot Group by Field", "Make Plot Group by Object"};
    std::vector<QPushButton*> made;
    for (int mode = 0; mode < 3; ++mode) {
      auto* button = new QPushButton(QString::fromLatin1(buttonCaptions[mode]), tab);
      button->setObjectName(QString::fromLatin1(buttonNames[mode]));
      button->setAutoDefault(false);
      // Nothing is selected at the start, so the buttons begin disabled and are switched on by the
      // selection handler below.
      button->setEnabled(false);
      // A raw pointer is captured because the owning pointer is moved into resultGrids_ at the end
      // of this pass. The grid object itself stays where it is, so the pointer remains good as
      // long as resultGrids_ holds it.
      TKyTSResultInputGrid* g = grid.get();
      connect(button, &QPushButton::clicked, this, [g, mode] { g->MakePlot(mode); });
      buttons->addWidget(button);
      made.push_back(button);
    }
    buttons->addStretch(1);
    tabLayout->addLayout(buttons);
    // The buttons follow the selection (the view hands it to the grid first).
    TKyTSResultInputGrid* g = grid.get();
    // Qt calls slots in the order they were connected, so this connection has to come after the
    // view has been built, or the commands would be worked out from the previous selection. It
    // belongs to the selection model the view has now; giving the view another one would cut the
    // buttons off.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [g, made] {
      const TTSMakePlotCommands commands = g->MakePlotCommands();
      made[0]->setEnabled(commands.Plain);
      made[1]->setEnabled(commands.ByField);
      made[2]->setEnabled(commands.ByObject);
    });
    kinds->addTab(tab, QString::fromLatin1(captions[k]));
    // The view and its grid are appended in the same pass, so equal indexes in the two lists
    // belong together.
    resultViews_.push_back(view);
    resultGrids_.push_back(std::move(grid));
  }
  layout->addWidget(kinds, 3, 0, 1, 3);
  layout->setRowStretch(3, 1);
  layout->setColumnStretch(2, 1);
  return page;
}

QWidget* TTSMainFrm::BuildResultsPage() {
  TTSOptionValues& o = setup_.Solution().Options();
  QWidget* page = NamedPage("tabSheetResults", this);
  auto* pages = resultPages_ = new QTabWidget(page);
  pages->setObjectName(QStringLiteral("pageControlResults"));
  pages->addTab(BuildSummaryPage(pages), QStringLiteral("Summary and Display Options"));
  pages->addTab(BuildMinMaxPage(pages), QStringLiteral("Minimum/Maximum Values"));
  // The stored results: the time values and the events.
  QWidget* timeValues = NamedPage("tabSheetTimeValues", pages);
  auto* timeLayout = new QVBoxLayout(timeValues);
  // The grid starts with the options as they are now; RefreshResultGrids copies them again later,
  // since a different choice may have been loaded meanwhile.
  timeValuesGrid_ = std::make_unique<TKyTSTimePointResultGrid>(&setup_.Case(), o.ResultsUseAreaZoneFilters,
                                                               o.GroupResultsBy, 90);
  timeValuesGrid_->AfterConstruction();
  timeValuesGrid_->PlotMade = [this](TKyPlot& plot) {
    ShowInPlotDesigner(&plot);
    if (PlotMade) PlotMade(plot);
  };
  timeValuesView_ = new TKyStringGridView(*timeValuesGrid_, timeValues);
  timeValuesView_->setObjectName(QStringLiteral("gridTimeValues"));
  timeLayout->addWidget(timeValuesView_, 1);
  pages->addTab(timeValues, QStringLiteral("Time Values"));
  QWidget* resultEvents = NamedPage("tabSheetResultEvents", pages);
  auto* eventsLayout = new QVBoxLayout(resultEvents);
  resultEventGrid_ = std::make_unique<TKyTSTimePointResultEventGrid>(&setup_.Case(), 90);
  resultEventGrid_->AfterConstruction();
  resultEventsView_ = new TKyStringGridView(*resultEventGrid_, resultEvents);
  resultEventsView_->setObjectName(QStringLiteral("gridResultEvents"));
  eventsLayout->addWidget(resultEventsView_, 1);
  pages->addTab(resultEvents, QStringLiteral("Events"));
  pages->addTab(BuildPlotListPage(pages), QStringLiteral("Plot List"));
  // Connected once the first tabs are in place: the first tab added to an empty tab control
  // becomes current and would send this signal while the grids are still being made. The tab added
  // below does not change the current one.
  connect(pages, &QTabWidget::currentChanged, this, [this] { RefreshResultGrids(); });

  QWidget* process = NamedPage("tabSheetSolutionProcess", pages);
  auto* processLayout = new QVBoxLayout(process);
  auto* counts = Group("Solution Process", process, "groupSolutionProcess");
  auto* countsGrid = new QGridLayout(counts);
  const char* countNames[3] = {"eNRTotal", "eNRFactor", "eNRForBack"};
  const char* countCaptions[3] = {"Total Newton Solutions    ", "Number of Jacobian Factorizations   ",
                                  "Number of Forward/Backward Substitutions   "};
  for (int k = 0; k < 3; ++k) {
    // The summary edits are shared by two pages: entries 0 to 3 are made by BuildSummaryPage and 4
    // to 6 here, filling the array of 7. Code that fills them by index depends on this split.
    summaryEdits_[4 + k] = ReadOnly(counts, countNames[k]);
    Row(countsGrid, k, countCaptions[k], summaryEdits_[4 + k]);
  }
  countsGrid->setColumnStretch(2, 1);
  processLayout->addWidget(counts);
  auto* newton = Group("Newton Solution Process Options", process, "groupNewtonOptions");
  auto* grid = new QGridLayout(newton);
  grid->addWidget(CheckBox(newton, "checkUseVoltExtrapolate", "Use Voltage Extrapolation   ", o.UseVoltageExtrapolation),
                  0, 0, 1, 2);
  QDoubleSpinBox* scalar = RealEdit(newton, "KyRealInnerLoopScalar", 1, 0, 100);
  connect(scalar, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, &o](double value) {
    // The box works in double and the option is a float, so the stored number is the nearest
    // float; at one decimal the box shows the same figure again.
    if (!loading_) o.InnerLoopScalar = static_cast<float>(value);
  });
  Loader([scalar, &o] { scalar->setValue(o.InnerLoopScalar); });
  Row(grid, 1, "Inner Loop Mismatch Scalar    ", scalar);
  processLayout->addWidget(newton);
  processLayout->addStretch(1);
  pages->addTab(process, QStringLiteral("Solution Process"));
  (new QVBoxLayout(page))->addWidget(pages);
  return page;
}

// The summary of the last run and the options the result grids show their values with.
QWidget* TTSMainFrm::BuildSummaryPage(QWidget* parent) {
  TTSOptionValues& o = setup_.Solution().Options();
  QWidget* page = NamedPage("tabSheetSummary", parent);
  auto* layout = new QVBoxLayout(page);
  auto* summary = Group("Summary", page, "groupSummary");
  auto* summaryGrid = new QGridLayout(summary);
  const char* names[4] = {"eSolutionStartTime", "eSolutionTimeToSolve", "eMaxAngleDiff", "eMaxAngleDiffTime"};
  const char* captions[4] = {"Time Solution Started:  ", "Time to Solve (Seconds)  ",
                             "Maximum Angle Difference (Deg)      ", "Time of Max. Angle Diff. (Seconds)   "};
  for (int k = 0; k < 4; ++k) {
    summaryEdits_[k] = ReadOnly(summary, names[k]);
    // The start time holds a date and a time and needs more room than the numbers, so the general
    // width cap of ReadOnly is replaced for it.
    summaryEdits_[k]->setMaximumWidth(k == 0 ? 220 : 120);
    summaryEdits_[k]->setMinimumWidth(k == 0 ? 200 : 100);
    Row(summaryGrid, k, captions[k], summaryEdits_[k]);
  }
  // The verdict the run's log line gives, whole (the machines that lost synchronism).
  verdictEdit_ = ReadOnly(summary, "eStabilityVerdict");
  verdictEdit_->setMinimumWidth(200);
  auto* verdictLabel = new QLabel(QStringLiteral("Stability Verdict   "), summary);
  verdictLabel->setBuddy(verdictEdit_);
  summaryGrid->addWidget(verdictLabel, 4, 0);
  summaryGrid->addWidget(verdictEdit_, 4, 1, 1, 2);
  summaryGrid->setColumnStretch(2, 1);
  layout->addWidget(summary);

  auto* display = Group("Time Values Display Options", page, "groupTimeValuesDisplay");
  auto* displayLayout = new QGridLayout(display);
  auto* angles = new QGroupBox(QStringLiteral("Display Angles in"), display);
  QButtonGroup* angleGroup = RadioGroup(angles, "radioDisplayAngle", {"Degrees", "Radians"}, 2);
  auto* grouping = new QGroupBox(QStringLiteral("Show Time Values Grouped By"), display);
  QButtonGroup* groupBy = RadioGroup(grouping, "radioTimeResultsGroup", {"Object then Field", "Field then Object"}, 2);
  auto* useFilters = new QCheckBox(QStringLiteral("Use Area/Zone Filters "), display);
  useFilters->setObjectName(QStringLiteral("checkTimeResultsUseAreaZoneFilters"));
  auto* speed = new QGroupBox(QStringLiteral("Display Angular Speed in"), display);
  QButtonGroup* speedGroup =
      RadioGroup(speed, "radioDisplayWAbsolute", {"Deviation from Synchronous Speed", "Absolute Speed"}, 2);
  auto* hertz = new QGroupBox(QStringLiteral("Display Angular Speed in  "), display);
  QButtonGroup* hertzGroup = RadioGroup(hertz, "radioDisplayGenSpeedInHz", {"Rad/s", "Cycle/s (hertz)"}, 2);
  displayLayout->addWidget(angles, 0, 0);
  displayLayout->addWidget(grouping, 0, 1);
  displayLayout->addWidget(useFilters, 0, 2);
  displayLayout->addWidget(speed, 1, 0);
  displayLayout->addWidget(hertz, 1, 1);
  displayLayout->setColumnStretch(3, 1);
  layout->addWidget(display);
  layout->addStretch(1);
  // The three value options are stored only when they change, then the time values follow.
  const std::pair<QButtonGroup*, bool*> values[3] = {
      {angleGroup, &o.DisplayAnglesInRadians}, {speedGroup, &o.DisplayWAbsolute}, {hertzGroup, &o.DisplayWInHz}};
  for (const auto& value : values) {
    // The group and the option pointer are taken out of the pair and captured by value, because
    // the array ends with this method while the handlers live on with the window.
    QButtonGroup* const group = value.first;
    bool* const option = value.second;
    connect(group, &QButtonGroup::idClicked, this, [this, option](int id) {
      // The second item stands for true. Clicking "Radians" with the option already true compares
      // true with true and returns, so a repeated click does not redraw the time values.
      if (loading_ || *option == (id == 1)) return;
      *option = id == 1;
      if (timeValuesGrid_) timeValuesGrid_->RefreshDisplay();
    });
    Loader([group, option] {
      if (QAbstractButton* b = group->button(*option ? 1 : 0)) b->setChecked(true);
    });
  }
  // Grouping and filters also rebuild the grid's columns from its layout.
  connect(groupBy, &QButtonGroup::idClicked, this, [this, &o](int id) {
    // Without a grid the choice is not stored either, so the option and the display cannot drift
    // apart. The comparison makes a click on the present choice do nothing, since rebuilding the
    // columns is far more work than a redraw.
    if (loading_ || o.GroupResultsBy == id || !timeValuesGrid_) return;
    o.GroupResultsBy = static_cast<std::uint8_t>(id);
    timeValuesGrid_->GroupBy = id;
    RefreshResultGrids();
  });
  connect(useFilters, &QCheckBox::toggled, this, [this, &o](bool on) {
    // toggled also fires when the loader sets the box, so the loading test is needed here, and the
    // comparison stops a change that the option already has.
    if (loading_ || o.ResultsUseAreaZoneFilters == on || !timeValuesGrid_) return;
    o.ResultsUseAreaZoneFilters = on;
    timeValuesGrid_->UseAreaZoneFilters = on;
    RefreshResultGrids();
  });
  Loader([groupBy, useFilters, &o] {
    // A stored value other than 1 is shown as "Object then Field", so this group has a checked
    // button whatever the option holds.
    if (QAbstractButton* b = groupBy->button(o.GroupResultsBy == 1 ? 1 : 0)) b->setChecked(true);
    useFilters->setChecked(o.ResultsUseAreaZoneFilters);
  });
  return page;
}

QWidget* TTSMainFrm::BuildValidationPage() {
  QWidget* page = NamedPage("tabSheetValidation", this);
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(AddButton("btnValidation", "Run Validation", &TTSMainFrm::ValidationClick));
  top->addWidget(AddButton("btnAutoCorrect", "Run AutoCorrection", &TTSMainFrm::AutoCorrectClick));
  top->addSpacing(20);
  top->addWidget(new QLabel(QStringLiteral("Time of Last Validation      "), page));
  eValidationTime_ = ReadOnly(page, "eValidationTime");
  eValidationTime_->setMaximumWidth(200);
  top->addWidget(eValidationTime_);
  top->addStretch(1);
  layout->addLayout(top);
  auto* counts = new QHBoxLayout;
  counts->addWidget(new QLabel(QStringLiteral("Errors:"), page));
  eValidationError_ = ReadOnly(page, "eValidationError");
  counts->addWidget(eValidationError_);
  counts->addWidget(new QLabel(QStringLiteral("Warnings:"), page));
  eValidationWarning_ = ReadOnly(page, "eValidationWarning");
  counts->addWidget(eValidationWarning_);
  counts->addStretch(1);
  layout->addLayout(counts);
  validationPages_ = new QTabWidget(page);
  validationPages_->setObjectName(QStringLiteral("PageControlValidation"));
  const char* captions[3] = {"Validation Errors", "Validation Warnings", "Informational Messages"};
  const char* names[3] = {"tabValidationErrors", "tabValidationWarnings", "tabValidationMessages"};
  const int widths[3] = {300, 250, 250};
  for (int k = 0; k < 3; ++k) {
    QWidget* tab = NamedPage(names[k], validationPages_);
    // Index 0 is for errors, 1 for warnings and 2 for messages; RefreshValidationPage hands over
    // the solution's lists in the same order. The grids get their rows there, not here.
    validationGrids_[k] = std::make_unique<TKyTSValidationGrid>(&setup_.Case(), widths[k]);
    TKyTSValidationGrid& grid = *validationGrids_[k];
    grid.AfterConstruction();
    // A generator's model record opens the generator's dialog on the record's family.
    grid.OpenGenDialog = [this, &grid](int slot, const TTSGenericObject& record) {
      TTSGenModelFamily family{};
      std::optional<TTSGenModelFamily> kind;
      // A record outside the known model families leaves kind empty, and the dialog then opens
      // without a family chosen beforehand.
      if (TTSGenModelFamilyOf(record, family)) kind = family;
      TGenTSOptions dialog(this, kind, slot, setup_.Case());
      RunModalDialog(dialog);
      grid.RefreshData();
    };
    validationViews_[k] = new TKyStringGridView(grid, tab);
    validationViews_[k]->setObjectName(QString::fromLatin1(names[k]) + QStringLiteral("Grid"));
    (new QVBoxLayout(tab))->addWidget(validationViews_[k]);
    validationPages_->addTab(tab, QString::fromLatin1(captions[k]));
  }
  layout->addWidget(validationPages_, 1);
  return page;
}

// Runs the loaders in the order the pages registered them. Qt still sends the change signals, but
// the handlers see loading_ and store nothing; without it, a value the control has rounded or
// clamped would be written over the option. A loader must not call this method itself, because the
// inner call would clear the flag too early.
void TTSMainFrm::LoadOptionsToControls() {
  loading_ = true;
  for (const auto& load : loaders_) load();
  loading_ = false;
  // Setting a radio button from a loader does not run the follow-up that a click runs, so the
  // controls depending on such an option are brought up to date here.
  UpdateMinMaxTimeControls();
  UpdateAngleReferenceControls();
}

// Value 0 is "No infinite buses", the one case in which the reference is used. The controls are
// disabled and not cleared, so the earlier choice is there again when the option goes back to 0.
void TTSMainFrm::UpdateAngleReferenceControls() {
  const bool none = setup_.Solution().Options().InfiniteBusModeling == 0;
  angleReference_->setEnabled(none);
  comboAngleRefGen_->setEnabled(none);
  labelAngleRefGen_->setEnabled(none);
}

void TTSMainFrm::UpdateMinMaxTimeControls() {
  // Value 2 is the third item, "Custom Time". The edit is hidden for the others, but the stored
  // time is kept.
  const bool custom = setup_.Solution().Options().SaveMinMaxValues == 2;
  editSaveMinMaxValuesTime_->setVisible(custom);
  labelSaveMinMaxValuesTime_->setVisible(custom);
}

void TTSMainFrm::RefreshResultInputGrids() {
  for (const auto& grid : resultGrids_) grid->RefreshData();
}

void TTSMainFrm::RefreshEvents() {
  if (eventGrid_) eventGrid_->RefreshData();
}

void TTSMainFrm::InsertEventClick() { eventGrid_->DoInsert(); }

void TTSMainFrm::ClearEventsClick() {
  // No is an answer like closing the box: anything but Yes leaves the list untouched.
  if (KyMessageDlg(UTF8ToWide("Are you sure you want to clear all events?"), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0,
                   KyResultYes, false) != KyResultYes)
    return;
  setup_.Solution().Events().Clear();
  // The list is marked as modified after it has been cleared, so the mark stands whatever Clear
  // does with it, and the grid is refreshed last.
  setup_.Solution().Events().Modified = true;
  RefreshEvents();
}

void TTSMainFrm::ValidationClick() {
  // The page is brought forward when the validation fails; on success the user stays where they
  // are. The refresh follows in both cases, because SelectStep does nothing if the page is already
  // shown and the counts and the time have changed either way.
  if (!setup_.Validate(false, true)) SelectStep(Page("tabSheetValidation"));
  RefreshValidationPage();
}

void TTSMainFrm::AutoCorrectClick() {
  // Differs from ValidationClick in the first argument alone, which asks for corrections along
  // with the check.
  if (!setup_.Validate(true, true)) SelectStep(Page("tabSheetValidation"));
  RefreshValidationPage();
}

void TTSMainFrm::RefreshValidationPage() {
  TTSSolution& solution = setup_.Solution();
  // The order of the three lists fixes the meaning of index k in the grids and tabs: errors,
  // warnings, messages. Pointers are passed on without copying, so the grids show the solution's
  // own lists.
  const TKyTSValidationObjectVector* vectors[3] = {&solution.Errors(), &solution.Warnings(), &solution.Others()};
  eValidationError_->setText(QString::fromStdString(IntToStrWidth(static_cast<int>(vectors[0]->size()), 6)));
  eValidationWarning_->setText(QString::fromStdString(IntToStrWidth(static_cast<int>(vectors[1]->size()), 6)));
  const double days = setup_.LastValidationDays();
  // A day count of 0 or less stands for no validation so far and is shown as words instead of a
  // date.
  eValidationTime_->setText(days > 0 ? QString::fromStdString(DateTimeCText(days)) : QStringLiteral("Not Yet Run"));
  for (int k = 0; k < 3; ++k) {
    validationGrids_[k]->SetRows(vectors[k]);
    validationGrids_[k]->RefreshData();
  }
  int shown = 0;
  // Picks the most serious list that has entries. With no errors and 4 warnings the warnings tab
  // (1) is shown, with 2 messages alone tab 2, and with errors, or with three empty lists, tab 0.
  if (vectors[0]->empty()) shown = !vectors[1]->empty() ? 1 : !vectors[2]->empty() ? 2 : 0;
  validationPages_->setCurrentIndex(shown);
}

std::string TTSMainFrm::AskFile(const TTSFileRequest& request) {
  // The hook replaces the desktop's dialog completely, which lets the window run without one. Both
  // ways report a cancelled choice as an empty string, and the callers test for that.
  if (ChooseFile) return ChooseFile(request);
  const QString title = QString::fromStdString(request.Title);
  const QString filter = QString::fromStdString(request.Filter);
  const QString name = QString::fromStdString(request.FileName);
  return (request.Save ? QFileDialog::getSaveFileName(this, title, name, filter)
                       : QFileDialog::getOpenFileName(this, title, name, filter))
      .toStdString();
}

void TTSMainFrm::SaveKYXClick() {
  std::string file = AskFile({true, "Transient Stability Save Dialog", "Transient Stability Input (*.kyx)", lastFileName_});
  if (file.empty()) return;
  // Looks for a dot in the file name only, so a dot in a folder does not count: "/runs.1/case"
  // becomes "/runs.1/case.kyx", while "case.v2" is left alone. Without a slash find_last_of gives
  // npos, and npos + 1 wraps to 0, so the search covers the whole string.
  if (file.find('.', file.find_last_of('/') + 1) == std::string::npos) file += ".kyx";
  // Remembered before the file is written, so a failed attempt offers the same name again. The
  // load command shares this name.
  lastFileName_ = file;
  std::string error;
  if (!TSSaveInputFile(setup_, services_, file, error)) {
    // A write can fail because the validation found errors or for another reason, such as the file
    // itself. The validation page is brought forward only if there are errors to show; the message
    // is logged in both cases.
    if (!setup_.Solution().Errors().empty()) SelectStep(Page("tabSheetValidation"));
    RefreshValidationPage();
    AddMessageToLog(UTF8ToWide(error), true);
    return;
  }
  AddMessageToLog(UTF8ToWide("Transient stability input written to " + file), true);
}

void TTSMainFrm::LoadKYZClick() {
  const std::string file =
      AskFile({false, "Transient Stability Results Dialog", "Transient Stability Results (*.kyz)", lastFileName_});
  if (file.empty()) return;
  lastFileName_ = file;
  std::string error;
  // On failure the reason is logged and the displays are left as they were. On success the
  // validation page and the run controls are refreshed, since the solution now holds what the file
  // brought.
  if (!TSLoadResultsFile(setup_.Solution(), file, error)) {
    AddMessageToLog(UTF8ToWide(error), true);
    return;
  }
  RefreshValidationPage();
  RefreshControls();
}

}  // namespace ky
