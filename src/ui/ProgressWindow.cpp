/*
 * Sends the progress of an operation to either a window or a log, chosen once when the object is
 * built. Position changes pass through SetPosition, which clamps them and then updates the chosen
 * target. A share maps its own step count onto the part of the bar that was still free when it was
 * created.
 */
#include "ui/ProgressWindow.h"

#include <algorithm>
#include <utility>

#include "ui/MessageSink.h"

namespace ky {

namespace {

TKyProgressWindowHook& ProgressWindowHook() {
  static TKyProgressWindowHook hook;
  return hook;
}

}  // namespace

TKyProgressWindowHook SetKyProgressWindowHook(TKyProgressWindowHook hook) {
  return std::exchange(ProgressWindowHook(), std::move(hook));
}

bool KyProgressWindowHookInstalled() { return static_cast<bool>(ProgressWindowHook()); }

TKyProgress::TKyProgress(WideString caption, WideString message, int maximum,
                         std::chrono::steady_clock::duration logInterval, TKyProgressLog::TClock clock)
    : maximum_(std::max(maximum, 0)) {
  if (ProgressWindowHook() && !RemotixServerMode) window_ = ProgressWindowHook()(caption, message, maximum_);
  // Also reached when the hook answers null. The caption is moved only here, since the hook call
  // above still needs it.
  if (!window_) log_.emplace(std::move(caption), maximum_, logInterval, std::move(clock));
  Show();
}

TKyProgress::~TKyProgress() = default;

void TKyProgress::SetMessage(const WideString& text) {
  if (window_) window_->SetMessage(text);
}

void TKyProgress::StepBy(int amount) { SetPosition(position_ + amount); }

void TKyProgress::SetPosition(int position) {
  position_ = std::clamp(position, 0, maximum_);
  Show();
}

void TKyProgress::Show() {
  if (window_) window_->SetPosition(position_, maximum_);
  else if (log_) log_->Step(position_);
}

// A count of zero or less becomes 1, because Done divides by it.
TKyProgressShare::TKyProgressShare(TKyProgress* progress, int count)
    : progress_(progress), count_(std::max(count, 1)), start_(progress ? progress->Position() : 0) {}

void TKyProgressShare::Done(int done) {
  if (!progress_) return;
  const long long span = progress_->Maximum() - start_;
  // Multiplying in 64 bits before dividing avoids overflow and lands exactly on the maximum at the
  // last step: from 20 to 100, step 1 of 3 gives 20 + 80 / 3 = 46, step 3 gives 100.
  progress_->SetPosition(start_ + static_cast<int>(span * std::clamp(done, 0, count_) / count_));
}

}  // namespace ky
