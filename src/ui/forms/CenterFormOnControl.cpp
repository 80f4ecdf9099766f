/*
 * Moves a form so that its centre lies over a control.
 */
#include "ui/forms/CenterFormOnControl.h"

#include <QWidget>

namespace ky {

void KyCenterFormOnControl(const QWidget* control, QWidget* form) {
  if (!control || !form) return;
  const QPoint origin = control->mapToGlobal(QPoint(0, 0));
  // A wider form hangs over evenly: control at 100, 200 wide, form 300 wide gives 100 + (200 -
  // 300) / 2 = 50.
  form->move(origin.x() + (control->width() - form->width()) / 2, origin.y() + (control->height() - form->height()) / 2);
}

void KyCenterFormOverControlHorizontally(const QWidget* control, QWidget* form) {
  if (!control || !form) return;
  form->move(control->mapToGlobal(QPoint(0, 0)).x() + (control->width() - form->width()) / 2, form->y());
}

}  // namespace ky
