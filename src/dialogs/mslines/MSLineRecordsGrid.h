// The grid of the case's multi-section lines and its commands: insert and show the line's
// dialog, delete lines with or without their dummy buses and sections, merge the sections of
// selected lines into single branch records, renumber dummy buses from a file and plot the
// voltage profile along selected lines. Dialogs are reached through the case grid hooks.
#pragma once

#include <string_view>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TMSLine;

// Requests of the grid beside the line's own dialogs (TKyCaseDialogRequest::Dialog).
namespace case_dialog {
inline constexpr std::string_view RenumberDummyBuses = "Renumber Multi-Section Line Dummy Buses";
}  // namespace case_dialog

inline constexpr int KyGridMSLine = 19;

inline constexpr std::string_view KyPmiLongLineVoltageProfile = "Show Long Line Voltage Profile";
inline constexpr std::string_view KyPmiMergeSections = "KYS_PMI_MergeSections";
inline constexpr std::string_view KyPmiRenumberDummyBuses = "KYS_PMI_RenumberDummyBuses";

class TKyMSLineStringGrid : public TKyElementStringGrid {
 public:
  explicit TKyMSLineStringGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Multi-section Lines"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The from bus for columns at location 0, else the to bus.
  int BusIndexOfCell(int col, int row) const override;

  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  // Merge Sections and Renumber Dummy Buses only while the grid may be edited and lists a line.
  bool PrepareLocalMenu() override;
  // An auxiliary save first asks how the lines' buses are identified.
  void BeforeAuxSave() override;

  // A new line in the line's dialog (editable outside Run mode), then a reload.
  void DoInsert() override;
  // The current row's line in its dialog, then a reload.
  void DoShowDialog() override;
  // Asks whether the lines' dummy buses and sections go too and keeps the answer.
  bool ConfirmDelete() override;
  // With Yes the line with its dummy buses and sections, with No the line record only.
  bool DeleteRecord(TKyObject* record) override;
  bool DeletesWithContents() const { return withContents_; }

  // Asks twice, then merges the sections of the selected lines into single branches; the
  // grid is refreshed whatever the answers. False when nothing was merged.
  bool MergeSections();
  // The renumbering dialog, then a reload.
  void RenumberDummyBuses();
  // The voltage profile window of the selected lines (nothing without one).
  void ShowLongLineVoltageProfile();

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  std::vector<TMSLine*> SelectedLines() const;
  bool withContents_ = false;
};

}  // namespace ky
