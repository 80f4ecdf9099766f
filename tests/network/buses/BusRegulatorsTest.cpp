/*
 * Drives a bus's regulating devices and the data kept beside them through a small case built
 * afresh for each test. Buses come from the case builder and are looked up again by number, then
 * generators and switched shunts are attached whose regulated bus may differ from the one they sit
 * on. The tests change modes, regulated buses or solver hooks and read the effect back through the
 * bus's queries and text fields. Setup order matters: a bus must exist before a device refers to
 * it, and a node's head must know its members before it is asked for them.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/SubDataLineSource.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace bus_regulators_test {

class BusRegulatorsTest : public ::testing::Test {
 protected:
  TBus* Bus(int number) const { return ps_.GetBusByNumber(number); }

  // Puts a shunt on bus that regulates regBus; passing two different buses makes it a remote
  // regulator. The list object is only a temporary view of the bus, so the shunt stays reachable
  // after this returns, and the tests never delete it.
  TSwitchedSHunt* AddShunt(TBus* bus, TBus* regBus, std::uint8_t mode) {
    // Naming one value leaves the other nine zero, so the shunt has a single block of 2 steps of
    // 0.1 each.
    std::array<float, 10> mvar{0.1F};
    std::array<std::int16_t, 10> steps{2};
    auto* shunt = new TSwitchedSHunt(bus, regBus, 1, mode, 1, 1.05F, 0.95F, 0.1F, mvar, steps,
                                     false, "1", KySSRegulatesVolt, 0, 0, 0);
    TSwitchedShuntList(*bus).AddShunt(shunt);
    return shunt;
  }

  TOPFSystem ps_{"Regulators"};
};

TEST_F(BusRegulatorsTest, MarginalCostBlockReadsValuesAndWritesOneLinePerLPRow) {
  TBus* bus = test::AddTestBus(ps_, 1);
  const std::vector<const TKyObjectClass*> blocks = TBus::StaticClass().GetSubDataClasses();
  ASSERT_EQ(blocks.size(), 3U);
  EXPECT_EQ(blocks[0]->objectName(), "MWMarginalCostValues");
  EXPECT_EQ(blocks[1]->objectName(), "MvarMarginalCostValues");
  EXPECT_EQ(blocks[2]->objectName(), "LPOPFMarginalControls");
  EXPECT_EQ(bus->SubDataWriteMode(*blocks[0]), 1);

  const std::vector<std::string> lines{"10.5", "abc", "", "11 12", "</SUBDATA>"};
  TSubDataLineList source(lines);
  test::TRecordingLog log;
  ASSERT_TRUE(bus->ReadSubData(*blocks[0], source, ' ', &log));
  // Of the four lines before the closing one, "10.5" gives 10.5, "abc" is logged and skipped, the
  // empty line is passed over without a log entry, and "11 12" gives only its first number.
  EXPECT_EQ(bus->GetMarginalValues(0), (std::vector<float>{10.5F, 11.0F}));
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("abc"), std::string::npos);
  // Without the closing line the block fails.
  const std::vector<std::string> open{"3"};
  TSubDataLineList unfinished(open);
  EXPECT_FALSE(bus->ReadSubData(*blocks[1], unfinished, ' ', &log));

  // Without an LP tableau nothing is written, nor is the value valid.
  EXPECT_TRUE(bus->WriteSubData(*blocks[0], ',', 3).empty());
  EXPECT_EQ(bus->SGGetField(428, 1, 8, 2), "");
  // Four tableau rows against two stored values: the block writes the two numbers and then two
  // blank value lines, so its length follows the rows and not the values.
  ps_.SetLPTableauRowCount(4);
  const std::vector<std::string> expected{
      "   <SUBDATA MWMarginalCostValues>", "     //Value", "        10.50,",
      "        11.00,", "     ,", "     ,", "   </SUBDATA>"};
  EXPECT_EQ(bus->WriteSubData(*blocks[0], ',', 3), expected);
  EXPECT_TRUE(bus->WriteSubData(*blocks[2], ',', 3).empty());  // no values
}

TEST_F(BusRegulatorsTest, RegulatingGeneratorBusesOfANode) {
  for (int n : {7, 3, 12, 20}) test::AddTestBus(ps_, n);
  TBus* head = Bus(7);
  for (int n : {7, 3, 12}) {
    Bus(n)->SetZBRHead(head);
    head->EditZBRMembers().push_back(Bus(n));
  }
  // Generators are added in the order 12, 3, 7 and the members were listed as 7, 3, 12, so the
  // expected 3, 7, 12 can only come from ordering by bus number.
  for (int n : {12, 3, 7}) test::AddTestGen(ps_, Bus(n), "1", 0.2F);
  TGen* off = test::AddTestGen(ps_, Bus(20), "1", 0.2F, 0);  // open: not counted
  off->SetRegBus(Bus(12));
  const std::vector<std::pair<int, std::string>> expected{{1, "3"}, {2, "7"}, {3, "12"}, {4, ""}};
  for (const auto& [k, text] : expected) EXPECT_EQ(head->SGGetField(25, k, 0, 0), text) << k;
  EXPECT_EQ(Bus(3)->SGGetField(25, 1, 0, 0), "");  // not the node's head
  std::vector<TBus*> list;
  // The position counts from 1, so 2 gives bus 7, while the list still receives all three buses.
  EXPECT_EQ(head->GetRegulatingGenBus(&list, 2), Bus(7));
  EXPECT_EQ(list.size(), 3U);
  EXPECT_TRUE(Bus(3)->NodeHasRegulatingGen(false));
  EXPECT_FALSE(Bus(3)->NodeHasRegulatingGen(true));  // none follows wind rules
}

TEST_F(BusRegulatorsTest, ReleasingRegulatorsGivesRemoteOnesBackTheirOwnBus) {
  for (int n : {1, 2}) test::AddTestBus(ps_, n);
  TGen* remote = test::AddTestGen(ps_, Bus(2), "1", 0.2F);
  remote->SetRegBus(Bus(1));
  TSwitchedSHunt* own = AddShunt(Bus(1), Bus(1), KySSModeDiscrete);
  TSwitchedSHunt* far = AddShunt(Bus(2), Bus(1), KySSModeContinuous);
  EXPECT_TRUE(Bus(1)->HasRegulatingSwitchedShunt());
  EXPECT_EQ(Bus(1)->GetRegulatingShunts().size(), 2U);
  ASSERT_EQ(Bus(1)->GetRegulatingGens(), (std::vector<TGen*>{remote}));

  Bus(1)->ReleaseRegulatingDevices();
  EXPECT_EQ(remote->GetRegBus(), Bus(2));
  EXPECT_FALSE(remote->GetAVR());
  EXPECT_EQ(far->GetRegBus(), Bus(2));
  EXPECT_EQ(far->GetControlMode(), KySSModeFixed);
  EXPECT_EQ(own->GetRegBus(), Bus(1));  // regulates its own bus: untouched
  EXPECT_EQ(own->GetControlMode(), KySSModeDiscrete);
  EXPECT_TRUE(Bus(1)->RegulatingDevices().empty());
}

TEST_F(BusRegulatorsTest, ShuntModesThrowOverBusAndSensitivities) {
  for (int n : {1, 2}) test::AddTestBus(ps_, n);
  AddShunt(Bus(1), Bus(1), KySSModeDiscrete);
  const std::vector<std::uint8_t> modes = Bus(1)->SaveSwitchedShuntModes();
  Bus(1)->FixSwitchedShunts();
  EXPECT_FALSE(Bus(1)->HasRegulatingSwitchedShunt());
  Bus(1)->RestoreSwitchedShuntModes(modes);
  EXPECT_TRUE(Bus(1)->HasRegulatingSwitchedShunt());
  // Starts at 1 so that the 0 expected below proves the call clears its output even when it
  // answers false.
  double mvar = 1;
  EXPECT_FALSE(Bus(2)->GetSwitchedShuntNominalMvar(mvar));
  EXPECT_EQ(mvar, 0.0);
  EXPECT_TRUE(Bus(1)->GetSwitchedShuntNominalMvar(mvar));

  EXPECT_EQ(Bus(1)->GetThrowOverBus(), nullptr);
  Bus(1)->SetThrowOverBus(Bus(2));
  EXPECT_EQ(Bus(1)->GetThrowOverBus(), Bus(2));
  EXPECT_EQ(Bus(1)->SGGetField(1, 1, 0, 0), "2");  // BusNum:1

  for (int i = 1; i <= 10; ++i) EXPECT_EQ(Bus(1)->GetVoltSens(i), 0.0F) << i;
  Bus(1)->SetVoltSens(4, -0.25F);
  EXPECT_EQ(Bus(1)->GetVoltSens(4), -0.25F);
  EXPECT_EQ(Bus(1)->GetVoltSens(10), 0.0F);
}

// Stands in for the power flow's sensitivity. The self value is negative, yet the bus is expected
// to answer 0.25, so the sign of the hook's result does not reach the caller.
double FakeSensitivity(const TPowerSystem&, const TBus* regulated, const TBus* injecting) {
  return regulated == injecting ? -0.25 : 0.1;
}

TEST_F(BusRegulatorsTest, SelfSensitivityOnlyForLoadBuses) {
  for (int n : {1, 2, 3}) test::AddTestBus(ps_, n);
  EXPECT_EQ(Bus(1)->GetSelfdVdQ(), 0.0);  // no power flow hook: 0
  ps_.SetVoltageSensitivityFunction(&FakeSensitivity);
  // With bus 2 a slack and bus 3 out of service, only bus 1 may ask the hook; the other two must
  // answer 0 although the hook would give them -0.25.
  Bus(2)->SetBusType(KyBusTypeSlack);
  Bus(3)->SetBusStatus(0);
  EXPECT_EQ(Bus(1)->GetSelfdVdQ(), 0.25);
  EXPECT_EQ(Bus(2)->GetSelfdVdQ(), 0.0);
  EXPECT_EQ(Bus(3)->GetSelfdVdQ(), 0.0);
  ps_.SetVoltageSensitivityFunction(nullptr);
}

}  // namespace bus_regulators_test
}  // namespace ky
