// The time-values and event grids of the stability window's results (see TSResultGrids.h).
#include "stability/forms/TSResultGrids.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "stability/plots/TSPlots.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSResultColumns.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The field numbers by which these grids know their own columns. In the time-values grid any other
// nonzero number means a stored value of some element.
constexpr std::uint16_t kResultGridsTime = 2222;
constexpr std::uint16_t kResultGridsWhoAmI = 499;
constexpr std::uint16_t kResultGridsModelType = 2752;
constexpr std::uint16_t kResultGridsEventString = 2223;
constexpr std::uint16_t kResultGridsEventLevel = 2995;

// Returns the filled-in spec by value, so that it is ready before the TKyObjectClass base of a row
// type is constructed.
TKyObjectClassSpec ResultGridsRowSpec(const char* name) {
  TKyObjectClassSpec s;
  s.ClassName = name;
  s.Parent = &TKyObject::StaticClass();
  return s;
}

// A row type of the result grids, shown by its caption (in the grids' titles, sort and
// filter dialogs) rather than by its type name.
class TResultRowClass : public TKyObjectClass {
 public:
  TResultRowClass(const char* name, std::u16string caption)
      : TKyObjectClass(ResultGridsRowSpec(name)), caption_(std::move(caption)) {}
  std::u16string objectNamePretty() const override { return caption_; }

 private:
  std::u16string caption_;
};

// Null both without a case and without results; the grids show no rows in either case.
const TTSResults* ResultGridsStore(const TPowerSystem* ps) { return ps ? ps->TSSolution().Results() : nullptr; }

std::string ResultGridsNumber(double value, int decimals) {
  return TrimBlank(FormatRealWithDecimals(0, decimals, value));
}

// The header of a column of the store's own fields.
std::u16string ResultGridsFixedHeader(std::uint16_t field) {
  // A field not listed, 0 included, gets an empty header.
  switch (field) {
    case kResultGridsTime: return u"Time (sec)";
    case kResultGridsWhoAmI: return u"Object";
    case kResultGridsModelType: return u"Model Type";
    case kResultGridsEventString: return u"Event";
    case kResultGridsEventLevel: return u"Level";
    default: return {};
  }
}

// The rows: one object per index, kept while the count stays.
std::vector<TKyObject*> ResultGridsRows(std::vector<std::unique_ptr<TKyTSResultRow>>& rows,
                                        const TKyObjectClass& cls, int count) {
  // Comparing the count is enough because a row holds nothing but its class and index and its data
  // is looked up in the store at each call. Going from 100 to 101 discards all the rows and makes
  // new ones with indexes 1 to 101, so pointers from an earlier call must not be kept across a
  // change of count.
  if (static_cast<int>(rows.size()) != count) {
    rows.clear();
    for (int i = 1; i <= count; ++i) rows.push_back(std::make_unique<TKyTSResultRow>(cls, i));
  }
  std::vector<TKyObject*> list;
  for (const auto& r : rows) list.push_back(r.get());
  return list;
}

}  // namespace

// ---- Time values ----

TKyTSTimePointResultGrid::TKyTSTimePointResultGrid(TPowerSystem* ps, bool useAreaZoneFilters, int groupBy,
                                                   int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &RowClass(), ps, nullptr),
      GroupBy(groupBy),
      UseAreaZoneFilters(useAreaZoneFilters) {
  EmptyText1 = "None";
  EmptyText2 = "Saved";
  // Plot Columns plots against the time, and lists the field of each column.
  ColumnPlotXColumn = 1;
  ColumnPlotFieldNames = true;
}

const TKyObjectClass& TKyTSTimePointResultGrid::RowClass() {
  // Built on first use and kept until the program ends, so the constructor can pass its address to
  // the base and the rows can hold references to it.
  static const TResultRowClass cls("TTSTimePointResult", u"Transient Stability Time Value");
  return cls;
}

const TTSResults* TKyTSTimePointResultGrid::Store() const { return ResultGridsStore(GetPowerSystem()); }

std::vector<TKyObject*> TKyTSTimePointResultGrid::Candidates() const {
  const TTSResults* store = Store();
  // The row cache is mutable because this const method rebuilds it when the number of time points
  // changes.
  return ResultGridsRows(rows_, RowClass(), store ? store->TimePointCount() : 0);
}

void TKyTSTimePointResultGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.SetRemoveTrailingZeros(true);
  layout.SetFrozenColumns(2);
  KyAddDefaultColumns(layout, {}, defaultColumnWidth_, true);
  layout.AddColumn(kResultGridsTime, 0, false, defaultColumnWidth_, 3, 8);
  // Recorded before the early return below, so that RefreshData does not see a difference and
  // rebuild the columns at every refresh while there are no results.
  builtGroupBy_ = GroupBy;
  builtUseFilters_ = UseAreaZoneFilters;
  const TTSResults* store = Store();
  if (!store) return;
  // Stays empty unless the filter option is on; with it on, an element has to meet the case's
  // filter for its values to get columns.
  std::function<bool(const TKyObject&)> passes;
  if (UseAreaZoneFilters) passes = [](const TKyObject& e) { return e.MeetsFilter(nullptr, true); };
  for (const TTSResultColumn& c : TSTimePointColumns(*store, GroupBy, passes))
    layout.AddColumn(c.Field, c.Position, false, defaultColumnWidth_, 3, 8);
}

void TKyTSTimePointResultGrid::RefreshData() {
  // Both options decide which value columns exist and in what order, so a change in either needs
  // new columns, not just new rows. SetDefaultData must come first because it builds the columns
  // and records the new options; ApplyLayout then shows them with fresh headers, and the base
  // refresh runs last on the finished layout. As builtGroupBy_ starts at -1, a grid with GroupBy 0
  // whose defaults were never set is also rebuilt here.
  if ((GroupBy != builtGroupBy_ || UseAreaZoneFilters != builtUseFilters_) && Layout()) {
    SetDefaultData(*Layout());
    ApplyLayout(true);
    MarkRecordsChanged();
  }
  TKyElementStringGrid::RefreshData();
}

void TKyTSTimePointResultGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ContourColumn", "KYS_PMI_ShowDialog", "KYS_PMI_PantoObjectonOpenOnelines",
                      "KYS_PMI_Insert", "KYS_PMI_Delete"},
                     false);
}

void TKyTSTimePointResultGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  // The same command goes in two places, just after the plot-columns entry and inside the
  // toggle-columns submenu. Either one is left out when the base menu lacks its anchor. The
  // command captures this grid, so the menu must not outlive it.
  const std::u16string caption = GetPmiText("TSRESULTS", "KYS_PMI_CreatePlotDefinition");
  TKyMenuItem& menu = LocalMenu();
  const auto command = [this] { CreatePlotFromSelection(); };
  if (TKyMenuItem* plot = menu.Find("KYS_PMI_PlotColumnsTop"))
    menu.Insert(menu.IndexOf(plot) + 1, "KYS_PMI_CreatePlotDefinition", caption, command);
  if (TKyMenuItem* toggles = menu.Find("KYS_PMI_SetToggleColumns"))
    toggles->Add("KYS_PMI_CreatePlotDefinition", caption, command);
}

std::u16string TKyTSTimePointResultGrid::GetColHeader(int col) const {
  const std::uint16_t field = FieldTypeOfColumn(col);
  if (field == 0 || field == kResultGridsTime) return ResultGridsFixedHeader(field);
  const TTSResults* store = Store();
  const int position = GetColumnLocation(col);
  const TKyObject* element = store ? store->ColumnElement(position) : nullptr;
  if (!element) return u" ?? " + TKyObject::StaticClass().SGGetColHeader(field, 0, nullptr);
  return UTF8ToWide(element->whoAmI(0, 0)) + u" " + element->Class().SGGetColHeader(field, 0, nullptr);
}

std::string TKyTSTimePointResultGrid::GetCellText(int row, int col) const {
  const auto* record = dynamic_cast<const TKyTSResultRow*>(GetRecord(row));
  const TTSResults* store = Store();
  const std::uint16_t field = FieldTypeOfColumn(col);
  // The row may have no record, the results may be gone or the index may find no point; each of
  // these gives an empty cell.
  const TTSTimePointResult* point = record && store ? store->TimePoint(record->Index) : nullptr;
  if (!point || field == 0) return {};
  if (field == kResultGridsTime) return ResultGridsNumber(point->TimeSeconds(), 3);
  return ResultGridsNumber(store->DisplayValue(record->Index, GetColumnLocation(col), store->DisplayOptions()), 3);
}

double TKyTSTimePointResultGrid::GetCellValue(int row, int col, bool, bool) const {
  const auto* record = dynamic_cast<const TKyTSResultRow*>(GetRecord(row));
  const TTSResults* store = Store();
  const std::uint16_t field = FieldTypeOfColumn(col);
  const TTSTimePointResult* point = record && store ? store->TimePoint(record->Index) : nullptr;
  if (!point || field == 0) return 0.0;
  if (field == kResultGridsTime) return point->TimeSeconds();
  return store->DisplayValue(record->Index, GetColumnLocation(col), store->DisplayOptions());
}

// Turns the selected value columns into store positions and asks for one plot of them all. A plot
// is passed on through PlotMade; without one, the refused columns are named in a message, and a
// selection with nothing refused ends silently.
void TKyTSTimePointResultGrid::CreatePlotFromSelection() {
  TPowerSystem* ps = GetPowerSystem();
  const TTSResults* store = Store();
  TKyTSPlotList* list = ps ? TSPlotList(ps->TSSolution()) : nullptr;
  if (!store || !list) return;
  std::vector<int> positions;
  const TKyGridRect& s = Selection();
  // Starts at column 1 even if the selection begins at 0. Time and columns without a field are
  // skipped, so selecting whole rows still works.
  for (int col = std::max(s.Left, 1); col <= s.Right; ++col) {
    const std::uint16_t field = FieldTypeOfColumn(col);
    if (field != 0 && field != kResultGridsTime) positions.push_back(GetColumnLocation(col));
  }
  // Receives the positions that cannot be plotted. They are reported only when no plot comes back;
  // once a plot is made, any refusals pass without a message.
  std::vector<int> refused;
  if (TKyPlot* plot = TSPlotFromResultColumns(*list, *store, positions, refused)) {
    if (PlotMade) PlotMade(*plot);
    return;
  }
  if (refused.empty()) return;
  std::u16string text = GetMsgText("TSResults", "KYS_MSG_CANNOTCREATEPLOTDEFINITIONS");
  // Keeps the message box to a usable height: 25 refusals give 20 headers and a closing "...",
  // while exactly 20 give no dots.
  for (std::size_t i = 0; i < refused.size() && i < 20; ++i) {
    // The refusals are store positions, not grid columns, so the column is found again by field
    // and position to reuse its header. One that is no longer in the layout leaves a blank line.
    const int col = FindColumn(store->ColumnField(refused[i]), refused[i]);
    text += u"\r\n" + (col > 0 ? GetColHeader(col) : std::u16string());
  }
  if (refused.size() > 20) text += u"\r\n...";
  KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

// ---- Events ----

TKyTSTimePointResultEventGrid::TKyTSTimePointResultEventGrid(TPowerSystem* ps, int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &RowClass(), ps, nullptr) {
  EmptyText1 = "None";
  EmptyText2 = "Logged";
}

const TKyObjectClass& TKyTSTimePointResultEventGrid::RowClass() {
  static const TResultRowClass cls("TTSTimePointResultEvent", u"Transient Stability Event");
  return cls;
}

const TTSResults* TKyTSTimePointResultEventGrid::Store() const { return ResultGridsStore(GetPowerSystem()); }

std::vector<TKyObject*> TKyTSTimePointResultEventGrid::Candidates() const {
  const TTSResults* store = Store();
  // Works as in the time-values grid, but with a cache of its own that follows the number of
  // events.
  return ResultGridsRows(rows_, RowClass(), store ? store->EventCount() : 0);
}

void TKyTSTimePointResultEventGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {}, defaultColumnWidth_, true);
  layout.AddColumn(kResultGridsTime, 0, false, 65, 4, 8);
  layout.AddColumn(kResultGridsWhoAmI, 0, false, 200, 0, 0);
  layout.AddColumn(kResultGridsModelType, 0, false, 100, 0, 0);
  layout.AddColumn(kResultGridsEventString, 0, false, 250, 0, 8);
  layout.AddColumn(kResultGridsEventLevel, 0, false, 100, 0, 8);
}

void TKyTSTimePointResultEventGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ContourColumn", "KYS_PMI_PantoObjectonOpenOnelines", "KYS_PMI_Insert", "KYS_PMI_Delete",
                      "KYS_PMI_ShowDialog"},
                     false);
}

std::u16string TKyTSTimePointResultEventGrid::GetColHeader(int col) const {
  return ResultGridsFixedHeader(FieldTypeOfColumn(col));
}

std::string TKyTSTimePointResultEventGrid::GetCellText(int row, int col) const {
  const auto* record = dynamic_cast<const TKyTSResultRow*>(GetRecord(row));
  const TTSResults* store = Store();
  const TTSTimePointResultEvent* event = record && store ? store->Event(record->Index) : nullptr;
  if (!event) return {};
  switch (FieldTypeOfColumn(col)) {
    // Four decimals, matching the column's layout, where the time-values grid shows three.
    case kResultGridsTime: return ResultGridsNumber(event->TimeSeconds(), 4);
    case kResultGridsWhoAmI:
      // An event not tied to an element of the case is still identified, by the trimmed id in its
      // key.
      return event->Element ? event->Element->whoAmI(0, 0) : TrimBlank(event->Key.Id);
    case kResultGridsModelType:
      // The model's name is preferred and turned into its type text; without a name the stored
      // class is shown as it is.
      return event->ModelName.empty() ? event->ModelClass : TTSResults::ModelTypeText(event->ModelName);
    case kResultGridsEventString: return TTSResults::EventText(*event);
    // Only level 0 is an error; every other value reads as Info.
    case kResultGridsEventLevel: return event->Level == 0 ? "Error" : "Info";
    default: return {};
  }
}

}  // namespace ky
