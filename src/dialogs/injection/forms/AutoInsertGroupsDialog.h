// "Auto Insertion of Injection Groups": edits the auto-insert options; "Do Insert Injection
// Groups" stores them and closes with OK, after which RunAutoInsertInjectionGroups makes the
// groups (dialogs/injection/InjectionGroupAutoInsert.h).
#pragma once

#include "dialogs/injection/InjectionGroupAutoInsert.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace ky {

class IObjectDialogPort;
class TPowerSystem;

class TFrmAutoInsertIGs : public TRootDialogNonKyForm {
 public:
  // Shows the rules (the options' when none are given). With a case, "Save To Aux" writes the
  // options into an auxiliary file (the dialog stays open).
  TFrmAutoInsertIGs(QWidget* owner, const TAutoInsertGroupsRules& rules = TAutoInsertGroupsRules::FromOptions(),
                    TPowerSystem* ps = nullptr);
  // "Save To Aux" after the file was chosen: the controls' rules are stored and written.
  bool SaveToAux(const std::string& fileName, std::string& errorText);

  // The rules as the controls hold them.
  TAutoInsertGroupsRules Rules() const;
  // The enabling rules after a choice changed.
  void ElementTypeChanged();
  void GroupByChanged();
  void FactorChoiceChanged();
  void UpdateInsertButton();
  void UpdateNamePreview();

  QButtonGroup *elementType = nullptr, *groupBy = nullptr, *factorChoice = nullptr, *identifyBy = nullptr;
  QComboBox *cbGroupingField = nullptr, *cbFactorField = nullptr;
  QCheckBox *chkOnlySelected = nullptr, *chkRecalculate = nullptr, *chkDeleteExisting = nullptr;
  QLabel *lblSelected = nullptr, *lblPreview = nullptr;
  QLineEdit *edValue = nullptr, *edPrefix = nullptr;
  QSpinBox* seStartAt = nullptr;
  QPushButton *btnInsert = nullptr, *btnCancel = nullptr, *btnSaveToAux = nullptr;
  QGroupBox* identifyBox = nullptr;

 private:
  TPowerSystem* case_;
};

// Runs the dialog; on OK stores the options and makes the groups. Answers how many were made.
int RunAutoInsertInjectionGroups(QWidget* owner, TPowerSystem& ps, IObjectDialogPort& port);

}  // namespace ky
