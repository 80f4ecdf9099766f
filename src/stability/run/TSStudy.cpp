#include "stability/run/TSStudy.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "objects/KyObject.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolvePowerFlow.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSRunCaseServices.h"
#include "stability/run/TSRunController.h"
#include "stability/run/TSRunResults.h"
#include "stability/run/TSRunSetup.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// A field of the table, quoted when it holds a separator or a quote.
void AppendField(std::string& text, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    text += field;
    return;
  }
  text += '"';
  for (char c : field) {
    if (c == '"') text += '"';
    text += c;
  }
  text += '"';
}

std::string ColumnName(const TTSResults& results, int column) {
  const TKyObject* element = results.ColumnElement(column);
  std::string name = element != nullptr ? element->GetIdentifierText() : std::string("(missing element)");
  return name + " " + KyObjectFieldVariableName(results.ColumnField(column), results.ColumnLocation(column));
}

}  // namespace

void InstallCasePowerFlow(TTSRunSetup& setup, TTSRunCaseServices& services) {
  TPowerSystem* ps = &setup.Case();
  services.PowerFlowSolver = [ps] {
    SolvePowerFlow(*ps);
    // The run starts from this solution: the log says how it was solved.
    std::string line = "Transient Stability Initial Power Flow: ";
    line += ps->GetSolutionStatus() == 0 ? "converged" : "did not converge";
    line += " (tolerance " + FormatRealRoundTrip(static_cast<double>(TTesSolutionOptions::getConvergenceTol())) +
            " pu, generator var limits " + (TTesSolutionOptions::getDisableGenMVRCheck() ? "not enforced" : "enforced") +
            ")";
    AddMessageToLog(UTF8ToWide(line), true);
  };
  setup.InitialPowerFlowConverged = [ps] { return ps->GetSolutionStatus() == 0; };
}

bool RunTransientStabilityStudy(TTSSolution& solution, double endSeconds,
                                const std::function<void(const std::string&)>& log, std::string& errorText,
                                bool carryOn, std::string* note) {
  if (endSeconds >= 0) solution.Options().EndTime = SecondsToMinuteMicros(endSeconds);
  TTSRunSetup setup(solution);
  TTSRunCaseServices services(setup);
  InstallCasePowerFlow(setup, services);
  TTSRunResults store(solution);
  TTSRunController controller(services, store);
  std::string last;
  controller.LogLine = [&](const std::string& line) {
    last = line;
    if (log) log(line);
  };
  // Questions have no one to answer them here: a message is logged, never shown.
  controller.ShowMessage = controller.LogLine;
  // A run refused before its engine starts (its stored results would not fit, the engine
  // cannot read the case) says why.
  std::string refusal;
  controller.ShowRunRefusal = [&refusal](const std::string& line) { refusal = line; };
  controller.ConfirmClose = [](const std::string&) { return true; };
  controller.Open();
  controller.Run();
  const bool finished = setup.IsEngineFinished() && !controller.AbortRequested();
  if (!finished) {
    errorText = "the transient stability run did not reach its end time";
    if (solution.Errors().empty() && !refusal.empty()) {
      errorText = "the transient stability run did not start: " + refusal;
      last.clear();
    } else if (!solution.Errors().empty()) {
      // The first error as the log says it: the machine, the model and the message.
      const TKyTSValidationObject& first = *solution.Errors().front();
      errorText += ": ";
      if (first.GetObject() != nullptr) errorText += TSValidationSubjectText(*first.GetObject()) + ": ";
      errorText += GetValidationMessage(solution.Errors(), 1);
      if (solution.Errors().size() > 1)
        errorText += " (and " + std::to_string(solution.Errors().size() - 1) + " more errors in the log)";
      if (const std::string advice = setup.TimeStepAdvice("TimeStep of Transient_Options"); !advice.empty())
        errorText += ". " + advice;
    }
    if (!last.empty()) errorText += " (" + last + ")";
  }
  // A run that went wrong in its study, not in its engine: the results stay, but it does not
  // pass as a success unless the caller said to carry on.
  std::string doubt;
  if (finished && setup.ModelsSetOffByValidation() > 0)
    doubt = "validation set " + std::to_string(setup.ModelsSetOffByValidation()) +
            " dynamic models off (see the log)";
  if (finished && solution.RunVerdict().Failed()) {
    if (!doubt.empty()) doubt += "; ";
    doubt += TTSSolution::RunVerdictText(solution.RunVerdict());
  }
  // An event that changed nothing leaves a run other than the one its events describe.
  const std::vector<std::string> refused = services.RefusedEvents();
  if (finished && !refused.empty()) {
    if (!doubt.empty()) doubt += "; ";
    doubt += refused.front();
    if (refused.size() > 1) doubt += " (and " + std::to_string(refused.size() - 1) + " more such events in the log)";
  }
  controller.Shutdown();
  if (!finished) return false;
  if (doubt.empty()) return true;
  if (carryOn) {
    if (note) *note = doubt;
    return true;
  }
  errorText = doubt;
  return false;
}

namespace {

// The table in pieces of about a megabyte, each handed to Put as it fills: the rows of a long
// run of a large case never stand in memory as one text. False when Put refuses a piece.
bool PutTSResultsTable(const TTSResults& results, const std::function<bool(std::string_view)>& put) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  // The longest a number's shortest form can be (a double's), and the separator after it.
  constexpr std::size_t kNumber = 32;
  std::string text = "Time";
  const int columns = results.ColumnCount();
  for (int c = 1; c <= columns; ++c) {
    text += ',';
    AppendField(text, ColumnName(results, c));
  }
  text += '\n';
  if (!put(text)) return false;
  text.assign(kPiece + kNumber * 2, '\0');
  char* const start = text.data();
  char* const full = start + kPiece;
  char* const last = start + text.size();
  char* at = start;
  const auto flush = [&]() {
    const bool ok = put(std::string_view(start, static_cast<std::size_t>(at - start)));
    at = start;
    return ok;
  };
  for (const TTSTimePointResult& point : results.TimePoints()) {
    at = std::to_chars(at, last, point.TimeSeconds()).ptr;
    const int held = std::min(columns, static_cast<int>(point.Values.size()));
    for (int c = 0; c < columns; ++c) {
      *at++ = ',';
      // A point with fewer values than columns shows 0 for the rest, as ValueAt reads them.
      at = std::to_chars(at, last, c < held ? point.Values[static_cast<std::size_t>(c)] : 0.0F).ptr;
      if (at >= full && !flush()) return false;
    }
    *at++ = '\n';
    if (at >= full && !flush()) return false;
  }
  return at == start || flush();
}

}  // namespace

std::string TSResultsTableText(const TTSResults& results) {
  std::string text;
  PutTSResultsTable(results, [&text](std::string_view piece) {
    text.append(piece);
    return true;
  });
  return text;
}

bool WriteTSResultsTable(const std::string& fileName, const TTSResults& results, std::string& errorText) {
  return WriteFileSafely(
      fileName,
      [&results](TKyStream& stream, std::string& reason) {
        return PutTSResultsTable(results, [&stream, &reason](std::string_view piece) {
          if (stream.WriteExact(piece.data(), piece.size())) return true;
          reason = std::strerror(errno);
          return false;
        });
      },
      errorText);
}

}  // namespace ky
