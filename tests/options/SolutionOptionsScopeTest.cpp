// A run inside a solution-option scope changes what its own thread reads and nothing the
// process keeps: every setter, the whole-record write and the MVA-base rescaling.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "objects/KyObject.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace solution_options_scope_test {

using O = TTesSolutionOptions;

// Every option of the class as its rows show it (outside a scope: the process-wide record).
std::vector<std::string> ProcessWideTexts() {
  // Each entry pairs a name with its text, so a failed comparison prints which option moved.
  // Twelve decimals keep small tolerances visible; with two, a change in the third decimal could
  // vanish in rounding.
  std::vector<std::string> texts;
  const TTesSolutionOptions options;
  // The rows come from the class itself, so an option added there is included without a change
  // here.
  for (const TOptionFieldDef& row : TTesSolutionOptions::ClassInfo().OwnOptions())
    texts.push_back(row.Name + "=" + options.SGGetField(row.FieldType, row.Location, 20, 12));
  return texts;
}

// Seen has to be false at the factory value and true after Set. A Set that repeats the factory
// value would prove nothing, and the test stops at such a row.
struct TSetterRow {
  const char* Name;
  std::function<void()> Set;   // a value other than the factory's
  std::function<bool()> Seen;  // the getter reports it
};

// The getters are compared with ==, so the values are whole numbers or fractions such as 0.25 and
// 0.5 that are exact in binary. The 0.005L is compared with the same literal in the same type.
// Three rows near the end take other ways in: a whole record, an option object fed with text, and
// the rescaling, where going from a base of 100 to 200 halves the tolerance.
std::vector<TSetterRow> EverySetter() {
  // Static because the lambdas run after this function has returned, and because lambdas without
  // captures can still use it. Its text is not read: a refused value shows up as Seen staying
  // false.
  static std::string m;
  return {
      {"FlatStart", [] { O::setFlatStart(true); }, [] { return O::getFlatStart(); }},
      {"AllowMultIslands", [] { O::setAllowMultIslands(false); }, [] { return !O::getAllowMultIslands(); }},
      {"DisableOptMult", [] { O::setDisableOptMult(true); }, [] { return O::getDisableOptMult(); }},
      {"DoOneIteration", [] { O::setDoOneIteration(true); }, [] { return O::getDoOneIteration(); }},
      {"MaxItr0", [] { O::setMaxItr(0, 7, m); }, [] { return O::getMaxItr(0) == 7; }},
      {"MaxItr1", [] { O::setMaxItr(1, 8, m); }, [] { return O::getMaxItr(1) == 8; }},
      {"LossSenseFunc", [] { O::setLossSenseFunc(2); }, [] { return O::getLossSenseFunc() == 2; }},
      {"LossSenseFuncDC", [] { O::setLossSenseFuncDC(true); }, [] { return O::getLossSenseFuncDC(); }},
      {"SolutionMethod", [] { O::setSolutionMethod(3, m); }, [] { return O::getSolutionMethod() == 3; }},
      {"DCPFMode", [] { O::setDCPFMode(true); }, [] { return O::getDCPFMode(); }},
      {"DCPFAssumeConstV", [] { O::setDCPFAssumeConstV(true); }, [] { return O::getDCPFAssumeConstV(); }},
      {"DCIgnoreXF", [] { O::setDCIgnoreXFImpedanceCorrection(false); },
       [] { return !O::getDCIgnoreXFImpedanceCorrection(); }},
      {"DCIgnorePS", [] { O::setDCIgnorePhaseShifterCosineTerm(false); },
       [] { return !O::getDCIgnorePhaseShifterCosineTerm(); }},
      {"DCPFModelType", [] { O::setDCPFModelType(1, m); }, [] { return O::getDCPFModelType() == 1; }},
      {"EPCJumperThreshold", [] { O::setEPCJumperThreshold(0.005L, m); },
       [] { return O::getEPCJumperThreshold() == 0.005L; }},
      {"ConvergenceTol0", [] { O::setConvergenceTol(0, 0.25L, m); }, [] { return O::getConvergenceTol(0) == 0.25L; }},
      {"ConvergenceTol1", [] { O::setConvergenceTol(1, 0.5L, m); }, [] { return O::getConvergenceTol(1) == 0.5L; }},
      {"SBase", [] { O::setSBase(250.0, m); }, [] { return O::getSBase() == 250.0F && GetSBase() == 250.0F; }},
      {"MinVoltSLoad", [] { O::setMinVoltSLoad(0.25, m); }, [] { return O::getMinVoltSLoad() == 0.25F; }},
      {"MinVoltILoad", [] { O::setMinVoltILoad(0.25, m); }, [] { return O::getMinVoltILoad() == 0.25F; }},
      {"LogDisableLogging", [] { O::setLogDisableLogging(2, true); }, [] { return O::getLogDisableLogging(2); }},
      {"LogColorLogging", [] { O::setLogColorLogging(3, 17); }, [] { return O::getLogColorLogging(3) == 17; }},
      {"BusIdentifier", [] { O::setBusIdentifier(1, m); }, [] { return O::getBusIdentifier() == 1; }},
      {"IncludeNomVolt", [] { O::setIncludeNomVolt(true); },
       [] { return O::getIncludeNomVolt() && getBusIdentifierStyle() >= 4; }},
      {"DisableGenMVRCheck", [] { O::setDisableGenMVRCheck(true); }, [] { return O::getDisableGenMVRCheck(); }},
      {"ChkShunts", [] { O::setChkShunts(false); }, [] { return !O::getChkShunts(); }},
      {"SSContPFInnerLoop", [] { O::setSSContPFInnerLoop(false); }, [] { return !O::getSSContPFInnerLoop(); }},
      {"ChkTaps", [] { O::setChkTaps(false); }, [] { return !O::getChkTaps(); }},
      {"SEOLTCTapBalance", [] { O::setSEOLTCTapBalance(false); }, [] { return !O::getSEOLTCTapBalance(); }},
      {"ChkPhaseShifters", [] { O::setChkPhaseShifters(false); }, [] { return !O::getChkPhaseShifters(); }},
      {"ModelPSDiscrete", [] { O::setModelPSDiscrete(true); }, [] { return O::getModelPSDiscrete(); }},
      {"EnforceGenMWLimits", [] { O::setEnforceGenMWLimits(false); }, [] { return !O::getEnforceGenMWLimits(); }},
      {"EPCDCTapEnabled", [] { O::setEPCDCTapEnabled(false); }, [] { return !O::getEPCDCTapEnabled(); }},
      {"EPCGcdEnabled", [] { O::setEPCGcdEnabled(false); }, [] { return !O::getEPCGcdEnabled(); }},
      {"PreventOscillations", [] { O::setPreventOscillations(false); }, [] { return !O::getPreventOscillations(); }},
      {"SEORemoteRegVarAlloc", [] { O::setSEORemoteRegVarAlloc(2, m); },
       [] { return O::getSEORemoteRegVarAlloc() == 2; }},
      {"ChkVars", [] { O::setChkVars(O::ChkVarsAtOnce); }, [] { return O::getChkVars() == O::ChkVarsAtOnce; }},
      {"MinLTCSense", [] { O::setMinLTCSense(0.5, m); }, [] { return O::getMinLTCSense() == 0.5F; }},
      {"SEOTransformerStepping", [] { O::setSEOTransformerSteppingMethodology(1, m); },
       [] { return O::getSEOTransformerSteppingMethodology() == 1; }},
      {"ChkAreaInt", [] { O::setChkAreaInt(false); }, [] { return !O::getChkAreaInt(); }},
      {"IncludePenaltyFactors", [] { O::setIncludePenaltyFactors(false); },
       [] { return !O::getIncludePenaltyFactors(); }},
      {"EnforceConvex", [] { O::setEnforceConvex(true); }, [] { return O::getEnforceConvex(); }},
      {"UseAreaPartsMakeUpPower", [] { O::setUseAreaPartsMakeUpPower(3, m); },
       [] { return O::getUseAreaPartsMakeUpPower() == 3; }},
      {"InjGrpName", [] { O::setInjGrpName("Sink"); }, [] { return O::getInjGrpName() == "Sink"; }},
      {"PVCUseConstantPF", [] { O::setPVCUseConstantPF(true); }, [] { return O::getPVCUseConstantPF(); }},
      {"PVCPowerFac", [] { O::setPVCPowerFac(0.5, m); }, [] { return O::getPVCPowerFac() == 0.5F; }},
      {"PVCQPowerFactMult", [] { O::setPVCQPowerFactMult(0.5, m); }, [] { return O::getPVCQPowerFactMult() == 0.5F; }},
      {"PVCEnforceAGC", [] { O::setPVCEnforceAGC(true); }, [] { return O::getPVCEnforceAGC(); }},
      {"PVCEnforceGenMWLimits", [] { O::setPVCEnforceGenMWLimits(true); },
       [] { return O::getPVCEnforceGenMWLimits(); }},
      {"PVCEnforcePosLoad", [] { O::setPVCEnforcePosLoad(true); }, [] { return O::getPVCEnforcePosLoad(); }},
      {"RestoreSolution", [] { O::setRestoreSolution(true); }, [] { return O::getRestoreSolution(); }},
      {"RestoreState", [] { O::setRestoreState(true); }, [] { return O::getRestoreState(); }},
      {"ContingentInterfaceEnforcement", [] { O::setContingentInterfaceEnforcement(2, m); },
       [] { return O::getContingentInterfaceEnforcement() == 2; }},
      {"DisableAngleRotation", [] { O::setDisableAngleRotation(true); }, [] { return O::getDisableAngleRotation(); }},
      {"SEOUseConsolidation", [] { O::setSEOUseConsolidation(true); }, [] { return O::getSEOUseConsolidation(); }},
      {"WholeRecord",
       [] {
         // Starts from a copy of the values in force, so the write back changes one iteration
         // limit and repeats everything else.
         TTesSolutionDefaults values = O::Values();
         values.MaxItr[0] = 3;
         SetSolutionOptionValues(values);
       },
       [] { return O::getMaxItr(0) == 3; }},
      {"OptionObject",
       [] {
         // Looks up the field number and location by name and then enters text, so this row passes
         // through the field entry used for option objects and not through a static setter.
         TTesSolutionOptions options;
         const TKyParsedFieldVariable field = TKyObject::ParseFieldVariable(options.Class(), "DCPFModelType");
         options.PutData(field.FieldType, "1", field.Location);
       },
       [] { return O::getDCPFModelType() == 1; }},
      {"RescaleForBase", [] { RescaleTolerancesForMVABase(200.0, 100.0); },
       [] { return O::getConvergenceTol(0) == TesSolutionFactory.ConvergenceTol / 2; }},
  };
}

class SolutionOptionsScopeTest : public ::testing::Test {
 protected:
  // Runs outside any scope, so it resets the process-wide record. The rows need this start, since
  // Seen must be false before Set. The same reset in TearDown keeps changes away from tests that
  // follow.
  void SetUp() override { TTesSolutionOptions::ClassInfo().initFieldsFromFactory(); }
  void TearDown() override { TTesSolutionOptions::ClassInfo().initFieldsFromFactory(); }
};

// Each setter inside a scope: the scope's own getters see the value, the process-wide options
// are as before the scope, also when the run leaves its scope early (here: through an
// exception, as a failed run unwinds).
TEST_F(SolutionOptionsScopeTest, EverySetterInsideAScopeStaysInsideIt) {
  // Taken before any scope exists and compared after every run, so a leak also shows when it hits
  // an option other than the one the row sets.
  const std::vector<std::string> before = ProcessWideTexts();
  for (const TSetterRow& row : EverySetter()) {
    // Each row runs twice, once leaving the scope normally and once through an exception.
    for (const bool fails : {false, true}) {
      try {
        // Declared inside the try block, so that unwinding destroys it before the handler is
        // entered. Declared outside, it would still be active at the checks below, and they would
        // read the scope's values.
        TSolutionOptionsScope scope;
        // A scope starts from the process-wide values, so this also confirms that the rows before
        // it left nothing behind.
        ASSERT_FALSE(row.Seen()) << row.Name << " is not a change from the factory value";
        row.Set();
        EXPECT_TRUE(row.Seen()) << row.Name << ": the scope does not see its own change";
        if (fails) throw std::runtime_error("run failed");
      } catch (const std::runtime_error&) {
      }
      // The scope has ended here, so the same getter now reads the process-wide options.
      EXPECT_FALSE(row.Seen()) << row.Name << " reached the process-wide options";
      // Seen looks at one option; this compares all of them, which catches a setter that changes a
      // second value outside the scope.
      EXPECT_EQ(ProcessWideTexts(), before) << row.Name;
    }
  }
}

// Without a scope the setters still change the process-wide options (the options dialog and
// scripts rely on it), and a nested scope gives its parent's values back.
TEST_F(SolutionOptionsScopeTest, OutsideAScopeSettersWriteTheProcessWideOptions) {
  std::string m;
  // Written with no scope active, so 9 goes into the process-wide record and is what the last
  // check expects once both scopes have ended.
  O::setMaxItr(0, 9, m);
  {
    TSolutionOptionsScope outer;
    O::setMaxItr(0, 11, m);
    {
      TSolutionOptionsScope inner;
      // The inner scope starts from its parent's 11 and not from the process-wide 9.
      EXPECT_EQ(O::getMaxItr(0), 11);
      O::setMaxItr(0, 12, m);
      EXPECT_EQ(O::getMaxItr(0), 12);
    }
    // Ending the inner scope drops its 12 and brings back the parent's 11, so scopes have to end
    // in the reverse order of their start. Block scoping takes care of that.
    EXPECT_EQ(O::getMaxItr(0), 11);
  }
  EXPECT_EQ(O::getMaxItr(0), 9);
}

// Option texts put into a record for one thread's solutions reach neither the process-wide
// options nor the scope the caller is in.
TEST_F(SolutionOptionsScopeTest, OptionTextsForARecordLeaveTheScopeAndTheProcessAlone) {
  const std::vector<std::string> before = ProcessWideTexts();
  {
    TSolutionOptionsScope scope;
    // A separate copy of the values the scope holds. The texts are to change this record and
    // nothing that the getters read.
    TTesSolutionDefaults target = O::Values();
    // Names and texts are matched by position, so both lists need the same order. A plain MaxItr
    // means location 0, which is why element 0 becomes 13.
    PutSolutionOptionTexts(target, {"MaxItr", "ConvergenceTol", "DCPFMode"}, {"13", "0.5", "YES"});
    EXPECT_EQ(target.MaxItr[0], 13);
    EXPECT_EQ(target.ConvergenceTol, 0.5L);
    EXPECT_TRUE(target.DCPFMode);
    // The scope still holds the 50 it started with while target already has 13, so the two are
    // really separate.
    EXPECT_EQ(O::getMaxItr(0), 50);
    EXPECT_FALSE(O::getDCPFMode());
  }
  // Compared after the scope has ended, when the texts come from the process-wide record again.
  EXPECT_EQ(ProcessWideTexts(), before);
}

}  // namespace solution_options_scope_test
}  // namespace ky
