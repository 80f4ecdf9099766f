/*
 * Drives a bus through its numbered field interface: a text goes in through PutData with a field
 * type and a location, comes back through SGGetField or SGGetValue, and the tests compare it with
 * an exact expected text. The fixture builds a fresh three-bus case for each test and routes
 * messages into a recording sink, so a refusal can be seen as a message box, as an unchanged value
 * or as an unset case flag. A true answer from PutData does not prove that the value changed, so
 * the tests read the state back as well. Further tests cover the neighbouring queries: authority
 * levels, toggles, validity explanations, limit marks and the class-level field catalogue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/OwnerObject.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"
#include "network/groups/Island.h"
#include "network/buses/PSShuntObject.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "options/ApplicationOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace bus_fields_test {

// Field types used below.
constexpr std::uint16_t kBusNum = 1, kBusName = 2, kBusPUVolt = 3, kBusKVVolt = 4,
                        kBusNomVolt = 5, kBusAngle = 6, kBusE = 8, kBusF = 9, kBusG = 16,
                        kBusMCMW = 29, kBusMCMVAR = 30, kAreaNum = 33, kAreaName = 34,
                        kZoneNum = 36, kBusPenaltyFactor = 246, kBusLossSensMW = 10,
                        kOwnerNum = 304, kOwnerName = 305, kBusPout = 361, kLPOPFConstraint = 388,
                        kBusVoltLim = 389, kBusVoltLimLow = 390, kBusEquiv = 399,
                        kBusMonEle = 449, kLSName = 460, kBusSlack = 651, kDCLossMultiplier = 1128,
                        kBusMWMCEnergy = 1151, kBusMWMCCongestion = 1152, kBusMWMCLosses = 1153,
                        kLatitude = 1526, kLatitudeString = 1528, kUTMMGRS = 1546,
                        kTopologyBusType = 3037, kBusNameNomVolt = 980, kBusStatus = 1118,
                        kBusZBRNeighbors = 984;

// Holds the case and the message plumbing shared by the tests. Bus 1012 has a full set of values
// (1.05 pu at 10 degrees, 138 kV, shunt 0.01 + j0.2), bus 7 is at 13.8 kV, and bus 9 has a nominal
// voltage of 0 so that per-unit conversions meet a zero base.
class BusFieldsTest : public ::testing::Test {
 protected:
  // The sink and the show-messages switch live outside the fixture, so their former values are
  // kept for TearDown. Messages are switched on because several tests count the boxes that
  // refusals produce.
  void SetUp() override {
    previousSink_ = SetKyMessageSink(&sink_);
    previousMessages_ = ShowPutDataMessages();
    SetShowPutDataMessages(true);
    ps_.InsertBus(new TBus(&ps_, "Alpha", 1012, 1, 1, KyBusTypeLoad, 1.05, 10.0, 138.0F, 0.01F, 0.2F), true);
    ps_.InsertBus(new TBus(&ps_, "Beta", 7, 1, 2, KyBusTypeLoad, 1.0, 0.0, 13.8F, 0, 0), true);
    ps_.InsertBus(new TBus(&ps_, "Gamma", 9, 2, 1, KyBusTypeLoad, 1.0, 0.0, 0.0F, 0, 0), true);
    // Cleared after the insertions, so that GetModified() later reflects only what the test itself
    // entered.
    ps_.SetModified(false);
  }
  // Puts the former sink back before sink_ is destroyed; otherwise the global pointer would
  // outlive the object it names.
  void TearDown() override {
    SetShowPutDataMessages(previousMessages_);
    SetKyMessageSink(previousSink_);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  // Reads a field as text with four decimals unless told otherwise, which is why the expected
  // values below look like "138.0000". Fields that are not plain decimals, such as names and bus
  // numbers, keep their own format.
  std::string Text(TBus* bus, std::uint16_t field, int location = 0, int decimals = 4) {
    return bus->SGGetField(field, location, 0, static_cast<std::uint8_t>(decimals));
  }

  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  bool previousMessages_ = true;
  TOPFSystem ps_{"Case"};
};

// Entries and the texts they leave, copied from the field catalogue.
TEST_F(BusFieldsTest, EntriesFollowTheCatalogue) {
  // One entry and the field read back after it. readField may differ from field, which lets a row
  // check a side effect: entering kV on bus 7 is checked through per unit, 13.8 / 13.8 = 1.0000.
  struct Row {
    int bus;
    std::uint16_t field;
    int location;
    const char* entered;
    std::uint16_t readField;
    const char* expected;
    bool accepted;  // a refused entry answers false and keeps the value
  };
  const Row rows[] = {
      {1012, kBusName, 0, "  Delta ", kBusName, "Delta", true},
      {1012, kBusName, 0, "   ", kBusName, "Delta", true},                   // empty: ignored
      {1012, kBusNomVolt, 0, "0", kBusNomVolt, "138.0000", false},            // not above 0
      {1012, kBusNomVolt, 0, "-5", kBusNomVolt, "138.0000", false},
      {1012, kBusNomVolt, 0, "230", kBusNomVolt, "230.0000", true},
      {9, kBusKVVolt, 0, "115", kBusPUVolt, "0.0000", true},                // nominal kV 0
      {7, kBusKVVolt, 0, "13.8", kBusPUVolt, "1.0000", true},
      {7, kBusPUVolt, 0, "abc", kBusPUVolt, "1.0000", false},                 // no number: kept
      {1012, kTopologyBusType, 0, "ground", kTopologyBusType, "Ground", true},
      {1012, kTopologyBusType, 0, "x", kTopologyBusType, "Ground", false},  // unknown: kept
      {1012, kBusEquiv, 0, " ext", kBusEquiv, "External", true},
      {1012, kLPOPFConstraint, 0, "low", kLPOPFConstraint, "Low Lim", true},
      {1012, kDCLossMultiplier, 0, "2", kDCLossMultiplier, "1.0000", false},  // refused
      {1012, kDCLossMultiplier, 0, "0", kDCLossMultiplier, "1.0000", false},  // refused
      {1012, kDCLossMultiplier, 0, "1.999", kDCLossMultiplier, "1.9990", true},
      {1012, kBusNum, 1, "7", kBusNameNomVolt, "Delta_230.00", true},
      {1012, kBusNameNomVolt, 1, "Beta_13.80", kBusNum, " 1012", true},
      {1012, kLatitude, 0, "", kLatitudeString, "", true},
  };
  // The rows run in order on one case and build on each other. "Delta_230.00" near the end needs
  // both the earlier rename from Alpha and the accepted 230 kV, so moving or removing a row can
  // break later ones.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(KyObjectFieldVariableName(r.field, r.location)) + " <- '" +
                 r.entered + "'");
    TBus* bus = Bus(r.bus);
    EXPECT_EQ(bus->PutData(r.field, r.entered, r.location), r.accepted);
    EXPECT_EQ(Text(bus, r.readField), r.expected);
  }
  // The second bus was entered once as number 7 and once as "Beta_13.80"; both resolve to bus 7.
  // The entry needs no padding, while the displayed text right-aligns the kV in six places, giving
  // "Beta_ 13.80".
  EXPECT_EQ(Bus(1012)->GetSecondBusNum(), 7);
  EXPECT_EQ(Text(Bus(1012), kBusNameNomVolt, 1), "Beta_ 13.80");
}

TEST_F(BusFieldsTest, DCLossMultiplierRefusalIsShownAndLeavesTheCaseUnmodified) {
  TBus* bus = Bus(1012);
  // The permitted range is open at both ends: 2 is refused here, and 1.999 is accepted below.
  EXPECT_FALSE(bus->PutData(kDCLossMultiplier, "2"));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].Text, u"DC Loss Estimate Multiplier must be greater than 0 and smaller than 2");
  EXPECT_FALSE(ps_.GetModified());
  EXPECT_FALSE(bus->PutData(kDCLossMultiplier, "abc"));  // no number: refused without a message
  // Still the one box from the first refusal. Range errors are announced, while a text without a
  // number is turned down silently.
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_FLOAT_EQ(bus->GetDCLossMultiplier(), 1.0F);
  EXPECT_TRUE(bus->PutData(kDCLossMultiplier, "1.999"));
  EXPECT_FLOAT_EQ(bus->GetDCLossMultiplier(), 1.999F);
  EXPECT_TRUE(ps_.GetModified());
}

// Round-trip check over the whole catalogue: whatever a field shows must be harmless when entered
// again, as happens when a user confirms a grid cell without editing it.
TEST_F(BusFieldsTest, WritingADisplayedTextBackChangesNothing) {
  TBus* bus = Bus(1012);
  // Coordinates, datum, priority and second bus are filled in first, so that those fields have
  // something to show and the loop compares more than blanks.
  bus->SetLatitude(40.5);
  bus->SetLongitude(-100.25);
  bus->SetDatum("WGS84");
  bus->SetPriority(3);
  bus->SetSecondBusNum(7);
  for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    // An empty answer means the class does not offer this field type. Otherwise the call has also
    // stored in highest the last location to visit.
    if (bus->Class().SGGetFieldAvail(type, 0, highest, nullptr).empty()) continue;
    for (int loc = 0; loc <= highest; ++loc) {
      // A negative level marks a field that cannot be entered at this location, so there is
      // nothing to write back.
      if (bus->EnterAuthorityLevel(type, loc) < 0) continue;
      // Eight decimals keep the rounding of the text small; with four, the value written back
      // could differ visibly from the stored one.
      const std::string before = Text(bus, type, loc, 8);
      // The answer is ignored on purpose: a field may refuse its own displayed text, and the rule
      // tested is only that the display stays the same.
      bus->PutData(type, before, loc);
      EXPECT_EQ(Text(bus, type, loc, 8), before) << KyObjectFieldVariableName(type, loc);
    }
  }
  // The bus's identity and references are checked directly as well, since a change there could go
  // unnoticed in a text comparison.
  EXPECT_EQ(bus->GetBusNum(), 1012);
  EXPECT_EQ(bus->GetAreaNum(), 1);
  EXPECT_EQ(bus->GetSecondBusNum(), 7);
}

// The number is the key by which the case finds a bus. Changing it through a field entry would
// leave the lookup under the old number, so a bus in the table refuses it, while a bus built
// without a case still accepts it.
TEST_F(BusFieldsTest, BusNumberOfATableBusIsRefusedNotAccepted) {
  TBus* bus = Bus(1012);
  EXPECT_FALSE(bus->PutData(kBusNum, "55"));
  EXPECT_EQ(bus->GetBusNum(), 1012);
  EXPECT_FALSE(ps_.GetModified());
  EXPECT_EQ(bus->EnterAuthorityLevel(kBusNum, 0), KyAuthorityNever);
  TBus loose(nullptr, "Loose", 3, 1, 1, KyBusTypeLoad, 1.0, 0.0, 1.0F, 0, 0);
  EXPECT_TRUE(loose.PutData(kBusNum, "55"));  // a bus being built takes its key
  EXPECT_EQ(loose.GetBusNum(), 55);
}

TEST_F(BusFieldsTest, AreaNumberZeroIsRefusedWithItsMessage) {
  TBus* bus = Bus(1012);
  // The entry counts as handled and answers true although the area stays 1. The message box and
  // the unset modified flag are what show the refusal.
  EXPECT_TRUE(bus->PutData(kAreaNum, "0"));
  EXPECT_EQ(bus->GetAreaNum(), 1);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"KYS_Msg_AnareamusthaveanareanumbergreaterthanzeroTryagain"),
            std::u16string::npos);
  EXPECT_FALSE(ps_.GetModified());
  // An unknown area name adds a second box and creates nothing. An unknown number, as with 5
  // below, does create an area, so the two fields treat a missing area differently.
  EXPECT_TRUE(bus->PutData(kAreaName, "nowhere"));
  EXPECT_EQ(bus->GetAreaNum(), 1);
  EXPECT_EQ(sink_.boxes.size(), 2U);
  EXPECT_TRUE(bus->PutData(kAreaNum, "5"));  // a new area is made
  ASSERT_NE(bus->GetArea(), nullptr);
  EXPECT_EQ(bus->GetArea()->GetNumber(), 5);
  EXPECT_TRUE(ps_.GetTopologyChanged());
  EXPECT_TRUE(ps_.GetModified());
}

TEST_F(BusFieldsTest, ZoneMoveCarriesTheBusDevices) {
  TBus* bus = Bus(1012);
  TZone* oldZone = bus->GetZone();
  ASSERT_NE(oldZone, nullptr);
  auto* load = new TBusLoad("1", 1, bus, 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1.0F, 1.0F);
  ASSERT_EQ(bus->AddLoad(load, false), load);
  // Puts the load in the bus's zone before the move, so that the later match with the new zone can
  // only come from the load having been carried along.
  load->SetZone(oldZone, false);
  EXPECT_TRUE(bus->PutData(kZoneNum, "8"));
  ASSERT_NE(bus->GetZone(), nullptr);
  EXPECT_EQ(bus->GetZone()->GetNumber(), 8);
  EXPECT_EQ(load->GetOwnZone(), bus->GetZone());
  // A negative number is accepted without effect: bus and zone 8 stay together.
  EXPECT_TRUE(bus->PutData(kZoneNum, "-1"));
  EXPECT_EQ(bus->GetZone()->GetNumber(), 8);
}

TEST_F(BusFieldsTest, MissingOwnerIsCreatedWithoutAUserAndNotWhenRefused) {
  TBus* bus = Bus(1012);
  // Queues the reply to the question whether the missing owner should be created. With No, the
  // entry still answers true, but neither the owner nor the assignment comes about.
  sink_.answers.push_back(KyResultNo);
  EXPECT_TRUE(bus->PutData(kOwnerNum, "12"));
  EXPECT_EQ(ps_.GetOwnerByNumber(12), nullptr);
  EXPECT_NE(bus->GetOwnerNum(), 12);
  SetKyMessageSink(nullptr);  // automation: the question answers Yes
  EXPECT_TRUE(bus->PutData(kOwnerNum, "12"));
  // The recording sink is put back at once, so only the single entry above runs without a user.
  SetKyMessageSink(&sink_);
  ASSERT_NE(ps_.GetOwnerByNumber(12), nullptr);
  EXPECT_EQ(bus->GetOwnerNum(), 12);
  EXPECT_EQ(bus->GetOwner(), ps_.GetOwnerByNumber(12));
  EXPECT_TRUE(ps_.GetOwnersChanged());
  EXPECT_TRUE(bus->PutData(kOwnerNum, "0"));  // 0 or below: nothing
  EXPECT_EQ(bus->GetOwnerNum(), 12);
  // The owner made for number 12 still has its default name, so entering a name renames that owner
  // rather than looking for another one.
  EXPECT_TRUE(bus->PutData(kOwnerName, "North Utility"));  // default name: renamed
  EXPECT_EQ(Text(bus, kOwnerName), "North Utility");
}

// Becoming slack and ceasing to be slack each have to update three things together: the bus type,
// the case's slack list and the topology flag.
TEST_F(BusFieldsTest, SlackFlagUpdatesTheSlackList) {
  TBus* bus = Bus(7);
  EXPECT_TRUE(bus->PutData(kBusSlack, "yes"));
  EXPECT_EQ(bus->GetBusType(), KyBusTypeSlack);
  ASSERT_EQ(ps_.SlackBuses().size(), 1U);
  EXPECT_EQ(ps_.SlackBuses()[0], bus);
  EXPECT_TRUE(ps_.GetTopologyChanged());
  EXPECT_EQ(Text(bus, kBusSlack), "YES");
  // Reset between the steps, because the flag stays set once raised and would hide whether the
  // next entry raised it again.
  ps_.SetTopologyChanged(false);
  EXPECT_TRUE(bus->PutData(kBusSlack, "NO"));
  EXPECT_EQ(bus->GetBusType(), KyBusTypeLoad);
  EXPECT_TRUE(ps_.SlackBuses().empty());
  EXPECT_TRUE(ps_.GetTopologyChanged());
  ps_.SetTopologyChanged(false);
  EXPECT_TRUE(bus->PutData(kBusSlack, "NO"));  // no change of state
  EXPECT_FALSE(ps_.GetTopologyChanged());
}

TEST_F(BusFieldsTest, AnIslandsSlackBusThatStopsBeingSlackLeavesItsNewType) {
  TBus* bus = Bus(7);
  ASSERT_TRUE(bus->PutData(kBusSlack, "YES"));
  // Starts with slack as the remembered original type and bus 7 as the island's slack bus. Once
  // the bus stops being slack, the remembered type must become load; otherwise the island would
  // still hold slack as the type to return to.
  TIsland island(&ps_, KyBusTypeSlack, bus, 1, true, 1);
  bus->SetIsland(&island);
  EXPECT_TRUE(bus->PutData(kBusSlack, "NO"));
  EXPECT_EQ(island.SlackBusOrigType, KyBusTypeLoad);
  // A bus that is not its island's slack bus leaves the island alone.
  TIsland other(&ps_, KyBusTypeGenerator, Bus(9), 1, true, 2);
  bus->SetIsland(&other);
  ASSERT_TRUE(bus->PutData(kBusSlack, "YES"));
  EXPECT_TRUE(bus->PutData(kBusSlack, "NO"));
  EXPECT_EQ(other.SlackBusOrigType, KyBusTypeGenerator);
  // Both islands are local to this test and die before the case does, so the bus must let go of
  // its pointer here.
  bus->SetIsland(nullptr);
}

// The second bus can be given as name_kV, as a bare name or as a label. An entry that matches
// nothing leaves the present second bus in place.
TEST_F(BusFieldsTest, SecondBusByNameKVNameOrLabel) {
  TBus* alpha = Bus(1012);
  ps_.CreateLabelManager();
  ps_.LabelManager()->SetLabels(Bus(9), "Far end", false);
  struct Row {
    const char* entered;
    int secondBus;
  };
  // Order matters for the misses: "nobody" follows a row that set bus 9 and "Beta_999" follows
  // another, so an expected 9 means unchanged. "Beta_999" also shows that a correct name with the
  // wrong kV is no match, although "Beta" alone is.
  const Row rows[] = {{"Beta_13.8", 7}, {"Gamma", 9}, {"nobody", 9}, {"Beta", 7},
                      {"Far end", 9}, {"Beta_999", 9}};
  for (const Row& r : rows) {
    EXPECT_TRUE(alpha->PutData(kBusNameNomVolt, r.entered, 1)) << r.entered;
    EXPECT_EQ(Text(alpha, kBusNum, 1), std::to_string(r.secondBus)) << r.entered;
  }
  // Under the label identifier the second bus shows its label; without one its name_kV.
  EXPECT_EQ(Text(alpha, kBusNameNomVolt, 1), "Gamma_  0.00");
  // The identifier choice is shared by the whole program, so the previous value is saved here and
  // restored at the end of the test.
  const int previous = KeyIdentifierChoice.load();
  KeyIdentifierChoice = KyKeyIdentifierLabel;
  EXPECT_EQ(Text(alpha, kBusNameNomVolt, 1), "Far end");
  EXPECT_TRUE(alpha->PutData(kBusNameNomVolt, "Beta_13.8", 1));
  // Beta has no label, so even under the label identifier its display falls back to name_kV.
  EXPECT_EQ(Text(alpha, kBusNameNomVolt, 1), "Beta_ 13.80");
  KeyIdentifierChoice = previous;
}

// Marginal costs have a third state besides a number: not valid, until the OPF computes them or
// someone enters them. The numeric read reports that state through its flag, the text read as "Not
// Valid".
TEST_F(BusFieldsTest, MarginalCostEntries) {
  TBus* bus = Bus(1012);
  EXPECT_EQ(Text(bus, kBusMCMW), "Not Valid");
  bool valid = true;
  bus->SGGetValue(kBusMCMW, 0, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_TRUE(bus->PutData(kBusMCMW, "25"));
  EXPECT_EQ(Text(bus, kBusMCMW, 0, 2), "25.00");
  // A total entered by hand goes entirely to the energy part: 25 = 25 energy + 0 congestion + 0
  // losses.
  EXPECT_EQ(Text(bus, kBusMWMCEnergy, 0, 2), "25.00");
  EXPECT_EQ(Text(bus, kBusMWMCCongestion, 0, 2), "0.00");
  EXPECT_EQ(Text(bus, kBusMWMCLosses, 0, 2), "0.00");
  EXPECT_TRUE(bus->PutData(kBusMWMCLosses, "3"));  // valid costs: the total stays
  EXPECT_EQ(Text(bus, kBusMCMW, 0, 2), "25.00");
  // A text that means no withdraws the value and returns the field to the not valid state.
  EXPECT_TRUE(bus->PutData(kBusMCMW, "No"));
  EXPECT_EQ(Text(bus, kBusMCMW), "Not Valid");
  std::string reason;
  // CheckValidity answers 255 when something speaks against the value and puts the explanation in
  // reason. The MW and Mvar costs give different reasons for the same bus.
  EXPECT_EQ(bus->CheckValidity(0, kBusMCMW, 0, reason), 255);
  EXPECT_EQ(reason, "Values have not been calculated by the OPF (or manually entered) yet");
  EXPECT_EQ(bus->CheckValidity(0, kBusMCMVAR, 0, reason), 255);
  EXPECT_EQ(reason, "Bus area is not on OPF control");
}

TEST_F(BusFieldsTest, ValuesWithoutData) {
  TBus* bus = Bus(1012);
  // The penalty factor is 1 / (1 - loss sensitivity). A sensitivity of 1 makes the divisor 0,
  // which must show as "Infinite" and read as invalid rather than divide.
  bus->SetLossSens(1.0F, 0);
  EXPECT_EQ(Text(bus, kBusPenaltyFactor), "Infinite");
  bool valid = true;
  bus->SGGetValue(kBusPenaltyFactor, 0, 0, valid);
  EXPECT_FALSE(valid);
  // A blank latitude removes the position, so the texts derived from it, including the grid
  // reference, become blank too instead of showing a position at 0.
  EXPECT_TRUE(bus->PutData(kLatitude, ""));
  EXPECT_EQ(Text(bus, kLatitude), "");
  EXPECT_EQ(Text(bus, kLatitudeString), "");
  EXPECT_EQ(Text(bus, kUTMMGRS), "");
  // The voltage is entered in rectangular parts. With both at 0 the magnitude is 0 and the
  // direction is undefined; the angle is then expected to read 0.
  EXPECT_TRUE(bus->PutData(kBusE, "0"));
  EXPECT_TRUE(bus->PutData(kBusF, "0"));
  EXPECT_EQ(Text(bus, kBusPUVolt), "0.0000");
  EXPECT_EQ(Text(bus, kBusAngle), "0.0000");
  // Without a base-case record every kind reads the present value.
  for (int kind = 0; kind <= 2; ++kind) {
    bus->SGGetValue(kBusNomVolt, 0, kind, valid);
    EXPECT_TRUE(valid);
    EXPECT_DOUBLE_EQ(static_cast<double>(bus->SGGetValue(kBusNomVolt, 0, kind, valid)), 138.0);
  }
  EXPECT_EQ(Text(bus, kBusStatus), "Connected");
  bus->SetTopologyBusType(7);
  EXPECT_EQ(Text(bus, kTopologyBusType), "BusbarSection");
  // The members are given as 9, 7, 1012 but listed in ascending order, so the text does not depend
  // on how the group was assembled.
  bus->EditZBRMembers() = {Bus(9), Bus(7), bus};
  EXPECT_EQ(Text(Bus(1012), kBusZBRNeighbors), "7,9,1012");
  bus->ClearZBRMembers();
}

// The level tells how readily a field may be edited; -1 means it cannot be entered here. It
// depends on the location too: location 0 of the bus number is the key and is closed, while
// location 1 names the second bus and is open.
TEST_F(BusFieldsTest, AuthorityLevels) {
  TBus* bus = Bus(1012);
  struct Row {
    std::uint16_t field;
    int location;
    int level;
  };
  const Row rows[] = {
      {kBusNum, 0, -1},        {kBusNum, 1, 1000},      {kBusG, 0, -1},        {kBusG, 1, 1000},
      {kBusAngle, 0, 1000},    {kBusAngle, 1, -1},      {kOwnerName, 0, -1},   {kUTMMGRS, 0, -1},
      {kBusMonEle, 0, 1000},   {kBusMonEle, 1, -1},     {kLatitude, 1, -1},    {kBusSlack, 0, 10},
      {kLPOPFConstraint, 0, 10}, {kBusLossSensMW, 0, 10}, {kBusVoltLim, 0, 10000},
      {kLSName, 0, 10000},     {kBusVoltLimLow, 0, -1}, {kBusVoltLimLow, 2, 10000},
      {kAreaName, 0, 1000},    {kTopologyBusType, 0, 1000}, {kBusStatus, 0, -1},
      {334, 0, -1},  // PVmonBusPLoad without loads
  };
  for (const Row& r : rows)
    EXPECT_EQ(bus->EnterAuthorityLevel(r.field, r.location), r.level)
        << KyObjectFieldVariableName(r.field, r.location);
  // Location 0 of the low limit stands for the limit in use. It becomes editable only when the bus
  // has limits of its own, whereas the stored column at location 2 was open before.
  bus->SetUseOwnVoltLimits(true);
  EXPECT_EQ(bus->EnterAuthorityLevel(kBusVoltLimLow, 0), 10000);
}

// The limit group number carries two facts: its size names the group, and its sign says whether
// the bus is monitored. Toggling monitoring therefore flips the sign, 3 to -3 and back, and a bus
// without a group goes from 0 to group 1.
TEST_F(BusFieldsTest, Toggles) {
  TBus* bus = Bus(1012);
  bool ask = false;
  std::u16string yes, no;
  ASSERT_TRUE(bus->SetLimitGroup(3));
  EXPECT_TRUE(bus->Toggle(kBusMonEle, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(bus->GetLimitGroup(), -3);
  EXPECT_TRUE(bus->Toggle(kBusMonEle, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(bus->GetLimitGroup(), 3);
  ASSERT_TRUE(bus->SetLimitGroup(0));
  EXPECT_TRUE(bus->Toggle(kBusMonEle, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(bus->GetLimitGroup(), 1);
  EXPECT_TRUE(bus->Toggle(kBusMonEle, 0, true, true, ask, yes, no, ""));  // both: unchanged
  EXPECT_EQ(bus->GetLimitGroup(), 1);

  EXPECT_TRUE(bus->Toggle(kTopologyBusType, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(ask);
  EXPECT_EQ(yes, u"Junction");
  EXPECT_EQ(Text(bus, kTopologyBusType), "Junction");

  // The two texts returned name the choices: yes holds the value just applied, no the alternative.
  EXPECT_TRUE(bus->Toggle(kBusEquiv, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(yes, u"External");
  EXPECT_EQ(no, u"Study");
  EXPECT_EQ(Text(bus, kBusEquiv), "External");

  // Renames the existing set and adds one more, so stepping through the groups goes from 1 to 2
  // and then wraps around to 1.
  ps_.GetLimitSetByIndex(0)->SetName("Normal");
  ps_.AddDefaultLimitSet("Tight");
  ASSERT_TRUE(bus->SetLimitGroup(-1));
  EXPECT_TRUE(bus->Toggle(kLSName, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(ask);
  EXPECT_EQ(yes, u"Tight");
  EXPECT_EQ(bus->GetLimitGroup(), -2);  // the sign is kept
  EXPECT_TRUE(bus->Toggle(kLSName, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(bus->GetLimitGroup(), -1);  // back to the first group
  EXPECT_TRUE(ps_.GetLimitSettingsChanged());
  EXPECT_FALSE(bus->Toggle(kBusStatus, 0, false, false, ask, yes, no, ""));
}

// The location selects the report line. Expected texts are joined from pieces that follow the
// columns, so a changed width or blank shows which column moved.
TEST_F(BusFieldsTest, ReportLinesByteForByte) {
  TBus* bus = Bus(1012);
  ASSERT_NE(bus->GetArea(), nullptr);
  bus->GetArea()->SetName("North");
  EXPECT_EQ(Text(bus, kBusPout, 1), std::string("BUS ") + "  1012" + " " + "Alpha       " + " " +
                                        "138.0" + "   MW" + "    Mvar     MVA" + "   % " +
                                        "1.0500" + " " + " 10.00" + "   1" + " " + "North");
  // The last two columns are the voltage in rectangular form: 1.05 x cos 10 = 1.03405 and 1.05 x
  // sin 10 = 0.18233.
  EXPECT_EQ(Text(bus, kBusPout, 2), std::string("Nominal kV: ") + " 138.0" + "   " + "  1" +
                                        std::string(41, ' ') + "1.03405" + "  " + "0.18233");
  // Shunt power grows with the square of the voltage, 1.05 x 1.05 = 1.1025. On a base of 100 MVA,
  // G = 0.01 gives 1.10 MW, shown negative because generation counts as positive, and B = 0.2
  // gives 22.05 Mvar; together they make 22.1 MVA.
  EXPECT_EQ(Text(bus, kBusPout, 3),
            std::string(" SHUNT [GEN = +]          ") + "   -1.10" + "   22.05" + "    22.1");
  EXPECT_EQ(Text(bus, kBusPout, 4),
            std::string(" TOTAL SWITCHED SHUNT         0.00") + "    0.00" + "     0.0");
  EXPECT_EQ(Text(bus, kBusPout, 7), "");
  EXPECT_EQ(Text(bus, kBusPout, 12), "Not done yet");
  EXPECT_EQ(Text(bus, kBusPout, 19), "");
  EXPECT_EQ(Text(bus, kBusPout, 25), "Not done yet");
}

// These questions go to the class, with no bus at hand. A field can be readable and still not be
// offered for selection, as the report line is.
TEST_F(BusFieldsTest, OfferedFieldsAndHeaders) {
  const TKyObjectClass& cls = TBus::StaticClass();
  int highest = -1;
  EXPECT_FALSE(cls.SGGetFieldAvail(kBusName, 0, highest, nullptr).empty());
  EXPECT_TRUE(cls.SGGetFieldAvail(kBusPout, 0, highest, nullptr).empty());  // not listed
  EXPECT_TRUE(cls.SGGetColHeader(kBusPout, 3, nullptr).empty());            // no header
  EXPECT_FALSE(cls.SGGetFieldAvail(kBusVoltLimLow, 2, highest, nullptr).empty());
  // The limits are offered at location 0, the one in use, and at columns 1 to 4. Column 2 takes
  // the plain header with " B" added.
  EXPECT_EQ(highest, 4);
  const std::u16string low = cls.SGGetColHeader(kBusVoltLimLow, 0, nullptr);
  EXPECT_EQ(cls.SGGetColHeader(kBusVoltLimLow, 2, nullptr), low + u" B");
  // Highest offered location of each field: the coordinate texts are the bus's own only.
  const struct {
    std::uint16_t Field;
    int Highest;
  } highests[] = {{kBusNum, 1}, {kLatitude, 1}, {kLatitudeString, 0}, {1529, 0}};
  for (const auto& row : highests) {
    EXPECT_FALSE(cls.SGGetFieldAvail(row.Field, 0, highest, nullptr).empty()) << row.Field;
    EXPECT_EQ(highest, row.Highest) << row.Field;
  }
  // A field with a header has a description, offered or not (BusLambda, BusRGGenNum:2).
  EXPECT_FALSE(cls.sgGetFieldDescription(32, 0).empty());
  EXPECT_FALSE(cls.sgGetFieldDescription(25, 2).empty());
  EXPECT_TRUE(cls.sgGetFieldDescription(kBusPout, 0).empty());
  TSGFieldList list;
  cls.GetListOfCommonlyUsedFieldTypes(list);
  // The positions are counted from the end of the list, so entries placed before these seven do
  // not matter. The assertion keeps the index below from going negative.
  ASSERT_GE(list.Count(), 7);
  EXPECT_EQ(list.GetField(list.Count() - 7)->FieldType, kBusName);
  EXPECT_EQ(list.GetField(list.Count() - 1)->FieldType, kBusLossSensMW);
  EXPECT_TRUE(cls.AllowsAnyLocation(1229));
  EXPECT_FALSE(cls.AllowsAnyLocation(kBusPout));
}

TEST_F(BusFieldsTest, RegulatingGeneratorsAVRAndLoadToShunt) {
  TBus* regulated = Bus(7);
  TBus* plant = Bus(9);
  // InsertGen returns a position in the case's table, which GetGen turns back into the generator;
  // plant->AddGen then attaches it to the bus.
  TGen* a = ps_.GetGen(ps_.InsertGen(new TGen("1", plant, 1, 0, 1, -0.5F, 0.5F, 1.02F, 0, 0.2F)));
  TGen* b = ps_.GetGen(ps_.InsertGen(new TGen("2", plant, 1, 0, 1, -0.5F, 0.5F, 1.02F, 0, 0.2F)));
  ASSERT_EQ(plant->AddGen(a), a);
  ASSERT_EQ(plant->AddGen(b), b);
  // Makes bus 7 the bus controlled by the units at bus 9. The fields read and written below on bus
  // 7 then reach through to those generators.
  regulated->AddRegulatingBus(plant);
  a->SetAVR(true);
  b->SetAVR(false);
  constexpr std::uint16_t kBusRGAVRable = 21, kBusRGVoltSet = 19;
  EXPECT_EQ(Text(regulated, kBusRGAVRable), "Mixed");
  bool ask = false;
  std::u16string yes, no;
  // From "Mixed", a toggle switches both units on rather than inverting each; inverting would just
  // swap them and leave the state mixed.
  EXPECT_TRUE(regulated->Toggle(kBusRGAVRable, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(a->GetAVR());
  EXPECT_TRUE(b->GetAVR());
  EXPECT_EQ(Text(regulated, kBusRGAVRable), "Yes");
  EXPECT_TRUE(regulated->PutData(kBusRGAVRable, "false"));
  EXPECT_EQ(Text(regulated, kBusRGAVRable), "No");
  EXPECT_TRUE(regulated->PutData(kBusRGVoltSet, "1.04"));
  // Checked on the second unit, to show that a setpoint entered at the regulated bus reaches
  // beyond the first one.
  EXPECT_FLOAT_EQ(b->GetVoltSetpoint(), 1.04F);
  EXPECT_EQ(Text(regulated, kBusRGVoltSet, 0, 2), "1.04");

  TBus* bus = Bus(1012);
  ASSERT_NE(bus->AddLoad(new TBusLoad("1", 1, bus, 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1.0F, 1.0F),
                         false),
            nullptr);
  // A load P + jQ at voltage V equals a shunt of P/V² - jQ/V². The expected values are worked out
  // before the conversion, while the load is still there to read, and Mvar is subtracted because
  // consumed reactive power is negative susceptance.
  const double v2 = bus->GetVoltPU() * bus->GetVoltPU();
  const double g = bus->GetShuntG() + bus->Loads()[0]->GetMW(false) / v2;
  const double b2 = bus->GetShuntB() - bus->Loads()[0]->GetMvar(false) / v2;
  bus->SetSkipLoadToShunt(true);
  bus->ConvertLoadToShunt(0, nullptr);
  EXPECT_FLOAT_EQ(bus->GetShuntG(), 0.01F);  // marked: skipped
  bus->SetSkipLoadToShunt(false);
  bus->ConvertLoadToShunt(0, nullptr);
  EXPECT_NEAR(bus->GetShuntG(), g, 1e-6);
  EXPECT_NEAR(bus->GetShuntB(), b2, 1e-6);
}

// Grids ask these through the object root; one table per hook.
TEST_F(BusFieldsTest, BlankEntriesAndLimitMarksThroughTheRoot) {
  TBus* bus = Bus(1012);
  // Calls go through the base class reference, so the bus's overrides must be found from the root
  // type.
  const TKyObject& object = *bus;
  constexpr std::uint16_t kBusLongName = 452, kSubNum = 453, kQVMinVolt = 532,
                          kQVStepSize = 534, kLongitudeString = 1529, kDatum = 1532;
  // Tells for which fields an empty text is a meaningful entry. A blank latitude clears the
  // position, whereas a blank bus name is ignored, as the catalogue test shows.
  const struct {
    std::uint16_t Field;
    bool Blank;
  } blanks[] = {{kBusLongName, true},  {kSubNum, true},           {kQVMinVolt, true},
                {kQVStepSize, true},   {kLatitude, true},         {kLatitudeString, true},
                {kLongitudeString, true}, {kDatum, true},         {kBusName, false},
                {kBusPUVolt, false},   {kAreaNum, false},         {505, false}};
  for (const auto& row : blanks)
    EXPECT_EQ(object.AcceptsBlankEntry(row.Field, 0), row.Blank) << row.Field;

  TLimitSetValues group;
  group.PULow = 0.95F;
  group.PUHigh = 1.05F;
  const int number = ps_.AddOrUpdateLimitSet("Tight", group)->GetNumber();
  const struct {
    int Group;  // 1 the group above, -1 its negated number, 0 none
    bool Disabled;
    double Volt;
    bool Marked;
  } volts[] = {{1, false, 1.00, false}, {1, false, 1.06, true},  {1, false, 0.94, true},
               {1, false, 1.05, true},  {1, true, 1.06, false},  {0, false, 1.06, false},
               {-1, false, 1.06, false}};
  // Both bounds of 0.95 to 1.05 matter, and 1.05 itself already counts as at the limit. No mark
  // appears if the set is disabled, the group is 0 or the number is negative, because the bus is
  // then not monitored.
  for (const auto& row : volts) {
    ps_.GetLimitSet(number)->SetDisabled(row.Disabled);
    ASSERT_TRUE(bus->SetLimitGroup(static_cast<std::int16_t>(row.Group * number)));
    bus->SetVoltPolar(row.Volt, 0);
    EXPECT_EQ(object.IsFieldAtLimit(kBusPUVolt, 0), row.Marked) << row.Group << " " << row.Volt;
    EXPECT_EQ(object.IsFieldAtLimit(kBusKVVolt, 0), row.Marked) << row.Group << " " << row.Volt;
  }
  EXPECT_FALSE(object.IsFieldAtLimit(kBusAngle, 0));

  // Regulating generators at their var limits; the group member without a regulating unit.
  constexpr std::uint16_t kRGMinVar = 23, kRGMaxVar = 24, kRGGenNum = 25;
  TBus* regulated = Bus(7);
  TBus* plant = Bus(9);
  const TKyObject& regulatedObject = *regulated;
  EXPECT_FALSE(regulatedObject.IsFieldAtLimit(kRGMaxVar, 0));  // nothing regulates it
  TGen* gen = ps_.GetGen(ps_.InsertGen(
      new TGen("1", plant, regulated, 1, 0, 1, -0.5F, 0.5F, 1.02F, 0, 0.2F)));
  ASSERT_EQ(plant->AddGen(gen), gen);
  regulated->AddRegulatingBus(plant);
  const struct {
    float Mvar;
    bool AtMin;
    bool AtMax;
  } vars[] = {{0.0F, false, false}, {0.5F, false, true}, {0.6F, false, true},
              {-0.5F, true, false}};
  // The unit's var range is -0.5 to 0.5. Reaching a bound is enough for the mark, and 0.6, beyond
  // the maximum, is still marked at the maximum only.
  for (const auto& row : vars) {
    gen->SetMvar(row.Mvar);
    EXPECT_EQ(regulatedObject.IsFieldAtLimit(kRGMinVar, 0), row.AtMin) << row.Mvar;
    EXPECT_EQ(regulatedObject.IsFieldAtLimit(kRGMaxVar, 0), row.AtMax) << row.Mvar;
  }
  // A zero-impedance group of buses 7 and 9 headed by the plant: the N-th bus of the units
  // that regulate the group is marked when none of its units regulates actively.
  const TKyObject& plantObject = *plant;
  plant->SetZBRHead(plant);
  plant->EditZBRMembers() = {plant, regulated};
  gen->SetAVR(true);
  // The loop left the output at -0.5, its minimum, yet with this flag cleared the unit counts as
  // regulating. The group check goes by the flag, not by the output.
  gen->SetAtVarLimit(false);
  EXPECT_EQ(plant->SGGetField(kRGGenNum, 1, 0, 0), "9");
  EXPECT_FALSE(plantObject.IsFieldAtLimit(kRGGenNum, 1));  // bus 9: a unit on AVR
  // The unit stays on AVR, so bus 9 remains listed, but at its var limit it can no longer hold the
  // voltage; that combination is what the mark shows.
  gen->SetAtVarLimit(true);
  EXPECT_TRUE(plantObject.IsFieldAtLimit(kRGGenNum, 1));
  EXPECT_FALSE(plantObject.IsFieldAtLimit(kRGGenNum, 2));  // no second bus
  gen->SetAVR(false);
  EXPECT_FALSE(plantObject.IsFieldAtLimit(kRGGenNum, 1));  // no regulating unit: none listed
  plant->ClearZBRMembers();
  plant->SetZBRHead(nullptr);
}

}  // namespace bus_fields_test
}  // namespace ky
