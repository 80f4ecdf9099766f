// The pie chart gauges of case records: linking by their keys, device limits in place of the
// own ones, the repaired deadband, and their records in diagram files.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using TKind = TElementPieChartGaugeObject::TKind;

// Checks the gauges that show one case record as a pie: how they link, accept key text, choose
// limits, name units, and survive being written and read back. The fixture builds a case with bus
// 5, one generator and one switched shunt, plus a window over it, and the tests construct their
// pies against that window. A pie gets its keys first, then LinkObject resolves them to a record,
// and after that a field is chosen whose device limits can be asked for. The power unit option,
// the model mode and the message list are shared state, so tests set or clear them around their
// checks.
const char* NamesOfKindForTest(TKind kind) {
  return TCaseElementPie::ClassOfKind(kind).ClassName().c_str();
}

// Members are destroyed in reverse order, so window_, which was built on the address of ps_, goes
// before the case does.
class CaseElementPies : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    bus_ = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "North", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    // The limit tests depend on two of these per-unit numbers: 2.0 and 0.1 appear as 200 and 10 MW
    // at the 100 MVA base.
    gen_ = ps_.GetGen(ps_.InsertGen(new TGen("1", bus_, 1, 0.1F, 2.0F, -0.5F, 0.8F, 1.0F, 0.2F, 1.5F)));
    BusAddGen(*bus_, gen_);
    // This rating is what the GenMVA field later reports as its upper device limit.
    gen_->SetMVABase(250.0F);
    // Only the first element is given; the other nine are zero, here and in the step counts, so
    // the shunt has a single block of one step.
    const std::array<float, 10> mvar{0.1F};
    const std::array<std::int16_t, 10> steps{1};
    shunt_ = new TSwitchedSHunt(bus_, nullptr, 1, 0, 1, 1.06F, 1.04F, 0.0F, mvar, steps, false, "7", 0, 0.0F, 0.0F,
                                0.0F);
    // Being first in the bus's list matters: a pie with a blank shunt ID resolves to this entry.
    bus_->SwitchedShuntList().push_back(shunt_);
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  // Returns the object read back at the given format index, or null when that format has no record
  // for its class.
  std::unique_ptr<TScreenObject> RoundTrip(TScreenObject& object, int formatIndex) {
    return casepies_test::RoundTripAt(*window_, object, formatIndex);
  }

  TPowerSystem ps_{"Elements"};
  TBus* bus_ = nullptr;
  TGen* gen_ = nullptr;
  TSwitchedSHunt* shunt_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(CaseElementPies, KindsLinkByTheirKeys) {
  // Areas and zones of number 0 are validly linked without a record.
  for (TKind kind : {TKind::Area, TKind::Zone}) {
    TCaseElementPie pie(kind, window_.get(), 0, 0, 10);
    pie.DeviceNumber = 0;
    // LinkObject reports whether a record was found, HasValidLink whether the key is acceptable.
    // For number 0 the two differ, and changing the number to 3 without linking again is enough to
    // make the link invalid.
    EXPECT_FALSE(pie.LinkObject());
    EXPECT_TRUE(pie.HasValidLink());
    pie.DeviceNumber = 3;
    EXPECT_FALSE(pie.HasValidLink());
  }
  TCaseElementPie bus(TKind::Bus, window_.get(), 0, 0, 10);
  bus.DeviceNumber = 5;
  EXPECT_TRUE(bus.LinkObject());
  EXPECT_EQ(bus.GetLinkedObject(), bus_);
  // A blank shunt ID takes the bus's first switched shunt; another ID must match.
  TCaseElementPie shunt(TKind::SwitchedShunt, window_.get(), 0, 0, 10);
  shunt.DeviceNumber = 5;
  shunt.DeviceID = "  ";
  EXPECT_TRUE(shunt.LinkObject());
  EXPECT_EQ(shunt.GetLinkedObject(), shunt_);
  shunt.DeviceID = "9";
  // A nonblank ID that matches nothing fails to link; it does not fall back to the bus's first
  // shunt.
  EXPECT_FALSE(shunt.LinkObject());
  EXPECT_EQ(bus.Class().objectName(), "DisplayBusPie");
  EXPECT_EQ(TCaseElementPie::ClassOfKind(TKind::SwitchedShunt).objectName(), "DisplayShuntPie");
  EXPECT_EQ(TCaseElementPie::ClassOfKind(TKind::Line, true).objectName(), "DisplayTransformerPie");
}

TEST_F(CaseElementPies, KeyFieldsTakeOnlyValidKeys) {
  struct Case {
    TKind kind;
    std::uint16_t field;
    int location;
    const char* text;
    std::int32_t number;  // the key number (or bus) afterwards
    const char* id;       // the device ID, circuit or name afterwards (null: not checked)
    bool told;
  };
  // Field codes select the key and the location selects the end of a branch, where 1 is the far
  // bus. Rows that expect 5, or 6 for a line, cover refused text as well as writes that touch only
  // the ID or circuit.
  const Case cases[] = {
      {TKind::Bus, 1, 0, "12", 12, nullptr, false},
      {TKind::Bus, 1, 0, "x", 5, nullptr, false},
      {TKind::SwitchedShunt, 1, 0, "0", 5, nullptr, true},
      {TKind::SwitchedShunt, 957, 0, " 7 ", 5, "7", false},
      {TKind::Generator, 91, 0, "  ", 5, "1 ", false},
      {TKind::Generator, 91, 0, "ABC", 5, "AB", false},
      {TKind::Area, 33, 0, "0", 0, nullptr, false},
      {TKind::Area, 33, 0, "-1", 5, nullptr, true},
      {TKind::Zone, 36, 0, "0", 5, nullptr, true},
      {TKind::Substation, 453, 0, "0", 5, nullptr, false},
      {TKind::SuperArea, 68, 0, "  West ", 5, "West", false},
      {TKind::Line, 1, 1, "0", 6, nullptr, true},
      {TKind::Line, 1, 1, "8", 8, nullptr, false},
      {TKind::Line, 118, 0, "3", 6, "3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NamesOfKindForTest(c.kind)) + " " + c.text);
    TCaseElementPie pie(c.kind, window_.get(), 0, 0, 10);
    // These starting keys differ from the values written, so a refused write shows up as an
    // unchanged 5, "1 " or 6.
    pie.DeviceNumber = 5;
    pie.DeviceID = "1 ";
    pie.ToBus = 6;
    GeneralMessageList().Clear();
    // PutData returns true even when it refuses the value, so refusal has to be read from the
    // unchanged key and the message list.
    EXPECT_TRUE(pie.PutData(c.field, c.text, c.location));
    EXPECT_EQ(c.kind == TKind::Line ? pie.ToBus : pie.DeviceNumber, c.number);
    if (c.id) {
      const std::string& got =
          c.kind == TKind::Line ? pie.Circuit : c.kind == TKind::SuperArea ? pie.Text : pie.DeviceID;
      EXPECT_EQ(got, c.id);
    }
    // Not every ignored value is reported: "x" for a bus and 0 for a substation leave the key at 5
    // silently, while 0 for a zone leaves it at 5 with a message.
    EXPECT_EQ(GeneralMessageList().Count() > 0, c.told);
  }
  // While a file is read the refusal is silent.
  TCaseElementPie shunt(TKind::SwitchedShunt, window_.get(), 0, 0, 10);
  // The guard lasts to the end of the test body, so it must be a named object. The write below is
  // the one that left a message in the table above.
  TKyUnknownValueMessagesOff quiet;
  GeneralMessageList().Clear();
  EXPECT_TRUE(shunt.PutData(1, "0", 0));
  EXPECT_EQ(GeneralMessageList().Count(), 0);
}

TEST_F(CaseElementPies, DeviceLimitsReplaceTheOwnOnlyWithoutStyleLimits) {
  TCaseElementPie pie(TKind::Generator, window_.get(), 0, 0, 10);
  pie.DeviceNumber = 5;
  pie.DeviceID = "1 ";
  ASSERT_TRUE(pie.LinkObject());
  pie.OwnHighLimit = 9;
  pie.OwnLowLimit = -9;
  // Both flags stay set for the rest of the test; what changes below is whether the field or the
  // style lets them take effect.
  pie.UseDeviceHighLimit = pie.UseDeviceLowLimit = true;
  ASSERT_TRUE(pie.ChooseField("GenMW"));
  // Limits as the record shows them (MW at a 100 MVA base).
  TPieLimits l = pie.GetLimits(0, false);
  EXPECT_TRUE(l.UsesDeviceLimits);
  EXPECT_NEAR(l.High, 200.0, 1e-4);
  EXPECT_NEAR(l.Low, 10.0, 1e-4);
  // GenMVA has only an upper device limit: the own low limit stays.
  ASSERT_TRUE(pie.ChooseField("GenMVA"));
  l = pie.GetLimits(0, false);
  EXPECT_NEAR(l.High, 250.0, 1e-4);
  EXPECT_DOUBLE_EQ(l.Low, -9.0);
  // With the style's limits no device limit is used.
  pie.UseStyleLimits = true;
  // The pie has a style without one being assigned here, and its limits are edited in place.
  ASSERT_NE(pie.Style, nullptr);
  pie.Style->HighLimit = 4;
  pie.Style->LowLimit = 1;
  l = pie.GetLimits(0, false);
  EXPECT_FALSE(l.UsesDeviceLimits);
  EXPECT_DOUBLE_EQ(l.High, 4.0);
  EXPECT_DOUBLE_EQ(l.Low, 1.0);
  // A field without device limits keeps the own ones.
  pie.UseStyleLimits = false;
  // The device flags are still on, but this field has no device limits, so the own high limit of 9
  // returns and UsesDeviceLimits is false.
  ASSERT_TRUE(pie.ChooseField("GenVoltSet"));
  l = pie.GetLimits(0, false);
  EXPECT_FALSE(l.UsesDeviceLimits);
  EXPECT_DOUBLE_EQ(l.High, 9.0);
}

TEST_F(CaseElementPies, BaseCaseValuesUseTheBaseCaseLimitsAndState) {
  TBCGen genCopy;
  genCopy.MWMax = 1.5F;
  genCopy.MWMin = 0.3F;
  genCopy.Online = false;
  // The base case record differs from the present one in limits and state, so a value taken from
  // the wrong record is visible: 1.5 gives 150 MW where the present limit gives 200.
  gen_->SetBaseCaseRecord(&genCopy);
  TBCSwitchedSHunt shuntCopy;
  shuntCopy.Online = false;
  shunt_->SetBaseCaseRecord(&shuntCopy);
  TCaseElementPie gen(TKind::Generator, window_.get(), 0, 0, 10);
  gen.DeviceNumber = 5;
  gen.DeviceID = "1 ";
  ASSERT_TRUE(gen.LinkObject());
  gen.UseDeviceHighLimit = gen.UseDeviceLowLimit = true;
  ASSERT_TRUE(gen.ChooseField("GenMW"));
  TCaseElementPie shunt(TKind::SwitchedShunt, window_.get(), 0, 0, 10);
  shunt.DeviceNumber = 5;
  shunt.DeviceID = "7 ";
  ASSERT_TRUE(shunt.LinkObject());
  // Present, base case, present minus base case (MW at a 100 MVA base): differences take
  // the present case's limits and state.
  struct TRow {
    int Mode;
    double High, Low;
    bool InService;
  };
  for (const TRow& row : {TRow{0, 200.0, 10.0, true}, TRow{1, 150.0, 30.0, false}, TRow{2, 200.0, 10.0, true}}) {
    SCOPED_TRACE(row.Mode);
    // IsInService takes no mode argument and follows the mode of the case, so the mode must be set
    // before the state is checked. GetLimits is told the mode directly.
    ps_.SetModelMode(row.Mode, false);
    const TPieLimits l = gen.GetLimits(row.Mode, false);
    EXPECT_NEAR(l.High, row.High, 1e-4);
    EXPECT_NEAR(l.Low, row.Low, 1e-4);
    EXPECT_EQ(gen.IsInService(), row.InService);
    EXPECT_EQ(shunt.IsInService(), row.InService);
  }
  ps_.SetModelMode(0, false);
  // The base case records are locals of this test, while the generator and shunt belong to the
  // fixture and outlive them, so their addresses are taken back before the locals end.
  gen_->SetBaseCaseRecord(nullptr);
  shunt_->SetBaseCaseRecord(nullptr);
}

TEST_F(CaseElementPies, UnitTextsFollowThePowerUnits) {
  TCaseElementPie gen(TKind::Generator, window_.get(), 0, 0, 10);
  TCaseElementPie bus(TKind::Bus, window_.get(), 0, 0, 10);
  struct TCase {
    TCaseElementPie* Pie;
    const char* Field;
    const char* Mega;
    const char* Kilo;
  };
  // Only the power unit inside a text changes, so "Gen Mvar" becomes "Gen kvar" with its leading
  // word kept, while per-unit and price texts read the same in both settings.
  const TCase cases[] = {{&gen, "GenMW", "MW", "kW"},           {&gen, "GenMVA", "MVA", "kVA"},
                         {&gen, "GenVoltSet", "pu", "pu"},      {&bus, "BusGenMVR", "Gen Mvar", "Gen kvar"},
                         {&bus, "BusSS", "SS Mvar", "SS kvar"}, {&bus, "BusMCMW", "$/MWh", "$/MWh"}};
  std::string message;
  for (const int kilo : {0, 1}) {
    ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(kilo, message));
    for (const TCase& c : cases) {
      ASSERT_TRUE(c.Pie->ChooseField(c.Field)) << c.Field;
      EXPECT_EQ(c.Pie->GetFieldUnitText(), kilo ? c.Kilo : c.Mega) << c.Field;
    }
  }
  // The option is set through a static call and not per case, so it is put back to mega for the
  // tests that follow.
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(0, message));
}

TEST_F(CaseElementPies, ADeadbandOutsideTheLimitsBecomesTheirMiddle) {
  TCaseElementPie pie(TKind::Bus, window_.get(), 0, 0, 10);
  pie.OwnHighLimit = 10;
  pie.OwnLowLimit = 0;
  pie.OwnDeadbandHigh = 14;
  pie.OwnDeadbandLow = 12;
  // The deadband 12 to 14 lies above the limits 0 to 10, so both edges move to (0 + 10) / 2 = 5.
  // The band 4 to 6 fits inside and is left alone.
  const TPieLimits l = pie.GetLimits(0, true);
  EXPECT_TRUE(l.Repaired);
  EXPECT_DOUBLE_EQ(l.DeadbandHigh, 5.0);
  EXPECT_DOUBLE_EQ(l.DeadbandLow, 5.0);
  pie.OwnDeadbandHigh = 6;
  pie.OwnDeadbandLow = 4;
  EXPECT_FALSE(pie.GetLimits(0, true).Repaired);
}

TEST_F(CaseElementPies, RecordsRoundTripFromTheirFirstIndex) {
  TCaseElementPie gen(TKind::Generator, window_.get(), 3, 4, 10);
  gen.DeviceNumber = 5;
  gen.DeviceID = "1 ";
  gen.OwnHighLimit = 7;
  TCaseElementPie transformer(TKind::Line, window_.get(), 3, 4, 10, true);
  transformer.FromBus = 5;
  // The case holds no bus 6. The round trip carries keys only and never links the pie.
  transformer.ToBus = 6;
  transformer.Circuit = "2 ";
  struct Case {
    TCaseElementPie* pie;
    int first;
  };
  for (const Case& c : {Case{&gen, 63}, Case{&transformer, 64}}) {
    SCOPED_TRACE(c.pie->Class().ClassName());
    EXPECT_EQ(RoundTrip(*c.pie, c.first - 1), nullptr);  // older diagrams leave it out
    // The first supported index, the one after it and the current one are tried, so a field read
    // at the wrong index shows up at the boundary.
    for (int index : {c.first, c.first + 1, KyOnelineCurrentFormatIndex}) {
      SCOPED_TRACE(index);
      auto read = RoundTrip(*c.pie, index);
      auto* p = dynamic_cast<TCaseElementPie*>(read.get());
      ASSERT_NE(p, nullptr);
      // Class descriptors are compared by address, which also proves that the transformer pie did
      // not come back as a plain line pie.
      EXPECT_EQ(&p->Class(), &c.pie->Class());
      EXPECT_EQ(p->DeviceNumber, c.pie->DeviceNumber);
      EXPECT_EQ(p->DeviceID, c.pie->DeviceID);
      EXPECT_EQ(p->Circuit, c.pie->Circuit);
      EXPECT_EQ(p->ToBus, c.pie->ToBus);
      EXPECT_FLOAT_EQ(p->OwnHighLimit, c.pie->OwnHighLimit);
    }
  }
}

}  // namespace
}  // namespace ky
