// The options of a JPEG export: quality against compression and an enlargement of the
// picture's resolution, with the resulting size in pixels.
#pragma once

#include <cstdint>

#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSlider;

namespace ky {

class TKyRealUpDownEdit;

class TfrmJpegOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  // The picture is baseWidth by baseHeight pixels before the scalar is applied.
  TfrmJpegOptions(QWidget* owner, std::int32_t baseWidth, std::int32_t baseHeight,
                  double resolutionScalar);

  // The pixel boxes show the base size times the scalar (nothing while the base width is 0).
  void UpdatePixelSize();
  // Hides the resolution group; the window becomes 175 pixels high.
  void HideResolution();

  QSlider* trkbarQuality() const { return trkbarQuality_; }
  QCheckBox* AlwaysUse() const { return alwaysUse_; }
  TKyRealUpDownEdit* eResolutionScalar() const { return eResolutionScalar_; }
  QLineEdit* eWidth() const { return eWidth_; }
  QLineEdit* eHeight() const { return eHeight_; }
  QGroupBox* groupResolution() const { return groupResolution_; }
  QPushButton* btnOK() const { return btnOK_; }
  QPushButton* btnCancel() const { return btnCancel_; }
  // A save dialog for the callers: ".jpg" by default, filter "Jpeg Files".
  QFileDialog* SaveDialog1() const { return saveDialog_; }
  int HelpContext() const { return 2404; }

 private:
  std::int32_t baseWidth_;
  std::int32_t baseHeight_;
  QSlider* trkbarQuality_ = nullptr;
  QCheckBox* alwaysUse_ = nullptr;
  TKyRealUpDownEdit* eResolutionScalar_ = nullptr;
  QLineEdit* eWidth_ = nullptr;
  QLineEdit* eHeight_ = nullptr;
  QGroupBox* groupResolution_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnHelp_ = nullptr;
  QFileDialog* saveDialog_ = nullptr;
};

}  // namespace ky
