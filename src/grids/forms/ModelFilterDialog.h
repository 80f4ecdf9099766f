// The model filter dialog (TfrmModelFilter) and its rows (TfrmModelConditionCombo): a logic
// and a list of rows, each naming a model condition or a model filter of the case, with a
// names box whose Save, Save As, Rename and Delete change the case's model filter list at
// once (Cancel afterwards does not undo them).
#pragma once

#include <QFrame>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace ky {

class TKyDataModel;
class TKyGenericDataModel;
class TModelCondition;
class TModelConditionList;
class TModelCriteria;
class TModelFilter;
class TModelFilterList;
class TfrmModelFilter;

// One row: a model condition or a model filter chosen by name.
class TfrmModelConditionCombo : public QFrame {
  Q_OBJECT

 public:
  TfrmModelConditionCombo(TfrmModelFilter* owner, TModelConditionList* conditions, TModelFilterList* filters);

  // Fills the names of the mode (false: model conditions, true: model filters), keeping the
  // text shown when it is still there.
  void Fill();
  void SetFilterMode(bool filters);
  bool FilterMode() const { return filterMode_; }
  // Shows an entry of a model filter (null: nothing chosen).
  void ShowEntry(const TModelCondition* entry);
  // The text the row shows: the chosen name, "UNLINKED: " and a name, or the prompt.
  QString Text() const;
  // An item is chosen; otherwise an error naming the row is shown.
  bool Valid();
  // The row's criteria for a model filter: the chosen model condition, or a new reference
  // to the chosen model filter (owned by the filter it is added to).
  TModelCondition* Criteria(TKyDataModel* model) const;
  bool Highlighted() const { return highlighted_; }

  QGroupBox* gbCondition = nullptr;
  QComboBox* cbModelCondition = nullptr;
  QRadioButton* rbtnModelCondition = nullptr;
  QRadioButton* rbtnModelFilter = nullptr;
  QPushButton* btnFind = nullptr;
  QPushButton* btnDelete = nullptr;

 private:
  void SetPrompt(const QString& text);

  TfrmModelFilter* owner_;
  TModelConditionList* conditions_;
  TModelFilterList* filters_;
  bool filterMode_ = false;
  bool highlighted_ = false;
};

class TfrmModelFilter : public TRootDialogForm {
  Q_OBJECT

 public:
  // List: the case's model filters when the names are offered, else null.
  TfrmModelFilter(QWidget* owner, TKyGenericDataModel* model, TModelConditionList* conditions,
                  TModelFilterList* list);

  void LoadFilter(TModelFilter* filter);
  void AddRow(const TModelCondition* entry);
  // Removes the row (the last one, or with none, only when Quiet).
  void DeleteRow(TfrmModelConditionCombo* row, bool quiet = false);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  TfrmModelConditionCombo* Row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
  void SetMaxRows(int maximum) { maxRows_ = maximum; }
  bool Validate();
  void ApplyTo(TModelFilter& filter);
  TModelFilter* ChosenFilter() const;

  void btnAddClick();
  void btnDeleteClick();
  void btnSaveClick();
  void btnSaveAsClick();
  void btnRenameClick();
  void btnDeleteFilterClick();
  void btnOKClick();

  // "Delete Conditions": the ticked row numbers joined by commas, none when cancelled.
  std::function<std::optional<std::string>(int rowCount)> AskConditionsToDelete;
  // "Modify Model Conditions" and a row's Find (the object chooser of model conditions).
  std::function<void()> ModifyModelConditions;
  std::function<TModelCondition*()> FindModelCondition;

  QWidget* panNames = nullptr;
  QComboBox* cbModelFilterName = nullptr;
  QLabel* panNoModelFilters = nullptr;
  QPushButton* btnSaveModelFilter = nullptr;
  QPushButton* btnSaveAsModelFilter = nullptr;
  QPushButton* btnRenameModelFilter = nullptr;
  QPushButton* btnDeleteModelFilter = nullptr;
  QGroupBox* radgroupFilterType = nullptr;
  std::array<QRadioButton*, 4> rbLogic{};
  QScrollArea* scbMiddleScroll = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnModelCondition = nullptr;
  QFrame* panCircularError = nullptr;
  QLabel* labCR1 = nullptr;
  QLabel* labCR2 = nullptr;
  QPushButton* btnModelFilter = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;

 protected:
  void done(int result) override;

 private:
  friend class TfrmModelConditionCombo;
  void FillNames(const TModelFilter* select);
  void RenumberRows();
  void UpdateLayoutState();
  int ChosenLogic() const;
  bool NameTaken(const std::string& name, const TModelFilter* except, bool askAgain);
  // The name question of save-as and rename (see AskForUniqueName); an empty name is told.
  std::optional<std::string> AskName(const char* captionKey, const char* promptKey, const std::string& start,
                                     const std::function<bool(const std::string&)>& refused);

  TKyGenericDataModel* model_;
  TKyDataModel* dataModel_;
  TModelConditionList* conditions_;
  TModelFilterList* list_;
  std::vector<TfrmModelConditionCombo*> rows_;
  QVBoxLayout* rowsLayout_ = nullptr;
  int maxRows_ = -1;
  bool loadingNames_ = false;
  bool clearing_ = false;
};

}  // namespace ky
