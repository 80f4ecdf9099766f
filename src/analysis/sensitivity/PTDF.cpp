#include "analysis/sensitivity/PTDF.h"

#include <vector>

#include "analysis/sensitivity/DCSensitivity.h"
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
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "options/ATCOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

std::string Text(std::string_view key) { return WideToUTF8(GetLogText("Sensitiv", key)); }

bool IsSlackBus(const TBus* bus) { return bus && bus->GetBusTypeCode() == KyBusTypeSlack; }

// One unit of a side: the bus it injects at, its share and the generator (if any) that
// records its share.
struct TShare {
  TBus* Bus = nullptr;
  double Share = 0;
  TGen* Gen = nullptr;
};

struct TSide {
  int Kind = KyTransferKindSlack;
  TKyObject* Object = nullptr;
  double Total = 0;
  bool HasParticipation = false;
  TBus* Reference = nullptr;
  bool ReferenceFound = false;  // false: spans islands
  std::string Name;
  std::vector<TShare> Shares;
};

// The common island slack bus of the buses (none when they lie in two islands).
class TReferenceFinder {
 public:
  explicit TReferenceFinder(const TPowerSystem& ps) : ps_(ps) {}
  void Add(const TBus* bus) {
    if (!bus || !bus->IsConnected() || !bus->GetIsland()) return;
    TBus* slack = ps_.FindIslandSlackBus(bus->GetIsland());
    if (!slack) {
      spans_ = true;
      return;
    }
    if (found_ && found_ != slack) spans_ = true;
    found_ = slack;
  }
  TBus* Result() const { return spans_ ? nullptr : found_; }

 private:
  const TPowerSystem& ps_;
  TBus* found_ = nullptr;
  bool spans_ = false;
};

bool GenInGroup(const TGen* gen, int kind, const TKyObject* object) {
  if (kind == KyTransferKindArea) return gen->GetArea() == object;
  if (kind == KyTransferKindZone) return gen->GetZone() == object;
  return false;
}

double AreaAGCTotal(const TPowerSystem& ps, const TArea* area) {
  double total = 0;
  for (const TGen* gen : ps.Gens())
    if (gen->GetArea() == area) total += gen->AGCParticipation(true);
  return total;
}

void DescribeSide(TPowerSystem& ps, TSide& side) {
  side.Kind = TransferEndKind(side.Object);
  if (side.Kind == KyTransferKindBusHub) side.Kind = KyTransferKindSlack;  // not held by the case yet
  if (side.Kind == KyTransferKindSlack) {
    side.Object = nullptr;
    side.HasParticipation = true;
    side.Name = Text("KYS_Log_Slack");
    return;
  }
  side.Name = side.Object->GetDescription(0, true);
  TReferenceFinder reference(ps);
  switch (side.Kind) {
    case KyTransferKindArea:
    case KyTransferKindZone: {
      for (TGen* gen : ps.Gens()) {
        if (!GenInGroup(gen, side.Kind, side.Object)) continue;
        const double f = gen->AGCParticipation(true);
        if (f == 0) continue;
        side.Total += f;
        side.Shares.push_back({gen->GetBus(), f, gen});
      }
      for (int i = 1; i <= ps.BusCount(); ++i) {
        const TBus* bus = ps.GetBus(i);
        if ((side.Kind == KyTransferKindArea ? static_cast<const TKyObject*>(bus->GetArea())
                                            : static_cast<const TKyObject*>(bus->GetZone())) == side.Object)
          reference.Add(bus);
      }
      for (TShare& s : side.Shares) s.Share = side.Total != 0 ? s.Share / side.Total : 0;
      side.HasParticipation = side.Total > 0;
      break;
    }
    case KyTransferKindSuperArea: {
      auto* superArea = static_cast<TSuperArea*>(side.Object);
      const bool useFactors = superArea->GetUseAreaFactors();
      double factorSum = 0;
      for (int k = 0; k < superArea->GetAreaCount(); ++k) factorSum += superArea->GetAreaPartFactor(k);
      bool someFactor = false;
      for (int k = 0; k < superArea->GetAreaCount(); ++k) {
        TArea* area = superArea->GetArea(k);
        if (!area) continue;
        const double areaTotal = AreaAGCTotal(ps, area);
        const double areaFactor = superArea->GetAreaPartFactor(k);
        someFactor = someFactor || areaFactor != 0;
        side.Total += areaTotal;
        for (TGen* gen : ps.Gens()) {
          if (gen->GetArea() != area) continue;
          const double f = gen->AGCParticipation(true);
          if (f == 0) continue;
          double s = f;
          if (useFactors)
            s = areaTotal == 0 || factorSum == 0 ? 0.0 : f / areaTotal * (areaFactor / factorSum);
          side.Shares.push_back({gen->GetBus(), s, gen});
        }
        for (int i = 1; i <= ps.BusCount(); ++i)
          if (ps.GetBus(i)->GetArea() == area) reference.Add(ps.GetBus(i));
      }
      if (!useFactors)
        for (TShare& s : side.Shares) s.Share = side.Total != 0 ? s.Share / side.Total : 0;
      side.HasParticipation = useFactors ? someFactor : side.Total != 0;
      break;
    }
    case KyTransferKindInjectionGroup: {
      auto* group = static_cast<TInjectionGroup*>(side.Object);
      std::vector<TPSElement*> devices;
      std::vector<double> factors;
      group->ComputeDeviceFactors(devices, factors, PointTypes({KyPointGen, KyPointLoad}),
                                  TFactorFlags::Default(), false);
      for (std::size_t i = 0; i < devices.size(); ++i) {
        TPSElement* device = devices[i];
        if (!device || factors[i] == 0) continue;
        if (auto* gen = dynamic_cast<TGen*>(device)) {
          if (!gen->IsOnline(false)) continue;
          side.Shares.push_back({gen->GetBus(), factors[i], gen});
          reference.Add(gen->GetBus());
        } else if (auto* load = dynamic_cast<TBusLoad*>(device)) {
          TBus* bus = load->GetBus();
          if (!load->IsInService() || !bus || !bus->IsConnected()) continue;
          side.Shares.push_back({bus, factors[i], nullptr});
          reference.Add(bus);
        }
      }
      side.Total = 1;
      side.HasParticipation = !side.Shares.empty();
      break;
    }
    case KyTransferKindBus: {
      auto* bus = static_cast<TBus*>(side.Object);
      side.Total = 1;
      side.HasParticipation = true;
      side.Shares.push_back({bus, 1.0, nullptr});
      reference.Add(bus);
      break;
    }
    default:
      break;
  }
  side.Reference = reference.Result();
}

void LogError(const std::string& text) {
  if (GetKyLogSink()) AddMessageToLog(UTF8ToWide(Text("KYS_Log_ErrorInPTDFCalculation") + text), true);
}

// The refusal text of a side without usable participation (empty when the side has it).
std::string ParticipationText(const TSide& side, bool buyer) {
  const bool slack = side.Kind == KyTransferKindSlack;
  if (side.HasParticipation || slack) return {};
  if (side.Total == 0) return side.Name + Text("KYS_Log_HasNoAvailableAGCGeneratorsWithNonZero");
  if (side.Total < 0) return side.Name + Text("KYS_Log_HasNegativeTotalParticipation");
  return side.Name + Text(buyer ? "KYS_Log_HasNoAvailableParticipationFactors"
                                : "KYS_Log_HasNoAvailableAGCGeneratorsWithNonZero");
}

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

}  // namespace

int PTDFLinearMethod() { return TATCOptions::getATC_LinCalcMethod(); }

TPTDFOutcome CalculatePTDFForDirection(TPowerSystem& ps, const TTransactionDistributionFactor& direction,
                                       int method) {
  TPTDFOutcome out;
  TSide seller;
  TSide buyer;
  seller.Object = direction.GetSeller();
  buyer.Object = direction.GetBuyer();
  if (seller.Object && seller.Object == buyer.Object) out.Status = KyPTDFSameObject;
  EnsureIslands(ps);
  DescribeSide(ps, seller);
  DescribeSide(ps, buyer);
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

  if (method == KyLinearMethodAC && GetKyLogSink())
    AddMessageToLog(UTF8ToWide(Text("KYS_Log_LinearizedACNotAvailable")), true);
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
  auto apply = [&](const TSide& side, double sign) {
    for (const TShare& s : side.Shares) {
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
    if (TXFormer* xf = b->XFData(); xf && b->IsClosed())
      xf->SetPhasePTDF(static_cast<float>(solver.PhaseChange(*b, angles)));
  }
  TBus* reference = seller.Reference;
  TGen* slackGen = nullptr;
  for (TGen* gen : reference->Generators())
    if (gen->IsOnline(false)) slackGen = gen;
  if (slackGen) slackGen->SetPTDF(static_cast<float>(solver.LeavingChange(*reference, angles)));
  out.TransferLossFraction = 0;
  return out;
}

int CalculatePTDF(TPowerSystem& ps, const TTransactionDistributionFactor& direction) {
  return CalculatePTDFForDirection(ps, direction, PTDFLinearMethod()).Status;
}

int CalculatePTDFForDirections(TPowerSystem& ps, int method, std::string& errors) {
  int failed = 0;
  int processed = 0;
  TTransactionDistributionFactor tdf(&ps);
  for (int i = 0; i < ps.DirectionCount(); ++i) ps.GetDirection(i)->SetProcessed(false);
  for (const auto& iface : ps.Interfaces()) iface->ClearDirectionPTDFs();
  for (int i = 0; i < ps.DirectionCount(); ++i) {
    TDirection* d = ps.GetDirection(i);
    if (!d->GetInclude()) continue;
    tdf.SetFromDirection(*d);
    if (GetKyLogSink())
      AddMessageToLog(UTF8ToWide(Text("KYS_Log_CalculatingPTDFsforDirection") + d->GetName()), true);
    const TPTDFOutcome r = CalculatePTDFForDirection(ps, tdf, method);
    ++processed;
    if (r.Status != KyPTDFComputed) {
      errors += "\r\n" + d->GetName() + ": " + r.ErrorText;
      ++failed;
      continue;
    }
    d->SetProcessed(true);
    for (const auto& iface : ps.Interfaces()) iface->SetDirectionPTDF(d, iface->GetPTDF(nullptr));
  }
  if (GetKyLogSink())
    AddMessageToLog(UTF8ToWide(Text("KYS_Log_FinishedCalculatingPTDFsfordirectionswitherrors:1") +
                               std::to_string(processed) +
                               Text("KYS_Log_FinishedCalculatingPTDFsfordirectionswitherrors:2") +
                               std::to_string(failed) +
                               Text("KYS_Log_FinishedCalculatingPTDFsfordirectionswitherrors:3")),
                    true);
  return failed;
}

}  // namespace ky
