// The small dialogs of the PV and QV tools: what to save with the tool's settings, the named
// PV studies, and the test list of the buses with the largest voltage-stability indicator.
#pragma once

#include <functional>
#include <string>

#include "ui/forms/RootDialogForm.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ky {

class TPowerSystem;
struct TToolSettingsChoices;

// "PV Curve Tool Settings": the parts of the tool's settings to save and how buses are named.
class TfrmPVCurveToolSettingsConfirm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TfrmPVCurveToolSettingsConfirm(QWidget* owner);
  virtual std::string ToolNameString() const { return "PV Curve Tool"; }
  // The tool name put into the caption and the texts (done when first shown; tests call it).
  void ApplyToolName();

  QCheckBox* SaveContingencies() const { return boxes_[0]; }
  QCheckBox* SaveSolutionOptions() const { return boxes_[1]; }
  QCheckBox* SaveInterfaces() const { return boxes_[2]; }
  QCheckBox* SaveInjectionGroups() const { return boxes_[3]; }
  QCheckBox* SaveOptions() const { return boxes_[4]; }
  QCheckBox* SaveResults() const { return boxes_[5]; }
  QLabel* Label() const { return label_; }
  // 0 numbers, 1 names and nominal kV, 2 labels.
  int KeyStyle() const;
  // The parts chosen to be saved and the key style.
  TToolSettingsChoices Choices() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* label_;
  QCheckBox* boxes_[6];
  QRadioButton* keys_[3];
};

class TfrmQVCurveToolSettingsConfirm : public TfrmPVCurveToolSettingsConfirm {
  Q_OBJECT

 public:
  using TfrmPVCurveToolSettingsConfirm::TfrmPVCurveToolSettingsConfirm;
  std::string ToolNameString() const override { return "QV Curve Tool"; }
};

// "PV Studies": makes the program's PV study under the name given and opens its tool window.
class TfrmPVStudies : public TRootDialogForm {
  Q_OBJECT

 public:
  // OpenTool shows the tool window of the study's calculator (the program's PV tool window).
  TfrmPVStudies(QWidget* owner, bool newStudy, TPowerSystem& ps,
                std::function<void(TPowerSystem&, const std::string&)> openTool);
  // "Create": false (with the message, the dialog staying open) for a blank name.
  bool CreateStudy();
  void Activate();
  void Destroy();

  QLineEdit* NameEdit() const { return name_; }
  QListWidget* Studies() const { return studies_; }

 private:
  TPowerSystem& ps_;
  std::function<void(TPowerSystem&, const std::string&)> openTool_;
  QLineEdit* name_;
  QListWidget* studies_;
};

// "Experimental Voltage Stability Information": each "Calculate" appends the ten buses with
// the largest indicator.
class TfrmTestVStab : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmTestVStab(QWidget* owner, TPowerSystem& ps);
  void Calculate();
  QListWidget* Lines() const { return lines_; }
  QPushButton* CalculateButton() const { return calculate_; }

 private:
  TPowerSystem& ps_;
  QPushButton* calculate_;
  QListWidget* lines_;
};

}  // namespace ky
