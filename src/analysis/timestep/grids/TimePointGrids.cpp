/*
 * Shows the case's time points as grid rows, with a page value deciding the columns, the matrix of
 * elements and the commands offered. Rows come from the case's time point list, and matrix columns
 * are resolved through the unions that list keeps. A command typically checks the page's menu
 * rules, asks through the owner or a message box, changes the list, rebuilds the input unions
 * where entries may have come or gone, marks the records changed and only then tells the owner or
 * refreshes. Subclasses add the transfer of custom results back to the case.
 */
#include "analysis/timestep/grids/TimePointGrids.h"

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSolve.h"
#include "analysis/timestep/TimeStepRunControl.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "ui/MessageSink.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr const char* kSection = "TimeDomainOPF";
using P = TKyTimePointPage;

// A null item is ignored here and in Enable, so PrepareLocalMenu can name commands that the page
// never added.
void Show(TKyMenuItem* item, bool visible) {
  if (item) item->Visible = visible;
}
void Enable(TKyMenuItem* item, bool enabled) {
  if (item) item->Enabled = enabled;
}

// A default column of an input page or the summary; SetDefaultData adds location 0 and 8 digits to
// each.
struct TColumn {
  std::uint16_t Field;
  int Width;
  int Decimals;
};

}  // namespace

// The width is looked up from the parameter because the base is constructed before page_ is set.
TKyOPFTimePointGrid::TKyOPFTimePointGrid(TPowerSystem* ps, TKyTimePointPage page, TKyStringGridCust* layout)
    : TKyStringGridPS(KyTimePointPageInfo(page).ColumnWidth, layout, &TKyOPFTimePoint::StaticClass(), ps),
      page_(page) {
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
  PlotsDateTime = true;
  ColumnPlotFieldNames = true;
}

TKyOPFTimePointList* TKyOPFTimePointGrid::List() const {
  TPowerSystem* ps = GetPowerSystem();
  return ps ? ps->TimePointList() : nullptr;
}

// A grid without an owner follows the rules of full use.
std::uint8_t TKyOPFTimePointGrid::Mode() const { return owner_ ? owner_->FormMode() : KyTimeStepModeFull; }

// The list counts its points from 1, and the records are handed over in list order.
std::vector<TKyObject*> TKyOPFTimePointGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (const TKyOPFTimePointList* list = List())
    for (int i = 1; i <= list->Count(); ++i) records.push_back(list->TimePointAt(i));
  return records;
}

// Builds the default columns in three parts: the empty column 0, the fixed fields of the page, and
// one matrix column at location 1 at the end. The summary has no matrix column, and the result
// pages leave early because AddResultColumns adds its own empty column, date and hour.
void TKyOPFTimePointGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int w = Info().ColumnWidth;
  std::vector<TColumn> columns;
  if (page_ == P::Summary) {
    columns = {{774, 75, 2},  {775, 65, 2},  {205, 45, 0},  {206, 60, 0}, {808, 100, 0},
               {2171, 60, 0}, {207, 60, 0},  {777, 60, 0},  {40, 60, 1},  {41, 60, 1},
               {778, 60, 0},  {42, 60, 2},   {1375, 150, 0}, {1376, 150, 0}};
  } else if (KyIsResultPage(page_)) {
    AddResultColumns(layout);
    return;
  } else {
    columns = {{774, 95, 2}, {775, 65, 2}};
    switch (page_) {
      case P::LoadMW:
      case P::LoadMvar: columns.insert(columns.end(), {{777, w, 0}, {40, w, 1}, {41, w, 1}}); break;
      case P::GenMW: columns.insert(columns.end(), {{778, w, 0}, {42, w, 1}}); break;
      case P::GenMaxMW: columns.insert(columns.end(), {{778, w, 0}, {863, w, 1}}); break;
      case P::GenFinalMW:
      case P::GenUnconstrainedMW:
      case P::GenDeltaMW: columns.push_back({778, w, 0}); break;
      case P::AreaLoads:
      case P::ZoneLoads: columns.push_back({40, 90, 2}); break;
      case P::BusLMP: columns.push_back({875, w, 0}); break;
      default: break;
    }
  }
  layout.AddColumn(0, 0, false, 0, 0, 8);
  for (const TColumn& c : columns) layout.AddColumn(c.Field, 0, false, c.Width, c.Decimals, 8);
  // The line status, area and zone pages use a fixed matrix width of 125 in place of the page's
  // own width; the LMP page shows two decimals where the others show one.
  if (page_ != P::Summary) {
    const bool wide = page_ == P::LineStatus || page_ == P::AreaLoads || page_ == P::ZoneLoads;
    layout.AddColumn(static_cast<std::uint16_t>(Info().MatrixField), 1, false, wide ? 125 : w,
                     page_ == P::BusLMP ? 2 : 1, 8);
  }
}

// The result pages' columns: (field, location, width, decimals, digits).
void TKyOPFTimePointGrid::AddResultColumns(TKyStringGridCust& layout) const {
  struct TResultColumn {
    std::uint16_t Field;
    int Location, Width, Decimals, Digits;
  };
  // Unlike the input pages, these columns can use one field several times, told apart by location:
  // the results summary has field 375 at locations 0, 3, 1 and 4.
  const int w = Info().ColumnWidth;
  // Lines and interfaces share one column pattern, and this flag picks the field or location of
  // each pair, such as 938 or 939. The casts below are required, since a choice made at run time
  // is an int and would not narrow inside braces.
  const bool lines = page_ == P::BindingLines;
  std::vector<TResultColumn> columns = {{0, 0, 0, 0, 8}, {774, 0, 95, 2, 8}, {775, 0, 65, 2, 8}};
  switch (page_) {
    case P::ResultsSummary:
      columns.insert(columns.end(), {{205, 0, 55, 0, 8}, {206, 0, w, 0, 8}, {808, 0, 100, 0, 8}, {207, 0, w, 0, 8},
                                     {375, 0, w, 2, 8}, {375, 3, w, 2, 8}, {375, 1, w, 2, 8}, {375, 4, w, 2, 8},
                                     {811, 20, w, 0, 8}, {966, 0, 110, 0, 8}});
      break;
    case P::BindingLines:
    case P::BindingInterfaces:
      columns.insert(columns.end(), {{206, 0, w, 0, 8},
                                     {811, 100, 90, 0, 8},
                                     {966, 0, 105, 0, 8},
                                     {static_cast<std::uint16_t>(lines ? 938 : 939), 0, 85, 0, 8},
                                     {811, lines ? 10 : 11, 85, 8, 8},
                                     {811, lines ? 20 : 22, w, 0, 8},
                                     {static_cast<std::uint16_t>(lines ? 961 : 962), 0, w, 0, 6}});
      break;
    case P::BindingContingencies:
      columns.insert(columns.end(), {{206, 0, w, 0, 8}, {811, 100, 90, 0, 8}, {938, 0, 85, 0, 8}, {811, 20, w, 0, 8},
                                     {811, 22, w, 0, 8}});
      break;
    default: columns.push_back({205, 0, 55, 0, 8}); break;  // the custom results
  }
  // Custom result pages get a matrix column 100 wide with two decimals, the other result pages one
  // 125 wide with one decimal.
  const bool custom = KyCustomResultKindOf(page_) >= 0;
  // A matrix field of 0 means that the page has no matrix, so no such column is added.
  if (Info().MatrixField != 0)
    columns.push_back({static_cast<std::uint16_t>(Info().MatrixField), 1, custom ? 100 : 125, custom ? 2 : 1, 8});
  for (const TResultColumn& c : columns)
    layout.AddColumn(c.Field, c.Location, false, c.Width, c.Decimals, c.Digits);
}

// The union of the columns; the Gen Max MW page shows the generators of the MW union while no
// point has a maximum entry.
TKyTimePointUnion TKyOPFTimePointGrid::ColumnUnion() const {
  const TKyOPFTimePointList* list = List();
  if (list && page_ == P::GenMaxMW && list->Union(TKyTimePointUnion::GenMaxMW).Count() == 0)
    return TKyTimePointUnion::GenMW;
  return Info().Union;
}

// The matrix field and its column count are set before the base applies the layout, so that it
// works with the present size of the matrix and not with that of an earlier list.
void TKyOPFTimePointGrid::ApplyLayout(bool fillHeaders) {
  if (Info().MatrixField != 0) {
    SetMatrixField(false, static_cast<std::uint16_t>(Info().MatrixField));
    SetLvMatrixCols(KyTimePointMatrixColumns(page_, List()));
  }
  TKyStringGridPS::ApplyLayout(fillHeaders);
}

// The items are made once with their handlers; whether each can be used is decided in
// PrepareLocalMenu. Most handlers test their conditions again, so they do not depend on the menu
// state alone.
void TKyOPFTimePointGrid::AddLocalMenuItems() {
  TKyStringGridPS::AddLocalMenuItems();
  AddLocalMenuItem("KYS_PMI_ApplyTimepoint", GetPmiText(kSection, "KYS_PMI_ApplyTimepoint"), [this] { ApplyTimePoint(); });
  AddLocalMenuItem("KYS_PMI_SolveTimepoint", GetPmiText(kSection, "KYS_PMI_SolveTimepoint"), [this] { SolveTimePoint(); });
  // The first deletable column follows from the default layout. On the MW load page the empty
  // column, date, hour and fields 777, 40 and 41 take columns 0 to 5, so the matrix starts at 6;
  // on the line status page only three columns come before it, so it starts at 3. A fixed column
  // added in SetDefaultData needs the number changed here too.
  if (Info().DeleteColumn) {
    DeleteColumnsItem = AddLocalMenuItem("KYS_PMI_DeleteColumn", GetPmiText(kSection, "KYS_PMI_DeleteColumn"),
                                         [this] { DeleteSelectedColumns(); });
    // Only the matrix columns: after the empty column, the date, the hour and the totals.
    DeleteColumnsFirstCol = page_ == P::LineStatus ? 3 : page_ == P::AreaLoads || page_ == P::ZoneLoads ? 4
                            : page_ == P::LoadMW || page_ == P::LoadMvar                          ? 6
                                                                                                  : 5;
  }
  AddLocalMenuItem("KYS_PMI_ChangeTimepointTime", GetPmiText(kSection, "KYS_PMI_ChangeTimepointTime"),
                   [this] { ChangeTimePointTime(); });
  if (Info().InsertScaleColumn)
    AddLocalMenuItem("KYS_PMI_InsertScaleColumn",
                     GetPmiText(kSection, page_ == P::LineStatus ? "KYS_PMI_InsertNewLineColumn" : "KYS_PMI_InsertScaleColumn"),
                     [this] { InsertScaleColumn(); });
  // Both commands share one method: false resets the maximum entries of the generator in the
  // current column, true sets them to its actual output.
  if (page_ == P::GenMaxMW) {
    AddLocalMenuItem("KYS_PMI_SetAlltoGenMaxMW", GetPmiText(kSection, "KYS_PMI_SetAlltoGenMaxMW"),
                     [this] { SetAllGenMaxMW(false); });
    AddLocalMenuItem("KYS_PMI_SetAlltoGenActualMW", GetPmiText(kSection, "KYS_PMI_SetAlltoGenActualMW"),
                     [this] { SetAllGenMaxMW(true); });
  }
  if (page_ == P::BusLMP)
    AddLocalMenuItem("KYS_PMI_TransferAverageLMPstoBusRecord",
                     GetPmiText(kSection, "KYS_PMI_TransferAverageLMPstoBusRecord"), [this] { TransferAverageLMPs(); });
}

// The base goes first so that the visibility and captions set here have the last word.
void TKyOPFTimePointGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Delete", "KYS_PMI_Insert", "KYS_PMI_Paste"}, true);
  ShowLocalMenuItems({"KYS_PMI_ShowDialog", "KYS_PMI_Embed"}, false);
  HidePanToObject = true;
  if (TKyMenuItem* del = MenuItem("KYS_PMI_Delete"))
    del->Caption = GetPmiText(kSection, "KYS_PMI_DeleteEntireTimepointRecord");
  if (TKyMenuItem* insert = MenuItem("KYS_PMI_Insert"))
    insert->Caption = GetPmiText(kSection, "KYS_PMI_InsertNewTimepoints");
  // The dialog item, hidden above for every page, comes back for the binding pages. The
  // contingency page keeps the item's caption as it was and loses the delete command.
  if (KyIsBindingPage(page_)) {
    ShowLocalMenuItems({"KYS_PMI_ShowDialog"}, true);
    if (page_ == P::BindingContingencies) {
      ShowLocalMenuItems({"KYS_PMI_Delete"}, false);
    } else if (TKyMenuItem* show = MenuItem("KYS_PMI_ShowDialog")) {
      show->Caption = GetPmiText(kSection, "KYS_PMI_ShowBindingConstraintDialog");
    }
  }
}

// The owner wants the one-based position in the list, which need not be the grid row, so the point
// is searched for by identity.
void TKyOPFTimePointGrid::DoShowDialog() {
  TKyOPFTimePointList* list = List();
  TKyOPFTimePoint* point = PointOfRow(CurrentRow());
  if (!list || !point || !owner_ || !KyIsBindingPage(page_)) return;
  for (int i = 1; i <= list->Count(); ++i)
    if (list->TimePointAt(i) == point) {
      owner_->ShowBindingDialog(i);
      return;
    }
}

// Pages without a class of their own get the plain grid, which takes its behaviour from the page
// value.
std::unique_ptr<TKyOPFTimePointGrid> KyMakeTimePointGrid(TPowerSystem* ps, TKyTimePointPage page) {
  // Each page keeps its columns in the program's layout of its grid id (its own when none).
  TKyStringGridCust* layout = KyProgramLayout(KyTimePointPageInfo(page).GridId);
  switch (page) {
    case P::ResultsSummary: return std::make_unique<TKyOPFTimePointResultGrid>(ps, layout);
    case P::BindingLines: return std::make_unique<TKyOPFTimePointResultBindLineGrid>(ps, layout);
    case P::BindingInterfaces: return std::make_unique<TKyOPFTimePointResultBindInterfaceGrid>(ps, layout);
    case P::BindingContingencies: return std::make_unique<TKyOPFTimePointResultBindCTGGrid>(ps, layout);
    case P::CRBus: return std::make_unique<TKyOPFTimePointCustomResultBusGrid>(ps, layout);
    default: return std::make_unique<TKyOPFTimePointGrid>(ps, page, layout);
  }
}

// ---- Custom results ----

TKyOPFTimePointCustomResultGrid::TKyOPFTimePointCustomResultGrid(TPowerSystem* ps, TKyTimePointPage page,
                                                                 bool showTransferMenu, TKyStringGridCust* layout)
    : TKyOPFTimePointGrid(ps, page, layout), showTransferMenu_(showTransferMenu) {}

// The transfer commands are added only when the constructor was told to show them; the common
// commands are there either way.
void TKyOPFTimePointCustomResultGrid::AddLocalMenuItems() {
  TKyOPFTimePointGrid::AddLocalMenuItems();
  if (!showTransferMenu_) return;
  // The transfer commands follow one another under the transfer heading's key.
  const std::pair<const char*, TKyCustomTransferKind> items[] = {
      {"KYS_PMI_Transferaveragevalue", TKyCustomTransferKind::Average},
      {"KYS_PMI_Transferminimumvalue", TKyCustomTransferKind::Minimum},
      {"KYS_PMI_Transfermaximumvalue", TKyCustomTransferKind::Maximum}};
  // This item has no action and serves as a heading; PrepareLocalMenu keeps it disabled.
  AddLocalMenuItem("KYS_PMI_TransferResultsBacktoPowerSystem",
                   GetPmiText(kSection, "KYS_PMI_TransferResultsBacktoPowerSystem"), {});
  // The kind is copied into the lambda under a new name, because C++17 does not allow a structured
  // binding to be captured directly and the handler runs long after the loop has ended.
  for (const auto& [key, kind] : items)
    AddLocalMenuItem(key, GetPmiText(kSection, key), [this, k = kind] { TransferItem(k); });
  AddLocalMenuItem("KYS_PMI_CustomTransfer", GetPmiText(kSection, "KYS_PMI_CustomTransfer"), [this] { CustomTransfer(); });
}

bool TKyOPFTimePointCustomResultGrid::PrepareLocalMenu() {
  const bool open = TKyOPFTimePointGrid::PrepareLocalMenu();
  Enable(MenuItem("KYS_PMI_TransferResultsBacktoPowerSystem"), false);
  return open;
}

// Gives the points a transfer reads: all rows of the grid, or those of the selection. Row 0 is the
// header, so a selection from 0 to 3 gives rows 1 to 3; rows without a time point are left out.
std::vector<TKyOPFTimePoint*> TKyOPFTimePointCustomResultGrid::TransferPoints(bool selectedOnly) const {
  if (!selectedOnly) return ShownPoints();
  std::vector<TKyOPFTimePoint*> points;
  for (int row = std::max(Selection().Top, 1); row <= Selection().Bottom; ++row)
    if (TKyOPFTimePoint* p = PointOfRow(row)) points.push_back(p);
  return points;
}

// Works on the selected rows only and names their number in the question. With no points it ends
// without asking, and a log line is written only when something was transferred.
void TKyOPFTimePointCustomResultGrid::TransferItem(TKyCustomTransferKind kind) {
  const int rows = static_cast<int>(TransferPoints(true).size());
  if (rows == 0) return;
  if (KyMessageDlg(TransferConfirmationText(kind, rows), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes,
                   false) != KyResultYes)
    return;
  const int count = TransferResults(kind, true, 0);
  if (count > 0) AddMessageToLog(TransferLogText(count), false);
  RequestRefreshAllDisplays();
}

// The values set here are what the dialog starts from: times above a threshold of 0, for the
// selected rows. The owner overwrites them, and a refusal leaves the case untouched.
void TKyOPFTimePointCustomResultGrid::CustomTransfer() {
  TKyCustomTransferKind kind = TKyCustomTransferKind::TimesAbove;
  bool selectedOnly = true;
  double threshold = 0;
  if (!Owner() || !Owner()->AskCustomTransfer(kind, selectedOnly, threshold)) return;
  TransferResults(kind, selectedOnly, threshold);
  RequestRefreshAllDisplays();
}

int TKyOPFTimePointCustomResultBusGrid::TransferResults(TKyCustomTransferKind kind, bool selectedOnly,
                                                        double threshold) {
  TPowerSystem* ps = GetPowerSystem();
  TKyOPFTimePointList* list = ps ? ps->TimePointList() : nullptr;
  if (!list) return 0;
  const int col = CurrentCol();
  // The column is the location of the current matrix column, or 0 when the current column is a
  // fixed one or there is no layout.
  const int column = Layout() && Layout()->GetColumnFieldType(col) == Info().MatrixField ? GetColumnLocation(col) : 0;
  return TransferBusCustomResults(*list, column, TransferPoints(selectedOnly), kind, threshold);
}

// Runs the base first, then applies the rules of the page and mode over its result. Commands that
// work on a row also need at least one record, and solving or changing a time needs an owner to
// carry it out.
bool TKyOPFTimePointGrid::PrepareLocalMenu() {
  const bool open = TKyStringGridPS::PrepareLocalMenu();
  const TKyTimePointMenu m = KyTimePointMenuState(page_, List(), Mode());
  Enable(MenuItem("KYS_PMI_Delete"), m.Delete && RecordCount() > 0);
  Enable(MenuItem("KYS_PMI_Insert"), m.Insert);
  Enable(MenuItem("KYS_PMI_ApplyTimepoint"), m.Apply && RecordCount() > 0);
  Enable(MenuItem("KYS_PMI_SolveTimepoint"), m.Solve && RecordCount() > 0 && owner_);
  Enable(MenuItem("KYS_PMI_InsertScaleColumn"), m.InsertScaleColumn);
  // Only ever switches the item off, so a state in which the base left it disabled is not
  // overruled.
  if (DeleteColumnsItem && !m.DeleteColumn) DeleteColumnsItem->Enabled = false;
  Enable(MenuItem("KYS_PMI_ChangeTimepointTime"), m.ChangeTime && RecordCount() > 0 && owner_);
  Show(MenuItem("KYS_PMI_Load"), false);
  return open;
}

// Finds the time point for a pasted row by its date and hour. The base call's returned object is
// dropped and its key, created and found results are replaced. Found means that the paste has both
// key columns, 774 and 775; with null values the method answers just that and returns no object.
TKyObject* TKyOPFTimePointGrid::PasteGetObject(const std::vector<std::string>* values, int& keyKind,
                                               std::string& reason, bool& created, bool& found) {
  TKyStringGridPS::PasteGetObject(values, keyKind, reason, created, found);
  keyKind = 3;
  created = false;
  const int dateCol = PasteFields().IndexOfField(774, 0);
  const int hourCol = PasteFields().IndexOfField(775, 0);
  found = dateCol >= 0 && hourCol >= 0;
  TKyOPFTimePointList* list = List();
  if (!values || !found || !list) return nullptr;
  // A pasted row can be shorter than its header, so a missing cell reads as empty text instead of
  // going past the end.
  const auto at = [values](int col) {
    return col < static_cast<int>(values->size()) ? (*values)[static_cast<std::size_t>(col)] : std::string();
  };
  return KyPasteTimePoint(*list, at(dateCol), at(hourCol), Mode() >= KyTimeStepModeFull, created, reason);
}

// The unions are rebuilt once, after the whole paste, since pasted values can bring in new
// elements. The owner is told only when points were created, and without asking for a reset.
void TKyOPFTimePointGrid::AfterPaste(int pasted, int created) {
  TKyStringGridPS::AfterPaste(pasted, created);
  if (TKyOPFTimePointList* list = List()) list->RebuildInputUnions();
  MarkRecordsChanged();
  if (created > 0 && owner_) owner_->TimePointsChanged(false);
}

// Field 0 is the empty column and has no header; without a layout all headers are empty as well.
std::u16string TKyOPFTimePointGrid::GetColHeader(int col) const {
  const std::uint16_t fieldType = Layout() ? Layout()->GetColumnFieldType(col) : 0;
  if (fieldType == 0) return {};
  return TKyOPFTimePoint::StaticClass().SGGetColHeader(fieldType, GetColumnLocation(col), GetPowerSystem());
}

// Null for a row that has no record or whose record is not a time point; callers must test for it.
TKyOPFTimePoint* TKyOPFTimePointGrid::PointOfRow(int row) const {
  return dynamic_cast<TKyOPFTimePoint*>(GetRecord(row));
}

// Goes by the rows of the grid and not by the list, so the column commands that use it touch just
// the points the grid holds.
std::vector<TKyOPFTimePoint*> TKyOPFTimePointGrid::ShownPoints() const {
  std::vector<TKyOPFTimePoint*> points;
  for (int row = 1; row <= RecordCount(); ++row)
    if (TKyOPFTimePoint* p = PointOfRow(row)) points.push_back(p);
  return points;
}

// Offers 24 points one hour apart, starting at a time worked out from the list and the present
// time. The owner may change all of these, and a refusal or a count of 0 or less inserts nothing.
// Unlike a paste or a deletion, an insertion asks the owner for a reset.
void TKyOPFTimePointGrid::DoInsert() {
  TKyOPFTimePointList* list = List();
  if (!list || !KyTimePointMenuState(page_, list, Mode()).Insert) return;
  double first = KyFirstInsertTime(*list, NowAsDateTime());
  int count = 24, hours = 1, minutes = 0, seconds = 0;
  if (!owner_ || !owner_->AskNewTimePoints(first, count, hours, minutes, seconds) || count <= 0) return;
  KyInsertTimePoints(*list, first, count, hours, minutes, seconds);
  MarkRecordsChanged();
  owner_->TimePointsChanged(true);
}

// Tests the menu rule again and returns false when deletion is not allowed. The unions are rebuilt
// once after all rows are handled, before the owner is told.
bool TKyOPFTimePointGrid::DeleteRecords(std::vector<TKyObject*>& records) {
  TKyOPFTimePointList* list = List();
  if (!list || !KyTimePointMenuState(page_, list, Mode()).Delete) return false;
  for (TKyObject* record : records)
    if (auto* point = dynamic_cast<TKyOPFTimePoint*>(record)) KyDeleteTimePointRow(*list, page_, *point);
  list->RebuildInputUnions();
  MarkRecordsChanged();
  if (owner_) owner_->TimePointsChanged(false);
  return true;
}

// Gives the element behind a matrix column, or null for a fixed column and for pages whose columns
// are not resolved here. Locations count from 1 and the union from 0, so location 3 is the object
// at index 2. Going through ColumnUnion lets a generator be found on the Gen Max MW page before
// any maximum has been entered.
TKyObject* TKyOPFTimePointGrid::ColumnObject(int col) const {
  const TKyOPFTimePointList* list = List();
  if (!list || Info().MatrixField == 0 || page_ == P::BindingContingencies || KyCustomResultKindOf(page_) >= 0 ||
      !Layout())
    return nullptr;
  if (Layout()->GetColumnFieldType(col) != Info().MatrixField) return nullptr;
  const int location = GetColumnLocation(col);
  const TKyCompactDataList& objects = list->Union(ColumnUnion());
  return location >= 1 && location <= objects.Count() ? objects.ObjectAt(location - 1) : nullptr;
}

// Removes the element's data from the points in the grid but leaves the unions alone. Columns are
// found by their place in a union, so a rebuild between two deletions could shift the places of
// the columns still to be deleted; AfterDeleteColumns does it once at the end.
bool TKyOPFTimePointGrid::DeleteOneColumnData(int col) {
  TKyOPFTimePointList* list = List();
  TKyObject* object = ColumnObject(col);
  if (!list || !object || !KyTimePointMenuState(page_, list, Mode()).DeleteColumn) return false;
  KyDeleteTimePointColumn(*list, page_, ShownPoints(), object);
  return true;
}

void TKyOPFTimePointGrid::AfterDeleteColumns() {
  if (TKyOPFTimePointList* list = List()) list->RebuildInputUnions();
  MarkRecordsChanged();
  if (owner_) owner_->TimePointsChanged(false);
}

// The line status page inserts a column for a chosen line; the other pages insert or scale through
// the scaling dialog.
void TKyOPFTimePointGrid::InsertScaleColumn() {
  TKyOPFTimePointList* list = List();
  if (!list || !owner_ || !KyTimePointMenuState(page_, list, Mode()).InsertScaleColumn) return;
  if (page_ == P::LineStatus) {
    TKyObject* start = CurrentColumnObject();
    // The line dialog starts at the line of the current column, or at the first branch of the case
    // when the cursor is on a fixed column. A null answer inserts nothing.
    if (!start && GetPowerSystem()) start = GetPowerSystem()->FirstBranch();
    if (TKyObject* branch = owner_->AskLine(start)) KyInsertLineColumn(*list, ShownPoints(), branch);
    MarkRecordsChanged();
    RefreshDisplay();
    return;
  }
  TKyColumnScaling scaling;
  scaling.Current = CurrentColumnObject();
  // The last action is offered again only when the cursor is on an element; otherwise the dialog
  // starts with action 2. Action and load scaling are remembered only after the dialog was
  // accepted.
  scaling.Action = scaling.Current ? lastAction_ : 2;
  scaling.LoadScaling = lastLoadScaling_;
  scaling.TopRow = Selection().Top;
  scaling.BottomRow = Selection().Bottom;
  if (!owner_->AskColumnScaling(page_, scaling)) return;
  KyScaleTimePointColumn(*list, page_, ShownPoints(), scaling);
  lastAction_ = scaling.Action;
  lastLoadScaling_ = scaling.LoadScaling;
  MarkRecordsChanged();
  RefreshDisplay();
}

// Acts on the generator of the current column, for all points in the grid and not just the
// selected rows. Setting to the actual output requires the object to be a generator; the reset
// does not test for it.
void TKyOPFTimePointGrid::SetAllGenMaxMW(bool asGenerated) {
  TKyObject* gen = page_ == P::GenMaxMW ? CurrentColumnObject() : nullptr;
  if (!gen || (asGenerated && !dynamic_cast<TGen*>(gen))) return;
  std::u16string text;
  if (asGenerated) {
    text = GetMsgText(kSection, "KYS_Msg_SetMaxMWentriesforgeneratortoactual:1") +
           UTF8ToWide(gen->GetDescription(0, false)) +
           GetMsgText(kSection, "KYS_Msg_SetMaxMWentriesforgeneratortoactual:2");
  } else {
    text = GetMsgText(kSection, "KYS_Msg_ResetMaxMWentriesforgenerator") + UTF8ToWide(gen->GetDescription(0, false)) +
           u"?";
  }
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return;
  KySetAllGenMaxMW(ShownPoints(), gen, asGenerated);
  // Entries may have appeared or gone, and with none left ColumnUnion falls back to the generators
  // of the MW union.
  if (TKyOPFTimePointList* list = List()) list->RebuildInputUnions();
  MarkRecordsChanged();
  RefreshDisplay();
}

// Averages over the selected rows only, with the header row left out. When the list has no LMP
// results or no point is selected, it ends before asking.
void TKyOPFTimePointGrid::TransferAverageLMPs() {
  TKyOPFTimePointList* list = List();
  if (!list || list->Union(TKyTimePointUnion::BusLMP).Count() == 0) return;
  std::vector<TKyOPFTimePoint*> points;
  for (int row = std::max(Selection().Top, 1); row <= Selection().Bottom; ++row)
    if (TKyOPFTimePoint* p = PointOfRow(row)) points.push_back(p);
  if (points.empty()) return;
  std::u16string text = GetMsgText(kSection, "KYS_Msg_TransfertheallaverageLMPvaluefortheselectedtimesto:1");
  text += UTF8ToWide(std::to_string(points.size()));
  text += GetMsgText(kSection, "KYS_Msg_TransfertheallaverageLMPvaluefortheselectedtimesto:2");
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return;
  KyTransferAverageLMPs(*list, points);
  RequestRefreshAllDisplays();
}

// The dialog starts from the point's present time, and a refusal changes nothing.
void TKyOPFTimePointGrid::ChangeTimePointTime() {
  TKyOPFTimePointList* list = List();
  TKyOPFTimePoint* point = PointOfRow(CurrentRow());
  if (!list || !point || !owner_ || !KyTimePointMenuState(page_, list, Mode()).ChangeTime) return;
  double time = point->TimeStamp;
  if (!owner_->AskPointTime(time)) return;
  // The index passed to MoveTimePoint counts from 0 while TimePointAt counts from 1: the fifth
  // point is found with i at 4. The loop must stop after the move, since the list's order may then
  // be different.
  for (int i = 0; i < list->Count(); ++i)
    if (list->TimePointAt(i + 1) == point) {
      if (list->MoveTimePoint(point, i, time)) list->RebuildInputUnions();
      break;
    }
  MarkRecordsChanged();
  owner_->TimePointsChanged(false);
}

namespace {
// Only these pages store and take back a column; on the others just the row is carried over.
bool RemembersColumn(P page) { return page == P::LoadMW || page == P::LoadMvar || page == P::BusLMP; }
}  // namespace

// The position is kept on the list and not in the grid, so that another page's grid on the same
// list can take it up.
void TKyOPFTimePointGrid::SavePosition() const {
  TKyOPFTimePointList* list = List();
  if (!list) return;
  list->GridRow = CurrentRow();
  list->GridTopRow = TopRow();
  if (RemembersColumn(page_)) {
    list->GridCol = CurrentCol();
    list->GridLeftCol = LeftCol();
  }
}

// Saved values are used only while they fit this grid, since it can have fewer rows or columns
// than the one that saved them: a saved row 40 in a grid of 25 rows leaves the current row as it
// is. The cell is set before the scroll position, because selecting a cell may itself scroll the
// grid.
void TKyOPFTimePointGrid::RestorePosition() {
  const TKyOPFTimePointList* list = List();
  if (!list) return;
  const int row = list->GridRow >= FixedRows() && list->GridRow < RowCount() ? list->GridRow : CurrentRow();
  const bool column = RemembersColumn(page_) && list->GridCol >= FixedCols() && list->GridCol < ColCount();
  SetCurrentCell(column ? list->GridCol : CurrentCol(), row);
  if (list->GridTopRow >= FixedRows() && list->GridTopRow < RowCount()) SetTopRow(list->GridTopRow);
  if (column && list->GridLeftCol >= FixedCols()) SetLeftCol(list->GridLeftCol);
}

// Writes the point of the current row into the case, logs its date and hour, and announces the
// change last, so that listeners find the new values in place.
void TKyOPFTimePointGrid::ApplyTimePoint() {
  TKyOPFTimePoint* point = PointOfRow(CurrentRow());
  if (!point || !KyTimePointMenuState(page_, List(), Mode()).Apply) return;
  ApplyTimePointToCase(*point);
  std::u16string text = GetLogText(kSection, "KYS_Log_TimepointApplied:1");
  text += UTF8ToWide(point->DateHourText());
  text += GetLogText(kSection, "KYS_Log_TimepointApplied:2");
  AddMessageToLog(text, false);
  NotifyModelChanged(1);
}

// Hands the owner the point's one-based position in the list, not its grid row; the solving itself
// is the owner's work.
void TKyOPFTimePointGrid::SolveTimePoint() {
  TKyOPFTimePointList* list = List();
  TKyOPFTimePoint* point = PointOfRow(CurrentRow());
  if (!list || !point || !owner_ || !KyTimePointMenuState(page_, list, Mode()).Solve) return;
  for (int i = 1; i <= list->Count(); ++i)
    if (list->TimePointAt(i) == point) owner_->SolveTimePointAt(i);
}

}  // namespace ky
