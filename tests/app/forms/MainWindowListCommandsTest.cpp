// "Area/Zone Filters...", "Quick Power Flow List..." and "Browse Open Onelines..." from the
// main window on the IEEE 30-bus case.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/forms/MainWindowTestCase.h"
#include "foundation/KyStream.h"
#include "grids/forms/GroupGridForms.h"
#include "grids/forms/PowerFlowListForms.h"
#include "oneline/casesymbols/OnelineExport.h"
#include "oneline/casesymbols/forms/BrowseOnelineForm.h"
#include "oneline/caseview/KyForm.h"
#include "support/TestTempPath.h"

namespace ky {
namespace main_window_list_commands_test {

// Presses list, browser and export commands on a main window that has the 30-bus case open, then
// looks at the forms and files that result. The fixture opens the case before each test, so a test
// can go straight to its command. The filter and quick list tests press a command twice to show
// that the existing window is used again. The browser and export tests first make a new oneline,
// since their commands work on an active one.
class MainWindowListCommandsTest : public test::MainWindowTestCase {
 protected:
  void SetUp() override {
    MainWindowTestCase::SetUp();
    // A fatal failure in a called function does not stop its caller by itself; this wrapper ends
    // SetUp when the case does not open.
    ASSERT_NO_FATAL_FAILURE(OpenCase("cases/raw/mp_case_ieee30_v33.raw", 2));
  }
};

TEST_F(MainWindowListCommandsTest, TheFilterWindowIsOneWindowOfTheActiveCase) {
  window_->Command("DisplayFilters1")->trigger();
  // QPointer turns null when the widget is deleted, which lets the test see the deletion later
  // without touching a dead pointer.
  QPointer<QWidget> first = window_->ShowDisplayFilters();
  ASSERT_NE(qobject_cast<TFilterListForm*>(first.data()), nullptr);
  window_->Command("DisplayFilters1")->trigger();
  EXPECT_EQ(window_->ShowDisplayFilters(), first.data());
  EXPECT_EQ(window_->findChildren<TFilterListForm*>().size(), 1);
  // Closed, the next command makes a new one.
  first->close();
  QApplication::processEvents();
  // A deletion asked for with deleteLater waits as a posted event that processEvents does not
  // deliver here, so it is sent explicitly before the pointer is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_NE(window_->ShowDisplayFilters(), nullptr);
}

TEST_F(MainWindowListCommandsTest, TheQuickListComesUpIntoViewWhenItIsLowOnTheDesktop) {
  window_->Command("QuickPowerFlowList1")->trigger();
  TQuickPoutForm* list = SharedQuickPowerFlowList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  const int bottom = list->screen()->availableGeometry().bottom();
  // The lowest top edge allowed is 80 percent of the way down: a bottom of 799 gives 639.2,
  // rounded to 639.
  const int limit = static_cast<int>(std::lround(0.8 * bottom));
  // Fifty pixels below the limit, so the next press has to lift the list to exactly the limit.
  list->move(list->x(), limit + 50);
  window_->Command("QuickPowerFlowList1")->trigger();
  EXPECT_EQ(SharedQuickPowerFlowList(), list);
  EXPECT_EQ(list->frameGeometry().top(), limit);
  // Higher up it stays where it is.
  list->move(list->x(), 20);
  // The real position is read back, since the frame's top need not be exactly the 20 asked for.
  const int top = list->frameGeometry().top();
  window_->Command("QuickPowerFlowList1")->trigger();
  EXPECT_EQ(list->frameGeometry().top(), top);
  list->close();
}

// The command belongs to the oneline commands: it is offered while a oneline is active.
TEST_F(MainWindowListCommandsTest, BrowseOpenOnelinesShowsTheBrowserOnTheOpenCase) {
  window_->Command("NewOneline1")->trigger();
  QApplication::processEvents();
  QAction* command = window_->Command("dxBarBtnBrowseOnelines");
  ASSERT_NE(command, nullptr);
  command->trigger();
  std::vector<TBrowseOnelineFrm*> forms;
  for (QWidget* widget : window_->findChildren<QWidget*>())
    if (auto* form = dynamic_cast<TBrowseOnelineFrm*>(widget)) forms.push_back(form);
  ASSERT_EQ(forms.size(), 1U);
  EXPECT_FALSE(forms.front()->isHidden());
  EXPECT_EQ(forms.front()->Case(), program_->Session().Case());
  forms.front()->close();
}

// "Save Java File" and "Save in 3D format" write the active case oneline through the file
// asked with their filter (1 and 2); a cancelled choice writes nothing.
TEST_F(MainWindowListCommandsTest, TheExportCommandsWriteTheActiveCaseOnelineAsTheirFilterSays) {
  window_->Command("NewOneline1")->trigger();
  QApplication::processEvents();
  TKyForm* form = window_->ActiveCaseOneline();
  ASSERT_NE(form, nullptr);
  const std::filesystem::path folder = ky::test::UniqueTempPath("oneline_exports");
  std::filesystem::create_directories(folder);
  std::vector<int> asked;
  std::string answer;
  // The chooser reads the answer by reference at each call, so the loop can switch between
  // cancelling and a file without setting it again.
  window_->SetOnelineExportChooser([&](int filterIndex) {
    asked.push_back(filterIndex);
    return answer;
  });
  struct TRow {
    const char* Command;
    const char* File;
  };
  for (const TRow& row : {TRow{"SaveJavaFile1", "ky_main_export.kyj"}, TRow{"Save3DFormatFile", "ky_main_export.ky3"}}) {
    SCOPED_TRACE(row.Command);
    const std::filesystem::path file = folder / row.File;
    // A file left in place would make the check after the cancelled choice fail for the wrong
    // reason.
    std::filesystem::remove(file);
    // An empty answer stands for the cancelled choice.
    answer.clear();
    window_->Command(row.Command)->trigger();
    EXPECT_FALSE(std::filesystem::exists(file));
    answer = file.string();
    window_->Command(row.Command)->trigger();
    TKyMemoryStream written;
    ASSERT_TRUE(written.LoadFromFile(file.string()));
    // The expected bytes come from calling the writer directly on the same form, so the test
    // follows the format without storing a sample.
    TKyMemoryStream expected;
    std::string error;
    if (std::string_view(row.Command) == "SaveJavaFile1")
      ASSERT_TRUE(WriteJavaOnelineStream(*form, 0, expected, error)) << error;
    else
      Write3DOnelineStream(*form, 0, expected);
    EXPECT_EQ(written.Bytes(), expected.Bytes());
    std::filesystem::remove(file);
  }
  // Each command asks twice, once cancelled and once answered, hence 1, 1 for Java and 2, 2 for
  // 3D.
  EXPECT_EQ(asked, (std::vector<int>{1, 1, 2, 2}));
}

}  // namespace main_window_list_commands_test
}  // namespace ky
