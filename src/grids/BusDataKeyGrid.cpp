// The grid of a bus data key list (see BusDataKeyGrid.h).
#include "grids/BusDataKeyGrid.h"

#include "foundation/DateTime.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/BusFieldTypes.h"
#include "network/records/BusDataKey.h"

namespace ky {

namespace {
// The field that SetDefaultData places twice, at locations 0 and 1, once for each value of a key's
// bus.
constexpr std::uint16_t kKeyValue = 260;  // OPFCNAin
}  // namespace

TBusDataKeyGrid::TBusDataKeyGrid(TBusDataKeyList& list, int defaultColumnWidth, TKyStringGridCust* layout)
    : TKyStringGrid(defaultColumnWidth, layout), list_(list) {}

const TKyObjectClass* TBusDataKeyGrid::GetRecordClass() const { return &TBusDataKey::StaticClass(); }

void TBusDataKeyGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The second argument is the location and the fourth the width, so this leading column has no
  // width of its own; the columns below take the grid's default width.
  layout.AddColumn(0, 0, false, 0, 0, 0);
  const int width = defaultColumnWidth_;
  for (std::uint16_t field : {busfield::BusNum, busfield::BusName, busfield::BusNomVolt}) layout.AddColumn(field, 0, false, width, 2, 8);
  layout.AddColumn(busfield::AreaName, 0, false, width, 0, 8);
  for (int location : {0, 1}) layout.AddColumn(kKeyValue, location, false, width, 4, 8);
}

void TBusDataKeyGrid::SetLocalMenuOptions() {
  TKyStringGrid::SetLocalMenuOptions();
  if (TKyMenuItem* item = MenuItem("KYS_PMI_ShowDialog")) item->Visible = false;
}

void TBusDataKeyGrid::RefreshData() {
  // The test stands before the inherited refresh so that the time is stamped while a reload is
  // still pending. A refresh that needs no reload keeps the earlier time, and it stays 0 until the
  // first one.
  if (NeedsReload()) refreshTime_ = NowInSeconds();
  TKyStringGrid::RefreshData();
}

std::vector<TKyObject*> TBusDataKeyGrid::SourceRecords() {
  std::vector<TKyObject*> keys;
  keys.reserve(static_cast<std::size_t>(list_.Count()));
  // The pointers are borrowed from the list; an empty list gives no rows.
  for (int k = 0; k < list_.Count(); ++k) keys.push_back(list_.GetKey(k));
  return keys;
}

}  // namespace ky
