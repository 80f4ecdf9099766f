/*
 * Plans which generators run at each time point by iterating on prices. Run collects the candidate
 * units and their groups, builds the time points and gives each group a starting price for each
 * point. SolveGenSchedule then finds the most profitable on/off schedule of one unit against those
 * prices, EvaluateTimePoints compares the combined result with the need, and UpdateLambdas moves
 * the prices until the duality gap is within tolerance. The generators of the case serve as
 * working state, so their status and output are saved at the start and put back at the end. The
 * per-generator vectors run parallel to gens_.
 */
#include "analysis/economics/UnitCommitment.h"

#include <algorithm>
#include <cmath>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Caps each of the three state counts, and with them the size of the state table.
constexpr int kMaxStates = 50;
// Half the distance between the two prices probed around a group price. The output of a group can
// jump at a price, and probing just below and just above it shows both ends of the jump.
constexpr double kProbe = 0.0001;

std::size_t Z(int i) { return static_cast<std::size_t>(i); }

void LogUC(const std::u16string& text) { AddMessageToLog(text, true); }

// A log sentence is stored as numbered pieces under one key, and the caller puts the values
// between them.
std::u16string Piece(const char* key, int n) {
  return GetLogText("UCMain", std::string(key) + ":" + std::to_string(n));
}

// The output range and costs of a group's online units at two scaled prices.
struct TGroupDispatch {
  double Low = 0;
  double High = 0;
  double CostLow = 0;
  double CostHigh = 0;
  bool AllAtMax = false;
  bool AllAtMin = false;
};

TGroupDispatch DispatchGroup(const TKyUCBusGroupObject& g, double low, double high) {
  TGroupDispatch r;
  if (g.SuperArea) {
    // The super area call takes the high price first, and the area call below takes the low price
    // first. Swapping either pair would exchange the low and high results.
    const TSuperArea::TLambdaDispatch d = g.SuperArea->DispatchAtLambda(high, low, false, false, true);
    r.Low = d.GenLow;
    r.High = d.GenHigh;
    r.CostLow = d.CostLow;
    r.CostHigh = d.CostHigh;
    r.AllAtMax = d.AllAtMax;
    r.AllAtMin = d.AllAtMin;
  } else if (g.Area) {
    const TArea::TPriceDispatch d = g.Area->GetGenMWAtPrices(true, false, false, low, high);
    r.Low = d.MW1;
    r.High = d.MW2;
    r.CostLow = d.Cost1;
    r.CostHigh = d.Cost2;
    r.AllAtMax = d.AllAtMaximum;
    r.AllAtMin = d.AllAtMinimum;
  }
  return r;
}

// The scaled price at which the group's online units produce MW.
double FindGroupLambda(const TKyUCBusGroupObject& g, double tolerance, double mw) {
  if (g.SuperArea) return g.SuperArea->FindLambda(false, false, false, tolerance, mw);
  if (g.Area) return g.Area->GetIncrementalCostAt(false, false, tolerance, mw);
  return 0;
}

// The cost of the dispatch that meets Need: interpolated between the two probes when the need
// lies within them, their mean otherwise.
double CostAtNeed(const TGroupDispatch& d, double need) {
  // With an output from 100 to 200, costs of 1000 and 3000 and a need of 150, the result is 2000.
  // Requiring Low to be strictly below High avoids a division by zero when both probes give the
  // same output.
  if (d.Low <= need && need <= d.High && d.Low < d.High)
    return d.CostLow + (need - d.Low) / (d.High - d.Low) * (d.CostHigh - d.CostLow);
  return (d.CostLow + d.CostHigh) / 2;
}

double InterpolateCurve(const std::vector<float>& mw, const std::vector<float>& price, double x) {
  // An empty curve, or one whose two vectors differ in length, gives 0.
  if (mw.empty() || mw.size() != price.size()) return 0;
  // Outside the curve the end prices hold; nothing is extrapolated.
  if (x <= mw.front()) return price.front();
  if (x >= mw.back()) return price.back();
  for (std::size_t k = 1; k < mw.size(); ++k) {
    if (x > mw[k]) continue;
    const double span = static_cast<double>(mw[k]) - mw[k - 1];
    // Two points at the same MW form a vertical step. The later price is taken, which also avoids
    // dividing by zero.
    if (span <= 0) return price[k];
    return price[k - 1] + (x - mw[k - 1]) / span * (static_cast<double>(price[k]) - price[k - 1]);
  }
  return price.back();
}

bool TakesPart(const TGen& gen) { return gen.IsUCCandidate(true); }

}  // namespace

// ---------------------------------------------------------------------------------------
// The state programme of one generator

TUCStateModel KyUCStateModel(double coldStartMinutes, double minDownMinutes, double minUpMinutes,
                             double stepMinutes) {
  TUCStateModel m;
  // Written as a negation so that a step of NaN is caught together with zero and negative ones.
  // The default model is returned.
  if (!(stepMinutes > 0)) return m;
  auto count = [&](double minutes) {
    // The 0.01 minute keeps a whole multiple of the step from being cut down by rounding. With 60
    // minute steps, 120 minutes give trunc(2.0002) + 1 = 3 states, and 0 minutes give 1.
    const double steps = std::trunc((minutes + 0.01) / stepMinutes) + 1;
    return static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(kMaxStates)));
  };
  m.Pc = count(coldStartMinutes);
  m.D = count(minDownMinutes);
  m.U = count(minUpMinutes);
  // A start is possible only from off states D .. Pc: a minimum down time longer than the
  // cold-start time would leave a unit that never starts.
  if (m.D > m.Pc) {
    m.D = m.Pc;
    m.DClamped = true;
  }
  return m;
}

// Dynamic programme over the time points. States 1 to Pc count how long the unit has been off, and
// states Pc + 1 to Pc + U how long it has been on. The last state of each range also stands for
// any longer time. With Pc = 3 and U = 2, states 1 to 3 are off and 4 and 5 are on. State 0 is
// unused, so a predecessor of 0 can mean none.
TUCSchedule KySolveUCSchedule(const std::vector<double>& profits, bool onlineAtStart,
                              const TUCStateModel& model, const TUCScheduleCosts& costs) {
  TUCSchedule result;
  const int n = static_cast<int>(profits.size());
  if (n == 0) return result;
  const int pc = model.Pc;
  const int u = model.U;
  // Repeats the limit of KyUCStateModel for a model built elsewhere; with D above Pc no start
  // would be possible.
  const int d = std::min(model.D, pc);
  const int top = pc + u;
  // states[t][s], s = 1 .. Pc + U.
  std::vector<std::vector<TUCTimePointGenState>> states(Z(n), std::vector<TUCTimePointGenState>(Z(top + 1)));
  // Off times beyond the end of the cost table start free of charge.
  auto startCost = [&](int j) { return j < static_cast<int>(costs.StartUp.size()) ? costs.StartUp[Z(j)] : 0.0; };

  // The first point is fixed by the present status. The unit begins in the last state of its
  // range, as if its minimum time had already passed, so it may switch at the second point.
  if (onlineAtStart)
    states[0][Z(top)] = {profits[0], 0, true};
  else
    states[0][Z(pc)] = {0, 0, true};

  for (int t = 1; t < n; ++t) {
    const auto& prev = states[Z(t - 1)];
    auto& cur = states[Z(t)];
    const double b = profits[Z(t)];
    // Reachability and the starting values.
    if (prev[Z(top)].Reachable) {
      cur[1] = {0, 0, true};
      cur[Z(top)] = {b, 0, true};
    }
    if (prev[Z(d)].Reachable || prev[Z(pc)].Reachable) {
      cur[Z(pc + 1)] = {b, 0, true};
      if (prev[Z(pc)].Reachable) cur[Z(pc)] = {0, 0, true};
    }
    for (int k = 2; k <= pc; ++k)
      if (prev[Z(k - 1)].Reachable) cur[Z(k)] = {0, 0, true};
    for (int k = pc + 2; k <= top; ++k)
      if (prev[Z(k - 1)].Reachable) cur[Z(k)] = {b, 0, true};
    // A start from any off state at least D long also makes the first on state reachable.
    for (int j = d; j <= pc; ++j)
      if (prev[Z(j)].Reachable) cur[Z(pc + 1)].Reachable = true;
    // Sets the profit of this point again, for the case where the loop above made the state
    // reachable without giving it a value.
    if (cur[Z(pc + 1)].Reachable) cur[Z(pc + 1)].Value = b;

    // So far Value holds only the profit of this point, 0 when off. This pass replaces it with the
    // best total up to the point and records which state it came from.
    for (int i = 1; i <= top; ++i) {
      TUCTimePointGenState& s = cur[Z(i)];
      if (!s.Reachable) continue;
      const double start = s.Value;
      // With Pc = 1 this state is also the last off state, and the later test for staying off may
      // replace the shutdown.
      if (i == 1 && prev[Z(top)].Reachable) {
        s.Predecessor = top;
        s.Value = prev[Z(top)].Value - costs.ShutDown;
      }
      if (i > 1 && i <= pc && prev[Z(i - 1)].Reachable) {
        s.Predecessor = i - 1;
        s.Value = prev[Z(i - 1)].Value;
      }
      // Staying off wins a tie against the other way into this state.
      if (i == pc && prev[Z(pc)].Reachable &&
          (s.Predecessor == 0 || !(s.Value > prev[Z(pc)].Value))) {
        s.Predecessor = pc;
        s.Value = prev[Z(pc)].Value;
      }
      // The start cost depends on how long the unit was off, so each allowed off state is tried.
      // The strict comparison keeps the shortest off time on a tie.
      if (i == pc + 1) {
        int best = 0;
        double bestValue = 0;
        for (int j = d; j <= pc; ++j) {
          if (!prev[Z(j)].Reachable) continue;
          const double v = prev[Z(j)].Value - startCost(j);
          if (best == 0 || v > bestValue) {
            best = j;
            bestValue = v;
          }
        }
        if (best != 0) {
          s.Predecessor = best;
          s.Value = bestValue + start;
        }
      }
      if (i > pc + 1 && i <= top && prev[Z(i - 1)].Reachable) {
        s.Predecessor = i - 1;
        s.Value = prev[Z(i - 1)].Value + start;
      }
      // Staying in the last on state wins a tie. With U = 1 this is also the first on state, so
      // running on competes with a fresh start.
      if (i == top && prev[Z(top)].Reachable &&
          (s.Predecessor == 0 || prev[Z(top)].Value + start >= s.Value)) {
        s.Predecessor = top;
        s.Value = prev[Z(top)].Value + start;
      }
    }
  }

  // The best state at the last point (the lowest on ties), then back through the
  // predecessors.
  const auto& last = states[Z(n - 1)];
  int state = 0;
  for (int i = 1; i <= top; ++i)
    if (last[Z(i)].Reachable && (state == 0 || last[Z(i)].Value > last[Z(state)].Value)) state = i;
  result.Value = state ? last[Z(state)].Value : 0;
  result.Online.assign(Z(n), false);
  // Follows the predecessors backwards; state 0 before the first point ends the walk. Take an idle
  // unit with Pc = D = U = 1, profits 0, 5 and -3, a start cost of 2 and a shutdown cost of 1. It
  // starts at the second point for 5 - 2 = 3 and stops at the third for 3 - 1 = 2. Running on
  // would give 0, so the schedule is off, on, off.
  for (int t = n - 1; t >= 0 && state > 0; --t) {
    result.Online[Z(t)] = state > pc;
    state = states[Z(t)][Z(state)].Predecessor;
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// Groups and time points

std::string TKyUCBusGroupObject::Description() const {
  if (SuperArea) return "SA " + std::string(TrimBlankView(SuperArea->GetName()));
  if (Area) return "Area " + std::string(TrimBlankView(Area->GetName()));
  return {};
}

double TKyUCTimePointBusGroupObject::Actual() const {
  // Between the two probes the group can meet the need exactly. Otherwise the midpoint counts: a
  // range of 80 to 100 gives 90 for a need of 120.
  if (LowDispatch <= Needed && Needed <= HighDispatch) return Needed;
  return (static_cast<double>(LowDispatch) + HighDispatch) / 2;
}

// ---------------------------------------------------------------------------------------
// The run

TKyUCMainObject::TKyUCMainObject(TPowerSystem& ps) : ps_(&ps) {}

std::string TKyUCMainObject::StatusText() const {
  switch (status_) {
    case KyUCNotStarted: return "Not Yet Started";
    case KyUCValid: return "Valid Solution";
    case KyUCRunning: return "Running";
    case KyUCMaxIterations: return "Invalid Solution: Maximum Iterations";
    case KyUCNoTimePoints: return "Invalid Solution: No Time Points Defined";
    case KyUCCancelled: return "Cancelled";
    default: return {};
  }
}

// Group numbers start at 1, matching genGroup_; an index outside the range gives null.
const TKyUCBusGroupObject* TKyUCMainObject::Group(int index) const {
  return index >= 1 && index <= GroupCount() ? &groups_[Z(index - 1)] : nullptr;
}

TKyUCMainObject* KyCaseUCRun(TPowerSystem* ps) {
  // The cast gives null both when the case holds no run and when it holds an object of another
  // type.
  return ps ? dynamic_cast<TKyUCMainObject*>(ps->UnitCommitment().get()) : nullptr;
}

TKyUCMainObject& KyCaseUnitCommitment(TPowerSystem& ps) {
  TKyUCMainObject* run = KyCaseUCRun(&ps);
  if (!run) {
    auto made = std::make_unique<TKyUCMainObject>(ps);
    run = made.get();
    // The case takes ownership. The raw pointer taken before the move stays valid because the
    // object itself does not move.
    ps.UnitCommitment() = std::move(made);
  }
  return *run;
}

void TKyUCMainObject::ObjectDeleted(const TKyObject* object) {
  // The pointers are only compared here. One match clears all the lists, since they refer to each
  // other by index and removing a single entry would shift the rest.
  if (std::find(gens_.begin(), gens_.end(), object) != gens_.end() ||
      std::any_of(groups_.begin(), groups_.end(), [object](const TKyUCBusGroupObject& g) {
        return static_cast<const TKyObject*>(g.Area) == object ||
               static_cast<const TKyObject*>(g.SuperArea) == object;
      })) {
    gens_.clear();
    genGroup_.clear();
    groups_.clear();
    startOnline_.clear();
    startMW_.clear();
    points_.clear();
  }
}

void TKyUCMainObject::BuildGensAndGroups() {
  gens_.clear();
  genGroup_.clear();
  groups_.clear();
  startOnline_.clear();
  startMW_.clear();
  for (TGen* gen : ps_->Gens()) {
    if (!gen || !gen->IsUCCandidate(false)) continue;
    gens_.push_back(gen);
    // The status and output are saved in step with gens_, for RestoreGens to put back after the
    // run.
    startOnline_.push_back(gen->IsOnline(false));
    startMW_.push_back(static_cast<float>(gen->GetMW(true)));
  }
  ps_->IndexSuperAreas();
  ps_->IndexAreas();
  for (TGen* gen : gens_) {
    TArea* area = gen->GetArea();
    TSuperArea* super = area ? area->GetSuperArea() : nullptr;
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const TKyUCBusGroupObject& g) {
      // A unit belongs to its super area if its area has one, and otherwise to the area itself.
      // Testing for a null super area keeps the two kinds of group apart.
      return super ? g.SuperArea == super : (g.SuperArea == nullptr && g.Area == area);
    });
    if (it == groups_.end()) {
      TKyUCBusGroupObject g;
      if (super)
        g.SuperArea = super;
      else
        g.Area = area;
      groups_.push_back(std::move(g));
      it = groups_.end() - 1;
    }
    // Stored from 1, so code that indexes a vector of groups subtracts 1.
    genGroup_.push_back(static_cast<int>(it - groups_.begin()) + 1);
  }
}

bool TKyUCMainObject::BuildTimePoints() {
  points_.clear();
  const TKyOPFTimePointList* list = ps_->TimePointList();
  if (!list || list->Count() == 0) return false;
  const int first = std::max(1, list->FirstIndex);
  // A last index below the first means up to the end of the list. With 24 points, indices 0 and 0
  // give 1 to 24, while 3 and 30 give 3 to 24.
  const int last = list->LastIndex >= first ? std::min(list->LastIndex, list->Count()) : list->Count();
  if (first > last) return false;
  stepDays_ = TUCOptions::getTimeStep() / 1440.0;
  const double start = list->TimePointAt(first)->TimeStamp;
  for (int i = first; i <= last; ++i) {
    auto p = std::make_unique<TKyUCTimePoint>();
    p->Run = this;
    p->Position = i - first + 1;
    p->CaseIndex = i;
    // The times are spaced evenly from the stamp of the first point used, with the time step
    // converted from minutes to days; 60 minutes are 60 / 1440 of a day.
    p->DateTime = start + (p->Position - 1) * stepDays_;
    // Sized from gens_, so the generators have to be collected before the time points are built.
    p->GenLMP.assign(gens_.size(), 0.0F);
    p->GenStatus.assign(gens_.size(), false);
    points_.push_back(std::move(p));
  }
  return true;
}

double TKyUCMainObject::GroupNeeded(const TKyUCBusGroupObject& g, const TKyOPFTimePoint& point) const {
  if (g.SuperArea) {
    double need = point.SuperAreaLoadAt(*g.SuperArea);
    // The scheduled interchange of the member areas is added to the load, as in the single area
    // case below.
    for (TArea* area : g.SuperArea->Areas()) need += area->GetTotalScheduledInterchange();
    return need;
  }
  if (!g.Area) return 0;
  return point.AreaLoadAt(g.Area) + g.Area->GetTotalScheduledInterchange();
}

// Needs the groups and time points in place. It switches the participating units on, or off where
// flag 2 is set, builds the supply curves in that condition, derives the first prices from them
// and then restores the units.
void TKyUCMainObject::Initialize() {
  if (groups_.empty()) return;
  for (TGen* gen : ps_->Gens())
    if (gen && TakesPart(*gen)) gen->SetStatus(gen->GetUCFlag(2) ? 0 : 1);
  for (TKyUCBusGroupObject& g : groups_) {
    if (g.SuperArea) {
      g.SuperArea->BuildSupplyCurve(CurvePointCount, g.CurvePrice, g.CurveMW);
    } else {
      g.Area->BuildCostCurve(CurvePointCount, g.CurvePrice, g.CurveMW);
      g.Area->CostCurveMW() = g.CurveMW;
      g.Area->CostCurvePrice() = g.CurvePrice;
    }
    // The slope of the curve turns a mismatch in output into a price step in UpdateLambdas.
    g.LambdaStepFactor = static_cast<float>(TSuperArea::SupplyCurveSlope(g.CurveMW, g.CurvePrice));
  }
  const TKyOPFTimePointList* list = ps_->TimePointList();
  const double display = GetDisplaySBase();
  for (auto& point : points_) {
    TKyUCTimePoint& p = *point;
    const TKyOPFTimePoint* casePoint = list->TimePointAt(p.CaseIndex);
    p.Groups.assign(groups_.size(), {});
    for (std::size_t k = 0; k < groups_.size(); ++k) {
      TKyUCTimePointBusGroupObject& r = p.Groups[k];
      r.Needed = casePoint ? static_cast<float>(GroupNeeded(groups_[k], *casePoint)) : 0.0F;
      // The first price is read from the group's curve at the need of the point, with the need
      // scaled to the display unit first.
      r.AssumedLambda =
          static_cast<float>(InterpolateCurve(groups_[k].CurveMW, groups_[k].CurvePrice, r.Needed * display));
    }
    for (std::size_t i = 0; i < gens_.size(); ++i)
      p.GenLMP[i] = p.Groups[Z(genGroup_[i] - 1)].AssumedLambda;
    // An empty vector is the sign that a quantity is not kept; SolveGenSchedule tests for it
    // before writing.
    if (TUCOptions::getUCStoreTPGenProfit()) p.GenProfit.assign(gens_.size(), 0.0F); else p.GenProfit.clear();
    if (TUCOptions::getUCStoreTPGenMW()) p.GenMW.assign(gens_.size(), 0.0F); else p.GenMW.clear();
  }
  RestoreGens();
}

double TKyUCMainObject::SolveGenSchedule(int index, double stepMinutes) {
  TGen* gen = gens_[Z(index)];
  const TUCStateModel model =
      KyUCStateModel(gen->GetUCValue(0), gen->GetUCValue(1), gen->GetUCValue(2), stepMinutes);
  if (model.DClamped)
    AddMessageToLog(UTF8ToWide("Unit commitment: the minimum down time of generator " +
                               std::to_string(gen->GetBus() ? gen->GetBus()->GetBusNum() : 0) + " " +
                               gen->GetID() +
                               " is longer than its cold-start time; the cold-start time is used"),
                    false);
  TUCScheduleCosts costs;
  costs.ShutDown = gen->GetUCValue(5);
  // Has Pc + 1 entries so that the number of steps off can serve directly as the index; entry 0 is
  // unused.
  costs.StartUp.assign(Z(model.Pc + 1), 0.0);
  for (int j = 1; j <= model.Pc; ++j) costs.StartUp[Z(j)] = gen->GetStartUpCost(j * stepMinutes);
  std::vector<double> profits(points_.size());
  std::vector<double> outputs(points_.size());
  const double base = GetSBase();
  for (std::size_t t = 0; t < points_.size(); ++t) {
    const double lambda = points_[t]->GenLMP[Z(index)];
    TGenDispatch d;
    gen->DispatchAtLambda(false, false, false, lambda * base, true, d);
    // At a price where the output jumps, the midpoint of the two outputs is used.
    const double mw = (d.LowMW + d.HighMW) / 2;
    // Revenue less running cost: a scaled price of 2000 and an output of 1.5 bring 3000, and a
    // cost of 2500 leaves a profit of 500. Start and shutdown costs enter later, in
    // KySolveUCSchedule.
    profits[t] = lambda * base * mw - gen->GetCost(false, true, mw);
    outputs[t] = mw;
  }
  const TUCSchedule s = KySolveUCSchedule(profits, startOnline_[Z(index)], model, costs);
  for (std::size_t t = 0; t < points_.size(); ++t) {
    TKyUCTimePoint& p = *points_[t];
    const bool on = s.Online[t];
    p.GenStatus[Z(index)] = on;
    // While the unit is off, 0 is recorded instead of the profit or output it would have had.
    if (!p.GenProfit.empty()) p.GenProfit[Z(index)] = on ? static_cast<float>(profits[t]) : 0.0F;
    if (!p.GenMW.empty()) p.GenMW[Z(index)] = on ? static_cast<float>(outputs[t]) : 0.0F;
  }
  return s.Value;
}

void TKyUCMainObject::EvaluateTimePoints() {
  // The sums cover one iteration, so they start again from zero on each call.
  for (TKyUCBusGroupObject& g : groups_) g.DualSum = g.PrimalSum = 0;
  const double base = GetSBase();
  const double tolerance = TUCOptions::getUCLambdaTolerance() * base;
  for (auto& point : points_) {
    TKyUCTimePoint& p = *point;
    // The dispatch works on the units that are online, so the planned status of this point has to
    // be set before any group is evaluated.
    for (std::size_t i = 0; i < gens_.size(); ++i) gens_[i]->SetStatus(p.GenStatus[i] ? 1 : 0);
    for (std::size_t k = 0; k < groups_.size() && k < p.Groups.size(); ++k) {
      TKyUCBusGroupObject& g = groups_[k];
      TKyUCTimePointBusGroupObject& r = p.Groups[k];
      const double lambda = r.AssumedLambda;
      double maxGen = 0;
      for (std::size_t i = 0; i < gens_.size(); ++i)
        if (genGroup_[i] == static_cast<int>(k) + 1 && p.GenStatus[i]) maxGen += gens_[i]->GetMWMax();
      r.MaxGeneration = static_cast<float>(maxGen);
      const TGroupDispatch d = DispatchGroup(g, lambda * base - kProbe, lambda * base + kProbe);
      r.LowDispatch = static_cast<float>(d.Low);
      r.HighDispatch = static_cast<float>(d.High);
      const double need = r.Needed;
      g.DualSum += CostAtNeed(d, need) + base * (r.Actual() - need) * lambda;
      const double actual = FindGroupLambda(g, tolerance, need);
      r.ActualLambda = static_cast<float>(actual / base);
      // The primal cost: the dispatch at the actual price that meets the need, under the
      // same cost rule as the dual.
      const TGroupDispatch a = DispatchGroup(g, actual - kProbe, actual + kProbe);
      // 1 means that all units are at their maximum and 2 that all are at their minimum.
      // UpdateLambdas then steers by the mismatch in output and not by the actual price.
      r.LimitStatus = a.AllAtMax ? 1 : (a.AllAtMin ? 2 : 0);
      g.PrimalSum += CostAtNeed(a, need);
    }
  }
  double dual = 0;
  double primal = 0;
  for (const TKyUCBusGroupObject& g : groups_) {
    dual += g.DualSum;
    primal += g.PrimalSum;
  }
  // The gap is relative to the primal cost: 980 against 1000 gives 0.02. Without a positive primal
  // cost there is nothing to divide by, and the large value keeps the gap above any ordinary
  // tolerance.
  gap_ = primal > 0 ? static_cast<float>(std::abs(dual - primal) / primal) : 999.0F;
}

void TKyUCMainObject::UpdateLambdas() {
  for (auto& point : points_) {
    TKyUCTimePoint& p = *point;
    for (std::size_t k = 0; k < groups_.size() && k < p.Groups.size(); ++k) {
      TKyUCTimePointBusGroupObject& r = p.Groups[k];
      const double lambda = r.AssumedLambda;
      const double diff = r.Difference();
      const double f = groups_[k].LambdaStepFactor;
      double next = lambda;
      // At a limit the price moves with the mismatch, four times as strongly downwards as upwards.
      // With a price of 20 and a factor of 0.5, a difference of 2 gives 19 and one of -2 gives
      // 20.25.
      if (r.LimitStatus != 0) {
        if (diff > 0) next = lambda - diff * f;
        else if (diff < 0) next = lambda - diff * f * 0.25;
      } else {
        // Away from the limits the price goes part of the way to the actual one, faster upwards
        // than downwards: from 20 it moves to 21 for an actual price of 24 and to 19.6 for 16.
        // Small steps damp swings between iterations.
        next = lambda + (r.ActualLambda - lambda) * (r.ActualLambda > lambda ? 0.25 : 0.1);
      }
      r.AssumedLambda = static_cast<float>(next);
    }
    // The schedules read the price per generator, so the new group prices must be copied before
    // the next iteration.
    for (std::size_t i = 0; i < gens_.size(); ++i)
      p.GenLMP[i] = p.Groups[Z(genGroup_[i] - 1)].AssumedLambda;
  }
}

// Called after the curves are built and again when the run ends, also on cancellation.
void TKyUCMainObject::RestoreGens() {
  for (std::size_t i = 0; i < gens_.size(); ++i) {
    gens_[i]->SetStatus(startOnline_[i] ? 1 : 0);
    gens_[i]->SetMW(startMW_[i]);
  }
}

void TKyUCMainObject::Run(bool log, IKyUCProgress* progress) {
  status_ = KyUCNotStarted;
  iterations_ = 0;
  startTime_ = NowAsDateTime();
  const TKyOPFTimePointList* list = ps_->TimePointList();
  if (!list || list->Count() == 0) {
    status_ = KyUCNoTimePoints;
  } else {
    status_ = KyUCRunning;
    BuildGensAndGroups();
    BuildTimePoints();
    if (log) {
      const char* key = "KYS_Log_UnitCommitmentofGeneratorsforTimePeriodsStartedat";
      LogUC(Piece(key, 1) + UTF8ToWide(std::to_string(gens_.size())) + Piece(key, 2) +
            UTF8ToWide(std::to_string(points_.size())) + Piece(key, 3) +
            UTF8ToWide(DateTimeToTextMs(startTime_)));
    }
    Initialize();
    const double step = TUCOptions::getTimeStep();
    const int maxIterations = TUCOptions::getUCMaxItr();
    const double tolerance = TUCOptions::getUCDualityGapTol();
    bool cancelled = false;
    // At least one iteration runs, whatever the iteration limit says.
    do {
      ++iterations_;
      for (std::size_t i = 0; i < gens_.size() && !cancelled; ++i) {
        if (progress) {
          progress->Step(iterations_, static_cast<int>(i) + 1, static_cast<int>(gens_.size()));
          // Cancellation is asked before each unit, so a long iteration can stop partway.
          cancelled = progress->CancelRequested();
        }
        if (!cancelled) SolveGenSchedule(static_cast<int>(i), step);
      }
      // Leaves before the evaluation, since some units may still have the schedule of the previous
      // iteration.
      if (cancelled) break;
      EvaluateTimePoints();
      // Once the gap is within tolerance the prices stay as they are and keep matching the
      // schedules found with them.
      if (gap_ > tolerance) UpdateLambdas();
      if (log) {
        const char* key = "KYS_Log_UnitCommitmentCompletedIterationwithRelativeDualit";
        LogUC(Piece(key, 1) + UTF8ToWide(std::to_string(iterations_)) + Piece(key, 2) +
              UTF8ToWide(FormatRealStr(6, 3, gap_)));
      }
      if (progress) {
        progress->Step(iterations_, 0, static_cast<int>(gens_.size()));
        cancelled = progress->CancelRequested();
      }
    } while (!cancelled && iterations_ < maxIterations && gap_ > tolerance);
    // Cancellation takes precedence, even if the last evaluation had already met the tolerance.
    if (cancelled)
      status_ = KyUCCancelled;
    else
      status_ = gap_ <= tolerance ? KyUCValid : KyUCMaxIterations;
    RestoreGens();
  }
  endTime_ = NowAsDateTime();
  if (log) {
    const char* key = "KYS_Log_UnitCommitmentFinishedwithStatusat";
    LogUC(Piece(key, 1) + UTF8ToWide(StatusText()) + Piece(key, 2) +
          UTF8ToWide(DateTimeToTextMs(endTime_)));
  }
}

}  // namespace ky
