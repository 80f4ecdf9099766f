// The options of a time-step run as the time-step window shows them: the check boxes and
// radio groups over the fields of the time point list (each stores its value at once), the
// breakpoint MW in the display power unit, the default time data file, the save versions of
// the time data file, the choice offered before a file is read over present points, and the
// memory figures of the process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/timestep/TimePointList.h"

namespace ky {

struct TKyTimeStepCheckOption {
  const char* Control;
  const char* Caption;
  bool TKyOPFTimePointList::*Field;
  // The group box the window puts it in.
  const char* Group;
};
const std::vector<TKyTimeStepCheckOption>& KyTimeStepCheckOptions();

struct TKyTimeStepRadioOption {
  const char* Control;
  const char* Caption;
  std::vector<const char*> Items;
  std::uint8_t TKyOPFTimePointList::*Field;
};
const std::vector<TKyTimeStepRadioOption>& KyTimeStepRadioOptions();

// "MWs per Breakpoint" in the display power unit, and the value stored from it.
double KyShownTieMWPerBreakPoint(const TKyOPFTimePointList& list);
void KySetTieMWPerBreakPoint(TKyOPFTimePointList& list, double shown);

// The time data file last read or written ("NewTSS.tsb" once a name is needed).
std::string& KyCurrentTSBFile();
inline constexpr const char* KyNewTimeDataFile = "NewTSS.tsb";
// "Save the Default *.tsb File after Finishing the Run": answers the name the default-file
// edit shows (NewTSS.tsb when no file was current; empty when nothing changes).
std::string KyAutoSaveDefaultChecked(TKyOPFTimePointList& list, bool checked);
// The default file chosen in a dialog: only its name when it lies in the working folder
// (compared without regard to case), else the full name.
std::string KyDefaultTimeDataName(const std::string& chosen, const std::string& workingFolder);

// The save filters 1 to 4 write versions 11, 10, 7 and 4 (0 for any other filter).
int KyTimeDataSaveVersion(int filterIndex);
inline constexpr const char* KyTimeDataSaveFilters[4] = {
    "Time Simulation Binary (*.tsb)", "Time Simulation Binary (05/19/08 build and earlier version 13) (*.tsb)",
    "Time Simulation Binary (Korvanto version 11) (*.tsb)", "Time Simulation Binary (Fall/2002 Version 4) (*.tsb)"};

// Before a file is read into a list that has points: delete them first, merge, or read
// nothing (asked with Yes, No and Cancel; Yes without a user).
enum class TKyReadChoice { Delete, Merge, Cancel };
TKyReadChoice KyAskReadChoice(const TKyOPFTimePointList* list);

// The process's address space, resident (committed) bytes and allocated heap bytes.
struct TKyMemoryFigures {
  long long AddressSpace = 0;
  long long Committed = 0;
  long long Allocated = 0;
};
TKyMemoryFigures KyProcessMemory();
// A figure right-aligned in 12 characters.
std::string KyMemoryText(long long bytes);

}  // namespace ky
