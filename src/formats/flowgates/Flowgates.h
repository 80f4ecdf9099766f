// Flowgates into and out of the case's interfaces: PROMOD interface files (read) and the
// NERC book of flowgates (read from a CSV file or an .xlsx workbook, written to an .xlsx
// workbook). The interface grid's import and export commands call these.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TKyProgress;
class TPowerSystem;

// ---- PROMOD interface files ----

// Every flowgate becomes a pair of interfaces, "FORWARD " and "REVERSE " followed by its
// name, with MW limits and branch elements; flowgates after the BASE line may carry
// CONTINGENCY blocks whose branches open as contingent elements of the pair. A syntax error
// stops the read with a message (through the message sink) and an error text naming the
// file, the line number and the line; the case is then unchanged, as the whole file is
// checked before anything is made.
bool ReadPROMODFlowgates(const std::string& fileName, const std::string* text, TPowerSystem& ownerCase,
                         IKyLogSink* log, std::string& errorText);

// ---- The NERC book of flowgates ----

// The eleven columns of the book, row 1 of a worksheet or the first line of a CSV file.
const std::vector<std::string>& NERCBookHeaders();

// The answer to "keep a flowgate some of whose elements were not found?": 0 no, 1 yes,
// 2 yes to all, 3 no to all. The default asks through the message sink.
using TFlowgateKeepQuestion = std::function<int(const std::string& errors)>;

struct TNERCReadResult {
  int Added = 0;
  std::string ErrorText;
};

// Reads the rows (header row first) into interfaces; the number added, or an error text
// naming the file and row (the case then unchanged). A progress, when given, moves from
// where it stands to its maximum as the rows are read.
bool ReadNERCFlowgateRows(const std::vector<std::vector<std::string>>& rows, const std::string& fileName,
                          TPowerSystem& ownerCase, IKyLogSink* log, TNERCReadResult& result,
                          const TFlowgateKeepQuestion& keep = {}, TKyProgress* progress = nullptr);
bool ReadNERCFlowgatesFromCSV(const std::string& fileName, TPowerSystem& ownerCase, IKyLogSink* log,
                              TNERCReadResult& result, const TFlowgateKeepQuestion& keep = {},
                              TKyProgress* progress = nullptr);
// The worksheet named "Flowgates" or "Flowgate" (any case), else the only worksheet.
bool ReadNERCFlowgatesFromWorkbook(const std::string& fileName, TPowerSystem& ownerCase, IKyLogSink* log,
                                   TNERCReadResult& result, const TFlowgateKeepQuestion& keep = {},
                                   TKyProgress* progress = nullptr);

// The rows of the book for the case's interfaces (header row first).
std::vector<std::vector<std::string>> NERCFlowgateRows(TPowerSystem& ownerCase);
// Writes the rows as a new workbook with one worksheet "FLOWGATES"; false with the reason.
// A progress, when given, moves from where it stands to its maximum as the rows are written.
bool WriteNERCFlowgatesToWorkbook(const std::string& fileName, TPowerSystem& ownerCase, std::string& errorText,
                                  TKyProgress* progress = nullptr);

}  // namespace ky
