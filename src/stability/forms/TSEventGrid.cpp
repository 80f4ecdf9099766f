/*
 * Lists the case's stability events straight from the shared event vector, holding no copies, so
 * rows and records are the same objects. The base grid gets its rows from Candidates and a cheap
 * fingerprint of them from TableSignature. Editing leaves through the OpenEventDialog hook, and
 * the rows are refreshed once the hook returns.
 */
#include "stability/forms/TSEventGrid.h"

#include <cstdint>

#include "grids/CaseGridLayouts.h"
#include "stability/records/TSEvents.h"

namespace ky {

TKyTSEventInputGrid::TKyTSEventInputGrid(TPowerSystem* ps, TTSEventObjectVector& events, int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &TTSEventObject::StaticClass(), ps, nullptr), events_(events) {
  EmptyText1 = "None";
  EmptyText2 = "Defined";
}

std::vector<TKyObject*> TKyTSEventInputGrid::Candidates() const {
  std::vector<TKyObject*> list;
  for (int i = 1; i <= events_.Count(); ++i) list.push_back(events_.Get(i));
  return list;
}

std::optional<double> TKyTSEventInputGrid::TableSignature() const {
  std::uint64_t signature = static_cast<std::uint64_t>(events_.Count());
  // Multiplying before each address is mixed in makes the order count as well as the membership.
  // An event edited in place keeps its address, so the signature does not change for it.
  for (int i = 1; i <= events_.Count(); ++i)
    signature = signature * 1000003U ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(events_.Get(i)));
  // Kept below 2^52, where a double holds every whole number.
  return static_cast<double>(signature & ((std::uint64_t{1} << 52) - 1));
}

void TKyTSEventInputGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"TSTimeInSeconds", 0, 90, 5, 10},
                       {"WhoAmI", 0, 200},
                       {"TSEventString", 0, 250},
                       {"TSEventEnabled", 0, 90}},
                      defaultColumnWidth_, true);
}

void TKyTSEventInputGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog"}, true);
}

void TKyTSEventInputGrid::DoShowDialog() {
  auto* event = dynamic_cast<TTSEventObject*>(GetRecord(CurrentRow()));
  // With no event on the current row, the command becomes an insert.
  if (event == nullptr) {
    DoInsert();
    return;
  }
  if (OpenEventDialog) OpenEventDialog(event);
  RefreshData();
}

void TKyTSEventInputGrid::DoInsert() {
  if (OpenEventDialog) OpenEventDialog(nullptr);
  RefreshData();
}

bool TKyTSEventInputGrid::DeleteRecord(TKyObject* record) {
  return events_.Remove(dynamic_cast<TTSEventObject*>(record));
}

}  // namespace ky
