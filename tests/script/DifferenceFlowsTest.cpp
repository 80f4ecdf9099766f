// The stored base case and difference flows through scripts: a solved case stored as the
// base case shows zero differences and base values equal to present ones on every element,
// changes show as present minus base, a snapshot relinks to another case by the chosen keys,
// and the four commands refuse without a base case.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case/basecase/BaseCase.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "grids/filters/FilterList.h"
#include "network/BCKeptValues.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "objects/KyLabels.h"
#include "case/OPFSystem.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace difference_flows_test {

namespace fs = std::filesystem;

const std::string kWecc = std::string(KY_TEST_DATA_DIR) + "/formats/raw/wecc240_v32.raw";

std::uint16_t Field(const char* variable) { return *FindFieldTypeByVariableName(variable); }

// Every object of the kinds that keep base-case records.
std::vector<const TKyObject*> ObjectsWithRecords(TPowerSystem& ps) {
  std::vector<const TKyObject*> objects;
  for (TBus* bus : ps.Buses()) {
    objects.push_back(bus);
    for (TBusLoad* load : bus->Loads()) objects.push_back(load);
    for (TSwitchedSHunt* s : bus->SwitchedShunts()) objects.push_back(s);
  }
  for (TGen* gen : ps.Gens()) objects.push_back(gen);
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) objects.push_back(b);
  for (int slot = 1; slot <= ps.DCLineCount(); ++slot) objects.push_back(ps.GetDCLine(slot));
  for (int i = 0; i < ps.MTDCRecords().Count(); ++i) objects.push_back(ps.MTDCRecords().GetItem(i));
  for (TArea* a : ps.Areas()) objects.push_back(a);
  for (int slot = 1; slot <= ps.ZoneCount(); ++slot) objects.push_back(ps.GetZone(slot));
  for (int i = 0; i < ps.SubstationCount(); ++i) objects.push_back(ps.GetSubstation(i));
  for (int i = 0; i < ps.SuperAreaCount(); ++i) objects.push_back(ps.GetSuperArea(i));
  for (int i = 0; i < ps.Owners().Count(); ++i) objects.push_back(ps.Owners().GetOwner(i));
  for (int i = 0; i < ps.InjectionGroupCount(); ++i) objects.push_back(ps.GetInjectionGroup(i));
  for (const auto& i : ps.Interfaces()) objects.push_back(i.get());
  return objects;
}

// The fields (and locations) an object's type offers.
std::vector<std::pair<std::uint16_t, int>> OfferedFields(const TKyObject& object,
                                                         const IKyObjectDataModel* model) {
  std::vector<std::pair<std::uint16_t, int>> fields;
  for (int t = 1; t < KyFieldTypeCount; ++t) {
    int highest = 0;
    if (object.Class().SGGetFieldAvail(static_cast<std::uint16_t>(t), 0, highest, model).empty()) continue;
    for (int loc = 0; loc <= std::min(highest, 3); ++loc) fields.emplace_back(static_cast<std::uint16_t>(t), loc);
  }
  return fields;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6 + 1e-6 * std::fabs(b); }

class DifferenceFlowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
  }
  void SetUp() override {
    SetRunMode(false);
    SetAppSubMode(0);
    folder_ = test::UniqueTempPath("diffflows");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    ClearBaseCase(Case(), false);
    FreeModelAt(KyFullCaseSlot);
    SetRunMode(false);
    SetAppSubMode(0);
    std::string message;
    TTesEnvironmentOptions::setKiloOrMega(0, message);
    TTesEnvironmentOptions::setAutoSaveBaseCaseOnLoad(0);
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
    return LoadAuxFile(file, model, KyAuxFileKindAux, &log_, error_);
  }
  // Opens and solves the WECC case.
  void OpenSolved() {
    ASSERT_TRUE(RunScript("OpenCase(\"" + kWecc + "\", PTI);\nEnterMode(RUN);\nSolvePowerFlow;"))
        << error_;
    ASSERT_NE(Case(), nullptr);
  }
  double Value(const TKyObject& o, std::uint16_t field, int location, int mode) {
    Case()->SetModelMode(mode, false);
    bool valid = false;
    return static_cast<double>(o.SGGetValue(field, location, mode, valid));
  }

  fs::path folder_;
  test::TRecordingLog log_;
  std::string error_;
};

TEST_F(DifferenceFlowsTest, StoredSolvedCaseShowsNoDifferenceAndBaseEqualsPresent) {
  OpenSolved();
  ASSERT_TRUE(RunScript("DiffFlowSetAsBase;\nDiffFlowMode(DIFF);")) << error_;
  TPowerSystem& ps = *Case();
  EXPECT_EQ(ps.GetModelMode(), KyModelModeDifference);
  ASSERT_NE(GetBaseCase(), nullptr);
  EXPECT_EQ(GetBaseCase()->UnlinkedCount(), 0);
  int kept = 0;
  for (const TKyObject* object : ObjectsWithRecords(ps)) {
    const auto* data = dynamic_cast<const TKyDataObject*>(object);
    ASSERT_TRUE(data && data->GetBaseCaseRecord()) << object->Class().objectName();
    for (const auto& [field, location] : OfferedFields(*object, &ps)) {
      bool valid0 = false, valid1 = false, valid2 = false;
      ps.SetModelMode(0, false);
      const double present = static_cast<double>(object->SGGetValue(field, location, 0, valid0));
      const std::string presentText = object->SGGetField(field, location, 0, 4);
      ps.SetModelMode(1, false);
      const double base = static_cast<double>(object->SGGetValue(field, location, 1, valid1));
      const std::string baseText = object->SGGetField(field, location, 0, 4);
      ps.SetModelMode(2, false);
      const double difference = static_cast<double>(object->SGGetValue(field, location, 2, valid2));
      SCOPED_TRACE(object->Class().objectName() + " " + std::string(KyFieldCapRec(field).VariableName) + ":" +
                   std::to_string(location));
      EXPECT_EQ(baseText, presentText);
      if (!valid0) continue;
      EXPECT_TRUE(Near(base, present)) << base << " vs " << present;
      // A kept field reads 0; a field the record does not keep answers its present value.
      EXPECT_TRUE(Near(difference, 0) || Near(difference, present)) << difference;
      if (present != 0 && Near(difference, 0)) ++kept;
    }
  }
  EXPECT_GT(kept, 1000);
  // The bus's device totals by kind: base equals present, no difference.
  int shuntBuses = 0;
  for (const TBus* bus : ps.Buses()) {
    shuntBuses += bus->SwitchedShunts().empty() ? 0 : 1;
    for (int which = 0; which <= 3; ++which) {
      EXPECT_DOUBLE_EQ(bus->SumGenLimitOf(which, 1, true), bus->SumGenLimitOf(which, 0, true));
      EXPECT_NEAR(bus->SumGenLimitOf(which, 2, true), 0.0, 1e-6);
    }
    for (int which = 0; which <= 2; ++which)
      for (bool flag : {false, true}) {
        EXPECT_NEAR(bus->GetSwitchedShuntTotalOf(1, which, flag), bus->GetSwitchedShuntTotalOf(0, which, flag), 1e-9);
        EXPECT_NEAR(bus->GetSwitchedShuntTotalOf(2, which, flag), 0.0, 1e-9);
        EXPECT_NEAR(bus->GetSwitchedShuntLimitTotalOf(2, which, flag), 0.0, 1e-9);
      }
  }
  EXPECT_GT(shuntBuses, 0);
  // Case totals by mode.
  for (int q = 1; q <= 2; ++q) {
    EXPECT_DOUBLE_EQ(CaseLoadView(ps, 1, q), CaseLoadTotal(ps, q));
    EXPECT_NEAR(CaseLoadView(ps, 2, q), 0.0, 1e-12);
    EXPECT_NEAR(CaseGenerationView(ps, 2, q), 0.0, 1e-12);
    EXPECT_NEAR(CaseLossView(ps, 2, q), 0.0, 1e-12);
    EXPECT_NEAR(CaseShuntView(ps, 2, q), 0.0, 1e-12);
  }
}

TEST_F(DifferenceFlowsTest, ChangesShowAsPresentMinusBaseScaledAfterSubtracting) {
  OpenSolved();
  TPowerSystem& ps = *Case();
  TBus* loadBus = nullptr;
  for (TBus* bus : ps.Buses())
    if (!bus->Loads().empty() && !loadBus) loadBus = bus;
  ASSERT_NE(loadBus, nullptr);
  TTRLine* line = ps.FirstBranch();
  while (line && (line->IsOpen() || line->IsTransformer())) line = line->NextBranch();
  ASSERT_NE(line, nullptr);
  TBus* genBus = ps.Gens().front()->GetBus();
  const int loadNum = loadBus->GetBusNum();
  const std::string loadID = loadBus->Loads().front()->GetID();
  ASSERT_TRUE(RunScript("DiffFlowSetAsBase;")) << error_;
  const int gensBefore = static_cast<int>(ps.Gens().size());
  const double baseLoadMW = Value(*loadBus->Loads().front(), Field("LoadMW"), 0, 0);
  const double baseLoadSMW = Value(*loadBus->Loads().front(), Field("LoadSMW"), 0, 0);
  const double baseLineMW = Value(*line, Field("LineMW"), 0, 0);
  const double baseAreaLoad = Value(*ps.Areas().front(), Field("BGLoadMW"), 0, 0);
  const double baseTotalLoad = CaseLoadTotal(ps, 1);
  ASSERT_TRUE(RunScript(
      "EnterMode(EDIT);\n"
      "SetData(Load, [BusNum, LoadID, LoadSMW], [" + std::to_string(loadNum) + ", \"" + loadID +
      "\", " + std::to_string(baseLoadSMW + 50) + "]);\n"
      "SetData(Branch, [BusNum, BusNum:1, LineCircuit, LineStatus], [" +
      std::to_string(line->GetFromBus()->GetBusNum()) + ", " + std::to_string(line->GetToBus()->GetBusNum()) +
      ", \"" + line->GetCircuit() + "\", OPEN]);\n"
      "CreateData(Gen, [BusNum, GenID, GenStatus, GenMW, GenMVR, GenMWMin, GenMWMax, GenMVRMax, "
      "GenMVRMin, GenAGCAble, GenAVRAble, GenVoltSet], [" +
      std::to_string(genBus->GetBusNum()) + ", \"N9\", Closed, 25, 0, 0, 100, 50, -50, NO, NO, 1.0]);\n"
      "EnterMode(RUN);\nSolvePowerFlow;"))
      << error_;
  ASSERT_EQ(static_cast<int>(ps.Gens().size()), gensBefore + 1);
  TBusLoad* load = ps.GetLoadByBusAndID(loadNum, loadID);
  TGen* added = ps.GetGenByBusAndID(genBus->GetBusNum(), "N9");
  ASSERT_TRUE(load && added);
  for (int kilo = 0; kilo <= 1; ++kilo) {
    SCOPED_TRACE(kilo ? "kW" : "MW");
    std::string message;
    ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(kilo, message));
    const double unit = kilo ? 1000.0 : 1.0;
    struct Row {
      const TKyObject* Object;
      const char* Variable;
      double Base;
    };
    const Row rows[] = {{load, "LoadMW", baseLoadMW},
                        {line, "LineMW", baseLineMW},
                        {ps.Areas().front(), "BGLoadMW", baseAreaLoad}};
    for (const Row& r : rows) {
      SCOPED_TRACE(r.Variable);
      const double present = Value(*r.Object, Field(r.Variable), 0, 0);
      EXPECT_NEAR(Value(*r.Object, Field(r.Variable), 0, 1), r.Base * unit, 1e-6 * unit);
      EXPECT_NEAR(Value(*r.Object, Field(r.Variable), 0, 2), present - r.Base * unit, 1e-6 * unit);
    }
    EXPECT_NEAR(Value(*load, Field("LoadSMW"), 0, 2), 50 * unit, 1e-3 * unit);
    // The opened line carries nothing now: its difference is minus its base flow.
    EXPECT_NEAR(Value(*line, Field("LineMW"), 0, 2), -baseLineMW * unit, 1e-6 * unit);
    // The new unit has no record: present MW in Base mode, its full MW as difference.
    EXPECT_NEAR(Value(*added, Field("GenMW"), 0, 1), 25 * unit, 1e-4 * unit);
    EXPECT_NEAR(Value(*added, Field("GenMW"), 0, 2), 25 * unit, 1e-4 * unit);
  }
  // Case totals follow the mode; counts do not.
  EXPECT_NEAR(CaseLoadView(ps, 1, 1), baseTotalLoad, 1e-9);
  EXPECT_NEAR(CaseLoadView(ps, 2, 1), CaseLoadTotal(ps, 1) - baseTotalLoad, 1e-12);
  EXPECT_GT(CaseLoadView(ps, 2, 1), 0.0);
  const double genCount = Value(*ps.Areas().front(), Field("GenNum"), 0, 0);
  EXPECT_EQ(Value(*ps.Areas().front(), Field("GenNum"), 0, 2), genCount);
}

TEST_F(DifferenceFlowsTest, CommandsRefuseWithoutABaseCaseAndChangeNothing) {
  OpenSolved();
  TPowerSystem& ps = *Case();
  struct Row {
    const char* Statement;
    const char* Text;
  };
  const Row rows[] = {
      {"DiffFlowMode(BASE);", "Can not change to BASE or DIFFERENCE mode because no Base Case has been saved."},
      {"DiffFlowMode(\"diff\");", "Can not change to BASE or DIFFERENCE mode because no Base Case has been saved."},
      {"DiffFlowKeyType(SECONDARY);", "Can not change the base case Key Type because no Base Case has been saved."},
      {"DiffFlowMode(X);", "Script action \"DiffFlowMode\" must specify the mode to be PRESENT, BASE, or DIFF."},
      {"DiffFlowKeyType(NUMBER);",
       "Script action \"DiffFlowKeyType\" must specify the key type to be Primary, Secondary or Label."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Statement);
    log_.Clear();
    EXPECT_FALSE(RunScript(r.Statement));
    EXPECT_TRUE(log_.Has(r.Text) || error_.find(r.Text) != std::string::npos) << error_;
    EXPECT_EQ(GetBaseCase(), nullptr);
    EXPECT_EQ(ps.GetModelMode(), KyModelModePresent);
  }
  // With a base case: a wrong letter changes neither mode nor key kind.
  ASSERT_TRUE(RunScript("DiffFlowSetAsBase;\nDiffFlowMode(BASE);")) << error_;
  EXPECT_FALSE(RunScript("DiffFlowMode(Q);"));
  EXPECT_FALSE(RunScript("DiffFlowKeyType(Z);"));
  EXPECT_EQ(ps.GetModelMode(), KyModelModeBaseCase);
  EXPECT_EQ(GetBaseCase()->KeyKind(), KyBaseCaseKeyPrimary);
  // Clearing while Base is shown returns to present values.
  ASSERT_TRUE(RunScript("DiffFlowClearBase;")) << error_;
  EXPECT_EQ(GetBaseCase(), nullptr);
  EXPECT_EQ(ps.GetModelMode(), KyModelModePresent);
  EXPECT_EQ(ps.Buses().front()->GetBaseCaseRecord(), nullptr);
}

TEST_F(DifferenceFlowsTest, OpeningACaseKeepsOrTakesTheBaseCaseByTheOption) {
  test::TRecordingLog installed;
  IKyLogSink* before = SetKyLogSink(&installed);
  const std::string open = "OpenCase(\"" + kWecc + "\", PTI);";
  struct Row {
    int Option;
    bool StoredBefore;
    bool Captures;
  };
  const Row rows[] = {{0, false, false}, {0, true, false}, {1, false, true}, {1, true, false}, {2, true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.Option) + (r.StoredBefore ? " with a base case" : ""));
    ClearBaseCase(Case(), false);
    ASSERT_TRUE(RunScript(open)) << error_;
    TPSBaseCase* stored = r.StoredBefore ? SetPresentAsBaseCase(*Case(), KyBaseCaseKeySecondary) : nullptr;
    TTesEnvironmentOptions::setAutoSaveBaseCaseOnLoad(r.Option);
    installed.Clear();
    ASSERT_TRUE(RunScript(open)) << error_;
    EXPECT_EQ(installed.Has("stored as the base case") || installed.Has("KYS_Log_AutoSettingBaseCaseForDiffFlows"), r.Captures)
        << (installed.lines.empty() ? std::string() : installed.lines.back());
    if (r.Captures) {
      ASSERT_NE(GetBaseCase(), nullptr);
      EXPECT_EQ(GetBaseCase()->Case(), Case());
      // A capture keeps the key kind stored before.
      EXPECT_EQ(GetBaseCase()->KeyKind(), r.StoredBefore ? KyBaseCaseKeySecondary : KyBaseCaseKeyPrimary);
      EXPECT_NE(Case()->Buses().front()->GetBaseCaseRecord(), nullptr);
    } else if (r.StoredBefore) {
      // Kept for the opened case, linked when Base or Difference is asked for.
      ASSERT_EQ(GetBaseCase(), stored);
      EXPECT_TRUE(stored->NeedsRelink());
      EXPECT_EQ(Case()->Buses().front()->GetBaseCaseRecord(), nullptr);
      ASSERT_TRUE(RunScript("EnterMode(RUN);\nDiffFlowMode(BASE);")) << error_;
      EXPECT_FALSE(stored->NeedsRelink());
      EXPECT_EQ(stored->UnlinkedCount(), 0);
      EXPECT_NE(Case()->Buses().front()->GetBaseCaseRecord(), nullptr);
      // Edit mode shows present values.
      ASSERT_TRUE(RunScript("EnterMode(EDIT);")) << error_;
      EXPECT_EQ(Case()->GetModelMode(), KyModelModePresent);
      SetRunMode(false);
      SetAppSubMode(0);
    } else {
      EXPECT_EQ(GetBaseCase(), nullptr);
    }
  }
  SetKyLogSink(before);
}

// A small case saved and opened again: buses 1 to 3 (Alpha labelled "A1"), lines 1-2 and 2-3,
// nomograms "Kept" and "Gone", multi-terminal DC records 7 and 9. The modified case renumbers
// Alpha (1 -> 11), drops its label and the 2-3 line's to bus name match (Gamma -> Gamma2),
// renames nomogram "Gone" and renumbers record 9.
void BuildSmall(TPowerSystem& ps, bool modified) {
  ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "A");
  ps.AddZone(nullptr, 1, false, "Z");
  const int alpha = modified ? 11 : 1;
  ps.InsertBus(new TBus(&ps, "Alpha", alpha, 1, 1, KyBusTypeSlack, 1.0, 0.0, 138, 0, 0), true);
  ps.InsertBus(new TBus(&ps, "Beta", 2, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), true);
  ps.InsertBus(new TBus(&ps, modified ? "Gamma2" : "Gamma", 3, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), true);
  for (const auto& [a, b] : {std::pair{alpha, 2}, std::pair{2, 3}}) {
    auto* line = new TTRLine(ps.GetBusByNumber(a), ps.GetBusByNumber(b), "1", 1, KyBranchDeviceLine);
    line->SetX(0.1);
    EXPECT_TRUE(ps.InsertBranch(line));
  }
  ps.AddNomogram(std::make_unique<TNomogram>("Kept", &ps));
  ps.AddNomogram(std::make_unique<TNomogram>(modified ? "Renamed" : "Gone", &ps));
  ps.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps, 1, 0, 0, 0, KyMTDCModeBlocked, 7));
  ps.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps, 1, 0, 0, 0, KyMTDCModeBlocked, modified ? 8 : 9));
  ps.CreateLabelManager();
  if (!modified) ps.LabelManager()->AddLabel("A1", ps.GetBusByNumber(alpha), true);
  ps.LabelManager()->AddLabel("B2", ps.GetBusByNumber(2), true);
}

TEST_F(DifferenceFlowsTest, RelinkMatrixAfterOpeningAModifiedFile) {
  TOPFSystem original("Original");
  BuildSmall(original, false);
  TOPFSystem modified("Modified");
  BuildSmall(modified, true);
  const std::string file = (folder_ / "modified.kyb").string();
  std::uint8_t type = 0;
  std::string error;
  ASSERT_TRUE(SaveCaseFile(type, file, modified, &error)) << error;
  TPSBaseCase* bc = SetPresentAsBaseCase(original, KyBaseCaseKeyPrimary);
  TTesEnvironmentOptions::setAutoSaveBaseCaseOnLoad(0);
  ASSERT_TRUE(RunScript("OpenCase(\"" + file + "\");\nEnterMode(RUN);\nDiffFlowMode(DIFF);")) << error_;
  ASSERT_EQ(GetBaseCase(), bc);
  ASSERT_EQ(bc->Case(), Case());
  struct Row {
    const char* Key;
    std::array<const char*, 3> Buses;
    std::array<const char*, 2> Branches;
  };
  const Row rows[] = {
      {"SECONDARY", {"valid", "valid", "No Bus"}, {"valid", "No To Bus"}},
      {"LABEL", {"No Label", "valid", "No Label"}, {"No Label", "No Label"}},
      {"PRIMARY", {"No Bus", "valid", "valid"}, {"No From Bus", "valid"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Key);
    ASSERT_TRUE(RunScript(std::string("DiffFlowKeyType(") + r.Key + ");")) << error_;
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(bc->Buses()[i]->GetLinkStatusText(), r.Buses[i]) << i;
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_EQ(bc->Branches()[i].Rec->GetLinkStatusText(), r.Branches[i]) << i;
    // Nomograms match by name and multi-terminal DC records by number, whatever the key.
    EXPECT_EQ(bc->Nomograms()[0]->GetLinkStatusText(), "valid");
    EXPECT_EQ(bc->Nomograms()[1]->GetLinkStatusText(), "No Nomogram");
    EXPECT_EQ(bc->MTDCRecords()[0]->GetLinkStatusText(), "valid");
    EXPECT_EQ(bc->MTDCRecords()[1]->GetLinkStatusText(), "No MT DC Record");
    EXPECT_EQ(Case()->FindNomogramByName("Kept")->GetBaseCaseRecord(), bc->Nomograms()[0].get());
    EXPECT_EQ(Case()->GetMTDCByNumber(7)->GetBaseCaseRecord(), bc->MTDCRecords()[0].get());
    EXPECT_EQ(Case()->GetMTDCByNumber(8)->GetBaseCaseRecord(), nullptr);
  }
  // The records go to auxiliary output like other objects: primary keys, Alpha missing.
  const std::string out = (folder_ / "records.aux").string();
  ASSERT_TRUE(RunScript("SaveData(\"" + out + "\", AUXDEF, BaseCaseBus, [BusNum, BusName, SOID1], []);"))
      << error_;
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("BaseCaseBus"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Alpha\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"No Bus\""), std::string::npos) << text;
}

}  // namespace difference_flows_test
}  // namespace ky
