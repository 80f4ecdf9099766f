#pragma once

// The Abort button during a solution of the main window. Between iterations the solution asks
// the main window whether the user wants it to end (its abort poll); the watch answers by
// letting the waiting window events run with all input held back: a left press on a shown
// Abort button asks the solution to end as aborted and stops Solve and Animate, a left press
// anywhere else withdraws an abort asked for earlier, and every other input (keys, clicks,
// wheel, shortcuts, close requests) is dropped, so that no command starts in the middle of a
// solution. A modal question that comes up meanwhile (from a call that was waiting) takes its
// input. Timers and socket events wait until the solution is over; paint events run, so the
// windows stay drawn.
#include <QObject>

#include <functional>
#include <vector>

#include "objects/KyCaseInUse.h"

class QPoint;
class QWidget;

namespace ky {

class TKySolutionAbortWatch : public QObject {
 public:
  // The shown Abort buttons (asked at each press) and what stops Solve and Animate.
  TKySolutionAbortWatch(std::function<std::vector<QWidget*>()> abortButtons, std::function<void()> stopAnimation,
                        QObject* parent);
  ~TKySolutionAbortWatch() override;

  // The poll is answered only while one of these lives (the main window's own solutions).
  class TScope {
   public:
    explicit TScope(TKySolutionAbortWatch& watch) : watch_(watch) { ++watch_.watching_; }
    ~TScope() { --watch_.watching_; }
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TKySolutionAbortWatch& watch_;
    const TKyCaseInUse inUse_;  // the case stays while the solution runs
  };

  bool Watching() const { return watching_ > 0; }
  // The answer to the solution's abort poll (nothing outside a scope, nothing when nested).
  void Poll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LeftPress(const QPoint& global);
  // Whether the event goes to a modal window that came up during the poll.
  bool ForNewModalWindow(QObject* watched) const;

  std::function<std::vector<QWidget*>()> abortButtons_;
  std::function<void()> stopAnimation_;
  int watching_ = 0;
  bool polling_ = false;
  QWidget* modalBefore_ = nullptr;  // compared only, never used
};

}  // namespace ky
