// The "Injection Groups" dialog and the Add Participation Points dialog over their editors
// (dialogs/injection/InjectionGroupEditor.h), and the registration that opens the first for
// the grids' requests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "grids/forms/GridContainerForms.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ky {

class IInjectionGroupPort;
class TInjectionGroup;
class TInjectionGroupEditor;
class TKyObject;
class TKyPPointGrid;
class TPowerSystem;
class TfrmKyDataObject;
class TfrmReturnObject;

class TfrmPPoints : public TKyMultipleStringGridContainerForm {
  Q_OBJECT

 public:
  // For the group, or for a new group made of the elements when Group is null.
  TfrmPPoints(QWidget* owner, TPowerSystem& ps, IInjectionGroupPort& port, TInjectionGroup* group,
              const std::vector<TKyObject*>& elements = {});
  ~TfrmPPoints() override;

  TInjectionGroupEditor& Editor() const { return *editor_; }
  TKyPPointGrid& PointGrid() const { return *grid_; }
  // The "Custom" tab: the custom fields and memo of the case's group of the shown name
  // (cleared for a group not stored yet), written into it whenever the copy is stored.
  TfrmKyDataObject* CustomFrame() const { return custom_; }
  QTabWidget* Pages() const { return tabs_; }
  // The commands of the buttons (the input boxes are the widget's part).
  void NewGroup();
  void RenameGroup();
  void InsertPoints();
  // Shows the editor's state: list, statistics, the grid's group.
  void ShowState();

  QComboBox* comboName = nullptr;
  QPushButton *btnDefineNew = nullptr, *btnDelete = nullptr, *btnSave = nullptr, *btnRename = nullptr,
              *btnInsert = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
  QLineEdit *txtNumGens = nullptr, *txtNumLoads = nullptr, *txtNumSShunts = nullptr, *txtTotalGenPF = nullptr,
            *txtTotalLoadPF = nullptr, *txtTotalSShuntMvarPF = nullptr, *txtTotalLoadMvarPF = nullptr;

 private:
  TPowerSystem& ps_;
  IInjectionGroupPort& port_;
  std::unique_ptr<TInjectionGroupEditor> editor_;
  std::unique_ptr<TKyPPointGrid> grid_;
  QWidget* gridView_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  // The group the custom tab was last loaded from (by address and name, since a deleted
  // group's address may come back); the frame starts loaded from none.
  const TInjectionGroup* customGroup_ = nullptr;
  std::string customName_;
  // False (with the message shown and the tab brought up) when the custom tab refuses.
  bool CustomAccepted();
  bool filling_ = false;
};

class TfrmAddPPoints : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmAddPPoints(QWidget* owner, TPowerSystem& ps, IInjectionGroupPort& port, TInjectionGroup& group);

  // "Add ->" and "<- Remove"; the rule is read from the active tab's controls.
  void AddChosen();
  void RemoveSelected();
  void FillExistingPoints();
  void UpdateAddButton();
  // The chosen objects of the active tab.
  std::vector<TKyObject*> Chosen() const;

  QTabWidget* pages = nullptr;
  // Per tab (Gens, Loads, Shunts, Groups): the factor choices, the value and custom list.
  QButtonGroup* rules[4] = {};
  QLineEdit* values[4] = {};
  QComboBox* customs[4] = {};
  QCheckBox* recalculate[3] = {};
  QCheckBox* chkIncludeGroupPoints = nullptr;
  TfrmReturnObject* choosers[3] = {};
  QListWidget* lisGroups = nullptr;
  QListWidget* lisExistingPoints = nullptr;
  QRadioButton* rbSortByNumber = nullptr;
  QPushButton *btnAdd = nullptr, *btnRemove = nullptr;
  QLabel* panTop = nullptr;

 private:
  TPowerSystem& ps_;
  IInjectionGroupPort& port_;
  TInjectionGroup& group_;
};

// "Injection Group Maintenance": zeroes the factors of offline units' points of the group.
class TfrmInjectionGroupMaintenance : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TfrmInjectionGroupMaintenance(QWidget* owner, TPowerSystem& ps, IInjectionGroupPort& port, TInjectionGroup* group);

  QPushButton* btnZeroOffline = nullptr;
  QPushButton* btnClose = nullptr;
};

// Grids' and diagrams' requests for "Injection Groups" open TfrmPPoints; later calls do
// nothing.
void RegisterInjectionGroupDialogs();

}  // namespace ky
