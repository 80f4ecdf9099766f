/*
 * Collects the shown windows and then the forms inside their MDI areas, in two passes so that all
 * windows come before the embedded forms.
 */
#include "ui/forms/OpenForms.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace ky {

namespace {

bool IsOpenForm(const QWidget& widget) {
  if (!widget.isWindow() || !widget.isVisible()) return false;
  switch (widget.windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
      return false;
    default:
      return true;
  }
}

}  // namespace

std::vector<QWidget*> KyListAllForms() {
  std::vector<QWidget*> forms;
  // Without an application object there can be no widgets to list.
  if (!QApplication::instance()) return forms;
  const QWidgetList tops = QApplication::topLevelWidgets();
  for (QWidget* top : tops)
    if (IsOpenForm(*top)) forms.push_back(top);
  for (QWidget* top : tops) {
    if (!IsOpenForm(*top)) continue;
    for (QMdiArea* area : top->findChildren<QMdiArea*>()) {
      const QList<QMdiSubWindow*> frames = area->subWindowList(QMdiArea::StackingOrder);
      // StackingOrder puts the topmost frame last, so walking backwards gives front first; frames
      // without a widget are skipped.
      for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
        if (QWidget* form = (*frame)->widget(); form && (*frame)->isVisible()) forms.push_back(form);
    }
  }
  return forms;
}

}  // namespace ky
