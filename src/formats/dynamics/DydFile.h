// GE dynamic data files (DYD, version 15 and later): the records of a file read into the
// model lists of the open case, and the case's dynamic models written as such a file.
//
// A record is a run of blank-separated entries over as many lines as it needs (a "/" ends a
// line's content and continues the record on the next line): the model name, the bus
// number, name and kV and the element ID, the second element of models that have one, the
// entry ":" that ends the invocation, then an optional "#..." entry, an optional "mva=" or
// "mwcap=" keyword and the parameters in the order of the model's GE list. Lines whose text
// begins with "#" are comments. After the record "LIST OF OUT OF SERVICE MODELS" every
// record only sets the status of a model the element has (": 1" in service, else out).
// The reader writes what it refuses, corrects or assumes to the message log.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TFileStringList;
class TPowerSystem;
class TTSGenericObject;
class TTSModelClass;

// The version this program writes and the oldest it reads.
inline constexpr int KyDYDVersion = 15;

// The records a reading refused: a value that is no number, not finite, out of its field's
// range or a fraction in a whole-number field (a parameter, a bus number, an "mva=" value, a
// meter's kind), a record with fewer parameters than its model needs. Such a record is
// logged with the file, its line, the model and the field, and skipped whole: nothing of it
// is made, and the element keeps the model it had.
struct TDydRefusals {
  // The file's name and the first line of the record in hand, for the messages.
  std::string FileName;
  int Line = 0;
  int Count = 0;
  // The first refused record's message.
  std::string First;
  // Logs the record's refusal (the first 100 of a file; then one line says that more are
  // not listed) and counts it.
  void Refuse(const std::string& text);
};

// Reads the records of the lines into the case. The whole file is split into records
// first: a file that ends inside a continued record is reported with its last line and
// aborts before any record acts, so the case keeps its dynamic data. Records that fail are
// logged and skipped (those refused for a value are counted in Refusals). With
// StopOnFirstError the first failing record aborts (what was read before it stays). A
// version below 15 sets Aborted and reads nothing. The result is the outcome of the last
// record; false also when the file ended inside a record.
bool ReadDydFile(TFileStringList& lines, bool stopOnFirstError, TPowerSystem& ps, bool& aborted, int version,
                 TDydRefusals* refusals = nullptr);
// The same for a file by its name; false with the reason (file and line) when it cannot be
// loaded, the read aborted, or a record was refused: the other records are read, one counted
// line says how many were not, and the reason is the first refused record's message.
// Changed tells whether the case's dynamic data may have changed (records were read).
bool ReadDydCaseFile(const std::string& fileName, TPowerSystem& ps, std::string& errorText, bool* changed = nullptr);

// One record's entries, dispatched by their upper-cased model name.
bool ReadDydRecord(TPowerSystem& ps, int version, std::string name, bool& nettingSection, bool outOfServiceMode,
                   std::vector<std::string>& entries, TDydRefusals& refusals);
// A record that names a generator model (Generator true) or a load model.
bool ReadDydModelRecord(bool generator, std::vector<std::string>& entries, TPowerSystem& ps, int& messageCount,
                        bool outOfServiceMode, int version, TDydRefusals& refusals);
// BLWSCC, ALWSCC, ZLWSCC and WLWSCC; Message receives what the dispatch reports. A value
// that is no number refuses the record (Refused set, Message the refusal).
bool ReadDydWsccLoadRecord(TPowerSystem& ps, int version, const std::vector<std::string>& entries,
                           bool outOfServiceMode, std::string& message, TDydRefusals& refusals);

// True for models whose values are on the generator's MVA base: synchronous machines other
// than GENTRA and the BPA MMG machines, and MOTOR1.
bool DydUsesGeneratorMVABase(const TTSModelClass& cls);
// A parameter value as the file writes it: 2 to 6 decimals by size, "." as point, trailing
// zeros dropped; more decimals when those do not give the stored single back.
std::string DydParameterText(double value);

// The case's models as a DYD file: generator by generator every machine, exciter, governor,
// stabilizer and other model, then the load characteristic models of loads and the WSCC
// records, then the out-of-service list.
// The models the format has no record for are not written: NotWritten, when given, counts
// them by model type.
std::string DydFileText(const TPowerSystem& ps, int version, std::map<std::string, int>* notWritten = nullptr);
// One model's line ("" when the format does not carry it); OutOfService gives the entry of
// the out-of-service list.
std::string DydModelText(const TPowerSystem& ps, int version, bool outOfService, const TTSGenericObject& model);
// Writes the text to the file (replaced safely), and logs the models not written in one
// counted line (to Log; null: the installed log). False with the reason.
bool WriteDydCaseFile(const std::string& fileName, const TPowerSystem& ps, int version, std::string& errorText,
                      IKyLogSink* log = nullptr);

}  // namespace ky
