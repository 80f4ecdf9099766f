/*
 * Computes how one unit of transfer from a seller to a buyer spreads over branches, phase
 * shifters, generators and interfaces. The entry point for one direction describes both sides,
 * checks them, runs either the AC or the DC solve and then completes the interfaces and the
 * branches removed by consolidation. Results live on the case's own elements, so each calculation
 * overwrites the one before. The run over all directions therefore copies the factors into
 * per-direction storage before it goes on to the next one.
 */
#include "analysis/sensitivity/PTDF.h"

#include <vector>

#include "analysis/sensitivity/ACSensitivity.h"
#include "analysis/sensitivity/ConsolidationScope.h"
#include "analysis/sensitivity/DCSensitivity.h"
#include "analysis/sensitivity/TransferSide.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/ScriptRunner.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

std::string Text(std::string_view key) { return WideToUTF8(GetLogText("Sensitiv", key)); }

void LogError(const std::string& text) {
  // A script statement's failure says the same in its error line: once is enough.
  if (GetScriptStatementPlace().Line > 0) return;
  if (GetKyLogSink()) AddMessageToLog(UTF8ToWide(Text("KYS_Log_ErrorInPTDFCalculation") + text), true);
}

// The refusal text of a side without usable participation (empty when the side has it).
// What an area, zone or super area side lacks, by the fields that give its units a share.
const std::string kParticipationHint =
    ": its units take part with AGC (GenAGCAble YES) and a participation factor above 0 (GenParFac)";

// Empty for a slack side and for a side with participation, so the caller can join the texts of
// both sides. The buyer flag changes the wording only when the total is positive and the side
// still has no usable participation.
std::string ParticipationText(const TTransferSide& side, bool buyer) {
  const bool slack = side.Kind == KyTransferKindSlack;
  if (side.HasParticipation || slack) return {};
  if (side.Total == 0) return side.Name + Text("KYS_Log_HasNoAvailableAGCGeneratorsWithNonZero") + kParticipationHint;
  if (side.Total < 0) return side.Name + Text("KYS_Log_HasNegativeTotalParticipation");
  return side.Name + Text(buyer ? "KYS_Log_HasNoAvailableParticipationFactors"
                                : "KYS_Log_HasNoAvailableAGCGeneratorsWithNonZero") + kParticipationHint;
}

// Must run before the shares are applied, because they are added to the generators' present PTDFs
// and would otherwise pile up on the last result. Both methods call it only after their matrix is
// ready, so a failed factorization leaves the old values in place.
void ClearResults(TPowerSystem& ps) {
  // The interfaces' contingent parts need outage factors this method does not give.
  for (const auto& iface : ps.Interfaces()) iface->SetContingentPTDFPart(0);
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    b->SetPTDFFrom(0);
    b->SetPTDFTo(0);
    if (TXFormer* xf = b->XFData()) xf->SetPhasePTDF(0);
  }
  for (TGen* gen : ps.Gens()) gen->SetPTDF(0);
}


// Linearized AC: the seller's and the buyer's injections are solved apart with the polar
// Jacobian at the present state; when neither side holds the reference bus the buyer's
// response is scaled so that the slack's output is unchanged: the buyer absorbs the losses.
bool CalculateACPTDF(TPowerSystem& ps, const TTransferSide& seller, const TTransferSide& buyer,
                     TPTDFOutcome& out) {
  // One factorization serves both sides; only the right-hand side changes between the two solves.
  TACSensitivitySolver solver;
  if (!solver.Prepare(ps, false)) return false;
  ClearResults(ps);
  TBus* reference = seller.Reference;
  // One side's injections solved; false when nothing was injected.
  auto step = [&](const TTransferSide& side, double sign, TPolarChanges& dx) {
    std::vector<TBusPQ>& rhs = solver.Clear();
    bool injected = false;
    for (const TTransferShare& s : side.Shares) {
      // The generator keeps its share even when its bus is skipped below. Shares are added, so a
      // unit that is in both sides ends with the difference.
      if (s.Gen) s.Gen->SetPTDF(static_cast<float>(s.Gen->GetPTDF() + sign * s.Share));
      // An injection at the slack bus is not put into the equations: the slack balances the system
      // and its response is read from the solution afterwards. A side whose shares all sit there
      // therefore reports that nothing was injected.
      if (!s.Bus || IsSlackBus(s.Bus) || !s.Bus->IsConnected()) continue;
      auto& pair = rhs[static_cast<std::size_t>(s.Bus->GetTableIndex())];
      pair[0] = static_cast<float>(pair[0] + sign * s.Share);
      injected = injected || s.Share != 0;
    }
    solver.Solve();
    dx = solver.Changes();
    return injected;
  };
  const std::size_t branches = static_cast<std::size_t>(ps.BranchCount());
  std::vector<double> from(branches, 0.0);
  std::vector<double> to(branches, 0.0);
  // Adds the real-power change at both ends of each branch to the running sums, in double
  // precision and branch order. The reactive change is computed along with it but not used.
  auto addFlows = [&](const TPolarChanges& dx) {
    std::size_t k = 0;
    for (TTRLine* b = ps.FirstBranch(); b && k < branches; b = b->NextBranch(), ++k) {
      double dp = 0;
      double dq = 0;
      BranchFlowChange(*b, b->GetFromBus(), dx, dp, dq);
      from[k] += dp;
      BranchFlowChange(*b, b->GetToBus(), dx, dp, dq);
      to[k] += dp;
    }
  };
  TPolarChanges dx;
  bool sellerInjected = false;
  bool buyerInjected = false;
  double sellerSlack = 0;
  double buyerSlack = 0;
  if (seller.Kind != KyTransferKindSlack) {
    sellerInjected = step(seller, 1.0, dx);
    addFlows(dx);
    // For a seller away from the slack this is near -1: the slack backs down by the injected unit,
    // less the change in losses.
    sellerSlack = LeavingChangeAC(ps, *reference, dx, true);
  }
  double g = 1.0;
  bool holds = false;
  if (buyer.Kind != KyTransferKindSlack) {
    buyerInjected = step(buyer, -1.0, dx);
    buyerSlack = LeavingChangeAC(ps, *reference, dx, true);
    // When a side holds the reference bus, the slack is part of the transfer and its output is
    // meant to move, so the buyer is not scaled.
    holds = TransferSideHoldsReference(seller, reference) || TransferSideHoldsReference(buyer, reference);
    if (!holds && buyerSlack != 0) {
      // Chosen so that sellerSlack + g * buyerSlack = 0. With -0.97 for the seller and 1.02 for
      // the buyer, g is about 0.951: the buyer receives 0.951 of the unit sold and 0.049 becomes
      // losses.
      g = -sellerSlack / buyerSlack;
      // Only the buyer's response is scaled. The seller's flows are already in the sums, and the
      // buyer's are added after this step.
      for (auto& v : dx) v = {v[0] * g, v[1] * g};
      for (TGen* gen : ps.Gens()) {
        const bool inBuyer =
            (buyer.Kind == KyTransferKindArea && gen->GetArea() == buyer.Object) ||
            (buyer.Kind == KyTransferKindZone && gen->GetZone() == buyer.Object) ||
            (buyer.Kind == KyTransferKindSuperArea && gen->GetArea() &&
             static_cast<const TKyObject*>(gen->GetArea()->GetSuperArea()) == buyer.Object);
        if (inBuyer) gen->SetPTDF(static_cast<float>(gen->GetPTDF() * g));
      }
    }
    addFlows(dx);
  } else {
    // The slack itself is the buyer and takes what arrives, so there is no buyer response to solve
    // or scale.
    holds = true;
  }
  std::size_t k = 0;
  for (TTRLine* b = ps.FirstBranch(); b && k < branches; b = b->NextBranch(), ++k) {
    b->SetPTDFFrom(from[k]);
    b->SetPTDFTo(to[k]);
  }
  out.FromEnd = from;
  TGen* slackGen = nullptr;
  // With several units online at the reference bus the last one in the list stands for the slack.
  for (TGen* gen : reference->Generators())
    if (gen->IsOnline(false)) slackGen = gen;
  // The unit's own share of the transfer has to be read before the next lines overwrite it with
  // the net slack change; the loss fraction needs both.
  const double p0 = slackGen ? slackGen->GetPTDF() : 0.0;
  const double slackChange = buyerSlack * g + sellerSlack;
  if (slackGen) slackGen->SetPTDF(static_cast<float>(slackChange));
  // Losses are what the slack produces beyond its part in the transfer. Seller only: a slack
  // change of -0.96 leaves 0.04 lost. Buyer only: a change of 1.05 means 0.05 lost. With the slack
  // inside a side, its own share is taken off: a share of 0.4 and a change of 0.43 give 0.03.
  // Otherwise the loss is what the scaled buyer does not receive.
  if (!sellerInjected && !buyerInjected)
    out.TransferLossFraction = 0;
  else if (!buyerInjected)
    out.TransferLossFraction = slackChange + 1;
  else if (!sellerInjected)
    out.TransferLossFraction = slackChange - 1;
  else if (holds)
    out.TransferLossFraction = slackChange - p0;
  else
    out.TransferLossFraction = 1 - g;
  out.SlackChange = slackChange;
  return true;
}

}  // namespace

int PTDFLinearMethod() { return TATCOptions::getATC_LinCalcMethod(); }

namespace {

// Validates the two sides, then runs the chosen method. The tests go from same object to
// participation to island, and the first that fails sets the status. Elements are written only
// after all three have passed.
TPTDFOutcome CalculateWithinConsolidation(TPowerSystem& ps, const TTransactionDistributionFactor& direction,
                                          int method) {
  TPTDFOutcome out;
  TTransferSide seller;
  TTransferSide buyer;
  seller.Object = direction.GetSeller();
  buyer.Object = direction.GetBuyer();
  // Two empty sides do not count as the same object. The text is built further down because it
  // needs the buyer's name, which is filled in when the side is described.
  if (seller.Object && seller.Object == buyer.Object) out.Status = KyPTDFSameObject;
  EnsureIslands(ps);
  DescribeTransferSide(ps, seller, Text("KYS_Log_Slack"));
  DescribeTransferSide(ps, buyer, Text("KYS_Log_Slack"));
  // A slack side belongs to whatever island the other side is in, so it takes over that side's
  // reference bus. Without this the island test below would compare it with a bus of its own.
  if (buyer.Kind == KyTransferKindSlack) buyer.Reference = seller.Reference;
  if (seller.Kind == KyTransferKindSlack) seller.Reference = buyer.Reference;

  if (out.Status == KyPTDFSameObject) {
    out.ErrorText = Text("KYS_Log_BuyerAndSellerAreBoth") + buyer.Name;
  } else if (!seller.HasParticipation || !buyer.HasParticipation) {
    out.ErrorText = ParticipationText(seller, false);
    const std::string b = ParticipationText(buyer, true);
    if (!b.empty()) out.ErrorText += (out.ErrorText.empty() ? "" : "  ") + b;
    out.Status = KyPTDFNoParticipation;
  } else if (!seller.Reference || seller.Reference != buyer.Reference) {
    out.ErrorText = buyer.Name + Text("KYS_Log_BuyerAndSellerAreNotInTheSameIsland:1") + seller.Name +
                    Text("KYS_Log_BuyerAndSellerAreNotInTheSameIsland:2");
    out.Status = KyPTDFNotSameIsland;
  }
  if (out.Status != KyPTDFComputed) {
    LogError(out.ErrorText);
    return out;
  }

  if (method == KyLinearMethodAC) {
    if (CalculateACPTDF(ps, seller, buyer, out)) return out;
    // A matrix failure shares the participation status, so only the text tells the two apart. The
    // DC branch below does the same.
    out.Status = KyPTDFNoParticipation;
    out.ErrorText = "the Jacobian of the case cannot be factored";
    LogError(out.ErrorText);
    return out;
  }
  TDCSensitivitySolver solver;
  if (!solver.Prepare(ps, method == KyLinearMethodDCPhaseShifters, false)) {
    out.Status = KyPTDFNoParticipation;
    out.ErrorText = "the DC matrix of the case cannot be factored";
    LogError(out.ErrorText);
    return out;
  }
  ClearResults(ps);
  // Seller and buyer in one solve: the DC model is linear and lossless.
  std::vector<double> injection(static_cast<std::size_t>(ps.BusCount()) + 1, 0.0);
  // Adds one side's shares to the common injection vector. Shares of 0.6 and 0.4 for the seller
  // and 1 for the buyer give +0.6, +0.4 and -1; a bus in both sides gets the net value. As in the
  // AC method, slack and disconnected buses are left out of the vector but their generators still
  // get their shares.
  auto apply = [&](const TTransferSide& side, double sign) {
    for (const TTransferShare& s : side.Shares) {
      if (s.Gen) s.Gen->SetPTDF(static_cast<float>(s.Gen->GetPTDF() + sign * s.Share));
      if (!s.Bus || IsSlackBus(s.Bus) || !s.Bus->IsConnected()) continue;
      injection[static_cast<std::size_t>(s.Bus->GetTableIndex())] += sign * s.Share;
    }
  };
  apply(seller, 1.0);
  apply(buyer, -1.0);
  std::vector<double> angles;
  solver.SolveInjection(injection, angles);
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    const double f = solver.FlowChange(*b, angles);
    out.FromEnd.push_back(f);
    b->SetPTDFFrom(f);
    b->SetPTDFTo(-f);
    // An open transformer keeps the 0 it was given when the results were cleared.
    if (TXFormer* xf = b->XFData(); xf && b->IsClosed())
      xf->SetPhasePTDF(static_cast<float>(solver.PhaseChange(*b, angles)));
  }
  TBus* reference = seller.Reference;
  TGen* slackGen = nullptr;
  for (TGen* gen : reference->Generators())
    if (gen->IsOnline(false)) slackGen = gen;
  // The net change replaces the share given to the slack unit above. If that unit sells 0.4 of the
  // transfer and the other injections sum to -0.4, the solution gives back 0.4. Without an online
  // unit at the bus only the outcome carries the value.
  out.SlackChange = solver.LeavingChange(*reference, angles);
  if (slackGen) slackGen->SetPTDF(static_cast<float>(out.SlackChange));
  out.TransferLossFraction = 0;
  return out;
}

}  // namespace

TPTDFOutcome CalculatePTDFForDirection(TPowerSystem& ps, const TTransactionDistributionFactor& direction,
                                       int method, bool interfaceParts) {
  // Declared first so that it lasts until the function returns; the interface and removed-branch
  // steps below still run inside it.
  const TConsolidationScope consolidation(ps, 2);
  TPTDFOutcome out = CalculateWithinConsolidation(ps, direction, method);
  // The contingent elements' part of each interface's factor.
  if (out.Status == KyPTDFComputed && interfaceParts) {
    // Declared outside the loop, so the interfaces share one flag. This step follows the solve
    // because clearing the results sets the contingent parts to 0, which is also what they keep
    // when the caller does not ask for them.
    bool firstCall = true;
    for (const auto& iface : ps.Interfaces())
      iface->SetContingentPTDFPart(iface->CountContingencyElements(false) > 0
                                       ? iface->GetContingentPTDF(firstCall, method == KyLinearMethodDCPhaseShifters)
                                       : 0.0);
  }
  // The branches consolidation took out carry nothing of the transfer (not what an earlier
  // calculation left on them).
  if (out.Status == KyPTDFComputed && TTesSolutionOptions::getSEOUseConsolidation())
    for (int list = 1; list <= 2; ++list)
      for (TTRLine* b = ps.FirstRemovedBranch(list); b; b = b->NextBranch()) {
        b->SetPTDFFrom(0);
        b->SetPTDFTo(0);
      }
  return out;
}

int CalculatePTDF(TPowerSystem& ps, const TTransactionDistributionFactor& direction) {
  return CalculatePTDFForDirection(ps, direction, PTDFLinearMethod()).Status;
}

// Calculates the included directions one after another. A refusal is recorded and the loop goes
// on, while an abort ends it. Directions not reached are not counted as failed, so a result of 0
// does not prove that all of them were calculated.
int CalculatePTDFForDirections(TPowerSystem& ps, int method, std::string& errors) {
  const TConsolidationScope consolidation(ps, 3);
  int failed = 0;
  int processed = 0;
  TTransactionDistributionFactor tdf(&ps);
  // Done before the loop because directions that are excluded, refused or not reached store
  // nothing below.
  ps.ResetDirectionResults();
  for (int i = 0; i < ps.DirectionCount(); ++i) {
    TDirection* d = ps.GetDirection(i);
    if (!d->GetInclude()) continue;
    // A script running from the script window stops here when its user asks to abort.
    if (TPowerSystem::IsScriptAbortRequested(KyScriptActionPowerFlow)) break;
    tdf.SetFromDirection(*d);
    if (GetKyLogSink())
      AddMessageToLog(UTF8ToWide(Text("KYS_Log_CalculatingPTDFsforDirection") + d->GetName()), true);
    const TPTDFOutcome r = CalculatePTDFForDirection(ps, tdf, method);
    ++processed;
    if (r.Status != KyPTDFComputed) {
      // Texts are appended to what the caller passed in, each with a leading line break, so the
      // string should start out empty.
      errors += "\r\n" + d->GetName() + ": " + r.ErrorText;
      ++failed;
      continue;
    }
    // From here the factors are copied to the direction. This has to happen in the same pass,
    // since the next calculation overwrites the values on the branches. After the loop the
    // branches hold the last direction that was computed.
    d->SetProcessed(true);
    // The values as the branches read them back (0 while not energised).
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
      b->SetDirectionPTDF(d, static_cast<float>(b->GetFromEndPTDF(b->IsEnergized())),
                          static_cast<float>(b->GetToEndPTDF(b->IsEnergized())));
    for (const auto& iface : ps.Interfaces()) iface->SetDirectionPTDF(d, iface->GetPTDF(nullptr));
  }
  // The processed count includes the refused ones: five directions tried with one refused are
  // logged as 5 and 1.
  if (GetKyLogSink())
    AddMessageToLog(UTF8ToWide(Text("KYS_Log_FinishedCalculatingPTDFsfordirectionswitherrors:1") +
                               std::to_string(processed) +
                               Text("KYS_Log_FinishedCalculatingPTDFsfordirectionswitherrors:2") +
                               std::to_string(failed) +
                               Text("KYS_Log_FinishedCalculatingPTDFsfordirectionswitherrors:3")),
                    true);
  return failed;
}

// Unlike the run over directions, this copies nothing aside, so the factors must be read before
// another calculation. Passing the same hub twice is refused with KyPTDFSameObject.
int CalculateHubTransferPTDFs(TPowerSystem& ps, const TBusHub& source, const TBusHub& sink, std::string& errorText) {
  TTransactionDistributionFactor direction(&ps);
  direction.SetSeller(const_cast<TBusHub*>(&source));
  direction.SetBuyer(const_cast<TBusHub*>(&sink));
  const TPTDFOutcome outcome = CalculatePTDFForDirection(ps, direction, PTDFLinearMethod());
  errorText = outcome.ErrorText;
  return outcome.Status == KyPTDFComputed ? 0 : outcome.Status;
}

}  // namespace ky
