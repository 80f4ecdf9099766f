// What the violation records of contingencies take from the analyses above the case
// library: the optimal power flow's LP model, through the OPF's own case state, and the
// transfer sensitivities of an element under a contingency, through a function that the
// transfer-capability tools install at start-up. The case library links neither.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TBus;
class TCtgRec;
class TKyObject;
class TPowerSystem;

// An entry of the security-constrained OPF's must-include list: a branch (kind 0 or 1) or an
// interface (kind 4) of a case that the OPF insists on for the named contingency.
struct TCTGMustInclude {
  std::string ContingencyName;
  TKyObject* Element = nullptr;
  std::uint8_t Kind = 0;
  std::int8_t Direction = 0;
};

// The LP model of the case's optimal power flow as the contingency violations use it. The
// OPF's case state (the case's OPF slot) implements it.
class IKyCTGOPFModel {
 public:
  virtual ~IKyCTGOPFModel() = default;
  // The model holds LP variables.
  virtual bool HasLPVariables() const = 0;
  // Readies the sensitivity data that flow coefficients are computed from; false when it
  // cannot be made.
  virtual bool PrepareSensitivities(TPowerSystem& ps) = 0;
  // Sets every LP variable's coefficient to the sensitivity of the element's flow to it: a
  // branch measured at Reference (MVA, or MW when Megawatts), an interface's MW. False when
  // the model gives none for the element (the coefficients then mean nothing).
  virtual bool ComputeFlowCoefficients(TPowerSystem& ps, TKyObject& element, const TBus* reference,
                                       bool megawatts) = 0;
  // The coefficient each LP variable holds, in order.
  virtual std::vector<double> LPCoefficients() const = 0;
  // The index of each OPF control, in order.
  virtual std::vector<int> ControlIndices() const = 0;
  // The two values per control index that violations keep with their LP values; empty when
  // the model keeps none.
  virtual std::vector<std::array<double, 2>> ControlValueTable() const { return {}; }
  // The branch flows of the model's rows are MW rather than MVA.
  virtual bool BranchFlowsInMW() const { return false; }
  // The must-include list with its elements found in the given case (empty without one).
  virtual std::vector<TCTGMustInclude> MustIncludeEntries(TPowerSystem& /*inCase*/) const { return {}; }
};

// The case's OPF model: its OPF state when that is one; null when the case has none.
IKyCTGOPFModel* CTGOPFModel(TPowerSystem& ps);

// The PTDF and OTDF of an element under a contingency for the present transfer direction.
using TViolationSensitivityFunction = void (*)(TPowerSystem& ps, TCtgRec* contingency,
                                               const TKyObject* element, double& ptdf,
                                               double& otdf);
// Installs the function (null removes it); answers the one installed before.
TViolationSensitivityFunction SetViolationSensitivityFunction(TViolationSensitivityFunction function);
// Both values from the installed function; false (both 0) when none is installed.
bool CalculateViolationSensitivity(TPowerSystem& ps, TCtgRec* contingency, const TKyObject* element,
                                   double& ptdf, double& otdf);

}  // namespace ky
