// The schedules of a time point: its window, the time actions of the case's subscriptions
// at the point, and applying them (before the point is solved).
#pragma once

namespace ky {

class IKyLogSink;
class TKyOPFTimePoint;

// WindowUpper := the point's time + 1e-7 day; WindowLower := the previous point's time +
// 1e-7 day, or the point's time - 1e-7 day for the first point of the list. A schedule value
// at time t belongs to the point when WindowLower < t <= WindowUpper.
void ComputeScheduleWindow(TKyOPFTimePoint& point);
// Fills the point's Actions from the case's subscriptions (subscriptions that lost their
// object or schedule are dropped with a log line).
void CollectTimeActions(TKyOPFTimePoint& point, IKyLogSink* log);
// The window, the actions, applied in order and freed: the answer of the last action, true
// for none.
bool ApplySchedules(TKyOPFTimePoint& point, IKyLogSink* log);

}  // namespace ky
