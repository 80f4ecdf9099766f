// The AC branch grids: the branch records (state and input), one grid per branch device type
// (line, transformer, series capacitor, breaker, disconnect, ZBR) and the cut lines of an
// equivalencing cut. They list the case's branches in branch order through a per-grid
// inclusion test and share the branch commands: Insert and Show Dialog (the branch dialogs),
// Tap Transmission Line, Merge Terminals, Create Interface From Selection and the long line
// voltage profile. Dialogs and windows outside the grids are reached through the case grid
// hooks (a missing hook: the command does nothing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grids/CaseGridPS.h"

namespace ky {

class TBusGroup;
class TLineShunts;
class TTRLine;

// Grid ids of the branch layouts.
inline constexpr int KyGridBranchRun = 10;
inline constexpr int KyGridBranchEdit = 11;
inline constexpr int KyGridTimeDomainBranch = 182;
inline constexpr int KyGridTransformer = 12;
inline constexpr int KyGridTimeDomainTransformer = 194;
inline constexpr int KyGridCutLine = 197;
inline constexpr int KyGridAreaTieLine = 50;
inline constexpr int KyGridZoneTieLine = 51;
inline constexpr int KyGridLineShunt = 261;
inline constexpr int KyGridFaultBranchInput = 395;
inline constexpr int KyGridFaultBranchOutput = 396;
inline constexpr int KyGridBranchLineOnly = 400;
inline constexpr int KyGridBranchTransformerOnly = 401;
inline constexpr int KyGridBranchSeriesCapOnly = 402;
inline constexpr int KyGridBranchBreakerOnly = 403;
inline constexpr int KyGridBranchDisconnectOnly = 404;
inline constexpr int KyGridBranchZBROnly = 405;

// Captions of the branch dialogs (TKyCaseDialogRequest::Dialog).
namespace case_dialog {
inline constexpr std::string_view BranchOptions = "Branch Options";
inline constexpr std::string_view AutoTapLine = "Auto Tap Transmission Line";
inline constexpr std::string_view LineVoltageProfile = "Line Voltage Profile";
inline constexpr std::string_view NewInterfaceFromBranches = "Create Interface From Selection";
inline constexpr std::string_view LineShuntInformation = "Line Shunt Information";
}  // namespace case_dialog

// The branch's dialog as the mode asks (the edit-mode "Branch Options" or the run-mode
// information dialog), through the case dialog hook; its modal result. Nothing without a
// branch.
int ShowBranchDialog(TPowerSystem* ps, TTRLine* branch, void* onelineForm);

class TKyBasicLineStringGrid : public TKyStringGridPS {
 public:
  TKyBasicLineStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                         void* onelineForm = nullptr);

  // The inclusion test of the reload; true in the base.
  virtual bool IncludeRecord(TTRLine& /*branch*/) const { return true; }
  // Changes of the case's branch list (the transformer grid reloads on it).
  double BranchSignature = 0;

  std::string PasteID() const override { return "Line Records"; }
  // The from bus for location 0, the to bus otherwise.
  int BusIndexOfCell(int col, int row) const override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  void DoInsert() override;
  void DoShowDialog() override;

  // ---- Branch commands ----
  void TapTransmissionLine();
  // The selected branches' terminals merged (the Merge Terminals rule); answers the merges.
  int MergeTerminals();
  void CreateInterfaceFromSelection();
  // The branches the profile is drawn for: the multi-section line of the one selected
  // section, else every selected energized line; empty after the message.
  std::vector<TKyObject*> ShowLongLineVoltageProfile();

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  TTRLine* CurrentBranch() const;
};

// The branch state grid (and the time-domain selection layout).
class TKyLineStringGrid : public TKyBasicLineStringGrid {
 public:
  explicit TKyLineStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr,
                             void* onelineForm = nullptr)
      : TKyBasicLineStringGrid(ps, defaultColumnWidth, layout, onelineForm) {}
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// The branch input grid.
class TKyLineInputStringGrid : public TKyLineStringGrid {
 public:
  using TKyLineStringGrid::TKyLineStringGrid;
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// The branches of one device type.
class TKySpecificBranchDeviceTypeStringGrid : public TKyLineStringGrid {
 public:
  TKySpecificBranchDeviceTypeStringGrid(TPowerSystem* ps, std::uint8_t deviceType, TKyStringGridCust* layout = nullptr);
  std::uint8_t DeviceType() const { return deviceType_; }
  bool IncludeRecord(TTRLine& branch) const override;
  void SetDefaultData(TKyStringGridCust& layout) override;

 private:
  std::uint8_t deviceType_;
};

// The branches' fault analysis data: sequence impedances and transformer grounding (input),
// phase currents (output).
class TFaultBranchInputGrid : public TKyLineStringGrid {
 public:
  explicit TFaultBranchInputGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr)
      : TKyLineStringGrid(ps, 75, layout) {}
  void SetDefaultData(TKyStringGridCust& layout) override;
};

class TFaultBranchOutputGrid : public TKyLineStringGrid {
 public:
  explicit TFaultBranchOutputGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr)
      : TKyLineStringGrid(ps, 75, layout) {}
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// The grid id of a device type's layout (0 for a type without one).
int KyBranchDeviceTypeGridID(std::uint8_t deviceType);
// The explorer's record count of a device-type node: the case's branches of the type (0
// when the model is not a case).
int KyBranchDeviceTypeCount(TKyGenericDataModel* model, std::uint8_t deviceType);

// One arc of an equivalencing cut.
struct TKyCutArc {
  int FromBus = 0;
  int ToBus = 0;
  std::string Circuit;
  bool Used = false;
};

// The branches of a cut, in the order of the arcs they match.
class TKyCutLineStringGrid : public TKyStringGridPS {
 public:
  TKyCutLineStringGrid(TPowerSystem* ps, bool isAreaGrid, TKyStringGridCust* layout = nullptr,
                       int defaultColumnWidth = 75);
  std::string PasteID() const override { return "CutLine Records"; }
  // Takes the arcs (not owned; null: none) and matches them to branches.
  void SetCutArcs(std::vector<TKyCutArc>* arcs);
  const std::vector<TTRLine*>& CutLines() const { return cutLines_; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void DoShowDialog() override;
  void RefreshData() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  void BuildCutLines();
  bool isAreaGrid_;
  std::vector<TKyCutArc>* arcs_ = nullptr;
  std::vector<TTRLine*> cutLines_;
};

// The tie lines of the case's areas or zones (GroupClass TArea or TZone), or of one group
// (every kind of tie: branches, DC lines, loads, generators, shunts, multi-terminal DC); the
// group's area or zone names the ends (IsAreaGrid).
class TKyTieLineStringGrid : public TKyStringGridPS {
 public:
  TKyTieLineStringGrid(TPowerSystem* ps, const TKyObjectClass* groupClass, bool isAreaGrid, TBusGroup* group = nullptr,
                       TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75);
  std::string PasteID() const override { return "TieLine Records"; }
  TBusGroup* Group() const { return group_; }
  const TKyObjectClass* GetRecordClass() const override;
  // By the tie's kind: a branch's or DC line's near end (location 0) or far end, a device's,
  // converter's bus, a multi-terminal DC line's first rectifier's (location 0) or first inverter's.
  int BusIndexOfCell(int col, int row) const override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The dialog of the tie's object, by kind and mode; then the grid reloads.
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  const TKyObjectClass* groupClass_;
  bool isAreaGrid_;
  TBusGroup* group_;
};

// The row header and the keys of the transformer layouts: number (65) and name (70) of
// each end, circuit (40) and, when asked, the transformer type (45).
void KyAddTransformerKeyColumns(TKyStringGridCust& layout, bool withType);

// The transformers of the case (branches with transformer data), optionally only the LTC
// transformers or the phase shifters. The list reloads whenever the case's branch signature
// changed since the last refresh.
class TKyXFStringGrid : public TKyBasicLineStringGrid {
 public:
  TKyXFStringGrid(TPowerSystem* ps, bool phaseShiftersOnly = false, bool ltcOnly = false,
                  TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 75);
  std::string PasteID() const override { return "Transformer Records"; }
  bool IncludeRecord(TTRLine& branch) const override;
  void RefreshData() override;
  void SetLocalMenuOptions() override;
  void SetDefaultData(TKyStringGridCust& layout) override;

 private:
  bool phaseShiftersOnly_;
  bool ltcOnly_;
};

// The line shunts of the case, or (ForLineDialog) the working list of the branch a branch
// dialog edits: there inserts, edits and deletions change the working list only, and the
// dialog applies it when accepted.
class TKyLineShuntStringGrid : public TKyStringGridPS {
 public:
  using TWorkingList = std::vector<std::unique_ptr<TLineShunts>>;
  TKyLineShuntStringGrid(TPowerSystem* ps, TTRLine* branch, TWorkingList* workingList = nullptr,
                         TKyStringGridCust* layout = nullptr);
  bool ForLineDialog() const { return workingList_ != nullptr; }
  bool PrefilterActive() const override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void DoInsert() override;
  void DoShowDialog() override;
  // Case-wide: the case removes the shunt from its branch. Line dialog: the first working
  // shunt of the same ID at the same end goes. False when none was found.
  bool DeleteRecord(TKyObject* record) override;
  void NotifyContainerForm() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TTRLine* branch_;
  TWorkingList* workingList_;
};

}  // namespace ky
