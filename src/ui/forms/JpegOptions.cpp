/*
 * Lets the user set JPEG quality and a resolution scalar, and shows the pixel size that results.
 * The constructor builds the controls and ties the scalar edit's Change signal to UpdatePixelSize,
 * which recomputes both read-only boxes from the stored base size. Accepting the dialog writes no
 * file: callers read the controls through the accessors and run the save dialog themselves.
 * HideResolution reduces the form to its quality part.
 */
#include "ui/forms/JpegOptions.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/DialogHelpers.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

TfrmJpegOptions::TfrmJpegOptions(QWidget* owner, std::int32_t baseWidth,
                                 std::int32_t baseHeight, double resolutionScalar)
    : TRootDialogForm(owner), baseWidth_(baseWidth), baseHeight_(baseHeight) {
  setWindowTitle(QStringLiteral("Jpeg Options"));
  auto* layout = new QVBoxLayout(this);

  auto* quality = new QGroupBox(QStringLiteral("Compression/Quality"), this);
  auto* qualityLayout = new QGridLayout(quality);
  trkbarQuality_ = new QSlider(Qt::Horizontal, quality);
  trkbarQuality_->setObjectName(QStringLiteral("trkbarQuality"));
  // 0 lies at the "Max Compression" end and 100 at the "Max Resolution" end; the slider starts at
  // 80.
  trkbarQuality_->setRange(0, 100);
  trkbarQuality_->setTickInterval(10);
  trkbarQuality_->setTickPosition(QSlider::TicksBelow);
  trkbarQuality_->setValue(80);
  qualityLayout->addWidget(new QLabel(QStringLiteral("Max Compression"), quality), 0, 0);
  qualityLayout->addWidget(trkbarQuality_, 0, 1);
  qualityLayout->addWidget(new QLabel(QStringLiteral("Max Resolution"), quality), 0, 2);
  alwaysUse_ = new QCheckBox(QStringLiteral("Always use this compression/quality value"), quality);
  alwaysUse_->setObjectName(QStringLiteral("AlwaysUse"));
  qualityLayout->addWidget(alwaysUse_, 1, 0, 1, 3);
  layout->addWidget(quality);

  groupResolution_ = new QGroupBox(QStringLiteral("Image Resolution Enhancement"), this);
  groupResolution_->setObjectName(QStringLiteral("groupResolution"));
  auto* resolutionLayout = new QGridLayout(groupResolution_);
  eResolutionScalar_ = new TKyRealUpDownEdit(groupResolution_);
  eResolutionScalar_->setObjectName(QStringLiteral("eResolutionScalar"));
  eResolutionScalar_->SetMaxValue(6);
  eResolutionScalar_->SetIncrement(0.1);
  eResolutionScalar_->SetDigits(5);
  eResolutionScalar_->SetValue(1);
  eWidth_ = new QLineEdit(groupResolution_);
  eWidth_->setObjectName(QStringLiteral("eWidth"));
  eWidth_->setReadOnly(true);
  eHeight_ = new QLineEdit(groupResolution_);
  eHeight_->setObjectName(QStringLiteral("eHeight"));
  eHeight_->setReadOnly(true);
  resolutionLayout->addWidget(new QLabel(QStringLiteral("Resolution Scalar"), groupResolution_), 0, 0);
  resolutionLayout->addWidget(eResolutionScalar_, 0, 1);
  resolutionLayout->addWidget(new QLabel(QStringLiteral("Width (pixels)"), groupResolution_), 1, 0);
  resolutionLayout->addWidget(eWidth_, 1, 1);
  resolutionLayout->addWidget(new QLabel(QStringLiteral("Height (pixels)"), groupResolution_), 2, 0);
  resolutionLayout->addWidget(eHeight_, 2, 1);
  layout->addWidget(groupResolution_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK_ = new QPushButton(QStringLiteral("Save"), this);
  btnOK_->setDefault(true);
  btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  btnHelp_ = new QPushButton(QStringLiteral("Help"), this);
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnCancel_);
  buttons->addWidget(btnHelp_);
  layout->addLayout(buttons);
  connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Created here but not run; being a child of this form, it is destroyed with it, so callers must
  // not keep the pointer longer.
  saveDialog_ = new QFileDialog(this);
  saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
  saveDialog_->setDefaultSuffix(QStringLiteral("jpg"));
  saveDialog_->setNameFilter(QStringLiteral("Jpeg Files (*.jpg *.jpeg)"));

  // Replaces the initial 1 once the limit, increment and digits are set. The signal is connected
  // after this, so the explicit UpdatePixelSize call below is what first fills the pixel boxes.
  eResolutionScalar_->SetValue(resolutionScalar);
  connect(eResolutionScalar_, &TKyUpDownEditFrame::Change, this, [this] { UpdatePixelSize(); });
  UpdatePixelSize();
}

void TfrmJpegOptions::UpdatePixelSize() {
  // A base width of zero or less leaves both boxes as they are, which after construction means
  // empty. The height is not tested, so it has no say in whether the boxes are filled.
  if (baseWidth_ <= 0) return;
  // Read back from the edit instead of kept in a field, so the boxes follow the value the control
  // holds. A scalar of 2 on an 800 by 600 picture stands for 1600 by 1200 pixels.
  const double scalar = eResolutionScalar_->Value();
  eWidth_->setText(QString::fromStdString(JpegPixelSizeText(scalar, baseWidth_)));
  eHeight_->setText(QString::fromStdString(JpegPixelSizeText(scalar, baseHeight_)));
}

void TfrmJpegOptions::HideResolution() {
  groupResolution_->hide();
  // Hiding the group merely marks the layout as outdated. Activating it now drops the group from
  // the minimum size, which could otherwise keep the window taller than the 175 pixels asked for
  // next. The scalar edit stays alive while hidden, so its value can still be read.
  layout()->activate();
  resize(width(), 175);
}

}  // namespace ky
