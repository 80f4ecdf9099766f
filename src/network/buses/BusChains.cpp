// The structures a bus keeps of what is connected to it: the generator chain (by ID), the
// load chain and the switched shunts (in the order they joined), the connection list of
// branch ends (by far bus and circuit), and the walks over connections: neighbours, radial
// chains, isolated islands and topology consolidation.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <functional>
#include <typeinfo>
#include <unordered_set>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/ConnectionsTeardown.h"
#include "network/groups/Substation.h"
#include "network/dc/DCLine.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// IDs and circuits are compared trimmed and upper-cased.
std::string Key(std::string_view id) { return UpperTrim(TPSShuntObject::CutID(id)); }

// The next ID after the highest one in use that is free: the increment runs at most once
// around every two-character ID, so that an ID in use is never answered (empty when all
// are taken).
std::string NextFreeID(const std::string& highest,
                       const std::function<bool(const std::string&)>& used) {
  // Two-character IDs: " 1" to " Z", then "11" to "ZZ", which wraps to "11".
  constexpr int kIDCount = 35 + 35 * 35;
  // The first candidate already lies past the highest ID, which is known to be taken. The search
  // therefore continues the numbering before it turns to gaps lower down.
  std::string candidate = StringClass::IncrementID(highest, 2);
  for (int step = 0; step <= kIDCount; ++step) {
    if (!used(candidate)) return candidate;
    candidate = StringClass::IncrementID(candidate, 2);
  }
  // The increment cannot reach the one-character IDs again: look there too.
  candidate = StringClass::IncrementID("", 2);
  for (int step = 0; step <= kIDCount; ++step) {
    if (!used(candidate)) return candidate;
    candidate = StringClass::IncrementID(candidate, 2);
  }
  // Both passes met nothing but IDs in use. Callers have to take the empty string as a failure and
  // not as an ID.
  return std::string();
}

// Connections of one circuit to one far bus are ordered by the branches' section numbers
// (-1 when a branch has none): the sections of a line read as parallel records follow each
// other from its first.
int BranchOrderingNumber(const TTRLine* branch) { return branch->GetSectionNumber(); }

}  // namespace

// =======================================================================================
// Connection records

TTRLine* TConnection::GetBranch() const {
  // The null test must come before typeid, which throws when it is applied to a null pointer of a
  // polymorphic type. Connections of other kinds answer null here, so callers can use this as
  // their test for an AC branch.
  if (Kind != KyConnectionACBranch || !Element) return nullptr;
  // Branch records are of exactly this type: the walks over the connections spare the full
  // cast, which answers for anything else.
  if (typeid(*Element) == typeid(TTRLine)) return static_cast<TTRLine*>(Element);
  return dynamic_cast<TTRLine*>(Element);
}

// The flag matters for AC branches alone: with it the branch's own status byte decides, without it
// the branch must be energized. DC lines answer by being in service and the remaining kinds by
// their status. A record without an element is open.
bool TConnection::IsClosed(bool statusOnly) const {
  if (!Element) return false;
  if (Kind == KyConnectionACBranch) {
    const TTRLine* branch = GetBranch();
    if (!branch) return false;
    return statusOnly ? branch->GetStatusByte() == KyBranchStatusClosed : branch->IsEnergized();
  }
  if (Kind == KyConnectionDCLine) return Element->IsInService();
  return Element->GetStatus();
}

int TConnection::GetTerminalIndex(const TBus* bus) const {
  return Element ? Element->GetTerminalIndex(bus) : -1;
}

// =======================================================================================
// Generator chain

TGen* TBus::AddGen(TGen* gen) {
  if (!gen) return nullptr;
  const std::string key = Key(gen->GetID());
  // The chain stays sorted by key, and keys compare as text, not as numbers. "10" therefore stands
  // before "2", and code that takes the first generator gets the lowest key in this sense.
  auto it = generators_.begin();
  while (it != generators_.end() && Key((*it)->GetID()) < key) ++it;
  if (it != generators_.end() && Key((*it)->GetID()) == key) return *it;
  generators_.insert(it, gen);
  MarkGroupLinksStale();
  // The first generator turns a load bus into a generator bus, and UnlinkGen turns it back when
  // the last one goes. Other types, such as slack, are left alone by both.
  if (busType_ == KyBusTypeLoad) busType_ = KyBusTypeGenerator;
  return gen;
}

// Takes the generator out of the chain without deleting it. A generator that is not in this chain
// changes nothing, so group links are not marked stale for it either.
void TBus::UnlinkGen(const TGen* gen) {
  const auto it = std::find(generators_.begin(), generators_.end(), gen);
  if (it == generators_.end()) return;
  generators_.erase(it);
  MarkGroupLinksStale();
  if (generators_.empty() && busType_ == KyBusTypeGenerator) busType_ = KyBusTypeLoad;
}

// The generator comes back alive and unlinked, or null if the ID is unknown. This differs from
// RemoveSwitchedShunt, which deletes what it finds.
TGen* TBus::RemoveGen(std::string_view id) {
  TGen* gen = FindGen(id);
  if (gen) UnlinkGen(gen);
  return gen;
}

TGen* TBus::FindGen(std::string_view id) const {
  // The first generator under exactly that identifier is the one the keys would find.
  if (!generators_.empty() && generators_.front() && generators_.front()->GetID() == id) return generators_.front();
  // Both sides go through the same key, so blanks around the ID and the case of its letters do not
  // matter. The key of the wanted ID is built once, outside the loop.
  const std::string key = Key(id);
  for (TGen* gen : generators_)
    if (gen && Key(gen->GetID()) == key) return gen;
  return nullptr;
}

// An unknown ID is not an error here: the first generator in key order stands in for it. Null
// comes back just for a bus without generators, so callers needing an exact match must use
// FindGen.
TGen* TBus::GetGenByIDOrFirst(std::string_view id) const {
  if (TGen* gen = FindGen(id)) return gen;
  return generators_.empty() ? nullptr : generators_.front();
}

TGen* TBus::FirstOnlineGen(bool allowFastStart) const {
  for (TGen* gen : generators_)
    if (gen->IsOnline(allowFastStart)) return gen;
  return nullptr;
}

std::string TBus::GetNextNumericGenID() const {
  // Takes the lowest free number and so fills gaps: with "1", "2" and "4" in the chain the answer
  // is "3". GetUniqueGenID differs in that it continues after the highest ID.
  for (int n = 1;; ++n) {
    const std::string id = std::to_string(n);
    if (!FindGen(id)) return id;
  }
}

std::string TBus::GetUniqueGenID(std::string_view id) const {
  // The wished ID is kept if it is free. Otherwise the search begins past the highest key in text
  // order: with 1, 2 and 5 in use and 2 asked for, it goes on from 5 and does not try 3 first.
  if (!FindGen(id)) return TPSShuntObject::CutID(id);
  std::string highest;
  for (const TGen* gen : generators_) highest = std::max(highest, Key(gen->GetID()));
  return NextFreeID(highest, [this](const std::string& c) { return FindGen(c) != nullptr; });
}

int TBus::CountOnlineGens(bool allowFastStart) const {
  return static_cast<int>(std::count_if(generators_.begin(), generators_.end(),
                                        [&](const TGen* g) { return g->IsOnline(allowFastStart); }));
}

int TBus::CountOnlineAGCGens(bool allowFastStart) const {
  return static_cast<int>(std::count_if(generators_.begin(), generators_.end(), [&](const TGen* g) {
    return g->IsOnline(allowFastStart) && g->GetAGC();
  }));
}

double TBus::GetGenMW() const {
  double sum = 0;
  for (const TGen* gen : generators_)
    if (gen->IsOnline(false)) sum += gen->GetMW(false);
  return sum;
}

double TBus::GetGenMvar(bool includeAll) const {
  double sum = 0;
  // Offline generators never count. Without includeAll, those online but not on voltage regulation
  // (AVR) are left out as well.
  for (const TGen* gen : generators_)
    if (gen->IsOnline(false) && (includeAll || gen->GetAVR())) sum += gen->GetMvar();
  return sum;
}

bool TBus::GetGenSums(TBusGenSums& sums) const {
  // The result is cleared before the walk, so values from an earlier call cannot remain. The
  // return value separates a bus with no online generator from one whose online generators happen
  // to add up to zero.
  sums = {};
  bool any = false;
  for (const TGen* gen : generators_) {
    if (!gen->IsOnline(false)) continue;
    any = true;
    sums.MW += gen->GetMW(false);
    sums.Mvar += gen->GetMvar();
    sums.MvarMin += gen->GetMvarMin();
    sums.MvarMax += gen->GetMvarMax();
  }
  return any;
}

// The two flags work independently: the first lets offline generators in, the second then keeps
// just those on AGC. With both set, an offline AGC generator counts.
double TBus::SumGenParFac(bool all, bool agcOnly) const {
  double sum = 0;
  for (const TGen* gen : generators_)
    if ((all || gen->IsOnline(false)) && (!agcOnly || gen->GetAGC())) sum += gen->GetParFac(0);
  return sum;
}

TBusGenMWLimitSums TBus::GetGenMWLimitSums() const {
  TBusGenMWLimitSums sums;
  sums.Usable = true;
  for (const TGen* gen : generators_) {
    if (!gen->IsOnline(false)) continue;
    sums.Max += gen->GetMWMax();
    sums.Min += gen->GetMWMin();
    // One online generator with both limits zero spoils the sums for the whole bus, because its
    // share of the range is unknown. Limits of 10 to 50 beside 0 to 0 give the sums 10 and 50, yet
    // Usable is false.
    if (gen->GetMWMax() == 0 && gen->GetMWMin() == 0) sums.Usable = false;
  }
  // An empty range is not usable either. This also covers a bus with no online generator, where
  // nothing was added to either sum.
  if (sums.Max == sums.Min) sums.Usable = false;
  return sums;
}

// Here the flag concerns negative minimums and not offline generators, which are left out in both
// cases. Minimums of 10 and -20 give -10 with it and 10 without it.
double TBus::SumGenMWMin(bool all) const {
  double sum = 0;
  for (const TGen* gen : generators_)
    if (gen->IsOnline(false) && (all || gen->GetMWMin() >= 0)) sum += gen->GetMWMin();
  return sum;
}

double TBus::SumGenMWMax(bool useMWIfHigher, bool agcOnly) const {
  double sum = 0;
  for (const TGen* gen : generators_) {
    if (!gen->IsOnline(false) || (agcOnly && !gen->GetAGC())) continue;
    double max = gen->GetMWMax();
    // Keeps the limit from falling below the present output: a generator with a maximum of 100
    // running at 110 counts as 110. The comparison is made for each generator, so one above its
    // limit does not use up the room of another.
    if (useMWIfHigher) max = std::max(max, gen->GetMW(false));
    sum += max;
  }
  return sum;
}

void TBus::SetGensVoltSetpoint(float value) {
  for (TGen* gen : generators_) gen->SetVoltSetpoint(value);
}

void TBus::SetGensRMPCT(float value) {
  for (TGen* gen : generators_) gen->SetRMPCT(value);
}

// The first entry adds up the possible change in the direction 1 and the second in the direction
// -1. They are kept apart because netting them would hide how far the bus can move each way.
std::array<double, 2> TBus::GetGenVarRoom() const {
  std::array<double, 2> room{0.0, 0.0};
  for (const TGen* gen : generators_) {
    if (!gen->IsOnline(false)) continue;
    room[0] += gen->MaxVarChange(1);
    room[1] += gen->MaxVarChange(-1);
  }
  return room;
}

double TBus::SumGenCost(int kind, bool withExtras) const {
  double sum = 0;
  // Each generator is asked, whether online or not; what an offline one costs is left to
  // GetCostOf.
  for (const TGen* gen : generators_) sum += gen->GetCostOf(kind, withExtras);
  return sum;
}

double TBus::SumGenProfit(bool withExtras, double price) const {
  double sum = 0;
  for (const TGen* gen : generators_)
    sum += gen->GetProfit(withExtras, false, price, gen->GetMW(false));
  return sum;
}

// =======================================================================================
// Load chain

TBusLoad* TBus::AddLoad(TBusLoad* load, bool replace) {
  if (!load) return nullptr;
  const std::string key = Key(load->GetID());
  for (TBusLoad*& slot : loads_) {
    if (!slot || Key(slot->GetID()) != key) continue;
    if (!replace) return nullptr;
    TBusLoad* old = slot;
    slot = load;
    // Adding the load that already stands in the slot must change nothing. Without this test it
    // would be deleted and then returned.
    if (old != load) {
      old->SetBus(nullptr);
      delete old;
      MarkGroupLinksStale();
    }
    return load;
  }
  // Loads are not sorted: a new one goes to the end. The first load, which the setters below work
  // on, is thus the one that has been in the chain longest.
  loads_.push_back(load);
  MarkGroupLinksStale();
  return load;
}

TBusLoad* TBus::FindLoadWithID(std::string_view id) const {
  const std::string key = Key(id);
  for (TBusLoad* load : loads_)
    if (load && Key(load->GetID()) == key) return load;
  return nullptr;
}

TBusLoad* TBus::FindLoad(std::string_view id) const {
  if (loads_.empty()) return nullptr;
  // An empty ID means the first load however many there are, but an ID of two blanks does so just
  // when the bus has a single load. With several loads the blank ID is searched for like any
  // other.
  if (id.empty() || (id == "  " && loads_.size() == 1)) return loads_.front();
  return FindLoadWithID(id);
}

// The caller receives the load alive and takes charge of it; DeleteLoad is the counterpart that
// also destroys it.
TBusLoad* TBus::RemoveLoad(std::string_view id) {
  TBusLoad* load = FindLoadWithID(id);
  if (load) {
    loads_.erase(std::find(loads_.begin(), loads_.end(), load));
    MarkGroupLinksStale();
  }
  return load;
}

bool TBus::DeleteLoad(TBusLoad* load) {
  const auto it = std::find(loads_.begin(), loads_.end(), load);
  // A load that is not in this chain, such as one at another bus, is neither unlinked nor
  // destroyed, and the caller learns this from the false answer.
  if (!load || it == loads_.end()) return false;
  // It leaves the chain before it is destroyed, so code reached from its destructor does not find
  // a half-destroyed load at the bus.
  loads_.erase(it);
  MarkGroupLinksStale();
  // Destroyed while it still names its bus, so that the case hears of it.
  delete load;
  return true;
}

TBusLoad* TBus::FirstInServiceLoad() const {
  for (TBusLoad* load : loads_)
    if (load->GetLoadStatus() == 1) return load;
  return nullptr;
}

void TBus::FreeLoads() {
  std::vector<TBusLoad*> loads;
  // The chain is emptied in one step before the first destructor runs. A destructor that calls
  // back into the bus finds no loads, and cannot alter the vector being walked.
  loads.swap(loads_);
  if (!loads.empty()) MarkGroupLinksStale();
  for (TBusLoad* load : loads) {
    // Destroyed while it still names the bus, so that the case hears of it.
    delete load;
  }
}

int TBus::CountLoads(bool closedOnly) const {
  if (!closedOnly) return static_cast<int>(loads_.size());
  return static_cast<int>(
      std::count_if(loads_.begin(), loads_.end(), [](const TBusLoad* l) { return l->GetStatus(); }));
}

TBusLoad* TBus::LastLoad() const { return loads_.empty() ? nullptr : loads_.back(); }

std::string TBus::GetUniqueLoadID(std::string_view id) const {
  // The wished ID is used at a bus without loads. At a bus that has some, the numbering continues
  // after the highest key in use.
  if (loads_.empty()) return TPSShuntObject::CutID(id);
  std::string highest;
  for (const TBusLoad* load : loads_) highest = std::max(highest, Key(load->GetID()));
  return NextFreeID(highest, [this](const std::string& c) { return FindLoadWithID(c) != nullptr; });
}

namespace {

// Load "1 " at the bus with the parts (status 1, the bus's area and zone, scales 1).
TBusLoad* NewFirstLoad(TBus* bus, const TBusLoadParts& p) {
  return new TBusLoad("1 ", 1, bus, bus->GetAreaNum(), bus->GetZoneNum(),
                      static_cast<float>(p.SMW), static_cast<float>(p.SMvar),
                      static_cast<float>(p.IMW), static_cast<float>(p.IMvar),
                      static_cast<float>(p.ZMW), static_cast<float>(p.ZMvar), 1.0F, 1.0F);
}

}  // namespace

void TBus::SetFirstLoadMW(float mw) {
  // A bus without loads gets a load "1 " carrying this value, even when the value is zero. Where a
  // load exists just its SMW part is replaced, so its current and impedance parts and the other
  // loads keep their values.
  if (loads_.empty()) {
    TBusLoadParts parts;
    parts.SMW = mw;
    loads_.push_back(NewFirstLoad(this, parts));
    MarkGroupLinksStale();
    return;
  }
  loads_.front()->SetPart(KyLoadPartSMW, mw);
}

void TBus::SetFirstLoadMvar(float mvar) {
  if (loads_.empty()) {
    TBusLoadParts parts;
    parts.SMvar = mvar;
    loads_.push_back(NewFirstLoad(this, parts));
    MarkGroupLinksStale();
    return;
  }
  loads_.front()->SetPart(KyLoadPartSMvar, mvar);
}

void TBus::AddToFirstLoad(bool keepOpen, const TBusLoadParts& p) {
  if (loads_.empty()) {
    loads_.push_back(NewFirstLoad(this, p));
    MarkGroupLinksStale();
    return;
  }
  TBusLoad* load = loads_.front();
  // An open load may still hold the values it had in service, and closing it must not bring them
  // back. Adding 5 MW to an open load of 30 MW gives a closed load of 5; with keepOpen it stays
  // open and holds 35.
  if (!keepOpen && !load->GetStatus()) {
    load->SetStatus(1);
    load->ClearParts();
  }
  load->AddParts(static_cast<float>(p.SMW), static_cast<float>(p.SMvar), static_cast<float>(p.IMW),
                 static_cast<float>(p.IMvar), static_cast<float>(p.ZMW), static_cast<float>(p.ZMvar));
}

void TBus::SetLoadsMWScale(float value) {
  for (TBusLoad* load : loads_) load->SetOwnMWScale(value);
}

void TBus::SetLoadsMvarScale(float value) {
  for (TBusLoad* load : loads_) load->SetOwnMvarScale(value);
}

void TBus::ClearLoadParts() {
  for (TBusLoad* load : loads_) load->ClearParts();
}

double TBus::GetFirstLoadMWScale() const {
  return loads_.empty() ? 1.0 : loads_.front()->GetMWScale(false);
}

double TBus::GetFirstLoadMvarScale() const {
  return loads_.empty() ? 1.0 : loads_.front()->GetMvarScale();
}

// Multiplies the stored parts themselves and leaves the loads' own scale factors alone, so calls
// build on each other: 0.5 twice leaves a quarter. A load must pass both the status and the AGC
// condition.
void TBus::ScaleLoads(bool includeOpen, bool agcOnly, double mwFactor, double mvarFactor) {
  for (TBusLoad* load : loads_) {
    if ((!includeOpen && !load->GetStatus()) || (agcOnly && !load->GetAGC())) continue;
    load->SetParts(static_cast<float>(load->GetSMW() * mwFactor),
                   static_cast<float>(load->GetSMvar() * mvarFactor),
                   static_cast<float>(load->GetIMW() * mwFactor),
                   static_cast<float>(load->GetIMvar() * mvarFactor),
                   static_cast<float>(load->GetZMW() * mwFactor),
                   static_cast<float>(load->GetZMvar() * mvarFactor));
  }
}

void TBus::ScaleLoadPartsByPercent(bool mw, bool mvar, double percent) {
  // 80 percent becomes the factor 0.8. A quantity that is not selected gets the factor 1 and keeps
  // its values. Open loads are scaled too.
  const double f = percent / 100.0;
  ScaleLoads(true, false, mw ? f : 1.0, mvar ? f : 1.0);
}

TBusLoadParts TBus::TakeLoadParts(bool closedOnly, bool mw, bool mvar, double percent) {
  // With 25 percent and one closed load of 40 MW, f is 0.25 and 10 MW go into the result. With mw
  // set, scaling by 100 * (1 - 0.25) = 75 percent then leaves 30 MW at the load.
  const double f = percent / 100.0;
  TBusLoadParts p;
  for (const TBusLoad* load : loads_) {
    if (closedOnly && !load->GetStatus()) continue;
    p.SMW += f * load->GetSMW();
    p.IMW += f * load->GetIMW();
    p.ZMW += f * load->GetZMW();
    p.SMvar += f * load->GetSMvar();
    p.IMvar += f * load->GetIMvar();
    p.ZMvar += f * load->GetZMvar();
  }
  // Scaling has to come after the sums, since it overwrites the very parts they are read from.
  ScaleLoadPartsByPercent(mw, mvar, 100.0 * (1.0 - f));
  return p;
}

double TBus::GetLoadMW(bool dc) const {
  // Loads at a disconnected bus draw nothing, whatever their own status says. The EvenIfOpen sums
  // further down are for callers that want the values regardless.
  if (!IsConnected()) return 0;
  double sum = 0;
  for (const TBusLoad* load : loads_) sum += load->GetMW(dc);
  return sum;
}

double TBus::GetLoadMvar(bool dc) const {
  if (!IsConnected()) return 0;
  double sum = 0;
  for (const TBusLoad* load : loads_) sum += load->GetMvar(dc);
  return sum;
}

void TBus::GetLoadMWMvar(double& mw, double& mvar) const {
  mw = mvar = 0;
  if (!IsConnected()) return;
  for (const TBusLoad* load : loads_) {
    double p = 0;
    double q = 0;
    load->GetMWMvar(p, q);
    mw += p;
    mvar += q;
  }
}

double TBus::SumLoadMWEvenIfOpen(bool dc, bool absolute) const {
  double sum = 0;
  for (const TBusLoad* load : loads_) {
    const double v = load->GetMWEvenIfOpen(dc);
    // The magnitude is taken for each load before adding, so loads of opposite sign do not cancel:
    // 30 and -10 give 40 instead of 20.
    sum += absolute ? std::fabs(v) : v;
  }
  return sum;
}

double TBus::SumLoadMvarEvenIfOpen(bool dc, bool absolute) const {
  double sum = 0;
  for (const TBusLoad* load : loads_) {
    const double v = load->GetMvarEvenIfOpen(dc);
    sum += absolute ? std::fabs(v) : v;
  }
  return sum;
}

double TBus::SumLoadMWAtVoltage(bool dc, bool includeOpen, bool withThresholds) const {
  double sum = 0;
  for (const TBusLoad* load : loads_)
    if (includeOpen || load->GetStatus()) sum += load->MWAtBusVoltage(dc, withThresholds);
  return sum;
}

double TBus::SumLoadMvarAtVoltage(bool dc, bool includeOpen, bool withThresholds) const {
  double sum = 0;
  for (const TBusLoad* load : loads_)
    if (includeOpen || load->GetStatus()) sum += load->MvarAtBusVoltage(dc, withThresholds);
  return sum;
}

double TBus::SumLoadNominalMW(bool /*dc*/, bool force) const {
  // With force a disconnected bus is counted as well, and the same flag goes on to each load.
  if (!IsConnected() && !force) return 0;
  double sum = 0;
  for (const TBusLoad* load : loads_) sum += load->GetNominalMW(force);
  return sum;
}

double TBus::SumLoadNominalMvar(bool dc, bool force) const {
  if (!IsConnected() && !force) return 0;
  double sum = 0;
  for (const TBusLoad* load : loads_) sum += load->GetNominalMvar(force, dc);
  return sum;
}

double TBus::SumLoadMWOverV2(bool divide) const {
  // A zero voltage would divide by zero below, so it is answered with 0, as is a bus without
  // loads.
  if (loads_.empty() || voltPU_ == 0) return 0;
  double sum = 0;
  for (const TBusLoad* load : loads_) sum += load->GetMW(false);
  // Turns the power drawn at the present voltage into its equivalent at 1 per unit: 81 MW at a
  // voltage of 0.9 becomes 81 / 0.81 = 100.
  return divide ? sum / (voltPU_ * voltPU_) : sum;
}

double TBus::SumLoadMvarOverV2(bool divide) const {
  if (loads_.empty() || voltPU_ == 0) return 0;
  double sum = 0;
  for (const TBusLoad* load : loads_) sum += load->GetMvar(false);
  // The sign is turned because a load that draws reactive power acts like a negative shunt
  // susceptance: 81 Mvar at 0.9 gives -100. SumLoadMWOverV2 keeps its sign.
  return -(divide ? sum / (voltPU_ * voltPU_) : sum);
}

double TBus::SumLoadVoltageDerivative(int which) const {
  if (!IsConnected()) return 0;
  double sum = 0;
  for (const TBusLoad* load : loads_) sum += load->VoltageDerivative(which);
  // One load with an infinite or undefined derivative makes the whole sum so. The bus then answers
  // 0 and the bad number does not spread into the caller's equations.
  return std::isfinite(sum) ? sum : 0.0;
}

void TBus::SumLoadVoltageDerivatives(int first, int count, double* sums) const {
  // The caller's array must have room for count values. It is cleared before the connection test,
  // so its contents are defined even for a disconnected bus. Entry k belongs to derivative first +
  // k: from 2 with count 3 it holds derivatives 2, 3 and 4.
  for (int k = 0; k < count; ++k) sums[k] = 0;
  if (!IsConnected()) return;
  for (const TBusLoad* load : loads_) {
    // A load of constant power above the threshold of its reduction has no derivative.
    if (!load->HasVoltageDependentParts() && !load->InReductionBand()) continue;
    for (int k = 0; k < count; ++k) sums[k] += load->VoltageDerivative(first + k);
  }
  // Tested entry by entry, so one derivative that is not finite does not wipe out the others.
  for (int k = 0; k < count; ++k)
    if (!std::isfinite(sums[k])) sums[k] = 0;
}

// =======================================================================================
// Switched shunts

TSwitchedSHunt* TBus::GetSwitchedShunt(int index) const {
  if (index < 0 || index >= SwitchedShuntCount()) return nullptr;
  return switchedShunts_[static_cast<std::size_t>(index)];
}

TSwitchedSHunt* TBus::FindSwitchedShunt(std::string_view id) const {
  const std::string key = Key(id);
  for (TSwitchedSHunt* shunt : switchedShunts_)
    if (shunt && Key(shunt->GetID()) == key) return shunt;
  return nullptr;
}

TSwitchedSHunt* TBus::FindSwitchedShuntOrFirst(std::string_view id) const {
  // A blank ID picks the first shunt even when there are several, which is more lenient than
  // FindLoad with its ID of two blanks.
  if ((id.empty() || id == " " || id == "  ") && !switchedShunts_.empty())
    return switchedShunts_.front();
  return FindSwitchedShunt(id);
}

// The shunt is destroyed here, so pointers to it are no longer valid after a true answer.
// RemoveGen and RemoveLoad hand their device back instead.
bool TBus::RemoveSwitchedShunt(std::string_view id) {
  TSwitchedSHunt* shunt = FindSwitchedShunt(id);
  if (!shunt) return false;
  switchedShunts_.erase(std::find(switchedShunts_.begin(), switchedShunts_.end(), shunt));
  MarkGroupLinksStale();
  delete shunt;  // still naming the bus, so that the case hears of it
  return true;
}

std::string TBus::GetUniqueSwitchedShuntID(std::string_view id) const {
  if (!FindSwitchedShunt(id)) return TPSShuntObject::CutID(id);
  std::string highest;
  for (const TSwitchedSHunt* shunt : switchedShunts_) highest = std::max(highest, Key(shunt->GetID()));
  return NextFreeID(highest,
                    [this](const std::string& c) { return FindSwitchedShunt(c) != nullptr; });
}

TSwitchedSHunt* TBus::FirstInServiceShunt() const {
  if (!IsConnected()) return nullptr;
  for (TSwitchedSHunt* shunt : switchedShunts_)
    if (shunt->GetStatusByte() == 1) return shunt;
  return nullptr;
}

// This query also writes: any status byte other than 1 is set to 0 on the way. The totals that
// leave out open shunts go through here, so reading them can normalise a shunt's status.
bool TBus::IsShuntClosed(TSwitchedSHunt& shunt) {
  if (shunt.GetStatusByte() == 1) return true;
  shunt.SetStatus(0);
  return false;
}

void TBus::FreeSwitchedShunts() {
  std::vector<TSwitchedSHunt*> shunts;
  // As with the loads, the list is emptied before any destructor runs, so a call back into the bus
  // cannot disturb the walk.
  shunts.swap(switchedShunts_);
  if (!shunts.empty()) MarkGroupLinksStale();
  for (TSwitchedSHunt* shunt : shunts) {
    // Destroyed while it still names the bus, so that the case hears of it.
    delete shunt;
  }
}

namespace {

bool CountsInTotal(TSwitchedSHunt* shunt, bool controllingOnly, bool includeOpen) {
  // When open shunts are included the status is not looked at, and so not normalised either.
  if (!includeOpen && !TBus::IsShuntClosed(*shunt)) return false;
  if (controllingOnly) {
    const std::uint8_t mode = shunt->GetControlMode();
    return mode == KySSModeDiscrete || mode == KySSModeContinuous;
  }
  return true;
}

}  // namespace

double TBus::GetSwitchedShuntTotal(int which, bool nominal, bool controllingOnly,
                                   bool includeOpen) const {
  double sum = 0;
  for (TSwitchedSHunt* shunt : switchedShunts_) {
    if (!CountsInTotal(shunt, controllingOnly, includeOpen)) continue;
    const double mw = nominal ? shunt->GetNominalMW() : shunt->GetActualMW();
    const double mvar = nominal ? shunt->GetNominalMvar() : shunt->GetActualMvar();
    // Selector 0 adds up the apparent power of each shunt, 1 the MW and any other value the Mvar.
    // A shunt of 3 MW and 4 Mvar adds 5 under 0; the magnitudes are added shunt by shunt and not
    // formed from the totals.
    sum += which == 0 ? std::sqrt(mw * mw + mvar * mvar) : which == 1 ? mw : mvar;
  }
  return sum;
}

double TBus::GetSwitchedShuntLimitTotal(int which, bool max, bool controllingOnly,
                                        bool includeOpen) const {
  // The limits exist for Mvar alone, so a request for MW gets 0. Every other selector answers with
  // the Mvar limits.
  if (which == 1) return 0;
  double sum = 0;
  for (TSwitchedSHunt* shunt : switchedShunts_)
    if (CountsInTotal(shunt, controllingOnly, includeOpen))
      sum += max ? shunt->GetMaxMvar(true) : shunt->GetMinMvar(true);
  return sum;
}

// Mvar comes first and MW second. The setters and the total B and G below pick their values by
// position, so this order must not change.
std::array<double, 2> TBus::GetSwitchedShuntNominalSums(bool includeOpen) const {
  std::array<double, 2> sums{0.0, 0.0};
  for (TSwitchedSHunt* shunt : switchedShunts_) {
    if (!includeOpen && !IsShuntClosed(*shunt)) continue;
    sums[0] += shunt->GetNominalMvar();
    sums[1] += shunt->GetNominalMW();
  }
  return sums;
}

void TBus::SetSwitchedShuntTotal(double mvar, double mw) {
  // The wanted totals are reached by changing a single shunt and leaving the others alone. With
  // closed shunts of 20 and 30 Mvar and 60 wanted, the first becomes 20 + 60 - 50 = 30, which
  // brings the sum to 60.
  const std::array<double, 2> totals = GetSwitchedShuntNominalSums(false);
  TSwitchedSHunt* shunt = nullptr;
  if (!switchedShunts_.empty() && totals[0] != 0) {
    for (TSwitchedSHunt* s : switchedShunts_)
      if (IsShuntClosed(*s)) {
        shunt = s;
        break;
      }
    if (!shunt) return;
  } else if (!switchedShunts_.empty()) {
    shunt = switchedShunts_.front();
  }
  // A bus without switched shunts takes the amounts as the impedance parts of its first load.
  // AddToFirstLoad creates that load if there is none and closes it if it is open.
  if (!shunt) {
    TBusLoadParts parts;
    parts.ZMW = mw;
    parts.ZMvar = mvar;
    AddToFirstLoad(false, parts);
    return;
  }
  // Through the setters that keep the case's per-bus shunt totals in step.
  TShuntTotals* caseTotals = case_ ? &case_->SwitchedShuntTotals() : nullptr;
  const bool keep = case_ && case_->GetKeepShuntTotals();
  shunt->SetNominalMvar(static_cast<float>(shunt->GetNominalMvar() + mvar - totals[0]), caseTotals,
                        keep);
  shunt->SetNominalMW(static_cast<float>(shunt->GetNominalMW() + mw - totals[1]), caseTotals, keep);
  // The shunt ends up in fixed mode and in service. From then on the totals restricted to
  // controlling shunts leave it out.
  shunt->SetControlMode(KySSModeFixed, true);
  shunt->SetStatus(1);
}

void TBus::AddToSwitchedShuntTotal(double dMvar, double dMW) {
  const std::array<double, 2> totals = GetSwitchedShuntNominalSums(false);
  SetSwitchedShuntTotal(totals[0] + dMvar, totals[1] + dMW);
}

double TBus::GetTotalShuntB() const { return b_ + GetFaultB() + GetSwitchedShuntNominalSums(false)[0]; }

double TBus::GetTotalShuntG() const { return g_ + GetSwitchedShuntNominalSums(false)[1]; }

// Counts with the opposite sign to GetNetMvarInjection: a fixed shunt giving 10 Mvar and a
// switched one giving 5 make -15.
double TBus::GetNetShuntInjection() const {
  double sum = -GetShuntPower(2, false);
  for (const TSwitchedSHunt* shunt : switchedShunts_) sum -= shunt->GetActualMvar();
  return sum;
}

bool TBus::HasAnyDevice() const {
  return !generators_.empty() || !loads_.empty() || !switchedShunts_.empty() || g_ != 0 ||
         b_ != 0;
}

// =======================================================================================
// Connections

namespace {

// One counter serves the buses of all cases, so a change at any of them makes a remembered stamp
// out of date. Relaxed ordering is enough to count, but it does not publish other data: a reader
// in another thread needs its own synchronisation for the lists themselves.
std::atomic<std::uint64_t> kyBusConnectionsStamp{0};
// The case the calling thread is taking apart (TConnectionsTeardownScope), or none.
thread_local const TPowerSystem* tCaseGoingAway = nullptr;

void NoteConnectionsChanged() { kyBusConnectionsStamp.fetch_add(1, std::memory_order_relaxed); }

// A change of the bus's own list: none that counts when its case is going away.
void NoteConnectionsChanged(const TBus& bus) {
  // Taking a case apart empties many lists that nobody will read again, and raising the stamp for
  // them would needlessly outdate results kept for other cases. The marker is per thread, so
  // changes made by other threads still count.
  if (tCaseGoingAway && bus.GetCase() == tCaseGoingAway) return;
  NoteConnectionsChanged();
}

}  // namespace

TConnectionsTeardownScope::TConnectionsTeardownScope(const TPowerSystem* ps) : previous_(tCaseGoingAway) {
  // The constructor has saved the earlier marker before this line replaces it, and the destructor
  // puts it back. Scopes can therefore be nested, provided they end in reverse order on the same
  // thread.
  tCaseGoingAway = ps;
}

TConnectionsTeardownScope::~TConnectionsTeardownScope() { tCaseGoingAway = previous_; }

std::uint64_t TBus::ConnectionsStamp() { return kyBusConnectionsStamp.load(std::memory_order_relaxed); }

// For changes to what the lists are sorted or searched by, such as a bus number or a circuit,
// where no list itself changes. It takes no bus, so it counts during a teardown too.
void TBus::NoteConnectionKeysChanged() { NoteConnectionsChanged(); }

void TBus::ClearConnections() {
  NoteConnectionsChanged(*this);
  connections_.clear();
}

void TBus::AddConnection(std::uint8_t kind, TBus* farBus, TPSElement* element) {
  NoteConnectionsChanged(*this);
  // Records without a far bus sort under number 0. The search below relies on the list being
  // sorted already and keeps it so by far bus number, then circuit, then section number.
  const std::int32_t farNumber = farBus ? farBus->busNum_ : 0;
  const TConnection record{kind, farBus, element};
  // The circuit orders connections to the same far bus only: worked out at the first one.
  const TTRLine* branch = nullptr;
  std::string circuit;
  bool keyed = false;
  auto it = connections_.begin();
  for (; it != connections_.end(); ++it) {
    const std::int32_t number = it->FarBus ? it->FarBus->busNum_ : 0;
    if (number > farNumber) break;
    // With records to bus 4, bus 7 circuit 1 and bus 7 circuit 3, a new one to bus 7 circuit 2
    // skips bus 4 here, passes circuit 1 by its key and stops in front of circuit 3.
    if (number < farNumber) continue;
    if (!keyed) {
      branch = record.GetBranch();
      if (branch) circuit = Key(branch->GetCircuit());
      keyed = true;
    }
    const TTRLine* other = it->GetBranch();
    // Without a branch on both sides there is no circuit to compare, so the new record goes in
    // front of this one.
    if (!branch || !other) break;
    const std::string otherCircuit = Key(other->GetCircuit());
    if (circuit < otherCircuit) break;
    // Sections of one circuit follow in rising order, and a record with an equal section number
    // goes in front of the one already there.
    if (circuit == otherCircuit && BranchOrderingNumber(branch) <= BranchOrderingNumber(other))
      break;
  }
  connections_.insert(it, record);
}

bool TBus::RemoveConnection(const TPSElement* element) {
  auto it = std::find_if(connections_.begin(), connections_.end(),
                         [element](const TConnection& c) { return c.Element == element; });
  // An unknown element leaves the stamp alone. Otherwise the first record naming it goes; the
  // element itself is not deleted.
  if (it == connections_.end()) return false;
  NoteConnectionsChanged(*this);
  connections_.erase(it);
  return true;
}

TBus* TBus::GetNearBus(const TConnection& connection) const {
  // The near bus is worked out from the element's two ends as the one that is not the far bus. It
  // is therefore the bus the element itself names there, whichever bus this is called on. Other
  // kinds of connection answer null.
  if (const TTRLine* branch = connection.GetBranch())
    return branch->GetFromBus() == connection.FarBus ? branch->GetToBus() : branch->GetFromBus();
  if (const auto* line = dynamic_cast<const TDCLine*>(connection.Element))
    return line->GetRectifierBus() == connection.FarBus ? line->GetInverterBus()
                                                        : line->GetRectifierBus();
  return nullptr;
}

TDCLine* TBus::FindDCLine(const TBus* farBus, std::string_view circuit) const {
  const std::string key = Key(circuit);
  for (const TConnection& c : connections_) {
    if (c.Kind != KyConnectionDCLine || c.FarBus != farBus) continue;
    auto* line = dynamic_cast<TDCLine*>(c.Element);
    // An empty circuit accepts the first DC line to that bus, which is how GetUniqueDCCircuitID
    // finds its starting point.
    if (line && (key.empty() || Key(std::string(1, line->GetCircuitID())) == key))
      return line;
  }
  return nullptr;
}

char TBus::GetUniqueDCCircuitID(const TBus* farBus) const {
  // Circuits need to differ among lines to the same far bus alone. The search starts from the
  // first such line, and without one the answer is '1'.
  const TDCLine* first = FindDCLine(farBus, "");
  if (!first) return '1';
  std::string id(1, first->GetCircuitID());
  // At most every one-character circuit is tried.
  for (int tries = 0; tries < 40 && FindDCLine(farBus, id); ++tries)
    id = StringClass::IncrementID(id, 1);
  return id.empty() ? '1' : id.back();
}

TTRLine* TBus::FindBranch(const TBus* farBus, std::string_view circuit) const {
  const std::string key = Key(circuit);
  for (const TConnection& c : connections_) {
    TTRLine* branch = c.GetBranch();
    // An empty circuit matches any, so the first branch in list order is returned, which the
    // sorting makes the lowest circuit.
    if (branch && c.FarBus == farBus && (key.empty() || Key(branch->GetCircuit()) == key))
      return branch;
  }
  return nullptr;
}

TMSLine* TBus::FindMSLine(const TBus* farBus, std::string_view circuit) const {
  const std::string key = Key(circuit);
  for (const TConnection& c : connections_) {
    const TTRLine* branch = c.GetBranch();
    TMSLine* line = branch ? branch->GetMSLine() : nullptr;
    if (!line || Key(line->GetCircuit()) != key) continue;
    // The line's own ends are compared and not the record's far bus, because a section may end at
    // an internal bus of the line. Either direction fits. Unlike FindBranch, an empty circuit is
    // not a wildcard here.
    if ((line->GetFromBus() == this && line->GetToBus() == farBus) ||
        (line->GetToBus() == this && line->GetFromBus() == farBus))
      return line;
  }
  return nullptr;
}

TMSLine* TBus::FindMSLineTo(const TBus* farBus, std::string& circuit) const {
  // The circuit is an output: whatever the caller had in it is lost, and it stays empty when no
  // line is found.
  circuit.clear();
  for (const TConnection& c : connections_) {
    const TTRLine* branch = c.GetBranch();
    TMSLine* line = branch ? branch->GetMSLine() : nullptr;
    if (!line) continue;
    if ((line->GetFromBus() == this && line->GetToBus() == farBus) ||
        (line->GetToBus() == this && line->GetFromBus() == farBus)) {
      circuit = line->GetCircuit();
      return line;
    }
  }
  return nullptr;
}

TMSLine* TBus::GetMSLineOfInternalBus() const {
  for (const TConnection& c : connections_) {
    const TTRLine* branch = c.GetBranch();
    TMSLine* line = branch ? branch->GetMSLine() : nullptr;
    // A bus that carries a section of the line without being either of its ends must lie inside
    // it.
    if (line && line->GetFromBus() != this && line->GetToBus() != this) return line;
  }
  return nullptr;
}

T3WXFormer* TBus::Get3WXFormerOfStarBus() const {
  for (const TConnection& c : connections_) {
    const TTRLine* branch = c.GetBranch();
    T3WXFormer* xf = branch ? branch->GetThreeWindingXF() : nullptr;
    // The bus counts as the star when it is not the from bus of the winding's branch. A terminal
    // bus on the from side is thus not mistaken for it.
    if (xf && branch->GetFromBus() != this) return xf;
  }
  return nullptr;
}

TTRLine* TBus::FirstOtherBranch(const TTRLine* branch) const {
  for (const TConnection& c : connections_)
    if (TTRLine* b = c.GetBranch(); b && b != branch) return b;
  return nullptr;
}

std::string TBus::GetUniqueCircuitID(const TBus* farBus) const {
  const TTRLine* first = FindBranch(farBus, "");
  if (!first) return "1";
  std::string circuit = first->GetCircuit();
  // The bound ends the search when every circuit tried is taken, and the empty string then tells
  // the caller that none was found.
  for (int step = 0; step < 40 * 40; ++step) {
    circuit = StringClass::IncrementID(circuit, 2);
    if (!FindBranch(farBus, circuit)) return Key(circuit);
  }
  return std::string();
}

std::vector<TPSElement*> TBus::GetConnectedElements(const TKyObject* farBus,
                                                   std::uint8_t kind) const {
  // A substation as the far side is asked for its elements connecting to this bus. A null far side
  // fails the cast and falls through to the loop, where it matches records that have no far bus.
  if (const auto* substation = dynamic_cast<const TSubstation*>(farBus))
    return substation->GetConnectingElements(this, kind);
  std::vector<TPSElement*> elements;
  for (const TConnection& c : connections_)
    if (c.Kind == kind && c.FarBus == farBus) elements.push_back(c.Element);
  return elements;
}

int TBus::CountConnectionsOfKind(std::uint8_t kind, bool closedOnly) const {
  int n = 0;
  for (const TConnection& c : connections_) {
    if (c.Kind != kind) continue;
    // The closed test applies to AC branches alone, so for other kinds closedOnly makes no
    // difference.
    if (closedOnly && kind == KyConnectionACBranch && !c.IsClosed(true)) continue;
    ++n;
  }
  return n;
}

TBus* TBus::GetSingleNeighbour() const {
  if (connections_.empty()) return nullptr;
  TBus* far = connections_.front().FarBus;
  // Parallel circuits to one bus still make a single neighbour. The first record leading elsewhere
  // settles the answer, and open connections count like closed ones.
  for (const TConnection& c : connections_)
    if (c.FarBus != far) return nullptr;
  return far;
}

int TBus::CountNeighbours(bool all, bool statusOnly) const {
  std::vector<const TBus*> seen;
  for (const TConnection& c : connections_) {
    if (!all && !c.IsClosed(statusOnly)) continue;
    // Far buses are counted once each, so three circuits to the same bus make one neighbour.
    if (std::find(seen.begin(), seen.end(), c.FarBus) == seen.end()) seen.push_back(c.FarBus);
  }
  return static_cast<int>(seen.size());
}

std::vector<std::string> TBus::GetNeighbourNumbers() const {
  std::vector<std::string> numbers;
  std::vector<const TBus*> seen;
  for (const TConnection& c : connections_) {
    if (!c.FarBus || (c.Kind != KyConnectionACBranch && c.Kind != KyConnectionDCLine &&
                      c.Kind != KyConnectionMultiTerminalDC))
      continue;
    if (std::find(seen.begin(), seen.end(), c.FarBus) != seen.end()) continue;
    seen.push_back(c.FarBus);
    numbers.push_back(std::to_string(c.FarBus->busNum_));
  }
  return numbers;
}

bool TBus::IsRadialPassThrough() const {
  // Exactly two records are needed, both AC branches, open or closed. Devices at the bus play no
  // part, and two parallel circuits to the same neighbour also qualify.
  return connections_.size() == 2 && connections_[0].Kind == KyConnectionACBranch &&
         connections_[1].Kind == KyConnectionACBranch;
}

bool TBus::HasPassThroughNeighbour() const {
  return std::any_of(connections_.begin(), connections_.end(), [](const TConnection& c) {
    return c.FarBus && c.FarBus->IsRadialPassThrough();
  });
}

std::vector<TBus::TRadialChainText> TBus::GetRadialChainTexts(int style, const TBus* target) const {
  std::vector<TRadialChainText> list;
  // Each connection starts its own walk outward. With pass-through buses A and B followed by an
  // ordinary bus C and no target, A alone gives no entry, B gives "A, B" and C gives "A, B, C".
  // With C as the target just the last one is listed.
  for (const TConnection& start : connections_) {
    const TBus* from = this;
    TBus* bus = start.FarBus;
    std::string text;
    int passed = 0;
    // A walk ends at the latest when it has passed every bus of the case (a closed ring of
    // pass-through buses).
    for (std::size_t guard = 0; bus && guard < 1000000; ++guard) {
      if (!text.empty()) text += ", ";
      text += bus->whoAmI(style, 0);
      if (!bus->IsRadialPassThrough() || bus == target) {
        if (passed > 0 && (!target || bus == target)) list.push_back({text, bus});
        break;
      }
      if (!target && passed > 0) list.push_back({text, bus});
      ++passed;
      // The other connection: the record whose far bus is not the one we came from.
      TBus* next = nullptr;
      // Two parallel circuits leading back to the bus just left give no next bus, and the walk
      // ends there.
      for (const TConnection& c : bus->connections_)
        if (c.FarBus != from) {
          next = c.FarBus;
          break;
        }
      from = bus;
      bus = next;
      if (bus == this) break;
    }
  }
  // The order is that of the texts, so a chain beginning with "10" comes before one beginning with
  // "2".
  std::sort(list.begin(), list.end(),
            [](const TRadialChainText& a, const TRadialChainText& b) { return a.Text < b.Text; });
  return list;
}

bool TBus::IsRadialBus(bool all, int levels, bool statusOnly) const {
  // A single neighbour makes a bus radial at once. Otherwise each distinct neighbour is asked with
  // one level less, and at most one may fail. In a chain A, B, C with C in the mesh, B is radial
  // at one level: A has one neighbour and just C fails.
  if (CountNeighbours(all, statusOnly) == 1) return true;
  if (levels <= 0) return false;
  std::vector<const TBus*> seen;
  int notRadial = 0;
  for (const TConnection& c : connections_) {
    if ((!all && !c.IsClosed(statusOnly)) || !c.FarBus) continue;
    if (std::find(seen.begin(), seen.end(), c.FarBus) != seen.end()) continue;
    seen.push_back(c.FarBus);
    if (!c.FarBus->IsRadialBus(all, levels - 1, statusOnly)) ++notRadial;
    if (notRadial > 1) return false;
  }
  return true;
}

std::vector<TBus*> TBus::GetBusesWithinLevels(int levels) const {
  std::vector<TBus*> result{const_cast<TBus*>(this)};
  std::unordered_set<const TBus*> seen{this};
  std::size_t levelStart = 0;
  for (int level = 0; level < levels; ++level) {
    const std::size_t levelEnd = result.size();
    // The result vector doubles as the queue: the entries from levelStart to levelEnd are the
    // buses found at the previous level. Appending inside the loop is possible because the range
    // loop walks a bus's own connection list and not the result. Open connections are followed
    // too.
    for (std::size_t i = levelStart; i < levelEnd; ++i)
      for (const TConnection& c : result[i]->connections_)
        if (c.FarBus && seen.insert(c.FarBus).second) result.push_back(c.FarBus);
    if (result.size() == levelEnd) break;
    levelStart = levelEnd;
  }
  return result;
}

bool TBus::IsSearchRootIsolated(bool statusOnly) {
  // The marks must be prepared by the caller: 1 means still to be searched, below 1 means out of
  // the search. During the walk 2 stands for queued and 10 for visited.
  if (searchMark_ < 1) return true;
  std::deque<TBus*> queue;
  searchMark_ = 2;
  queue.push_back(this);
  while (!queue.empty()) {
    TBus* bus = queue.front();
    queue.pop_front();
    bus->searchMark_ = 10;
    // Reaching a slack bus ends the walk early. Visited buses then still hold 10 and queued ones
    // 2, and MarkIsolatedBuses clears up these marks.
    if (bus->GetBusTypeCode() == KyBusTypeSlack) return false;
    for (const TConnection& c : bus->connections_) {
      if (!c.FarBus || c.FarBus->searchMark_ != 1 || !c.IsClosed(statusOnly)) continue;
      // Marked when queued and not when taken out, so a bus reachable over two branches enters the
      // queue once.
      c.FarBus->searchMark_ = 2;
      queue.push_back(c.FarBus);
    }
  }
  return true;
}

void TBus::MarkIsolatedBuses(bool collect, std::vector<TBus*>& buses,
                             std::vector<TTRLine*>& branches) {
  // Iterative, so that a long island cannot exhaust the stack.
  std::vector<TBus*> stack;
  auto visit = [&](TBus* bus) {
    // Marks above 9 are those of visited buses. Collecting sets them to 0, which takes them out of
    // later searches, while the other mode returns them to 1 for another one. The new mark also
    // keeps a bus from being stacked twice.
    if (bus->searchMark_ > 9) {
      if (collect) {
        buses.push_back(bus);
        bus->searchMark_ = 0;
      } else {
        bus->searchMark_ = 1;
      }
      stack.push_back(bus);
    } else if (bus->searchMark_ == 2) {
      bus->searchMark_ = 1;
    }
  };
  visit(this);
  while (!stack.empty()) {
    TBus* bus = stack.back();
    stack.pop_back();
    for (const TConnection& c : bus->connections_) {
      if (!c.FarBus || !c.IsClosed(true)) continue;
      if (collect) {
        if (TTRLine* branch = c.GetBranch()) {
          branches.push_back(branch);
          // Opening the branch also keeps it from being listed twice: when the walk reaches the
          // bus at its other end, the closed test there fails.
          branch->SetStatus(KyBranchStatusOpen);
        }
      }
      visit(c.FarBus);
    }
  }
}

// =======================================================================================
// Topology consolidation

void TBus::MoveDevicesToRepresentative(bool remember) {
  TBus* target = GetRepresentativeBus();
  if (!target || target == this) return;
  // Each list is copied before the moves, because moving a device changes the list it is taken
  // from.
  const std::vector<TGen*> gens = generators_;
  for (TGen* gen : gens) gen->MoveToConsolidatedBus(remember);
  const std::vector<TSwitchedSHunt*> shunts = switchedShunts_;
  for (auto it = shunts.rbegin(); it != shunts.rend(); ++it) (*it)->MoveToConsolidatedBus(remember);
  const std::vector<TBusLoad*> loads = loads_;
  for (TBusLoad* load : loads) load->MoveToConsolidatedBus(remember);
  std::vector<TTRLine*> branches;
  for (const TConnection& c : connections_)
    if (TTRLine* b = c.GetBranch()) branches.push_back(b);
  for (TTRLine* b : branches) {
    // An open section of a multi-section line stays where it is, while an open ordinary branch
    // moves.
    if (b->IsMSLineSection(nullptr) && b->GetStatusByte() != KyBranchStatusClosed) continue;
    // End 0 is the from side and 1 the to side. It has to be read before the move, which changes
    // the branch's buses.
    const int end = b->GetFromBus() == this ? 0 : 1;
    b->MoveToConsolidatedBuses(remember, end);
  }
}

void TBus::RestoreDevicesFromRepresentative() {
  const std::vector<TGen*> gens = generators_;
  // Run on the bus that received the devices. One whose original bus is missing or is this bus
  // belongs here and stays.
  for (TGen* gen : gens)
    if (gen->GetOriginalBus() && gen->GetOriginalBus() != this) gen->RestoreOriginalBus();
  const std::vector<TSwitchedSHunt*> shunts = switchedShunts_;
  for (auto it = shunts.rbegin(); it != shunts.rend(); ++it)
    if ((*it)->GetOriginalBus() && (*it)->GetOriginalBus() != this) (*it)->RestoreOriginalBus();
  const std::vector<TBusLoad*> loads = loads_;
  for (TBusLoad* load : loads)
    if (load->GetOriginalBus() && load->GetOriginalBus() != this) load->RestoreOriginalBus();
  std::vector<TTRLine*> branches;
  for (const TConnection& c : connections_)
    if (TTRLine* b = c.GetBranch()) branches.push_back(b);
  for (TTRLine* b : branches) {
    // Each end is judged by itself: it goes back when it now lies here and its saved bus is
    // another one. In the call below 0 restores the from end, 1 the to end and 2 both, the last
    // being for a branch whose two ends were brought together at this bus.
    const bool fromMoved = b->GetFromBus() == this && b->GetSavedFromBus() &&
                           b->GetSavedFromBus() != this;
    const bool toMoved = b->GetToBus() == this && b->GetSavedToBus() && b->GetSavedToBus() != this;
    if (fromMoved || toMoved) b->RestoreSavedBuses(fromMoved && toMoved ? 2 : (fromMoved ? 0 : 1));
  }
}

// =======================================================================================
// Other

void TBus::DetachRegulators() {
  // Works on a copy, since clearing a device's regulated bus may alter the bus's own list of
  // regulating devices.
  const std::vector<TKyObject*> devices = RegulatingDevices();
  for (TKyObject* device : devices) {
    if (auto* gen = dynamic_cast<TGen*>(device)) {
      // A device that has since been pointed at another bus keeps that setting; just the
      // references to this bus are cleared.
      if (gen->GetRegBus() == this) gen->SetRegBus(nullptr);
    } else if (auto* shunt = dynamic_cast<TSwitchedSHunt*>(device)) {
      if (shunt->GetRegBus() == this) shunt->SetRegBus(nullptr);
    }
  }
  if (lists_) lists_->RegulatingDevices.Clear();
}

bool TBus::IsOnlineOf(int kind, int what) const {
  // Kind 1 answers from the stored base case if there is one. Any other kind, or a bus without
  // stored values, is answered from the present state. Both use the same numbers: 1 for
  // generators, 2 for loads, 3 for switched shunts.
  if (kind != 1 || !baseCase_) return IsConnectedWith(what);
  if (!baseCase_->Connected) return false;
  switch (what) {
    case 1: return baseCase_->HasOnlineGen;
    case 2: return baseCase_->HasClosedLoad;
    case 3: return baseCase_->HasInServiceShunt;
    default: return true;
  }
}

// Looks up the case by number, so the answer is whichever bus the case holds under it, and need
// not be this object.
TBus* TBus::FindInCase() const { return case_ ? case_->GetBusByNumber(busNum_) : nullptr; }

// ---- The generator chain's free functions (Gen.h) ----

TGen* BusAddGen(TBus& bus, TGen* gen) { return bus.AddGen(gen); }
// Hands the generator back alive, or null for an unknown ID; deleting it is then up to the caller.
TGen* BusRemoveGen(TBus& bus, std::string_view id) { return bus.RemoveGen(id); }
void BusUnlinkGen(TBus& bus, const TGen* gen) { bus.UnlinkGen(gen); }
TGen* BusFindGen(const TBus& bus, std::string_view id) { return bus.FindGen(id); }
std::string BusGetUniqueGenID(const TBus& bus, std::string_view id) {
  return bus.GetUniqueGenID(id);
}

}  // namespace ky
