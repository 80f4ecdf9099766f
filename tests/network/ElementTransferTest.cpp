/*
 * Moves equipment from one bus to another through TKyEquipmentTransferList and checks what
 * arrives, what stays and which moves are refused. A list gathers the records of the origin bus,
 * the test ticks some and sets a percentage, and Execute then does the work and returns a result
 * code. Two further tests cover low-impedance branches and the default result fields. The tests
 * act step by step on one case, so later checks depend on earlier moves.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/BusShuntWrapper.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/TSResultInput.h"
#include "objects/EquipmentTransfer.h"
#include "objects/KyObjectText.h"

namespace ky {
namespace element_transfer_test {

class ElementTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 4; ++n) test::AddTestBus(ps_, n);
  }
  TBus* Bus(int number) const { return ps_.GetBusByNumber(number); }

  // The bus is passed twice, which makes the shunt regulate its own bus; the transfer test relies
  // on that. Only the first of the ten blocks gets a size and steps, and the braces set the others
  // to zero.
  TSwitchedSHunt* AddShunt(TBus* bus) {
    std::array<float, 10> mvar{0.1F};
    std::array<std::int16_t, 10> steps{2};
    auto* shunt = new TSwitchedSHunt(bus, bus, 1, KySSModeDiscrete, 1, 1.05F, 0.95F, 0.1F, mvar,
                                     steps, false, "1", KySSRegulatesVolt, 0, 0, 0);
    TSwitchedShuntList(*bus).AddShunt(shunt);
    return shunt;
  }
  // The second power is half of mw, and the remaining four are zero, so the tests need to follow
  // only one number.
  TBusLoad* AddLoad(TBus* bus, const std::string& id, float mw) {
    return bus->AddLoad(new TBusLoad(id, 1, bus, 1, 1, mw, mw / 2, 0, 0, 0, 0, 1.0F, 1.0F), false);
  }
  // Ticks the records of the devices and runs the transfer without questions.
  int Transfer(TBus* origin, TBus* destination, const std::vector<TKyObject*>& devices,
               float percent = 100) {
    // Building the list moves nothing. Its records start unticked at 100 percent, so devices that
    // are not named stay where they are.
    TKyEquipmentTransferList list(origin, 0, destination);
    for (int i = 0; i < list.Count(); ++i) {
      TKyEquipmentTransferRecord* record = list.GetRecord(i);
      for (TKyObject* device : devices)
        if (record->GetDevice() == device) {
          record->SetMove(true);
          record->SetMovePercent(percent);
        }
    }
    return list.Execute();
  }

  TOPFSystem ps_{"Transfer"};
};

TEST_F(ElementTransferTest, BusListsItsEquipmentInOrder) {
  TBus* bus = Bus(1);
  TTRLine* out = test::AddTestLine(ps_, bus, Bus(2), 0.1);
  TTRLine* in = test::AddTestLine(ps_, Bus(3), bus, 0.1);
  TGen* gen = test::AddTestGen(ps_, bus, "1", 0.2F);
  TBusLoad* load2 = AddLoad(bus, "2", 0.1F);
  TBusLoad* load1 = AddLoad(bus, "1", 0.1F);
  TSwitchedSHunt* shunt = AddShunt(bus);
  {
    TKyEquipmentTransferList plain(bus, 1, nullptr);
    ASSERT_GE(plain.Count(), 1);
    EXPECT_EQ(plain.GetRecord(0)->GetDevice(), shunt);  // no own shunt: no wrapper
  }
  bus->SetShuntBValue(0.2F);
  TKyEquipmentTransferList list(bus, 1, Bus(2));
  // One wrapper for the bus's own shunt, one switched shunt, two loads, one generator and two
  // branches make 7.
  ASSERT_EQ(list.Count(), 7);
  const auto* wrapper = dynamic_cast<const TBusShuntWrapper*>(list.GetRecord(0)->GetDevice());
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->whoAmI(0, 0), "BusShunt " + bus->whoAmI(2, 0));
  EXPECT_TRUE(wrapper->CanMovePartially());
  // Places 2 and 3 are filled from the list itself, so the loop proves nothing about the order of
  // the loads; the comparisons with Loads() below do that. Record 0 is the wrapper, hence the
  // shift by one in the index.
  const std::vector<TKyObject*> rest{shunt, list.GetRecord(2)->GetDevice(),
                                     list.GetRecord(3)->GetDevice(), gen, out, in};
  for (int i = 1; i < 7; ++i) {
    EXPECT_EQ(list.GetRecord(i)->GetDevice(), rest[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_FALSE(list.GetRecord(i)->GetMove());
    EXPECT_EQ(list.GetRecord(i)->GetMovePercent(), 100.0F);
  }
  // Loads in chain order, branches with their terminal at the bus.
  EXPECT_EQ(list.GetRecord(2)->GetDevice(), bus->Loads()[0]);
  EXPECT_EQ(list.GetRecord(3)->GetDevice(), bus->Loads()[1]);
  // The chain keeps the order of adding and does not sort by ID: load "2" went in first.
  EXPECT_EQ(bus->Loads(), (std::vector<TBusLoad*>{load2, load1}));
  // Terminal 0 is the from end and 1 the to end: out starts at bus 1, while in ends there.
  EXPECT_EQ(list.GetRecord(5)->GetTerminalIndex(), 0);
  EXPECT_EQ(list.GetRecord(6)->GetTerminalIndex(), 1);
  EXPECT_FALSE(shunt->CanMovePartially());
  EXPECT_TRUE(load1->CanMovePartially());
}

TEST_F(ElementTransferTest, BranchEndsRefuseTheirOwnOtherEndAndTakeAFreeCircuit) {
  TTRLine* line = test::AddTestLine(ps_, Bus(1), Bus(3), 0.1);
  test::AddTestLine(ps_, Bus(2), Bus(3), 0.1);  // circuit 1 already joins 2 and 3
  // The line already ends at bus 3, so moving its from end there would connect the bus to itself.
  EXPECT_EQ(Transfer(Bus(1), Bus(3), {line}), KyTransferSameTerminals);
  EXPECT_EQ(line->GetFromBus(), Bus(1));  // refused: nothing moved
  EXPECT_EQ(Transfer(Bus(1), Bus(2), {line}), KyTransferSuccess);
  EXPECT_EQ(line->GetFromBus(), Bus(2));
  EXPECT_EQ(line->GetToBus(), Bus(3));
  // Circuit "1" is taken between buses 2 and 3, so the moved line gets the next free one.
  EXPECT_EQ(line->GetCircuit(), "2");
  // The to end moves the same way; a free circuit stays.
  EXPECT_EQ(Transfer(Bus(3), Bus(4), {line}), KyTransferSuccess);
  EXPECT_EQ(line->GetToBus(), Bus(4));
  // Circuit "1" would be free between 2 and 4, but a circuit changes only when it is taken, so "2"
  // remains.
  EXPECT_EQ(line->GetCircuit(), "2");
}

TEST_F(ElementTransferTest, AWindingRefusesTheFromBusOfAnotherWinding) {
  TTRLine* windings[3] = {};
  for (int k = 0; k < 3; ++k) {
    test::AddTestBus(ps_, 10 + k);
    // The windings run from their own buses 10, 11 and 12 to the shared bus 4.
    windings[k] = test::AddTestLine(ps_, Bus(10 + k), Bus(4), 0.1);
  }
  ps_.AddThreeWindingXF(std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2], "1",
                                                     T3WXFormerData{}));
  // Bus 11 is the from bus of another winding and bus 10 the winding's own other end; both are
  // refused, while bus 1 belongs to no winding.
  EXPECT_EQ(windings[0]->CheckTransfer(Bus(4), Bus(11)), KyTransferSameTerminals);
  EXPECT_EQ(windings[0]->CheckTransfer(Bus(4), Bus(10)), KyTransferSameTerminals);
  EXPECT_EQ(windings[0]->CheckTransfer(Bus(4), Bus(1)), KyTransferSuccess);
  EXPECT_EQ(Transfer(Bus(4), Bus(12), {windings[0]}), KyTransferSameTerminals);
}

TEST_F(ElementTransferTest, DevicesMoveWholeOrInPart) {
  TGen* gen = test::AddTestGen(ps_, Bus(1), "1", 0.4F);
  TGen* there = test::AddTestGen(ps_, Bus(2), "1", 0.1F);
  // At 100 percent the object itself moves and the pointer stays valid; a smaller share leaves it
  // in place and puts the rest on another device at the target.
  EXPECT_EQ(Transfer(Bus(1), Bus(2), {gen}), KyTransferSuccess);
  EXPECT_EQ(gen->GetBus(), Bus(2));
  EXPECT_EQ(Bus(2)->FindGen("2"), gen);  // "1" was taken there
  EXPECT_EQ(Bus(2)->FindGen("1"), there);

  // Half of a unit: a new unit "1" at bus 3 with the limits and half the output.
  EXPECT_EQ(Transfer(Bus(2), Bus(3), {gen}, 50), KyTransferSuccess);
  TGen* half = Bus(3)->FindGen("1");
  ASSERT_NE(half, nullptr);
  // 50 percent of 0.4 is 0.2, so the two units together still give the old output.
  EXPECT_FLOAT_EQ(half->GetMW(true), 0.2F);
  EXPECT_FLOAT_EQ(gen->GetMW(true), 0.2F);
  EXPECT_EQ(half->GetMWMax(), gen->GetMWMax());
  EXPECT_EQ(half->GetMvarMin(), gen->GetMvarMin());
  EXPECT_EQ(gen->GetRegBus(), Bus(2));  // the whole move took its own-bus regulation along
  EXPECT_EQ(half->GetRegBus(), Bus(2));  // the part keeps the source's regulated bus

  // 30 % of the load of a bus with two loads goes to the target's first load.
  TBusLoad* a = AddLoad(Bus(1), "1", 1.0F);
  TBusLoad* b = AddLoad(Bus(1), "2", 0.5F);
  TBusLoad* target = AddLoad(Bus(4), "7", 0.1F);
  EXPECT_EQ(Transfer(Bus(1), Bus(4), {a}, 30), KyTransferSuccess);
  // Only load a is ticked, yet the share is taken from both loads of the bus: 1.0 falls to 0.7 and
  // 0.5 to 0.35. The 0.3 and 0.15 taken away join the 0.1 at the target, which makes 0.55.
  EXPECT_FLOAT_EQ(a->GetSMW(), 0.7F);
  EXPECT_FLOAT_EQ(b->GetSMW(), 0.35F);
  EXPECT_FLOAT_EQ(target->GetSMW(), 0.55F);
  // The share was added to the load already there, so no second one was created.
  EXPECT_EQ(Bus(4)->Loads().size(), 1U);
  // A whole load takes a free ID where its own is taken.
  TBusLoad* mover = AddLoad(Bus(2), "7", 0.2F);
  EXPECT_EQ(Transfer(Bus(2), Bus(4), {mover}), KyTransferSuccess);
  EXPECT_EQ(mover->GetBus(), Bus(4));
  EXPECT_EQ(Bus(4)->Loads().size(), 2U);
  EXPECT_NE(UpperTrim(mover->GetID()), "7");
  EXPECT_EQ(Bus(4)->Loads().front(), target);

  // The bus's own shunt by a percentage, a switched shunt whole.
  Bus(1)->SetShuntBValue(0.2F);
  Bus(1)->SetShuntGValue(0.02F);
  TSwitchedSHunt* shunt = AddShunt(Bus(1));
  // Built after the shunt values are set, because the wrapper record exists only for a bus with a
  // shunt of its own. That makes record 0 the wrapper and record 1 the switched shunt.
  TKyEquipmentTransferList list(Bus(1), 0, Bus(3));
  list.GetRecord(0)->SetMove(true);
  list.GetRecord(0)->SetMovePercent(25);
  list.GetRecord(1)->SetMove(true);
  ASSERT_EQ(list.Execute(), KyTransferSuccess);
  // 25 percent of 0.2 is 0.05, which leaves 0.15; the conductance follows the same share, 0.005
  // out of 0.02.
  EXPECT_FLOAT_EQ(Bus(1)->GetShuntB(), 0.15F);
  EXPECT_FLOAT_EQ(Bus(3)->GetShuntB(), 0.05F);
  EXPECT_FLOAT_EQ(Bus(3)->GetShuntG(), 0.005F);
  EXPECT_EQ(shunt->GetBus(), Bus(3));
  EXPECT_EQ(shunt->GetRegBus(), Bus(3));  // it regulated its own bus
  EXPECT_FALSE(Bus(1)->HasSwitchedShunts());
}

TEST_F(ElementTransferTest, LowImpedanceBranches) {
  TTRLine* line = test::AddTestLine(ps_, Bus(1), Bus(2), 0.00001, 0.00001, 0);
  line->SetTap(1.05);
  // The impedance of 0.00001 is below the limit of 0.0001, but with true the tap counts as well,
  // and 1.05 rules the branch out. With false only the impedance decides, so a limit of 0.000005
  // fails.
  EXPECT_FALSE(line->IsLowImpedance(true, 0.0001));
  EXPECT_TRUE(line->IsLowImpedance(false, 0.0001));
  EXPECT_FALSE(line->IsLowImpedance(false, 0.000005));
  line->SetTap(1.0);
  EXPECT_TRUE(line->IsLowImpedance(true, 0.0001));
}

TEST_F(ElementTransferTest, DefaultTransientStabilityResultFields) {
  TTRLine* line = test::AddTestLine(ps_, Bus(1), Bus(2), 0.1);
  TGen* gen = test::AddTestGen(ps_, Bus(1), "1", 0.1F);
  TBusLoad* load = AddLoad(Bus(1), "1", 0.1F);
  TSwitchedSHunt* shunt = AddShunt(Bus(1));
  EXPECT_EQ(Bus(1)->GetDefaultTSResultField(), 1178);  // Frequency
  EXPECT_EQ(gen->GetDefaultTSResultField(), 2184);
  EXPECT_EQ(load->GetDefaultTSResultField(), 2828);
  EXPECT_EQ(line->GetDefaultTSResultField(), 2845);
  // A switched shunt has no default result field, which is reported as 0.
  EXPECT_EQ(shunt->GetDefaultTSResultField(), 0);
  TBus* bus = Bus(1);
  // The selection is asked before, during and after one flag is set, so clearing the last flag has
  // to bring the answer back to false.
  EXPECT_FALSE(bus->HasTSResultSelection());
  bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);
  EXPECT_TRUE(bus->HasTSResultSelection());
  bus->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, false);
  EXPECT_FALSE(bus->HasTSResultSelection());  // the object stays, without a selection
}

}  // namespace element_transfer_test
}  // namespace ky
