// GE EPC case files: reading any version, writing version 17, 15 or 14-and-earlier.
//
// An EPC file is a run of sections, each opened by a header line (its keyword, then a
// bracketed record count that is never trusted, then column captions) and ended by the
// first line that is not one of its records, which is the next section's header. Lines
// are split at blanks; double quotes hold a field with its blanks; a "/" outside quotes
// ends a line's data (and continues a multi-line record on the next line); lines that
// begin with "#" are comments. The file ends at "end" or at its last line.
//
// The EPC-only values of each element go to its GE record (network/ge/GERecords.h), from
// which the writer takes them back. Sections this library does not read yet are passed
// over; later parts plug their readers and writers in through RegisterEPCSection... .
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class IKyLogSink;
class TFileStringList;
class TKyObject;
class TKyObjectClass;
class TPowerSystem;

// The version codes.
inline constexpr int KyEPCVersion17 = 170;
inline constexpr int KyEPCVersion15 = 150;
inline constexpr int KyEPCVersion14 = 140;

struct TEPCReadOptions {
  // 170, 150 or 140: which columns the bus records hold.
  int Version = KyEPCVersion17;
  // The file is added to the case: records update the elements of their keys, every bus
  // read is marked external and the GE records note Created or Modified.
  bool Append = false;
  bool LogProgress = true;
  // Ask nothing: failing records are skipped silently, multi-section lines kept as sections.
  bool NoPrompt = false;
  // The area/zone/owner filter: a record is kept when its area, zone or owner is listed
  // (an empty list matches nothing; all three empty with FilterOn keep everything).
  bool FilterOn = false;
  bool IncludeTieLines = false;
  std::vector<std::int32_t> AreaFilter;
  std::vector<std::int32_t> ZoneFilter;
  std::vector<std::int32_t> OwnerFilter;
  bool HasAreaFilter = false;
  bool HasZoneFilter = false;
  bool HasOwnerFilter = false;
  // Generator reactive ranges narrower than this (Mvar) turn voltage regulation off.
  float VarLimitDeadband = 2.0F;
  // 0 keep multi-section lines as sections, 1 equivalence them where possible.
  int MultiSectionChoice = 0;
  // The GE base load flag sets the generator's post-contingency AGC response.
  bool BaseLoadFlagMeaning = false;
  // Log lines go here; null: the installed log.
  IKyLogSink* Log = nullptr;
};

struct TEPCReadResult {
  // 0 read, 1 bus table full, 2 aborted by the user.
  int LoadErrorCode = 0;
  // Why the read failed: the file, the line and the reason. Empty on success.
  std::string ErrorText;
};

// Reads the file's lines into the case. False when the bus table overflowed or the user
// aborted (the case then holds part of the file: read into a fresh case or a copy).
bool ReadEPCFile(TFileStringList& lines, TPowerSystem& ownerCase, const TEPCReadOptions& options,
                 TEPCReadResult& result);

// The keywords the reader opens a section with (the frame's own, the built-in sections and
// those registered), in the form it compares them: lower case, single blanks.
std::vector<std::string> EPCSectionKeywords();

struct TEPCWriteOptions {
  int Version = KyEPCVersion17;
  // 0 the whole case; 1 or more the buses of the external system and its boundary buses.
  int Subset = 0;
  // Write only elements that meet the case's area/zone filters.
  bool FilterActive = false;
  bool BaseLoadFlagMeaning = false;
  bool LogProgress = true;
  IKyLogSink* Log = nullptr;
};

// Writes the case as an EPC file. What the call changes in the case for its own length
// (bus names shortened to the version's width) is undone also when the stream fails; a
// failing stream raises std::ios_base::failure after the undo.
void WriteEPCFile(std::ostream& out, TPowerSystem& ownerCase, const TEPCWriteOptions& options);

// ---- The files through the dispatchers ----

// The version a file type reads and writes (8, 46: 170; 30: 150; 31: 140; 32: from the
// options); -1 for other types.
int EPCVersionOfFileType(int fileType);

// The three values a script may set for the next EPC read; the read takes them and puts
// the defaults back (deadband 2.0, sections kept, base load flag without meaning).
struct TEPCLoadPresets {
  float VarLimitDeadband = 2.0F;
  int MultiSectionChoice = 0;
  bool BaseLoadFlagMeaning = false;
};
void SetEPCLoadPresets(const TEPCLoadPresets& presets);
TEPCLoadPresets TakeEPCLoadPresets();

// The front end's questions for the file type "with options": the read options (false:
// the user cancelled, nothing is read) and the save options (false: nothing is written).
using TEPCReadOptionsChooser = std::function<bool(bool append, TEPCReadOptions& options)>;
using TEPCSaveOptionsChooser = std::function<bool(TEPCWriteOptions& options)>;
void SetEPCReadOptionsChooser(TEPCReadOptionsChooser chooser);
void SetEPCSaveOptionsChooser(TEPCSaveOptionsChooser chooser);
// Asks the installed save options chooser; true (the options as given) without one.
bool ChooseEPCSaveOptions(TEPCWriteOptions& options);

// Opens the file (or the text, when given) into the (fresh) case; appends it to the case
// (read into a copy first, so that a failed read leaves the case as it was; the append
// command of the program asks nothing, NoPrompt). False with the reason.
bool ReadEPCCaseFile(const std::string& fileName, const std::string* text, TEPCReadOptions options,
                     TPowerSystem& ownerCase, std::string& errorText);
bool AppendEPCCaseFile(const std::string& fileName, const std::string* text, TEPCReadOptions options,
                       TPowerSystem& ownerCase, std::string& errorText);
// Writes the file (replaced only by a complete new one); false with the reason.
bool WriteEPCCaseFile(const std::string& fileName, TPowerSystem& ownerCase, const TEPCWriteOptions& options,
                      std::string& errorText);

// Reads an extra EPC data file (or the text, when given): the GE records of its blocks for
// the elements of the case. Only a file that reads to its end changes the case: its GE data
// is then replaced by the file's records that found their elements. False with the reason
// (the file and the line), the case unchanged.
bool ReadExtraEPCDataFile(const std::string& fileName, const std::string* text, TPowerSystem& ownerCase,
                          std::string& errorText);

// Plugs the EPC file types (8, 30, 31, 32, 46) into the open, append and save dispatchers.
void RegisterEPCFileTypes();

// ---- Hooks for the sections read and written elsewhere ----

class TEPCReadContext;
class TEPCWriteContext;
// Reads the records of a section; returns with Keyword holding the next section's keyword.
using TEPCSectionReader = std::function<void(TEPCReadContext& context, std::string& keyword)>;
// Registers the reader of a section keyword (compared without regard to case).
void RegisterEPCSectionReader(std::string_view keyword, TEPCSectionReader reader);
// A step after all sections (generator reactive ranges, DC systems, interface branches);
// Order places it among the built-in steps (multi-section lines 40, duplicate circuits 60).
using TEPCPostReadStep = std::function<void(TEPCReadContext& context)>;
void RegisterEPCPostReadStep(int order, TEPCPostReadStep step);
// Writes one data section; Order is its place in the file (bus data 1, branch data 2,
// transformer data 3, generator data 4, load 5, shunt 6, svd 7, area 8, zone 9, interface
// 10, interface branch 11, dc bus 12, dc line 13, dc converter 14, z table 15, gcd 16,
// transaction 17, owner 18, motor 19, line data 20, qtable 21).
using TEPCSectionWriter = std::function<void(TEPCWriteContext& context)>;
void RegisterEPCSectionWriter(int order, TEPCSectionWriter writer);
// The record writer of a section written elsewhere, for the chosen records: the section's
// header with the list's count, then one record per element in list order. Sections:
// "transformer data" (branches; a winding of a three-winding transformer stands for the
// transformer), "generator data", "load data", "shunt data" (buses for their fixed shunts,
// line shunts, switched shunts in bus shunt mode), "svd data", "motor data", "line data"
// (branches). An empty writer removes one.
using TEPCRecordWriter = std::function<void(TEPCWriteContext& context, const std::vector<const TKyObject*>& elements)>;
void RegisterEPCRecordWriter(std::string_view section, TEPCRecordWriter writer);

// ---- Chosen records as an EPC fragment ----

// The record classes whose chosen records can be written (exactly these, not classes derived
// from them): buses, branches, three-winding transformers, generators, loads, switched
// shunts, line shunts, areas, zones, interfaces and their elements, study transactions,
// owners, GE motors, reactive capability points, multi-section lines, impedance correction
// tables and the DC classes.
bool IsEPCExportableClass(const TKyObjectClass& recordClass);
// Writes the chosen records of the class (in row order) as the data sections that hold
// them, without header sections and without "end"; names are fitted and the lines and
// transformers the format cannot carry handled as a whole-case write does, all put back
// afterwards. The writer's filter is off and its subset 0. A failing stream raises
// std::ios_base::failure after the restore.
void WriteEPCSelectedRecords(std::ostream& out, TPowerSystem& ownerCase, const TKyObjectClass& recordClass,
                             const std::vector<TKyObject*>& chosen, int version, bool baseLoadFlagMeaning);
// The same into a file, replaced or (Append) added to; false with the reason.
bool SaveEPCSelectedRecords(const std::string& fileName, bool append, TPowerSystem& ownerCase,
                            const TKyObjectClass& recordClass, const std::vector<TKyObject*>& chosen, int version,
                            bool baseLoadFlagMeaning, std::string& errorText);
// The same with its questions, as the case grids save their selected records: the file (the
// plain file type or the one with options, which then asks for the version and the meaning
// of the base load flag), whether an existing file is overwritten or appended to; errors are
// shown. False when nothing was written.
bool SaveEPCSelectedRecordsAsked(TPowerSystem& ownerCase, const TKyObjectClass& recordClass,
                                 const std::vector<TKyObject*>& chosen);
// Gives the case grids their item for saving selected records as an EPC fragment (start-up).
void RegisterEPCGridCommand();

}  // namespace ky
