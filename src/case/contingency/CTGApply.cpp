// Applying contingency actions to the case: when an action applies, what it keeps before
// the contingency, what each kind and action changes, reports and books to its area, and
// the passes in which a record's actions are applied (see CTGAction.h and CTGApply.h).
#include "case/contingency/CTGApply.h"

#include <cmath>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "case/contingency/CTGAction.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

using namespace ctg_kind;

// Converts a per-unit value to the display base before formatting, so with a display base of 100
// an amount of 1.5 reads as 150.00. DC line setpoints are not passed through here, because they
// are already held in MW or amps.
std::string Power(double perUnit) { return FormatRealWithDecimals(6, 2, perUnit * GetDisplaySBase()); }
std::string MWUnit() { return WideToUTF8(RealPowerUnitText()); }
std::string MvarUnit() { return WideToUTF8(ReactivePowerUnitText()); }
std::string MVAUnit() { return WideToUTF8(ApparentPowerUnitText()); }
std::string Volt(double pu) { return FormatRealWithDecimals(8, 6, pu); }

// Answers whether the criteria hold in the case as it stands at the moment of the call. No
// criteria means true, and so does having no criteria service or no IsMet function installed, so
// without an evaluator every condition counts as met.
bool CriteriaHoldNow(const TKyObject* criteria) {
  if (!criteria) return true;
  const TKyCTGCriteriaServices* services = GetCTGCriteriaServices();
  return !services || !services->IsMet || services->IsMet(criteria);
}

// Adds the amount (per unit, added generation positive) to the area of the bus.
void Book(const TBus* bus, double amount) {
  // Accumulates, so several actions in the same area add up. Callers with a load change must
  // negate it first: opening a load of 0.5 gives a change of -0.5 and is booked as +0.5. A bus
  // without an area is passed over.
  if (bus && bus->GetArea()) bus->GetArea()->ContingencyMWChange += static_cast<float>(amount);
}

// Sets the branch's status through the Y-bus when the case has one; true when it changed.
bool SetBranchStatus(TPowerSystem& ps, TTRLine& branch, std::uint8_t status) {
  // Leaving early on an equal status keeps the Y-bus untouched and lets callers use the result
  // directly as their changed flag.
  if (branch.GetStatusByte() == status) return false;
  return branch.ChangeLineStatus(ps.GetYBus(), ps.IsYBusBuilt(), status, false) != 0;
}

// Runs Change, a change of the bus's switched shunts, and moves the bus's Y-bus diagonal (when
// the case has one) by the change of the bus's shunt totals, so that the solution sees it.
template <class F>
void ChangeShuntsInYBus(TPowerSystem& ps, const TBus* bus, F change) {
  // The totals have to be taken before the change runs, because FollowShunts moves the diagonal by
  // the difference between these and the new totals. A snapshot taken afterwards would show no
  // difference.
  const TYBus::TShuntsBefore before = TYBus::ShuntsOf(bus);
  change();
  if (TYBus* y = ps.GetYBus()) y->FollowShunts(before);
}

// Lets an action name either the bus itself or a device at it, and resolves both to the bus.
// Anything else, including a null object, gives null, which callers must check. The const_cast
// lets const callers and those that change the bus share this lookup.
TBus* DeviceBus(const TKyObject* object) {
  if (auto* bus = dynamic_cast<const TBus*>(object)) return const_cast<TBus*>(bus);
  if (auto* device = dynamic_cast<const TPSShuntObject*>(object)) return device->GetBus();
  return nullptr;
}

std::vector<TGen*> OnlineGens(const TBus* bus) {
  std::vector<TGen*> out;
  for (TGen* g : bus->Generators())
    if (g->IsOnline(false)) out.push_back(g);
  return out;
}

bool AnyClosedLoad(const TBus* bus) {
  for (const TBusLoad* l : bus->Loads())
    if (l->GetStatus()) return true;
  return false;
}

// Constant power, current and impedance MW and Mvar of the bus's loads (closed only when
// asked).
TBusLoadParts SumLoadParts(const TBus* bus, bool closedOnly) {
  // The six sums follow the order in which the load's stored values are later handed to the load
  // transfer.
  TBusLoadParts p;
  for (const TBusLoad* l : bus->Loads()) {
    if (closedOnly && !l->GetStatus()) continue;
    p.SMW += l->GetSMW();
    p.IMW += l->GetIMW();
    p.ZMW += l->GetZMW();
    p.SMvar += l->GetSMvar();
    p.IMvar += l->GetIMvar();
    p.ZMvar += l->GetZMvar();
  }
  return p;
}

// The load change of a contingency: the first load (closed when it was open) takes it; a
// bus without load gets load "1".
void AddLoadChange(TBus* bus, double dp, double dq) {
  // The whole change goes into the constant power part; the current and impedance parts stay zero
  // and so are not changed.
  if (!bus->Loads().empty() && !bus->Loads().front()->GetStatus()) bus->Loads().front()->SetStatus(1);
  TBusLoadParts parts;
  parts.SMW = dp;
  parts.SMvar = dq;
  bus->AddToFirstLoad(true, parts);
}

double DCVoltage(const TDCLine& line) { return line.GetScheduledVoltage(); }

}  // namespace

// ---- Applicability ----

bool TCTGElement::IsSkippedBreaker() const {
  // A branch that consolidation has marked as removed takes no actions, except in the real-time
  // analysis mode of the options. Objects that are not branches, and a null object, are never
  // skipped by this test.
  const auto* branch = dynamic_cast<const TTRLine*>(TheObject);
  return branch && branch->GetConsolidationMark() == KyConsolidationMarkRemoved &&
         !TCTGOptions::getRTCTGAnaMode();
}

namespace {
// The status rule of IsActive for one status and criteria.
bool ActiveBy(std::uint8_t status, const TKyObject* criteria, int pass, bool criteriaMetFlag) {
  // Statuses other than Never, Check and PostCheck pass without looking at the criteria. For the
  // two checked statuses the pass decides: 0 tests the criteria now, 2 admits only actions without
  // criteria, 3 relies on the flag EvaluateCriteria left behind, and any other pass, such as 1,
  // admits the action unconditionally.
  if (status == ctg_status::Never) return false;
  if (status != ctg_status::Check && status != ctg_status::PostCheck) return true;
  switch (pass) {
    case 0: return !criteria || CriteriaHoldNow(criteria);
    case 2: return !criteria;
    case 3: return criteriaMetFlag;
    default: return true;
  }
}
}  // namespace

bool TCTGElement::IsActive(int pass, const TCTGActionOverride* override, bool allowRepeat) const {
  // An action that has been applied is inactive until its Applied flag is cleared, unless the
  // caller allows repeats. This is what stops an action from taking effect twice when the passes
  // meet it again.
  if ((Applied && !allowRepeat) || ObjectKind == Unlinked) return false;
  if (IsSkippedBreaker()) return false;
  const std::uint8_t status = override ? override->Status : ActionStatus;
  // Criteria named but not found (no model condition or filter of that name) never hold: the
  // action would apply whatever they said.
  if (CriteriaMissing() && (!override || !override->Criteria) &&
      (status == ctg_status::Check || status == ctg_status::PostCheck))
    return false;
  const TKyObject* criteria = override ? override->Criteria : ModelCriteria;
  bool active = ActiveBy(status, criteria, pass, CriteriaMet != 0);
  // With an override, the action's own status and criteria must agree as well, so both conditions
  // have to hold. They are consulted only when the action has model criteria of its own.
  if (active && override && ModelCriteria) active = ActiveBy(ActionStatus, ModelCriteria, pass, CriteriaMet != 0);
  return active;
}

void TCTGElement::EvaluateCriteria(int pass, const TCTGActionOverride* override) {
  // A flag once set stays set: later calls return here until someone clears it, as
  // ApplyContingencyActions does before it evaluates a record's actions.
  if (CriteriaMet) return;
  const std::uint8_t s = override ? override->Status : ActionStatus;
  const TKyObject* c = override ? override->Criteria : ModelCriteria;
  bool result = false;
  if (IsSkippedBreaker() || s == ctg_status::Never ||
      (CriteriaMissing() && !c && (s == ctg_status::Check || s == ctg_status::PostCheck))) {
    result = false;
  } else if (s == ctg_status::Always) {
    result = true;
  } else if (s > ctg_status::PostCheck) {
    // A status beyond PostCheck leaves the flag as it was rather than writing a result.
    return;
  } else {
    // Without criteria the result is true in passes 0 to 3. With criteria, pass 0 serves Check and
    // pass 3 serves PostCheck: a PostCheck action whose criteria hold still gives false in pass 0
    // and becomes true only when evaluated in pass 3.
    const bool met = !c || CriteriaHoldNow(c);
    switch (pass) {
      case 0: result = !c || (met && s == ctg_status::Check); break;
      case 1: result = true; break;
      case 2: result = !c; break;
      case 3: result = !c || (met && s == ctg_status::PostCheck); break;
      default: result = false; break;
    }
  }
  // The override alone is not enough when the action has criteria of its own. For example, in pass
  // 0 an override that holds, combined with an own Check condition that does not, ends as false.
  if (result && override && ModelCriteria) {
    const std::uint8_t own = ActionStatus;
    const bool metOwn = CriteriaHoldNow(ModelCriteria);
    if (own == ctg_status::Always) {
      result = true;
    } else if (own == ctg_status::Never) {
      result = false;
    } else if (own == ctg_status::Check || own == ctg_status::PostCheck) {
      switch (pass) {
        case 0: result = metOwn && own != ctg_status::PostCheck; break;
        case 1: result = true; break;
        // Pass 2 admits only actions without criteria, and this branch is reached only when the
        // action has its own.
        case 2: result = false; break;
        case 3: result = metOwn && own == ctg_status::PostCheck; break;
        default: break;
      }
    }
  }
  CriteriaMet = result ? 1 : 0;
}

// ---- Values before the contingency ----

void TCTGElement::StorePreValues() {
  // Cleared first, so an action of another type keeps an empty list and Pre answers 0 for each
  // slot. Move, Change and Set get six slots whose meaning depends on the object kind; the code
  // that applies the amount must read the slots in the same layout.
  PreValues.clear();
  if (!TheObject || (Action != ctg_action::Move && Action != ctg_action::Change && Action != ctg_action::Set))
    return;
  PreValues.assign(6, 0.0F);
  // Slots are numbered from 1 here and in TApply::Pre, and values are narrowed to float.
  auto put = [this](int k, double v) { PreValues[static_cast<std::size_t>(k - 1)] = static_cast<float>(v); };
  switch (ObjectKind) {
    case Gen: {
      const TBus* bus = DeviceBus(TheObject);
      if (!bus) break;
      put(1, bus->GetGenMW());
      put(2, bus->GetGenMvar(true));
      put(3, bus->GetGenVoltSetpoint());
      break;
    }
    case Load: {
      const TBus* bus = DeviceBus(TheObject);
      if (!bus) break;
      // Set works from the closed loads alone, while Move and Change count open loads too. With a
      // closed load of 1.0 and an open one of 0.5, Set starts from 1.0 and Change from 1.5.
      const TBusLoadParts p = SumLoadParts(bus, Action == ctg_action::Set);
      put(1, p.SMW);
      put(2, p.IMW);
      put(3, p.ZMW);
      put(4, p.SMvar);
      put(5, p.IMvar);
      put(6, p.ZMvar);
      break;
    }
    case Shunt: {
      const TBus* bus = DeviceBus(TheObject);
      if (!bus) break;
      // Closed shunts add their nominal Mvar, and MW stays 0. The voltage is the middle of the
      // band of the first closed shunt in control mode 1 or 2, so limits of 1.04 and 1.00 give
      // 1.02; with no such shunt it stays at 1.0.
      double mw = 0, mvar = 0, volt = 1.0;
      bool first = true;
      for (const TSwitchedSHunt* s : bus->SwitchedShunts()) {
        if (!s->GetStatus()) continue;
        mvar += s->GetNominalMvar();
        if (first && (s->GetControlMode() == 1 || s->GetControlMode() == 2)) {
          volt = (s->GetVHigh() + s->GetVLow()) / 2.0;
          first = false;
        }
      }
      put(1, mw);
      put(2, mvar);
      put(3, volt);
      break;
    }
    case InjectionGroup: {
      const auto* group = dynamic_cast<const TInjectionGroup*>(TheObject);
      // The group's value is its net injection: generator MW counts up and load MW counts down.
      // Points with other devices, such as shunts, add nothing.
      double total = 0;
      if (group)
        for (const auto& point : group->Points()) {
          if (auto* g = dynamic_cast<const TGen*>(point->GetDevice())) total += g->GetMW(false);
          if (auto* l = dynamic_cast<const TBusLoad*>(point->GetDevice())) total -= l->GetMW(false);
        }
      put(1, total);
      break;
    }
    case SeriesCap:
      if (auto* b = dynamic_cast<const TTRLine*>(TheObject)) put(1, b->GetX());
      break;
    case PhaseShifter:
      if (auto* b = dynamic_cast<const TTRLine*>(TheObject); b && b->XFData() && b->GetXFType() == KyXFTypePhase) {
        put(1, b->XFData()->GetRegMin());
        put(2, b->XFData()->GetRegMax());
      }
      break;
    case DCLine: {
      const auto* line = dynamic_cast<const TDCLine*>(TheObject);
      if (!line) break;
      // Both slots are filled whichever mode the line is in, slot 1 in MW and slot 2 in amps,
      // because an amount action may switch the mode and then needs its base value in the other
      // unit. A 500 MW setpoint at 250 kV gives 500 / 250 * 1000 = 2000 amps. Zero voltage gives 0
      // amps instead of a division by zero.
      const double kv = DCVoltage(*line);
      if (line->GetMode() == 1) {
        const double mw = line->GetSignedSetpoint();
        put(1, mw);
        put(2, kv != 0 ? mw / kv * 1000.0 : 0.0);
      } else if (line->GetMode() == 2) {
        put(2, line->GetSetpointMag());
        put(1, line->GetSetpointMag() * kv / 1000.0);
      }
      break;
    }
    default:
      break;
  }
}

// ---- Helpers of the interfaces ----

bool TCTGElement::ApplyAlways(TPowerSystem& ps, std::string& message) {
  // Pass 1 lets Check and PostCheck actions through without testing their criteria. An action that
  // is already applied, has status Never, names missing criteria or is a skipped breaker still
  // does nothing.
  bool changed = false;
  return Apply(nullptr, false, changed, 1, message, ps);
}

double TCTGElement::GetAmountFieldValue(bool& valid) const {
  // A blank field counts as a valid zero, while an unknown field or text that is not a number
  // leaves valid false. Callers must therefore look at valid and not at the returned 0.
  valid = false;
  if (!TheObject || AmountField.empty()) return 0;
  const TKyParsedFieldVariable field = TKyObject::ParseFieldVariable(TheObject->Class(), TrimCopy(AmountField));
  if (!field.Ok) return 0;
  const std::string text = TrimCopy(TheObject->SGGetField(field.FieldType, field.Location, 0, 10));
  if (text.empty()) {
    valid = true;
    return 0;
  }
  bool ok = false;
  const double value = DotOrLocaleStrToRealCheck(text, ok, 0);
  valid = ok;
  return ok ? value : 0;
}

void TCTGElement::DistributeMakeUp(TPowerSystem& ps, double amount) {
  // The amount is the injection change the action caused, and the sources take the opposite.
  // Opening a generator of 2.0 passes -2.0, so the sources share +2.0. Without sources nothing is
  // made up.
  if (!MakeUpSources || MakeUpSources->Count() == 0) return;
  MakeUpSources->SetShares(-amount);
  MakeUpSources->ApplyAll(ps);
}

// For elements with two ends one end stands for the whole: the from bus of a branch and the
// rectifier bus of a DC line. Interfaces, injection groups and three-winding transformers give
// null.
TBus* TCTGElement::GetTerminalBus() const {
  switch (ObjectKind) {
    case Branch: case SeriesCap: case PhaseShifter:
      if (auto* b = dynamic_cast<const TTRLine*>(TheObject)) return b->GetFromBus();
      return nullptr;
    case Gen: case Load: case Shunt: case ctg_kind::Bus:
      return DeviceBus(TheObject);
    case DCLine:
      if (auto* d = dynamic_cast<const TDCLine*>(TheObject)) return d->GetRectifierBus();
      return nullptr;
    default:
      return nullptr;
  }
}

// ---- Application ----

namespace {

// Carries out one action during a single Apply call. Its methods change the case directly, write
// the report text to the action itself, and leave in Changed whether the call reports a change.
struct TApply {
  TCTGElement& A;
  TPowerSystem& Case;
  bool InRun;
  bool Changed = false;
  std::string Message;

  void Result(std::string text) { A.ResultText = std::move(text); }
  // Slots that were never stored read as 0, so an action applied without StorePreValues works from
  // a base of zero.
  float Pre(int k) const {
    return A.PreValues.size() >= static_cast<std::size_t>(k) ? A.PreValues[static_cast<std::size_t>(k - 1)] : 0.0F;
  }

  // Opens (or closes) one generator as its kind's OPEN (CLOSE); answers the MW change.
  double SwitchGen(TGen& g, std::uint8_t status, bool& changed) {
    // The change is measured as output after minus output before, so switching to the status the
    // generator already has gives no MW to book.
    const double p0 = g.GetMW(false);
    changed = g.ChangeStatus(status);
    return g.GetMW(false) - p0;
  }
  double SwitchLoad(TBusLoad& l, std::uint8_t status, bool& changed) {
    const double p0 = l.GetMW(TPowerSystem::UseDCApprox());
    // The comparison must come before SetStatus, which would otherwise make the two sides equal.
    changed = l.GetStatus() != (status == 1);
    l.SetStatus(status);
    return l.GetMW(TPowerSystem::UseDCApprox()) - p0;
  }

  void Open() {
    switch (A.ObjectKind) {
      case Branch: {
        auto* b = dynamic_cast<TTRLine*>(A.TheObject);
        if (!b) return;
        // The flow is read before the status changes, because an opened branch no longer carries
        // the flow to be reported.
        if (b->GetStatusByte() == 1)
          Result("Opened flow of " + Power(b->GetMVAFlowAtBus(b->GetFromBus(), TPowerSystem::UseDCApprox())) + " " +
                 MVAUnit());
        else
          Result("was already open");
        Changed = SetBranchStatus(Case, *b, 0);
        return;
      }
      case Gen: {
        auto* g = dynamic_cast<TGen*>(A.TheObject);
        if (!g) return;
        Result(g->GetStatus() ? "Opened " + Power(g->GetMW(false)) + " " + MWUnit() : "was already open");
        const double dp = SwitchGen(*g, 0, Changed);
        if (Changed) {
          Book(g->GetBus(), dp);
          A.DistributeMakeUp(Case, dp);
        }
        return;
      }
      case Load: {
        auto* l = dynamic_cast<TBusLoad*>(A.TheObject);
        if (!l) return;
        Result(l->GetStatus() ? "Opened " + Power(l->GetMW(TPowerSystem::UseDCApprox())) + " " + MWUnit()
                              : "was already open");
        bool changed = false;
        const double dp = SwitchLoad(*l, 0, changed);
        // A load that was already open gives a change of 0, so booking and make-up need no guard
        // here. The sign is turned because losing load acts like added generation.
        Book(l->GetBus(), -dp);
        A.DistributeMakeUp(Case, -dp);
        Changed = true;
        return;
      }
      case Shunt: {
        auto* s = dynamic_cast<TSwitchedSHunt*>(A.TheObject);
        if (!s) return;
        Result(s->GetStatus() ? "Opened " + Power(s->GetNominalMvar()) + " " + MvarUnit() + " (nominal)"
                              : "was already open");
        ChangeShuntsInYBus(Case, s->GetBus(), [s] { s->SetStatus(0); });
        Changed = true;
        return;
      }
      case ctg_kind::Bus: {
        auto* bus = dynamic_cast<TBus*>(A.TheObject);
        if (!bus) return;
        double out = 0;
        const bool dc = TPowerSystem::UseDCApprox();
        // The flows of all closed branches are summed before the first one is opened, since each
        // opening would disturb the rest.
        std::vector<TTRLine*> branches;
        for (const TConnection& c : bus->Connections())
          if (TTRLine* b = c.GetBranch()) branches.push_back(b);
        for (TTRLine* b : branches)
          if (b->GetStatusByte() == 1) out += b->GetMWFlowAtBus(bus, dc);
        // What the bus sent out is lost to the network. A bus exporting 1.2 books -1.2 and asks
        // the make-up sources for +1.2; a bus that was importing gives a positive change.
        const double dp = -out;
        // The call stands before the || on purpose: with Changed first, short-circuiting would
        // leave the remaining branches closed after the first one opened.
        for (TTRLine* b : branches) Changed = SetBranchStatus(Case, *b, 0) || Changed;
        Result("Opened " + Power(dp) + " " + MWUnit());
        if (Changed) {
          Book(bus, dp);
          A.DistributeMakeUp(Case, dp);
        }
        return;
      }
      case Interface: {
        auto* face = dynamic_cast<TInterface*>(A.TheObject);
        if (!face) return;
        Result("Opened flow of " + Power(face->GetFlow(0, false, nullptr, 0, TPowerSystem::UseDCApprox(), 2)) +
               " " + MWUnit());
        SwitchInterface(*face, 0);
        return;
      }
      case InjectionGroup:
        SwitchGroup(0);
        return;
      case DCLine: {
        auto* d = dynamic_cast<TDCLine*>(A.TheObject);
        if (!d) return;
        Result(d->GetStatus() ? "Opened flow of " + FormatRealWithDecimals(6, 2, d->GetSignedSetpoint()) + " " + MWUnit()
                              : "was already open");
        // Opening also resets the mode to 0, so the line's earlier control mode is not kept. Close
        // chooses the mode and setpoint anew from the action.
        d->SetStatus(0);
        d->SetMode(0);
        Changed = true;
        return;
      }
      case ThreeWinding:
        SwitchWindings(0);
        return;
      case SeriesCap:
        SwitchSeriesCap(false);
        return;
      default:
        return;
    }
  }

  // Bypasses the series capacitor (or puts it in service).
  void SwitchSeriesCap(bool inService) {
    // The flag has the opposite sense of the action's wording: true puts the capacitor in service,
    // false bypasses it. The text is built first, while the old state and flow can still be read.
    auto* b = dynamic_cast<TTRLine*>(A.TheObject);
    if (!b) return;
    if (inService) {
      Result(b->GetNotBypassed() ? "was already inservice" : "");
    } else {
      Result(b->GetNotBypassed() ? "Bypassed flow of " +
                                       Power(b->GetMVAFlowAtBus(b->GetFromBus(), TPowerSystem::UseDCApprox())) +
                                       " " + MVAUnit()
                                 : "was already bypassed");
    }
    // The mark is set only for a real change of state and must be decided before the next call
    // alters that state.
    if (b->GetNotBypassed() != inService) b->SetBypassChangedMark(true);
    b->ChangeBypassInYBus(Case.GetYBus(), inService);
    Changed = true;
  }

  void SwitchInterface(TInterface& face, std::uint8_t status) {
    for (const auto& element : face.Elements())
      if (TTRLine* b = element->GetBranch()) Changed = SetBranchStatus(Case, *b, status) || Changed;
  }

  void SwitchWindings(std::uint8_t status) {
    auto* xf = dynamic_cast<T3WXFormer*>(A.TheObject);
    if (!xf) return;
    for (int k = 1; k <= 3; ++k)
      if (TTRLine* w = xf->GetWinding(k)) Changed = SetBranchStatus(Case, *w, status) || Changed;
  }

  void SwitchGroup(std::uint8_t status) {
    auto* group = dynamic_cast<TInjectionGroup*>(A.TheObject);
    if (!group) return;
    // Collects the net injection change of the group, with loads counted negatively. Opening a
    // generator of 1.0 and a load of 0.4 gives -1.0 + 0.4 = -0.6. Shunts are switched but do not
    // enter the sum.
    double n = 0;
    bool any = false;
    for (const auto& point : group->Points()) {
      TPSElement* device = point->GetDevice();
      if (auto* g = dynamic_cast<TGen*>(device)) {
        bool changed = false;
        const double dp = SwitchGen(*g, status, changed);
        // Each device is booked to the area of its own bus, since a group may span several areas.
        if (changed) Book(g->GetBus(), dp);
        n += dp;
        any = any || changed;
      } else if (auto* l = dynamic_cast<TBusLoad*>(device)) {
        bool changed = false;
        const double dp = SwitchLoad(*l, status, changed);
        Book(l->GetBus(), -dp);
        n -= dp;
        any = any || changed;
      } else if (auto* s = dynamic_cast<TSwitchedSHunt*>(device)) {
        any = any || s->GetStatus() != (status == 1);
        ChangeShuntsInYBus(Case, s->GetBus(), [s, status] { s->SetStatus(status); });
      }
    }
    Result((status ? "Closed " : "Opened ") + Power(n) + " " + MWUnit());
    Changed = any;
    // Make-up is asked for once with the net amount, so gains and losses inside the group cancel
    // before any source moves.
    if (any) A.DistributeMakeUp(Case, n);
  }

  void Close() {
    switch (A.ObjectKind) {
      case Branch: {
        auto* b = dynamic_cast<TTRLine*>(A.TheObject);
        if (!b) return;
        Result(b->GetStatusByte() == 1 ? "was already closed" : "");
        Changed = SetBranchStatus(Case, *b, 1);
        return;
      }
      case Gen: {
        auto* g = dynamic_cast<TGen*>(A.TheObject);
        if (!g) return;
        // The old status must be kept before switching. Unlike Open, the text is built afterwards,
        // because the MW gained is known only once the unit is closed.
        const bool wasClosed = g->GetStatus();
        const double dp = SwitchGen(*g, 1, Changed);
        Result(wasClosed ? "was already closed" : "Closed " + Power(dp) + " " + MWUnit());
        if (Changed) {
          Book(g->GetBus(), dp);
          A.DistributeMakeUp(Case, dp);
        }
        return;
      }
      case Load: {
        auto* l = dynamic_cast<TBusLoad*>(A.TheObject);
        if (!l) return;
        Changed = true;
        if (l->GetStatus()) {
          Result("was already closed");
          return;
        }
        bool changed = false;
        const double dp = SwitchLoad(*l, 1, changed);
        Result("Closed " + Power(dp) + " " + MWUnit());
        Book(l->GetBus(), -dp);
        A.DistributeMakeUp(Case, -dp);
        return;
      }
      case Shunt: {
        auto* s = dynamic_cast<TSwitchedSHunt*>(A.TheObject);
        if (!s) return;
        Result(s->GetStatus() ? "was already closed"
                              : "Closed " + Power(s->GetNominalMvar()) + " " + MvarUnit() + " (nominal)");
        ChangeShuntsInYBus(Case, s->GetBus(), [s] { s->SetStatus(1); });
        Changed = true;
        return;
      }
      case Interface:
        if (auto* face = dynamic_cast<TInterface*>(A.TheObject)) {
          Result("");
          SwitchInterface(*face, 1);
        }
        return;
      case InjectionGroup:
        SwitchGroup(1);
        return;
      case DCLine: {
        auto* d = dynamic_cast<TDCLine*>(A.TheObject);
        if (!d) return;
        Result(d->GetStatus() ? "was already closed" : "");
        // Quantity Q stands for amps on a DC line and selects mode 2; any other quantity selects
        // MW control. The amount is held divided by the system base, so 3.0 on a base of 100
        // becomes a setpoint of 300.
        d->SetMode(A.Quantity == ctg_quantity::Q ? 2 : 1);
        d->SetStatus(1);
        d->SetSignedSetpoint(A.Amount * GetSBase());
        Changed = true;
        return;
      }
      case ThreeWinding:
        SwitchWindings(1);
        return;
      case SeriesCap:
        SwitchSeriesCap(true);
        return;
      default:
        return;
    }
  }

  void Move() {
    // Both ends must resolve: the source may be a bus or a device at it, but the target has to be
    // a bus. Otherwise the action leaves no change and no text. Fractions and limits are left to
    // the transfer methods, which receive the stored values along with the amount.
    TBus* bus = DeviceBus(A.TheObject);
    auto* target = dynamic_cast<TBus*>(A.SecondObject);
    if (!bus || !target) return;
    const auto amount = static_cast<float>(A.Amount);
    switch (A.ObjectKind) {
      case Gen:
        Case.TransferGeneration(bus, target, InRun ? 1 : 0, Pre(1), Pre(2), A.Quantity, A.AmountIsAbsolute, amount);
        Result("");
        Changed = true;
        return;
      case Load:
        if (bus->IsConnected() && !bus->Loads().empty() && AnyClosedLoad(bus)) {
          TPowerSystem::TStoredLoad stored{Pre(1), Pre(2), Pre(3), Pre(4), Pre(5), Pre(6)};
          Case.TransferLoad(bus, target, InRun ? 1 : 0, stored, A.Quantity, A.AmountIsAbsolute, amount);
          Result("");
          Changed = true;
        } else {
          Result("load was open no load moved");
        }
        return;
      case Shunt:
        Case.TransferShunt(bus, target, 0, Pre(1), Pre(2), A.Quantity, A.AmountIsAbsolute, amount);
        Changed = true;
        return;
      default:
        return;
    }
  }

  // Δ of an amount action from the base value P0 (absolute or as a fraction).
  double Delta(double p0) const {
    // From a base of 2.0, Set to an absolute 2.5 and Change by an absolute 0.5 both give 0.5. As
    // fractions, Change by 0.1 gives 2.0 * 0.1 = 0.2, and Set to 1.1 gives 2.0 * (1.1 - 1.0),
    // again 0.2.
    const double a = A.Amount;
    const bool change = A.Action == ctg_action::Change;
    if (A.AmountIsAbsolute) return change ? a : a - p0;
    return change ? p0 * a : p0 * (a - 1.0);
  }

  // The voltage setpoint a VOLT amount asks for (from the one kept before the contingency);
  // false for a change below 0.0001 pu.
  bool NewVoltageSetpoint(double& v) {
    // The amount is taken in per unit voltage whether or not it is marked absolute. From 1.00,
    // Change by 0.02 and Set to 1.02 both arrive at 1.02. The output v is written only when the
    // answer is true.
    const double v0 = Pre(3);
    const bool change = A.Action == ctg_action::Change;
    if (std::fabs(change ? A.Amount : A.Amount - v0) < 0.0001) return false;
    v = change ? v0 + A.Amount : A.Amount;
    Changed = true;
    Result("Voltage setpoint changed from " + Volt(v0) + " to " + Volt(v));
    return true;
  }

  void Amount() {
    const double a = A.Amount;
    const bool change = A.Action == ctg_action::Change;
    switch (A.ObjectKind) {
      case Gen: {
        TBus* bus = DeviceBus(A.TheObject);
        if (!bus) return;
        // A voltage amount reaches every generator at the bus, open ones included, whereas an MW
        // amount below is shared among the online units alone.
        if (A.Quantity == ctg_quantity::Volt) {
          double v = 0;
          if (NewVoltageSetpoint(v))
            for (TGen* g : bus->Generators()) g->SetVoltSetpoint(static_cast<float>(v));
          return;
        }
        const double p0 = Pre(1);
        const std::vector<TGen*> online = OnlineGens(bus);
        const double d = Delta(p0);
        // Small changes are ignored only when they are small both absolutely and relative to the
        // base: 0.005 on 10 is skipped (0.0005), while 0.005 on 1 is applied. Testing p0 first
        // also keeps the division from meeting a zero base.
        if (online.empty() ||
            (std::fabs(d) < 0.01 && (std::fabs(p0) < 0.00001 || std::fabs(d / p0) < 0.001)))
          return;
        Changed = true;
        for (TGen* g : online) {
          g->SetAGC(false);
          // Units share in proportion to their output. With 1.5 and 0.5 online and a change of
          // -0.4, they take -0.3 and -0.1. When the base is near zero or negative, proportions are
          // no use and the change is split evenly.
          const double share = p0 < 0.00001 ? d / static_cast<double>(online.size()) : d * g->GetMW(false) / p0;
          g->ChangeMW(0, false, -1, share);
        }
        Result("Bus Output changed from " + Power(p0) + " to " + Power(p0 + d) + " " + MWUnit());
        Book(bus, d);
        A.DistributeMakeUp(Case, d);
        return;
      }
      case Load: {
        TBus* bus = DeviceBus(A.TheObject);
        if (!bus) return;
        // Set may act on a bus whose loads are all open, because AddLoadChange then closes the
        // first one. Change needs a load that is already closed.
        if (!bus->IsConnected() || bus->Loads().empty() || (A.Action != ctg_action::Set && !AnyClosedLoad(bus))) {
          Result("load was open no load adjusted");
          return;
        }
        const double p0 = Pre(1), q0 = Pre(4);
        // Stored MW are before scaling, so an absolute MW amount is divided by the first load's
        // scale. With a scale of 2, a change of 1.0 adds 0.5. A zero scale is treated as 1 to keep
        // the division defined.
        double s = bus->GetFirstLoadMWScale();
        if (s == 0) s = 1.0;
        double dp = 0, dq = 0;
        // A fraction acts on MW and Mvar together, whatever quantity the action names.
        if (!A.AmountIsAbsolute) {
          dp = change ? p0 * a : p0 * a - p0;
          dq = change ? q0 * a : q0 * a - q0;
        } else if (A.Quantity == ctg_quantity::P) {
          dp = change ? a / s : a / s - p0;
        } else if (A.Quantity == ctg_quantity::Q) {
          dq = change ? a : a - q0;
        } else {
          // Any other quantity keeps the power factor by moving Mvar in the ratio of the stored
          // values. With p0 1.0, q0 0.4 and scale 1, a change of 0.5 MW brings 0.2 Mvar. Without
          // stored MW there is no ratio, and 0 is used.
          const double ratio = p0 == 0 ? 0.0 : q0 / (p0 * s) * a;
          dq = change ? ratio : ratio - q0;
          dp = change ? a / s : a / s - p0;
        }
        Result("Bus changed from " + Power(p0) + MWUnit() + " and " + Power(q0) + MvarUnit() + " by " + Power(dp) +
               MWUnit() + " and " + Power(dq) + MvarUnit());
        AddLoadChange(bus, dp, dq);
        Book(bus, -dp);
        A.DistributeMakeUp(Case, -dp);
        Changed = true;
        return;
      }
      case Shunt: {
        TBus* bus = DeviceBus(A.TheObject);
        if (!bus) return;
        if (A.Quantity == ctg_quantity::Volt) {
          double v = 0;
          if (!NewVoltageSetpoint(v)) return;
          // Setting both limits to the same value narrows the band to a point. The loop stops at
          // the first closed shunt in mode 1 or 2, the same choice StorePreValues makes for the
          // old voltage.
          for (TSwitchedSHunt* sh : bus->SwitchedShunts())
            if (sh->GetStatus() && (sh->GetControlMode() == 1 || sh->GetControlMode() == 2)) {
              sh->SetVHigh(static_cast<float>(v));
              sh->SetVLow(static_cast<float>(v));
              break;
            }
          return;
        }
        const double p0 = Pre(1), q0 = Pre(2);
        double dp = 0, dq = 0;
        if (!A.AmountIsAbsolute) {
          dp = change ? a * p0 : a * p0 - p0;
          dq = change ? a * q0 : a * q0 - q0;
        } else if (A.Quantity == ctg_quantity::P) {
          dp = change ? a : a - p0;
        } else if (A.Quantity == ctg_quantity::Q) {
          dq = change ? a : a - q0;
        }
        Result("Bus changed from " + Power(p0) + MWUnit() + " and " + Power(q0) + MvarUnit() + " by " + Power(dp) +
               MWUnit() + " and " + Power(dq) + MvarUnit());
        // The callee takes Mvar before MW, the reverse of the order used in the text above. The
        // call runs inside the helper so that the Y-bus diagonal follows the new totals.
        ChangeShuntsInYBus(Case, bus, [bus, dq, dp] { bus->AddToSwitchedShuntTotal(dq, dp); });
        Book(bus, -dp);
        A.DistributeMakeUp(Case, -dp);
        Changed = true;
        return;
      }
      case SeriesCap: {
        auto* b = dynamic_cast<TTRLine*>(A.TheObject);
        if (!b || A.Action != ctg_action::Set) return;
        // A fraction multiplies the reactance stored before the contingency: 0.5 of 0.04 gives
        // 0.02. Only Set reaches this point.
        b->ChangeXInYBus(Case.GetYBus(), A.AmountIsAbsolute ? a : Pre(1) * a);
        Changed = true;
        return;
      }
      case PhaseShifter: {
        auto* b = dynamic_cast<TTRLine*>(A.TheObject);
        TXFormer* xf = b ? b->XFData() : nullptr;
        if (!xf || b->GetXFType() != KyXFTypePhase) return;
        // The amount applies to the middle of the control range, and both limits move by the same
        // step, so the width is kept. A range of 0.9 to 1.1 changed by the fraction 0.1 moves by
        // 0.1 and becomes 1.0 to 1.2.
        const double mid = (Pre(1) + Pre(2)) / 2.0;
        const double d = Delta(mid);
        std::string text = "Midpoint of control range changed from " + Power(mid) + " to " + Power(mid + d) + " " +
                           MWUnit();
        xf->SetRegMin(static_cast<float>(Pre(1) + d));
        xf->SetRegMax(static_cast<float>(Pre(2) + d));
        // A new range would have no effect on a transformer that is not regulating automatically,
        // so the control mode is switched on as well and the text says so.
        if (xf->GetXFAuto() != 1) {
          const std::string before = xf->GetXFAutoText();
          xf->SetXFAuto(1);
          text += "; Also changed control mode from " + before + " to " + xf->GetXFAutoText();
        }
        Result(text);
        Changed = true;
        return;
      }
      case InjectionGroup: {
        auto* group = dynamic_cast<TInjectionGroup*>(A.TheObject);
        if (!group) return;
        const double p0 = Pre(1);
        const double d = Delta(p0);
        Changed = true;
        // The points' own factors are overwritten with equal, non-fixed ones before the change is
        // distributed, and nothing here puts the old values back.
        for (const auto& point : group->Points()) {
          point->SetFactor(1.0F);
          point->SetFixed(false);
        }
        TInjectionChange c;
        c.Amount = d;
        c.UseMeritOrder = A.MeritOrder;
        c.AllowOpeningUnits = A.MeritOrderOpen;
        bool nothing = false;
        // The report and the make-up use the change the group really achieved, not the one
        // requested, so the sources do not cover MW that never moved.
        const double achieved = group->ApplyInjectionChange(c, nothing);
        Result("Changed from " + Power(p0) + " to " + Power(p0 + achieved) + " " + MWUnit());
        A.DistributeMakeUp(Case, achieved);
        return;
      }
      case DCLine: {
        auto* d = dynamic_cast<TDCLine*>(A.TheObject);
        if (!d) return;
        const bool amps = A.Quantity == ctg_quantity::Q;
        // The base value comes from the slot in the unit of the amount, and the line's mode is
        // brought into line with that unit before the setpoint is written.
        const double z = amps ? Pre(2) : Pre(1);
        if (amps && d->GetMode() == 1) d->SetMode(2);
        if (!amps && d->GetMode() == 2) d->SetMode(1);
        double delta = 0;
        if (A.AmountIsAbsolute)
          delta = change ? a * GetSBase() : a * GetSBase() - z;
        else
          delta = change ? z * a : z * (a - 1.0);
        Result("Setpoint changed from " + FormatRealWithDecimals(6, 2, z) + " to " +
               FormatRealWithDecimals(6, 2, z + delta) + (amps ? " amps" : " " + MWUnit()));
        // The ampere setpoint is written as a magnitude, while the MW setpoint keeps its sign.
        if (amps)
          d->SetSetpointMag(std::fabs(z + delta));
        else
          d->SetSignedSetpoint(z + delta);
        TBus* from = d->GetRectifierBus();
        TBus* to = d->GetInverterBus();
        // Areas are booked only when the line joins two islands. Raising it by 100 MW on a base of
        // 100 books -1.0 at the rectifier and +1.0 at the inverter. A change in amps is first
        // turned into MW with the scheduled voltage.
        if (from && to && from->GetIsland() != to->GetIsland()) {
          double mw = amps ? delta * DCVoltage(*d) / 1000.0 : delta;
          mw /= GetSBase();
          Book(from, -mw);
          Book(to, mw);
        }
        Changed = true;
        return;
      }
      default:
        return;
    }
  }
};

}  // namespace

bool TCTGElement::Apply(const TCTGActionOverride* override, bool inRun, bool& changed, int pass,
                        std::string& message, TPowerSystem& ps) {
  // The return value is true on every path, so callers learn whether the case changed from the
  // changed argument alone.
  changed = false;
  if (!IsActive(pass, override, false)) return true;
  // Marked before the object is checked and whatever the action achieves, so an action that found
  // nothing to do is not tried again in a later pass.
  Applied = 1;
  message.clear();
  if (!TheObject) return true;
  TApply apply{*this, ps, inRun, false, {}};
  switch (Action) {
    case ctg_action::Open: apply.Open(); break;
    case ctg_action::Close: apply.Close(); break;
    case ctg_action::Move: apply.Move(); break;
    case ctg_action::Change:
    case ctg_action::Set: apply.Amount(); break;
    default: break;
  }
  changed = apply.Changed;
  message = apply.Message;
  return true;
}

// ---- Order of applying ----

void AssignActionStages(const TCTGExpandedActions& expanded) {
  // A power flow solution closes its stage and belongs to it: for the actions A, solve, B the
  // stages are 0, 0, 1.
  int stage = 0;
  for (TCTGElement* a : expanded.Actions) {
    a->Stage = stage;
    if (a->ObjectKind == SolvePowerFlow) ++stage;
  }
}

namespace {

// These three tests sort object kinds for the passes. Series capacitors and DC lines belong both
// here and to the amount kinds, as they can be switched and also given a value. Phase shifters
// take amounts only.
bool BranchLike(std::uint8_t kind) {
  return kind == Branch || kind == ctg_kind::Bus || kind == Interface || kind == SeriesCap || kind == DCLine ||
         kind == ThreeWinding;
}
bool Injection(std::uint8_t kind) {
  return kind == Gen || kind == Load || kind == Shunt || kind == InjectionGroup;
}
bool AmountKind(std::uint8_t kind) {
  return Injection(kind) || kind == SeriesCap || kind == DCLine || kind == PhaseShifter;
}

}  // namespace

bool ApplyContingencyActions(TCTGRecNaked& record, TPowerSystem& ps, TPowerSystem* globalCase, int stage,
                             bool postCheck, int pass) {
  TCTGExpandedActions x;
  // Expansion supplies the actions with their criteria and statuses as parallel lists, so index k
  // must keep meaning the same action in all of them, including the overrides built below.
  record.ExpandActions(x, globalCase);
  const int criteriaPass = postCheck ? 3 : pass;
  std::vector<TCTGActionOverride> overrides(x.Actions.size());
  for (std::size_t k = 0; k < x.Actions.size(); ++k) overrides[k] = {x.Criteria[k], x.Status[k]};
  // Stage -1 stands for all stages at once. Criteria and field amounts are settled only at the
  // start, so a later stage works with the decisions made before the first action of the
  // contingency was applied.
  if (stage == -1 || stage == 0) {
    for (TCTGElement* a : x.Actions) a->CriteriaMet = 0;
    for (std::size_t k = 0; k < x.Actions.size(); ++k) {
      TCTGElement* a = x.Actions[k];
      a->EvaluateCriteria(criteriaPass, &overrides[k]);
      if (a->AmountField.empty()) continue;
      bool valid = false;
      const double value = a->GetAmountFieldValue(valid);
      if (!valid) {
        a->CriteriaMet = 0;
        continue;
      }
      // Brings the field value to the form the apply code expects: a percentage of 50 becomes 0.5,
      // a voltage stays as it is, and an absolute 150 on a base of 100 becomes 1.5.
      if (!a->AmountIsAbsolute)
        a->Amount = value / 100.0;
      else if (a->Quantity == ctg_quantity::Volt)
        a->Amount = value;
      else
        a->Amount = value / GetSBase();
    }
  }
  // Applying in pass 3 makes IsActive read the CriteriaMet flags settled earlier. Testing the
  // criteria again here would judge later actions by a case that earlier ones have already
  // altered.
  constexpr int kPass = 3;
  for (TCTGElement* a : x.Actions) a->StorePreValues();
  bool changed = false;
  auto pass_ = [&](auto actionMatches, auto kindMatches) {
    for (std::size_t k = 0; k < x.Actions.size(); ++k) {
      TCTGElement* a = x.Actions[k];
      if (stage != -1 && a->Stage != stage) continue;
      if (a->Action > 7 || a->ObjectKind > 15 || !actionMatches(a->Action) || !kindMatches(a->ObjectKind)) continue;
      if (a->Action != ctg_action::Open && a->Action != ctg_action::Close && a->Action != ctg_action::Move &&
          a->Action != ctg_action::Change && a->Action != ctg_action::Set)
        continue;
      if (a->ObjectKind == PhaseShifter && (a->Action == ctg_action::Open || a->Action == ctg_action::Close)) continue;
      bool c = false;
      std::string message;
      a->Apply(&overrides[k], true, c, kPass, message, ps);
      changed = changed || c;
    }
  };
  auto is = [](std::uint8_t action) { return [action](std::uint8_t a) { return a == action; }; };
  // The passes, not the order in the record, decide the sequence within a stage: closing comes
  // first, amounts next, opening last. An opening listed ahead of a closing is still applied after
  // it, and amount actions find devices closed by this contingency in service.
  pass_(is(ctg_action::Close), BranchLike);
  pass_(is(ctg_action::Close), Injection);
  // Values are stored a second time because closing has just changed the injections. Without this,
  // a Change at a bus whose generator was closed a moment ago would start from the output before
  // closing.
  for (TCTGElement* a : x.Actions)
    if (stage == -1 || (a->Stage == stage && Injection(a->ObjectKind))) a->StorePreValues();
  pass_([](std::uint8_t a) { return a == ctg_action::Move || a == ctg_action::Change || a == ctg_action::Set; },
        AmountKind);
  // Injections are opened before branches, so their MW is read while the branches this stage will
  // open are still in service.
  pass_(is(ctg_action::Open), Injection);
  pass_(is(ctg_action::Open), BranchLike);
  return changed;
}

}  // namespace ky
