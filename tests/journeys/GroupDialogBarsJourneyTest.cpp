// The group dialogs whose pages hold grids, opened from their records' grids in the window:
// the grid toolbar docks on the grid page shown and serves that page's grid (its commands run
// on it), follows each change to another grid page, and leaves a page without a grid (no
// bars shown there, no grid active).
#include "journeys/JourneyTestCase.h"

#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "grids/forms/GridContainerForms.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "support/TestTempPath.h"

namespace ky {
namespace group_dialog_bars_journey {

namespace fs = std::filesystem;

struct TBarsFamily {
  const char* Name;
  const char* GridCommand;
  // The element whose dialog opens (made here when the case has none).
  std::function<TKyObject*(TPowerSystem&)> Element;
  // The dialog's grid pages, in the order they are visited, and a page without a grid
  // (empty: the dialog has none).
  std::vector<const char*> GridPages;
  const char* OtherPage;
};

void PrintTo(const TBarsFamily& family, std::ostream* out) { *out << family.Name; }

class GroupDialogBarsJourney : public test::JourneyTestCase, public ::testing::WithParamInterface<TBarsFamily> {
 protected:
  // The grid of a window that lists the element, and the element's row.
  static TKyStringGrid* GridListing(const TKyObject& element, int& row) {
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* view = qobject_cast<TKyStringGridView*>(widget);
      if (!view || !view->isVisible()) continue;
      for (int r = 1; r <= view->Grid().RecordCount(); ++r)
        if (view->Grid().GetRecord(r) == &element) {
          row = r;
          return &view->Grid();
        }
    }
    return nullptr;
  }
  static int PageIndex(const QTabWidget& pages, const char* caption) {
    for (int i = 0; i < pages.count(); ++i)
      if (pages.tabText(i).remove('&') == caption) return i;
    return -1;
  }
  void Check(TKyMultipleStringGridContainerForm& dialog);
};

void GroupDialogBarsJourney::Check(TKyMultipleStringGridContainerForm& dialog) {
  const TBarsFamily& family = GetParam();
  QTabWidget* pages = dialog.findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  for (const char* caption : family.GridPages) {
    const int index = PageIndex(*pages, caption);
    ASSERT_GE(index, 0) << family.Name << " has no page " << caption;
    pages->setCurrentIndex(index);
    QApplication::processEvents();
    QWidget* page = pages->widget(index);
    QToolBar* bar = dialog.Bar(0);
    EXPECT_TRUE(bar->isVisible()) << family.Name << ", " << caption;
    EXPECT_TRUE(page->isAncestorOf(bar)) << family.Name << ": the bars are not on " << caption;
    // The bars serve the page's own grid: their commands run on the active grid.
    const auto views = page->findChildren<TKyStringGridView*>();
    ASSERT_EQ(views.size(), 1) << caption;
    TKyStringGrid& grid = views[0]->Grid();
    EXPECT_EQ(dialog.GetActiveGrid(), &grid) << caption;
    ASSERT_NE(dialog.Button("KYS_PMI_RefreshDisplay"), nullptr);
    EXPECT_TRUE(dialog.Button("KYS_PMI_RefreshDisplay")->isEnabled()) << caption;
    if (caption == family.GridPages.front()) {
      const fs::path picture = ky::test::TestFolder() / (std::string(family.Name) + "DialogBars.png");
      fs::create_directories(picture.parent_path());
      EXPECT_TRUE(dialog.grab().save(QString::fromStdString(picture.string()), "PNG"));
    }
    if (!family.OtherPage) continue;
    // A page without a grid: no bars there, and none of the grids is active.
    const int other = PageIndex(*pages, family.OtherPage);
    ASSERT_GE(other, 0) << family.OtherPage;
    pages->setCurrentIndex(other);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible()) << family.Name << ", " << family.OtherPage;
    EXPECT_EQ(dialog.GetActiveGrid(), nullptr) << family.OtherPage;
  }
}

TEST_P(GroupDialogBarsJourney, TheGridPagesCarryTheBarsThatServeTheirGrid) {
  const TBarsFamily& family = GetParam();
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  TKyObject* element = family.Element(*ps);
  ASSERT_NE(element, nullptr);
  // Run mode: the zone dialog's grid pages are those of Run mode.
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  QApplication::processEvents();
  ASSERT_TRUE(Press(family.GridCommand));
  int row = 0;
  TKyStringGrid* grid = GridListing(*element, row);
  ASSERT_NE(grid, nullptr) << family.GridCommand;
  grid->SetCurrentCell(1, row);

  // Modal dialogs are checked while they wait; one that stands beside the windows after the
  // command has returned.
  bool checked = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
    auto* modal = dynamic_cast<TKyMultipleStringGridContainerForm*>(QApplication::activeModalWidget());
    if (!modal) return;
    timer.stop();
    checked = true;
    Check(*modal);
    modal->reject();
  });
  const QWidgetList before = QApplication::topLevelWidgets();
  timer.start();
  grid->DoShowDialog();
  QApplication::processEvents();
  timer.stop();
  if (!checked)
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<TKyMultipleStringGridContainerForm*>(widget);
          dialog && dialog->isVisible() && !before.contains(widget)) {
        checked = true;
        QPointer<QWidget> open = dialog;
        Check(*dialog);
        if (open) open->close();
        QApplication::processEvents();
        break;
      }
  EXPECT_TRUE(checked) << family.Name << ": Show Dialog opened no dialog with bars";
}

INSTANTIATE_TEST_SUITE_P(
    Families, GroupDialogBarsJourney,
    ::testing::Values(
        TBarsFamily{"Area", "AreaRecords1", [](TPowerSystem& ps) -> TKyObject* { return ps.GetAreaByNumber(1); },
                    {"Buses", "Tie Lines", "Gens", "Loads", "Info / Interchange"}, "Options"},
        TBarsFamily{"Zone", "ZoneRecords1", [](TPowerSystem& ps) -> TKyObject* { return ps.GetZoneByNumber(1); },
                    {"Zone Buses", "Tie Lines", "Zone Gens", "Zone Loads", "Zone Switched Shunts"}, "Information"},
        TBarsFamily{"InjectionGroup", "mnuParticipationGroups",
                    [](TPowerSystem& ps) -> TKyObject* {
                      auto group = std::make_unique<TInjectionGroup>("Gens 1 and 2", &ps);
                      for (int bus : {1, 2}) group->AddOrUpdatePoint(ps.GetGenByBusAndID(bus, "1"), KyPointGen, true, KyPFSpecified, 1);
                      TInjectionGroup* made = group.get();
                      ps.AddInjectionGroup(std::move(group));
                      return made;
                    },
                    {"Participation Points"}, nullptr},
        TBarsFamily{"SuperArea", "SuperAreas2",
                    [](TPowerSystem& ps) -> TKyObject* {
                      auto* sa = ps.AddSuperArea(new TSuperArea(&ps, "North"));
                      sa->AddArea(ps.GetAreaByNumber(1));
                      return sa;
                    },
                    // Visited twice: the bars come back to the areas after another page.
                    {"Area in Super Area", "Area in Super Area"}, "Summary Information"}),
    [](const ::testing::TestParamInfo<TBarsFamily>& param) { return std::string(param.param.Name); });

}  // namespace group_dialog_bars_journey
}  // namespace ky
