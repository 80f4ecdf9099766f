// The static var compensator records: sheets, checks, GE DYD positions of SVCWSC and the
// BPA V card.
//
// V card: 4-11 bus name, 12-15 base kV, 16 ID, then by parameter: Ts1 17-19 (3), Vemax
// 20-22 (3), Ts2 23-26 (4), Ts3 27-30 (4), A 31 (0), B 32 (0), Ts4 33-35 (3), Ts5 36-38 (3),
// Ksvs 39-42 (1), Ksd 43-46 (1), Bmax, B'max, B'min, Bmin 47-62 (4 wide, 2; on 100 MVA),
// Ts6 63-65 (3), DV 66-68 (3).
#include "stability/records/SVCModels.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/TSRecordParts.h"

namespace ky {

namespace {

// Field types of the SVC parameters.
constexpr std::uint16_t kSVCModelsTc = 1808, kSVCModelsXcomp = 1819, kSVCModelsT = 1831, kSVCModelsA = 1877, kSVCModelsB = 1881, kBmax = 1883, kIb = 1902,
                        kIcs = 1903, kSVCModelsK = 1904, kKs = 1913, kRmin = 1940, kTdelay = 1951, kVcl = 1971,
                        kVmax = 1975, kVmin = 1976, kVemin = 2277, kTS = 2291, kTdv = 2455, kVSCS = 2481,
                        kCBase = 2714, kDV = 2715, kKsvs = 2716, kKsd = 2717, kBmin = 2718, kBpmax = 2719,
                        kBpmin = 2720, kSVCModelsBias = 2721, kBShunt = 2722, kVov = 2723, kVemax = 2724;

// One parameter of a model. FieldType and SubIndex together identify it: Ts1 to Ts6 share kTS and
// differ only in the sub-index, and DV and DV2 share kDV with sub-indices 0 and 2. The
// descriptions and ParameterCheck select by this pair, not by Name.
struct TSVCModelsRow {
  std::uint16_t FieldType;
  int SubIndex;
  const char* Name;
  float Default;
};

// What sets one model apart from the rest of the family. The position of a row is the parameter's
// number less one, so Rows[0] is parameter 1. Integers says how many parameters are integers;
// these rows stand at the front of the sheets that have them (IB in CSVGN5, J1, K1, K2 and J2 in
// SVCWSC).
struct TSVCModelsSheet {
  const char* Type;
  int Id;
  unsigned Support;
  bool Fully;
  const char* Engine;
  int Integers;
  std::vector<TSVCModelsRow> Rows;
};

// Shared by CSVGN1 and CSVGN3, so a row changed, added or moved here alters both models. CSVGN4
// has most of the same parameters but starts with the integer IB, which shifts the rest by one;
// its rows are therefore written out in the table below.
std::vector<TSVCModelsRow> CSVGN1Rows() {
  return {{kSVCModelsK, 0, "K", 100},     {kSVCModelsT, 1, "T1", 1},          {kSVCModelsT, 2, "T2", 0},        {kSVCModelsT, 3, "T3", 10},
          {kSVCModelsT, 4, "T4", 0},      {kSVCModelsT, 5, "T5", 0.02F},      {kRmin, 0, "Rmin", 0},   {kVmax, 0, "Vmax", 1.1F},
          {kVmin, 0, "Vmin", 0}, {kCBase, 0, "CBase", 0}};
}

// The 15 parameters of CSVGN5, which are also the first 15 of CSVGN6. A row added here would push
// CSVGN6's own parameters, Vemin onwards, to higher numbers.
std::vector<TSVCModelsRow> CSVGN5Rows() {
  return {{kIb, 0, "IB", 0},           {kTS, 1, "Ts1", 0},          {kVemax, 0, "Vemax", 1},
          {kTS, 2, "Ts2", 0},          {kTS, 3, "Ts3", 0.02F},      {kTS, 4, "Ts4", 0},
          {kTS, 5, "Ts5", 0},          {kKsvs, 0, "Ksvs", 33.3F},   {kKsd, 0, "Ksd", 0},
          {kBmax, 0, "Bmax", 1.029F},  {kBpmax, 0, "Bpmax", 1.029F}, {kBpmin, 0, "Bpmin", -0.332F},
          {kBmin, 0, "Bmin", -0.332F}, {kTS, 6, "Ts6", 0.25F},      {kDV, 0, "DV", 1}};
}

// Takes the rows by value, so the caller's list stays as it was. The additions go at the end,
// which keeps the numbers of the parameters already there: CSVGN3's Vov becomes parameter 11 after
// the ten of CSVGN1.
std::vector<TSVCModelsRow> Plus(std::vector<TSVCModelsRow> rows, std::initializer_list<TSVCModelsRow> more) {
  rows.insert(rows.end(), more);
  return rows;
}

// The 45 rows are in the record's own parameter order, with the four integers first. GE data has
// another order, which SVCWSCPositions maps, so a row moved here also needs that mapping, the GE
// defaults and the parameter 42 noted below looked at again.
std::vector<TSVCModelsRow> SVCWSCRows() {
  // Parameter 42 (b) defaults to 1, every other to 0.
  std::vector<TSVCModelsRow> rows = {
      {kIcs, 1, "J1", 0},     {kIb, 1, "K1", 0},       {kIb, 2, "K2", 0},       {kIcs, 2, "J2", 0},
      {kTS, 1, "Ts1", 0},     {kVemax, 0, "Vemax", 0}, {kVemin, 0, "Vemin", 0}, {kTS, 2, "Ts2", 0},
      {kTS, 3, "Ts3", 0},     {kTS, 4, "Ts4", 0},      {kTS, 5, "Ts5", 0},      {kKsvs, 0, "Ksvs", 0},
      {kKsd, 0, "Ksd", 0},    {kBmax, 0, "Bmax", 0},   {kBpmax, 0, "Bpmax", 0}, {kBpmin, 0, "Bpmin", 0},
      {kBmin, 0, "Bmin", 0},  {kTS, 6, "Ts6", 0},      {kDV, 0, "Dv", 0},       {kVmax, 1, "V1max", 0},
      {kVmin, 1, "V1min", 0}, {kVmax, 2, "V2max", 0},  {kVmin, 2, "V2min", 0},  {kSVCModelsXcomp, 0, "Xc", 0},
      {kSVCModelsTc, 0, "Tc", 0},      {kDV, 2, "Dv2", 0},      {kBShunt, 0, "Bshunt", 0}, {kTdelay, 0, "Tdelay", 0},
      {kSVCModelsBias, 0, "Bias", 0},  {kKs, 1, "Ks1", 0},      {kTS, 7, "Ts7", 0},      {kTS, 8, "Ts8", 0},
      {kTS, 9, "Ts9", 0},     {kTS, 13, "Ts13", 0},    {kTS, 14, "Ts14", 0},    {kKs, 3, "Ks3", 0},
      {kVSCS, 0, "Vscsmax", 0}, {kKs, 2, "Ks2", 0},    {kTS, 10, "Ts10", 0},    {kTS, 11, "Ts11", 0},
      {kTS, 12, "Ts12", 0},   {kSVCModelsB, 0, "b", 1},         {kVcl, 1, "V1vcl", 0},   {kVcl, 2, "V2vcl", 0},
      {kTdv, 0, "Tdvcl", 0}};
  return rows;
}

constexpr unsigned kSVCModelsOwnPTI = KyTSSupportOwn | KyTSSupportPTI;

// Finds the sheet of a model id. The table is built on the first call and not changed afterwards,
// so the returned reference stays valid and callers may hold it.
const TSVCModelsSheet& SVCModelsSheetOf(int id) {
  static const std::vector<TSVCModelsSheet> sheets = {
      {"CSVGN1", 1310, kSVCModelsOwnPTI, true, "TTxCSVGN1SVC", 0, CSVGN1Rows()},
      {"CSVGN3", 1315, kSVCModelsOwnPTI, true, "TTxCSVGN3SVC", 0, Plus(CSVGN1Rows(), {{kVov, 0, "Vov", 0.1F}})},
      {"CSVGN4", 1320, kSVCModelsOwnPTI, true, "TTxCSVGN4SVC", 1,
       Plus({{kIb, 0, "IB", 0}}, {{kSVCModelsK, 0, "K", 100}, {kSVCModelsT, 1, "T1", 1}, {kSVCModelsT, 2, "T2", 0}, {kSVCModelsT, 3, "T3", 10},
                                  {kSVCModelsT, 4, "T4", 0}, {kSVCModelsT, 5, "T5", 0.02F}, {kRmin, 0, "Rmin", 0}, {kVmax, 0, "Vmax", 1.1F},
                                  {kVmin, 0, "Vmin", 0}, {kCBase, 0, "CBase", 0}, {kVov, 0, "Vov", 0.1F}})},
      {"CSVGN5", 1325, kSVCModelsOwnPTI, true, "TTxCSVGN5SVC", 1, CSVGN5Rows()},
      {"CSVGN6", 1330, kSVCModelsOwnPTI, true, "TTxCSVGN6SVC", 1,
       Plus(CSVGN5Rows(), {{kVemin, 0, "Vemin", -1}, {kVmax, 0, "Vmax", 1}, {kVmin, 0, "Vmin", -1}, {kSVCModelsBias, 0, "Bias", 0},
                           {kDV, 2, "DV2", 99}, {kBShunt, 0, "Bshunt", 0}, {kTdelay, 0, "Tdelay", 99}})},
      {"BPASVC", 1340, KyTSSupportOwn | KyTSSupportBPA, true, "TTxBPASVC", 0,
       {{kTS, 1, "Ts1", 0},           {kVemax, 0, "Vemax", 1},      {kTS, 2, "Ts2", 1},          {kTS, 3, "Ts3", 10},
        {kSVCModelsA, 0, "A", 1},              {kSVCModelsB, 0, "B", 1},              {kTS, 4, "Ts4", 0},          {kTS, 5, "Ts5", 0},
        {kKsvs, 0, "Ksvs", 33},       {kKsd, 0, "Ksd", 0},          {kBmax, 0, "Bmax", 1.029F},  {kBpmax, 0, "Bpmax", 1.029F},
        {kBpmin, 0, "Bpmin", -0.332F}, {kBmin, 0, "Bmin", -0.332F}, {kTS, 6, "Ts6", 0.25F},      {kDV, 0, "DV", 1}}},
      {"SVCWSC", 1350, KyTSSupportOwn | KyTSSupportGE, false, "", 4, SVCWSCRows()},
  };
  for (const TSVCModelsSheet& sheet : sheets)
    if (sheet.Id == id) return sheet;
  // The fallback for an id without a sheet, and the sheet of the family's base class, which asks
  // for 1000. It has no rows, so such a model gets no parameters and SetDefaultValues has nothing
  // to put in.
  static const TSVCModelsSheet none{"Generic", 1000, KyTSSupportOwn, false, "", 0, {}};
  return none;
}

// SVCWSC in GE DYD data: positions 1-25 are parameters 5-29, 26-29 parameters 1-4, 30-45
// parameters 30-45.
std::vector<int> SVCWSCPositions() {
  std::vector<int> p;
  for (int k = 5; k <= 29; ++k) p.push_back(k);
  for (int k = 1; k <= 4; ++k) p.push_back(k);
  for (int k = 30; k <= 45; ++k) p.push_back(k);
  return p;
}

// The family's descriptions.
std::u16string SVCDescription(std::uint16_t t, int l) {
  switch (t) {
    case kSVCModelsT: return l >= 1 && l <= 5 ? UTF8ToWide("T" + std::to_string(l)) : u"";
    case kBmax: return u"Bmax";
    case kIb: return u"IB";
    case kSVCModelsK: return u"K";
    case kRmin: return u"Reactor min Mvar";
    case kTdelay: return u"TDelay";
    case kVmax: return u"Vmax";
    case kVmin: return u"Vmin";
    case kVemin: return u"Vemin";
    case kTS: return l >= 1 && l <= 6 ? UTF8ToWide("Ts" + std::to_string(l)) : u"";
    case kCBase: return u"Capacitor Mvar";
    case kDV: return l == 0 ? u"DV" : (l == 2 ? u"DV2" : u"");
    case kKsvs: return u"Ksvs";
    case kKsd: return u"Ksd";
    case kBmin: return u"Bmin";
    case kBpmax: return u"Bpmax";
    case kBpmin: return u"Bpmin";
    case kSVCModelsBias: return u"Bias";
    case kBShunt: return u"Bshunt";
    case kVov: return u"Vov";
    case kVemax: return u"Vemax";
    default: return {};
  }
}

// SVCWSC's own descriptions (others as the family's; sub-indices it lacks give none).
std::u16string SVCWSCDescription(std::uint16_t t, int l) {
  // Returns the text paired with the sub-index asked for, or an empty string when no pair matches.
  // Vmax with sub-index 2 gives the V2max text, with 3 nothing.
  auto pick = [l](std::initializer_list<std::pair<int, const char16_t*>> texts) -> std::u16string {
    for (const auto& [sub, text] : texts)
      if (sub == l) return text;
    return {};
  };
  switch (t) {
    case kSVCModelsTc: return u"Tc: Transducer lead time constant, sec.";
    case kSVCModelsXcomp: return u"Xc: Line drop compensating reactance, p.u.";
    case kSVCModelsB: return u"b: = 0 integral control, = 1 proportional control";
    case kBmax: return u"Bmax: Maximum admittance, p.u.";
    case kIb: return pick({{2, u"K2: Stabilizer input source bus, to"}});
    case kIcs: return pick({{1, u"J1: First stabilizer input signal code"}, {2, u"J2: Second stabilizer input signal code"}});
    case kKs:
      return pick({{1, u"Ks1: Stabilizer gain"}, {2, u"Ks2: Stabilizer gain"}, {3, u"Ks3: Stabilizer gain"}});
    case kTdelay: return u"Tdelay: Time delay for switching added shunt, sec.";
    case kVcl:
      return pick({{1, u"V1vcl: Voltage Clamp initiation voltage, pu"}, {2, u"V2vcl: Voltage Clamp release voltage, pu"}});
    case kVmax:
      return pick({{1, u"V1max: Maximum limit on first lead/lag, p.u."}, {2, u"V2max: Maximum limit on second lead/lag, p.u."}});
    case kVmin:
      return pick({{1, u"V1min: Minimum limit on first lead/lag, p.u."}, {2, u"V2min: Minimum limit on second lead/lag, p.u."}});
    case kVemin: return u"Vemin: Minimum error signal, p.u.";
    case kTS: {
      // Holds texts for Ts1 to Ts6 only; the stabilizer constants Ts7 to Ts14 share one wording.
      // The range check has to come before the lookup, as l - 1 is the array index. Sub-index 3
      // gives "Ts3: Lag time constant, sec.", and 9 gives "Ts9: Stabilizer time constant, sec.".
      static const char16_t* const texts[] = {u"Voltage transducer time constant, sec.", u"Lead time constant, sec.",
                                              u"Lag time constant, sec.",                u"Lead time constant, sec.",
                                              u"Lag time constant, sec.",                u"Firing control time constant, sec."};
      if (l < 1 || l > 14) return {};
      const std::u16string name = u"Ts" + UTF8ToWide(std::to_string(l)) + u": ";
      return name + (l <= 6 ? texts[l - 1] : u"Stabilizer time constant, sec.");
    }
    case kTdv: return u"Tdvcl: Voltage Clamp release time, sec.";
    case kVSCS: return u"Vscsmax: Maximum stabilizer output, p.u.";
    case kDV: return pick({{0, u"Dv: Threshold for switched control, p.u."}, {2, u"Dv2: Threshold for added shunt switching, p.u."}});
    case kKsvs: return u"Ksvs: Gain, per unit b/per unit v";
    case kKsd: return u"Ksd: Discontinuous control gain, p.u.";
    case kBmin: return u"Bmin: Minimum admittance, p.u.";
    case kBpmax: return u"Bpmax: Maximum controlled admittance, p.u.";
    case kBpmin: return u"Bpmin: Minimum controlled admittance, p.u.";
    case kSVCModelsBias: return u"Bias: Constant \"bias\" shunt admittance, p.u.";
    case kBShunt: return u"Bshunt: Additional switched shunt admittance, p.u.";
    case kVemax: return u"Vemax: Maximum error signal, p.u.";
    // Types without a wording of their own here, such as kRmin or kCBase, take the family's text.
    default: return SVCDescription(t, l);
  }
}

// Builds the descriptor data of class T from the sheet of the id. The sheet stores the total
// number of rows and the number of integers, so the count of real parameters is the difference: 45
// - 4 = 41 for SVCWSC, 15 - 1 = 14 for CSVGN5.
template <class T>
TTSModelInfo SVCInfo(int id) {
  const TSVCModelsSheet& sheet = SVCModelsSheetOf(id);
  TTSModelInfo info = VectorModelInfo<T>(sheet.Type, "Machine Model", sheet.Id, sheet.Support, sheet.Fully,
                                         sheet.Engine, TTSAttachment::Gen, sheet.Integers,
                                         static_cast<int>(sheet.Rows.size()) - sheet.Integers);
  // Pushed in sheet order, which keeps the parameter numbers here equal to those SetDefaultValues
  // and the V card code use.
  for (const TSVCModelsRow& row : sheet.Rows) info.Parameters.push_back({row.FieldType, row.SubIndex, row.Name});
  // Only SVCWSC has a GE form. The minimum of 15 covers positions 1 to 15, which are parameters 5
  // to 19 (Ts1 to Dv). The first position with a non-zero substitute in
  // GEDYD_SetMissingParameterDefault is the next one, 16.
  if (id == 1350) {
    info.GEPositions = SVCWSCPositions();
    info.GEMinParameters = 15;
  }
  if (id == 1350)
    info.Describe = [](const TTSModelClass&, std::uint16_t t, int l) { return SVCWSCDescription(t, l); };
  else
    info.Describe = [](const TTSModelClass&, std::uint16_t t, int l) { return SVCDescription(t, l); };
  return info;
}

// Place of one value on the V card. Column counts from 1. Decimals is used when a card is read;
// writing takes only the width.
struct TVField {
  int Column, Width, Decimals;
};

// Entry i - 1 belongs to BPASVC's parameter i, so this table and that model's rows must keep the
// same order. The fields follow each other without a gap from column 17 to 68, each starting where
// the last one ended (17 + 3 = 20, 20 + 3 = 23). BPASVCCardText depends on this, since it appends
// the values without looking at Column.
constexpr TVField kVFields[] = {{17, 3, 3}, {20, 3, 3}, {23, 4, 4}, {27, 4, 4}, {31, 1, 0}, {32, 1, 0},
                                {33, 3, 3}, {36, 3, 3}, {39, 4, 1}, {43, 4, 1}, {47, 4, 2}, {51, 4, 2},
                                {55, 4, 2}, {59, 4, 2}, {63, 3, 3}, {66, 3, 3}};

// Parameters 11 to 14 of BPASVC are Bmax, Bpmax, Bpmin and Bmin, the only values on the card that
// change base between the card and the record. The numbers are valid for that model alone; in
// CSVGN5 the same four are 10 to 13.
bool IsAdmittance(int index) { return index >= 11 && index <= 14; }

std::string SVCModelsCardNumber(int width, double value) { return TSCardNumberText(width, value); }

}  // namespace

// ---- descriptors ----

const TTSModelClass& TTSGenericSVCModel::StaticClass() {
  // A function-local static, built on first use. Its parent's descriptor is fetched while it is
  // being built and so exists before it, whatever the order in which source files are initialised.
  static const TTSModelClass cls(TKyObjectClassSpec{"TTSGenericSVCModel", &TTSGenericMachineModel::StaticClass(), {}, {}, {}},
                                 SVCInfo<TTSGenericSVCModel>(1000));
  return cls;
}
const TKyObjectClass& TTSGenericSVCModel::Class() const { return StaticClass(); }

// Defines the descriptor and Class() of one model. #Cls turns the C++ class name into the
// descriptor's name, so renaming a class changes that name as well. The id must have a sheet in
// SVCModelsSheetOf; otherwise the class would take on the empty "Generic" sheet and its id 1000.
#define KY_TS_SVC_DESCRIPTOR(Cls, Id)                                                                             \
  const TTSModelClass& Cls::StaticClass() {                                                                       \
    static const TTSModelClass cls(TKyObjectClassSpec{#Cls, &TTSGenericSVCModel::StaticClass(), {}, {}, {}},       \
                                   SVCInfo<Cls>(Id));                                                             \
    return cls;                                                                                                   \
  }                                                                                                               \
  const TKyObjectClass& Cls::Class() const { return StaticClass(); }

KY_TS_SVC_DESCRIPTOR(TCSVGN1SVC, 1310)
KY_TS_SVC_DESCRIPTOR(TCSVGN3SVC, 1315)
KY_TS_SVC_DESCRIPTOR(TCSVGN4SVC, 1320)
KY_TS_SVC_DESCRIPTOR(TCSVGN5SVC, 1325)
KY_TS_SVC_DESCRIPTOR(TCSVGN6SVC, 1330)
KY_TS_SVC_DESCRIPTOR(TBPASVC, 1340)
KY_TS_SVC_DESCRIPTOR(TSVCWSCSVC, 1350)

#undef KY_TS_SVC_DESCRIPTOR

const TTSModelClass* SVCModelClassOfId(int modelId) {
  switch (modelId) {
    case 1310: return &TCSVGN1SVC::StaticClass();
    case 1315: return &TCSVGN3SVC::StaticClass();
    case 1320: return &TCSVGN4SVC::StaticClass();
    case 1325: return &TCSVGN5SVC::StaticClass();
    case 1330: return &TCSVGN6SVC::StaticClass();
    case 1340: return &TBPASVC::StaticClass();
    case 1350: return &TSVCWSCSVC::StaticClass();
    default: return nullptr;
  }
}

// ---- values and checks ----

void TTSGenericSVCModel::SetDefaultValues() {
  // The base class goes first, so that the sheet's values are the ones that remain. Parameter
  // numbers start at 1 and rows at 0, hence the + 1 below.
  TTSGenericMachineModel::SetDefaultValues();
  const TSVCModelsSheet& sheet = SVCModelsSheetOf(KyModelID());
  for (std::size_t i = 0; i < sheet.Rows.size(); ++i)
    SetParameterValue(static_cast<int>(i) + 1, sheet.Rows[i].Default);
}

// The regulators' time constants: at least two time steps (an error when the step is
// positive); the lag of the first stage may not be zero.
int TTSGenericSVCModel::ParameterCheck(int index, std::uint16_t t, int sub, double value, double timeStep,
                                       bool autoCorrect, bool& notZero, std::string& message) {
  // Both outputs are reset before anything else, so a caller never sees values left from an
  // earlier check when a parameter needs none.
  notZero = false;
  message.clear();
  const int id = KyModelID();
  bool checked = false;
  bool zeroAllowed = true;
  // The two groups name their time constants differently: CSVGN1, CSVGN3 and CSVGN4 use T, while
  // CSVGN5, CSVGN6 and BPASVC use Ts. In both, sub-index 3 is the one that may not be zero. The id
  // ranges leave out SVCWSC (1350) and the base class, whose parameters all come back as in range.
  if (id >= 1310 && id <= 1320 && t == kSVCModelsT && sub >= 3 && sub <= 5) {
    checked = true;
    zeroAllowed = sub != 3;
  } else if (id >= 1325 && id <= 1340 && t == kTS && (sub == 1 || sub == 3 || sub == 5 || sub == 6)) {
    checked = true;
    zeroAllowed = sub != 3;
  }
  if (!checked) return KyTSCheckInRange;
  return CheckParameterRange(index, t, sub, value, timeStep, 2, zeroAllowed, autoCorrect, false, false, 0, 0, notZero,
                             message, false, false);
}

// Gives a value to a GE position that the data left out. These differ from the sheet's defaults,
// which are 0 for all but b. The index is a GE position, not a parameter number: 16 is parameter
// 20 (V1max), 22 is parameter 26 (Dv2). Models other than SVCWSC are left alone.
std::string TTSGenericSVCModel::GEDYD_SetMissingParameterDefault(int geIndex) {
  if (KyModelID() != 1350) return {};
  double value = 0;
  switch (geIndex) {
    // The large limits of 99 here and -99 below belong to V1max, V2max and V1min, V2min (positions
    // 16 to 19), where the sheet's 0 would leave both lead/lag stages no range at all.
    case 16: case 18: case 22: case 24: case 43: case 44: case 45: value = 99; break;
    case 17: case 19: value = -99; break;
    // Positions 27 and 28 are the integers K1 and K2, parameters 2 and 3.
    case 27: case 28: value = -1; break;
    case 31: case 33: case 35: case 37: case 39: case 41: case 42: value = 1; break;
    default: value = 0; break;
  }
  SetParameterValueByGEIndex(geIndex, value);
  return {};
}

// ---- the V card ----

bool BPASVCCardField(int index, int& column, int& decimals, int& width) {
  if (index < 1 || index > 16) return false;
  const TVField& f = kVFields[index - 1];
  column = f.Column, decimals = f.Decimals, width = f.Width;
  return true;
}

bool ReadBPASVCCard(TTSGenericObject& record, const std::string& card, std::string& errorText) {
  const auto* gen = dynamic_cast<const TTSGenObject*>(&record);
  // A record that is not attached to a generator counts as having no base and ends in the error
  // below. The test is written as !(m > 0.0) so that a NaN base is refused along with zero and
  // negative ones.
  const double m = gen != nullptr ? gen->MachineMVABase() : 0.0;
  // The admittances are put from 100 MVA onto the generator's base: without one there is
  // no ratio.
  if (!(m > 0.0)) {
    errorText = "the V card's generator has no MVA base to put its admittances on";
    return false;
  }
  // Every field is checked before any is stored, so a card with a bad number leaves the record as
  // it was. After the last good field errorText is empty, which also clears an old message.
  for (const TVField& f : kVFields) {
    errorText = TSCardNumberError(card, "V", f.Column, f.Width);
    if (!errorText.empty()) return false;
  }
  for (int i = 1; i <= 16; ++i) {
    const TVField& f = kVFields[i - 1];
    double value = TSCardNumber(card, f.Column, f.Width, f.Decimals);
    // From 100 MVA to the machine base: on a 200 MVA generator a card value of 1.00 is stored as
    // 1.00 * 100 / 200 = 0.50. BPASVCCardText multiplies by m / 100 and gets 1.00 back.
    if (IsAdmittance(i)) value *= 100.0 / m;
    record.SetParameterValue(i, value);
  }
  return true;
}

// Builds the card from left to right by width alone. A missing generator or bus gives a blank name
// and ID and a base voltage of 0, so the later fields keep their columns.
std::string BPASVCCardText(const TTSGenericObject& record) {
  const auto* genObject = dynamic_cast<const TTSGenObject*>(&record);
  const TGen* gen = genObject != nullptr ? genObject->GetGen() : nullptr;
  const TBus* bus = gen != nullptr ? gen->GetBus() : nullptr;
  const double m = genObject != nullptr ? genObject->MachineMVABase() : 0.0;
  // Blanks are trimmed first because the card has room for one character of the ID: " 1" must give
  // "1", not a blank. A longer ID is cut, so "12" is written as "1".
  const std::string id(TrimBlankView(gen != nullptr ? gen->GetID() : std::string()));
  // The prefix has to fill exactly 16 columns: 3 for "V" and two blanks, 8 for the name, 4 for the
  // voltage and 1 for the ID. The first parameter then falls on column 17, as kVFields has it.
  std::string line = "V  " + LeftJustifyText(bus != nullptr ? bus->GetName().substr(0, 8) : std::string(), 8) +
                     SVCModelsCardNumber(4, bus != nullptr ? bus->GetNomVolt() : 0.0) + LeftJustifyText(id.substr(0, 1), 1);
  for (int i = 1; i <= 16; ++i) {
    const TVField& f = kVFields[i - 1];
    const double value = record.GetParameterValue(i) * (IsAdmittance(i) ? m / 100.0 : 1.0);
    line += SVCModelsCardNumber(f.Width, value);
  }
  return line;
}

// Returns the number of cards added to lines. Only BPASVC has a card; for other models the result
// is 0 and lines is not touched.
int TTSGenericSVCModel::WriteBPACards(std::vector<std::string>& lines) const {
  if (KyModelID() != 1340) return 0;
  lines.push_back(BPASVCCardText(*this));
  return 1;
}

}  // namespace ky
