#include <gtest/gtest.h>

#include <string>

#include "case/OPFSystem.h"
#include "network/Bus.h"
#include "network/Gen.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace {

constexpr std::uint16_t kGenMW = 93, kGenParFac = 99, kGenIOB = 104, kGenCostModel = 114,
                        kGenLPMW = 254, kCTGMakeUpGen = 809, kGenStatus = 92, kGenBidMW = 116,
                        kGenVoltSet = 100, kGenCostCurvePoints = 251;

class GenFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_ = ps_.GetBus(ps_.InsertBus(
        new TBus(&ps_, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
    gen_ = ps_.GetGen(ps_.InsertGen(new TGen("1", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F)));
    BusAddGen(*bus_, gen_);
  }
  TOPFSystem ps_{"Gens"};
  TBus* bus_ = nullptr;
  TGen* gen_ = nullptr;
};

TEST_F(GenFieldsTest, MWEntryIsStoredPerUnit) {
  const double base = GetDisplaySBase();
  ASSERT_TRUE(gen_->PutData(kGenMW, "50"));
  EXPECT_NEAR(gen_->GetGenMW(), 50 / base, 1e-6);
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(gen_->SGGetValue(kGenMW, 0, 0, valid)), 50, 1e-4);
}

TEST_F(GenFieldsTest, SecondParticipationFactorAndMakeUp) {
  for (const char* text : {"same", "", "-3"}) {
    gen_->SetParFac(1, 2);
    ASSERT_TRUE(gen_->PutData(kGenParFac, text, 1));
    EXPECT_EQ(gen_->GetParFac(1), -1.0F) << text;
    EXPECT_EQ(gen_->SGGetField(kGenParFac, 1, 0, 0), "same");
  }
  ASSERT_TRUE(gen_->PutData(kCTGMakeUpGen, "NO"));
  EXPECT_EQ(gen_->SGGetField(kCTGMakeUpGen, 0, 8, 2), "");
  ASSERT_TRUE(gen_->PutData(kCTGMakeUpGen, "50", 1));
  EXPECT_NEAR(gen_->GetCTGMakeUpGen(), 1.0, 1e-6);
}

TEST_F(GenFieldsTest, TogglesOfMultiStateFields) {
  bool ask = false;
  std::u16string on, off;
  gen_->SetLPMW(2);
  ASSERT_TRUE(gen_->Toggle(kGenLPMW, 0, false, false, ask, on, off, ""));
  EXPECT_EQ(gen_->GetLPMW(), 0);
  EXPECT_TRUE(ask);
  gen_->SetCostModel(KyGenCostNone);
  ASSERT_TRUE(gen_->Toggle(kGenCostModel, 0, false, false, ask, on, off, ""));
  EXPECT_EQ(gen_->GetCostModel(), KyGenCostCubic);
  EXPECT_EQ(on, u"Cubic");
}

TEST_F(GenFieldsTest, ApplicabilityByCostModel) {
  std::string reason;
  gen_->SetCostModel(KyGenCostPiecewiseLinear);
  EXPECT_EQ(gen_->CheckValidity(0, kGenIOB, 0, reason), -1);
  EXPECT_EQ(reason, "Cost for generator is modeled using a piece-wise linear cost function");
  EXPECT_EQ(gen_->CheckValidity(0, kGenBidMW, 0, reason), 1);
  gen_->SetStatus(0);
  EXPECT_EQ(gen_->CheckValidity(0, kGenIOB, 0, reason), 0);
  EXPECT_EQ(reason, "Generator is not in-service");
}

TEST_F(GenFieldsTest, RefusedEntriesKeepTheValue) {
  EXPECT_FALSE(gen_->PutData(kGenVoltSet, "-1"));
  EXPECT_FLOAT_EQ(gen_->GetVoltSetpoint(), 1.0F);
  gen_->SetCostModel(KyGenCostPiecewiseLinear);
  const int before = std::stoi(gen_->SGGetField(kGenCostCurvePoints, 0, 0, 0));
  EXPECT_FALSE(gen_->PutData(kGenCostCurvePoints, "0"));
  EXPECT_EQ(std::stoi(gen_->SGGetField(kGenCostCurvePoints, 0, 0, 0)), before);
}

TEST_F(GenFieldsTest, BidCaptionsAndDisplayedTextsRoundTrip) {
  int highest = 0;
  EXPECT_FALSE(TGen::StaticClass().SGGetFieldAvail(kGenBidMW, 50, highest, nullptr).empty());
  EXPECT_EQ(highest, 50);
  for (std::uint16_t t : {kGenMW, kGenStatus, kGenCostModel, kGenLPMW, kGenVoltSet,
                          std::uint16_t(101), std::uint16_t(2984)}) {
    const std::string before = gen_->SGGetField(t, 0, 12, 6);
    ASSERT_TRUE(gen_->PutData(t, before)) << t;
    EXPECT_EQ(gen_->SGGetField(t, 0, 12, 6), before) << t;
  }
}

}  // namespace
}  // namespace ky
