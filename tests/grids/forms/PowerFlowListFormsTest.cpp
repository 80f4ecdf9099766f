// The power flow list windows on the offscreen platform: the list window over the case and
// the one quick list window that the grids add blocks to. With KY_RENDER_DIR set, each
// window is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "grids/CaseGridTestSupport.h"
#include "grids/PowerFlowList.h"
#include "grids/forms/RenderSupport.h"
#include "grids/forms/PowerFlowListForms.h"
#include "ui/CircularListBoxGeneric.h"

namespace ky {
namespace power_flow_list_forms_test {

using namespace case_grid_test;

using grid_forms_test::Render;

int BusLines(const TCircularListBoxGeneric& lines) {
  int n = 0;
  for (int i = 0; i < lines.Count(); ++i) n += WideToUTF8(lines.Line(i)).rfind("BUS", 0) == 0 ? 1 : 0;
  return n;
}

class PowerFlowListFormsTest : public CaseGridTest {
 protected:
  void TearDown() override {
    if (TQuickPoutForm* form = TQuickPoutForm::Shared()) delete form;
    CaseGridTest::TearDown();
  }
};

TEST_F(PowerFlowListFormsTest, TheListWindowShowsEveryBusBlock) {
  TPoutRecList window(nullptr, *ps_);
  window.resize(640, 420);
  TKyPoutStringGrid& grid = window.PoutGrid();
  EXPECT_EQ(grid.BusOrder().size(), 5U);
  EXPECT_EQ(grid.RowCodeOf(1), pout_code::Bus);
  Render(window, "power_flow_list");
}

TEST_F(PowerFlowListFormsTest, TheQuickListCollectsBlocksInOneWindow) {
  RegisterPowerFlowListForms();
  // The grids' command reaches the one window, made on first use.
  KyCaseGridHooks().ShowBusInQuickList(*ps_, *Bus(2));
  QPointer<TQuickPoutForm> form = TQuickPoutForm::Shared();
  ASSERT_NE(form, nullptr);
  ShowBusInQuickList(*ps_, Bus(3));
  EXPECT_EQ(TQuickPoutForm::Shared(), form.data());
  EXPECT_EQ(BusLines(form->List().Log()), 2);
  EXPECT_EQ(KyCurrentBusNumber(*ps_), 3);

  // The range box: Enter runs it.
  form->BusBox().setText(QStringLiteral("1, 4-5"));
  QTest::keyClick(&form->BusBox(), Qt::Key_Return);
  EXPECT_EQ(BusLines(form->List().Log()), 5);
  EXPECT_FALSE(form->Running());
  EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Quick Power Flow List for ")));
  form->resize(720, 420);
  Render(*form, "quick_power_flow_list");
  form->CloseOrAbort();
  QApplication::processEvents();
  EXPECT_EQ(TQuickPoutForm::Shared(), nullptr);
}

}  // namespace power_flow_list_forms_test
}  // namespace ky
