// A transient-stability study of the case without a window: the power flow solved before a
// run, a run from the start time to the end time through the same run controller the window
// drives, and the stored results written as a table (a header line, then one row per stored
// time point). Script words, the automation interface and the window all reach these, so a
// run made any of those ways stores the same values and writes the same table.
#pragma once

#include <functional>
#include <string>

namespace ky {

class TTSResults;
class TTSRunCaseServices;
class TTSRunSetup;
class TTSSolution;

// The run's power flow: the services solve the case's power flow before a run and
// validation refuses a run whose power flow did not converge.
void InstallCasePowerFlow(TTSRunSetup& setup, TTSRunCaseServices& services);

// Runs the case's simulation from its start time to EndSeconds (the options' end time when
// negative) with the case's options, events and result selections; the stored results and
// the run's verdict stay in the case's TTSSolution. Log receives the run's log lines. False
// with the reason (a validation error, an engine that did not start or an abort) in
// errorText. A run that reached its end time but lost synchronism, or whose validation set
// models off, is false too with the reason, unless CarryOn is set: then it is true with the
// reason in Note.
bool RunTransientStabilityStudy(TTSSolution& solution, double endSeconds,
                                const std::function<void(const std::string&)>& log, std::string& errorText,
                                bool carryOn = false, std::string* note = nullptr);

// The stored results as comma-separated text: "Time" and one column per stored value
// ("<element> <field variable>"), then one row per stored time point; every value in the
// shortest form that reads back to the stored number.
std::string TSResultsTableText(const TTSResults& results);
// That text written to the file (replaced only by a complete new file). False with the reason.
bool WriteTSResultsTable(const std::string& fileName, const TTSResults& results, std::string& errorText);

}  // namespace ky
