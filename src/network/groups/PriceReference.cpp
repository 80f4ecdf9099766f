// The reference of the energy, loss and congestion parts of bus prices, and the
// decomposition against it. Sums are kept in single precision.
#include "network/groups/PriceReference.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kPriceReferenceUnit = "GlobalsGroup";

// The bus a reference text names: a bus identifier, else a number, a name or
// "name (number)".
const TBus* ReferenceBus(const TPowerSystem& ps, std::string_view text) {
  // The cast serves the two lookups below, which are called on a non-const case. A blank text
  // gives null before either runs, and an identifier of an object that is not a bus fails the
  // dynamic_cast, so the text goes on to the second lookup.
  auto& mutableCase = const_cast<TPowerSystem&>(ps);
  const std::string trimmed = TrimCopy(text);
  if (trimmed.empty()) return nullptr;
  if (auto* bus = dynamic_cast<TBus*>(mutableCase.FindObjectByIdentifier(trimmed))) return bus;
  return mutableCase.GetBusFromText(trimmed);
}

// The message comes in three pieces, with the reference text after the first and the owner after
// the second, so a translation has to keep that order.
void LogMissing(std::string_view owner, std::string_view text) {
  const std::string key = "KYS_Log_PriceReferencewasnotfoundExistingisused";
  AddMessageToLog(GetLogText(kPriceReferenceUnit, key + ":1") + UTF8ToWide(std::string(text)) +
                      GetLogText(kPriceReferenceUnit, key + ":2") + UTF8ToWide(std::string(owner)) +
                      GetLogText(kPriceReferenceUnit, key + ":3"),
                  false);
}

}  // namespace

// Buses and Weights run in parallel, one weight per bus at the same index. The kind is both input
// and output: a failed lookup changes it to Existing, and the caller has to store it back.
std::optional<TPriceReference> BuildPriceReference(std::uint8_t& kind, std::string_view text,
                                                   const TPowerSystem& ownerCase,
                                                   const std::vector<TBus*>& buses, bool dc,
                                                   std::string_view owner) {
  TPriceReference reference;
  switch (kind) {
    case KyPriceReferenceLoad:
      for (const TBus* bus : buses) {
        reference.Buses.push_back(bus);
        reference.Weights.push_back(static_cast<float>(bus->GetLoadMW(dc)));
      }
      // Load always yields a reference, even when every load is zero; DecomposeBusPrices then
      // takes plain averages.
      return reference;
    case KyPriceReferenceInjectionGroup:
      if (TInjectionGroup* group = ownerCase.FindInjectionGroupByName(text)) {
        // The group fills a vector of non-const pointers, while the reference holds const ones,
        // hence the copy.
        std::vector<TBus*> groupBuses;
        group->GetDeviceBusesAndFactors(groupBuses, reference.Weights);
        reference.Buses.assign(groupBuses.begin(), groupBuses.end());
        if (!reference.Buses.empty()) return reference;
      }
      break;
    case KyPriceReferenceBus:
      if (const TBus* bus = ReferenceBus(ownerCase, text)) {
        reference.Buses.push_back(bus);
        reference.Weights.push_back(1.0F);
        return reference;
      }
      break;
    default:
      // No lookup was asked for here, so the kind stays as it is and nothing is logged.
      return std::nullopt;
  }
  // The reference names nothing (any more): the owner falls back to the existing parts.
  kind = KyPriceReferenceExisting;
  LogMissing(owner, text);
  return std::nullopt;
}

// Splits each bus's MW price into energy, loss and congestion, and its Mvar price into loss and
// congestion. Without a reference, each bus keeps its own stored energy part and the factors eP
// and eQ stay 1, so the MW loss part is minus the sensitivity times that energy: 0.05 at 20 gives
// -1.
void DecomposeBusPrices(const TPriceReference* reference, const std::vector<TBus*>& buses,
                        bool useLosses, bool reactive) {
  float energy = 0;
  float eP = 1;
  float eQ = 1;
  if (reference && !reference->Buses.empty()) {
    const std::size_t n = reference->Buses.size();
    float wsum = 0;
    float weighted = 0;
    float plain = 0;
    float w = 0;
    float sumP = 0;
    float sumQ = 0;
    float avgP = 0;
    float avgQ = 0;
    for (std::size_t r = 0; r < n; ++r) {
      const TBus& bus = *reference->Buses[r];
      const float weight = reference->Weights[r];
      const float lossP = 1.0F - bus.GetLossSensMW();
      const float lossQ = 1.0F - bus.GetLossSensMvar();
      // With losses, a weight of 0.95 at a sensitivity of 0.05 counts as 1.
      const float effective = useLosses ? weight / lossP : weight;
      wsum += effective;
      weighted += effective * static_cast<float>(bus.GetMCMW());
      plain += static_cast<float>(bus.GetMCMW());
      w += weight;
      sumP += weight / lossP;
      avgP += 1.0F / lossP;
      if (reactive) {
        sumQ += weight / lossQ;
        avgQ += 1.0F / lossQ;
      }
    }
    // Weights that sum to zero or less, as negative loads can make them, give no usable mean, so
    // the unweighted one over the n buses is taken. The test on w below does the same for the loss
    // factors, but on the raw weights.
    energy = wsum > 0 ? weighted / wsum : plain / static_cast<float>(n);
    if (useLosses) {
      if (w > 0) {
        eP = sumP / w;
        if (reactive) eQ = sumQ / w;
      } else {
        eP = avgP / static_cast<float>(n);
        if (reactive) eQ = avgQ / static_cast<float>(n);
      }
    }
  }
  for (TBus* bus : buses) {
    const float mwEnergy = reference ? energy : bus->GetMWMCEnergy();
    float mwLoss = 0;
    float mvarLoss = 0;
    if (useLosses) {
      // At a single reference bus the bracket cancels and the loss is zero. With a reference
      // sensitivity of 0.05 and an energy of 19, a bus at 0.24 has 0.76 / 0.95 = 0.8 and so a loss
      // of -0.2 * 19 = -3.8.
      mwLoss = -(1.0F - (1.0F - bus->GetLossSensMW()) * eP) * mwEnergy;
      if (reactive) mvarLoss = -(1.0F - (1.0F - bus->GetLossSensMvar()) * eQ) * mwEnergy;
    }
    // Congestion is the remainder, so the three MW parts add up to the bus price: a price of 16 in
    // that example leaves 16 - 19 + 3.8 = 0.8.
    const float mwCongestion = static_cast<float>(bus->GetMCMW()) - mwEnergy - mwLoss;
    const float mvarCongestion = reactive ? static_cast<float>(bus->GetMCMvar()) - mvarLoss : 0.0F;
    bus->SetMarginalCostComponents(mwEnergy, mwCongestion, mwLoss, mvarCongestion, mvarLoss);
  }
}

void ComputePriceComponents(bool dc, bool useLosses, bool reactive, std::string_view text,
                            std::uint8_t& kind, const TPowerSystem& ownerCase,
                            const std::vector<TBus*>& buses, std::string_view owner) {
  const std::optional<TPriceReference> reference =
      BuildPriceReference(kind, text, ownerCase, buses, dc, owner);
  DecomposeBusPrices(reference ? &*reference : nullptr, buses, useLosses, reactive);
}

// ---------------------------------------------------------------------------------------
// Areas and super areas

void TArea::ComputePriceComponents(bool dc, bool useLosses, bool reactive) {
  if (!GetCase()) return;
  std::uint8_t kind = GetMargCostReferenceKind();
  // The ky:: is needed because the member of the same name hides the free function.
  ky::ComputePriceComponents(dc, useLosses, reactive, GetMargCostReferenceText(), kind, *GetCase(),
                             GetBusList(), "area " + whoAmI(3, 0));
  // Storing the kind makes a fallback to Existing last, so the next run neither searches nor logs
  // again.
  SetMargCostReferenceKind(kind);
}

void TSuperArea::ComputePriceComponents(bool dc, bool useLosses, bool reactive) {
  if (!GetCase()) return;
  std::vector<TBus*> buses;
  for (const TArea* area : Areas()) {
    // The named local keeps both iterators on the same vector.
    const std::vector<TBus*> members = area->GetBusList();
    buses.insert(buses.end(), members.begin(), members.end());
  }
  std::uint8_t kind = GetReferenceType();
  ky::ComputePriceComponents(dc, useLosses, reactive, GetReferenceString(), kind, *GetCase(),
                             buses, "super area " + TrimCopy(GetName()));
  SetReferenceType(kind);
}

}  // namespace ky
