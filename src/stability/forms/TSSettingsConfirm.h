// "Stability Settings": which parts of the transient-stability setting an auxiliary file
// receives (events, plot definitions, options, dynamic models, result selections) and how
// bus-related records are named in it. Opens with every part checked and the program-wide
// key choice of auxiliary files.
#pragma once

#include "script/TransientStabilityData.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace ky {

class TfrmTSSettingsConfirm : public TRootDialogForm {
  Q_OBJECT

 public:
  explicit TfrmTSSettingsConfirm(QWidget* owner);

  QCheckBox* SaveEvents() const { return boxes_[0]; }
  QCheckBox* SavePlotDefinitions() const { return boxes_[1]; }
  QCheckBox* SaveOptions() const { return boxes_[2]; }
  QCheckBox* SaveModels() const { return boxes_[3]; }
  QCheckBox* SaveResultsToSave() const { return boxes_[4]; }
  QRadioButton* KeyButton(int choice) const { return keys_[choice]; }
  QWidget* CheckBoxPanel() const { return panel_; }

  // The parts checked.
  TTSAuxParts Parts() const;
  // 0 numbers, 1 names and nominal kV, 2 labels.
  int KeyChoice() const;

  // Places the panel's visible check boxes in their tab order at top + spacing x position
  // and makes the panel tall enough for them all.
  static void ArrangeVisibleCheckBoxes(QWidget* panel, int spacing, int top);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* label_ = nullptr;
  QWidget* panel_ = nullptr;
  QCheckBox* boxes_[5] = {};
  QRadioButton* keys_[3] = {};
};

}  // namespace ky
