// The program's extra monitors as records: the "ATCExtraMonitor" object type of the case (its
// DATA records in auxiliary files, the settings file and the extra-monitor grid), and the
// grid that lists and edits them.
//
// A record stands for one monitor of the program's list (GetATCExtraMonitors); records are
// made when first asked and go when their monitor leaves the list. Insert and Show Dialog of
// the grid pick the monitored element through a chooser the front end installs; without it
// they do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TATCExtraMonitor;
class TKyObject;
class TKyObjectClass;
class TPowerSystem;

inline constexpr std::uint16_t KyFieldFGLim = 189;
inline constexpr std::uint16_t KyFieldATCExtraMonitor = 724;
inline constexpr std::uint16_t KyFieldATCExtraMonitorSens = 788;

const TKyObjectClass& ATCExtraMonitorRecordClass();
// The record of a monitor of the program's list, answering for the case.
TKyObject* ATCExtraMonitorRecord(TPowerSystem& ps, TATCExtraMonitor& monitor);
// The records of every monitor of the list, in list order.
std::vector<TKyObject*> ATCExtraMonitorRecords(TPowerSystem& ps);
// The monitor a record stands for; none for any other object.
TATCExtraMonitor* MonitorOfRecord(const TKyObject* record);
// The record a DATA line's keys (WhoAmI:0, the element's key text) address: the element's
// flow monitor, added when missing. None, with the reason, when no branch or interface has
// that key.
TKyObject* FindOrAddATCExtraMonitorRecord(TPowerSystem& ps, const std::vector<std::string>& keys,
                                          std::string& errorText);

// Picks the monitored element: the branch or interface shown first (none: a new monitor);
// the chosen element, or none when the dialog was cancelled or nothing was chosen.
using TATCExtraMonitorChooser = std::function<TKyObject*(TPowerSystem& ps, TKyObject* shown)>;
void SetATCExtraMonitorChooser(TATCExtraMonitorChooser chooser);

class TKyATCExtraMonitorGrid : public TKyElementStringGrid {
 public:
  explicit TKyATCExtraMonitorGrid(TPowerSystem* ps, int columnWidth = 100, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  bool UsesDisplayFilter() const override { return false; }
  // A new monitor of the chosen element (an element already monitored is not added twice).
  void DoInsert() override;
  // The current row's monitor follows the chosen element.
  void DoShowDialog() override;
  bool DeleteRecord(TKyObject* record) override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

}  // namespace ky
