#include "oneline/caseview/ElementChoices.h"

#include <cstdio>

#include "case/PowerSystem.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

void ElementChoicesAdd(TKyChoiceBox* box, std::string text, TKyObject* object) {
  if (box) box->Items.push_back({std::move(text), object});
}

void ElementChoicesClear(TKyChoiceBox* box) {
  if (box) *box = {};
}

std::string ElementChoicesPadded(std::int32_t number, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, number);
  return text;
}

template <class Group>
void ElementChoicesFillGroups(const std::vector<Group*>& groups, bool addEntireCase, const TBusGroup* tiedTo,
                              TKyChoiceBox* names, TKyChoiceBox* numbers, TKyChoiceBox* numberNames,
                              TKyChoiceBox* nameNumbers, bool attach) {
  for (TKyChoiceBox* box : {names, numbers, numberNames, nameNumbers}) ElementChoicesClear(box);
  if (addEntireCase) {
    ElementChoicesAdd(names, "Entire Case", nullptr);
    ElementChoicesAdd(numbers, "  0", nullptr);
    ElementChoicesAdd(numberNames, "  0 (Entire Case)", nullptr);
    ElementChoicesAdd(nameNumbers, "Entire Case (0)", nullptr);
  }
  for (Group* group : groups) {
    if (!group) continue;
    if (tiedTo && (group == tiedTo || !group->IsTiedTo(tiedTo).Tied)) continue;
    TKyObject* object = attach ? group : nullptr;
    const std::int32_t number = group->GetNumber();
    char nameNumber[300];
    std::snprintf(nameNumber, sizeof nameNumber, "%-8s (%d)", group->GetName().c_str(), number);
    ElementChoicesAdd(names, group->GetName(), object);
    ElementChoicesAdd(numbers, attach ? ElementChoicesPadded(number, 3) : std::to_string(number), object);
    ElementChoicesAdd(numberNames, std::to_string(number) + " (" + group->GetName() + ")", object);
    ElementChoicesAdd(nameNumbers, nameNumber, object);
  }
}

}  // namespace

void FillAreaComboBoxes(const TPowerSystem& ps, bool addEntireCase, const TBusGroup* tiedTo, TKyChoiceBox* names,
                        TKyChoiceBox* numbers, TKyChoiceBox* numberNames, TKyChoiceBox* nameNumbers, bool attach) {
  std::vector<TArea*> areas;
  for (int slot = 1; slot <= ps.AreaCount(); ++slot) areas.push_back(ps.GetArea(slot));
  ElementChoicesFillGroups(areas, addEntireCase, tiedTo, names, numbers, numberNames, nameNumbers, attach);
}

void FillZoneComboBoxes(const TPowerSystem& ps, bool addEntireCase, const TBusGroup* tiedTo, TKyChoiceBox* names,
                        TKyChoiceBox* numbers, TKyChoiceBox* numberNames, TKyChoiceBox* nameNumbers, bool attach) {
  std::vector<TZone*> zones;
  for (int slot = 1; slot <= ps.ZoneCount(); ++slot) zones.push_back(ps.GetZone(slot));
  ElementChoicesFillGroups(zones, addEntireCase, tiedTo, names, numbers, numberNames, nameNumbers, attach);
}

void FillSubstationChoices(const TPowerSystem& ps, std::int32_t selectedNumber, TKyChoiceBox* numbers,
                           TKyChoiceBox* names, TKyChoiceBox* ids, bool attach) {
  for (TKyChoiceBox* box : {numbers, names, ids}) ElementChoicesClear(box);
  for (int index = 0; index < ps.SubstationCount(); ++index) {
    TSubstation* station = ps.GetSubstation(index);
    if (!station) continue;
    TKyObject* object = attach ? station : nullptr;
    const bool selected = station->GetNumber() == selectedNumber;
    for (TKyChoiceBox* box : {numbers, names, ids})
      if (box && selected) box->Selected = static_cast<int>(box->Items.size());
    ElementChoicesAdd(numbers, ElementChoicesPadded(station->GetNumber(), 6), object);
    ElementChoicesAdd(names, station->GetName(), object);
    ElementChoicesAdd(ids, station->GetSubID(), object);
  }
}

}  // namespace ky
