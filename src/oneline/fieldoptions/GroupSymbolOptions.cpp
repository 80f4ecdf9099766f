/*
 * Holds the logic behind the option dialogs of group and participation-point symbols.
 * GroupSymbolInputOf turns a symbol into dialog texts, GroupSymbolLists supplies the choices, and
 * the two text functions keep number and name in step while the user types. ApplyGroupSymbolInput
 * checks the input against freshly built lists, then writes and relinks the symbol inside one undo
 * group. Matching is by text, so the formatting helpers must give the same strings for the lists
 * and for the input. UpdateGroupSymbolSilently runs the same path without a dialog, and
 * participation points have a shorter one of their own.
 */
#include "oneline/fieldoptions/GroupSymbolOptions.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/PSSubsystem.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casepies/CasePieUndo.h"
#include "oneline/caseview/ElementChoices.h"

namespace ky {

namespace {

using GSK = TGroupSymbolKind;

// Pads to three places, so 5 becomes "  5"; list lookups compare whole strings and depend on this
// exact form.
std::string GroupOptionsNumber3(std::int32_t number) { return IntToStrWidth(number, 3); }

int GroupOptionsNumberOf(const std::string& text) {
  // An owner's "12 (name)" names owner 12; a text that starts with no number names none.
  const std::string t = TrimBlank(text);
  // Only an optional minus sign and the digits after it are taken: "12 (North)" gives 12 and "-3
  // (x)" gives -3. With no leading number the converted text is empty or a lone sign, and the
  // result falls back to 0.
  std::size_t end = 0;
  if (end < t.size() && t[end] == '-') ++end;
  while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
  return WholeTextToInt(t.substr(0, end)).value_or(0);
}

// Owners and bus hubs: "name (number)" and "number (name)", only the name for number 0.
std::string GroupOptionsNameNumber(const TPSSubsystem& record) {
  // Leaving out the number fits GroupOptionsNumberOf, which reads a text without a leading number
  // as 0.
  if (record.GetNumber() == 0) return record.GetName();
  return record.GetName() + " (" + std::to_string(record.GetNumber()) + ")";
}
std::string GroupOptionsNumberName(const TPSSubsystem& record) {
  if (record.GetNumber() == 0) return record.GetName();
  return std::to_string(record.GetNumber()) + " (" + record.GetName() + ")";
}

// Appends text and record together, so index i means the same item in both vectors; the selection
// and the lookup by name rely on that.
void GroupOptionsCopy(const TKyChoiceBox& box, std::vector<std::string>& texts, std::vector<TKyObject*>& records) {
  for (const TKyChoiceItem& item : box.Items) {
    texts.push_back(item.Text);
    records.push_back(item.Object);
  }
}

// The number of an item's record (an area or zone, an owner or bus hub); 0 for none.
std::int32_t GroupOptionsRecordNumber(const TKyObject* record) {
  // Bus groups and subsystems are tried as separate types. A null record fails both casts and
  // gives 0.
  if (const auto* g = dynamic_cast<const TBusGroup*>(record)) return g->GetNumber();
  if (const auto* r = dynamic_cast<const TPSSubsystem*>(record)) return r->GetNumber();
  return 0;
}

bool GroupOptionsListed(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

std::optional<TGroupSymbolKind> GroupSymbolKindOf(const TScreenObject& symbol) {
  if (const auto* az = dynamic_cast<const TAreaZoneGenericObject*>(&symbol)) {
    if (az->IsArea()) return GSK::Area;
    if (az->IsZone()) return GSK::Zone;
    if (az->IsSuperArea()) return GSK::SuperArea;
    // An area or zone symbol that reports none of the three kinds ends here and is not tried as a
    // subsystem symbol.
    return std::nullopt;
  }
  if (const auto* sub = dynamic_cast<const TPSSubSystemGenericObject*>(&symbol)) {
    if (sub->IsOwner()) return GSK::Owner;
    if (sub->IsBusHub()) return GSK::BusHub;
  }
  return std::nullopt;
}

// Builds both lists from the case at each call, so the record pointers reflect the case as it is
// now. Shown matters just for owners and bus hubs; null leaves both selected indexes at -1.
TGroupSymbolLists GroupSymbolLists(const TPowerSystem& ps, TGroupSymbolKind kind, const TKyObject* shown) {
  TGroupSymbolLists lists;
  TKyChoiceBox names, numbers;
  switch (kind) {
    case GSK::Area:
      FillAreaComboBoxes(ps, false, nullptr, &names, &numbers, nullptr, nullptr, true);
      break;
    case GSK::Zone:
      FillZoneComboBoxes(ps, false, nullptr, &names, &numbers, nullptr, nullptr, true);
      break;
    case GSK::SuperArea:
      // Super areas are identified by name here, so the number list is a copy of the names and is
      // disabled, which also makes CheckGroupSymbolInput disregard it.
      lists.NumberEnabled = false;
      for (int i = 0; i < ps.SuperAreaCount(); ++i)
        if (TSuperArea* sa = ps.GetSuperArea(i)) names.Items.push_back({sa->GetName(), sa});
      numbers = names;
      break;
    case GSK::Owner:
      // The cast gives null when shown is null or is not an owner. Note the order of the boxes:
      // numbers come before names here, the reverse of the area and zone fillers.
      FillOwnerComboBoxes(ps, dynamic_cast<const TOwnerObject*>(shown), nullptr, nullptr, &numbers, &names, true);
      break;
    case GSK::BusHub: {
      // Bus hubs have no filler of their own; their texts are the owners'.
      for (int i = 0; i < ps.BusHubs().Count(); ++i) {
        TPSSubsystem* record = ps.BusHubs().GetHub(i);
        if (!record) continue;
        names.Items.push_back({GroupOptionsNameNumber(*record), record});
        numbers.Items.push_back({GroupOptionsNumberName(*record), record});
      }
      break;
    }
  }
  GroupOptionsCopy(numbers, lists.Numbers, lists.NumberRecords);
  GroupOptionsCopy(names, lists.Names, lists.NameRecords);
  if (shown && (kind == GSK::Owner || kind == GSK::BusHub)) {
    // The two lists may be ordered differently, so the shown record is searched for in each one by
    // pointer.
    for (std::size_t i = 0; i < lists.NumberRecords.size(); ++i)
      if (lists.NumberRecords[i] == shown) lists.NumberSelected = static_cast<int>(i);
    for (std::size_t i = 0; i < lists.NameRecords.size(); ++i)
      if (lists.NameRecords[i] == shown) lists.NameSelected = static_cast<int>(i);
  }
  return lists;
}

// A match also replaces the typed name with the record's own spelling, while a miss keeps what was
// typed and clears the number. Owners and bus hubs come back unchanged.
TGroupSymbolTexts GroupSymbolTextsFromName(const TPowerSystem& ps, TGroupSymbolKind kind, const TGroupSymbolTexts& texts) {
  TGroupSymbolTexts out = texts;
  const std::string name = TrimBlank(texts.Name);
  if (kind == GSK::Area || kind == GSK::Zone) {
    const TBusGroup* group = kind == GSK::Area ? static_cast<const TBusGroup*>(ps.GetAreaByName(name))
                                               : static_cast<const TBusGroup*>(ps.GetZoneByName(name));
    if (group) {
      out.Number = GroupOptionsNumber3(group->GetNumber());
      out.Name = group->GetName();
    } else {
      out.Number.clear();
    }
  } else if (kind == GSK::SuperArea) {
    int index = 0;
    // On a match the number text is left as it was, since super areas have no number to show.
    if (const TSuperArea* sa = ps.FindSuperAreaByName(name, index)) out.Name = sa->GetName();
    else out.Number.clear();
  }
  return out;
}

TGroupSymbolTexts GroupSymbolTextsFromNumber(const TPowerSystem& ps, TGroupSymbolKind kind,
                                             const TGroupSymbolTexts& texts) {
  TGroupSymbolTexts out = texts;
  if (kind != GSK::Area && kind != GSK::Zone) return out;
  // Text that is not a whole number is looked up as 0. For a found area 5, typed "5" comes back as
  // "  5" with the area's name; on a miss the typed number stays and the name is emptied.
  const int number = WholeTextToInt(TrimBlank(texts.Number)).value_or(0);
  const TBusGroup* group = kind == GSK::Area ? static_cast<const TBusGroup*>(ps.GetAreaByNumber(number))
                                             : static_cast<const TBusGroup*>(ps.GetZoneByNumber(number));
  if (group) {
    out.Name = group->GetName();
    out.Number = GroupOptionsNumber3(group->GetNumber());
  } else {
    out.Name.clear();
  }
  return out;
}

TGroupSymbolInput GroupSymbolInputOf(const TLinkedShapeTextObject& symbol, TGroupSymbolKind kind) {
  TGroupSymbolInput in;
  in.StyleItem = GroupSymbolItemOfShape(symbol.Style);
  // The clamp keeps a stored caption code outside 0 to 2 from selecting an item that does not
  // exist; super areas always show item 0.
  in.CaptionItem = kind == GSK::SuperArea ? 0 : std::clamp<int>(symbol.CaptionKind, 0, 2);
  in.ShowType = symbol.ShowTypePrefix;
  in.Prefix = symbol.PrefixText;
  in.Width = symbol.Width;
  in.Height = symbol.Height;
  const auto* record = dynamic_cast<const TPSSubsystem*>(symbol.GetLinkedObject());
  switch (kind) {
    case GSK::Area:
    case GSK::Zone:
      if (const auto* group = dynamic_cast<const TBusGroup*>(symbol.GetLinkedObject())) {
        in.Number = GroupOptionsNumber3(group->GetNumber());
        in.Name = group->GetName();
      } else {
        // Without a linked record the stored number is still shown, and the name stays empty.
        in.Number = GroupOptionsNumber3(symbol.DeviceNumber);
      }
      break;
    case GSK::SuperArea:
      // Both fields get the link name because the super area's number list holds names as well.
      in.Name = in.Number = symbol.LinkName;
      break;
    case GSK::Owner:
    case GSK::BusHub:
      if (record) {
        in.Number = GroupOptionsNumberName(*record);
        in.Name = GroupOptionsNameNumber(*record);
      } else {
        in.Number = std::to_string(symbol.DeviceNumber);
      }
      break;
  }
  return in;
}

std::string CheckGroupSymbolInput(const TPowerSystem& ps, TGroupSymbolKind kind, const TGroupSymbolInput& input) {
  // No shown record is passed, as the check needs the texts and not the selection.
  const TGroupSymbolLists lists = GroupSymbolLists(ps, kind, nullptr);
  // The number lists of areas and zones are right-aligned: a typed " 5" or "5" names area 5.
  std::string number = input.Number;
  // Input that reads as a whole number is rewritten in the list's padded form; anything else is
  // compared as typed.
  if ((kind == GSK::Area || kind == GSK::Zone) && WholeTextToInt(TrimBlank(number)))
    number = GroupOptionsNumber3(*WholeTextToInt(TrimBlank(number)));
  const bool numberListed = lists.NumberEnabled && GroupOptionsListed(lists.Numbers, number);
  // One listed text is enough: the check refuses for a missing record only when neither the number
  // nor the name is found.
  return GroupSymbolCheck(kind, numberListed, GroupOptionsListed(lists.Names, input.Name), input.Width, input.Height);
}

std::string GroupSymbolNotLinkedMessage(TGroupSymbolKind kind) {
  const char* word = kind == GSK::Area        ? " area "
                     : kind == GSK::Zone      ? " zone "
                     : kind == GSK::SuperArea ? " superarea "
                     : kind == GSK::Owner     ? " owner "
                                              : " bushub ";
  return std::string("The") + word + "you specified does not exist in the case. Please define it.";
}

// Nothing on the symbol changes until the check has passed. True means written, not linked: when
// linking fails the result is still true and message holds the text to show.
bool ApplyGroupSymbolInput(TPowerSystem& ps, TLinkedShapeTextObject& symbol, TGroupSymbolKind kind,
                           const TGroupSymbolInput& input, std::string& message, bool* unlinked) {
  message = CheckGroupSymbolInput(ps, kind, input);
  // Set before the refusal can return, so the caller reads a defined value on either path.
  if (unlinked) *unlinked = false;
  if (!message.empty()) return false;
  using S = TLinkedShapeTextObject;
  {
    // The inner block bounds the undo group, which opens before the first write and closes after
    // the poke region is set.
    const TCasePieUndoGroup group(symbol.Window);
    // Must come before the assignments below, while the listed members still hold their old
    // values. A member newly written here needs adding to this list to be recorded with the
    // others.
    RecordCasePieUndo(symbol, &S::Style, &S::CaptionKind, &S::ShowTypePrefix, &S::PrefixText, &S::DeviceNumber,
                      &S::LinkName, &S::Width, &S::Height);
    // The item is not the stored code: item 1 is stored as 4 and item 2 as 1.
    symbol.Style = static_cast<std::uint8_t>(GroupSymbolShapeOfItem(input.StyleItem));
    symbol.CaptionKind = static_cast<std::uint8_t>(kind == GSK::SuperArea ? 0 : input.CaptionItem);
    symbol.ShowTypePrefix = input.ShowType;
    symbol.PrefixText = input.Prefix;
    if (kind == GSK::SuperArea) {
      symbol.LinkName = TrimBlank(input.Name);
    } else {
      // The number list names the record; failing that the name names it.
      int number = GroupOptionsNumberOf(input.Number);
      const TGroupSymbolLists lists = GroupSymbolLists(ps, kind, nullptr);
      const auto named = std::find(lists.Names.begin(), lists.Names.end(), input.Name);
      // The name decides only when the number text is blank. Its position in Names then picks the
      // record, because NameRecords runs parallel to it.
      if (TrimBlank(input.Number).empty() && named != lists.Names.end())
        number = GroupOptionsRecordNumber(lists.NameRecords[static_cast<std::size_t>(named - lists.Names.begin())]);
      symbol.DeviceNumber = number;
    }
    if (input.Width != symbol.Width) symbol.Width = input.Width;
    if (input.Height != symbol.Height) symbol.Height = input.Height;
    // Linking goes by the number or link name just stored, so it has to follow those assignments.
    const bool linked = symbol.LinkObject();
    if (unlinked) *unlinked = !linked;
    if (!linked) message = GroupSymbolNotLinkedMessage(kind);
    // Comes after the size and the link, so that it works from their new values.
    symbol.SetPokeRegion();
  }
  return true;
}

// Returns false with message untouched when the symbol is not of a group kind. Without a key, the
// symbol's present texts are checked and applied again.
bool UpdateGroupSymbolSilently(TPowerSystem& ps, TLinkedShapeTextObject& symbol, std::optional<std::int32_t> key,
                               std::string& message) {
  const std::optional<TGroupSymbolKind> kind = GroupSymbolKindOf(symbol);
  if (!kind) return false;
  TGroupSymbolInput input = GroupSymbolInputOf(symbol, *kind);
  if (key) {
    input.Number = *kind == GSK::Area || *kind == GSK::Zone ? GroupOptionsNumber3(*key) : std::to_string(*key);
    // The check accepts either text, so keeping the old name would let a key that names no record
    // pass on the strength of the previous record.
    input.Name.clear();
    if (*kind == GSK::Owner || *kind == GSK::BusHub) {
      // A bare "12" does not equal the list text "12 (North)", so the key is exchanged for the
      // text of the record with that number. If no record has it, the bare number goes on to the
      // check.
      const TGroupSymbolLists lists = GroupSymbolLists(ps, *kind, nullptr);
      for (std::size_t i = 0; i < lists.NumberRecords.size(); ++i)
        if (lists.NumberRecords[i] && GroupOptionsRecordNumber(lists.NumberRecords[i]) == *key)
          input.Number = lists.Numbers[i];
    }
  }
  return ApplyGroupSymbolInput(ps, symbol, *kind, input, message);
}

// Null entries are skipped, so a position in the result need not equal the group's index in the
// case.
std::vector<std::string> InjectionGroupNames(const TPowerSystem& ps) {
  std::vector<std::string> names;
  for (int i = 0; i < ps.InjectionGroupCount(); ++i)
    if (const TInjectionGroup* g = ps.GetInjectionGroup(i)) names.push_back(g->GetName());
  return names;
}

bool ApplyParticipationPointsInput(TPowerSystem& ps, TInjectionGroupObject& symbol,
                                   const TParticipationPointsInput& input, std::string& message) {
  const std::vector<std::string> names = InjectionGroupNames(ps);
  // The name is compared exactly as given, whereas the lookup that follows trims it first.
  message = ParticipationPointsCheck(GroupOptionsListed(names, input.Name), input.Width, input.Height);
  if (!message.empty()) return false;
  TInjectionGroup* group = ps.FindInjectionGroupByName(TrimBlank(input.Name));
  // This return leaves message empty, unlike a refusal by the check.
  if (!group) return false;
  // Cleared before the undo group opens, and not among the members recorded there.
  symbol.NewlyInserted = false;
  using S = TLinkedShapeTextObject;
  const TCasePieUndoGroup undo(symbol.Window);
  RecordCasePieUndo(symbol, &S::Width, &S::Height, &S::Style, &S::LinkName);
  symbol.Width = input.Width;
  symbol.Height = input.Height;
  symbol.Style = static_cast<std::uint8_t>(input.StyleItem == 1 ? 4 : 0);
  // Takes the group's own spelling of the name and links the found group directly, with no second
  // lookup by name.
  symbol.LinkName = group->GetName();
  symbol.SetLinkedObject(group);
  symbol.SetPokeRegion();
  return true;
}

}  // namespace ky
