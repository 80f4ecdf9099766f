/*
 * Fills the choice boxes from which areas, zones, substations, buses, generators, owners,
 * interfaces and device IDs are picked. Each filler clears its boxes, walks the case's list, skips
 * null entries and adds one text style per box, such as name, number or both. Boxes are optional:
 * the two small helpers that clear and add ignore a null box, so a caller passes just those it
 * shows. Rows can carry their object, so a choice need not be parsed back from its text.
 */
#include "oneline/caseview/ElementChoices.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <tuple>
#include <utility>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/OwnerObject.h"
#include "network/interfaces/NomogramInterface.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

// The object may be null, which is how rows without attachment and the "Entire Case" row are
// stored.
void ElementChoicesAdd(TKyChoiceBox* box, std::string text, TKyObject* object) {
  if (box) box->Items.push_back({std::move(text), object});
}

// Replaces the whole box, so an earlier selection goes together with the items.
void ElementChoicesClear(TKyChoiceBox* box) {
  if (box) *box = {};
}

// Pads on the left with blanks and does not cut: 7 in width 3 becomes two blanks and 7, while 1234
// stays whole.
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
    // With tiedTo set, the group itself is left out and so are groups without a tie to it.
    if (tiedTo && (group == tiedTo || !group->IsTiedTo(tiedTo).Tied)) continue;
    TKyObject* object = attach ? group : nullptr;
    const std::int32_t number = group->GetNumber();
    char nameNumber[300];
    // Short names are padded to eight characters so that the bracketed numbers line up. A text too
    // long for the buffer is cut by snprintf instead of running over.
    std::snprintf(nameNumber, sizeof nameNumber, "%-8s (%d)", group->GetName().c_str(), number);
    ElementChoicesAdd(names, group->GetName(), object);
    // Padded to three places when objects are attached, matching the "  0" row above; otherwise
    // plain digits.
    ElementChoicesAdd(numbers, attach ? ElementChoicesPadded(number, 3) : std::to_string(number), object);
    ElementChoicesAdd(numberNames, std::to_string(number) + " (" + group->GetName() + ")", object);
    ElementChoicesAdd(nameNumbers, nameNumber, object);
  }
}

}  // namespace

void FillAreaComboBoxes(const TPowerSystem& ps, bool addEntireCase, const TBusGroup* tiedTo, TKyChoiceBox* names,
                        TKyChoiceBox* numbers, TKyChoiceBox* numberNames, TKyChoiceBox* nameNumbers, bool attach) {
  std::vector<TArea*> areas;
  // Area slots count from 1 up to and including the count, as do zones and buses below.
  // Substations, owners and interfaces are indexed from 0.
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

namespace {

std::string ElementChoicesTrimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // A text of blanks alone has no first character and must return here, before the length is
  // worked out.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The number in 5 (longer ones as they are).
std::string ElementChoicesNumber5(std::int32_t number) {
  const std::string text = std::to_string(number);
  return text.size() > 5 ? text : ElementChoicesPadded(number, 5);
}

bool ElementChoicesStartsWith(const std::string& name, const std::string& prefix) {
  // For an empty or blank name the search gives npos, and min turns that into the length, so
  // substr returns an empty text instead of throwing. Leading blanks are skipped in the name but
  // not in the prefix.
  const std::string text = name.substr(std::min(name.size(), name.find_first_not_of(' ')));
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Style 0 name, 1 number, 2 name (number), 3 number (name).
std::string ElementChoicesStyled(const std::string& name, std::int32_t number, int style) {
  const std::string n = std::to_string(number);
  switch (style) {
    case 0: return name;
    case 1: return n;
    case 2: return name + " (" + n + ")";
    default: return n + " (" + name + ")";
  }
}

}  // namespace

void FillBusComboBoxes(const TPowerSystem& ps, const TKyBusChoiceFilter& filter, TKyChoiceBox* names,
                       TKyChoiceBox* numbers, TKyChoiceBox* numberNames, bool attach) {
  for (TKyChoiceBox* box : {names, numbers, numberNames}) ElementChoicesClear(box);
  // Shared by both ways of choosing buses. A bus with a blank name is kept out of the names box
  // unless blankNames is set, but still goes into the number boxes. Rows of the three boxes
  // therefore need not match by index.
  const auto add = [&](TBus* bus, bool blankNames) {
    TKyObject* object = attach ? bus : nullptr;
    const std::string name = bus->GetNameWithKV(filter.WithKV);
    if (blankNames || !ElementChoicesTrimmed(bus->GetName()).empty()) ElementChoicesAdd(names, name, object);
    ElementChoicesAdd(numbers, std::to_string(bus->GetBusNum()), object);
    ElementChoicesAdd(numberNames, ElementChoicesNumber5(bus->GetBusNum()) + " (" + name + ")", object);
  };
  // Lists the neighbours of one bus instead of the case. The prefix, kind and filter tests do not
  // apply on this path; WithKV still does.
  if (filter.ConnectedTo) {
    const TBus* previous = nullptr;
    for (const TConnection& connection : filter.ConnectedTo->Connections()) {
      // Parallel circuits to the same bus that follow one another in the connections give one row.
      if (!connection.FarBus || connection.FarBus == previous) continue;
      previous = connection.FarBus;
      add(connection.FarBus, true);
    }
    return;
  }
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    TBus* bus = ps.GetBus(slot);
    if (!bus || (filter.OnlyMeetingFilter && !bus->MeetsFilter(nullptr, false))) continue;
    if (!filter.NamePrefix.empty() && !ElementChoicesStartsWith(bus->GetName(), filter.NamePrefix)) continue;
    // Kind 1 keeps buses with generators, 2 those with loads and 3 those with switched shunts.
    // Other values keep them all.
    if ((filter.Kind == 1 && bus->Generators().empty()) || (filter.Kind == 2 && bus->Loads().empty()) ||
        (filter.Kind == 3 && bus->SwitchedShuntCount() == 0))
      continue;
    add(bus, false);
  }
}

void FillGenComboBoxes(const TPowerSystem& ps, const TGen* selected, TKyChoiceBox* names, TKyChoiceBox* numbers,
                       TKyChoiceBox* numberNames) {
  for (TKyChoiceBox* box : {names, numbers, numberNames}) ElementChoicesClear(box);
  for (TGen* gen : ps.Gens()) {
    const TBus* bus = gen ? gen->GetBus() : nullptr;
    if (!bus) continue;
    // Added behind every style because one bus can have several units: ID 1 at bus 101 NORTH reads
    // "101 (NORTH) #1" in the numberNames box.
    const std::string id = " #" + ElementChoicesTrimmed(gen->GetID());
    for (const auto& [box, style] : {std::pair{names, 0}, std::pair{numbers, 1}, std::pair{numberNames, 3}}) {
      ElementChoicesAdd(box, ElementChoicesStyled(bus->GetName(), bus->GetBusNum(), style) + id, gen);
      // The row has just been added, so its index is the count less one. The box is tested first
      // because it may be null.
      if (box && gen == selected) box->Selected = static_cast<int>(box->Items.size()) - 1;
    }
  }
}

void FillOwnerComboBoxes(const TPowerSystem& ps, const TOwnerObject* selected, TKyChoiceBox* numbers,
                         TKyChoiceBox* names, TKyChoiceBox* numberNames, TKyChoiceBox* nameNumbers, bool attach) {
  for (TKyChoiceBox* box : {numbers, names, numberNames, nameNumbers}) ElementChoicesClear(box);
  const TOwnersList& owners = ps.Owners();
  for (int index = 0; index < owners.Count(); ++index) {
    TOwnerObject* owner = owners.GetOwner(index);
    if (!owner) continue;
    TKyObject* object = attach ? owner : nullptr;
    const std::int32_t number = owner->GetNumber();
    // An owner numbered 0 appears by name alone in all four boxes, the numbers box included.
    const auto text = [&](int style) { return number == 0 ? owner->GetName() : ElementChoicesStyled(owner->GetName(), number, style); };
    // Boxes led by the name select by equal name, those led by the number by equal number, not by
    // the object itself. If several owners match, the last one stays selected.
    const bool byName = selected && owner->GetName() == selected->GetName();
    const bool byNumber = selected && number == selected->GetNumber();
    for (const auto& [box, style, chosen] : {std::tuple{names, 0, byName}, std::tuple{nameNumbers, 2, byName},
                                             std::tuple{numbers, 1, byNumber}, std::tuple{numberNames, 3, byNumber}}) {
      ElementChoicesAdd(box, text(style), object);
      if (box && chosen) box->Selected = static_cast<int>(box->Items.size()) - 1;
    }
  }
}

void FillInterfaceComboBox(const TPowerSystem& ps, TKyChoiceBox* box, int kind) {
  ElementChoicesClear(box);
  for (int index = 0; index < ps.InterfaceCount(); ++index) {
    const TInterface* face = ps.GetInterfaceByIndex(index);
    if (!face) continue;
    const bool nomogram = dynamic_cast<const TNomogramInterface*>(face) != nullptr;
    // Kind 0 leaves nomograms out, kind 1 keeps nothing else, and other values list both.
    if ((kind == 0 && nomogram) || (kind == 1 && !nomogram)) continue;
    ElementChoicesAdd(box, face->GetName(), nullptr);
  }
}

// Kind 0 lists branch circuits, 1 generator IDs and 2 load IDs. Another kind leaves the box empty.
void FillBusDeviceIDComboBox(TKyChoiceBox* box, int kind, const TBus& bus, const TBus* farBus) {
  ElementChoicesClear(box);
  if (kind == 0) {
    // Without a far bus the circuits to every neighbour are listed; with one, just those that end
    // there. Connections that have no branch are skipped.
    for (const TConnection& connection : bus.Connections())
      if (const TTRLine* branch = connection.GetBranch(); branch && (!farBus || connection.FarBus == farBus))
        ElementChoicesAdd(box, ElementChoicesTrimmed(branch->GetCircuit()), nullptr);
  } else if (kind == 1) {
    for (const TGen* gen : bus.Generators())
      if (gen) ElementChoicesAdd(box, gen->GetID(), nullptr);
  } else if (kind == 2) {
    for (const TBusLoad* load : bus.Loads())
      if (load) ElementChoicesAdd(box, load->GetID(), nullptr);
  }
}

}  // namespace ky
