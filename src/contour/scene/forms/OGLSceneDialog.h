// The display options of one 3D scene: lighting, camera position and view angles, navigation
// steps and control scheme, font quality, the 3D contour style with its polygon height
// coefficients, and the GPU texture settings (a hidden page). OK writes the scene; Cancel
// keeps it, except the font quality, texture and resolution choices, which act at once.
#pragma once

#include <QLabel>
#include <map>
#include <vector>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace ky {

class TKyRealUpDownEdit;
class TOGLScene;

// A radio group with its buttons in order.
struct TRadioGroup {
  QGroupBox* Box = nullptr;
  std::vector<QRadioButton*> Buttons;
  int Index() const;
  void SetIndex(int index);
};

class TOGLSceneDlg : public TRootDialogNonKyForm {
  Q_OBJECT
 public:
  TOGLSceneDlg(QWidget* owner, TOGLScene* scene);
  void LoadFromScene();
  // False (nothing written past the failure) when a coefficient is not a number.
  bool SaveToScene();
  // Shows the dialog inside a tab page of another window, without its buttons.
  void EmbedInSheet(QWidget* sheet);

  void EnableLightingClick();
  void ContourGroupClick();
  void ControlGroupClick();
  void TexSettingsClick();
  void ContourResGroupClick();
  void fontQualityTrackBarChange();

  QTabWidget* Pages = nullptr;
  QWidget* Tab3DOptions = nullptr;
  QGroupBox* LightingGroup = nullptr;
  QCheckBox* EnableLighting = nullptr;
  QLineEdit* LightAmbientColor = nullptr;
  QLineEdit* LightDiffuseColor = nullptr;
  TKyRealUpDownEdit* LightAmbientIntensity = nullptr;
  TKyRealUpDownEdit* LightDiffuseIntensity = nullptr;
  TRadioGroup FontType;
  TKyRealUpDownEdit *XPos = nullptr, *YPos = nullptr, *ZPos = nullptr, *XYAngle = nullptr, *ZAngle = nullptr;
  QCheckBox* AllowNegZ = nullptr;
  TKyRealUpDownEdit *DeltaXYPos = nullptr, *DeltaZPos = nullptr, *DeltaXYAngle = nullptr, *DeltaZAngle = nullptr;
  QSlider* fontQualityTrackBar = nullptr;
  QCheckBox* cbAntiAlias = nullptr;
  TRadioGroup ContourGroup;
  QGroupBox* PolygonHeight = nullptr;
  QLineEdit *txtc = nullptr, *txtd = nullptr, *txte = nullptr;
  TRadioGroup ControlGroup;
  std::map<QString, QLabel*> KeyLabels;
  QPlainTextEdit* AvailableExtensions = nullptr;
  TRadioGroup TexSettings;
  TRadioGroup ContourResGroup;
  QDialogButtonBox* Buttons = nullptr;
  TOGLScene* Scene;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetFieldColor(QLineEdit* field, std::int32_t color);
  std::int32_t FieldColor(const QLineEdit* field) const;
  bool loading_ = false;
};

// Installs the dialog as what the scene's display options item runs.
void RegisterSceneOptionsDialog();

}  // namespace ky
