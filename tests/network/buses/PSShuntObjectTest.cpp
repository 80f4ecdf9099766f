/*
 * Tests what devices attached to a bus share: their own area and zone, the fallback to those of
 * the bus, tie lists, entry prompts, filters and labels. Small test classes make the base usable
 * on its own and let a test plug in a base case record. The fixture creates two buses in different
 * areas and zones, so a device on the first can be moved into the groups of the second. Questions
 * go to a queued sink whose box list grows through a test, so box counts are running totals.
 * Answers given for all are remembered in the case, separately for areas and zones.
 */
#include "network/buses/PSShuntObject.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/CaptionList.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Zone.h"
#include "objects/KyLabels.h"
#include "options/ApplicationOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace ps_shunt_object_test {

std::string BusName(int number) {
  std::string name = "B";
  name += std::to_string(number);
  return name;
}

// A switched-shunt-like device: the base with kind 8.
class TTestDevice : public TPSShuntObject {
 public:
  TTestDevice(TBus* bus, std::string_view id, int area, int zone)
      : TPSShuntObject(bus, id, area, zone) {}
  // This code also appears as the kind of the tie entries that the device makes.
  int GetDeviceTypeCode() const override { return KyDeviceTypeSwitchedShunt; }
};

class TTestBaseCase : public TBCPSShuntObject {
 public:
  std::string GetLinkStatusText() const override { return "valid"; }
};

class TBaseCaseDevice : public TTestDevice {
 public:
  using TTestDevice::TTestDevice;
  // Hands out whatever record a test has set; null means the device has no base case.
  const TBCKyDataObject* GetBaseCaseRecord() const override { return record; }
  const TBCPSShuntObject* record = nullptr;
};

// Searches by object identity in the tie list of an area or a zone, as both are bus groups.
bool InTies(const TBusGroup* group, const TPSElement* element) {
  for (const auto& tie : group->TieLines())
    if (tie->GetObject() == element) return true;
  return false;
}

class PSShuntObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sink and prompt setting are process-wide, so the previous ones are kept for TearDown.
    // Prompts are switched on because the tests count boxes.
    previousSink_ = SetKyMessageSink(&sink_);
    previousShow_ = ShowPutDataMessages();
    SetShowPutDataMessages(true);
    bus_ = AddBus(1, 1, 1);
    other_ = AddBus(2, 2, 2);
  }
  void TearDown() override {
    SetShowPutDataMessages(previousShow_);
    // The old sink must return before sink_ is destroyed with the fixture.
    SetKyMessageSink(previousSink_);
  }
  TBus* AddBus(int number, int area, int zone) {
    auto* bus = new TBus(&ps_, BusName(number), number, area, zone, KyBusTypeLoad,
                         1.0, 0.0, 138.0F, 0, 0);
    // Inserting the bus also has to bring its area and zone into being, since the tests use both
    // groups without creating them.
    return ps_.GetBus(ps_.InsertBus(bus, true));
  }

  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  bool previousShow_ = true;
  TOPFSystem ps_{"Devices"};
  TBus* bus_ = nullptr;
  TBus* other_ = nullptr;
};

TEST_F(PSShuntObjectTest, EffectiveGroupsFallBackToTheBus) {
  // Number 0 means no group of its own. GetArea then answers the bus's area, while GetOwnArea
  // stays null and so tells the two cases apart.
  TTestDevice device(bus_, "1", 0, 0);
  EXPECT_EQ(device.GetArea(), bus_->GetArea());
  EXPECT_EQ(device.GetZone(), bus_->GetZone());
  EXPECT_EQ(device.GetOwnArea(), nullptr);
  EXPECT_EQ(device.GetSubstation(), nullptr);
  // Without a bus there is no fallback, so the getter gives null and clearing the area leaves the
  // number at 0.
  TTestDevice loose(nullptr, "1", 0, 0);
  EXPECT_EQ(loose.GetArea(), nullptr);
  loose.SetArea(nullptr, true);  // nothing to fall back on
  EXPECT_EQ(loose.GetAreaNum(), 0);
}

TEST_F(PSShuntObjectTest, TieListsFollowTheOwnArea) {
  TTestDevice device(bus_, "1", 1, 1);
  TArea* area1 = bus_->GetArea();
  TArea* area2 = other_->GetArea();
  device.SetArea(area1, true);  // the bus's own area: no tie
  EXPECT_FALSE(InTies(area1, &device));
  // A device whose area differs from its bus's area is a tie between the two, so it must appear in
  // both lists. It counts as metered at its own bus.
  device.SetArea(area2, true);
  EXPECT_EQ(device.GetAreaNum(), 2);
  EXPECT_TRUE(InTies(area1, &device));
  EXPECT_TRUE(InTies(area2, &device));
  EXPECT_EQ(area2->TieLines().back()->GetKind(), KyDeviceTypeSwitchedShunt);
  EXPECT_EQ(area2->TieLines().back()->GetMeteredBus(), bus_);
  // Clearing the area takes the number of the bus's area, 1, and removes both tie entries.
  device.SetArea(nullptr, true);  // back to the bus's area
  EXPECT_EQ(device.GetAreaNum(), 1);
  EXPECT_FALSE(InTies(area1, &device));
  EXPECT_FALSE(InTies(area2, &device));

  TZone* zone2 = other_->GetZone();
  // Zones follow the same tie rule, with lists of their own.
  device.SetZone(zone2, true);
  EXPECT_TRUE(InTies(zone2, &device));
  EXPECT_TRUE(InTies(bus_->GetZone(), &device));
  device.SetZone(bus_->GetZone(), true);
  EXPECT_FALSE(InTies(zone2, &device));
}

TEST_F(PSShuntObjectTest, AreaEntryAsksOnceAndRemembersTheAnswer) {
  TTestDevice device(bus_, "1", 1, 1);
  // The bus's own area never asks.
  EXPECT_TRUE(device.PutData(KyFieldAreaNum, "1"));
  EXPECT_TRUE(sink_.boxes.empty());
  // A text that is no number keeps the present area.
  EXPECT_TRUE(device.PutData(KyFieldAreaNum, "abc"));
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_EQ(device.GetArea(), bus_->GetArea());

  sink_.answers = {KyResultNo};
  // A declined move still returns true: the entry was handled, only the area stays.
  EXPECT_TRUE(device.PutData(KyFieldAreaNum, "2"));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].DialogType, KyDlgConfirmation);
  EXPECT_EQ(sink_.boxes[0].Buttons, KyBtnYes | KyBtnNo | KyBtnYesToAll | KyBtnNoToAll);
  EXPECT_EQ(device.GetArea(), bus_->GetArea());

  // The mark is cleared first, so the check below proves that the move itself set it.
  ps_.SetIslandRecheckNeeded(false);
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(device.PutData(KyFieldAreaNum, "2"));
  EXPECT_EQ(sink_.boxes.size(), 2U);
  EXPECT_EQ(device.GetArea(), other_->GetArea());
  EXPECT_TRUE(ps_.GetIslandRecheckNeeded());
  EXPECT_TRUE(ps_.GetModified());

  // No to All: no question and no move from now on in this case.
  sink_.answers = {KyResultNoToAll};
  EXPECT_TRUE(device.PutData(KyFieldAreaNum, "7"));
  EXPECT_TRUE(device.PutData(KyFieldAreaNum, "8"));
  // Three boxes in all: No, Yes and No to All gave one each, and the entry of 8 gave none. Area 7
  // must not have been created before the question was declined.
  EXPECT_EQ(sink_.boxes.size(), 3U);
  EXPECT_EQ(device.GetAreaNum(), 2);
  EXPECT_EQ(ps_.GetAreaByNumber(7), nullptr);

  // A new case starts with the question again.
  TOPFSystem fresh("Fresh");
  // The remembered answer belongs to the case object, so No to All in one case has no effect on
  // another.
  EXPECT_EQ(fresh.GetAreaMoveAnswer(), KyResultYes);
}

TEST_F(PSShuntObjectTest, AreaEntryCreatesMissingAreasWithoutPrompts) {
  TTestDevice device(bus_, "1", 1, 1);
  SetShowPutDataMessages(false);
  // With prompts off the move counts as agreed: area 44 is created, gets its number as its name
  // and lists the device as a tie.
  EXPECT_TRUE(device.PutData(KyFieldAreaNum, "44"));
  EXPECT_TRUE(sink_.boxes.empty());
  TArea* area = ps_.GetAreaByNumber(44);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetName(), "44");
  EXPECT_EQ(device.GetArea(), area);
  EXPECT_TRUE(InTies(area, &device));

  // By name: an unknown name changes nothing (and shows nothing without prompts).
  EXPECT_TRUE(device.PutData(KyFieldAreaName, "Nowhere"));
  EXPECT_EQ(device.GetArea(), area);
  // Blanks around the name are ignored, so this entry finds the area of the other bus.
  EXPECT_TRUE(device.PutData(KyFieldAreaName, " " + other_->GetArea()->GetName() + " "));
  EXPECT_EQ(device.GetArea(), other_->GetArea());
}

TEST_F(PSShuntObjectTest, UnknownAreaNameIsReported) {
  TTestDevice device(bus_, "1", 1, 1);
  // Unlike a missing number, an unknown name never creates a group here. It gives a notice with
  // only an OK button, and the entry still returns true.
  EXPECT_TRUE(device.PutData(KyFieldAreaName, "Nowhere"));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].DialogType, KyDlgInformation);
  EXPECT_EQ(sink_.boxes[0].Buttons, KyBtnOK);
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("Nowhere"), std::string::npos);
  EXPECT_EQ(device.GetArea(), bus_->GetArea());
  EXPECT_TRUE(device.PutData(KyFieldZoneName, "Nowhere"));
  EXPECT_EQ(sink_.boxes.size(), 2U);
}

TEST_F(PSShuntObjectTest, ZoneEntryUsesItsOwnRememberedAnswer) {
  TTestDevice device(bus_, "1", 1, 1);
  sink_.answers = {KyResultYesToAll};
  EXPECT_TRUE(device.PutData(KyFieldZoneNum, "2"));
  EXPECT_EQ(device.GetZone(), other_->GetZone());
  EXPECT_EQ(ps_.GetZoneMoveAnswer(), KyResultYesToAll);
  // Yes to All for zones must leave the area answer at its starting value.
  EXPECT_EQ(ps_.GetAreaMoveAnswer(), KyResultYes);
  EXPECT_TRUE(device.PutData(KyFieldZoneNum, "9"));  // Yes to All: no more questions
  // The single box came from zone 2. Zone 9 was created and entered without another question.
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(device.GetZoneNum(), 9);
  ASSERT_NE(ps_.GetZoneByNumber(9), nullptr);
}

TEST_F(PSShuntObjectTest, WithoutAUserTheQuestionTakesItsDefault) {
  // With no sink there is nobody to ask, and the two fields differ in their default: the area
  // question is taken as Yes to All and remembered, while the zone answer stays at Yes.
  SetKyMessageSink(nullptr);
  TTestDevice device(bus_, "1", 1, 1);
  EXPECT_TRUE(device.PutData(KyFieldAreaNum, "2"));
  EXPECT_EQ(device.GetArea(), other_->GetArea());
  EXPECT_EQ(ps_.GetAreaMoveAnswer(), KyResultYesToAll);
  EXPECT_TRUE(device.PutData(KyFieldZoneNum, "2"));
  EXPECT_EQ(ps_.GetZoneMoveAnswer(), KyResultYes);
  SetKyMessageSink(&sink_);
}

TEST_F(PSShuntObjectTest, GroupFieldsByValueKind) {
  TBaseCaseDevice device(bus_, "1", 1, 1);
  bus_->GetArea()->SetName("North");
  EXPECT_EQ(device.SGGetField(KyFieldAreaNum, 0, 4, 0), "   1");
  EXPECT_EQ(device.SGGetField(KyFieldAreaName, 0, 0, 0), "North");
  bool valid = false;
  // Kind 2 compares with the base case. Without a record there is nothing to compare, so the
  // present number 1 is given as valid.
  EXPECT_EQ(device.SGGetValue(KyFieldAreaNum, 0, 2, valid), 1);
  EXPECT_TRUE(valid);

  // Area number and name differ from the device in different ways: 3 against 1, but " north "
  // against "North". The zone number is the same on both sides.
  TTestBaseCase record;
  record.AreaNum = 3;
  record.AreaName = " north ";
  record.ZoneNum = 1;
  device.record = &record;
  EXPECT_EQ(device.SGGetValue(KyFieldAreaNum, 0, 1, valid), 3);
  EXPECT_TRUE(valid);
  device.SGGetValue(KyFieldAreaNum, 0, 2, valid);
  EXPECT_FALSE(valid);  // the numbers differ
  // Equal numbers on both sides have one common value, so kind 2 is valid here.
  EXPECT_EQ(device.SGGetValue(KyFieldZoneNum, 0, 2, valid), 1);
  EXPECT_TRUE(valid);
  EXPECT_EQ(device.SGGetValue(KyFieldAreaNum, 0, 3, valid), 1);  // kind 3 reads present

  // In difference mode a text shows present and base case side by side as 1|3, or a single text
  // when both agree. In base case mode the record's number 3 stands alone.
  ps_.SetModelMode(KyModelModeDifference, false);
  EXPECT_EQ(device.SGGetField(KyFieldAreaNum, 0, 0, 0), "1|3");
  // Names that differ only in case and blanks show one name.
  EXPECT_EQ(device.SGGetField(KyFieldAreaName, 0, 0, 0), " north ");
  record.AreaName = "South";
  EXPECT_EQ(device.SGGetField(KyFieldAreaName, 0, 0, 0), "North|South");
  ps_.SetModelMode(KyModelModeBaseCase, false);
  EXPECT_EQ(device.SGGetField(KyFieldAreaNum, 0, 0, 0), "3");
  ps_.SetModelMode(KyModelModePresent, false);
}

TEST_F(PSShuntObjectTest, AuthorityAndCaptions) {
  TTestDevice device(bus_, "1", 1, 1);
  EXPECT_EQ(device.EnterAuthorityLevel(KyFieldAreaNum, 0), KyAuthorityEditable);
  EXPECT_EQ(device.EnterAuthorityLevel(KyFieldZoneName, 0), KyAuthorityEditable);
  // Location 0 is the device's own group and can be edited; location 1 belongs to the bus and is
  // locked.
  EXPECT_EQ(device.EnterAuthorityLevel(KyFieldAreaNum, 1), KyAuthorityNever);
  EXPECT_EQ(device.EnterAuthorityLevel(1526, 0), KyAuthorityNever);

  auto store = std::make_unique<TKyCaptionList>();
  // The captions below need the language file, so a failed load ends the test here, before the
  // shared store is replaced.
  ASSERT_TRUE(LoadCaptionFile(std::string(KY_BIN_DIR) + "/KyLang_EN.BIN", *store).Ok);
  // The previous store is kept and put back at the end, because captions are shared by the whole
  // process.
  auto previous = SetCaptionStore(std::move(store));
  int highest = 0;
  const TKyObjectClass& load = TBusLoad::StaticClass();
  // Location 0 names the load and 1 the bus, which makes 1 the highest; location 2 has no caption.
  EXPECT_EQ(WideToUTF8(load.SGGetFieldAvail(KyFieldAreaNum, 0, highest, nullptr)),
            "Area Number of Load");
  EXPECT_EQ(highest, 1);
  EXPECT_EQ(WideToUTF8(load.SGGetFieldAvail(KyFieldZoneName, 1, highest, nullptr)),
            "Zone Name of Bus");
  EXPECT_TRUE(load.SGGetFieldAvail(KyFieldAreaNum, 2, highest, nullptr).empty());
  EXPECT_TRUE(load.UsesAreaZoneFilter());
  SetCaptionStore(std::move(previous));
}

TEST_F(PSShuntObjectTest, FiltersFollowTheEffectiveGroups) {
  TTestDevice device(bus_, "1", 1, 1);
  EXPECT_TRUE(device.MeetsAreaZoneFilter());
  // The device has no filter flag of its own: leaving out its zone hides it, and setting the flag
  // through the device switches the zone back on.
  bus_->GetZone()->SetFilterIncluded(false);
  EXPECT_FALSE(device.MeetsAreaZoneFilter());
  device.SetAreaZoneFilterFlag(true);
  EXPECT_TRUE(bus_->GetZone()->GetFilterIncluded());
  EXPECT_TRUE(device.MeetsAreaZoneFilter());

  EXPECT_TRUE(device.MeetsFilter(bus_, true));
  EXPECT_TRUE(device.MeetsFilter(bus_->GetArea(), true));
  EXPECT_FALSE(device.MeetsFilter(other_, true));
  EXPECT_FALSE(device.MeetsFilter(other_->GetArea(), true));

  std::vector<TKyObject*> linked;
  EXPECT_EQ(device.GetLinkedObjectsOfClass(TBus::StaticClass(), nullptr, linked), 1);
  // Each call adds to the vector without clearing it and returns only the number it added, so two
  // calls returning 1 leave two entries.
  EXPECT_EQ(device.GetLinkedObjectsOfClass(TArea::StaticClass(), nullptr, linked), 1);
  ASSERT_EQ(linked.size(), 2U);
  EXPECT_EQ(linked[0], bus_);
  EXPECT_EQ(linked[1], bus_->GetArea());

  EXPECT_TRUE(device.ReportsLimits(1));
  // Limit reporting also follows the area, so switching the area off silences its devices.
  bus_->GetArea()->SetReportLimits(false);
  EXPECT_FALSE(device.ReportsLimits(1));
}

TEST_F(PSShuntObjectTest, LabelKeyTextQuotesTheBusLabel) {
  TTestDevice device(bus_, "A ", 1, 1);
  // Without a label on the bus there is no key, and the text is empty.
  EXPECT_EQ(device.GetLabelKeyText(), "");
  if (!ps_.LabelManager()) ps_.CreateLabelManager();
  ps_.LabelManager()->SetLabels(bus_, "North's 345", false);
  // The label is put in single quotes with an inner quote doubled, so North's becomes 'North''s.
  // The device ID follows without its trailing blank.
  EXPECT_EQ(device.GetLabelKeyText(), "'North''s 345' A");
  ps_.LabelManager()->RemoveLabels(bus_);
}

TEST_F(PSShuntObjectTest, AssignCopiesTheGroups) {
  TTestDevice a(bus_, "1", 1, 1);
  a.SetArea(other_->GetArea(), false);
  a.SetZone(other_->GetZone(), false);
  TTestDevice b(bus_, "2", 1, 1);
  // The groups come across, but b keeps its own ID of 2.
  b.AssignData(a);
  EXPECT_EQ(b.GetOwnArea(), other_->GetArea());
  EXPECT_EQ(b.GetOwnZone(), other_->GetZone());
  EXPECT_EQ(b.GetAreaNum(), 2);
  EXPECT_EQ(b.GetZoneNum(), 2);
  EXPECT_EQ(b.GetID(), "2");
  // Fields the device base does not answer reach the element and the data object.
  b.PutData(1115, "memo text");
  EXPECT_EQ(b.GetMemo(), "memo text");
}

}  // namespace ps_shunt_object_test
}  // namespace ky
