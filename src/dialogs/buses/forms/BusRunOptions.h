// The run-mode dialog "Bus Information" of one bus: its groups, voltage, devices, shunts, load
// sequence admittances (for a bus with loads) and marginal costs, with buttons that open the dialogs of its first load, generator and
// switched shunt. Voltage, angle, status and the fault entries are written back only in Edit mode. It keeps the number
// of the bus it shows; its data and save are the run-mode bus editor's.
#pragma once

#include <QDialog>
#include <QTabWidget>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/buses/BusEditor.h"
#include "dialogs/buses/BusRunEditor.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ky {

class TfrmKyDataObject;
class TPowerSystem;

class TBusRunOptions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TBusRunOptions(TPowerSystem& ps, QWidget* owner = nullptr);

  void LoadFromBus(int number);
  // The commands.
  void FindByNumberClick();
  void FindByNameClick();
  void SpinUp();
  void SpinDown();
  // The dialog of the bus's first load (0), generator (1) or switched shunt (2); the dialog
  // shows the bus again afterwards.
  void DeviceButtonClick(int kind);
  // The dialog of the bus's owner (0) or substation (1), not waited for; nothing when the
  // bus has none.
  void GroupButtonClick(int kind);
  // The flows at the bus into the shared quick power flow list.
  void QuickFlowsClick();
  // The label manager of the bus; the primary label is shown again afterwards.
  void LabelsClick();
  void OKClick();

  int ShownNumber() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QLineEdit* Edit(const char* name) const;
  QComboBox* NumberBox() const { return number_; }
  QComboBox* NameBox() const { return name_; }
  QTabWidget* Pages() const { return pages_; }
  bool FaultPageShown() const { return pages_->isTabVisible(faultPage_); }
  bool FaultVoltagesShown() const { return pages_->isTabVisible(faultVoltagePage_); }
  bool FaultCurrentsShown() const { return pages_->isTabVisible(faultCurrentPage_); }
  QRadioButton* Connected() const { return connected_; }
  TfrmKyDataObject* Custom() const { return custom_; }
  QCheckBox* SlackBus() const { return slack_; }
  QListWidget* Regulators() const { return regulators_; }

 private:
  TPowerSystem& ps_;
  int shown_ = 0;
  TBusRunEntries entries_;
  TLoadedTexts loaded_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QComboBox *number_ = nullptr, *name_ = nullptr;
  QRadioButton *connected_ = nullptr, *disconnected_ = nullptr;
  QCheckBox* slack_ = nullptr;
  QTabWidget* pages_ = nullptr;
  int faultPage_ = -1, faultVoltagePage_ = -1, faultCurrentPage_ = -1;
  QGroupBox *loadCurrent_ = nullptr, *shuntCurrent_ = nullptr;
  QPushButton *loadButton_ = nullptr, *genButton_ = nullptr, *shuntButton_ = nullptr;
  QPushButton *ownerButton_ = nullptr, *subButton_ = nullptr;
  QListWidget* regulators_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  QWidget* geographyPage_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
};

}  // namespace ky
