// The edit-mode dialog "Bus Options" of one bus, or of a new one: number, name, nominal
// voltage, voltage, slack box, area and zone, the load of a new bus and the bus shunt. It
// keeps the number of the bus it shows and finds it again; its save is SaveBusEntries.
#pragma once

#include <QDialog>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/buses/BusEditor.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ky {

class TBus;
class TPowerSystem;

class TBusDisplayOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TBusDisplayOptions(QWidget* owner = nullptr);

  // Shows the bus (null: a new bus).
  void LoadFromBus(TBus* bus, TPowerSystem& ps, TBusDialogMode mode);
  bool Applied = false;

  bool ApplyChanges();  // Save
  void OKClick();       // Save, then close unless refused
  void SpinUp();
  void SpinDown();

  int ShownNumber() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QLineEdit* Edit(const char* name) const;
  QCheckBox* SystemSlack() const { return slack_; }

 private:
  void Show(const TBusEntries& e);
  TBusEntries Read() const;

  TPowerSystem* ps_ = nullptr;
  TBusDialogMode mode_ = TBusDialogMode::Existing;
  int shown_ = 0;
  int shownType_ = 0;
  TBusEntries entries_;
  TLoadedTexts loaded_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QLineEdit *number_ = nullptr, *name_ = nullptr, *kv_ = nullptr, *voltPU_ = nullptr, *angle_ = nullptr;
  QLineEdit *areaNumber_ = nullptr, *areaName_ = nullptr, *zoneNumber_ = nullptr, *zoneName_ = nullptr;
  QLineEdit *baseMW_ = nullptr, *baseMvar_ = nullptr, *shuntG_ = nullptr, *shuntB_ = nullptr;
  QCheckBox* slack_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace ky
