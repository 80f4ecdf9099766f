// The QV run on the IEEE 14-bus case, buses 14 and 9, the base case and two line outages,
// against separate power flows: each recorded point is solved again with a generator of
// unlimited Mvar holding the bus at the point's voltage, and its output must equal the
// condenser's. The run saves its results, extra-monitoring and individual files; the curves
// are read back from the individual files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/qv/QVObjectTypes.h"
#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVTestCases.h"
#include "case/CTGSet.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "options/CTGOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace qv_ieee14_test {

std::vector<std::string> FileLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class Ieee14QV : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterQVObjectTypes(); }
  void SetUp() override {
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterContingencyEngine();
    std::string m;
    TTesSolutionOptions::setConvergenceTol(0, 1e-8L, m);
    TTesSolutionOptions::setChkAreaInt(false);
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/ieee14_v32_andes.raw", nullptr, 0, ps_,
                                   nullptr, warnings, error))
        << error;
    ASSERT_TRUE(qv_test_cases::Solve(ps_));
    for (auto [from, to] : {std::pair{6, 13}, std::pair{9, 10}})
      for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
        if (b->GetFromBus()->GetBusNum() == from && b->GetToBus()->GetBusNum() == to) {
          TCtgRec* r = ps_.CTGSet().Add(
              std::make_unique<TCtgRec>("Open " + std::to_string(from) + "-" + std::to_string(to), &ps_));
          r->AddBranchAction(*b, true);
        }
    ASSERT_EQ(ps_.CTGSet().Records().size(), 2U);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    SetKyLogSink(savedLog_);
  }

  // The condenser outputs (Mvar) of separate power flows at the voltages, starting from the
  // scenario's solved state and walking from the base voltage outward (as the run does).
  std::vector<double> SeparateFlows(TSystemState& initial, TCtgRec* outage, TBus* bus, const std::vector<float>& up,
                                    const std::vector<float>& down) {
    std::vector<double> out;
    initial.Restore(false, true, true);
    // The run keeps the constant-power and constant-current loads at any voltage (the
    // snapshot brought back the solution options of its time).
    std::string m;
    TTesSolutionOptions::setMinVoltSLoad(0, m);
    TTesSolutionOptions::setMinVoltILoad(0, m);
    int iterations = 0;
    if (outage) {
      EXPECT_TRUE(outage->ApplyAndSolve(KyCallerQV, &ps_, false, true, iterations));
    }
    const double base = GetSBase();
    auto* gen = new TGen("99", bus, bus, 1, 0.0F, 0.0F, -99999.0F / static_cast<float>(base),
                         99999.0F / static_cast<float>(base), static_cast<float>(bus->GetVoltPU()), 0.0F, 0.0F);
    ps_.InsertGen(gen);
    BusAddGen(*bus, gen);
    const std::int16_t type = bus->GetBusType();
    bus->SetBusType(KyBusTypeGenerator);
    ps_.SetTopologyChanged(true);
    const std::vector<std::uint8_t> modes = bus->SaveSwitchedShuntModes();
    bus->FixSwitchedShunts();
    TSystemState start(ps_, false);
    start.Capture(false, false);
    for (const std::vector<float>* run : {&up, &down}) {
      start.Restore(false, true, true);
      for (float v : *run) {
        gen->SetVoltSetpoint(v);
        EXPECT_TRUE(qv_test_cases::Solve(ps_)) << bus->GetBusNum() << " at " << v;
        EXPECT_NEAR(bus->GetVoltPU(), v, 1e-5);
        out.push_back(gen->GetMvar() * base);
      }
    }
    bus->RestoreSwitchedShuntModes(modes);
    ps_.DeleteGen(gen);
    bus->SetBusType(type);
    initial.Restore(false, true, true);
    return out;
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  qv_test_cases::TOptionsGuard options_;
  TOPFSystem ps_{"ieee14"};
  std::filesystem::path dir_ = test::UniqueTempPath("qv14");
};

TEST_F(Ieee14QV, EveryPointEqualsASeparatePowerFlowAndTheFilesAreWritten) {
  std::filesystem::create_directories(dir_);
  std::string m;
  TQVOptions::setqvDoCTGs(true);
  TQVOptions::setqvSave(true);
  TQVOptions::setqvMinVolt(0.5, m);
  ASSERT_TRUE(TQVOptions::setQVOutputFileName((dir_ / "qvrun.txt").string(), m)) << m;
  ps_.GetBusByNumber(14)->SetSelected(true);
  ps_.GetBusByNumber(9)->SetSelected(true);
  TSystemState initial(ps_, false);
  initial.Capture(false, false);

  ASSERT_EQ(RunQVAnalysis(ps_, nullptr, false), "");

  // The results file.
  const std::vector<std::string> results = FileLines(dir_ / "qvrun.txt");
  ASSERT_GE(results.size(), 2U);
  EXPECT_EQ(results.front().rfind("QV analysis launched at ", 0), 0U);
  EXPECT_EQ(results.back().rfind("QV analysis terminated at ", 0), 0U);
  EXPECT_EQ(std::count(results.begin(), results.end(),
                       "V(PU), Q_sync(MVR), Q_shunt(MVR), Q_tot(MVR), Q_res(MVR), Q_tot_res(MVR)"),
            6);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "qvrun_ExtraMonitoring.txt"));
  const std::filesystem::path individual = dir_ / "qvrun_QV_INDIVIDUAL_FILES_OUTPUT_DIR";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(individual)) {
    EXPECT_EQ(entry.path().extension(), ".txt");
    ++files;
  }
  EXPECT_EQ(files, 6);

  std::vector<TCtgRec*> scenarios{nullptr};
  for (const auto& r : ps_.CTGSet().Records()) scenarios.push_back(r.get());
  for (int number : {14, 9}) {
    TBus* bus = ps_.GetBusByNumber(number);
    for (TCtgRec* outage : scenarios) {
      SCOPED_TRACE(std::to_string(number) + (outage ? " " + outage->GetName() : std::string(" base case")));
      TQVResultListContainer* curve = FindQVResult(*bus, outage);
      ASSERT_NE(curve, nullptr);
      ASSERT_FALSE(curve->Diverged());
      // The points were freed once written; they come back from the individual file.
      EXPECT_EQ(curve->PointCount(), 0);
      std::string error;
      ASSERT_TRUE(ReadQVIndividualFile(*curve, individual.string(), error)) << error;
      ASSERT_GT(curve->PointCount(), 10);
      // Upward points lie before the three base points (highest first), downward ones after.
      int baseAt = 0;
      while (baseAt < curve->PointCount() && curve->PointQsync(baseAt) != 0.0F) ++baseAt;
      std::vector<float> up, down;
      for (int i = baseAt - 1; i >= 0; --i) up.push_back(curve->PointV(i));
      for (int i = baseAt + 3; i < curve->PointCount(); ++i) down.push_back(curve->PointV(i));
      EXPECT_GE(up.size(), 5U);
      EXPECT_GE(down.size(), 5U);
      const std::vector<double> flows = SeparateFlows(initial, outage, bus, up, down);
      ASSERT_EQ(flows.size(), up.size() + down.size());
      float minQ = 1e9F, minV = 0;
      for (std::size_t k = 0; k < flows.size(); ++k) {
        const int i = k < up.size() ? baseAt - 1 - static_cast<int>(k) : baseAt + 3 + static_cast<int>(k - up.size());
        EXPECT_NEAR(curve->PointQsync(i), flows[k], 0.1) << "at " << curve->PointV(i);
      }
      for (int i = 0; i < curve->PointCount(); ++i)
        if (curve->PointQsync(i) < minQ) {
          minQ = curve->PointQsync(i);
          minV = curve->PointV(i);
        }
      bool missing = false;
      // The points read back carry the file's four decimals.
      EXPECT_NEAR(curve->GetVital(qvfield::Qmin, missing), minQ, 1e-4);
      EXPECT_NEAR(curve->GetVital(qvfield::VQmin, missing), minV, 1e-4);
    }
  }
  // The case is back where it was.
  EXPECT_EQ(ps_.GetBusByNumber(14)->Generators().size(), 0U);
}

}  // namespace qv_ieee14_test
}  // namespace ky
