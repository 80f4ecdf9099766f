// Window events on the program's Qt windows (see EventWindows.h).
#include "analysis/simulation/forms/EventWindows.h"

#include <QApplication>
#include <QVariant>

#include "oneline/OnelineWindow.h"

namespace ky {

// The widget is held through a QPointer, which becomes null when Qt destroys it. An adapter may
// therefore outlive its window, and the methods that reach the widget test the pointer first.
TEventWindowAdapter::TEventWindowAdapter(QWidget& window, TNWin* diagram) : window_(&window), diagram_(diagram) {}

std::u16string TEventWindowAdapter::IdentificationName() const {
  if (!window_) return {};
  return window_->property(KyEventWindowNameProperty).toString().toStdU16String();
}

void TEventWindowAdapter::SetIdentificationName(const std::u16string& name) {
  if (window_) window_->setProperty(KyEventWindowNameProperty, QString::fromStdU16String(name));
}

TWindowRect TEventWindowAdapter::Placement() const {
  if (!window_) return {};
  // The window's place (its frame) and its client size, as they are set.
  return {window_->x(), window_->y(), window_->width(), window_->height()};
}

void TEventWindowAdapter::SetPlacement(const TWindowRect& rect, bool position, bool size) {
  if (!window_) return;
  // Position and size are applied independently, so an event can move a window without resizing
  // it. move() sets the frame's corner while resize() sets the client size, matching what
  // Placement reads.
  if (position) window_->move(rect.Left, rect.Top);
  if (size) window_->resize(rect.Width, std::max(0, rect.Height));
}

// A parent alone is not enough: dialogs and tool windows can have one and still be windows with
// their own frame, measured against the desktop.
bool TEventWindowAdapter::IsChildOfMainWindow() const { return window_ && window_->parentWidget() && !window_->isWindow(); }

void TEventWindowAdapter::Show() {
  if (window_) window_->show();
}

void TEventWindowAdapter::CloseAndFree() {
  if (!window_) return;
  window_->close();
  // Deletion waits for the event loop, so this can be called while the widget is still handling an
  // event. Clearing the pointer at once makes later calls on this adapter do nothing, and
  // Diagram() answers null.
  window_->deleteLater();
  window_ = nullptr;
}

void TEventWindowAdapter::SetState(TEventWindowState state) {
  if (!window_) return;
  if (state == TEventWindowState::Maximized) window_->showMaximized();
  else if (state == TEventWindowState::Minimized) window_->showMinimized();
  else window_->showNormal();
}

std::optional<TEventWindowView> TEventWindowAdapter::FindSavedView(std::u16string_view name) const {
  // SavedViews is set from outside; until then no view is found.
  return SavedViews ? SavedViews(name) : std::nullopt;
}

void TEventWindowAdapter::Refresh() {
  if (window_) window_->update();
}

std::vector<std::unique_ptr<TEventWindowAdapter>> CollectEventWindows(QWidget* parent,
                                                                      const std::function<TNWin*(QWidget&)>& diagram) {
  // Without a parent: every top-level window and the windows inside each (the main window's
  // work area), each top-level one before its own.
  QList<QWidget*> widgets;
  if (parent) {
    widgets = parent->findChildren<QWidget*>();
  } else {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      widgets.append(top);
      widgets.append(top->findChildren<QWidget*>());
    }
  }
  std::vector<std::unique_ptr<TEventWindowAdapter>> windows;
  // The reversal matters because FindOnelineWindow takes the first match. Collected as A, child of
  // A, B, the windows come out as B, child of A, A, so a later window wins over an earlier one of
  // the same name.
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    QWidget* w = *it;
    // A widget that never had the property gives an invalid QVariant and is left out; one whose
    // name was set to an empty text still counts.
    if (!w->property(KyEventWindowNameProperty).isValid()) continue;
    windows.push_back(std::make_unique<TEventWindowAdapter>(*w, diagram ? diagram(*w) : nullptr));
  }
  return windows;
}

// The pointers are borrowed, in the same order, and hold only as long as the given vector keeps
// its adapters.
std::vector<IKyEventWindow*> EventWindowPointers(const std::vector<std::unique_ptr<TEventWindowAdapter>>& windows) {
  std::vector<IKyEventWindow*> pointers;
  for (const auto& w : windows) pointers.push_back(w.get());
  return pointers;
}

}  // namespace ky
