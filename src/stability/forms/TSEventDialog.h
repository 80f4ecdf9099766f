// "Transient Stability Event Dialog": edits the case's events one at a time. The object type
// chooses the element class the embedded chooser lists; the event type, the fault-across or
// by choice and the action field decide the event's kind, sub-code and sub-option
// (stability/run/TSEventKinds.h); the three values and the time are the event's own. Save and
// OK write the controls into the current event (a new one goes into the sorted vector),
// Insert adds another event, Delete removes the current one; each change tells the owner
// (the events list) at once, and Cancel undoes nothing already saved.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stability/run/TSEventKinds.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace ky {

class TPowerSystem;
class TTSEventObject;
class TTSEventObjectVector;
class TfrmReturnObject;

class TTSEventDialog : public TRootDialogForm {
  Q_OBJECT

 public:
  // Event: one of the vector's events to show (null: none).
  TTSEventDialog(QWidget* owner, TTSEventObject* event, TTSEventObjectVector& events, TPowerSystem& ps);
  // Shows a new event, not in the vector until Save or OK puts it there (the events list's
  // Insert); one not put there is freed with the dialog.
  void StartNewEvent();
  ~TTSEventDialog() override;

  // Told after every change of the vector (the events list refreshes).
  std::function<void()> Changed;

  TTSEventObject* CurrentEvent() const { return current_; }
  void ShowEvent(TTSEventObject* event);
  // The object type chosen; setting it runs the object type change.
  TTSEventObjectType ObjectType() const;
  void SetObjectType(TTSEventObjectType type);
  // The selected event type text (empty when none) and choosing one by text.
  std::string EventType() const;
  bool SetEventType(const std::string& text);
  int SubAction() const;
  void SetSubAction(int index);
  // The action field entries shown and the one selected (-1 none).
  const std::vector<TTSActionFieldEntry>& ActionFields() const { return fields_; }
  int ActionFieldIndex() const;
  void SetActionFieldIndex(int index);
  void SetSeconds(double seconds);
  void SetValue(int index, double value);
  TfrmReturnObject& Chooser() const { return *chooser_; }
  TTSEventAction EventKindFromControls() const;

  // The buttons' commands; false when the controls were refused (a message says why).
  bool SaveEvent();
  bool InsertEvent();
  void DeleteEvent();
  void MoveEvent(int step);

  QComboBox* EventCombo() const { return comboBoxEvent_; }
  QPushButton* SaveButton() const { return btnSave_; }
  QPushButton* DeleteButton() const { return btnDelete_; }
  QPushButton* OKButton() const { return btnOK_; }
  QGroupBox* ParameterGroup() const { return gbActionParameters_; }
  QLabel* ActionLabel(int index) const { return labelAction_[index - 1]; }
  QDoubleSpinBox* ActionValue(int index) const { return spinAction_[index - 1]; }
  QComboBox* ActionFieldCombo() const { return comboActionField_; }
  QComboBox* SubActionCombo() const { return comboSubAction_; }

  // "<time> <element> <action>", the time in seconds with 5 decimals.
  static std::string EventDescription(const TTSEventObject& event);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ObjectTypeClick();
  // The chooser lists the elements of the type's class (a line's with its near bus).
  void SetChooserClass(TTSEventObjectType type);
  void FillEventTypes(TTSEventObjectType type);
  void RadioActionTypeClick();
  void UpdateEventParameters();
  void ComboSubActionChange();
  void FillActionFields(const std::vector<TTSActionFieldEntry>& entries);
  void SelectActionField(std::uint16_t field, std::int32_t location);
  void ShowEventKind(TTSEventAction kind);
  void RefillEventCombo();
  void ComboBoxEventChange(int index);
  void Notify();
  void OKClick();
  TKyObject* ChosenElement(TKyObject*& nearObject) const;

  TTSEventObjectVector& events_;
  TPowerSystem& ps_;
  TTSEventObject* current_ = nullptr;
  bool designed_ = false;  // the designed size is found at the first showing
  std::unique_ptr<TTSEventObject> pending_;
  std::vector<TTSActionFieldEntry> fields_;
  bool filling_ = false;

  QComboBox* comboBoxEvent_ = nullptr;
  QButtonGroup* objectType_ = nullptr;
  TfrmReturnObject* chooser_ = nullptr;
  QDoubleSpinBox* eSeconds_ = nullptr;
  QGroupBox* radioActionType_ = nullptr;
  QVBoxLayout* actionTypeLayout_ = nullptr;
  QButtonGroup* actionTypes_ = nullptr;
  std::vector<QRadioButton*> actionButtons_;
  QGroupBox* gbActionParameters_ = nullptr;
  QLabel* labelAction_[3] = {};
  QDoubleSpinBox* spinAction_[3] = {};
  QLabel* labelActionField_ = nullptr;
  QComboBox* comboActionField_ = nullptr;
  QLabel* labelSubAction_ = nullptr;
  QComboBox* comboSubAction_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  QPushButton* btnInsert_ = nullptr;
  QPushButton* btnDelete_ = nullptr;
};

}  // namespace ky
