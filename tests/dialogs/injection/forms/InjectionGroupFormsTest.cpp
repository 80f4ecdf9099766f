// The injection group definitions window on the offscreen platform: the registered display
// opens it, the current row of an element tab fills the groups below, and the check box
// lists only the elements that are a point of some group. With KY_RENDER_DIR set, the window
// is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabWidget>

#include <memory>

#include "case/PowerSystem.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/InjectionGroupForms.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/RenderSupport.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"

namespace ky {
namespace injection_group_forms_test {

using namespace case_grid_test;
using grid_forms_test::Render;

class InjectionGroupFormsTest : public CaseGridTest {
 protected:
  void TearDown() override {
    KyIGDefOnlyMembers() = false;
    CaseGridTest::TearDown();
  }
};

TEST_F(InjectionGroupFormsTest, TheCurrentLoadShowsItsGroupsAndTheBoxNarrowsTheList) {
  RegisterInjectionGroupForms();
  ps_->AddInjectionGroup(std::make_unique<TInjectionGroup>("East Loads", ps_.get()));
  TInjectionGroup* group = ps_->FindInjectionGroupByName("East Loads");
  ASSERT_NE(group->AddOrUpdatePoint(Bus(5)->Loads().front(), KyPointLoad, false, 0, 1), nullptr);
  const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(33);
  ASSERT_NE(display, nullptr);
  std::unique_ptr<QWidget> window(static_cast<QWidget*>(display->Create(nullptr, ps_.get(), nullptr, nullptr)));
  auto* form = dynamic_cast<TfrmInjectionGroups*>(window.get());
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->pagPPointsByType()->count(), 4);
  EXPECT_EQ(form->pagPPointsByType()->currentIndex(), 1);
  EXPECT_EQ(form->GenGrid().RecordCount(), 1);
  form->pagPPointsByType()->setCurrentIndex(0);
  EXPECT_EQ(form->AllPairsGrid().RecordCount(), 1);
  EXPECT_FALSE(form->OnlyMembersBox()->isVisibleTo(form));
  form->resize(700, 300);
  Render(*form, "injection_group_pairs");
  form->pagPPointsByType()->setCurrentIndex(2);
  EXPECT_TRUE(form->OnlyMembersBox()->isVisibleTo(form));
  ASSERT_EQ(form->LoadGrid().RecordCount(), 2);
  // The load at bus 5 made current through its view.
  auto* view = form->pagPPointsByType()->widget(2)->findChild<TKyStringGridView*>();
  ASSERT_NE(view, nullptr);
  const int row = form->LoadGrid().FindRecordRow(Bus(5)->Loads().front());
  view->setCurrentIndex(view->model()->index(row - 1, 1));
  ASSERT_EQ(form->GroupsGrid().RecordCount(), 1);
  EXPECT_EQ(form->GroupsGrid().GetRecord(1), group);
  form->OnlyMembersBox()->setChecked(true);
  EXPECT_EQ(form->LoadGrid().RecordCount(), 1);
  form->resize(700, 420);
  Render(*form, "injection_groups");
}

}  // namespace injection_group_forms_test
}  // namespace ky
