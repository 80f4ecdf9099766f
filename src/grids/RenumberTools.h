// The grids and the window logic of the renumbering tools: the bus swap grid and the
// area/zone/substation swap grid over the case's swap lists, the rules of the Renumber Buses
// and Renumber Areas/Zones/Substations windows, and the topology comparison window's texts,
// its auxiliary file and its swap list set-up. The Qt windows (case/forms) show these and
// hand their controls' states back; every question goes through the message sink.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "case/tools/BusNumberSwap.h"
#include "case/tools/TopologyCompare.h"
#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TBusGroupSwapList;
class TPowerSystem;
class TPSBaseCase;

// ---- Grids ----

// The case's bus swap list.
class TKySwapBusStringGrid : public TKyDataModelStringGrid {
 public:
  explicit TKySwapBusStringGrid(TPowerSystem* ps);
  TPowerSystem* Case() const { return ps_; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void InitFilterCaptions() override;
  bool UsesDisplayFilter() const override { return false; }
  std::string PasteID() const override { return "Bus Swap Records"; }
  // Asks for the number and inserts (InsertNumber).
  void DoInsert() override;
  // A record for the answer inserted into the list at row - 1: the case bus's name, area
  // name and kV, or "not in", "case" and 138 kV. False (message shown, nothing added) for an
  // answer that is not a number or is 0, or without a current row.
  bool InsertNumber(const std::string& answer, int row);
  bool DeleteRecord(TKyObject* record) override;
  TKyObject* PasteGetObject(const std::vector<std::string>* values, int& keyKind,
                            std::string& reason, bool& created, bool& found) override;
  // Records of an ambiguous name match.
  bool IsRowHighlighted(int row) const override;

 private:
  TPowerSystem* ps_;
};

// The case's area, zone and substation swap list.
class TKyAreaZoneSubSwapStringGrid : public TKyDataModelStringGrid {
 public:
  explicit TKyAreaZoneSubSwapStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void InitFilterCaptions() override;
  bool UsesDisplayFilter() const override { return false; }
  std::string PasteID() const override { return "Area/Zone/Substation Swap Records"; }
  // Asks for the number of a new entry of the kind and inserts it (InsertEntry).
  void DoInsertKind(int kind);
  // An entry of the kind for the answer inserted at list position row - 1, named after the
  // case's group of the number or "not in case". False (message shown) for an answer that is
  // not a whole number or is 0; nothing for the cancel value or without a current row.
  bool InsertEntry(int kind, const std::string& answer, int row);
  bool DeleteRecord(TKyObject* record) override;
  TKyObject* PasteGetObject(const std::vector<std::string>* values, int& keyKind,
                            std::string& reason, bool& created, bool& found) override;

 private:
  TPowerSystem* ps_;
};

// ---- Renumber Buses ----

// The five list sources and three change options of the window.
inline constexpr int KyBusSwapSourceAll = 0;
inline constexpr int KyBusSwapSourceFiltered = 1;
inline constexpr int KyBusSwapSourceOneline = 2;
inline constexpr int KyBusSwapSourceFile = 3;
inline constexpr int KyBusSwapSourceFreshen = 4;
inline constexpr int KyBusSwapChangeBoth = 0;
inline constexpr int KyBusSwapChangeCase = 1;
inline constexpr int KyBusSwapChangeOnelines = 2;

class TBusSwapListTool {
 public:
  // Restores the two choices stored in the case (an unknown source: all buses).
  explicit TBusSwapListTool(TPowerSystem& ps);
  TKySwapBusStringGrid& Grid() { return *grid_; }
  TPowerSystem& Case() { return ps_; }

  int Source = KyBusSwapSourceAll;
  int ChangeOption = KyBusSwapChangeBoth;
  std::string FileName;  // the file of "Freshen Current Oneline"
  bool DuplicateLabelVisible = true;

  // What the controls show after a source changed.
  struct TControls {
    bool OnelineSourcesEnabled = false;  // "Load Only Buses on Oneline", "Freshen ..."
    bool FileEnabled = false;            // label, edit and Browse
    bool ChangeOptionsEnabled = false;
  };
  TControls UpdateControls();
  // Builds the list from the source (files chosen through the grids' front end).
  void SetupBuses(IKySwapProgress* progress);
  // Reads a file as "Load Buses from File" does: an auxiliary file by its extension, any
  // other name as a swap text file; false when it does not exist or does not read.
  bool LoadFile(const std::string& fileName);
  // Asks, then empties the list when it holds records.
  void Clear();
  // Checks and applies the list by the change option; the number of changed bus and object
  // numbers, or -1 when it refused or was not confirmed.
  int ChangeBusNumbers(IKySwapProgress* progress);
  // The warnings of a list read from a file (nothing is refused).
  static void WarnAboutDuplicates(TBusNumberSwapList& list, bool messages);
  // Stores the two choices in the case (the window closes).
  void StoreChoices();

 private:
  int ChangeCase(IKySwapProgress* progress);
  int ChangeOnelines(IKySwapProgress* progress);
  void Freshen(IKySwapProgress* progress);

  TPowerSystem& ps_;
  std::unique_ptr<TKySwapBusStringGrid> grid_;
};

// ---- Renumber Areas/Zones/Substations ----

inline constexpr int KyGroupSwapSourceAll = 0;
inline constexpr int KyGroupSwapSourceOneline = 1;
inline constexpr int KyGroupSwapSourceFreshen = 2;
inline constexpr int KyGroupSwapSourceFile = 3;
inline constexpr int KyGroupSwapRenumberBoth = 0;
inline constexpr int KyGroupSwapRenumberCase = 1;
inline constexpr int KyGroupSwapRenumberOnelines = 2;

class TGroupSwapListTool {
 public:
  explicit TGroupSwapListTool(TPowerSystem& ps);
  TKyAreaZoneSubSwapStringGrid& Grid() { return *grid_; }
  TBusGroupSwapList& List();

  int Source = KyGroupSwapSourceAll;
  int RenumberOption = KyGroupSwapRenumberBoth;
  std::string FileName;
  bool Areas = true;
  bool Zones = true;
  bool Substations = true;

  struct TControls {
    bool OnelineSourcesEnabled = false;
    bool FileEnabled = false;
    bool TypesEnabled = true;
    bool RenumberOptionsEnabled = true;
  };
  TControls UpdateControls();
  // "Setup Swap List"; false with the message shown when refused.
  bool SetupSwapList();
  void Clear();
  // "Renumber": -1 when refused (messages shown), else the groups and objects changed; the
  // list is empty afterwards.
  int Renumber();

 private:
  TPowerSystem& ps_;
  std::unique_ptr<TKyAreaZoneSubSwapStringGrid> grid_;
};

// A file name whose last three characters, upper-cased, are "AUX".
bool IsAuxFileName(const std::string& fileName);

// ---- Topology comparison ----

// The send option of the window.
inline constexpr int KyTopologySendAll = 0;
inline constexpr int KyTopologySendAdded = 1;
inline constexpr int KyTopologySendRemoved = 2;
inline constexpr int KyTopologySendBoth = 3;

struct TTopologySummaryTexts {
  // The memos of the added, removed and in-both pages and the summary page, and their
  // heights.
  std::array<std::vector<std::string>, 4> Memos;
  int PageMemoHeight = 20;
  int SummaryMemoHeight = 35;
};
// The texts of the window's memos for the two case names.
TTopologySummaryTexts TopologySummaryTexts(const std::string& presentName, const std::string& baseName);
// The summary table: a header row and one row per kind (caption, new, removed, both).
std::vector<std::array<std::string, 4>> TopologySummaryTable(
    const std::array<TTopologyCounts, KyTopologyKindCount>& counts);
// "Buses (3)" and the like.
std::string TopologyTabCaption(int kind, int count);

struct TTopologySwapSetup {
  bool FilteredBuses = false;
  bool RequireAreaMatch = false;
  bool IncludeUnmatched = false;
  bool IncludeSameNumber = false;
};
// "Setup Bus Swap List with Base Case": asks before replacing a list that holds records, then
// matches the base case's buses to the case's by name and kV into the case's swap list. False
// when the user declined.
bool SetupSwapListWithBaseCase(TPowerSystem& ps, const TPSBaseCase* baseCase,
                               const TTopologySwapSetup& setup, IKySwapProgress* progress);

}  // namespace ky
