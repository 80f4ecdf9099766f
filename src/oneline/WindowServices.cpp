/*
 * Converts a form's rectangle between client pixels and world coordinates, redraws a window's
 * blinking objects phase by phase, and keeps the time of its animation. The blinker reads its
 * interval and colour through settings that may be null, and borrows the window's paint state
 * while it draws. The clock needs a nonzero interval before Start, and then a Tick per timer
 * event.
 */
#include "oneline/WindowServices.h"

#include <algorithm>
#include <cstdlib>

#include "oneline/OnelineWindow.h"
#include "options/EnvironmentOptions.h"

namespace ky {

TOnelineWorldBox TOnelineWorldBox::FromPixels(const TNWin& window, int left, int top, int width, int height) {
  return TOnelineWorldBox{window.PixelToX(left), window.PixelToY(top), window.PixelToX(left + width),
                          window.PixelToY(top + height)};
}

TIntRect TOnelineWorldBox::PixelRect(const TNWin& window) const {
  const int left = window.XToPixel(LeftX);
  const int top = window.YToPixel(TopY);
  const int width = std::abs(window.XToPixel(RightX) - left);
  const int height = std::abs(window.YToPixel(BottomY) - top);
  return TIntRect{left, top, left + width, top + height};
}

std::int32_t TOnelineBlinker::BlinkInterval() const {
  return settings_ ? settings_->Interval : TKyOutageBlinkingInfo::DefaultInterval;
}

std::int32_t TOnelineBlinker::BlinkColor() const { return settings_ ? settings_->Colour : 0; }

bool TOnelineBlinker::IsBlinkingConfigured() const {
  return settings_ && settings_->BlinkingOn && settings_->Interval > 0;
}

bool TOnelineBlinker::WantsBlinkTimer() const {
  return BlinkInterval() > 0 && (IsBlinkingConfigured() || window_.IsConditionalBlinkActive());
}

void TOnelineBlinker::SetBlinkInterval(std::int32_t ms) {
  if (!settings_) return;
  settings_->Interval = ms;
  if (IntervalChanged) IntervalChanged(BlinkInterval());
}

int TOnelineBlinker::Blink(TKyCanvas& canvas, bool toggle) {
  if (!window_.IsBlinkingEnabled() && !window_.IsConditionalBlinkActive()) return 0;
  if (toggle) BlinkPhase = !BlinkPhase;
  const std::int16_t state = window_.PaintState;
  const bool painting = window_.PaintingBlinkColors;
  // Paint state and blink colours belong to the window, so the values saved above go back after
  // the loop; otherwise the next ordinary paint would run in the blink state.
  window_.PaintState = 2;
  window_.PaintingBlinkColors = BlinkPhase;
  int redrawn = 0;
  window_.Objects().ForEach([&](TScreenObject* o) {
    if (window_.DrawOnlyInView && !o->IsInView()) return;
    o->BeginDynamicFormat();
    if (toggle && o->HasDynamicFillColor() && o->IsLayerVisible()) {
      o->Draw(canvas, true);
      o->Draw(canvas, false);
      ++redrawn;
    }
    o->EndDynamicFormat();
  });
  window_.PaintingBlinkColors = painting;
  window_.PaintState = state;
  return redrawn;
}

void GetOnelineBlinkSettings(const TOnelineBlinker* blinker, std::int32_t& interval, std::int32_t& colour) {
  if (blinker) {
    interval = blinker->BlinkInterval();
    colour = blinker->BlinkColor();
    return;
  }
  interval = TKyOutageBlinkingInfo::DefaultInterval;
  colour = TKyOutageBlinkingInfo::DefaultColour;
}

void TOnelineAnimationClock::SetInterval(std::int32_t ms) {
  running_ = false;
  interval_ = ms;
  total_ = 0;
}

bool TOnelineAnimationClock::Start(std::int64_t nowMs) {
  if (interval_ == 0) return false;
  running_ = true;
  // Equal stamps make StepSeconds answer 0 until the first Tick.
  previous_ = last_ = nowMs;
  return true;
}

void TOnelineAnimationClock::Tick(std::int64_t nowMs) {
  previous_ = last_;
  last_ = nowMs;
  // The total grows by the nominal interval, while StepSeconds measures the real gap between
  // ticks: an interval of 100 with ticks at 1000 and 1130 adds 100 but gives a step of 0.13.
  total_ += interval_;
  if (total_ > 4293999999LL) total_ = 0;
}

double TOnelineAnimationClock::StepSeconds() const {
  // A caller's clock that steps backwards gives 0, not a negative step.
  return std::max(0.0, static_cast<double>(last_ - previous_) / 1000.0);
}

double OnelineListSignature(const TNWin& window) {
  const auto identity = [](const void* p) {
    return static_cast<double>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)));
  };
  double sum = 0;
  window.Objects().ForEach([&](const TScreenObject* object) {
    // A sum does not depend on the order of the objects, so reordering the list leaves it
    // unchanged.
    if (object) sum += identity(object) + identity(object->LinkedObject);
  });
  return sum;
}

}  // namespace ky
