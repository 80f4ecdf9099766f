/*
 * Lists the binding branches and interfaces stored on one time point. SetTimePoint marks the
 * records changed, and SourceRecords then wraps each stored entry in a row object that the grid
 * itself owns.
 */
#include "analysis/timestep/grids/TimePointBindingGrid.h"

#include "analysis/timestep/TimePoint.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/CompactDataLists.h"

namespace ky {

TTimeDomainOPFBindGrid::TTimeDomainOPFBindGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyStringGridPS(100, layout, &TKyTimePointBindingObject::StaticClass(), ps) {}

void TTimeDomainOPFBindGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 8);
  layout.AddColumn(469, 0, false, 100, 0, 8);
  layout.AddColumn(118, 0, false, 220, 0, 8);
  layout.AddColumn(204, 1, false, 220, 0, 8);
  layout.AddColumn(140, 0, false, 100, 2, 8);
}

void TTimeDomainOPFBindGrid::SetTimePoint(TKyOPFTimePoint* point) {
  point_ = point;
  MarkRecordsChanged();
  RefreshDisplay();
}

std::vector<TKyObject*> TTimeDomainOPFBindGrid::SourceRecords() {
  // Destroys the row objects of the previous call, so pointers from an earlier result must not be
  // kept. Without a point the grid has no rows.
  records_.clear();
  std::vector<TKyObject*> rows;
  if (!point_) return rows;
  for (const TKyCompactDataList* list : {&point_->BindingBranches, &point_->BindingInterfaces})
    for (int i = 0; i < list->Count(); ++i) {
      const auto* entry = dynamic_cast<const TKyOneSingleOneStringObject*>(list->Item(i));
      // Entries of another type make no row, so there can be fewer rows than entries.
      if (!entry) continue;
      records_.push_back(std::make_unique<TKyTimePointBindingObject>(entry->Object, entry->Value, entry->Text));
      rows.push_back(records_.back().get());
    }
  return rows;
}

}  // namespace ky
