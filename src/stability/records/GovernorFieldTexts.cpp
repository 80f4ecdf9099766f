// The governor table of headers and descriptions. The texts are the ones users have always
// seen, typing errors included ("recirpocal", "afetr", "propoertional", "sensistivity").
#include "stability/records/GovernorFieldTexts.h"

#include <initializer_list>
#include <map>
#include <utility>

#include "objects/FieldTypeTable.h"

namespace ky {

// Sources are tried in a fixed order: the FromBase mark, one text for the whole field, a text
// listed for this sub, the numbered range, then the fallback. The first that applies ends the
// search, so a cell that sets several of them is read by this order. nullopt comes back just for a
// FromBase cell; in the other cases the caller gets a string, even for a sub the cell doesn't
// know.
std::optional<std::string> TGovernorTextCell::TextAt(int sub) const {
  if (FromBase) return std::nullopt;
  // Tested by pointer, not by content, so a cell made from a zero-length literal still answers
  // here and doesn't fall through to the lists below.
  if (All != nullptr) return std::string(All);
  // Listed subs are searched before the numbered range, which lets a cell give one sub its own
  // wording inside or beside a range. The scan runs in list order, so if a sub were listed twice
  // the earlier entry would win.
  for (const auto& [at, text] : Subs)
    if (at == sub) return std::string(text);
  // Both bounds are inclusive. The blade servo description, with range 0 to INT_MAX, turns sub 3
  // into "Kaplan blade servo point 3, pu": prefix, number, suffix, with no separator added, so any
  // space or comma must be part of the prefix or suffix.
  if (sub >= NumberedFrom && sub <= NumberedTo) return Prefix + std::to_string(sub) + Suffix;
  // Other may be null, and building a std::string from a null pointer is undefined, hence the
  // substitute literal. The result is still an engaged optional, so an unlisted sub stays
  // distinguishable from a FromBase cell.
  return std::string(Other != nullptr ? Other : "");
}

namespace {

using TCell = TGovernorTextCell;
using TSubs = std::vector<std::pair<int, const char*>>;

// The same text answers for each sub. The cell keeps the pointer it is given, so pass string
// literals or other text that lives as long as the table does.
TCell Plain(const char* text) {
  TCell c;
  c.All = text;
  return c;
}

// Holds no text at all: TextAt returns nullopt for each sub, telling the caller that this table
// has no wording of its own for that column. Use it rather than Plain with a blank text, which
// would count as an answer.
TCell Generic() {
  TCell c;
  c.FromBase = true;
  return c;
}

// Subs that aren't in the list get other, or the fallback literal in TextAt when other is left
// null. In the TSH row, sub 1 has no entry in either column, but its description still reads
// "Turbine nominal head, pu" because that cell passes an other text.
TCell BySub(TSubs subs, const char* other = nullptr) {
  TCell c;
  c.Subs = std::move(subs);
  c.Other = other;
  return c;
}

// Built on BySub, so subs holds the exceptions that beat the range. No other text can be given
// here, so a sub outside both the range and the list ends at TextAt's fallback literal. The TSFlim
// description shows both ways: sub 0 is listed and gives "Frequency Threshold, Hz", while sub 2 is
// numbered and gives "Frequency Threshold 2, Hz".
TCell Numbered(int from, int to, const char* prefix, const char* suffix, TSubs subs = {}) {
  TCell c = BySub(std::move(subs));
  c.NumberedFrom = from;
  c.NumberedTo = to;
  c.Prefix = prefix;
  c.Suffix = suffix;
  return c;
}

// Returned by the family functions for a field they handle but have no wording for. It converts to
// an engaged optional, which a caller can tell apart from the nullopt that means the family
// doesn't deal with the field.
constexpr const char* kGovernorFieldTextsNone = "";

}  // namespace

// The vector is built on the first call and lives until the program ends. GovernorFieldTextOf
// keeps addresses of its elements, so the rows must stay const and must never be rebuilt, resized
// or returned by value.
const std::vector<TGovernorFieldText>& GovernorFieldTexts() {
  // Each row holds the field's variable name, the header cell and the description cell, in that
  // order; the two cells share a type, so swapping them would still compile. Headers can't be
  // derived from the names: "TSVelcl" shows "Velclose". The columns are also resolved separately:
  // for TST, sub 11 has the header "T1(HP)" but no description entry, so its description is "T,
  // sec". A new row is found by type only if its name is known to FindFieldTypeByVariableName.
  static const std::vector<TGovernorFieldText> rows = {
      {"TSKa", Plain("Ka"), Plain("Governor gain")},
      {"TSKi", BySub({{0, "Ki"}, {1, "KI1"}, {2, "KI2"}}), Plain("Integral gain, pu")},
      {"TSKp", BySub({{0, "Kp"}, {1, "KP1"}, {2, "KP2"}}), Plain("Proportional gain, pu")},
      {"TSKd", BySub({{0, "Kd"}, {1, "KD1"}, {2, "KD2"}}), Plain("Derivative gain, pu")},
      {"TSTa", Plain("Ta"), Plain("Acceleration limiter time constant, sec")},
      {"TSTb", Plain("Tb"), Plain("Turbine lag time constant")},
      {"TSTc", Plain("Tc"), Plain("Turbine lead time constant")},
      {"TSTe", Plain("Te"), Generic()},
      {"TSTf", Plain("Tf"), Plain("Washout time constant, sec")},
      {"TSTr", BySub({{0, "Tr"}, {1, "Tr1"}}), Plain("Washout time constant, sec")},
      {"TSTrh", BySub({{0, "Trh"}, {1, "Trh1"}, {2, "Trh2"}}),
       BySub({{0, "Reheat time constant, sec"},
              {1, "First reheat time constant, sec"},
              {2, "Second reheat time constant, sec"}})},
      {"TSH", BySub({{0, "H0"}, {2, "H2"}}),
       BySub({{0, "Turbine nominal head, pu"}, {2, "Level of surge tank size change, pu"}},
             "Turbine nominal head, pu")},
      {"TSD", Generic(), Plain("Turbine damping coefficient")},
      {"TSX", Plain("X"), Plain("Governor lead time constant, sec")},
      {"TST",
       BySub({{0, "T"},         {1, "T1"},        {2, "T2"},        {3, "T3"},        {4, "T4"},
              {5, "T5"},        {6, "T6"},        {7, "T7"},        {11, "T1(HP)"},   {12, "T2(HP)"},
              {13, "T3(HP)"},   {14, "T4(HP)"},   {15, "T5(HP)"},   {21, "T1(LP)"},   {22, "T2(LP)"},
              {23, "T3(LP)"},   {24, "T4(LP)"},   {25, "T5(LP)"}}),
       BySub({{1, "Governor mechanism time constant, sec"},
              {2, "Turbine power time constant, sec"},
              {3, "Turbine exhaust temperature time constant, sec"},
              {4, "Governor lead time constant, sec"},
              {5, "Governor lag time constant, sec"}},
             "T, sec")},
      {"TSKg", Plain("Kg"), Plain("Gate servo gain, pu")},
      {"TSKl", Plain("Kl"), Generic()},
      {"TSA", BySub({{0, "A"}, {11, "A11"}, {13, "A13"}, {21, "A21"}, {23, "A23"}}),
       BySub({{11, "A11"}, {13, "A13"}, {21, "A21"}, {23, "A23"}},
             "Turbine power time constant numerator scale factor")},
      {"TSAset", Plain("Aset"), Plain("Acceleration limiter setpoint, pu/sec")},
      {"TSAt", Plain("At"), Plain("Ambient temperature load limit")},
      {"TSAturb", Plain("Aturb"), Plain("Turbine numerator multiplier")},
      {"TSB", Plain("B"), Plain("Turbine power time constant denominator scale factor")},
      {"TSBgv", Numbered(0, 5, "Bgv", ""), Numbered(0, INT_MAX, "Kaplan blade servo point ", ", pu")},
      {"TSBmax", Plain("Bmax"), Plain("Maximum blade adjustment factor")},
      {"TSBturb", Plain("Bturb"), Plain("Turbine denominator multiplier")},
      {"TSC", BySub({{0, "C"}, {1, "C1"}, {2, "C2"}, {3, "C3"}}), Generic()},
      {"TSCb", Plain("Cb"), Generic()},
      {"TSCmax", Plain("Cmax"), Generic()},
      {"TSCmin", Plain("Cmin"), Generic()},
      {"TSDb", BySub({{0, "Db"}, {1, "db1"}, {2, "db2"}}),
       BySub({{0, "Speed governor dead band"}, {1, "Intentional deadband width, Hz"}, {2, " Unintentional deadband, MW"}})},
      {"TSDeltape", Plain("Deltape"), Generic()},
      {"TSDm", Plain("Dm"), Plain("Speed sensistivity coefficient, pu")},
      {"TSDt", Plain("Dt"), Plain("Turbine damping coefficient, pu")},
      {"TSDturb", Plain("Dturb"), Plain("Turbine damping coefficient, pu")},
      {"TSEps", Plain("Eps"), Plain("Intentional db hysteresis, Hz")},
      {"TSFidle", Plain("Fidle"), Plain("Fuel flow at zero power output, pu")},
      {"TSFlag", Plain("Flag"), Plain("Switch for fuel source characteristic")},
      {"TSGmax", Plain("Gmax"), Plain("Maximum gate velocity, pu of mwcap")},
      {"TSGmin", Plain("Gmin"), Plain("Minimum gate velocity, pu of mwcap")},
      {"TSGv", Numbered(1, 6, "Gv", "", {{0, "Gv"}}), Numbered(1, INT_MAX, "Nonlinear gain point ", ", pu gv")},
      {"TSPgv", Numbered(1, 6, "Pgv", "", {{0, "Pgv"}}),
       Numbered(1, INT_MAX, "Nonlinear gain point ", ", pu power")},
      {"TSHdam", Plain("Hdam"), Plain("Head available at dam, pu")},
      {"TSK", Numbered(1, 14, "K", "", {{0, "K"}}),
       BySub({{0, "Governor gain (recirpocal of droop), pu"},
              {1, "Fraction of hp shaft power after first boiler pass"},
              {2, "Fraction of lp shaft power afetr first boiler pass"},
              {3, "Fraction of hp shaft power after second boiler pass"},
              {4, "Fraction of lp shaft power afetr second boiler pass"},
              {5, "Fraction of hp shaft power after third boiler pass"},
              {6, "Fraction of lp shaft power afetr third boiler pass"},
              {7, "Fraction of hp shaft power after fourth boiler pass"},
              {8, "Fraction of lp shaft power afetr fourth boiler pass"}})},
      {"TSKdgov", Plain("Kdgov"), Plain("Governor derivative gain")},
      {"TSKigov", Plain("Kigov"), Plain("Governor integral gain")},
      {"TSKiload", Plain("Kiload"), Plain("Load limiter integral gain for PI controller")},
      {"TSKimw", Plain("Kimw"), Plain("Power controller (reset) gain")},
      {"TSKmw", Plain("Kmw"), Generic()},
      {"TSKpgov", Plain("Kpgov"), Plain("Governor proportional gain")},
      {"TSKpload", Plain("Kpload"), Plain("Load limiter propoertional gain for PI controller")},
      {"TSKt", Plain("Kt"), Plain("Temperature limiter gain")},
      {"TSKturb", Plain("Kturb"), Plain("Turbine gain")},
      {"TSLdref", Plain("Ldref"), Plain("Load limiter reference value, pu")},
      {"TSLmax", Plain("Lmax"), Generic()},
      {"TSLmin", Plain("Lmin"), Generic()},
      {"TSLoadinc", Plain("Loadinc"), Plain("Valve position change allowed at fast rate, pu")},
      {"TSLtrate", Plain("Ltrate"), Plain("Maximum long term fuel valve opening rate, pu")},
      {"TSMaxerr", Plain("Maxerr"), Plain("Maximum value for speed error signal")},
      {"TSMinerr", Plain("Minerr"), Plain("Minimum value for speed error signal")},
      {"TSPmax", BySub({{0, "Pmax"}, {1, "Pmax(HP)"}, {2, "Pmax(LP)"}}),
       BySub({{0, "Maximum gate opening, pu of mwcap"}})},
      {"TSPmin", Plain("Pmin"), Plain("Minimum gate opening, pu of mwcap")},
      {"TSPmwset", Plain("Pmwset"), Plain("Power controller setpoint, MW")},
      {"TSPrmax", Plain("Prmax"), Plain("Maximum pressure in reheater, pu")},
      {"TSPsp", Plain("Psp"), Generic()},
      {"TSQnl", Plain("Qnl"), Plain("No-load flow at nominal head, pu")},
      {"TSR", BySub({{0, "R"}, {1, "R(HP)"}, {2, "R(LP)"}}), Plain("Permanent droop, pu")},
      {"TSRclose", Plain("Rclose"), Plain("Minimum valve closing rate, pu/sec")},
      {"TSRdown", Plain("Rdown"), Plain("Maximum rate of load limit decrease")},
      {"TSRmax", Plain("Rmax"), Plain("Maximum fuel valve opening rate, pu/sec")},
      {"TSRmin", Plain("Rmin"), Generic()},
      {"TSRopen", Plain("Ropen"), Generic()},
      {"TSRperm", Plain("Rperm"), Plain("Permanent droop, pu")},
      {"TSRselect", Plain("Rselect"), Plain("Feedback signal for droop")},
      {"TSRtemp", Plain("Rtemp"), Plain("Temporary droop, pu")},
      {"TSRup", Plain("Rup"), Plain("Maximum rate of load limit increase")},
      {"TSSpare", Plain("Spare"), Plain("Unused parameter")},
      {"TSTact", Plain("Tact"), Plain("Actuator time constant")},
      {"TSTblade", Plain("Tblade"), Plain("Blade servo time constant, sec")},
      {"TSTd", Plain("Td"), Plain("Input filter time constant, sec")},
      {"TSTdgov", Plain("Tdgov"), Plain("Governor derivative controller time constant")},
      {"TSTeng", Plain("Teng"), Plain("Transport lag time constant for diesel engine")},
      {"TSTfload", Plain("Tfload"), Plain("Load limiter time constant")},
      {"TSTg", Plain("Tg"), Plain("Gate servo time constant, sec")},
      {"TSTi", Plain("Ti"), Generic()},
      {"TSTlr", Plain("Tlr"), Plain("Valve position averaging time constant, sec")},
      {"TSTmw", Plain("Tmw"), Generic()},
      {"TSTn", Plain("Tn"), Plain("Lag time constant, sec")},
      {"TSTp", Plain("Tp"), Plain("Gate servo time constant, sec")},
      {"TSTpelec", Plain("Tpelec"), Plain("Electrical power transducer time constant, sec")},
      {"TSTrate", Plain("Trate"), Plain("Turbine rating, MW")},
      {"TSTsa", Plain("Tsa"), Plain("Temperature detection lead time constant, sec")},
      {"TSTsb", Plain("Tsb"), Plain("Temperature detection lag time constant, sec")},
      {"TSTt", Plain("Tt"), Plain("Power feedback time constant, sec")},
      {"TSTtur", Plain("Ttur"), Plain("Turbine trip flag")},
      {"TSTw", Plain("Tw"), Plain("Water inertia time constant, sec")},
      {"TSUc", Plain("Uc"), Plain("Maximum valve closing velocity, pu/sec")},
      {"TSUo", Plain("Uo"), Plain("Maximum valve opening velocity, pu/sec")},
      {"TSVelm", Plain("Velm"), Plain("Maximum gate velocity, pu/sec")},
      {"TSVmax", Plain("Vmax"), Plain("Maximum turbine power, pu of mwcap")},
      {"TSVmin", Plain("Vmin"), Plain("Minimum turbine power, pu of mwcap")},
      {"TSWfnl", Plain("Wfnl"), Plain("No load fuel flow, pu")},
      {"TSKip", Plain("Kip"), Generic()},
      {"TSTturb", Plain("Tturb"), Plain("Turbine time constant, sec")},
      {"TSVelcl", Plain("Velclose"), Plain("Maximum gate closing velocity, pu/sec")},
      {"TSVelop", Plain("Velopen"), Plain("Maximum gate opening velocity, pu/sec")},
      {"TSTnp", Plain("Tnp"), Plain("Lead time constant, sec")},
      {"TSF", BySub({{0, "F"}, {1, "F(HP)"}, {2, "F(LP)"}}), Generic()},
      {"TSDh", BySub({{1, "Dh(HP)"}, {2, "Dh(LP)"}}), Generic()},
      {"TSTmax", Plain("Tmax"), Generic()},
      {"TSTmin", Plain("Tmin"), Generic()},
      {"TSDroop", Plain("Droop"), Generic()},
      {"TSW", Plain("W (Governor Gain)"), Plain("W - governor gain (1/droop)")},
      {"TSY", Plain("Y"), Plain("Governor lag time constant, sec")},
      {"TSZ", Plain("Z"), Plain("Governor mode: 0=ISO, 1=Droop")},
      {"TSEtd", Plain("Etd"), Plain("Etd, sec")},
      {"TSTcd", Plain("Tcd"), Plain("Tcd, sec")},
      {"TSMax", Plain("Max limit"), Plain("Max limit on turbine rating")},
      {"TSMin", Plain("Min limit"), Plain("Min limit on turbine rating")},
      {"TSEcr", Plain("Ecr"), Plain("Ecr, sec")},
      {"TSTauF", Plain("TauF"), Generic()},
      {"TSTaufT", Plain("TauT"), Generic()},
      {"TSAf", BySub({{0, "Af"}, {1, "Af1"}, {2, "Af2"}, {3, "Af3"}}), Generic()},
      {"TSBf", BySub({{0, "Bf"}, {1, "Bf1"}, {2, "Bf2"}, {3, "Bf3"}}), Generic()},
      {"TSCf", BySub({{0, "Cf"}, {1, "Cf1"}, {2, "Cf2"}, {3, "Cf3"}}), Generic()},
      {"TSKdroop", Plain("Kdroop"), Generic()},
      {"TSCflag", Plain("Cflag"), Plain("Governor control flag, 1=PID, -1=Double Derivative")},
      {"TSRgate", Plain("Rgate"), Plain("Steady-state droop, pu for governor output feedback")},
      {"TSRelec", Plain("Relec"), Plain("Steady-state droop, pu, for electric power feedback")},
      {"TSVelmax", Plain("Velmax"), Plain("Max gate opening velocity, pu/sec")},
      {"TSVelmin", Plain("Velmin"), Plain("Min gate opening velocity, pu/sec")},
      {"TSTwt", Plain("Twt"), Plain("Tunnel water time constant, sec")},
      {"TSFlos", Plain("Flos"), Plain("Tunnel loss coefficient, pu")},
      {"TSAs", BySub({{1, "As1"}, {2, "As2"}}),
       BySub({{1, "Area constant of upper surge tank, sec"}, {2, "Area constant of lower surge tank, sec"}})},
      {"TSAlpha", Plain("Alpha"), Plain("Gain setting")},
      {"TSRho", Plain("Rho"), Plain("Compensation")},
      {"TSGamma", Plain("Gamma"), Plain("Droop setting, pu")},
      {"TSGain", Plain("Gain"), Plain("Turbine gain")},
      {"TSVelamax", Plain("Velamx"), Plain("Maximum valve velocity, psec")},
      {"TSBeta", Plain("Beta"), Plain("Reset setting")},
      {"TSGnl", Plain("Gnl"), Plain("Valve opening at no load, pu")},
      {"TSUsize", Plain("Usize"), Generic()},
      {"TSSpdwl", Plain("Spdwl"), Generic()},
      {"TSTpc", Plain("Tpc"), Generic()},
      {"TSKpp", Plain("Kpp"), Generic()},
      {"TSKptrq", Plain("Kptrq"), Generic()},
      {"TSKitrq", Plain("Kitrq"), Generic()},
      {"TSKpc", Plain("Kpc"), Generic()},
      {"TSPImax", Plain("PIMax"), Generic()},
      {"TSPImin", Plain("PIMin"), Generic()},
      {"TSPIrat", Plain("PIRat"), Generic()},
      {"TSPWmax", Plain("PWmax"), Generic()},
      {"TSPWmin", Plain("PWmin"), Generic()},
      {"TSPWrat", Plain("PWrat"), Generic()},
      {"TSNmass", Plain("Nmass"), Generic()},
      {"TSBprmx", Plain("BPRmx"), Generic()},
      {"TSPwo", Plain("Pwo"), Generic()},
      {"TSKic", Plain("Kic"), Generic()},
      {"TSFeedback", Plain("Feedback signal"), Plain("Feedback signal: 0=electric power feedback, 1=gate position")},
      {"TSG", BySub({{0, "G0"}, {1, "G1"}, {2, "G2"}}),
       BySub({{0, "Gate opening at speed no load, pu"}, {1, "Intermediate gate opening"}, {2, "Intermediate gate opening"}})},
      {"TSP", BySub({{1, "P1"}, {2, "P2"}, {3, "P3"}}),
       BySub({{1, "Power at gate opening G1, pu"}, {2, "Power at gate opening G2, pu"}, {3, "Power at full opened gate, pu"}})},
      {"TSReg", Plain("Reg"), Generic()},
      {"TSTReg", Plain("Treg"), Plain("Input time  constant of governor, sec")},
      {"TSErr", Plain("Err"), Generic()},
      {"TSIBlock", Plain("Iblock"), Generic()},
      {"TSSecondGenNum", Plain("Second Gen Num"), Plain("Low-pressure generator bus number")},
      {"TSSecondGenID", Plain("Second Gen ID"), Plain("Low-pressure generator ID")},
      {"TSLinc", Plain("Linc"), Generic()},
      {"TSTltr", Plain("Tltr"), Generic()},
      {"TSLtrat", Plain("Ltrat"), Generic()},
      {"TSMWCap", Plain("MWCap"), Plain("Turbine Rating, MW")},
      {"TSTw2", Plain("Tw/2"), Generic()},
      {"TSDd", Plain("Dd"), Generic()},
      {"TSTch", Plain("Tch"), Plain("Steam chest time constant, sec")},
      {"TSEpsilon", Plain("Epsilon(e)"), Plain("Epsilon(e) (deadband)")},
      {"TSFhp", Plain("Fhp"), Plain("High pressure turbine power fraction")},
      {"TSFip", Plain("Fip"), Plain("Intermediate pressure turbine power fraction")},
      {"TSTco", Plain("Tco"), Plain("Crossover time constant, sec")},
      {"TSFlp", Plain("Flp"), Plain("Low pressure turbine power fraction")},
      {"TSFvhp", Plain("Fvhp"), Plain("Very high pressure turbine power fraction")},
      {"TSLambda", Plain("Lambda"), Generic()},
      {"TSPe", Plain("Pe"), Generic()},
      {"TSTo", Plain("To"), Generic()},
      {"TSControlMode", Plain("Control Mode"), Generic()},
      {"TSINTG_MAX", BySub({{0, "INTG_MAX"}, {1, "INTG_MAX1"}, {2, "INTG_MAX2"}}), Generic()},
      {"TSINTG_MIN", BySub({{0, "INTG_MIN"}, {1, "INTG_MIN1"}, {2, "INTG_MIN2"}}), Generic()},
      {"TSPID_MAX", BySub({{0, "PID_MAX"}, {1, "PID_MAX1"}, {2, "PID_MAX2"}}), Generic()},
      {"TSPID_MIN", BySub({{0, "PID_MIN"}, {1, "PID_MIN1"}, {2, "PID_MIN2"}}), Generic()},
      {"TSDeltaMW_MAX", Plain("DeltaW-max"), Generic()},
      {"TSDeltaMW_MIN", Plain("DeltaW-min"), Generic()},
      {"TSLoadBreaker", Plain("LoadBreaker"), Generic()},
      {"TSCon_Max", Plain("CON_MAX"), Generic()},
      {"TSCon_Min", Plain("CON_MIN"), Generic()},
      {"TSPressBreaker", Plain("PressBreaker"), Generic()},
      {"TSFlim", Numbered(1, INT_MAX, "Flim", "", {{0, "Flim"}}),
       Numbered(1, INT_MAX, "Frequency Threshold ", ", Hz", {{0, "Frequency Threshold, Hz"}})},
      {"TSPlim", Numbered(1, INT_MAX, "Plim", "", {{0, "Plim"}}),
       Numbered(1, INT_MAX, "Power limit ", ", pu", {{0, "Power limit, pu"}})},
      {"TSPrate", Plain("Prate"), Plain("Ramp rate for frequency-dependent power limit, p.u. P/sec")},
  };
  return rows;
}

// Finds the row by numeric field type, where the table itself is keyed by name. The result is null
// when no row's name resolves to that type, so check it before use. A non-null pointer refers to a
// row of the static table and may be kept, but must not be deleted.
const TGovernorFieldText* GovernorFieldTextOf(std::uint16_t fieldType) {
  // The lambda runs once, on the first call, so the name lookups aren't repeated for each query.
  // It calls GovernorFieldTexts while the map is being initialised, which means the rows are
  // complete before the map and are destroyed after it.
  static const std::map<std::uint16_t, const TGovernorFieldText*> byField = [] {
    std::map<std::uint16_t, const TGovernorFieldText*> map;
    // row has to be a reference, because the map stores its address; a copy would leave each
    // pointer dangling after its loop step. Names that don't resolve are skipped. emplace doesn't
    // overwrite, so if two names gave the same type the earlier row would be kept, which makes row
    // order matter in that case.
    for (const TGovernorFieldText& row : GovernorFieldTexts())
      if (const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(row.Field))
        map.emplace(*type, &row);
    // Returning the map by value is harmless to its contents, since the pointers lead to the rows
    // of the static vector and not into the map.
    return map;
  }();
  const auto it = byField.find(fieldType);
  return it == byField.end() ? nullptr : it->second;
}

// Wording for gas turbine models, several of which differ from the general table: TSTr is "Rated
// temperature" here but "Washout time constant, sec" there. A result with a value is this family's
// text; nullopt says the family has none, and the caller must look elsewhere.
std::optional<std::string> GasTurbineFamilyDescription(std::uint16_t fieldType, int sub) {
  // Turns a name into a type that can be compared directly. An unresolved name becomes 0, so the
  // comparisons below rely on 0 not being the type of a real field.
  static const auto field = [](const char* name) {
    const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(name);
    return type ? *type : std::uint16_t{0};
  };
  // Resolved once, on the first call. field must be declared above, since these initialisers call
  // it.
  static const std::uint16_t tc = field("TSTc"), tr = field("TSTr"), t = field("TST"), a = field("TSA"),
                             b = field("TSB"), c = field("TSC"), k = field("TSK"), af = field("TSAf"),
                             bf = field("TSBf"), cf = field("TSCf"), td = field("TSTd");
  if (fieldType == tc) return "Temperature control";
  if (fieldType == tr) return "Rated temperature";
  // sub plays no part here: T4 reads "Time in sec", although the general table has "Governor lead
  // time constant, sec" for sub 4.
  if (fieldType == t) return "Time in sec";
  if (fieldType == a || fieldType == b || fieldType == c) return "Valve positioner";
  // K is the one field in this function whose text depends on sub. For sub 6 the fuel flow text
  // stands in place of the table's boiler pass text. The other subs return the shared constant and
  // not nullopt, so a caller that falls back on nullopt won't show boiler pass wording for them.
  if (fieldType == k) return sub == 6 ? "Minimum fuel flow, pu" : kGovernorFieldTextsNone;
  // The table marks the descriptions of these three fields as Generic, which gives nullopt. Here
  // they get an engaged result, so the family does claim them.
  if (fieldType == af || fieldType == bf || fieldType == cf) return kGovernorFieldTextsNone;
  if (fieldType == td) return "Power transducer, sec";
  return std::nullopt;
}

// Most wind texts depend on the field alone and come from a map; TST is handled apart because its
// text changes with sub. As in the gas turbine function, nullopt means that this family has no
// text for the field.
std::optional<std::string> WindFamilyDescription(std::uint16_t fieldType, int sub) {
  // Filled once, on the first call. The values point to string literals, so they outlive the list
  // the loop runs over.
  static const std::map<std::uint16_t, const char*> texts = [] {
    std::map<std::uint16_t, const char*> m;
    // The list type is spelled out because a range-for can't deduce it from nested braces.
    // Unresolved names are left out of the map, not stored under 0. Assignment through m[*type]
    // lets a later entry replace an earlier one of the same type, the reverse of emplace in
    // GovernorFieldTextOf.
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"TSKp", "Speed regulator gain"},
             {"TSTa", "Actuator time constant, sec"},
             {"TSH", "Rotor inertia constant, pu"},
             {"TSTp", "Pitch control constant, sec"},
             {"TSKip", "Pitch control integral gain"},
             {"TSUsize", "WTG unit size (1.5 or 3.6)"},
             {"TSSpdwl", "Initial wind speed, m/s"},
             {"TSTpc", "Power control time constant, sec"},
             {"TSKpp", "Pitch control proportional gain"},
             {"TSKptrq", "Torque control proportional gain"},
             {"TSKitrq", "Torque control integral gain"},
             {"TSKpc", "Pitch compensation proportional gain"},
             {"TSPImax", "Maximum blade pitch, deg"},
             {"TSPImin", "Minimum blade pitch, deg"},
             {"TSPIrat", "Blade pitch rate limit, deg/sec"},
             {"TSPWmax", "Maximum power order, pu"},
             {"TSPWmin", "Minimum power order, pu"},
             {"TSPWrat", "Power order rate limit, pu/sec"},
             {"TSNmass", "2 for 2 mass model"},
             {"TSBprmx", "Blade pitch maximum rate, deg/sec"},
             {"TSPwo", "Initial wind power, pu"},
             {"TSKic", "Pitch compensation integral gain"}})
      if (const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(name)) m[*type] = text;
    return m;
  }();
  static const std::optional<std::uint16_t> t = FindFieldTypeByVariableName("TST");
  // This branch returns for each sub. Sub 3, for example, gets the shared constant, where the
  // general table would say "Turbine exhaust temperature time constant, sec".
  if (t && fieldType == *t) {
    if (sub == 1) return "Speed regulator TGR numerator time constant, sec";
    if (sub == 2) return "Speed regulator TGR denominator time constant, sec";
    return kGovernorFieldTextsNone;
  }
  // From here on sub is ignored, so TSKp reads "Speed regulator gain" for subs 0, 1 and 2 alike.
  const auto it = texts.find(fieldType);
  if (it == texts.end()) return std::nullopt;
  return it->second;
}

namespace {

// Does for the hydro and WSCC functions what the local lambda does in GasTurbineFamilyDescription,
// with the same rule that an unknown name becomes 0. Each call repeats the lookup, so callers
// store the result in a static.
std::uint16_t GovernorFamilyField(const char* name) {
  const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(name);
  return type ? *type : std::uint16_t{0};
}

}  // namespace

// Changes a column header, unlike the other family functions here, which supply descriptions. For
// sub 0 the general table gives the bare "Gv" and "Pgv"; this returns "Gv0" and "Pgv0", so the
// first point is numbered like those after it.
std::optional<std::string> HydroFamilyHeader(std::uint16_t fieldType, int sub) {
  static const std::uint16_t gv = GovernorFamilyField("TSGv"), pgv = GovernorFamilyField("TSPgv");
  // Points from 1 up already have numbered headers in the table, so this leaves them alone. The
  // two comparisons below count on sub being 0 and don't test it again.
  if (sub != 0) return std::nullopt;
  if (fieldType == gv) return "Gv0";
  if (fieldType == pgv) return "Pgv0";
  return std::nullopt;
}

// Hydro wording for six fields. Texts can move between fields compared with the table: the gate
// servo time constant is described under TSTp there and under TSTb here, while TSTp becomes a lead
// time constant. Change the two together with care.
std::optional<std::string> HydroFamilyDescription(std::uint16_t fieldType, int sub) {
  static const std::uint16_t ta = GovernorFamilyField("TSTa"), tb = GovernorFamilyField("TSTb"),
                             tf = GovernorFamilyField("TSTf"), at = GovernorFamilyField("TSAt"),
                             k = GovernorFamilyField("TSK"), tp = GovernorFamilyField("TSTp");
  if (fieldType == ta) return "Governor high frequency cutoff time constant";
  if (fieldType == tb) return "Gate servo time constant";
  if (fieldType == tf) return "Filter time constant, sec";
  if (fieldType == at) return "Turbine gain, pu";
  // Sub 2's text refers to the TSCflag field, whose table description gives -1 as "Double
  // Derivative". Subs other than 1 and 2 return the shared constant, an engaged result, so the
  // table's boiler pass texts for K aren't signalled as the fallback.
  if (fieldType == k) {
    if (sub == 1) return "Double derivative gain, pu";
    if (sub == 2) return "Double derivative gain, pu, if Cflag = -1";
    return kGovernorFieldTextsNone;
  }
  if (fieldType == tp) return "Lead time constant, sec";
  return std::nullopt;
}

// The second parameter is unnamed because neither text depends on it; it keeps the signature the
// same as the other family functions. As a result R reads "Governor control flag" for sub 1 too,
// whose header in the table is "R(HP)".
std::optional<std::string> WSCCFamilyDescription(std::uint16_t fieldType, int) {
  static const std::uint16_t eps = GovernorFamilyField("TSEps"), r = GovernorFamilyField("TSR");
  // Differs from the table's text for the same field by one word: "Unintentional" here,
  // "Intentional" there.
  if (fieldType == eps) return "Unintentional db hysteresis, Hz";
  if (fieldType == r) return "Governor control flag";
  return std::nullopt;
}

}  // namespace ky
