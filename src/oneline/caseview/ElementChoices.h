// The drop-down lists of case records that dialogs offer: which areas, zones and substations
// appear, in which order, with which text, and which record each item carries, so that a
// dialog reads the chosen record back from the item. A dialog copies a filled list into its
// combo box; a box it does not show is passed as null and skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TBus;
class TBusGroup;
class TGen;
class TKyObject;
class TOwnerObject;
class TPowerSystem;

struct TKyChoiceItem {
  std::string Text;
  // The record the item stands for (null: "Entire Case", or items without records).
  TKyObject* Object = nullptr;
};

struct TKyChoiceBox {
  std::vector<TKyChoiceItem> Items;
  int Selected = -1;
};

// Areas (or zones) of the case in its order; with AddEntireCase the boxes start with
// "Entire Case", "  0", "  0 (Entire Case)" and "Entire Case (0)". With TiedTo only the other
// groups a tie line joins to it. Texts: the name; the number (right-aligned in 3 with
// records attached); number (name); the name left-justified in 8 then " (number)".
void FillAreaComboBoxes(const TPowerSystem& ps, bool addEntireCase, const TBusGroup* tiedTo, TKyChoiceBox* names,
                        TKyChoiceBox* numbers, TKyChoiceBox* numberNames, TKyChoiceBox* nameNumbers, bool attach);
void FillZoneComboBoxes(const TPowerSystem& ps, bool addEntireCase, const TBusGroup* tiedTo, TKyChoiceBox* names,
                        TKyChoiceBox* numbers, TKyChoiceBox* numberNames, TKyChoiceBox* nameNumbers, bool attach);

// Substations in list order: the number right-aligned in 6, the name, the ID; the substation
// of the number given is selected in each box.
void FillSubstationChoices(const TPowerSystem& ps, std::int32_t selectedNumber, TKyChoiceBox* numbers,
                           TKyChoiceBox* names, TKyChoiceBox* ids, bool attach);

// Buses: with ConnectedTo the buses at the far ends of its connections in their order (a
// far bus repeated next to itself once); otherwise every bus in number order that passes
// the filters (OnlyMeetingFilter: the area/zone filters; NamePrefix: the name, leading
// blanks ignored, starts with it without regard to case; Kind 1 buses with generators, 2
// with loads, 3 with switched shunts). Texts: the name (with " KV=" and the kV when WithKV;
// blank names only in the far-bus list), the number, and the number in 5 then " (name)".
struct TKyBusChoiceFilter {
  const TBus* ConnectedTo = nullptr;
  std::string NamePrefix;
  int Kind = 0;
  bool OnlyMeetingFilter = false;
  bool WithKV = false;
};
void FillBusComboBoxes(const TPowerSystem& ps, const TKyBusChoiceFilter& filter, TKyChoiceBox* names,
                       TKyChoiceBox* numbers, TKyChoiceBox* numberNames, bool attach);

// Generators in case order, each its bus's text in style 0 (name), 1 (number) and 3 (number
// (name)) with " #" and the trimmed ID, the record attached; Selected is selected in each.
void FillGenComboBoxes(const TPowerSystem& ps, const TGen* selected, TKyChoiceBox* names, TKyChoiceBox* numbers,
                       TKyChoiceBox* numberNames);

// Owners in list order: the number (style 1), the name (0), number (name) (3) and name
// (number) (2), only the name for number 0. The owner of Selected's name is selected in the
// name boxes, that of its number in the number boxes.
void FillOwnerComboBoxes(const TPowerSystem& ps, const TOwnerObject* selected, TKyChoiceBox* numbers,
                         TKyChoiceBox* names, TKyChoiceBox* numberNames, TKyChoiceBox* nameNumbers, bool attach);

// Interface names in list order: kind 0 those that are no nomogram segments, 1 only those, 2
// all.
void FillInterfaceComboBox(const TPowerSystem& ps, TKyChoiceBox* box, int kind);

// The IDs at a bus: kind 0 the trimmed circuits of its AC branches (to FarBus only when
// given), 1 its generators' IDs, 2 its loads'.
void FillBusDeviceIDComboBox(TKyChoiceBox* box, int kind, const TBus& bus, const TBus* farBus);

}  // namespace ky
