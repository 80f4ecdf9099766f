/*
 * Takes a diagram window in and out of full screen. The placement is saved in location_ before the
 * frame fills the monitor's work area and is put back on leaving. Saving must come first, since
 * filling replaces the bounds.
 */
#include "oneline/symbols/FormLocation.h"

namespace ky {

void TKyFormLocation::StoreLocation(IKyFormFrame& frame) {
  state_ = frame.WindowState();
  if (state_ == KyWindowStateMaximised) frame.SetWindowState(KyWindowStateNormal);
  box_ = frame.Bounds();
}

}  // namespace ky

// ---- Full screen of the case diagram window ----

#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

void TKyFormGeneric::ToggleFullScreen() {
  FullScreen = !FullScreen;
  // The flag flips even with no Frame attached; only the work on the frame is skipped.
  if (!Frame) return;
  if (FullScreen) {
    SaveWindowLocation();
    FillMonitorWorkArea();
  } else {
    Frame->SetFullScreenFrame(false);
    RestoreWindowLocation();
  }
}

void TKyFormGeneric::SetFullScreen(bool on) {
  if (FullScreen != on) ToggleFullScreen();
}

void TKyFormGeneric::SaveWindowLocation() {
  if (!Frame) return;
  if (!location_) location_ = std::make_unique<TKyFormLocation>();
  location_->StoreLocation(*Frame);
}

void TKyFormGeneric::RestoreWindowLocation() {
  if (!Frame) return;
  if (location_) {
    Frame->SetBounds(location_->Box());
    // The bounds go back first, so that a maximised window still has its old normal geometry to
    // return to.
    if (location_->GetWindowState() == KyWindowStateMaximised) Frame->SetWindowState(KyWindowStateMaximised);
  }
  Frame->SetFullScreenFrame(false);
}

void TKyFormGeneric::FillMonitorWorkArea() {
  if (!Frame) return;
  Frame->SetFullScreenFrame(true);
  Frame->SetBounds(Frame->MonitorWorkArea());
}

void TKyFormGeneric::EscapeFullScreen() {
  if (FullScreen) SetFullScreen(false);
}

}  // namespace ky
