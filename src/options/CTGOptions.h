// The options of contingency analysis: how each contingency is solved (full power flow or a
// linearised DC method, its reactive-power model, make-up power, robust retry, topology
// processing, model conditions of actions), a private set of power-flow solution options for
// contingencies (a "Tes_Solution_Options" SUBDATA block in files), the post-contingency
// auxiliary file, which base-case violations are reported again, the text report, complete
// results and contingency LODFs, and whether contingency data goes into the native case
// file. Sub-mode 4; the contingency application object presents it as "Ctg_Options".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "options/ApplicationOptions.h"
#include "options/SolutionOptionBlock.h"

namespace ky {

// The four base-case thresholds: branch flow increase, low voltage decrease, high voltage
// increase, interface flow increase. Each has three locations: 0 the change below which a
// violation is not reported again, 1 never report when less, 2 always report when more.
inline constexpr int KyCtgThresholdCount = 4;
using TCtgThresholds = std::array<float, KyCtgThresholdCount>;

struct TCTGDefaults {
  std::uint16_t CTG_CalculationMethod = 0;  // 0 full power flow, 1 DC, 2 DC with shifters
  bool RTCTGAnaMode = false;                // True: incremental topology processing
  std::uint8_t ReactivePowerModel = 0;      // 0 ignore, 1 constant |V|, 2 constant Q
  std::uint8_t ActionStatus = 0;            // 0 CHECK, 1 ALWAYS, 2 NEVER
  bool AllowAmpLimits = false;
  bool RetryRobustSolutionProcess = false;
  std::uint8_t UseAreaPartsMakeUpPower = 0;  // 0 area, 1 generators, 2 as the power flow
  float ConvergenceTol = 0.05f;              // per unit: make-up power tolerance
  std::string SolutionOptionNames;           // blank-separated solution option names
  std::string SolutionOptionValues;          // and their values
  bool CTG_AlwaysSaveResults = true;
  std::uint16_t CTG_WhatToDoWithBC = 1;      // 0 none, 1 list all, 2 by the thresholds
  TCtgThresholds CTG_BCThresholds{0, 0, 0, 0};
  bool CTG_BCNeverLess = false;              // CTG_WhatToDoWithBC:1
  bool CTG_BCAlwaysMore = false;             // CTG_WhatToDoWithBC:2
  bool CTG_BCVoltageInPercent = false;       // CTG_WhatToDoWithBC:3
  bool CTG_BCVoltSensReporting = false;
  bool CTG_BCDiscBusReporting = false;
  TCtgThresholds CTG_BCNeverLessBounds{0, 0, 0, 0};
  TCtgThresholds CTG_BCAlwaysMoreBounds{999, 2, 2, 999};
  float CTG_BCVoltSensThreshold = 10.0f;
  std::string CTG_BCVoltSensMonitorFilter;
  // 0 name, 1 number, 2 name (number), 3 number (name); 4 more with the nominal voltage.
  std::uint8_t CTG_ReportIDBusBy = 3;
  bool CTG_ReportAll = false;
  bool CTG_ReportOptionSettings = false;
  bool CTG_ReportMonitoredAreas = false;
  bool CTG_ReportMonitoredZones = false;
  bool CTG_ReportCaseSummary = false;
  bool CTG_ReportBaseCaseOutages = false;
  bool CTG_ReportBusVoltageExtremes = false;
  bool CTG_ReportLargestBranchFlow = false;
  bool CTG_ReportLargestInterfaceFlow = false;
  bool CTG_ReportCondense = false;
  bool CTG_ReportOnlyViolations = false;
  bool CTG_ReportCreateTables = false;
  std::string CTG_ReportFieldSeparator = "$";  // one character
  bool CTG_ReportInactiveViolations = false;
  bool CTG_ReportLineFlow = true;
  bool CTG_ReportInterfaceFlow = true;
  bool CTG_ReportBusHighVolt = true;
  bool CTG_ReportBusLowVolt = true;
  bool CTG_ReportOnlyNonZero = false;
  bool CTG_ReportBranchChangeFlowVio = false;
  bool CTG_ReportInterfaceChangeFlowVio = false;
  bool CTG_ReportVoltDecreaseVio = false;
  bool CTG_ReportVoltIncreaseVio = false;
  std::int32_t CTG_ReportMaxVioPerType = 9999;  // 1 to 65535
  std::string CtgPostAuxFile;                   // CtgFileName:1
  std::uint8_t CTGFullSave = 0;         // 0 none, 1 buses of the area/zone filter, 2 all
  std::uint16_t CTGFullSaveTypes = 0;   // bit 1 voltages, 2 branch %, 3 interface % (from 1)
  bool CTGSaveInKYB = true;
  std::uint8_t CTGStoreLODFS = 0;       // 2: branches keep and save their LODF vectors
  // Field "Thread": the workers of a run of the whole list, 1 (the calling thread) or 2 (the
  // second on a private copy of the case).
  std::uint8_t Thread = 1;
};
using TCTGFactorySettings = TCTGDefaults;

extern const TCTGFactorySettings CTGFactorySettings;

class TCTGOptions : public TOptionsWithSolutionBlock {
 public:
  static constexpr int SubMode = 4;

  TCTGOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TCTGDefaults& Values();
  // Puts every value back at once (values taken earlier by Values).
  static void SetValues(const TCTGDefaults& values);

  // ---- Getters ----
  static int getCTG_CalculationMethod();
  static bool getRTCTGAnaMode();
  static int getReactivePowerModel();
  static int getActionStatus();
  static bool getAllowAmpLimits();
  static bool getRetryRobustSolutionProcess();
  static int getUseAreaPartsMakeUpPower();
  static float getConvergenceTol();
  static const std::string& getSolutionOptionNames();
  static const std::string& getSolutionOptionValues();
  static bool getCTG_AlwaysSaveResults();
  static int getCTG_WhatToDoWithBC();
  // Location 1 never-less, 2 always-more, 3 voltage changes in percent.
  static bool getCTG_WhatToDoWithBCFlag(int location);
  // Threshold 0 flows, 1 low voltage, 2 high voltage, 3 interfaces; location 0 to 2.
  static float getCTG_BCThreshold(int threshold, int location);
  static bool getCTG_BCVoltSensReporting();
  static bool getCTG_BCDiscBusReporting();
  static float getCTG_BCVoltSensThreshold();
  static const std::string& getCTG_BCVoltSensMonitorFilter();
  static int getCTG_ReportIDBusBy();
  static bool getCTG_ReportAll();
  static bool getCTG_ReportOptionSettings();
  static bool getCTG_ReportMonitoredAreas();
  static bool getCTG_ReportMonitoredZones();
  static bool getCTG_ReportCaseSummary();
  static bool getCTG_ReportBaseCaseOutages();
  static bool getCTG_ReportBusVoltageExtremes();
  static bool getCTG_ReportLargestBranchFlow();
  static bool getCTG_ReportLargestInterfaceFlow();
  static bool getCTG_ReportCondense();
  static bool getCTG_ReportOnlyViolations();
  static bool getCTG_ReportCreateTables();
  static char getCTG_ReportFieldSeparator();
  static bool getCTG_ReportInactiveViolations();
  static bool getCTG_ReportLineFlow();
  static bool getCTG_ReportInterfaceFlow();
  static bool getCTG_ReportBusHighVolt();
  static bool getCTG_ReportBusLowVolt();
  static bool getCTG_ReportOnlyNonZero();
  static bool getCTG_ReportBranchChangeFlowVio();
  static bool getCTG_ReportInterfaceChangeFlowVio();
  static bool getCTG_ReportVoltDecreaseVio();
  static bool getCTG_ReportVoltIncreaseVio();
  static int getCTG_ReportMaxVioPerType();
  // Location 1: the auxiliary file loaded at the start of each contingency (0 holds nothing).
  static std::string getCtgFileName(int location);
  static int getCTGFullSave();
  static int getCTGFullSaveTypes();
  static bool getCTGSaveInKYB();
  static int getCTGStoreLODFS();
  static int getThread();

  // ---- Setters ----
  // Checking setters keep the value and answer False with the refusal text.
  static bool setCTG_CalculationMethod(int value, std::string& message);
  static bool setRTCTGAnaMode(bool value);
  static bool setReactivePowerModel(int value, std::string& message);
  // Refuses a value above 2 without a text.
  static bool setActionStatus(int value, std::string& message);
  static bool setAllowAmpLimits(bool value);
  static bool setRetryRobustSolutionProcess(bool value);
  static bool setUseAreaPartsMakeUpPower(int value, std::string& message);
  // A value of zero or below is ignored (the answer is True).
  static bool setConvergenceTol(double value);
  static bool setSolutionOptionNames(const std::string& value);
  static bool setSolutionOptionValues(const std::string& value);
  static bool setCTG_AlwaysSaveResults(bool value);
  static bool setCTG_WhatToDoWithBC(int value, std::string& message);
  static bool setCTG_WhatToDoWithBCFlag(int location, bool value);
  static bool setCTG_BCThreshold(int threshold, int location, double value,
                                 std::string& message);
  static bool setCTG_BCVoltSensReporting(bool value);
  static bool setCTG_BCDiscBusReporting(bool value);
  static bool setCTG_BCVoltSensThreshold(double value, std::string& message);
  static bool setCTG_BCVoltSensMonitorFilter(const std::string& value);
  static bool setCTG_ReportIDBusBy(int value);
  // The style (0 to 3) plus 4 when the nominal voltage is shown too.
  static bool setCTG_ReportIDBusBy(int style, bool withNominalVoltage);
  static bool setCTG_ReportAll(bool value);
  static bool setCTG_ReportOptionSettings(bool value);
  static bool setCTG_ReportMonitoredAreas(bool value);
  static bool setCTG_ReportMonitoredZones(bool value);
  static bool setCTG_ReportCaseSummary(bool value);
  static bool setCTG_ReportBaseCaseOutages(bool value);
  static bool setCTG_ReportBusVoltageExtremes(bool value);
  static bool setCTG_ReportLargestBranchFlow(bool value);
  static bool setCTG_ReportLargestInterfaceFlow(bool value);
  static bool setCTG_ReportCondense(bool value);
  static bool setCTG_ReportOnlyViolations(bool value);
  static bool setCTG_ReportCreateTables(bool value);
  static bool setCTG_ReportFieldSeparator(char value, std::string& message);
  static bool setCTG_ReportInactiveViolations(bool value);
  static bool setCTG_ReportLineFlow(bool value);
  static bool setCTG_ReportInterfaceFlow(bool value);
  static bool setCTG_ReportBusHighVolt(bool value);
  static bool setCTG_ReportBusLowVolt(bool value);
  static bool setCTG_ReportOnlyNonZero(bool value);
  static bool setCTG_ReportBranchChangeFlowVio(bool value);
  static bool setCTG_ReportInterfaceChangeFlowVio(bool value);
  static bool setCTG_ReportVoltDecreaseVio(bool value);
  static bool setCTG_ReportVoltIncreaseVio(bool value);
  static bool setCTG_ReportMaxVioPerType(int value, std::string& message);
  static bool setCtgFileName(int location, const std::string& value);
  // Zero is accepted, a negative number refused; above 255 is stored as 255.
  static bool setCTGFullSave(int value, std::string& message);
  static bool setCTGFullSaveTypes(int value);
  static bool setCTGSaveInKYB(bool value);
  static bool setCTGStoreLODFS(int value, std::string& message);
  // 1 or 2; anything else is refused.
  static bool setThread(int value, std::string& message);

  // ---- Module operations ----
  static bool IsDCCalculationMethod();
  static bool IsDCWithPhaseShiftersMethod();
  // Bit 1 of CTGFullSaveTypes.
  static bool SavesFullBusVoltages();
  // With the never-less switch on, each threshold's never-less and always-more bounds are
  // raised to at least its base value. The case calls it after auxiliary data changed the
  // contingency options.
  static void RaiseBaseCaseBounds();
  // The text form of the private solution options: "name = value" pairs joined by ", ";
  // empty when there are none or the two texts do not pair up.
  static std::string SolutionOptionsText();
  // Rebuilds both texts from that form: known solution-option names with their values are
  // kept; the answer lists what was dropped ("Unknown Variable: ", "Incorrect Format: ").
  // An empty text clears both; a text without any item changes nothing.
  static std::string SetSolutionOptionsText(const std::string& text);
};

}  // namespace ky
