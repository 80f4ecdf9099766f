// The contingency analysis window's list commands (see CTGListCommands.h).
#include "analysis/contingency/CTGListCommands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <filesystem>
#include <system_error>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/CTGListMaintenance.h"
#include "analysis/contingency/CTGPTIFiles.h"
#include "analysis/contingency/CTGReport.h"
#include "analysis/contingency/CTGTextFile.h"
#include "analysis/contingency/ContingencyRun.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "grids/ViolationGrids.h"
#include "objects/FieldTypeTable.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kCTGListCommandsSection = "CtgAnFrm";

std::u16string CTGListCommandsMsg(std::string_view key) { return GetMsgText(kCTGListCommandsSection, key); }
std::u16string CTGListCommandsMsg(std::string_view key, int piece) {
  return GetMsgText(kCTGListCommandsSection, std::string(key) + ":" + std::to_string(piece));
}

// The result keeps its dot and is in capitals: "a.Con" gives ".CON", and a name without an
// extension gives an empty string. The lambda takes unsigned char because toupper is undefined for
// negative values.
std::string UpperExtension(const std::string& fileName) {
  std::string ext = std::filesystem::path(fileName).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
  return ext;
}

// An extension that matches apart from case is kept as typed, so "A.CTG" stays with ".ctg".
// Another one is replaced: "a.txt" becomes "a.ctg".
std::string WithExtension(const std::string& fileName, const std::string& ext) {
  std::string upper = ext;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (UpperExtension(fileName) == upper) return fileName;
  return std::filesystem::path(fileName).replace_extension(ext).string();
}

std::string CaseFileAux(const TPowerSystem& ps) {
  const std::string& name = ps.GetCaseFileName();
  if (name.empty()) return std::string();
  return std::filesystem::path(name).replace_extension(".aux").string();
}

bool Exists(const std::string& fileName) {
  std::error_code ec;
  // With ec the test reports an error as false instead of throwing. A folder of that name does not
  // count as a file.
  return !fileName.empty() && std::filesystem::is_regular_file(fileName, ec);
}

// A cell's text as the grid shows it or, with FullPrecision, a real number's cell at full
// precision: the record's value where the grid shows it as a number and the value rounds to
// what is shown (texts, blanks and values the grid shows converted keep the grid's text).
std::string FullPrecisionCellText(const TKyStringGrid& grid, int row, int col, bool fullPrecision) {
  const std::string shown = grid.GetCellText(row, col);
  if (!fullPrecision || grid.ColumnKind(col) != KyFieldKindReal) return shown;
  const TKyObject* record = grid.GetRecord(row);
  if (!record) return shown;
  const std::string trimmed = TrimCopy(shown);
  bool ok = false;
  const double displayed = ShortStrToRealCheck(trimmed, ok, 0);
  if (!ok) return shown;
  bool valid = false;
  const double value =
      static_cast<double>(record->SGGetValue(grid.FieldTypeOfColumn(col), grid.CellFieldLocation(row, col), 0, valid));
  if (!valid || !std::isfinite(value)) return shown;
  // With an exponent, the digits after the point do not tell the rounding step, so such text is
  // kept.
  if (trimmed.find_first_of("eE") != std::string::npos) return shown;
  const std::size_t point = trimmed.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(trimmed.size() - point - 1);
  // Half a unit of the last digit shown. "12.35" has 2 decimals, so half is 0.005: a value of
  // 12.3456 lies 0.0044 away and goes out in full, while 12.36 lies 0.01 away and leaves the shown
  // text. The small extra terms below absorb floating-point error at the boundary.
  const double half = 0.5 * std::pow(10.0, -decimals);
  if (std::fabs(value - displayed) > half * (1 + 1e-9) + 1e-12 * std::fabs(value)) return shown;
  return FormatRealRoundTrip(value);
}

}  // namespace

std::string CTGOpenFileFilter() {
  return "Korvanto Contingency File (*.aux)|*.aux|Korvanto (Ver 5,6,7) Contingency Files (*.ctg)|*.ctg|"
         "PTI Contingency Files (*.con)|*.con|PTI Load Throw Over Files (*.thr;*.dat)|*.thr;*.dat";
}

std::string CTGSaveFileFilter() {
  return "Korvanto Contingency File (*.aux)|*.aux|Korvanto (Ver 5,6,7) Contingency Files (*.ctg)|*.ctg|"
         "PTI Contingency Files (*.con)|*.con|PTI Contingency Files 12 Char Name kV (*.con)|*.con|"
         "PTI Contingency Files 8 Char Name kV (*.con)|*.con";
}

// The auxiliary file of the environment options comes first, then the case's own name with .aux.
// Only a file that exists sets the filter from its extension; otherwise the choice keeps its
// default filter.
TCTGFileChoice CTGOpenDialogStart(const TPowerSystem& ps, bool& fileExists) {
  TCTGFileChoice choice;
  choice.FileName = TrimCopy(TTesEnvironmentOptions::getSEOAuxiliaryFile());
  if (choice.FileName.empty()) choice.FileName = CaseFileAux(ps);
  fileExists = Exists(choice.FileName);
  if (fileExists) choice.FilterIndex = CTGOpenKindOfFile(choice.FileName);
  return choice;
}

int CTGOpenKindOfFile(const std::string& fileName) {
  const std::string ext = UpperExtension(fileName);
  // Every extension but these two counts as auxiliary, .thr and .dat included, so the load throw
  // over reader runs only when the caller passes its filter index.
  return ext == ".CTG" ? KyCTGOpenText : ext == ".CON" ? KyCTGOpenPTI : KyCTGOpenAux;
}

// Reads a file through the usual loader while the open list is set aside, and returns a copy of
// what was read, with its results. Null means that the load failed. A filter index of 0 or less
// lets the extension decide.
std::unique_ptr<TCTGSet> LoadContingencyFileAsNewList(TPowerSystem& ps, const std::string& fileName,
                                                      int filterIndex) {
  if (filterIndex <= 0) filterIndex = CTGOpenKindOfFile(fileName);
  // Holds the open list while the case is without it. It may be null, hence the test before it is
  // attached again.
  std::shared_ptr<TCTGSet> present = ps.DetachCTGSet();
  std::unique_ptr<TCTGSet> loaded;
  // The copy has to be taken before the second detach, which takes the set it is copied from out
  // of the case.
  if (LoadContingencyFileOfKind(ps, fileName, filterIndex, true)) loaded = ps.CTGSet().CloneWithResults();
  // The fresh list goes; the open list comes back as it was.
  ps.DetachCTGSet();
  if (present) ps.AttachCTGSet(std::move(present));
  // Needed after success and failure alike, since the case's set has been exchanged in both.
  RebuildViolationLinks(ps);
  return loaded;
}

// Reads the file into the case's present set and answers whether that worked. Existing
// contingencies are cleared silently or after a Yes. A No is not a cancel: they stay and the
// reading goes on.
bool LoadContingencyFileOfKind(TPowerSystem& ps, const std::string& fileName, int filterIndex, bool replaceSilently) {
  TCTGSet& set = ps.CTGSet();
  if (set.HasContingencies()) {
    if (replaceSilently) {
      set.Clear();
    } else if (KyMessageDlg(CTGListCommandsMsg("KYS_Msg_DeleteExistingCtgs"), KyDlgCustom, KyBtnYes | KyBtnNo, 0, KyResultYes,
                            false) == KyResultYes) {
      set.Clear();
    }
  }
  bool loaded = false;
  switch (filterIndex) {
    case KyCTGOpenText: loaded = ReadContingencyTextFile(ps, fileName, true).Opened; break;
    case KyCTGOpenPTI: loaded = ReadPTIContingencyFile(ps, fileName); break;
    // A missing file leaves the switch with loaded still false and gets the general message below.
    // One that exists returns true from here, with or without records.
    case KyCTGOpenPTIThrowOver:
      // A file without records is told, not an error; the comparison link stays as it is.
      if (!Exists(fileName)) break;
      if (!ReadPTILoadThrowOverFile(ps, fileName))
        KyMessageDlg(CTGListCommandsMsg("KYS_Msg_NoLoadThrowOverRecords"), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
      return true;
    default: {
      TKyGenericDataModel* model = &ps;
      std::string error;
      loaded = LoadAuxFile(fileName, model, KyAuxFileKindAux, GetKyLogSink(), error);
      break;
    }
  }
  if (!loaded) {
    KyShowMessage(CTGListCommandsMsg("KYS_Msg_SomethingWrongWithFile", 1) + u"\r\n" + CTGListCommandsMsg("KYS_Msg_SomethingWrongWithFile", 2) +
                      UTF8ToWide(fileName),
                  false);
    return false;
  }
  // The reading may have changed the set's records, so the links to the comparison set are made
  // again.
  if (TCTGSet* comparison = ps.GetComparisonCTGSet()) set.LinkComparisonSet(*comparison);
  return true;
}

// One index for the whole process. It is handed out by reference because the save functions below
// write through it.
int& CTGLastSaveFilterIndex() {
  static int index = KyCTGSaveAux;
  return index;
}

TCTGFileChoice CTGSaveDialogStart(const TPowerSystem& ps) {
  TCTGFileChoice choice;
  const std::string environment = TrimCopy(TTesEnvironmentOptions::getSEOAuxiliaryFile());
  if (!environment.empty() && CTGLastSaveFilterIndex() != KyCTGSavePTINames12) {
    choice.FileName = environment;
  } else {
    choice.FileName = CaseFileAux(ps);
    // Falling back to the case's .aux name also resets the remembered filter, so that the name and
    // the filter offered agree.
    CTGLastSaveFilterIndex() = KyCTGSaveAux;
  }
  choice.FilterIndex = CTGLastSaveFilterIndex();
  return choice;
}

// The text and PTI kinds force their extension: "out.txt" becomes "out.ctg" or "out.con". The
// auxiliary kind keeps whatever extension is there and completes only a bare name, "out" to
// "out.aux".
std::string CTGSaveFileName(const std::string& fileName, int filterIndex) {
  switch (filterIndex) {
    case KyCTGSaveText: return WithExtension(fileName, ".ctg");
    case KyCTGSavePTINumbers:
    case KyCTGSavePTINames12:
    case KyCTGSavePTINames8: return WithExtension(fileName, ".con");
    default:
      return std::filesystem::path(fileName).has_extension() ? fileName
                                                             : std::filesystem::path(fileName).string() + ".aux";
  }
}

// writtenName receives the name really used, before anything is written, so it is set on failure
// too. onlySelected reaches only the auxiliary save; the other writers are given the case and no
// selection.
bool SaveContingencyFileOfKind(TPowerSystem& ps, TKyCTGStringGrid& grid, const std::string& fileName,
                               int filterIndex, bool onlySelected, std::string& writtenName, std::string& errorText) {
  errorText.clear();
  writtenName = CTGSaveFileName(fileName, filterIndex);
  bool results = false;
  bool written = false;
  switch (filterIndex) {
    case KyCTGSaveText:
      // The tests run from left to right, so the user is asked only when there are results and the
      // option does not already say yes.
      results = ps.CTGSet().HasResults() &&
                (TCTGOptions::getCTG_AlwaysSaveResults() || TKyCTGStringGrid::AskSaveViolations());
      written = WriteContingencyTextFile(ps, writtenName, results, errorText);
      break;
    case KyCTGSavePTINumbers:
    case KyCTGSavePTINames12:
    case KyCTGSavePTINames8:
      // The first two flags choose names over numbers and 8 characters over 12: numbers give false
      // and false, 12-character names true and false, 8-character names true and true.
      written = WritePTIContingencyFile(ps, writtenName, filterIndex != KyCTGSavePTINumbers,
                                        filterIndex == KyCTGSavePTINames8, false, false, errorText);
      break;
    default: written = grid.SaveWithRelated(writtenName, onlySelected, errorText); break;
  }
  // Remembered before the result is tested, so a failed save keeps its kind for the next attempt
  // as well.
  CTGLastSaveFilterIndex() = filterIndex;
  if (!written) return false;
  std::u16string line = GetLogText(kCTGListCommandsSection, "KYS_Log_ContingencyInfo:1");
  // results can be true only for the text kind, so piece 2 does not appear for the others.
  if (results) line += GetLogText(kCTGListCommandsSection, "KYS_Log_ContingencyInfo:2");
  line += GetLogText(kCTGListCommandsSection, "KYS_Log_ContingencyInfo:3") + UTF8ToWide(writtenName);
  AddMessageToLog(line, false);
  return true;
}

bool DeleteAllContingenciesAsked(TPowerSystem& ps) {
  // No and Cancel are treated alike: only Yes goes on to delete.
  if (KyMessageDlg(CTGListCommandsMsg("KYS_Msg_DeleteAllCtgRecords"), KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0,
                   KyResultYes, false) != KyResultYes)
    return false;
  ps.CTGSet().Clear();
  // The comparison set is let go too, because it was linked to the records just cleared.
  ps.SetComparisonCTGSet(nullptr);
  ps.SetModified(true);
  return true;
}

bool ClearAllContingencyResultsAsked(TPowerSystem& ps) {
  if (KyMessageDlg(CTGListCommandsMsg("KYS_Msg_ClearResultsForAllRecords"), KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0,
                   KyResultYes, false) != KyResultYes)
    return false;
  ps.CTGSet().ClearAllResults();
  // State 0 is neither running (1) nor paused (2), the two states in which the contingency list
  // refuses Insert and Delete.
  ps.CTGSet().SetRunState(0);
  return true;
}

bool SetContingencyReferenceAsked(TPowerSystem& ps) {
  std::u16string text;
  // The question is five caption pieces, each on its own line.
  for (int piece = 1; piece <= 5; ++piece) {
    if (piece > 1) text += u"\r\n";
    text += CTGListCommandsMsg("KYS_Msg_SetTheCaseCurrentlyStoredInMem", piece);
  }
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return false;
  ps.SetCTGReferenceState(false);
  return true;
}

bool RestoreContingencyReferenceShown(TPowerSystem& ps) {
  std::string error;
  if (RestoreCTGReferenceState(ps, &error)) return true;
  // A failure without a text shows nothing; the caller still learns of it from the false.
  if (!error.empty()) KyShowMessage(UTF8ToWide(error), false);
  return false;
}

void FilterContingencyResultsByLimitMonitoring(TPowerSystem& ps) {
  for (const auto& r : ps.CTGSet().Records()) r->RefilterViolations(ps);
  // The order matters: the comparison links are made on the refiltered violations, and the
  // displays are refreshed last so that they show the final state.
  if (TCTGSet* comparison = ps.GetComparisonCTGSet()) ps.CTGSet().LinkComparisonSet(*comparison);
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
}

int FillBlankContingencyComments(TPowerSystem& ps) {
  int count = 0;
  for (const auto& r : ps.CTGSet().Records()) {
    r->FillBlankComments();
    ++count;
  }
  if (count > 0) ps.SetModified(true);
  return count;
}

// Asks again until the answer is a finite number or the user gives up. The result is -1 for giving
// up, else the sum of what the records' filters returned, which may be 0.
int FilterViolationsByOTDFAsked(TPowerSystem& ps) {
  constexpr const char* kCancelValue = "Enter a percentage";
  for (;;) {
    const std::optional<std::string> typed =
        KyInputQuery(CTGListCommandsMsg("KYS_Msg_FilterOutSmallOTDFs"), CTGListCommandsMsg("KYS_Msg_EnterPercToFilterOut"), kCancelValue);
    // A cancelled query is turned into the prompt text, so Cancel and an untouched prompt leave by
    // the same exit.
    const std::string answer = typed ? TrimCopy(*typed) : std::string(kCancelValue);
    if (answer == kCancelValue) return -1;
    const std::optional<double> percent = WholeTextToReal(answer);
    if (!percent || !std::isfinite(*percent)) {
      KyMessageDlg(CTGListCommandsMsg("KYS_Msg_InvalidPercEntered"), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
      continue;
    }
    int inactive = 0;
    // The number goes on as typed: "5" is passed as 5, not as 0.05.
    for (const auto& r : ps.CTGSet().Records()) inactive += r->FilterViolationsByOTDF(static_cast<float>(*percent));
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    return inactive;
  }
}

std::string CTGCombinedTableSheetTitle(int kind) {
  return kind == 1 ? "CTG Violation Data" : kind == 2 ? "CTG Definition Data" : "Contingency Data";
}

bool SendCombinedTableToSpreadsheet(TKyCTGStringGrid& grid, int kind, bool definitionsShown, std::string& errorText) {
  // The last argument asks for full precision, so real numbers reach the sheet with more digits
  // than the grid shows.
  const std::string text = CTGCombinedTableText(grid, kind, definitionsShown, true);
  return KySpreadsheetSession().Send(0, text, {}, CTGCombinedTableSheetTitle(kind), errorText);
}

// Makes each contingency row current in turn, so that the linked grids fill with its actions and
// violations, and reads their cells as tab-separated text. Kind 0 nests those rows under each
// contingency; kind 1 is a flat table of violations and kind 2 one of actions, each line led by
// the contingency's name. Either linked grid may be null and then adds nothing.
std::string CTGCombinedTableText(TKyCTGStringGrid& grid, int kind, bool definitionsShown, bool fullPrecision) {
  TKyCTGDefinitionGrid* definitions = grid.DefinitionGrid();
  TKyViolWithCTGStringGrid* violations = grid.ViolationGrid();
  // The walk below moves the current cell, so its place is noted before the grid is rebuilt.
  const int keptCol = grid.CurrentCol();
  const int keptRow = grid.CurrentRow();
  grid.MarkRecordsChanged();
  grid.RefreshData();
  const auto cells = [fullPrecision](TKyStringGrid& g, int row, int fromCol) {
    std::string text;
    // A tab follows each cell, the last one included, just as in the header line, so the columns
    // line up.
    for (int col = fromCol; col < g.ColCount(); ++col)
      text += FullPrecisionCellText(g, row, col, fullPrecision) + "\t";
    return text;
  };
  std::vector<std::string> lines;
  // The contingency grid's area, zone and owner columns lead the rows of kinds 1 and 2.
  std::vector<int> groupCols;
  std::string head = WideToUTF8(GetLogText(kCTGListCommandsSection, "KYS_Log_ContingencyName")) + "\t";
  if (kind != 0) {
    for (int col = 1; col < grid.ColCount(); ++col)
      for (const char* name : {"AreaName", "ZoneName", "OwnerName"})
        if (const auto field = FindFieldTypeByVariableName(name);
            field && grid.FieldTypeOfColumn(col) == *field && grid.GetColumnLocation(col) <= 1) {
          // The column numbers are kept so that the row prefix repeats the header's order: with
          // the area in column 3 and the zone in column 5, each line starts with name, area, zone.
          groupCols.push_back(col);
          head += WideToUTF8(GetLogText(kCTGListCommandsSection, "KYS_Log_CTG")) + WideToUTF8(grid.GetColHeader(col)) + "\t";
        }
    // The cast gives both branches a common type; the two grid classes are unrelated except
    // through their base.
    TKyStringGrid* other = kind == 1 ? static_cast<TKyStringGrid*>(violations) : definitions;
    if (other)
      for (int col = 1; col < other->ColCount(); ++col) head += WideToUTF8(other->GetColHeader(col)) + "\t";
    // Kind 0 gets no header line, because its lines mix the columns of up to three grids.
    lines.push_back(head);
  }
  for (int row = 1; row <= grid.RecordCount(); ++row) {
    const auto* record = dynamic_cast<const TCtgRec*>(grid.GetRecord(row));
    if (!record) continue;
    std::string prefix = record->GetName() + "\t";
    for (int col : groupCols) prefix += FullPrecisionCellText(grid, row, col, fullPrecision) + "\t";
    if (kind == 0) lines.push_back(cells(grid, row, 1));
    grid.SetCurrentCell(std::max(1, keptCol), row);
    // The linked grids must have followed the row before their cells are read below; otherwise the
    // lines would show another contingency's details.
    grid.FollowCurrentRow();
    // definitionsShown matters for kind 0 alone; kind 2 lists the actions regardless. In kind 0
    // one leading tab marks an action and two mark a violation.
    if (kind != 1 && definitions && (kind == 2 || definitionsShown))
      for (int r = 1; r <= definitions->RecordCount(); ++r)
        lines.push_back((kind == 2 ? prefix : std::string("\t")) + cells(*definitions, r, 1));
    if (kind != 2 && violations)
      for (int r = 1; r <= violations->RecordCount(); ++r)
        lines.push_back((kind == 1 ? prefix : std::string("\t\t")) + cells(*violations, r, 1));
    // An empty line closes each contingency's group.
    if (kind == 0) lines.push_back(std::string());
  }
  // The old cell is restored only if its row still exists after the rebuild. The linked grids are
  // then brought back in step with whatever row is current.
  if (keptRow >= 1 && keptRow <= grid.RecordCount()) grid.SetCurrentCell(keptCol, keptRow);
  grid.FollowCurrentRow();
  std::string text;
  // The break goes in front of every line but the first, so none is added after the last.
  for (std::size_t k = 0; k < lines.size(); ++k) text += (k ? "\r\n" : "") + lines[k];
  return text;
}

// Returns the text to show after success. An empty text means either that the user kept the
// existing file, with cancelled set, or that writing failed, with errorText left for the writer to
// fill.
std::u16string ProduceContingencyReport(TPowerSystem& ps, const std::string& fileName, bool& cancelled,
                                        std::string& errorText) {
  cancelled = false;
  errorText.clear();
  // The question comes only when the file exists; a new name is written without asking.
  if (Exists(fileName) && KyMessageDlg(CTGListCommandsMsg("KYS_Msg_AFileNameExists"), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0,
                                       KyResultYes, false) != KyResultYes) {
    cancelled = true;
    return {};
  }
  if (!WriteContingencyReport(ps, fileName, errorText)) return {};
  std::u16string text = CTGListCommandsMsg("KYS_Msg_MainReportFileAndTableFiles", 1) + u"\r\n" + std::u16string(10, u' ') +
                        UTF8ToWide(fileName) + u"\r\n";
  // Pieces 1 to 4 tell of the report with its tables, pieces 1, 5 and 6 of the report alone.
  if (TCTGOptions::getCTG_ReportCreateTables()) {
    std::string tables;
    // The main report has been written by now, so a failure here returns the empty text although
    // that file exists.
    if (!WriteContingencyTables(ps, fileName, tables, errorText)) return {};
    text += CTGListCommandsMsg("KYS_Msg_MainReportFileAndTableFiles", 2) + u"\r\n" + UTF8ToWide(tables) + u"\r\n" +
            CTGListCommandsMsg("KYS_Msg_MainReportFileAndTableFiles", 3) + u"\r\n\r\n" + CTGListCommandsMsg("KYS_Msg_MainReportFileAndTableFiles", 4);
  } else {
    text += CTGListCommandsMsg("KYS_Msg_MainReportFileAndTableFiles", 5) + u"\r\n\r\n" + CTGListCommandsMsg("KYS_Msg_MainReportFileAndTableFiles", 6);
  }
  return text;
}

}  // namespace ky
