/*
 * Shows a progress window while a pass runs: each report moves the bar, rewrites the count and
 * processes pending events, during which the window may be closed; later reports then do nothing.
 */
#include "case/forms/CTGProgress.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace ky {

TCTGProgressWindow::TCTGProgressWindow(QWidget* owner, const QString& caption, const QString& text)
    : form_(new TfrmShowProgress(owner, true, caption, text, 0, 1, 1, 0)), text_(text) {
  form_->show();
}

TCTGProgressWindow::~TCTGProgressWindow() {
  if (form_) form_->close();
}

void TCTGProgressWindow::Report(int done, int total) {
  if (!form_) return;
  QProgressBar* bar = form_->ProgressBar1();
  // At least 1, since Qt shows a busy indicator for the range 0 to 0.
  const int maximum = std::max(total, 1);
  if (bar->maximum() != maximum) bar->setRange(0, maximum);
  bar->setValue(std::clamp(done, 0, maximum));
  const QString count = QString::number(done) + " of " + QString::number(total);
  form_->SetMessage(text_.isEmpty() ? count : text_ + "\n" + count);
  QCoreApplication::processEvents();
}

std::function<void(int, int)> TCTGProgressWindow::Callback() {
  // Captures this, so it must not be called once the object is destroyed.
  return [this](int done, int total) { Report(done, total); };
}

}  // namespace ky
