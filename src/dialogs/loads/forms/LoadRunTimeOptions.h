// The run-mode dialog "Load Options" of one load: its base model (constant power, current
// and impedance parts), its present consumption and bus voltage with the minimum-voltage
// note, and its OPF benefit model and curve. The dialog keeps the key of the load it shows;
// its save is SaveLoadRunEntries.
#pragma once

#include <memory>

#include <QDialog>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/generators/forms/BusDropDowns.h"
#include "dialogs/generators/forms/ReserveOfferTab.h"
#include "dialogs/loads/LoadRunEditor.h"
#include "dialogs/loads/forms/LoadDialogPages.h"
#include "dialogs/loads/forms/LoadStabilityTab.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace ky {

class TPowerSystem;
class TBusLoad;
class TfrmKyDataObject;

class TLoadRunTimeOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TLoadRunTimeOptions(QWidget* owner = nullptr);
  ~TLoadRunTimeOptions() override;

  void LoadFromLoad(TBusLoad* load, TPowerSystem& ps);
  bool SaveToLoad();  // Save
  // Save, then close; a refused save keeps the dialog open with the input.
  void OKClick();
  // The walk to the next (Up) or previous load; a beep at either end.
  void SpinClick(bool up);
  // Find By Number and Find By Name (FromField: Enter in the bus number or name itself, which
  // falls back to the bus's first load); a miss is told and the dialog stays.
  void FindByNumberClick(bool fromField = false);
  void FindByNameClick(bool fromField = false);
  // The object chooser's callback: the dialog shows that load.
  void MoveToObject(TBusLoad* load);
  QGroupBox* FaultCurrents() const { return currents_; }
  void BenefitModelClick();

  TLoadKey ShownKey() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QLineEdit* Edit(const char* name) const;
  QTableWidget* BenefitGrid() const { return page_.Bids; }
  QLabel* MinVoltNote() const { return note_; }
  const TReserveOfferTab& Reserves() const { return reserves_; }
  TfrmKyDataObject* CustomPage() const { return custom_; }
  // Labels ...: the label manager of the shown load; the panel shows its primary label.
  void LabelsClick();
  // The "Stability" tab (null while the stability forms are not installed); with States
  // its terminal and state values, else its load characteristics.
  ILoadStabilityPage* StabilityPage() const { return stability_.get(); }
  void ShowStabilityPage(bool states);
  QTabWidget* Pages() const { return pages_; }

 private:
  TLoadRunEntries Read() const;
  void ApplyViewRule();
  void ShowFound(TBusLoad* load, const char* field);
  bool eventFilter(QObject* watched, QEvent* event) override;

  TPowerSystem* ps_ = nullptr;
  std::unique_ptr<TKyBusDropDowns> busLists_;
  TLoadKey shown_;
  TLoadRunEntries entries_;
  TLoadedTexts loaded_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QComboBox* status_ = nullptr;
  QLabel* note_ = nullptr;
  TBenefitPage page_;
  QPushButton* save_ = nullptr;
  TReserveOfferTab reserves_;
  QTabWidget* pages_ = nullptr;
  QWidget* faultPage_ = nullptr;
  QGroupBox* currents_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  std::unique_ptr<ILoadStabilityPage> stability_;
  TBusLoad* stabilityLoad_ = nullptr;
};

}  // namespace ky
