/*
 * Exercises the lists a bus keeps of its generators, loads, switched shunts and connections, and
 * the operations built on them. The fixture's helpers create devices and hook them into the case
 * or the bus, and the tests compare list order, ID matching and generated IDs with literal
 * expectations. Later tests walk a small network through the connections for radial chains and
 * islands, then move devices to another bus and back. Ownership matters throughout: an accepted
 * device belongs to the program's structures, while a refused or removed load is the test's to
 * delete.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace bus_chains_test {

class BusChainsTest : public ::testing::Test {
 protected:
  // The sink is set for the whole program, so TearDown must put the previous one back before log_
  // is destroyed.
  void SetUp() override { previousLog_ = SetKyLogSink(&log_); }
  void TearDown() override { SetKyLogSink(previousLog_); }

  TBus* AddBus(int number, std::int16_t type = KyBusTypeLoad) {
    std::string name = "B";
    name += std::to_string(number);
    auto* bus = new TBus(&ps_, name, number, 1, 1, type, 1.0, 0.0, 138.0F, 0, 0);
    return ps_.GetBus(ps_.InsertBus(bus, true));
  }
  TBus* Bus(int number) const { return ps_.GetBusByNumber(number); }
  // A generator has to enter both the case and the chain of its bus. The check fails for an ID
  // already on the bus, because AddGen then answers the existing generator instead of the new one.
  TGen* AddGen(TBus* bus, const std::string& id, TBus* regBus = nullptr) {
    auto* gen = new TGen(id, bus, regBus, 1, 0.0F, 1.0F, -0.5F, 0.5F, 1.0F, 0.0F, 0.5F);
    TGen* inserted = ps_.GetGen(ps_.InsertGen(gen));
    EXPECT_EQ(bus->AddGen(inserted), inserted);
    return inserted;
  }
  // The load is not attached yet: the caller owns it until AddLoad accepts it.
  TBusLoad* NewLoad(TBus* bus, const std::string& id) {
    return new TBusLoad(id, 1, bus, 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1.0F, 1.0F);
  }
  TSwitchedSHunt* AddShunt(TBus* bus, const std::string& id, float nominal = 0.1F,
                           TBus* regBus = nullptr, std::uint8_t status = 1) {
    auto* shunt = new TSwitchedSHunt(bus, regBus, status, KySSModeFixed, 0, 1.05F, 0.95F, nominal,
                                     std::array<float, 10>{}, std::array<std::int16_t, 10>{},
                                     false, id, KySSRegulatesVolt, 0.01F, 0, 0);
    TSwitchedShuntList(*bus).AddShunt(shunt);
    return shunt;
  }
  // Both buses must already be in the case, since they are looked up by number. The reactance is
  // set before insertion so that the branch does not enter the case with zero impedance.
  TTRLine* AddBranch(int from, int to, const std::string& circuit,
                     std::uint8_t type = KyBranchDeviceLine, std::uint8_t status = 1) {
    auto* line = new TTRLine(Bus(from), Bus(to), circuit, status, type);
    line->SetX(0.1);
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  static std::vector<std::string> GenIDs(const TBus* bus) {
    std::vector<std::string> ids;
    for (const TGen* gen : bus->Generators()) ids.push_back(gen->GetID());
    return ids;
  }
  static std::vector<std::string> LoadIDs(const TBus* bus) {
    std::vector<std::string> ids;
    for (const TBusLoad* load : bus->Loads()) ids.push_back(load->GetID());
    return ids;
  }

  test::TCountingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"Chains"};
};

// ---- Generator chain ----

TEST_F(BusChainsTest, GeneratorChainIsOrderedByIDAndSwitchesTheBusType) {
  // Generators are added as 2, 1, A and must read back as 1, 2, A. The first one turns the load
  // bus into a generator bus, and only removing the last one turns it back.
  TBus* bus = AddBus(1);
  TGen* g2 = AddGen(bus, "2");
  TGen* g1 = AddGen(bus, "1");
  TGen* gA = AddGen(bus, "A");
  EXPECT_EQ(GenIDs(bus), (std::vector<std::string>{"1", "2", "A"}));
  EXPECT_EQ(bus->GetBusType(), KyBusTypeGenerator);

  // The ID "1 " equals "1" once trimmed, so this object must be refused; it lives on the stack and
  // must not end up in the chain.
  TGen other("1 ", bus, 1, 0, 1, -1, 1, 1, 0, 0);
  EXPECT_EQ(bus->AddGen(&other), g1);  // the existing node answers; nothing is added
  EXPECT_EQ(bus->Generators().size(), 3U);
  EXPECT_EQ(bus->FindGen(" a"), gA);
  // An unknown ID falls back to the first generator, while the next numeric ID is counted from 2
  // and passes over "A".
  EXPECT_EQ(bus->GetGenByIDOrFirst("7"), g1);
  EXPECT_EQ(bus->GetNextNumericGenID(), "3");

  EXPECT_EQ(bus->RemoveGen("2"), g2);
  EXPECT_EQ(bus->RemoveGen("2"), nullptr);
  bus->RemoveGen("1");
  EXPECT_EQ(bus->GetBusType(), KyBusTypeGenerator);
  bus->RemoveGen("A");
  EXPECT_EQ(bus->GetBusType(), KyBusTypeLoad);
}

// The unique ID follows the highest ID in use and is never one in use, for every chain.
TEST_F(BusChainsTest, UniqueIDsFollowTheHighestAndAreNeverInUse) {
  // IDs count through 1 to 9 and then A to Z, without a zero, and a single character is padded on
  // the left: 9 is followed by " A" and Z by "11". The asked ID matters only to generators and
  // shunts; with 1 and 2 in use and 5 asked, they get "5" but a load gets " 3".
  struct Row {
    std::vector<std::string> InUse;
    const char* Asked;
    const char* Gen;    // generators and switched shunts: the asked ID when free
    const char* Load;   // loads: the follower of the highest even when the asked ID is free
  } rows[] = {
      {{}, "1", "1", "1"},
      {{"1", "2"}, "5", "5", " 3"},
      {{"1", "9"}, "1", " A", " A"},
      {{"1", "Z"}, "1", "11", "11"},
      {{"1", "Z", "11"}, "1", "12", "12"},  // 11 follows Z but is taken
      {{"1", "ZZ", "11"}, "1", "12", "12"},  // ZZ wraps to 11
  };
  int number = 10;
  for (const Row& row : rows) {
    // Each row gets a bus of its own, so its IDs do not mix with those of other rows. The number
    // is already advanced when a failure prints it: the first row uses bus 10 and reports 11.
    TBus* bus = AddBus(number++);
    for (const std::string& id : row.InUse) {
      AddGen(bus, id);
      ASSERT_EQ(bus->AddLoad(NewLoad(bus, id), false)->GetID().empty(), false);
      AddShunt(bus, id);
    }
    EXPECT_EQ(bus->GetUniqueGenID(row.Asked), row.Gen) << number;
    EXPECT_EQ(BusGetUniqueGenID(*bus, row.Asked), row.Gen) << number;
    EXPECT_EQ(bus->GetUniqueSwitchedShuntID(row.Asked), row.Gen) << number;
    EXPECT_EQ(bus->GetUniqueLoadID(row.Asked), row.Load) << number;
  }
}

TEST_F(BusChainsTest, UniqueLoadIDWhenEveryFollowingIDIsTaken) {
  TBus* bus = AddBus(1);
  // Every two-character ID "11" to "ZZ": the increment can only find a one-character ID.
  std::string id = "11";
  // Each position has 35 characters (1 to 9, A to Z), which makes 35 * 35 = 1225 IDs. The count
  // check afterwards proves that no increment repeated an ID, since a repeated one would have been
  // refused.
  for (int k = 0; k < 35 * 35; ++k) {
    bus->AddLoad(NewLoad(bus, id), false);
    id = StringClass::IncrementID(id, 2);
  }
  ASSERT_EQ(bus->CountLoads(false), 35 * 35);
  const std::string unique = bus->GetUniqueLoadID("11");
  EXPECT_EQ(unique, " 1");
  EXPECT_EQ(bus->FindLoadWithID(unique), nullptr);
}

// ---- Load chain ----

TEST_F(BusChainsTest, LoadChainKeepsOrderReplacesInPlaceAndFinds) {
  TBus* bus = AddBus(1);
  TBusLoad* a = bus->AddLoad(NewLoad(bus, "1"), false);
  TBusLoad* b = bus->AddLoad(NewLoad(bus, "2"), false);
  TBusLoad* c = bus->AddLoad(NewLoad(bus, "3"), false);
  // Compared without blanks, " 2" is the same ID as "2". A refused load stays with the test, hence
  // the delete; with Replace the new load takes the old one's place in the middle of the chain.
  TBusLoad* duplicate = NewLoad(bus, " 2");
  EXPECT_EQ(bus->AddLoad(duplicate, false), nullptr);  // refused without Replace
  delete duplicate;
  TBusLoad* replacement = NewLoad(bus, "2");
  EXPECT_EQ(bus->AddLoad(replacement, true), replacement);
  EXPECT_EQ(bus->Loads(), (std::vector<TBusLoad*>{a, replacement, c}));
  (void)b;  // freed by the replacement

  // Two blanks find only a load whose trimmed ID is empty while there are several loads.
  EXPECT_EQ(bus->FindLoad("  "), nullptr);
  // Unlike two blanks, an empty ID asks for the first load.
  EXPECT_EQ(bus->FindLoad(""), a);
  EXPECT_EQ(bus->FindLoad("3 "), c);
  EXPECT_EQ(bus->LastLoad(), c);

  // RemoveLoad only unlinks and hands the load back to the test, while DeleteLoad also frees it.
  // The second DeleteLoad passes a pointer that has left the chain and must simply answer false.
  EXPECT_EQ(bus->RemoveLoad("1"), a);
  delete a;
  EXPECT_TRUE(bus->DeleteLoad(c));
  EXPECT_FALSE(bus->DeleteLoad(c));
  EXPECT_EQ(bus->CountLoads(false), 1);
  EXPECT_EQ(bus->FindLoad("  "), replacement);  // one load: two blanks answer it
}

TEST_F(BusChainsTest, FirstLoadSettersCreateLoadOneAndPartsMove) {
  TBus* bus = AddBus(1);
  // The bus has no load yet, so the setter has to create one, stored with the padded ID "1 ".
  bus->SetFirstLoadMW(0.3F);
  ASSERT_EQ(LoadIDs(bus), (std::vector<std::string>{"1 "}));
  EXPECT_FLOAT_EQ(bus->Loads()[0]->GetSMW(), 0.3F);
  EXPECT_FLOAT_EQ(bus->Loads()[0]->GetSMvar(), 0.0F);

  bus->Loads()[0]->SetStatus(0);
  TBusLoadParts parts;
  parts.ZMvar = 0.2;
  // The 0.3 MW from before must vanish, because it belonged to an open load; only the added 0.2
  // remains.
  bus->AddToFirstLoad(false, parts);  // an open load is closed and cleared first
  EXPECT_TRUE(bus->Loads()[0]->GetStatus());
  EXPECT_FLOAT_EQ(bus->Loads()[0]->GetSMW(), 0.0F);
  EXPECT_FLOAT_EQ(bus->Loads()[0]->GetZMvar(), 0.2F);

  bus->SetFirstLoadMW(0.4F);
  // Takes 25 percent out of the load: 0.4 gives 0.1 and leaves 0.3, and 0.2 gives 0.05 and leaves
  // 0.15.
  const TBusLoadParts taken = bus->TakeLoadParts(false, true, true, 25);
  EXPECT_NEAR(taken.SMW, 0.1, 1e-6);
  EXPECT_NEAR(taken.ZMvar, 0.05, 1e-6);
  EXPECT_NEAR(bus->Loads()[0]->GetSMW(), 0.3, 1e-6);
  EXPECT_NEAR(bus->Loads()[0]->GetZMvar(), 0.15, 1e-6);
}

// ---- Switched shunts ----

TEST_F(BusChainsTest, SwitchedShuntListFindsTotalsAndRemoves) {
  TBus* bus = AddBus(1);
  TSwitchedSHunt* s1 = AddShunt(bus, "1", 0.1F);
  // This shunt is open, so it is in the list and can be found by index or ID, but it counts in a
  // total only when the last argument asks for open shunts too: 0.1 without it, 0.1 + 0.3 = 0.4
  // with it.
  TSwitchedSHunt* s2 = AddShunt(bus, "2", 0.3F, nullptr, 0);
  EXPECT_EQ(bus->SwitchedShuntCount(), 2);
  EXPECT_EQ(bus->GetSwitchedShunt(1), s2);
  EXPECT_EQ(bus->GetSwitchedShunt(2), nullptr);
  EXPECT_EQ(bus->FindSwitchedShuntOrFirst(" "), s1);
  EXPECT_EQ(bus->FindSwitchedShuntOrFirst("2 "), s2);
  EXPECT_EQ(bus->FirstInServiceShunt(), s1);

  EXPECT_NEAR(bus->GetSwitchedShuntTotal(2, true, false, false), 0.1, 1e-6);
  EXPECT_NEAR(bus->GetSwitchedShuntTotal(2, true, false, true), 0.4, 1e-6);
  EXPECT_NEAR(bus->GetTotalShuntB(), 0.1, 1e-6);
  // A status of 7 is not kept but stored as 0, so the shunt still counts as open.
  s2->SetStatus(7);
  EXPECT_FALSE(TBus::IsShuntClosed(*s2));
  EXPECT_EQ(s2->GetStatusByte(), 0);

  bus->SetSwitchedShuntTotal(0.5, 0.02);  // through the first closed shunt, set fixed
  EXPECT_NEAR(s1->GetNominalMvar(), 0.5, 1e-6);
  EXPECT_NEAR(s1->GetNominalMW(), 0.02, 1e-6);

  EXPECT_TRUE(bus->RemoveSwitchedShunt("1"));
  EXPECT_FALSE(bus->RemoveSwitchedShunt("1"));
  EXPECT_EQ(bus->SwitchedShunts(), (std::vector<TSwitchedSHunt*>{s2}));

  // Without shunts the amounts go to the first load's impedance parts.
  TBus* plain = AddBus(2);
  // The first amount is reactive and the second active, so 0.2 lands in ZMvar and 0.1 in ZMW of a
  // newly created load.
  plain->SetSwitchedShuntTotal(0.2, 0.1);
  ASSERT_EQ(plain->CountLoads(false), 1);
  EXPECT_FLOAT_EQ(plain->Loads()[0]->GetZMvar(), 0.2F);
  EXPECT_FLOAT_EQ(plain->Loads()[0]->GetZMW(), 0.1F);
}

TEST_F(BusChainsTest, DestroyedBusFreesItsShuntsAndIsForgottenByItsRegulators) {
  TBus* regulated = AddBus(1);
  TBus* other = AddBus(2);
  // This bus is never inserted into the case, so the test may delete it directly.
  auto* doomed = new TBus(&ps_, "X", 99, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
  // Naming a regulated bus enters the shunt in that bus's list of regulating devices, which is how
  // each side can later be told that the other is gone.
  AddShunt(doomed, "1", 0.1F, regulated);
  ASSERT_EQ(regulated->RegulatingDevices().size(), 1U);
  // A generator elsewhere that regulates the doomed bus.
  auto gen = std::make_unique<TGen>("1", other, doomed, 1, 0.0F, 1.0F, -0.5F, 0.5F, 1.0F, 0.0F,
                                    0.5F);
  ASSERT_EQ(doomed->RegulatingDevices().size(), 1U);
  delete doomed;
  // The shunt went with its bus (it left the regulated bus's list), and the generator no
  // longer points at the freed bus: it regulates its own.
  EXPECT_TRUE(regulated->RegulatingDevices().empty());
  EXPECT_EQ(gen->GetRegBus(), other);
}

// ---- Connections ----

TEST_F(BusChainsTest, ConnectionsAreOrderedByFarBusCircuitAndKind) {
  for (int n : {1, 3, 7}) AddBus(n);
  std::vector<std::unique_ptr<TTRLine>> elements;
  // Hooks a line into bus 1 only, without inserting it into the case. The kind is given to the
  // connection separately, so an ordinary line object can stand in for a DC line.
  auto add = [&](int far, const std::string& circuit, std::uint8_t kind) {
    elements.push_back(std::make_unique<TTRLine>(Bus(1), Bus(far), circuit, 1, KyBranchDeviceLine));
    Bus(1)->AddConnection(kind, Bus(far), elements.back().get());
    return elements.back().get();
  };
  TTRLine* b72 = add(7, "2", KyConnectionACBranch);
  TTRLine* b31 = add(3, "1", KyConnectionACBranch);
  TTRLine* b71 = add(7, "1", KyConnectionACBranch);
  TTRLine* dc7 = add(7, "1", KyConnectionDCLine);
  TTRLine* b73 = add(7, "3", KyConnectionACBranch);
  std::vector<TPSElement*> order;
  for (const TConnection& c : Bus(1)->Connections()) order.push_back(c.Element);
  // Bus 3 comes before bus 7 although it was added later. Within bus 7 the expected order is
  // circuit 3, the DC line, 1, 2, the reverse of the order in which they were added.
  EXPECT_EQ(order, (std::vector<TPSElement*>{b31, b73, dc7, b71, b72}));

  EXPECT_EQ(Bus(1)->FindBranch(Bus(7), " 2"), b72);
  // An empty circuit ID takes the first AC branch to that bus in list order, here circuit 3 and
  // not circuit 1.
  EXPECT_EQ(Bus(1)->FindBranch(Bus(7), ""), b73);
  EXPECT_EQ(Bus(1)->FirstOtherBranch(b31), b73);
  EXPECT_EQ(Bus(1)->GetConnectedElements(Bus(7), KyConnectionDCLine),
            (std::vector<TPSElement*>{dc7}));
  EXPECT_EQ(Bus(1)->CountConnectionsOfKind(KyConnectionACBranch, false), 4);
  // Each far bus is named once, however many connections lead to it.
  EXPECT_EQ(Bus(1)->GetNeighbourNumbers(), (std::vector<std::string>{"3", "7"}));
  EXPECT_TRUE(Bus(1)->RemoveConnection(dc7));
  EXPECT_FALSE(Bus(1)->RemoveConnection(dc7));
  // The lines are freed when the test body ends, while the bus lives on in the fixture, so its
  // list must be emptied first or it would hold pointers to freed lines.
  Bus(1)->FreeConnections();
}

TEST_F(BusChainsTest, UniqueCircuitAndSingleNeighbour) {
  for (int n : {1, 2, 12, 13}) AddBus(n);
  AddBranch(1, 12, "1");
  // Entered from the other end on purpose: circuit IDs must be unique between two buses in either
  // direction, so the next one is "3". The two parallel circuits still count as a single
  // neighbour.
  AddBranch(12, 1, "2");
  EXPECT_EQ(Bus(1)->GetUniqueCircuitID(Bus(12)), "3");
  EXPECT_EQ(Bus(1)->GetUniqueCircuitID(Bus(2)), "1");
  EXPECT_EQ(Bus(1)->GetSingleNeighbour(), Bus(12));
  AddBranch(1, 13, "1");
  EXPECT_EQ(Bus(1)->GetSingleNeighbour(), nullptr);
  EXPECT_EQ(Bus(2)->GetSingleNeighbour(), nullptr);
}

// A chain 1 - 2 - 3 - 4 with a branch 4 - 5 and 4 - 6; the slack bus at 6, an island 8 - 9.
class BusWalkTest : public BusChainsTest {
 protected:
  // The base SetUp installs the log sink, and all buses must exist before AddBranch looks them up.
  void SetUp() override {
    BusChainsTest::SetUp();
    for (int n : {1, 2, 3, 4, 5, 8, 9}) AddBus(n);
    AddBus(6, KyBusTypeSlack);
    AddBranch(1, 2, "1");
    AddBranch(2, 3, "1");
    AddBranch(3, 4, "1");
    AddBranch(4, 5, "1");
    AddBranch(4, 6, "1");
    b89_ = AddBranch(8, 9, "1");
  }
  TTRLine* b89_ = nullptr;
};

TEST_F(BusWalkTest, RadialChainsNeighboursAndLevels) {
  EXPECT_TRUE(Bus(2)->IsRadialPassThrough());
  EXPECT_FALSE(Bus(4)->IsRadialPassThrough());
  EXPECT_TRUE(Bus(1)->HasPassThroughNeighbour());
  // A chain runs on through buses with two neighbours and ends at bus 4, which has three. Each bus
  // reached past the first neighbour gives an entry, so the ends are 3 and 4, and the text leaves
  // out the starting bus.
  const auto chains = Bus(1)->GetRadialChainTexts(1, nullptr);
  ASSERT_EQ(chains.size(), 2U);
  EXPECT_EQ(chains[0].End, Bus(3));
  EXPECT_EQ(chains[1].End, Bus(4));
  EXPECT_EQ(chains[1].Text, Bus(2)->whoAmI(1, 0) + ", " + Bus(3)->whoAmI(1, 0) + ", " +
                                Bus(4)->whoAmI(1, 0));
  // With a target, only the chain that ends there is returned.
  const auto toTarget = Bus(1)->GetRadialChainTexts(1, Bus(3));
  ASSERT_EQ(toTarget.size(), 1U);
  EXPECT_EQ(toTarget[0].End, Bus(3));

  EXPECT_TRUE(Bus(1)->IsRadialBus(true, 0, false));
  EXPECT_FALSE(Bus(4)->IsRadialBus(true, 0, false));
  // Buses 5 and 6 are dead ends and drop out when one level is allowed, which leaves bus 3 as the
  // only way on.
  EXPECT_TRUE(Bus(4)->IsRadialBus(true, 1, false));  // only 3 is not radial within 0 levels
  EXPECT_EQ(Bus(3)->CountNeighbours(true, false), 2);
  const std::vector<TBus*> near = Bus(2)->GetBusesWithinLevels(1);
  EXPECT_EQ(near, (std::vector<TBus*>{Bus(2), Bus(1), Bus(3)}));
}

TEST_F(BusWalkTest, IslandSearchStopsAtTheSlackAndCollectsIsolatedBuses) {
  // The search works on these marks and leaves its own behind, so every bus is reset before each
  // search. Bus 1 reaches the slack bus over 2, 3, 4 and 6 and is therefore not isolated.
  for (TBus* bus : ps_.Buses()) bus->SetSearchMark(1);
  EXPECT_FALSE(Bus(1)->IsSearchRootIsolated(true));
  for (TBus* bus : ps_.Buses()) bus->SetSearchMark(1);
  ASSERT_TRUE(Bus(8)->IsSearchRootIsolated(true));
  EXPECT_EQ(Bus(9)->GetSearchMark(), 10);
  std::vector<TBus*> buses;
  std::vector<TTRLine*> branches;
  // Runs directly on the marks left by the search from bus 8, with no reset in between. It lists
  // both buses, opens the branch between them and lists it once, though it can be reached from
  // either end.
  Bus(8)->MarkIsolatedBuses(true, buses, branches);
  EXPECT_EQ(buses, (std::vector<TBus*>{Bus(8), Bus(9)}));
  ASSERT_EQ(branches.size(), 1U);
  EXPECT_EQ(branches[0], b89_);
  EXPECT_EQ(b89_->GetStatusByte(), KyBranchStatusOpen);
  EXPECT_EQ(Bus(8)->GetSearchMark(), 0);
}

// ---- Consolidation ----

// Node 2 joins node 1 through a closed breaker; both have a switched shunt "1", node 2's
// regulating node 2; a line from node 2 to bus 3.
TEST_F(BusChainsTest, ConsolidationAndExpansionGiveBackShuntsIDsAndRegulatedBuses) {
  // This option is static and outlives the test, so it is switched off again after the expansion.
  TTesSolutionOptions::setSEOUseConsolidation(true);
  for (int n : {1, 2, 3}) AddBus(n);
  AddBranch(1, 2, "1", KyBranchDeviceBreaker);
  AddBranch(2, 3, "1");
  TSwitchedSHunt* own = AddShunt(Bus(1), "1", 0.1F);
  TSwitchedSHunt* moved = AddShunt(Bus(2), "1", 0.2F, Bus(2));
  TGen* gen = AddGen(Bus(2), "1", Bus(2));

  ps_.Consolidate(false);
  ASSERT_EQ(ps_.GetConsolidationState(), 1);
  // Both shunts now sit on bus 1, where two cannot share the ID "1", so the moved one is renamed;
  // its regulated bus follows from 2 to 1.
  EXPECT_EQ(Bus(1)->SwitchedShunts(), (std::vector<TSwitchedSHunt*>{own, moved}));
  EXPECT_NE(moved->GetID(), own->GetID());
  EXPECT_EQ(moved->GetRegBus(), Bus(1));
  EXPECT_EQ(gen->GetBus(), Bus(1));

  ps_.Expand(false);
  TTesSolutionOptions::setSEOUseConsolidation(false);
  EXPECT_EQ(Bus(1)->SwitchedShunts(), (std::vector<TSwitchedSHunt*>{own}));
  EXPECT_EQ(Bus(2)->SwitchedShunts(), (std::vector<TSwitchedSHunt*>{moved}));
  EXPECT_EQ(moved->GetBus(), Bus(2));
  EXPECT_EQ(moved->GetID(), "1");
  EXPECT_EQ(moved->GetRegBus(), Bus(2));
  EXPECT_EQ(gen->GetBus(), Bus(2));
  EXPECT_EQ(gen->GetRegBus(), Bus(2));
  // The shunt and the generator both regulate bus 2 again, so each must be back in its list
  // exactly once.
  EXPECT_EQ(Bus(2)->RegulatingDevices().size(), 2U);
}

TEST_F(BusChainsTest, BusMovesAndRestoresItsOwnDevices) {
  for (int n : {1, 2}) AddBus(n);
  TGen* gen = AddGen(Bus(2), "1", Bus(2));
  AddGen(Bus(1), "1");
  TSwitchedSHunt* shunt = AddShunt(Bus(2), "1", 0.2F);
  TBusLoad* load = Bus(2)->AddLoad(NewLoad(Bus(2), "1"), false);
  // The representative must be set before the move, because it names the bus that receives the
  // devices.
  Bus(2)->SetRepresentativeBus(Bus(1));

  Bus(2)->MoveDevicesToRepresentative(true);
  EXPECT_EQ(gen->GetBus(), Bus(1));
  // Bus 1 already has a generator "1", so the arriving one needs another ID until it returns.
  EXPECT_NE(gen->GetID(), "1");
  EXPECT_EQ(gen->GetRegBus(), Bus(1));
  EXPECT_EQ(shunt->GetBus(), Bus(1));
  EXPECT_EQ(load->GetBus(), Bus(1));
  EXPECT_FALSE(Bus(2)->HasAnyDevice());

  // Bus 2 stands for itself again before the restore, which is called on bus 1, the bus holding
  // the devices, and must leave bus 1 its own generator.
  Bus(2)->SetRepresentativeBus(Bus(2));
  Bus(1)->RestoreDevicesFromRepresentative();
  EXPECT_EQ(gen->GetBus(), Bus(2));
  EXPECT_EQ(gen->GetID(), "1");
  EXPECT_EQ(gen->GetRegBus(), Bus(2));
  EXPECT_EQ(Bus(2)->SwitchedShunts(), (std::vector<TSwitchedSHunt*>{shunt}));
  EXPECT_EQ(Bus(2)->Loads(), (std::vector<TBusLoad*>{load}));
  EXPECT_EQ(GenIDs(Bus(1)), (std::vector<std::string>{"1"}));
}

}  // namespace bus_chains_test
}  // namespace ky
