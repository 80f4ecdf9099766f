// The program's options in the settings store: every option value under the program's root
// key, by subkey ("Environment", "Solution", "BusView", "History", "Web Publishing",
// "MW*Distance", "ATC", "OPF", "TARQ", "dxToolbars11", "Display"), with a fixed name and type
// each. The options are read once when the main window is made, after every option object has
// its factory values, and written once when a close of the main window is confirmed.
//
// Reading takes the user's store; when the user's store lacks the program's root key, the
// machine-wide store (TKyRegistry::SystemFilePath) is read instead. Writing always goes to
// the user's store. A missing value keeps the option as it is, unless its row names a value
// for "absent". A value stored with another type than its row's is reported with
// "Invalid data type for '<name>'" and skipped; loading goes on. Integers narrower than 32
// bits are cut to their width when read. The OPF values are read and never written.
//
// Types: Integer (32-bit), Bool (written as a Boolean; an integer reads as one, not 0 =
// true), String, Float (a double).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/shell/ProgramSettings.h"

namespace ky {

class TKyProgram;
class TKyRegistry;

enum class TKyOptionType { Integer, Bool, String, Float };

using TKyOptionValue = std::variant<std::int32_t, bool, std::string, double>;

struct TKyOptionRow {
  std::string SubKey;      // below the program's root
  std::string Name;        // the name it is read by (names match without regard to case)
  std::string WriteName;   // the spelling it is written with
  TKyOptionType Type = TKyOptionType::Integer;
  int Bits = 32;           // 8 or 16: the option is narrower and the value is cut when read
  bool ReadOnly = false;   // read, never written
  std::optional<TKyOptionValue> Absent;  // taken when the store lacks the value
  std::function<TKyOptionValue()> Get;
  std::function<void(const TKyOptionValue&)> Set;
};

// The rows in the order they are read and written (the program's option objects, the
// settings, the case history's cap and the stored application mode of Program).
std::vector<TKyOptionRow> ProgramOptionRows(TKyProgram* program);

struct TKyOptionLoadResult {
  bool FromMachineStore = false;
  std::vector<std::string> WrongTypes;  // names of the values that were skipped
};

// Reads every row from the user's store, or from Machine when the user's store lacks the root
// key (Machine may be null), then applies the floors: a convergence tolerance not above 0
// becomes 0.01 and an MVA base not above 0 becomes 100. Each skipped value is shown once
// through the message sink.
TKyOptionLoadResult LoadProgramOptions(const TKyRegistry& user, const TKyRegistry* machine, TKyProgram* program);
// Writes every row that is not read-only (one save of the store).
void SaveProgramOptions(TKyRegistry& user, TKyProgram* program);

// "Invalid data type for '<name>'".
std::string InvalidOptionTypeText(std::string_view name);

// ---- Texts kept in single values ----

// The MW-mile table: "345.0_0.3000&138.0_0.5000&@" (nothing after "@" is read). "_" ends the
// kV level of the next entry (from entry 0 on), "&" the reactance of the entry just
// completed; a text that is not a number stores -1. Entries not named keep their values.
void ParseLineKVReactance(std::string_view text, std::array<TKyLineKVReactance, 12>& table);
std::string LineKVReactanceText(const std::array<TKyLineKVReactance, 12>& table);

}  // namespace ky
