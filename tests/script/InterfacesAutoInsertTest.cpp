// Automatic insertion of interfaces through the script command, on the WECC case whose four
// areas are joined by tie lines: which pairs become interfaces, their names and direction,
// replacing and deleting existing interfaces, the limits, and the solved flows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "case/InterfaceAutoInsert.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "options/SolutionOptions.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky {
namespace interfaces_auto_insert_test {

namespace fs = std::filesystem;

const std::string kWecc = std::string(KY_TEST_DATA_DIR) + "/formats/raw/wecc240_v32.raw";

class InterfacesAutoInsertTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::RegisterScriptServices(); }
  void SetUp() override {
    SetRunMode(false);
    SetAppSubMode(0);
    previousLog_ = SetKyLogSink(&log_);
    folder_ = test::UniqueTempPath("autointerfaces");
    fs::create_directories(folder_);
    ASSERT_TRUE(RunScript("OpenCase(\"" + kWecc + "\", PTI);\nEnterMode(EDIT);")) << error_;
    ASSERT_NE(Case(), nullptr);
  }
  void TearDown() override {
    FreeModelAt(KyFullCaseSlot);
    SetKyLogSink(previousLog_);
    SetRunMode(false);
    SetAppSubMode(0);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  TPowerSystem* Case() const { return dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot)); }
  bool RunScript(const std::string& statements) {
    const std::string file = (folder_ / "script.aux").string();
    std::ofstream(file, std::ios::binary) << "SCRIPT\n{\n" << statements << "\n}\n";
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    TPowerSystem scratch("scratch");
    if (!model) model = &scratch;
    error_.clear();
    return LoadAuxFile(file, model, KyAuxFileKindAux, &log_, error_);
  }
  TArea* AreaNamed(const std::string& name) const {
    for (TArea* a : Case()->Areas())
      if (std::string(TrimBlankView(a->GetName())) == name) return a;
    return nullptr;
  }
  // The MW leaving G1 towards G2 on the AC tie lines, each taken at its metered end.
  static double TieFlow(TPowerSystem& ps, const TBusGroup* g1, const TBusGroup* g2) {
    double sum = 0;
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      TBus* metered = b->GetMeteredAtFrom() ? b->GetFromBus() : b->GetToBus();
      TBus* other = b->GetMeteredAtFrom() ? b->GetToBus() : b->GetFromBus();
      if (metered->GetArea() == g1 && other->GetArea() == g2) sum += b->GetMWFlowAtBus(metered, false);
      if (metered->GetArea() == g2 && other->GetArea() == g1) sum -= b->GetMWFlowAtBus(metered, false);
    }
    return sum;
  }

  test::TProgramCaptions captions_;
  fs::path folder_;
  test::TRecordingLog log_;
  std::string error_;
  IKyLogSink* previousLog_ = nullptr;
};

// Every tied pair gives one interface, named by the first 3 characters of the prefix and
// the two trimmed names, the smaller first, measured from the first; an untied pair none;
// solved, each interface carries the sum of its tie-line flows.
TEST_F(InterfacesAutoInsertTest, OneInterfacePerTiedAreaPairCarryingItsTieFlows) {
  ASSERT_TRUE(RunScript("InterfacesAutoInsert(AREA, NO, NO, \"WECC5\");")) << error_;
  TPowerSystem& ps = *Case();
  EXPECT_EQ(ps.GetInterfaceNamePrefix(), "WEC");
  int tied = 0;
  for (TArea* a : ps.Areas())
    for (TArea* b : ps.Areas()) {
      if (a->GetName() >= b->GetName()) continue;
      const std::string name = "WEC" + std::string(TrimBlankView(a->GetName())) + "-" +
                               std::string(TrimBlankView(b->GetName()));
      TInterface* i = ps.FindInterfaceByName(name);
      if (!a->IsTiedTo(b).Tied) {
        EXPECT_EQ(i, nullptr) << name << " joins untied areas";
        continue;
      }
      ++tied;
      ASSERT_NE(i, nullptr) << name;
      ASSERT_EQ(i->ElementCount(), 1);
      const TInterfaceElement& e = *i->GetElement(0);
      EXPECT_EQ(e.GetElementType(), KyIntElemArea);
      EXPECT_EQ(e.GetGroup(), a);
      EXPECT_EQ(e.GetOtherGroup(), b);
      EXPECT_FLOAT_EQ(e.GetWeight(), 1.0F);
      EXPECT_FALSE(e.GetDirection());
      EXPECT_FALSE(e.GetMeasureFarEnd());
      EXPECT_DOUBLE_EQ(i->GetLimit(1), i->SumElementRatings(1)) << name;
    }
  EXPECT_GT(tied, 0);
  EXPECT_EQ(ps.InterfaceCount(), tied);
  EXPECT_NE(ps.FindInterfaceByName("WECCALIFORNIA-SOUTH"), nullptr);
  EXPECT_TRUE(log_.Has("Interface records automatically inserted: " + std::to_string(tied)));

  ASSERT_TRUE(RunScript("EnterMode(RUN);\nSolvePowerFlow;")) << error_;
  for (const auto& i : ps.Interfaces()) {
    const TInterfaceElement& e = *i->GetElement(0);
    const double flow = i->GetFlow(0, false, nullptr, KyFlowMW, false, 2) * GetSBase();
    const double ties = TieFlow(ps, e.GetGroup(), e.GetOtherGroup()) * GetSBase();
    EXPECT_NEAR(flow, ties, 1e-6 * (1 + std::fabs(ties))) << i->GetName();
    EXPECT_GT(std::fabs(ties), 1.0) << i->GetName();
  }
}

// Without deleting, an interface of a generated name takes the generated data and the others
// stay, numbered on from the largest; with deleting, only the generated ones remain,
// numbered from 1, with the limits given in MVA.
TEST_F(InterfacesAutoInsertTest, ExistingInterfacesAreReplacedOrDeleted) {
  TPowerSystem& ps = *Case();
  TTRLine* branch = ps.FirstBranch();
  auto same = std::make_unique<TInterface>(&ps, 40, "CALIFORNIA-SOUTH");
  same->AddElement(KyIntElemBranch, branch, nullptr, false, true, 0.5F);
  ps.AddInterface(std::move(same));
  auto other = std::make_unique<TInterface>(&ps, 70, "Kept");
  other->AddElement(KyIntElemBranch, branch, nullptr, false, true, 1.0F);
  ps.AddInterface(std::move(other));

  ASSERT_TRUE(RunScript("InterfacesAutoInsert(AREA, NO, NO, \"\", [100, 250.5]);")) << error_;
  TInterface* replaced = ps.FindInterfaceByName("CALIFORNIA-SOUTH");
  ASSERT_NE(replaced, nullptr);
  ASSERT_EQ(replaced->ElementCount(), 1);
  EXPECT_EQ(replaced->GetElement(0)->GetElementType(), KyIntElemArea);
  EXPECT_GT(replaced->GetNumber(), 70);
  EXPECT_NEAR(replaced->GetLimit(1), 100 / GetSBase(), 1e-6);
  EXPECT_NEAR(replaced->GetLimit(2), 250.5 / GetSBase(), 1e-6);
  EXPECT_EQ(replaced->GetLimit(3), 0.0F);
  ASSERT_NE(ps.FindInterfaceByName("Kept"), nullptr);
  const int generated = ps.InterfaceCount() - 1;

  ASSERT_TRUE(RunScript("InterfacesAutoInsert(AREA, YES);")) << error_;
  EXPECT_EQ(ps.FindInterfaceByName("Kept"), nullptr);
  EXPECT_EQ(ps.InterfaceCount(), generated);
  int largest = 0;
  for (const auto& i : ps.Interfaces()) largest = std::max(largest, i->GetNumber());
  EXPECT_EQ(largest, generated);
  EXPECT_EQ(ps.GetInterfaceNamePrefix(), "");
}

// Zones are paired as areas are; the filter choice takes a pair when either group is in
// the area/zone filter; two tied groups of one name still give their interface.
TEST_F(InterfacesAutoInsertTest, ZonesFiltersAndEqualNames) {
  TPowerSystem& ps = *Case();
  int tiedZones = 0;
  for (TZone* a : ps.Zones())
    for (TZone* b : ps.Zones())
      if (a != b && a->GetName() < b->GetName() && a->IsTiedTo(b).Tied) ++tiedZones;
  ASSERT_TRUE(RunScript("InterfacesAutoInsert(ZONE, YES, NO, \"Z\");")) << error_;
  EXPECT_EQ(ps.InterfaceCount(), tiedZones);
  for (const auto& i : ps.Interfaces()) {
    EXPECT_EQ(i->GetName().rfind("Z", 0), 0U) << i->GetName();
    EXPECT_EQ(i->GetElement(0)->GetElementType(), KyIntElemZone);
  }

  TArea* california = AreaNamed("CALIFORNIA");
  TArea* south = AreaNamed("SOUTH");
  ASSERT_TRUE(california && south && california->IsTiedTo(south).Tied);
  for (TArea* a : ps.Areas()) a->SetFilterIncluded(a == south);
  ASSERT_TRUE(RunScript("InterfacesAutoInsert(AREA, YES, YES);")) << error_;
  for (const auto& i : ps.Interfaces()) {
    const TInterfaceElement& e = *i->GetElement(0);
    EXPECT_TRUE(e.GetGroup() == south || e.GetOtherGroup() == south) << i->GetName();
  }
  EXPECT_NE(ps.FindInterfaceByName("CALIFORNIA-SOUTH"), nullptr);

  for (TArea* a : ps.Areas()) a->SetFilterIncluded(true);
  south->SetName("CALIFORNIA");
  ASSERT_TRUE(RunScript("InterfacesAutoInsert(AREA, YES);")) << error_;
  TInterface* same = ps.FindInterfaceByName("CALIFORNIA-CALIFORNIA");
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->ElementCount(), 1);
}

TEST_F(InterfacesAutoInsertTest, BadArgumentsAreRefusedAndChangeNothing) {
  for (const char* statement : {"InterfacesAutoInsert(BUS);", "InterfacesAutoInsert(AREA, MAYBE);",
                                "InterfacesAutoInsert(AREA, NO, NO, \"\", [100, x]);",
                                "InterfacesAutoInsert(AREA, NO, NO, \"\", [1,2,3,4,5,6,7,8,9]);"}) {
    EXPECT_FALSE(RunScript(statement)) << statement;
    EXPECT_EQ(Case()->InterfaceCount(), 0) << statement;
  }
}

}  // namespace interfaces_auto_insert_test
}  // namespace ky
