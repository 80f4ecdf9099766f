// The PTDF window: the user picks a seller and a buyer (area, zone, super area, slack,
// injection group or bus), the window stores them as the case's transfer direction,
// calculates the power transfer distribution factors and lists them per branch, interface,
// nomogram interface, area, zone, generator and phase shifter above a percentage threshold.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "case/Direction.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/GroupGrids.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QStackedWidget;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TInterface;
class TKyCaseChangeResponder;
class TKyTransferSides;
class TfrmMWMile;
class TKyForm;

// Registers the PTDF result layouts when the start-up has not (tests, a bare case).
void RegisterPTDFGridLayouts();

// The threshold of the lists (a fraction: PTDFShowAbove / 100).
double PTDFListThreshold();

class TKyLinePTDFStringGrid : public TKyBasicLineStringGrid {
 public:
  explicit TKyLinePTDFStringGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Line PTDF Records"; }
  bool IncludeRecord(TTRLine& branch) const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyInterfacePTDFStringGrid : public TKyStringGridPS {
 public:
  // Nomogram: the nomogram interfaces, else the plain ones (the exact class).
  TKyInterfacePTDFStringGrid(TPowerSystem* ps, bool nomogram);
  std::string PasteID() const override { return "Interface Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;

 protected:
  // ListAll: every interface of the kind that passes the filter (no threshold); an own
  // unsaved layout.
  TKyInterfacePTDFStringGrid(TPowerSystem* ps, bool nomogram, bool listAll);
  std::vector<TKyObject*> SourceRecords() override;

  bool nomogram_;
  bool listAll_ = false;
};

// The case's transfer directions, by number and then name. The local menu inserts
// directions automatically and reads and writes them in the older text format.
class TKyDirectionStringGrid : public TKyElementStringGrid {
 public:
  explicit TKyDirectionStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Direction Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  // Insert and Show Dialog: the direction dialog on a new direction or the row's, modally;
  // then the grid and AfterChange (the PTDF window's refresh).
  void DoInsert() override;
  void DoShowDialog() override;
  // "Auto Insert Directions": the insertion dialog on the case; after an insertion the grid
  // and AfterChange follow. The number inserted, -1 when none.
  int AutoInsert();
  std::function<void()> AfterChange;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

// The multiple-direction grids: the key columns, then one column per included direction
// (location = the direction's index in the case's list), headed by the direction's name.
class TKyLineMatrixPTDFStringGrid : public TKyLinePTDFStringGrid {
 public:
  explicit TKyLineMatrixPTDFStringGrid(TPowerSystem* ps);
  bool IncludeRecord(TTRLine&) const override { return true; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  std::u16string GetColHeader(int col) const override;
};

class TKyInterfaceMatrixPTDFStringGrid : public TKyInterfacePTDFStringGrid {
 public:
  TKyInterfaceMatrixPTDFStringGrid(TPowerSystem* ps, bool nomogram);
  void SetDefaultData(TKyStringGridCust& layout) override;
  std::u16string GetColHeader(int col) const override;
};

class TKyAreaPTDFStringGrid : public TKyAreaStringGrid {
 public:
  explicit TKyAreaPTDFStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Area PTDF Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

class TKyZonePTDFStringGrid : public TKyZoneStringGrid {
 public:
  explicit TKyZonePTDFStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Zone PTDF Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

class TKyGenPTDFStringGrid : public TKyGenStringGrid {
 public:
  explicit TKyGenPTDFStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Gen PTDF Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

class TKyPhaseShifterPTDFStringGrid : public TKyXFStringGrid {
 public:
  explicit TKyPhaseShifterPTDFStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Phase Shifter PTDF Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TTransactionDistributionFactors : public QWidget {
  Q_OBJECT

 public:
  // Result pages, in the order of the tabs.
  enum Page { Lines, Interfaces, NomogramInterfaces, Areas, Zones, Generators, PhaseShifters, PageCount };

  TTransactionDistributionFactors(QWidget* owner, TPowerSystem& ownerCase);
  ~TTransactionDistributionFactors() override;

  // Seller and buyer: the kind (0 area .. 5 bus) of each side and its box.
  void SetSellerKind(int kind);
  void SetBuyerKind(int kind);
  int SellerKind() const;
  int BuyerKind() const;
  // The object of a side's box and the slack bus of its island (null for none).
  TKyObject* GetSellerFromBox(TBus** islandSlack = nullptr) const;
  TKyObject* GetBuyerFromBox(TBus** islandSlack = nullptr) const;
  // Fills the boxes of the sides asked for from their kinds.
  void FillTransactorBoxes(bool buyer, bool seller);
  // Stores the boxes' objects as the case direction; checks them (message on refusal).
  bool CheckSellerAndBuyer();
  // "Calculate PTDFs": false when refused or the calculation failed (message shown).
  bool CalculatePTDFs();
  // "Reverse Buyer/Seller": swaps kinds and boxes, then calculates.
  bool ReverseBuyerSeller();
  // After case data changed (change events of kind 1 arrive here on the main thread).
  void RefreshAfterChange();
  // Shows the active page's list again.
  void PageChanged();
  // "Directions": Single (one seller and buyer) or Multiple (the case's included directions).
  void SetMultipleMode(bool multiple);
  bool MultipleMode() const { return multiple_; }
  // The memory check of a multiple calculation: true when it may run (asks when less than a
  // tenth of the physical memory would stay available). Needed: the estimate in bytes.
  bool ConfirmDirectionsMemory(std::int64_t* needed = nullptr);
  // The grid of a result page in the present mode.
  TKyStringGridPS& ActiveGrid(int page) const;
  TKyDirectionStringGrid& DirectionGrid() const { return *directionGrid_; }
  QCheckBox* StoreLinesBox() const { return storeLines_; }
  QCheckBox* StoreInterfacesBox() const { return storeInterfaces_; }

  TTransactionDistributionFactor& Direction() { return direction_; }
  TKyTransferSides& Sides() const { return *sides_; }
  QComboBox* SellerBox() const;
  QComboBox* BuyerBox() const;
  QTabWidget* Pages() const { return pages_; }
  QDoubleSpinBox* ThresholdBox() const { return threshold_; }
  QLineEdit* LossIncreaseEdit() const { return lossIncrease_; }
  QButtonGroup* MethodGroup() const { return method_; }
  QPushButton* CalculateButton() const { return calculate_; }
  TKyStringGridPS& PageGrid(int page) const;
  // "Calculate MW-Distance": the MW-distance dialog of the direction's transfer on the
  // program's settings of the tool, enabled while the direction has a seller and a buyer
  // object (neither the slack).
  void ShowMWDistance();
  QPushButton* MWDistanceButton() const { return mwDistance_; }
  // How the dialog runs (modal by default).
  void SetMWDistanceRunner(std::function<void(TfrmMWMile&)> runner) { runMWDistance_ = std::move(runner); }
  // "Visualize ...": the case diagram that is active (the last active one) swaps its flow
  // visualization and branch pie style with the ones kept here (PTDFs and the PTDF pies the
  // first time), so that a second click shows the flows it showed before. The caption names
  // what the next click shows; disabled for a consolidated case.
  void Visualize();
  void UpdateVisualizeCaption();
  QPushButton* VisualizeButton() const { return visualize_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateLossIncrease();
  void UpdateResultTabs();
  void EnableMWDistance();
  // The active case diagram of this case (else the last active one); null when none.
  TKyForm* CaseOneline() const;
  void SaveOnelineVisualization();

  TPowerSystem& case_;
  TTransactionDistributionFactor direction_;
  double lossFraction_ = 0;
  std::unique_ptr<TKyStringGridPS> grids_[PageCount];
  TKyTransferSides* sides_;
  bool multiple_ = false;
  std::unique_ptr<TKyStringGridPS> matrix_[3];
  std::unique_ptr<TKyDirectionStringGrid> directionGrid_;
  QButtonGroup* mode_;
  QWidget* sidesPanel_;
  QGroupBox* directionsFrame_;
  QCheckBox* storeLines_;
  QCheckBox* storeInterfaces_;
  QWidget* thresholdPanel_;
  QStackedWidget* stacks_[3];
  QButtonGroup* method_;
  QCheckBox* autoUpdate_;
  QCheckBox* areaZoneFilters_;
  QDoubleSpinBox* threshold_;
  QLineEdit* lossIncrease_;
  QPushButton* calculate_;
  QPushButton* mwDistance_;
  QPushButton* visualize_;
  std::int16_t savedFlowViz_ = 0;
  std::uint8_t savedPieStyle_ = 0;
  std::function<void(TfrmMWMile&)> runMWDistance_;
  QTabWidget* pages_;
  std::shared_ptr<TKyCaseChangeResponder> responder_;
};

}  // namespace ky
