/*
 * Moves a form into a panel, using the panel's own layout or a new one.
 */
#include "ui/forms/PanelPlacement.h"

#include <QBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace ky {

void KyPlaceFormInPanel(QWidget& form, QWidget& panel) {
  // Qt::Widget clears the window flags; reparenting also hides the form.
  form.setParent(&panel, Qt::Widget);
  if (auto* box = qobject_cast<QBoxLayout*>(panel.layout())) {
    box->addWidget(&form, 1);
  } else if (QLayout* layout = panel.layout()) {
    layout->addWidget(&form);
  } else {
    auto* fill = new QVBoxLayout(&panel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(&form);
  }
}

}  // namespace ky
