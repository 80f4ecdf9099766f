// The reset of stub locations: the bays of chosen bus and substation symbols are laid out anew.
#include <map>
#include <utility>
#include <vector>

#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "oneline/GraphicObject.h"
#include "oneline/Polyline.h"
#include "oneline/autoinsert/AutoInsert.h"
#include "oneline/autoinsert/StubBays.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

namespace {

// Stub size and space where a symbol has no linked record or its level no value.
constexpr double kStubFallback = 5;

// Without a linked record the store is not asked at all: both values are the fallback of 5.
TStubValues StubValuesOf(const TDefaultDrawingValues& store, const TScreenObject& symbol) {
  if (!symbol.GetLinkedObject()) return {kStubFallback, kStubFallback};
  return StubValuesAt(store, SymbolNominalKV(symbol), {kStubFallback, kStubFallback});
}

// The symbols the reset lays out, each with its stub size and space.
using TMarkedSymbols = std::map<const TScreenObject*, TStubValues>;

// Drops the vertices at the line's ends that lie closer to a marked end symbol than 4 of its
// stub sizes: the to end decides on the last two, then the from end on the first two.
void StripOldStubs(TLine& body, const TScreenObject* fromEnd, const TScreenObject* toEnd, const TMarkedSymbols& marked) {
  std::vector<TLinePoint>& v = body.Vertices;
  // Takes one vertex by index and erases it if it is near the given end. An end that is no marked
  // symbol, or an index past the vertices left, changes nothing, so an unmarked end keeps its
  // vertices as far as this end's turn goes.
  const auto decide = [&](const TScreenObject* end, std::size_t index) {
    const auto* poke = dynamic_cast<const TPokeObject*>(end);
    const auto stub = marked.find(end);
    if (!poke || stub == marked.end() || index >= v.size()) return;
    // The limits are sorted here because the rectangle is passed as low and high corners,
    // whichever way round the symbol stores them.
    const double distance = DistancePointToRect({v[index].X, v[index].Y}, std::min(poke->XMIN, poke->XMAX),
                                                std::min(poke->YMIN, poke->YMAX), std::max(poke->XMIN, poke->XMAX),
                                                std::max(poke->YMIN, poke->YMAX));
    // With a stub size of 5 the limit is 20: a vertex 12 away from the symbol goes, one 25 away
    // stays.
    if (StubVertexStripped(distance, stub->second.Size))
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(index));
  };
  // The higher index is judged first at both ends, since erasing a vertex shifts those after it.
  // Of five vertices the to end judges 4 and 3, the from end 1 and 0, and the middle one stays. On
  // shorter lines both ends can judge the same vertex, and the list may end up empty; hence the
  // size is read again before the from end's turn.
  const std::size_t n = v.size();
  if (n >= 1) decide(toEnd, n - 1);
  if (n >= 2) decide(toEnd, n - 2);
  if (v.size() > 1) decide(fromEnd, 1);
  if (!v.empty()) decide(fromEnd, 0);
}

}  // namespace

// A line qualifies only with a linked record, both end symbols and a FromBusRef. The caller relies
// on this when it uses both anchors.
bool LineGetsStubs(const TScreenObject& symbol, bool busTieNoStubs, double busTieMaxImp) {
  const auto* line = dynamic_cast<const TTransmissionLineGenericObject*>(&symbol);
  if (!line || !line->GetLinkedObject() || !line->GetAnchorObject() || !line->GetSecondAnchorObject() ||
      !line->FromBusRef)
    return false;
  if (!busTieNoStubs) return true;
  const auto* branch = dynamic_cast<const TTRLine*>(line->GetLinkedObject());
  // A linked record that is no TTRLine cannot be tested as a bus tie, so its line gets stubs.
  return !branch || !BranchIsBusTie(*branch, busTieMaxImp);
}

// A given symbol list overrides onlySelected. The result counts the symbols laid out, not the
// lines or devices moved, so it can be above 0 when nothing was attached to them.
int DoResetStubLocations(TKyForm& window, bool onlySelected, bool busTieNoStubs,
                         const std::vector<TScreenObject*>* symbols, double busTieMaxImp) {
  const TDefaultDrawingValues& store = KyDefaultDrawingValues();
  TMarkedSymbols marked;
  // Only TGraphicObject symbols get into the map, which is what allows the static casts of the
  // line ends and device anchors further down. A symbol listed twice is kept once.
  const auto consider = [&](TScreenObject* object) {
    auto* symbol = dynamic_cast<TGraphicObject*>(object);
    if (symbol && (dynamic_cast<TBusGenericObject*>(symbol) || IsSubstationSymbol(*symbol)) &&
        SymbolGetsStubReset(store, SymbolNominalKV(*symbol)))
      marked.emplace(symbol, StubValuesOf(store, *symbol));
  };
  if (symbols)
    for (TScreenObject* object : *symbols) consider(object);
  else if (onlySelected)
    window.Selection().ForEach(consider);
  else
    window.Objects().ForEach(consider);
  // Leaves before the undo group opens, so a reset with nothing to do adds no undo step.
  if (marked.empty()) return 0;

  // Both passes below walk this one copy, so they meet the lines in the same order.
  std::vector<TScreenObject*> objects;
  window.Objects().ForEach([&](TScreenObject* object) {
    if (object) objects.push_back(object);
  });
  window.BeginUndoGroup();
  {
    // The inner block ends the bays, and with them the bay pointers of the symbols placed, before
    // the undo group closes.
    TKyCommandBays bays(window, store);
    std::vector<std::pair<TScreenObject*, TKyAnchoredLinePlaces>> lines;
    // First pass: every line concerned is recorded, captured and stripped before any end is
    // placed. One marked end is enough for a line to take part.
    for (TScreenObject* object : objects) {
      TLine* body = BranchBody(*object);
      if (!body || !LineGetsStubs(*object, busTieNoStubs, busTieMaxImp)) continue;
      const TScreenObject* from = object->GetAnchorObject();
      const TScreenObject* to = object->GetSecondAnchorObject();
      if (!marked.count(from) && !marked.count(to)) continue;
      // The order matters: the undo record and the places of the hanging objects must both be
      // taken from the line as it was, before StripOldStubs shortens it.
      bays.RecordGeometry(*object);
      TKyAnchoredLinePlaces places;
      places.Capture(*object, *body);
      // The objects hanging on the line are recorded as well, since Restore puts them in place
      // again after the line has changed.
      for (TPokeObject* hanging : places.Objects()) bays.RecordGeometry(*hanging);
      lines.emplace_back(object, std::move(places));
      StripOldStubs(*body, from, to, marked);
    }
    // Second pass: next points at the first captured line not yet placed. As lines was filled in
    // the order of objects, one comparison per object finds each of them without a search.
    std::size_t next = 0;
    for (TScreenObject* object : objects) {
      if (next < lines.size() && lines[next].first == object) {
        // The from end is placed before the to end. An end that is not marked is skipped, so a
        // line between a chosen and an unchosen symbol gets a new stub at the chosen one only.
        for (const bool fromEnd : {true, false}) {
          TScreenObject* end = fromEnd ? object->GetAnchorObject() : object->GetSecondAnchorObject();
          const auto* far = dynamic_cast<const TPokeObject*>(fromEnd ? object->GetSecondAnchorObject()
                                                                     : object->GetAnchorObject());
          const auto stub = marked.find(end);
          if (stub == marked.end() || !far) continue;
          bays.PlaceBranchEnd(static_cast<TGraphicObject&>(*end), *object, *far, stub->second, fromEnd);
        }
        // Restored only after both ends are placed, so that the hanging objects are set on the
        // line's final course.
        lines[next].second.Restore(*BranchBody(*object));
        static_cast<TPokeObject*>(object)->SetPokeRegion();
        ++next;
        continue;
      }
      auto* device = dynamic_cast<TSwitchedBusObject*>(object);
      if (!device || !device->GetLinkedObject()) continue;
      // The map has no null key, so a device without an anchor drops out here and the dereference
      // below has a symbol to work on. Devices use the stub space alone, not the stub size.
      const auto stub = marked.find(device->GetAnchorObject());
      if (stub == marked.end()) continue;
      bays.PlaceDevice(static_cast<TGraphicObject&>(*device->GetAnchorObject()), *device, stub->second.Space);
    }
  }
  window.EndUndoGroup();
  return static_cast<int>(marked.size());
}

int ResetStubLocationsAtBus(TKyForm& window, const TBus& bus) {
  std::vector<TScreenObject*> symbols;
  window.Objects().ForEach([&](TScreenObject* object) {
    if (!object) return;
    const TKyObject* linked = object->GetLinkedObject();
    const bool isBus = dynamic_cast<TBusGenericObject*>(object) && linked == &bus;
    // The test of linked matters: a bus without a substation and an unlinked substation symbol
    // would otherwise match as null equals null.
    const bool isSubstation = IsSubstationSymbol(*object) && linked && linked == bus.GetSubstation();
    if (isBus || isSubstation) symbols.push_back(object);
  });
  if (symbols.empty()) return 0;
  const TAutoInsertSettings& settings = KyAutoInsertSettings();
  // The list decides what is laid out, so the false for onlySelected has no effect here.
  return DoResetStubLocations(window, false, settings.BusTieNoStubs, &symbols, settings.BusTieMaxImp);
}

int ResetStubLocations(TKyForm& window, const TKyStubResetDialog& dialog) {
  int buses = 0, substations = 0, selectedBuses = 0, selectedSubstations = 0;
  // Makes a counting callback bound to a pair of counters, so the window and the selection are
  // counted by the same rule: exactly these two classes, not classes derived from them.
  const auto count = [](int& busCount, int& substationCount) {
    return [&](TScreenObject* object) {
      if (!object) return;
      if (&object->Class() == &TBusObject::StaticClass()) ++busCount;
      if (&object->Class() == &TSubstationObject::StaticClass()) ++substationCount;
    };
  };
  window.Objects().ForEach(count(buses, substations));
  window.Selection().ForEach(count(selectedBuses, selectedSubstations));
  if (buses + substations == 0) return 0;
  // An empty dialog is skipped and the settings are used as they stand. Its argument tells whether
  // at least one bus or substation symbol is selected.
  if (dialog && !dialog(selectedBuses + selectedSubstations >= 1)) return 0;
  // Read after the dialog returns, because its OK may have stored a new selection choice or new
  // bus tie values.
  const TAutoInsertSettings& settings = KyAutoInsertSettings();
  const bool onlySelected = settings.AIUseOnlySelected;
  // The confirmation gets the counts of the chosen scope: with 12 buses on the window and 3
  // selected it is given 3 when only the selection is reset.
  if (!ConfirmStubReset(onlySelected ? selectedBuses : buses, onlySelected ? selectedSubstations : substations,
                        onlySelected))
    return 0;
  return DoResetStubLocations(window, onlySelected, settings.BusTieNoStubs, nullptr, settings.BusTieMaxImp);
}

}  // namespace ky
