// The path-distance windows (see NodeDistanceForms.h).
#include "analysis/networktools/forms/NodeDistanceForms.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/networktools/NetworkToolGrids.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/SGFieldList.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Both are button ids, that is, positions in the caption lists given to RadioGroup: "Other" is the
// fifth measure and "Filter" the third line choice. They must move with those lists.
constexpr int kMeasureOther = 4;
constexpr int kLinesFilter = 2;

// Each button's id is its position in the list, and the rest of the window reads choices by that
// number: id 3 of the measures is "Number of nodes", and the id of an element type is its index in
// classes_. Reordering captions therefore changes what PrepareRequest puts in the request.
QButtonGroup* RadioGroup(QWidget* parent, QBoxLayout* layout, const QStringList& items) {
  auto* group = new QButtonGroup(parent);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], parent);
    group->addButton(button, i);
    layout->addWidget(button);
  }
  return group;
}

QStringList ToList(const std::vector<std::u16string>& items) {
  QStringList list;
  for (const std::u16string& item : items) list << QString::fromStdU16String(item);
  return list;
}

void ShowMsg(std::string_view key) { KyShowMessage(GetMsgText("NodeDistanceForm", key), false); }

// The field the chooser returns for the class, selected in the combo; false when none was
// chosen or the combo does not list it.
bool ChooseFieldInto(const TKyObjectClass& cls, TPowerSystem& ps, QComboBox* combo) {
  // The field chooser answers with a variable name, while the combo lists captions. The name is
  // parsed into field type and location, these give the caption, and the caption is looked up in
  // the combo. On every early return the combo keeps its previous choice.
  const std::string variable = KyGridFrontEnd().ChooseFieldVariableName(cls, &ps);
  if (variable.empty()) return false;
  const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(cls, variable);
  if (!parsed.Ok) return false;
  int highest = 0;
  const int index =
      combo->findText(QString::fromStdU16String(cls.SGGetFieldAvail(parsed.FieldType, parsed.Location, highest, &ps)));
  if (index < 0) return false;
  combo->setCurrentIndex(index);
  return true;
}

}  // namespace

TfrmNodeDistance::TfrmNodeDistance(QWidget* owner, TPowerSystem& ps)
    : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle("Determine Path Distances from Bus or Group");
  // The order fixes the ids of both "Element Type" groups, since the captions are made from this
  // list and FillChooser uses the clicked id as an index into it.
  classes_ = {&TBus::StaticClass(),  &TSubstation::StaticClass(), &TArea::StaticClass(),
              &TZone::StaticClass(), &TSuperArea::StaticClass(),  &TInjectionGroup::StaticClass()};
  QStringList classNames;
  for (const TKyObjectClass* cls : classes_) classNames << QString::fromStdU16String(cls->objectNamePretty());

  auto* main = new QVBoxLayout(this);
  auto* places = new QHBoxLayout;
  // The group and chooser members come in by reference, so one body builds both places. The
  // returned box is kept just for "End", which the derived windows show or hide.
  auto makePlace = [&](const QString& title, QButtonGroup*& type, TfrmReturnObject*& chooser) {
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    // The chooser of any object of the case, embedded without its count, search and filter
    // panels.
    auto* panel = new QFrame(box);
    panel->setMinimumHeight(160);
    chooser = new TfrmReturnObject(this, &ps_, classes_.front());
    chooser->EmbedInPanel(panel);
    chooser->Initialize();
    chooser->HideFilterSearchAndNumberPanels();
    layout->addWidget(panel, 1);
    auto* typeBox = new QGroupBox("Element Type", box);
    type = RadioGroup(typeBox, new QVBoxLayout(typeBox), classNames);
    layout->addWidget(typeBox);
    places->addWidget(box);
    return box;
  };
  makePlace("Start", startType_, startChooser_);
  endGroup_ = makePlace("End", endType_, endChooser_);
  main->addLayout(places);

  auto* options = new QHBoxLayout;
  auto* linesBox = new QGroupBox("Lines to Process", this);
  auto* linesLayout = new QVBoxLayout(linesBox);
  lines_ = RadioGroup(linesBox, linesLayout, {"All", "Only closed", "Filter", "Selected"});
  filter_ = new QComboBox(linesBox);
  filter_->setPlaceholderText("Choose Filter");
  linesLayout->addWidget(filter_);
  options->addWidget(linesBox);
  auto* measureBox = new QGroupBox("Distance Measure", this);
  auto* measureLayout = new QVBoxLayout(measureBox);
  measure_ = RadioGroup(measureBox, measureLayout, {"X", "|Z|", "Length", "Number of nodes", "Other"});
  otherField_ = new QComboBox(measureBox);
  // The combo holds captions only; PrepareRequest later turns the selected text back into a field
  // type and location.
  otherField_->addItems(ToList(KyFillFieldComboBoxSorted(TTRLine::StaticClass(), false, &ps_, KyAllFieldKinds)));
  measureLayout->addWidget(otherField_);
  options->addWidget(measureBox);
  busFieldGroup_ = new QGroupBox("Bus Field to Populate", this);
  auto* fieldLayout = new QVBoxLayout(busFieldGroup_);
  busField_ = new QComboBox(busFieldGroup_);
  busField_->setPlaceholderText("Choose a Field");
  busField_->addItems(ToList(KyFillFieldComboBoxSorted(TBus::StaticClass(), false, &ps_, KyAllFieldKinds)));
  fieldLayout->addWidget(busField_);
  options->addWidget(busFieldGroup_);
  main->addLayout(options);

  calculate_ = new QPushButton("Calculate", this);
  main->addWidget(calculate_);
  results_ = new QTabWidget(this);
  main->addWidget(results_, 1);
  auto* close = new QPushButton("Close", this);
  main->addWidget(close);
  auto* findOther = new QPushButton("Find...", measureBox);
  measureLayout->addWidget(findOther);
  auto* findBusField = new QPushButton("Find...", busFieldGroup_);
  fieldLayout->addWidget(findBusField);
  findOther->setEnabled(false);
  connect(measure_, &QButtonGroup::idClicked, findOther, [findOther](int id) { findOther->setEnabled(id == kMeasureOther); });

  FillFilters();
  otherField_->setEnabled(false);
  filter_->setEnabled(false);
  // Checking a button in code does not emit idClicked, so the handlers connected below would not
  // run for these defaults. Their effects are set by hand: both choosers are filled with class 0,
  // buses, and the branch field and filter are disabled to suit "Number of nodes" and "All".
  startType_->button(0)->setChecked(true);
  endType_->button(0)->setChecked(true);
  measure_->button(3)->setChecked(true);
  lines_->button(0)->setChecked(true);
  FillChooser(startChooser_, 0);
  FillChooser(endChooser_, 0);
  int highest = 0;
  const QString custom = QString::fromStdU16String(
      TBus::StaticClass().SGGetFieldAvail(KyFieldTypeCustomSingle, 0, highest, &ps_));
  // Proposes the custom single field at location 0 as the target. If the combo does not list it,
  // findText gives -1, no field is selected, and the window that writes distances refuses to
  // calculate until one is picked.
  busField_->setCurrentIndex(busField_->findText(custom));

  connect(lines_, &QButtonGroup::idClicked, this, [this](int id) { filter_->setEnabled(id == kLinesFilter); });
  connect(measure_, &QButtonGroup::idClicked, this, [this](int id) { otherField_->setEnabled(id == kMeasureOther); });
  connect(startType_, &QButtonGroup::idClicked, this, [this](int id) { FillChooser(startChooser_, id); });
  connect(endType_, &QButtonGroup::idClicked, this, [this](int id) { FillChooser(endChooser_, id); });
  // Calculate is pure virtual in this class. The lambda calls it at click time, when the derived
  // window is complete, so the override runs.
  connect(calculate_, &QPushButton::clicked, this, [this] { Calculate(); });
  connect(findOther, &QPushButton::clicked, this, [this] { FindDistanceField(); });
  connect(findBusField, &QPushButton::clicked, this, [this] { FindBusField(); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
}

TfrmNodeDistance::~TfrmNodeDistance() = default;

void TfrmNodeDistance::FillFilters() {
  std::vector<std::string> names;
  KyFilterList().GetFilterNames(&TTRLine::StaticClass(), names, nullptr, false);
  filter_->clear();
  for (const std::string& name : names) filter_->addItem(QString::fromStdString(name));
  // No filter is chosen at first, so the "Filter" line choice is refused by InputIsValid until the
  // user picks one.
  filter_->setCurrentIndex(-1);
}

void TfrmNodeDistance::FillChooser(TfrmReturnObject* chooser, int classIndex) {
  if (classIndex < 0 || classIndex >= static_cast<int>(classes_.size())) return;
  chooser->ChangeObjectClass(&ps_, classes_[static_cast<std::size_t>(classIndex)]);
}

void TfrmNodeDistance::FindDistanceField() {
  if (!ChooseFieldInto(TTRLine::StaticClass(), ps_, otherField_)) return;
  // As setChecked emits no idClicked, the combo has to be enabled here as well; otherwise it would
  // stay disabled when the measure was not "Other" before.
  measure_->button(kMeasureOther)->setChecked(true);
  otherField_->setEnabled(true);
}

void TfrmNodeDistance::FindBusField() { ChooseFieldInto(TBus::StaticClass(), ps_, busField_); }

TKyObject* TfrmNodeDistance::ChosenObject(const TfrmReturnObject* chooser) const {
  return chooser ? chooser->GetSelectedObject() : nullptr;
}

void TfrmNodeDistance::PrepareRequest() {
  // A new request each time keeps settings of an earlier calculation from carrying over. Only the
  // start place is set here; the shortest-path window adds the end place in its Calculate.
  request_ = std::make_unique<TDetermineShortestPath>();
  request_->StartPlace = ChosenObject(startChooser_);
  // The button id itself is the measure, 0 for "X" up to 4 for "Other". With nothing checked the
  // id is -1, which the unsigned byte cannot hold, so it becomes 0; InputIsValid reads the group
  // again and refuses that case.
  request_->DistanceMeasure = static_cast<std::uint8_t>(std::max(0, measure_->checkedId()));
  if (measure_->checkedId() == kMeasureOther) {
    const std::u16string text = otherField_->currentText().toStdU16String();
    const int field = KyFieldTypeOfComboText(TTRLine::StaticClass(), text, &ps_);
    request_->BranchFieldType = field > 0 ? static_cast<std::uint16_t>(field) : 0;
    request_->BranchFieldLocation = KyLocationOfComboText(TTRLine::StaticClass(), text, &ps_);
  }
  switch (lines_->checkedId()) {
    case 0: request_->LinesToProcess = "All"; break;
    case 1: request_->LinesToProcess = "Closed"; break;
    case kLinesFilter: request_->LinesToProcess = filter_->currentIndex() >= 0 ? filter_->currentText().toStdString() : ""; break;
    case 3: request_->LinesToProcess = "Selected"; break;
    default: request_->LinesToProcess.clear(); break;
  }
  const std::u16string text = busField_->currentText().toStdU16String();
  // An unselected combo gives -999, which fails the test for a positive type, so the valid flag is
  // false and type and location are 0. If the text resolves to type 120 at location 2, the flag is
  // true and 120 and 2 are kept for Calculate.
  const int field = busField_->currentIndex() >= 0 ? KyFieldTypeOfComboText(TBus::StaticClass(), text, &ps_) : -999;
  busFieldValid_ = field > 0;
  busFieldType_ = busFieldValid_ ? static_cast<std::uint16_t>(field) : 0;
  busFieldLocation_ = busFieldValid_ ? KyLocationOfComboText(TBus::StaticClass(), text, &ps_) : 0;
}

bool TfrmNodeDistance::InputIsValid() const {
  // PrepareRequest must run first, since the start place is judged from the request it built. The
  // button groups and the filter are read from the controls themselves.
  if (!request_ || !request_->StartPlace) return false;
  if (measure_->checkedId() < 0 || measure_->checkedId() > kMeasureOther) return false;
  if (lines_->checkedId() < 0) return false;
  return lines_->checkedId() != kLinesFilter || filter_->currentIndex() >= 0;
}

// ---------------------------------------------------------------------------------------
// Distances to every bus

TfrmNodeDistanceFromBusToOthers::TfrmNodeDistanceFromBusToOthers(QWidget* owner, TPowerSystem& ps)
    : TfrmNodeDistance(owner, ps) {
  setWindowTitle("Determine Path Distances to Buses");
  setProperty("helpContext", 2413);
  // The base constructor cannot reach this override, as virtual calls made there do not go to the
  // derived class, so each derived constructor lays out its own controls.
  ApplyLayout();
  grid_ = std::make_unique<TKyNodeDistanceBusStringGrid>(&ps);
  grid_->AfterConstruction();
  view_ = new TKyStringGridView(*grid_, results_);
  results_->addTab(view_, "Results");
  grid_->RefreshDisplay();
}

// The view refers to the grid, and members are destroyed before the base widget frees its
// children. Deleting the view first keeps it from outliving its grid; Qt then takes it off its
// parent, so it is not deleted twice.
TfrmNodeDistanceFromBusToOthers::~TfrmNodeDistanceFromBusToOthers() { delete view_; }

void TfrmNodeDistanceFromBusToOthers::ApplyLayout() {
  EndGroup()->setVisible(false);
  busFieldGroup_->setVisible(true);
}

// The flag is set by PrepareRequest, so this answers for the bus field as it was at that call.
bool TfrmNodeDistanceFromBusToOthers::InputIsValid() const { return TfrmNodeDistance::InputIsValid() && busFieldValid_; }

void TfrmNodeDistanceFromBusToOthers::Calculate() {
  PrepareRequest();
  if (!InputIsValid()) {
    KyShowMessage(u"Invalid Input Error - please check to make sure that all fields have been properly filled.", false);
    return;
  }
  std::string error;
  if (!Request()->PopulateDistanceField(ps_, busFieldType_, busFieldLocation_, error)) return;
  // The target field may differ from that of the last run, so its column is ensured before the
  // refresh that shows the new distances.
  grid_->EnsureColumn(busFieldType_, busFieldLocation_);
  grid_->RefreshDisplay();
}

// ---------------------------------------------------------------------------------------
// Shortest path

TfrmNodeDistanceAlongPath::TfrmNodeDistanceAlongPath(QWidget* owner, TPowerSystem& ps)
    : TfrmNodeDistance(owner, ps) {
  setWindowTitle(QString::fromStdU16String(GetBmcText("NodeDistanceForm", "KYS_Cap_DetermineShortestPathBetween")));
  setProperty("helpContext", 1204);
  ApplyLayout();
  grid_ = std::make_unique<TKyNodeDistanceAlongPathStringGrid>(&ps);
  grid_->AfterConstruction();
  view_ = new TKyStringGridView(*grid_, results_);
  results_->addTab(view_, "Results");
  grid_->RefreshDisplay();
}

TfrmNodeDistanceAlongPath::~TfrmNodeDistanceAlongPath() {
  // This comes first because the buses belong to the case and can outlive the window: without
  // unsubscribing they would notify a destroyed object. The grid still exists here and can be
  // unbound.
  DropPath();
  delete view_;
}

void TfrmNodeDistanceAlongPath::ApplyLayout() {
  EndGroup()->setVisible(true);
  busFieldGroup_->setVisible(false);
}

bool TfrmNodeDistanceAlongPath::InputIsValid() const {
  // The end place is read from its chooser, because the request does not hold it until Calculate
  // has accepted the input.
  return TfrmNodeDistance::InputIsValid() && EndType()->checkedId() >= 0 && ChosenObject(EndChooser()) != nullptr;
}

void TfrmNodeDistanceAlongPath::DropPath() {
  // A window with no path has no subscriptions to undo, so repeated calls do nothing.
  if (!path_) return;
  for (TBus* bus : *path_) bus->Unsubscribe(this);
  path_.reset();
  if (grid_) grid_->Bind(nullptr);
}

void TfrmNodeDistanceAlongPath::Calculate() {
  PrepareRequest();
  if (!InputIsValid()) {
    ShowMsg("KYS_Msg_InvalidInputErrorPleaseCheck");
    return;
  }
  // Runs only after the input was accepted, so refused input leaves the shown path alone. It must
  // come before path_ is assigned: the grid points at the vector inside path_, and the old buses
  // still list this window as subscriber.
  DropPath();
  Request()->EndPlace = ChosenObject(EndChooser());
  std::string error;
  path_ = Request()->FindShortestPath(ps_, error);
  // The old path is already gone, so the refresh shows the grid without it before the message
  // appears.
  if (!path_) {
    grid_->RefreshDisplay();
    ShowMsg("KYS_Msg_ErrorCouldNotCalculateShortestPath");
    return;
  }
  // One subscription per bus lets ElementFreed hear of the loss of any bus on the path; DropPath
  // undoes them in the same way.
  for (TBus* bus : *path_) bus->Subscribe(this);
  grid_->Bind(&*path_);
  grid_->RefreshDisplay();
}

void TfrmNodeDistanceAlongPath::ElementFreed(TKyPersistentObject* controller) {
  if (!path_) return;
  // Buses are compared by address only, as pointers to the shared base class, without calling
  // anything on the object that is going away. An object not on the path changes nothing.
  const bool onPath = std::any_of(path_->begin(), path_->end(),
                                  [controller](const TBus* bus) { return static_cast<const TKyPersistentObject*>(bus) == controller; });
  if (!onPath) return;
  // The going bus tells its subscribers itself; the others are left here.
  for (TBus* bus : *path_)
    if (static_cast<TKyPersistentObject*>(bus) != controller) bus->Unsubscribe(this);
  // One missing bus makes the whole list useless, since it would hold a dangling pointer; the
  // window shows no path until the next calculation.
  path_.reset();
  grid_->Bind(nullptr);
  grid_->RefreshDisplay();
}

}  // namespace ky
