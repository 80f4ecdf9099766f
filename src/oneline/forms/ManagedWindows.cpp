/*
 * Keeps forms at a fixed place of the diagram's world while the user zooms and pans.
 * AttachManagedForm records the form's parent, flags and world box in the list and then makes it a
 * child of the diagram widget. RepositionAll turns each box back into pixels, and Release drops an
 * entry and can undo the move. Forms are held by QPointer, so one deleted elsewhere reads as null.
 */
#include "oneline/forms/ManagedWindows.h"

#include <algorithm>

#include "oneline/OnelineWindow.h"

namespace ky {

// The flags are read here, so the entry must be made before the form gets its new parent and
// flags.
TManagedWindow::TManagedWindow(TNWin* window, QWidget* form, QWidget* previousParent)
    : window_(window), form_(form), previousParent_(previousParent),
      previousFlags_(form ? form->windowFlags() : Qt::WindowFlags()) {}

void TManagedWindow::Reposition() {
  if (form_ && window_) form_->setGeometry(0, 0, 0, 0);
}

TKyManagedWindow::TKyManagedWindow(TNWin* window, QWidget* form, QWidget* previousParent, int left, int top,
                                   int width, int height)
    : TManagedWindow(window, form, previousParent),
      Box(TOnelineWorldBox::FromPixels(*window, left, top, width, height)) {}

void TKyManagedWindow::Reposition() {
  if (!Form() || !Window()) return;
  // The form is a child of the diagram widget: client pixels are its coordinates.
  const TIntRect r = Box.PixelRect(*Window());
  Form()->setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// A deleted form reads as null, and Release(null) then removes the first entry whose form is null.
// Each pass thus drops one entry and the loop ends.
TManagedWindowList::~TManagedWindowList() {
  while (!entries_.empty()) Release(entries_.back()->Form(), true);
}

void TManagedWindowList::Release(QWidget* form, bool keepAsIs) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->Form() == form; });
  if (it == entries_.end()) return;
  if (!keepAsIs && form) {
    // setParent moves a widget to (0, 0) of its new parent, so the geometry is noted first and set
    // again.
    const QRect geometry = form->geometry();
    form->setParent((*it)->PreviousParent(), (*it)->PreviousFlags());
    form->setGeometry(geometry);
  }
  entries_.erase(it);
}

void TManagedWindowList::RepositionAll() {
  for (const auto& entry : entries_) entry->Reposition();
}

TManagedWindow* TManagedWindowList::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return entries_[static_cast<std::size_t>(index)].get();
}

TManagedWindow* TManagedWindowList::Find(const QWidget* form) const {
  for (const auto& entry : entries_)
    if (entry->Form() == form) return entry.get();
  return nullptr;
}

void AttachManagedForm(QWidget& diagramWidget, TNWin& window, TManagedWindowList& list, QWidget* form) {
  if (!form || list.Find(form)) return;
  const QPoint topLeft = diagramWidget.mapFromGlobal(form->frameGeometry().topLeft());
  const QSize size = form->size();
  QWidget* previousParent = form->parentWidget();
  list.Add(std::make_unique<TKyManagedWindow>(&window, form, previousParent, topLeft.x(), topLeft.y(),
                                              size.width(), size.height()));
  // setParent hides the widget, so a form that was visible has to be shown again.
  const bool visible = form->isVisible();
  form->setParent(&diagramWidget, Qt::Widget | Qt::FramelessWindowHint);
  form->setGeometry(QRect(topLeft, size));
  if (visible) form->show();
}

void DetachManagedForm(TManagedWindowList& list, QWidget* form) { list.Release(form, false); }

}  // namespace ky
