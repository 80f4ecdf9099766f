// The options of the PV-curve tool: source and sink injection groups of the transfer, its
// step sizes and cap, when to stop, how inadequate voltages are treated, which limits are
// tracked, how the source and sink loads change, where states and results go, and the QV
// runs launched at the critical points. Object type "PVCurve_Options", sub-mode 5. No PV
// option is case-specific.
//
// Step sizes and the maximum shift are held in per unit of the system MVA base; the field
// texts of PVCMinStep, PVCIniStep and PVCMaxShift are per unit too, the maximum reverse
// transfer (PVCMaxShift:1) is written and read in MW.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "options/ApplicationOptions.h"

namespace ky {

// The ZIP fractions of one side: real power constant-power, constant-current and
// constant-impedance, then the same three for reactive power.
using TPVZipFractions = std::array<float, 6>;

struct TPVDefaults {
  std::string PVCSource;  // injection group names: no factory value, never reset
  std::string PVCSink;
  float PVCMinStep = 0.1f;         // per unit
  float PVCIniStep = 1.0f;         // per unit
  float PVCMaxShift = -9999.9f;    // per unit; negative: no cap
  float PVCReduceFactor = 2.0f;
  float PVCPowerFac = 1.0f;
  float qvMinVolt = 0.0f;          // kV
  float qvMaxVolt = 9999.9f;       // kV
  std::int32_t PVCSaveStateItr = 1;
  std::string PVCStoreStatesWhere;
  std::string PVCOutFile;
  std::string PVCStateArchivePrefix;
  bool PVCSaveToFile = false;
  bool PVCUseSingleHeaderFile = false;
  bool PVCTranspose = false;
  bool PVCPauseBetweenItr = false;
  bool PVCEnforceAGC = false;
  bool PVCEnforceGenMWLimits = false;
  bool PVCEnforcePosLoad = false;
  std::array<bool, 2> PVCUseGenMeritOrder{false, false};  // source side, sink side
  std::uint8_t PVCArchiveState = 0;        // 0 None, 1 Critical Base, 2 All
  std::uint8_t PVCCTGFileType = 0;         // 0 none, 1 own format, 2 PTI
  std::uint8_t PVCArchiveStateFormat = 1;  // 0 auxiliary file, 1 binary case, 2 both
  std::string CtgFileName;
  bool PVCUseConstantPF = false;
  std::uint8_t PVCInadequateVoltType = 0;      // 0 Value, 1 Limit, 2 Set
  std::uint8_t PVCInadequateVoltLimitSet = 1;  // 1 to 4 (A to D)
  float PVCInadequateVolt = 0.9f;              // per unit voltage
  float PVCCollapseCushion = 0.0f;
  float PVCLowVCushion = 0.0f;
  bool PVCStopWhenInadequate = false;
  bool PVCFlagInadequate = false;
  bool PVCInterpolateInadequate = false;
  // Location 0: flag low voltages; 1: always report low voltages.
  std::array<bool, 2> PVCFlagLowVolt{false, false};
  bool PVCFlagHighVolt = false;
  bool PVCDoNotConsiderRadialBuses = false;
  std::uint8_t PVCLockControls = 7;  // 0 to 7
  bool PVCAutoLaunchQV = false;
  bool PVCSkipCtg = false;
  bool PVCRunBaseToCompletion = false;
  std::int32_t PVCNumLimitCases = 1;
  bool PVCQVCtgPolicy = true;  // True: just the unsolved contingencies; False: all
  bool PVCQVAccel = false;
  float PVCQVMaxVInc = -1.0f;
  float PVCQVMaxVDec = -1.0f;
  bool PVCCapped = false;
  std::string PVCQVOptionsFile;
  bool PVDoCOISplit = false;
  float PVCOIPercent = 0.6458f;
  float PVCOIPDCIMaxMW = 3100.0f;
  // The tracked limits, each a flag and the name of a filter: generators' var limits,
  // switched shunts' var limits, LTC transformers' tap limits, lines' and interfaces'
  // thermal limits (field locations 0/1, 2/3, 4/5, 6/7, 8/9).
  std::array<bool, 5> PVTrackLimitsFlags{false, false, false, false, false};
  std::array<std::string, 5> PVTrackLimitsFilters;
  std::uint8_t PVCUseZIPFactors = 1;  // 0 specify, 1 constant power, 2 existing ratios
  TPVZipFractions PVCSellerPartFact{1, 0, 0, 1, 0, 0};
  TPVZipFractions PVCBuyerPartFact{1, 0, 0, 1, 0, 0};
  float PVCQPowerFactMult = 1.0f;
  bool PVCApplyReverseTransfer = false;
  float PVCMaxReverseShift = 10.0f;  // per unit (PVCMaxShift:1)
  bool PVCIncludeATCExtraMonitor = false;
};
using TPVFactorySettings = TPVDefaults;

extern const TPVFactorySettings PVFactorySettings;

class TPVOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 5;

  TPVOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TPVDefaults& Values();

  // ---- Getters ----
  static const std::string& getPVCSource();
  static const std::string& getPVCSink();
  static float getPVCMinStep();
  static float getPVCIniStep();
  // Location 0 the maximum shift, 1 the maximum reverse transfer (both per unit).
  static float getPVCMaxShift(int location);
  static float getPVCReduceFactor();
  static float getPVCPowerFac();
  static float getqvMinVolt();
  static float getqvMaxVolt();
  static int getPVCSaveStateItr();
  static const std::string& getPVCStoreStatesWhere();
  static const std::string& getPVCOutFile();
  static const std::string& getPVCStateArchivePrefix();
  static bool getPVCSaveToFile();
  static bool getPVCUseSingleHeaderFile();
  static bool getPVCTranspose();
  static bool getPVCPauseBetweenItr();
  static bool getPVCEnforceAGC();
  static bool getPVCEnforceGenMWLimits();
  static bool getPVCEnforcePosLoad();
  // Side 0 the source, 1 the sink.
  static bool getPVCUseGenMeritOrder(int side);
  static int getPVCArchiveState();
  static int getPVCCTGFileType();
  static int getPVCArchiveStateFormat();
  static const std::string& getCtgFileName();
  static bool getPVCUseConstantPF();
  static int getPVCInadequateVoltType();
  static int getPVCInadequateVoltLimitSet();
  static float getPVCInadequateVolt();
  static float getPVCCollapseCushion();
  static float getPVCLowVCushion();
  static bool getPVCStopWhenInadequate();
  static bool getPVCFlagInadequate();
  static bool getPVCInterpolateInadequate();
  static bool getPVCFlagLowVolt(int location);
  static bool getPVCFlagHighVolt();
  static bool getPVCDoNotConsiderRadialBuses();
  static int getPVCLockControls();
  static bool getPVCAutoLaunchQV();
  static bool getPVCSkipCtg();
  static bool getPVCRunBaseToCompletion();
  static int getPVCNumLimitCases();
  static bool getPVCQVCtgPolicy();
  static bool getPVCQVAccel();
  static float getPVCQVMaxVInc();
  static float getPVCQVMaxVDec();
  static bool getPVCCapped();
  static const std::string& getPVCQVOptionsFile();
  static bool getPVDoCOISplit();
  static float getPVCOIPercent();
  static float getPVCOIPDCIMaxMW();
  // Even locations 0 to 8 the flags, odd locations 1 to 9 the filter names.
  static bool getPVTrackLimitsFlag(int location);
  static std::string getPVTrackLimitsFilter(int location);
  static int getPVCUseZIPFactors();
  static float getPVCSellerPartFact(int location);
  static float getPVCBuyerPartFact(int location);
  static float getPVCQPowerFactMult();
  static bool getPVCApplyReverseTransfer();
  static bool getPVCIncludeATCExtraMonitor();

  // ---- Setters ----
  // Checking setters keep the value and answer False with the refusal text.
  static bool setPVCSource(const std::string& value);
  static bool setPVCSink(const std::string& value);
  static bool setPVCMinStep(double value, std::string& message);
  static bool setPVCIniStep(double value, std::string& message);
  static bool setPVCMaxShift(int location, double value, std::string& message);
  static bool setPVCReduceFactor(double value, std::string& message);
  static bool setPVCPowerFac(double value, std::string& message);
  static bool setqvMinVolt(double value, std::string& message);
  static bool setqvMaxVolt(double value, std::string& message);
  static bool setPVCSaveStateItr(int value, std::string& message);
  static bool setPVCStoreStatesWhere(const std::string& value, std::string& message);
  static bool setPVCOutFile(const std::string& value, std::string& message);
  static bool setPVCStateArchivePrefix(const std::string& value, std::string& message);
  static bool setPVCSaveToFile(bool value);
  static bool setPVCUseSingleHeaderFile(bool value);
  static bool setPVCTranspose(bool value);
  static bool setPVCPauseBetweenItr(bool value);
  static bool setPVCEnforceAGC(bool value);
  static bool setPVCEnforceGenMWLimits(bool value);
  static bool setPVCEnforcePosLoad(bool value);
  static bool setPVCUseGenMeritOrder(int side, bool value);
  static bool setPVCArchiveState(int value);
  static bool setPVCCTGFileType(int value, std::string& message);
  static bool setPVCArchiveStateFormat(int value);
  static bool setCtgFileName(const std::string& value, std::string& message);
  static bool setPVCUseConstantPF(bool value);
  static bool setPVCInadequateVoltType(int value, std::string& message);
  static bool setPVCInadequateVoltLimitSet(int value, std::string& message);
  static bool setPVCInadequateVolt(double value, std::string& message);
  static bool setPVCCollapseCushion(double value, std::string& message);
  static bool setPVCLowVCushion(double value, std::string& message);
  static bool setPVCStopWhenInadequate(bool value);
  static bool setPVCFlagInadequate(bool value);
  static bool setPVCInterpolateInadequate(bool value);
  static bool setPVCFlagLowVolt(int location, bool value);
  static bool setPVCFlagHighVolt(bool value);
  static bool setPVCDoNotConsiderRadialBuses(bool value);
  static bool setPVCLockControls(int value, std::string& message);
  static bool setPVCAutoLaunchQV(bool value);
  static bool setPVCSkipCtg(bool value);
  static bool setPVCRunBaseToCompletion(bool value);
  static bool setPVCNumLimitCases(int value);
  static bool setPVCQVCtgPolicy(bool value);
  static bool setPVCQVAccel(bool value);
  static bool setPVCQVMaxVInc(float value);
  static bool setPVCQVMaxVDec(float value);
  static bool setPVCCapped(bool value);
  static bool setPVCQVOptionsFile(const std::string& value, std::string& message);
  static bool setPVDoCOISplit(bool value);
  static bool setPVCOIPercent(float value);
  static bool setPVCOIPDCIMaxMW(float value);
  static bool setPVTrackLimitsFlag(int location, bool value);
  static bool setPVTrackLimitsFilter(int location, const std::string& value);
  static bool setPVCUseZIPFactors(int value);
  static bool setPVCSellerPartFact(int location, float value);
  static bool setPVCBuyerPartFact(int location, float value);
  static bool setPVCQPowerFactMult(float value);
  static bool setPVCApplyReverseTransfer(bool value);
  static bool setPVCIncludeATCExtraMonitor(bool value);

  // ---- Module operations ----
  // The log file of a PV run: with PVCSaveToFile on and a PVCOutFile, the output file name
  // up to its extension followed by "_LOG.txt"; otherwise empty.
  static std::string PVLogFileName();
  // True when PVCOutFile has no folder part; otherwise whether its folder exists or could
  // be made (ErrorText tells why not).
  static bool CheckOutputFolder(std::u16string& errorText);
};

// A change of the system MVA base from OldBase to NewBase: the step sizes and both maximum
// shifts keep their MW values (multiplied by OldBase / NewBase). Bases that are not above 0
// change nothing.
void RescalePVOptionsForMVABase(double newBase, double oldBase);

}  // namespace ky
