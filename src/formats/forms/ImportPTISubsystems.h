// The dialog that asks, for one subsystem of a PTI subsystem file, how participation values
// are handled at buses with both load and generation, or with neither.
#pragma once

#include <string>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace ky {

struct TSubsystemImportOptions;

class TImportPTISubsystemForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // "Assign Participation Point to Generation" and "Ignore Participation Point" checked.
  explicit TImportPTISubsystemForm(QWidget* owner);

  // Titles the dialog for the subsystem.
  void SetSubsystemName(const std::string& name);
  // The choices after OK; the options stay as they are otherwise.
  void TakeChoices(TSubsystemImportOptions& options) const;

  QRadioButton* rbAssignToLoad() const { return assignToLoad_; }
  QRadioButton* rbAssignToGen() const { return assignToGen_; }
  QRadioButton* rbIgnorePartPoint() const { return ignore_; }
  QRadioButton* rbAddEquivalentLoad() const { return addLoad_; }
  QCheckBox* chkDoForAllSubs() const { return forAll_; }
  QPushButton* btnOK() const { return ok_; }

  // Shows the dialog for the subsystem and takes its choices on OK.
  static void Ask(QWidget* owner, const std::string& name, TSubsystemImportOptions& options);

 private:
  QRadioButton* assignToLoad_;
  QRadioButton* assignToGen_;
  QRadioButton* ignore_;
  QRadioButton* addLoad_;
  QCheckBox* forAll_;
  QPushButton* ok_;
};

// Makes subsystem imports ask through the dialog (owned by Owner's window when given).
void InstallImportPTISubsystemDialog(QWidget* owner);

}  // namespace ky
