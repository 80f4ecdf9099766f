// The progress window of a contingency pass that reports how many of its entries are done
// (the violation sensitivities of the stored contingency results, among others): the
// caller hands Callback() to the pass; the bar follows it and the window goes when the
// object does.
#pragma once

#include <functional>
#include <QPointer>
#include <QString>

#include "ui/forms/ShowProgress.h"

class QWidget;

namespace ky {


class TCTGProgressWindow {
 public:
  // Text, when given, stands above the count.
  TCTGProgressWindow(QWidget* owner, const QString& caption, const QString& text = QString());
  ~TCTGProgressWindow();
  TCTGProgressWindow(const TCTGProgressWindow&) = delete;
  TCTGProgressWindow& operator=(const TCTGProgressWindow&) = delete;

  // Moves the bar to Done of Total (a new total resets the bar's range), shows "Done of
  // Total" (below the text) and lets the window repaint.
  void Report(int done, int total);
  std::function<void(int done, int total)> Callback();
  // Null once the window was closed.
  TfrmShowProgress* Form() const { return form_.data(); }

 private:
  // The window frees itself when closed.
  QPointer<TfrmShowProgress> form_;
  QString text_;
};

}  // namespace ky
