// The commands of the contingency analysis window that act on the list as a whole: loading
// and saving the list in the program's own and foreign file formats (by the file dialogs'
// filter index), deleting the list or its results, setting and restoring the reference case,
// filtering the results again and producing the text report. Plain core code: questions go
// through the message sink and the window only picks the files.
#pragma once

#include <memory>
#include <string>

namespace ky {

class TCTGSet;
class TKyCTGStringGrid;
class TPowerSystem;

// The open dialog's filter indexes.
inline constexpr int KyCTGOpenAux = 1;
inline constexpr int KyCTGOpenText = 2;
inline constexpr int KyCTGOpenPTI = 3;
inline constexpr int KyCTGOpenPTIThrowOver = 4;
// The save dialog's filter indexes: 1 auxiliary, 2 text, 3 PTI by bus number, 4 PTI by
// 12-character name and kV, 5 PTI by 8-character name and kV.
inline constexpr int KyCTGSaveAux = 1;
inline constexpr int KyCTGSaveText = 2;
inline constexpr int KyCTGSavePTINumbers = 3;
inline constexpr int KyCTGSavePTINames12 = 4;
inline constexpr int KyCTGSavePTINames8 = 5;

// A file and the filter index a file dialog starts with (or was left with).
struct TCTGFileChoice {
  std::string FileName;
  int FilterIndex = 1;
};

// The filters of the two dialogs ("text|pattern|..." pairs).
std::string CTGOpenFileFilter();
std::string CTGSaveFileFilter();

// Where the open dialog starts: the environment's auxiliary file when set, else the case's
// file with the extension ".aux"; an existing file gives the index of its extension (".ctg" 2,
// ".con" 3, else 1). FileExists tells whether the file is there (then it is preselected).
TCTGFileChoice CTGOpenDialogStart(const TPowerSystem& ps, bool& fileExists);

// Loads the file by the filter index. With contingencies in the list, a silent replace
// clears the list first, else the user is asked whether to delete the existing ones (No
// adds the file's contingencies to them). A file that cannot be read is reported; after a
// read of kinds 1-3 the list is linked again to the comparison list when there is one. True
// when the file was read.
bool LoadContingencyFileOfKind(TPowerSystem& ps, const std::string& fileName, int filterIndex, bool replaceSilently);

// The open dialog's filter index of a file by its extension (".ctg" 2, ".con" 3, else 1):
// for a file named without choosing a filter.
int CTGOpenKindOfFile(const std::string& fileName);

// Loads the file into a list of its own, the open list put aside meanwhile and back
// unchanged afterwards (the elements' violation lists are made again from it). Null when the
// file could not be read (the user is told). Filter index 0 goes by the extension.
std::unique_ptr<TCTGSet> LoadContingencyFileAsNewList(TPowerSystem& ps, const std::string& fileName,
                                                      int filterIndex);

// The save dialog's last filter index, for the life of the program.
int& CTGLastSaveFilterIndex();
// Where the save dialog starts: the environment's auxiliary file unless it is empty or the
// last index was 4, else the case's file with ".aux" (the remembered index becomes 1).
TCTGFileChoice CTGSaveDialogStart(const TPowerSystem& ps);

// The name the file is written under for the filter index: ".aux" added to a name without
// extension (1), the extension made ".ctg" (2) or ".con" (3-5) unless it already is (in any
// letter case).
std::string CTGSaveFileName(const std::string& fileName, int filterIndex);

// Saves the list (the grid's selected rows only when asked, for the auxiliary file) by the
// filter index and remembers the index; the message log gets the file written. Results go
// into a text file when the list has them and they are always saved or the user agrees.
// WrittenName gets the name written; false with the reason when nothing was written (an
// empty reason: the user cancelled).
bool SaveContingencyFileOfKind(TPowerSystem& ps, TKyCTGStringGrid& grid, const std::string& fileName,
                               int filterIndex, bool onlySelected, std::string& writtenName, std::string& errorText);

// ---- The "Other" menu ----

// Asks, then clears the list and drops the comparison list. True when deleted.
bool DeleteAllContingenciesAsked(TPowerSystem& ps);
// Asks, then forgets every result and sets the run state to 0. True when cleared.
bool ClearAllContingencyResultsAsked(TPowerSystem& ps);
// Asks, then makes the present case the contingency reference. True when set.
bool SetContingencyReferenceAsked(TPowerSystem& ps);
// Puts the reference back and solves it; a failure is shown. True when it solved.
bool RestoreContingencyReferenceShown(TPowerSystem& ps);
// Every contingency's violations filtered again by the limit monitoring settings; the link
// to the comparison list is made again when there is one.
void FilterContingencyResultsByLimitMonitoring(TPowerSystem& ps);

// Every contingency (skipped ones too) gives its actions without a comment their text as
// comment. How many contingencies there were.
int FillBlankContingencyComments(TPowerSystem& ps);

// Asks for a percentage (again after a text that is no number) and makes every branch and
// interface violation whose OTDF (in percent) is below it inactive. The number of
// violations made inactive; -1 when the user cancelled.
int FilterViolationsByOTDFAsked(TPowerSystem& ps);

// The legacy tables of the list for the clipboard, by kind: 1 the violations of every
// contingency, 2 the definitions, 0 both under each contingency's whole row (no head line,
// an empty line after each contingency; the definitions only when DefinitionsShown). Lines
// are joined by CR LF, cells ended by a tab. The grid's linked grids follow each row in turn;
// the current row is put back at the end.
// With FullPrecision the real numbers of the records' fields are written at full precision
// (the shortest text that reads back to the value) instead of the grids' decimals.
std::string CTGCombinedTableText(TKyCTGStringGrid& grid, int kind, bool definitionsShown,
                                 bool fullPrecision = false);
// The sheet title of a kind for the spreadsheet export.
std::string CTGCombinedTableSheetTitle(int kind);
// Sends the legacy table of a kind (numbers at full precision) as a sheet titled by the kind
// to a spreadsheet workbook. False when the user cancelled or writing failed (with the
// reason).
bool SendCombinedTableToSpreadsheet(TKyCTGStringGrid& grid, int kind, bool definitionsShown, std::string& errorText);

// Writes the report (and, with the option to create tables, the table files beside it) and
// answers the text telling the user what was written (empty with ErrorText on failure). An
// existing file is written over only when the user agrees (Cancelled then tells a No).
std::u16string ProduceContingencyReport(TPowerSystem& ps, const std::string& fileName, bool& cancelled,
                                        std::string& errorText);

}  // namespace ky
