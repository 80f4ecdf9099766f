// The services the element symbols reach the case through: the nearest bus symbol, the
// branch symbol of a branch, the branch a newly drawn line stands for and the re-keying of
// symbols and fields after a bus renumbering.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <variant>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "oneline/PokeObject.h"
#include "oneline/OpenWindows.h"
#include "oneline/Polyline.h"
#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/records/ConnStatus.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SymbolSearchIndex.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {
// The placer is one per program, shared by all case diagrams, and empty until SetBranchFieldPlacer
// is called. The static inside the function exists from the first call, whichever translation unit
// makes it.
TKyForm::TBranchFieldPlacer& BranchFieldPlacer() {
  static TKyForm::TBranchFieldPlacer placer;
  return placer;
}
TKyForm::TBranchFieldPlacer& MultiSectionFieldPlacer() {
  static TKyForm::TBranchFieldPlacer placer;
  return placer;
}
}  // namespace

// Setting a placer replaces the previous one for every window. An empty function switches the
// placing of branch fields off.
void TKyForm::SetBranchFieldPlacer(TBranchFieldPlacer placer) { BranchFieldPlacer() = std::move(placer); }
void TKyForm::SetMultiSectionFieldPlacer(TBranchFieldPlacer placer) { MultiSectionFieldPlacer() = std::move(placer); }

// Without a placer installed the request is dropped silently and the symbol gets no fields.
void TKyForm::AddBranchFields(TBasicPwrflowObject& symbol, const TDDAnaTypeList& list, bool redraw) {
  if (const TBranchFieldPlacer& placer = BranchFieldPlacer()) placer(symbol, list, redraw);
}

void TKyForm::AddMultiSectionLineFields(TBasicPwrflowObject& symbol, const TDDAnaTypeList& list, bool redraw) {
  if (const TBranchFieldPlacer& placer = MultiSectionFieldPlacer()) placer(symbol, list, redraw);
}

namespace {

// This is both the starting value of a search and its limit: a symbol this far away or farther is
// not found. It is also the distance reported when nothing matches.
constexpr double KyClosestBusStartDistance = 1.0E10;
constexpr char KyFormSection[] = "KyForm";

// The distance from the point to a symbol drawn as a segment from its position one width to
// the right (1), one height up (2), one width to the left (3) or one height down (4); to
// its position for other orientations.
double SegmentSymbolDistance(const TBasicPwrflowObject& symbol, double px, double py) {
  // The symbol counts as its line, not as a point. For orientation 1 at (10, 20) with a scaled
  // width of 5 the segment ends at (15, 20), so the point (12, 23) is 3 away, although it is
  // farther from the position itself.
  double x2 = symbol.X;
  double y2 = symbol.Y;
  switch (symbol.Orientation) {
    case 1: x2 += symbol.GetScaledWidth(); break;
    case 2: y2 += symbol.GetScaledHeight(); break;
    case 3: x2 -= symbol.GetScaledWidth(); break;
    case 4: y2 -= symbol.GetScaledHeight(); break;
    default: return std::hypot(px - symbol.X, py - symbol.Y);
  }
  double footX = 0, footY = 0, fraction = 0;
  bool atEnd = false;
  // The foot point, the fraction and the end flag are required by the call but not used here; only
  // the distance is passed on.
  return PointToSegmentDistance(footX, footY, fraction, px, py, symbol.X, symbol.Y, x2, y2, atEnd);
}

// "Bus " or "Substation ", the element's name, " (", its number and ")".
std::string TerminalDescription(const TKyObject* element) {
  if (const auto* bus = dynamic_cast<const TBus*>(element))
    return "Bus " + bus->GetName() + " (" + std::to_string(bus->GetBusNum()) + ")";
  if (const auto* substation = dynamic_cast<const TSubstation*>(element))
    return "Substation " + substation->GetName() + " (" + std::to_string(substation->GetNumber()) + ")";
  // Any other element, or null, gives an empty text.
  return {};
}

// A bus's number, a substation's first bus's; 0 for anything else.
std::int32_t TerminalBusNumber(const TKyObject* element) {
  if (const auto* bus = dynamic_cast<const TBus*>(element)) return bus->GetBusNum();
  // A substation without a first bus falls through to 0, the same value as an open end.
  if (const auto* substation = dynamic_cast<const TSubstation*>(element))
    if (const TBus* first = substation->GetFirstBus()) return first->GetBusNum();
  return 0;
}

// Null is not a terminal, since dynamic_cast of a null pointer gives null. AssignBranchOfNewLine
// relies on this for ends that touch nothing.
bool IsTerminal(const TKyObject* element) {
  return dynamic_cast<const TBus*>(element) || dynamic_cast<const TSubstation*>(element);
}

// The keys of a case branch for a line symbol: an AC branch's from bus, to bus and
// circuit, a DC line's rectifier, inverter and circuit character; the symbol is linked to
// the branch.
// The branch a new line copies: an AC branch's key (a DC line's dialog takes nothing from
// another).
void RememberTemplate(TBranchObject& line, const TKyObject* branch) {
  const auto* ac = dynamic_cast<const TTRLine*>(branch);
  // If the element is not an AC branch, or lacks an end, the line keeps whatever template it had.
  // The caller therefore resets the template before calling.
  if (!ac || !ac->GetFromBus() || !ac->GetToBus()) return;
  line.TemplateBranch = TBranchObject::TTemplateKey{ac->GetFromBus()->GetBusNum(), ac->GetToBus()->GetBusNum(),
                                                    ac->GetCircuit()};
}

// Keys of a missing bus are stored as 0. An element that is neither an AC branch nor a DC line
// leaves the line untouched.
void TakeBranch(TBranchObject& line, TKyObject* branch) {
  if (auto* ac = dynamic_cast<TTRLine*>(branch)) {
    line.SetLinkKeys(ac->GetFromBus() ? ac->GetFromBus()->GetBusNum() : 0,
                     ac->GetToBus() ? ac->GetToBus()->GetBusNum() : 0, ac->GetCircuit());
  } else if (auto* dc = dynamic_cast<TDCLine*>(branch)) {
    line.SetLinkKeys(dc->GetRectifierBus() ? dc->GetRectifierBus()->GetBusNum() : 0,
                     dc->GetInverterBus() ? dc->GetInverterBus()->GetBusNum() : 0,
                     std::string(1, dc->GetCircuitID()));
  } else {
    return;
  }
  // The link is compared after the keys are set, and is set directly only when it is not already
  // this very branch.
  if (line.GetLinkedObject() != branch) line.SetLinkedObjectDirect(branch);
}

std::u16string Text(const std::string& text) { return UTF8ToWide(text); }

// The nearest symbol the filter accepts by the measure, starting from the distance given.
template <class T, class Accept, class Measure>
T* NearestSymbol(const TScreenLList& objects, double& distance, double start, Accept accept, Measure measure) {
  // The measure runs only on symbols the filter accepted, so it may rely on what the filter
  // checked. The comparison is strict: of two symbols at equal distance the first in list order
  // wins. With no match the result is null and the distance stays at the start value.
  T* found = nullptr;
  distance = start;
  objects.ForEach([&](TScreenObject* object) {
    auto* symbol = dynamic_cast<T*>(object);
    if (!symbol || !accept(*symbol)) return;
    const double d = measure(*symbol);
    if (d < distance) distance = d, found = symbol;
  });
  return found;
}

}  // namespace

// The symbol and the record are separate answers. When unlinked symbols are allowed, the nearest
// symbol may have no record, so a null return does not mean that nothing was found; the symbol
// tells. Layer visibility plays no part here.
TKyObject* TKyForm::FindClosestBus(bool linkedOnly, TBusGenericObject*& symbol, double& distance, double x,
                                   double y) const {
  symbol = NearestSymbol<TBusGenericObject>(
      Objects(), distance, KyClosestBusStartDistance,
      [&](const TBusGenericObject& s) { return !linkedOnly || s.GetLinkedObject(); },
      [&](const TBusGenericObject& s) { return SegmentSymbolDistance(s, x, y); });
  return symbol ? symbol->GetLinkedObject() : nullptr;
}

namespace {

// Device searches start much farther out than bus searches, so in practice any symbol at a finite
// distance is accepted.
constexpr double KyClosestDeviceStartDistance = 1.0E100;

const char* DeviceSymbolClass(int kind) {
  switch (kind) {
    case 1: return "TGenGenericObject";
    case 2: return "TLoadGenericObject";
    case 3: return "TSwitchedShuntGenericObject";
    // An unknown kind has no class, and ClosestDevice then accepts no symbol at all.
    default: return nullptr;
  }
}

// False for an unlinked symbol as well, so the group searches built on this filter return a symbol
// and its record together.
bool IsRecordOf(const TScreenObject& symbol, std::string_view className) {
  const TKyObject* record = symbol.GetLinkedObject();
  return record && record->Class().InheritsFromNamed(className);
}

// The two terminal buses of a line symbol's element (an AC branch, multi-section line or DC
// line); false unless both exist and differ.
bool LineElementBuses(const TKyObject* element, TBus*& a, TBus*& b) {
  // Both outputs are cleared first, so an element of another type gives two nulls. When the answer
  // is false because one end is missing or both are the same bus, the outputs may still hold a bus
  // and should not be used.
  a = b = nullptr;
  if (const auto* ac = dynamic_cast<const TTRLine*>(element)) a = ac->GetFromBus(), b = ac->GetToBus();
  if (const auto* ms = dynamic_cast<const TMSLine*>(element)) a = ms->GetFromBus(), b = ms->GetToBus();
  if (const auto* dc = dynamic_cast<const TDCLine*>(element)) a = dc->GetRectifierBus(), b = dc->GetInverterBus();
  return a && b && a != b;
}

}  // namespace

TKyObject* TKyForm::FindClosestSubstation(TBasicPwrflowObject*& symbol, double& distance, double x,
                                          double y) const {
  symbol = NearestSymbol<TBasicPwrflowObject>(
      Objects(), distance, KyClosestBusStartDistance,
      [](const TBasicPwrflowObject& s) {
        return s.Class().InheritsFromNamed("TSubstationGenericObject") && IsRecordOf(s, "TSubstation");
      },
      [&](const TBasicPwrflowObject& s) {
        // The distance is taken to the middle of the symbol, whose position is its upper left
        // corner with y growing upwards. At (10, 20) with a width of 4 and a height of 2 the
        // middle is (12, 19).
        return std::hypot(s.X + 0.5 * s.GetScaledWidth() - x, s.Y - 0.5 * s.GetScaledHeight() - y);
      });
  return symbol ? symbol->GetLinkedObject() : nullptr;
}

namespace {

TKyObject* ClosestDevice(const TScreenLList& objects, int kind, TBasicPwrflowObject*& symbol, double& distance,
                         double x, double y) {
  const char* cls = DeviceSymbolClass(kind);
  symbol = NearestSymbol<TBasicPwrflowObject>(
      objects, distance, KyClosestDeviceStartDistance,
      [&](const TBasicPwrflowObject& s) {
        // Switched shunts have to be linked to be found. Generator and load symbols count without
        // a record too, so for kinds 1 and 2 the symbol can be set while the returned record is
        // null.
        return cls && s.Class().InheritsFromNamed(cls) && (kind != 3 || s.GetLinkedObject());
      },
      [&](const TBasicPwrflowObject& s) { return SegmentSymbolDistance(s, x, y); });
  return symbol ? symbol->GetLinkedObject() : nullptr;
}

}  // namespace

TKyObject* TKyForm::FindClosestGenerator(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const {
  return ClosestDevice(Objects(), 1, symbol, distance, x, y);
}

TKyObject* TKyForm::FindClosestLoad(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const {
  return ClosestDevice(Objects(), 2, symbol, distance, x, y);
}

TKyObject* TKyForm::FindClosestSwitchedShunt(TBasicPwrflowObject*& symbol, double& distance, double x,
                                             double y) const {
  return ClosestDevice(Objects(), 3, symbol, distance, x, y);
}

// The number comes from the symbol's own stored key rather than from its record, so an unlinked
// generator or load symbol still gives its bus. With no symbol found the number is 0.
std::string TKyForm::ClosestDeviceBusText(int kind, double x, double y) const {
  TBasicPwrflowObject* symbol = nullptr;
  double distance = 0;
  ClosestDevice(Objects(), kind, symbol, distance, x, y);
  return BlankPadLeft(std::to_string(symbol ? symbol->DeviceNumber : 0), 5);
}

std::string TKyForm::ClosestDeviceID(int kind, double x, double y) const {
  TBasicPwrflowObject* symbol = nullptr;
  double distance = 0;
  ClosestDevice(Objects(), kind, symbol, distance, x, y);
  // The result has exactly two characters: "ABC" becomes "AB", "1" becomes "1 " with a trailing
  // blank, and no symbol at all gives "0 ".
  std::string id = symbol ? TrimBlank(symbol->DeviceID).substr(0, 2) : "0";
  id.resize(2, ' ');
  return id;
}

// The number is the symbol's stored one, as in ClosestDeviceBusText, and 0 when no bus symbol
// qualifies.
std::string TKyForm::ClosestBusText(bool linkedOnly, double x, double y) const {
  TBusGenericObject* symbol = nullptr;
  double distance = 0;
  FindClosestBus(linkedOnly, symbol, distance, x, y);
  return BlankPadLeft(std::to_string(symbol ? symbol->DeviceNumber : 0), 5);
}

namespace {

// The record of the nearest symbol of the symbol class whose record is of the record class
// (none for a null record class), measured to its position.
TKyObject* ClosestGroupSymbol(const TScreenLList& objects, const char* symbolClass, const char* recordClass,
                              TBasicPwrflowObject*& symbol, double& distance, double x, double y) {
  symbol = NearestSymbol<TBasicPwrflowObject>(
      objects, distance, KyClosestBusStartDistance,
      [&](const TBasicPwrflowObject& s) {
        // The null test comes first and ends the check, so the class names are not used for an
        // unknown kind and the search finds nothing.
        return recordClass && s.Class().InheritsFromNamed(symbolClass) && IsRecordOf(s, recordClass);
      },
      [&](const TBasicPwrflowObject& s) { return std::hypot(s.X - x, s.Y - y); });
  return symbol ? symbol->GetLinkedObject() : nullptr;
}

}  // namespace

TKyObject* TKyForm::FindClosestAreaZone(std::uint8_t kind, TBasicPwrflowObject*& symbol, double& distance, double x,
                                        double y) const {
  // The record of an area (0), zone (1) or super area (2) symbol.
  const char* record = kind == 0 ? "TArea" : kind == 1 ? "TZone" : kind == 2 ? "TSuperArea" : nullptr;
  return ClosestGroupSymbol(Objects(), "TAreaZoneObject", record, symbol, distance, x, y);
}

// The search goes from the direct to the indirect: a symbol of the group itself, then for a super
// area the one that the nearest area symbol belongs to, and at last the group of the nearest
// linked bus. A bus close by does not compete with a group symbol far away, because the first step
// that succeeds decides.
TKyObject* TKyForm::NearestGroupOfKind(std::uint8_t kind, double x, double y, bool throughAreaSymbol) const {
  TBasicPwrflowObject* symbol = nullptr;
  double distance = 0;
  if (TKyObject* group = FindClosestAreaZone(kind, symbol, distance, x, y)) return group;
  // The symbol and distance variables can be reused because each search overwrites them. An area
  // without a super area does not end the search; the nearest bus is still tried.
  if (kind == 2 && throughAreaSymbol)
    if (const auto* area = dynamic_cast<const TArea*>(FindClosestAreaZone(0, symbol, distance, x, y));
        area && area->GetSuperArea())
      return area->GetSuperArea();
  TBusGenericObject* busSymbol = nullptr;
  const auto* bus = dynamic_cast<const TBus*>(FindClosestBus(true, busSymbol, distance, x, y));
  if (!bus) return nullptr;
  if (kind == 0) return bus->GetArea();
  if (kind == 1) return bus->GetZone();
  // Every kind other than 0 and 1 arrives here and is answered as a super area. A bus without an
  // area gives null.
  return bus->GetArea() ? bus->GetArea()->GetSuperArea() : nullptr;
}

TKyObject* TKyForm::FindClosestOwner(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const {
  return ClosestGroupSymbol(Objects(), "TKyOwnerObject", "TOwnerObject", symbol, distance, x, y);
}

TKyObject* TKyForm::FindClosestInjectionGroup(TBasicPwrflowObject*& symbol, double& distance, double x,
                                              double y) const {
  return ClosestGroupSymbol(Objects(), "TInjectionGroupObject", "TInjectionGroup", symbol, distance, x, y);
}

TBasicPwrflowObject* TKyForm::FindAreaZoneAt(double x, double y) const {
  TBasicPwrflowObject* found = nullptr;
  Objects().ForEach([&](TScreenObject* object) {
    auto* symbol = dynamic_cast<TBasicPwrflowObject*>(object);
    if (symbol && symbol->Class().InheritsFromNamed("TAreaZoneObject") && symbol->IsLayerVisible() &&
        symbol->ContainsPoint(x, y))
      found = symbol;
  });
  return found;
}

TBranchObject* TKyForm::FindClosestInterface(double x, double y) const {
  double distance = 0;
  return NearestSymbol<TInterfaceGenericObject>(
      Objects(), distance, KyClosestBusStartDistance,
      [](const TInterfaceGenericObject& s) { return s.IsLayerVisible() && s.GetLineBody(); },
      [&](const TInterfaceGenericObject& s) { return s.GetLineBody()->GetNearestPoint(x, y).Distance; });
}

// This method is not const because it may link the symbol it finds. Of overlapping bus symbols on
// visible layers the last in list order is taken, and a null return with the symbol set means that
// linking found no record.
TKyObject* TKyForm::FindBusAt(TBusGenericObject*& symbol, double x, double y) {
  symbol = nullptr;
  Objects().ForEach([&](TScreenObject* object) {
    auto* bus = dynamic_cast<TBusGenericObject*>(object);
    if (bus && bus->IsLayerVisible() && bus->ContainsPoint(x, y)) symbol = bus;
  });
  if (!symbol) return nullptr;
  if (!symbol->GetLinkedObject()) symbol->LinkObject();
  return symbol->GetLinkedObject();
}

// Three searches run independently and the nearest symbol decides which area is returned. On equal
// distances an area symbol goes before a substation and a substation before a bus: with distances
// 4, 4 and 7 the area symbol is chosen, with 5, 5 and 3 the bus.
TKyObject* TKyForm::FindAreaNear(TBasicPwrflowObject*& symbol, double& distance, double x, double y) const {
  TBasicPwrflowObject* area = nullptr;
  TBasicPwrflowObject* substation = nullptr;
  TBusGenericObject* bus = nullptr;
  double areaDistance = 0, substationDistance = 0, busDistance = 0;
  TKyObject* areaRecord = FindClosestAreaZone(0, area, areaDistance, x, y);
  const auto* substationRecord =
      dynamic_cast<const TSubstation*>(FindClosestSubstation(substation, substationDistance, x, y));
  const auto* busRecord = dynamic_cast<const TBus*>(FindClosestBus(true, bus, busDistance, x, y));
  symbol = nullptr;
  distance = KyClosestBusStartDistance;
  // The pointer has to be tested as well as the distance. When no symbol of any sort exists, all
  // three distances hold the same start value and the comparison alone would succeed.
  if (area && areaDistance <= std::min(substationDistance, busDistance)) {
    symbol = area, distance = areaDistance;
    return areaRecord;
  }
  if (substation && substationDistance <= busDistance) {
    symbol = substation, distance = substationDistance;
    // The symbol and distance are reported even when the substation has no main area, so the
    // caller can get a symbol together with a null area.
    return substationRecord ? substationRecord->GetMainArea() : nullptr;
  }
  if (bus) {
    symbol = bus, distance = busDistance;
    return busRecord ? busRecord->GetArea() : nullptr;
  }
  return nullptr;
}

// Returns the record of the line under the point, which may be null for an unlinked line; the
// symbol shows whether a line was hit. The angle depends on how the line is drawn, while nearFrom
// refers to the branch's own from bus.
TKyObject* TKyForm::FindBranchUnderPoint(TBranchObject*& symbol, double& angle, bool& nearFrom, double x, double y,
                                         bool multiSection) const {
  symbol = nullptr;
  angle = 0;
  nearFrom = false;
  TMultiLineGenericObject* found = nullptr;
  Objects().ForEach([&](TScreenObject* object) {
    auto* line = dynamic_cast<TMultiLineGenericObject*>(object);
    if (!line || !line->GetLineBody() || !line->IsLayerVisible()) return;
    // A multi-section search takes only multi-section lines. The ordinary search leaves out
    // multi-section lines, DC lines and interfaces.
    if (multiSection ? !line->IsMSLine()
                     : (line->IsMSLine() || line->IsDCLine() || dynamic_cast<TInterfaceGenericObject*>(line)))
      return;
    if (line->ContainsPoint(x, y)) found = line;
  });
  if (!found) return nullptr;
  symbol = found;
  double fraction = found->GetLineBody()->GetNearestPoint(x, y).LineFraction;
  double px = 0, py = 0, dx = 0, dy = 0;
  found->GetLineBody()->GetPointAtFraction(fraction, px, py, dx, dy);
  angle = std::atan2(dy, dx);
  // Past the middle the direction is reversed, so the angle points from the nearer end into the
  // line. A line drawn straight up has the angle pi/2; at fraction 0.8 this becomes 3pi/2, which
  // the next step brings back to -pi/2.
  if (fraction > 0.5) angle += std::numbers::pi;
  if (angle > std::numbers::pi) angle -= 2 * std::numbers::pi;
  TKyObject* element = found->GetLinkedObject();
  TBus* from = nullptr;
  TBus* to = nullptr;
  // The fraction runs along the symbol, so it is turned round when the symbol's from bus is not
  // the branch's. At fraction 0.2 on such a line the value becomes 0.8 and nearFrom is false. This
  // must follow the angle, which needs the fraction as drawn.
  if (LineElementBuses(element, from, to) && found->FromBus != from->GetBusNum()) fraction = 1 - fraction;
  nearFrom = fraction <= 0.5;
  return element;
}

// Tells whether a branch is already drawn. Breaker symbols do not count, since they only sit on a
// line, and neither do symbols on hidden layers, so a branch shown only on a hidden layer is
// treated as undrawn.
TBranchObject* TKyForm::FindBranchSymbol(const TKyObject* branch) const {
  if (!branch) return nullptr;
  TBranchObject* found = nullptr;
  Objects().ForEach([&](TScreenObject* object) {
    // The walk visits the whole list; this test keeps the first match.
    if (found) return;
    auto* symbol = dynamic_cast<TBranchObject*>(object);
    if (!symbol || dynamic_cast<TCBGenericObject*>(symbol) || !symbol->IsLayerVisible()) return;
    if (symbol->GetLinkedObject() == branch) found = symbol;
  });
  return found;
}

TBus* TKyForm::ChooseBusInSubstation(const std::string& label, TBus* bus, TSubstation* substation) {
  // A bus that is already known is returned without a question. With neither a bus nor a
  // substation the result is null.
  if (bus || !substation) return bus;
  std::vector<TBus*> buses = substation->GetBusList();
  std::vector<std::pair<std::string, TBus*>> entries;
  for (TBus* member : buses) entries.emplace_back(TerminalDescription(member), member);
  // Sorting is by the text, so the name decides before the number. The choices are then built in
  // the same order, which lets the picked index lead back to the bus.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  if (entries.empty()) return nullptr;
  std::vector<std::u16string> choices;
  for (const auto& entry : entries) choices.push_back(Text(entry.first));
  const std::u16string caption = GetBmcText(KyFormSection, "KYS_BMC_ChooseTheBusInSubstation:1") + Text(label) +
                                 GetBmcText(KyFormSection, "KYS_BMC_ChooseTheBusInSubstation:2");
  const std::u16string explanation = GetBmcText(KyFormSection, "KYS_BMC_ChooseTheBusInSubstation:3") + Text(label) +
                                     GetBmcText(KyFormSection, "KYS_BMC_ChooseTheBusInSubstation:4") +
                                     Text(TerminalDescription(substation));
  const int picked = CaseOnelineEvents().ChooseFromList(*this, caption, explanation, choices);
  // A cancelled list gives null, and the caller then gives up the new branch.
  if (picked < 0 || picked >= static_cast<int>(entries.size())) return nullptr;
  return entries[static_cast<std::size_t>(picked)].second;
}

// Settles which branch a newly drawn line stands for. True means that the line has its keys, or as
// many as its ends allow; false means that no bus was chosen in a substation for a new branch.
// Branches between the two ends that are not yet drawn are preferred, and a new one is made when
// none exists or when the user asks for it.
bool TKyForm::AssignBranchOfNewLine(TBranchObject& line, TKyObject* start, TKyObject* end) {
  const bool dc = line.IsDCLine();
  const std::string kind = dc ? "DC transmission line" : "transmission line";
  // A line with an open end keeps the number of the end it has.
  if (!IsTerminal(start)) {
    line.FromBus = 0;
    line.ToBus = TerminalBusNumber(end);
    return true;
  }
  if (!IsTerminal(end)) {
    line.ToBus = 0;
    line.FromBus = TerminalBusNumber(start);
    return true;
  }
  auto* startBus = dynamic_cast<TBus*>(start);
  auto* endBus = dynamic_cast<TBus*>(end);
  auto* startSub = dynamic_cast<TSubstation*>(start);
  auto* endSub = dynamic_cast<TSubstation*>(end);
  const std::uint8_t connection = dc ? KyConnectionDCLine : KyConnectionACBranch;
  std::vector<TPSElement*> candidates;
  // The question is put to a bus where there is one, whichever end it is on. Only when both ends
  // are substations does the start substation answer.
  if (startBus)
    candidates = startBus->GetConnectedElements(end, connection);
  else if (endBus)
    candidates = endBus->GetConnectedElements(start, connection);
  else
    candidates = startSub->GetConnectingElements(end, connection);
  // A substation is always named first.
  const bool endFirst = startBus && endSub;
  // The swap affects only the wording of the questions. The from and to ends of the line keep the
  // direction in which it was drawn.
  const TKyObject* first = endFirst ? end : start;
  const TKyObject* second = endFirst ? start : end;
  const std::string description = TerminalDescription(first) + " and " + TerminalDescription(second);
  // With a substation at either end the numbers are not known yet. They come from the branch that
  // is taken or from the bus the user picks.
  if (startBus && endBus) {
    line.FromBus = startBus->GetBusNum();
    line.ToBus = endBus->GetBusNum();
  }
  // The count is taken before drawn branches are removed. It later separates "no branch exists",
  // where a new one is made without asking, from "all are drawn", where the user is asked.
  const std::size_t before = candidates.size();
  TPSElement* lastDrawn = nullptr;
  std::erase_if(candidates, [&](TPSElement* candidate) {
    if (!FindBranchSymbol(candidate)) return false;
    // The removal also notes a drawn branch, which the question further down needs once the
    // candidates are gone.
    lastDrawn = candidate;
    return true;
  });
  bool makeNew = false;
  const TKyObject* copyOf = nullptr;
  // A single undrawn branch is taken without asking, even if others between the same ends are
  // already drawn.
  if (candidates.size() == 1) {
    TakeBranch(line, candidates.front());
    return true;
  }
  if (candidates.size() > 1) {
    std::vector<std::pair<std::string, TPSElement*>> entries;
    for (TPSElement* candidate : candidates) entries.emplace_back(candidate->whoAmI(0, 0), candidate);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::u16string> choices;
    for (const auto& entry : entries) choices.push_back(Text(entry.first));
    // The choice for a new line is added after sorting and so has the index entries.size(). With
    // two candidates, picks 0 and 1 are branches and 2 is the new line.
    choices.push_back(Text("Add a new line between " + description));
    const std::u16string explanation = Text(std::to_string(candidates.size())) +
                                       GetBmcText(KyFormSection, "KYS_BMC_ChooseACircuit:2") + u"\n    " +
                                       Text(description) + u".\n" +
                                       GetBmcText(KyFormSection, "KYS_BMC_ChooseACircuit:3");
    int picked = CaseOnelineEvents().ChooseFromList(*this, GetBmcText(KyFormSection, "KYS_BMC_ChooseACircuit:1"),
                                                    explanation, choices);
    // Cancelling the list, or an index out of range, takes the first branch in sorted order.
    if (picked < 0 || picked >= static_cast<int>(choices.size())) picked = 0;
    if (picked < static_cast<int>(entries.size())) {
      TakeBranch(line, entries[static_cast<std::size_t>(picked)].second);
      return true;
    }
    // A new line beside undrawn ones copies the first of them.
    copyOf = candidates.front();
    makeNew = true;
  } else if (before == 0) {
    makeNew = true;
  } else {
    const std::string opening = before == 1 ? "The " + kind + " between " + description + " is "
                                            : "The " + std::to_string(before) + " " + kind + "s between " +
                                                  description + " are ";
    const char* key = "KYS_Msg_alreadydrawnontheonelineWouldyouliketocreateanewCl";
    const std::string k(key);
    const std::u16string question = Text(opening) + GetMsgText(KyFormSection, k + ":1") + u"\n" +
                                    GetMsgText(KyFormSection, k + ":2") + Text(kind) + u"?\n\n" +
                                    GetMsgText(KyFormSection, k + ":3") + Text(kind) + u".\n" +
                                    GetMsgText(KyFormSection, k + ":4") + Text(kind) + u".";
    if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes) {
      // A new line beside drawn ones copies the last of them asked about.
      copyOf = lastDrawn;
      makeNew = true;
    } else {
      // On any answer but Yes the line becomes a further symbol of a branch that is already drawn.
      TakeBranch(line, lastDrawn);
      return true;
    }
  }
  if (!makeNew) return true;
  // A new branch: the dialog that completes it makes the record.
  TBus* fromBus = ChooseBusInSubstation("From", startBus, startSub);
  // An end that is a bus passes straight through ChooseBusInSubstation. Only a substation end
  // leads to a question, and giving up there ends the assignment.
  if (!fromBus) return false;
  TBus* toBus = ChooseBusInSubstation("To", endBus, endSub);
  if (!toBus) return false;
  line.FromBus = fromBus->GetBusNum();
  line.ToBus = toBus->GetBusNum();
  line.Circuit = dc ? std::string(1, fromBus->GetUniqueDCCircuitID(toBus)) : fromBus->GetUniqueCircuitID(toBus);
  // The old template is cleared first because RememberTemplate leaves it alone for a DC line,
  // which would otherwise keep a template from an earlier assignment.
  line.TemplateBranch.reset();
  if (copyOf) RememberTemplate(line, copyOf);
  return true;
}

namespace {

// Whether the winding's end may move to the bus: no other terminal of its transformer is
// there.
bool WindingEndMayMove(const T3WXFormer& transformer, const TTRLine& winding, const TBus* bus) {
  const int own = transformer.IndexOfWinding(&winding);
  for (int index = 0; index < transformer.WindingCount(); ++index)
    if (index != own && transformer.GetTerminalBus(index) == bus) return false;
  return true;
}

}  // namespace

namespace {

// On the window and every other open case diagram the symbols and fields of the branch take
// its keys (a field near the number stays near the from bus), then every object is linked
// again.
void RelinkEveryOneline(TKyForm& window, const TTRLine& branch, std::int32_t number) {
  // The given window comes first and is left out of the loop, so that it is handled once. Open
  // oneline windows that are not case diagrams give null and are passed over.
  std::vector<TKyForm*> forms{&window};
  for (TNWin* open : OpenOnelineWindows())
    if (TKyForm* form = AsKyForm(open); form && form != &window) forms.push_back(form);
  for (TKyForm* form : forms) {
    // The keys have to be changed before relinking. RefreshBranchSymbolKeys finds symbols through
    // their present link, and relinking then works from the keys; the other way round, old keys
    // could lead to no branch or to another one.
    form->RefreshBranchSymbolKeys(branch, number);
    form->RelinkAllObjects();
  }
}

}  // namespace

// Called after a line has been dragged. It compares the buses under the line's two ends with the
// recorded ones and, if they differ, asks the case to move the branch. Nothing happens unless both
// ends lie on buses, both ends had a recorded bus, and the two new buses differ.
bool TKyForm::ReconnectBranchEnds(TMultiLineGenericObject& line) {
  auto* branch = dynamic_cast<TTRLine*>(line.GetLinkedObject());
  const TLine* body = line.GetLineBody();
  if (SelectorChoice == 1 || !branch || !body || body->Vertices.size() < 2) return false;
  // The user asked not to be asked about relinking after a drag: nothing is moved.
  if (IgnoreOverlappingObject()) return false;
  TPowerSystem* system = GetPowerSystem();
  if (!system) return false;
  TBusGenericObject* found = nullptr;
  auto* atStart = dynamic_cast<TBus*>(FindBusAt(found, body->Vertices.front().X, body->Vertices.front().Y));
  auto* atEnd = dynamic_cast<TBus*>(FindBusAt(found, body->Vertices.back().X, body->Vertices.back().Y));
  // From here on atStart is the bus at the end recorded as the line's from end, whichever end of
  // the drawing that is, so it can be compared with FromBusRef.
  if (!line.IsFromEndAtStart()) std::swap(atStart, atEnd);
  auto* recordedFrom = dynamic_cast<TBus*>(line.FromBusRef);
  auto* recordedTo = dynamic_cast<TBus*>(line.ToBusRef);
  // Both ends on one bus would make the branch a loop.
  if (!atStart || !atEnd || atStart == atEnd || !recordedFrom || !recordedTo ||
      (atStart == recordedFrom && atEnd == recordedTo))
    return false;
  // The new ends in the branch's own order.
  TBus* newFrom = atStart;
  TBus* newTo = atEnd;
  // A line may be drawn against its branch. Take branch 1 to 2 drawn from 2 to 1: dragging the end
  // at 2 to bus 3 gives atStart 3 and atEnd 1, and the swap turns this into from 1, to 3.
  if (recordedFrom != branch->GetFromBus()) std::swap(newFrom, newTo);
  // Both values are read before the move. The old number is what later tells fields near the from
  // end from those near the to end, and after the move it could no longer be taken from the
  // branch.
  const std::int32_t oldFrom = branch->GetFromBus() ? branch->GetFromBus()->GetBusNum() : 0;
  const bool sameWay = recordedFrom == branch->GetFromBus();
  // The case asks before it moves the branch (with No to All, which stops the asking).
  int answer = KyResultYes;
  bool moved = false;
  const auto move = [&](TBus* from, TBus* to, const std::string& circuit, bool confirm) {
    // Only a result of 1 counts as moved. The user's answer comes back through the pointer and is
    // looked at after the last move.
    moved = system->ChangeBranchTerminals(branch, from, &answer, true, confirm, circuit, to) == 1;
    return moved;
  };
  if (const T3WXFormer* transformer = branch->GetThreeWindingXF()) {
    // Each end that changes moves only when it joins no other terminal of the transformer;
    // the case moves a winding one end at a time.
    TBus* from = branch->GetFromBus();
    TBus* to = branch->GetToBus();
    bool refused = false;
    // An end that already has the wanted bus needs no check. A refused end keeps its bus, while
    // the other end may still move.
    const auto consider = [&](TBus*& end, TBus* wanted) {
      if (end == wanted) return;
      if (WindingEndMayMove(*transformer, *branch, wanted))
        end = wanted;
      else
        refused = true;
    };
    consider(from, newFrom);
    consider(to, newTo);
    if (refused)
      KyShowMessage(GetMsgText(KyFormSection, "KYS_Msg_Threewindingtransformerterminalscannotbeatthesameb"), false);
    bool asked = false;
    if (from != branch->GetFromBus()) {
      asked = true;
      move(from, branch->GetToBus(), branch->GetCircuit(), true);
    }
    // The second end follows only if the first was moved or did not need to be, and the user is
    // asked once for both. Moving 1-2 to 3-4 goes through 3-2; the from bus is read again here, so
    // that the second step starts from 3.
    if (to != branch->GetToBus() && (!asked || moved)) move(branch->GetFromBus(), to, branch->GetCircuit(), !asked);
  } else {
    std::string circuit = branch->GetCircuit();
    // If another branch already has this circuit between the new buses, the moved one gets a
    // unique circuit ID. Finding the branch itself is no clash.
    if (const TTRLine* existing = system->FindBranch(newFrom->GetBusNum(), newTo->GetBusNum(), circuit);
        existing && existing != branch)
      circuit = newFrom->GetUniqueCircuitID(newTo);
    move(newFrom, newTo, circuit, true);
  }
  // The choice is stored on the window, and the test near the top of this method then ends later
  // calls before anything is asked.
  if (answer == KyResultNoToAll) SetIgnoreOverlappingObject(true);
  if (!moved) return false;
  // A winding's symbols and fields follow it on every diagram, other branches' on this one.
  if (branch->GetThreeWindingXF())
    RelinkEveryOneline(*this, *branch, oldFrom);
  else
    RefreshBranchSymbolKeys(*branch, oldFrom);
  // The references follow the drawing, not the branch: a line drawn against its branch gets the to
  // bus as its from reference. In the example of branch 1 to 3 drawn in reverse, FromBusRef is 3
  // and ToBusRef is 1.
  line.FromBusRef = sameWay ? branch->GetFromBus() : branch->GetToBus();
  line.ToBusRef = sameWay ? branch->GetToBus() : branch->GetFromBus();
  line.SetAnchorFromList();
  return true;
}

namespace {

// Every symbol and field linked to the element takes its from bus, to bus and circuit; a
// field whose near bus was the number is near the from bus, any other near the to bus.
int RefreshLineKeys(const TScreenLList& objects, const TKyObject& element, const TBus* fromBus, const TBus* toBus,
                    const std::string& circuit, std::int32_t number) {
  const std::int32_t from = fromBus ? fromBus->GetBusNum() : 0;
  const std::int32_t to = toBus ? toBus->GetBusNum() : 0;
  int changed = 0;
  objects.ForEach([&](TScreenObject* object) {
    // Objects are matched by their link, not by their keys, since the keys are what is out of
    // date.
    if (object->GetLinkedObject() != &element) return;
    if (auto* field = dynamic_cast<TLineAnaGenericObject*>(object)) {
      // The number is the from bus number before the change. If branch 1-2 is now 3-2 and the
      // number is 1, a field with near bus 1 becomes near 3, far 2, and a field with near bus 2
      // becomes near 2, far 3.
      const bool nearFrom = field->NearBus == number;
      field->NearBus = nearFrom ? from : to;
      field->FarBus = nearFrom ? to : from;
      field->Circuit = circuit;
      ++changed;
    } else if (auto* symbol = dynamic_cast<TBranchObject*>(object)) {
      symbol->FromBus = from;
      symbol->ToBus = to;
      symbol->Circuit = circuit;
      ++changed;
    }
  });
  return changed;
}

}  // namespace

// The number passed in is the from bus number the fields still hold, which is not the branch's
// present one when that end has moved. The result is how many symbols and fields were updated.
int TKyForm::RefreshBranchSymbolKeys(const TTRLine& branch, std::int32_t number) {
  const int changed = RefreshLineKeys(Objects(), branch, branch.GetFromBus(), branch.GetToBus(), branch.GetCircuit(),
                                      number);
  // The key index depends on the stored keys, so it is rebuilt when any of them was written and
  // left alone otherwise.
  if (changed) BuildKeyIndexIfPresent();
  return changed;
}

// Works as RefreshBranchSymbolKeys does, for symbols and fields linked to a multi-section line.
int TKyForm::RefreshMultiSectionSymbolKeys(const TMSLine& line, std::int32_t number) {
  const int changed = RefreshLineKeys(Objects(), line, line.GetFromBus(), line.GetToBus(), line.GetCircuit(), number);
  if (changed) BuildKeyIndexIfPresent();
  return changed;
}

// Finds which bus lies at the first vertex of the line and which at the last. A recorded anchor
// decides if it is usable; otherwise the distances to the drawn symbols do. On false both outputs
// are null.
bool TKyForm::ResolveLineEnds(const TMultiLineGenericObject& line, TBus*& start, TBus*& end) const {
  start = end = nullptr;
  TBus* a = nullptr;
  TBus* b = nullptr;
  const TLine* body = line.GetLineBody();
  if (!body || body->Vertices.empty() || !LineElementBuses(line.GetLinkedObject(), a, b)) return false;
  // A recorded anchor bus that is one of the symbol's buses decides; one that is neither
  // branch bus resolves nothing.
  const std::int32_t anchored = line.CachedBranchKey;
  if (anchored != 0 && (anchored == line.FromBus || anchored == line.ToBus)) {
    if (anchored != a->GetBusNum() && anchored != b->GetBusNum()) return false;
    // With buses a = 5 and b = 7, an anchor of 7 gives start 7 and end 5.
    start = anchored == a->GetBusNum() ? a : b;
    end = start == a ? b : a;
    return true;
  }
  // The distance from the point to the nearest bus symbol (of any bus symbol class, the
  // case-bound ones included) or substation symbol of the bus.
  const auto nearest = [&](const TBus* bus, const TLinePoint& point) {
    // The start values stand for "no symbol drawn", so a bus shown neither by itself nor through a
    // substation keeps that distance and can be recognised below.
    double onBus = KyNoSymbolDistance, onSubstation = KyNoSymbolDistance;
    FindBusSymbolNear(bus->GetBusNum(), nullptr, point.X, point.Y, onBus);
    FindSymbolHoldingBusNear(bus->GetBusNum(), nullptr, point.X, point.Y, onSubstation);
    return std::min(onBus, onSubstation);
  };
  const TLinePoint& first = body->Vertices.front();
  const double toA = nearest(a, first);
  const double toB = nearest(b, first);
  const bool hasA = toA < KyNoSymbolDistance;
  const bool hasB = toB < KyNoSymbolDistance;
  if (!hasA && !hasB) return false;
  if (hasA && hasB) {
    // On equal distances the line starts at a, the from bus or rectifier bus of the element.
    start = toB < toA ? b : a;
  } else {
    // One bus drawn: the line starts there unless its last vertex lies nearer to it.
    TBus* drawn = hasA ? a : b;
    TBus* other = hasA ? b : a;
    // The minimum is the drawn bus's distance from the first vertex, since the other bus still has
    // the no-symbol value. If that is 12 and the last vertex is 2 away, the line ends at the drawn
    // bus and starts at the other.
    start = nearest(drawn, body->Vertices.back()) < std::min(toA, toB) ? other : drawn;
  }
  end = start == a ? b : a;
  return true;
}

int TKyForm::ResolveAllLineEnds() {
  // Each line end asks for the symbols of its two buses only; no bus number changes here.
  const TSymbolSearchScope symbolIndex(*this);
  int resolved = 0;
  Objects().ForEach([&](TScreenObject* object) {
    auto* line = dynamic_cast<TTransmissionLineGenericObject*>(object);
    TBus* start = nullptr;
    TBus* end = nullptr;
    // A line that cannot be resolved keeps the references it had and is not counted.
    if (!line || !ResolveLineEnds(*line, start, end)) return;
    line->FromBusRef = start;
    line->ToBusRef = end;
    ++resolved;
  });
  return resolved;
}

namespace {

// The positive default of the class's defaults for the field at the lower nominal kV of the
// two buses; the fallback otherwise.
double DefaultSizeAt(const char* className, std::uint16_t field, const TBus* from, const TBus* to,
                     double fallback) {
  if (!from || !to) return fallback;
  // For a transformer between 138 kV and 69 kV the default is looked up at 69 kV.
  const double kV = std::min(from->GetNomVolt(), to->GetNomVolt());
  const std::optional<TDDValue> value = KyDefaultDrawingValues().GetDefaultValue(className, field, kV);
  if (!value) return fallback;
  double size = fallback;
  // A default may be stored as a real or as a whole number. A value of any other type leaves the
  // fallback in place.
  if (const auto* real = std::get_if<double>(&*value)) size = *real;
  if (const auto* whole = std::get_if<std::int64_t>(&*value)) size = static_cast<double>(*whole);
  // Zero, negative and non-finite defaults are replaced by the fallback, so a size from the
  // defaults is usable for drawing.
  return size > 0 && std::isfinite(size) ? size : fallback;
}

// The same from the AC line defaults for the symbol's branch.
double BranchDefaultSize(const TBasicPwrflowObject& symbol, std::uint16_t field, double fallback) {
  // A symbol that is unlinked or linked to something other than an AC branch gets the fallback.
  const auto* branch = dynamic_cast<const TTRLine*>(symbol.GetLinkedObject());
  return branch ? DefaultSizeAt("TACTransmissionLineObject", field, branch->GetFromBus(), branch->GetToBus(), fallback)
                : fallback;
}

}  // namespace

namespace {

TKyForm::TLineObjectMaker& LineObjectMaker(TKyForm::TLineObjectKind kind) {
  // The kind is used directly as the index, so the enumerators must stay within 0 to 3. A further
  // kind needs a larger array.
  static TKyForm::TLineObjectMaker makers[4];
  return makers[static_cast<int>(kind)];
}

}  // namespace

void TKyForm::SetLineObjectMaker(TLineObjectKind kind, TLineObjectMaker maker) {
  LineObjectMaker(kind) = std::move(maker);
}

namespace {

// The object the kind's maker builds for the request, taken by the window, linked, anchored
// and given its click region; null without a maker.
TScreenObject* MakeLineObject(TKyForm& window, TKyForm::TLineObjectKind kind, TKyForm::TLineObjectRequest request,
                              TScreenObject* anchor) {
  const TKyForm::TLineObjectMaker& maker = LineObjectMaker(kind);
  // With no maker set for the kind nothing is created, and the callers pass the null on.
  if (!maker) return nullptr;
  // The request is taken by value, so shortening the circuit does not reach the caller. A circuit
  // "ABC" becomes "AB".
  if (request.Circuit.size() > 2) request.Circuit.resize(2);
  std::unique_ptr<TPokeObject> made = maker(window, request);
  if (!made) return nullptr;
  // The window owns the object from here on; the plain pointer is only for finishing it. The click
  // region is set last, once the link and the anchor are in place.
  TPokeObject* object = window.AddObject(std::move(made));
  object->LinkObject();
  if (anchor) object->AttachToAnchor(anchor, true);
  object->SetPokeRegion();
  return object;
}

TKyForm::TLineObjectRequest LineRequest(std::int32_t from, std::int32_t to, const std::string& circuit, double x,
                                        double y, double size) {
  // The number stays 0 for breakers and pie charts. CreateConnectionStatusSymbol fills it in
  // afterwards.
  return {.FromBus = from, .ToBus = to, .Circuit = circuit, .X = x, .Y = y, .Size = size, .Number = 0};
}

}  // namespace

TScreenObject* TKyForm::CreateBreakerSymbol(std::int32_t from, std::int32_t to, const std::string& circuit,
                                            TScreenObject* anchor, double x, double y, double size) {
  return MakeLineObject(*this, TLineObjectKind::Breaker, LineRequest(from, to, circuit, x, y, size), anchor);
}

TScreenObject* TKyForm::CreateLinePieChart(std::int32_t from, std::int32_t to, const std::string& circuit,
                                           TScreenObject* anchor, double x, double y, double size) {
  return MakeLineObject(*this, TLineObjectKind::LinePie, LineRequest(from, to, circuit, x, y, size), anchor);
}

TScreenObject* TKyForm::CreateMultiSectionLinePieChart(std::int32_t from, std::int32_t to,
                                                       const std::string& circuit, TScreenObject* anchor, double x,
                                                       double y, double size) {
  return MakeLineObject(*this, TLineObjectKind::MultiSectionPie, LineRequest(from, to, circuit, x, y, size), anchor);
}

TScreenObject* TKyForm::CreateConnectionStatusSymbol(std::int32_t from, std::int32_t to, const std::string& circuit,
                                                     TScreenObject* anchor, double x, double y, double size) {
  TPowerSystem* system = GetPowerSystem();
  // The maker is checked before the case is touched, so without one no status record is added.
  if (!system || !LineObjectMaker(TLineObjectKind::ConnectionStatus)) return nullptr;
  TConnStatusList& records = system->ConnStatusList();
  // The list is kept ascending by number: the last record holds the largest.
  const TConnStatus* last = records.Count() > 0 ? records.Get(records.Count() - 1) : nullptr;
  // An empty list starts at 1, and a last record numbered 7 gives 8. Adding the new record at the
  // end keeps the ascending order that this relies on.
  const std::int32_t number = last ? last->GetNumber() + 1 : 1;
  records.Add(std::make_unique<TConnStatus>(system, number, from, to, circuit));
  TLineObjectRequest request = LineRequest(from, to, circuit, x, y, size);
  request.Number = number;
  return MakeLineObject(*this, TLineObjectKind::ConnectionStatus, request, anchor);
}

TScreenObject* TKyForm::InsertBreaker(TBasicPwrflowObject& body, double x, double y, double size) {
  auto* line = dynamic_cast<TBranchObject*>(&body);
  // The breaker takes the line's keys and is anchored to the line. A body that is not a branch
  // symbol gives null.
  return line ? CreateBreakerSymbol(line->FromBus, line->ToBus, line->Circuit, line, x, y, size) : nullptr;
}

TScreenObject* TKyForm::InsertSwitch(TBasicPwrflowObject& body, double x, double y, double size, bool atToEnd) {
  auto* line = dynamic_cast<TBranchObject*>(&body);
  if (!line) return nullptr;
  // The order of the two numbers tells which end the switch belongs to. On a line from 1 to 2 a
  // switch at the to end is created with 2 first and 1 second.
  const std::int32_t near = atToEnd ? line->ToBus : line->FromBus;
  const std::int32_t far = atToEnd ? line->FromBus : line->ToBus;
  return CreateConnectionStatusSymbol(near, far, line->Circuit, line, x, y, size);
}

TScreenObject* TKyForm::InsertBranchPie(TBasicPwrflowObject& body, double x, double y, double size) {
  auto* line = dynamic_cast<TBranchObject*>(&body);
  return line ? CreateLinePieChart(line->FromBus, line->ToBus, line->Circuit, line, x, y, size) : nullptr;
}

TScreenObject* TKyForm::InsertMultiSectionLinePie(TBasicPwrflowObject& body, double x, double y, double size) {
  auto* line = dynamic_cast<TBranchObject*>(&body);
  return line ? CreateMultiSectionLinePieChart(line->FromBus, line->ToBus, line->Circuit, line, x, y, size)
              : nullptr;
}

double TKyForm::GetDefaultBreakerSize(const TBasicPwrflowObject& symbol) const {
  // The size is 1.0 when the symbol has no AC branch or no usable default exists.
  return BranchDefaultSize(symbol, KyDDFieldCBSize, 1.0);
}

double TKyForm::GetDefaultPieSize(const TBasicPwrflowObject& symbol) const {
  return BranchDefaultSize(symbol, KyDDFieldPieSize, 10.0);
}

double TKyForm::GetMultiSectionLineDefaultPieSize(const TBasicPwrflowObject& symbol) const {
  const auto* line = dynamic_cast<const TMSLine*>(symbol.GetLinkedObject());
  // Multi-section lines have defaults of their own, so this does not go through BranchDefaultSize;
  // a symbol linked to any other record gets 10.0.
  return line ? DefaultSizeAt("TMSLineObject", KyDDFieldPieSize, line->GetFromBus(), line->GetToBus(), 10.0) : 10.0;
}

// The number is taken from the resolved from reference, which ResolveAllLineEnds and
// LinkBranchEnds set to the bus at the line's first vertex, and not from the stored
// CachedBranchKey. It is 0 as long as the end is unresolved.
std::int32_t TKyForm::GetCachedBranchKey(const TBasicPwrflowObject& symbol) const {
  const auto* line = dynamic_cast<const TMultiLineGenericObject*>(&symbol);
  const auto* bus = line ? dynamic_cast<const TBus*>(line->FromBusRef) : nullptr;
  return bus ? bus->GetBusNum() : 0;
}

void TKyForm::AssignBranchEnds(TBasicPwrflowObject& symbol, TKyObject* from, TKyObject* to) {
  if (auto* line = dynamic_cast<TBranchObject*>(&symbol)) AssignBranchOfNewLine(*line, from, to);
}

TKyObject* TKyForm::ResolveBusReference(TKyObject* element, std::int32_t from, std::int32_t to) const {
  // A bus is returned as it is, without comparing its number. Only for a substation do the two
  // numbers select the first member bus that has either of them.
  if (auto* bus = dynamic_cast<TBus*>(element)) return bus;
  if (const auto* substation = dynamic_cast<const TSubstation*>(element))
    for (TBus* bus : substation->GetBusList())
      if (bus && (bus->GetBusNum() == from || bus->GetBusNum() == to)) return bus;
  return nullptr;
}

void TKyForm::LinkBranchEnds(TBasicPwrflowObject& symbol) {
  auto* line = dynamic_cast<TMultiLineGenericObject*>(&symbol);
  if (!line || !line->GetLinkedObject()) return;
  // An anchor that matches neither of the symbol's keys is out of date. ResolveLineEnds would
  // ignore it now, but left in place it could match again after a later change of keys.
  if (line->CachedBranchKey != line->FromBus && line->CachedBranchKey != line->ToBus) line->CachedBranchKey = 0;
  TBus* start = nullptr;
  TBus* end = nullptr;
  // If the ends cannot be resolved, the earlier references are kept.
  if (!ResolveLineEnds(*line, start, end)) return;
  line->FromBusRef = start;
  line->ToBusRef = end;
}

void TKyForm::VerifyBranchEnds(TBasicPwrflowObject& symbol) {
  if (auto* line = dynamic_cast<TMultiLineGenericObject*>(&symbol)) ReconnectBranchEnds(*line);
}

void TKyForm::BuildInterfaceSymbol(TBasicPwrflowObject& symbol) {
  if (auto* interface = dynamic_cast<TInterfaceGenericObject*>(&symbol)) AssignInterfaceEnds(*interface);
}

// Determines which area or zone the interface symbol starts at, by comparing the first vertex with
// the drawn symbols of each element's two groups. A symbol without a linked interface is left
// unchanged.
void TKyForm::AssignInterfaceEnds(TInterfaceGenericObject& symbol) const {
  const auto* interface = dynamic_cast<const TInterface*>(symbol.GetLinkedObject());
  if (!interface) return;
  // The defaults are written before the body is checked, so a symbol without vertices, or without
  // any group symbol nearby, ends with no reference and FromAtStart true.
  symbol.RecordReference = nullptr;
  symbol.FromAtStart = true;
  const TLine* body = symbol.GetLineBody();
  if (!body || body->Vertices.empty()) return;
  const TLinePoint start = body->Vertices.front();
  // The distance from the first vertex to the nearest area or zone symbol of the group.
  const auto nearest = [&](const TKyObject* group) {
    double distance = KyClosestBusStartDistance;
    // A missing group gets the start distance, which cannot beat the best one, so it is never
    // chosen.
    if (!group) return distance;
    Objects().ForEach([&](TScreenObject* object) {
      if (object->GetLinkedObject() == group && object->Class().InheritsFromNamed("TAreaZoneGenericObject"))
        distance = std::min(distance, std::hypot(object->GetX() - start.X, object->GetY() - start.Y));
    });
    return distance;
  };
  double best = KyClosestBusStartDistance;
  for (const auto& element : interface->Elements()) {
    if (element->GetElementType() != KyIntElemArea && element->GetElementType() != KyIntElemZone) continue;
    // Both sides of the element are tried. If the first group is 3 away and the other 40, the
    // first is recorded with FromAtStart true; with the distances exchanged, the other group is
    // recorded with false.
    for (const bool first : {true, false}) {
      TKyObject* group = first ? element->GetElement() : element->GetOtherGroup();
      const double distance = nearest(group);
      // On equal distances the group found earlier is kept, so the order of the elements decides,
      // and within an element the first group.
      if (distance >= best) continue;
      best = distance;
      symbol.RecordReference = group;
      symbol.FromAtStart = first;
    }
  }
}

}  // namespace ky
