#include "stability/run/TSGenSMIB.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/FullMatrix.h"
#include "stability/engine/Generators.h"
#include "stability/engine/Integrator.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

TTSGenSMIBResult ComputeGenSMIB(TTxPowerSystem& ps, TTxIntegrationObject& integrator, TTxGenObject& gen,
                                TTSGenSMIBWork& work) {
  TTSGenSMIBResult result;
  if (ps.Network != nullptr && gen.Bus != nullptr && ps.EnsureFactorized()) {
    TComplex z;
    TComplex v;
    result.HasEquivalent = ps.DeviceEquivalent(&gen, z, v);
    if (result.HasEquivalent) {
      result.NetworkImpedance = z;
      result.NetworkImpedanceSystemBase = ComplexScale(z, gen.SystemToGenBase());
      result.InfiniteBusVoltage = v;
    }
  }

  // The derivatives of the lower and upper perturbation.
  const int n = integrator.StateCount();
  work.Lower.Reset(n);
  work.Upper.Reset(n);
  integrator.SaveStartStates();
  const TTxStateMatrix a = gen.ComputeStateMatrix(integrator, result.NetworkImpedance, nullptr, work.Upper,
                                                  work.Lower, result.InfiniteBusVoltage);

  auto matrix = std::make_unique<TKyFullMatrix>(a.Name);
  matrix->SetSize(a.Size, a.Size);
  for (int i = 0; i < a.Size; ++i)
    for (int j = 0; j < a.Size; ++j) matrix->SetValueGrow(i + 1, j + 1, a.At(i, j));
  result.Eigen = TTSEigenMatrix::CreateWithEigenvalues(std::move(matrix), ps.Frequency > 0.0 ? ps.Frequency : 60.0,
                                                       a.Labels);
  result.Current = gen.DeviceCurrent();
  result.BusVoltage = gen.Bus != nullptr ? gen.Bus->V : TComplex{};
  return result;
}

}  // namespace ky
