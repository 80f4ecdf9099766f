// CalculateRXBGFromLengthConfigCondType: the branches that name a conductor type and tower
// configuration take what the line-parameter calculator answers, after every answer was
// checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/NativeCaseFixture.h"
#include "network/branches/BuiltInLineParameterCalculator.h"
#include "network/branches/LineParameterCalculator.h"
#include "network/buses/Bus.h"
#include "network/branches/TRLine.h"
#include "objects/KyDataModelHolder.h"
#include "options/SolutionOptions.h"
#include "objects/ModeFlags.h"
#include "script/ScriptCommands.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace line_parameter_script_test {

// Answers a fixed result; Fail spoils the answer for the branch with that conductor type.
class TFakeCalculator : public ILineParameterCalculator {
 public:
  bool Available() const override { return true; }
  std::optional<TLineParameterResult> Calculate(const TLineParameterRequest& request, std::string&) override {
    ++calls;
    TLineParameterResult r;
    r.ConductorType = request.ConductorType;
    r.TowerConfiguration = request.TowerConfiguration;
    r.Length = 5;
    r.LengthUnit = 1;
    r.R = request.ConductorType == fail ? 0 : 0.01;
    r.X = request.ConductorType == fail ? 0 : 0.1;
    r.B = 0.02;
    r.Ratings = {100, 110, 120, 130, 140, 150, 160, 170};
    return r;
  }
  int calls = 0;
  std::u16string fail;
};

class LineParameterScriptTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { test::RegisterScriptServices(); }
  void SetUp() override {
    previousLog_ = SetKyLogSink(&quiet_);
    SetRunMode(false);
    auto ps = std::make_unique<TOPFSystem>("Lines");
    test::BuildEveryKindCase(*ps);
    ps_ = ps.get();
    SetModelAt(std::move(ps), KyFullCaseSlot);
  }
  void TearDown() override {
    SetLineParameterCalculator(nullptr);
    test::ResetScriptCaseState();
    SetKyLogSink(previousLog_);
  }
  bool Run(const std::string& statement) {
    error_.clear();
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    return RunScriptText(model, &quiet_, statement + ";\n", error_);
  }
  TPowerSystem* ps_ = nullptr;
  test::TCountingLog quiet_;
  IKyLogSink* previousLog_ = nullptr;
  std::string error_;
};

TEST_F(LineParameterScriptTest, BranchesTakeTheCheckedAnswersOrNoneChanges) {
  TTRLine* first = ps_->FirstBranch();
  ASSERT_NE(first, nullptr);
  TTRLine* second = first->NextBranch();
  ASSERT_NE(second, nullptr);
  first->SetConductorType(u"Drake");
  first->SetTowerConfiguration(u"H-frame");
  second->SetConductorType(u"Falcon");
  second->SetTowerConfiguration(u"H-frame");
  const double r1 = first->GetR();
  // Without a calculator the command fails and says why.
  EXPECT_FALSE(Run("CalculateRXBGFromLengthConfigCondType()"));
  EXPECT_NE(error_.find("no line parameter calculator"), std::string::npos) << error_;
  TFakeCalculator fake;
  SetLineParameterCalculator(&fake);
  fake.fail = u"Falcon";
  EXPECT_FALSE(Run("CalculateRXBGFromLengthConfigCondType()"));
  EXPECT_NE(error_.find("series impedance of 0"), std::string::npos) << error_;
  EXPECT_EQ(first->GetR(), r1);  // the first answer was good, but nothing was written
  fake.fail.clear();
  ASSERT_TRUE(Run("CalculateRXBGFromLengthConfigCondType()")) << error_;
  EXPECT_EQ(fake.calls, 4);
  EXPECT_FLOAT_EQ(static_cast<float>(first->GetX()), 0.1F);
  EXPECT_FLOAT_EQ(static_cast<float>(second->GetB()), 0.02F);
  EXPECT_NEAR(first->GetLength(), 3.10686, 1e-5);
  EXPECT_GT(first->GetRatings()[7], 0.0F);  // all eight ratings
  EXPECT_FLOAT_EQ(first->GetRatings()[7] / first->GetRatings()[0], 1.7F);
}

// The program's own calculator computes a branch from its conductor, spacing and length in
// miles on its from bus's voltage; a branch whose tower configuration gives no spacing fails
// the command, naming the branch, and changes nothing.
TEST_F(LineParameterScriptTest, TheBuiltInCalculatorComputesFromConductorSpacingAndLength) {
  InstallBuiltInLineParameterCalculator();
  TTRLine* line = ps_->FirstBranch();
  ASSERT_NE(line, nullptr);
  line->SetConductorType(u"Drake");
  line->SetTowerConfiguration(u"25 25 50");
  line->SetLength(100);
  ASSERT_TRUE(Run("CalculateRXBGFromLengthConfigCondType()")) << error_;
  const double kv = line->GetFromBus()->GetNomVolt();
  const double zBase = kv * kv / GetSBase();
  const TLineConstants c = LineConstantsPerMile(*FindConductor(u"Drake"), {25, 25, 50, 1, 0});
  // The branch keeps single precision.
  EXPECT_NEAR(line->GetR() / (0.1284 * 100 / zBase), 1, 1e-6);
  EXPECT_NEAR(line->GetX() / (c.X * 100 / zBase), 1, 1e-6);
  EXPECT_NEAR(line->GetX() * zBase / 100 / 0.8170347, 1, 1e-6);  // ohm per mile, by hand
  EXPECT_NEAR(line->GetB() / (c.B * 100 * zBase), 1, 1e-6);
  const double x = line->GetX();
  line->SetTowerConfiguration(u"H-frame");
  EXPECT_FALSE(Run("CalculateRXBGFromLengthConfigCondType()"));
  EXPECT_NE(error_.find("gives no phase spacing"), std::string::npos) << error_;
  EXPECT_EQ(line->GetX(), x);
}

}  // namespace line_parameter_script_test
}  // namespace ky
