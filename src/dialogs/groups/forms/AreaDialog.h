// "Area Dialog" over TAreaEditor (dialogs/groups/AreaEditor.h): the area's interchange and
// study transactions (the grid of AreaStudyTransGrid.h), its automatic control options and
// the area control mode with its slack settings, its OPF reserves, its custom fields, and
// grids of its tie lines, buses, generators and loads.
#pragma once

#include <array>
#include <memory>

#include "grids/forms/GridContainerForms.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace ky {

class IObjectDialogPort;
class TAreaEditor;
class TKyAreaStudyTransactionStringGrid;
class TArea;
class TfrmKyDataObject;
class TfrmOPFBGReservesForm;
class TKyStringGrid;
class TKyStringGridView;
class TPowerSystem;

class TAreaRunOptions : public TKyMultipleStringGridContainerForm {
 public:
  // Shows the area at the 1-based slot of the case's area table.
  TAreaRunOptions(QWidget* owner, TPowerSystem& ps, IObjectDialogPort& port, int slot);
  ~TAreaRunOptions() override;

  TAreaEditor& Editor() const { return *editor_; }
  // The study-transaction grid of the "Info / Interchange" page, bound to the area shown.
  TKyAreaStudyTransactionStringGrid& Transactions() const { return *transactions_; }
  void ShowArea();
  void ReadControls();
  bool Save();
  void FillTransactions();
  // The reference text and its Find... button only for a kind that names an object.
  void UpdateCostReference();
  // The figures shown and never written (AreaSummaryShown).
  void ShowSummary();
  // The grid of the Tie Lines (0), Buses (1), Gens (2) or Loads (3) page, bound to the area
  // shown; null without an area.
  TKyStringGrid* PageGrid(int index) const;
  // The tab at Index shown: a grid page takes the bars and its grid becomes the active one
  // and is refreshed; on another page the bars go back to the Tie Lines page and no grid is
  // active.
  void ShowGridPage(int index);
  // Every open grid window is refreshed after a change of the case: when the area the grid
  // pages list has gone from the case meanwhile (an empty area deleted in the areas' grid),
  // they are made again for the area the dialog's number finds now (none: no grids), and the
  // study-transaction grid is bound to that area.
  void RefreshGrids() override;

  QComboBox *areanumber = nullptr, *AreaName = nullptr, *SlackBus = nullptr, *comboInjectionGroup = nullptr,
            *SuperArea = nullptr;
  // The cost reference: the kind, the group or bus it names, and the chooser of that object.
  QButtonGroup* rgCostOfEnergyAndLossesReferenceType = nullptr;
  QLineEdit* edCostOfEnergyAndLossesReferenceString = nullptr;
  QPushButton* btnFindEnergyAndLossesReference = nullptr;
  QPushButton *FindByNumber = nullptr, *FindByName = nullptr, *btnOK = nullptr, *btnSave = nullptr,
              *btnCancel = nullptr, *btnSetParFac = nullptr, *btnFind = nullptr;
  QToolButton *SpinUp = nullptr, *SpinDown = nullptr;
  QLineEdit *UnspecifiedStudyMW = nullptr, *Tolerance = nullptr, *LoadMWMultValue = nullptr,
            *LoadMvarMultValue = nullptr;
  QLabel *HourlyCost = nullptr, *BaseMW = nullptr, *ACE = nullptr, *GenUp = nullptr, *GenDown = nullptr,
         *genparfac = nullptr, *fLambda = nullptr;
  // The summary totals (rows as TAreaSummary::Totals; MW, Mvar), the LMP figures and the
  // generator costs.
  std::array<std::array<QLabel*, 2>, 7> totals{};
  std::array<QLabel*, 4> lmp{};
  std::array<QLabel*, 3> genCosts{};
  QCheckBox* chkMultipleIslands = nullptr;
  QCheckBox *ReportLimits = nullptr, *autoShunt = nullptr, *autoxf = nullptr, *cbGenMWLimits = nullptr,
            *fEDIncludeLossPF = nullptr, *fAreaStudyTransactionsShowAll = nullptr, *cbIGSlackEnforceAGC = nullptr,
            *cbIGSlackEnforcePosLoad = nullptr, *cbIGSlackEnforceGenMWLimits = nullptr, *rbUseConstantPF = nullptr;
  QDoubleSpinBox *rsePFQMult = nullptr, *rseIGLoadChange = nullptr;
  QButtonGroup* AreaControl = nullptr;
  // Holds the study-transaction grid; the bars dock around it on the Info / Interchange page.
  QWidget* StudyTransPanel = nullptr;
  QTabWidget* pages = nullptr;
  // The OPF page: the area's reserve requirements and results.
  TfrmOPFBGReservesForm* reserves = nullptr;
  // The area's custom fields and memo, written on Save when edited.
  TfrmKyDataObject* custom = nullptr;
  // The primary label of the shown area ("no labels" without one).
  QLabel* PrimaryLabel() const { return primaryLabel_; }

 private:
  QLabel* primaryLabel_ = nullptr;
  TPowerSystem& ps_;
  IObjectDialogPort& port_;
  std::unique_ptr<TAreaEditor> editor_;
  std::unique_ptr<TKyAreaStudyTransactionStringGrid> transactions_;
  TKyStringGridView* transactionsView_ = nullptr;  // goes before its grid
  // The grids of the area's tie lines, buses, generators and loads, made again for each
  // area shown; the views go before their grids.
  void MakeGrids(TArea* area);
  // Each grid page docks the bars around its holder, which holds the grid's view.
  std::array<QWidget*, 4> gridPages_{}, gridHolders_{};
  std::array<std::unique_ptr<TKyStringGrid>, 4> grids_;
  std::array<TKyStringGridView*, 4> views_{};
  TArea* gridArea_ = nullptr;
};

}  // namespace ky
