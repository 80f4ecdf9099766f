// Shared by the fault analysis tests: captions, log and message sinks (from the IEEE case
// fixture), the fault options and the modes restored after each test, RAW cases read from
// files or texts, and script statements run on a case.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/fault/FaultSolver.h"
#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "formats/ieee/IEEECaseFixtures.h"
#include "formats/pti/PTIRawFormat.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "objects/ScriptStatement.h"
#include "options/ApplicationOptions.h"
#include "options/FaultOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "script/ScriptCommands.h"

namespace ky {
namespace fault_case_fixture {

using C = std::complex<double>;

// The inverse of a dense complex matrix (Gauss-Jordan with partial pivoting).
inline std::vector<std::vector<C>> Inverse(std::vector<std::vector<C>> a) {
  const std::size_t n = a.size();
  std::vector<std::vector<C>> inv(n, std::vector<C>(n));
  for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
    std::swap(a[c], a[p]);
    std::swap(inv[c], inv[p]);
    const C d = a[c][c];
    for (std::size_t k = 0; k < n; ++k) {
      a[c][k] /= d;
      inv[c][k] /= d;
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const C f = a[r][c];
      for (std::size_t k = 0; k < n; ++k) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  return inv;
}

// The sections of a small RAW case after its area records: one zone, one owner, nothing else.
inline const std::string kRawTailAfterAreas =
    " 0 /End of Area interchange data, Begin Two-terminal dc line data\n"
    " 0 /End of Two-terminal dc line data, Begin VSC dc line data\n"
    " 0 /End of VSC dc line data, Begin Impedance correction table data\n"
    " 0 /End of Impedance correction table data, Begin Multi-terminal dc line data\n"
    " 0 /End of Multi-terminal dc line data, Begin Multi-section line data\n"
    " 0 /End of Multi-section line data, Begin Zone data\n"
    "   1,'ZONE1       '\n"
    " 0 /End of Zone data, Begin Inter-area transfer data\n"
    " 0 /End of Inter-area transfer data, Begin Owner data\n"
    "   1,'OWNER1      '\n"
    " 0 /End of Owner data, Begin FACTS device data\n"
    " 0 /End of FACTS device data, Begin Switched shunt data\n"
    " 0 /End of Switched shunt data, Begin GNE device data\n"
    " 0 /End of GNE device data\n"
    "Q\n";

inline std::string Ieee14Path() { return std::string(KY_TEST_DATA_DIR) + "/formats/raw/ieee14_v32_andes.raw"; }

class FaultCaseTest : public test::IEEECaseTest {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterScriptCommands();
    RegisterFaultAnalysis();
  }
  void SetUp() override {
    test::IEEECaseTest::SetUp();
    options_ = TFaultOptions::Values();
    tolerance_ = TTesSolutionOptions::getConvergenceTol(0);
    frequency_ = TTesSimulationOptions::getFreqModel();
    SetRunMode(true);
    SetAppSubMode(4);
  }
  void TearDown() override {
    TFaultOptions::setFAFaultCurDisplayAmps(options_.FAFaultCurDisplayAmps);
    TFaultOptions::setFAPreFaultProfile(options_.FAPreFaultProfile);
    TFaultOptions::setFASetTRRatio(options_.FASetTRRatio);
    TFaultOptions::setFASetLineCharging(options_.FASetLineCharging);
    TFaultOptions::setFASetShuntElements(options_.FASetShuntElements);
    TFaultOptions::setFAIECVolt(options_.FAIECVolt);
    TFaultOptions::setFAIECPowerFactor(options_.FAIECPowerFactor);
    std::string message;
    TTesSolutionOptions::setConvergenceTol(0, tolerance_, message);
    TTesSimulationOptions::setFreqModel(frequency_, message);
    SetRunMode(false);
    SetAppSubMode(0);
    test::IEEECaseTest::TearDown();
  }

  // Reads a RAW file, or the text when one is given, into the case.
  void ReadRaw(TPowerSystem& ps, const std::string& path, const std::string* text = nullptr) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(path, text, 0, ps, &log_, warnings, error)) << error;
  }

  static void SetProfile(int profile, bool ratioOne = true, bool chargingZero = true, int shuntMode = 2,
                         double iec = 1.0) {
    TPowerSystemSC::SetPreFaultProfile(profile);
    TPowerSystemSC::SetProfileOptions(ratioOne, chargingZero, shuntMode);
    TPowerSystemSC::SetIECVoltage(iec);
  }

  // Runs script statements on the case; the error text when one fails.
  static std::string Run(TPowerSystem& ps, const std::string& statements) {
    TScriptStatementList list;
    std::string error;
    if (!ParseScriptStatements(statements, list, error)) return error;
    TKyGenericDataModel* model = &ps;
    if (!RunScriptStatements(model, list, nullptr, error)) return error.empty() ? "failed" : error;
    return {};
  }

  static void TightTolerance() {
    std::string message;
    TTesSolutionOptions::setConvergenceTol(0, 1e-9L, message);
  }

 private:
  TFaultDefaults options_;
  long double tolerance_ = 0;
  long double frequency_ = 60;
};

}  // namespace fault_case_fixture
}  // namespace ky
