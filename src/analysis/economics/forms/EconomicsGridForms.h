// The windows of the economics grids: the generators of each cost model, the points of one
// bid or reserve requirement curve class, the market power analysis with its line marks and
// generator results, and the dialog of the cross-compound ID pairs.
//
// The plain functions at the end open them; the model explorer, the main window's commands
// and the cost curve options dialog call them.
#pragma once

#include <memory>

#include "grids/forms/KyGridContainerForm.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ky {

class TCrossCompoundIDList;
class TKyGenCostStringGrid;
class TKyMarketPowerAnalysisObject;
class TKyMPAGenStringGrid;
class TKyMPALineStringGrid;
class TKyStringGridView;
class TPowerSystem;
class TSpecificObjectBidClass;

// The generators using cubic cost models; the approximation asks in its own dialog.
class TGenCubicCostRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TGenCubicCostRecList(QWidget* owner, TPowerSystem& ps);
  TKyGenCostStringGrid& CostGrid() const;
};

// The generators using piecewise linear cost models. The open windows are counted
// (KyOpenLinearModelLists) from before the grid is made, as the load benefit windows are.
class TGenLinearCostRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TGenLinearCostRecList(QWidget* owner, TPowerSystem& ps);
  ~TGenLinearCostRecList() override;
  TKyGenCostStringGrid& CostGrid() const;
};

// All generators with the columns of both cost models.
class TGenLinearCubicCostRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TGenLinearCubicCostRecList(QWidget* owner, TPowerSystem& ps);
  TKyGenCostStringGrid& CostGrid() const;
};

// Every point of one curve point class, captioned with the class's pretty name.
class TSpecificObjectBidStringGridForm : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TSpecificObjectBidStringGridForm(QWidget* owner, TPowerSystem& ps, const TSpecificObjectBidClass& cls);
};

// "Market Power Analysis Form": the lines to mark on one tab, the generators' results on the
// other; "Do Analysis" decomposes, "Set Values" shows the raw sensitivities.
class TMarketPowerAnaFrm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  TMarketPowerAnaFrm(QWidget* owner, TPowerSystem& ps);
  ~TMarketPowerAnaFrm() override;
  void DoAnalysis();
  void SetValues();
  TKyMPALineStringGrid& LineGrid() const { return *lineGrid_; }
  TKyMPAGenStringGrid& GenGrid() const { return *genGrid_; }
  QTabWidget* Pages() const { return pages_; }
  QCheckBox* VisualizeBox() const { return visualize_; }
  QPushButton* DoAnalysisButton() const { return doAnalysis_; }
  QPushButton* SetValuesButton() const { return setValues_; }

 private:
  void ShowResults();

  TPowerSystem& ps_;
  TKyMarketPowerAnalysisObject& analysis_;
  std::unique_ptr<TKyMPALineStringGrid> lineGrid_;
  std::unique_ptr<TKyMPAGenStringGrid> genGrid_;
  TKyStringGridView* lineView_ = nullptr;
  TKyStringGridView* genView_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QCheckBox* visualize_ = nullptr;
  QPushButton* doAnalysis_ = nullptr;
  QPushButton* setValues_ = nullptr;
};

// "How to identify cross-compound units": the program's ID pairs; Add puts a pair in, the
// Delete key takes the selected ones out (after asking). The list is kept in the settings
// store after each change.
class TfrmCrossCompoundID : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TfrmCrossCompoundID(QWidget* owner, TCrossCompoundIDList* list = nullptr);
  QListWidget* PairList() const { return pairs_; }
  QLineEdit* FirstID() const { return id1_; }
  QLineEdit* SecondID() const { return id2_; }
  QPushButton* AddButton() const { return add_; }
  // Adds the typed pair; false (with the message for an empty ID) when none was added.
  bool AddPair();
  // Removes the selected pairs, asking for each (Yes, No, All); answers how many went.
  int DeleteSelected();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Save();

  TCrossCompoundIDList& list_;
  QListWidget* pairs_ = nullptr;
  QLineEdit* id1_ = nullptr;
  QLineEdit* id2_ = nullptr;
  QPushButton* add_ = nullptr;
};

// Opens (shows, not modal) the window of a cost model (0 cubic, 1 linear, -1 all).
TKyStringGridContainerForm* KyShowCostModelGridForm(QWidget* owner, TPowerSystem& ps, int costModel);
// Opens the grid of every point of the class.
TSpecificObjectBidStringGridForm* KyShowObjectBidGridForm(QWidget* owner, TPowerSystem& ps,
                                                          const TSpecificObjectBidClass& cls);
// Opens the market power analysis form of the case.
TMarketPowerAnaFrm* KyShowMarketPowerForm(QWidget* owner, TPowerSystem& ps);
// Opens the window of an economics explorer entry (ids 14-16 and 109-121); null for a folder
// or an unknown id.
QWidget* KyOpenEconomicsExplorerEntry(QWidget* owner, TPowerSystem& ps, int id);

}  // namespace ky
