// The base of the program's dialogs (most forms that show or edit data).
//
// On top of TRootDialogNonKyForm it
// - expands the power-unit and currency placeholders ("ppp", "qqq", "sss", "$$$") in the
//   caption and in every caption and hint (tool tip) of its controls when its creation
//   completes, so designers write "Load (ppp)" and users read "Load (MW)" or "Load (kW)";
// - is told by the application shell when a data model is replaced or changed
//   (DataModelReplaced, DataModelChanged) and can say which objects it refers to.
#pragma once

#include <vector>

#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

class TKyGenericDataModel;
class TKyObject;

class TRootDialogForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TRootDialogForm(QWidget* owner = nullptr, Qt::WindowFlags flags = {});

  // Width two thirds and height one third of the main window (in floating mode: of the
  // largest monitor, each limited to 1500 pixels). Nothing while the active window is
  // maximised.
  void SetDefaultSize();

  // The objects the dialog shows or edits; the base lists none.
  virtual void ListReferencedObjects(std::vector<TKyObject*>& list);
  // The object is among ListReferencedObjects.
  virtual bool RefersTo(const TKyObject* object);
  // The shell replaced a data model (the case was opened anew ...); `flag` is True when the
  // dialog should let go of what it showed of the old model.
  virtual void DataModelReplaced(TKyGenericDataModel* model, bool flag);
  // The shell changed a data model in place.
  virtual void DataModelChanged(TKyGenericDataModel* model);

  // Expands the placeholders in the caption and in every caption and hint of the controls
  // inside `root`.
  static void ExpandPlaceholdersOf(QWidget* root);

 protected:
  void AfterCreation() override;
};

}  // namespace ky
