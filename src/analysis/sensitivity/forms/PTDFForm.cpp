// The PTDF window and its result grids (see PTDFForm.h).
#include "analysis/sensitivity/forms/PTDFForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>

#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "analysis/sensitivity/forms/MWDistanceForms.h"
#include "analysis/sensitivity/forms/SensitivityFormTexts.h"
#include "analysis/sensitivity/forms/TransferSides.h"
#include "analysis/sensitivity/PTDFResultRules.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "case/forms/AutoInsertDirectionsDialog.h"
#include "case/forms/DirectionDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "grids/OlderTextRecords.h"
#include "grids/filters/DisplayFilterGrids.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyEvent.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/options/PieChartOptions.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/GridLayoutContainer.h"
#include "options/ATCOptions.h"
#include "options/SensitivityOptions.h"
#include "ui/MessageSink.h"

namespace ky {

using brf::LinePTDFMult;
using interfacefield::fDirInclude;
using interfacefield::fDirName;
using interfacefield::fDirNum;
using interfacefield::fDirProcessed;
using interfacefield::fDirSinkName;
using interfacefield::fDirSourceName;
using interfacefield::fFGPTDFMult;

namespace {

// Draws the window that computes how a transfer between a seller and a buyer spreads over the
// network, and the grids that list the results. One TTransactionDistributionFactors holds the case
// reference, a current direction and two sets of grids: single-transfer grids for seven pages, and
// matrix grids for the first three with one column per included direction. A calculation stores
// its factors in the case, then RefreshAfterChange rebuilds the columns, the tabs and the shown
// page from there. Grid layouts are registered by id before grids that look them up are built.
// Case changes, direction edits and mode switches all end in the same refresh.
constexpr int kPTDFFormHelpContext = 1427;
// Keys of the program layouts. RegisterPTDFGridLayouts stores a layout under each one and the grid
// constructors ask KyProgramLayout for the same number, so a value changed here has to stay unique
// and be used on both sides.
constexpr int kPTDFFormLayoutLine = 23, kPTDFFormLayoutGen = 24, kLayoutInterface = 25, kLayoutArea = 26, kLayoutZone = 27,
              kLayoutPhaseShifter = 100, kLayoutNomogram = 206, kLayoutDirection = 68;

QString Caption(std::string_view key) { return QString::fromStdU16String(GetBmcText("TrDisFac", key)); }

// Takes a text key, not a finished message: CheckPTDFSellerAndBuyer returns such a key as its
// refusal, and it is looked up in the same "TrDisFac" group as the window's other messages.
void PTDFFormRefuse(std::string_view key) {
  QApplication::beep();
  KyShowMessageOK(GetMsgText("TrDisFac", key));
}

// Shared filter of the area, zone and generator grids. The records come in by value, so erasing
// affects this copy and not the caller's source. The threshold is read once per call, so every
// record in a pass is judged against the same limit, and the surviving records keep their order.
std::vector<TKyObject*> Listed(std::vector<TKyObject*> records, auto listed) {
  const double threshold = PTDFListThreshold();
  std::erase_if(records, [&](TKyObject* record) { return !listed(record, threshold); });
  return records;
}

}  // namespace

// Runs for every window constructed and has to come before the grids, whose constructors fetch
// these layouts by id. The check on LayoutOfGrid makes repeated calls harmless: a layout that
// already exists is kept as it is, and only absent ones are created.
void RegisterPTDFGridLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  const auto add = [&](const char* name, int id, const TKyObjectClass* cls) {
    if (!layouts.LayoutOfGrid(id)) layouts.CreateLayout(name, id, cls);
  };
  add("PTDFLine", kPTDFFormLayoutLine, &TTRLine::StaticClass());
  add("PTDFGen", kPTDFFormLayoutGen, &TGen::StaticClass());
  add("PTDFInterface", kLayoutInterface, &TInterface::StaticClass());
  add("PTDFArea", kLayoutArea, &TArea::StaticClass());
  add("PTDFZone", kLayoutZone, &TZone::StaticClass());
  // Phase shifters are branches too, so this layout has the same object class as "PTDFLine"; the
  // separate id is what lets the two pages keep different columns.
  add("PTDFPhaseShifter", kLayoutPhaseShifter, &TTRLine::StaticClass());
  add("PTDFNomogramInterface", kLayoutNomogram, &TNomogramInterface::StaticClass());
  add("Direction", kLayoutDirection, &TDirection::StaticClass());
}

// The option is a percentage while the listing rules take a fraction: 2.5 in the "Only Show Above
// (%)" box becomes 0.025 here. Any new listing rule should take its limit from this function to
// keep the units alike.
double PTDFListThreshold() { return TPTDFOptions::getPTDFShowAbovePercent() / 100.0; }

// ---- Result grids ----

TKyLinePTDFStringGrid::TKyLinePTDFStringGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyBasicLineStringGrid(ps, 85, layout ? layout : KyProgramLayout(kPTDFFormLayoutLine)) {}

// Branches are filtered one at a time through this hook, where the area, zone and generator grids
// filter a finished list through Listed; both use the same threshold.
bool TKyLinePTDFStringGrid::IncludeRecord(TTRLine& branch) const {
  return LinePTDFListed(branch, PTDFListThreshold());
}

void TKyLinePTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The number after a field name is its location. BusNum, BusName and LinePTDF each appear at 0
  // and at 1, so a field name alone does not identify a column; the location has to go with it.
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"BusNum", 1}, {"BusName", 1}, {"LineCircuit"},
                       {"LinePTDF", 0, KyDefaultWidth, 2}, {"LinePTDF", 1, KyDefaultWidth, 2},
                       {"LinePTDFLosses", 0, KyDefaultWidth, 2}, {"LineMaxNomVolt", 0, KyDefaultWidth, 1},
                       {"LineMinNomVolt", 0, KyDefaultWidth, 1}},
                      defaultColumnWidth_, true);
}

TKyInterfacePTDFStringGrid::TKyInterfacePTDFStringGrid(TPowerSystem* ps, bool nomogram)
    : TKyStringGridPS(85, KyProgramLayout(nomogram ? kLayoutNomogram : kLayoutInterface),
                      nomogram ? &TNomogramInterface::StaticClass() : &TInterface::StaticClass(), ps),
      nomogram_(nomogram) {}

void TKyInterfacePTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The name and number fields are read at location 1 in a nomogram grid and at 0 in a plain one.
  // The other columns stay at 0 in both cases.
  const int at = nomogram_ ? 1 : 0;
  KyAddDefaultColumns(layout,
                      {{"FGName", at, 180, 1}, {"IntNum", at, KyDefaultWidth, 1}, {"FGPTDF", 0, KyDefaultWidth, 1},
                       {"FGMW", 0, KyDefaultWidth, 1}, {"IntHasCTG", 0, KyDefaultWidth, 1}},
                      defaultColumnWidth_, true);
}

TKyInterfacePTDFStringGrid::TKyInterfacePTDFStringGrid(TPowerSystem* ps, bool nomogram, bool listAll)
    : TKyStringGridPS(85, nullptr, nomogram ? &TNomogramInterface::StaticClass() : &TInterface::StaticClass(), ps),
      nomogram_(nomogram),
      listAll_(listAll) {}

// Plain and nomogram interfaces live in one list of the case, so each grid picks out its own kind
// by dynamic type. With listAll_ set the threshold is skipped, but the display filter below still
// applies. Without a case the list is empty.
std::vector<TKyObject*> TKyInterfacePTDFStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return records;
  const double threshold = PTDFListThreshold();
  for (const auto& item : ps->Interfaces()) {
    const bool isNomogram = dynamic_cast<const TNomogramInterface*>(item.get()) != nullptr;
    // The kind is tested before the threshold, so an interface of the other kind is dropped even
    // when listAll_ is set.
    if (isNomogram != nomogram_ || (!listAll_ && !InterfacePTDFListed(*item, threshold))) continue;
    if (ObjectMeetsFilter(*item, GetFilter(), UsesAreaZoneFilter(), false)) records.push_back(item.get());
  }
  return records;
}

TKyAreaPTDFStringGrid::TKyAreaPTDFStringGrid(TPowerSystem* ps) : TKyAreaStringGrid(ps, 85, KyProgramLayout(kLayoutArea)) {}

void TKyAreaPTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"AreaNum"}, {"AreaName"}, {"BGPTDFLosses", 0, KyDefaultWidth, 2},
                       {"BGPTDFGen", 0, KyDefaultWidth, 2}},
                      defaultColumnWidth_, true);
}

// Starts from the records the base area grid would show and narrows them by the threshold. Whether
// the case uses the DC approximation is read once up front and passed to the rule, so all areas
// are judged in the same mode. A record that is not a TBusGroup is dropped.
std::vector<TKyObject*> TKyAreaPTDFStringGrid::SourceRecords() {
  const bool dc = TPowerSystem::UseDCApprox();
  return Listed(TKyAreaStringGrid::SourceRecords(), [dc](TKyObject* record, double threshold) {
    const auto* group = dynamic_cast<const TBusGroup*>(record);
    return group && GroupPTDFListed(*group, threshold, dc);
  });
}

TKyZonePTDFStringGrid::TKyZonePTDFStringGrid(TPowerSystem* ps) : TKyZoneStringGrid(ps, 85, KyProgramLayout(kLayoutZone)) {}

void TKyZonePTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"ZoneNum"}, {"ZoneName"}, {"BGPTDFLosses", 0, KyDefaultWidth, 2},
                       {"BGPTDFGen", 0, KyDefaultWidth, 2}},
                      defaultColumnWidth_, true);
}

// Works as the area grid does, since zones are bus groups as well; a change to the listing rule
// for one page normally belongs in GroupPTDFListed, where it reaches both.
std::vector<TKyObject*> TKyZonePTDFStringGrid::SourceRecords() {
  const bool dc = TPowerSystem::UseDCApprox();
  return Listed(TKyZoneStringGrid::SourceRecords(), [dc](TKyObject* record, double threshold) {
    const auto* group = dynamic_cast<const TBusGroup*>(record);
    return group && GroupPTDFListed(*group, threshold, dc);
  });
}

TKyGenPTDFStringGrid::TKyGenPTDFStringGrid(TPowerSystem* ps) : TKyGenStringGrid(ps, 85, KyProgramLayout(kPTDFFormLayoutGen)) {}

void TKyGenPTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"GenID", 0, 60}, {"AreaNum"}, {"AreaName"},
                       {"GenPTDF", 0, KyDefaultWidth, 1}},
                      defaultColumnWidth_, true);
}

// Unlike the area and zone rules, the generator rule takes no DC flag: the factor and the
// threshold are all it is given.
std::vector<TKyObject*> TKyGenPTDFStringGrid::SourceRecords() {
  return Listed(TKyGenStringGrid::SourceRecords(), [](TKyObject* record, double threshold) {
    const auto* gen = dynamic_cast<const TGen*>(record);
    return gen && GenPTDFListed(*gen, threshold);
  });
}

TKyPhaseShifterPTDFStringGrid::TKyPhaseShifterPTDFStringGrid(TPowerSystem* ps)
    : TKyXFStringGrid(ps, true, false, KyProgramLayout(kLayoutPhaseShifter), 78) {}

void TKyPhaseShifterPTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"BusNum", 1, 80}, {"BusName", 1, 80}, {"LineCircuit", 0, 45},
                       {"LineStatus"}, {"LinePhase", 0, KyDefaultWidth, 2}, {"XFAuto"},
                       {"XFPhasePTDF", 0, KyDefaultWidth, 4}, {"XFTapMin"}, {"XFTapMax"}},
                      defaultColumnWidth_, true);
}

TKyDirectionStringGrid::TKyDirectionStringGrid(TPowerSystem* ps)
    : TKyElementStringGrid(70, KyProgramLayout(kLayoutDirection), &TDirection::StaticClass(), ps, nullptr) {
  HelpContext = 1431;
}

void TKyDirectionStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The names at widths that show "<area> to <area>" whole.
  KyAddDefaultColumns(layout,
                      {{"DirName", 0, 120}, {"DirSourceName", 0, 90}, {"DirSinkName", 0, 90}, {"DirInclude"}, {"DirProcessed"}},
                      defaultColumnWidth_, true);
}

// The inherited items are added first, then the two of this grid. The menu action captures the
// grid itself, so it may run only while the grid exists.
void TKyDirectionStringGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  AddLocalMenuItem("KYS_PMI_AutoInsertDirections", GetPmiText("lisdirec", "KYS_PMI_AutoInsertDirections"),
                   [this] { AutoInsert(); });
  KyAddOlderTextItems(*this, "KYS_PMI_DirectiondatainTessarine6or7format",
                      GetPmiText("lisdirec", "KYS_PMI_DirectiondatainTessarine6or7format"), KyOlderTextDirections);
}

// Returns the count reported by the dialog, or -1 when there is no case or the dialog closed
// without reporting one. A reported 0 still counts as a completed insertion and fires AfterChange.
int TKyDirectionStringGrid::AutoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return -1;
  TAutoInsertDirections dialog(nullptr, *ps);
  int inserted = -1;
  // The lambda writes to a local variable, which works because the dialog runs to its end inside
  // RunCaseDialog, before this method returns.
  QObject::connect(&dialog, &TAutoInsertDirections::DirectionsInserted, [&inserted](int count) { inserted = count; });
  RunCaseDialog(dialog);
  // The grid is refreshed however the dialog ended; only the wider AfterChange, which in the PTDF
  // window rebuilds the matrix columns, waits for a reported count.
  MarkRecordsChanged();
  RefreshDisplay();
  if (inserted >= 0 && AfterChange) AfterChange();
  return inserted;
}

namespace {

// Common path for inserting and editing: DoInsert passes a null direction, DoShowDialog the one in
// the current row. AfterChange fires after every run of the dialog, whatever its outcome, so
// listeners must tolerate a call with nothing changed.
void ShowDirectionDialog(TKyDirectionStringGrid& grid, TDirection* direction) {
  TPowerSystem* ps = grid.GetPowerSystem();
  if (!ps) return;
  TfrmDirectionDialog dialog(nullptr, *ps, direction);
  RunCaseDialog(dialog);
  grid.MarkRecordsChanged();
  grid.RefreshDisplay();
  if (grid.AfterChange) grid.AfterChange();
}

}  // namespace

void TKyDirectionStringGrid::DoInsert() { ShowDirectionDialog(*this, nullptr); }

void TKyDirectionStringGrid::DoShowDialog() {
  // The cast gives null for an empty row as well as for a record of another class, and then no
  // dialog opens. Without this test a null would reach the dialog and be taken as an insertion.
  if (auto* direction = dynamic_cast<TDirection*>(GetRecord(CurrentRow()))) ShowDirectionDialog(*this, direction);
}

// Sorts a list of pointers rather than the case's own list. Reordering the case would shift the
// direction indexes, and the matrix columns would then show factors under the wrong names.
std::vector<TKyObject*> TKyDirectionStringGrid::Candidates() const {
  std::vector<TDirection*> directions;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const auto& d : ps->Directions()) directions.push_back(d.get());
  // The grid shows them by number and name; the case keeps its order, by which the matrix
  // columns index their directions.
  std::stable_sort(directions.begin(), directions.end(), [](const TDirection* a, const TDirection* b) {
    return TPowerSystem::CompareDirections(*a, *b) < 0;
  });
  return {directions.begin(), directions.end()};
}

namespace {

// One column per included direction, location = its index in the case's list.
void AddDirectionColumns(TKyStringGridCust& layout, const TPowerSystem* ps, std::uint16_t field, int decimals, int width) {
  // The column location is the index in the full list, not a running count of included directions.
  // With three directions of which the second is excluded, the columns get locations 0 and 2, so
  // each still finds its own stored factor.
  if (!ps) return;
  for (int i = 0; i < ps->DirectionCount(); ++i)
    if (ps->GetDirection(i)->GetInclude()) layout.AddColumn(field, i, false, width, decimals, 8);
}

// Looks the name up each time a header is asked for, so a renamed direction shows without
// rebuilding the columns. Columns of another field keep the inherited header.
std::u16string DirectionHeader(const TKyStringGridPS& grid, int col, std::uint16_t field, std::u16string fallback) {
  const TPowerSystem* ps = grid.GetPowerSystem();
  if (!ps || grid.FieldTypeOfColumn(col) != field) return fallback;
  const int i = grid.GetColumnLocation(col);
  // Columns can outlive a direction between its removal from the case and the next rebuild; the
  // range check keeps a stale location from indexing past the list.
  if (i < 0 || i >= ps->DirectionCount()) return fallback;
  return UTF8ToWide(ps->GetDirection(i)->GetName());
}

}  // namespace

TKyLineMatrixPTDFStringGrid::TKyLineMatrixPTDFStringGrid(TPowerSystem* ps) : TKyLinePTDFStringGrid(ps, nullptr) {}

void TKyLineMatrixPTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"BusNum"}, {"BusName"}, {"BusNum", 1}, {"BusName", 1}, {"LineCircuit"}},
                      defaultColumnWidth_, true);
  // The columns depend on which directions are included at this moment, so SetDefaultData has to
  // run again when that changes. RefreshAfterChange does this for each matrix grid.
  AddDirectionColumns(layout, GetPowerSystem(), LinePTDFMult, 2, defaultColumnWidth_);
}

std::u16string TKyLineMatrixPTDFStringGrid::GetColHeader(int col) const {
  return DirectionHeader(*this, col, LinePTDFMult, TKyLinePTDFStringGrid::GetColHeader(col));
}

TKyInterfaceMatrixPTDFStringGrid::TKyInterfaceMatrixPTDFStringGrid(TPowerSystem* ps, bool nomogram)
    : TKyInterfacePTDFStringGrid(ps, nomogram, true) {}

void TKyInterfaceMatrixPTDFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int at = nomogram_ ? 1 : 0;
  // Lists only the identifying columns; the direction columns follow. The base class was built
  // with listAll true, because a threshold meant for one transfer does not fit a row that holds
  // factors for several.
  KyAddDefaultColumns(layout, {{"FGName", at, 180, 1}, {"IntNum", at, KyDefaultWidth, 1}}, defaultColumnWidth_, true);
  AddDirectionColumns(layout, GetPowerSystem(), fFGPTDFMult, 4, defaultColumnWidth_);
}

std::u16string TKyInterfaceMatrixPTDFStringGrid::GetColHeader(int col) const {
  return DirectionHeader(*this, col, fFGPTDFMult, TKyInterfacePTDFStringGrid::GetColHeader(col));
}

// ---- The window ----

TTransactionDistributionFactors::TTransactionDistributionFactors(QWidget* owner, TPowerSystem& ownerCase)
    : QWidget(owner), case_(ownerCase), direction_(&ownerCase) {
  // Closing only hides the window, so its direction, mode and saved visualization are still there
  // when it is shown again. Its lifetime is left to whoever owns it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(Caption("KYS_Cap_PTDFs"));
  setWindowFlag(Qt::Window, true);  // a window of its own also when the main window owns it
  setProperty("helpContext", kPTDFFormHelpContext);
  RegisterPTDFGridLayouts();

  sides_ = new TKyTransferSides(this, case_, {"TrDisFac", "KYS_Msg_ChangeSeller", "KYS_Msg_ChangeBuyer"});
  // Keeps direction_ in step when the sides panel reports an object, so the seller and buyer are
  // current even before a calculation reads the boxes again.
  connect(sides_, &TKyTransferSides::ObjectFound, this, [this](bool buyer, TKyObject* object) {
    if (buyer)
      direction_.SetBuyer(object);
    else
      direction_.SetSeller(object);
  });
  QGroupBox* sellerFrame = sides_->SellerFrame();
  QGroupBox* buyerFrame = sides_->BuyerFrame();

  auto* methodFrame = new QGroupBox("Linear Calculation Method", this);
  auto* methodLayout = new QVBoxLayout(methodFrame);
  method_ = new QButtonGroup(methodFrame);
  // The position in this array is the button id, and that id is handed unchanged to the option
  // setter and to the calculation. Reordering the captions would silently select a different
  // method.
  const char* methods[] = {"Linearized AC", "Lossless DC", "Lossless DC With Phase Shifters"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(methods[i], methodFrame);
    method_->addButton(button, i);
    methodLayout->addWidget(button);
  }
  // An option value with no matching button gives null, and then nothing is checked.
  // CalculatePTDFs covers that state by falling back on the stored option.
  if (QAbstractButton* current = method_->button(TATCOptions::getATC_LinCalcMethod())) current->setChecked(true);
  auto* dcOptions = new QPushButton("DC Model Options...", methodFrame);
  methodLayout->addWidget(dcOptions);
  connect(dcOptions, &QPushButton::clicked, this, [] { SendMainWindowMessage(KyMsgShowOptionsDialog, KyOptionsPageDC, 0); });

  calculate_ = new QPushButton("Calculate PTDFs", this);
  calculate_->setDefault(true);
  auto* reverse = new QPushButton("Reverse Buyer/Seller", this);
  mwDistance_ = new QPushButton("Calculate MW-Distance", this);
  visualize_ = new QPushButton("Visualize Actual Power Flows", this);
  visualize_->setEnabled(case_.GetModelIdentifier() != "ConsolidatedSystem");
  autoUpdate_ = new QCheckBox("Automatically recalculate after each power flow", this);
  autoUpdate_->setChecked(TPTDFOptions::getPTDFAutoUpdate());
  areaZoneFilters_ = new QCheckBox("Use Area/Zone Filters", this);
  areaZoneFilters_->setChecked(TPTDFOptions::getPTDFUseDisplayFilters());
  threshold_ = new QDoubleSpinBox(this);
  threshold_->setDecimals(1);
  threshold_->setRange(0, 100);
  threshold_->setSingleStep(0.5);
  threshold_->setValue(TPTDFOptions::getPTDFShowAbovePercent());
  lossIncrease_ = new QLineEdit(this);
  lossIncrease_->setReadOnly(true);
  auto* options = new QGridLayout;
  options->addWidget(calculate_, 0, 0);
  options->addWidget(reverse, 0, 1);
  options->addWidget(autoUpdate_, 1, 0);
  options->addWidget(mwDistance_, 1, 1);
  options->addWidget(areaZoneFilters_, 2, 0);
  options->addWidget(visualize_, 2, 1);
  // The threshold and the loss increase belong to the single transfer.
  thresholdPanel_ = new QWidget(this);
  auto* thresholdLayout = new QGridLayout(thresholdPanel_);
  thresholdLayout->setContentsMargins(0, 0, 0, 0);
  thresholdLayout->addWidget(new QLabel("Only Show Above (%)", thresholdPanel_), 0, 0);
  thresholdLayout->addWidget(threshold_, 0, 1);
  thresholdLayout->addWidget(new QLabel("Increase in Losses (%) ", thresholdPanel_), 1, 0);
  thresholdLayout->addWidget(lossIncrease_, 1, 1);
  options->addWidget(thresholdPanel_, 3, 0, 1, 2);
  options->setRowStretch(4, 1);

  auto* top = new QHBoxLayout;
  auto* modeFrame = new QGroupBox("Directions", this);
  auto* modeLayout = new QVBoxLayout(modeFrame);
  mode_ = new QButtonGroup(modeFrame);
  // Id 0 is the single transfer and id 1 the multiple one; the idClicked handler and
  // SetMultipleMode both rely on this.
  for (int i = 0; i < 2; ++i) {
    auto* button = new QRadioButton(i == 0 ? "Single" : "Multiple", modeFrame);
    mode_->addButton(button, i);
    modeLayout->addWidget(button);
  }
  modeLayout->addStretch(1);
  mode_->button(0)->setChecked(true);
  sidesPanel_ = new QWidget(this);
  auto* sidesLayout = new QHBoxLayout(sidesPanel_);
  sidesLayout->setContentsMargins(0, 0, 0, 0);
  sidesLayout->addWidget(sellerFrame);
  sidesLayout->addWidget(buyerFrame);
  directionsFrame_ = new QGroupBox("Directions", this);
  auto* directionsLayout = new QVBoxLayout(directionsFrame_);
  directionGrid_ = std::make_unique<TKyDirectionStringGrid>(&case_);
  // A separate step after construction: a base constructor cannot reach overrides of the derived
  // grid, while a call on the finished object can. Every grid of the window gets this call before
  // a view is put on it.
  directionGrid_->AfterConstruction();
  directionGrid_->AfterChange = [this] { RefreshAfterChange(); };
  auto* directionView = new TKyStringGridView(*directionGrid_, directionsFrame_);
  directionView->setMinimumHeight(110);
  directionsLayout->addWidget(directionView, 1);
  storeLines_ = new QCheckBox("Store Values For Lines/Transformers", directionsFrame_);
  storeInterfaces_ = new QCheckBox("Store Values For Interfaces", directionsFrame_);
  auto* storeLayout = new QHBoxLayout;
  storeLayout->addWidget(storeLines_);
  storeLayout->addWidget(storeInterfaces_);
  storeLayout->addStretch(1);
  directionsLayout->addLayout(storeLayout);
  directionsFrame_->hide();
  top->addWidget(modeFrame);
  top->addWidget(sidesPanel_);
  top->addWidget(directionsFrame_, 1);
  top->addWidget(methodFrame);
  top->addLayout(options);

  grids_[Lines] = std::make_unique<TKyLinePTDFStringGrid>(&case_);
  grids_[Interfaces] = std::make_unique<TKyInterfacePTDFStringGrid>(&case_, false);
  grids_[NomogramInterfaces] = std::make_unique<TKyInterfacePTDFStringGrid>(&case_, true);
  grids_[Areas] = std::make_unique<TKyAreaPTDFStringGrid>(&case_);
  grids_[Zones] = std::make_unique<TKyZonePTDFStringGrid>(&case_);
  grids_[Generators] = std::make_unique<TKyGenPTDFStringGrid>(&case_);
  grids_[PhaseShifters] = std::make_unique<TKyPhaseShifterPTDFStringGrid>(&case_);
  pages_ = new QTabWidget(this);
  // The captions must follow the order of the Page enumeration, because a tab's index is used
  // directly as a page number in PageChanged and UpdateResultTabs.
  const char* tabs[] = {"Lines/Transformers", "Interfaces", "Nomogram Interfaces", "Areas",
                        "Zones",              "Generators", "Phase Shifters"};
  for (int page = 0; page < PageCount; ++page) {
    grids_[page]->AfterConstruction();
    // Pages after the nomogram interfaces have no matrix grid and no stack. ActiveGrid and
    // SetMultipleMode use the same boundary, so a new page with a matrix has to be placed before
    // it.
    if (page > NomogramInterfaces) {
      pages_->addTab(new TKyStringGridView(*grids_[page], pages_), tabs[page]);
      continue;
    }
    // The branch and interface pages show the single or the matrix grid.
    matrix_[page] = page == Lines ? std::unique_ptr<TKyStringGridPS>(std::make_unique<TKyLineMatrixPTDFStringGrid>(&case_))
                                  : std::make_unique<TKyInterfaceMatrixPTDFStringGrid>(&case_, page == NomogramInterfaces);
    matrix_[page]->AfterConstruction();
    stacks_[page] = new QStackedWidget(pages_);
    // The order of these two additions matters: SetMultipleMode shows stack index 0 for the single
    // grid and 1 for the matrix.
    stacks_[page]->addWidget(new TKyStringGridView(*grids_[page], stacks_[page]));
    stacks_[page]->addWidget(new TKyStringGridView(*matrix_[page], stacks_[page]));
    pages_->addTab(stacks_[page], tabs[page]);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pages_, 1);

  // The signals are connected after the controls have their starting values and the tabs exist.
  // Connected earlier, filling the controls would write options back and call PageChanged while
  // some grids were still missing.
  connect(method_, &QButtonGroup::idClicked, this, [](int id) {
    std::string message;
    if (!TATCOptions::setATC_LinCalcMethod(id, message)) KyShowMessage(UTF8ToWide(message), false);
  });
  connect(calculate_, &QPushButton::clicked, this, [this] { CalculatePTDFs(); });
  connect(reverse, &QPushButton::clicked, this, [this] { ReverseBuyerSeller(); });
  connect(mwDistance_, &QPushButton::clicked, this, [this] { ShowMWDistance(); });
  connect(visualize_, &QPushButton::clicked, this, [this] { Visualize(); });
  connect(autoUpdate_, &QCheckBox::toggled, this, [](bool on) { TPTDFOptions::setPTDFAutoUpdate(on); });
  // The filter setting changes which records belong in a grid, not the factors themselves, so
  // refreshing the shown page is enough and nothing is recalculated.
  connect(areaZoneFilters_, &QCheckBox::toggled, this, [this](bool on) {
    TPTDFOptions::setPTDFUseDisplayFilters(on);
    PageChanged();
  });
  connect(threshold_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
    std::string message;
    if (!TPTDFOptions::setPTDFShowAbovePercent(value, message)) KyShowMessage(UTF8ToWide(message), false);
    PageChanged();
  });
  connect(pages_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  connect(mode_, &QButtonGroup::idClicked, this, [this](int id) { SetMultipleMode(id == 1); });
  connect(storeLines_, &QCheckBox::toggled, this, [this] { UpdateResultTabs(); });
  connect(storeInterfaces_, &QCheckBox::toggled, this, [this] { UpdateResultTabs(); });

  // A direction with no seller yet opens on areas rather than on the refused Slack/Slack.
  sides_->SetSellerKind(direction_.GetSeller() ? direction_.GetSellerKind() : KyTransferEndArea);
  sides_->SetBuyerKind(direction_.GetBuyerKind());
  FillTransactorBoxes(true, true);
  sides_->SelectTransactors(direction_.GetSeller(), direction_.GetBuyer());
  EnableMWDistance();
  SaveOnelineVisualization();
  const int page = TPTDFOptions::getPTDFType();
  // A stored page outside the range, such as -1 or 7, opens the first page instead.
  pages_->setCurrentIndex(page >= 0 && page < PageCount ? page : 0);
  RefreshAfterChange();

  // Registered last because the callback touches the grids, tabs and loss field, all of which must
  // exist by then.
  responder_ = KyListenToCaseChanges(this, [this] { RefreshAfterChange(); });
  resize(1100, 640);
}

// The listener is stopped first so that no case change can reach a half-destroyed window. The two
// containers are then deleted by hand, because child widgets would otherwise go in the QWidget
// destructor, which runs after the grid members are already gone.
TTransactionDistributionFactors::~TTransactionDistributionFactors() {
  KyStopCaseChanges(responder_);
  // The views go before the grids they show.
  delete pages_;
  delete directionsFrame_;
}

void TTransactionDistributionFactors::closeEvent(QCloseEvent* event) {
  // Only the branch and interface pages are remembered; the setter refuses the others.
  std::string ignored;
  TPTDFOptions::setPTDFType(pages_->currentIndex(), ignored);
  QWidget::closeEvent(event);
}

TKyStringGridPS& TTransactionDistributionFactors::PageGrid(int page) const { return *grids_[page]; }

void TTransactionDistributionFactors::SetSellerKind(int kind) { sides_->SetSellerKind(kind); }
void TTransactionDistributionFactors::SetBuyerKind(int kind) { sides_->SetBuyerKind(kind); }
int TTransactionDistributionFactors::SellerKind() const { return sides_->SellerKind(); }
int TTransactionDistributionFactors::BuyerKind() const { return sides_->BuyerKind(); }
QComboBox* TTransactionDistributionFactors::SellerBox() const { return sides_->SellerBox(); }
QComboBox* TTransactionDistributionFactors::BuyerBox() const { return sides_->BuyerBox(); }

void TTransactionDistributionFactors::FillTransactorBoxes(bool buyer, bool seller) {
  sides_->FillTransactorBoxes(buyer, seller);
}

TKyObject* TTransactionDistributionFactors::GetSellerFromBox(TBus** islandSlack) const {
  return sides_->GetSellerFromBox(islandSlack);
}

TKyObject* TTransactionDistributionFactors::GetBuyerFromBox(TBus** islandSlack) const {
  return sides_->GetBuyerFromBox(islandSlack);
}

// Reads both boxes again and stores the result in direction_ before judging it, so a refused pair
// stays there too. The rule gets only the presence and kind of each side and answers with a
// message key; an empty key means accepted.
bool TTransactionDistributionFactors::CheckSellerAndBuyer() {
  TKyObject* seller = GetSellerFromBox();
  TKyObject* buyer = GetBuyerFromBox();
  direction_.SetSeller(seller);
  direction_.SetBuyer(buyer);
  const std::string refusal = CheckPTDFSellerAndBuyer(seller != nullptr, SellerKind(), buyer != nullptr, BuyerKind());
  if (refusal.empty()) return true;
  PTDFFormRefuse(refusal);
  return false;
}

// Runs either all included directions or the one transfer from the side panels, depending on
// multiple_. Returns true only for a complete success: no failed direction in multiple mode, or a
// status of KyPTDFComputed in single mode. A refusal or a cancelled memory question returns before
// anything is computed or refreshed.
bool TTransactionDistributionFactors::CalculatePTDFs() {
  // checkedId is -1 when no button is checked; the stored option then decides.
  const int method = method_->checkedId() < 0 ? TATCOptions::getATC_LinCalcMethod() : method_->checkedId();
  if (multiple_) {
    if (!ConfirmDirectionsMemory()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string errors;
    const int failed = CalculatePTDFForDirections(case_, method, errors);
    // The wait cursor goes before the message appears, so the user does not answer a dialog under
    // it. The refresh below runs even after failures, since other directions may have succeeded.
    QApplication::restoreOverrideCursor();
    if (failed > 0) KyShowMessageOK(GetMsgText("TrDisFac", "KYS_Msg_ErrorInCalculatingPTDFs") + UTF8ToWide(errors));
    RefreshAfterChange();
    return failed == 0;
  }
  if (!CheckSellerAndBuyer()) return false;
  const TPTDFOutcome outcome = CalculatePTDFForDirection(case_, direction_, method, true);
  // A failed calculation resets the loss to 0, so the field does not keep the percentage of an
  // earlier transfer. The value has to be set before RefreshAfterChange, which writes it into the
  // field.
  lossFraction_ = outcome.Status == KyPTDFComputed ? outcome.TransferLossFraction : 0;
  if (outcome.Status > 0)
    KyShowMessageOK(GetMsgText("TrDisFac", "KYS_Msg_ErrorInCalculatingPTDFs") + UTF8ToWide(outcome.ErrorText));
  EnableMWDistance();
  RefreshAfterChange();
  return outcome.Status == KyPTDFComputed;
}

void TTransactionDistributionFactors::changeEvent(QEvent* event) {
  // The event comes both when the window gains and when it loses activation; isActiveWindow picks
  // the gain. The shared method option may have changed meanwhile, so the window's own choice is
  // written back, and the diagram is read again in case another one is now in front.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    std::string ignored;
    if (method_->checkedId() >= 0) TATCOptions::setATC_LinCalcMethod(method_->checkedId(), ignored);
    SaveOnelineVisualization();
  }
  QWidget::changeEvent(event);
}

namespace {

// A diagram without a pie block of its own draws with the block's defaults.
std::uint8_t LinePieStyleOf(const TKyForm& oneline) {
  // Reads the default from a temporary options block and does not attach one to the diagram; only
  // Visualize creates a block that stays.
  return oneline.PieChartOptions ? oneline.PieChartOptions->LinePieStyle : TPieChartOptionsPS().LinePieStyle;
}

}  // namespace

// Prefers the active diagram and falls back on the last active one, since the focus may have moved
// away from any diagram. A diagram counts only if it shows this very case object, compared by
// address; otherwise the result is null and callers do nothing to a diagram.
TKyForm* TTransactionDistributionFactors::CaseOneline() const {
  for (TKyForm* form : {GetActiveOnelineForm(), GetLastActiveOnelineForm()})
    if (form && form->CaseModelReference() == &case_) return form;
  return nullptr;
}

// The diagram's present visualization is what the next click brings back.
void TTransactionDistributionFactors::SaveOnelineVisualization() {
  if (TKyForm* oneline = CaseOneline()) {
    savedFlowViz_ = oneline->FlowQuantity();
    savedPieStyle_ = LinePieStyleOf(*oneline);
  }
  UpdateVisualizeCaption();
}

// Sets more than the caption: it also decides what the next click will apply. While the diagram
// shows anything but quantity 1, the saved pair becomes 1 and 5 and the button offers PTDFs. Once
// it shows 1, the caption names the saved quantity to go back to.
void TTransactionDistributionFactors::UpdateVisualizeCaption() {
  const TKyForm* oneline = CaseOneline();
  const std::int16_t present = oneline ? oneline->FlowQuantity() : 0;
  const char* key = "KYS_Cap_VisualizePTDFs";
  if (present != 1) {
    savedFlowViz_ = 1;  // PTDFs on the PTDF pies
    savedPieStyle_ = 5;
  } else {
    switch (savedFlowViz_) {
      case 2: key = "KYS_Cap_VisualizeMvarFlow"; break;
      case 3: key = "KYS_Cap_VisualizeMWMvarFlow"; break;
      case 4: key = "KYS_Cap_VisualizeMWFlowPTDFs"; break;
      case 20: key = "KYS_Cap_VisualizeCustomFloat1"; break;
      default:
        key = "KYS_Cap_VisualizeMWFlow";
        // A saved 1 while the diagram already shows 1 would make the click change nothing, so
        // quantity 0 with pie style 0 is put in its place, matching the caption chosen just above.
        if (savedFlowViz_ == 1) {
          savedFlowViz_ = 0;
          savedPieStyle_ = 0;
        }
        break;
    }
  }
  visualize_->setText(QString::fromStdU16String(GetBmcText("TrDisFac", key)));
}

// Exchanges the diagram's quantity and pie style with the saved pair. With 3 on the diagram and 1
// saved, the click applies 1 and saves 3; once the diagram reports 1, the caption offers the way
// back to 3. Without a diagram of this case only the caption is updated.
void TTransactionDistributionFactors::Visualize() {
  if (TKyForm* oneline = CaseOneline()) {
    // Both present values are taken before anything is written, as the lines below overwrite them.
    const std::int16_t present = oneline->FlowQuantity();
    const std::uint8_t presentPie = LinePieStyleOf(*oneline);
    oneline->Options.SetInt16(1090, savedFlowViz_);
    if (!oneline->PieChartOptions) oneline->PieChartOptions = std::make_shared<TPieChartOptionsPS>();
    oneline->PieChartOptions->LinePieStyle = savedPieStyle_;
    savedFlowViz_ = present;
    savedPieStyle_ = presentPie;
    oneline->RequestRepaint();
  }
  UpdateVisualizeCaption();
}

// Goes by the objects held in direction_, not by the text in the boxes, so it has to be called
// after those objects are set.
void TTransactionDistributionFactors::EnableMWDistance() {
  mwDistance_->setEnabled(direction_.GetSeller() != nullptr && direction_.GetBuyer() != nullptr);
}

void TTransactionDistributionFactors::ShowMWDistance() {
  // The method can also be called without the button, which would otherwise be the only thing
  // holding back a dialog with a missing side.
  if (!mwDistance_->isEnabled()) return;
  TfrmMWMile dialog(this, BuyerBox()->currentText(), SellerBox()->currentText(), case_, KyMWDistanceSettings());
  // When runMWDistance_ is set it receives the prepared dialog in place of the modal exec, so the
  // caller can drive it without blocking.
  if (runMWDistance_)
    runMWDistance_(dialog);
  else
    dialog.exec();
}

// Recalculates straight after the swap, so the results on screen belong to the new direction. The
// return value is that of the calculation; the sides stay swapped even if it fails.
bool TTransactionDistributionFactors::ReverseBuyerSeller() {
  sides_->Reverse();
  return CalculatePTDFs();
}

// The stored value is a fraction and the field shows percent: 0.0123 appears as 1.23. Zero takes
// the shorter form with one decimal, and trimming removes the padding of the fixed width.
void TTransactionDistributionFactors::UpdateLossIncrease() {
  lossIncrease_->setText(lossFraction_ != 0
                             ? QString::fromStdString(FormatRealWithDecimals(7, 2, lossFraction_ * 100)).trimmed()
                             : QString::fromStdString(FormatRealWithDecimals(7, 1, 0)).trimmed());
}

// The one refresh after a calculation, a case change, a direction edit or a mode switch. Columns
// come first, then the tabs, and the page last, because UpdateResultTabs may move to another tab
// and PageChanged has to work on the one that remains.
void TTransactionDistributionFactors::RefreshAfterChange() {
  // The matrix grids' direction columns follow the included directions.
  for (const auto& grid : matrix_) {
    if (TKyStringGridCust* layout = grid->Layout()) {
      // Emptied before the defaults are added again, so that columns of directions that were
      // removed or excluded do not linger.
      layout->ClearColumns();
      grid->SetDefaultData(*layout);
    }
    // In single mode the matrix grids are out of sight, so only their columns are kept up to date;
    // their records are refreshed on the switch to multiple mode, which also comes through here.
    if (multiple_) {
      grid->MarkRecordsChanged();
      grid->RefreshDisplay();
    }
  }
  directionGrid_->MarkRecordsChanged();
  directionGrid_->RefreshDisplay();
  UpdateResultTabs();
  UpdateLossIncrease();
  PageChanged();
}

// Only the first three pages have a matrix grid, so the page test must come before matrix_ is
// indexed. PageGrid, in contrast, gives the single-transfer grid in either mode.
TKyStringGridPS& TTransactionDistributionFactors::ActiveGrid(int page) const {
  return multiple_ && page <= NomogramInterfaces ? *matrix_[page] : *grids_[page];
}

// Switches the visible panels, the stacks and the grids together. multiple_ is set first because
// the checkbox changes below already trigger UpdateResultTabs, which reads it.
void TTransactionDistributionFactors::SetMultipleMode(bool multiple) {
  multiple_ = multiple;
  // Needed when the mode is set from code. It does not loop back here, since idClicked follows a
  // click and not a setChecked call.
  mode_->button(multiple ? 1 : 0)->setChecked(true);
  sidesPanel_->setVisible(!multiple);
  directionsFrame_->setVisible(multiple);
  thresholdPanel_->setVisible(!multiple);
  if (multiple) {
    // Each switch to multiple mode starts again from interfaces only, whatever was ticked before.
    // Branches usually far outnumber interfaces, so storing them for every direction is left as a
    // deliberate choice.
    storeLines_->setChecked(false);
    storeInterfaces_->setChecked(true);
  }
  for (int page = Lines; page <= NomogramInterfaces; ++page) stacks_[page]->setCurrentIndex(multiple ? 1 : 0);
  RefreshAfterChange();
}

void TTransactionDistributionFactors::UpdateResultTabs() {
  bool nomograms = false;
  for (const auto& item : case_.Interfaces())
    if (dynamic_cast<const TNomogramInterface*>(item.get())) nomograms = true;
  // A single transfer shows every page, except that the nomogram page needs at least one nomogram
  // interface in the case.
  if (!multiple_) {
    for (int page = 0; page < PageCount; ++page) pages_->setTabVisible(page, page != NomogramInterfaces || nomograms);
    pages_->setVisible(true);
    return;
  }
  const bool lines = storeLines_->isChecked(), interfaces = storeInterfaces_->isChecked();
  pages_->setTabVisible(Lines, lines);
  pages_->setTabVisible(Interfaces, interfaces);
  pages_->setTabVisible(NomogramInterfaces, interfaces && nomograms);
  // Areas, zones, generators and phase shifters have no matrix grid, so they have nothing to show
  // for several directions.
  for (int page = Areas; page < PageCount; ++page) pages_->setTabVisible(page, false);
  pages_->setVisible(lines || interfaces);
  if (pages_->currentIndex() > Interfaces || !pages_->isTabVisible(pages_->currentIndex()))
    pages_->setCurrentIndex(lines ? Lines : Interfaces);
}

// Estimates the storage for the run and asks only when the estimate is large against the physical
// memory. Returns true to go ahead. The optional needed receives the byte count in every case,
// also when no question is asked.
bool TTransactionDistributionFactors::ConfirmDirectionsMemory(std::int64_t* needed) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::int64_t branches = 0;
  // Only what is ticked for storing enters the estimate; an unticked kind counts as 0, and that 0
  // also appears in the warning text.
  if (storeLines_->isChecked())
    for (const TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) ++branches;
  const std::int64_t interfaces = storeInterfaces_->isChecked() ? static_cast<std::int64_t>(case_.Interfaces().size()) : 0;
  std::int64_t directions = 0;
  for (int i = 0; i < case_.DirectionCount(); ++i) directions += case_.GetDirection(i)->GetInclude() ? 1 : 0;
  const std::int64_t bytes = PTDFDirectionsMemoryBytes(directions, branches, interfaces);
  if (needed) *needed = bytes;
  std::int64_t total = 0, available = 0;
  const bool known = ReadPhysicalMemory(total, available);
  QApplication::restoreOverrideCursor();
  // If the memory of the machine cannot be read, the calculation proceeds without a question.
  if (!known || !PTDFDirectionsMemoryWarns(bytes, total, available)) return true;
  const auto piece = [](std::string_view key) { return GetMsgText("TrDisFac", key); };
  const auto megabytes = [](std::int64_t value) {
    return UTF8ToWide(FormatRealWithDecimalsDot(1, 2, static_cast<double>(value) / 1000.0 / 1024.0));
  };
  const std::u16string text =
      piece("KYS_Msg_Warning:01") + UTF8ToWide(std::to_string(directions)) + piece("KYS_Msg_Warning:02") +
      UTF8ToWide(std::to_string(branches)) + piece("KYS_Msg_Warning:03") + UTF8ToWide(std::to_string(interfaces)) +
      piece("KYS_Msg_Warning:04") + megabytes(bytes) + piece("KYS_Msg_Warning:05") + megabytes(available) +
      piece("KYS_Msg_Warning:06") + piece("KYS_Msg_Warning:07") + piece("KYS_Msg_Warning:08") + u"Korvantine Corporation" +
      piece("KYS_Msg_Warning:09") + piece("KYS_Msg_Warning:10") + UTF8ToWide(std::to_string(branches)) +
      piece("KYS_Msg_Warning:11") + u"\r\n\r\n" + piece("KYS_Msg_Warning:12");
  // The question asks whether to cancel: Yes cancels, also where no dialog is shown.
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes;
}

// Refreshes only the grid on show; the other pages are marked and refreshed when their tab is
// selected. That keeps a threshold or filter change from rebuilding all seven lists at once.
void TTransactionDistributionFactors::PageChanged() {
  const int page = pages_->currentIndex();
  // The index is -1 when the tab widget has no current page, and it must not reach the grid
  // arrays.
  if (page < 0 || page >= PageCount) return;
  TKyStringGridPS& grid = ActiveGrid(page);
  grid.MarkRecordsChanged();
  grid.RefreshDisplay();
  std::string ignored;  // pages past the interfaces are not remembered
  TPTDFOptions::setPTDFType(page, ignored);
}

}  // namespace ky
