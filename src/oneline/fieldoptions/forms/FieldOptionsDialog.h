// The option dialogs of the case diagram's fields ("Bus Field Options", "Line Field Options"
// ...), one class laid out by the kind: the element's identity, "Type of Field" with "Select a
// Field:" and the element's field list, total digits, decimals, the present value, the delta
// per mouse click, prefix, suffix, anchoring and rotation. In object mode the dialog names the
// field's element and previews each change on the field (the field is back as it was after
// every preview); in field-definition mode it edits a field to be made later and offers
// "&Remove Field".
#pragma once

#include <functional>
#include <memory>

#include "oneline/defaults/DDOptions.h"
#include "oneline/fieldoptions/FieldDialogObjects.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace ky {

class TKyAnalogGenericObject;
class TSubstation;

// The dialog result of "&Remove Field".
inline constexpr int KyFieldDialogRemove = 2;

// The base of the field dialogs with a field-definition mode.
class TSpecifyAnalogForm : public TRootDialogNonKyForm {
 public:
  using TRootDialogNonKyForm::TRootDialogNonKyForm;
  // Switches into field-definition mode and shows the definition.
  virtual void SetFieldSpecification(const TFieldSpecification& spec) = 0;
  // Reads it back after OK; a value the dialog cannot read leaves the caller's.
  virtual void GetFieldSpecification(TFieldSpecification& spec) const = 0;
};

class TFieldOptionsDialog : public TSpecifyAnalogForm {
 public:
  TFieldOptionsDialog(QWidget* owner, TPowerSystem* ps, TFieldDialogKind kind);

  void SetFieldSpecification(const TFieldSpecification& spec) override;
  void GetFieldSpecification(TFieldSpecification& spec) const override;
  // Object mode: fills the dialog from the field and previews on it.
  void Attach(TKyAnalogGenericObject& field);
  // The dialog's values (object mode).
  TFieldObjectDialogValues Values() const;
  TFieldDialogState State() const;
  TFieldDialogKind Kind() const { return kind_; }

  // Controls (those the kind has; the others are null).
  QWidget* panTop = nullptr;
  QComboBox* BusNumber = nullptr;  // also the near bus, group number or substation number
  QComboBox* BusName = nullptr;    // also the group name
  QLineEdit* ID = nullptr;         // device ID or circuit
  QLineEdit* FarBus = nullptr;
  QLabel* NearName = nullptr;
  QLabel* FarName = nullptr;
  QComboBox* OtherNumber = nullptr;
  QComboBox* cbTransactionID = nullptr;
  QLineEdit* cbSubName = nullptr;
  QLineEdit* cbSubID = nullptr;
  QToolButton* SpinUp = nullptr;
  QToolButton* SpinDown = nullptr;
  QPushButton* btnFind = nullptr;
  QGroupBox* AnalogTypeBox = nullptr;
  QButtonGroup* AnalogType = nullptr;
  QComboBox* comboOtherFields = nullptr;
  QPushButton* btnFindOther = nullptr;
  QLineEdit* Width = nullptr;
  QLineEdit* Digits = nullptr;
  QLineEdit* FieldValue = nullptr;
  QLabel* FieldValueLabel = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Incvalue = nullptr;
  QCheckBox* ConstantLoadPF = nullptr;
  QCheckBox* Anchored = nullptr;
  QLabel* RotationLabel = nullptr;
  QSpinBox* seRotationAngle = nullptr;
  QLabel* PrefixLabel = nullptr;
  QLineEdit* fFieldPrefix = nullptr;
  QCheckBox* IncludeSuffixCB = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* btnRemoveField = nullptr;

  // Called where the dialog would beep (the substation's spin at either end).
  std::function<void()> Beep;

 private:
  void BuildIdentity();
  void BuildType();
  int CheckedItem() const;
  void CheckItem(int item);
  void AnalogTypeClick();
  void UpdateDeltaControls();
  void RefillTransactions(const std::string& id);
  void ShowSubstation(TSubstation* substation);
  void FindElement();
  void FindOtherField();

  TPowerSystem* ps_;
  TFieldDialogKind kind_;
  TKyAnalogGenericObject* field_ = nullptr;
  TSubstation* substation_ = nullptr;
  bool deltaEdited_ = false;
  bool valueEdited_ = false;
  bool filling_ = false;
};

// Opens the field's dialog (object mode); true on OK when the values were written.
bool ShowFieldOptionsDialog(TKyAnalogGenericObject& field);
// The dialog of a kind in field-definition mode, as the default drawing values, the field
// positions dialog and the bus view customisation use it.
class TFieldOptionsSpecification : public IDDFieldSpecification {
 public:
  explicit TFieldOptionsSpecification(TFieldDialogKind kind);
  ~TFieldOptionsSpecification() override;
  void SetFieldSpecification(const TDDAnaType& entry) override;
  TDDAnaType GetFieldSpecification() const override;
  TDDFieldSpecResult Execute() override;
  TFieldOptionsDialog& Dialog() { return *dialog_; }

 private:
  std::unique_ptr<TFieldOptionsDialog> dialog_;
  TDDAnaType entry_;
};
// The same, made for the kind.
std::unique_ptr<IDDFieldSpecification> MakeFieldSpecificationDialog(TFieldDialogKind kind);
// Registers the dialogs of every field kind as the fields' symbol dialogs and as the
// default drawing values' field-definition dialogs, the breaker and interface pie options
// as those objects' dialogs, and the field positions dialog as the case diagrams' "Add New Fields around
// Selection".
void InstallFieldOptionDialogs();

}  // namespace ky
