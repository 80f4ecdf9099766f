// The record grid: display filters by name and by area/zone, making a record visible, the
// text search over records and fields, pan to object, and column metrics.
#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Decides which records the grid shows and works on the cells that result. A record has to pass
// two separate tests, the area/zone test and the row filter, and the settings for both are kept in
// layout_. Code here that changes the row filter calls MarkRecordsChanged and then RefreshData, so
// the rows are rebuilt from the new setting. The search and the column statistics both change
// layout_ for a while and put the old settings back, so neither may leave early between the two
// steps. Methods that need layout_ return without effect when it is null.
constexpr std::string_view kKyStringGridSearchSection = "KyStringGrid";

std::u16string KyStringGridSearchMsg(std::string_view key) { return GetMsgText(kKyStringGridSearchSection, key); }

// Selects the columns that ComputeColumnStatistics counts; a column of another kind is passed
// over, even inside the selected block.
bool IsNumericKind(int kind) {
  return kind == KyFieldKindReal || kind == KyFieldKindInteger || kind == KyFieldKindNumericRange;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Filters

bool TKyStringGrid::PassesFilters(const TKyObject& object) const {
  // The area/zone test applies when the layout has it switched on and the grid itself uses it. A
  // record that fails here is out, whatever the row filter says.
  if (layout_ && layout_->UseDisplayFilter() && UsesDisplayFilter() &&
      !object.MeetsAreaZoneFilter())
    return false;
  const TKyObject* filter = GetFilter();
  // Without a row filter, a record that got past the area/zone test is shown.
  return !filter || object.MeetsFilter(filter, true);
}

void TKyStringGrid::SetFilterByName(std::string_view name) {
  if (!layout_) return;
  layout_->SetRowFilter(KyFilterList().FindByName(recordClass_, name));
  MarkRecordsChanged();
  RefreshData();
}

// Drops the filter and also the pending filter name, so that no name is left in the layout beside
// the null filter. The area/zone switch is not touched.
void TKyStringGrid::ClearFilter() {
  if (!layout_) return;
  layout_->SetRowFilter(nullptr);
  layout_->SetPendingFilterName("");
  MarkRecordsChanged();
  RefreshData();
}

// Does nothing when the switch already stands as asked, which spares a redraw. With refresh false
// the layout is changed but the display is left as it is.
void TKyStringGrid::SetUseAreaZoneFilter(bool on, bool refresh) {
  if (!layout_ || layout_->UseDisplayFilter() == on) return;
  layout_->SetUseDisplayFilter(on);
  if (refresh) RefreshDisplay();
}

// Returns true when a filter had to be changed to show the record. False covers the rest: no
// record, no layout, a user who said no, or a record that the filters already let through. A
// caller therefore can't read false as "not visible".
bool TKyStringGrid::MakeRecordVisible(TKyObject* record, bool ask) {
  if (!record || !layout_) return false;
  const TKyObject* filter = GetFilter();
  const bool areaZone = layout_->UseDisplayFilter() && UsesDisplayFilter();
  // The row filter is tested first because lifting it affects the whole grid, and with ask set the
  // user has to agree. The question comes before any change, so a refusal leaves both filters as
  // they were.
  if (filter && !record->MeetsFilter(filter, areaZone)) {
    if (ask) {
      std::u16string text = UTF8ToWide(record->GetDescription(2, true));
      text += KyStringGridSearchMsg("KYS_Msg_isnotpresentlydisplayedbecauseofyouradvancedfilter:1");
      text += u"\r\n\r\n";
      text += KyStringGridSearchMsg("KYS_Msg_isnotpresentlydisplayedbecauseofyouradvancedfilter:2");
      text += KyStringGridSearchMsg("KYS_Msg_isnotpresentlydisplayedbecauseofyouradvancedfilter:3");
      if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) !=
          KyResultYes)
        return false;
    }
    layout_->SetRowFilter(nullptr);
    layout_->SetPendingFilterName("");
    // Removing the row filter is not enough if the area/zone test would still hide the record. The
    // record is let into that filter instead of the filter being switched off, so other records
    // stay hidden.
    if (areaZone && !record->MeetsAreaZoneFilter()) record->IncludeInDisplayFilter(true);
    MarkRecordsChanged();
    RefreshData();
    return true;
  }
  // Reached when the row filter is absent or already met, so the area/zone test alone hides the
  // record. This case is settled without a question, even with ask set.
  if (areaZone && !record->MeetsAreaZoneFilter()) {
    record->IncludeInDisplayFilter(true);
    MarkRecordsChanged();
    RefreshData();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Text search

TKySearchResult TKyStringGrid::SearchText(std::string_view text, bool byColumns, bool allFields,
                                          bool ignoreFilters, bool entireCells, bool matchCase) {
  TKySearchResult result;
  // The empty text has to be turned away before the pattern's front and back are read below.
  if (!layout_ || text.empty()) return result;
  const std::u16string typed = UTF8ToWide(text);
  std::string pattern = matchCase ? std::string(text) : AsciiUpperText(text);
  // A plain text is searched for anywhere in the cell: "abc" becomes "*abc*". A star at either end
  // is taken as the user's own anchoring, so "abc*" stays and matches cells that begin with abc.
  if (!entireCells && pattern.front() != '*' && pattern.back() != '*')
    pattern = "*" + pattern + "*";

  // The records in display order; filtered-out records follow when filters are ignored.
  std::vector<TKyObject*> records;
  for (int r = 1; r <= recordCount_; ++r)
    if (TKyObject* record = GetRecord(r)) records.push_back(record);
  // Marks the border in the list: indexes below it are records that were shown, later ones were
  // filtered out. The test after the search relies on this, so records may only be appended from
  // here on.
  const int shownBefore = static_cast<int>(records.size());
  TKyObject* savedFilter = GetFilter();
  const std::string savedPending = layout_->PendingFilterName();
  const bool savedAreaZone = layout_->UseDisplayFilter();
  bool filtersCleared = false;
  // The three settings are saved above before they are cleared. When none of them is in force, the
  // rebuild is skipped and there is nothing to restore.
  if (ignoreFilters && (savedFilter || !savedPending.empty() || savedAreaZone)) {
    layout_->SetRowFilter(nullptr);
    layout_->SetPendingFilterName("");
    layout_->SetUseDisplayFilter(false);
    filtersCleared = true;
    MarkRecordsChanged();
    RefreshData();
    if (recordCount_ != shownBefore)
      for (int r = 1; r <= recordCount_; ++r) {
        // The records already listed keep their places; those that turn up now are added at the
        // end, without duplicates.
        TKyObject* record = GetRecord(r);
        if (record && std::find(records.begin(), records.end(), record) == records.end())
          records.push_back(record);
      }
  }
  // Clearing the flag makes a second call harmless, and a search that never lifted the filters
  // passes straight through.
  const auto restoreFilters = [&] {
    if (!filtersCleared) return;
    layout_->SetRowFilter(savedFilter);
    layout_->SetPendingFilterName(savedPending);
    layout_->SetUseDisplayFilter(savedAreaZone);
    filtersCleared = false;
    MarkRecordsChanged();
    RefreshData();
  };

  // The fields: the layout's columns, then (with AllFields) every other field of the class.
  struct TSearchField {
    std::uint16_t FieldType;
    int Location;
    int Decimals;
    int Digits;
  };
  // The layout's columns come first and in their order, so an index below ColumnCount() is also
  // the grid column. Both the starting position and the adding of a missing column depend on that.
  std::vector<TSearchField> fields;
  for (int c = 0; c < layout_->ColumnCount(); ++c)
    fields.push_back({layout_->GetColumnFieldType(c), layout_->GetColumnLocation(c),
                      layout_->GetColumnDecimals(c), layout_->GetColumnDigits(c)});
  if (allFields && recordClass_) {
    TSGFieldList all;
    AddAllAvailableFields(*recordClass_, all);
    for (const TSGFieldTypeBusLoc& f : all) {
      const bool listed = std::any_of(fields.begin(), fields.end(), [&](const TSearchField& s) {
        return s.FieldType == f.FieldType && s.Location == f.Location;
      });
      // Fields outside the layout have no format of their own, so they are read with 8 decimals
      // and 16 digits.
      if (!listed && f.FieldType != 0) fields.push_back({f.FieldType, f.Location, 8, 16});
    }
  }

  const long long n = static_cast<long long>(fields.size());
  const long long m = static_cast<long long>(records.size());
  const long long total = n * m;
  int found = -1;
  int foundField = -1;
  if (total > 0) {
    const long long top = std::max(selection_.Top, 1);
    const long long left = std::max(selection_.Left, 0);
    // Cells are numbered in one run and the search starts just after the selection's top left
    // cell. With 3 fields, 4 records, Top 2 and Left 1, going by rows gives 1 * 3 + 1 + 1 = 5,
    // which is record index 1, field index 2. Going by columns gives 1 + 1 * 4 + 1 = 6, which is
    // record index 2, field index 1.
    const long long start = byColumns ? (top - 1) + left * m + 1 : (top - 1) * n + left + 1;
    for (long long k = 0; k < total; ++k) {
      // The remainder wraps the search past the last cell to the first, so the starting cell
      // itself is tried last.
      long long f = (start + k) % total;
      const long long recordIndex = byColumns ? f % m : f / n;
      const long long fieldIndex = byColumns ? f / m : f % n;
      const TSearchField& field = fields[static_cast<std::size_t>(fieldIndex)];
      if (field.FieldType == 0) continue;
      std::string value;
      try {
        // Digits and decimals are clamped because the cast to eight bits would wrap a larger
        // number, 256 becoming 0.
        value = records[static_cast<std::size_t>(recordIndex)]->SGGetField(
            field.FieldType, field.Location, static_cast<std::uint8_t>(std::clamp(field.Digits, 0, 255)),
            static_cast<std::uint8_t>(std::clamp(field.Decimals, 0, 255)));
      } catch (...) {
        // A field that throws for this record counts as no match, and the search goes on.
        continue;
      }
      if (!matchCase) value = AsciiUpperText(value);
      // For entire cells the texts are compared literally after trimming, so a star or question
      // mark stands for itself there.
      const bool match = entireCells ? TrimCopy(value) == TrimCopy(pattern)
                                     : WildcardMatch(value, pattern, '?', '*');
      if (match) {
        found = static_cast<int>(recordIndex);
        foundField = static_cast<int>(fieldIndex);
        break;
      }
    }
  }

  if (found < 0) {
    restoreFilters();
    result.Message = KyStringGridSearchMsg("KYS_Msg_Unabletofindthetext") + typed;
    KyMessageDlg(result.Message, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return result;
  }

  // Taken as a pointer because restoring the filters or adding a column can rebuild the rows; the
  // index into records is not a grid row.
  TKyObject* record = records[static_cast<std::size_t>(found)];
  // found counts from 0. With 10 records shown before, index 9 is the last of them and index 10
  // the first that was filtered out.
  if (found + 1 > shownBefore) {
    // The record was filtered out: the filters stay off.
    result.Message = typed + KyStringGridSearchMsg("KYS_Msg_StringWasFoundInARowWhichWasPresentlyFilteredOut:1") +
                     u"\r\n   " + KyStringGridSearchMsg("KYS_Msg_StringWasFoundInARowWhichWasPresentlyFilteredOut:2");
  } else {
    restoreFilters();
  }
  int col = foundField;
  // The match is in a field that the layout does not show, so the field is added as the last
  // column and the layout applied before its heading is read.
  if (foundField >= layout_->ColumnCount()) {
    const TSearchField& field = fields[static_cast<std::size_t>(foundField)];
    layout_->AddColumn(field.FieldType, field.Location, false, defaultColumnWidth_,
                       field.Decimals, field.Digits);
    layout_->SetCustomized(true);
    ApplyLayout(true);
    RefreshData();
    col = layout_->ColumnCount() - 1;
    if (!result.Message.empty()) result.Message += u"\r\n\r\n";
    result.Message += typed + KyStringGridSearchMsg("KYS_Msg_StringWasFoundInAColumnThatWasNotPresentlyDisplayed:1") +
                      u"\r\n   " + GetColHeader(col) +
                      KyStringGridSearchMsg("KYS_Msg_StringWasFoundInAColumnThatWasNotPresentlyDisplayed:2");
  }
  GotoRecord(record);
  result.Found = true;
  result.Row = FindRecordRow(record);
  result.Col = col;
  // If the record has no row after all, the current row is kept and just the column moves.
  SetCurrentCell(col, result.Row > 0 ? result.Row : currentRow_);
  if (!result.Message.empty())
    KyMessageDlg(result.Message, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  return result;
}

// ---------------------------------------------------------------------------------------
// Pan to object

bool TKyStringGrid::DoPanToObject() {
  // A grid may name another object to pan to for the row; the row's own record is the fallback.
  TKyObject* object = GetSpecialKyObjectForPan(currentRow_);
  if (!object) object = GetRecord(currentRow_);
  if (!object) return false;
  const TKyOnelinePanHooks& hooks = KyOnelinePanHooks();
  TKyOnelinePanEntries entries;
  if (hooks.LinkedObjects) entries = hooks.LinkedObjects(*object);
  if (!entries.empty()) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::u16string explanation = GetBmcText(kKyStringGridSearchSection, "KYS_BMC_ThisIsAListOfObjectsLinkedTo:1");
    explanation += u"\r\n   ";
    explanation += UTF8ToWide(object->GetDescription(2, true));
    explanation += u"\r\n";
    explanation += GetBmcText(kKyStringGridSearchSection, "KYS_BMC_ThisIsAListOfObjectsLinkedTo:2");
    // Without a Choose hook nothing is chosen and the method returns false, the same as when the
    // user picks nothing.
    TKyObject* chosen =
        hooks.Choose ? hooks.Choose(entries, GetBmcText(kKyStringGridSearchSection, "KYS_BMC_PanToOnelineObject"), explanation) : nullptr;
    if (chosen && hooks.PanTo) hooks.PanTo(*chosen);
    return chosen != nullptr;
  }
  std::u16string text = KyStringGridSearchMsg("KYS_Msg_Unabletofindanyonelineobjectslinkedtoonanyoftheope:1");
  text += u"\r\n ";
  text += UTF8ToWide(object->GetDescription(2, true));
  text += u"\r\n";
  text += KyStringGridSearchMsg("KYS_Msg_Unabletofindanyonelineobjectslinkedtoonanyoftheope:2");
  KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  return false;
}

void TKyStringGrid::EmbedInOneline() {
  if (EmbedCommand) EmbedCommand();
}

// ---------------------------------------------------------------------------------------
// Column metrics

void TKyStringGrid::ComputeColumnStatistics(int startCol, int endCol, TKyColumnStatistics& stats,
                                            int blanks, bool absolute, int endRow, int startRow) {
  // Reset first, so that each early return leaves fresh statistics and not those of an earlier
  // call.
  stats = TKyColumnStatistics();
  if (!layout_) return;
  struct TSaved {
    int Col;
    int Kind;
    int Digits;
    int Decimals;
  };
  std::vector<TSaved> columns;
  for (int c = std::max(startCol, 0); c <= endCol && c < colCount_; ++c) {
    const int kind = ColumnKind(c);
    if (!IsNumericKind(kind) || c >= layout_->ColumnCount()) continue;
    columns.push_back({c, kind, layout_->GetColumnDigits(c), layout_->GetColumnDecimals(c)});
    // The column's own decimals have to be read before they are raised to 16 below, since the
    // results are later written with them.
    stats.MaxDecimals = std::max(stats.MaxDecimals, layout_->GetColumnDecimals(c));
    // Full precision while the texts are read.
    layout_->SetColumnDigits(c, 32);
    layout_->SetColumnDecimals(c, 16);
  }
  // The values of the block; sums are kept in double precision.
  std::vector<double> values;
  for (const TSaved& c : columns)
    for (int r = std::max(startRow, 1); r <= endRow; ++r) {
      const std::string text = GetCellText(r, c.Col);
      // A blank cell is left out of the count as well as the sum, which changes the average. In
      // the other modes it goes on to be read as a number, with 0 as the default.
      if (blanks == KyBlanksIgnored && TrimBlankView(text).empty()) continue;
      double v = ShortStrToRealDef(text, 0);
      // Counted before rounding, so 0.3 in an integer column is a nonzero item although its value
      // enters the sums as 0.
      if (v != 0) ++stats.NonZeroCount;
      if (absolute) v = std::fabs(v);
      if (c.Kind == KyFieldKindInteger) v = std::round(v);
      values.push_back(v);
    }
  // The columns get their own format back before the return for an empty block, so that no path
  // leaves them at full precision.
  for (const TSaved& c : columns) {
    layout_->SetColumnDigits(c.Col, c.Digits);
    layout_->SetColumnDecimals(c.Col, c.Decimals);
  }
  stats.Count = static_cast<int>(values.size());
  // Leaves before the divisions by the count and before front() is called on an empty list.
  if (stats.Count == 0) return;
  for (double v : values) stats.Sum += v;
  stats.Average = stats.Sum / stats.Count;
  double squares = 0;
  stats.Maximum = values.front();
  stats.Minimum = values.front();
  for (double v : values) {
    squares += (v - stats.Average) * (v - stats.Average);
    stats.Maximum = std::max(stats.Maximum, v);
    stats.Minimum = std::min(stats.Minimum, v);
  }
  // Divided by the full count, not by one less. For 2, 4 and 6 the average is 4, the squares add
  // up to 8, and the variance is 8 / 3, about 2.67.
  stats.Variance = squares / stats.Count;
  stats.StdDeviation = std::sqrt(stats.Variance);
}

void TKyStringGrid::ColumnStatistics(int col, bool absolute, TKyColumnStatistics& stats,
                                     int blanks) {
  // Both row bounds are inclusive, so this covers row 1 to the last row; row 0 is not a record.
  ComputeColumnStatistics(col, col, stats, blanks, absolute, rowCount_ - 1, 1);
}

std::vector<std::string> TKyStringGrid::ColumnMetricsLines(int startCol, int endCol, int startRow,
                                                           int endRow, bool absolute, int blanks) {
  TKyColumnStatistics s;
  ComputeColumnStatistics(startCol, endCol, s, blanks, absolute, endRow, startRow);
  const std::string subject =
      startCol == endCol ? "column " + WideToUTF8(GetColHeader(startCol)) : "the Selection";
  // Values are set right in 16 places so that the labels line up; the two counts are written
  // without decimals.
  const auto line = [](double v, int decimals, const char* label) {
    return RightJustifyText(FormatRealWithDecimalsDot(0, decimals, v), 16) + label;
  };
  std::vector<std::string> lines = {
      "Click Calculate Metrics to determine the grid metrics to determine metrics with a new set "
      "of options",
      "",
      "The metrics for " + subject + " are ",
      line(s.Sum, s.MaxDecimals, " = Sum"),
      line(s.Average, s.MaxDecimals, " = Average"),
      line(s.Variance, s.MaxDecimals, " = Variance"),
      line(s.StdDeviation, s.MaxDecimals, " = STD Deviation"),
      line(s.Maximum, s.MaxDecimals, " = Maximum"),
      line(s.Minimum, s.MaxDecimals, " = Minimum"),
      line(s.Count, 0, " = Total Items"),
      line(s.NonZeroCount, 0, " = Total Nonzero Items")};
  SetSelection({startCol, startRow, endCol, endRow});
  return lines;
}

}  // namespace ky
