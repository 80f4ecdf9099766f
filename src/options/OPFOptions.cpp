/*
 * Keeps the current OPF options in one file-level record, reached by field type through option
 * rows and by name through static getters and setters. Values with a limited range have checking
 * setters that refuse with a text and keep the old value, and the rows of those fields are bound
 * to the same setters, so both ways meet the same checks. The rows are built on the first call of
 * ClassInfo. Toggling goes through the inherited code, after which the answer is adjusted.
 */
#include "options/OPFOptions.h"

#include <memory>

#include "options/FieldTypeCaptionOptionsClass.h"
#include "options/OptionRowHelpers.h"

namespace ky {

// Passed to the row builder beside the live record. The setters write to gOpf alone, so these
// values stay as they were initialised.
const TOPFFactory OPFFactory{};

namespace {

// The single live copy: rows, getters and setters all work on it, so every option object shows the
// same values.
TOPFDefaults gOpf;

using R = TOPFDefaults;
using O = TOPFOptions;
using namespace option_rows;

// Builds the refusal texts that quote the value, such as "5 is not a valid objective function
// setting (0 or 1)".
std::string Num(long long v) { return std::to_string(v); }

// Lists every field with its number, location and place in the record. A range check written in a
// setter below applies to a row only when that setter is bound here, so a new checked field needs
// both.
std::vector<TOptionFieldDef> BuildRows() {
  TOptionDefs<R> d(gOpf, OPFFactory);
  using enum TOptionReset;
  // Accepts 0 or 1. Entering 2 is refused with a text that quotes the 2, and the old value stays.
  d.Add(673, 0, &R::OPF_ObjFunc, Case).SetterInteger(IntSetter(&O::setOPF_ObjFunc));
  d.Add(674, 0, &R::OPF_SolutionType, Case).SetterInteger(IntSetter(&O::setOPF_SolutionType));
  // Zero is allowed; only negative counts are refused.
  d.Add(675, 0, &R::OPF_MaxLPIterations, Case)
      .SetterInteger(IntSetter(&O::setOPF_MaxLPIterations));
  d.Add(676, 0, &R::OPF_GenCostModel, Case).SetterInteger(IntSetter(&O::setOPF_GenCostModel));
  // Accepts 2 to 32767. The refusal text speaks of the lower bound only, but a number above the
  // upper one gets it too.
  d.Add(677, 0, &R::OPF_PtsPerCurve, Case).SetterInteger(IntSetter(&O::setOPF_PtsPerCurve));
  // The bound is strict: 0 is refused here, while the other real-valued checks accept it.
  d.Add(678, 0, &R::OPF_MWPerSegment, Case).SetterReal(RealSetter(&O::setOPF_MWPerSegment));
  // A switch needs no checking setter, as both of its values are valid; the other Boolean rows are
  // bound in the same way.
  d.Add(679, 0, &R::OPF_DisPhaseShift, Case);
  // One field number serves both elements of an array. The number before Case is the element, and
  // it has to agree with the location, because the getter and setter by name map location 1 to
  // element 1 and everything else to element 0.
  d.Add(680, 0, &R::OPF_DisGenMW, 0, Case);
  d.Add(680, 1, &R::OPF_DisGenMW, 1, Case);
  d.Add(1163, 0, &R::OPF_DisAreaTrans, Case);
  d.Add(1164, 0, &R::OPF_DisDCLineMW, Case);
  d.Add(681, 0, &R::OPF_SaveLinCurve, Case);
  d.Add(682, 0, &R::OPF_DisLineEnforce, Case);
  d.Add(683, 0, &R::OPF_DisIntEnforce, Case);
  d.Add(684, 0, &R::OPF_DisableACE, Case);
  d.Add(685, 0, &R::OPF_MinControlSense, Case)
      .SetterReal(RealSetter(&O::setOPF_MinControlSense));
  d.Add(686, 0, &R::OPF_MinPhaseShiftSense, Case)
      .SetterReal(RealSetter(&O::setOPF_MinPhaseShiftSense));
  d.Add(687, 0, &R::OPF_PhaseShiftCost, Case).SetterReal(RealSetter(&O::setOPF_PhaseShiftCost));
  d.Add(904, 0, &R::OPFCalculateBusReactiveLMP, Case);
  // Set from files and scripts only: no number sets 0.
  d.Add(905, 0, &R::OPFPFUpdate, Case).DefaultWhenNoNumber(0).Authority(KyAuthorityNever);
  // Has the same authority as the row above, and its setter also refuses negative numbers.
  d.Add(906, 0, &R::OPFPFUpdateGenChange, Case)
      .Authority(KyAuthorityNever)
      .SetterReal(RealSetter(&O::setOPFPFUpdateGenChange));
  d.Add(688, 0, &R::OPF_LineCorrectTol, Case).SetterReal(RealSetter(&O::setOPF_LineCorrectTol));
  d.Add(689, 0, &R::OPF_LineMVARelease, Case).SetterReal(RealSetter(&O::setOPF_LineMVARelease));
  d.Add(690, 0, &R::OPF_LineMaxViolCost, Case)
      .SetterReal(RealSetter(&O::setOPF_LineMaxViolCost));
  d.Add(1382, 0, &R::OPFXFRegPSMaxViolCost, Case)
      .SetterReal(RealSetter(&O::setOPFXFRegPSMaxViolCost));
  d.Add(1384, 0, &R::OPFXFRegPSInRangeCost, Case)
      .SetterReal(RealSetter(&O::setOPFXFRegPSInRangeCost));
  d.Add(1383, 0, &R::OPFDisableXFRegPSEnforce, Case);
  // This row and the next two have the same lower bound of 0 and the same refusal texts as 688 to
  // 690, so the text alone does not tell which field was refused.
  d.Add(691, 0, &R::OPF_IntCorrectTol, Case).SetterReal(RealSetter(&O::setOPF_IntCorrectTol));
  d.Add(692, 0, &R::OPF_IntMWRelease, Case).SetterReal(RealSetter(&O::setOPF_IntMWRelease));
  d.Add(693, 0, &R::OPF_IntMaxViolCost, Case).SetterReal(RealSetter(&O::setOPF_IntMaxViolCost));
  // Rows with field type 0 have no number of their own. They share type 0 and location 0, so the
  // explicit name is what tells them apart and must be unique.
  d.Add(0, 0, &R::PhaseShifterControlParameter, Case, "PhaseShifterControlParameter");
  d.Add(0, 0, &R::SCOPFBasecaseMethod, Case, "SCOPFBasecaseMethod")
      .SetterInteger(IntSetter(&O::setSCOPFBasecaseMethod));
  d.Add(953, 0, &R::OPFIncludeUnenforceCost, Case);
  d.Add(1013, 0, &R::OPFGenAllowCommitment, Case);
  d.Add(1014, 0, &R::OPFGenAllowDecommitment, Case);
  d.Add(1071, 0, &R::SCOPFMaxOuterLoopItr, Case)
      .FixedWidth(4)
      .SetterInteger(IntSetter(&O::setSCOPFMaxOuterLoopItr));
  // Bytes: a text that is no number or lies outside 0 to 255 keeps the value.
  d.Add(1072, 0, &R::SCOPFOuterLoopType, Case).FixedWidth(2).ReadAsByte();
  // Two limits apply in turn. The byte reading stops 300 and keeps the value; 200 passes it but is
  // then refused by the setter, which takes 0 to 3.
  d.Add(1092, 0, &R::OPFAreaInitPFControl, Case)
      .FixedWidth(2)
      .ReadAsByte()
      .SetterInteger(IntSetter(&O::setOPFAreaInitPFControl));
  d.Add(1093, 0, &R::OPFAreaStandAlonePFControl, Case)
      .FixedWidth(2)
      .ReadAsByte()
      .SetterInteger(IntSetter(&O::setOPFAreaStandAlonePFControl));
  // As above, but the setter's range ends at 2, here and for the next row.
  d.Add(1112, 0, &R::SCOPFRadialLoad, Case)
      .FixedWidth(2)
      .ReadAsByte()
      .SetterInteger(IntSetter(&O::setSCOPFRadialLoad));
  d.Add(1113, 0, &R::LPSolutionTrace, Case)
      .FixedWidth(2)
      .ReadAsByte()
      .SetterInteger(IntSetter(&O::setLPSolutionTrace));
  d.Add(1120, 0, &R::SCOPFUseMustInclude, Case);
  d.Add(1122, 0, &R::OPFBranchUseMW, Case);
  d.Add(1125, 0, &R::OPFSaveTableauInKYB, Case);
  d.Add(1130, 0, &R::OPFUseLastTableau, Case);
  d.Add(1154, 0, &R::OPFShowLMPComponents, Case);
  // At least 1 is required; 0 is refused.
  d.Add(1169, 0, &R::SCOPFMaxElementCTGViol, Case)
      .FixedWidth(3)
      .SetterInteger(IntSetter(&O::setSCOPFMaxElementCTGViol));
  d.Add(1338, 0, &R::OPFValidSolutionOnMaxITR, Case);
  // A percentage with both ends included: 0 and 100 are accepted, 100.5 is refused.
  d.Add(1418, 0, &R::OPFGenFastStartTurnOnPercent, Case)
      .SetterReal(RealSetter(&O::setOPFGenFastStartTurnOnPercent));
  // Zero is accepted here, unlike in the two cycling rows that follow, which need at least 1.
  d.Add(1567, 0, &R::OPFDCPhaseShifterMaxLimitChange, Case)
      .SetterInteger(IntSetter(&O::setOPFDCPhaseShifterMaxLimitChange));
  d.Add(2176, 0, &R::OPFCyclingMinItr, Case).SetterInteger(IntSetter(&O::setOPFCyclingMinItr));
  d.Add(2177, 0, &R::OPFCyclingRowMult, Case).SetterInteger(IntSetter(&O::setOPFCyclingRowMult));
  d.Add(2539, 0, &R::OPFIncludeReserveRequirements, Case);
  // Another row without a number, found by its name.
  d.Add(0, 0, &R::UseSameRRControlForUpDown, Case, "UseSameRRControlForUpDown");
  return d.Take();
}

}  // namespace

// Hands the shared descriptor to the base; the first object made builds it if nothing has asked
// for it before.
TOPFOptions::TOPFOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TOPFOptions::ClassInfo() {
  // A function-local static, so the rows are built once and the returned reference stays good for
  // the options objects that hold it. Of the two literal entries, the one for location 1 of 680 is
  // needed because the table's caption depends on the field type alone and would be the same for
  // both locations.
  static const TFieldTypeCaptionOptionsClass cls(
      [] {
        TApplicationOptionsClassSpec spec;
        spec.ClassName = "TOPFOptions";
        spec.ObjectName = "OPF_Options";
        spec.Options = BuildRows();
        // Only stored here. It must not run while cls is being built, since the constructor it
        // calls asks ClassInfo for cls again.
        spec.Create = [] { return std::make_unique<TOPFOptions>(); };
        spec.RegistryKey = "OPF";
        return spec;
      }(),
      {
          {680, 1, u"Disable Load MW", u"", u""},
          {953, 0, u"Treat area MW constraints with Small ACE as Unenforceable", u"",
           u"Set to NO means to not treat area (or SuperArea) MW constraints as unenforceable "
           u"if the ACE value is less than the AGC Tolerance for the Area (or SuperArea)"},
      });
  return cls;
}

// Refers to the live record, so later changes show through it; a caller that needs a fixed state
// has to copy it.
const TOPFDefaults& TOPFOptions::Values() { return gOpf; }

// A false answer does not mean that nothing changed: for a field of this class the toggle may have
// taken effect and still answer false. Field 904 skips the option toggle altogether and goes
// straight to the TKyObject version.
bool TOPFOptions::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                         bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                         const std::string& text) {
  // The reactive LMP switch is not toggled.
  if (fieldType == 904)
    return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                             text);
  // Has to run before the answer is adjusted, because it does the toggling and its result is still
  // the answer for Selected and for fields the class does not have.
  const bool handled = TApplicationOptions::Toggle(fieldType, location, forceOn, forceOff, ask,
                                                   yesCaption, noCaption, text);
  // Field 679 at location 0 has a row, so the answer becomes false; a field without one keeps the
  // value of handled.
  return KyToggleAnsweringFalse(handled, *this, fieldType, location);
}

// ---- Getters ----

#define KY_GETTER(Type, Name) \
  Type O::get##Name() { return gOpf.Name; }
// Each line defines one function, so KY_GETTER(int, OPF_ObjFunc) becomes getOPF_ObjFunc and a
// search for that full name does not lead here. OPF_DisGenMW is absent because its getter needs a
// location.
KY_GETTER(int, OPF_ObjFunc)
KY_GETTER(int, OPF_SolutionType)
KY_GETTER(int, OPF_MaxLPIterations)
KY_GETTER(int, OPF_GenCostModel)
KY_GETTER(int, OPF_PtsPerCurve)
KY_GETTER(float, OPF_MWPerSegment)
KY_GETTER(bool, OPF_DisPhaseShift)
KY_GETTER(bool, OPF_DisAreaTrans)
KY_GETTER(bool, OPF_DisDCLineMW)
KY_GETTER(bool, OPF_SaveLinCurve)
KY_GETTER(bool, OPF_DisLineEnforce)
KY_GETTER(bool, OPF_DisIntEnforce)
KY_GETTER(bool, OPF_DisableACE)
KY_GETTER(float, OPF_MinControlSense)
KY_GETTER(float, OPF_MinPhaseShiftSense)
KY_GETTER(float, OPF_PhaseShiftCost)
KY_GETTER(bool, OPFCalculateBusReactiveLMP)
KY_GETTER(int, OPFPFUpdate)
KY_GETTER(float, OPFPFUpdateGenChange)
KY_GETTER(float, OPF_LineCorrectTol)
KY_GETTER(float, OPF_LineMVARelease)
KY_GETTER(float, OPF_LineMaxViolCost)
KY_GETTER(float, OPFXFRegPSMaxViolCost)
KY_GETTER(float, OPFXFRegPSInRangeCost)
KY_GETTER(bool, OPFDisableXFRegPSEnforce)
KY_GETTER(float, OPF_IntCorrectTol)
KY_GETTER(float, OPF_IntMWRelease)
KY_GETTER(float, OPF_IntMaxViolCost)
KY_GETTER(float, PhaseShifterControlParameter)
KY_GETTER(int, SCOPFBasecaseMethod)
KY_GETTER(bool, OPFIncludeUnenforceCost)
KY_GETTER(bool, OPFGenAllowCommitment)
KY_GETTER(bool, OPFGenAllowDecommitment)
KY_GETTER(int, SCOPFMaxOuterLoopItr)
KY_GETTER(int, SCOPFOuterLoopType)
KY_GETTER(int, OPFAreaInitPFControl)
KY_GETTER(int, OPFAreaStandAlonePFControl)
KY_GETTER(int, SCOPFRadialLoad)
KY_GETTER(int, LPSolutionTrace)
KY_GETTER(bool, SCOPFUseMustInclude)
KY_GETTER(bool, OPFBranchUseMW)
KY_GETTER(bool, OPFSaveTableauInKYB)
KY_GETTER(bool, OPFUseLastTableau)
KY_GETTER(bool, OPFShowLMPComponents)
KY_GETTER(int, SCOPFMaxElementCTGViol)
KY_GETTER(bool, OPFValidSolutionOnMaxITR)
KY_GETTER(float, OPFGenFastStartTurnOnPercent)
KY_GETTER(int, OPFDCPhaseShifterMaxLimitChange)
KY_GETTER(int, OPFCyclingMinItr)
KY_GETTER(int, OPFCyclingRowMult)
KY_GETTER(bool, OPFIncludeReserveRequirements)
KY_GETTER(bool, UseSameRRControlForUpDown)
#undef KY_GETTER

bool O::getOPF_DisGenMW(int location) { return gOpf.OPF_DisGenMW[location == 1 ? 1 : 0]; }

// ---- Setters ----

#define KY_PLAIN_SETTER(Name, Type) \
  bool O::set##Name(Type value) {   \
    gOpf.Name = value;              \
    return true;                    \
  }
// These setters have no message parameter because they accept whatever they are given. OPFPFUpdate
// and SCOPFOuterLoopType take a byte, so their range of 0 to 255 comes from the parameter type and
// not from a test.
KY_PLAIN_SETTER(OPF_DisPhaseShift, bool)
KY_PLAIN_SETTER(OPF_DisAreaTrans, bool)
KY_PLAIN_SETTER(OPF_DisDCLineMW, bool)
KY_PLAIN_SETTER(OPF_SaveLinCurve, bool)
KY_PLAIN_SETTER(OPF_DisLineEnforce, bool)
KY_PLAIN_SETTER(OPF_DisIntEnforce, bool)
KY_PLAIN_SETTER(OPF_DisableACE, bool)
KY_PLAIN_SETTER(OPFCalculateBusReactiveLMP, bool)
KY_PLAIN_SETTER(OPFPFUpdate, std::uint8_t)
KY_PLAIN_SETTER(OPFDisableXFRegPSEnforce, bool)
KY_PLAIN_SETTER(PhaseShifterControlParameter, float)
KY_PLAIN_SETTER(OPFIncludeUnenforceCost, bool)
KY_PLAIN_SETTER(OPFGenAllowCommitment, bool)
KY_PLAIN_SETTER(OPFGenAllowDecommitment, bool)
KY_PLAIN_SETTER(SCOPFOuterLoopType, std::uint8_t)
KY_PLAIN_SETTER(SCOPFUseMustInclude, bool)
KY_PLAIN_SETTER(OPFBranchUseMW, bool)
KY_PLAIN_SETTER(OPFSaveTableauInKYB, bool)
KY_PLAIN_SETTER(OPFUseLastTableau, bool)
KY_PLAIN_SETTER(OPFShowLMPComponents, bool)
KY_PLAIN_SETTER(OPFValidSolutionOnMaxITR, bool)
KY_PLAIN_SETTER(OPFIncludeReserveRequirements, bool)
KY_PLAIN_SETTER(UseSameRRControlForUpDown, bool)
#undef KY_PLAIN_SETTER

bool O::setOPF_DisGenMW(int location, bool value) {
  // Every location but 1 means the first element, as in the getter, so the index cannot leave the
  // pair.
  gOpf.OPF_DisGenMW[location == 1 ? 1 : 0] = value;
  return true;
}

// A checking setter: stores the value when Ok holds, else refuses with the text.
#define KY_CHECKED_SETTER(Name, ArgType, Ok, Text)                 \
  bool O::set##Name(ArgType value, std::string& message) {         \
    if (!(Ok)) return Refuse(message, Text);                       \
    gOpf.Name = static_cast<decltype(gOpf.Name)>(value);           \
    return true;                                                   \
  }
// The test sees the value in its argument type, before the cast to the field's type, so a number
// too large for the field is judged at its full size: 32768 points per curve are refused, not
// wrapped. A NaN fails every comparison and is refused as well. The text is built only on refusal.
// Real values arrive as double and are cast when stored, so a getter may return a slightly rounded
// number.
KY_CHECKED_SETTER(OPF_ObjFunc, int, value == 0 || value == 1,
                  Num(value) + " is not a valid objective function setting (0 or 1)")
KY_CHECKED_SETTER(OPF_SolutionType, int, value >= 0 && value <= 2,
                  Num(value) + " is not a valid solution type setting (0, 1 or 2)")
KY_CHECKED_SETTER(OPF_MaxLPIterations, int, value >= 0,
                  "Maximum number of iterations cannot be negative")
KY_CHECKED_SETTER(OPF_GenCostModel, int, value >= 0 && value <= 2,
                  Num(value) + " is not a valid cost model setting (0, 1 or 2)")
KY_CHECKED_SETTER(OPF_PtsPerCurve, int, value >= 2 && value <= INT16_MAX,
                  "Cannot have less than two points per curve")
KY_CHECKED_SETTER(OPF_MWPerSegment, double, value > 0, "MW per segment must be greater than 0")
KY_CHECKED_SETTER(OPF_MinControlSense, double, value >= 0,
                  "Minimum control sensitivity cannot be negative")
KY_CHECKED_SETTER(OPF_MinPhaseShiftSense, double, value >= 0,
                  "Minimum phase shifter sensitivity cannot be negative")
KY_CHECKED_SETTER(OPF_PhaseShiftCost, double, value >= 0,
                  "Minimum phase shifter cost cannot be negative")
KY_CHECKED_SETTER(OPFPFUpdateGenChange, double, value >= 0,
                  "PFUpdateGenChange cannot be negative")
KY_CHECKED_SETTER(OPF_LineCorrectTol, double, value >= 0,
                  "Percent correction tolerance cannot be negative")
KY_CHECKED_SETTER(OPF_LineMVARelease, double, value >= 0, "MVA release % cannot be negative")
KY_CHECKED_SETTER(OPF_LineMaxViolCost, double, value >= 0,
                  "Maximum violation cost cannot be negative")
KY_CHECKED_SETTER(OPFXFRegPSMaxViolCost, double, value >= 0,
                  "Maximum violation cost cannot be negative")
KY_CHECKED_SETTER(OPFXFRegPSInRangeCost, double, value >= 0, "Violation cost cannot be negative")
KY_CHECKED_SETTER(OPF_IntCorrectTol, double, value >= 0,
                  "Percent correction tolerance cannot be negative")
KY_CHECKED_SETTER(OPF_IntMWRelease, double, value >= 0, "MVA release % cannot be negative")
KY_CHECKED_SETTER(OPF_IntMaxViolCost, double, value >= 0,
                  "Maximum violation cost cannot be negative")
KY_CHECKED_SETTER(SCOPFBasecaseMethod, int, value == 0 || value == 1,
                  "SCOPF basecase method must be either 0 for power flow or 1 for OPF")
KY_CHECKED_SETTER(SCOPFMaxOuterLoopItr, int, value >= 0,
                  "SCOPF outer loop iterations must be >= 0")
KY_CHECKED_SETTER(OPFAreaInitPFControl, int, value >= 0 && value <= 3,
                  "OPF Area Initial PF Control value must be between 0 and 3")
KY_CHECKED_SETTER(OPFAreaStandAlonePFControl, int, value >= 0 && value <= 3,
                  "OPF Area Stand-alone PF Control value must be between 0 and 3")
KY_CHECKED_SETTER(SCOPFRadialLoad, int, value >= 0 && value <= 2,
                  "SCOPF RadialLoad value must be between 0 and 2")
KY_CHECKED_SETTER(LPSolutionTrace, int, value >= 0 && value <= 2,
                  "LPSolutionTrace value must be between 0 and 2")
KY_CHECKED_SETTER(SCOPFMaxElementCTGViol, int, value >= 1,
                  "SCOPFMaxElementCTGViol must be greater than zero")
KY_CHECKED_SETTER(OPFGenFastStartTurnOnPercent, double, value >= 0 && value <= 100,
                  "OPF FastStartTurnOnPercent must be between 0 and 100")
KY_CHECKED_SETTER(OPFDCPhaseShifterMaxLimitChange, int, value >= 0,
                  "OPF DCPhaseShifterMaxLimitChange must be greater than or equal to zero")
KY_CHECKED_SETTER(OPFCyclingMinItr, int, value >= 1, "OPF CyclingMinItr must be greater than zero")
KY_CHECKED_SETTER(OPFCyclingRowMult, int, value >= 1,
                  "OPF CyclingRowMult must be greater than zero")
#undef KY_CHECKED_SETTER

}  // namespace ky
