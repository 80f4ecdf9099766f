// The OPF parameters a case holds (the values of the dialog "Optimal Power Flow Options").
// Powers are per unit of the system MVA base.
#pragma once

#include <cstdint>

namespace ky {

struct TOPFParameters {
  float ControlTolerance = 0.1F;           // OPFCtrlTol
  std::int16_t MaxIterations = 25;         // OPFMxItr
  std::int16_t MaxLimitCheckLoops = 10;    // OPFMXOuter
  std::uint8_t PowerFlowOnFailure = 1;     // OnOPFFail
  std::uint8_t ObjectiveFunction = 0;      // OPFObFunc
  float SoftLineMultiplier = 100.0F;       // MVASK
  float SoftVoltageMultiplier = 200.0F;    // BusVK
  float SoftGenMWMultiplier = 200.0F;      // GenMWK
  std::uint8_t FlatStart = 0;              // OPFFlatStart
  std::uint8_t BranchConstraintType = 0;   // LinConType
  std::uint8_t VoltageConstraintType = 0;  // BusVoltConType
  std::uint8_t GenVoltageControls = 0;     // GenVoltRange
  std::uint8_t LTCControls = 0;            // EnableXFTaps
  std::uint8_t PhaseShifterControls = 0;   // EnableXFPhase
  float NominalLoadPrice = 2000.0F;        // LoadNominalPrice (per unit of power)
  float LoadPriceSlope = 10.0F / (100.0F * 100.0F);  // LoadLambdaScaler (per unit squared)
  float Bqo = 0.3F;
  float CostFunctionValue = 0;             // opfcostvalue (read only)
  float FurtherFactor1 = 1.0F;
  float FurtherFactor2 = 1.0F;
};

}  // namespace ky
