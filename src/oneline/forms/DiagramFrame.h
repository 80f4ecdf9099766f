// The frame of a diagram window for full screen: a window of the main window's area fills the
// area without its border, a free-floating one the work area of its monitor; back again each
// gets its border, its placement and (when it had it) its maximised state.
#pragma once

#include <QPointer>
#include <QWidget>

#include "oneline/symbols/FormLocation.h"

namespace ky {

class TKyFormGeneric;

class TQtDiagramFrame : public IKyFormFrame {
 public:
  explicit TQtDiagramFrame(QWidget& frame) : frame_(&frame) {}
  TOnelineBox Bounds() const override;
  std::uint8_t WindowState() const override;
  void SetWindowState(std::uint8_t state) override;
  void SetBounds(const TOnelineBox& box) override;
  void SetFullScreenFrame(bool on) override;
  TOnelineBox MonitorWorkArea() const override;

 private:
  QPointer<QWidget> frame_;
};

// The frame of a diagram view: its window of the main window's area, else its own window.
QWidget* DiagramFrameOf(QWidget& view);
// Toggles full screen of the window shown in the view (through the view's frame). Escape
// only leaves it, then brings the frontmost diagram in full screen to front (also when the
// view's window was not in full screen).
void ToggleDiagramFullScreen(TKyFormGeneric& window, QWidget& view);
void EscapeDiagramFullScreen(TKyFormGeneric& window, QWidget& view);
// Brings to front the first frame whose diagram is in full screen, among the windows of the
// view's main window area front to back (else the program's top-level windows); answers it,
// or null when there is none.
QWidget* RaiseFullScreenDiagram(QWidget& view);

}  // namespace ky
