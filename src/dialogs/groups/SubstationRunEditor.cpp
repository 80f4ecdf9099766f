/*
 * Turns one substation into display texts keyed by control name and writes edited ones back.
 * Loading remembers the name and ID texts in the TLoadedTexts that saving compares with, so the
 * same object must go from LoadSubstationRunEntries to SaveSubstationRunEntries. Name and ID are
 * written through SaveSubstationNameAndID, the position through the geography helpers. The step
 * and find functions answer with a number, which later calls look up again.
 */
#include "dialogs/groups/SubstationRunEditor.h"

#include "case/PowerSystem.h"
#include "dialogs/groups/GroupTotals.h"
#include "dialogs/groups/SubstationEditor.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/groups/Substation.h"

namespace ky {

namespace {

constexpr std::size_t kMaxSubstationName = 255;

std::string FieldText(const TSubstation& sub, std::uint16_t field, int width, int decimals) {
  return TrimBlank(sub.SGGetField(field, 0, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(decimals)));
}

}  // namespace

const std::string& TSubstationRunEntries::Text(const std::string& control) const { return ControlText(Texts, control); }

TSubstationRunEntries LoadSubstationRunEntries(const TPowerSystem& ps, int number, TLoadedTexts& loaded) {
  TSubstationRunEntries e;
  // Cleared before the lookup, so that a missing substation leaves no texts of the one shown
  // earlier to compare with.
  loaded.Clear();
  TSubstation* sub = SubstationByNumber(ps, number);
  if (!sub) return e;
  e.Shown = true;
  const TGroupTotalTexts t = GroupTotalTexts(ps, *sub);
  namespace gf = groupfield;
  e.Texts = {{"cbSubNumber", RightJustifyText(std::to_string(sub->GetNumber()), 4)},
             {"cbSubName", sub->GetName()},
             {"cbSubID", sub->GetSubID()},
             {"LoadMW", t.LoadMW},
             {"LoadMVR", t.LoadMvar},
             {"GenMW", t.GenMW},
             {"GenMVR", t.GenMvar},
             {"LossMW", t.LossMW},
             {"LossMVR", t.LossMvar},
             {"IntMW", t.IntMW},
             {"IntMVR", t.IntMvar},
             {"Shuntmw", t.ShuntMW},
             {"shuntmvr", t.ShuntMvar},
             {"GenMWUp", t.GenUp},
             {"GenMWDown", t.GenDown},
             {"GenMVRUp", t.GenMvarUp},
             {"GenMVRDown", t.GenMvarDown},
             {"NBuses", FieldText(*sub, gf::fBGNumBuses, 6, 0)},
             {"NDeadBuses", FieldText(*sub, gf::fsgBGNDeadBus, 6, 0)},
             {"MaxNomKV", FieldText(*sub, gf::fBGMaxNominalKV, 8, 2)},
             {"MinNomKV", FieldText(*sub, gf::fBGMinNominalKV, 8, 2)},
             {"MaxPUVolt", FieldText(*sub, gf::fBGMaxPUVolt, 7, 4)},
             {"MinPUVolt", FieldText(*sub, gf::fBGMinPUVolt, 7, 4)},
             {"MaxBusAngle", FieldText(*sub, gf::fBGMaxVoltDeg, 8, 2)},
             {"MinBusAngle", FieldText(*sub, gf::fBGMinVoltDeg, 8, 2)}};
  PutGeographyTexts(sub->GetLatitude(), sub->GetLongitude(), sub->GetDatum(), e.Texts, loaded);
  for (const char* control : {"cbSubName", "cbSubID"}) loaded.Remember(control, e.Text(control));
  return e;
}

std::optional<int> StepSubstation(const TPowerSystem& ps, int number, int step) {
  int index = 0;
  if (!ps.GetSubstationByNumber(number, index)) return std::nullopt;
  // Steps by list position, not by number: in a list of 3, 7 and 12, step 1 from 7 (position 1)
  // gives 12, and from 12 there is no position 3, so none.
  const TSubstation* next = ps.GetSubstation(index + step);
  if (!next) return std::nullopt;
  return next->GetNumber();
}

std::optional<int> FindSubstationByText(TPowerSystem& ps, TSubstationKey key, const std::string& text) {
  const TSubstation* sub = nullptr;
  switch (key) {
    // Text that is no number is read as 0, which no substation answers to.
    case TSubstationKey::Number: sub = SubstationByNumber(ps, ReadEntryInteger(text).value_or(0)); break;
    case TSubstationKey::Name: sub = ps.FindSubstationByName(text); break;
    case TSubstationKey::ID: sub = ps.FindSubstationByID(text); break;
  }
  if (!sub) return std::nullopt;
  return sub->GetNumber();
}

bool SaveSubstationRunEntries(TPowerSystem& ps, int number, const TSubstationRunEdits& edits,
                              const TLoadedTexts& loaded) {
  TSubstation* sub = SubstationByNumber(ps, number);
  // With nothing to write to, the answer is true as well; false is kept for a blank name.
  if (!sub || !DialogWritesCase(ps)) return true;
  // Every entry is read before anything is written.
  const std::string name = LeadingCharacters(edits.Name, kMaxSubstationName);
  // An edit to either one sends both, so an ID edit alone is also refused while the name is blank.
  const bool nameOrID = loaded.Edited("cbSubName", edits.Name) || loaded.Edited("cbSubID", edits.ID);
  if (nameOrID && TrimBlank(name).empty()) return false;
  const TGeographyEdits geography = ReadGeographyEdits(edits.Geography, edits.GeographyShown, loaded);

  // The answer can be dropped: the substation, the write permission and the nonblank name have
  // been checked above.
  if (nameOrID) SaveSubstationNameAndID(ps, number, name, edits.ID);
  if (ApplyGeographyEdits(*sub, geography)) ps.SetModified(true);
  return true;
}

}  // namespace ky
