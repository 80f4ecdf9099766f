// The points of every generator's reactive capability curve, one row each (a row also shows
// its generator's fields). Show Dialog and Insert on a point open its generator's dialog;
// Insert on an empty grid opens the dialog of a new generator.
#pragma once

#include "grids/CaseElementGrids.h"

namespace ky {

class TGenVarLimStringGrid : public TKyElementStringGrid {
 public:
  explicit TGenVarLimStringGrid(TPowerSystem* ps, int columnWidth = 80, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoShowDialog() override;
  void DoInsert() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

}  // namespace ky
