// Tie-line records: their signs, ends, flows and service state for each kind of crossing
// object, the order and search of a group's list, the grid rows they answer, and the case's
// list, authority and key rules for them.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCTestCase.h"
#include "network/groups/Area.h"
#include "network/groups/GroupCase.h"
#include "network/groups/Substation.h"
#include "network/groups/TieLine.h"
#include "network/groups/Zone.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyGenericDataModel.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace tie_line_test {

double Value(const TKyObject& object, std::uint16_t field, int location) {
  bool valid = false;
  const double value = static_cast<double>(object.SGGetValue(field, location, 0, valid));
  EXPECT_TRUE(valid) << field << ":" << location;
  return value;
}

bool HasValue(const TKyObject& object, std::uint16_t field, int location) {
  bool valid = false;
  object.SGGetValue(field, location, 0, valid);
  return valid;
}

std::string Text(const TKyObject& object, std::uint16_t field, int location) {
  return object.SGGetField(field, location, 0, 2);
}

// The record of an object in a group's list; null when it has none.
TTieLine* TieOf(TBusGroup* group, const TPSElement* object) {
  for (TTieLine* tie : group->GetAllTieLines())
    if (tie->GetObject() == object) return tie;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// AC branches

// Three areas: buses 1, 2 in area 1; 3, 4 in area 2; 5 in area 3. The ties are 2-3
// (metered at its from end), 4-5 (metered at its to end) and 5-1 (from end).
class TieLineRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddThreeAreaRingBuses(ps_);
    test::AddTestLine(ps_, Bus(1), Bus(2), 0.01, 0.1, 0.02);
    t23_ = test::AddTestLine(ps_, Bus(2), Bus(3), 0.02, 0.15, 0.03);
    test::AddTestLine(ps_, Bus(3), Bus(4), 0.01, 0.08, 0.01);
    t45_ = test::AddTestLine(ps_, Bus(4), Bus(5), 0.015, 0.12, 0.02);
    t45_->SetMeteredAtFrom(false);
    t51_ = test::AddTestLine(ps_, Bus(5), Bus(1), 0.02, 0.2, 0.04);
    ps_.RelinkAreasAndZones(true, true, true);
    ps_.RebuildGroupBusLists();
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }

  TOPFSystem ps_{"Ties"};
  TTRLine* t23_ = nullptr;
  TTRLine* t45_ = nullptr;
  TTRLine* t51_ = nullptr;
};

TEST_F(TieLineRingTest, EachGroupHoldsTheTieWithTheSignOfItsMeteredEnd) {
  struct Row {
    int area;
    TTRLine* branch;
    int sign;
    int nearBus;
    int farBus;
    int meteredBus;
    int farArea;
  };
  const Row rows[] = {
      {1, t23_, 1, 2, 3, 2, 2},  {1, t51_, -1, 1, 5, 5, 3}, {2, t23_, -1, 3, 2, 2, 1},
      {2, t45_, -1, 4, 5, 5, 3}, {3, t45_, 1, 5, 4, 5, 2},  {3, t51_, 1, 5, 1, 5, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "area " << row.area << " bus " << row.nearBus);
    TTieLine* tie = TieOf(Area(row.area), row.branch);
    ASSERT_NE(tie, nullptr);
    EXPECT_STREQ(tie->Class().objectName().c_str(), "AreaTieLine");
    EXPECT_EQ(tie->GetGroup(), Area(row.area));
    EXPECT_EQ(tie->GetBranch(), row.branch);
    EXPECT_EQ(tie->GetSign(), row.sign);
    EXPECT_EQ(tie->GetNearBus(), Bus(row.nearBus));
    EXPECT_EQ(tie->GetFarBus(), Bus(row.farBus));
    EXPECT_EQ(tie->GetMeteredBus(), Bus(row.meteredBus));
    EXPECT_EQ(Area(row.area)->GetFarGroup(*tie), Area(row.farArea));
    EXPECT_TRUE(tie->TouchesGroup(Area(row.farArea)));
    EXPECT_TRUE(tie->IsInService());
    // The export is the flow at the metered end turned by the sign.
    EXPECT_NEAR(tie->GetFlow(1, false), row.sign * row.branch->GetMWFlowAtBus(Bus(row.meteredBus), false), 1e-12);
    EXPECT_NEAR(tie->GetFlow(2, false), row.sign * row.branch->GetMvarFlowAtBus(Bus(row.meteredBus), false), 1e-12);
    EXPECT_NEAR(tie->GetFlow(0, false), row.branch->GetMVAFlowAtBus(Bus(row.meteredBus), false), 1e-12);
  }
  // The two records of a tie give opposite exports.
  EXPECT_NEAR(TieOf(Area(1), t23_)->GetFlow(1, false) + TieOf(Area(2), t23_)->GetFlow(1, false), 0, 1e-12);
  // A zone's records are of its own class; a group never touched by the tie is not reached.
  ps_.SetBusZone(Bus(5), 9, false, "");
  ps_.EnsureGroupsLinked();
  TTieLine* zoneTie = TieOf(ps_.GetZoneByNumber(9), t51_);
  ASSERT_NE(zoneTie, nullptr);
  EXPECT_STREQ(zoneTie->Class().objectName().c_str(), "ZoneTieLine");
  EXPECT_FALSE(TieOf(Area(1), t23_)->TouchesGroup(Area(3)));
}

TEST_F(TieLineRingTest, MovingTheMeterInvertsTheSignAndKeepsTheExport) {
  TTieLine* tie = TieOf(Area(1), t23_);
  const double before = tie->GetFlow(1, false);
  t23_->SetMeteredAtFrom(false);
  EXPECT_EQ(tie->GetStoredSign(), 1);
  EXPECT_EQ(tie->GetSign(), -1);
  EXPECT_EQ(tie->GetMeteredBus(), Bus(3));
  const double after = tie->GetFlow(1, false);
  EXPECT_NEAR(after, -t23_->GetMWFlowAtBus(Bus(3), false), 1e-12);
  // Measured at the other end the export differs by the losses only.
  EXPECT_GT(before * after, 0);
  EXPECT_NEAR(after, before, 0.05 * std::fabs(before));
}

TEST_F(TieLineRingTest, OpenBranchIsOutOfServiceButStillTies) {
  TTieLine* tie = TieOf(Area(1), t23_);
  t23_->SetStatus(KyBranchStatusOpen);
  EXPECT_FALSE(tie->IsInService());
  EXPECT_EQ(tie->GetFlow(1, false), 0);
  t23_->SetStatus(1);
  Bus(3)->SetBusStatus(0);
  EXPECT_FALSE(tie->IsInService());
}

TEST_F(TieLineRingTest, DCApproximationDropsMvarAndSignsTheMVA) {
  TTieLine* tie = TieOf(Area(1), t51_);
  EXPECT_EQ(tie->GetFlow(2, true), 0);
  EXPECT_EQ(tie->GetFlow(0, true), tie->GetFlow(1, true));
  EXPECT_LT(tie->GetFlow(0, true), 0);
}

TEST_F(TieLineRingTest, BranchRowReadsItsEndsAndTurnsFlowsIntoTheGroupsDirection) {
  const double base = GetDisplaySBase();
  // Tie 5-1 seen from area 1: metered at bus 5, the far bus.
  TTieLine* far = TieOf(Area(1), t51_);
  EXPECT_EQ(Value(*far, brf::BusNum, 0), 1);
  EXPECT_EQ(Value(*far, brf::BusNum, 1), 5);
  EXPECT_EQ(Value(*far, brf::AreaNum, 1), 3);
  EXPECT_FALSE(HasValue(*far, brf::BusNum, 2));
  // The export measured at the far end: the flow leaving the far bus, negated.
  EXPECT_NEAR(Value(*far, brf::LineMW, 0), -t51_->GetMWFlowAtBus(Bus(5), false) * base, 1e-9);
  EXPECT_NEAR(Value(*far, brf::LineMW, 1), -t51_->GetMWFlowAtBus(Bus(1), false) * base, 1e-9);
  EXPECT_NEAR(Value(*far, brf::LineMVR, 0), -t51_->GetMvarFlowAtBus(Bus(5), false) * base, 1e-9);
  // The MVA is the branch's own at the end of the location's bus (bus 5 is its from end).
  bool valid = false;
  EXPECT_EQ(Value(*far, brf::LineMVA, 0), static_cast<double>(t51_->SGGetValue(brf::LineMVA, 0, 0, valid)));
  EXPECT_EQ(Value(*far, brf::LineMVA, 1), static_cast<double>(t51_->SGGetValue(brf::LineMVA, 1, 0, valid)));
  t51_->SetPTDFFrom(0.25);
  t51_->SetPTDFTo(-0.2);
  EXPECT_NEAR(Value(*far, brf::LinePTDF, 0), -25, 1e-5);
  EXPECT_NEAR(Value(*far, brf::LinePTDF, 1), 20, 1e-5);
  // Tie 2-3 seen from area 1 is metered at its near bus.
  TTieLine* near = TieOf(Area(1), t23_);
  EXPECT_NEAR(Value(*near, brf::LineMW, 0), t23_->GetMWFlowAtBus(Bus(2), false) * base, 1e-9);
  // Other fields are the branch's own; the object type names the device type.
  EXPECT_EQ(Value(*near, brf::LineR, 0), static_cast<double>(t23_->SGGetValue(brf::LineR, 0, 0, valid)));
  EXPECT_EQ(Text(*near, brf::LineCircuit, 0), Text(*t23_, brf::LineCircuit, 0));
  EXPECT_EQ(Text(*near, KyFieldTypeObjectType, 0), "Branch (Line)");
  // Writes, authority and limits go to the branch.
  EXPECT_EQ(near->EnterAuthorityLevel(brf::LineR, 0), t23_->EnterAuthorityLevel(brf::LineR, 0));
  EXPECT_TRUE(near->PutData(brf::LineR, "0.5"));
  EXPECT_NEAR(t23_->GetR(), 0.5, 1e-9);
}

TEST_F(TieLineRingTest, EndFieldsCarryTheirEndInTheCaption) {
  const TKyObjectClass& cls = TAreaTieLine::StaticClass();
  EXPECT_TRUE(cls.InheritsFrom(TTieLine::StaticClass()));
  EXPECT_EQ(WideToUTF8(cls.objectPathPretty()), "Aggregations");
  struct Row {
    std::uint16_t field;
    int location;
    const char* caption;
    const char* header;
  };
  const Row rows[] = {
      {brf::BusNum, 0, "Number at Near Bus", "Near Number"},
      {brf::BusNum, 1, "Number at Far Bus", "Far Number"},
      {brf::LineMW, 0, " at Metered Bus", "Metered "},
      {brf::LineMW, 1, " at Non-Metered Bus", "Non-Metered "},
  };
  for (const Row& row : rows) {
    int highest = 0;
    const std::string caption = WideToUTF8(cls.SGGetFieldAvail(row.field, row.location, highest, nullptr));
    const std::string header = WideToUTF8(cls.SGGetColHeader(row.field, row.location, nullptr));
    EXPECT_NE(caption.find(row.caption), std::string::npos) << caption;
    EXPECT_EQ(header.rfind(row.header, 0), 0U) << header;
    EXPECT_EQ(highest, 1);
  }
  int highest = 0;
  EXPECT_EQ(cls.SGGetFieldAvail(brf::BusNum, 2, highest, nullptr), u"");
  EXPECT_EQ(cls.SGGetFieldAvail(brf::LineCircuit, 1, highest, nullptr), u"");
  EXPECT_NE(WideToUTF8(cls.SGGetFieldAvail(brf::LineAMVA, 7, highest, nullptr)).find("H MVA"), std::string::npos);
  EXPECT_EQ(highest, 7);
}

TEST_F(TieLineRingTest, CaseListsEachTieOnceFromItsPositiveSide) {
  std::optional<std::vector<TKyObject*>> list =
      ps_.GetFilteredObjectList(TAreaTieLine::StaticClass(), KyFilterKindAll, nullptr);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 3U);
  std::vector<const TPSElement*> objects;
  for (TKyObject* object : *list) {
    auto* tie = dynamic_cast<TTieLine*>(object);
    ASSERT_NE(tie, nullptr);
    EXPECT_GT(tie->GetSign(), 0);
    objects.push_back(tie->GetObject());
  }
  // In the list order: by from-bus number.
  EXPECT_EQ(objects, (std::vector<const TPSElement*>{t23_, t45_, t51_}));
  EXPECT_EQ(ps_.GetClassAuthorityLevel(TZoneTieLine::StaticClass()), KyAuthorityNever);
  TKyClassList classes;
  ps_.GetObjectClasses(classes);
  EXPECT_NE(std::find(classes.begin(), classes.end(), &TAreaTieLine::StaticClass()), classes.end());
  EXPECT_NE(std::find(classes.begin(), classes.end(), &TZoneTieLine::StaticClass()), classes.end());
}

// ---------------------------------------------------------------------------------------
// Loads, generators and switched shunts assigned to another area

class TieLineDeviceTest : public test::GroupCaseTest {
 protected:
  // Moves the device at bus 1 (area 1) into area 2 and answers its two records.
  std::pair<TTieLine*, TTieLine*> Assign(TPSShuntObject* device) {
    device->SetArea(Area(2), true);
    ps_.RelinkAreasAndZones(true, true, true);
    return {TieOf(Area(1), device), TieOf(Area(2), device)};
  }
};

TEST_F(TieLineDeviceTest, DeviceTiesExportFromTheBusAreaAndImportIntoTheirOwn) {
  TBusLoad* load = Load(1, "L", 0.3F, 0.1F);
  TGen* gen = Gen(1, "G", 0.5F);
  gen->SetMvar(0.2F);
  TSwitchedSHunt* shunt = Shunt(1, "S", 0.4F);
  struct Row {
    TPSShuntObject* device;
    int kind;
    double mw;  // the bus area's export
    double mvar;
    const char* type;
  };
  const Row rows[] = {
      {load, KyTieKindLoad, load->GetMW(false), load->GetMvar(false), "Load"},
      {gen, KyTieKindGenerator, -gen->GetMW(false), -gen->GetMvar(false), "Gen"},
      {shunt, KyTieKindSwitchedShunt, shunt->GetActualMW(), -shunt->GetActualMvar(), "Shunt"},
  };
  const double base = GetDisplaySBase();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    const auto [atBus, own] = Assign(row.device);
    ASSERT_NE(atBus, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(atBus->GetKind(), row.kind);
    EXPECT_EQ(atBus->GetSign(), 1);
    EXPECT_EQ(own->GetSign(), -1);
    EXPECT_NEAR(atBus->GetFlow(1, false), row.mw, 1e-9);
    EXPECT_NEAR(own->GetFlow(1, false), -row.mw, 1e-9);
    EXPECT_NEAR(own->GetFlow(2, false), -row.mvar, 1e-9);
    // The MVA is never negative; under the DC approximation it is the signed MW.
    EXPECT_GT(own->GetFlow(0, false), 0);
    EXPECT_GT(atBus->GetFlow(0, false), 0);
    EXPECT_EQ(own->GetFlow(2, true), 0);
    EXPECT_EQ(own->GetFlow(0, true), own->GetFlow(1, true));
    // The row: the export at location 0, negated at location 1; the two groups.
    EXPECT_NEAR(Value(*own, brf::LineMW, 0), -row.mw * base, 1e-6);
    EXPECT_NEAR(Value(*own, brf::LineMW, 1), row.mw * base, 1e-6);
    EXPECT_EQ(Value(*own, brf::AreaNum, 0), 2);
    EXPECT_EQ(Value(*own, brf::AreaNum, 1), 1);
    EXPECT_EQ(Value(*atBus, brf::AreaNum, 1), 2);
    EXPECT_EQ(Value(*own, brf::BusNum, 0), 1);
    EXPECT_FALSE(HasValue(*own, brf::BusNum, 1));
    EXPECT_EQ(Text(*own, brf::LineCircuit, 0), row.device->GetID());
    EXPECT_EQ(Text(*own, KyFieldTypeObjectType, 0), row.type);
    EXPECT_EQ(Text(*own, brf::LineStatus, 0), "Closed");
    EXPECT_EQ(Area(2)->GetFarGroup(*own), Area(1));
    EXPECT_EQ(Area(1)->GetFarGroup(*atBus), nullptr);
    EXPECT_TRUE(own->IsInService());
    row.device->SetArea(nullptr, true);
    ps_.RelinkAreasAndZones(true, true, true);
  }
  // The generator's MW is minus its output times the record's sign.
  const auto [atBus, own] = Assign(gen);
  EXPECT_NEAR(atBus->GetFlow(1, false), -0.5, 1e-6);
  EXPECT_NEAR(own->GetFlow(1, false), 0.5, 1e-6);
}

TEST_F(TieLineDeviceTest, OnlyTheStatusOfADeviceRowIsWritten) {
  TBusLoad* load = Load(1, "L", 0.3F, 0.1F);
  TTieLine* tie = Assign(load).second;
  EXPECT_EQ(tie->EnterAuthorityLevel(brf::LineStatus, 0), KyAuthorityEditable);
  EXPECT_EQ(tie->EnterAuthorityLevel(brf::LineMW, 0), KyAuthorityNever);
  // Any other write is taken and dropped.
  EXPECT_TRUE(tie->PutData(brf::LineMW, "99"));
  EXPECT_FLOAT_EQ(load->GetMW(false), 0.3F);
  EXPECT_TRUE(tie->PutData(brf::LineStatus, "Open"));
  EXPECT_FALSE(load->GetStatus());
  EXPECT_EQ(Text(*tie, brf::LineStatus, 0), "Open  ");
  EXPECT_FALSE(tie->IsInService());
  EXPECT_FALSE(tie->IsFieldAtLimit(brf::LineMW, 0));
}

TEST_F(TieLineDeviceTest, DeviceServiceFollowsItsBus) {
  TGen* gen = Gen(1, "G", 0.5F);
  TSwitchedSHunt* shunt = Shunt(1, "S", 0.4F);
  Assign(gen);
  TTieLine* shuntTie = Assign(shunt).second;
  // The second relink made the records anew: the generator's is looked up again.
  TTieLine* genTie = TieOf(Area(2), gen);
  EXPECT_TRUE(genTie->IsInService());
  EXPECT_TRUE(shuntTie->IsInService());
  Bus(1)->SetBusStatus(0);
  EXPECT_FALSE(shuntTie->IsInService());
  gen->SetStatus(0);
  EXPECT_FALSE(genTie->IsInService());
}

// ---------------------------------------------------------------------------------------
// Order and search

TEST_F(TieLineDeviceTest, ListOrdersHigherKindsFirstThenByBusesAndCircuit) {
  auto line = [&](int from, int to, const char* circuit) {
    auto* branch = new TTRLine(Bus(from), Bus(to), circuit, 1, KyBranchDeviceLine);
    EXPECT_TRUE(ps_.InsertBranch(branch));
    return branch;
  };
  TTRLine* b12a = line(1, 2, "a");
  TTRLine* b12B = line(1, 2, "B");
  TTRLine* b13 = line(1, 3, "1");
  TTRLine* b21 = line(2, 1, "1");
  TBusLoad* load2 = Load(2, "1", 0.1F, 0);
  TBusLoad* load1b = Load(1, "b", 0.1F, 0);
  TBusLoad* load1A = Load(1, "A", 0.1F, 0);
  TGen* gen = Gen(3, "1", 0.1F);
  TTieLineList list;
  auto add = [&](int kind, TPSElement* object) {
    list.push_back(NewTieLineFor(&ps_, Area(1), 1, true, object, kind));
  };
  add(KyTieKindACBranch, b21);
  add(KyTieKindLoad, load2);
  add(KyTieKindACBranch, b12B);
  add(KyTieKindGenerator, gen);
  add(KyTieKindACBranch, b13);
  add(KyTieKindLoad, load1b);
  add(KyTieKindACBranch, b12a);
  add(KyTieKindLoad, load1A);
  SortTieLineList(list);
  std::vector<const TPSElement*> order;
  for (const auto& tie : list) order.push_back(tie->GetObject());
  EXPECT_EQ(order, (std::vector<const TPSElement*>{gen, load1A, load1b, load2, b12a, b12B, b13, b21}));
  // The search finds a listed object and names the place of a new one.
  const TTieLinePosition found = TieLineFindInsertPosition(list, KyTieKindACBranch, b13);
  EXPECT_TRUE(found.Found);
  EXPECT_EQ(found.Index, 6U);
  TTRLine* b14 = line(1, 3, "2");
  const TTieLinePosition at = TieLineFindInsertPosition(list, KyTieKindACBranch, b14);
  EXPECT_FALSE(at.Found);
  EXPECT_EQ(at.Index, 7U);
  EXPECT_EQ(TieLineFindInsertPosition(list, KyTieKindSwitchedShunt, load2).Index, 0U);
  // A record of another kind but the same object is a different record.
  EXPECT_FALSE(TieLineFindInsertPosition(list, KyTieKindGenerator, load1A).Found);
  EXPECT_LT(TieLineCompare(*list[0], *list[1]), 0);
  EXPECT_EQ(TieLineCompare(*list[2], *list[2]), 0);
}

TEST_F(TieLineDeviceTest, GroupsMakeRecordsOfTheirOwnClass) {
  TBusLoad* load = Load(1, "L", 0.1F, 0);
  TSubstation sub(4, &ps_, "S4", "Sub");
  struct Row {
    TBusGroup* group;
    const char* type;
  };
  const Row rows[] = {{Area(1), "AreaTieLine"},
                      {ps_.GetZoneByNumber(1), "ZoneTieLine"},
                      {&sub, "SubstationTieLine"},
                      {nullptr, "TieLine"}};
  for (const Row& row : rows) {
    auto tie = NewTieLineFor(&ps_, row.group, -3, true, load, KyTieKindLoad);
    EXPECT_EQ(tie->Class().objectName(), row.type);
    EXPECT_EQ(tie->GetStoredSign(), -1);
    EXPECT_EQ(tie->GetDataModel(), &ps_);
  }
}

// ---------------------------------------------------------------------------------------
// DC lines and multi-terminal DC records

class TieLineDCTest : public test::DCCaseTest {};

TEST_F(TieLineDCTest, DCLineTiesAtItsMeteredTerminal) {
  TBus* b1 = Bus(1, 1);
  TBus* b2 = Bus(2, 2);
  TDCLine* line = Line(b1, b2);
  line->SetMeteredEnd('R');
  ps_.InvalidateGroupTieLists();
  TTieLine* tie = TieOf(ps_.GetAreaByNumber(2), line);
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(tie->GetKind(), KyTieKindDCLine);
  EXPECT_EQ(tie->GetSign(), -1);
  EXPECT_EQ(tie->GetMeteredBus(), b1);
  EXPECT_EQ(tie->GetNearBus(), b2);
  EXPECT_EQ(tie->GetFarBus(), b1);
  EXPECT_TRUE(tie->IsInService());
  double p = 0, q = 0;
  line->GetTerminalPQ(b1, false, p, q);
  EXPECT_NEAR(tie->GetFlow(1, false), -p, 1e-12);
  // Moving the meter flips the sign.
  line->SetMeteredEnd('I');
  EXPECT_EQ(tie->GetSign(), 1);
  EXPECT_EQ(tie->GetMeteredBus(), b2);
  // The row: object type, the loss over both terminals, the end fields.
  const double base = GetDisplaySBase();
  double pi = 0, qi = 0;
  line->GetTerminalPQ(b2, false, pi, qi);
  EXPECT_EQ(Text(*tie, KyFieldTypeObjectType, 0), "DCTransmissionLine");
  EXPECT_NEAR(Value(*tie, brf::LineLossMW, 0), (p + pi) * base, 1e-6);
  EXPECT_NEAR(Value(*tie, brf::LineMW, 0), pi * base, 1e-6);
  EXPECT_NEAR(Value(*tie, brf::LineMW, 1), p * base, 1e-6);
  EXPECT_EQ(Value(*tie, brf::BusNum, 0), 2);
}

TEST_F(TieLineDCTest, MultiTerminalRecordsTieByTheirBusNumbers) {
  TMultiTerminalDC* record = RecordAcrossAreas();
  TArea* a1 = ps_.GetAreaByNumber(1);
  TArea* a2 = ps_.GetAreaByNumber(2);
  TMTDCLine* line = record->Lines().GetItem(0);
  // The DC line: no terminal buses, so no far group; listed before the converter.
  TTieLine* lineTie = TieOf(a1, line);
  ASSERT_NE(lineTie, nullptr);
  TBus* first = ps_.GetBusByNumber(1);
  TBus* second = first;
  EXPECT_FALSE(lineTie->GetTerminalBuses(first, second));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(a1->GetFarGroup(*lineTie), nullptr);
  EXPECT_EQ(lineTie->GetMeteredBus(), nullptr);
  EXPECT_TRUE(lineTie->IsInService());
  EXPECT_EQ(lineTie->GetSign(), 1);
  EXPECT_NEAR(lineTie->GetFlow(1, false), line->GetEndMW(0) / GetSBase(), 1e-12);
  EXPECT_EQ(lineTie->GetFlow(2, false), 0);
  EXPECT_EQ(lineTie->GetFlow(0, false), 0);
  EXPECT_EQ(Value(*lineTie, brf::AreaNum, 1), 2);
  EXPECT_EQ(Text(*lineTie, brf::AreaName, 1), "Two");
  EXPECT_EQ(Text(*lineTie, KyFieldTypeObjectType, 0), "MTDCTransmissionLine");
  EXPECT_NEAR(Value(*lineTie, brf::LineMW, 0), line->GetEndMW(0), 1e-9);
  EXPECT_NEAR(Value(*lineTie, brf::LineMW, 1), line->GetEndMW(1), 1e-9);
  EXPECT_NEAR(Value(*TieOf(a2, line), brf::LineMW, 0), -line->GetEndMW(0), 1e-9);
  EXPECT_NEAR(Value(*lineTie, brf::LineLossMW, 0), line->GetEndMW(0) + line->GetEndMW(1), 1e-9);
  EXPECT_EQ(Value(*lineTie, brf::LineMVR, 0), 0);
  // The converter: the group of its AC bus exports what it takes from that bus.
  TTieLine* acSide = TieOf(a1, inverter_);
  TTieLine* dcSide = TieOf(a2, inverter_);
  ASSERT_NE(acSide, nullptr);
  ASSERT_NE(dcSide, nullptr);
  EXPECT_EQ(acSide->GetSign(), 1);
  EXPECT_EQ(dcSide->GetSign(), -1);
  EXPECT_EQ(a2->GetFarGroup(*dcSide), a1);
  EXPECT_EQ(a1->GetFarGroup(*acSide), nullptr);
  EXPECT_TRUE(dcSide->TouchesGroup(a1));
  EXPECT_TRUE(acSide->TouchesGroup(a2));
  EXPECT_NEAR(acSide->GetFlow(1, false), inverter_->GetP(), 1e-12);
  EXPECT_EQ(acSide->GetFlow(0, false), 0);
  EXPECT_NEAR(Value(*dcSide, brf::LineMW, 0), -inverter_->GetP() * GetDisplaySBase(), 1e-6);
  EXPECT_EQ(Text(*acSide, KyFieldTypeObjectType, 0), "MTDCConverter");
  EXPECT_EQ(Value(*acSide, brf::AreaNum, 1), 2);
  // The status rows are the parts' own.
  EXPECT_EQ(Text(*acSide, brf::LineStatus, 0), "Closed");
  EXPECT_EQ(Text(*lineTie, brf::LineStatus, 0), "Closed");
  EXPECT_TRUE(acSide->IsInService());
  EXPECT_EQ(a1->GetAllTieLines().front(), lineTie);
  // A record that is not active takes its ties out of service.
  record->SetStatusValue(0);
  EXPECT_FALSE(lineTie->IsInService());
  EXPECT_FALSE(acSide->IsInService());
}

}  // namespace tie_line_test
}  // namespace ky
