// The dialog "Contingency Settings": which settings and data go into the auxiliary file when
// the contingency list is saved as one. It shows the choices the save offers, couples
// "Save Inactive Violations" to "Save Contingency Results", and hands the answers back.
#pragma once

#include "analysis/contingency/CTGGrids.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QRadioButton;

namespace ky {

class TfrmCTGSettingsConfirm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TfrmCTGSettingsConfirm(QWidget* owner);

  // The boxes from the choices (a choice not shown is hidden), then the coupling.
  void SetChoices(const TCTGSaveRelatedChoices& choices);
  // The answers (hidden choices stay off).
  TCTGSaveRelatedChoices Choices() const;

  QCheckBox* SaveResults() const { return results_; }
  QCheckBox* SaveInactiveViolations() const { return inactive_; }
  QCheckBox* SaveContingencies() const { return contingencies_; }
  QCheckBox* SaveUnlinked() const { return unlinked_; }
  QCheckBox* SaveInterfaces() const { return interfaces_; }
  QCheckBox* SaveInjectionGroups() const { return injectionGroups_; }
  QCheckBox* SaveListDisplay() const { return listDisplay_; }
  QCheckBox* SaveLimitMonitoring() const { return limitMonitoring_; }
  QCheckBox* SaveSolutionOptions() const { return solutionOptions_; }
  QCheckBox* SaveContingencyOptions() const { return contingencyOptions_; }
  QRadioButton* SaveDataUsing(int choice) const { return keys_[choice]; }
  QCheckBox* ReplaceSubDataWithData() const { return subdataAsData_; }

 private:
  // "Save Inactive Violations" is usable while the results are saved and shown with them.
  void CoupleInactiveViolations();

  QCheckBox* results_ = nullptr;
  QCheckBox* listDisplay_ = nullptr;
  QCheckBox* limitMonitoring_ = nullptr;
  QCheckBox* contingencies_ = nullptr;
  QCheckBox* solutionOptions_ = nullptr;
  QCheckBox* inactive_ = nullptr;
  QCheckBox* unlinked_ = nullptr;
  QCheckBox* interfaces_ = nullptr;
  QCheckBox* injectionGroups_ = nullptr;
  QCheckBox* contingencyOptions_ = nullptr;
  QRadioButton* keys_[3] = {};
  QCheckBox* subdataAsData_ = nullptr;
};

// Installs the dialog as the contingency grids' question before a save with related data.
void RegisterCTGSettingsConfirm();

}  // namespace ky
