// The edit-mode dialog "Load Options": a load is created, edited, moved, renamed or deleted.
// It shows the load's key and place, its base model and its OPF benefit data; the spin
// buttons walk through the case's loads and the find buttons open a load by its key. The
// dialog keeps the key of the load it shows; its save is SaveLoadEditEntries, and a refused
// OK keeps the dialog open with its input.
#pragma once

#include <QDialog>

#include <memory>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/loads/LoadEditor.h"
#include "dialogs/generators/forms/DeviceSymbolGroup.h"
#include "dialogs/generators/forms/ReserveOfferTab.h"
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

class TKyObject;
class TPowerSystem;
class TBusLoad;
class TfrmKyDataObject;

class TLoadDisplayOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TLoadDisplayOptions(QWidget* owner = nullptr);
  ~TLoadDisplayOptions() override;

  // Fills the dialog with the load, or without one with the load of ID at the bus numbered
  // BusNumber, else with a new load there. Symbol: the load's diagram symbol the dialog was
  // opened from (Delete is hidden then, and a new load drawn with it asks for its constant
  // power); without one, the first symbol of the load's key on the link's window is shown.
  void LoadFromLoad(TBusLoad* load, const std::string& id, int busNumber, TPowerSystem& ps,
                    const TDeviceSymbolLink& symbol = {});
  // The default drawing values of load symbols at the load's bus kV into the display group.
  void ApplySymbolDefaults();
  // Link To New Load with the load the object chooser gave: the symbol shows it after the
  // user's confirmation, its keys recorded for undo in one group.
  void LinkToLoad(TBusLoad* load);
  bool SaveToLoad();  // Save
  void OKClick();
  void SpinClick(bool up);
  // Change beside the area, zone or owner with the object the chooser gave; ticking "Same
  // Owner as Terminal Bus"; the object chooser's callback of Find ....
  void ChangePlace(const TKyObject* chosen);
  void DefaultOwnerClick();
  void MoveToObject(TBusLoad* load);
  void FindByNumberClick();
  void FindByNameClick();
  void DeleteClick();
  void BenefitModelClick();

  TLoadKey ShownKey() const { return fill_.Shown; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QLineEdit* Edit(const char* name) const;
  QTableWidget* BenefitGrid() const { return page_.Bids; }
  QCheckBox* DefaultOwner() const { return defaultOwner_; }
  const TReserveOfferTab& Reserves() const { return reserves_; }
  TfrmKyDataObject* CustomPage() const { return custom_; }
  // Labels ...: the label manager of the shown load; the panel shows its primary label.
  void LabelsClick();
  const TDeviceSymbolGroup& SymbolGroup() const { return display_; }
  const TDeviceSymbolLink& Symbol() const { return symbol_; }
  // The "Stability" tab (the load's dynamic-model pages with what it inherits); null while
  // the transient-stability forms installed none. A load not made yet has it disabled.
  ILoadStabilityPage* StabilityPage() const { return stability_.get(); }

 protected:
  // Closing, however it closes: the symbol is no longer a new one and brings its width back
  // within its size.
  void done(int result) override;

 private:
  TLoadEditEntries Read() const;
  void Show(const TLoadEditEntries& e);
  void NotFound(const QString& where);
  void ShowPlaceChoice(const TLoadPlaceEntries& place);
  TLoadPlaceEntries ShownPlace() const;

  TPowerSystem* ps_ = nullptr;
  TLoadEditFill fill_;
  TLoadedTexts loaded_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QComboBox* status_ = nullptr;
  QCheckBox* defaultOwner_ = nullptr;
  TBenefitPage page_;
  QPushButton* delete_ = nullptr;
  TReserveOfferTab reserves_;
  QTabWidget* pages_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  TDeviceSymbolGroup display_;
  TDeviceSymbolLink symbol_;
  bool fromSymbol_ = false;
  QPushButton* linkToNewLoad_ = nullptr;
  std::unique_ptr<ILoadStabilityPage> stability_;
  TBusLoad* stabilityLoad_ = nullptr;
};

}  // namespace ky
