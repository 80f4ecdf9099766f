// Full-screen display of a case diagram window: the placement the window had before it went
// full screen (TKyFormLocation) and what the front end does to the window's frame
// (IKyFormFrame, handed to the window for the change). The rules are here; the widget work is
// the front end's.
#pragma once

#include <cstdint>

#include "oneline/FormPlacement.h"

namespace ky {

inline constexpr std::uint8_t KyWindowStateNormal = 0;
inline constexpr std::uint8_t KyWindowStateMinimised = 1;
inline constexpr std::uint8_t KyWindowStateMaximised = 2;

// The frame of a diagram window as the front end shows it.
class IKyFormFrame {
 public:
  virtual ~IKyFormFrame() = default;
  // The normal-state geometry in pixels and the window state.
  virtual TOnelineBox Bounds() const = 0;
  virtual std::uint8_t WindowState() const = 0;
  virtual void SetWindowState(std::uint8_t state) = 0;
  virtual void SetBounds(const TOnelineBox& box) = 0;
  // On: a borderless top-level window. Off: the window's usual frame (a child of the main
  // window's area, or a free-floating window when that option is on) with a sizeable border.
  virtual void SetFullScreenFrame(bool on) = 0;
  // The work area of the monitor nearest to the window.
  virtual TOnelineBox MonitorWorkArea() const = 0;
};

class TKyFormLocation {
 public:
  // Records the frame's state; a maximised window is first set to normal; then its geometry.
  void StoreLocation(IKyFormFrame& frame);
  int GetLeft() const { return box_.Left; }
  int GetTop() const { return box_.Top; }
  int GetWidth() const { return box_.Width; }
  int GetHeight() const { return box_.Height; }
  std::uint8_t GetWindowState() const { return state_; }
  const TOnelineBox& Box() const { return box_; }

 private:
  TOnelineBox box_;
  std::uint8_t state_ = KyWindowStateNormal;
};

}  // namespace ky
