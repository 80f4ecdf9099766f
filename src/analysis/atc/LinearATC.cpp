/*
 * Finds how much power can move from a seller to a buyer before a limit is reached, first as one
 * linear estimate and then by repeated solved steps. DetermineLinearATC has the direction's
 * distribution factors computed and FindLinearTransferLimiters turn them into limiters, whose
 * amounts count from the present transfer level. IterateLinearATCSteps takes the next limiter as
 * its step, ramps the real case by it and starts again from the new level, with the linear step
 * redone on each pass. At its end it shifts the amounts from relative to absolute levels.
 */
#include "analysis/atc/LinearATC.h"

#include <cmath>
#include <memory>

#include "analysis/atc/LinearTransferLimiters.h"
#include "analysis/sensitivity/PTDF.h"
#include "case/CTGSet.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

std::string LinearATCMW(double value) { return FormatRealWithDecimals(8, 2, value); }

std::string LinearATCNow() { return NowAsText(true, true, false); }

}  // namespace

bool DetermineLinearATC(TATCRun& run, TTransferLimiterList& list, bool takeExtraMonitorBase, bool reportBaseCase,
                        bool includeContingencies, bool withLog, bool showMessages) {
  TPowerSystem& ps = run.Case();
  if (withLog) {
    run.LogLine(TATCRun::Text("KYS_Log_BeginningLinearATCAnalysisat") + LinearATCNow());
    if (run.GetLog()) run.GetLog()->Refresh();
  }
  // Without a direction there are no factors to compute; FailureText is left as it was.
  if (!run.Direction) return false;
  if (includeContingencies) ps.CTGSet().ClearAllResults();
  // The factors must be in place before the limiter search below, which reads them from the
  // branches and interfaces instead of receiving them.
  const TPTDFOutcome outcome = CalculatePTDFForDirection(ps, *run.Direction, PTDFLinearMethod());
  if (outcome.Status != KyPTDFComputed) {
    run.FailureText = WideToUTF8(GetMsgText("TTC", "KYS_Msg_ErrorincalculatingPTDFvalues")) + outcome.ErrorText;
    if (showMessages) KyShowMessageOK(UTF8ToWide(run.FailureText));
    return false;
  }
  if (takeExtraMonitorBase) GetATCExtraMonitors().Refresh(true);
  TLinearLimiterRequest request;
  request.BaseCase = reportBaseCase;
  request.Contingencies = includeContingencies;
  // A search narrowed to one element or contingency adds its limiters straight to the list; a wide
  // one gathers them first and then selects within the list's caps.
  request.GatherPerElement = !run.OnlyElement && !run.OnlyContingency;
  request.PhaseShiftersAfterContingency =
      TATCOptions::getATC_LinCalcMethod() == KyLinearMethodDCPhaseShifters && TATCOptions::getATC_IncludePSPostCont();
  request.OnlyElement = run.OnlyElement;
  request.OnlyContingency = run.OnlyContingency;
  request.Seller = run.Direction->GetSeller();
  request.Buyer = run.Direction->GetBuyer();
  FindLinearTransferLimiters(ps, list, request);
  if (withLog) run.LogLine(TATCRun::Text("KYS_Log_FinishedLinearATCAnalysisat") + LinearATCNow());
  return true;
}

bool RunLinearATC(TPowerSystem& ps, const TTransactionDistributionFactor& direction, TTransferLimiterList& list,
                  bool reportBaseCase, bool includeContingencies, IKyLogSink* log, bool showMessages,
                  std::string* failure) {
  // The run is given the solver's address, so the solver is declared first and outlives it.
  TPowerFlowATCSolver solver;
  TATCRun run(ps, direction.GetSeller(), direction.GetBuyer(), &solver, log);
  run.Direction = &direction;
  const bool ok =
      DetermineLinearATC(run, list, true, reportBaseCase, includeContingencies, log != nullptr, showMessages);
  if (!ok && failure) *failure = run.FailureText;
  return ok;
}

// Ranks by insertion. The strict comparison puts a new value ahead of an equal one: values 3, -3
// and 1 with n = 2 give the order -3, 3, and the 1 falls off the end.
void AddTopBusLimiters(TTransferLimiterList& list, const std::vector<TBus*>& buses, const std::vector<float>& values,
                       int n, TCtgRec* contingency, double transLim, std::uint8_t state) {
  std::vector<std::size_t> ranked;
  for (std::size_t i = 0; i < buses.size() && i < values.size(); ++i) {
    std::size_t at = 0;
    while (at < ranked.size() && std::fabs(values[ranked[at]]) > std::fabs(values[i])) ++at;
    ranked.insert(ranked.begin() + static_cast<std::ptrdiff_t>(at), i);
    if (static_cast<int>(ranked.size()) > n) ranked.resize(static_cast<std::size_t>(n));
  }
  const bool acceptAll = list.GetAcceptAll();
  list.SetAcceptAll(true);
  for (const std::size_t i : ranked) {
    TTransferLimiterValues v;
    v.TransLim = transLim;
    v.PTDF = v.OTDF = values[i];
    if (TTransferLimiter* l = list.Add(buses[i], contingency, v); l && state != KyATCStateNo) l->SetState(state);
  }
  list.SetAcceptAll(acceptAll);
}

TIteratedStepsResult IterateLinearATCSteps(TATCRun& run, TTransferLimiterList& list, bool takeExtraMonitorBase,
                                           bool abortOnReserve, double& level, bool includeContingencies,
                                           bool reportBaseCase) {
  TIteratedStepsResult result;
  const double base = GetSBase();
  const double tolerance = TATCOptions::getATC_TransferTol();
  const double ignoreBelow = TATCOptions::getATCIgnoreLimitersBelow();
  const std::vector<TBus*> buses = MonitoredBusList(run.Case());
  std::vector<float> values(buses.size(), 0.0F);
  // Lower is the last level from which the step pointed up, upper the last from which it pointed
  // down. At the start both are so far away that they bound nothing.
  double lower = -1e30;
  double upper = 1e30;
  double e = 1e20;
  TTransferLimiter* found = nullptr;
  int iterations = 0;
  double reserveLevel = 0;
  TTransferLimiterList reserves(&run.Case(), 100000000, 5, 5, 20);
  auto addMarker = [&list](TKyObject& marker) {
    const bool acceptAll = list.GetAcceptAll();
    list.SetAcceptAll(true);
    list.Add(&marker, nullptr, TTransferLimiterValues{});
    list.SetAcceptAll(acceptAll);
  };
  // A ramp that failed to solve is recorded by one more pass even when nothing of it could
  // be applied (its step came back as 0).
  bool failureToRecord = false;
  while ((std::fabs(e) > tolerance || failureToRecord) && run.Running() && !result.ReserveLimited) {
    failureToRecord = false;
    run.LogLine(TATCRun::Text("KYS_Log_StartingdeterminationofLinearATCStepSizeat") + LinearATCNow());
    if (run.LinearStep)
      run.LinearStep(run, list, takeExtraMonitorBase, reportBaseCase, includeContingencies);
    else
      DetermineLinearATC(run, list, takeExtraMonitorBase, reportBaseCase, includeContingencies, false, false);
    found = nullptr;
    run.LogLine(TATCRun::Text("KYS_Log_FinisheddeterminationofLinearATCStepSizeat") + LinearATCNow());
    // The previous pass's ramp failed, so this pass ends the iteration with a marker and the five
    // buses of largest value. The buses go in at 0 because the shift at the end moves them to the
    // level reached.
    if (!result.LastRampSolved) {
      addMarker(ATCPowerFlowMarker());
      AddTopBusLimiters(list, buses, values, 5, nullptr, 0, KyATCStateNo);
      e = 0;
      found = nullptr;
    } else if (list.Empty()) {
      e = 0;
    } else {
      // The ignore level seen from the present one, per unit. With an ignore level of -100 MW, a
      // level of 300 MW and a base of 100 it is -4, so the search starts 400 MW below the present
      // level.
      const double h = (ignoreBelow - level) / base;
      e = base * list.NextTransLimAbove(found, h);
      if (ignoreBelow - level > e) e = 0;
    }
    if (e > 0) lower = level;
    if (e < 0) upper = level;
    // Passes up to the maximum may move the transfer; the next one adds the marker and ends
    // without a step. A maximum of 10 stops the 11th pass.
    if (iterations < TATCOptions::getMaxItr()) {
      ++iterations;
    } else {
      run.LogLine(TATCRun::Text("KYS_Log_ATCSolutionMethodhasreachedthemaximumnumberofitera"));
      addMarker(ATCOscillatingMarker());
      e = 0;
      found = nullptr;
      result.MaximumReached = true;
    }
    // A step of 0 ends the loop at its test. Otherwise the step is cut against the opposite
    // bracket: with upper at 1000, level at 600 and e at 350, 0.7 * 400 = 280 is taken, which
    // damps swings between two levels.
    if (e == 0 || !run.Running()) continue;
    // A step never goes more than 70 % of the way to a bracket already seen.
    if (0.7 * (upper - level) <= e)
      e = 0.7 * (upper - level);
    else if (e <= 0.7 * (lower - level))
      e = 0.7 * (lower - level);
    run.LogLine(TATCRun::Text("KYS_Log_AttemptingtochangetransferbyMW:1") + LinearATCMW(e) +
                TATCRun::Text("KYS_Log_AttemptingtochangetransferbyMW:2"));
    double runningTotal = level;
    run.CaptureSnapshot();
    double allowed = 0;
    double excess = 0;
    // A reserve shortage does not cancel the step: the allowed part is still ramped, and the loop
    // ends after it.
    if (!CheckATCReserveLimits(run, allowed, excess, e, &reserves, level, false)) {
      e = allowed;
      reserveLevel = level + allowed;
      result.ReserveLimited = true;
      run.LogLine(TATCRun::Text("KYS_Log_StepsizechangedtoMWbecauseofreservelimitation:1") + LinearATCMW(e) +
                  TATCRun::Text("KYS_Log_StepsizechangedtoMWbecauseofreservelimitation:2"));
    }
    double minimum = 0;
    // The returned step, not the one asked for, goes into the level.
    e = RampATCTransfer(run, e, e, result.LastRampSolved, runningTotal, minimum, &buses, &values);
    if (!result.LastRampSolved) {
      run.LogLine(TATCRun::Text("KYS_Log_UnabletoimplementdesiredtransferchangePowerflowsol"));
      failureToRecord = true;
    }
    level += e;
    run.LogLine(TATCRun::Text("KYS_Log_ChangedtransferbyMWtoatotalofMW:1") + LinearATCMW(e) +
                TATCRun::Text("KYS_Log_ChangedtransferbyMWtoatotalofMW:2") + LinearATCMW(level) +
                TATCRun::Text("KYS_Log_ChangedtransferbyMWtoatotalofMW:3"));
    if (abortOnReserve && result.ReserveLimited && run.GetState() != KyATCCalcAbortRequested) {
      run.SetState(KyATCCalcAbortRequested);
      run.LogLine(TATCRun::Text("KYS_Log_IterativeprocesshasbeenabortedbecauseMWreservelimi"));
    }
  }
  // The limiters were computed before the last step, at level - e, so that is the shift; the one
  // stepped to gets the level reached. Ending at 500 MW after a step of 0.5 on a base of 100
  // shifts by 4.995 and sets 5.0.
  list.ShiftTransLim((level - e) / base);
  if (found) found->SetTransLim(level / base);
  // The reserve limiters are copied after the shift because they get an absolute level here and
  // must not be moved again.
  if (result.ReserveLimited && reserves.Count() > 0) {
    const bool acceptAll = list.GetAcceptAll();
    list.SetAcceptAll(true);
    for (int i = 0; i < reserves.Count(); ++i) {
      reserves.Items(i)->SetTransLim(reserveLevel / base);
      list.AddCopy(*reserves.Items(i));
    }
    list.SetAcceptAll(acceptAll);
  }
  reserves.Clear();
  return result;
}

}  // namespace ky
