// The energy, loss and congestion parts of bus prices, measured against a reference that an
// area or super area chooses (MarginalCostReferenceKind): 0 "Existing" (the buses keep
// their energy parts), 1 "Load" (every bus of the list weighted by its load), 2 "Injection
// Group" (the buses of the named group weighted by participation), 3 "Bus" (one bus).
//
// The OPF leaves each bus its MW and Mvar prices and loss sensitivities; the decomposition
// writes the bus's five price parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TBus;
class TPowerSystem;

inline constexpr std::uint8_t KyPriceReferenceExisting = 0;
inline constexpr std::uint8_t KyPriceReferenceLoad = 1;
inline constexpr std::uint8_t KyPriceReferenceInjectionGroup = 2;
inline constexpr std::uint8_t KyPriceReferenceBus = 3;

// The reference buses and their weights.
struct TPriceReference {
  std::vector<const TBus*> Buses;
  std::vector<float> Weights;
};

// The reference of the kind for the bus list: none for Existing (and unknown kinds). An
// injection group or bus that the text does not name (or a group without buses) gives none
// and sets the kind to Existing; that is logged, naming Owner.
std::optional<TPriceReference> BuildPriceReference(std::uint8_t& kind, std::string_view text,
                                                   const TPowerSystem& ownerCase,
                                                   const std::vector<TBus*>& buses, bool dc,
                                                   std::string_view owner);
// Writes the price parts of every bus of the list against the reference (none: the buses
// keep their energy parts).
void DecomposeBusPrices(const TPriceReference* reference, const std::vector<TBus*>& buses,
                        bool useLosses, bool reactive);
// BuildPriceReference, then DecomposeBusPrices.
void ComputePriceComponents(bool dc, bool useLosses, bool reactive, std::string_view text,
                            std::uint8_t& kind, const TPowerSystem& ownerCase,
                            const std::vector<TBus*>& buses, std::string_view owner);

}  // namespace ky
