// The power flow solution options: solution method, iteration limits and tolerances, which
// controls act, the DC power flow variant, minimum load voltages, the system MVA base, the
// make-up of island power mismatch, logging switches and colours of control messages, the
// bus identifier style of log messages, and the injection-change settings that PV studies
// and transfer calculations share. Object type "Tes_Solution_Options", sub-mode 9.
//
// The system MVA base (GetSBase) is read by nearly every subsystem; the getters below are
// plain reads of the process-wide record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "options/ApplicationOptions.h"

namespace ky {

class TSGFieldList;

// Current values; the factory record has the same layout.
struct TTesSolutionDefaults {
  bool FlatStart = false;
  bool AllowMultIslands = true;
  bool DisableOptMult = false;
  bool DoOneIteration = false;
  // Location 0: Newton-Raphson iterations; 1: voltage control loop iterations.
  std::array<std::int16_t, 2> MaxItr{50, 20};
  // Location 0 (low 7 bits kept): 0 None, 1 Island, 2 Area, 3 Superarea/Area,
  // 4 Selected Areas, 5 User-Specified.
  std::uint16_t LossSenseFunc = 0;
  // LossSenseFunc location 1: with DCPFMode, loss sensitivities after the solution and
  // penalty factors in economic dispatch.
  bool LossSenseFuncDC = false;
  // 0 RectNR, 1 PolarNR, 2 Gauss-Seidel, 3 FastDecoupled, 4 DCPF.
  std::int32_t SolutionMethod = 0;
  bool DCPFMode = false;
  bool DCPFAssumeConstV = false;
  bool DCIgnoreXFImpedanceCorrection = true;
  bool DCIgnorePhaseShifterCosineTerm = true;
  std::int32_t DCPFModelType = 0;
  long double EPCJumperThreshold = 0.00029L;
  // Per unit of the MVA base.
  long double ConvergenceTol = 0.001L;
  float SBase = 100.0f;
  float MinVoltSLoad = 0.7f;
  float MinVoltILoad = 0.5f;
  // Per kind of control message: 0 generator AGC, 1 generator reactive limits, 2 tap-changing
  // transformers, 3 phase shifters, 4 switched shunts, 5 LP (OPF) variables.
  std::array<bool, 6> LogDisableLogging{false, false, false, false, false, true};
  std::array<std::int32_t, 6> LogColorLogging{16711680, 8388736, 32768, 8388863, 33023, 16711680};
  // 0 Numbers, 1 Names, 2 Both.
  std::int32_t BusIdentifier = 0;
  bool IncludeNomVolt = false;
  bool DisableGenMVRCheck = false;
  bool ChkShunts = true;
  bool SSContPFInnerLoop = true;
  bool ChkTaps = true;
  bool SEOLTCTapBalance = true;
  bool ChkPhaseShifters = true;
  bool ModelPSDiscrete = false;
  bool EnforceGenMWLimits = true;
  bool EPCDCTapEnabled = true;
  bool EPCGcdEnabled = true;
  bool PreventOscillations = true;
  // 0 RegPerc, 1 MinMaxRange, 2 SumRegPerc.
  std::uint8_t SEORemoteRegVarAlloc = 0;
  // Mismatch threshold below which generator reactive limits are checked during the
  // iterations (9999.9: at once; 0.0: only after the inner loop).
  float ChkVars = 0.0f;
  float MinLTCSense = 0.01f;
  // 0 Coordinated, 1 Self.
  std::uint8_t SEOTransformerSteppingMethodology = 0;
  bool ChkAreaInt = true;
  bool IncludePenaltyFactors = true;
  bool EnforceConvex = false;
  // 0 area or super area ACE, 1 generator, 2 area, 3 injection group participation factors.
  std::uint8_t UseAreaPartsMakeUpPower = 0;
  // ConvergenceTol location 1: the island-based AGC tolerance, per unit.
  float IslandAGCTolerance = 0.05f;
  std::string InjGrpName;
  bool PVCUseConstantPF = false;
  float PVCPowerFac = 1.0f;
  float PVCQPowerFactMult = 1.0f;
  bool PVCEnforceAGC = false;
  bool PVCEnforceGenMWLimits = false;
  bool PVCEnforcePosLoad = false;
  bool RestoreSolution = false;
  bool RestoreState = false;
  std::uint8_t ContingentInterfaceEnforcement = 1;
  bool DisableAngleRotation = false;
  bool SEOUseConsolidation = false;
};
using TTesSolutionFactory = TTesSolutionDefaults;

extern const TTesSolutionFactory TesSolutionFactory;

class TTesSolutionOptions : public TApplicationOptions {
 public:
  static constexpr int SubMode = 9;
  // ChkVars as a field: True stores this threshold.
  static constexpr float ChkVarsAtOnce = 9999.9f;

  TTesSolutionOptions();
  static const TApplicationOptionsClass& ClassInfo();
  static const TTesSolutionDefaults& Values();

  // ---- Getters ----
  static bool getFlatStart();
  static bool getAllowMultIslands();
  static bool getDisableOptMult();
  static bool getDoOneIteration();
  static int getMaxItr(int location);
  static int getLossSenseFunc();
  static bool getLossSenseFuncDC();
  // 4 (DC power flow) whenever DCPFMode is set, whatever is stored.
  static int getSolutionMethod();
  static bool getDCPFMode();
  static bool getDCPFAssumeConstV();
  static bool getDCIgnoreXFImpedanceCorrection();
  static bool getDCIgnorePhaseShifterCosineTerm();
  static int getDCPFModelType();
  // 0.00029 whenever the stored value is not above 0.
  static long double getEPCJumperThreshold();
  // Location 0: the convergence tolerance (per unit); 1: the island-based AGC tolerance.
  static long double getConvergenceTol(int location = 0);
  static float getSBase();
  static float getMinVoltSLoad();
  static float getMinVoltILoad();
  static bool getLogDisableLogging(int location);
  static std::int32_t getLogColorLogging(int location);
  static int getBusIdentifier();
  static bool getIncludeNomVolt();
  static bool getDisableGenMVRCheck();
  static bool getChkShunts();
  static bool getSSContPFInnerLoop();
  static bool getChkTaps();
  static bool getSEOLTCTapBalance();
  static bool getChkPhaseShifters();
  static bool getModelPSDiscrete();
  static bool getEnforceGenMWLimits();
  static bool getEPCDCTapEnabled();
  static bool getEPCGcdEnabled();
  static bool getPreventOscillations();
  static int getSEORemoteRegVarAlloc();
  static float getChkVars();
  static float getMinLTCSense();
  static int getSEOTransformerSteppingMethodology();
  static bool getChkAreaInt();
  static bool getIncludePenaltyFactors();
  static bool getEnforceConvex();
  static int getUseAreaPartsMakeUpPower();
  static std::string getInjGrpName();
  static bool getPVCUseConstantPF();
  static float getPVCPowerFac();
  static float getPVCQPowerFactMult();
  static bool getPVCEnforceAGC();
  static bool getPVCEnforceGenMWLimits();
  static bool getPVCEnforcePosLoad();
  static bool getRestoreSolution();
  static bool getRestoreState();
  static int getContingentInterfaceEnforcement();
  static bool getDisableAngleRotation();
  static bool getSEOUseConsolidation();

  // ---- Setters (the checking ones answer False with the refusal text, value unchanged) ----
  static bool setFlatStart(bool value);
  static bool setAllowMultIslands(bool value);
  static bool setDisableOptMult(bool value);
  static bool setDoOneIteration(bool value);
  // A number that does not fit 16 bits is refused like one that is not above 0.
  static bool setMaxItr(int location, int value, std::string& message);
  // Keeps the low 7 bits; never refuses.
  static bool setLossSenseFunc(int value);
  static bool setLossSenseFuncDC(bool value);
  static bool setSolutionMethod(int value, std::string& message);
  static bool setDCPFMode(bool value);
  static bool setDCPFAssumeConstV(bool value);
  static bool setDCIgnoreXFImpedanceCorrection(bool value);
  static bool setDCIgnorePhaseShifterCosineTerm(bool value);
  static bool setDCPFModelType(int value, std::string& message);
  // A value not above 0 is refused; the stored value then becomes 0.00029 when it is not
  // above 0 either.
  static bool setEPCJumperThreshold(long double value, std::string& message);
  // Location 1: while UseAreaPartsMakeUpPower is 0, a value not above 0 is replaced by the
  // current tolerance (0.05 when that is negative) before the check.
  static bool setConvergenceTol(int location, long double value, std::string& message);
  // Changes the option only; RescaleTolerancesForMVABase keeps the tolerances in MW.
  static bool setSBase(double value, std::string& message);
  static bool setMinVoltSLoad(double value, std::string& message);
  static bool setMinVoltILoad(double value, std::string& message);
  static bool setLogDisableLogging(int location, bool value);
  static bool setLogColorLogging(int location, std::int32_t value);
  static bool setBusIdentifier(int value, std::string& message);
  static bool setIncludeNomVolt(bool value);
  static bool setDisableGenMVRCheck(bool value);
  static bool setChkShunts(bool value);
  static bool setSSContPFInnerLoop(bool value);
  static bool setChkTaps(bool value);
  static bool setSEOLTCTapBalance(bool value);
  static bool setChkPhaseShifters(bool value);
  static bool setModelPSDiscrete(bool value);
  static bool setEnforceGenMWLimits(bool value);
  static bool setEPCDCTapEnabled(bool value);
  static bool setEPCGcdEnabled(bool value);
  static bool setPreventOscillations(bool value);
  static bool setSEORemoteRegVarAlloc(int value, std::string& message);
  static bool setChkVars(float value);
  static bool setMinLTCSense(double value, std::string& message);
  static bool setSEOTransformerSteppingMethodology(int value, std::string& message);
  static bool setChkAreaInt(bool value);
  static bool setIncludePenaltyFactors(bool value);
  static bool setEnforceConvex(bool value);
  static bool setUseAreaPartsMakeUpPower(int value, std::string& message);
  static bool setInjGrpName(const std::string& value);
  static bool setPVCUseConstantPF(bool value);
  static bool setPVCPowerFac(double value, std::string& message);
  static bool setPVCQPowerFactMult(double value, std::string& message);
  static bool setPVCEnforceAGC(bool value);
  static bool setPVCEnforceGenMWLimits(bool value);
  static bool setPVCEnforcePosLoad(bool value);
  static bool setRestoreSolution(bool value);
  static bool setRestoreState(bool value);
  static bool setContingentInterfaceEnforcement(int value, std::string& message);
  static bool setDisableAngleRotation(bool value);
  static bool setSEOUseConsolidation(bool value);
};

// A snapshot of the solution options for the calls made on this thread while the scope
// lives: every getter of TTesSolutionOptions answers from it, and every change (Values, the
// setters, SetSolutionOptionValues) stays private to the scope, so that a solution that
// switches controls for its own duration never writes the options other threads or later
// runs read, even when it fails. Scopes nest; the destructor puts back the enclosing one.
class TSolutionOptionsScope {
 public:
  TSolutionOptionsScope();
  ~TSolutionOptionsScope();
  TSolutionOptionsScope(const TSolutionOptionsScope&) = delete;
  TSolutionOptionsScope& operator=(const TSolutionOptionsScope&) = delete;
  TTesSolutionDefaults& Values() { return values_; }

 private:
  TTesSolutionDefaults values_;
  const TTesSolutionDefaults* previous_;
};

// The system MVA base.
float GetSBase();

// Writes a whole record back into the options in force (this thread's scope, else the
// process-wide ones): a run that changed several options puts back what it saved (Values()).
void SetSolutionOptionValues(const TTesSolutionDefaults& values);

// The style with which log messages and element descriptions identify buses: Numbers 1,
// Names 0, Both 2 (a stored value above 2 counts as Both); 4 more with the nominal voltage.
int getBusIdentifierStyle();

// Multiplies the convergence tolerance and the island-based AGC tolerance by
// OldBase / NewBase so that they keep their value in MW. The case calls it after setting
// SBase to the new base. Does nothing unless both bases are above 0.
void RescaleTolerancesForMVABase(double newBase, double oldBase);

// The solution options that the case's state snapshot keeps, with each one's SGGetField
// text at 12 decimals in width 20; the lists are cleared first.
void CaptureSolutionOptionTexts(TSGFieldList& fields, std::vector<std::string>& texts);
// Puts the captured texts back through PutData with ShowPutDataMessages cleared.
void RestoreSolutionOptionTexts(const TSGFieldList& fields, const std::vector<std::string>& texts);

// Puts the values (texts of the fields of the variable names, in the same order) into
// Target as the options object puts them into the process-wide options, which stay as they
// were; unknown names are ignored. For overrides that only one thread's solutions see.
void PutSolutionOptionTexts(TTesSolutionDefaults& target, const std::vector<std::string>& names,
                            const std::vector<std::string>& values);

}  // namespace ky
