#include "powerflow/Equivalencing.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "case/tools/EquivalentSelection.h"
#include "case/OnelineRecordsRemoved.h"
#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/IndexCast.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/dc/DCTerminalInjection.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "options/ScalingOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/YBusReduction.h"
#include "stability/records/TSSolution.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

using TComplex = std::complex<double>;

TComplex VoltageOf(const TBus* bus) { return std::polar(bus->GetVoltPU(), bus->GetAngleRad()); }

// Adds a constant-power load (per unit) to the bus's load of the ID, made when missing.
void AddEquivalentLoad(TBus* bus, const std::string& id, TComplex s) {
  if (std::abs(s) < 1e-10) return;
  TBusLoad* load = bus->FindLoadWithID(id.size() == 1 ? id + " " : id);
  if (!load) {
    load = bus->AddLoad(new TBusLoad(id, 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), 0, 0, 0, 0, 0, 0, 1.0F, 1.0F),
                        false);
    if (!load) return;
  }
  load->SetParts(static_cast<float>(load->GetSMW() + s.real()), static_cast<float>(load->GetSMvar() + s.imag()),
                 load->GetIMW(), load->GetIMvar(), load->GetZMW(), load->GetZMvar());
}

// The branch of the circuit between the two buses, either way round.
TTRLine* FindCircuit(const TBus* a, const TBus* b, const std::string& circuit) {
  for (const TConnection& c : a->Connections()) {
    TTRLine* branch = c.GetBranch();
    if (!branch || c.FarBus != b) continue;
    std::string id = branch->GetCircuit();
    while (!id.empty() && id.back() == ' ') id.pop_back();
    if (id == circuit) return branch;
  }
  return nullptr;
}

// The present flows (load convention) at the study terminals of the DC lines and
// multi-terminal converters whose element has terminals on both sides of the boundary.
std::vector<std::pair<TBus*, TComplex>> CrossingDCTerminalFlows(TPowerSystem& ps) {
  std::set<const TPSElement*> crossing;
  for (int slot = 1; slot <= ps.DCLineCount(); ++slot) {
    const TDCLine* line = ps.GetDCLine(slot);
    if (line->GetRectifierBus()->IsExternal() != line->GetInverterBus()->IsExternal()) crossing.insert(line);
  }
  for (int r = 0; r < ps.MTDCCount(); ++r) {
    TMultiTerminalDC* record = ps.MTDCRecords().GetItem(r);
    bool anyExternal = false, anyStudy = false;
    for (const auto& converter : record->Converters())
      (converter->GetACBus()->IsExternal() ? anyExternal : anyStudy) = true;
    if (anyExternal && anyStudy)
      for (const auto& converter : record->Converters()) crossing.insert(converter.get());
  }
  std::vector<std::pair<TBus*, TComplex>> flows;
  if (crossing.empty()) return flows;
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    TBus* bus = ps.GetBus(slot);
    if (bus->IsExternal()) continue;
    for (const TDCTerminalFlow& flow : GetDCTerminalFlows(*bus, 0, false))
      if (crossing.count(flow.Element)) flows.emplace_back(bus, TComplex(flow.P, flow.Q));
  }
  return flows;
}

// Series admittance of a plain line (no tap, no phase).
TComplex SeriesAdmittance(const TTRLine* line) { return 1.0 / TComplex(line->GetR(), line->GetX()); }

}  // namespace

TEquivalentSummary ReduceExternalSystem(TPowerSystem& ps, bool convertShuntsToLoads, double maxLineImpedance,
                                        const std::string& lineID) {
  TEquivalentSummary summary;
  std::string circuit = lineID.substr(0, 2);
  while (!circuit.empty() && circuit.back() == ' ') circuit.pop_back();
  if (circuit.empty()) circuit = "99";
  if (ps.CountExternalBuses() == 0) return summary;

  // Phase shifts that touch the external system would make the reduced matrix unsymmetric:
  // their effect goes to shunts at the present voltages first.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetPhase() != 0 && (b->GetFromBus()->IsExternal() || b->GetToBus()->IsExternal()))
      ReplacePhaseShiftByShunts(ps, *b);

  // The external buses' loads become admittances at the present voltages, so that the
  // reduction folds them into the equivalent's lines and shunts; only the external
  // generation is carried to the boundary as injections.
  for (int slot = 1; slot <= ps.BusCount(); ++slot)
    if (TBus* bus = ps.GetBus(slot); bus->IsExternal() && !bus->Loads().empty()) bus->ConvertLoadToShunt(slot, nullptr);

  TYBus* y = ps.BuildYBus(true);
  if (!y) return summary;
  // A matrix built before takes the shunts as they are now.
  ps.RefillYBusValues();
  const int n = y->Size();
  std::vector<TBus*> busAt(U(n) + 1, nullptr);
  std::vector<std::uint8_t> external(U(n) + 1, 0);
  std::vector<TComplex> v(U(n) + 1);
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    TBus* bus = ps.GetBus(slot);
    const int i = y->IndexOf(bus);
    if (i < 1 || i > n) continue;
    busAt[U(i)] = bus;
    external[U(i)] = bus->IsExternal() ? 1 : 0;
    v[U(i)] = VoltageOf(bus);
  }
  // The currents the network draws at the present voltages: at a solution, the buses' net
  // injections.
  std::vector<TComplex> current(U(n) + 1);
  for (int i = 1; i <= n; ++i)
    for (const TYBusEntry* e : y->Entries(i)) current[U(i)] += TComplex(e->G, e->B) * v[U(e->Column)];
  const std::vector<TComplex> original = current;

  TYBusReduction reduction(*y, external);
  reduction.EliminateExternalBuses();
  const std::vector<std::int32_t>& order = reduction.Order();
  std::vector<int> stepOf(U(n) + 1, 0);
  for (int s = 1; s <= n; ++s) stepOf[U(order[U(s)])] = s;
  const int externalCount = n - reduction.RetainedCount();
  // The same elimination on the currents carries the external injections to the boundary.
  for (int s = 1; s <= externalCount; ++s) {
    const int c = order[U(s)];
    for (const TYBusReduction::TEntry& e : reduction.RowOf(c))
      if (stepOf[U(e.Column)] > s) current[U(e.Column)] -= reduction.Element(e.Column, c) * current[U(c)];
  }

  // The reduced matrix by bus pair, and each retained bus's equivalent injection.
  std::map<std::pair<TBus*, TBus*>, TComplex> reduced;
  std::vector<std::pair<TBus*, TComplex>> injections;
  for (int i = 1; i <= n; ++i) {
    if (external[U(i)] || !busAt[U(i)]) continue;
    for (const TYBusReduction::TEntry& e : reduction.RowOf(i))
      if (!external[U(e.Column)] && busAt[U(e.Column)]) reduced[{busAt[U(i)], busAt[U(e.Column)]}] = e.Y;
    const TComplex added = current[U(i)] - original[U(i)];
    if (std::abs(added) > 1e-12) injections.emplace_back(busAt[U(i)], v[U(i)] * std::conj(added));
  }

  // DC lines and multi-terminal records across the boundary go with the external system;
  // what they take at their study terminals stays there as constant-power load.
  const std::vector<std::pair<TBus*, TComplex>> dcTerminals = CrossingDCTerminalFlows(ps);

  // The last run's data and the simulation events name elements that may go with the
  // external system.
  ps.TSSolution().Reset();
  ps.TSSolution().Events().Clear();
  summary.BusesRemoved = ps.RemoveExternalSystem();
  for (const auto& [bus, s] : dcTerminals) AddEquivalentLoad(bus, circuit, s);

  // What the retained network holds by itself.
  // (Its own copy: adding branches below frees the case's Y-bus.)
  const std::unique_ptr<TYBus> kept = TYBus::BuildFromCase(ps, false);
  auto keptValue = [&kept](TBus* a, TBus* b) -> TComplex {
    if (!kept) return {};
    const int row = kept->IndexOf(a);
    const int column = kept->IndexOf(b);
    if (row < 1 || row > kept->Size() || column < 1 || column > kept->Size()) return {};
    const TYBusEntry* e = kept->FindEntry(row, column);
    return e ? TComplex(e->G, e->B) : TComplex();
  };
  std::map<TBus*, TComplex> shunt;  // diagonal differences less the lines' parts
  for (const auto& [pair, value] : reduced)
    if (pair.first == pair.second) shunt[pair.first] += value - keptValue(pair.first, pair.first);
  std::set<std::pair<TBus*, TBus*>> done;
  for (const auto& [pair, value] : reduced) {
    auto [a, b] = pair;
    if (a == b || done.count({b, a})) continue;
    done.insert({a, b});
    auto mirror = reduced.find({b, a});
    const TComplex other = mirror == reduced.end() ? value : mirror->second;
    const TComplex delta = 0.5 * ((value - keptValue(a, b)) + (other - keptValue(b, a)));
    const TComplex admittance = -delta;
    if (std::abs(admittance) < 1e-9) continue;
    shunt[a] -= admittance;
    shunt[b] -= admittance;
    const TComplex z = 1.0 / admittance;
    if (std::abs(z) > maxLineImpedance) {
      ++summary.LinesLeftOut;
      const TComplex va = VoltageOf(a), vb = VoltageOf(b);
      AddEquivalentLoad(a, circuit, va * std::conj(admittance * (va - vb)));
      AddEquivalentLoad(b, circuit, vb * std::conj(admittance * (vb - va)));
      continue;
    }
    ++summary.EquivalentLines;
    if (TTRLine* line = FindCircuit(a, b, circuit)) {
      const TComplex total = 1.0 / (SeriesAdmittance(line) + admittance);
      line->SetElectricalData(line->GetRatings(), line->GetStatus() ? 1 : 0, total.real(), total.imag(), line->GetB(),
                              1.0, 0.0);
      continue;
    }
    auto* line = new TTRLine(a, b, circuit, 1, KyBranchDeviceLine);
    if (!ps.InsertBranch(line)) continue;
    line->SetElectricalData(TBranchRatings{}, 1, z.real(), z.imag(), 0.0, 1.0, 0.0);
  }
  for (const auto& [bus, value] : shunt) {
    if (std::abs(value) < 1e-10) continue;
    ++summary.ShuntsChanged;
    if (convertShuntsToLoads) {
      const double v2 = bus->GetVoltPU() * bus->GetVoltPU();
      AddEquivalentLoad(bus, circuit, TComplex(value.real() * v2, -value.imag() * v2));
    } else {
      bus->SetShuntGValue(static_cast<float>(bus->GetShuntG() + value.real()));
      bus->SetShuntBValue(static_cast<float>(bus->GetShuntB() + value.imag()));
    }
  }
  for (const auto& [bus, s] : injections) {
    ++summary.InjectionsChanged;
    AddEquivalentLoad(bus, circuit, -s);
  }
  ps.FreeSolutionStructures(false, false);
  ps.SetTopologyChanged(true);
  return summary;
}

namespace {

// Distinct neighbouring buses over AC branches.
int NeighbourCount(const TBus* bus, TBus** single) {
  std::set<const TBus*> seen;
  for (const TConnection& c : bus->Connections())
    if (c.GetBranch() && c.FarBus && c.FarBus != bus) {
      seen.insert(c.FarBus);
      if (single) *single = c.FarBus;
    }
  return static_cast<int>(seen.size());
}

// Radial buses become external; a bus whose one neighbour is a star bus only when more than
// one of that transformer's terminals is missing or radial itself.
void MarkRadialBuses(TPowerSystem& ps) {
  std::map<const TBus*, const T3WXFormer*> stars;
  for (const auto& xf : ps.ThreeWindingXFs())
    if (TBus* star = xf->GetStarBus()) stars[star] = xf.get();
  std::vector<TBus*> radial;
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    TBus* bus = ps.GetBus(slot);
    if (bus->IsExternal()) continue;
    TBus* neighbour = nullptr;
    if (NeighbourCount(bus, &neighbour) >= 2) continue;
    auto star = neighbour ? stars.find(neighbour) : stars.end();
    if (star != stars.end()) {
      int weak = 0;
      for (const TConnection& c : neighbour->Connections())
        if (c.GetBranch() && c.FarBus != neighbour && NeighbourCount(c.FarBus, nullptr) <= 1) ++weak;
      weak += 3 - NeighbourCount(neighbour, nullptr);
      if (weak <= 1) continue;
    }
    radial.push_back(bus);
  }
  for (TBus* bus : radial) bus->SetExternal(true);
}

// Online generation rating of a bus: for each online unit the larger of its maximum and its
// output.
double GenerationRating(const TBus* bus) {
  double rating = 0;
  for (const TGen* gen : bus->Generators())
    if (gen->IsOnline(false)) rating += std::max<double>(gen->GetMWMax(), gen->GetMW(true));
  return rating;
}

void RetainBranchTerminals(TPowerSystem& ps) {
  const bool transformers = TEquivOptions::getEquivRetainOther(0);
  const bool zeroImpedance = TEquivOptions::getEquivRetainOther(1);
  const bool areaTies = TEquivOptions::getEquivRetainOther(2);
  const bool zoneTies = TEquivOptions::getEquivRetainOther(3);
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    TBus* from = b->GetFromBus();
    TBus* to = b->GetToBus();
    const bool keep = (transformers && b->IsTransformer()) || (zeroImpedance && b->GetX() > 0 && b->GetX() < 0.001) ||
                      (areaTies && from->GetAreaNum() != to->GetAreaNum()) ||
                      (zoneTies && from->GetZoneNum() != to->GetZoneNum());
    if (!keep) continue;
    from->SetExternal(false);
    to->SetExternal(false);
  }
}

struct TEmptyGroups {
  std::set<const void*> empty;
  void Remember(TPowerSystem& ps) {
    for (TArea* a : ps.Areas())
      if (a->MemberCount() == 0) empty.insert(a);
    for (TZone* z : ps.Zones())
      if (z->MemberCount() == 0) empty.insert(z);
    for (int i = 0; i < ps.SubstationCount(); ++i)
      if (TSubstation* s = ps.GetSubstation(i); s && s->MemberCount() == 0) empty.insert(s);
  }
  void DeleteNew(TPowerSystem& ps) const {
    for (std::size_t i = ps.Areas().size(); i-- > 0;)
      if (TArea* a = ps.Areas()[i]; a->MemberCount() == 0 && !empty.count(a)) ps.DeleteArea(a);
    for (std::size_t i = ps.Zones().size(); i-- > 0;)
      if (TZone* z = ps.Zones()[i]; z->MemberCount() == 0 && !empty.count(z)) ps.DeleteZone(z);
    for (int i = ps.SubstationCount(); i-- > 0;)
      if (TSubstation* s = ps.GetSubstation(i); s && s->MemberCount() == 0 && !empty.count(s)) ps.DeleteSubstation(s);
  }
};

void RemoveExternalSlacks(TPowerSystem& ps) {
  const std::vector<TBus*> slacks = ps.SlackBuses();
  for (TBus* bus : slacks)
    if (bus->IsExternal()) ps.RemoveSlackBus(bus);
}

}  // namespace

bool BuildEquivalent(TPowerSystem& ps, bool removeFromOnelines, std::string& error) {
  if (TPowerSystem::UseDCApprox()) {
    error = "Creating an equivalent is not allowed when using a DC approximation (DC power flow)";
    return false;
  }
  // With consolidation the pass runs on the superbuses of a breaker-level case (each takes
  // the mark of its primary bus) and the case is expanded after it; a case already
  // consolidated by another tool stays so.
  const bool consolidate = TTesSolutionOptions::getSEOUseConsolidation() && ps.GetConsolidationState() == 0;
  if (consolidate) ps.Consolidate(false);
  const double threshold =
      TEquivOptions::getDeleteAllExtGen() ? 1e10 : TEquivOptions::getEquivRetainGen() / GetDisplaySBase();
  TEmptyGroups groups;
  const bool deleteEmpty = TEquivOptions::getDeleteEmptyBusGroups();
  if (deleteEmpty) groups.Remember(ps);
  const bool radial = TEquivOptions::getLMS_IgnoreRadial();
  // The restore snapshot names buses the passes may remove.
  ps.FreeLastSolutionState();
  for (;;) {
    const int before = ps.BusCount();
    if (radial) MarkRadialBuses(ps);
    std::map<int, double> ace;
    for (TArea* a : ps.Areas())
      if (ace.size() < 1500) ace[a->GetNumber()] = a->GetTieFlowACE(nullptr, false);
    RemoveExternalSlacks(ps);
    for (int slot = 1; slot <= ps.BusCount(); ++slot)
      if (TBus* bus = ps.GetBus(slot); bus->IsExternal() && GenerationRating(bus) > threshold) bus->SetExternal(false);
    SpreadExternalToStarBuses(ps);
    RetainBranchTerminals(ps);
    ps.FixExternalRegulation(TEquivOptions::getEquivRetainRemotelyRegulatedBuses());
    ReduceExternalSystem(ps, TEquivOptions::getEquivConvertShuntsToLoad(), TEquivOptions::getEquivMaxLineImpedance(),
                         TEquivOptions::getEquivLineID());
    ps.CalculateBranchFlows(false);
    for (TArea* a : ps.Areas())
      if (auto found = ace.find(a->GetNumber()); found != ace.end())
        a->SetUnspecifiedInterchange(a->GetUnspecifiedInterchange() + a->GetTieFlowACE(nullptr, false) - found->second);
    if (!radial || ps.BusCount() == before) break;
  }
  if (deleteEmpty) groups.DeleteNew(ps);
  ps.CalculateBranchFlows(false);
  if (TEquivOptions::getAdjustAreaUnspecifiedInterchange())
    for (TArea* a : ps.Areas()) a->SetUnspecifiedInterchange(a->GetUnspecifiedInterchange() + a->GetTieFlowACE(nullptr, false));
  if (consolidate) {
    ps.Expand(false);
    ps.CalculateBranchFlows(false);
  }
  if (ps.GetConsolidationState() == 0) {
    ps.DetermineTopologyGroups(false, false);
    ps.DetermineIslands(true, true);
  }
  for (TArea* a : ps.Areas()) a->SetExternal(false);
  for (TZone* z : ps.Zones()) z->SetExternal(false);
  ps.SetTopologyChanged(true);
  NotifyOnelinesRecordsRemoved(ps, removeFromOnelines);
  AddMessageToLog(GetLogText("EquivNew", "KYS_Log_Equivalentsuccessfullybuilt"), false);
  ps.SetModified(true);
  return true;
}

int DeleteExternalSystem(TPowerSystem& ps, bool removeFromOnelines) {
  RemoveExternalSlacks(ps);
  TEmptyGroups groups;
  const bool deleteEmpty = TEquivOptions::getDeleteEmptyBusGroups();
  if (deleteEmpty) groups.Remember(ps);
  ps.TSSolution().Events().Clear();
  const int removed = ps.RemoveExternalSystem();
  if (deleteEmpty) groups.DeleteNew(ps);
  NotifyOnelinesRecordsRemoved(ps, removeFromOnelines);
  const std::string count = std::to_string(removed);
  AddMessageToLog(std::u16string(count.begin(), count.end()) + GetLogText("EquivNew", "KYS_Log_BusesRemovedFromCase"), false);
  ps.SetModified(true);
  return removed;
}

}  // namespace ky
