// The run-mode substation dialog's data without Qt: a substation's totals, generator
// reserves, bus voltage extremes and position; stepping through the case's substation list
// and finding one by number, name or ID; and the write-back of name, ID and position. The
// dialog keeps the substation's number and finds it again through it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/GeographyEntries.h"
#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TPowerSystem;

struct TSubstationRunEntries {
  bool Shown = false;
  // Texts by the control that shows them: cbSubNumber, cbSubName, cbSubID, the totals (LoadMW,
  // LoadMVR, GenMW, GenMVR, LossMW, LossMVR, IntMW, IntMVR, Shuntmw, shuntmvr), the reserves
  // (GenMWUp, GenMWDown, GenMVRUp, GenMVRDown), the bus facts (NBuses, NDeadBuses, MaxNomKV,
  // MinNomKV, MaxPUVolt, MinPUVolt, MaxBusAngle, MinBusAngle) and the position (txtLatitude,
  // txtLongitude blank when unknown; txtDatum).
  std::vector<std::pair<std::string, std::string>> Texts;

  const std::string& Text(const std::string& control) const;
};

// The substation numbered Number (nothing shown when there is none); Loaded receives the
// texts.
TSubstationRunEntries LoadSubstationRunEntries(const TPowerSystem& ps, int number, TLoadedTexts& loaded);

// The number of the next (Step 1) or previous (-1) substation of the case's list; none at
// the ends of the list.
std::optional<int> StepSubstation(const TPowerSystem& ps, int number, int step);

// The substation the typed number, name (blanks around ignored, any case) or ID (any case)
// names; none when no substation has it.
enum class TSubstationKey { Number, Name, ID };
std::optional<int> FindSubstationByText(TPowerSystem& ps, TSubstationKey key, const std::string& text);

struct TSubstationRunEdits {
  std::string Name, ID;
  // Written only while the geography page is shown.
  bool GeographyShown = true;
  TGeographyTexts Geography{};
};

// Writes the edited texts into the substation numbered Number, when the case view writes:
// name (kept to the 255 bytes the case stores, cut between characters; a blank one refuses
// the save, nothing written) and ID; a latitude or longitude only when it reads as a
// coordinate; the datum. Answers whether the save went through (true also when nothing was
// edited).
bool SaveSubstationRunEntries(TPowerSystem& ps, int number, const TSubstationRunEdits& edits,
                              const TLoadedTexts& loaded);

}  // namespace ky
