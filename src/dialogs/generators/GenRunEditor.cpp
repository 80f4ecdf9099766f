#include "dialogs/generators/GenRunEditor.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/events/TimedEvent.h"
#include "options/EnvironmentOptions.h"
#include "plots/events/CaseEvents.h"

namespace ky {

namespace {

constexpr const char* kUnit = "GenROpt";

}  // namespace

TGenSaveResult SaveGenRunEntries(TPowerSystem& ps, const TGenKey& shown, TGenEntries& e,
                                 const TLoadedTexts& loaded, IObjectDialogPort& port, const TCaseEventSender& send) {
  TGenSaveResult result;
  result.Shown = shown;
  TGen* gen = FindGenOfKey(ps, shown);
  if (!gen || !DialogWritesCase(ps)) {
    result.Accepted = true;
    return result;
  }
  const bool bidsEdited = loaded.Edited("Bids", CurveCellsText(e.Bids));
  if (bidsEdited && !CheckAndSortBidCurveGrid(e.Bids, true)) {
    port.ShowMessage(GetMsgText(kUnit, "KYS_Msg_PointsViolateIncreasing"));
    return result;
  }

  // Every edited number first; one that is no number refuses the save.
  TEditedNumberReader numbers(loaded, port, kUnit);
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
  std::optional<int> regNumber;
  bool refused = numbers.Refused();
  if (loaded.Edited("RegBusNumber", e.RegBus) && !refused) {
    regNumber = ReadEntryInteger(e.RegBus);
    if (!regNumber || (*regNumber != 0 && !ps.GetBusByNumber(*regNumber))) {
      port.ShowMessage(GetMsgText(kUnit, "KYS_Msg_BusNumberDoesNotExist"));
      refused = true;
    }
  }
  if (refused) return result;
  // A typed pair the wrong way round is swapped; one typed limit is checked against the other's stored value.
  auto order = [](std::optional<double>& low, std::optional<double>& high, double storedLow, double storedHigh) {
    const double l = low.value_or(storedLow), h = high.value_or(storedHigh);
    if (l > h) {
      low = h;
      high = l;
    }
  };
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
  if (volt) {
    TBus* reg = gen->GetRegBus();
    for (TGen* g : ps.Gens())
      if (reg && reg != bus ? g->GetRegBus() == reg : g->GetBus() == bus) g->SetVoltSetpoint(static_cast<float>(*volt));
  }
  if (regNumber) gen->SetRegBus(*regNumber > 0 ? ps.GetBusByNumber(*regNumber) : bus);
  if (minMvar) gen->SetMvarMin(static_cast<float>(*minMvar));
  if (maxMvar) gen->SetMvarMax(static_cast<float>(*maxMvar));
  if (rmpct && bus)
    for (TGen* g : bus->Generators()) g->SetRMPCT(static_cast<float>(std::max(*rmpct, 0.00001)));
  gen->SetWindControlMode(static_cast<std::uint8_t>(std::clamp(e.WindMode, 0, 3)));
  gen->SetWindPowerFactor(e.WindPowerFactor);
  if (minMW) gen->SetMWMin(static_cast<float>(*minMW));
  if (maxMW) gen->SetMWMax(static_cast<float>(*maxMW));
  gen->SetEnforceMWLimits(e.EnforceMWLimits);
  gen->SetFuelType(static_cast<std::uint8_t>(std::max(e.FuelType, 0)));
  gen->SetUnitType(static_cast<std::uint8_t>(std::max(e.UnitType, 0)));

  // The events, in MW and Mvar.
  const TGenKey key{gen->GetBusNumber(), TrimBlank(gen->GetID())};
  const int slot = ps.GetGenIndex(gen);
  auto sent = [&](TEvent& ev) {
    if (send && send(ps, ev)) return true;
    port.ShowMessage(GetMsgText(kUnit, "KYS_Msg_EventFailed"));
    return false;
  };
  auto event = [&](std::string_view action, double value1, double value2) {
    TEvent ev(CaseEventKind("GEN"), slot, key.Bus, 0, gen->GetID(), gen, 0, CaseEventAction(action),
              static_cast<float>(value1), static_cast<float>(value2), nullptr, false);
    return sent(ev);
  };
  const double multiplier = PowerUnitMultiplier();
  if (mw && !event("MW", *mw / multiplier, 0)) return result;
  if (mvar && !event("MVR", *mvar / multiplier, 0)) return result;
  if (io[0] || io[1] || io[2] || io[3]) {
    TEvent4 ev(CaseEventKind("GEN"), slot, key.Bus, 0, gen->GetID(), gen, 0, CaseEventAction("COSTMODEL1"),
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
  if (gen->GetAGC() != e.AGC) event("AGC", e.AGC ? 1 : 0, 0);
  if (gen->GetAVR() != e.AVR && !(bus && bus->GetBusType() == KyBusTypeSlack)) event("AVR", e.AVR ? 1 : 0, 0);
  gen = FindGenOfKey(ps, key);
  if (!gen) return result;
  if (loaded.Edited("Mvarcap", CurveCellsText(e.Capability))) {
    gen->ClearCapabilityCurve();
    for (const TCapabilityPoint& p : ReadCapabilityCurveGrid(e.Capability))
      gen->AddCapabilityPoint(static_cast<float>(p.MvarA), static_cast<float>(p.MvarB), static_cast<float>(p.MW));
  }
  gen->SetUseCapCurve(e.UseCapCurve && gen->CapabilityPointCount() > 0);
  gen->SetCostModel(static_cast<std::uint8_t>(IndexToCostModel(e.CostModel)));
  if (bidsEdited) {
    ReadBidCurveGrid(gen, gen->BidCurve(), e.Bids, true);
    FillBidCurveGrid(gen->GetBidCurve(), e.Bids, e.IOB);
  }
  if (fixedCost) gen->SetFixedCost(static_cast<float>(*fixedCost));
  result.Accepted = true;
  result.Shown = key;
  return result;
}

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
