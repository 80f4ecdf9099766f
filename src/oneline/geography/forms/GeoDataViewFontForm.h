// The colour box of the geography dialogs (a read-only swatch with a "Change" button, both
// opening the custom colour dialog) and the style's font sub-dialog "Select Font Options".
#pragma once

#include <cstdint>

#include <QString>
#include <QWidget>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ky {

// A colour (0x00BBGGRR) shown as a swatch; a click on the swatch or on "Change" opens the
// custom colour dialog and takes the colour chosen.
class TGeoColorBox : public QWidget {
  Q_OBJECT

 public:
  explicit TGeoColorBox(QWidget* parent = nullptr);
  std::int32_t Color() const { return color_; }
  void SetColor(std::int32_t color);
  QPushButton* ChangeButton() const { return change_; }
  // Opens the colour dialog; true when a colour was chosen.
  bool Choose();

 signals:
  void Clicked();
  void ColorChanged(std::int32_t color);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::int32_t color_ = 0;
  QLineEdit* swatch_ = nullptr;
  QPushButton* change_ = nullptr;
};

class TfrmGeoDataViewStyleFont : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Styles: bold 1, italic 2, underline 4, strikeout 8.
  TfrmGeoDataViewStyleFont(QWidget* owner, const QString& name, std::uint8_t styles, std::int32_t color);

  // The font taken by OK.
  const QString& FontName() const { return name_; }
  std::uint8_t FontStyles() const { return styles_; }
  std::int32_t FontColor() const { return color_; }

  QComboBox* Names() const { return names_; }
  QCheckBox* Style(int bit) const;
  QLabel* Preview() const { return preview_; }
  TGeoColorBox* ColorBox() const { return colorBox_; }
  // OK: the controls go into the font.
  void TakeControls();

 private:
  void UpdatePreview();

  QString name_;
  std::uint8_t styles_;
  std::int32_t color_;
  QComboBox* names_ = nullptr;
  QCheckBox* bold_ = nullptr;
  QCheckBox* italic_ = nullptr;
  QCheckBox* underline_ = nullptr;
  QCheckBox* strikeout_ = nullptr;
  QLabel* preview_ = nullptr;
  TGeoColorBox* colorBox_ = nullptr;
};

}  // namespace ky
