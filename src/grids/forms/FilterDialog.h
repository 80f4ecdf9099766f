// The filter dialog ("Filter Conditions", TfrmFilter) and its condition rows
// (TConditionForm). The dialog edits an advanced filter or an advanced sort of one object
// class: a list of rows, each a field compared by an operator with up to two values (or a
// reference to another filter), the logic, the pre-filter and enabled flags and, when it is
// given the program's filter list, the named filters of the class (choose, save, save as,
// rename, delete). Every change of a named filter happens only after all rows validate, and
// happens at once: Cancel does not undo a Save As already done.
//
// The rows write their conditions through the condition's own value rules (Condition.h);
// the dialog writes the filter and asks the filter list to check references again.
#pragma once

#include <QFrame>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "objects/SGFieldList.h"
#include "ui/forms/ReturnKyObject.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace ky {

class TCondition;
class TFilter;
class TFilterList;
class TKyGenericDataModel;
class TKyObject;
class TKyObjectClass;
class TfrmFilter;

inline constexpr int KyFilterDialogModeFilter = 0;
inline constexpr int KyFilterDialogModeSort = 1;

// One condition row of the filter dialog.
class TConditionForm : public QFrame {
  Q_OBJECT

 public:
  // Column fields: the calling grid's fields, offered alone while the row is limited to them.
  TConditionForm(TfrmFilter* owner, const TKyObjectClass* cls, int mode,
                 const std::vector<TKyFieldAddress>* columnFields, TKyGenericDataModel* model);

  // Fills the row (none: an empty row). The answers tell the dialog to tick "Enable Field to
  // Field Comparisons" (the switch was off and the condition needs it; it is then on) and
  // "Show All Fields" (a value field is not among the listed fields).
  void LoadCondition(const TCondition* condition, bool& enableFieldComparisons,
                     bool& showAllFields);
  // Validates the row and writes it into Condition (created in the filter with the number
  // when null). False after telling the user what is wrong; the row stays as typed. A sort
  // row without a field is skipped (true, nothing written).
  bool ApplyToCondition(TFilter& filter, int number, TCondition*& condition);

  // Limits the field lists to the column fields (when given) or lifts the limit.
  void SetLimitToColumns(bool on);
  void SetObjectClass(const TKyObjectClass* cls);
  // Sets the process-wide switch and refreshes the value kinds.
  void SetFieldComparisons(bool on);
  // "Enable Field to Field Comparisons": off at start-up, then kept until the program ends.
  static bool FieldComparisonsEnabled();

  bool HasField() const;
  QString RowCaption() const;
  void SetRowCaption(const QString& caption);
  // The caption of a field of the row's class; empty when the class does not offer it.
  QString CaptionOfField(TKyFieldAddress field) const;

  QGroupBox* gbCondition = nullptr;
  QComboBox* cbFieldType = nullptr;
  QPushButton* btnFind = nullptr;
  QComboBox* cbConditionType = nullptr;
  QRadioButton* rbAscending = nullptr;
  QRadioButton* rbDescending = nullptr;
  QWidget* panUseABS = nullptr;
  QCheckBox* cbUseABS = nullptr;
  QLabel* labSense = nullptr;
  QComboBox* cbEditValue = nullptr;
  QLabel* labAnd = nullptr;
  QComboBox* cbOtherValue = nullptr;
  QWidget* panValueType = nullptr;
  QComboBox* cbValueType = nullptr;
  QComboBox* cbOtherValueType = nullptr;
  QPushButton* btnFindValue = nullptr;
  QPushButton* btnFindOtherValue = nullptr;
  QLabel* tntlabFilterDisabled = nullptr;
  QCheckBox* cbUseAnotherFilter = nullptr;
  QPushButton* btnDelete = nullptr;

 private:
  struct TFieldEntry {
    QString Caption;
    TKyFieldAddress Field;
  };
  void FillFieldList();
  void SelectFieldText(const QString& text);
  void FieldTypeChanged(bool fieldChanged);
  void ConditionTypeChanged();
  void FillValueBox(int slot);
  void ValueTypeChanged(int slot);
  void RememberValue(int slot);
  void FindField();
  void FindValue(int slot);
  void UseAnotherFilterClicked(bool on);
  std::optional<TKyFieldAddress> CurrentField() const;
  std::uint16_t CurrentFieldKind() const;
  bool UsingAnotherFilter() const;
  std::uint8_t CurrentOperator() const;
  std::uint8_t ShownKind(int slot) const;
  bool ExpressionAllowed() const;
  QStringList ValueFieldCaptions() const;
  const std::vector<TFieldEntry>& AllFields() const;
  void Warn(const std::u16string& text, QWidget* focus);

  TfrmFilter* owner_;
  const TKyObjectClass* class_;
  int mode_;
  const std::vector<TKyFieldAddress>* columnFields_;
  bool limited_ = false;
  TKyGenericDataModel* model_;
  QString lastFieldText_;
  bool filling_ = false;
  // Per value: the last text of each kind (constant, field caption, expression name).
  std::array<std::array<QString, 3>, 2> remembered_;
  QString filterName_;
  mutable std::vector<TFieldEntry> allFields_;
  mutable const TKyObjectClass* allFieldsClass_ = nullptr;
};

// The filter dialog.
class TfrmReturnKyObject;

class TfrmFilter : public TRootDialogForm {
  Q_OBJECT

 public:
  // List: the program's filter list when named filters are offered, else null.
  TfrmFilter(QWidget* owner, TFilterList* list, const TKyObjectClass* cls, int mode,
             int helpContext, TKyGenericDataModel* model,
             std::vector<TKyFieldAddress> columnFields = {});
  ~TfrmFilter() override;

  // Loads an advanced filter, a device (any other object: the chooser selects it) or nothing
  // (an empty filter of the primary class). Load mode 0 opens on Filter By Advanced, 1 on
  // Device, 2 by the kind of the item.
  void LoadFilter(TKyObject* item, int loadMode = 0);
  // Hides Filter By and stays on Advanced.
  void HideFilterBy();
  // Filter By Device: the dialog shows the object chooser; OK answers the chosen object.
  bool DeviceMode() const;
  void SetDeviceMode(bool on);
  // The embedded object chooser of Filter By Device (made the first time it is shown).
  TfrmReturnKyObject* DeviceChooser() const { return deviceChooser_; }
  // The answer after OK (or Remove: null). With a filter list: the chosen named filter.
  // Without one: the filter given to LoadFilter written from the rows, or a new filter the
  // caller then owns when none was given; after Remove a filter given without a list is
  // freed (it was the caller's private filter).
  TKyObject* GetResult();
  // Writes the rows into the filter (its conditions replaced); false when a row fails.
  bool WriteFilter(TFilter& filter);
  bool Validate();

  void AddRow(const TCondition* condition);
  // Deletes the row (the last one only when Quiet).
  void DeleteRow(TConditionForm* row, bool quiet = false);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  TConditionForm* Row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
  void SetMaxRows(int maximum) { maxRows_ = maximum; }
  int Mode() const { return mode_; }
  const TKyObjectClass* FilterClass() const { return filterClass_; }
  // The chosen named filter; null when none.
  TFilter* ChosenFilter() const;
  // Makes the class the one the dialog edits filters of (an embedded editor whose owner
  // switches element types), with an empty filter loaded.
  void SetPrimaryClass(const TKyObjectClass* cls);
  // Hides the dialog's own buttons and names so that another form can embed it.
  void HideOwnButtons();
  // A row's Find chose a field outside the column fields.
  void ShowAllFields();
  void SetFieldComparisons(bool on);
  // Enter in a value box: the Filter (Sort) button.
  void DefaultButtonFromRow();

  // Button handlers.
  void btnAddClick();
  void btnDeleteClick();
  void btnFilterClick();
  void btnRemoveClick();
  void btnSaveFilterClick();
  void btnSaveAsFilterClick();
  void btnRenameFilterClick();
  void btnDeleteFilterClick();

  // "Delete Conditions": the ticked row numbers joined by commas, none when cancelled. The
  // dialog shows the check-box form; tests answer it.
  std::function<std::optional<std::string>(int rowCount)> AskConditionsToDelete;
  // The field chooser of the rows' Find buttons: the chosen field, none when cancelled.
  std::function<std::optional<TKyFieldAddress>(const TKyObjectClass& cls)> ChooseFieldHook;
  // The filter chooser of a row's Find when the row uses another filter: the chosen
  // filter's name for the class, none when cancelled.
  std::function<std::optional<std::string>(const TKyObjectClass& cls)> ChooseFilterHook;

  QWidget* panFilterNames = nullptr;
  QComboBox* cbFilterName = nullptr;
  QLabel* panNoFilters = nullptr;
  QPushButton* btnSaveFilter = nullptr;
  QPushButton* btnSaveAsFilter = nullptr;
  QPushButton* btnRenameFilter = nullptr;
  QPushButton* btnDeleteFilter = nullptr;
  QWidget* panSecondaryFilters = nullptr;
  QWidget* tntpanFilterBy = nullptr;
  QComboBox* tntcbFilterBy = nullptr;
  QWidget* panChooser = nullptr;
  QComboBox* cbPrimaryOrSecondaryFilter = nullptr;
  QPlainTextEdit* memoExplainSecondary = nullptr;
  QWidget* panFilterTypeAndPreFilter = nullptr;
  QGroupBox* radgroupFilterType = nullptr;
  std::array<QRadioButton*, 4> rbLogic{};
  QCheckBox* cbPreFilter = nullptr;
  QCheckBox* cbEnabledFilter = nullptr;
  QWidget* panLimitFields = nullptr;
  QRadioButton* rbLimitToColumns = nullptr;
  QRadioButton* rbShowAllFields = nullptr;
  QScrollArea* scbMiddleScroll = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QCheckBox* cbAllowFilterConditionVariables = nullptr;
  QFrame* panCircularError = nullptr;
  QLabel* labCR1 = nullptr;
  QLabel* labCR2 = nullptr;
  QPushButton* btnFilter = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;

 protected:
  void done(int result) override;

 private:
  void SetFilterClass(const TKyObjectClass* cls);
  void LayOutFilterBy();
  void ExplainFilterClass();
  void FillNames();
  void SelectName(const TFilter* filter);
  void NameChanged();
  void ClearRows();
  void RenumberRows();
  void UpdateRowState();
  void AddMinimumRows();
  void ShowError(const TFilter* filter);
  bool CanClose(int result);
  std::uint8_t ChosenLogic() const;
  const std::vector<TKyFieldAddress>* RowColumnFields() const;
  bool NameTaken(const std::string& name, const TFilter* except) const;

  TFilterList* list_;
  const TKyObjectClass* primary_;
  const TKyObjectClass* filterClass_;
  std::vector<const TKyObjectClass*> related_;
  int mode_;
  TKyGenericDataModel* model_;
  std::vector<TKyFieldAddress> columnFields_;
  std::vector<TConditionForm*> rows_;
  QVBoxLayout* rowsLayout_ = nullptr;
  int maxRows_ = -1;
  bool defaultPreFilter_ = false;
  bool lastValidation_ = false;
  bool loadingNames_ = false;
  TKyObject* given_ = nullptr;
  std::vector<TFilter*> names_;
  int listenerId_ = 0;
  TfrmReturnKyObject* deviceChooser_ = nullptr;
  bool filterByHidden_ = false;
  bool shownAsDevice_ = false;
};

// The filter dialog over the program's filter list for the class, with the present filter
// chosen: the filter chosen (null after Remove), none after Cancel.
std::optional<TKyObject*> KyShowFilterDialog(QWidget* owner, const TKyObjectClass& cls,
                                             TKyObject* present, TKyGenericDataModel* model,
                                             int mode = KyFilterDialogModeFilter);

// Installs the filter, model condition and model filter dialogs behind their grids' Insert
// and Show Dialog and registers the grid windows (advanced filters, filter conditions, model
// conditions, model filters) as case information displays.
void RegisterFilterDialogs();

// The chooser the model condition dialog embeds (the front end installs the case's own
// chooser; the generic one until then). Answers the one installed before.
TKyObjectChooserFactory SetKyCriteriaChooser(TKyObjectChooserFactory factory);

}  // namespace ky
