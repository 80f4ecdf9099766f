// Applying the schedules of a time point.
#include "analysis/timestep/TimePointSchedules.h"

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "network/schedules/SchedSubscription.h"
#include "network/schedules/TimeSchedule.h"

namespace ky {

// Turns a point's time into a window, collects the schedule actions for it and applies them; the
// window is stored on the point, so it must be computed before collecting.
void ComputeScheduleWindow(TKyOPFTimePoint& point) {
  point.WindowUpper = point.TimeStamp + KyTimeMatchTolerance;
  point.WindowLower = point.TimeStamp - KyTimeMatchTolerance;
  const TKyOPFTimePointList* list = point.Owner();
  if (!list) return;
  int index = 0;
  // The index found is 0-based but TimePointAt counts from 1, so index 2 (the third point) reads
  // the second, its predecessor.
  if (list->FindTimePoint(KyTimeMatchTolerance, point.TimeStamp, index) == &point && index > 0)
    point.WindowLower = list->TimePointAt(index)->TimeStamp + KyTimeMatchTolerance;
}

void CollectTimeActions(TKyOPFTimePoint& point, IKyLogSink* log) {
  TPowerSystem* ps = point.Case();
  if (!ps) return;
  ps->SchedSubscriptions().CollectTimeActions(point.TimeStamp, point.WindowLower,
                                              point.WindowUpper, point.Actions, log);
}

bool ApplySchedules(TKyOPFTimePoint& point, IKyLogSink* log) {
  ComputeScheduleWindow(point);
  CollectTimeActions(point, log);
  // On false, SolvePoint reports a data error and restores its snapshot, as some actions may
  // already have changed the case.
  return ApplyTimeActions(point.Actions);
}

}  // namespace ky
