/*
 * Backs the time-step window with tables and small conversions over the fields of a
 * TKyOPFTimePointList. The two option tables pair a control name and caption with a pointer to a
 * list member, so code holding a list can read or write the field without a branch per control.
 * The current .tsb name is one string for the whole process, handed out by reference and filled
 * with a default name when saving is first set up. The remaining functions work from their
 * arguments, the display power base or the process's own figures, and keep no state.
 */
#include "analysis/timestep/TimeStepOptions.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using L = TKyOPFTimePointList;

// The lambda takes an unsigned char because tolower is undefined for negative values, which a
// plain char holds for bytes above 127.
std::string LowerText(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A "Vm...:  123 kB" line of /proc/self/status in bytes.
long long StatusBytes(const std::string& key) {
  // The key must start the line and be followed by its colon, so a longer key with the same
  // beginning does not match. A line "VmRSS:  2048 kB" gives 2048 * 1024 = 2097152. A missing
  // file, line or number gives 0.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) != 0) continue;
    std::istringstream fields(line.substr(key.size() + 1));
    long long kb = 0;
    if (fields >> kb) return kb * 1024;
  }
  return 0;
}

}  // namespace

// The table is built at the first call and lives until the program ends, so references and row
// addresses stay valid. A new check box needs a row here and a bool member in the list.
const std::vector<TKyTimeStepCheckOption>& KyTimeStepCheckOptions() {
  static const std::vector<TKyTimeStepCheckOption> options = {
      {"chkTSBAutoSave", "Save the Default *.tsb File after Finishing the Run", &L::AutoSaveDefaultTSB, "Files"},
      {"eSolveUnConstrainedCase", "Solve Unconstrained Case  ", &L::SolveUnconstrainedCase, "Solution"},
      {"ePauseOnNonSolve", "Pause if Power Flow Does Not Solve", &L::PauseOnNonSolve, "Solution"},
      {"fEnablePFAreaInterchange", "Enable Power Flow Area Interchange Control   ", &L::EnableAreaInterchange,
       "Solution"},
      {"eSaveBindingConstraints", "Save Binding Constraints  ", &L::SaveBindingConstraints, "Other Result Options"},
      {"eSaveUnconstrainedGenMWValues", "Save Unconstrained Generator MW Outputs    ", &L::SaveUnconstrainedGenMW,
       "Other Result Options"},
      {"eSaveFinalGenMWValues", "Save Final Generator MW Outputs ", &L::SaveFinalGenMW, "Other Result Options"},
      {"eSaveFinalBusLMPValues", "Save Final Bus LMPs", &L::SaveFinalBusLMP, "Other Result Options"},
      {"eHydroPriceReset", "Reset Hydro Gen Price at End of Time Step", &L::ResetHydroPriceEachStep,
       "Pricing Options"},
      {"eZeroHomeAreaLoad", "Initially Zero All Home Area(s) Load", &L::ZeroHomeAreaLoad, "Home Area Options"},
      {"eSetHomeAreaTransactions", "Set Home Area Transactions to Zero ACE  ", &L::HomeAreaTransactionsZeroACE,
       "Home Area Options"},
      {"SEGenStore", "Store Hourly Tieline Generator MWs", &L::StoreTieGenMW, "Tieline Matching Options"},
      {"fSESSStore", "Store Hourly Generator and Switched Shunt Mvars", &L::StoreGenShuntMvar,
       "Tieline Matching Options"},
      {"fSELTCStore", "Store Hourly Transformer LTC Taps", &L::StoreLTCTaps, "Tieline Matching Options"},
      {"fSEPhaseStore", "Store Hourly Phase Shifter Angles", &L::StorePhaseShifterAngles, "Tieline Matching Options"},
  };
  return options;
}

// Field points to a one-byte member here, unlike the bool members of the check box table.
const std::vector<TKyTimeStepRadioOption>& KyTimeStepRadioOptions() {
  static const std::vector<TKyTimeStepRadioOption> options = {
      {"rgAreaZoneScale", "Use Hourly Values of", {"Areas ", "Zones", "None"}, &L::AreaZoneScaling},
      {"rgReactiveScale", "Reactive Power Scaling", {"Keep constant power factor", "Do not scale"}, &L::ReactiveScaling},
      {"rgPreScriptCmd", "Run Pre-Script Command", {"Before Applying Input Data", "Right After Applying Input Data"},
       &L::PreScriptPosition},
      {"rgPostScriptCmd", "Run Post-Script Command", {"Before Storing Results", "After Storing Results"},
       &L::PostScriptPosition},
      {"eAutoContourAction",
       "Action",
       {"No Auto Contouring", "Contour but Do Not Save", "Save in File as Bitmap", "Save in File as JPEG"},
       &L::AutoContourAction},
  };
  return options;
}

// The list keeps the figure per unit of the display base: a stored 0.5 with a base of 100 shows as
// 50.
double KyShownTieMWPerBreakPoint(const TKyOPFTimePointList& list) {
  return static_cast<double>(list.TieMWPerBreakPoint) * GetDisplaySBase();
}

// The inverse of KyShownTieMWPerBreakPoint. A base of zero or less leaves the stored value as it
// was, which also avoids a division by zero.
void KySetTieMWPerBreakPoint(TKyOPFTimePointList& list, double shown) {
  const double base = GetDisplaySBase();
  if (base > 0) list.TieMWPerBreakPoint = static_cast<float>(shown / base);
}

std::string& KyCurrentTSBFile() {
  static std::string name;
  return name;
}

// A name is given only while none is current, so a second call returns empty and an opened file's
// name is never replaced.
std::string KyAutoSaveDefaultChecked(TKyOPFTimePointList& list, bool checked) {
  list.AutoSaveDefaultTSB = checked;
  if (!KyCurrentTSBFile().empty()) return {};
  KyCurrentTSBFile() = KyNewTimeDataFile;
  return KyCurrentTSBFile();
}

// With "/data/runs/a.tsb" chosen and "/data/runs/" as working folder, both folders become
// "/data/runs" and the answer is "a.tsb". The trailing slash has to go because parent_path carries
// none. The comparison is on text alone: symbolic links are not resolved.
std::string KyDefaultTimeDataName(const std::string& chosen, const std::string& workingFolder) {
  namespace fs = std::filesystem;
  const fs::path path(chosen);
  const std::string folder = path.parent_path().lexically_normal().string();
  std::string working = fs::path(workingFolder).lexically_normal().string();
  while (working.size() > 1 && working.back() == '/') working.pop_back();
  if (LowerText(folder) == LowerText(working)) return path.filename().string();
  return chosen;
}

// The index counts from 1, so filter n belongs to KyTimeDataSaveFilters[n - 1].
int KyTimeDataSaveVersion(int filterIndex) {
  switch (filterIndex) {
    case 1: return 11;
    case 2: return 10;
    case 3: return 7;
    case 4: return 4;
    default: return 0;
  }
}

// No list or an empty one answers Delete without a question, as there is nothing to lose. An
// answer other than Yes or No counts as Cancel.
TKyReadChoice KyAskReadChoice(const TKyOPFTimePointList* list) {
  if (!list || list->Count() == 0) return TKyReadChoice::Delete;
  const int answer = KyMessageDlg(GetMsgText("TimeDomainOPF", "KYS_Msg_ExistingTimeDataFirstDelete"), KyDlgConfirmation,
                                  KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false);
  if (answer == KyResultYes) return TKyReadChoice::Delete;
  if (answer == KyResultNo) return TKyReadChoice::Merge;
  return TKyReadChoice::Cancel;
}

// The uordblks figure leaves out large blocks that malloc maps separately, so Allocated can be
// well below the resident size.
TKyMemoryFigures KyProcessMemory() {
  TKyMemoryFigures m;
  m.AddressSpace = StatusBytes("VmSize");
  m.Committed = StatusBytes("VmRSS");
  m.Allocated = static_cast<long long>(mallinfo2().uordblks);
  return m;
}

// Twelve is a minimum width: a longer number widens the text, and the longest long long still fits
// the buffer.
std::string KyMemoryText(long long bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%12lld", bytes);
  return text;
}

}  // namespace ky
