// The clock window's document (see ClockWindow.h).
#include "analysis/simulation/ClockWindow.h"

#include <cmath>
#include <cstdlib>

#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/DateTimeText.h"

namespace ky {

// Keeps the start, present and end times of a case's time points and turns them into positioned
// text lines for painting. SetClockTimesFromCase reads the point list and hands the values to
// SetTimes; Lines formats what was stored then, so later changes to the points show only after
// another SetTimes.
TClockWin::TClockWin(TKyGenericDataModel* caseModel) : TNWin({50, 50, 25, 25}, caseModel) {}

void TClockWin::SetTimes(const std::string& presentText, double startDay, long double present, TDateTime start,
                         TDateTime end, bool hasTimePoints) {
  presentText_ = presentText;
  startDay_ = startDay;
  present_ = present;
  start_ = start;
  end_ = end;
  RepaintView();
  hasTimePoints_ = hasTimePoints;
}

std::vector<TClockWin::TLine> TClockWin::Lines(int fontHeight) const {
  if (!hasTimePoints_) return {{0, "There are no time points"}};
  // The sign is dropped and the height rounded first, then each offset is rounded on its own:
  // height -13 gives lines at 0, 16 (from 15.6) and 31 (from 31.2).
  const long h = std::lround(std::abs(static_cast<double>(fontHeight)));
  auto text = [](TDateTime t) { return ShortDateText(t) + " " + LongTimeText(t); };
  return {{0, "Start Time: " + text(start_)},
          {static_cast<int>(std::labs(std::lround(static_cast<double>(h) * 1.2))), "Now:        " + presentText_},
          {static_cast<int>(std::labs(std::lround(static_cast<double>(h) * 2.4))), "End Time:   " + text(end_)}};
}

void SetClockTimesFromCase(TClockWin& clock, const TPowerSystem& ps, const std::string& presentText) {
  const TKyOPFTimePointList* points = ps.TimePointList();
  const bool any = points && points->Count() > 0;
  const double start = any ? points->PresentPointTime() : 0;
  const double present = any ? points->NextPointTime() : 0;
  const double end = any ? points->EndPointTime() : 0;
  clock.SetTimes(presentText, start, present, start, end, any);
}

}  // namespace ky
