/*
 * Runs a small-signal eigenvalue analysis of generators, one at a time, against an impedance and a
 * voltage that stand for the rest of the network. ComputeGenSMIB takes that equivalent from the
 * factorised network, has the generator build its state matrix and turns the matrix into
 * eigenvalues. RunSMIBEigenAnalysis calls it for each map record with an engine generator and
 * condenses the rows into the record's summary. One work space is passed from generator to
 * generator.
 */
#include "stability/run/TSGenSMIB.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/FullMatrix.h"
#include "stability/engine/Generators.h"
#include "stability/engine/Integrator.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSMapPowerSystem.h"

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
  // The reference copy must hold the present states before the matrix is built, as the
  // perturbations are taken about it.
  integrator.SaveStartStates();
  const TTxStateMatrix a = gen.ComputeStateMatrix(integrator, result.NetworkImpedance, nullptr, work.Upper,
                                                  work.Lower, result.InfiniteBusVoltage);

  auto matrix = std::make_unique<TKyFullMatrix>(a.Name);
  matrix->SetSize(a.Size, a.Size);
  // At counts from 0 and the full matrix from 1: element (0, 0) goes to (1, 1).
  for (int i = 0; i < a.Size; ++i)
    for (int j = 0; j < a.Size; ++j) matrix->SetValueGrow(i + 1, j + 1, a.At(i, j));
  result.Eigen = TTSEigenMatrix::CreateWithEigenvalues(std::move(matrix), ps.Frequency > 0.0 ? ps.Frequency : 60.0,
                                                       a.Labels);
  result.Current = gen.DeviceCurrent();
  result.BusVoltage = gen.Bus != nullptr ? gen.Bus->V : TComplex{};
  return result;
}

int RunSMIBEigenAnalysis(TTSMapPowerSystem& map) {
  int largest = 0;
  TTxSolutionObject* engine = map.Engine();
  TTSGenSMIBWork work;
  for (const auto& record : map.GenRecords) {
    TTSGenSummary& s = record->Summary;
    // Old results go before the twin test, so a generator that has lost its twin does not keep
    // stale eigenvalues.
    s.EigenCalculated = false;
    s.Eigenvalues.clear();
    s.EigenvalueCount = s.ZeroEigenvalueCount = 0;
    s.MinimumEigenvalue = s.MaximumEigenvalue = 0;
    auto* gen = dynamic_cast<TTxGenObject*>(record->EngineObject);
    if (engine == nullptr || gen == nullptr) continue;
    const TTSGenSMIBResult r = ComputeGenSMIB(engine->PowerSystemOf(), engine->Integrator(), *gen, work);
    const int n = r.Eigen ? r.Eigen->Size() : 0;
    s.EigenCalculated = true;
    s.EigenvalueCount = n;
    for (int k = 1; k <= n; ++k) {
      const TTSEigenMatrixRow& row = *r.Eigen->Row(k);
      s.Eigenvalues.emplace_back(row.EigenReal, row.EigenImag);
      if (std::hypot(row.EigenReal, row.EigenImag) < 1e-6) ++s.ZeroEigenvalueCount;
      const auto re = static_cast<float>(row.EigenReal);
      // The first row seeds both extremes. With real parts -5 and -0.2 the maximum is -0.2;
      // starting from 0 it would stay 0.
      if (k == 1 || re < s.MinimumEigenvalue) s.MinimumEigenvalue = re;
      if (k == 1 || re > s.MaximumEigenvalue) s.MaximumEigenvalue = re;
    }
    largest = std::max(largest, n);
  }
  map.Solution().EigenAnalysisStamp = NowAsDateTime();
  return largest;
}

}  // namespace ky
