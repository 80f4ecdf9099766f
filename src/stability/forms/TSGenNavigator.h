// The generator navigator of the transient-stability generator dialogs: bus number and name
// lists, the ID, the area, the status (display only), spin buttons, Find By Number/Name and
// the object chooser, the "Choose a generator, then add the model" panel shown while no
// generator is chosen, and the button row (OK, Save, Cancel, Print, Help; Ctrl+S saves,
// Ctrl+D saves a picture of the screen). A dialog adds its body and answers what showing a
// generator and saving mean for it.
#pragma once

#include <string>

#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace ky {

class TGen;
class TPowerSystem;

class TTSGenNavigatorForm : public TRootDialogForm {
  Q_OBJECT

 public:
  void ShowGenerator(int slot);
  TGen* SelectedGenerator() const;
  int Slot() const { return slot_; }
  // The chooser's callback: the generator of the same bus number and ID.
  void MoveToObject(TGen* gen);
  // FromList: the request came from the list itself (Enter or a pick), which falls back to
  // the bus's generator of ID " ".
  void FindByNumberClick(bool fromList = false);
  void FindByNameClick(bool fromList = false);
  void SpinDown();
  void SpinUp();
  // Saves; closes with OK when the save succeeds.
  void OKClick();
  virtual bool SaveModels() { return true; }

  QComboBox* BusNumber() const { return busNumber_; }
  QComboBox* BusName() const { return busName_; }
  QLineEdit* GenID() const { return genID_; }
  QLineEdit* AreaName() const { return areaName_; }
  QWidget* StatusGroup() const { return statusGroup_; }
  QButtonGroup* Status() const { return status_; }
  QWidget* ChoosePanel() const { return choose_; }

 protected:
  TTSGenNavigatorForm(QWidget* owner, TPowerSystem& ps, const char* objectName);
  // The layout below the navigator, for the dialog's body; AddButtons ends it.
  QVBoxLayout* BodyLayout() const { return layout_; }
  void AddButtons();
  // The generator shown goes (before another is shown): pending edits are kept.
  virtual void LeaveGenerator() {}
  // A generator is shown (null: none chosen).
  virtual void GeneratorShown(TGen* gen) = 0;
  virtual QString Caption() const = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;
  TPowerSystem& ps_;

 private:
  void FillLists();
  void ShowFound(int slot, const std::string& bus, const std::string& id);

  int slot_ = -1;
  bool listsFilled_ = false;
  QVBoxLayout* layout_ = nullptr;
  QComboBox* busNumber_ = nullptr;
  QComboBox* busName_ = nullptr;
  QLineEdit* genID_ = nullptr;
  QLineEdit* areaName_ = nullptr;
  QWidget* statusGroup_ = nullptr;
  QButtonGroup* status_ = nullptr;
  QWidget* choose_ = nullptr;
};

}  // namespace ky
