// The edit-mode dialog "Generator Options" of one generator, or of a new one at a bus: its
// key and status, power and voltage control with the capability curve, wind control, the
// cost models with the bid curve, and the machine's fault parameters. The dialog keeps the
// key of the generator it shows and finds it again; its save is SaveGenEntries.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/generators/GenEditor.h"
#include "dialogs/generators/forms/BusDropDowns.h"
#include "dialogs/generators/forms/DeviceSymbolGroup.h"
#include "dialogs/generators/forms/GenStabilityTab.h"
#include "dialogs/generators/forms/ReserveOfferTab.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace ky {

class TKyObject;
class TPowerSystem;
class TfrmKyDataObject;
class TGen;

class TGenDisplayOptions : public QDialog {
  Q_OBJECT

 public:
  // BusLists: the bus number and name are lists of the case's buses (the run-mode dialog).
  explicit TGenDisplayOptions(QWidget* owner = nullptr, bool busLists = false);
  ~TGenDisplayOptions() override;

  // Shows the generator (null: a new one at bus NewBus under NewID). Symbol: the diagram
  // symbol the dialog edits with the generator (a new one drawn with it leaves the MW for
  // the user to type); without one, the first symbol of the generator's key on the link's
  // window. The "Display Information" page shows only with a symbol.
  void LoadFromGen(TGen* gen, TPowerSystem& ps, int newBus = 0, const std::string& newID = "1",
                   const TDeviceSymbolLink& symbol = {});

  // Link To New Generator with the generator the object chooser gave: the symbol shows it
  // after the user's confirmation, its keys recorded for undo in one group.
  void LinkToGen(TGen* gen);

  // The commands.
  bool SaveToGen();  // Save
  void OKClick();    // Save, then close unless refused
  void SpinUp();     // the next generator of the case's table
  void SpinDown();   // the previous one
  void UseCapClick();
  void WindModeClick();
  void WindStep(bool up);
  void CostModelClick();
  void MVABaseExit();
  void FuelCostExit();
  void InsertCapabilityPoint(int column);
  void DeleteCapabilityPoint(int column);
  // Find By Number and Find By Name (FromField: Enter in the bus number or name itself, which
  // falls back to the bus's first generator); a miss is told and the dialog stays.
  void FindByNumberClick(bool fromField = false);
  void FindByNameClick(bool fromField = false);
  // The object chooser's callback: the dialog shows that generator.
  void MoveToObject(TGen* gen);
  // Labels ...: the label manager of the shown generator; the panel shows its primary label.
  void LabelsClick();
  // Delete (edit mode, without a symbol): asks, deletes, then shows the generator now in its
  // slot or the one before; closes when none is left.
  void DeleteClick();
  // Convert Cubic to Linear with the break-point count of NumBP, from the coefficients as
  // typed; the case takes the curve with the save.
  void ConvertClick();
  // Change beside the area or the zone: the chosen group's number and name are shown; the
  // case takes them with the save.
  void ChangeGroup(const TKyObject* chosen);

  TGenKey ShownKey() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  QLineEdit* Edit(const char* name) const;
  QTabWidget* Pages() const { return pages_; }
  const TReserveOfferTab& Reserves() const { return reserves_; }
  const TDeviceSymbolLink& Symbol() const { return symbol_; }
  QTableWidget* BidGrid() const { return bids_; }
  QTableWidget* CapabilityGrid() const { return cap_; }
  QComboBox* WindMode() const { return windMode_; }
  QDoubleSpinBox* WindPowerFactor() const { return windPF_; }
  QCheckBox* UseCap() const { return useCap_; }
  TfrmKyDataObject* CustomPage() const { return custom_; }
  QSpinBox* BreakPoints() const { return numBP_; }
  QPushButton* DeleteButton() const { return delete_; }
  // The "Stability" tab's pages (null while the transient-stability forms are not installed).
  IGenStabilityPage* StabilityPage() const { return stability_.get(); }
  // Opens the "Stability" tab on the page of a kind of model (0 machines ... 4 other models).
  void ShowStabilityKindPage(int kind);

 protected:
  // Closing, however it closes: the symbol is no longer a new one and brings its width back
  // within its size.
  void done(int result) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The save of the entries read from the controls; the run-mode dialog saves otherwise.
  virtual TGenSaveResult SaveEntries(TGenEntries& entries);
  // Runs after every fill.
  virtual void AfterLoad() {}
  TPowerSystem* Case() const { return ps_; }
  const TLoadedTexts& Loaded() const { return loaded_; }
  const TGenEntries& Entries() const { return entries_; }
  IObjectDialogPort& Port() const { return *port_; }
  // The row of OK, Save, Delete and Cancel, for buttons of the run-mode dialog's own.
  QBoxLayout* ButtonRow() const { return buttonRow_; }
  // Run mode: the reserve and owner pages are shown only (the run-mode dialog's changes go
  // out as events and never change owners or groups) and nothing is deleted.
  void ShowReservesOnly();

 private:
  void Show(const TGenEntries& e);
  TGenEntries Read() const;
  void ApplyViewRule();
  // Shows the generator found, or tells that none was found by the text of Field.
  void ShowFound(TGen* gen, const char* field);

  TPowerSystem* ps_ = nullptr;
  std::unique_ptr<TKyBusDropDowns> busLists_;
  TGenKey shown_;
  TGenEntries entries_;
  TLoadedTexts loaded_;
  double mvaBase_ = 100;
  double fuelCost_ = 1;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QTabWidget* pages_ = nullptr;
  QComboBox *status_ = nullptr, *fuel_ = nullptr, *unit_ = nullptr, *windMode_ = nullptr;
  QCheckBox *agc_ = nullptr, *enforce_ = nullptr, *avr_ = nullptr, *useCap_ = nullptr, *grounded_ = nullptr;
  QDoubleSpinBox* windPF_ = nullptr;
  QRadioButton* costModel_[3] = {};
  QWidget *cubic_ = nullptr, *piecewise_ = nullptr;
  QTableWidget *bids_ = nullptr, *cap_ = nullptr;
  QPushButton *ok_ = nullptr, *save_ = nullptr, *delete_ = nullptr;
  QBoxLayout* buttonRow_ = nullptr;
  QPushButton *changeArea_ = nullptr, *changeZone_ = nullptr;
  QCheckBox* defaultOwner_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  QWidget* convert_ = nullptr;
  QSpinBox* numBP_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  TReserveOfferTab reserves_;
  TDeviceSymbolGroup display_;
  QWidget* displayPage_ = nullptr;
  TDeviceSymbolLink symbol_;
  bool storesReserves_ = true;
  double windTarget_ = 0;
  bool windStepping_ = false;
  std::unique_ptr<IGenStabilityPage> stability_;
  TGen* stabilityGen_ = nullptr;
};

}  // namespace ky
