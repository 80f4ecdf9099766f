// The record grid: records, the refresh protocol, layouts, cell text and the empty grid.
#include "grids/stringgrid/KyStringGrid.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/GridLifetime.h"
#include "grids/filters/Filter.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "options/CaseInfoOptions.h"

namespace ky {

namespace {

constexpr std::string_view kKyStringGridSection = "KyStringGrid";

// Windows' MulDiv: the product divided, rounded half away from zero.
int MulDiv(int a, int b, int c) {
  // The product is formed in double, so it cannot overflow int: 10 * 5 / 3 gives 16.67 and then
  // 17.
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

int ZoomedWidth(double zoom, int width) {
  return static_cast<int>(RoundHalfEven(zoom * static_cast<double>(width)));
}

const std::string& EmptyString() {
  // One lasting empty string, so that Cell can return a reference even for a position outside the
  // stored cells.
  static const std::string empty;
  return empty;
}

}  // namespace

// Only the first half of the set-up: the layout may still be null here, and the record class is
// not yet known. AfterConstruction has to run before the grid is used.
TKyStringGrid::TKyStringGrid(int defaultColumnWidth, TKyStringGridCust* layout, void* ownerData)
    : defaultColumnWidth_(defaultColumnWidth),
      layout_(layout),
      ownerData_(ownerData),
      defaultColWidth_(defaultColumnWidth) {
  // Slot 0 is a placeholder, so positions 1 to recordCount_ index records_ directly.
  records_.push_back(nullptr);
  matrixColumns_.push_back(nullptr);
  InitFilterCaptions();
  KyGridBorn(this);
  // ownedLayout_ is still empty, so a layout passed in is followed, and a null one is skipped. The
  // layout that AfterConstruction makes is owned and needs no following.
  KyFollowGridLayout(layout_, ownedLayout_.get(), this, true);
}

TKyStringGrid::~TKyStringGrid() {
  KyGridGone(this);
  // The records outlive the grid or go in their own time, so the subscriptions are withdrawn while
  // records_ is still filled.
  FollowRecords(false);
  KyFollowGridLayout(layout_, ownedLayout_.get(), this, false);
  // Leaves the scroll position and selection in the layout, where ApplyVisualState of a later grid
  // over the same layout finds them. The body runs before the members are destroyed, so an owned
  // layout is still there to be written.
  if (layout_) CaptureVisualState();
}

void KyFollowGridLayout(TKyStringGridCust* layout, const TKyStringGridCust* owned,
                        IReferenceNotificationSubscriber* grid, bool follow) {
  // An owned layout goes with the grid; a layout of the program's may go first (a
  // user-defined display removed, a layout a subclass keeps freed before the base).
  if (!layout || layout == owned) return;
  if (follow)
    layout->Subscribe(grid);
  else
    layout->Unsubscribe(grid);
}

// Second half of the set-up. The record class comes first because creating a layout needs it;
// after this the grid has a layout. Default data goes in before ApplyLayout, which derives the
// columns from the layout. No records are loaded here: they are only marked as changed, and
// RefreshData fetches them.
void TKyStringGrid::AfterConstruction() {
  recordClass_ = GetRecordClass();
  if (!layout_) {
    ownedLayout_ = TKyStringGridCust::CreateForClass(recordClass_);
    layout_ = ownedLayout_.get();
  }
  if (!layout_->Customized()) SetDefaultData(*layout_);
  ApplyLayout(true);
  const int col = FindColumn(layout_->GetSortFieldType(), layout_->GetSortFieldLocation());
  // FindColumn gives -1 when the sort field is not among the columns; the layout's column
  // directions are then left as they are.
  if (col >= 1) layout_->SetColumnSortDirection(col, layout_->GetSortDirection());
  MarkRecordsChanged();
  initialLoad_ = true;
}

// ---------------------------------------------------------------------------------------
// Records

TKyObject* TKyStringGrid::RecordAt(int position) const {
  // A position is the place in loading order, not the row on screen; GetRecord translates between
  // the two. The result is also null for a record that was freed while the grid showed it.
  return position >= 1 && position <= recordCount_ ? records_[static_cast<std::size_t>(position)]
                                                   : nullptr;
}

TKyObject* TKyStringGrid::GetRecord(int row) const {
  if (row < 1 || row > recordCount_) return nullptr;
  // With a sort index of 3, 1, 2, row 1 shows the record at position 3.
  return RecordAt(sortIndex_.Get(row));
}

int TKyStringGrid::FindRecordRow(const TKyObject* record) const {
  // Without this test a null argument would match the emptied slot of a freed record and return
  // that row.
  if (!record) return -1;
  for (int r = 1; r <= recordCount_; ++r)
    if (GetRecord(r) == record) return r;
  return -1;
}

// followed_ leads from a record's address to its position, which is how ElementFreed finds the
// slot. The key is converted to the base class here, while the object is whole, since on freeing
// only the base address may be compared. Withdrawing walks records_ and skips the slots of freed
// records.
void TKyStringGrid::FollowRecords(bool follow) {
  if (!follow) {
    for (int p = 1; p <= recordCount_; ++p)
      if (TKyObject* r = records_[static_cast<std::size_t>(p)]) r->Unsubscribe(this);
    followed_.clear();
    return;
  }
  followed_.reserve(static_cast<std::size_t>(recordCount_));
  for (int p = 1; p <= recordCount_; ++p)
    if (TKyObject* r = records_[static_cast<std::size_t>(p)]) {
      r->Subscribe(this);
      followed_.emplace(static_cast<const TKyPersistentObject*>(r), p);
    }
}

void TKyStringGrid::SetRecords(const std::vector<TKyObject*>& records) {
  // Must come first, because it walks the old records_ up to the old recordCount_.
  FollowRecords(false);
  recordCount_ = static_cast<int>(records.size());
  records_.assign(1, nullptr);
  records_.insert(records_.end(), records.begin(), records.end());
  sortIndex_.Clear();
  // The sort index starts as identity, so row and position agree until ResortRecords orders the
  // rows.
  for (int p = 1; p <= recordCount_; ++p) sortIndex_.Add(p);
  rowOfRecordStale_ = true;
  FollowRecords(true);
}

// Inverts sortIndex_: the order 3, 1, 2 gives rows 2, 3, 1 for positions 1, 2, 3. Entry 0 means
// that the position has no row. It is built on demand and kept until the records or the display
// change.
void TKyStringGrid::RebuildRowOfRecord() const {
  rowOfRecord_.assign(static_cast<std::size_t>(recordCount_) + 1, 0);
  for (int r = 1; r <= recordCount_; ++r) {
    const int p = sortIndex_.Get(r);
    if (p >= 1 && p <= recordCount_) rowOfRecord_[static_cast<std::size_t>(p)] = r;
  }
  rowOfRecordStale_ = false;
}

void TKyStringGrid::ElementFreed(TKyPersistentObject* controller) {
  // The layout went: the grid goes on over an empty layout of its own (its window shows no
  // columns until it closes), never over the freed one.
  if (layout_ && layout_ != ownedLayout_.get() && controller == static_cast<TKyObject*>(layout_)) {
    ownedLayout_ = TKyStringGridCust::CreateForClass(recordClass_);
    layout_ = ownedLayout_.get();
    MarkRecordsChanged();
    return;
  }
  // Compared by address only: the record is half destroyed.
  const auto range = followed_.equal_range(controller);
  if (range.first == range.second) return;
  // When many records are freed in a row, they share one rebuild instead of searching the rows
  // each time.
  if (rowOfRecordStale_) RebuildRowOfRecord();
  for (auto it = range.first; it != range.second; ++it) {
    const int p = it->second;
    // The slot is emptied but not removed, so the positions held in sortIndex_ and followed_ stay
    // right and recordCount_ does not change. GetRecord returns null for the row until the next
    // reload.
    records_[static_cast<std::size_t>(p)] = nullptr;
    const int row = rowOfRecord_[static_cast<std::size_t>(p)];
    if (row >= 1 && row < static_cast<int>(cells_.size())) {
      // The texts are dropped and the row's cache is reset, so nothing of the freed record stays
      // on show and the next CellText works the row out again.
      for (std::string& c : cells_[static_cast<std::size_t>(row)]) c.clear();
      if (row < RowObjectCount()) *rowObjects_[static_cast<std::size_t>(row)] = TKyStringGridRow();
    }
  }
  // A new object may be given the same address, and a leftover entry would then empty the wrong
  // slot.
  followed_.erase(range.first, range.second);
  MarkRecordsChanged();
  NotifyInvalidate();
}

// ---------------------------------------------------------------------------------------
// Refresh

void TKyStringGrid::RefreshData() {
  ClearInitialLoad();
  // When no reload is needed, the records and their order are kept and only the display is
  // rebuilt. Otherwise SetRecords resets the order, so ResortRecords has to follow it, and
  // UpdateDisplay comes last because it sizes the rows by the new count.
  if (NeedsReload()) {
    std::vector<TKyObject*> passing;
    for (TKyObject* r : SourceRecords())
      if (r && PassesFilters(*r)) passing.push_back(r);
    SetRecords(passing);
    ResortRecords();
  }
  UpdateDisplay();
}

void TKyStringGrid::RefreshDisplay() {
  // The layout is applied first so that the columns are current when the records are filtered,
  // sorted and shown. Marking the records as changed then asks RefreshData for a reload.
  ApplyLayout(true);
  MarkRecordsChanged();
  RefreshData();
  ShowColumnColorKey(CurrentCol());
}

void TKyStringGrid::RefreshDisplayQuiet() {
  // The old value is put back rather than false, so a quiet refresh inside another one does not
  // end the outer quiet early. Quiet holds back NotifyGridChanged and the remembered left column;
  // the view still hears of the new structure.
  const bool saved = quietRefresh_;
  quietRefresh_ = true;
  RefreshDisplay();
  quietRefresh_ = saved;
}

// Throws away the cached texts and row objects and rebuilds the frame around the current records.
// Cell texts are not computed here; CellText fills them when they are asked for.
void TKyStringGrid::UpdateDisplay() {
  // Comes before the caption and the empty-grid text, as both read the filter.
  if (layout_) layout_->ResolvePendingFilter(GetDataModel());
  recordsChanged_ = false;
  RefilterMatrixColumns();
  // Read before UpdateCaption, which fills baseCaption_ and would hide that this is the first
  // time.
  const bool firstTime = baseCaption_.empty();
  if (!KeepCaption) UpdateCaption();
  cells_.clear();
  if (recordCount_ == 0) {
    // The heading row and one row for the message of an empty grid.
    rowCount_ = 2;
    cells_.resize(2);
    ShowEmptyGrid();
  } else {
    rowCount_ = recordCount_ + 1;
    cells_.resize(static_cast<std::size_t>(rowCount_));
  }
  rowObjects_.clear();
  rowObjects_.reserve(static_cast<std::size_t>(recordCount_) + 1);
  // One object for each row including the heading. An empty grid gets just the one for row 0, so
  // CellText does not compute row 1 and the message that ShowEmptyGrid stored there survives.
  for (int r = 0; r <= recordCount_; ++r) rowObjects_.push_back(std::make_unique<TKyStringGridRow>());
  rowOfRecordStale_ = true;
  FillColumnHeaders(0, colCount_ - 1, colCount_ < KyWideGridColumns);
  // Needs the new rowCount_ to judge the saved rows, and runs before the clamping below.
  if (firstTime) ApplyVisualState();
  // Keep the position inside the grid.
  currentRow_ = std::clamp(currentRow_, 0, rowCount_ - 1);
  // With 10 records rowCount_ is 11, so an old top row of 80 falls back to 10. It never drops
  // below 1, since row 0 holds the headings.
  topRow_ = std::clamp(topRow_, 1, std::max(rowCount_ - 1, 1));
  NotifyStructure();
  if (!quietRefresh_) {
    NotifyGridChanged();
    if (selection_.Left != rememberedLeftCol_) rememberedLeftCol_ = selection_.Left;
  }
}

void TKyStringGrid::ShowEmptyGrid() {
  std::vector<std::string>& row = CellRow(1);
  const auto* advanced = dynamic_cast<const TFilter*>(GetFilter());
  // A word that would fall beyond the last column is dropped, so a narrow grid shows just part of
  // the message.
  auto put = [&](int col, const std::string& text) {
    if (col < colCount_) row[static_cast<std::size_t>(col)] = text;
  };
  // A filter whose criteria refer to themselves in a circle is reported as an error, so that the
  // user does not take the empty grid for missing data.
  if (advanced && advanced->CriteriaHasCircularReference()) {
    put(fixedCols_, "ERROR");
    put(fixedCols_ + 1, "in Row Filter");
    return;
  }
  put(fixedCols_, EmptyText1);
  put(fixedCols_ + 1, EmptyText2);
  put(fixedCols_ + 2, EmptyText3);
}

void TKyStringGrid::InitFilterCaptions() {
  EmptyText1 = "None";
  EmptyText2 = "Defined";
  EmptyText3.clear();
}

std::u16string TKyStringGrid::IgnorePreFilterString() const {
  return GetBmcText(kKyStringGridSection, "KYS_BMC_IgnorePrefilter");
}

std::u16string TKyStringGrid::HolderCaption() const {
  // Without a view the grid keeps the caption itself, so code that reads or sets it works in both
  // cases.
  return view_ ? view_->HolderCaption() : holderCaption_;
}

void TKyStringGrid::SetHolderCaption(const std::u16string& caption) {
  if (view_) view_->SetHolderCaption(caption);
  else holderCaption_ = caption;
}

std::u16string TKyStringGrid::FilterNote() const {
  const TKyObject* filter = GetFilter();
  if (!filter) return {};
  std::u16string name;
  std::u16string lead = GetBmcText(kKyStringGridSection, "KYS_BMC_Filter");
  if (const auto* f = dynamic_cast<const TFilter*>(filter)) {
    name = UTF8ToWide(f->GetNameForClass(recordClass_));
    if (!f->GetEnabled()) lead = GetBmcText(kKyStringGridSection, "KYS_BMC_FilterDisabled");
  } else {
    name = UTF8ToWide(filter->GetIdentifierText());
  }
  // A name of 20 characters becomes 13 plus two dots, again 15; a name of exactly 15 stays whole.
  if (name.size() > 15) name = name.substr(0, 13) + u"..";
  return lead + name + u")";
}

void TKyStringGrid::UpdateCaption() {
  // Taken once and kept, so each update starts from the plain caption and does not pile new notes
  // on the old ones.
  if (baseCaption_.empty()) baseCaption_ = HolderCaption();
  std::u16string caption = baseCaption_;
  const auto circular = [](const TKyObject* f) {
    const auto* a = dynamic_cast<const TFilter*>(f);
    return a && a->CriteriaHasCircularReference();
  };
  const TKyObject* columnFilter = layout_ ? layout_->ColumnFilter() : nullptr;
  // The first case that applies wins: an error in the row filter, an error in the column filter,
  // the filter's name, the display filter, and last the note that the prefilter is ignored. The
  // notes on the column filter and column sort below are added on top of any of these.
  if (circular(GetFilter())) {
    caption += GetBmcText(kKyStringGridSection, "KYS_BMC_ErrorInRowFilter");
  } else if (circular(columnFilter)) {
    caption += GetBmcText(kKyStringGridSection, "KYS_BMC_ErrorInColumnFilter");
  } else if (GetFilter()) {
    caption += FilterNote();
  } else if (layout_ && layout_->UseDisplayFilter()) {
    // With the display filter on but nothing filtered by it, no note is added; the ignore note
    // belongs to the outer else, where the display filter is off or there is no layout.
    if (recordClass_ && recordClass_->UsesAreaZoneFilter() && PrefilterActive())
      caption += GetBmcText(kKyStringGridSection, "KYS_BMC_Filtered");
  } else {
    caption += IgnorePreFilterString();
  }
  if (columnFilter) caption += GetBmcText(kKyStringGridSection, "KYS_BMC_AdvancedColumnFilter");
  if (IsColumnSortActive()) caption += GetBmcText(kKyStringGridSection, "KYS_BMC_AdvancedColumnSort");
  SetHolderCaption(caption);
}

void TKyStringGrid::NotifyStructure() {
  if (view_) view_->GridStructureChanged();
}

void TKyStringGrid::NotifyInvalidate() {
  if (view_) view_->GridInvalidated();
}

// ---------------------------------------------------------------------------------------
// Position

int TKyStringGrid::VisibleRowCount() const {
  // Without a view 20 rows are assumed. The result is at least 1, so page arithmetic has something
  // to work with.
  const int v = view_ ? view_->VisibleRowCount() : 20;
  return std::max(v, 1);
}

void TKyStringGrid::SetCurrentCell(int col, int row) {
  currentCol_ = col;
  currentRow_ = row;
  // Moving the current cell also shrinks the selection to that cell. Column and row are stored as
  // given, so the caller passes a cell inside the grid. The view and then CurrentCellChanged are
  // told after the state is set.
  selection_ = {col, row, col, row};
  if (view_) view_->PositionChanged();
  CurrentCellChanged(col, row);
}

void TKyStringGrid::SetSelection(const TKyGridRect& rect) { selection_ = rect; }

void TKyStringGrid::SetTopRow(int row) {
  topRow_ = std::max(row, FixedRows());
  if (view_) view_->PositionChanged();
}

void TKyStringGrid::GotoRecord(const TKyObject* record) {
  const int row = FindRecordRow(record);
  if (row > 0) {
    const int visible = VisibleRowCount();
    // Puts the row in the middle of the window. With 101 rows and 20 visible, row 50 gives top row
    // 40. Row 95 lies past 91, so the top row becomes 81 and the window ends with the last row,
    // 100. Row 5 would give -5 and is raised to the first row below the headings.
    int top = row - visible / 2;
    if (row > rowCount_ - visible / 2) top = rowCount_ - visible;
    SetCurrentCell(std::max(currentCol_, fixedCols_), row);
    SetTopRow(std::max(top, FixedRows()));
  }
  // Runs also when the record is not in the grid; the position then stays and the view is just
  // redrawn.
  FillColumnHeaders(leftCol_, leftCol_, false);
  NotifyInvalidate();
}

void TKyStringGrid::CaptureVisualState() {
  // Needs a layout; the destructor tests for one before calling.
  TKyStringGridCustVisualState& s = layout_->VisualState();
  s.TopRow = topRow_;
  s.LeftCol = leftCol_;
  s.SelLeft = selection_.Left;
  s.SelTop = selection_.Top;
  s.SelRight = selection_.Right;
  s.SelBottom = selection_.Bottom;
  s.Row = currentRow_;
  s.Col = currentCol_;
  s.Valid = true;
}

// The saved state may come from a grid with more rows or columns, so each value is checked alone
// and an unfit one is skipped. With 11 rows now, a saved row 40 is dropped while the saved column
// still applies. The selection is taken whole or not at all.
void TKyStringGrid::ApplyVisualState() {
  if (!layout_) return;
  const TKyStringGridCustVisualState& s = layout_->VisualState();
  if (!s.Valid) return;
  const auto rowInside = [this](int r) { return r >= 0 && r < rowCount_; };
  const auto colInside = [this](int c) { return c >= 0 && c < colCount_; };
  if (rowInside(s.TopRow) && s.TopRow >= FixedRows()) topRow_ = s.TopRow;
  if (colInside(s.LeftCol)) leftCol_ = s.LeftCol;
  if (rowInside(s.Row)) currentRow_ = s.Row;
  if (colInside(s.Col)) currentCol_ = s.Col;
  if (colInside(s.SelLeft) && colInside(s.SelRight) && rowInside(s.SelTop) && rowInside(s.SelBottom))
    selection_ = {s.SelLeft, s.SelTop, s.SelRight, s.SelBottom};
}

// ---------------------------------------------------------------------------------------
// Layout

std::string TKyStringGrid::DefaultFontName() const { return TKyCaseInfoOptions::getFontName(); }
int TKyStringGrid::DefaultFontSize() const { return TKyCaseInfoOptions::getSOFontSize(); }
int TKyStringGrid::DefaultRowHeight() const { return TKyCaseInfoOptions::getCaseInfoRowHeight(); }

// ApplyLayout does not read these font and height values while NonDefaultFont is false; it takes
// the current options instead. They matter once the flag is switched on.
void TKyStringGrid::InitCustDefaults(TKyStringGridCust& layout) {
  layout.SetFontSize(DefaultFontSize());
  layout.SetFontColor(static_cast<std::uint32_t>(TKyCaseInfoOptions::getFontColor()));
  layout.SetFontStyles(TKyCaseInfoOptions::getFontStyles());
  layout.SetFontName(DefaultFontName());
  layout.SetRowHeight(DefaultRowHeight());
  layout.SetNonDefaultFont(false);
  layout.SetCustomized(false);
  layout.ClearColumns();
}

void TKyStringGrid::SetDefaultData(TKyStringGridCust& /*layout*/) {
  colCount_ = 6;
  defaultColWidth_ = 75;
  colWidths_.assign(6, 75);
}

// Compares against a throwaway layout filled by SetDefaultData. Contours are tested separately,
// and one column with a contour is enough to make the layout non-default. A grid without a layout
// counts as default.
bool TKyStringGrid::LayoutIsDefault() {
  if (!layout_) return true;
  auto fresh = TKyStringGridCust::CreateForClass(recordClass_);
  SetDefaultData(*fresh);
  if (!fresh->SameDisplayAs(*layout_)) return false;
  for (int i = 0; i < layout_->ColumnCount(); ++i)
    if (layout_->GetColumnContour(i)) return false;
  return true;
}

// Derives font, row height, columns and widths from the layout at the current zoom. Layout widths
// are unzoomed and colWidths_ is zoomed, so this has to run again after a change of either.
void TKyStringGrid::ApplyLayout(bool fillHeaders) {
  if (!layout_) return;
  const double zoom = Zoom();
  // Found before the widths are set, because the loop over the fixed matrix columns uses it.
  if (matrixLayout_) matrixFixedColumns_ = FindMatrixFixedColumns();
  // Font and row height.
  int wanted = 0;
  if (layout_->NonDefaultFont()) {
    font_.Height = std::abs(MulDiv(static_cast<int>(std::lround(zoom * layout_->FontSize())), 5, 3));
    font_.Color = layout_->FontColor();
    font_.Styles = layout_->FontStyles();
    font_.Name = TrimBlankView(layout_->FontName()).empty() ? DefaultFontName() : layout_->FontName();
    wanted = static_cast<int>(std::lround(zoom * layout_->RowHeight())) + 1;
  } else {
    font_.Height = std::abs(MulDiv(static_cast<int>(std::lround(zoom * DefaultFontSize())), 5, 3));
    font_.Color = static_cast<std::uint32_t>(TKyCaseInfoOptions::getFontColor());
    font_.Styles = TKyCaseInfoOptions::getFontStyles();
    font_.Name = DefaultFontName();
    wanted = static_cast<int>(std::lround(zoom * DefaultRowHeight())) + 1;
  }
  // The row is never lower than the font. With a font height of 17 and 21 wanted, the row is 21
  // high with a top margin of 2; with 16 wanted, it becomes 18 with no margin.
  if (font_.Height + 1 < wanted) {
    textTopMargin_ = (wanted - font_.Height) / 2;
    rowHeight_ = wanted;
  } else {
    textTopMargin_ = 0;
    rowHeight_ = font_.Height + 1;
  }
  // Columns.
  colCount_ = layout_->ColumnCount();
  // The last layout column stands for all the matrix columns, hence the minus 1: 5 layout columns
  // and 12 matrix columns give 16.
  if (matrixLayout_) colCount_ += GetLvMatrixCols() - 1;
  // At least one column, so that colWidths_[0] exists below.
  colCount_ = std::max(colCount_, 1);
  fixedCols_ = 1;
  colWidths_.assign(static_cast<std::size_t>(colCount_), defaultColWidth_);
  const bool wide = colCount_ > KyWideGridColumns;
  if (matrixLayout_) {
    // The width of the last layout column serves every matrix column, and becomes the default
    // width for the grid.
    defaultColumnWidth_ = layout_->GetColumnWidth(layout_->ColumnCount() - 1);
    defaultColWidth_ = ZoomedWidth(zoom, defaultColumnWidth_);
    colWidths_.assign(static_cast<std::size_t>(colCount_), defaultColWidth_);
    colWidths_[0] = ZoomedWidth(zoom, KyRowHeaderWidth);
    for (int c = 1; c <= matrixFixedColumns_ && c < colCount_; ++c)
      colWidths_[static_cast<std::size_t>(c)] = ZoomedWidth(zoom, layout_->GetColumnWidth(c));
  } else {
    for (int c = 0; c < colCount_; ++c) {
      // Column 0 without a field shows the row numbers and has a set width. Other columns without
      // a field keep the default width.
      if (c == 0 && layout_->GetColumnFieldType(0) == 0) {
        colWidths_[0] = ZoomedWidth(zoom, KyRowHeaderWidth);
        continue;
      }
      if (layout_->GetColumnFieldType(c) != 0)
        colWidths_[static_cast<std::size_t>(c)] = ZoomedWidth(zoom, layout_->GetColumnWidth(c));
    }
    // Columns widened to their contents keep that width (a hidden one stays hidden).
    if (!layout_->Customized())
      for (const TWidenedColumn& widened : widenedColumns_) {
        // Matched by field and location rather than by index, so the width follows its field when
        // the columns change. A field no longer shown is skipped.
        const int c = FindColumn(widened.FieldType, widened.Location);
        if (c < 1 || c >= colCount_) continue;
        int& width = colWidths_[static_cast<std::size_t>(c)];
        // The kept width is unzoomed and is scaled here, so it fits whatever zoom applies now. It
        // can widen the column but not narrow it.
        if (width > 0) width = std::max(width, ZoomedWidth(zoom, widened.Width));
      }
  }
  if (cells_.empty()) cells_.resize(static_cast<std::size_t>(rowCount_));
  // A wide grid leaves its headings to UpdateDisplay; UpdateRow fills any that are still missing.
  if (fillHeaders && (matrixLayout_ || !wide)) FillColumnHeaders(0, colCount_ - 1, true);
  if (matrixLayout_) FillMatrixColumns();
  const int frozen = layout_->FrozenColumns();
  // A frozen count that would leave no scrolling column is ignored, and the single fixed column
  // stays.
  if (frozen > 0 && frozen < colCount_) fixedCols_ = frozen;
  NotifyStructure();
}

int TKyStringGrid::ColWidth(int col) const {
  return col >= 0 && col < static_cast<int>(colWidths_.size()) ? colWidths_[static_cast<std::size_t>(col)]
                                                               : defaultColWidth_;
}

void TKyStringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= static_cast<int>(colWidths_.size())) return;
  // A negative width becomes 0, which the widening code treats as a hidden column.
  colWidths_[static_cast<std::size_t>(col)] = std::max(width, 0);
  NotifyStructure();
}

// The search starts at 1, so column 0 never matches and a found index is always positive.
int TKyStringGrid::FindColumn(std::uint16_t fieldType, int location) const {
  if (!layout_) return -1;
  for (int c = 1; c < layout_->ColumnCount(); ++c)
    if (layout_->GetColumnFieldType(c) == fieldType && layout_->GetColumnLocation(c) == location)
      return c;
  return -1;
}

std::uint16_t TKyStringGrid::FieldTypeOfColumn(int col) const {
  // Column 0 reports 0 even if the layout gives it a field.
  if (!layout_ || col <= 0 || col >= colCount_) return 0;
  return layout_->GetColumnFieldType(col);
}

int TKyStringGrid::ColumnKind(int col) const {
  const std::uint16_t fieldType = layout_ ? layout_->GetColumnFieldType(col) : 0;
  return KyFieldCapRec(fieldType).Kind;
}

int TKyStringGrid::GetColumnLocation(int col) const {
  if (!layout_) return 0;
  int location = layout_->GetColumnLocation(col);
  if (matrixLayout_ && col >= FirstMatrixColumn() && FirstMatrixColumn() >= 0) {
    const int l0 = layout_->GetColumnLocation(FirstMatrixColumn());
    // Matrix columns may be filtered, so the place among the shown columns is turned into the real
    // one. With a first location of 101, a column at 103 is the third; if the index holds 2, 5, 7,
    // the result is 100 + 7 = 107. A place outside the index keeps its location.
    const int p = location - l0 + 1;
    if (p >= 1 && p <= matrixColumnIndex_.Count()) location = l0 - 1 + matrixColumnIndex_.Get(p);
  }
  return location;
}

int TKyStringGrid::CellFieldLocation(int /*row*/, int col) const { return GetColumnLocation(col); }

std::u16string TKyStringGrid::GetColHeader(int col) const {
  const std::uint16_t fieldType = layout_ ? layout_->GetColumnFieldType(col) : 0;
  if (fieldType == 0 || !recordClass_) return {};
  return recordClass_->SGGetColHeader(fieldType, GetColumnLocation(col), nullptr);
}

void TKyStringGrid::FillColumnHeaders(int fromCol, int toCol, bool all) {
  if (!layout_) return;
  EnsureCells(0);
  for (int c = 0; c < colCount_; ++c) {
    // The range limits just the scrolling columns; fixed columns are filled on every call, and the
    // all flag lifts the range.
    if (!all && c >= fixedCols_ && (c < fromCol || c > toCol)) continue;
    if (layout_->GetColumnFieldType(c) == 0) continue;
    SetCell(0, c, WideToUTF8(GetColHeader(c)));
    // Matrix columns past the layout's own count have no flag to set.
    if (c < layout_->ColumnCount()) layout_->SetColumnHeaderFilled(c, true);
  }
}

void TKyStringGrid::AutoSizeColumns() {
  if (!layout_) return;
  const double zoom = Zoom();
  for (int c = 1; c < colCount_; ++c) {
    const int w = MeasureColumnWidth(c);
    // A measured 150 at zoom 1.5 is stored as 100 and shown as 150. The screen width is worked out
    // from the rounded layout width, so that ApplyLayout later arrives at the same figure.
    const int layoutWidth = static_cast<int>(RoundHalfEven(w / zoom));
    if (c < layout_->ColumnCount()) layout_->SetColumnWidth(c, layoutWidth);
    colWidths_[static_cast<std::size_t>(c)] = ZoomedWidth(zoom, layoutWidth);
  }
  // Keeps the new widths: on a customized layout AfterConstruction does not put in default data
  // and ApplyLayout passes over widenedColumns_.
  layout_->SetCustomized(true);
  NotifyStructure();
}

void TKyStringGrid::WidenColumnsToContents(int rows, bool headers) {
  bool widened = false;
  for (int c = 1; c < colCount_ && c < static_cast<int>(colWidths_.size()); ++c) {
    // Both ways take the larger of heading and cells. With headers set, MeasureColumnWidth also
    // counts the key marks. Without a view, text is estimated at 7 per byte.
    const int w = headers ? MeasureColumnWidth(c, rows)
                          : std::max(MeasureCellsWidth(c, rows), MeasureHeadingWidth(c, [this](const std::string& t) {
                              return view_ ? view_->TextWidth(t) : static_cast<int>(t.size()) * 7;
                            }));
    int& width = colWidths_[static_cast<std::size_t>(c)];
    if (width <= 0 || w <= width) continue;  // a hidden column stays hidden
    width = w;
    widened = true;
    const std::uint16_t fieldType = FieldTypeOfColumn(c);
    const int location = GetColumnLocation(c);
    // Stored without zoom in widenedColumns_, from which ApplyLayout restores it after resetting
    // the widths.
    const int unzoomed = static_cast<int>(RoundHalfEven(w / Zoom()));
    const auto kept = std::find_if(widenedColumns_.begin(), widenedColumns_.end(), [&](const TWidenedColumn& k) {
      return k.FieldType == fieldType && k.Location == location;
    });
    if (kept != widenedColumns_.end()) kept->Width = std::max(kept->Width, unzoomed);
    else widenedColumns_.push_back({fieldType, location, unzoomed});
  }
  if (widened) NotifyStructure();
}

// Reads through CellText, so the measured cells stay cached for drawing. MeasureColumnWidth is
// const and works each text out anew. Here 0 rows measures nothing, while there it means all rows.
int TKyStringGrid::MeasureCellsWidth(int col, int rows) {
  int w = 0;
  const int last = std::min(rowCount_, rows + 1);
  for (int r = 1; r < last; ++r) {
    const std::string& text = CellText(r, col);
    w = std::max(w, (view_ ? view_->TextWidth(text) : static_cast<int>(text.size()) * 7) + 4);
  }
  return w;
}

int TKyStringGrid::MeasureColumnWidth(int col, int rows) const {
  auto width = [this](const std::string& text) {
    return view_ ? view_->TextWidth(text) : static_cast<int>(text.size()) * 7;
  };
  int w = width(WideToUTF8(GetColHeader(col))) + 4;
  // The mark is the primary key number, a letter for the secondary key and a star for a required
  // field. Primary 2, secondary 1 and required give (2A*), since 64 + 1 is the letter A.
  if (recordClass_ && layout_ && (TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes() & 1)) {
    std::string mark;
    if (const int p = layout_->GetColumnPrimaryKeyIndex(col)) mark += std::to_string(p);
    if (const int s = layout_->GetColumnSecondaryKeyIndex(col)) mark += static_cast<char>(64 + s);
    if (layout_->IsColumnRequired(col)) mark += "*";
    if (!mark.empty()) w += width("(" + mark + ")");
  }
  const int last = rows > 0 ? std::min(rowCount_, rows + 1) : rowCount_;
  for (int r = 1; r < last; ++r) w = std::max(w, width(GetCellText(r, col)) + 4);
  return w;
}

// ---------------------------------------------------------------------------------------
// Cells

void TKyStringGrid::EnsureCells(int row) {
  if (row < 0) return;
  // Growing cells_ can move the rows, so a reference from CellRow must not be kept across a call
  // that may add a row.
  if (static_cast<int>(cells_.size()) <= row) cells_.resize(static_cast<std::size_t>(row) + 1);
  std::vector<std::string>& r = cells_[static_cast<std::size_t>(row)];
  if (static_cast<int>(r.size()) < colCount_) r.resize(static_cast<std::size_t>(colCount_));
}

std::vector<std::string>& TKyStringGrid::CellRow(int row) {
  EnsureCells(row);
  return cells_[static_cast<std::size_t>(row)];
}

const std::string& TKyStringGrid::Cell(int row, int col) const {
  if (row < 0 || col < 0 || row >= static_cast<int>(cells_.size())) return EmptyString();
  const std::vector<std::string>& r = cells_[static_cast<std::size_t>(row)];
  return col < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(col)] : EmptyString();
}

void TKyStringGrid::SetCell(int row, int col, std::string text) {
  // A column outside the grid is ignored, while a row past the end extends the cells.
  if (row < 0 || col < 0 || col >= colCount_) return;
  CellRow(row)[static_cast<std::size_t>(col)] = std::move(text);
}

const TKyStringGridRow* TKyStringGrid::RowObject(int row) const {
  return row >= 0 && row < RowObjectCount() ? rowObjects_[static_cast<std::size_t>(row)].get() : nullptr;
}

// Fills the cell on first use and then answers from the cache. A narrow grid fills the whole row
// at once, a wide one just the fixed columns and this column. The reference holds until the cells
// are next changed or cleared.
const std::string& TKyStringGrid::CellText(int row, int col) {
  if (row >= 1 && row < RowObjectCount() && col >= 0 && col < colCount_ &&
      !rowObjects_[static_cast<std::size_t>(row)]->IsColumnFilled(col))
    UpdateRow(row, -1, col, col, colCount_ < KyWideGridColumns);
  return Cell(row, col);
}

std::string TKyStringGrid::GetCellText(int row, int col) const {
  // Anything thrown while reading the record leaves the cell empty instead of stopping the whole
  // grid from being drawn.
  try {
    TKyObject* record = GetRecord(row);
    const std::uint16_t fieldType = layout_ ? layout_->GetColumnFieldType(col) : 0;
    // Row numbers need no record, so the row of a freed record still shows its number. With an
    // offset of 10, row 3 reads 13.
    if (col == 0 && fixedCols_ > 0 && fieldType == 0)
      return row >= 1 ? std::to_string(row + RecordNumberOffset) : std::string();
    if (!record || fieldType == 0) return {};
    const int location = CellFieldLocation(row, col);
    const int digits = layout_->GetColumnDigits(col);
    const int decimals = layout_->GetColumnDecimals(col);
    // A plain cast would wrap, turning 300 into 44.
    const auto width = static_cast<std::uint8_t>(std::clamp(digits, 0, 255));
    const auto places = static_cast<std::uint8_t>(std::clamp(decimals, 0, 255));
    const int kind = KyFieldCapRec(fieldType).Kind;
    if (kind == KyFieldKindNumericRange && (MatrixValueMode == 1 || MatrixValueMode == 2)) {
      std::vector<double> values;
      record->AddFieldValuesToVector(fieldType, location, values);
      // The record adds the values of the mode; one value is shown.
      if (values.size() != 1) return {};
      return FormatRealWithDecimalsDot(digits, decimals, values.front());
    }
    std::string text = record->SGGetField(fieldType, location, width, places);
    // Text without a decimal point is not trimmed, so the zeros of 100 are kept.
    if (kind == KyFieldKindReal && layout_->RemoveTrailingZeros() &&
        text.find('.') != std::string::npos)
      text = StringClass::TrimTrailingZeros(text);
    return text;
  } catch (...) {
    return {};
  }
}

void TKyStringGrid::UpdateRow(int row, int skipCol, int firstCol, int lastCol, bool full) {
  if (row < 1 || row >= RowObjectCount()) return;
  TKyStringGridRow& cache = *rowObjects_[static_cast<std::size_t>(row)];
  const bool matrixRows = matrixLayout_ && matrixRowsFilled_;
  // In a filled matrix this code handles the fixed columns and FillMatrixRow handles the rest.
  const int n = matrixRows ? matrixFixedColumns_ : colCount_;
  std::vector<std::string>& cells = CellRow(row);
  if (full || matrixRows) {
    for (int c = 0; c < n; ++c)
      if (c != skipCol) cells[static_cast<std::size_t>(c)] = GetCellText(row, c);
    if (matrixRows) FillMatrixRow(row, matrixFixedColumns_, skipCol, 0);
    cache.FirstFilledCol = 0;
    cache.LastFilledCol = n - 1;
  } else {
    for (int c = 0; c < fixedCols_ && c < n; ++c)
      if (c != skipCol) cells[static_cast<std::size_t>(c)] = GetCellText(row, c);
    int start = firstCol;
    int end = lastCol;
    // Fills just what the new range adds to the cached one. With 5 to 10 cached, asking for 8 to
    // 13 fills 10 to 13, asking for 3 to 8 fills 3 to 5, and asking for 6 to 9 gives start 10 and
    // end 5, so the loop does nothing. A range that covers or misses the old one is filled whole.
    if (cache.Filled) {
      const int f = cache.FirstFilledCol;
      const int l = cache.LastFilledCol;
      start = firstCol >= f ? std::max(l, firstCol) : firstCol;
      end = (lastCol < f || lastCol > l) ? lastCol : f;
    }
    start = std::max(start, fixedCols_);
    end = std::min(end, colCount_ - 1);
    for (int c = start; c <= end; ++c) {
      if (c == skipCol) continue;
      cells[static_cast<std::size_t>(c)] = GetCellText(row, c);
      if (layout_ && !layout_->GetColumnHeaderFilled(c) && layout_->GetColumnFieldType(c) != 0) {
        // Row 0 already exists whenever a later row does, so this cannot move the rows and the
        // cells reference stays valid.
        SetCell(0, c, WideToUTF8(GetColHeader(c)));
        layout_->SetColumnHeaderFilled(c, true);
      }
    }
    cache.FirstFilledCol = firstCol;
    cache.LastFilledCol = lastCol;
  }
  // Remembers which column was passed over, as its stored text was not renewed here; -1 stands for
  // none.
  cache.SkippedCol = skipCol;
  cache.Filled = true;
}

void TKyStringGrid::FillRowRanges(int row, int first1, int last1, int first2, int last2) {
  if (row < 1 || row >= RowObjectCount()) return;
  const int n = (matrixLayout_ && matrixRowsFilled_) ? matrixFixedColumns_ : colCount_;
  // A range beyond the columns shrinks to the edge column: 20 to 25 with 10 columns becomes 9 to
  // 9. The inner max keeps the bounds in order when there are no columns to fill.
  const auto clamp = [n](int c) { return std::clamp(c, 0, std::max(n - 1, 0)); };
  first1 = clamp(first1);
  last1 = clamp(last1);
  first2 = clamp(first2);
  last2 = clamp(last2);
  // Both ranges are computed anew whatever the cache says, and the row's cache marks are left as
  // they were.
  for (int c = first1; c <= last1; ++c) SetCell(row, c, GetCellText(row, c));
  for (int c = first2; c <= last2; ++c) SetCell(row, c, GetCellText(row, c));
  if (matrixLayout_ && matrixRowsFilled_) FillMatrixRow(row, matrixFixedColumns_, -1, 0);
}

double TKyStringGrid::GetCellValue(int row, int col, bool ascending, bool complex) const {
  const std::uint16_t fieldType = layout_ ? layout_->GetColumnFieldType(col) : 0;
  if (KyFieldCapRec(fieldType).Kind == KyFieldKindNumericRange) {
    if (TKyObject* record = GetRecord(row)) {
      std::vector<double> values;
      record->AddFieldValuesToVector(fieldType, CellFieldLocation(row, col), values);
      if (values.empty()) return 0;
      // A field with several values counts by its smallest when ascending and its largest when
      // descending: 2 and 9 give 2 or 9. No values or no record gives 0.
      return ascending ? *std::min_element(values.begin(), values.end())
                       : *std::max_element(values.begin(), values.end());
    }
    return 0;
  }
  const std::string text = GetCellText(row, col);
  if (complex) {
    double re = 0;
    double im = 0;
    // The call's result is the value used; the two parts it writes are dropped.
    return ParseComplexText(text, re, im);
  }
  return ShortStrToRealDef(text, 0);
}

int TKyStringGrid::DisabledReason(int row, std::uint16_t fieldType, int location,
                                  std::string& reason) const {
  const TKyObject* record = GetRecord(row);
  // A row without a record returns 1, which CellDisabledText reads as disabled, and reason is left
  // untouched.
  if (!record) return 1;
  return record->CheckValidity(ModelMode(), fieldType, location, reason);
}

bool TKyStringGrid::CellDisabledText(int row, int col, std::string& reason) const {
  // The heading row counts as disabled.
  if (row < 1) return true;
  return DisabledReason(row, FieldTypeOfColumn(col), CellFieldLocation(row, col), reason) == 1;
}

TKyObject* TKyStringGrid::GetSpecialKyObjectForPan(int /*row*/) const { return nullptr; }

}  // namespace ky
