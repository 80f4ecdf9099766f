// The injection group definitions window on the offscreen platform: the registered displays
// open it on their page; on the group page the current group fills the point grids (each
// kind grid with its own points, and with the option also those of nested groups), and the
// point panel folds away and comes back in its proportion; on the element page the current
// row fills the groups below and the check box lists only the elements that are a direct
// point of some group. With KY_RENDER_DIR set, the window is also drawn into PNG files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

#include <memory>
#include <vector>

#include "case/PowerSystem.h"
#include "dialogs/injection/forms/InjectionGroupForms.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/RenderSupport.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {
namespace injection_group_forms_test {

using namespace case_grid_test;
using grid_forms_test::Render;

class InjectionGroupFormsTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    RegisterInjectionGroupForms();
  }
  void TearDown() override {
    KyIGDefOnlyMembers() = false;
    KyShowNestedPoints() = false;
    CaseGridTest::TearDown();
  }
  TInjectionGroup* AddGroup(const char* name) {
    ps_->AddInjectionGroup(std::make_unique<TInjectionGroup>(name, ps_.get()));
    return ps_->FindInjectionGroupByName(name);
  }
  std::unique_ptr<TfrmInjectionGroups> Open(int id) {
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(id);
    if (!display) return nullptr;
    return std::unique_ptr<TfrmInjectionGroups>(
        dynamic_cast<TfrmInjectionGroups*>(static_cast<QWidget*>(display->Create(nullptr, ps_.get(), nullptr, nullptr))));
  }
  static TKyStringGridView* ViewOf(QWidget* page, TKyStringGrid& grid) {
    for (auto* view : page->findChildren<TKyStringGridView*>())
      if (&view->Grid() == &grid) return view;
    return nullptr;
  }
  // Makes a row current through the grid's view, as a click does.
  static void MakeCurrent(QWidget* page, TKyStringGrid& grid, int row) {
    if (TKyStringGridView* view = ViewOf(page, grid)) {
      view->setCurrentIndex(view->model()->index(row - grid.FixedRows(), 1));
      return;
    }
    ADD_FAILURE() << "no view of the grid";
  }
  TGen* Gen() { return Bus(1)->Generators().front(); }
  TBusLoad* Load5() { return Bus(5)->Loads().front(); }
};

TEST_F(InjectionGroupFormsTest, TheCurrentLoadShowsItsGroupsAndTheBoxNarrowsTheList) {
  TInjectionGroup* group = AddGroup("East Loads");
  ASSERT_NE(group->AddOrUpdatePoint(Load5(), KyPointLoad, false, 0, 1), nullptr);
  std::unique_ptr<TfrmInjectionGroups> form = Open(33);
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->pagPPointsByType()->count(), 5);
  EXPECT_EQ(form->pagInjGrp()->currentIndex(), 1);
  EXPECT_EQ(form->pagPPointsByType()->currentIndex(), 0);
  EXPECT_EQ(form->AllPairsGrid().RecordCount(), 1);
  EXPECT_FALSE(form->OnlyMembersBox()->isVisibleTo(form.get()));
  form->resize(700, 300);
  Render(*form, "injection_group_pairs");
  form->pagPPointsByType()->setCurrentIndex(1);
  EXPECT_EQ(form->GenGrid().RecordCount(), 1);
  form->pagPPointsByType()->setCurrentIndex(2);
  EXPECT_TRUE(form->OnlyMembersBox()->isVisibleTo(form.get()));
  ASSERT_EQ(form->LoadGrid().RecordCount(), 2);
  MakeCurrent(form->pagPPointsByType()->widget(2), form->LoadGrid(), form->LoadGrid().FindRecordRow(Load5()));
  ASSERT_EQ(form->GroupsGrid().RecordCount(), 1);
  EXPECT_EQ(form->GroupsGrid().GetRecord(1), group);
  form->OnlyMembersBox()->setChecked(true);
  EXPECT_EQ(form->LoadGrid().RecordCount(), 1);
  form->resize(700, 420);
  Render(*form, "injection_groups");
}

// Records the grid-changed notices the form receives, by the view that sent them.
class TNoticeWatch : public QObject {
 public:
  explicit TNoticeWatch(QWidget& form) { form.installEventFilter(this); }
  bool eventFilter(QObject* /*target*/, QEvent* event) override {
    if (event->type() == TKyGridChangedEvent::EventType())
      senders.push_back(static_cast<TKyGridChangedEvent*>(event)->Grid);
    return false;
  }
  std::vector<QObject*> senders;
};

// A master grid's new current row tells the form which grid changed; the detail grids it
// refills refresh quietly and tell nothing.
TEST_F(InjectionGroupFormsTest, ANewCurrentRowOfAMasterGridNoticesTheForm) {
  TInjectionGroup* east = AddGroup("East");
  AddGroup("West");
  ASSERT_NE(east->AddOrUpdatePoint(Gen(), KyPointGen, false, 0, 1), nullptr);
  std::unique_ptr<TfrmInjectionGroups> form = Open(32);
  ASSERT_NE(form, nullptr);
  form->pagInjGrp()->setCurrentIndex(1);
  form->pagPPointsByType()->setCurrentIndex(1);
  struct TCase {
    const char* Name;
    QWidget* Page;
    TKyStringGrid* Master;
    int Row;
    TKyStringGrid* Detail;
  };
  for (const TCase& c : {TCase{"group list", form->pagInjGrp()->widget(0), &form->GroupListGrid(),
                               form->GroupListGrid().FindRecordRow(east), &form->PointsGrid()},
                         TCase{"generators", form->pagPPointsByType()->widget(1), &form->GenGrid(),
                               form->GenGrid().FindRecordRow(Gen()), &form->GroupsGrid()}}) {
    SCOPED_TRACE(c.Name);
    TKyStringGridView* master = ViewOf(c.Page, *c.Master);
    ASSERT_NE(master, nullptr);
    TNoticeWatch watch(*form);
    ASSERT_GE(c.Row, 1);
    MakeCurrent(c.Page, *c.Master, c.Row);
    ASSERT_FALSE(watch.senders.empty());
    for (QObject* sender : watch.senders) EXPECT_EQ(sender, master);
    EXPECT_GT(c.Detail->RecordCount(), 0);
  }
}

// With only the members counted, the lists follow the groups' own points; the injection
// group tab lists only the groups nested in another, and its current row shows the groups
// that hold it.
TEST_F(InjectionGroupFormsTest, OnlyDirectPointsCountAsMembersOnTheElementPage) {
  TInjectionGroup* inner = AddGroup("Inner");
  TInjectionGroup* outer = AddGroup("Outer");
  AddGroup("Alone");
  ASSERT_NE(inner->AddOrUpdatePoint(Gen(), KyPointGen, false, 0, 1), nullptr);
  ASSERT_NE(outer->AddOrUpdatePoint(inner, KyPointGroup, false, 0, 1), nullptr);
  ASSERT_NE(outer->AddOrUpdatePoint(Load5(), KyPointLoad, false, 0, 1), nullptr);
  std::unique_ptr<TfrmInjectionGroups> form = Open(33);
  ASSERT_NE(form, nullptr);
  form->OnlyMembersBox()->setChecked(true);
  form->pagPPointsByType()->setCurrentIndex(1);
  EXPECT_EQ(form->GenGrid().RecordCount(), 1);  // a direct point of Inner
  // Once no group holds it, the generator goes from the list at the next refresh.
  TPartPoint* point = inner->Point(0);
  ASSERT_TRUE(inner->RemovePoint(point, true, false));
  form->pagPPointsByType()->setCurrentIndex(2);
  form->pagPPointsByType()->setCurrentIndex(1);
  EXPECT_EQ(form->GenGrid().RecordCount(), 0);
  form->pagPPointsByType()->setCurrentIndex(4);
  ASSERT_EQ(form->InjectionGroupGrid().RecordCount(), 1);
  EXPECT_EQ(form->InjectionGroupGrid().GetRecord(1), inner);
  MakeCurrent(form->pagPPointsByType()->widget(4), form->InjectionGroupGrid(), 1);
  ASSERT_EQ(form->GroupsGrid().RecordCount(), 1);
  EXPECT_EQ(form->GroupsGrid().GetRecord(1), outer);
  form->OnlyMembersBox()->setChecked(false);
  EXPECT_EQ(form->InjectionGroupGrid().RecordCount(), 3);
}

TEST_F(InjectionGroupFormsTest, TheCurrentGroupFillsThePointGridsOfEachKind) {
  TInjectionGroup* inner = AddGroup("Inner");
  TInjectionGroup* outer = AddGroup("Outer");
  ASSERT_NE(inner->AddOrUpdatePoint(Gen(), KyPointGen, false, 0, 1), nullptr);
  ASSERT_NE(outer->AddOrUpdatePoint(inner, KyPointGroup, false, 0, 1), nullptr);
  ASSERT_NE(outer->AddOrUpdatePoint(Load5(), KyPointLoad, false, 0, 1), nullptr);
  std::unique_ptr<TfrmInjectionGroups> form = Open(32);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->pagInjGrp()->currentIndex(), 0);
  ASSERT_EQ(form->GroupListGrid().RecordCount(), 2);
  QWidget* page = form->pagInjGrp()->widget(0);
  MakeCurrent(page, form->GroupListGrid(), form->GroupListGrid().FindRecordRow(outer));
  EXPECT_EQ(form->PointsGrid().Group(), outer);
  EXPECT_EQ(form->PointsGrid().RecordCount(), 2);
  struct TCase {
    int Tab;
    bool Nested;
    int Points;
  };
  for (const TCase& c : {TCase{1, false, 0}, TCase{1, true, 1}, TCase{2, false, 1}, TCase{3, false, 0},
                         TCase{4, false, 1}}) {
    SCOPED_TRACE(::testing::Message() << "tab " << c.Tab << " nested " << c.Nested);
    form->pagPointsOfGroup()->setCurrentIndex(c.Tab);
    EXPECT_TRUE(form->NestedPointsBox()->isVisibleTo(form.get()));
    form->NestedPointsBox()->setChecked(c.Nested);
    TKySpecificClassPointGrid& grid = form->KindPointsGrid(c.Tab);
    EXPECT_EQ(grid.Group(), outer);
    EXPECT_EQ(grid.RecordCount(), c.Points);
    // Points reached through a nested group are not the group's own: no Delete then.
    if (c.Points > 0) {
      grid.SetCurrentCell(1, 1);
      grid.PrepareLocalMenu();
      EXPECT_EQ(grid.MenuItem("KYS_PMI_Delete")->Enabled, !c.Nested);
    }
    form->NestedPointsBox()->setChecked(false);
  }
  form->pagPointsOfGroup()->setCurrentIndex(1);
  form->resize(760, 440);
  Render(*form, "injection_groups_generator_points");
  form->pagPointsOfGroup()->setCurrentIndex(0);
  EXPECT_FALSE(form->NestedPointsBox()->isVisibleTo(form.get()));
  MakeCurrent(page, form->GroupListGrid(), form->GroupListGrid().FindRecordRow(inner));
  EXPECT_EQ(form->PointsGrid().RecordCount(), 1);
  // A paste into a kind grid makes no points and says where they are made.
  EXPECT_NE(form->KindPointsGrid(1).NoCreateMessage.find(u"Participation Points (All)"), std::u16string::npos);
  // Without groups the point grids show none.
  form.reset();
  int index = 0;
  ASSERT_TRUE(ps_->DeleteInjectionGroup(outer, index));
  ASSERT_TRUE(ps_->DeleteInjectionGroup(inner, index));
  form = Open(32);
  ASSERT_EQ(form->GroupListGrid().RecordCount(), 0);
  EXPECT_EQ(form->PointsGrid().Group(), nullptr);
}

TEST_F(InjectionGroupFormsTest, FoldingThePointPanelAwayAndBackKeepsItsProportion) {
  TInjectionGroup* group = AddGroup("East Loads");
  ASSERT_NE(group->AddOrUpdatePoint(Load5(), KyPointLoad, false, 0, 1), nullptr);
  std::unique_ptr<TfrmInjectionGroups> form = Open(32);
  ASSERT_NE(form, nullptr);
  form->resize(700, 520);
  form->show();
  QApplication::processEvents();
  QSplitter* splitter = form->GroupSplitter();
  splitter->setSizes({150, 300});
  QApplication::processEvents();
  const QList<int> before = splitter->sizes();
  EXPECT_EQ(form->HideShowButton()->text(), QStringLiteral("r"));
  form->HideShowButton()->click();
  QApplication::processEvents();
  EXPECT_FALSE(form->PointsShown());
  EXPECT_EQ(form->HideShowButton()->text(), QStringLiteral("1"));
  EXPECT_FALSE(form->pagPointsOfGroup()->isVisible());
  EXPECT_GT(splitter->sizes().value(0), before.value(0));
  Render(*form, "injection_groups_points_folded");
  form->HideShowButton()->click();
  QApplication::processEvents();
  EXPECT_TRUE(form->PointsShown());
  EXPECT_EQ(form->HideShowButton()->text(), QStringLiteral("r"));
  EXPECT_TRUE(form->pagPointsOfGroup()->isVisible());
  EXPECT_NEAR(splitter->sizes().value(0), before.value(0), 2);
  Render(*form, "injection_groups_page");
}

}  // namespace injection_group_forms_test
}  // namespace ky
