/*
 * Shows the limit groups of a case beside seven grids of elements and the current violation
 * counts, and lets the user edit, load and save the settings. A control writes to the current
 * limit group, GroupChanged marks the case for a rebuild, and UpdateViolationCounts then refreshes
 * the counts and the visible grid. The grids call back into the form through one shared set of
 * hooks. The chosen group, the elements shown and the last page are kept in a view record
 * belonging to the case, not in the form. While loading_ is set, the control handlers do nothing,
 * so filling the controls does not write back to the case.
 */
#include "analysis/limitmonitoring/forms/MonEleForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "analysis/contingency/LimitMonitoringAux.h"
#include "analysis/limitmonitoring/MonitoredElementsFile.h"
#include "case/FastMonitoring.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/forms/LimitGroupDialog.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyEvent.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridPS.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/BasicObj.h"
#include "options/ScalingOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

constexpr const char* kSection = "MonElements";
// In the order of the page numbers, since BuildGridPages uses one index for the grid, the view and
// the caption.
constexpr const char* kPageCaptions[] = {"Buses",          "Lines",          "Interfaces",
                                         "Nomograms",      "Area Reporting", "Zone Reporting",
                                         "Modify/Create Limit Groups"};
// In the order of the values array in UpdateViolationCounts; a label and its number are matched by
// position alone.
constexpr const char* kCountCaptions[] = {"Low Voltage Buses", "High Voltage Buses", "Lines/Transformers",
                                          "Interfaces", "Low-voltage Suspects"};
constexpr const char* kAuxFilter = "Korvanto Auxiliary File (*.aux)";
// What the monitored elements file holds: the elements monitored, not the groups' values.
constexpr const char* kMonFilter = "Monitored Element Files (*.mon)";

template <class TGrid, class... TArgs>
std::unique_ptr<TKyStringGrid> MakeGrid(TArgs&&... args) {
  // The second construction step runs once the complete grid object exists, so it can reach
  // overrides that a call from a base constructor would miss.
  auto grid = std::make_unique<TGrid>(std::forward<TArgs>(args)...);
  grid->AfterConstruction();
  return grid;
}

QDoubleSpinBox* NumberEdit(QWidget* parent, int decimals, double maximum, double step) {
  // Step and maximum change places between this function and LimitNumberBox. With keyboard
  // tracking off, a half-typed number is not announced as a new value.
  QDoubleSpinBox* edit = LimitNumberBox(parent, decimals, step, maximum);
  edit->setKeyboardTracking(false);
  return edit;
}

void SetIndex(QComboBox* box, int rateSet) { box->setCurrentIndex(LimitRateIndex(rateSet, box->count())); }

// Passes case changes on to the form. It is shared with the dispatcher, so it holds the form by a
// QPointer, which becomes null when the form is destroyed.
class TMonEleResponder : public IKyEventResponder {
 public:
  explicit TMonEleResponder(TMonEleForm* form) : form_(form) {}
  void HandleEvent(const std::shared_ptr<IKyEvent>& event) override {
    const auto* change = dynamic_cast<const IKyPSChangeEvent*>(event.get());
    // Relies on the order of the enum: kinds declared after kCaseDataChanged are ignored.
    if (!change || change->GetKind() > TKyPSChangeEvent::kCaseDataChanged) return;
    QPointer<TMonEleForm> form = form_;
    if (form)
      QMetaObject::invokeMethod(form, [form] {
        // The queued call runs in a later turn of the event loop, after the code that raised the
        // event has returned, so the pointer is tested again.
        if (form) form->CaseChanged();
      }, Qt::QueuedConnection);
  }

 private:
  QPointer<TMonEleForm> form_;
};

}  // namespace

TMonEleForm::TMonEleForm(QWidget* owner, TPowerSystem& ps)
    : QWidget(owner), ps_(&ps), hooks_(std::make_shared<TLimitMonitoringGridHooks>()) {
  // Makes the form a window of its own even when it has an owner. This also places it among the
  // top-level widgets that ShowLimitMonitoringForm searches.
  setWindowFlag(Qt::Window, true);
  setWindowTitle(Q(GetBmcText(kSection, "KYS_Cap_LimitMonitoringSettingsAndLimitViol")));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // These callbacks capture this, so they may run only while the form exists. They are filled in
  // before BuildGridPages hands the shared hooks to the grids.
  hooks_->CountsChanged = [this] { UpdateViolationCounts(); };
  hooks_->GroupsChanged = [this] { RefreshGrids(); };
  hooks_->SelectLimitGroup = [this](int group) { SelectLimitGroup(group); };
  hooks_->ShowLimitGroupDialog = [this](TLimitSet& set) {
    TLimitGroupDialog dialog(this, &set, *ps_);
    dialog.exec();
    // Done whatever way the dialog was closed, as its result is not examined.
    ps_->FastMonitoring().SetNeedsRebuild(true);
    RefreshGrids();
  };
  hooks_->ImportMonitoredElements = [this] { ImportMonitoredElements(); };
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildSettingsPanel());
  BuildGridPages();
  layout->addWidget(gridPages_, 1);

  TLimitMonitoringView& view = LimitMonitoringViewOf(*ps_);
  // Writes the resolved index back, so the view record and the list start from the same group.
  // ShowLimitGroup needs the panel's controls, which exist by now.
  view.GroupIndex = ShownLimitGroupIndex(*ps_);
  ShowLimitGroup();
  // Setting a button from code emits no clicked signal, so SetElementsShown does not run here.
  shownButtons_[static_cast<int>(view.ElementsShown)]->setChecked(true);
  ignoreRadial_->setChecked(TLimMonOptions::getLMS_IgnoreRadial());
  if (view.PageIndex >= 0 && view.PageIndex < PageCount) gridPages_->setCurrentIndex(view.PageIndex);
  // Cleared only once the controls and the page show the state of the case; from here on the
  // user's input is stored.
  loading_ = false;
  settingsPages_->setCurrentIndex(0);
  // Needs both the count labels and the grids, because it refreshes the grid of the current page
  // as well.
  UpdateViolationCounts();
  RegisterGridContainer(this);
  resize(1000, 640);
  QApplication::restoreOverrideCursor();
  // Registered last, so no case change can be queued for a form that is still being built.
  responder_ = std::make_shared<TMonEleResponder>(this);
  if (auto dispatcher = GetEventDispatcher()) dispatcher->AddResponder(responder_, {1});
}

TMonEleForm::~TMonEleForm() {
  if (auto dispatcher = GetEventDispatcher()) dispatcher->RemoveResponder(responder_);
  UnregisterGridContainer(this);
  // The views go before the grids they show.
  for (TKyStringGridView*& view : views_) {
    // Members are destroyed before the QWidget base deletes its children. Left to Qt, the views
    // would outlive the grids they refer to. Deleting a view here also removes it from its parent,
    // so it is not deleted twice.
    delete view;
    view = nullptr;
  }
}

QWidget* TMonEleForm::BuildSettingsPanel() {
  auto* panel = new QWidget(this);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);

  auto* values = new QGroupBox(QStringLiteral("Limit Group Values"), panel);
  auto* valuesLayout = new QVBoxLayout(values);
  auto* top = new QHBoxLayout;
  groupName_ = new QComboBox(values);
  groupName_->setMinimumWidth(160);
  disabled_ = new QCheckBox(QStringLiteral("Group Disabled / Do Not Monitor"), values);
  top->addWidget(groupName_);
  top->addWidget(disabled_);
  top->addStretch(1);
  valuesLayout->addLayout(top);
  settingsPages_ = new QTabWidget(values);
  valuesLayout->addWidget(settingsPages_);

  auto* lines = new QWidget(settingsPages_);
  auto* linesForm = new QFormLayout(lines);
  linePercent_ = NumberEdit(lines, 1, 9999, 1);
  lineRateSet_[0] = LimitRateSetBox(lines, 8);
  lineRateSet_[1] = LimitRateSetBox(lines, 8);
  lineEquivAmps_ = new QCheckBox(QStringLiteral("Treat Line Limits as Equivalent Amps"), lines);
  linesForm->addRow(QStringLiteral("Percentage"), linePercent_);
  linesForm->addRow(QStringLiteral("Normal Rating Set"), lineRateSet_[0]);
  linesForm->addRow(QStringLiteral("Contingency Rating Set"), lineRateSet_[1]);
  linesForm->addRow(lineEquivAmps_);
  // Qt reads a single ampersand in a tab caption as a shortcut mark; the doubled one is shown as
  // one character.
  settingsPages_->addTab(lines, QStringLiteral("Lines && Transformers"));

  auto* interfaces = new QWidget(settingsPages_);
  auto* interfacesForm = new QFormLayout(interfaces);
  interfacePercent_ = NumberEdit(interfaces, 1, 9999, 1);
  interfaceRateSet_[0] = LimitRateSetBox(interfaces, 8);
  interfaceRateSet_[1] = LimitRateSetBox(interfaces, 8);
  interfacesForm->addRow(QStringLiteral("Percentage"), interfacePercent_);
  interfacesForm->addRow(QStringLiteral("Normal Rating Set"), interfaceRateSet_[0]);
  interfacesForm->addRow(QStringLiteral("Contingency Rating Set"), interfaceRateSet_[1]);
  settingsPages_->addTab(interfaces, QStringLiteral("Interfaces"));

  auto* buses = new QWidget(settingsPages_);
  auto* busGrid = new QGridLayout(buses);
  busGrid->addWidget(new QLabel(QStringLiteral("Voltage Limits in pu"), buses), 0, 1);
  busGrid->addWidget(new QLabel(QStringLiteral("Voltage Rating Sets"), buses), 0, 2);
  // This order fixes the meaning of pu_ and busRateSet_: 0 is normal low, 1 normal high, 2
  // contingency low and 3 contingency high. ShowLimitGroup, CommitEdit and the rating set handlers
  // rely on it.
  const char* busRows[] = {"Normal Low", "Normal High", "Contingency Low", "Contingency High"};
  for (int k = 0; k < 4; ++k) {
    pu_[static_cast<std::size_t>(k)] = NumberEdit(buses, 4, 100, 0.01);
    busRateSet_[static_cast<std::size_t>(k)] = LimitRateSetBox(buses, 4);
    busGrid->addWidget(new QLabel(QString::fromUtf8(busRows[k]), buses), k + 1, 0);
    busGrid->addWidget(pu_[static_cast<std::size_t>(k)], k + 1, 1);
    busGrid->addWidget(busRateSet_[static_cast<std::size_t>(k)], k + 1, 2);
  }
  settingsPages_->addTab(buses, QStringLiteral("Buses"));
  row->addWidget(values, 3);

  auto* side = new QVBoxLayout;
  ignoreRadial_ = new QCheckBox(QStringLiteral("Do not monitor radial lines and buses (applied to all limit groups)"), panel);
  side->addWidget(ignoreRadial_);
  auto* shownBox = new QGroupBox(QStringLiteral("Elements to Show"), panel);
  auto* shownLayout = new QVBoxLayout(shownBox);
  // The position of a button is cast to TLimitElementsShown when it is clicked, so the captions
  // must follow the order of that enum.
  const char* shownCaptions[] = {"All Elements", "Monitored Elements", "Violating Elements"};
  for (int k = 0; k < 3; ++k) {
    shownButtons_[static_cast<std::size_t>(k)] = new QRadioButton(QString::fromUtf8(shownCaptions[k]), shownBox);
    shownLayout->addWidget(shownButtons_[static_cast<std::size_t>(k)]);
  }
  auto* counts = new QGroupBox(QStringLiteral("Number Of Violations"), panel);
  auto* countsForm = new QFormLayout(counts);
  for (int k = 0; k < 5; ++k) {
    countLabels_[static_cast<std::size_t>(k)] = new QLabel(counts);
    countLabels_[static_cast<std::size_t>(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    countsForm->addRow(QString::fromUtf8(kCountCaptions[k]), countLabels_[static_cast<std::size_t>(k)]);
  }
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(shownBox);
  boxes->addWidget(counts);
  side->addLayout(boxes);
  auto* buttons = new QHBoxLayout;
  auto* load = new QPushButton(QStringLiteral("Load Monitoring Settings"), panel);
  auto* save = new QPushButton(QStringLiteral("Save Monitoring Settings"), panel);
  buttons->addWidget(load);
  buttons->addWidget(save);
  side->addLayout(buttons);
  side->addStretch(1);
  row->addLayout(side, 2);

  // A group chosen in the list becomes current and is remembered in the case.
  connect(groupName_, &QComboBox::activated, this, [this](int index) {
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so
    // ShowLimitGroup can refill the list without coming back here.
    if (loading_ || index < 0) return;
    LimitMonitoringViewOf(*ps_).GroupIndex = index;
    ShowLimitGroup();
  });
  connect(disabled_, &QCheckBox::clicked, this, [this](bool on) {
    if (TLimitSet* set = CurrentGroup(); set && !loading_) {
      set->SetDisabled(on);
      GroupChanged();
    }
  });
  connect(lineEquivAmps_, &QCheckBox::clicked, this, [this](bool on) {
    if (TLimitSet* set = CurrentGroup(); set && !loading_) {
      set->SetAmpMVA(on ? KyLimitAmpMVA : KyLimitMVA);
      GroupChanged();
    }
  });
  // Connects one rating set box to the setter it is given. The group is looked up when the box is
  // used, not when it is connected, so the store goes to the group shown at that moment.
  const auto rateSet = [this](QComboBox* box, auto store) {
    connect(box, &QComboBox::activated, this, [this, store](int index) {
      TLimitSet* set = CurrentGroup();
      if (!set || loading_) return;
      QApplication::setOverrideCursor(Qt::WaitCursor);
      // Rating sets count from 1 and list positions from 0: the third entry has index 2 and stores
      // set 3. The panel is then filled again from the group, so it shows what the setter kept.
      store(*set, index + 1);
      ShowLimitGroup();
      GroupChanged();
      QApplication::restoreOverrideCursor();
    });
  };
  for (int which = 0; which < 2; ++which) {
    rateSet(lineRateSet_[which], [which](TLimitSet& s, int v) { s.SetLineRateSet(which, v); });
    rateSet(interfaceRateSet_[which], [which](TLimitSet& s, int v) { s.SetInterfaceRateSet(which, v); });
  }
  // The bus setters take low and high together, so each box passes its own new value and reads the
  // other half back from the group.
  rateSet(busRateSet_[0], [](TLimitSet& s, int v) { s.SetBusRateSets(v, s.GetBusHighRateSet()); });
  rateSet(busRateSet_[1], [](TLimitSet& s, int v) { s.SetBusRateSets(s.GetBusLowRateSet(), v); });
  rateSet(busRateSet_[2], [](TLimitSet& s, int v) { s.SetCtgBusRateSets(v, s.GetCtgBusHighRateSet()); });
  rateSet(busRateSet_[3], [](TLimitSet& s, int v) { s.SetCtgBusRateSets(s.GetCtgBusLowRateSet(), v); });
  // The editingFinished signal also comes when a field loses focus without an edit, which is why
  // CommitEdit compares before it stores.
  for (QDoubleSpinBox* edit : {linePercent_, interfacePercent_, pu_[0], pu_[1], pu_[2], pu_[3]})
    connect(edit, &QDoubleSpinBox::editingFinished, this, [this, edit] { CommitEdit(edit); });
  connect(ignoreRadial_, &QCheckBox::clicked, this, [this](bool on) {
    if (loading_) return;
    // A program-wide option rather than a value of the current group, so no limit set is touched.
    // Monitoring still has to be rebuilt before the counts are taken.
    TLimMonOptions::setLMS_IgnoreRadial(on);
    ps_->FastMonitoring().SetNeedsRebuild(true);
    UpdateViolationCounts();
  });
  for (int k = 0; k < 3; ++k)
    connect(shownButtons_[static_cast<std::size_t>(k)], &QRadioButton::clicked, this, [this, k] {
      if (!loading_) SetElementsShown(static_cast<TLimitElementsShown>(k));
    });
  connect(save, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });
  connect(load, &QPushButton::clicked, this, [this] { LoadSettingsClick(); });
  return panel;
}

void TMonEleForm::BuildGridPages() {
  gridPages_ = new QTabWidget(this);
  TPowerSystem* ps = ps_;
  grids_[Buses] = MakeGrid<TKyBusMonStringGrid>(ps, hooks_);
  grids_[Lines] = MakeGrid<TKyLineMonStringGrid>(ps, hooks_);
  grids_[Interfaces] = MakeGrid<TKyInterfaceMonStringGrid>(ps, hooks_);
  grids_[Nomograms] = MakeGrid<TKyNomogramMonStringGrid>(ps);
  // Areas and zones use the same grid class; the flag is false for areas and true for zones.
  grids_[AreaReporting] = MakeGrid<TKyBGMonElemStringGrid>(ps, false, hooks_);
  grids_[ZoneReporting] = MakeGrid<TKyBGMonElemStringGrid>(ps, true, hooks_);
  grids_[LimitGroups] = MakeGrid<TKyLimitSetStringGrid>(ps, hooks_);
  for (int page = 0; page < PageCount; ++page) {
    TKyStringGrid& grid = *grids_[static_cast<std::size_t>(page)];
    grid.KeepCaption = true;
    auto* view = new TKyStringGridView(grid, gridPages_);
    views_[static_cast<std::size_t>(page)] = view;
    gridPages_->addTab(view, QString::fromUtf8(kPageCaptions[page]));
    // A row's limit group becomes the one the panel shows.
    if (page != AreaReporting && page != ZoneReporting)
      connect(view, &TKyStringGridView::clicked, this, [this, &grid] {
        // The lambda refers to the grid object itself, which grids_ owns for the life of the form.
        // An unmonitored row may give a negative group, which SelectLimitGroup accepts.
        SelectLimitGroup(LimitGroupOfRecord(grid.GetRecord(grid.CurrentRow())));
      });
  }
  // Connected after the tabs were added, so the change of page caused by the first tab is not
  // handled. UpdateViolationCounts refreshes only the visible grid, so a page must be brought up
  // to date when it is opened.
  connect(gridPages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (loading_ || page < 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grids_[static_cast<std::size_t>(page)]->MarkRecordsChanged();
    grids_[static_cast<std::size_t>(page)]->RefreshData();
    QApplication::restoreOverrideCursor();
  });
}

// May give null, so each caller tests the result before using it.
TLimitSet* TMonEleForm::CurrentGroup() const { return ps_->GetLimitSetByIndex(ShownLimitGroupIndex(*ps_)); }

void TMonEleForm::ShowLimitGroup() {
  // Saves the earlier state instead of simply clearing the flag at the end, so a call made while
  // loading is already in progress does not end that loading early.
  const bool wasLoading = loading_;
  loading_ = true;
  groupName_->clear();
  for (const std::string& name : ps_->GetLimitSetNames()) groupName_->addItem(QString::fromStdString(name));
  groupName_->setCurrentIndex(ShownLimitGroupIndex(*ps_));
  if (const TLimitSet* set = CurrentGroup()) {
    disabled_->setChecked(set->GetDisabled());
    // Groups hold fractions and the panel shows percent: a stored 0.85 appears as 85.0, and
    // CommitEdit converts it back.
    linePercent_->setValue(set->GetLinePercent() * 100.0);
    interfacePercent_->setValue(set->GetInterfacePercent(0) * 100.0);
    for (int which = 0; which < 2; ++which) {
      SetIndex(lineRateSet_[which], set->GetLineRateSet(which));
      SetIndex(interfaceRateSet_[which], set->GetInterfaceRateSet(which));
    }
    lineEquivAmps_->setChecked(set->GetAmpMVA() == KyLimitAmpMVA);
    const float pu[] = {set->GetPULow(), set->GetPUHigh(), set->GetCtgPULow(), set->GetCtgPUHigh()};
    const int rateSets[] = {set->GetBusLowRateSet(), set->GetBusHighRateSet(), set->GetCtgBusLowRateSet(),
                            set->GetCtgBusHighRateSet()};
    for (std::size_t k = 0; k < 4; ++k) {
      pu_[k]->setValue(pu[k]);
      SetIndex(busRateSet_[k], rateSets[k]);
    }
  }
  loading_ = wasLoading;
}

void TMonEleForm::SelectLimitGroup(int group) {
  // The sign only tells whether the element is monitored, so it is dropped: group -3 gives index
  // 2. Group 0 gives -1, and this, like a number beyond the last group, selects the first group.
  const int index = std::abs(group) - 1;
  const bool wasLoading = loading_;
  loading_ = true;
  LimitMonitoringViewOf(*ps_).GroupIndex = index >= 0 && index < ps_->LimitSetCount() ? index : 0;
  ShowLimitGroup();
  loading_ = wasLoading;
}

// Stores one number field in the current group, and reports a change only when the stored value
// differs. Tabbing through the fields therefore does not mark the case as modified.
void TMonEleForm::CommitEdit(QDoubleSpinBox* edit) {
  TLimitSet* set = CurrentGroup();
  if (!set || loading_) return;
  const double typed = edit->value();
  bool changed = false;
  // Both sides are compared as float. A stored 0.95 is shown as 0.9500 and narrows to the same
  // float again, whereas comparing the float with the double 0.95 would find a difference.
  const auto store = [&changed](float now, float value, auto setter) {
    if (now == value) return;
    setter(value);
    changed = true;
  };
  if (edit == linePercent_) {
    store(set->GetLinePercent(), LimitPercentFraction(typed), [set](float v) { set->SetLinePercent(v); });
  } else if (edit == interfacePercent_) {
    store(set->GetInterfacePercent(0), LimitPercentFraction(typed),
          [set](float v) { set->SetInterfacePercent(0, v); });
  } else if (edit == pu_[0] || edit == pu_[1]) {
    const bool low = edit == pu_[0];
    store(low ? set->GetPULow() : set->GetPUHigh(), static_cast<float>(typed), [set, low](float v) {
      // The setter takes the pair of limits, so the one not being edited is read back and passed
      // unchanged.
      set->SetPULimits(low ? v : set->GetPULow(), low ? set->GetPUHigh() : v);
    });
  } else {
    // What remains here is pu_[2] or pu_[3], so a further number field needs its own branch above
    // this one.
    const bool low = edit == pu_[2];
    store(low ? set->GetCtgPULow() : set->GetCtgPUHigh(), static_cast<float>(typed), [set, low](float v) {
      set->SetCtgPULimits(low ? v : set->GetCtgPULow(), low ? set->GetCtgPUHigh() : v);
    });
  }
  if (changed) GroupChanged();
}

// Closing the window need not take the focus from a field, so editingFinished may not have come
// for the last number typed. The text must be interpreted first, or value() would still give the
// number from before the typing.
void TMonEleForm::CommitFocusedEdit() {
  for (QDoubleSpinBox* edit : {linePercent_, interfacePercent_, pu_[0], pu_[1], pu_[2], pu_[3]})
    if (edit->hasFocus()) {
      edit->interpretText();
      CommitEdit(edit);
    }
}

// Common end of every edit of a group. The rebuild mark is set before the counts are taken, so
// they are not asked for while the change is still unannounced.
void TMonEleForm::GroupChanged() {
  ps_->FastMonitoring().SetNeedsRebuild(true);
  ps_->SetModified(true);
  UpdateViolationCounts();
}

void TMonEleForm::UpdateViolationCounts() {
  counts_ = UpdateLimitViolationCounts(*ps_);
  const int values[] = {counts_.LowVoltage, counts_.HighVoltage, counts_.Lines, counts_.Interfaces,
                        counts_.LowVoltageSuspects};
  for (std::size_t k = 0; k < 5; ++k)
    countLabels_[k]->setText(QStringLiteral("%1").arg(values[k], 5));
  // Only the visible grid is refreshed; the others catch up when their page is opened. The records
  // are marked as changed first, so that the refresh does not rely on the old ones.
  TKyStringGrid& grid = *grids_[static_cast<std::size_t>(CurrentPage())];
  grid.MarkRecordsChanged();
  grid.RefreshData();
}

void TMonEleForm::SetElementsShown(TLimitElementsShown shown) {
  LimitMonitoringViewOf(*ps_).ElementsShown = shown;
  // The test matters when the mode is set from code and not by a click. Checking the button emits
  // no clicked signal, so this method does not call itself.
  if (!shownButtons_[static_cast<int>(shown)]->isChecked()) shownButtons_[static_cast<int>(shown)]->setChecked(true);
  UpdateViolationCounts();
}

// A real change of page goes through the currentChanged handler, which refreshes the grid; asking
// for the page already shown does nothing.
void TMonEleForm::ShowPage(TPage page) { gridPages_->setCurrentIndex(page); }

TMonEleForm::TPage TMonEleForm::CurrentPage() const {
  const int page = gridPages_->currentIndex();
  // A tab widget without a current page gives -1. Falling back to the first page keeps the result
  // usable as an index into grids_.
  return page >= 0 && page < PageCount ? static_cast<TPage>(page) : Buses;
}

std::vector<TKyStringGrid*> TMonEleForm::ContainedGrids() const {
  std::vector<TKyStringGrid*> grids;
  // The form keeps ownership, so the pointers are good only while it lives.
  for (const auto& grid : grids_) grids.push_back(grid.get());
  return grids;
}

void TMonEleForm::RefreshGrids() {
  ShowLimitGroup();
  UpdateViolationCounts();
}

void TMonEleForm::DataModelReplaced(TKyGenericDataModel* model, bool /*flag*/) {
  auto* ps = dynamic_cast<TPowerSystem*>(model);
  // Follows only another object that is a power system of the same model name, so a replacement of
  // some other open case leaves this form alone.
  if (!ps || ps == ps_ || ps->GetModelName() != ps_->GetModelName()) return;
  // Read before ps_ changes, because the setting is stored with the old case. It is carried over
  // to the new one, while the group starts again at the first.
  const TLimitElementsShown shown = LimitMonitoringViewOf(*ps_).ElementsShown;
  ps_ = ps;
  TLimitMonitoringView& view = LimitMonitoringViewOf(*ps_);
  view.GroupIndex = 0;
  view.ElementsShown = shown;
  // The grids hold their own pointer to the case, so they must be moved to the new one before the
  // refresh below reads from them.
  for (const auto& grid : grids_)
    if (auto* caseGrid = dynamic_cast<TKyStringGridPS*>(grid.get())) caseGrid->SetPowerSystem(ps_);
  ShowLimitGroup();
  UpdateViolationCounts();
}

// Reached through the queued call of the responder. The group list is filled again as well as the
// counts, since the change may have altered the groups themselves.
void TMonEleForm::CaseChanged() {
  UpdateViolationCounts();
  ShowLimitGroup();
  update();
}

bool TMonEleForm::SaveSettings(const std::string& fileName, int keyIdentifier) {
  std::string error;
  if (WriteLimitMonitoringSettingsFile(*ps_, fileName, keyIdentifier, error)) return true;
  KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  return false;
}

bool TMonEleForm::LoadSettings(const std::string& fileName) {
  TKyGenericDataModel* model = ps_;
  const bool read = LoadAuxFileWithMessages(fileName, model, GetKyLogSink(), nullptr, KyCreateWithoutAsking, false);
  // Done whether or not the file was read completely, since a failed load may already have changed
  // part of the settings.
  ps_->FastMonitoring().SetNeedsRebuild(true);
  // The option may have been set by the file, so the box is read from it again. Setting the box
  // from code does not write the option back.
  ignoreRadial_->setChecked(TLimMonOptions::getLMS_IgnoreRadial());
  RefreshGrids();
  return read;
}

void TMonEleForm::ImportMonitoredElements() {
  const QString name =
      QFileDialog::getOpenFileName(this, QStringLiteral("Import Monitored Elements"), QString(),
                                   QStringLiteral("Monitored Element Files (*.mon);;All Files (*.*)"));
  if (!name.isEmpty()) ImportMonitoredElementsFile(name.toStdString());
}

bool TMonEleForm::ImportMonitoredElementsFile(const std::string& fileName) {
  bool read = false;
  // Answering No means that nothing is read, not that the file is added to the existing elements.
  // The result is then false, and the grids and the other forms are refreshed all the same.
  if (ConfirmOverwriteMonitoredElements()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    read = LoadMonitoredElementsFile(fileName, *ps_, true).Read;
    QApplication::restoreOverrideCursor();
  }
  UpdateViolationCounts();
  NotifyAllForms();
  return read;
}

bool TMonEleForm::SaveMonitoredElements(const std::string& fileName) {
  std::string error;
  // Zero elements written is still success; only a negative number means failure.
  if (SaveMonitoredElementsFile(fileName, *ps_, error) >= 0) return true;
  KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  return false;
}

void TMonEleForm::SaveSettingsClick() {
  const QString aux = QString::fromUtf8(kAuxFilter);
  const QString mon = QString::fromUtf8(kMonFilter);
  QString type = aux;
  QString name = QFileDialog::getSaveFileName(this, QString(), QString(), aux + QStringLiteral(";;") + mon, &type);
  if (name.isEmpty()) return;
  // The dialog returns the chosen filter in type, and that text picks the format. The strings must
  // therefore be the same ones that were offered.
  if (type == mon) {
    // Only a name without any suffix is completed: "limits" becomes "limits.mon".
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".mon");
    SaveMonitoredElements(name.toStdString());
    return;
  }
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".aux");
  const QStringList choices = {QStringLiteral("Number"), QStringLiteral("Name"),
                               QStringLiteral("Label (Use Number if no label)")};
  bool chosen = false;
  const QString item = QInputDialog::getItem(this, Q(GetBmcText(kSection, "KYS_BMC_ChooseIdentifiersForElements:1")),
                                             Q(GetBmcText(kSection, "KYS_BMC_ChooseIdentifiersForElements:2")),
                                             choices, std::max(0, KeyIdentifierChoice.load()), false, &chosen);
  // The position in the list is itself the key identifier passed on: 0 for Number, 1 for Name, 2
  // for Label. Reordering the choices would change what is written.
  const int keys = chosen ? static_cast<int>(choices.indexOf(item)) : KeyIdentifierChoice.load();
  SaveSettings(name.toStdString(), std::max(0, keys));
}

void TMonEleForm::LoadSettingsClick() {
  const QString aux = QString::fromUtf8(kAuxFilter);
  const QString mon = QString::fromUtf8(kMonFilter);
  QString chosen = aux;
  const QString name =
      QFileDialog::getOpenFileName(this, QString(), QString(), aux + QStringLiteral(";;") + mon, &chosen);
  if (name.isEmpty()) return;
  // The filter decides here, not the file's extension. The first branch asks before it overwrites
  // and the second does not.
  if (chosen == mon)
    ImportMonitoredElementsFile(name.toStdString());
  else
    LoadSettings(name.toStdString());
}

void TMonEleForm::closeEvent(QCloseEvent* event) {
  // Comes first, so a number still being typed reaches the group before the window goes away.
  CommitFocusedEdit();
  LimitMonitoringViewOf(*ps_).PageIndex = gridPages_->currentIndex();
  event->accept();
}

// Keeps one window for each case: an open form is found by the address of its case and brought to
// the front. Otherwise a new one is made.
TMonEleForm* ShowLimitMonitoringForm(QWidget* owner, TPowerSystem& ps) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* open = qobject_cast<TMonEleForm*>(widget);
    if (!open || &open->Case() != &ps) continue;
    // Raising alone does not restore a minimized window.
    if (open->isMinimized()) open->showNormal();
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* form = new TMonEleForm(owner, ps);
  // The form deletes itself when closed, so the caller must not delete it or use the returned
  // pointer after that.
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  form->show();
  return form;
}

}  // namespace ky
