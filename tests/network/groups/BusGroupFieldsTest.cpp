// Fields of areas, zones and super areas: writes, refusals, toggles and texts written back.
#include <gtest/gtest.h>

#include <string>

#include "case/OPFSystem.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "options/ApplicationOptions.h"

namespace ky {
namespace bus_group_fields_test {

using namespace groupfield;

// Members are built in declaration order, so message suppression starts before the case exists and
// ends after it is destroyed. The three raw pointers refer to objects registered with ps_; the
// fixture deletes none of them itself.
class GroupFields : public ::testing::Test {
 protected:
  // The super area has to be registered before IndexSuperAreas runs. The modified flag is cleared
  // last, so that a later true value comes from the test's own writes and not from building the
  // case.
  GroupFields() {
    area_ = ps_.AddArea(nullptr, 1, 0.01, 0, nullptr, KyAGCOff, "North");
    zone_ = ps_.AddZone(nullptr, 12, false, "Z12");
    super_ = ps_.AddSuperArea(new TSuperArea(&ps_, "Pool"));
    ps_.IndexSuperAreas();
    ps_.SetModified(false);
  }
  TShowPutDataMessagesOff quiet_;
  TOPFSystem ps_{"GroupFields"};
  TArea* area_ = nullptr;
  TZone* zone_ = nullptr;
  TSuperArea* super_ = nullptr;
};

// The accepted range is open at the top: 1.999 is stored while 2 is refused, as is 0. A refused
// text must leave both the value and the modified flag as they were.
TEST_F(GroupFields, DCLossMultiplierRefusesOutOfRangeAndNonNumbers) {
  struct Row {
    const char* Text;
    bool Accepted;
    float After;
  };
  const Row rows[] = {{"2", false, 1.0F}, {"0", false, 1.0F}, {"abc", false, 1.0F},
                      {"1.5", true, 1.5F}, {"1.999", true, 1.999F}};
  for (TBusGroup* g : {static_cast<TBusGroup*>(zone_), static_cast<TBusGroup*>(area_)}) {
    for (const Row& r : rows) {
      // Both resets are repeated for each row, since an accepted 1.5 would otherwise become the
      // starting value of the next. The flag is cleared after the setter, so the setter cannot
      // influence the check.
      g->SetDCLossMultiplier(1.0F);
      ps_.SetModified(false);
      EXPECT_EQ(g->PutData(fDCLossMultiplier, r.Text), r.Accepted) << r.Text;
      EXPECT_FLOAT_EQ(g->GetDCLossMultiplier(), r.After) << r.Text;
      EXPECT_EQ(ps_.GetModified(), r.Accepted) << r.Text;
    }
  }
}

// The rows depend on their order because the status is not reset between them. "x" expects
// KyAGCOPF only because "op" set it just before: an unknown text keeps the old status. A lone "O"
// means Off, and "op" is enough for OPF.
TEST_F(GroupFields, AreaAGCStatusFromText) {
  struct Row {
    const char* Text;
    std::uint8_t Status;
  };
  const Row rows[] = {{"OFF", KyAGCOff}, {"ED", KyAGCED}, {"O", KyAGCOff}, {"op", KyAGCOPF},
                      {"x", KyAGCOPF}, {"part", KyAGCPart}};
  for (const Row& r : rows) {
    area_->PutData(fBGAGC, r.Text);
    EXPECT_EQ(area_->GetAGCStatus(), r.Status) << r.Text;
  }
  EXPECT_FALSE(area_->PutData(fBGAGC, "x"));
}

// The seeded numbers have many digits, and the value comparison is exact. If writing the displayed
// text back stored its rounded form, the value would shift even though the text still looked the
// same.
TEST_F(GroupFields, DisplayedTextsWriteBackUnchanged) {
  area_->SetAGCTolerance(0.0123456789);
  zone_->SetSchedValue(0, 0.987654321);
  super_->SetAGCTolerance(0.0234567891);
  struct Row {
    TKyObject* Object;
    std::uint16_t Field;
    int Location;
  };
  const Row rows[] = {{area_, fConvergenceTol, 0}, {area_, fAreaUnSpecifiedStudyMW, 0},
                      {area_, fOPFAreaMWMC, 0},    {area_, fBGAGC, 0},
                      {area_, fAreaLPUnenforceable, 0}, {zone_, fSchedValue, 0},
                      {zone_, fDCLossMultiplier, 0}, {super_, fConvergenceTol, 0},
                      {super_, fBGLambda, 0},      {super_, fMargCostReference, 0}};
  // The reference value and text are read again in each mode just before the write, so each row
  // checks a single round trip and does not rely on results from another mode.
  for (int mode : {0, 1, 2}) {
    ps_.SetModelMode(mode, false);
    for (const Row& r : rows) {
      const std::string before = r.Object->SGGetField(r.Field, r.Location, 12, 3);
      bool valid = false;
      const long double value = r.Object->SGGetValue(r.Field, r.Location, 0, valid);
      r.Object->PutData(r.Field, before, r.Location);
      bool validAfter = false;
      EXPECT_EQ(r.Object->SGGetValue(r.Field, r.Location, 0, validAfter), value) << r.Field;
      EXPECT_EQ(r.Object->SGGetField(r.Field, r.Location, 12, 3), before) << r.Field;
    }
  }
}

TEST_F(GroupFields, SuperAreaLambdaAndTexts) {
  super_->SetAGCStatus(KyAGCED);
  EXPECT_TRUE(super_->PutData(fBGLambda, "25"));
  EXPECT_EQ(super_->SGGetField(fBGLambda, 0, 0, 0), "25");
  // With AGC off the field shows "Off ED" in place of a number, yet the write of 30 is still
  // stored. It becomes visible once the status returns to ED.
  super_->SetAGCStatus(KyAGCOff);
  EXPECT_TRUE(super_->PutData(fBGLambda, "30"));
  EXPECT_EQ(super_->SGGetField(fBGLambda, 0, 0, 0), "Off ED");
  // That text (files carry it) reads back and changes neither lambda.
  EXPECT_TRUE(super_->PutData(fBGLambda, "Off ED"));
  super_->SetAGCStatus(KyAGCED);
  EXPECT_EQ(super_->SGGetField(fBGLambda, 0, 0, 0), "30");
  // Only the full display text is tolerated as a non-number; the shorter "Off" is refused.
  EXPECT_FALSE(super_->PutData(fBGLambda, "Off"));
  super_->SetAGCStatus(KyAGCOff);
  // Starts as true so that the check proves SGGetValue clears it when there is no number to give.
  bool valid = true;
  super_->SGGetValue(fBGLambda, 0, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(super_->SGGetField(fAreaLPUnenforceable, 0, 0, 0), "   ");
  super_->PutData(fAreaLPUnenforceable, "yes");
  EXPECT_EQ(super_->SGGetField(fAreaLPUnenforceable, 0, 0, 0), "YES");
}

// A 300-character name must be refused whole, leaving the area without a super area. "Pool" then
// links to the existing object, which the pointer comparison confirms.
TEST_F(GroupFields, AreaSuperAreaNameIsNotCut) {
  const std::string longName(300, 'S');
  EXPECT_FALSE(area_->PutData(fSAName, longName));
  EXPECT_EQ(area_->GetSuperArea(), nullptr);
  EXPECT_TRUE(area_->PutData(fSAName, "Pool"));
  EXPECT_EQ(area_->GetSuperArea(), super_);
  EXPECT_EQ(area_->SGGetField(fSAName, 0, 0, 0), "Pool");
}

TEST_F(GroupFields, TogglesAndSpinPercent) {
  bool ask = true;
  std::u16string yes, no;
  const bool before = area_->GetAutoSS() != 0;
  EXPECT_TRUE(area_->Toggle(fBGAutoSS, 0, false, false, ask, yes, no, ""));
  EXPECT_NE(area_->GetAutoSS() != 0, before);
  EXPECT_TRUE(ps_.GetModified());
  // The percentage is entered and shown as 50 but held as the fraction 0.5, so code reading
  // SpinFraction directly must not divide by 100 again.
  EXPECT_TRUE(zone_->PutData(fOPFBGSpinPercentValue, "50"));
  EXPECT_FLOAT_EQ(zone_->ReserveConstraint().SpinFraction, 0.5F);
  EXPECT_EQ(zone_->SGGetField(fOPFBGSpinPercentValue, 0, 0, 0), "50");
  // One write at location 2 sets both schedule values, and the trailing letter does not stop the
  // number from being read.
  EXPECT_TRUE(zone_->PutData(fSchedValue, "1.05N", 2));
  EXPECT_DOUBLE_EQ(zone_->GetSchedValue(0), 1.05);
  EXPECT_DOUBLE_EQ(zone_->GetSchedValue(1), 1.05);
  // Read-only totals are refused, not passed on.
  EXPECT_FALSE(zone_->PutData(fBGLoadMW, "10"));
  EXPECT_EQ(zone_->EnterAuthorityLevel(fBGLoadMW, 0), KyAuthorityNever);
  EXPECT_EQ(zone_->EnterAuthorityLevel(fBGDisplayFilter, 0), KyAuthorityAlways);
}

}  // namespace bus_group_fields_test
}  // namespace ky
