// Process-wide mode flags (Run mode and the application submode), the submode table that
// the script language names, and a few small constant tables and letter helpers shared by
// several subsystems. The main window sets the flags; dialogs, commands and the change-event
// threads read them, so they are atomic.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ky {

// ---- Run mode and submode ----

bool IsRunMode();
// Sets the run-mode flag; returns true.
bool SetRunMode(bool flag);

// The current submode, an index into the submode table (0 at start).
std::uint8_t GetAppSubMode();
// Sets the current submode; returns 1.
int SetAppSubMode(std::uint8_t index);
// Keeps the current submode; RestoreAppSubMode sets it back to the kept one.
void SaveAppSubMode();
void RestoreAppSubMode();

// Application modes of the submode table.
inline constexpr std::uint8_t KyAppModeEdit = 0;
inline constexpr std::uint8_t KyAppModeRun = 1;
inline constexpr std::uint8_t KyAppModeRealTime = 2;

struct TAppSubModeRecord {
  std::string_view Name;
  std::uint8_t Mode;  // KyAppModeEdit, KyAppModeRun or KyAppModeRealTime
};

inline constexpr int KyAppSubModeCount = 9;
inline constexpr std::array<TAppSubModeRecord, KyAppSubModeCount> KyAppSubModeTable{{
    {"CASE", KyAppModeEdit},
    {"POWERFLOW", KyAppModeRun},
    {"CONTINGENCY", KyAppModeRun},
    {"ATC", KyAppModeRun},
    {"FAULT", KyAppModeRun},
    {"PV", KyAppModeRun},
    {"QV", KyAppModeRun},
    {"TIMESTEP", KyAppModeRun},
    {"RETRIEVE", KyAppModeRealTime},
}};

// The row of a submode index, read as the readers of the submode do: masked to its low seven
// bits. Null when the masked index names no row.
const TAppSubModeRecord* KyAppSubModeRecord(int index);
// The row of the current submode (null when it names no row).
const TAppSubModeRecord* KyCurrentAppSubModeRecord();
// The submode index of a name; upper-cased and trimmed first. None for an unknown name.
std::optional<std::uint8_t> KyFindAppSubMode(std::string_view name);

// ---- Shared constant tables ----

inline constexpr std::array<std::string_view, 3> KyLinearStepMethodNames{
    "Single Linear Step (SL)", "Iterated Linear Step (IL)", "(IL) then Full CTG Solution"};
inline constexpr std::array<std::string_view, 3> KyInclusionChoiceNames{"Include", "Exclude",
                                                                        "Default"};
inline constexpr std::array<std::string_view, 3> KyUseChoiceNames{"Use", "Ignore", "Only"};
inline constexpr std::array<std::string_view, 8> KyEventObjectKindNames{
    "Simulation",     "Bus",
    "Gen",            "Load",
    "Switched Shunt", "AC Line/Transformer",
    "DC Line",        "Dynamic Load"};
inline constexpr std::array<std::string_view, 12> KyEventActionNames{
    "None",
    "Apply Solid Fault",
    "Apply Fault with Impedance",
    "Apply Fault with Admittance",
    "Clear Fault",
    "Open",
    "Close",
    "Ramp Value",
    "Ramp Percent",
    "Setpoint Value",
    "Setpoint Percent",
    "Opened for UnderVoltage"};

// The text at a 0-based index of one of the tables above; empty when the index (often a
// number read from a file) is outside the table.
template <std::size_t N>
constexpr std::string_view KyTableText(const std::array<std::string_view, N>& table, int index) {
  return (index >= 0 && static_cast<std::size_t>(index) < N) ? table[static_cast<std::size_t>(index)]
                                                              : std::string_view();
}

// ---- Key fields inside SUBDATA blocks ----

// Which key fields the auxiliary writers use to name objects referred to inside SUBDATA
// blocks: 0 primary, 1 secondary, 2 label (0 at start). The case information options set it.
inline constexpr std::uint8_t KySubDataKeyPrimary = 0;
inline constexpr std::uint8_t KySubDataKeySecondary = 1;
inline constexpr std::uint8_t KySubDataKeyLabel = 2;
std::uint8_t GetSubDataKeyIdentifier();
void SetSubDataKeyIdentifier(std::uint8_t value);

// ---- Bulk record changes ----

// True while a grid or a case diagram window changes many records at once (deleting the
// rows of a selection, say). The operations over every open diagram window (relinking,
// unlinking a record) do nothing meanwhile; whoever set the flag relinks the windows once
// when it is done.
bool KyBulkRecordChangeActive();
// Sets the flag for its lifetime and gives the earlier state back at its end (also when an
// exception leaves the scope), so changes inside one another nest.
class TKyBulkRecordChange {
 public:
  TKyBulkRecordChange();
  ~TKyBulkRecordChange();
  TKyBulkRecordChange(const TKyBulkRecordChange&) = delete;
  TKyBulkRecordChange& operator=(const TKyBulkRecordChange&) = delete;

 private:
  bool saved_;
};

// ---- Small helpers ----

// The number of application (tool) kinds; the application list keeps one slot per kind.
inline constexpr int KyApplicationKindCount = 28;

// A set of 256 members (0 to 255).
using TKySet256 = std::bitset<256>;
void KyClearSet256(TKySet256& set);

// "A" for 1 ... the letter with code 64 + index when 1 <= index <= count; else empty.
std::string KyIndexToLetter(int index, int count);
// The upper-cased, trimmed text's first character code minus 64 ("B" -> 2) when that is
// between 1 and count; the default for an empty text or any other character.
int KyLetterToIndex(std::string_view text, int defaultIndex, int count);
// index + 1 while index is between 1 and count - 1; otherwise 1.
int KyNextIndexWrapped(int index, int count);

}  // namespace ky
