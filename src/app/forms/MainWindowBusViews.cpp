// The main window's bus and substation views: the host that places them in the window's
// area, and the Case Information commands "Bus View..." and "Substation View...".
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "grids/CaseGridPS.h"
#include "grids/stringgrid/GridContainers.h"
#include "oneline/busview/ViewOpeners.h"
#include "oneline/busview/forms/AutoViewWindows.h"

namespace ky {

namespace {

// The case grid of the active window (a window of its own, else the area's active one) when
// it shows a bus at its current row.
TKyStringGridPS* ActiveGridWithBus(QWidget& main, QMdiArea& area) {
  QWidget* active = QApplication::activeWindow();
  if (!active || active == &main)
    if (QMdiSubWindow* frame = area.activeSubWindow()) active = frame->widget();
  auto* container = dynamic_cast<IKyGridContainer*>(active);
  if (!container) return nullptr;
  for (TKyStringGrid* grid : container->ContainedGrids())
    if (auto* caseGrid = dynamic_cast<TKyStringGridPS*>(grid))
      if (caseGrid->BusIndexOfCell(caseGrid->CurrentCol(), caseGrid->Selection().Top) >= 1) return caseGrid;
  return nullptr;
}

}  // namespace

void TKyMainWindow::BindBusViewCommands() {
  new TAutoViewHost(*mdi_, this);
  // The views' "Default Drawing Values" runs the program's command of that name.
  AutoViewWindowHooks().ShowDefaultDrawingValues = [this](QWidget*) {
    if (QAction* action = Command("DefaultDrawingValues1"); action && action->isEnabled()) action->trigger();
  };
  TKyCommandRegistry& c = *commands_;
  c.Bind("BusViewOneLine1", [this] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    // A case grid with a bus at its current row opens the view of that bus itself.
    if (TKyStringGridPS* grid = ActiveGridWithBus(*this, *mdi_)) {
      grid->DoBusViewOneline();
      return;
    }
    OpenBusView(nullptr, *ps);
  });
  c.Bind("SubstationViewOneline1", [] {
    if (TPowerSystem* ps = GetPowerSystem()) OpenSubstationView(nullptr, *ps);
  });
}

}  // namespace ky
