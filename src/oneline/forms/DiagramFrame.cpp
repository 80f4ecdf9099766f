/*
 * Gives a diagram full screen by lending its window object a short-lived adapter over the Qt
 * frame, which is an MDI sub-window or a top-level widget. Toggle and escape look the frame up
 * from the view, put the adapter into window.Frame for the length of one call and then restore the
 * former pointer. Escape goes on to search the frames for a diagram that is still in full screen
 * and activates it.
 */
#include "oneline/forms/DiagramFrame.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <vector>

#include "oneline/forms/OnelineWidget.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

TOnelineBox BoxOfRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

// Runs the change with the view's frame handed to the window.
template <class Change>
void WithFrame(TKyFormGeneric& window, QWidget& view, Change change) {
  QWidget* frame = DiagramFrameOf(view);
  if (!frame) return;
  TQtDiagramFrame adapter(*frame);
  IKyFormFrame* before = window.Frame;
  window.Frame = &adapter;
  change();
  // The adapter lives on this stack frame, so the pointer has to be put back before returning; the
  // change must not keep it.
  window.Frame = before;
}

}  // namespace

TOnelineBox TQtDiagramFrame::Bounds() const {
  // The QPointer turns null when Qt deletes the frame, so a late call gets an empty box instead of
  // reaching a dead widget.
  if (!frame_) return {};
  // A maximised frame reports the geometry it would restore to, not the maximised one.
  return BoxOfRect(frame_->isMaximized() ? frame_->normalGeometry() : frame_->geometry());
}

std::uint8_t TQtDiagramFrame::WindowState() const {
  if (!frame_) return KyWindowStateNormal;
  if (frame_->isMaximized()) return KyWindowStateMaximised;
  return frame_->isMinimized() ? KyWindowStateMinimised : KyWindowStateNormal;
}

void TQtDiagramFrame::SetWindowState(std::uint8_t state) {
  if (!frame_) return;
  if (state == KyWindowStateMaximised)
    frame_->showMaximized();
  else if (state == KyWindowStateMinimised)
    frame_->showMinimized();
  else
    frame_->showNormal();
}

void TQtDiagramFrame::SetBounds(const TOnelineBox& box) {
  if (frame_) frame_->setGeometry(box.Left, box.Top, box.Width, box.Height);
}

void TQtDiagramFrame::SetFullScreenFrame(bool on) {
  if (!frame_) return;
  const Qt::WindowFlags flags = frame_->windowFlags();
  const bool frameless = flags.testFlag(Qt::FramelessWindowHint);
  // Changing window flags hides a widget in Qt, which is why show() follows; with the flag already
  // as wanted nothing is touched.
  if (frameless == on) return;
  frame_->setWindowFlag(Qt::FramelessWindowHint, on);
  frame_->show();
}

TOnelineBox TQtDiagramFrame::MonitorWorkArea() const {
  if (!frame_) return {};
  // The geometry of a sub-window is relative to the area's viewport, so the box starts at 0,0
  // there; a top-level frame needs screen coordinates.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame_.data()); sub && sub->mdiArea())
    return BoxOfRect(sub->mdiArea()->viewport()->rect());
  const QScreen* screen = frame_->screen();
  return screen ? BoxOfRect(screen->availableGeometry()) : BoxOfRect(frame_->geometry());
}

QWidget* DiagramFrameOf(QWidget& view) {
  for (QWidget* w = &view; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
  return view.window();
}

void ToggleDiagramFullScreen(TKyFormGeneric& window, QWidget& view) {
  WithFrame(window, view, [&] { window.ToggleFullScreen(); });
}

void EscapeDiagramFullScreen(TKyFormGeneric& window, QWidget& view) {
  WithFrame(window, view, [&] { window.EscapeFullScreen(); });
  RaiseFullScreenDiagram(view);
}

QWidget* RaiseFullScreenDiagram(QWidget& view) {
  std::vector<QWidget*> frames;
  QMdiArea* area = nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(DiagramFrameOf(view)); sub && sub->mdiArea()) {
    area = sub->mdiArea();
    const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
    // Qt lists the topmost sub-window last, so the walk runs backwards: three windows are taken as
    // 2, 1, 0.
    for (auto k = stacked.size(); k-- > 0;) frames.push_back(stacked[k]);
  } else {
    for (QWidget* top : QApplication::topLevelWidgets()) frames.push_back(top);
  }
  for (QWidget* frame : frames) {
    auto* diagram = qobject_cast<TOnelineWidget*>(frame);
    // A frame can be the diagram widget itself or merely hold one as a descendant.
    if (!diagram) diagram = frame->findChild<TOnelineWidget*>();
    const auto* generic = diagram ? dynamic_cast<const TKyFormGeneric*>(&diagram->Window()) : nullptr;
    if (!generic || !generic->FullScreen) continue;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && area)
      area->setActiveSubWindow(sub);
    frame->raise();
    frame->activateWindow();
    return frame;
  }
  return nullptr;
}

}  // namespace ky
