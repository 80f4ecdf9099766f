// OPENCBS actions: the breakers (and the generators inside the isolated part) that isolate a
// device are found through the case's breaker-level topology and stand in the contingency
// as temporary BRANCH OPEN and GEN OPEN actions for the time of a run (see CTGApply.h).
#include <algorithm>
#include <set>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGApply.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Turns OPENCBS actions into temporary OPEN actions on breakers and generators, and takes these
// out again after use. ExpandOpenBreakerActions gathers what the contingency, its blocks and the
// global actions open; ExpandOpenCBSActions then searches device by device, appends the temporary
// actions and splits those whose sources differ in criteria. Each temporary action lists its
// sources in DerivedFrom, and RemoveTemporaryActions recognises it by that list.
// TOpenBreakerExpansion ties both halves to a scope: it expands when constructed and removes when
// destroyed.
bool CTGOpenBreakersIsBreaker(TTRLine* branch) {
  return branch && branch->GetBranchDeviceType() == KyBranchDeviceBreaker;
}

void AddOnce(std::vector<TKyObject*>& list, TKyObject* object) {
  if (object && std::find(list.begin(), list.end(), object) == list.end()) list.push_back(object);
}

bool OnlineAtConnectedBus(const TGen* g) { return g->IsOnline(false) && g->GetBus() && g->GetBus()->IsConnected(); }

// Only generators, loads and switched shunts can count as in service. Any other device, or null,
// gives false, so a point of an injection group with such a device is not searched.
bool InService(const TPSElement* device) {
  if (auto* g = dynamic_cast<const TGen*>(device)) return g->IsOnline(false);
  if (auto* l = dynamic_cast<const TBusLoad*>(device)) return l->GetStatus();
  if (auto* s = dynamic_cast<const TSwitchedSHunt*>(device)) return s->GetStatus();
  return false;
}

TBus* CTGOpenBreakersBusOf(const TKyObject* device) {
  if (auto* d = dynamic_cast<const TPSShuntObject*>(device)) return d->GetBus();
  return nullptr;
}

// The working lists of one expansion: the breakers and generators found so far, and for
// each the temporary actions made for it (its group).
struct TFound {
  std::vector<TTRLine*> Breakers;
  // Runs parallel to Breakers: entry i is the TGroup of breaker i, or null while no temporary
  // action has been made for it. GenGroups does the same for Gens.
  std::vector<void*> BreakerGroups;
  std::vector<TGen*> Gens;
  std::vector<void*> GenGroups;
  // Owns the groups that the void pointers refer to. Each sits behind its own unique_ptr, so its
  // address holds while this vector grows.
  std::vector<std::unique_ptr<std::vector<TCTGElement*>>> Groups;
};
using TGroup = std::vector<TCTGElement*>;

void SetState(TCTGElement& a, std::uint8_t value) { a.Expanded = value; }

}  // namespace

void CollectOpenedDevices(const TCTGRecNaked& record, std::vector<TTRLine*>& namedBreakers,
                          std::vector<TKyObject*>& openedDevices) {
  for (const auto& action : record.Actions().All()) {
    TKyObject* object = action->TheObject;
    if (!object) continue;
    if (action->Action == ctg_action::OpenCBs) {
      if (auto* b = dynamic_cast<TTRLine*>(object); CTGOpenBreakersIsBreaker(b)) {
        if (std::find(namedBreakers.begin(), namedBreakers.end(), b) == namedBreakers.end()) namedBreakers.push_back(b);
      } else if (auto* face = dynamic_cast<TInterface*>(object)) {
        for (const auto& e : face->Elements())
          if (TTRLine* eb = e->GetBranch(); CTGOpenBreakersIsBreaker(eb) &&
              std::find(namedBreakers.begin(), namedBreakers.end(), eb) == namedBreakers.end())
            namedBreakers.push_back(eb);
      }
    }
    if (action->Action == ctg_action::Open) {
      // A branch named directly need only be closed, while branches reached through an interface,
      // bus or transformer must be energized.
      if (auto* b = dynamic_cast<TTRLine*>(object); b && b->IsClosed()) AddOnce(openedDevices, b);
      if (auto* face = dynamic_cast<TInterface*>(object))
        for (const auto& e : face->Elements())
          if (TTRLine* eb = e->GetBranch(); eb && eb->IsEnergized()) AddOnce(openedDevices, eb);
      // An action on generators can also hold a bus as its object, so the kind decides: here the
      // bus's branches and DC lines are taken, further down its online generators.
      if (auto* bus = dynamic_cast<TBus*>(object); bus && bus->IsConnected() && action->ObjectKind == ctg_kind::Bus)
        for (const TConnection& c : bus->Connections()) {
          if (TTRLine* cb = c.GetBranch(); cb && cb->IsEnergized()) AddOnce(openedDevices, cb);
          if (auto* dc = dynamic_cast<TDCLine*>(c.Element); dc && dc->IsInService()) AddOnce(openedDevices, dc);
        }
      if (auto* dc = dynamic_cast<TDCLine*>(object); dc && dc->IsInService()) AddOnce(openedDevices, dc);
      if (auto* xf = dynamic_cast<T3WXFormer*>(object))
        for (int k = 1; k <= 3; ++k)
          if (TTRLine* w = xf->GetWinding(k); w && w->IsEnergized()) AddOnce(openedDevices, w);
    }
    // Generators are gathered for OPENCBS too, whereas branches and DC lines are gathered for
    // plain OPEN only.
    if (action->Action == ctg_action::Open || action->Action == ctg_action::OpenCBs) {
      if (auto* g = dynamic_cast<TGen*>(object); g && OnlineAtConnectedBus(g)) AddOnce(openedDevices, g);
      if (auto* bus = dynamic_cast<TBus*>(object); bus && bus->IsConnected() && action->ObjectKind == ctg_kind::Gen)
        for (TGen* g : bus->Generators())
          if (g->IsOnline(false)) AddOnce(openedDevices, g);
      if (auto* group = dynamic_cast<TInjectionGroup*>(object))
        for (const auto& p : group->Points())
          if (auto* g = dynamic_cast<TGen*>(p->GetDevice()); g && OnlineAtConnectedBus(g)) AddOnce(openedDevices, g);
    }
  }
}

namespace {

// One search for one device of an OPENCBS action, with the state update and its log line.
void FindBreakersForDevice(TPowerSystem& ps, TFound& found, std::set<void*>& reusedBreakers,
                           std::set<void*>& reusedGens, TKyObject* device, TCTGElement& action, TBus* start,
                           std::vector<TKyObject*>& openedDevices, const std::vector<TTRLine*>& namedBreakers) {
  const std::size_t breakersBefore = found.Breakers.size();
  const std::size_t gensBefore = found.Gens.size();
  int refoundBreakers = 0, refoundGens = 0;
  std::string message;
  std::vector<TKyObject*> own = openedDevices;
  const bool ok = ps.FindIsolatingBreakers(found.Breakers, &found.BreakerGroups, refoundBreakers, found.Gens,
                                           &found.GenGroups, refoundGens, start, &namedBreakers, &own, message);
  if (ok) {
    // Breakers found again are expected at the end of the old part of the list: with 5 before the
    // search and 2 found again, entries 3 and 4 are read. An entry without a group has no
    // temporary action yet and gets one from makeGroups.
    for (std::size_t i = breakersBefore - static_cast<std::size_t>(refoundBreakers); i < breakersBefore; ++i)
      if (found.BreakerGroups[i]) reusedBreakers.insert(found.BreakerGroups[i]);
    for (std::size_t i = gensBefore - static_cast<std::size_t>(refoundGens); i < gensBefore; ++i)
      if (found.GenGroups[i]) reusedGens.insert(found.GenGroups[i]);
    // The state sums up all devices of one action, so one device isolated and another not gives
    // IsolatedInPart in either order. The comparison relies on NotProcessed and NothingToIsolate
    // being the lowest codes.
    if (action.Expanded <= ctg_isolation::NothingToIsolate) SetState(action, ctg_isolation::Isolated);
    else if (action.Expanded == ctg_isolation::NoBreakerSet) SetState(action, ctg_isolation::IsolatedInPart);
    return;
  }
  if (action.Expanded <= ctg_isolation::NothingToIsolate) SetState(action, ctg_isolation::NoBreakerSet);
  else if (action.Expanded == ctg_isolation::Isolated) SetState(action, ctg_isolation::IsolatedInPart);
  std::string line = "Could not find breakers that isolate " + device->GetDescription(2, true);
  if (device != action.TheObject && action.TheObject) line += " for " + action.TheObject->GetDescription(2, true);
  if (!message.empty()) line += " : " + message;
  AddMessageToLog(UTF8ToWide(line), true);
}

// A temporary OPEN action of the kind on the object, standing for the OPENCBS action.
TCTGElement* AddTemporaryAction(TCtgRec& contingency, std::uint8_t kind, TKyObject* object, TCTGElement& source) {
  TPowerSystem* ps = contingency.GetCase();
  std::unique_ptr<TCTGElement> action = TCTGElement::New(contingency.Actions().ElementClass(), ps);
  action->SetupAction(kind, nullptr, ctg_quantity::PQ, false, false, false, "", 0, ctg_action::Open, nullptr, object);
  action->SetModelCriteria(source.ModelCriteria);
  action->Comment = source.Comment;
  action->ActionStatus = source.ActionStatus;
  // This link marks the action as temporary: RemoveTemporaryActions removes whatever has one.
  action->DerivedFrom.push_back(&source);
  return contingency.Actions().Append(std::move(action));
}

}  // namespace

bool ExpandOpenCBSActions(TCtgRec& contingency, const std::vector<TTRLine*>& namedBreakers,
                          std::vector<TKyObject*>& openedDevices) {
  TPowerSystem* ps = contingency.GetCase();
  if (!ps) return false;
  TFound found;
  bool added = false;
  std::vector<TCTGElement*> own;
  // The loop below works on a copy of the pointers, because makeGroups appends to the
  // contingency's actions meanwhile and the new ones must not be visited.
  for (const auto& a : contingency.Actions().All()) own.push_back(a.get());
  for (TCTGElement* a : own) {
    a->Expanded = ctg_isolation::NotProcessed;
    if (a->Action != ctg_action::OpenCBs || a->ActionStatus == ctg_status::Never) continue;
    std::set<void*> reusedBreakers, reusedGens;
    auto search = [&](TKyObject* device, TBus* start, bool single) {
      // When the action names a single device other than a generator, an online generator at the
      // start bus rules the search out: the state becomes NoBreakerSet and no log line is written.
      // Interfaces and injection groups pass false for single and skip this test.
      if (single && !dynamic_cast<TGen*>(device) && start && start->CountOnlineGens(false) > 0) {
        SetState(*a, a->Expanded == ctg_isolation::Isolated ? ctg_isolation::IsolatedInPart : ctg_isolation::NoBreakerSet);
        return;
      }
      FindBreakersForDevice(*ps, found, reusedBreakers, reusedGens, device, *a, start, openedDevices, namedBreakers);
    };
    auto nothing = [&] {
      if (a->Expanded == ctg_isolation::NotProcessed) SetState(*a, ctg_isolation::NothingToIsolate);
    };
    TKyObject* object = a->TheObject;
    if (auto* face = dynamic_cast<TInterface*>(object)) {
      // Set first as the default: a search replaces it, and it remains when no branch of the
      // interface is energized. Injection groups work the same way.
      nothing();
      for (const auto& e : face->Elements())
        if (TTRLine* b = e->GetBranch()) {
          if (b->IsEnergized()) search(b, b->GetFromBus(), false);
        }
    } else if (auto* group = dynamic_cast<TInjectionGroup*>(object)) {
      nothing();
      for (const auto& p : group->Points()) {
        TPSElement* device = p->GetDevice();
        TBus* bus = CTGOpenBreakersBusOf(device);
        if (device && InService(device) && bus && bus->IsConnected()) search(device, bus, false);
      }
    } else if (auto* b = dynamic_cast<TTRLine*>(object)) {
      if (b->IsEnergized()) search(b, b->GetFromBus(), true);
      else nothing();
    } else if (auto* device = dynamic_cast<TPSShuntObject*>(object)) {
      TBus* bus = device->GetBus();
      if (InService(device) && bus && bus->IsConnected()) search(device, bus, true);
      else nothing();
    } else if (auto* bus = dynamic_cast<TBus*>(object)) {
      if (bus->IsConnected()) search(bus, bus, true);
      else nothing();
    } else if (auto* dc = dynamic_cast<TDCLine*>(object)) {
      if (dc->GetStatusByte() == 1 && dc->GetRectifierBus() && dc->GetRectifierBus()->IsConnected() &&
          dc->GetInverterBus() && dc->GetInverterBus()->IsConnected())
        search(dc, dc->GetRectifierBus(), true);
      else
        nothing();
    } else if (auto* xf = dynamic_cast<T3WXFormer*>(object)) {
      // Winding 1 stands for the whole transformer: its to-bus must be connected, and the search
      // starts at its from-bus.
      TTRLine* w = xf->GetWinding(1);
      if (w && w->GetToBus() && w->GetToBus()->IsConnected()) search(xf, w->GetFromBus(), true);
      else nothing();
    }
    // An action isolated only in part still opens the breakers that were found for it.
    if (a->Expanded != ctg_isolation::Isolated && a->Expanded != ctg_isolation::IsolatedInPart) continue;
    auto makeGroups = [&](auto& list, std::vector<void*>& groups, std::uint8_t kind) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        // An earlier action already made the temporary action for this entry. If the first action
        // found breakers X and Y and the second finds Y and Z, only Z gets a new one here; the
        // second action joins Y's sources through the reused sets below.
        if (groups[i]) continue;
        found.Groups.push_back(std::make_unique<TGroup>());
        found.Groups.back()->push_back(AddTemporaryAction(contingency, kind, list[i], *a));
        groups[i] = found.Groups.back().get();
        added = true;
      }
    };
    makeGroups(found.Breakers, found.BreakerGroups, ctg_kind::Branch);
    makeGroups(found.Gens, found.GenGroups, ctg_kind::Gen);
    for (const std::set<void*>* reused : {&reusedBreakers, &reusedGens})
      for (void* g : *reused)
        for (TCTGElement* temp : *static_cast<TGroup*>(g))
          if (std::find(temp->DerivedFrom.begin(), temp->DerivedFrom.end(), a) == temp->DerivedFrom.end())
            temp->DerivedFrom.push_back(a);
  }

  // One temporary action per distinct set of criteria among the actions it stands for; an
  // ALWAYS action among them makes it ALWAYS without criteria.
  std::vector<TCTGElement*> actions;
  // The splits appended below are not in this copy and need no visit, since each is built from
  // sources that share one criteria object.
  for (const auto& a : contingency.Actions().All()) actions.push_back(a.get());
  for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
    TCTGElement* temp = *it;
    if (!temp->HasDerivedFrom()) continue;
    std::vector<TCTGElement*>& from = temp->DerivedFrom;
    if (std::any_of(from.begin(), from.end(), [](const TCTGElement* s) { return s->ActionStatus == ctg_status::Always; })) {
      temp->ActionStatus = ctg_status::Always;
      temp->SetModelCriteria(nullptr);
      continue;
    }
    // Sources sharing the first one's criteria stay with this temporary action, which took its
    // criteria from that source; the others are moved out.
    const TKyObject* reference = from.front()->ModelCriteria;
    for (int j = static_cast<int>(from.size()) - 1; j >= 1; --j) {
      if (j >= static_cast<int>(from.size())) continue;
      TCTGElement* source = from[static_cast<std::size_t>(j)];
      if (source->ModelCriteria == reference) continue;
      TCTGElement* split = AddTemporaryAction(contingency, temp->ObjectKind, temp->TheObject, *source);
      split->Action = temp->Action;
      split->SecondObject = temp->SecondObject;
      from.erase(from.begin() + j);
      // Moves the other sources with the same criteria into the split. With sources A, B, C, D and
      // criteria 1, 2, 1, 2, D starts the split, B is put before it, and the original keeps A and
      // C.
      for (int k = j - 1; k >= 1; --k) {
        TCTGElement* earlier = from[static_cast<std::size_t>(k)];
        if (earlier->ModelCriteria != source->ModelCriteria) continue;
        split->DerivedFrom.insert(split->DerivedFrom.begin(), earlier);
        if (earlier->ActionStatus == ctg_status::PostCheck) split->ActionStatus = ctg_status::PostCheck;
        from.erase(from.begin() + k);
        // The erase shortened the part still to visit, so j moves down with it. In the example it
        // goes from 3 to 2, and the outer loop continues with C at index 1.
        --j;
      }
    }
  }
  return added;
}

bool ExpandOpenBreakerActions(TCtgRec& contingency) {
  std::vector<TTRLine*> named;
  std::vector<TKyObject*> opened;
  // Everything is gathered before the first search, since each search is given both lists. Blocks
  // and global actions only supply these lists; just the contingency's own actions are expanded.
  CollectOpenedDevices(contingency, named, opened);
  std::vector<const TCTGElementBlock*> blocks;
  for (const auto& a : contingency.Actions().All())
    if (auto* block = dynamic_cast<const TCTGElementBlock*>(a->TheObject);
        block && a->ObjectKind == ctg_kind::Block && std::find(blocks.begin(), blocks.end(), block) == blocks.end()) {
      blocks.push_back(block);
      CollectOpenedDevices(*block, named, opened);
    }
  if (TPowerSystem* ps = contingency.GetCase(); ps && ps->HasCTGSet())
    CollectOpenedDevices(ps->CTGSet().GlobalActions(), named, opened);
  return ExpandOpenCBSActions(contingency, named, opened);
}

void RemoveTemporaryActions(TCtgRec& contingency) {
  TCTGElementList& list = contingency.Actions();
  // Goes backwards so that a removal does not shift the entries still to visit. The state is reset
  // on every action, because the OPENCBS actions themselves stay in the list.
  for (int k = list.Count() - 1; k >= 0; --k) {
    TCTGElement* a = list.Items(k);
    a->Expanded = ctg_isolation::NotProcessed;
    if (a->HasDerivedFrom()) list.Remove(a);
  }
}

bool CTGsHaveOpenCBS(TPowerSystem& ps) {
  if (!ps.HasCTGSet()) return false;
  for (const auto& r : ps.CTGSet().Records())
    if (r->HasOpenCBSAction()) return true;
  return false;
}

bool ExpandAllOpenBreakerActions(TPowerSystem& ps, bool skipSkipped) {
  if (!ps.HasCTGSet()) return false;
  bool any = false;
  for (const auto& r : ps.CTGSet().Records()) {
    if (!r->HasOpenCBSAction() || (skipSkipped && r->GetSkip())) continue;
    // The call stands left of the operator so that it runs for each remaining record even when an
    // earlier one already gave true.
    any = ExpandOpenBreakerActions(*r) || any;
  }
  return any;
}

void RemoveTemporaryCTGElements(TPowerSystem& ps) {
  if (!ps.HasCTGSet()) return;
  for (const auto& r : ps.CTGSet().Records()) RemoveTemporaryActions(*r);
}

// Holds a reference to the case, which must outlive this object.
TOpenBreakerExpansion::TOpenBreakerExpansion(TPowerSystem& ps, bool skipSkipped) : ps_(ps) {
  expanded_ = ExpandAllOpenBreakerActions(ps_, skipSkipped);
}

// For a local object this also runs on an early return or an exception. It removes the temporary
// actions of the whole case, including those of another expansion still alive.
TOpenBreakerExpansion::~TOpenBreakerExpansion() { RemoveTemporaryCTGElements(ps_); }

}  // namespace ky
