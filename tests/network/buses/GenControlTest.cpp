// Generator control: status changes, MW under ramp and limit rules, wind reactive limits,
// var-limit state and its oscillation count, voltage regulation, participation, value
// kinds against the base case, reserve marks and the PV/QV limit tracks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace gen_control_test {

class GenControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    bus_ = AddBus(1);
    gen_ = AddGen(bus_, "1", 0.5F);
    gen_->SetParFac(0, 2.0F);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    TTesMiscOptions::setEnforceRampLimits(false);
    TTesSolutionOptions::setPreventOscillations(true);
  }
  TBus* AddBus(int number) {
    return test::AddTestBus(ps_, number, test::TTestBus().Named("Bus"));
  }
  TGen* AddGen(TBus* bus, const std::string& id, float mw) {
    return test::AddTestGen(ps_, bus, id, mw);
  }

  test::TCountingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"GenControl"};
  TBus* bus_ = nullptr;
  TGen* gen_ = nullptr;
};

TEST_F(GenControlTest, ChangeMWFollowsRampAndLimitRules) {
  gen_->SetMWRampLimit(0, 0.01F);
  gen_->SetMWRampLimit(1, 0.02F);
  struct Row {
    bool Ramp;
    int Mode;
    double Span, Change, Expected;
  } rows[] = {
      {true, 0, 2, 0.5, 0.02},     // cut to the ramp-up limit x span
      {true, 0, 2, -0.5, -0.04},   // cut to the ramp-down limit x span
      {true, 0, 2, -0.03, -0.03},  // within the ramp
      {true, 0, -1, 0.5, 0.5},     // a negative span applies no ramp
      {false, 0, 2, 0.7, 0.7},     // no ramp, mode 0 ignores the limits
      {false, 1, 2, 0.7, 0.5},     // mode 1 keeps GenMW within [0, 1]
      {false, 1, 2, -0.9, -0.5},
  };
  for (const Row& row : rows) {
    TTesMiscOptions::setEnforceRampLimits(row.Ramp);
    gen_->SetMW(0.5F);
    EXPECT_NEAR(gen_->ChangeMW(row.Mode, false, row.Span, row.Change), row.Expected, 1e-6)
        << row.Change << " " << row.Span;
    EXPECT_NEAR(gen_->GetGenMW(), 0.5 + row.Expected, 1e-6);
  }
  // Mode 2 clamps only while the limits are enforced.
  TTesMiscOptions::setEnforceRampLimits(false);
  gen_->SetMW(0.5F);
  gen_->SetEnforceMWLimits(false);
  EXPECT_NEAR(gen_->ChangeMW(2, false, 0, 0.7), 0.7, 1e-6);
  gen_->SetMW(0.5F);
  gen_->SetEnforceMWLimits(true);
  bus_->GetArea()->SetEnforceGenMWLimits(1);
  ASSERT_TRUE(gen_->MWLimitsEnforced());
  EXPECT_NEAR(gen_->ChangeMW(2, false, 0, 0.7), 0.5, 1e-6);
}

TEST_F(GenControlTest, StatusChangesMarkTheUnitAndClosingWithRampsStartsAtMinimum) {
  EXPECT_FALSE(gen_->ChangeStatus(1));
  EXPECT_FALSE(gen_->GetStatusChanged());
  gen_->SetMWMin(0.2F);
  TTesMiscOptions::setEnforceRampLimits(true);
  EXPECT_TRUE(gen_->ChangeStatus(0));
  EXPECT_FALSE(gen_->IsOnline(false));
  EXPECT_EQ(gen_->GetMW(false), 0);
  EXPECT_TRUE(gen_->ChangeStatus(1));
  EXPECT_FLOAT_EQ(gen_->GetGenMW(), 0.2F);
  EXPECT_TRUE(gen_->GetStatusChanged());
  EXPECT_EQ(gen_->EffectiveParticipation(false, 1), 0);  // while StatusChanged
  EXPECT_TRUE(ps_.GetTopologyChanged());
}

TEST_F(GenControlTest, UnitAtItsLimitDoesNotParticipateTowardsIt) {
  gen_->SetEnforceMWLimits(true);
  bus_->GetArea()->SetEnforceGenMWLimits(1);
  gen_->SetMW(1.0F);  // at GenMWMax
  EXPECT_EQ(gen_->EffectiveParticipation(false, 0.1), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(gen_->EffectiveParticipation(false, -0.1)), 2.0F);
  gen_->SetMW(0.0F);  // at GenMWMin
  EXPECT_EQ(gen_->EffectiveParticipation(false, -0.1), 0);
  bus_->GetArea()->SetEnforceGenMWLimits(0);
  EXPECT_FLOAT_EQ(static_cast<float>(gen_->EffectiveParticipation(false, -0.1)), 2.0F);

  EXPECT_FLOAT_EQ(static_cast<float>(gen_->AGCParticipation(true)), 0.0F);  // not on AGC
  gen_->SetAGC(true);
  EXPECT_FLOAT_EQ(static_cast<float>(gen_->AGCParticipation(true)), 2.0F);
  EXPECT_DOUBLE_EQ(gen_->MWHeadroom(1), 1.0);
  EXPECT_DOUBLE_EQ(gen_->MWHeadroom(-1), 0.0);
  EXPECT_FALSE(gen_->HasMWHeadroom(-1));
  EXPECT_TRUE(gen_->HasMWHeadroom(1));
}

TEST_F(GenControlTest, WindModesSetTheReactiveLimits) {
  gen_->SetWindPowerFactor(1.0);
  gen_->SetWindControlMode(KyGenWindBoundaryPF);
  EXPECT_FLOAT_EQ(gen_->GetMvarMax(), 0.002F);
  EXPECT_FLOAT_EQ(gen_->GetMvarMin(), -0.002F);

  gen_->SetMW(1.0F);
  gen_->SetWindControlMode(KyGenWindConstantPF);
  gen_->SetWindPowerFactor(-0.9);
  const float q = static_cast<float>(std::tan(std::acos(-0.9)));
  EXPECT_NEAR(q, -0.4843F, 1e-4);
  EXPECT_FLOAT_EQ(gen_->GetMvarMax(), q);
  EXPECT_FLOAT_EQ(gen_->GetMvarMin(), q);
  EXPECT_FLOAT_EQ(gen_->GetMvar(), q);
  EXPECT_FLOAT_EQ(gen_->ReactiveRange()[1], q);
}

TEST_F(GenControlTest, CapabilityCurveHelpers) {
  gen_->EnsureCapabilityCurve();
  ASSERT_EQ(gen_->CapabilityPointCount(), 2);
  EXPECT_FLOAT_EQ(gen_->GetCapabilityCurve()->GetItem(1)->GetMW(), 1.0F);
  EXPECT_FLOAT_EQ(gen_->GetCapabilityCurve()->GetItem(1)->GetMvarMax(), 0.5F);

  gen_->ClearCapabilityCurve();
  gen_->AddCapabilityPoint(0.5F, -0.4F, 0.0F);
  gen_->AddCapabilityPoint(0.3F, -0.2F, 1.0F);
  gen_->SetUseCapCurve(true);
  auto limits = gen_->ReactiveLimitsAt(0.5F);
  EXPECT_FLOAT_EQ(limits[1], 0.4F);
  limits = gen_->ReactiveLimitsAt(2.0F);
  EXPECT_FLOAT_EQ(limits[1], 0.3F);
  const auto range = gen_->ReactiveRange();
  EXPECT_FLOAT_EQ(range[0], -0.4F);
  EXPECT_FLOAT_EQ(range[1], 0.5F);

  // A curve ending at zero maximum trims GenMWMax to the previous point.
  gen_->ClearCapabilityCurve();
  gen_->AddCapabilityPoint(0.5F, -0.5F, 0.0F);
  gen_->AddCapabilityPoint(0.4F, -0.4F, 0.8F);
  gen_->AddCapabilityPoint(0.0F, 0.0F, 1.0F);
  gen_->SetMW(0.5F);
  gen_->TrimMWMaxToCurve();
  EXPECT_FLOAT_EQ(gen_->GetMWMax(), 0.8F);
}

TEST_F(GenControlTest, VarLimitStateAndItsOscillationCount) {
  struct Row {
    float Mvar, Min, Max, VoltSet, BusV;
    bool Expected;
  } rows[] = {
      {0.5F, -0.5F, 0.5F, 1.0F, 1.0F, true},     // at the maximum
      {0.1F, -0.5F, 0.5F, 1.0F, 1.0F, false},    // within range
      {0.0F, 0.0F, 0.5F, 1.0F, 1.01F, true},     // no room down, bus above setpoint
      {0.0F, 0.0F, 0.5F, 1.0F, 0.99F, false},
      {0.0F, -0.5F, 0.0F, 1.0F, 0.99F, true},    // no room up, bus below setpoint
      {0.2F, 0.2F, 0.2F, 1.0F, 1.0F, true},      // equal limits
  };
  for (const Row& row : rows) {
    gen_->SetAtVarLimit(false);
    gen_->SetMvarMax(row.Max);
    gen_->SetMvarMin(row.Min);
    gen_->SetMvar(row.Mvar);
    gen_->SetVoltSetpoint(row.VoltSet);
    bus_->SetVoltPolar(row.BusV, 0);
    gen_->CheckVarLimit();
    EXPECT_EQ(gen_->GetAtVarLimit(), row.Expected) << row.Mvar << " " << row.BusV;
  }
  // The limit setters release a unit held at equal limits.
  gen_->SetMvarMax(0.3F);
  EXPECT_FALSE(gen_->GetAtVarLimit());

  // The fifth enforcement turns AVR off with PreventOscillations, else nothing happens.
  for (bool prevent : {false, true}) {
    TTesSolutionOptions::setPreventOscillations(prevent);
    gen_->SetAVR(true);
    gen_->SetVarLimitOscillationCount(0);
    log_.lines = 0;
    for (int k = 0; k < 5; ++k) {
      EXPECT_TRUE(gen_->GetAVR()) << k;
      gen_->CountVarLimitEnforcement();
    }
    EXPECT_EQ(gen_->GetAVR(), !prevent);
    EXPECT_EQ(log_.lines, prevent ? 1 : 0);
  }
  EXPECT_EQ(gen_->MaxVarChange(1), 0);  // AVR off
}

TEST_F(GenControlTest, RegulatesVoltageOnlyWhenEverythingAllows) {
  bus_->SetRegulationAllowed(true);
  EXPECT_TRUE(gen_->RegulatesVoltage());
  gen_->SetAtVarLimit(true);
  EXPECT_FALSE(gen_->RegulatesVoltage());
  gen_->SetAtVarLimit(false);
  gen_->SetAVR(false);
  EXPECT_FALSE(gen_->RegulatesVoltage());
  EXPECT_TRUE(ps_.GetVoltageControlChanged());
  gen_->SetAVR(true);
  ps_.SetGenRegulationOff(true);
  EXPECT_FALSE(gen_->RegulatesVoltage());
  ps_.SetGenRegulationOff(false);
  gen_->SetWindControlMode(KyGenWindConstantPF);
  EXPECT_FALSE(gen_->RegulatesVoltage());
  gen_->SetWindControlMode(KyGenWindNone);
  bus_->SetRegulationAllowed(false);
  EXPECT_FALSE(gen_->RegulatesVoltage());
  gen_->SetLDCUse(1);
  EXPECT_TRUE(gen_->UsesLDC());
  EXPECT_TRUE(gen_->RegulatesVoltage());  // a compensating unit regulates anyway

  EXPECT_DOUBLE_EQ(gen_->GetRMPCT(true, 0), 100);
  EXPECT_DOUBLE_EQ(gen_->GetRMPCT(false, 150), 150);
}

TEST_F(GenControlTest, ValueKindsReadTheBaseCaseRecord) {
  EXPECT_DOUBLE_EQ(gen_->GetMWOf(1), 0.5);  // no record: present
  TBCGen record;
  record.MW = 0.3F;
  record.MvarMax = 0.2F;
  record.VoltSet = 1.02F;
  gen_->SetBaseCaseRecord(&record);
  EXPECT_NEAR(gen_->GetMWOf(0), 0.5, 1e-7);
  EXPECT_NEAR(gen_->GetMWOf(1), 0.3, 1e-7);
  EXPECT_NEAR(gen_->GetMWOf(2), 0.2, 1e-7);
  EXPECT_NEAR(gen_->GetMWOf(3), 0.5, 1e-7);
  EXPECT_NEAR(gen_->GetMvarMaxOf(2), 0.3, 1e-7);
  EXPECT_NEAR(gen_->GetVoltSetpointOf(1), 1.02, 1e-7);
  EXPECT_FALSE(gen_->IsOnlineOf(1));
  EXPECT_TRUE(gen_->IsOnlineOf(0));
  gen_->SetBaseCaseRecord(nullptr);
}

TEST_F(GenControlTest, FrequencyModelSubtractsTheDeviation) {
  gen_->SetMWDeviation(0.1F);
  EXPECT_FLOAT_EQ(static_cast<float>(gen_->GetMW(false)), 0.5F);
  ps_.SetSysFreqModel(1);
  EXPECT_FLOAT_EQ(static_cast<float>(gen_->GetMW(false)), 0.4F);
  ps_.SetSysFreqModel(0);
}

TEST_F(GenControlTest, ReserveMarks) {
  gen_->SetReserveMaxMark(2);
  EXPECT_TRUE(gen_->TestReserveMaxMark(75, 1, 5));
  gen_->SetReserveMaxMark(1);
  EXPECT_TRUE(gen_->TestReserveMaxMark(75, 1, 0.8));
  EXPECT_FALSE(gen_->TestReserveMaxMark(75, 1, 0.7));
  EXPECT_EQ(gen_->GetReserveMaxMark(), 0);
  EXPECT_FALSE(gen_->TestReserveMaxMark(75, 1, 5));

  gen_->SetReserveMinMark(1);
  EXPECT_TRUE(gen_->TestReserveMinMark(75, 0.01, 0.05));  // small limit: 0.06 > 0.05
  EXPECT_TRUE(gen_->TestReserveMinMark(75, 1, 0.7));
  EXPECT_FALSE(gen_->TestReserveMinMark(75, 1, 0.8));
  EXPECT_EQ(gen_->GetReserveMinMark(), 0);
}

TEST_F(GenControlTest, LimitTracksRecordStateChanges) {
  // QV: a track that stays within range holds only its first point.
  gen_->ResetTrack(6);
  gen_->SetMvar(0.1F);
  for (double x : {1.0, 0.9, 0.8}) gen_->RecordTrackPoint(6, false, x);
  EXPECT_TRUE(gen_->TrackHasPoints(6, false));
  EXPECT_FALSE(gen_->TrackHasPoints(6, true));
  gen_->SetMvar(0.5F);  // at maximum
  gen_->RecordTrackPoint(6, false, 0.7);
  EXPECT_TRUE(gen_->TrackHasPoints(6, true));
  EXPECT_EQ(gen_->TrackStateText(6, 1.0), "Within Range");
  EXPECT_EQ(gen_->TrackStateText(6, 0.7), "At Max");

  // PV (ordered): equal states at the end are not repeated; the state holds until the
  // next recorded change.
  gen_->ResetTrack(5);
  gen_->SetMvar(0.1F);
  gen_->RecordTrackPoint(5, true, 0.0);
  gen_->RecordTrackPoint(5, true, 1.0);
  EXPECT_FALSE(gen_->TrackHasPoints(5, true));
  gen_->SetMvar(0.5F);
  gen_->RecordTrackPoint(5, true, 2.0);
  EXPECT_EQ(gen_->TrackState(5, 1.5), 2);
  EXPECT_EQ(gen_->TrackState(5, 2.5), 3);
  EXPECT_EQ(gen_->TrackStateText(5, 2.0), "At Max");
  // The track-limit field reads the state at the n-th point of the last PV run.
  PVRunParameters() = {0.0F, 1.5F, 2.5F};
  EXPECT_EQ(gen_->SGGetField(1617, 2, 8, 2), "Within Range");
  EXPECT_EQ(gen_->SGGetField(1617, 3, 8, 2), "At Max");
  EXPECT_EQ(gen_->SGGetField(1617, 4, 8, 2), "");
  PVRunParameters().clear();
  gen_->ClearTrack(5);
  EXPECT_FALSE(gen_->TrackHasPoints(5, false));
  EXPECT_EQ(gen_->TrackState(5, 1.0), 0);
  EXPECT_EQ(gen_->TrackStateText(4, 1.0), "");
}

// Below the first point of a QV track the lookup passes over points above the first and takes
// the last point at or above the parameter before the first point below it.
TEST_F(GenControlTest, LimitTrackLookupBelowTheFirstPoint) {
  gen_->ResetTrack(6);
  const struct {
    float Mvar;
    double X;
  } points[] = {{0.1F, 1.0}, {0.5F, 1.05}, {-0.5F, 0.95}, {0.1F, 0.85}, {0.5F, 0.92}};
  for (const auto& p : points) {
    gen_->SetMvar(p.Mvar);
    gen_->RecordTrackPoint(6, false, p.X);
  }
  // Each point changed the state, so each was kept.
  ASSERT_EQ(gen_->TrackStateText(6, 1.05), "At Max");
  ASSERT_EQ(gen_->TrackStateText(6, 0.92), "At Max");
  // At 0.9: 1.05 is passed over, 0.95 is taken and the scan stops at 0.85, short of 0.92.
  EXPECT_EQ(gen_->TrackStateText(6, 0.9), "At Min");
}

}  // namespace gen_control_test
}  // namespace ky
