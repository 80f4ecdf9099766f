// The grid of the transformer impedance correction tables: one row per table, its number
// and name, then tap and factor column pairs for as many points as the longest listed table
// has, at least 11 and at most 49 pairs; the pairs are laid out anew at every rebuild.
#pragma once

#include "grids/CaseElementGrids.h"

namespace ky {

class TKyXFCorStringGrid : public TKyElementStringGrid {
 public:
  explicit TKyXFCorStringGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Transformer Correction Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void RefreshData() override;
  void DoShowDialog() override;
  void DoInsert() override;
  // The number of point pairs the layout shows.
  int PointPairs() const;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  void LayOutPointPairs(int points);
};

}  // namespace ky
