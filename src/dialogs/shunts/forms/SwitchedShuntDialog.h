// The dialog of one switched shunt, in Run mode ("Switched Shunt Information") or in Edit
// mode ("Switched Shunt Options"): key, status, nominal values, control mode, regulation
// settings, the ten blocks, control options, the zero-sequence data of the shunt's bus (with
// the shunt's currents of the last fault in Run mode) and the shunt's area and zone. It keeps
// the key of the shunt it shows and finds it again; its saves are SaveRunShuntEntries and
// SaveEditShuntEntries. Both modes find a shunt by its bus number or bus name and ID, or
// through the object chooser (in Run mode also by choosing from the bus lists); in Edit mode
// a shunt is deleted (not when the dialog was opened from a symbol, which deletes its shunt
// itself) and the "Display" page sets the look of the symbol the dialog was opened from,
// which Link To New Shunt links to another shunt.
#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/generators/forms/BusDropDowns.h"
#include "dialogs/generators/forms/DeviceSymbolGroup.h"
#include "dialogs/shunts/SwitchedShuntEditor.h"
#include "ui/forms/RootDialogNonKyForm.h"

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

class TKyObject;
class TfrmKyDataObject;
class TPowerSystem;
class TSwitchedSHunt;

class TSwitchedShuntDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TSwitchedShuntDialog(bool editMode, QWidget* owner = nullptr);

  // Shows the shunt (null: a new shunt at the bus numbered NewBus, edit mode). Symbol: the
  // shunt's diagram symbol the dialog was opened from (edit mode; a symbol not linked yet
  // enters a new shunt under its ID); walking or finding another shunt leaves the symbol.
  void LoadFromShunt(TSwitchedSHunt* shunt, TPowerSystem& ps, int newBus = 0, const TDeviceSymbolLink& symbol = {});
  bool Applied = false;

  // The commands.
  bool ApplyChanges();  // Save
  void OKClick();       // Save, then close unless refused
  void SpinUp();        // the next shunt of the case
  void SpinDown();      // the previous one
  void ControlModeClick();
  void FindByNumberClick();
  void FindByNameClick();
  // Change beside the area or zone (edit mode) with the group the chooser gave; the save
  // writes it.
  void ChangePlace(const TKyObject* chosen);
  // The object chooser's callback of Find ...: the shunt is shown.
  void MoveToObject(TSwitchedSHunt* shunt);
  // Delete (edit mode, no symbol): after the question the shunt goes, its diagram symbols
  // lose their link, and the next shunt is shown (the previous one at the end; the dialog
  // closes when none is left).
  void DeleteClick();
  // Link To New Shunt with the shunt the chooser gave: after the question the symbol names it
  // (its keys recorded for undo) and the dialog shows it.
  void LinkToShunt(TSwitchedSHunt* shunt);
  // Labels ...: the label manager of the shown shunt; the panel shows its primary label.
  void LabelsClick();

  TShuntKey ShownKey() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  QLineEdit* Edit(const char* name) const;
  QTableWidget* Blocks() const { return blocks_; }
  // Run mode: the bus number and bus name lists, filled with every bus of the case when first
  // dropped down; an item chosen runs the find (null in Edit mode).
  QComboBox* BusNumberList() const { return busList_; }
  QComboBox* BusNameList() const { return nameList_; }
  // The fault page's zero-sequence blocks (the shunt's steps above their B per step).
  QTableWidget* ZeroSeq() const { return zeroSeq_; }
  QGroupBox* FaultCurrents() const { return faultCurrents_; }
  // Clear on the fault page: MW 0 and no B per step (the save then removes the record).
  void ClearZeroSeqClick();
  QButtonGroup* ControlMode() const { return mode_; }
  QButtonGroup* Regulates() const { return regulates_; }
  QTabWidget* Pages() const { return pages_; }
  QPushButton* DeleteButton() const { return delete_; }
  const TDeviceSymbolGroup& SymbolGroup() const { return display_; }
  const TDeviceSymbolLink& Symbol() const { return symbol_; }

 private:
  void Show(const TShuntEntries& e);
  TShuntEntries Read() const;
  void ApplyViewRule();
  void ShowUnits();
  void ShowFound(const TShuntFindResult& found);
  void SaveSymbol(const TShuntKey& saved);

  bool editMode_;
  TPowerSystem* ps_ = nullptr;
  TShuntKey shown_;
  TShuntEntries entries_;
  TLoadedTexts loaded_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QTabWidget* pages_ = nullptr;
  QLineEdit *bus_ = nullptr, *busName_ = nullptr, *id_ = nullptr;
  QComboBox *busList_ = nullptr, *nameList_ = nullptr;
  std::unique_ptr<TKyBusDropDowns> busLists_;  // run mode only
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
  QLineEdit* zeroMW_ = nullptr;
  QTableWidget* zeroSeq_ = nullptr;
  QGroupBox* faultCurrents_ = nullptr;
  QCheckBox *largestStep_ = nullptr, *useContinuous_ = nullptr, *innerLoop_ = nullptr, *useHighTarget_ = nullptr;
  QLineEdit *contMin_ = nullptr, *contMax_ = nullptr, *highTarget_ = nullptr;
  QLineEdit *areaNumber_ = nullptr, *areaName_ = nullptr, *zoneNumber_ = nullptr, *zoneName_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* delete_ = nullptr;
  QWidget* mwPanel_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  QWidget* displayPage_ = nullptr;
  TDeviceSymbolGroup display_;
  TDeviceSymbolLink symbol_;
  bool fromSymbol_ = false;
};

}  // namespace ky
