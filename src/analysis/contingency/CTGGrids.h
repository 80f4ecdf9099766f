// The contingency grids: the list of the case's contingencies (TKyCTGStringGrid) and the
// actions of one action container (TKyCTGDefinitionGrid), with the commands of their local
// menus. Both are plain grids of src/grids; the dialogs they open (the element dialog, the
// definition dialog, the save settings, the file chooser, the blocks window, the model
// criteria windows) are reached through KyCTGGridHooks, which the contingency forms install.
// Without a hook a command that needs it does nothing, so the grids work headless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "dialogs/mslines/MSLineRecordsGrid.h"

namespace ky {

class TCTGElement;
class TCTGElementBlock;
class TCTGElementList;
class TCTGSpecialLimitMonitoring;
class TCtgDispatchRecord;
class TCtgRec;
class TKyViolWithCTGStringGrid;

// One monitoring exception as its dialog edits it: the contingency (chosen in the dialog
// only when Selectable), the monitored element and the status (0 include, 1 exclude, 2
// default).
struct TKyCTGExceptionRequest {
  TCtgRec* Contingency = nullptr;
  TKyObject* Element = nullptr;
  std::uint8_t Status = 2;
  bool ContingencySelectable = false;
};

// What the contingency list grid asks of the contingency analysis window that owns it. The
// commands of the window (run, solve, apply, compare, merge, join) are offered only on a
// grid that has an owner.
class IKyCTGListOwner {
 public:
  virtual ~IKyCTGListOwner() = default;
  // The window's command that runs the whole list.
  virtual void RunAll() = 0;
  // The window's option controls are copied into the options (before a solve or apply).
  virtual void CopyOptionControls() = 0;
  // The window's automatic insertion.
  virtual void AutoInsert() = 0;
  // The window's comparison of two lists of results.
  virtual void CompareLists() = 0;
  // The window's save of the contingencies (all or the selected rows) with related data.
  virtual void SaveContingencies(bool onlySelected) = 0;
  // The list changed; Has tells whether contingencies remain.
  virtual void ContingenciesChanged(bool has) = 0;
};

// The layout id of the contingency list of the PV tool (three columns).
inline constexpr int KyGridPVContingencies = 66;

// The choices of the save of contingencies with their related data. A choice whose Shown
// member is false is not offered (and is off).
struct TCTGSaveRelatedChoices {
  bool ResultsShown = false;
  bool Results = false;
  bool InjectionGroupsShown = false;
  bool InjectionGroups = false;
  bool InterfacesShown = false;
  bool Interfaces = false;
  bool UnlinkedShown = false;
  bool Unlinked = false;
  bool InactiveViolations = false;
  bool ListDisplaySettings = true;
  bool LimitMonitoring = true;
  bool ContingencyOptions = true;
  bool SolutionOptions = true;
  // "Save Data Using": 0 numbers, 1 names and nominal kV, 2 labels (numbers without one).
  int KeyIdentifier = 0;
  // "Replace SUBDATA with DATA": the actions as DATA rows of their own.
  bool ActionsAsRows = false;
};

// The list of applied and skipped actions of a contingency as the multiple-choice window
// shows it.
struct TCTGWhatOccurredView {
  std::u16string Caption;
  std::u16string ButtonCaption;
  std::u16string Explanation;
  std::vector<std::string> Lines;
};

// What the contingency grids reach outside the core.
struct TKyCTGGridHooks {
  // The element dialog on an action (a new action or a copy). BlockSupport offers block
  // references; ShowDelete shows the Delete button, whose use sets Deleted. The modal result.
  std::function<int(TPowerSystem& ps, TCTGElement& action, bool blockSupport, bool showDelete, bool& deleted)>
      EditAction;
  // The definition dialog on a contingency (null: a new one); the modal result.
  std::function<int(TPowerSystem& ps, TCtgRec* record)> EditContingency;
  // The definition dialog on a contingency block (null: a new one); the modal result.
  std::function<int(TPowerSystem& ps, TCTGElementBlock* block)> EditBlock;
  // The contingency blocks window, with the block to select (may be null).
  std::function<void(TPowerSystem& ps, TCTGElementBlock* block)> ShowBlocks;
  // The model condition and model filter windows of the case.
  std::function<void(TPowerSystem& ps)> ShowModelConditions;
  std::function<void(TPowerSystem& ps)> ShowModelFilters;
  // The settings dialog of the save with related data; false on Cancel.
  std::function<bool(TCTGSaveRelatedChoices& choices)> SaveRelatedDialog;
  // The monitoring exception dialog; the modal result.
  std::function<int(TPowerSystem& ps, TKyCTGExceptionRequest& request)> EditException;
  // The auxiliary file to save to; none on Cancel.
  std::function<std::optional<std::string>(TPowerSystem& ps)> ChooseSaveFile;
  // The make-up power source dialog on a source, changed in place (null: a new one, handed
  // over in Made on OK); the modal result.
  std::function<int(TPowerSystem& ps, TCtgDispatchRecord* source, std::unique_ptr<TCtgDispatchRecord>& made)>
      EditMakeUpSource;
  // The make-up power sources window of an action (modal).
  std::function<void(TPowerSystem& ps, TCTGElement& action)> ShowMakeUpSources;
  // The auto-insertion dialog ("Auto Insertion of Contingencies"): on OK its options are
  // stored and the contingencies inserted.
  std::function<void(TPowerSystem& ps)> AutoInsert;
  // The applied and skipped actions of a contingency, shown modally.
  std::function<void(const TCTGWhatOccurredView& view)> ShowWhatOccurred;
};
TKyCTGGridHooks& KyCTGGridHooks();

// The base of the contingency grids whose records come from their own source.
class TKyCTGGridBase : public TKyStringGridPS {
 public:
  using TKyStringGridPS::TKyStringGridPS;

 protected:
  // Takes the source's records, then (Sorted) the layout's sort; an error while listing
  // leaves the grid empty and answers false.
  bool ReloadRecords(bool sorted = true);
};

// ---------------------------------------------------------------------------------------
// The actions of one container

class TKyCTGDefinitionGrid : public TKyCTGGridBase {
 public:
  TKyCTGDefinitionGrid(TPowerSystem* ps, bool blockSupport, TKyStringGridCust* layout = nullptr);

  // Shows the list (null: nothing) and refreshes at once.
  void ShowList(TCTGElementList* list);
  // An action container shows its list; anything else (or null) shows nothing.
  void ShowContainer(TKyObject* object);
  TCTGElementList* List() const { return list_; }
  bool BlockSupport() const { return blockSupport_; }
  // A read-only grid edits no cell and refuses insert, edit and delete.
  bool ReadOnly = false;
  int CanEditCells() const override { return ReadOnly ? 0 : TKyStringGridPS::CanEditCells(); }
  bool ConfirmDelete() override { return !ReadOnly; }
  // Whether the order of the actions matters (the list holds a "Solve Power Flow before
  // proceeding" action): the rows then stay in list order.
  bool OrderMatters() const;
  // Told whether the order matters after every rebuild (the definition dialog listens).
  std::function<void(bool orderMatters)> OnOrderMatters;

  const TKyObjectClass* GetRecordClass() const override;
  std::string PasteID() const override { return "Contingency Elements"; }
  TKyObject* GetSpecialKyObjectForPan(int row) const override;
  int BusIndexOfCell(int col, int row) const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void RefreshData() override;
  void InitFilterCaptions() override;

  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  void UpdateExtraMenuItems() override;

  // A new action (branch, OPEN) through the element dialog; a duplicate is refused.
  void DoInsert() override;
  // A copy of the current action through the element dialog (see the source).
  void DoShowDialog() override;
  bool DeleteRecord(TKyObject* record) override;

  // Moves the selected rows one place up or down in the list; false when nothing moved.
  bool MoveSelection(int step);
  // Sets the description style (name style 0 by name, 1 by number, 2 both; file format 0
  // none, 1 native by numbers, 2 PTI, 3 native by name and kV) and refreshes.
  void SetDescriptionStyle(int nameStyle, int fileFormat);

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TCTGElementList* list_ = nullptr;
  bool blockSupport_ = false;
  bool newList_ = false;
};

// ---------------------------------------------------------------------------------------
// The list of contingencies

class TKyCTGStringGrid : public TKyStringGridPS {
 public:
  explicit TKyCTGStringGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);

  // The grids that follow the current row (either may be null).
  void SetLinkedGrids(TKyCTGDefinitionGrid* definitions, TKyViolWithCTGStringGrid* violations);
  TKyCTGDefinitionGrid* DefinitionGrid() const { return definitions_; }
  TKyViolWithCTGStringGrid* ViolationGrid() const { return violations_; }
  // The analysis window the grid belongs to (null: none).
  void SetOwnerForm(IKyCTGListOwner* owner) { owner_ = owner; }
  IKyCTGListOwner* OwnerForm() const { return owner_; }

  std::string PasteID() const override { return "Contingency Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // CTGSkip (width 50) and CTGLabel (width 350).
  void SetMinimalLayout(TKyStringGridCust& layout);
  // Removes every CTGViolMaxdVdQ column and, with Add and the option to report voltage
  // sensitivities on, adds them at locations 0 and 1.
  static void SetDVDQColumns(TKyStringGridCust& layout, bool add);

  void RefreshData() override;
  TCtgRec* CurrentContingency() const;
  // A contingency selects its row; another object the first row whose contingency acts on
  // it. False when no row fits.
  bool LocateObject(const TKyObject* object);
  // The linked grids show the current row's contingency.
  void FollowCurrentRow();

  void AddLocalMenuItems() override;
  void UpdateExtraMenuItems() override;

  // Refused with a warning while a run is in progress or paused.
  void DoInsert() override;
  void DoShowDialog() override;
  bool ConfirmDelete() override;
  bool DeleteRecord(TKyObject* record) override;
  void AfterDelete() override;
  // Asks first; true when the list is now empty.
  bool DeleteAllRecords() override;

  // The warning a run in progress (1) or paused (2) gives Insert and Delete; false (nothing
  // shown) in any other state.
  bool WarnWhileRunning() const;

  // The object chooser on the case's objects of the class; the chosen one's first
  // contingency becomes current. False when nothing was chosen or no contingency has it.
  bool FindContingencyContaining(const TKyObjectClass& cls);
  // A single-element contingency through the element dialog; true when one was added.
  bool QuickInsert();
  // Whether violations are saved with the definitions (see the source).
  static bool AskSaveViolations();
  // Saves the selected or all rows with their related data into the file (none: the file
  // chooser). False with the reason when nothing was written.
  bool SaveWithRelated(const std::optional<std::string>& fileName, bool onlySelected, std::string& errorText);

  // ---- The analysis window's commands (nothing without an owner) ----
  // Solves the current row's contingency from the reference state; the current cell stays.
  bool SolveCurrent(bool setAsReference);
  // Applies the current row's contingency without solving.
  bool ApplyCurrent();
  // The applied and skipped actions of the current row's contingency.
  void ShowWhatOccurred();
  // Every selected pair becomes one contingency (more than one row selected); how many.
  int MergeSelected();
  // Pairs of the list's and a chosen auxiliary file's unskipped contingencies; how many
  // (-1 when nothing was made for a reason the user was told).
  int JoinWithFile(const std::optional<std::string>& fileName);
  // The window's run of the whole list; without a window the fault message.
  void RunAll();
  // Every contingency's violations filtered again by the limit monitoring settings.
  void FilterResults();
  // The view the What Occurred command shows for the contingency.
  static TCTGWhatOccurredView WhatOccurredView(TCtgRec& record);

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  void AfterListChange();

  TKyCTGDefinitionGrid* definitions_ = nullptr;
  TKyViolWithCTGStringGrid* violations_ = nullptr;
  IKyCTGListOwner* owner_ = nullptr;
};

// ---------------------------------------------------------------------------------------
// The contingency blocks, and the actions of all blocks

// Whether the blocks window shows its lower definitions panel, and the panel's height while
// shown: one state for every blocks window of the process.
struct TCTGBlocksPanelState {
  bool Shown = true;
  int Height = 120;
};
TCTGBlocksPanelState& KyCTGBlocksPanelState();

class TCTGElementBlockListGrid : public TKyCTGGridBase {
 public:
  explicit TCTGElementBlockListGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Contingency Blocks"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void RefreshData() override;
  // The definition dialog on a new block, or on the row's block.
  void DoInsert() override;
  void DoShowDialog() override;
  bool DeleteRecord(TKyObject* record) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

class TCTGAllBlockElementGrid : public TKyCTGGridBase {
 public:
  explicit TCTGAllBlockElementGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Contingency Block Elements"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void RefreshData() override;
  // The definition dialog on a new block, or on the block that holds the row's action.
  void DoInsert() override;
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

// ---------------------------------------------------------------------------------------
// The outage lists: the open elements of the case and, while AlsoCheckBusStatus is set,
// the closed ones whose terminal bus is not energised (buses: the unenergised ones)

class TKyLineOutageStringGrid : public TKyLineStringGrid {
 public:
  explicit TKyLineOutageStringGrid(TPowerSystem* ps) : TKyLineStringGrid(ps) {}
  bool AlsoCheckBusStatus = true;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

class TKyGenOutageStringGrid : public TKyGenStringGrid {
 public:
  explicit TKyGenOutageStringGrid(TPowerSystem* ps) : TKyGenStringGrid(ps) {}
  bool AlsoCheckBusStatus = true;
  bool AcceptsRecord(const TKyObject& record) const override;
};

class TKyLoadOutageStringGrid : public TKyLoadStringGrid {
 public:
  explicit TKyLoadOutageStringGrid(TPowerSystem* ps) : TKyLoadStringGrid(ps) {}
  bool AlsoCheckBusStatus = true;
  bool AcceptsRecord(const TKyObject& record) const override;
};

class TKyShuntOutageStringGrid : public TKySSStringGrid {
 public:
  explicit TKyShuntOutageStringGrid(TPowerSystem* ps) : TKySSStringGrid(ps) {}
  bool AlsoCheckBusStatus = true;
  bool AcceptsRecord(const TKyObject& record) const override;
};

class TKyBusOutageStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyBusOutageStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps) {}
  bool AlsoCheckBusStatus = true;
  bool AcceptsRecord(const TKyObject& record) const override;
};

// The multi-section lines that are out of service (no section closed) and, while
// AlsoCheckBusStatus is set, those in service whose end bus is not energised.
class TKyMSLineOutageStringGrid : public TKyMSLineStringGrid {
 public:
  explicit TKyMSLineOutageStringGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  bool AlsoCheckBusStatus = true;
  bool AcceptsRecord(const TKyObject& record) const override;
};

// ---------------------------------------------------------------------------------------
// The monitoring exceptions of one contingency, or of all

class TCTGSpecialMonitoringGrid : public TKyCTGGridBase {
 public:
  explicit TCTGSpecialMonitoringGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);

  // Shows the exceptions of the contingency (null: of every contingency) and refreshes.
  void SetContingency(TCtgRec* contingency);
  TCtgRec* Contingency() const { return contingency_; }

  std::string PasteID() const override { return "Contingency Monitoring Exceptions"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void RefreshData() override;
  void UpdateExtraMenuItems() override;
  // A new exception of the grid's contingency, else of the current row's contingency.
  void DoInsert() override;
  void DoShowDialog() override;
  bool DeleteRecord(TKyObject* record) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TCtgRec* contingency_ = nullptr;
  bool newList_ = false;
};

// ---------------------------------------------------------------------------------------
// Make-up power

// What each action of the case's contingencies did when its contingency was last applied:
// the entries of every contingency's what-occurred list, read only.
class TKyWhatOccurredDuringCTGRecStringGrid : public TKyStringGridPS {
 public:
  explicit TKyWhatOccurredDuringCTGRecStringGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Hides Insert, Show Dialog and Delete.
  void SetLocalMenuOptions() override;
};

// The violations of all contingencies, one row per contingency and violation; selected
// branch violations become contingent interfaces.
class TKyViolationCTGGenericStringGrid : public TKyStringGridPS {
 public:
  explicit TKyViolationCTGGenericStringGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  // The interface command serves a current row whose contingency only opens or closes branches.
  void UpdateExtraMenuItems() override;
  TKyObject* GetSpecialKyObjectForPan(int row) const override;
  // Selects in turn every row whose pair, contingency or violation is the object; the last
  // one stays current. False when no row fits.
  bool LocateObject(const TKyObject* object);
  // The information dialog of the row's violated element (branch, bus or interface).
  void DoShowDialog() override;
  // A toggle of CTGSkip or Selected refreshes every open grid window.
  void CellEdited(int col, int row) override;
  // One interface per selected branch violation whose contingency only switches branches;
  // other rows are skipped. The interfaces made (one found again by its name counts too).
  int CreateContingentInterfaces();
};

// The make-up sources of one contingency action.
class TKyCtgMakeUpGrid : public TKyCTGGridBase {
 public:
  TKyCtgMakeUpGrid(TPowerSystem* ps, TCTGElement* action, TKyStringGridCust* layout = nullptr);
  TCTGElement* Action() const { return action_; }
  TCtgDispatchRecord* Source(int row) const;

  std::string PasteID() const override { return "Make-up Power Sources"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void RefreshData() override;
  // A new source through the dialog; the action's list is made for the first.
  void DoInsert() override;
  void DoShowDialog() override;
  // Asks once, naming the current row's bus; the current row's source alone is deleted.
  bool ConfirmDelete() override;
  bool DeleteRecords(std::vector<TKyObject*>& records) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TCTGElement* action_;
};

}  // namespace ky
