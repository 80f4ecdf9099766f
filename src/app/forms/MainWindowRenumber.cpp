// The main window's renumbering commands: the bus and the area, zone and substation swap
// lists (child windows of the main window, on the full case only) and the file-driven
// renumbering of multi-section line dummy buses and three-winding transformer star buses.
#include <QAction>

#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "dialogs/mslines/forms/RenumberDummyBusDialog.h"
#include "files/CaseFileDispatch.h"
#include "grids/forms/RenumberForms.h"
#include "objects/KyDataModelHolder.h"
#include "ui/forms/ContainerPlacement.h"

namespace ky {

namespace {

// A swap list on the case: nothing while the consolidated model is the active one.
template <class TForm>
QWidget* OpenSwapList(QWidget* mainWindow) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || KyDataModels().GetCurrentIndex() != KyFullCaseSlot) return nullptr;
  auto* form = new TForm(mainWindow, *ps);
  form->setAttribute(Qt::WA_DeleteOnClose);
  PlaceFormInContainer(form);
  form->show();
  return form;
}

void RunFileRenumbering(QWidget* mainWindow, const char* unit, const char* captionKey, const char* titleKey,
                        TRenumberRoutine (*routine)(TPowerSystem&)) {
  if (TPowerSystem* ps = GetPowerSystem()) RunRenumberingDialog(mainWindow, *ps, unit, captionKey, titleKey, routine);
}

}  // namespace

QWidget* TKyMainWindow::ShowBusRenumbering() { return OpenSwapList<TBusNumberSwapListForm>(this); }

QWidget* TKyMainWindow::ShowGroupRenumbering() { return OpenSwapList<TfrmAreaZoneSubSwap>(this); }

void TKyMainWindow::BindRenumberingCommands() {
  TKyCommandRegistry& c = Commands();
  c.Bind("RenumberBuses1", [this] { ShowBusRenumbering(); });
  c.Bind("dxBarBtnRenumberAreasZonesSubs", [this] { ShowGroupRenumbering(); });
  c.Bind("dxBarButtonRenumberMSLineDummyBuses", [this] {
    RunFileRenumbering(this, "LisMSLin", "KYS_BMC_RenumberDummyBuses", "KYS_BMC_SelectDummyBusRenumberingFile",
                       &MSLineDummyBusRenumbering);
  });
  c.Bind("dxBarButtonRenumber3WXFormerStarBuses", [this] {
    RunFileRenumbering(this, "XF3WSGrid", "KYS_BMC_RenumberStarBuses", "KYS_BMC_SelectStarBusRenumberingFile",
                       &StarBusRenumbering);
  });
}

}  // namespace ky
