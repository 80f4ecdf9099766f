#include <gtest/gtest.h>

#include <string>

#include "case/OPFSystem.h"
#include "foundation/NumberFormat.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/QVOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace bus_qv_test {

constexpr std::uint16_t kMinVolt = 532, kMaxVolt = 533, kStep = 534;

class BusQVTest : public ::testing::Test {
 protected:
  void SetUp() override { bus_ = test::AddTestBus(ps_, 1, test::TTestBus().AtVoltage(1.02)); }

  TOPFSystem ps_{"QV"};
  TBus* bus_ = nullptr;
};

TEST_F(BusQVTest, OwnSettingsAreDroppedOnceTheyEqualTheOptions) {
  const float defMin = TQVOptions::getqvMinVolt();
  const float defMax = TQVOptions::getqvMaxVolt();
  const float defStep = TQVOptions::getqvStepSize();
  // Without own settings the fields are not valid; their extended text gives the options'.
  EXPECT_EQ(bus_->SGGetField(kMaxVolt, 0, 0, 3), "");
  EXPECT_EQ(bus_->SGGetFieldExtended(kMaxVolt, 0, 0, 3), FormatRealWithDecimalsDot(0, 3, defMax));
  EXPECT_TRUE(bus_->PutData(kStep, "  "));  // blank without a record: nothing is made
  EXPECT_EQ(bus_->GetQVConstraints(), nullptr);

  ASSERT_TRUE(bus_->PutData(kMinVolt, "0.5"));
  ASSERT_TRUE(bus_->PutData(kStep, "-0.02"));  // a step is a magnitude
  EXPECT_TRUE(bus_->PutData(kMinVolt, "abc"));  // refused text: the value stays
  float minVolt = 0, maxVolt = 0, step = 0;
  ASSERT_NE(bus_->GetQVConstraintValues(minVolt, maxVolt, step), nullptr);
  EXPECT_FLOAT_EQ(minVolt, 0.5F);
  EXPECT_FLOAT_EQ(maxVolt, defMax);
  EXPECT_FLOAT_EQ(step, 0.02F);
  EXPECT_EQ(bus_->SGGetFieldExtended(kMinVolt, 0, 0, 2), "0.50");

  // Back to the options' values, the last one only within 1e-4: the record goes.
  bus_->SetQVConstraint(0, defMin);
  bus_->SetQVConstraint(7, 3.0);  // no such kind
  ASSERT_NE(bus_->GetQVConstraints(), nullptr);
  bus_->SetQVConstraint(2, defStep + 0.00005);
  EXPECT_EQ(bus_->GetQVConstraints(), nullptr);
  EXPECT_EQ(bus_->GetQVConstraintValues(minVolt, maxVolt, step), nullptr);
  EXPECT_FLOAT_EQ(minVolt, defMin);
  EXPECT_FLOAT_EQ(step, defStep);
}

TEST_F(BusQVTest, FictitiousGeneratorTakesTheFirstFreeID) {
  test::AddTestGen(ps_, bus_, "1", 0.1F);
  test::AddTestGen(ps_, bus_, "3", 0.1F);
  bus_->SetBusType(KyBusTypeLoad);
  TGen* gen = bus_->AddQVFictitiousGen();
  ASSERT_NE(gen, nullptr);
  EXPECT_EQ(gen->GetID(), "2");
  EXPECT_EQ(bus_->FindGen("2"), gen);
  EXPECT_EQ(bus_->GetBusType(), KyBusTypeGenerator);
  EXPECT_EQ(gen->GetRegBus(), bus_);
  EXPECT_FLOAT_EQ(gen->GetVoltSetpoint(), 1.02F);
  EXPECT_FLOAT_EQ(gen->GetMWMax(), 0.0F);
  EXPECT_NEAR(gen->GetMvarMax() * GetSBase(), 9999.9, 1e-2);
  EXPECT_NEAR(gen->GetMvarMin() * GetSBase(), -9999.9, 1e-2);
}

}  // namespace bus_qv_test
}  // namespace ky
