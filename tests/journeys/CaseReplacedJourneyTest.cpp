// A user opens another case while Bus Records, the contingency analysis window, a oneline and
// a user-defined display of the first case are open: every window that stays shows the new case, the others are
// closed; none keeps pointing into the case that went.
#include "journeys/JourneyTestCase.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <vector>

#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "grids/forms/KyGridContainerForm.h"
#include "network/buses/Bus.h"
#include "objects/ExplorerNodes.h"
#include "objects/GridLayoutContainer.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "ui/forms/RootDialogForm.h"

namespace ky {
namespace case_replaced_journey {

// A dialog of no owner (a chooser, a tool window of another window): it is told of the case
// that came and lets go of the one that went.
class TWatchingDialog : public TRootDialogForm {
 public:
  void DataModelReplaced(TKyGenericDataModel* model, bool flag) override {
    shown = flag ? model : shown;
    ++replaced;
  }
  void DataModelChanged(TKyGenericDataModel* model) override { changedTo = model; }
  TKyGenericDataModel* shown = nullptr;
  TKyGenericDataModel* changedTo = nullptr;
  int replaced = 0;
};

class CaseReplacedJourney : public test::JourneyTestCase {
 protected:
  // Every window of the program but the main window: top-level ones and the area's.
  std::vector<QPointer<QWidget>> OpenWindows() const {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget != window_.get() && widget->isVisible()) windows.emplace_back(widget);
    for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
      if (frame->widget()) windows.emplace_back(frame->widget());
    return windows;
  }
};

TEST_F(CaseReplacedJourney, WindowsOfTheFirstCaseShowTheNewOneOrClose) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TPowerSystem* first = GetPowerSystem();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Press("BusRecords1"));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  window_->Command("ContingencyAnalysis")->trigger();  // hidden in this edition, run by name
  window_->Command("NewOneline1")->trigger();
  // A user-defined display of the case, open in its window: the display goes with the case.
  TGUINodeObjectUserDefined* node =
      KyUserDefinedDisplays().AddUserDefinedDisplay("Voltages", &TBus::StaticClass(), nullptr);
  ASSERT_NE(node, nullptr);
  window_->ShowCaseToolWindow(static_cast<QWidget*>(node->OpenProc(window_.get(), first, nullptr, node)));
  QApplication::processEvents();
  TWatchingDialog watching;
  watching.shown = first;
  watching.show();
  const std::vector<QPointer<QWidget>> before = OpenWindows();
  EXPECT_GE(before.size(), 3U);
  EXPECT_FALSE(OpenOnelineWindows().empty());
  Snapshot("case_replaced_before");

  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  TPowerSystem* second = GetPowerSystem();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  QApplication::processEvents();
  // Nothing of the first case is left open: its onelines went with it.
  for (TNWin* oneline : OpenOnelineWindows()) EXPECT_EQ(oneline->CaseModelReference(), second);
  EXPECT_EQ(watching.replaced, 1);
  EXPECT_EQ(watching.shown, second);
  for (const QPointer<QWidget>& window : before) {
    if (!window || window == &watching) continue;  // closed with the case
    SCOPED_TRACE(window->metaObject()->className());
    EXPECT_FALSE(window->isVisible()) << "a window of the first case is still shown";
  }
  // A window that changed the case in place tells the dialogs so.
  window_->NotifyDialogsOfModel(3);
  EXPECT_EQ(watching.changedTo, second);
  EXPECT_EQ(watching.replaced, 1);
  // Windows opened now show the new case; replacing it again leaves them working.
  ASSERT_TRUE(Press("BusRecords1"));
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  QApplication::processEvents();
  EXPECT_EQ(watching.replaced, 2);
  EXPECT_EQ(watching.shown, GetPowerSystem());
  Snapshot("case_replaced_after");
}

}  // namespace case_replaced_journey
}  // namespace ky
