/*
 * Works out the client rectangle of a main window and passes it to the open root forms as their
 * maximised bounds. Showing a window applies the standard font and then runs KyRootFormShown,
 * which does its work through whichever window is registered as the main one.
 */
#include "ui/forms/RootDiagNonKyMDIForm.h"

#include <QApplication>
#include <QShowEvent>

#include <algorithm>

#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

TfrmRootDiagNonKyMDIForm::TfrmRootDiagNonKyMDIForm(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags) {}

int TfrmRootDiagNonKyMDIForm::GetClientWidth() const {
  return std::max(0, width() - GetClientMarginLeft() - GetClientMarginRight());
}

int TfrmRootDiagNonKyMDIForm::GetClientHeight() const {
  return std::max(0, height() - GetClientMarginTop() - GetClientMarginBottom());
}

QRect TfrmRootDiagNonKyMDIForm::SizeForOtherFormInFloatingWindows(const QWidget*) const {
  return QRect(0, 0, GetClientWidth(), GetClientHeight());
}

void TfrmRootDiagNonKyMDIForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A spontaneous event comes from the window system, for example on restoring a minimised window,
  // and needs no new font or bounds.
  if (event->spontaneous()) return;
  ApplyStandardFont(this, true);
  KyRootFormShown();
}

void KyRootFormShown() {
  const auto* main = qobject_cast<const TfrmRootDiagNonKyMDIForm*>(KyMainWindow());
  // The cast also gives null when no main window is registered.
  if (!main) return;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<TRootDialogNonKyForm*>(widget);
    if (!form || !form->isVisible() || !form->isWindow()) continue;
    const QRect bounds = main->SizeForOtherFormInFloatingWindows(form);
    form->SetMaximizedBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  }
}

}  // namespace ky
