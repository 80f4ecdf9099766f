// The dialog "Contingency Element Dialog": one contingency action (the element type, the
// element chosen in an embedded object chooser, the action, the amount with its unit or a
// value name, the comment) on the rules of analysis/contingency/CTGElementEditor.h. It edits
// the action it is given (the callers give a copy); OK writes it and stays open when the
// action is refused; Delete closes with OK and sets Deleted.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/contingency/CTGElementEditor.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ky {

class TCTGElement;
class TKyObjectClass;
class TfrmReturnKyObject;
class TfrmReturnObject;

class TCTGElementDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TCTGElementDialog(QWidget* owner, TPowerSystem& ps, TCTGElement& action, bool allowOpenBreakers,
                    bool allowBlocks, bool showDelete);

  bool Deleted() const { return deleted_; }
  TCTGElementEditor& Editor() { return editor_; }
  // The controls into the editor and the editor into the action; false with the message shown.
  bool WriteAction();
  void done(int result) override;
  // The size the next dialog opens at: the last closed one's, 420 by 480 at first.
  static QSize RememberedDialogSize();

  QRadioButton* TypeButton(TCTGElementEditor::TType type) const { return types_[type]; }
  QRadioButton* ActionButton(int action) const { return actions_[static_cast<std::size_t>(action)]; }
  QRadioButton* UnitButton(int unit) const { return units_[static_cast<std::size_t>(unit)]; }
  QComboBox* ValueType() const { return valueType_; }
  QLineEdit* Amount() const { return amount_; }
  // "Find...": a field of the element's type, or a model expression of the case, by name.
  void FindValueName();
  QPushButton* FindButton() const { return find_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* MakeUpButton() const { return makeUp_; }
  TfrmReturnKyObject* Chooser() const;
  TfrmReturnKyObject* MoveToChooser() const;
  QWidget* MoveToPanel() const;
  QWidget* DeviceTypePanel() const { return deviceTypePanel_; }
  QComboBox* DeviceType() const { return deviceType_; }
  QLineEdit* Criteria() const { return criteria_; }
  QPushButton* CriteriaButton() const { return criteriaButton_; }

 private:
  void ControlsFromEditor();
  // The amount list of a value type, and the amount shown from the editor.
  std::vector<std::string> ValueNames(TCTGElementEditor::TValueType type) const;
  void ShowAmount();
  void ControlsToEditor();
  void UpdateControls();
  void ShowCriteria();
  void ChooseCriteria();

  TPowerSystem& ps_;
  TCTGElement& action_;
  TCTGElementEditor editor_;
  bool deleted_ = false;
  std::array<QRadioButton*, TCTGElementEditor::TypeCount> types_{};
  std::array<QRadioButton*, TCTGElementEditor::ActionCount> actions_{};
  std::array<QRadioButton*, TCTGElementEditor::UnitCount> units_{};
  QComboBox* valueType_ = nullptr;
  QComboBox* amountList_ = nullptr;
  QLineEdit* amount_ = nullptr;  // the list's edit
  QPushButton* find_ = nullptr;
  QLineEdit* comment_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* makeUp_ = nullptr;
  TfrmReturnObject* chooser_ = nullptr;
  const TKyObjectClass* chooserClass_ = nullptr;
  std::uint8_t chooserSubKind_ = 255;
  QWidget* deviceTypePanel_ = nullptr;
  QComboBox* deviceType_ = nullptr;
  QLabel* chooseCaption_ = nullptr;
  QGroupBox* moveToPanel_ = nullptr;
  int narrowWidth_ = 0;  // the width before the move-to chooser widened the dialog
  TfrmReturnObject* moveTo_ = nullptr;
  QLabel* criteriaCaption_ = nullptr;
  QLineEdit* criteria_ = nullptr;
  QPushButton* criteriaButton_ = nullptr;
};

// Installs the dialog as the contingency grids' element dialog.
void RegisterCTGElementDialog();

}  // namespace ky
