// What the options dialog of a branch pie shows and takes back: keys, rating, percent, size,
// the sizing flags and the style. The dialog (front end) fills its controls from the values
// and hands them back on OK; applying them is plain C++.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TLinePieChartObject;

struct TLinePieDialogValues {
  std::string NearBus, FarBus, Circuit;
  std::string NearName, FarName;
  // Shown only for a linked pie: the rating of the limit group's set in display units.
  bool RatingVisible = false;
  std::string Rating;
  std::string Percent;
  std::string Size;
  bool Anchored = true;
  bool IgnoreDynamicSizing = false;
  bool IgnoreDynamicOpenSizing = false;
  bool AlwaysShowValue = false;
  // 0 the window's style ("* Use Oneline Options"), else the style plus 1.
  int StyleItem = 0;
  // Run mode: the keys cannot change.
  bool KeysReadOnly = false;
  // Base-case or difference values shown: rating, size, anchored flag and style are fixed.
  bool ValuesReadOnly = false;
};

// The dialog's style items, in order.
inline constexpr const char* KyLinePieStyleItems[] = {"* Use Oneline Options", "Total power (sss)",
                                                       "Real power (ppp)",      "Reactive power (qqq)",
                                                       "Line Amp, Transf. sss", "Max % Load Cont.",
                                                       "PTDF"};

TLinePieDialogValues LinePieDialogValues(const TLinePieChartObject& pie);
// Applies the values; false, with the message shown, when a bus number is 0 or the circuit
// is blank (nothing is applied then).
bool ApplyLinePieDialogValues(TLinePieChartObject& pie, const TLinePieDialogValues& values);

}  // namespace ky
