// The governor records: their sheets, descriptors, defaults, checks, the governor family's
// field texts and the generator's post-contingency AGC setting shown on every governor.
#include "stability/records/GovernorRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Gen.h"
#include "objects/FieldTypeTable.h"
#include "stability/records/GEMissingDefaults.h"
#include "stability/records/GovernorFieldTexts.h"
#include "stability/records/MachineModels.h"

namespace ky {

namespace {

// Describes governor models as parameter tables and serves them through one descriptor class. A
// sheet function lists a model's parameters in record order with field, texts, default and check;
// TTSGovernorClass makes its sheet on first read, and GovernorInfo turns it into the model
// description. The record methods find the sheet again through the record's class to set defaults,
// check values and fill missing GE positions. Parameter numbers are 1-based places in a sheet, so
// reordering a list shifts its GE positions, rating index and curve indices. This marker is NaN,
// which no == test finds, hence the std::isnan in SetDefaultValues.
constexpr double kNoDefault = std::numeric_limits<double>::quiet_NaN();
// Support masks are bit sets joined with |. GovernorInfo copies a sheet's mask unchanged into the
// model description, so a model that gains a file format needs another bit here and, for GE, the
// position data of the sheet as well.
constexpr unsigned kOwnPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kOwnGE = KyTSSupportOwn | KyTSSupportGE;
constexpr unsigned kOwnPTIGE = KyTSSupportOwn | KyTSSupportPTI | KyTSSupportGE;
// The one field type this file hands over to the generator. The class-level answers (availability,
// header, description) come from TGen's class, the record-level ones (text, input, authority,
// toggle) from the record's own generator, so both groups of overrides must test the same number.
constexpr std::uint16_t kPostCTGPreventAGC = 1368;

// Turns a field's variable name into its number through the field table. An unknown name gives 0
// and no error, so a misspelt name in a sheet produces a parameter with field 0 that lookups by
// the intended field will not find.
std::uint16_t FieldOf(const char* name) {
  const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(name);
  return type ? *type : 0;
}

// The checks of the governor records (lower bound 0, upper bound 0, zero allowed, multiple
// of the time step).
// Droop: the permanent droop of a governor that divides by it (zero and a negative value are
// errors); DroopZero: one that may be 0 (isochronous) but never negative.
enum class TCheck : std::uint8_t { None, Step, StepZero, OneStepZero, Positive, Negative, NonZero, Droop, DroopZero };

// One parameter: its field and sub-index, its header and description (null: as the family
// and the governor table say; empty: none), its default (NaN: left as it is) and check.
struct TGovParam {
  // 0 when the name given to P was not in the field table. Field and Sub together identify a
  // parameter in ParamOf, so a sheet should hold a pair once: the first match wins.
  std::uint16_t Field = 0;
  int Sub = 0;
  // The optional separates "not said" from "said to be empty". In TGOV2 the description of Tt is
  // an empty string, so the lookup stops there and shows nothing; in CRCMGV the description of F
  // is null, so the lookup goes on to the governor table.
  std::optional<std::string> Header;
  std::optional<std::string> Description;
  // Written into a new record by SetDefaultValues. It is separate from the value a missing GE
  // position takes: GGOV1's Ropen defaults to 1 here but to 99 when a GE record leaves it out.
  double Default = kNoDefault;
  TCheck Check = TCheck::None;
};

// Builds one row of a sheet. Null texts leave the optionals unset, while an empty string sets them
// to empty. The texts are copied into std::string, so callers may pass c_str() of a temporary, as
// the loops over numbered fields do.
TGovParam P(const char* field, int sub, const char* header, const char* description, double def,
            TCheck check = TCheck::None) {
  TGovParam p;
  p.Field = FieldOf(field);
  p.Sub = sub;
  if (header) p.Header = header;
  if (description) p.Description = description;
  p.Default = def;
  p.Check = check;
  return p;
}

// Selects which family text function the descriptor asks before the shared governor table. Plain
// goes straight to the table; BPA has its own closed list of descriptions and does not reach the
// table for them.
enum class TFamily : std::uint8_t { Plain, GasTurbine, Wind, Hydro, WSCC, BPA };

// The default a GE record's missing position takes, with the note the reader shows.
struct TGEMissing {
  // Counted from 1 in the order of the GE record, which need not be the parameter's number: in
  // PIDGOV position 22 is parameter 18.
  int Position;
  // Kept as a std::string, so notes put together in a loop stay valid after the loop's own strings
  // are gone. An empty note marks a position that is filled without one.
  std::string Note;
  // The value for a position left out of a GE record. It may differ both from the sheet's default
  // and from the number printed in the note, as position 41 of GGOV3 does.
  double Value;
};

// The header and description a sheet gives a field and sub-index of its own.
struct TGovText {
  // A name, not a number: TextOf looks it up through FieldOf whenever it compares, so the row
  // stays a plain literal.
  const char* Field;
  int Sub;
  const char* Header;
  const char* Description;
};

// One model as data. The sheets fill it by position, so the order of these members matters: in
// TGOV3 the trailing 31, 30, 18, true are GEMWCap, GEMax, MinSingles and GEDifferent. A member
// inserted in the middle would shift such values into the wrong place, some of them without a type
// error. Members set later by name are not affected.
struct TGovSheet {
  // Stored as a pointer and not copied, like Foreign and Engine, so it must point at text that
  // outlives the sheet; the sheets use literals.
  const char* Type;
  const char* Foreign;  // the name in GE or PTI files when it differs
  // The number GovernorClassOfId searches for when a saved list is read, so it must stay unique
  // among the models. 3000 is taken by the family bases.
  int Id;
  unsigned Support;
  bool Fully;
  const char* Engine;
  TFamily Family = TFamily::Plain;
  // How many of the parameters are integers. The sheets list them first, and GovernorInfo counts
  // the rest as singles: GGOV1 has 35 parameters, 2 integers (Rselect and Flag), so 33 singles.
  int Integers = 0;
  std::vector<TGovParam> Params;
  // The parameter number of the turbine rating, 0 when none is named. The rating is not one of the
  // GE positions: TGOV1 has it as parameter 8 while its GE record ends at 7. Inserting a parameter
  // before the rating means raising this number too.
  int GEMWCap = 0;
  // The last position of the GE record; -1 leaves it unset, as in the sheets that do not read GE
  // files.
  int GEMax = -1;
  int MinSingles = -1;  // also the fewest GE values
  bool GEDifferent = false;
  bool SecondGenerator = false;
  // Field types whose sub-indices outside the sheet have no texts at all.
  std::vector<std::uint16_t> ClosedFields = {};
  // GE records: the parameter of each position (empty: the same number), the fewest values
  // (below 0: as the sheet's fewest) and the defaults of missing positions.
  std::vector<int> GEPositions = {};
  int GEMin = -1;
  std::vector<TGEMissing> Missing = {};
  // A missing GE position that takes the value found at another one (to, from).
  std::vector<std::pair<int, int>> MissingCopies = {};
  // GE positions that map to no parameter and read as a constant.
  std::vector<std::pair<int, double>> GEConstants = {};
  // The powers of a gate curve (the last one checked): all 0 leave no steady state.
  std::vector<int> CurvePowers = {};
  // Headers and descriptions of fields that no parameter uses.
  std::vector<TGovText> Texts = {};
};

// The twelve parameters of a six-point gain table starting at firstIndex, with the (Gv,
// Pgv) defaults when given.
void AddGainTable(std::vector<TGovParam>& params, int firstIndex, const std::vector<double>& defaults,
                  int firstSub = 1, int points = 6) {
  // Walks the table in record order, Gv before Pgv at each point. With 5 points it adds 10
  // parameters and with 6 it adds 12; more than 6 would go past what NonlinearGainParameterByIndex
  // accepts and leave field 0 behind.
  for (int d = 0; d < 2 * points; ++d) {
    TGovParam p;
    // The first index cancels out here, since only the distance d from it decides field and
    // sub-index. It is passed so the call reads with the real parameter numbers. For d = 3 and
    // firstSub = 1 the result is Pgv at sub-index 2.
    NonlinearGainParameterByIndex(firstIndex + d, firstIndex, firstSub, p.Sub, p.Field);
    // An empty list leaves NaN, so a new record keeps what it has. A list that is given must hold
    // at least 2 * points values, because it is indexed without a check.
    if (!defaults.empty()) p.Default = defaults[static_cast<std::size_t>(d)];
    params.push_back(std::move(p));
  }
}

const char* const kGovGain = "Governor gain (recirpocal of droop), pu";
const char* const kHP1 = "Fraction of hp shaft power after first boiler pass";
const char* const kLP1 = "Fraction of lp shaft power afetr first boiler pass";
const char* const kHP2 = "Fraction of hp shaft power after second boiler pass";
const char* const kLP2 = "Fraction of lp shaft power afetr second boiler pass";
const char* const kHP3 = "Fraction of hp shaft power after third boiler pass";
const char* const kLP3 = "Fraction of lp shaft power afetr third boiler pass";
const char* const kHP4 = "Fraction of hp shaft power after fourth boiler pass";
const char* const kLP4 = "Fraction of lp shaft power afetr fourth boiler pass";
const char* const kUo = "Maximum valve opening velocity, pu/sec";
const char* const kUc = "Maximum valve closing velocity, pu/sec";
const char* const kTrate = "Turbine rating, MW";
const char* const kTime = "Time in sec";
const char* const kValve = "Valve positioner";

// The rating is the eighth parameter and the seven before it form the GE record, hence 8, 7, 7 at
// the end: the rating's number, the last GE position and the fewest values. No missing defaults
// are needed because the fewest equals the most.
TGovSheet TGOV1Sheet() {
  return {"TGOV1", "", 3080, kOwnPTIGE, true, "TTxTGov1Governor", TFamily::Plain, 0,
          {P("TSR", 0, "R", "Permanent droop, pu", 0.05, TCheck::Droop),
           P("TST", 1, "T1", "Steam bowl time constant, sec", 0.5, TCheck::Step),
           P("TSVmax", 0, "Vmax", "Maximum valve position limit", 1),
           P("TSVmin", 0, "Vmin", "Minimum valve position limit", 0),
           P("TST", 2, "T2", "Numerator time constant of T2, T3 block, sec", 3),
           P("TST", 3, "T3", "Reheater time constant, sec", 10, TCheck::Step),
           P("TSDt", 0, "Dt", "Turbine damping coefficient, pu", 0),
           P("TSTrate", 0, "Trate", kTrate, 0)},
          8, 7, 7};
}

// Read from PTI files and the program's own, so the GE members keep their initial values. The
// empty description of Tt is deliberate data: it ends the text search, where null would let the
// governor table answer.
TGovSheet TGOV2Sheet() {
  return {"TGOV2", "", 3090, kOwnPTI, true, "TTxTGov2Governor", TFamily::Plain, 0,
          {P("TSR", 0, "R", "Permanent droop, pu", 0.05, TCheck::Droop),
           P("TST", 1, "T1", "Governor mechanism time constant, sec", 0.49, TCheck::Step),
           P("TSVmax", 0, "Vmax", "Maximum turbine power, pu of mwcap", 1),
           P("TSVmin", 0, "Vmin", "Minimum turbine power, pu of mwcap", 0),
           P("TSK", 0, "K", kGovGain, 0.2),
           P("TST", 3, "T3", "Turbine exhaust temperature time constant, sec", 7, TCheck::Step),
           P("TSDt", 0, "Dt", "Turbine damping coefficient, pu", 0),
           P("TSTt", 0, "Tt", "", 0.125, TCheck::Step),
           P("TSTa", 0, "Ta", "Time to close Intercept Valve (IV), sec", 0.24),
           P("TSTb", 0, "Tb", "Time until Intercept Valve starts to reopen, sec", 1.2),
           P("TSTc", 0, "Tc", "Time until Intercept Valve is fully open, sec", 8)}};
}

TGovSheet TGOV3Sheet() {
  // The 18 parameters listed here are followed by the gain table at 19 to 30 and the rating at 31,
  // which gives the closing 31, 30, 18. The two additions below must stay in that order for these
  // numbers to hold.
  TGovSheet s{"TGOV3", "", 3100, kOwnPTIGE, true, "TTxTGov3Governor", TFamily::Plain, 0,
              {P("TSK", 0, "K", kGovGain, 20),
               P("TST", 1, "T1", "Governor lead time constant, sec", 0),
               P("TST", 2, "T2", "Governor lag time constant, sec", 0),
               P("TST", 3, "T3", "Valve positioner time constant, sec", 0.5, TCheck::Step),
               P("TSUo", 0, "Uo", kUo, 0.1),
               P("TSUc", 0, "Uc", kUc, -1, TCheck::Negative),
               P("TSPmax", 0, "Pmax", "Maximum valve opening, pu of mwcap", 1),
               P("TSPmin", 0, "Pmin", "Minimum valve opening, pu of mwcap", 0),
               P("TST", 4, "T4", "Inlet piping/steam bowl time constant, sec", 0.2),
               P("TSK", 1, "K1", kHP1, 0.2),
               P("TST", 5, "T5", "Time constant of second boiler pass (i.e. reaheater), sec", 0.5, TCheck::Step),
               P("TSK", 2, "K2", kLP1, 0.2),
               P("TST", 6, "T6", "Time constant of crossover of third boiler pass, sec", 10),
               P("TSK", 3, "K3", kHP2, 0.6),
               P("TSTa", 0, "Ta", "Time to close Intercept Valve (IV), sec", 0.45),
               P("TSTb", 0, "Tb", "Time until Intercept Valve starts to reopen, sec", 1.1),
               P("TSTc", 0, "Tc", "Time until Intercept Valve is fully open, sec", 15),
               P("TSPrmax", 0, "Prmax", "Maximum pressure in reheater, pu", 1)},
              31, 30, 18, true};
  // The values are pairs of Gv and Pgv: (0, 0), (0.15, 0.4), (0.3, 0.8), (0.4, 0.95), (0.5, 0.98),
  // (1, 1). They start at parameter 19, right after the 18 parameters above.
  AddGainTable(s.Params, 19, {0, 0, 0.15, 0.4, 0.3, 0.8, 0.4, 0.95, 0.5, 0.98, 1, 1});
  s.Params.push_back(P("TSTrate", 0, "Trate", kTrate, 0));
  return s;
}

TGovSheet IEEEG1Sheet() {
  // T4 onward carries no default up to db2, so SetDefaultValues leaves those values as the record
  // already has them. The final two flags mark the GE form as different and ask for a second
  // generator as the model's other object.
  TGovSheet s{"IEEEG1", "", 3050, kOwnPTIGE, true, "TTxIEEEG1Governor", TFamily::Plain, 0,
              {P("TSK", 0, "K", kGovGain, 25),
               P("TST", 1, "T1", "Governor lag time constant, sec", 0),
               P("TST", 2, "T2", "governor lead time constant, sec", 0),
               P("TST", 3, "T3", "Valve positioner time constant, sec", 0.1, TCheck::Step),
               P("TSUo", 0, "Uo", kUo, 1),
               P("TSUc", 0, "Uc", kUc, -10, TCheck::Negative),
               P("TSPmax", 0, "Pmax", "Maximum valve opening, pu of mwcap", 1),
               P("TSPmin", 0, "Pmin", "Minimum valve opening, pu of mwcap", 0),
               P("TST", 4, "T4", "High pressure turbine bowl time constant, sec", kNoDefault, TCheck::StepZero),
               P("TSK", 1, "K1", kHP1, 1),
               P("TSK", 2, "K2", kLP1, kNoDefault),
               P("TST", 5, "T5", "Reheater time constant, sec", kNoDefault, TCheck::StepZero),
               P("TSK", 3, "K3", kHP2, kNoDefault),
               P("TSK", 4, "K4", kLP2, kNoDefault),
               P("TST", 6, "T6", "Crossover time constant, sec", kNoDefault, TCheck::StepZero),
               P("TSK", 5, "K5", kHP3, kNoDefault),
               P("TSK", 6, "K6", kLP3, kNoDefault),
               P("TST", 7, "T7", "Double reheat time constant, sec", kNoDefault, TCheck::StepZero),
               P("TSK", 7, "K7", kHP4, kNoDefault),
               P("TSK", 8, "K8", kLP4, kNoDefault),
               P("TSDb", 1, "db1", "Intentional deadband width, Hz", kNoDefault),
               P("TSEps", 0, "Eps", "Intentional db hysteresis, Hz", kNoDefault),
               P("TSDb", 2, "db2", " Unintentional deadband, MW", kNoDefault)},
              36, 35, 20, true, true};
  // 23 parameters come before, so the table takes 24 to 35 and the rating becomes 36, matching the
  // 36 and 35 in the sheet. The empty list leaves the points without defaults.
  AddGainTable(s.Params, 24, {});
  s.Params.push_back(P("TSTrate", 0, "Trate", kTrate, 0));
  return s;
}

// T3 must be a nonzero multiple of the time step, while the other checked time constants may also
// be 0. T2 is a lead time and carries no check of its own.
TGovSheet IEESGOSheet() {
  return {"IEESGO", "", 3070, kOwnPTI, true, "TTxIEESGOGovernor", TFamily::Plain, 0,
          {P("TST", 1, "T1", "Controller lag time constant, sec", 0.1, TCheck::StepZero),
           P("TST", 2, "T2", "Controller lead time compensation, sec", 0),
           P("TST", 3, "T3", "Governor lag time constant, sec", 0.1, TCheck::Step),
           P("TST", 4, "T4", "Delay due to steam inlet volumes associated with steam chest and inlet piping, sec", 0.2,
             TCheck::StepZero),
           P("TST", 5, "T5", "Reheater delay including hot and cold leads, sec", 6, TCheck::StepZero),
           P("TST", 6, "T6", "Delay due to IP-LP turbine, crossover pipes, and LP end hoods, sec", 0,
             TCheck::StepZero),
           P("TSK", 1, "K1", "1/pu unit regulation", 20),
           P("TSK", 2, "K2", "Fraction", 0.7),
           P("TSK", 3, "K3", "Fraction", 0),
           P("TSPmax", 0, "Pmax", "Upper power limit", 1),
           P("TSPmin", 0, "Pmin", "Lower power unit", 0)}};
}

TGovSheet CRCMGVSheet() {
  TGovSheet s{"CRCMGV", "", 3002, kOwnPTIGE, true, "TTxCRCMGVGovernor", TFamily::Plain, 0, {}};
  // Writes the same eight parameters twice, the high-pressure shaft at sub-index 1 and the
  // low-pressure shaft at 2. The pairs must stay whole and in this order, since the parameter
  // number follows from it: Pmax(HP) is 1 and Pmax(LP) is 9.
  for (int shaft = 1; shaft <= 2; ++shaft) {
    const bool hp = shaft == 1;
    // Time constants share one field, so the shaft is coded in the tens of the sub-index: T3 is 13
    // on the high-pressure shaft and 23 on the low-pressure one.
    const int t = hp ? 10 : 20;
    s.Params.push_back(P("TSPmax", shaft, hp ? "Pmax(HP)" : "Pmax(LP)", "", 1));
    s.Params.push_back(P("TSR", shaft, hp ? "R(HP)" : "R(LP)", "Permanent droop, pu", 0.05, TCheck::DroopZero));
    s.Params.push_back(P("TST", t + 1, hp ? "T1(HP)" : "T1(LP)", "T, sec", 0.03, TCheck::Step));
    s.Params.push_back(P("TST", t + 3, hp ? "T3(HP)" : "T3(LP)", "T, sec", 0.133, TCheck::Step));
    s.Params.push_back(P("TST", t + 4, hp ? "T4(HP)" : "T4(LP)", "T, sec", 0.2, TCheck::Step));
    s.Params.push_back(P("TST", t + 5, hp ? "T5(HP)" : "T5(LP)", "T, sec", 5, TCheck::Step));
    s.Params.push_back(P("TSF", shaft, hp ? "F(HP)" : "F(LP)", nullptr, 0.25));
    s.Params.push_back(P("TSDh", shaft, hp ? "Dh(HP)" : "Dh(LP)", nullptr, 13));
  }
  // Makes GovernorInfo name the generator class as the model's second object, which this model
  // needs for its other shaft.
  s.SecondGenerator = true;
  return s;
}

TGovSheet TGOV5Sheet() {
  // Three runs make up the record: the 20 parameters here, K9 to K14 as 21 to 26, and the 23 after
  // them, 49 in all. From Vmax onward nothing takes a default, so new records get values for the
  // first six alone.
  TGovSheet s{"TGOV5", "", 3110, kOwnPTI, false, "TTxTGov5Governor", TFamily::Plain, 0,
              {P("TSK", 0, "K", kGovGain, 20),
               P("TST", 1, "T1", "Governor mechanism time constant, sec", 1),
               P("TST", 2, "T2", "Turbine power time constant, sec", 0),
               P("TST", 3, "T3", "Turbine exhaust temperature time constant, sec", 0.5, TCheck::Step),
               P("TSUo", 0, "Uo", kUo, 0.1),
               P("TSUc", 0, "Uc", kUc, -1, TCheck::Negative),
               P("TSVmax", 0, "Vmax", "Maximum turbine power, pu of mwcap", kNoDefault),
               P("TSVmin", 0, "Vmin", "Minimum turbine power, pu of mwcap", kNoDefault),
               P("TST", 4, "T4", "Governor lead time constant, sec", kNoDefault),
               P("TSK", 1, "K1", kHP1, kNoDefault),
               P("TSK", 2, "K2", kLP1, kNoDefault),
               P("TST", 5, "T5", "Governor lag time constant, sec", kNoDefault),
               P("TSK", 3, "K3", kHP2, kNoDefault),
               P("TSK", 4, "K4", kLP2, kNoDefault),
               P("TST", 6, "T6", "T, sec", kNoDefault),
               P("TSK", 5, "K5", kHP3, kNoDefault),
               P("TSK", 6, "K6", kLP3, kNoDefault),
               P("TST", 7, "T7", "T, sec", kNoDefault),
               P("TSK", 7, "K7", kHP4, kNoDefault),
               P("TSK", 8, "K8", kLP4, kNoDefault)}};
  // The header is built in a temporary string; P copies it before the temporary ends, so passing
  // c_str() here is valid.
  for (int k = 9; k <= 14; ++k)
    s.Params.push_back(P("TSK", k, ("K" + std::to_string(k)).c_str(), "", kNoDefault));
  // The loop runs over a temporary vector that lives until the loop ends. It is a vector and not a
  // bare initializer list because the elements of the latter are const and could not be moved into
  // the sheet.
  for (TGovParam& p :
       std::vector<TGovParam>{P("TSRmax", 0, "Rmax", "Maximum fuel valve opening rate, pu/sec", kNoDefault),
                              P("TSRmin", 0, "Rmin", nullptr, kNoDefault), P("TSLmax", 0, "Lmax", nullptr, kNoDefault),
                              P("TSLmin", 0, "Lmin", nullptr, kNoDefault), P("TSC", 1, "C1", nullptr, kNoDefault),
                              P("TSC", 2, "C2", nullptr, kNoDefault), P("TSC", 3, "C3", nullptr, kNoDefault),
                              P("TSB", 0, "B", "Turbine power time constant denominator scale factor", kNoDefault),
                              P("TSCb", 0, "Cb", nullptr, kNoDefault, TCheck::Step),
                              P("TSKi", 0, "Ki", "Integral gain, pu", kNoDefault),
                              P("TSTi", 0, "Ti", nullptr, kNoDefault),
                              P("TSTr", 0, "Tr", "Washout time constant, sec", kNoDefault),
                              P("TSTr", 1, "Tr1", "Washout time constant, sec", kNoDefault),
                              P("TSCmax", 0, "Cmax", nullptr, kNoDefault), P("TSCmin", 0, "Cmin", nullptr, kNoDefault),
                              P("TSTd", 0, "Td", "Input filter time constant, sec", kNoDefault),
                              P("TSTf", 0, "Tf", "Washout time constant, sec", kNoDefault),
                              P("TSTw", 0, "Tw", "Water inertia time constant, sec", kNoDefault),
                              P("TSPsp", 0, "Psp", nullptr, kNoDefault, TCheck::Step),
                              P("TSTmw", 0, "Tmw", nullptr, kNoDefault), P("TSKl", 0, "Kl", nullptr, kNoDefault),
                              P("TSKmw", 0, "Kmw", nullptr, kNoDefault),
                              P("TSDeltape", 0, "Deltape", nullptr, kNoDefault)})
    s.Params.push_back(std::move(p));
  s.SecondGenerator = true;
  return s;
}

TGovSheet SHAF25Sheet() {
  // Holds 105 parameters: the six here, then H, PF and D for 25 masses and K for the 24 shafts
  // between neighbours. The two leading ones are the integers. Nothing has a default.
  TGovSheet s{"SHAF25", "", 3190, kOwnPTI, false, "TTxShaf25Governor", TFamily::Plain, 2,
              {P("TSState", 0, "State #", "State number containing delta speed", kNoDefault),
               P("TSVar", 0, "Var #", "Variable number containing electrical torque", kNoDefault),
               P("TSXd", 0, "Xd - Xdp", "Xd - Xdp", kNoDefault), P("TSTdo", 1, "Tdop", "Tdop", kNoDefault),
               P("TSMass", 1, "Exciter #", "Exciter #", kNoDefault), P("TSMass", 2, "Gen #", "Gen #", kNoDefault)}};
  // Pads the number to a width of 2, so the headers of masses 1 to 25 line up.
  const auto n = [](int k) { return LongIntToStrWidth(k, 2); };
  const auto add = [&s](const char* field, int k, const std::string& header, const std::string& description) {
    s.Params.push_back(P(field, k, header.c_str(), description.c_str(), kNoDefault));
  };
  // The four loops append in record order and must not be merged into one loop per mass: H takes
  // parameters 7 to 31, PF 32 to 56, D 57 to 81 and K 82 to 105.
  for (int k = 1; k <= 25; ++k) add("TSH", k, "H " + n(k), "H of mass " + n(k));
  for (int k = 1; k <= 25; ++k) add("TSPF", k, "PF " + n(k), "Power fraction of " + n(k));
  for (int k = 1; k <= 25; ++k) add("TSD", k, "D " + n(k), "D of mass  " + n(k));
  // A shaft joins mass k to mass k + 1, so 25 masses have 24 shafts. The last one is K 24-25.
  for (int k = 1; k <= 24; ++k) add("TSK", k, "K " + n(k) + "-" + n(k + 1), "K shaft mass " + n(k) + "-" + n(k + 1));
  // These fields have texts for the sub-indices listed above and none elsewhere. Without this, a
  // request such as mass 26 would fall through to the governor table and could show a text meant
  // for another model.
  s.ClosedFields = {FieldOf("TSH"), FieldOf("TSPF"), FieldOf("TSD"), FieldOf("TSK"), FieldOf("TSMass"), FieldOf("TSTdo")};
  return s;
}

// No parameter has a default, so SetDefaultValues goes through the list and sets nothing. The null
// headers of TV and D are answered by the governor table, while their descriptions come from here.
TGovSheet W2301Sheet() {
  return {"W2301", "", 3300, kOwnGE, false, "TTxW2301Governor", TFamily::Plain, 0,
          {P("TSTp", 0, "Tp", "Power transducer time constant", kNoDefault),
           P("TSAlpha", 0, "Alpha", "Gain setting", kNoDefault), P("TSBeta", 0, "Beta", "Reset setting", kNoDefault),
           P("TSRho", 0, "Rho", "Compensation", kNoDefault), P("TSGamma", 0, "Gamma", "Droop setting, pu", kNoDefault),
           P("TSGain", 0, "Gain", "Turbine gain", kNoDefault),
           P("TSTV", 0, nullptr, "Valve actuator time constant, sec", kNoDefault),
           P("TSVelamax", 0, "Velamx", "Maximum valve velocity, psec", kNoDefault),
           P("TSGmax", 0, "Gmax", "Maximum valve opening, pu", kNoDefault),
           P("TSGmin", 0, "Gmin", "Minimum valve opening, pu", kNoDefault),
           P("TSGnl", 0, "Gnl", "Valve opening at no load, pu", kNoDefault),
           P("TSTturb", 0, "Tturb", "Turbine time constant, sec", kNoDefault),
           P("TSD", 0, nullptr, "Turbine damping coefficient", kNoDefault),
           P("TSKt", 0, "Kt", "Turbine lead-lag ratio", kNoDefault)}};
}

// The program's type name and the name in PTI files differ here: GAST_PTI inside, GAST outside.
// URGS3TSheet gives its GE variant the same outside name, so the support mask is what separates
// the two.
TGovSheet GASTSheet() {
  return {"GAST_PTI", "GAST", 3010, kOwnPTI, true, "TTxGASTGovernor", TFamily::GasTurbine, 0,
          {P("TSR", 0, "R", "Permanent droop, pu", 0.05, TCheck::DroopZero),
           P("TST", 1, "T1", kTime, 0.4, TCheck::StepZero),
           P("TST", 2, "T2", kTime, 0.1, TCheck::StepZero), P("TST", 3, "T3", kTime, 3, TCheck::StepZero),
           P("TSAt", 0, "At", "Ambient temperature load limit", 1), P("TSKt", 0, "Kt", "Temperature limiter gain", 2),
           P("TSVmax", 0, "Vmax", "Maximum turbine power, pu of mwcap", 1),
           P("TSVmin", 0, "Vmin", "Minimum turbine power, pu of mwcap", 0),
           P("TSDturb", 0, "Dturb", "Turbine damping coefficient, pu", 0)}};
}

// GAST2A and GASTWD share the record from parameter 5 on.
struct TGasValues {
  // The fourteen values in which the two models differ, filled by position from a braced list.
  // They are all doubles, so a swapped pair would compile; compare the order with the members when
  // editing a call.
  double Tcd, T, Min, K3, B, TauF, TaufT, T5, Af1, Af2, Bf2, Tr, K6, Tc;
};

// Appends parameters 5 to 31 of both models. The flag wd changes no place in the record, just
// three checks: Etd may be zero or a multiple of the step in GAST2A and is unchecked in GASTWD,
// Ecr is the other way round, and K3 must be positive in GAST2A alone.
void AddGasCommon(std::vector<TGovParam>& params, const TGasValues& v, bool wd) {
  const TCheck step = TCheck::Step;
  params.push_back(P("TSEtd", 0, "Etd", "Etd, sec", 0.04, wd ? TCheck::None : TCheck::OneStepZero));
  params.push_back(P("TSTcd", 0, "Tcd", "Tcd, sec", v.Tcd, TCheck::StepZero));
  params.push_back(P("TSTrate", 0, "Trate", kTrate, 0));
  params.push_back(P("TST", 0, "T", kTime, v.T, TCheck::OneStepZero));
  params.push_back(P("TSMax", 0, "Max limit", "Max limit on turbine rating", 1));
  params.push_back(P("TSMin", 0, "Min limit", "Min limit on turbine rating", v.Min));
  params.push_back(P("TSEcr", 0, "Ecr", "Ecr, sec", 0.02, wd ? TCheck::OneStepZero : TCheck::None));
  params.push_back(P("TSK", 3, "K3", "", v.K3, wd ? TCheck::None : TCheck::Positive));
  params.push_back(P("TSA", 0, "A", kValve, 1, step));
  params.push_back(P("TSB", 0, "B", kValve, v.B, step));
  params.push_back(P("TSC", 0, "C", kValve, 1));
  params.push_back(P("TSTauF", 0, "TauF", nullptr, v.TauF, step));
  params.push_back(P("TSKf", 0, nullptr, nullptr, 0));
  params.push_back(P("TSK", 5, "K5", "", 0.2));
  params.push_back(P("TSK", 4, "K4", "", 0.8));
  params.push_back(P("TST", 3, "T3", kTime, 15, step));
  params.push_back(P("TST", 4, "T4", kTime, 2.5, step));
  params.push_back(P("TSTaufT", 0, "TauT", nullptr, v.TaufT, step));
  params.push_back(P("TST", 5, "T5", kTime, v.T5, step));
  params.push_back(P("TSAf", 1, "Af1", "", v.Af1));
  params.push_back(P("TSBf", 1, "Bf1", "", 550));
  params.push_back(P("TSAf", 2, "Af2", "", v.Af2));
  params.push_back(P("TSBf", 2, "Bf2", "", v.Bf2, TCheck::Positive));
  params.push_back(P("TSCf", 2, "Cf2", "", 0.5));
  params.push_back(P("TSTr", 0, "Tr", "Rated temperature", v.Tr));
  params.push_back(P("TSK", 6, "K6", "Minimum fuel flow, pu", v.K6));
  params.push_back(P("TSTc", 0, "Tc", "Temperature control", v.Tc));
}

TGovSheet GAST2ASheet() {
  // The four governor parameters that precede the shared part. The shared part is numbered from 5
  // on, so a parameter added here would shift the whole remainder of the record.
  TGovSheet s{"GAST2A", "", 3012, kOwnPTI, true, "TTxGAST2AGovernor", TFamily::GasTurbine, 0,
              {P("TSW", 0, "W (Governor Gain)", "W - governor gain (1/droop)", 25),
               P("TSX", 0, "X", "Governor lead time constant, sec", 0),
               P("TSY", 0, "Y", "Governor lag time constant, sec", 0.02, TCheck::Step),
               P("TSZ", 0, "Z", "Governor mode: 0=ISO, 1=Droop", 1)}};
  // Read in the order of TGasValues: Tcd 0.2, T 0, Min -0.1, K3 0.77, B 0.05, TauF 0.4, TaufT
  // 1650, T5 3.3, Af1 1075, Af2 0, Bf2 1.3, Tr 1100, K6 0.23, Tc 1100.
  AddGasCommon(s.Params, {0.2, 0, -0.1, 0.77, 0.05, 0.4, 1650, 3.3, 1075, 0, 1.3, 1100, 0.23, 1100}, false);
  return s;
}

TGovSheet GASTWDSheet() {
  TGovSheet s{"GASTWD", "", 3014, kOwnPTI, true, "TTxGASTWDGovernor", TFamily::GasTurbine, 0,
              {P("TSKdroop", 0, "Kdroop", nullptr, 0.05), P("TSKp", 0, "Kp", "Proportional gain, pu", 9),
               P("TSKi", 0, "Ki", "Integral gain, pu", 2), P("TSKd", 0, "Kd", "Derivative gain, pu", 0)}};
  // Passing true moves the time-step check from Etd to Ecr and drops the one on K3; the defaults
  // differ from GAST2A's in all fourteen places.
  AddGasCommon(s.Params, {0.5, 0.13, 0, 0.8, 0.2, 0.1, 500, 4, 700, -0.22, 1.22, 1000, 0.18, 1000}, true);
  // The one parameter GASTWD has after the shared part, so it becomes number 32.
  s.Params.push_back(P("TSTd", 0, "Td", "Power transducer, sec", 0.1));
  return s;
}

// Builds the record of both diesel models. Without droop it has the ten engine parameters; with
// droop the control selector goes in front and Droop and Te at the end, 13 in all, so the same
// engine parameter has a number one higher in DEGOV1 than in DEGOV.
std::vector<TGovParam> DieselParams(bool droop) {
  const TCheck sz = TCheck::StepZero;
  std::vector<TGovParam> params;
  // Must stay first: DEGOV1 declares one integer parameter and the integers lead the record.
  if (droop) params.push_back(P("TSDroopControl", 0, nullptr, nullptr, 1));
  for (TGovParam& p : std::vector<TGovParam>{
           P("TST", 1, "T1", "Governor mechanism time constant, sec", 0.03, sz),
           P("TST", 2, "T2", "Turbine power time constant, sec", 0, sz),
           P("TST", 3, "T3", "Turbine exhaust temperature time constant, sec", 0.8, sz), P("TSK", 0, "K", kGovGain, 18),
           P("TST", 4, "T4", "Governor lead time constant, sec", 0, sz),
           P("TST", 5, "T5", "Governor lag time constant, sec", 0.1, sz), P("TST", 6, "T6", "T, sec", 0, sz),
           P("TSTd", 0, "Td", "Engine time delay, sec", 0.015, TCheck::OneStepZero),
           P("TSTmax", 0, "Tmax", nullptr, 1), P("TSTmin", 0, "Tmin", nullptr, -0.1)})
    params.push_back(std::move(p));
  // Droop carries no check of its own here, unlike the droops of the other models; Te may be zero
  // or a multiple of the time step.
  if (droop) {
    params.push_back(P("TSDroop", 0, "Droop", nullptr, 0.05));
    params.push_back(P("TSTe", 0, "Te", nullptr, 0.5, sz));
  }
  return params;
}

TGovSheet DEGOVSheet() {
  return {"DEGOV", "", 3004, kOwnPTI, true, "TTxDEGOVGovernor", TFamily::Plain, 0, DieselParams(false)};
}

// The 1 counts the droop selector as an integer, which leaves 12 singles of the 13 parameters.
TGovSheet DEGOV1Sheet() {
  return {"DEGOV1", "", 3005, kOwnPTI, true, "TTxDEGOV1Governor", TFamily::Plain, 1, DieselParams(true)};
}

// ---- General governors ----

// GGOV1's GE record: the droop first, the selector second, the fuel switch at 17 and a
// position (27, the power set point) that maps to no parameter.
std::vector<int> GGOV1GEPositions(int last) {
  // The result holds at index p - 1 the parameter number for GE position p. Traced: 1 gives 3 (R),
  // 2 gives 1 (Rselect), 3 to 16 give 4 to 17, 17 gives 2 (Flag), 18 to 26 stay, 27 gives 0, 28 to
  // 30 give 27 to 29, 31 to 35 stay. Parameter 30, the rating, is given by no position.
  std::vector<int> map;
  for (int p = 1; p <= 35; ++p) {
    if (p == 1) map.push_back(3);
    else if (p == 2) map.push_back(1);
    else if (p <= 16) map.push_back(p + 1);
    else if (p == 17) map.push_back(2);
    else if (p <= 26) map.push_back(p);
    else if (p == 27) map.push_back(0);
    else if (p <= 30) map.push_back(p - 1);
    else map.push_back(p);
  }
  // Positions past 35 keep their number, which is what lets GGOV2 (up to 56) and GGOV3 (up to 43)
  // append their extra parameters at the end. For a last of 35 the loop adds nothing.
  for (int p = 36; p <= last; ++p) map.push_back(p);
  return map;
}

// Starts at 24 because a GE record must bring at least 23 values. The numbers are GE positions,
// not parameter numbers: 28 is Aset, which is parameter 27. The last four have empty notes and are
// filled without one.
std::vector<TGEMissing> GGOV1GEMissing() {
  return {{24, " [ropen=99]", 99}, {25, " [rclose=-99]", -99}, {26, " [kimw=0]", 0}, {27, " [mwset=0]", 0},
          {28, " [aset=99]", 99},  {29, " [ka=10]", 10},       {30, " [ta=1]", 1},     {31, " [db=0]", 0},
          {32, "", 1},             {33, "", 1},                {34, "", 99},           {35, "", -99}};
}

TGovSheet GGOV1Sheet() {
  const TCheck sz = TCheck::StepZero;
  // Null texts leave header and description to the governor table, except for the few descriptions
  // given here. The rating is parameter 30, and the GE record has 35 positions although it skips
  // the rating, because position 27 maps to no parameter.
  TGovSheet s{"GGOV1", "", 3020, kOwnPTIGE, true, "TTxGGOV1Governor", TFamily::Plain, 2,
              {P("TSRselect", 0, nullptr, nullptr, 1), P("TSFlag", 0, nullptr, nullptr, 0),
               P("TSR", 0, nullptr, nullptr, 0.04, TCheck::DroopZero), P("TSTpelec", 0, nullptr, nullptr, 1, sz),
               P("TSMaxerr", 0, nullptr, nullptr, 0.05), P("TSMinerr", 0, nullptr, nullptr, -0.05),
               P("TSKpgov", 0, nullptr, nullptr, 10), P("TSKigov", 0, nullptr, nullptr, 2),
               P("TSKdgov", 0, nullptr, nullptr, 0), P("TSTdgov", 0, nullptr, nullptr, 1),
               P("TSVmax", 0, nullptr, "Maximum valve position limit", 1),
               P("TSVmin", 0, nullptr, "Minimum valve position limit", 0.15), P("TSTact", 0, nullptr, nullptr, 0.5),
               P("TSKturb", 0, nullptr, nullptr, 1.5, TCheck::Positive), P("TSWfnl", 0, nullptr, nullptr, 0.2),
               P("TSTb", 0, nullptr, nullptr, 0.5, sz), P("TSTc", 0, nullptr, nullptr, 0),
               P("TSTeng", 0, nullptr, nullptr, 0), P("TSTfload", 0, nullptr, nullptr, 3, sz),
               P("TSKpload", 0, nullptr, nullptr, 1), P("TSKiload", 0, nullptr, nullptr, 1),
               P("TSLdref", 0, nullptr, nullptr, 1), P("TSDm", 0, nullptr, nullptr, 0),
               P("TSRopen", 0, nullptr, nullptr, 1), P("TSRclose", 0, nullptr, nullptr, -1),
               P("TSKimw", 0, nullptr, nullptr, 0.002), P("TSAset", 0, nullptr, nullptr, 0.01),
               P("TSKa", 0, nullptr, "Acceleration limiter gain", 10), P("TSTa", 0, nullptr, nullptr, 1, sz),
               P("TSTrate", 0, nullptr, nullptr, 0), P("TSDb", 0, nullptr, nullptr, 0),
               P("TSTsa", 0, nullptr, nullptr, 4), P("TSTsb", 0, nullptr, nullptr, 5, sz),
               P("TSRup", 0, nullptr, nullptr, 99), P("TSRdown", 0, nullptr, nullptr, -99)},
              30, 35};
  // Set apart from MinSingles, which stays -1 in this sheet; the missing-position table covers 24
  // to 35 to match.
  s.GEMin = 23;
  s.GEPositions = GGOV1GEPositions(35);
  s.Missing = GGOV1GEMissing();
  return s;
}

TGovSheet GGOV2Sheet() {
  // Starts from a full copy, so a change to GGOV1's parameters, missing defaults or counts carries
  // over to this model. What follows must replace the identity and append at the end, since the
  // inherited numbers 1 to 35 and the rating at 30 stay in force.
  TGovSheet s = GGOV1Sheet();
  s.Type = "GGOV2";
  s.Id = 3022;
  s.Support = kOwnGE;
  s.Fully = false;
  s.Engine = "TTxGGOV2Governor";
  s.GEMax = 56;
  // Becomes parameter 36. The ten pairs below then take 37 to 56: Flim n is 35 + 2n and Plim n is
  // 36 + 2n, so Flim 10 is 55 and Plim 10 is 56, the value of GEMax.
  s.Params.push_back(P("TSPrate", 0, nullptr, nullptr, 0.017));
  for (int n = 1; n <= 10; ++n) {
    // Only the first pair has a nonzero default, 59 with 0.8325; the other nine pairs start at 0.
    s.Params.push_back(P("TSFlim", n, nullptr, nullptr, n == 1 ? 59 : 0));
    s.Params.push_back(P("TSPlim", n, nullptr, nullptr, n == 1 ? 0.8325 : 0));
  }
  // Replaces the inherited map, which ends at 35, with one that also covers the appended
  // parameters.
  s.GEPositions = GGOV1GEPositions(56);
  s.Missing.push_back({36, " [prate=0]", 0});
  // Odd positions hold a flim and even ones a plim, numbered in pairs: 37 gives " [flim1=0]", 38
  // gives " [plim1=0]" and 56 gives " [plim10=0]".
  static const std::vector<std::string> notes = [] {
    std::vector<std::string> texts;
    for (int p = 37; p <= 56; ++p)
      texts.push_back(std::string(p % 2 == 1 ? " [flim" : " [plim") + std::to_string((p - 37) / 2 + 1) + "=0]");
    return texts;
  }();
  // Position 37 takes the first note, hence the offset. The note is copied into the row, and the
  // value is 0 also for the first pair, although a new record gives that pair 59 and 0.8325.
  for (int p = 37; p <= 56; ++p) s.Missing.push_back({p, notes[static_cast<std::size_t>(p - 37)].c_str(), 0});
  return s;
}

TGovSheet GGOV3Sheet() {
  // Like GGOV2 a copy of GGOV1 with its own identity, but it keeps the inherited full support. The
  // eight parameters added below take 36 to 43, which is the new GEMax.
  TGovSheet s = GGOV1Sheet();
  s.Type = "GGOV3";
  s.Id = 3024;
  s.Support = kOwnGE;
  s.Engine = "TTxGGOV3Governor";
  s.GEMax = 43;
  for (TGovParam& p : std::vector<TGovParam>{
           P("TSTbd", 0, nullptr, nullptr, 0), P("TSTcd", 0, "Tcd", "Tcd, sec", 0), P("TSffa", 0, nullptr, nullptr, 0),
           P("TSffb", 0, nullptr, nullptr, 0), P("TSffc", 0, nullptr, nullptr, 1),
           P("TSdnrate", 0, nullptr, nullptr, 0.0002), P("TSdnhi", 0, nullptr, nullptr, 1),
           P("TSdnlo", 0, nullptr, nullptr, -1)})
    s.Params.push_back(std::move(p));
  // Must reach 43, as the inherited map stops at 35. Positions 36 to 43 map to the parameters of
  // the same number.
  s.GEPositions = GGOV1GEPositions(43);
  // Position 41 says 0 but sets the record's default.
  for (const TGEMissing& m : std::vector<TGEMissing>{{36, " [Tbd=0]", 0},
                                                      {37, " [Tcd=0]", 0},
                                                      {38, " [ffa=0]", 0},
                                                      {39, " [ffb=0]", 0},
                                                      {40, " [ffc=1]", 1},
                                                      {41, " [dnrate=0]", 0.0002},
                                                      {42, " [dnhi=10]", 10},
                                                      {43, " [dnlo=-10]", -10}})
    s.Missing.push_back(m);
  return s;
}

// ---- Wind turbines ----

TGovSheet WNDTGESheet() {
  // The rating sits in the middle of the record, as parameter 19, so the 34 GE positions cover 35
  // parameters. Frequencies and power points share fields and are told apart by sub-index, such as
  // Fa to Fd at 0 to 3 of the same field.
  TGovSheet s{"WNDTGE", "", 3610, kOwnGE, false, "TTxWndtgeGovernor", TFamily::Wind, 0,
              {P("TSUsize", 0, "Usize", "WTG unit size (1.5 or 3.6)", 1.5),
               P("TSSpdwl", 0, "Spdwl", "Initial wind speed, m/s", 14),
               P("TSTp", 0, "Tp", "Pitch control constant, sec", 0.3),
               P("TSTpc", 0, "Tpc", "Power control time constant, sec", 0.05),
               P("TSKpp", 0, "Kpp", "Pitch control proportional gain", 150),
               P("TSKip", 0, "Kip", "Pitch control integral gain", 25),
               P("TSKptrq", 0, "Kptrq", "Torque control proportional gain", 3),
               P("TSKitrq", 0, "Kitrq", "Torque control integral gain", 0.6),
               P("TSKpc", 0, "Kpc", "Pitch compensation proportional gain", 3),
               P("TSKic", 0, "Kic", "Pitch compensation integral gain", 30),
               P("TSPImax", 0, "PIMax", "Maximum blade pitch, deg", 27),
               P("TSPImin", 0, "PIMin", "Minimum blade pitch, deg", 0),
               P("TSPIrat", 0, "PIRat", "Blade pitch rate limit, deg/sec", 10),
               P("TSPWmax", 0, "PWmax", "Maximum power order, pu", 1.12),
               P("TSPWmin", 0, "PWmin", "Minimum power order, pu", 0.1),
               P("TSPWrat", 0, "PWrat", "Power order rate limit, pu/sec", 0.45),
               P("TSH", 0, "H", "Rotor inertia constant, p.u. (on turbine MW base)", 4.39),
               P("TSNmass", 0, "Nmass", "2 for 2 mass model", 1),
               P("TSTrate", 0, "Trate", kTrate, kNoDefault),
               P("TSH", 1, "Hg", "Generator rotor inertia constant, p.u. (on turb. MW base)", 0.62),
               P("TSKt", 0, "Ktg", "Shaft stiffness (p.u. torque / rad)", 1.11),
               P("TSDt", 0, "Dtg", "Shaft damping (p.u. torque / p.u. speed)", 1.5),
               P("TSW", 0, "Wbase", "Base mechanical speed (rad./sec.)", 125.66),
               P("TSTw", 0, "Tw", "Rate limit washout time constant, sec.", 1),
               P("TSFlag", 0, "Apcflg", "Active power control enable flag", 0),
               P("TSTpav", 0, "Tpav", "Filter time constant on Pavail, sec.", 0.15),
               P("TSpa", 0, "Pa", "Active power point in frequency response curve, p.u.", 1),
               P("TSpbc", 0, "Pbc", "Active power point in frequency response curve, p.u.", 0.95),
               P("TSpd", 0, "Pd", "Active power point in frequency response curve, p.u.", 0.4),
               P("TSF", 0, "Fa", "Frequency value for Pa frequency response curve, p.u.", 0.96),
               P("TSF", 1, "Fb", "Frequency value for Pbc frequency response curve, p.u.", 0.996),
               P("TSF", 2, "Fc", "Frequency value for Pbc frequency response curve, p.u.", 1.004),
               P("TSF", 3, "Fd", "Frequency value for Pd frequency response curve, p.u.", 1.04),
               P("TSPmax", 0, "Pmax", "Maximum wind plant power, p.u.", 1),
               P("TSPmin", 0, "Pmin", "Minimum wind plant power, p.u.", 0.2)},
              19, 34};
  s.GEMin = 17;
  // Skips the rating at 19: position 18 is Nmass (18), position 19 is Hg (20) and position 34 is
  // Pmin (35).
  for (int p = 1; p <= 34; ++p) s.GEPositions.push_back(p <= 18 ? p : p + 1);
  s.Missing.push_back({18, " [nmass=1]", 1});
  // The values for GE positions 19 to 23, in order Hg, Ktg, Dtg, Wbase and Tw. They repeat the
  // sheet's defaults for these five, so a change to one belongs in both places.
  const double shaft[] = {0.62, 1.11, 1.5, 125.66, 1};
  for (int p = 19; p <= 23; ++p) s.Missing.push_back({p, "", shaft[p - 19]});
  // The control flag and the frequency response values read as 0 when left out, although new
  // records give most of them other defaults, such as 0.15 for Tpav.
  for (int p = 24; p <= 34; ++p) s.Missing.push_back({p, "", 0});
  return s;
}

TGovSheet WNDTRBSheet() {
  TGovSheet s{"WNDTRB", "", 3620, kOwnGE, true, "TTxWndtrbGovernor", TFamily::Wind, 0,
              {P("TSTa", 0, "Ta", "Actuator time constant, sec", 0.05), P("TSKp", 0, "Kp", "Speed regulator gain", 100),
               P("TST", 1, "T1", "Speed regulator TGR numerator time constant, sec", 0.2),
               P("TST", 2, "T2", "Speed regulator TGR denominator time constant, sec", 0.5),
               P("TSBprmx", 0, "BPRmx", "Blade pitch maximum rate, deg/sec", 12),
               P("TSPwo", 0, "Pwo", "Initial wind power, pu", 1.2), P("TSTrate", 0, "Trate", kTrate, 0)},
              7, 6};
  // The GE record has exactly six values, the fewest and the most being equal; the rating follows
  // as parameter 7.
  s.GEMin = 6;
  return s;
}

// ---- Hydro governors ----

const char* const kHyRperm = "Permanent droop, pu";
const char* const kHyRtemp = "Temporary droop, pu";
const char* const kHyTr = "Washout time constant, sec";
const char* const kHyTf = "Filter time constant, sec";
const char* const kHyTg = "Gate servo time constant, sec";
const char* const kHyGmax = "Maximum gate velocity, pu of mwcap";
const char* const kHyGmin = "Minimum gate velocity, pu of mwcap";
const char* const kHyTw = "Water inertia time constant, sec";
const char* const kHyAt = "Turbine gain, pu";
const char* const kHyDturb = "Turbine damping coefficient, pu";
const char* const kHyQnl = "No-load flow at nominal head, pu";
const char* const kHyDb1 = "Intentional deadband width, Hz";
const char* const kHyEps = "Intentional db hysteresis, Hz";
const char* const kHyDb2 = " Unintentional deadband, MW";
const char* const kHyHdam = "Head available at dam, pu";
const char* const kHyPmaxGate = "Maximum gate opening, pu of mwcap";
const char* const kHyPminGate = "Minimum gate opening, pu of mwcap";
const char* const kHyTp = "Lead time constant, sec";
const char* const kHyTreg = "Input time  constant of governor, sec";
const char* const kHyKp = "Proportional gain, pu";
const char* const kHyKi = "Integral gain, pu";
const char* const kHyKd = "Derivative gain, pu";
const char* const kHyTa = "Governor high frequency cutoff time constant";
const char* const kHyTb = "Gate servo time constant";
const char* const kHyVelmax = "Max gate opening velocity, pu/sec";
const char* const kHyVelmin = "Min gate opening velocity, pu/sec";
const char* const kHyVelop = "Maximum gate opening velocity, pu/sec";
const char* const kHyVelcl = "Maximum gate closing velocity, pu/sec";
const char* const kHyKg = "Gate servo gain, pu";
const char* const kHyTt = "Power feedback time constant, sec";
const char* const kHyTd = "Input filter time constant, sec";
const char* const kHyTturb = "Turbine time constant, sec";
const char* const kHyAturb = "Turbine numerator multiplier";
const char* const kHyBturb = "Turbine denominator multiplier";

// The Kaplan blade values after the head at the dam: six servo points, the factor and the
// time constant.
void AddBladeValues(std::vector<TGovParam>& params) {
  // Adds eight parameters: Bgv0 to Bgv5, Bmax and Tblade. Tblade alone has a default, so the
  // others stay as the record has them. The strings are temporaries that P copies.
  for (int k = 0; k <= 5; ++k) {
    const std::string n = std::to_string(k);
    params.push_back(P("TSBgv", k, ("Bgv" + n).c_str(), ("Kaplan blade servo point " + n + ", pu").c_str(), kNoDefault));
  }
  params.push_back(P("TSBmax", 0, "Bmax", "Maximum blade adjustment factor", kNoDefault));
  params.push_back(P("TSTblade", 0, "Tblade", "Blade servo time constant, sec", 100));
}

// Missing positions from..to that set value, without a note.
void AddSilentMissing(std::vector<TGEMissing>& missing, int from, int to, double value) {
  // Both ends are included. The rows carry empty notes, so use this where the value is filled
  // without telling the reader; a range with from above to adds nothing.
  for (int p = from; p <= to; ++p) missing.push_back({p, "", value});
}

TGovSheet HYGOVSheet() {
  // 18 parameters here, the gain table at 19 to 30, Hdam at 31, the eight blade values at 32 to 39
  // and the rating at 40. The 12 is the fewest GE values, so the missing positions begin at 13.
  TGovSheet s{"HYGOV", "", 3040, kOwnPTIGE, true, "TTxHYGOVGovernor", TFamily::Hydro, 0,
              {P("TSRperm", 0, "Rperm", kHyRperm, 0.04), P("TSRtemp", 0, "Rtemp", kHyRtemp, 0.3),
               P("TSTr", 0, "Tr", kHyTr, 5, TCheck::Step), P("TSTf", 0, "Tf", kHyTf, 0.05, TCheck::Step),
               P("TSTg", 0, "Tg", kHyTg, 0.5, TCheck::Step),
               P("TSVelm", 0, "Velm", "Maximum gate velocity, pu/sec", 0.2), P("TSGmax", 0, "Gmax", kHyGmax, 1),
               P("TSGmin", 0, "Gmin", kHyGmin, 0), P("TSTw", 0, "Tw", kHyTw, 1, TCheck::Step),
               P("TSAt", 0, "At", kHyAt, 1.2), P("TSDturb", 0, "Dturb", kHyDturb, 0.5), P("TSQnl", 0, "Qnl", kHyQnl, 0.05),
               P("TSTtur", 0, "Ttur", "Turbine trip flag", 0.5),
               P("TSTn", 0, "Tn", "Lag time constant, sec", kNoDefault),
               P("TSTnp", 0, "Tnp", "Lead time constant, sec", kNoDefault), P("TSDb", 1, "db1", kHyDb1, kNoDefault),
               P("TSEps", 0, "Eps", kHyEps, kNoDefault), P("TSDb", 2, "db2", kHyDb2, kNoDefault)},
              40, 39, 12, true};
  // The points are numbered from 0 in this model, so parameter 19 is Gv at sub-index 0 and
  // parameter 30 is Pgv at sub-index 5. The hydro family's header function is what knows this
  // numbering.
  AddGainTable(s.Params, 19, {}, 0);
  s.Params.push_back(P("TSHdam", 0, "Hdam", kHyHdam, 1));
  AddBladeValues(s.Params);
  s.Params.push_back(P("TSTrate", 0, "Trate", kTrate, 0));
  AddSilentMissing(s.Missing, 13, 30, 0);
  // Position 31 is the head at the dam, which reads as 1 when left out, the same as its default;
  // the silent zeros around it leave it out for that reason.
  s.Missing.push_back({31, "", 1});
  AddSilentMissing(s.Missing, 32, 36, 0);
  s.Missing.push_back({37, "", 100});
  return s;
}

// Its time constants reuse the general T field with sub-indices 1 to 6. T1, T2 and T5 carry no
// check, while T3, T4 and T6 must be nonzero multiples of the time step.
TGovSheet HYGOV2Sheet() {
  return {"HYGOV2", "", 3041, kOwnPTI, true, "TTxHYGOV2Governor", TFamily::Hydro, 0,
          {P("TSKp", 0, "Kp", kHyKp, 1), P("TSKi", 0, "Ki", kHyKi, 0), P("TSKa", 0, "Ka", "Governor gain", 0.03),
           P("TST", 1, "T1", "Governor mechanism time constant, sec", 0.3),
           P("TST", 2, "T2", "Turbine power time constant, sec", 200),
           P("TST", 3, "T3", "Turbine exhaust temperature time constant, sec", 2, TCheck::Step),
           P("TST", 4, "T4", "Governor lead time constant, sec", 0.07, TCheck::Step),
           P("TST", 5, "T5", "Governor lag time constant, sec", 1.28),
           P("TST", 6, "T6", "T, sec", 0.64, TCheck::Step), P("TSTr", 0, "Tr", kHyTr, 6.1, TCheck::Step),
           P("TSRtemp", 0, "Rtemp", kHyRtemp, 0.36), P("TSR", 0, "R", kHyRperm, 0.04, TCheck::DroopZero),
           P("TSVgMax", 0, nullptr, nullptr, 0.172), P("TSGmax", 0, "Gmax", kHyGmax, 1),
           P("TSGmin", 0, "Gmin", kHyGmin, 0), P("TSPmax", 0, "Pmax", kHyPmaxGate, kNoDefault)}};
}

TGovSheet HYG3Sheet() {
  // Cflag chooses between two control forms, and the parameters of both are in the record: Ki with
  // K2 and K1 stay in place whichever is chosen. The 23 listed here make the gain table start at
  // 24 and the rating 36.
  TGovSheet s{"HYG3", "", 3042, kOwnGE, true, "TTxHYG3Governor", TFamily::Hydro, 0,
              {P("TSPmax", 0, "Pmax", kHyPmaxGate, 1), P("TSPmin", 0, "Pmin", kHyPminGate, 0),
               P("TSCflag", 0, "Cflag", "Governor control flag, 1=PID, -1=Double Derivative", 1),
               P("TSRgate", 0, "Rgate", "Steady-state droop, pu for governor output feedback", 0),
               P("TSRelec", 0, "Relec", "Steady-state droop, pu, for electric power feedback", 0.05),
               P("TSTd", 0, "Td", kHyTd, 0.05), P("TSTf", 0, "Tf", kHyTf, 0.1), P("TSTp", 0, "Tp", kHyTp, 0.05),
               P("TSVelop", 0, "Velopen", kHyVelop, 0.2), P("TSVelcl", 0, "Velclose", kHyVelcl, -0.2),
               P("TSK", 1, "K1", "Double derivative gain, pu", 0.01),
               P("TSK", 2, "K2", "Double derivative gain, pu, if Cflag = -1", 2.5), P("TSKi", 0, "Ki", kHyKi, 0.5),
               P("TSKg", 0, "Kg", kHyKg, 2), P("TSTt", 0, "Tt", kHyTt, 0.2), P("TSDb", 1, "db1", kHyDb1, 0),
               P("TSEps", 0, "Eps", kHyEps, 0), P("TSDb", 2, "db2", kHyDb2, 0), P("TSTw", 0, "Tw", kHyTw, 1, TCheck::Step),
               P("TSAt", 0, "At", kHyAt, 1.2, TCheck::Step), P("TSDturb", 0, "Dturb", kHyDturb, 0.2),
               P("TSQnl", 0, "Qnl", kHyQnl, 0.08), P("TSH", 0, "H0", "Turbine nominal head, pu", 1)},
              36, 35, 23};
  AddGainTable(s.Params, 24, {});
  s.Params.push_back(P("TSTrate", 0, "Trate", kTrate, 0));
  // The table starts at an even position, so even ones are Gv and odd ones Pgv: 24 gives "
  // [Gv1=0]", 25 gives " [Pgv1=0]" and 35 gives " [Pgv6=0]". Moving the table to an odd start
  // would swap the notes.
  for (int pos = 24; pos <= 35; ++pos) {
    const std::string n = std::to_string((pos - 24) / 2 + 1);
    s.Missing.push_back({pos, pos % 2 == 0 ? " [Gv" + n + "=0]" : " [Pgv" + n + "=0]", 0});
  }
  return s;
}

TGovSheet HYGOV4Sheet() {
  // 17 parameters here, the table at 18 to 29, a second Hdam at 30, the blade values at 31 to 38
  // and the rating at 39. A GE record may stop after 14 values.
  TGovSheet s{"HYGOV4", "", 3044, kOwnGE, true, "TTxHYGOV4Governor", TFamily::Hydro, 0,
              {P("TSTg", 0, "Tg", kHyTg, 0.5, TCheck::Step), P("TSTp", 0, "Tp", kHyTp, 0.1), P("TSUo", 0, "Uo", kUo, 0.2),
               P("TSUc", 0, "Uc", kUc, 0.2), P("TSPmax", 0, "Pmax", kHyPmaxGate, 1), P("TSPmin", 0, "Pmin", kHyPminGate, 0),
               P("TSRperm", 0, "Rperm", kHyRperm, 0.05), P("TSRtemp", 0, "Rtemp", kHyRtemp, 0.3),
               P("TSTr", 0, "Tr", kHyTr, 5, TCheck::Step), P("TSTw", 0, "Tw", kHyTw, 1, TCheck::Step),
               P("TSAt", 0, "At", kHyAt, 1.2), P("TSDturb", 0, "Dturb", kHyDturb, 0.5), P("TSHdam", 0, "Hdam", kHyHdam, 1),
               P("TSQnl", 0, "Qnl", kHyQnl, 0.08), P("TSDb", 1, "db1", kHyDb1, 0), P("TSEps", 0, "Eps", kHyEps, kNoDefault),
               P("TSDb", 2, "db2", kHyDb2, kNoDefault)},
              39, 38, 14};
  AddGainTable(s.Params, 18, {}, 0);
  // The head at the dam appears twice in this record. Sub-index 1 keeps this one apart from
  // parameter 13, which has sub-index 0; with equal sub-indices a lookup would find the first one
  // for both.
  s.Params.push_back(P("TSHdam", 1, "Hdam", kHyHdam, 1));
  AddBladeValues(s.Params);
  s.Params.push_back(P("TSTrate", 0, "Trate", kTrate, 0));
  s.Missing = {{15, " [db1=0]", 0}, {16, " [eps=0]", 0}, {17, " [db2=0]", 0}};
  // Point k takes positions 18 + 2k and 19 + 2k, so gv0 is 18, pgv0 is 19 and pgv5 is 29.
  for (int k = 0; k <= 5; ++k) {
    const std::string n = std::to_string(k);
    s.Missing.push_back({18 + 2 * k, " [gv" + n + "=0]", 0});
    s.Missing.push_back({19 + 2 * k, " [pgv" + n + "=0]", 0});
  }
  // When position 30 is missing it takes the head already read at position 13 and not a fixed
  // number, so the two heads agree. GEDYD_SetMissingParameterDefault looks at these copies before
  // the table of constants.
  s.MissingCopies = {{30, 13}};
  AddSilentMissing(s.Missing, 31, 38, 0);
  return s;
}

// A sheet without defaults: new records are left as they are. The two surge tank areas share one
// field at sub-indices 1 and 2, and the level of the tank's size change is H at sub-index 2.
TGovSheet HYST1Sheet() {
  return {"HYST1", "", 3046, kOwnGE, false, "TTxHYST1Governor", TFamily::Hydro, 0,
          {P("TSTReg", 0, "Treg", kHyTreg, kNoDefault), P("TSRperm", 0, "Rperm", kHyRperm, kNoDefault),
           P("TSKp", 0, "Kp", kHyKp, kNoDefault), P("TSKi", 0, "Ki", kHyKi, kNoDefault),
           P("TSKd", 0, "Kd", kHyKd, kNoDefault), P("TSTa", 0, "Ta", kHyTa, kNoDefault),
           P("TSTb", 0, "Tb", kHyTb, kNoDefault), P("TSVelmax", 0, "Velmax", kHyVelmax, kNoDefault),
           P("TSVelmin", 0, "Velmin", kHyVelmin, kNoDefault), P("TSGmax", 0, "Gmax", kHyGmax, kNoDefault),
           P("TSGmin", 0, "Gmin", kHyGmin, kNoDefault), P("TSPmax", 0, "Pmax", kHyPmaxGate, kNoDefault),
           P("TSPmin", 0, "Pmin", kHyPminGate, kNoDefault),
           P("TSD", 0, nullptr, "Turbine damping coefficient", kNoDefault), P("TSTwp", 0, nullptr, nullptr, kNoDefault),
           P("TSTwt", 0, "Twt", "Tunnel water time constant, sec", kNoDefault),
           P("TSFlos", 0, "Flos", "Tunnel loss coefficient, pu", kNoDefault),
           P("TSAs", 1, "As1", "Area constant of upper surge tank, sec", kNoDefault),
           P("TSAs", 2, "As2", "Area constant of lower surge tank, sec", kNoDefault),
           P("TSH", 2, "H2", "Level of surge tank size change, pu", kNoDefault)}};
}

// T1 may be 0 while T3 and T4 may not, so T1 can be switched off without an error from the range
// check. The rating has no parameter in this model.
TGovSheet IEEEG2Sheet() {
  return {"IEEEG2", "", 3055, kOwnPTI, true, "TTxIEEEG2Governor", TFamily::Plain, 0,
          {P("TSK", 0, "K", kGovGain, 20), P("TST", 1, "T1", "Governor mechanism time constant, sec", 20,
                                              TCheck::StepZero),
           P("TST", 2, "T2", "Turbine power time constant, sec", 25),
           P("TST", 3, "T3", "Turbine exhaust temperature time constant, sec", 0.5, TCheck::Step),
           P("TSPmax", 0, "Pmax", kHyPmaxGate, 1), P("TSPmin", 0, "Pmin", kHyPminGate, 0),
           P("TST", 4, "T4", "Governor lead time constant, sec", 0.8, TCheck::Step)}};
}

TGovSheet IEEEG3Sheet() {
  // The PTI form of a model that also exists in a GE form. Both have the outside name IEEEG3 but
  // their own type, number and engine class, because the parameters after Tw differ: four A
  // coefficients here, turbine gain and multipliers there.
  return {"IEEEG3_PTI", "IEEEG3", 3060, kOwnPTI, true, "TTxIEEEG3Governor", TFamily::Plain, 0,
          {P("TSTg", 0, "Tg", kHyTg, 0.2, TCheck::Step), P("TSTp", 0, "Tp", "Pilot servo valve time constant, sec", 0.04,
                                                        TCheck::Step),
           P("TSUo", 0, "Uo", kUo, 0.1), P("TSUc", 0, "Uc", kUc, -0.1, TCheck::Negative),
           P("TSPmax", 0, "Pmax", kHyPmaxGate, 1), P("TSPmin", 0, "Pmin", kHyPminGate, 0),
           P("TSRperm", 0, "Rperm", kHyRperm, 0.05), P("TSRtemp", 0, "Rtemp", kHyRtemp, 0.5),
           P("TSTr", 0, "Tr", "Dashpot time constant, sec", 5, TCheck::Step), P("TSTw", 0, "Tw", kHyTw, 1, TCheck::Step),
           P("TSA", 11, "A11", "A11", 0.5, TCheck::Step), P("TSA", 13, "A13", "A13", 1),
           P("TSA", 21, "A21", "A21", 1.5), P("TSA", 23, "A23", "A23", 1, TCheck::Step)}};
}

TGovSheet IEEEG3GESheet() {
  // The GE form, with 17 parameters, the gain table at 18 to 29 and the rating at 30. Spare holds
  // a place in the record so that the positions after it keep their numbers.
  TGovSheet s{"IEEEG3_GE", "IEEEG3", 3061, kOwnGE, false, "TTxIEEEG3_GE_Governor", TFamily::Plain, 0,
              {P("TSTg", 0, "Tg", kHyTg, 0.5, TCheck::Step),
               P("TSTp", 0, "Tp", "Pilot servo valve time constant, sec", 0.03), P("TSUo", 0, "Uo", kUo, 0.1),
               P("TSUc", 0, "Uc", kUc, -0.1, TCheck::Negative), P("TSPmax", 0, "Pmax", kHyPmaxGate, 1),
               P("TSPmin", 0, "Pmin", kHyPminGate, 0), P("TSRperm", 0, "Rperm", kHyRperm, 0.05),
               P("TSRtemp", 0, "Rtemp", kHyRtemp, 0.5), P("TSTr", 0, "Tr", "Dashpot time constant, sec", 12, TCheck::Step),
               P("TSTw", 0, "Tw", kHyTw, 2, TCheck::Step), P("TSKturb", 0, "Kturb", "Turbine gain", 1, TCheck::Step),
               P("TSAturb", 0, "Aturb", kHyAturb, -1), P("TSBturb", 0, "Bturb", kHyBturb, 0.5, TCheck::Step),
               P("TSSpare", 0, "Spare", "Unused parameter", kNoDefault), P("TSDb", 1, "db1", kHyDb1, kNoDefault),
               P("TSEps", 0, "Eps", kHyEps, kNoDefault), P("TSDb", 2, "db2", kHyDb2, kNoDefault)},
              30, 29, 13};
  AddGainTable(s.Params, 18, {});
  s.Params.push_back(P("TSTrate", 0, "Trate", kTrate, 0));
  // Covers everything past the 13 required values, the spare, the deadbands and the whole gain
  // table, with 0 and no note.
  AddSilentMissing(s.Missing, 14, 29, 0);
  return s;
}

// PIDGOV's GE record: the time constant of the droop first, the velocities before the gate
// limits, two positions that carry constants, the turbine damping after them and the
// feedback selector last.
std::vector<int> PIDGOVGEPositions() {
  // Index p - 1 holds the parameter of position p. Traced: 1 gives 3 (Treg), 2 gives 2 (Rperm), 3
  // to 7 give 4 to 8, 8 and 9 give 20 and 21, 10 and 11 give 16 and 17, 12 gives 19 (Tw), 13 and
  // 14 give 0, 15 gives 9 (Dturb), 16 to 21 give 10 to 15, 22 gives 18 and 23 gives 1.
  std::vector<int> map;
  for (int p = 1; p <= 23; ++p) {
    if (p == 1) map.push_back(3);
    else if (p == 2) map.push_back(2);
    else if (p <= 7) map.push_back(p + 1);
    else if (p <= 9) map.push_back(p + 12);
    else if (p <= 11) map.push_back(p + 6);
    else if (p == 12) map.push_back(19);
    else if (p <= 14) map.push_back(0);
    else if (p == 15) map.push_back(9);
    else if (p <= 21) map.push_back(p - 6);
    else if (p == 22) map.push_back(18);
    else map.push_back(1);
  }
  return map;
}

TGovSheet PIDGOVSheet() {
  // The parameter order follows the program's own record; the GE order is quite different and
  // lives in the position map. Changing the order here means renumbering the map and CurvePowers.
  // The closing numbers are the rating at 22, 23 GE positions and 21 as the fewest.
  TGovSheet s{"PIDGOV", "", 3047, kOwnPTIGE, true, "TTxPIDGOVGovernor", TFamily::Hydro, 1,
              {P("TSFeedback", 0, "Feedback signal", "Feedback signal: 0=electric power feedback, 1=gate position", 0),
               P("TSRperm", 0, "Rperm", kHyRperm, 0.05), P("TSTReg", 0, "Treg", kHyTreg, 0.1),
               P("TSKp", 0, "Kp", kHyKp, 5), P("TSKi", 0, "Ki", kHyKi, 2), P("TSKd", 0, "Kd", kHyKd, 0.2),
               P("TSTa", 0, "Ta", kHyTa, 0.1, TCheck::Step), P("TSTb", 0, "Tb", kHyTb, 1, TCheck::Step),
               P("TSDturb", 0, "Dturb", kHyDturb, 0), P("TSG", 0, "G0", "Gate opening at speed no load, pu", 0),
               P("TSG", 1, "G1", "Intermediate gate opening", 0.1), P("TSP", 1, "P1", "Power at gate opening G1, pu", 0),
               P("TSG", 2, "G2", "Intermediate gate opening", 0.5),
               P("TSP", 2, "P2", "Power at gate opening G2, pu", 0.47),
               P("TSP", 3, "P3", "Power at full opened gate, pu", 1), P("TSGmax", 0, "Gmax", kHyGmax, 1),
               P("TSGmin", 0, "Gmin", kHyGmin, 0), P("TSAtw", 0, nullptr, nullptr, 1),
               P("TSTw", 0, "Tw", kHyTw, 1.6, TCheck::Step), P("TSVelmax", 0, "Velmax", kHyVelmax, 0.15),
               P("TSVelmin", 0, "Velmin", kHyVelmin, -0.15), P("TSTrate", 0, "Trate", kTrate, 0)},
              22, 23, 21};
  s.GEMin = 21;
  s.GEPositions = PIDGOVGEPositions();
  s.Missing = {{22, " [atw=1]", 1}, {23, " [flag=0]", 0}};
  // Positions 13 and 14 have a 0 in the map, so no parameter could supply a value; they read as 1
  // and 0.
  s.GEConstants = {{13, 1}, {14, 0}};
  // P1, P2 and P3 are parameters 12, 14 and 15. They are interleaved with the gate openings, so
  // the numbers are not consecutive. ParameterCheck runs the curve test when it comes to the last
  // of them.
  s.CurvePowers = {12, 14, 15};
  return s;
}

TGovSheet WPIDHYSheet() {
  // Velmin is the one parameter here that must not be zero yet may have either sign as far as its
  // check goes; its default is -0.2.
  TGovSheet s{"WPIDHY", "", 3049, kOwnPTI, true, "TTxWPIDHYGovernor", TFamily::Hydro, 0,
          {P("TSTReg", 0, "Treg", kHyTreg, 1, TCheck::StepZero), P("TSReg", 0, "Reg", nullptr, 0.05),
           P("TSKp", 0, "Kp", kHyKp, 3), P("TSKi", 0, "Ki", kHyKi, 0.05), P("TSKd", 0, "Kd", kHyKd, 0.1),
           P("TSTa", 0, "Ta", kHyTa, 0.15, TCheck::Step), P("TSTb", 0, "Tb", kHyTb, 0.1, TCheck::Step),
           P("TSVelmax", 0, "Velmax", kHyVelmax, 0.2), P("TSVelmin", 0, "Velmin", kHyVelmin, -0.2, TCheck::NonZero),
           P("TSGmax", 0, "Gmax", kHyGmax, 1), P("TSGmin", 0, "Gmin", kHyGmin, 0),
           P("TSTw", 0, "Tw", kHyTw, 1.06, TCheck::Step), P("TSPmax", 0, "Pmax", kHyPmaxGate, 1.1),
           P("TSPmin", 0, "Pmin", kHyPminGate, 0), P("TSD", 0, nullptr, "Turbine damping coefficient", 0.3),
           P("TSG", 0, "G0", "Gate opening at speed no load, pu", 0.1),
           P("TSG", 1, "G1", "Intermediate gate opening", 0.2), P("TSP", 1, "P1", "Power at gate opening G1, pu", 0.05),
           P("TSG", 2, "G2", "Intermediate gate opening", 0.8), P("TSP", 2, "P2", "Power at gate opening G2, pu", 0.95),
           P("TSP", 3, "P3", "Power at full opened gate, pu", 1)}};
  // P1, P2 and P3 of this record, which lie at 18, 20 and 21 because G2 comes between the first
  // two. Their defaults 0.05, 0.95 and 1 do not trip the test.
  s.CurvePowers = {18, 20, 21};
  return s;
}

TGovSheet WEHGOVSheet() {
  // 20 parameters here and 30 curve values after them. The one integer is the feedback selector in
  // front. The two droops share a field, the gate one at sub-index 1 and the electric power one at
  // 2.
  TGovSheet s{"WEHGOV", "", 3048, kOwnPTI, false, "TTxWEHGOVGovernor", TFamily::Hydro, 1,
              {P("TSFeedback", 0, "Feedback signal", "Feedback signal: 0=electric power feedback, 1=gate position",
                 kNoDefault),
               P("TSRperm", 1, "Rperm Gate", "Rperm Gate", kNoDefault), P("TSRperm", 2, "Rperm PE", "Rperm PE", kNoDefault),
               P("TSTpe", 0, "Tpe", "Tpe", kNoDefault), P("TSKp", 0, "Kp", kHyKp, kNoDefault),
               P("TSKi", 0, "Ki", kHyKi, kNoDefault), P("TSKd", 0, "Kd", kHyKd, kNoDefault), P("TSTd", 0, "Td", kHyTd, kNoDefault),
               P("TSTp", 0, "Tp", kHyTp, kNoDefault), P("TSTdv", 0, "Tdv", "Tdv", kNoDefault),
               P("TSTg", 0, "Tg", kHyTg, kNoDefault), P("TSGtmxop", 0, "GTMXOP", "GTMXOP", kNoDefault),
               P("TSGtmxcl", 0, "GTMXCL", "GTMXCL", kNoDefault), P("TSGmax", 0, "Gmax", kHyGmax, kNoDefault),
               P("TSGmin", 0, "Gmin", kHyGmin, kNoDefault), P("TSDturb", 0, "Dturb", kHyDturb, kNoDefault),
               P("TSTw", 0, "Tw", kHyTw, kNoDefault), P("TSSpeed", 0, "Speed deadband", "Speed deadband", kNoDefault),
               P("TSDpv", 0, " DPV", " DPV", kNoDefault), P("TSDicn", 0, "DICN", "DICN", kNoDefault)}};
  // Gives a curve value the same text as header and description.
  const auto add = [&s](const char* field, int sub, const std::string& text) {
    s.Params.push_back(P(field, sub, text.c_str(), text.c_str(), kNoDefault));
  };
  // The four loops fix the record order: gates at 21 to 25, flows of the gates at 26 to 30, flows
  // of the powers at 31 to 40 and powers at 41 to 50.
  for (int n = 1; n <= 5; ++n) add("TSGate", n, "Gate " + std::to_string(n));
  for (int n = 1; n <= 5; ++n) add("TSFlow", n, "Flow G" + std::to_string(n));
  // Flow uses one field for two curves, so the second one starts at sub-index 11 and leaves 6 to
  // 10 unused.
  for (int n = 11; n <= 20; ++n) add("TSFlow", n, "Flow P" + std::to_string(n));
  for (int n = 1; n <= 10; ++n) add("TSPmech", n, "PMECH " + std::to_string(n));
  // Sub-indices 6 to 10 of the flow field belong to no parameter; closing the field makes their
  // header and description empty in place of a general text.
  s.ClosedFields = {FieldOf("TSFlow")};
  return s;
}

// GPWSCC and G2WSCC share their record but for four values and the defaults.
TGovSheet WSCCHydroSheet(bool pid) {
  // With pid the sheet is GPWSCC, otherwise G2WSCC. Both come to the same layout of 32 parameters,
  // 19 before the table, so the 32 and 31 are shared; the fewest GE values differ, 19 against 16.
  TGovSheet s{pid ? "GPWSCC" : "G2WSCC", "", pid ? 3030 : 3032, kOwnGE, true,
              pid ? "TTxGPWSCCGovernor" : "TTxG2WSCCGovernor", TFamily::WSCC, 0,
              {P("TSPmax", 0, "Pmax", kHyPmaxGate, 1), P("TSPmin", 0, "Pmin", kHyPminGate, 0),
               P("TSR", 0, "R", "Governor control flag", pid ? 0.04 : 0.05), P("TSTd", 0, "Td", kHyTd, pid ? 0.1 : 0),
               P("TSTf", 0, "Tf", kHyTr, 0.1), P("TSTp", 0, "Tp", kHyTg, pid ? 0.1 : 0.35),
               P("TSVelop", 0, "Velopen", kHyVelop, pid ? 0.03 : 0.09),
               P("TSVelcl", 0, "Velclose", kHyVelcl, pid ? -0.03 : -0.14)},
              32, 31, pid ? 19 : 16};
  // Parameters 9 and 10 are where the two records differ in kind: derivative and proportional
  // gain, or K1 and K2. Both branches must add two, or the table would no longer start at 20.
  if (pid) {
    s.Params.push_back(P("TSKd", 0, "Kd", kHyKd, 1.11));
    s.Params.push_back(P("TSKp", 0, "Kp", kHyKp, 5));
  } else {
    s.Params.push_back(P("TSK", 1, "K1", kHP1, 3.6));
    s.Params.push_back(P("TSK", 2, "K2", kLP1, 0.2));
  }
  // The deadbands default to 0 in GPWSCC and are left untouched in G2WSCC, matching the gain table
  // further down.
  const double none = pid ? 0 : kNoDefault;
  for (TGovParam& p :
       std::vector<TGovParam>{P("TSKi", 0, "Ki", kHyKi, pid ? 0.36 : 1), P("TSKg", 0, "Kg", kHyKg, pid ? 2.5 : 3),
                              P("TSTturb", 0, "Tturb", kHyTturb, pid ? 2.84 : 0.8, TCheck::Step),
                              P("TSAturb", 0, "Aturb", kHyAturb, pid ? 0 : -1),
                              P("TSBturb", 0, "Bturb", kHyBturb, pid ? 1 : 0.5, TCheck::Step),
                              P("TSTt", 0, "Tt", kHyTt, pid ? 0.2 : 0.02), P("TSDb", 1, "db1", kHyDb1, none),
                              P("TSEps", 0, "Eps", "Unintentional db hysteresis, Hz", none),
                              P("TSDb", 2, "db2", kHyDb2, none)})
    s.Params.push_back(std::move(p));
  AddGainTable(s.Params, 20, pid ? std::vector<double>(12, 0.0) : std::vector<double>{});
  s.Params.push_back(P("TSMWCap", 0, "MWCap", "Turbine Rating, MW", kNoDefault));
  // G2WSCC may stop after 16 values, so its three deadband positions need defaults; GPWSCC
  // requires 19 and has none of them to fill.
  if (!pid) s.Missing = {{17, " [db1=0]", 0}, {18, " [eps=0]", 0}, {19, " [db2=0]", 0}};
  AddSilentMissing(s.Missing, 20, 31, 0);
  return s;
}

TGovSheet WESGOVSheet() {
  // The droop has no range check here. Ti must be a nonzero multiple of the time step, while T1
  // and T2 may also be 0.
  TGovSheet s{"WESGOV", "", 3200, kOwnPTI, true, "TTxWESGovGovernor", TFamily::Hydro, 0,
              {P("TSDeltaTc", 0, "Delta TC", "Delta t sample for controls, sec", 0.1),
               P("TSDeltaTp", 0, "Delta TP", "Delta t sample for PE, sec", 0.25),
               P("TSDroop", 0, "Droop", nullptr, 0.04), P("TSKp", 0, "Kp", kHyKp, 7.66),
               P("TSTi", 0, "Ti", nullptr, 1.6, TCheck::Step), P("TST", 1, "T1", "", 0.5, TCheck::StepZero),
               P("TST", 2, "T2", "", 0.59, TCheck::StepZero), P("TSAlim", 0, "Alim", "Alim", 0.1),
               P("TSTpe", 0, "Tpe", "Tpe", 0.1)}};
  // The sample-and-hold counters are headed although no parameter holds them.
  s.Texts = {{"TSCounter", 1, "Control counter", "Counter for control sample - hold"},
             {"TSCounter", 2, "PELEC counter", "Counter for PELEC sample - hold"}};
  return s;
}

// ---- WSIEG1, URGS3T, GAST_GE, WSHYDD and WSHYGP ----

TGovSheet WSIEG1Sheet() {
  // 23 parameters from the lists below, a five-point gain table at 24 to 33 and IBlock at 34.
  // Texts are null throughout, so the wind family and the governor table supply them.
  TGovSheet s{"WSIEG1", "", 3700, kOwnPTI, true, "TTxWSIEG1Governor", TFamily::Wind, 0, {}};
  const std::vector<std::pair<const char*, int>> fields = {
      {"TSK", 0}, {"TST", 1}, {"TST", 2}, {"TST", 3}, {"TSUo", 0}, {"TSUc", 0}, {"TSPmax", 0}, {"TSPmin", 0},
      {"TST", 4}, {"TSK", 1}, {"TSK", 2}, {"TST", 5}, {"TSK", 3}, {"TSK", 4}, {"TST", 6}, {"TSK", 5},
      {"TSK", 6}, {"TST", 7}, {"TSK", 7}, {"TSK", 8}, {"TSDb", 1}, {"TSErr", 0}, {"TSDb", 2}};
  // Runs in parallel with fields and is indexed by the same k, so both lists need 23 entries in
  // the same order.
  const double defaults[] = {20, 0.2, 0, 0.15, 0.2, -1, 1, 0, 0.1, 0.5, 0, 3, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::size_t k = 0; k < fields.size(); ++k) {
    // k counts from 0: 3 is T3 and 5 is Uc, the closing velocity, which must be below 0. Inserting
    // a field before them means moving these two numbers.
    const TCheck check = k == 3 ? TCheck::Step : (k == 5 ? TCheck::Negative : TCheck::None);
    s.Params.push_back(P(fields[k].first, fields[k].second, nullptr, nullptr, defaults[k], check));
  }
  // Five points, so ten defaults: (0, 0), (1, 1) and three points left at zero.
  AddGainTable(s.Params, 24, {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}, 1, 5);
  s.Params.push_back(P("TSIBlock", 0, nullptr, nullptr, 0));
  s.SecondGenerator = true;
  return s;
}

// URGS3T and GAST_GE: GAST_GE carries a sixth curve point before Ka.
TGovSheet URGS3TSheet(bool ge) {
  // One builder for two models. The six-point curve of the GE form moves the last four parameters
  // from 30 to 33 up to 32 to 35, so the sheets agree up to parameter 29 and differ after it.
  TGovSheet s{ge ? "GAST_GE" : "URGS3T", ge ? "GAST" : "", ge ? 3801 : 3800, ge ? kOwnGE : kOwnPTI, true,
              ge ? "TTxGASTGEGovernor" : "TTxURGS3TGovernor", TFamily::Plain, 0, {}};
  const TCheck st = TCheck::Step, no = TCheck::None;
  const std::vector<TGovParam> head = {
      P("TSR", 0, nullptr, nullptr, 0.05, TCheck::DroopZero), P("TST", 1, nullptr, nullptr, 0.4, st),
      P("TST", 2, nullptr, nullptr, 0.5, st),      P("TST", 3, nullptr, nullptr, 3, st),
      P("TSLmax", 0, nullptr, nullptr, 1, no),     P("TSKt", 0, nullptr, nullptr, 3, no),
      P("TSVmax", 0, nullptr, nullptr, 1.5, no),   P("TSVmin", 0, nullptr, nullptr, 0, no),
      P("TSDturb", 0, nullptr, nullptr, 0, no),    P("TSFidle", 0, nullptr, nullptr, 0.2, no),
      P("TSRmax", 0, nullptr, nullptr, 1, no),     P("TSLinc", 0, nullptr, nullptr, 0.05, st),
      P("TSTltr", 0, nullptr, nullptr, 5, st),     P("TSLtrat", 0, nullptr, nullptr, 0.005, no),
      P("TSA", 0, nullptr, nullptr, 0, no),        P("TSB", 0, nullptr, nullptr, 1, st),
      P("TSDb", 1, nullptr, nullptr, 0, no),       P("TSErr", 0, nullptr, nullptr, 0, no),
      P("TSDb", 2, nullptr, nullptr, 0, no)};
  s.Params = head;
  std::vector<double> curve{0, 0, 1.3, 1.3, 0, 0, 0, 0, 0, 0};
  // The sixth point is added as zeros before AddGainTable runs, which would otherwise read past
  // the end of the ten values.
  if (ge) curve.insert(curve.end(), {0, 0});
  AddGainTable(s.Params, 20, curve, 1, ge ? 6 : 5);
  // T4 and T5 are the two TST entries, added with sub-index 0 and numbered just below. Counted
  // from the end, the rating is last, T5 second to last and T4 third to last, which holds for both
  // curve lengths.
  for (const char* f : {"TSKa", "TST", "TST", "TSMWCap"}) s.Params.push_back(P(f, 0, nullptr, nullptr, 0));
  s.Params[s.Params.size() - 3].Sub = 4;
  s.Params[s.Params.size() - 2].Sub = 5;
  if (ge) {
    // Valid for the six-point form: 19 parameters, 12 curve values, Ka, T4 and T5 end at 34, and
    // the rating follows at 35. At least 14 values must be present, so the missing table starts at
    // 15.
    s.GEMWCap = 35;
    s.GEMax = 34;
    s.MinSingles = 14;
    s.Missing = {{15, " [a=0]", 0}, {16, " [b=0]", 0}, {17, " [db1=0]", 0}, {18, " [eps=0]", 0}, {19, " [db2=0]", 0}};
    AddSilentMissing(s.Missing, 20, 34, 0);
  }
  return s;
}

// WSHYDD and WSHYGP: the same record but for values 4 to 7 and the defaults.
TGovSheet WSHydroSheet(bool pid) {
  // WSHYGP with pid, WSHYDD without. Parameters 1 to 3 and 8 onward hold the same fields in both,
  // with some other defaults; the rating is parameter 30.
  TGovSheet s{pid ? "WSHYGP" : "WSHYDD", "", pid ? 3810 : 3805, kOwnPTI, true,
              pid ? "TTxWSHYGPGovernor" : "TTxWSHYDDGovernor", TFamily::Hydro, 0,
              {P("TSDb", 1, nullptr, nullptr, 0), P("TSErr", 0, nullptr, nullptr, 0),
               P("TSTd", 0, nullptr, nullptr, pid ? 0.05 : 0)}};
  // Both branches add four parameters, which keeps R at 8 and the table at 17. The filter Tf is
  // parameter 5 in both, while Ki is 4 in one and 7 in the other.
  if (pid) {
    for (TGovParam& p : std::vector<TGovParam>{P("TSKi", 0, nullptr, nullptr, 2), P("TSTf", 0, nullptr, nullptr, 0.1),
                                               P("TSKd", 0, nullptr, nullptr, 0.01), P("TSKp", 0, nullptr, nullptr, 5)})
      s.Params.push_back(std::move(p));
  } else {
    for (TGovParam& p : std::vector<TGovParam>{P("TSK", 1, nullptr, nullptr, 3), P("TSTf", 0, nullptr, nullptr, 0.1),
                                               P("TSK", 2, nullptr, nullptr, 2), P("TSKi", 0, nullptr, nullptr, 1.6)})
      s.Params.push_back(std::move(p));
  }
  for (TGovParam& p : std::vector<TGovParam>{
           P("TSR", 0, nullptr, nullptr, 0.05, TCheck::DroopZero), P("TSTt", 0, nullptr, nullptr, pid ? 0.2 : 0),
           P("TSKg", 0, nullptr, nullptr, 2), P("TSTp", 0, nullptr, nullptr, pid ? 0.1 : 0.15),
           P("TSVelop", 0, nullptr, nullptr, pid ? 0.2 : 0.1), P("TSVelcl", 0, nullptr, nullptr, pid ? 0.2 : 0.1),
           P("TSPmax", 0, nullptr, nullptr, 1), P("TSPmin", 0, nullptr, nullptr, 0), P("TSDb", 2, nullptr, nullptr, 0)})
    s.Params.push_back(std::move(p));
  AddGainTable(s.Params, 17, {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}, 1, 5);
  s.Params.push_back(P("TSAturb", 0, nullptr, nullptr, pid ? 0 : -1));
  s.Params.push_back(P("TSBturb", 0, nullptr, nullptr, 0.5, TCheck::Step));
  // The turbine time constant must be a nonzero multiple of the step in WSHYDD, and is left to the
  // inherited check in WSHYGP.
  s.Params.push_back(P("TSTturb", 0, nullptr, nullptr, 1.5, pid ? TCheck::None : TCheck::Step));
  s.Params.push_back(P("TSTrate", 0, nullptr, nullptr, 0));
  return s;
}

// ---- The BPA card governors ----

constexpr unsigned kGovernorBPASupport = KyTSSupportOwn | KyTSSupportBPA;

// Leaves the description null. For this family the descriptor then answers from
// GovernorBPADescription and stops there, so a field missing from that list shows no description.
TGovParam GovernorBPAParam(const char* field, int sub, const char* header, double def, TCheck check = TCheck::None) {
  return P(field, sub, header, nullptr, def, check);
}

// Fixes what the card governors share: no other outside name, the same support mask, full support
// and the BPA family. The parameters are taken by value and moved, so callers hand over their
// vector.
TGovSheet GovernorBPASheet(const char* type, int id, const char* engine, int integers, std::vector<TGovParam> params) {
  return {type, "", id, kGovernorBPASupport, true, engine, TFamily::BPA, integers, std::move(params)};
}

// The first six parameters of the GW and GS governors.
std::vector<TGovParam> GovernorBPAGTHead(double t3) {
  // The default of T3 is the one thing that differs: 0 for the GW governor and 0.5 for the GS
  // ones. The six must come first, as the callers append from parameter 7 on.
  return {GovernorBPAParam("TSPmax", 0, "Pmax", 1), GovernorBPAParam("TSPmin", 0, "Pmin", 0),
          GovernorBPAParam("TSR", 0, "R", 0.05, TCheck::Droop), GovernorBPAParam("TST", 1, "T1", 0),
          GovernorBPAParam("TST", 2, "T2", 0),      GovernorBPAParam("TST", 3, "T3", t3)};
}

// Parameters 7 to 10 of the GS governors.
void GovernorBPAGSValve(std::vector<TGovParam>& params) {
  // Null headers let the governor table name the two velocities. Opening comes before closing
  // here, the reverse of GovernorBPAGate.
  params.push_back(GovernorBPAParam("TSVELopen", 0, nullptr, 0.1));
  params.push_back(GovernorBPAParam("TSVELclose", 0, nullptr, 1));
  params.push_back(GovernorBPAParam("TSEpsilon", 0, "Epsilon(e)", 0));
  params.push_back(GovernorBPAParam("TSTch", 0, "Tch", 0.2));
}

// The seven parameters of the TB card, with their defaults; the governor-card parameters of
// the multi-card forms take none.
void GovernorBPATBTail(std::vector<TGovParam>& params) {
  // Appended after the governor card's parameters, so these seven are the last ones of a
  // multi-card record and the ones that get defaults: in GLTB they are 12 to 18.
  params.push_back(GovernorBPAParam("TSTch", 0, "Tch", 0.2));
  params.push_back(GovernorBPAParam("TSFhp", 0, "Fhp", 0.33));
  params.push_back(GovernorBPAParam("TSTrh", 0, "Trh", 10));
  params.push_back(GovernorBPAParam("TSFip", 0, "Fip", 0.67));
  params.push_back(GovernorBPAParam("TSTco", 0, "Tco", 0));
  params.push_back(GovernorBPAParam("TSFlp", 0, "Flp", 0));
  params.push_back(GovernorBPAParam("TSLambda", 0, "Lambda", 1));
}

// The parameters of the multi-card forms before the TB card: field, sub-index, header (null:
// the field's caption); none takes a default.
std::vector<TGovParam> GovernorBPANoDefaults(const std::vector<std::tuple<const char*, int, const char*>>& rows) {
  std::vector<TGovParam> params;
  // The rows are written before this call because several builders append to one row list; their
  // order becomes the parameter order. The NaN default leaves the record's values alone.
  for (const auto& [field, sub, header] : rows) params.push_back(GovernorBPAParam(field, sub, header, kNoDefault));
  return params;
}

// The PID rows of GJ, GK and GI: KP, KD, KI, INTG_MAX, INTG_MIN, PID_MAX, PID_MIN at Sub.
void GovernorBPAPID(std::vector<std::tuple<const char*, int, const char*>>& rows, int sub,
                    const std::vector<const char*>& headers) {
  // The headers are matched by position with these seven fields, so a header list must have seven
  // entries. Controllers in one record reuse the fields and differ by sub, which is what keeps
  // ParamOf from mixing them up.
  const char* const fields[] = {"TSKp", "TSKd", "TSKi", "TSINTG_MAX", "TSINTG_MIN", "TSPID_MAX", "TSPID_MIN"};
  for (std::size_t k = 0; k < 7; ++k) rows.emplace_back(fields[k], sub, headers[k]);
}

// 1 and 2 select the numbered headers, any other number the plain ones. The lists are function
// statics, so the returned reference stays valid.
const std::vector<const char*>& GovernorBPAPIDHeaders(int n) {
  static const std::vector<const char*> one = {"KP1", "KD1", "KI1", "INTG_MAX1", "INTG_MIN1", "PID_MAX1", "PID_MIN1"};
  static const std::vector<const char*> two = {"KP2", "KD2", "KI2", "INTG_MAX2", "INTG_MIN2", "PID_MAX2", "PID_MIN2"};
  static const std::vector<const char*> plain = {"Kp", "Kd", "Ki", "INTG_MAX", "INTG_MIN", "PID_MAX", "PID_MIN"};
  return n == 1 ? one : (n == 2 ? two : plain);
}

// Tc, To, VELclose, VELopen, Pmax, Pmin of the multi-card forms.
void GovernorBPAGate(std::vector<std::tuple<const char*, int, const char*>>& rows) {
  // Six rows in card order, with closing before opening. The null headers leave the velocities to
  // the governor table.
  rows.emplace_back("TSTc", 0, "Tc");
  rows.emplace_back("TSTo", 0, "To");
  rows.emplace_back("TSVELclose", 0, nullptr);
  rows.emplace_back("TSVELopen", 0, nullptr);
  rows.emplace_back("TSPmax", 0, "Pmax");
  rows.emplace_back("TSPmin", 0, "Pmin");
}

TGovSheet BPAGGSheet() {
  // Divides by its droop, so R must be above 0, whereas the droop of BPA_GH below is unchecked.
  return GovernorBPASheet("BPA_GG", 3900, "TTxBPA_GG_Governor", 0,
                          {GovernorBPAParam("TSPmax", 0, "Pmax", 1), GovernorBPAParam("TSR", 0, "R", 0.05, TCheck::Droop),
                           GovernorBPAParam("TST", 1, "T1", 0), GovernorBPAParam("TST", 2, "T2", 0),
                           GovernorBPAParam("TST", 3, "T3", 0.5), GovernorBPAParam("TST", 4, "T4", 0),
                           GovernorBPAParam("TST", 5, "T5", 1), GovernorBPAParam("TSF", 0, "F", 0.5)});
}

TGovSheet BPAGHSheet() {
  // Tg is the one checked parameter, a nonzero multiple of the time step. Half the water time
  // constant has a field of its own, so the value is stored halved: 0.5 stands for a water
  // starting time of 1 second.
  return GovernorBPASheet("BPA_GH", 3910, "TTxBPA_GH_Governor", 0,
                          {GovernorBPAParam("TSPmax", 0, "Pmax", 1), GovernorBPAParam("TSR", 0, "R", 0.05),
                           GovernorBPAParam("TSTg", 0, "Tg", 0.5, TCheck::Step), GovernorBPAParam("TSTp", 0, "Tp", 0.05),
                           GovernorBPAParam("TSTd", 0, "Td", 5), GovernorBPAParam("TSTw2", 0, "Tw/2", 0.5),
                           GovernorBPAParam("TSVelcl", 0, "Velclose", 0.2), GovernorBPAParam("TSVelop", 0, "Velopen", 0.3),
                           GovernorBPAParam("TSDd", 0, "Dd", 0.3), GovernorBPAParam("TSEpsilon", 0, "Epsilon(e)", 0)});
}

TGovSheet BPAGWTWSheet() {
  // The six shared parameters with T3 at 0, then Tw/2 as the seventh.
  std::vector<TGovParam> params = GovernorBPAGTHead(0);
  params.push_back(GovernorBPAParam("TSTw2", 0, "Tw/2", 0.5));
  return GovernorBPASheet("BPA_GWTW", 3930, "TTxBPA_GWTW_Governor", 0, std::move(params));
}

TGovSheet BPAGSTASheet() {
  // Six shared parameters, four valve parameters and K1, eleven in all. The valve part must follow
  // the head directly, as it is meant for places 7 to 10.
  std::vector<TGovParam> params = GovernorBPAGTHead(0.5);
  GovernorBPAGSValve(params);
  params.push_back(GovernorBPAParam("TSK", 1, "K1", 1));
  return GovernorBPASheet("BPA_GSTA", 3932, "TTxBPA_GSTA_Governor", 0, std::move(params));
}

TGovSheet BPAGSTBSheet() {
  std::vector<TGovParam> params = GovernorBPAGTHead(0.5);
  GovernorBPAGSValve(params);
  // The turbine part repeats the TB card without its Tch, since GovernorBPAGSValve has already
  // added one; calling GovernorBPATBTail here would put Tch into the record twice.
  for (const auto& [field, header, def] : std::vector<std::tuple<const char*, const char*, double>>{
           {"TSFhp", "Fhp", 0.33}, {"TSTrh", "Trh", 10}, {"TSFip", "Fip", 0.67}, {"TSTco", "Tco", 0},
           {"TSFlp", "Flp", 0}, {"TSLambda", "Lambda", 1}})
    params.push_back(GovernorBPAParam(field, 0, header, def));
  return GovernorBPASheet("BPA_GSTB", 3934, "TTxBPA_GSTB_Governor", 0, std::move(params));
}

TGovSheet BPAGSTCSheet() {
  std::vector<TGovParam> params = GovernorBPAGTHead(0.5);
  GovernorBPAGSValve(params);
  // Two reheaters share the field TSTrh, the first at sub-index 1 and the second at 2. Fvhp and
  // Trh1 default to 0, so a new record starts with the values of a single reheat.
  for (const auto& [field, sub, header, def] : std::vector<std::tuple<const char*, int, const char*, double>>{
           {"TSFvhp", 0, "Fvhp", 0}, {"TSTrh", 1, "Trh1", 0}, {"TSFhp", 0, "Fhp", 0.33}, {"TSTrh", 2, "Trh2", 10},
           {"TSFip", 0, "Fip", 0.67}, {"TSTco", 0, "Tco", 0}, {"TSFlp", 0, "Flp", 0}})
    params.push_back(GovernorBPAParam(field, sub, header, def));
  return GovernorBPASheet("BPA_GSTC", 3936, "TTxBPA_GSTC_Governor", 0, std::move(params));
}

TGovSheet BPAGLTBSheet() {
  // Eleven governor-card parameters without defaults, then the seven of the TB card with them, 18
  // in all.
  std::vector<TGovParam> params = GovernorBPANoDefaults(
      {{"TSPe", 0, "Pe"}, {"TSK", 0, "K"}, {"TSEpsilon", 0, "Epsilon(e)"}, {"TSTr", 0, "Tr"}, {"TSTb", 0, "Tb"},
       {"TSTo", 0, "To"}, {"TSTc", 0, "Tc"}, {"TSVELclose", 0, nullptr}, {"TSVELopen", 0, nullptr},
       {"TSPmax", 0, "Pmax"}, {"TSPmin", 0, "Pmin"}});
  GovernorBPATBTail(params);
  return GovernorBPASheet("BPA_GLTB", 3940, "TTxBPA_GLTB_Governor", 0, std::move(params));
}

// GJ and GK after their power-loop rows: the speed limits, the gate, the valve loop and the
// TB card.
TGovSheet GovernorBPAGJGKSheet(const char* type, int id, const char* engine, int integers,
                               std::vector<std::tuple<const char*, int, const char*>> rows) {
  // Takes the rows by value and extends them, so the caller's own rows stay in front: GJ brings 12
  // and GK 13. This adds 16 and the TB card 7, which makes 35 and 36 parameters.
  rows.emplace_back("TSDeltaMW_MAX", 0, "DeltaW-max");
  rows.emplace_back("TSDeltaMW_MIN", 0, "DeltaW-min");
  GovernorBPAGate(rows);
  rows.emplace_back("TST", 2, "T2");
  // The valve loop's controller goes to sub-index 2, because the caller's power loop already uses
  // the same fields at 1.
  GovernorBPAPID(rows, 2, GovernorBPAPIDHeaders(2));
  std::vector<TGovParam> params = GovernorBPANoDefaults(rows);
  GovernorBPATBTail(params);
  return GovernorBPASheet(type, id, engine, integers, std::move(params));
}

TGovSheet BPAGJGATBSheet() {
  std::vector<std::tuple<const char*, int, const char*>> rows = {
      {"TSControlMode", 0, "Control Mode"}, {"TST", 1, "T1"}, {"TSEpsilon", 0, "Epsilon(e)"}, {"TSK", 1, "K1"}};
  GovernorBPAPID(rows, 1, GovernorBPAPIDHeaders(1));
  // K2 follows the controller here, while GK has it before the controller; the order is that of
  // the record, so the two lists cannot be shared.
  rows.emplace_back("TSK", 2, "K2");
  return GovernorBPAGJGKSheet("BPA_GJGATB", 3942, "TTxBPA_GJGATB_Governor", 1, std::move(rows));
}

TGovSheet BPAGKGATBSheet() {
  std::vector<std::tuple<const char*, int, const char*>> rows = {
      {"TSControlSelect", 0, nullptr}, {"TSControlMode", 0, "Control Mode"}, {"TSTw", 0, "Tw"},
      {"TSEpsilon", 0, "Epsilon(e)"},  {"TSK", 1, "K1"},                     {"TSK", 2, "K2"}};
  GovernorBPAPID(rows, 1, GovernorBPAPIDHeaders(1));
  return GovernorBPAGJGKSheet("BPA_GKGATB", 3944, "TTxBPA_GKGATB_Governor", 2, std::move(rows));
}

TGovSheet BPAGIGATBSheet() {
  // The two breaker switches lead the list because the sheet declares two integers. The record has
  // 37 rows and the 7 of the TB card, 44 parameters.
  std::vector<std::tuple<const char*, int, const char*>> rows = {{"TSLoadBreaker", 0, "LoadBreaker"},
                                                                 {"TSPressBreaker", 0, "PressBreaker"},
                                                                 {"TST", 1, "T1"},
                                                                 {"TSEpsilon", 0, "Epsilon(e)"},
                                                                 {"TSK", 0, "K"}};
  GovernorBPAPID(rows, 1, GovernorBPAPIDHeaders(1));
  rows.emplace_back("TSDeltaMW_MAX", 0, "DeltaW-max");
  rows.emplace_back("TSDeltaMW_MIN", 0, "DeltaW-min");
  GovernorBPAPID(rows, 2, GovernorBPAPIDHeaders(2));
  rows.emplace_back("TSCon_Max", 0, "CON_MAX");
  rows.emplace_back("TSCon_Min", 0, "CON_MIN");
  GovernorBPAGate(rows);
  rows.emplace_back("TST", 2, "T2");
  // Three controllers share the same seven fields: sub-index 1 and 2 with numbered headers and
  // this one at 0 with the plain headers.
  GovernorBPAPID(rows, 0, GovernorBPAPIDHeaders(0));
  std::vector<TGovParam> params = GovernorBPANoDefaults(rows);
  GovernorBPATBTail(params);
  return GovernorBPASheet("BPA_GIGATB", 3946, "TTxBPA_GIGATB_Governor", 2, std::move(params));
}

// The descriptions every BPA governor shows (its field types outside them have none).
std::u16string GovernorBPADescription(std::uint16_t t, int l) {
  // A sub-index of -1 matches every sub-index of the field; the time constants T1 to T5 are listed
  // one by one. T6 would match no row and get an empty description.
  static const std::vector<std::tuple<const char*, int, const char*>> rows = {
      {"TST", 1, "Control time, sec"},
      {"TST", 2, "Hydro reset time, zero if stream unit, sec"},
      {"TST", 3, "Servo time constant, or hydro gate time constant, sec"},
      {"TST", 4, "Steam valve bowl time constant; zero if hydro unit, sec"},
      {"TST", 5, "1/2 hydro water hammer time constant or steam reheat time constant, sec"},
      {"TSPmax", -1, "Maximum per unit (gen MVA base) power output of turbine"},
      {"TSR", -1, "Steady-state droop"},
      {"TSTd", -1, "Dashpot time constant, sec"},
      {"TSTg", -1, "Governor response time, sec"},
      {"TSTp", -1, "Pilot valve time constant, sec"},
      {"TSVelcl", -1, "Maximum gate closing velocity in unit gate per second"},
      {"TSVelop", -1, "Maximum gate opening velocity in per unit gate per second"},
      {"TSF", -1, "Is -2 for hydro, or (shaft capacity ahead of reheater)/(total shaft capacity) for steam"},
      {"TSTw2", -1, "Half of the water starting time constant, sec"},
      {"TSDd", -1, "Temporary speed droop"}};
  for (const auto& [field, sub, text] : rows)
    if (FieldOf(field) == t && (sub < 0 || sub == l)) return UTF8ToWide(text);
  return {};
}

// ---- The descriptor ----

const std::vector<std::uint16_t>& PowerBaseFields() {
  // Looked up once and kept. FamilyBaseInfo copies the list into each governor's description, so a
  // field added here applies to the sheet models and the bases alike.
  static const std::vector<std::uint16_t> fields = {FieldOf("TSPmax"), FieldOf("TSPmin"), FieldOf("TSVmax"),
                                                    FieldOf("TSVmin"), FieldOf("TSDh")};
  return fields;
}

// Descriptor of a governor type. It answers headers and descriptions by going from the special to
// the general: the parameter's own text, the sheet's extra texts, the closed fields, the family,
// the governor table and last the base class. Family bases have no sheet and begin at the family
// step. The objects are function statics and hold a maker that refers back to them, so they must
// not be copied or moved.
class TTSGovernorClass : public TTSModelClass {
 public:
  // For the family bases, whose description is ready at once; they pass std::nullopt for the
  // sheet.
  TTSGovernorClass(TKyObjectClassSpec spec, TTSModelInfo info, std::optional<TGovSheet> sheet, TFamily family)
      : TTSModelClass(std::move(spec), std::move(info)), sheet_(std::move(sheet)), family_(family) {}
  // A model of a sheet: the sheet and the description made from it are made when the type is
  // first read.
  TTSGovernorClass(TKyObjectClassSpec spec, TGovSheet (*makeSheet)(), TTSModelInfo (*makeInfo)(const TGovSheet&),
                   TFamily family, const char* modelType)
      : TTSModelClass(std::move(spec), "Governor", modelType,
                      [this, makeSheet, makeInfo] {
                        // The sheet is stored before the description is made from it, so once
                        // Info() has run both are there. This is why the accessors below call
                        // Info() before they look at sheet_.
                        sheet_ = makeSheet();
                        return makeInfo(*sheet_);
                      }),
        family_(family) {}
  const TGovSheet* Sheet() const {
    // Called for its effect: it makes the sheet on first use. Without it a class not yet read
    // would look like a base without a sheet.
    Info();
    return sheet_ ? &*sheet_ : nullptr;
  }

  // Example: in CRCMGV, F at sub-index 1 has its own header "F(HP)" and ends at the first step; in
  // GGOV1, R has a null header, no family text and so gets the governor table's. A set but empty
  // header also ends the search.
  std::u16string SGGetColHeader(std::uint16_t t, int l, const IKyObjectDataModel* model) const override {
    if (const TGovParam* p = ParamOf(t, l))
      if (p->Header) return UTF8ToWide(*p->Header);
    if (const TGovText* own = TextOf(t, l)) return UTF8ToWide(own->Header);
    // A closed field shows its listed sub-indices and nothing else. The test for a parameter lets
    // one with an unset header go on to the tables.
    if (IsClosed(t) && ParamOf(t, l) == nullptr) return {};
    if (family_ == TFamily::Hydro)
      if (const std::optional<std::string> text = HydroFamilyHeader(t, l)) return UTF8ToWide(*text);
    if (const TGovernorFieldText* row = GovernorFieldTextOf(t))
      if (const std::optional<std::string> text = row->Header.TextAt(l)) return UTF8ToWide(*text);
    return TTSModelClass::SGGetColHeader(t, l, model);
  }

  // The same order as for headers, with more families taking part. WSCC and the gas turbines have
  // descriptions of their own but no headers of their own.
  std::u16string sgGetFieldDescription(std::uint16_t t, int l) const override {
    if (const TGovParam* p = ParamOf(t, l))
      if (p->Description) return UTF8ToWide(*p->Description);
    if (const TGovText* own = TextOf(t, l)) return UTF8ToWide(own->Description);
    if (IsClosed(t) && ParamOf(t, l) == nullptr) return {};
    // Returns even when the text is empty, so for this family neither the governor table nor the
    // base class is asked.
    if (family_ == TFamily::BPA) return GovernorBPADescription(t, l);
    if (family_ == TFamily::GasTurbine)
      if (const std::optional<std::string> text = GasTurbineFamilyDescription(t, l)) return UTF8ToWide(*text);
    if (family_ == TFamily::Wind)
      if (const std::optional<std::string> text = WindFamilyDescription(t, l)) return UTF8ToWide(*text);
    if (family_ == TFamily::Hydro)
      if (const std::optional<std::string> text = HydroFamilyDescription(t, l)) return UTF8ToWide(*text);
    if (family_ == TFamily::WSCC)
      if (const std::optional<std::string> text = WSCCFamilyDescription(t, l)) return UTF8ToWide(*text);
    if (const TGovernorFieldText* row = GovernorFieldTextOf(t))
      if (const std::optional<std::string> text = row->Description.TextAt(l)) return UTF8ToWide(*text);
    return TTSModelClass::sgGetFieldDescription(t, l);
  }

 protected:
  // The generator's post-contingency AGC setting is shown on every governor as the
  // generator shows it.
  std::u16string OwnFieldAvail(std::uint16_t t, int l, int& highest) const override {
    // Asks the generator's class with no data model, because the descriptor stands for a type and
    // has no record at hand.
    if (t == kPostCTGPreventAGC) return TGen::StaticClass().SGGetFieldAvail(t, l, highest, nullptr);
    return TTSModelClass::OwnFieldAvail(t, l, highest);
  }
  std::u16string OwnFieldHeader(std::uint16_t t, int l) const override {
    if (t == kPostCTGPreventAGC) return TGen::StaticClass().SGGetColHeader(t, l, nullptr);
    return TTSModelClass::OwnFieldHeader(t, l);
  }
  std::u16string OwnFieldDescription(std::uint16_t t, int l) const override {
    if (t == kPostCTGPreventAGC) return TGen::StaticClass().sgGetFieldDescription(t, l);
    return TTSModelClass::OwnFieldDescription(t, l);
  }

 private:
  // Finds the parameter by field and sub-index together, since many parameters share a field: in
  // TGOV1, T1, T2 and T3 are one field at 1, 2 and 3. Null also when the class has no sheet.
  const TGovParam* ParamOf(std::uint16_t t, int l) const {
    Info();
    if (!sheet_) return nullptr;
    for (const TGovParam& p : sheet_->Params)
      if (p.Field == t && p.Sub == l) return &p;
    return nullptr;
  }
  // Finds the texts of fields that are shown although no parameter holds them; WESGOV's two
  // counters are the case in use.
  const TGovText* TextOf(std::uint16_t t, int l) const {
    Info();
    if (!sheet_) return nullptr;
    for (const TGovText& text : sheet_->Texts)
      if (FieldOf(text.Field) == t && text.Sub == l) return &text;
    return nullptr;
  }
  // Without a sheet nothing is closed, so the family bases go on to the general texts.
  bool IsClosed(std::uint16_t t) const {
    Info();
    return sheet_ && std::find(sheet_->ClosedFields.begin(), sheet_->ClosedFields.end(), t) != sheet_->ClosedFields.end();
  }

  // Made with the description for a model of a sheet (the class is a constant made before it
  // is first read).
  mutable std::optional<TGovSheet> sheet_;
  // Handed over by the registration and not read from the sheet, so the bases, which have no
  // sheet, also have a family.
  TFamily family_;
};

// The starting point of every governor description. The number 3000 is shared by the bases and
// stands for no concrete model; ListGovernorClasses uses it to leave them out.
TTSModelInfo FamilyBaseInfo() {
  TTSModelInfo info;
  info.ModelType = "Generic";
  info.KindName = "Governor";
  info.ModelId = 3000;
  info.Support = KyTSSupportOwn;
  info.FullySupported = false;
  info.Attachment = TTSAttachment::Gen;
  info.PowerBaseFields = PowerBaseFields();
  return info;
}

template <class T>
TTSModelInfo BaseInfoOf() {
  TTSModelInfo info = FamilyBaseInfo();
  // The factory for records of type T, kept as a function so that a list reader can create a
  // record knowing just its class. The caller owns the result. T must be constructible from a
  // system and an object.
  info.Make = [](TPowerSystem* s, TKyObject* o) { return std::unique_ptr<TTSGenericObject>(std::make_unique<T>(s, o)); };
  return info;
}

template <class T>
TTSModelInfo GovernorBPABaseInfo() {
  TTSModelInfo info = BaseInfoOf<T>();
  info.Support = kGovernorBPASupport;
  info.FullySupported = true;
  return info;
}

// Copies a sheet into the description of model type T. Beyond the plain copies it derives the
// number of singles and turns the parameters into field and sub-index pairs. Checks, defaults and
// texts are not copied; the record methods and the descriptor go back to the sheet for those.
template <class T>
TTSModelInfo GovernorInfo(const TGovSheet& sheet) {
  TTSModelInfo info = BaseInfoOf<T>();
  info.ModelType = sheet.Type;
  info.ModelTypeInGEorPTI = sheet.Foreign;
  info.ModelId = sheet.Id;
  info.Support = sheet.Support;
  info.FullySupported = sheet.Fully;
  info.GEModelIsDifferent = sheet.GEDifferent;
  info.EngineClass = sheet.Engine;
  info.IntegerParameters = sheet.Integers;
  // DEGOV1 shows the sum: 13 parameters less 1 integer gives 12 singles. A wrong integer count in
  // a sheet would therefore shift this number too.
  info.SingleParameters = static_cast<int>(sheet.Params.size()) - sheet.Integers;
  info.MinSingleParameters = sheet.MinSingles;
  info.GEMWCapIndex = sheet.GEMWCap;
  info.GEMaxParameters = sheet.GEMax;
  info.GEMinParameters = sheet.GEMin;
  info.GEPositions = sheet.GEPositions;
  info.GEConstants = sheet.GEConstants;
  // Keeps the order, so entry i is parameter i + 1 here and in the sheet. The record methods rely
  // on the two lists matching.
  for (const TGovParam& p : sheet.Params) info.Parameters.push_back({p.Field, p.Sub, ""});
  // Given as a function, so the generator's class is asked for when needed and not while this
  // description is being made.
  if (sheet.SecondGenerator) info.SecondObjectClass = [] { return static_cast<const TKyObjectClass*>(&TGen::StaticClass()); };
  return info;
}

// Null in two cases: the record's class is not a governor descriptor, or it is a family base
// without a sheet. Callers treat both as nothing to do or keep the inherited result.
const TGovSheet* GovernorRecordsSheetOfRecord(const TTSGenericObject& record) {
  const auto* cls = dynamic_cast<const TTSGovernorClass*>(&record.ModelClass());
  return cls ? cls->Sheet() : nullptr;
}

}  // namespace

// ---- The family base ----

const TTSModelClass& TTSGenericGovernor::StaticClass() {
  // Built once, on the first call. Taking the parent's address here builds the parent's class
  // first, so the order of the definitions in the file does not matter.
  static const TTSGovernorClass cls(TKyObjectClassSpec{"TTSGenericGovernor", &TTSGenObject::StaticClass(), {}, {}, {}},
                                    BaseInfoOf<TTSGenericGovernor>(), std::nullopt, TFamily::Plain);
  return cls;
}

const TKyObjectClass& TTSGenericGovernor::Class() const { return StaticClass(); }

std::string TTSGenericGovernor::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width, std::uint8_t decimals,
                                               int reserved) const {
  // The setting belongs to the generator, so the governor stores no copy that could drift from it.
  // Without a generator the text is empty.
  if (t == kPostCTGPreventAGC) {
    const TGen* gen = GetGen();
    return gen ? gen->SGGetField(t, l, width, decimals, reserved) : std::string();
  }
  return TTSGenObject::SGGetFieldText(t, l, width, decimals, reserved);
}

bool TTSGenericGovernor::PutDataText(std::uint16_t t, const std::string& value, const std::string& extraText,
                                     int location) {
  // Input goes to the generator itself, so a change made on one governor shows wherever that
  // generator's setting is shown. Without a generator the input is refused with false.
  if (t == kPostCTGPreventAGC) {
    TGen* gen = GetGen();
    return gen && gen->PutData(t, value, extraText, location);
  }
  return TTSGenObject::PutDataText(t, value, extraText, location);
}

int TTSGenericGovernor::EnterAuthorityLevel(std::uint16_t t, int l) const {
  // The generator decides who may edit its own setting; -1 is the answer when there is none.
  if (t == kPostCTGPreventAGC) {
    const TGen* gen = GetGen();
    return gen ? gen->EnterAuthorityLevel(t, l) : -1;
  }
  return TTSGenObject::EnterAuthorityLevel(t, l);
}

bool TTSGenericGovernor::Toggle(std::uint16_t t, int l, bool forceOn, bool forceOff, bool& ask,
                                std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  // Passes the question and captions through by reference, so the generator can fill them for the
  // caller. False without a generator.
  if (t == kPostCTGPreventAGC) {
    TGen* gen = GetGen();
    return gen && gen->Toggle(t, l, forceOn, forceOff, ask, yesCaption, noCaption, text);
  }
  return TTSGenObject::Toggle(t, l, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

// ---- Sheet records ----

void TTSGovernorSheetRecord::SetDefaultValues() {
  const TGovSheet* sheet = GovernorRecordsSheetOfRecord(*this);
  if (!sheet) return;
  // Parameters marked NaN are skipped and keep their present value. The sheet counts from 0 and
  // the record from 1, hence the + 1.
  for (std::size_t i = 0; i < sheet->Params.size(); ++i)
    if (!std::isnan(sheet->Params[i].Default)) SetParameterValue(static_cast<int>(i) + 1, sheet->Params[i].Default);
}

int TTSGovernorSheetRecord::ParameterCheck(int index, std::uint16_t t, int sub, double value, double timeStep,
                                           bool autoCorrect, bool& notZero, std::string& message) {
  // The inherited check runs first, and its result stands for parameters without a rule, for an
  // index outside the sheet and for records without one. It may already have written to message
  // and notZero.
  const int inherited = TTSGenericGovernor::ParameterCheck(index, t, sub, value, timeStep, autoCorrect, notZero, message);
  const TGovSheet* sheet = GovernorRecordsSheetOfRecord(*this);
  if (!sheet || index < 1 || index > static_cast<int>(sheet->Params.size())) return inherited;
  // The curve is judged once, at its last power, so that three zeros give one warning and not
  // three. The value under check is used for that index and the stored values for the others: in
  // PIDGOV, checking parameter 15 with 0 while 12 and 14 hold 0 gives the warning, and the default
  // 0.47 in parameter 14 prevents it.
  if (!sheet->CurvePowers.empty() && index == sheet->CurvePowers.back() &&
      std::all_of(sheet->CurvePowers.begin(), sheet->CurvePowers.end(),
                  [&](int i) { return (i == index ? value : GetParameterValue(i)) == 0.0; })) {
    message = ModelType() + ": its gate curve gives no power, so the governor cannot hold its machine's initial "
                            "power and starts off balance";
    // Returns before the rule of the parameter itself, so the warning replaces any other result
    // for this index.
    return KyTSCheckWarning;
  }
  // lower bound 0, upper bound 0, zero allowed, time-step multiple
  struct TRule {
    bool Lower, Upper, Zero;
    std::uint8_t Multiple;
  };
  // Order of the columns: lower bound, upper bound, zero allowed, multiple of the step. Step
  // becomes {true, false, false, 2}: not below 0, not 0, and tied to two time steps, where
  // OneStepZero asks for one and accepts 0.
  TRule rule{};
  switch (sheet->Params[static_cast<std::size_t>(index - 1)].Check) {
    case TCheck::None: return inherited;
    case TCheck::Step: rule = {true, false, false, 2}; break;
    case TCheck::StepZero: rule = {true, false, true, 2}; break;
    case TCheck::OneStepZero: rule = {true, false, true, 1}; break;
    case TCheck::Positive: rule = {true, false, false, 0}; break;
    case TCheck::Negative: rule = {false, true, false, 0}; break;
    case TCheck::NonZero: rule = {false, false, false, 0}; break;
    // A droop's sign and zero are judged as unsound values (UnsoundParameterError); with
    // auto-correction it is a positive check.
    case TCheck::Droop: rule = {true, false, false, 0}; break;
    case TCheck::DroopZero: return inherited;
  }
  // Both bounds are 0, and the Lower and Upper flags say which of them counts: Positive uses the
  // lower, Negative the upper and NonZero neither. The rule's columns are passed in another order
  // than they are stored.
  return CheckParameterRange(index, t, sub, value, timeStep, rule.Multiple, rule.Zero, autoCorrect, rule.Lower,
                             rule.Upper, 0, 0, notZero, message, true, true);
}

std::string TTSGovernorSheetRecord::UnsoundParameterError(int index) const {
  // An error found by the base class wins and is returned unchanged, so the tests below add to it
  // and do not replace it.
  std::string base = TTSGenericGovernor::UnsoundParameterError(index);
  const TGovSheet* sheet = GovernorRecordsSheetOfRecord(*this);
  if (!base.empty() || !sheet || index < 1 || index > static_cast<int>(sheet->Params.size())) return base;
  const TGovParam& p = sheet->Params[static_cast<std::size_t>(index - 1)];
  // Values within a millionth of zero count as zero, so rounding noise such as -1e-9 in a time
  // constant is not reported as negative, while a droop of 1e-7 is still treated as zero.
  constexpr double kZero = 1e-6;
  const double value = GetParameterValue(index);
  // Builds the common opening of the messages, and is called just when one is returned. The header
  // comes from the class lookup, so the user sees the name shown in the column.
  const auto head = [&] {
    return "Parameter " + WideToUTF8(ModelClass().SGGetColHeader(p.Field, p.Sub, nullptr)) + " is " +
           ParameterValueText(value);
  };
  const bool timeConstant = p.Check == TCheck::Step || p.Check == TCheck::StepZero || p.Check == TCheck::OneStepZero;
  // The time constants the integration divides by are poles: a negative one is unstable.
  if (timeConstant && value < -kZero) return head() + ": a time constant must not be negative (bound 0)";
  // Both kinds reject a negative droop; zero is an error for Droop alone. A droop of 0 thus passes
  // in GGOV1 and fails in TGOV1.
  const bool droop = p.Check == TCheck::Droop || p.Check == TCheck::DroopZero;
  if (droop && value < -kZero)
    return head() + ": a negative droop turns the speed feedback into positive feedback (bound 0)";
  if (p.Check == TCheck::Droop && std::fabs(value) <= kZero)
    return head() + ": this governor divides by its droop, so it needs one above 0 (bound 0)";
  return {};
}

std::string TTSGovernorSheetRecord::GEDYD_SetMissingParameterDefault(int geIndex) {
  const TGovSheet* sheet = GovernorRecordsSheetOfRecord(*this);
  if (!sheet) return {};
  // Copies are looked at before the constants, so a position listed in both takes the copy. The
  // source must already have been read, as position 13 comes before 30 in HYGOV4.
  for (const auto& [to, from] : sheet->MissingCopies)
    if (to == geIndex) {
      SetParameterValueByGEIndex(to, GetParameterValueByGEIndex(from));
      return {};
    }
  // The table gives the value and the note for the position; the copy above returns no note.
  return SetMissingDefaultFromTable(*this, sheet->Missing, geIndex);
}

// Type is the model type of the sheet (answered before the sheet is made).
#define KY_TS_GOVERNOR_DESCRIPTOR(Cls, Parent, Sheet, Family, Type)                                    \
  const TTSModelClass& Cls::StaticClass() {                                                            \
    static const TTSGovernorClass cls(TKyObjectClassSpec{#Cls, &Parent::StaticClass(), {}, {}, {}},      \
                                      +[] { return TGovSheet(Sheet); }, &GovernorInfo<Cls>, Family, Type); \
    return cls;                                                                                        \
  }                                                                                                    \
  const TKyObjectClass& Cls::Class() const { return StaticClass(); }

// A family base: it has no sheet and serves as parent class and as the holder of the gas turbine
// texts. The hydro, WSCC and wind bases below follow the same pattern with their own family.
const TTSModelClass& TGASTGenericGovernor::StaticClass() {
  static const TTSGovernorClass cls(
      TKyObjectClassSpec{"TGASTGenericGovernor", &TTSGenericGovernor::StaticClass(), {}, {}, {}},
      BaseInfoOf<TGASTGenericGovernor>(), std::nullopt, TFamily::GasTurbine);
  return cls;
}
const TKyObjectClass& TGASTGenericGovernor::Class() const { return StaticClass(); }

const TTSModelClass& TGenericHydroGovernor::StaticClass() {
  static const TTSGovernorClass cls(
      TKyObjectClassSpec{"TGenericHydroGovernor", &TTSGenericGovernor::StaticClass(), {}, {}, {}},
      BaseInfoOf<TGenericHydroGovernor>(), std::nullopt, TFamily::Hydro);
  return cls;
}
const TKyObjectClass& TGenericHydroGovernor::Class() const { return StaticClass(); }

const TTSModelClass& TGenericWSCCGovernor::StaticClass() {
  static const TTSGovernorClass cls(
      TKyObjectClassSpec{"TGenericWSCCGovernor", &TTSGenericGovernor::StaticClass(), {}, {}, {}},
      BaseInfoOf<TGenericWSCCGovernor>(), std::nullopt, TFamily::WSCC);
  return cls;
}
const TKyObjectClass& TGenericWSCCGovernor::Class() const { return StaticClass(); }

const TTSModelClass& TTSGenericWindGovernor::StaticClass() {
  static const TTSGovernorClass cls(
      TKyObjectClassSpec{"TTSGenericWindGovernor", &TTSGenericGovernor::StaticClass(), {}, {}, {}},
      BaseInfoOf<TTSGenericWindGovernor>(), std::nullopt, TFamily::Wind);
  return cls;
}
const TKyObjectClass& TTSGenericWindGovernor::Class() const { return StaticClass(); }

// The BPA bases: "Generic", id 3000, never created; own and BPA files, fully supported.
#define KY_TS_GOVERNOR_BPA_BASE(Cls, Parent)                                                              \
  const TTSModelClass& Cls::StaticClass() {                                                              \
    static const TTSGovernorClass cls(TKyObjectClassSpec{#Cls, &Parent::StaticClass(), {}, {}, {}},        \
                                      GovernorBPABaseInfo<Cls>(), std::nullopt, TFamily::BPA);             \
    return cls;                                                                                          \
  }                                                                                                      \
  const TKyObjectClass& Cls::Class() const { return StaticClass(); }

// The bases follow the cards: the GS base sits under the GT base, and the GATB base under the TB
// base. The parents differ but the descriptions they give are alike, since the family is BPA for
// all five.
KY_TS_GOVERNOR_BPA_BASE(TBPAGenericGovernor, TTSGenericGovernor)
KY_TS_GOVERNOR_BPA_BASE(TBPAGenericGTGovernor, TBPAGenericGovernor)
KY_TS_GOVERNOR_BPA_BASE(TBPAGSGenericGovernor, TBPAGenericGTGovernor)
KY_TS_GOVERNOR_BPA_BASE(TBPATBGovernor, TBPAGenericGovernor)
KY_TS_GOVERNOR_BPA_BASE(TBPAGATBGovernor, TBPATBGovernor)

#undef KY_TS_GOVERNOR_BPA_BASE

KY_TS_GOVERNOR_DESCRIPTOR(TCRCMGVGovernor, TTSGenericGovernor, CRCMGVSheet(), TFamily::Plain, "CRCMGV")
KY_TS_GOVERNOR_DESCRIPTOR(TDEGOVGovernor, TTSGenericGovernor, DEGOVSheet(), TFamily::Plain, "DEGOV")
KY_TS_GOVERNOR_DESCRIPTOR(TDEGOV1Governor, TTSGenericGovernor, DEGOV1Sheet(), TFamily::Plain, "DEGOV1")
KY_TS_GOVERNOR_DESCRIPTOR(TIEEEG1Governor, TTSGenericGovernor, IEEEG1Sheet(), TFamily::Plain, "IEEEG1")
KY_TS_GOVERNOR_DESCRIPTOR(TIEESGOGovernor, TTSGenericGovernor, IEESGOSheet(), TFamily::Plain, "IEESGO")
KY_TS_GOVERNOR_DESCRIPTOR(TTGOV1Governor, TTSGenericGovernor, TGOV1Sheet(), TFamily::Plain, "TGOV1")
KY_TS_GOVERNOR_DESCRIPTOR(TTGOV2Governor, TTSGenericGovernor, TGOV2Sheet(), TFamily::Plain, "TGOV2")
KY_TS_GOVERNOR_DESCRIPTOR(TTGOV3Governor, TTSGenericGovernor, TGOV3Sheet(), TFamily::Plain, "TGOV3")
KY_TS_GOVERNOR_DESCRIPTOR(TTGOV5Governor, TTSGenericGovernor, TGOV5Sheet(), TFamily::Plain, "TGOV5")
KY_TS_GOVERNOR_DESCRIPTOR(TSHAF25Governor, TTSGenericGovernor, SHAF25Sheet(), TFamily::Plain, "SHAF25")
KY_TS_GOVERNOR_DESCRIPTOR(TW2301Governor, TTSGenericGovernor, W2301Sheet(), TFamily::Plain, "W2301")
KY_TS_GOVERNOR_DESCRIPTOR(TGASTGovernor, TGASTGenericGovernor, GASTSheet(), TFamily::GasTurbine, "GAST_PTI")
KY_TS_GOVERNOR_DESCRIPTOR(TGAST2AGovernor, TGASTGenericGovernor, GAST2ASheet(), TFamily::GasTurbine, "GAST2A")
KY_TS_GOVERNOR_DESCRIPTOR(TGASTWDGovernor, TGASTGenericGovernor, GASTWDSheet(), TFamily::GasTurbine, "GASTWD")
KY_TS_GOVERNOR_DESCRIPTOR(TGGOV1Governor, TTSGenericGovernor, GGOV1Sheet(), TFamily::Plain, "GGOV1")
KY_TS_GOVERNOR_DESCRIPTOR(TGGOV2Governor, TGGOV1Governor, GGOV2Sheet(), TFamily::Plain, "GGOV2")
KY_TS_GOVERNOR_DESCRIPTOR(TGGOV3Governor, TGGOV1Governor, GGOV3Sheet(), TFamily::Plain, "GGOV3")
KY_TS_GOVERNOR_DESCRIPTOR(TWndtgeGovernor, TTSGenericWindGovernor, WNDTGESheet(), TFamily::Wind, "WNDTGE")
KY_TS_GOVERNOR_DESCRIPTOR(TWndtrbGovernor, TTSGenericWindGovernor, WNDTRBSheet(), TFamily::Wind, "WNDTRB")
KY_TS_GOVERNOR_DESCRIPTOR(THYGOVGovernor, TGenericHydroGovernor, HYGOVSheet(), TFamily::Hydro, "HYGOV")
KY_TS_GOVERNOR_DESCRIPTOR(THYGOV2Governor, TGenericHydroGovernor, HYGOV2Sheet(), TFamily::Hydro, "HYGOV2")
KY_TS_GOVERNOR_DESCRIPTOR(THYG3Governor, TGenericHydroGovernor, HYG3Sheet(), TFamily::Hydro, "HYG3")
KY_TS_GOVERNOR_DESCRIPTOR(THYGOV4Governor, TGenericHydroGovernor, HYGOV4Sheet(), TFamily::Hydro, "HYGOV4")
KY_TS_GOVERNOR_DESCRIPTOR(THYST1Governor, TGenericHydroGovernor, HYST1Sheet(), TFamily::Hydro, "HYST1")
KY_TS_GOVERNOR_DESCRIPTOR(TIEEEG2Governor, TTSGenericGovernor, IEEEG2Sheet(), TFamily::Plain, "IEEEG2")
KY_TS_GOVERNOR_DESCRIPTOR(TIEEEG3Governor, TTSGenericGovernor, IEEEG3Sheet(), TFamily::Plain, "IEEEG3_PTI")
KY_TS_GOVERNOR_DESCRIPTOR(TIEEEG3_GE_Governor, TTSGenericGovernor, IEEEG3GESheet(), TFamily::Plain, "IEEEG3_GE")
KY_TS_GOVERNOR_DESCRIPTOR(TPIDGOVGovernor, TGenericHydroGovernor, PIDGOVSheet(), TFamily::Hydro, "PIDGOV")
KY_TS_GOVERNOR_DESCRIPTOR(TWPIDHYGovernor, TGenericHydroGovernor, WPIDHYSheet(), TFamily::Hydro, "WPIDHY")
KY_TS_GOVERNOR_DESCRIPTOR(TWEHGOVGovernor, TGenericHydroGovernor, WEHGOVSheet(), TFamily::Hydro, "WEHGOV")
KY_TS_GOVERNOR_DESCRIPTOR(TWESGOVGovernor, TGenericHydroGovernor, WESGOVSheet(), TFamily::Hydro, "WESGOV")
KY_TS_GOVERNOR_DESCRIPTOR(TGPWSCCGovernor, TGenericWSCCGovernor, WSCCHydroSheet(true), TFamily::WSCC, "GPWSCC")
KY_TS_GOVERNOR_DESCRIPTOR(TG2WSCCGovernor, TGenericWSCCGovernor, WSCCHydroSheet(false), TFamily::WSCC, "G2WSCC")
KY_TS_GOVERNOR_DESCRIPTOR(TWSIEG1Governor, TTSGenericWindGovernor, WSIEG1Sheet(), TFamily::Wind, "WSIEG1")
KY_TS_GOVERNOR_DESCRIPTOR(TURGS3TGovernor, TTSGenericGovernor, URGS3TSheet(false), TFamily::Plain, "URGS3T")
KY_TS_GOVERNOR_DESCRIPTOR(TGASTGEGovernor, TURGS3TGovernor, URGS3TSheet(true), TFamily::Plain, "GAST_GE")
KY_TS_GOVERNOR_DESCRIPTOR(TWSHYDDGovernor, TGenericHydroGovernor, WSHydroSheet(false), TFamily::Hydro, "WSHYDD")
KY_TS_GOVERNOR_DESCRIPTOR(TWSHYGPGovernor, TGenericHydroGovernor, WSHydroSheet(true), TFamily::Hydro, "WSHYGP")
KY_TS_GOVERNOR_DESCRIPTOR(TBPAGGovernor, TBPAGenericGovernor, BPAGGSheet(), TFamily::BPA, "BPA_GG")
KY_TS_GOVERNOR_DESCRIPTOR(TBPAHGovernor, TBPAGenericGovernor, BPAGHSheet(), TFamily::BPA, "BPA_GH")
KY_TS_GOVERNOR_DESCRIPTOR(TBPAGWTWGovernor, TBPAGenericGTGovernor, BPAGWTWSheet(), TFamily::BPA, "BPA_GWTW")
KY_TS_GOVERNOR_DESCRIPTOR(TBPAGSTAGovernor, TBPAGSGenericGovernor, BPAGSTASheet(), TFamily::BPA, "BPA_GSTA")
KY_TS_GOVERNOR_DESCRIPTOR(TBPAGSTBGovernor, TBPAGSGenericGovernor, BPAGSTBSheet(), TFamily::BPA, "BPA_GSTB")
KY_TS_GOVERNOR_DESCRIPTOR(TBPAGSTCGovernor, TBPAGSGenericGovernor, BPAGSTCSheet(), TFamily::BPA, "BPA_GSTC")
KY_TS_GOVERNOR_DESCRIPTOR(TBPAGLTBGovernor, TBPATBGovernor, BPAGLTBSheet(), TFamily::BPA, "BPA_GLTB")
KY_TS_GOVERNOR_DESCRIPTOR(TBPAGJGATBGovernor, TBPAGATBGovernor, BPAGJGATBSheet(), TFamily::BPA, "BPA_GJGATB")
KY_TS_GOVERNOR_DESCRIPTOR(TBPAGKGATBGovernor, TBPAGATBGovernor, BPAGKGATBSheet(), TFamily::BPA, "BPA_GKGATB")
KY_TS_GOVERNOR_DESCRIPTOR(TBPAGIGATBGovernor, TBPAGATBGovernor, BPAGIGATBSheet(), TFamily::BPA, "BPA_GIGATB")

#undef KY_TS_GOVERNOR_DESCRIPTOR

// ---- Gain tables ----

int NonlinearGainHasParameter(std::uint16_t fieldType, int subIndex, int& lastSub, int firstSub, int firstIndex) {
  // Set before any test, so the caller learns the last sub-index even when the answer is 0.
  lastSub = firstSub + 5;
  const bool gv = fieldType == FieldOf("TSGv");
  if ((!gv && fieldType != FieldOf("TSPgv")) || subIndex < firstSub || subIndex > firstSub + 5) return 0;
  // Each point takes two parameters, Gv then Pgv. With the table at 19 and points from 1, Gv 3
  // gives 19 + 4 = 23 and Pgv 3 gives 24. This is the inverse of NonlinearGainParameterByIndex,
  // and the two must change together.
  return firstIndex + 2 * (subIndex - firstSub) + (gv ? 0 : 1);
}

bool NonlinearGainParameterByIndex(int index, int firstIndex, int firstSub, int& subIndex, std::uint16_t& fieldType) {
  // The distance from the table's start, 0 to 11 for six points. Outside that the function returns
  // false and leaves both outputs as they were.
  const int d = index - firstIndex;
  if (d < 0 || d > 11) return false;
  // Integer division pairs the parameters: distances 4 and 5 both give the third point, the even
  // one being Gv and the odd one Pgv.
  subIndex = firstSub + d / 2;
  fieldType = FieldOf(d % 2 == 1 ? "TSPgv" : "TSGv");
  return true;
}

void SetNonlinearGainPoints(TTSGenericObject& record, int firstIndex, int count, const std::vector<double>& points) {
  // Parameters count from 1, so a smaller first index means there is no table to fill.
  if (firstIndex < 1) return;
  // Sets at most six points whatever count says, since a table has no more; a count of 0 or below
  // sets nothing.
  for (int k = 0; k < std::min(count, 6); ++k) {
    const auto gv = static_cast<std::size_t>(2 * k);
    // Stops at the first incomplete pair. With 5 values, points 1 and 2 are set and the fifth
    // value is dropped; the remaining points keep what they had.
    if (gv + 1 >= points.size()) break;
    record.SetParameterValue(firstIndex + 2 * k, points[gv]);
    record.SetParameterValue(firstIndex + 2 * k + 1, points[gv + 1]);
  }
}

// ---- Factories and lists ----

namespace {

// The register of governor types. A new model must be entered here, or its saved records will not
// be recognised by number and it will not show in the choosers. The general governor is included;
// the other bases are not.
const std::vector<const TTSModelClass*>& GovernorClasses() {
  static const std::vector<const TTSModelClass*> classes = {
      &TTSGenericGovernor::StaticClass(), &TCRCMGVGovernor::StaticClass(), &TDEGOVGovernor::StaticClass(),
      &TDEGOV1Governor::StaticClass(),    &TGASTGovernor::StaticClass(),   &TGAST2AGovernor::StaticClass(),
      &TGASTWDGovernor::StaticClass(),    &TIEEEG1Governor::StaticClass(), &TIEESGOGovernor::StaticClass(),
      &TTGOV1Governor::StaticClass(),     &TTGOV2Governor::StaticClass(),  &TTGOV3Governor::StaticClass(),
      &TTGOV5Governor::StaticClass(),     &TSHAF25Governor::StaticClass(), &TW2301Governor::StaticClass(),
      &TGGOV1Governor::StaticClass(),     &TGGOV2Governor::StaticClass(),  &TGGOV3Governor::StaticClass(),
      &TWndtgeGovernor::StaticClass(),    &TWndtrbGovernor::StaticClass(),
      &THYGOVGovernor::StaticClass(),
      &THYGOV2Governor::StaticClass(), &THYG3Governor::StaticClass(), &THYGOV4Governor::StaticClass(),
      &THYST1Governor::StaticClass(), &TIEEEG2Governor::StaticClass(), &TIEEEG3Governor::StaticClass(),
      &TIEEEG3_GE_Governor::StaticClass(), &TPIDGOVGovernor::StaticClass(), &TWPIDHYGovernor::StaticClass(),
      &TWEHGOVGovernor::StaticClass(), &TWESGOVGovernor::StaticClass(), &TGPWSCCGovernor::StaticClass(),
      &TG2WSCCGovernor::StaticClass(), &TWSIEG1Governor::StaticClass(), &TURGS3TGovernor::StaticClass(),
      &TGASTGEGovernor::StaticClass(), &TWSHYDDGovernor::StaticClass(), &TWSHYGPGovernor::StaticClass(),
      // The BPA card governors (their bases are never made, as the other family bases).
      &TBPAGGovernor::StaticClass(),
      &TBPAHGovernor::StaticClass(), &TBPAGWTWGovernor::StaticClass(), &TBPAGSTAGovernor::StaticClass(),
      &TBPAGSTBGovernor::StaticClass(), &TBPAGSTCGovernor::StaticClass(), &TBPAGLTBGovernor::StaticClass(),
      &TBPAGJGATBGovernor::StaticClass(), &TBPAGKGATBGovernor::StaticClass(), &TBPAGIGATBGovernor::StaticClass()};
  return classes;
}

}  // namespace

// Numbers are compared one by one and the first match is returned. 3000 finds the general
// governor; an unknown number gives null.
const TTSModelClass* GovernorClassOfId(int modelId) {
  for (const TTSModelClass* cls : GovernorClasses())
    if (cls->KyModelID() == modelId) return cls;
  return nullptr;
}

bool ReadGovernorList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                      TTSGenericObjectList& list, std::string& errorText) {
  // The shared list reader gets the lookup by number and the word to use in messages; nothing
  // about the framing is specific to governors.
  return ReadFramedModelList(stream, version, count, ps, generator, list, GovernorClassOfId, "governor", errorText);
}

void ListGovernorClasses(std::vector<const TTSModelClass*>& list) {
  // The order of the choosers; a model whose class this program does not have yet keeps
  // its place empty.
  static const char* const order[] = {
      "CRCMGV",     "DEGOV",    "DEGOV1",   "GAST_PTI", "GAST2A",   "GASTWD",   "GGOV1",    "GGOV2",
      "GGOV3",      "GPWSCC",   "G2WSCC",   "HYGOV",    "HYGOV2",   "HYG3",     "HYGOV4",   "HYST1",
      "PIDGOV",     "WEHGOV",   "WESGOV",   "WPIDHY",   "IEEEG1",   "IEEEG2",   "IEEEG3_PTI", "IEEEG3_GE",
      "IEESGO",     "TGOV1",    "TGOV2",    "TGOV3",    "TGOV5",    "SHAF25",   "W2301",    "WNDTGE",
      "WNDTRB",     "WSIEG1",   "URGS3T",   "GAST_GE",  "WSHYDD",   "WSHYGP",   "BPA_GG",   "BPA_GH",
      "BPA_GWTW",   "BPA_GSTA", "BPA_GSTB", "BPA_GSTC", "BPA_GLTB", "BPA_GJGATB", "BPA_GKGATB", "BPA_GIGATB"};
  // The names decide the order, not the register. The test against 3000 keeps the general governor
  // out, and a new model needs its name in this list as well as an entry in GovernorClasses.
  for (const char* type : order)
    for (const TTSModelClass* cls : GovernorClasses())
      if (cls->KyModelID() != 3000 && cls->ModelType() == type) list.push_back(cls);
}

// In contrast to the chooser list, this one includes the general governor and follows the order of
// the register.
void ListGovernorGroup(std::vector<const TKyObjectClass*>& list) {
  for (const TTSModelClass* cls : GovernorClasses()) list.push_back(cls);
}

}  // namespace ky
