// The results of the case's last LP OPF solution: times, status, iterations, costs,
// violation counts and sums, marginal-cost statistics. The LP OPF fills it through the
// setters; grids, auxiliary files and scripts read it through the field protocol (no field
// is editable). The case owns one ("OPFSolutionSummary").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TPowerSystem;

class TOPFSolutionSummary : public TKyObject {
 public:
  explicit TOPFSolutionSummary(TPowerSystem* ownerCase) : case_(ownerCase) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  // ---- Values (location as the field's) ----
  std::array<double, 2> SolutionDateTime{};  // start, end (date-times)
  double SolutionTime = 0;                   // seconds
  std::string Status;
  std::int32_t Iterations = 0;
  std::int32_t PhaseShifterLimitChanges = 0;
  std::int32_t NumberOfBuses = 0;
  std::array<double, 4> CostFunction{};      // start, end, unenforceable, end + unenforceable
  std::array<std::int32_t, 4> InitialViolations{};
  std::array<std::int32_t, 3> BindingLines{};
  std::array<std::int32_t, 6> UnenforceableViol{};
  std::array<float, 6> Sums{};
  std::array<float, 2> MarginalCosts{};
  std::array<float, 4> BusMC{};              // max, min, average, population std. deviation
  std::array<std::int32_t, 2> FurtherCounters{};
  // Fast-start units the last OPF committed and decommitted.
  std::int32_t FastStartTurnedOn = 0;
  std::int32_t FastStartTurnedOff = 0;

  // Zero for everything but the times, status, iterations, phase-shifter changes, bus
  // count, the start cost, the initial violations and the start sums (0, 2 and 4).
  void ClearFinalValues();
  // The bus marginal-cost statistics over the included buses' MW marginal costs (and
  // their count).
  void SetBusMCStatistics(const std::vector<double>& marginalCosts);

  // The field types the summary offers, in the order files write them (type, location).
  static const std::vector<std::pair<std::uint16_t, int>>& FileFields();

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  TPowerSystem* case_;
};

}  // namespace ky
