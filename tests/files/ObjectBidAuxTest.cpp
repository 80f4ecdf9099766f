// The points of bid curves and reserve requirement curves as objects of their own: read from
// auxiliary data, listed and written back equal; one point per MW within 1e-6; the chain
// order kept by insertion and deletion; a rising requirement curve refused.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SpecificObjectBid.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace object_bid_aux_test {

// Two areas (zone 1), a generator and a load at bus 1, a study transaction from area 1 to
// area 2, and a super area holding area 2.
struct TBidCase {
  // The pointers refer into ps and hold good only as long as this struct lives. The load made with
  // new is handed to bus 1 and is not deleted here. The super area is added before area 2 joins
  // it, since the joining goes by name.
  TBidCase() {
    test::TTestBus second;
    second.area = 2;
    TBus* b1 = test::AddTestBus(ps, 1);
    test::AddTestBus(ps, 2, second);
    gen = test::AddTestGen(ps, b1, "1", 0.5F);
    load = new TBusLoad("1", 1, b1, 1, 1, 0.5F, 0.1F, 0, 0, 0, 0, 1, 1);
    b1->AddLoad(load, false);
    area1 = ps.GetAreaByNumber(1);
    area2 = ps.GetAreaByNumber(2);
    study = area1->AddStudyTransaction(area2, "1", 0, false);
    superArea = ps.AddSuperArea(new TSuperArea(&ps, "SA1"));
    area2->SetSuperAreaByName("SA1", false);
  }
  TOPFSystem ps{"Bids"};
  TGen* gen = nullptr;
  TBusLoad* load = nullptr;
  TArea* area1 = nullptr;
  TArea* area2 = nullptr;
  TStudyTrans* study = nullptr;
  TSuperArea* superArea = nullptr;
};

// Sections are appended in the order of SpecificObjectBidClasses, so two cases holding equal
// curves can be compared as plain text.
std::string Write(TPowerSystem& ps) {
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  for (const TSpecificObjectBidClass* cls : SpecificObjectBidClasses()) {
    TSGFieldList fields;
    cls->addFileFormatFields(fields);
    const auto objects = ps.GetObjectList(*cls);
    // A class with no list or no points gets no section, so the text holds only curves that exist.
    if (!objects || objects->empty()) continue;
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps, error, options, *objects, &fields, *cls)) << error;
  }
  return out.str();
}

// Returns the loader's own result for the caller to assert; refused records are counted apart from
// it and fail the test here, with the first log line shown.
bool Load(TPowerSystem& ps, const std::string& text) {
  test::TRecordingLog log;
  std::string error;
  TKyGenericDataModel* model = &ps;
  TAuxLoadResult result;
  const bool ok = LoadAuxDataText(text, model, error, &log, {}, &result);
  EXPECT_EQ(result.Refused, 0) << text << (log.lines.empty() ? std::string() : log.lines[0]);
  return ok;
}

// Walks the chain from its head, so the result shows the order of the points as well as their
// values. A null head gives an empty vector.
std::vector<float> MWs(const TGenBid* head) {
  std::vector<float> mw;
  // Per unit becomes MW on a base of 100, rounded to three decimals so that exact comparison
  // works: 0.3F is about 0.300000012, which scales to 30000.0012, rounds to 30000 and gives 30.
  for (const TGenBid* p = head; p; p = p->Next())
    mw.push_back(static_cast<float>(std::round(p->GetMW() * 100.0 * 1000.0) / 1000.0));
  return mw;
}

TEST(ObjectBidAuxTest, PointsOfEveryOwnerReadListAndWriteBackEqual) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"GenBid", "Generator Bid Curve"}, {"LoadBid", "Load Bid Curve"},
      {"StudyMWTransactionsBid", "Study MW Transactions Bid Curve"},
      {"AreaRegulatingReserveBid", "Area Regulating Reserve Curve"},
      {"SuperAreaContingencyReserveBid", "Super Area Contingency Reserve Curve"},
      {"ZoneOperatingReserveBid", "Zone Operating Reserve Curve"}};
  TBidCase source;
  ASSERT_EQ(SpecificObjectBidClasses().size(), 12U);
  for (const auto& [name, pretty] : names) {
    const TKyObjectClass* cls = source.ps.FindObjectClass(name, false);
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_EQ(WideToUTF8(cls->objectNamePretty()), pretty);
  }
  // The generator's 50 MW point comes before its 10 MW point, and area 1's 20 before its 0, so the
  // load has to sort them. The study transaction has no section here; its point is made directly
  // further down.
  const std::string text =
      "DATA (GenBid, [BusNum GenID GenericMW GenericCostMWh])\n{\n1 \"1\" 50 25\n1 \"1\" 10 20\n}\n"
      "DATA (LoadBid, [BusNum LoadID GenericMW GenericCostMWh])\n{\n1 \"1\" 5 100\n}\n"
      "DATA (AreaRegulatingReserveBid, [AreaNum GenericMW GenericCostMWh])\n{\n1 20 12\n1 0 30\n}\n"
      "DATA (ZoneOperatingReserveBid, [ZoneNum GenericMW GenericCostMWh])\n{\n1 40 8\n}\n"
      "DATA (SuperAreaContingencyReserveBid, [SAName GenericMW GenericCostMWh])\n{\n\"SA1\" 15 9\n}\n";
  ASSERT_TRUE(Load(source.ps, text));
  EXPECT_EQ(MWs(source.gen->GetBidCurve()), (std::vector<float>{10, 50}));
  // The head is the 10 MW point, the second one read, so its price of 20 shows that each price
  // moved with its MW.
  EXPECT_FLOAT_EQ(source.gen->GetBidCurve()->GetStoredPrice(), 20);
  EXPECT_EQ(MWs(source.load->GetBenefitCurve()), std::vector<float>{5});
  EXPECT_EQ(MWs(source.area1->ReserveConstraint().RegulatingCurve), (std::vector<float>{0, 20}));
  EXPECT_EQ(MWs(source.ps.GetZoneByNumber(1)->ReserveConstraint().OperatingCurve), std::vector<float>{40});
  EXPECT_EQ(MWs(source.superArea->ReserveConstraint().ContingencyCurve), std::vector<float>{15});
  bool made = false;
  // The MW argument is per unit: 0.3 here is the 30 MW expected in the target case at the end.
  ASSERT_NE(KyFindOrCreateObjectBid(TStudyTransBid::StaticClass(), *source.study, 0.3, made), nullptr);
  // The list holds points, not curves: area 1's single curve gives two entries, at 0 and 20 MW.
  EXPECT_EQ(source.ps.GetObjectList(TAreaRegulatingReserveBid::StaticClass())->size(), 2U);
  EXPECT_TRUE(source.ps.GetObjectList(TAreaOperatingReserveBid::StaticClass())->empty());

  const std::string written = Write(source.ps);
  // The target has the same owners but no curves yet, so whatever it writes back must have come
  // from the loaded text.
  TBidCase target;
  ASSERT_TRUE(Load(target.ps, written));
  EXPECT_EQ(Write(target.ps), written);
  EXPECT_EQ(MWs(target.study->GetBidCurve()), std::vector<float>{30});
}

TEST(ObjectBidAuxTest, OneMWNamesOnePointAndTheChainStaysOrdered) {
  TBidCase c;
  bool made = false;
  const TSpecificObjectBidClass& cls = TGeneratorBid::StaticClass();
  TGenBid* a = KyFindOrCreateObjectBid(cls, *c.gen, 0.1, made);
  EXPECT_TRUE(made);
  KyFindOrCreateObjectBid(cls, *c.gen, 0.5, made);
  // 0.1 + 5e-7 lies within the 1e-6 tolerance of the first point, so the same pointer comes back
  // and made is reset to false.
  EXPECT_EQ(KyFindOrCreateObjectBid(cls, *c.gen, 0.1 + 5e-7, made), a);
  EXPECT_FALSE(made);
  KyFindOrCreateObjectBid(cls, *c.gen, 0.3, made);   // between
  KyFindOrCreateObjectBid(cls, *c.gen, 0.9, made);   // beyond the last
  KyFindOrCreateObjectBid(cls, *c.gen, 0.05, made);  // ahead of the first
  EXPECT_EQ(MWs(c.gen->GetBidCurve()), (std::vector<float>{5, 10, 30, 50, 90}));
  // Points count from 1: in 5, 10, 30, 50, 90 the third is 30, and its neighbours 10 and 50 must
  // be linked to each other afterwards.
  EXPECT_TRUE(c.ps.DeleteObject(TGenBid::GetNthPoint(c.gen->GetBidCurve(), 3)));
  EXPECT_EQ(MWs(c.gen->GetBidCurve()), (std::vector<float>{5, 10, 50, 90}));
  // A group's point leaves whichever of its chains holds it.
  TGenBid* reserve = KyFindOrCreateObjectBid(TAreaContingencyReserveBid::StaticClass(), *c.area1, 0.2, made);
  EXPECT_TRUE(c.ps.DeleteObject(reserve));
  // Deleting the only point must also clear the area's head pointer, or it would be left pointing
  // at a deleted object.
  EXPECT_EQ(c.area1->ReserveConstraint().ContingencyCurve, nullptr);
  // An owner of another class has no chain of the class.
  EXPECT_EQ(KyFindOrCreateObjectBid(cls, *c.area1, 0.2, made), nullptr);
  // This point names area 1 as its owner but hangs in none of its chains. It lives on the stack,
  // so the call must return false without deleting it.
  TGenBid stray(c.area1, 0.2F, 0, nullptr);
  EXPECT_FALSE(KyDeleteObjectBid(&stray));
}

TEST(ObjectBidAuxTest, ARisingRequirementCurveIsRefusedAndTheOldOneKept) {
  TBidCase c;
  // A reference to the area's own head pointer, so each later check of target sees what the store
  // call left in the area.
  TGenBid*& target = c.area1->ReserveConstraint().OperatingCurve;
  TGenBid* old = new TGenBid(c.area1, 0.1F, 50, nullptr);
  target = old;
  TGenBid rising2(c.area1, 0.2F, 40, nullptr);
  // The chain runs from 0.1 at price 30 to 0.2 at price 40; the price grows with MW, which a
  // requirement curve may not do.
  TGenBid rising(c.area1, 0.1F, 30, &rising2);
  std::string message;
  EXPECT_FALSE(KyStoreReserveRequirementCurve(c.area1, target, &rising, message));
  EXPECT_FALSE(message.empty());
  // Comparing pointers shows that the former curve itself is still in place, not an equal one
  // built again.
  EXPECT_EQ(target, old);
  // Falling (given out of order) and flat curves are stored, sorted.
  TGenBid falling2(c.area1, 0.1F, 40, nullptr);
  // The head is 0.3 at price 10, followed by 0.1 at 40. Read in chain order the price rises, but
  // by MW it falls, so sorting has to come before the check.
  TGenBid falling(c.area1, 0.3F, 10, &falling2);
  message.clear();
  EXPECT_TRUE(KyStoreReserveRequirementCurve(c.area1, target, &falling, message)) << message;
  EXPECT_EQ(MWs(target), (std::vector<float>{10, 30}));
  TGenBid flat2(c.area1, 0.2F, 5, nullptr);
  // Equal prices of 5 at both points are accepted: only a strict rise is refused.
  TGenBid flat(c.area1, 0.1F, 5, &flat2);
  EXPECT_TRUE(KyStoreReserveRequirementCurve(c.area1, target, &flat, message));
}

}  // namespace object_bid_aux_test
}  // namespace ky
