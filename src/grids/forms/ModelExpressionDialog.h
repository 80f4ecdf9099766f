// The model expression dialog (TfrmExpressionObject): the named model expressions of a case,
// each a formula over up to eight variables (an object and one of its fields) or a one- or
// two-dimensional lookup table over x1 and x2. Every edit goes into a working copy; Save,
// Save As, Rename and Delete change the case's list at once (Cancel afterwards does not undo
// them).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "objects/SGFieldList.h"
#include "ui/forms/RootDialogForm.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace ky {

class TCustomExpressionObject;
class TCustomExpressionObjectList;
class TKyDataModel;
class TKyGenericDataModel;
class TKyObject;

// The answer of the "Model Field" dialog for a variable: an object and a field, or none to
// remove the variable.
struct TKyModelFieldAnswer {
  TKyObject* Object = nullptr;
  TKyFieldAddress Field;
};

class TfrmExpressionObject : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmExpressionObject(QWidget* owner, TKyGenericDataModel* model);
  ~TfrmExpressionObject() override;

  void ShowExpression(TCustomExpressionObject* expression);
  TCustomExpressionObject& WorkingCopy() const { return *working_; }
  TCustomExpressionObject* ChosenExpression() const;
  // The cell the table's pop-up menu acts on (as a mouse press remembers it).
  void SetClickedCell(int column, int row);
  // Enables the pop-up menu's items for the remembered cell.
  void UpdateTableMenu();

  void btnSaveClick();
  void btnSaveAsClick();
  void btnRenameClick();
  void btnDeleteClick();
  void btnOKClick();
  void DefineVariable(int i);

  // "Model Field" for variable I: an answer (null object: Remove), none when cancelled.
  std::function<std::optional<TKyModelFieldAnswer>(int i)> ChooseModelField;

  QComboBox* cbExpression = nullptr;
  QLabel* panNoExpressions = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnRename = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnSaveAs = nullptr;
  QTabWidget* PageControl = nullptr;
  QPlainTextEdit* memoFormula = nullptr;
  std::array<QLineEdit*, 8> VariableBoxes{};
  std::array<QPushButton*, 8> DefineButtons{};
  QSpinBox* X1Points = nullptr;
  QSpinBox* X2Points = nullptr;
  QRadioButton* rb1D = nullptr;
  QRadioButton* rb2D = nullptr;
  QTableWidget* TableGrid = nullptr;
  QMenu* TableMenu = nullptr;
  QAction* actInsertRow = nullptr;
  QAction* actDeleteRow = nullptr;
  QAction* actInsertColumn = nullptr;
  QAction* actDeleteColumn = nullptr;
  QAction* actCopy = nullptr;
  QAction* actPaste = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void StoreInto(TCustomExpressionObject& expression);
  void FillNames(const TCustomExpressionObject* select);
  void LayoutTable();
  void FillTable();
  void ShowWorkingCopy();
  bool NameTaken(const std::string& name, const TCustomExpressionObject* except);

  TKyGenericDataModel* model_;
  TKyDataModel* dataModel_;
  TCustomExpressionObjectList* list_;
  std::unique_ptr<TCustomExpressionObject> working_;
  int clickedColumn_ = -1;
  int clickedRow_ = -1;
  bool loading_ = false;
};

}  // namespace ky
