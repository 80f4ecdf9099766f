// The automation server's methods and their data transfer, called as the bus adaptor calls
// them: the edge cases of the methods and of the transfer as one table, then the data the
// reads give back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "app/AutomationCalls.h"
#include "app/shell/AppStartup.h"
#include "app/shell/InterfaceData.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyCaseInUse.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectTestTypes.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {
namespace automation_server_test {

namespace fs = std::filesystem;
using V = TKyVariant;

// S, Texts and Values let a call's arguments be written in one line. An argument goes in as the
// tagged value the server receives from a client, so a wrong kind, such as an array where a text
// is due, can be passed as well.
V S(const std::string& text) { return V::FromText(text); }
// lower is the index of the first element: with 0 the texts start at At(0), with 1 at At(1), as
// some clients number their arrays.
V Texts(std::vector<std::string> texts, int lower = 0) { return V::FromTexts(texts, lower); }
V Values(std::vector<V> values, int lower = 0) { return V::FromArray(std::move(values), lower); }
// Gives a field list as a matrix of one row: {"BusNum", "BusName"} becomes 1 x 2, where Texts
// gives a plain array of two.
V Row(std::vector<std::string> texts) {
  std::vector<V> items;
  for (auto& t : texts) items.push_back(S(t));
  // The count is taken before items is moved. Arguments of one call have no fixed order of
  // evaluation, so items.size() written beside std::move(items) could read an emptied vector.
  const int n = static_cast<int>(items.size());
  return V::FromMatrix(1, n, std::move(items));
}

// Three buses with a load each at 1 and 3; no generators.
constexpr const char* kThreeBuses = R"(DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum], AUXDEF, CREATE)
{
 1 "One" 138 1 1
 2 "Two" 138 1 1
 3 "Three" 138 1 1
}
DATA (Load, [BusNum, LoadID, LoadStatus, LoadSMW, LoadSMVR], AUXDEF, CREATE)
{
 1 "1" "Closed" 10 2
 3 "1" "Closed" 30 6
}
)";

// Each test gets its own program and its own folder. The open case is not held by the fixture but
// is reached through GetPowerSystem(), so it would outlive a test if it were not reset.
class AutomationTest : public ::testing::Test {
 protected:
  // The startup and the reset of the case state come before the program is built, so that it
  // starts without a case from an earlier test. The session's folder is then set to the test's
  // own, because the tests pass bare names such as "three.aux". The message list is shared too and
  // is emptied last, which also drops what the setup itself may have added.
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("automation");
    fs::create_directories(folder_);
    program_ = std::make_unique<TKyProgram>();
    program_->Session().SetCurrentFolder(folder_.string());
    RemotixMessageList().Clear();
  }
  // The program goes first, while the case state it works on still stands; the folder goes last,
  // when the program no longer uses its files. Passing ec makes remove_all report a failure there
  // instead of throwing, so a file that cannot be deleted does not fail the test.
  void TearDown() override {
    program_.reset();
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // Loads the buses from text and saves them as a case file, so the test goes on with a case that
  // has a file of its own. A failed ASSERT here leaves this helper but not the test that called
  // it.
  void OpenThreeBuses() {
    // The stream is a temporary, closed at the end of this statement, so the text is on the disk
    // before OpenCaseFile reads it.
    std::ofstream(folder_ / "three.aux") << kThreeBuses;
    std::string error;
    ASSERT_TRUE(program_->Session().OpenCaseFile("three.aux", 17, true, error)) << error;
    ASSERT_TRUE(program_->Session().SaveCaseAs("three.kyb", 0, error)) << error;
  }
  V Call(const std::string& member, std::vector<V> arguments) {
    return test::AutomationCall(*program_, member, std::move(arguments));
  }
  std::string Error(const std::string& member, std::vector<V> arguments) {
    return test::AutomationError(*program_, member, std::move(arguments));
  }
  std::string LoadMW(int bus) {
    const V out = Call("GetParametersSingleElement",
                       {S("Load"), Texts({"BusNum", "LoadID", "LoadSMW"}), Texts({std::to_string(bus), "1", ""})});
    return out.Count() > 1 ? out.At(1).At(2).TextValue() : "<none>";
  }

  // Built with the fixture, before SetUp runs, and destroyed after TearDown, so the captions are
  // there for the whole life of the program.
  test::TProgramCaptions captions_;
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
};

// A value that is no number, or that holds a control character, is named with its field and
// changes nothing of its object; a multiple change with one such row changes no object.
TEST_F(AutomationTest, AValueThatIsNoNumberOrHoldsANulChangesNothing) {
  OpenThreeBuses();
  // The good value 12 stands before the bad "abc". The load still reading 10 afterwards shows that
  // the values are checked before the first one is stored.
  EXPECT_EQ(Error("ChangeParametersSingleElement",
                  {S("Load"), Texts({"BusNum", "LoadID", "LoadSMW", "LoadSMVR"}), Texts({"1", "1", "12", "abc"})}),
            "ChangeParameters: Load record, LoadSMVR: \"abc\" is not a number.");
  EXPECT_NEAR(std::stod(LoadMW(1)), 10.0, 1e-4);
  // Kept as text, so that the check after the refused change is exact. The row for bus 3 is valid
  // and follows the bad one, which the message counts from 0 as object (0).
  const std::string third = LoadMW(3);
  EXPECT_EQ(Error("ChangeParametersMultipleElement",
                  {S("Load"), Texts({"BusNum", "LoadID", "LoadSMW"}),
                   Values({Texts({"1", "1", "1 2"}), Texts({"3", "1", "33"})})}),
            "ChangeParametersMultipleElement: Error in object (0): Load record, LoadSMW: \"1 2\" is not a number.\n"
            "No object was changed.");
  EXPECT_NEAR(std::stod(LoadMW(1)), 10.0, 1e-4);
  EXPECT_EQ(LoadMW(3), third);
  // The length 4 is needed: built from the bare literal, the string would end at the NUL and hold
  // just "T". The error text shows the NUL as \x00, so the message itself stays printable.
  EXPECT_EQ(Error("ChangeParameters", {S("Bus"), Texts({"BusNum", "BusName"}), Texts({"2", std::string("T\0wo", 4)})}),
            "ChangeParameters: Bus record, BusName: \"T\\x00wo\" holds a control character.");
  const V name = Call("GetParametersSingleElement", {S("Bus"), Texts({"BusNum", "BusName"}), Texts({"2", ""})});
  ASSERT_GT(name.Count(), 1);
  EXPECT_EQ(name.At(1).At(1).TextValue(), "Two");
  // Numbers no field holds, and an empty value, are named too: never an empty answer.
  const std::string range = "; the field holds numbers from -1E15 to 1E15.";
  // Each value is paired with the end of its error text. 1e39 is beyond a single's largest number,
  // about 3.4e38, while nan and INF are words that number parsers commonly accept, so each needs a
  // refusal of its own.
  const std::pair<const char*, std::string> refused[] = {
      {"1e39", "\"1e39\" is out of range" + range},
      {"nan", "\"nan\" is no finite number" + range},
      {"INF", "\"INF\" is no finite number" + range},
      {"", "LoadSMW is empty; it must hold a number."},
  };
  // The text for an empty value already begins with the field's name, so the "LoadSMW: " prefix is
  // added for the other values only. "nan" is thus expected as: Load record, LoadSMW: "nan" is no
  // finite number, followed by the range.
  for (const auto& [value, said] : refused) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Error("ChangeParametersSingleElement",
                    {S("Load"), Texts({"BusNum", "LoadID", "LoadSMW"}), Texts({"1", "1", value})}),
              "ChangeParameters: Load record, " + std::string(*value ? "LoadSMW: " : "") + said);
    EXPECT_NEAR(std::stod(LoadMW(1)), 10.0, 1e-4);
  }
  // A single entered as 77 reads 77, not its binary value times the MVA base.
  EXPECT_EQ(Error("ChangeParametersSingleElement",
                  {S("Load"), Texts({"BusNum", "LoadID", "LoadSMW"}), Texts({"3", "1", "77"})}),
            "");
  // Compared as exact text, because a tolerance would hide the rounding this step is about, such
  // as 76.999999.
  EXPECT_EQ(LoadMW(3), "77.000000");
  // And the section the interface writes holds it as entered.
  EXPECT_EQ(Error("WriteAuxFile", {S("loads.aux"), S(""), S("Load"), V::FromBool(false),
                                   Texts({"BusNum", "LoadID", "LoadSMW", "LoadSMVR"})}),
            "");
  // The row looked for is load 3 with its new 77 and the untouched 6 for LoadSMVR. The file writes
  // the short form 77 where the read gives 77.000000, and pads the load's identifier to two
  // characters.
  const std::string loads = test::ReadFileText(folder_ / "loads.aux");
  EXPECT_NE(loads.find("3 \"1 \" 77 6"), std::string::npos) << loads;
}

// The rows run in order on one program, so a row may depend on what earlier ones left: LoadState
// can be refused for want of a stored state because no row calls SaveState.
TEST_F(AutomationTest, TheEdgeCasesOfTheMethodsAndTheTransferAnswerTheirTexts) {
  // WithCase says whether the row needs an open case or must run without one. Expected is the
  // whole error text, and an empty one means that the call succeeds.
  struct RowCase {
    const char* What;
    bool WithCase;
    std::string Member;
    std::vector<V> Arguments;
    std::string Expected;
  };
  // This file is the target of the refused saves and of the refused WriteAuxFile. Its content
  // "keep" is compared after the loop to show that none of them touched it.
  const std::string existing = (folder_ / "exists.kyb").string();
  std::ofstream(existing) << "keep";
  // The unknown command stands on the third line of the file, which is the line number the
  // expected error gives.
  std::ofstream(folder_ / "failing.aux") << "SCRIPT\n{\nNoSuchCommand;\n}\n";
  // Two rows need a closer look. For "exists.raw" with type KYB just exists.kyb is on the disk:
  // the refusal shows that the type decides which file is tested, while the text repeats the name
  // as given. The flat input announces 3 objects of 2 fields, which takes 6 values, and passes 5.
  const RowCase rows[] = {
      {"close without a case", false, "CloseCase", {}, ""},
      {"a header right after a new empty case", false, "GetCaseHeader", {S("")}, "GetCaseHeader: No case open"},
      {"a data method without a case", false, "GetParameters", {S("Bus"), Texts({"BusNum"}), Texts({"1"})},
       "GetParameters: Power system case not loaded"},
      {"a script command of blanks", true, "RunScriptCommand", {S("   ")},
       "RunScriptCommand: CmndString is empty: no command was given."},
      {"a save over an existing file without Overwrite", true, "SaveCase", {S("exists.kyb"), S("KYB"), V::FromBool(false)},
       "SaveCase: File exists.kyb exists; will not be overwritten"},
      {"a save tests the name it writes", true, "SaveCase", {S("exists.raw"), S("KYB"), V::FromBool(false)},
       "SaveCase: File exists.raw exists; will not be overwritten"},
      {"WriteAuxFile refuses ' ALL '", true, "WriteAuxFile",
       {S("out.aux"), S(""), S("Bus"), V::FromBool(false), S(" ALL ")},
       "WriteAuxFile: You must specify a field list or the string 'all'."},
      {"WriteAuxFile will not replace a file", true, "WriteAuxFile",
       {S("exists.kyb"), S(""), S("Bus"), V::FromBool(false), Texts({"BusNum"})},
       "WriteAuxFile: Append set to false yet file already exists.  Aborting."},
      {"SendToExcel takes ' ALL '", true, "SendToExcel", {S("Bus"), S(""), S(" ALL ")}, ""},
      {"SendToExcel refuses another text", true, "SendToExcel", {S("Bus"), S(""), S("some")},
       "SendToExcel: You must specify a field list or the string 'all'."},
      {"a field list without the key fields", true, "ChangeParameters",
       {S("Bus"), Texts({"BusName"}), Texts({"X"})},
       "ChangeParameters: The input data does not adequately define each object: the field list holds none of the key "
       "fields BusNum (or BusName_NomVolt) that name one Bus object."},
      {"three fields and two values", true, "ChangeParameters",
       {S("Bus"), Texts({"BusNum", "BusName", "BusNomVolt"}), Texts({"1", "X"})},
       "ChangeParameters: Number of fields and number of values given are not equal"},
      {"an object that does not exist", true, "ChangeParametersSingleElement",
       {S("Bus"), Texts({"BusNum", "BusName"}), Texts({"99", "X"})}, "ChangeParameters: Object not found"},
      {"a misspelt field of a change is named", true, "ChangeParameters",
       {S("Bus"), Texts({"BusNum", "BusNme"}), Texts({"1", "X"})},
       "ChangeParameters: Variable name 'BusNme' is not defined for Bus objects."},
      {"an unknown object type", true, "GetParameters", {S("Buss"), Texts({"BusNum"}), Texts({"1"})},
       "GetParameters: Object type Buss not recognized"},
      {"a filter that selects nothing", true, "GetParametersMultipleElement",
       {S("Bus"), Texts({"BusNum"}), S("SELECTED")},
       "GetParametersMultipleElement: No data returned for type Bus and filter SELECTED"},
      {"multiple changes with the second object missing", true, "ChangeParametersMultipleElement",
       {S("Load"), Texts({"BusNum", "LoadID", "LoadSMW"}),
        Values({Texts({"1", "1", "11"}), Texts({"2", "1", "22"}), Texts({"3", "1", "33"})})},
       "ChangeParametersMultipleElement: Error in object (1): Object not found.\nNo object was changed."},
      {"flat input with a wrong count", true, "ChangeParametersMultipleElementFlatInput",
       {S("Load"), Texts({"BusNum", "LoadSMW"}), V::FromInt(3), Texts({"1", "5", "3", "6", "7"})},
       "ChangeParametersMultipleElementFlatInput: The number of objects variable does not match with the actual "
       "number of objects passed"},
      {"a file that is not there", true, "ProcessAuxFile", {S("missing.aux")},
       "ProcessAuxFile: File missing.aux not found"},
      {"LoadState before SaveState", true, "LoadState", {}, "LoadState: State hasn't been previously stored."},
      {"a loader failure is answered, not swallowed", true, "ProcessAuxFile", {S("failing.aux")},
       "ProcessAuxFile: Error in script action validation: " + (folder_ / "failing.aux").string() +
           ", line 3: Unknown script command \"NoSuchCommand\"."},
  };
  for (const RowCase& row : rows) {
    SCOPED_TRACE(row.What);
    // The case is opened when a row first needs it and then kept for the rows after it. It is
    // opened again if a row has left none, so rows can be added without caring about that.
    if (row.WithCase && !GetPowerSystem()) OpenThreeBuses();
    // Frees the case directly instead of through CloseCase, which is itself the method under test
    // in the first row.
    if (!row.WithCase) FreeModelAt(KyFullCaseSlot);
    EXPECT_EQ(Error(row.Member, row.Arguments), row.Expected);
  }
  // Both SaveCase rows and the WriteAuxFile row aimed at this file; a write before the check for
  // an existing file would have replaced "keep".
  EXPECT_EQ(test::ReadFileText(existing), "keep");
  // The multiple change with a missing object changed none.
  EXPECT_NEAR(std::stod(LoadMW(1)), 10.0, 1e-4);
  // In that multiple change, load 1 came before the missing object and load 3 after it, so the two
  // checks cover a stop halfway as well as a skip over the missing one.
  EXPECT_NEAR(std::stod(LoadMW(3)), 30.0, 1e-4);
}

// Covers the shapes a read can answer in. The plain form holds the error text and then one column
// for each field; the flat form puts error text, counts and values into a single array.
TEST_F(AutomationTest, ReadsGiveTheirArraysAndAFlatReadItsCounts) {
  OpenThreeBuses();
  // A 1 x N field list of two dimensions is its first row.
  V out = Call("GetParametersMultipleElement", {S("Bus"), Row({"BusNum", "BusName"}), S("")});
  ASSERT_EQ(out.At(0).TextValue(), "");
  const V& columns = out.At(1);
  ASSERT_EQ(columns.Count(), 2);
  // The outer index is the field and the inner one the object: At(0).At(2) is BusNum of the third
  // bus, At(1).At(1) is BusName of the second.
  EXPECT_EQ(columns.At(0).At(2).TextValue(), "3");
  EXPECT_EQ(columns.At(1).At(1).TextValue(), "Two");
  // Flat, lower bound 1, two buses (the third is not selected).
  std::string error;
  // Marks bus 3, so the SELECTED filter below finds that one bus and the flat answer has one
  // object.
  ASSERT_TRUE(RunTypedScriptCommands("SetData(Bus, [BusNum, Selected], [3, \"YES\"]);", nullptr, error)) << error;
  // A flat read that succeeds (its error text at index 1) forgets the messages of earlier calls.
  RemotixMessageList().Add(u"an earlier call's message");
  // The field list is passed with lower bound 1, and the flat answer comes back with the same
  // lower bound.
  out = Call("GetParametersMultipleElementFlatOutput", {S("Bus"), Texts({"BusNum", "BusName"}, 1), S("SELECTED")});
  ASSERT_EQ(out.LowerBound(), 1);
  EXPECT_EQ(RemotixMessageList().Count(), 0);
  // The order is error text, number of objects, number of fields, then the values object by
  // object: no error, 1 bus, 2 fields, "3" and "Three". That makes 3 + 1 * 2 = 5 elements.
  const std::vector<std::string> expected = {"", "1", "2", "3", "Three"};
  ASSERT_EQ(out.Count(), 5);
  // The answer starts at index 1, so element i of the expected list is At(1 + i).
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out.At(1 + i).TextValue(), expected[static_cast<std::size_t>(i)]) << i;
  // A misspelt name of a read fails the call, naming it.
  out = Call("GetParameters", {S("Bus"), Texts({"BusNum", "BusNme"}), Texts({"2", ""})});
  EXPECT_NE(out.At(0).TextValue().find("BusNme"), std::string::npos) << out.At(0).TextValue();
  // Devices of a type without objects: empty key columns and no error.
  out = Call("ListOfDevices", {S("Gen"), S("")});
  EXPECT_EQ(out.At(0).TextValue(), "");
  EXPECT_EQ(out.At(1).Count(), 2);  // bus number and generator id
  // With no generators the two key columns are still there, but each is an empty value and not an
  // array of length 0. A client has to test for that before it indexes a column.
  EXPECT_EQ(out.At(1).At(0).Kind(), V::TKind::Empty);
  out = Call("ListOfDevicesFlatOutput", {S("Load"), S("")});
  // Three leading elements, then two key values for each of the two loads. Index 1 is the number
  // of loads, indexes 3 and 4 are the keys of the load at bus 1, and index 5 is the bus number of
  // the second load, 3.
  ASSERT_EQ(out.Count(), 3 + 2 * 2);
  EXPECT_EQ(out.At(1).TextValue(), "2");
  EXPECT_EQ(out.At(5).TextValue(), "3");
  // Typed key columns: bus numbers are integers.
  out = Call("ListOfDevices", {S("Bus"), S("")});
  // The kind is checked besides the value, because a text "2" would look the same to a check
  // through TextValue().
  EXPECT_EQ(out.At(1).At(0).At(1).Kind(), V::TKind::Integer);
  EXPECT_EQ(out.At(1).At(0).At(1).IntValue(), 2);
}

// A row of the field table holds the mark in column 0, the variable name in column 1 and the type
// in column 2.
TEST_F(AutomationTest, TheFieldTableMarksKeysAndRequiredFields) {
  OpenThreeBuses();
  const V out = Call("GetFieldList", {S("Bus")});
  ASSERT_EQ(out.At(0).TextValue(), "");
  const V& table = out.At(1);
  ASSERT_EQ(table.Columns(), 4);
  // Joins mark and type with a bar, so one comparison checks both: "|Real" is a real field without
  // a mark. A name that is not in the table gives "<missing>", which equals none of the expected
  // texts.
  auto markOf = [&](const std::string& name) {
    for (int r = 0; r < table.Rows(); ++r)
      if (table.At(r, 1).TextValue() == name) return table.At(r, 0).TextValue() + "|" + table.At(r, 2).TextValue();
    return std::string("<missing>");
  };
  EXPECT_EQ(markOf("BusNum"), "*1*|Integer");
  EXPECT_EQ(markOf("BusName"), "**|String");  // required to create a bus
  EXPECT_EQ(markOf("BusPUVolt"), "|Real");
  // Sorted by variable name.
  for (int r = 1; r < table.Rows(); ++r) EXPECT_LE(table.At(r - 1, 1).TextValue().substr(0, 3), table.At(r, 1).TextValue().substr(0, 3));
}

TEST_F(AutomationTest, CasesOpenSaveCloseAndComeBackWithTheirHeader) {
  OpenThreeBuses();
  // Set on the case itself, before the save, so the header read back later must have gone through
  // copy.kyb.
  GetPowerSystem()->Description() = {"three buses", "for the server"};
  // MissingParameter stands for an argument the client left out, here the file type. Overwrite can
  // be false because copy.kyb does not exist yet.
  EXPECT_EQ(Error("SaveCase", {S("copy.kyb"), V::MissingParameter(), V::FromBool(false)}), "");
  // The expected text is looked up by its caption key, so a reworded message does not break the
  // test.
  EXPECT_EQ(Error("SaveCase", {S("copy"), S("PTI33"), V::FromBool(true)}),
            "SaveCase: " + WideToUTF8(GetMsgText("KyMain", "KYS_Msg_InvalidFileTypeSpecNotSaved")));
  {
    // A case a running tool holds is neither closed nor replaced: the client is told why.
    const TKyCaseInUse run;
    // The guard declared above holds the case until the end of this block, which is why the
    // CloseCase after the block succeeds. The pointer is compared after the two refusals to show
    // that the case is still the same object and not a reloaded one.
    const TPowerSystem* held = GetPowerSystem();
    EXPECT_EQ(Error("CloseCase", {}), "CloseCase: The case is in use by a running tool; stop the run first.");
    // rfind with position 0 can match at the start only, so this asks whether the text begins with
    // "OpenCase: ". A successful open would answer an empty text and fail the check.
    EXPECT_EQ(Error("OpenCase", {S("copy.kyb")}).rfind("OpenCase: ", 0), 0U);
    EXPECT_EQ(GetPowerSystem(), held);
  }
  EXPECT_EQ(Error("CloseCase", {}), "");
  EXPECT_EQ(GetPowerSystem(), nullptr);
  EXPECT_EQ(Error("OpenCase", {S("copy.kyb")}), "");
  // An empty name asks for the header of the open case; a file name, as in the call further down,
  // reads it from that file. Both must give the lines set before the save.
  const V header = Call("GetCaseHeader", {S("")});
  ASSERT_EQ(header.Count(), 2);
  EXPECT_EQ(header.At(1), Texts({"three buses", "for the server"}));
  EXPECT_EQ(Call("GetCaseHeader", {S("copy.kyb")}).At(1), Texts({"three buses", "for the server"}));
  EXPECT_EQ(Error("GetCaseHeader", {S("none.kyb")}), "GetCaseHeader: Could not find case none.kyb: no such file");
  // A failed open answers the message and the reason.
  const std::string failed = Error("OpenCase", {S("three.aux")});
  EXPECT_EQ(failed.rfind("OpenCase: " + WideToUTF8(GetMsgText("KyMain", "KYS_Msg_ErrorsHaveOccurredCaseNotLoaded")), 0), 0U)
      << failed;
  EXPECT_NE(failed.find("three.aux"), std::string::npos) << failed;
  // The state kept is given back, also twice.
  EXPECT_EQ(Error("SaveState", {}), "");
  // The change follows SaveState, so the stored state holds 10 and the case 50. Going back to 10
  // shows that LoadState restores the data and does not just answer success.
  EXPECT_EQ(Error("ChangeParameters", {S("Load"), Texts({"BusNum", "LoadID", "LoadSMW"}), Texts({"1", "1", "50"})}), "");
  EXPECT_EQ(LoadMW(1), "50.000000");
  EXPECT_EQ(Error("LoadState", {}), "");
  EXPECT_EQ(LoadMW(1), "10.000000");
  EXPECT_EQ(Error("LoadState", {}), "");
}

TEST_F(AutomationTest, PropertiesFolderAndPriority) {
  EXPECT_EQ(Call("ProcessID", {}).IntValue(), static_cast<int>(::getpid()));
  EXPECT_GT(Call("RequestBuildDate", {}).IntValue(), 45000);  // after 2023
  EXPECT_FALSE(Call("ProgVisible", {}).BoolValue());
  fs::create_directories(folder_ / "sub");
  // Taken before the first CurrentDir call, to compare with once the server's folder has been
  // changed.
  const fs::path processFolder = fs::current_path();
  // The same member sets the folder when it gets an argument and reads it when it gets none. The
  // relative name "sub" is resolved against the session's folder, which SetUp made the test's own.
  Call("CurrentDir", {S("sub")});
  EXPECT_EQ(Call("CurrentDir", {}).TextValue(), (folder_ / "sub").string());
  // A folder that does not exist and a priority of another name are refused with a word.
  V output;
  TKyCallFailure failure;
  std::string text;
  // The server is called directly here, because the Call helper counts a refused call as a failure
  // of the test.
  EXPECT_FALSE(program_->Server().Call("CurrentDir", {S("/no/such/folder")}, output, failure, text));
  EXPECT_EQ(failure, TKyCallFailure::InvalidArguments);
  EXPECT_EQ(text, "CurrentDir: the folder \"/no/such/folder\" does not exist; the current folder stays.");
  EXPECT_EQ(Call("CurrentDir", {}).TextValue(), (folder_ / "sub").string());
  EXPECT_EQ(fs::current_path(), processFolder);  // the process's folder, which workers share, stays
  Call("ThreadPriority", {S("Idle")});
  // The names are matched with their case: "normal" is refused although Normal is in the list. The
  // read below shows that the earlier Idle stays in force.
  EXPECT_FALSE(program_->Server().Call("ThreadPriority", {S("normal")}, output, failure, text));
  EXPECT_EQ(text, "ThreadPriority: \"normal\" is no thread priority; the priorities are Idle, Lowest, BelowNormal, "
                  "Normal, AboveNormal, Highest, TimeCritical.");
  EXPECT_EQ(Call("ThreadPriority", {}).TextValue(), "Idle");
}

// The first three calls are refused for three different reasons: a member the server does not
// have, an array where OpenCase takes a text, and a missing argument.
TEST_F(AutomationTest, BadCallsAreRefusedWithoutRunning) {
  V output;
  TKyCallFailure failure;
  std::string text;
  EXPECT_FALSE(program_->Server().Call("Quit", {}, output, failure, text));
  EXPECT_EQ(failure, TKyCallFailure::UnknownMember);
  EXPECT_FALSE(program_->Server().Call("OpenCase", {Texts({"a"})}, output, failure, text));
  EXPECT_EQ(failure, TKyCallFailure::InvalidArguments);
  EXPECT_FALSE(program_->Server().Call("OpenCase", {}, output, failure, text));
  EXPECT_EQ(failure, TKyCallFailure::InvalidArguments);
  // A script that calls back into the server while it runs finds it busy.
  TKyCallFailure inner = TKyCallFailure::None;
  // NewCase makes the program forward a message while RunScriptCommand is still running, so the
  // nested call arrives inside the outer one. inner starts as None; finding Busy in it proves both
  // that the forwarder ran and that the nested call was refused.
  program_->SetMessageForwarder([&](std::uint32_t, std::intptr_t, std::intptr_t) {
    V o;
    std::string t;
    program_->Server().Call("ProcessID", {}, o, inner, t);
  });
  EXPECT_TRUE(program_->Server().Call("RunScriptCommand", {S("NewCase")}, output, failure, text));
  EXPECT_EQ(inner, TKyCallFailure::Busy);
  // The busy state ends with the outer call, so the same member is answered now.
  EXPECT_TRUE(program_->Server().Call("ProcessID", {}, output, failure, text));
}

// The values from outside that the script words refuse, the Change methods refuse alike: a
// part of a key names no object, a word that is no status and a negative rating are named
// with what the field takes; a whole number in any form the number syntax allows is taken,
// in a key too.
TEST_F(AutomationTest, ChangesTakeWholeNumbersInAnyFormAndRefuseWhatTheScriptWordsRefuse) {
  OpenThreeBuses();
  // The buses come without a branch, so one is made between 1 and 2. Its rating of 100 is the
  // value that the refused negative rating must leave in place.
  ASSERT_EQ(Error("RunScriptCommand",
                  {S("CreateData(Branch, [BusNum, BusNum:1, LineCircuit, LineR, LineX, LineC, LineAMVA, LineAMVA:1, "
                     "LineAMVA:2], [1, 2, \"1\", 0, 0.1, 0, 100, 100, 100])")}),
            "");
  // Reads the last of the named fields; the others are the keys. For names BusNum, ZoneNum and key
  // "2" it sends the values "2" and "" and returns At(1) of the answer. keys is taken by value, so
  // the added element does not reach the caller.
  auto field = [&](const std::string& type, std::vector<std::string> names, std::vector<std::string> keys) {
    keys.push_back("");
    const V out = Call("GetParametersSingleElement", {S(type), Texts(names), Texts(keys)});
    return out.Count() > 1 ? out.At(1).At(static_cast<int>(names.size()) - 1).TextValue() : std::string("<none>");
  };
  // In each row Fields and Values match one to one, and Said is the complete answer. The text with
  // a NUL is built with its length, 2, because otherwise it would end before the NUL and be a
  // valid "3".
  const struct {
    const char* What;
    std::string Type;
    std::vector<std::string> Fields;
    std::vector<std::string> Values;
    std::string Said;
  } refused[] = {
      {"a part of a key", "Load", {"BusNum", "LoadSMW"}, {"1", "12"},
       "ChangeParameters: The input data does not adequately define each object: the field list holds BusNum but "
       "not LoadID of the key fields BusNum, LoadID (or BusName_NomVolt, LoadID) that name one Load object."},
      {"a word that is no status", "Load", {"BusNum", "LoadID", "LoadStatus"}, {"1", "1", "Maybe"},
       "ChangeParameters: Load record, LoadStatus: \"Maybe\" is refused: a status is \"Open\" or \"Closed\"; the "
       "field keeps its value."},
      {"a negative rating", "Branch", {"BusNum", "BusNum:1", "LineCircuit", "LineAMVA"}, {"1", "2", "1", "-5"},
       "ChangeParameters: Branch record, LineAMVA: \"-5\" is refused: a rating holds no negative number; the field "
       "keeps its value."},
      {"a fraction of a whole number", "Bus", {"BusNum", "ZoneNum"}, {"2", "7.5"},
       "ChangeParameters: Bus record, ZoneNum: \"7.5\" is not a whole number; the field holds whole numbers only."},
      {"a fraction of a whole number that holds none yet", "Area", {"AreaNum", "CustomInteger"}, {"1", "50.5"},
       "ChangeParameters: Area record, CustomInteger: \"50.5\" is not a whole number; the field holds whole numbers "
       "only."},
      {"a count no user writes", "Bus", {"BusNum", "BusMaxVoltageCTGDiff"}, {"1", "5"},
       "ChangeParameters: Bus record, BusMaxVoltageCTGDiff: \"5\" is refused: the field is read-only; the field "
       "keeps its value."},
      {"a NUL after a number", "Bus", {"BusNum", "ZoneNum"}, {"2", std::string("3\0", 2)},
       "ChangeParameters: Bus record, ZoneNum: \"3\\x00\" is not a number."},
      {"a key without the extra key fields", "MutualImpedance", {"BusNum", "BusNum:1", "LineCircuit", "LineR"},
       {"1", "2", "1", "0.1"},
       "ChangeParameters: The input data does not adequately define each object: the field list holds BusNum, "
       "BusNum:1, LineCircuit but not BusNum:2, BusNum:3, LineCircuit:1 of the key fields BusNum, BusNum:1, "
       "LineCircuit, BusNum:2, BusNum:3, LineCircuit:1 that name one MutualImpedance object."},
  };
  for (const auto& row : refused) {
    SCOPED_TRACE(row.What);
    EXPECT_EQ(Error("ChangeParametersSingleElement", {S(row.Type), Texts(row.Fields), Texts(row.Values)}), row.Said);
  }
  // These three reads show that the refused values were not stored: status, rating and zone are as
  // they were created. TrimBlank takes off padding, so just the value is compared.
  EXPECT_EQ(field("Load", {"BusNum", "LoadID", "LoadStatus"}, {"1", "1"}), "Closed");
  EXPECT_EQ(TrimBlank(field("Branch", {"BusNum", "BusNum:1", "LineCircuit", "LineAMVA"}, {"1", "2", "1"})), "100.000000");
  EXPECT_EQ(TrimBlank(field("Bus", {"BusNum", "ZoneNum"}, {"2"})), "1");
  // Each row holds the bus key, the zone written and the zone read back: "5e1" gives 50, "7.0"
  // gives 7, "2e0" gives 2. The zone differs from row to row, so a change that did nothing would
  // show. The keys "2", "2e0" and "+2" all name bus 2. Naming std::tuple in the first row fixes
  // the element type for the others.
  for (const auto& [key, zone, taken] : {std::tuple{"2", "5e1", "50"}, {"2e0", "7.0", "7"}, {"+2", "2e0", "2"}}) {
    SCOPED_TRACE(std::string(key) + " " + zone);
    EXPECT_EQ(Error("ChangeParametersSingleElement", {S("Bus"), Texts({"BusNum", "ZoneNum"}), Texts({key, zone})}), "");
    EXPECT_EQ(TrimBlank(field("Bus", {"BusNum", "ZoneNum"}, {"2"})), taken);
  }
}

// A display option set's negative fill colour is its "no fill": a change takes it without a
// word, and the set shows the fill off, its colour white.
TEST_F(AutomationTest, ANegativeFillColourOfADisplaySetTurnsItsFillOff) {
  OpenThreeBuses();
  ASSERT_EQ(Error("RunScriptCommand", {S("CreateData(KyFormOptions, [OOName, SOFillColor], [\"Fill\", 255])")}), "");
  // Returns the colour and the fill switch as one text, such as "255 YES". It reads both through
  // the server, so the effect of the colour on the switch is seen as a client sees it.
  const auto fill = [&] {
    const V out = Call("GetParametersSingleElement",
                       {S("KyFormOptions"), Texts({"OOName", "SOFillColor", "SOUseFillColor:1"}), Texts({"Fill", "", ""})});
    return out.Count() > 1 ? TrimBlank(out.At(1).At(1).TextValue()) + " " + TrimBlank(out.At(1).At(2).TextValue())
                           : std::string("<none>");
  };
  EXPECT_EQ(fill(), "255 YES");
  EXPECT_EQ(Error("ChangeParametersSingleElement",
                  {S("KyFormOptions"), Texts({"OOName", "SOFillColor"}), Texts({"Fill", "-5"})}),
            "");
  // 16777215 is 0xFFFFFF, the three colour bytes at their maximum, which is white. The -5 itself
  // is not kept.
  EXPECT_EQ(fill(), "16777215 NO");
}

TEST_F(AutomationTest, ASolvedCaseReadsItsVoltagesAndALoadChangeMovesTheNextSolution) {
  // Works on a copy, so the example in the resources stays as it is and the saved case lands in
  // the folder that TearDown removes.
  fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "ieee14.aux");
  std::string error;
  ASSERT_TRUE(program_->Session().OpenCaseFile("ieee14.aux", 17, true, error)) << error;
  ASSERT_TRUE(program_->Session().SaveCaseAs("ieee14.kyb", 0, error)) << error;
  ASSERT_EQ(Error("OpenCase", {S("ieee14.kyb")}), "");
  program_->Modes().EnterRunMode();
  ASSERT_EQ(Error("RunScriptCommand", {S("SolvePowerFlow")}), "");
  // Column 2 is BusAngle, the third field asked for, and index 13 is the fourteenth bus of the
  // list, bus 14.
  auto angle14 = [&] {
    const V out = Call("GetParametersMultipleElement", {S("Bus"), Texts({"BusNum", "BusPUVolt", "BusAngle"}), S("")});
    return std::stod(out.At(1).At(2).At(13).TextValue());
  };
  const double before = angle14();
  EXPECT_NEAR(before, -16.04, 0.05);
  // The values are of mixed kinds here, an integer key, a text and a real, where the other tests
  // pass texts.
  ASSERT_EQ(Error("ChangeParametersSingleElement",
                  {S("Load"), Texts({"BusNum", "LoadID", "LoadSMW"}), Values({V::FromInt(14), S("1"), V::FromReal(30.0)})}),
            "");
  // The command ends with a semicolon this time and had none in the first solve; both forms are
  // accepted.
  ASSERT_EQ(Error("RunScriptCommand", {S("SolvePowerFlow;")}), "");
  // More load at bus 14 draws more power towards it, so its angle falls further behind. The margin
  // of one degree is far above the tolerance of a solution, so a load change that was ignored
  // could not pass.
  EXPECT_LT(angle14(), before - 1.0);
}

}  // namespace automation_server_test
}  // namespace ky

namespace ky {
namespace automation_server_test {

// The committed introspection data is what the server object says of itself.
TEST(AutomationIntrospectionTest, TheCommittedDescriptionMatchesTheMembers) {
  const fs::path committed = fs::path(KY_RESOURCES_DIR) / "dbus" / "com.korvantine.korvanto.RemotixServer.xml";
  const std::string text = test::ReadFileText(committed);
  const std::string body = AutomationIntrospectionXml();
  // The comparison starts at the node element; whatever precedes it in the committed file is left
  // out.
  const std::size_t at = text.find("<node>\n");
  // The test for npos must come first, since substr throws when its start lies past the end. From
  // there on the text must match to the last character, the closing newline included.
  const bool same = at != std::string::npos && text.substr(at) == "<node>\n" + body + "</node>\n";
  const fs::path generated = test::TestFolder() / "RemotixServer.generated.xml";
  // Written on a mismatch only, to be compared with the committed file. It holds the node element
  // alone, without the text that stands before it in the committed file.
  if (!same) std::ofstream(generated) << "<node>\n" << body << "</node>\n";
  EXPECT_TRUE(same) << "see " << generated << " (kept when the test runs with KY_KEEP_TEST_FOLDERS=1)";
  // Each generation lists all it has: its own methods and those of the earlier ones.
  auto count = [&](const std::string& name) {
    const std::size_t from = body.find("<interface name=\"" + name + "\">");
    const std::size_t to = body.find("</interface>", from);
    const std::string part = body.substr(from, to - from);
    std::size_t n = 0;
    for (std::size_t p = part.find("<method "); p != std::string::npos; p = part.find("<method ", p + 1)) ++n;
    return n;
  };
  // The numbers include the inherited methods: the second interface adds three to the first, and
  // the third adds one more. A new method raises the count of its own interface and of the later
  // ones.
  EXPECT_EQ(count(KyInterface110), 18u);
  EXPECT_EQ(count(KyInterface111), 21u);
  EXPECT_EQ(count(KyInterface140), 22u);
}

}  // namespace automation_server_test
}  // namespace ky

namespace ky {
namespace automation_server_test {

// A model of generator-like records that carry a password.
class TSecretModel : public TKyGenericDataModel {
 public:
  // Both records have the id "1", so the bus number or the name is what tells them apart.
  TSecretModel() {
    for (int bus : {1, 2}) {
      auto gen = std::make_unique<test::TTestGen>();
      gen->busNum = bus;
      gen->id = "1";
      gen->name = "Unit " + std::to_string(bus);
      gen->password = "hunter2";
      gens.push_back(std::move(gen));
    }
  }
  // BeforeDestruction is called on the records while the model is still whole; the vector destroys
  // them after this body has run.
  ~TSecretModel() override {
    for (auto& gen : gens) gen->BeforeDestruction();
  }
  // Adds the test class to those of the base, so that the type name given to the transfer can be
  // found in this model.
  void GetObjectClasses(TKyClassList& list) const override {
    TKyGenericDataModel::GetObjectClasses(list);
    list.push_back(&test::TTestGen::ClassInfo());
  }
  int GetMaxAuthorityLevel() const override { return 1000; }
  // For the test class the kind and the filter are ignored: the answer is both records in the
  // order of their buses. The pointers are borrowed; the model keeps ownership.
  std::optional<std::vector<TKyObject*>> GetFilteredObjectList(const TKyObjectClass& cls, std::uint8_t kind,
                                                               const TKyObject* filter) override {
    if (&cls != &test::TTestGen::ClassInfo()) return TKyGenericDataModel::GetFilteredObjectList(cls, kind, filter);
    std::vector<TKyObject*> list;
    for (auto& gen : gens) list.push_back(gen.get());
    return list;
  }
  // Finds a record but never creates one of the test class: created stays false and an unmatched
  // key gives null. The key layout says where the keys stand in values. For {"2", "1", ""} with
  // the primary key at positions 0 and 1, the first record fails on its bus number and the second
  // is returned.
  TKyObject* FindOrCreateObject(const TKyKeyLayout& keys, const std::vector<std::string>& values, std::string& errorText,
                                bool& created, std::uint8_t& creationMode) override {
    created = false;
    if (keys.Class != &test::TTestGen::ClassInfo())
      return TKyGenericDataModel::FindOrCreateObject(keys, values, errorText, created, creationMode);
    for (auto& gen : gens) {
      // The first key is the bus number under the primary key and the record's name under the
      // other one; the id is the second key in both.
      const std::string first = keys.LookupKind == KyLookupPrimaryKey ? std::to_string(gen->busNum) : gen->name;
      if (KyRecordValue(values, keys.KeyPositions[0]) == first && KyRecordValue(values, keys.KeyPositions[1]) == gen->id)
        return gen.get();
    }
    return nullptr;
  }
  std::vector<std::unique_ptr<test::TTestGen>> gens;
};

TEST(SecretFieldTransferTest, SecretsReadAsTheirMaskAndAWrittenOneShowsNowhere) {
  TSecretModel model;
  const std::string type = test::TTestGen::ClassInfo().objectName();
  test::TRecordingLog log;
  // The earlier sink is kept to be put back at the end, because log is local to this test and must
  // not stay installed after it.
  IKyLogSink* previous = SetKyLogSink(&log);
  const V fields = Texts({"BusNum", "GenID", "ExpPassword"});
  {
    TCustomInterfaceData data(&model, type, fields, Texts({"2", "1", ""}));
    V result;
    ASSERT_TRUE(data.DoGetParameters(result)) << data.Error();
    // Called directly, the transfer gives the values without an error text in front, so index 2 is
    // the third field, ExpPassword.
    EXPECT_EQ(result.At(2).TextValue(), "********");
  }
  {
    TCustomInterfaceData data(&model, type, fields);
    V result;
    ASSERT_TRUE(data.DoGetParametersMultiple("", result)) << data.Error();
    EXPECT_EQ(result.At(2).At(0).TextValue(), "********");
    ASSERT_TRUE(data.DoGetParametersMultipleFlat("", result)) << data.Error();
    // The flat form has its three leading elements here too. The first record follows at 3, 4 and
    // 5, with the password at 5.
    EXPECT_EQ(result.At(5).TextValue(), "********");
  }
  const fs::path file = test::UniqueTempPath("secret.aux");
  {
    TCustomInterfaceData data(&model, type);
    ASSERT_TRUE(data.WriteAuxSection(file.string(), "", false, fields)) << data.Error();
    const std::string text = test::ReadFileText(file);
    // Both checks are needed: the mask shows that the field was written at all, and the second
    // that its real value was not.
    EXPECT_NE(text.find("********"), std::string::npos) << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
    fs::remove(file);
  }
  // A new secret goes in; no answer or log line repeats it.
  {
    TCustomInterfaceData data(&model, type, fields, Texts({"1", "1", "N3w-Secret"}));
    EXPECT_TRUE(data.DoChangeParameters()) << data.Error();
    EXPECT_EQ(model.gens[0]->password, "N3w-Secret");
  }
  {
    // The field's name is misspelt while the value is a secret. The error may repeat the name but
    // not the value, and the second record keeps its password.
    TCustomInterfaceData data(&model, type, Texts({"BusNum", "GenID", "ExpPasword"}), Texts({"2", "1", "N3w-Secret"}));
    EXPECT_FALSE(data.DoChangeParameters());
    EXPECT_EQ(data.Error(), "Variable name 'ExpPasword' is not defined for " + type + " objects.");
    EXPECT_EQ(model.gens[1]->password, "hunter2");
  }
  // The mask written back keeps the secret.
  {
    // A client that reads a record and writes it back sends the mask as the value. Storing it
    // would replace the password with asterisks, so it counts as no change.
    TCustomInterfaceData data(&model, type, fields, Texts({"1", "1", "********"}));
    EXPECT_TRUE(data.DoChangeParameters());
    EXPECT_EQ(model.gens[0]->password, "N3w-Secret");
  }
  SetKyLogSink(previous);
  // Checked last, so the log covers the reads, the file, the change and the refused change. The
  // old and the new password are both looked for.
  for (const std::string& line : log.lines) {
    EXPECT_EQ(line.find("N3w-Secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
  }
}

TEST(SecretFieldTransferTest, TheFieldTableMarksPrimaryAndSecondaryKeyPositions) {
  TSecretModel model;
  TCustomInterfaceData data(&model, test::TTestGen::ClassInfo().objectName());
  V table;
  ASSERT_TRUE(data.BuildFieldTable(table)) << data.Error();
  // Collects the mark of each variable by its name, so the checks do not depend on the order of
  // the rows.
  std::map<std::string, std::string> marks;
  for (int r = 0; r < table.Rows(); ++r) marks[table.At(r, 1).TextValue()] = table.At(r, 0).TextValue();
  // A digit gives the field's place in the primary key and a letter its place in the secondary
  // one. BusNum is first in the primary, BusName first in the secondary, and GenID second in both,
  // hence "*2B*". Two bare asterisks mark a required field that is no key.
  EXPECT_EQ(marks["BusNum"], "*1*");
  EXPECT_EQ(marks["BusName"], "*A*");
  EXPECT_EQ(marks["GenID"], "*2B*");
  EXPECT_EQ(marks["GenMW"], "**");
  EXPECT_EQ(marks["AreaNum"], "");
}

}  // namespace automation_server_test
}  // namespace ky
