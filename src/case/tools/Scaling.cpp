#include "case/tools/Scaling.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "options/ScalingOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Is the bus selected by the group kind?
bool BusSelected(const TBus* bus, TScaleGroupKind kind) {
  switch (kind) {
    case TScaleGroupKind::Bus: return bus->GetBusScale();
    case TScaleGroupKind::Area: return bus->GetArea() && bus->GetArea()->GetScale();
    case TScaleGroupKind::Zone: return bus->GetZone() && bus->GetZone()->GetScale();
    case TScaleGroupKind::Owner: return bus->GetOwner() && bus->GetOwner()->GetScale();
    case TScaleGroupKind::InjectionGroup: return false;
  }
  return false;
}

bool LoadSelected(const TBusLoad* load, TScaleGroupKind kind) {
  switch (kind) {
    case TScaleGroupKind::Bus: return load->GetBus() && load->GetBus()->GetBusScale();
    case TScaleGroupKind::Area: return load->GetArea() && load->GetArea()->GetScale();
    case TScaleGroupKind::Zone: return load->GetZone() && load->GetZone()->GetScale();
    case TScaleGroupKind::Owner: return load->GetOwner() && load->GetOwner()->GetScale();
    case TScaleGroupKind::InjectionGroup: return false;
  }
  return false;
}

void AddShunts(const TBus* bus, TScaleTotals& t) {
  t.ShuntG += bus->GetShuntG();
  if (bus->GetShuntB() > 0) t.CapacitorB += bus->GetShuntB();
  if (bus->GetShuntB() < 0) t.ReactorB -= bus->GetShuntB();
}

double GenOutput(const TGen* gen) { return gen->GetMW(true); }

}  // namespace

TScaleTotals GetScaleTotals(TPowerSystem& ps, TScaleGroupKind kind) {
  TScaleTotals t;
  if (kind == TScaleGroupKind::InjectionGroup) return t;
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    const TBus* bus = ps.GetBus(slot);
    if (!bus->IsConnected() || !BusSelected(bus, kind)) continue;
    AddShunts(bus, t);
    if (kind != TScaleGroupKind::Bus) continue;
    for (const TBusLoad* load : bus->Loads()) {
      t.LoadMW += load->GetMW(false);
      t.LoadMvar += load->GetMvar(false);
    }
    for (const TGen* gen : bus->Generators())
      if (gen->IsOnline(false)) t.GenMW += GenOutput(gen);
  }
  if (kind == TScaleGroupKind::Area || kind == TScaleGroupKind::Zone) {
    auto add = [&t](TBusGroup* group) {
      if (!group->GetScale()) return;
      t.LoadMW += group->GetTotalLoad(1, true);
      t.LoadMvar += group->GetTotalLoad(2, true);
      t.GenMW += group->GetTotalGen(1, true);
    };
    if (kind == TScaleGroupKind::Area)
      for (TArea* a : ps.Areas()) add(a);
    else
      for (TZone* z : ps.Zones()) add(z);
  }
  if (kind == TScaleGroupKind::Owner) {
    for (int slot = 1; slot <= ps.BusCount(); ++slot)
      for (const TBusLoad* load : ps.GetBus(slot)->Loads())
        if (load->GetBus()->IsConnected() && LoadSelected(load, kind)) {
          t.LoadMW += load->GetMW(false);
          t.LoadMvar += load->GetMvar(false);
        }
    for (const TGen* gen : GetOwnerScaleGenerators(ps)) t.GenMW += gen->GetMWSetpoint();
  }
  return t;
}

std::vector<TGen*> GetOwnerScaleGenerators(const TPowerSystem& ps) {
  std::vector<TGen*> list;
  for (TGen* gen : ps.Gens())
    for (int i = 1; i <= gen->OwnerCount(); ++i)
      if (const TOwnerObject* owner = gen->GetOwner(i); owner && owner->GetScale()) {
        list.push_back(gen);
        break;
      }
  return list;
}

void ScaleGeneratorList(const std::vector<TGen*>& list, bool enforceLimits, bool onlyAGC, bool quiet, double x) {
  if (x == 1.0) return;
  std::vector<TGen*> eligible;
  double load = 0, gmax = 0, gmin = 0, held = 0;
  for (TGen* gen : list) {
    gen->SetPreviousMW(gen->GetMWSetpoint());
    if (!gen->IsOnline(false)) continue;
    if (onlyAGC && !gen->GetAGC()) {
      held += gen->GetMWSetpoint();
      continue;
    }
    eligible.push_back(gen);
    load += gen->GetMWSetpoint();
    gmax += gen->GetMWMax();
    gmin += gen->GetMWMin();
  }
  if (load <= 0) return;
  if (onlyAGC) x = ((load + held) * x - held) / load;
  const double target = load * x;
  if (enforceLimits && (target > gmax || target < gmin)) {
    int answer = KyResultNo;
    if (!quiet)
      answer = KyMessageDlg(GetMsgText("Scale", "KYS_Msg_Desirednewgenerationvalueexceedsalimitforselectedu"),
                            KyDlgWarning, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false);
    if (answer == KyResultCancel) return;
    if (answer != KyResultYes) {
      for (TGen* gen : eligible) gen->SetMW(target > gmax ? gen->GetMWMax() : gen->GetMWMin());
      return;
    }
    enforceLimits = false;
  }
  for (int pass = 0; pass < 51; ++pass) {
    double sum = 0, fixed = 0;
    for (const TGen* gen : eligible) {
      const double mw = gen->GetMWSetpoint();
      sum += mw;
      if ((enforceLimits && x > 1 && gen->GetMWMax() <= mw) || (x < 1 && gen->GetMWMin() >= mw)) fixed += mw;
    }
    if (sum - fixed <= 0) break;
    x = (target - fixed) / (sum - fixed);
    for (auto it = eligible.rbegin(); it != eligible.rend(); ++it) {
      TGen* gen = *it;
      float mw = static_cast<float>(gen->GetMWSetpoint() * x);
      if (enforceLimits) mw = std::clamp(mw, std::min(gen->GetMWMin(), gen->GetMWMax()), gen->GetMWMax());
      gen->SetMW(mw);
    }
    double now = 0;
    for (const TGen* gen : eligible) now += gen->GetMWSetpoint();
    if (std::fabs(now - target) <= 0.01) break;
  }
}

void ScaleGenerationForConstantACE(TPowerSystem& ps, bool busMode, bool enforceLimits, bool onlyAGC,
                                   const std::vector<double>& loadBefore) {
  const std::vector<TArea*>& areas = ps.Areas();
  for (std::size_t i = 0; i < areas.size() && i < loadBefore.size(); ++i) {
    TArea* area = areas[i];
    const double generation = area->GetTotalGen(1, true);
    const double factor = generation > 0 ? 1 - (loadBefore[i] - area->GetTotalLoad(1, true)) / generation : 1;
    if (factor == 1) continue;
    std::vector<TGen*> gens;
    area->GetGenList(gens, true, false, false);
    if (busMode) std::erase_if(gens, [](const TGen* gen) { return !gen->GetBus()->GetBusScale(); });
    ScaleGeneratorList(gens, enforceLimits, onlyAGC, true, factor);
  }
}

void ScaleSelection(TPowerSystem& ps, TScaleElementKind element, TScaleGroupKind kind, bool quiet,
                    double reactorFactor, double mvarValue, double mwValue) {
  const bool onlyAGC = TScaleOptions::getGenAGCAble(0);
  const bool enforce = TScaleOptions::getEnforceGenMWLimits();
  switch (element) {
    case TScaleElementKind::Load: {
      if (kind == TScaleGroupKind::InjectionGroup) return;
      if (kind == TScaleGroupKind::Owner && mwValue == 1 && mvarValue == 1) return;
      const bool constantACE = TScaleOptions::getBGAGC();
      std::vector<double> before;
      if (constantACE)
        for (TArea* a : ps.Areas()) before.push_back(a->GetTotalLoad(1, true));
      const bool includeOpen = TScaleOptions::getIncludeOutOfServiceLoads();
      for (int slot = 1; slot <= ps.BusCount(); ++slot)
        for (TBusLoad* load : ps.GetBus(slot)->Loads()) {
          if (!LoadSelected(load, kind)) continue;
          if ((onlyAGC && !load->GetAGC()) || (!includeOpen && load->GetLoadStatus() != 1)) continue;
          const auto mw = [&](float v) { return static_cast<float>(v * mwValue); };
          const auto mvar = [&](float v) { return static_cast<float>(v * mvarValue); };
          load->SetParts(mw(load->GetSMW()), mvar(load->GetSMvar()), mw(load->GetIMW()), mvar(load->GetIMvar()),
                         mw(load->GetZMW()), mvar(load->GetZMvar()));
        }
      if (constantACE) ScaleGenerationForConstantACE(ps, kind == TScaleGroupKind::Bus, enforce, onlyAGC, before);
      break;
    }
    case TScaleElementKind::Gen: {
      if (mwValue == 1 || kind == TScaleGroupKind::InjectionGroup) return;
      if (kind == TScaleGroupKind::Bus) {
        std::vector<TGen*> gens;
        for (int slot = 1; slot <= ps.BusCount(); ++slot)
          if (TBus* bus = ps.GetBus(slot); bus->GetBusScale())
            for (TGen* gen : bus->Generators())
              if (gen->IsOnline(false)) gens.push_back(gen);
        ScaleGeneratorList(gens, enforce, onlyAGC, quiet, mwValue);
      } else if (kind == TScaleGroupKind::Owner) {
        ScaleGeneratorList(GetOwnerScaleGenerators(ps), enforce, onlyAGC, quiet, mwValue);
      } else {
        auto scale = [&](TBusGroup* group) {
          if (!group->GetScale()) return;
          std::vector<TGen*> gens;
          group->GetGenList(gens, true, false, false);
          ScaleGeneratorList(gens, enforce, onlyAGC, quiet, mwValue);
        };
        if (kind == TScaleGroupKind::Area)
          for (TArea* a : ps.Areas()) scale(a);
        else
          for (TZone* z : ps.Zones()) scale(z);
      }
      break;
    }
    case TScaleElementKind::BusShunt:
      for (int slot = 1; slot <= ps.BusCount(); ++slot) {
        TBus* bus = ps.GetBus(slot);
        if (!BusSelected(bus, kind)) continue;
        const double b = bus->GetShuntB();
        const double newB = b > 0 ? mvarValue * b : b < 0 ? reactorFactor * b : 0.0;
        bus->SetShuntGValue(static_cast<float>(mwValue * bus->GetShuntG()));
        bus->SetShuntBValue(static_cast<float>(newB));
      }
      ps.FreeSolutionStructures(false, false);
      break;
    case TScaleElementKind::InjectionGroup: break;
  }
  ps.SetModified(true);
}

}  // namespace ky
