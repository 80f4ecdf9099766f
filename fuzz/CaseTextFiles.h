// The small text files that change an open case, by kind, as fuzz_casetext reads them: the
// input's first byte picks the kind, the rest is the file. The replays of the target's findings
// read them through the same function, so that a finding replays as the target ran it.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "analysis/opf/OPFCustomFile.h"
#include "analysis/sensitivity/MWDistance.h"
#include "analysis/simulation/EventScript.h"
#include "case/PowerSystem.h"
#include "case/tools/BusNumberSwap.h"
#include "case/tools/CompositeBusRenumbering.h"
#include "case/tools/EquivalentSelection.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "foundation/FileStringList.h"
#include "grids/OlderTextRecords.h"

namespace ky::fuzz {

// The kinds, by the first byte of the input (modulo their count).
inline constexpr std::array<const char*, 15> kCaseTextKinds{
    "PTI capability curves", "PTI subsystems",          "older text injection groups", "older text display filters",
    "older text directions", "older text substations",  "older text super areas",      "dummy-bus renumbering",
    "star-bus renumbering",  "bus number swap list",    "participation factors",       "line lengths",
    "study buses",           "OPF customisation",       "event script"};

// Reads File (the input after its first byte) as the kind into the case; files go to Folder.
inline void ReadCaseTextFile(std::uint8_t pick, std::string_view file, TPowerSystem& ps, const std::string& folder,
                             IKyLogSink* log) {
  const std::size_t kind = pick % kCaseTextKinds.size();
  const std::string name = folder + "/input" + std::to_string(kind) + ".txt";
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));
  std::string error;
  TFileStringList lines;
  switch (kind) {
    case 0:
      lines.LoadFromText(file, name);
      ReadCapabilityCurveFile(lines, ps, error, log);
      break;
    case 1:
      lines.LoadFromText(file, name);
      ImportPTISubsystemFile(lines, ps, error, log);
      break;
    case 2: ReadOlderTextRecords(name, ps, KyOlderTextInjectionGroups, error); break;
    case 3: ReadOlderTextRecords(name, ps, KyOlderTextDisplayFilters, error); break;
    case 4: ReadOlderTextRecords(name, ps, KyOlderTextDirections, error); break;
    case 5: ReadOlderTextRecords(name, ps, KyOlderTextBusSubstations, error); break;
    case 6: ReadOlderTextRecords(name, ps, KyOlderTextSuperAreas, error); break;
    case 7: RenumberMSLineDummyBusesFromFile(name, ps, log, error); break;
    case 8: RenumberStarBusesFromFile(name, ps, log, error); break;
    case 9: {
      // As the renumbering window: read, every record asked to swap, checked, then applied.
      TBusNumberSwapList& list = ps.BusSwapList();
      if (!list.ReadSwapFile(name)) break;
      list.SetAllSwapFlags(true);
      if (CheckBusSwapList(list, ps, false) == TBusSwapRefusal::None) list.RenumberCase(ps, nullptr);
      break;
    }
    case 10: ps.ReadParticipationFactorFile(name, true, error); break;
    case 11: LoadLineLengthsFile(ps, name, error); break;
    case 12: LoadStudyBusFile(ps, name, error); break;
    case 13: {
      std::istringstream in{std::string(file)};
      ReadOPFCustomization(in, name, ps);
      break;
    }
    default: LogEventScriptRead(ReadEventScript(file, name, ps, ps.EventChain(), 0), name); break;
  }
}

}  // namespace ky::fuzz
