// The grids on one LP variable or one tableau row that the LP dialogs show: a variable's cost
// segments, its reduced cost taken apart by constraint and by basic variable, and a row's
// marginal cost taken apart by basic variable. They read the tableau they are given (not
// owned) and are refreshed by their dialog after each move.
#pragma once

#include "grids/CaseElementGrids.h"

namespace ky {

class TLPTableau;
class TLPVariable;

// The segments of one variable; after a refresh the row of its present segment is current.
class TLPCostSegmentsGrid : public TKyStringGridPS {
 public:
  TLPCostSegmentsGrid(TPowerSystem* ps, TLPVariable* variable, int defaultColumnWidth = 75,
                      TKyStringGridCust* layout = nullptr);
  void SetVariable(TLPVariable* variable);
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::string PasteID() const override { return "LP Variable Cost Segments"; }

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TLPVariable* variable_;
};

// The reduced cost of a variable by constraint: the rows while the variable is nonbasic, each
// with its marginal cost, its coefficient at the variable and their product. Without rows the
// empty row reads "LP has not been solved"; for a basic variable "Basic", "Variable".
class TLPReducedCostDetailGrid : public TKyStringGridPS {
 public:
  TLPReducedCostDetailGrid(TPowerSystem* ps, TLPTableau* tableau, int defaultColumnWidth = 75,
                           TKyStringGridCust* layout = nullptr);
  // The variable and its index: the located columns move to it.
  void SetVariable(TLPVariable* variable, int index);
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::string PasteID() const override { return "LP Reduced Cost Details"; }

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TLPTableau* tableau_;
  TLPVariable* variable_ = nullptr;
  int index_ = 0;
};

// The reduced cost of a variable by basic variable: every row with how its basic variable
// moves per unit of the chosen variable (the tableau's sensitivity, computed on choosing).
class TLPReducedCostDetailGrid2 : public TKyStringGridPS {
 public:
  TLPReducedCostDetailGrid2(TPowerSystem* ps, TLPTableau* tableau, int defaultColumnWidth = 75,
                            TKyStringGridCust* layout = nullptr);
  void SetVariable(TLPVariable* variable, int index);
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::string PasteID() const override { return "LP Reduced Cost Details by Basic Variable"; }

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TLPTableau* tableau_;
};

// The marginal cost of a row by basic variable: every row with its basic variable's cost, the
// basis inverse entry at the chosen row and their product (the products add up to the chosen
// row's marginal cost).
class TLPRowMCDetailGrid : public TKyStringGridPS {
 public:
  TLPRowMCDetailGrid(TPowerSystem* ps, TLPTableau* tableau, int defaultColumnWidth = 75,
                     TKyStringGridCust* layout = nullptr);
  void SetRow(int rowNumber);
  int Row() const { return row_; }
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::string PasteID() const override { return "LP Row Marginal Cost Details"; }

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TLPTableau* tableau_;
  int row_ = 1;
};

}  // namespace ky
