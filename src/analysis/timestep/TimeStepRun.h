// Running time points without the time-step window: one point, a range of points, a reset
// of the run. The script commands of the TIMESTEP submode call these.
#pragma once

#include <string>

namespace ky {

class TPowerSystem;

// Solves the point at the time (or the first point after it); a time after the last point
// solves nothing. Message: the point's message (empty on success). False when the point
// failed.
bool ScriptSolveSinglePoint(TPowerSystem& ps, std::string& message, double time);
// Runs the points from the start time to the end time (each the point at it, or the first
// after it; the end at most the last point), skipping skipped points; called while a run is
// in progress it asks the run to pause after its present point. Without times (Whole) the
// run goes from the first to the last point. False when a point failed (Message holds the
// last failure).
bool ScriptRunRange(TPowerSystem& ps, std::string& message, double endTime, double startTime, bool whole);
// The marks of the points that are not skipped are cleared, the next point is the run's
// start, the run is idle, and the case's state from the start of the first run comes back.
void ScriptResetRun(TPowerSystem& ps);

// The case's default time data, loaded with the case when the simulation options ask for it
// (TSBFileAutoLoad and a TSBFileDefault name; a relative name is taken from the case file's
// folder). Its point scripts wait for a confirmation, and when the options ask to run it at
// once (TSBAutoRun) the run starts only after the user confirmed it; without a user the
// answer is No. False with the reason when the file was named but could not be read.
bool LoadCaseDefaultTimeData(TPowerSystem& ps, const std::string& caseFileName, std::string& errorText);

}  // namespace ky
