/*
 * Lists, steps through, renames and fills substations for the edit-mode dialog, finding them again
 * by number on each call instead of keeping a pointer. Number 0 stands for the buses without a
 * substation, so a null lookup can mean that group or a missing substation, and the number tells
 * the two apart. The functions that write check DialogWritesCase before they do so, and mark the
 * case modified only after a real change.
 */
#include "dialogs/groups/SubstationEditor.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "dialogs/groups/SubstationRunEditor.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"

namespace ky {

namespace {

constexpr const char* kSubstationEditorUnit = "SubDOpt";

std::u16string SubstationEditorMsg(std::string_view key) { return GetMsgText(kSubstationEditorUnit, key); }

}  // namespace

TSubstation* SubstationByNumber(const TPowerSystem& ps, int number) {
  int index = 0;
  return number > 0 ? ps.GetSubstationByNumber(number, index) : nullptr;
}

std::vector<TBus*> SubstationBuses(const TPowerSystem& ps, int number) {
  std::vector<TBus*> buses;
  const TSubstation* sub = SubstationByNumber(ps, number);
  // A positive number that no substation has must stop here: its null lookup would otherwise match
  // the buses without a substation and list them as members.
  if (number > 0 && !sub) return buses;
  for (TBus* bus : ps.Buses())
    if (bus->GetSubstation() == sub) buses.push_back(bus);  // the table is in number order
  return buses;
}

std::optional<int> StepDesignSubstation(const TPowerSystem& ps, int number, int step) {
  // A number that names no substation, 0 included, can only step forward, to the first of the
  // list; stepping back from it gives none.
  if (!SubstationByNumber(ps, number)) {
    const TSubstation* first = step > 0 ? ps.GetSubstation(0) : nullptr;
    if (!first) return std::nullopt;
    return first->GetNumber();
  }
  const std::optional<int> next = StepSubstation(ps, number, step);
  return next || step > 0 ? next : std::optional<int>(0);  // below the first: "Unassigned Buses"
}

bool SaveSubstationNameAndID(TPowerSystem& ps, int number, const std::string& name, const std::string& id) {
  TSubstation* sub = SubstationByNumber(ps, number);
  const std::string trimmed = TrimBlank(name);
  if (!sub || !DialogWritesCase(ps) || trimmed.empty()) return false;
  // Success also covers texts that equal the stored ones: nothing is written then, and the case is
  // not marked modified.
  bool changed = false;
  if (sub->GetName() != trimmed) {
    ps.RenameSubstation(sub, trimmed);
    changed = true;
  }
  if (sub->GetSubID() != TrimBlank(id)) {
    sub->SetSubID(TrimBlank(id));
    changed = true;
  }
  if (changed) ps.SetModified(true);
  return true;
}

namespace {

// Item i's code (the layout settings are code 3).
constexpr int kShapeCodes[] = {3, 0, 4, 1, 2};

}  // namespace

int SubstationShapeItem(int code) {
  // Item 0 is left out of the search because it is the answer for codes without an item: code 4
  // gives item 2, codes 3 and 9 give item 0.
  for (int item = 1; item < 5; ++item)
    if (kShapeCodes[item] == code) return item;
  return 0;
}

int SubstationShapeCode(int item) { return item >= 0 && item < 5 ? kShapeCodes[item] : kShapeCodes[0]; }

TSubstationMoveResult MoveBusesToSubstation(TPowerSystem& ps, int shown, const std::vector<int>& buses,
                                            const std::string& destinationText, const std::string& name,
                                            const std::string& id, bool withSymbol, IObjectDialogPort& port,
                                            const std::function<void(TKyObject&)>& going) {
  TSubstationMoveResult result;
  result.Shown = shown;
  if (!DialogWritesCase(ps)) return result;
  const int destination = ReadEntryInteger(destinationText).value_or(0);
  if (destination <= 0) {
    port.ShowMessage(SubstationEditorMsg("KYS_Msg_DestinationSubNumber"));
    return result;
  }
  TSubstation* target = SubstationByNumber(ps, destination);
  if (destination == shown) {
    port.ShowMessage(SubstationEditorMsg("KYS_Msg_SourceAndDestinationSame"));
    return result;
  }
  if (buses.empty()) {
    port.ShowMessage(SubstationEditorMsg("KYS_Msg_FirstSelectSomeBuses"));
    return result;
  }
  const char* key = target ? "KYS_Msg_MoveSelectedBusesToExisting" : "KYS_Msg_MoveSelectedBusesToNew";
  if (!port.Confirm(SubstationEditorMsg(std::string(key) + ":1") + UTF8ToWide(std::to_string(buses.size())) +
                    SubstationEditorMsg(std::string(key) + ":2") + UTF8ToWide(TrimBlank(destinationText))))
    return result;
  // The new substation is made only after Yes, so a declined question leaves the case as it was.
  if (!target) target = ps.AddSubstation(nullptr, destination, TrimBlank(id), TrimBlank(name));
  if (!target) return result;
  // With a symbol the case must keep the emptied substation, since the question further down asks
  // about it and needs it to exist.
  const int whenEmptied = withSymbol ? TPowerSystem::KyEmptiedSubstationKeep : TPowerSystem::KyEmptiedSubstationAsk;
  // Numbers without a bus and buses already in the target are passed over, so Moved tells of real
  // changes.
  for (int number : buses)
    if (TBus* bus = ps.GetBusByNumber(number); bus && bus->GetSubstation() != target) {
      ps.SetBusSubstation(bus, target, whenEmptied);
      result.Moved = true;
    }
  if (result.Moved) ps.SetModified(true);
  // Looked up afresh because the case may have removed it while the buses moved; with 0 shown
  // there is no source to delete.
  TSubstation* source = SubstationByNumber(ps, shown);
  if (withSymbol && source && SubstationBuses(ps, shown).empty()) {
    const std::u16string question = SubstationEditorMsg("KYS_Msg_SubstationNoLongerHasAnyBuses:1") +
                                    UTF8ToWide(TrimBlank(source->GetName())) +
                                    SubstationEditorMsg("KYS_Msg_SubstationNoLongerHasAnyBuses:2") + u"\r\n" +
                                    SubstationEditorMsg("KYS_Msg_WouldYouLikeToDeleteThisSub:1") + u"\r\n" +
                                    SubstationEditorMsg("KYS_Msg_WouldYouLikeToDeleteThisSub:2");
    if (port.Confirm(question)) {
      if (going) going(*source);
      ps.DeleteSubstation(source);
      result.SymbolNumber = destination;
    }
  }
  result.Shown = destination;
  return result;
}

}  // namespace ky
