#include "analysis/timestep/TimeStepRun.h"

#include <algorithm>
#include <filesystem>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSolve.h"
#include "analysis/timestep/TSBFile.h"
#include "analysis/timestep/TimeStepOptions.h"
#include "case/PowerSystem.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "objects/ScriptRunner.h"
#include "options/SimulationOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/ProgressLog.h"

namespace ky {

namespace {

constexpr double kTolerance = 1e-7;

int FindIndex(const TKyOPFTimePointList& list, double time) {
  int index = 0;
  list.FindTimePoint(kTolerance, time, index);
  return index;
}

// The case's state before the first point of a run is solved: a reset brings it back, so a
// run repeats what it did.
void EnsureReferenceState(TKyOPFTimePointList& list) {
  if (!list.HasReferenceState()) list.CaptureReferenceState();
}

}  // namespace

bool ScriptSolveSinglePoint(TPowerSystem& ps, std::string& message, double time) {
  message.clear();
  TKyOPFTimePointList* list = ps.TimePointList();
  if (!list) return true;
  const int k = FindIndex(*list, time);
  if (k < 0 || k >= list->Count()) return true;
  EnsureReferenceState(*list);
  list->NextIndex = k + 1;
  TKyOPFTimePoint* point = list->TimePointAt(k + 1);
  const bool ok = SolvePoint(*point, message);
  // A point's script may have replaced the case; nothing of the old one is touched then.
  if (ps.TimePointList() == list) list->RebuildResultUnions();
  return ok;
}

bool ScriptRunRange(TPowerSystem& ps, std::string& message, double endTime, double startTime, bool whole) {
  message.clear();
  TKyOPFTimePointList* list = ps.TimePointList();
  if (!list || list->Count() == 0) return true;
  if (list->RunState == 1) {
    list->RunState = 2;
    return true;
  }
  if (whole) {
    list->PresentIndex = 1;
    list->LastIndex = list->Count();
  } else {
    list->PresentIndex = FindIndex(*list, startTime) + 1;
    list->LastIndex = std::min(FindIndex(*list, endTime) + 1, list->Count());
  }
  EnsureReferenceState(*list);
  list->RunState = 1;
  bool allOk = true;
  const int first = list->PresentIndex;
  int solved = 0;
  int failed = 0;
  int skipped = 0;
  std::string firstFailure;
  TKyProgressLog progress(u"Time-step simulation", list->LastIndex - first + 1);
  for (int i = list->PresentIndex; i <= list->LastIndex; ++i) {
    TKyOPFTimePoint* point = list->TimePointAt(i);
    if (!point) break;
    if (!point->Skip && list->RunState != 2) {
      list->NextIndex = i;
      std::string text;
      bool ok = false;
      {
        // The control messages of the point's solutions: one counted line per kind.
        const TKyCountedLogScope counted(GetSolutionLogLevel() > 2);
        ok = SolvePoint(*point, text);
      }
      if (ps.TimePointList() != list) return false;
      progress.Step(i - first + 1);
      if (!ok) {
        allOk = false;
        message = text;
        if (failed++ == 0) firstFailure = DateTimeToTextMs(point->TimeStamp) + (text.empty() ? "" : ": " + text);
      } else {
        ++solved;
      }
    } else if (point->Skip) {
      ++skipped;
    }
    if (!point->Skip) list->RebuildResultUnions();
    if (list->RunState == 2) break;
  }
  const bool paused = list->RunState == 2;
  if (!paused) list->RunState = 0;
  // The line that ends the run: what it solved, what failed (the first by its time and
  // reason) and where a pause stopped it.
  const int asked = list->LastIndex - first + 1;
  std::string line = "Time-step simulation: " + std::to_string(solved) + " of " + std::to_string(asked) +
                     (asked == 1 ? " time point" : " time points") + " solved, " + std::to_string(failed) + " failed, " +
                     std::to_string(skipped) + " skipped";
  if (paused) line += "; paused after " + std::to_string(solved + failed + skipped) + " points";
  if (failed > 0) line += "; first failed: " + firstFailure;
  if (static_cast<int>(line.size()) > KyLogLineLength) line = line.substr(0, KyLogLineLength - 3) + "...";
  // The script's log when a script runs it, else the program's message log.
  if (IKyLogSink* log = GetScriptRunLog()) log->AddLine(UTF8ToWide(line), true);
  else AddMessageToLog(UTF8ToWide(line), true);
  if (failed > 0) message = line;
  return allOk;
}

void ScriptResetRun(TPowerSystem& ps) {
  TKyOPFTimePointList* list = ps.TimePointList();
  if (!list) return;
  list->ResetRunMarks(false);
  list->NextIndex = list->PresentIndex;
  list->RunState = 0;
  list->RestoreReferenceState();
}

bool LoadCaseDefaultTimeData(TPowerSystem& ps, const std::string& caseFileName, std::string& errorText) {
  errorText.clear();
  const std::string name = TTesSimulationOptions::getTSBFileDefault();
  if (!TTesSimulationOptions::getTSBFileAutoLoad() || name.empty()) return true;
  std::filesystem::path file(name);
  if (file.is_relative()) file = std::filesystem::path(caseFileName).parent_path() / file;
  if (!std::filesystem::exists(file)) return true;
  if (!ReadTSBFile(ps, file.string(), false, TKyTSBOrigin::CaseDefault, errorText)) return false;
  // The file read is the current time data file: a run saved or scored later goes beside it,
  // not into whatever folder the program was started in.
  KyCurrentTSBFile() = file.string();
  if (!TTesSimulationOptions::getTSBAutoRun()) return true;
  const std::u16string question = u"The case asks to run its time points from \"" + UTF8ToWide(file.string()) +
                                  u"\" now. Run them?";
  if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, true) != KyResultYes) return true;
  std::string message;
  ScriptRunRange(ps, message, 0, 0, true);
  return true;
}

}  // namespace ky
