#include "ui/forms/ShowProgress.h"

#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "ui/DialogHelpers.h"
#include "ui/ProgressWindow.h"

namespace ky {

namespace {
constexpr int kClientWidth = 470;
constexpr int kClientHeight = 66;
constexpr int kPanelHeight = 41;
}  // namespace

TfrmShowProgress::TfrmShowProgress(QWidget* owner, bool showBar, const QString& caption,
                                   const QString& message, std::int32_t minimum,
                                   std::int32_t maximum, std::int32_t step, std::int32_t position)
    : TRootDialogNonKyForm(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                      Qt::WindowTitleHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  resize(kClientWidth, kClientHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  panTop_ = new QLabel(this);
  panTop_->setObjectName(QStringLiteral("panTop"));
  panTop_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panTop_->setContentsMargins(8, 0, 10, 0);
  panTop_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  panTop_->setWordWrap(true);
  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar_->setTextVisible(false);
  layout->addWidget(panTop_);
  layout->addWidget(progressBar_, 1);
  if (showBar) {
    panTop_->setFixedHeight(kPanelHeight);
  } else {
    // The message fills the window; the bar gets no room.
    progressBar_->hide();
    layout->setStretch(0, 1);
  }

  setWindowTitle(caption);
  SetMessage(message);
  progressBar_->setMinimum(minimum);
  progressBar_->setMaximum(std::max(minimum, maximum));
  step_ = step;
  progressBar_->setValue(std::clamp(position, progressBar_->minimum(), progressBar_->maximum()));
}

std::int32_t TfrmShowProgress::Position() const { return progressBar_->value(); }

void TfrmShowProgress::StepBy(std::int32_t amount) {
  progressBar_->setValue(ProgressStepPosition(progressBar_->value(), amount,
                                              progressBar_->minimum(), progressBar_->maximum()));
  progressBar_->repaint();
  repaint();
}

void TfrmShowProgress::SetMessage(const QString& text) { panTop_->setText(text); }

namespace {

class TShowProgressWindow : public IKyProgressWindow {
 public:
  TShowProgressWindow(const WideString& caption, const WideString& message, int maximum)
      : form_(new TfrmShowProgress(QApplication::activeWindow(), true, QString::fromStdU16String(caption),
                                   QString::fromStdU16String(message), 0, maximum, 1, 0)) {
    form_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    form_->show();
    QApplication::processEvents();
  }
  ~TShowProgressWindow() override {
    if (form_) form_->close();
  }
  TShowProgressWindow(const TShowProgressWindow&) = delete;
  TShowProgressWindow& operator=(const TShowProgressWindow&) = delete;
  void SetMessage(const WideString& text) override {
    if (!form_) return;
    form_->SetMessage(QString::fromStdU16String(text));
    form_->repaint();
  }
  void SetPosition(int position, int maximum) override {
    if (!form_) return;
    QProgressBar* bar = form_->ProgressBar1();
    if (bar->maximum() != maximum) bar->setRange(0, std::max(maximum, 0));
    if (bar->value() == position) return;
    bar->setValue(position);
    bar->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  QPointer<TfrmShowProgress> form_;  // freed on close
};

}  // namespace

void InstallProgressWindows() {
  SetKyProgressWindowHook([](const WideString& caption, const WideString& message, int maximum) {
    return std::unique_ptr<IKyProgressWindow>(std::make_unique<TShowProgressWindow>(caption, message, maximum));
  });
}

}  // namespace ky
