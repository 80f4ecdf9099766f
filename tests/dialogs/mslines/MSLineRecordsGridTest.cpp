// The multi-section line grid on the small case with a line 1 - 11 - 12 - 2 through two
// dummy buses: its records, the delete with and without the line's contents, the merge of
// sections behind its two questions, and the commands it hands to the dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/mslines/MSLineEditor.h"
#include "dialogs/mslines/MSLineRecordsGrid.h"
#include "grids/BranchGrids.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/PowerFlowList.h"
#include "network/CaseBuilder.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "objects/BasicObj.h"
#include "support/TestTempPath.h"

namespace ky::case_grid_test {
namespace {

// The base SetUp must run first, since BuildLine works on the case behind ps_. As that is a
// pointer, a test can put a fresh case there and call BuildLine again.
class MSLineRecordsGridTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    BuildLine();
  }
  void BuildLine() {
    for (int n : {11, 12}) test::AddTestBus(*ps_, n);
    // The three sections add up to R 0.06 and X 0.6, the values the merge test looks for.
    test::AddTestLine(*ps_, Bus(1), Bus(11), 0.01, 0.1, 0.0);
    test::AddTestLine(*ps_, Bus(11), Bus(12), 0.02, 0.2, 0.0);
    test::AddTestLine(*ps_, Bus(12), Bus(2), 0.03, 0.3, 0.0);
    std::vector<TMSLinePath> paths = ListMSLinePaths(*Bus(1), Bus(2), 1);
    // The case may join buses 1 and 2 in other ways too; the path kept is the one that starts at
    // the new bus 11.
    std::erase_if(paths, [this](const TMSLinePath& p) { return p.empty() || p.front() != Bus(11); });
    ASSERT_EQ(paths.size(), 1U);
    auto line = std::make_unique<TMSLine>(ps_.get(), nullptr, "1", "Long");
    TMSLineEntries entries{Bus(1), Bus(2), "1", "Long", true, paths[0]};
    ASSERT_EQ(ApplyMSLineEntries(*ps_, nullptr, line, entries, port_), TMSLineRefusal::None);
    ASSERT_EQ(ps_->MSLineCount(), 1);
  }
  // Counts parallel branches too, and in either direction, so the order in which a branch names
  // its two buses does not matter.
  int BranchesBetween(int a, int b) const {
    int n = 0;
    for (const TTRLine* br = ps_->FirstBranch(); br; br = br->NextBranch()) {
      const int f = br->GetFromBus()->GetBusNum(), t = br->GetToBus()->GetBusNum();
      if ((f == a && t == b) || (f == b && t == a)) ++n;
    }
    return n;
  }
  // Records start at row 1, and selecting one cell there is enough for the commands that act on
  // the selected lines.
  void SelectFirstRow(TKyMSLineStringGrid& grid) { grid.SetSelection({1, 1, 1, 1}); }
  test::TScriptedPort port_;
};

TEST_F(MSLineRecordsGridTest, ListsTheLinesWithTheirEndBusesPerColumnLocation) {
  auto grid = Make<TKyMSLineStringGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 1);
  EXPECT_EQ(grid->GetRecord(1), ps_->FirstMSLine());
  EXPECT_EQ(grid->PasteID(), "Multi-section Lines");
  int seen[2] = {0, 0};
  for (int col = 1; col < grid->ColCount(); ++col) {
    // Location 0 stands for the from bus and 1 for the to bus. The limit also keeps the index into
    // seen below its two entries.
    const int location = grid->GetColumnLocation(col);
    ASSERT_LE(location, 1);
    const TBus* bus = grid->BusOfIndex(grid->BusIndexOfCell(col, 1));
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->GetBusNum(), location == 0 ? 1 : 2) << col;
    ++seen[location];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_EQ(seen[1], 2);  // the to bus's number and name
}

// An auxiliary save first asks, in the grid's own words, how the buses are identified; the
// present style is preselected and comes back after the save.
TEST_F(MSLineRecordsGridTest, AnAuxiliarySaveAsksHowTheBusesAreIdentified) {
  const auto saved = KyBusIdentifierQuestion();
  const int style = KeyIdentifierChoice.load();
  std::vector<std::pair<std::string, int>> asked;
  KyBusIdentifierQuestion() = [&asked](std::string_view unit, int preselected) {
    asked.emplace_back(std::string(unit), preselected);
    return std::optional<int>(1);
  };
  auto grid = Make<TKyMSLineStringGrid>(ps_.get());
  const std::filesystem::path file = test::UniqueTempPath("mslines.aux");
  EXPECT_TRUE(grid->SaveRecords(file.string(), false, false, nullptr, 0));
  std::filesystem::remove(file);
  // Put back before the checks, because the hook is shared and the lambda refers to the local
  // asked. The save above uses EXPECT rather than ASSERT, so a failed save still reaches this
  // line.
  KyBusIdentifierQuestion() = saved;
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{{"LisMSLin", style}}));
  EXPECT_EQ(KeyIdentifierChoice.load(), style);
}

TEST_F(MSLineRecordsGridTest, DeletingWithNoKeepsSectionsAndDummyBusesAndYesTakesThem) {
  struct TCase {
    int Answer;
    bool ContentsGo;
  };
  for (const TCase c : {TCase{KyResultNo, false}, TCase{KyResultYes, true}}) {
    SCOPED_TRACE(c.Answer);
    // The No round deletes the line but leaves buses 11 and 12, which BuildLine is about to add,
    // so the Yes round starts from a newly loaded case.
    if (!ps_->FirstMSLine()) {
      ps_ = std::make_unique<TOPFSystem>("Grids");
      ASSERT_TRUE(Load(kSmallCase));
      BuildLine();
    }
    auto grid = Make<TKyMSLineStringGrid>(ps_.get());
    answers_.answers.push_back(c.Answer);
    // No is not a cancel: ConfirmDelete returns true for both answers and keeps the choice, which
    // DeleteRecords then follows. The answer has to be queued before this call.
    ASSERT_TRUE(grid->ConfirmDelete());
    EXPECT_EQ(grid->DeletesWithContents(), c.ContentsGo);
    std::vector<TKyObject*> records{grid->GetRecord(1)};
    EXPECT_TRUE(grid->DeleteRecords(records));
    EXPECT_EQ(ps_->MSLineCount(), 0);
    EXPECT_EQ(Bus(11) == nullptr, c.ContentsGo);
    EXPECT_EQ(Bus(12) == nullptr, c.ContentsGo);
    EXPECT_EQ(BranchesBetween(11, 12), c.ContentsGo ? 0 : 1);
    EXPECT_NE(Bus(1), nullptr);
    EXPECT_NE(Bus(2), nullptr);
    grid->RefreshData();
    EXPECT_EQ(grid->RecordCount(), 0);
  }
}

TEST_F(MSLineRecordsGridTest, MergeDeclinedAtEitherQuestionChangesNothing) {
  for (const std::vector<int>& answers : {std::vector<int>{KyResultNo}, std::vector<int>{KyResultYes, KyResultCancel}}) {
    auto grid = Make<TKyMSLineStringGrid>(ps_.get());
    SelectFirstRow(*grid);
    answers_.answers.assign(answers.begin(), answers.end());
    // Boxes are counted from here, so the rounds must add one and two: after a No the second
    // question is not asked.
    const std::size_t boxes = answers_.boxes.size();
    EXPECT_FALSE(grid->MergeSections());
    EXPECT_EQ(answers_.boxes.size() - boxes, answers.size());
    EXPECT_EQ(ps_->MSLineCount(), 1);
    EXPECT_NE(Bus(11), nullptr);
    EXPECT_EQ(grid->RecordCount(), 1);
  }
}

TEST_F(MSLineRecordsGridTest, MergeWithBothYesMakesOneBranchAndRemovesTheDummyBuses) {
  auto grid = Make<TKyMSLineStringGrid>(ps_.get());
  SelectFirstRow(*grid);
  answers_.answers = {KyResultYes, KyResultOK};
  // Branches that already join 1 and 2 are counted first, so the check below sees just the one the
  // merge adds.
  const int direct = BranchesBetween(1, 2);
  ASSERT_TRUE(grid->MergeSections());
  EXPECT_EQ(ps_->MSLineCount(), 0);
  EXPECT_EQ(Bus(11), nullptr);
  EXPECT_EQ(Bus(12), nullptr);
  EXPECT_EQ(BranchesBetween(1, 2), direct + 1);
  double r = 0.0;
  // The merged branch has X 0.1 + 0.2 + 0.3 = 0.6, which passes the limit of 0.5. With no match r
  // stays 0 and the check below fails.
  for (const TTRLine* br = ps_->FirstBranch(); br; br = br->NextBranch())
    if (br->GetFromBus() == Bus(1) && br->GetToBus() == Bus(2) && br->GetX() > 0.5) r = br->GetR();
  EXPECT_NEAR(r, 0.06, 1e-6);
  // There is no RefreshData before this check: MergeSections has to bring the grid up to date
  // itself.
  EXPECT_EQ(grid->RecordCount(), 0);
}

TEST_F(MSLineRecordsGridTest, MergeAndRenumberAreOnlyEnabledWhileEditableAndNotEmpty) {
  // PrepareLocalMenu must run before the flags are read, as it sets them for the present state.
  // The voltage profile item stays visible in all three states tried.
  const auto enabled = [](TKyMSLineStringGrid& grid) {
    EXPECT_TRUE(grid.PrepareLocalMenu());
    std::pair<bool, bool> states{grid.MenuItem(KyPmiMergeSections)->Enabled,
                                 grid.MenuItem(KyPmiRenumberDummyBuses)->Enabled};
    EXPECT_TRUE(grid.MenuItem(KyPmiLongLineVoltageProfile)->Visible);
    return states;
  };
  auto grid = Make<TKyMSLineStringGrid>(ps_.get());
  EXPECT_EQ(enabled(*grid), std::make_pair(true, true));
  SetRunMode(true);
  EXPECT_EQ(enabled(*grid), std::make_pair(false, false));
  SetRunMode(false);
  // The line is deleted without the grid, so the grid is told of the change and then refreshed.
  // With edit mode back on, being empty is enough to disable both items.
  ps_->DeleteMSLine(ps_->FirstMSLine());
  grid->MarkRecordsChanged();
  grid->RefreshData();
  EXPECT_EQ(enabled(*grid), std::make_pair(false, false));
}

TEST_F(MSLineRecordsGridTest, CommandsOpenTheLineDialogTheRenumberingAndTheProfile) {
  auto grid = Make<TKyMSLineStringGrid>(ps_.get());
  // An insert opens the line dialog with no record; DoShowDialog takes the record of the current
  // cell, and the profile takes the selected lines.
  grid->DoInsert();
  grid->SetCurrentCell(1, 1);
  grid->DoShowDialog();
  SelectFirstRow(*grid);
  grid->ShowLongLineVoltageProfile();
  grid->RenumberDummyBuses();
  ASSERT_EQ(hooks_.Dialogs.size(), 4U);
  EXPECT_EQ(hooks_.Dialogs[0].Dialog, case_dialog::MSLineOptions);
  EXPECT_EQ(hooks_.Dialogs[0].Record, nullptr);
  EXPECT_EQ(hooks_.Dialogs[1].Dialog, case_dialog::MSLineOptions);
  EXPECT_EQ(hooks_.Dialogs[1].Record, ps_->FirstMSLine());
  EXPECT_EQ(hooks_.Dialogs[2].Dialog, case_dialog::LineVoltageProfile);
  EXPECT_EQ(hooks_.Dialogs[2].Records, std::vector<TKyObject*>{ps_->FirstMSLine()});
  EXPECT_EQ(hooks_.Dialogs[3].Dialog, case_dialog::RenumberDummyBuses);
  // In run mode the same command opens the information dialog instead of the options dialog.
  SetRunMode(true);
  grid->DoShowDialog();
  EXPECT_EQ(hooks_.Dialogs.back().Dialog, case_dialog::MSLineInformation);
}

}  // namespace
}  // namespace ky::case_grid_test
