/*
 * Steers generators so that the flows on chosen tie lines and interfaces approach desired values,
 * by a linear program that weighs generator movement against weighted flow mismatch. MatchTieFlows
 * runs it for one time point: it gathers the targets, hands them to FlowMatchSolve, and on success
 * stores the outcome in the point. Each pass of FlowMatchSolve has FlowMatchSetup build one
 * tableau row per target, solves, moves the units and can solve the power flow again. Controls and
 * tableau belong to the time point list and are shared by its points, so each setup must reset the
 * rows first.
 */
#include "analysis/timestep/TieFlowMatching.h"

#include <cmath>
#include <utility>

#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "network/schedules/TimeSchedule.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/interfaces/Interface.h"
#include "options/SolutionOptions.h"
#include "options/OPFOptions.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// These field numbers must be handled alike in SGGetValue, SGGetFieldText and EnterAuthorityLevel;
// the editable ones, desired and weight, also need a case in PutDataText.
constexpr std::uint16_t kFieldDesired = 772;
constexpr std::uint16_t kFieldCurrent = 773;
constexpr std::uint16_t kFieldNew = 859;
constexpr std::uint16_t kFieldWeight = 880;
// Sensitivities at or below this magnitude stay out of a row.
constexpr double kSensitivityThreshold = 2e-5;

// Decides three things for a target: its row kind, which violation cost applies, and whether its
// second object is passed on as measurement bus. Anything that is not a branch is treated as an
// interface there.
bool IsBranch(const TKyObject* element) { return dynamic_cast<const TTRLine*>(element) != nullptr; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Flows

double KyTieElementFlow(TKyObject* element, const TBus* measurementBus, bool dc) {
  // Without a measurement bus a branch is measured at its from bus. The sign of a desired flow
  // therefore depends on the bus given, and both must refer to the same end.
  if (auto* branch = dynamic_cast<TTRLine*>(element))
    return branch->GetMWFlowAtBus(measurementBus ? measurementBus : branch->GetFromBus(), dc);
  // An interface ignores the measurement bus. One without a case is read with model mode 0 and no
  // contingent elements.
  if (const auto* face = dynamic_cast<const TInterface*>(element)) {
    const TPowerSystem* ps = face->GetCase();
    return face->GetFlow(ps ? ps->GetModelMode() : 0, ps && ps->UseContingentInterfaceElements(1), nullptr,
                         KyFlowMW, dc, 2);
  }
  // Other element kinds, and a null element, count as zero flow rather than as an error.
  return 0;
}

// Returns the signed sum of the flows and restarts both totals in the point, so a second call
// replaces the totals of the first. Example: desired 100 and -50 with flows 80 and -60 give a sum
// of 20, a TotalAbsFlow of 140 and a TotalFlowError of 20 + 10 = 30.
double MeasureTieFlows(TKyOPFTimePoint& point, TKyCompactDataList& ties) {
  const bool dc = TPowerSystem::UseDCApprox();
  point.TotalAbsFlow = 0;
  point.TotalFlowError = 0;
  double sum = 0;
  for (int i = 0; i < ties.Count(); ++i) {
    auto* entry = dynamic_cast<TKyOneSingleObjectSecondKyObject*>(ties.Item(i));
    if (!entry) continue;
    const double flow = KyTieElementFlow(entry->Object, dynamic_cast<const TBus*>(entry->SecondObject), dc);
    sum += flow;
    point.TotalAbsFlow += static_cast<float>(std::abs(flow));
    point.TotalFlowError += static_cast<float>(std::abs(flow - entry->Value));
    // Entries with a second value also get the measured flow written back, so the call changes the
    // list it is given.
    if (auto* two = dynamic_cast<TKyTwoSingleObjectSecondKyObject*>(entry))
      two->Value2 = static_cast<float>(flow);
  }
  return sum;
}

// ---------------------------------------------------------------------------------------
// Controls

TKyLPSEControls::TKyLPSEControls(TPowerSystem* ps, double changeCost)
    : TKyLPControlArray(100, ps), ChangeCost(changeCost) {}

// Calling it again for the same unit finds the present control instead of adding another, and its
// cost is built anew either way.
TKyLPControl* TKyLPSEControls::AddGenControl(TGen& gen) {
  TKyLPControl* control = AddOrFindControl(true, KyOPFControlGenMW, 0, &gen, KyOPFSubtypePlain);
  if (control) SetUpControl(*control);
  return control;
}

// Prices any move away from the unit's present output at ChangeCost, so the program moves units
// only as far as the lower mismatch cost pays for it. Without a case the control keeps the
// segments it has.
void TKyLPSEControls::SetUpControl(TKyLPControl& control) {
  if (!GetCase()) return;
  TKyOPFCostSettings settings;
  settings.Objective = KyOPFMinimumControlChange;
  settings.ChangeCost = ChangeCost;
  TKyLPControl::BuildCostSegments(control, *GetCase(), settings);
}

// ---------------------------------------------------------------------------------------
// Rows

TKyLPSETabRow::TKyLPSETabRow(TLPTableau* tableau, bool flag, double error, int kind,
                             TKyObject* element, TKyObject* measurementBus)
    : TKyLPTabRow(tableau, flag, error,
                  std::make_unique<TKyLPConstraint>(kind, element, measurementBus, nullptr)) {}

// Measured afresh at each call, so it follows the case, while NewMW keeps the flow of the last
// refresh.
double TKyLPSETabRow::PresentFlow() const {
  const TLPConstraint* c = Constraint();
  if (!c) return 0;
  return KyTieElementFlow(c->Element(), dynamic_cast<const TBus*>(c->ReferenceElement()),
                          TPowerSystem::UseDCApprox());
}

long double TKyLPSETabRow::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                      bool& valid) const {
  valid = true;
  // Flows are held unscaled in the row and multiplied by the base only for display; PutDataText
  // divides by the same base on the way in. The weight is a plain factor and is not scaled.
  const double base = GetSBase();
  switch (fieldType) {
    case KyFieldOPFCNValue: return RightHandSide() * base;
    case kFieldDesired: return DesiredMW * base;
    case kFieldCurrent: return PresentFlow() * base;
    case kFieldNew: return NewMW * base;
    case kFieldWeight: return Weight;
    default: return TKyLPTabRow::SGGetValue(fieldType, location, mode, valid);
  }
}

std::string TKyLPSETabRow::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                          std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyFieldOPFCNValue:
    case kFieldDesired:
    case kFieldCurrent:
    case kFieldNew:
    case kFieldWeight: {
      bool valid = false;
      return FormatRealWithDecimalsDot(width, decimals,
                                       static_cast<double>(SGGetValue(fieldType, location, 0, valid)));
    }
    default: break;
  }
  return TKyLPTabRow::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TKyLPSETabRow::PutDataText(std::uint16_t fieldType, const std::string& value,
                                const std::string& extraText, int location) {
  bool ok = false;
  switch (fieldType) {
    case kFieldDesired: {
      const double mw = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, DesiredMW * GetSBase());
      // Text that is not a number still counts as handled: true is returned and the row stays as
      // it was.
      if (!ok) return true;
      const double desired = mw / GetSBase();
      // The right-hand side is desired minus present flow, so it shifts by exactly the change in
      // the desired value. This has to come before DesiredMW is overwritten, because the
      // difference needs the old value.
      SetRightHandSide(RightHandSide() + (desired - DesiredMW));
      DesiredMW = static_cast<float>(desired);
      return true;
    }
    case kFieldWeight: {
      const double w = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, Weight);
      if (!ok) return true;
      Weight = static_cast<float>(w);
      auto* tableau = dynamic_cast<TKyLPSETableau*>(Tableau());
      // The weight is also written to the weight list the rows were built from, since
      // FlowMatchSetup discards the rows and reads weights from that list. The mismatch cost of
      // the present row is not rebuilt here, so a new weight acts from the next setup.
      if (tableau && tableau->Weights && Constraint())
        tableau->Weights->AddSingle(Constraint()->Element(), true, Weight);
      return true;
    }
    default: return TKyLPTabRow::PutDataText(fieldType, value, extraText, location);
  }
}

int TKyLPSETabRow::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == kFieldDesired || fieldType == kFieldWeight) return KyAuthorityEditable;
  if (fieldType == kFieldCurrent || fieldType == kFieldNew) return KyAuthorityKeyField;
  return TKyLPTabRow::EnterAuthorityLevel(fieldType, location);
}

// ---------------------------------------------------------------------------------------
// Tableau

TKyLPSETableau::TKyLPSETableau(int maxIterations, TKyLPSEControls* controls, TPowerSystem* ps)
    : TKyLPTableau(maxIterations, controls, ps) {}

void TKyLPSETableau::ResetRows() { Reset(true); }

// Gives the mismatch a cost slope that grows in steps with distance from zero, alike on both
// sides. Segments are added from the lowest value to the highest and must meet without gaps.
// Example: penalty 90, share 1/3, width 5, count 2 gives slopes -90 below -10, -60 to -5, -30 to
// 0, then 30 to 5, 60 to 10 and 90 beyond.
void SetMismatchCost(TLPVariable& variable, double penalty, double share, double width, int count) {
  variable.ClearSegments();
  // Without usable bands the cost is a plain V with the full penalty on either side of zero, and
  // share is not used.
  if (count < 1 || width <= 0) {
    variable.AddSegment(false, false, -penalty, -KyLPInfinity, 0);
    variable.AddSegment(false, false, penalty, 0, KyLPInfinity);
    return;
  }
  const double edge = count * width;
  variable.AddSegment(false, false, -penalty, -KyLPInfinity, -edge);
  for (int j = count; j >= 1; --j)
    variable.AddSegment(false, false, -penalty * share * j, -j * width, -(j - 1) * width);
  for (int j = 1; j <= count; ++j)
    variable.AddSegment(false, false, penalty * share * j, (j - 1) * width, j * width);
  variable.AddSegment(false, false, penalty, edge, KyLPInfinity);
}

// Adds one target as a row with its own mismatch variable. False means that the row could not be
// added, on which the caller stops adding further targets.
bool AddFlowMatchRow(TKyLPSETableau& tableau, int kind, TKyObject* element, double share,
                     double width, double weight, int count, bool useDC, double desired,
                     TKyObject* measurementBus) {
  if (!tableau.CanAddRow(true)) return false;
  auto* controls = static_cast<TKyLPSEControls*>(tableau.GetControls());
  TPowerSystem* ps = tableau.GetCase();
  if (!controls || !ps || !element) return false;
  // A branch row measures the flow leaving its measurement bus.
  const bool flag = KyOPFComputeSensitivities(*controls, *ps, kind, element, measurementBus, useDC);
  // The error uses the case-wide DC setting for the flow, whereas useDC applies to the
  // sensitivities only; the two may differ.
  const double error =
      desired - KyTieElementFlow(element, dynamic_cast<const TBus*>(measurementBus), TPowerSystem::UseDCApprox());
  auto row = std::make_unique<TKyLPSETabRow>(&tableau, flag, error, kind, element, measurementBus);
  row->DesiredMW = static_cast<float>(desired);
  row->Weight = static_cast<float>(weight);
  // Desired minus error is the present flow: desired 120 at a flow of 100 gives an error of 20 and
  // a NewMW of 100.
  row->NewMW = static_cast<float>(desired - error);

  const double penalty =
      weight * (IsBranch(element) ? TOPFOptions::getOPF_LineMaxViolCost() : TOPFOptions::getOPF_IntMaxViolCost());
  // The mismatch: error = desired - flow; the row reads mismatch + sum(s x) = error.
  auto mismatch = std::make_unique<TKyLPControl>(controls, KyOPFControlSlack, KyOPFSubtypePlain, element, 0, error);
  SetMismatchCost(*mismatch, penalty, share, width, count);
  // The mismatch starts out carrying the whole error. With every control change still zero the row
  // then holds exactly, which lets this variable be the row's first basic variable.
  mismatch->SetValue(error);
  mismatch->LocateBreakPoint(error, 1e-12);
  // Mismatch variables of earlier rows must not appear in this one, and tiny sensitivities are
  // dropped so that no unit is moved far for a negligible effect on the flow.
  for (int j = 1; j <= controls->Count(); ++j) {
    TLPVariable* v = controls->Get(j);
    if (v->Kind() == KyOPFControlSlack) v->SetRowCoefficient(0);
    else if (std::abs(v->RowCoefficient()) <= kSensitivityThreshold) v->SetRowCoefficient(0);
  }
  mismatch->SetRowCoefficient(1);
  // The control array takes ownership here, and the index exists only from now on, so the row is
  // linked to the variable after this step.
  TLPVariable* m = controls->Add(std::move(mismatch));
  row->SetSlackIndex(m->Index());
  row->SetBasicVariable(m->Index());
  if (!tableau.AddRow(std::move(row), true)) return false;
  // The coefficient belonged to the row just added; it is cleared so that it does not carry over
  // to the next one.
  m->SetRowCoefficient(0);
  return true;
}

namespace {

void AddFlowMatchRows(TKyLPSETableau& tableau, TKyCompactDataList& targets, TKyCompactDataList* weights,
                      double width, int count, bool useDC) {
  tableau.Weights = weights;
  // Dividing by count + 1 keeps the steepest band below the full penalty, so the slope rises all
  // the way out. With a count of 4 the bands cost 20, 40, 60 and 80 percent of it.
  const double share = count < 1 ? 0.0 : 1.0 / (count + 1);
  for (int i = 0; i < targets.Count(); ++i) {
    auto* entry = dynamic_cast<TKyOneSingleObjectSecondKyObject*>(targets.Item(i));
    if (!entry || !entry->Object) continue;
    double weight = 1.0;
    if (weights) {
      bool found = false;
      float second = 0;
      bool hasSecond = false;
      // An element missing from the weight list keeps weight 1. The list is searched by element
      // alone, so the measurement bus plays no part.
      const float w = weights->GetValue(entry->Object, found, second, hasSecond);
      if (found) weight = w;
    }
    const int kind = IsBranch(entry->Object) ? KyOPFRowBranchMW : KyOPFRowInterface;
    if (!AddFlowMatchRow(tableau, kind, entry->Object, share, width, weight, count, useDC, entry->Value,
                         IsBranch(entry->Object) ? entry->SecondObject : nullptr))
      break;
  }
}

}  // namespace

bool FlowMatchSetup(TPowerSystem& ps, TKyLPSEControls& controls, TKyLPSETableau& tableau,
                    TKyCompactDataList& targets, double width, int count, bool useDC,
                    TKyCompactDataList* weights) {
  (void)ps;
  // Done before the check for controls, so a setup that returns false leaves no rows of an earlier
  // point behind.
  tableau.ResetRows();
  const bool ok = controls.ControlCount() > 0;
  if (!ok) return false;
  // Every control starts again at its element's present value.
  for (int j = 1; j <= controls.Count(); ++j)
    if (auto* c = controls.Control(j)) controls.SetUpControl(*c);
  // Start values are taken before the rows are built, and ApplyControls later adds the solved
  // changes to the base values. The basis and the columns follow last because they depend on the
  // finished rows.
  controls.StoreStartValues();
  AddFlowMatchRows(tableau, targets, weights, width, count, useDC);
  tableau.InitialBasis();
  tableau.RebuildColumns();
  return ok;
}

void UpdateFlowMatchErrors(TKyLPSETableau& tableau) {
  for (int i = 1; i <= tableau.RowCount(); ++i)
    if (auto* row = dynamic_cast<TKyLPSETabRow*>(tableau.GetRow(i)))
      if (row->Constraint()) row->SetRightHandSide(row->Evaluate());
}

void UpdateFlowMatchRows(TKyLPSETableau& tableau, bool withErrors) {
  if (withErrors) UpdateFlowMatchErrors(tableau);
  for (int i = 1; i <= tableau.RowCount(); ++i)
    if (auto* row = dynamic_cast<TKyLPSETabRow*>(tableau.GetRow(i)))
      row->NewMW = static_cast<float>(row->PresentFlow());
}

namespace {

// Moves every generator control's unit by the control's solved change.
void ApplyControls(TKyLPSEControls& controls) {
  // The solved value is a change, not an output: a base of 150 with a value of -20 sets the unit
  // to 130. Mismatch variables are passed over by their kind, and units with no change are not
  // touched.
  for (int j = 1; j <= controls.Count(); ++j) {
    TKyLPControl* c = controls.Control(j);
    if (!c || c->Kind() != KyOPFControlGenMW) continue;
    auto* gen = dynamic_cast<TGen*>(c->Element());
    if (!gen || c->Value() == 0) continue;
    gen->SetMW(static_cast<float>(c->BaseValue() + c->Value()));
  }
}

}  // namespace

// Sensitivities describe the case only near its present state, so each pass sets up again from the
// units as the pass before left them. Iterations is the sum over the passes. With passes below 1
// nothing is solved and the OK code comes back.
int FlowMatchSolve(TPowerSystem& ps, TKyLPSEControls& controls, TKyLPSETableau& tableau,
                   TKyCompactDataList& targets, TKyCompactDataList* weights, int& iterations,
                   bool resolveFlow, int passes, double width, int count, bool useDC) {
  iterations = 0;
  int result = KyFlowMatchOK;
  for (int pass = 1; pass <= passes; ++pass) {
    if (result != KyFlowMatchOK ||
        !FlowMatchSetup(ps, controls, tableau, targets, width, count, useDC, weights)) {
      result = KyFlowMatchNoControls;
      continue;
    }
    result = tableau.Solve(nullptr, false, true, true);
    iterations += tableau.IterationCount();
    if (result != KyFlowMatchOK) continue;
    ApplyControls(controls);
    UpdateFlowMatchErrors(tableau);
    // Without this step the units have moved but the case's flows have not been solved for them,
    // and the solution status is not looked at.
    if (resolveFlow) {
      SolvePowerFlow(ps);
      if (ps.GetSolutionStatus() != 0) result = KyFlowMatchPowerFlowFailed;
    }
  }
  return result;
}

int MatchTieFlows(TKyOPFTimePoint& point) {
  TKyOPFTimePointList* list = point.Owner();
  TPowerSystem* ps = point.Case();
  if (!list || !ps) return KyFlowMatchNoControls;
  point.LPIterations = 0;
  TKyLPSEControls& controls = list->FlowControls();
  TKyLPSETableau& tableau = list->FlowTableau();
  tableau.SetMaxIterations(list->TieMatchMaxIterations);
  TKyCompactDataList targets;
  for (int i = 0; i < point.TieFlows.Count(); ++i)
    if (auto* e = dynamic_cast<TKyTwoSingleObjectSecondKyObject*>(point.TieFlows.Item(i)))
      targets.AddWithSecondObject(e->Object, e->SecondObject, true, e->Value2, true, e->Value);
  int iterations = 0;
  int code = FlowMatchSolve(*ps, controls, tableau, targets, &list->TieFlowElements, iterations, true, 2,
                            list->TieMWPerBreakPoint, list->TieBreakPointCount, true);
  point.LPIterations = iterations;
  // Everything below is stored only after a successful match; otherwise just LPIterations is
  // updated and the point keeps its earlier results.
  if (code == KyFlowMatchOK) {
    if (list->StoreTieGenMW) {
      point.StoredGenMW.FreeItems();
      for (int j = 1; j <= controls.Count(); ++j) {
        TKyLPControl* c = controls.Control(j);
        if (!c || c->Kind() != KyOPFControlGenMW) continue;
        if (auto* gen = dynamic_cast<TGen*>(c->Element()))
          point.StoredGenMW.AddSingle(gen, true, static_cast<float>(gen->GetMW(false)));
      }
    }
    code = ps->GetSolutionStatus() != 0 ? KyFlowMatchPowerFlowFailed : KyFlowMatchOK;
    point.ActualTieTotal = static_cast<float>(MeasureTieFlows(point, targets));
    // This second measurement restarts the totals, so TotalAbsFlow and TotalFlowError come from
    // the point's own entries, while ActualTieTotal keeps the sum from the first.
    MeasureTieFlows(point, point.TieFlows);
    // The rows were last updated before the final power flow was solved, so they are refreshed to
    // show the solved flows.
    UpdateFlowMatchRows(tableau, true);
    if (list->StoreGenShuntMvar) {
      point.StoredGenMvar.FreeItems();
      point.StoredShuntMvar.FreeItems();
      for (TGen* gen : ps->Gens())
        if (gen->IsOnline(false)) point.StoredGenMvar.AddSingle(gen, true, static_cast<float>(gen->GetMvar(false)));
      for (TBus* bus : ps->Buses())
        for (TSwitchedSHunt* s : bus->SwitchedShunts())
          if (s->IsInService() && (s->GetControlMode() == 1 || s->GetControlMode() == 2))
            point.StoredShuntMvar.AddSingle(s, true, s->GetNominalMvar());
    }
    // Each list is emptied only when its own option is on; with the option off, values stored
    // earlier stay in the point.
    if (list->StoreLTCTaps || list->StorePhaseShifterAngles) {
      if (list->StoreLTCTaps) point.StoredTaps.FreeItems();
      if (list->StorePhaseShifterAngles) point.StoredPhases.FreeItems();
      for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) {
        TXFormer* xf = b->XFData();
        if (!xf || !xf->CheckAutoControl(true)) continue;
        const int type = b->GetXFType();
        if (list->StoreLTCTaps && (type == 2 || type == 3))
          point.StoredTaps.AddSingle(b, true, static_cast<float>(b->GetTap()));
        if (list->StorePhaseShifterAngles && type == 4)
          point.StoredPhases.AddSingle(b, true, static_cast<float>(b->GetPhase()));
      }
    }
    // Tracking comes last, when the point already holds its new totals and stored values.
    list->TrackPoint(point);
  }
  return code;
}

}  // namespace ky
