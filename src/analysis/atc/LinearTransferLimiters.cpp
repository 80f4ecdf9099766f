/*
 * Turns the transfer direction's distribution factors, already stored on the case, into the
 * amounts at which elements reach their limits. FindLinearTransferLimiters takes the base case
 * first; then, contingency by contingency, it solves a small system over the switched branches and
 * corrects the flows and factors of the monitored elements with the result. BranchTransferLimit
 * and TransferToLimit make an amount out of flow, limit and factor. In a wide search
 * TLimiterGathering holds the candidates in bounded sorted lists until Select fills the caller's
 * list at the end; a narrow search adds to that list directly. Limits and amounts are per unit.
 */
#include "analysis/atc/LinearTransferLimiters.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <map>
#include <memory>

#include "analysis/atc/ATCOptionScopes.h"
#include "analysis/sensitivity/DCSensitivity.h"
#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LinearActions.h"
#include "analysis/sensitivity/LinearContingency.h"
#include "analysis/sensitivity/SensitivityServices.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/TieLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/InterfaceLinks.h"
#include "options/ATCOptions.h"
#include "options/CTGOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr double kHuge = 1e30;

// A NaN compares false with every number and would break the sorted order of the limiter lists, so
// it becomes 1e30, the value for a limit out of reach. Infinities are cut to the same size.
double Clamp30(double value) {
  if (std::isnan(value)) return kHuge;
  return std::clamp(value, -kHuge, kHuge);
}

// (limit - flow) / ptdf; a factor of 0 puts the limit out of reach in the direction of the
// numerator.
double TransferToLimit(double limit, double flow, double ptdf) {
  // With a limit of 1.2, a flow of 0.9 and a factor of 0.1 the answer is 3 per unit. A flow of 1.5
  // gives -3: the limit is already passed, and a smaller transfer would relieve it.
  const double num = limit - flow;
  if (ptdf == 0) return num >= 0 ? kHuge : -kHuge;
  return Clamp30(num / ptdf);
}

double WithSign(double magnitude, double sign) { return sign < 0 ? -std::fabs(magnitude) : std::fabs(magnitude); }

void AddGenReserves(const TGen& gen, bool allOnline, TTransferSideReserves& r) {
  if (!gen.IsOnline(false)) return;
  // Unless allOnline is set, a generator counts when it is on AGC with a nonzero participation
  // factor, since another one would not move with the transfer.
  if (!allOnline && (!gen.GetAGC() || gen.GetParFac(0) == 0)) return;
  r.NoAGCGenerator = false;
  // Room is never negative: a generator at 120 with a maximum of 100 and a minimum of 20 adds 0 to
  // Raise and 100 to Lower, so it takes nothing from the room of the others.
  r.Raise += std::max(0.0, static_cast<double>(gen.GetMWMax()) - gen.GetGenMW());
  r.Lower += std::max(0.0, static_cast<double>(gen.GetGenMW()) - gen.GetMWMin());
}

void AddGroupReserves(const TBusGroup& group, TTransferSideReserves& r) {
  std::vector<TGen*> gens;
  group.GetGenList(gens, true, false, false);
  const auto* area = dynamic_cast<const TArea*>(&group);
  const bool ed = area && area->GetAGCStatus() == KyAGCED;
  for (const TGen* g : gens) AddGenReserves(*g, ed, r);
  if (area && area->GetEnforceGenMWLimits() != 0) r.RaiseLimited = r.LowerLimited = true;
}

}  // namespace

TTransferSideReserves GetTransferSideReserves(const TKyObject* side) {
  TTransferSideReserves r;
  if (const auto* group = dynamic_cast<const TBusGroup*>(side)) {
    AddGroupReserves(*group, r);
  } else if (const auto* super = dynamic_cast<const TSuperArea*>(side)) {
    for (const TArea* a : super->Areas())
      if (a) AddGroupReserves(*a, r);
  } else if (const auto* ig = dynamic_cast<const TInjectionGroup*>(side)) {
    // Its points under the PV enforcement options: generators by their MW room, loads
    // without bound (a buyer of loads takes a transfer by raising them, a seller gives one by
    // lowering them, down to nothing when loads are kept positive).
    using O = TTesSolutionOptions;
    const TInjectionGroup::TInjectionRange range =
        ig->GetInjectionRange(false, O::getPVCEnforceAGC(), O::getPVCEnforceGenMWLimits(), O::getPVCEnforcePosLoad(),
                              O::getPVCEnforceGenMWLimits());
    r.Raise = range.Up;
    r.Lower = range.Down;
    r.RaiseLimited = range.ThirdFlag;
    r.LowerLimited = range.SecondFlag;
    r.NoAGCGenerator = range.NoDevice;
    std::vector<TPSElement*> loads;
    std::vector<double> factors;
    ig->GetDevicesAndFactors(loads, factors, PointTypes({KyPointLoad}));
    // A load point with factor 0 takes no part in the transfer and does not lift the bound. The
    // limiter search later reads 1e30 as no reserve limit.
    if (std::any_of(factors.begin(), factors.end(), [](double f) { return f != 0; })) {
      r.Lower = kHuge;
      if (!O::getPVCEnforcePosLoad()) r.Raise = kHuge;
    }
  }
  return r;
}

// ---- One branch ----

TBranchLimitResult BranchTransferLimit(const TTRLine& branch, const TBranchLimitInput& in) {
  const interfacelinks::TLimitSetView set =
      interfacelinks::LimitSetOf(branch.GetCase(), branch.GetLimitGroup() == 0 ? 1 : branch.GetLimitGroup());
  // An amp rating allows less MVA at a lower voltage, so it is scaled by each end's own voltage: a
  // rating of 1.0 at 0.95 per unit becomes 0.95. Without amp limits, or without the bus, the scale
  // is 1.
  const bool amps = TATCOptions::getAllowAmpLimits() && set.AmpMVA == 0;
  const double vFrom = amps && branch.GetFromBus() ? branch.GetFromBus()->GetVoltPU() : 1.0;
  const double vTo = amps && branch.GetToBus() ? branch.GetToBus()->GetVoltPU() : 1.0;
  double fromLimit = 0;
  double toLimit = 0;
  switch (TATCOptions::getReactivePowerModel()) {
    case 1: {
      double q1 = 0;
      double q2 = 0;
      branch.GetPowerCircleLimitPoints(amps, fromLimit, q1, toLimit, q2, in.Rating, in.FromPTDF);
      break;
    }
    case 2: {
      // The reactive flow is held and uses up part of the rating: 1.0 with a reactive flow of 0.6
      // leaves sqrt(1 - 0.36) = 0.8. Reactive flow at or above the rating leaves 0.
      auto limit = [](double s, double q) { return s * s - q * q <= 0 ? 0.0 : std::sqrt(s * s - q * q); };
      // The limit takes the sign of its end's factor, because a growing transfer drives the flow
      // toward that side.
      fromLimit = WithSign(limit(in.Rating * vFrom, in.FromMvar), in.FromPTDF);
      toLimit = WithSign(limit(in.Rating * vTo, in.ToMvar), in.ToPTDF);
      break;
    }
    default:
      fromLimit = WithSign(in.Rating * vFrom, in.FromPTDF);
      toLimit = WithSign(in.Rating * vTo, in.ToPTDF);
      break;
  }
  const double m = TransferToLimit(toLimit, in.ToFlow, in.ToPTDF);
  const double o = TransferToLimit(fromLimit, in.FromFlow, in.FromPTDF);
  TBranchLimitResult r;
  // The end that reaches its limit first decides, and a tie goes to the to end. That end's values
  // are negated so that the result reads in the from-to direction either way: a to flow of -0.58
  // against a limit of -1 is reported as 0.58 against 1.
  if (m > o) {
    r.PTDFWithoutContingency = in.StoredFromPTDF;
    r.PTDFUsed = in.FromPTDF;
    r.Transfer = o;
    r.Flow = in.FromFlow;
    r.Limit = fromLimit;
  } else {
    r.PTDFWithoutContingency = -in.StoredToPTDF;
    r.PTDFUsed = -in.ToPTDF;
    r.Transfer = m;
    r.Flow = -in.ToFlow;
    r.Limit = -toLimit;
  }
  r.Transfer = Clamp30(r.Transfer);
  return r;
}

// ---- Ordering and bounded insertion ----

int CompareTransferLimiters(const TTransferLimiter& a, const TTransferLimiter& b) {
  // The texts break ties, so the order does not hang on pointer values, and two copies of one
  // limiter end up side by side, which Select relies on to drop the second.
  if (a.GetTransLim() != b.GetTransLim()) return a.GetTransLim() < b.GetTransLim() ? -1 : 1;
  const int byElement = a.GetElementText().compare(b.GetElementText());
  if (byElement != 0) return byElement < 0 ? -1 : 1;
  const int byContingency = a.GetContingencyName().compare(b.GetContingencyName());
  return byContingency < 0 ? -1 : (byContingency > 0 ? 1 : 0);
}

// Returns where the amount belongs in a list sorted ascending and leaves the list unchanged. A
// duplicate is reported through found and foundIndex, which stay false and -1 when the duplicate
// check is off.
int TransferLimiterInsertPosition(const std::vector<TTransferLimiter*>& sorted, const TKyObject* element,
                                  const TCtgRec* contingency, bool duplicateCheck, double transfer,
                                  int& foundIndex, bool& found) {
  found = false;
  foundIndex = -1;
  const int n = static_cast<int>(sorted.size());
  if (n == 0) return 0;
  const auto amount = static_cast<float>(transfer);
  auto at = [&sorted](int i) { return sorted[static_cast<std::size_t>(i)]->GetTransLim(); };
  // Short lists are scanned from the back, so a new entry goes behind equal ones: 3 into 1, 3, 3,
  // 5 gets position 3. The search for longer lists can return the position of an equal entry and
  // so place the new one before it.
  if (!duplicateCheck && n <= 20) {
    int position = n;
    while (position > 0 && at(position - 1) > amount) --position;
    return position;
  }
  // An entry of equal amount: with the duplicate check, look among the equal neighbours for
  // one of the same element and contingency.
  auto hit = [&](int index) {
    // Both directions are walked while the amounts stay equal. The returned position is still the
    // index passed in; the place of the duplicate goes to foundIndex.
    if (duplicateCheck) {
      for (int step : {-1, 1})
        for (int i = index; i >= 0 && i < n && at(i) == amount; i += step)
          if (sorted[static_cast<std::size_t>(i)]->GetElement() == element &&
              sorted[static_cast<std::size_t>(i)]->GetContingency() == contingency) {
            found = true;
            foundIndex = i;
            return index;
          }
    }
    return index;
  };
  if (amount == at(n - 1)) return hit(n - 1);
  if (amount == at(0)) return hit(0);
  if (amount > at(n - 1)) return n;
  if (amount < at(0)) return 0;
  int low = 0;
  int high = n - 1;
  while (high - low > 1) {
    // While low and high are more than 1 apart the midpoint lies strictly between them, so the
    // range shrinks on each turn. At the end the amount lies between the entries low and low + 1.
    const int mid = static_cast<int>(std::nearbyint((low + high) / 2.0));
    if (at(mid) == amount) return hit(mid);
    if (at(mid) < amount)
      low = mid;
    else
      high = mid;
  }
  return low + 1;
}

namespace {

bool IsOwnListElement(const TKyObject* element) {
  return dynamic_cast<const TTRLine*>(element) || dynamic_cast<const TInterface*>(element);
}

using TOwnedLimiters = std::vector<std::unique_ptr<TTransferLimiter>>;

// Where limiters gather before the selection: per branch or interface, per contingency,
// and the general list.
class TLimiterGathering {
 public:
  explicit TLimiterGathering(TTransferLimiterList& list) : list_(list) {}

  void Insert(TKyObject* element, TCtgRec* contingency, const TTransferLimiterValues& values) {
    // An element of no limiter kind is dropped silently, as is one the extra monitors reject; they
    // are asked with the limit in MW.
    const std::optional<TTransferLimiterKind> kind = TransferLimiterKindOf(element);
    if (!kind) return;
    if (!GetATCExtraMonitors().AllPass(values.OTDF, values.LimitUsed * GetSBase())) return;
    const bool own = IsOwnListElement(element);
    TOwnedLimiters& target = own ? perElement_[element] : general_;
    InsertBounded(target, *kind, element, contingency, values,
                  own ? list_.GetMaxPerElement() : list_.GetMaxPerContingency());
    if (!own) return;
    // A branch or interface limiter is stored a second time, under its contingency or with the
    // base case. This keeps a contingency's lowest limiters even when the lists of their elements
    // are full. Select drops the extra copy.
    TOwnedLimiters& second = contingency ? perContingency_[contingency] : general_;
    InsertBounded(second, *kind, element, contingency, values, list_.GetMaxPerContingency());
  }

  // Moves the selected limiters into the list, by the four limits of the list.
  void Select() {
    std::vector<std::unique_ptr<TTransferLimiter>> all;
    auto take = [&all](TOwnedLimiters& from) {
      for (auto& l : from) all.push_back(std::move(l));
      from.clear();
    };
    for (auto& [element, limiters] : perElement_) take(limiters);
    for (auto& [contingency, limiters] : perContingency_) take(limiters);
    take(general_);
    // The maps were walked in pointer order. Sorting puts the lowest amounts first, so the
    // tightest limiters use up the caps below.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return CompareTransferLimiters(*a, *b) < 0; });
    std::map<const TKyObject*, int> elementCount;
    std::map<const TCtgRec*, int> contingencyCount;
    int shared = 0;
    int selected = 0;
    const TTransferLimiter* previous = nullptr;
    const double maxMW = list_.GetMaxMWLimit() / GetSBase();
    const int perElement = list_.GetMaxPerElement();
    const int perContingency = list_.GetMaxPerContingency();
    for (auto& l : all) {
      if (selected >= list_.GetMaxLimiters()) break;
      // Drops the second copy made by Insert. Comparing with the last limiter taken is enough
      // because the copies are neighbours after the sort.
      if (previous && previous->GetElement() == l->GetElement() && previous->GetContingency() == l->GetContingency())
        continue;
      // The first limiter is taken even above the MW maximum, so a case whose limits are all far
      // away still shows one.
      if (selected > 0 && l->GetTransLim() > maxMW) continue;
      const bool own = IsOwnListElement(l->GetElement());
      // The shared count covers base case limiters and those of elements without their own list,
      // and the per-contingency cap applies to it. With a cap of 5, a branch, an interface and a
      // seller's reserve in the base case use 3 of the 5 places.
      if (own ? elementCount[l->GetElement()] >= perElement : shared >= perContingency) continue;
      if (l->GetContingency() ? contingencyCount[l->GetContingency()] >= perContingency
                              : (own && shared >= perContingency))
        continue;
      if (own)
        ++elementCount[l->GetElement()];
      else
        ++shared;
      if (l->GetContingency())
        ++contingencyCount[l->GetContingency()];
      else if (own)
        ++shared;
      previous = list_.Append(std::move(l));
      ++selected;
    }
  }

 private:
  static void InsertBounded(TOwnedLimiters& target, TTransferLimiterKind kind, TKyObject* element,
                            TCtgRec* contingency, const TTransferLimiterValues& values, int cap) {
    std::vector<TTransferLimiter*> view;
    view.reserve(target.size());
    for (const auto& l : target) view.push_back(l.get());
    int foundIndex = -1;
    bool found = false;
    const int position =
        TransferLimiterInsertPosition(view, element, contingency, false, values.TransLim, foundIndex, found);
    // The lists keep their lowest amounts up to the cap. A candidate that would land at or behind
    // it is dropped before it is built: with 5 entries and a cap of 5, one larger than all gets
    // position 5.
    if (!target.empty() && position >= cap) return;
    target.insert(target.begin() + position,
                  std::make_unique<TTransferLimiter>(kind, element, contingency, values, nullptr));
    if (static_cast<int>(target.size()) > cap) target.resize(static_cast<std::size_t>(std::max(cap, 0)));
  }

  TTransferLimiterList& list_;
  std::map<const TKyObject*, TOwnedLimiters> perElement_;
  std::map<const TCtgRec*, TOwnedLimiters> perContingency_;
  TOwnedLimiters general_;
};

bool HasContingentElements(const TInterface& i) {
  return std::any_of(i.Elements().begin(), i.Elements().end(),
                     [](const auto& e) { return IsContingentElementType(e->GetElementType()); });
}

struct TMonitoredBranch {
  TTRLine* Branch = nullptr;
  // Per unit (rating times the set's percentage) for the base case and contingencies.
  double Limit = 0;
  // A limit of 0 or less leaves the branch out of that part of the search; a branch with neither
  // limit is not listed.
  double CtgLimit = 0;
  double FromFlow = 0;
  double ToFlow = 0;
  double FromMvar = 0;
  double ToMvar = 0;
};

std::vector<TMonitoredBranch> MonitoredBranches(TPowerSystem& ps, const TKyObject* only) {
  std::vector<TMonitoredBranch> out;
  const bool radial = TLimMonOptions::getLMS_IgnoreRadial();
  const bool dc = TPowerSystem::UseDCApprox();
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (only && b != only) continue;
    const interfacelinks::TLimitSetView set =
        interfacelinks::LimitSetOf(&ps, b->GetLimitGroup() == 0 ? 1 : b->GetLimitGroup());
    if (set.Disabled || !b->IsMonitored(7, radial, false, false)) continue;
    // An index outside 1 to 8 falls back to rating 1. LinePercent is applied as a fraction: a
    // rating of 2.0 at 0.9 gives 1.8.
    auto rating = [&](int index) {
      return b->GetRatingMVA(index >= 1 && index <= 8 ? index : 1) * set.LinePercent;
    };
    TMonitoredBranch m;
    m.Branch = b;
    m.Limit = rating(set.LineRateSet[0]);
    m.CtgLimit = rating(set.LineRateSet[1]);
    if (m.Limit <= 0 && m.CtgLimit <= 0) continue;
    m.FromFlow = b->GetMWFlowAtBus(b->GetFromBus(), dc);
    m.ToFlow = b->GetMWFlowAtBus(b->GetToBus(), dc);
    m.FromMvar = dc ? 0.0 : b->GetMvarFlowAtBus(b->GetFromBus(), dc);
    m.ToMvar = dc ? 0.0 : b->GetMvarFlowAtBus(b->GetToBus(), dc);
    out.push_back(m);
  }
  return out;
}

TTransferLimiterValues ValuesOf(const TBranchLimitResult& r, double rating) {
  TTransferLimiterValues v;
  v.TransLim = r.Transfer;
  v.PreTransEst = r.Flow;
  // OTDF is the factor that gave the amount and PTDF the one before the contingency; in the base
  // case the caller passes the same factors for both.
  v.OTDF = r.PTDFUsed;
  v.PTDF = r.PTDFWithoutContingency;
  v.LimitUsed = r.Limit;
  v.Rating = rating;
  return v;
}

// Dense solve of the small outage system (n switched branches).
bool SolveSmall(std::vector<std::vector<double>> a, std::vector<double>& b) {
  // Gaussian elimination with the largest pivot of each column. The matrix is a copy, so the
  // caller can solve twice with it, while b is overwritten by the answer. Rows (1, -0.5) and
  // (-0.5, 1) with b = (1, 1) give (2, 2).
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // A pivot this small means the system has no usable solution; b may then be partly worked over
    // and must not be read as an answer.
    if (std::fabs(a[p][c]) < 1e-12) return false;
    std::swap(a[c], a[p]);
    std::swap(b[c], b[p]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  for (std::size_t c = n; c-- > 0;) {
    for (std::size_t k = c + 1; k < n; ++k) b[c] -= a[c][k] * b[k];
    b[c] /= a[c][c];
  }
  return true;
}

struct TSwitchedBranch {
  TTRLine* Branch = nullptr;
  int Mode = KyLODFOutage;
  // Its factor on every monitored branch (by position), on every switched branch and on
  // the branches of the monitored interfaces.
  std::vector<double> OnMonitored;
  std::vector<double> OnSwitched;
  std::vector<double> OnInterfaceBranches;
};

// A monitored interface without contingent elements, with its branch elements and their
// signs in the interface's direction.
struct TMonitoredInterface {
  TInterface* Interface = nullptr;
  double Limit = 0;
  std::vector<std::pair<std::size_t, double>> Branches;  // position in the branch list, sign
};

// The record's monitoring exceptions for one contingency's limits: an element listed with
// "include" is checked, with "exclude" not, with "default" as without the list; under "Only"
// an element the list does not include is not checked. Elements outside the monitored lists
// stay out either way.
class TContingencyMonitoring {
 public:
  explicit TContingencyMonitoring(const TCtgRec& ctg) {
    // With setting 1, or without a list, the object stays inactive: Monitored answers true and
    // Status -1 for any element. An element listed twice keeps the status of the later entry.
    if (ctg.UseMonitoringExceptions == 1 || !ctg.Exceptions) return;
    only_ = ctg.UseMonitoringExceptions == 2;
    for (int i = 0; i < ctg.Exceptions->Count(); ++i)
      if (const TCTGSpecialLimitMonitoring* e = ctg.Exceptions->Items(i); e && e->Element)
        entries_[e->Element] = e->Status;
    active_ = !entries_.empty();
  }
  bool Monitored(const TKyObject* element) const {
    if (!active_) return true;
    const auto it = entries_.find(element);
    if (it == entries_.end() || it->second == 2) return !only_;
    return it->second == 0;
  }
  // The listed status of the element (-1 when it is not listed).
  int Status(const TKyObject* element) const {
    if (!active_) return -1;
    const auto it = entries_.find(element);
    return it == entries_.end() ? -1 : it->second;
  }

 private:
  std::map<const TKyObject*, int> entries_;
  bool only_ = false;
  bool active_ = false;
};

// The interfaces watched under contingencies and the list of their branches.
std::vector<TMonitoredInterface> MonitoredInterfaces(TPowerSystem& ps, const TKyObject* only,
                                                     std::vector<TTRLine*>& branches) {
  std::vector<TMonitoredInterface> out;
  for (const auto& owned : ps.Interfaces()) {
    TInterface* i = owned.get();
    if (only && only != i) continue;
    const interfacelinks::TLimitSetView set =
        interfacelinks::LimitSetOf(&ps, i->GetLimitGroup() == 0 ? 1 : i->GetLimitGroup());
    if (set.Disabled || !i->IsInMonitoredArea(7) || i->GetEnforceEquality()) continue;
    // Interfaces with contingent elements are left to the base case part, where their factor
    // already holds the contingent share.
    if (HasContingentElements(*i)) continue;
    const int index = set.InterfaceRateSet[1] >= 1 && set.InterfaceRateSet[1] <= 8 ? set.InterfaceRateSet[1] : 1;
    TMonitoredInterface m;
    m.Interface = i;
    m.Limit = i->GetLimit(index) * i->GetLimitGroupPercent() / 100.0;
    if (m.Limit <= 0) continue;
    const double direction = i->IsFromToDirection() ? 1.0 : -1.0;
    auto addBranch = [&branches, &m](TTRLine* b, double sign) {
      // The branch list is shared by the interfaces, so a branch that belongs to several has its
      // outage factors computed once; an interface refers to it by position.
      std::size_t at = std::find(branches.begin(), branches.end(), b) - branches.begin();
      if (at == branches.size()) branches.push_back(b);
      m.Branches.emplace_back(at, sign);
    };
    // Signs multiply: an element running against its interface, in an interface that itself runs
    // to-from, counts +1. Elements of other types add no branch, so the outage factors do not move
    // their part.
    for (const auto& e : i->Elements()) {
      if (e->GetElementType() == KyIntElemBranch && e->GetBranch()) {
        addBranch(e->GetBranch(), direction * (e->GetDirection() ? 1.0 : -1.0));
      } else if ((e->GetElementType() == KyIntElemArea || e->GetElementType() == KyIntElemZone) && e->GetGroup()) {
        // A group element counts its branch tie lines, out of the group positive.
        for (TTieLine* tie : e->GetGroup()->GetBranchTieLines(e->GetOtherGroup()))
          if (auto* b = dynamic_cast<TTRLine*>(tie->GetObject())) addBranch(b, direction * tie->GetSign());
      }
    }
    out.push_back(std::move(m));
  }
  return out;
}

void AddBaseCaseInterfaces(TPowerSystem& ps, const TLinearLimiterRequest& request, double ptdfThreshold,
                           double otdfThreshold,
                           const std::function<void(TKyObject*, TCtgRec*, const TTransferLimiterValues&)>& add) {
  const bool contingent = ps.UseContingentInterfaceElements(7);
  for (const auto& owned : ps.Interfaces()) {
    TInterface* i = owned.get();
    if (request.OnlyElement && request.OnlyElement != i) continue;
    const interfacelinks::TLimitSetView set =
        interfacelinks::LimitSetOf(&ps, i->GetLimitGroup() == 0 ? 1 : i->GetLimitGroup());
    if (set.Disabled || !i->IsInMonitoredArea(7) || i->GetEnforceEquality()) continue;
    double limit = i->GetLimit(i->GetLimitGroupRatingSet()) * i->GetLimitGroupPercent() / 100.0;
    if (limit <= 0) continue;
    const double flow = i->GetFlow(0, contingent, nullptr, KyFlowMW, TPowerSystem::UseDCApprox(), 2);
    const double ptdf = i->GetPTDF(nullptr);
    const bool hasContingent = HasContingentElements(*i);
    // The factor of an interface with contingent elements mixes both kinds, so the smaller cut-off
    // applies.
    const double threshold = hasContingent ? std::min(ptdfThreshold, otdfThreshold) : ptdfThreshold;
    if (ptdf < 0) limit = -limit;
    // Without GetMonitorDirection a negative factor does not count, because the transfer then
    // drives the flow away from the positive limit. The negated test also drops a NaN factor.
    if (!(i->GetMonitorDirection() || ptdf > 0) || !(std::fabs(ptdf) > threshold)) continue;
    TTransferLimiterValues v;
    v.TransLim = TransferToLimit(limit, flow, ptdf);
    v.PreTransEst = flow;
    v.OTDF = ptdf;
    // Takes the contingent share out again: a factor of 0.30 with a share of 0.05 gives OTDF 0.30
    // and PTDF 0.25.
    v.PTDF = ptdf - i->GetContingentPTDFPart();
    v.LimitUsed = limit;
    v.Rating = std::fabs(limit);
    add(i, nullptr, v);
  }
}

}  // namespace

// The direction's factors must already be on the branches and interfaces. Nothing here computes
// them, so factors left from another direction would give that direction's limiters.
void FindLinearTransferLimiters(TPowerSystem& ps, TTransferLimiterList& list, const TLinearLimiterRequest& request) {
  list.Clear();
  const double ptdfThreshold = TATCOptions::getATC_IgnorePTDFBelow(1);
  const double otdfThreshold = TATCOptions::getATC_IgnorePTDFBelow(0);
  const bool cutoffWithCtg = TATCOptions::getATCApplyPTDFCutoffWithCTG();
  TLimiterGathering gathering(list);
  auto add = [&](TKyObject* element, TCtgRec* contingency, const TTransferLimiterValues& values) {
    if (request.GatherPerElement)
      gathering.Insert(element, contingency, values);
    else
      list.Add(element, contingency, values);
  };
  const std::vector<TMonitoredBranch> monitored = MonitoredBranches(ps, request.OnlyElement);

  if (request.BaseCase) {
    // Must come before AddBaseCaseInterfaces, which reads the interface flows with their
    // contingent part.
    RefreshContingentInterfaceFlows(ps);
    if (TATCOptions::getGenEnforceMWLimits() && !request.OnlyElement) {
      auto reserveLimiter = [&](TKyObject* side, bool seller) {
        if (!side) return;
        const auto* area = dynamic_cast<const TArea*>(side);
        if (seller && area && area->GetEnforceGenMWLimits() == 0) return;
        if (!dynamic_cast<const TBusGroup*>(side) && !dynamic_cast<const TSuperArea*>(side) &&
            !dynamic_cast<const TInjectionGroup*>(side))
          return;
        const TTransferSideReserves r = GetTransferSideReserves(side);
        // A seller gives the transfer by raising and a buyer takes it by lowering. The room is
        // itself the amount, so no factor is involved, and room of 1e30 is no limit and is not
        // listed.
        const double reserve = Clamp30(seller ? r.Raise : r.Lower);
        if (reserve >= kHuge) return;
        TTransferLimiterValues v;
        v.TransLim = reserve;
        add(side, nullptr, v);
      };
      reserveLimiter(request.Seller, true);
      reserveLimiter(request.Buyer, false);
    }
    for (const TMonitoredBranch& m : monitored) {
      if (m.Limit <= 0) continue;
      const TTRLine& b = *m.Branch;
      if (!(std::fabs(b.GetPTDFFrom()) > ptdfThreshold)) continue;
      TBranchLimitInput in{m.FromFlow, m.ToFlow, b.GetPTDFFrom(), b.GetPTDFTo(), b.GetPTDFFrom(), b.GetPTDFTo(),
                           m.Limit, m.FromMvar, m.ToMvar};
      add(m.Branch, nullptr, ValuesOf(BranchTransferLimit(b, in), m.Limit));
    }
    AddBaseCaseInterfaces(ps, request, ptdfThreshold, otdfThreshold, add);
  }

  if (request.Contingencies) {
    std::vector<TCtgRec*> contingencies;
    if (request.OnlyContingency)
      contingencies.push_back(const_cast<TCtgRec*>(request.OnlyContingency));
    else
      contingencies = ps.CTGSet().GetContingencyList();
    TLODFCalculator lodf;
    // The outage calculator is prepared once, at the first contingency that switches a branch;
    // contingencies with injection changes alone do not need it.
    bool prepared = false;
    std::vector<TTRLine*> interfaceBranches;
    const std::vector<TMonitoredInterface> interfaces = MonitoredInterfaces(ps, request.OnlyElement, interfaceBranches);
    TDCSensitivitySolver injectionSolver;
    bool injectionReady = false;
    std::vector<double> injectionAngles;
    const double topologyKey = LinearCaseCode(ps);
    for (TCtgRec* ctg : contingencies) {
      // The contingency's actions in linear form: switched branches, lost buses and the
      // injection changes of its device actions with their make-up.
      TLinearContingency linear;
      BuildLinearActions(ps, *ctg, linear, topologyKey);
      std::vector<TSwitchedBranch> switched;
      for (TTRLine* b : linear.SwitchedBranches)
        switched.push_back({b, b->IsClosed() ? KyLODFOutage : KyLODFClosure, {}, {}, {}});
      injectionAngles.clear();
      if (linear.HasEffect) {
        if (!injectionReady) injectionReady = injectionSolver.Prepare(ps, request.PhaseShiftersAfterContingency, false);
        // Without a solver this contingency is skipped; the next one with an injection effect
        // tries the preparation again.
        if (!injectionReady) continue;
        injectionSolver.SolveInjection(linear.InjectionChange, injectionAngles);
      }
      auto injectionFlow = [&](const TTRLine& b) {
        return injectionAngles.empty() ? 0.0 : injectionSolver.FlowChangeAnyStatus(b, injectionAngles);
      };
      // Branches the contingency leaves dead (with its lost buses) carry nothing after it and
      // limit nothing (inside an interface their estimate, near 0, counts).
      auto dead = [&linear](const TTRLine* b) {
        return std::find(linear.StatusChangedBranches.begin(), linear.StatusChangedBranches.end(), b) !=
               linear.StatusChangedBranches.end();
      };
      const TContingencyMonitoring monitoring(*ctg);
      if (!prepared && !switched.empty()) {
        // A failed preparation ends the contingency search, and the limiters found up to here are
        // kept.
        if (!lodf.Prepare(ps, request.PhaseShiftersAfterContingency, false)) break;
        prepared = true;
      }
      const std::size_t n = switched.size();
      bool usable = true;
      for (TSwitchedBranch& s : switched) {
        // The calculator is not told the outage again when a factor is read, so the factors of
        // this branch are read out before the next call replaces its angles.
        if (!lodf.ComputeOutageAngles(s.Branch, s.Mode)) {
          usable = false;
          break;
        }
        bool ok = true;
        for (const TMonitoredBranch& m : monitored) s.OnMonitored.push_back(lodf.LODFValue(*m.Branch, ok));
        for (const TSwitchedBranch& other : switched) s.OnSwitched.push_back(lodf.LODFValue(*other.Branch, ok));
        for (const TTRLine* b : interfaceBranches) s.OnInterfaceBranches.push_back(lodf.LODFValue(*b, ok));
      }
      if (!usable) continue;
      // M x = P and M y = F over the switched branches: 1 on the diagonal and minus the
      // factor of branch j for the change of branch i at (j, i).
      std::vector<std::vector<double>> matrix(n, std::vector<double>(n, 0.0));
      // With one switched branch x and y are simply its factor and flow. With two outages of flow
      // 1 and a mutual factor of 0.5, y is (2, 2): a monitored branch with factor 0.1 to both
      // gains 0.4, not 0.2.
      std::vector<double> x(n);
      std::vector<double> y(n);
      const bool dc = TPowerSystem::UseDCApprox();
      for (std::size_t i = 0; i < n; ++i) {
        TTRLine* k = switched[i].Branch;
        matrix[i][i] = 1;
        for (std::size_t j = 0; j < n; ++j)
          if (j != i) matrix[j][i] = -switched[i].OnSwitched[j];
        x[i] = k->GetPTDFFrom();
        // A branch being closed carries nothing yet, so the flow it would have if it were in
        // service is used.
        y[i] = (switched[i].Mode == KyLODFOutage ? k->GetMWFlowAtBus(k->GetFromBus(), dc)
                                                 : k->GetMWFlowAtBusAnyStatus(k->GetFromBus(), dc)) +
               injectionFlow(*k);
      }
      // A singular system skips the contingency. With no switched branch there is nothing to
      // solve, and the injection changes act alone below.
      if (n > 0 && (!SolveSmall(matrix, x) || !SolveSmall(matrix, y))) continue;

      // Branches the contingency closes carry y D and see x D.
      for (std::size_t i = 0; i < n; ++i) {
        if (switched[i].Mode != KyLODFClosure) continue;
        TTRLine& k = *switched[i].Branch;
        if (request.OnlyElement && request.OnlyElement != &k) continue;
        const interfacelinks::TLimitSetView set =
            interfacelinks::LimitSetOf(&ps, k.GetLimitGroup() == 0 ? 1 : k.GetLimitGroup());
        const int status = monitoring.Status(&k);
        // A branch listed as Include skips the limit set and monitoring tests that a default one
        // must pass.
        if (status == ctg_monitor::Exclude || (status == -1 && ctg->UseMonitoringExceptions == 2)) continue;
        if (status != ctg_monitor::Include &&
            (set.Disabled || !k.IsMonitored(7, TLimMonOptions::getLMS_IgnoreRadial(), true, true)))
          continue;
        const int index = set.LineRateSet[1] >= 1 && set.LineRateSet[1] <= 8 ? set.LineRateSet[1] : 1;
        const double limit = k.GetRatingMVA(index) * set.LinePercent;
        // The own factor turns the flow the branch would have at the end angles before closing
        // into the one it carries once closed: y = 1.2 and d = 0.5 give 0.6.
        const double d = switched[i].OnSwitched[i];
        const double flow = y[i] * d;
        const double ptdf = x[i] * d;
        if (limit <= 0 || !(std::fabs(ptdf) > otdfThreshold)) continue;
        // The branch is taken as lossless, so the to end mirrors the from end. The stored factors
        // are 0 because it was open before the contingency.
        TBranchLimitInput in{flow, -flow, ptdf, -ptdf, 0.0, 0.0, limit, 0.0, 0.0};
        add(&k, ctg, ValuesOf(BranchTransferLimit(k, in), limit));
      }
      for (std::size_t l = 0; l < monitored.size(); ++l) {
        const TMonitoredBranch& m = monitored[l];
        if (m.CtgLimit <= 0 || !monitoring.Monitored(m.Branch) || dead(m.Branch)) continue;
        // An opened branch carries nothing afterwards, and one closed by the contingency was
        // handled above.
        if (std::any_of(switched.begin(), switched.end(),
                        [&m](const TSwitchedBranch& s) { return s.Branch == m.Branch; }))
          continue;
        double dP = 0;
        // Starts from the injection changes, then adds what the switched branches shift onto this
        // one: x changes the factor and y the flow.
        double dF = injectionFlow(*m.Branch);
        for (std::size_t i = 0; i < n; ++i) {
          dP += x[i] * switched[i].OnMonitored[l];
          dF += y[i] * switched[i].OnMonitored[l];
        }
        const TTRLine& b = *m.Branch;
        const double fromPTDF = b.GetPTDFFrom() + dP;
        if (!(std::fabs(fromPTDF) > otdfThreshold)) continue;
        // A change that enters at one end leaves at the other, hence the opposite signs. Reactive
        // flows stay at their base case values.
        TBranchLimitInput in{m.FromFlow + dF, m.ToFlow - dF, fromPTDF, b.GetPTDFTo() - dP,
                             b.GetPTDFFrom(), b.GetPTDFTo(), m.CtgLimit, m.FromMvar, m.ToMvar};
        const TBranchLimitResult r = BranchTransferLimit(b, in);
        // With this option the branch must also respond to the transfer before the contingency, so
        // one that does so just through the outage is left out.
        if (cutoffWithCtg && !(std::fabs(r.PTDFWithoutContingency) > ptdfThreshold)) continue;
        add(m.Branch, ctg, ValuesOf(r, m.CtgLimit));
      }
      // Interfaces: their branch elements move by the outage factors; a switched element
      // branch by its own factor.
      for (const TMonitoredInterface& m : interfaces) {
        TInterface& i = *m.Interface;
        if (!monitoring.Monitored(&i)) continue;
        // The loop below adds changes to the interface's own totals; ptdfBase keeps the factor
        // from before them for the cut-off and the result.
        double flow = i.GetFlow(0, false, nullptr, KyFlowMW, dc, 2);
        double ptdf = i.GetPTDF(nullptr);
        const double ptdfBase = ptdf;
        for (const auto& [at, sign] : m.Branches) {
          TTRLine* b = interfaceBranches[at];
          if (b->IsClosed()) {
            // A closed element (also one the contingency opens: its own factor of -1 takes
            // its post-injection flow away) moves with the injection changes and the switched
            // branches.
            flow += sign * injectionFlow(*b);
            for (std::size_t k = 0; k < n; ++k) {
              flow += sign * y[k] * switched[k].OnInterfaceBranches[at];
              ptdf += sign * x[k] * switched[k].OnInterfaceBranches[at];
            }
            continue;
          }
          // An open element the contingency closes carries its own factor (1 / (1 + x)) times
          // its flow after the changes.
          const auto own = std::find_if(switched.begin(), switched.end(),
                                        [b](const TSwitchedBranch& sw) { return sw.Branch == b; });
          if (own == switched.end()) continue;
          const std::size_t k = static_cast<std::size_t>(own - switched.begin());
          flow += sign * y[k] * own->OnSwitched[k];
          ptdf += sign * x[k] * own->OnSwitched[k];
        }
        // The sign follows the factor after the contingency, which the outage may have turned: 0.1
        // with a change of -0.3 is -0.2 and is held against -m.Limit.
        const double limit = ptdf < 0 ? -m.Limit : m.Limit;
        if (!(i.GetMonitorDirection() || ptdf > 0) || !(std::fabs(ptdf) > otdfThreshold)) continue;
        if (cutoffWithCtg && !(std::fabs(ptdfBase) > ptdfThreshold)) continue;
        TTransferLimiterValues v;
        v.TransLim = TransferToLimit(limit, flow, ptdf);
        v.PreTransEst = flow;
        v.OTDF = ptdf;
        v.PTDF = ptdfBase;
        v.LimitUsed = limit;
        v.Rating = m.Limit;
        add(&i, ctg, v);
      }
    }
  }
  if (request.GatherPerElement) gathering.Select();
}

void ContingencyElementTransferFactors(TPowerSystem& ps, TCtgRec* contingency, const TKyObject* element,
                                       double& ptdf, double& otdf) {
  // Zeros are the answer for a missing argument and also when the search finds no limiter, for
  // example for an element that is not monitored.
  ptdf = otdf = 0;
  if (!contingency || !element) return;
  // With the cut-offs at 0 even a tiny factor yields a limiter to read from. An outage factor of
  // exactly 0 still fails the test and leaves both results at 0. The former cut-offs return when
  // the function ends.
  const TATCThresholdOverride thresholds(0.0, 0.0);
  TTransferLimiterList list(&ps, 9999, 5, 5, 20.0);
  list.SetAcceptAll(true);
  TLinearLimiterRequest request;
  request.BaseCase = false;
  request.Contingencies = true;
  request.PhaseShiftersAfterContingency = TCTGOptions::getCTG_CalculationMethod() == 2;
  request.OnlyElement = element;
  request.OnlyContingency = contingency;
  FindLinearTransferLimiters(ps, list, request);
  // The amount itself is not used. PTDF is the factor before the contingency and OTDF the one
  // after it.
  if (list.Count() > 0) {
    ptdf = list.Items(0)->GetPTDF();
    otdf = list.Items(0)->GetOTDF();
  }
}

}  // namespace ky
