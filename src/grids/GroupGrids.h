// The grids of the case's large groups: areas, zones, owners and substations. Each lists
// its table in table order through the element grid pipeline (group test, own test, display
// filter, layout sort). Areas and zones are inserted by number and deleted only when empty
// (a warning names the one kept); owners are deleted only when they own nothing, without a
// message; the substation grid rebuilds when it is entered after the substation list
// changed behind it (a script inserted one).
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "grids/CaseElementGrids.h"

namespace ky {

class TArea;
class TBusGroup;
class TOwnerObject;
class TZone;

// The number typed into a group's insert prompt: the integer, 0 for a text that is none.
int KyGroupNumberFromText(std::string_view text);

// The keys (section, then the :1/:2... pieces) of a group's number prompt: the prompt, the
// refusal of text that is no positive number and the refusal of a number taken.
struct TKyGroupNumberPrompt {
  std::string_view Section;
  std::string_view Prompt;
  std::string_view Invalid;
  std::string_view Taken;
};
// Asks for the number of a new group: a blank answer or Cancel gives none without a message;
// text that is no positive integer, or a number Taken answers true for, is refused with its
// message.
std::optional<int> KyPromptNewGroupNumber(const TKyGroupNumberPrompt& prompt, const std::function<bool(int)>& taken);

// The warning shown when a non-empty area or zone is kept: "Area " or "Zone " + the trimmed
// name + why, a line break and the rule.
std::u16string KyGroupNotEmptyWarning(const TBusGroup& group, bool zone);

// A window event of the area grid's Plot commands: the window name ("ACE", "AVGMWHCOST",
// "LOADGEN", "LOSS"), the area's number in decimal, the place in percent of the main
// window, and whether every display is refreshed afterwards.
struct TKyAreaWindowEvent {
  std::string FormName;
  std::u16string Text;
  float Left = 50;
  float Top = 50;
  float Width = 25;
  float Height = 25;
  bool Refresh = true;
};
// Hands such an event to the main window at once (installed by it; without one the Plot
// commands do nothing).
std::function<void(TPowerSystem&, const TKyAreaWindowEvent&)>& KyAreaWindowEventSender();

// The program option "RunModeDefault" (the main window installs its reader; none: off).
std::function<bool()>& KyRunModeDefaultOption();
// Whether the case counts as editable: no case, a present or third-mode model, or, when the
// real-time mode counts, a real-time model.
bool KyIsEditMode(const TPowerSystem* ps, bool realTimeCounts);
// Show Dialog on an area: with "RunModeDefault" on, an editable case (real time counting) and
// the program in Run mode, the area's information chart opens as a window event ("AREAINFO",
// without refreshing the displays) and true is answered; otherwise nothing happens.
bool KyShowAreaInfoChart(TPowerSystem& ps, const TArea& area);

// The common part of the area and zone grids.
class TKyBusGroupStringGrid : public TKyElementStringGrid {
 public:
  TKyBusGroupStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout, const TKyObjectClass* cls,
                        bool zone);
  void SetLocalMenuOptions() override;
  // Asks for the number of the new group; refuses numbers that are no positive integer and
  // numbers the case has, with a message; else the case makes the group.
  void DoInsert() override;
  // The case deletes an empty group; a non-empty one stays, with the warning.
  bool DeleteRecord(TKyObject* record) override;
  // The buses of the selected groups, each appended to the quick list.
  void DoQuickPowerFlowList() override;
  // The case deletes every empty group.
  void DeleteAllEmpty();

  // ---- Edits in the tool forms' layouts ----
  // The scaling layout spreads a group's scale flag to its buses, the DC loss layout its
  // multiplier; the equivalencing layout hands the group to EquivGroupChanged (the form
  // marks its buses). Records of other layouts and columns are left alone.
  void FieldChanged(int col, int row, TKyObject* record) override;
  // After the edit the other kind of group (and the super areas) re-derive their flags
  // from the buses and the form is told; a display filter edit refreshes every display,
  // an equivalencing or scale edit every grid form.
  void CellEdited(int col, int row) override;
  std::function<void(TBusGroup&)> EquivGroupChanged;
  std::function<void()> ScaleTotalsChanged;
  std::function<void()> DCLossChanged;

 protected:
  bool zone_;
};

class TKyAreaStringGrid : public TKyBusGroupStringGrid {
 public:
  explicit TKyAreaStringGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Area Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  // The Plot commands on the current area (none: nothing happens): the strip charts
  // through a window event, the generators' incremental cost curves, the supply curve.
  void PlotAreaWindow(std::string_view formName);
  virtual void ShowGenICCurves();
  void ShowSupplyCurve();
  // The slack bus of the area, else its first bus, else none.
  int BusIndexOfCell(int col, int row) const override;
  void DoShowDialog() override;
  // In Run mode a BGAGC column set to all runs the AGC island check once per area after
  // the writes; the check on every single write is off meanwhile and on again afterwards,
  // also when a write fails.
  void SetColumnToAll(bool setYes, int col, bool setNo) override;
  // The number of AGC island checks the last set-to-all ran (one per area).
  int AGCChecksOfLastSetToAll() const { return agcChecks_; }

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  int agcChecks_ = 0;
};

class TKyZoneStringGrid : public TKyBusGroupStringGrid {
 public:
  explicit TKyZoneStringGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Zone Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

// ---- Islands ----

// The electrical islands of the case; a refresh determines them again. Show Dialog opens
// the island's information window in Edit mode only.
class TKyIslandStringGrid : public TKyElementStringGrid {
 public:
  explicit TKyIslandStringGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Island Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // Every reload takes the case's present islands (a solve makes them anew).
  void RefreshData() override;
  void RefreshDisplay() override;
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

// ---- Super areas ----

class TKySuperAreaStringGrid : public TKyElementStringGrid {
 public:
  explicit TKySuperAreaStringGrid(TPowerSystem* ps, int columnWidth = 80, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Super Area Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void ApplyLayout(bool fillHeaders) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  // The super area dialog, for a new one or the current one.
  void DoInsert() override;
  void DoShowDialog() override;
  // In Run mode a BGAGC column set to all checks each super area's islands once after the
  // writes (the check on every write is off meanwhile).
  void SetColumnToAll(bool setYes, int col, bool setNo) override;
  // The scaling layout: a super area's scale flag goes to its areas and their buses; after
  // the edit the zones re-derive theirs, the form is told and every grid form refreshes.
  void FieldChanged(int col, int row, TKyObject* record) override;
  void CellEdited(int col, int row) override;
  std::function<void()> ScaleTotalsChanged;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  void OpenDialog(int position);
};

// ---- Owners ----

// Whether a new owner may take the number: 1 to 65535 and not yet in the case; otherwise
// the reason's caption key.
std::optional<std::string> KyRefuseOwnerNumber(const TPowerSystem& ps, int number);
// The owner's number for a new owner: 1 for none, else one past the largest.
int KyNextFreeOwnerNumber(const TPowerSystem& ps);
// Makes and inserts the owner (number order); null when the number is refused.
TOwnerObject* KyInsertOwner(TPowerSystem& ps, int number, std::string_view name);

// The question before a grid's auxiliary save whose records hold buses (owners, multi-section
// lines): how those buses are identified (0 "Number", 1 "Name and Nominal kV", 2 "Label (Use
// Number if no label)"), Preselected first, with the caption and explanation of the grid's
// unit; nothing when cancelled. Installed by the front end; without it the save keeps the
// present style.
std::function<std::optional<int>(std::string_view unit, int preselected)>& KyBusIdentifierQuestion();
// Asks it, the present key identifier preselected, and stores a choice made.
void KyAskBusIdentifierBeforeAuxSave(std::string_view unit);

class TKyOwnerGrid : public TKyElementStringGrid {
 public:
  explicit TKyOwnerGrid(TPowerSystem* ps, int columnWidth = 85, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Owner Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoInsert() override;
  void DoShowDialog() override;
  // An owner that still owns anything stays, without a message.
  bool DeleteRecord(TKyObject* record) override;
  // Owned elements are linked to their owners by number again.
  void AfterDelete() override;
  // Asks how buses are identified; a choice becomes the key style of this save (the save
  // restores the style afterwards).
  void BeforeAuxSave() override;
  // A changed display filter reloads and redisplays every open grid.
  void CellEdited(int col, int row) override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

// Whether the grid's column shows the display filter (BGDisplayFilter).
bool IsDisplayFilterColumn(const TKyStringGrid& grid, int col);

// After an edit in an owner or hub grid: a changed display filter (BGDisplayFilter) makes
// every grid of every open window reload and redisplay.
void KyAfterGroupFilterEdit(const TKyStringGrid& grid, int col);

// ---- Bus hubs ----

// Whether a new hub may take the number: 1 and above and not yet in the case; otherwise the
// reason's caption key.
std::optional<std::string> KyRefuseBusHubNumber(const TPowerSystem& ps, int number);

// Delete removes only the hubs without members, without a message.
class TKyBusHubGrid : public TKyElementStringGrid {
 public:
  explicit TKyBusHubGrid(TPowerSystem* ps, int columnWidth = 85, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Bus Hub Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoInsert() override;
  void DoShowDialog() override;
  bool DeleteRecord(TKyObject* record) override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
  // A changed display filter reloads and redisplays every open grid.
  void CellEdited(int col, int row) override;
};

// ---- Substations ----

// The DATA block of the buses that stand in a substation (BusNum, SubNum), in bus-table
// order; a block without records when no bus does.
bool KyWriteBusSubstationAssignments(TPowerSystem& ps, std::ostream& out, std::string& errorText);

class TKySubstationStringGrid : public TKyElementStringGrid {
 public:
  explicit TKySubstationStringGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Substation Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Auto Insertion of Substations, Delete All Empty Substations, and the bus substation
  // assignments in the older text format under Save As and Load.
  void AddLocalMenuItems() override;
  // The auto insertion dialog, then every display refreshed.
  void AutoInsert();
  void SetLocalMenuOptions() override;
  void RefreshData() override;
  // Asks for the number of the new substation (refusing text that is no positive integer and
  // a number the case has, with a message); the substation takes its number as its name.
  void DoInsert() override;
  void DoShowDialog() override;
  int BusIndexOfCell(int col, int row) const override;
  // The grid's records, then, when the user wants it, the substation of each bus to a file
  // of its own.
  void SaveAsAuxFile() override;
  // Stale when there is no case or the substation list changed since the last rebuild.
  bool DataIsStale() const;
  // The grid was entered: a stale list is rebuilt.
  void GridEntered();

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  int seenChanges_ = -1;
};

}  // namespace ky
