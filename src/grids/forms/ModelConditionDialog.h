// The model condition dialog (TfrmModelCondition): an element type, one object of that type
// chosen in an embedded object chooser, and the advanced filter it must meet, edited in an
// embedded filter dialog. Its names box saves, renames and deletes the case's model
// conditions at once (Cancel afterwards does not undo them); a deleted condition stays in
// the model filters that listed it as an unlinked entry.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grids/filters/Filter.h"
#include "objects/KyGenericDataModel.h"
#include "ui/forms/ReturnKyObject.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ky {

class TFilterList;
class TFilter;
class TKyDataModel;
class TModelCondition;
class TModelConditionList;
class TfrmFilter;

class TfrmModelCondition : public TRootDialogForm {
  Q_OBJECT

 public:
  // List: the case's model conditions when the names are offered, else null.
  TfrmModelCondition(QWidget* owner, TKyGenericDataModel* model, const TKyObjectChooserFactory& chooser,
                     TKyClassList elementClasses, TModelConditionList* list, TFilterList* globalFilters);

  void LoadCondition(TModelCondition* condition);
  // An object is chosen and the filter rows validate.
  bool Validate();
  void ApplyTo(TModelCondition& condition);
  TModelCondition* ChosenCondition() const;
  void ChooseElementType(int index);

  void btnSaveClick();
  void btnSaveAsClick();
  void btnRenameClick();
  void btnDeleteClick();
  void btnOKClick();
  void btnSetFilterClick();

  QGroupBox* rgElementType = nullptr;
  std::vector<QRadioButton*> ElementTypeButtons;
  QPushButton* btnSetFilter = nullptr;
  QLabel* panFilterCaption = nullptr;
  QWidget* panNames = nullptr;
  QComboBox* cbModelConditionName = nullptr;
  QLabel* panNoModelConditions = nullptr;
  QPushButton* btnSaveModelCondition = nullptr;
  QPushButton* btnSaveAsModelCondition = nullptr;
  QPushButton* btnRenameModelCondition = nullptr;
  QPushButton* btnDeleteModelCondition = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
  TfrmReturnKyObject* Chooser = nullptr;
  TfrmFilter* FilterEditor = nullptr;

 protected:
  void done(int result) override;

 private:
  void FillNames(const TModelCondition* select);
  bool NameTaken(const std::string& name, const TModelCondition* except);
  const TKyObjectClass* ElementClass() const;

  TKyGenericDataModel* model_;
  TKyDataModel* dataModel_;
  TKyClassList classes_;
  TModelConditionList* list_;
  TFilterList* globalFilters_;
  // What Set Filter Same As loaded into the editor.
  std::unique_ptr<TFilter> setFilterCopy_;
  bool loadingNames_ = false;
};

}  // namespace ky
