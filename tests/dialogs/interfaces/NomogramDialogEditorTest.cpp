// The nomogram dialog's editor on the WECC case: the first nomogram made by Save As, a
// breakpoint that is no number blocking every store, names refused in any letter case, OK
// without a nomogram, cloning an interface into A, and deleting.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "../DialogTestSupport.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "dialogs/interfaces/NomogramDialogEditor.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// Drives the nomogram editor without a window and checks both its own state and what reaches the
// case. A test fills the breakpoint table or the working interface, queues replies for name
// questions and confirmations, then calls a command such as SaveAs or Delete. Refusals show up as
// a false result together with the messages collected by port_, and the nomograms in ps_ tell
// whether anything was stored. The case starts with no nomograms, so the expected counts include
// only those a test adds.
class NomogramDialogEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadWecc240(ps_)); }
  // A valid boundary (a right-turning polygon) in display units.
  void FillValid(TNomogramDialogEditor& editor) {
    const auto rows = test::ValidBreakpointTexts();
    TDEGridData& grid = editor.Breakpoints();
    // Row 0 holds no breakpoint, hence the extra row: five points fill rows 1 to 5 of six. SetCell
    // takes the column first, then the row.
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      grid.SetCell(0, static_cast<int>(k) + 1, rows[k].first);
      grid.SetCell(1, static_cast<int>(k) + 1, rows[k].second);
    }
  }
  // Answers the name questions from the list (none: cancelled).
  void Answer(TNomogramDialogEditor& editor, std::deque<std::optional<std::string>> answers) {
    // The queue lives in the fixture because the callback outlives this call. Calling Answer again
    // replaces whatever was left over.
    answers_ = std::move(answers);
    editor.AskName = [this](const std::u16string&, const std::u16string&, const std::string&) {
      // Without this check, front() on an empty deque would be undefined. The unexpected question
      // fails the test and is answered as cancelled, so the command can still return.
      if (answers_.empty()) {
        ADD_FAILURE() << "a name question the test did not script";
        return std::optional<std::string>();
      }
      std::optional<std::string> a = answers_.front();
      answers_.pop_front();
      return a;
    };
  }

  test::TProgramCaptions captions_;
  TPowerSystem ps_{"wecc"};
  test::TScriptedPort port_;
  std::deque<std::optional<std::string>> answers_;
};

TEST_F(NomogramDialogEditorTest, SaveAsWithAValidTableMakesTheFirstNomogram) {
  TNomogramDialogEditor editor(ps_, port_, nullptr);
  // Without a nomogram the editor shows its note and has no selection, which is index -1.
  EXPECT_TRUE(editor.NoteShown());
  EXPECT_EQ(editor.Selected(), -1);
  FillValid(editor);
  // The element goes into the editor's working interface; it appears in the case's nomogram only
  // after SaveAs has stored it, as the element count below confirms.
  editor.WorkingA().AddElement(KyIntElemBranch, ps_.FirstBranch(), nullptr, false, true, 1.0F);
  Answer(editor, {" First "});
  ASSERT_TRUE(editor.SaveAs()) << (port_.messages.empty() ? "" : port_.messages[0]);
  EXPECT_FALSE(editor.NoteShown());
  ASSERT_EQ(ps_.NomogramCount(), 1);
  TNomogram* n = ps_.GetNomogram(0);
  // The blanks around the answer " First " are trimmed before the name is stored.
  EXPECT_EQ(n->GetName(), "First");
  EXPECT_EQ(editor.Selected(), 0);
  EXPECT_EQ(n->BreakPointCount(), 5);
  EXPECT_EQ(n->InterfaceA().ElementCount(), 1);
  // Storing also builds the segment interfaces; the test never asks for them itself.
  EXPECT_FALSE(n->SegmentInterfaces().empty());
}

TEST_F(NomogramDialogEditorTest, ABreakpointThatIsNoNumberBlocksEveryStore) {
  TNomogram* n = ps_.AddNomogram(std::make_unique<TNomogram>("Kept", &ps_));
  TNomogramDialogEditor editor(ps_, port_, n);
  FillValid(editor);
  // Row 3 is the third breakpoint because the points start at row 1, which is why the message
  // names number 3.
  editor.Breakpoints().SetCell(1, 3, "twenty");
  // The three commands share one signature, so a member pointer can run them alike. No name is
  // scripted, since the table is refused before a name matters.
  for (auto command : {&TNomogramDialogEditor::Save, &TNomogramDialogEditor::SaveAs, &TNomogramDialogEditor::Rename}) {
    port_.messages.clear();
    EXPECT_FALSE((editor.*command)());
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_EQ(port_.messages[0], "Invalid non-numeric string in breakpoint number 3");
  }
  // The nomogram in the case was created without breakpoints and still has none: the valid rows
  // were not stored in part.
  EXPECT_EQ(n->BreakPointCount(), 0);
  EXPECT_EQ(ps_.NomogramCount(), 1);
}

TEST_F(NomogramDialogEditorTest, ANameOfAnotherNomogramInOtherCaseIsAskedAgain) {
  ps_.AddNomogram(std::make_unique<TNomogram>("Other", &ps_));
  TNomogram* n = ps_.AddNomogram(std::make_unique<TNomogram>("Mine", &ps_));
  TNomogramDialogEditor editor(ps_, port_, n);
  FillValid(editor);
  // "OTHER" differs from the existing "Other" only in case, so it is refused with a message and
  // the question returns; the second answer is then accepted.
  Answer(editor, {"OTHER", "Renamed"});
  EXPECT_TRUE(editor.Rename());
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("\"OTHER\""), std::string::npos);
  EXPECT_EQ(n->GetName(), "Renamed");
  EXPECT_EQ(editor.Names(), (std::vector<std::string>{"Other", "Renamed"}));

  port_.messages.clear();
  // A blank name ends SaveAs after one message. A repeated question would find the queue empty and
  // fail the test.
  Answer(editor, {"  "});
  EXPECT_FALSE(editor.SaveAs());
  EXPECT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(ps_.NomogramCount(), 2);
}

TEST_F(NomogramDialogEditorTest, OkWithoutANomogramAndTheNameCancelledKeepsTheDialogOpen) {
  TNomogramDialogEditor editor(ps_, port_, nullptr);
  FillValid(editor);
  // An empty optional stands for a cancelled question, unlike a blank name, and so produces no
  // message.
  Answer(editor, {std::nullopt});
  EXPECT_FALSE(editor.Ok());
  EXPECT_TRUE(port_.messages.empty());
  EXPECT_EQ(ps_.NomogramCount(), 0);
}

TEST_F(NomogramDialogEditorTest, CloningIntoAShowsTheElementsAndMovesTheOperatingPoint) {
  TInterface* source = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 5, "Five"));
  TTRLine* b = ps_.FirstBranch();
  // Takes five consecutive branches from the start of the case.
  for (int k = 0; k < 5; ++k, b = b->NextBranch()) source->AddElement(KyIntElemBranch, b, nullptr, false, true, 1.0F);
  TNomogramDialogEditor editor(ps_, port_, nullptr);
  // Held by value, so it keeps the point from before the clone.
  const TNomogramOperatingPoint before = editor.OperatingPoint();
  editor.CloneInto(true, *source);
  EXPECT_EQ(editor.GridA().RecordCount(), 5);
  EXPECT_EQ(editor.GridB().RecordCount(), 0);
  EXPECT_NE(editor.OperatingPoint().A, before.A);
  // The A coordinate becomes the source's shown MW flow, while B's grid stays empty because true
  // selects A.
  EXPECT_NEAR(editor.OperatingPoint().A, source->GetShownFlow(KyFlowMW, 2), 1e-9);
  // Cloning copies the elements; the source keeps its own five.
  EXPECT_EQ(source->ElementCount(), 5);
}

TEST_F(NomogramDialogEditorTest, DeleteAsksFirst) {
  TNomogram* n = ps_.AddNomogram(std::make_unique<TNomogram>("Gone", &ps_));
  TNomogramDialogEditor editor(ps_, port_, n);
  // The reply 0 declines and leaves the nomogram in place; the reply 1 below confirms. Each Delete
  // call uses up one scripted entry.
  port_.script.push_back({"remove the nomogram \"Gone\"", 0});
  EXPECT_FALSE(editor.Delete());
  EXPECT_EQ(ps_.NomogramCount(), 1);
  port_.script.push_back({"Gone", 1});
  EXPECT_TRUE(editor.Delete());
  EXPECT_EQ(ps_.NomogramCount(), 0);
  // Once its nomogram is deleted the editor holds none and is back in the state of one opened
  // without a nomogram, so n must not be used any more.
  EXPECT_EQ(editor.Nomogram(), nullptr);
  EXPECT_TRUE(editor.NoteShown());
}

}  // namespace
}  // namespace ky
