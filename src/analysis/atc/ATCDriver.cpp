/*
 * Finds how much power a seller can send to a buyer before something in the network limits it, by
 * ramping the solved case and repeating a linear estimate at the new level. DetermineIteratedATC
 * checks the two sides, registers the run and passes it to RunIteratedATC, which fills the limiter
 * list and sends its top entries one by one to IterateOnLimiter. With full AC that method solves
 * the contingency too, then either repeats linear steps after it or ramps before it. The stages
 * share one TATCRun and change one power system in place, so a restored state needs islands, a
 * solution and a snapshot before the next ramp.
 */
#include "analysis/atc/ATCDriver.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <set>

#include "analysis/atc/ATCOptionScopes.h"
#include "analysis/atc/LinearTransferLimiters.h"
#include "analysis/atc/SpecialBaseDispatch.h"
#include "case/CTGSet.h"
#include "case/Direction.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/ProgressLog.h"

namespace ky {

namespace {

// The run that RequestATCAbort reaches, or null while none is registered. TActiveRun sets and
// clears it.
std::atomic<TATCRun*> gActiveRun{nullptr};

std::string MW(double value) { return FormatRealWithDecimals(8, 2, value); }
std::string Now() { return NowAsText(true, true, false); }
std::string T(const char* key) { return TATCRun::Text(key); }

bool IsAreaLike(const TKyObject* o) { return dynamic_cast<const TArea*>(o) || dynamic_cast<const TSuperArea*>(o); }

// The islands of the energised buses of a side (none for a side that has none).
std::set<const TIsland*> IslandsOf(const TKyObject* side) {
  std::set<const TIsland*> islands;
  // Buses that are off or have no island are skipped, so an area with every bus off gives an empty
  // set. The set also merges repeats: ten buses in one island give one entry.
  auto add = [&islands](const TBusGroup& g) {
    for (const TBus* b : g.GetBusList())
      if (b->IsConnected() && b->GetIsland()) islands.insert(b->GetIsland());
  };
  if (const auto* g = dynamic_cast<const TBusGroup*>(side)) add(*g);
  if (const auto* s = dynamic_cast<const TSuperArea*>(side))
    for (const TArea* a : s->Areas())
      if (a) add(*a);
  // An injection group gives one entry: the island of its common slack bus, or null when there is
  // no such bus. CheckIteratedATCDirection looks for that null entry and refuses the side.
  if (const auto* ig = dynamic_cast<const TInjectionGroup*>(side)) {
    TBus* slack = nullptr;
    if (ig->GetCommonIslandSlackBus(slack) && slack && slack->GetIsland()) islands.insert(slack->GetIsland());
    else islands.insert(nullptr);
  }
  return islands;
}

// The limit sets' contingency ratings in place of their base-case ones while a linear step
// works in a post-contingency state.
class TContingencyRatings {
 public:
  // Slot 0 holds the base-case rate set and slot 1 the contingency one. A limit set with line rate
  // sets 1 and 2 in these slots reads 2 in both during the scope, and the destructor puts 1 back
  // in slot 0. Slot 1 is not written, so it needs no saving.
  explicit TContingencyRatings(TPowerSystem& ps) : ps_(ps) {
    for (int i = 0; i < ps_.LimitSetCount(); ++i) {
      TLimitSet* set = ps_.GetLimitSetByIndex(i);
      if (!set) continue;
      saved_.push_back({set, set->GetLineRateSet(0), set->GetInterfaceRateSet(0)});
      set->SetLineRateSet(0, set->GetLineRateSet(1));
      set->SetInterfaceRateSet(0, set->GetInterfaceRateSet(1));
    }
  }
  ~TContingencyRatings() {
    for (const TSaved& s : saved_) {
      s.Set->SetLineRateSet(0, s.Line);
      s.Set->SetInterfaceRateSet(0, s.Interface);
    }
  }
  TContingencyRatings(const TContingencyRatings&) = delete;
  TContingencyRatings& operator=(const TContingencyRatings&) = delete;

 private:
  struct TSaved {
    TLimitSet* Set;
    int Line;
    int Interface;
  };
  TPowerSystem& ps_;
  std::vector<TSaved> saved_;
};

// Monitoring restricted to one limiter's element and contingency for a scope.
class TRestriction {
 public:
  // While both pointers are set, the linear steps look at one element under one contingency. A
  // null contingency stands for the base case. The destructor leaves null rather than earlier
  // values, so one restriction must not be opened inside another.
  TRestriction(TATCRun& run, const TTransferLimiter& limiter) : run_(run) {
    run_.OnlyElement = limiter.GetElement();
    run_.OnlyContingency = limiter.GetContingency();
  }
  ~TRestriction() {
    run_.OnlyElement = nullptr;
    run_.OnlyContingency = nullptr;
  }
  TRestriction(const TRestriction&) = delete;
  TRestriction& operator=(const TRestriction&) = delete;

 private:
  TATCRun& run_;
};

// The extra monitors are one shared object, so their former filter setting is kept here and
// returned at the end of the scope, also on an early return.
class TMonitorFilterOff {
 public:
  TMonitorFilterOff() : was_(GetATCExtraMonitors().GetFilter()) { GetATCExtraMonitors().SetFilter(false); }
  ~TMonitorFilterOff() { GetATCExtraMonitors().SetFilter(was_); }
  TMonitorFilterOff(const TMonitorFilterOff&) = delete;
  TMonitorFilterOff& operator=(const TMonitorFilterOff&) = delete;

 private:
  bool was_;
};

// Tolerances go back in reverse order of saving. If the same area was kept twice, first at 5 and
// then at 1, the walk back sets 1 and then 5, so the earliest value stands. A null area is
// ignored.
class TAreaTolerances {
 public:
  void Keep(TArea* area) {
    if (area) saved_.push_back({area, area->GetAGCTolerance()});
  }
  ~TAreaTolerances() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) it->first->SetAGCTolerance(it->second);
  }

 private:
  std::vector<std::pair<TArea*, double>> saved_;
};

// The indent is added and subtracted rather than saved, so nested scopes add up: two scopes of 3
// indent by 6 and fall back to 3 when the inner one ends.
class TIndent {
 public:
  TIndent(TATCRun& run, int by) : run_(run), by_(by) { run_.Indent += by_; }
  ~TIndent() { run_.Indent -= by_; }
  TIndent(const TIndent&) = delete;
  TIndent& operator=(const TIndent&) = delete;

 private:
  TATCRun& run_;
  int by_;
};

// Tells limiters that report a failed solution, an oscillation or a bus from those on a monitored
// element. TakeResults asks with reserves included, so reserve limiters reach the main list as
// well, and IsReserveKind then sorts them out again.
bool IsSpecial(const TTransferLimiter& l, bool withReserves) {
  switch (l.GetKind()) {
    case TTransferLimiterKind::PowerFlowDivergence:
    case TTransferLimiterKind::Oscillating:
    case TTransferLimiterKind::Bus: return true;
    case TTransferLimiterKind::Area:
    case TTransferLimiterKind::SuperArea:
    case TTransferLimiterKind::InjectionGroup: return withReserves;
    default: return false;
  }
}

bool IsReserveKind(const TTransferLimiter& l) {
  return l.GetKind() == TTransferLimiterKind::Area || l.GetKind() == TTransferLimiterKind::SuperArea ||
         l.GetKind() == TTransferLimiterKind::InjectionGroup;
}

// Takes the results of a scratch list into the limiter being refined: its own element's
// limiter (and, the first time, only under its contingency) gives its values; the special
// limiters go into the main list. Answers true when the scratch list was empty.
bool TakeResults(TTransferLimiterList& scratch, TTransferLimiter& x, TTransferLimiterList& mainList, bool firstUse) {
  // Each special limiter overwrites this pointer, so the last one in scratch order decides the
  // limits copied after the loop. It points into the scratch list, which must not be cleared
  // before then.
  const TTransferLimiter* lastSpecial = nullptr;
  const bool acceptAll = mainList.GetAcceptAll();
  mainList.SetAcceptAll(true);
  for (int i = 0; i < scratch.Count(); ++i) {
    TTransferLimiter& y = *scratch.Items(i);
    // On first use the scratch list comes from the pre-contingency case, so element and
    // contingency must both match. Later lists are built with the contingency already applied to
    // the case, and the element alone decides. If several entries match, the last one copied
    // stands.
    if (y.GetElement() == x.GetElement() && (!firstUse || y.GetContingency() == x.GetContingency())) {
      x.CopyFrom(y, firstUse, true);
    } else if (IsSpecial(y, true)) {
      // A later list does not know the contingency it was built under, so the copies are given the
      // contingency of the limiter being refined.
      if (firstUse)
        mainList.AddCopy(y);
      else
        mainList.AddCopyWithContingency(y, x.GetContingency());
      lastSpecial = &y;
    }
  }
  mainList.SetAcceptAll(acceptAll);
  // A solution, oscillation or bus limiter also sets the transfer limits of the refined limiter,
  // because the steps stopped there. A reserve limiter is added to the main list but leaves those
  // limits alone.
  if (lastSpecial && !IsReserveKind(*lastSpecial)) x.CopyTransferLimits(*lastSpecial, true);
  // An empty list means the element no longer limits the transfer. IterateOnLimiter reports the
  // true answer as Vanished.
  if (scratch.Empty()) {
    x.ResetValues();
    return true;
  }
  return false;
}

}  // namespace

// ---- Contingency solution ----

bool TBranchContingencySolver::ApplyAndSolve(TPowerSystem& ps, TCtgRec& contingency, IATCSolver& solver) {
  // Works in two passes: the first collects the branch changes and the second applies them. A
  // contingency with an action of another kind is therefore refused before a branch has been
  // switched. Opening a line and then changing a generator, for example, answers false with the
  // line still closed.
  TCTGExpandedActions actions;
  contingency.ExpandActions(actions, &ps);
  std::vector<std::pair<TTRLine*, bool>> changes;
  for (std::size_t i = 0; i < actions.Actions.size(); ++i) {
    const TCTGElement* a = actions.Actions[i];
    // The status list may be shorter than the action list. An action without a status entry is
    // applied as if it were due.
    if (i < actions.Status.size() && actions.Status[i] == ctg_status::Never) continue;
    if (a->ObjectKind == ctg_kind::Unlinked || a->ObjectKind == ctg_kind::SolvePowerFlow) continue;
    auto* branch = dynamic_cast<TTRLine*>(a->TheObject);
    if (a->ObjectKind != ctg_kind::Branch || !branch ||
        (a->Action != ctg_action::Open && a->Action != ctg_action::Close))
      return false;
    changes.emplace_back(branch, a->Action == ctg_action::Close);
  }
  for (const auto& [branch, close] : changes)
    branch->ChangeLineStatus(ps.GetYBus(), ps.IsYBusBuilt(), close ? KyBranchStatusClosed : KyBranchStatusOpen, false);
  // Opening or closing a branch can split or join islands, so they are found again once, after the
  // last change and before the solution.
  ps.DetermineIslands(true, true);
  return solver.Solve(ps, false);
}

// Lets the contingency record apply and solve itself when an engine is registered, and otherwise
// falls back to the branch-only solver. The solver argument is used just in that fallback. Old
// results are cleared first so that they do not mix with the new ones.
bool TRecordContingencySolver::ApplyAndSolve(TPowerSystem& ps, TCtgRec& contingency, IATCSolver& solver) {
  const TKyContingencyEngine* engine = GetContingencyEngine();
  if (!engine || !engine->ApplyAndSolve) return TBranchContingencySolver().ApplyAndSolve(ps, contingency, solver);
  contingency.ClearResults();
  int iterations = 0;
  return contingency.ApplyAndSolve(KyCallerTransfer, &ps, false, true, iterations);
}

// A negative indent counts as zero, because converting it straight to an unsigned size would ask
// for an enormous string.
std::string ATCLogIndent(int indent) { return std::string(static_cast<std::size_t>(std::max(indent, 0)), ' '); }

// ---- Direction check ----

bool CheckIteratedATCDirection(TPowerSystem& ps, const TTransactionDistributionFactor& direction, IKyLogSink* log,
                               bool showMessages, std::vector<std::string>* errors) {
  (void)ps;
  // Messages are collected rather than returned at the first error, so one call reports several
  // faults of the direction together. The direction is accepted when the list stays empty.
  std::vector<std::string> lines;
  const std::string prefix = T("KYS_Log_Error");
  TKyObject* seller = direction.GetSeller();
  TKyObject* buyer = direction.GetBuyer();
  // Areas and super areas may be mixed, but an area cannot trade with an injection group: both
  // sides must come from the same family.
  const bool areas = IsAreaLike(seller) && IsAreaLike(buyer);
  const bool groups = dynamic_cast<TInjectionGroup*>(seller) && dynamic_cast<TInjectionGroup*>(buyer);
  if (!areas && !groups) {
    lines.push_back(prefix + T("KYS_Log_CalculationOfATCUsingIteratedMethod:1"));
    lines.push_back(T("KYS_Log_CalculationOfATCUsingIteratedMethod:2"));
  }
  if (seller && seller == buyer) lines.push_back(prefix + T("KYS_Log_BuyerAndSellerCannotBeTheSame"));
  // The detailed checks run only when the kinds fit and the sides differ, since they read
  // reserves, factors and islands according to the kind of side.
  if (lines.empty()) {
    auto checkSide = [&](TKyObject* side, TKyObject* other, bool isBuyer) {
      if (dynamic_cast<TArea*>(side) || dynamic_cast<TSuperArea*>(side)) {
        const auto* super = dynamic_cast<TSuperArea*>(side);
        // A super area cannot trade with one of its own member areas. When the side being checked
        // is the buyer, it is the seller that lies inside it, which is why the message keys look
        // swapped.
        const auto* otherArea = dynamic_cast<TArea*>(other);
        if (super && otherArea && otherArea->GetSuperArea() == super)
          lines.push_back(prefix + T(isBuyer ? "KYS_Log_SellerAreaCannotBeInsideBuyer" : "KYS_Log_BuyerAreaCannotBeInsideSeller"));
        if (GetTransferSideReserves(side).NoAGCGenerator)
          lines.push_back(prefix + T(super ? (isBuyer ? "KYS_Log_BuyerSuperAreaHasNoAGCGenerators"
                                                      : "KYS_Log_SellerSuperAreaHasNoAGCGenerators")
                                           : (isBuyer ? "KYS_Log_BuyerAreaHasNoAvailableAGCGenerators"
                                                      : "KYS_Log_SellerAreaHasNoAGCGenerators")));
        // Exactly one island is required. A side with no energised bus has zero and is refused
        // here as well.
        if (IslandsOf(side).size() != 1)
          lines.push_back(prefix + T(super ? (isBuyer ? "KYS_Log_BuyerSuperAreaCannotContainMoreThanOneIsland"
                                                      : "KYS_Log_SellerSuperAreaCannotContainMoreThanOneIsland")
                                           : (isBuyer ? "KYS_Log_BuyerAreaCannotContainMoreThanOneIsland"
                                                      : "KYS_Log_SellerAreaCannotContainMoreThanOneIsland")));
      } else if (auto* ig = dynamic_cast<TInjectionGroup*>(side)) {
        if (!ig->HasNonZeroFactor(PointTypes({KyPointGen, KyPointLoad})))
          lines.push_back(prefix + T(isBuyer ? "KYS_Log_BuyerInjectionGroupHasNoAvailablePoints"
                                             : "KYS_Log_SellerInjectionGroupHasNoAvailablePoints"));
        if (IslandsOf(side).count(nullptr) > 0)
          lines.push_back(prefix + T(isBuyer ? "KYS_Log_BuyerInjectionGroupCannotContainMoreThanOneIsland"
                                             : "KYS_Log_SellerInjectionGroupCannotContainMoreThanOneIsland"));
      }
    };
    checkSide(buyer, seller, true);
    checkSide(seller, buyer, false);
    const std::set<const TIsland*> a = IslandsOf(buyer);
    const std::set<const TIsland*> b = IslandsOf(seller);
    // The two islands are compared when each side has a single entry. A super area spread over two
    // islands has its own message already and is left out of this comparison.
    if (a.size() == 1 && b.size() == 1 && *a.begin() != *b.begin())
      lines.push_back(prefix + T("KYS_Log_BuyerAndSellerMustBeInSameIsland"));
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    AddMessageToLog(UTF8ToWide(lines[i]), i + 1 == lines.size());
    if (log) log->AddLine(UTF8ToWide(lines[i]), i + 1 == lines.size());
  }
  if (!lines.empty() && showMessages) {
    std::string text = WideToUTF8(GetLogText("TTC", "KYS_Log_ErrorInCalculation"));
    for (const std::string& l : lines) text += "\n" + l;
    KyShowMessageOK(UTF8ToWide(text));
  }
  // The caller's list is replaced, not extended, so after a good direction it is empty.
  if (errors) *errors = lines;
  return lines.empty();
}

namespace {

// Bisection of the transfer level toward the last level at which the contingency solved
// (toward the start when it never solved) while the contingency does not solve.
struct TFailedContingencyBisection {
  TATCRun& Run_;
  TTransferLimiter& X;
  TCtgRec& Contingency;
  // Start must have been captured at Level0 with Accumulated0 in the run. MoveTo ramps from this
  // state each time, so the three values belong together.
  TSystemState& Start;
  double Level0;
  double Accumulated0;
  IATCContingencySolver& Solver;

  // Moves the case from the start state to Target (MW) and answers the level reached.
  double MoveTo(double target) {
    // Each trial begins again from the start state, so what a contingency solution left in the
    // case does not carry over to the next trial. The order matters: state, islands, solution,
    // accumulated MW, then the snapshot for the ramp.
    TPowerSystem& ps = Run_.Case();
    Start.RestoreForContingency();
    ps.DetermineIslands(true, true);
    Run_.SolveOutsideBaseDispatch(false);
    Run_.AccumulatedMW = Accumulated0;
    Run_.CaptureSnapshot();
    const double delta = target - Level0;
    if (delta == 0) return Level0;
    bool ok = false;
    double total = Level0;
    double minimum = 0;
    // With Level0 at 100 and a target of 150 the ramp asks for 50. If it gets as far as 30, the
    // answer is 130. The success flag is not read here, because a short ramp shows in the returned
    // level.
    return Level0 + RampATCTransfer(Run_, delta, delta, ok, total, minimum, nullptr, nullptr);
  }

  // Searches between a level that held and one that did not, with the step e in MW. A failed or
  // overloaded trial halves the step and tries again from the same good level; a good trial moves
  // that level up by the step. On return e is 0, which ends the caller's loop, and the case is
  // left wherever the last trial put it.
  void Run(bool ctgSucceeded, double& level, double& good, double& e, TLimiterRefinement& out) {
    TPowerSystem& ps = Run_.Case();
    const double base = GetSBase();
    const double tolerance = TATCOptions::getATC_TransferTol();
    Run_.LogLine(T("KYS_Log_BeginningToIterateOnFailedContingencySol"));
    double failure = level;
    bool baseFailure = false;
    double span = 0;
    // Two ways to start. If the contingency has not solved yet, or the last step ran against the
    // transfer, the search covers zero to the present level: 400 gives a first trial at 200.
    // Otherwise it covers the last step: from a good 300 and a failure at 380, e is 80 and the
    // first trial is at 340.
    if (!ctgSucceeded || e * level < 0) {
      failure = level;
      baseFailure = !ctgSucceeded;
      span = level;
      e = level;
      good = 0;
    } else {
      span = e;
    }
    // Sum of the good steps since the search began. The loop stops when it has covered span, the
    // distance to the level known to fail.
    double progress = 0;
    bool overload = false;
    bool vanished = false;
    // The full step is already known to fail, so the first trial uses half of it.
    e /= 2;
    Run_.LogLine(T("KYS_Log_StepSizeChangedTo") + MW(e));
    do {
      const double reached = MoveTo(good + e);
      if (!Run_.Running()) break;
      const double applied = reached - good;
      // The step becomes what the ramp really delivered, so later halving and the progress sum
      // work with the true distance.
      e = applied;
      Contingency.ClearResults();
      const bool solved = Solver.ApplyAndSolve(ps, Contingency, Run_.Solver());
      // The control flags go back here, while the solved post-contingency case stays in place for
      // the linear step below.
      Start.RestoreControlFlags();
      if (!solved) {
        overload = false;
        e /= 2;
        Run_.LogLine(T("KYS_Log_StepSizeChangedTo") + MW(e));
      } else {
        double margin = 0;
        {
          const TContingencyRatings ratings(ps);
          TTransferLimiterList scratch(&ps, 100000000, 5, 5, 20);
          const TCtgRec* only = Run_.OnlyContingency;
          // The contingency is now part of the case itself, so its limits show up as base-case
          // ones. Leaving the contingency filter on would hide them. The element filter stays in
          // force.
          Run_.OnlyContingency = nullptr;
          const bool linearOk = DetermineLinearATC(Run_, scratch, false, true, false, false, false);
          Run_.OnlyContingency = only;
          if (!linearOk) {
            // When the linear step gives no answer, the solved contingency counts as a success.
            // The positive margin is a marker for that; its size is not used further on.
            margin = 10.0;
          } else if (scratch.Empty()) {
            vanished = true;
            e = 0;
          } else {
            TTransferLimiter* lowest = nullptr;
            // The very low threshold lets negative limits through too. The sign is what counts:
            // above zero there is still room at this level, at zero or below the element is loaded
            // to its limit or over it.
            margin = base * scratch.NextTransLimAbove(lowest, -999999.0);
          }
        }
        baseFailure = false;
        // From a good level of 300 and an applied step of 40, both level and good become 340 and
        // progress grows by 40. The step keeps its size for the next trial.
        if (!vanished && margin > 0) {
          level = good + applied;
          good = level;
          progress += applied;
          Run_.LogLine(T("KYS_Log_SuccessfulContingencySolutionAtMWTransferLevel:1") + MW(level) +
                       T("KYS_Log_SuccessfulContingencySolutionAtMWTransferLevel:2"));
        } else if (!vanished) {
          // An overloaded level also shortens the search. With a span of 80, no progress yet and
          // an overload after 40, span becomes 40, so the loop does not try to go past the
          // overload.
          overload = true;
          e /= 2;
          if (std::fabs(progress + applied) < std::fabs(span)) span = progress + applied;
          Run_.LogLine(T("KYS_Log_MonitoredElementIsOverloadedAtMWTransferLevel:1") + MW(good + applied) +
                       T("KYS_Log_MonitoredElementIsOverloadedAtMWTransferLevel:2"));
          Run_.LogLine(T("KYS_Log_StepSizeChangedTo") + MW(e));
        }
      }
      // A vanished limiter has set the step to 0 and leaves the loop here. Otherwise the search
      // ends once the step is within the transfer tolerance.
      if (std::fabs(e) <= tolerance) break;
    } while (std::fabs(progress) < std::fabs(span) && Run_.Running());
    if (vanished)
      X.ResetValues();
    else
      X.SetTransLim(good / base);
    // This state needs a contingency that did not solve in a single trial, with the search having
    // started from zero. The limit then shows the level of the first failure instead of 0. If an
    // overload was the obstacle, or the limiter vanished, the full solution did succeed and the
    // state says so.
    if (baseFailure && good == 0 && !overload && !vanished) {
      X.SetState(KyATCStateCtgFailInBase);
      X.SetTransLim(failure / base);
    } else if (overload || vanished) {
      X.SetState(KyATCStateFull);
      out.FullSolutionDone = true;
    } else {
      X.SetState(KyATCStateCtgFailInFull);
    }
    // The flag is added to what the caller had, so an earlier true is not lost.
    out.Vanished = out.Vanished || vanished;
    e = 0;
  }
};

}  // namespace

// ---- Ramping in pre-contingency states ----

TLimiterRefinement ForceRampInPreContingentStates(TATCRun& run, TTransferLimiter& x, TCtgRec& contingency,
                                                  TTransferLimiterList& mainList, double& level,
                                                  IATCContingencySolver& contingencySolver) {
  // Repeats a cycle: solve the contingency at the present level, take a linear step size in that
  // state, go back to the pre-contingency state and ramp by that step. It ends when the step is
  // within tolerance or the run stops. The limiter receives the result, while the case and the
  // level return to where they began.
  TLimiterRefinement out;
  TPowerSystem& ps = run.Case();
  const double base = GetSBase();
  const double tolerance = TATCOptions::getATC_TransferTol();
  // This threshold is in MW here, as are level and e. Limits stored in limiters are per unit,
  // hence the divisions by base.
  const double ignoreBelow = TATCOptions::getATCIgnoreLimitersBelow();
  const std::vector<TBus*> buses = MonitoredBusList(ps);
  std::vector<float> values(buses.size(), 0.0F);
  const double level0 = level;
  const double accumulated0 = run.AccumulatedMW;
  // The level before the latest ramp. A failed contingency sends the bisection back to it.
  double good = level;
  // Brackets for damping the steps: the highest known level with room above it and the level where
  // the last step turned down. The huge values mean that no bracket has been found yet.
  double lower = -1e30;
  double upper = 1e30;
  double e = 0;
  int iterations = 0;
  bool first = true;
  bool ctgSucceeded = false;
  // Set when reserves cut a step short. The next pass still solves the contingency at the reduced
  // level and then ends the loop.
  bool reserveLimited = false;
  run.LogLine(T("KYS_Log_StartingForceRampinginPreContingentStatesandRepeat:1") +
              T("KYS_Log_StartingForceRampinginPreContingentStatesandRepeat:2"));
  // The state where the ramping began, and the pre-contingency state at the level reached.
  TSystemState startState(ps, false);
  startState.Capture(false, false);
  TSystemState pre(ps, false);
  // Both captures are equal at first. This one is taken again after each ramp, while startState
  // keeps the beginning for the bisection and the final return.
  pre.Capture(false, false);
  // Back to the pre-contingency state at the level reached so far.
  auto restorePre = [&]() {
    pre.RestoreForContingency();
    ps.DetermineIslands(true, true);
    run.SolveOutsideBaseDispatch(false);
  };
  auto solveContingency = [&]() {
    run.LogLine(T("KYS_Log_Startingfullsolutionofcontingencyat:1") + contingency.GetName() +
                T("KYS_Log_Startingfullsolutionofcontingencyat:2") + Now());
    contingency.ClearResults();
    bool solved = false;
    {
      const TBaseDispatchSuspended suspended(run);
      solved = contingencySolver.ApplyAndSolve(ps, contingency, run.Solver());
    }
    pre.RestoreControlFlags();
    return solved;
  };
  // Records a marker limiter at the present level under this contingency, with the list set to
  // accept it. KyATCStateNo means that the state is left as Add made it. Add may answer null,
  // which is tolerated.
  auto addSpecial = [&](TKyObject& marker, std::uint8_t state) {
    const bool acceptAll = mainList.GetAcceptAll();
    mainList.SetAcceptAll(true);
    TTransferLimiterValues v;
    v.TransLim = level / base;
    if (TTransferLimiter* l = mainList.Add(&marker, &contingency, v); l && state != KyATCStateNo) l->SetState(state);
    mainList.SetAcceptAll(acceptAll);
  };
  // The step starts at 0, so the first flag is what lets the opening pass run.
  while ((std::fabs(e) > tolerance || first) && run.Running()) {
    first = false;
    bool passOk = true;
    out.FullSolutionDone = false;
    const bool solved = solveContingency();
    // With a zero step this pass is the last one. If the contingency solves, the branch at the end
    // of the loop takes the level as the limit.
    if (reserveLimited) e = 0;
    if (solved && !reserveLimited && run.Running()) {
      ctgSucceeded = true;
      TTransferLimiterList scratch(&ps, 100000000, 5, 5, 20);
      bool linearOk = false;
      {
        const TContingencyRatings ratings(ps);
        out.FullSolutionDone = true;
        run.LogLine(T("KYS_Log_Finishedfullsolutionofcontingencyat:1") + contingency.GetName() +
                    T("KYS_Log_Finishedfullsolutionofcontingencyat:2") + Now());
        run.LogLine(T("KYS_Log_StartingdeterminationofLinearATCStepSizewithContin"));
        const TCtgRec* only = run.OnlyContingency;
        run.OnlyContingency = nullptr;
        linearOk = DetermineLinearATC(run, scratch, false, true, false, false, false);
        run.OnlyContingency = only;
        run.LogLine(T("KYS_Log_FinisheddeterminationofLinearATCStepSizewithContin"));
        if (linearOk) {
          if (scratch.Empty()) {
            out.Vanished = true;
            e = 0;
          } else {
            TTransferLimiter* found = nullptr;
            // The linear limits are distances from the present level. With a base of 100, a level
            // of 80 and limiters below 50 ignored, the search starts above -0.3. A limit of -0.2
            // gives a step of -20, down to 60, while a step below -30 would pass the threshold and
            // becomes 0.
            e = base * scratch.NextTransLimAbove(found, (ignoreBelow - level) / base);
            if (ignoreBelow - level > e) e = 0;
          }
        } else {
          run.LogLine(T("KYS_Log_Cannotdeterminenextstepsizefromlinearmethod"));
          // Without a linear answer the reached level is recorded as a power flow limiter in the
          // scratch list, so that TakeResults carries it into the main list under this
          // contingency.
          TTransferLimiterValues v;
          v.TransLim = level / base;
          scratch.SetAcceptAll(true);
          scratch.Add(&ATCPowerFlowMarker(), &contingency, v);
          x.SetTransLim(level / base);
          e = 0;
        }
        run.LogLine(T("KYS_Log_CalculatedLinearATCStepSizewithContingencyMW:1") + MW(e) +
                    T("KYS_Log_CalculatedLinearATCStepSizewithContingencyMW:2"));
      }
      if (run.Running()) {
        if (!scratch.Empty() || !linearOk) {
          TakeResults(scratch, x, mainList, false);
          // The value copied from the scratch list is a distance from this level. If the element
          // has a base-case limiter there, the total level replaces it.
          if (linearOk && scratch.IndexOf(x.GetElement(), nullptr) >= 0) x.SetTransLim(level / base);
        } else {
          x.ResetValues();
        }
      }
      run.LogLine(T("KYS_Log_Restoringsystemtoprecontingencyandprecontingencyra"));
      // This must come before the reserve check, the snapshot and the ramp, which all work on the
      // pre-contingency case.
      restorePre();
      if (e > 0) lower = level;
      if (e < 0) upper = level;
      // With a maximum of 10, the eleventh solved pass adds the oscillation marker and stops.
      // Passes that end in the other branches do not count.
      if (iterations < TATCOptions::getMaxItr()) {
        ++iterations;
      } else {
        run.LogLine(T("KYS_Log_ATCSolutionMethodwithContingencyhasreachedthemaxim"));
        addSpecial(ATCOscillatingMarker(), KyATCStateNo);
        e = 0;
        out.MaximumReached = true;
      }
      if (e != 0 && std::fabs(e) > tolerance && run.Running()) {
        // A step covers at most 70% of the way to the bracket on its side, so the levels close in
        // instead of jumping to and fro. At level 100 with upper 200, a step of 90 becomes 70.
        // With lower 80, a step of -30 becomes -14.
        if (0.7 * (upper - level) <= e)
          e = 0.7 * (upper - level);
        else if (e <= 0.7 * (lower - level))
          e = 0.7 * (lower - level);
        // Damping can bring the step within tolerance. Then no ramp is made and the loop condition
        // ends the cycle.
        if (std::fabs(e) > tolerance) {
          run.LogLine(T("KYS_Log_AttemptingtochangetransferbyMW:1") + MW(e) + T("KYS_Log_AttemptingtochangetransferbyMW:2"));
          run.CaptureSnapshot();
          double amount = e;
          double allowed = 0;
          double excess = 0;
          // Reserves are checked for the whole change since the start, not just for this step.
          // With a start of 100, a level of 130 and a step of 40, the request is 70; an excess of
          // 15 leaves 25 to ramp.
          if (!CheckATCReserveLimits(run, allowed, excess, e + (level - level0), &mainList, level0, true)) {
            amount -= excess;
            run.LogLine(T("KYS_Log_StepsizechangedtoMWbecauseofreservelimitation:1") + MW(amount) +
                        T("KYS_Log_StepsizechangedtoMWbecauseofreservelimitation:2"));
            reserveLimited = true;
            passOk = false;
          }
          bool rampOk = false;
          double total = level;
          double minimum = 0;
          const double applied = RampATCTransfer(run, amount, amount, rampOk, total, minimum, &buses, &values);
          // Take the old level before adding the ramp: the bisection needs it as its good end if
          // the contingency fails at the new one.
          good = level;
          level += applied;
          e = applied;
          // A failed ramp ends the cycle at the level it reached. The power flow marker and up to
          // five bus limiters from the monitored values record where the solution broke down.
          if (!rampOk) {
            run.LogLine(T("KYS_Log_UnabletoimplementdesiredtransferchangePowerflowsol"));
            e = 0;
            x.SetState(KyATCStateRampFailInFull);
            addSpecial(ATCPowerFlowMarker(), KyATCStateRampFailInFull);
            AddTopBusLimiters(mainList, buses, values, 5, &contingency, level / base, KyATCStateRampFailInFull);
          }
          run.LogLine(T("KYS_Log_ChangedtransferbyMWtoatotalofMW:1") + MW(e) + T("KYS_Log_ChangedtransferbyMWtoatotalofMW:2") +
                      MW(level) + T("KYS_Log_ChangedtransferbyMWtoatotalofMW:3"));
          // The next restorePre must return to the level just reached, so the state is captured
          // again after the ramp, also when the ramp fell short.
          pre.Capture(false, false);
        } else {
          run.LogLine(T("KYS_Log_StepSizeadjustedforoscillationlessthanTolerance:1") + MW(e) +
                      T("KYS_Log_StepSizeadjustedforoscillationlessthanTolerance:2") +
                      T("KYS_Log_StepSizeadjustedforoscillationlessthanTolerance:3") +
                      MW(TATCOptions::getATC_TransferTol()) + ".");
        }
      }
    } else if (!solved && run.Running()) {
      if (TATCOptions::getATCIterateOnFailedContingency()) {
        // The bisection is given the state, level and accumulated MW of the very start, since its
        // moves ramp from there rather than from the latest pre-contingency state.
        TFailedContingencyBisection bisection{run, x, contingency, startState, level0, accumulated0, contingencySolver};
        bisection.Run(ctgSucceeded, level, good, e, out);
      } else {
        // Without the bisection the limiter keeps the values of the last pass that solved, and its
        // state shows that the contingency failed.
        e = 0;
        x.SetState(KyATCStateCtgFailInFull);
        run.LogLine(T("KYS_Log_Unabletosolveforcontingencyat:1") + contingency.GetName() +
                    T("KYS_Log_Unabletosolveforcontingencyat:2") + Now());
        run.LogLine(T("KYS_Log_TheATCresultsarefromthelastsuccessfulsolution"));
      }
    } else if (solved && reserveLimited && passOk) {
      // The contingency has now been solved at the level the reserves allowed, so that level is
      // the limit.
      out.FullSolutionDone = true;
      x.SetTransLim(level / base);
    }
  }
  run.LogLine(T("KYS_Log_FinishedForceRampinginPreContingentStatesandRepeat:1") +
              T("KYS_Log_FinishedForceRampinginPreContingentStatesandRepeat:2"));
  // The case and the transfer level go back to where the ramping began.
  level = level0;
  run.AccumulatedMW = accumulated0;
  run.LogLine(T("KYS_Log_MovingtransferbacktoprecontingencytransferofMW:1") + MW(level) +
              T("KYS_Log_MovingtransferbacktoprecontingencytransferofMW:2"));
  startState.RestoreForContingency();
  ps.DetermineIslands(true, true);
  run.SolveOutsideBaseDispatch(false);
  run.CaptureSnapshot();
  // This speaks of the case after its return to the start. A ramp that failed on the way is told
  // by the limiter's state and the markers added to the main list.
  out.LastRampSolved = true;
  return out;
}

// ---- One limiter ----

namespace {

// Every area's scheduled interchange takes its present tie-flow ACE, and goes back at the end
// of the scope.
class TScheduledInterchangeScope {
 public:
  explicit TScheduledInterchangeScope(TPowerSystem& ps) {
    const bool dc = TPowerSystem::UseDCApprox();
    for (TArea* a : ps.Areas()) {
      kept_.emplace_back(a, a->GetUnspecifiedInterchange());
      // An area scheduled at 100 with a tie-flow error of 30 is scheduled at 130 during the scope.
      // The old schedule is saved first, because the new value is built on it.
      a->SetUnspecifiedInterchange(a->GetUnspecifiedInterchange() + a->GetTieFlowACE(nullptr, dc));
    }
  }
  ~TScheduledInterchangeScope() {
    for (const auto& [area, value] : kept_) area->SetUnspecifiedInterchange(value);
  }
  TScheduledInterchangeScope(const TScheduledInterchangeScope&) = delete;
  TScheduledInterchangeScope& operator=(const TScheduledInterchangeScope&) = delete;

 private:
  std::vector<std::pair<TArea*, double>> kept_;
};

}  // namespace

// Refines one limiter in stages. Linear steps restricted to its element and contingency move the
// case and level; without full AC the method ends there and the next limiter starts from that
// point. With full AC the contingency is then studied, and the case and level return to where the
// linear stage ended.
TLimiterRefinement IterateOnLimiter(TATCRun& run, TTransferLimiter& x, bool fullAC, bool forceRamping,
                                    TTransferLimiterList& mainList, double& level,
                                    IATCContingencySolver& contingencySolver) {
  TLimiterRefinement out;
  TPowerSystem& ps = run.Case();
  TCtgRec* contingency = x.GetContingency();
  // A base-case limiter has no contingency to solve, so it gets the linear stage alone. The code
  // after that stage relies on this when it uses the contingency pointer.
  if (!contingency) fullAC = false;
  const TRestriction restriction(run, x);
  const TATCRefinementOptionsOverride options;
  const TMonitorFilterOff filterOff;
  TTransferLimiterList scratch(&ps, 100000000, 5, 5, 20);
  // Held by pointer so that the extra indent can end right after the linear stage instead of at
  // the end of the method.
  std::unique_ptr<TIndent> fullIndent;
  if (fullAC) {
    run.LogLine(T("KYS_Log_PerformingIteratedLinearATCAnalysis"));
    fullIndent = std::make_unique<TIndent>(run, 3);
  }
  const TIteratedStepsResult steps =
      IterateLinearATCSteps(run, scratch, true, false, level, contingency != nullptr, contingency == nullptr);
  out.LastRampSolved = steps.LastRampSolved;
  out.MaximumReached = steps.MaximumReached;
  // Results are taken from a stopped run too when reserves were what ended the steps, because the
  // reserve limiters then explain the limit.
  if (run.Running() || steps.ReserveLimited) TakeResults(scratch, x, mainList, true);
  if (!fullAC) {
    run.LogLine(T("KYS_Log_TotaltransferofMWfoundfromIteratedLinearATCAnalysi:1") + MW(level) +
                T("KYS_Log_TotaltransferofMWfoundfromIteratedLinearATCAnalysi:2"));
    run.LogLine("");
  }
  scratch.Clear();
  // On this way out the case stays at the level the steps reached, and no contingency is solved.
  if (!run.Running() || steps.ReserveLimited) return out;
  fullIndent.reset();
  if (fullAC) run.LogLine(T("KYS_Log_FinishedIteratedLinearATCAnalysis"));
  GetATCExtraMonitors().Refresh(true);
  GetATCExtraMonitors().AddPointAll(level);
  if (!fullAC) {
    if (!out.LastRampSolved) x.SetState(KyATCStateRampFailInBase);
    return out;
  }
  if (forceRamping) {
    // The forced ramping replaces the flags of the linear stage, since its outcome is the one that
    // stands for this limiter.
    const TLimiterRefinement forced = ForceRampInPreContingentStates(run, x, *contingency, mainList, level, contingencySolver);
    out.Vanished = forced.Vanished;
    out.FullSolutionDone = forced.FullSolutionDone;
    out.MaximumReached = forced.MaximumReached;
    out.LastRampSolved = forced.LastRampSolved;
    return out;
  }
  // One full solution of the contingency at the level reached, then the iterated linear
  // method in the post-contingency state; the case goes back to the pre-contingency level.
  TSystemState before(ps, false);
  // Taken after the linear stage, so the return at the end leads to the level found there and not
  // to the level the method was called with.
  before.Capture(false, false);
  const double level0 = level;
  const double accumulated0 = run.AccumulatedMW;
  run.LogLine(T("KYS_Log_Startingfullsolutionofcontingencyat:1") + contingency->GetName() +
              T("KYS_Log_Startingfullsolutionofcontingencyat:2") + Now());
  contingency->ClearResults();
  bool solved = false;
  {
    const TBaseDispatchSuspended suspended(run);
    solved = contingencySolver.ApplyAndSolve(ps, *contingency, run.Solver());
  }
  // The controls and solution options of the state before (the contingency's make-up may
  // have taken units off AGC).
  before.RestoreControlFlags();
  // If the contingency fails, the values from the linear stage stay in the limiter, and just its
  // state changes.
  if (!solved) {
    x.SetState(KyATCStateCtgFailInFull);
    run.LogLine(T("KYS_Log_Unabletosolveforcontingencyat:1") + contingency->GetName() +
                T("KYS_Log_Unabletosolveforcontingencyat:2") + Now());
    run.LogLine(T("KYS_Log_TheATCresultswilljustusetheiteratedlineartechnique"));
  } else {
    out.FullSolutionDone = true;
    run.LogLine(T("KYS_Log_Finishedfullsolutionofcontingencyat:1") + contingency->GetName() +
                T("KYS_Log_Finishedfullsolutionofcontingencyat:2") + Now());
    // The post-contingency dispatch is the reference of the steps that follow; an injection
    // group transfer already holds the level reached in it.
    if (TATCSpecialBaseDispatch* dispatch = run.Dispatch()) {
      StoreReferenceDispatch(ps);
      dispatch->SaveReference(true);
      if (run.TwoInjectionGroups()) run.AccumulatedMW = 0;
    }
    // Area control does not undo the post-contingency interchange: each area schedules what
    // it exports now (until the state goes back).
    const TScheduledInterchangeScope interchange(ps);
    const TContingencyRatings ratings(ps);
    TTransferLimiterList post(&ps, 100000000, 5, 5, 20);
    const TCtgRec* only = run.OnlyContingency;
    run.OnlyContingency = nullptr;
    // The snapshot now describes the post-contingency case, which is where the next steps begin.
    run.CaptureSnapshot();
    const TIteratedStepsResult postSteps = IterateLinearATCSteps(run, post, false, false, level, false, true);
    run.OnlyContingency = only;
    out.LastRampSolved = postSteps.LastRampSolved;
    if (run.Running() || postSteps.ReserveLimited) {
      // Post-contingency base-case limiters of the element become the limiter's values.
      if (TakeResults(post, x, mainList, false)) out.Vanished = true;
    }
    post.Clear();
  }
  // Logged before the level is reset below, so the figure is the total reached after the
  // contingency.
  run.LogLine(T("KYS_Log_TotaltransferofMWfoundfromIteratedFullACATCAnalysi:1") + MW(level) +
              T("KYS_Log_TotaltransferofMWfoundfromIteratedFullACATCAnalysi:2"));
  // The ratings and interchange scopes have closed by now, so the solution below works with
  // base-case ratings and the former schedules again.
  before.RestoreForContingency();
  level = level0;
  run.AccumulatedMW = accumulated0;
  // The post-contingency dispatch was stored as the reference above. The start dispatch must be
  // the reference again before the case is solved at the old level.
  if (TATCSpecialBaseDispatch* dispatch = run.Dispatch()) dispatch->MakeStartDispatchReference();
  run.LogLine(T("KYS_Log_MovingtransferbacktoprecontingencytransferofMW:1") + MW(level) +
              T("KYS_Log_MovingtransferbacktoprecontingencytransferofMW:2"));
  ps.DetermineIslands(true, true);
  run.SolveOutsideBaseDispatch(false);
  run.CaptureSnapshot();
  return out;
}

// ---- The sides ----

TKyObject* ATCEffectiveSide(TKyObject* side, const std::function<void(const std::string&)>& logLine) {
  // A super area is represented by its first member area, or by null if it has none, while
  // participation factor control is set on the super area itself. The status changes made in this
  // function outlast the call.
  if (auto* super = dynamic_cast<TSuperArea*>(side)) {
    TArea* first = super->GetAreaCount() > 0 ? super->GetArea(0) : nullptr;
    if (super->GetAGCStatus() != KyAGCPart) {
      super->SetAGCStatus(KyAGCPart);
      logLine(super->GetDescription(2, true) + T("KYS_Log_mustbeonparticipationfactorcontrolforiteratedmetho"));
    }
    return first;
  }
  if (auto* area = dynamic_cast<TArea*>(side)) {
    // Control by the super area overrides that of its members, so it is switched off before the
    // area's own status is set.
    if (TSuperArea* super = area->GetSuperArea(); super && super->GetAGCStatus() != 0) {
      super->SetAGCStatus(0);
      logLine(super->GetDescription(2, true) + T("KYS_Log_isoverridingcontrolof") + area->GetDescription(2, true) + ".");
      logLine(super->GetDescription(2, true) + T("KYS_Log_controlhasbeentemporarilyturnedoff"));
    }
    if (area->GetAGCStatus() != KyAGCPart) {
      area->SetAGCStatus(KyAGCPart);
      logLine(area->GetDescription(2, true) + T("KYS_Log_mustbeonparticipationfactorcontrolforiteratedmetho"));
    }
    return area;
  }
  if (dynamic_cast<TInjectionGroup*>(side)) return side;
  return nullptr;
}

// ---- The run ----

bool RequestATCAbort() {
  // This posts a request and does not wait. The calculation sees the new state when it next tests
  // whether it is running, so true means that a run was found, not that it has ended.
  TATCRun* run = gActiveRun.load();
  if (!run) return false;
  run->SetState(KyATCCalcAbortRequested);
  return true;
}

namespace {

class TActiveRun {
 public:
  explicit TActiveRun(TATCRun& run) {
    TATCRun* none = nullptr;
    // The exchange succeeds only on an empty slot, so a second run cannot push out the first.
    registered_ = gActiveRun.compare_exchange_strong(none, &run);
  }
  ~TActiveRun() {
    // A run that was refused registration must not clear the slot, as it belongs to the run that
    // is still active.
    if (registered_) gActiveRun.store(nullptr);
  }
  TActiveRun(const TActiveRun&) = delete;
  TActiveRun& operator=(const TActiveRun&) = delete;
  bool Registered() const { return registered_; }

 private:
  bool registered_ = false;
};

TKyObject* EffectiveSide(TKyObject* side, IKyLogSink* /*log*/, TATCRun* run) {
  return ATCEffectiveSide(side, [run](const std::string& line) {
    if (run) run->LogLine(line);
  });
}

}  // namespace

namespace {

// The run after the checks; every temporary change is undone by the scopes on any way out.
bool RunIteratedATC(TATCRun& run, TPowerSystem& ps, const TTransactionDistributionFactor& direction,
                    TTransferLimiterList& list, const TIteratedATCRequest& request,
                    IATCContingencySolver& ctgSolver, double& atcMW) {
  // Answers true also when the case cannot be solved or the run is aborted; callers read the
  // outcome from atcMW and the list. An unsolvable case skips the analysis but still reaches the
  // restoring steps at the end.
  TKyObject* buyer = EffectiveSide(direction.GetBuyer(), request.Log, &run);
  TKyObject* seller = EffectiveSide(direction.GetSeller(), request.Log, &run);
  run.SetSides(seller, buyer);
  const double base = GetSBase();
  // Kept outside the scope below, because the scope puts the options back and the lowered
  // tolerance is applied again after that.
  bool lowered = false;
  long double loweredTo = 0;
  {
    TSolutionOptionsScope scope;
    TAreaTolerances tolerances;
    run.LogLine(T("KYS_Log_Solvingtheinitialcase"));
    // The case is first solved with its own tolerances, so an unsolvable case is told apart from
    // one that fails under the tighter ones.
    bool solvable = run.Solve(true);
    if (!solvable) run.LogLine(T("KYS_Log_ThepresentpowersystemcaseisunsolvableTransferlimit"));
    if (solvable) {
      // Tolerances that fit the transfer tolerance.
      const double tol = TATCOptions::getATC_TransferTol() / base;
      auto& o = scope.Values();
      const long double convergence = o.ConvergenceTol;
      // With a transfer tolerance of 5 MW and a base of 100, tol is 0.05, so convergence is capped
      // at 0.005 and the AGC tolerances below at 0.025. Values that are already tighter are left
      // alone.
      if (o.ConvergenceTol > tol / 10) o.ConvergenceTol = tol / 10;
      if (run.TwoInjectionGroups()) {
        o.UseAreaPartsMakeUpPower = static_cast<std::uint8_t>(KyIslandAGCInjectionGroup);
        o.InjGrpName = static_cast<TInjectionGroup*>(buyer)->GetName();
        if (o.IslandAGCTolerance > tol / 2) o.IslandAGCTolerance = static_cast<float>(tol / 2);
        // Convergence must be at least five times finer than the AGC tolerance. If that was
        // already 0.01, below its cap, convergence drops further to 0.002.
        if (o.ConvergenceTol > 0.2L * o.IslandAGCTolerance) o.ConvergenceTol = 0.2L * o.IslandAGCTolerance;
      } else if (run.TwoAreas()) {
        auto* s = static_cast<TArea*>(seller);
        auto* b = static_cast<TArea*>(buyer);
        // Both tolerances must be saved before either is lowered, or the scope would return the
        // lowered values.
        tolerances.Keep(s);
        tolerances.Keep(b);
        if (s->GetAGCTolerance() > tol / 2) s->SetAGCTolerance(tol / 2);
        if (b->GetAGCTolerance() > tol / 2) b->SetAGCTolerance(tol / 2);
        const double smaller = std::min(s->GetAGCTolerance(), b->GetAGCTolerance());
        if (o.ConvergenceTol > 0.2L * smaller) o.ConvergenceTol = 0.2L * smaller;
      }
      // Noted while the options scope is still open, since it ends before the value is used.
      lowered = o.ConvergenceTol != convergence;
      loweredTo = o.ConvergenceTol;
      run.LogLine(T("KYS_Log_SolvingAfterAdjustingTolerances"));
      solvable = run.Solve(true);
      if (!solvable) run.LogLine(T("KYS_Log_ThepresentpowersystemcaseisunsolvableTransferlimit"));
    }
    if (solvable) {
      GetATCExtraMonitors().Refresh(true);
      GetATCExtraMonitors().AddPointAll(0);
      // The transaction is set up on the solved case first, and the snapshot then serves as the
      // start of the first ramp.
      PrepareATCTransaction(run);
      run.CaptureSnapshot();
      const TRealTimeContingencyModeOff realTime(request.IncludeContingencies);
      const TBaseDispatchScope dispatch(run);
      double level = 0;
      TIteratedStepsResult steps;
      if (run.Running()) {
        run.LogLine(T("KYS_Log_BeginningIteratedLinearATCAnalysisat") + Now());
        steps = IterateLinearATCSteps(run, list, true, true, level, request.IncludeContingencies,
                                      request.ReportBaseCase);
        if (run.Running()) {
          run.LogLine(T("KYS_Log_TotaltransferofMWfoundfromIteratedLinearATC:1") + MW(level) +
                      T("KYS_Log_TotaltransferofMWfoundfromIteratedLinearATC:2"));
          run.LogLine(T("KYS_Log_CompletedIteratedLinearATCAnalysisat") + Now());
        }
      }
      if (!steps.MaximumReached && run.Running()) {
        // Divided by base because it is compared with per-unit limits here, unlike the MW
        // threshold in the forced ramping.
        const double ignoreBelow = TATCOptions::getATCIgnoreLimitersBelow() / base;
        // The order of work is fixed here, so limits that change during refinement do not reorder
        // it. The pointers are used while refinement adds more limiters to the list, so the list
        // must keep its limiters at fixed addresses.
        const std::vector<TTransferLimiter*> candidates =
            list.LimitersAbove(TATCOptions::getATC_LimitersSaved(), true, ignoreBelow);
        std::size_t index = 0;
        int iterated = 0;
        const int wanted = TATCOptions::getATCLimitersToIterateOn();
        // Without contingencies there is nothing for the full solution to apply, so the request
        // falls back to the linear method.
        const bool fullAC = request.FullAC && request.IncludeContingencies;
        const std::string name = fullAC ? "Iterated Full AC ATC Analysis" : "Iterated Linear ATC Analysis";
        bool headStart = false;
        // The linear analysis ended with a solved ramp, so a flow limiter at the top of the list
        // counts as refined already. With five wanted, the loop then starts at the second
        // candidate and has four left to do.
        if (!fullAC && steps.LastRampSolved) {
          TTransferLimiter* first = list.FirstAbove(ignoreBelow);
          if (first && first->IsFlowLimiter()) {
            first->SetState(KyATCStateYes);
            headStart = true;
            index = 1;
            iterated = 1;
          }
        }
        const bool heading = iterated < wanted && run.Running();
        if (heading) {
          if (headStart)
            run.LogLine(T("KYS_Log_Startingontoplimitationsat:1") + name + T("KYS_Log_Startingonthenextlimitationsat:2") +
                        std::to_string(wanted - 1) + T("KYS_Log_Startingontoplimitationsat:3") + Now());
          else
            run.LogLine(T("KYS_Log_Startingontoplimitationsat:1") + name + T("KYS_Log_Startingontoplimitationsat:2") +
                        std::to_string(wanted) + T("KYS_Log_Startingontoplimitationsat:3") + Now());
          run.LogLine("");
        }
        if (headStart) {
          GetATCExtraMonitors().Refresh(true);
          GetATCExtraMonitors().AddPointAll(level);
        }
        bool maximum = false;
        TKyProgressLog progress(u"Transfer capability limiters", wanted);
        while (index < candidates.size() && iterated < wanted && !maximum && run.Running()) {
          TTransferLimiter& l = *candidates[index];
          run.LogLine(T("KYS_Log_Startingonlimitationnumber:1") + name + T("KYS_Log_Startingonlimitationnumber:2") +
                      std::to_string(index + 1) + ".");
          run.LogLine(T("KYS_Log_LimitingElement") + l.GetElementDescription());
          run.LogLine(l.GetContingency() ? T("KYS_Log_LimitingContingency") + l.GetContingencyName()
                                         : T("KYS_Log_LimitingContingencyBaseCase"));
          TLimiterRefinement r;
          {
            const TIndent indent(run, 3);
            // The control messages of the limiter's solutions: one counted line per kind.
            const TKyCountedLogScope counted(GetSolutionLogLevel() > 2);
            r = IterateOnLimiter(run, l, fullAC, request.ForcePreContingencyRamping, list, level, ctgSolver);
          }
          maximum = r.MaximumReached;
          if (!maximum) {
            // A recorded failure of a ramp or contingency is more telling than a plain done mark,
            // so it is kept. Otherwise the state becomes full after a full solution and yes after
            // the linear stage alone.
            const std::uint8_t s = l.GetState();
            const bool rampFailed = s == KyATCStateRampFailInFull || s == KyATCStateRampFailInBase;
            if (r.FullSolutionDone) {
              if (!rampFailed) l.SetState(KyATCStateFull);
            } else if (!rampFailed && s != KyATCStateCtgFailInFull && s != KyATCStateCtgFailInBase) {
              l.SetState(KyATCStateYes);
            }
          }
          ++index;
          // A vanished limiter uses up a candidate but not a place. With three wanted and the
          // second one vanished, the fourth candidate is refined as well.
          if (!r.Vanished) ++iterated;
          run.LogLine(" ");
          progress.Step(iterated);
        }
        if (heading && run.Running()) {
          run.LogLine(T("KYS_Log_Completedontoplimitationsat:1") + name + T("KYS_Log_Completedontoplimitationsat:2") +
                      std::to_string(wanted) + T("KYS_Log_Completedontoplimitationsat:3") + Now());
          run.LogLine(std::string(76, '-'));
        }
      }
      // Taken from the whole list, so a reserve, solution or oscillation limiter added during
      // refinement can set the result. With no limiter the result stays 0.
      if (const TTransferLimiter* most = list.MostLimiting()) atcMW = base * most->GetTransLim();
      // Still running at this point means that nothing stopped the analysis. Another state, such
      // as an abort request, is left as it is and logged.
      if (run.GetState() == KyATCCalcRunning)
        run.SetState(KyATCCalcFinished);
      else
        run.LogLine(T("KYS_Log_CalculationABORTED"));
    }
  }
  // A lowered convergence tolerance stays for later solutions.
  if (lowered) {
    std::string message;
    // This must follow the end of the options scope, which would otherwise overwrite the value.
    TTesSolutionOptions::setConvergenceTol(0, loweredTo, message);
  }
  // Without an initial state the case stays as the last limiter left it. The solution runs after
  // the tolerance has been set, so it uses the lowered value if there is one.
  if (request.InitialState) {
    run.LogLine(T("KYS_Log_Beginningtorestoretheinitialcase"));
    request.InitialState->Restore(false, true, true);
    ps.DetermineIslands(true, true);
    run.Solve(true);
    run.LogLine(T("KYS_Log_Completedrestoringtheinitialcase"));
  }
  return true;
}

}  // namespace

bool DetermineIteratedATC(TPowerSystem& ps, const TTransactionDistributionFactor& direction,
                          TTransferLimiterList& list, const TIteratedATCRequest& request, double& atcMW) {
  // Set first, so that a refused direction or a second run also leaves a defined result.
  atcMW = 0;
  TPowerFlowATCSolver powerFlow;
  TRecordContingencySolver recordSolver;
  // Solvers from the request take precedence over the defaults, which are locals declared before
  // the run and so outlive it.
  IATCSolver& solver = request.Solver ? *request.Solver : powerFlow;
  IATCContingencySolver& ctgSolver = request.ContingencySolver ? *request.ContingencySolver : recordSolver;
  // The direction is checked before the run is registered, so a refused one does not occupy the
  // slot.
  if (!CheckIteratedATCDirection(ps, direction, request.Log, request.ShowMessages)) return false;
  TATCRun run(ps, nullptr, nullptr, &solver, request.Log);
  // Declared after the run, so it is destroyed first and the shared pointer is cleared while the
  // run still exists.
  const TActiveRun active(run);
  if (!active.Registered()) {
    const std::string text = T("KYS_Log_AnotherATCRunIsActive");
    AddMessageToLog(UTF8ToWide(text), true);
    if (request.Log) request.Log->AddLine(UTF8ToWide(text), true);
    return false;
  }
  run.Direction = &direction;
  try {
    return RunIteratedATC(run, ps, direction, list, request, ctgSolver, atcMW);
  } catch (const std::exception& error) {
    const std::string text = T("KYS_Log_ATCRunFailed") + error.what();
    AddMessageToLog(UTF8ToWide(text), true);
    if (request.Log) request.Log->AddLine(UTF8ToWide(text), true);
    return false;
  }
}

}  // namespace ky
