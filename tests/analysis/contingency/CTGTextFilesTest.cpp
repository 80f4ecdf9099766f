// The contingency text file (.ctg) and the exchange files (.con, .thr): round trips of names,
// carried actions and options, refilling in place, dropped contingencies, warnings for what a
// format cannot hold, and the readers' rules for bad lines, repeated names and unknown buses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "analysis/contingency/CTGPTIFiles.h"
#include "analysis/contingency/CTGTextFile.h"
#include "case/CTGSet.h"
#include "network/groups/Area.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_text_files_test {

// Builds small cases, writes their contingencies to a temporary file or puts hand-made text there,
// and runs the readers on it. Results are compared through Describe, which flattens a case's list
// into one string per contingency, while refused or dropped input is checked by counting messages
// in the fixture's recording log. Round trips read into a new case, so the expected content can
// come only from the file. The log sink and the contingency options are shared beyond a single
// test, so the fixture puts them back afterwards. Files are read here in binary mode, which keeps
// the \r\n line ends visible to the checks.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a reader opens the file. An existing file is overwritten, which lets one path serve several
// inputs in a test.
void WriteText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Each record as its name and its actions' file texts.
std::vector<std::string> Describe(TPowerSystem& ps) {
  std::vector<std::string> out;
  for (const auto& r : ps.CTGSet().Records()) {
    std::string line = r->GetName() + ":";
    // Each action brings its own leading blank and brackets, as in "C0: [BRANCH 5 6 1 OPEN] [GEN 1
    // 1 OPEN]". Comparing the whole list therefore also checks the order of contingencies and of
    // their actions.
    for (const auto& a : r->Actions().All()) line += " [" + a->GetFileText(0) + "]";
    out.push_back(line);
  }
  return out;
}

class CTGTextFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { previousLog_ = SetKyLogSink(&log_); }
  void TearDown() override {
    // The sink must be put back before log_ is destroyed with the fixture, or later messages would
    // go to a dead object.
    SetKyLogSink(previousLog_);
    std::string m;
    // These options are static and outlive the case objects. Without the reset, thresholds set by
    // one test would be seen by the next one in the same process.
    for (int t = 0; t < 4; ++t) TCTGOptions::setCTG_BCThreshold(t, 0, 0, m);
    TCTGOptions::setCTG_WhatToDoWithBC(1, m);
    for (const auto& f : files_) std::filesystem::remove(f);
  }
  std::filesystem::path Temp(const char* name) {
    // The path is noted before a file exists, so TearDown removes it even when an ASSERT leaves
    // the test early. Removing a path that was never created is no error.
    files_.push_back(test::UniqueTempPath(name));
    return files_.back();
  }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  std::vector<std::filesystem::path> files_;
};

TEST_F(CTGTextFilesTest, ACtgFileKeepsNamesCarriedActionsAndOptionsAndWarnsOfTheRest) {
  test::TCTGActionCase source;
  TPowerSystem& ps = source.ps;
  TCtgRec& first = test::AddParsedContingency(ps, {"BRANCH 5 6 1 OPEN", "GEN 1 1 OPEN", "LOAD 3 MOVE_P_TO 4 10 PERCENT"});
  // The unit's outage is made up by two buses.
  first.Actions().Items(1)->MakeUpSources = std::make_unique<TCtgDispatchList>();
  first.Actions().Items(1)->MakeUpSources->Add(3, 0.75F);
  first.Actions().Items(1)->MakeUpSources->Add(5, 0.25F);
  // The first action is one the text format cannot hold, the other two can be written. Such a
  // contingency is kept with its remaining actions, so C1 comes back with two of its three.
  TCtgRec& mixed = test::AddParsedContingency(ps, {"LOAD 3 CHANGE_P_BY 20 MW", "BRANCH 4 5 1 CLOSE", "GEN 7 SET_P_TO 150 MW"});
  test::AddParsedContingency(ps, {"LOAD 3 1 OPENCBS"});
  // Marks the contingency as having results, which is what the VIOLATIONS heading and the
  // GetProcessed check after reading rely on.
  mixed.Processed = mixed.Solved = true;
  std::string m;
  TCTGOptions::setCTG_BCThreshold(0, 0, 10.5, m);
  TCTGOptions::setCTG_BCThreshold(1, 0, 0.025, m);
  TCTGOptions::setCTG_WhatToDoWithBC(2, m);
  ps.CTGSet().SetOperationsFileName("ops.txt");
  ps.GetArea(1)->SetCTGMakeUpGen(0.25F);
  const auto file = Temp("list.ctg");
  std::string error;
  ASSERT_TRUE(WriteContingencyTextFile(ps, file.string(), true, error)) << error;
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find("BCFLOWS    10.500\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MAKEUPAREA '" + UpperTrim(ps.GetArea(1)->GetName()) + "'  0.250\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("OPERATIONSFILE 'ops.txt'"), std::string::npos);
  // The change and the breaker action are not written, and the log says so.
  EXPECT_EQ(text.find("CHANGE"), std::string::npos);
  EXPECT_EQ(text.find("OPENCBS"), std::string::npos);
  // One message for the load change in C1 and one for the breaker action in C2.
  EXPECT_EQ(log_.Count("cannot hold an action of contingency"), 2);
  EXPECT_NE(text.find("VIOLATIONS\r\n"), std::string::npos);

  // Reading writes into the same static options that were just saved. They are set to other values
  // first, otherwise the later checks would pass on leftovers.
  TCTGOptions::setCTG_BCThreshold(0, 0, 0, m);
  TCTGOptions::setCTG_BCThreshold(1, 0, 0, m);
  TCTGOptions::setCTG_WhatToDoWithBC(0, m);
  test::TCTGActionCase fresh;
  // Drops the warnings from writing, so the counts below belong to the reader.
  log_.Clear();
  const TCTGTextFileReadResult read = ReadContingencyTextFile(fresh.ps, file.string(), false);
  EXPECT_TRUE(read.Opened);
  EXPECT_EQ(Describe(fresh.ps),
            (std::vector<std::string>{"C0: [BRANCH 5 6 1 OPEN] [GEN 1 1 OPEN COMPENSATION] [LOAD 3 MOVE_P_TO 4 10 PERCENT]",
                                      "C1: [BRANCH 4 5 1 CLOSE] [GEN 7 SET_P_TO 150 MW]"}));
  // The breaker-only contingency had no element line: dropped with one line.
  EXPECT_EQ(log_.Count("C2 has no valid elements"), 1);
  EXPECT_FLOAT_EQ(TCTGOptions::getCTG_BCThreshold(0, 0), 10.5F);
  EXPECT_FLOAT_EQ(TCTGOptions::getCTG_BCThreshold(1, 0), 0.025F);
  EXPECT_EQ(TCTGOptions::getCTG_WhatToDoWithBC(), 2);
  EXPECT_EQ(fresh.ps.CTGSet().GetOperationsFileName(), "ops.txt");
  EXPECT_FLOAT_EQ(fresh.ps.GetArea(1)->GetCTGMakeUpGen(), 0.25F);
  EXPECT_TRUE(fresh.ps.CTGSet().FindByName("C1")->GetProcessed());
  const TCtgDispatchList* makeUp = fresh.ps.CTGSet().Get(0)->Actions().Items(1)->MakeUpSources.get();
  // The list is dereferenced below, so a missing one has to end the test here. Its order is kept
  // too: bus 3 with 0.75 first, then bus 5 with 0.25.
  ASSERT_TRUE(makeUp);
  ASSERT_EQ(makeUp->Count(), 2);
  EXPECT_EQ(makeUp->Get(1).BusNumber, 5);
  EXPECT_FLOAT_EQ(makeUp->Get(0).Contribution, 0.75F);
}

TEST_F(CTGTextFilesTest, ReadingRefillsNamesInPlaceAppendsNewOnesAndSkipsBadLines) {
  test::TCTGActionCase c;
  TPowerSystem& ps = c.ps;
  test::AddParsedContingency(ps, {"BRANCH 5 6 1 OPEN"});
  test::AddParsedContingency(ps, {"BRANCH 4 5 1 OPEN"});
  const auto file = Temp("refill.ctg");
  // The blocks cover a nameless event, a new name with a repeated branch and a senseless line, an
  // existing name, a name whose sole element is unknown, and a last event that ends with the file
  // instead of END.
  WriteText(file, "OPTIONS\nBCINTERFACE -5\nRATINGSETS 3\nEND\n"
                  "EVENT\n"
                  "EVENT New\nBRANCH 1 2 1 OPEN\nBRANCH 1 2 1 OPEN\nRATING_SET 2\nsomething else\nEND\n"
                  "EVENT C0\nGEN 1 1 OPEN\nBRANCH 77 78 1 OPEN\nBRANCH\nEND\n"
                  "EVENT Missing\nBRANCH 77 78 1 OPEN\nEND\n"
                  "EVENT Last\nLOAD 4 OPEN\n");
  const TCTGTextFileReadResult read = ReadContingencyTextFile(ps, file.string(), false);
  // C0 keeps its place but its old branch outage is replaced, not added to. C1 is not in the file
  // and stays as it was, and new names follow in file order.
  EXPECT_EQ(Describe(ps), (std::vector<std::string>{"C0: [GEN 1 1 OPEN]", "C1: [BRANCH 4 5 1 OPEN]",
                                                    "New: [BRANCH 1 2 1 OPEN]", "Last: [LOAD 4 1 OPEN]"}));
  // Branch 77-78 is counted once in C0 and once in Missing. C0 survives because its generator
  // outage is valid, while Missing has nothing left and is dropped.
  EXPECT_EQ(read.MissingElements, 2);
  EXPECT_EQ(log_.Count("duplicate"), 1);
  EXPECT_EQ(log_.Count("Error reading contingency file, line"), 1);
  EXPECT_EQ(log_.Count("Missing has no valid elements"), 1);
  // A refused option value keeps the old one.
  EXPECT_FLOAT_EQ(TCTGOptions::getCTG_BCThreshold(3, 0), 0.0F);
  EXPECT_FALSE(ReadContingencyTextFile(ps, (file.string() + ".none"), false).Opened);
}

TEST_F(CTGTextFilesTest, PTIActionsBecomeTheirActions) {
  test::TCTGActionCase c;
  TPowerSystem& ps = c.ps;
  const auto file = Temp("list.con");
  WriteText(file,
            "COM a comment\n"
            "SINGLE BRANCH IN AREA 1\n"
            "CONTINGENCY 'First'\n"
            " DECREASE BUS 3 LOAD BY 10 PERCENT   / ten percent\n"
            " OPEN LINE FROM BUS 5 TO BUS 6 CKT 1\n"
            " TRIP BRANCH FROM BUS 4 TO BUS 5\n"
            " REMOVE MACHINE 1 FROM BUS 1 DISPATCH\n"
            " BUS 3 0.6\n"
            " BUS 5 0.4\n"
            " END\n"
            " MOVE 20 MW LOAD FROM BUS 3 TO BUS 4\n"
            " CLOSE BUS 5\n"
            " OPEN BUS 99\n"
            " SET BUS 3 LOAD TO abc MW\n"
            "END\n"
            "CONTINGENCY 'Second'\n OPEN BRANCH FROM BUS 1 TO BUS 2 CIRCUIT 1\nEND\n"
            "CONTINGENCY 'Empty'\n CLOSE BUS 4\nEND\n"
            "CONTINGENCY 'First'\n OPEN LINE FROM BUS 5 TO BUS 6 CKT 1\n"
            " REMOVE MACHINE 1 FROM BUS 77 DISPATCH\n BUS 3 1.0\n END\n"
            "END\n");
  ASSERT_TRUE(ReadPTIContingencyFile(ps, file.string()));
  // The second block of "First" replaced the first one and went to the end.
  ASSERT_EQ(ps.CTGSet().Count(), 2);
  EXPECT_EQ(ps.CTGSet().Get(0)->GetName(), "Second");
  EXPECT_EQ(Describe(ps)[1], "First: [BRANCH 5 6 1 OPEN]");
  EXPECT_EQ(log_.Count("Empty has no valid elements"), 1);
  // Once in the first block and once in Empty. An unsupported action is reported even if its
  // contingency is later replaced or dropped.
  EXPECT_EQ(log_.Count("CLOSE BUS is not supported"), 2);
  EXPECT_EQ(log_.Count("Automatic contingency specifications"), 1);
  EXPECT_EQ(log_.Count("Invalid bus specified."), 1);
  EXPECT_EQ(log_.Count("Invalid MW or percent value."), 1);
  // After the dispatch block of the unknown bus, its "END" did not end the contingency.
  EXPECT_EQ(log_.Count("in line 24:"), 1);

  // The first block on its own: every action of the grammar.
  test::TCTGActionCase d;
  WriteText(file,
            "CONTINGENCY 'First'\n"
            " DECREASE BUS 3 LOAD BY 10 PERCENT\n"
            " OPEN LINE FROM BUS 5 TO BUS 6 CKT 1\n"
            " TRIP BRANCH FROM BUS 4 TO BUS 5\n"
            " REMOVE MACHINE 1 FROM BUS 1 DISPATCH\n BUS 3 0.6\n BUS 5 0.4\n END\n"
            " MOVE 20 MW LOAD FROM BUS 3 TO BUS 4\n"
            "END\n");
  ASSERT_TRUE(ReadPTIContingencyFile(d.ps, file.string()));
  const TCtgRec& first = *d.ps.CTGSet().Get(0);
  // Five actions from nine lines between the heading and the closing END: the two BUS lines and
  // the inner END belong to the machine's action.
  ASSERT_EQ(first.Actions().Count(), 5);
  const TCTGElement& decrease = *first.Actions().Items(0);
  EXPECT_EQ(decrease.Action, ctg_action::Change);
  EXPECT_EQ(decrease.ObjectKind, ctg_kind::Load);
  EXPECT_FALSE(decrease.AmountIsAbsolute);
  // A decrease is a change with a negative amount, and a percentage is held as a fraction: 10
  // percent down is -0.1.
  EXPECT_DOUBLE_EQ(decrease.Amount, -0.1);
  EXPECT_EQ(first.Actions().Items(2)->TheObject, d.l45);  // an empty circuit: the first branch
  const TCTGElement& unit = *first.Actions().Items(3);
  ASSERT_TRUE(unit.MakeUpSources);
  EXPECT_EQ(unit.MakeUpSources->Count(), 2);
  EXPECT_EQ(first.Actions().Items(4)->Action, ctg_action::Move);
  EXPECT_EQ(first.Actions().Items(4)->Quantity, ctg_quantity::P);
}

TEST_F(CTGTextFilesTest, PTIWritingCutsLongNamesUniquelyAndReadsBack) {
  test::TCTGActionCase c;
  TPowerSystem& ps = c.ps;
  test::AddParsedContingency(ps, {"BRANCH 5 6 1 OPEN"}).SetName("Line 5-6 outage");
  test::AddParsedContingency(ps, {"LOAD 3 CHANGE_PQ_BY -10 PERCENT", "GEN 1 1 OPEN"}).SetName("Line 5-6 outaGE B");
  test::AddParsedContingency(ps, {"BRANCH 4 5 1 OPEN"}).SetName("Short");
  const auto file = Temp("out.con");
  std::string error;
  ASSERT_TRUE(WritePTIContingencyFile(ps, file.string(), false, false, true, true, error)) << error;
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find("CONTINGENCY 'Line 5-6 out'\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CONTINGENCY 'Line 5-6 o~1'\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CONTINGENCY 'Short'\r\n"), std::string::npos) << text;
  test::TCTGActionCase fresh;
  ASSERT_TRUE(ReadPTIContingencyFile(fresh.ps, file.string()));
  EXPECT_EQ(Describe(fresh.ps), (std::vector<std::string>{"Line 5-6 out: [BRANCH 5 6 1 OPEN]",
                                                          "Line 5-6 o~1: [LOAD 3 CHANGE_PQ_BY -10 PERCENT] [GEN 1 1 OPEN]",
                                                          "Short: [BRANCH 4 5 1 OPEN]"}));
  // Untruncated and by names: the names stay long and buses are written by name and kV.
  ASSERT_TRUE(WritePTIContingencyFile(ps, file.string(), true, false, false, true, error)) << error;
  EXPECT_NE(ReadAll(file).find("CONTINGENCY 'Line 5-6 outage'"), std::string::npos);
  test::TCTGActionCase named;
  ASSERT_TRUE(ReadPTIContingencyFile(named.ps, file.string()));
  // The element text is the same as with numbers, so the buses written by name were found again in
  // the new case.
  EXPECT_EQ(Describe(named.ps)[0], "Line 5-6 outage: [BRANCH 5 6 1 OPEN]");
}

TEST_F(CTGTextFilesTest, TheScriptsBusFormatIsNumberOrNameWithALength) {
  struct TRow {
    const char* Text;
    bool Valid, ByName, Eight;
  };
  // A name format needs a length, and NAME alone is refused. Case does not matter and a blank may
  // precede the number. A length of 11 falls back to the eight-character form, while 12 gives the
  // long one.
  for (const TRow& row : {TRow{"NUMBER", true, false, false}, TRow{"name8", true, true, true},
                          TRow{"NAME12", true, true, false}, TRow{"NAME 11", true, true, true},
                          TRow{"NAME", false, false, false}, TRow{"NUMBERS", false, false, false},
                          TRow{"NAMEX", false, false, false}, TRow{"BUS12", false, false, false}}) {
    bool byName = false, eight = false;
    EXPECT_EQ(ParsePTIBusFormat(row.Text, byName, eight), row.Valid) << row.Text;
    // For refused text the two flags carry no meaning, so they are not compared.
    if (!row.Valid) continue;
    EXPECT_EQ(byName, row.ByName) << row.Text;
    EXPECT_EQ(eight, row.Eight) << row.Text;
  }
}

TEST_F(CTGTextFilesTest, ALoadThrowOverFileAppliesOnlyKnownBuses) {
  test::TCTGActionCase c;
  TPowerSystem& ps = c.ps;
  // An assignment from before the read, used to tell whether a file cleared the old ones.
  c.Bus(2)->SetThrowOverBus(c.Bus(3));
  const auto file = Temp("list.thr");
  // Bus 4 exists and bus 77 does not. The read fails as a whole: bus 4 gets no assignment and bus
  // 2 keeps its old one.
  WriteText(file, "4 77\n");
  EXPECT_FALSE(ReadPTILoadThrowOverFile(ps, file.string()));
  EXPECT_EQ(c.Bus(2)->GetThrowOverBus(), c.Bus(3));
  EXPECT_EQ(c.Bus(4)->GetThrowOverBus(), nullptr);
  EXPECT_EQ(log_.Count("Stopped read"), 1);
  // A missing file is a failure, not a success.
  EXPECT_FALSE(ReadPTILoadThrowOverFile(ps, file.string() + ".none"));
  EXPECT_EQ(log_.Count("The load throw-over file does not exist"), 1);
  // A comma separates as well as a blank. The lone 6 is reported and skipped without failing the
  // read, and the 0 ends the data, so the pair 1 2 is never applied.
  WriteText(file, "COM throw-over\n4, 5\n6\n0\n1 2\n");
  EXPECT_TRUE(ReadPTILoadThrowOverFile(ps, file.string()));
  EXPECT_EQ(c.Bus(4)->GetThrowOverBus(), c.Bus(5));
  EXPECT_EQ(c.Bus(2)->GetThrowOverBus(), nullptr);  // cleared before the first record
  EXPECT_EQ(c.Bus(1)->GetThrowOverBus(), nullptr);  // after the "0" nothing is read
  EXPECT_EQ(log_.Count("must name two buses"), 1);
}

TEST_F(CTGTextFilesTest, DamagedLinesNeitherStopNorStallTheReaders) {
  // Unclosed quotes, lone keywords, separators and huge numbers, in both formats.
  const char* ctg = "OPTIONS\nMAKEUPAREA 'unclosed\nBCFLOWS 1e400\nWHATTODOWITHBC 99999999999\n"
                    "EVENT 'Quoted\nBRANCH '5 6 1 OPEN\nGEN\n,,,\n/ / /\nVIOLATIONS\nNVOLTVIOL 99999999999\n"
                    "VLOW 4\nBMVA\nEVENT Next\nBRANCH 4 5 1 OPEN\nEND\nEVENT Open ended\nLOAD 4 OPEN\nVIOLATIONS\n";
  const char* con = "CONTINGENCY 'unclosed\n OPEN LINE FROM BUS 'Five\n OPEN\n SET BUS\n MOVE 1e999 MW LOAD FROM BUS 3 TO BUS 4\n"
                    " REMOVE MACHINE 1 FROM BUS 1 DISPATCH\n BUS\n BUS x y\n"
                    "CONTINGENCY\n END\n END\nCONTINGENCY 'Last'\n OPEN BRANCH FROM BUS 4 TO BUS 5 CKT\n";
  test::TCTGActionCase c;
  const auto file = Temp("damaged.txt");
  WriteText(file, ctg);
  EXPECT_TRUE(ReadContingencyTextFile(c.ps, file.string(), false).Opened);
  // Finding the last event proves that the reader got past the damage before it.
  EXPECT_TRUE(c.ps.CTGSet().FindByName("Open ended"));
  WriteText(file, con);
  EXPECT_TRUE(ReadPTIContingencyFile(c.ps, file.string()));
  ASSERT_TRUE(c.ps.CTGSet().FindByName("Last"));
  // CKT without an identifier behaves like a missing circuit: the first branch between buses 4 and
  // 5 is taken.
  EXPECT_EQ(c.ps.CTGSet().FindByName("Last")->Actions().Items(0)->TheObject, c.l45);
  // An unclosed quote, a lone comma and an empty field between two commas. The check is that the
  // reader finishes and reports success, not which pairs it applied.
  WriteText(file, "'4' '5\n,\n4,,5\n");
  EXPECT_TRUE(ReadPTILoadThrowOverFile(c.ps, file.string()));
}

}  // namespace ctg_text_files_test
}  // namespace ky
