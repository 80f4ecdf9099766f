// Input and results a user can trust, as a user meets them: a command-line file run on the
// program's own start-up, one row per slip or result, each with what the run must answer, log
// and leave. A value that is no number, a device at a bus the case lacks, a slip of a DATA
// section and an unclosed quote are refused by file, line, field and value and change nothing;
// numbers are written as they are kept; the analyses say what they found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/AppStartup.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "script/CommandLineFile.h"
#include "support/FileSizeCap.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace trusted_input_and_results_test {

namespace fs = std::filesystem;

// The nine-bus case of the shared data with three devices moved to buses it lacks: the load
// of bus 9 to bus 99, the generator of bus 3 to bus 33, and a fixed shunt at bus 77.
std::string BadDevicesRaw(std::string raw) {
  // Edits the by-value copy in place and touches the first match alone, so the search text must be
  // long enough to pin one record. The blanks in it are the file's own column padding and count as
  // part of the match.
  const auto replace = [&raw](const std::string& from, const std::string& to) {
    const std::size_t at = raw.find(from);
    // A missing text is reported but does not end the test. The guard below is still needed,
    // because std::string::replace throws when its position is npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) raw.replace(at, from.size(), to);
  };
  // One blank goes as one digit comes, so the record keeps its length and its columns. The
  // trailing 125 ties the match to the load of bus 9 rather than to another record that starts
  // alike.
  replace("     9,  1, 1,    1,    1,       125", "    99,  1, 1,    1,    1,       125");
  replace("     3,  1,        85", "    33,  1,        85");
  replace("0 / END OF FIXED SHUNT DATA", "    77, '1 ', 1, 0, 10\n0 / END OF FIXED SHUNT DATA");
  return raw;
}

// The source and sink of the PV rows: the unit at bus 2 and the load at bus 5.
constexpr const char* kTransferGroups = R"(DATA (InjectionGroup, [InjGrpName], AUXDEF, CREATE)
{
"SRC"
   <SUBDATA PartPoint>
   "GEN" 2 "1" 1 "SPECIFIED" "NO"
   </SUBDATA>
"SNK"
   <SUBDATA PartPoint>
   "LOAD" 5 "1" 1 "SPECIFIED" "NO"
   </SUBDATA>
}
)";

std::string Script(const std::string& statements) { return "SCRIPT\n{\n" + statements + "}\n"; }

// File names in the scripts carry no folder, and the checks look for what is written beside
// run.aux, so the rows rest on relative names being taken from the folder of the run's file.
const std::string kOpenNine = "OpenCase(\"c9.raw\", PTI);\n";
// Built from the string above while the program starts. Objects of one source file are initialised
// in the order of their definitions, so these three must stay in this order.
const std::string kSolveNine = kOpenNine + "EnterMode(RUN);\nSolvePowerFlow;\n";
// The power flow is solved before contingency mode is entered, and the list is filled before it is
// solved. On the nine-bus case this gives 9 contingencies, the count that several rows expect.
const std::string kContingencies = kSolveNine + "EnterMode(RUN, CONTINGENCY);\nCTGAutoInsert;\nCTGSolveAll;\n";

// One script run of a table: what it runs, whether it succeeds, what it says and leaves.
struct TRow {
  // Goes into SCOPED_TRACE, so that a failed expectation names its row. The leading number groups
  // rows of one subject and may repeat.
  const char* What;
  // The whole content of run.aux. It is a std::string because one row carries a NUL byte, at which
  // a plain C string would end.
  std::string Text;
  // Compared with the result of the run. A run may succeed and still have to warn, as the append
  // over existing buses and the GNE line do; such texts are then looked for in the log.
  bool Succeeds;
  // Texts the error (when it fails) or the log holds.
  std::vector<std::string> Said;
  // Runs after the script while the case it left is still loaded, so it can look at the power
  // system as well as at the files and the log. A row without further checks leaves it empty, and
  // RunRows then skips it. An ASSERT inside leaves the lambda only, not the test.
  std::function<void(const fs::path& folder, const test::TRecordingLog& log)> Check = nullptr;
  // The run writes its files on a disk that holds only this many bytes more (0: no cap).
  rlim_t Cap = 0;
};

// Gives a test a folder of its own with the case files, and a recording log put in place of the
// program's sink. The power system and the sink are shared by the whole process, so both are put
// back to a known state before and after a test.
class TrustedInputAndResults : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs ahead of every test of this fixture, so the start-up has to bear being called more than
    // once in one process.
    RunProgramStartup();
    test::ResetScriptCaseState();
    // The returned sink is kept for TearDown. It is stored before the assertions below, because
    // gtest calls TearDown even when SetUp stops at one of them, and TearDown needs the right
    // value then too.
    previousLog_ = SetKyLogSink(&log_);
    folder_ = test::UniqueTempPath("trusted");
    fs::create_directories(folder_);
    const std::string nine = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case9_v33.raw";
    const std::string thirtyNine = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case39_v33.raw";
    // A fatal failure here ends SetUp, and gtest then skips the test body. Without this, a missing
    // data file would show up as an exception from the copy below.
    ASSERT_TRUE(test::SharedDataFile(nine));
    ASSERT_TRUE(test::SharedDataFile(thirtyNine));
    // Scripts work on copies, so whatever they write stays out of the shared data. The copies are
    // made once per test and not per row: a row that saved over c9.raw would change the input of
    // the rows after it.
    fs::copy_file(nine, folder_ / "c9.raw");
    fs::copy_file(thirtyNine, folder_ / "c39.raw");
    // Written in binary so that line ends stay as they were read. The temporary stream closes at
    // the end of the statement, which completes the file before anything opens it.
    std::ofstream(folder_ / "bad.raw", std::ios::binary) << BadDevicesRaw(test::ReadFileText(nine));
    std::ofstream(folder_ / "groups.aux", std::ios::binary) << kTransferGroups;
  }
  void TearDown() override {
    // The recording log is a member and dies with the fixture, so the global sink must stop
    // pointing at it first. Messages from the reset below then go to the previous sink.
    SetKyLogSink(previousLog_);
    test::ResetScriptCaseState();
    std::error_code ec;
    // With an error code, remove_all reports a failure there instead of throwing, so a folder that
    // cannot be removed does not fail a test that has passed.
    fs::remove_all(folder_, ec);
  }

  // Runs the text as the program runs a file named on its command line.
  bool Run(const std::string& text, std::string& error) {
    // The same name is used for each run and overwritten, which is why the expected messages begin
    // with "run.aux, line".
    const fs::path file = folder_ / "run.aux";
    // The stream is a temporary, so the text is flushed and the file closed before the run below
    // reads it. Binary mode lets a NUL or a line feed in the text through unchanged.
    std::ofstream(file, std::ios::binary) << text;
    TCommandLineFile run;
    run.FileName = file.string();
    run.Auxiliary = true;
    return RunCommandLineFile(run, &log_, error);
  }
  // Taking the array by reference keeps its length, so a table can grow without a count to
  // maintain.
  template <std::size_t N>
  void RunRows(const TRow (&rows)[N]) {
    for (const TRow& row : rows) {
      SCOPED_TRACE(row.What);
      // The reset comes before the log is cleared, so that nothing it logs can satisfy or spoil
      // the row's expectations. The folder is not emptied: files of earlier rows remain, and a
      // later row that saves under the same name, as two do with pv.aux, writes over them.
      test::ResetScriptCaseState();
      log_.Clear();
      // 200 KiB, or 204,800 bytes, is well above the 65,536 bytes that the full-disk row allows,
      // so that copy has to fail partway. Both files are written afresh for each row and before a
      // cap applies.
      std::ofstream(folder_ / "big.bin", std::ios::binary) << std::string(200 * 1024, 'x');
      std::ofstream(folder_ / "target.bin", std::ios::binary) << "the old target";
      std::string error;
      bool ok = false;
      if (row.Cap > 0) {
        // The cap lives in this block alone, so the checks and the next row's files are written
        // without it. Run writes run.aux under the cap as well, so the script of a capped row must
        // itself fit within it.
        const test::TFileSizeCap cap(row.Cap);
        ok = Run(row.Text, error);
      } else {
        ok = Run(row.Text, error);
      }
      // The outcome is checked without stopping, so a wrong result still shows the error text and
      // which of the expected messages are absent.
      EXPECT_EQ(ok, row.Succeeds) << error;
      // A text counts wherever it turns up, in the error or in the log. A row therefore does not
      // fix which of the two carries a message; where that or the number of times matters, its
      // Check asks the log directly.
      for (const std::string& said : row.Said)
        EXPECT_TRUE(error.find(said) != std::string::npos || log_.Has(said)) << said << "\nerror: " << error;
      if (row.Check) row.Check(folder_, log_);
    }
  }
  // Reads load "1" of a bus as the text a user would see. Without a case or such a load the result
  // is empty, so a comparison with "90" fails plainly instead of crashing. The field must be a
  // known variable name, since the lookup is dereferenced at once.
  static std::string LoadField(int bus, const char* field) {
    const TPowerSystem* ps = GetPowerSystem();
    const TBusLoad* load = ps ? ps->GetLoadByBusAndID(bus, "1") : nullptr;
    // Blanks around the value are cut, so callers compare the bare number. The trimmed view is
    // copied into a string within the same expression and so does not outlive the text it looks
    // into.
    return load ? std::string(TrimBlankView(load->SGGetField(*FindFieldTypeByVariableName(field), 0, 0, 255))) : "";
  }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  fs::path folder_;
};

// Rows build on the nine-bus case, and the ones on PTDF and LP OPF on the 39-bus case. Refusal
// rows also look at the value left behind, because an error message alone would not show that the
// case is unchanged.
TEST_F(TrustedInputAndResults, EverySlipIsRefusedByItsPlaceAndEveryRunSaysWhatItFound) {
  const TRow rows[] = {
      {"1. loads, shunts and generators at buses a RAW file lacks are refused by place",
       Script("OpenCase(\"bad.raw\", PTI);\n"),
       false,
       {"bad.raw, line 16: load record, field 1 (I): no bus \"99\" exists; the record is skipped.",
        "bad.raw, line 18: fixed shunt record, field 1 (I): no bus \"77\" exists; the record is skipped.",
        "bad.raw, line 22: generator record, field 1 (I): no bus \"33\" exists; the record is skipped.",
        "was read incompletely: 3 records could not be read"},
       [](const fs::path&, const test::TRecordingLog&) {
         const TPowerSystem* ps = GetPowerSystem();
         ASSERT_NE(ps, nullptr);
         // An incomplete read fails the run but leaves the rest of the case loaded: of the three
         // generators, the one moved to bus 33 is skipped and two remain.
         EXPECT_EQ(ps->GenCount(), 2);
       }},
      {"2. a value that is no number refuses SetData and changes nothing",
       Script(kOpenNine + "SetData(Load, [BusNum, LoadID, LoadSMW], [5, \"1\", \"abc\"]);\n"),
       false,
       {"run.aux, line 4: Load record, LoadSMW: \"abc\" is not a number."},
       [](const fs::path&, const test::TRecordingLog&) { EXPECT_EQ(LoadField(5, "LoadSMW"), "90"); }},
      {"2. CreateData with a value that is no number makes nothing",
       Script(kOpenNine +
              "CreateData(Load, [BusNum, LoadID, LoadStatus, LoadSMW, LoadSMVR], [6, \"2\", \"Closed\", \"x12\", 3]);\n"),
       false,
       {"run.aux, line 4: Load record, LoadSMW: \"x12\" is not a number."},
       [](const fs::path&, const test::TRecordingLog&) {
         // The other values of the statement are good, so this shows that one bad value keeps the
         // whole load from being made, rather than leaving a load with a zero in that field.
         EXPECT_EQ(GetPowerSystem()->GetLoadByBusAndID(6, "2"), nullptr);
       }},
      {"2. SetData over every object refuses them all",
       Script(kOpenNine + "SetData(Gen, [GenMW], [\"7a\"], \"\");\n"),
       false,
       {"Gen record, GenMW: \"7a\" is not a number."},
       [](const fs::path&, const test::TRecordingLog&) {
         // The getter returns the power per unit on a base of 100, so the untouched 163 MW is held
         // as 1.63; the tolerance covers rounding in that scaling. The refused "7a" starts with a
         // digit, so a reader that stopped at the first odd character would have stored 7.
         EXPECT_NEAR(GetPowerSystem()->GetGenByBusAndID(2, "1")->GetGenMW() * 100, 163, 1e-4);
       }},
      {"3. a record that a section creating nothing does not find fails the load",
       Script(kOpenNine) + "DATA (Load, [BusNum, LoadID, LoadSMW], NOCREATE)\n{\n9999, \"1\", 5\n5, \"1\", 60\n}\n",
       false,
       {"Could not find Load '9999' '1' (line 7)"},
       [](const fs::path&, const test::TRecordingLog&) { EXPECT_EQ(LoadField(5, "LoadSMW"), "60"); }},
      {"3. a misspelt field fails the load",
       Script(kOpenNine) + "DATA (Load, [BusNum, LoadID, LoadSMWW])\n{\n5, \"1\", 60\n}\n",
       false,
       {"Variable name 'LoadSMWW' is not defined for Load objects (line 5)."}},
      {"3. a location the field does not have fails the load",
       Script(kOpenNine) + "DATA (Load, [BusNum, LoadID, LoadSMW:99999])\n{\n5, \"1\", 60\n}\n",
       false,
       {"Variable name 'LoadSMW:99999' is not defined for Load objects (line 5)."}},
      {"3. a blank in place of a comma refuses the record",
       Script(kOpenNine) + "DATA (Load, [BusNum, LoadID, LoadStatus, LoadSMW, LoadSMVR], AUXCSV)\n{\n"
                           "5, \"1\", \"Closed\" 60, 7\n}\n",
       false,
       {"run.aux, line 7: Load record, LoadStatus: \"\"Closed\" 60\" has text outside its quotes; a delimiter is "
        "missing."},
       [](const fs::path&, const test::TRecordingLog&) { EXPECT_EQ(LoadField(5, "LoadSMW"), "90"); }},
      {"4. numbers are written as they are kept, and read back to the same case",
       Script(kOpenNine +
              "SaveData(\"branches.aux\", AUXCSV, Branch, [BusNum, BusNum:1, LineCircuit, LineR, LineX, LineC, LineAMVA]);\n"
              "SaveData(\"loads.aux\", AUXCSV, Load, [BusNum, LoadID, LoadMW, LoadSMW, LoadSMVR]);\n"
              "SaveCase(\"first.aux\", AUX);\nNewCase;\nOpenCase(\"first.aux\", AUX);\nSaveCase(\"second.aux\", AUX);\n"),
       true,
       {},
       [](const fs::path& folder, const test::TRecordingLog&) {
         const std::string branches = test::ReadFileText(folder / "branches.aux");
         // Values such as 0.0085 have no exact binary form. The full text between the commas is
         // compared, so a tail of digits from a conversion between precisions would fail here.
         EXPECT_NE(branches.find("7,8,\"1\",0.0085,0.072,0.149,250"), std::string::npos) << branches;
         const std::string loads = test::ReadFileText(folder / "loads.aux");
         // The ID comes back as "1 " with its padding blank, although scripts may name the load
         // "1".
         EXPECT_NE(loads.find("5,\"1 \",90,90,30"), std::string::npos) << loads;
         // Read back, the network's records write the very same texts again.
         const std::string first = test::ReadFileText(folder / "first.aux"), second = test::ReadFileText(folder / "second.aux");
         // The comparison is limited to these four record types; other sections of the two files
         // may differ without failing the row.
         for (const char* type : {"DATA (Bus,", "DATA (Load,", "DATA (Gen,", "DATA (Branch,"}) {
           const std::size_t a = first.find(type), b = second.find(type);
           // Fatal on purpose: substr below throws when it starts at npos, which would hide which
           // section is absent.
           ASSERT_NE(a, std::string::npos) << type;
           ASSERT_NE(b, std::string::npos) << type;
           // Cuts from the section's header to the first line holding just a closing brace, so the
           // field list and every record of the section are compared as text. A changed digit,
           // order or field after the round trip shows up here.
           EXPECT_EQ(first.substr(a, first.find("\n}\n", a) - a), second.substr(b, second.find("\n}\n", b) - b));
         }
       }},
      {"5. a copy onto a full disk leaves the file that was there",
       Script("CopyFile(\"big.bin\", \"target.bin\");\n"),
       false,
       {"CopyFile\" failed on", "big.bin"},
       [](const fs::path& folder, const test::TRecordingLog&) {
         EXPECT_EQ(test::ReadFileText(folder / "target.bin"), "the old target");
         // A copy that stops partway must not leave its partial file behind under a temporary name
         // either.
         for (const auto& entry : fs::directory_iterator(folder))
           EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
       },
       64 * 1024},
      {"6. an outage that isolates a generator bus counts its units as lost generation",
       Script(kContingencies + "SaveData(\"ctg.aux\", AUXCSV, Contingency, [CTGLabel, GenMW, LoadMW]);\n"),
       true,
       {"Contingency analysis: 9 solved, 0 failed, "},
       [](const fs::path& folder, const test::TRecordingLog&) {
         const std::string ctg = test::ReadFileText(folder / "ctg.aux");
         // The branch between buses 3 and 6 is the only link of bus 3, so its outage loses the 85
         // MW unit there; the row below does the same for bus 2 and 163 MW. The comma before the
         // number and the comma and quote after it pin the whole value, so 85.3 or 185 would not
         // match.
         EXPECT_NE(ctg.find("\"L_000003BUS3-000006BUS6C1\",85,\"\""), std::string::npos) << ctg;
         EXPECT_NE(ctg.find("\"L_000008BUS8-000002BUS2C1\",163,\"\""), std::string::npos) << ctg;
       }},
      {"7. a fault says the current at the faulted bus",
       Script(kSolveNine + "EnterMode(RUN, FAULT);\nFault([BUS 5], 3);\n"),
       true,
       {"Fault at bus 5 (BUS 5): current 3.41", " A) at -48.7"}},
      {"7. a QV run says how many curves it traced and where the margin is least",
       Script(kSolveNine + "SetData(Bus, [BusNum, Selected], [5, \"YES\"]);\nQVRun;\n"),
       true,
       {"QV analysis: 1 curve, 0 diverged; least reactive margin: bus 5 in "}},
      {"7. the PV results hold the curve's points and the run says where its curve ends and what stopped it",
       Script(kOpenNine + "LoadAux(\"groups.aux\");\nEnterMode(RUN);\nSolvePowerFlow;\n"
                          "PVCreate(\"study\", \"SRC\", \"SNK\");\nPVRun;\nPVWriteResultsAndOptions(\"pv.aux\");\n"),
       true,
       {"PV analysis: 3 points on the base case curve, last point at 137.00 MW nominal transfer (export 137.00 MW, "
        "import 125.81 MW), lowest voltage 0.9616 pu at bus 9; stopped by: There are no more limiting cases left "
        "to find. (Source Maxed)"},
       [](const fs::path& folder, const test::TRecordingLog&) {
         const std::string pv = test::ReadFileText(folder / "pv.aux");
         // These are the three points the log line counts. The last step is 37 MW instead of
         // another 100, because the source is maxed at 137 MW.
         EXPECT_NE(pv.find("INDNOM    0.000  100.000  137.000"), std::string::npos) << pv;
       }},
      {"8. a PV run after a contingency run says it takes the contingencies and counts their lines",
       Script(kContingencies + "LoadAux(\"groups.aux\");\nPVCreate(\"study\", \"SRC\", \"SNK\");\nPVRun;\n"
                               "PVWriteResultsAndOptions(\"pv.aux\");\n"),
       true,
       {"the base case and 9 contingencies of the contingency list are the scenarios of this study",
        "10 PV scenarios processed: BASE CASE, L_000001BUS1-000004BUS4C1", "9 contingency scenarios, 9 with curve points"},
       [](const fs::path& folder, const test::TRecordingLog& log) {
         // The scenarios are summed up in one message, so a line for each of them must not appear
         // in the log.
         EXPECT_EQ(log.Count("Processing scenario"), 0);
         const std::string pv = test::ReadFileText(folder / "pv.aux");
         std::size_t curves = 0;
         // Each curve's nominal transfer line starts at 0.000, so counting those starts counts
         // curves. Searching on from one past the last match keeps the loop moving. Expected are
         // 10: the base case and 9 contingencies.
         for (std::size_t at = pv.find("INDNOM    0.000"); at != std::string::npos; at = pv.find("INDNOM    0.000", at + 1))
           ++curves;
         EXPECT_EQ(curves, 10u) << pv;
       }},
      {"9. the least script runs a PTDF between areas and an LP OPF on a RAW case",
       Script("OpenCase(\"c39.raw\", PTI);\nSetData(Gen, [GenAGCAble, GenCostModel, GenIOB], [\"YES\", \"Cubic\", 20], \"\");\n"
              "EnterMode(RUN);\nSolvePowerFlow;\nCalculatePTDF(\"Area 1\", \"Area 2\", DC);\n"
              "SetData(Area, [BGAGC, AreaLPOPFUseMargLoss], [\"OPF\", \"YES\"], \"\");\nSolvePrimalLP;\n"),
       true,
       {"LP OPF finished successfully", "Binding constraints: 1 branch, 0 interfaces"},
       [](const fs::path&, const test::TRecordingLog& log) { EXPECT_EQ(log.Count("losses not priced"), 0); }},
      {"9. the same OPF without marginal losses says that it priced none",
       Script("OpenCase(\"c39.raw\", PTI);\nSetData(Gen, [GenAGCAble, GenCostModel, GenIOB], [\"YES\", \"Cubic\", 20], \"\");\n"
              "EnterMode(RUN);\nSolvePowerFlow;\nSetData(Area, [BGAGC], [\"OPF\"], \"\");\nSolvePrimalLP;\n"),
       true,
       {" seconds; losses not priced: no area or super area on OPF control has marginal losses "
        "(AreaLPOPFUseMargLoss, SALPOPFUseMargLoss)"}},
      {"9. a PTDF between areas without AGC units names the fields",
       Script("OpenCase(\"c39.raw\", PTI);\nSetData(Gen, [GenAGCAble], [NO], \"\");\nEnterMode(RUN);\nSolvePowerFlow;\nCalculatePTDF(\"Area 1\", \"Area 2\", DC);\n"),
       false,
       {"Area 1 has no available AGC generators with non-zero participation factors: its units take part with AGC "
        "(GenAGCAble YES) and a participation factor above 0 (GenParFac)"}},
      {"9. an LP OPF whose areas lack controls names what their units lack",
       Script("OpenCase(\"c39.raw\", PTI);\nSetData(Gen, [GenAGCAble], [NO], \"\");\nSetData(Area, [BGAGC], [\"OPF\"], \"\");\nEnterMode(RUN);\nSolvePowerFlow;\n"
              "SolvePrimalLP;\n"),
       false,
       {"Warning: area 2 has no MW controls; no MW power balance constraint is built for it: none of its 2 units "
        "online has AGC (GenAGCAble YES, or GenLPMW YES)"}},
      {"10. a case is saved as PTI, with line feeds, and opens again",
       Script(kOpenNine + "SaveCase(\"out.raw\", PTI);\nOpenCase(\"out.raw\", PTI);\n"),
       true,
       {},
       [](const fs::path& folder, const test::TRecordingLog&) {
         const std::string raw = test::ReadFileText(folder / "out.raw");
         EXPECT_EQ(raw.find('\r'), std::string::npos);
         // The last statement opened the saved file, so the case examined here is the one read
         // back from out.raw and not the original.
         EXPECT_EQ(GetPowerSystem()->BusCount(), 9);
       }},
      {"10. a NUL inside a name is refused",
       Script(kOpenNine + "SetData(Bus, [BusNum, BusName], [1, \"ab" + std::string(1, '\0') + "cd\"]);\n"),
       false,
       {"run.aux, line 4: Bus record, BusName: \"ab\\x00cd\" holds a control character."},
       [](const fs::path&, const test::TRecordingLog&) {
         // The name is kept as it was. The script gets its NUL from a one-character string, since
         // a NUL written inside the literal would end it there; the message shows the byte as
         // \x00.
         EXPECT_EQ(TrimBlank(GetPowerSystem()->GetBusByNumber(1)->GetName()), "BUS 1");
       }},
      {"10. an append over buses of the same number says so",
       Script(kOpenNine + "AppendCase(\"c9.raw\", PTI);\n"),
       true,
       {"9 bus records of the file replaced the values of a bus of the same number: bus 1, bus 2"}},
      {"10. an unclosed quote is reported on its own line",
       Script("LogAdd(\"one\");\nLogAdd(\"two);\nLogAdd(\"three\");\n"),
       false,
       {"A double quote is not closed (line 4)."}},
  };
  RunRows(rows);
}

// The nine-bus case with a NUL inside the name of bus 1, and with a line of GNE device data.
std::string NulNameRaw(std::string raw) {
  // Offset 3 from the opening quote is the S: the quote is 0, B is 1 and U is 2. Overwriting it
  // keeps the record's length, and the name becomes BU, NUL, blank, 1. Read with a blank for the
  // NUL, that gives "BU  1" with two blanks.
  const std::size_t at = raw.find("'BUS 1 ");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) raw[at + 3] = '\0';
  return raw;
}
std::string GneLineRaw(std::string raw) {
  const std::string end = "0 / END OF GNE DEVICE DATA";
  const std::size_t at = raw.find(end);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) raw.insert(at, "'GNE1', 'model.mac', 1, 0, 0, 0, 0\n");
  return raw;
}

// Gives the field text in MW, such as "163", where the generator's own getter works per unit. It
// is empty when there is no case or no unit "1" at the bus.
std::string GenMW(int bus) {
  const TGen* gen = GetPowerSystem() ? GetPowerSystem()->GetGenByBusAndID(bus, "1") : nullptr;
  return gen ? std::string(TrimBlankView(gen->SGGetField(*FindFieldTypeByVariableName("GenMW"), 0, 0, 255))) : "";
}

// No file or folder of the run's folder has this in its name.
void NothingNamed(const fs::path& folder, const std::string& part) {
  // Goes through subfolders too, so a leftover in a folder that a writer made on its way is found
  // as well.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(part), std::string::npos) << entry.path();
}

// The first rows separate three limits for a generator's MW: 1e39 does not fit single precision,
// 1e20 fits but lies beyond the field's 1E15, and 1e14 is accepted yet makes the power flow
// diverge, which must then count as a failed run.
TEST_F(TrustedInputAndResults, NumbersBeyondRangeSlipsOfSectionsAndWritersThatFailAreNamed) {
  // Both variants are made from the copy in the test's folder before any row runs. The row on NUL
  // names later saves over nul.raw, so a row after it can no longer count on finding the NUL
  // there.
  std::ofstream(folder_ / "nul.raw", std::ios::binary) << NulNameRaw(test::ReadFileText(folder_ / "c9.raw"));
  std::ofstream(folder_ / "gne.raw", std::ios::binary) << GneLineRaw(test::ReadFileText(folder_ / "c9.raw"));
  // Shared by the refusal rows: the generator at bus 2 must still read exactly 163, whichever bad
  // number was offered.
  const auto genStays = [](const fs::path&, const test::TRecordingLog&) { EXPECT_EQ(GenMW(2), "163"); };
  // The same ending follows both the out-of-range and the no-finite-number messages, so a change
  // of the limits or of the wording is made here once.
  const std::string range = "; the field holds numbers from -1E15 to 1E15.";
  const std::string genData = Script(kOpenNine) + "DATA (Gen, [BusNum, GenID, GenMW])\n{\n";
  const std::string busData = Script(kOpenNine) + "DATA (Bus, [BusNum, ";
  const TRow rows[] = {
      {"1. a number beyond single precision refuses SetData",
       Script(kOpenNine + "SetData(Gen, [BusNum, GenID, GenMW], [2, \"1\", 1e39]);\n"), false,
       {"run.aux, line 4: Gen record, GenMW: \"1e39\" is out of range" + range}, genStays},
      {"1. a number that would poison the solve refuses its DATA record", genData + "2, \"1\", 1e20\n}\n", false,
       {"run.aux, line 7: Gen record, GenMW: \"1e20\" is out of range" + range}, genStays},
      {"1. an integer field takes 32 bits only",
       Script(kOpenNine + "SetData(Bus, [BusNum, AreaNum], [1, 1e10]);\n"), false,
       {"Bus record, AreaNum: \"1e10\" is out of range; the field holds whole numbers from -2147483648 to "
        "2147483647."}},
      {"1. a solve that diverges fails, never solved",
       Script(kOpenNine + "SetData(Gen, [BusNum, GenID, GenMW], [2, \"1\", 1e14]);\nEnterMode(RUN);\nSolvePowerFlow;\n"),
       false, {"Power flow diverged"},
       [](const fs::path&, const test::TRecordingLog& log) { EXPECT_FALSE(log.Has("Power flow solved")); }},
      {"2. nan refuses SetData", Script(kOpenNine + "SetData(Gen, [BusNum, GenID, GenMW], [2, \"1\", nan]);\n"), false,
       {"run.aux, line 4: Gen record, GenMW: \"nan\" is no finite number" + range}, genStays},
      {"2. INF refuses its DATA record", genData + "2, \"1\", -INF\n}\n", false,
       {"run.aux, line 7: Gen record, GenMW: \"-INF\" is no finite number" + range}, genStays},
      {"2. an empty value refuses SetData", Script(kOpenNine + "SetData(Gen, [BusNum, GenID, GenMW], [2, \"1\", \"\"]);\n"),
       false, {"run.aux, line 4: Gen record, GenMW is empty; it must hold a number."}, genStays},
      {"3. a record a section was to create and could not fails the load",
       Script(kOpenNine) + "DATA (Load, [BusNum, LoadID, LoadSMW, LoadStatus, LoadSMVR], AUXCSV, CREATE)\n{\n"
                           "9999, \"1\", 50, \"Closed\", 10\n}\n",
       false, {"Could not create Load '9999' '1': no bus \"9999\" exists (line 7)"}},
      {"3. a name's location beyond its highest fails the load", busData + "BusName:99999999], AUXCSV)\n{\n1, \"x\"\n}\n",
       false, {"Variable name 'BusName:99999999' is not defined for Bus objects (line 5)."}},
      {"3. a name has no location 1", busData + "BusName:1], AUXCSV)\n{\n1, \"x\"\n}\n", false,
       {"Variable name 'BusName:1' is not defined for Bus objects (line 5)."}},
      {"3. a voltage has no location 99999", busData + "BusPUVolt:99999], AUXCSV)\n{\n1, 1.02\n}\n", false,
       {"Variable name 'BusPUVolt:99999' is not defined for Bus objects (line 5)."}},
      {"4. a NUL in a RAW name is mended where it enters, and what is written reads back",
       Script("OpenCase(\"nul.raw\", PTI);\nSaveCase(\"nul.aux\", AUX);\nNewCase;\nOpenCase(\"nul.aux\", AUX);\n"
              "SaveCase(\"nul.raw\", PTI);\nOpenCase(\"nul.raw\", PTI);\n"),
       true, {"nul.raw, line 4: bus record: a quoted text holds a control character, read as a blank."},
       [](const fs::path& folder, const test::TRecordingLog&) {
         // The blank put in for the NUL has survived a save as AUX, a save as PTI and both reads
         // back.
         EXPECT_EQ(TrimBlank(GetPowerSystem()->GetBusByNumber(1)->GetName()), "BU  1");
         EXPECT_EQ(test::ReadFileText(folder / "nul.aux").find('\0'), std::string::npos);
       }},
      {"10. QVRun makes no missing folders",
       Script(kSolveNine + "SetData(Bus, [BusNum, Selected], [5, \"YES\"]);\nQVRun(\"nodir/sub/x.txt\", NO);\n"), false,
       {"The folder \"", "nodir/sub\" of the QV results file"},
       [](const fs::path& folder, const test::TRecordingLog&) { EXPECT_FALSE(fs::exists(folder / "nodir")); }},
      {"10. the Y-bus writer names the file and the reason",
       Script(kSolveNine + "SaveYbusInMatlabFormat(\"nodir/y.m\");\n"), false,
       {"nodir/y.m", "No such file or directory"}},
      {"10. the Jacobian writer names the file and the reason",
       Script(kSolveNine + "SaveJacobian(\"nodir/j.m\", \"\", M, R);\n"), false, {"nodir/j.m", "No such file or directory"}},
      {"10. the OPF results writer names the file and the reason",
       Script(kSolveNine + "OPFWriteResultsAndOptions(\"nodir/opf.aux\");\n"), false,
       {"nodir/opf.aux", "No such file or directory"},
       [](const fs::path& folder, const test::TRecordingLog&) { NothingNamed(folder, ".tmp-"); }},
      {"11. LogAddDateTime keeps its label apart from the date", Script("LogAddDateTime(\"now\");\n"), true, {"now: "},
       [](const fs::path&, const test::TRecordingLog& log) { EXPECT_EQ(log.Count("nowJan"), 0); }},
      {"11. a revision-33 file has no extra lines, and a line of data it cannot keep is said",
       Script(kOpenNine + "OpenCase(\"gne.raw\", PTI);\n"), true,
       {"gne.raw, line 45: 1 line of GNE device data is not read: the case keeps no GNE devices."},
       [](const fs::path&, const test::TRecordingLog& log) { EXPECT_FALSE(log.Has("lines of text after this line")); }},
      {"11. an island without AGC units is named in each contingency's line", Script(kContingencies), true,
       {"Warning: island at bus "},
       [](const fs::path&, const test::TRecordingLog& log) { EXPECT_EQ(log.Count("Warning: island: "), 0); }},
      {"11. the contingencies that failed are named",
       Script(kSolveNine + "SetData(Tes_Solution_Options, [MaxItr], [1]);\nEnterMode(RUN, CONTINGENCY);\n"
                           "CTGAutoInsert;\nCTGSolveAll;\n"),
       true, {" failed, ", "; failed: L_000001BUS1-000004BUS4C1, "}},
      {"12. options are written as they are kept",
       Script(kOpenNine + "SetData(Ctg_Options, [ConvergenceTol], [0.05]);\n"
                          "SaveData(\"ctg.aux\", AUXCSV, Ctg_Options, [ConvergenceTol]);\n"),
       true, {},
       [](const fs::path& folder, const test::TRecordingLog&) {
         const std::string text = test::ReadFileText(folder / "ctg.aux");
         // The field is the only column, so its value fills a line. The line feeds on both sides
         // make a text such as 0.050000001 fail.
         EXPECT_NE(text.find("\n0.05\n"), std::string::npos) << text;
       }},
  };
  RunRows(rows);
}

}  // namespace trusted_input_and_results_test
}  // namespace ky
