// The element record grids: the case's bus-level elements one record per row (buses,
// generators, loads, switched shunts, two-terminal DC lines, multi-terminal DC records and GE
// motors), the bus-group variants of the first four (the elements of one area, zone,
// substation or island), and the AC branch grid the analysis grids build on.
//
// Every element grid rebuilds its list the same way (RefreshData): the candidates of its
// table in table order, kept when the grid's group test (InBusGroup), its own test
// (AcceptsRecord) and the display filter accept them, then sorted by the layout. The bus,
// generator, load and shunt grids also compare a signature of their element table with the
// one of the last refresh, so that elements added, removed or moved to another bus without a
// change notice reaching the grid still rebuild the list. Each grid's differences (paste
// identifier, help context, menu, dialogs, the bus of a cell, default columns) stand with
// its class.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "grids/BranchGrids.h"
#include "grids/CaseGridPS.h"

namespace ky {

class TBus;
class TDCLine;
class TGEMotor;
class TGen;
class TMultiTerminalDC;

// The captions of the element dialogs the grids open (TKyCaseDialogRequest::Dialog).
namespace case_dialog {
inline constexpr std::string_view BusOptions = "Bus Options";
inline constexpr std::string_view BusInformation = "Bus Information";
inline constexpr std::string_view GenOptions = "Generator Options";
inline constexpr std::string_view GenInformation = "Generator Information";
inline constexpr std::string_view LoadOptions = "Load Options";
inline constexpr std::string_view LoadInformation = "Load Information";
inline constexpr std::string_view ShuntOptions = "Switched Shunt Options";
inline constexpr std::string_view ShuntInformation = "Switched Shunt Information";
inline constexpr std::string_view DCLineOptions = "DC Transmission Line Options";
inline constexpr std::string_view MTDCRecord = "Multi-Terminal DC Record";
inline constexpr std::string_view SubstationInformation = "Substation Information";
inline constexpr std::string_view SubstationDesign = "Substation Design";
inline constexpr std::string_view BusMerging = "Bus Merging Dialog";
inline constexpr std::string_view InjectionGroups = "Injection Groups";
inline constexpr std::string_view BranchInformation = "Branch Information Dialog";
inline constexpr std::string_view InterfaceDialog = "Interface Dialog";
inline constexpr std::string_view InterfaceDefinitions = "Interface Definitions";
inline constexpr std::string_view TransmissionCorridor = "Transmission Corridor Dialog";
}  // namespace case_dialog

// Opens a dialog through the hooks (nothing without one); its modal result.
int KyShowCaseDialog(const TKyCaseDialogRequest& request);

// The common part of the element grids.
class TKyElementStringGrid : public TKyStringGridPS {
 public:
  TKyElementStringGrid(int defaultColumnWidth, TKyStringGridCust* layout, const TKyObjectClass* recordClass,
                       TPowerSystem* ps, void* onelineForm);

  // A subclass's extra test of a record (the tracked-limit grids).
  virtual bool AcceptsRecord(const TKyObject& /*record*/) const { return true; }
  // Membership in the grid's bus group (the bus-group variants).
  virtual bool InBusGroup(const TKyObject& /*record*/) const { return true; }
  // Whether the area/zone/owner display filter applies: the layout's prefilter flag.
  virtual bool PrefilterFlag() const { return UsesAreaZoneFilter(); }

  // The window text, the record-set signature, then the framework's reload and redisplay.
  void RefreshData() override;
  // The text the refresh gives the grid: the case name (trimmed), a blank, the case's mode
  // caption and the paste identifier.
  const std::u16string& GridText() const { return gridText_; }

 protected:
  // The candidates in list order.
  virtual std::vector<TKyObject*> Candidates() const = 0;
  // The candidates that pass the group test, the grid's own test and the filters.
  std::vector<TKyObject*> SourceRecords() override;
  // The signature of the grid's element table; none for grids without one.
  virtual std::optional<double> TableSignature() const { return std::nullopt; }
  // The part of the window text after the mode caption.
  virtual std::u16string GridTextTail() const;
  void UpdateGridText();
  // The element dialog for the record: the run-mode dialog outside Edit mode, the edit-mode
  // one with the record's ID and bus number in Edit mode; then RefreshData.
  void ShowElementDialog(std::string_view editDialog, std::string_view runDialog, TKyObject* record,
                         int position, const std::string& id, int busNumber);
  // The edit-mode dialog for a new record, then a repaint.
  void InsertWithDialog(std::string_view editDialog, const std::string& id);
  // Makes the bus the case's current bus and, unless Shift was held at the last press, opens
  // its dialog (TKyBusStringGrid::ShowBusDialog); then RefreshData.
  void ShowDialogOfBus(TBus* bus);

 private:
  std::u16string gridText_;
  std::optional<double> signature_;
};

// ---- Buses ----

class TKyBusStringGrid : public TKyElementStringGrid {
 public:
  // ShortestPath: the Records submenu offers the shortest path between buses.
  explicit TKyBusStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr,
                            bool shortestPath = true, void* onelineForm = nullptr);

  std::string PasteID() const override { return "Bus Records"; }
  int BusIndexOfCell(int col, int row) const override;
  // False for the equivalencing and scaling layouts, which list every bus.
  bool PrefilterFlag() const override;
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  void UpdateExtraMenuItems() override;
  // Sets the case's current bus; unless Shift was held at the last press, the bus dialog.
  void DoShowDialog() override;
  void DoInsert() override;
  // Asks when selected buses still carry objects (with their count); Yes deletes.
  bool ConfirmDelete() override;
  void CellEdited(int col, int row) override;
  // Whole-row selection (the equipment mover's bus grids).
  void SetRowSelect() { RangeSelect = false; RowSelect = true; }
  bool RowSelect = false;
  bool HasShortestPathItem() const { return shortestPath_; }
  // Told after an edit of the scale column of the scaling layout (the scaling window's
  // totals) and of the DC loss multipliers of their layout (the DC loss window).
  std::function<void()> ScaleTotalsChanged;
  std::function<void()> DCLossChanged;

  // The bus dialog for the bus: the information dialog outside Edit mode, the edit dialog
  // in Edit mode; the case's current bus becomes the number.
  static void ShowBusDialog(int busNumber, int busIndex, TPowerSystem& ps, void* onelineForm);

  // ---- Records submenu commands ----
  void ShowSubstationDialog();
  void FindShortestPath();
  void MergeSelectedBuses();
  // Private messages 1189 and 1192 to the main window with the bus and the oneline form.
  void MoveEquipment();
  void SplitBus();


 protected:
  std::vector<TKyObject*> Candidates() const override;
  std::optional<double> TableSignature() const override;
  TBus* CurrentBus() const;

 private:
  bool shortestPath_;
};

// The buses of one area, zone, substation or island (null: all).
class TKyBusGroupBusStringGrid : public TKyBusStringGrid {
 public:
  TKyBusGroupBusStringGrid(TPowerSystem* ps, TKyObject* group, TKyStringGridCust* layout = nullptr,
                           int defaultColumnWidth = 75);
  bool InBusGroup(const TKyObject& record) const override;
  std::u16string IgnorePreFilterString() const override { return {}; }
  TKyObject* Group() const { return group_; }

 private:
  TKyObject* group_;
};

// Whether the bus is in the group (its area, zone, substation or island).
bool KyBusInGroup(const TBus* bus, const TKyObject* group);
// Whether the device is in the group: its own area or zone (else its bus's), its bus's
// substation or island.
bool KyDeviceInGroup(const TKyObject& device, const TKyObject* group);

// The devices of one area, zone, substation or island (null: all) in their type's grid
// (`TBase`): no display filter, no prefilter note.
template <class TBase>
class TKyBusGroupDeviceGrid : public TBase {
 public:
  TKyBusGroupDeviceGrid(TPowerSystem* ps, TKyObject* group, TKyStringGridCust* layout = nullptr,
                        int defaultColumnWidth = 75)
      : TBase(ps, defaultColumnWidth, layout), group_(group) {
    if (this->Layout()) this->Layout()->SetUseDisplayFilter(false);
  }
  bool InBusGroup(const TKyObject& record) const override { return KyDeviceInGroup(record, group_); }
  std::u16string IgnorePreFilterString() const override { return {}; }

 private:
  TKyObject* group_;
};

// ---- Generators ----

class TKyGenStringGrid : public TKyElementStringGrid {
 public:
  // OutageList: only open generators are listed.
  explicit TKyGenStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr,
                            bool outageList = false, void* onelineForm = nullptr);
  bool OutageList() const { return outageList_; }

  std::string PasteID() const override { return "Gen Records"; }
  int BusIndexOfCell(int col, int row) const override;
  // In outage-list mode a row whose generator is closed has no record.
  TKyObject* GetRecord(int row) const override;
  bool AcceptsRecord(const TKyObject& record) const override;
  // In outage-list mode every cell is enabled.
  int DisabledReason(int row, std::uint16_t fieldType, int location, std::string& reason) const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  void DoShowDialog() override;
  void DoInsert() override;

  // ---- Generator commands ----
  // The curve window of the current generator (kind 1-4, 6).
  void ShowCurve(int kind);
  // The cost data of the listed generators (or all) as an auxiliary file.
  void SaveFuelCostAux();
  // The cost data (kind 2) or capability curves (kind 1) in the older text format.
  void SaveOlderFormat(int kind);
  void LoadOlderFormat(int kind);
  // Every selected generator converts its voltage setpoint for its compensation.
  void ConvertLDCRCCSetpoints();


 protected:
  std::vector<TKyObject*> Candidates() const override;
  std::optional<double> TableSignature() const override;

 private:
  bool outageList_;
};

// The generator cost section of an auxiliary file (the cost fields and the bid points) for
// the generators; false with the reason.
bool KyWriteGenCostSection(std::ostream& out, TPowerSystem& ps, const std::vector<TKyObject*>& gens,
                           std::string& errorText);

using TKyBusGroupGenStringGrid = TKyBusGroupDeviceGrid<TKyGenStringGrid>;

// ---- Loads ----

class TKyLoadStringGrid : public TKyElementStringGrid {
 public:
  explicit TKyLoadStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr,
                             void* onelineForm = nullptr);
  std::string PasteID() const override { return "Load Records"; }
  int BusIndexOfCell(int col, int row) const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  void DoShowDialog() override;
  void DoInsert() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
  std::optional<double> TableSignature() const override;
};

using TKyBusGroupLoadStringGrid = TKyBusGroupDeviceGrid<TKyLoadStringGrid>;

// ---- Switched shunts ----

class TKySSStringGrid : public TKyElementStringGrid {
 public:
  explicit TKySSStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr,
                           void* onelineForm = nullptr);
  std::string PasteID() const override { return "Switched Shunt Records"; }
  int BusIndexOfCell(int col, int row) const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  void DoShowDialog() override;
  void DoInsert() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
  std::optional<double> TableSignature() const override;
  std::u16string GridTextTail() const override;
};

using TKyBusGroupSSStringGrid = TKyBusGroupDeviceGrid<TKySSStringGrid>;

// The injection group dialog with the selected records of a generator, load or shunt grid
// as the new group's points; then every open grid form refreshes.
void KyCreateInjectionGroupFromSelection(TKyStringGridPS& grid);

// ---- Two-terminal DC lines ----

class TKyDCLStringGrid : public TKyElementStringGrid {
 public:
  explicit TKyDCLStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr,
                            void* onelineForm = nullptr);
  std::string PasteID() const override { return "DC Line Records"; }
  // The rectifier bus for columns at location 0, the inverter bus for any other location.
  int BusIndexOfCell(int col, int row) const override;
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoShowDialog() override;
  void DoInsert() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

// ---- Multi-terminal DC records ----

class TKyMTDCStringGrid : public TKyElementStringGrid {
 public:
  explicit TKyMTDCStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr,
                             void* onelineForm = nullptr);
  std::string PasteID() const override { return "Multi-terminal DC Records"; }
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // The record dialog for a new record (position count + 1), then message 1130.
  void DoInsert() override;
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

// The columns every multi-terminal DC converter grid shows after its own first ones: AC and
// DC bus, status, type, mode, setpoint, voltage, current, power, angles and taps.
void KyAddMTDCConverterColumns(TKyStringGridCust& layout, int width);

// The flat grids of every multi-terminal DC bus, converter or line of the case (one class
// each); their dialogs are the record dialog of the multi-terminal DC record that owns the row.
// The multi-terminal DC record an object belongs to: the record itself, or the record of a DC
// bus, converter or DC line; null for anything else.
TMultiTerminalDC* KyMTDCRecordOf(const TKyObject* object);

class TKyAllMTDCStringGrid : public TKyDataModelStringGrid {
 public:
  // Cls: TMTDCBus, TMTDCConverter or TMTDCLine.
  TKyAllMTDCStringGrid(TPowerSystem* ps, const TKyObjectClass& cls, int defaultColumnWidth);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // The record dialog of the row's record (a new record's without one), then a refresh.
  void DoShowDialog() override;
  void DoInsert() override { DoShowDialog(); }
  // The record a row belongs to: its own record for buses, converters and lines, the case's
  // first record for anything else; null when the case has none.
  TMultiTerminalDC* OwningRecord(const TKyObject* record) const;

 private:
  TPowerSystem* ps_;
};

class TAllMTDCBusStringGrid : public TKyAllMTDCStringGrid {
 public:
  explicit TAllMTDCBusStringGrid(TPowerSystem* ps);
};
class TAllMTDCConverterStringGrid : public TKyAllMTDCStringGrid {
 public:
  explicit TAllMTDCConverterStringGrid(TPowerSystem* ps);
};
class TAllMTDCLineStringGrid : public TKyAllMTDCStringGrid {
 public:
  explicit TAllMTDCLineStringGrid(TPowerSystem* ps);
};

// ---- GE motors ----

class TKyGEMotorStringGrid : public TKyElementStringGrid {
 public:
  explicit TKyGEMotorStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr,
                                void* onelineForm = nullptr);
  std::string PasteID() const override { return "GE Motor Records"; }
  int BusIndexOfCell(int col, int row) const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // Asks for the terminal bus and the circuit ID and adds the motor; bad numbers, unknown
  // buses and taken IDs are told and change nothing.
  void DoInsert() override;
  // The motor leaves its terminal bus.
  bool DeleteRecord(TKyObject* record) override;
  void AfterDelete() override {}

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

}  // namespace ky
