// The window "Present Case Topological Differences from the Base Case": a summary page, three
// pages with one grid per kind of element (added, removed, in both), and a page that builds a
// bus swap list from the base case's buses to the present case's. It sends its grids to a
// spreadsheet, writes the differences as an auxiliary file, writes its grids as tab-separated
// text and loads an auxiliary file into the case.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "case/tools/TopologyCompare.h"
#include "grids/RenumberTools.h"
#include "grids/TopologyGrids.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace ky {

class TKyStringGridView;
class TPSBaseCase;

class TfrmBaseCaseTopologyCompare : public TRootDialogForm {
  Q_OBJECT

 public:
  TfrmBaseCaseTopologyCompare(QWidget* owner, TPSBaseCase* baseCase, TPowerSystem& present);
  ~TfrmBaseCaseTopologyCompare() override;

  // Refreshes the added and in-both grids, relinks the base case to the present case,
  // refreshes the removed grids and fills the summary.
  void RefreshAll();
  void FillSummary();

  // The grids a send or a text file takes for the send option, in their order: the in-both
  // grids, then the removed ones, then the added ones, each set from the last kind back to
  // buses.
  std::vector<TKyStringGrid*> GridsToSend(int sendOption);
  // "Save To Aux File" into the named file, keyed by numbers or names; false with the reason
  // shown when it failed.
  bool SaveToAuxFile(const std::string& fileName, bool byName);
  // "Save to Text File": the grids of the send option as tab-separated text, one block per
  // grid under its caption.
  bool SaveToTextFile(const std::string& fileName);

  QTabWidget* Pages() const { return pages_; }
  QTabWidget* AddedTabs() const { return addedTabs_; }
  QTabWidget* RemovedTabs() const { return removedTabs_; }
  QTabWidget* BothTabs() const { return bothTabs_; }
  QTableWidget* SummaryTable() const { return summary_; }
  QPlainTextEdit* Memo(int page) const { return memos_[static_cast<std::size_t>(page)]; }
  QComboBox* SendOption() const { return sendOption_; }
  QCheckBox* AssumeMissingGroups() const { return assumeMissing_; }
  QCheckBox* UseFiltersForAux() const { return useFilters_; }
  QPushButton* SetupSwapButton() const { return setupSwap_; }
  TKySwapBusStringGrid& SwapGrid() { return *swapGrid_; }

 private:
  QWidget* ElementPage(QTabWidget*& tabs, QPlainTextEdit*& memo, int set);
  QWidget* SwapPage();
  void SendToExcel();
  void SaveAuxClicked();
  void SaveTextClicked();
  void LoadAuxClicked();
  void SetupSwapList();
  void ShowActiveGrid();

  TPowerSystem& present_;
  TPSBaseCase* base_;
  std::array<std::unique_ptr<TTopologicalNewElementStringGrid>, KyTopologyKindCount> added_;
  std::array<std::unique_ptr<TTopologicalNewElementStringGrid>, KyTopologyKindCount> both_;
  std::array<std::unique_ptr<TTopologicalRemovedElementStringGrid>, KyTopologyKindCount> removed_;
  std::unique_ptr<TKySwapBusStringGrid> swapGrid_;
  std::vector<TKyStringGridView*> views_;
  QTabWidget* pages_;
  QTabWidget* addedTabs_ = nullptr;
  QTabWidget* removedTabs_ = nullptr;
  QTabWidget* bothTabs_ = nullptr;
  QTableWidget* summary_ = nullptr;
  std::array<QPlainTextEdit*, 4> memos_{};
  QComboBox* sendOption_;
  QCheckBox* assumeMissing_;
  QCheckBox* useFilters_;
  QPushButton* setupSwap_ = nullptr;
  QRadioButton* filteredBuses_ = nullptr;
  QCheckBox* sameNumber_ = nullptr;
  QCheckBox* areaMatch_ = nullptr;
  QCheckBox* unmatched_ = nullptr;
};

}  // namespace ky
