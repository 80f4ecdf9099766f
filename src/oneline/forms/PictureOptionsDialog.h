// "Image Object Options": position, uncropped size, crops, transparency, brightness and
// contrast of a diagram picture, its type and pixel size, and the commands that replace it
// by a bitmap or JPEG copy and save it to a file. OK and "Update Image on Screen" apply
// the entries (one undo group); the window is repainted.
#pragma once

#include "oneline/PictureOptions.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace ky {

class TImageObjectDisplayOptions : public TRootDialogNonKyForm {
 public:
  TImageObjectDisplayOptions(QWidget* owner, TImageObject& picture);

  // The controls from the picture, and the entries back into it.
  void LoadControls();
  void Apply();
  // "Replace Image with Modified Image" after the question; true when it was replaced.
  bool ReplaceWithModified();
  // "Save Image in File" to the name (the save dialog's answer); false with a message.
  bool SaveToFile(const QString& fileName, bool jpegEntry);

  QLineEdit* eLeft = nullptr;
  QLineEdit* eTop = nullptr;
  QLineEdit* eWidth = nullptr;
  QLineEdit* eHeight = nullptr;
  QCheckBox* chkImmobile = nullptr;
  QLineEdit* eCropLeft = nullptr;
  QLineEdit* eCropRight = nullptr;
  QLineEdit* eCropTop = nullptr;
  QLineEdit* eCropBottom = nullptr;
  QCheckBox* chkHasTransparentBackground = nullptr;
  QLineEdit* eTransparent = nullptr;
  QLineEdit* eContrast = nullptr;
  QLineEdit* eBrightness = nullptr;
  QLineEdit* rdImageType = nullptr;
  QLineEdit* erWidth = nullptr;
  QLineEdit* erHeight = nullptr;
  QRadioButton* rbNewBitmap = nullptr;
  QRadioButton* rbNewJpeg = nullptr;
  QGroupBox* grpJpegCompression = nullptr;
  QSlider* trkbarJPEGQuality = nullptr;

 private:
  TImageObjectOptionValues Entries() const;
  void Repaint();

  TImageObject& picture_;
};

// Opens the dialog on the picture; true when OK was pressed.
bool EditImageObjectOptions(QWidget* owner, TImageObject& picture);
// Makes a picture's options command open the dialog (over the active window).
void InstallImageObjectOptionsDialog();

}  // namespace ky
