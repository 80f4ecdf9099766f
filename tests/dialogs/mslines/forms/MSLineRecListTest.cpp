// The multi-section line records window offscreen, opened as the case information display
// of multi-section lines: it lists the case's line and its local menu carries the line
// commands; rendered to a PNG.
#include "dialogs/mslines/forms/MSLineRecList.h"

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/mslines/MSLineEditor.h"
#include "dialogs/mslines/MSLineRecordsGrid.h"
#include "dialogs/mslines/forms/MSLineDialogRegistration.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/GridTestSupport.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/CaseBuilder.h"
#include "network/branches/MSLine.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace msline_rec_list_test {

// Builds a small case holding one multi-section line, 1 - 11 - 12 - 2, and opens the records
// window by its display number instead of constructing it directly. SetUp adds the line through
// ApplyMSLineEntries, with a scripted port standing in for the user. The test then registers the
// dialogs, looks up the display, lets it create the window over the case and reads the refreshed
// grid and its prepared menu.
class MSLineRecListTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    for (int n : {1, 2, 3, 11, 12}) test::AddTestBus(ps_, n);
    for (int n : {1, 2}) test::AddTestLine(ps_, ps_.GetBusByNumber(n), ps_.GetBusByNumber(3), 0.1);
    for (auto [a, b] : {std::pair{1, 11}, {11, 12}, {12, 2}})
      test::AddTestLine(ps_, ps_.GetBusByNumber(a), ps_.GetBusByNumber(b), 0.1);
    std::vector<TMSLinePath> paths = ListMSLinePaths(*ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 1);
    // Bus 3 also joins just two branches, so 1 - 3 - 2 can be listed as a path too. A path starts
    // with the bus after the from bus, so keeping those with 11 in front leaves the one by way of
    // 11 and 12.
    std::erase_if(paths, [this](const TMSLinePath& p) { return p.empty() || p.front() != ps_.GetBusByNumber(11); });
    ASSERT_EQ(paths.size(), 1U);
    auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Long");
    TMSLineEntries entries{ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), "1", "Long", true, paths[0]};
    ASSERT_EQ(ApplyMSLineEntries(ps_, nullptr, line, entries, port_), TMSLineRefusal::None);
  }
  grid_test_support::TGridEnvironment environment_;
  test::TScriptedPort port_;
  TOPFSystem ps_{"MS"};
};

TEST_F(MSLineRecListTest, TheDisplayOpensTheWindowOverTheCasesLines) {
  RegisterMSLineDialogs();
  const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(37);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->RecordClass, &TMSLine::StaticClass());
  // The cast is unchecked, so display 37 has to create this very window type. The window is a
  // local and is destroyed before the fixture's case that its grid reads.
  std::unique_ptr<TMSLineRecList> window(static_cast<TMSLineRecList*>(display->Create(nullptr, &ps_, nullptr, nullptr)));
  ASSERT_NE(window, nullptr);
  TKyMSLineStringGrid& grid = window->LineGrid();
  grid.RefreshDisplay();
  ASSERT_EQ(grid.RecordCount(), 1);
  EXPECT_EQ(grid.GetRecord(1), ps_.FirstMSLine());
  EXPECT_EQ(grid.HelpContext, 2050);
  EXPECT_NE(grid.GridText().find(u"Multi-section Lines"), std::u16string::npos);
  ASSERT_TRUE(grid.PrepareLocalMenu());
  for (std::string_view key : {KyPmiLongLineVoltageProfile, KyPmiMergeSections, KyPmiRenumberDummyBuses}) {
    const TKyMenuItem* item = grid.MenuItem(key);
    ASSERT_NE(item, nullptr) << key;
    EXPECT_TRUE(item->Visible && item->Enabled) << key;
  }
  // The loop has already asserted that this item exists, so it is dereferenced without another
  // check.
  EXPECT_EQ(WideToUTF8(grid.MenuItem(KyPmiMergeSections)->Caption), "Merge Sections");
  window->resize(760, 180);
  window->show();
  QApplication::processEvents();
  EXPECT_TRUE(window->grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/TMSLineRecList.png")));
}

}  // namespace msline_rec_list_test
}  // namespace ky
