// The custom expression dialog (TfrmExpression, "Define Custom Expressions"): the custom
// expressions of one object type, each a formula over up to eight fields of the type, with a
// name. New and Delete change the program's list at once; Save and OK store the edits into
// the chosen expression (an empty formula is refused).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "objects/SGFieldList.h"
#include "ui/forms/RootDialogForm.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ky {

class TCustomExpression;
class TCustomExpressionList;
class TKyGenericDataModel;
class TKyObject;
class TKyObjectClass;

class TfrmExpression : public TRootDialogForm {
  Q_OBJECT

 public:
  // AddColumn: the calling grid's operation that adds the chosen expression as a column;
  // "Add Column..." shows only with it.
  TfrmExpression(QWidget* owner, const TKyObjectClass& cls, TCustomExpressionList* list,
                 std::function<void(TCustomExpression&)> addColumn, TKyGenericDataModel* model);

  void ShowExpression(TCustomExpression* expression);
  TCustomExpression* ChosenExpression() const;
  // Stores the controls into the chosen expression; false after the warning of an empty
  // formula. Without a chosen expression nothing happens and it succeeds.
  bool Save();

  void btnNewClick();
  void btnDeleteClick();
  // Find... of variable Index (0 to 7), and choosing "Model Expression" in its type box: with
  // "Model Expression" a model expression of the data model is chosen, whose name the
  // variable then holds until stored (its box shows the name, disabled); with "Field" the
  // field chooser.
  void FindClick(int index);
  // The chooser of a model expression (the program's object chooser unless a test sets one).
  std::function<TKyObject*(const std::vector<TKyObject*>&)> ChooseModelExpression;

  QComboBox* cbExpression = nullptr;
  QPushButton* panNew = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnAddColumn = nullptr;
  std::array<QComboBox*, 8> FieldBoxes{};
  std::array<QComboBox*, 8> TypeBoxes{};
  std::array<QPushButton*, 8> FindButtons{};
  QLineEdit* edName = nullptr;
  QPlainTextEdit* memoFormula = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void done(int result) override;

 private:
  void FillNames(const TCustomExpression* select);
  void EnableEditing(bool on);

  const TKyObjectClass& class_;
  TCustomExpressionList* list_;
  std::function<void(TCustomExpression&)> addColumn_;
  TKyGenericDataModel* model_;
  std::vector<std::pair<QString, TKyFieldAddress>> fields_;
  std::vector<TCustomExpression*> shown_;
  // The model expression name each variable holds while its type is "Model Expression".
  std::array<std::u16string, 8> pending_{};
  bool loading_ = false;
};

}  // namespace ky
