// The stabilizer records: the family's descriptor (headers, descriptions, the parameter map
// and its counts), the sheet of every model, the records' defaults, checks, GE record
// defaults and validity, the factory by model id and the class lists.
#include "stability/records/StabilizerRecords.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "stability/records/MachineModels.h"
#include "network/buses/Bus.h"
#include "stability/records/GEMissingDefaults.h"
#include "stability/records/StabilizerFieldTexts.h"

namespace ky {

namespace {

// ---- StabilizerRecordsSheets ----

// The checks of the family: two time steps (zero refused or allowed), a gain that is
// usually not negative (a warning), and the ramp-tracking orders (on N).
enum class TStabilizerRecordsCheck : std::uint8_t { None, Step, StepOrZero, NotNegative, RampOrder };

// One parameter: field variable name, sub-index, default, check; Defaulted false for a
// parameter SetDefaultValues leaves as it is.
struct TParam {
  // Turned into a field type number by StabilizerRecordsFieldOf each time it is needed; a name
  // missing from the field type table gives 0.
  const char* Field;
  int Sub;
  double Default;
  // This member and the next have initializers so that a plain row needs three values: {"TSM", 0,
  // 5} has no check and takes 5 as its default.
  TStabilizerRecordsCheck Check = TStabilizerRecordsCheck::None;
  bool Defaulted = true;
};

// A text of the model that differs from the family's, for a field at a sub-index (-1: any).
struct TText {
  // TextOf searches such lists from the front and takes the first match, so an earlier row
  // overrides a later one, and a row with sub-index -1 hides all later rows of its field.
  const char* Field;
  int Sub;
  const char* Text;
};

// The count HasParameter answers for an array field type where it is not the largest
// sub-index used.
struct TCount {
  const char* Field;
  // Used as it stands: IEE2ST answers 5 for TSK although it uses K1 and K2 only, and WSCCST
  // answers 0 for TST although it uses T1 to T4.
  int Count;
};

// A GE position a short record leaves out: the value it takes and the text handed back.
struct TStabilizerRecordsGEMissing {
  // Counted from 1 in the order of the GE record, not in the order of Params: position 25 of PSS2A
  // is parameter 24, the numerical gain A.
  int Position;
  double Value;
  const char* Note;
};

// Everything that distinguishes one stabilizer model from another, as data: the class descriptor,
// the defaults, the checks and the GE handling all read it. The rows in StabilizerRecordsSheets
// are filled by position, so inserting or moving a member shifts the values of every row that
// reaches it; new members belong at the end, with an initializer.
struct TStabilizerRecordsStabilizerSheet {
  const char* Type;
  int Id;
  unsigned Support;
  bool Fully;
  const char* Engine;
  // The first so many entries of Params are the integer parameters and the rest are
  // floating-point. IEEEST has 20 entries and 2 integers, hence 18 floating-point ones.
  int Integers;
  // Lets a record end early. IEEEST asks for 17 of its 18, so only the last parameter, Tdelay, may
  // be missing; optional parameters must therefore stand at the end of Params.
  int MinSingles;  // below 0: every floating-point parameter
  // The position in this vector, counted from 1, is the parameter number used by the cards, the GE
  // positions, the checks and the stored values. Inserting an entry in the middle renumbers all
  // that follow.
  std::vector<TParam> Params;
  // Entry p is the parameter found at GE position p. In PSS2A the 13th entry is 27, so the gain
  // Ks4, last in this program's order, is 13th in the GE order, and the 16th and 17th entries, 6
  // and 5, show that GE puts N before M.
  std::vector<int> GEPositions = {};
  std::vector<TStabilizerRecordsGEMissing> Missing = {};
  std::vector<TText> Headers = {};
  std::vector<TText> Descriptions = {};
  // Parameters the model's descriptions do not name have no description.
  bool OthersUndescribed = false;
  std::vector<TCount> Counts = {};
  // Fields the engine does not implement, with the validity text.
  std::vector<TText> Unimplemented = {};
  // PFQRG sets 3, which leaves out exactly positions 4 and 5, the two its Missing rows fill.
  int GEMin = -1;
  // Makes StabilizerInfo name the bus class as the model's second object class; WSCCST is the one
  // sheet that sets it.
  bool SecondBus = false;
  // The engine reads the record and gives no signal.
  bool NotSimulated = false;
};

// Support is a set of flags: each of these adds the program's own format to the outside formats
// that know the model.
constexpr unsigned kPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kGE = KyTSSupportOwn | KyTSSupportGE;
constexpr unsigned kBoth = KyTSSupportOwn | KyTSSupportPTI | KyTSSupportGE;

constexpr TStabilizerRecordsCheck kStep = TStabilizerRecordsCheck::Step;
constexpr TStabilizerRecordsCheck kStepZ = TStabilizerRecordsCheck::StepOrZero;

const char* const kLeadLag = "Lead/lag time constant, sec";

// Parameters 1 to 21 of PSS2A and PSS2B.
std::vector<TParam> PSS2Params() {
  // N must come directly after M, here as parameters 6 and 5, because the RampOrder check reads M
  // from the parameter before N. The two models can share this run since their numbering is the
  // same up to 21.
  return {{"TSIcs", 1, 1},          {"TSRembus", 1, 0},       {"TSIcs", 2, 3},        {"TSRembus", 2, 0},
          {"TSM", 0, 5},            {"TSN", 0, 1, TStabilizerRecordsCheck::RampOrder},                 {"TSTw", 1, 10, kStep},
          {"TSTw", 2, 10, kStepZ},  {"TST", 6, 0, kStepZ},    {"TSTw", 3, 10, kStep}, {"TSTw", 4, 0, kStepZ},
          {"TST", 7, 10, kStepZ},   {"TSKs", 2, 1.47},        {"TSKs", 3, 1},         {"TST", 8, 0.5},
          {"TST", 9, 0.1, kStepZ},  {"TSKs", 1, 4},           {"TST", 1, 0.16},       {"TST", 2, 0.02, kStepZ},
          {"TST", 3, 0.16},         {"TST", 4, 0.02, kStepZ}};
}

// The output stages that end PSS2A and PSS2B.
std::vector<TParam> PSS2Tail() {
  // The last four entries, from A on, are the ones a record may leave out. PSS2A has 21
  // floating-point parameters and asks for 17, PSS2B has 27 and asks for 23; both differences are
  // 4, so these four have to stay last and in this order.
  return {{"TSVstmax", 0, 0.1}, {"TSVstmin", 0, -0.1}, {"TSA", 0, 1}, {"TSTa", 0, 0}, {"TSTb", 0, 0, kStepZ},
          {"TSKs", 4, 1}};
}

// Gives 27 parameters: 21 shared ones, then the output stage as 22 to 27.
std::vector<TParam> PSS2AParams() {
  std::vector<TParam> params = PSS2Params();
  for (const TParam& p : PSS2Tail()) params.push_back(p);
  return params;
}

// The six parameters that PSS2A lacks go between the shared run and the output stage. They become
// 22 to 27 and push the output stage to 28 to 33, which is why the two models need separate GE
// position lists.
std::vector<TParam> PSS2BParams() {
  std::vector<TParam> params = PSS2Params();
  for (const TParam& p : std::vector<TParam>{{"TST", 10, 0.02, kStepZ},
                                             {"TST", 11, 0.02, kStepZ},
                                             {"TSVsimax", 1, 0.02},
                                             {"TSVsimin", 1, 0.02},
                                             {"TSVsimax", 2, 0.02},
                                             {"TSVsimin", 2, 0.02}})
    params.push_back(p);
  for (const TParam& p : PSS2Tail()) params.push_back(p);
  return params;
}

// These go before the family's texts for the same sub-indices. The family calls T6 a washout
// denominator, which fits IEEEST; in this model it is the time constant on the first remote bus.
std::vector<TText> PSS2ADescriptions() {
  return {{"TST", 5, ""},
          {"TST", 6, "Time constant on first remote bus, sec"},
          {"TST", 7, "Time constant on second remote bus, sec"},
          {"TST", 8, "Lead of ramp tracking filter"},
          {"TST", 9, "Lag of ramp tracking filter"}};
}

std::vector<TText> PSS2BDescriptions() {
  // Starts from the PSS2A texts and adds the extra lead/lag stage, T10 and T11, for which the
  // family has no description.
  std::vector<TText> texts = PSS2ADescriptions();
  texts.push_back({"TST", 10, kLeadLag});
  texts.push_back({"TST", 11, kLeadLag});
  return texts;
}

// Gives 35 parameters, the first four of them integers. Those marked false at the end keep the
// value they have when the defaults are set; their 0 is a filler that is not written.
std::vector<TParam> PTIST3Params() {
  std::vector<TParam> params = {
      {"TSIsw", 0, 0},          {"TSNav", 0, 3},          {"TSNcl", 0, 1},       {"TSNcr", 0, 1},
      {"TSDeltaTf", 0, 0.025},  {"TSDeltaTp", 0, 0.0125}, {"TSDeltaTc", 0, 0.025}, {"TSXq", 1, 0, TStabilizerRecordsCheck::None, false},
      {"TSM", 0, 0, TStabilizerRecordsCheck::None, false},                 {"TSTp", 0, 0.2, kStep}, {"TSTf", 0, 0.2, kStep},
      {"TSK", 0, 5},            {"TST", 1, 0.3},          {"TST", 2, 2, kStep},  {"TST", 3, 0.3},
      {"TST", 4, 0.05, kStep}};
  // Nineteen more parameters, numbers 17 to 35, that take no default and have no check. Their
  // order is that of the record, which is why A and B alternate in groups.
  for (const auto& [field, sub] : std::vector<std::pair<const char*, int>>{
           {"TST", 5},   {"TST", 6}, {"TSA", 0}, {"TSA", 1}, {"TSA", 2}, {"TSB", 0},      {"TSB", 1},
           {"TSB", 2},   {"TSA", 3}, {"TSA", 4}, {"TSA", 5}, {"TSB", 3}, {"TSB", 4},      {"TSB", 5},
           {"TSAthres", 0}, {"TSDl", 0}, {"TSAl", 0}, {"TSLthres", 0}, {"TSPmin", 0}})
    params.push_back({field, sub, 0, TStabilizerRecordsCheck::None, false});
  return params;
}

// Parameters 1 to 15 are the working stabilizer and 16 to 29 its boost signals. The sheet relies
// on this split: it asks for 14 floating-point values after the single integer, which is exactly
// up to parameter 15.
std::vector<TParam> WSCCSTParams() {
  std::vector<TParam> params = {{"TSIcs", 0, 1},     {"TSKqv", 0, 0},    {"TSTqv", 0, 0},     {"TSKqs", 0, 6},
                                {"TSTqs", 0, 0.05},  {"TSTq", 0, 10, kStep}, {"TSTq", 1, 0.1}, {"TSTpq", 1, 1},
                                {"TSTq", 2, 0.05},   {"TSTpq", 2, 0.2},  {"TSTq", 3, 0.05},   {"TSTpq", 3, 0},
                                {"TSVsmax", 0, 0.1}, {"TSVcutoff", 0, 0}, {"TSVslow", 0, 0}};
  // The boost-signal parameters: read and kept, no default set.
  for (const auto& [field, sub] : std::vector<std::pair<const char*, int>>{
           {"TST", 1},  {"TST", 2},     {"TST", 3},  {"TSKboost", 0}, {"TSDw", 1}, {"TSDw", 2}, {"TSDdwt", 0},
           {"TSTdelay", 0}, {"TST", 4}, {"TSSw", 1}, {"TSTd", 1},     {"TSTd", 2}, {"TSVtl", 0}, {"TSVk", 0}})
    params.push_back({field, sub, 0, TStabilizerRecordsCheck::None, false});
  return params;
}

std::vector<TStabilizerRecordsGEMissing> WSCCSTMissing() {
  std::vector<TStabilizerRecordsGEMissing> missing;
  // Positions 16 to 29 are the fourteen boost-signal parameters; a GE record that stops after 15
  // gets zero for each of them.
  for (int position = 16; position <= 29; ++position) missing.push_back({position, 0, ""});
  return missing;
}

// ---- The BPA card stabilizers ----

constexpr unsigned kStabilizerBPASupport = KyTSSupportOwn | KyTSSupportBPA;

// The common sheet of SP, SS, SF and SG, and of their base class: they differ in type name, id and
// engine class. The fourteen parameters follow the columns of the S card, which is read by
// position, so this order and the card layout must change together.
TStabilizerRecordsStabilizerSheet StabilizerBPASFamilySheet(const char* type, int id, const char* engine) {
  TStabilizerRecordsStabilizerSheet s{type, id, kStabilizerBPASupport, true, engine, 0, -1,
                     {{"TSKqv", 0, 0},       {"TSTqv", 0, 0},         {"TSKqs", 0, 20},      {"TSTqs", 0, 0},
                      {"TSTq", 0, 10, kStep}, {"TSTq", 1, 0.066, kStepZ}, {"TSTpq", 1, 0.484}, {"TSTq", 2, 0, kStepZ},
                      {"TSTpq", 2, 0},       {"TSTq", 3, 0, kStepZ},  {"TSTpq", 3, 0},      {"TSVsmax", 0, 0.1},
                      {"TSVcutoff", 0, 0.1}, {"TSVslow", 0, 0}}};
  // Spelled out for each parameter although the family table has the same headers for them, so a
  // change of a family header does not reach these models.
  s.Headers = {{"TSKqv", 0, "Kqv"},  {"TSTqv", 0, "Tqv"},   {"TSKqs", 0, "Kqs"},     {"TSTqs", 0, "Tqs"},
               {"TSTq", 0, "Tq"},    {"TSTq", 1, "Tq1"},    {"TSTpq", 1, "Tpq1"},    {"TSTq", 2, "Tq2"},
               {"TSTpq", 2, "Tpq2"}, {"TSTq", 3, "Tq3"},    {"TSTpq", 3, "Tpq3"},    {"TSVsmax", 0, "Vsmax"},
               {"TSVcutoff", 0, "Vcutoff"}, {"TSVslow", 0, "Vslow"}};
  s.Descriptions = {{"TSKqv", 0, "Voltage control gain, pu"},
                    {"TSKqs", 0, "Shfaft flip, fequency or accelerating power control gain in per unit."},
                    {"TSTq", 0, "Washout time constant, sec"},
                    {"TSTq", 1, "First lag time constant, sec"},
                    {"TSTpq", 1, "First lead time constant, sec"},
                    {"TSTq", 2, "Second lag time constant, sec"},
                    {"TSTpq", 2, "Second lead time constant, sec"},
                    {"TSTq", 3, "Third lag time constant, sec"},
                    {"TSTpq", 3, "Third lead time constant, sec"},
                    {"TSVcutoff", 0, "Change in generator terminal voltage at which PSS output is set to zero, pu"},
                    {"TSVslow", 0, "Used to determine Vs, minimum"},
                    {"TSVmax", -1, "Maximum PSS output, pu"}};
  return s;
}

// The texts the SH base gives SH and SH+.
void StabilizerBPASHTexts(TStabilizerRecordsStabilizerSheet& s) {
  // The gains are shifted by one against the sub-index: sub-index 0 is K, 1 is K0 and 4 is K3. The
  // family's own header for TSK would show sub-index 1 as K1, so these rows have to answer first.
  const std::vector<TText> k = {{"TSK", 0, "K"},         {"TSK", 1, "K0"},       {"TSK", 2, "K1"},
                                {"TSK", 3, "K2"},        {"TSK", 4, "K3"},       {"TSKmva", -1, "KMVA"},
                                {"TSTpm", -1, "Tpm"},    {"TSKpe", -1, "Kpe"}};
  // Added behind the rows a sheet already has, so a header that SH or SH+ gave itself goes first.
  s.Headers.insert(s.Headers.end(), k.begin(), k.end());
  // The same short names serve as descriptions, apart from the one replaced below.
  s.Descriptions.insert(s.Descriptions.end(), k.begin(), k.end());
  for (TText& t : s.Descriptions)
    if (std::string(t.Field) == "TSKmva") t.Text = "MVA rating of generator; not used, just for reference";
}

// Carries texts but no parameters, under the family's own type name and id; it is the sheet of the
// common base of SH and SH+ and is not kept among the sheets found by id.
TStabilizerRecordsStabilizerSheet StabilizerBPASHGenericSheet() {
  TStabilizerRecordsStabilizerSheet s{"Generic", 4000, KyTSSupportOwn, false, "", 0, -1, {}};
  StabilizerBPASHTexts(s);
  return s;
}

// Twelve parameters in the order of the twelve fields of the SH card, Td first and Kp last. Both
// of these have the time-step check with zero refused, while their default is 0, so an untouched
// default is reported until real data is entered.
TStabilizerRecordsStabilizerSheet StabilizerBPASHSheet() {
  TStabilizerRecordsStabilizerSheet s{"BPA_SH", 4340, kStabilizerBPASupport, false, "TTxBPA_SH_Stabilizer", 0, -1,
                     {{"TSTd", 0, 0, kStep}, {"TST", 1, 0},     {"TST", 2, 0},     {"TST", 3, 0},
                      {"TSK", 1, 0},         {"TSK", 2, 0},     {"TSK", 3, 0},     {"TSK", 4, 0},
                      {"TSK", 0, 0},         {"TSVsmax", 0, 0}, {"TSVsmin", 0, 0}, {"TSKp", 0, 0, kStep}}};
  s.Headers = {{"TSTd", 0, "Td"}, {"TST", 1, "T1"}, {"TST", 2, "T2"}, {"TST", 3, "T3"}, {"TSVsmax", 0, "Vsmax"}};
  StabilizerBPASHTexts(s);
  return s;
}

// Parameters 1 to 10 are those of SH without Td and Kp, whose card fields stay blank. Parameters
// 11 to 19 come from the SH+ card, the two lags Td1 and Td2 among them, as 17 and 18.
TStabilizerRecordsStabilizerSheet StabilizerBPASHPlusSheet() {
  TStabilizerRecordsStabilizerSheet s{"BPA_SHPLUS", 4350, kStabilizerBPASupport, false, "TTxBPA_SHPLUS_Stabilizer", 0, -1,
                     {{"TST", 1, 0},      {"TST", 2, 0},     {"TST", 3, 0},         {"TSK", 1, 0},
                      {"TSK", 2, 0},      {"TSK", 3, 0},     {"TSK", 4, 0},         {"TSK", 0, 0},
                      {"TSVsmax", 0, 0},  {"TSVsmin", 0, 0}, {"TSKpm", 0, 0},       {"TSTpm", 0, 0},
                      {"TSKpe", 0, 0},    {"TSTpe", 0, 0},   {"TSKw", 0, 0},        {"TSTw", 0, 0},
                      {"TSTd", 1, 0, kStep}, {"TSTd", 2, 0, kStep}, {"TSKd", 1, 0}}};
  s.Headers = {{"TST", 1, "T1"},   {"TST", 2, "T2"},   {"TST", 3, "T3"},     {"TSVsmax", 0, "Vsmax"},
               {"TSTw", 0, "Tw"},  {"TSTd", 1, "Td1"}, {"TSTd", 2, "Td2"}};
  StabilizerBPASHTexts(s);
  return s;
}

// Parameter 1 is the integer input selector because integers come first in a record, although the
// card holds it in its last column. Parameters 2 to 14 are the rest of the SI card, and 15 to 23,
// from Kp to Vsmin, the SI+ card.
TStabilizerRecordsStabilizerSheet StabilizerBPASISheet() {
  TStabilizerRecordsStabilizerSheet s{"BPA_SI", 4360, kStabilizerBPASupport, true, "TTxBPA_SI_Stabilizer", 1, -1,
                     {{"TSINP", 0, 0},        {"TSTrw", 0, 0.02, kStepZ}, {"TST", 5, 5, kStep},   {"TST", 6, 5, kStep},
                      {"TST", 7, 4, kStep},   {"TSKr", 0, 1.5},           {"TSTrp", 0, 0.02},     {"TSTw", 0, 1},
                      {"TSTw", 1, 5, kStepZ}, {"TSTw", 2, 5, kStep},      {"TSKs", 0, 1},         {"TST", 9, 0.5},
                      {"TST", 10, 0.1, kStepZ}, {"TST", 12, 0.1, kStepZ}, {"TSKp", 0, 4},         {"TST", 1, 0.3},
                      {"TST", 2, 0.03, kStepZ}, {"TST", 13, 0.3},         {"TST", 14, 0.03, kStepZ}, {"TST", 3, 1},
                      {"TST", 4, 1, kStepZ},  {"TSVsmax", 0, 0.1},        {"TSVsmin", 0, -0.1}}};
  s.Headers = {{"TSINP", 0, "INP"}, {"TSTrw", 0, "Trw"}, {"TST", 5, "T5"},   {"TST", 6, "T6"},   {"TST", 7, "T7"},
               {"TSTrp", 0, "Trp"}, {"TSTw", 0, "Tw"},   {"TSTw", 1, "Tw1"}, {"TSTw", 2, "Tw2"}, {"TSKs", 0, "Ks"},
               {"TST", 9, "T9"},    {"TST", 10, "T10"},  {"TST", 12, "T12"}, {"TST", 1, "T1"},   {"TST", 2, "T2"},
               {"TST", 13, "T13"},  {"TST", 14, "T14"},  {"TST", 3, "T3"},   {"TST", 4, "T4"},   {"TSVsmax", 0, "Vsmax"}};
  s.Descriptions = {{"TST", 13, ""}};
  return s;
}

// Class descriptors keep pointers to these elements, so the vector must not be changed after it is
// built. It is built on first use and needs no class descriptor for that, so a descriptor can ask
// for its sheet while it is itself being made.
const std::vector<TStabilizerRecordsStabilizerSheet>& StabilizerRecordsSheets() {
  // Generic has to stay first: StabilizerRecordsSheetOf falls back on the front element.
  static const std::vector<TStabilizerRecordsStabilizerSheet> sheets = {
      {"Generic", 4000, KyTSSupportOwn, false, "", 0, -1, {}},
      {"IEEEST", 4010, kBoth, true, "TTxIEEESTStabilizer", 2, 17,
       {{"TSIcs", 0, 1},   {"TSIb", 0, 0},      {"TSA", 1, 1.013},    {"TSA", 2, 0.013}, {"TSA", 3, 0},
        {"TSA", 4, 0},     {"TSA", 5, 1.013},   {"TSA", 6, 0.113},    {"TST", 1, 0},     {"TST", 2, 0.02},
        {"TST", 3, 0},     {"TST", 4, 0},       {"TST", 5, 1.65},     {"TST", 6, 1.65, kStep},
        {"TSKs", 0, 3},    {"TSLsmax", 0, 0.1}, {"TSLsmin", 0, -0.1}, {"TSVcu", 0, 0},   {"TSVcl", 0, 0},
        {"TSTdelay", 0, 0}},
       {},
       {{20, 0, ""}}},
      {"IEE2ST", 4020, kPTI, true, "TTxIEE2STStabilizer", 4, -1,
       {{"TSIcs", 1, 1},   {"TSIb", 1, 0},          {"TSIcs", 2, 0},     {"TSIb", 2, 0},         {"TSK", 1, 5},
        {"TSK", 2, 0},     {"TST", 1, 0, kStepZ},   {"TST", 2, 0, kStepZ}, {"TST", 3, 15},       {"TST", 4, 15, kStep},
        {"TST", 5, 0.05},  {"TST", 6, 0.02, kStepZ}, {"TST", 7, 0.05},   {"TST", 8, 0.02, kStepZ}, {"TST", 9, 0},
        {"TST", 10, 0, kStepZ}, {"TSLsmax", 0, 0.1}, {"TSLsmin", 0, -0.1}, {"TSVcu", 0, 0},       {"TSVcl", 0, 0}},
       {},
       {},
       {},
       {{"TST", 5, kLeadLag},
        {"TST", 6, kLeadLag},
        {"TST", 7, kLeadLag},
        {"TST", 8, kLeadLag},
        {"TST", 9, kLeadLag},
        {"TST", 10, kLeadLag}},
       false,
       {{"TSK", 5}}},
      {"PSS2A", 4030, kBoth, true, "TTxPSS2AStabilizer", 6, 17, PSS2AParams(),
       {1, 2, 3, 4, 7, 8, 10, 11, 9, 12, 13, 14, 27, 15, 16, 6, 5, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26},
       {{25, 1, ""}, {26, 0, ""}, {27, 0, ""}},
       {},
       PSS2ADescriptions()},
      {"PSS2B", 4031, kBoth, true, "TTxPSS2BStabilizer", 6, 23, PSS2BParams(),
       {1, 2, 3, 4, 24, 25, 7, 8, 26, 27, 10, 11, 9, 12, 13, 14, 15, 16, 6, 5, 17, 18, 19, 20, 21, 22, 23, 28, 29, 30,
        31, 32, 33},
       {{30, 1, ""}, {31, 0, ""}, {32, 0, ""}, {33, 1, ""}},
       {},
       PSS2BDescriptions()},
      {"PSSSB", 4040, kGE, true, "TTxPSSSBStabilizer", 6, -1,
       {{"TSIcs", 1, 1},    {"TSRembus", 1, 0}, {"TSIcs", 2, 3},     {"TSRembus", 2, 0}, {"TSM", 0, 5},
        {"TSN", 0, 1, TStabilizerRecordsCheck::RampOrder},       {"TSTw", 1, 2, kStep}, {"TSTw", 2, 2},   {"TSTw", 3, 2, kStep},
        {"TSTw", 4, 0},     {"TST", 6, 0},      {"TST", 7, 2},       {"TSKs", 2, 0.2},   {"TSKs", 3, 1},
        {"TSKs", 4, 1},     {"TST", 8, 0.5},    {"TST", 9, 0.1},     {"TSKs", 1, 15},    {"TST", 1, 0.2},
        {"TST", 2, 0.2},    {"TST", 3, 0.2},    {"TST", 4, 0.2},     {"TSVstmax", 0, 0.1}, {"TSVstmin", 0, -0.1},
        {"TSSw", 1, 0},     {"TSTd", 1, 0},     {"TSTd", 2, 0},      {"TSVtl", 0, 0},    {"TSVk", 0, 0},
        {"TSVcutoff", 0, 0}},
       {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 6, 5, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
      {"STAB1", 4050, kPTI, true, "TTxSTAB1Stabilizer", 0, -1,
       {{"TSKslashT", 0, 5}, {"TST", 0, 20, kStep}, {"TST", 13, 7}, {"TST", 3, 0.1, kStep}, {"TST", 24, 35},
        {"TST", 4, 0.02, kStep}, {"TSHlim", 0, 0.1}}},
      {"STAB2A", 4055, kPTI, true, "TTxSTAB2AStabilizer", 0, -1,
       {{"TSK", 2, 1}, {"TST", 2, 10, kStep}, {"TSK", 3, 0.05}, {"TST", 3, 0.1, kStep}, {"TSK", 4, 0.05},
        {"TSK", 5, 1}, {"TST", 5, 0.5, kStep}, {"TSHlim", 0, 0.1}}},
      {"STAB3", 4060, kPTI, true, "TTxSTAB3Stabilizer", 0, -1,
       {{"TSTt", 0, 0, kStepZ}, {"TSTx", 1, 0.02, kStep}, {"TSTx", 2, 0.5, kStep}, {"TSKx", 0, 1, TStabilizerRecordsCheck::NotNegative},
        {"TSVlim", 0, 0.1}}},
      {"STAB4", 4065, kPTI, true, "TTxSTAB4Stabilizer", 0, -1,
       {{"TSKx", 0, -1.6}, {"TSTt", 0, 0, kStepZ}, {"TSTx", 1, 0.25, kStep}, {"TSTx", 2, 2, kStep},
        {"TSTa", 0, 0.15}, {"TSTb", 0, 0.04},    {"TSTc", 0, 0.02, kStep}, {"TSTd", 0, 0, kStepZ},
        {"TSTe", 0, 0, kStepZ}, {"TSL", 1, -0.1}, {"TSL", 2, 0.1}}},
      {"WSCCST", 4070, kGE, true, "TTxWSCCSTStabilizer", 1, 14, WSCCSTParams(),
       {},
       WSCCSTMissing(),
       {},
       {{"TSIcs", 0, "Input signal code"},
        {"TSVcutoff", 0, "Voltage deviation level for stabilizer cutout, pu"},
        {"TST", 1, "Frequency boost signal transient stabilizer lag, sec"},
        {"TST", 2, "Frequency boost signal transient stabilizer washout time constant, sec"},
        {"TST", 3, "Frequency boost signal transient stabilizer trigger washout time constant, sec"},
        {"TSTdelay", 0, "Trigger delay, sec"},
        {"TST", 4, "Frequency boost signal transient stabilizer trigger circuit lag, sec"},
        {"TSVtl", 0, "Voltage boost signal transient stabilizer terminal voltage limit"},
        {"TSVk", 0, "Voltage boost signal transient stabilizer boost signal magnitude, pu"}},
       false,
       {{"TST", 0}, {"TSDw", 0}, {"TSSw", 0}, {"TSTd", 0}},
       {{"TST", -1, "Frequency Boost Signal Transient Stabilizer has not been implemented"},
        {"TSTd", -1, "Voltage boost signal transient stabilizer has not been implemented"},
        {"TSSw", -1, "Voltage boost signal transient stabilizer has not been implemented"},
        {"TSVk", -1, "Voltage boost signal transient stabilizer has not been implemented"},
        {"TSVtl", -1, "Voltage boost signal transient stabilizer has not been implemented"},
        {"TSTdelay", -1, "Transient Stabilizer Boost Signal has not been implemented"},
        {"TSDdwt", -1, "Transient Stabilizer Boost Signal has not been implemented"},
        {"TSDw", -1, "Transient Stabilizer Boost Signal has not been implemented"},
        {"TSKboost", -1, "Transient Stabilizer Boost Signal has not been implemented"}},
       -1,
       true},
      {"PTIST1", 4080, kPTI, false, "TTxPTIST1Stabilizer", 0, -1,
       {{"TSDeltaTf", 0, 0.025}, {"TSDeltaTp", 0, 0.0125}, {"TSDeltaTc", 0, 0.025}, {"TSXq", 0, 0},
        {"TSM", 0, 1},           {"TSTp", 0, 0.2},         {"TSTf", 0, 0.2},        {"TSK", 0, 5},
        {"TST", 1, 0.3},         {"TST", 2, 2},            {"TST", 3, 0.3},         {"TST", 4, 0.05}},
       {}, {}, {}, {}, false, {}, {}, -1, false, true},
      {"PTIST3", 4090, kPTI, false, "TTxPTIST3Stabilizer", 4, -1, PTIST3Params(),
       {}, {}, {}, {}, false, {}, {}, -1, false, true},
      {"ST2CUT", 4100, kPTI, true, "TTxST2CUTStabilizer", 4, -1,
       {{"TSIC", 1, 1},    {"TSIb", 1, 0},          {"TSIC", 2, 3},       {"TSIb", 2, 0},          {"TSK", 1, 34.2},
        {"TSK", 2, -1},    {"TST", 1, 0, kStepZ},   {"TST", 2, 0, kStepZ}, {"TST", 3, 1},          {"TST", 4, 0.2, kStep},
        {"TST", 5, 0.8},   {"TST", 6, 0.2, kStepZ}, {"TST", 7, 0.2},      {"TST", 8, 0.8, kStepZ}, {"TST", 9, 0.045},
        {"TST", 10, 0.025, kStepZ}, {"TSLsmax", 0, 0.1}, {"TSLsmin", 0, -0.1}, {"TSVcu", 0, 0.15}, {"TSVcl", 0, -0.2}},
       {},
       {},
       {},
       {{"TSIC", 1, "First stabilizer input code"},
        {"TSIC", 2, "Second stabilizer input code"},
        {"TSIb", 1, "First remote bus number"},
        {"TSIb", 2, "Second remote bus number"}},
       true},
      {"STBSVC", 4110, kPTI, true, "TTxSTBSVCStabilizer", 6, -1,
       {{"TSIC", 1, 3},       {"TSIC", 2, 0},         {"TSIR", 1, 0},        {"TSIT", 1, 0},
        {"TSIR", 2, 0},       {"TSIb", 0, 0},         {"TSKs", 1, 100, kStep}, {"TSTS", 7, 0.5, kStepZ},
        {"TSTS", 8, 5},       {"TSTS", 9, 4, kStep},  {"TSTS", 13, 10, kStep}, {"TSTS", 14, 10, kStep},
        {"TSKs", 3, 1, kStep}, {"TSVSCS", 0, 0.1},    {"TSKs", 2, 0},        {"TSTS", 10, 0, kStepZ},
        {"TSTS", 11, 0},      {"TSTS", 12, 0}},
       {},
       {},
       {},
       {{"TSIC", 1, "First stabilizer input code"},
        {"TSIC", 2, "Second stabilizer input code"},
        {"TSIR", 1, "First remote bus number or From Bus for branch"},
        {"TSIR", 2, "Second remove bus number or Circuit Number for Branch"},
        {"TSIT", -1, "To Bus for branch"},
        {"TSIb", -1, "Remote bus number for signal 2"}},
       true},
      {"PFQRG", 4120, kGE, false, "", 1, -1,
       {{"TSIcs", 0, 0}, {"TSKp", 0, 0}, {"TSKi", 0, 0}, {"TSMax", 0, 0}, {"TSRef", 0, 0}},
       {},
       {{4, 99, " [Max=99]"}, {5, 0, ""}},
       {{"TSIcs", -1, "J"}},
       {{"TSIcs", -1, "Control mode: 0 for power factor;  1 for reactive power"},
        {"TSKp", -1, "Proportional gain"},
        {"TSKi", -1, "Reset Gain"},
        {"TSMax", -1, "Output limit"},
        {"TSRef", -1, "Reference value of reactive power or power factor"}},
       false,
       {},
       {},
       3},
      StabilizerBPASFamilySheet("BPA_SP", 4300, "TTxBPA_SP_Stabilizer"),
      StabilizerBPASFamilySheet("BPA_SS", 4310, "TTxBPA_SS_Stabilizer"),
      StabilizerBPASFamilySheet("BPA_SF", 4320, "TTxBPA_SF_Stabilizer"),
      StabilizerBPASFamilySheet("BPA_SG", 4330, "TTxBPA_SG_Stabilizer"),
      StabilizerBPASHSheet(),
      StabilizerBPASHPlusSheet(),
      StabilizerBPASISheet(),
  };
  return sheets;
}

// An id without a sheet gives the Generic one, with no parameters, and reports nothing. A new
// model whose sheet is missing therefore shows up as a class with the type name Generic and id
// 4000.
const TStabilizerRecordsStabilizerSheet& StabilizerRecordsSheetOf(int id) {
  for (const TStabilizerRecordsStabilizerSheet& sheet : StabilizerRecordsSheets())
    if (sheet.Id == id) return sheet;
  return StabilizerRecordsSheets().front();
}

// Turns an unknown name into 0 instead of failing, so a sheet can hold a field the table lacks and
// the parameters after it keep their numbers.
std::uint16_t StabilizerRecordsFieldOf(const char* name) {
  const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(name);
  return type ? *type : 0;
}

// The text of the list for the field at the sub-index (null: none).
const char* TextOf(const std::vector<TText>& texts, std::uint16_t t, int sub) {
  // Each row's name is resolved again on every call; the lists are short.
  for (const TText& text : texts)
    if (StabilizerRecordsFieldOf(text.Field) == t && (text.Sub < 0 || text.Sub == sub)) return text.Text;
  return nullptr;
}

// ---- The descriptor ----

class TTSStabilizerClass : public TTSModelClass {
 public:
  // Keeps the address of the sheet, not a copy, so the sheet must outlive the class. All those
  // passed in are function-local statics or elements of one.
  TTSStabilizerClass(TKyObjectClassSpec spec, TTSModelInfo info, const TStabilizerRecordsStabilizerSheet& sheet, bool digitalBase)
      : TTSModelClass(std::move(spec), std::move(info)), sheet_(&sheet), digitalBase_(digitalBase) {}
  const TStabilizerRecordsStabilizerSheet& Sheet() const { return *sheet_; }

  // The parameter number comes from the base unchanged; the sheet can correct the count alone.
  int HasParameter(std::uint16_t t, int sub, int& count) const override {
    const int index = TTSModelClass::HasParameter(t, sub, count);
    for (const TCount& c : sheet_->Counts)
      if (StabilizerRecordsFieldOf(c.Field) == t) count = c.Count;
    return index;
  }

  // Asks three sources in turn: the model's sheet, the family table, the record base. For TST at
  // sub-index 13, BPA_SI finds T13 in its sheet, while STAB1 has no row there and gets T1/T3 from
  // the family.
  std::u16string SGGetColHeader(std::uint16_t t, int l, const IKyObjectDataModel* model) const override {
    if (const char* text = TextOf(sheet_->Headers, t, l)) return UTF8ToWide(text);
    const TStabilizerFieldText* row = FindStabilizerFieldText(t);
    // Taken by fields the family table has no row for, such as TSKp.
    if (row == nullptr || row->Header.FromBase) return TTSModelClass::SGGetColHeader(t, l, model);
    return StabilizerCellText(row->Header, l);
  }

  std::u16string sgGetFieldDescription(std::uint16_t t, int l) const override {
    // With this flag the four digital texts are the whole answer; neither the sheet nor the family
    // table nor the record base is asked.
    if (digitalBase_) return DigitalDescription(t);
    if (const char* text = TextOf(sheet_->Descriptions, t, l)) return UTF8ToWide(text);
    int count = 0;
    // Stops a parameter without a text of its own from borrowing the family's. The limit Lsmax of
    // ST2CUT has no description for this reason, although the family table has one. A field that
    // is not a parameter of the model goes on to the family table.
    if (sheet_->OthersUndescribed && HasParameter(t, l, count) > 0) return {};
    const TStabilizerFieldText* row = FindStabilizerFieldText(t);
    if (row == nullptr || row->Description.FromBase) return TTSModelClass::sgGetFieldDescription(t, l);
    return StabilizerCellText(row->Description, l);
  }

 private:
  // The digital stabilizers describe their four switch and count fields only.
  static std::u16string DigitalDescription(std::uint16_t t) {
    static const std::vector<TText> texts = {
        {"TSIsw", -1, "Digital/analog output switch, IWS=0 or 1"},
        {"TSNav", -1, "Number of control outputs to average, NAV"},
        {"TSNcl", -1, "Number of counts at limit to active limit function, NCL"},
        {"TSNcr", -1, "Number of counts until reset after limit function is triggered, NCR"}};
    // The sub-index is not needed, so 0 is passed: every row here has -1 and matches any.
    const char* text = TextOf(texts, t, 0);
    return text ? UTF8ToWide(text) : std::u16string();
  }

  const TStabilizerRecordsStabilizerSheet* sheet_;
  bool digitalBase_;
};

// Wraps the look-up in a function, so that setting up a stabilizer class does not need the bus
// class at that moment.
const TKyObjectClass* StabilizerRecordsBusClass() { return &TBus::StaticClass(); }

// Translates a sheet into the description the model base class works with. T matters only for
// Make, which creates the record type that belongs to the class.
template <class T>
TTSModelInfo StabilizerInfo(const TStabilizerRecordsStabilizerSheet& sheet) {
  TTSModelInfo info;
  info.ModelType = sheet.Type;
  info.KindName = "Stabilizer";
  info.ModelId = sheet.Id;
  info.Support = sheet.Support;
  info.FullySupported = sheet.Fully;
  info.EngineClass = sheet.Engine;
  info.Attachment = TTSAttachment::Gen;
  info.IntegerParameters = sheet.Integers;
  // What is left after the integers: PSS2B has 33 entries and 6 integers, so 27.
  info.SingleParameters = static_cast<int>(sheet.Params.size()) - sheet.Integers;
  info.MinSingleParameters = sheet.MinSingles;
  // Every entry is added, also one whose name resolves to 0, because the place in this list is the
  // parameter number.
  for (const TParam& p : sheet.Params) info.Parameters.push_back({StabilizerRecordsFieldOf(p.Field), p.Sub, ""});
  info.GEPositions = sheet.GEPositions;
  info.GEMinParameters = sheet.GEMin;
  if (sheet.SecondBus) info.SecondObjectClass = StabilizerRecordsBusClass;
  // Captures nothing, so it holds no reference to the sheet or to info, which is gone once the
  // function returns.
  info.Make = [](TPowerSystem* s, TKyObject* o) { return std::unique_ptr<TTSGenericObject>(std::make_unique<T>(s, o)); };
  return info;
}

// Goes from a record to its sheet through its class. The result is null for a class that is not of
// this descriptor type, and the record methods below then act as if there were no table.
const TStabilizerRecordsStabilizerSheet* StabilizerRecordsSheetOfRecord(const TTSGenericObject& record) {
  const auto* cls = dynamic_cast<const TTSStabilizerClass*>(&record.ModelClass());
  return cls ? &cls->Sheet() : nullptr;
}

}  // namespace

// The family base: "Generic", id 4000, no parameters, the family's headers and descriptions.
const TTSModelClass& TTSGenericStabilizer::StaticClass() {
  // Nothing orders the start-up of classes by hand: each descriptor is a function-local static
  // that asks for its parent's, so the parent is complete first, whichever is wanted first.
  static const TTSStabilizerClass cls(TKyObjectClassSpec{"TTSGenericStabilizer", &TTSGenObject::StaticClass(), {}, {}, {}},
                                      StabilizerInfo<TTSGenericStabilizer>(StabilizerRecordsSheetOf(4000)), StabilizerRecordsSheetOf(4000), false);
  return cls;
}

const TKyObjectClass& TTSGenericStabilizer::Class() const { return StaticClass(); }

// Writes both class functions of a stabilizer. Id selects the sheet, so it must match the Id of a
// row in StabilizerRecordsSheets; the name of the class is taken from Cls itself.
#define KY_TS_STABILIZER_DESCRIPTOR(Cls, Parent, Id, Digital)                                              \
  const TTSModelClass& Cls::StaticClass() {                                                               \
    static const TTSStabilizerClass cls(TKyObjectClassSpec{#Cls, &Parent::StaticClass(), {}, {}, {}},     \
                                        StabilizerInfo<Cls>(StabilizerRecordsSheetOf(Id)), StabilizerRecordsSheetOf(Id), Digital);          \
    return cls;                                                                                           \
  }                                                                                                       \
  const TKyObjectClass& Cls::Class() const { return StaticClass(); }

// The PTI base takes the sheet of 4000 and so answers the same type name and id as the family
// base. It is not in ListStabilizerClasses, and a look-up of 4000 gives the family base.
KY_TS_STABILIZER_DESCRIPTOR(TTSGenericPTIStabilizer, TTSGenericStabilizer, 4000, true)
KY_TS_STABILIZER_DESCRIPTOR(TIEEESTStabilizer, TTSGenericStabilizer, 4010, false)
KY_TS_STABILIZER_DESCRIPTOR(TIEE2STStabilizer, TTSGenericStabilizer, 4020, false)
KY_TS_STABILIZER_DESCRIPTOR(TPSS2AStabilizer, TTSGenericStabilizer, 4030, false)
KY_TS_STABILIZER_DESCRIPTOR(TPSS2BStabilizer, TTSGenericStabilizer, 4031, false)
KY_TS_STABILIZER_DESCRIPTOR(TPSSSBStabilizer, TTSGenericStabilizer, 4040, false)
KY_TS_STABILIZER_DESCRIPTOR(TSTAB1Stabilizer, TTSGenericStabilizer, 4050, false)
KY_TS_STABILIZER_DESCRIPTOR(TSTAB2AStabilizer, TTSGenericStabilizer, 4055, false)
KY_TS_STABILIZER_DESCRIPTOR(TSTAB3Stabilizer, TTSGenericStabilizer, 4060, false)
KY_TS_STABILIZER_DESCRIPTOR(TSTAB4Stabilizer, TTSGenericStabilizer, 4065, false)
KY_TS_STABILIZER_DESCRIPTOR(TWSCCSTStabilizer, TTSGenericStabilizer, 4070, false)
KY_TS_STABILIZER_DESCRIPTOR(TPTIST1Stabilizer, TTSGenericPTIStabilizer, 4080, true)
KY_TS_STABILIZER_DESCRIPTOR(TPTIST3Stabilizer, TTSGenericStabilizer, 4090, false)
KY_TS_STABILIZER_DESCRIPTOR(TST2CUTStabilizer, TTSGenericStabilizer, 4100, false)
KY_TS_STABILIZER_DESCRIPTOR(TSTBSVCStabilizer, TTSGenericStabilizer, 4110, false)
KY_TS_STABILIZER_DESCRIPTOR(TPFQRGStabilizer, TTSGenericStabilizer, 4120, false)

KY_TS_STABILIZER_DESCRIPTOR(TBPASPStabilizer, TBPAGenericStabilizer, 4300, false)
KY_TS_STABILIZER_DESCRIPTOR(TBPASSStabilizer, TBPAGenericStabilizer, 4310, false)
KY_TS_STABILIZER_DESCRIPTOR(TBPASFStabilizer, TBPAGenericStabilizer, 4320, false)
KY_TS_STABILIZER_DESCRIPTOR(TBPASGStabilizer, TBPAGenericStabilizer, 4330, false)
KY_TS_STABILIZER_DESCRIPTOR(TBPASHStabilizer, TBPASHGenericStabilizer, 4340, false)
KY_TS_STABILIZER_DESCRIPTOR(TBPASHPlusStabilizer, TBPASHGenericStabilizer, 4350, false)
KY_TS_STABILIZER_DESCRIPTOR(TBPASIStabilizer, TTSGenericStabilizer, 4360, false)

#undef KY_TS_STABILIZER_DESCRIPTOR

// The two BPA bases carry sheets of their own (both answer id 4000).
const TTSModelClass& TBPAGenericStabilizer::StaticClass() {
  // The sheet is static because the class below keeps its address. It stands before cls so that it
  // is built first and, at exit, destroyed last.
  static const TStabilizerRecordsStabilizerSheet sheet =
      StabilizerBPASFamilySheet("BPA_GenericStabilizer", TTSGenericStabilizer::StaticClass().KyModelID(), "");
  static const TTSStabilizerClass cls(TKyObjectClassSpec{"TBPAGenericStabilizer", &TTSGenericStabilizer::StaticClass(), {}, {}, {}},
                                      StabilizerInfo<TBPAGenericStabilizer>(sheet), sheet, false);
  return cls;
}
const TKyObjectClass& TBPAGenericStabilizer::Class() const { return StaticClass(); }

const TTSModelClass& TBPASHGenericStabilizer::StaticClass() {
  // Not found through StabilizerRecordsSheetOf: the id is 4000 here too, and that look-up would
  // give the Generic sheet without the K, KMVA, Tpm and Kpe texts.
  static const TStabilizerRecordsStabilizerSheet sheet = StabilizerBPASHGenericSheet();
  static const TTSStabilizerClass cls(TKyObjectClassSpec{"TBPASHGenericStabilizer", &TTSGenericStabilizer::StaticClass(), {}, {}, {}},
                                      StabilizerInfo<TBPASHGenericStabilizer>(sheet), sheet, false);
  return cls;
}
const TKyObjectClass& TBPASHGenericStabilizer::Class() const { return StaticClass(); }

// ---- The records ----

void TTSStabilizerSheetRecord::SetDefaultValues() {
  // The base goes first, so that the values of the sheet are the ones that remain.
  TTSGenericStabilizer::SetDefaultValues();
  const TStabilizerRecordsStabilizerSheet* sheet = StabilizerRecordsSheetOfRecord(*this);
  if (!sheet) return;
  // Params counts from 0 and parameter numbers from 1. An entry marked as not defaulted is skipped
  // and not set to its 0, as with the boost signals of WSCCST.
  for (std::size_t k = 0; k < sheet->Params.size(); ++k)
    if (sheet->Params[k].Defaulted) SetParameterValue(static_cast<int>(k) + 1, sheet->Params[k].Default);
}

// Finds the check by parameter number in the sheet and runs it on the value passed in, not on the
// stored one. The flag and the message are cleared first, so every early return leaves them clean.
// A number outside the sheet counts as in range.
int TTSStabilizerSheetRecord::ParameterCheck(int index, std::uint16_t t, int sub, double value, double timeStep,
                                             bool autoCorrect, bool& notZero, std::string& message) {
  notZero = false;
  message.clear();
  const TStabilizerRecordsStabilizerSheet* sheet = StabilizerRecordsSheetOfRecord(*this);
  if (!sheet || index < 1 || index > static_cast<int>(sheet->Params.size())) return KyTSCheckInRange;
  // Tied to parameter 1 so that a record gives this warning once and not for each parameter. It
  // replaces that parameter's own check, which is None in both models concerned, PTIST1 and
  // PTIST3.
  if (sheet->NotSimulated && index == 1) {
    message = ModelType() + " stabilizers are not simulated: the exciter of the machine receives no stabilizer signal.";
    return KyTSCheckWarning;
  }
  const TParam& param = sheet->Params[static_cast<std::size_t>(index - 1)];
  // The check belongs to one field and sub-index; if the caller's pair does not agree with the
  // sheet, the value is not judged by a rule meant for another field.
  if (StabilizerRecordsFieldOf(param.Field) != t || param.Sub != sub) return KyTSCheckInRange;
  switch (param.Check) {
    case TStabilizerRecordsCheck::None: return KyTSCheckInRange;
    case TStabilizerRecordsCheck::Step:
    case TStabilizerRecordsCheck::StepOrZero:
      // The 2 stands for two time steps: with a step of 0.004 s the limit is 0.008 s. The argument
      // after it says whether zero is accepted, which is the whole difference between the two
      // cases.
      return CheckParameterRange(index, t, sub, value, timeStep, 2, param.Check == TStabilizerRecordsCheck::StepOrZero, autoCorrect,
                                 true, false, 0, 0, notZero, message, true, false);
    case TStabilizerRecordsCheck::NotNegative:
      // The same call with a multiple of 0, which lowers the limit to zero itself.
      return CheckParameterRange(index, t, sub, value, timeStep, 0, true, autoCorrect, true, false, 0, 0, notZero,
                                 message, true, false);
    case TStabilizerRecordsCheck::RampOrder: {
      // M is the parameter before N (the integers of the dual-input models).
      const auto n = static_cast<long long>(std::llround(value));
      // M is read from the record, whereas N is the value under test and may not be stored yet.
      const auto m = static_cast<long long>(std::llround(GetParameterValue(index - 1)));
      // Both conditions are needed: with M = 0 the product is 0 for any N. For M = 5, N = 2 gives
      // 10 and passes, while N = 3 gives 15 and is an error.
      if (n <= 10 && m * n <= 10) return KyTSCheckInRange;
      message = "Ramp tracking filter of order N = " + std::to_string(n) + " and M*N = " + std::to_string(m * n) +
                " needs more than the 10 states the filter has; N and M*N must be 10 or less";
      return KyTSCheckError;
    }
  }
  return KyTSCheckInRange;
}

std::string TTSStabilizerSheetRecord::GEDYD_SetMissingParameterDefault(int geIndex) {
  const TStabilizerRecordsStabilizerSheet* sheet = StabilizerRecordsSheetOfRecord(*this);
  // Looks geIndex up among the model's Missing rows. For PFQRG, position 4 sets the output limit
  // to 99 and hands back the note that says so.
  return sheet ? SetMissingDefaultFromTable(*this, sheet->Missing, geIndex) : std::string();
}

int TTSStabilizerSheetRecord::CheckValidity(int mode, std::uint16_t t, int l, std::string& reason) const {
  // A match answers -1 with the text as the reason, whatever the mode. WSCCST is the one sheet
  // with such rows, and theirs have sub-index -1, so TST covers T1 to T4 together.
  if (const TStabilizerRecordsStabilizerSheet* sheet = StabilizerRecordsSheetOfRecord(*this))
    if (const char* text = TextOf(sheet->Unimplemented, t, l)) {
      reason = text;
      return -1;
    }
  return TTSGenericStabilizer::CheckValidity(mode, t, l, reason);
}

// ---- Factory and lists ----

void ListStabilizerClasses(std::vector<const TTSModelClass*>& list) {
  // Lists the concrete models in ascending order of id. The four base classes are left out, since
  // they all answer id 4000 and would make a look-up by id ambiguous. A new model has to be added
  // here, or its id will not be recognised in a case file.
  for (const TTSModelClass* cls :
       {&TIEEESTStabilizer::StaticClass(), &TIEE2STStabilizer::StaticClass(), &TPSS2AStabilizer::StaticClass(),
        &TPSS2BStabilizer::StaticClass(), &TPSSSBStabilizer::StaticClass(), &TSTAB1Stabilizer::StaticClass(),
        &TSTAB2AStabilizer::StaticClass(), &TSTAB3Stabilizer::StaticClass(), &TSTAB4Stabilizer::StaticClass(),
        &TWSCCSTStabilizer::StaticClass(), &TPTIST1Stabilizer::StaticClass(), &TPTIST3Stabilizer::StaticClass(),
        &TST2CUTStabilizer::StaticClass(), &TSTBSVCStabilizer::StaticClass(), &TPFQRGStabilizer::StaticClass(),
        &TBPASPStabilizer::StaticClass(), &TBPASSStabilizer::StaticClass(), &TBPASFStabilizer::StaticClass(),
        &TBPASGStabilizer::StaticClass(), &TBPASHStabilizer::StaticClass(), &TBPASHPlusStabilizer::StaticClass(),
        &TBPASIStabilizer::StaticClass()})
    list.push_back(cls);
}

const TTSModelClass* StabilizerClassOfId(int modelId) {
  // Tested apart because the list below holds no base class.
  if (modelId == TTSGenericStabilizer::StaticClass().KyModelID()) return &TTSGenericStabilizer::StaticClass();
  std::vector<const TTSModelClass*> classes;
  ListStabilizerClasses(classes);
  for (const TTSModelClass* cls : classes)
    if (cls->KyModelID() == modelId) return cls;
  // An id of no known stabilizer gives null, and the caller has to deal with it.
  return nullptr;
}

void ListStabilizerGroup(std::vector<const TKyObjectClass*>& list) {
  // The family base first: the record class of the stabilizer listings.
  list.push_back(&TTSGenericStabilizer::StaticClass());
  std::vector<const TTSModelClass*> classes;
  ListStabilizerClasses(classes);
  // Appended behind whatever the caller's list already holds. The pointers are to static class
  // objects, so the list owns nothing.
  list.insert(list.end(), classes.begin(), classes.end());
}

bool ReadStabilizerList(TKyStream& stream, int version, int count, TPowerSystem& ps, TGen& generator,
                        TTSGenericObjectList& list, std::string& errorText) {
  // The reading itself is shared; what makes it a stabilizer reader is StabilizerClassOfId, which
  // turns a model id into a class, and the word passed with errorText. RegisterStabilityRecords
  // installs this function for the stabilizer family.
  return ReadFramedModelList(stream, version, count, ps, generator, list, StabilizerClassOfId, "stabilizer",
                             errorText);
}

}  // namespace ky
