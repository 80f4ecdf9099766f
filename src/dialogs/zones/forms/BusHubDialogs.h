// The bus hub dialog ("Bus Hub Dialog": a hub's totals, OPF results, PTDF type, member buses
// and corridors) and the transmission corridor dialog ("Transmission Corridor Dialog": a
// corridor's lines, direct flow and flow-through buses). Their data, finds and saves are the
// bus hub editor's; the hub is kept by number and the corridor by its pair of hub numbers.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/groups/BusHubEditor.h"
#include "dialogs/groups/BusHubGrids.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TfrmKyDataObject;
class TKyStringGridView;

class TPowerSystem;

class TBusHubDialog : public QDialog {
  Q_OBJECT

 public:
  // The hub at the 0-based slot of the case's hub list (none outside it).
  TBusHubDialog(TPowerSystem& ps, int index, QWidget* owner = nullptr);
  ~TBusHubDialog() override;

  void LoadFromHub(int index);
  // The commands.
  void FindByNumberClick();
  void FindByNameClick();
  void SpinUp();
  void SpinDown();
  void PTDFTypeClick(int type);  // written at once
  void SaveClick();
  void OKClick();

  int ShownNumber() const { return nav_.ShownNumber(); }
  TPowerSystem& Case() const { return ps_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QComboBox* NumberBox() const { return number_; }
  QComboBox* NameBox() const { return name_; }
  QLineEdit* Edit(const char* name) const;
  QButtonGroup* PTDFType() const { return ptdf_; }
  TKyBusHubBusGrid& Buses() const { return *busGrid_; }
  TKyTransmissionCorridorGrid& Corridors() const { return *corridorGrid_; }
  QTabWidget* Pages() const { return pages_; }
  TfrmKyDataObject* Memo() const { return memo_; }

 private:
  TPowerSystem& ps_;
  TBusHubNavigator nav_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
  bool loading_ = false;
  std::unique_ptr<TKyBusHubBusGrid> busGrid_;
  std::unique_ptr<TKyTransmissionCorridorGrid> corridorGrid_;

  QComboBox *number_ = nullptr, *name_ = nullptr;
  QButtonGroup* ptdf_ = nullptr;
  TKyStringGridView *buses_ = nullptr, *corridors_ = nullptr;
  QTabWidget* pages_ = nullptr;
  TfrmKyDataObject* memo_ = nullptr;
  QPushButton* save_ = nullptr;
};

class TTransmissionCorridorDialog : public QDialog {
  Q_OBJECT

 public:
  TTransmissionCorridorDialog(TPowerSystem& ps, TCorridorKey key, QWidget* owner = nullptr);
  ~TTransmissionCorridorDialog() override;

  void LoadFromCorridor(TCorridorKey key);
  void NumberSelect(int item);
  void SpinUp();
  void SpinDown();
  void SaveClick();
  void OKClick();

  TCorridorKey Shown() const { return shown_; }
  TPowerSystem& Case() const { return ps_; }
  QComboBox* NumberBox() const { return number_; }
  QComboBox* NameBox() const { return name_; }
  QLineEdit* Edit(const char* name) const;
  TKyTCBusStringGrid& Buses() const { return *busGrid_; }
  TKyTCLineStringGrid& Lines() const { return *lineGrid_; }

 private:
  TPowerSystem& ps_;
  TCorridorKey shown_;
  std::vector<TCorridorItem> items_;
  bool loading_ = false;
  std::unique_ptr<TKyTCBusStringGrid> busGrid_;
  std::unique_ptr<TKyTCLineStringGrid> lineGrid_;
  QComboBox *number_ = nullptr, *name_ = nullptr;
  TKyStringGridView *buses_ = nullptr, *lines_ = nullptr;
};

// The windows the grids, the hub dialog's corridor page and a bus hub symbol open: shown
// without waiting, freed when closed, owned by the main window (by the modal window up, if
// any), so that they go with their case. An open hub window of the case is re-targeted to the
// hub at the 0-based list slot and brought up; every open corridor window of the case takes
// the corridor, and a new one is made only when none is open.
TBusHubDialog& ShowBusHubWindow(TPowerSystem& ps, int index);
TTransmissionCorridorDialog& ShowCorridorWindow(TPowerSystem& ps, TCorridorKey key);

}  // namespace ky
