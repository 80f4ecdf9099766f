// The pie chart of a multi-section line: one circle for the whole line, filled by the loading
// of its most loaded section (each section read at both ends) and labelled by that section's
// limit set. Everything else is the line pie's. Plain C++.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oneline/casepies/CaseLinePies.h"

namespace ky {

class TMSLine;

class TMSLinePieChartObject : public TLinePieChartObject {
 public:
  using TLinePieChartObject::TLinePieChartObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The multi-section line between the buses under the circuit (either way).
  bool LinkObject() override;
  TMSLine* LinkedMSLine() const;
  // The section with the largest loading fraction of the pie's style (a later one wins only
  // when strictly larger), with the bus it is read at; null when all are 0 or unlinked.
  TTRLine* LimitingSection(std::int32_t* atBus = nullptr) const;
  TTRLine* LinkedBranch() const override { return LimitingSection(); }
  std::optional<TBranchLoadingSnapshot> Snapshot() const override;
  // Linked without a limiting section (no flow): MVA styles while a section has a positive
  // limit, never for CTG, always for PTDF.
  bool HasPieData() const override;
  // Style 3 without a limiting section: "Amps".
  std::string GetPieFooterText() const override;
  std::string LinkErrorMessage() const override;
  // The line is closed for the case's value kind.
  bool IsInService() const override;

 protected:
  TMSLinePieChartObject(const TMSLinePieChartObject&) = default;
};

// Registers the class in the case diagram's file codes (10174, from format index 76).
void RegisterMSLinePieClass();

}  // namespace ky
