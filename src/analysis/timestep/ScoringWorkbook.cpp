// The scoring workbook of a time-step run (see TimeStepResultsFiles.h).
#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>

#include "analysis/timestep/TimeStepResultsFiles.h"
#include "analysis/timestep/TimeStepScore.h"
#include "formats/flowgates/XlsxSheets.h"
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

void PutTable(lxw_worksheet* ws, const TKyCustomResultTable& table) {
  for (std::size_t r = 0; r < table.Rows.size() && r < LXW_ROW_MAX; ++r)
    for (std::size_t c = 0; c < table.Rows[r].size() && c < LXW_COL_MAX; ++c) {
      const std::string& cell = table.Rows[r][c];
      if (cell.empty()) continue;
      bool number = false;
      const double value = r == 0 || c == 0 ? 0 : ShortStrToRealCheck(cell, number, 0);
      if (number) worksheet_write_number(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), value, nullptr);
      else worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), cell.c_str(), nullptr);
    }
}

// The run's score by the scoring workbook's criteria, below its name: a row per criterion
// (its points, of how many, the hours that held it of the run's hours) and the total; or why
// there is none.
void PutScore(lxw_worksheet* ws, const TKyOPFTimePointList& list, const std::string& scoringBook) {
  TKyRunScore score;
  std::string why;
  if (!ScoreRunByWorkbook(list, scoringBook, score, why)) {
    worksheet_write_string(ws, 2, 0, "Score", nullptr);
    worksheet_write_string(ws, 2, 1, why.c_str(), nullptr);
    return;
  }
  const char* header[] = {"Criterion", "Points", "Of", "Hours held", "Hours"};
  for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(ws, 2, c, header[c], nullptr);
  lxw_row_t r = 3;
  for (const TKyCriterionScore& c : score.Criteria) {
    worksheet_write_string(ws, r, 0, c.Name.c_str(), nullptr);
    worksheet_write_number(ws, r, 1, c.Points, nullptr);
    worksheet_write_number(ws, r, 2, c.Of, nullptr);
    worksheet_write_number(ws, r, 3, c.HoursHeld, nullptr);
    worksheet_write_number(ws, r, 4, c.Hours, nullptr);
    ++r;
  }
  worksheet_write_string(ws, r, 0, "Total", nullptr);
  worksheet_write_number(ws, r, 1, score.Total, nullptr);
  worksheet_write_number(ws, r, 2, score.Of, nullptr);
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
      if (number) worksheet_write_number(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), value, nullptr);
      else worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), cell.c_str(), nullptr);
    }
}

bool SameSheetName(const std::string& a, const std::string& b) { return AsciiSameText(a, b); }

// The sheet of the run's score in a scoring workbook written again whole (its Summary holds
// the criteria and stays as it was).
constexpr const char* kScoreSheet = "Score";

void PutScoreSheet(lxw_worksheet* ws, const TKyOPFTimePointList& list, const std::string& scoringBook) {
  worksheet_write_string(ws, 0, 0, "Scoring workbook", nullptr);
  worksheet_write_string(ws, 0, 1, scoringBook.c_str(), nullptr);
  PutScore(ws, list, scoringBook);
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
        lxw_workbook* wb = workbook_new(temporary.c_str());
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
          if (!present) PutTable(workbook_add_worksheet(wb, t->SheetName.c_str()), *t);
        }
        for (const TXlsxSheet& sheet : sheets) {
          lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.Name.c_str());
          if (!ws) {
            workbook_close(wb);
            error = "The sheet \"" + sheet.Name + "\" of " + scoringBook + " cannot be written again.";
            return false;
          }
          if (const TKyCustomResultTable* table = tableOf(sheet.Name)) PutTable(ws, *table);
          else if (SameSheetName(sheet.Name, kScoreSheet)) PutScoreSheet(ws, list, scoringBook);
          else PutSheet(ws, sheet);
          if (SameSheetName(sheet.Name, "Summary")) worksheet_activate(ws);
        }
        const bool scored = std::any_of(sheets.begin(), sheets.end(),
                                        [](const TXlsxSheet& sheet) { return SameSheetName(sheet.Name, kScoreSheet); });
        if (!scored) PutScoreSheet(workbook_add_worksheet(wb, kScoreSheet), list, scoringBook);
        const lxw_error closed = workbook_close(wb);
        if (closed != LXW_NO_ERROR) error = std::string("The workbook ") + scoringBook + " could not be written: " + lxw_strerror(closed);
        return closed == LXW_NO_ERROR;
      },
      errorText);
}

}  // namespace

bool WriteScoringWorkbook(TKyOPFTimePointList& list, const std::string& scoringBook, std::string& written,
                          std::string& errorText) {
  written.clear();
  std::error_code ec;
  if (scoringBook.empty() || !fs::is_regular_file(scoringBook, ec)) {
    errorText = WideToUTF8(GetMsgText("TimeDomainOPF", "KYS_Msg_ErrorFileDoesNotExist:1")) + scoringBook +
                WideToUTF8(GetMsgText("TimeDomainOPF", "KYS_Msg_ErrorFileDoesNotExist:2"));
    return false;
  }
  const std::vector<TKyCustomResultTable> tables = ScoringResultTables(list);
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
        lxw_workbook* wb = workbook_new(temporary.c_str());
        if (!wb) {
          error = "The workbook " + name + " cannot be written.";
          return false;
        }
        // Each table's sheet goes before the present first one: the last table comes first.
        for (auto t = tables.rbegin(); t != tables.rend(); ++t) PutTable(workbook_add_worksheet(wb, t->SheetName.c_str()), *t);
        lxw_worksheet* summary = workbook_add_worksheet(wb, "Summary");
        worksheet_write_string(summary, 0, 0, "Scoring workbook", nullptr);
        worksheet_write_string(summary, 0, 1, scoringBook.c_str(), nullptr);
        PutScore(summary, list, scoringBook);
        worksheet_activate(summary);
        const lxw_error closed = workbook_close(wb);
        if (closed != LXW_NO_ERROR) error = std::string("The workbook ") + name + " could not be written: " + lxw_strerror(closed);
        return closed == LXW_NO_ERROR;
      },
      errorText);
  if (ok) written = name;
  return ok;
}

}  // namespace ky
