#include "case/forms/CTGProgress.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace ky {

TCTGProgressWindow::TCTGProgressWindow(QWidget* owner, const QString& caption)
    : form_(new TfrmShowProgress(owner, true, caption, QString(), 0, 1, 1, 0)) {
  form_->show();
}

TCTGProgressWindow::~TCTGProgressWindow() {
  if (form_) form_->close();
}

void TCTGProgressWindow::Report(int done, int total) {
  if (!form_) return;
  QProgressBar* bar = form_->ProgressBar1();
  const int maximum = std::max(total, 1);
  if (bar->maximum() != maximum) bar->setRange(0, maximum);
  bar->setValue(std::clamp(done, 0, maximum));
  form_->SetMessage(QString::number(done) + " of " + QString::number(total));
  QCoreApplication::processEvents();
}

std::function<void(int, int)> TCTGProgressWindow::Callback() {
  return [this](int done, int total) { Report(done, total); };
}

}  // namespace ky
