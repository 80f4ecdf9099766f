// The grids of a unit-commitment run: one row per time point of the run, one matrix column per
// generator of the run (status, price, output, profit) or per area or super area (needed,
// assumed price, actual and difference of generation), each under its own saved layout; and
// the generators' commitment data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"

namespace ky {

class TKyUCMainObject;

// A page of the run's results: caption, grid (layout) id and the matrix field.
struct TKyUCGridPage {
  const char* Caption;
  int GridId;
  std::uint16_t Field;
  int Decimals;
};
// The eight pages in the order the window shows them.
const std::vector<TKyUCGridPage>& KyUCGridPages();

class TKyUCTimePointGrid : public TKyStringGridPS {
 public:
  TKyUCTimePointGrid(TPowerSystem* ps, const TKyUCGridPage& page, int defaultColumnWidth = 80);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;
  void SetLocalMenuOptions() override;
  // A matrix column is named after its generator, area or super area.
  std::u16string GetColHeader(int col) const override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TKyUCGridPage page_;
};

// The case's generators with the data a run reads from them (saved layout "GenUC").
class TKyUCGenStringGrid : public TKyGenStringGrid {
 public:
  explicit TKyUCGenStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75);
  void SetDefaultData(TKyStringGridCust& layout) override;
};
inline constexpr int KyGridGenUC = 244;

}  // namespace ky
