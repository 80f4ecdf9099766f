// The window of a user-defined display on the offscreen platform: the display's explorer
// node opens it over the case in the display's layout, a node of no user-defined display
// opens a grid without a layout, a display explorer's node (no case, a diagram window) opens
// over the window's display model, and no case opens nothing; a display removed while its
// window is open leaves the window a layout of its own. With KY_RENDER_DIR set, the
// window is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <memory>

#include "case/PowerSystem.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/stringgrid/KyDataModelStringGrid.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/GridContainerForms.h"
#include "grids/forms/RenderSupport.h"
#include "grids/forms/UserDefinedRecList.h"
#include "network/buses/Bus.h"
#include "objects/ExplorerNodes.h"
#include "objects/GridLayoutContainer.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObject.h"

namespace ky {
namespace user_defined_rec_list_test {

using namespace case_grid_test;
using grid_forms_test::Render;

using UserDefinedRecListTest = CaseGridTest;

TEST_F(UserDefinedRecListTest, TheNodeOfADisplayOpensItsLayoutOverTheCase) {
  RegisterUserDefinedDisplays();
  InstallGridContainerNotices();  // as the program's front end has them
  TGUINodeObjectUserDefined* node =
      KyUserDefinedDisplays().AddUserDefinedDisplay("Voltage Check", &TBus::StaticClass(), nullptr);
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(node->OpenProc);
  auto* layout = dynamic_cast<TKyStringGridCust*>(node->LinkedObject);
  ASSERT_NE(layout, nullptr);
  std::unique_ptr<QWidget> window(static_cast<QWidget*>(node->OpenProc(nullptr, ps_.get(), nullptr, node)));
  auto* form = dynamic_cast<TUserDefinedRecList*>(window.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("User-Defined Case Info: Voltage Check"));
  EXPECT_EQ(form->Grid().Layout(), layout);
  EXPECT_EQ(form->Grid().RecordCount(), ps_->BusCount());
  EXPECT_GT(layout->ColumnCount(), 1);
  form->resize(760, 300);
  Render(*form, "user_defined_case_info");
  // A node of no user-defined display: plain objects, no layout of a display.
  TGUINodeObject plain(u"Other", 0);
  std::unique_ptr<TUserDefinedRecList> other(KyOpenUserDefinedDisplay(nullptr, ps_.get(), &plain));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Grid().GetRecordClass(), &TKyObject::StaticClass());
  EXPECT_EQ(KyOpenUserDefinedDisplay(nullptr, nullptr, node), nullptr);
  // The display explorer gives no case but its diagram window: the window's display model.
  TNWin diagram({0, 100, 0, 100}, ps_.get());
  std::unique_ptr<QWidget> onDiagram(static_cast<QWidget*>(node->OpenProc(nullptr, nullptr, &diagram, node)));
  auto* diagramForm = dynamic_cast<TUserDefinedRecList*>(onDiagram.get());
  ASSERT_NE(diagramForm, nullptr);
  auto* grid = dynamic_cast<TKyGenericDataModelStringGrid*>(&diagramForm->Grid());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetDataModel(), diagram.GetDisplayModel());
  onDiagram.reset();
  // The display removed while its window is open: the window's grid lets go of its layout.
  KyUserDefinedDisplays().RemoveUserDefinedDisplay(node->LinkedObject);
  EXPECT_TRUE(form->Grid().OwnsLayout());
  EXPECT_GT(form->Grid().Layout()->ColumnCount(), 1);
}

}  // namespace user_defined_rec_list_test
}  // namespace ky
