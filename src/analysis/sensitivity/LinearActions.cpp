/*
 * Translates the actions of a contingency into what a linear flow calculation needs: the branches
 * switched, the buses cut off and the injection change at each bus, per unit. TBuilder first
 * enters all switching into its own view of the statuses, then searches for buses left without a
 * slack bus, lists the switched branches, sums the injections and spreads the make-up; each stage
 * reads what the earlier ones left. TLinearTopology holds the statuses gathered from the case,
 * which several builds can share, and marks that spare searches. No branch is switched in the
 * case, so its present status still tells what an action would change.
 */
#include "analysis/sensitivity/LinearActions.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>

#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

bool LinearActionInForce(std::uint8_t status, bool criteriaMet) {
  if (status == ctg_status::Always) return true;
  if (status == ctg_status::Never) return false;
  return criteriaMet;
}

namespace {

bool LinearActionsIsSlack(const TBus* bus) { return bus && bus->GetBusTypeCode() == KyBusTypeSlack; }

class TBuilder {
 public:
  // Without a built topology the builder gathers its own, without bridge marks, at the cost of a
  // pass over all buses and branches. Starting islanding_ at 2 makes SearchFrom return at once,
  // for a contingency already known to cut nothing off. InjectionChange gets the length of the
  // energized marks because both are indexed by Slot.
  TBuilder(TPowerSystem& ps, TLinearContingency& out, bool knownNotToIsolate, const TLinearTopology* topology)
      : ps_(ps), out_(out), topo_(topology && topology->Built() ? *topology : own_), islanding_(knownNotToIsolate ? 2 : 0) {
    if (&topo_ == &own_) own_.Build(ps, false);
    energized_ = &topo_.Energized();
    out_ = TLinearContingency();
    out_.InjectionChange.assign(energized_->size(), 0.0);
  }

  void Run(const std::vector<TCTGElement*>& actions) {
    // A lone branch outage meets the gathered topology with only that branch changed.
    lone_ = actions.size() == 1 && actions[0]->ObjectKind == ctg_kind::Branch && actions[0]->Action == ctg_action::Open &&
            dynamic_cast<TTRLine*>(actions[0]->TheObject) != nullptr;
    // All switching comes before any search: a branch closed by a later action can still feed the
    // buses behind one opened earlier.
    for (TCTGElement* a : actions) SwitchLists(*a);
    for (TCTGElement* a : actions) FindIsolated(*a);
    if (islanding_ == 0) islanding_ = 2;
    // Plain branch actions are listed ahead of branches from interfaces, windings and buses.
    // AddOnce keeps the first position when two actions name the same branch.
    for (TCTGElement* a : actions) CollectSwitched(*a, true);
    for (TCTGElement* a : actions) CollectSwitched(*a, false);
    // HasEffect covers lost buses and injections only. The outage of a line that cuts nothing off
    // leaves it false and shows in SwitchedBranches alone.
    out_.HasEffect = !out_.IsolatedBuses.empty();
    InjectionChanges(actions);
    DistributeMakeUp();
  }

 private:
  static std::size_t Slot(const TBus* bus) { return static_cast<std::size_t>(bus->GetTableIndex()); }
  bool Energized(const TBus* bus) const { return bus && (*energized_)[Slot(bus)] == 1; }
  // The gathered marks are shared by every contingency of the run: a contingency that takes
  // buses out copies them first.
  void Deenergize(const TBus* bus) {
    if (energized_ != &energizedOwn_) {
      energizedOwn_ = *energized_;
      energized_ = &energizedOwn_;
    }
    energizedOwn_[Slot(bus)] = 0;
  }
  // The branch's linear status (a branch outside the case starts open): the gathered
  // statuses with the few this contingency changed, or its own copy of them past a handful.
  bool Closed(const TTRLine* b) const {
    const int n = topo_.Number(b);
    if (n < 0) {
      const auto it = outside_.find(b);
      return it != outside_.end() && it->second != 0;
    }
    // The full copy has to be asked first, because the short list is no longer updated once that
    // copy exists.
    if (ownClosed_) return closedOwn_[static_cast<std::size_t>(n)] != 0;
    for (const auto& [number, closed] : closedChanged_)
      if (number == n) return closed != 0;
    return topo_.Closed()[static_cast<std::size_t>(n)] != 0;
  }
  void SetClosed(const TTRLine* b, std::uint8_t closed) {
    const int n = topo_.Number(b);
    if (n < 0) {
      outside_[b] = closed;
      return;
    }
    if (ownClosed_) {
      closedOwn_[static_cast<std::size_t>(n)] = closed;
      return;
    }
    for (auto& change : closedChanged_)
      if (change.first == n) {
        change.second = closed;
        return;
      }
    closedChanged_.emplace_back(n, closed);
    // Up to 16 changed branches are kept as a short list, which is cheaper than copying every
    // status for each contingency. The 17th different branch brings the full copy, and the list is
    // carried over into it.
    if (closedChanged_.size() <= kFewChanges) return;
    closedOwn_ = topo_.Closed();
    for (const auto& [number, value] : closedChanged_) closedOwn_[static_cast<std::size_t>(number)] = value;
    ownClosed_ = true;
  }

  void OpenBranch(TTRLine* b) {
    // Both the linear status and the case's own have to be closed. A branch that is open in the
    // case and was closed by an earlier action only returns to its present state here, so opening
    // it adds no entry.
    if (Closed(b) && b->IsClosed()) AddOnce(out_.StatusChangedBranches, b);
    SetClosed(b, 0);
  }
  template <class T>
  static void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }

  // The branches an interface or three-winding transformer action treats as branches (an
  // interface with contingent elements has none here).
 public:
  static std::vector<TTRLine*> GroupBranches(const TCTGElement& a) {
    std::vector<TTRLine*> list;
    if (auto* iface = dynamic_cast<TInterface*>(a.TheObject); iface && a.ObjectKind == ctg_kind::Interface) {
      if (iface->CountContingencyElements(false) > 0) return list;
      for (const auto& e : iface->Elements())
        if (e->GetElementType() == KyIntElemBranch)
          if (TTRLine* b = e->GetBranch()) list.push_back(b);
    } else if (auto* xf = dynamic_cast<T3WXFormer*>(a.TheObject); xf && a.ObjectKind == ctg_kind::ThreeWinding) {
      for (int w = 0; w < 3; ++w)
        if (TTRLine* b = xf->GetWinding(w); b && b->GetFromBus() && b->GetToBus()) list.push_back(b);
    }
    return list;
  }

 private:
  void SwitchLists(TCTGElement& a) {
    for (TTRLine* b : GroupBranches(a)) {
      if (a.Action == ctg_action::Open) {
        OpenBranch(b);
      } else if (a.Action == ctg_action::Close) {
        if (!Closed(b) && !b->IsClosed()) AddOnce(out_.StatusChangedBranches, b);
        SetClosed(b, 1);
      }
    }
    if (a.ObjectKind == ctg_kind::Branch) {
      auto* b = dynamic_cast<TTRLine*>(a.TheObject);
      if (!b) return;
      if (a.Action == ctg_action::Open) {
        OpenBranch(b);
      } else if (a.Action == ctg_action::Close) {
        if (!Closed(b) && !b->IsClosed()) AddOnce(out_.StatusChangedBranches, b);
        SetClosed(b, 1);
      }
    } else if (a.ObjectKind == ctg_kind::Bus && a.Action == ctg_action::Open) {
      auto* bus = dynamic_cast<TBus*>(a.TheObject);
      // A disconnected bus, or one already taken out, changes nothing. This also stops a second
      // action on the same bus from repeating the work.
      if (!bus || !bus->IsConnected() || !Energized(bus)) return;
      AddOnce(out_.IsolatedBuses, bus);
      Deenergize(bus);
      for (TTRLine* b : topo_.BranchesAt(bus)) OpenBranch(b);
    }
  }

  // Buses reached from Start over linearly closed branches; Isolated when no slack is met.
  void SearchFrom(TBus* start) {
    if (!Energized(start) || islanding_ == 2) return;
    // The vector is both the result and the queue: it grows while the loop runs over it, so it is
    // walked by index, which stays valid when the storage moves.
    std::vector<TBus*> reached{start};
    std::vector<TTRLine*> met;
    std::vector<std::uint8_t> seen(energized_->size(), 0);
    seen[Slot(start)] = 1;
    bool slack = LinearActionsIsSlack(start);
    for (std::size_t k = 0; k < reached.size(); ++k) {
      for (TTRLine* b : topo_.BranchesAt(reached[k])) {
        if (!Closed(b)) continue;
        // Branches are noted before the far bus is tested, so those leading to a bus already seen
        // are included. When the part turns out to be cut off, every closed branch touching it is
        // then opened, not only those the search travelled along.
        met.push_back(b);
        TBus* other = b->GetOtherBus(reached[k]);
        if (!other || seen[Slot(other)] || !Energized(other)) continue;
        seen[Slot(other)] = 1;
        slack = slack || LinearActionsIsSlack(other);
        reached.push_back(other);
      }
    }
    if (slack) return;
    // One cut-off part is enough for the whole contingency: a later search that meets a slack bus
    // leaves this at 1.
    islanding_ = 1;
    for (TBus* bus : reached) {
      Deenergize(bus);
      AddOnce(out_.IsolatedBuses, bus);
    }
    for (TTRLine* b : met) OpenBranch(b);
  }

  void FindIsolated(TCTGElement& a) {
    if (a.Action != ctg_action::Open) return;
    std::vector<TTRLine*> opened;
    if (a.ObjectKind == ctg_kind::Branch) {
      if (auto* b = dynamic_cast<TTRLine*>(a.TheObject)) opened.push_back(b);
    } else if (a.ObjectKind == ctg_kind::Bus) {
      if (auto* bus = dynamic_cast<TBus*>(a.TheObject)) opened = topo_.BranchesAt(bus);
    } else {
      opened = GroupBranches(a);
    }
    // Both ends are searched because either side may have lost its slack bus. In a chain 1-2-3
    // with the slack at 1, opening 2-3 finds the slack from 2 and changes nothing, while the
    // search from 3 reaches only 3 and isolates it.
    for (TTRLine* b : opened) {
      // The marks describe the network with exactly one branch opened, so they can replace a
      // search only for a lone outage of a branch that the topology numbers.
      const int number = topo_.Number(b);
      for (int end = 0; end < 2; ++end) {
        TBus* bus = end == 0 ? b->GetFromBus() : b->GetToBus();
        // A search from an end whose side keeps a slack bus would find nothing.
        if (!bus || (lone_ && topo_.HasBridges() && number >= 0 && topo_.EndKeepsSlack(number, end))) continue;
        SearchFrom(bus);
      }
    }
  }

  void CollectSwitched(TCTGElement& a, bool branchPass) {
    if (branchPass) {
      auto* b = dynamic_cast<TTRLine*>(a.TheObject);
      if (!b || a.ObjectKind != ctg_kind::Branch) return;
      // An action that asks for the status the branch already has switches nothing. One live end
      // is enough: the outage of a line to a bus that is lost with it is still listed, while a
      // line between two lost buses is not.
      const bool switches = (a.Action == ctg_action::Open && b->IsClosed()) || (a.Action == ctg_action::Close && !b->IsClosed());
      if (switches && (Energized(b->GetFromBus()) || Energized(b->GetToBus()))) AddOnce(out_.SwitchedBranches, b);
      return;
    }
    for (TTRLine* b : GroupBranches(a)) {
      const bool switches = (a.Action == ctg_action::Open && b->IsClosed()) || (a.Action == ctg_action::Close && !b->IsClosed());
      if (switches && (Energized(b->GetFromBus()) || Energized(b->GetToBus()))) AddOnce(out_.SwitchedBranches, b);
    }
    if (a.ObjectKind != ctg_kind::Bus || a.Action != ctg_action::Open) return;
    auto* bus = dynamic_cast<TBus*>(a.TheObject);
    if (!bus || !bus->IsConnected()) return;
    for (TTRLine* b : topo_.BranchesAt(bus))
      if (b->IsClosed() && Energized(b->GetOtherBus(bus))) AddOnce(out_.SwitchedBranches, b);
  }

  void Inject(const TBus* bus, double r) {
    // The slack bus takes up the balance in a linear solution, so a change there is not recorded,
    // and a dead bus has no place in it. Both cases also leave HasEffect as it was.
    if (!bus || LinearActionsIsSlack(bus) || !Energized(bus)) return;
    out_.InjectionChange[Slot(bus)] += r;
    out_.HasEffect = true;
  }

  // The make-up of R (the MW the action added): its own sources, else the area's
  // accumulator.
  void MakeUp(const TCTGElement& a, const TBus* bus, double r) {
    if (a.MakeUpSources && a.MakeUpSources->Count() > 0) {
      const TCtgDispatchRecord::TInjectionSink inject = [this](TBus& source, double amount) { Inject(&source, amount); };
      // The sources take the opposite of what the action added: losing a unit at 2.0 per unit
      // gives r = -2.0 and shares that sum to +2.0, which come back through the sink into
      // InjectionChange. The return keeps the area from making up the same MW a second time.
      a.MakeUpSources->SetShares(-r);
      a.MakeUpSources->ApplyAllTo(ps_, &inject);
      return;
    }
    if (bus) accumulator_[bus->GetArea()] += r;
  }

  std::vector<TGen*> GensOf(const TCTGElement& a) const {
    if (auto* g = dynamic_cast<TGen*>(a.TheObject)) return {g};
    if (auto* bus = dynamic_cast<TBus*>(a.TheObject)) return bus->Generators();
    return {};
  }
  std::vector<TBusLoad*> LoadsOf(const TCTGElement& a) const {
    if (auto* l = dynamic_cast<TBusLoad*>(a.TheObject)) return {l};
    if (auto* bus = dynamic_cast<TBus*>(a.TheObject)) return bus->Loads();
    return {};
  }

  void InjectionChanges(const std::vector<TCTGElement*>& actions) {
    // Lost buses: their load, shunts and generation leave the system.
    for (TBus* bus : out_.IsolatedBuses) {
      if (!bus->IsConnected()) continue;
      const double load = bus->GetLoadMW(true);
      double gen = 0;
      for (TGen* g : bus->Generators())
        if (g->IsOnline(false)) {
          gen += g->GetMW(false);
          keptOut_.push_back(g);
        }
      // Losing load raises the net injection and losing generation lowers it: a load of 50 and a
      // unit at 20, without shunts, give +30. The array is written directly because Inject refuses
      // buses that are no longer energized, as these are.
      double d = load + bus->GetTotalShuntG() - gen;
      out_.InjectionChange[Slot(bus)] += d;
      TBus* throwOver = bus->GetThrowOverBus();
      // A live throw-over bus picks up the load, so it is not lost to the system. In the example
      // with load 50 and generation 20 that bus gets -50, and the area's change falls from +30 to
      // -20, the generation alone.
      if (throwOver && Energized(throwOver)) {
        out_.InjectionChange[Slot(throwOver)] -= load;
        d -= load;
      } else {
        out_.LoadMW += load;
      }
      out_.GenMW += gen;
      accumulator_[bus->GetArea()] += d;
      out_.HasEffect = true;
    }
    std::vector<const void*> opened;
    for (TCTGElement* a : actions) {
      if (a->Action != ctg_action::Open && a->Action != ctg_action::Close) continue;
      const bool open = a->Action == ctg_action::Open;
      if (a->ObjectKind == ctg_kind::Gen) {
        for (TGen* g : GensOf(*a)) {
          TBus* bus = g->GetBus();
          // The test compares the case's present status with the action: Open counts only for a
          // unit that is online, Close only for one that is not.
          if (!Energized(bus) || g->IsOnline(false) != open) continue;
          if (!open && std::find(opened.begin(), opened.end(), g) != opened.end()) continue;
          const double r = open ? -g->GetMW(false) : g->GetMW(true);
          Inject(bus, r);
          MakeUp(*a, bus, r);
          if (open) opened.push_back(g);
          out_.HasEffect = true;
        }
      } else if (a->ObjectKind == ctg_kind::Load) {
        for (TBusLoad* l : LoadsOf(*a)) {
          TBus* bus = l->GetBus();
          if (!Energized(bus) || l->IsInService() != open) continue;
          if (!open && std::find(opened.begin(), opened.end(), l) != opened.end()) continue;
          const double mw = l->GetMWEvenIfOpen(true);
          // A load has the opposite sign of a unit: switching it off adds its MW to the injection,
          // switching it on takes it away.
          const double r = open ? mw : -mw;
          Inject(bus, r);
          MakeUp(*a, bus, r);
          if (open) opened.push_back(l);
          out_.HasEffect = true;
        }
      }
    }
    for (TCTGElement* a : actions)
      if (a->ObjectKind == ctg_kind::DCLine && (a->Action == ctg_action::Open || a->Action == ctg_action::Close))
        DCLineOpenClose(*a);
    for (TCTGElement* a : actions) {
      if (a->Action == ctg_action::Move) Move(*a);
      else if (a->Action == ctg_action::Change || a->Action == ctg_action::Set) Amount(*a);
    }
  }

  void Move(const TCTGElement& a) {
    auto* from = dynamic_cast<TBus*>(a.TheObject);
    auto* to = dynamic_cast<TBus*>(a.SecondObject);
    double amount = 0;
    if (!from || !to || !Energized(from) || !Energized(to) || !AmountOf(a, amount)) return;
    double r = 0;
    if (a.ObjectKind == ctg_kind::Gen) {
      if (a.Quantity == ctg_quantity::Q) return;
      r = a.AmountIsAbsolute ? amount : from->GetGenMW() * amount;
    } else if (a.ObjectKind == ctg_kind::Load) {
      // Moving 30 MW of load gives r = -30, so the bus it leaves gains 30 and the bus it reaches
      // loses 30. The two cancel, which is why a move asks for no make-up.
      r = -(a.AmountIsAbsolute ? amount : from->GetLoadMW(true) * amount);
    } else {
      return;
    }
    Inject(from, -r);
    Inject(to, r);
  }

  // The action's amount: its own, or the value of its model expression (per unit of the MVA
  // base when absolute, a fraction otherwise); false when the expression has no value now.
  static bool AmountOf(const TCTGElement& a, double& amount) {
    amount = a.Amount;
    if (a.AmountField.empty()) return true;
    bool valid = false;
    // A relative expression is in percent, so 25 becomes the fraction 0.25. An absolute 50 MW on a
    // base of 100 becomes 0.5, and voltages are taken unscaled.
    const double value = a.GetAmountFieldValue(valid);
    if (!valid) return false;
    if (!a.AmountIsAbsolute) amount = value / 100.0;
    else if (a.Quantity == ctg_quantity::Volt) amount = value;
    else amount = value / GetSBase();
    return true;
  }

  void Amount(const TCTGElement& a) {
    const bool set = a.Action == ctg_action::Set;
    double amount = 0;
    if (!AmountOf(a, amount)) return;
    // Returns the difference to add, never the new value. With 80 present, an absolute Set to 100
    // gives +20, a relative Set to 0.75 gives 80 x (0.75 - 1) = -20, and a relative Change of 0.25
    // gives +20.
    auto scaled = [&](double present) {
      if (a.AmountIsAbsolute) return set ? amount - present : amount;
      return set ? present * (amount - 1) : present * amount;
    };
    if (a.ObjectKind == ctg_kind::DCLine) {
      DCLineAmount(a, amount);
      return;
    }
    if (a.ObjectKind == ctg_kind::PhaseShifter) {
      auto* b = dynamic_cast<TTRLine*>(a.TheObject);
      if (!b || !b->IsClosed() || !b->XFData() || b->GetXFType() != KyXFTypePhase) return;
      const bool dc = TPowerSystem::UseDCApprox();
      // The two ends have opposite signs, so half their difference is the mean MW through the
      // branch: 1.00 and -0.96 give 0.98. Losses are thus shared between the ends. The change is
      // then modelled as MW taken out at the from bus and put back at the to bus.
      const double present = (b->GetMWFlowAtBus(b->GetFromBus(), dc) - b->GetMWFlowAtBus(b->GetToBus(), dc)) / 2.0;
      const double r = scaled(present);
      Inject(b->GetFromBus(), -r);
      Inject(b->GetToBus(), r);
      return;
    }
    if (a.ObjectKind == ctg_kind::Gen) {
      if (a.Quantity == ctg_quantity::Volt || a.Quantity == ctg_quantity::Q) return;
      auto* bus = dynamic_cast<TBus*>(a.TheObject);
      if (auto* g = dynamic_cast<TGen*>(a.TheObject)) bus = g->GetBus();
      if (!bus || !Energized(bus)) return;
      // The present MW is the sum over the online units of the bus, also when the action names a
      // single unit. Those units are all kept out of the make-up, which would otherwise undo part
      // of the change.
      double present = 0;
      int online = 0;
      for (TGen* g : bus->Generators())
        if (g->IsOnline(false)) {
          present += g->GetMW(false);
          keptOut_.push_back(g);
          ++online;
        }
      const double r = scaled(present);
      // Changes too small to matter are dropped, but only when they are small both in MW and
      // against the present output: 0.004 on 5.0 is a ratio of 0.0008 and goes, 0.004 on 0.5 is
      // 0.008 and stays. The test on present comes first and prevents a division by zero.
      if (online == 0 || (std::fabs(r) < 0.01 && (std::fabs(present) < 1e-5 || std::fabs(r / present) < 0.001))) return;
      Inject(bus, r);
      MakeUp(a, bus, r);
    } else if (a.ObjectKind == ctg_kind::Load) {
      auto* bus = dynamic_cast<TBus*>(a.TheObject);
      if (auto* l = dynamic_cast<TBusLoad*>(a.TheObject)) bus = l->GetBus();
      if (!bus || !Energized(bus)) return;
      if (a.AmountIsAbsolute && a.Quantity == ctg_quantity::Q) return;
      const double m = scaled(bus->GetLoadMW(true));
      Inject(bus, -m);
      MakeUp(a, bus, -m);
    } else if (a.ObjectKind == ctg_kind::InjectionGroup) {
      auto* group = dynamic_cast<TInjectionGroup*>(a.TheObject);
      if (!group) return;
      std::vector<TPSElement*> devices;
      std::vector<double> factors;
      group->ComputeDeviceFactors(devices, factors, PointTypes({KyPointGen, KyPointLoad}), TFactorFlags::Default(),
                                  false);
      // The group's present value is a net injection: online generation less the load in service.
      double present = 0;
      for (TPSElement* d : devices) {
        if (auto* g = dynamic_cast<TGen*>(d); g && g->IsOnline(false)) {
          present += g->GetMW(false);
          if (Energized(g->GetBus())) keptOut_.push_back(g);
        } else if (auto* l = dynamic_cast<TBusLoad*>(d); l && l->IsInService()) {
          present -= l->GetMW(true);
        }
      }
      const double r = scaled(present);
      // Units on dead buses or out of service receive nothing, and their part is not given to the
      // others. With r = 100 and factors 0.6 and 0.4, a dead second bus leaves 60 placed, and only
      // those 60 are made up.
      double placed = 0;
      for (std::size_t i = 0; i < devices.size(); ++i) {
        TBus* bus = nullptr;
        if (auto* g = dynamic_cast<TGen*>(devices[i]); g && g->IsOnline(false)) bus = g->GetBus();
        else if (auto* l = dynamic_cast<TBusLoad*>(devices[i]); l && l->IsInService()) bus = l->GetBus();
        if (!bus || !Energized(bus)) continue;
        Inject(bus, r * factors[i]);
        placed += r * factors[i];
      }
      if (a.MakeUpSources && a.MakeUpSources->Count() > 0) {
        MakeUp(a, nullptr, placed);
      } else {
        // Each unit's area makes up what was placed in it.
        for (std::size_t i = 0; i < devices.size(); ++i) {
          const TBus* bus = nullptr;
          if (auto* g = dynamic_cast<TGen*>(devices[i]); g && g->IsOnline(false)) bus = g->GetBus();
          else if (auto* l = dynamic_cast<TBusLoad*>(devices[i]); l && l->IsInService()) bus = l->GetBus();
          if (bus && Energized(bus)) accumulator_[bus->GetArea()] += r * factors[i];
        }
      }
    }
  }

  // The MW a DC line carries (per unit): the mean of what it takes at the rectifier and gives
  // at the inverter.
  static double DCTransfer(TDCLine& line) {
    const bool dc = TPowerSystem::UseDCApprox();
    double rectifier = 0, inverter = 0, mvar = 0;
    line.GetTerminalPQ(line.GetRectifierBus(), dc, rectifier, mvar);
    line.GetTerminalPQ(line.GetInverterBus(), dc, inverter, mvar);
    // The inverter's value is negative because the line gives power there: 1.02 taken and 0.98
    // delivered make (1.02 + 0.98) / 2 = 1.00.
    return (rectifier - inverter) / 2.0;
  }

  // R more MW (per unit) from the rectifier to the inverter; between islands each end's
  // make-up takes its own change.
  void DCShift(const TCTGElement& a, TDCLine& line, double r) {
    TBus* rectifier = line.GetRectifierBus();
    TBus* inverter = line.GetInverterBus();
    Inject(rectifier, -r);
    Inject(inverter, r);
    if (rectifier->GetIsland() != inverter->GetIsland()) {
      MakeUp(a, rectifier, -r);
      MakeUp(a, inverter, r);
    }
  }

  void DCLineOpenClose(const TCTGElement& a) {
    auto* line = dynamic_cast<TDCLine*>(a.TheObject);
    if (!line || !Energized(line->GetRectifierBus()) || !Energized(line->GetInverterBus())) return;
    const bool inService = line->IsInService();
    if (a.Action == ctg_action::Open && inService) {
      // Opening the line is a shift of its whole transfer backwards: the rectifier bus gets back
      // what it fed in and the inverter bus loses its supply.
      DCShift(a, *line, -DCTransfer(*line));
    } else if (a.Action == ctg_action::Close && !inService) {
      double setpoint = line->GetSetpointMag();
      // In current mode the setpoint is in amps: 1000 A at 500 kV are 500 MW, which on a base of
      // 100 become 5.0 per unit.
      if (line->GetMode() == KyDCLineModeCurrent) setpoint *= line->GetScheduledVoltage() / 1000.0;
      DCShift(a, *line, setpoint / GetSBase());
    }
  }

  void DCLineAmount(const TCTGElement& a, double amount) {
    auto* line = dynamic_cast<TDCLine*>(a.TheObject);
    if (!line || !line->IsInService() || !Energized(line->GetRectifierBus()) || !Energized(line->GetInverterBus()))
      return;
    const bool set = a.Action == ctg_action::Set;
    const double present = DCTransfer(*line);
    double r = 0;
    if (a.AmountIsAbsolute) {
      // Amps (stored per unit of the MVA base like MW) become MW at the scheduled voltage.
      const double mw = a.Quantity == ctg_quantity::Q ? amount * line->GetScheduledVoltage() / 1000.0 : amount;
      r = set ? mw - present : mw;
    } else {
      r = set ? present * (amount - 1) : present * amount;
    }
    DCShift(a, *line, r);
  }

  // The make-up: each area's accumulated change (or, with generator participation, their
  // sum over the whole system) is taken back by the participating generators, in proportion
  // to their factors: online units under AGC on energized buses (post-contingency AGC and
  // factors where set), the units the actions changed or lost left out; where MW limits are
  // enforced no unit moves beyond its limit or its maximum make-up response. What an area
  // cannot place is spread over every area's units; what nobody can take stays with the
  // slack.
  void DistributeMakeUp() {
    // With nothing to make up, which includes an empty accumulator, the pass over all generators
    // is spared.
    if (std::all_of(accumulator_.begin(), accumulator_.end(), [](const auto& entry) { return entry.second == 0; })) return;
    struct TUnit {
      TGen* Gen;
      double Factor;
      const TArea* Area;
    };
    std::vector<TUnit> units;
    for (TGen* g : ps_.Gens()) {
      if (!g || !g->IsOnline(false) || !Energized(g->GetBus())) continue;
      if (std::find(keptOut_.begin(), keptOut_.end(), g) != keptOut_.end()) continue;
      bool agc = g->GetAGC();
      // The post-contingency setting overrides the unit's own AGC flag in both directions: 1 takes
      // it out, 2 brings it in, and other values leave it alone.
      if (g->GetPostCTGPreventAGC() == 1) agc = false;
      if (g->GetPostCTGPreventAGC() == 2) agc = true;
      // The second factor applies when it is 0 or more. A 0 there is a real choice and excludes
      // the unit through the test below; a negative one falls back on the first factor.
      const double f = g->GetParFac(1) >= 0 ? g->GetParFac(1) : g->GetParFac(0);
      if (agc && f > 0) units.push_back({g, f, g->GetBus()->GetArea()});
    }
    const bool enforce = TTesSolutionOptions::getEnforceGenMWLimits();
    std::map<const TGen*, double> moved;
    // The MW unit U can still move in the direction of Amount (per unit).
    auto room = [&](const TUnit& u, double amount) {
      // The huge number stands for no limit, so the same comparisons serve units with and without
      // limits.
      if (!enforce || !u.Gen->MWLimitsEnforced()) return 1e30;
      const double p = u.Gen->GetMW(false) + moved[u.Gen];
      double r = amount > 0 ? u.Gen->GetMWMax() - p : p - u.Gen->GetMWMin();
      const double response = u.Gen->GetCTGMakeUpGen();
      // The response is a total for the contingency, so MW already taken in earlier rounds count
      // against it. A unit with a response of 0.3 that has moved 0.2 has 0.1 left, however far its
      // limit is.
      if (response >= 0) r = std::min(r, response - std::fabs(moved[u.Gen]));
      return std::max(r, 0.0);
    };
    // Places Amount (MW to add) on the units of the area (every unit without one); answers
    // what could not be placed.
    auto place = [&](const TArea* area, double amount) {
      // Each round shares the amount among the units with room, and what limits cut off goes into
      // the next round. To place -30 with factors 2 and 1 and room 10 on the first unit, the
      // shares are -20 and -10; it takes -10, the second -10, and the last -10 falls on the second
      // alone. The round limit and the small tolerance stop the loop when rounding leaves a
      // residue.
      for (int round = 0; round < 100 && std::fabs(amount) > 1e-12; ++round) {
        double sum = 0;
        for (const TUnit& u : units)
          if ((!area || u.Area == area) && room(u, amount) > 0) sum += u.Factor;
        if (sum <= 0) break;
        double placed = 0;
        for (const TUnit& u : units) {
          if ((area && u.Area != area) || room(u, amount) <= 0) continue;
          const double share = amount * u.Factor / sum;
          const double take = std::copysign(std::min(std::fabs(share), room(u, amount)), share);
          moved[u.Gen] += take;
          placed += take;
        }
        amount -= placed;
      }
      return amount;
    };
    const int option = TCTGOptions::getUseAreaPartsMakeUpPower();
    // Option 2 hands the choice to the solution options. When generators take part system-wide,
    // the area step is skipped and the totals of all areas are netted before anything is placed.
    const bool byGenerators = option == 1 || (option == 2 && TTesSolutionOptions::getUseAreaPartsMakeUpPower() == 1);
    double remainder = 0;
    for (const auto& [area, total] : accumulator_) {
      if (total == 0) continue;
      // The units give back what the actions added.
      remainder += byGenerators ? -total : place(area, -total);
    }
    // The second placement uses the same moved table, so units that already helped their own area
    // offer only the room they have left.
    if (remainder != 0) place(nullptr, remainder);
    // Injections are written once, from the final moves. A unit on the slack bus used up its share
    // above, but Inject records nothing for it, so the slack carries that MW.
    for (const auto& [gen, mw] : moved) Inject(gen->GetBus(), mw);
  }

  TPowerSystem& ps_;
  TLinearContingency& out_;
  TLinearTopology own_;
  const TLinearTopology& topo_;
  static constexpr std::size_t kFewChanges = 16;
  const std::vector<std::uint8_t>* energized_ = nullptr;
  std::vector<std::uint8_t> energizedOwn_;
  std::vector<std::pair<int, std::uint8_t>> closedChanged_;
  std::vector<std::uint8_t> closedOwn_;
  bool ownClosed_ = false;
  std::unordered_map<const TTRLine*, std::uint8_t> outside_;
  bool lone_ = false;
  // The net MW the actions added per area, positive for a surplus. The make-up has to place the
  // negative of it.
  std::map<const TArea*, double> accumulator_;
  // Units the make-up must not move. A unit may be entered twice; only its presence is tested.
  std::vector<TGen*> keptOut_;
  int islanding_ = 0;

 public:
  // 1 a search found buses cut off, 2 none did (or none was needed).
  int Islanding() const { return islanding_; }
};

}  // namespace

namespace {

std::vector<TCTGElement*> ActionsInForce(TPowerSystem& ps, const TCTGRecNaked& record) {
  TCTGExpandedActions expanded;
  record.ExpandActions(expanded, &ps);
  std::vector<TCTGElement*> inForce;
  for (std::size_t i = 0; i < expanded.Actions.size(); ++i) {
    TCTGElement* a = expanded.Actions[i];
    // The status from the expansion takes precedence over the action's own, which serves only
    // where the expansion supplies none.
    const std::uint8_t status = i < expanded.Status.size() ? expanded.Status[i] : a->ActionStatus;
    if (a && a->TheObject && LinearActionInForce(status, a->CriteriaMetNow())) inForce.push_back(a);
  }
  return inForce;
}

}  // namespace

std::size_t TLinearTopology::Slot(const TBus* bus) const { return static_cast<std::size_t>(bus->GetTableIndex()); }

int TLinearTopology::Number(const TTRLine* branch) const {
  const auto it = number_.find(branch);
  return it == number_.end() ? -1 : it->second;
}

void TLinearTopology::Build(TPowerSystem& ps, bool bridges) {
  const int n = ps.BusCount();
  // One entry more than there are buses, so that a table index equal to the bus count still fits.
  energized_.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) energized_[Slot(ps.GetBus(i))] = ps.GetBus(i)->IsConnected() ? 1 : 0;
  branchesAt_.assign(static_cast<std::size_t>(n) + 1, {});
  branches_.clear();
  closed_.clear();
  number_.clear();
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    number_.emplace(b, static_cast<int>(branches_.size()));
    branches_.push_back(b);
    closed_.push_back(b->IsClosed() ? 1 : 0);
    if (b->GetFromBus()) branchesAt_[Slot(b->GetFromBus())].push_back(b);
    if (b->GetToBus()) branchesAt_[Slot(b->GetToBus())].push_back(b);
  }
  // Cleared even when no marks are asked for, so that a rebuild cannot leave marks of the previous
  // network behind.
  keepsSlack_.clear();
  if (bridges) FindBridges(ps);
  built_ = true;
}

// One depth-first walk of the closed branches between energized buses (the network a search
// for lost buses walks) numbers each bus, finds the lowest number reachable below it without
// its tree branch, and counts the slack buses below it: a tree branch to a bus whose lowest
// reachable number lies below it is a bridge, and each side keeps a slack bus when its count
// does. Any other branch leaves each end in its island, which keeps a slack bus when the island
// has one.
void TLinearTopology::FindBridges(TPowerSystem& ps) {
  const std::size_t slots = energized_.size();
  std::vector<int> order(slots, -1), low(slots, 0), slackBelow(slots, 0), island(slots, -1), treeBranch(slots, -1);
  std::vector<int> islandSlack;
  auto slack = [](const TBus* bus) { return bus->GetBusTypeCode() == KyBusTypeSlack ? 1 : 0; };
  // The walk's stack: the bus and the position of its next branch.
  std::vector<std::pair<TBus*, std::size_t>> stack;
  int counter = 0;
  for (int i = 1; i <= ps.BusCount(); ++i) {
    TBus* root = ps.GetBus(i);
    if (!energized_[Slot(root)] || order[Slot(root)] >= 0) continue;
    const int id = static_cast<int>(islandSlack.size());
    islandSlack.push_back(0);
    order[Slot(root)] = low[Slot(root)] = counter++;
    island[Slot(root)] = id;
    slackBelow[Slot(root)] = slack(root);
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
      // These references point into the stack, so a push or pop ends their use. That is why the
      // slot is copied to u, and why the loop goes round again straight after a push.
      auto& [bus, next] = stack.back();
      const std::size_t u = Slot(bus);
      const std::vector<TTRLine*>& at = branchesAt_[u];
      if (next < at.size()) {
        TTRLine* b = at[next++];
        const int number = Number(b);
        TBus* other = b->GetOtherBus(bus);
        if (!closed_[static_cast<std::size_t>(number)] || !other || other == bus || !energized_[Slot(other)] ||
            number == treeBranch[u])
          continue;
        const std::size_t v = Slot(other);
        if (order[v] >= 0) {
          low[u] = std::min(low[u], order[v]);
          continue;
        }
        order[v] = low[v] = counter++;
        island[v] = id;
        slackBelow[v] = slack(other);
        treeBranch[v] = number;
        stack.emplace_back(other, 0);
        continue;
      }
      // The root is finished last, when its count has gathered every bus of the island.
      if (stack.size() == 1) islandSlack[static_cast<std::size_t>(id)] = slackBelow[u];
      stack.pop_back();
      if (stack.empty()) continue;
      const std::size_t parent = Slot(stack.back().first);
      // A bus hands its lowest number and slack count to its parent only when all its own branches
      // are done; earlier the values would be incomplete.
      low[parent] = std::min(low[parent], low[u]);
      slackBelow[parent] += slackBelow[u];
    }
  }
  // Marks start at 1, which means that no search is needed. Missing and dead ends keep this value,
  // and a search from them would return at once anyway.
  keepsSlack_.assign(2 * branches_.size(), 1);
  for (std::size_t k = 0; k < branches_.size(); ++k) {
    const TTRLine* b = branches_[k];
    const TBus* ends[2] = {b->GetFromBus(), b->GetToBus()};
    for (std::size_t e = 0; e < 2; ++e) {
      const TBus* bus = ends[e];
      if (!bus || !energized_[Slot(bus)]) continue;
      const std::size_t u = Slot(bus);
      const int total = islandSlack[static_cast<std::size_t>(island[u])];
      const TBus* other = ends[1 - e];
      // A slack bus numbered 0 with a child numbered 1 behind one line has low 1 > 0 at the child,
      // so the line is a bridge. With an island total of 1 and none below the child, the parent's
      // side keeps 1 and the child's side 0. A second circuit would lower the child's low to 0,
      // and both ends would keep the total.
      int side = total;
      if (other && energized_[Slot(other)] && treeBranch[Slot(other)] == static_cast<int>(k) &&
          low[Slot(other)] > order[u]) {
        side = total - slackBelow[Slot(other)];  // this end is the parent of a bridge
      } else if (treeBranch[u] == static_cast<int>(k) && other && low[u] > order[Slot(other)]) {
        side = slackBelow[u];  // this end is the child of a bridge
      }
      keepsSlack_[2 * k + e] = side > 0 ? 1 : 0;
    }
  }
}

void BuildLinearActions(TPowerSystem& ps, TCTGRecNaked& record, TLinearContingency& out, double topologyKey,
                        const TLinearTopology* topology) {
  const std::vector<TCTGElement*> inForce = ActionsInForce(ps, record);
  auto* rec = dynamic_cast<TCtgRec*>(&record);
  // The search is skipped only when this record was examined under the same topology key and found
  // to cut nothing off. A key of 0 turns this memory off.
  const bool known = rec && topologyKey != 0 && rec->IslandingKey == topologyKey && rec->IslandingState == 2;
  TBuilder builder(ps, out, known, topology);
  builder.Run(inForce);
  if (!rec) return;
  rec->Branches = out.SwitchedBranches;
  rec->IsolatedBuses = out.IsolatedBuses;
  rec->StatusChangedBranches = out.StatusChangedBranches;
  // Flows kept from an earlier build belong to other injections, so they are dropped;
  // InjectionChangeFlow answers 0 until they are filled again.
  rec->InjectionChangeFlows.reset();
  rec->LoadMWLost = static_cast<float>(out.LoadMW);
  rec->GenMWLost = static_cast<float>(out.GenMW);
  if (topologyKey != 0) {
    rec->IslandingState = static_cast<std::uint8_t>(builder.Islanding());
    rec->IslandingKey = topologyKey;
  }
}

// Keeps nothing between calls: the result goes to out only, the topology is gathered anew, and the
// islanding search runs whatever was found before.
void BuildLinearActions(TPowerSystem& ps, const TCTGRecNaked& container, TLinearContingency& out) {
  TBuilder builder(ps, out, false, nullptr);
  builder.Run(ActionsInForce(ps, container));
}

int SwitchedBranchCount(const TCtgRec& record) { return static_cast<int>(record.Branches.size()); }

// Indexes are 0-based, and one outside the list gives null.
TTRLine* SwitchedBranch(const TCtgRec& record, int index) {
  return index >= 0 && index < SwitchedBranchCount(record) ? record.Branches[static_cast<std::size_t>(index)]
                                                            : nullptr;
}

int SwitchedBranchIndex(const TCtgRec& record, const TTRLine* branch) {
  const auto it = std::find(record.Branches.begin(), record.Branches.end(), branch);
  return it == record.Branches.end() ? -1 : static_cast<int>(it - record.Branches.begin());
}

double InjectionChangeFlow(const TCtgRec& record, int index) {
  const std::vector<float>* flows = record.InjectionChangeFlows.get();
  return flows && index >= 0 && static_cast<std::size_t>(index) < flows->size() ? (*flows)[static_cast<std::size_t>(index)]
                                                                                : 0.0;
}

void FreeInjectionChangeFlows(TCtgRec& record) { record.InjectionChangeFlows.reset(); }

// Writes zero voltage into the buses of the case itself. The old voltages are not kept here, so a
// caller that needs them has to save them first.
void MarkIsolatedBusesDead(TCtgRec& record) {
  for (TBus* bus : record.IsolatedBuses)
    if (bus) bus->SetVoltPolar(0, 0);
}

// Lists both the branches an action would open and those it would close, branch actions first and
// each branch once. Unlike CollectSwitched it does not look at energized buses, and it runs no
// islanding search.
void CollectOpenedBranches(const TCTGRecNaked& container, std::vector<TTRLine*>& list, TPowerSystem& ps) {
  list.clear();
  auto add = [&list](TTRLine* b) {
    if (b && std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
  };
  auto switches = [](const TCTGElement& a, const TTRLine& b) {
    return (a.Action == ctg_action::Open && b.IsClosed()) || (a.Action == ctg_action::Close && !b.IsClosed());
  };
  const std::vector<TCTGElement*> inForce = ActionsInForce(ps, container);
  for (TCTGElement* a : inForce)
    if (auto* b = dynamic_cast<TTRLine*>(a->TheObject); b && a->ObjectKind == ctg_kind::Branch && switches(*a, *b))
      add(b);
  for (TCTGElement* a : inForce) {
    if (a->ObjectKind == ctg_kind::Bus && a->Action == ctg_action::Open) {
      auto* bus = dynamic_cast<TBus*>(a->TheObject);
      if (!bus || !bus->IsConnected()) continue;
      for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
        if ((b->GetFromBus() == bus || b->GetToBus() == bus) && b->IsClosed()) add(b);
      continue;
    }
    for (TTRLine* b : TBuilder::GroupBranches(*a))
      if (switches(*a, *b)) add(b);
  }
}

}  // namespace ky
