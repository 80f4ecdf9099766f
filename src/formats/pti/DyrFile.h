// PTI dynamics data files (DYR, version 30): the records of a file read into the model
// lists of the open case, and the case's dynamic data written as such a file.
//
// A record is a run of tokens ending with "/", over as many lines as it needs: the bus (or
// owner, zone, area; 0 for the whole system), the model name in quotes, the device ID, then
// the parameters. GENCLS, GENSAL, GENSAE, GENROU, GENROE and GENDCO have their own token
// order; every other model is built by the text-record constructor of its record base.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "stability/records/TSGenericObject.h"

namespace ky {

class TFileStringList;
class TPowerSystem;
class TTSGenericObjectList;

// The version of the DYR files this program reads and writes.
inline constexpr int KyDYRVersion = 30;

struct TDYRReadResult {
  // The file's name as messages show it (set by ReadDYRCaseFile; kept by ReadDYRFile).
  std::string Source;
  bool Aborted = false;
  // Records that became model records, and records refused (each logged).
  int Records = 0;
  int Refused = 0;
  // Records of models this program does not have, skipped (one counted line per model), and
  // lines that hold no model record at all (a notice each).
  int Skipped = 0;
  int NotModels = 0;
  // Records of a model that an earlier record of the file gave the same element (the later
  // one replaces it; one counted line names them).
  int Replaced = 0;
  // Why the file as a whole was not read, or the first refused record (file, line, field);
  // empty when every record was read.
  std::string ErrorText;
};

// Reads the lines into the case. Every record is checked and built first; the records go
// into their lists only when the file did not abort (a file ending inside a record, or a
// refused record with StopOnError): an aborted read leaves the case as it was. Each refused
// record (too few values, a value that is no number, a bus or machine the case lacks) is
// logged with the file, its line and the field, and left out. A record of a model this
// program does not have is skipped and counted (one log line per model name at the end); a
// record whose first value is no bus number (a scheduling line some tools append) is no
// model record and is skipped with a notice naming its line. True when every model record
// was read or skipped; false for a refused record, an aborted read, or a version other
// than 30 (nothing is then read).
bool ReadDYRFile(TFileStringList& lines, bool stopOnError, TPowerSystem& ps, int version,
                 TDYRReadResult& result);
// The same for a file by its name; false with the reason when it cannot be loaded.
bool ReadDYRCaseFile(const std::string& fileName, bool stopOnError, TPowerSystem& ps, int version,
                     TDYRReadResult& result);

// The text of "Model at bus N id I" for log lines ("USR..." records at bus 0: the name).
std::string DescribeDYRRecord(const std::string& modelName, const std::vector<std::string>& tokens);

// Builds the record of one record's tokens and, with Apply, adds it to its element's list
// (a model of the same type there is replaced); logs the outcome. Without Apply the record
// is handed back in Made with the list it belongs to.
struct TDYRMadeRecord {
  TTSGenericObjectList* List = nullptr;
  std::unique_ptr<TTSGenericObject> Record;
};
// Unknown, when given, is set for a model this program does not have (nothing is logged then:
// the caller counts it); Reason receives why a record was refused.
bool CreateModelFromDYRRecord(TPowerSystem& ps, int version, const std::vector<std::string>& tokens,
                              const std::string& modelName, std::vector<TDYRMadeRecord>* made,
                              bool* unknown = nullptr, std::string* reason = nullptr);

// One model record in DYR form (empty for a record the format does not carry).
std::string DYRRecordText(const TPowerSystem& ps, int version, const TTSGenericObject& record);
// The dynamic data of the case: every load characteristic record, then generator by
// generator the active machine, exciter, governor and stabilizer records and every active
// other record (a slack generator, with infinite-bus modelling on, as GENCLS with H 0).
std::string DYRFileText(const TPowerSystem& ps, int version);
// Writes that text to the file (replaced safely). False with the reason.
bool WriteDYRCaseFile(const std::string& fileName, const TPowerSystem& ps, int version,
                      std::string& errorText);

}  // namespace ky
