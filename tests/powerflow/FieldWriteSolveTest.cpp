// A branch status written as a field (a grid, an auxiliary file, a script's SetData, a
// schedule) in a case that holds its solution structures reaches the next plain solution,
// and a branch closed again counts with its flow.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace field_write_solve_test {

class FieldWriteSolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    RegisterAuxFileServices();
    Load(solved_);
    Load(fresh_);
    scope_.Values().ChkAreaInt = false;
  }
  void TearDown() override { SetKyLogSink(previousLog_); }
  void Load(TOPFSystem& ps) {
    TKyGenericDataModel* model = &ps;
    std::string error;
    ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model, KyAuxFileKindAux, &log_,
                            error))
        << error;
  }
  static void Solve(TPowerSystem& ps) {
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
    ASSERT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  }
  static double FlowAtFrom(TPowerSystem& ps, int from, int to) {
    TTRLine* branch = ps.FindBranch(from, to, "1");
    return branch->GetMWFlowAtBus(branch->GetFromBus(), false);
  }

  TSolutionOptionsScope scope_;
  TOPFSystem solved_{"IEEE 14"};
  TOPFSystem fresh_{"IEEE 14 afresh"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
};

TEST_F(FieldWriteSolveTest, AStatusWrittenAsAFieldIsTheNetworkTheNextSolutionSolves) {
  Solve(solved_);
  const double closedFlow = FlowAtFrom(solved_, 1, 5);
  ASSERT_GT(closedFlow, 0.1);  // per unit
  const std::optional<std::uint16_t> status = FindFieldTypeByVariableName("LineStatus");
  ASSERT_TRUE(status);

  // Opened by the field in the solved case; the same case solved with the branch open from
  // the start is the oracle.
  ASSERT_TRUE(solved_.FindBranch(1, 5, "1")->PutData(*status, "Open"));
  Solve(solved_);
  fresh_.FindBranch(1, 5, "1")->SetStatus(KyBranchStatusOpen);
  Solve(fresh_);
  EXPECT_NEAR(FlowAtFrom(solved_, 1, 2), FlowAtFrom(fresh_, 1, 2), 1e-5);
  for (int i = 1; i <= fresh_.BusCount(); ++i) {
    const TBus* a = solved_.GetBus(i);
    const TBus* b = fresh_.GetBusByNumber(a->GetBusNum());
    EXPECT_NEAR(a->GetVoltPU(), b->GetVoltPU(), 1e-6) << "bus " << a->GetBusNum();
    EXPECT_NEAR(a->GetAngleRad(), b->GetAngleRad(), 1e-6) << "bus " << a->GetBusNum();
  }

  // Closed again by the field: the solution is the first one, the branch with its flow.
  ASSERT_TRUE(solved_.FindBranch(1, 5, "1")->PutData(*status, "Closed"));
  Solve(solved_);
  EXPECT_NEAR(FlowAtFrom(solved_, 1, 5), closedFlow, 1e-5);
}

}  // namespace field_write_solve_test
}  // namespace ky
