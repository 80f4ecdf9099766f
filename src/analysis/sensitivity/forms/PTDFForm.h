// The PTDF window: the user picks a seller and a buyer (area, zone, super area, slack,
// injection group or bus), the window stores them as the case's transfer direction,
// calculates the power transfer distribution factors and lists them per branch, interface,
// nomogram interface, area, zone, generator and phase shifter above a percentage threshold.
#pragma once

#include <QWidget>

#include <memory>

#include "case/Direction.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/GroupGrids.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TInterface;
class TKyCaseChangeResponder;
class TKyTransferSides;

// Registers the PTDF result layouts when the start-up has not (tests, a bare case).
void RegisterPTDFGridLayouts();

// The threshold of the lists (a fraction: PTDFShowAbove / 100).
double PTDFListThreshold();

class TKyLinePTDFStringGrid : public TKyBasicLineStringGrid {
 public:
  explicit TKyLinePTDFStringGrid(TPowerSystem* ps);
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
  std::vector<TKyObject*> SourceRecords() override;

 private:
  bool nomogram_;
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

  TTransactionDistributionFactor& Direction() { return direction_; }
  QComboBox* SellerBox() const;
  QComboBox* BuyerBox() const;
  QTabWidget* Pages() const { return pages_; }
  QDoubleSpinBox* ThresholdBox() const { return threshold_; }
  QLineEdit* LossIncreaseEdit() const { return lossIncrease_; }
  QButtonGroup* MethodGroup() const { return method_; }
  QPushButton* CalculateButton() const { return calculate_; }
  TKyStringGridPS& PageGrid(int page) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdateLossIncrease();

  TPowerSystem& case_;
  TTransactionDistributionFactor direction_;
  double lossFraction_ = 0;
  std::unique_ptr<TKyStringGridPS> grids_[PageCount];
  TKyTransferSides* sides_;
  QButtonGroup* method_;
  QCheckBox* autoUpdate_;
  QCheckBox* areaZoneFilters_;
  QDoubleSpinBox* threshold_;
  QLineEdit* lossIncrease_;
  QPushButton* calculate_;
  QTabWidget* pages_;
  std::shared_ptr<TKyCaseChangeResponder> responder_;
};

}  // namespace ky
