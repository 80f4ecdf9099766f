// The OPF tableau: slack prices, the balance and branch rows, and the DC sensitivities of
// the rows to the controls.

#include "analysis/opf/OPFTableau.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

#include "analysis/opf/OPFContingency.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyVector.h"
#include "foundation/StringClass.h"
#include "foundation/NumberFormat.h"
#include "foundation/SparMat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObjectWithOPFReserve.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/Island.h"
#include "network/groups/StudyTrans.h"
#include "case/OPFSolutionSummary.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "analysis/sensitivity/FlowSensitivity.h"
#include "analysis/sensitivity/LossSensitivity.h"
#include "case/LimitSet.h"
#include "network/branches/XFormer.h"
#include "network/dc/DCLine.h"
#include "powerflow/BlockFactor.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolutionSupport.h"
#include "analysis/opf/OPFSolve.h"
#include "case/BusJacobianMatrix.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "objects/ScriptRunner.h"

namespace ky {

namespace {

constexpr const char* kOPFTableauLogSection = "LPPrimal";

void LogText(const std::u16string& text) { AddMessageToLog(text, false); }

std::u16string Text(const char* key) { return GetLogText(kOPFTableauLogSection, key); }

std::u16string OPFTableauWide(const std::string& text) { return UTF8ToWide(text); }

std::u16string Number(double value) {
  return OPFTableauWide(FormatRealWithDecimalsDot(7, 2, value));
}

// The slack subtype of a row type.
std::uint8_t SlackSubtype(int type) {
  if ((type >= KyOPFRowAreaOPR && type <= KyOPFRowZoneSPN) ||
      (type >= KyOPFRowGenMax && type <= KyOPFRowLoadMin))
    return static_cast<std::uint8_t>(type);
  return KyOPFSubtypePlain;
}

// The row has an island reference bus whose island lies wholly in the area.
bool IslandLiesInSingleArea(const TArea& area, const TKyObject* reference) {
  const auto* bus = dynamic_cast<const TBus*>(reference);
  return bus && bus->GetIsland() && area.IslandInSingleArea(bus->GetIsland());
}

std::atomic<IKyOPFProgress*> gProgress{nullptr};

}  // namespace

IKyOPFProgress* SetOPFProgress(IKyOPFProgress* progress) { return gProgress.exchange(progress); }

IKyOPFProgress* GetOPFProgress() { return gProgress.load(); }

bool KyOPFCancelRequested() {
  IKyOPFProgress* progress = gProgress.load();
  if (progress && progress->CancelRequested()) return true;
  // A script running the OPF whose abort was asked for.
  return TPowerSystem::IsScriptAbortRequested(KyScriptActionOPF);
}

bool AskAbortOPF(bool withoutKeyTest, int code, int& status) {
  if (code != KyOPFStatusAbortedSCOPF && code != KyOPFStatusAborted) return false;
  IKyOPFProgress* progress = gProgress.load();
  if (!withoutKeyTest && !(progress && progress->EscapePressed())) return false;
  const char* key = code == KyOPFStatusAbortedSCOPF ? "KYS_Msg_AbortSCOPF" : "KYS_Msg_AbortLPOPFPrimalSolution";
  if (KyMessageDlg(GetMsgText("LPPrimal", key), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) !=
      KyResultYes)
    return false;
  status = code;
  return true;
}

// ---------------------------------------------------------------------------------------
// TKyLPTableau

TKyLPTableau::TKyLPTableau(int maxIterations, TKyLPControlArray* controls, TPowerSystem* ps)
    : TLPTableau(maxIterations, controls), ps_(ps), controls_(controls) {}

std::unique_ptr<TLPTabRow> TKyLPTableau::NewStreamRow() {
  return std::make_unique<TKyLPTabRow>(this, false, 0.0, nullptr);
}

std::unique_ptr<TKyLPOPFTableau> TKyLPOPFTableau::CreateFromStream(TKyStream& stream, TKyLPOPFControlArray* controls,
                                                                   TPowerSystem* ps, std::string* errorText) {
  std::unique_ptr<TKyLPOPFTableau> tableau(new TKyLPOPFTableau(TUnbuilt{}, controls, ps));
  int version = 0;
  std::unique_ptr<TLPVariables> ownVariables;
  if (!tableau->LoadFromStream(stream, false, version, ownVariables, errorText)) return nullptr;
  if (ownVariables) {
    // Its columns must be the controls: a stream with variables of its own is no such tableau
    // (and the tableau goes while the list it took still stands).
    tableau.reset();
    if (errorText) *errorText = "the stream holds variables of its own in place of the controls";
    return nullptr;
  }
  return tableau;
}

int TKyLPTableau::CycleLimit() const {
  return std::max(TOPFOptions::getOPFCyclingMinItr(), RowCount() * TOPFOptions::getOPFCyclingRowMult());
}

bool TKyLPTableau::CalculateReducedCosts(bool refactorFirst) {
  if (refactorFirst && Refactor() != 0) return false;
  ComputeDuals();
  const double sign = ObjectiveSign();
  for (int j = 1; j <= VariableCount(); ++j) {
    TLPVariable* v = Variable(j);
    if (!v || v->IsBasic()) continue;
    double priced = 0;
    for (const TLPTabEle* e = v->ColumnHead(); e; e = e->NextInColumn) priced += e->Row->MarginalCost() * e->Value;
    v->SetReducedCosts(sign * v->CostUp() - priced, sign * v->CostDown() - priced);
  }
  return true;
}

double TKyLPTableau::SlackPenaltyCost(int type, const TKyObject* element, const TKyObject* reference) {
  const double s = KyOPFViolationCostScale();
  if (dynamic_cast<const TTRLine*>(element))
    return type == KyOPFRowRegulation ? TOPFOptions::getOPFXFRegPSMaxViolCost()
                                      : TOPFOptions::getOPF_LineMaxViolCost();
  if (dynamic_cast<const TInterface*>(element)) return TOPFOptions::getOPF_IntMaxViolCost();
  if (dynamic_cast<const TGen*>(element) || dynamic_cast<const TBusLoad*>(element) ||
      dynamic_cast<const TZone*>(element))
    return 2 * s;
  if (dynamic_cast<const TStudyTrans*>(element)) return s;
  if (dynamic_cast<const TBus*>(element))
    return dynamic_cast<const TBus*>(reference) ? 1.5 * s : s;
  const auto* area = dynamic_cast<const TArea*>(element);
  if (area || dynamic_cast<const TSuperArea*>(element)) {
    if (type >= KyOPFRowAreaOPR && type <= KyOPFRowAreaOPR + 3) return 10 * s;
    if (type == KyOPFRowAreaSPN) return 1000;
    if (area && IslandLiesInSingleArea(*area, reference)) return 6 * s;
    return s;
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// TKyLPOPFTableau

TKyLPOPFTableau::TKyLPOPFTableau(int maxIterations, TKyLPOPFControlArray* controls,
                                 TPowerSystem* ps)
    : TKyLPTableau(maxIterations, controls, ps) {
  TKyLPOPFTableau::Clear(true, true);
}

void TKyLPOPFTableau::Clear(bool doReset, bool freeSlacks) {
  TLPTableau::Clear(doReset, freeSlacks);
  if (!GetCase() || !GetControls()) return;
  const bool dc = TPowerSystem::UseDCApprox();
  AddBalanceRows(dc);
  if (Status() == 0 && TOPFOptions::getOPFIncludeReserveRequirements()) {
    const bool single = TOPFOptions::getUseSameRRControlForUpDown();
    for (const int type : {31, 32, 33, 34, 36, 37, 38, 39})
      if (!(single && (type == 33 || type == 38))) AddReserveRows(type, dc);
  }
  if (Status() == 0) {
    bool changed = false;
    bool rowAdded = false;
    CheckConstraints(false, true, changed, rowAdded, dc, nullptr);
    GetControls()->LimitPhaseShifterSteps(dc);
    InitialBasis();
    RebuildColumns();
  }
}

namespace {

// The bus of a generator or load MW control (null for other kinds).
TBus* ControlBus(const TLPVariable& v) {
  if (v.Kind() == KyOPFControlGenMW)
    if (const auto* gen = dynamic_cast<const TGen*>(v.Element())) return gen->GetBus();
  if (v.Kind() == KyOPFControlLoadMW)
    if (const auto* load = dynamic_cast<const TBusLoad*>(v.Element())) return load->GetBus();
  return nullptr;
}

// The MW balance coefficient of a control in the balance row of a group (an area, or a
// super area over its member areas) in Island (every island when null): generators 1, loads
// -1, each times the loss penalty factor of its bus (1 when lossless), when their bus lies in
// the island; transactions only when the island is not a single-area island; a DC line
// between islands by its terminal in the island and the group.
double BalanceCoefficient(const TLPVariable& v, const std::function<bool(const TArea*)>& inGroup,
                          const TKyLPOPFTableau& tableau, const TIsland* island = nullptr) {
  const auto inIsland = [island](const TBus* bus) { return !island || (bus && bus->GetIsland() == island); };
  if (v.Kind() == KyOPFControlGenMW) {
    const auto* gen = dynamic_cast<const TGen*>(v.Element());
    return gen && inGroup(gen->GetArea()) && inIsland(gen->GetBus()) ? tableau.LossPenaltyFactor(gen->GetBus()) : 0.0;
  }
  if (v.Kind() == KyOPFControlLoadMW) {
    const auto* load = dynamic_cast<const TBusLoad*>(v.Element());
    return load && inGroup(load->GetArea()) && inIsland(load->GetBus()) ? -tableau.LossPenaltyFactor(load->GetBus())
                                                                          : 0.0;
  }
  if (v.Kind() == KyOPFControlAreaPurchase && v.ElementCode() == KyOPFSubtypePlain) {
    // More scheduled export from the group lowers its slack (minus the ACE); a transaction
    // between two areas of the group leaves the group's schedule alone.
    const auto* transaction = dynamic_cast<const TStudyTrans*>(v.Element());
    if (!transaction || (island && island->SingleArea)) return 0.0;
    const bool from = inGroup(transaction->GetExportingArea());
    const bool to = inGroup(transaction->GetImportingArea());
    return from == to ? 0.0 : (from ? -1.0 : 1.0);
  }
  if (v.Kind() == KyOPFControlDCLine) {
    // A DC line inside one island only moves flows there; between islands the terminal in
    // the group injects its share into the group.
    auto* line = dynamic_cast<TDCLine*>(v.Element());
    const TBus* r = line ? line->GetRectifierBus() : nullptr;
    const TBus* i = line ? line->GetInverterBus() : nullptr;
    if (!r || !i || r->GetIsland() == i->GetIsland()) return 0.0;
    double sum = 0;
    for (const TBus* bus : {r, i})
      if (inGroup(bus->GetArea()) && inIsland(bus)) sum += line->GetSetpointSensitivity(bus, TPowerSystem::UseDCApprox());
    return sum * DCLineControlBase(*line) / GetDisplaySBase();
  }
  return 0.0;
}

// The row coefficient of a control in an island's row: transactions by the areas that span
// the island, DC lines by their terminal in it.
double IslandCoefficient(const TLPVariable& v, const TIsland& island) {
  const auto spans = [&island](const TArea* area) {
    return area && std::find(area->GetIslands().begin(), area->GetIslands().end(), &island) != area->GetIslands().end();
  };
  if (v.Kind() == KyOPFControlAreaPurchase && v.ElementCode() == KyOPFSubtypePlain) {
    const auto* transaction = dynamic_cast<const TStudyTrans*>(v.Element());
    if (!transaction) return 0.0;
    if (spans(transaction->GetExportingArea())) return -1.0;
    return spans(transaction->GetImportingArea()) ? 1.0 : 0.0;
  }
  if (v.Kind() == KyOPFControlDCLine) {
    // The line's export from the island: its terminal there, as in the balance rows.
    auto* line = dynamic_cast<TDCLine*>(v.Element());
    const TBus* r = line ? line->GetRectifierBus() : nullptr;
    const TBus* i = line ? line->GetInverterBus() : nullptr;
    if (!r || !i || r->GetIsland() == i->GetIsland()) return 0.0;
    const TBus* terminal = r->GetIsland() == &island ? r : (i->GetIsland() == &island ? i : nullptr);
    return terminal ? line->GetSetpointSensitivity(terminal, TPowerSystem::UseDCApprox()) * DCLineControlBase(*line) /
                          GetDisplaySBase()
                    : 0.0;
  }
  return 0.0;
}

}  // namespace

bool TKyLPOPFTableau::RefreshSensitivities(bool dc, double damping) {
  TPowerSystem& ps = *GetCase();
  TKyLPControlArray& controls = *GetControls();
  for (int i = 1; i <= RowCount(); ++i) {
    auto* row = dynamic_cast<TKyLPTabRow*>(GetRow(i));
    const TKyLPConstraint* c = row ? row->OPFConstraint() : nullptr;
    if (!c || !c->Element() || c->ContingencyViolation()) continue;
    const int type = c->Kind();
    if (type == KyOPFRowArea || type == KyOPFRowSuperArea) {
      // Only balances that price marginal losses change with the operating point.
      const auto* area = dynamic_cast<const TArea*>(c->Element());
      const auto* superArea = dynamic_cast<const TSuperArea*>(c->Element());
      if (dc || !((area && area->UsesOPFMarginalLosses()) || (superArea && superArea->UsesOPFMarginalLosses())))
        continue;
      const std::function<bool(const TArea*)> inGroup = [area, superArea](const TArea* a) {
        return a && (area ? a == area : a->GetSuperArea() == superArea);
      };
      std::vector<TBus*> buses;
      for (int j = 1; j <= controls.Count(); ++j)
        if (TBus* bus = ControlBus(*controls.Get(j)); bus && std::find(buses.begin(), buses.end(), bus) == buses.end())
          buses.push_back(bus);
      for (const auto& [bus, factor] : KyOPFLossPenaltyFactorsAC(ps, buses)) lossFactors_[bus] = factor;
      const auto* islandBus = dynamic_cast<const TBus*>(c->ReferenceElement());
      const TIsland* island = islandBus ? islandBus->GetIsland() : nullptr;
      for (int j = 1; j <= controls.Count(); ++j)
        controls.Get(j)->SetRowCoefficient(
            static_cast<float>(BalanceCoefficient(*controls.Get(j), inGroup, *this, island)));
    } else if (type == KyOPFRowBranchMVA || type == KyOPFRowBranchMW || type == KyOPFRowInterface ||
               type == KyOPFRowRegulation || (type >= KyOPFRowAreaOPR && type <= KyOPFRowLoadMin)) {
      if (type >= KyOPFRowAreaOPR && type <= KyOPFRowZoneSPN) continue;  // constant coefficients
      if (!KyOPFComputeSensitivities(controls, ps, type, c->Element(), c->ReferenceElement(), dc)) return false;
    } else {
      continue;
    }
    BlendRow(i, controls, damping);
  }
  return true;
}

bool TKyLPOPFTableau::HasSmallACEBindingRow() const {
  for (int i = 1; i <= RowCount(); ++i) {
    const auto* row = dynamic_cast<const TKyLPTabRow*>(GetRow(i));
    const TKyLPConstraint* c = row ? row->OPFConstraint() : nullptr;
    if (!c || !row->SlackViolating()) continue;
    double tolerance = -1;
    if (const auto* area = dynamic_cast<const TArea*>(c->Element()); area && c->Kind() == KyOPFRowArea)
      tolerance = area->GetAGCTolerance();
    if (const auto* sa = dynamic_cast<const TSuperArea*>(c->Element()); sa && c->Kind() == KyOPFRowSuperArea)
      tolerance = sa->GetAGCTolerance();
    const TLPVariable* slack = GetControls()->Get(row->SlackIndex());
    if (tolerance >= 0 && slack && std::abs(slack->Value()) < tolerance) return true;
  }
  return false;
}

int TKyLPOPFTableau::MarkUnenforceableRows(bool log, bool count) {
  TOPFSolutionSummary& summary = GetCase()->OPFSummary();
  int atPenalty = 0;
  for (int i = 1; i <= RowCount(); ++i) {
    auto* row = dynamic_cast<TKyLPTabRow*>(GetRow(i));
    auto* c = row ? const_cast<TKyLPConstraint*>(row->OPFConstraint()) : nullptr;
    if (!c || !row->SlackViolating()) continue;
    ++atPenalty;
    if (count) {
      const bool contingent = c->ContingencyViolation() != nullptr;
      int slot = -1;
      bool counts = true;
      switch (c->Kind()) {
        case KyOPFRowBranchMVA:
        case KyOPFRowBranchMW:
          slot = 0;
          if (const auto* branch = dynamic_cast<const TTRLine*>(c->Element()); branch && contingent)
            counts = (branch->GetOPFFlags() & KyBranchOPFUnenforceableCtg) == 0;
          break;
        case KyOPFRowInterface:
          slot = 1;
          if (const auto* face = dynamic_cast<const TInterface*>(c->Element()); face && contingent)
            counts = (face->GetOPFFlags() & KyInterfaceOPFUnenforceableCtg) == 0;
          break;
        case KyOPFRowArea:
          slot = 2;
          if (auto* area = dynamic_cast<TArea*>(c->Element())) area->SetOPFOption(TArea::OPFUnenforceable, 1);
          break;
        case KyOPFRowSuperArea:
          slot = 3;
          if (auto* superArea = dynamic_cast<TSuperArea*>(c->Element())) superArea->SetUnenforceable(true);
          break;
        case KyOPFRowRegulation:
          slot = contingent ? -1 : 5;
          break;
        default:
          break;
      }
      if (!(c->Kind() == KyOPFRowRegulation && contingent)) c->MarkUnenforceable();
      if (slot >= 0 && counts) ++summary.UnenforceableViol[static_cast<std::size_t>(slot)];
    }
    if (log) LogText(Text("KYS_Log_InsufficientControlsToEnforceConstraint") + OPFTableauWide(c->Description(false)));
  }
  return atPenalty;
}

bool TKyLPOPFTableau::AnyBalanceUsesMarginalLosses() const { return KyOPFAnyBalanceUsesMarginalLosses(*GetCase()); }

bool KyOPFAnyBalanceUsesMarginalLosses(const TPowerSystem& ps) {
  if (TOPFOptions::getOPF_DisableACE()) return false;
  for (int k = 0; k < ps.SuperAreaCount(); ++k)
    if (const TSuperArea* superArea = ps.GetSuperArea(k); superArea && superArea->UsesOPFMarginalLosses()) return true;
  for (const TArea* area : ps.Areas())
    if (area && area->UsesOPFMarginalLosses()) return true;
  return false;
}

void TKyLPOPFTableau::RefreshLossFactors() {
  if (TPowerSystem::UseDCApprox() || !AnyBalanceUsesMarginalLosses()) return;
  TPowerSystem& ps = *GetCase();
  std::vector<TBus*> buses(ps.Buses().begin(), ps.Buses().end());
  std::unordered_map<const TBus*, double> reactive;
  for (const auto& [bus, factor] : KyOPFLossPenaltyFactorsAC(ps, buses, &reactive)) lossFactors_[bus] = factor;
  reactiveLossFactors_ = std::move(reactive);
}

double TKyLPOPFTableau::ReactiveLossFactor(const TBus* bus) const {
  const auto found = reactiveLossFactors_.find(bus);
  return found == reactiveLossFactors_.end() ? 0.0 : found->second;
}

double TKyLPOPFTableau::LossPenaltyFactor(const TBus* bus) const {
  const auto found = lossFactors_.find(bus);
  return found == lossFactors_.end() ? 1.0 : found->second;
}

bool TKyLPOPFTableau::AddGroupBalanceRows(int type, TKyObject* group, const std::string& name,
                                          const std::vector<TIsland*>& islands, bool dc,
                                          const std::function<bool(const TArea*)>& inGroup,
                                          const std::function<double(const TIsland*)>& ace) {
  TKyLPControlArray& controls = *GetControls();
  // In AC a group with marginal losses prices each control's injection by what reaches the
  // slack.
  const auto* area = dynamic_cast<const TArea*>(group);
  const auto* superArea = dynamic_cast<const TSuperArea*>(group);
  if (!dc && ((area && area->UsesOPFMarginalLosses()) || (superArea && superArea->UsesOPFMarginalLosses()))) {
    std::vector<TBus*> buses;
    for (int j = 1; j <= controls.Count(); ++j) {
      TBus* bus = ControlBus(*controls.Get(j));
      if (bus && BalanceCoefficient(*controls.Get(j), inGroup, *this) != 0 &&
          std::find(buses.begin(), buses.end(), bus) == buses.end())
        buses.push_back(bus);
    }
    for (const auto& [bus, factor] : KyOPFLossPenaltyFactorsAC(*GetCase(), buses)) lossFactors_[bus] = factor;
  }
  // The islands that hold a MW control of the group (all as one when the group's islands are
  // not known).
  const auto holds = [&](const TIsland* island) {
    for (int j = 1; j <= controls.Count(); ++j)
      if (BalanceCoefficient(*controls.Get(j), inGroup, *this, island) != 0) return true;
    return false;
  };
  std::vector<const TIsland*> withControls;
  for (const TIsland* island : islands)
    if (island && holds(island)) withControls.push_back(island);
  if (islands.empty() && holds(nullptr)) withControls.push_back(nullptr);
  const bool isSuperArea = type == KyOPFRowSuperArea;
  if (withControls.empty()) {
    const char* key = isSuperArea ? "KYS_Log_WarningSuperareahasNoMWControlsMWPowerBalanceConst"
                                : "KYS_Log_WarningAreahasNoMWControlsMWPowerBalanceConstraint";
    // The line says what its units lack, by the fields and option that would give it controls.
    std::vector<const TArea*> members;
    for (const TArea* a : GetCase()->Areas())
      if (inGroup(a)) members.push_back(a);
    const std::string reason = KyOPFNoGenControlReason(*GetCase(), members);
    LogText(Text((std::string(key) + ":1").c_str()) + OPFTableauWide(name) + Text((std::string(key) + ":2").c_str()) +
            (reason.empty() ? std::u16string() : OPFTableauWide(": " + reason)));
    return true;
  }
  const bool split = withControls.size() > 1;
  for (const TIsland* island : withControls) {
    // One row per island only when controls lie in more than one.
    const TIsland* rowIsland = split ? island : nullptr;
    const double t = ace(rowIsland);
    if (GetSolutionLogLevel() >= 1)
      LogText(Text(isSuperArea ? "KYS_Log_AddingSuperAreaMWConstraintFor" : "KYS_Log_AddingAreaMWConstraintFor") +
              OPFTableauWide(name) + (rowIsland && rowIsland->SingleArea ? Text("KYS_Log_Island") : std::u16string()) +
              Text("KYS_Log_withACE") + Number(t * GetSBase()));
    for (int j = 1; j <= controls.Count(); ++j) {
      TLPVariable* v = controls.Get(j);
      v->SetRowCoefficient(static_cast<float>(BalanceCoefficient(*v, inGroup, *this, rowIsland)));
    }
    TKyRowSpec spec;
    spec.Type = type;
    spec.Element = group;
    spec.Reference = rowIsland ? rowIsland->SlackBus : nullptr;
    spec.InitialSlack = -t;
    spec.Equality = true;
    spec.DC = dc;
    spec.OwnerFlag = true;
    if (!AddConstraintRow(spec)) return false;
    if (island && std::find(islands_.begin(), islands_.end(), island) == islands_.end())
      islands_.push_back(const_cast<TIsland*>(island));
  }
  return true;
}

void TKyLPOPFTableau::AddIslandRows(bool dc) {
  TPowerSystem& ps = *GetCase();
  if (islands_.size() < 2) return;
  TKyLPControlArray& controls = *GetControls();
  const auto spans = [](const TArea* area, const TIsland* island) {
    return area && std::find(area->GetIslands().begin(), area->GetIslands().end(), island) != area->GetIslands().end();
  };
  const auto listed = [this](const TIsland* island) {
    return std::find(islands_.begin(), islands_.end(), island) != islands_.end();
  };
  // From the last to the first: an island stays when a transaction has exactly one of its
  // areas there and a DC line joins it to another island of the list.
  for (std::size_t k = islands_.size(); k-- > 0;) {
    const TIsland* island = islands_[k];
    bool transaction = false;
    for (TArea* area : ps.Areas())
      for (const auto& t : area->StudyTransactions())
        if (t && spans(t->GetExportingArea(), island) != spans(t->GetImportingArea(), island)) transaction = true;
    bool dcLine = false;
    for (TDCLine* line : ps.DCLines()) {
      const TBus* r = line->GetRectifierBus();
      const TBus* i = line->GetInverterBus();
      if (!r || !i || r->GetIsland() == i->GetIsland()) continue;
      if ((r->GetIsland() == island || i->GetIsland() == island) && listed(r->GetIsland()) && listed(i->GetIsland()))
        dcLine = true;
    }
    if (!transaction || !dcLine) islands_.erase(islands_.begin() + static_cast<std::ptrdiff_t>(k));
  }
  // Every island but the last: the last one's balance follows from the others'.
  for (std::size_t k = 0; k + 1 < islands_.size(); ++k) {
    TIsland* island = islands_[k];
    if (!island->SlackBus) continue;
    for (int j = 1; j <= controls.Count(); ++j) {
      TLPVariable* v = controls.Get(j);
      v->SetRowCoefficient(static_cast<float>(IslandCoefficient(*v, *island)));
    }
    TKyRowSpec spec;
    spec.Type = KyOPFRowIsland;
    spec.Element = island->SlackBus;
    spec.Reference = island->SlackBus;
    spec.InitialSlack = KyOPFIslandExchangeResidual(*island, dc);
    spec.Equality = true;
    spec.DC = dc;
    spec.OwnerFlag = true;
    if (!AddConstraintRow(spec)) return;
  }
}

double KyOPFSuperAreaACE(const TPowerSystem& ps, const TSuperArea& superArea, const TIsland* island, bool dc) {
  if (superArea.GetAreaCount() >= ps.AreaCount()) return 0;
  if (!island) return superArea.GetTieFlowACE(dc).value_or(0.0);
  double sum = 0;
  for (const TArea* area : ps.Areas())
    if (area && area->GetSuperArea() == &superArea &&
        std::find(area->GetIslands().begin(), area->GetIslands().end(), island) != area->GetIslands().end())
      sum += area->GetTieFlowACE(island, dc);
  return sum;
}

double KyOPFIslandExchangeResidual(const TIsland& island, bool dc) {
  // The schedule between islands: the transactions with exactly one of their areas there
  // (those between areas of one island are the areas' own interchange).
  const auto spans = [&island](const TArea* area) {
    return area && std::find(area->GetIslands().begin(), area->GetIslands().end(), &island) != area->GetIslands().end();
  };
  double scheduled = 0;
  if (island.System)
    for (const TArea* area : island.System->Areas())
      for (const TStudyTrans* t : area->StudyTransactions()) {
        // Each pair once (a transaction and its mirror carry the same exchange).
        if (!t || !t->GetEnabled() || t->GetExportingArea() != area || (t->GetMirror() && t->GetMirror() < t))
          continue;
        const bool from = spans(t->GetExportingArea());
        if (from != spans(t->GetImportingArea())) scheduled += from ? t->GetStoredMW() : -t->GetStoredMW();
      }
  return scheduled - island.GetDCExports(0, dc);
}

namespace {

// The row of reserve K (0 OPR, 1 REG up, 2 REG down, 3 CTG) takes the reserve control kind.
bool ReserveCounts(int k, int kind) {
  const int offset = kind >= KyOPFControlLoadRegUp ? kind - KyOPFControlLoadRegUp : kind - KyOPFControlGenRegUp;
  switch (k) {
    case 0: return offset == 0 || offset == 2 || offset == 3;
    case 1: return offset == 0;
    case 2: return offset == 1;
    case 3: return offset == 2 || offset == 3;
    default: return false;
  }
}

}  // namespace

void TKyLPOPFTableau::AddReserveRows(int type, bool dc) {
  TPowerSystem& ps = *GetCase();
  TKyLPControlArray& controls = *GetControls();
  const bool zoneRows = type >= KyOPFRowZoneOPR;
  const int k = type - (zoneRows ? KyOPFRowZoneOPR : KyOPFRowAreaOPR);
  std::vector<TBusGroup*> groups;
  if (zoneRows) {
    for (TZone* zone : ps.Zones())
      if (zone) groups.push_back(zone);
  } else {
    std::vector<TArea*> areas(ps.Areas().begin(), ps.Areas().end());
    std::sort(areas.begin(), areas.end(), [](const TArea* a, const TArea* b) { return a->GetNumber() < b->GetNumber(); });
    for (TArea* area : areas)
      if (area->IsOnOPFControl()) groups.push_back(area);
  }
  for (TBusGroup* group : groups) {
    const TOPFReserveMarketConstraint& r = group->ReserveConstraint();
    const bool enforced[4] = {r.EnforceOperating, r.EnforceRegulating, r.EnforceRegulating, r.EnforceContingency};
    if (!enforced[k]) continue;
    // The group's offers count 1, its own purchase of the reserve -1; the slack is the cleared
    // reserve less the purchase.
    bool offers = false;
    bool purchase = false;
    double slack = 0;
    for (int j = 1; j <= controls.Count(); ++j) {
      TLPVariable* v = controls.Get(j);
      double a = 0;
      if (v->Kind() >= KyOPFControlGenRegUp && v->Kind() <= KyOPFControlLoadSupp) {
        const auto* device = dynamic_cast<const TPSShuntObjectWithOPFReserve*>(v->Element());
        const TBusGroup* of = device ? (zoneRows ? static_cast<const TBusGroup*>(device->GetZone())
                                                 : static_cast<const TBusGroup*>(device->GetArea()))
                                     : nullptr;
        if (of == group && ReserveCounts(k, v->Kind())) a = 1;
      } else if ((v->Kind() == (zoneRows ? KyOPFControlZonePurchase : KyOPFControlAreaPurchase)) &&
                 v->Element() == group && v->ElementCode() != KyOPFSubtypePlain && KyOPFPurchaseOffset(*v) == k) {
        a = -1;
      }
      if (a > 0) offers = true;
      if (a < 0) purchase = true;
      if (a != 0) slack += a * (a > 0 ? KyOPFReserveAmount(*v) : KyOPFPurchaseAmount(*v));
      v->SetRowCoefficient(static_cast<float>(a));
    }
    if (!offers) {
      if (!zoneRows)
        LogText(Text("KYS_Log_WarningAreahasNoReserveMWControls:1") + OPFTableauWide(group->GetName()) +
                Text("KYS_Log_WarningAreahasNoReserveMWControls:2"));
      // A purchase that no offer can meet stays where it is: without its row the LP would buy
      // without end.
      if (!purchase) continue;
    }
    TKyRowSpec spec;
    spec.Type = type;
    spec.Element = group;
    spec.InitialSlack = slack;
    spec.Equality = true;
    spec.DC = dc;
    spec.OwnerFlag = true;
    if (!AddConstraintRow(spec)) return;
  }
}

void TKyLPOPFTableau::AddBalanceRows(bool dc) {
  TPowerSystem& ps = *GetCase();
  islands_.clear();
  if (!TOPFOptions::getOPF_DisableACE()) {
    // Super areas on OPF control, in the case's order, over the islands of their areas; a
    // super area holding every area of the case has no ACE to correct.
    for (int k = 0; k < ps.SuperAreaCount(); ++k) {
      TSuperArea* superArea = ps.GetSuperArea(k);
      if (!superArea || superArea->GetAGCStatus() != KyAGCOPF) continue;
      const auto inGroup = [superArea](const TArea* area) { return area && area->GetSuperArea() == superArea; };
      std::vector<TIsland*> islands;
      for (const TArea* area : ps.Areas())
        if (inGroup(area))
          for (TIsland* island : area->GetIslands())
            if (std::find(islands.begin(), islands.end(), island) == islands.end()) islands.push_back(island);
      const auto ace = [&](const TIsland* island) { return KyOPFSuperAreaACE(ps, *superArea, island, dc); };
      if (!AddGroupBalanceRows(KyOPFRowSuperArea, superArea, superArea->GetName(), islands, dc, inGroup, ace)) return;
    }
    std::vector<TArea*> areas(ps.Areas().begin(), ps.Areas().end());
    std::sort(areas.begin(), areas.end(),
              [](const TArea* a, const TArea* b) { return a->GetNumber() < b->GetNumber(); });
    for (TArea* area : areas) {
      if (!area->IsOnOPFControl()) continue;
      if (!AddGroupBalanceRows(KyOPFRowArea, area, area->GetName(), area->GetIslands(), dc,
                               [area](const TArea* a) { return a == area; },
                               [area, dc](const TIsland* island) { return area->GetTieFlowACE(island, dc); }))
        return;
    }
  }
  AddIslandRows(dc);
  if (RowCount() == 0) {
    SetStatus(KyOPFStatusNoBalanceRows);
    for (const std::u16string& line : KyOPFErrorAdvice(KyOPFStatusNoBalanceRows, &ps)) LogText(line);
  }
}

TKyLPTabRow* TKyLPOPFTableau::AddConstraintRow(const TKyRowSpec& spec) {
  if (!CanAddRow(true)) {
    SetStatus(KyOPFStatusRowLimit);
    return nullptr;
  }
  TKyLPControlArray& controls = *GetControls();
  auto constraint = std::make_unique<TKyLPConstraint>(spec.Type, spec.Element, spec.Reference, spec.Contingency);
  if (spec.Incremental &&
      !KyOPFComputeSensitivities(controls, *GetCase(), spec.Type, spec.Element, spec.Reference, spec.DC))
    return nullptr;
  // Only the new slack takes part besides the controls the coefficients were set for.
  for (int j = 1; j <= controls.Count(); ++j)
    if (controls.Get(j)->Kind() == KyOPFControlSlack) controls.Get(j)->SetRowCoefficient(0);

  TKyObject* slackReference = nullptr;
  if (spec.Type == KyOPFRowArea || spec.Type == KyOPFRowSuperArea || spec.Type == KyOPFRowIsland)
    slackReference = spec.Reference;
  else if (spec.Type == KyOPFRowRegulation)
    slackReference = spec.Reference;
  else if (spec.Type >= KyOPFRowAreaOPR && spec.Type <= KyOPFRowZoneSPN)
    slackReference = spec.Element;
  auto slack = std::make_unique<TKyLPControl>(&controls, KyOPFControlSlack, SlackSubtype(spec.Type),
                                              spec.Element, 0, spec.InitialSlack);
  slack->SetElement(spec.Element, slackReference);
  const double lower = spec.Equality ? 0 : spec.BandLower;
  const double upper = spec.Equality ? 0 : spec.BandUpper;
  const double inRangeCost =
      spec.Type == KyOPFRowAreaSPN || spec.Type == KyOPFRowZoneSPN ? 1000 : spec.InRangeCost;
  const int rowNumber = RowCount() + 1;
  TLPVariable* s = controls.AddLimitVariable(
      std::move(slack), rowNumber, SlackPenaltyCost(spec.Type, spec.Element, spec.Reference), false,
      lower, upper, 0, 0, 0, spec.LimitCostScale, false, nullptr, inRangeCost, spec.InRangeTarget);

  auto row = std::make_unique<TKyLPTabRow>(this, spec.OwnerFlag, s->Value(), std::move(constraint));
  row->SetSlackIndex(s->Index());
  row->SetBasicVariable(s->Index());
  TKyLPTabRow* raw = row.get();
  if (!AddRow(std::move(row), true)) {
    SetStatus(KyOPFStatusRowLimit);
    return nullptr;
  }
  // A row added to a solved tableau borders the present inverse instead of a refactoring.
  if (spec.Incremental) ExtendInverse();
  return raw;
}

bool TKyLPOPFTableau::CheckConstraints(bool reEvaluate, bool addRows, bool& changed,
                                       bool& rowAdded, bool dc,
                                       const std::vector<double>* previousValues) {
  bool result = false;
  changed = false;
  rowAdded = false;
  if (reEvaluate) {
    for (int i = 1; i <= RowCount(); ++i) {
      auto* row = dynamic_cast<TKyLPTabRow*>(GetRow(i));
      if (!row || !row->Constraint()) continue;
      // A post-contingency row moves as the LP expected (its sensitivities are linear).
      if (row->Constraint()->ContingencyViolation()) {
        // In AC it is estimated again from the present flows, unless it moves with the
        // controls by its stored sensitivities (KyOPFRefreshViolationsAC).
        if (!dc) {
          const auto& v = *static_cast<const TKyOPFCTGViolation*>(row->Constraint()->ContingencyViolation());
          if (v.StoredSenseRow) continue;
          const auto* branch = dynamic_cast<const TTRLine*>(v.Element);
          double flow = 0;
          if (KyOPFContingentFlow(*GetCase(), v, false, flow))
            row->SetRightHandSide(
                v.Limit - (branch && row->Constraint()->ReferenceElement() == branch->GetToBus() ? -flow : flow));
          continue;
        }
        if (previousValues && static_cast<std::size_t>(i) <= previousValues->size())
          row->SetRightHandSide((*previousValues)[static_cast<std::size_t>(i - 1)]);
        continue;
      }
      TKyRowEvaluation e;
      const double value = row->Evaluate(e);
      // A value that moved by more than its tolerance counts as a change (DC).
      if (dc && previousValues && static_cast<std::size_t>(i) <= previousValues->size() &&
          std::abs(value - (*previousValues)[static_cast<std::size_t>(i - 1)]) > e.Tolerance) {
        changed = true;
        result = true;
      }
      row->SetRightHandSide(value);
      // In AC a row at its penalty is told with what it violates (once while it stays there)
      // and asks for the basic values again; it is no change of a value.
      if (!dc) {
        const bool atPenalty = row->SlackViolating();
        if (atPenalty && !row->PenaltyLogged())
          if (const std::u16string text = row->ViolationText(u""); !text.empty()) AddMessageToLog(text, false);
        row->SetPenaltyLogged(atPenalty);
        if (atPenalty) result = true;
      }
    }
  }
  if (addRows) {
    bool stop = false;
    AddBranchRows(dc, rowAdded, stop);
    if (!stop) AddInterfaceRows(dc, rowAdded);
    if (!stop && !TOPFOptions::getOPFDisableXFRegPSEnforce()) AddRegulationRows(dc, rowAdded);
    if (!stop && TOPFOptions::getOPFIncludeReserveRequirements()) {
      AddReserveLimitRows(rowAdded);
      if (Status() == 0) AddSpinPercentRows(rowAdded);
    }
    if (rowAdded) result = true;
  }
  return result;
}

void TKyLPOPFTableau::AddBranchRows(bool dc, bool& rowAdded, bool& stop) {
  if (TOPFOptions::getOPF_DisLineEnforce()) return;
  TPowerSystem& ps = *GetCase();
  for (TTRLine* branch = ps.FirstBranch(); branch && !stop; branch = branch->NextBranch()) {
    if (branch->GetLimitGroup() < 1 || GetBranchLimitSet(&ps, branch->GetLimitGroup()).Disabled) continue;
    const bool mwLimits = TOPFOptions::getOPFBranchUseMW() || branch->IsPhaseShifter();
    TBus* terminal = nullptr;
    double flow = 0;
    double limit = 0;
    bool violated = false;
    if (!KyOPFBranchFlowAndLimit(ps, *branch, dc, mwLimits, terminal, flow, limit, violated)) continue;
    const std::uint8_t flags = branch->GetOPFFlags();
    bool enters = violated;
    if (!enters && (flags & KyBranchOPFBinding) != 0) {
      if (std::abs(flow) > TOPFOptions::getOPF_LineMVARelease() / 100.0 * limit)
        enters = true;
      else
        branch->SetOPFFlags(static_cast<std::uint8_t>(flags & ~KyBranchOPFBinding));
    }
    if (!enters && (flags & KyBranchOPFEnforceMVAEquality) != 0 && limit > 0) enters = true;
    if (!enters || !(limit > 0)) continue;
    const std::uint64_t kinds = (1ULL << KyOPFRowBranchMVA) | (1ULL << KyOPFRowBranchMW);
    if (FindRow(kinds, branch, nullptr, true, true) != 0) continue;
    TKyRowSpec spec;
    spec.Type = !dc && mwLimits ? KyOPFRowBranchMW : KyOPFRowBranchMVA;
    spec.Element = branch;
    spec.Reference = terminal;
    spec.Equality = (flags & KyBranchOPFEnforceMVAEquality) != 0;
    spec.BandLower = 0;
    spec.BandUpper = dc ? 2 * limit : limit;
    spec.LimitCostScale = limit;
    spec.Incremental = true;
    spec.DC = dc;
    spec.InitialSlack = limit - flow;
    if (!AddConstraintRow(spec)) {
      SetStatus(KyOPFStatusRowLimit);
      stop = true;
      return;
    }
    rowAdded = true;
    if (GetSolutionLogLevel() >= 1)
      LogText(Text("KYS_Log_AddingMVAConstraintfor") + OPFTableauWide(branch->GetDescription(false)) + u" " +
              Number(flow * GetSBase()) + u" " + Number(limit * GetSBase()));
    int status = 0;
    if (KyOPFCancelRequested() || AskAbortOPF(false, KyOPFStatusAborted, status)) {
      SetStatus(KyOPFStatusAborted);
      stop = true;
    }
  }
}

void TKyLPOPFTableau::AddRegulationRows(bool dc, bool& rowAdded) {
  TPowerSystem& ps = *GetCase();
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) {
    if (!KyOPFIsPhaseShifterControl(*branch)) continue;
    const TXFormer& xf = *branch->XFData();
    const double flow = xf.GetRegulatedValue(dc);
    const double minimum = xf.GetRegMin();
    const double maximum = xf.GetRegMax();
    if ((flow >= minimum && flow <= maximum) || FindRow(1ULL << KyOPFRowRegulation, branch, nullptr, true, true) != 0)
      continue;
    TKyRowSpec spec;
    spec.Type = KyOPFRowRegulation;
    spec.Element = branch;
    spec.Reference = branch->GetFromBus();
    spec.InitialSlack = maximum - flow;
    spec.BandUpper = std::max(maximum - minimum, 0.0);
    spec.InRangeTarget = (maximum - minimum) / 2;
    spec.InRangeCost = TOPFOptions::getOPFXFRegPSInRangeCost();
    spec.Incremental = true;
    spec.DC = dc;
    if (!AddConstraintRow(spec)) {
      SetStatus(KyOPFStatusRowLimit);
      return;
    }
    rowAdded = true;
    if (GetSolutionLogLevel() >= 1)
      LogText(Text("KYS_Log_AddingMWRegulationConstraintfortransformer") + OPFTableauWide(branch->GetDescription(false)));
  }
}

double KyOPFGenReserveHeadroom(const TGen& gen, bool maximum) {
  return KyOPFReserveHeadroom(gen, gen.GetMW(false), gen.GetMWMax(), gen.GetMWMin(), maximum);
}

namespace {
// How near its limit (percent of it) a unit whose reserve-limit row was binding keeps the row.
constexpr double kOPFTableauReserveKeepPercent = 75;
}  // namespace

void TKyLPOPFTableau::AddReserveLimitRows(bool& rowAdded) {
  TPowerSystem& ps = *GetCase();
  TKyLPControlArray& controls = *GetControls();
  // The units whose reserves the OPF clears.
  std::vector<TGen*> units;
  for (int j = 1; j <= controls.Count(); ++j) {
    const TLPVariable* v = controls.Get(j);
    if (v->Kind() < KyOPFControlGenRegUp || v->Kind() > KyOPFControlGenSupp) continue;
    auto* gen = dynamic_cast<TGen*>(v->Element());
    if (gen && std::find(units.begin(), units.end(), gen) == units.end()) units.push_back(gen);
  }
  for (TGen* gen : ps.Gens()) {
    if (std::find(units.begin(), units.end(), gen) == units.end()) continue;
    for (const int type : {KyOPFRowGenMax, KyOPFRowGenMin}) {
      const double headroom = KyOPFGenReserveHeadroom(*gen, type == KyOPFRowGenMax);
      // 1.0001 x (MW + reserves) above the maximum, or MW less the down reserve below the minimum;
      // else a row that ended at its penalty in an earlier run keeps it while the unit stays
      // near that limit (its mark clears once the unit is well inside).
      const bool max = type == KyOPFRowGenMax;
      const double limit = max ? gen->GetMWMax() : gen->GetMWMin();
      const double value = max ? limit - headroom : limit + headroom;
      const bool violated = max ? headroom < -1e-4 * gen->GetMWMax() : headroom < 0;
      const bool kept = !violated && (max ? gen->TestReserveMaxMark(kOPFTableauReserveKeepPercent, limit, value)
                                          : gen->TestReserveMinMark(kOPFTableauReserveKeepPercent, limit, value));
      if ((!violated && !kept) || FindRow(1ULL << type, gen, nullptr, true, true) != 0) continue;
      TKyRowSpec spec;
      spec.Type = type;
      spec.Element = gen;
      spec.InitialSlack = headroom;
      spec.BandUpper = std::max(static_cast<double>(gen->GetMWMax()), 0.0);
      spec.Incremental = true;
      spec.DC = false;
      if (!AddConstraintRow(spec)) {
        SetStatus(KyOPFStatusRowLimit);
        return;
      }
      rowAdded = true;
      if (GetSolutionLogLevel() >= 1)
        LogText(Text(max ? "KYS_Log_AddingReserveMaxLimitConstraintforGenerator"
                         : "KYS_Log_AddingReserveMinLimitConstraintforGenerator") +
                OPFTableauWide(gen->GetDescription(1, false)) + u" " + Number(value * GetSBase()) + u" " +
                Number(limit * GetSBase()));
    }
  }
}

void TKyLPOPFTableau::AddSpinPercentRows(bool& rowAdded) {
  TPowerSystem& ps = *GetCase();
  std::vector<TArea*> areas(ps.Areas().begin(), ps.Areas().end());
  std::sort(areas.begin(), areas.end(), [](const TArea* a, const TArea* b) { return a->GetNumber() < b->GetNumber(); });
  for (TArea* area : areas) {
    TOPFReserveMarketConstraint& r = area->ReserveConstraint();
    if (!area->IsOnOPFControl() || !r.EnforceSpinPercent) continue;
    const double deficit = r.GetSpinPercentShortfall(*area);
    if (deficit <= 1e-9 || FindRow(1ULL << KyOPFRowAreaSPN, area, nullptr, true, true) != 0) continue;
    TKyRowSpec spec;
    spec.Type = KyOPFRowAreaSPN;
    spec.Element = area;
    spec.InitialSlack = -deficit;
    // Any spinning share above the fraction is free; below it each MW pays the penalty.
    spec.BandUpper = 1.0e4;
    spec.Incremental = true;
    spec.DC = false;
    if (!AddConstraintRow(spec)) {
      SetStatus(KyOPFStatusRowLimit);
      return;
    }
    rowAdded = true;
    if (GetSolutionLogLevel() >= 1)
      LogText(Text("KYS_Log_AddingSpinPercentMinLimitConstraintforArea") + OPFTableauWide(area->GetName()) + u" " +
              Number(deficit * GetSBase()));
  }
}

void TKyLPOPFTableau::AddInterfaceRows(bool dc, bool& rowAdded) {
  if (TOPFOptions::getOPF_DisIntEnforce()) return;
  TPowerSystem& ps = *GetCase();
  for (const auto& owned : ps.Interfaces()) {
    TInterface* face = owned.get();
    if (!face || face->GetLimitGroup() < 1) continue;
    if (const TLimitSet* set = ps.GetLimitSet(face->GetLimitGroup()); set && set->GetDisabled()) continue;
    double flow = 0;
    double limit = 0;
    double lower = 0;
    bool violated = false;
    if (!KyOPFInterfaceFlowAndLimit(*face, dc, flow, limit, lower, violated)) continue;
    const std::uint8_t flags = face->GetOPFFlags();
    bool enters = violated;
    if (!enters && (flags & KyInterfaceOPFBinding) != 0) {
      if (std::abs(flow) > TOPFOptions::getOPF_IntMWRelease() / 100.0 * limit)
        enters = true;
      else
        face->SetOPFFlag(KyInterfaceOPFBinding, false);
    }
    if (!enters && face->GetEnforceEquality()) enters = true;
    // The interface's own constraint setting: Always enters; Yes enters until the flow falls
    // within the release percentage of the limit, which sets it back to No.
    if (!enters && face->IsConstraintActive(flow, limit, TOPFOptions::getOPF_IntMWRelease())) enters = true;
    if (!enters) continue;
    if (FindRow(1ULL << KyOPFRowInterface, face, nullptr, true, true) != 0) continue;
    TKyRowSpec spec;
    spec.Type = KyOPFRowInterface;
    spec.Element = face;
    spec.Equality = face->GetEnforceEquality();
    spec.BandUpper = face->GetFlowRange();
    spec.LimitCostScale = limit;
    spec.Incremental = true;
    spec.DC = dc;
    spec.InitialSlack = limit - flow;
    if (!AddConstraintRow(spec)) {
      // The remaining interfaces are still tried.
      SetStatus(KyOPFStatusRowLimit);
      continue;
    }
    rowAdded = true;
    if (GetSolutionLogLevel() >= 1)
      LogText(Text("KYS_Log_AddingMWConstraintforinterface") + OPFTableauWide(face->GetName()) + u" " +
              Number(flow * GetSBase()) + u" " + Number(limit * GetSBase()));
  }
}

// ---------------------------------------------------------------------------------------
// Sensitivities

bool KyOPFBranchSensitivitiesDC(TPowerSystem& ps, TTRLine& branch, const TBus* reference,
                                std::vector<double>& byBus) {
  byBus.assign(static_cast<std::size_t>(ps.BusCount()) + 1, 0.0);
  bool acReady = false;
  TBlockWorkspace work;
  if (!PrepareSensitivityMatrix(ps, true, acReady, false, work)) return false;
  TSparMat& m = *ps.GetBPMatrix();
  // The DC flow leaving the reference bus is (angle there - angle at the other end) / x.
  const TBus* from = reference;
  if (from != branch.GetFromBus() && from != branch.GetToBus()) from = branch.GetFromBus();
  const TBus* to = from == branch.GetFromBus() ? branch.GetToBus() : branch.GetFromBus();
  const double x = branch.GetDCReactance();
  if (x == 0) return true;
  auto fixed = [](const TBus* bus) { return !bus->IsConnected() || bus->GetBusType() >= KyBusTypeSlack; };
  // The matrix holds minus the DC B matrix; a solve with the flow's angle gradient gives
  // minus the sensitivity of the flow to each bus injection.
  TKyDVector y = TKyDVector::CreateFilled(m.Dim());
  if (!fixed(from)) y.Put(from->GetTableIndex(), 1.0 / x);
  if (!fixed(to)) y.Put(to->GetTableIndex(), -1.0 / x);
  m.ForwardSubstitute(y);
  m.BackwardSubstitute(y);
  for (const TBus* bus : ps.Buses())
    if (!fixed(bus)) byBus[static_cast<std::size_t>(bus->GetTableIndex())] = -y.Get(bus->GetTableIndex());
  return true;
}

std::unordered_map<const TBus*, double> KyOPFLossPenaltyFactorsAC(TPowerSystem& ps,
                                                                 const std::vector<TBus*>& buses,
                                                                 std::unordered_map<const TBus*, double>* reactive) {
  // The loss sensitivities of the OPF areas and super areas with marginal losses (unless the
  // user gives them): each bus's injection is worth 1 less its marginal loss, a Mvar
  // injection minus its reactive marginal loss; an island's slack bus is worth 1.
  std::unordered_map<const TBus*, double> factors;
  if (TTesSolutionOptions::getLossSenseFunc() != KyLossSenseUserSpecified &&
      !CalculateLossSensitivities(ps, KyLossSenseSuperAreaArea, false, true))
    return factors;
  for (const TBus* bus : buses) {
    if (!bus || !bus->IsConnected() || !bus->GetIsland() || bus->GetIsland()->SlackBus == bus) continue;
    factors[bus] = 1.0 - bus->GetLossSensMW();
    if (reactive) (*reactive)[bus] = -bus->GetLossSensMvar();
  }
  return factors;
}

bool KyOPFBranchSensitivitiesAC(TPowerSystem& ps, TTRLine& branch, const TBus* reference, bool mva,
                                const std::vector<const TBus*>& buses,
                                std::unordered_map<const TBus*, double>& byBus) {
  byBus.clear();
  for (const TBus* bus : buses) byBus[bus] = 0;
  if (!branch.IsEnergized()) return true;
  // The sensitivity matrix is the factored Jacobian transposed: one solve with the flow's
  // gradient by the terminal voltages gives the flow's change for an injection at every bus
  // (the slack taking it back).
  bool acReady = false;
  TBlockWorkspace& work = SolutionWorkspace();
  if (!PrepareSensitivityMatrix(ps, false, acReady, false, work)) return false;
  TBusJacobianMatrix& jac = ps.Jacobian();
  if (jac.GetPolar()) return false;
  const TBus* at = reference;
  if (at != branch.GetFromBus() && at != branch.GetToBus()) at = branch.GetFromBus();
  const TBus* other = branch.GetOtherBus(at);
  double p = 0;
  double q = 0;
  branch.GetFlowAtBus(at, p, false, false, q);
  const double s = std::hypot(p, q);
  const int n = ps.BusCount();
  std::vector<TBusPQ> pairs(static_cast<std::size_t>(n) + 1, TBusPQ{0, 0});
  TTRLine::TBusChangeVector unit(static_cast<std::size_t>(n) + 1);
  for (const TBus* v : {at, other}) {
    if (!v || v->GetBusType() == KyBusTypeSlack || !v->IsConnected()) continue;
    const auto i = static_cast<std::size_t>(v->GetTableIndex());
    for (std::size_t c = 0; c < 2; ++c) {
      unit[i] = {c == 0 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0};
      double dp = 0;
      double dq = 0;
      branch.GetFlowSensitivityFromVector(true, at, unit, dp, dq);
      pairs[i][c] = static_cast<float>(mva && s > 0 ? (p * dp + q * dq) / s : dp);
    }
    unit[i] = {0.0, 0.0};
  }
  BlockForward(jac, pairs);
  BlockBackward(jac, pairs);
  for (const TBus* bus : buses) {
    if (!bus || !bus->IsConnected() || bus->GetBusType() == KyBusTypeSlack) continue;
    // The Jacobian is that of the mismatches: minus the injection's derivatives.
    byBus[bus] = -pairs[static_cast<std::size_t>(bus->GetTableIndex())][0];
  }
  return true;
}

bool KyOPFFlowSensitivities(TPowerSystem& ps, TKyObject* element, const TBus* reference, int type,
                            bool dc, TKyFlowSensitivities& out) {
  out.ByBus.assign(static_cast<std::size_t>(ps.BusCount()) + 1, 0.0);
  out.ByBusQ.clear();
  out.ByPhaseShifter.clear();
  auto* branch = dynamic_cast<TTRLine*>(element);
  const bool fromTo = !branch || !reference || reference == branch->GetFromBus();
  const int kind = dc || type != KyOPFRowBranchMVA ? KyFlowSenseMW : KyFlowSenseMVA;
  if (!CalculateSensitivities(ps, element, fromTo, kind, false)) return false;
  out.ByBusQ.assign(out.ByBus.size(), 0.0);
  for (const TBus* bus : ps.Buses()) {
    out.ByBus[static_cast<std::size_t>(bus->GetTableIndex())] = bus->GetGenericSensP();
    // A voltage-controlled bus answers its set point's sensitivity, not its Mvar's.
    if (!dc && bus->GetBusType() == KyBusTypeLoad)
      out.ByBusQ[static_cast<std::size_t>(bus->GetTableIndex())] = bus->GetGenericSensQV();
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (const TXFormer* xf = b->XFData(); xf && b->IsPhaseShifter()) out.ByPhaseShifter[b] = xf->GetPSGenericSens();
  return true;
}

namespace {

// The change of a DC line's injections at its terminals per unit of its control, weighted by
// the entry of each terminal bus.
double DCLineCoefficient(TDCLine& line, bool dc, const std::function<double(const TBus*)>& entry,
                         const std::function<double(const TBus*)>& entryQ) {
  const double scale = DCLineControlBase(line) / GetDisplaySBase();
  double sum = 0;
  if (dc || !entryQ) {
    for (const TBus* bus : {line.GetRectifierBus(), line.GetInverterBus()})
      if (bus) sum += line.GetSetpointSensitivity(bus, dc) * entry(bus);
    return sum * scale;
  }
  // In AC the converters' Mvar follows the set point too: the derivatives of both terminals'
  // MW and Mvar by the set point, from the line's own equations at the present voltages.
  const double setpoint = line.GetSignedSetpoint();
  // The set point is held in single precision: a step of whole MW keeps it exact.
  const double step = 1e-2 * DCLineControlBase(line);
  double p[2][2] = {};
  double q[2][2] = {};
  for (int side = 0; side < 2; ++side) {
    line.SetSignedSetpoint(setpoint + (side == 0 ? step : -step));
    line.GetTerminalPQ(line.GetRectifierBus(), false, p[side][0], q[side][0]);
    line.GetTerminalPQ(line.GetInverterBus(), false, p[side][1], q[side][1]);
  }
  line.SetSignedSetpoint(setpoint);
  double ignoredP = 0;
  double ignoredQ = 0;
  line.GetTerminalPQ(line.GetRectifierBus(), false, ignoredP, ignoredQ);
  const TBus* buses[2] = {line.GetRectifierBus(), line.GetInverterBus()};
  for (int t = 0; t < 2; ++t) {
    if (!buses[t]) continue;
    // What the line takes from the bus is minus the bus's injection.
    const double dp = -(p[0][t] - p[1][t]) / (2 * step);
    const double dq = -(q[0][t] - q[1][t]) / (2 * step);
    sum += dp * entry(buses[t]) + dq * entryQ(buses[t]);
  }
  return sum * DCLineControlBase(line);
}

// A row's coefficients for every control kind from the row's sensitivities to the bus
// injections and phase angles.
void SetFlowCoefficients(TKyLPControlArray& controls, bool dc, const TKyFlowSensitivities& s) {
  auto entry = [&](const TBus* bus) {
    return bus ? s.ByBus[static_cast<std::size_t>(bus->GetTableIndex())] : 0.0;
  };
  auto entryQ = [&](const TBus* bus) {
    return bus ? s.ByBusQ[static_cast<std::size_t>(bus->GetTableIndex())] : 0.0;
  };
  auto phase = [&](const TLPVariable& v) {
    const auto found = s.ByPhaseShifter.find(dynamic_cast<const TTRLine*>(v.Element()));
    return found == s.ByPhaseShifter.end() ? 0.0 : found->second;
  };
  for (int j = 1; j <= controls.Count(); ++j) {
    TLPVariable* v = controls.Get(j);
    double a = 0;
    switch (v->Kind()) {
      case KyOPFControlGenMW:
        if (const auto* gen = dynamic_cast<const TGen*>(v->Element())) a = entry(gen->GetBus());
        break;
      case KyOPFControlLoadMW:
        if (const auto* load = dynamic_cast<const TBusLoad*>(v->Element())) a = -entry(load->GetBus());
        break;
      case KyOPFControlPhaseShifter:
        // A group moves as one: its first unit carries the whole group's effect.
        if (v->IsSlave()) break;
        a = phase(*v);
        for (int k = 0; k < v->SlaveCount(); ++k) a += phase(*v->GetSlave(k));
        break;
      case KyOPFControlDCLine:
        if (auto* line = dynamic_cast<TDCLine*>(v->Element()))
          a = DCLineCoefficient(*line, dc, entry, s.ByBusQ.empty() ? std::function<double(const TBus*)>() : entryQ);
        break;
      default: break;
    }
    v->SetRowCoefficient(static_cast<float>(a));
  }
}

// An interface row: the weighted sum of its branch elements' rows (each measured where the
// element measures it) and the direct share of generators and loads that are elements.
bool InterfaceCoefficients(TKyLPControlArray& controls, TPowerSystem& ps, TInterface& face, bool dc) {
  const int n = controls.Count();
  std::vector<double> sum(static_cast<std::size_t>(n) + 1, 0.0);
  const double direction = face.IsFromToDirection() ? 1.0 : -1.0;
  for (const auto& e : face.Elements()) {
    const double w = direction * e->GetWeight();
    switch (e->GetElementType()) {
      case KyIntElemBranch: {
        TTRLine* branch = e->GetBranch();
        if (!branch || !branch->IsClosed()) break;
        if (!KyOPFComputeSensitivities(controls, ps, dc ? KyOPFRowBranchMVA : KyOPFRowBranchMW, branch,
                                       e->GetMeasuringBus(), dc))
          return false;
        const double sign = e->GetMeasureFarEnd() ? -w : w;
        for (int j = 1; j <= n; ++j) sum[static_cast<std::size_t>(j)] += sign * controls.Get(j)->RowCoefficient();
        break;
      }
      case KyIntElemGen:
      case KyIntElemLoad:
        for (int j = 1; j <= n; ++j) {
          const TLPVariable* v = controls.Get(j);
          if (v->Element() != e->GetElement()) continue;
          if (v->Kind() == KyOPFControlGenMW) sum[static_cast<std::size_t>(j)] += w;
          if (v->Kind() == KyOPFControlLoadMW) sum[static_cast<std::size_t>(j)] -= w;
        }
        break;
      default: break;
    }
  }
  for (int j = 1; j <= n; ++j) controls.Get(j)->SetRowCoefficient(static_cast<float>(sum[static_cast<std::size_t>(j)]));
  return true;
}

}  // namespace

bool KyOPFComputeSensitivities(TKyLPControlArray& controls, TPowerSystem& ps, int type,
                               TKyObject* element, TKyObject* reference, bool dc) {
  for (int j = 1; j <= controls.Count(); ++j) controls.Get(j)->SetRowCoefficient(0);
  const bool unitLimit = type == KyOPFRowGenMax || type == KyOPFRowGenMin;
  if (unitLimit || type == KyOPFRowLoadMax || type == KyOPFRowLoadMin) {
    // The headroom above the device's MW and up reserves, or of its MW less its down reserve
    // above its minimum: the device's own controls move it one for one.
    const bool single = TOPFOptions::getUseSameRRControlForUpDown();
    const int mw = unitLimit ? KyOPFControlGenMW : KyOPFControlLoadMW;
    const int regUp = unitLimit ? KyOPFControlGenRegUp : KyOPFControlLoadRegUp;
    const bool maximum = type == KyOPFRowGenMax || type == KyOPFRowLoadMax;
    for (int j = 1; j <= controls.Count(); ++j) {
      TLPVariable* v = controls.Get(j);
      if (v->Element() != element) continue;
      // Reserve kinds follow REG up in the order REG up, REG down, SPN, SUP.
      const int k = v->Kind();
      double a = 0;
      if (maximum) {
        if (k == mw || k == regUp || k == regUp + 2 || k == regUp + 3) a = 1;
      } else if (k == mw) {
        a = -1;
      } else if (k == (single ? regUp : regUp + 1)) {
        a = 1;
      }
      v->SetRowCoefficient(static_cast<float>(a));
    }
    return true;
  }
  if (type == KyOPFRowAreaSPN || type == KyOPFRowZoneSPN) {
    // The spinning share of the group's contingency reserve: the slack (1 - p) spinning less
    // p supplemental grows with the group's spinning offers and falls with its supplemental.
    auto* group = dynamic_cast<TBusGroup*>(element);
    if (!group) return true;
    const double p = group->ReserveConstraint().SpinFraction;
    for (int j = 1; j <= controls.Count(); ++j) {
      TLPVariable* v = controls.Get(j);
      const int kind = v->Kind();
      const bool spin = kind == KyOPFControlGenSpin || kind == KyOPFControlLoadSpin;
      const bool supp = kind == KyOPFControlGenSupp || kind == KyOPFControlLoadSupp;
      if (!spin && !supp) continue;
      const auto* device = dynamic_cast<const TPSShuntObjectWithOPFReserve*>(v->Element());
      const TBusGroup* of = device ? (type == KyOPFRowZoneSPN ? static_cast<const TBusGroup*>(device->GetZone())
                                                             : static_cast<const TBusGroup*>(device->GetArea()))
                                   : nullptr;
      if (of == group) v->SetRowCoefficient(static_cast<float>(spin ? -(1 - p) : p));
    }
    return true;
  }
  // A regulation row constrains the phase shifter's MW flow leaving its from bus.
  if (type == KyOPFRowRegulation) type = KyOPFRowBranchMW;
  const bool branchRow = type == KyOPFRowBranchMVA || type == KyOPFRowBranchMW;
  auto* branch = dynamic_cast<TTRLine*>(element);
  if (type == KyOPFRowInterface) {
    auto* face = dynamic_cast<TInterface*>(element);
    return face && InterfaceCoefficients(controls, ps, *face, dc);
  }
  if (!branch || !branchRow) return true;
  // Phase shifters and DC lines take the full sensitivities; rows over generators and loads
  // alone the bus entries.
  bool general = false;
  for (int j = 1; j <= controls.Count(); ++j)
    if (controls.Get(j)->Kind() == KyOPFControlPhaseShifter || controls.Get(j)->Kind() == KyOPFControlDCLine)
      general = true;
  if (general) {
    TKyFlowSensitivities s;
    if (!KyOPFFlowSensitivities(ps, element, dynamic_cast<const TBus*>(reference), type, dc, s)) return false;
    SetFlowCoefficients(controls, dc, s);
    return true;
  }
  if (!dc) {
    std::vector<const TBus*> buses;
    for (int j = 1; j <= controls.Count(); ++j)
      if (const TBus* bus = ControlBus(*controls.Get(j))) buses.push_back(bus);
    std::unordered_map<const TBus*, double> byBus;
    if (!KyOPFBranchSensitivitiesAC(ps, *branch, dynamic_cast<const TBus*>(reference),
                                    type == KyOPFRowBranchMVA, buses, byBus))
      return false;
    for (int j = 1; j <= controls.Count(); ++j) {
      TLPVariable* v = controls.Get(j);
      const TBus* bus = ControlBus(*v);
      if (!bus) continue;
      const double a = byBus[bus];
      v->SetRowCoefficient(static_cast<float>(v->Kind() == KyOPFControlLoadMW ? -a : a));
    }
    return true;
  }
  TKyFlowSensitivities s;
  if (!KyOPFBranchSensitivitiesDC(ps, *branch, dynamic_cast<const TBus*>(reference), s.ByBus)) return false;
  SetFlowCoefficients(controls, dc, s);
  return true;
}

}  // namespace ky
