// Repairing cost curves that economic dispatch cannot use, and merging cross-compound
// units, after a case was read from another format.
#include "case/PowerSystem.h"
#include "case/tools/CrossCompoundIDs.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kCostCurveRepairSection = "PwrSys";

WideString Log(const std::string& key) { return GetLogText(kCostCurveRepairSection, key); }

void Replace(TGen& gen) {
  gen.SetIOCoefficient(0, 0.0F);
  gen.SetIOCoefficient(1, 1.0F);
  gen.SetIOCoefficient(2, 0.001F);
  gen.SetIOCoefficient(3, 0.0F);
}

// The repair rules in their order; true when the curve was replaced with a log line.
bool RepairCurve(TGen& gen) {
  const double low = gen.GetMWMin();
  const double high = gen.GetMWMax();
  const double icMin = gen.GetIncrementalCost(false, false, false, false, false, low);
  const double icMax = gen.GetIncrementalCost(false, false, false, false, false, high);
  const double dMin = gen.GetSecondDerivative(low);
  const double dMax = gen.GetSecondDerivative(high);
  if ((icMin < 0 && icMax < 0) || (dMin <= 0 && dMax <= 0) || (icMin > 0 && icMax < 0 && dMin < 0)) {
    Replace(gen);
    return true;
  }
  if ((icMin < 0 && icMax > 0) || (icMin > 0 && icMax < 0 && dMin > 0) || (dMin < 0 && dMax > 0) ||
      (dMin > 0 && dMax < 0))
    Replace(gen);
  return false;
}

}  // namespace

void TPowerSystem::RepairCostCurves(int& good, int& second, int& third, bool crossCompound) {
  good = second = third = 0;
  for (int slot = 1; slot <= GenCount(); ++slot) {
    TGen* gen = GetGen(slot);
    if (!gen || !gen->GetAGC()) continue;
    const std::string id(TrimBlankView(gen->GetID()));
    if (crossCompound && (id == "H" || id == "L")) {
      const std::string partnerID = id == "H" ? "L" : "H";
      auto isPartner = [&](const TGen* g) { return g && TrimBlankView(g->GetID()) == partnerID; };
      TGen* partner = nullptr;
      if (isPartner(GetGen(slot + 1)))
        partner = GetGen(slot + 1);
      else if (isPartner(GetGen(slot - 1)))
        partner = GetGen(slot - 1);
      else if (gen->GetBus())
        partner = GetGen(FindGenIndexByBusNameAndID(gen->GetBus()->GetName(), partnerID));
      if (partner) gen->ShiftCostCurve(-(partner->GetMWMax() * GetSBase()));
    }
    if (!gen->HasNonNegativeCoefficients() && RepairCurve(*gen)) {
      const std::string key = "KYS_Log_BadcostcurveGenatbusFixed";
      AddMessageToLog(Log(key + ":1") + UTF8ToWide(id) + Log(key + ":2") +
                          UTF8ToWide(gen->GetBus() ? gen->GetBus()->GetName() : std::string()) + Log(key + ":3"),
                      true);
    } else {
      ++good;
    }
  }
}

void TPowerSystem::CheckCostCurves(int& unchanged, int& corrected, int& failed, const TKyObject* filter,
                                   bool useFilter) {
  for (int slot = 1; slot <= GenCount(); ++slot) {
    TGen* gen = GetGen(slot);
    if (!gen || !gen->GetAGC() || (useFilter && !gen->MeetsFilter(filter, false))) continue;
    switch (gen->CorrectCostCurve()) {
      case 0: ++unchanged; break;
      case 1: ++corrected; break;
      default: ++failed; break;
    }
  }
}

void TPowerSystem::CombineCrossCompoundUnits() {
  AddMessageToLog(Log("KYS_Log_Combiningcrosscompoundunitsintoasingleunit"), true);
  for (int slot = 1; slot <= GenCount(); ++slot) {
    TGen* gen = GetGen(slot);
    TBus* bus = gen ? gen->GetBus() : nullptr;
    if (!bus) continue;
    TGen* partner = nullptr;
    for (const TCrossCompoundID* pair : CrossCompoundIDs().PairsStartingWith(gen->GetID())) {
      partner = GetGenByBusAndID(bus->GetBusNum(), std::string(1, pair->Second()));
      if (partner) break;
    }
    if (!partner || partner == gen) continue;
    gen->SetMWMax(gen->GetMWMax() + partner->GetMWMax());
    gen->SetMWMin(gen->GetMWMin() + partner->GetMWMin());
    gen->SetMW(static_cast<float>(gen->GetMW(true) + partner->GetMW(true)));
    gen->LogIfCostCurveNotConvex();
    partner->SetMW(0.0F);
    partner->SetMWMax(0.0F);
    partner->SetMWMin(0.0F);
    partner->SetAGC(false);
  }
  AddMessageToLog(Log("KYS_Log_Finishedcombiningcrosscompoundunits"), true);
}

}  // namespace ky
