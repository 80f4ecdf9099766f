// Sending grid text to a spreadsheet. The second kind (target 1) goes into a running Calc
// (CalcBridge.h): a sheet of one of its open spreadsheet documents, or of a new one. Without a
// Calc to reach, and always for the first kind, the text becomes a sheet of an .xlsx workbook
// that the desktop's spreadsheet program opens (the message log says why when Calc was
// asked for). Such a workbook is a file this program wrote during the session; since the
// writer makes new files only, a workbook is written anew, with every sheet sent to it this
// session, at each send. Files that the session did not write are never touched: a new
// workbook gets a file name of its own in the send folder.
//
// Which workbook and sheet receive a send: with no workbook open (no Calc document, no
// workbook of the session) a new one without asking; the remembered target (per spreadsheet
// kind, for the program run: a workbook's path, a Calc document's title) is used without
// asking when it still applies; otherwise the send dialog asks
// (IKyGridFrontEnd::ChooseSpreadsheetTarget). Sheet names are made unique within their
// workbook and never longer than 31 characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grids/stringgrid/CalcBridge.h"
#include "grids/stringgrid/KyGridFrontEnd.h"

namespace ky {

class TKyObject;
class TKyObjectClass;
class TSGFieldList;

inline constexpr int KySheetNameMaxLength = 31;

// The base cut to MaxLength (at a character boundary), or "Result1" for an empty base; while a
// sheet of the list bears the name, the base followed by 1, 2 ... (the base shortened so that
// both fit), or for an empty base "Result2", "Result3" ... Without a list the first candidate.
std::string MakeUniqueSheetName(std::string_view base, int maxLength,
                                const std::vector<std::string>* sheets);

// Whether a typed sheet name may be used: 0 yes, 1 empty, 2 longer than 31 characters,
// 3 holds one of * / ? [ \ ] : (the file format forbids them).
int ValidateSheetName(std::string_view name);
// The message of a refused name (empty for 0).
std::u16string SheetNameErrorText(int code);

// One sheet as sent: its cells by row and column and which columns are text.
struct TKySpreadsheetSheet {
  std::string Name;
  std::vector<std::vector<std::string>> Cells;
  std::vector<bool> TextColumns;
};

struct TKySpreadsheetBook {
  std::string Path;
  std::vector<TKySpreadsheetSheet> Sheets;
};

// What the next send of a kind reuses.
struct TKyRememberedTarget {
  std::string Workbook;  // path; empty: none
  std::string Sheet;     // empty: none
  bool AlwaysCreate = false;
};

// The workbooks of the session and the remembered targets.
class TKySpreadsheetSession {
 public:
  // Sends a copy text (CR LF lines, tabs) as one sheet: chooses the target and puts the sheet
  // into the Calc document, or writes the workbook and opens it. False when the user
  // cancelled or sending or writing failed (with the reason).
  bool Send(int target, const std::string& text, const std::vector<bool>& textColumns,
            const std::string& baseName, std::string& errorText);

  const std::vector<TKySpreadsheetBook>& Books() const { return books_; }
  TKyRememberedTarget& Remembered(int target) { return remembered_[target == 1 ? 1 : 0]; }
  // The folder new workbooks go to (made when missing); a temporary folder until set.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& Folder() const { return folder_; }
  // Forgets the workbooks and the remembered targets (not the files).
  void Clear();
  // A file name in the folder that neither a workbook of the session nor a file has.
  std::string NewBookPath() const;

 private:
  bool SendToCalc(const TKyCalcBridge& calc, const std::vector<TKyCalcDocument>& documents, const std::string& copyText,
                  const std::vector<bool>& textColumns, const std::string& baseName, std::string& errorText);
  std::string folder_;
  std::vector<TKySpreadsheetBook> books_;
  TKyRememberedTarget remembered_[2];
};

TKySpreadsheetSession& KySpreadsheetSession();

// Writes the workbook (its sheets in order; text columns with the text number format, other
// cells as numbers where the whole text reads as one). False with the reason.
bool WriteSpreadsheetBook(const TKySpreadsheetBook& book, std::string& errorText);

// A sheet of objects of one type, named after the type: a row of the fields' variable names,
// then a row per object with each field's text (columns of fields whose kind is not numeric
// are text columns).
TKySpreadsheetSheet ObjectsSheet(const TKyObjectClass& cls, const std::vector<TKyObject*>& objects,
                                 const TSGFieldList& fields);

// The tab-separated lines of a copy text as cells.
std::vector<std::vector<std::string>> SplitCopyText(std::string_view text);

}  // namespace ky
