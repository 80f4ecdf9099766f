// Requests other windows send the main window: the owners' lists rebuilt refresh the owner
// data list, the closed display filters form refreshes every grid window, and the active data
// model is set by its slot.
#include "journeys/JourneyTestCase.h"

#include <QPointer>

#include <vector>

#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "grids/forms/GroupGridForms.h"
#include "grids/stringgrid/GridContainers.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "objects/KyDataModelHolder.h"
#include "foundation/StringClass.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"

namespace ky {
namespace main_window_messages_journey {

// A grid window that counts its refreshes.
class TCountingContainer : public IKyGridContainer {
 public:
  TCountingContainer() { RegisterGridContainer(this); }
  ~TCountingContainer() override { UnregisterGridContainer(this); }
  std::vector<TKyStringGrid*> ContainedGrids() const override { return {}; }
  void RefreshGrids() override { ++refreshed; }
  int refreshed = 0;
};

class MainWindowMessagesJourney : public test::JourneyTestCase {};

TEST_F(MainWindowMessagesJourney, TheOwnerDataListShowsAnOwnerTheRebuiltLinksMade) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  ASSERT_TRUE(Press("mnuOwnerRecords"));
  auto* list = window_->findChild<TOwnerDataList*>();
  ASSERT_NE(list, nullptr);
  TPowerSystem& ps = *GetPowerSystem();
  const int before = ps.Owners().Count();
  ASSERT_EQ(ps.Owners().FindOwner(77), nullptr);
  ps.GetBusByNumber(1)->SetOwnerNumber(77);
  ps.Owners().LinkOwnedElements(false);  // makes owner 77
  QApplication::processEvents();
  ASSERT_NE(ps.Owners().FindOwner(77), nullptr);
  ASSERT_GT(ps.Owners().Count(), before);
  EXPECT_EQ(list->Grid().RecordCount(), ps.Owners().Count());
}

TEST_F(MainWindowMessagesJourney, ClosingTheDisplayFiltersRefreshesEveryGridWindow) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  ASSERT_TRUE(Press("DisplayFilters1"));
  QPointer<TFilterListForm> form = window_->findChild<TFilterListForm*>();
  ASSERT_TRUE(form);
  TCountingContainer grids;
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(grids.refreshed, 1);
}

TEST_F(MainWindowMessagesJourney, TheActiveDataModelIsSetBySlotAndOtherSlotsAreIgnored) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  ASSERT_EQ(KyDataModels().GetCurrentIndex(), KyFullCaseSlot);
  EXPECT_EQ(SendMainWindowMessage(KyMsgActiveDataModel, 0, 0), KyFullCaseSlot);  // a get answers the slot
  SendMainWindowMessage(KyMsgActiveDataModel, 1, KyConsolidatedCaseSlot);
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), KyConsolidatedCaseSlot);
  EXPECT_EQ(SendMainWindowMessage(KyMsgActiveDataModel, 2, 0), KyConsolidatedCaseSlot);
  EXPECT_EQ(SendMainWindowMessage(KyMsgActiveDataModel, 1, 2), 0);  // no such slot; a set answers nothing
  EXPECT_EQ(SendMainWindowMessage(KyMsgActiveDataModel, 0, KyFullCaseSlot), KyConsolidatedCaseSlot);  // changes nothing
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), KyConsolidatedCaseSlot);
  SendMainWindowMessage(KyMsgActiveDataModel, 1, KyFullCaseSlot);
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), KyFullCaseSlot);
  EXPECT_EQ(SendMainWindowMessage(KyMsgActiveDataModel, 0, 0), KyFullCaseSlot);
  // Another message answers nothing.
  EXPECT_EQ(SendMainWindowMessage(KyMsgOwnerListsChanged, 0, 0), 0);
}

// "Newton OPF", placed on no bar and run by its name: one solution with the OPF on.
TEST_F(MainWindowMessagesJourney, TheNewtonOPFSolvesOnceWithTheOPF) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  GetPowerSystem()->GetArea(1)->SetAGCStatus(KyAGCOPF);
  const auto opfLines = [this] {
    const TCircularListBoxGeneric& log = window_->LogWindow()->LogBox()->Log();
    int count = 0;
    for (int i = 0; i < log.Count(); ++i)
      if (const std::string line = WideToUTF8(log.Line(i));
          line.find("OPF solution in") != std::string::npos || line.find("OPF did not converge in") != std::string::npos)
        ++count;
    return count;
  };
  const int before = opfLines();
  window_->Command("NewtonOPF")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(opfLines(), before + 1);
}

}  // namespace main_window_messages_journey
}  // namespace ky
