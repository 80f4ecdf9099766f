// The dialog "Difference Flows": shows present, base-case or difference values of the case,
// stores the present case as the base case or clears it, chooses the keys a relink uses and
// puts chosen base-case values back into the present case. Modeless; it reflects the state
// when it is opened and through its own actions.
#pragma once

#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace ky {

class TPowerSystem;

class TDifferenceFlowsDialog : public TRootDialogForm {
  Q_OBJECT

 public:
  TDifferenceFlowsDialog(QWidget* owner, TPowerSystem& ownerCase);

  // The radio groups from the case's display mode and the stored key kind, enabled only
  // with a base case.
  void ShowState();
  // "Reset Present Case to Base Case Values" and "Reset Case ..." are enabled only with a
  // base case while present values are shown.
  void UpdateResetButtons();
  // Hides (or shows) the reset group; the form shrinks (or grows) by its height.
  void ShowResetOptions(bool hidden);

  QButtonGroup* CaseType() const { return caseType_; }
  QButtonGroup* KeyFields() const { return keyFields_; }
  QPushButton* SetAsBaseButton() const { return setAsBase_; }
  QPushButton* ClearBaseButton() const { return clearBase_; }
  QPushButton* ResetCaseButton() const { return resetCase_; }
  QToolButton* HideResetButton() const { return hideReset_; }
  QGroupBox* ResetGroup() const { return resetGroup_; }
  QCheckBox* BusVoltages() const { return busVoltages_; }
  QCheckBox* TransformerTaps() const { return taps_; }
  QCheckBox* GenMWs() const { return genMW_; }
  QCheckBox* GenMvars() const { return genMvar_; }
  QCheckBox* GenVoltageSetpoints() const { return genVolt_; }
  QPushButton* ResetToBaseButton() const { return resetToBase_; }
  QPushButton* OKButton() const { return ok_; }

 private:
  void CaseTypeClicked(int index);
  void KeyFieldsClicked(int index);
  void SetAsBase();
  void ClearBase();
  void ResetToBase();
  void EnableGroups(bool enabled);

  TPowerSystem& case_;
  QButtonGroup* caseType_;
  QButtonGroup* keyFields_;
  QGroupBox* caseTypeBox_;
  QGroupBox* keyFieldsBox_;
  QPushButton* setAsBase_;
  QPushButton* clearBase_;
  QPushButton* resetCase_;
  QToolButton* hideReset_;
  QGroupBox* resetGroup_;
  QCheckBox* busVoltages_;
  QCheckBox* taps_;
  QCheckBox* genMW_;
  QCheckBox* genMvar_;
  QCheckBox* genVolt_;
  QPushButton* resetToBase_;
  QPushButton* ok_;
  int resetGroupHeight_ = 0;
};

}  // namespace ky
