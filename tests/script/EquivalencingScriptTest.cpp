// Equivalents by script on public cases: the IEEE 118-bus case split in halves keeps its study
// voltages and flows when the external half becomes its equivalent and the case is solved
// again; the external system deleted or saved (with and without its ties) by script; a
// refusal under the DC approximation leaves the case as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "case/tools/Scaling.h"
#include "files/AuxFileLoader.h"
#include "files/CaseFileDispatch.h"
#include "formats/CaseFormats.h"
#include "foundation/StringClass.h"
#include "grids/filters/FilterList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "script/ScriptCommands.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace equivalencing_script_test {

namespace fs = std::filesystem;

std::string SharedData() { return KY_SHARED_DATA_DIR; }

// Tests here drive the program as a user would: statements are written to a script file, loaded
// through the aux file loader, and the model in KyFullCaseSlot is then inspected. That slot, the
// run mode, the sub mode and the equivalent's impedance limit are global, so SetUp and TearDown
// put them back around each test. A test calls Open first, since the other commands need a case in
// the slot.
class EquivalencingScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
  }
  void SetUp() override {
    // Checked first: a fatal failure here ends SetUp and skips the test body, but TearDown still
    // runs, with folder_ empty and maxImpedance_ at its initial 2.5.
    ASSERT_TRUE(test::SharedDataFile(SharedData() + "/cases/raw/ieee118_v33_gridpack.raw"));
    SetRunMode(false);
    SetAppSubMode(0);
    folder_ = test::UniqueTempPath("equivscript");
    fs::create_directories(folder_);
    // Kept because the limit is a static option that outlives the case; without it, a test that
    // raises the limit would change the tests after it.
    maxImpedance_ = TEquivOptions::getEquivMaxLineImpedance();
  }
  void TearDown() override {
    std::string message;
    TEquivOptions::setEquivMaxLineImpedance(maxImpedance_, message);
    // The cast gives null when the slot is empty or holds another kind of model, as after a failed
    // open. The DC flag has to be cleared before the next statement frees the case.
    TPowerSystem* open = dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot));
    if (open) open->SetUseDCApprox(false, false);
    FreeModelAt(KyFullCaseSlot);
    SetRunMode(false);
    SetAppSubMode(0);
    ClearScriptRunEnd();
    SetScriptRunMode(KyScriptRunNone);
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, so leftover files
    // can't fail a test.
    fs::remove_all(folder_, ec);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Wraps the statements in a SCRIPT section and loads the file into the open case. Returns the
  // loader's verdict and leaves its reason in error_, which is cleared first so that a message
  // belongs to this run alone. The same file is overwritten on every call.
  bool Run(const std::string& statements) {
    const std::string file = Path("equiv.aux");
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and closed before LoadAuxFile reads it.
    std::ofstream(file, std::ios::binary) << "SCRIPT\n{\n" << statements << "\n}\n";
    // Stands in as the model while the slot is empty, as for the first OpenCase. It dies when Run
    // returns, so callers take the opened case from the slot.
    TPowerSystem scratch("scratch");
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    if (!model) model = &scratch;
    error_.clear();
    return LoadAuxFile(file, model, KyAuxFileKindAux, &log_, error_);
  }
  // Returns null both when the script is refused and when the slot holds no TPowerSystem; error_
  // has the loader's message in the first case.
  TPowerSystem* Open(const std::string& file) {
    if (!Run("OpenCase(\"" + file + "\", PTI);")) return nullptr;
    return dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot));
  }
  // Returns void because ASSERT_EQ needs it. A failed assertion leaves only this helper: the
  // failure is recorded, but the calling test runs on.
  static void Solve(TPowerSystem& ps) {
    TSolutionOptionsScope scope;
    TTesSolutionDefaults& o = scope.Values();
    // Area interchange, taps, shunts and phase shifters are held still, so that solves before and
    // after a change differ only by the network itself.
    o.ChkAreaInt = false;
    o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
    // Far tighter than the 1e-5 voltage comparison, so leftover mismatch doesn't blur the result.
    o.ConvergenceTol = 1e-10L;
    o.MaxItr = {50, 40};
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
    ASSERT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  }
  // The half of the buses without the main slack bus becomes external.
  static std::set<int> MarkHalfExternal(TPowerSystem& ps) {
    // 59 cuts the numbers 1 to 118 into equal halves. With a slack bus numbered 69, say, slackLow
    // is false and buses 1 to 59 become external; the study half keeps its angle reference either
    // way.
    const bool slackLow = ps.GetMainSlackBus()->GetBusNum() <= 59;
    std::set<int> external;
    for (int slot = 1; slot <= ps.BusCount(); ++slot) {
      TBus* bus = ps.GetBus(slot);
      const bool low = bus->GetBusNum() <= 59;
      // Written for both halves, so a mark left from earlier is overwritten. Returns below as bus
      // numbers, which still identify buses once the external ones are gone.
      bus->SetExternal(low != slackLow);
      if (low != slackLow) external.insert(bus->GetBusNum());
    }
    return external;
  }

  test::TRecordingLog log_;
  std::string error_;
  fs::path folder_;
  double maxImpedance_ = 2.5;
};

// The equivalent with every equivalent line kept holds the study system's operating point.
TEST_F(EquivalencingScriptTest, EquivalentOfHalfTheIEEE118CaseKeepsStudyVoltagesAndFlows) {
  TPowerSystem* ps = Open(SharedData() + "/cases/raw/ieee118_v33_gridpack.raw");
  ASSERT_NE(ps, nullptr) << error_;
  // A generator regulating a bus in the other half would lose its target when that half is
  // removed. Done before the first solve so that both solves use the same voltage control.
  for (TGen* gen : ps->Gens()) gen->SetRegBus(gen->GetBus());
  Solve(*ps);
  const std::set<int> external = MarkHalfExternal(*ps);
  // Complex values let one distance cover magnitude and angle together.
  std::map<int, std::complex<double>> voltages;
  for (int slot = 1; slot <= ps->BusCount(); ++slot)
    if (const TBus* bus = ps->GetBus(slot); !external.count(bus->GetBusNum()))
      voltages[bus->GetBusNum()] = std::polar(bus->GetVoltPU(), bus->GetAngleRad());
  // Holds only branches with both ends in the study half; tie lines go away with their external
  // ends and have nothing to compare with.
  std::map<std::string, double> flows;
  // The circuit keeps parallel lines between the same two buses apart.
  auto key = [](TTRLine* b) {
    return std::to_string(b->GetFromBus()->GetBusNum()) + "-" + std::to_string(b->GetToBus()->GetBusNum()) + "-" +
           b->GetCircuit();
  };
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch())
    if (!external.count(b->GetFromBus()->GetBusNum()) && !external.count(b->GetToBus()->GetBusNum()))
      flows[key(b)] = b->GetMWFlowAtBus(b->GetFromBus(), false) * GetDisplaySBase();

  std::string message;
  // A limit this high keeps high-impedance equivalent lines, too. Dropping them would alter the
  // reduced network and move the study voltages.
  ASSERT_TRUE(TEquivOptions::setEquivMaxLineImpedance(1e9, message)) << message;
  ASSERT_TRUE(Run("Equivalence;")) << error_;
  // Fetched from the slot again rather than trusting that the command kept the same model object.
  ps = dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot));
  ASSERT_EQ(ps->BusCount(), static_cast<int>(voltages.size()));
  int equivalentLines = 0;
  // Adds one for each branch whose circuit starts with 99, the mark by which this test recognises
  // equivalent lines.
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) equivalentLines += b->GetCircuit().starts_with("99");
  EXPECT_GT(equivalentLines, 0);
  Solve(*ps);
  for (const auto& [number, v] : voltages) {
    const TBus* bus = ps->GetBusByNumber(number);
    ASSERT_NE(bus, nullptr) << number;
    EXPECT_LE(std::abs(std::polar(bus->GetVoltPU(), bus->GetAngleRad()) - v), 1e-5) << "bus " << number;
  }
  // Equivalent lines have keys that were not recorded and are skipped. The final count then shows
  // that no recorded study branch was lost, which the loop alone would miss.
  int compared = 0;
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) {
    auto found = flows.find(key(b));
    if (found == flows.end()) continue;
    ++compared;
    EXPECT_NEAR(b->GetMWFlowAtBus(b->GetFromBus(), false) * GetDisplaySBase(), found->second, 0.01) << key(b);
  }
  EXPECT_EQ(compared, static_cast<int>(flows.size()));
}

TEST_F(EquivalencingScriptTest, EquivalenceUnderTheDCApproximationIsRefusedAndChangesNothing) {
  TPowerSystem* ps = Open(SharedData() + "/cases/raw/ieee118_v33_gridpack.raw");
  ASSERT_NE(ps, nullptr) << error_;
  // Gives the command an external system to work on, so the DC flag is what stands in its way; the
  // error text is checked to confirm that.
  MarkHalfExternal(*ps);
  ps->SetUseDCApprox(true, false);
  EXPECT_FALSE(Run("Equivalence;"));
  EXPECT_NE(error_.find("DC approximation"), std::string::npos) << error_;
  EXPECT_EQ(ps->BusCount(), 118);
}

// Deleting and saving the external system by script; a saved file reopens with exactly the
// external buses (and, with ties, their study terminals).
TEST_F(EquivalencingScriptTest, ExternalSystemSavedWithAndWithoutTiesAndDeleted) {
  const std::string source = SharedData() + "/cases/raw/ieee118_v33_gridpack.raw";
  TPowerSystem* ps = Open(source);
  ASSERT_NE(ps, nullptr) << error_;
  const std::set<int> external = MarkHalfExternal(*ps);
  // Starts from the external buses and gains both ends of every branch that crosses the boundary.
  // One end is already in the set, so each tie adds at most its study terminal.
  std::set<int> withTies = external;
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch())
    if (b->GetFromBus()->IsExternal() != b->GetToBus()->IsExternal()) {
      withTies.insert(b->GetFromBus()->GetBusNum());
      withTies.insert(b->GetToBus()->GetBusNum());
    }
  // Without a tie the two kinds of file would have the same expected buses and the comparison
  // would prove nothing.
  ASSERT_GT(withTies.size(), external.size());
  // The YES in third place asks for the ties. Both file types are saved with and without them.
  ASSERT_TRUE(Run("SaveExternalSystem(\"" + Path("ext.kyb") + "\");\nSaveExternalSystem(\"" + Path("ties.kyb") +
                  "\", KYB, YES);\nSaveExternalSystem(\"" + Path("ext.raw") + "\");\nSaveExternalSystem(\"" +
                  Path("ties.raw") + "\", \"\", YES);"))
      << error_;
  EXPECT_EQ(ps->BusCount(), 118);
  struct TCaseFile {
    std::string Name;
    std::set<int> Buses;
  };
  for (const TCaseFile& file : {TCaseFile{"ext.kyb", external}, TCaseFile{"ties.kyb", withTies},
                                TCaseFile{"ext.raw", external}, TCaseFile{"ties.raw", withTies}}) {
    // Replaces the case in the slot, so ps is not used again until the source has been reopened
    // after the loop.
    ASSERT_TRUE(Run("OpenCase(\"" + Path(file.Name) + "\");")) << error_;
    const auto* saved = dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot));
    std::set<int> buses;
    for (int slot = 1; slot <= saved->BusCount(); ++slot) buses.insert(saved->GetBus(slot)->GetBusNum());
    EXPECT_EQ(buses, file.Buses) << file.Name;
  }
  ps = Open(source);
  ASSERT_NE(ps, nullptr) << error_;
  // The same file gives the same slack bus and hence the same split, so the set external from the
  // first opening still applies.
  MarkHalfExternal(*ps);
  ASSERT_TRUE(Run("DeleteExternalSystem;")) << error_;
  ps = dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot));
  EXPECT_EQ(ps->BusCount(), 118 - static_cast<int>(external.size()));
  for (int slot = 1; slot <= ps->BusCount(); ++slot) EXPECT_FALSE(external.count(ps->GetBus(slot)->GetBusNum()));
}

// Scale by script: new totals turn into factors of the selection's totals; bad arguments are
// refused before anything changes.
TEST_F(EquivalencingScriptTest, ScaleToNewTotalsOfTheSelectedBuses) {
  TPowerSystem* ps = Open(SharedData() + "/cases/raw/ieee118_v33_gridpack.raw");
  ASSERT_NE(ps, nullptr) << error_;
  for (int number : {1, 2, 3}) ps->GetBusByNumber(number)->SetBusScale(true);
  const TScaleTotals before = GetScaleTotals(*ps, TScaleGroupKind::Bus);
  // New totals are reached by a factor, new over old, which needs a load other than zero to start
  // from.
  ASSERT_GT(before.LoadMW, 0);
  const double other = ps->GetBusByNumber(4)->Loads().empty() ? 0 : ps->GetBusByNumber(4)->Loads()[0]->GetSMW();
  ASSERT_TRUE(Run("Scale(LOAD, MW, [150, 40], BUS);")) << error_;
  const TScaleTotals after = GetScaleTotals(*ps, TScaleGroupKind::Bus);
  // Totals are kept per unit, so they are multiplied by the base before being compared with the
  // 150 MW and 40 Mvar of the script.
  EXPECT_NEAR(after.LoadMW * GetDisplaySBase(), 150, 1e-3);
  EXPECT_NEAR(after.LoadMvar * GetDisplaySBase(), 40, 1e-3);
  if (!ps->GetBusByNumber(4)->Loads().empty()) {
    // Compared exactly, as a load outside the selection must not be touched even by rounding.
    EXPECT_EQ(ps->GetBusByNumber(4)->Loads()[0]->GetSMW(), other);
  }
  // Each statement breaks one thing: an unknown kind, too many values, a value that is no number,
  // an unknown method, and the two mismatched uses of INJECTIONGROUP.
  for (const char* bad : {"Scale(LOADS, FACTOR, [2], BUS);", "Scale(LOAD, FACTOR, [2, 3, 4], BUS);",
                          "Scale(GEN, FACTOR, [x], AREA);", "Scale(GEN, PERCENT, [2], AREA);",
                          "Scale(INJECTIONGROUP, FACTOR, [2], BUS);", "Scale(LOAD, FACTOR, [2], INJECTIONGROUP);"}) {
    EXPECT_FALSE(Run(bad)) << bad;
    // If a factor of 2 got through to the selected loads, the total would read 300 here.
    EXPECT_NEAR(GetScaleTotals(*ps, TScaleGroupKind::Bus).LoadMW * GetDisplaySBase(), 150, 1e-3) << bad;
  }
}

// An injection group of the loads of buses 1-3 scaled to a new net injection by script.
TEST_F(EquivalencingScriptTest, ScaleAnInjectionGroupToANewNetInjection) {
  TPowerSystem* ps = Open(SharedData() + "/cases/raw/ieee118_v33_gridpack.raw");
  ASSERT_NE(ps, nullptr) << error_;
  // The group is handed over with its unique_ptr; the returned index is used to get a pointer for
  // adding points.
  TInjectionGroup* group = ps->GetInjectionGroup(ps->AddInjectionGroup(std::make_unique<TInjectionGroup>("Loads", ps)));
  for (int number : {1, 2, 3})
    for (TBusLoad* load : ps->GetBusByNumber(number)->Loads())
      group->AddOrUpdatePoint(load, KyPointLoad, false, KyPFSpecified, 1.0);
  group->SetScale(true);
  // Loads draw power, so their net injection is negative: -150 and -40 stand for 150 MW and 40
  // Mvar of load.
  ASSERT_TRUE(Run("Scale(INJECTIONGROUP, MW, [-150, -40], INJECTIONGROUP);")) << error_;
  double mw = 0, mvar = 0;
  GetInjectionGroupScaleTotals(*ps, mw, mvar, false);
  EXPECT_NEAR(mw * GetDisplaySBase(), -150, 1e-3);
  EXPECT_NEAR(mvar * GetDisplaySBase(), -40, 1e-3);
}

TEST_F(EquivalencingScriptTest, SplitBusMakesABusNamedByItsNumber) {
  TPowerSystem* ps = Open(SharedData() + "/cases/raw/ieee118_v33_gridpack.raw");
  ASSERT_NE(ps, nullptr) << error_;
  // The new bus is joined to bus 5 by a branch of circuit 1, which is checked below to be open.
  ASSERT_TRUE(Run("SplitBus(5, 1005, YES, YES);")) << error_;
  const TBus* added = ps->GetBusByNumber(1005);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetName(), "1005");
  const TTRLine* tie = ps->FindBranch(5, 1005, "1");
  ASSERT_NE(tie, nullptr);
  EXPECT_FALSE(tie->IsClosed());
  // Refused because 1005 is now taken; the next call is refused for the number 0. The count of 119
  // is 118 plus the one successful split.
  EXPECT_FALSE(Run("SplitBus(5, 1005);"));
  EXPECT_FALSE(Run("SplitBus(5, 0);"));
  EXPECT_EQ(ps->BusCount(), 119);
}

TEST_F(EquivalencingScriptTest, MergeBusesKeepsAListedNumberOrMakesTheSuggestedBus) {
  TPowerSystem* ps = Open(SharedData() + "/cases/raw/ieee118_v33_gridpack.raw");
  ASSERT_NE(ps, nullptr) << error_;
  ASSERT_NE(ps->FindBranch(2, 12, "1"), nullptr);
  // The first number is the one to keep, the rest are the buses to merge. The line between 1 and 2
  // disappears, as both its ends become one bus.
  ASSERT_TRUE(Run("MergeBuses(1, 1, 2);")) << error_;
  EXPECT_EQ(ps->GetBusByNumber(2), nullptr);
  EXPECT_EQ(ps->FindBranch(1, 2, "1"), nullptr);
  EXPECT_NE(ps->FindBranch(1, 12, "1"), nullptr);
  // 0: the first free number above the smallest listed (3 .. 118 run on to 119).
  ASSERT_TRUE(Run("MergeBuses(0, 3, 5);")) << error_;
  ASSERT_NE(ps->GetBusByNumber(119), nullptr);
  EXPECT_EQ(ps->GetBusByNumber(119)->GetName(), "119");
  // 118 less one for the first merge is 117; buses 3 and 5 then give way to 119, leaving 116.
  EXPECT_EQ(ps->BusCount(), 116);
  // Refused: a number an unlisted bus has, a bus the case lacks.
  EXPECT_FALSE(Run("MergeBuses(4, 6, 7);"));
  EXPECT_FALSE(Run("MergeBuses(9, 6, 7777);"));
  EXPECT_EQ(ps->BusCount(), 116);
}

TEST_F(EquivalencingScriptTest, MergeLineTerminalsMergesTheSelectedBranchesToBusIntoItsFromBus) {
  TPowerSystem* ps = Open(SharedData() + "/cases/raw/ieee118_v33_gridpack.raw");
  ASSERT_NE(ps, nullptr) << error_;
  TTRLine* branch = ps->FirstBranch();
  ASSERT_NE(branch, nullptr);
  // Numbers are read before the merge, because the branch and its to bus are gone afterwards.
  const int from = branch->GetFromBus()->GetBusNum();
  const int to = branch->GetToBus()->GetBusNum();
  const int buses = ps->BusCount();
  branch->SetSelected(true);
  // An unknown filter name is refused even though a branch is selected, and merges nothing.
  EXPECT_FALSE(Run("MergeLineTerminals(\"No Such Filter\");"));
  EXPECT_EQ(ps->BusCount(), buses);
  ASSERT_TRUE(Run("MergeLineTerminals(SELECTED);")) << error_;
  // One selected branch takes away one bus, its to bus; the from bus stays.
  EXPECT_EQ(ps->BusCount(), buses - 1);
  EXPECT_NE(ps->GetBusByNumber(from), nullptr);
  EXPECT_EQ(ps->GetBusByNumber(to), nullptr);
}

TEST_F(EquivalencingScriptTest, TapTransmissionLineMeasuresFromTheBusNamedFirstAndRefusesWithoutANewBus) {
  TPowerSystem* ps = Open(SharedData() + "/cases/raw/ieee118_v33_gridpack.raw");
  ASSERT_NE(ps, nullptr) << error_;
  TTRLine* branch = ps->FirstBranch();
  while (branch && branch->IsTransformer()) branch = branch->NextBranch();
  ASSERT_NE(branch, nullptr);
  const int from = branch->GetFromBus()->GetBusNum();
  const int to = branch->GetToBus()->GetBusNum();
  const std::string circuit = TrimBlank(branch->GetCircuit());
  // Read now because the tap replaces this branch with two sections.
  const double x = branch->GetX();
  const int buses = ps->BusCount();
  // Names the to bus first on purpose, so that the tap position is measured from that end and not
  // from the branch's own from bus.
  const std::string key = "[BRANCH " + std::to_string(to) + " " + std::to_string(from) + " " + circuit + "]";
  // The new bus number is already in use here; in the next call 100 percent falls on the far
  // terminal and would leave no second section.
  EXPECT_FALSE(Run("TapTransmissionLine(" + key + ", 30, " + std::to_string(from) + ");"));
  EXPECT_FALSE(Run("TapTransmissionLine(" + key + ", 100, 99001);"));
  EXPECT_EQ(ps->BusCount(), buses);
  ASSERT_TRUE(Run("TapTransmissionLine(" + key + ", 30, 99001, LINESHUNTS, NO, \"Tapped\");")) << error_;
  ASSERT_EQ(ps->BusCount(), buses + 1);
  TBus* tap = ps->GetBusByNumber(99001);
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(tap->GetName(), "Tapped");
  // 30 % from the to bus is 70 % from the from bus.
  TTRLine* first = ps->FindBranch(from, 99001, circuit);
  ASSERT_NE(first, nullptr);
  // With x = 0.1, for example, the section next to the from bus would have 0.07 and the other
  // 0.03.
  EXPECT_NEAR(first->GetX(), 0.7 * x, 1e-6);
  EXPECT_EQ(ps->FindBranch(from, to, circuit), nullptr);
}

}  // namespace equivalencing_script_test
}  // namespace ky
