// The drop-down lists of case records that dialogs offer: which areas, zones and substations
// appear, in which order, with which text, and which record each item carries, so that a
// dialog reads the chosen record back from the item. A dialog copies a filled list into its
// combo box; a box it does not show is passed as null and skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TBusGroup;
class TKyObject;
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

}  // namespace ky
