// The progress of one long operation that a user may watch: a caption, a message and a bar
// from 0 to a maximum. The front end installs a hook that shows it in a progress window;
// without one (a headless run), and always while the process serves an automation client,
// the progress goes to the message log as "caption: n of N, elapsed, left" lines, at most one
// every few seconds (TKyProgressLog). Nothing asks the user anything.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/StringClass.h"
#include "ui/ProgressLog.h"

namespace ky {

// A window the front end shows while the operation runs; it closes when freed.
class IKyProgressWindow {
 public:
  virtual ~IKyProgressWindow() = default;
  virtual void SetMessage(const WideString& text) = 0;
  // The bar at Position of Maximum; the window repaints at once.
  virtual void SetPosition(int position, int maximum) = 0;
};

using TKyProgressWindowHook =
    std::function<std::unique_ptr<IKyProgressWindow>(const WideString& caption, const WideString& message, int maximum)>;
// Installs the hook (empty: none) and answers the one before.
TKyProgressWindowHook SetKyProgressWindowHook(TKyProgressWindowHook hook);
bool KyProgressWindowHookInstalled();

class TKyProgress {
 public:
  // Shown at once (the window through the hook, else the log), at position 0.
  TKyProgress(WideString caption, WideString message, int maximum,
              std::chrono::steady_clock::duration logInterval = TKyProgressLog::DefaultInterval,
              TKyProgressLog::TClock clock = {});
  // Closes the window.
  ~TKyProgress();
  TKyProgress(const TKyProgress&) = delete;
  TKyProgress& operator=(const TKyProgress&) = delete;

  void SetMessage(const WideString& text);
  // Moves on by Amount, held within 0 ... Maximum.
  void StepBy(int amount);
  void SetPosition(int position);
  int Position() const { return position_; }
  int Maximum() const { return maximum_; }
  bool ShownInWindow() const { return window_ != nullptr; }

 private:
  void Show();
  int maximum_;
  int position_ = 0;
  std::unique_ptr<IKyProgressWindow> window_;
  std::optional<TKyProgressLog> log_;
};

// A share of an operation's progress: Count steps (rows read, records written) move the
// progress evenly from where it stands to its maximum. A null progress does nothing.
class TKyProgressShare {
 public:
  TKyProgressShare(TKyProgress* progress, int count);
  // Step Done of Count is finished.
  void Done(int done);

 private:
  TKyProgress* progress_;
  int count_;
  int start_ = 0;
};

}  // namespace ky
