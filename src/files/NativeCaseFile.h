// The native binary case file: the frame that holds a whole case in one file (and in the
// memory stream through which a case is copied).
//
// Layout (little-endian):
//   - four signature bytes: "KYB" + 0x1A for the standard form (.kyb), "KYO" + 0x1A for the
//     edition's form (.kyo);
//   - int32 file version (the present version is KyCaseFileVersion);
//   - the header: the creator's version text, the build date text (each a 16-bit length
//     and Windows-1252 bytes), the time of the last change (int64, seconds since the
//     epoch), an int32 count of description lines and the lines;
//   - the edition's form only: the user-record slot, an int32 version of the case's
//     identification record (0: none; 1 or 2) and the record (case/CaseIdentification.h);
//   - blocks, each an int32 block id, an int64 payload length and the payload, ended by id 0
//     with length 0.
//
// A block holds one kind of records of the case (buses, generators ...) or one case-wide
// list; element blocks start with an int32 record count and hold each record as its class
// writes it for the file's version. The blocks are registered explicitly (see
// RegisterNativeCaseBlock): each subsystem's registration function adds its blocks at
// start-up, and the writer writes them in ascending id, so the id is also the block's
// place in the file. A block whose owner is not built yet is registered without functions:
// it is written empty (payload length 0) and its bytes are skipped on reading, so its place
// is kept; an owner reads an empty payload as "nothing stored". A reader skips blocks it
// does not know by their length.
//
// Reading never trusts a count or a length: each is checked against the bytes that remain
// (of the file, then of the block) before anything is made. A damaged or truncated file is
// refused with a reason; records that read correctly but do not fit the case (a device on
// a bus the file lacks, a second record of one key) are reported in the log, left out, and
// reading goes on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/PSElement.h"

namespace ky {

class IKyLogSink;
class TGen;
class TKyStream;
class TPowerSystem;
class TStudyTrans;

// ---- Forms ----

enum class TNativeCaseForm : std::uint8_t {
  Standard,  // .kyb
  Edition,   // .kyo: also carries the case's user names and password digests
};

// The four bytes a file of each form starts with.
inline constexpr std::array<std::uint8_t, 4> KyNativeCaseStandardSignature{'K', 'Y', 'B', 0x1A};
inline constexpr std::array<std::uint8_t, 4> KyNativeCaseEditionSignature{'K', 'Y', 'O', 0x1A};

// The oldest file version the reader takes.
inline constexpr int KyCaseFileOldestVersion = 1;

// ---- Read result codes ----

inline constexpr int KyCaseReadOK = 0;
inline constexpr int KyCaseReadTooManyBuses = 1;
inline constexpr int KyCaseReadNewerVersion = 2;
// A file that cannot be read as a case: missing, damaged, truncated, or not a case file.
inline constexpr int KyCaseReadFailed = 3;
// A file of the edition's form where the standard form was asked for, and the reverse.
inline constexpr int KyCaseReadEditionForm = 40;
inline constexpr int KyCaseReadStandardForm = 41;
// The case's users and passwords refuse the reader (the edition's form with user records).
inline constexpr int KyCaseReadPasswordMismatch = 42;
inline constexpr int KyCaseReadDateNotValid = 43;

// ---- Blocks ----

// Block ids: the place of each kind of records in the file. Later subsystems register
// their blocks under the ids reserved for them here.
namespace native_case_block {
inline constexpr std::int32_t End = 0;
inline constexpr std::int32_t CaseSettings = 100;         // the case's options block
inline constexpr std::int32_t TitleLineCount = 102;       // the title lines of the description
inline constexpr std::int32_t TopologyOptions = 105;      // topology processing options
inline constexpr std::int32_t CustomFieldDescriptions = 110;
inline constexpr std::int32_t LimitSets = 120;
inline constexpr std::int32_t XFCorrections = 130;
inline constexpr std::int32_t Schedules = 135;            // the case's load schedules
inline constexpr std::int32_t Areas = 140;
inline constexpr std::int32_t Zones = 150;
inline constexpr std::int32_t Owners = 160;
inline constexpr std::int32_t Substations = 170;
inline constexpr std::int32_t Buses = 200;
inline constexpr std::int32_t Generators = 210;
inline constexpr std::int32_t Loads = 220;
inline constexpr std::int32_t SwitchedShunts = 230;
inline constexpr std::int32_t Branches = 300;
inline constexpr std::int32_t ThreeWindingTransformers = 310;
inline constexpr std::int32_t MultiSectionLines = 320;
inline constexpr std::int32_t DCLines = 330;
inline constexpr std::int32_t MultiTerminalDC = 340;
inline constexpr std::int32_t FactsDevices = 350;
inline constexpr std::int32_t SuperAreas = 400;
inline constexpr std::int32_t StudyTransactions = 410;
inline constexpr std::int32_t MWTransactions = 420;
inline constexpr std::int32_t InjectionGroups = 430;
inline constexpr std::int32_t InjectionGroupElementSets = 435;
inline constexpr std::int32_t Interfaces = 440;
inline constexpr std::int32_t Nomograms = 450;
inline constexpr std::int32_t Directions = 455;
inline constexpr std::int32_t BusHubs = 460;
inline constexpr std::int32_t TransmissionCorridors = 470;
inline constexpr std::int32_t TransientStability = 480;
inline constexpr std::int32_t ContingencySet = 485;  // the case's contingency set
inline constexpr std::int32_t ConnectionStatus = 487;  // connection status records
inline constexpr std::int32_t SupplementalClassifications = 490;  // from version 170
inline constexpr std::int32_t SupplementalData = 495;             // from version 170
// Case-wide lists.
inline constexpr std::int32_t GridLayouts = 500;          // the grid types' saved layouts
inline constexpr std::int32_t UserDefinedDisplays = 502;
inline constexpr std::int32_t AdvancedFilters = 505;     // the program's filter list
inline constexpr std::int32_t WindowExtras = 510;
inline constexpr std::int32_t CalculatedFields = 520;
inline constexpr std::int32_t CustomExpressions = 530;     // versions above 30
inline constexpr std::int32_t FaultSolver = 540;           // from version 36
inline constexpr std::int32_t ModelConditions = 550;       // from version 39
inline constexpr std::int32_t CustomGridSheets = 560;      // from version 70
inline constexpr std::int32_t DisplayOptionSets = 570;     // from version 76
inline constexpr std::int32_t BusViewOptionSets = 575;     // from version 82
inline constexpr std::int32_t ModelExpressions = 580;      // versions above 103
inline constexpr std::int32_t SelectByCriteria = 590;      // from version 125
inline constexpr std::int32_t FormattingList = 600;        // from version 127
inline constexpr std::int32_t ShapefileExports = 610;      // from version 140
inline constexpr std::int32_t HintValues = 620;            // from version 151
inline constexpr std::int32_t GeoDataViewStyles = 630;     // from version 193
inline constexpr std::int32_t Plots = 640;
inline constexpr std::int32_t OPFState = 800;              // from version 67
inline constexpr std::int32_t OPFSolutionState = 805;      // the OPF state record, from version 67
inline constexpr std::int32_t MarketPowerMarks = 810;      // from version 221
inline constexpr std::int32_t GeoDataViewOptions = 890;    // from version 173
inline constexpr std::int32_t OnelineArrangement = 900;
}  // namespace native_case_block

// What a block's writer has at hand.
struct TNativeCaseWriteContext {
  TKyStream& Stream;
  TPowerSystem& Case;
  int Version;
  IKyLogSink* Log;
  // Set by a writer that answers false.
  std::string ErrorText;
};

// What a block's reader has at hand. Stream holds exactly the block's payload.
class TNativeCaseReadContext {
 public:
  TNativeCaseReadContext(TKyStream& stream, TPowerSystem& ownerCase, int version,
                         IKyLogSink* log)
      : Stream(stream), Case(ownerCase), Version(version), Log(log) {}

  TKyStream& Stream;
  TPowerSystem& Case;
  int Version;
  IKyLogSink* Log;
  // Set by a reader that answers false; Code says how the read ends (KyCaseReadFailed
  // unless the reader names another code).
  std::string ErrorText;
  int Code = KyCaseReadFailed;

  // A record left out: logged, and counted.
  void Warn(const std::string& text);
  int Warnings() const { return warnings_; }
  // The generators in the order of the file's generator block, null for one left out (later
  // blocks that follow that order, such as the transient-stability section, skip its part);
  // not set until the generator block is read.
  std::optional<std::vector<TGen*>> GensInFileOrder;

  // A fix-up that needs every block read first (links by number across blocks).
  void AfterRead(std::function<void()> action) { afterRead_.push_back(std::move(action)); }
  // A change outside the case (process-wide settings), made only when the whole read
  // succeeded and the caller takes the settings (a case copy leaves them).
  void OnSuccess(std::function<void()> action) { onSuccess_.push_back(std::move(action)); }

  std::vector<std::function<void()>>& AfterReadActions() { return afterRead_; }
  std::vector<std::function<void()>>& SuccessActions() { return onSuccess_; }

 private:
  int warnings_ = 0;
  std::vector<std::function<void()>> afterRead_;
  std::vector<std::function<void()>> onSuccess_;
};

struct TNativeCaseBlock {
  std::int32_t Id = 0;
  // Names the block in error texts.
  std::string Name;
  // The block is in files of this version and later.
  int FirstVersion = 0;
  // Writes the payload; empty: the block is written empty.
  std::function<bool(TNativeCaseWriteContext&)> Write;
  // Reads the payload; empty: its bytes are skipped. A reader must take the whole payload.
  std::function<bool(TNativeCaseReadContext&)> Read;
};

// For the block of the id, while it is written empty (no writer yet, or a file version before
// the block's first): what the case holds that the block would keep ("3 colour maps"); the
// function answers an empty text when the case holds nothing of it. One per block id.
void RegisterNativeCaseLeftOut(std::int32_t blockId, std::function<std::string(TPowerSystem&)> leftOut);

// Registers the block at its id's place. A block of an id already registered takes its
// place: a later subsystem fills in the functions of a block registered empty.
void RegisterNativeCaseBlock(TNativeCaseBlock block);
// Reads a block of a list the program keeps rather than the case: Check reads the block's
// records without touching the program's list (false with the reason in ErrorText for a
// damaged block); Apply gets the same bytes once the whole case was read and its settings
// are taken, so a damaged file or a case copy leaves the program's list as it was.
bool ReadProgramListBlock(TNativeCaseReadContext& c, const std::function<bool(TKyStream&)>& check,
                          std::function<void(TKyStream&)> apply);

// The registered blocks in file order.
const std::vector<TNativeCaseBlock>& NativeCaseBlocks();
// The blocks of the case's elements built so far and the places of the rest, once at
// start-up (later calls do nothing; a subsystem's own registration may follow it).
void RegisterNativeCaseFileBlocks();

// ---- Writing and reading ----

// Writes the whole case for the version in the form. False with the reason when a record
// cannot be written in that version or the stream refuses bytes (the stream then holds a
// partial file). Tables of impedance correction numbered 128 or more are written under
// free numbers below 128 for versions up to 145 and keep their numbers afterwards.
bool WriteBinaryCase(TKyStream& stream, TPowerSystem& ownerCase, int version,
                     TNativeCaseForm form, std::string& errorText, IKyLogSink* log = nullptr);

struct TNativeCaseReadOptions {
  // The form the caller opens; a file of the other form is refused (codes 40 and 41).
  // Empty: either form.
  std::optional<TNativeCaseForm> ExpectedForm;
  // Take the settings outside the case (options) when the read succeeds; otherwise they
  // stay pending in the result.
  bool ApplySettings = true;
  // Log lines go here; null: the installed log.
  IKyLogSink* Log = nullptr;
};

struct TNativeCaseReadResult {
  int Code = KyCaseReadOK;
  std::string ErrorText;
  int Version = 0;
  TNativeCaseForm Form = TNativeCaseForm::Standard;
  // Records left out (each logged).
  int Warnings = 0;
  // With ApplySettings off: the settings that a successful read brought, for the caller to
  // take (ApplyPendingSettings) once it has decided to keep the case.
  std::vector<std::function<void()>> PendingSettings;
};

// Reads a whole native case from the stream into the case, which should be empty (a fresh
// case: the caller keeps its present case until this succeeds). False with the code and
// the reason; the case then holds what was read before the damage and is to be discarded.
bool ReadBinaryCase(TKyStream& stream, TPowerSystem& ownerCase,
                    const TNativeCaseReadOptions& options, TNativeCaseReadResult& result);
void ApplyPendingSettings(TNativeCaseReadResult& result);

// What a file of the version cannot keep of the case: the texts of the blocks that are
// written empty while the case holds something for them.
std::vector<std::string> NativeCaseLeftOut(TPowerSystem& ownerCase, int version);

// Writes the case to the file through a temporary file beside it, which replaces the file
// only when it was written and flushed completely. What the file cannot keep of the case is
// logged in one line first.
bool WriteBinaryCaseFile(const std::string& fileName, TPowerSystem& ownerCase, int version,
                         TNativeCaseForm form, std::string& errorText, IKyLogSink* log = nullptr);
// Reads the file (see ReadBinaryCase); a missing or unreadable file gives KyCaseReadFailed.
bool ReadBinaryCaseFile(const std::string& fileName, TPowerSystem& ownerCase,
                        const TNativeCaseReadOptions& options, TNativeCaseReadResult& result);

// Of the two study transactions of a pair the file stores one (reading it makes the pair):
// one that imports into an area on OPF control from an area that is not; otherwise the one
// whose importing area has the higher number, unless its mirror imports into OPF control.
bool IsStoredHalfOfStudyPair(const TStudyTrans& transaction);

// ---- Headers ----

// The description lines of a native case file's header; false when the file cannot be
// read as one.
bool ReadCaseDescription(const std::string& fileName, std::vector<std::string>& lines);
// For every native case file ("*.kyb") of the folder, in name order: a line of 77
// asterisks, "CASE HEADER: " and the file's path, another line of asterisks, the file's
// description lines and an empty line, to the log.
void BrowseCaseFileHeaders(const std::string& folder, IKyLogSink* log);

}  // namespace ky
