// The scoring workbook of a time-step run (see TimeStepResultsFiles.h).
#include "foundation/ArchiveLibraries.h"

#include <algorithm>
#include <filesystem>

#include "analysis/timestep/TimeStepResultsFiles.h"
#include "analysis/timestep/TimeStepScore.h"
#include "formats/flowgates/XlsxSheets.h"
#include "grids/stringgrid/CalcBridge.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

std::string FreeBookName(const std::string& scoringBook) {
  const fs::path book(scoringBook);
  const std::string stem = (book.parent_path() / book.stem()).string() + " Results";
  std::error_code ec;
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? stem + ".xlsx" : stem + " " + std::to_string(n) + ".xlsx";
    if (!fs::exists(name, ec)) return name;
  }
}

// The cells of a sheet: numbers as numbers, texts as texts.
void PutRows(lxw_worksheet* ws, const TKySheetRows& rows) {
  for (std::size_t r = 0; r < rows.size() && r < LXW_ROW_MAX; ++r)
    for (std::size_t c = 0; c < rows[r].size() && c < LXW_COL_MAX; ++c) {
      const auto rr = static_cast<lxw_row_t>(r);
      const auto cc = static_cast<lxw_col_t>(c);
      if (const auto* number = std::get_if<double>(&rows[r][c])) xlsxapi::worksheet_write_number(ws, rr, cc, *number, nullptr);
      else if (const auto* text = std::get_if<std::string>(&rows[r][c])) xlsxapi::worksheet_write_string(ws, rr, cc, text->c_str(), nullptr);
    }
}

// A custom result table's cells: its header row and time column are texts, the values numbers.
TKySheetRows TableRows(const TKyCustomResultTable& table) { return TypedSheetRows(table.Rows, {true}, 1); }

void PutTable(lxw_worksheet* ws, const TKyCustomResultTable& table) { PutRows(ws, TableRows(table)); }

// The sheet of the run's score: the scoring workbook's name, then the score by its criteria
// (a row per criterion: its points, of how many, the hours that held it of the run's hours;
// and the total), or why there is none.
TKySheetRows ScoreRows(const TKyOPFTimePointList& list, const std::string& scoringBook) {
  TKySheetRows rows;
  rows.push_back({std::string("Scoring workbook"), scoringBook});
  rows.emplace_back();
  TKyRunScore score;
  std::string why;
  if (!ScoreRunByWorkbook(list, scoringBook, score, why)) {
    rows.push_back({std::string("Score"), why});
    return rows;
  }
  rows.push_back({std::string("Criterion"), std::string("Points"), std::string("Of"), std::string("Hours held"),
                  std::string("Hours")});
  for (const TKyCriterionScore& c : score.Criteria)
    rows.push_back({c.Name, static_cast<double>(c.Points), static_cast<double>(c.Of), static_cast<double>(c.HoursHeld),
                    static_cast<double>(c.Hours)});
  rows.push_back({std::string("Total"), static_cast<double>(score.Total), static_cast<double>(score.Of)});
  return rows;
}

// A sheet read back from a workbook written again as it was: numbers as numbers, texts as texts.
void PutSheet(lxw_worksheet* ws, const TXlsxSheet& sheet) {
  for (std::size_t r = 0; r < sheet.Rows.size() && r < LXW_ROW_MAX; ++r)
    for (std::size_t c = 0; c < sheet.Rows[r].size() && c < LXW_COL_MAX; ++c) {
      const std::string& cell = sheet.Rows[r][c];
      if (cell.empty()) continue;
      const bool kept = r < sheet.Numbers.size() && c < sheet.Numbers[r].size() && sheet.Numbers[r][c];
      bool number = false;
      const double value = kept ? ShortStrToRealCheck(cell, number, 0) : 0;
      if (number) xlsxapi::worksheet_write_number(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), value, nullptr);
      else xlsxapi::worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), cell.c_str(), nullptr);
    }
}

bool SameSheetName(const std::string& a, const std::string& b) { return AsciiSameText(a, b); }

// The sheet of the run's score in a scoring workbook written again whole (its Summary holds
// the criteria and stays as it was).
constexpr const char* kScoreSheet = "Score";

void PutScoreSheet(lxw_worksheet* ws, const TKyOPFTimePointList& list, const std::string& scoringBook) {
  PutRows(ws, ScoreRows(list, scoringBook));
}

// The scoring workbook written again whole: a table whose sheet it has takes that sheet's
// place, the others come first, each added before the present first one; the run's score
// takes the place of the sheet "Score" a former scoring wrote, or comes last; the workbook's
// "Summary" is the active sheet.
bool RewriteScoringWorkbook(const TKyOPFTimePointList& list, const std::string& scoringBook,
                            const std::vector<TXlsxSheet>& sheets, const std::vector<TKyCustomResultTable>& tables,
                            std::string& errorText) {
  return WriteFileSafelyByName(
      scoringBook,
      [&](const std::string& temporary, std::string& error) {
        lxw_workbook* wb = xlsxapi::workbook_new(temporary.c_str());
        if (!wb) {
          error = "The workbook " + scoringBook + " cannot be written.";
          return false;
        }
        const auto tableOf = [&](const std::string& name) -> const TKyCustomResultTable* {
          for (const TKyCustomResultTable& t : tables)
            if (SameSheetName(t.SheetName, name)) return &t;
          return nullptr;
        };
        for (auto t = tables.rbegin(); t != tables.rend(); ++t) {
          const bool present = std::any_of(sheets.begin(), sheets.end(),
                                           [&](const TXlsxSheet& sheet) { return SameSheetName(sheet.Name, t->SheetName); });
          if (!present) PutTable(xlsxapi::workbook_add_worksheet(wb, t->SheetName.c_str()), *t);
        }
        for (const TXlsxSheet& sheet : sheets) {
          lxw_worksheet* ws = xlsxapi::workbook_add_worksheet(wb, sheet.Name.c_str());
          if (!ws) {
            xlsxapi::workbook_close(wb);
            error = "The sheet \"" + sheet.Name + "\" of " + scoringBook + " cannot be written again.";
            return false;
          }
          if (const TKyCustomResultTable* table = tableOf(sheet.Name)) PutTable(ws, *table);
          else if (SameSheetName(sheet.Name, kScoreSheet)) PutScoreSheet(ws, list, scoringBook);
          else PutSheet(ws, sheet);
          if (SameSheetName(sheet.Name, "Summary")) xlsxapi::worksheet_activate(ws);
        }
        const bool scored = std::any_of(sheets.begin(), sheets.end(),
                                        [](const TXlsxSheet& sheet) { return SameSheetName(sheet.Name, kScoreSheet); });
        if (!scored) PutScoreSheet(xlsxapi::workbook_add_worksheet(wb, kScoreSheet), list, scoringBook);
        const lxw_error closed = xlsxapi::workbook_close(wb);
        if (closed != LXW_NO_ERROR) error = std::string("The workbook ") + scoringBook + " could not be written: " + xlsxapi::lxw_strerror(closed);
        return closed == LXW_NO_ERROR;
      },
      errorText);
}

// The scoring run into the workbook file (see WriteScoringWorkbook); Written is the file.
bool WriteScoringWorkbookFile(const TKyOPFTimePointList& list, const std::vector<TKyCustomResultTable>& tables,
                              const std::string& scoringBook, std::string& written, std::string& errorText) {
  written.clear();
  // A workbook of plain values (as the program writes them) is written again whole with the
  // scores; any other is left as it is and the scores go to a new workbook beside it.
  std::vector<TXlsxSheet> sheets;
  std::string notPlain;
  if (XlsxHoldsOnlyValues(scoringBook, notPlain) && ReadXlsxSheets(scoringBook, sheets, notPlain)) {
    if (!RewriteScoringWorkbook(list, scoringBook, sheets, tables, errorText)) return false;
    written = scoringBook;
    return true;
  }
  const std::string name = FreeBookName(scoringBook);
  const bool ok = WriteFileSafelyByName(
      name,
      [&](const std::string& temporary, std::string& error) {
        lxw_workbook* wb = xlsxapi::workbook_new(temporary.c_str());
        if (!wb) {
          error = "The workbook " + name + " cannot be written.";
          return false;
        }
        // Each table's sheet goes before the present first one: the last table comes first.
        for (auto t = tables.rbegin(); t != tables.rend(); ++t) PutTable(xlsxapi::workbook_add_worksheet(wb, t->SheetName.c_str()), *t);
        lxw_worksheet* summary = xlsxapi::workbook_add_worksheet(wb, "Summary");
        PutScoreSheet(summary, list, scoringBook);
        xlsxapi::worksheet_activate(summary);
        const lxw_error closed = xlsxapi::workbook_close(wb);
        if (closed != LXW_NO_ERROR) error = std::string("The workbook ") + name + " could not be written: " + xlsxapi::lxw_strerror(closed);
        return closed == LXW_NO_ERROR;
      },
      errorText);
  if (ok) written = name;
  return ok;
}

}  // namespace

bool WriteScoringWorkbook(TKyOPFTimePointList& list, const std::string& scoringBook, TKyScoringOutcome& outcome,
                          std::string& errorText) {
  outcome = {};
  std::error_code ec;
  if (scoringBook.empty() || !fs::is_regular_file(scoringBook, ec)) {
    errorText = WideToUTF8(GetMsgText("TimeDomainOPF", "KYS_Msg_ErrorFileDoesNotExist:1")) + scoringBook +
                WideToUTF8(GetMsgText("TimeDomainOPF", "KYS_Msg_ErrorFileDoesNotExist:2"));
    return false;
  }
  const std::vector<TKyCustomResultTable> tables = ScoringResultTables(list);
  // Into the running Calc first: whatever the workbook holds, Calc keeps it and shows it.
  const TKyCalcBridge calc;
  std::vector<TKyCalcSheet> sheets;
  for (const TKyCustomResultTable& t : tables) sheets.push_back({t.SheetName, TableRows(t), {true}, true});
  sheets.push_back({kScoreSheet, ScoreRows(list, scoringBook), {}, false});
  std::string title, reason;
  switch (calc.PutIntoWorkbook(scoringBook, sheets, "Summary", title, reason)) {
    case TKyCalcReach::Done:
      outcome.Written = scoringBook;
      outcome.InCalc = true;
      outcome.Report = "The scores were sent to the workbook " + scoringBook + " in the running Calc (" + title +
                       "); it is not saved until it is saved there.";
      return true;
    case TKyCalcReach::Failed:
      errorText = "The scores could not be sent to the workbook " + scoringBook + " in Calc: " + reason;
      return false;
    case TKyCalcReach::Absent:
      break;
  }
  if (!WriteScoringWorkbookFile(list, tables, scoringBook, outcome.Written, errorText)) return false;
  outcome.Report = calc.AbsentText(reason, "the scores were written to " + outcome.Written);
  return true;
}

bool WriteScoringWorkbook(TKyOPFTimePointList& list, const std::string& scoringBook, std::string& written,
                          std::string& errorText) {
  TKyScoringOutcome outcome;
  const bool ok = WriteScoringWorkbook(list, scoringBook, outcome, errorText);
  written = outcome.Written;
  return ok;
}

}  // namespace ky
