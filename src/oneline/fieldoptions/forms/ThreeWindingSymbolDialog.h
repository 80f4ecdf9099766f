// "Three-Winding Transformer": the Edit-mode options of a three-winding transformer symbol
// (the three buses and circuit that name the transformer, size, width, thickness,
// orientations and the windings' colours). OK checks the typed transformer before anything
// is written and keeps the dialog open when the check refuses.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

#include "oneline/fieldoptions/SymbolOptionChecks.h"

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ky {

class TXF3WDisplayOptions : public QDialog {
 public:
  explicit TXF3WDisplayOptions(QWidget* owner);
  // The symbol's keys and look, and the names and areas of the transformer's buses; a just
  // inserted symbol first takes the defaults of its windings' voltages.
  void LoadFromObject(T3WXFormer* transformer, T3WXformerObject* symbol, TPowerSystem* ps);
  // The check, then the write-back; false (message shown) keeps the dialog open.
  bool ApplyToObject();
  void btnOKClick();
  void OrientationBoxClick();
  // The label manager of the transformer, then its primary label again.
  void btnLabelsClick();
  TXF3WInput Input() const;
  TXF3WAppearance Appearance() const;

  std::array<QLineEdit*, 3> Number{}, Name{}, Area{};
  QLineEdit* Circuit = nullptr;
  QLineEdit* panPrimaryLabel = nullptr;
  QPushButton* btnLabels = nullptr;
  QDoubleSpinBox* Size = nullptr;
  QDoubleSpinBox* Width = nullptr;
  QDoubleSpinBox* PixelWidth = nullptr;
  QCheckBox* anchored = nullptr;
  QButtonGroup* OrientationBox = nullptr;
  QButtonGroup* OrientationBox2 = nullptr;
  std::array<QPushButton*, 3> ColorButtons{};
  std::array<std::int32_t, 3> Colors{};
  QString LastMessage;

 private:
  void ShowColor(int winding);
  void ShowPrimaryLabel();
  T3WXFormer* transformer_ = nullptr;
  T3WXformerObject* symbol_ = nullptr;
  TPowerSystem* ps_ = nullptr;
};

// Registers the Edit-mode options of three-winding transformer symbols, group symbols and
// participation-point symbols (Run mode keeps the records' own dialogs); run after the
// case's record dialogs are registered.
void InstallSymbolOptionDialogs();

}  // namespace ky
