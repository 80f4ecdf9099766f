#include "ui/forms/ShowProgress.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/DialogHelpers.h"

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

}  // namespace ky
