// The bus marginal loss sensitivity form: the loss function the marginal losses are measured
// against (the solution option), the areas of the user-selected loss function, the
// calculation, and the results per bus and per generator.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "grids/CaseElementGrids.h"

class QButtonGroup;
class QTabWidget;
class QTableWidget;

namespace ky {

class TKyCaseChangeResponder;

class TKyBusLossStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyBusLossStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Bus Marginal Loss Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyGenLossStringGrid : public TKyGenStringGrid {
 public:
  explicit TKyGenLossStringGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Gen Marginal Loss Sensitivities"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TKyLossSensForm : public QWidget {
  Q_OBJECT

 public:
  enum Page { Buses, Generators, PageCount };

  TKyLossSensForm(QWidget* owner, TPowerSystem& ownerCase);
  ~TKyLossSensForm() override;

  // "Loss Function Type": the solution option, then the active grid again.
  void SetLossFunction(int function);
  int LossFunctionChosen() const;
  // The area list: its include cells follow the areas' include flags.
  void FillLossAreaGrid();
  // A left click released over a cell of the area list (Row counted among the area rows
  // from 0): on an include cell every selected area row takes the opposite of the clicked
  // area's flag; elsewhere nothing changes.
  void AreaCellClicked(int row, int column);
  // "Calculate Bus Marginal Loss Sensitivities".
  bool CalculateNow();

  QTableWidget* AreaGrid() const { return areas_; }
  QTabWidget* Pages() const { return pages_; }
  TKyStringGridPS& PageGrid(int page) const { return *grids_[page]; }

 private:
  void RefreshActiveGrid();

  TPowerSystem& case_;
  std::unique_ptr<TKyStringGridPS> grids_[PageCount];
  QButtonGroup* function_;
  QTableWidget* areas_;
  QTabWidget* pages_;
  std::shared_ptr<TKyCaseChangeResponder> responder_;
};

}  // namespace ky
