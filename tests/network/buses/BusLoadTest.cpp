/*
 * Checks how a load behaves in memory: its ID and copies, the power it draws at the bus voltage,
 * its scaling, its OPF benefit, its owner and its moves between buses. Each test adds buses to a
 * fresh case, hangs loads on their chains, changes a voltage, status or factor and compares the
 * result with figures worked out by hand. Load parts are per unit on a 100 MVA base, while SetMW
 * and SetMvar take MW and Mvar. The voltage thresholds, the case multiplier and the DC mode are
 * shared by the whole process, so a guard saves them before SetUp changes them and restores them
 * after the case is gone.
 */
#include "network/buses/BusLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/GenBid.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace bus_load_test {

std::string BusName(int number) {
  std::string name = "B";
  name += std::to_string(number);
  return name;
}

constexpr double kPi = std::numbers::pi;

// Holds the process-wide options a test changes and puts them back.
class OptionGuard {
 public:
  OptionGuard()
      : vS_(TTesSolutionOptions::getMinVoltSLoad()),
        vI_(TTesSolutionOptions::getMinVoltILoad()),
        mult_(TTesSimulationOptions::getCaseLoadMult()),
        dc_(TPowerSystem::UseDCApprox()) {}
  // Puts the four saved values back, also when an assertion ends the test early. The message
  // string has to be passed but is not looked at.
  ~OptionGuard() {
    std::string m;
    TTesSolutionOptions::setMinVoltSLoad(vS_, m);
    TTesSolutionOptions::setMinVoltILoad(vI_, m);
    TTesSimulationOptions::setCaseLoadMult(mult_, m);
    TTesSolutionOptions::setDCPFMode(dc_);
  }
  // A failed ASSERT leaves this function but not the test that called it, which then runs on with
  // the old thresholds and a recorded failure.
  static void Thresholds(double vS, double vI) {
    std::string m;
    ASSERT_TRUE(TTesSolutionOptions::setMinVoltSLoad(vS, m)) << m;
    ASSERT_TRUE(TTesSolutionOptions::setMinVoltILoad(vI, m)) << m;
  }

 private:
  double vS_;
  double vI_;
  double mult_;
  bool dc_;
};

class BusLoadTest : public ::testing::Test {
 protected:
  // The expected figures in the voltage tests are worked out for these two values, 0.7 for
  // constant power and 0.5 for constant current.
  void SetUp() override { OptionGuard::Thresholds(0.7, 0.5); }
  // The loads are deleted here, while the case and its buses still exist. Clearing each chain
  // keeps the buses from holding dangling pointers.
  void TearDown() override {
    for (TBus* bus : ps_.Buses()) {
      for (TBusLoad* load : bus->Loads()) delete load;
      bus->LoadChain().clear();
    }
  }
  TBus* AddBus(int number, int area = 1, int zone = 1) {
    auto* bus = new TBus(&ps_, BusName(number), number, area, zone, KyBusTypeLoad,
                         1.0, 0.0, 138.0F, 0, 0);
    return ps_.GetBus(ps_.InsertBus(bus, true));
  }
  // Takes area and zone from the bus, with status 1 and both scales at 1. Unless a test sets other
  // factors, the powers are the plain sums of the parts.
  TBusLoad* AddLoad(TBus* bus, const std::string& id, float smw, float smvar, float imw = 0,
                    float imvar = 0, float zmw = 0, float zmvar = 0) {
    auto* load = new TBusLoad(id, 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), smw, smvar, imw,
                              imvar, zmw, zmvar, 1.0F, 1.0F);
    bus->LoadChain().push_back(load);
    return load;
  }

  // Declared before ps_, so it is built first and destroyed last. It saves the options before
  // SetUp sets the thresholds and restores them when the case no longer exists.
  OptionGuard guard_;
  TOPFSystem ps_{"Loads"};
};

// ---- Construction, keys and copies ----

TEST_F(BusLoadTest, ConstructorAppliesTheIDRuleAndDefaults) {
  TBus* bus = AddBus(1);
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {{"", "1 "}, {"A", "A "}, {"ABC", "AB"}, {"12", "12"}};
  // IDs are two characters long: an empty one becomes "1 ", a single one gets a blank, and "ABC"
  // is cut to "AB". The maximum is the sum of the MW parts, 0.5 + 0.1 + 0.05 = 0.65, without the
  // 0.2 Mvar.
  for (const auto& c : cases) {
    TBusLoad load(c.given, 1, bus, 1, 1, 0.5F, 0.2F, 0.1F, 0, 0.05F, 0, 1, 1);
    EXPECT_EQ(load.GetID(), c.stored) << c.given;
    EXPECT_FLOAT_EQ(load.GetMWMax(), 0.65F);
    EXPECT_TRUE(load.GetAGC());
    EXPECT_EQ(load.GetOwnerNum(), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(load.GetCostMultiplier()), 1.0F);
    EXPECT_EQ(load.GetBenefitCurve(), nullptr);
    EXPECT_EQ(load.GetDeviceTypeCode(), KyDeviceTypeLoad);
    EXPECT_EQ(load.objectName(), "Load");
  }
  // SetID has no default for an empty ID.
  TBusLoad load("1", 1, bus, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1);
  load.SetID("");
  EXPECT_EQ(load.GetID(), "");
  load.SetID("Z");
  EXPECT_EQ(load.GetID(), "Z ");
}

TEST_F(BusLoadTest, AssignCopiesDataAndTheDeviceGroups) {
  TBus* bus = AddBus(1);
  TBusLoad* a = AddLoad(bus, "1", 0.5F, 0.2F, 0.1F, 0.1F, 0.3F, 0.4F);
  a->SetOwnMWScale(1.5F);
  a->SetCostMultiplier(2);
  a->SetExtraOMCost(3);
  a->SetOwnerNum(7);
  a->SetStatus(0);
  TArea* area2 = ps_.AddArea(nullptr, 2, 0.01, 0, nullptr, 0, "Two");
  a->SetArea(area2, false);
  // Starts with another ID, zero parts and area 1, so each value checked below must come from the
  // copy.
  TBusLoad b("9", 1, bus, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1);
  b.AssignData(*a);
  EXPECT_EQ(b.GetID(), "1 ");
  EXPECT_EQ(b.GetLoadStatus(), 0);
  // The parts are numbered as MW and Mvar pairs: 0 and 1 for constant power, 2 and 3 for constant
  // current, 4 and 5 for constant impedance.
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(b.GetPart(k), a->GetPart(k));
  EXPECT_FLOAT_EQ(b.GetOwnMWScale(), 1.5F);
  EXPECT_EQ(b.GetCostMultiplier(), 2);
  EXPECT_EQ(b.GetExtraOMCost(), 3);
  EXPECT_EQ(b.GetOwnerNum(), 7);
  EXPECT_EQ(b.GetOwnArea(), area2);
  EXPECT_EQ(b.GetAreaNum(), 2);
}

TEST_F(BusLoadTest, IdentificationAndDescriptionLookUp) {
  TBus* bus = AddBus(5);
  TBus* other = AddBus(7);
  TBusLoad* l1 = AddLoad(bus, "1", 1, 0);
  TBusLoad* l2 = AddLoad(bus, "B", 1, 0);
  TBusLoad* l3 = AddLoad(other, "1", 1, 0);
  EXPECT_EQ(l2->whoAmI(1, 0), "5 #B");
  // The order goes by bus first and then by ID. At bus 5 "1" comes before "B", and the load at bus
  // 7 follows although its ID is also "1".
  EXPECT_LT(l1->CompareTo(*l2), 0);
  EXPECT_GT(l3->CompareTo(*l1), 0);
  EXPECT_EQ(l1->CompareTo(*l1), 0);
  EXPECT_EQ(l2->PreviousInChain(), l1);
  EXPECT_EQ(l1->PreviousInChain(), nullptr);
  // The bus and the ID form the key together. A search by ID alone would stop at l1, which has the
  // same one.
  EXPECT_EQ(l3->FindSameInCase(ps_), l3);

  TKyObject* found = nullptr;
  // The text needs neither the blank before the sign nor the one that pads the ID. The bus comes
  // back through the second argument.
  std::string text = "5#B";
  EXPECT_EQ(l1->FindByDescription(text, found, &ps_), l2);
  EXPECT_EQ(found, bus);
  text = "5";  // no ID: the first load
  EXPECT_EQ(l1->FindByDescription(text, found, &ps_), l1);
  // With no bus 9 in the case, the bus found by the previous call is cleared as well, so no stale
  // object is left behind.
  text = "9#1";
  EXPECT_EQ(l1->FindByDescription(text, found, &ps_), nullptr);
  EXPECT_EQ(found, nullptr);
}

// ---- Load at the bus voltage ----

TEST_F(BusLoadTest, ZipPartsAtTheBusVoltageWithThresholds) {
  TBus* bus = AddBus(1);
  TBusLoad* load = AddLoad(bus, "1", 1.0F, 0.5F, 0.4F, 0.2F, 0.3F, 0.1F);
  // Constant power does not vary with V, constant current goes with V and constant impedance with
  // V squared. Below 0.7 the first is multiplied by (1 - cos(pi V / 0.7)) / 2, and below 0.5 the
  // second by sin(pi / 2 * V / 0.5). Both factors reach 1 at their threshold, so nothing jumps
  // there. At 0.5 the MW are about 0.812 + 0.2 + 0.075 = 1.087.
  const struct {
    double v;
    double mw;
    double mvar;
  } rows[] = {
      {1.0, 1.0 + 0.4 + 0.3, 0.5 + 0.2 + 0.1},
      {0.8, 1.0 + 0.8 * 0.4 + 0.64 * 0.3, 0.5 + 0.8 * 0.2 + 0.64 * 0.1},
      {0.7, 1.0 + 0.7 * 0.4 + 0.49 * 0.3, 0.5 + 0.7 * 0.2 + 0.49 * 0.1},
      {0.5, (1 - std::cos(kPi * 0.5 / 0.7)) / 2 + 0.5 * 0.4 + 0.25 * 0.3,
       0.5 * (1 - std::cos(kPi * 0.5 / 0.7)) / 2 + 0.5 * 0.2 + 0.25 * 0.1},
      {0.3, (1 - std::cos(kPi * 0.3 / 0.7)) / 2 + 0.3 * std::sin(kPi / 2 * 0.3 / 0.5) * 0.4 + 0.09 * 0.3,
       0.5 * (1 - std::cos(kPi * 0.3 / 0.7)) / 2 + 0.3 * std::sin(kPi / 2 * 0.3 / 0.5) * 0.2 +
           0.09 * 0.1},
      {0.0, 0.0, 0.0},
  };
  for (const auto& r : rows) {
    // The angle of 0.1 must not matter, since the load depends on the voltage magnitude alone.
    bus->SetVoltPolar(r.v, 0.1);
    EXPECT_NEAR(load->GetMW(false), r.mw, 1e-6) << r.v;
    EXPECT_NEAR(load->GetMvar(false), r.mvar, 1e-6) << r.v;
    // Without thresholds the constant-power part never falls.
    EXPECT_NEAR(load->MWAtBusVoltage(false, false), 1.0 + r.v * 0.4 + r.v * r.v * 0.3, 1e-6);
  }
  // With MinVoltSLoad 0 the constant-power part stays whole.
  OptionGuard::Thresholds(0, 0);
  bus->SetVoltPolar(0.2, 0);
  EXPECT_NEAR(load->GetMW(false), 1.0 + 0.2 * 0.4 + 0.04 * 0.3, 1e-6);
}

TEST_F(BusLoadTest, StatusAndConnectionDecideService) {
  TBus* bus = AddBus(1);
  TBusLoad* load = AddLoad(bus, "1", 1.0F, 0.5F);
  EXPECT_TRUE(load->IsInService());
  // An open load draws nothing and its nominal MW is 0 too, unless the argument asks to ignore the
  // status. The EvenIfOpen calls give the power it would draw if closed.
  load->SetStatus(0);
  EXPECT_FALSE(load->IsInService());
  EXPECT_EQ(load->GetMW(false), 0);
  EXPECT_EQ(load->GetNominalMW(false), 0);
  EXPECT_EQ(load->GetNominalMW(true), 1.0);
  EXPECT_DOUBLE_EQ(load->GetMWEvenIfOpen(false), 1.0);
  EXPECT_DOUBLE_EQ(load->GetMvarEvenIfOpen(false), 0.5);
  load->SetStatus(1);
  // A closed load at a bus that is out of service is not in service either, so both states have to
  // be checked.
  bus->SetBusStatus(0);
  EXPECT_FALSE(load->IsInService());
  EXPECT_EQ(load->GetMvar(false), 0);
}

TEST_F(BusLoadTest, ClosingALoadAsksForAnIslandCheck) {
  TBus* bus = AddBus(1);
  TBusLoad* load = AddLoad(bus, "1", 1.0F, 0.5F);
  // The flag is cleared first so that each step shows its own effect. Opening the load leaves it
  // clear and closing the load sets it.
  ps_.SetIslandRecheckNeeded(false);
  load->SetStatus(0);
  EXPECT_FALSE(ps_.GetIslandRecheckNeeded());
  load->SetStatus(1);
  EXPECT_TRUE(ps_.GetIslandRecheckNeeded());
}

TEST_F(BusLoadTest, ScalesMultiplyAreaZoneAndCaseFactors) {
  TBus* bus = AddBus(1);
  TBusLoad* load = AddLoad(bus, "1", 1.0F, 0.5F);
  load->SetOwnMWScale(2.0F);
  load->SetOwnMvarScale(3.0F);
  std::string m;
  ASSERT_TRUE(TTesSimulationOptions::setCaseLoadMult(1.5, m)) << m;
  TArea* area = bus->GetArea();
  TZone* zone = bus->GetZone();
  // Both pointers are used right below, so the test has to stop here if one is null.
  ASSERT_NE(area, nullptr);
  ASSERT_NE(zone, nullptr);
  // Index 0 is the MW factor and index 1 the Mvar factor. This gives 2 * 1.5 * 0.5 * 4 = 6 for MW
  // and 3 * 1.5 * 0.25 * 2 = 2.25 for Mvar.
  area->SetSchedValue(0, 0.5);
  area->SetSchedValue(1, 0.25);
  zone->SetSchedValue(0, 4.0);
  zone->SetSchedValue(1, 2.0);
  // Set before the AC checks to show that it has no effect there: the scale stays 6. Under the DC
  // approximation it becomes 6.6.
  bus->SetDCLossMultiplier(1.1F);
  EXPECT_DOUBLE_EQ(load->GetMWScale(true), 2.0 * 1.5 * 0.5 * 4.0);
  EXPECT_DOUBLE_EQ(load->GetMvarScale(), 3.0 * 1.5 * 0.25 * 2.0);
  EXPECT_DOUBLE_EQ(load->GetMW(false), 6.0);

  // Under the DC approximation: the nominal MW with the bus's loss multiplier, no Mvar.
  ps_.SetUseDCApprox(true, false);
  EXPECT_NEAR(load->GetMWScale(true), 6.0 * 1.1, 1e-6);
  EXPECT_NEAR(load->GetMW(true), 6.0 * 1.1, 1e-6);
  EXPECT_EQ(load->GetMvar(true), 0);
  ps_.SetUseDCApprox(false, false);

  // A load without area and zone uses only its own factors.
  TBusLoad loose("1", 1, nullptr, 0, 0, 1, 1, 0, 0, 0, 0, 2.0F, 3.0F);
  // The case multiplier is still 1.5 at this point, and it is left out as well.
  EXPECT_DOUBLE_EQ(loose.GetMWScale(true), 2.0);
  EXPECT_DOUBLE_EQ(loose.GetMvarScale(), 3.0);
}

// The derivatives the Jacobian uses, against central differences of the scaled powers.
TEST_F(BusLoadTest, VoltageDerivativesMatchFiniteDifferences) {
  TBus* bus = AddBus(1);
  TBusLoad* load = AddLoad(bus, "1", 0.8F, 0.3F, 0.4F, -0.2F, 0.25F, 0.6F);
  load->SetOwnMWScale(1.3F);
  load->SetOwnMvarScale(0.7F);
  bus->GetZone()->SetSchedValue(0, 1.2);
  const double h = 1e-6;
  // The values cover all three ranges, below 0.5, between 0.5 and 0.7, and above. None lies within
  // the step of a threshold, so both samples use the same formula, and 0.05 is far enough from
  // zero to step down.
  for (double v : {0.05, 0.2, 0.45, 0.55, 0.65, 0.75, 1.0, 1.15}) {
    for (double angle : {0.0, 0.4, -1.1}) {
      for (int which = 0; which <= 5; ++which) {
        // Kinds 0 and 1 are the MW derivatives by the real and imaginary voltage, 2 and 3 the same
        // for Mvar. Kinds 4 and 5 are MW and Mvar by the voltage magnitude.
        const bool mw = which == 0 || which == 1 || which == 4;
        // Reads the power at whatever voltage the bus has now, so each call must come right after
        // the voltage is set.
        auto value = [&] { return mw ? load->GetMW(false) : load->GetMvar(false); };
        double plus = 0;
        double minus = 0;
        const double e = v * std::cos(angle);
        const double f = v * std::sin(angle);
        if (which == 4 || which == 5) {
          bus->SetVoltPolar(v + h, angle);
          plus = value();
          bus->SetVoltPolar(v - h, angle);
          minus = value();
          // The voltage goes back to the middle point, because VoltageDerivative is evaluated at
          // the present bus voltage. Left at the lower sample, it would answer for another point.
          bus->SetVoltPolar(v, angle);
        } else if (which == 0 || which == 2) {
          bus->SetVoltRect(e + h, f);
          plus = value();
          bus->SetVoltRect(e - h, f);
          minus = value();
          bus->SetVoltRect(e, f);
        } else {
          bus->SetVoltRect(e, f + h);
          plus = value();
          bus->SetVoltRect(e, f - h);
          minus = value();
          bus->SetVoltRect(e, f);
        }
        const double numeric = (plus - minus) / (2 * h);
        EXPECT_NEAR(load->VoltageDerivative(which), numeric, 1e-5)
            << "V " << v << " angle " << angle << " kind " << which;
      }
    }
  }
  // Kinds outside 0 to 5 give 0.
  EXPECT_EQ(load->VoltageDerivative(6), 0);
  EXPECT_EQ(load->VoltageDerivative(-1), 0);
}

TEST_F(BusLoadTest, SetMWScalesThePartsOrSetsTheConstantPowerPart) {
  TBus* bus = AddBus(1);
  TBusLoad* load = AddLoad(bus, "1", 0.6F, 0.3F, 0.2F, 0.1F, 0.2F, 0.1F);
  // 100 MW in display units = 1.0 per unit: every MW part doubles.
  load->SetMW(false, 200.0);
  EXPECT_FLOAT_EQ(load->GetSMW(), 1.2F);
  EXPECT_FLOAT_EQ(load->GetIMW(), 0.4F);
  EXPECT_FLOAT_EQ(load->GetZMW(), 0.4F);
  EXPECT_FLOAT_EQ(load->GetSMvar(), 0.3F);
  // With true the Mvar parts follow the same factor. Going from 200 to 100 MW halves all six
  // parts, so 0.3 becomes 0.15.
  load->SetMW(true, 100.0);
  EXPECT_FLOAT_EQ(load->GetSMvar(), 0.15F);
  // The Mvar parts now add up to 0.15 + 0.05 + 0.05 = 0.25, so reaching 100 Mvar multiplies each
  // by 4.
  load->SetMvar(false, 100.0);
  EXPECT_NEAR(load->GetMvar(false), 1.0, 1e-6);
  // An open load answers 0 MW: only LoadSMW changes.
  load->SetStatus(0);
  // With a present MW of 0 there is no ratio to scale by. The constant-power part becomes 50 / 100
  // = 0.5, and the other two keep the 0.2 from the halving above.
  load->SetMW(false, 50.0);
  EXPECT_FLOAT_EQ(load->GetSMW(), 0.5F);
  EXPECT_FLOAT_EQ(load->GetIMW(), 0.2F);
  EXPECT_FLOAT_EQ(load->GetZMW(), 0.2F);
}

TEST_F(BusLoadTest, StoredPowerFactor) {
  TBus* bus = AddBus(1);
  TBusLoad* load = AddLoad(bus, "1", 0.3F, 0.4F);
  EXPECT_FALSE(load->IsPowerFactorStored());
  load->StorePowerFactor(false, true, false);
  EXPECT_TRUE(load->IsPowerFactorStored());
  // 0.3 / sqrt(0.3 * 0.3 + 0.4 * 0.4) = 0.3 / 0.5 = 0.6.
  EXPECT_NEAR(load->GetStoredPowerFactor(), 0.6, 1e-6);
  // A load with Mvar and no MW has a power factor of 0.
  load->SetParts(0, 1, 0, 0, 0, 0);
  load->StorePowerFactor(false, false, false);
  EXPECT_EQ(load->GetStoredPowerFactor(), 0);
}

TEST_F(BusLoadTest, RescaleKeepsTheMWAmounts) {
  TBus* bus = AddBus(1);
  TBusLoad* load = AddLoad(bus, "1", 0.6F, 0.3F, 0.2F, 0.1F, 0.2F, 0.1F);
  load->SetMWMin(0.1F);
  load->SetLPOrgMW(0.5F);
  load->BenefitCurve() = new TGenBid(load, 0.4F, 30.0F, nullptr);
  load->SetReserveMax(KyReserveSpinning, 0.2F);
  // Going from a 100 to a 50 MVA base doubles every per-unit power: 0.6 * 100 and 1.2 * 50 are
  // both 60 MW. The limits, the curve's MW and the reserve must follow. The price is per MWh and
  // stays at 30.
  load->RescaleToBase(100, 50);
  const float before[6] = {0.6F, 0.3F, 0.2F, 0.1F, 0.2F, 0.1F};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(load->GetPart(k), 2 * before[k]);
  // The maximum was 0.6 + 0.2 + 0.2 = 1.0 from the constructor.
  EXPECT_FLOAT_EQ(load->GetMWMax(), 2.0F);
  EXPECT_FLOAT_EQ(load->GetMWMin(), 0.2F);
  EXPECT_FLOAT_EQ(load->GetLPOrgMW(), 1.0F);
  EXPECT_FLOAT_EQ(load->GetBenefitCurve()->GetMW(), 0.8F);
  EXPECT_FLOAT_EQ(load->GetBenefitCurve()->GetStoredPrice(), 30.0F);
  EXPECT_FLOAT_EQ(load->GetReserveMax(KyReserveSpinning), 0.4F);
}

// ---- OPF values ----

TEST_F(BusLoadTest, BenefitAndIncrementalBenefit) {
  TBus* bus = AddBus(1);
  TBusLoad* load = AddLoad(bus, "1", 1.0F, 0);
  // The curve pays 40 per MWh up to 0.5 per unit and 20 above it.
  auto* p2 = new TGenBid(load, 0.5F, 20.0F, nullptr);
  load->BenefitCurve() = new TGenBid(load, 0.0F, 40.0F, p2);
  load->SetFixedCost(7);
  // 0.3 pu at 40 per MWh on a 100 MVA base: 1200 per hour, plus the fixed cost.
  EXPECT_NEAR(load->Benefit(false, 0.3), 1207.0, 1e-3);
  bus->SetMarginalCosts(10, 0, 0);
  // The profit is the benefit less the energy bought at the bus's marginal cost: 1207 - 100 * 0.3
  // * 10 = 907.
  EXPECT_NEAR(load->LMPProfit(false, 0.3), 1207.0 - 100 * 0.3 * 10, 1e-3);
  EXPECT_DOUBLE_EQ(load->IncrementalBenefit(false, false, true, 0.3), 40.0);
  EXPECT_DOUBLE_EQ(load->IncrementalBenefit(false, false, true, 0.7), 20.0);
  // Just short of the step at 0.5, the second argument decides the side: true gives the price of
  // the next segment, false that of the present one.
  EXPECT_DOUBLE_EQ(load->IncrementalBenefit(false, true, true, 0.4999), 20.0);
  EXPECT_DOUBLE_EQ(load->IncrementalBenefit(false, false, true, 0.4999), 40.0);
  load->SetStatus(0);
  // An open load has no benefit, and even the fixed cost drops out. In the last check the third
  // argument is false, which ignores the status and gives 40 again.
  EXPECT_EQ(load->Benefit(false, 0.3), 0);
  EXPECT_EQ(load->IncrementalBenefit(false, false, true, 0.3), 0);
  EXPECT_DOUBLE_EQ(load->IncrementalBenefit(false, false, false, 0.3), 40.0);
}

// ---- Owner ----

TEST_F(BusLoadTest, OwnerFallsBackToTheBusOwner) {
  TBus* bus = AddBus(1);
  TOwnerObject busOwner(nullptr, "Bus Owner", 1);
  TOwnerObject own(nullptr, "Own", 9);
  bus->SetOwner(&busOwner);
  TBusLoad* load = AddLoad(bus, "1", 1, 0);
  // The load's own owner number is 0, so the bus's owner answers for it.
  EXPECT_EQ(load->GetOwner(), &busOwner);
  EXPECT_EQ(load->GetOwnerNumber(), 1);
  load->SetOwner(&own);
  EXPECT_EQ(load->GetOwner(), &own);
  EXPECT_EQ(load->GetOwnerNum(), 9);
  own.SetShown(false);
  // Hiding the owner takes the load out of both filters, although its area and zone have not
  // changed.
  EXPECT_FALSE(load->MeetsOwnerFilter());
  EXPECT_FALSE(load->MeetsAreaZoneFilter());
  // The bus's owner resets to the default owner and joins its list.
  own.AddDevice(load);
  load->SetOwner(&busOwner);
  EXPECT_EQ(load->GetOwnerNum(), 0);
  EXPECT_FALSE(own.HasDevice(load));
  EXPECT_TRUE(busOwner.HasDevice(load));
  EXPECT_TRUE(load->MeetsOwnerFilter());
  EXPECT_TRUE(load->MeetsFilter(&busOwner, true));
  EXPECT_FALSE(load->MeetsFilter(&own, true));
  // Without reset only an unset owner number takes the bus's; the case's owner linking
  // gives the owner object later.
  load->SetDefaultOwner(false);
  // The number moves from 0 to 1. As it is no longer the default, GetOwner does not fall back to
  // the bus and gives null until the owner is linked.
  EXPECT_EQ(load->GetOwnerNum(), 1);
  EXPECT_EQ(load->GetOwner(), nullptr);
  // busOwner lives on the stack and ends with this test body, before the case does. The bus must
  // let go of it first.
  bus->SetOwner(nullptr);
}

// ---- Topology consolidation ----

TEST_F(BusLoadTest, ConsolidationMovesAndRestoresTheLoad) {
  TBus* a = AddBus(1);
  TBus* target = AddBus(2);
  TBusLoad* onTarget = AddLoad(target, "1", 1, 0);
  TBusLoad* load = AddLoad(a, "1", 1, 0);
  EXPECT_FALSE(load->MoveToConsolidatedBus(true));  // its own target
  // The representative bus is the target of the move. Until it is set the bus stands for itself
  // and there is nowhere to move to.
  a->SetRepresentativeBus(target);
  ASSERT_TRUE(load->MoveToConsolidatedBus(true));
  EXPECT_EQ(load->GetBus(), target);
  // "1 " is taken at the target, so the load gets a new ID there. The old bus and ID are kept with
  // the load, and the way back depends on them.
  EXPECT_EQ(load->GetID(), " 2");  // the ID after the highest one in use at the target
  EXPECT_TRUE(a->Loads().empty());
  EXPECT_EQ(target->Loads().size(), 2U);
  EXPECT_EQ(load->GetOriginalBus(), a);
  EXPECT_EQ(load->GetOriginalID(), "1 ");

  ASSERT_TRUE(load->RestoreOriginalBus());
  EXPECT_EQ(load->GetBus(), a);
  EXPECT_EQ(load->GetID(), "1 ");
  // The restore takes the load off the target's chain, leaving just the one that was there before.
  // A load on two chains would be deleted twice in TearDown.
  EXPECT_EQ(target->Loads().size(), 1U);
  EXPECT_EQ(target->Loads().front(), onTarget);
  EXPECT_FALSE(load->RestoreOriginalBus());  // already home
  a->SetRepresentativeBus(nullptr);
}

TEST_F(BusLoadTest, MoveToBusRefusesATakenID) {
  TBus* a = AddBus(1);
  TBus* b = AddBus(2);
  TBusLoad* load = AddLoad(a, "1", 1, 0);
  AddLoad(b, "1", 1, 0);
  // Bus 2 already has a "1 ", so the move leaves the load where it is. With the ID "2" it goes
  // through, and the load leaves the old chain as it joins the new one.
  load->MoveToBus(b);
  EXPECT_EQ(load->GetBus(), a);
  load->SetID("2");
  load->MoveToBus(b);
  EXPECT_EQ(load->GetBus(), b);
  EXPECT_TRUE(a->Loads().empty());
  EXPECT_EQ(b->Loads().size(), 2U);
}

}  // namespace bus_load_test
}  // namespace ky
