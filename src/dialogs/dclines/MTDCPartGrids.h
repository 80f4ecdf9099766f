// The part grids of the multi-terminal DC record dialog: the record's DC buses, converters or
// DC lines, one family over one base. Each opens its part's dialog (reached through the case
// grid hooks) for the current row or for a new part, and deletes parts with what depends on
// them. The owning dialog gives the record before each refresh and hears of every change.
#pragma once

#include <functional>
#include <string_view>

#include "dialogs/dclines/MTDCRecordEditor.h"
#include "grids/CaseElementGrids.h"

namespace ky {

class TMultiTerminalDC;

// The requests of the part dialogs (TKyCaseDialogRequest::Dialog). Record is the part shown,
// or the multi-terminal DC record for a new part; Position is the part's 0-based index in the
// record's list, -1 for a new part.
namespace case_dialog {
inline constexpr std::string_view MTDCBusRecord = "Multi-Terminal DC Bus Record";
inline constexpr std::string_view MTDCConverterRecord = "Multi-Terminal DC Converter Record";
inline constexpr std::string_view MTDCLineRecord = "Multi-Terminal DC Line Record";
}  // namespace case_dialog

class TKyMTDCPartGrid : public TKyElementStringGrid {
 public:
  TKyMTDCPartGrid(TPowerSystem* ps, TMTDCPartKind kind, int defaultColumnWidth, TKyStringGridCust* layout = nullptr);

  TMTDCPartKind Kind() const { return kind_; }
  TMultiTerminalDC* Record() const { return record_; }
  // The record whose parts the grid lists (null: none); takes effect at the next refresh.
  void SetRecordList(TMultiTerminalDC* record);

  std::string PasteID() const override;
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // Insert only where the record has the DC buses the part needs.
  bool PrepareLocalMenu() override;
  void DoShowDialog() override;
  void DoInsert() override;

  // After a part dialog closed or parts were deleted: the owning dialog reloads its record.
  std::function<void()> OnPartsChanged;

 protected:
  std::vector<TKyObject*> Candidates() const override;
  bool DeleteRecord(TKyObject* record) override;
  void AfterDelete() override;

 private:
  void ShowPartDialog(TKyObject* shown, int index);

  TMTDCPartKind kind_;
  TMultiTerminalDC* record_ = nullptr;
};

class TKyMTDCBusStringGrid : public TKyMTDCPartGrid {
 public:
  explicit TKyMTDCBusStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr)
      : TKyMTDCPartGrid(ps, TMTDCPartKind::Bus, defaultColumnWidth, layout) {}
};
class TKyMTDCConverterStringGrid : public TKyMTDCPartGrid {
 public:
  explicit TKyMTDCConverterStringGrid(TPowerSystem* ps, int defaultColumnWidth = 50,
                                      TKyStringGridCust* layout = nullptr)
      : TKyMTDCPartGrid(ps, TMTDCPartKind::Converter, defaultColumnWidth, layout) {}
};
class TKyMTDCLineStringGrid : public TKyMTDCPartGrid {
 public:
  explicit TKyMTDCLineStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr)
      : TKyMTDCPartGrid(ps, TMTDCPartKind::Line, defaultColumnWidth, layout) {}
};

}  // namespace ky
