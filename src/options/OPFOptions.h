// The options of the optimal power flow by linear programming, its security-constrained
// variant (SCOPF) and its reserve and cost modelling. Object type "OPF_Options", sub-mode 2.
// Every option is case-specific: a new or opened case starts from the factory values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "options/ApplicationOptions.h"

namespace ky {

// One complete set of option values. The member initialisers are the factory values, so an object
// made with empty braces is a factory set, and TOPFFactory is the same type under a second name.
// Changing an initialiser therefore changes what a new or opened case starts from.
struct TOPFDefaults {
  std::int32_t OPF_ObjFunc = 0;
  // Held in one byte while its getter and setter speak int. A number has to be checked before it
  // is narrowed, because 256 would otherwise be stored as 0.
  std::uint8_t OPF_SolutionType = 1;
  std::int32_t OPF_MaxLPIterations = 9999;
  std::uint8_t OPF_GenCostModel = 1;
  // Sixteen bits: 32767 is the largest value that fits, and 40000 narrowed unchecked would come
  // out as -25536.
  std::int16_t OPF_PtsPerCurve = 5;
  float OPF_MWPerSegment = 10.0f;
  // The sense of this flag is inverted, as it is in the other Dis fields: true switches something
  // off, so a factory false leaves it available.
  bool OPF_DisPhaseShift = false;
  // Location 0: disable generator MW control; 1: disable load MW control.
  std::array<bool, 2> OPF_DisGenMW{false, true};
  bool OPF_DisAreaTrans = false;
  bool OPF_DisDCLineMW = false;
  bool OPF_SaveLinCurve = false;
  bool OPF_DisLineEnforce = false;
  bool OPF_DisIntEnforce = false;
  bool OPF_DisableACE = false;
  // A single cannot hold 0.01 exactly; widened to double it is about 0.00999999978. Compare it
  // with 0.01f, since a test for equality with the double 0.01 fails.
  float OPF_MinControlSense = 0.01f;
  float OPF_MinPhaseShiftSense = 0.01f;
  float OPF_PhaseShiftCost = 0.1f;
  bool OPFCalculateBusReactiveLMP = true;
  // Unlike the other byte options whose setters take an int and a message, this one is set through
  // a byte parameter, as is SCOPFOuterLoopType.
  std::uint8_t OPFPFUpdate = 0;
  float OPFPFUpdateGenChange = 5.0f;  // MW
  // A percentage, not a fraction: 2.0 means 2 percent, so code that multiplies by it has to divide
  // by 100 first.
  float OPF_LineCorrectTol = 2.0f;    // percent
  float OPF_LineMVARelease = 75.0f;   // percent
  float OPF_LineMaxViolCost = 1000.0f;
  float OPFXFRegPSMaxViolCost = 1000.0f;
  float OPFXFRegPSInRangeCost = 0.1f;
  bool OPFDisableXFRegPSEnforce = false;
  float OPF_IntCorrectTol = 2.0f;
  float OPF_IntMWRelease = 75.0f;
  float OPF_IntMaxViolCost = 1000.0f;
  // Given by the OPF to every phase-shifter control variable with OPF_PhaseShiftCost.
  float PhaseShifterControlParameter = 2.0f;
  // 0 power flow, 1 OPF; set from the SCOPF form.
  std::uint8_t SCOPFBasecaseMethod = 0;
  bool OPFIncludeUnenforceCost = true;
  bool OPFGenAllowCommitment = true;
  bool OPFGenAllowDecommitment = true;
  // A full 32-bit field, so an int from the setter fits without narrowing and only the option's
  // own range is left to check.
  std::int32_t SCOPFMaxOuterLoopItr = 1;
  std::uint8_t SCOPFOuterLoopType = 0;
  std::uint8_t OPFAreaInitPFControl = 1;
  std::uint8_t OPFAreaStandAlonePFControl = 1;
  std::uint8_t SCOPFRadialLoad = 0;
  std::uint8_t LPSolutionTrace = 0;
  bool SCOPFUseMustInclude = true;
  bool OPFBranchUseMW = false;
  bool OPFSaveTableauInKYB = true;
  bool OPFUseLastTableau = true;
  bool OPFShowLMPComponents = false;
  std::int32_t SCOPFMaxElementCTGViol = 12;
  bool OPFValidSolutionOnMaxITR = false;
  float OPFGenFastStartTurnOnPercent = 2.0f;
  std::int32_t OPFDCPhaseShifterMaxLimitChange = 10;
  std::int32_t OPFCyclingMinItr = 50;
  std::int32_t OPFCyclingRowMult = 10;
  bool OPFIncludeReserveRequirements = false;
  // One LP control for up and down regulating reserve; set from the OPF dialog.
  bool UseSameRRControlForUpDown = false;
};
using TOPFFactory = TOPFDefaults;

// The factory set has the same type as the live values, so a field can be compared with its
// factory value, or put back to it, through one member name.
extern const TOPFFactory OPFFactory;

// Access to the options goes through static functions, and the class declares no data members of
// its own. Two objects of it therefore do not stand for two sets of options. A new option needs
// its field in TOPFDefaults as well as a getter and a setter here.
class TOPFOptions : public TApplicationOptions {
 public:
  // A compile-time constant, so the class can be registered under its sub-mode without an object
  // being made first.
  static constexpr int SubMode = 2;

  TOPFOptions();
  static const TApplicationOptionsClass& ClassInfo();
  // Gives the whole set for reading in one call. The reference is const, so that a change has to
  // go through a setter, where the checks are.
  static const TOPFDefaults& Values();

  // Toggles the boolean fields (not OPFCalculateBusReactiveLMP) and answers False.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

  // The integer getters return int even where the field is a byte or 16 bits wide. A caller can
  // print the result directly, whereas a stream would write a std::uint8_t as a character.
  static int getOPF_ObjFunc();
  static int getOPF_SolutionType();
  static int getOPF_MaxLPIterations();
  static int getOPF_GenCostModel();
  static int getOPF_PtsPerCurve();
  static float getOPF_MWPerSegment();
  static bool getOPF_DisPhaseShift();
  // Location picks the element of the array: with the factory values, location 0 answers false
  // (generator MW control stays available) and location 1 answers true (load MW control is
  // disabled).
  static bool getOPF_DisGenMW(int location);
  static bool getOPF_DisAreaTrans();
  static bool getOPF_DisDCLineMW();
  static bool getOPF_SaveLinCurve();
  static bool getOPF_DisLineEnforce();
  static bool getOPF_DisIntEnforce();
  static bool getOPF_DisableACE();
  static float getOPF_MinControlSense();
  static float getOPF_MinPhaseShiftSense();
  static float getOPF_PhaseShiftCost();
  static bool getOPFCalculateBusReactiveLMP();
  static int getOPFPFUpdate();
  static float getOPFPFUpdateGenChange();
  static float getOPF_LineCorrectTol();
  static float getOPF_LineMVARelease();
  static float getOPF_LineMaxViolCost();
  static float getOPFXFRegPSMaxViolCost();
  static float getOPFXFRegPSInRangeCost();
  static bool getOPFDisableXFRegPSEnforce();
  static float getOPF_IntCorrectTol();
  static float getOPF_IntMWRelease();
  static float getOPF_IntMaxViolCost();
  static float getPhaseShifterControlParameter();
  static int getSCOPFBasecaseMethod();
  static bool getOPFIncludeUnenforceCost();
  static bool getOPFGenAllowCommitment();
  static bool getOPFGenAllowDecommitment();
  static int getSCOPFMaxOuterLoopItr();
  static int getSCOPFOuterLoopType();
  static int getOPFAreaInitPFControl();
  static int getOPFAreaStandAlonePFControl();
  static int getSCOPFRadialLoad();
  static int getLPSolutionTrace();
  static bool getSCOPFUseMustInclude();
  static bool getOPFBranchUseMW();
  static bool getOPFSaveTableauInKYB();
  static bool getOPFUseLastTableau();
  static bool getOPFShowLMPComponents();
  static int getSCOPFMaxElementCTGViol();
  static bool getOPFValidSolutionOnMaxITR();
  static float getOPFGenFastStartTurnOnPercent();
  static int getOPFDCPhaseShifterMaxLimitChange();
  static int getOPFCyclingMinItr();
  static int getOPFCyclingRowMult();
  static bool getOPFIncludeReserveRequirements();
  static bool getUseSameRRControlForUpDown();

  // Checking setters answer False with the refusal text and keep the value; a number that
  // does not fit the option's storage is refused, never wrapped.
  static bool setOPF_ObjFunc(int value, std::string& message);
  // The parameter is an int although the field is a byte, so that 256 reaches the check as 256. A
  // byte parameter would turn it into 0 at the call, and the check would see a valid-looking
  // number.
  static bool setOPF_SolutionType(int value, std::string& message);
  static bool setOPF_MaxLPIterations(int value, std::string& message);
  static bool setOPF_GenCostModel(int value, std::string& message);
  static bool setOPF_PtsPerCurve(int value, std::string& message);
  // The value arrives as a double and is held as a single, so the getter may not give back the
  // same number: 0.1 reads back as about 0.1000000015.
  static bool setOPF_MWPerSegment(double value, std::string& message);
  // Setters without a message parameter have no way to tell the caller a reason, so an option that
  // gains a range check needs the longer signature too.
  static bool setOPF_DisPhaseShift(bool value);
  static bool setOPF_DisGenMW(int location, bool value);
  static bool setOPF_DisAreaTrans(bool value);
  static bool setOPF_DisDCLineMW(bool value);
  static bool setOPF_SaveLinCurve(bool value);
  static bool setOPF_DisLineEnforce(bool value);
  static bool setOPF_DisIntEnforce(bool value);
  static bool setOPF_DisableACE(bool value);
  static bool setOPF_MinControlSense(double value, std::string& message);
  static bool setOPF_MinPhaseShiftSense(double value, std::string& message);
  static bool setOPF_PhaseShiftCost(double value, std::string& message);
  static bool setOPFCalculateBusReactiveLMP(bool value);
  // The conversion to a byte happens at the call, before the setter runs: an int of 256 arrives as
  // 0. Callers holding a wider number must check it themselves.
  static bool setOPFPFUpdate(std::uint8_t value);
  static bool setOPFPFUpdateGenChange(double value, std::string& message);
  static bool setOPF_LineCorrectTol(double value, std::string& message);
  static bool setOPF_LineMVARelease(double value, std::string& message);
  static bool setOPF_LineMaxViolCost(double value, std::string& message);
  static bool setOPFXFRegPSMaxViolCost(double value, std::string& message);
  static bool setOPFXFRegPSInRangeCost(double value, std::string& message);
  static bool setOPFDisableXFRegPSEnforce(bool value);
  static bool setOPF_IntCorrectTol(double value, std::string& message);
  static bool setOPF_IntMWRelease(double value, std::string& message);
  static bool setOPF_IntMaxViolCost(double value, std::string& message);
  // The only real-valued setter here that takes a single and has no message; a double is rounded
  // at the call.
  static bool setPhaseShifterControlParameter(float value);
  static bool setSCOPFBasecaseMethod(int value, std::string& message);
  static bool setOPFIncludeUnenforceCost(bool value);
  static bool setOPFGenAllowCommitment(bool value);
  static bool setOPFGenAllowDecommitment(bool value);
  static bool setSCOPFMaxOuterLoopItr(int value, std::string& message);
  // Takes a byte, so the caller must make sure that a wider number lies within 0 to 255 before
  // passing it.
  static bool setSCOPFOuterLoopType(std::uint8_t value);
  static bool setOPFAreaInitPFControl(int value, std::string& message);
  static bool setOPFAreaStandAlonePFControl(int value, std::string& message);
  static bool setSCOPFRadialLoad(int value, std::string& message);
  static bool setLPSolutionTrace(int value, std::string& message);
  static bool setSCOPFUseMustInclude(bool value);
  static bool setOPFBranchUseMW(bool value);
  static bool setOPFSaveTableauInKYB(bool value);
  static bool setOPFUseLastTableau(bool value);
  static bool setOPFShowLMPComponents(bool value);
  static bool setSCOPFMaxElementCTGViol(int value, std::string& message);
  static bool setOPFValidSolutionOnMaxITR(bool value);
  static bool setOPFGenFastStartTurnOnPercent(double value, std::string& message);
  static bool setOPFDCPhaseShifterMaxLimitChange(int value, std::string& message);
  static bool setOPFCyclingMinItr(int value, std::string& message);
  static bool setOPFCyclingRowMult(int value, std::string& message);
  static bool setOPFIncludeReserveRequirements(bool value);
  static bool setUseSameRRControlForUpDown(bool value);
};

}  // namespace ky
