/*
 * Builds and maintains lists of the case elements that are drawn on a window, those that are not,
 * and the neighbours of the selection on both sides. Refresh fills them from the window's symbols
 * and then from the case, and marks_ records what is drawn so that ShowNeighbors can choose a
 * side. Afterwards ObjectInserted and ElementRemoved adjust the lists in place, driven by drops,
 * deleted symbols and freed elements. Entries hold plain pointers, so the palette subscribes to
 * the elements Refresh finds and forgets them when they are freed. Free functions add shared
 * options, insertion around a dropped symbol, search and text export.
 */
#include "oneline/geography/ObjectPalette.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "oneline/OnelineWindow.h"
#include "oneline/SelectionGroup.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/fieldoptions/GroupSymbolOptions.h"
#include "oneline/insert/InsertTools.h"

namespace ky {

namespace {

// Text is compared character by character, so "Bus 10" sorts before "Bus 9". Entries with equal
// text keep the order in which they were added.
void SortList(TPaletteList& list) {
  std::stable_sort(list.begin(), list.end(), [](const TPaletteEntry& a, const TPaletteEntry& b) { return a.Text < b.Text; });
}

bool Lists(const TPaletteList& list, const TKyObject* element) {
  return std::any_of(list.begin(), list.end(), [element](const TPaletteEntry& e) { return e.Element == element; });
}

// Drops every entry of the element, which matters for groups because Displayed can hold one entry
// per symbol.
void RemoveElement(TPaletteList& list, const TKyObject* element) {
  std::erase_if(list, [element](const TPaletteEntry& e) { return e.Element == element; });
}

// A null pointer or an element that is not a group gives 0, because the cast then yields null.
std::int32_t GroupNumber(const TKyObject* element) {
  const auto* group = dynamic_cast<const TBusGroup*>(element);
  return group ? group->GetNumber() : 0;
}

}  // namespace

TObjectPalette::TObjectPalette(TNWin& window, TPowerSystem& ps, TPaletteKind kind)
    : window_(&window), ps_(ps), kind_(kind) {}

// Elements can outlive the palette, so each subscription is ended here; otherwise a later
// notification would reach a destroyed object.
TObjectPalette::~TObjectPalette() {
  for (TKyObject* element : watched_) element->Unsubscribe(this);
}

const TKyObjectClass& TObjectPalette::ElementClass() const {
  switch (kind_) {
    case TPaletteKind::Bus: return TBus::StaticClass();
    case TPaletteKind::Substation: return TSubstation::StaticClass();
    case TPaletteKind::Area: return TArea::StaticClass();
    case TPaletteKind::Zone: return TZone::StaticClass();
  }
  // Reached only if kind_ holds a value outside the enumeration, as the switch covers the four
  // named kinds.
  return TBus::StaticClass();
}

// The set allows one Subscribe per element however often it is listed, matching the single
// Unsubscribe in the destructor or in ElementRemoved.
void TObjectPalette::Watch(TKyObject* element) {
  if (watched_.insert(element).second) element->Subscribe(this);
}

// The notification carries a base-class pointer, so each watched element is converted to that base
// before the addresses are compared. The match is erased after the loop, since erasing inside it
// would invalidate the iteration.
void TObjectPalette::ElementFreed(TKyPersistentObject* controller) {
  TKyObject* gone = nullptr;
  for (TKyObject* element : watched_)
    if (static_cast<TKyPersistentObject*>(element) == controller) gone = element;
  if (!gone) return;
  // Erasing here first makes the later erase in ElementRemoved find nothing, so Unsubscribe is not
  // called on an element that is being freed.
  watched_.erase(gone);
  ElementRemoved(gone, false);
}

std::vector<TKyObject*> TObjectPalette::Elements() const {
  std::vector<TKyObject*> out;
  switch (kind_) {
    case TPaletteKind::Bus:
      for (TBus* bus : ps_.Buses()) out.push_back(bus);
      break;
    case TPaletteKind::Substation:
      for (int i = 0; i < ps_.Substations().Count(); ++i) out.push_back(ps_.Substations().GetSubstation(i));
      break;
    case TPaletteKind::Area:
      for (TArea* area : ps_.Areas()) out.push_back(area);
      break;
    case TPaletteKind::Zone:
      for (TZone* zone : ps_.Zones()) out.push_back(zone);
      break;
  }
  return out;
}

bool TObjectPalette::PassesFilter(const TKyObject& element) const {
  // Buses and substations follow the area/zone display filter when no filter is set; areas
  // and zones are tested only against a filter.
  if (kind_ == TPaletteKind::Bus || kind_ == TPaletteKind::Substation)
    return ObjectMeetsFilter(element, Filter, true, false);
  return !Filter || element.MeetsFilter(Filter, false);
}

// Lets ShowNeighbors and IsNeighbor treat a bus-to-bus branch as a link between, say, two
// substations. The result can be null, for instance when the object is not a bus, and callers must
// allow for that.
TKyObject* TObjectPalette::ElementOfBus(const TKyObject* object) const {
  const auto* bus = dynamic_cast<const TBus*>(object);
  if (!bus) return nullptr;
  switch (kind_) {
    case TPaletteKind::Bus: return const_cast<TBus*>(bus);
    case TPaletteKind::Substation: return bus->GetSubstation();
    case TPaletteKind::Area: return bus->GetArea();
    case TPaletteKind::Zone: return bus->GetZone();
  }
  return nullptr;
}

// Areas and zones share one symbol class, so the symbol's class alone cannot tell them apart. The
// test on the linked element does: an area palette gets null for a zone's symbol. An unlinked
// symbol gives null too.
TKyObject* TObjectPalette::ElementOfDisplayObject(const TScreenObject& object) const {
  const TKyObjectClass* display = nullptr;
  switch (kind_) {
    case TPaletteKind::Bus: display = &TBusObject::StaticClass(); break;
    case TPaletteKind::Substation: display = &TSubstationObject::StaticClass(); break;
    case TPaletteKind::Area:
    case TPaletteKind::Zone: display = &TAreaZoneObject::StaticClass(); break;
  }
  if (!object.Class().InheritsFrom(*display)) return nullptr;
  TKyObject* element = object.GetLinkedObject();
  return element && element->Class().InheritsFrom(ElementClass()) ? element : nullptr;
}

// The text also serves as a key: ShowNeighbors uses it to spot duplicates and History stores it,
// so a change of format affects both. A bus named Main with number 12 gives "Main (12) " followed
// by its nominal voltage.
std::string TObjectPalette::ElementText(const TKyObject& element) const {
  if (const auto* bus = dynamic_cast<const TBus*>(&element))
    return TrimCopy(bus->GetName()) + " (" + std::to_string(bus->GetBusNum()) + ") " +
           FormatRealWithDecimals(4, 1, bus->GetNomVolt());
  const auto* group = dynamic_cast<const TBusGroup*>(&element);
  if (!group) return {};
  std::string text = TrimCopy(group->GetName()) + " (" + std::to_string(group->GetNumber()) + ")";
  if (kind_ == TPaletteKind::Substation) {
    // A substation shows its highest nominal voltage: buses at 138 and 345 give 345. With no
    // buses, the starting value 0 is shown.
    double highest = 0;
    for (const TBus* bus : group->GetBusList()) highest = std::max<double>(highest, bus->GetNomVolt());
    text += " " + FormatRealWithDecimals(4, 1, highest);
  }
  return text;
}

// Searches the branch list and tests both directions, because an element may sit at either end. An
// element is not its own neighbour, so a branch inside one substation does not count.
bool TObjectPalette::IsNeighbor(const TKyObject& element, const TKyObject& other) const {
  if (&element == &other) return false;
  for (const TTRLine* branch : ps_.BranchesInListOrder()) {
    const TKyObject* a = ElementOfBus(branch->GetFromBus());
    const TKyObject* b = ElementOfBus(branch->GetToBus());
    if ((a == &element && b == &other) || (a == &other && b == &element)) return true;
  }
  return false;
}

std::int32_t TObjectPalette::DraggedKey() const {
  if (!Dragged) return 0;
  if (const auto* bus = dynamic_cast<const TBus*>(Dragged)) return bus->GetBusNum();
  return GroupNumber(Dragged);
}

// ForEach has no early exit here, so the test on found is what keeps later matches from replacing
// the first.
TScreenObject* TObjectPalette::FirstSymbolOf(const TKyObject* element) const {
  TScreenObject* found = nullptr;
  if (!window_ || !element) return nullptr;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (!found && ElementOfDisplayObject(*o) == element) found = o;
  });
  return found;
}

// The order of the two passes matters: the window pass fills marks_, and the case pass uses it to
// leave out what is drawn. Displayed is not filtered, while undrawn elements must pass
// PassesFilter. Without a window nothing counts as drawn.
void TObjectPalette::Refresh() {
  TKyObject* before = SelectedDisplayed;
  Displayed.clear();
  DisplayedNeighbors.clear();
  UndisplayedNeighbors.clear();
  AllUndisplayed.clear();
  marks_.clear();
  const std::set<const TKyObject*> internal = ExcludedInternalBuses();
  if (window_) {
    std::set<const TKyObject*> listedOnce;
    window_->Objects().ForEach([&](TScreenObject* o) {
      TKyObject* element = ElementOfDisplayObject(*o);
      if (!element) return;
      // Marked before the checks below, so a drawn internal bus still counts as drawn when
      // ShowNeighbors chooses a list, although Displayed leaves it out.
      marks_.insert(element);
      Watch(element);
      // A bus shows once however many symbols it has; the groups once per symbol.
      if (kind_ == TPaletteKind::Bus && !listedOnce.insert(element).second) return;
      if (internal.count(element)) return;
      Displayed.push_back({ElementText(*element), element});
    });
  }
  SortList(Displayed);
  for (TKyObject* element : Elements()) {
    if (marks_.count(element) || internal.count(element) || !PassesFilter(*element)) continue;
    Watch(element);
    AllUndisplayed.push_back({ElementText(*element), element});
  }
  SortList(AllUndisplayed);
  SelectedDisplayed = nullptr;
  SelectedUndisplayed = nullptr;
  // If the old selection is gone and nothing is undrawn, no element is selected and both neighbour
  // lists stay empty.
  if (before && Lists(Displayed, before)) {
    SelectElement(before);
  } else if (!AllUndisplayed.empty()) {
    SelectedUndisplayed = AllUndisplayed.front().Element;
    ShowNeighbors(SelectedUndisplayed);
  }
}

// Fills the neighbour lists only and leaves the selection alone, so callers set SelectedDisplayed
// or SelectedUndisplayed themselves.
void TObjectPalette::ShowNeighbors(TKyObject* element) {
  DisplayedNeighbors.clear();
  UndisplayedNeighbors.clear();
  if (!element) return;
  const bool excluding = ExcludesInternalBuses();
  for (const TTRLine* branch : ps_.BranchesInListOrder()) {
    TKyObject* a = ElementOfBus(branch->GetFromBus());
    TKyObject* b = ElementOfBus(branch->GetToBus());
    TKyObject* other = a == element ? b : b == element ? a : nullptr;
    std::string suffix;
    // With internal buses left out, a section stands for its whole line. For a line from bus 1 to
    // bus 5 through 101 and 102, section 1-101 seen from bus 1 first gives 101, which is then
    // replaced by 5 and listed with the suffix. Seen from 101 the result is null and the section
    // is skipped.
    if (const TMSLine* line = excluding && other ? branch->GetMSLine() : nullptr) {
      // A section lists the line's far end; an internal bus lists nothing along its line.
      other = element == line->GetToBus() ? line->GetFromBus() : element == line->GetFromBus() ? line->GetToBus() : nullptr;
      suffix = " (MSLine)";
    }
    // Skips branches that do not touch the element and those with both ends in the same group,
    // such as a transformer inside one substation.
    if (!other || other == element || !PassesFilter(*other)) continue;
    TPaletteList& list = marks_.count(other) ? DisplayedNeighbors : UndisplayedNeighbors;
    const std::string text = ElementText(*other) + suffix;
    // Parallel circuits lead to the same neighbour, so an equal text is added once. A
    // multi-section line and a plain branch to the same bus still give two entries, because the
    // suffix makes the texts differ.
    if (std::none_of(list.begin(), list.end(), [&text](const TPaletteEntry& e) { return e.Text == text; }))
      list.push_back({text, other});
  }
  SortList(DisplayedNeighbors);
  SortList(UndisplayedNeighbors);
}

void TObjectPalette::SelectElement(TKyObject* element) {
  // An element outside Displayed changes nothing, not even the current selection.
  if (!element || !Lists(Displayed, element)) return;
  SelectedDisplayed = element;
  SelectedUndisplayed = nullptr;
  ShowNeighbors(element);
}

void TObjectPalette::ObjectInserted(TKyObject* element, bool byDrag) {
  if (!element || !element->Class().InheritsFrom(ElementClass())) return;
  const std::string text = ElementText(*element);
  // This test must run before marks_ gains the element: a bus already marked is not listed again,
  // while a group gets a further entry for its new symbol.
  if (kind_ != TPaletteKind::Bus || !marks_.count(element)) Displayed.push_back({text, element});
  SortList(Displayed);
  marks_.insert(element);
  Watch(element);
  RemoveElement(AllUndisplayed, element);
  if (!byDrag || DragFromNeighbors) {
    if (Lists(UndisplayedNeighbors, element)) {
      // Also takes out an entry that carries the " (MSLine)" suffix; the entry added on the drawn
      // side has the plain text.
      RemoveElement(UndisplayedNeighbors, element);
      DisplayedNeighbors.push_back({text, element});
      SortList(DisplayedNeighbors);
    }
  }
  // History holds texts and not pointers, so its entries stay usable after an element is freed. It
  // is kept sorted and without duplicates.
  if (byDrag && std::find(History.begin(), History.end(), text) == History.end()) {
    History.push_back(text);
    std::sort(History.begin(), History.end());
  }
  // Every neighbour of the selection is drawn: it leaves the history.
  if (UndisplayedNeighbors.empty() && SelectedDisplayed)
    std::erase(History, ElementText(*SelectedDisplayed));
  Dragged = nullptr;
  DragFromNeighbors = false;
}

// With keep, the element still exists, so its text can be read for the undrawn lists. Without keep
// it may be in the middle of being freed, so its text and branches are not read.
void TObjectPalette::ElementRemoved(TKyObject* element, bool keep) {
  if (!element) return;
  TKyObject* selection = SelectedDisplayed;
  if (element == selection) {
    DisplayedNeighbors.clear();
    UndisplayedNeighbors.clear();
    // The local copy is cleared as well, so the neighbour test below is skipped when the selection
    // itself was removed.
    SelectedDisplayed = selection = nullptr;
  }
  if (element == SelectedUndisplayed) SelectedUndisplayed = nullptr;
  if (element == Dragged) Dragged = nullptr;
  RemoveElement(Displayed, element);
  RemoveElement(DisplayedNeighbors, element);
  marks_.erase(element);
  if (keep) {
    const std::string text = ElementText(*element);
    if (selection && IsNeighbor(*element, *selection) && !Lists(UndisplayedNeighbors, element))
      UndisplayedNeighbors.push_back({text, element});
    if (!Lists(AllUndisplayed, element)) AllUndisplayed.push_back({text, element});
    SortList(UndisplayedNeighbors);
    SortList(AllUndisplayed);
  } else {
    RemoveElement(UndisplayedNeighbors, element);
    RemoveElement(AllUndisplayed, element);
    if (watched_.erase(element)) element->Unsubscribe(this);
  }
}

void TObjectPalette::ScreenObjectRemoved(const TScreenObject& object) {
  if (TKyObject* element = ElementOfDisplayObject(object)) ElementRemoved(element, true);
}

// Runs the normal insertion at the drop point, then the automatic insertion around the symbol,
// then the list update. Dragged must be set beforehand, and ObjectInserted clears it once a symbol
// has been placed.
TScreenObject* TObjectPalette::DropDragged(TKyForm& window, double x, double y, bool showDialog) {
  TKyObject* element = Dragged;
  if (!element) return nullptr;
  const std::int32_t key = DraggedKey();
  // The insertion calls take no coordinates, so the drop point is handed over through the window.
  window.LastClickX = x;
  window.LastClickY = y;
  // Without the dialog shown, the symbol's dialog is applied as it would open.
  TKyInsertionHooks& hooks = KyInsertionHooks();
  // The hook is replaced only for this placement. The earlier handler is kept here and put back
  // before the automatic insertion runs.
  auto dialog = hooks.SymbolDialog;
  if (!showDialog)
    hooks.SymbolDialog = [](TKyForm&, TScreenObject& symbol) { return ApplySymbolDialogWithoutShowing(symbol); };
  TScreenObject* symbol = nullptr;
  // One undo group spans the symbol and whatever is inserted around it.
  window.BeginUndoGroup();
  if (kind_ == TPaletteKind::Bus) {
    symbol = InsertBusSymbol(window, key);
  } else {
    const int groupKind = kind_ == TPaletteKind::Substation ? 0 : kind_ == TPaletteKind::Area ? 1 : 2;
    symbol = InsertGroupSymbol(window, groupKind);
    // Only a symbol that came back without a linked element is bound here, so a link made during
    // insertion is kept.
    if (auto* linked = dynamic_cast<TLinkedShapeTextObject*>(symbol); linked && !linked->GetLinkedObject()) {
      std::string refused;
      if (kind_ == TPaletteKind::Substation) {
        // The number must be set before LinkObject, which takes no argument and so has to work
        // from the symbol's own data.
        linked->DeviceNumber = key;
        linked->LinkObject();
      } else {
        // An area or zone placed without its dialog takes the dragged key only through the
        // dialog's own check.
        UpdateGroupSymbolSilently(ps_, *linked, key, refused);
      }
    }
  }
  hooks.SymbolDialog = dialog;
  if (symbol && (kind_ == TPaletteKind::Bus || kind_ == TPaletteKind::Substation))
    AutoInsertAroundDropped(window, *symbol, KyPaletteOptions());
  window.EndUndoGroup();
  // The symbol's own element is preferred, since the insertion may have linked another one than
  // was dragged. The dragged element is the fallback for a symbol that is still unlinked.
  if (symbol) ObjectInserted(ElementOfDisplayObject(*symbol) ? ElementOfDisplayObject(*symbol) : element, true);
  return symbol;
}

bool TObjectPalette::ExcludesInternalBuses() const {
  return kind_ == TPaletteKind::Bus && KyPaletteOptions().ExcludeMSLineInternalBuses && ps_.FirstMSLine();
}

// A section end that is not a terminal of its line is internal: sections 1-101, 101-102 and 102-5
// of a line from 1 to 5 give 101 and 102. The set absorbs the repeats from adjoining sections.
std::set<const TKyObject*> TObjectPalette::ExcludedInternalBuses() const {
  std::set<const TKyObject*> internal;
  if (!ExcludesInternalBuses()) return internal;
  for (const TTRLine* branch : ps_.BranchesInListOrder())
    if (const TMSLine* line = branch->GetMSLine())
      for (const TBus* end : {branch->GetFromBus(), branch->GetToBus()})
        if (end && end != line->GetFromBus() && end != line->GetToBus()) internal.insert(end);
  return internal;
}

// The single instance is created on the first call and returned by reference, so a change made
// through it applies to every palette.
TPaletteOptions& KyPaletteOptions() {
  static TPaletteOptions options;
  return options;
}

bool LinesAfterEachInsertionEnabled(const TPaletteOptions& options) { return !options.AutoInsertLinesGensLoadsShunts; }

// The full option is tested first and wins when both are set, which is why the lines-only choice
// is reported as enabled only while the full one is off. An empty result means that nothing is
// inserted.
std::optional<TAutoInsertCommand> AutoInsertAfterDrop(const TPaletteOptions& options) {
  if (options.AutoInsertLinesGensLoadsShunts) return TAutoInsertCommand::All;
  if (options.AutoInsertLinesAfterEachInsertion) return TAutoInsertCommand::Lines;
  return std::nullopt;
}

// Replaces the window's selection with the symbol and the drawn buses and substations one
// connection away. A symbol that is neither a bus nor a substation supplies no buses and ends up
// selected alone.
void SelectWithConnected(TKyForm& window, TScreenObject& symbol) {
  std::set<const TBus*> own;
  if (auto* bus = dynamic_cast<TBusObject*>(&symbol); bus && bus->LinkedBus()) own.insert(bus->LinkedBus());
  if (auto* substation = dynamic_cast<TSubstationObject*>(&symbol); substation && substation->LinkedSubstation())
    for (const TBus* bus : substation->LinkedSubstation()->GetBusList()) own.insert(bus);
  std::set<const TBus*> far;
  // Connections between buses of the same substation are skipped, so only links that leave it
  // count.
  for (const TBus* bus : own)
    for (const TConnection& connection : bus->Connections())
      if (connection.FarBus && !own.count(connection.FarBus)) far.insert(connection.FarBus);
  window.Selection().Clear();
  window.Selection().Add(&symbol, false);
  window.Objects().ForEach([&](TScreenObject* o) {
    if (!o || o == &symbol) return;
    bool connected = false;
    if (auto* busSymbol = dynamic_cast<TBusObject*>(o))
      connected = busSymbol->LinkedBus() && far.count(busSymbol->LinkedBus());
    else if (auto* substation = dynamic_cast<TSubstationObject*>(o); substation && substation->LinkedSubstation())
      for (const TBus* member : substation->LinkedSubstation()->GetBusList()) connected = connected || far.count(member);
    if (connected) window.Selection().Add(o, false);
  });
}

// The selection has to be made before the command runs, and the named scope object stays alive
// until the command has returned. When the options ask for no insertion, the selection is left as
// it was.
TAutoInsertCounts AutoInsertAroundDropped(TKyForm& window, TScreenObject& symbol, const TPaletteOptions& options) {
  const std::optional<TAutoInsertCommand> command = AutoInsertAfterDrop(options);
  if (!command) return {};
  SelectWithConnected(window, symbol);
  const TUseOnlySelectedScope onlySelected(true);
  return RunAutoInsertCommand(window, *command);
}

std::string PaletteUndisplayedText(const TObjectPalette& palette) {
  std::string text;
  for (const TPaletteEntry& e : palette.AllUndisplayed) text += e.Text + "\n";
  return text;
}

// A group with several symbols appears once per symbol, as it does in Displayed. The chooser's
// filter is separate from the palette's own Filter, which already shaped AllUndisplayed.
std::vector<TPaletteSearchEntry> PaletteSearchEntries(const TObjectPalette& palette, const TKyObject* filter,
                                                      bool nameFirst) {
  std::vector<TPaletteSearchEntry> out;
  const auto add = [&](const TPaletteList& list, const char* tail) {
    for (const TPaletteEntry& entry : list)
      if (entry.Element && (!filter || ObjectMeetsFilter(*entry.Element, filter, false, false)))
        out.push_back({entry.Element->GetDescription(nameFirst ? 2 : 3, false) + tail, entry.Element});
  };
  add(palette.Displayed, " : Displayed");
  add(palette.AllUndisplayed, " : Undisplayed");
  return out;
}

void ChoosePaletteSearchEntry(TObjectPalette& palette, TKyObject* element) {
  if (!element) return;
  for (const TPaletteEntry& entry : palette.Displayed)
    if (entry.Element == element) {
      palette.SelectElement(element);
      return;
    }
  for (const TPaletteEntry& entry : palette.AllUndisplayed)
    if (entry.Element == element) {
      // Set directly because SelectElement accepts displayed elements only. An element found in
      // neither list changes nothing.
      palette.SelectedDisplayed = nullptr;
      palette.SelectedUndisplayed = element;
      palette.ShowNeighbors(element);
      return;
    }
}

}  // namespace ky
