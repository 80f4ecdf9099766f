// Small windows of the program's shell: the splash window shown while the main window is
// made, the message log window, and the clock window that shows the simulation clock in Run mode.
#pragma once

#include <QWidget>

#include "ui/forms/CircularListForm.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ky {

// The program's name and version in a frameless window in the middle of the screen; the
// main window frees it when it is first shown.
class TKySplashScreen : public QWidget {
  Q_OBJECT

 public:
  explicit TKySplashScreen(QWidget* owner = nullptr);
};

// The page shown inside the main window while no case is open: a welcome, how to begin, the
// rights notice and, beside it, the edition's analysis packages. Its placement is not
// remembered.
class TKyWelcomeScreen : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TKyWelcomeScreen(QWidget* owner = nullptr);
  QPlainTextEdit* AddOns() const { return addOns_; }

 private:
  QPlainTextEdit* addOns_;
};

// The about box: the program's title, version and build date, the rights notice and the
// edition's analysis packages; only OK closes it.
class TKyAboutBox : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TKyAboutBox(QWidget* owner = nullptr);
  QPushButton* OKButton() const { return ok_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* addOns_;
  QPushButton* ok_;
};

// The case's message log window: made hidden with the main window, it collects the log from
// the start and shows when asked, named after the case and where it was last left (help
// context 810). Closing it only hides it.
class TPSCircularListFormDummy : public TCircularListForm {
  Q_OBJECT

 public:
  explicit TPSCircularListFormDummy(QWidget* owner);
};

// The width at which a log window shows a whole line: its widest line, and at least 80
// characters of the log's font, with the box's frame and its scroll bar; never wider than the
// screen's work area.
int LogWholeLineWidth(const TCircularListForm& log);

// "Mon 08:30:00": the weekday (0 Monday) moved on by the whole days of the seconds given,
// and the time of that day.
QString SimulationClockText(int weekday, long double secondsOfWeek);

}  // namespace ky
