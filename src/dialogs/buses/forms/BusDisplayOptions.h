// The edit-mode dialog "Bus Options" of one bus, or of a new one: number, name, nominal
// voltage, labels, area, zone, owner and substation, voltage and slack box, the load of a new
// bus and the bus shunt, the position and the custom fields. It
// keeps the number of the bus it shows and finds it again; its save is SaveBusEntries.
#pragma once

#include <QDialog>
#include <QTabWidget>

#include <array>
#include <utility>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/buses/BusEditor.h"
#include "dialogs/generators/forms/DeviceSymbolGroup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ky {

class TBus;
class TBusObject;
class TfrmKyDataObject;
class TPowerSystem;

class TBusDisplayOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TBusDisplayOptions(QWidget* owner = nullptr);

  // Shows the bus (null: a new bus).
  void LoadFromBus(TBus* bus, TPowerSystem& ps, TBusDialogMode mode);
  // The bus symbol of a case diagram the dialog was opened from (null: none), set before
  // the first load. The symbol links to the bus each save leaves it on (a renumbering
  // renumbers the symbols of its diagram; answered No, the symbol keeps the shown bus); a
  // bus with a symbol is deleted from its diagram, not here. Its look (size, width,
  // orientation, shape) is shown on page "Display" and written by each accepted save; a
  // symbol not linked yet first takes the drawing defaults of the nominal voltage, shown on
  // the page again whenever the nominal voltage is typed.
  void SetSymbol(TBusObject* symbol) { symbol_ = symbol; }
  bool Applied = false;

  bool ApplyChanges();  // Save
  void OKClick();       // Save, then close unless refused
  void SpinUp();
  void SpinDown();
  // The label manager of the bus; the primary label is shown again afterwards.
  void LabelsClick();
  // Find By Number (false) or Find By Name (true).
  void FindClick(bool byName);
  // "Add or Edit Bus Load": the load dialog of the bus's first load, or of a new load "1 ".
  void ViewLoadClick();
  // A number typed into a group box; "Change" of a group box (the chooser of its groups).
  void GroupNumberChange(TBusGroupBox box);
  // The nominal voltage typed: a symbol not linked yet shows the drawing defaults of that
  // voltage (0 while it is no number).
  void VoltageChange();
  void ChangeGroupClick(TBusGroupBox box);
  // Deletes the bus shown after the question (with everything at it; the diagram objects
  // of each lose their link) and shows the bus now in its place, or closes when none is left.
  void DeleteClick();
  QPushButton* DeleteButton() const { return delete_; }
  // "Link to New Bus" with the bus chosen (null: nothing): the message when the symbol shows
  // it already, else the question; Yes links the symbol to it (recorded for undo) and shows it.
  void LinkToNewBusClick(TBus* chosen);

  int ShownNumber() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QLineEdit* Edit(const char* name) const;
  QCheckBox* SystemSlack() const { return slack_; }
  QTabWidget* Pages() const { return pages_; }
  TfrmKyDataObject* Custom() const { return custom_; }
  bool FaultPageShown() const { return pages_->isTabVisible(pages_->indexOf(faultPage_)); }
  bool DisplayPageShown() const { return pages_->isTabVisible(pages_->indexOf(displayPage_)); }
  TDeviceSymbolGroup& Look() { return look_; }
  QComboBox* Shape() const { return shape_; }

 private:
  void Show(const TBusEntries& e);
  // The number and name boxes of a group.
  std::pair<QLineEdit*, QLineEdit*> GroupBoxes(TBusGroupBox box) const;
  TBusEntries Read() const;

  // Links the symbol to the bus the save leaves it on.
  void FollowSymbol(const TBusSaveResult& result, int shownBefore);

  TPowerSystem* ps_ = nullptr;
  TBusObject* symbol_ = nullptr;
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
  QLineEdit *ownerNumber_ = nullptr, *ownerName_ = nullptr, *subNumber_ = nullptr, *subName_ = nullptr;
  QCheckBox* slack_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* delete_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  std::array<QPushButton*, 2> spin_{};
  QPushButton *findNumber_ = nullptr, *findName_ = nullptr, *chooser_ = nullptr, *viewLoad_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget *geographyPage_ = nullptr, *faultPage_ = nullptr, *displayPage_ = nullptr;
  TDeviceSymbolGroup look_;
  QComboBox* shape_ = nullptr;
  bool newSymbol_ = false;  // the symbol was not linked when the dialog opened
  TfrmKyDataObject* custom_ = nullptr;
};

}  // namespace ky
