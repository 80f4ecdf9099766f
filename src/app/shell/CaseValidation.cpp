/*
 * Checks a case in two stages and counts what it finds. A read-only pass over buses and branches
 * collects contradictions as texts; only when there are none does the power flow's own check run,
 * which fills the same two counts. The function for entering Run mode wraps this check, or one the
 * caller hands in, in log lines with the time.
 */
#include "app/shell/CaseValidation.h"

#include <ctime>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "powerflow/CaseChecks.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

std::u16string CaseValidationLog(std::string_view key) { return GetLogText("KyMain", key); }

std::u16string NowText() {
  const std::time_t now = std::time(nullptr);
  char buffer[64];
  std::tm tm{};
  // The _r form fills the caller's own structure instead of a static one shared between threads.
  localtime_r(&now, &tm);
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return UTF8ToWide(buffer);
}

// A count right-aligned in three places.
std::u16string Width3(int value) {
  // 7 becomes two blanks and the digit; 1234 keeps its four digits.
  std::string text = std::to_string(value);
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  return UTF8ToWide(text);
}

// The records that contradict each other: the bus table (slots, number order, owner case),
// the devices each bus lists, the ends of each branch. One pass over each table.
std::vector<std::string> StructuralErrors(const TPowerSystem& ps) {
  std::vector<std::string> errors;
  const std::vector<TBus*>& buses = ps.Buses();
  // A bus counts as held when its own slot leads back to it. Slots start at 1: with three buses,
  // slot 3 is looked up at index 2, while 0 and 4 are turned down before the table is indexed. A
  // null bus is not held.
  const auto held = [&](const TBus* bus) {
    if (!bus || bus->GetCase() != &ps) return false;
    const std::int32_t slot = bus->GetTableIndex();
    return slot >= 1 && static_cast<std::size_t>(slot) <= buses.size() && buses[static_cast<std::size_t>(slot) - 1] == bus;
  };
  for (std::size_t i = 0; i < buses.size(); ++i) {
    const TBus* bus = buses[i];
    // The bus is named only in an error: a sound case makes no text.
    const auto fault = [&errors, bus](std::string_view what) {
      errors.push_back("bus " + std::to_string(bus->GetBusNum()) + " " + std::string(what));
    };
    if (bus->GetTableIndex() != static_cast<std::int32_t>(i) + 1) fault("has a wrong slot");
    // Numbers must rise strictly, so a duplicate is reported too. Each bus is compared only with
    // the one before it: for 1, 7, 3, 5 just bus 3 is named.
    if (i > 0 && buses[i - 1]->GetBusNum() >= bus->GetBusNum()) fault("is out of order");
    if (bus->GetCase() != &ps) fault("belongs to another case");
    for (const TGen* gen : bus->Generators())
      if (gen->GetBus() != bus) fault("lists a generator of another bus");
    for (const TBusLoad* load : bus->Loads())
      if (load->GetBus() != bus) fault("lists a load of another bus");
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (shunt->GetBus() != bus) fault("lists a switched shunt of another bus");
  }
  // A branch gives one error even when both of its ends fail.
  for (const TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch())
    if (!held(branch->GetFromBus()) || !held(branch->GetToBus()))
      errors.push_back("branch " + std::to_string(branch->GetListNumber()) + " joins a bus the case does not hold");
  return errors;
}

}  // namespace

TKyCaseValidation ValidateCase(TPowerSystem& ps) {
  TKyCaseValidation counts;
  for (const std::string& problem : StructuralErrors(ps)) {
    AddMessageToLog(CaseValidationLog("KYS_Log_ValidationError") + UTF8ToWide(problem), true);
    ++counts.Errors;
  }
  // This overload may repair the case, which is why it waits for a sound structure. After a
  // structural error the warnings therefore stay at 0.
  if (counts.Errors == 0) ValidateCase(ps, counts.Errors, counts.Warnings, true);
  return counts;
}

TKyCaseValidation ValidateCaseEnteringRunMode(TPowerSystem& ps,
                                              const std::function<TKyCaseValidation(TPowerSystem&)>& check) {
  const std::u16string file = UTF8ToWide(ps.GetCaseFileName());
  // Each log sentence is stored as numbered pieces ("key:1", "key:2") with the file name, counts
  // and time set between them.
  const auto piece = [](std::string_view key, int n) { return CaseValidationLog(std::string(key) + ":" + std::to_string(n)); };
  constexpr std::string_view started = "KYS_Log_ValidationOfCaseStarted";
  constexpr std::string_view completed = "KYS_Log_ValidationOfCaseCompleted";
  AddMessageToLog(piece(started, 1) + file + piece(started, 2) + NowText(), true);
  // An empty function object selects the standard check.
  const TKyCaseValidation counts = check ? check(ps) : ValidateCase(ps);
  if (counts.Errors <= 0)
    AddMessageToLog(piece(completed, 1) + file + piece(completed, 2) + Width3(counts.Errors) + piece(completed, 3) +
                        Width3(counts.Warnings) + piece(completed, 4) + NowText(),
                    true);
  return counts;
}

}  // namespace ky
