/*
 * Queues a repaint for each child window's frame and inner form in the container area, and counts
 * the frames.
 */
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ui/forms/ContainerPlacement.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

int KyRefreshMDIChildren() {
  QMdiArea* area = KyContainerArea();
  if (area == nullptr) return 0;
  int count = 0;
  for (QMdiSubWindow* frame : area->subWindowList()) {
    frame->update();
    if (QWidget* form = frame->widget()) form->update();
    ++count;
  }
  return count;
}

}  // namespace ky
