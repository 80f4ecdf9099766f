// The analysis window's list commands without widgets: loading by filter index with the
// replace question, saving under the name each format takes, and the "Other" menu's
// questions. The user's answers are queued in the message sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/CTGListCommands.h"
#include "analysis/contingency/CTGTextFile.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "grids/ViolationGrids.h"
#include "case/contingency/LimitViol.h"
#include "foundation/NumberFormat.h"
#include "network/branches/TRLine.h"
#include "options/CTGOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_list_commands_test {

using namespace case_grid_test;

// Fixture for the list command tests. It runs the commands on the case behind ps_ and checks the
// set, the files on disk, and the boxes and log lines captured by the base fixture's answers_ and
// log_. A test queues its answers before the call that asks for them, then looks at what was
// recorded.
class CTGListCommandsTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    // Tests index branches_[0] and branches_[1] without a bounds check, so the case the base
    // fixture sets up must have at least two branches.
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) branches_.push_back(b);
    folder_ = ky::test::TestFolder() / "ctg_list_commands";
    // The folder is shared by the tests here and is not emptied first, so a file may remain from
    // an earlier run. A test that needs a file to be absent must remove it itself.
    std::filesystem::create_directories(folder_);
  }
  TCTGSet& Set() { return ps_->CTGSet(); }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }
  std::string LastBox() const { return answers_.boxes.empty() ? "" : WideToUTF8(answers_.boxes.back().Text); }
  // A contingency text file holding one outage named Name.
  std::string TextFileWith(const std::string& name) {
    // The current list is emptied both before and after writing, so the file holds just the one
    // outage. Call this before putting anything of the test's own in the list, or it is lost.
    const std::string file = File(name + ".ctg");
    Set().Clear();
    Set().AddBranchOutage(name, *branches_[1]);
    std::string error;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not
    // compile in a function returning a string.
    EXPECT_TRUE(WriteContingencyTextFile(*ps_, file, false, error)) << error;
    Set().Clear();
    return file;
  }

  std::vector<TTRLine*> branches_;
  std::filesystem::path folder_;
};

// Answering No keeps "Present" and puts the file's contingency after it, while Yes leaves the
// file's contingency alone. The silent case queues No and still ends with just "FromFile", which
// shows that the answer plays no part there.
TEST_F(CTGListCommandsTest, LoadingIntoAListAsksWhetherToReplaceUnlessToldToReplaceSilently) {
  const std::string file = TextFileWith("FromFile");
  struct TCase {
    const char* What;
    bool Silent;
    int Answer;
    std::vector<std::string> Names;
  };
  for (const TCase& c : {TCase{"No appends", false, KyResultNo, {"Present", "FromFile"}},
                         TCase{"Yes replaces", false, KyResultYes, {"FromFile"}},
                         TCase{"silent replaces", true, KyResultNo, {"FromFile"}}}) {
    SCOPED_TRACE(c.What);
    Set().Clear();
    Set().AddBranchOutage("Present", *branches_[0]);
    answers_.boxes.clear();
    // Assigned rather than appended, so an answer left unused by one case cannot be taken by the
    // next.
    answers_.answers = {c.Answer};
    ASSERT_TRUE(LoadContingencyFileOfKind(*ps_, file, KyCTGOpenText, c.Silent));
    EXPECT_EQ(answers_.boxes.size(), c.Silent ? 0U : 1U);
    std::vector<std::string> names;
    for (const auto& r : Set().Records()) names.push_back(r->GetName());
    EXPECT_EQ(names, c.Names);
  }
  // An empty list is not asked about.
  Set().Clear();
  answers_.boxes.clear();
  ASSERT_TRUE(LoadContingencyFileOfKind(*ps_, file, KyCTGOpenText, false));
  EXPECT_TRUE(answers_.boxes.empty());
}

TEST_F(CTGListCommandsTest, AFileThatCannotBeReadIsReportedAndTheListKept) {
  Set().AddBranchOutage("Present", *branches_[0]);
  for (const int kind : {KyCTGOpenAux, KyCTGOpenText, KyCTGOpenPTI, KyCTGOpenPTIThrowOver}) {
    SCOPED_TRACE(kind);
    answers_.boxes.clear();
    // No means append, so if the replace question is asked before the read fails, the answer
    // itself does not empty the list. The count of 1 below then tests the failure path.
    answers_.answers = {KyResultNo};
    EXPECT_FALSE(LoadContingencyFileOfKind(*ps_, File("missing.file"), kind, false));
    // Looks at the latest box, so an earlier replace question does not hide the error report.
    EXPECT_NE(LastBox().find("Something is wrong"), std::string::npos) << LastBox();
    ASSERT_EQ(Set().Count(), 1);
  }
}

TEST_F(CTGListCommandsTest, AComparisonListIsReadIntoAListOfItsOwnAndTheOpenListStays) {
  const std::string file = TextFileWith("Compared");
  Set().AddBranchOutage("Open", *branches_[0]);
  // The address is kept as well as the content checked: a load that swapped in another set and
  // left it there would be caught even if that set looked the same.
  TCTGSet* open = &Set();
  answers_.answers = {KyResultYes};  // a question would clear the open list
  const std::unique_ptr<TCTGSet> list = LoadContingencyFileAsNewList(*ps_, file, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Get(0)->GetName(), "Compared");
  EXPECT_EQ(&Set(), open);
  ASSERT_EQ(Set().Count(), 1);
  EXPECT_EQ(Set().Get(0)->GetName(), "Open");
  // A file that cannot be read gives no list and leaves the open one.
  EXPECT_EQ(LoadContingencyFileAsNewList(*ps_, File("absent.ctg"), 0), nullptr);
  EXPECT_EQ(&Set(), open);
  EXPECT_EQ(Set().Count(), 1);
}

// An aux save adds its extension when none is given but leaves a different one alone, so
// "list.txt" stays "list.txt". The text and PTI formats replace a foreign extension: "list.txt"
// becomes "list.ctg" and "list.aux" becomes "list.con". Their own extension is matched without
// regard to case and keeps the user's spelling, as with "list.CTG".
TEST_F(CTGListCommandsTest, EachSaveFormatTakesItsOwnExtension) {
  struct TCase {
    const char* Given;
    int Index;
    const char* Written;
  };
  for (const TCase& c : {TCase{"list", KyCTGSaveAux, "list.aux"}, TCase{"list.txt", KyCTGSaveAux, "list.txt"},
                         TCase{"list", KyCTGSaveText, "list.ctg"}, TCase{"list.txt", KyCTGSaveText, "list.ctg"},
                         TCase{"list.CTG", KyCTGSaveText, "list.CTG"}, TCase{"list", KyCTGSavePTINumbers, "list.con"},
                         TCase{"list.aux", KyCTGSavePTINames8, "list.con"},
                         TCase{"list.Con", KyCTGSavePTINames12, "list.Con"}})
    EXPECT_EQ(CTGSaveFileName(c.Given, c.Index), c.Written) << c.Given << " " << c.Index;
}

TEST_F(CTGListCommandsTest, SavingWritesUnderTheFormatsNameLogsItAndRemembersTheIndex) {
  Set().AddBranchOutage("Saved", *branches_[0]);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  for (const int index : {KyCTGSaveText, KyCTGSavePTINumbers, KyCTGSavePTINames8}) {
    SCOPED_TRACE(index);
    // Emptied for each format so that the last line read below belongs to this save and not to the
    // previous one.
    log_.lines.clear();
    std::string written;
    std::string error;
    ASSERT_TRUE(SaveContingencyFileOfKind(*ps_, *grid, File("saved"), index, false, written, error)) << error;
    EXPECT_EQ(written, CTGSaveFileName(File("saved"), index));
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(CTGLastSaveFilterIndex(), index);
    ASSERT_FALSE(log_.lines.empty());
    EXPECT_NE(log_.lines.back().find(written), std::string::npos) << log_.lines.back();
    // A list without results is saved without them and nobody is asked.
    EXPECT_EQ(log_.lines.back().find("with results"), std::string::npos);
  }
  // Checked after the loop with no clearing in between, so it covers the saves of all three
  // formats.
  EXPECT_TRUE(answers_.boxes.empty());
  // The environment's file is not offered after a save by 12-character names.
  CTGLastSaveFilterIndex() = KyCTGSavePTINames12;
  // With the remembered index on 12-character names, the dialog falls back to the case's own name
  // with its extension changed, "case.kyb" to "case.aux", and to the aux index with it.
  ps_->SetCaseFileName(File("case.kyb"));
  const TCTGFileChoice start = CTGSaveDialogStart(*ps_);
  EXPECT_EQ(start.FileName, File("case.aux"));
  EXPECT_EQ(start.FilterIndex, KyCTGSaveAux);
}

TEST_F(CTGListCommandsTest, TheOpenDialogStartsOnTheCasesAuxFileWithTheIndexOfItsExtension) {
  ps_->SetCaseFileName(File("study.kyb"));
  // A study.aux left by an earlier run would make the first half of the test fail.
  std::filesystem::remove(File("study.aux"));
  // Starts as true so that the false expected below must have been written by the call.
  bool exists = true;
  TCTGFileChoice start = CTGOpenDialogStart(*ps_, exists);
  EXPECT_EQ(start.FileName, File("study.aux"));
  EXPECT_FALSE(exists);
  EXPECT_EQ(start.FilterIndex, KyCTGOpenAux);
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the dialog start is computed again.
  std::ofstream(File("study.aux")) << "\n";
  start = CTGOpenDialogStart(*ps_, exists);
  EXPECT_TRUE(exists);
  EXPECT_EQ(start.FilterIndex, KyCTGOpenAux);
}

TEST_F(CTGListCommandsTest, TheOtherMenusQuestionsChangeNothingUnlessAnsweredYes) {
  Set().AddBranchOutage("Kept", *branches_[0]);
  // Gives the delete command a comparison copy to drop, which the last check of the test relies
  // on.
  ps_->KeepContingencyComparisonCopy();
  ASSERT_NE(ps_->GetComparisonCTGSet(), nullptr);
  for (const int answer : {KyResultNo, KyResultCancel}) {
    // One answer for each of the three commands below.
    answers_.answers = {answer, answer, answer};
    EXPECT_FALSE(DeleteAllContingenciesAsked(*ps_));
    EXPECT_FALSE(ClearAllContingencyResultsAsked(*ps_));
    EXPECT_FALSE(SetContingencyReferenceAsked(*ps_));
    EXPECT_EQ(Set().Count(), 1);
    EXPECT_EQ(ps_->GetCTGReferenceState(), nullptr);
  }
  // The reference command runs last in the loop, so the latest box is its question.
  const std::string question = LastBox();
  EXPECT_EQ(std::count(question.begin(), question.end(), '\n'), 4) << question;  // five lines
  // Any nonzero state would do; it makes the reset to 0 by the clear command visible.
  Set().SetRunState(3);
  answers_.answers = {KyResultYes, KyResultYes, KyResultYes};
  // The order matters: the reference is taken and the results cleared while the list still has its
  // contingency, and deletion comes last because it empties the list and drops the comparison
  // copy.
  EXPECT_TRUE(SetContingencyReferenceAsked(*ps_));
  EXPECT_NE(ps_->GetCTGReferenceState(), nullptr);
  EXPECT_TRUE(ClearAllContingencyResultsAsked(*ps_));
  EXPECT_EQ(Set().GetRunState(), 0);
  EXPECT_TRUE(DeleteAllContingenciesAsked(*ps_));
  EXPECT_FALSE(Set().HasContingencies());
  EXPECT_EQ(ps_->GetComparisonCTGSet(), nullptr);
}

TEST_F(CTGListCommandsTest, AReportOverAnExistingFileIsWrittenOnlyWhenTheUserAgrees) {
  Set().AddBranchOutage("Reported", *branches_[0]);
  const std::string file = File("report.txt");
  std::ofstream(file) << "old\n";
  // The option is static and outlives the test, so its value is put back at the end. The checks in
  // between are EXPECTs, which do not return early and skip that.
  const bool tables = TCTGOptions::getCTG_ReportCreateTables();
  TCTGOptions::setCTG_ReportCreateTables(false);
  bool cancelled = false;
  std::string error;
  answers_.answers = {KyResultNo};
  EXPECT_TRUE(ProduceContingencyReport(*ps_, file, cancelled, error).empty());
  EXPECT_TRUE(cancelled);
  {
    // The inner block closes the reader before the second report writes over the same file.
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "old");
  }
  answers_.answers = {KyResultYes};
  const std::u16string text = ProduceContingencyReport(*ps_, file, cancelled, error);
  EXPECT_FALSE(cancelled);
  EXPECT_NE(WideToUTF8(text).find(file), std::string::npos) << error;
  EXPECT_NE(WideToUTF8(text).find("No tables"), std::string::npos);
  // The old content "old\n" is four characters, so a larger size shows that the report took its
  // place.
  EXPECT_GT(std::filesystem::file_size(file), 4U);
  TCTGOptions::setCTG_ReportCreateTables(tables);
}

TEST_F(CTGListCommandsTest, TheCombinedTablesLeadEachActionWithItsContingencyOrIndentIt) {
  Set().AddBranchOutage("First", *branches_[0]);
  Set().AddBranchOutage("Second", *branches_[1]);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  const auto definitions = Make<TKyCTGDefinitionGrid>(ps_.get(), true);
  const auto violations = Make<TKyViolWithCTGStringGrid>(ps_.get());
  grid->SetLinkedGrids(definitions.get(), violations.get());
  // Puts the current row on 2, so that the check after building a table can tell whether the
  // grid's position was restored.
  grid->SetCurrentCell(1, 2);
  // Splits at each CR LF and adds the remainder as a last entry, even when it is empty. "A\r\nB"
  // gives two entries, and a text ending in CR LF gives a final empty one, which counts in the
  // sizes expected below.
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
      out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
  };
  // Definitions: a head line, then one line per action led by its contingency's name.
  std::vector<std::string> table = lines(CTGCombinedTableText(*grid, 2, false));
  ASSERT_EQ(table.size(), 3U);
  // rfind with position 0 can match only at the start, so a result of 0 means the line begins with
  // this text.
  EXPECT_EQ(table[0].rfind("Contingency Name\t", 0), 0U) << table[0];
  EXPECT_EQ(table[1].rfind("First\t", 0), 0U) << table[1];
  EXPECT_EQ(table[2].rfind("Second\t", 0), 0U) << table[2];
  EXPECT_EQ(grid->CurrentRow(), 2);  // put back
  // Both: no head line; each contingency's row, its actions indented once (when shown), an
  // empty line.
  table = lines(CTGCombinedTableText(*grid, 0, true));
  // Two contingencies with a row, one action and an empty line each make 2 x 3 = 6. With the
  // actions hidden it is 2 x 2 = 4.
  ASSERT_EQ(table.size(), 6U);
  EXPECT_EQ(table[0].find("First"), 0U);
  EXPECT_EQ(table[1][0], '\t');
  EXPECT_NE(table[1][1], '\t');
  EXPECT_TRUE(table[2].empty());
  EXPECT_EQ(lines(CTGCombinedTableText(*grid, 0, false)).size(), 4U);
  // Violations of a list without results: the head line only.
  EXPECT_EQ(lines(CTGCombinedTableText(*grid, 1, true)).size(), 1U);
  EXPECT_EQ(CTGCombinedTableSheetTitle(1), "CTG Violation Data");
}

TEST_F(CTGListCommandsTest, TheCombinedTableGoesToAWorkbookWithItsNumbersAtFullPrecision) {
  TCtgRec* outage = Set().AddBranchOutage("Outage", *branches_[0]);
  TLimitViolChain chain;
  const float value = 123.456787F;
  // The test keeps no pointer to the new violation; it is reached through the chain whose tail is
  // passed in, and the chain is then handed to the outage.
  new TLimitViol(ps_.get(), branches_[1], branches_[1]->GetFromBus(), 1, 0, value, 100, chain.Tail());
  outage->TakeViolations(*ps_, chain);
  const auto grid = Make<TKyCTGStringGrid>(ps_.get());
  const auto definitions = Make<TKyCTGDefinitionGrid>(ps_.get(), true);
  const auto violations = Make<TKyViolWithCTGStringGrid>(ps_.get());
  grid->SetLinkedGrids(definitions.get(), violations.get());
  // The float is widened to double before formatting, so the expected text has the digits of the
  // stored float and not those of the literal above.
  const std::string exact = FormatRealRoundTrip(static_cast<double>(value));
  // The clipboard keeps the grids' decimals; the spreadsheet gets the value that reads back.
  EXPECT_EQ(CTGCombinedTableText(*grid, 1, true).find(exact), std::string::npos);
  const std::string full = CTGCombinedTableText(*grid, 1, true, true);
  // The tabs on both sides make this match a whole cell rather than part of a longer number.
  EXPECT_NE(full.find("\t" + exact + "\t"), std::string::npos) << full;
  EXPECT_NE(full.find("Outage\t"), std::string::npos);

  TKySpreadsheetSession& session = KySpreadsheetSession();
  // The session is reached by reference and is shared beyond this test, so books from earlier
  // sends are dropped first; otherwise the count of one book would not hold.
  session.Clear();
  session.SetFolder((folder_ / "sheets").string());
  std::string error;
  ASSERT_TRUE(SendCombinedTableToSpreadsheet(*grid, 1, true, error)) << error;
  ASSERT_EQ(session.Books().size(), 1U);
  const TKySpreadsheetBook& book = session.Books()[0];
  ASSERT_EQ(book.Sheets.size(), 1U);
  EXPECT_EQ(book.Sheets[0].Name, "CTG Violation Data");
  // The sheet must hold the same cells as the full-precision text, not the clipboard's rounded
  // one.
  EXPECT_EQ(book.Sheets[0].Cells, SplitCopyText(full));
  std::ifstream file(book.Path, std::ios::binary);
  char magic[2] = {};
  file.read(magic, 2);
  // A zip archive, the container of xlsx workbooks, begins with the letters PK. The length is
  // passed because the two bytes have no terminator.
  EXPECT_EQ(std::string(magic, 2), "PK");
  // No partial file may remain beside the finished workbook.
  EXPECT_FALSE(std::filesystem::exists(book.Path + ".part"));
  session.Clear();
  session.SetFolder({});
}

TEST_F(CTGListCommandsTest, FillingBlankCommentsKeepsWrittenOnesAndReachesSkippedContingencies) {
  TCtgRec* kept = Set().AddBranchOutage("Kept", *branches_[0]);
  TCtgRec* skipped = Set().AddBranchOutage("Skipped", *branches_[1]);
  skipped->SetSkip(true);
  kept->Actions().Items(0)->Comment = "mine";
  // The result matches the two contingencies in the list, including the one whose comment stays as
  // written and the one marked as skipped.
  EXPECT_EQ(FillBlankContingencyComments(*ps_), 2);
  EXPECT_EQ(kept->Actions().Items(0)->Comment, "mine");
  EXPECT_FALSE(skipped->Actions().Items(0)->Comment.empty());
}

}  // namespace ctg_list_commands_test
}  // namespace ky
