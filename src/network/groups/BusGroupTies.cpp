// Tie-line records of a bus group and the interchange computed from them.
#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

bool TieOrderLess(const TBusGroupTieElement& a, const TBusGroupTieElement& b) {
  if (a.Kind != b.Kind) return a.Kind < b.Kind;
  const std::int32_t na = a.Bus ? a.Bus->GetBusNum() : 0;
  const std::int32_t nb = b.Bus ? b.Bus->GetBusNum() : 0;
  return na < nb;
}

// The metered flag the element has now.
bool CurrentMetered(const TBusGroupTieElement& tie) {
  if (tie.Kind == KyTieKindACBranch)
    if (const auto* branch = dynamic_cast<const TTRLine*>(tie.Element))
      return branch->GetMeteredAtFrom();
  if (const auto* line = dynamic_cast<const TDCLine*>(tie.Element))
    return line->GetMeteredEnd() == 'R';
  if (const auto* line = dynamic_cast<const TMTDCLine*>(tie.Element))
    return line->GetMeteredEnd() == 1;
  return tie.Metered;
}

// The groups (of the same kind as Group) at the two sides of a DC element; both null for
// other elements.
std::pair<TBusGroup*, TBusGroup*> DCTieSides(const TBusGroup& group, const TPSElement* element) {
  auto byNumbers = [&](const TMTDCBus* bus) {
    return bus ? group.GroupOfSameKindByNumbers(bus->GetAreaNum(), bus->GetZoneNum()) : nullptr;
  };
  if (const auto* line = dynamic_cast<const TDCLine*>(element))
    return {group.GroupOfSameKind(line->GetRectifierBus()),
            group.GroupOfSameKind(line->GetInverterBus())};
  if (const auto* converter = dynamic_cast<const TMTDCConverter*>(element))
    return {group.GroupOfSameKind(converter->GetACBus()), byNumbers(converter->FindDCBus())};
  if (const auto* line = dynamic_cast<const TMTDCLine*>(element))
    return {byNumbers(line->GetFromBus()), byNumbers(line->GetToBus())};
  return {nullptr, nullptr};
}

bool IsDCTieKind(int kind) {
  return kind == KyTieKindDCLine || kind == KyTieKindMTDCConverter || kind == KyTieKindMTDCLine;
}

}  // namespace

bool TBusGroup::AddTieElement(int kind, TPSElement* element, TBus* bus, TPSElement* dcTerminal) {
  if (!element) return false;
  for (const TBusGroupTieElement& tie : ties_)
    if (tie.Element == element) return false;
  TBusGroupTieElement tie{kind, element, bus, 1, true, this, dcTerminal};
  if (kind == KyTieKindLoad || kind == KyTieKindGenerator || kind == KyTieKindSwitchedShunt) {
    tie.Metered = true;
    tie.Sign = DeviceGroupOfSameKind(element) == this ? -1 : 1;
  } else if (const auto* line = dynamic_cast<const TDCLine*>(element)) {
    // Metered at the rectifier ("R") or the inverter.
    tie.Metered = line->GetMeteredEnd() == 'R';
    tie.Sign = tie.Metered ? 1 : -1;
    if (bus && bus == line->GetInverterBus()) tie.Sign = -tie.Sign;
  } else if (kind == KyTieKindMTDCConverter) {
    // Power leaves the group that holds the AC bus.
    tie.Metered = true;
    tie.Sign = bus ? 1 : -1;
  } else if (const auto* mtdcLine = dynamic_cast<const TMTDCLine*>(element)) {
    tie.Metered = mtdcLine->GetMeteredEnd() == 1;
    tie.Sign = tie.Metered ? 1 : -1;
    const auto* dcBus = dynamic_cast<const TMTDCBus*>(dcTerminal);
    if (dcBus && dcBus->GetNumber() == mtdcLine->GetToBusNumber()) tie.Sign = -tie.Sign;
  } else if (const auto* branch = dynamic_cast<const TTRLine*>(element)) {
    tie.Metered = branch->GetMeteredAtFrom();
    tie.Sign = tie.Metered ? 1 : -1;
    if (bus && bus == branch->GetToBus()) tie.Sign = -tie.Sign;
  }
  if (case_ && case_->GroupTieListsValid()) {
    // Outside a rebuild the list stays sorted.
    auto at = std::upper_bound(ties_.begin(), ties_.end(), tie, TieOrderLess);
    ties_.insert(at, tie);
  } else {
    ties_.push_back(tie);
  }
  return true;
}

bool TBusGroup::RemoveTieElement(const TPSElement* element) {
  auto it = std::find_if(ties_.begin(), ties_.end(), [element](const TBusGroupTieElement& tie) {
    return tie.Element == element;
  });
  if (it == ties_.end()) return false;
  ties_.erase(it);
  return true;
}

void TBusGroup::SortTieElements() { std::stable_sort(ties_.begin(), ties_.end(), TieOrderLess); }

TBus* TBusGroup::TieMeteredBus(const TBusGroupTieElement& tie) {
  if (tie.Kind == KyTieKindACBranch) {
    if (const auto* branch = dynamic_cast<const TTRLine*>(tie.Element))
      return branch->GetMeteredAtFrom() ? branch->GetFromBus() : branch->GetToBus();
    return nullptr;
  }
  if (const auto* line = dynamic_cast<const TDCLine*>(tie.Element))
    return line->GetMeteredEnd() == 'R' ? line->GetRectifierBus() : line->GetInverterBus();
  if (const auto* converter = dynamic_cast<const TMTDCConverter*>(tie.Element))
    return converter->GetACBus();
  if (dynamic_cast<const TMTDCLine*>(tie.Element)) return nullptr;
  if (const auto* device = dynamic_cast<const TPSShuntObject*>(tie.Element))
    return device->GetBus();
  return tie.Bus;
}

double TBusGroup::TieFlow(const TBusGroupTieElement& tie, int kind, bool dc) {
  const double sign = tie.Sign * (CurrentMetered(tie) != tie.Metered ? -1.0 : 1.0);
  double value = 0;
  if (auto* branch = dynamic_cast<TTRLine*>(tie.Element)) {
    const TBus* metered = TieMeteredBus(tie);
    if (kind == 1)
      value = branch->GetMWFlowAtBus(metered, dc);
    else if (kind == 2)
      value = dc ? 0.0 : branch->GetMvarFlowAtBus(metered, dc);
    else
      value = branch->GetMVAFlowAtBus(metered, dc);
  } else if (auto* line = dynamic_cast<TDCLine*>(tie.Element)) {
    // Power taken from the metered terminal into the line.
    double p = 0;
    double q = 0;
    line->GetTerminalPQ(TieMeteredBus(tie), dc, p, q);
    if (dc) q = 0;
    value = kind == 1 ? p : kind == 2 ? q : std::hypot(p, q);
  } else if (auto* converter = dynamic_cast<TMTDCConverter*>(tie.Element)) {
    // Power drawn from the AC bus into the DC network.
    double p = 0;
    double q = 0;
    converter->GetPQ(p, q);
    if (dc) q = 0;
    value = kind == 1 ? p : kind == 2 ? q : std::hypot(p, q);
  } else if (const auto* mtdcLine = dynamic_cast<const TMTDCLine*>(tie.Element)) {
    const double p = mtdcLine->GetEndMW(mtdcLine->GetMeteredEnd() == 1 ? 0 : 1) / GetSBase();
    value = kind == 1 ? p : kind == 2 ? 0.0 : std::fabs(p);
  } else if (const auto* load = dynamic_cast<const TBusLoad*>(tie.Element)) {
    // Power drawn from the bus.
    const double p = load->GetMW(dc);
    const double q = dc ? 0.0 : load->GetMvar(dc);
    value = kind == 1 ? p : kind == 2 ? q : std::hypot(p, q);
  } else if (const auto* gen = dynamic_cast<const TGen*>(tie.Element)) {
    const double p = -gen->GetMW(false);
    const double q = dc ? 0.0 : -gen->GetMvar(false);
    value = kind == 1 ? p : kind == 2 ? q : std::hypot(p, q);
  } else if (const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(tie.Element)) {
    // A shunt draws its MW and injects its Mvar.
    const double p = shunt->GetActualMW();
    const double q = dc ? 0.0 : -shunt->GetActualMvar();
    value = kind == 1 ? p : kind == 2 ? q : std::hypot(p, q);
  }
  return sign * value;
}

bool TBusGroup::TieInService(const TBusGroupTieElement& tie) {
  return tie.Element && tie.Element->GetStatus();
}

bool TBusGroup::TieReaches(const TBusGroupTieElement& tie, const TBusGroup* group) {
  if (!group || !tie.Group) return false;
  if (IsDCTieKind(tie.Kind)) {
    const auto sides = DCTieSides(*tie.Group, tie.Element);
    return sides.first == group || sides.second == group;
  }
  if (const auto* branch = dynamic_cast<const TTRLine*>(tie.Element))
    return tie.Group->GroupOfSameKind(branch->GetFromBus()) == group ||
           tie.Group->GroupOfSameKind(branch->GetToBus()) == group;
  if (const auto* device = dynamic_cast<const TPSShuntObject*>(tie.Element))
    return tie.Group->DeviceGroupOfSameKind(device) == group ||
           tie.Group->GroupOfSameKind(device->GetBus()) == group;
  return false;
}

std::vector<const TBusGroupTieElement*> TBusGroup::GetTieLines(TTieKindSet kinds,
                                                               const TBusGroup* other) {
  if (case_) case_->EnsureGroupsLinked();
  std::vector<const TBusGroupTieElement*> list;
  for (const TBusGroupTieElement& tie : ties_)
    if (TieKindInSet(tie.Kind, kinds) && (!other || TieReaches(tie, other))) list.push_back(&tie);
  return list;
}

TBusGroup* TBusGroup::GetFarGroup(const TBusGroupTieElement& tie) const {
  if (IsDCTieKind(tie.Kind)) {
    const auto sides = DCTieSides(*this, tie.Element);
    return sides.first == this ? sides.second : sides.first;
  }
  if (const auto* branch = dynamic_cast<const TTRLine*>(tie.Element)) {
    TBusGroup* from = GroupOfSameKind(branch->GetFromBus());
    TBusGroup* to = GroupOfSameKind(branch->GetToBus());
    return from == this ? to : from;
  }
  if (const auto* device = dynamic_cast<const TPSShuntObject*>(tie.Element)) {
    TBusGroup* own = DeviceGroupOfSameKind(device);
    TBusGroup* busGroup = GroupOfSameKind(device->GetBus());
    return own == this ? busGroup : own;
  }
  return nullptr;
}

std::vector<TBusGroup*> TBusGroup::GetNeighbourGroups() const {
  std::vector<TBusGroup*> groups;
  for (const TBusGroupTieElement& tie : ties_) {
    TBusGroup* far = GetFarGroup(tie);
    if (far && far != this && std::find(groups.begin(), groups.end(), far) == groups.end())
      groups.push_back(far);
  }
  return groups;
}

TBusGroup::TTieState TBusGroup::IsTiedTo(const TBusGroup* other) const {
  TTieState state;
  for (const TBusGroupTieElement& tie : ties_) {
    if (!TieReaches(tie, other)) continue;
    state.Tied = true;
    if (TieInService(tie))
      state.AnyInService = true;
    else
      state.AllInService = false;
  }
  return state;
}

bool TBusGroup::FindBranchTie(const TTRLine* branch, const TBusGroup* other,
                              TBus** meteredBus) const {
  for (const TBusGroupTieElement& tie : ties_) {
    if (tie.Kind != KyTieKindACBranch || tie.Element != branch) continue;
    if (other && !TieReaches(tie, other)) continue;
    if (meteredBus) *meteredBus = TieMeteredBus(tie);
    return true;
  }
  return false;
}

bool TBusGroup::GetInterchangeWith(const TBusGroup* other, bool dc, int kind,
                                   double& value) const {
  value = 0;
  bool any = false;
  for (const TBusGroupTieElement& tie : ties_) {
    if (!TieReaches(tie, other) || !TieInService(tie)) continue;
    any = true;
    if (kind == 3) {
      const auto* branch = dynamic_cast<const TTRLine*>(tie.Element);
      if (!branch) continue;
      value += ContainsBus(branch->GetFromBus()) ? branch->GetPTDFFrom() : branch->GetPTDFTo();
    } else {
      value += TieFlow(tie, kind, dc);
    }
  }
  return any;
}

double TBusGroup::GetInterchangeWithOf(const TBusGroup* other, int kind, bool dc,
                                       int valueKind) const {
  // Groups keep no base-case snapshot of their interchange: every kind is the present value.
  (void)valueKind;
  double value = 0;
  GetInterchangeWith(other, dc, kind, value);
  return value;
}

double TBusGroup::GetTieLineInterchange(int kind, bool dc) const {
  double total = 0;
  for (const TBusGroupTieElement& tie : ties_) {
    if (kind != 3) {
      total += TieFlow(tie, kind, dc);
      continue;
    }
    const auto* branch = dynamic_cast<const TTRLine*>(tie.Element);
    if (!branch) continue;
    const bool energized = branch->GetStatus() && branch->GetFromBus() &&
                           branch->GetFromBus()->IsConnected() && branch->GetToBus() &&
                           branch->GetToBus()->IsConnected();
    const double from = energized ? branch->GetPTDFFrom() : 0.0;
    const double to = energized ? branch->GetPTDFTo() : 0.0;
    const TBus* metered = TieMeteredBus(tie);
    if (ContainsBus(branch->GetFromBus()))
      total += metered == branch->GetFromBus() ? from : -to;
    if (ContainsBus(branch->GetToBus())) total += metered == branch->GetToBus() ? to : -from;
  }
  return total;
}

double TBusGroup::GetThroughput(int valueKind, int mwOrMvar, bool dc) {
  (void)valueKind;  // no snapshot of the throughput is kept: the present value
  const bool mvar = mwOrMvar == 2;
  if (mvar && dc) return 0;
  const int kind = mvar ? 2 : 1;
  double sum = 0;
  for (const TBusGroupTieElement& tie : ties_) sum += std::fabs(TieFlow(tie, kind, dc));
  std::vector<TBusLoad*> loads;
  GetLoadList(loads);
  for (const TBusLoad* load : loads) sum += std::fabs(mvar ? load->GetMvar(dc) : load->GetMW(dc));
  std::vector<TGen*> gens;
  GetGenList(gens, true, false, false);
  for (const TGen* gen : gens) sum += std::fabs(mvar ? gen->GetMvar(false) : gen->GetMW(false));
  std::vector<TSwitchedSHunt*> shunts;
  GetSwitchedShuntList(shunts, false);
  for (const TSwitchedSHunt* s : shunts) sum += std::fabs(mvar ? s->GetActualMvar() : s->GetActualMW());
  return static_cast<float>(sum / 2);
}

void TBusGroup::AddTieFlowSensitivities(int kind, bool extra, double weight, bool includeOpen,
                                        std::vector<std::array<double, 2>>& accumulators,
                                        const TBusGroup* other) {
  for (const TBusGroupTieElement* tie : GetBranchTieLines(other)) {
    auto* branch = dynamic_cast<TTRLine*>(tie->Element);
    if (!branch || !branch->GetFromBus() || !branch->GetToBus()) continue;
    TBus* fromBus = branch->GetFromBus();
    TBus* toBus = branch->GetToBus();
    const TBus* metered = TieMeteredBus(*tie);
    const TBus* ownEnd = ContainsBus(fromBus) ? fromBus : toBus;
    const bool direction = metered == ownEnd;
    const auto slot = [](const TBus* bus) {
      return static_cast<std::size_t>(std::max<std::int32_t>(bus->GetTableIndex(), 0));
    };
    const std::size_t needed = std::max(slot(fromBus), slot(toBus)) + 1;
    if (accumulators.size() < needed) accumulators.resize(needed, {0.0, 0.0});
    branch->AddFlowSensitivityTerms(kind, direction, weight, includeOpen,
                                    accumulators[slot(toBus)], accumulators[slot(fromBus)],
                                    extra, metered);
  }
}

}  // namespace ky
