// A solved case with a three-winding transformer and a multi-section line, and contingencies
// that open each, saved by the script command SaveCase and opened again by OpenCase: both
// objects come back with their names and fields, the contingencies name them again, and the
// base case and both contingencies solve to what they solved to before the save.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFixture.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace composite_branch_save_test {

namespace fs = std::filesystem;

// The IEEE 14-bus example with a three-winding transformer of buses 12, 13 and 14 through the
// star bus 15, and a multi-section line from bus 10 to bus 11 (circuit "2") through the dummy
// buses 16 and 17.
void BuildCase(TPowerSystem& ps) {
  TKyGenericDataModel* model = &ps;
  std::string error;
  test::TRecordingLog log;
  ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model, KyAuxFileKindAux,
                          &log, error))
      << error;
  test::LoadIntoCase(ps, R"(
DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum], CREATE)
{
15 "Star 15" 13.8 1 1
16 "Dummy 16" 13.8 1 1
17 "Dummy 17" 13.8 1 1
}
DATA (Branch [BusNum BusNum:1 LineCircuit LineR LineX LineC LineAMVA LineAMVA:1 LineAMVA:2 LineStatus], CREATE)
{
12 15 "1" 0 0.2 0 100 100 100 "Closed"
13 15 "1" 0 0.2 0 100 100 100 "Closed"
14 15 "1" 0 0.2 0 100 100 100 "Closed"
10 16 "2" 0.03 0.07 0 100 100 100 "Closed"
16 17 "2" 0.03 0.07 0 100 100 100 "Closed"
17 11 "2" 0.03 0.07 0 100 100 100 "Closed"
}
)");
  T3WXFormerData d;
  d.R12 = 0.01F;
  d.R23 = 0.012F;
  d.R31 = 0.014F;
  d.X12 = 0.3F;
  d.X23 = 0.35F;
  d.X31 = 0.4F;
  d.VariableTap = 1.0125F;
  d.NominalKV1 = d.NominalKV2 = d.NominalKV3 = 13.8F;
  T3WXFormer* xf = ps.AddThreeWindingXF(std::make_unique<T3WXFormer>(
      ps.FindBranch(12, 15, "1"), ps.FindBranch(13, 15, "1"), ps.FindBranch(14, 15, "1"), "1", d));
  xf->ApplyToWindings();
  ps.GetBusByNumber(15)->SetStarBus(true);
  auto line = std::make_unique<TMSLine>(&ps, nullptr, "2", "Harbour");
  line->SetFromBus(ps.GetBusByNumber(10));
  line->SetToBus(ps.GetBusByNumber(11));
  line->SetBus(1, ps.GetBusByNumber(16));
  line->SetBus(2, ps.GetBusByNumber(17));
  ASSERT_TRUE(ps.AddMSLine(std::move(line))->LinkSections());
  test::LoadIntoCase(ps, R"(
DATA (Contingency, [CTGLabel])
{
"Lose 3W"
   <SUBDATA CTGElement>
     "3WXFORMER 12 13 14 1 OPEN"
   </SUBDATA>
"Lose MSL"
   <SUBDATA CTGElement>
     "BRANCH 10 11 2 OPEN"
   </SUBDATA>
}
)");
}

// The voltages of every bus, in table order.
std::vector<double> Voltages(const TPowerSystem& ps) {
  std::vector<double> v;
  for (const TBus* bus : ps.Buses()) v.insert(v.end(), {bus->GetVoltPU(), bus->GetAngleRad()});
  return v;
}

void ExpectSameVoltages(const std::vector<double>& a, const std::vector<double>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << what << " value " << i;
}

// The field texts of the objects of one type. The owners' names are left out: a case read
// from a file names the owners its records give a number (the case built here has none).
std::vector<std::string> TypeFieldTexts(TPowerSystem& ps, const std::string& type) {
  std::vector<std::string> out;
  for (const std::string& text : test::CaseFieldTexts(ps))
    if (text.rfind(type + "#", 0) == 0 && text.find(" OwnerName") == std::string::npos) out.push_back(text);
  return out;
}

// Each contingency solved from the solved base case: the voltages it ends with.
std::vector<std::vector<double>> ContingencyVoltages(TPowerSystem& ps) {
  std::vector<std::vector<double>> out;
  TSystemState base(ps, false);
  base.Capture(true, false);
  for (const char* name : {"Lose 3W", "Lose MSL"}) {
    TCtgRec* record = ps.CTGSet().FindByName(name);
    EXPECT_NE(record, nullptr) << name;
    if (!record) continue;
    EXPECT_TRUE(SolveSingleContingency(ps, *record, false, false)) << name;
    out.push_back(Voltages(ps));
    base.Restore(false, true, true);
  }
  return out;
}

TEST(CompositeBranchSaveTest, BothObjectsAndTheContingenciesThatOpenThemComeBackAndSolveAlike) {
  test::RegisterScriptServices();
  RegisterContingencyEngine();
  test::TCountingLog quiet;
  IKyLogSink* const savedLog = SetKyLogSink(&quiet);
  const fs::path folder = test::UniqueTempPath("composite-save");
  fs::create_directories(folder);
  SetRunMode(false);

  auto source = std::make_unique<TOPFSystem>("Composite");
  BuildCase(*source);
  ASSERT_TRUE(test::SolveCase(*source));
  const std::vector<double> solved = Voltages(*source);
  const std::vector<std::vector<double>> outages = ContingencyVoltages(*source);
  const std::vector<std::string> xfFields = TypeFieldTexts(*source, "3WXFormer");
  const std::vector<std::string> lineFields = TypeFieldTexts(*source, "MultiSectionLine");
  ASSERT_FALSE(xfFields.empty());
  ASSERT_FALSE(lineFields.empty());
  SetModelAt(std::move(source), KyFullCaseSlot);

  const std::string file = (folder / "x.kyb").string();
  std::string error;
  TKyGenericDataModel* model = GetPowerSystem();
  ASSERT_TRUE(RunScriptText(model, &quiet, "SaveCase(\"" + file + "\", KYB);\nOpenCase(\"" + file + "\", KYB);\n",
                            error))
      << error;
  TPowerSystem& back = *GetPowerSystem();
  ASSERT_EQ(back.ThreeWindingXFCount(), 1);
  ASSERT_EQ(back.MSLineCount(), 1);
  EXPECT_EQ(back.FirstMSLine()->GetName(), "Harbour");
  EXPECT_EQ(TypeFieldTexts(back, "3WXFormer"), xfFields);
  EXPECT_EQ(TypeFieldTexts(back, "MultiSectionLine"), lineFields);
  const TCtgRec* lose3W = back.CTGSet().FindByName("Lose 3W");
  const TCtgRec* loseLine = back.CTGSet().FindByName("Lose MSL");
  ASSERT_TRUE(lose3W && loseLine);
  ASSERT_EQ(lose3W->Actions().Count(), 1);
  ASSERT_EQ(loseLine->Actions().Count(), 1);
  EXPECT_EQ(lose3W->Actions().Items(0)->TheObject, back.GetThreeWindingXF(0));
  const auto* section = dynamic_cast<const TTRLine*>(loseLine->Actions().Items(0)->TheObject);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->GetMSLine(), back.FirstMSLine());

  ASSERT_TRUE(test::SolveCase(back));
  ExpectSameVoltages(Voltages(back), solved, "base case");
  const std::vector<std::vector<double>> reopened = ContingencyVoltages(back);
  ASSERT_EQ(reopened.size(), outages.size());
  for (std::size_t k = 0; k < outages.size(); ++k) ExpectSameVoltages(reopened[k], outages[k], "contingency");

  test::ResetScriptCaseState();
  SetKyLogSink(savedLog);
  fs::remove_all(folder);
}

}  // namespace composite_branch_save_test
}  // namespace ky
