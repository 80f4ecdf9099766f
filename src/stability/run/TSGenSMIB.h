// One generator of a running simulation against the single-machine-infinite-bus equivalent
// of the network it sees: the network impedance behind its bus and the infinite-bus voltage
// from the factorised admittance matrix, the state matrix of its machine, exciter, governor
// and stabilizer linearised against that equivalent at the present operating point, and
// its eigenvalues with participation factors. The engine is left as it was found.
#pragma once

#include <memory>

#include "foundation/Complex.h"
#include "foundation/KyVector.h"
#include "stability/records/TSEigenMatrix.h"

namespace ky {

class TTxGenObject;
class TTxIntegrationObject;
class TTxPowerSystem;
class TTSMapPowerSystem;

struct TTSGenSMIBResult {
  // False when the admittance matrix could not be factorised: the impedances and the
  // infinite-bus voltage are then 0 and the state matrix is built against them.
  bool HasEquivalent = false;
  // The network impedance on the generator's MVA base and on the system base.
  TComplex NetworkImpedance;
  TComplex NetworkImpedanceSystemBase;
  TComplex InfiniteBusVoltage;
  // The generator's current at its bus and that bus's voltage, after everything is restored.
  TComplex Current;
  TComplex BusVoltage;
  std::unique_ptr<TTSEigenMatrix> Eigen;
};

// Work space as long as the engine's state count, kept across generators.
struct TTSGenSMIBWork {
  TKyDVector Lower;
  TKyDVector Upper;
};

// The analysis of Gen in the power system PS whose states Integrator holds. The
// integrator's reference copy takes the present states first (the linearisation is about
// them); its state vector and the generator's terminal values are unchanged afterwards.
TTSGenSMIBResult ComputeGenSMIB(TTxPowerSystem& ps, TTxIntegrationObject& integrator, TTxGenObject& gen,
                                TTSGenSMIBWork& work);

// The analysis of every generator of the map that has an engine twin: each keeps its
// eigenvalues, their count, the count of zero ones (magnitude below 1e-6) and the smallest
// and largest real part in its summary; generators without a twin keep none. The solution's
// stamp takes the present time. Answers the largest eigenvalue count (0 without an engine).
int RunSMIBEigenAnalysis(TTSMapPowerSystem& map);

}  // namespace ky
