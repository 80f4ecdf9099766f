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
#include "case/tools/BusGroupSwap.h"
#include "case/tools/BusNumberSwap.h"
#include "case/tools/CompositeBusRenumbering.h"
#include "case/tools/EquivalentSelection.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/injection/InjectionGroupRecordsGrid.h"
#include "foundation/FileStringList.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "grids/OlderTextRecords.h"

namespace ky::fuzz {

// The kinds, by the first byte of the input (modulo their count).
inline constexpr std::array<const char*, 18> kCaseTextKinds{
    "PTI capability curves",  "PTI subsystems",           "older text injection groups", "older text display filters",
    "older text directions",  "older text substations",   "older text super areas",      "dummy-bus renumbering",
    "star-bus renumbering",   "bus number swap list",     "participation factors",       "line lengths",
    "study buses",            "OPF customisation",        "event script",                "bus group swap list",
    "bus group present numbers", "injection group import"};

// Reads File (the input after its first byte) as the kind into the case; files go to Folder.
// The kind is reported reached (fuzz::Reached) when its reader took the file.
inline void ReadCaseTextFile(std::uint8_t pick, std::string_view file, TPowerSystem& ps, const std::string& folder,
                             IKyLogSink* log) {
  const std::size_t kind = pick % kCaseTextKinds.size();
  const std::string name = folder + "/input" + std::to_string(kind) + ".txt";
  // The injection group import reads an auxiliary file too, script sections and all: its
  // input is confined to the scratch folder.
  const std::string text = kind == 17 ? ConfinedText(file) : std::string(file);
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
  std::string error;
  TFileStringList lines;
  bool took = false;
  switch (kind) {
    case 0:
      lines.LoadFromText(file, name);
      took = ReadCapabilityCurveFile(lines, ps, error, log);
      break;
    case 1:
      lines.LoadFromText(file, name);
      took = ImportPTISubsystemFile(lines, ps, error, log);
      break;
    case 2: took = ReadOlderTextRecords(name, ps, KyOlderTextInjectionGroups, error) > 0; break;
    case 3: took = ReadOlderTextRecords(name, ps, KyOlderTextDisplayFilters, error) > 0; break;
    case 4: took = ReadOlderTextRecords(name, ps, KyOlderTextDirections, error) > 0; break;
    case 5: took = ReadOlderTextRecords(name, ps, KyOlderTextBusSubstations, error) > 0; break;
    case 6: took = ReadOlderTextRecords(name, ps, KyOlderTextSuperAreas, error) > 0; break;
    case 7: took = RenumberMSLineDummyBusesFromFile(name, ps, log, error); break;
    case 8: took = RenumberStarBusesFromFile(name, ps, log, error); break;
    case 9: {
      // As the renumbering window: read, every record asked to swap, checked, then applied.
      TBusNumberSwapList& list = ps.BusSwapList();
      if (!list.ReadSwapFile(name)) break;
      list.SetAllSwapFlags(true);
      if (CheckBusSwapList(list, ps, false) == TBusSwapRefusal::None) took = list.RenumberCase(ps, nullptr) > 0;
      break;
    }
    case 10: took = ps.ReadParticipationFactorFile(name, true, error); break;
    case 11: took = LoadLineLengthsFile(ps, name, error) > 0; break;
    case 12: took = LoadStudyBusFile(ps, name, error); break;
    case 13: {
      std::istringstream in{std::string(file)};
      took = ReadOPFCustomization(in, name, ps).Ok();
      break;
    }
    case 14: {
      const TEventScriptRead read = ReadEventScript(file, name, ps, ps.EventChain(), 0);
      LogEventScriptRead(read, name);
      took = read.Events > 0;
      break;
    }
    case 15: {
      // As the group renumbering window: read, checked, then applied to the case.
      TBusGroupSwapList list(&ps);
      if (!list.LoadFromFile(name) || list.Empty()) break;
      took = true;
      if (!list.CheckNewNumbers(false) && !list.CheckPresentNumbers(false)) list.ApplyToCase(ps);
      break;
    }
    case 16: {
      TBusGroupSwapList list(&ps);
      took = list.LoadPresentNumbersFromFile(name, ps) && !list.Empty();
      break;
    }
    default: {
      // The questions take their default answers (deleting the case's groups first).
      TMessageSinkDialogPort port;
      took = ImportInjectionGroupsFromFile(ps, name, port);
      break;
    }
  }
  if (took) Reached(kCaseTextKinds[kind]);
}

}  // namespace ky::fuzz
