// Subsystems: members, totals and texts. See PSSubsystem.h; the field protocol is in
// PSSubsystemFields.cpp.
#include "network/groups/PSSubsystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Island.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// Keeps the buses, loads, generators and branches of a subsystem and adds up their power, costs,
// losses, shunts and marginal costs. Many totals hand OfKind two functions, one that sums the live
// members and one that reads the stored base case record; GetShuntOf settles this by itself.
// TotalsFromBuses switches several sums from the weighted member lists to the devices on the
// member buses. Members are plain pointers that are not deleted here, and indexes for callers
// start at 1. A change to a member list must also move the ownership stamp on.
bool PSSubsystemUseDC() { return TPowerSystem::UseDCApprox(); }

// The 1-based index of the member; 0 when absent.
template <class T>
int IndexOf(const std::vector<T*>& list, const T* item) {
  const auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin()) + 1;
}

// Returns the index the item had, or 0 with the list unchanged. Later items move down: taking b
// out of a, b, c returns 2 and makes c item 2, so a loop that removes should run from the end.
template <class T>
int RemoveFrom(std::vector<T*>& list, const T* item) {
  const int index = IndexOf(list, item);
  if (index > 0) list.erase(list.begin() + (index - 1));
  return index;
}

// Turns a 1-based index into the item: with three members 1 to 3 are valid, while 0, 4 and
// negative values give null. GetBus, GetLoad, GetGen and GetBranch rest on this.
template <class T>
T* Item(const std::vector<T*>& list, int i) {
  return i >= 1 && i <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i - 1)]
                                                      : nullptr;
}

bool IsOnline(const TGen* gen) { return gen && gen->IsOnline(false); }

}  // namespace

std::string TBCPSSubsystem::GetLinkStatusText() const {
  return GetLinkStatus() == 0 ? "valid" : "No Owner";
}

// ---------------------------------------------------------------------------------------
// Life

TPSSubsystem::TPSSubsystem(TPowerSystem* ownerCase, std::int32_t number, std::string_view name)
    : name_(name), number_(number), case_(ownerCase) {}

TPSSubsystem::~TPSSubsystem() = default;

IKyObjectDataModel* TPSSubsystem::GetDataModel() const { return case_; }

int TPSSubsystem::GetModelMode() const { return case_ ? case_->GetModelMode() : 0; }

int TPSSubsystem::DisplayKind() const { return GetModelMode(); }

void TPSSubsystem::MarkModified() const {
  if (case_) case_->SetModified(true);
}

// Copies the name, number and settings but leaves the target's member lists, case pointer and base
// case record alone.
void TPSSubsystem::AssignSubsystem(const TPSSubsystem& source) {
  if (&source == this) return;
  name_ = source.name_;
  number_ = source.number_;
  timeDomainSelected_ = source.timeDomainSelected_;
  scale_ = source.scale_;
  TPSElement::AssignData(source);
}

// ---------------------------------------------------------------------------------------
// Virtual questions

bool TPSSubsystem::GetShown() const { return true; }
void TPSSubsystem::SetShown(bool /*value*/) {}
// False sends the totals through the member lists and their weights; true would have them summed
// over the devices on the member buses.
bool TPSSubsystem::TotalsFromBuses() const { return false; }

// The first flag set decides, in the order generators, loads, shunts; later ones are not looked
// at, and with none set the question is about connected buses. An empty list answers false.
bool TPSSubsystem::HasActiveMembers(bool gens, bool loads, bool shunts) const {
  if (gens) return std::any_of(gens_.begin(), gens_.end(), IsOnline);
  if (loads)
    return std::any_of(loads_.begin(), loads_.end(), [](const TBusLoad* load) {
      return load->GetLoadStatus() == 1 && load->GetBus() && load->GetBus()->IsConnected();
    });
  if (shunts)
    return std::any_of(buses_.begin(), buses_.end(), [](const TBus* bus) {
      if (!bus->IsConnected()) return false;
      const auto& list = bus->SwitchedShunts();
      return std::any_of(list.begin(), list.end(),
                         [](const TSwitchedSHunt* s) { return s && s->GetStatus(); });
    });
  return std::any_of(buses_.begin(), buses_.end(), [](const TBus* bus) { return bus->IsConnected(); });
}

bool TPSSubsystem::HasActiveMembersOf(bool gens, bool loads, bool shunts, int kind) const {
  if (kind == 1 && baseCase_) {
    // Slots of the stored answers: 0 buses, 1 generators, 2 loads, 3 shunts, chosen with the same
    // precedence as in HasActiveMembers. Another kind, or a missing base case, gets the live
    // answer.
    const int which = gens ? 1 : loads ? 2 : shunts ? 3 : 0;
    return baseCase_->Active[static_cast<std::size_t>(which)];
  }
  return HasActiveMembers(gens, loads, shunts);
}

// Adds the four member counts; shunts are not among them. Generators and branches count by weight,
// hence the double: two generators with weights 0.25 and 0.5 count as 0.75.
double TPSSubsystem::GetNumDevices(int kind) const {
  return GetNumBuses(kind) + GetNumLoads(kind) + GetNumGens(kind) + GetNumLines(kind);
}

double TPSSubsystem::GetNumBuses(int kind) const {
  return OfKind(kind, [this] { return static_cast<double>(BusCount()); },
                [](const TBCPSSubsystem& s) { return s.NumBuses; });
}

double TPSSubsystem::GetNumLoads(int kind) const {
  return OfKind(kind, [this] { return static_cast<double>(LoadCount()); },
                [](const TBCPSSubsystem& s) { return s.NumLoads; });
}

double TPSSubsystem::GetNumGens(int kind) const {
  return OfKind(kind,
                [this] {
                  double sum = 0;
                  for (int i = 1; i <= GenCount(); ++i) sum += GetGenWeight(i);
                  return sum;
                },
                [](const TBCPSSubsystem& s) { return s.NumGens; });
}

double TPSSubsystem::GetNumLines(int kind) const {
  return OfKind(kind,
                [this] {
                  double sum = 0;
                  for (int i = 1; i <= BranchCount(); ++i) sum += GetBranchWeight(i);
                  return sum;
                },
                [](const TBCPSSubsystem& s) { return s.NumLines; });
}

// Owners are subsystems: every change of a member list moves the ownership stamp on.
int TPSSubsystem::RemoveBus(const TBus* bus) {
  TDeviceOwnerList::NoteOwnershipChanged();
  return RemoveFrom(buses_, bus);
}

double TPSSubsystem::GetLoadWeight(int /*i*/) const { return 1.0; }
double TPSSubsystem::GetGenWeight(int /*i*/) const { return 1.0; }
double TPSSubsystem::GetBranchWeight(int /*i*/) const { return 1.0; }

TPSSubsystem::TGenAndLoad TPSSubsystem::GetGenAndLoadMW(int kind) const {
  TGenAndLoad r;
  const double base = GetDisplaySBase();
  // The sums are in per unit and the base turns them into MW: 1.5 on a base of 100 is 150. The
  // flags test the result, so generation that cancels to zero reads as none.
  r.GenMW = GetGenOf(1, kind) * base;
  r.LoadMW = GetLoadOf(1, kind) * base;
  r.HasGen = r.GenMW != 0;
  r.HasLoad = r.LoadMW != 0;
  return r;
}

// ---------------------------------------------------------------------------------------
// Members

int TPSSubsystem::AddBus(TBus* bus, bool sorted) {
  TDeviceOwnerList::NoteOwnershipChanged();
  // A null bus has no number to be placed by, so it goes to the end like an unsorted one.
  if (!sorted || !bus) {
    buses_.push_back(bus);
    return BusCount();
  }
  int position = 1;
  // Just the position is needed, not the search result: in 10, 20, 30 bus 25 gets position 3 and
  // lands between 20 and 30. The list has to be in number order beforehand, and a number already
  // present does not stop the insert.
  FindBusPosition(bus->GetBusNum(), position);
  buses_.insert(buses_.begin() + (position - 1), bus);
  return position;
}

int TPSSubsystem::AddLoad(TBusLoad* load) {
  TDeviceOwnerList::NoteOwnershipChanged();
  loads_.push_back(load);
  return LoadCount();
}

int TPSSubsystem::AddGen(TGen* gen) {
  TDeviceOwnerList::NoteOwnershipChanged();
  gens_.push_back(gen);
  return GenCount();
}

int TPSSubsystem::AddBranch(TTRLine* branch) {
  TDeviceOwnerList::NoteOwnershipChanged();
  branches_.push_back(branch);
  return BranchCount();
}

int TPSSubsystem::RemoveLoad(const TBusLoad* load) {
  TDeviceOwnerList::NoteOwnershipChanged();
  return RemoveFrom(loads_, load);
}
int TPSSubsystem::RemoveGen(const TGen* gen) {
  TDeviceOwnerList::NoteOwnershipChanged();
  return RemoveFrom(gens_, gen);
}
int TPSSubsystem::RemoveBranch(const TTRLine* branch) {
  TDeviceOwnerList::NoteOwnershipChanged();
  return RemoveFrom(branches_, branch);
}

void TPSSubsystem::ClearMembers() {
  TDeviceOwnerList::NoteOwnershipChanged();
  buses_.clear();
  loads_.clear();
  gens_.clear();
  branches_.clear();
}

TBus* TPSSubsystem::GetBus(int i) const { return Item(buses_, i); }
TBusLoad* TPSSubsystem::GetLoad(int i) const { return Item(loads_, i); }
TGen* TPSSubsystem::GetGen(int i) const { return Item(gens_, i); }
TTRLine* TPSSubsystem::GetBranch(int i) const { return Item(branches_, i); }

// Gives -1 for an absent bus, unlike the Remove methods, which give 0, so test for a positive
// result.
int TPSSubsystem::FindBus(std::int32_t number) const {
  int position = 0;
  return FindBusPosition(number, position);
}

// Binary search over buses_, valid only while the list is in ascending bus number and holds no
// null. Returns the 1-based index, or -1 with position telling where the number would have to go.
int TPSSubsystem::FindBusPosition(std::int32_t number, int& position) const {
  const int count = BusCount();
  const auto numberAt = [this](int i) { return buses_[static_cast<std::size_t>(i - 1)]->GetBusNum(); };
  // Number 0 is not searched for; like the empty list it gets position 1. Leaving here also keeps
  // numberAt from reading an empty list.
  if (count == 0 || number == 0) {
    position = 1;
    return -1;
  }
  if (number > numberAt(count)) {
    position = count + 1;
    return -1;
  }
  if (number < numberAt(1)) {
    position = 1;
    return -1;
  }
  int low = 1;
  int high = count;
  int middle = 1;
  for (;;) {
    // For 25 in 10, 20, 30 the middle is 2, then low becomes 3 and the middle 3; low has met high,
    // so the loop ends. Moving low past the middle is what makes a range of two shrink.
    middle = (low + high) / 2;
    if (numberAt(middle) == number) {
      position = middle;
      return middle;
    }
    if (low >= high) break;
    if (number < numberAt(middle))
      high = middle;
    else
      low = middle + 1;
  }
  // The loop ends next to the gap: 25 is below the 30 at 3, so its position is 3; a number above
  // the middle one goes right after it.
  position = number > numberAt(middle) ? middle + 1 : middle;
  return -1;
}

bool TPSSubsystem::WriteBusNumbers(TKyStream& stream) const {
  bool ok = stream.WriteValue(static_cast<std::int32_t>(BusCount()));
  for (const TBus* bus : buses_) ok = ok && stream.WriteValue(bus->GetBusNum());
  return ok;
}

bool TPSSubsystem::ReadBusNumbers(TKyStream& stream, std::string* errorText) {
  std::int32_t count = 0;
  // Each number takes 4 bytes, so a count that cannot fit into the rest of the stream is refused
  // before the loop. The product is formed in 64 bits, as 1073741824 times 4 would overflow 32.
  if (!stream.ReadValue(count) || count < 0 ||
      static_cast<std::int64_t>(count) * 4 > stream.Remaining()) {
    if (errorText) *errorText = "the member bus list is damaged or runs past the end";
    return false;
  }
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t number = 0;
    if (!stream.ReadValue(number)) return false;
    // A number is consumed even when it matches no bus or there is no case, so the stream ends up
    // behind the list. Buses are appended in stored order, and members already present stay.
    if (TBus* bus = case_ ? case_->GetBusByNumber(number) : nullptr) AddBus(bus, false);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Totals

double TPSSubsystem::GetLoadOf(int part, int kind) const {
  // Part 2 asks for Mvar; other values read as MW. The same choice picks slot 1 or 0 of the stored
  // pair.
  const bool mw = part != 2;
  return OfKind(kind,
                [&] {
                  const bool dc = PSSubsystemUseDC();
                  double sum = 0;
                  if (TotalsFromBuses()) {
                    for (const TBus* bus : buses_) sum += mw ? bus->GetLoadMW(dc) : bus->GetLoadMvar(dc);
                  } else {
                    for (int i = 1; i <= LoadCount(); ++i)
                      sum += GetLoadWeight(i) * GetLoad(i)->GetPowerOf(0, mw ? 1 : 2, dc);
                  }
                  return sum;
                },
                [mw](const TBCPSSubsystem& s) { return s.Load[mw ? 0 : 1]; });
}

double TPSSubsystem::GetGenOf(int part, int kind) const {
  const bool mw = part != 2;
  const auto genValue = [mw](const TGen* gen) { return mw ? gen->GetMWOf(0) : gen->GetMvarOf(0); };
  return OfKind(kind,
                [&] {
                  double sum = 0;
                  if (TotalsFromBuses()) {
                    // Bus mode visits the generators of the member buses, so one of them counts
                    // even if it is not in gens_, and no weight is applied.
                    for (const TBus* bus : buses_)
                      for (const TGen* gen : bus->Generators())
                        if (IsOnline(gen)) sum += genValue(gen);
                  } else {
                    for (int i = 1; i <= GenCount(); ++i) sum += GetGenWeight(i) * genValue(GetGen(i));
                  }
                  return sum;
                },
                [mw](const TBCPSSubsystem& s) { return s.Gen[mw ? 0 : 1]; });
}

namespace {

// The sum over online generators of a limit: the buses' generators in bus mode, else the
// members with their weights.
template <class Value>
double GenLimitSum(const TPSSubsystem& s, Value value) {
  // Shared by the four limit totals, which differ in the value function alone. An offline
  // generator adds nothing in either mode: limits of 100 and 50 with the second unit offline give
  // 100 at weight 1.
  double sum = 0;
  if (s.TotalsFromBuses()) {
    for (int b = 1; b <= s.BusCount(); ++b)
      for (const TGen* gen : s.GetBus(b)->Generators())
        if (IsOnline(gen)) sum += value(gen);
  } else {
    for (int i = 1; i <= s.GenCount(); ++i)
      if (IsOnline(s.GetGen(i))) sum += s.GetGenWeight(i) * value(s.GetGen(i));
  }
  return sum;
}

}  // namespace

double TPSSubsystem::GetGenMWMaxOf(int kind) const {
  return OfKind(kind, [this] { return GenLimitSum(*this, [](const TGen* g) { return g->GetMWMaxOf(0); }); },
                [](const TBCPSSubsystem& s) { return s.GenMWMax; });
}

double TPSSubsystem::GetGenMWMinOf(int kind) const {
  return OfKind(kind, [this] { return GenLimitSum(*this, [](const TGen* g) { return g->GetMWMinOf(0); }); },
                [](const TBCPSSubsystem& s) { return s.GenMWMin; });
}

double TPSSubsystem::GetGenMvarMaxOf(int kind) const {
  return OfKind(kind, [this] { return GenLimitSum(*this, [](const TGen* g) { return g->GetMvarMaxOf(0); }); },
                [](const TBCPSSubsystem& s) { return s.GenMvarMax; });
}

double TPSSubsystem::GetGenMvarMinOf(int kind) const {
  return OfKind(kind, [this] { return GenLimitSum(*this, [](const TGen* g) { return g->GetMvarMinOf(0); }); },
                [](const TBCPSSubsystem& s) { return s.GenMvarMin; });
}

double TPSSubsystem::GetProductionCostOf(int kind, bool scaled) const {
  return OfKind(kind,
                [&] {
                  double sum = 0;
                  if (TotalsFromBuses()) {
                    for (const TBus* bus : buses_)
                      for (const TGen* gen : bus->Generators()) sum += gen->GetCostOf(0, scaled);
                  } else {
                    for (int i = 1; i <= GenCount(); ++i)
                      sum += GetGenWeight(i) * GetGen(i)->GetCostOf(0, scaled);
                  }
                  return sum;
                },
                [scaled](const TBCPSSubsystem& s) { return s.ProductionCost[scaled ? 0 : 1]; });
}

double TPSSubsystem::GetProfitOf(int kind, bool scaled) const {
  const auto profit = [scaled](const TGen* gen) {
    // The marginal cost of the generator's bus serves as its price; without a bus the price is 0.
    const TBus* bus = gen->GetBus();
    return gen->GetProfit(scaled, false, bus ? bus->GetMCMW() : 0.0, gen->GetMW(false));
  };
  return OfKind(kind,
                [&] {
                  double sum = 0;
                  if (TotalsFromBuses()) {
                    for (const TBus* bus : buses_)
                      for (const TGen* gen : bus->Generators()) sum += profit(gen);
                  } else {
                    for (int i = 1; i <= GenCount(); ++i) sum += GetGenWeight(i) * profit(GetGen(i));
                  }
                  return sum;
                },
                [scaled](const TBCPSSubsystem& s) { return s.Profit[scaled ? 0 : 1]; });
}

double TPSSubsystem::GetLossOf(int part, int kind) const {
  const bool mw = part != 2;
  return OfKind(kind,
                [&] {
                  double sum = 0;
                  for (int i = 1; i <= BranchCount(); ++i) {
                    double p = 0;
                    double q = 0;
                    GetBranch(i)->GetLossesOf(0, p, q);
                    sum += GetBranchWeight(i) * (mw ? p : q);
                  }
                  return sum;
                },
                [mw](const TBCPSSubsystem& s) { return s.Loss[mw ? 0 : 1]; });
}

// Builds the three parts live, then replaces them by the base case values for kind 1 or turns them
// into differences for kind 2. They are added up last so that Total agrees with the parts.
TPSSubsystem::TShuntParts TPSSubsystem::GetShuntOf(int part, int kind) const {
  TShuntParts r;
  const bool dc = PSSubsystemUseDC();
  const bool mvar = part == 2;
  // In the DC approximation the Mvar parts are zero for whichever kind, so the base case is not
  // consulted.
  if (dc && mvar) return r;
  const int which = mvar ? 2 : 1;  // part 0 reads as MW
  for (const TBus* bus : buses_) {
    if (!bus->IsConnected()) continue;
    r.Switched += bus->GetSwitchedShuntTotal(which, false, false, false);
    r.Bus += bus->GetShuntPower(which, false);
  }
  const int lineKind = mvar ? KyLineShuntTotalB : KyLineShuntTotalG;
  for (int i = 1; i <= BranchCount(); ++i) {
    const TTRLine* branch = GetBranch(i);
    if (!branch->IsEnergized()) continue;
    const double w = GetBranchWeight(i);
    r.Line += w * GetFromLineShuntTotal(*branch, lineKind, false);
    r.Line += w * GetToLineShuntTotal(*branch, lineKind, false);
    // In DC mode the branch's G joins the line part as weight times voltage squared times G:
    // weight 0.5, voltage 1.0 and G 0.02 add 0.01.
    if (dc) {
      const TBus* from = branch->GetFromBus();
      const double v = from ? from->GetVoltPU() : 0.0;
      r.Line += w * v * v * branch->GetG();
    }
  }
  // Without a base case the live values stand for these kinds too. For kind 2 a live 30 against a
  // stored 20 leaves 10.
  if (baseCase_ && (kind == 1 || kind == 2)) {
    const auto& stored = baseCase_->Shunt[mvar ? 1 : 0];
    if (kind == 1) {
      r.Switched = stored[0];
      r.Bus = stored[1];
      r.Line = stored[2];
    } else {
      r.Switched -= stored[0];
      r.Bus -= stored[1];
      r.Line -= stored[2];
    }
  }
  r.Total = r.Switched + r.Bus + r.Line;
  return r;
}

double TPSSubsystem::GetSwitchedShuntLimitSum(int kind, bool maximum) const {
  return OfKind(kind,
                [&] {
                  double sum = 0;
                  for (const TBus* bus : buses_)
                    if (bus->IsConnected())
                      sum += bus->GetSwitchedShuntLimitTotal(2, maximum, false, false);
                  return sum;
                },
                [maximum](const TBCPSSubsystem& s) { return maximum ? s.SSMaxMvar : s.SSMinMvar; });
}

// A bus is listed once per device: with three loads on it, it comes three times under
// KyLambdaLoads and weighs three times in the average. Buses without a marginal cost are left out.
std::vector<const TBus*> TPSSubsystem::LambdaBuses(int location) const {
  std::vector<const TBus*> list;
  const auto take = [&list](const TBus* bus) {
    if (bus && bus->HasMarginalCost()) list.push_back(bus);
  };
  if (location == KyLambdaBuses)
    for (const TBus* bus : buses_) take(bus);
  else if (location == KyLambdaLoads)
    for (const TBusLoad* load : loads_) take(load->GetBus());
  else if (location == KyLambdaGens)
    for (const TGen* gen : gens_) take(gen->GetBus());
  return list;
}

// Which: 0 average, 1 standard deviation, 2 maximum, 3 minimum.
double TPSSubsystem::LambdaStatistic(int which, int kind, int location) const {
  // Keeps location within the second index of the stored Lambda table; the first index comes from
  // the four callers below.
  if (location < 0 || location > 2) return 0;
  return OfKind(kind,
                [&] {
                  const std::vector<const TBus*> list = LambdaBuses(location);
                  if (list.empty()) return 0.0;
                  double sum = 0;
                  double max = list.front()->GetMCMW();
                  double min = max;
                  for (const TBus* bus : list) {
                    sum += bus->GetMCMW();
                    max = std::max(max, bus->GetMCMW());
                    min = std::min(min, bus->GetMCMW());
                  }
                  const double average = sum / static_cast<double>(list.size());
                  switch (which) {
                    case 0: return average;
                    case 2: return max;
                    case 3: return min;
                    default: break;
                  }
                  if (average == 0) return 0.0;
                  double squares = 0;
                  for (const TBus* bus : list) squares += (bus->GetMCMW() - average) * (bus->GetMCMW() - average);
                  // Divides by the full count, not by one less: costs of 20 and 30 have the
                  // average 25 and squared distances of 25 each, which gives 5.
                  return std::sqrt(squares / static_cast<double>(list.size()));
                },
                [which, location](const TBCPSSubsystem& s) {
                  return s.Lambda[static_cast<std::size_t>(which)][static_cast<std::size_t>(location)];
                });
}

double TPSSubsystem::GetLambdaAvgOf(int kind, int location) const { return LambdaStatistic(0, kind, location); }
double TPSSubsystem::GetLambdaSDOf(int kind, int location) const { return LambdaStatistic(1, kind, location); }
double TPSSubsystem::GetLambdaMaxOf(int kind, int location) const { return LambdaStatistic(2, kind, location); }
double TPSSubsystem::GetLambdaMinOf(int kind, int location) const { return LambdaStatistic(3, kind, location); }

double TPSSubsystem::GetWeightedMarginalCostOf(int kind, int location) const {
  if (location < 0 || location > 1) return 0;
  return OfKind(kind,
                [&] {
                  // The devices' MW weigh their buses' marginal costs.
                  double weighted = 0;
                  double total = 0;
                  // A bus without a marginal cost is left out of both sums, so its MW do not pull
                  // the average down. 100 MW at 20 and 300 MW at 30 give 11000 / 400 = 27.5.
                  const auto add = [&](const TBus* bus, double mw) {
                    if (!bus || !bus->HasMarginalCost()) return;
                    weighted += mw * bus->GetMCMW();
                    total += mw;
                  };
                  if (location == 0)
                    for (const TBusLoad* load : loads_) add(load->GetBus(), load->GetMW(PSSubsystemUseDC()));
                  else
                    for (const TGen* gen : gens_) add(gen->GetBus(), gen->GetMW(false));
                  return total != 0 ? weighted / total : 0.0;
                },
                [location](const TBCPSSubsystem& s) {
                  return s.BusMCMW[static_cast<std::size_t>(location)];
                });
}

// The start value must not get out, so a flag notes whether a bus was seen; without one the result
// is 0. Loads and generators are asked too, because their buses need not be members.
std::int32_t TPSSubsystem::GetMinBusNumber() const {
  std::int32_t result = std::numeric_limits<std::int32_t>::max();
  bool any = false;
  const auto take = [&](const TBus* bus) {
    if (!bus) return;
    any = true;
    result = std::min(result, bus->GetBusNum());
  };
  for (const TBus* bus : buses_) take(bus);
  for (const TBusLoad* load : loads_) take(load->GetBus());
  for (const TGen* gen : gens_) take(gen->GetBus());
  return any ? result : 0;
}

std::int32_t TPSSubsystem::GetMaxBusNumber() const {
  std::int32_t result = std::numeric_limits<std::int32_t>::min();
  bool any = false;
  const auto take = [&](const TBus* bus) {
    if (!bus) return;
    any = true;
    result = std::max(result, bus->GetBusNum());
  };
  for (const TBus* bus : buses_) take(bus);
  for (const TBusLoad* load : loads_) take(load->GetBus());
  for (const TGen* gen : gens_) take(gen->GetBus());
  return any ? result : 0;
}

// Compares islands by their slack bus: the first member sets the mark and later ones must match
// it. An empty subsystem yields true with a null slackBus, and so do members that all lie outside
// an island, so a caller should test the pointer as well. On false, slackBus still holds the first
// member's slack bus.
bool TPSSubsystem::AllInOneIsland(TBus*& slackBus) const {
  slackBus = nullptr;
  bool first = true;
  const auto same = [&](const TBus* bus) {
    TBus* slack = bus && bus->GetIsland() ? bus->GetIsland()->SlackBus : nullptr;
    if (first) {
      first = false;
      slackBus = slack;
      return true;
    }
    return slack == slackBus;
  };
  for (const TBus* bus : buses_)
    if (!same(bus)) return false;
  for (const TGen* gen : gens_)
    if (!same(gen->GetBus())) return false;
  for (const TBusLoad* load : loads_)
    if (!same(load->GetBus())) return false;
  return true;
}

bool TPSSubsystem::AnyMarginalCostKnown() const {
  if (std::any_of(buses_.begin(), buses_.end(), [](const TBus* b) { return b->HasMarginalCost(); }))
    return true;
  return std::any_of(gens_.begin(), gens_.end(), [](const TGen* g) {
    return g->GetBus() && g->GetBus()->HasMarginalCost();
  });
}

void TPSSubsystem::ScaleLoads(bool allStatuses, bool agcOnly, double mwFactor, double mvarFactor) {
  for (TBusLoad* load : loads_) {
    if (agcOnly && !load->GetAGC()) continue;
    if (!allStatuses && load->GetLoadStatus() != 1) continue;
    const auto mw = [&](float v) { return static_cast<float>(v * mwFactor); };
    const auto mvar = [&](float v) { return static_cast<float>(v * mvarFactor); };
    // With factors 1.1 and 1.0 a constant power part of 50 MW and 20 Mvar becomes 55 and 20.
    // GetLoadWeight plays no part, so a load is scaled as a whole.
    load->SetParts(mw(load->GetSMW()), mvar(load->GetSMvar()), mw(load->GetIMW()),
                   mvar(load->GetIMvar()), mw(load->GetZMW()), mvar(load->GetZMvar()));
  }
}

// ---------------------------------------------------------------------------------------
// Texts

std::string TPSSubsystem::GetNumberText() const { return std::to_string(number_); }

// A name that merely repeats the number counts as no name, which fits TOwnerObject::ReadRecord,
// where a blank name becomes the number.
bool TPSSubsystem::HasDefaultName() const {
  const std::string name = TrimCopy(name_);
  return name.empty() || name == GetNumberText();
}

std::string TPSSubsystem::whoAmI(int style, int width) const {
  const std::string name = TrimCopy(name_);
  // Number 0 gives the bare name whatever the style.
  if (number_ == 0) return name;
  const std::string number = RightJustifyText(GetNumberText(), width);
  switch (style) {
    case 0: return name;
    case 1: return number;
    // For number 12 and the name North, style 2 gives North (12) and style 3 gives 12 (North).
    case 2: return name + " (" + number + ")";
    case 3: return number + " (" + name + ")";
    default: return {};
  }
}

// Sorts a field by the devices it speaks of: 1 generators, 2 loads, 3 shunts, 0 otherwise, the
// same numbers as the stored slots in HasActiveMembersOf.
int TPSSubsystem::GetFieldTypeKind(std::uint16_t fieldType) const {
  switch (fieldType) {
    case KyFieldGenMW:
    case KyFieldGenMWMin:
    case KyFieldGenMWMax:
    case KyFieldGenMVR:
    case KyFieldGenMVRMin:
    case KyFieldGenMVRMax:
    case KyFieldGenProdCost:
    case KyFieldGenLMPProfitUnscaled:
    case KyFieldGenProdCostUnscaled:
    case KyFieldGenLMPProfitScaled: return 1;
    case KyFieldLoadMW:
    case KyFieldLoadMVR: return 2;
    case KyFieldBGShuntMW:
    case KyFieldBGShuntMVR:
    case KyFieldSSMaxMVR:
    case KyFieldSSMinMVR: return 3;
    default: return 0;
  }
}

}  // namespace ky
