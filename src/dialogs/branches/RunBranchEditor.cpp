/*
 * Fills the run-mode branch dialogs from the case and applies their entries to it, mostly as
 * branch events passed to a handler that the caller supplies. Loading remembers each parameter
 * text as shown, and applying compares against these, so an unedited entry falls back to the
 * stored value and not to its rounded text. A handler may replace the branch object, so the main
 * apply finds the branch again by its key after each event. The first failed event shows a message
 * and ends the remaining work, while steps already done stay in place.
 */
#include "dialogs/branches/RunBranchEditor.h"

#include <cmath>
#include <complex>
#include <memory>

#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/FaultFieldValues.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/events/TimedEvent.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/SimulationClock.h"
#include "options/SolutionOptions.h"
#include "case/BusJacobianMatrix.h"
#include "powerflow/BlockFactor.h"
#include "powerflow/TransformerControl.h"

namespace ky {

namespace {

constexpr const char* kRunBranchEditorUnit = "LinROpt";

std::string Word(const std::u16string& text) { return WideToUTF8(text); }

}  // namespace

// Describes the flow at one end of the branch. The power is shown without its sign, which goes
// into the words instead: a P of -0.5 on a display base of 100 reads as 50.0 "from" the far bus,
// and a flow of exactly 0 reads as "to".
TRunFlowTexts RunFlowTexts(const TTRLine& branch, int viewKind, const TBus& terminal, const std::string& farName) {
  const double sBase = GetDisplaySBase();
  const double p = branch.GetMWAtBusOf(viewKind, &terminal);
  const double q = branch.GetMvarAtBusOf(viewKind, &terminal);
  auto direction = [&farName](double value) { return std::string(value >= 0 ? " to " : " from ") + farName; };
  TRunFlowTexts t;
  t.MW = EntryText(7, 1, std::fabs(p) * sBase) + " " + Word(RealPowerUnitText()) + direction(p);
  t.Mvar = EntryText(7, 1, std::fabs(q) * sBase) + " " + Word(ReactivePowerUnitText()) + direction(q);
  const double amps = branch.GetCurrentAtBusOf(viewKind, &terminal, true);
  t.MVA = EntryText(7, 1, std::hypot(p, q) * sBase) + " " + Word(ApparentPowerUnitText()) + "   (" +
          EntryText(8, 1, amps) + " Amps)";
  const int rating = branch.GetLimitRatingIndex();
  t.Percent = EntryText(7, 1, branch.GetPercentLoadingOf(viewKind, rating, &terminal)) + " % " +
              Word(ApparentPowerUnitText());
  const double kv = terminal.GetNomVolt();
  // Turns the rating into amperes at the terminal's nominal voltage: 100 MVA at 138 kV is 100 /
  // (138 * 1.732051) * 1000, about 418.4 A. A voltage or rating of 0 gives 0, and the percentage
  // in amperes is then left out, which also avoids a division by zero.
  const double ratedAmps =
      kv > 0 ? branch.GetRatingMVAForMode(viewKind, rating) * GetSBase() / (kv * 1.732051) * 1000.0 : 0.0;
  if (ratedAmps > 0) t.Percent += "   (" + EntryText(8, 1, amps / ratedAmps * 100.0) + " % Amps)";
  return t;
}

TRunFaultCurrents RunFaultCurrentTexts(const TPowerSystem& ps, const TTRLine& branch) {
  TRunFaultCurrents t;
  const TBus* from = branch.GetFromBus();
  const TBus* to = branch.GetToBus();
  if (!FaultResultsAvailable(&ps) || !from || !to) return t;
  t.Shown = true;
  // On an open branch, or with an end not connected, the magnitude is not asked for and keeps its
  // initial 0.
  const bool flows = !branch.IsOpen() && from->IsConnected() && to->IsConnected();
  const bool amps = ps.GetFaultSolver()->FaultCurrentsInAmps();
  for (int end = 0; end < 2; ++end) {
    const double kv = (end == 0 ? from : to)->GetKnownNomVolt();
    for (int phase = 0; phase < 3; ++phase) {
      // The solver counts the six currents from 1: 1 to 3 are the phases at the from end, 4 to 6
      // those at the to end. The third phase at the to end is 1 * 3 + 2 + 1 = 6.
      const int index = end * 3 + phase + 1;
      auto get = [&branch, index](const IKyFaultSolver& solver, std::complex<double>& i) {
        return solver.BranchFaultCurrent(branch, true, index, i);
      };
      double magnitude = 0, angle = 0;
      if (flows) FaultFieldValue(&ps, false, true, kv, get, magnitude);
      FaultFieldValue(&ps, true, true, kv, get, angle);
      const auto p = static_cast<std::size_t>(phase);
      (end == 0 ? t.FromMagnitude : t.ToMagnitude)[p] = EntryText(8, amps ? 2 : 4, magnitude);
      (end == 0 ? t.FromAngle : t.ToAngle)[p] = EntryText(8, 2, angle);
    }
  }
  return t;
}

// Starts from the edit-mode entries and then replaces the status and the electrical parameters
// with those of the view the case is in, adding the solved flows, the OPF data and the fault
// currents.
TRunBranchEntries LoadRunBranchEntries(const TPowerSystem& ps, const TTRLine& branch, TLoadedTexts& loaded) {
  TRunBranchEntries r;
  r.Edit = LoadBranchEntries(ps, &branch, 0, 0, loaded);
  r.ViewKind = ps.GetModelMode();
  r.ReadOnly = !DialogWritesCase(ps);
  TBranchEntries& e = r.Edit;
  const int kind = r.ViewKind;
  e.Status = branch.GetStatusOf(kind) ? 1 : 0;
  e.R = EntryText(9, 5, branch.GetROf(kind));
  e.X = EntryText(9, 5, branch.GetXOf(kind));
  e.B = EntryText(7, 4, branch.GetBOf(kind));
  e.G = EntryText(7, 4, branch.GetGOf(kind));
  // What is shown of the transformer page follows whether the branch has transformer data,
  // without making the branch consistent: showing a branch never changes it.
  e.Tap = EntryText(7, 5, branch.IsTransformer() ? branch.GetTapOf(kind) : 1.0);
  e.Phase = EntryText(7, 2, branch.GetPhaseOf(kind));
  // This has to follow the assignments above. The first load remembered its own texts, and a view
  // value that differs from them would otherwise count as typed by the user when the entries are
  // applied.
  RememberBranchParameterTexts(loaded, e);
  if (const TBus* from = branch.GetFromBus())
    if (const TBus* to = branch.GetToBus()) {
      // Each end names the other bus as the far one, so both buses must exist before either text
      // is made.
      r.FromEnd = RunFlowTexts(branch, kind, *from, to->GetName());
      r.ToEnd = RunFlowTexts(branch, kind, *to, from->GetName());
    }
  const bool energized = e.Status == 1;
  r.PTDF = {EntryText(7, 2, energized ? branch.GetPTDFFrom() * 100.0 : 0.0),
            EntryText(7, 2, energized ? branch.GetPTDFTo() * 100.0 : 0.0)};
  // The sign of the limit group carries the enforcement; ApplyRunBranchEntries writes it back the
  // same way.
  r.EnforceLimit = branch.GetLimitGroup() > 0;
  r.LimitAsEquality = branch.GetOPFFlag(KyBranchOPFEnforceMVAEquality);
  r.IncludedInLP = branch.GetOPFConstraintState();
  const double sBase = GetDisplaySBase();
  const int rating = branch.GetLimitRatingIndex();
  r.LimitMVA = EntryText(9, 2, branch.GetRatingMVAForMode(kind, rating) * sBase);
  r.MaxMVA = EntryText(9, 2, branch.GetMaxMVAOf(kind) * sBase);
  r.MaxPercent = EntryText(9, 2, branch.GetMaxPercentOf(kind, rating));
  const double limitCost = branch.GetMVAMarginalCost();
  // A marginal cost of exactly 0 is shown as an empty text.
  r.LimitMarginalCost = limitCost == 0 ? std::string() : EntryText(9, 2, limitCost);
  r.ConstraintStatus = {branch.GetOPFFlag(KyBranchOPFUnenforceable), branch.GetOPFFlag(KyBranchOPFUnenforceableCtg),
                        branch.GetOPFFlag(KyBranchOPFBinding), branch.GetOPFFlag(KyBranchOPFBindingCtg)};
  for (std::size_t end = 0; end < 2; ++end)
    if (const TBus* bus = end == 0 ? branch.GetFromBus() : branch.GetToBus()) {
      r.BusCaption[end] = Word(GetMsgText(kRunBranchEditorUnit, "KYS_Cap_Bus")) + " " + std::to_string(bus->GetBusNum()) + " ";
      r.BusMarginalCost[end] = EntryText(9, 2, bus->GetMCMW());
    }
  r.FaultCurrents = RunFaultCurrentTexts(ps, branch);
  const TArea* area = branch.GetFromBus() ? branch.GetFromBus()->GetArea() : nullptr;
  r.AreaXFControl = area && area->GetAutoXF() != 0;
  if (const TXFormer* xf = branch.XFData(); xf && e.XF.ControlType == KyXFTypePhase) {
    // Set only for a phase-shift control with transformer data. It also decides whether the apply
    // step writes the regulation range and its enforcement flag.
    r.OPFPhaseShifter = true;
    r.OPFAreaPhaseShifters = area && area->GetOPFOption(TArea::OPFXFPhase) != 0;
    // The case options are stored as "disable" switches, so they are negated to read as
    // permissions.
    r.OPFCasePhaseShifters = !TOPFOptions::getOPF_DisPhaseShift();
    r.OPFCaseRegLimits = !TOPFOptions::getOPFDisableXFRegPSEnforce();
    r.OPFEnforceRegLimits = xf->GetOPFFlag(1);
    bool valid = false;
    r.RegMin = EntryText(0, 1, static_cast<double>(branch.SGGetValue(brf::XFRegMin, 0, kind, valid)));
    r.RegMax = EntryText(0, 1, static_cast<double>(branch.SGGetValue(brf::XFRegMax, 0, kind, valid)));
    r.RegMarginalCost = EntryText(0, 2, xf->GetRegMarginalCost());
    // These two are remembered apart from the other parameters, because the apply step writes a
    // limit only when its text has changed.
    loaded.Remember("eRegMin", r.RegMin);
    loaded.Remember("eRegMax", r.RegMax);
  }
  r.CaseTapControl = TTesSolutionOptions::getChkTaps();
  r.CasePhaseShifterControl = TTesSolutionOptions::getChkPhaseShifters();
  r.ControlType = ControlTypeCaption(e.IsTransformer ? e.XF.ControlType : 0, "LinDOptCaptions");
  r.TransformerPageShown = e.IsTransformer;
  // A tap other than 1 or a phase other than 0 in either the present or the base case also shows
  // the page, even for a branch that is not a transformer and whatever view is current.
  for (int view : {KyModelModePresent, KyModelModeBaseCase})
    r.TransformerPageShown = r.TransformerPageShown || branch.GetTapOf(view) != 1.0 || branch.GetPhaseOf(view) != 0.0;
  return r;
}

namespace {

// Sends one event of the branch; false (with the message) when the handler failed it.
bool SendBranchEvent(TPowerSystem& ps, TTRLine& branch, std::uint8_t kind, std::uint8_t action, double value1,
                     double value2, const TCaseEventSender& send, IObjectDialogPort& port) {
  const int from = branch.GetFromBus() ? branch.GetFromBus()->GetBusNum() : 0;
  const int to = branch.GetToBus() ? branch.GetToBus()->GetBusNum() : 0;
  // The event is stamped with the present simulation time and carries its two values as floats; a
  // missing bus goes in as number 0.
  TEvent event(kind, 0, from, to, branch.GetCircuit(), &branch, GetSimulationClock(), action, static_cast<float>(value1),
               static_cast<float>(value2), nullptr, false);
  // An empty handler counts as a failure, just like one that returns false.
  if (send && send(ps, event)) return true;
  port.ShowMessage(GetMsgText(kRunBranchEditorUnit, "KYS_Msg_EventFailed"));
  return false;
}

// An edited text read as a number (the present value when it is no number), else Present.
double EditedValue(const TLoadedTexts& loaded, std::string_view control, const std::string& text, double present) {
  // An unedited text returns the stored value with all its digits. With 0.123456 stored and
  // 0.12346 shown, the stored number is used unless the text was changed.
  return loaded.Edited(control, text) ? ReadEntryNumberDef(text, present) : present;
}

}  // namespace

// Applies the main dialog. Outside the present-case view, or when the key no longer finds a
// branch, nothing happens and the result stays empty. The branch pointer is valid only until the
// next event, so code added here must use it after sendEvent returned true and must not keep data
// taken from it across an event.
TRunApplyResult ApplyRunBranchEntries(TPowerSystem& ps, const TBranchKey& shown, const TRunBranchEntries& entries,
                                      const TLoadedTexts& loaded, const TCaseEventSender& send,
                                      IObjectDialogPort& port) {
  TRunApplyResult result;
  if (!DialogWritesCase(ps)) return result;
  TTRLine* branch = FindBranchOfKey(ps, shown);
  if (!branch) return result;
  const TBranchEntries& e = entries.Edit;

  // Everything is read first.
  const double r = EditedValue(loaded, "ER", e.R, branch->GetR());
  const double x = EditedValue(loaded, "EX", e.X, branch->GetX());
  const double b = EditedValue(loaded, "EC", e.B, branch->GetB());
  const double g = EditedValue(loaded, "EG", e.G, branch->GetG());
  double tap = EditedValue(loaded, "ETaprat", e.Tap, branch->GetTap());
  // A ratio of 0.05 or below, including 0 and negative entries, is taken as the nominal 1.0.
  if (tap <= 0.05) tap = 1.0;
  const double phase = EditedValue(loaded, "EPhase", e.Phase, branch->GetPhase());
  TLimitTexts limitTexts = e.Limits;
  const TLimitReading limits = ReadLimitTexts(limitTexts, GetDisplaySBase(), "");
  // A limit text that cannot be taken stops the apply here, before the first event or write.
  if (!limits.Error.empty()) {
    port.ShowMessage(limits.Error);
    result.Failed = true;
    return result;
  }
  const bool magEdited = loaded.Edited("magG", e.MagG) || loaded.Edited("magB", e.MagB);

  // Status first, then what is written directly, then the parameter events.
  const bool closed = !branch->IsOpen();
  // Returns true only when the event succeeded and the branch can still be found. Callers return
  // at once on false, since the pointer may then be null. Failed is set only for the handler's
  // refusal, not for a branch that has vanished.
  auto sendEvent = [&](std::uint8_t kind, std::uint8_t action, double v1, double v2) {
    if (!SendBranchEvent(ps, *branch, kind, action, v1, v2, send, port)) {
      result.Failed = true;
      return false;
    }
    result.Applied = true;
    // The handler may have replaced the branch (a multi-section line's status): find it again.
    branch = FindBranchOfKey(ps, shown);
    return branch != nullptr;
  };
  // The status event is sent only on a real change. It goes first because it may replace the
  // branch object, and the direct writes below must reach the one that remains.
  if ((e.Status != 0) != closed &&
      !sendEvent(KyRunEventBranch, e.Status != 0 ? KyRunActionClose : KyRunActionOpen, 0, 0))
    return result;
  branch->SetMeteredAtFrom(e.FromEndMetered);
  TBranchRatings ratings{};
  for (std::size_t i = 0; i < ratings.size(); ++i) ratings[i] = limits.Limits[i];
  branch->SetRatings(ratings);
  // Conductance is written directly and not sent as an event. When a Y-bus exists the change goes
  // through it, so that the matrix follows the new value; otherwise only the branch is set.
  if (g != branch->GetG()) {
    if (TYBus* yBus = ps.GetYBus())
      branch->ChangeGInYBus(yBus, g);
    else
      branch->SetG(g);
  }
  result.Applied = true;
  // The parameter events are sent even when their entries were not edited; they then carry the
  // value read from the branch at the start.
  if (!sendEvent(KyRunEventBranch, KyRunActionImpedance, r, x)) return result;
  if (!sendEvent(KyRunEventBranch, KyRunActionSusceptance, b, 0)) return result;
  if ((e.SeriesStatus != 0) != branch->GetNotBypassed() &&
      !sendEvent(KyRunEventBranch, KyRunActionSeriesCap, e.SeriesStatus != 0 ? 1 : 0, 0))
    return result;
  if (!sendEvent(KyRunEventBranch, KyRunActionRatio, tap, 0)) return result;
  if (!sendEvent(KyRunEventBranch, KyRunActionPhase, phase, 0)) return result;

  // OPF values: the limit group's sign tells whether the limit is enforced.
  const auto group = static_cast<std::int16_t>(std::abs(branch->GetLimitGroup()));
  branch->SetLimitGroup(static_cast<std::int16_t>(entries.EnforceLimit ? group : -group));
  branch->SetOPFFlag(KyBranchOPFEnforceMVAEquality, entries.LimitAsEquality);
  branch->SetOPFConstraintState(static_cast<std::uint8_t>(entries.IncludedInLP));

  // A phase shifter's OPF data; the range only when typed, so that an unedited text keeps the
  // stored digits.
  if (TXFormer* data = branch->XFData(); data && entries.OPFPhaseShifter) {
    data->SetOPFFlag(1, entries.OPFEnforceRegLimits);
    if (loaded.Edited("eRegMin", entries.RegMin)) branch->PutData(brf::XFRegMin, entries.RegMin);
    if (loaded.Edited("eRegMax", entries.RegMax)) branch->PutData(brf::XFRegMax, entries.RegMax);
  }

  if (TXFormer* xf = branch->XFData()) {
    const int type = branch->GetXFType();
    // Automatic control of voltage (2) and reactive power (3) is switched by an event, whereas a
    // phase shifter (4) has its setting written directly below.
    if ((type == 2 || type == 3) &&
        !sendEvent(KyRunEventTransformer, type == 2 ? KyRunActionAVR : KyRunActionReactive, e.AutoControl ? 1 : 0, 0))
      return result;
    // The transformer data is fetched again because the event above may have replaced the branch,
    // which would leave the earlier pointer stale.
    if (TXFormer* data = branch->XFData()) {
      if (type == 4) data->SetXFAuto(static_cast<std::uint8_t>(e.PhaseShifterAuto));
      // The magnetizing terms are written only when one of their texts was edited, and not for a
      // winding of a three-winding transformer. The Y-bus is passed along, with a flag telling
      // whether there is one.
      if (magEdited && !branch->GetThreeWindingXF())
        data->SetMagnetizing(ps.GetYBus(), ps.GetYBus() != nullptr,
                             static_cast<float>(ReadEntryNumberDef(e.MagG, 0.0)),
                             static_cast<float>(ReadEntryNumberDef(e.MagB, 0.0)));
    }
    (void)xf;
  }
  SaveBranchFaultEntries(*branch, e);
  // The three-winding transformer takes its values from its windings, so this has to come after
  // the writes to the winding above.
  if (T3WXFormer* xf3 = branch->GetThreeWindingXF()) xf3->UpdateFromWindings();
  // The line shunts stay as the line shunt window left them (it writes the branch itself);
  // the branch is marked as edited by a dialog.
  branch->SetStateFlag(KyBranchStateDialogChanged, true);
  ps.SetModified(true);
  return result;
}

// Builds the texts of the control options window from the branch's stored control data, then adds
// the solved values and the sensitivity. The tap and phase texts come from the calling dialog, so
// entries not yet applied are shown as typed.
TControlOptionTexts RunControlOptionTexts(const TPowerSystem& ps, TTRLine& branch, const std::string& tapText,
                                          const std::string& phaseText) {
  TLoadedTexts loaded;
  // The remembered texts are needed only to make this call and are dropped afterwards.
  TXFWorkingData xf = LoadBranchEntries(ps, &branch, 0, 0, loaded).XF;
  const int from = branch.GetFromBus() ? branch.GetFromBus()->GetBusNum() : 0;
  // Reactive power control uses the from bus whatever bus is stored; the other types fall back to
  // it only when no bus is given.
  if (xf.ControlType == 3 || xf.RegBus == 0) xf.RegBus = from;
  TControlOptionTexts texts = ControlOptionTextsOf(xf, tapText, phaseText, GetDisplaySBase());
  SolvedControlTexts(branch, xf.ControlType, GetDisplaySBase(), texts);
  // The sensitivity of the regulated quantity to the tap (per unit voltage, or the display
  // power unit per tap) or to the phase (per degree), from the present solution's Jacobian;
  // the transformer keeps it.
  if (TXFormer* data = branch.XFData(); data && xf.ControlType >= 2 && xf.ControlType <= 4) {
    // Voltage control measures at the regulated bus, the two power controls at the from bus. When
    // the bus is not found, no sensitivity is computed and its text stays as it was.
    TBus* meter = xf.ControlType == 2 ? const_cast<TPowerSystem&>(ps).GetBusByNumber(xf.RegBus) : branch.GetFromBus();
    if (meter) {
      auto& system = const_cast<TPowerSystem&>(ps);
      // FactorIfPending is evaluated as an argument, so the Jacobian is brought up to date before
      // the sensitivity calculation starts, and its negated result is passed on.
      const double sense = CalculateXFTapSense(branch, meter, system, true, !FactorIfPending(system.Jacobian()));
      data->SetSensitivity(sense);
      // A voltage sensitivity is already in per unit and is shown as it is; a power sensitivity is
      // multiplied by the display base, so 0.25 on a base of 100 shows as 25.00.
      texts.Sensitivity =
          xf.ControlType == 2 ? EntryText(7, 4, sense) : EntryText(7, 2, sense * GetDisplaySBase());
    }
  }
  return texts;
}

// Applies the control options window. Table, target and line drop settings are written directly,
// and the limits and step go out as events. Nothing is done outside the present-case view, for a
// branch without transformer data, or for an item outside 1 to 3.
TRunControlResult ApplyRunControlOptions(TPowerSystem& ps, const TBranchKey& shown, const TControlOptionTexts& t,
                                         bool ratioEdited, const TCaseEventSender& send, IObjectDialogPort& port) {
  TRunControlResult result;
  TTRLine* branch = DialogWritesCase(ps) ? FindBranchOfKey(ps, shown) : nullptr;
  TXFormer* xf = branch ? branch->XFData() : nullptr;
  if (!xf || t.Item < 1 || t.Item > 3) return result;
  const bool phase = t.Item == 3;
  // The regulation range is shown in per unit for voltage control and in the display power
  // unit for the other two.
  const double shownScale = t.Item == 1 ? 1.0 : GetDisplaySBase();
  const double tapMin = ReadEntryNumberDef(t.TapMin, xf->GetTapMin());
  const double tapMax = ReadEntryNumberDef(t.TapMax, xf->GetTapMax());
  const double step = ReadEntryNumberDef(t.StepSize, xf->GetTapStep());
  // The fallback is scaled to the unit of the entry, because the result is divided again before it
  // is sent: a stored 0.5 becomes 50 and returns to 0.5. Left unscaled, an unreadable text would
  // shrink the limit.
  const double regMin = ReadEntryNumberDef(t.RegLow, xf->GetRegMin() * shownScale);
  const double regMax = ReadEntryNumberDef(t.RegHigh, xf->GetRegMax() * shownScale);
  const std::int32_t number = ShortStrToIntDef(TrimBlank(t.Table), xf->GetCorrectionTableNumber());
  TXFCorrection* table = number > 0 ? ps.XFCorrections().FindByNumber(number) : nullptr;

  xf->SetRegTargetType(t.TargetMaxMin ? 1 : 0);
  // A number that names no table of the case is stored as 0 with a null table, so number and
  // pointer agree.
  xf->SetCorrectionTable(table ? number : 0, table);
  if (t.Item == 1) {
    xf->SetXLDC(static_cast<float>(ReadEntryNumberDef(t.LDCX, xf->GetXLDC())));
    xf->SetRLDC(static_cast<float>(ReadEntryNumberDef(t.LDCR, xf->GetRLDC())));
    xf->SetUseLDC(t.UseLDC);
  }
  result.Applied = true;
  ps.SetModified(true);
  // After the first failure the later calls do nothing, so the sequences below need no check after
  // each step and the user sees one message.
  auto send1 = [&](std::uint8_t kind, std::uint8_t action, double v1, double v2) {
    if (result.Failed) return;
    if (SendBranchEvent(ps, *branch, kind, action, v1, v2, send, port)) return;
    result.Failed = true;
  };
  if (phase) {
    send1(KyRunEventBranch, KyRunActionPhase, ReadEntryNumberDef(t.TapRatio, branch->GetPhase()), 0);
    send1(KyRunEventTransformer, KyRunActionPhaseLimits, tapMin, tapMax);
    // The MW limits are divided by the power unit multiplier only, not by the display base, unlike
    // the voltage limits further down.
    const double multiplier = PowerUnitMultiplier();
    send1(KyRunEventTransformer, KyRunActionMWLimits, regMin / multiplier, regMax / multiplier);
    send1(KyRunEventTransformer, KyRunActionPhaseStep, step, 0);
    // The phase is read back from the branch after the events, so the dialog shows what it now
    // holds, even when an event failed.
    result.PhaseText = EntryText(7, 2, branch->GetPhase());
    return result;
  }
  // An edited tap ratio is not sent as an event here; its text is handed back to the caller in the
  // result.
  if (ratioEdited) result.TapText = t.TapRatio;
  send1(KyRunEventTransformer, KyRunActionRatioLimits, tapMin, tapMax);
  send1(KyRunEventTransformer, KyRunActionVoltLimits, regMin / shownScale, regMax / shownScale);
  send1(KyRunEventTransformer, KyRunActionRatioStep, step, 0);
  return result;
}

// Finds a branch by the names of its two buses. When both buses exist but no branch joins them
// under the circuit, one message says so; otherwise each bus that was not found gets its own
// message, so two can appear.
TTRLine* FindBranchByNames(TPowerSystem& ps, const std::string& fromName, const std::string& toName,
                           const std::string& circuit, std::string_view unit, IObjectDialogPort& port) {
  const std::string fromText = TrimBlank(fromName);
  const std::string toText = TrimBlank(toName);
  TBus* from = ps.GetBusByName(fromText);
  TBus* to = ps.GetBusByName(toText);
  if (from && to) {
    // The circuit is padded on the left to two characters, so an entered "1" is looked up as " 1".
    if (TTRLine* b = from->FindBranch(to, RightJustifyText(TrimBlank(circuit), 2))) return b;
    port.ShowMessage(GetMsgText(unit, "KYS_Msg_BusesFoundButNotLine"));
    return nullptr;
  }
  for (const auto& [bus, name] : {std::pair{from, fromText}, std::pair{to, toText}})
    if (!bus)
      port.ShowMessage(GetMsgText(unit, "KYS_Msg_BusNotFound:1") + UTF8ToWide(name) +
                       GetMsgText(unit, "KYS_Msg_BusNotFound:2"));
  return nullptr;
}

TTRLine* FindBranchByNumbers(TPowerSystem& ps, const std::string& fromText, const std::string& toText,
                             const std::string& circuit, std::string_view unit, IObjectDialogPort& port) {
  const int from = ReadEntryInteger(fromText).value_or(0);
  const int to = ReadEntryInteger(toText).value_or(0);
  // A missing, unreadable or non-positive bus number returns null without a message; the message
  // is kept for valid numbers that name no branch.
  if (from <= 0 || to <= 0) return nullptr;
  if (TTRLine* b = FindBranchOfKey(ps, {from, to, RightJustifyText(TrimBlank(circuit), 2)})) return b;
  port.ShowMessage(GetMsgText(unit, "KYS_Msg_LineDoesNotExist"));
  return nullptr;
}

}  // namespace ky
