// The grid of a three-winding transformer's windings, the "mathematically equivalent
// two-winding transformers" its dialog shows: the transformer grid's layout over the
// windings that exist, primary, secondary and tertiary in this order.
#pragma once

#include <functional>
#include <vector>

#include "grids/BranchGrids.h"

namespace ky {

class T3WXFormer;

class T3WXFStringGrid : public TKyXFStringGrid {
 public:
  // Shown answers the transformer the grid lists (the dialog finds it again by its key);
  // null lists nothing.
  T3WXFStringGrid(TPowerSystem* ps, std::function<T3WXFormer*()> shown, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Three Winding Transformer Windings"; }
  // Lists the transformer's windings again (after a load or a change of the windings).
  void Reload();
  // An edit of a winding's owners refreshes every open grid window (owner grids list them).
  void CellEdited(int col, int row) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  std::function<T3WXFormer*()> shown_;
};

}  // namespace ky
