// "Voltage Gauge Options" and "Line Gauge Options": the options of a bus voltage gauge and of
// a branch gauge. Each dialog fills its controls from the gauge's dialog values, checks them
// when OK is pressed (a failed check is told and the dialog stays open) and hands them back.
#pragma once

#include "oneline/casepies/GaugeDialogValues.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ky {

class TPowerSystem;

class TfrmVoltageGaugeOptions : public TRootDialogNonKyForm {
 public:
  TfrmVoltageGaugeOptions(QWidget* owner, TPowerSystem* ps);
  void Fill(const TVoltageGaugeDialogValues& values);
  TVoltageGaugeDialogValues Values() const;
  // The check of OK; true when the dialog closed.
  bool TryAccept();

  QLineEdit* BusNumber = nullptr;
  QLineEdit* BusName = nullptr;
  QPushButton* FindButton = nullptr;
  QLineEdit* Minimum = nullptr;
  QLineEdit* Target = nullptr;
  QLineEdit* Maximum = nullptr;
  QToolButton* MinimumUp = nullptr;
  QToolButton* MinimumDown = nullptr;
  QCheckBox* UseLimitMonitoring = nullptr;
  QLineEdit* FillColor = nullptr;
  QCheckBox* Anchored = nullptr;
  QDoubleSpinBox* DisplaySize = nullptr;
  QDoubleSpinBox* DisplayWidth = nullptr;

 private:
  void SetLimitControlsEnabled(bool enabled);
  TPowerSystem* ps_;
  std::int32_t fillColor_ = 0;
  QToolButton* maximumUp_ = nullptr;
  QToolButton* maximumDown_ = nullptr;
};

class TfrmLineGaugeOptions : public TRootDialogNonKyForm {
 public:
  TfrmLineGaugeOptions(QWidget* owner, TPowerSystem* ps);
  void Fill(const TLineGaugeDialogValues& values);
  TLineGaugeDialogValues Values() const;
  bool TryAccept();

  QLineEdit* FromNumber = nullptr;
  QLineEdit* FromName = nullptr;
  QLineEdit* ToNumber = nullptr;
  QLineEdit* ToName = nullptr;
  QLineEdit* Circuit = nullptr;
  QPushButton* FindButton = nullptr;
  QLineEdit* Minimum = nullptr;
  QLineEdit* Maximum = nullptr;
  QCheckBox* UseLimitMonitoring = nullptr;
  QCheckBox* Anchored = nullptr;
  QButtonGroup* Style = nullptr;

 private:
  TPowerSystem* ps_;
  std::uint8_t windowStyle_ = 3;
};

}  // namespace ky
