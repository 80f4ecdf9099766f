#include "stability/run/TSStudy.h"

#include <charconv>
#include <system_error>

#include "case/PowerSystem.h"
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

// The shortest text that reads back to the same number.
template <class T>
void AppendNumber(std::string& text, T value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec == std::errc()) text.append(buffer, end);
}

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
  controller.ConfirmClose = [](const std::string&) { return true; };
  controller.Open();
  controller.Run();
  const bool finished = setup.IsEngineFinished() && !controller.AbortRequested();
  if (!finished) {
    errorText = "the transient stability run did not reach its end time";
    if (!solution.Errors().empty()) {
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
  if (finished && solution.RunVerdict().Lost) {
    if (!doubt.empty()) doubt += "; ";
    doubt += TTSSolution::RunVerdictText(solution.RunVerdict());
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

std::string TSResultsTableText(const TTSResults& results) {
  std::string text = "Time";
  const int columns = results.ColumnCount();
  for (int c = 1; c <= columns; ++c) {
    text += ',';
    AppendField(text, ColumnName(results, c));
  }
  text += '\n';
  for (const TTSTimePointResult& point : results.TimePoints()) {
    AppendNumber(text, point.TimeSeconds());
    for (int c = 1; c <= columns; ++c) {
      text += ',';
      AppendNumber(text, point.ValueAt(c));
    }
    text += '\n';
  }
  return text;
}

bool WriteTSResultsTable(const std::string& fileName, const TTSResults& results, std::string& errorText) {
  return WriteFileSafely(fileName, TSResultsTableText(results), errorText);
}

}  // namespace ky
