// The windows of the OPF result grids: OPF areas, buses, zones, DC lines, loads and
// generators, each a grid container of its own. The area and generator windows open the
// cost curve windows from their grids' menus. RegisterOPFResultForms makes them case
// information displays.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "grids/forms/KyGridContainerForm.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace ky {

class TKyOPFAreaStringGrid;
class TKyOPFBusStringGrid;
class TKyOPFDCLStringGrid;
class TKyOPFGenStringGrid;
class TKyOPFInterfaceStringGrid;
class TKyOPFLineStringGrid;
class TKyOPFLoadStringGrid;
class TKyOPFPSStringGrid;
class TKyOPFSuperAreaStringGrid;
class TKyOPFVarStringGrid;
class TKyCaseChangeResponder;
class TKyGenericDataModel;
class TKyOPFzoneStringGrid;
class TPowerSystem;

class TOPFAreaRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFAreaRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFAreaStringGrid& AreaGrid() const;
};

class TOPFBusRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFBusRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFBusStringGrid& BusGrid() const;
};

class TOPFZoneRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFZoneRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFzoneStringGrid& ZoneGrid() const;
};

class TOPFDCLRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFDCLRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFDCLStringGrid& DCLineGrid() const;
};

class TOPFLoadRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFLoadRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFLoadStringGrid& LoadGrid() const;
};

class TOPFGenRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFGenRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFGenStringGrid& GenGrid() const;
};

class TOPFPSRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFPSRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFPSStringGrid& PSGrid() const;
};

class TOPFSuperAreaRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFSuperAreaRecList(QWidget* owner, TPowerSystem& ps);
  TKyOPFSuperAreaStringGrid& SuperAreaGrid() const;
};

// "OPF Constraints Records": the branches, interfaces and nomogram interfaces whose limits
// the OPF enforces, each page with the enforcement switches of its kind (written through at
// once) and the view choices kept with the case. The nomogram page is shown only while the
// case holds a nomogram interface.
class TOPFConstraintRecList : public TRootDialogForm {
  Q_OBJECT

 public:
  enum TPage { Lines, Interfaces, NomogramInterfaces };
  TOPFConstraintRecList(QWidget* owner, TPowerSystem& ps, TPage page);
  ~TOPFConstraintRecList() override;
  QTabWidget* Pages() const { return pages_; }
  TKyOPFLineStringGrid& LineGrid() const { return *lines_; }
  TKyOPFInterfaceStringGrid& InterfaceGrid() const { return *interfaces_; }
  TKyOPFInterfaceStringGrid& NomogramGrid() const { return *nomograms_; }
  // A control by its caption (null when none).
  QWidget* Control(const QString& caption) const;
  // The case changed: the nomogram page and the interface group follow the case. Change
  // events of case data (from grids and auxiliary files) call it on the main thread.
  void CaseChanged();
  TPowerSystem& Case() const { return *case_; }
  // The case the window shows, as its data models.
  std::vector<TKyGenericDataModel*> DataModels() const;
  // A case read anew under the same name takes the old one's place in the window.
  void DataModelReplaced(TKyGenericDataModel* model, bool flag) override;
  // Opens the limit monitoring settings of the case (the main window sets it).
  std::function<void(TPowerSystem& ps)> ShowLimitMonitoring;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ReloadLines();
  void ReloadInterfaces();
  TPowerSystem* case_;
  std::shared_ptr<TKyCaseChangeResponder> changes_;
  QTabWidget* pages_ = nullptr;
  QWidget* nomogramPage_ = nullptr;
  QGroupBox* interfaceGroup_ = nullptr;
  QLabel* nomogramNote_ = nullptr;
  bool radialInfoShown_ = false;
  std::unique_ptr<TKyOPFLineStringGrid> lines_;
  std::unique_ptr<TKyOPFInterfaceStringGrid> interfaces_;
  std::unique_ptr<TKyOPFInterfaceStringGrid> nomograms_;
};

// The raw OPF variables (the main window opens it).
class TOPFVarList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TOPFVarList(QWidget* owner, TPowerSystem& ps);
  TKyOPFVarStringGrid& VarGrid() const;
};

// "OPF Reserve Requirements Results": a page per record kind (generators, loads, areas,
// zones, super areas); the page shown is refreshed.
class TfrmOPFReserveResultsGridForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  enum TPage { Generators, Loads, Areas, Zones, SuperAreas };
  TfrmOPFReserveResultsGridForm(QWidget* owner, TPowerSystem& ps, TPage page = Areas);
  ~TfrmOPFReserveResultsGridForm() override;
  QTabWidget* Pages() const { return pages_; }
  TKyStringGrid& Grid(TPage page) const { return *grids_[static_cast<std::size_t>(page)]; }

 private:
  QTabWidget* pages_ = nullptr;
  std::array<std::unique_ptr<TKyStringGrid>, 5> grids_;
};

// Registers the displays ReserveRequirementsResultsOPF, AreaOPF, BranchOPF, BusOPF, DCLineOPF,
// GenOPF, LoadOPF, InterfaceOPF, NomogramInterfaceOPF, BranchPhaseShifterOPF, SuperAreaOPF and
// ZoneOPF.
void RegisterOPFResultForms();

}  // namespace ky
