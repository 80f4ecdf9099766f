// The program-wide settings of the generated views. Every bus view copies them when it is
// made and writes a value back whenever the user changes it there, so that the next view
// starts with the latest choice; the main window keeps the stored ones in the settings file
// (subkey "BusView"). The histories of every bus and substation shown live for the run.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TObjectHistoryList;

// Whether another view opens when one is open: 0 Always, 1 Never, 2 Prompt.
inline constexpr std::uint8_t KyViewsAlways = 0;
inline constexpr std::uint8_t KyViewsNever = 1;
inline constexpr std::uint8_t KyViewsPrompt = 2;

// The value kinds of a bus view.
inline constexpr std::uint8_t KyBusViewSystemState = 0;
inline constexpr std::uint8_t KyBusViewInputData = 1;
inline constexpr std::uint8_t KyBusViewCustom = 2;
inline constexpr std::uint8_t KyBusViewDefineCustom = 3;

struct TBusViewGlobals {
  // Bus views.
  std::int32_t Tiers = 1;
  bool ShowSerial = true;
  bool IncludeFieldLabels = true;
  bool ShowFieldSuffixes = true;
  bool ShowEquivalentLines = true;
  bool RepresentMultiSection = true;
  std::uint8_t Kind = KyBusViewSystemState;
  bool Consolidated = false;
  bool OnlyBreakers = true;
  std::string CustomViewName;
  std::uint8_t MultipleViews = KyViewsPrompt;
  // Kept in the settings file; the boxes take the bus colour rule.
  std::int32_t BusLinkColor = 0xFFFFFF;
  // Substation views.
  std::uint8_t SubViewMultipleViews = KyViewsPrompt;
  bool SubViewRepresentMultiSection = true;
};

TBusViewGlobals& BusViewGlobals();
// Every bus shown in any bus view, most recent first, each once.
TObjectHistoryList& GlobalBusHistory();
// Every substation (or bus without one) shown in any substation view, the same way.
TObjectHistoryList& GlobalSubstationHistory();
// The start values and empty histories (the program's start, and tests).
void ResetBusViewGlobals();

}  // namespace ky
