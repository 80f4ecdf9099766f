// The live link to a running Calc, through the office suite's UNO bridge: the program's
// KyCalcBridge.py (beside the program, run by the system's Python with the suite's python3-uno)
// connects to the Calc that accepts the connection of the settings, carries out one request
// and ends; Calc keeps what it was given on its screen (nothing is saved or closed).
//
// The connection is the setting "CalcConnection" under the program's "Environment" key, in
// the form Calc's --accept takes ("pipe,name=korvanto;urp;" when the setting is absent): a
// Calc started with
//     soffice --accept="pipe,name=korvanto;urp;"
// is the one reached. A request that finds no Calc answers Absent, so that the caller can
// write its workbook file instead and say so.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace ky {

// A cell as a spreadsheet takes it: empty, a number or a text.
using TKySheetValue = std::variant<std::monostate, double, std::string>;
using TKySheetRows = std::vector<std::vector<TKySheetValue>>;

// Cells of texts typed as the program's workbook writers type them: a cell of a text column,
// or one that does not read whole as one number, is a text; empty texts are empty cells.
// Rows and columns listed as text are texts throughout (a header row, a time column).
TKySheetRows TypedSheetRows(const std::vector<std::vector<std::string>>& cells, const std::vector<bool>& textColumns,
                            std::size_t textRows = 0);

// One table for a sheet.
struct TKyCalcSheet {
  std::string Name;
  TKySheetRows Rows;
  // The columns that get the text number format.
  std::vector<bool> TextColumns;
  // Where a workbook without a sheet of that name gets it: first, else last.
  bool First = true;
};

// An open spreadsheet document of the running Calc and its sheets.
struct TKyCalcDocument {
  std::string Title;  // its frame's title
  std::vector<std::string> Sheets;
};

enum class TKyCalcReach {
  Done,
  // No Calc accepts the connection, or the bridge is not installed: nothing was sent.
  Absent,
  // Calc was reached but refused or failed the request.
  Failed,
};

// The setting, or the connection used without one.
inline constexpr const char* KyDefaultCalcConnection = "pipe,name=korvanto;urp;";
std::string KyCalcConnection();

class TKyCalcBridge {
 public:
  explicit TKyCalcBridge(std::string connection = KyCalcConnection());
  const std::string& Connection() const { return connection_; }

  // The open spreadsheet documents, in the desktop's frame order.
  TKyCalcReach Documents(std::vector<TKyCalcDocument>& documents, std::string& reason) const;
  // The table into a document: Document (its index in Documents, Title as listed) or, with a
  // negative index, a new document of the one sheet Sheet.Name; with Existing the document's
  // sheet of that name, else a new sheet of that name put first. The sheet is made active,
  // emptied and filled. Sent is the document's title.
  TKyCalcReach Send(int document, const std::string& title, const TKyCalcSheet& sheet, bool existing,
                    std::string& sent, std::string& reason) const;
  // The tables into the workbook file, opened in Calc (or as Calc has it open): each fills the
  // sheet whose name equals its own once trimmed and upper-cased, else a new sheet put first
  // or last as it says; then the sheet Activate is made active when the workbook has it.
  // Title is the document's title.
  TKyCalcReach PutIntoWorkbook(const std::string& workbook, const std::vector<TKyCalcSheet>& sheets,
                               const std::string& activate, std::string& title, std::string& reason) const;

  // The words that tell a user there was no Calc to send to (for the reason an Absent answer
  // gave), what was done instead and how to start a Calc that is reached.
  std::string AbsentText(const std::string& reason, const std::string& instead) const;

 private:
  TKyCalcReach Run(const std::string& request, std::vector<std::vector<std::string>>& lines,
                   std::string& reason) const;
  std::string connection_;
};

}  // namespace ky
