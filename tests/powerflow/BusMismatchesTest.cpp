#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/dc/DCTestCase.h"
#include "powerflow/BusMismatches.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/SolveKernel.h"

namespace ky {
namespace bus_mismatches_test {

class BusMismatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddControlCase(ps_);
    ASSERT_TRUE(ps_.BuildJacobianStructure());
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TBusPQ Mismatch(int n) { return ps_.Solution().Mismatches[static_cast<std::size_t>(Bus(n)->GetTableIndex())]; }

  TOPFSystem ps_{"Control"};
};

TEST_F(BusMismatchesTest, TheControlCaseHasEveryKindOfRow) {
  using T = TPowerFlowEquationType;
  const T expected[] = {T::pfetS, T::pfetV, T::pfetQ, T::pfetR, T::pfetQ, T::pfetR, T::pfetQ, T::pfetQ, T::pfetQ};
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(Bus(n)->GetPowerFlowEquationType(), expected[n - 1]) << n;
  // 7 shares the regulation of 8 with master 6; both are coupled to every neighbour of the
  // other and to the bus they regulate.
  EXPECT_TRUE(Bus(7)->GetRegSlave());
  EXPECT_FALSE(Bus(6)->GetRegSlave());
  for (const auto& [i, k] : {std::pair{7, 5}, std::pair{6, 2}, std::pair{4, 5}, std::pair{6, 8}, std::pair{7, 8}})
    EXPECT_GE(ps_.FindJacobianEntry(Bus(i)->GetTableIndex(), Bus(k)->GetTableIndex()), 0) << i << "-" << k;
  EXPECT_GE(Bus(4)->GetRemoteRegJacobianBlock(), 0);
  EXPECT_EQ(Bus(2)->GetRemoteRegJacobianBlock(), -1);
}

TEST_F(BusMismatchesTest, RectangularBlocksAreTheDerivativesOfTheMismatches) {
  BuildJacobian(ps_);
  EXPECT_FALSE(ps_.Jacobian().GetPolar());
  EXPECT_FALSE(ps_.Jacobian().Factored());
  EXPECT_TRUE(ps_.Jacobian().GetChanged());
  EXPECT_EQ(test::CompareWithFiniteDifferences(ps_, false), 0);
  // The remote-regulation block holds the derivatives of setpoint^2 - |V5|^2.
  const TJacobianBlock& remote = ps_.Jacobian().Block(Bus(4)->GetRemoteRegJacobianBlock());
  EXPECT_FLOAT_EQ(remote.B, static_cast<float>(-2 * Bus(5)->GetBusE()));
  EXPECT_FLOAT_EQ(remote.D, static_cast<float>(-2 * Bus(5)->GetBusF()));
  // The fill kept the voltages it was made at.
  EXPECT_EQ(Bus(3)->GetPreviousE(), static_cast<float>(Bus(3)->GetBusE()));
}

TEST_F(BusMismatchesTest, PolarBlocksAreTheDerivativesOfTheCalculatedPower) {
  BuildPolarJacobian(ps_, false);
  EXPECT_TRUE(ps_.Jacobian().GetPolar());
  EXPECT_EQ(test::CompareWithFiniteDifferences(ps_, true), 0);
  const TJacobianBlock& remote = ps_.Jacobian().Block(Bus(4)->GetRemoteRegJacobianBlock());
  EXPECT_EQ(remote.B, 0.0F);
  EXPECT_EQ(remote.D, 1.0F);
}

TEST_F(BusMismatchesTest, RowsByBusKind) {
  // The slack bus, a dead bus and a disconnected bus keep zero mismatches unless every
  // bus is included; their diagonal blocks are -1, 0, 0, -1 in the rectangular form.
  Bus(9)->SetDisconnectedState();
  BuildJacobian(ps_);
  CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
  for (const int n : {1, 9}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Mismatch(n)[0], 0.0F);
    EXPECT_EQ(Mismatch(n)[1], 0.0F);
    const TJacobianBlock& d = ps_.Jacobian().Block(ps_.Jacobian().GetDiagonal(Bus(n)->GetTableIndex()));
    EXPECT_EQ(d.A, -1.0F);
    EXPECT_EQ(d.B, 0.0F);
    EXPECT_EQ(d.C, 0.0F);
    EXPECT_EQ(d.D, -1.0F);
  }
  CalculateBusMismatches(KyMethodRectangularNR, 1, 9, true, ps_);
  EXPECT_NE(Mismatch(1)[0], 0.0F);
  EXPECT_EQ(Mismatch(9)[0], 0.0F);  // still not energised

  // A generator bus holding its voltage: setpoint^2 - |V|^2 (rectangular) or setpoint - |V|
  // (other methods) in the Q place, and its generators take the Mvar that balances it.
  CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
  EXPECT_NEAR(Mismatch(2)[1], 0.0, 1e-6);  // at its setpoint
  Bus(2)->SetVoltPolar(1.0, Bus(2)->GetAngleRad());
  CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
  EXPECT_NEAR(Mismatch(2)[1], 1.02 * 1.02 - 1.0, 1e-6);
  CalculateBusMismatches(KyMethodPolarNR, 1, 9, false, ps_);
  EXPECT_NEAR(Mismatch(2)[1], 1.02 - 1.0, 1e-6);
  const TBus::TRequiredInjection required = Bus(2)->GetRequiredInjection(ps_.GetYBus(), false);
  EXPECT_NEAR(Bus(2)->GetGenMvar(true), required.Q, 1e-6);
}

// Inside a solution loop the fills read the loads from the loop's compact copy of them; the
// mismatches and every Jacobian block must be exactly those the bus and load objects give,
// for loads of every kind, in and below the reduction bands, in service or not. So must the
// island totals of the generation estimate read from a copy gathered before the loop, and
// the fills of the loop that takes that copy over.
TEST_F(BusMismatchesTest, TheLoopsCopyOfTheLoadsGivesTheObjectsFills) {
  struct TState {
    const char* What;
    double MinVoltS;
    double MinVoltI;
    double Bus3Volt;  // the bus with constant power, current and impedance parts
    bool SecondLoadAt8;
    bool Load9InService;
  };
  const TState states[] = {
      {"above the bands", 0.7, 0.5, 0.98, false, true},
      {"bus 3 in both bands", 1.2, 1.1, 0.6, false, true},
      {"bus 3 in the power band only", 1.0, 0.3, 0.8, true, true},
      {"a load out of service", 0.7, 0.5, 0.98, true, false},
      {"no reduction", 0.0, 0.0, 0.4, true, true},
  };
  TBusLoad* second = nullptr;
  for (const TState& st : states) {
    SCOPED_TRACE(st.What);
    TSolutionOptionsScope scope;
    scope.Values().MinVoltSLoad = static_cast<float>(st.MinVoltS);
    scope.Values().MinVoltILoad = static_cast<float>(st.MinVoltI);
    Bus(3)->SetVoltPolar(st.Bus3Volt, Bus(3)->GetAngleRad());
    if (st.SecondLoadAt8 && !second) {
      second = test::AddZipLoad(Bus(8), 0.1F, -0.05F, 0.02F, 0.01F, 0.0F, 0.03F);
      second->SetID("2");
    }
    Bus(9)->Loads().front()->SetStatus(st.Load9InService ? 1 : 0);
    for (const bool polar : {false, true}) {
      SCOPED_TRACE(polar ? "polar" : "rectangular");
      const int method = polar ? KyMethodPolarNR : KyMethodRectangularNR;
      auto fill = [&] {
        const double norm = CalculateBusMismatches(method, 1, 9, true, ps_);
        if (polar)
          BuildPolarJacobian(ps_, false);
        else
          BuildJacobian(ps_);
        std::vector<float> values;
        for (int n = 1; n <= 9; ++n) values.insert(values.end(), {Mismatch(n)[0], Mismatch(n)[1]});
        const TBusJacobianMatrix& jac = ps_.Jacobian();
        for (int s = 1; s <= jac.GetSize(); ++s)
          for (std::int32_t k = jac.RowBegin(s); k < jac.RowEnd(s); ++k) {
            const TJacobianBlock& b = jac.Block(k);
            values.insert(values.end(), {b.A, b.B, b.C, b.D});
          }
        return std::pair{norm, values};
      };
      const auto objects = fill();
      ASSERT_EQ(ActiveSolveKernel(ps_), nullptr);
      {
        const TSolveKernelScope kernel(ps_);
        ASSERT_EQ(ActiveSolveKernel(ps_), &kernel.Kernel());
        const auto copied = fill();
        EXPECT_EQ(copied.first, objects.first);
        ASSERT_EQ(copied.second.size(), objects.second.size());
        for (std::size_t k = 0; k < objects.second.size(); ++k) EXPECT_EQ(copied.second[k], objects.second[k]) << k;
      }
      EXPECT_EQ(ActiveSolveKernel(ps_), nullptr);
      // The copy gathered ahead of the loop: each bus's load and the island totals read from it
      // are the objects' to the last bit, and the loop's kernel that takes it over fills the same.
      {
        if (!ps_.FirstIsland()) ps_.DetermineIslands(true, true);
        ASSERT_NE(ps_.FirstIsland(), nullptr);
        const std::vector<TIsland::TMWTotals> walked = TIsland::MWTotalsOfIslands(ps_.FirstIsland(), ps_, false);
        TSolveKernelLoadsHandOver handed(ps_);
        for (std::size_t place = 0; place < ps_.Buses().size(); ++place) {
          const TBus& bus = *ps_.Buses()[place];
          EXPECT_EQ(std::bit_cast<std::uint64_t>(handed.LoadMW(bus, place)),
                    std::bit_cast<std::uint64_t>(bus.GetLoadMW(false)))
              << bus.GetBusNum();
        }
        {
          const TBusLoadMWSourceScope source(ps_, handed);
          const std::vector<TIsland::TMWTotals> read = TIsland::MWTotalsOfIslands(ps_.FirstIsland(), ps_, false);
          ASSERT_EQ(read.size(), walked.size());
          for (std::size_t k = 0; k < walked.size(); ++k) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(read[k].Load), std::bit_cast<std::uint64_t>(walked[k].Load)) << k;
            EXPECT_EQ(read[k].Gen, walked[k].Gen) << k;
            EXPECT_EQ(read[k].Shunt, walked[k].Shunt) << k;
          }
        }
        ASSERT_TRUE(handed.Standing());
        const TSolveKernelScope kernel(ps_);
        EXPECT_FALSE(handed.Standing());
        const auto copied = fill();
        EXPECT_EQ(copied.first, objects.first);
        ASSERT_EQ(copied.second.size(), objects.second.size());
        for (std::size_t k = 0; k < objects.second.size(); ++k) EXPECT_EQ(copied.second[k], objects.second[k]) << k;
      }
    }
  }
}

// The fills give a plain bus the equations of a load bus without asking it. A bus without
// units is plain with shunts in a fixed mode only: under every shunt option, and after the
// loop makes its discrete shunts continuous, it then holds no voltage. A discrete or
// continuous shunt can make it hold one, so such a bus is never plain.
TEST_F(BusMismatchesTest, APlainBusHoldsNoVoltageWhateverItsShuntsAndTheShuntOptions) {
  struct TMode {
    const char* What;
    std::uint8_t Mode;
    bool Plain;
  };
  const TMode modes[] = {{"fixed", KySSModeFixed, true},
                         {"bus shunt", KySSModeBusShunt, true},
                         {"discrete", KySSModeDiscrete, false},
                         {"continuous", KySSModeContinuous, false}};
  TBus* bus = Bus(3);
  ASSERT_TRUE(bus->Generators().empty());
  ASSERT_NE(bus->GetArea(), nullptr);
  bus->GetArea()->SetAutoSS(1);
  EXPECT_TRUE(IsPlainBus(*bus));
  EXPECT_FALSE(IsPlainBus(*Bus(2)));  // a unit
  std::array<float, 10> mvar{0.1F};
  std::array<std::int16_t, 10> steps{2};
  for (const TMode& m : modes) {
    SCOPED_TRACE(m.What);
    auto* shunt = new TSwitchedSHunt(bus, bus, 1, m.Mode, 1, 1.05F, 0.95F, 0.1F, mvar, steps, true, "9",
                                     KySSRegulatesVolt, 0, 0, 0);
    TSwitchedShuntList(*bus).AddShunt(shunt);
    shunt->SetDesiredValue(0, 1.0F);
    EXPECT_EQ(IsPlainBus(*bus), m.Plain);
    for (const bool chk : {true, false})
      for (const bool inner : {true, false}) {
        SCOPED_TRACE(std::string(chk ? "shunt control" : "no shunt control") + (inner ? ", inner loop" : ""));
        TSolutionOptionsScope scope;
        scope.Values().ChkShunts = chk;
        scope.Values().SSContPFInnerLoop = inner;
        std::vector<TSwitchedSHunt*> made;
        for (const bool afterSwitch : {false, true}) {
          if (afterSwitch && ps_.CollectInnerLoopShunts(made)) ps_.SetShuntsControlMode(made, KySSModeContinuous);
          const bool holds = bus->GetPowerFlowEquationType() != TPowerFlowEquationType::pfetQ || bus->IsVoltageControlled();
          if (IsPlainBus(*bus)) {
            EXPECT_FALSE(holds) << afterSwitch;
          }
          // (The fixture regulates: with both options on the shunt holds the voltage once
          // it is continuous.)
          const bool continuous = m.Mode == KySSModeContinuous || (m.Mode == KySSModeDiscrete && afterSwitch);
          if (chk && inner && continuous) {
            EXPECT_TRUE(holds) << afterSwitch;
          }
        }
        if (!made.empty()) ps_.SetShuntsControlMode(made, KySSModeDiscrete);
      }
    ASSERT_TRUE(TSwitchedShuntList(*bus).RemoveShunt(shunt));
    delete shunt;
  }
}

// The largest mismatches put each bus's Q mismatch in the group of what it holds when the
// pass ends (an Mvar balance, or a voltage), with its units at and off their var limits;
// sharing a bus's Mvar inside the pass frees its voltage-holding units from their limits.
TEST_F(BusMismatchesTest, TheLargestMismatchesGroupEachBusAsItStandsAfterThePass) {
  TGen* second = ps_.GetGen(ps_.InsertGen(new TGen("2", Bus(2), nullptr, 1, 0.0F, 2.0F, -1.0F, 1.0F, 1.02F, 0.0F, 0.1F)));
  BusAddGen(*Bus(2), second);
  ASSERT_EQ(Bus(2)->Generators().size(), 2U);
  struct TRow {
    const char* What;
    bool FirstAtLimit;
    bool SecondAtLimit;
    bool SecondAVR;
    bool HoldsVoltage;
  };
  const TRow rows[] = {
      {"both units hold the voltage", false, false, true, true},
      {"the second unit at its limit, freed by the sharing", false, true, true, true},
      {"both at their limits: an Mvar balance", true, true, true, false},
      {"the holding unit at its limit, the other without regulation", true, false, false, false},
  };
  TGen* first = Bus(2)->Generators().front();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    second->SetAVR(row.SecondAVR);
    first->SetAtVarLimit(row.FirstAtLimit);
    second->SetAtVarLimit(row.SecondAtLimit);
    // Units far from what the network takes, so that an Mvar balance at bus 2 is the largest
    // of its group (sharing replaces these where the bus holds its voltage).
    first->SetMvar(500.0F);
    second->SetMvar(500.0F);
    // Bus 2 away from its setpoint, so that its Q mismatch is the largest of its group.
    Bus(2)->SetVoltPolar(0.9, Bus(2)->GetAngleRad());
    ps_.BuildRemoteRegulation(false, false);
    CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
    const TSolutionData& data = ps_.Solution();
    double balance = -9999;
    int balanceBus = 0;
    double voltage = 0;
    int voltageBus = 0;
    for (int i = 1; i <= 9; ++i) {
      const TBus* bus = ps_.GetBus(i);
      const double q = std::fabs(data.Mismatches[static_cast<std::size_t>(i)][1]);
      const bool holdsBalance = bus->IsPQ() || bus->HasLDCGens(false) || bus->GetRegSlave();
      double& largest = holdsBalance ? balance : voltage;
      int& at = holdsBalance ? balanceBus : voltageBus;
      if (q >= largest) {
        largest = q;
        at = i;
      }
    }
    const bool voltageWins = voltage > balance;
    EXPECT_EQ(data.MaxVMismatch, voltage);
    EXPECT_EQ(data.MaxQMismatch, voltageWins ? voltage : balance);
    EXPECT_EQ(data.MaxQMismatchBus, voltageWins ? voltageBus : balanceBus);
    // (Bus 2's voltage mismatch, 1.02^2 - 0.9^2, is the largest of its group when it has one.)
    EXPECT_EQ(voltageBus == 2, row.HoldsVoltage);
    // (Without a voltage held, its Mvar balance is the largest of the balances.)
    EXPECT_EQ(balanceBus == 2, !row.HoldsVoltage);
    EXPECT_EQ(data.MaxQMismatchBus == 2, !row.HoldsVoltage || voltageWins);
    EXPECT_EQ(second->GetAtVarLimit(), row.SecondAtLimit && !row.HoldsVoltage);
  }
}

// Inside a solution loop a fill of either form right after a mismatch walk of its form over
// every bus takes the walk's equation types (the rectangular one its bus states too): its
// blocks and the types a rectangular one hands to the step must be those of a fill that
// gathers and asks again, after each change the loop makes to a bus
// between its walks (a unit at its var limit, one freed, a bus made a load bus, a unit taken
// off) and for every kind of row. A gather between the walk and the fill (a partial walk, a
// polar fill) leaves the walk's answers stale: the fill must then gather and ask itself.
TEST_F(BusMismatchesTest, AFillAfterTheMismatchWalkGivesTheBlocksOfAFillThatAsksAgain) {
  using T = TPowerFlowEquationType;
  TGen* unit = Bus(2)->Generators().front();
  struct TRow {
    const char* What;
    std::function<void()> Change;
    // Done after the walk: a gather the fill must notice (null: nothing in between).
    std::function<void()> Between;
    T Bus2;  // bus 2's equation when the fill is made
  };
  const TRow rows[] = {
      {"as the case stands", [] {}, nullptr, T::pfetV},
      {"the unit at its var limit", [&] { unit->SetAtVarLimit(true); }, nullptr, T::pfetQ},
      {"the unit freed again", [&] { unit->SetAtVarLimit(false); }, nullptr, T::pfetV},
      {"bus 2 made a load bus", [&] { Bus(2)->SetBusType(KyBusTypeLoad); }, nullptr, T::pfetQ},
      {"bus 2 a generator bus again", [&] { Bus(2)->SetBusType(KyBusTypeGenerator); }, nullptr, T::pfetV},
      {"the unit off", [&] { unit->SetStatus(0); }, nullptr, T::pfetQ},
      {"the unit on", [&] { unit->SetStatus(1); }, nullptr, T::pfetV},
      {"at its limit after a partial walk", [] {},
       [&] {
         unit->SetAtVarLimit(true);
         CalculateBusMismatches(KyMethodRectangularNR, 2, 2, false, ps_);
       },
       T::pfetQ},
      {"freed after a polar fill", [] {},
       [&] {
         unit->SetAtVarLimit(false);
         BuildPolarJacobian(ps_, false);
       },
       T::pfetV},
      {"off after a walk outside the loop", [] {}, nullptr, T::pfetQ},
  };
  // The blocks of the fill of the form and the types a rectangular one hands on.
  bool polar = false;
  auto fill = [&](bool afterMismatches) {
    if (polar)
      BuildPolarJacobian(ps_, false, afterMismatches);
    else
      BuildJacobian(ps_, afterMismatches);
    std::vector<float> values;
    const TBusJacobianMatrix& jac = ps_.Jacobian();
    for (int s = 1; s <= jac.GetSize(); ++s)
      for (std::int32_t k = jac.RowBegin(s); k < jac.RowEnd(s); ++k) {
        const TJacobianBlock& b = jac.Block(k);
        values.insert(values.end(), {b.A, b.B, b.C, b.D});
      }
    const std::vector<std::uint8_t>* types = TakeJacobianEquationTypes(ps_);
    return std::pair{values, types ? *types : std::vector<std::uint8_t>{}};
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    row.Change();
    ps_.BuildRemoteRegulation(false, false);
    const bool outside = row.What == std::string("off after a walk outside the loop");
    for (const bool form : {false, true}) {
      SCOPED_TRACE(form ? "polar" : "rectangular");
      polar = form;
      const int method = polar ? KyMethodPolarNR : KyMethodRectangularNR;
      if (outside) {
        CalculateBusMismatches(method, 1, 9, false, ps_);
        unit->SetStatus(0);
      }
      const TSolveKernelScope kernel(ps_);
      if (!outside) CalculateBusMismatches(method, 1, 9, false, ps_);
      if (row.Between) row.Between();
      ASSERT_EQ(Bus(2)->GetPowerFlowEquationType(), row.Bus2);
      const auto handed = fill(true);
      const auto asked = fill(false);
      if (!polar) {
        ASSERT_EQ(handed.second.size(), 10U);
        EXPECT_EQ(handed.second, asked.second);
        EXPECT_EQ(handed.second[static_cast<std::size_t>(Bus(2)->GetTableIndex())],
                  static_cast<std::uint8_t>(row.Bus2));
      }
      ASSERT_EQ(handed.first.size(), asked.first.size());
      for (std::size_t k = 0; k < asked.first.size(); ++k) EXPECT_EQ(handed.first[k], asked.first[k]) << k;
      if (outside) unit->SetStatus(1);
    }
  }
}

// Inside a solution loop the mismatches stand as walked while no bus states were gathered
// since the last walk over every bus and the walk met no bus whose answer reads what it changes
// later: a second walk of the same form then gives every mismatch and every largest mismatch
// bit for bit. A partial walk, a fill that gathers, a walk of the other form, a walk outside
// the loop, a unit with line-drop compensation or a remote-regulation slave (bus 7, sharing
// the regulation of bus 8 with bus 6) leave them to be walked again.
TEST_F(BusMismatchesTest, TheMismatchesStandAsWalkedUntilAGatherOrABusThatReadsTheWalk) {
  TGen* unit = Bus(2)->Generators().front();
  TGen* slave = Bus(7)->Generators().front();
  struct TRow {
    const char* What;
    std::function<void()> Between;  // after the walk (null: nothing)
    int Method;                     // asked for
    bool LineDrop;
    bool Slave;
    bool Inside;
    bool Stand;
  };
  const TRow rows[] = {
      {"right after the walk", nullptr, KyMethodRectangularNR, false, false, true, true},
      {"after a partial walk", [&] { CalculateBusMismatches(KyMethodRectangularNR, 2, 4, false, ps_); },
       KyMethodRectangularNR, false, false, true, false},
      {"after a fill that gathers", [&] { BuildJacobian(ps_); }, KyMethodRectangularNR, false, false, true, false},
      {"asked for the polar form", nullptr, KyMethodPolarNR, false, false, true, false},
      {"outside the loop", nullptr, KyMethodRectangularNR, false, false, false, false},
      {"a unit with line-drop compensation", nullptr, KyMethodRectangularNR, true, false, true, false},
      {"a remote-regulation slave", nullptr, KyMethodRectangularNR, false, true, true, false},
  };
  auto mismatches = [&] {
    const TSolutionData& d = ps_.Solution();
    std::vector<double> values{d.MaxPMismatch, d.MaxQMismatch, d.MaxVMismatch, d.MaxMismatch,
                               static_cast<double>(d.MaxPMismatchBus), static_cast<double>(d.MaxQMismatchBus)};
    for (int n = 1; n <= 9; ++n) values.insert(values.end(), {Mismatch(n)[0], Mismatch(n)[1]});
    return values;
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    unit->SetLDCUse(row.LineDrop ? 1 : 0);
    unit->SetLDCX(0.05F);
    slave->SetStatus(row.Slave ? 1 : 0);
    ps_.BuildRemoteRegulation(false, false);
    ASSERT_EQ(Bus(2)->HasLDCGens(false), row.LineDrop);
    ASSERT_EQ(Bus(7)->GetRegSlave() && Bus(7)->FirstOnlineGen(false), row.Slave);
    std::optional<TSolveKernelScope> kernel;
    if (row.Inside) kernel.emplace(ps_);
    CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
    if (row.Between) row.Between();
    EXPECT_EQ(MismatchesStandAsWalked(ps_, row.Method), row.Stand);
    if (row.Stand) {
      const std::vector<double> walked = mismatches();
      CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
      EXPECT_EQ(mismatches(), walked);
    }
  }
  unit->SetLDCUse(0);
  slave->SetStatus(1);
}

// A walk of the difference form inside a solution loop restates as the squared form: every
// mismatch, every largest mismatch and its bus, and the units' Mvar as a walk of the squared
// form over the same states gives them, bit for bit, and the mismatches then stand as that
// walk. Where the difference form does not stand as walked (a partial walk, a fill that takes
// the walk's hand-on, a walk of the squared form, a walk outside the loop, line-drop units or a
// remote-regulation slave, which read what the walk changes) nothing is restated or changed.
TEST_F(BusMismatchesTest, AWalkOfTheDifferenceFormRestatesAsTheSquaredFormsWalk) {
  TGen* unit = Bus(2)->Generators().front();
  TGen* slave = Bus(7)->Generators().front();
  struct TRow {
    const char* What;
    std::function<void()> Between;  // after the walk (null: nothing)
    bool LineDrop;
    bool Slave;
    bool Inside;
    bool Restates;
  };
  const TRow rows[] = {
      {"right after the walk", nullptr, false, false, true, true},
      {"after a partial walk", [&] { CalculateBusMismatches(KyMethodPolarNR, 2, 4, false, ps_); }, false, false,
       true, false},
      {"after a fill that takes the walk", [&] { BuildPolarJacobian(ps_, false, true); }, false, false, true, false},
      {"after a walk of the squared form", [&] { CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_); },
       false, false, true, false},
      {"restated once already", [&] { RestateWalkInRectangularForm(ps_); }, false, false, true, false},
      {"outside the loop", nullptr, false, false, false, false},
      {"a unit with line-drop compensation", nullptr, true, false, true, false},
      {"a remote-regulation slave", nullptr, false, true, true, false},
  };
  auto state = [&] {
    const TSolutionData& d = ps_.Solution();
    std::vector<double> values{d.MaxPMismatch, d.MaxQMismatch, d.MaxVMismatch, d.MaxMismatch,
                               static_cast<double>(d.MaxPMismatchBus), static_cast<double>(d.MaxQMismatchBus)};
    for (int n = 1; n <= 9; ++n) values.insert(values.end(), {Mismatch(n)[0], Mismatch(n)[1]});
    for (const TGen* gen : ps_.Gens()) values.push_back(gen->GetMvar());
    return values;
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    unit->SetLDCUse(row.LineDrop ? 1 : 0);
    unit->SetLDCX(0.05F);
    slave->SetStatus(row.Slave ? 1 : 0);
    ps_.BuildRemoteRegulation(false, false);
    // Magnitudes away from the setpoints, so that the two forms differ at every voltage row.
    for (int n = 2; n <= 9; ++n) Bus(n)->SetVoltPolar(0.97 + 0.01 * (n % 4), 0.02 * n);
    std::optional<TSolveKernelScope> kernel;
    if (row.Inside) kernel.emplace(ps_);
    CalculateBusMismatches(KyMethodPolarNR, 1, 9, false, ps_);
    if (row.Between) row.Between();
    const std::vector<double> before = state();
    ASSERT_EQ(RestateWalkInRectangularForm(ps_), row.Restates);
    const std::vector<double> restated = state();
    if (!row.Restates) {
      EXPECT_EQ(restated, before);
      continue;
    }
    EXPECT_NE(restated, before);
    EXPECT_TRUE(MismatchesStandAsWalked(ps_, KyMethodRectangularNR));
    EXPECT_FALSE(MismatchesStandAsWalked(ps_, KyMethodPolarNR));
    CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
    EXPECT_EQ(state(), restated);
  }
  unit->SetLDCUse(0);
  slave->SetStatus(1);
}

// The control case with a 100 MW DC line from load bus 3 to load bus 9 and a record whose
// rectifier at load bus 5 sends 100 MW to its inverter at load bus 8, the DC network solved.
class DCTerminalsTest : public BusMismatchesTest {
 protected:
  void SetUp() override {
    test::AddControlCase(ps_);
    for (int n = 1; n <= 9; ++n) Bus(n)->SetNomVolt(230.0F);
    line_ = test::AddTestDCLine(ps_, Bus(3), Bus(9));
    line_->SetSignedSetpoint(100);
    record_ = test::AddRecord(ps_, KyMTDCModePower, 8);
    test::AddDCBus(*record_, 1, Bus(5));
    test::AddDCBus(*record_, 2, Bus(8));
    test::AddConverter(*record_, test::ConverterData(Bus(5), KyMTDCRectifier, 100));
    TMTDCConverterData inverter = test::ConverterData(Bus(8), KyMTDCInverter, 500);
    inverter.ScheduledVoltage = 500;
    test::AddConverter(*record_, inverter);
    test::AddDCLink(*record_, 1, 2, 10);
    ps_.DetermineIslands(false, true);  // converters run on energised buses only
    ASSERT_TRUE(Bus(5)->GetIsland()->Energized);
    ASSERT_TRUE(ps_.BuildJacobianStructure());
    record_->SolveDCNetwork(false, false);
  }

  TDCLine* line_ = nullptr;
  TMultiTerminalDC* record_ = nullptr;
};

TEST_F(DCTerminalsTest, TerminalPowersLeaveTheMismatchesOfNonSlackBuses) {
  // A second line from the slack bus: its rectifier end changes nothing there. A bus of
  // type 4 has no power-flow terms, only what the DC lines take.
  TDCLine* fromSlack = test::AddTestDCLine(ps_, Bus(1), Bus(9), '2');
  fromSlack->SetSignedSetpoint(50);
  TDCLine* lines[] = {line_, fromSlack};
  struct Row {
    bool includeAll;
    std::int16_t typeOf9;
  } rows[] = {{false, KyBusTypeLoad}, {true, KyBusTypeLoad}, {false, KyBusTypeDisconnected}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "all buses " << row.includeAll << ", bus 9 of type " << row.typeOf9);
    Bus(9)->SetBusType(row.typeOf9);
    for (TDCLine* line : lines) line->SetOpen();
    record_->SetStatusValue(0);
    CalculateBusMismatches(KyMethodRectangularNR, 1, 9, row.includeAll, ps_);
    const std::vector<TBusPQ> without = ps_.Solution().Mismatches;
    if (row.typeOf9 == KyBusTypeDisconnected) {
      EXPECT_EQ(without[9], (TBusPQ{0, 0}));
    }
    for (TDCLine* line : lines) line->SetClosed();
    record_->SetStatusValue(1);
    CalculateBusMismatches(KyMethodRectangularNR, 1, 9, row.includeAll, ps_);
    std::vector<std::array<double, 2>> taken(10, {0.0, 0.0});
    for (TDCLine* line : lines)
      for (TBus* bus : {line->GetRectifierBus(), line->GetInverterBus()}) {
        double mw = 0;
        double mvar = 0;
        line->GetTerminalPQ(bus, false, mw, mvar);
        taken[static_cast<std::size_t>(bus->GetBusNum())][0] += mw;
        taken[static_cast<std::size_t>(bus->GetBusNum())][1] += mvar;
      }
    for (const auto& converter : record_->Converters()) {
      double p = 0;
      double q = 0;
      converter->GetPQ(p, q);
      taken[static_cast<std::size_t>(converter->GetACBus()->GetBusNum())] = {p, q};
    }
    EXPECT_GT(taken[9][0], -1.5);  // the two inverter ends deliver about 150 MW
    EXPECT_LT(taken[9][0], -1.4);
    taken[1] = {0.0, 0.0};
    for (const int n : {1, 3, 5, 8, 9})
      for (std::size_t e = 0; e < 2; ++e)
        EXPECT_NEAR(Mismatch(n)[e], without[static_cast<std::size_t>(n)][e] - taken[static_cast<std::size_t>(n)][e], 2e-5)
            << "bus " << n << (e ? " Q" : " P");
  }
}

TEST_F(DCTerminalsTest, BlocksHoldTheDerivativesOfTheTerminalPowersByTheirOwnVoltage) {
  // The power a DC line takes at one terminal also moves with the other terminal's voltage;
  // the blocks leave that coupling out, so the blocks between buses 3 and 9 are not
  // compared.
  EXPECT_GT(std::fabs(line_->GetTerminalDerivatives(line_->GetRectifierBus()).dQdVOwn), 0.1);
  EXPECT_GT(std::fabs(record_->Converters().GetItem(0)->GetQDerivative()), 0.1);
  auto farTerminals = [](int i, int k) { return (i == 3 && k == 9) || (i == 9 && k == 3); };
  BuildJacobian(ps_);
  EXPECT_EQ(test::CompareWithFiniteDifferences(ps_, false, farTerminals), 0);
  BuildPolarJacobian(ps_, false);
  EXPECT_EQ(test::CompareWithFiniteDifferences(ps_, true, farTerminals), 0);
}

TEST(BusMismatches, FlatStartOnALosslessCaseGivesGenerationMinusLoad) {
  TOPFSystem ps{"Flat"};
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2, test::TTestBus().OfType(KyBusTypeGenerator));
  test::AddTestBus(ps, 3);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.2);
  test::AddTestLine(ps, ps.GetBusByNumber(3), ps.GetBusByNumber(1), 0.25);
  test::AddRegulatingGen(ps, ps.GetBusByNumber(1), nullptr, 1.0F, 0.9F);
  TGen* gen = test::AddRegulatingGen(ps, ps.GetBusByNumber(2), nullptr, 1.0F, 0.6F);
  gen->SetAVR(false);  // a generator bus without voltage control: P and Q balances
  test::AddZipLoad(ps.GetBusByNumber(2), 0.25F, 0.1F, 0, 0, 0, 0);
  test::AddZipLoad(ps.GetBusByNumber(3), 1.2F, 0.3F, 0, 0, 0, 0);
  ps.BuildYBus();
  CalculateBusMismatches(KyMethodRectangularNR, 1, 3, false, ps);
  const auto& m = ps.Solution().Mismatches;
  EXPECT_NEAR(m[2][0], 0.6 - 0.25, 1e-6);
  EXPECT_NEAR(m[3][0], -1.2, 1e-6);
  EXPECT_NEAR(m[3][1], -0.3, 1e-5);  // (the lines' series resistance floor is 1e-7)
}

TEST(BusMismatches, LargestMismatchesByGroupTiesGoToTheLaterBus) {
  TOPFSystem ps{"Ties"};
  for (int n = 1; n <= 4; ++n) test::AddTestBus(ps, n);
  ps.BuildYBus();
  // Equal absolute Q mismatches of opposite sign at load buses 2 and 3.
  test::AddZipLoad(ps.GetBusByNumber(2), 0.1F, 0.3F, 0, 0, 0, 0);
  test::AddZipLoad(ps.GetBusByNumber(3), 0.2F, -0.3F, 0, 0, 0, 0);
  test::AddZipLoad(ps.GetBusByNumber(4), 0.2F, 0.0F, 0, 0, 0, 0);
  const double total = CalculateBusMismatches(KyMethodRectangularNR, 1, 4, false, ps);
  const TSolutionData& data = ps.Solution();
  EXPECT_EQ(data.MaxQMismatchBus, 3);
  EXPECT_NEAR(data.MaxQMismatch, 0.3, 1e-6);
  EXPECT_EQ(data.MaxPMismatchBus, 4);  // 0.2 at 3 and at 4: the later one
  EXPECT_NEAR(data.MaxMismatch, 0.3, 1e-6);
  EXPECT_NEAR(total, std::sqrt(0.01 + 0.09 + 0.04 + 0.09 + 0.04), 1e-6);
  EXPECT_GT(data.MismatchTime, 0);
}

TEST(BusMismatches, WithoutAYBusTheRangeIsZeroedAndZeroAnswered) {
  TOPFSystem ps{"None"};
  test::AddTestBus(ps, 1);
  ps.Solution().Mismatches[1] = {1, 2};
  EXPECT_EQ(CalculateBusMismatches(KyMethodRectangularNR, 1, 1, false, ps), 0.0);
  EXPECT_EQ(ps.Solution().Mismatches[1][0], 0.0F);
  EXPECT_EQ(ps.Solution().Mismatches[1][1], 0.0F);
}

// A gather writes into the memory the thread's last kernel let go: after a larger case's
// kernels (by a loop's scope and by a hand-over taken and not), the control case's arrays are
// those a thread that never gathered makes, nothing of the larger case left in them.
TEST_F(BusMismatchesTest, AGatherIntoMemoryALargerCaseLeftHoldsWhatAFreshThreadGathers) {
  TOPFSystem large{"Large"};
  test::AddMeshCase(large, 120, 30, 11);
  for (TBus* bus : large.Buses()) test::AddZipLoad(bus, 0.3F, 0.1F, 0.2F, 0.05F, 0.1F, 0.02F);
  ASSERT_TRUE(large.BuildJacobianStructure());
  auto gather = [this] {
    TSolveKernelLoadsHandOver handed(ps_);
    const TSolveKernelScope scope(ps_);
    return scope.Kernel();
  };
  TSolveKernel fresh;
  std::thread([&] { fresh = gather(); }).join();
  for (const bool takenOver : {true, false}) {
    SCOPED_TRACE(takenOver ? "hand-over taken" : "hand-over withdrawn");
    {
      TSolveKernelLoadsHandOver handed(large);
      if (!takenOver) handed.Withdraw();
      const TSolveKernelScope scope(large);
    }
    const TSolveKernel again = gather();
    EXPECT_EQ(again.BusCount, fresh.BusCount);
    EXPECT_EQ(again.LoadsBusCount, fresh.LoadsBusCount);
    EXPECT_EQ(again.Plain, fresh.Plain);
    EXPECT_EQ(again.NonPlain, fresh.NonPlain);
    EXPECT_EQ(again.NonPlainNotSharedByTheWalk, fresh.NonPlainNotSharedByTheWalk);
    EXPECT_EQ(again.DerivativeBandTop, fresh.DerivativeBandTop);
    EXPECT_EQ(again.LoadStart, fresh.LoadStart);
    ASSERT_EQ(again.Loads.size(), fresh.Loads.size());
    for (std::size_t k = 0; k < fresh.Loads.size(); ++k) {
      const TSolveKernel::TLoad& a = again.Loads[k];
      const TSolveKernel::TLoad& b = fresh.Loads[k];
      EXPECT_TRUE(std::tie(a.S[0], a.S[1], a.I[0], a.I[1], a.Z[0], a.Z[1], a.Scale[0], a.Scale[1], a.VS, a.VI,
                           a.InService, a.CurrentParts, a.VoltageDependent) ==
                  std::tie(b.S[0], b.S[1], b.I[0], b.I[1], b.Z[0], b.Z[1], b.Scale[0], b.Scale[1], b.VS, b.VI,
                           b.InService, b.CurrentParts, b.VoltageDependent))
          << k;
    }
  }
  ASSERT_GT(fresh.Loads.size(), 0U);
}

}  // namespace bus_mismatches_test
}  // namespace ky
