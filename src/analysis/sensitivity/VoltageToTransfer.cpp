/*
 * Computes how connected buses' voltage magnitudes and angles respond to a transfer, by solving
 * the seller's injections and the buyer's withdrawals separately and summing both responses into
 * the bus sensitivity entries. The two sides are described first, and refused when one lacks
 * participation or they share no reference bus. Each side other than the slack then runs one
 * linear step, DC or AC, and an AC step may hold voltage regulation off while it lasts. In AC,
 * when neither side holds the reference bus, the buyer's response is scaled to cancel the seller's
 * change there. Absorbed buses receive their primary bus's results last.
 */
#include "analysis/sensitivity/VoltageToTransfer.h"

#include <memory>
#include <vector>

#include "analysis/sensitivity/ACSensitivity.h"
#include "analysis/sensitivity/ConsolidationScope.h"
#include "analysis/sensitivity/DCSensitivity.h"
#include "analysis/sensitivity/TransferSide.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

void Log(std::string_view key) {
  if (GetKyLogSink())
    AddMessageToLog(GetLogText("Sensitiv", "KYS_Log_ErrorInVoltageSensitivityCalculation") +
                        GetLogText("Sensitiv", key),
                    true);
}

void Box(bool quiet, std::string_view key) {
  if (!quiet) KyMessageDlg(GetMsgText("Sensitiv", key), KyDlgInformation, KyBtnOK, 0, KyResultOK, true);
}

// Status 0 alone counts as solved; callers treat any other value as a failure.
bool Solved(TPowerSystem& ps) {
  SolvePowerFlow(ps);
  return ps.GetSolutionStatus() == 0;
}

// The regulation of the participating generators turned off for one side's step: the state
// captured before and put back (and solved) when the step ends, on every path.
class TRegulationOff {
 public:
  // The capture happens on construction, so the object must exist before the first regulator or
  // shunt is switched.
  explicit TRegulationOff(TPowerSystem& ps) : ps_(ps), state_(std::make_unique<TSystemState>(ps, true)) {
    state_->Capture(true, false);
  }
  TRegulationOff(const TRegulationOff&) = delete;
  TRegulationOff& operator=(const TRegulationOff&) = delete;
  // Covers the returns that never reach Restore, such as a failed solver Prepare; the outcome of
  // that solve is dropped.
  ~TRegulationOff() {
    if (!restored_) Restore();
  }
  // False when the case could not be solved again.
  bool Restore() {
    // Set before the work, so that the destructor does not restore a second time even when the
    // solve fails.
    restored_ = true;
    state_->Restore(false, true, true);
    return Solved(ps_);
  }

 private:
  TPowerSystem& ps_;
  std::unique_ptr<TSystemState> state_;
  bool restored_ = false;
};

// The units that inject for a side (slack buses skipped), each with its signed share.
struct TInjection {
  TBus* Bus;
  double Share;
};

// The sign is 1 for a seller and -1 for a buyer, so a buyer's share of 0.4 becomes an injection of
// -0.4. Slack buses drop out because the slack takes up the imbalance anyway.
std::vector<TInjection> Injections(const TTransferSide& side, double sign) {
  std::vector<TInjection> list;
  for (const TTransferShare& s : side.Shares)
    if (s.Bus && !IsSlackBus(s.Bus) && s.Bus->IsConnected() && s.Share != 0) list.push_back({s.Bus, sign * s.Share});
  return list;
}

}  // namespace

int VoltageToTransferSensitivity(TPowerSystem& ps, TKyObject* seller, TKyObject* buyer, bool realPower,
                                 bool quiet, bool regulationOff, bool& pvIncluded) {
  pvIncluded = false;
  // Lives until the function returns, since the copy to absorbed buses at the end still needs it.
  const TConsolidationScope consolidation(ps, 3);
  // With a base of 100, a response of 0.5 is stored as 0.005.
  const double scale = 1.0 / GetSBase();
  const bool dc = TTesSolutionOptions::getDCPFMode();
  const int magnitudeEntry = realPower ? 1 : 2;
  const int angleEntry = realPower ? 7 : 8;
  if (seller && seller == buyer) {
    Log("KYS_Log_BuyingandSellingAreasaretheSame");
    return KyVoltTransferSameObject;
  }
  // The DC model carries no reactive power, so the answer is zero throughout and the sides need
  // not be described.
  if (dc && !realPower) {
    for (int i = 1; i <= ps.BusCount(); ++i) {
      ps.GetBus(i)->SetVoltSens(2, 0);
      ps.GetBus(i)->SetVoltSens(8, 0);
    }
    return KyVoltTransferComputed;
  }
  // Comes before the sides are described, because their reference buses depend on the islands.
  EnsureIslands(ps);
  TTransferSide sellerSide;
  TTransferSide buyerSide;
  sellerSide.Object = seller;
  buyerSide.Object = buyer;
  DescribeTransferSide(ps, sellerSide, "Slack");
  DescribeTransferSide(ps, buyerSide, "Slack");
  // A slack side borrows the other side's reference, so the common-island test below compares that
  // bus with itself.
  if (buyerSide.Kind == KyTransferKindSlack) buyerSide.Reference = sellerSide.Reference;
  if (sellerSide.Kind == KyTransferKindSlack) sellerSide.Reference = buyerSide.Reference;
  auto refuse = [](const TTransferSide& side, bool isBuyer) {
    if (side.HasParticipation || side.Kind == KyTransferKindSlack) return false;
    if (side.Total == 0) {
      Log(isBuyer ? "KYS_Log_Buyingareahasno" : "KYS_Log_Sellingareahasno");
      Log("KYS_Log_availableAGCgeneratorswithnonzeroparticipationfact");
    } else if (side.Total < 0) {
      Log(isBuyer ? "KYS_Log_Buyingareahasnegativetotalparticipation"
                  : "KYS_Log_Sellingareahasnegativetotalparticipation");
    } else {
      Log(isBuyer ? "KYS_Log_Buyingareahasnoavailableparticipationfactors"
                  : "KYS_Log_Sellingareahasnoavailableparticipationfactors");
    }
    return true;
  };
  // Both sides are checked before the decision, so that the log names both when both are refused.
  const bool sellerRefused = refuse(sellerSide, false);
  const bool buyerRefused = refuse(buyerSide, true);
  if (sellerRefused || buyerRefused) return KyVoltTransferNoParticipation;
  TBus* reference = sellerSide.Reference;
  if (!reference || reference != buyerSide.Reference) {
    Log("KYS_Log_BuyingandSellingareasnotinthesameelectricalisland");
    return KyVoltTransferNotSameIsland;
  }
  // The DC step holds no voltages, so there is no regulation to turn off.
  regulationOff = regulationOff && !dc;
  // The steps add to these entries, so they must start at zero; unconnected buses keep that zero.
  for (int i = 1; i <= ps.BusCount(); ++i) {
    ps.GetBus(i)->SetVoltSens(magnitudeEntry, 0);
    ps.GetBus(i)->SetVoltSens(angleEntry, 0);
  }

  // One side's step: its response (angle, magnitude) by bus slot, and the change leaving the
  // reference bus. False (status 4) when a solution failed.
  auto step = [&](const TTransferSide& side, double sign, bool isBuyer, TPolarChanges& dx, double& slack) {
    const std::vector<TInjection> injections = Injections(side, sign);
    // Slots follow the bus table index from 1 to BusCount; slot 0 is unused.
    dx.assign(static_cast<std::size_t>(ps.BusCount()) + 1, {0.0, 0.0});
    slack = 0;
    if (dc) {
      TDCSensitivitySolver solver;
      if (!solver.Prepare(ps, false, false)) return false;
      std::vector<double> injection(static_cast<std::size_t>(ps.BusCount()) + 1, 0.0);
      // Units at one bus accumulate: shares of 0.3 and 0.2 inject 0.5.
      for (const TInjection& j : injections) injection[static_cast<std::size_t>(j.Bus->GetTableIndex())] += j.Share;
      std::vector<double> angles;
      solver.SolveInjection(injection, angles);
      for (int i = 1; i <= ps.BusCount(); ++i) dx[static_cast<std::size_t>(i)][0] = angles[static_cast<std::size_t>(i)];
      return true;
    }
    std::unique_ptr<TRegulationOff> off;
    // Without injections there is nothing to release, which saves two power-flow solutions.
    if (regulationOff && !injections.empty()) {
      off = std::make_unique<TRegulationOff>(ps);
      for (const TInjection& j : injections) {
        for (TGen* gen : j.Bus->Generators()) gen->SetAVR(false);
        // Continuous switched shunts that the solution would let hold the voltage there.
        const TArea* area = j.Bus->GetArea();
        if (TTesSolutionOptions::getChkShunts() && area && area->GetAutoSS() != 0)
          for (TSwitchedSHunt* shunt : j.Bus->SwitchedShunts())
            if (shunt->GetControlMode() == KySSModeContinuous) shunt->SetControlMode(KySSModeFixed, false);
      }
      if (!Solved(ps)) {
        Log(isBuyer ? "KYS_Log_ErrorinsettingAVRstatustooffforallgenparticipating"
                    : "KYS_Log_ErrorinsettingAVRstatustooffforallgen");
        Box(quiet, "KYS_Msg_CannotsolvepowerflowafterturningoffgeneratorAVRcon");
        if (!off->Restore()) {
          Log("KYS_Log_ErrorrestoringsystemstatetostatepriortoAVRchanges");
          Box(quiet, "KYS_Msg_Cannotreturnpowersystemtoinitialstateandresolvepow");
        }
        return false;
      }
    }
    TACSensitivitySolver solver;
    if (!solver.Prepare(ps, false)) return false;
    std::vector<TBusPQ>& rhs = solver.Clear();
    // Whether a bus has a Q row is asked after any regulation change, so the flag describes the
    // system actually solved.
    for (const TInjection& j : injections) {
      auto& pair = rhs[static_cast<std::size_t>(j.Bus->GetTableIndex())];
      pair[realPower ? 0 : 1] = static_cast<float>(pair[realPower ? 0 : 1] + j.Share);
      if (!HasQRow(j.Bus)) pvIncluded = true;
    }
    solver.Solve();
    dx = solver.Changes();
    // Taken before Restore, while the case is still at the operating point the solver was prepared
    // for.
    slack = LeavingChangeAC(ps, *reference, dx, realPower);
    if (off && !off->Restore()) {
      Log("KYS_Log_ErrorrestoringsystemstatetostatepriortoAVRchanges");
      Box(quiet, "KYS_Msg_Cannotreturnpowersystemtoinitialstateandresolvepow");
      return false;
    }
    return true;
  };
  auto add = [&](const TPolarChanges& dx) {
    for (int i = 1; i <= ps.BusCount(); ++i) {
      TBus* bus = ps.GetBus(i);
      if (!bus->IsConnected()) continue;
      const auto& d = dx[static_cast<std::size_t>(i)];
      if (!dc) bus->SetVoltSens(magnitudeEntry, static_cast<float>(bus->GetVoltSens(magnitudeEntry) + d[1] * scale));
      bus->SetVoltSens(angleEntry, static_cast<float>(bus->GetVoltSens(angleEntry) + d[0] * scale));
    }
  };
  TPolarChanges dx;
  double sellerSlack = 0;
  if (sellerSide.Kind != KyTransferKindSlack) {
    if (!step(sellerSide, 1.0, false, dx, sellerSlack)) return KyVoltTransferSolveFailed;
    add(dx);
  }
  if (buyerSide.Kind != KyTransferKindSlack) {
    double buyerSlack = 0;
    if (!step(buyerSide, -1.0, true, dx, buyerSlack)) return KyVoltTransferSolveFailed;
    const bool holds = TransferSideHoldsReference(sellerSide, reference) ||
                       TransferSideHoldsReference(buyerSide, reference);
    // The scaled buyer step cancels the seller's change at the reference: with -0.9 and 0.6, g is
    // 1.5 and -0.9 + 1.5 * 0.6 is 0. A zero buyer change is left unscaled, as it cannot be divided
    // by.
    if (!dc && !holds && buyerSlack != 0) {
      const double g = -sellerSlack / buyerSlack;
      for (auto& v : dx) v = {v[0] * g, v[1] * g};
    }
    add(dx);
  }
  consolidation.CopyToAbsorbedBuses([&](TBus& bus, const TBus& primary) {
    bus.SetVoltSens(magnitudeEntry, primary.GetVoltSens(magnitudeEntry));
    bus.SetVoltSens(angleEntry, primary.GetVoltSens(angleEntry));
  });
  return KyVoltTransferComputed;
}

}  // namespace ky
