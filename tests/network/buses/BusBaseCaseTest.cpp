/*
 * Checks how a bus reports its present values, its base-case values and their difference once a
 * base-case record is attached. The fixture builds a two-bus case and gives bus 1 a record whose
 * numbers mostly differ from the bus. Numeric reads choose the view by a kind (0 present, 1 base
 * case, 2 difference), while text reads follow the model mode set on the case. Writes are expected
 * to reach the present bus only, and the last test follows such writes into the diagonal of a
 * built Y-bus.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace bus_base_case_test {

constexpr std::uint16_t kBusName = 2, kBusPUVolt = 3, kBusKVVolt = 4, kBusAngle = 6,
                        kBusE = 8, kBusLossSensMW = 10, kBusG = 16, kBusB = 17, kBusSS = 18,
                        kBusMCMW = 29, kAreaNum = 33, kAreaName = 34, kZoneNum = 36,
                        kZoneName = 37, kOwnerNum = 304, kSSMaxMVR = 283, kBusgenericSensP = 270,
                        kBusStatus = 1118, kLineMW = 132;

class BusBaseCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ps_.InsertBus(new TBus(&ps_, "Alpha", 1, 1, 1, KyBusTypeLoad, 1.05, 0.0, 138.0F, 0.01F, 0.2F),
                  true);
    ps_.InsertBus(new TBus(&ps_, "Beta", 2, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true);
    bus_ = ps_.GetBusByNumber(1);
    record_.Name = "alpha ";  // agrees after trimming and upper-casing
    record_.NomVolt = 138.0F;
    record_.AreaNum = 1;
    // Copied from the bus so that the area agrees in both views, while the zone (1 against 3)
    // differs; the key text test needs pairs of both sorts.
    record_.AreaName = bus_->SGGetField(kAreaName, 0, 0, 0);
    record_.ZoneNum = 3;
    record_.ZoneName = "Old zone";
    record_.OwnerNum = 1;
    record_.VoltPU = 1.00;
    record_.Angle = 0.1;
    record_.ShuntGActual = 0.02;
    record_.ShuntGNominal = 0.03;
    record_.ShuntBActual = 0.1;
    record_.ShuntBNominal = 0.15;
    record_.LossSensMW = 0.25F;
    record_.GenericSensP = 0.5F;
    record_.MCMW = 20.0;
    record_.SwitchedMaxMvar = 0.4;
    record_.LineMW = 0.3;
    // The bus reads through this pointer, so a test can edit record_ afterwards, for example clear
    // Connected, and see the effect in the next answer.
    bus_->SetBaseCaseRecord(&record_);
    ps_.SetModified(false);
  }
  void TearDown() override { ps_.SetModelMode(0, false); }
  // A failed validity check does not end the test, so the caller still compares the returned
  // number.
  long double Value(std::uint16_t field, int location, int kind) {
    bool valid = false;
    const long double v = bus_->SGGetValue(field, location, kind, valid);
    EXPECT_TRUE(valid) << field << ":" << location << " kind " << kind;
    return v;
  }
  // The kind stays 0 here, so the model mode alone decides whether the text shows the present
  // value, the base case or the difference.
  std::string Text(std::uint16_t field, int decimals = 4) {
    return bus_->SGGetField(field, 0, 0, static_cast<std::uint8_t>(decimals));
  }

  TOPFSystem ps_{"BaseCase"};
  TBus* bus_ = nullptr;
  TBCBus record_;
};

TEST_F(BusBaseCaseTest, NumbersByKind) {
  const double base = GetDisplaySBase();
  struct Row {
    std::uint16_t Field;
    int Location;
    double Present;
    double BaseCase;
  };
  // Powers are held per unit and shown times the display base. For the shunt fields, location 0 is
  // the amount at the actual voltage and location 1 the nominal amount: G 0.01 at 1.05 gives 0.01
  // * 1.1025 = 0.011025 per unit. The record carries both amounts itself (0.02 and 0.03), so
  // neither is worked out from its voltage. Angles are held in radians, so 0.1 is shown as about
  // 5.73 degrees.
  const Row rows[] = {
      {kBusPUVolt, 0, 1.05, 1.00},
      {kBusKVVolt, 0, 1.05 * 138.0, 138.0},
      {kBusAngle, 0, 0.0, 0.1 * 180.0 / M_PI},
      {kBusE, 0, 1.05, std::cos(0.1)},
      {kBusG, 0, 0.01 * 1.05 * 1.05 * base, 0.02 * base},
      {kBusG, 1, 0.01 * base, 0.03 * base},
      {kBusB, 0, 0.2 * 1.05 * 1.05 * base, 0.1 * base},
      {kBusB, 1, 0.2 * base, 0.15 * base},
      {kBusLossSensMW, 0, 0.0, 0.25},
      {kBusgenericSensP, 0, 0.0, 0.5},
      {kSSMaxMVR, 0, 0.0, 0.4 * base},
      {kLineMW, 0, 0.01 * 1.05 * 1.05 / 2.0 * base, 0.3 * base},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.Field << ":" << r.Location);
    EXPECT_NEAR(static_cast<double>(Value(r.Field, r.Location, 0)), r.Present, 1e-4);
    EXPECT_NEAR(static_cast<double>(Value(r.Field, r.Location, 1)), r.BaseCase, 1e-4);
    EXPECT_NEAR(static_cast<double>(Value(r.Field, r.Location, 2)), r.Present - r.BaseCase, 1e-4);
    // Kind 3 reads the present value.
    EXPECT_NEAR(static_cast<double>(Value(r.Field, r.Location, 3)), r.Present, 1e-4);
  }
  // The marginal cost's base value shows although the present costs are not valid.
  ps_.SetModelMode(1, false);
  EXPECT_EQ(Text(kBusMCMW, 2), "20.00");
}

TEST_F(BusBaseCaseTest, WithoutARecordEveryKindReadsPresent) {
  // With no record there is nothing to subtract, so even kind 2 answers 1.05 and not 0.
  bus_->SetBaseCaseRecord(nullptr);
  for (int kind : {0, 1, 2}) {
    EXPECT_NEAR(static_cast<double>(Value(kBusPUVolt, 0, kind)), 1.05, 1e-9);
    EXPECT_NEAR(static_cast<double>(Value(kBusG, 1, kind)), 0.01 * GetDisplaySBase(), 1e-6);
  }
  ps_.SetModelMode(2, false);
  EXPECT_EQ(Text(kBusName), "Alpha");
  EXPECT_EQ(Text(kZoneNum), "1");
}

TEST_F(BusBaseCaseTest, KeyTextsByMode) {
  struct Row {
    std::uint16_t Field;
    std::string Present, BaseCase, Difference;
  };
  const std::string area = record_.AreaName;
  // Read while the mode is still 0, so this is the present zone name.
  const std::string zone = Text(kZoneName);
  // In mode 2 a text that agrees is shown once, in its present spelling, and one that differs is
  // shown as present|base, as in "1|3".
  const Row rows[] = {
      {kBusName, "Alpha", "alpha ", "Alpha"},
      {kAreaNum, "1", "1", "1"},
      {kAreaName, area, area, area},
      {kZoneNum, "1", "3", "1|3"},
      {kZoneName, zone, "Old zone", zone + "|Old zone"},
      {kOwnerNum, "1", "1", "1"},
  };
  for (int mode : {0, 1, 2}) {
    ps_.SetModelMode(mode, false);
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << r.Field << " mode " << mode);
      EXPECT_EQ(Text(r.Field), mode == 0 ? r.Present : mode == 1 ? r.BaseCase : r.Difference);
    }
  }
  // A zone number that differs has no difference value.
  bool valid = true;
  // The flag is true before this call and false before the next one, so both checks prove that the
  // call writes it.
  bus_->SGGetValue(kZoneNum, 0, 2, valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(bus_->SGGetValue(kZoneNum, 0, 1, valid), 3);
  EXPECT_TRUE(valid);
}

TEST_F(BusBaseCaseTest, WritingADisplayedTextBackChangesNothingInEveryMode) {
  for (int mode : {0, 1, 2}) {
    ps_.SetModelMode(mode, false);
    for (std::uint16_t field : {kBusName, kZoneNum, kBusPUVolt, kBusAngle, kBusLossSensMW}) {
      SCOPED_TRACE(testing::Message() << field << " mode " << mode);
      // For the voltage, mode 1 shows the record's 1.00 and mode 2 the difference 0.05; writing
      // either text back must leave the bus at 1.05.
      const std::string shown = Text(field);
      ASSERT_TRUE(bus_->PutData(field, shown));
      ps_.SetModelMode(0, false);
      // With mode 0 and no record, Text can only show what the bus itself holds. The record and
      // the mode are put back below for the next field.
      bus_->SetBaseCaseRecord(nullptr);
      EXPECT_EQ(Text(field), field == kBusName ? "Alpha"
                             : field == kZoneNum ? "1"
                             : field == kBusPUVolt ? "1.0500"
                                                   : "0.0000");
      bus_->SetBaseCaseRecord(&record_);
      ps_.SetModelMode(mode, false);
    }
  }
  EXPECT_EQ(bus_->GetZoneNum(), 1);
  // Read-only fields stay refused in the base-case views.
  ps_.SetModelMode(2, false);
  EXPECT_FALSE(bus_->PutData(kBusStatus, Text(kBusStatus)));
  EXPECT_FALSE(bus_->PutData(1, "1"));  // a bus of the table is renumbered by the case tools
  // A new value in the difference view is still the present value.
  ps_.SetModelMode(2, false);
  // The entry is taken as the voltage itself, not as an offset from the record's 1.00.
  EXPECT_TRUE(bus_->PutData(kBusPUVolt, "0.98"));
  EXPECT_NEAR(bus_->GetVoltPU(), 0.98, 1e-9);
}

TEST_F(BusBaseCaseTest, ValidityOfTheBaseCaseKindFollowsTheRecordStatus) {
  std::string reason;
  // Only the record is disconnected, so kind 1 becomes invalid and gives a reason while kind 0
  // still answers for the connected bus.
  record_.Connected = false;
  EXPECT_EQ(bus_->CheckValidity(1, kBusPUVolt, 0, reason), 0);
  EXPECT_EQ(reason, "Bus is not inservice");
  EXPECT_GT(bus_->CheckValidity(0, kBusPUVolt, 0, reason), 0);
  EXPECT_FALSE(bus_->IsOnlineOf(1, 0));
  record_.Connected = true;
  record_.HasOnlineGen = true;
  EXPECT_TRUE(bus_->IsOnlineOf(1, 1));
  EXPECT_FALSE(bus_->IsOnlineOf(0, 1));
  EXPECT_EQ(record_.GetLinkStatusText(), "valid");
  record_.SetLinkStatus(1);
  EXPECT_EQ(record_.GetLinkStatusText(), "No Bus");
  EXPECT_EQ(Text(kBusStatus), "Connected");
}

TEST_F(BusBaseCaseTest, SwitchedShuntTotalsOfTheBaseCase) {
  std::array<float, 10> mvar{0.1F};
  std::array<std::int16_t, 10> steps{2};
  auto* shunt = new TSwitchedSHunt(bus_, nullptr, 1, KySSModeFixed, 1, 1.05F, 0.95F, 0.1F, mvar,
                                   steps, false, "1", KySSRegulatesVolt, 0, 0, 0);
  TSwitchedShuntList(*bus_).AddShunt(shunt);
  record_.SwitchedMvar = 0.05;
  // Asked of the shunt itself, so the checks below cover the choice of kind and the subtraction,
  // not the shunt's own calculation.
  const double present = shunt->GetActualMvar() * GetDisplaySBase();
  EXPECT_NEAR(static_cast<double>(Value(kBusSS, 0, 1)), 0.05 * GetDisplaySBase(), 1e-6);
  EXPECT_NEAR(static_cast<double>(Value(kBusSS, 0, 2)), present - 0.05 * GetDisplaySBase(), 1e-6);
  TSwitchedShuntList(*bus_).FreeAll();
}

TEST_F(BusBaseCaseTest, EnteringTheFixedShuntCorrectsABuiltYBus) {
  TYBus* yBus = ps_.BuildYBus();
  ASSERT_TRUE(yBus);
  const double g0 = yBus->DiagonalOf(bus_)->G;
  const double b0 = yBus->DiagonalOf(bus_)->B;
  const double base = GetDisplaySBase();
  // Entries at location 1 are nominal amounts in display units. G goes from 0.01 to 0.04 and B
  // from 0.2 to 0.5, so the diagonal must move by the changes, 0.03 and 0.3, and not by the new
  // totals.
  EXPECT_TRUE(bus_->PutData(kBusG, std::to_string(0.04 * base), 1));
  EXPECT_TRUE(bus_->PutData(kBusB, std::to_string(0.5 * base), 1));
  EXPECT_NEAR(yBus->DiagonalOf(bus_)->G, g0 + 0.03, 1e-6);
  EXPECT_NEAR(yBus->DiagonalOf(bus_)->B, b0 + 0.3, 1e-6);
  // Location 0 changes nothing.
  EXPECT_TRUE(bus_->PutData(kBusG, "55", 0));
  EXPECT_NEAR(bus_->GetShuntG(), 0.04, 1e-6);
  // Without a built Y-bus only the bus changes (a matrix built elsewhere stays as it is).
  std::unique_ptr<TYBus> detached = TYBus::BuildFromCase(ps_);
  // The detached matrix was built while G was 0.04, so its diagonal holds g0 + 0.03 and must keep
  // it when G is set to 0.
  ps_.SetYBus(nullptr);
  EXPECT_TRUE(bus_->PutData(kBusG, "0", 1));
  EXPECT_NEAR(detached->DiagonalOf(bus_)->G, g0 + 0.03, 1e-6);
  EXPECT_EQ(bus_->GetShuntG(), 0.0F);
}

}  // namespace bus_base_case_test
}  // namespace ky
