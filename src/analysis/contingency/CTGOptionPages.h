// What the option pages of the contingency analysis window show, in the units they show it,
// and the rules between the options and the controls: loading the controls from the
// contingency options, writing them back, the base-case re-reporting choices, the voltage
// unit (per unit or percent), the coupling of the threshold minimums and the reference-case
// mode. The window's widgets only mirror this model.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace ky {

class TPowerSystem;

// The thresholds of base-case re-reporting by kind.
inline constexpr int KyCTGThresholdFlows = 0;
inline constexpr int KyCTGThresholdLowVolt = 1;
inline constexpr int KyCTGThresholdHighVolt = 2;
inline constexpr int KyCTGThresholdInterface = 3;
// Their locations: 0 the criteria, 1 never report below, 2 always report above.
inline constexpr int KyCTGCriteria = 0;
inline constexpr int KyCTGNeverLess = 1;
inline constexpr int KyCTGAlwaysMore = 2;

struct TCTGOptionControls {
  // ---- Modeling ----
  int CalculationMethod = 0;  // 0 full power flow, 1 DC, 2 DC with phase shifters
  bool CalculationMethodEnabled = true;
  bool IncrementalTopology = false;
  bool AllowAmpLimits = false;
  bool RetryRobust = false;
  int MakeUpPowerType = 0;
  double MakeUpToleranceMW = 0;  // in the display's MW
  bool SpecificSolutionOptions = false;
  // ---- Advanced modeling ----
  int ReactivePowerModel = 0;
  int ConditionalActionStatus = 0;
  std::string PostContingencyAuxFile;
  // ---- Advanced limit monitoring ----
  int BaseCaseReporting = 0;  // 0 do not report, 1 list all, 2 use the criteria
  bool NeverLess = false;
  bool AlwaysMore = false;
  bool VoltageInPercent = false;
  // [kind][location], voltages in the unit shown (per unit or percent).
  std::array<std::array<double, 3>, 4> Thresholds{};
  bool VoltSensReporting = false;
  bool DiscBusReporting = false;
  double VoltSensThreshold = 0;
  std::string VoltSensMonitorFilter;
  // ---- Report writing ----
  int BusIdentifier = 0;  // 0 name, 1 number, 2 name (number), 3 number (name)
  bool BusIdentifierNominalVoltage = false;
  bool ReportAll = false;
  // Option settings, monitored areas, monitored zones, case summary, base-case outages,
  // line flow extremes, interface flow extremes, bus voltage extremes.
  std::array<bool, 8> ReportContents{};
  bool ReportLineFlow = false;
  bool ReportInterfaceFlow = false;
  bool ReportBusHighVolt = false;
  bool ReportBusLowVolt = false;
  bool ReportOnlyNonZero = false;
  std::array<bool, 4> ReportChangeViolations{};  // branch, interface, voltage drop, voltage rise
  int MaxViolationsPerType = 0;
  bool ShowActions = true;
  bool ReportOnlyViolations = false;
  bool ReportInactive = false;
  bool CreateTables = false;
  char FieldSeparator = 0;  // none chosen: 0
  // ---- Miscellaneous ----
  int FullSave = 0;
  int FullSaveTypes = 0;
  int ReferenceItem = 2;  // 0 set, 1 keep the existing, 2 ask
  bool AlwaysSaveResults = false;
  bool SaveInCaseFile = false;

  bool operator==(const TCTGOptionControls&) const = default;
};

// The factor between the voltage thresholds shown and stored: 100 in percent, else 1.
inline double CTGVoltageUnitFactor(bool percent) { return percent ? 100.0 : 1.0; }

// The controls from the options (ReferenceMode is the program's reference-case mode, 0-3).
TCTGOptionControls LoadCTGOptionControls(const TPowerSystem& ps, int referenceMode);
// The controls into the options; a value an option refuses leaves it as it was, and the
// answer holds each refusal's text once (empty when every value was taken). ReferenceMode
// follows the reference item.
std::vector<std::string> ApplyCTGOptionControls(const TCTGOptionControls& controls, const TPowerSystem& ps,
                                                int& referenceMode);

// The reference-case mode after the item: 0 and 1 set it; "ask" adds 2 to a mode of 0 or 1.
int CTGReferenceModeOfItem(int item, int mode);
// The item a mode shows (above 2: ask).
int CTGReferenceItemOfMode(int mode);

// Switches the voltage unit: the six voltage thresholds are rescaled and limited (2 per
// unit, 200 percent), then the minimums are coupled again.
void SwitchCTGVoltageUnit(TCTGOptionControls& controls, bool percent);
// With "never report" ticked, each criteria and always-report threshold is at least the
// never-report one of its kind (a lower one is raised to it); else the minimums are 0.
void CoupleCTGThresholds(TCTGOptionControls& controls);

}  // namespace ky
