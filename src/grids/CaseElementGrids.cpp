// Case grids and the element grids of generators and AC branches (see CaseElementGrids.h).
#include "grids/CaseElementGrids.h"

#include <optional>

#include "case/PowerSystem.h"
#include "grids/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "objects/FieldTypeTable.h"

namespace ky {

bool KyAddLayoutColumn(TKyStringGridCust& layout, std::string_view variable, int location, int width, int decimals,
                       int digits) {
  if (variable.empty()) {
    layout.AddColumn(0, 0, false, width, decimals, digits);
    return true;
  }
  const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(variable);
  if (!field) return false;
  layout.AddColumn(*field, location, false, width, decimals, digits);
  return true;
}

TKyStringGridPS::TKyStringGridPS(int defaultColumnWidth, TKyStringGridCust* layout, const TKyObjectClass* recordClass,
                                 TPowerSystem* ps)
    : TKyDataModelStringGrid(defaultColumnWidth, layout, recordClass, nullptr, ps), ps_(ps) {}

void TKyStringGridPS::ShowLocalMenuItems(std::initializer_list<std::string_view> keys, bool visible) {
  for (std::string_view key : keys)
    if (TKyMenuItem* item = LocalMenu().Find(key)) item->Visible = visible;
}

std::vector<TKyObject*> TKyStringGridPS::SelectedRecordsWithinRows() const {
  std::vector<TKyObject*> records;
  const TKyGridRect& s = Selection();
  if (s.Top < 1 || s.Bottom > RecordCount()) return records;
  for (int row = s.Top; row <= s.Bottom; ++row)
    if (TKyObject* record = GetRecord(row)) records.push_back(record);
  return records;
}

TKyGenStringGrid::TKyGenStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout)
    : TKyStringGridPS(defaultColumnWidth, layout, &TGen::StaticClass(), ps) {}

TKyLineStringGrid::TKyLineStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout)
    : TKyStringGridPS(defaultColumnWidth, layout, &TTRLine::StaticClass(), ps) {}

}  // namespace ky
