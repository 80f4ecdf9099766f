// Tie-line records of a bus group and the interchange computed from them.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "case/PowerSystem.h"
#include "network/BCKeptValues.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/groups/GroupPTDF.h"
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

// The element as a branch record: those are of exactly their type, so the full cast is
// spared for them.
const TTRLine* AsBranch(const TPSElement* element) {
  // The element must not be null, since typeid on a dereferenced null pointer throws. AddTieLine
  // returns on null before it gets here.
  if (typeid(*element) == typeid(TTRLine)) return static_cast<const TTRLine*>(element);
  // An object of a class derived from TTRLine fails the exact comparison and is still found by
  // this cast; an element of another kind gives null.
  return dynamic_cast<const TTRLine*>(element);
}

}  // namespace

// Works out direction and metering of the element, then adds one tie record for it. False means
// that the element was null or already has a tie here, and the list is then unchanged.
bool TBusGroup::AddTieLine(int kind, TPSElement* element, TBus* bus, TPSElement* dcTerminal) {
  if (!element) return false;
  int sign = 1;
  bool metered = true;
  if (kind == KyTieKindLoad || kind == KyTieKindGenerator || kind == KyTieKindSwitchedShunt) {
    // A load, generator or shunt has no second end, so its direction comes from its own group: -1
    // when the device belongs to this group, 1 otherwise.
    sign = DeviceGroupOfSameKind(element) == this ? -1 : 1;
  } else if (const TTRLine* branch = kind == KyTieKindMTDCConverter ? nullptr : AsBranch(element)) {
    // (A branch record is neither kind of DC line, so it is asked first: the most of the ties.)
    metered = branch->GetMeteredAtFrom();
    sign = metered ? 1 : -1;
    // The sign is first set for the from end and turned round when the caller's bus is the to end.
    // Metered at from with the to bus passed gives 1, then -1; metered at to gives -1, then 1.
    // Without a bus nothing is turned.
    if (bus && bus == branch->GetToBus()) sign = -sign;
  } else if (const auto* line = dynamic_cast<const TDCLine*>(element)) {
    // Metered at the rectifier ("R") or the inverter.
    metered = line->GetMeteredEnd() == 'R';
    sign = metered ? 1 : -1;
    // The inverter bus plays the part that the to bus has for a branch.
    if (bus && bus == line->GetInverterBus()) sign = -sign;
  } else if (kind == KyTieKindMTDCConverter) {
    // Power leaves the group that holds the AC bus.
    sign = bus ? 1 : -1;
  } else if (const auto* mtdcLine = dynamic_cast<const TMTDCLine*>(element)) {
    metered = mtdcLine->GetMeteredEnd() == 1;
    sign = metered ? 1 : -1;
    const auto* dcBus = dynamic_cast<const TMTDCBus*>(dcTerminal);
    // Only this kind of tie uses dcTerminal: its DC bus number, not the AC bus, tells which end is
    // meant. Another object or null leaves the sign as set for the from end.
    if (dcBus && dcBus->GetNumber() == mtdcLine->GetToBusNumber()) sign = -sign;
  }
  if (case_ && case_->GroupTieListsValid()) {
    // Outside a rebuild the list stays sorted.
    const TTieLinePosition at = TieLineFindInsertPosition(ties_, kind, element);
    if (at.Found) return false;
    // Inserting at the position found keeps the order that the next search relies on; appending
    // here would break later lookups.
    ties_.insert(ties_.begin() + static_cast<std::ptrdiff_t>(at.Index),
                 NewTieLineFor(case_, this, sign, metered, element, kind));
    return true;
  }
  // During a rebuild the list is not yet in order, so duplicates are found by a full scan. The
  // element alone decides here, whatever the kind of the tie.
  for (const auto& tie : ties_)
    if (tie->GetObject() == element) return false;
  ties_.push_back(NewTieLineFor(case_, this, sign, metered, element, kind));
  return true;
}

bool TBusGroup::RemoveTieLine(const TPSElement* element) {
  auto it = std::find_if(ties_.begin(), ties_.end(), [element](const auto& tie) {
    return tie->GetObject() == element;
  });
  if (it == ties_.end()) return false;
  // The list owns its records, so a pointer obtained from GetTieLines must not be used once its
  // tie is erased.
  ties_.erase(it);
  return true;
}

// The casts need an element that is still alive as its full type, so call this before its
// destruction. The ties are searched for every element, as different kinds of device can be ties.
void TBusGroup::ForgetElement(const TKyObject* element) {
  if (!element) return;
  if (dynamic_cast<const TBus*>(element)) std::erase(members_, element);
  if (dynamic_cast<const TGen*>(element)) std::erase(genList_, element);
  if (dynamic_cast<const TBusLoad*>(element)) std::erase(loadList_, element);
  std::erase_if(ties_, [element](const auto& tie) {
    return !tie || tie->GetObject() == element;
  });
}

void TBusGroup::ForgetElements(const std::vector<const TKyObject*>& gone) {
  if (gone.empty()) return;
  // Entries are compared as base pointers by binary search, so gone must be sorted by address; in
  // an unsorted list elements could be missed and stay behind.
  auto isGone = [&gone](const auto* element) {
    const TKyObject* object = element;
    return std::binary_search(gone.begin(), gone.end(), object);
  };
  std::erase_if(members_, isGone);
  std::erase_if(genList_, isGone);
  std::erase_if(loadList_, isGone);
  std::erase_if(ties_, [&isGone](const auto& tie) { return !tie || isGone(tie->GetObject()); });
}

std::vector<TTieLine*> TBusGroup::GetTieLines(TTieKindSet kinds, const TBusGroup* other) {
  // Linking comes before the walk so that the walk sees the ties as they stand afterwards. The
  // const queries below do not link and read ties_ as it is.
  if (case_) case_->EnsureGroupsLinked();
  std::vector<TTieLine*> list;
  for (const auto& tie : ties_)
    if (TieKindInSet(tie->GetKind(), kinds) && (!other || tie->TouchesGroup(other)))
      list.push_back(tie.get());
  return list;
}

TBusGroup* TBusGroup::GetFarGroup(const TTieLine& tie) const {
  TBus* first = nullptr;
  TBus* second = nullptr;
  if (!tie.GetTerminalBuses(first, second)) return nullptr;
  // The first terminal decides if its group is another one; otherwise the second is asked. Null
  // results when neither bus leads to a different group.
  TBusGroup* group = GroupOfSameKind(first);
  if (group && group != this) return group;
  group = GroupOfSameKind(second);
  return group != this ? group : nullptr;
}

std::vector<TBusGroup*> TBusGroup::GetNeighbourGroups() const {
  std::vector<TBusGroup*> groups;
  for (const auto& tie : ties_) {
    TBusGroup* far = GetFarGroup(*tie);
    // Several ties to one neighbour give a single entry, and the order is that of the first tie to
    // each.
    if (far && far != this && std::find(groups.begin(), groups.end(), far) == groups.end())
      groups.push_back(far);
  }
  return groups;
}

TBusGroup::TTieState TBusGroup::IsTiedTo(const TBusGroup* other) const {
  TTieState state;
  for (const auto& tie : ties_) {
    if (!tie->TouchesGroup(other)) continue;
    state.Tied = true;
    if (tie->IsInService())
      state.AnyInService = true;
    else
      state.AllInService = false;
  }
  return state;
}

bool TBusGroup::FindBranchTie(const TTRLine* branch, const TBusGroup* other,
                              TBus** meteredBus) const {
  for (const auto& tie : ties_) {
    if (tie->GetKind() != KyTieKindACBranch || tie->GetObject() != branch) continue;
    if (other && !tie->TouchesGroup(other)) continue;
    // Written only on success; on a false answer the caller's variable keeps its old content.
    if (meteredBus) *meteredBus = tie->GetMeteredBus();
    return true;
  }
  return false;
}

bool TBusGroup::GetInterchangeWith(const TBusGroup* other, bool dc, int kind,
                                   double& value) const {
  value = 0;
  bool any = false;
  for (const auto& tie : ties_) {
    if (!tie->TouchesGroup(other) || !tie->IsInService()) continue;
    // Set before the value is read, so the answer tells whether an in-service tie exists, not
    // whether its flow is nonzero.
    any = true;
    if (kind == 3) {
      const TTRLine* branch = tie->GetBranch();
      if (!branch) continue;
      // Takes the sensitivity at the end inside this group; if the from bus is elsewhere, the to
      // end is used.
      value += ContainsBus(branch->GetFromBus()) ? branch->GetPTDFFrom() : branch->GetPTDFTo();
    } else {
      value += tie->GetFlow(kind, dc);
    }
  }
  return any;
}

double TBusGroup::GetInterchangeWithOf(const TBusGroup* other, int kind, bool dc,
                                       int valueKind) const {
  double value = 0;
  GetInterchangeWith(other, dc, kind, value);
  // The base case keeps the MW and Mvar into each neighbouring group (MVA from both).
  if ((valueKind != 1 && valueKind != 2) || !baseCase_ || !other || kind < 0 || kind > 2)
    return value;
  const TBCInterBusGroup* flow = baseCase_->FindFlow(other->GetNumber());
  const double base = !flow ? 0.0 : kind == 1 ? flow->MW : kind == 2 ? flow->Mvar : flow->MVA;
  return valueKind == 1 ? base : value - base;
}

double TBusGroup::GetTieLineInterchange(int kind, bool dc) const {
  double total = 0;
  for (const auto& tie : ties_) {
    if (kind != 3) {
      total += tie->GetFlow(kind, dc);
      continue;
    }
    const TTRLine* branch = tie->GetBranch();
    if (!branch) continue;
    // An open branch or one with a disconnected end contributes 0, whatever sensitivities it still
    // holds.
    const bool energized = branch->GetStatus() && branch->GetFromBus() &&
                           branch->GetFromBus()->IsConnected() && branch->GetToBus() &&
                           branch->GetToBus()->IsConnected();
    const double from = energized ? branch->GetPTDFFrom() : 0.0;
    const double to = energized ? branch->GetPTDFTo() : 0.0;
    const TBus* metered = tie->GetMeteredBus();
    // If the far end is metered, its value is taken with the sign reversed: a to-end value of -0.3
    // adds 0.3 for a group at the from end. Were both ends in the group, the two steps would
    // cancel.
    if (ContainsBus(branch->GetFromBus()))
      total += metered == branch->GetFromBus() ? from : -to;
    if (ContainsBus(branch->GetToBus())) total += metered == branch->GetToBus() ? to : -from;
  }
  return total;
}

double GroupGenPTDFSum(const TBusGroup& group) {
  std::vector<TGen*> gens;
  group.GetGenList(gens, false, false, false);
  // The sum is kept in single precision and widened only on return.
  float sum = 0;
  for (const TGen* gen : gens) sum += gen->GetPTDF();
  return sum;
}

double TBusGroup::GetThroughput(int valueKind, int mwOrMvar, bool dc) {
  (void)valueKind;  // no snapshot of the throughput is kept: the present value
  const bool mvar = mwOrMvar == 2;
  if (mvar && dc) return 0;
  const int kind = mvar ? 2 : 1;
  double sum = 0;
  for (const auto& tie : ties_) sum += std::fabs(tie->GetFlow(kind, dc));
  std::vector<TBusLoad*> loads;
  GetLoadList(loads);
  for (const TBusLoad* load : loads) sum += std::fabs(mvar ? load->GetMvar(dc) : load->GetMW(dc));
  std::vector<TGen*> gens;
  GetGenList(gens, true, false, false);
  for (const TGen* gen : gens) sum += std::fabs(mvar ? gen->GetMvar(false) : gen->GetMW(false));
  std::vector<TSwitchedSHunt*> shunts;
  GetSwitchedShuntList(shunts, false);
  for (const TSwitchedSHunt* s : shunts) sum += std::fabs(mvar ? s->GetActualMvar() : s->GetActualMW());
  // Power is counted once where it enters and once where it leaves, hence the half: generation
  // 100, load 60 and export 40 give 200 / 2 = 100.
  return static_cast<float>(sum / 2);
}

void TBusGroup::AddTieFlowSensitivities(int kind, bool extra, double weight, bool includeOpen,
                                        std::vector<std::array<double, 2>>& accumulators,
                                        const TBusGroup* other) {
  for (const TTieLine* tie : GetBranchTieLines(other)) {
    TTRLine* branch = tie->GetBranch();
    if (!branch || !branch->GetFromBus() || !branch->GetToBus()) continue;
    TBus* fromBus = branch->GetFromBus();
    TBus* toBus = branch->GetToBus();
    const TBus* metered = tie->GetMeteredBus();
    const TBus* ownEnd = ContainsBus(fromBus) ? fromBus : toBus;
    const bool direction = metered == ownEnd;
    const auto slot = [](const TBus* bus) {
      return static_cast<std::size_t>(std::max<std::int32_t>(bus->GetTableIndex(), 0));
    };
    const std::size_t needed = std::max(slot(fromBus), slot(toBus)) + 1;
    // Growing must come before the call below, which gets references into the vector; a later
    // resize could invalidate them. Existing sums are kept and new slots start at zero.
    if (accumulators.size() < needed) accumulators.resize(needed, {0.0, 0.0});
    branch->AddFlowSensitivityTerms(kind, direction, weight, includeOpen,
                                    accumulators[slot(toBus)], accumulators[slot(fromBus)],
                                    extra, metered);
  }
}

}  // namespace ky
