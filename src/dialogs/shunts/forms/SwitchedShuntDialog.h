// The dialog of one switched shunt, in Run mode ("Switched Shunt Information") or in Edit
// mode ("Switched Shunt Options"): key, status, nominal values, control mode, regulation
// settings, the ten blocks, control options and the shunt's area and zone. It keeps the key
// of the shunt it shows and finds it again; its saves are SaveRunShuntEntries and
// SaveEditShuntEntries.
#pragma once

#include <QDialog>

#include <array>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/shunts/SwitchedShuntEditor.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace ky {

class TPowerSystem;
class TSwitchedSHunt;

class TSwitchedShuntDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TSwitchedShuntDialog(bool editMode, QWidget* owner = nullptr);

  // Shows the shunt (null: a new shunt at the bus numbered NewBus, edit mode).
  void LoadFromShunt(TSwitchedSHunt* shunt, TPowerSystem& ps, int newBus = 0);
  bool Applied = false;

  // The commands.
  bool ApplyChanges();  // Save
  void OKClick();       // Save, then close unless refused
  void SpinUp();        // the next shunt of the case
  void SpinDown();      // the previous one
  void ControlModeClick();

  TShuntKey ShownKey() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  QLineEdit* Edit(const char* name) const;
  QTableWidget* Blocks() const { return blocks_; }
  QButtonGroup* ControlMode() const { return mode_; }
  QButtonGroup* Regulates() const { return regulates_; }
  QTabWidget* Pages() const { return pages_; }

 private:
  void Show(const TShuntEntries& e);
  TShuntEntries Read() const;
  void ApplyViewRule();
  void ShowUnits();

  bool editMode_;
  TPowerSystem* ps_ = nullptr;
  TShuntKey shown_;
  TShuntEntries entries_;
  TLoadedTexts loaded_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QTabWidget* pages_ = nullptr;
  QLineEdit *bus_ = nullptr, *busName_ = nullptr, *id_ = nullptr;
  QComboBox* status_ = nullptr;
  QLineEdit *nomMvar_ = nullptr, *nomMW_ = nullptr, *actMvar_ = nullptr, *actMW_ = nullptr;
  QButtonGroup *mode_ = nullptr, *regulates_ = nullptr;
  QGroupBox* regulation_ = nullptr;
  QLineEdit *high_ = nullptr, *low_ = nullptr, *target_ = nullptr, *regValue_ = nullptr, *regBus_ = nullptr;
  QLabel* senseLabel_ = nullptr;
  QLineEdit* sense_ = nullptr;
  std::array<QLabel*, 3> units_{};
  QCheckBox *areaControl_ = nullptr, *caseControl_ = nullptr;
  QTableWidget* blocks_ = nullptr;
  QCheckBox *largestStep_ = nullptr, *useContinuous_ = nullptr, *innerLoop_ = nullptr, *useHighTarget_ = nullptr;
  QLineEdit *contMin_ = nullptr, *contMax_ = nullptr, *highTarget_ = nullptr;
  QLineEdit *areaNumber_ = nullptr, *areaName_ = nullptr, *zoneNumber_ = nullptr, *zoneName_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace ky
