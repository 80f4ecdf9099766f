// "Add User Defined Case Information Display": the user names an object type and a display
// name; OK makes the display (or finds the one of that name and type) and answers its
// explorer node.
#pragma once

#include "objects/GridLayoutContainer.h"
#include "objects/KyGenericDataModel.h"
#include "ui/forms/RootDialogForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ky {

class TfrmAddUserDefinedCaseInfo : public TRootDialogForm {
  Q_OBJECT

 public:
  // The object types of the model (each as its pretty path, "\" and its pretty name,
  // sorted), the preselected type chosen when the list has it.
  TfrmAddUserDefinedCaseInfo(QWidget* owner, const TKyGenericDataModel* model,
                             const TKyObjectClass* preselected);

  // The type chosen in the list; null when none.
  const TKyObjectClass* ChosenClass() const;
  // Selects the type in the list (nothing when the list lacks it).
  void SelectClass(const TKyObjectClass* cls);
  // Closes with OK only when a type is chosen and the name is not blank.
  void accept() override;

  QLabel* lblObjectType = nullptr;
  QComboBox* cbObjectType = nullptr;
  QLabel* lblName = nullptr;
  QLineEdit* edName = nullptr;
  QPushButton* btnFind = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  const TKyGenericDataModel* model_;
};

// The modal dialog: on OK the node of the display of the chosen name and type (made when
// there is none); null on Cancel.
TGUINodeObjectUserDefined* ExecuteAddUserDefinedDisplay(const TKyGenericDataModel* model,
                                                        const TKyObjectClass* preselected,
                                                        QWidget* owner = nullptr);
// Removes the display of the node and the node.
void DeleteUserDefinedDisplay(const TKyGenericDataModel* model, TGUINodeObject* node);

}  // namespace ky
