// The contingency blocks and global actions windows on the offscreen platform.
#include "analysis/contingency/forms/CTGBlocksWindows.h"

#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseInfoDisplays.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_blocks_windows_test {

// Runs the blocks form and the combined blocks and global actions window against one small case,
// built in SetUp with a block that opens the test line and a global action that closes it. The
// forms read and write the case directly, so the tests check both the grids and the case's Skip
// flag. The definitions panel's visibility sits in state shared by all windows, so the fixture
// saves it before each test and puts it back afterwards.
class CTGBlocksWindowsTest : public test::CTGFormsTest {
 protected:
  void SetUp() override {
    CTGFormsTest::SetUp();
    auto block = std::make_unique<TCTGElementBlock>("Block A", &ps_);
    block->Actions().AddSimpleAction(ctg_kind::Branch, line_, ctg_action::Open);
    ps_.CTGSet().Blocks().AddBlock(std::move(block));
    ps_.CTGSet().GlobalActions().Actions().AddSimpleAction(ctg_kind::Branch, line_, ctg_action::Close);
    // A copy, not a reference: the tests toggle the shared state, and TearDown needs the values
    // from before.
    saved_ = KyCTGBlocksPanelState();
  }
  void TearDown() override {
    KyCTGBlocksPanelState() = saved_;
    CTGFormsTest::TearDown();
  }
  TCTGBlocksPanelState saved_;
};

TEST_F(CTGBlocksWindowsTest, AHiddenDefinitionsPanelStaysHiddenInTheNextWindow) {
  {
    // The inner scope destroys the first form before the second is built, so the hidden panel can
    // carry over through the shared state alone.
    TCTGBlocksForm first(nullptr, ps_);
    EXPECT_EQ(first.Blocks().RecordCount(), 1);
    EXPECT_TRUE(first.DefinitionsShown());
    // Block A holds one action, so making its row current and refreshing must give one definition
    // record.
    first.Blocks().SetCurrentCell(1, 1);
    first.Refresh();
    EXPECT_EQ(first.Definitions().RecordCount(), 1);
    first.ToggleDefinitions();
    EXPECT_FALSE(first.DefinitionsShown());
  }
  TCTGBlocksForm second(nullptr, ps_);
  EXPECT_FALSE(second.DefinitionsShown());
  second.ToggleDefinitions();
  EXPECT_TRUE(second.DefinitionsShown());
}

TEST_F(CTGBlocksWindowsTest, TheGlobalActionsAreReadOnlyWhileSkipped) {
  TfrmBlocksAndGlobalActions window(nullptr, ps_);
  EXPECT_EQ(window.GlobalActions().RecordCount(), 1);
  EXPECT_EQ(window.AllElements().RecordCount(), 1);
  EXPECT_FALSE(window.SkipGlobalActions()->isChecked());
  EXPECT_GE(window.GlobalActions().CanEditCells(), 1);
  window.SkipGlobalActions()->setChecked(true);
  EXPECT_TRUE(ps_.CTGSet().GlobalActions().Skip);
  EXPECT_EQ(window.GlobalActions().CanEditCells(), 0);
  int dialogs = 0;
  const TKyCTGGridHooks saved = KyCTGGridHooks();
  // The hook counts edit dialogs in a local variable captured by reference, so the saved hooks
  // must go back before the test returns. An insert that got past the read-only grid would raise
  // the count to 1.
  KyCTGGridHooks().EditAction = [&dialogs](TPowerSystem&, TCTGElement&, bool, bool, bool&) {
    ++dialogs;
    return KyResultOK;
  };
  window.GlobalActions().DoInsert();
  EXPECT_EQ(dialogs, 0);
  window.SkipGlobalActions()->setChecked(false);
  EXPECT_FALSE(ps_.CTGSet().GlobalActions().Skip);
  EXPECT_GE(window.GlobalActions().CanEditCells(), 1);
  KyCTGGridHooks() = saved;
  window.show();
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_blocks_and_global_actions.png";
  EXPECT_TRUE(window.grab().save(png));
}

TEST_F(CTGBlocksWindowsTest, TheGlobalActionsDisplayShowsOnlyThatPage) {
  // Registration comes first because the lookup of display 80 searches what has been registered.
  RegisterCTGBlocksWindows();
  const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(80);
  ASSERT_NE(display, nullptr);
  std::unique_ptr<TfrmBlocksAndGlobalActions> window(
      static_cast<TfrmBlocksAndGlobalActions*>(display->Create(nullptr, &ps_, nullptr, nullptr)));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Global Actions");
  EXPECT_EQ(window->Pages()->currentIndex(), TfrmBlocksAndGlobalActions::GlobalActionsPage);
  // The window is never shown, so isVisible would be false whatever the tab bar's state;
  // isVisibleTo tells whether it was hidden explicitly.
  EXPECT_FALSE(window->Pages()->tabBar()->isVisibleTo(window.get()));
}

}  // namespace ctg_blocks_windows_test
}  // namespace ky
