/*
 * Carries the run-mode generator dialog's entries back into the case and reads the results shown
 * beside them. The save works in stages: it checks and parses the entries while the case is only
 * read, then writes some values directly and sends others as case events, so a refused entry
 * leaves the case as it was. The generator is looked up again by key after the events, and the
 * values that build on the new state, such as the capability curve and the fault record, come
 * last. The remaining functions format results and act on flags or temporary MW limits, for one
 * unit or the whole case.
 */
#include "dialogs/generators/GenRunEditor.h"

#include <algorithm>
#include <complex>
#include <optional>
#include <vector>

#include "analysis/fault/FaultSolver.h"
#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "objects/FieldTypeTable.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/events/TimedEvent.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationClock.h"
#include "plots/events/CaseEvents.h"

namespace ky {

namespace {

constexpr const char* kGenRunEditorUnit = "GenROpt";

}  // namespace

TGenSaveResult SaveGenRunEntries(TPowerSystem& ps, const TGenKey& shown, TGenEntries& e,
                                 const TLoadedTexts& loaded, IObjectDialogPort& port, const TCaseEventSender& send) {
  TGenSaveResult result;
  result.Shown = shown;
  TGen* gen = FindGenOfKey(ps, shown);
  // Having nothing to write is not a refusal: a generator that is gone, or a view that does not
  // write the case, still reports Accepted with the key it was given.
  if (!gen || !DialogWritesCase(ps)) {
    result.Accepted = true;
    return result;
  }
  // Kept for later, because the bid curve itself is written only near the end, after the cost
  // model is set.
  const bool bidsEdited = loaded.Edited("Bids", CurveCellsText(e.Bids));
  if (bidsEdited && !CheckAndSortBidCurveGrid(e.Bids, true)) {
    port.ShowMessage(GetMsgText(kGenRunEditorUnit, "KYS_Msg_PointsViolateIncreasing"));
    return result;
  }

  // Every edited number first; one that is no number refuses the save.
  TEditedNumberReader numbers(loaded, port, kGenRunEditorUnit);
  // From here on an empty optional means "leave the stored value alone". A refusal is remembered
  // by the reader and asked for once, after all the numbers have been read.
  auto read = [&numbers](const char* control, const std::string& text, const char16_t* caption) {
    return numbers.Read(control, text, caption);
  };
  const double base = GetDisplaySBase();
  const auto mw = read("tMW", e.MW, u"MW Output");
  const auto mvar = read("tmvr", e.Mvar, u"Mvar Output");
  const auto volt = read("Voltage", e.Voltage, u"Setpoint Voltage");
  auto minMvar = read("tMinMvr", e.MinMvar, u"Min Mvar");
  auto maxMvar = read("tMaxMvr", e.MaxMvar, u"Max Mvar");
  auto minMW = read("tMinMW", e.MinMW, u"Min MW");
  auto maxMW = read("tMaxMW", e.MaxMW, u"Max MW");
  const auto rmpct = read("remotereg", e.RemoteReg, u"Remote Reg %");
  const auto parFac = read("tParFac", e.ParFac, u"Participation Factor");
  const auto fuelCost = read("tFuelCost", e.FuelCost, u"Unit Fuel Cost");
  const auto variableOM = read("tVariableOM", e.VariableOM, u"Variable O&M");
  const auto costShift = read("fCostShift", e.CostShift, u"Cost Shift");
  const auto costMultiplier = read("fCostMultiplier", e.CostMultiplier, u"Cost Multiplier");
  const auto fixedCost = read("fFixedCost", e.FixedCost, u"Fixed Cost");
  const char* ioControls[4] = {"tEDA", "tEdB", "tEdC", "tEdD"};
  const std::string* ioTexts[4] = {&e.IOA, &e.IOB, &e.IOC, &e.IOD};
  std::optional<double> io[4];
  for (int i = 0; i < 4; ++i) io[i] = read(ioControls[i], *ioTexts[i], u"Cost Coefficient");
  const auto orgMinMW = read("tOriginalMinMW", e.OriginalMinMW, u"Original Min MW");
  const auto orgMaxMW = read("tOriginalMaxMW", e.OriginalMaxMW, u"Original Max MW");
  // The fault page: the positive sequence goes into the unit, the rest into its record.
  const auto posR = read("PosREdit", e.PosR, u"Positive Sequence R");
  const auto posX = read("PosXEdit", e.PosX, u"Positive Sequence X");
  std::array<std::optional<double>, 6> faultTyped;
  // The box is compared as the text "1" or "0". One edited item of the fault page is enough to
  // have the whole record written below.
  bool faultEdited = posR || posX || loaded.Edited("Grounded", e.Grounded ? "1" : "0");
  for (std::size_t i = 0; i < faultTyped.size(); ++i) {
    faultTyped[i] = read(kGenFaultTexts[i].Control, e.*kGenFaultTexts[i].Text, u"Sequence Impedance");
    faultEdited = faultEdited || faultTyped[i];
  }
  std::optional<int> regNumber;
  bool refused = numbers.Refused();
  // Looked at only if no number was refused, so the user does not get a second message. Zero
  // passes without a bus lookup and later stands for the unit's own bus.
  if (loaded.Edited("RegBusNumber", e.RegBus) && !refused) {
    regNumber = ReadEntryInteger(e.RegBus);
    if (!regNumber || (*regNumber != 0 && !ps.GetBusByNumber(*regNumber))) {
      port.ShowMessage(GetMsgText(kGenRunEditorUnit, "KYS_Msg_BusNumberDoesNotExist"));
      refused = true;
    }
  }
  // The last way out before the case is changed; new checks that can refuse an entry belong above
  // this line.
  if (refused) return result;
  // A typed pair the wrong way round is swapped; one typed limit is checked against the other's stored value.
  auto order = [](std::optional<double>& low, std::optional<double>& high, double storedLow, double storedHigh) {
    const double l = low.value_or(storedLow), h = high.value_or(storedHigh);
    if (l > h) {
      low = h;
      high = l;
    }
  };
  // Typed limits are brought to the scale of the stored ones before they are compared: with a base
  // of 100, a typed 250 becomes 2.5. Ordering them first would compare unlike units.
  if (minMvar) *minMvar /= base;
  if (maxMvar) *maxMvar /= base;
  if (minMW) *minMW /= base;
  if (maxMW) *maxMW /= base;
  order(minMvar, maxMvar, gen->GetMvarMin(), gen->GetMvarMax());
  order(minMW, maxMW, gen->GetMWMin(), gen->GetMWMax());

  ps.SetModified(true);
  TBus* bus = gen->GetBus();
  const std::uint8_t status = e.Status == 1 ? 1 : 0;
  if (gen->GetGenStatus() != status) gen->ChangeStatus(status);
  // The setpoint goes to every generator regulating the same remote bus, or, when this unit has no
  // regulated bus or regulates its own, to every generator at its bus. This runs before SetRegBus,
  // so the group is that of the bus regulated until now.
  if (volt) {
    TBus* reg = gen->GetRegBus();
    for (TGen* g : ps.Gens())
      if (reg && reg != bus ? g->GetRegBus() == reg : g->GetBus() == bus) g->SetVoltSetpoint(static_cast<float>(*volt));
  }
  if (regNumber) gen->SetRegBus(*regNumber > 0 ? ps.GetBusByNumber(*regNumber) : bus);
  if (minMvar) gen->SetMvarMin(static_cast<float>(*minMvar));
  if (maxMvar) gen->SetMvarMax(static_cast<float>(*maxMvar));
  // The share is given to all units at the bus and is kept above zero: a typed 0 is stored as
  // 0.00001.
  if (rmpct && bus)
    for (TGen* g : bus->Generators()) g->SetRMPCT(static_cast<float>(std::max(*rmpct, 0.00001)));
  gen->SetWindControlMode(static_cast<std::uint8_t>(std::clamp(e.WindMode, 0, 3)));
  gen->SetWindPowerFactor(e.WindPowerFactor);
  if (minMW) gen->SetMWMin(static_cast<float>(*minMW));
  if (maxMW) gen->SetMWMax(static_cast<float>(*maxMW));
  gen->SetEnforceMWLimits(e.EnforceMWLimits);
  // A list index of -1 would wrap to 255 in the unsigned byte, so negative indexes become 0.
  gen->SetFuelType(static_cast<std::uint8_t>(std::max(e.FuelType, 0)));
  gen->SetUnitType(static_cast<std::uint8_t>(std::max(e.UnitType, 0)));

  // The events, in MW and Mvar.
  const TGenKey key{gen->GetBusNumber(), TrimBlank(gen->GetID())};
  const int slot = ps.GetGenIndex(gen);
  // An empty sender counts as a failed event and shows the same message.
  auto sent = [&](TEvent& ev) {
    if (send && send(ps, ev)) return true;
    port.ShowMessage(GetMsgText(kGenRunEditorUnit, "KYS_Msg_EventFailed"));
    return false;
  };
  // The generator pointer is captured by reference, so the flag events further down use the one
  // found again after the output events.
  auto event = [&](std::string_view action, double value1, double value2) {
    TEvent ev(CaseEventKind("GEN"), slot, key.Bus, 0, gen->GetID(), gen, GetSimulationClock(),
              CaseEventAction(action),
              static_cast<float>(value1), static_cast<float>(value2), nullptr, false);
    return sent(ev);
  };
  // Typed output is divided back to MW and Mvar: with a multiplier of 1000, an entry of 50000 is
  // sent as 50.
  const double multiplier = PowerUnitMultiplier();
  if (mw && !event("MW", *mw / multiplier, 0)) return result;
  if (mvar && !event("MVR", *mvar / multiplier, 0)) return result;
  // One event carries all four coefficients, so those not edited are filled in from the unit. If
  // only the second is typed, the first, third and fourth are sent with their present values.
  if (io[0] || io[1] || io[2] || io[3]) {
    TEvent4 ev(CaseEventKind("GEN"), slot, key.Bus, 0, gen->GetID(), gen, GetSimulationClock(),
               CaseEventAction("COSTMODEL1"),
               static_cast<float>(io[0].value_or(gen->GetIOCoefficient(0))),
               static_cast<float>(io[1].value_or(gen->GetIOCoefficient(1))), nullptr, false);
    ev.Value3 = static_cast<float>(io[2].value_or(gen->GetIOCoefficient(2)));
    ev.Value4 = static_cast<float>(io[3].value_or(gen->GetIOCoefficient(3)));
    if (!sent(ev)) return result;
  }
  // The events may have re-registered the unit: find it again by its key.
  gen = FindGenOfKey(ps, key);
  if (!gen) return result;
  if (fuelCost) gen->SetFuelCost(false, static_cast<float>(*fuelCost));
  if (variableOM) gen->SetVariableOM(static_cast<float>(*variableOM));
  if (costShift) gen->SetExtraOMCost(static_cast<float>(*costShift));
  if (costMultiplier) gen->SetCostMultiplier(static_cast<float>(*costMultiplier));
  if (parFac) gen->SetParFac(0, static_cast<float>(*parFac));
  // The flags are sent only when they differ from the unit's. Unlike the events above, a failed
  // one shows its message but does not end the save. AVR is skipped at a slack bus, where the
  // dialog hides its box.
  if (gen->GetAGC() != e.AGC) event("AGC", e.AGC ? 1 : 0, 0);
  if (gen->GetAVR() != e.AVR && !(bus && bus->GetBusType() == KyBusTypeSlack)) event("AVR", e.AVR ? 1 : 0, 0);
  gen = FindGenOfKey(ps, key);
  if (!gen) return result;
  const bool curveEdited = loaded.Edited("Mvarcap", CurveCellsText(e.Capability));
  // An edited curve replaces the old one whole; the points are not merged.
  if (curveEdited) {
    gen->ClearCapabilityCurve();
    for (const TCapabilityPoint& p : ReadCapabilityCurveGrid(e.Capability))
      gen->AddCapabilityPoint(static_cast<float>(p.MvarA), static_cast<float>(p.MvarB), static_cast<float>(p.MW));
  }
  // Set after the curve is rebuilt, since the count must be that of the new points: clearing the
  // grid also switches the use of the curve off.
  gen->SetUseCapCurve(e.UseCapCurve && gen->CapabilityPointCount() > 0);
  // The output re-applied with no change: the reactive limits follow the capability curve
  // and the wind control as saved.
  gen->ChangeMW(0, false, -1, 0);
  gen->SetCostModel(static_cast<std::uint8_t>(IndexToCostModel(e.CostModel)));
  // After the write, the entries are filled again from the stored curve, so the caller sees what
  // the unit now holds.
  if (bidsEdited) {
    ReadBidCurveGrid(gen, gen->BidCurve(), e.Bids, true);
    FillBidCurveGrid(gen->GetBidCurve(), e.Bids, e.IOB);
  }
  if (fixedCost) gen->SetFixedCost(static_cast<float>(*fixedCost));
  // The OPF inputs.
  gen->SetOPFFastStart(e.OPFFastStart);
  // An index outside 0 to 2, such as -1 for no selection, leaves the control as it is.
  if (e.OPFMWControl >= 0 && e.OPFMWControl <= 2) gen->SetLPMW(static_cast<std::uint8_t>(e.OPFMWControl));
  const std::pair<const char*, const std::optional<double>*> original[2] = {{"GenMWOrgMin", &orgMinMW},
                                                                             {"GenMWOrgMax", &orgMaxMW}};
  // The inner test asks whether a number was typed, not whether it is nonzero, so a typed 0 is
  // written too. A variable name the field table does not know is passed over.
  for (const auto& [variable, value] : original)
    if (*value)
      if (const auto field = FindFieldTypeByVariableName(variable)) gen->PutData(*field, EntryText(0, 6, **value));
  if (faultEdited) {
    if (posR) gen->SetImpedanceValue(0, static_cast<float>(*posR));
    if (posX) gen->SetImpedanceValue(1, static_cast<float>(*posX));
    // Read after the positive sequence is written, because those two values are passed in. The
    // stored values then stand in for each impedance that was not typed.
    const std::array<double, 6> stored =
        StoredGenFaultValues(ps, gen, gen->GetImpedanceValue(0), gen->GetImpedanceValue(1));
    std::array<float, 6> fault{};
    for (std::size_t i = 0; i < fault.size(); ++i) fault[i] = static_cast<float>(faultTyped[i].value_or(stored[i]));
    WriteGenFaultRecord(ps, *gen, e, fault, true);
  }
  result.Accepted = true;
  result.Shown = key;
  return result;
}

TGenRunResults GenRunResultTexts(const TPowerSystem& ps, const TGen& gen) {
  TGenRunResults r;
  const TBus* bus = gen.GetBus();
  auto text = [&gen](const char* variable, int width, int decimals) {
    return ObjectFieldText(gen, variable, 0, width, decimals);
  };
  r.SlackBus = bus && bus->GetBusType() == KyBusTypeSlack;
  r.LossSensitivity = text("BusLossSensMW", 6, 4);
  // A unit with no regulated bus shows the voltage of its own bus; with neither, the text is
  // blank.
  const TBus* reg = gen.GetRegBus() ? gen.GetRegBus() : bus;
  r.RegBusVolt = reg ? ObjectFieldText(*reg, "BusPUVolt", 0, 6, 4) : std::string();
  r.UsingTempMWLimits = gen.IsUsingTempLimit();
  r.TotalFixedCosts = text("GenTotalFixedCosts", 8, 2);
  r.HourlyCost = text("GenProdCost", 8, 2);
  r.ActualCost = text("GenProdCostUnscaled", 8, 2);
  r.MarginalCost = text("GenICost", 7, 2);
  r.MWMarginalCost = text("BusMCMW", 9, 2);
  // The test is on the formatted text, so a cost that shows as 0.00 is blanked, as is text that
  // reads as no number.
  if (ReadEntryNumber(r.MWMarginalCost).value_or(0) == 0) r.MWMarginalCost.clear();
  r.LMPProfit = text("GenLMPProfitUnscaled", 8, 2);
  r.FastStartStatus = text("OPFGenFastStartStatus", 0, 0);
  // The three arrays run in step: index 0 is the initial state, 1 the final one and 2 the change.
  const char* mw[3] = {"GenLPOrgMW", "GenMW", "GenLPDeltaMW"};
  const char* cost[3] = {"GenLPOrgCost", "GenProdCost", "GenLPDeltaCost"};
  const char* unscaled[3] = {"GenLPOrgUnscaledCost", "GenProdCostUnscaled", "GenLPDeltaUnscaledCost"};
  for (std::size_t i = 0; i < 3; ++i) {
    r.OPFMW[i] = text(mw[i], 8, 1);
    r.OPFCost[i] = text(cost[i], 9, 2);
    r.OPFUnscaledCost[i] = text(unscaled[i], 9, 2);
  }
  r.CurrentMinMW = text("GenMWMin", 9, 1);
  r.CurrentMaxMW = text("GenMWMax", 9, 1);
  r.FaultCurrents = PhaseCurrentTexts(ps, bus ? bus->GetKnownNomVolt() : 0.0,
                                      [&gen](const IKyFaultSolver& solver, int phase, std::complex<double>& i) {
                                        return solver.GenFaultCurrent(gen, true, phase, i);
                                      });
  return r;
}

void ResetGenMWLimits(TPowerSystem& ps, TGen& gen) {
  // A unit without temporary limits returns early, so the case is not marked as modified for
  // nothing.
  if (!gen.GetTempLimitFlag()) return;
  gen.SetUsingTempLimit(false);
  ps.SetModified(true);
}

// Sets the flag on the generators directly, without case events, unlike the AGC and AVR changes of
// a save.
void SetFlagOfAllGens(TPowerSystem& ps, TGenFlag flag, bool value) {
  for (TGen* g : ps.Gens()) switch (flag) {
      case TGenFlag::AGC: g->SetAGC(value); break;
      case TGenFlag::AVR: g->SetAVR(value); break;
      case TGenFlag::EnforceMWLimits: g->SetEnforceMWLimits(value); break;
    }
  ps.SetModified(true);
}

bool AnyGenUsesTempMWLimits(const TPowerSystem& ps) {
  return std::any_of(ps.Gens().begin(), ps.Gens().end(), [](const TGen* g) { return g->IsUsingTempLimit(); });
}

void ResetAllGenMWLimits(TPowerSystem& ps) {
  for (TGen* g : ps.Gens())
    if (g->GetTempLimitFlag()) g->SetUsingTempLimit(false);
  ps.SetModified(true);
}

}  // namespace ky
