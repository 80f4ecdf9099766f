// The grids of the area, zone and owner display filter flags: each lists every group of its
// table (the filters themselves never hide a row here), lets the Shown column be toggled and
// set to all whatever the edit rights, and after such an edit asks every display to apply
// the new filters. Saving writes the whole filter settings section of an auxiliary file;
// the area and zone grids also move the flags in and out of the older text format.
#pragma once

#include <string>

#include "grids/GroupGrids.h"

namespace ky {

// Every area, zone and owner of the case is shown.
void KySetAllDisplayFiltersShown(TPowerSystem& ps);

// Writes the filter settings section to the file (through the safe writer); false with the
// reason when it cannot be written.
bool KySaveFilterSettingsSection(TPowerSystem& ps, const std::string& fileName, std::string& errorText);

// Exports the kind's older text records to a file the user chooses (the "Save Data" form),
// or imports a file the user chooses; the outcome goes to the log. Written or read records;
// -1 on failure, 0 when cancelled.
int KyExportOlderTextRecords(TPowerSystem& ps, int kind);
int KyImportOlderTextRecords(TPowerSystem& ps, int kind);

// The kind's export under Save As and import under Load of the grid's menu (keys Item +
// ":save" and ":load"); the grid is redrawn after an import.
void KyAddOlderTextItems(TKyStringGridPS& grid, const std::string& item, const std::u16string& caption, int kind);

// The area and zone filter grids.
class TKyBGFilterStringGrid : public TKyElementStringGrid {
 public:
  TKyBGFilterStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout, bool zone);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  bool UsesDisplayFilter() const override { return false; }
  bool PrefilterFlag() const override { return false; }
  void SaveAsAuxFile() override;
  void CellEdited(int col, int row) override;
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  bool zone_;
};

class TKyAreaFilterStringGrid : public TKyBGFilterStringGrid {
 public:
  explicit TKyAreaFilterStringGrid(TPowerSystem* ps, int columnWidth = 100, TKyStringGridCust* layout = nullptr)
      : TKyBGFilterStringGrid(ps, columnWidth, layout, false) {}
};

class TKyZoneFilterStringGrid : public TKyBGFilterStringGrid {
 public:
  explicit TKyZoneFilterStringGrid(TPowerSystem* ps, int columnWidth = 100, TKyStringGridCust* layout = nullptr)
      : TKyBGFilterStringGrid(ps, columnWidth, layout, true) {}
};

class TKyOwnerFilterStringGrid : public TKyOwnerGrid {
 public:
  explicit TKyOwnerFilterStringGrid(TPowerSystem* ps, int columnWidth = 100, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Owner Display Filter Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  bool UsesDisplayFilter() const override { return false; }
  bool PrefilterFlag() const override { return false; }
  void SaveAsAuxFile() override;
  void CellEdited(int col, int row) override;
};

}  // namespace ky
