// The main window's "Area/Zone Filters..." (one filter window, kept while it shows the active
// case) and "Quick Power Flow List..." (the shared quick list, brought up into view) commands.
#include <QAction>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cmath>

#include "app/forms/MainWindow.h"
#include "files/CaseFileDispatch.h"
#include "app/forms/Ribbon.h"
#include "case/PowerSystem.h"
#include "grids/forms/GroupGridForms.h"
#include "grids/forms/PowerFlowListForms.h"
#include "grids/stringgrid/GridContainers.h"
#include "objects/KyDataModelHolder.h"
#include "ui/forms/ContainerPlacement.h"

namespace ky {

namespace {

QPointer<TFilterListForm>& FilterWindow() {
  static QPointer<TFilterListForm> form;
  return form;
}

}  // namespace

QWidget* TKyMainWindow::ShowDisplayFilters() {
  TPowerSystem* ps = GetCurrentPowerSystem(true);
  if (!ps) return nullptr;
  QPointer<TFilterListForm>& form = FilterWindow();
  if (form && &form->Case() == ps) {
    form->raise();
    form->activateWindow();
    form->setFocus();
    return form;
  }
  delete form.data();
  form = new TFilterListForm(this, *ps);
  form->setAttribute(Qt::WA_DeleteOnClose);
  // What the filters show changed: every grid window still open shows it once the form has
  // gone (also when it went with its case, whose windows are gone by then).
  connect(form, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [] { NotifyAllForms(); }); });
  PlaceFormInContainer(form);
  form->show();
  KeepOpenedWindowInView(form);
  return form;
}

QWidget* TKyMainWindow::ShowQuickPowerFlowList() {
  TPowerSystem* ps = GetCurrentPowerSystem(true);
  if (!ps) return nullptr;
  // A window left low on the desktop comes up to four fifths of its height.
  if (TQuickPoutForm* list = SharedQuickPowerFlowList(); list && list->isWindow()) {
    list->activateWindow();
    if (const QScreen* screen = list->screen()) {
      const int limit = static_cast<int>(std::lround(0.8 * screen->availableGeometry().bottom()));
      if (list->frameGeometry().top() > limit) list->move(list->frameGeometry().left(), limit);
    }
  }
  ShowBusInQuickList(*ps, nullptr);
  return SharedQuickPowerFlowList();
}

void TKyMainWindow::BindListCommands() {
  TKyCommandRegistry& c = Commands();
  c.Bind("DisplayFilters1", [this] { ShowDisplayFilters(); });
  c.Bind("QuickPowerFlowList1", [this] { ShowQuickPowerFlowList(); });
}

}  // namespace ky
