// What every per-kind pie chart and gauge dialog shares: filling the controls for type,
// orientation, style, size, width, limits, deadband and options from the object, showing
// the effective limits as the check boxes change (without changing the object's flags for
// good), enabling the controls, and applying them on OK. Every control may be absent.
#pragma once

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ky {

class TGenericPiechartGaugeObject;

struct TPieDialogControls {
  QRadioButton* PieChart = nullptr;
  QRadioButton* Gauge = nullptr;
  QRadioButton* Vertical = nullptr;
  QRadioButton* Horizontal = nullptr;
  QComboBox* Style = nullptr;
  QLineEdit* Size = nullptr;
  QLabel* WidthLabel = nullptr;
  QLineEdit* Width = nullptr;
  QCheckBox* FixedRatio = nullptr;
  QCheckBox* Anchored = nullptr;
  QCheckBox* IgnoreDynamicSizing = nullptr;
  QCheckBox* IgnoreDynamicOpenSizing = nullptr;
  QCheckBox* AlwaysShowValue = nullptr;
  QCheckBox* UseStyleLimits = nullptr;
  QCheckBox* UseStyleDeadband = nullptr;
  QCheckBox* UseDeviceHigh = nullptr;
  QCheckBox* UseDeviceLow = nullptr;
  QCheckBox* InService = nullptr;
  QLineEdit* HighLimit = nullptr;
  QLineEdit* LowLimit = nullptr;
  QLineEdit* DeadbandHigh = nullptr;
  QLineEdit* DeadbandLow = nullptr;
  QLineEdit* Percent = nullptr;
  QLineEdit* Value = nullptr;
  QLabel* DeadbandOutOfRange = nullptr;
  QRadioButton* SelectField = nullptr;
  QComboBox* OtherFields = nullptr;
};

void FillDialogControls(TGenericPiechartGaugeObject& object, int mode, bool editAllowed, TPieDialogControls& c);
// Shows the limits the checked boxes give; the object's five flags are back as they were
// afterwards, but own limits that had to be repaired stay repaired.
void UpdateDialogLimits(TGenericPiechartGaugeObject& object, int mode, TPieDialogControls& c);
void EnableDialogControls(TGenericPiechartGaugeObject& object, TPieDialogControls& c);
bool ApplyDialogControls(TGenericPiechartGaugeObject& object, TPieDialogControls& c);

}  // namespace ky
