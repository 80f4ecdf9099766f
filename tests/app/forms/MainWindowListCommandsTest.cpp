// "Area/Zone Filters...", "Quick Power Flow List..." and "Browse Open Onelines..." from the
// main window on the IEEE 30-bus case.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <cmath>

#include "app/forms/MainWindowTestCase.h"
#include "grids/forms/GroupGridForms.h"
#include "grids/forms/PowerFlowListForms.h"
#include "oneline/casesymbols/forms/BrowseOnelineForm.h"

namespace ky {
namespace main_window_list_commands_test {

class MainWindowListCommandsTest : public test::MainWindowTestCase {
 protected:
  void SetUp() override {
    MainWindowTestCase::SetUp();
    OpenCase("cases/raw/mp_case_ieee30_v33.raw", 2);
  }
};

TEST_F(MainWindowListCommandsTest, TheFilterWindowIsOneWindowOfTheActiveCase) {
  window_->Command("DisplayFilters1")->trigger();
  QPointer<QWidget> first = window_->ShowDisplayFilters();
  ASSERT_NE(qobject_cast<TFilterListForm*>(first.data()), nullptr);
  window_->Command("DisplayFilters1")->trigger();
  EXPECT_EQ(window_->ShowDisplayFilters(), first.data());
  EXPECT_EQ(window_->findChildren<TFilterListForm*>().size(), 1);
  // Closed, the next command makes a new one.
  first->close();
  QApplication::processEvents();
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
  const int limit = static_cast<int>(std::lround(0.8 * bottom));
  list->move(list->x(), limit + 50);
  window_->Command("QuickPowerFlowList1")->trigger();
  EXPECT_EQ(SharedQuickPowerFlowList(), list);
  EXPECT_EQ(list->frameGeometry().top(), limit);
  // Higher up it stays where it is.
  list->move(list->x(), 20);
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

}  // namespace main_window_list_commands_test
}  // namespace ky
