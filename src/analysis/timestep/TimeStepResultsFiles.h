// The results of a time-step run as files: the pair of a time simulation binary file (.tsb,
// format version 8) and the TSA file (.tsa) of the same base name, which records the .tsb's
// stamp and size, the user, whether the run was an actual test, whether it was paused and
// the time scales used; and the custom result tables of areas, buses, generators, lines and
// zones, one row per time point, for a scoring workbook.
//
// The TSA file (little-endian, no padding): int32 version (1; 0 or less ends the file), int32
// the .tsb's last-write time in the packed date-time form (date in the upper 16 bits: years
// since 1980 << 9 | month << 5 | day; time in the lower: hour << 11 | minute << 5 |
// second / 2; local time), int32 its size, uint16 the user name's length and its bytes, byte
// actual test, byte paused, int32 the count of time scales and each as int32.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TKyOPFTimePointList;
class TPowerSystem;

// The format version of the .tsb of a results pair.
inline constexpr int KyResultsTSBVersion = 8;
inline constexpr std::int32_t KyTSAVersion = 1;

// What the TSA file records of a run.
struct TKyTSAInfo {
  std::int32_t TSBFileAge = 0;
  std::int32_t TSBFileSize = 0;
  std::string UserName;
  bool ActualTest = false;
  bool WasPaused = false;
  std::vector<std::int32_t> TimeScales;
};

// The file name with its extension replaced (".tsb", ".tsa").
std::string ResultsFileName(const std::string& name, const std::string& extension);
// The stamp (packed date-time) and size of the .tsb beside Name; false when it is missing.
bool GetTSBFileStamp(const std::string& name, std::int32_t& stamp, std::int32_t& size);

// Writes the TSA file Name with the stamp and size of the .tsb beside it and the run facts
// of Info (its stamp and size are not used). False with the reason.
bool WriteTSAFile(const std::string& name, const TKyTSAInfo& info, std::string& errorText);
// Reads a TSA file; a version of 0 or less gives an empty record. False with the reason for
// a missing, short or damaged file (counts are bounded by the bytes left).
bool ReadTSAFile(const std::string& name, TKyTSAInfo& info, std::string& errorText);
// True when the .tsb beside Name still has the recorded stamp and size.
bool TSBFileStampMatches(const std::string& name, std::int32_t stamp, std::int32_t size);

// The run facts a script run gives: no test, not paused, the list's time scale, the case's
// user name.
TKyTSAInfo ScriptRunTSAInfo(TPowerSystem& ps);
// Writes Name.tsb (version 8) and then Name.tsa. False with the reason.
bool WriteResultsFiles(TPowerSystem& ps, const std::string& name, const TKyTSAInfo& info, std::string& errorText);

// A finished test is kept as a results pair of its own beside the default time data file,
// apart from the file a project brings and a practice run writes: "<stem> Test <n>" with the
// first n for which neither a .tsb nor a .tsa of that name exists (no extension).
std::string KeptTestRunName(const std::string& defaultFile);
// True when the .tsa beside the .tsb records an actual test: such a pair is written only
// once, when its test ends.
bool IsKeptTestRun(const std::string& tsb);
// The scoring workbook of a .tsb: the .xls of its name; for a kept test run without one of
// its own, that of the time data the test was taken on ("<stem>.xls").
std::string ScoringWorkbookOf(const std::string& tsb);

// The five custom result tables a scoring workbook receives, in this order, with their sheet
// names.
struct TKyCustomResultTable {
  std::string SheetName;
  // A header row ("Time", then each column's object and field), then one row per time point.
  std::vector<std::vector<std::string>> Rows;
};
std::vector<TKyCustomResultTable> ScoringResultTables(TKyOPFTimePointList& list);

// The scoring run into the scoring workbook ScoringBook (which must exist), in a running Calc
// when one is reached (grids/stringgrid/CalcBridge.h): Calc opens the workbook (or takes it as
// it has it open), each table fills the sheet whose name equals its own once trimmed and
// upper-cased or a new sheet put first, the sheet "Score" (put last when new) holds the run's
// score by the workbook's criteria (TimeStepScore.h) or why there is none, and its "Summary"
// becomes the active sheet; the workbook is neither saved nor closed, whatever it holds.
//
// Without a Calc, into the workbook file. A workbook that holds nothing but plain values, as
// the program's own writers make it (XlsxHoldsOnlyValues), is written again whole: each table
// fills the sheet of its name or, without one, is added before the first sheet, the sheet
// "Score" holds the run's score, the other sheets stay as they were and its "Summary" is the
// active sheet. Any other workbook is left as it is, since the spreadsheet writer makes new
// files only: a new workbook is written beside it, under a name no file has (its name with
// " Results" and, when taken, a number, extension .xlsx), with the five tables, each sheet
// added before the first, and the sheet "Summary", which is the active one: the scoring
// workbook's name and the run's score.
//
// False with the reason (nothing written); a missing scoring workbook gives the texts of the
// missing-file message.
struct TKyScoringOutcome {
  // The workbook that holds the scores: the scoring workbook in Calc, or the file written.
  std::string Written;
  bool InCalc = false;
  // The line for the message log: where the scores went and, without a Calc, why not there.
  std::string Report;
};
bool WriteScoringWorkbook(TKyOPFTimePointList& list, const std::string& scoringBook, TKyScoringOutcome& outcome,
                          std::string& errorText);
// The same with only the workbook that holds the scores.
bool WriteScoringWorkbook(TKyOPFTimePointList& list, const std::string& scoringBook, std::string& written,
                          std::string& errorText);

}  // namespace ky
