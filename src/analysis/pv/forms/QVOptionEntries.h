// The QV tool's option entries as its form holds them, checked and stored into the QV options
// in one place: the form reads its controls into the entries, and the rules below decide what
// is refused and what the options keep.
#pragma once

#include <array>
#include <string>

namespace ky {

class TPowerSystem;

struct TQVOptionEntries {
  // Texts as typed; a decimal comma becomes a point (the form shows the text back).
  std::string Step = "0.0100";
  std::string MinVolt = "0.1000";
  std::string MaxVolt = "1.1000";
  bool SaveToFile = false;
  std::string OutputFile;
  bool AutoID = false;
  std::string LimitGroup;  // empty: none chosen
  int AutoIDBusV = 0;
  int AutoIDdVdQ = 0;
  bool Plot = false;
  bool DoCTGs = false;
  bool SkipBaseCase = false;
  bool MakeSolvable = true;
  bool UseInitialVAsVMax = false;
  int PlotQAsQSync = 0;
  bool HasMonitoring = true;  // without the monitoring page every tracked limit is off
  std::array<bool, 5> TrackFlags{};
  std::array<std::string, 5> TrackFilters;
};

// The entries of the present QV options (the form's controls when it loads them).
TQVOptionEntries QVOptionEntriesFromOptions();

// Checks the entries in the form's order and stores them into the QV options; false at the
// first refusal with its text (nothing after it is stored). Ps answers whether the limit
// group of the automatic identification exists (none: any name is taken).
bool ValidateAndStoreQVOptions(TQVOptionEntries& entries, const TPowerSystem* ps, std::string& errorText);

}  // namespace ky
