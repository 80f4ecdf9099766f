// "Generator Information" of the transient-stability forms: a generator navigator (bus
// number and name lists, the ID, spin buttons, Find By Number/Name and the object chooser)
// above the generator's dynamic-model pages. The dialog holds no model data: its Save, OK
// and Ctrl+S store the pages' pending edits; Cancel drops those not stored yet.
#pragma once

#include <optional>
#include <string>

#include "network/buses/GenTSModels.h"
#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ky {

class TGen;
class TGenTSOptionsBasic;
class TPowerSystem;

class TGenTSOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  // Slot: the generator's 1-based slot in the case's table; below 1: none yet (the user
  // chooses one, then adds the model).
  TGenTSOptions(QWidget* owner, std::optional<TTSGenModelFamily> kind, int slot, TPowerSystem& ps);

  void ShowGenerator(int slot);
  TGen* SelectedGenerator() const;
  int Slot() const { return slot_; }
  bool SaveModels();
  void MoveToObject(TGen* gen);
  // FromList: the request came from the list itself (Enter or a pick), which falls back to
  // the bus's generator of ID " ".
  void FindByNumberClick(bool fromList = false);
  void FindByNameClick(bool fromList = false);
  void SpinDown();
  void SpinUp();
  void OKClick();

  TGenTSOptionsBasic& Pages() const { return *pages_; }
  QComboBox* BusNumber() const { return busNumber_; }
  QComboBox* BusName() const { return busName_; }
  QLineEdit* GenID() const { return genID_; }
  QLineEdit* AreaName() const { return areaName_; }
  QWidget* StatusGroup() const { return statusGroup_; }
  QButtonGroup* Status() const { return status_; }
  QWidget* ChoosePanel() const { return choose_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillLists();

  TPowerSystem& ps_;
  int slot_ = -1;
  bool listsFilled_ = false;
  TGenTSOptionsBasic* pages_ = nullptr;
  QComboBox* busNumber_ = nullptr;
  QComboBox* busName_ = nullptr;
  QLineEdit* genID_ = nullptr;
  QLineEdit* areaName_ = nullptr;
  QWidget* statusGroup_ = nullptr;
  QButtonGroup* status_ = nullptr;
  QWidget* choose_ = nullptr;
};

}  // namespace ky
