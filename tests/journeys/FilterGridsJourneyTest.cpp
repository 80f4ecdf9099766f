// The area/zone/owner filter window reached from the window: the area filter grid's Show
// Dialog opens the area's dialog beside the other windows, owned by the main window, and the
// dialog goes with its case when another case is opened; from a modal window it waits.
#include "journeys/JourneyTestCase.h"

#include <QDialog>
#include <QPointer>

#include <filesystem>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/groups/forms/AreaDialog.h"
#include "dialogs/groups/AreaEditor.h"
#include "grids/CaseElementGrids.h"
#include "grids/filters/DisplayFilterGrids.h"
#include "grids/forms/GroupGridForms.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "ui/MessageSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace filter_grids_journey {

namespace fs = std::filesystem;

class FilterGridsJourney : public test::JourneyTestCase {
 protected:
  static std::vector<TAreaRunOptions*> AreaDialogs() {
    std::vector<TAreaRunOptions*> open;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* dialog = dynamic_cast<TAreaRunOptions*>(widget); dialog && dialog->isVisible()) open.push_back(dialog);
    return open;
  }
};

TEST_F(FilterGridsJourney, TheAreaFilterGridsDialogStandsBesideTheWindowAndGoesWithItsCase) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  ASSERT_TRUE(Press("DisplayFilters1"));
  TFilterListForm* filters = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* form = dynamic_cast<TFilterListForm*>(widget); form && form->isVisible()) filters = form;
  ASSERT_NE(filters, nullptr);
  TKyAreaFilterStringGrid& areas = filters->AreaGrid();
  areas.RefreshDisplay();
  ASSERT_GE(areas.RecordCount(), 1);
  areas.SetCurrentCell(1, 1);
  areas.DoShowDialog();  // returns at once: nothing waits for the dialog
  QApplication::processEvents();
  std::vector<TAreaRunOptions*> open = AreaDialogs();
  ASSERT_EQ(open.size(), 1U);
  QPointer<TAreaRunOptions> dialog = open[0];
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->parentWidget(), window_.get());
  EXPECT_EQ(dialog->Editor().Area(), areas.GetRecord(1));
  const fs::path picture = ky::test::TestFolder() / "AreaDialogFromFilterGrid.png";
  fs::create_directories(picture.parent_path());
  EXPECT_TRUE(dialog->grab().save(QString::fromStdString(picture.string()), "PNG"));

  // Another case: the dialog of the first one's area is gone before that case goes. The
  // filter window shown left the case unmodified: no question about saving it.
  EXPECT_FALSE(GetPowerSystem()->GetModified());
  sink_.boxes.clear();
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  for (const TKyMessageBoxRequest& box : sink_.boxes)
    EXPECT_EQ(box.Text.find(u"has been modified"), WideString::npos) << WideToUTF8(box.Text);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_TRUE(AreaDialogs().empty());

  // From a modal window the dialog is modal too, owned by that window.
  QDialog modalForm(window_.get());
  modalForm.setWindowModality(Qt::ApplicationModal);
  modalForm.show();
  int waited = 0;
  const TModalRunner previous = SetModalRunner([&](QDialog& shown) {
    if (dynamic_cast<TAreaRunOptions*>(&shown)) ++waited;
    return static_cast<int>(QDialog::Rejected);
  });
  TKyCaseDialogRequest request;
  request.Dialog = "Area Dialog";
  request.Case = GetPowerSystem();
  request.Record = GetPowerSystem()->GetArea(1);
  request.Modal = false;
  KyShowCaseDialog(request);
  SetModalRunner(previous);
  modalForm.hide();
  EXPECT_EQ(waited, 1);
  EXPECT_TRUE(AreaDialogs().empty());
}

}  // namespace filter_grids_journey
}  // namespace ky
