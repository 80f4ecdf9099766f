// The screen layer windows: the options dialog of one layer (new or existing), the three-way
// question before a layer is deleted, and the window holding the layer grid of a diagram.
#pragma once

#include <string>

#include "oneline/LayerAndPointEdits.h"
#include "ui/forms/RootDialogForm.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TKyStringGridContainerForm;

class TScreenLayerOptions : public TRootDialogNonKyForm {
 public:
  // Layer null: a new layer of the window.
  TScreenLayerOptions(QWidget* owner, TNWin& window, TScreenLayer* layer);
  // OK: the entries are applied; a failed apply keeps the dialog open with the input.
  void accept() override;
  // The entries of the controls applied to the window; false when they were refused.
  bool Apply();
  bool ApplyFailed() const { return applyFailed_; }
  TScreenLayer* Layer() const { return edit_.Layer(); }

  QLineEdit* edtName = nullptr;
  QTabWidget* pages = nullptr;
  QCheckBox* chkShow = nullptr;
  QGroupBox* grpZoom = nullptr;
  QCheckBox* chkZoomCondition = nullptr;
  QDoubleSpinBox* edtLowZoom = nullptr;
  QDoubleSpinBox* edtHighZoom = nullptr;
  QCheckBox* chkSelectable = nullptr;
  QPlainTextEdit* memo = nullptr;

 private:
  TScreenLayerEdit edit_;
  bool applyFailed_ = false;
};

// Result: 0 transfer the objects to "Default Layer", -1 delete them, 1 cancel.
class TScreenLayerDeleteDialog : public TRootDialogForm {
 public:
  explicit TScreenLayerDeleteDialog(QWidget* owner);
  int Choice() const { return choice_; }

  QPushButton* btnTransfer = nullptr;
  QPushButton* btnDeleteObjects = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  int choice_ = 1;
};

// The "Screen Layers" window of a diagram: its layer grid, with the dialogs above as the
// grid's Insert, Show Dialog and delete question. The window is shown.
TKyStringGridContainerForm* CreateScreenLayersForm(QWidget* owner, TNWin& window);

// A layer chooser: the window's layer names (sorted without regard to case), the name
// selected, else "Default Layer".
void FillLayerCombo(QComboBox& combo, const TNWin& window, const std::string& name);
// The "Screen Layers" window opened from a layer chooser, modal: the selection stays while
// layers are made unselectable there; then the chooser is filled again with the name
// selected (else "Default Layer").
void EditLayers(QWidget* owner, TNWin& window, const std::string& name, QComboBox& combo);

}  // namespace ky
