// "Set Factors" of the participation factor dialog on the 14-bus case: the refusals, the
// reserve basis, and a file that stops on a line without a factor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/generators/GenSetPFEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace gen_set_pf_test {

// Sets participation factors from a choice of scope and basis, and checks what reaches the
// generators and what the user is told. Refused choices and the confirming question go through
// port_, whose script holds the answers, while the complaint about a badly formed file arrives at
// sink_. The sink is installed for the whole program in SetUp, so TearDown has to put the previous
// one back before the fixture's own sink is destroyed.
class GenSetPFEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadIeee14(ps_));
    previous_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override { SetKyMessageSink(previous_); }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  test::TScriptedPort port_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(GenSetPFEditorTest, RefusalsAskNothingAndTheReserveOfAnOverloadedUnitIsNegative) {
  TGenSetPFChoice choice;
  choice.Scope = KyParFacScopeArea;  // no area chosen
  EXPECT_FALSE(SetGeneratorParticipationFactors(ps_, port_, choice));
  choice.Scope = KyParFacScopeZone;
  EXPECT_FALSE(SetGeneratorParticipationFactors(ps_, port_, choice));
  choice.Basis = 3;
  choice.FileName = "/nonexistent/factors.txt";
  EXPECT_FALSE(SetGeneratorParticipationFactors(ps_, port_, choice));
  // Three refusals give three messages, and no answer is scripted because none of them gets as far
  // as the question.
  EXPECT_EQ(port_.messages.size(), 3U);
  EXPECT_NE(port_.messages[2].find("does not exist"), std::string::npos);

  TGen* g1 = ps_.GetGenByBusAndID(1, "1");
  TGen* g2 = ps_.GetGenByBusAndID(2, "1");
  ASSERT_TRUE(g1 && g2);
  // The scope below is a single area, so both units must lie in it for their factors to be set.
  ASSERT_EQ(g1->GetBus()->GetArea(), g2->GetBus()->GetArea());
  g1->SetMWMax(1.0F);
  g1->SetMW(1.5F);  // above its maximum
  g2->SetMWMax(1.0F);
  g2->SetMW(0.25F);
  g2->SetStatus(0);  // offline: its output still counts
  const double before = ps_.GetGenByBusAndID(3, "1") ? ps_.GetGenByBusAndID(3, "1")->GetParFac(0) : 0;
  choice = {};
  choice.Scope = KyParFacScopeArea;
  choice.AreaSlot = ps_.FindAreaIndex(g1->GetBus()->GetArea()->GetNumber());
  choice.Basis = 1;
  // Answer 0 to the question calls the action off and the call returns false. Answer 1 lets the
  // same choice go through.
  port_.script = {{"participation factors", 0}};
  EXPECT_FALSE(SetGeneratorParticipationFactors(ps_, port_, choice));
  port_.script = {{"participation factors", 1}};
  ASSERT_TRUE(SetGeneratorParticipationFactors(ps_, port_, choice));
  const double base = GetSBase();
  // The factor is the maximum less the output, in MW: (1.0 - 1.5) * 100 = -50 on a base of 100. It
  // is not cut off at 0. The second unit gets (1.0 - 0.25) * 100 = 75.
  EXPECT_NEAR(g1->GetParFac(0), -0.5 * base, 1e-3);
  EXPECT_NEAR(g2->GetParFac(0), 0.75 * base, 1e-3);
  TGen* g3 = ps_.GetGenByBusAndID(3, "1");
  if (g3 && g3->GetBus()->GetArea() != g1->GetBus()->GetArea()) {
    EXPECT_DOUBLE_EQ(g3->GetParFac(0), before) << "other areas keep theirs";
  }
}

TEST_F(GenSetPFEditorTest, AFileLineWithoutAFactorStopsAfterTheLinesBeforeIt) {
  const std::string file = ky::test::UniqueTempPath("ky_gen_set_pf_test.txt").string();
  {
    std::ofstream out(file);
    // The line for bus 3 has no factor. Buses 1 and 2 come before it and keep 11.5 and 22.5; bus 6
    // comes after it and is not reached. The inner block closes the file before it is read.
    out << "BUS NUMBERS\n1, 1, 11.5\n2, 1, 22.5\n3, 1\n6, 1, 66\n";
  }
  TGenSetPFChoice choice;
  choice.Basis = 3;
  choice.FileName = file;
  choice.SetAreaControl = false;
  port_.script = {{"participation factors", 1}};
  // False does not mean that nothing changed: the factors read before the bad line stay written.
  EXPECT_FALSE(SetGeneratorParticipationFactors(ps_, port_, choice));
  std::filesystem::remove(file);
  EXPECT_FLOAT_EQ(ps_.GetGenByBusAndID(1, "1")->GetParFac(0), 11.5F);
  EXPECT_FLOAT_EQ(ps_.GetGenByBusAndID(2, "1")->GetParFac(0), 22.5F);
  ASSERT_TRUE(ps_.GetGenByBusAndID(6, "1"));
  EXPECT_NE(ps_.GetGenByBusAndID(6, "1")->GetParFac(0), 66.0F);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("is not properly formatted"), std::string::npos);
}

}  // namespace gen_set_pf_test
}  // namespace ky
