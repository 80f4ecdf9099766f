// How an injection group shares a change of injection among its devices.
//
// Each point first gets a working factor: its participation factor, or 0 when its device
// may not take part in this change. The working factors are then normalised level by level
// through nested groups: a device's share is the product, along its path, of each point's
// working factor over the sum at its level. ApplyInjectionChange gives each device the amount
// times its share, limits it and writes it to the device (or to the case's linear injection
// vector). The caller calls again with the remainder when devices hit their limits.
//
// Walks through nested groups keep their own stacks.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr double kLimitTolerance = 0.00001;
constexpr double kMeritTolerance = 0.0001;
constexpr TPointTypeSet kBusDevices = PointTypes({KyPointGen, KyPointLoad, KyPointShunt});

bool InjectionChangeUseDC() { return TPowerSystem::UseDCApprox(); }

// A zero amount gives 0, so none of the directional limit tests in PrepareFactors applies to it.
int InjectionChangeSignOf(double amount) { return amount > 0 ? 1 : amount < 0 ? -1 : 0; }

// Null means either that the point is not a group point or that its device is not an injection
// group; callers that must tell these apart also look at GetType().
TInjectionGroup* NestedOf(const TPartPoint* point) {
  return point->GetType() == KyPointGroup ? dynamic_cast<TInjectionGroup*>(point->GetDevice())
                                          : nullptr;
}

// A device without a bus counts as open.
bool Closed(const TPSShuntObject& device) {
  return device.GetStatus() && device.GetBus() && device.GetBus()->IsConnected();
}

bool Marked(const TPSShuntObject& device, bool linear) {
  return linear && device.GetBus() && device.GetBus()->GetLinearMark() != 0;
}

// A type set for normalising: the group type joins any non-empty set.
TPointTypeSet WithGroups(TPointTypeSet types) {
  // Generators may sit inside nested groups, so the group points have to be collected even when
  // the caller asks for generators alone. KyPointsAll passes through unaltered.
  return types == KyPointsAll ? types : static_cast<TPointTypeSet>(types | (1U << KyPointGroup));
}

// Adds the injection at the bus's slot of the case's linear vector (slack buses keep none).
void AddLinearInjection(const TBus* bus, double value) {
  if (!bus || bus->GetBusType() == KyBusTypeSlack) return;
  TPowerSystem* ps = bus->GetCase();
  // Table indexes count from 1, so slot 1 is element 0 of the vector. A bus without a slot, or one
  // beyond the vector's present size, is skipped.
  const int slot = bus->GetTableIndex();
  if (!ps || slot < 1) return;
  std::vector<double>& vector = ps->LinearInjections();
  if (static_cast<std::size_t>(slot) <= vector.size()) vector[static_cast<std::size_t>(slot - 1)] += value;
}

void AddToArea(const TPSShuntObject& device, double value, bool interchange, bool makeUp) {
  // A device without an area contributes to neither total.
  TArea* area = device.GetArea();
  if (!area) return;
  if (interchange) area->SetUnspecifiedInterchange(area->GetUnspecifiedInterchange() + value);
  if (makeUp) area->SetMakeUpTotal(area->GetMakeUpTotal() + value);
}

// Whether a nested group's points hold a non-zero working factor of the types, for every
// group reached from Root (post-order, remembered per group).
class TNonZeroMemo {
 public:
  // The remembered answers hold as long as the working factors do, so an object is made after
  // PrepareFactors has run and used for one walk.
  explicit TNonZeroMemo(TPointTypeSet types) : types_(WithGroups(types)) {}

  bool Of(const TInjectionGroup* root) {
    if (const auto it = memo_.find(root); it != memo_.end()) return it->second;
    // Frames: a group, its collected points and the next one to look at.
    struct TFrame {
      const TInjectionGroup* Group;
      std::vector<TPartPoint*> Points;
      std::size_t Next = 0;
      bool Any = false;
    };
    std::vector<TFrame> stack;
    const auto push = [&](const TInjectionGroup* g) {
      TFrame frame{g, {}, 0, false};
      g->CollectPoints(frame.Points, types_, nullptr, false);
      stack.push_back(std::move(frame));
    };
    push(root);
    while (!stack.empty()) {
      TFrame& top = stack.back();
      // One non-zero factor settles the group, so the rest of its points are not looked at.
      if (top.Any || top.Next >= top.Points.size()) {
        const bool any = top.Any;
        memo_[top.Group] = any;
        stack.pop_back();
        // The frame below is the group that pushed this one, so a positive answer travels up one
        // level at a time.
        if (!stack.empty() && any) stack.back().Any = true;
        continue;
      }
      const TPartPoint* point = top.Points[top.Next++];
      if (point->GetType() != KyPointGroup) {
        // The absolute value lets negative factors count as well.
        if (std::fabs(point->GetWorkingFactor()) > 0) top.Any = true;
        continue;
      }
      const TInjectionGroup* nested = NestedOf(point);
      if (!nested || nested->IsCircular()) continue;
      if (const auto it = memo_.find(nested); it != memo_.end()) {
        if (it->second) top.Any = true;
        continue;
      }
      // Entered before the group's points are read, so that meeting it again ends at the lookup
      // above instead of pushing it without end. Its real answer replaces this one when its frame
      // is popped.
      memo_[nested] = false;  // a cycle met on the way counts as nothing
      // This may reallocate the stack and leave the reference top dangling, so nothing uses it
      // afterwards. Next was already advanced, so the parent resumes at its following point.
      push(nested);
    }
    return memo_[root];
  }

 private:
  TPointTypeSet types_;
  std::unordered_map<const TInjectionGroup*, bool> memo_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Factors

void TInjectionGroup::PrepareFactors(const TFactorFlags& flags) {
  // Writes the working factor that NormalizeFactors, HasNonZeroFactor and GetMeritOrderGens read,
  // so it has to run before them. Because later calls overwrite these factors, results taken from
  // them belong to the latest set of flags.
  const int s = InjectionChangeSignOf(flags.Amount);
  const bool dc = InjectionChangeUseDC();
  WalkPoints([&](const TInjectionGroup* group, TPartPoint* point) {
    // The restriction is that of the group holding the point, so a nested group can limit its
    // points to another area than its parent does.
    const TArea* restriction = group->GetAreaRestriction();
    double w = point->GetParFac(false);
    if (const auto* load = point->GetType() == KyPointLoad ? dynamic_cast<const TBusLoad*>(point->GetDevice()) : nullptr) {
      // The first condition that applies excludes the load. The load floor matters for a positive
      // amount, because more injection means less load, and a load of 0.00001 or less has nothing
      // left to give.
      if (Marked(*load, flags.LinearMode))
        w = 0;
      else if (flags.ClosedLoadsOnly && !Closed(*load))
        w = 0;
      else if (flags.ExcludeNonAGC && !flags.DropNonAGCShare && !load->GetAGC())
        w = 0;
      else if (restriction && load->GetArea() != restriction)
        w = 0;
      else if (flags.EnforceLoadFloor && s > 0 && load->GetMW(dc) <= kLimitTolerance)
        w = 0;
    } else if (const auto* gen = point->GetType() == KyPointGen ? dynamic_cast<const TGen*>(point->GetDevice()) : nullptr) {
      if (Marked(*gen, flags.LinearMode)) {
        w = 0;
      } else {
        if (flags.OnlineGensOnly && !gen->IsOnline(false)) w = 0;
        // With ExcludeNonAGC alone the unit drops out and the others absorb its share. With
        // DropNonAGCShare it keeps its factor here and ApplyToGen later discards the amount. For
        // two units of factor 50 and an amount of 100, one of them without AGC, the AGC unit gets
        // 100 in the first case and 50 in the second.
        if (flags.ExcludeNonAGC && !flags.DropNonAGCShare && !gen->GetAGC()) w = 0;
        if (restriction && gen->GetArea() != restriction) w = 0;
      }
      if (flags.EnforceGenLimits) {
        // A unit is left out when it has no room in the direction of the change. At 100 with a
        // maximum of 100 it gets 0 for an increase but keeps its factor for a decrease. This is
        // what lets a repeated call spread the remainder over the units that still have room.
        const double mw = gen->GetMW(false);
        if (s > 0 && gen->GetMWMax() - mw <= kLimitTolerance) w = 0;
        if (s < 0 && mw - gen->GetMWMin() <= kLimitTolerance) w = 0;
      }
    } else if (const auto* shunt = point->GetType() == KyPointShunt ? dynamic_cast<const TSwitchedSHunt*>(point->GetDevice()) : nullptr) {
      if (!flags.ShuntsTakePart || Marked(*shunt, flags.LinearMode) || !Closed(*shunt)) w = 0;
    } else if (point->GetType() == KyPointShunt && !flags.ShuntsTakePart) {
      // Reached by shunt points whose device is not a TSwitchedSHunt.
      w = 0;
    }
    point->SetWorkingFactor(w);
    // A circular nested group is not entered.
    const TInjectionGroup* nested = NestedOf(point);
    // 1 lets the walk go into the nested group, 0 keeps it out.
    return nested && !nested->IsCircular() ? 1 : 0;
  });
}

bool TInjectionGroup::HasNonZeroFactor(TPointTypeSet types) const {
  // A new memo for each call, since the working factors may have changed since the last one.
  TNonZeroMemo memo(types);
  return memo.Of(this);
}

void TInjectionGroup::NormalizeFactors(std::vector<TPartPoint*>* points,
                                       std::vector<TPSElement*>* devices,
                                       std::vector<double>* factors, TPointTypeSet types,
                                       double share, bool includeGroupPoints) {
  // The output vectors run in parallel, may each be null and are appended to, not cleared. Take a
  // group with a unit of factor 30 and a nested group of factor 10 that holds units of 1 and 3:
  // the shares are 30/40 = 0.75, then 0.25 * 1/4 = 0.0625 and 0.25 * 3/4 = 0.1875, which sum to 1.
  TNonZeroMemo nonZero(types);
  struct TFrame {
    TInjectionGroup* Group;
    double Share;
    std::vector<TPartPoint*> Points;
    double Sum = 0;
    std::size_t Next = 0;
  };
  std::vector<TFrame> stack;
  std::unordered_set<const TInjectionGroup*> onPath;
  const auto push = [&](TInjectionGroup* group, double f) {
    // Holds the groups between the root and the current frame, not every group seen. A group
    // reached along two separate branches therefore gets a share from both, while one that
    // contains itself is not entered again.
    onPath.insert(group);
    TFrame frame{group, f, {}, 0, 0};
    group->CollectPoints(frame.Points, WithGroups(types), this, false);
    for (const TPartPoint* p : frame.Points) {
      if (p->GetType() == KyPointGroup) {
        const TInjectionGroup* nested = NestedOf(p);
        // A nested group with no usable device stays out of the sum, so its siblings take its
        // part. With a unit and such a group both at factor 50, the unit gets the whole share.
        if (!nested || nested->IsCircular() || !nonZero.Of(nested)) continue;
      }
      frame.Sum += p->GetWorkingFactor();
    }
    stack.push_back(std::move(frame));
  };
  push(this, share);
  while (!stack.empty()) {
    TFrame& top = stack.back();
    if (top.Next >= top.Points.size()) {
      onPath.erase(top.Group);
      stack.pop_back();
      continue;
    }
    TPartPoint* p = top.Points[top.Next++];
    const double d = top.Sum;
    const double w = p->GetWorkingFactor();
    TInjectionGroup* nested = NestedOf(p);
    const bool live = nested && !nested->IsCircular() && nonZero.Of(nested);
    const bool groupPoint = p->GetType() == KyPointGroup;
    if (!groupPoint || includeGroupPoints) {
      if (devices) devices->push_back(p->GetDevice());
      if (points) points->push_back(p);
      // The first test matches the sum, which leaves such groups out; the second avoids dividing
      // by zero. When group points are included, a group's share is listed along with those of its
      // own devices, so the whole list can add up to more than 1.
      if (factors) factors->push_back((groupPoint && !live) || d == 0 ? 0.0 : top.Share * w / d);
    }
    // A level whose factors sum to 0 still passes its nested groups on with a share of 0, so their
    // devices are listed with factor 0. The arguments are computed before the push, after which
    // top may no longer be valid.
    if (groupPoint && live && !onPath.contains(nested)) push(nested, d == 0 ? 0.0 : top.Share * w / d);
  }
}

void TInjectionGroup::ComputeFactors(std::vector<TPartPoint*>* points,
                                     std::vector<TPSElement*>* devices,
                                     std::vector<double>* factors, TPointTypeSet types,
                                     const TFactorFlags& flags, bool includeGroupPoints) {
  // Cleared before the circular test, so a circular group answers empty vectors instead of the
  // caller's old contents.
  if (points) points->clear();
  if (devices) devices->clear();
  if (factors) factors->clear();
  if (IsCircular()) return;
  PrepareFactors(flags);
  NormalizeFactors(points, devices, factors, types, 1.0, includeGroupPoints);
}

void TInjectionGroup::ComputeDeviceFactors(std::vector<TPSElement*>& devices,
                                           std::vector<double>& factors, TPointTypeSet types,
                                           const TFactorFlags& flags, bool includeGroupPoints) {
  ComputeFactors(nullptr, &devices, &factors, types, flags, includeGroupPoints);
}

double TInjectionGroup::GetPointPercent(const TPartPoint* point) {
  if (IsCircular()) return 0;
  // Asking for a percentage is not a pure read: ComputeFactors rewrites the group's working
  // factors with the default flags. Do not call this between preparing factors for a change and
  // using them.
  std::vector<TPartPoint*> points;
  std::vector<double> factors;
  ComputeFactors(&points, nullptr, &factors, PointTypes({KyPointGen, KyPointLoad, KyPointShunt, KyPointGroup}),
                 TFactorFlags::Default(), true);
  // Finds the first listing, so a point in a group reached along two branches reports the share of
  // the first branch alone.
  const auto it = std::find(points.begin(), points.end(), point);
  if (it == points.end()) return 0;
  return 100.0 * factors[static_cast<std::size_t>(it - points.begin())];
}

void TInjectionGroup::GetDeviceBusesAndFactors(std::vector<TBus*>& buses,
                                               std::vector<float>& factors) {
  buses.clear();
  factors.clear();
  std::vector<TPSElement*> devices;
  std::vector<double> normalized;
  ComputeDeviceFactors(devices, normalized, kBusDevices, TFactorFlags{}, false);
  // Both vectors are filled together and stay aligned. A bus with several devices appears once for
  // each of them.
  for (std::size_t i = 0; i < devices.size(); ++i)
    if (const auto* d = dynamic_cast<const TPSShuntObject*>(devices[i])) {
      buses.push_back(d->GetBus());
      factors.push_back(static_cast<float>(normalized[i]));
    }
}

// ---------------------------------------------------------------------------------------
// Applying a change

namespace {

// The fractions (MW S, I, Z, Mvar S, I, Z) of a load change of the model.
std::array<double, 6> LoadFractions(const TBusLoad& load, const TInjectionChange& c) {
  std::array<double, 6> f{};
  if (c.LoadModel == KyLoadModelFractions) {
    const std::array<float, 6>& set = c.UseFirstFractions ? c.FirstFractions : c.SecondFractions;
    for (std::size_t k = 0; k < 6; ++k) f[k] = set[k];
    return f;
  }
  const double mw[3] = {load.GetSMW(), load.GetIMW(), load.GetZMW()};
  const double mvar[3] = {load.GetSMvar(), load.GetIMvar(), load.GetZMvar()};
  const double mwSum = mw[0] + mw[1] + mw[2];
  const double mvarSum = mvar[0] + mvar[1] + mvar[2];
  // Parts of 60, 20 and 20 give 0.6, 0.2 and 0.2. When they sum to 0 there is no ratio to keep,
  // and the whole change goes to the first, constant power part.
  for (std::size_t k = 0; k < 3; ++k) {
    f[k] = mwSum == 0 ? (k == 0 ? 1.0 : 0.0) : mw[k] / mwSum;
    f[k + 3] = mvarSum == 0 ? (k == 0 ? 1.0 : 0.0) : mvar[k] / mvarSum;
  }
  return f;
}

// The load's share of a change; answers the injection it takes.
double ApplyToLoad(TBusLoad& load, double q, const TInjectionChange& c) {
  const bool dc = InjectionChangeUseDC();
  const TBus* bus = load.GetBus();
  // More injection means less load, so the sign turns here and turns back in the answer.
  double p = -q;
  // These tests act on the amount, after the shares are fixed, so what a load cannot take is not
  // passed to the others in this call. A load of 30 asked for an injection of 50 has p cut from
  // -50 to -30 and answers 30.
  if (Marked(load, c.LinearMode))
    p = 0;
  else if (c.ClosedLoadsOnly && !Closed(load))
    p = 0;
  else if (c.DropNonAGCShare && !load.GetAGC())
    p = 0;
  else if (c.EnforceLoadFloor && p < 0 && load.GetMW(dc) + p < 0)
    p = -load.GetMW(dc);
  // The parts are stored before scaling, so changes worked out in scaled MW and Mvar are divided
  // by these before AddParts.
  const double kP = load.GetMWScale(true);
  const double kQ = load.GetMvarScale();
  const double pf = c.PowerFactor;
  double r = 0;
  double qnOverPn = 0;
  double pn = 0;
  // The power factor selects the mode. At 0 the whole amount is reactive. A positive value fixes
  // the ratio: 0.8 gives tan(acos(0.8)) = 0.75, so 40 MW brings 30 Mvar. A negative value keeps
  // the load's own ratio.
  if (pf == 0) {
    r = p;
    p = 0;
  } else if (pf > 0) {
    r = std::tan(std::acos(pf)) * p;
  } else {
    const bool force = !c.ClosedLoadsOnly;
    pn = load.GetNominalMW(force) * kP;
    const double qn = load.GetNominalMvar(force, dc) * kQ;
    if (pn != 0) {
      // Stored once and reused, so a series of small changes follows the ratio the load had at the
      // first of them instead of one drifting with each step.
      if (!load.IsPowerFactorStored()) load.StorePowerFactor(dc, true, force);
      qnOverPn = qn / pn;
      r = std::tan(std::acos(load.GetStoredPowerFactor())) * p * c.QMultiplier;
      // The arc cosine gives no negative angle, so for a load whose Mvar and MW have opposite
      // signs the sign is put back here.
      if (qnOverPn < 0) r = -r;
    }
  }
  const double taken = -p;
  // In linear mode the injection goes to the case's vector and the load's parts stay as they are.
  if (c.LinearMode) {
    AddLinearInjection(bus, taken);
    return taken;
  }
  if (p == 0 && r == 0) return taken;
  if (c.LoadModel == KyLoadModelConstantPower) {
    load.AddParts(static_cast<float>(p / kP), static_cast<float>(r / kQ), 0, 0, 0, 0);
    return taken;
  }
  const std::array<double, 6> f = LoadFractions(load, c);
  const double v = bus ? bus->GetVoltPU() : 1.0;
  double dP = 0;
  double dQ = 0;
  if (pf != 0) {
    // The parts are nominal values at 1 per unit voltage, so the change is enlarged or reduced
    // until the load moves by p at the present voltage. At 0.95 with half constant power and half
    // constant impedance the divisor is 0.5 + 0.9025 * 0.5 = 0.95125, and 10 MW becomes about
    // 10.51.
    dP = p / (v * v * f[2] + v * f[1] + f[0]);
    if (pf > 0)
      dQ = std::tan(std::acos(pf)) * dP;
    else if (load.IsPowerFactorStored()) {
      dQ = c.QMultiplier * std::tan(std::acos(load.GetStoredPowerFactor())) * dP;
      if (qnOverPn < 0 && pn != 0) dQ = -dQ;
    }
  } else {
    dQ = r / (v * v * f[5] + v * f[4] + f[3]);
  }
  // The fractions hold three MW values and then three Mvar values, while AddParts takes MW and
  // Mvar in pairs; hence the indexes 0, 3, 1, 4, 2, 5.
  load.AddParts(static_cast<float>(dP * f[0] / kP), static_cast<float>(dQ * f[3] / kQ),
                static_cast<float>(dP * f[1] / kP), static_cast<float>(dQ * f[4] / kQ),
                static_cast<float>(dP * f[2] / kP), static_cast<float>(dQ * f[5] / kQ));
  return taken;
}

double ApplyToGen(TGen& gen, double q, const TInjectionChange& c) {
  const double mw0 = gen.GetMW(false);
  if (Marked(gen, c.LinearMode) || (c.DropNonAGCShare && !gen.GetAGC())) {
    q = 0;
  } else if (c.EnforceGenLimits) {
    // A unit at 90 with a maximum of 100 that is asked for 25 gives 10. The shortfall shows in the
    // answer and is left for the caller to place.
    if (q > 0 && mw0 + q > gen.GetMWMax()) q = gen.GetMWMax() - mw0;
    if (q < 0 && mw0 + q < gen.GetMWMin()) q = gen.GetMWMin() - mw0;
  }
  if (c.LinearMode)
    AddLinearInjection(gen.GetBus(), q);
  else
    gen.SetMW(static_cast<float>(mw0 + q));
  return q;
}

// Only what the shunt took counts: nothing when it is open, its bus disconnected, the
// change is not reactive, or the case uses the DC approximation.
double ApplyToShunt(TSwitchedSHunt& shunt, double q, const TInjectionChange& c) {
  double applied = q;
  if (Marked(shunt, c.LinearMode) || !Closed(shunt) || c.PowerFactor != 0) applied = 0;
  if (InjectionChangeUseDC()) return 0;
  if (applied != 0) {
    TPowerSystem* ps = shunt.GetCase();
    shunt.SetNominalMvar(static_cast<float>(shunt.GetNominalMvar() + applied),
                         ps ? &ps->SwitchedShuntTotals() : nullptr,
                         ps && ps->GetKeepShuntTotals());
  }
  return applied;
}

}  // namespace

double TInjectionGroup::ApplyInjectionChange(const TInjectionChange& c, bool& nothingApplied) {
  const double divisor = c.Divisor == 0 ? 1.0 : c.Divisor;
  const bool hasGens = GetGenAndLoadMW(0).HasGen;
  TFactorFlags flags;
  flags.DropNonAGCShare = c.DropNonAGCShare;
  flags.OnlineGensOnly = c.OnlineGensOnly;
  flags.ClosedLoadsOnly = c.ClosedLoadsOnly;
  // Shunts supply reactive power, so they join when the change is purely reactive, the same
  // condition ApplyToShunt tests.
  flags.ShuntsTakePart = c.PowerFactor == 0;
  flags.LinearMode = c.LinearMode;
  flags.Amount = c.Amount;
  flags.EnforceGenLimits = c.EnforceGenLimits;
  flags.EnforceLoadFloor = c.EnforceLoadFloor;
  flags.ExcludeNonAGC = c.ExcludeNonAGC;
  std::vector<TPSElement*> devices;
  std::vector<double> factors;
  // Has to precede the merit order branch as well, although that branch does not use the two
  // vectors: GetMeritOrderGens sorts by the working factors written here.
  ComputeDeviceFactors(devices, factors, c.Types, flags, false);
  if (c.UseMeritOrder && hasGens)
    return ApplyMeritOrderChange(c.AllowOpeningUnits, nothingApplied, c.Amount,
                                 c.AddToAreaInterchange, c.AddToAreaMakeUp, divisor, c.LinearMode);
  // On the proportional path nothingApplied is written in this one place and otherwise keeps the
  // value the caller passed in, whereas the merit order path sets it to false at its start.
  if (!HasNonZeroFactor(c.Types)) {
    nothingApplied = true;
    return 0;
  }
  double result = 0;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    auto* device = dynamic_cast<TPSShuntObject*>(devices[i]);
    if (!device) continue;
    double q = c.Amount * factors[i];
    if (auto* load = dynamic_cast<TBusLoad*>(device))
      q = ApplyToLoad(*load, q, c);
    else if (auto* gen = dynamic_cast<TGen*>(device))
      q = ApplyToGen(*gen, q, c);
    else if (auto* shunt = dynamic_cast<TSwitchedSHunt*>(device))
      q = ApplyToShunt(*shunt, q, c);
    AddToArea(*device, q / divisor, c.AddToAreaInterchange, c.AddToAreaMakeUp);
    // Sums what the devices took, not what they were asked for. If 100 is shared equally by two
    // units and one has room for just 20, the result is 70. With the generator limits enforced, a
    // second call for 30 leaves the full unit out and gives everything to the other.
    result += q;
  }
  return result;
}

std::vector<TGen*> TInjectionGroup::GetMeritOrderGens() const {
  // Reads the working factors as the last PrepareFactors left them. With a unit A of factor 5 and
  // a group of factor 8 holding B at 2 and C at 9, the order is C, B, A: the group's own factor
  // places it, and its inner factors order its units.
  std::vector<TGen*> gens;
  if (IsCircular()) return gens;
  // Each level's generator and group points, larger working factor first (equal factors
  // keep their order); a group point expands in place.
  const auto sorted = [](const TInjectionGroup* g) {
    std::vector<TPartPoint*> points;
    g->CollectPoints(points, PointTypes({KyPointGen, KyPointGroup}), nullptr, false);
    // The stable sort keeps the collected order among equal factors, so repeated calls move the
    // units in the same sequence.
    std::stable_sort(points.begin(), points.end(), [](const TPartPoint* a, const TPartPoint* b) {
      return a->GetWorkingFactor() > b->GetWorkingFactor();
    });
    return points;
  };
  struct TFrame {
    const TInjectionGroup* Group;
    std::vector<TPartPoint*> Points;
    std::size_t Next = 0;
  };
  std::vector<TFrame> stack;
  std::unordered_set<const TInjectionGroup*> onPath{this};
  stack.push_back({this, sorted(this), 0});
  while (!stack.empty()) {
    TFrame& top = stack.back();
    if (top.Next >= top.Points.size()) {
      onPath.erase(top.Group);
      stack.pop_back();
      continue;
    }
    const TPartPoint* point = top.Points[top.Next++];
    if (const TInjectionGroup* nested = NestedOf(point)) {
      // The insertion fails when the group is already on the current path, which ends a cycle. The
      // name is erased when the frame is popped, so another branch may enter the same group again.
      if (!nested->IsCircular() && onPath.insert(nested).second)
        stack.push_back({nested, sorted(nested), 0});
    } else if (auto* gen = dynamic_cast<TGen*>(point->GetDevice())) {
      gens.push_back(gen);
    }
  }
  return gens;
}

double TInjectionGroup::ApplyMeritOrderChange(bool allowOpening, bool& nothingApplied,
                                              double amount, bool addToInterchange,
                                              bool addToMakeUp, double divisor, bool linear) {
  if (divisor == 0) divisor = 1;
  nothingApplied = false;
  // What is still to be placed, in the sign of the change. For +70, a unit at 80 of 100 takes 20
  // and the next one in order is asked for the remaining 50.
  double e = amount;
  double applied = 0;
  for (TGen* gen : GetMeritOrderGens()) {
    if (std::fabs(e) <= kMeritTolerance) break;
    const double mw = gen->GetMW(false);
    // Requires an online unit with room in the direction of what remains, so units already at
    // their limit are passed over.
    const bool movable = gen->IsOnline(false) && ((e > 0 && gen->GetMWMax() - mw > 0) ||
                                                  (e < 0 && mw - gen->GetMWMin() > 0));
    if (!movable) continue;
    double f = 0;
    // In this mode units are opened whole or left alone. For -50, a unit of 30 is opened and -20
    // remains; a following unit of 40 is skipped, and a later one of 20 or less may still go.
    if (e < 0 && allowOpening) {
      // A whole unit goes when the remaining decrease takes at least its output.
      const double setpoint = gen->GetGenMW();
      if (gen->GetStatus() && setpoint >= 0 && e + setpoint <= 0) {
        f = -setpoint;
        if (linear)
          AddLinearInjection(gen->GetBus(), f);
        else
          gen->ChangeStatus(0);
        e -= f;
        if (e > 0) e = 0;
      }
    } else if (linear) {
      const double setpoint = gen->GetGenMW();
      // The movement is worked out against the limits without touching the unit, since in linear
      // mode just the injection vector changes.
      f = std::clamp(setpoint + e, static_cast<double>(gen->GetMWMin()),
                     static_cast<double>(gen->GetMWMax())) -
          setpoint;
      AddLinearInjection(gen->GetBus(), f);
      e -= f;
    } else {
      f = gen->ChangeMW(1, true, -1, e);
      e -= f;
    }
    applied += f;
    AddToArea(*gen, f / divisor, addToInterchange, addToMakeUp);
  }
  // Here the flag reports that part of the amount is left over, even when some units did move.
  if (std::fabs(e) > kMeritTolerance) nothingApplied = true;
  return applied;
}

// ---------------------------------------------------------------------------------------
// Further operations on changes

void TInjectionGroup::ZeroDevices(bool zeroMW, bool zeroMvar, bool genAGCOnly,
                                  const TFactorFlags& base, bool agcLoadsOnly) {
  // The computation serves to collect the devices and the factors go unused. Excluded devices are
  // still listed, with factor 0, which is why AGC is tested again below.
  TFactorFlags flags = base;
  flags.ExcludeNonAGC = genAGCOnly;
  flags.DropNonAGCShare = agcLoadsOnly;
  std::vector<TPSElement*> devices;
  std::vector<double> factors;
  ComputeDeviceFactors(devices, factors, PointTypes({KyPointGen, KyPointLoad, KyPointShunt, KyPointGroup}),
                       flags, false);
  // Either flag limits both generators and loads to those with AGC; with neither set, all of them
  // are taken. Shunts are not subject to this test.
  const auto taken = [&](bool agc) {
    return (!agcLoadsOnly && (!genAGCOnly || agc)) || (agcLoadsOnly && agc);
  };
  for (TPSElement* device : devices) {
    if (auto* gen = dynamic_cast<TGen*>(device)) {
      if (taken(gen->GetAGC()) && zeroMW) gen->SetMW(0);
    } else if (auto* load = dynamic_cast<TBusLoad*>(device)) {
      if (!taken(load->GetAGC())) continue;
      if (zeroMW) load->SetMW(false, 0);
      if (zeroMvar) load->SetMvar(false, 0);
    } else if (auto* shunt = dynamic_cast<TSwitchedSHunt*>(device)) {
      if (zeroMvar) shunt->SetNominalMvar(0);
    }
  }
}

void TInjectionGroup::SaveLoadRatios(std::vector<TPSElement*>& devices,
                                     std::vector<double>& ratios, std::vector<int>& marks,
                                     const TFactorFlags& base, bool agcLoadsOnly) {
  TFactorFlags flags = base;
  flags.DropNonAGCShare = agcLoadsOnly;
  std::vector<double> factors;
  ComputeDeviceFactors(devices, factors, PointTypes({KyPointGen, KyPointLoad, KyPointShunt, KyPointGroup}),
                       flags, false);
  ratios.clear();
  marks.clear();
  const bool force = !flags.ClosedLoadsOnly;
  // Every device gets one entry in both vectors, so that RestoreLoadRatios can match them by
  // index. A load of 100 MW and 20 Mvar stores 0.2 with mark 1; entries with mark 0 hold a filler
  // that must not be used as a ratio.
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const auto* load = dynamic_cast<const TBusLoad*>(devices[i]);
    const double pn = load ? load->GetNominalMW(force) : 0.0;
    if (load && factors[i] != 0 && (!agcLoadsOnly || load->GetAGC()) && pn != 0) {
      ratios.push_back(load->GetNominalMvar(force, false) / pn);
      marks.push_back(1);
    } else {
      ratios.push_back(-9999.0);
      marks.push_back(0);
    }
  }
}

void TInjectionGroup::RestoreLoadRatios(const std::vector<TPSElement*>& devices,
                                        const std::vector<double>& ratios,
                                        const std::vector<int>& marks) {
  const double base = GetDisplaySBase();
  // Expects the three vectors as SaveLoadRatios filled them, in the same order. The Mvar follows
  // the present MW, so this belongs after the MW change.
  for (std::size_t i = 0; i < devices.size() && i < ratios.size() && i < marks.size(); ++i)
    if (auto* load = dynamic_cast<TBusLoad*>(devices[i]); load && marks[i] == 1)
      load->SetMvar(false, ratios[i] * load->GetNominalMW(true) * base);
}

void TInjectionGroup::StoreAppliedValues() {
  const bool dc = InjectionChangeUseDC();
  for (TPSElement* device : GetDevices(PointTypes({KyPointGen, KyPointLoad}))) {
    if (auto* gen = dynamic_cast<TGen*>(device))
      gen->SetStoredValue(gen->GetGenMW());
    else if (auto* load = dynamic_cast<TBusLoad*>(device))
      load->SetStoredValue(static_cast<float>(load->GetMW(dc)));
  }
}

void TInjectionGroup::ResetLoadPowerFactors() {
  // Drops the ratio ApplyToLoad stored, so the next change with a negative power factor records
  // the load's ratio at that time.
  for (TPSElement* device : GetDevices(PointTypes({KyPointLoad})))
    if (auto* load = dynamic_cast<TBusLoad*>(device)) load->ResetStoredPowerFactor();
}

void TInjectionGroup::ZeroOfflineFactors() {
  std::vector<TPartPoint*> points;
  // This changes the point's factor itself rather than its working factor, so a later
  // PrepareFactors does not overwrite it.
  CollectPoints(points, PointTypes({KyPointGen}), nullptr, true);
  for (TPartPoint* point : points)
    if (const auto* gen = dynamic_cast<const TGen*>(point->GetDevice()); gen && !gen->IsOnline(false))
      point->SetFactor(0);
}

void TInjectionGroup::StoreTotals() {
  // The baseline for GetNetInjectionChange, to be taken before a change. It is kept in single
  // precision, so a tiny difference can show even when nothing has moved.
  storedGenMW_ = static_cast<float>(GetGenMWTotal());
  storedLoadMW_ = static_cast<float>(GetLoadMWTotal());
}

double TInjectionGroup::GetGenMWTotal() const {
  double sum = 0;
  for (TPSElement* device : GetDevices(PointTypes({KyPointGen})))
    if (const auto* gen = dynamic_cast<const TGen*>(device)) sum += gen->GetMW(false);
  return sum;
}

double TInjectionGroup::GetLoadMWTotal() const {
  double sum = 0;
  for (TPSElement* device : GetDevices(PointTypes({KyPointLoad})))
    if (const auto* load = dynamic_cast<const TBusLoad*>(device)) sum += load->GetMW(InjectionChangeUseDC());
  return sum;
}

double TInjectionGroup::GetNetInjectionChange() const {
  // Generation going from 500 to 520 and load from 300 to 290 give 20 - (-10) = 30.
  return (GetGenMWTotal() - storedGenMW_) - (GetLoadMWTotal() - storedLoadMW_);
}

TInjectionGroup::TInjectionRange TInjectionGroup::GetInjectionRange(bool withShunts,
                                                                    bool agcOnly,
                                                                    bool startFlag,
                                                                    bool loadsBounded,
                                                                    bool limited) const {
  TInjectionRange r;
  r.SecondFlag = startFlag;
  r.ThirdFlag = startFlag;
  std::vector<TPSElement*> devices;
  std::vector<double> factors;
  GetDevicesAndFactors(devices, factors,
                       withShunts ? kBusDevices : PointTypes({KyPointGen, KyPointLoad}));
  constexpr double kUnbounded = 99999.9;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (factors[i] == 0) continue;
    if (const auto* gen = dynamic_cast<const TGen*>(devices[i])) {
      if (agcOnly && !gen->GetAGC()) continue;
      // Cleared before the online test: an offline unit counts as a device but adds no range.
      r.NoDevice = false;
      if (!gen->IsOnline(false)) continue;
      const double mw = gen->GetMW(false);
      const double up = gen->GetMWMax() - mw;
      const double down = mw - gen->GetMWMin();
      // A unit at 110 with a maximum of 100 would take 10 away from the range of the others; with
      // limited set it adds 0.
      r.Up += limited ? std::max(0.0, up) : up;
      r.Down += limited ? std::max(0.0, down) : down;
    } else if (const auto* load = dynamic_cast<const TBusLoad*>(devices[i])) {
      r.NoDevice = false;
      r.SecondFlag = false;
      if (!loadsBounded) r.ThirdFlag = false;
      // When loads are bounded, a load can raise the injection by no more than its own MW.
      // Otherwise the sum is replaced by the large constant, to which units later in the list
      // still add, so test for a large value rather than for equality.
      r.Up = loadsBounded ? r.Up + std::fabs(load->GetMW(InjectionChangeUseDC())) : kUnbounded;
      r.Down = kUnbounded;
    } else if (const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(devices[i])) {
      r.Down += shunt->GetActualMW();
    }
  }
  return r;
}

TPSSubsystem::TGenAndLoad TInjectionGroup::GetGenAndLoadMW(int kind) const {
  TGenAndLoad r;
  const double base = GetDisplaySBase();
  const TBCPSSubsystem* snapshot = GetSnapshot();
  // Kind 1 answers the snapshot and kind 2 the present values less the snapshot. Without a
  // snapshot both fall back to the present values.
  if (kind == 1 && snapshot) {
    r.GenMW = snapshot->Gen[0] * base;
    r.LoadMW = snapshot->Load[0] * base;
    // From a snapshot the flags mean a non-zero total. In the loop below they mean that such a
    // device exists, even at 0 MW, and ApplyInjectionChange relies on that when it picks the merit
    // order.
    r.HasGen = r.GenMW != 0;
    r.HasLoad = r.LoadMW != 0;
    return r;
  }
  for (TPSElement* device : GetDevices(PointTypes({KyPointGen, KyPointLoad}))) {
    if (const auto* gen = dynamic_cast<const TGen*>(device)) {
      r.HasGen = true;
      r.GenMW += gen->GetMW(false) * base;
    } else if (const auto* load = dynamic_cast<const TBusLoad*>(device)) {
      r.HasLoad = true;
      r.LoadMW += load->GetMW(InjectionChangeUseDC()) * base;
    }
  }
  if (kind == 2 && snapshot) {
    r.GenMW -= snapshot->Gen[0] * base;
    r.LoadMW -= snapshot->Load[0] * base;
  }
  return r;
}

}  // namespace ky
