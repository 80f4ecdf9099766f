// The files of a real contingency run: every branch of the IEEE 118-bus case inserted as an
// outage, solved by the serial run, then its results written as an auxiliary file, a text
// file, a report and tables; the files read into a fresh case carry every contingency's
// flags and counts, and the report and tables have one entry per contingency they list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/contingency/CTGAuxWriter.h"
#include "analysis/contingency/CTGListMaintenance.h"
#include "analysis/contingency/CTGReport.h"
#include "analysis/contingency/CTGTextFile.h"
#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "options/ApplicationOptions.h"
#include "options/CTGOptions.h"
#include "options/CtgAutoInsertOptions.h"
#include "script/ScriptCommands.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_files_large_case_test {

// Solves every branch outage of the IEEE 118-bus case and follows the results through the files
// written from them. The case ps is loaded, solved, given contingencies and run; the cases fresh
// and text are just loaded, so the results they hold later must come from the auxiliary file and
// the text file. Results turns a case's records into comparable lines, and CountOf counts entries
// in the report and the tables. The log sink and the violation collector are shared settings that
// the test swaps and puts back.
const std::string kCase = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/ieee118_v33_gridpack.raw";

std::string ReadAll(const std::filesystem::path& file) {
  // Binary mode keeps the "\r\n" line ends as written, and the counts below search for exactly
  // that pair.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  // The search goes on one character after the last match, so overlapping matches count too: "aa"
  // is found twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each record's name, flags and counts.
std::vector<std::string> Results(TPowerSystem& ps) {
  // A processed and solved record named X with three branch violations gives "X 11 3 0 0". The two
  // flags stand together, followed by the branch, voltage and interface counts.
  std::vector<std::string> out;
  for (const auto& r : ps.CTGSet().Records())
    out.push_back(r->GetName() + " " + std::to_string(r->GetProcessed()) + std::to_string(r->GetSolved()) + " " +
                  std::to_string(r->NBranchViol) + " " + std::to_string(r->NVoltViol) + " " +
                  std::to_string(r->NInterfaceViol));
  return out;
}

bool LoadRaw(TPowerSystem& ps) {
  int warnings = 0;
  std::string error;
  return ReadPTIRawCaseFile(kCase, nullptr, 0, ps, nullptr, warnings, error);
}

TEST(CTGFilesLargeCase, TheFilesOfARunCarryEveryContingencysResults) {
  ASSERT_TRUE(test::SharedDataFile(kCase));
  test::TProgramCaptions captions;
  test::TCountingLog quiet;
  IKyLogSink* const savedLog = SetKyLogSink(&quiet);
  RegisterAuxFileServices();
  RegisterContingencyEngine();
  RegisterScriptCommands();
  RegisterAllOptionClasses();
  const std::filesystem::path folder = test::UniqueTempPath("ctgrun");
  std::filesystem::create_directories(folder);

  TOPFSystem ps("ieee118"), fresh("fresh"), text("text");
  for (TOPFSystem* c : {&ps, &fresh, &text}) ASSERT_TRUE(LoadRaw(*c));
  ASSERT_TRUE(test::SolveCase(ps));
  TCtgAutoInsertOptions::setCtgAutoInsElementType(2);
  ASSERT_EQ(AutoInsertContingencies(ps, false), ps.BranchCount());
  // Tight ratings leave violations to carry.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) b->SetRatingMVA(1, 0.6F);
  // The engine is called directly here, so the test itself sets up a new run and marks it as
  // running.
  ps.CTGSet().SetContinueRun(false);
  ps.CTGSet().SetRunState(KyCTGRunRunning);
  // The records take the case's violation list, which the files carry.
  const TCTGViolationCollector previous = SetCTGViolationCollector(&TPowerSystem::CollectContingencyViolations);
  RunContingencyAnalysis(ps, nullptr, false);
  // Restored right after the run, because the collector is a setting outside the case and nothing
  // further down needs it.
  SetCTGViolationCollector(previous);
  int processed = 0, withViolations = 0;
  for (const auto& r : ps.CTGSet().Records()) {
    processed += r->GetProcessed() ? 1 : 0;
    withViolations += r->NBranchViol > 0 ? 1 : 0;
  }
  ASSERT_EQ(processed, ps.CTGSet().Count());
  // Without one branch violation the later comparisons could agree on zeros and prove nothing.
  ASSERT_GT(withViolations, 0);

  std::string error;
  const std::string aux = (folder / "run.aux").string(), ctg = (folder / "run.ctg").string(),
                    report = (folder / "run.txt").string();
  ASSERT_TRUE(WriteContingencyAuxFile(ps, aux, TCTGAuxWriteChoices{}, error)) << error;
  ASSERT_TRUE(WriteContingencyTextFile(ps, ctg, true, error)) << error;
  std::string message, tables;
  // With this option on, contingencies without violations could be left out, and the report would
  // no longer have one entry per contingency as checked below.
  TCTGOptions::setCTG_ReportOnlyViolations(false);
  ASSERT_TRUE(WriteContingencyReport(ps, report, error)) << error;
  ASSERT_TRUE(WriteContingencyTables(ps, report, tables, error)) << error;

  TKyGenericDataModel* model = &fresh;
  ASSERT_TRUE(RunScriptText(model, &quiet, "LoadAux(\"" + aux + "\");", error)) << error;
  EXPECT_EQ(Results(fresh), Results(ps));
  ASSERT_TRUE(ReadContingencyTextFile(text, ctg, false).Opened);
  EXPECT_EQ(Results(text), Results(ps));

  const std::string reportText = ReadAll(report);
  // The leading line break limits the count to lines that start with the word, so a mention inside
  // a line does not add to it.
  EXPECT_EQ(CountOf(reportText, "\r\nCONTINGENCY "), ps.CTGSet().Count());
  // The table files take their names from the report's: run.txt gives run_ctgstats.txt and
  // run_ctgviol.txt in the same folder.
  const std::string stats = ReadAll(folder / "run_ctgstats.txt");
  // One line per contingency and one line more, so n contingencies give n + 1 line ends.
  EXPECT_EQ(CountOf(stats, "\r\n"), ps.CTGSet().Count() + 1);
  // The expected number is counted from the chains themselves. Violations whose kind is above 4
  // are not rows of the table, so they are left out here as well.
  int violations = 0;
  for (const auto& r : ps.CTGSet().Records())
    for (const TLimitViol* v = r->ViolationChain.Head(); v; v = v->Next) violations += v->Kind <= 4 ? 1 : 0;
  EXPECT_EQ(CountOf(ReadAll(folder / "run_ctgviol.txt"), "\r\n"), violations + 1);

  // The sink has to go back before quiet leaves scope, or the log would point to a destroyed
  // object.
  SetKyLogSink(savedLog);
  std::filesystem::remove_all(folder);
}

}  // namespace ctg_files_large_case_test
}  // namespace ky
