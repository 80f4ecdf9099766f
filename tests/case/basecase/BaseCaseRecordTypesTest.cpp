// The records of the stored base case as object types: the case registers and lists them
// (relinked to the listing case first), their field tables and captions, the values they keep
// for fields they hold no member of, the area/zone filter, and what the groups and nomograms
// keep besides (flows between groups, reserve prices, the nomogram's flows, the clock).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "case/basecase/BaseCase.h"
#include "case/basecase/BaseCaseRecordTypes.h"
#include "case/tools/BusNumberSwap.h"
#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "network/BCKeptValues.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Nomogram.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationClock.h"
#include "options/SimulationOptions.h"

namespace ky {
namespace base_case_record_types_test {

// Captures a small case as the base case and reads it back from two sides: the snapshot's records
// answer their own fields, and the live objects answer in Base and Difference mode. The fixture
// builds two variants, so a test can capture one and link the snapshot to the other. The snapshot,
// the power unit and the missing-group setting are process-wide and have to be reset between
// tests. Order matters within a test: what is set before SetPresentAsBaseCase is captured, and
// what is set after it tells stored values from present ones.
std::uint16_t Field(const char* variable) { return *FindFieldTypeByVariableName(variable); }

// Areas 1 North and 2 South (zones 1 and 2 alike); buses 1 and 3 in area 1, bus 2 in area 2;
// a tie line 1-2, a transformer 2-3, a unit at bus 1 owned by owner 5 with a two-point bid
// curve, a load at bus 3, a DC line 1 to 2, multi-terminal DC record 7 and nomogram "N".
// Moved: bus 3 is bus 33 and area 2 is gone (bus 2 lies in area 1).
void Build(TPowerSystem& ps, bool moved) {
  ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "North");
  if (!moved) ps.AddArea(nullptr, 2, 0, 0, nullptr, 0, "South");
  ps.AddZone(nullptr, 1, false, "Z1");
  ps.AddZone(nullptr, 2, false, "Z2");
  const int south = moved ? 1 : 2;
  ps.InsertBus(new TBus(&ps, "One", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), true);
  // The angle of -0.1 rad against 0.0 at bus 1 makes the tie carry power, for a lossless line
  // about sin(0.1)/0.1 = 1.0 per unit. With equal angles the interchange checks would compare
  // zeros.
  ps.InsertBus(new TBus(&ps, "Two", 2, south, 2, KyBusTypeLoad, 1.0, -0.1, 138, 0, 0), true);
  ps.InsertBus(new TBus(&ps, "Three", moved ? 33 : 3, 1, 1, KyBusTypeLoad, 1.0, -0.1, 69, 0, 0),
               true);
  const int three = moved ? 33 : 3;
  auto* tie = new TTRLine(ps.GetBusByNumber(1), ps.GetBusByNumber(2), "1", 1, KyBranchDeviceLine);
  tie->SetX(0.1);
  EXPECT_TRUE(ps.InsertBranch(tie));
  auto* xf =
      new TTRLine(ps.GetBusByNumber(2), ps.GetBusByNumber(three), "1", 1, KyBranchDeviceLine);
  xf->SetX(0.1);
  // Both branches are constructed as line devices; the tap is what gives this one a transformer
  // record. It still counts as a branch too, so the listing expects two branches and one
  // transformer.
  xf->SetTap(1.05);
  EXPECT_TRUE(ps.InsertBranch(xf));
  TBus* one = ps.GetBusByNumber(1);
  // The last argument is the output in per unit: 0.5 on the 100 MVA base is the 50.00 MW that the
  // record tests read back.
  TGen* gen = ps.GetGen(ps.InsertGen(new TGen("1", one, 1, 0, 100, -50, 50, 1.0F, 0, 0.5F)));
  BusAddGen(*one, gen);
  ps.FindOrAddOwner(5)->SetName("Owner Five");
  // Owner slots count from 1 here, while field locations count from 0: slot 1 is read back as
  // OwnerName at location 0.
  gen->SetOwner(1, 5);
  // The curve is a linked list built from its tail. The points are (0.2, 10) and then (0.8, 20),
  // with the power in per unit, so location 1 reads 80.00 MW at 20.00.
  gen->BidCurve() = new TGenBid(gen, 0.2F, 10, new TGenBid(gen, 0.8F, 20, nullptr));
  TBus* third = ps.GetBusByNumber(three);
  third->AddLoad(new TBusLoad("1", 1, third, 1, 1, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1), false);
  ps.AddDCLine(new TDCLine(one, '1', ps.GetBusByNumber(2)), false);
  ps.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps, 1, 0, 0, 0, KyMTDCModeBlocked, 7));
  ps.AddNomogram(std::make_unique<TNomogram>("N", &ps));
  // Only the first variant has the group, so its record finds no partner once the snapshot is
  // linked to the moved case.
  if (!moved) ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("IG", &ps));
}

// Gives each test its own pair of freshly built cases. The cases are members, so they still exist
// when TearDown clears the snapshot linked to one of them.
class BaseCaseRecordTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Build(ps_, false);
    Build(moved_, true);
  }
  void TearDown() override {
    ClearBaseCase(nullptr, false);
    std::string message;
    // Some tests switch to kilo units, which would change the captions and values that later tests
    // expect, so mega is restored here.
    TTesEnvironmentOptions::setKiloOrMega(0, message);
    SetTopologyMissingGroupsMeetFilter(true);
  }
  // Lists the records of a kind as seen from the given case. A call that yields no list comes back
  // as an empty vector, so callers cannot tell the two apart.
  std::vector<TKyObject*> List(TPowerSystem& ps, TBCRecordKind kind,
                               std::uint8_t filterKind = KyFilterKindAll) {
    return ps.GetFilteredObjectList(BaseCaseRecordClass(kind), filterKind, nullptr)
        .value_or(std::vector<TKyObject*>{});
  }

  TOPFSystem ps_{"Records"};
  TOPFSystem moved_{"Moved"};
};

TEST_F(BaseCaseRecordTypesTest, TheCaseRegistersAndListsEveryKindAfterRelinkingIt) {
  struct Row {
    TBCRecordKind Kind;
    const char* Name;
    std::size_t Count;
  };
  const Row rows[] = {
      {TBCRecordKind::Bus, "BaseCaseBus", 3},
      {TBCRecordKind::Load, "BaseCaseLoad", 1},
      {TBCRecordKind::Shunt, "BaseCaseSwitchedShunt", 0},
      {TBCRecordKind::Gen, "BaseCaseGen", 1},
      {TBCRecordKind::Branch, "BaseCaseBranch", 2},
      {TBCRecordKind::Transformer, "BaseCaseTransformer", 1},
      {TBCRecordKind::DCLine, "BaseCaseDCLine", 1},
      {TBCRecordKind::MTDC, "BaseCaseMultiterminalDCRecord", 1},
      {TBCRecordKind::Area, "BaseCaseArea", 2},
      {TBCRecordKind::Zone, "BaseCaseZone", 2},
      {TBCRecordKind::Owner, "RemovedOwner", 1},
      {TBCRecordKind::Nomogram, "BaseCaseNomogram", 1},
  };
  TKyClassList registered;
  // The classes are collected before any base case is stored: registration does not depend on a
  // snapshot, only the listing does.
  ps_.GetObjectClasses(registered);
  // Without a base case the types list nothing.
  EXPECT_TRUE(List(ps_, TBCRecordKind::Bus).empty());
  SetPresentAsBaseCase(ps_);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    const TBaseCaseRecordClass& cls = BaseCaseRecordClass(r.Kind);
    EXPECT_EQ(cls.objectName(), r.Name);
    // Compares addresses, so the class registered with the case must be the very object that
    // BaseCaseRecordClass returns.
    EXPECT_NE(std::find(registered.begin(), registered.end(), &cls), registered.end());
    const std::vector<TKyObject*> records = List(ps_, r.Kind);
    ASSERT_EQ(records.size(), r.Count);
    for (const TKyObject* record : records) EXPECT_EQ(&record->Class(), &cls);
  }
  // The owner kind is the exception in the table: its name does not start with BaseCase.
  EXPECT_EQ(BaseCaseRecordClass(TBCRecordKind::Owner).objectNamePretty(), u"Removed Owner");
  // Listing from another case relinks to it first: bus 3 is missing there.
  const std::vector<TKyObject*> buses = List(moved_, TBCRecordKind::Bus);
  EXPECT_EQ(GetBaseCase()->Case(), &moved_);
  ASSERT_EQ(buses.size(), 3u);
  EXPECT_EQ(buses[2]->SGGetField(KyFieldTypeLinkStatus, 0, 0, 0), "No Bus");
  // The link runs both ways: bus 2 exists in both cases, so the live bus in the moved case now
  // points to the second record.
  EXPECT_EQ(moved_.GetBusByNumber(2)->GetBaseCaseRecord(), buses[1]);
  const std::vector<TKyObject*> groups = List(moved_, TBCRecordKind::InjectionGroup);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->SGGetField(KyFieldTypeLinkStatus, 0, 0, 0), "No InjectionGroup");
}

TEST_F(BaseCaseRecordTypesTest, FieldTablesAndCaptions) {
  struct Row {
    TBCRecordKind Kind;
    const char* Variable;
    int Location;
    std::u16string Caption;  // empty: not offered at the location
    int Highest;
  };
  // Takes the general caption from the field table, so the rows pin down only what the record
  // class adds around it.
  auto plain = [](const char* v) { return FieldTypeCaption(Field(v)); };
  const Row rows[] = {
      {TBCRecordKind::Branch, "BusNum", 1, plain("BusNum") + u" at To End", 1},
      {TBCRecordKind::Branch, "LineAMVA", 7, u"Limit H MVA", 7},
      {TBCRecordKind::Branch, "LineAMVA", 8, u"", 7},
      {TBCRecordKind::Transformer, "ZoneName", 0, plain("ZoneName") + u" at From Bus", 1},
      {TBCRecordKind::DCLine, "BusNum", 1, plain("BusNum") + u" at Inverter Bus", 1},
      {TBCRecordKind::Gen, "GenBidMWHR", 2, u"Bid Point 3 " + plain("GenBidMWHR"), 50},
      {TBCRecordKind::Gen, "OwnPercent", 1, u"Owner 2 " + plain("OwnPercent"), 3},
      {TBCRecordKind::Load, "GenMWMin", 0, u"Min MW", 0},
      {TBCRecordKind::Zone, "BGShuntMW", 2, plain("BGShuntMW") + u" (bus)", 3},
      {TBCRecordKind::Zone, "SchedValue", 1, u"Load Mult MVAR", 1},
      {TBCRecordKind::MTDC, "MTDCCount", 1, plain("MTDCCount") + u" DC Buses", 2},
      {TBCRecordKind::MTDC, "MTDCControlBus", 0, u"Voltage Controlling AC Bus", 0},
      {TBCRecordKind::Interface, "FGLimA", 0, u"Limit A MW", 7},
      {TBCRecordKind::AreaTransaction, "MWTRSched", 0, u"MW Transfer", 0},
      // A field the kind does not list.
      {TBCRecordKind::Bus, "GenMW", 0, u"", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.Variable) + ":" + std::to_string(r.Location));
    // Starts at -1 to prove that the call writes it even when it offers no caption: location 8 of
    // LineAMVA still reports 7, and the field a bus record does not list reports 0.
    int highest = -1;
    EXPECT_EQ(BaseCaseRecordClass(r.Kind).SGGetFieldAvail(Field(r.Variable), r.Location, highest,
                                                          nullptr),
              r.Caption);
    EXPECT_EQ(highest, r.Highest);
  }
  const TBaseCaseRecordClass& branch = BaseCaseRecordClass(TBCRecordKind::Branch);
  // Column headers are worded differently from captions: the end goes in front as "To " instead of
  // behind as " at To End".
  EXPECT_EQ(branch.SGGetColHeader(Field("BusNum"), 1, nullptr), u"To " + plain("BusNum"));
  EXPECT_EQ(BaseCaseRecordClass(TBCRecordKind::MTDC).SGGetColHeader(Field("MTDCCount"), 1, nullptr),
            u"Num Buses");
  // Every record keeps the link status, label and memo of the family.
  int highest = 0;
  EXPECT_EQ(branch.SGGetFieldAvail(KyFieldTypeLinkStatus, 0, highest, nullptr), u"Link Status");
  // The units follow the power unit.
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  EXPECT_EQ(branch.SGGetFieldAvail(Field("LineAMVA"), 7, highest, nullptr), u"Limit H kVA");
}

TEST_F(BaseCaseRecordTypesTest, RecordsAnswerTheirFieldsFromTheSnapshot) {
  TBusLoad* presentLoad = ps_.GetBusByNumber(3)->Loads().front();
  // The load's curve has to exist before the capture, since the record answers the bid fields from
  // what was stored. One point is given, so location 1 reads as empty text.
  presentLoad->BenefitCurve() = new TGenBid(presentLoad, 0.1F, 30, nullptr);
  ps_.AddSubstation(nullptr, 7, "S7", "Seven");
  TPSBaseCase* bc = SetPresentAsBaseCase(ps_);
  TGen* gen = ps_.Gens().front();
  // Read from the live unit before its output changes below, so it is the text that the record
  // should still give.
  const std::string presentIOB = TrimCopy(gen->SGGetField(Field("GenIOB"), 0, 0, 3));
  // Later changes to the case leave the records alone.
  gen->SetMW(0.9F);
  gen->SetOwner(1, 0);
  ps_.GetBusByNumber(3)->SetName("Renamed");
  const TBCGen& g = *bc->Gens()[0].Rec;
  const TBCBusLoad& load = *bc->Loads()[0].Rec;
  // Records keep the order in which the branches were inserted, so index 1 is the 2-3 transformer
  // and index 0 the tie.
  const TBCXFormer& xf = *bc->Branches()[1].XFormer;
  const TBCDCLine& dc = *bc->DCLines()[0].Rec;
  struct Row {
    const TKyObject* Record;
    const char* Variable;
    int Location;
    std::string Text;
  };
  const Row rows[] = {
      {&g, "GenMW", 0, "50.00"},
      {&g, "GenIOB", 0, presentIOB},
      {&g, "BusNum", 0, "1"},
      {&g, "GenBidMW", 1, "80.00"},
      {&g, "GenBidMWHR", 1, "20.00"},
      {&g, "GenBidMW", 2, ""},  // beyond the last point
      {&g, "OwnPercent", 0, "100.00"},
      {&g, "OwnPercent", 1, ""},
      {&g, "OwnerName", 0, "Owner Five"},
      {&load, "BusName_NomVolt", 0, "Three_ 69.00"},
      {&load, "LoadMW", 0, "30.00"},
      {&load, "GenBidMWHR", 0, "30.00"},
      {&load, "GenBidMW", 1, ""},
      {bc->Substations()[0].get(), "SubName", 0, "Seven"},
      {bc->Substations()[0].get(), "AreaNum", 0, "0"},  // a substation without area
      {bc->Substations()[0].get(), "AreaName", 0, ""},
      {&xf, "BusNum", 1, "3"},
      {&xf, "BusName", 0, "Two"},
      {&dc, "BusNum", 1, "2"},
      {bc->Branches()[0].Rec.get(), "AreaName", 1, "South"},
      {bc->MTDCRecords()[0].get(), "MTDCNum", 0, "7"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.Variable) + ":" + std::to_string(r.Location));
    // The last argument is the number of decimals. Trimming removes only the padding at the ends,
    // so the blank inside "Three_ 69.00" stays.
    EXPECT_EQ(TrimCopy(r.Record->SGGetField(Field(r.Variable), r.Location, 0, 2)), r.Text);
  }
  // Zone records give numbers only for their statistics; other records for every kept one.
  bool valid = false;
  const TBCKyObject& zone = *bc->Zones()[0];
  // Zone 1 holds buses 1 and 3, both at 1.0 per unit, so the highest voltage is 1.0.
  EXPECT_NEAR(static_cast<double>(zone.SGGetValue(Field("BGMaxPUVolt"), 0, 0, valid)), 1.0, 1e-9);
  EXPECT_TRUE(valid);
  // The returned number is ignored; only the flag matters, which tells callers whether the value
  // may be used.
  zone.SGGetValue(Field("BGLoadMW"), 0, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_NEAR(static_cast<double>(g.SGGetValue(Field("GenMW"), 0, 0, valid)), 50.0, 1e-4);
  EXPECT_TRUE(valid);
  // Power values are shown in the present unit; records take no writes.
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  // The record keeps its value independent of the unit: the same 50 MW reads as 50000 kW after the
  // switch, with no new capture.
  EXPECT_EQ(TrimCopy(g.SGGetField(Field("GenMW"), 0, 0, 0)), "50000");
  TBCGen& writable = *bc->Gens()[0].Rec;
  EXPECT_FALSE(writable.PutData(Field("GenMW"), "1", 0));
  EXPECT_EQ(TrimCopy(g.SGGetField(Field("GenMW"), 0, 0, 0)), "50000");
}

TEST_F(BaseCaseRecordTypesTest, UnitCommitmentValuesAnswerByModeFromTheRecord) {
  TGen* gen = ps_.Gens().front();
  gen->SetUCValue(2, 4);    // minimum up time
  gen->SetUCFlag(1, true);  // must run
  TBus* three = ps_.GetBusByNumber(3);
  // This unit gets no commitment data before the capture, so its record holds a null UC and Base
  // mode answers 0 and NO.
  TGen* plain = ps_.GetGen(ps_.InsertGen(new TGen("2", three, 1, 0, 10, -5, 5, 1.0F, 0, 0.1F)));
  BusAddGen(*three, plain);
  TPSBaseCase* bc = SetPresentAsBaseCase(ps_);
  ASSERT_NE(bc->Gens()[0].Rec->UC, nullptr);
  EXPECT_EQ(bc->Gens()[1].Rec->UC, nullptr);
  // Changes all the values after the capture so that the modes differ: 6 now against 4 stored
  // gives a difference of 2, and the second unit's 3 against nothing stored gives 3.
  gen->SetUCValue(2, 6);
  gen->SetUCFlag(1, false);
  plain->SetUCValue(2, 3);
  const std::uint16_t minUp = Field("GenUCMinUpTime");
  const std::uint16_t mustRun = Field("GenUCMustRun");
  struct Row {
    const TGen* Gen;
    int Mode;
    double MinUp;
    const char* MustRun;
  };
  // Flags cannot be subtracted, so Difference mode shows present and base side by side, as in "NO
  // |YES", and a single text when they agree.
  const Row rows[] = {{gen, 0, 6, "NO "},
                      {gen, 1, 4, "YES"},
                      {gen, 2, 2, "NO |YES"},
                      {plain, 1, 0, "NO "},
                      {plain, 2, 3, "NO "}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.Gen->GetID()) + " mode " + std::to_string(r.Mode));
    // The mode is set on the case as well as passed below: SGGetValue takes it as an argument,
    // while SGGetField follows the mode of the case.
    ps_.SetModelMode(r.Mode, false);
    bool valid = false;
    EXPECT_NEAR(static_cast<double>(r.Gen->SGGetValue(minUp, 0, r.Mode, valid)), r.MinUp, 1e-6);
    EXPECT_EQ(r.Gen->SGGetField(mustRun, 0, 0, 0), r.MustRun);
  }
  // Values shown as differences, written back, change nothing.
  ps_.SetModelMode(KyModelModeDifference, false);
  // The text shown here is the difference, 2. Were it stored, the minimum up time would drop from
  // 6 to 2.
  gen->PutData(minUp, gen->SGGetField(minUp, 0, 0, 2), 0);
  gen->SetMW(0.7F);
  const std::uint16_t mw = Field("GenMW");
  // Same trap for the output: 70 MW present less 50 MW stored shows as 20, which must not replace
  // the 0.7 per unit.
  gen->PutData(mw, gen->SGGetField(mw, 0, 0, 2), 0);
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_NEAR(gen->GetUCValue(2), 6.0, 1e-6);
  EXPECT_NEAR(gen->GetMW(false), 0.7, 1e-6);
}

TEST_F(BaseCaseRecordTypesTest, AreaZoneFilterFollowsTheGroupsTheRecordsAreLinkedTo) {
  TPSBaseCase* bc = SetPresentAsBaseCase(ps_);
  const TBCKyObject& bus1 = *bc->Buses()[0];
  const TBCKyObject& bus2 = *bc->Buses()[1];
  const TBCKyObject& gen = *bc->Gens()[0].Rec;
  const TBCKyObject& tie = *bc->Branches()[0].Rec;
  const TBCKyObject& xf = *bc->Branches()[1].XFormer;
  const TBCKyObject& dc = *bc->DCLines()[0].Rec;
  EXPECT_TRUE(BaseCaseRecordClass(TBCRecordKind::Bus).UsesAreaZoneFilter());
  EXPECT_FALSE(BaseCaseRecordClass(TBCRecordKind::Area).UsesAreaZoneFilter());
  struct Row {
    bool North;
    bool South;
    // bus 1, bus 2, generator, tie 1-2, transformer 2-3, DC line 1-2
    std::array<bool, 6> Meets;
    std::size_t Listed;
  };
  // In the second row a branch or DC line passes with one end in an included area, while the
  // generator fails along with its bus 1.
  const Row rows[] = {
      {true, true, {true, true, true, true, true, true}, 3},
      {false, true, {false, true, false, true, true, true}, 1},
      {false, false, {false, false, false, false, false, false}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.North) + std::to_string(r.South));
    // The flags are set on the live areas, not on the records; the records reach them through
    // their links, so no new capture is needed.
    ps_.GetAreaByNumber(1)->SetFilterIncluded(r.North);
    ps_.GetAreaByNumber(2)->SetFilterIncluded(r.South);
    const std::array<bool, 6> meets = {bus1.MeetsAreaZoneFilter(), bus2.MeetsAreaZoneFilter(),
                                       gen.MeetsAreaZoneFilter(),  tie.MeetsAreaZoneFilter(),
                                       xf.MeetsAreaZoneFilter(),   dc.MeetsAreaZoneFilter()};
    EXPECT_EQ(meets, r.Meets);
    EXPECT_EQ(List(ps_, TBCRecordKind::Bus, KyFilterKindFilter).size(), r.Listed);
  }
  // Linked to a case without area 2: bus 2's area record is unlinked, which meets the filter
  // only while missing groups are assumed to.
  bc->LinkToCase(moved_);
  EXPECT_TRUE(bus2.MeetsAreaZoneFilter());
  SetTopologyMissingGroupsMeetFilter(false);
  EXPECT_FALSE(bus2.MeetsAreaZoneFilter());
  EXPECT_TRUE(bus1.MeetsAreaZoneFilter());
}

TEST_F(BaseCaseRecordTypesTest, GroupFlowsPricesNomogramFlowsAndTheClockAtCapture) {
  TArea* north = ps_.GetAreaByNumber(1);
  TArea* south = ps_.GetAreaByNumber(2);
  TZone* z1 = ps_.GetZone(1);
  TZone* z2 = ps_.GetZone(2);
  north->ReserveConstraint().OperatingPrice = 5;
  z1->ReserveConstraint().SpinPercentPrice = 2;
  std::string message;
  ASSERT_TRUE(TTesSimulationOptions::setStartDay(1, message));
  // Two days and one hour after a start on day 1 is day 3, 3600 seconds into the day. The clock is
  // zeroed after the capture, so the checks below see the time kept from that moment.
  SetSimulationClock(2 * 86400.0 + 3600.0);
  TPSBaseCase* bc = SetPresentAsBaseCase(ps_);
  SetSimulationClock(0);
  EXPECT_EQ(TTesSimulationOptions::getCurrentDay(), 3);
  EXPECT_NEAR(static_cast<double>(TTesSimulationOptions::getCurrentTime()), 3600.0, 1e-9);
  ASSERT_TRUE(TTesSimulationOptions::setStartDay(0, message));

  // The flow records: into the neighbour over the ties, per unit.
  const TBCInterBusGroup* flow = bc->Areas()[0]->FindFlow(2);
  ASSERT_NE(flow, nullptr);
  const double storedMW = north->GetInterchangeWithOf(south, 1, false, 0);
  EXPECT_NE(storedMW, 0.0);
  EXPECT_DOUBLE_EQ(flow->MW, storedMW);
  ASSERT_NE(bc->Zones()[1]->FindFlow(1), nullptr);
  EXPECT_DOUBLE_EQ(bc->Zones()[1]->FindFlow(1)->MW, z2->GetInterchangeWithOf(z1, 1, false, 0));
  // Later the tie carries more; base and difference read the record.
  ps_.GetBusByNumber(2)->SetVoltPolar(1.0, -0.2);
  ps_.GetBusByNumber(2)->CalcRectVoltage();
  const double present = north->GetInterchangeWithOf(south, 1, false, 0);
  EXPECT_NE(present, storedMW);
  // The last argument is the mode: 0 present, 1 base, 2 present minus base.
  EXPECT_DOUBLE_EQ(north->GetInterchangeWithOf(south, 1, false, 1), storedMW);
  EXPECT_DOUBLE_EQ(north->GetInterchangeWithOf(south, 1, false, 2), present - storedMW);

  // Reserve prices of areas and zones by mode.
  north->ReserveConstraint().OperatingPrice = 8;
  z1->ReserveConstraint().SpinPercentPrice = 3;
  bool valid = false;
  const std::uint16_t operating = Field("OPFBGOReserveMargPrice");
  const std::uint16_t spin = Field("OPFBGSpinPercentReservePrice");
  // The price was 5 at the capture and is 8 now, so base gives 5 and difference 3; the zone's 2
  // and 3 give 2 and 1.
  EXPECT_NEAR(static_cast<double>(north->SGGetValue(operating, 0, 1, valid)), 5.0, 1e-6);
  EXPECT_NEAR(static_cast<double>(north->SGGetValue(operating, 0, 2, valid)), 3.0, 1e-6);
  EXPECT_NEAR(static_cast<double>(z1->SGGetValue(spin, 0, 1, valid)), 2.0, 1e-6);
  EXPECT_NEAR(static_cast<double>(z1->SGGetValue(spin, 0, 2, valid)), 1.0, 1e-6);

  // The nomogram's flows: no difference right after the capture.
  const TNomogram& n = *ps_.Nomograms().front();
  EXPECT_EQ(n.GetBaseCaseRecord(), bc->Nomograms()[0].get());
  const std::uint16_t fgmw = Field("FGMW");
  EXPECT_NEAR(static_cast<double>(n.SGGetValue(fgmw, 1, 2, valid)), 0.0, 1e-9);
  // A zero difference alone would not show that a flow was stored, so the kept value is looked up
  // directly.
  EXPECT_NE(bc->Nomograms()[0]->FindKept(fgmw, 1), nullptr);
}

}  // namespace base_case_record_types_test
}  // namespace ky
