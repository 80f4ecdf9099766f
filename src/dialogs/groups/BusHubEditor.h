// The bus hub and transmission corridor dialogs' data without Qt: a hub's totals, OPF
// results and PTDF type, the corridors that start or end at it, and a corridor's figures
// (the member, corridor, bus and line lists are the grids of BusHubGrids). The dialogs keep
// the hub's number and the corridor's pair of hub numbers and find the element again through
// them, never a list slot that other edits can shift.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TBusHub;
class TPowerSystem;
class TTransmissionCorridor;

struct TBusHubEntries {
  bool Shown = false;  // false when no hub has the number (every text empty)
  std::string Number, Name, NumBuses;
  std::string LoadMW, LoadMvar, GenMW, GenMvar;
  std::string FixedShuntMW, FixedShuntMvar, SwitchedShuntMW, SwitchedShuntMvar, LineShuntMW, LineShuntMvar;
  std::string UnscaledProdCost;
  // Empty unless a bus of the hub (or of its devices) has marginal costs.
  std::string LMPAverage, LMPSD, LMPMin, LMPMax, ScaledProdCost, LMPProfit;
  int PTDFType = 0;
};

TBusHubEntries LoadBusHubEntries(const TPowerSystem& ps, int hubNumber);

// The key of a corridor: its source and sink hub numbers.
struct TCorridorKey {
  std::int32_t Source = 0, Sink = 0;
  bool operator==(const TCorridorKey&) const = default;
};

// The key of a complete corridor (a corridor that lacks a hub has none: 0 to 0).
TCorridorKey KeyOfCorridor(const TTransmissionCorridor& corridor);

// A corridor as the dialog's lists show it: "source to sink" by numbers and by trimmed names.
struct TCorridorItem {
  TCorridorKey Key;
  std::string NumberText, NameText;
};

// The case's corridors in list order; with a hub number above 0 only those that start or end
// at that hub.
std::vector<TCorridorItem> CorridorItems(const TPowerSystem& ps, int hubNumber = 0);

// Removes the corridor of the key from the case and frees it; true only when the case had
// it (and may be written).
bool DeleteCorridorOfKey(TPowerSystem& ps, TCorridorKey key);

// The corridor's slot in the case's list (the location of the per-corridor bus and line
// fields); -1 when it is not listed or lacks a hub.
int CorridorFieldLocation(const TPowerSystem& ps, TCorridorKey key);

struct TCorridorEntries {
  bool Shown = false;
  std::string NumLines, DirectFlow;
};
TCorridorEntries LoadCorridorEntries(const TPowerSystem& ps, TCorridorKey key);

// The bus hub dialog's state: the hub shown (by number; 0 for none) and the answer to the
// rename question. Finding, spinning and the PTDF type act on the case's hub list; the name
// is written only by Save.
class TBusHubNavigator {
 public:
  // The hub at the 0-based slot of the case's list (none outside it).
  TBusHubNavigator(TPowerSystem& ps, int index);

  int ShownNumber() const { return number_; }
  TBusHub* Hub() const;
  // The hub's slot in the list; -1 when none is shown.
  int ShownIndex() const;
  void ShowIndex(int index);

  // The hub of the typed number; a number no hub has (or no number) is reported and the
  // shown hub stays.
  bool FindByNumber(const std::string& text, IObjectDialogPort& port);
  // The hub of the typed name (any case, blanks around ignored) is shown (answer Found).
  // Otherwise, while a hub is shown, the user is asked whether to rename it (not asked again
  // once Yes to All was chosen): Rename keeps the typed name for Save, Keep means the name
  // field goes back to the hub's name. With no hub shown the name is reported (Keep).
  enum class TNameResult { Found, Rename, Keep };
  TNameResult FindByName(const std::string& text, IObjectDialogPort& port);
  void SpinUp();
  void SpinDown();

  // Acts at once, also when the dialog is cancelled afterwards.
  void SetPTDFType(int type);
  // Writes the name as typed (a blank one becomes the number) and marks the case modified;
  // false when no hub is shown or the case view is read-only.
  bool Save(const std::string& name);

 private:
  TPowerSystem& ps_;
  int number_ = 0;
  bool yesToAll_ = false;
};

}  // namespace ky
