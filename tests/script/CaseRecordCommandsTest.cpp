// The script commands that export object data and field lists, delete with contents, combine,
// move and renumber, apply one contingency action and write the time-step results: each with
// its effect on a small case and a refused argument; and the scan of every command word,
// which fails while a word answers "not available" for a part of the program that exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/timestep/TimeStepResultsFiles.h"
#include "case/Direction.h"
#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFixture.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "objects/ObjectFieldDescriptions.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace case_record_commands_test {

namespace fs = std::filesystem;

class CaseRecordCommandsTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { test::RegisterScriptServices(); }
  void SetUp() override {
    folder_ = test::UniqueTempPath("record-commands");
    fs::create_directories(folder_);
    previousLog_ = SetKyLogSink(&quiet_);
  }
  void TearDown() override {
    test::ResetScriptCaseState();
    SetKyLogSink(previousLog_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // A fresh case of every element kind with the composite branches, a second switched shunt
  // at bus 4, as the program's open case in the mode and submode.
  TPowerSystem& OpenCase(bool run = false, std::uint8_t submode = 0) {
    SetRunMode(false);  // the case is built in Edit mode
    SetAppSubMode(0);
    auto ps = std::make_unique<TOPFSystem>("Records");
    test::BuildEveryKindCase(*ps);
    test::AddCompositeBranches(*ps);
    test::LoadIntoCase(*ps, R"(
DATA (Shunt [BusNum ShuntID SSStatus SSNMVR SSRegNum SSCMode SSVHigh SSVLow], CREATE)
{
4 "2" "Closed" 7.5 4 "Fixed" 1.05 0.95
}
)");
    TPowerSystem* raw = ps.get();
    SetModelAt(std::move(ps), KyFullCaseSlot);
    SetRunMode(run);
    SetAppSubMode(submode);
    return *raw;
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Runs one statement on the open case; false with the error text.
  bool Run(const std::string& statement) {
    error_.clear();
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    return RunScriptText(model, &quiet_, statement + ";\n", error_);
  }

  fs::path folder_;
  test::TCountingLog quiet_;
  IKyLogSink* previousLog_ = nullptr;
  std::string error_;
};

// Each command: a row that changes the case or writes a file, and a row refused with its
// argument named.
TEST_F(CaseRecordCommandsTest, EachCommandActsAndRefusesABadArgument) {
  struct Row {
    const char* Name;
    bool Run;
    std::uint8_t Submode;
    std::function<std::string(CaseRecordCommandsTest&)> Statement;
    bool Succeeds;
    // Checks the effect (or, for a refusal, the text).
    std::function<void(CaseRecordCommandsTest&, TPowerSystem&)> Check;
  };
  auto refusedWith = [](std::string part) {
    return [part](CaseRecordCommandsTest& t, TPowerSystem&) { EXPECT_NE(t.error_.find(part), std::string::npos) << t.error_; };
  };
  const std::vector<Row> rows = {
      {"SaveDataWithExtra", false, 0,
       [](CaseRecordCommandsTest& t) {
         return "SaveDataWithExtra(\"" + t.Path("extra.aux") +
                "\", AUXCSV, Area, [AreaNum, AreaName], , , , [Scenario, Year], [\"Peak load\", 2031])";
       },
       true,
       [](CaseRecordCommandsTest& t, TPowerSystem&) {
         const std::string text = Read(t.Path("extra.aux"));
         EXPECT_NE(text.find("[AreaNum, AreaName, Scenario, Year]"), std::string::npos) << text;
         EXPECT_NE(text.find("1,\"North\",\"Peak load\",\"2031\""), std::string::npos) << text;
       }},
      {"SaveDataWithExtra refused", false, 0,
       [](CaseRecordCommandsTest& t) {
         return "SaveDataWithExtra(\"" + t.Path("extra.aux") + "\", AUXCSV, Area, [AreaNum], , , , [A, B], [1])";
       },
       false, refusedWith("needs one extra value for each extra header name: 2 names, 1 values.")},
      {"DeleteIncludingContents", false, 0,
       [](CaseRecordCommandsTest&) { return "SetData(Area, [AreaNum, Selected], [3, YES]);\nDeleteIncludingContents(Area, SELECTED)"; },
       true,
       [](CaseRecordCommandsTest&, TPowerSystem& ps) {
         EXPECT_EQ(ps.GetAreaByNumber(3), nullptr);
         for (const int bus : {5, 6, 8, 9}) EXPECT_EQ(ps.GetBusByNumber(bus), nullptr) << bus;
         EXPECT_EQ(ps.MSLineCount(), 0);
         EXPECT_EQ(ps.ThreeWindingXFCount(), 0);
         EXPECT_NE(ps.GetBusByNumber(1), nullptr);
       }},
      {"DeleteIncludingContents refused", false, 0,
       [](CaseRecordCommandsTest&) { return std::string("DeleteIncludingContents(Areas)"); }, false,
       refusedWith("names the object type \"Areas\", which does not exist.")},
      {"SaveObjectFields", false, 0,
       [](CaseRecordCommandsTest& t) { return "SaveObjectFields(\"" + t.Path("fields.txt") + "\")"; }, true,
       [](CaseRecordCommandsTest& t, TPowerSystem&) {
         const std::string text = Read(t.Path("fields.txt"));
         EXPECT_EQ(text.substr(0, text.find('\n')), KyObjectFieldsHeader);
         EXPECT_NE(text.find("\nBranch\n"), std::string::npos);
         EXPECT_NE(text.find("\t\t*3C*\tLineCircuit\tString\t'"), std::string::npos);
         EXPECT_NE(text.find("\t\t*2*\tBusNum:1\tInteger\t'"), std::string::npos);
         EXPECT_NE(text.find("\t\t*B*\tBusName_NomVolt:1\tString\t'"), std::string::npos);
         EXPECT_NE(text.find("\tInterfaceElement\n"), std::string::npos);
       }},
      {"SaveObjectFields as a workbook", false, 0,
       [](CaseRecordCommandsTest& t) { return "SaveObjectFields(\"" + t.Path("fields.xlsx") + "\")"; }, true,
       [](CaseRecordCommandsTest& t, TPowerSystem&) { EXPECT_EQ(Read(t.Path("fields.xlsx")).substr(0, 2), "PK"); }},
      {"SaveObjectFields refused", false, 0, [](CaseRecordCommandsTest&) { return std::string("SaveObjectFields(\"a|b.txt\")"); },
       false, refusedWith("Filename \"a|b.txt\" is not a valid file name.")},
      {"SendToExcel", false, 0,
       [](CaseRecordCommandsTest& t) { return "SendToExcel(Bus, [BusNum, BusName], , \"" + t.Path("buses.xlsx") + "\")"; },
       true, [](CaseRecordCommandsTest& t, TPowerSystem&) { EXPECT_EQ(Read(t.Path("buses.xlsx")).substr(0, 2), "PK"); }},
      {"SendToExcel refused", false, 0, [](CaseRecordCommandsTest&) { return std::string("SendToExcel(Bus, [BusNum, NoSuchField])"); },
       false, refusedWith("NoSuchField")},
      {"Combine", false, 0, [](CaseRecordCommandsTest&) { return std::string("Combine(SWITCHEDSHUNTS)"); }, true,
       [](CaseRecordCommandsTest&, TPowerSystem& ps) {
         const TBus* bus = ps.GetBusByNumber(4);
         ASSERT_EQ(bus->SwitchedShunts().size(), 1u);
         EXPECT_NEAR(bus->SwitchedShunts().front()->GetNominalMvar() * 100, 20.0, 1e-4);
       }},
      {"Combine refused", false, 0, [](CaseRecordCommandsTest&) { return std::string("Combine(GENERATORS)"); }, false,
       refusedWith("combines SWITCHEDSHUNTS or CROSSCOMPOUND, not \"GENERATORS\".")},
      {"Move", false, 0, [](CaseRecordCommandsTest&) { return std::string("Move(Gen 5 'A', 6)"); }, true,
       [](CaseRecordCommandsTest&, TPowerSystem& ps) {
         EXPECT_EQ(ps.GetGenByBusAndID(5, "A"), nullptr);
         EXPECT_NE(ps.GetGenByBusAndID(6, "A"), nullptr);
       }},
      {"Move a bus's equipment", false, 0, [](CaseRecordCommandsTest&) { return std::string("Move(Bus 3, \"Bus 6\")"); }, true,
       [](CaseRecordCommandsTest&, TPowerSystem& ps) {
         EXPECT_FALSE(ps.GetBusByNumber(3)->HasLoad());
         EXPECT_EQ(ps.FindBranch(2, 3, "1"), nullptr);
         EXPECT_NE(ps.FindBranch(2, 6, "1"), nullptr);
         EXPECT_EQ(ps.GetThreeWindingXF(0)->GetTerminalBus(1)->GetBusNum(), 6);
       }},
      {"Move a bus's equipment refused", false, 0, [](CaseRecordCommandsTest&) { return std::string("Move(Bus 3, 4)"); },
       false, refusedWith("Move")},
      {"Move refused", false, 0, [](CaseRecordCommandsTest&) { return std::string("Move(Gen 5 'A', 999)"); }, false,
       refusedWith("cannot find the destination bus \"999\".")},
      {"RenumberMSLineDummyBuses", false, 0,
       [](CaseRecordCommandsTest& t) {
         return "RenumberMSLineDummyBuses(\"" +
                t.Write("dummy.txt", "// line, then its dummy buses\n6 5 M\n18 \"Ridge One\"\n19 \"Ridge Two\"\n") + "\")";
       },
       true,
       [](CaseRecordCommandsTest&, TPowerSystem& ps) {
         const TMSLine* line = ps.FirstMSLine();
         ASSERT_NE(line, nullptr);
         EXPECT_EQ(line->GetBus(1)->GetBusNum(), 18);
         EXPECT_EQ(line->GetBus(2)->GetName(), "Ridge Two");
         EXPECT_EQ(ps.GetBusByNumber(8), nullptr);
       }},
      {"RenumberMSLineDummyBuses refused", false, 0,
       [](CaseRecordCommandsTest& t) { return "RenumberMSLineDummyBuses(\"" + t.Path("none.txt") + "\")"; }, false,
       refusedWith("RenumberMSLineDummyBuses")},
      {"Renumber3WXFormerStarBuses", false, 0,
       [](CaseRecordCommandsTest& t) {
         return "Renumber3WXFormerStarBuses(\"" + t.Write("star.txt", "5 1 3 1 27 \"Star\"\n") + "\")";
       },
       true,
       [](CaseRecordCommandsTest&, TPowerSystem& ps) {
         ASSERT_EQ(ps.ThreeWindingXFCount(), 1);
         EXPECT_EQ(ps.GetThreeWindingXF(0)->GetStarBus()->GetBusNum(), 27);
         EXPECT_EQ(ps.GetBusByNumber(27)->GetName(), "Star");
       }},
      {"Renumber3WXFormerStarBuses refused", false, 0,
       [](CaseRecordCommandsTest& t) {
         return "Renumber3WXFormerStarBuses(\"" + t.Write("star.txt", "1 3 5 1 2 \"Taken\"\n") + "\")";
       },
       true,  // a warning: the line is logged and the run goes on
       [](CaseRecordCommandsTest& t, TPowerSystem& ps) {
         EXPECT_NE(t.error_.find("were not applied"), std::string::npos) << t.error_;
         EXPECT_EQ(ps.GetThreeWindingXF(0)->GetStarBus()->GetBusNum(), 7);
       }},
      {"DoCTGAction", true, 1, [](CaseRecordCommandsTest&) { return std::string("DoCTGAction(\"BRANCH 1 2 1 OPEN\")"); }, true,
       [](CaseRecordCommandsTest&, TPowerSystem& ps) { EXPECT_TRUE(ps.FindBranch(1, 2, "1")->IsOpen()); }},
      {"DoCTGAction refused", true, 1, [](CaseRecordCommandsTest&) { return std::string("DoCTGAction(\"BRANCH 1 2 9 OPEN\")"); },
       false, [](CaseRecordCommandsTest& t, TPowerSystem& ps) {
         EXPECT_NE(t.error_.find("DoCTGAction"), std::string::npos) << t.error_;
         EXPECT_FALSE(ps.FindBranch(1, 2, "1")->IsOpen());
       }},
      {"TIMESTEPWriteVectorizedResults", true, 7,
       [](CaseRecordCommandsTest& t) { return "TIMESTEPWriteVectorizedResults(\"" + t.Path("run1") + "\")"; }, true,
       [](CaseRecordCommandsTest& t, TPowerSystem&) {
         TKyTSAInfo info;
         std::string error;
         ASSERT_TRUE(ReadTSAFile(t.Path("run1.tsa"), info, error)) << error;
         EXPECT_TRUE(TSBFileStampMatches(t.Path("run1.tsa"), info.TSBFileAge, info.TSBFileSize));
         EXPECT_EQ(info.TSBFileSize, static_cast<std::int32_t>(fs::file_size(t.Path("run1.tsb"))));
         EXPECT_EQ(info.TimeScales, std::vector<std::int32_t>{60});
       }},
      {"TIMESTEPWriteVectorizedResults refused", true, 1,
       [](CaseRecordCommandsTest& t) { return "TIMESTEPWriteVectorizedResults(\"" + t.Path("run1") + "\")"; }, false,
       refusedWith("Submode must be TIMESTEP to execute action TIMESTEPWriteVectorizedResults.")},
      {"TIMESTEPWriteToExcel", true, 7,
       [](CaseRecordCommandsTest& t) { return "TIMESTEPWriteToExcel(\"" + t.Path("scores.xlsx") + "\")"; }, true,
       [](CaseRecordCommandsTest& t, TPowerSystem&) { EXPECT_EQ(Read(t.Path("scores.xlsx")).substr(0, 2), "PK"); }},
      {"DirectionsAutoInsert", false, 0,
       [](CaseRecordCommandsTest&) { return std::string("DirectionsAutoInsert(AreaToArea, YES, 10, 5)"); }, true,
       [](CaseRecordCommandsTest&, TPowerSystem& ps) {
         // Three areas: 1 to 2, 1 to 3, 2 to 3, numbered from 10 by 5.
         ASSERT_EQ(ps.DirectionCount(), 3);
         const int pairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
         for (int i = 0; i < 3; ++i) {
           EXPECT_EQ(ps.GetDirection(i)->GetSource(), ps.GetAreaByNumber(pairs[i][0]));
           EXPECT_EQ(ps.GetDirection(i)->GetSink(), ps.GetAreaByNumber(pairs[i][1]));
           EXPECT_EQ(ps.GetDirection(i)->GetNumber(), 10 + 5 * i);
         }
       }},
      {"DirectionsAutoInsert refused", false, 0,
       [](CaseRecordCommandsTest&) { return std::string("DirectionsAutoInsert(AreaToZone)"); }, false,
       refusedWith("not \"AreaToZone\"")},
      {"TIMESTEPWriteToExcel refused", true, 7,
       [](CaseRecordCommandsTest&) { return std::string("TIMESTEPWriteToExcel(\"a?.xlsx\")"); }, false,
       refusedWith("Filename \"a?.xlsx\" is not a valid file name.")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TPowerSystem& ps = OpenCase(row.Run, row.Submode);
    EXPECT_EQ(Run(row.Statement(*this)), row.Succeeds) << error_;
    row.Check(*this, *GetPowerSystem());
    (void)ps;
  }
}

// The time-step results: a TSA file of version 0 holds nothing else; a damaged count is
// refused without reading past the file.
TEST_F(CaseRecordCommandsTest, TSAFilesAreReadWithTheirCountsBounded) {
  TKyTSAInfo info;
  std::string error;
  const std::string empty = Write("empty.tsa", std::string(4, '\0'));
  ASSERT_TRUE(ReadTSAFile(empty, info, error)) << error;
  EXPECT_TRUE(info.UserName.empty());
  std::string bytes(4 + 4 + 4 + 2 + 1 + 1 + 4, '\0');
  bytes[0] = 1;
  bytes[16] = '\x7F';  // time scale count far beyond the bytes
  bytes[19] = '\x7F';
  EXPECT_FALSE(ReadTSAFile(Write("damaged.tsa", bytes), info, error));
}

// The command words that may still answer "not available", by the part of the program each
// waits for. Every other word must run its feature.
TEST(CommandWordScan, NoWordAnswersNotAvailableForAFeatureThatExists) {
  test::RegisterScriptServices();
  const std::set<std::string> waiting = {};
  std::set<std::string> unavailable;
  for (const auto& cls : ScriptCommandClasses())
    if (dynamic_cast<const TUnavailableScriptCommand*>(cls.get())) unavailable.insert(cls->objectName());
  for (const std::string& word : unavailable)
    EXPECT_TRUE(waiting.count(word)) << word << " answers \"not available\"";
  for (const std::string& word : waiting)
    EXPECT_TRUE(unavailable.count(word)) << word << " now runs: take it off the list";
}

}  // namespace case_record_commands_test
}  // namespace ky
