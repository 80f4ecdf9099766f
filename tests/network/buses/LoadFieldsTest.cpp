/*
 * Exercises a bus load through its numbered fields: reading, text entry, validity, captions,
 * toggling and the owner prompts. The fixture builds a small case with one bus and hangs one load
 * of 0.5 + j0.2 per unit on it. Tests write with PutData and read back with SGGetValue or
 * SGGetField, so parsing, storage and display are checked together. Two things need cleaning up by
 * hand: benefit curve points, which the tests that add them free, and the message sink, which the
 * owner test swaps and restores.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/GenBid.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"
#include "network/groups/OwnerObject.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace load_fields_test {

// Field numbers that select what PutData, SGGetValue and SGGetField work on; a few less used ones
// appear as plain numbers in the tests.
constexpr std::uint16_t kLoadMW = 71, kLoadSMW = 75, kLoadStatus = 74, kGenFixedCost = 115,
                        kGenBidMW = 116, kGenBidMWHR = 117, kOwnerName = 305,
                        kPowerFactor = 1177, kBenefitModel = 1233, kBusPout = 361;

class LoadFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bus is fetched back through GetBus with the result of InsertBus, so the tests work on
    // the bus the case really holds.
    bus_ = ps_.GetBus(ps_.InsertBus(
        new TBus(&ps_, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    load_ = new TBusLoad("1", 1, bus_, 1, 1, 0.5F, 0.2F, 0, 0, 0, 0, 1, 1);
    bus_->LoadChain().push_back(load_);
  }
  void TearDown() override {
    // The chain is emptied before the load is deleted, so the bus holds no dangling pointer when
    // ps_ is destroyed after TearDown.
    bus_->LoadChain().clear();
    delete load_;
  }
  // Reads the present value (kind 0) and turns an invalid answer into -9999, so a test can tell a
  // missing value from a real zero.
  double Value(std::uint16_t t, int loc = 0) {
    bool valid = false;
    const double v = static_cast<double>(load_->SGGetValue(t, loc, 0, valid));
    return valid ? v : -9999;
  }
  TOPFSystem ps_{"Loads"};
  TBus* bus_ = nullptr;
  TBusLoad* load_ = nullptr;
};

TEST_F(LoadFieldsTest, OpenLoadIsGreyedButKeepsItsParts) {
  // Expected values scale with the display base instead of assuming 100.
  const double base = GetDisplaySBase();
  EXPECT_NEAR(Value(kLoadMW), 0.5 * base, 1e-4);
  ASSERT_TRUE(load_->PutData(kLoadStatus, "Open"));
  EXPECT_NEAR(Value(kLoadMW), 0.0, 1e-9);
  std::string reason;
  // CheckValidity answers 0 for a field that exists but has no effect now, with the reason in
  // words. The part behind kLoadSMW keeps its 0.5 per unit, so closing the load can bring the old
  // MW back.
  EXPECT_EQ(load_->CheckValidity(0, kLoadMW, 0, reason), 0);
  EXPECT_EQ(reason, "Load is not in-service");
  EXPECT_NEAR(Value(kLoadSMW), 0.5 * base, 1e-4);
  EXPECT_EQ(load_->SGGetField(kLoadStatus, 0, 0, 0), "Open");
  EXPECT_NE(load_->SGGetField(kBusPout, 0, 0, 0).find(" (OPEN)"), std::string::npos);
}

TEST_F(LoadFieldsTest, BenefitModelTextsAndApplicability) {
  struct Case { const char* text; std::uint8_t model; };
  // A single p in either case is enough for the piecewise model, while "linear" and an empty text
  // both give no model.
  const Case cases[] = {{"p", KyLoadBenefitPiecewiseLinear}, {"Piecewise", KyLoadBenefitPiecewiseLinear},
                        {"linear", KyLoadBenefitNone}, {"", KyLoadBenefitNone}};
  for (const Case& c : cases) {
    ASSERT_TRUE(load_->PutData(kBenefitModel, c.text));
    EXPECT_EQ(load_->GetBenefitModel(), c.model) << c.text;
  }
  std::string reason;
  // Without a model the cost field does not apply at all, hence -1 where an open load gives 0.
  // Once a model is set the answer becomes 1.
  EXPECT_EQ(load_->CheckValidity(0, kGenFixedCost, 0, reason), -1);
  EXPECT_EQ(reason, "There is no benefit model defined for the load");
  load_->PutData(kBenefitModel, "P");
  EXPECT_EQ(load_->CheckValidity(0, kGenFixedCost, 0, reason), 1);
}

TEST_F(LoadFieldsTest, BidPointEntryAddsPointsAndIgnoresMissingPrices) {
  ASSERT_TRUE(load_->PutData(kGenBidMW, "10", 0));
  ASSERT_TRUE(load_->PutData(kGenBidMW, "20", 1));
  // Location 4 lies beyond the two existing points. It appends one point and does not fill the
  // gap, so the count is 3, not 5.
  ASSERT_TRUE(load_->PutData(kGenBidMW, "40", 4));
  EXPECT_EQ(TGenBid::ChainCount(load_->GetBenefitCurve()), 3);
  // A price for a point that does not exist is accepted but creates nothing, and text that is no
  // number leaves the 10 MW point as it was.
  EXPECT_TRUE(load_->PutData(kGenBidMWHR, "5", 7));
  EXPECT_EQ(TGenBid::ChainCount(load_->GetBenefitCurve()), 3);
  EXPECT_TRUE(load_->PutData(kGenBidMW, "abc", 0));
  EXPECT_NEAR(Value(kGenBidMW, 0), 10.0, 1e-4);
  EXPECT_EQ(Value(kGenBidMW, 9), -9999);
  // The fixture deletes only the load, so the test releases the curve points itself.
  TGenBid::FreeGenBidList(load_->BenefitCurve());
}

TEST_F(LoadFieldsTest, WritingADisplayedTextBackChangesNothing) {
  for (std::uint16_t t : {kLoadMW, std::uint16_t(72), kLoadSMW, std::uint16_t(76),
                          kLoadStatus, std::uint16_t(101), kBenefitModel, kGenFixedCost}) {
    // Width 12 pads the text with blanks, so PutData has to accept padded entries. Six decimals
    // keep the rounding small enough for the second text to equal the first.
    const std::string before = load_->SGGetField(t, 0, 12, 6);
    ASSERT_TRUE(load_->PutData(t, before)) << t;
    EXPECT_EQ(load_->SGGetField(t, 0, 12, 6), before) << t;
  }
}

TEST_F(LoadFieldsTest, PowerFactorAndAuthority) {
  // Benefit and profit by value kind: the base case at the record's MW.
  for (std::uint16_t t : {std::uint16_t(108), std::uint16_t(649), std::uint16_t(1397)}) {
    load_->PutData(kBenefitModel, "P");
    load_->PutData(kGenBidMW, "100", 0);
    load_->PutData(kGenBidMWHR, "20", 0);
    // The record holds 0.2 per unit against the load's 0.5, so present and base case results must
    // differ.
    struct : TBCBusLoad {
      std::string GetLinkStatusText() const override { return {}; }
    } record;
    record.MW = 0.2;
    bool valid = false;
    const double present = static_cast<double>(load_->SGGetValue(t, 0, 0, valid));
    load_->SetBaseCaseRecord(&record);
    // The fourth argument before the flag is the value kind: 0 is present, 1 the base case and 2
    // present minus base case.
    const double baseCase = static_cast<double>(load_->SGGetValue(t, 0, 1, valid));
    const double difference = static_cast<double>(load_->SGGetValue(t, 0, 2, valid));
    // The record is local to this pass of the loop, so the load must let go of it before the pass
    // ends.
    load_->SetBaseCaseRecord(nullptr);
    EXPECT_NE(present, baseCase) << t;
    EXPECT_NEAR(difference, present - baseCase, 1e-6) << t;
    TGenBid::FreeGenBidList(load_->BenefitCurve());
  }
  // The first part is 0 and the second 0.3, so the factor is 0 / 0.3 = 0. Neither the factor nor
  // the owner name can be edited, unlike the MW.
  load_->SetParts(0, 0.3F, 0, 0, 0, 0);
  EXPECT_NEAR(Value(kPowerFactor), 0.0, 1e-12);
  EXPECT_EQ(load_->EnterAuthorityLevel(kLoadMW, 0), KyAuthorityEditable);
  EXPECT_EQ(load_->EnterAuthorityLevel(kOwnerName, 0), KyAuthorityNever);
  EXPECT_EQ(load_->EnterAuthorityLevel(kPowerFactor, 0), KyAuthorityNever);
}

TEST_F(LoadFieldsTest, TogglesStatusAndBenefitModel) {
  bool ask = false;
  std::u16string yes, no;
  // With both flags false the closed load opens and its status becomes 0. With both flags true, as
  // in the next call, the status stays as it is.
  ASSERT_TRUE(load_->Toggle(kLoadStatus, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(yes, u"&Closed");
  EXPECT_EQ(load_->GetLoadStatus(), 0);
  ASSERT_TRUE(load_->Toggle(kLoadStatus, 0, true, true, ask, yes, no, ""));
  EXPECT_EQ(load_->GetLoadStatus(), 0);
  ASSERT_TRUE(load_->Toggle(kBenefitModel, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(yes, u"None");
  EXPECT_EQ(load_->GetBenefitModel(), KyLoadBenefitNone);
}

TEST_F(LoadFieldsTest, CaptionsOfLocatedFields) {
  int highest = 0;
  // Field 553 has locations 0 to 2 and reports 2 as the highest. The MW field has no location 1,
  // and kBusPout gets no caption although the load does answer its text.
  EXPECT_FALSE(TBusLoad::StaticClass().SGGetFieldAvail(553, 2, highest, nullptr).empty());
  EXPECT_EQ(highest, 2);
  EXPECT_TRUE(TBusLoad::StaticClass().SGGetFieldAvail(kLoadMW, 1, highest, nullptr).empty());
  EXPECT_TRUE(TBusLoad::StaticClass().SGGetFieldAvail(kBusPout, 0, highest, nullptr).empty());
}

// Owner entry: a missing owner is made only when the user agrees; a declined or unknown
// owner is refused and the load keeps its owner; a name renames an unnamed owner.
TEST_F(LoadFieldsTest, OwnerEntryAsksAndRefusesHonestly) {
  constexpr std::uint16_t kOwnerNum = 304;
  // The sink replaces the user: it hands out the queued answers and records each box. It is a
  // local object, so the saved sink must be back in place before the test returns.
  test::TQueuedAnswerSink sink;
  IKyMessageSink* saved = SetKyMessageSink(&sink);
  const bool savedShow = ShowPutDataMessages();
  SetShowPutDataMessages(true);

  // An owner known only by its stored number is named through the case's owner list.
  const std::uint16_t stored = load_->GetOwnerNum();
  ps_.FindOrAddOwner(40)->SetName("Stored Owner");
  load_->SetOwnerNum(40);
  EXPECT_EQ(load_->SGGetField(kOwnerName, 0, 0, 0), "Stored Owner");
  load_->SetOwnerNum(stored);
  const std::int32_t before = load_->GetOwnerNumber();
  EXPECT_TRUE(load_->PutData(kOwnerNum, std::to_string(before)));  // shown text back
  EXPECT_TRUE(sink.boxes.empty());

  sink.answers = {KyResultNo, KyResultOK};  // decline, then the notice
  // Two boxes appear, the question and the notice of refusal. Owner 12 must not have been created
  // along the way.
  EXPECT_FALSE(load_->PutData(kOwnerNum, "12"));
  EXPECT_EQ(load_->GetOwnerNumber(), before);
  EXPECT_EQ(ps_.GetOwnerByNumber(12), nullptr);
  EXPECT_EQ(sink.boxes.size(), 2U);

  sink.answers = {KyResultYes};
  EXPECT_TRUE(load_->PutData(kOwnerNum, "12"));
  EXPECT_EQ(load_->GetOwnerNumber(), 12);
  ASSERT_NE(ps_.GetOwnerByNumber(12), nullptr);
  // A changed number is not enough: the owner's own device list has to contain the load too.
  EXPECT_TRUE(ps_.GetOwnerByNumber(12)->HasDevice(load_));

  // The new owner carries its default name: a name that names no owner renames it.
  EXPECT_TRUE(load_->PutData(kOwnerName, "North Utility"));
  EXPECT_EQ(ps_.GetOwnerByNumber(12)->GetName(), "North Utility");
  EXPECT_FALSE(load_->PutData(kOwnerName, "Another"));  // a named owner is not renamed

  SetShowPutDataMessages(false);
  EXPECT_TRUE(load_->PutData(kOwnerNum, "13"));  // without prompts the answer is Yes
  EXPECT_EQ(load_->GetOwnerNumber(), 13);
  // Moving to owner 13 must also take the load off the list of owner 12.
  EXPECT_FALSE(ps_.GetOwnerByNumber(12)->HasDevice(load_));
  SetShowPutDataMessages(savedShow);
  SetKyMessageSink(saved);
}

// The benefit-curve points index an open list of values; grids ask through the root. The
// load has no blank-accepting fields and no limit marks of its own.
TEST_F(LoadFieldsTest, LocationKindThroughTheRoot) {
  // The calls go through the root type, as a grid would make them, so this checks that the
  // overrides are reached from there.
  const TKyObject& object = *load_;
  constexpr std::uint16_t kLoadID = 70, kGenMWMax = 95;
  const struct {
    std::uint16_t Field;
    int Kind;
  } rows[] = {{kGenBidMW, 2}, {kGenBidMWHR, 2}, {kLoadMW, -1}, {kLoadID, -1}, {kGenMWMax, -1}};
  // Kind 2 stands for the open list of curve points and -1 for a field without such locations.
  for (const auto& row : rows) {
    EXPECT_EQ(object.FieldLocationKind(row.Field), row.Kind) << row.Field;
    EXPECT_FALSE(object.AcceptsBlankEntry(row.Field, 0)) << row.Field;
    EXPECT_FALSE(object.IsFieldAtLimit(row.Field, 0)) << row.Field;
  }
}

}  // namespace load_fields_test
}  // namespace ky
