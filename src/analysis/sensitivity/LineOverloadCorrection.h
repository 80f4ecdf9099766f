// Relieving one overloaded branch by shifting generation: the branch's MVA-flow sensitivity
// to the injection at every bus ranks the generators (or substations with generation) whose
// increase, and those whose decrease, relieve it most; pairs picked by the user are kept as
// proposed changes (the case's TProposedGenChange) without touching the generation until
// they are applied.
//
// MW values held by elements are per unit; every value here that the window shows is in
// display units (times GetDisplaySBase).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ky {

class TPowerSystem;
class TKyObject;
class TTRLine;
class TBus;
class TGen;
class TSubstation;

inline constexpr std::uint8_t KyLineSensePairGen = 0;
inline constexpr std::uint8_t KyLineSensePairSubstation = 1;

// The branch's MVA at both ends and its limit, display units.
struct TLineCorrectionFlow {
  double FromMVA = 0;
  double ToMVA = 0;
  // The larger end (the from end on a tie) and its bus: where the sensitivities measure.
  double MaxMVA = 0;
  TBus* MeasuringBus = nullptr;
  double Limit = 0;
  // MaxMVA - Percent x Limit / 100; negative below the limit.
  double Required(double percent) const { return MaxMVA - percent * Limit / 100.0; }
  bool BelowLimit() const { return MaxMVA < Limit; }
};

TLineCorrectionFlow GetLineCorrectionFlow(TTRLine& branch);

// The branch's MVA flow sensitivity at the measuring end to the injection at every bus, left
// in each bus's GenericSensP.
bool ComputeLineCorrectionSensitivities(TPowerSystem& ps, TTRLine& branch, const TBus* measuringBus);

// ---- Generator rows (display units) ----

// The generator's MW plus its proposed change.
double GenActualPlusProposedMW(const TGen& gen);
// The flow sensitivity at the generator's bus.
double GenBusSensitivity(const TGen& gen);
// Location 0 the increase range (maximum - actual - proposed), 1 the decrease range.
double GenCorrectionRange(const TGen& gen, int location);
// The most the generator can decrease the flow: increase range x (minus the sensitivity),
// or decrease range x the sensitivity.
double GenCorrectionAmount(const TGen& gen, int location);

// ---- Substation rows ----

// Whether a bus counts as a generator bus: an online unit, or with IncludeFastStart also an
// offline OPF fast-start unit.
bool CountsAsGenBus(const TBus& bus, bool includeFastStart);
// Minus the smallest (Smallest) or the largest sensitivity among the substation's generator
// buses; 0 when it has none.
double SubstationIncreaseSensitivity(const TSubstation& sub, bool includeFastStart);
double SubstationDecreaseSensitivity(const TSubstation& sub, bool includeFastStart);
bool SubstationHasGeneration(const TSubstation& sub, bool includeFastStart);

// The pair a geographic view's selection proposes, counting offline fast-start units: to
// increase the substation whose smallest generator-bus sensitivity is the smallest, to
// decrease the one whose smallest is the largest (the same substation when only one has
// generation). Substations without generation are passed over; null when none is left.
struct TGDVSubstationPair {
  TSubstation* Increase = nullptr;
  TSubstation* Decrease = nullptr;
};
TGDVSubstationPair ChooseGDVSubstationPair(const std::vector<TSubstation*>& selected);

// ---- The pair dialog ----

// Correction needed / combined sensitivity when that is positive, else 0.
double RecommendedGenChange(double correction, double increaseSensitivity, double decreaseSensitivity);

// One proposed pair.
struct TKyLineSenseChange {
  TKyObject* IncreaseElement = nullptr;
  TKyObject* DecreaseElement = nullptr;
  std::uint8_t PairKind = KyLineSensePairGen;
  double IncreaseSensitivity = 0;
  double DecreaseSensitivity = 0;
  double MWChange = 0;
  double FlowDecrease = 0;
};

// The proposed pairs; adding, deleting and re-sizing a pair moves the case's proposed
// generation changes with it.
class TKyLineSenseChangeVector {
 public:
  // Prepares the case's proposed changes (indexed, zeroed).
  explicit TKyLineSenseChangeVector(TPowerSystem& ps);

  int Count() const { return static_cast<int>(items_.size()); }
  // 1-based; null outside 1..Count.
  const TKyLineSenseChange* GetChange(int index) const;
  // FlowDecrease is MWChange x (the two sensitivities).
  void AddChange(const TKyLineSenseChange& change);
  void DeleteChange(int index);
  void ReplaceAmount(int index, double mw);
  double TotalFlowDecrease() const;
  // "Increase <who> and decrease <who> by <MW> MW".
  std::string Describe(int index) const;
  // Applies every pair to the generation, zeroes the proposed changes and empties the list.
  void ApplyAll();

 private:
  void Propose(const TKyLineSenseChange& change, double sign);

  TPowerSystem& ps_;
  std::vector<TKyLineSenseChange> items_;
};

}  // namespace ky
