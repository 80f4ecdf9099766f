/*
 * Raises a transfer by trial steps: each one is put into the case, solved, then kept or undone.
 * IncreaseATCTransferBy fits the tolerances, prepares the transaction, takes a first snapshot,
 * starts the base dispatch, cuts the amount to the reserves and hands it to RampATCTransfer.
 * TATCRun carries what the steps share. Its snapshot and AccumulatedMW have to advance together,
 * because ApplyTransferStep works out each new level from AccumulatedMW while a failed step falls
 * back to the snapshot. Ramp amounts are in MW, step amounts and reserves in per unit of SBase.
 */
#include "analysis/atc/TransferRamping.h"

#include <algorithm>
#include <cmath>

#include "analysis/atc/LinearTransferLimiters.h"
#include "analysis/atc/SpecialBaseDispatch.h"
#include "analysis/atc/TransferLimiter.h"
#include "case/FastMonitoring.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/groups/StudyTrans.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

std::string TransferRampingMW(double value) { return FormatRealWithDecimals(8, 2, value); }

TArea* AsArea(TKyObject* o) { return dynamic_cast<TArea*>(o); }
TInjectionGroup* AsGroup(TKyObject* o) { return dynamic_cast<TInjectionGroup*>(o); }

}  // namespace

// Success is read from the case's solution status afterwards; the changed flag is needed only for
// the call and is dropped.
bool TPowerFlowATCSolver::Solve(TPowerSystem& ps, bool estimate) {
  bool changed = false;
  SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerTransfer, estimate, true, -1);
  return ps.GetSolutionStatus() == KySolutionSolved;
}

// ---- TATCRun ----

TATCRun::TATCRun(TPowerSystem& ps, TKyObject* seller, TKyObject* buyer, IATCSolver* solver, IKyLogSink* log)
    : case_(ps), seller_(seller), buyer_(buyer), solver_(solver), log_(log) {}

TATCRun::~TATCRun() = default;

// A null side fails the cast, and a mixed pair of an area and a group is neither TwoAreas nor
// TwoInjectionGroups, so IncreaseATCTransferBy turns both away.
bool TATCRun::TwoAreas() const { return AsArea(seller_) && AsArea(buyer_); }

bool TATCRun::TwoInjectionGroups() const { return AsGroup(seller_) && AsGroup(buyer_); }

void TATCRun::CaptureSnapshot() {
  if (!snapshot_) snapshot_ = std::make_unique<TSystemState>(case_, false);
  snapshot_->Capture(false, false);
}

// Does nothing before the first capture, so a ramp needs a snapshot before its first step can
// fail.
void TATCRun::RestoreSnapshot() {
  if (!snapshot_) return;
  snapshot_->RestoreForContingency();
  if (dispatch_) dispatch_->RestoreReference(true);
}

// The buyer comes first in this constructor, the reverse of TATCRun's own order. The flag goes on
// last, once the references it stands for are recorded.
void TATCRun::StartBaseDispatch() {
  dispatch_ = std::make_unique<TATCSpecialBaseDispatch>(buyer_, seller_);
  dispatch_->RecordStartDispatch();
  StoreReferenceDispatch(case_);
  dispatch_->RecordReference();
  case_.SetATCSpecialBaseDispatchActive(true);
}

// Without a dispatch the case's flag stays as it is, so an extra call cannot clear a flag this run
// did not set.
void TATCRun::EndBaseDispatch() {
  if (dispatch_) case_.SetATCSpecialBaseDispatchActive(false);
  dispatch_.reset();
}

bool TATCRun::SolveOutsideBaseDispatch(bool estimate) {
  if (!dispatch_) return Solve(estimate);
  case_.SetATCSpecialBaseDispatchActive(false);
  const bool solved = Solve(estimate);
  case_.SetATCSpecialBaseDispatchActive(true);
  // Runs after a failed solve too, so the next step finds the references in place whatever the
  // outcome.
  dispatch_->RestoreReference(true);
  return solved;
}

// Remembers the flag's former value instead of assuming it was on, so scopes can nest. Unlike
// SolveOutsideBaseDispatch, this scope writes no references back when it ends.
TBaseDispatchSuspended::TBaseDispatchSuspended(TATCRun& run)
    : case_(run.Case()), active_(run.Case().GetATCSpecialBaseDispatchActive()) {
  case_.SetATCSpecialBaseDispatchActive(false);
}

TBaseDispatchSuspended::~TBaseDispatchSuspended() { case_.SetATCSpecialBaseDispatchActive(active_); }

void TATCRun::LogLine(const std::string& text) const {
  if (!log_) return;
  log_->AddLine(UTF8ToWide(std::string(static_cast<std::size_t>(std::max(Indent, 0)), ' ') + text), false);
}

std::string TATCRun::Text(const char* key) { return WideToUTF8(GetLogText("TTC", key)); }

// ---- Steps ----

void PrepareATCTransaction(TATCRun& run) {
  if (run.TwoInjectionGroups()) {
    // Marking is switched on for the call and left on.
    run.Case().SetLoadMarking(true);
    run.Case().MarkInjectionGroupLoads(AsGroup(run.Seller()), AsGroup(run.Buyer()));
  }
  TArea* seller = AsArea(run.Seller());
  TArea* buyer = AsArea(run.Buyer());
  if (!seller || !buyer) return;
  TStudyTrans* t = seller->FindStudyTransactionByKey(buyer, KyATCTransactionName);
  if (!t) {
    seller->AddStudyTransaction(buyer, KyATCTransactionName, 0.0, false);
  } else if (!t->GetEnabled()) {
    t->SetEnabled(true);
    if (t->GetMirror()) t->GetMirror()->SetEnabled(true);
    // A transaction found disabled starts again from 0 MW, so an amount left from earlier use does
    // not enter the transfer. One found enabled skips this branch and keeps its amount.
    t->SetScheduledMW(0.0);
  }
  // Looked up again because t is still null when the transaction has just been added.
  t = seller->FindStudyTransactionByKey(buyer, KyATCTransactionName);
  run.InitialTransaction = t ? t->GetStoredMW() : 0.0;
}

// With SBase 100 and a tolerance of 0.001 the first term is 1 MW. If the smaller area AGC
// tolerance is 0.05, the area term is 0.5 x 100 x 0.05 = 2.5 MW, and 2.5 is the answer.
double MinimumRampStep(const TATCRun& run) {
  const double base = GetSBase();
  double m = base * static_cast<double>(TTesSolutionOptions::getConvergenceTol()) * 10.0;
  if (run.TwoAreas()) {
    const double smaller = std::min(AsArea(run.Seller())->GetAGCTolerance(), AsArea(run.Buyer())->GetAGCTolerance());
    m = std::max(m, 0.5 * base * smaller);
  }
  return std::max(m, 0.1);
}

double ApplyTransferStep(TATCRun& run, double amount) {
  const double base = GetSBase();
  // From the reference dispatch the whole transfer so far goes in again.
  double start = 0;
  if (run.Dispatch()) {
    run.Dispatch()->ResetToReference();
    if (!run.TwoAreas()) start = run.AccumulatedMW / base;
  }
  if (run.TwoAreas()) {
    // This is the whole level, not the increment. With SBase 100, an initial 0.2, 50 MW
    // accumulated and an amount of 0.25 it is 0.95, while the answer is the 25 MW of this step
    // alone. A failed step leaves AccumulatedMW alone, so its halved successor starts from the
    // right level.
    const double level = run.InitialTransaction + run.AccumulatedMW / base + amount;
    AsArea(run.Seller())->AddStudyTransaction(AsArea(run.Buyer()), KyATCTransactionName, level, false);
    return base * amount;
  }
  // Only the seller group is moved here; IncreaseATCTransferBy names the buyer group in the
  // solution options that its solves run under.
  TInjectionGroup* seller = AsGroup(run.Seller());
  if (!seller) return 0;
  TInjectionChange change;
  change.PowerFactor = TTesSolutionOptions::getPVCUseConstantPF() ? -1.0F : TTesSolutionOptions::getPVCPowerFac();
  change.QMultiplier = TTesSolutionOptions::getPVCQPowerFactMult();
  change.ExcludeNonAGC = TTesSolutionOptions::getPVCEnforceAGC();
  change.EnforceGenLimits = TTesSolutionOptions::getPVCEnforceGenMWLimits();
  change.EnforceLoadFloor = TTesSolutionOptions::getPVCEnforcePosLoad();
  double sum = 0;
  const double target = start + amount;
  // A group that can take only part of the change gets the rest again until it is in or
  // the group can take no more.
  for (int pass = 0; pass < 50; ++pass) {
    change.Amount = target - sum;
    bool nothing = false;
    sum += seller->ApplyInjectionChange(change, nothing);
    // With SBase 100 the 1e-5 per unit is 0.001 MW, the shortfall from which RampATCTransfer takes
    // a step as only partly applied.
    if (std::fabs(target - sum) <= 1e-5 || nothing) break;
  }
  // Takes off the part that was applied again from the reference. With SBase 100, 50 MW
  // accumulated and an amount of 0.25 the target is 0.75; a group that stops at 0.70 gives 20 MW.
  return base * (sum - start);
}

// Example with 100 MW as both remaining and step: 100 and 50 fail, 25 solves, so 75 remain and the
// step is now 25. Three more steps of 25 finish the ramp, the last one because remaining no longer
// exceeds step.
double RampATCTransfer(TATCRun& run, double remaining, double step, bool& success, double& total,
                       double& minimumStep, const std::vector<TBus*>* buses, std::vector<float>* values) {
  success = false;
  if (!run.Running()) return 0;
  const double m = MinimumRampStep(run);
  minimumStep = m;
  // Loads of the groups keep a constant power factor from their present values on.
  if (run.TwoInjectionGroups() && TTesSolutionOptions::getPVCUseConstantPF())
    for (TKyObject* side : {run.Seller(), run.Buyer()})
      for (TPSElement* d : AsGroup(side)->GetDevices(PointTypes({KyPointLoad})))
        if (auto* load = dynamic_cast<TBusLoad*>(d)) load->ResetStoredPowerFactor();
  double result = 0;
  auto increasing = [&run](double applied, double reached) {
    run.LogLine(TATCRun::Text("KYS_Log_IncreasingbyMWtoatotalofMW:1") + TransferRampingMW(applied) +
                TATCRun::Text("KYS_Log_IncreasingbyMWtoatotalofMW:2") + TransferRampingMW(reached) +
                TATCRun::Text("KYS_Log_IncreasingbyMWtoatotalofMW:3"));
  };
  auto backToSolved = [&](double applied) {
    run.LogLine(TATCRun::Text("KYS_Log_DecreasingbyMWtoatotalofMW:1") + TransferRampingMW(applied) +
                TATCRun::Text("KYS_Log_DecreasingbyMWtoatotalofMW:2") + TransferRampingMW(total) +
                TATCRun::Text("KYS_Log_DecreasingbyMWtoatotalofMW:3"));
    // The failed step is still in the case, so the snapshot goes back first and is solved again;
    // the sensitivities recorded below then belong to that state.
    run.RestoreSnapshot();
    run.SolveOutsideBaseDispatch(false);
    if (buses && values) RecordBusSensitivities(run.Case(), *buses, *values);
  };
  // A seller group's units and loads moved by the step: the solution measures generation
  // control from where the step put them, and the seller's fixed references come back after.
  auto solveStep = [&run] {
    TATCSpecialBaseDispatch* dispatch = run.Dispatch();
    const bool swap = dispatch && AsGroup(run.Seller());
    if (swap) dispatch->SetSellerReferenceToPresent();
    const bool solved = run.Solve(true);
    if (swap) dispatch->RestoreReference(false);
    return solved;
  };
  while (true) {
    double applied = ApplyTransferStep(run, step / GetSBase());
    increasing(applied, applied + total);
    bool solved = solveStep();
    if (solved && run.Running()) {
      // A step applied short by 0.001 MW or more also ends the ramp as a success: the seller had
      // no more to give. The caller sees the shortfall only in the returned MW.
      const bool complete = remaining <= step || (remaining != 0 && std::fabs((step - remaining) / remaining) <= 1e-4) ||
                            std::fabs(step - applied) >= 0.001;
      // Snapshot and AccumulatedMW change only after a solved step, and both at once; otherwise a
      // later restore would disagree with the level the next step is built from.
      run.CaptureSnapshot();
      run.AccumulatedMW += applied;
      result += applied;
      if (complete) {
        success = true;
        return result;
      }
      total += applied;
      remaining -= applied;
      continue;
    }
    bool resumed = false;
    // The size is tested before halving, so the last try can be smaller than m: with m at 1 MW, a
    // failed 1.5 is followed by 0.75, and a failure there ends the ramp.
    while (!solved && std::fabs(applied) > m && run.Running()) {
      backToSolved(applied);
      if (!run.Running()) break;
      applied = ApplyTransferStep(run, applied / 2 / GetSBase());
      increasing(applied, applied + total);
      solved = solveStep();
      if (solved && run.Running()) {
        run.CaptureSnapshot();
        total += applied;
        run.AccumulatedMW += applied;
        result += applied;
        remaining -= applied;
        // The outer loop goes on with the size that solved and does not grow it again.
        step = applied;
        resumed = true;
      }
    }
    if (resumed) continue;
    if (!solved) backToSolved(applied);
    return result;
  }
}

bool CheckATCReserveLimits(TATCRun& run, double& allowed, double& excess, double desired, TTransferLimiterList* list,
                           double start, bool addStart) {
  const double base = GetSBase();
  const TTransferSideReserves seller = GetTransferSideReserves(run.Seller());
  const TTransferSideReserves buyer = GetTransferSideReserves(run.Buyer());
  allowed = desired;
  excess = 0;
  auto addLimiter = [list](TKyObject* side, double transLim) {
    if (!list) return;
    // Accept-all is switched on just for this entry and then put back, so the list's own rules
    // hold for later entries.
    const bool acceptAll = list->GetAcceptAll();
    list->SetAcceptAll(true);
    TTransferLimiterValues v;
    v.TransLim = transLim;
    list->Add(side, nullptr, v);
    list->SetAcceptAll(acceptAll);
  };
  if (seller.NoAGCGenerator || buyer.NoAGCGenerator) {
    allowed = 0;
    excess = std::fabs(desired);
    if (seller.NoAGCGenerator) addLimiter(run.Seller(), 0);
    if (buyer.NoAGCGenerator) addLimiter(run.Buyer(), 0);
    return false;
  }
  double r = 0;
  TKyObject* limiting = nullptr;
  // A positive transfer raises the seller and lowers the buyer; a negative one swaps the two, and
  // so the reserves that count.
  const bool up = desired > 0;
  const bool sellerLimited = up ? seller.RaiseLimited : seller.LowerLimited;
  const bool buyerLimited = up ? buyer.LowerLimited : buyer.RaiseLimited;
  const double sellerReserve = up ? seller.Raise : seller.Lower;
  const double buyerReserve = up ? buyer.Lower : buyer.Raise;
  // Example with SBase 100 and 100 MW desired: a seller reserve of 0.8 and a buyer reserve of 0.6
  // give 60 MW allowed, 40 MW excess and the buyer as limiter. On a tie the seller is named.
  if (sellerLimited && buyerLimited) {
    r = std::min(buyerReserve, sellerReserve);
    limiting = sellerReserve > buyerReserve ? run.Buyer() : run.Seller();
  } else if (sellerLimited) {
    r = sellerReserve;
    limiting = run.Seller();
  } else if (buyerLimited) {
    r = buyerReserve;
    limiting = run.Buyer();
  } else {
    return true;
  }
  if (std::fabs(desired) <= base * r) return true;
  allowed = (up ? 1.0 : -1.0) * base * r;
  excess = desired - allowed;
  addLimiter(limiting, allowed / base + (addStart ? start / base : 0.0));
  return false;
}

// A cut to the reserves does not clear success: a side without an AGC generator brings the amount
// to 0 and still reports success with 0 MW, so callers should compare the result with what they
// asked for.
double IncreaseATCTransferBy(TPowerSystem& ps, TKyObject* buyer, TKyObject* seller, double amount, bool& success,
                             IKyLogSink* log, IATCSolver* solver) {
  success = false;
  TPowerFlowATCSolver powerFlow;
  TATCRun run(ps, seller, buyer, solver ? solver : &powerFlow, log);
  if (!run.TwoAreas() && !run.TwoInjectionGroups()) return 0;
  bool lowered = false;
  long double loweredTo = 0;
  double result = 0;
  {
    TSolutionOptionsScope scope;
    auto& o = scope.Values();
    const long double convergence = o.ConvergenceTol;
    if (run.TwoInjectionGroups()) {
      o.UseAreaPartsMakeUpPower = 3;
      o.InjGrpName = AsGroup(buyer)->GetName();
      if (o.ConvergenceTol > 0.2L * o.IslandAGCTolerance) o.ConvergenceTol = 0.2L * o.IslandAGCTolerance;
    } else {
      const double smaller = std::min(AsArea(seller)->GetAGCTolerance(), AsArea(buyer)->GetAGCTolerance());
      if (o.ConvergenceTol > 0.2L * smaller) o.ConvergenceTol = 0.2L * smaller;
    }
    if (o.ConvergenceTol != convergence) {
      run.LogLine(TATCRun::Text("KYS_Log_SolvingAfterAdjustingTolerances"));
      // The case must solve under the tighter tolerance before any transfer goes in. A failure
      // returns before lowered is set, so the tolerance is then not kept.
      if (!run.Solve(true)) {
        run.LogLine(TATCRun::Text("KYS_Log_PowerFlowUnsolvableAfterAdjustingTolerance"));
        return 0;
      }
      lowered = true;
      loweredTo = o.ConvergenceTol;
    }
    PrepareATCTransaction(run);
    run.CaptureSnapshot();
    const TBaseDispatchScope dispatch(run);
    double allowed = 0;
    double excess = 0;
    if (!CheckATCReserveLimits(run, allowed, excess, amount, nullptr, 0, false)) {
      amount = allowed;
      run.LogLine(TATCRun::Text("KYS_Log_TransferamountchangedtoMWbecauseofreservelimitatio:1") + TransferRampingMW(amount) +
                  TATCRun::Text("KYS_Log_TransferamountchangedtoMWbecauseofreservelimitatio:2"));
    }
    double total = 0;
    double minimum = 0;
    if (amount != 0) result = RampATCTransfer(run, amount, amount, success, total, minimum, nullptr, nullptr);
    else success = true;
  }
  // A lowered convergence tolerance stays for later solutions.
  if (lowered) {
    std::string message;
    // Written after the block has closed, when the temporary option values are no longer in force;
    // loweredTo carries the value out.
    TTesSolutionOptions::setConvergenceTol(0, loweredTo, message);
  }
  return result;
}

std::vector<TBus*> MonitoredBusList(TPowerSystem& ps) {
  TFastMonitoring monitoring(&ps);
  TFastMonitoring::TBuildOptions options;
  options.Application = 7;
  options.Branches = false;
  options.Interfaces = false;
  options.MergedAwayBuses = false;
  monitoring.Build(options);
  std::vector<TBus*> buses;
  for (const auto& e : monitoring.Buses()) buses.push_back(e->Bus);
  return buses;
}

// Entry i belongs to buses[i], so both lists must be kept in the same order. Former contents of
// values are discarded.
void RecordBusSensitivities(const TPowerSystem& ps, const std::vector<TBus*>& buses, std::vector<float>& values) {
  values.assign(buses.size(), 0.0F);
  for (std::size_t i = 0; i < buses.size(); ++i)
    values[i] = static_cast<float>(ps.GetVoltageSensitivity(buses[i], buses[i]));
}

}  // namespace ky
