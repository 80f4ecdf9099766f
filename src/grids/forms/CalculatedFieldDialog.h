// The calculated field dialog (TfrmBusGroupCalculatedField): named bus group calculated
// fields of the program's list, each an element type, a numeric field, an operation, the
// treatment of blank entries, absolute values and, optionally, an advanced filter on the
// elements edited in an embedded filter dialog. Save As, Rename and Delete change the list at
// once (Cancel afterwards does not undo them).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "objects/KyGenericDataModel.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ky {

class TBGCalculatedField;
class TBGCalculatedFieldList;
class TFilter;
class TfrmFilter;

class TfrmBusGroupCalculatedField : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmBusGroupCalculatedField(QWidget* owner, TKyGenericDataModel* model, TKyClassList linkableClasses,
                              TBGCalculatedFieldList* list);
  ~TfrmBusGroupCalculatedField() override;

  void ShowCalculatedField(TBGCalculatedField* field);
  bool Validate();
  void StoreInto(TBGCalculatedField& field);
  TBGCalculatedField* ChosenField() const;
  void ChooseElementType(int index);

  void btnSaveClick();
  void btnSaveAsClick();
  void btnRenameClick();
  void btnDeleteClick();
  void btnSetFilterClick();
  void btnOKClick();

  QComboBox* cbName = nullptr;
  QLabel* panNoFields = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnSaveAs = nullptr;
  QPushButton* btnRename = nullptr;
  QPushButton* btnDelete = nullptr;
  QComboBox* cbObjectType = nullptr;
  QGroupBox* gbField = nullptr;
  QComboBox* cbField = nullptr;
  QPushButton* btnFind = nullptr;
  QCheckBox* cbUseAbsolute = nullptr;
  QGroupBox* rgOperation = nullptr;
  std::array<QRadioButton*, 8> rbOperation{};
  QGroupBox* rgBlankEntries = nullptr;
  std::array<QRadioButton*, 2> rbBlank{};
  QGroupBox* rgInclude = nullptr;
  QRadioButton* rbAll = nullptr;
  QRadioButton* rbOnlyFilter = nullptr;
  QPushButton* btnSetFilter = nullptr;
  QLabel* labComment = nullptr;
  QPlainTextEdit* memoComment = nullptr;
  TfrmFilter* FilterEditor = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;

 protected:
  void done(int result) override;

 private:
  void FillNames(const TBGCalculatedField* select);
  void FillFields();
  void OperationChanged();
  void IncludeChanged();
  const TKyObjectClass* ElementClass() const;
  std::optional<TKyFieldAddress> ChosenFieldAddress() const;
  bool NameTaken(const std::string& name, const TBGCalculatedField* except);

  TKyGenericDataModel* model_;
  TKyClassList classes_;
  TBGCalculatedFieldList* list_;
  std::vector<std::pair<QString, TKyFieldAddress>> fields_;
  std::unique_ptr<TFilter> setFilterCopy_;
  bool lastValidation_ = false;
  bool loadingNames_ = false;
};

}  // namespace ky
