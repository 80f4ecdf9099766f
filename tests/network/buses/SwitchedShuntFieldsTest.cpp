/*
 * Drives a switched shunt through its numbered fields, as an entry form or grid would: texts go in
 * through PutData, come back through SGGetField, and the stored values are checked with the typed
 * getters. The fixture supplies one closed, fixed shunt on one bus, which the tests then alter.
 * The model mode of the case decides whether a field shows the present value, the base case or the
 * difference, and the base-case record has to be attached to the shunt for the last two to differ
 * from the first. Further tests cover limit marks, block order, monitoring flags and the limit
 * states recorded along PV and QV runs.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/groups/OwnerObject.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/KyObject.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace switched_shunt_fields_test {

// Field numbers as PutData, SGGetField, CheckValidity and IsFieldAtLimit take them. Tests that
// need further fields declare them locally.
constexpr std::uint16_t kSSCMode = 82, kSSNMVR = 84, kSSVHigh = 85, kSteps = 443,
                        kMvarPerStep = 444, kRegulates = 974, kStatus = 81;

// Holds the case, its bus and the shunt; the bus's list owns the shunt once it is added, so
// TearDown frees it there.
class SwitchedShuntFieldsTest : public ::testing::Test {
 protected:
  // The braces fill just the first array element and leave the other nine zero. That gives one
  // block of two steps of 0.1, a range of 0 to 0.2, with the nominal value at the middle step.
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
  // Entry is tolerant: a leading blank, lower case, a single letter, a longer word and the numeric
  // code of a mode are all accepted. X is another letter for discrete.
  const Case cases[] = {{" d", KySSModeDiscrete}, {"X", KySSModeDiscrete}, {"2", KySSModeContinuous},
                        {"bus", KySSModeBusShunt}, {"F", KySSModeFixed}};
  for (const Case& c : cases) {
    EXPECT_TRUE(shunt_->PutData(kSSCMode, c.text)) << c.text;
    EXPECT_EQ(shunt_->GetControlMode(), c.mode) << c.text;
  }
}

TEST_F(SwitchedShuntFieldsTest, BlockEntryRaisesTheCount) {
  // The location counts from 0, so entering the third block raises the count from 1 to 3. The
  // negative step count is stored as 0, and the Mvar per step of the new block starts at 0.
  ASSERT_TRUE(shunt_->PutData(kSteps, "-3", 2));
  EXPECT_EQ(shunt_->GetBlockCount(), 3);
  EXPECT_EQ(shunt_->GetBlock(2).Steps, 0);
  EXPECT_EQ(shunt_->GetBlock(2).MvarPerStep, 0.0F);
  bool valid = false;
  // Location 7 is past the three blocks; it reads as zero and still counts as a valid value.
  EXPECT_EQ(shunt_->SGGetValue(kMvarPerStep, 7, 0, valid), 0.0L);
  EXPECT_TRUE(valid);
}

TEST_F(SwitchedShuntFieldsTest, RegulatesTexts) {
  // One text sets two things: the regulated quantity becomes generator Mvar and the wind flag is
  // switched on.
  shunt_->PutData(kRegulates, "wind mvar");
  EXPECT_EQ(shunt_->GetRegulates(), KySSRegulatesGenMvar);
  EXPECT_TRUE(shunt_->GetWind());
  shunt_->PutData(kRegulates, "Volts");
  EXPECT_EQ(shunt_->GetRegulates(), KySSRegulatesVolt);
}

TEST_F(SwitchedShuntFieldsTest, FixedShuntApplicability) {
  std::string reason;
  // The result is -1 where the field does not apply to a fixed shunt, 1 where it does, and 0 once
  // the shunt is open. A reason text comes with the first and the last.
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
    // Compares displayed text with displayed text, so a field that is rounded for display passes
    // as long as entering the rounded text shows the same again.
    const std::string before = shunt_->SGGetField(t, 0, 12, 6);
    ASSERT_TRUE(shunt_->PutData(t, before)) << t;
    EXPECT_EQ(shunt_->SGGetField(t, 0, 12, 6), before) << t;
  }
}

TEST_F(SwitchedShuntFieldsTest, BaseCaseAndDifferenceViews) {
  constexpr std::uint16_t kSSVLow = 86, kUseContinuous = 1053, kDesired = 1055;
  // Every value but the lower limit is chosen to differ from the present one, so a view that reads
  // the wrong side is noticed. The equal lower limit gives the zero difference.
  TBCSwitchedSHunt record;
  record.Closed = false;
  record.ControlMode = KySSModeDiscrete;
  record.Regulates = KySSRegulatesGenMvar;
  record.Wind = true;
  record.UseContinuousElement = true;
  record.VHigh = 1.10F;
  record.VLow = 0.95F;
  record.Desired = {1.02F, 1.04F};
  shunt_->SetDesiredValue(0, 1.0F);
  shunt_->SetBaseCaseRecord(&record);
  struct Row {
    std::uint16_t Field;
    int Location;
    std::string Present, BaseCase, Difference;
  };
  // In the difference view a text field shows present and base case joined by a bar, while a
  // number shows present minus base case: 1.05 - 1.10 = -0.0500.
  const Row rows[] = {
      {kStatus, 0, "Closed", "Open", "Closed|Open"},
      {kSSCMode, 0, "Fixed", "Discrete", "Fixed|Discrete"},
      {kRegulates, 0, "Volt", "Wind MVar", "Volt|Wind MVar"},
      {kUseContinuous, 0, "NO ", "YES", "NO |YES"},
      {kSSVHigh, 0, "1.0500", "1.1000", "-0.0500"},
      {kSSVLow, 0, "0.9500", "0.9500", "0.0000"},
      {kDesired, 0, "1.0000", "1.0200", "-0.0200"},
  };
  // Modes 0, 1 and 2 are present, base case and difference. In the last two the text written back
  // is not the present value: entering the shown "Open" must not open the shunt. The getters after
  // the loop confirm that no write got through.
  for (int mode : {0, 1, 2}) {
    ps_.SetModelMode(mode, false);
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << r.Field << " mode " << mode);
      const std::string shown = shunt_->SGGetField(r.Field, r.Location, 0, 4);
      EXPECT_EQ(shown, mode == 0 ? r.Present : mode == 1 ? r.BaseCase : r.Difference);
      // The shown text written back changes nothing.
      ASSERT_TRUE(shunt_->PutData(r.Field, shown, r.Location));
    }
  }
  // Back to the present view with the record detached, so the checks that follow read the shunt's
  // own values.
  ps_.SetModelMode(0, false);
  shunt_->SetBaseCaseRecord(nullptr);
  EXPECT_EQ(shunt_->GetStatusByte(), 1);
  EXPECT_EQ(shunt_->GetControlMode(), KySSModeFixed);
  EXPECT_EQ(shunt_->GetRegulates(), KySSRegulatesVolt);
  EXPECT_FALSE(shunt_->GetUseContinuousElement());
  EXPECT_FLOAT_EQ(shunt_->GetVHigh(), 1.05F);
  EXPECT_FLOAT_EQ(shunt_->GetDesiredValue(0), 1.0F);
  // Without a record every view reads the present value.
  ps_.SetModelMode(2, false);
  // The difference view is still set here, yet without a record there is no bar and no
  // subtraction.
  EXPECT_EQ(shunt_->SGGetField(kStatus, 0, 0, 4), "Closed");
  EXPECT_EQ(shunt_->SGGetField(kSSVHigh, 0, 0, 4), "1.0500");
  // A new text in the difference view still changes the present value.
  shunt_->SetBaseCaseRecord(&record);
  // The text differs from what the view shows, so it is taken as a new present value: 1.07 is
  // stored as it stands, not added to the base case's 1.10.
  EXPECT_TRUE(shunt_->PutData(kSSVHigh, "1.07"));
  EXPECT_FLOAT_EQ(shunt_->GetVHigh(), 1.07F);
  ps_.SetModelMode(0, false);
  shunt_->SetBaseCaseRecord(nullptr);
}

TEST_F(SwitchedShuntFieldsTest, OwnerFieldsComeFromTheBusAndTheCaseOwnerList) {
  constexpr std::uint16_t kOwnerNum = 304, kOwnerName = 305;
  // The name is held by the case's owner object and the number by the bus. The shunt's two owner
  // fields are read through both, so the owner is created before the bus refers to it.
  TOwnerObject* owner = ps_.FindOrAddOwner(4);
  ASSERT_NE(owner, nullptr);
  owner->SetName("Utility");
  ASSERT_TRUE(bus_->PutData(kOwnerNum, "4"));
  EXPECT_EQ(shunt_->SGGetField(kOwnerNum, 0, 0, 0), "4");
  EXPECT_EQ(shunt_->SGGetField(kOwnerName, 0, 0, 0), "Utility");
  // The bus's fields are not entered through the shunt: refused, not reported as taken.
  EXPECT_FALSE(shunt_->PutData(kOwnerNum, "7"));
  EXPECT_FALSE(shunt_->PutData(kOwnerName, "Other"));
  EXPECT_EQ(bus_->SGGetField(kOwnerNum, 0, 0, 0), "4");
  EXPECT_EQ(owner->GetName(), "Utility");
}

// Grids ask the limit mark through the object root: the band limits against the regulated
// voltage and the Mvar range against the nominal Mvar, for controlled shunts only.
TEST_F(SwitchedShuntFieldsTest, LimitMarkTableThroughTheRoot) {
  constexpr std::uint16_t kSSVLow = 86, kSSMaxMVR = 283, kSSMinMVR = 284;
  // The range becomes -0.05 to 0.2, with its middle at 0.075.
  shunt_->SetBlocks({{2, 0.1F}, {1, -0.05F}});
  const double tol = static_cast<double>(TTesSolutionOptions::getConvergenceTol());
  // Half a tolerance short of the limit: the mark has to appear within the tolerance, not just on
  // equality.
  const float atMax = static_cast<float>(shunt_->GetMaxMvar(false) - tol / 2);
  const float atMin = static_cast<float>(shunt_->GetMinMvar(false) + tol / 2);
  const float inside = static_cast<float>(
      (shunt_->GetMaxMvar(false) + shunt_->GetMinMvar(false)) / 2);
  // Guards the table: if the middle were within the tolerance of the maximum, the rows that expect
  // no mark would prove nothing.
  ASSERT_GT(shunt_->GetMaxMvar(false) - tol, inside);
  // The band is 0.95 to 1.05, so 1.06 marks the upper voltage limit and 0.94 the lower one. The
  // last two rows repeat such values in modes that do not control, where no mark may appear.
  const struct {
    std::uint8_t Mode;
    double Volt;
    float Nominal;
    bool High, Low, Max, Min;
  } rows[] = {
      {KySSModeDiscrete, 1.00, inside, false, false, false, false},
      {KySSModeDiscrete, 1.06, atMax, true, false, true, false},
      {KySSModeContinuous, 0.94, atMin, false, true, false, true},
      {KySSModeContinuous, 1.03, inside, false, false, false, false},
      {KySSModeFixed, 1.06, atMax, false, false, false, false},
      {KySSModeBusShunt, 0.94, atMin, false, false, false, false},
  };
  // Called through the base class, so the test fails if the shunt does not override the query.
  const TKyObject& object = *shunt_;
  for (const auto& row : rows) {
    shunt_->SetControlMode(row.Mode, false);
    bus_->SetVoltPolar(row.Volt, 0);
    shunt_->SetNominalMvar(row.Nominal);
    const int mode = row.Mode;
    EXPECT_EQ(object.IsFieldAtLimit(kSSVHigh, 0), row.High) << mode << " " << row.Volt;
    EXPECT_EQ(object.IsFieldAtLimit(kSSVLow, 0), row.Low) << mode << " " << row.Volt;
    EXPECT_EQ(object.IsFieldAtLimit(kSSMaxMVR, 0), row.Max) << mode << " " << row.Nominal;
    EXPECT_EQ(object.IsFieldAtLimit(kSSMinMVR, 0), row.Min) << mode << " " << row.Nominal;
    EXPECT_FALSE(object.IsFieldAtLimit(kSSNMVR, 0));
  }
}

// Values pasted or loaded block by block may leave a positive block before a negative
// one; the hook after the values were applied puts the negative blocks first.
TEST_F(SwitchedShuntFieldsTest, HookAfterAppliedValuesSortsTheBlocks) {
  // The negative block moves to the front while the two positive blocks keep their order, 0.1
  // before 0.2.
  shunt_->SetBlocks({{2, 0.1F}, {1, -0.05F}, {3, 0.2F}});
  TKyObject& object = *shunt_;
  object.AfterValuesApplied();
  const std::vector<TSwitchedShuntBlock> sorted{{1, -0.05F}, {2, 0.1F}, {3, 0.2F}};
  EXPECT_EQ(shunt_->GetBlocks(), sorted);
  object.AfterValuesApplied();  // already in order: unchanged
  EXPECT_EQ(shunt_->GetBlocks(), sorted);
}

TEST_F(SwitchedShuntFieldsTest, MonitoringFlagsAreBitsOneToSix) {
  // Fields 1341 to 1346 stand for flags 1 to 6 in order, so 1343 is flag 3.
  for (std::uint16_t field = 1341; field <= 1346; ++field)
    EXPECT_EQ(shunt_->SGGetField(field, 0, 0, 0), "NO ") << field;
  ASSERT_TRUE(shunt_->PutData(1343, "yes"));  // PVMonShuntRegErr
  EXPECT_TRUE(shunt_->GetMonitorFlag(3));
  EXPECT_EQ(shunt_->SGGetField(1343, 0, 0, 0), "YES");
  // Flags outside 1 to 6 are ignored when set and read as false. The loop at the end checks that
  // these writes did not spill over into a valid flag.
  shunt_->SetMonitorFlag(7, true);
  shunt_->SetMonitorFlag(0, true);
  EXPECT_FALSE(shunt_->GetMonitorFlag(7));
  EXPECT_FALSE(shunt_->GetMonitorFlag(0));
  for (int bit : {1, 2, 4, 5, 6}) EXPECT_FALSE(shunt_->GetMonitorFlag(bit)) << bit;
}

TEST_F(SwitchedShuntFieldsTest, LimitTracksKeepStateChangesInParameterOrder) {
  // There is no track before StartTrack, nor for a kind that does not exist.
  EXPECT_EQ(shunt_->GetTrack(4), nullptr);
  EXPECT_EQ(shunt_->GetTrack(KyTrackKindPV), nullptr);
  // The nominal values used below, 0.1, 0.2 and 0.0, mean middle, maximum and minimum because of
  // this range.
  ASSERT_NEAR(shunt_->GetMaxMvar(true), 0.2, 1e-6);
  ASSERT_NEAR(shunt_->GetMinMvar(true), 0.0, 1e-6);

  // PV: a shunt within range records only its first point.
  shunt_->StartTrack(KyTrackKindPV);
  shunt_->SetNominalMvar(0.1F);
  // A point is stored when the state differs from the one before, so the points at 2 and 3 add
  // nothing. The state at 2.5 is then the one recorded at 1.
  for (double x : {1.0, 2.0, 3.0}) shunt_->RecordTrackPoint(KyTrackKindPV, true, x);
  ASSERT_EQ(shunt_->GetTrack(KyTrackKindPV)->Parameters(), (std::vector<float>{1.0F}));
  EXPECT_EQ(shunt_->GetTrackStateText(KyTrackKindPV, 2.5), "Within Range");
  // With false any started track with a point counts; with true it must also have reached a limit.
  EXPECT_TRUE(shunt_->HasTrack(KyTrackKindPV, false));
  EXPECT_FALSE(shunt_->HasTrack(KyTrackKindPV, true));
  // At its maximum at 5, then at its minimum at 4: the late point goes to its sorted place.
  shunt_->SetNominalMvar(0.2F);
  shunt_->RecordTrackPoint(KyTrackKindPV, true, 5.0);
  shunt_->SetNominalMvar(0.0F);
  shunt_->RecordTrackPoint(KyTrackKindPV, true, 4.0);
  const TLimitTrack& pv = *shunt_->GetTrack(KyTrackKindPV);
  EXPECT_EQ(pv.Parameters(), (std::vector<float>{1.0F, 4.0F, 5.0F}));
  EXPECT_EQ(pv.States(), (std::vector<std::uint8_t>{2, 1, 3}));
  // A parameter between two points takes the state of the point before it: 4.5 reads the point at
  // 4, and 9 the last point at 5.
  EXPECT_EQ(shunt_->GetTrackState(KyTrackKindPV, 4.5), KyTrackAtMin);
  EXPECT_EQ(shunt_->GetTrackState(KyTrackKindPV, 9.0), KyTrackAtMax);
  EXPECT_EQ(shunt_->GetTrackState(KyTrackKindPV, 0.5), KyTrackWithinRange);  // below the first

  // QV: within range at two points, at its maximum from the third on.
  shunt_->StartTrack(KyTrackKindQV);
  // This run goes downwards, which the false argument of RecordTrackPoint tells. 0.95 repeats the
  // state of 1.0 and 0.85 that of 0.9, so two points remain. A nominal of 0.25 is beyond the
  // maximum of 0.2 and counts as being at it.
  shunt_->SetNominalMvar(0.1F);
  shunt_->RecordTrackPoint(KyTrackKindQV, false, 1.0);
  shunt_->RecordTrackPoint(KyTrackKindQV, false, 0.95);
  shunt_->SetNominalMvar(0.25F);
  shunt_->RecordTrackPoint(KyTrackKindQV, false, 0.9);
  shunt_->RecordTrackPoint(KyTrackKindQV, false, 0.85);
  EXPECT_EQ(shunt_->GetTrack(KyTrackKindQV)->Parameters(), (std::vector<float>{1.0F, 0.9F}));
  EXPECT_TRUE(shunt_->HasTrack(KyTrackKindQV, true));
  EXPECT_EQ(shunt_->GetTrackStateText(KyTrackKindQV, 0.95), "Within Range");
  EXPECT_EQ(shunt_->GetTrackStateText(KyTrackKindQV, 0.9), "At Max");

  // The fields read the state at the n-th point of the last run.
  PVRunParameters() = {1.0F, 4.0F, 5.0F};
  // Points are counted from 1: the second has parameter 4.0, where the shunt was at its minimum,
  // and the third 5.0, where it was at its maximum. A fourth does not exist and gives an empty
  // text.
  EXPECT_EQ(shunt_->SGGetField(1617, 2, 0, 0), "At Min");
  EXPECT_EQ(shunt_->SGGetField(1617, 3, 0, 0), "At Max");
  EXPECT_EQ(shunt_->SGGetField(1617, 4, 0, 0), "");
  EXPECT_EQ(shunt_->SGGetField(1618, 1, 0, 0), "");  // no QV run
  // The parameter list is reached through a free function and outlives the test, so it is emptied
  // for the tests that follow.
  PVRunParameters().clear();
  shunt_->ClearTrack(KyTrackKindPV);
  EXPECT_FALSE(shunt_->HasTrack(KyTrackKindPV, false));
}

}  // namespace switched_shunt_fields_test
}  // namespace ky
