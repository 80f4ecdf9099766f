// Grids of a time-step run's results and schedules (see TimeStepResultGrids.h).
#include "analysis/timestep/TimeStepResultGrids.h"

#include <string_view>

#include "analysis/timestep/ScheduleEditing.h"
#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"

namespace ky {

namespace {

constexpr const char* kUnit = "TimeDomainOPF";
// The field type that the matrix grid repeats once per binding contingency; its constructor and
// ApplyLayout must both use this value.
constexpr std::uint16_t kBindingContingency = 950;

// Null when no layout is registered under the id or the layout is of another class. The grid
// constructors here pass the result straight to their base, so RegisterTimeStepResultGridLayouts
// has to run before a grid is made if it is to get the program's layout.
TKyStringGridCust* ProgramLayout(int gridID) {
  IKyGridLayout* layout = KyGridLayouts().LayoutOfGrid(gridID);
  return layout ? dynamic_cast<TKyStringGridCust*>(&layout->LayoutObject()) : nullptr;
}

// A column is known by its variable together with its location, so the same variable may be added
// several times with different locations.
void Add(TKyStringGridCust& layout, std::string_view variable, int location, int width, int decimals, int digits = 8) {
  KyAddLayoutColumn(layout, variable, location, width, decimals, digits);
}

// The case's name, a blank, its mode caption and the grid's paste identifier.
void SetCaseCaption(TKyStringGridPS& grid) {
  // A grid without a case keeps the caption it has.
  const TPowerSystem* ps = grid.GetPowerSystem();
  if (!ps) return;
  grid.SetHolderCaption(CaseRecordsCaption(*ps, UTF8ToWide(grid.PasteID())));
}

// The 1-based position of the record in a list of owned records; 0 when it is not there.
template <class List>
int PositionIn(const List& items, const TKyObject* record) {
  // Records are matched by address, not by content. The first record gives 1, which leaves 0 free
  // to mean "no such record"; the dialogs' callers rely on that.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == record) return static_cast<int>(i) + 1;
  return 0;
}

// Shared by the two schedule grids: it shows the editing items, hides the two Excel ones and gives
// Insert a caption that names what is inserted. Call it after the base class has set its menu
// options, so that these choices are the last to apply.
void SetInsertCaption(TKyStringGridPS& grid, const char* key) {
  grid.ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
  grid.ShowLocalMenuItems({"KYS_PMI_SendAlltoExcel", "KYS_PMI_SendSelectiontoExcel"}, false);
  if (TKyMenuItem* item = grid.MenuItem("KYS_PMI_Insert")) item->Caption = GetPmiText(kUnit, key);
}

}  // namespace

void RegisterTimeStepResultGridLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  // An id that already has a layout is skipped, so registering twice neither duplicates a layout
  // nor replaces one in use.
  const auto make = [&layouts](const char* name, int id, const TKyObjectClass& cls) {
    if (!layouts.LayoutOfGrid(id)) layouts.CreateLayout(name, id, &cls);
  };
  make("TimePointBindLineCTGSummaryMatrix", KyGridBindLineCTGSummaryMatrix, TKyTimePointSummaryObject::StaticClass());
  make("TimePointBindLineCTGSummaryList", KyGridBindLineCTGSummaryList, TKyTimePointSummaryObject::StaticClass());
  make("TimeStepSchedGrid", KyGridTimeStepSchedules, TTSSchedule::StaticClass());
  make("SchedSubscripGrid", KyGridSchedSubscriptions, TSchedSubscription::StaticClass());
}

// The caller owns the grid. The two schedule grids come without a dialog hook, and since the hooks
// are members of the concrete classes, a host must cast the result to set them; until then Insert
// and Show Dialog do nothing.
std::unique_ptr<TKyStringGridPS> KyMakeTimeStepResultGrid(int gridID, TPowerSystem* ps) {
  std::unique_ptr<TKyStringGridPS> grid;
  switch (gridID) {
    case KyGridBindLineCTGSummaryMatrix: grid = std::make_unique<TKyOPFTimePointBindLineCTGSummaryMatrixGrid>(ps); break;
    case KyGridBindLineCTGSummaryList: grid = std::make_unique<TKyOPFTimePointBindLineCTGSummaryListGrid>(ps); break;
    case KyGridTimeStepSchedules: grid = std::make_unique<TKyScheduleStringGrid>(ps); break;
    case KyGridSchedSubscriptions: grid = std::make_unique<TKySchedSubscriptionStringGrid>(ps); break;
    default: return nullptr;
  }
  // Called here, once the whole object exists, because virtual calls made inside a base
  // constructor would not reach the overrides of the concrete grid.
  grid->AfterConstruction();
  return grid;
}

// ---------------------------------------------------------------------------------------
// Summaries

TKyTimePointSummaryGrid::TKyTimePointSummaryGrid(TPowerSystem* ps, int layoutID, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, ProgramLayout(layoutID), &TKyTimePointSummaryObject::StaticClass(), ps) {}

// Field type 0 marks a column without a field and gets an empty header. The location goes along
// with the field because it tells apart the columns that share a field, such as the contingency
// columns of the matrix.
std::u16string TKyTimePointSummaryGrid::GetColHeader(int col) const {
  const std::uint16_t field = FieldTypeOfColumn(col);
  if (field == 0) return {};
  return TKyTimePointSummaryObject::StaticClass().SGGetColHeader(field, GetColumnLocation(col), GetPowerSystem());
}

// Null without a case. The result is handed on to MakeRecords unchecked, so an implementation has
// to accept null.
const TKyOPFTimePointList* TKyTimePointSummaryGrid::PointList() const {
  const TPowerSystem* ps = GetPowerSystem();
  return ps ? ps->TimePointList() : nullptr;
}

// The rows are plain pointers into records_, which stays the owner. The new set is built
// completely before the assignment frees the old one, and from then on pointers taken earlier from
// SummaryRecords or from a row are dangling.
std::vector<TKyObject*> TKyTimePointSummaryGrid::SourceRecords() {
  // The grid lets go of the old records before they are freed.
  records_ = MakeRecords(PointList());
  std::vector<TKyObject*> rows;
  for (const auto& r : records_) rows.push_back(r.get());
  return rows;
}

TKyOPFTimePointBindLineCTGSummaryMatrixGrid::TKyOPFTimePointBindLineCTGSummaryMatrixGrid(TPowerSystem* ps,
                                                                                         int defaultColumnWidth)
    : TKyTimePointSummaryGrid(ps, KyGridBindLineCTGSummaryMatrix, defaultColumnWidth) {
  // The constructor names the repeated field, but the number of matrix columns is left to
  // ApplyLayout, since it depends on the run.
  SetMatrixField(false, kBindingContingency);
}

TKySummaryRecords TKyOPFTimePointBindLineCTGSummaryMatrixGrid::MakeRecords(const TKyOPFTimePointList* list) const {
  return BindingLineSummaryMatrixRecords(list);
}

// The column count follows the binding contingency names of the present run: three names give
// three matrix columns, no list gives none. It must be set before the base class applies the
// layout, or the headers and columns would be laid out for the previous run's count.
void TKyOPFTimePointBindLineCTGSummaryMatrixGrid::ApplyLayout(bool fillHeaders) {
  SetMatrixField(false, kBindingContingency);
  const TKyOPFTimePointList* list = PointList();
  SetLvMatrixCols(list ? static_cast<int>(list->BindingContingencyNames.size()) : 0);
  TKyTimePointSummaryGrid::ApplyLayout(fillHeaders);
}

// Only the bus number columns follow the grid's default width; the others have fixed widths, so a
// host that passes another default changes just those two.
void TKyOPFTimePointBindLineCTGSummaryMatrixGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int w = defaultColumnWidth_;
  layout.AddColumn(0, 0, false, 0, 0, 0);
  Add(layout, "BusNum", 0, w, 0);
  Add(layout, "BusNum", 1, w, 0);
  Add(layout, "LineCircuit", 0, 55, 0);
  Add(layout, "LPNBindLineHR", 0, 80, 0);
  Add(layout, "LPNUnenforceLineHr", 0, 90, 0);
  Add(layout, "LPNBindElementCTG", 1, 125, 1);
}

TKyOPFTimePointBindLineCTGSummaryListGrid::TKyOPFTimePointBindLineCTGSummaryListGrid(TPowerSystem* ps,
                                                                                     int defaultColumnWidth)
    : TKyTimePointSummaryGrid(ps, KyGridBindLineCTGSummaryList, defaultColumnWidth) {}

TKySummaryRecords TKyOPFTimePointBindLineCTGSummaryListGrid::MakeRecords(const TKyOPFTimePointList* list) const {
  return BindingLineSummaryListRecords(list);
}

// BusNum and BusName each come twice, at locations 0 and 1. Only the three BGLambda columns show
// decimals, two each.
void TKyOPFTimePointBindLineCTGSummaryListGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int w = defaultColumnWidth_;
  layout.AddColumn(0, 0, false, 0, 0, 0);
  Add(layout, "BusNum", 0, w, 0);
  Add(layout, "BusName", 0, 90, 0);
  Add(layout, "BusNum", 1, w, 0);
  Add(layout, "BusName", 1, 90, 0);
  Add(layout, "LineCircuit", 0, 50, 0);
  Add(layout, "LineLimMVA", 0, 70, 0);
  Add(layout, "LPNBindLineHR", 0, 75, 0);
  Add(layout, "LPNUnenforceLineHr", 0, 80, 0);
  Add(layout, "CTGLabel", 0, 150, 0);
  Add(layout, "CTGViol", 0, 95, 0);
  Add(layout, "BGLambdaAvg", 0, 80, 2);
  Add(layout, "BGLambdaMax", 0, 80, 2);
  Add(layout, "BGLambdaMin", 0, 80, 2);
}

// ---------------------------------------------------------------------------------------
// Schedules

TKyScheduleStringGrid::TKyScheduleStringGrid(TPowerSystem* ps, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, ProgramLayout(KyGridTimeStepSchedules), &TTSSchedule::StaticClass(), ps) {
  // Inserting has to work while the case has no schedules yet; DoInsert then finds no current
  // record and passes index 0.
  AllowInsertAlways = true;
}

// The rows point at the case's own schedules, so an edit in the grid changes the case directly.
// The pointers hold only until a schedule is removed from the list, after which the grid must
// reload.
std::vector<TKyObject*> TKyScheduleStringGrid::SourceRecords() {
  std::vector<TKyObject*> rows;
  if (TPowerSystem* ps = GetPowerSystem())
    for (const auto& s : ps->TimeSchedules().Items()) rows.push_back(s.get());
  return rows;
}

// The widths are offsets from the default: with 80 the name column gets 80, the suffix 110, the
// periodic flag 60 and the valid flags 50.
void TKyScheduleStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int w = defaultColumnWidth_;
  layout.AddColumn(0, 0, false, 0, 0, 0);
  Add(layout, "SchedName", 0, w, 0);
  Add(layout, "SchedSuffix", 0, w + 30, 2);
  Add(layout, "SchedPeriodic", 0, w - 20, 2);
  // A little wider than the narrowest widths, so that no header word and no time of day
  // ("12:00:00 AM") is cut.
  for (int location = 0; location < 4; ++location) Add(layout, "SchedPeriod", location, w - 20, 2);
  Add(layout, "SchedValidFrom", 0, w - 30, 2);
  Add(layout, "SchedStartDate", 0, w, 2);
  Add(layout, "SchedStartHour", 0, w + 15, 2);
  Add(layout, "SchedValidUntil", 0, w - 30, 2);
  Add(layout, "SchedEndDate", 0, w, 2);
  Add(layout, "SchedEndHour", 0, w + 15, 2);
}

void TKyScheduleStringGrid::SetLocalMenuOptions() {
  // The base class goes first, since SetInsertCaption changes items of the menu it sets up.
  TKyStringGridPS::SetLocalMenuOptions();
  SetInsertCaption(*this, "KYS_PMI_InsertNewSchedule");
}

// The caption is made again at each refresh because it contains the case's mode, which can change
// while the grid is open.
void TKyScheduleStringGrid::RefreshData() {
  SetCaseCaption(*this);
  TKyStringGridPS::RefreshData();
}

// Subscriptions refer to a schedule, so the delete goes through the function that takes both.
// Without a case nothing is deleted and the answer is false; a record of another class is passed
// on as null.
bool TKyScheduleStringGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  return ps && DeleteScheduleWithSubscriptions(*ps, dynamic_cast<TTSSchedule*>(record));
}

void TKyScheduleStringGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !ShowScheduleDialog) return;
  // The dialog gets the 1-based position of the current row, or 0 when there is none. Its result
  // is not looked at, so the grid is refreshed after a cancel too.
  ShowScheduleDialog(*ps, true, PositionIn(ps->TimeSchedules().Items(), GetRecord(CurrentRow())));
  RefreshDisplay();
}

void TKyScheduleStringGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  const int index = ps ? PositionIn(ps->TimeSchedules().Items(), GetRecord(CurrentRow())) : 0;
  // A missing case gives index 0, so this one test also guards the use of *ps below. Unlike
  // DoInsert, this needs an existing record and stops on an empty list.
  if (index < 1 || !ShowScheduleDialog) return;
  ShowScheduleDialog(*ps, false, index);
  RefreshDisplay();
}

// ---------------------------------------------------------------------------------------
// Subscriptions

TKySchedSubscriptionStringGrid::TKySchedSubscriptionStringGrid(TPowerSystem* ps, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, ProgramLayout(KyGridSchedSubscriptions), &TSchedSubscription::StaticClass(),
                      ps) {
  AllowInsertAlways = true;
}

// As in the schedule grid, the rows are borrowed from the case, which owns them, and keep its list
// order.
std::vector<TKyObject*> TKySchedSubscriptionStringGrid::SourceRecords() {
  std::vector<TKyObject*> rows;
  if (TPowerSystem* ps = GetPowerSystem())
    for (const auto& s : ps->SchedSubscriptions().Items()) rows.push_back(s.get());
  return rows;
}

void TKySchedSubscriptionStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int w = defaultColumnWidth_;
  // Here the leading column is given the default width, where the other grids pass 0.
  layout.AddColumn(0, 0, false, w, 0, 0);
  Add(layout, "ObjectType", 0, w + 30, 0);
  for (const char* key : {"SOID1", "SOID2", "SOIDString"}) Add(layout, key, 0, w - 30, 0);
  Add(layout, "SchedField", 0, w, 0);
  Add(layout, "SchedName", 0, w, 0);
  Add(layout, "SchedSuffix", 0, w + 20, 0);
  // A little wider than the narrowest widths, so that no header word is cut.
  for (const char* key : {"SchedActive", "SchedRelative"}) Add(layout, key, 0, w - 20, 0);
  Add(layout, "SchedMultiplier", 0, w - 10, 0);
  Add(layout, "SchedShiftValue", 0, w - 20, 0);
  Add(layout, "ShiftDelay/Advance", 0, w + 20, 0);
  // The four shift time columns ask for 4 digits instead of the default 8.
  for (int location = 0; location < 4; ++location) Add(layout, "SchedShiftTime", location, w - 20, 0, 4);
}

void TKySchedSubscriptionStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  SetInsertCaption(*this, "KYS_PMI_InsertNewSubscription");
}

void TKySchedSubscriptionStringGrid::RefreshData() {
  SetCaseCaption(*this);
  TKyStringGridPS::RefreshData();
}

int TKySchedSubscriptionStringGrid::DisabledReason(int row, std::uint16_t, int, std::string& reason) const {
  reason.clear();
  const TPowerSystem* ps = GetPowerSystem();
  return !ps || SubscriptionRowEditable(*ps, dynamic_cast<const TSchedSubscription*>(GetRecord(row))) ? 1 : 0;
}

bool TKySchedSubscriptionStringGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  // Only the subscription goes; the schedule it refers to is left alone by this grid.
  return ps && DeleteSubscription(*ps, dynamic_cast<TSchedSubscription*>(record));
}

void TKySchedSubscriptionStringGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !ShowSubscriptionDialog) return;
  // The index refers to the list of subscriptions, not of schedules, and is 0 when no row is
  // current.
  ShowSubscriptionDialog(*ps, true, PositionIn(ps->SchedSubscriptions().Items(), GetRecord(CurrentRow())));
  RefreshDisplay();
}

void TKySchedSubscriptionStringGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  const int index = ps ? PositionIn(ps->SchedSubscriptions().Items(), GetRecord(CurrentRow())) : 0;
  // Index 0 stands for no case, no current row or a record no longer in the list; in each case no
  // dialog opens.
  if (index < 1 || !ShowSubscriptionDialog) return;
  ShowSubscriptionDialog(*ps, false, index);
  RefreshDisplay();
}

}  // namespace ky
