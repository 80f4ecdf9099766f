// The PV results as object types of the case: the scenario records answer the field protocol,
// the case lists them, a study's results read back through an ordinary auxiliary file load,
// and the inadequate-voltage table has one row per bus and a location per transfer level.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/PVObjectTypes.h"
#include "analysis/pv/PVResultFiles.h"
#include "analysis/pv/PVResults.h"
#include "analysis/pv/PVTestCases.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "objects/KyObjectText.h"
#include "script/ScriptCommands.h"

namespace ky {
namespace pv_object_types_test {

// The two-bus case's study with a base case of three points and a critical contingency of
// two, bus 2's voltage tracked.
class PVObjectTypes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterScriptCommands();
    RegisterAuxFileServices();
    RegisterPVObjectTypes();
  }
  void SetUp() override {
    savedLog_ = SetKyLogSink(&quiet_);
    ctg_ = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("Open line", &c_.ps));
    TKyPVResultListContainerSet& set = EnsurePVCalculator(c_.ps, "study").EnsureResults();
    base_ = set.AddScenario(nullptr);
    outage_ = set.AddScenario(ctg_);
    Fill(*base_, {0, 20, 40}, {0.98, 0.95, 0.91});
    Fill(*outage_, {0, 20}, {0.97, 0.88});
    outage_->SetCriticalInfo(KyPVReachedNose, c_.Bus2, "", 1.5F, 0.5F, nullptr);
    outage_->SetMaxShiftFromLastPoint();
  }
  void TearDown() override {
    DestroyPVCalculator();
    SetKyLogSink(savedLog_);
  }
  static void Fill(TKyPVResultListContainer& c, const std::vector<float>& shifts, const std::vector<double>& volts) {
    c.CreateResultObjects();
    for (std::size_t i = 0; i < shifts.size(); ++i) {
      c.AppendPoint(shifts[i], shifts[i], shifts[i]);
      static_cast<TKyPVResultObject*>(c.ResultAt(0))->AppendValue(volts[i]);
      c.InadequatePerPoint().emplace_back();
    }
  }
  TKyPVResultListContainerSet& Results() { return *FindPVCalculator(c_.ps)->GetResults(); }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  pv_test_cases::TOptionsGuard options_;
  pv_test_cases::TTwoBus c_;
  TCtgRec* ctg_ = nullptr;
  TKyPVResultListContainer* base_ = nullptr;
  TKyPVResultListContainer* outage_ = nullptr;
};

TEST_F(PVObjectTypes, TheCaseListsTheScenariosAndTheirQuantitiesAsRecords) {
  TKyClassList classes;
  c_.ps.GetObjectClasses(classes);
  const TKyObjectClass* cls = c_.ps.FindObjectClass("KyPVResultListContainer", false);
  ASSERT_EQ(cls, &TKyPVResultListContainerRecord::StaticClass());
  EXPECT_NE(std::find(classes.begin(), classes.end(), cls), classes.end());
  const std::optional<std::vector<TKyObject*>> records = c_.ps.GetObjectList(*cls);
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->size(), 2U);
  TKyObject& outage = *(*records)[1];
  EXPECT_EQ(outage.SGGetField(907, 0, 0, 0), "Open line");
  EXPECT_EQ(outage.SGGetField(909, 0, 0, 0), "YES");
  EXPECT_EQ(outage.SGGetField(910, 0, 0, 0), "Reached Nose");
  EXPECT_EQ(outage.SGGetField(1555, 0, 0, 0), ctg_->whoAmI(0, 0));
  EXPECT_EQ((*records)[0]->SGGetField(909, 0, 0, 0), "NO ");
  // What may be entered: the plot flag freely, the worst violation never, its inadequate
  // voltage by key-level writers only.
  EXPECT_EQ(outage.EnterAuthorityLevel(928, 0), KyAuthorityEditable);
  EXPECT_EQ(outage.EnterAuthorityLevel(930, 0), KyAuthorityNever);
  EXPECT_EQ(outage.EnterAuthorityLevel(930, 1), KyAuthorityKeyField);
  EXPECT_TRUE(outage.PutData(928, "YES"));
  EXPECT_TRUE(outage_->GetPlot());
  EXPECT_EQ(outage.GetDataModel(), &c_.ps);
  // The name is highlighted while buses of the last point lie below their cutoff.
  EXPECT_FALSE(outage.IsFieldAtLimit(907, 0));
  c_.Bus2->SetVoltPolar(0.2, 0);
  outage_->CheckBusVoltages(false, c_.ps, 0, 0, 0);
  EXPECT_TRUE(outage.IsFieldAtLimit(907, 0));
  EXPECT_FALSE(outage.IsFieldAtLimit(909, 0));
  // One record per monitored quantity of every scenario.
  const std::optional<std::vector<TKyObject*>> quantities =
      c_.ps.GetObjectList(TKyPVResultObjectRecord::StaticClass());
  ASSERT_TRUE(quantities.has_value());
  EXPECT_EQ(quantities->size(), 2U);
  EXPECT_EQ((*quantities)[0]->SGGetField(871, 0, 0, 0), base_->ResultAt(0)->GetDescription());
}

TEST_F(PVObjectTypes, AStudysResultsReadBackThroughAnAuxiliaryFileLoad) {
  const std::vector<std::string> written = WritePVAuxResults(Results(), ',');
  ASSERT_GE(written.size(), 4U);
  DestroyPVCalculator();
  TKyGenericDataModel* model = &c_.ps;
  std::string error;
  test::TRecordingLog log;
  ASSERT_TRUE(LoadAuxDataText(pv_test_cases::Joined(written), model, error, &log)) << error;
  for (const std::string& line : log.lines) ADD_FAILURE() << line;
  // A study is made for the results, its scenarios found or made by their keys.
  TKyPVCurveCalculator* calc = FindPVCalculator(c_.ps);
  ASSERT_NE(calc, nullptr);
  ASSERT_NE(calc->GetResults(), nullptr);
  ASSERT_EQ(calc->GetResults()->Count(), 2);
  EXPECT_EQ(calc->GetResults()->Container(1)->Contingency(), ctg_);
  EXPECT_EQ(WritePVAuxResults(*calc->GetResults(), ','), written);
  // Read again: the same scenarios take the values, none is added.
  ASSERT_TRUE(LoadAuxDataText(pv_test_cases::Joined(written), model, error, &quiet_)) << error;
  EXPECT_EQ(calc->GetResults()->Count(), 2);
  EXPECT_EQ(WritePVAuxResults(*calc->GetResults(), ','), written);
  // A record of a contingency the case lacks is refused and the rest is read.
  std::string text = pv_test_cases::Joined(written);
  const std::string key = "\"" + ctg_->whoAmI(0, 0) + "\"";
  text.replace(text.find(key), key.size(), "\"No such contingency\"");
  DestroyPVCalculator();
  LoadAuxDataText(text, model, error, &quiet_);
  ASSERT_NE(FindPVCalculator(c_.ps), nullptr);
  EXPECT_EQ(FindPVCalculator(c_.ps)->GetResults()->Count(), 1);
}

TEST_F(PVObjectTypes, TheAuxiliaryWriterWritesTheRecordsThatTheReaderTakesBack) {
  const std::vector<std::string> expected = WritePVAuxResults(Results(), ',');
  const std::optional<std::vector<TKyObject*>> records =
      c_.ps.GetObjectList(TKyPVResultListContainerRecord::StaticClass());
  ASSERT_TRUE(records.has_value());
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, c_.ps, error, {}, *records, nullptr,
                                                   TKyPVResultListContainerRecord::StaticClass()))
      << error;
  const std::string text = out.str();
  EXPECT_NE(text.find("KyPVResultListContainer"), std::string::npos) << text;
  EXPECT_NE(text.find("<SUBDATA KyPVResultObject>"), std::string::npos) << text;
  DestroyPVCalculator();
  TKyGenericDataModel* model = &c_.ps;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &quiet_)) << error;
  ASSERT_NE(FindPVCalculator(c_.ps), nullptr);
  EXPECT_EQ(WritePVAuxResults(*FindPVCalculator(c_.ps)->GetResults(), ','), expected) << text;
}

TEST_F(PVObjectTypes, TheInadequateVoltageTableHasARowPerBusAndALevelPerPoint) {
  TBus* bus1 = c_.ps.GetBusByNumber(1);
  base_->InadequatePerPoint()[1] = std::make_unique<TKyPVInadequateList>();
  base_->InadequatePerPoint()[2] = std::make_unique<TKyPVInadequateList>();
  TKyPVInadequateBusRecord low;
  low.Bus = c_.Bus2;
  low.Voltage = 0.85F;
  base_->InadequatePerPoint()[1]->push_back(low);
  low.Voltage = 0.8F;
  base_->InadequatePerPoint()[2]->push_back(low);
  low.Bus = bus1;
  low.Voltage = 0.89F;
  base_->InadequatePerPoint()[2]->push_back(low);
  const TPVBusInadequateVoltagesList* table = base_->InadequateVoltagesTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Levels(), (std::vector<float>{0, 20, 40}));
  ASSERT_EQ(table->Count(), 2);
  // Rows in bus-number order, whatever the order the points name them in.
  const TPVBusInadequateVoltages* first = table->Row(0);
  const TPVBusInadequateVoltages* second = table->Row(1);
  EXPECT_EQ(first->Bus(), bus1);
  EXPECT_EQ(TrimCopy(second->SGGetField(1, 0, 0, 0)), "2");
  EXPECT_EQ(second->SGGetField(1617, 0, 0, 0), "");
  EXPECT_EQ(second->SGGetField(1617, 1, 6, 3), " 0.850");
  EXPECT_EQ(second->SGGetField(1617, 2, 6, 3), " 0.800");
  EXPECT_EQ(first->SGGetField(1617, 1, 6, 3), "");
  EXPECT_EQ(second->LevelHeader(2), "   40.00");
  EXPECT_EQ(second->LevelHeader(3), "");
  bool found = true;
  second->SGGetValue(1617, 0, 0, found);
  EXPECT_FALSE(found);
  EXPECT_FLOAT_EQ(static_cast<float>(second->SGGetValue(1617, 2, 0, found)), 0.8F);
  EXPECT_TRUE(found);
  // The case lists the rows of every scenario.
  const std::optional<std::vector<TKyObject*>> rows = c_.ps.GetObjectList(TPVBusInadequateVoltages::StaticClass());
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->size(), 2U);
  // Rows handed out stay while the table does not change; a change makes a new table.
  EXPECT_EQ(base_->InadequateVoltagesTable(), table);
  base_->InadequatePerPoint()[1]->front().Voltage = 0.84F;
  const TPVBusInadequateVoltagesList* changed = base_->InadequateVoltagesTable();
  EXPECT_EQ(changed->Row(1)->SGGetField(1617, 1, 6, 3), " 0.840");
  // Without one list per point there is no table.
  outage_->InadequatePerPoint().pop_back();
  EXPECT_EQ(outage_->InadequateVoltagesTable(), nullptr);
}

// The program's study belongs to its case: once the case goes, no case made later (at the
// freed case's address, as it happens) finds the study and the old case's states in it.
TEST_F(PVObjectTypes, TheStudyGoesWithItsCase) {
  auto other = std::make_unique<TPowerSystem>("other");
  EnsurePVCalculator(*other, "other study");
  EXPECT_EQ(PVStudyName(), "other study");
  other.reset();
  EXPECT_EQ(PVStudyName(), "");
}

}  // namespace pv_object_types_test
}  // namespace ky
