// The base of every case information grid: a data-model grid whose model is the case and
// whose rows are case records. It adds what all case grids share: the case commands of the
// Records submenu (quick power flow list, bus and substation view onelines, area/zone/owner
// filters, opening the breakers that isolate the row's element), the save of the selected
// records as an EPC fragment, Find through the object chooser, geographic data views of the
// listed records, and the answers to the framework's questions about edit rights, help
// contexts, modification marks and logging.
//
// Windows and the commands of other subsystems (element dialogs, onelines, the quick power
// flow list, geographic views, generator curves, the EPC writer) are reached through hooks
// (KyCaseGridHooks) that their libraries and the front end install; a hook not installed
// makes its command do nothing, so that the grids work headless.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TBus;
class TGen;
class TPowerSystem;

// Appends a column of the field with the variable name (an empty key column for ""); false
// when no field has that name. The column is added without asking the record class whether
// it offers the field.
bool KyAddLayoutColumn(TKyStringGridCust& layout, std::string_view variable, int location, int width,
                       int decimals, int digits = 8);

// The Find chooser kind of a grid whose Find is the framework's.
inline constexpr std::uint8_t KyFindAnyDevice = 255;

// One element dialog as a grid command opens it. Dialog is the dialog's caption ("Bus
// Options", "Bus Information", "Generator Options" ...); the other members are the
// arguments that dialog takes.
struct TKyCaseDialogRequest {
  std::string Dialog;
  TPowerSystem* Case = nullptr;
  // The record shown; null for a new one.
  TKyObject* Record = nullptr;
  // The record's table index or list position (a new one: the count + 1).
  int Position = 0;
  std::string ID;
  int BusNumber = 0;
  void* OnelineForm = nullptr;
  // The edit-mode bus dialog shows no Delete button (the generated views' bus boxes).
  bool HideDelete = false;
  // Modal (the command waits), or shown without waiting.
  bool Modal = true;
  // The records a dialog takes as a list (the buses to merge, an injection group's points).
  std::vector<TKyObject*> Records;
  // The caption of the page the dialog opens on (a transformer field's "Transformer"); empty:
  // the dialog's own choice.
  std::string Page;
  // A dialog a window event opens: the identification name that later window events find it
  // by, and its place in percent of the screen (negative: the dialog's own place).
  std::string WindowName;
  float LeftPercent = -1;
  float TopPercent = -1;
};

// What the case grids reach outside the grids. Each library installs its members at
// start-up; a missing hook makes its command do nothing (a dialog answers KyResultCancel).
struct TKyCaseGridHooks {
  // An element dialog; the modal result (the bus merging dialog: KyResultOK after a merge).
  std::function<int(const TKyCaseDialogRequest&)> ShowDialog;
  // Adds the bus's block to the one quick power flow list window, made on first use.
  std::function<void(TPowerSystem&, TBus&)> ShowBusInQuickList;
  // Opens the bus view oneline of the bus, or reuses an open one.
  std::function<void(TPowerSystem&, TBus&)> OpenBusViewOneline;
  // Opens the substation view of a substation, or of a bus that has none.
  std::function<void(TPowerSystem&, TKyObject&)> OpenSubstationViewOneline;
  // The area/zone/owner filter window of the case.
  std::function<void(TPowerSystem&)> ShowAreaZoneOwnerFilters;
  // A geographic data view of the records with the fields at the locations: at once with the
  // case's current view options (Direct), or through the customisation dialog.
  std::function<void(TPowerSystem&, const std::vector<TKyObject*>&, const std::vector<std::uint16_t>&,
                     const std::vector<int>&, bool direct)>
      GeoDataView;
  // The name of the case's current geographic data view options (empty: none).
  std::function<std::string(TPowerSystem&)> GeoDataViewOptionsName;
  // A generator curve window (kind 1 input-output, 2 fuel cost, 3 incremental cost, 4 heat
  // rate, 6 reactive capability) with its caption, shown without waiting.
  std::function<void(TPowerSystem&, TGen&, int kind, const std::u16string& caption)> ShowGenCurve;
  // The shortest path window with its start bus (may be null) for the oneline form.
  std::function<void(TPowerSystem&, TBus*, void* onelineForm)> ShowShortestPath;
  // Whether the EPC writer of selected records takes the record class, and the writer
  // itself (it asks for the file).
  std::function<bool(const TKyObjectClass&)> EPCSupportsClass;
  std::function<void(TPowerSystem&, const TKyObjectClass&, std::vector<TKyObject*>&)> SaveRecordsAsEPC;
};
TKyCaseGridHooks& KyCaseGridHooks();

// The bus of the case last shown in a bus dialog (the bus dialog's default); 0 for none.
int KyCurrentBusNumber(const TPowerSystem& ps);
void SetKyCurrentBusNumber(const TPowerSystem& ps, int number);

// The row object of two-dimensional grids: the objects of the row's cells (owned).
class TKySG2DKyObject : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::vector<std::unique_ptr<TKyObject>> TheObjects;
};

class TKyStringGridPS : public TKyDataModelStringGrid {
 public:
  // Layout as TKyStringGrid (null: the grid makes its own). OnelineForm: the oneline form
  // the grid belongs to (not owned; may be null).
  TKyStringGridPS(int defaultColumnWidth, TKyStringGridCust* layout, const TKyObjectClass* recordClass,
                  TPowerSystem* ps, void* onelineForm = nullptr);
  TPowerSystem* GetPowerSystem() const { return ps_; }
  // The grid shows another case (one read anew under the same name); reload it afterwards.
  void SetPowerSystem(TPowerSystem* ps);
  void* OnelineForm() const { return onelineForm_; }

  // The branch device type Find restricts the object chooser to; KyFindAnyDevice: the
  // framework's Find.
  std::uint8_t FindDeviceType = KyFindAnyDevice;
  // Default columns are added without asking the record class.
  static constexpr bool CheckDefaultFields() { return false; }

  // ---- The framework's questions ----
  std::u16string GetPrintTitle() const override;
  void MarkModified() override;
  std::u16string IgnorePreFilterString() const override;
  // Whether the case's area, zone or owner display filters hide anything.
  bool PrefilterActive() const override;
  int ModelMode() const override;
  // 1 while the case shows its present values (model mode 0 or 3).
  int CanEditCells() const override;
  void NotifyModelChanged(int kind) override;
  void CellEdited(int col, int row) override;
  int FindDialogHelpContext() const override { return 2075; }
  static constexpr int FilterDialogHelpContext() { return 2007; }
  static constexpr int PopupHelpContext() { return 2002; }

  // ---- The local menu ----
  void AddLocalMenuItems() override;
  // Hides Quick Power Flow List, Bus View Oneline and Substation View Oneline and shows
  // Area/Zone/Owner Filters; grids whose rows stand at buses show the first three again.
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  // Shows or hides the local-menu items of the keys.
  void ShowLocalMenuItems(std::initializer_list<std::string_view> keys, bool visible);

  // ---- Commands ----
  void DoFind() override;
  void DoDirectGeoDataView() override;
  void DoGeoDataView() override;
  // One block per selected row that stands at a bus, top to bottom.
  virtual void DoQuickPowerFlowList();
  // The bus of the first selected row.
  virtual void DoBusViewOneline();
  virtual void DoSubstationViewOneline();
  void ShowAreaZoneOwnerFilters();
  // The case opens the breakers that isolate the current row's element (with its report).
  void OpenBreakersToIsolate();
  // The selected records of the grid's class (or a subclass) to the EPC writer.
  void SaveSelectedAsEPC();

  // The internal (1-based table) index of the bus at which the row's record stands; 0 when
  // there is none. Grids whose rows stand at buses override it.
  virtual int BusIndexOfCell(int col, int row) const;
  // The bus of the table index; null outside the table.
  TBus* BusOfIndex(int index) const;
  // The table index of a bus, as BusIndexOfCell answers it; 0 for none.
  static int IndexOfBus(const TBus* bus);
  // Bus mismatches for the mismatch columns, when the layout shows one.
  void UpdateMismatchesIfShown();

  // The records of the selected rows in row order; none when the selection starts at the
  // header row or ends beyond the last row.
  std::vector<TKyObject*> SelectedRecordsWithinRows() const;

 private:
  TPowerSystem* ps_;
  void* onelineForm_;
};

// Item keys of the Records submenu that every case grid has.
inline constexpr std::string_view KyPmiQuickPowerFlowList = "KYS_PMI_QuickPowerFlowList";
inline constexpr std::string_view KyPmiBusViewOneline = "KYS_PMI_BusViewOneline";
inline constexpr std::string_view KyPmiSubstationViewOneline = "KYS_PMI_SubstationViewOneline";
inline constexpr std::string_view KyPmiAreaZoneOwnerFilters = "KYS_PMI_AreaZoneOwnerFilters";
inline constexpr std::string_view KyPmiOpenBreakers = "Open Breakers to isolate";
inline constexpr std::string_view KyPmiSaveAsEPC = "GE EPC format (only selected records)";

}  // namespace ky
