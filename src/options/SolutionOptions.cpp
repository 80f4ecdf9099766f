/*
 * Holds the power-flow solution options in one process-wide record or, while a
 * TSolutionOptionsScope is alive on the calling thread, in that scope's snapshot. Getters read
 * through Cur() and setters write through Mut(), and both pick the record at the moment of the
 * call. BuildRows describes the options as field rows over the same two functions, so access by
 * field text and the typed accessors meet in the same values. The functions after the setters work
 * on whole records or groups of options: they replace, rescale, capture and restore them, or apply
 * name and value texts to a caller's record. Which record they touch depends on the calling
 * thread's scope, so a scope has to be opened before the calls it is meant to isolate.
 */
#include "options/SolutionOptions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "objects/SGFieldList.h"
#include "options/OptionRowHelpers.h"

namespace ky {

// Resets copy single members from here, and a few setters fall back on it for a default. Being
// const, it stays apart from the live records.
const TTesSolutionFactory TesSolutionFactory{};

namespace {

// The record used by threads that have no scope of their own. Code in this file should reach it
// through Cur() or Mut(); naming it directly would bypass the snapshot of a running scope.
TTesSolutionDefaults gSol;

// The snapshot in force on this thread (TSolutionOptionsScope), or none.
thread_local TTesSolutionDefaults* tlScope = nullptr;

// What the getters read: the snapshot of this thread's scope, else the process-wide record.
const TTesSolutionDefaults& Cur() { return tlScope ? *tlScope : gSol; }
// What the setters write: the same record, so that a run inside a scope never changes the
// options other threads and later runs see.
TTesSolutionDefaults& Mut() { return tlScope ? *tlScope : gSol; }

using R = TTesSolutionDefaults;
using O = TTesSolutionOptions;

// Stands in when the stored jumper threshold is zero, negative or not a number.
constexpr long double kJumperThresholdDefault = 0.00029L;

using namespace option_rows;

std::string Num(long long v) { return std::to_string(v); }

// ---- Enumeration texts ----

const std::vector<std::string>& LossSenseNames() {
  // The position of a name is the stored option value, so the order is fixed: moving an entry
  // would give saved numbers another meaning. The same holds for the other name lists below.
  static const std::vector<std::string> names{"None",           "Island",
                                               "Area",           "Superarea/Area",
                                               "Selected Areas", "User-Specified"};
  return names;
}

// Expects non-empty upper-case text, because the first character is read without a length test.
// Unlike the other parsers here, unknown text yields 0 (None) instead of no value, so it sets the
// option.
std::optional<std::int64_t> ParseLossSense(std::string_view u) {
  switch (u[0]) {
    case '0':
    case 'N':
      return 0;
    case '1':
    case 'I':
      return 1;
    case '2':
    case 'A':
      return 2;
    case '3':
      return 3;
    case '4':
      return 4;
    case '5':
    case 'U':
      return 5;
    case 'S':
      // Two names begin with S, so the second letter decides: SELECTED AREAS gives 4 and
      // SUPERAREA/AREA gives 3. A lone S counts as 3, and this test also keeps u[1] within the
      // text.
      if (u.size() == 1) return 3;
      if (u[1] == 'E') return 4;
      if (u[1] == 'U') return 3;
      return 0;
    default:
      return 0;
  }
}

const std::vector<std::string>& MethodNames() {
  static const std::vector<std::string> names{"RectNR", "PolarNR", "GuassSeidel", "FastDecoupled",
                                            "DCPF"};
  return names;
}
// Runs parallel to MethodNames: ParseMethod walks both lists with one index and the size of the
// first, so a method added to one must be added to the other at the same position.
const std::vector<std::string>& MethodDisplayNames() {
  static const std::vector<std::string> names{
    "Rectangular Newton-Raphson", "Polar Newton-Raphson", "Gauss-Seidel",
    "Fast Decoupled Power Flow", "DC Power Flow"};
  return names;
}

// A method number, or the name of a method as the two method fields write it. Another text
// changes nothing.
std::optional<std::int64_t> ParseMethod(std::string_view u) {
  // A number is passed on without a range check; setSolutionMethod does that, so 7 parses here and
  // is refused there.
  if (auto v = WholeTextToInt64(u)) return v;
  for (std::size_t i = 0; i < MethodNames().size(); ++i)
    if (u == UpperTrim(MethodNames()[i]) || u == UpperTrim(MethodDisplayNames()[i]))
      return static_cast<std::int64_t>(i);
  // The spelling without a hyphen matches neither list, so it needs its own test to reach method
  // 2.
  if (u == "GAUSSSEIDEL") return 2;
  return std::nullopt;
}

const std::vector<std::string>& BusIdentifierNames() {
  static const std::vector<std::string> names{"Numbers", "Names", "Both"};
  return names;
}

// Needs non-empty upper-case text. NAMES and NUMBERS share their first letter, so a lone N is
// ambiguous and gives no value, and the length test guards the read of u[1]. B alone is enough for
// Both.
std::optional<std::int64_t> ParseBusIdentifier(std::string_view u) {
  if (u[0] == 'B') return 2;
  if (u[0] == 'N' && u.size() > 1) {
    if (u[1] == 'A') return 1;
    if (u[1] == 'U') return 0;
  }
  return std::nullopt;
}

const std::vector<std::string>& RemoteRegNames() {
  static const std::vector<std::string> names{"RegPerc", "MinMaxRange", "SumRegPerc"};
  return names;
}

// The first letter decides, as the three names start differently. It expects upper case and at
// least one character; a digit gives no value here.
std::optional<std::int64_t> ParseRemoteReg(std::string_view u) {
  switch (u[0]) {
    case 'M':
      return 1;
    case 'R':
      return 0;
    case 'S':
      return 2;
    default:
      return std::nullopt;
  }
}

const std::vector<std::string>& SteppingNames() {
  static const std::vector<std::string> names{"Coordinated", "Self"};
  return names;
}

std::optional<std::int64_t> ParseStepping(std::string_view u) {
  if (u[0] == 'C') return 0;
  if (u[0] == 'S') return 1;
  return std::nullopt;
}

const std::vector<std::string>& MakeUpNames() {
  static const std::vector<std::string> names{"Use Area/SuperArea ACE", "Gen Part Factors",
                                             "Area Part Factors", "Injection Group Part Factors"};
  return names;
}

// Only the first letter counts: USE AREA/SUPERAREA ACE starts with U and gives 0, while AREA PART
// FACTORS starts with A and gives 2. A new name with one of these initials would need a longer
// comparison.
std::optional<std::int64_t> ParseMakeUp(std::string_view u) {
  switch (u[0]) {
    case 'A':
      return 2;
    case 'G':
      return 1;
    case 'I':
      return 3;
    case 'U':
      return 0;
    default:
      return std::nullopt;
  }
}

// The rows of the option object over the record in force: the calling thread's scope, else
// the process-wide record (what TOptionDefs builds over one fixed record).
class TScopedOptionDefs {
 public:
  // The generic lambda lets one accessor serve both the const record a getter sees and the
  // writable one a setter needs. It captures the member pointer, not an address inside a record.
  template <class T>
  TOptionFieldDef& Add(std::uint16_t fieldType, int location, T R::*member, TOptionReset reset,
                       std::string_view name = {}) {
    return AddRef<T>(fieldType, location, reset, name, [member](auto& r) -> auto& { return r.*member; });
  }
  // The same for one element of an array member. The index is captured by value and not checked,
  // so it must be below N.
  template <class T, std::size_t N>
  TOptionFieldDef& Add(std::uint16_t fieldType, int location, std::array<T, N> R::*member,
                       std::size_t index, TOptionReset reset, std::string_view name = {}) {
    return AddRef<T>(fieldType, location, reset, name,
                     [member, index](auto& r) -> auto& { return (r.*member)[index]; });
  }
  TOptionFieldDef& AddExternal(std::uint16_t fieldType, int location, TOptionKind kind, std::string_view name = {}) {
    return defs_.AddExternal(fieldType, location, kind, name);
  }
  std::vector<TOptionFieldDef> Take() { return defs_.Take(); }

 private:
  // Builds a row whose reads, writes and reset all resolve the record when they are called. The
  // rows are made once but used under many scopes; binding them to a fixed record here would let a
  // run inside a scope change the process-wide options.
  template <class T, class Ref>
  TOptionFieldDef& AddRef(std::uint16_t fieldType, int location, TOptionReset reset, std::string_view name,
                          Ref ref) {
    TOptionFieldDef& d = defs_.AddExternal(fieldType, location, option_detail::KindOf<T>(), name);
    d.Reset = reset;
    // Gives the row the Persist setting of a fresh TOptionFieldDef, whatever AddExternal left in
    // it.
    d.Persist = TOptionFieldDef{}.Persist;
    // Rows marked Never get no reset function at all. For the others the reset writes through
    // Mut(), so inside a scope it restores the factory value in the snapshot alone.
    if (reset != TOptionReset::Never) d.ResetToFactory = [ref] { ref(Mut()) = ref(TesSolutionFactory); };
    // Must be tested before the integral case: std::is_integral_v<bool> is true, so a boolean
    // option would otherwise be bound as an integer.
    if constexpr (std::is_same_v<T, bool>) {
      option_detail::BindBoolean(d, [ref]() -> bool& { return ref(Mut()); });
    } else if constexpr (std::is_integral_v<T>) {
      // Values travel as 64-bit integers and are narrowed to T on storing; the limits of T go
      // along with the binding, for instance 0 to 255 for an 8-bit unsigned member. A later
      // SetterInteger call puts an option's own rule in place.
      option_detail::BindInteger(
          d, [ref] { return static_cast<std::int64_t>(ref(Cur())); },
          [ref](std::int64_t v) { ref(Mut()) = static_cast<T>(v); },
          static_cast<std::int64_t>(std::numeric_limits<T>::min()),
          static_cast<std::int64_t>(std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
      d.SingleStored = std::is_same_v<T, float>;
      option_detail::BindReal(d, [ref] { return static_cast<long double>(ref(Cur())); },
                              [ref](long double v) { ref(Mut()) = static_cast<T>(v); });
    } else {
      static_assert(std::is_same_v<T, std::string>, "unsupported option member type");
      option_detail::BindText(d, [ref] { return ref(Cur()); }, [ref](const std::string& v) { ref(Mut()) = v; });
    }
    return d;
  }

  // Exists because TOptionDefs is constructed over a record. It must be declared before defs_,
  // whose initializer uses it. The builder ends while its rows live on, so no row may refer to
  // this member.
  TTesSolutionDefaults unused_;
  TOptionDefs<R> defs_{unused_, TesSolutionFactory};
};

// Runs once, from ClassInfo. Options with a range or a side rule name their typed setter here, so
// that a value entered as text meets the same checks as a call from code; the remaining rows store
// directly.
std::vector<TOptionFieldDef> BuildRows() {
  TScopedOptionDefs d;
  using enum TOptionReset;
  d.Add(591, 0, &R::FlatStart, Case);
  d.Add(729, 0, &R::AllowMultIslands, Case);
  d.Add(730, 0, &R::DisableOptMult, Case);
  d.Add(732, 0, &R::DoOneIteration, Case);
  // Location 0 is the limit for solution iterations and location 1 the one for voltage control
  // loop iterations, as the messages of setMaxItr tell them apart. The loop variable is captured
  // by value, since the lambda outlives the loop.
  for (int loc = 0; loc < 2; ++loc)
    d.Add(599, loc, &R::MaxItr, static_cast<std::size_t>(loc), Case)
        .SetterInteger([loc](std::int64_t v, std::string& m) {
          return O::setMaxItr(loc, ClampToInt(v), m);
        });
  // The mask is applied to the 64-bit value before the cast, so the number handed on lies between
  // 0 and 127 and fits an int.
  d.Add(733, 0, &R::LossSenseFunc, Case)
      .Enumeration(LossSenseNames(), ParseLossSense)
      .SetterInteger([](std::int64_t v, std::string&) {
        return O::setLossSenseFunc(static_cast<int>(v & 0x7F));
      })
      .Cycle(6);
  d.Add(733, 1, &R::LossSenseFuncDC, Case);
  // Reads through getSolutionMethod rather than the member, so the row shows 4 while DCPFMode is
  // on, whatever method is stored. Writing goes to the stored method.
  d.Add(734, 0, &R::SolutionMethod, Case)
      .Enumeration(MethodNames(), ParseMethod)
      .NotOffered()
      .Authority(KyAuthorityNever)
      .ReadInteger([] { return static_cast<std::int64_t>(O::getSolutionMethod()); })
      .SetterInteger(IntSetter(&O::setSolutionMethod));
  // The same method number under its display names. The row has neither a parser nor a setter; the
  // method is changed through field 734.
  d.AddExternal(1127, 0, TOptionKind::Enumeration)
      .Enumeration(MethodDisplayNames(), nullptr)
      .NotOffered()
      .Authority(KyAuthorityNever)
      .ReadInteger([] { return static_cast<std::int64_t>(O::getSolutionMethod()); });
  d.Add(1547, 0, &R::DCPFMode, Case);
  d.Add(1431, 0, &R::DCPFAssumeConstV, Case);
  d.Add(1450, 0, &R::DCIgnoreXFImpedanceCorrection, Case);
  d.Add(2178, 0, &R::DCIgnorePhaseShifterCosineTerm, Case);
  d.Add(1451, 0, &R::DCPFModelType, Case)
      .FixedWidth(1)
      .DefaultWhenNoNumber(0)
      .SetterInteger(IntSetter(&O::setDCPFModelType));
  // Field 600 covers two members: location 0 is the convergence tolerance and location 1, added
  // further down, the island AGC tolerance. The first argument of setConvergenceTol picks between
  // them.
  d.Add(600, 0, &R::ConvergenceTol, Case).SetterReal([](long double v, std::string& m) {
    return O::setConvergenceTol(0, v, m);
  });
  d.Add(608, 0, &R::SBase, Case).SetterReal(RealSetter(&O::setSBase));
  d.Add(1337, 0, &R::MinVoltSLoad, Case).SetterReal(RealSetter(&O::setMinVoltSLoad));
  d.Add(1765, 0, &R::MinVoltILoad, Case).SetterReal(RealSetter(&O::setMinVoltILoad));
  // Only the last of the six flags resets with Case; the other five reset with Init.
  for (int loc = 0; loc < 6; ++loc)
    d.Add(1006, loc, &R::LogDisableLogging, static_cast<std::size_t>(loc), loc == 5 ? Case : Init);
  for (int loc = 0; loc < 6; ++loc)
    d.Add(1356, loc, &R::LogColorLogging, static_cast<std::size_t>(loc), Init).AsColour();
  d.Add(1241, 0, &R::BusIdentifier, Case)
      .Enumeration(BusIdentifierNames(), ParseBusIdentifier)
      .SetterInteger(IntSetter(&O::setBusIdentifier))
      .Cycle(3);
  d.Add(1242, 0, &R::IncludeNomVolt, Case);
  d.Add(735, 0, &R::DisableGenMVRCheck, Case);
  d.Add(593, 0, &R::ChkShunts, Case);
  d.Add(1315, 0, &R::SSContPFInnerLoop, Case);
  d.Add(594, 0, &R::ChkTaps, Case);
  d.Add(1268, 0, &R::SEOLTCTapBalance, Case);
  d.Add(595, 0, &R::ChkPhaseShifters, Case);
  d.Add(736, 0, &R::ModelPSDiscrete, Case);
  d.Add(596, 0, &R::EnforceGenMWLimits, Case);
  // This row and the next both carry field type 0 and location 0, so the name passed here is what
  // tells them apart.
  d.Add(0, 0, &R::EPCDCTapEnabled, Case, "EPCDCTapEnabled");
  d.Add(0, 0, &R::EPCGcdEnabled, Case, "EPCGcdEnabled");
  d.Add(737, 0, &R::PreventOscillations, Case);
  // NamedBy maps a number other than 1 or 2 to the first name. The setter refuses such numbers,
  // but SetSolutionOptionValues copies records unchecked, and the index must stay inside the list
  // even then.
  d.Add(1788, 0, &R::SEORemoteRegVarAlloc, Case)
      .Enumeration(RemoteRegNames(), ParseRemoteReg)
      .NamedBy([](std::int64_t v) { return RemoteRegNames()[v == 1 || v == 2 ? v : 0]; })
      .SetterInteger(IntSetter(&O::setSEORemoteRegVarAlloc))
      .Cycle(3);
  // A threshold held as a number, shown and entered as a boolean.
  {
    // Add derives a numeric kind from the float member, so Kind is overwritten afterwards. A
    // threshold of 9999 or more reads as true and a smaller one as false. Entering false stores
    // the factory threshold, not an earlier one, and ChkVarsAtOnce has to be at least 9999 for
    // true to read back as true.
    TOptionFieldDef& chk = d.Add(601, 0, &R::ChkVars, Case);
    chk.Kind = TOptionKind::Boolean;
    chk.Read([] { return Cur().ChkVars >= 9999.0f; })
        .SetterBoolean([](bool v, std::string&) {
          return O::setChkVars(v ? O::ChkVarsAtOnce : TesSolutionFactory.ChkVars);
        });
  }
  d.Add(738, 0, &R::MinLTCSense, Case).SetterReal(RealSetter(&O::setMinLTCSense));
  d.Add(2116, 0, &R::SEOTransformerSteppingMethodology, Case)
      .Enumeration(SteppingNames(), ParseStepping)
      .NamedBy([](std::int64_t v) { return SteppingNames()[v == 0 ? 0 : 1]; })
      .SetterInteger(IntSetter(&O::setSEOTransformerSteppingMethodology))
      .Cycle(2);
  d.Add(592, 0, &R::ChkAreaInt, Case);
  d.Add(739, 0, &R::IncludePenaltyFactors, Case);
  d.Add(740, 0, &R::EnforceConvex, Case);
  // This choice also governs how setConvergenceTol treats location 1: with 0 here, a tolerance of
  // zero or below keeps the present one instead of being refused outright.
  d.Add(981, 0, &R::UseAreaPartsMakeUpPower, Case)
      .Enumeration(MakeUpNames(), ParseMakeUp)
      .NamedBy([](std::int64_t v) { return MakeUpNames()[v >= 1 && v <= 3 ? v : 0]; })
      .SetterInteger(IntSetter(&O::setUseAreaPartsMakeUpPower))
      .Cycle(4);
  d.Add(600, 1, &R::IslandAGCTolerance, Case).SetterReal([](long double v, std::string& m) {
    return O::setConvergenceTol(1, v, m);
  });
  d.Add(289, 0, &R::InjGrpName, Case).Trimmed(false, true);
  d.Add(898, 0, &R::PVCUseConstantPF, Case);
  d.Add(836, 0, &R::PVCPowerFac, Case).SetterReal(RealSetter(&O::setPVCPowerFac));
  d.Add(1702, 0, &R::PVCQPowerFactMult, Case).SetterReal(RealSetter(&O::setPVCQPowerFactMult));
  d.Add(890, 0, &R::PVCEnforceAGC, Case);
  d.Add(891, 0, &R::PVCEnforceGenMWLimits, Case);
  d.Add(843, 0, &R::PVCEnforcePosLoad, Case);
  d.Add(597, 0, &R::RestoreSolution, Init);
  d.Add(598, 0, &R::RestoreState, Init);
  d.Add(1121, 0, &R::ContingentInterfaceEnforcement, Case)
      .FixedWidth(2)
      .ReadAsByte()
      .SetterInteger(IntSetter(&O::setContingentInterfaceEnforcement));
  d.Add(1667, 0, &R::DisableAngleRotation, Case);
  d.Add(2667, 0, &R::SEOUseConsolidation, Case);
  return d.Take();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The option class

TTesSolutionOptions::TTesSolutionOptions() : TApplicationOptions(ClassInfo()) {}

// The static local is built on the first call, and C++ guarantees one initialization even when
// threads race for it. All option objects share this one table, which is why its rows hold no
// record of their own.
const TApplicationOptionsClass& TTesSolutionOptions::ClassInfo() {
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TTesSolutionOptions";
    spec.ObjectName = "Tes_Solution_Options";
    spec.Options = BuildRows();
    spec.Create = [] { return std::make_unique<TTesSolutionOptions>(); };
    spec.RegistryKey = "Solution";
    return spec;
  }());
  return cls;
}

// Inside a scope this refers to the scope's own snapshot, so the reference must not be kept beyond
// the end of that scope.
const TTesSolutionDefaults& TTesSolutionOptions::Values() { return Cur(); }

// Cur() is copied before tlScope is redirected, so a nested scope starts from the enclosing
// snapshot and its changes are dropped when it ends. The thread keeps the address of values_, so a
// scope must stay in place, end on the thread that opened it, and end in reverse order of opening.
TSolutionOptionsScope::TSolutionOptionsScope() : values_(Cur()), previous_(tlScope) { tlScope = &values_; }

// The enclosing scope's record is that scope's own (writable) snapshot.
TSolutionOptionsScope::~TSolutionOptionsScope() { tlScope = const_cast<TTesSolutionDefaults*>(previous_); }

// ---- Getters ----

bool O::getFlatStart() { return Cur().FlatStart; }
bool O::getAllowMultIslands() { return Cur().AllowMultIslands; }
bool O::getDisableOptMult() { return Cur().DisableOptMult; }
bool O::getDoOneIteration() { return Cur().DoOneIteration; }
// A location other than 1 reads as 0, the same rule setMaxItr uses for writing.
int O::getMaxItr(int location) { return location == 1 ? Cur().MaxItr[1] : Cur().MaxItr[0]; }
int O::getLossSenseFunc() { return Cur().LossSenseFunc; }
bool O::getLossSenseFuncDC() { return Cur().LossSenseFuncDC; }
// DCPFMode overrides the stored method without erasing it: with method 1 stored, this gives 4
// while the mode is on and 1 again once it is off.
int O::getSolutionMethod() { return Cur().DCPFMode ? 4 : Cur().SolutionMethod; }
bool O::getDCPFMode() { return Cur().DCPFMode; }
bool O::getDCPFAssumeConstV() { return Cur().DCPFAssumeConstV; }
bool O::getDCIgnoreXFImpedanceCorrection() { return Cur().DCIgnoreXFImpedanceCorrection; }
bool O::getDCIgnorePhaseShifterCosineTerm() { return Cur().DCIgnorePhaseShifterCosineTerm; }
int O::getDCPFModelType() { return Cur().DCPFModelType; }
// A record can reach here without going through the setter, so a value that is not positive is
// replaced on reading and callers get a positive threshold.
long double O::getEPCJumperThreshold() {
  return Cur().EPCJumperThreshold > 0 ? Cur().EPCJumperThreshold : kJumperThresholdDefault;
}
long double O::getConvergenceTol(int location) {
  return location == 1 ? Cur().IslandAGCTolerance : Cur().ConvergenceTol;
}
float O::getSBase() { return Cur().SBase; }
float O::getMinVoltSLoad() { return Cur().MinVoltSLoad; }
float O::getMinVoltILoad() { return Cur().MinVoltILoad; }
// The range test comes first and short-circuits, so a location outside 0 to 5 gives false and
// never indexes the array.
bool O::getLogDisableLogging(int location) {
  return location >= 0 && location < 6 && Cur().LogDisableLogging[static_cast<std::size_t>(location)];
}
std::int32_t O::getLogColorLogging(int location) {
  return location >= 0 && location < 6 ? Cur().LogColorLogging[static_cast<std::size_t>(location)]
                                        : 0;
}
int O::getBusIdentifier() { return Cur().BusIdentifier; }
bool O::getIncludeNomVolt() { return Cur().IncludeNomVolt; }
bool O::getDisableGenMVRCheck() { return Cur().DisableGenMVRCheck; }
bool O::getChkShunts() { return Cur().ChkShunts; }
bool O::getSSContPFInnerLoop() { return Cur().SSContPFInnerLoop; }
bool O::getChkTaps() { return Cur().ChkTaps; }
bool O::getSEOLTCTapBalance() { return Cur().SEOLTCTapBalance; }
bool O::getChkPhaseShifters() { return Cur().ChkPhaseShifters; }
bool O::getModelPSDiscrete() { return Cur().ModelPSDiscrete; }
bool O::getEnforceGenMWLimits() { return Cur().EnforceGenMWLimits; }
bool O::getEPCDCTapEnabled() { return Cur().EPCDCTapEnabled; }
bool O::getEPCGcdEnabled() { return Cur().EPCGcdEnabled; }
bool O::getPreventOscillations() { return Cur().PreventOscillations; }
int O::getSEORemoteRegVarAlloc() { return Cur().SEORemoteRegVarAlloc; }
float O::getChkVars() { return Cur().ChkVars; }
float O::getMinLTCSense() { return Cur().MinLTCSense; }
int O::getSEOTransformerSteppingMethodology() { return Cur().SEOTransformerSteppingMethodology; }
bool O::getChkAreaInt() { return Cur().ChkAreaInt; }
bool O::getIncludePenaltyFactors() { return Cur().IncludePenaltyFactors; }
bool O::getEnforceConvex() { return Cur().EnforceConvex; }
int O::getUseAreaPartsMakeUpPower() { return Cur().UseAreaPartsMakeUpPower; }
std::string O::getInjGrpName() { return Cur().InjGrpName; }
bool O::getPVCUseConstantPF() { return Cur().PVCUseConstantPF; }
float O::getPVCPowerFac() { return Cur().PVCPowerFac; }
float O::getPVCQPowerFactMult() { return Cur().PVCQPowerFactMult; }
bool O::getPVCEnforceAGC() { return Cur().PVCEnforceAGC; }
bool O::getPVCEnforceGenMWLimits() { return Cur().PVCEnforceGenMWLimits; }
bool O::getPVCEnforcePosLoad() { return Cur().PVCEnforcePosLoad; }
bool O::getRestoreSolution() { return Cur().RestoreSolution; }
bool O::getRestoreState() { return Cur().RestoreState; }
int O::getContingentInterfaceEnforcement() { return Cur().ContingentInterfaceEnforcement; }
bool O::getDisableAngleRotation() { return Cur().DisableAngleRotation; }
bool O::getSEOUseConsolidation() { return Cur().SEOUseConsolidation; }

// ---- Setters ----

#define KY_PLAIN_SETTER(Name, Type) \
  bool O::set##Name(Type value) {   \
    Mut().Name = value;              \
    return true;                    \
  }
// These setters store the value as given, cannot fail and so take no message. The macro builds
// both the method and the member from one name, so the two must match. ChkVars takes the raw
// threshold here, while its field row accepts a boolean.
KY_PLAIN_SETTER(FlatStart, bool)
KY_PLAIN_SETTER(AllowMultIslands, bool)
KY_PLAIN_SETTER(DisableOptMult, bool)
KY_PLAIN_SETTER(DoOneIteration, bool)
KY_PLAIN_SETTER(LossSenseFuncDC, bool)
KY_PLAIN_SETTER(DCPFMode, bool)
KY_PLAIN_SETTER(DCPFAssumeConstV, bool)
KY_PLAIN_SETTER(DCIgnoreXFImpedanceCorrection, bool)
KY_PLAIN_SETTER(DCIgnorePhaseShifterCosineTerm, bool)
KY_PLAIN_SETTER(IncludeNomVolt, bool)
KY_PLAIN_SETTER(DisableGenMVRCheck, bool)
KY_PLAIN_SETTER(ChkShunts, bool)
KY_PLAIN_SETTER(SSContPFInnerLoop, bool)
KY_PLAIN_SETTER(ChkTaps, bool)
KY_PLAIN_SETTER(SEOLTCTapBalance, bool)
KY_PLAIN_SETTER(ChkPhaseShifters, bool)
KY_PLAIN_SETTER(ModelPSDiscrete, bool)
KY_PLAIN_SETTER(EnforceGenMWLimits, bool)
KY_PLAIN_SETTER(EPCDCTapEnabled, bool)
KY_PLAIN_SETTER(EPCGcdEnabled, bool)
KY_PLAIN_SETTER(PreventOscillations, bool)
KY_PLAIN_SETTER(ChkVars, float)
KY_PLAIN_SETTER(ChkAreaInt, bool)
KY_PLAIN_SETTER(IncludePenaltyFactors, bool)
KY_PLAIN_SETTER(EnforceConvex, bool)
KY_PLAIN_SETTER(InjGrpName, const std::string&)
KY_PLAIN_SETTER(PVCUseConstantPF, bool)
KY_PLAIN_SETTER(PVCEnforceAGC, bool)
KY_PLAIN_SETTER(PVCEnforceGenMWLimits, bool)
KY_PLAIN_SETTER(PVCEnforcePosLoad, bool)
KY_PLAIN_SETTER(RestoreSolution, bool)
KY_PLAIN_SETTER(RestoreState, bool)
KY_PLAIN_SETTER(DisableAngleRotation, bool)
KY_PLAIN_SETTER(SEOUseConsolidation, bool)
#undef KY_PLAIN_SETTER

bool O::setMaxItr(int location, int value, std::string& message) {
  // The option is 16 bits wide: a number beyond it is refused rather than wrapped into
  // another count.
  if (value <= 0 || value > INT16_MAX)
    return Refuse(message, location == 1
                               ? "Maximum number of voltage control loop iterations must be "
                                 "greater than 0"
                               : "Maximum number of iterations must be greater than 0");
  // The value lies between 1 and 32767 by now, so the cast to 16 bits keeps it intact.
  Mut().MaxItr[location == 1 ? 1 : 0] = static_cast<std::int16_t>(value);
  return true;
}

// Keeps the low seven bits instead of refusing, so 133 is stored as 5. Values from 6 to 127 are
// stored too, although only 0 to 5 have names.
bool O::setLossSenseFunc(int value) {
  Mut().LossSenseFunc = static_cast<std::uint16_t>(value & 0x7F);
  return true;
}

// Stores the method but leaves DCPFMode alone, so while that mode is on the call succeeds and
// getSolutionMethod still answers 4.
bool O::setSolutionMethod(int value, std::string& message) {
  if (value < 0 || value > 4)
    return Refuse(message, Num(value) + " not a valid Solution Method setting (0 to 4)");
  Mut().SolutionMethod = value;
  return true;
}

bool O::setDCPFModelType(int value, std::string& message) {
  if (value < 0 || value > 1) return Refuse(message, "DCPFModelType must be zero 0 or 1");
  Mut().DCPFModelType = value;
  return true;
}

bool O::setEPCJumperThreshold(long double value, std::string& message) {
  if (value > 0) {
    Mut().EPCJumperThreshold = value;
    return true;
  }
  if (!(Mut().EPCJumperThreshold > 0)) Mut().EPCJumperThreshold = kJumperThresholdDefault;
  return Refuse(message, "Jumper threshold must be greater than 0 - set to 0.00029 default");
}

bool O::setConvergenceTol(int location, long double value, std::string& message) {
  if (location != 1) {
    // Written as a negated comparison so that NaN is refused as well; value <= 0 would let it
    // through. The other real-valued setters use the same form.
    if (!(value > 0)) return Refuse(message, "Convergence tolerance must be greater than 0");
    Mut().ConvergenceTol = value;
    return true;
  }
  // With make-up choice 0 an unusable value is swapped for the present tolerance, or for the
  // factory one if the present one is negative. Entering 0 while 0.05 is stored keeps 0.05, leaves
  // a note and returns true. The outcome depends on the choice in force now, so when both options
  // change, their order matters.
  if (Mut().UseAreaPartsMakeUpPower == 0 && !(value > 0)) {
    value = Mut().IslandAGCTolerance < 0 ? TesSolutionFactory.IslandAGCTolerance
                                        : Mut().IslandAGCTolerance;
    NoteKyValueRefusal("the island-based AGC tolerance is a number greater than 0 (per unit of the system MVA base); "
                       "while UseAreaPartsMakeUpPower is 0, 0 or below keeps the present one");
  }
  // Still needed after the swap: a present tolerance of exactly 0 is not negative, so it is
  // carried over and refused here.
  if (!(value > 0)) return Refuse(message, "IslandBasedAGC tolerance must be greater than 0");
  Mut().IslandAGCTolerance = static_cast<float>(value);
  return true;
}

bool O::setSBase(double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "Per Unit Base must be greater than 0");
  Mut().SBase = static_cast<float>(value);
  return true;
}

// Zero is allowed here, unlike for the base and the tolerances; negative numbers and NaN are
// refused.
bool O::setMinVoltSLoad(double value, std::string& message) {
  if (!(value >= 0))
    return Refuse(message, "Minimum Per Unit Voltage for Constant Power Loads must be >= 0");
  Mut().MinVoltSLoad = static_cast<float>(value);
  return true;
}

bool O::setMinVoltILoad(double value, std::string& message) {
  if (!(value >= 0))
    return Refuse(message, "Minimum Per Unit Voltage for Constant Current Loads must be >= 0");
  Mut().MinVoltILoad = static_cast<float>(value);
  return true;
}

// A location outside 0 to 5 is ignored and still answers true, so the result does not show that
// anything was stored. The colour setter below behaves alike.
bool O::setLogDisableLogging(int location, bool value) {
  if (location >= 0 && location < 6) Mut().LogDisableLogging[static_cast<std::size_t>(location)] = value;
  return true;
}

bool O::setLogColorLogging(int location, std::int32_t value) {
  if (location >= 0 && location < 6) Mut().LogColorLogging[static_cast<std::size_t>(location)] = value;
  return true;
}

bool O::setBusIdentifier(int value, std::string& message) {
  if (value < 0 || value > 2)
    return Refuse(message,
                  "The bus identifier must be set to 0 (number), 1 (name), or 2 (both)");
  Mut().BusIdentifier = value;
  return true;
}

// The range test comes before the narrowing: cast first, 256 would become 0 and pass as a valid
// choice.
bool O::setSEORemoteRegVarAlloc(int value, std::string& message) {
  if (value < 0 || value > 2)
    return Refuse(message, "Remote regulation allocation type must be 0, 1 or 2");
  Mut().SEORemoteRegVarAlloc = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setMinLTCSense(double value, std::string& message) {
  if (!(value > 0)) return Refuse(message, "Minimum LTC Sensitivity must be greater than 0");
  Mut().MinLTCSense = static_cast<float>(value);
  return true;
}

bool O::setSEOTransformerSteppingMethodology(int value, std::string& message) {
  if (value < 0 || value > 1)
    return Refuse(message, "Transformer Stepping Methodology must be be 0 or 1");
  Mut().SEOTransformerSteppingMethodology = static_cast<std::uint8_t>(value);
  return true;
}

bool O::setUseAreaPartsMakeUpPower(int value, std::string& message) {
  if (value < 0 || value > 3)
    return Refuse(message, "IslandBasedAGC value must be between 0 and 3");
  Mut().UseAreaPartsMakeUpPower = static_cast<std::uint8_t>(value);
  return true;
}

// Both limits are allowed. Requiring the value to lie inside the range, rather than testing for it
// lying outside, also refuses NaN.
bool O::setPVCPowerFac(double value, std::string& message) {
  if (!(value >= 0.0 && value <= 1.0))
    return Refuse(message, "Power Factor value must be between 0.0 and 1.0");
  Mut().PVCPowerFac = static_cast<float>(value);
  return true;
}

bool O::setPVCQPowerFactMult(double value, std::string& message) {
  if (!(value >= 0.0 && value <= 1.0))
    return Refuse(message, "Power factor Mvar multiplier value must be between 0.0 and 1.0");
  Mut().PVCQPowerFactMult = static_cast<float>(value);
  return true;
}

bool O::setContingentInterfaceEnforcement(int value, std::string& message) {
  if (value < 0 || value > 2)
    return Refuse(message, "ContingentInterfaceInclusion must be between 0 and 2");
  Mut().ContingentInterfaceEnforcement = static_cast<std::uint8_t>(value);
  return true;
}

// ---------------------------------------------------------------------------------------
// Module operations

float GetSBase() { return Cur().SBase; }

// The numbering differs from the option's: numbers (0) give style 1, names (1) give style 0, and
// both stays 2. Nominal voltage adds 4, so names with nominal voltage give 4 and both with it give
// 6.
int getBusIdentifierStyle() {
  int style = 2;
  if (Cur().BusIdentifier == 0)
    style = 1;
  else if (Cur().BusIdentifier == 1)
    style = 0;
  return Cur().IncludeNomVolt ? style + 4 : style;
}

// Replaces the whole record in force without the range checks of the single setters, so the caller
// must supply valid values. Inside a scope only the snapshot changes.
void SetSolutionOptionValues(const TTesSolutionDefaults& values) { Mut() = values; }

// Keeps each tolerance times the base constant: 0.001 on a base of 100 becomes 0.0005 on a base of
// 200. SBase itself is not written here, and calling this twice for one change would scale twice.
// A base that is zero, negative or not finite leaves everything as it was.
void RescaleTolerancesForMVABase(double newBase, double oldBase) {
  if (!(newBase > 0) || !(oldBase > 0) || !std::isfinite(newBase) || !std::isfinite(oldBase))
    return;
  const long double ratio = static_cast<long double>(oldBase) / newBase;
  Mut().ConvergenceTol *= ratio;
  Mut().IslandAGCTolerance = static_cast<float>(Mut().IslandAGCTolerance * ratio);
}

namespace {

struct TSnapshotField {
  std::uint16_t FieldType;
  int Location;
};

// The options that a capture saves and a restore can bring back. Options not listed, such as the
// MVA base (608) and the solution method (734), keep their current values across a restore. The
// order here is the order of the captured texts.
constexpr TSnapshotField kSnapshotFields[] = {
    {591, 0},  {729, 0},  {730, 0},  {599, 0},  {599, 1},  {600, 0},  {735, 0},  {601, 0},
    {593, 0},  {594, 0},  {1268, 0}, {595, 0},  {738, 0},  {736, 0},  {596, 0},  {737, 0},
    {1337, 0}, {1765, 0}, {1667, 0}, {1788, 0}, {2116, 0}, {2667, 0},
};

}  // namespace

// Both outputs are emptied first and then filled in step, so the text at position k belongs to the
// field added k-th. The option object carries no values of its own; its rows read the record in
// force on this thread.
void CaptureSolutionOptionTexts(TSGFieldList& fields, std::vector<std::string>& texts) {
  fields.Clear();
  texts.clear();
  const TTesSolutionOptions options;
  for (const TSnapshotField& f : kSnapshotFields) {
    fields.AddField(f.FieldType, f.Location);
    texts.push_back(options.SGGetField(f.FieldType, f.Location, 20, 12));
  }
}

// Expects the paired lists of a capture. The texts go into the record in force now, so a restore
// made under another scope than the capture changes that scope's record instead.
void RestoreSolutionOptionTexts(const TSGFieldList& fields, const std::vector<std::string>& texts) {
  TTesSolutionOptions options;
  RestoreFieldTexts(options, fields, texts);
}

}  // namespace ky

namespace ky {

void PutSolutionOptionTexts(TTesSolutionDefaults& target, const std::vector<std::string>& names,
                            const std::vector<std::string>& values) {
  // The option object writes the record in force: a scope of the target's values.
  TSolutionOptionsScope scope;
  // The scope opened with a copy of the options in force; this replaces them all, so names that
  // are not mentioned keep the target's values.
  scope.Values() = target;
  TTesSolutionOptions options;
  // Stops at the end of the shorter list, so a name without a value is ignored. Pairs are applied
  // in order, and a repeated name ends with its last accepted value.
  for (std::size_t k = 0; k < names.size() && k < values.size(); ++k) {
    // Names are trimmed before the lookup, and one that does not parse as a field of this class is
    // skipped. The result of PutData is not examined either, so one refused value does not stop
    // the pairs after it.
    const TKyParsedFieldVariable field = TKyObject::ParseFieldVariable(options.Class(), TrimCopy(names[k]));
    if (field.Ok) options.PutData(field.FieldType, values[k], field.Location);
  }
  // The only write to the target, made while the scope still exists. An exception thrown earlier
  // leaves the target as it was, and the scope's destructor puts the previous record back in
  // force.
  target = scope.Values();
}

}  // namespace ky
