// Element grids of analysis data (see AnalysisElementGrids.h).
#include "grids/AnalysisElementGrids.h"

#include <type_traits>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/LimitTrack.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// The bus and ID columns the fault and contingency generator grids begin with.
constexpr TKyDefaultColumn kBusNum5{"BusNum", 0, KyDefaultWidth, 0, 5};
// The generator ID column is narrowed to 30 in every grid that uses it, while kBusNum5 next to it
// leaves its width to the layout through KyDefaultWidth.
constexpr TKyDefaultColumn kGenID30{"GenID", 0, 30, 4, 8};

}  // namespace

// ---------------------------------------------------------------------------------------
// Fault analysis

TFaultBusInputGrid::TFaultBusInputGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyBusStringGrid(ps, 80, layout, false) {}

// Columns appear in the order listed. The second value of an entry is the location, which picks
// one of several values of the same field, so BusSeqG at locations 0 and 1 gives two separate
// columns.
void TFaultBusInputGrid::SetDefaultData(TKyStringGridCust& layout) {
  // The layout's defaults are set up before any column is added. Each SetDefaultData in these
  // grids keeps that order.
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"BusSeqG"}, {"BusSeqB"}, {"BusSeqG", 1}, {"BusSeqB", 1}},
                      defaultColumnWidth_, true);
}

TFaultBusOutputGrid::TFaultBusOutputGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyBusStringGrid(ps, 80, layout, false) {}

void TFaultBusOutputGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // Entries are positional: to give the fourth value, an entry must also spell out its location
  // and width. Here d fills the width slot, so those columns stay as wide as their neighbours.
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"ABCPhaseV", 0, d, 5},
                       {"ABCPhaseV", 1, d, 5},
                       {"ABCPhaseV", 2, d, 5},
                       {"ABCPhaseAngle"},
                       {"ABCPhaseAngle", 1},
                       {"ABCPhaseAngle", 2}},
                      d, true);
}

TFaultGenInputGrid::TFaultGenInputGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyGenStringGrid(ps, 80, layout) {}

void TFaultGenInputGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // Sequence values come as R and X pairs for locations 0, 1 and 2, six columns in all, so each
  // resistance stands beside its own reactance.
  KyAddDefaultColumns(layout,
                      {kBusNum5,
                       {"BusName"},
                       kGenID30,
                       {"GenMVABase"},
                       {"GenStepR"},
                       {"GenStepX"},
                       {"GenStepTap"},
                       {"GenSeqR"},
                       {"GenSeqX"},
                       {"GenSeqR", 1},
                       {"GenSeqX", 1},
                       {"GenSeqR", 2},
                       {"GenSeqX", 2},
                       {"GenNeutralGrounded"},
                       {"GenNeutralToGroundR"},
                       {"GenNeutralToGroundX"}},
                      defaultColumnWidth_, true);
}

TFaultGenOutputGrid::TFaultGenOutputGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyGenStringGrid(ps, 80, layout) {}

// Three current columns come first, then the three angles at the same locations. An angle
// therefore belongs to the current three places to its left.
void TFaultGenOutputGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout,
                      {kBusNum5,
                       {"BusName"},
                       kGenID30,
                       {"ABCPhaseI", 0, d, 5},
                       {"ABCPhaseI", 1, d, 5},
                       {"ABCPhaseI", 2, d, 5},
                       {"ABCPhaseAngle"},
                       {"ABCPhaseAngle", 1},
                       {"ABCPhaseAngle", 2}},
                      d, true);
}

TFaultLoadOutputGrid::TFaultLoadOutputGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyLoadStringGrid(ps, 80, layout) {}

void TFaultLoadOutputGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // LoadID has a fixed width of 60, whereas the current columns follow the default width handed to
  // the constructor, 80 here.
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"LoadID", 0, 60, 4},
                       {"ABCLoadI", 0, d, 5},
                       {"ABCLoadI", 1, d, 5},
                       {"ABCLoadI", 2, d, 5}},
                      d, true);
}

TFaultSSInputGrid::TFaultSSInputGrid(TPowerSystem* ps, TKyStringGridCust* layout) : TKySSStringGrid(ps, 75, layout) {}

void TFaultSSInputGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"BusNum"}, {"BusName"}, {"ShuntID"}}, defaultColumnWidth_, true);
  // These columns are appended after the identifying ones, because the order of the calls is the
  // order on screen. Locations 0 to 7 give eight columns, so the layout gets 3 + 8 = 11 from this
  // method.
  for (int location = 0; location <= 7; ++location)
    KyAddLayoutColumn(layout, "SSSeqBlockMvarPerStep", location, defaultColumnWidth_, 2);
}

TFaultSSOutputGrid::TFaultSSOutputGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKySSStringGrid(ps, 75, layout) {}

void TFaultSSOutputGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // Only the three currents are shown here, with no angle columns as in the generator output grid.
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"ShuntID"},
                       {"ABCSShuntI", 0, d, 5},
                       {"ABCSShuntI", 1, d, 5},
                       {"ABCSShuntI", 2, d, 5}},
                      d, true);
}

// ---------------------------------------------------------------------------------------
// Contingency generator settings

TCTGGenLDCRCCGrid::TCTGGenLDCRCCGrid(TPowerSystem* ps) : TKyGenStringGrid(ps, 80) {
  // The filter switch belongs to the layout, not to the grid, and is set once at construction.
  // SetDefaultData does not touch it, and the test covers a grid that has no layout.
  if (Layout()) Layout()->SetUseDisplayFilter(false);
}

void TCTGGenLDCRCCGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The nominal voltage stands between the bus name and the generator ID in all three contingency
  // generator grids. Keep the shared leading columns alike when changing one of them.
  KyAddDefaultColumns(layout,
                      {kBusNum5,
                       {"BusName"},
                       {"BusNomVolt", 0, 50, 2, 5},
                       kGenID30,
                       {"GenUseLDCRCC", 0, 60, 5},
                       {"GenXLDCRCC", 0, 60, 5},
                       {"GenStatus", 0, 60, 2},
                       {"GenAVRAble", 0, 40, 2}},
                      defaultColumnWidth_, true);
}

TCTGGenMakeupGenGrid::TCTGGenMakeupGenGrid(TPowerSystem* ps) : TKyGenStringGrid(ps, 80) {
  if (Layout()) Layout()->SetUseDisplayFilter(false);
}

void TCTGGenMakeupGenGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // Differs from the line-drop grid after the ID column: the make-up value comes first, then the
  // status and the AGC flag.
  KyAddDefaultColumns(layout,
                      {kBusNum5,
                       {"BusName"},
                       {"BusNomVolt", 0, 50, 2, 5},
                       kGenID30,
                       {"CTGMakeUpGen", 0, 80, 2},
                       {"GenStatus", 0, 60, 2},
                       {"GenAGCAble", 0, 40, 2}},
                      defaultColumnWidth_, true);
}

TCTGGenPostCTGAGCGrid::TCTGGenPostCTGAGCGrid(TPowerSystem* ps) : TKyGenStringGrid(ps, 80) {
  if (Layout()) Layout()->SetUseDisplayFilter(false);
}

// GenParFac appears twice, at locations 0 and 1, with the GenPostCTGPreventAGC column between
// them. The location is what tells the two columns apart.
void TCTGGenPostCTGAGCGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {kBusNum5,
                       {"BusName"},
                       {"BusNomVolt", 0, 50, 2, 5},
                       kGenID30,
                       {"GenAGCAble", 0, 40, 2},
                       {"GenParFac", 0, 60, 2},
                       {"GenPostCTGPreventAGC", 0, 80, 2},
                       {"GenParFac", 1, 60, 2}},
                      defaultColumnWidth_, true);
}

// ---------------------------------------------------------------------------------------
// Tracked limits

std::uint16_t KyTrackLimitField(bool pv, bool thermal) {
  // The names are looked up once, on the first call, and the results are kept for the life of the
  // program. A name unknown at that moment stays 0 for good, so the field table must be filled
  // before anyone calls this.
  static const std::uint16_t fields[2][2] = {
      {FindFieldTypeByVariableName("QVTrackLimits").value_or(0), FindFieldTypeByVariableName("QVTrackLimits2").value_or(0)},
      {FindFieldTypeByVariableName("PVTrackLimits").value_or(0), FindFieldTypeByVariableName("PVTrackLimits2").value_or(0)}};
  // The row is chosen by the tool and the column by the kind of state. For example, pv true and
  // thermal false read fields[1][0], the PVTrackLimits field.
  return fields[pv ? 1 : 0][thermal ? 1 : 0];
}

// The number of columns comes from the shared parameter list of the tool's last run, so the grid
// has to call this again after a new run. A run of 12 points gives 12 matrix columns.
void KyApplyTrackMatrix(TKyStringGrid& grid, bool pv, std::uint16_t field) {
  const std::size_t points = pv ? PVRunParameters().size() : QVRunParameters().size();
  if (points == 0) {
    // Without points only the column count is cleared; the matrix field set earlier stays as it
    // was.
    grid.SetLvMatrixCols(0);
  } else {
    grid.SetMatrixField(true, field);
    grid.SetLvMatrixCols(static_cast<int>(points));
  }
}

namespace {

// Generators and switched shunts keep their tracks behind different methods, so the record's type
// decides which one is asked. A record of another type counts as having no track.
bool HasTrackOf(const TKyObject& record, int kind, bool changesOnly) {
  if (const auto* gen = dynamic_cast<const TGen*>(&record)) return gen->TrackHasPoints(kind, changesOnly);
  if (const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(&record)) return shunt->HasTrack(kind, changesOnly);
  return false;
}

}  // namespace

template <class TBase>
TTrackLimitsGrid<TBase>::TTrackLimitsGrid(TPowerSystem* ps, bool pv, TKyStringGridCust* layout)
    : TBase(ps, 75, layout), pv_(pv) {}

template <class TBase>
bool TTrackLimitsGrid<TBase>::AcceptsRecord(const TKyObject& record) const {
  // The base grid's own test runs first, and a record it rejects is never asked for its track.
  // ChangesOnly can therefore only narrow the list, not bring a record back.
  return TBase::AcceptsRecord(record) && HasTrackOf(record, pv_ ? KyTrackKindPV : KyTrackKindQV, changesOnly_);
}

template <class TBase>
void TTrackLimitsGrid<TBase>::ApplyLayout(bool fillHeaders) {
  // The matrix is sized again each time the layout is applied, before the base class works with
  // it, so the columns follow the latest run instead of the one seen when the grid was made.
  KyApplyTrackMatrix(*this, pv_, KyTrackLimitField(pv_));
  TBase::ApplyLayout(fillHeaders);
}

template <class TBase>
void TTrackLimitsGrid<TBase>::SetDefaultData(TKyStringGridCust& layout) {
  // The explicit this-> is required: TBase depends on the template parameter, and the compiler
  // does not look up unqualified names in such a base.
  this->InitCustDefaults(layout);
  const int d = this->defaultColumnWidth_;
  // The choice is made at compile time for each instantiation. A generator grid gets GenID with a
  // width of 50, and the other base gets ShuntID.
  if constexpr (std::is_same_v<TBase, TKyGenStringGrid>)
    KyAddDefaultColumns(layout, {{"BusNum"}, {"BusName"}, {"GenID", 0, 50, 4}}, d, true);
  else
    KyAddDefaultColumns(layout, {{"BusNum"}, {"BusName"}, {"ShuntID"}}, d, true);
  // The layout stores a single column for the track field, at location 1. How many matrix columns
  // are shown is not stored here but worked out in ApplyLayout.
  this->SetMatrixField(true, KyTrackLimitField(pv_));
  layout.AddColumn(KyTrackLimitField(pv_), 1, TKyStringGridPS::CheckDefaultFields(), d, 3, 8);
}

// The member bodies are visible only in this source, and the header declares these instantiations
// extern. A tracked-limit grid on another base needs a line here and a matching one in the header,
// or linking fails.
template class TTrackLimitsGrid<TKyGenStringGrid>;
template class TTrackLimitsGrid<TKySSStringGrid>;

// ---------------------------------------------------------------------------------------
// Load linear benefit models

namespace {
// This key adds the menu item, finds its caption, shows it and later looks it up again, so all
// four uses must share the one constant.
constexpr std::string_view kClearBenefit = "KYS_PMI_ClearBenefitCurve";
}  // namespace

TKyLoadLinearBenefitGrid::TKyLoadLinearBenefitGrid(TPowerSystem* ps, TKyStringGridCust* layout,
                                                   int defaultColumnWidth)
    : TKyLoadStringGrid(ps, defaultColumnWidth, layout) {
  // AuxSubDataClasses keeps only a pointer to the list. The list is static so that it outlives
  // every grid, and all grids of this class share it.
  static const TKyClassList bidPoints{&TGenBid::StaticClass()};
  AuxSubDataClasses = &bidPoints;
  HelpContext = 2048;
}

void TKyLoadLinearBenefitGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"LoadID", 0, d, 4},
                       {"LoadStatus"},
                       {"GenAGCAble", 0, 45, 0},
                       {"LoadMW"},
                       {"GenMWMin"},
                       {"GenMWMax"},
                       {"GenFixedCost"},
                       {"LoadBenefitModel"}},
                      d, true);
  // Each point adds its MW column and its price column side by side, so 20 points give 40 columns
  // after the ten fixed ones. Two separate loops would split the pairs.
  for (int i = 0; i < 20; ++i) {
    KyAddLayoutColumn(layout, "GenBidMW", i, d, 2);
    KyAddLayoutColumn(layout, "GenBidMWHR", i, d, 2);
  }
}

void TKyLoadLinearBenefitGrid::AddLocalMenuItems() {
  TKyLoadStringGrid::AddLocalMenuItems();
  // The handler captures this grid, so the menu item must not be used after the grid is gone.
  AddLocalMenuItem(std::string(kClearBenefit), GetPmiText("Lisrload", kClearBenefit), [this] { ClearBenefitCurve(); });
}

void TKyLoadLinearBenefitGrid::SetLocalMenuOptions() {
  TKyLoadStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({kClearBenefit}, true);
}

void TKyLoadLinearBenefitGrid::UpdateExtraMenuItems() {
  TKyLoadStringGrid::UpdateExtraMenuItems();
  // The item follows the current row, while ClearBenefitCurve works on the whole selection. The
  // lookup may give null, in which case nothing is switched.
  if (TKyMenuItem* item = MenuItem(kClearBenefit)) item->Enabled = GetRecord(CurrentRow()) != nullptr;
}

void TKyLoadLinearBenefitGrid::ClearBenefitCurve() {
  bool changed = false;
  for (TKyObject* record : SelectedRecordsWithinRows()) {
    auto* load = dynamic_cast<TBusLoad*>(record);
    // Loads without a curve are passed over and do not count as a change.
    if (!load || !load->GetBenefitCurve()) continue;
    TGenBid* head = load->GetBenefitCurve();
    // The first point is zeroed in place and the points after it are then cut off. A curve of four
    // points ends as the single point 0 MW at price 0, not as an empty curve.
    head->SetMW(0);
    head->SetPrice(0);
    TGenBid::Truncate(load->BenefitCurve(), 1);
    changed = true;
  }
  // When no load had a curve, the case is not marked modified and the grid is not reloaded.
  if (!changed) return;
  if (TPowerSystem* ps = GetPowerSystem()) ps->SetModified(true);
  RefreshData();
}

}  // namespace ky
