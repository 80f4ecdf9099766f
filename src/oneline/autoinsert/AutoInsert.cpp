#include "oneline/autoinsert/AutoInsert.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "case/PowerSystem.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "oneline/Polyline.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "options/ScalingOptions.h"

namespace ky {

double BusOutlineY(int shape, double xMin, double yMin, double xMax, double yMax, int edge, double x) {
  if (shape == 1) {
    const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
    const double rx = std::abs(xMax - xMin) / 2, ry = std::abs(yMax - yMin) / 2;
    const double t = rx > 0 ? (x - cx) / rx : 0;
    const double half = ry * std::sqrt(std::max(0.0, 1 - t * t));
    return edge == 2 ? cy + half : cy - half;
  }
  return edge == 2 ? yMax : yMin;
}

namespace {

constexpr std::int16_t kOrientationUp = 2;
constexpr std::int16_t kOrientationDown = 4;

// One run over one window: the bus symbols that represent the buses, and the elements that
// already have a symbol there.
class TAutoInsertRun {
 public:
  TAutoInsertRun(TKyForm& window, TPowerSystem& ps, const TAutoInsertSettings& settings,
                 const TDefaultDrawingValues& store)
      : window_(window), ps_(ps), settings_(settings), store_(store) {}

  void Prepare() {
    window_.RelinkAllObjects();
    std::unordered_set<const TScreenObject*> selected;
    if (settings_.AIUseOnlySelected) window_.Selection().ForEach([&](TScreenObject* o) { selected.insert(o); });
    window_.Objects().ForEach([&](TScreenObject* object) {
      if (!object) return;
      if (&object->Class() == &TBusObject::StaticClass()) {
        auto* bus = static_cast<TBusObject*>(object);
        if (bus->LinkedBus() && (!settings_.AIUseOnlySelected || selected.count(object)))
          busSymbols_[bus->LinkedBus()] = bus;  // a later symbol of the bus replaces an earlier one
        return;
      }
      if (dynamic_cast<TACLineGenericObject*>(object) || dynamic_cast<TSwitchedBusObject*>(object))
        if (const TKyObject* linked = object->GetLinkedObject()) drawn_.insert(linked);
    });
  }

  void InsertBranches(const TAutoInsertLevel& level, TAutoInsertCounts& counts) {
    const std::string equivID = TEquivOptions::getEquivLineID();
    for (TTRLine* branch = ps_.FirstBranch(); branch; branch = branch->NextBranch()) {
      TBus* from = branch->GetFromBus();
      TBus* to = branch->GetToBus();
      if (!from || !to) continue;
      if (!settings_.AIInsertEquivalenced && IsEquivalentCircuitID(branch->GetCircuit(), equivID)) continue;
      const double kV = std::min(from->GetNomVolt(), to->GetNomVolt());
      if (kV < settings_.AIMinKV) continue;
      TBusObject* fromSymbol = SymbolOf(from);
      TBusObject* toSymbol = SymbolOf(to);
      if (!fromSymbol || !toSymbol || fromSymbol == toSymbol || drawn_.count(branch)) continue;
      InsertBranch(*branch, kV, *fromSymbol, *toSymbol, level, counts);
    }
  }

  // Generators (case order), then loads and switched shunts bus by bus.
  void InsertDevices(const TAutoInsertKinds& kinds, TAutoInsertCounts& counts) {
    if (kinds.Generators)
      for (int slot = 1; slot <= ps_.GenCount(); ++slot)
        if (TGen* gen = ps_.GetGen(slot); gen && InsertDevice<TGenObject, TGenGenericObject>(*gen))
          ++counts.Generators;
    for (int slot = 1; slot <= ps_.BusCount(); ++slot) {
      TBus* bus = ps_.GetBus(slot);
      if (!bus) continue;
      if (kinds.Loads)
        for (TBusLoad* load : bus->Loads()) {
          if (!load) continue;
          if (!settings_.AIInsertEquivalenced && IsEquivalentCircuitID(load->GetID(), TEquivOptions::getEquivLineID()))
            continue;
          if (InsertDevice<TLoadObject, TLoadGenericObject>(*load)) ++counts.Loads;
        }
      if (kinds.SwitchedShunts)
        for (int index = 0; index < bus->SwitchedShuntCount(); ++index)
          if (TSwitchedSHunt* shunt = bus->GetSwitchedShunt(index);
              shunt && InsertDevice<TSwitchedShuntObject, TSwitchedShuntGenericObject>(*shunt))
            ++counts.SwitchedShunts;
    }
  }

 private:
  TBusObject* SymbolOf(const TBus* bus) const {
    const auto found = busSymbols_.find(bus);
    return found == busSymbols_.end() ? nullptr : found->second;
  }

  // Takes the new object into the window (the open undo group records it).
  template <class T>
  T* Adopt(T* object) {
    window_.Objects().Add(object, false);
    object->LinkObject();
    return object;
  }

  void InsertBranch(TTRLine& branch, double kV, TBusObject& fromSymbol, TBusObject& toSymbol,
                    const TAutoInsertLevel& level, TAutoInsertCounts& counts) {
    const std::int32_t fromNumber = branch.GetFromBus()->GetBusNum();
    const std::int32_t toNumber = branch.GetToBus()->GetBusNum();
    const std::string& circuit = branch.GetCircuit();
    const double x1 = fromSymbol.GetCenterX(), y1 = fromSymbol.GetCenterY();
    const double x2 = toSymbol.GetCenterX(), y2 = toSymbol.GetCenterY();
    TACLineGenericObject* symbol = nullptr;
    if (branch.IsTransformer())
      symbol = new TTransformerObject(&window_, x1, y1, fromNumber, toNumber, circuit);
    else if (branch.IsSeriesCap())
      symbol = new TSeriesCapacitorObject(&window_, x1, y1, fromNumber, toNumber, circuit);
    else
      symbol = new TACTransmissionLineObject(&window_, x1, y1, fromNumber, toNumber, circuit);
    store_.ApplyDefaults(*symbol, kV);
    // Every new branch is drawn straight between the centres of its two bus symbols.
    symbol->GetLineBody()->AddPoint(x1, y1);
    symbol->GetLineBody()->AddPoint(x2, y2);
    Adopt(symbol);
    drawn_.insert(&branch);
    symbol->AttachToAnchor(&fromSymbol, true);
    symbol->AttachToSecondAnchor(&toSymbol);
    symbol->SetPokeRegion();
    ++counts.Branches;

    const bool busTie = IsBusTie(branch.IsTransformer(), branch.IsSeriesCap(), branch.GetR(), branch.GetX(),
                                 settings_.BusTieMaxImp);
    TLine& body = *symbol->GetLineBody();
    double px = 0, py = 0, dx = 0, dy = 0;
    if (level.PieSize > 0 && BranchGetsPieChart(settings_, branch.GetMinPositiveRating(), busTie)) {
      body.GetPointAtFraction(0.5, px, py, dx, dy);
      auto* pie = Adopt(new TLinePieChartObject(&window_, px, py, fromNumber, toNumber, circuit, level.PieSize));
      pie->AttachToAnchor(symbol, true);
      pie->SetPokeRegion();
      ++counts.Pies;
    }
    for (const TBreakerPlace& place : BranchBreakerPlaces(settings_, busTie, false, true, true, 1)) {
      const bool middle = busTie && settings_.BusTieOneCB;
      const TBus* end = place.FromEnd ? branch.GetFromBus() : branch.GetToBus();
      const double size = middle ? level.CBSize : LineLevelValue(store_, KyDDFieldCBSize, end->GetNomVolt(), level.CBSize);
      if (!(size > 0)) continue;
      body.GetPointAtFraction(place.Fraction, px, py, dx, dy);
      auto* breaker = new TCBObject(&window_, KyObjectModeIdle, px, py, size, 1, circuit,
                                    place.FromEnd ? toNumber : fromNumber, place.FromEnd ? fromNumber : toNumber);
      Adopt(breaker);
      breaker->AttachToAnchor(symbol, true);
      breaker->SetPokeRegion();
      ++counts.Breakers;
    }
  }

  // The device at its bus's symbol, the devices of its kind there spread evenly along it.
  template <class Symbol, class Kind, class Record>
  bool InsertDevice(Record& record) {
    TBus* bus = record.GetBus();
    if (!bus || bus->GetNomVolt() < settings_.AIMinKV || drawn_.count(&record)) return false;
    TBusObject* busSymbol = SymbolOf(bus);
    if (!busSymbol) return false;
    const bool generator = std::is_same_v<Kind, TGenGenericObject>;
    auto* device = new Symbol(&window_, KyObjectModeIdle, bus->GetBusNum(), record.GetID(), busSymbol->X,
                              busSymbol->Y, 1.0, 1.0, std::int16_t{1}, generator ? kOrientationDown : kOrientationUp);
    store_.ApplyDefaults(*device, bus->GetNomVolt());
    device->Orientation = generator ? kOrientationDown : kOrientationUp;

    std::vector<Kind*> present;
    for (TScreenObject* anchored : busSymbol->GetAnchoredList())
      if (auto* same = dynamic_cast<Kind*>(anchored)) present.push_back(same);
    const std::vector<double> xs =
        SpreadDevicesAlongBus(busSymbol->GetCenterX(), busSymbol->XMAX - busSymbol->XMIN, static_cast<int>(present.size()));
    const int edge = generator ? 1 : 2;
    const auto yAt = [&](double x) {
      return BusOutlineY(busSymbol->GetShapeStyle(), busSymbol->XMIN, busSymbol->YMIN, busSymbol->XMAX,
                         busSymbol->YMAX, edge, x);
    };
    for (std::size_t k = 0; k < present.size(); ++k) {
      present[k]->X = xs[k];
      present[k]->Y = yAt(xs[k]);
      present[k]->SetPokeRegion();
    }
    device->X = xs.back();
    device->Y = yAt(xs.back());
    Adopt(device);
    drawn_.insert(&record);
    device->AttachToAnchor(busSymbol, true);
    device->SetPokeRegion();
    busSymbol->SetPokeRegion();
    return true;
  }

  TKyForm& window_;
  TPowerSystem& ps_;
  const TAutoInsertSettings& settings_;
  const TDefaultDrawingValues& store_;
  std::unordered_map<const TBus*, TBusObject*> busSymbols_;
  std::unordered_set<const TKyObject*> drawn_;
};

}  // namespace

TAutoInsertCounts AutoInsertOnWindow(TKyForm& window, const TAutoInsertKinds& kinds, TAutoInsertSettings& settings,
                                     const TDefaultDrawingValues& store) {
  TAutoInsertCounts counts;
  TPowerSystem* ps = window.GetPowerSystem();
  if (!ps) return counts;
  window.BeginUndoGroup();
  TAutoInsertRun run(window, *ps, settings, store);
  bool prepared = false;
  counts.Levels = RunAutoInsertLevels(store, TDDKind::LineXFMR, settings, [&](const TAutoInsertLevel& level) {
    if (!prepared) {
      run.Prepare();
      prepared = true;
    }
    if (kinds.Branches) run.InsertBranches(level, counts);
    run.InsertDevices(kinds, counts);
    return true;
  });
  window.EndUndoGroup();
  return counts;
}

namespace {
TAutoInsertCounts RunWithProcessValues(TKyForm& window, const TAutoInsertKinds& kinds) {
  return AutoInsertOnWindow(window, kinds, KyAutoInsertSettings(), KyDefaultDrawingValues());
}
}  // namespace

TAutoInsertCounts AutoInsertLines(TKyForm& window) { return RunWithProcessValues(window, {.Branches = true}); }
TAutoInsertCounts AutoInsertGenerators(TKyForm& window) { return RunWithProcessValues(window, {.Generators = true}); }
TAutoInsertCounts AutoInsertLoads(TKyForm& window) { return RunWithProcessValues(window, {.Loads = true}); }
TAutoInsertCounts AutoInsertSwitchedShunts(TKyForm& window) {
  return RunWithProcessValues(window, {.SwitchedShunts = true});
}
TAutoInsertCounts AutoInsertAll(TKyForm& window) {
  return RunWithProcessValues(window, {.Branches = true, .Generators = true, .Loads = true, .SwitchedShunts = true});
}

}  // namespace ky
