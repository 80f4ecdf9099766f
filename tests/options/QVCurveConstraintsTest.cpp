#include "options/QVCurveConstraints.h"

#include <gtest/gtest.h>

#include <string>

#include "options/QVOptions.h"

namespace ky {
namespace qv_curve_constraints_test {

// Sets the QV options' voltages and step for one test and puts the former ones back.
class QVCurveConstraintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    min_ = TQVOptions::getqvMinVolt();
    max_ = TQVOptions::getqvMaxVolt();
    step_ = TQVOptions::getqvStepSize();
    std::string message;
    TQVOptions::setqvMinVolt(0.5, message);
    TQVOptions::setqvMaxVolt(1.2, message);
    TQVOptions::setqvStepSize(0.05, message);
  }
  void TearDown() override {
    std::string message;
    TQVOptions::setqvMinVolt(min_, message);
    TQVOptions::setqvMaxVolt(max_, message);
    TQVOptions::setqvStepSize(step_, message);
  }
  float min_ = 0, max_ = 0, step_ = 0;
};

TEST_F(QVCurveConstraintsTest, ValuesNotGivenFollowTheOptions) {
  TQVCurveConstraints c;
  EXPECT_FLOAT_EQ(c.GetMinVoltage(), 0.5F);
  EXPECT_FLOAT_EQ(c.GetMaxVoltage(), 1.2F);
  EXPECT_FLOAT_EQ(c.GetVoltageStep(), 0.05F);
  EXPECT_TRUE(c.IsDefault());

  c.SetVoltageStep(-0.02);
  EXPECT_FLOAT_EQ(c.GetVoltageStep(), 0.02F);
  EXPECT_FALSE(c.IsDefault());
  c.SetVoltageStep(0);
  EXPECT_FLOAT_EQ(c.GetVoltageStep(), 0.05F);

  c.SetMinVoltage(-1);
  c.SetMaxVoltage(-1);
  EXPECT_FLOAT_EQ(c.GetMinVoltage(), 0.5F);
  EXPECT_FLOAT_EQ(c.GetMaxVoltage(), 1.2F);
  c.SetMinVoltage(0);
  EXPECT_FLOAT_EQ(c.GetMinVoltage(), 0.0F);
  // Within 1e-4 of the option still counts as the option's value.
  c.SetMinVoltage(0.50005);
  EXPECT_TRUE(c.IsDefault());
}

}  // namespace qv_curve_constraints_test
}  // namespace ky
