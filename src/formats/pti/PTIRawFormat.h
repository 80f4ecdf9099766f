// PTI power-flow cases in the RAW text format, revisions 23 to 33 (33 reads as 32) and 35.
//
// A file has three header lines (change code, MVA base and, from revision 31, the revision,
// the rating units and the frequency; then two title lines), then data sections in an order
// that depends on the revision, each a run of records ended by a terminator record ("0").
// The reader reads a file into the case it is given section by section. A record that lacks
// a field its section needs, or a section that meets the end of the file, ends the read with
// an error that names the file and the line; the open and append entries below read into a
// fresh case (append: a copy of the present one), so a failed read leaves the open case as
// it was.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class IKyLogSink;
class TFileStringList;
class TPowerSystem;
class TStudyTrans;

// The highest revision whose layouts the reader shares with every later one; 33 reads with
// them and its own bus limits and last sections, 35 with its own records besides (node
// numbers, twelve ratings, switching devices, named shunts), which it reads as the older
// records they extend. 34 and anything above 35 are refused.
inline constexpr int kRawNewestLayout = 32;
inline constexpr int kRawHighestReadable = 35;

struct TRawReadOptions {
  // The revision to read (23 to 33), or 0 to detect it (DetectPTIRawRevision).
  int Revision = 0;
  // How the star bus of a three-winding transformer is numbered: 0 next to the primary
  // bus, 1 above the highest bus number, 2 from StarStartNumber.
  int StarNumberingMode = 0;
  int StarStartNumber = 1;
  // Loads in another area than their bus: 0 let the program decide (the transactions are
  // made without a report; the open entry keeps them only when they do not make the
  // areas' control errors larger, ReviewRawLoadTransactions), 1 create MW transactions
  // (and log them), 2 create none.
  int LoadTransactionOption = 0;
  // Log the progress lines and the warnings.
  bool LogProgress = true;
  // The file changes or extends the present case (the file's change code 1 also sets it);
  // every bus read is marked external.
  bool ChangeMode = false;
  // Log lines go here; null: the installed log.
  IKyLogSink* Log = nullptr;
};

struct TRawReadResult {
  // The revision read (after detection).
  int Revision = 0;
  // 0 read, 1 bus table full, 3 nothing after the header, 30 failed.
  int LoadStatus = 0;
  // Set when a bus record failed and the answer was to abort.
  bool Aborted = false;
  // Why the read failed: the file, the line and the reason. Empty on success.
  std::string ErrorText;
  // Records left out (each logged).
  int Warnings = 0;
};

// The revision of the file from its header or, for files before revision 31, from its
// section count and the field counts of chosen records; 0 when no rule applies. Lines that
// begin with "@!" before the header are skipped. The cursor is left anywhere.
int DetectPTIRawRevision(TFileStringList& lines);

// Reads the file's lines into the case. True when the whole file was read; false with the
// reason in Result (the case may then hold part of the file: read into a fresh case).
bool ReadPTIRawFile(TFileStringList& lines, TPowerSystem& ownerCase,
                    const TRawReadOptions& options, TRawReadResult& result);

// Opens the file into the (fresh) case with the revision of the file type (0: detect).
bool ReadPTIRawCaseFile(const std::string& fileName, const std::string* text, int revision,
                        TPowerSystem& ownerCase, IKyLogSink* log, int& warnings,
                        std::string& errorText);

// Appends the file (revision 0: detected) to the case in change mode (buses marked external, no load
// transactions): it is read into a copy of the case, which replaces the case's contents only
// when the read succeeded. False with the reason, the case then unchanged.
bool AppendPTIRawFile(const std::string& fileName, int revision, TPowerSystem& ownerCase,
                      IKyLogSink* log, int& warnings, std::string& errorText);

// The change code (IC) of the header of the last RAW file read; 0 before any. The RAW
// writer puts it into its header.
int LastRawChangeCode();
void SetLastRawChangeCode(int code);

// ---- Writing ----

struct TRawWriteOptions {
  // 23 to 27 or 29 to 32 (28 writes as 27).
  int Revision = 32;
  // 0 the whole case; 1 the external system (branches with both buses external), 2 with
  // its ties (branches with one bus external).
  int FilterMode = 0;
  // The date and time of the header; none: the present time.
  std::optional<double> Now;
  // What the revision cannot hold is logged here, one counted line per kind (null: the
  // installed log).
  IKyLogSink* Log = nullptr;
};

// Writes the case as a RAW file of the revision. Names longer than the revision's width are
// shortened for the call, the RAW_LOAD transactions switched off and multi-terminal DC
// records prepared, and all of it undone afterwards, also when writing fails. What writing
// leaves changed in the case: regulated-bus sides of transformers, the simulation's current
// day and time, the areas' and zones' bus counts, DC tap steps of 0 (0.00625), switched
// shunt blocks of 10 or more steps (split into blocks of at most 9), impedance correction
// tables of 12 or more points (resampled to 11). A failing stream raises
// std::ios_base::failure after the undo.
void WritePTIRawFile(std::ostream& out, TPowerSystem& ownerCase, const TRawWriteOptions& options);

// Writes the file (replaced only by a complete new one); false with the reason.
bool WritePTIRawCaseFile(const std::string& fileName, TPowerSystem& ownerCase, const TRawWriteOptions& options,
                         std::string& errorText);

// The revision a RAW file type writes (2: 32, 3: 27 ...); -1 for other types (36 too).
int RawWriteRevisionOfFileType(int fileType);

// ---- Transactions for loads outside their bus's area ----
// A pair of study MW transactions named "RAW_LOAD" between a bus's area and the area of a
// load of that bus carries the MW of all such loads between the two areas.

// Makes the pairs (once per pair of areas, holding the signed sum of the loads' MW); false
// when none was made, or when the case holds RAW_LOAD transactions already. The report,
// when given, gets a line per new pair (or the reason none was made).
bool CreateRawLoadTransactions(TPowerSystem& ps, std::vector<std::string>* report);
// Deletes every RAW_LOAD pair with a report line each; false when there was none.
bool RemoveRawLoadTransactions(TPowerSystem& ps, std::vector<std::string>& report);
// The enabled RAW_LOAD pairs, each once (the side of the lower-numbered area).
std::vector<TStudyTrans*> ListRawLoadTransactions(const TPowerSystem& ps);
// Keeps the enabled RAW_LOAD pairs when the summed magnitude of the control errors of the
// areas they join, from the case's present values, is not larger with them than without
// them (then logs the notice with a line per pair and answers true); otherwise deletes
// them. Nothing happens without such pairs.
bool ReviewRawLoadTransactions(TPowerSystem& ps, IKyLogSink* log);
// The log block that explains the RAW_LOAD pairs: a rule, the notice, the report lines and
// a rule.
std::vector<std::string> RawLoadTransactionNotice(const std::vector<std::string>& report);

// The texts of the options dialog's two buttons: the caption "added the following" (or
// "none created") and, a line each after a carriage return and line feed, the report of
// CreateRawLoadTransactions; likewise for RemoveRawLoadTransactions.
std::string AddRawLoadTransactionsText(TPowerSystem& ps);
std::string RemoveRawLoadTransactionsText(TPowerSystem& ps);

// The revision a RAW file type reads (2 and 36: 0, detect); -1 for other types.
int RawRevisionOfFileType(int fileType);
// The RAW file type that writes the revision, or the revision nearest to it that one writes
// (33: the type of 32).
int RawFileTypeWritingRevision(int revision);
// The revision the RAW file is in (DetectPTIRawRevision over its lines); 0 when the file
// cannot be read or its revision not told.
int RawRevisionOfFile(const std::string& fileName);

// ---- Values set for the next read ----

// The values a script may set for the next RAW read (open or append): the read takes them
// and puts the start values back, so they apply to that read only (star buses next to the
// primary bus, numbering from 1, the load transactions left to the program).
struct TRawLoadPresets {
  int LoadTransactionChoice = 0;
  int StarNumberingMode = 0;
  std::int32_t StarStartNumber = 1;
};
void SetRawLoadPresets(const TRawLoadPresets& presets);
TRawLoadPresets TakeRawLoadPresets();

// ---- Reading and writing with options (file type 36) ----

// A RAW file type a user may choose, named by its file-type name without blanks.
struct TRawFileTypeChoice {
  std::uint8_t FileType = 2;
  std::string Name;
};
// The types to choose from, sorted by name: every RAW type but 36 (for a save also but 2,
// whose revision would be detected).
std::vector<TRawFileTypeChoice> RawFileTypeChoices(bool forSave);
// The type whose name without blanks is the text without blanks; 2 when none is.
std::uint8_t RawFileTypeOfChoice(std::string_view text);

// Asks the user for the RAW file type and the read options of a read with options; Append
// is set for an append (whose load transaction option stays 2). False when the user
// cancelled.
using TRawOptionsChooser = std::function<bool(bool append, std::uint8_t& fileType, TRawReadOptions& options)>;
// Installs the front end's chooser (the options dialog); an empty one removes it. Without a
// chooser a read with options detects the revision and takes the default options.
void SetRawOptionsChooser(TRawOptionsChooser chooser);

// Asks the user for the RAW file type of a save with options (type 36); false when the user
// cancelled (nothing is written).
using TRawSaveChooser = std::function<bool(std::uint8_t& fileType)>;
// Installs the front end's chooser; without one a save with options writes revision 32.
void SetRawSaveChooser(TRawSaveChooser chooser);

// Plugs the RAW file types into the open and append dispatchers (a case that holds buses
// is appended to, an empty one opened into). Called once through
// RegisterForeignCaseFormats.
void RegisterPTIRawFileTypes();

}  // namespace ky
