// Transfer analysis in auxiliary files: the five scenario change types ("ATCLineChange",
// "ATCLineChangeB", "ATCGeneratorChange", "ATCZoneChange", "ATCInterfaceChange"), the
// scenarios ("ATCScenario", with their limiters and extra-monitor estimates as SUBDATA) and
// the direction's limiters ("TransferLimiter") as object types of the case; and the file of
// the transfer analysis settings and results.
#pragma once

#include <ostream>
#include <string>

namespace ky {

class TKyObject;
class TKyObjectClass;
class TPowerSystem;
class TTransferLimiter;

// The class of the "TransferLimiter" records (the direction's limiters).
const TKyObjectClass& TransferLimiterRecordClass();
// The record of a limiter of the case (the direction's or a scenario's); records of limiters
// that left every list of the case are dropped first.
TKyObject* TransferLimiterRecord(TPowerSystem& ps, TTransferLimiter& limiter);
void DropStaleTransferLimiterRecords(TPowerSystem& ps);
// The limiter a record stands for; none for any other object.
TTransferLimiter* LimiterOfRecord(const TKyObject* record);

// Adds the types to the case's registry and the SUBDATA blocks to the auxiliary reader and
// writer; once, at start-up (later calls do nothing).
void RegisterTransferAnalysisObjectTypes();

// What the settings file holds besides the transfer capability options (always written).
struct TATCSettingsChoice {
  bool ContingencySettings = false;
  bool LimitMonitoringSettings = false;
  bool SolutionOptions = true;
  bool MultipleScenarios = false;
  bool Results = true;
  bool InterfaceDefinitions = false;
  bool InjectionGroupDefinitions = false;
  // The saved layouts of the transfer limiter and extra monitor grids.
  bool ListDisplaySettings = false;
};

// Writes the chosen parts, each under its banner: injection groups, interfaces, contingency
// options, limit monitoring options, the transfer capability options, the power flow solution
// options; with multiple scenarios the five change lists and (results) the scenarios with
// their limiters, otherwise (results) the direction's limiters; last the layouts of the
// limiter and extra monitor grids (list display settings) as DataGrid records.
bool WriteATCSettingsFile(TPowerSystem& ps, std::ostream& out, const TATCSettingsChoice& choice,
                          std::string& errorText);
// The same into a file, written whole or not at all (an existing file is replaced, or
// appended to after an empty line).
bool WriteATCSettingsAuxFile(TPowerSystem& ps, const std::string& fileName, const TATCSettingsChoice& choice,
                             bool append, std::string& errorText);

}  // namespace ky
