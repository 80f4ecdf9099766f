// The grids of the economics tools (see EconomicsGrids.h).
#include "analysis/economics/EconomicsGrids.h"

#include "analysis/economics/CostCurves.h"
#include "analysis/economics/MarketPower.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/SpecificObjectBid.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The two keys below serve both to fetch the menu text and to find the item again, so adding and
// enabling a command must use the same key.
constexpr const char* kMenuSection = "liscgen";
constexpr const char* kApproximate = "KYS_PMI_ApproximateNonConvexCurves";
constexpr const char* kClear = "KYS_PMI_ClearLinearCostCurve";

// A record command is offered when the current row holds a record.
void EnableOnCurrentRecord(TKyStringGrid& grid, const char* key) {
  // Does nothing while the menu has no item under this key.
  if (TKyMenuItem* item = grid.MenuItem(key)) item->Enabled = grid.GetRecord(grid.CurrentRow()) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Cost model grids

TKyGenCostStringGrid::TKyGenCostStringGrid(TPowerSystem* ps, int costModel)
    : TKyGenStringGrid(ps, 75), costModel_(costModel) {
  // Static because the grid keeps a pointer to the list, which would dangle if the list ended with
  // the constructor. The grids of all cost models share it.
  static const TKyClassList bidPoints{&TGenBid::StaticClass()};
  AuxSubDataClasses = &bidPoints;
}

std::vector<TKyObject*> TKyGenCostStringGrid::SourceRecords() {
  std::vector<TKyObject*> records = TKyGenStringGrid::SourceRecords();
  // A negative model means no selection by model, so the base grid's records pass through
  // unchanged.
  if (costModel_ < 0) return records;
  // Records that are not generators go as well. With model 1, a generator whose model is 0 is
  // dropped, and the order of the rest is kept.
  std::erase_if(records, [this](const TKyObject* record) {
    const auto* gen = dynamic_cast<const TGen*>(record);
    return !gen || gen->GetCostModel() != costModel_;
  });
  return records;
}

// The cost columns come from a table chosen by the model, so the cubic, linear and all-models
// grids need no layout code of their own.
void TKyGenCostStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  for (const TKyCostGridColumn& c : KyCostGridColumns(costModel_))
    KyAddLayoutColumn(layout, c.Field, c.Location, c.Width, c.Decimals);
}

void TKyGenCubicCostStringGrid::SetLocalMenuOptions() {
  TKyGenCostStringGrid::SetLocalMenuOptions();
  // The check for an existing item keeps a repeated call from adding the command twice.
  if (!MenuItem(kApproximate))
    AddLocalMenuTopItem(kApproximate, GetPmiText(kMenuSection, kApproximate), [this] { ApproximateNonConvexCurves(); });
}

void TKyGenCubicCostStringGrid::UpdateExtraMenuItems() { EnableOnCurrentRecord(*this, kApproximate); }

std::string TKyGenCubicCostStringGrid::ApproximateNonConvexCurves() {
  // Three outcomes: no value means Cancel, false means no filter, true means only units that pass
  // the grid's filters. Without a dialog the answer is false, so the command also runs unattended.
  const std::optional<bool> onlyFiltered = ApproximationDialog ? ApproximationDialog() : std::optional<bool>(false);
  std::string report;
  if (onlyFiltered && GetPowerSystem()) {
    // Stays empty unless the filtered choice was made; the empty function is what stands for no
    // restriction.
    std::function<bool(const TGen&)> filter;
    if (*onlyFiltered) filter = [this](const TGen& gen) { return PassesFilters(gen); };
    report = KyApproximationReport(KyApproximateNonConvexCurves(*GetPowerSystem(), filter));
    KyShowMessage(UTF8ToWide(report), false);
  }
  // Reached after Cancel too, so the grid reloads even when nothing was approximated and the
  // report is empty.
  MarkRecordsChanged();
  RefreshData();
  return report;
}

void TKyGenLinearCostStringGridBase::SetLocalMenuOptions() {
  TKyGenCostStringGrid::SetLocalMenuOptions();
  if (!MenuItem(kClear)) AddLocalMenuTopItem(kClear, GetPmiText(kMenuSection, kClear), [this] { ClearLinearCostCurves(); });
}

void TKyGenLinearCostStringGridBase::UpdateExtraMenuItems() { EnableOnCurrentRecord(*this, kClear); }

// Each selected generator is passed on without a look at its cost model, and the result counts
// those generators. With three selected rows that hold generators it answers 3.
int TKyGenLinearCostStringGridBase::ClearLinearCostCurves() {
  int cleared = 0;
  for (TKyObject* record : SelectedRecordsWithinRows())
    if (auto* gen = dynamic_cast<TGen*>(record)) {
      KyClearLinearCostCurve(*gen);
      ++cleared;
    }
  MarkRecordsChanged();
  RefreshData();
  return cleared;
}

// Any model other than 0 or 1, not just -1, gives the all-models grid.
std::unique_ptr<TKyGenCostStringGrid> KyMakeCostModelGrid(TPowerSystem* ps, int costModel) {
  std::unique_ptr<TKyGenCostStringGrid> grid;
  if (costModel == 0)
    grid = std::make_unique<TKyGenCubicCostStringGrid>(ps);
  else if (costModel == 1)
    grid = std::make_unique<TKyGenLinearCostStringGrid>(ps);
  else
    grid = std::make_unique<TKyGenLinearCubicCostStringGrid>(ps);
  // Runs on the finished object, since virtual calls made inside a base constructor would not
  // reach overrides of the derived grid such as SetDefaultData.
  grid->AfterConstruction();
  return grid;
}

// ---------------------------------------------------------------------------------------
// Curve points

TSpecificObjectBidStringGrid::TSpecificObjectBidStringGrid(const TSpecificObjectBidClass& cls, TPowerSystem* ps)
    : TKyStringGridPS(80, nullptr, &cls, ps), cls_(cls) {}

void TSpecificObjectBidStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  // The columns follow the order of the field list. A class with three fields gets four columns,
  // counting the leading one added above.
  for (const TSGFieldTypeBusLoc& f : cls_.FieldList())
    layout.AddColumn(f.FieldType, f.Location, false, defaultColumnWidth_, 2, 8);
}

// The base menu is set up first so that the visibility chosen here has the last word.
void TSpecificObjectBidStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Paste"}, true);
  ShowLocalMenuItems({"KYS_PMI_ShowDialog"}, false);
}

// ---------------------------------------------------------------------------------------
// Market power analysis

TKyMPAGenStringGrid::TKyMPAGenStringGrid(TKyMarketPowerAnalysisObject& analysis, TPowerSystem* ps)
    : TKyGenStringGrid(ps, 75), analysis_(analysis) {}

std::string TKyMPAGenStringGrid::PasteID() const { return "Generator Market Power Analysis"; }

// Empty slots add nothing, but they still shift the slot numbers of later units. A unit in slot 0
// at bus 10 adds 1 + 30 and one in slot 2 at bus 5 adds 3 + 15, so the sum is 49. The bus number
// is widened before the multiplication so that the product cannot overflow an int.
std::int64_t TKyMPAGenStringGrid::GeneratorSetSignature(TPowerSystem& ps) {
  std::int64_t sum = 0;
  const std::vector<TGen*>& gens = ps.Gens();
  for (std::size_t slot = 0; slot < gens.size(); ++slot)
    if (gens[slot]) sum += static_cast<std::int64_t>(slot) + 1 + 3 * static_cast<std::int64_t>(gens[slot]->GetBusNumber());
  return sum;
}

// The rows come from the analysis records instead of the base grid's list. The pointers still
// belong to the case.
std::vector<TKyObject*> TKyMPAGenStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  for (const TKyMPAObject& r : analysis_.Records())
    if (r.Included && r.Gen) records.push_back(r.Gen);
  return records;
}

void TKyMPAGenStringGrid::RefreshData() {
  if (GetPowerSystem()) {
    const std::int64_t signature = GeneratorSetSignature(*GetPowerSystem());
    // An empty case sums to 0, which differs from the initial -1, so even there the first refresh
    // marks the records as changed.
    if (signature != signature_) MarkRecordsChanged();
    signature_ = signature;
  }
  TKyGenStringGrid::RefreshData();
}

void TKyMPAGenStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  KyAddLayoutColumn(layout, "BusNum", 0, defaultColumnWidth_, 2);
  KyAddLayoutColumn(layout, "BusName", 0, defaultColumnWidth_, 2);
  KyAddLayoutColumn(layout, "GenID", 0, 50, 2);
  KyAddLayoutColumn(layout, "GenStatus", 0, 60, 2);
  KyAddLayoutColumn(layout, "GenMW", 0, defaultColumnWidth_, 2);
  // The column number is the 1-based number that GeneratorValue expects. After a computation with
  // two marked lines there are three value columns, the last for the balance. The count is read
  // when the layout is made, so a later change needs ResetToDefaultLayout to show.
  for (int column = 1; column <= analysis_.ColumnCount(); ++column)
    KyAddLayoutColumn(layout, "MarketPowerAnaValue", column, defaultColumnWidth_, 3);
}

void TKyMPAGenStringGrid::SetLocalMenuOptions() {
  TKyGenStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, false);
}

// The records are marked explicitly because a new analysis can change the values while the
// generator set, and so the signature, stays the same; RefreshData alone would then not mark them.
void TKyMPAGenStringGrid::ResetToDefaultLayout() {
  Layout()->ResetToDefaults();
  SetDefaultData(*Layout());
  ApplyLayout(true);
  MarkRecordsChanged();
  RefreshData();
}

TKyMPALineStringGrid::TKyMPALineStringGrid(TPowerSystem* ps) : TKyLineStringGrid(ps, 75) {}

std::string TKyMPALineStringGrid::PasteID() const { return "Line Market Power Analysis Input"; }

void TKyMPALineStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  // Number and name of one end are placed together before those of the other end.
  for (int end = 0; end <= 1; ++end) {
    KyAddLayoutColumn(layout, "BusNum", end, 80, 2);
    KyAddLayoutColumn(layout, "BusName", end, 80, 2);
  }
  KyAddLayoutColumn(layout, "LineCircuit", 0, 47, 2);
  KyAddLayoutColumn(layout, "LineStatus", 0, 62, 2);
  KyAddLayoutColumn(layout, "MarketPowerSelected", 0, 100, 2);
}

void TKyMPALineStringGrid::SetLocalMenuOptions() {
  TKyLineStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, false);
}

}  // namespace ky
