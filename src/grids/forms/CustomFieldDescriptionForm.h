// "Custom Field Description": the number of custom fields of one kind that an object type
// has, and their field and header captions. Opened with a list of object types it makes a
// new description (or edits the one that exists for the chosen type and kind); opened on a
// description it edits that one, whose type and kind are then fixed. Built-in descriptions
// show their captions read-only; only their number of fields changes.
#pragma once

#include <vector>

#include "objects/KyGenericDataModel.h"
#include "ui/forms/RootDialogForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace ky {

class TCustomFieldTypeDescription;

class TCustomFieldTypeDescriptionForm : public TRootDialogForm {
  Q_OBJECT
 public:
  // Classes: insert mode with these object types; null: edit mode on the description.
  TCustomFieldTypeDescriptionForm(QWidget* owner, const TKyClassList* classes, TCustomFieldTypeDescription* description);

  QComboBox* cbKyObjectClass() const { return objectClass_; }
  QComboBox* cbSGFieldType() const { return fieldType_; }
  QLineEdit* edKyObjectClass() const { return objectClassText_; }
  QLineEdit* edSGFieldType() const { return fieldTypeText_; }
  QSpinBox* seMaxNumberOf() const { return count_; }
  QTableWidget* sgCaptions() const { return captions_; }
  QLabel* panExplainBlanks() const { return note_; }
  QPushButton* FindButton() const { return find_; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* OKButton() const { return ok_; }
  bool ReadOnly() const { return readOnly_; }
  TCustomFieldTypeDescription* Description() const { return description_; }

  void LoadDescription(TCustomFieldTypeDescription* description);
  // Rows for the number of fields; a read-only table shows the description's captions.
  void LayOutTable();
  // Another object type or kind: an existing description of the pair is loaded after a
  // warning.
  void ChoiceChanged();
  // After the question, both caption columns are emptied.
  void ClearCaptions();
  // The checks of OK; false (with the warning) when one fails.
  bool Validate();
  // Saves into the edited description or the one of the chosen pair; the one saved.
  TCustomFieldTypeDescription* Save();

 private:
  const TKyObjectClass* ChosenClass() const;
  std::uint16_t ChosenKind() const;
  void Find();

  TKyClassList classes_;
  bool insertMode_;
  TCustomFieldTypeDescription* description_ = nullptr;
  bool readOnly_ = false;
  bool loading_ = false;
  QComboBox* objectClass_ = nullptr;
  QComboBox* fieldType_ = nullptr;
  QLineEdit* objectClassText_ = nullptr;
  QLineEdit* fieldTypeText_ = nullptr;
  QSpinBox* count_ = nullptr;
  QTableWidget* captions_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Display 71 and the grid's dialog.
void RegisterCustomFieldDescriptionForms();

}  // namespace ky
