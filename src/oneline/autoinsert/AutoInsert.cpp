/*
 * Draws the elements of a power system case on a diagram window, starting from the bus and
 * substation symbols already there. A run first maps buses to their symbols and collects the
 * records that are already drawn; then, for each voltage level it is handed, it adds branches,
 * multi-section lines and devices, and records them so that a later level passes them over. New
 * symbols join the window, are anchored to the symbols they end at, and may get pies, breakers and
 * text fields. Separate commands decorate existing lines with flow objects, pies or breakers, and
 * draw interfaces between groups or averaged bus positions. Each command wraps its changes in one
 * undo group.
 */
#include "oneline/autoinsert/AutoInsert.h"

#include "oneline/autoinsert/StubBays.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/NumericHelpers.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/BusGroup.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/NomogramInterface.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenLayer.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/symbols/SymbolSearchIndex.h"
#include "options/ScalingOptions.h"

namespace ky {

// Answers the y of a bus symbol's outline at x, so that a device touches the drawn shape and not
// its bounding box. Edge 2 is the side at yMax, another value the side at yMin. For an ellipse in
// the box 0 to 10 by 0 to 4 and x = 8, t is 0.6 and half is 2 * 0.8 = 1.6, which gives 3.6 on edge
// 2 and 0.4 on the other.
double BusOutlineY(int shape, double xMin, double yMin, double xMax, double yMax, int edge, double x) {
  if (shape == 1) {
    const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
    const double rx = std::abs(xMax - xMin) / 2, ry = std::abs(yMax - yMin) / 2;
    const double t = rx > 0 ? (x - cx) / rx : 0;
    // An x beyond the ellipse would make the root's argument negative; the clamp puts such a point
    // at the mid height instead of giving NaN.
    const double half = ry * std::sqrt(std::max(0.0, 1 - t * t));
    return edge == 2 ? cy + half : cy - half;
  }
  if (shape == 2 && edge == 2) {  // a triangle: its apex at the middle of the upper side
    const double cx = (xMin + xMax) / 2;
    const double divisor = x > cx ? xMax - cx : cx - xMin;
    // The divisor is 0 for a box without width, where the slope of the sides has no value.
    if (divisor == 0) return yMax;
    // Both sides fall from yMax at the middle to yMin at the corners: in a box 0 to 10 by 0 to 4,
    // x = 7.5 gives 4 + 2.5 * (-4) / 5 = 2, and x = 2.5 gives 2 as well.
    return x > cx ? yMax + (x - cx) * (yMin - yMax) / divisor : yMax + (x - cx) * (yMax - yMin) / divisor;
  }
  return edge == 2 ? yMax : yMin;
}

bool BranchIsBusTie(const TTRLine& branch, double maxImpedance) {
  return IsBusTie(branch.IsTransformer(), branch.IsSeriesCap(), branch.GetR(), branch.GetX(), maxImpedance);
}

namespace {

constexpr std::int16_t kOrientationUp = 2;
constexpr std::int16_t kOrientationDown = 4;

// Takes a new object into the window (an open undo group records it) and links it.
template <class T>
T* AdoptInto(TKyForm& window, T* object) {
  window.Objects().Add(object, false);
  object->LinkObject();
  return object;
}

// A pie chart or breaker of the branch symbol at the point, anchored to its line (the
// window's makers build them); a breaker at the to end is keyed from the to bus.
bool AddBranchPie(TKyForm& window, TACLineGenericObject& symbol, double x, double y, double size) {
  return window.CreateLinePieChart(symbol.FromBus, symbol.ToBus, symbol.Circuit, &symbol, x, y, size) != nullptr;
}
bool AddBranchBreaker(TKyForm& window, TACLineGenericObject& symbol, double x, double y, double size, bool fromEnd) {
  return window.CreateBreakerSymbol(fromEnd ? symbol.FromBus : symbol.ToBus, fromEnd ? symbol.ToBus : symbol.FromBus,
                                    symbol.Circuit, &symbol, x, y, size) != nullptr;
}

// A point at the fraction of one segment of the line (clamped to its segments) and the
// segment's unit direction (0, 0 for a segment of no length).
void PointOnSegment(const TLine& line, int segment, double fraction, double& x, double& y, double& dx, double& dy) {
  // Segments are numbered from 0, so a line of 4 vertices has segments 0 to 2 and a request for
  // segment 5 is taken as 2. A line of one vertex uses it for both ends, which leads to the zero
  // direction.
  const int last = line.VertexCount() - 2;
  segment = std::clamp(segment, 0, std::max(last, 0));
  double ax = 0, ay = 0, bx = 0, by = 0;
  line.GetVertex(segment, ax, ay);
  line.GetVertex(std::min(segment + 1, line.VertexCount() - 1), bx, by);
  x = ax + (bx - ax) * fraction;
  y = ay + (by - ay) * fraction;
  const double length = std::hypot(bx - ax, by - ay);
  dx = length > 0 ? (bx - ax) / length : 0;
  dy = length > 0 ? (by - ay) / length : 0;
}

// One run over one window: the bus symbols that represent the buses, and the elements that
// already have a symbol there.
class TAutoInsertRun {
 public:
  // The run keeps references to the window, case, settings and store, so they must outlive it.
  // Settings are read afresh at each use, so a value changed between levels takes effect in the
  // next one.
  TAutoInsertRun(TKyForm& window, TPowerSystem& ps, const TAutoInsertSettings& settings,
                 const TDefaultDrawingValues& store)
      : window_(window), ps_(ps), settings_(settings), store_(store), bays_(window, store) {}

  // Fills the maps that SymbolOf and the duplicate checks depend on, so it must run before an
  // insert method. Relinking comes first because the maps are keyed by the records the symbols are
  // linked to.
  void Prepare() {
    window_.RelinkAllObjects();
    std::unordered_set<const TScreenObject*> selected;
    // The set stays empty when the setting is off; takesPart then does not look at it.
    if (settings_.AIUseOnlySelected) window_.Selection().ForEach([&](TScreenObject* o) { selected.insert(o); });
    window_.Objects().ForEach([&](TScreenObject* object) {
      if (!object) return;
      const auto takesPart = [&] {
        return (!settings_.AIUseOnlySelected || selected.count(object)) && AdmitsZoom(*object);
      };
      // Compares the exact class, so an object of a class derived from the bus symbol does not
      // count as one here. The line and device test further down uses casts and accepts derived
      // classes.
      if (&object->Class() == &TBusObject::StaticClass()) {
        auto* bus = static_cast<TBusObject*>(object);
        if (bus->LinkedBus() && takesPart())
          busSymbols_[bus->LinkedBus()] = bus;  // a later symbol of the bus replaces an earlier one
        return;
      }
      // A bus without a bus symbol of its own ends at the first symbol of its substation.
      if (&object->Class() == &TSubstationObject::StaticClass()) {
        auto* substation = static_cast<TSubstationObject*>(object);
        // Unlike the bus map, emplace keeps the first symbol found for a substation and ignores
        // later ones.
        if (substation->LinkedSubstation() && takesPart())
          substationSymbols_.emplace(substation->LinkedSubstation(), substation);
        return;
      }
      // Selection and zoom are not asked here: a line or device drawn anywhere on the window
      // counts as drawn, even when its bus symbols take no part in this run.
      if (dynamic_cast<TACLineGenericObject*>(object) || dynamic_cast<TMSLineGenericObject*>(object) ||
          dynamic_cast<TSwitchedBusObject*>(object))
        if (const TKyObject* linked = object->GetLinkedObject()) drawn_.insert(linked);
    });
  }

  // Whether the symbol's first layer admits the window's zoom (its range inclusive at both
  // ends; whether the layer is shown does not matter).
  bool AdmitsZoom(const TScreenObject& symbol) const {
    const TScreenLayer* layer = symbol.GetLayer(0);
    const double zoom = window_.Zoom;
    // A symbol without a layer, a layer without a zoom range and a window zoom of 0 all pass. With
    // a range of 50 to 200, a zoom of 200 passes and 201 does not.
    return !layer || !layer->UseZoomRange || zoom == 0 || (layer->LowZoom <= zoom && zoom <= layer->HighZoom);
  }

  void InsertBranches(const TAutoInsertLevel& level, TAutoInsertCounts& counts) {
    const std::string equivID = TEquivOptions::getEquivLineID();
    for (TTRLine* branch = ps_.FirstBranch(); branch; branch = branch->NextBranch()) {
      TBus* from = branch->GetFromBus();
      TBus* to = branch->GetToBus();
      if (!from || !to) continue;
      if (!settings_.AIInsertEquivalenced && IsEquivalentCircuitID(branch->GetCircuit(), equivID)) continue;
      // The lower terminal voltage stands for the branch, both in the minimum test and in the
      // choice of defaults. A 345/138 kV transformer counts as 138 kV, so a minimum of 200 leaves
      // it out.
      const double kV = std::min(from->GetNomVolt(), to->GetNomVolt());
      if (kV < settings_.AIMinKV) continue;
      TGraphicObject* fromSymbol = SymbolOf(from);
      TGraphicObject* toSymbol = SymbolOf(to);
      // Both ends give the same symbol when, for instance, two buses without symbols of their own
      // lie in one drawn substation; such a branch would have no length. The drawn_ test also
      // stops a branch placed at an earlier level from being drawn twice.
      if (!fromSymbol || !toSymbol || fromSymbol == toSymbol || drawn_.count(branch)) continue;
      InsertBranch(*branch, kV, *fromSymbol, *toSymbol, level, counts);
    }
  }

  // Multi-section lines whose two terminals have different symbols and none of whose
  // intermediate buses has one, drawn between the terminals (with stubs where the level has
  // them), with a pie half way.
  void InsertMSLines(const TAutoInsertLevel& level, TAutoInsertCounts& counts) {
    for (TMSLine* line = ps_.FirstMSLine(); line; line = line->NextMSLine()) {
      TBus* from = line->GetFromBus();
      TBus* to = line->GetToBus();
      if (!from || !to || drawn_.count(line)) continue;
      const double kV = std::min(from->GetNomVolt(), to->GetNomVolt());
      TGraphicObject* fromSymbol = SymbolOf(from);
      TGraphicObject* toSymbol = SymbolOf(to);
      if (kV < settings_.AIMinKV || !fromSymbol || !toSymbol || fromSymbol == toSymbol) continue;
      bool inner = false;
      // Intermediate buses are numbered from 1, and the search ends at the first one with a
      // symbol. SymbolOf falls back on substations, so an intermediate bus inside a drawn
      // substation rules the line out too.
      for (int i = 1; i <= line->GetDummyBusCount() && !inner; ++i) inner = SymbolOf(line->GetBus(i)) != nullptr;
      if (inner) continue;
      const double x1 = fromSymbol->GetCenterX(), y1 = fromSymbol->GetCenterY();
      auto* symbol = new TMSLineObject(&window_, x1, y1, from->GetBusNum(), to->GetBusNum(), line->GetCircuit());
      store_.ApplyDefaults(*symbol, kV);
      bays_.MarkNew(*symbol);
      symbol->FromBusRef = from;
      symbol->ToBusRef = to;
      // The line receives its bus references and end points before it enters the window; the
      // anchors follow once it is there, and SetPokeRegion comes after both so that it works on
      // the finished geometry.
      AddEnds(*symbol, *fromSymbol, *toSymbol, level, level.StubsOn);
      Adopt(symbol);
      drawn_.insert(line);
      symbol->AttachToAnchor(fromSymbol, true);
      symbol->AttachToSecondAnchor(toSymbol);
      symbol->SetPokeRegion();
      ++counts.MSLines;
      AddDefaultFields(*symbol, "TMSLineObject", kV, counts);
      // With AINoPieIfLimitIsZero on, a line whose smallest section rating is 0 gets no pie; with
      // it off the rating does not matter. A pie is counted only when the symbol reports that it
      // was made.
      if (level.PieSize > 0 && (!settings_.AINoPieIfLimitIsZero || line->GetMinSectionRating() > 0) &&
          symbol->AutoInsertMSLinePie(0.5, level.PieSize))
        ++counts.Pies;
    }
  }

  // Generators (case order), then loads and switched shunts bus by bus.
  void InsertDevices(const TAutoInsertKinds& kinds, const TAutoInsertLevel& level, TAutoInsertCounts& counts) {
    if (kinds.Generators)
      for (int slot = 1; slot <= ps_.GenCount(); ++slot)
        if (TGen* gen = ps_.GetGen(slot); gen && InsertDevice<TGenObject, TGenGenericObject>(*gen, level))
          ++counts.Generators;
    const std::string equivID = TEquivOptions::getEquivLineID();
    // Case slots for buses and generators start at 1, while the switched shunts of a bus are
    // indexed from 0. Empty slots are skipped.
    for (int slot = 1; slot <= ps_.BusCount(); ++slot) {
      TBus* bus = ps_.GetBus(slot);
      if (!bus) continue;
      if (kinds.Loads)
        for (TBusLoad* load : bus->Loads()) {
          if (!load) continue;
          if (!settings_.AIInsertEquivalenced && IsEquivalentCircuitID(load->GetID(), equivID))
            continue;
          if (InsertDevice<TLoadObject, TLoadGenericObject>(*load, level)) ++counts.Loads;
        }
      if (kinds.SwitchedShunts)
        for (int index = 0; index < bus->SwitchedShuntCount(); ++index)
          if (TSwitchedSHunt* shunt = bus->GetSwitchedShunt(index);
              shunt && InsertDevice<TSwitchedShuntObject, TSwitchedShuntGenericObject>(*shunt, level))
            ++counts.SwitchedShunts;
    }
    // After every candidate is placed, each new device gets the default fields of its class
    // at its bus's kV.
    for (const auto& [device, kV] : placedDevices_)
      AddDefaultFields(*device, TDefaultDrawingValues::DefaultDrawClassOf(*device), kV, counts);
    // The method runs once per level; without the clearing, the devices of this level would get
    // their fields a second time at the next one.
    placedDevices_.clear();
  }

 private:
  // Prefers the bus's own symbol and falls back on that of its substation. Null is an accepted
  // argument: Prepare stores no null keys, so a null bus, or a bus without a substation, ends with
  // null.
  TGraphicObject* SymbolOf(const TBus* bus) const {
    const auto found = busSymbols_.find(bus);
    if (found != busSymbols_.end()) return found->second;
    const auto substation = bus ? substationSymbols_.find(bus->GetSubstation()) : substationSymbols_.end();
    return substation == substationSymbols_.end() ? nullptr : substation->second;
  }

  template <class T>
  T* Adopt(T* object) {
    return AdoptInto(window_, object);
  }

  // The default text fields of the symbol class at the kV, when the settings ask for them.
  void AddDefaultFields(TBasicPwrflowObject& symbol, std::string_view symbolClass, double kV, TAutoInsertCounts& counts) {
    if (!settings_.AIInsertTextFields) return;
    const TDDAnaTypeList* list = store_.GetFieldPositions(symbolClass, kV);
    if (!list) return;
    // The number of fields added is taken from the growth of the window's object list, so nothing
    // else may add objects between the two counts.
    const int before = window_.Objects().Count();
    symbol.AddFields(*list, false);
    counts.Fields += window_.Objects().Count() - before;
  }

  void InsertBranch(TTRLine& branch, double kV, TGraphicObject& fromSymbol, TGraphicObject& toSymbol,
                    const TAutoInsertLevel& level, TAutoInsertCounts& counts) {
    // Builds the branch symbol in a fixed order: create by kind, apply the defaults of the level,
    // add the end points, adopt, anchor, and then add pie and breakers. The decorations come last
    // because they take their positions from the finished line and name the symbol as their
    // anchor. The caller has already checked that both buses and both symbols exist.
    const std::int32_t fromNumber = branch.GetFromBus()->GetBusNum();
    const std::int32_t toNumber = branch.GetToBus()->GetBusNum();
    const std::string& circuit = branch.GetCircuit();
    const double x1 = fromSymbol.GetCenterX(), y1 = fromSymbol.GetCenterY();
    TACLineGenericObject* symbol = nullptr;
    if (branch.IsTransformer())
      symbol = new TTransformerObject(&window_, x1, y1, fromNumber, toNumber, circuit);
    else if (branch.IsSeriesCap()) {
      auto* capacitor = new TSeriesCapacitorObject(&window_, x1, y1, fromNumber, toNumber, circuit);
      capacitor->Gap = branch.GetX() >= 0 ? 0.3F : 0.15F;  // a reactor draws narrower
      symbol = capacitor;
    }
    else
      symbol = new TACTransmissionLineObject(&window_, x1, y1, fromNumber, toNumber, circuit);
    store_.ApplyDefaults(*symbol, kV);
    // A transformer between two levels shows the colour of each.
    const double highKV = std::max(branch.GetFromBus()->GetNomVolt(), branch.GetToBus()->GetNomVolt());
    if (branch.IsTransformer() && highKV != kV) {
      bool found = false;
      // The stored default colours are numbers of type float and are converted to the integer
      // colour. For a 345/138 kV transformer the main colour comes from 138 and the second from
      // 345; where the store reports no value, the colour set by ApplyDefaults stays.
      const float low = LineLevelValue(store_, KyDDFieldColor, kV, 0, &found);
      if (found) symbol->SetColor(static_cast<std::int32_t>(low));
      const float high = LineLevelValue(store_, KyDDFieldColor, highKV, 0, &found);
      if (found) symbol->SecondColor = static_cast<std::int32_t>(high);
    }
    const bool busTie = BranchIsBusTie(branch, settings_.BusTieMaxImp);
    // BusTieNoStubs wins over the level: a bus tie then runs straight from centre to centre
    // although other branches of the level have stubs.
    const bool stubs = level.StubsOn && !(busTie && settings_.BusTieNoStubs);
    bays_.MarkNew(*symbol);
    symbol->FromBusRef = branch.GetFromBus();
    symbol->ToBusRef = branch.GetToBus();
    TLine& body = *symbol->GetLineBody();
    AddEnds(*symbol, fromSymbol, toSymbol, level, stubs);
    // The series symbol sits on the segment between the stubs.
    if (auto* series = dynamic_cast<TACLineSeriesGenericObject*>(symbol)) series->SymbolSegment = level.StubsOn ? 2 : 1;
    Adopt(symbol);
    drawn_.insert(&branch);
    symbol->AttachToAnchor(&fromSymbol, true);
    symbol->AttachToSecondAnchor(&toSymbol);
    symbol->SetPokeRegion();
    ++counts.Branches;
    // Transformers and series capacitors are looked up under the transmission line class as well,
    // so the three kinds of branch share one set of default fields.
    AddDefaultFields(*symbol, "TACTransmissionLineObject", kV, counts);

    double px = 0, py = 0, dx = 0, dy = 0;
    if (level.PieSize > 0 && BranchGetsPieChart(settings_, branch.GetMinPositiveRating(), busTie)) {
      body.GetPointAtFraction(0.5, px, py, dx, dy);
      if (AddBranchPie(window_, *symbol, px, py, level.PieSize)) ++counts.Pies;
    }
    // The last argument is the number of segments, one less than the vertices: a line with a stub
    // at each end and 4 vertices has 3. Ends at substation symbols are reported as such, so that
    // the placing rules can tell them from ends at bus symbols.
    for (const TBreakerPlace& place :
         BranchBreakerPlaces(settings_, busTie, stubs, !IsSubstationSymbol(fromSymbol), !IsSubstationSymbol(toSymbol),
                             body.VertexCount() - 1)) {
      const bool middle = busTie && settings_.BusTieOneCB;
      const TBus* end = place.FromEnd ? branch.GetFromBus() : branch.GetToBus();
      // The single breaker of a bus tie takes the level's size. Otherwise the nominal voltage of
      // the breaker's own end decides, so the two breakers of a 345/138 kV transformer can differ
      // in size.
      const double size = middle ? level.CBSize : LineLevelValue(store_, KyDDFieldCBSize, end->GetNomVolt(), level.CBSize);
      // Written as a negated comparison so that NaN is refused along with 0 and negative sizes.
      if (!(size > 0)) continue;
      PointOnSegment(body, place.Segment, place.Fraction, px, py, dx, dy);
      if (AddBranchBreaker(window_, *symbol, px, py, size, place.FromEnd)) ++counts.Breakers;
    }
  }

  // The two ends of a new branch's line: with their stubs, else the centres of its symbols.
  void AddEnds(TTransmissionLineGenericObject& symbol, TGraphicObject& from, TGraphicObject& to,
               const TAutoInsertLevel& level, bool stubs) {
    if (stubs) {
      // The from end must lead the vertex list and the to end close it, since pies, breakers and
      // flow objects measure fractions from the from end. The stubbed variant does this by
      // inserting at the front or appending at the back.
      AddStubbedEnd(symbol, from, to, level, true);
      AddStubbedEnd(symbol, to, from, level, false);
    } else {
      symbol.GetLineBody()->AddPoint(from.GetCenterX(), from.GetCenterY());
      symbol.GetLineBody()->AddPoint(to.GetCenterX(), to.GetCenterY());
    }
  }

  // One end of a new branch with its stub: in a bay of a bus or substation symbol that takes
  // them (the stub size and space of that symbol's level), else from the symbol's centre to
  // where the line toward the far symbol leaves it.
  void AddStubbedEnd(TTransmissionLineGenericObject& symbol, TGraphicObject& end, TGraphicObject& far,
                     const TAutoInsertLevel& level, bool fromEnd) {
    TLine& body = *symbol.GetLineBody();
    if (bays_.UsesBays(end)) {
      const TStubValues stub = StubValuesAt(store_, SymbolNominalKV(end), {level.StubSize, level.StubSpace});
      // A bay that takes the end adds its points itself; on false the code goes on with the plain
      // stub, so the end is never left without points by this path.
      if (bays_.PlaceBranchEnd(end, symbol, far, stub, fromEnd)) return;
    }
    const TPoint2D centre{end.GetCenterX(), end.GetCenterY()};
    const TPoint2D exit =
        EllipseExitPoint(centre, end.GetScaledWidth(), end.GetScaledHeight(), {far.GetCenterX(), far.GetCenterY()});
    if (fromEnd) {
      // Inserting at index 0 reverses the order, so the exit goes in first and the centre then
      // lands before it. On a body without points, both ends together give centre, exit, exit,
      // centre: 4 vertices, whose first and last segments are the stubs.
      body.InsertPoint(0, exit.X, exit.Y);
      body.InsertPoint(0, centre.X, centre.Y);
    } else {
      body.AddPoint(exit.X, exit.Y);
      body.AddPoint(centre.X, centre.Y);
    }
  }

  // The device at its bus's symbol: in a bay of a bus symbol that takes them (spaced by the
  // level's stub space), else with the devices of its kind there spread evenly along it.
  template <class Symbol, class Kind, class Record>
  bool InsertDevice(Record& record, const TAutoInsertLevel& level) {
    // Answers false, and changes nothing, when the record has no bus, its bus is below the minimum
    // voltage, it is already drawn or no symbol represents its bus. Callers count a device only on
    // true.
    TBus* bus = record.GetBus();
    if (!bus || bus->GetNomVolt() < settings_.AIMinKV || drawn_.count(&record)) return false;
    TGraphicObject* busSymbol = SymbolOf(bus);
    if (!busSymbol) return false;
    const bool generator = std::is_same_v<Kind, TGenGenericObject>;
    auto* device = new Symbol(&window_, KyObjectModeIdle, bus->GetBusNum(), record.GetID(), busSymbol->X,
                              busSymbol->Y, 1.0, 1.0, std::int16_t{1}, generator ? kOrientationDown : kOrientationUp);
    store_.ApplyDefaults(*device, bus->GetNomVolt());
    // Set again after ApplyDefaults, so that the orientation fixed by the kind holds whatever the
    // defaults contain: down for generators, up for loads and switched shunts.
    device->Orientation = generator ? kOrientationDown : kOrientationUp;
    bays_.MarkNew(*device);
    const bool inBay = bays_.PlacesDevices(*busSymbol);
    if (!inBay) {
      // Collects the devices of the same kind already anchored to this symbol, since they share
      // one side of it with the new device. Other kinds are left where they are.
      std::vector<Kind*> present;
      for (TScreenObject* anchored : busSymbol->GetAnchoredList())
        if (auto* same = dynamic_cast<Kind*>(anchored)) present.push_back(same);
      // The result must hold one position more than there are devices present: with 2 present,
      // xs[0] and xs[1] move them and the last entry goes to the new one.
      const std::vector<double> xs = SpreadDevicesAlongBus(busSymbol->GetCenterX(), busSymbol->XMAX - busSymbol->XMIN,
                                                           static_cast<int>(present.size()));
      // Matches the orientation: generators hang from the lower outline, loads and shunts stand on
      // the upper one.
      const int edge = generator ? 1 : 2;
      const auto yAt = [&](double x) {
        return BusOutlineY(busSymbol->Style, busSymbol->XMIN, busSymbol->YMIN, busSymbol->XMAX, busSymbol->YMAX, edge,
                           x);
      };
      for (std::size_t k = 0; k < present.size(); ++k) {
        // The undo record has to be made before X and Y change, because it must hold the old
        // position.
        window_.AddUndoRecord(present[k], KyUndoFormat, present[k]->CreateMoveUndo());
        present[k]->X = xs[k];
        present[k]->Y = yAt(xs[k]);
        present[k]->SetPokeRegion();
      }
      device->X = xs.back();
      device->Y = yAt(xs.back());
    }
    // Outside a bay the position is already set at this point. In a bay the device is anchored
    // first and PlaceDevice positions it afterwards, so the poke regions of the device and the bus
    // symbol are set last.
    Adopt(device);
    drawn_.insert(&record);
    device->AttachToAnchor(busSymbol, true);
    if (inBay) bays_.PlaceDevice(*busSymbol, *device, level.StubSpace);
    device->SetPokeRegion();
    busSymbol->SetPokeRegion();
    // Fields wait until the whole level is placed, because a further device of the same kind at
    // this bus can still shift this one along the outline.
    placedDevices_.emplace_back(device, bus->GetNomVolt());
    return true;
  }

  TKyForm& window_;
  TPowerSystem& ps_;
  const TAutoInsertSettings& settings_;
  const TDefaultDrawingValues& store_;
  // The maps point to symbols owned elsewhere, so a symbol in them must not be deleted during the
  // run.
  std::unordered_map<const TBus*, TGraphicObject*> busSymbols_;
  std::unordered_map<const TSubstation*, TGraphicObject*> substationSymbols_;
  // Holds case records, not symbols. It starts with what the window shows and grows with each
  // insertion, which keeps an element from being drawn again at a later level.
  std::unordered_set<const TKyObject*> drawn_;
  // Devices placed by the current InsertDevices call, each with the nominal kV of its bus, waiting
  // for their text fields.
  std::vector<std::pair<TBasicPwrflowObject*, double>> placedDevices_;
  TKyCommandBays bays_;
};

}  // namespace

TAutoInsertCounts AutoInsertOnWindow(TKyForm& window, const TAutoInsertKinds& kinds, TAutoInsertSettings& settings,
                                     const TDefaultDrawingValues& store) {
  TAutoInsertCounts counts;
  TPowerSystem* ps = window.GetPowerSystem();
  // Leaves before the undo group opens, so that each BeginUndoGroup here meets its EndUndoGroup.
  if (!ps) return counts;
  // The run's searches for the symbols at a branch's ends ask the symbols of those buses only.
  const TSymbolSearchScope symbolIndex(window);
  window.BeginUndoGroup();
  TAutoInsertRun run(window, *ps, settings, store);
  bool prepared = false;
  counts.Levels = RunAutoInsertLevels(store, TDDKind::LineXFMR, settings, [&](const TAutoInsertLevel& level) {
    // Prepare waits for the first level, so a run without levels does not relink the window. Once
    // is enough, because the insert methods keep drawn_ up to date themselves.
    if (!prepared) {
      run.Prepare();
      prepared = true;
    }
    if (kinds.Branches) run.InsertBranches(level, counts);
    if (kinds.Branches && settings.AIInsertMSLines) run.InsertMSLines(level, counts);
    run.InsertDevices(kinds, level, counts);
    return true;
  });
  window.EndUndoGroup();
  return counts;
}

namespace {
TAutoInsertCounts RunWithProcessValues(TKyForm& window, const TAutoInsertKinds& kinds) {
  // The process-wide settings go in by reference, not as a copy, so a change made to them during
  // the run remains afterwards.
  return AutoInsertOnWindow(window, kinds, KyAutoInsertSettings(), KyDefaultDrawingValues());
}
}  // namespace

// Covers multi-section lines as well when AIInsertMSLines is on, because they share the Branches
// switch.
TAutoInsertCounts AutoInsertLines(TKyForm& window) { return RunWithProcessValues(window, {.Branches = true}); }
TAutoInsertCounts AutoInsertGenerators(TKyForm& window) { return RunWithProcessValues(window, {.Generators = true}); }
TAutoInsertCounts AutoInsertLoads(TKyForm& window) { return RunWithProcessValues(window, {.Loads = true}); }
TAutoInsertCounts AutoInsertSwitchedShunts(TKyForm& window) {
  return RunWithProcessValues(window, {.SwitchedShunts = true});
}
namespace {

// The symbols of the class a decoration command works on, with their records: linked to a
// record of the class with both terminals, at least MinKV (the lower kV of the terminals), and
// (OnlyWhereNone) no object of the kind linked to their record anywhere on the window.
template <class TSymbol, class TRecord>
std::vector<std::pair<TSymbol*, TRecord*>> SymbolsToDecorate(TKyForm& window, bool onlyWhereNone, bool onlySelected,
                                                             double minKV,
                                                             const std::function<bool(const TScreenObject&)>& ofKind) {
  // Stays empty unless onlyWhereNone is set, and then rejects nothing. The scan covers the whole
  // window even if only the selection is decorated, so an unselected pie or breaker still counts
  // for its record.
  std::unordered_set<const TKyObject*> carrying;
  if (onlyWhereNone)
    window.Objects().ForEach([&](TScreenObject* o) {
      if (o && ofKind(*o) && o->GetLinkedObject()) carrying.insert(o->GetLinkedObject());
    });
  // The matches are gathered before the callers add anything, so the object list does not grow
  // while it is being walked.
  std::vector<std::pair<TSymbol*, TRecord*>> found;
  const auto consider = [&](TScreenObject* o) {
    auto* symbol = dynamic_cast<TSymbol*>(o);
    if (!symbol || !symbol->GetLineBody()) return;
    auto* record = dynamic_cast<TRecord*>(symbol->GetLinkedObject());
    if (!record || !record->GetFromBus() || !record->GetToBus() || carrying.count(record)) return;
    if (minKV > std::min(record->GetFromBus()->GetNomVolt(), record->GetToBus()->GetNomVolt())) return;
    found.emplace_back(symbol, record);
  };
  if (onlySelected)
    window.Selection().ForEach(consider);
  else
    window.Objects().ForEach(consider);
  return found;
}

std::vector<std::pair<TACLineGenericObject*, TTRLine*>> DecoratedBranches(
    TKyForm& window, bool onlyWhereNone, bool onlySelected, double minKV,
    const std::function<bool(const TScreenObject&)>& ofKind) {
  // Both the record of a symbol and the records already decorated are found through links, so
  // these are refreshed before the search.
  window.RelinkAllObjects();
  return SymbolsToDecorate<TACLineGenericObject, TTRLine>(window, onlyWhereNone, onlySelected, minKV, ofKind);
}

}  // namespace

int InsertLineFlowObjects(TKyForm& window, const TLineFlowInsertOptions& options) {
  if (!window.GetPowerSystem()) return 0;
  window.BeginUndoGroup();
  int added = 0;
  const auto isFlowObject = [](const TScreenObject& o) { return &o.Class() == &TLineFlowObject::StaticClass(); };
  for (auto [symbol, branch] :
       DecoratedBranches(window, options.OnlyWhereNone, options.OnlySelected, options.MinKV, isFlowObject)) {
    const TLine& body = *symbol->GetLineBody();
    struct TPlace {
      double X = 0, Y = 0, DX = 0, DY = 0;
    };
    std::vector<TPlace> places;
    TPlace p;
    // A value of Where that no case below handles leaves the list of places empty, and the branch
    // gets no flow object.
    const auto place = static_cast<TFlowObjectPlace>(options.Where);
    if (place == TFlowObjectPlace::Middle) {
      body.GetPointAtFraction(0.5, p.X, p.Y, p.DX, p.DY);
      // Steps back from the midpoint toward the from end by one Size: with the midpoint at (100,
      // 40), direction (1, 0) and Size 5, the object goes to (95, 40). The midpoint itself is
      // where the pie commands put their charts.
      p.X -= options.Size * p.DX;
      p.Y -= options.Size * p.DY;
      places.push_back(p);
    } else if (place == TFlowObjectPlace::TenAndNinetyPercent ||
               (place == TFlowObjectPlace::AfterStubs && body.VertexCount() < 4)) {
      // Also serves AfterStubs for lines of fewer than 4 vertices, which cannot have a stub at
      // both ends and a segment between them.
      for (double fraction : {0.1, 0.9}) {
        body.GetPointAtFraction(fraction, p.X, p.Y, p.DX, p.DY);
        places.push_back(p);
      }
    } else if (place == TFlowObjectPlace::AfterStubs) {
      // Takes the first and last segments inside the stubs. With 4 vertices both are segment 1, at
      // 5 and 95 percent of it; with 6 vertices they are segments 1 and 3.
      PointOnSegment(body, 1, 0.05, p.X, p.Y, p.DX, p.DY);
      places.push_back(p);
      PointOnSegment(body, body.VertexCount() - 3, 0.95, p.X, p.Y, p.DX, p.DY);
      places.push_back(p);
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
      const TPlace& at = places[i];
      // A segment without length has no direction to turn the object to. The index still belongs
      // to the place, so skipping the first does not turn the second into a from-end object.
      if (at.DX == 0 && at.DY == 0) continue;
      const bool second = i == 1;
      auto* flow = new TLineFlowObject(&window, at.X, at.Y, second ? symbol->ToBus : symbol->FromBus,
                                       second ? symbol->FromBus : symbol->ToBus, symbol->Circuit, options.Size);
      flow->Decimals = static_cast<std::int16_t>(options.Decimals);
      flow->Digits = static_cast<std::int16_t>(options.TotalDigits);
      // The second object belongs to the to end: its buses are exchanged above, and its direction
      // is negated here so that it points from the to bus into the line.
      flow->Angle = static_cast<float>(second ? ArcTan2YX(-at.DY, -at.DX) : ArcTan2YX(at.DY, at.DX));
      flow->Flags.TextAbove = options.TextAbove;
      flow->Flags.ShowMW = options.ShowMW;
      flow->Flags.ShowMvar = options.ShowMvar;
      flow->Flags.ShowMVA = options.ShowMVA;
      flow->Flags.ShowComplex = options.ShowComplex;
      flow->ShowUnits = options.ShowUnits;
      AdoptInto(window, flow);
      flow->AttachToAnchor(symbol, true);
      flow->SetPokeRegion();
      ++added;
    }
  }
  window.EndUndoGroup();
  return added;
}

namespace {

// Multi-section line pies half way along the linked multi-section line symbols of at least
// MinKV (the lower kV of the line's terminals); with OnlyWhereNone not where the line carries
// one anywhere on the window.
int InsertMSLinePies(TKyForm& window, bool onlyWhereNone, double size, bool onlySelected, double minKV) {
  // Works with the links as they stand and does not refresh them; its caller has already done so
  // through DecoratedBranches.
  const auto found = SymbolsToDecorate<TMSLineObject, TMSLine>(
      window, onlyWhereNone, onlySelected, minKV,
      [](const TScreenObject& o) { return &o.Class() == &TMSLinePieChartObject::StaticClass(); });
  int added = 0;
  for (auto [symbol, line] : found) {
    const double kV = std::min(line->GetFromBus()->GetNomVolt(), line->GetToBus()->GetNomVolt());
    const double pieSize =
        size > 0 ? size : LevelValue(KyDefaultDrawingValues(), TDDKind::MSLine, KyDDFieldPieSize, kV, 0);
    // No given size and no stored default leaves 0, and the line is passed over.
    if (!(pieSize > 0)) continue;
    double x = 0, y = 0, dx = 0, dy = 0;
    symbol->GetLineBody()->GetPointAtFraction(0.5, x, y, dx, dy);
    if (window.CreateMultiSectionLinePieChart(line->GetFromBus()->GetBusNum(), line->GetToBus()->GetBusNum(),
                                              line->GetCircuit(), symbol, x, y, pieSize))
      ++added;
  }
  return added;
}

}  // namespace

int InsertLinePiesOrBreakers(TKyForm& window, bool pies, bool onlyWhereNone, double size, bool onlySelected,
                             double minKV, bool msLinePies) {
  if (!window.GetPowerSystem()) return 0;
  window.BeginUndoGroup();
  int added = 0;
  const auto ofKind = [pies](const TScreenObject& o) {
    // A pie must be of exactly the line pie class, so multi-section line pies do not count,
    // whereas a class derived from the breaker counts as a breaker.
    return pies ? &o.Class() == &TLinePieChartObject::StaticClass() : dynamic_cast<const TCBObject*>(&o) != nullptr;
  };
  for (auto [symbol, branch] : DecoratedBranches(window, onlyWhereNone, onlySelected, minKV, ofKind)) {
    const TLine& body = *symbol->GetLineBody();
    double x = 0, y = 0, dx = 0, dy = 0;
    // Without a size the default drawing values of the branch's level give it.
    const double kV = std::min(branch->GetFromBus()->GetNomVolt(), branch->GetToBus()->GetNomVolt());
    const auto sizeOr = [&](std::uint16_t field) {
      return size > 0 ? size : LineLevelValue(KyDefaultDrawingValues(), field, kV, 0);
    };
    if (pies) {
      const double pieSize = sizeOr(KyDDFieldPieSize);
      if (!(pieSize > 0)) continue;
      body.GetPointAtFraction(0.5, x, y, dx, dy);
      if (AddBranchPie(window, *symbol, x, y, pieSize)) ++added;
      continue;
    }
    const double breakerSize = sizeOr(KyDDFieldCBSize);
    const double length = body.GetLength();
    if (!(breakerSize > 0)) continue;
    // Breakers sit two breaker sizes in from each end: size 5 on a line of length 100 gives the
    // fractions 0.1 and 0.9. A line of no length gets 2.0, which makes the ends 2 and -1, and the
    // range test below refuses both.
    const double fromFraction = length > 0 ? 2 * breakerSize / length : 2.0;
    for (const bool fromEnd : {true, false}) {
      const double fraction = fromEnd ? fromFraction : 1 - fromFraction;
      if (!(fraction > 0 && fraction <= 1)) continue;
      body.GetPointAtFraction(fraction, x, y, dx, dy);
      if (AddBranchBreaker(window, *symbol, x, y, breakerSize, fromEnd)) ++added;
    }
  }
  // The flag for multi-section lines has an effect for pies only, and their pies belong to the
  // same undo group and the same total.
  if (pies && msLinePies) added += InsertMSLinePies(window, onlyWhereNone, size, onlySelected, minKV);
  window.EndUndoGroup();
  return added;
}

namespace {

TPoint2D CentreOf(const TScreenObject& symbol) {
  const auto* poke = dynamic_cast<const TPokeObject*>(&symbol);
  // Poke objects have a centre of their own, which is used in place of X and Y; other objects are
  // taken at their X and Y.
  return poke ? TPoint2D{poke->GetCenterX(), poke->GetCenterY()} : TPoint2D{symbol.X, symbol.Y};
}

double DistanceToCenter(const TScreenObject& symbol, TPoint2D point) {
  const TPoint2D centre = CentreOf(symbol);
  return std::hypot(centre.X - point.X, centre.Y - point.Y);
}

void InsertInterfaceObject(TKyForm& window, TInterface& record, TScreenObject* first, TScreenObject* second,
                           double pieSize, TPoint2D end1, TPoint2D end2) {
  auto* symbol = new TInterfaceObject(&window, end1.X, end1.Y, record.GetName());
  KyDefaultDrawingValues().ApplyDefaults(*symbol, 0);
  symbol->GetLineBody()->AddPoint(end1.X, end1.Y);
  symbol->GetLineBody()->AddPoint(end2.X, end2.Y);
  AdoptInto(window, symbol);
  symbol->SetPokeRegion();
  // Either anchor may be null, and the interface line then keeps its given end points without
  // being tied to a symbol.
  if (first) symbol->AttachToAnchor(first, true);
  if (second) symbol->AttachToSecondAnchor(second);
  if (!(pieSize > 0)) return;
  double x = 0, y = 0, dx = 0, dy = 0;
  symbol->GetLineBody()->GetPointAtFraction(0.5, x, y, dx, dy);
  // The pie is anchored to the interface symbol, so that symbol must be in the window first.
  auto* pie = AdoptInto(window, new TInterfacePieObject(&window, x, y, pieSize, record.GetName()));
  pie->AttachToAnchor(symbol, true);
  pie->SetPokeRegion();
}

}  // namespace

int AutoInsertInterfaces(TKyForm& window, double pieSize, double minimumLength) {
  TPowerSystem* ps = window.GetPowerSystem();
  if (!ps) return 0;
  window.BeginUndoGroup();
  // Filled by this scan alone; the loop below visits each interface of the case once and so has no
  // need to add to it. For groups and buses with several symbols, the last one in the window's
  // order is used.
  std::unordered_set<const TKyObject*> drawn;
  std::unordered_map<const TKyObject*, TScreenObject*> groupSymbols;
  std::unordered_map<const TKyObject*, TScreenObject*> busSymbols;
  window.Objects().ForEach([&](TScreenObject* object) {
    if (!object || !object->GetLinkedObject()) return;
    if (dynamic_cast<TInterfaceObject*>(object))
      drawn.insert(object->GetLinkedObject());
    else if (dynamic_cast<TAreaZoneObject*>(object))
      groupSymbols[object->GetLinkedObject()] = object;
    else if (&object->Class() == &TBusObject::StaticClass())
      busSymbols[object->GetLinkedObject()] = object;
  });
  const auto symbolOf = [](const auto& map, const TKyObject* record) -> TScreenObject* {
    const auto found = map.find(record);
    return found == map.end() ? nullptr : found->second;
  };
  int added = 0;
  for (const auto& owned : ps->Interfaces()) {
    TInterface* record = owned.get();
    if (!record || drawn.count(record) || dynamic_cast<const TNomogramInterface*>(record)) continue;
    std::uint8_t type = 0;
    TBusGroup *group1 = nullptr, *group2 = nullptr;
    // Needs both groups to have a symbol on the window. If one is missing, the interface is not
    // given up but goes on to the averaging of bus positions below.
    if (record->GetSingleGroupPair(type, group1, group2) && group1 && group2 && symbolOf(groupSymbols, group1) &&
        symbolOf(groupSymbols, group2)) {
      // Orders the ends by name, so the result does not depend on the order in which the record
      // lists its groups: West and East become East first, West second.
      if (group2->GetName() < group1->GetName()) std::swap(group1, group2);
      TScreenObject* first = symbolOf(groupSymbols, group1);
      TScreenObject* second = symbolOf(groupSymbols, group2);
      InsertInterfaceObject(window, *record, first, second, pieSize, CentreOf(*first), CentreOf(*second));
      ++added;
      continue;
    }
    std::vector<TBus*> side1, side2;
    if (!record->GetSideBuses(side1, side2)) continue;
    TPoint2D sum1, sum2;
    int n1 = 0, n2 = 0;
    const auto addSide = [&](const std::vector<TBus*>& buses, TPoint2D& sum, int& n) {
      for (const TBus* bus : buses)
        if (const TScreenObject* symbol = symbolOf(busSymbols, bus)) {
          const TPoint2D centre = CentreOf(*symbol);
          sum.X += centre.X;
          sum.Y += centre.Y;
          ++n;
        }
    };
    addSide(side1, sum1, n1);
    addSide(side2, sum2, n2);
    // Besides leaving out interfaces with an unseen side, this protects the divisions by n1 and n2
    // that follow.
    if (n1 == 0 || n2 == 0) continue;
    // Contingent branches add one terminal to each side, the nearer way round.
    const TPoint2D c1{sum1.X / n1, sum1.Y / n1}, c2{sum2.X / n2, sum2.Y / n2};
    std::vector<TTRLine*> opened, closed;
    record->GetContingencyBranches(opened, closed);
    // From here on the list holds the opened and the closed branches together.
    opened.insert(opened.end(), closed.begin(), closed.end());
    for (const TTRLine* branch : opened) {
      const TScreenObject* from = branch ? symbolOf(busSymbols, branch->GetFromBus()) : nullptr;
      const TScreenObject* to = branch ? symbolOf(busSymbols, branch->GetToBus()) : nullptr;
      if (!from || !to) continue;
      // Compares the total distance of both ways round; a tie swaps. With centres at x = 0 and
      // 100, a from bus at 90 and a to bus at 10, keeping the order costs 90 + 90 and swapping
      // costs 10 + 10, so the to bus joins side 1.
      const bool swapped =
          DistanceToCenter(*from, c1) + DistanceToCenter(*to, c2) >= DistanceToCenter(*to, c1) + DistanceToCenter(*from, c2);
      const TPoint2D a = CentreOf(swapped ? *to : *from), b = CentreOf(swapped ? *from : *to);
      sum1.X += a.X;
      sum1.Y += a.Y;
      sum2.X += b.X;
      sum2.Y += b.Y;
      ++n1;
      ++n2;
    }
    // The averages are taken anew with the added terminals: buses at x = 0 and 10 and a terminal
    // at 20 give 30 / 3 = 10.
    TPoint2D end1{sum1.X / n1, sum1.Y / n1}, end2{sum2.X / n2, sum2.Y / n2};
    // Averaged ends can lie close together or coincide, so they pass through this step before the
    // symbol takes its points from them.
    SeparateInterfaceEnds(end1, end2, minimumLength);
    // An averaged end belongs to no single symbol, hence no anchors.
    InsertInterfaceObject(window, *record, nullptr, nullptr, pieSize, end1, end2);
    ++added;
  }
  window.EndUndoGroup();
  return added;
}

TAutoInsertCounts AutoInsertAll(TKyForm& window) {
  return RunWithProcessValues(window, {.Branches = true, .Generators = true, .Loads = true, .SwitchedShunts = true});
}

}  // namespace ky
