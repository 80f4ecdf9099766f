// The clock window's document: where a simulation stands in time, shown as three lines
// (start, present and end time of the time points) or "There are no time points". It is a
// diagram window whose painting is replaced by those lines; the front end paints them.
#pragma once

#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "oneline/OnelineWindow.h"

namespace ky {

class TPowerSystem;

class TClockWin : public TNWin {
 public:
  explicit TClockWin(TKyGenericDataModel* caseModel);

  // Stores the times and the present-time text, asks for a repaint, and only then stores
  // the flag (a caller that needs the new flag on screen repaints again).
  void SetTimes(const std::string& presentText, double startDay, long double present, TDateTime start,
                TDateTime end, bool hasTimePoints);
  bool HasTimePoints() const { return hasTimePoints_; }
  const std::string& PresentText() const { return presentText_; }

  struct TLine {
    int Y = 0;
    std::string Text;
  };
  // The lines at x = 0 for a font of that height (negative: a character height): the lines
  // lie round(round(|height|) x 1.2) apart.
  std::vector<TLine> Lines(int fontHeight) const;

 private:
  bool hasTimePoints_ = false;
  std::string presentText_;
  TDateTime start_ = 0;
  TDateTime end_ = 0;
  double startDay_ = 0;
  long double present_ = 0;
};

// Fills the clock from the case's time points (start: the present point, present: the next
// one, end: the last; all 0 without points) and the present-time text.
void SetClockTimesFromCase(TClockWin& clock, const TPowerSystem& ownerCase, const std::string& presentText);

}  // namespace ky
