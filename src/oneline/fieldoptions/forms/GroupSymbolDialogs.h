// The Edit-mode options of the group symbols (areas, zones, super areas, owners and bus hubs:
// the record shown, prefix, style, caption and size) and of the injection groups'
// participation-point symbols (the group, style and size). OK checks the input and keeps the
// dialog open when it refuses; the opener then writes the controls in one undo group.
#pragma once

#include <QDialog>

#include "oneline/fieldoptions/GroupSymbolOptions.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace ky {

class TKyObject;

class TAreaZoneDisplayOptions : public TRootDialogForm {
 public:
  TAreaZoneDisplayOptions(QWidget* owner, TPowerSystem& ps, TGroupSymbolKind kind, const TKyObject* shown);
  // The main window's notices: a case opened anew under the name of the dialog's own is
  // taken (the record shown was the old case's), and the lists are filled again; a case
  // changed in place fills them again.
  void DataModelReplaced(TKyGenericDataModel* model, bool flag) override;
  void DataModelChanged(TKyGenericDataModel* model) override;
  // The symbol's values into the controls.
  void LoadInput(const TGroupSymbolInput& input);
  TGroupSymbolInput Input() const;
  // The lists again (the case changed).
  void FillLists();
  void NumberChange();
  void NameChange();
  // Closes with OK unless the check refuses (its message shown).
  void OKClick();

  QComboBox* Number = nullptr;
  QLabel* NumberText = nullptr;
  QComboBox* Name = nullptr;
  QLineEdit* txtPrefix = nullptr;
  QCheckBox* chkShowType = nullptr;
  QButtonGroup* DeviceStyle = nullptr;
  QButtonGroup* DeviceCaption = nullptr;
  QDoubleSpinBox* Width = nullptr;
  QDoubleSpinBox* Height = nullptr;
  QString LastMessage;

 private:
  TPowerSystem* ps_;
  TGroupSymbolKind kind_;
  const TKyObject* shown_;
  TGroupSymbolLists lists_;
  bool syncing_ = false;
};

class TPPointsDisplayOptions : public QDialog {
 public:
  explicit TPPointsDisplayOptions(QWidget* owner);
  void Initialize(TPowerSystem& ps, TInjectionGroupObject& symbol);
  void NameChange();
  // The width is never below the height.
  void CheckWidthHeight();
  // The check, then the write-back; false (message shown) keeps the dialog open.
  bool ValidateAndApply();
  void OKClick();

  QComboBox* Name = nullptr;
  QButtonGroup* DeviceStyle = nullptr;
  QButtonGroup* DeviceCaption = nullptr;
  QDoubleSpinBox* Width = nullptr;
  QDoubleSpinBox* Height = nullptr;
  QString LastMessage;

 private:
  TPowerSystem* ps_ = nullptr;
  TInjectionGroupObject* symbol_ = nullptr;
};

// The options of a group symbol: true after OK wrote the controls.
bool ShowGroupSymbolOptions(TLinkedShapeTextObject& symbol);
// The options of a participation-point symbol: true after OK when the symbol is linked.
bool ShowParticipationPointsOptions(TInjectionGroupObject& symbol);

}  // namespace ky
