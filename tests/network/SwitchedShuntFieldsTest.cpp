#include <gtest/gtest.h>

#include <array>
#include <string>

#include "case/OPFSystem.h"
#include "network/Bus.h"
#include "network/SwitchedShunt.h"

namespace ky {
namespace {

constexpr std::uint16_t kSSCMode = 82, kSSNMVR = 84, kSSVHigh = 85, kSteps = 443,
                        kMvarPerStep = 444, kRegulates = 974, kStatus = 81;

class SwitchedShuntFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_ = ps_.GetBus(ps_.InsertBus(
        new TBus(&ps_, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    std::array<float, 10> mvar{0.1F};
    std::array<std::int16_t, 10> steps{2};
    shunt_ = new TSwitchedSHunt(bus_, nullptr, 1, KySSModeFixed, 1, 1.05F, 0.95F, 0.1F, mvar,
                                steps, false, "1", KySSRegulatesVolt, 0, 0, 0);
    TSwitchedShuntList(*bus_).AddShunt(shunt_);
  }
  void TearDown() override { TSwitchedShuntList(*bus_).FreeAll(); }
  TOPFSystem ps_{"Shunts"};
  TBus* bus_ = nullptr;
  TSwitchedSHunt* shunt_ = nullptr;
};

TEST_F(SwitchedShuntFieldsTest, ControlModeEntry) {
  struct Case { const char* text; std::uint8_t mode; };
  const Case cases[] = {{" d", KySSModeDiscrete}, {"X", KySSModeDiscrete}, {"2", KySSModeContinuous},
                        {"bus", KySSModeBusShunt}, {"F", KySSModeFixed}};
  for (const Case& c : cases) {
    EXPECT_TRUE(shunt_->PutData(kSSCMode, c.text)) << c.text;
    EXPECT_EQ(shunt_->GetControlMode(), c.mode) << c.text;
  }
}

TEST_F(SwitchedShuntFieldsTest, BlockEntryRaisesTheCount) {
  ASSERT_TRUE(shunt_->PutData(kSteps, "-3", 2));
  EXPECT_EQ(shunt_->GetBlockCount(), 3);
  EXPECT_EQ(shunt_->GetBlock(2).Steps, 0);
  EXPECT_EQ(shunt_->GetBlock(2).MvarPerStep, 0.0F);
  bool valid = false;
  EXPECT_EQ(shunt_->SGGetValue(kMvarPerStep, 7, 0, valid), 0.0L);
  EXPECT_TRUE(valid);
}

TEST_F(SwitchedShuntFieldsTest, RegulatesTexts) {
  shunt_->PutData(kRegulates, "wind mvar");
  EXPECT_EQ(shunt_->GetRegulates(), KySSRegulatesGenMvar);
  EXPECT_TRUE(shunt_->GetWind());
  shunt_->PutData(kRegulates, "Volts");
  EXPECT_EQ(shunt_->GetRegulates(), KySSRegulatesVolt);
}

TEST_F(SwitchedShuntFieldsTest, FixedShuntApplicability) {
  std::string reason;
  EXPECT_EQ(shunt_->CheckValidity(0, kSSVHigh, 0, reason), -1);
  EXPECT_EQ(reason, "Switched shunt has a fixed value");
  EXPECT_EQ(shunt_->CheckValidity(0, kSSNMVR, 0, reason), 1);
  shunt_->PutData(kStatus, "Open");
  EXPECT_EQ(shunt_->CheckValidity(0, kSSNMVR, 0, reason), 0);
  EXPECT_EQ(reason, "Switched shunt is not in-service");
}

TEST_F(SwitchedShuntFieldsTest, WritingADisplayedTextBackChangesNothing) {
  for (std::uint16_t t : {kStatus, kSSCMode, kSSNMVR, kSSVHigh, std::uint16_t(86), kRegulates,
                          std::uint16_t(1053)}) {
    const std::string before = shunt_->SGGetField(t, 0, 12, 6);
    ASSERT_TRUE(shunt_->PutData(t, before)) << t;
    EXPECT_EQ(shunt_->SGGetField(t, 0, 12, 6), before) << t;
  }
}

}  // namespace
}  // namespace ky
