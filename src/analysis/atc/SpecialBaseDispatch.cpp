/*
 * Holds the two sides of a transfer at a fixed dispatch, so that they can be put back to it before
 * the next step moves them. RecordStartDispatch reads the members into the start lists,
 * MakeStartDispatchReference writes these into the case and copies them to the lists in force, and
 * ResetToReference returns units and loads to the lists in force. SaveSide walks the start lists
 * and the restoring methods walk the lists in force, so until a start dispatch is recorded these
 * loops have nothing to do.
 */
#include "analysis/atc/SpecialBaseDispatch.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "options/SolutionOptions.h"

namespace ky {

void StoreReferenceDispatch(TPowerSystem& ps) {
  const bool dc = TPowerSystem::UseDCApprox();
  for (TBus* bus : ps.Buses()) {
    if (!bus) continue;
    for (TBusLoad* load : bus->Loads()) load->SetReferenceMW(static_cast<float>(load->GetMW(dc)));
    // Units that are offline or off AGC keep their old reference MW, which is why SaveSide makes
    // the same test before it takes a unit's reference from the case.
    for (TGen* gen : bus->Generators())
      if (gen->IsOnline(false) && gen->GetAGC()) gen->SetReferenceMW(gen->GetGenMW());
  }
  ps.StoreSolutionStartValues();
}

namespace {

bool GroupHasLoads(const TKyObject* side) {
  const auto* group = dynamic_cast<const TInjectionGroup*>(side);
  if (!group) return false;
  const std::vector<TPSElement*> loads = group->GetDevices(PointTypes({KyPointLoad}));
  return std::any_of(loads.begin(), loads.end(), [](const TPSElement* d) { return d != nullptr; });
}

}  // namespace

TATCSpecialBaseDispatch::TATCSpecialBaseDispatch(TKyObject* buyer, TKyObject* seller)
    : seller_(seller), buyer_(buyer) {
  // Loads take part only when both ends are injection groups, and then a load point in either
  // group turns them on for both sides. With an area at one end the flag stays false and Members
  // collects generators alone.
  if (dynamic_cast<TInjectionGroup*>(seller) && dynamic_cast<TInjectionGroup*>(buyer))
    loadParticipation_ = GroupHasLoads(seller) || GroupHasLoads(buyer);
}

// A side that is null or neither an area nor an injection group gives two empty lists, so later
// loops pass over it.
void TATCSpecialBaseDispatch::Members(TKyObject* side, std::vector<TGen*>& gens, std::vector<TBusLoad*>& loads) const {
  gens.clear();
  loads.clear();
  if (auto* area = dynamic_cast<TArea*>(side)) {
    area->GetGenList(gens, false, false, false);
    return;
  }
  auto* group = dynamic_cast<TInjectionGroup*>(side);
  if (!group) return;
  for (TPSElement* d : group->GetDevices(PointTypes({KyPointGen, KyPointLoad}))) {
    if (auto* g = dynamic_cast<TGen*>(d); g && g->IsOnline(false)) {
      // Several points of a group can name the same device; the search keeps one record for each
      // unit, as it does for the loads below.
      if (std::find(gens.begin(), gens.end(), g) == gens.end()) gens.push_back(g);
    } else if (auto* l = dynamic_cast<TBusLoad*>(d); l && loadParticipation_ && l->IsInService()) {
      if (std::find(loads.begin(), loads.end(), l) == loads.end()) loads.push_back(l);
    }
  }
}

namespace {

// MW and Mvar now, then the six parts.
std::array<float, 8> LoadValues(const TBusLoad& load) {
  const bool dc = TPowerSystem::UseDCApprox();
  return {static_cast<float>(load.GetMW(dc)), static_cast<float>(load.GetMvar(dc)), load.GetSMW(), load.GetSMvar(),
          load.GetIMW(), load.GetIMvar(), load.GetZMW(), load.GetZMvar()};
}

// A reference written into the case, as its reference and as the start value generation
// control measures from.
void WriteReference(TGen& gen, float mw) {
  gen.SetReferenceMW(mw);
  gen.SetPreviousMW(mw);
}

// Values[0] serves as reference MW and as start MW, and entries 2 to 7 are the start parts.
// Values[1], the total Mvar, is not written.
void WriteReference(TBusLoad& load, const std::array<float, 8>& values) {
  load.SetReferenceMW(values[0]);
  load.SetStartParts({values[2], values[3], values[4], values[5], values[6], values[7]}, values[0]);
}

}  // namespace

// Fills the start lists alone; the references in force and the case stay as they were until
// MakeStartDispatchReference.
void TATCSpecialBaseDispatch::RecordStartDispatch() {
  for (auto [side, object] : {std::pair{&sellerSide_, seller_}, std::pair{&buyerSide_, buyer_}}) {
    std::vector<TGen*> gens;
    std::vector<TBusLoad*> loads;
    Members(object, gens, loads);
    side->StartGens.clear();
    side->StartLoads.clear();
    for (TGen* g : gens) side->StartGens.push_back({g, g->GetGenMW()});
    for (TBusLoad* l : loads) side->StartLoads.push_back({l, LoadValues(*l)});
  }
}

void TATCSpecialBaseDispatch::MakeStartDispatchReference() {
  for (TSide* side : {&sellerSide_, &buyerSide_}) {
    for (const TGenRecord& r : side->StartGens) WriteReference(*r.Gen, r.MW);
    for (const TLoadRecord& r : side->StartLoads) WriteReference(*r.Load, r.Values);
    side->ReferenceGens = side->StartGens;
    side->ReferenceLoads = side->StartLoads;
  }
}

// The start lists supply the membership here, and the values are read afresh from the case.
void TATCSpecialBaseDispatch::SaveSide(TSide& side) {
  side.ReferenceGens.clear();
  side.ReferenceLoads.clear();
  // Only online AGC units have a stored reference; the others keep their present MW.
  for (const TGenRecord& r : side.StartGens)
    side.ReferenceGens.push_back(
        {r.Gen, r.Gen->IsOnline(false) && r.Gen->GetAGC() ? r.Gen->GetReferenceMW() : r.Gen->GetGenMW()});
  for (const TLoadRecord& r : side.StartLoads) {
    // The load's reference MW with its present parts (the case keeps no reference parts).
    TLoadRecord copy{r.Load, LoadValues(*r.Load)};
    copy.Values[0] = r.Load->GetReferenceMW();
    side.ReferenceLoads.push_back(copy);
  }
}

void TATCSpecialBaseDispatch::RestoreSide(const TSide& side) {
  for (const TGenRecord& r : side.ReferenceGens) WriteReference(*r.Gen, r.MW);
  for (const TLoadRecord& r : side.ReferenceLoads) WriteReference(*r.Load, r.Values);
}

// The lists in force say which units and loads to visit, but their stored values are not changed,
// so RestoreReference(false) can undo this.
void TATCSpecialBaseDispatch::SetSellerReferenceToPresent() {
  for (const TGenRecord& r : sellerSide_.ReferenceGens) WriteReference(*r.Gen, r.Gen->GetGenMW());
  for (const TLoadRecord& r : sellerSide_.ReferenceLoads) WriteReference(*r.Load, LoadValues(*r.Load));
}

void TATCSpecialBaseDispatch::SaveReference(bool bothSides) {
  SaveSide(sellerSide_);
  if (bothSides) SaveSide(buyerSide_);
}

void TATCSpecialBaseDispatch::RestoreReference(bool bothSides) {
  RestoreSide(sellerSide_);
  if (bothSides) RestoreSide(buyerSide_);
}

// The sum counts injection, so loads enter with the opposite sign. A unit at 1.20 with reference
// 1.00 adds 0.20, and a load at 0.50 with reference 0.40 adds -0.10, giving 0.10 removed.
double TATCSpecialBaseDispatch::ResetToReference() {
  const bool dc = TPowerSystem::UseDCApprox();
  double removed = 0;
  for (TSide* side : {&sellerSide_, &buyerSide_}) {
    for (const TGenRecord& r : side->ReferenceGens) {
      removed += r.Gen->GetGenMW() - r.MW;
      r.Gen->SetMW(r.MW);
      WriteReference(*r.Gen, r.MW);
    }
    if (!loadParticipation_) continue;
    // Here -1 selects each load's own stored power factor, 0 leaves the Mvar parts alone, and a
    // positive value is the factor applied to the MW correction.
    const float pf = TTesSolutionOptions::getPVCUseConstantPF() ? -1.0F : TTesSolutionOptions::getPVCPowerFac();
    for (const TLoadRecord& r : side->ReferenceLoads) {
      TBusLoad& load = *r.Load;
      const double reference = r.Values[0];
      const double before = load.GetMW(dc);
      const double kP = load.GetMWScale(false);
      const double kQ = load.GetMvarScale();
      double sign = 1;
      const double nominalMW = load.GetNominalMW(true) * kP;
      if (pf == -1.0F && nominalMW != 0) {
        // This comes before the parts are changed, so the factor is taken from the load as the
        // last step left it.
        if (!load.IsPowerFactorStored()) load.StorePowerFactor(dc, true, false);
        // The arc cosine below gives no direction for the Mvar, so the sign of the present Mvar to
        // MW ratio is kept apart.
        sign = load.GetNominalMvar(true, false) * kQ / nominalMW >= 0 ? 1.0 : -1.0;
      }
      load.SetPart(KyLoadPartSMW, r.Values[2]);
      load.SetPart(KyLoadPartIMW, r.Values[4]);
      load.SetPart(KyLoadPartZMW, r.Values[6]);
      if (pf != 0) {
        load.SetPart(KyLoadPartSMvar, r.Values[3]);
        load.SetPart(KyLoadPartIMvar, r.Values[5]);
        load.SetPart(KyLoadPartZMvar, r.Values[7]);
        // The constant-power part takes what keeps the load at its reference MW at the
        // present voltage, its Mvar following by the power factor rule.
        const double t = load.GetMW(dc) - reference;
        // Dividing by the scale turns the MW error into a change of the unscaled part: with 0.46
        // present, 0.40 wanted and a scale of 0.5, t is 0.06 and the part falls by 0.12.
        if (kP != 0) load.SetPart(KyLoadPartSMW, static_cast<float>(load.GetSMW() - t / kP));
        double u = 0;
        if (pf >= 0) {
          // A power factor of 0.8 gives a tangent of 0.75, so a t of 0.06 takes 0.045 of Mvar
          // away.
          u = std::tan(std::acos(std::clamp(static_cast<double>(pf), -1.0, 1.0))) * t;
        } else if (load.IsPowerFactorStored() && nominalMW != 0) {
          u = sign * t * std::tan(std::acos(std::clamp(static_cast<double>(load.GetStoredPowerFactor()), -1.0, 1.0))) *
              TTesSolutionOptions::getPVCQPowerFactMult();
        }
        if (kQ != 0) load.SetPart(KyLoadPartSMvar, static_cast<float>(load.GetSMvar() - u / kQ));
      }
      removed += reference - before;
      // Back at its reference, the load's start values are the reset parts.
      std::array<float, 8> reset = LoadValues(load);
      // The recorded reference is used in place of the MW recomputed from the parts, so float
      // rounding cannot make it drift over repeated resets.
      reset[0] = r.Values[0];
      WriteReference(load, reset);
    }
  }
  return removed;
}

}  // namespace ky
