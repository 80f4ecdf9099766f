// Small services of a diagram window: the world box a managed form stays over, the blink
// timer's rules for out-of-service elements, and the animation clock. Timers and forms are
// the front end's; the rules are here.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/Geometry.h"

namespace ky {

class TNWin;
class TKyCanvas;
class TKyOutageBlinkingInfo;

// The world rectangle of a form shown over the diagram.
struct TOnelineWorldBox {
  double LeftX = 0, TopY = 0, RightX = 0, BottomY = 0;
  // The box under the client pixels (left, top) to (left + width, top + height).
  static TOnelineWorldBox FromPixels(const TNWin& window, int left, int top, int width, int height);
  // The client pixel rectangle of the box now (Right and Bottom are left + width, top + height).
  TIntRect PixelRect(const TNWin& window) const;
};

// Blinking of out-of-service elements and of objects that formatting sets make blink: the
// phase flips at every tick and the blinking objects in view are drawn again in the colour
// of the phase.
class TOnelineBlinker {
 public:
  // Settings may be none: nothing blinks then.
  TOnelineBlinker(TNWin& window, TKyOutageBlinkingInfo* settings) : window_(window), settings_(settings) {}

  // The interval (1000 ms without settings) and the colour (0 without settings).
  std::int32_t BlinkInterval() const;
  std::int32_t BlinkColor() const;
  bool IsBlinkingConfigured() const;
  // Whether a blink timer should run: outage blinking is configured, or formatting sets make
  // the window's objects blink, and the interval is above 0 (a timer of 0 ms would tick
  // without pause).
  bool WantsBlinkTimer() const;
  // Stores the interval in the settings and tells the timer's owner.
  void SetBlinkInterval(std::int32_t ms);
  // One tick: with Toggle the phase flips and every blinking object in view whose layer is
  // visible is erased and drawn again. Nothing while the window blinks neither outages nor
  // by conditional formatting. Answers the
  // number of objects drawn again.
  int Blink(TKyCanvas& canvas, bool toggle);

  bool BlinkPhase = false;
  // Told the new interval when it changes (the front end's timer follows it).
  std::function<void(std::int32_t)> IntervalChanged;

 private:
  TNWin& window_;
  TKyOutageBlinkingInfo* settings_;
};

// The interval and colour of a window's blinking: from its blinker, or 1000 ms and white.
void GetOnelineBlinkSettings(const TOnelineBlinker* blinker, std::int32_t& interval, std::int32_t& colour);

// The animation clock of a window (times in milliseconds, from the caller's clock).
class TOnelineAnimationClock {
 public:
  void SetInterval(std::int32_t ms);
  // False when the interval is 0 (the clock does not run).
  bool Start(std::int64_t nowMs);
  void Stop() { running_ = false; }
  void Tick(std::int64_t nowMs);
  double StepSeconds() const;
  bool Running() const { return running_; }
  std::int32_t Interval() const { return interval_; }
  std::int64_t TotalMs() const { return total_; }

 private:
  std::int32_t interval_ = 0;
  bool running_ = false;
  std::int64_t previous_ = 0, last_ = 0, total_ = 0;
};

// The sum over the window's objects of each object's identity and its linked record's
// identity, taken as 32-bit integers: it changes when objects are added, removed or relinked.
double OnelineListSignature(const TNWin& window);

}  // namespace ky
