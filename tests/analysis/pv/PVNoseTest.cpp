// The base case's nose of a transfer from the slack's units to every load by its MW, each load
// at its own power factor, with the units' var limits on and off, on three public cases: the
// run at a 0.2 MW minimum step ends within 0.05 MW of import of an independent continuation
// with a step of 0.0005 MW (tests/data/analysis/pv/pv_continuation.py, its results in
// public_noses.txt beside it), solved so that its voltages hold when solved again to a far
// tighter tolerance, and leaves the case at that last solved transfer until the study's
// initial state is restored.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVStatus.h"
#include "analysis/pv/PVTestCases.h"

namespace ky {
namespace pv_nose_test {

// The independent continuation's noses by "case varlimits" key (import in MW).
std::map<std::string, double> ReferenceNoses() {
  std::map<std::string, double> noses;
  std::ifstream in(std::string(KY_TEST_DATA_DIR) + "/analysis/pv/public_noses.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, limits;
    double mw = 0;
    if (words >> name >> limits >> mw) noses[name + " " + limits] = mw;
  }
  return noses;
}

struct TNoseCase {
  const char* Case;
  bool VarLimits;
};

void PrintTo(const TNoseCase& c, std::ostream* out) { *out << c.Case << (c.VarLimits ? " with" : " without") << " var limits"; }

class PVNoseTest : public ::testing::TestWithParam<TNoseCase> {};

TEST_P(PVNoseTest, TheRunEndsAtTheLastTransferThatSolvesAndLeavesTheCaseThere) {
  const TNoseCase c = GetParam();
  const std::map<std::string, double> noses = ReferenceNoses();
  const auto reference = noses.find(std::string(c.Case) + (c.VarLimits ? " on" : " off"));
  ASSERT_NE(reference, noses.end());
  test::TProgramCaptions captions;
  test::TCountingLog quiet;
  IKyLogSink* saved = SetKyLogSink(&quiet);
  pv_test_cases::TOptionsGuard options;
  RegisterContingencyEngine();
  const std::string file = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/" + c.Case + ".raw";
  ASSERT_TRUE(test::SharedDataFile(file));
  TOPFSystem ps(c.Case);
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(file, nullptr, 0, ps, nullptr, warnings, error)) << error;
  TTesSolutionOptions::setDisableGenMVRCheck(!c.VarLimits);
  ASSERT_TRUE(pv_test_cases::Solve(ps));

  TInjectionGroup* source = pv_test_cases::AddGroup(ps, "SRC");
  TInjectionGroup* sink = pv_test_cases::AddGroup(ps, "SNK");
  for (TBus* bus : ps.Buses()) {
    if (bus->GetBusTypeCode() == KyBusTypeSlack)
      for (TGen* gen : bus->Generators())
        if (gen->IsOnline(false)) {
          gen->SetMWMax(99999.0F / GetSBase());
          source->AddOrUpdatePoint(gen, KyPointGen, false, KyPFSpecified, 1.0);
        }
    for (TBusLoad* load : bus->LoadChain())
      if (load->IsInService() && load->GetMW(false) > 0)
        sink->AddOrUpdatePoint(load, KyPointLoad, false, KyPFSpecified, load->GetMW(false) * GetSBase());
  }
  std::string m;
  TPVOptions::setPVCUseConstantPF(true);
  TPVOptions::setPVCIniStep(1.0F, m);
  TPVOptions::setPVCMinStep(0.002F, m);
  TPVOptions::setPVCReduceFactor(2.0F, m);
  TPVOptions::setPVCSkipCtg(true);
  TPVOptions::setPVCSaveToFile(false);
  TPVOptions::setPVCAutoLaunchQV(false);
  TPVOptions::setPVCStopWhenInadequate(false);
  TPVOptions::setPVCFlagInadequate(false);
  const std::string caseBefore = pv_test_cases::CaseDump(ps);
  const std::string optionsBefore = pv_test_cases::OptionsDump();

  TKyPVCurveCalculator calc(c.Case, &ps);
  calc.SetSource(source);
  calc.SetSink(sink);
  const int status = calc.Run();
  ASSERT_FALSE(calc.RunFailed(status)) << PVCStatusText(status);
  EXPECT_TRUE(calc.ReachedNose());
  const TKyPVResultListContainer* base = calc.GetResults()->BaseCase();
  const int last = base->PointCount() - 1;
  ASSERT_GT(last, 0);
  const double import = base->PointValue(KyPVColImport, last);
  EXPECT_NEAR(import, reference->second, 0.05);

  // The case stays at the nose with the options as they were: with the loads of constant
  // power held at any voltage, as in the run, the sink took the import.
  EXPECT_EQ(pv_test_cases::OptionsDump(), optionsBefore);
  TTesSolutionOptions::setMinVoltSLoad(0, m);
  TTesSolutionOptions::setMinVoltILoad(0, m);
  EXPECT_NEAR(-sink->GetNetInjectionChange() * GetSBase(), import, 1e-3);
  // Solved again to a tolerance far below the run's, its voltages stay.
  std::vector<double> voltages;
  for (const TBus* bus : ps.Buses()) voltages.push_back(bus->GetVoltPU());
  TTesSolutionOptions::setConvergenceTol(0, 1e-10L, m);
  ASSERT_TRUE(pv_test_cases::Solve(ps));
  for (std::size_t i = 0; i < voltages.size(); ++i)
    EXPECT_NEAR(ps.Buses()[i]->GetVoltPU(), voltages[i], 1e-4) << "bus " << ps.Buses()[i]->GetBusNum();
  // The study's initial state is the case as it was.
  calc.RestoreInitialState();
  EXPECT_EQ(pv_test_cases::CaseDump(ps), caseBefore);
  SetKyLogSink(saved);
}

INSTANTIATE_TEST_SUITE_P(PublicCases, PVNoseTest,
                         ::testing::Values(TNoseCase{"mp_case14_v33", true}, TNoseCase{"mp_case14_v33", false},
                                           TNoseCase{"mp_case_ieee30_v33", true},
                                           TNoseCase{"mp_case_ieee30_v33", false},
                                           TNoseCase{"mp_case118_v33", true}, TNoseCase{"mp_case118_v33", false}));

}  // namespace pv_nose_test
}  // namespace ky
