// The record windows of the case information grids: one window per kind of element record
// (buses, generators, loads, switched shunts, GE motors, load benefit models), the DC line
// window with its tabs, the fault analysis and contingency generator windows, the limit
// violation list and the shortest path window; the "Save Data" dialog of the grids' file
// saves; and the start-up registration of the windows in the case information display
// registry.
#pragma once

#include <memory>

#include "grids/forms/KyGridContainerForm.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace ky {

class TBus;
class TKyBusShortPathStringGrid;
class TKyBusStringGrid;
class TKyDCLStringGrid;
class TKyGenStringGrid;
class TKyMTDCStringGrid;
class TKyAllMTDCStringGrid;
class TKyViolStringGrid;
class TLimitViol;
class TPowerSystem;

// Makes a grid whole (AfterConstruction) and hands it over.
template <class TGrid, class... TArgs>
std::unique_ptr<TGrid> KyMakeGrid(TArgs&&... args) {
  auto grid = std::make_unique<TGrid>(std::forward<TArgs>(args)...);
  grid->AfterConstruction();
  return grid;
}

// ---- Single-grid record windows (one class each, so that each keeps its placement) ----

class TBusRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TBusRecList(QWidget* owner, TPowerSystem& ps, void* onelineForm = nullptr);
};

class TGenRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  // OutageList: only the open generators ("Generator Outages").
  TGenRecList(QWidget* owner, TPowerSystem& ps, bool outageList = false, void* onelineForm = nullptr);
};

class TLoadRRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TLoadRRecList(QWidget* owner, TPowerSystem& ps, void* onelineForm = nullptr);

 protected:
  // A subclass window brings its own load grid.
  TLoadRRecList(QWidget* owner, std::unique_ptr<TKyStringGrid> grid, const QString& caption);
};

class TSShuntRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TSShuntRecList(QWidget* owner, TPowerSystem& ps, void* onelineForm = nullptr);
};

class TGEMotorRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TGEMotorRecList(QWidget* owner, TPowerSystem& ps);
};

// The load benefit models; while one is open the bid point fields are offered.
class TKyLoadLinearBenefitList : public TLoadRRecList {
  Q_OBJECT
 public:
  TKyLoadLinearBenefitList(QWidget* owner, TPowerSystem& ps, void* onelineForm = nullptr);
  ~TKyLoadLinearBenefitList() override;
};

// The limit violations of a PV scenario.
class TLimRecList : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TLimRecList(QWidget* owner, TPowerSystem& ps, void* onelineForm = nullptr);
  // The records from Head on become the list (not owned).
  void SetViolations(TLimitViol* head);
  TKyViolStringGrid& ViolationGrid() const;
};

// A window of analysis data made with its grid and caption (the fault and contingency
// generator windows).
class TKyAnalysisGridForm : public TKyStringGridContainerForm {
  Q_OBJECT
 public:
  TKyAnalysisGridForm(QWidget* owner, std::unique_ptr<TKyStringGrid> grid, const QString& caption);
};

// The windows of the registry ids 82-84, 92-94, 96-98 and 100 for the case; null for another
// id.
TKyAnalysisGridForm* KyMakeAnalysisGridForm(QWidget* owner, TPowerSystem& ps, int displayId);

// ---- "DC Line Records" ----

class TfrmDCLines : public TRootDialogNonKyForm {
  Q_OBJECT
 public:
  TfrmDCLines(QWidget* owner, TPowerSystem& ps, void* onelineForm = nullptr);
  ~TfrmDCLines() override;

  QTabWidget* PageControl1() const { return pages_; }
  QTabWidget* pcMTDC() const { return mtdcPages_; }
  // The outer and inner tab indexes of the registry ids 17 and 22-25.
  void ShowDisplay(int displayId);
  TKyDCLStringGrid& DCLineGrid() const { return *dcLines_; }
  TKyMTDCStringGrid& MTDCGrid() const { return *records_; }
  // The flat grid of an inner tab (1 buses, 2 converters, 3 lines).
  TKyAllMTDCStringGrid& FlatGrid(int tab) const { return *flat_[tab - 1]; }
  // How often each grid was refreshed by a page change (tests).
  int Refreshes(int outer, int inner) const { return refreshes_[outer][inner]; }

 private:
  void PageControl1Change();
  void pcMTDCChange();

  std::unique_ptr<TKyDCLStringGrid> dcLines_;
  std::unique_ptr<TKyMTDCStringGrid> records_;
  std::unique_ptr<TKyAllMTDCStringGrid> flat_[3];
  QTabWidget* pages_ = nullptr;
  QTabWidget* mtdcPages_ = nullptr;
  int refreshes_[2][4] = {};
};

// ---- "Shortest Path Between Buses" ----

class TBusPathForm : public TRootDialogForm {
  Q_OBJECT
 public:
  TBusPathForm(QWidget* owner, TPowerSystem& ps, void* onelineForm, TBus* startBus);
  ~TBusPathForm() override;

  TKyBusShortPathStringGrid& Grid() const { return *grid_; }
  QComboBox* StartChooser() const { return start_; }
  QComboBox* EndChooser() const { return end_; }
  QCheckBox* ConsiderLineStatus() const { return closedOnly_; }
  QPushButton* CalculatePath() const { return calculate_; }
  // The bus a chooser names (its number, or a listed "number name" text); null when none.
  TBus* ChosenBus(const QComboBox* chooser) const;
  // The case was replaced or changed: the path is forgotten, then the grid refreshes.
  void DataModelReplaced(TKyGenericDataModel* model, bool flag) override;
  void DataModelChanged(TKyGenericDataModel* model) override;

 private:
  void Calculate();

  TPowerSystem& ps_;
  std::unique_ptr<TKyBusShortPathStringGrid> grid_;
  QComboBox* start_ = nullptr;
  QComboBox* end_ = nullptr;
  QCheckBox* closedOnly_ = nullptr;
  QPushButton* calculate_ = nullptr;
};

// ---- "Save Data" ----

// The grids' save form: the file (with the filters), "Identify objects by" Number or Name,
// and "Save only records listed in this display".
class TfrmkygridSaveAux : public TRootDialogForm {
  Q_OBJECT
 public:
  TfrmkygridSaveAux(QWidget* owner, const QString& filter, int filterIndex, bool showSaveOnlyListed);
  QLineEdit* FileName() const { return file_; }
  QRadioButton* ByNumber() const { return byNumber_; }
  QRadioButton* ByName() const { return byName_; }
  QCheckBox* chkSaveOnlyListed() const { return onlyListed_; }
  int FilterIndex() const { return filterIndex_; }

 private:
  void Browse();

  QString filter_;
  int filterIndex_;
  QLineEdit* file_ = nullptr;
  QRadioButton* byNumber_ = nullptr;
  QRadioButton* byName_ = nullptr;
  QCheckBox* onlyListed_ = nullptr;
};

// Registers the record windows in the case information display registry and gives the case
// grids the shortest path window (start-up).
void RegisterCaseGridForms();
// The records window of a registry id for the case (shown by the caller); null for an id of
// no window here.
QWidget* KyMakeCaseInfoDisplay(QWidget* owner, TPowerSystem& ps, int displayId, void* onelineForm = nullptr);

}  // namespace ky
