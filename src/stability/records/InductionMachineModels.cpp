// The induction and wind machine records: sheets (parameters and defaults), descriptions,
// checks, the GE DYD defaults (with GEWTG's old-format test) and the binary records of
// CIMTR1 and MOTOR1.
#include "stability/records/InductionMachineModels.h"

#include <memory>
#include <utility>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "stability/records/TSRecordParts.h"

namespace ky {

namespace {

// Field type codes. A code names a parameter only together with a sub-index: kIMT with 0 is Tp and
// with 1 is Tpp, and kIMX with 0, 1, 2 is X, Xp, Xpp. The leakage reactance Xl has its own code,
// kIMX1, rather than a further sub-index of kIMX.
constexpr std::uint16_t kIME = 1796, kIMSE = 1804, kIMSwitch = 1805, kIMTf = 1810, kIMH = 1816, kIMD = 1817,
                        kIMRa = 1820, kIMS1 = 1821, kIMX1 = 1826, kIMX = 1830, kIMT = 1831, kIMVT = 1842,
                        kIMTV = 1843, kIMFT = 1844, kIMVr = 1845, kIMTvr = 1846, kIMFlag = 1896, kIMTt = 1965,
                        kIMSynPow = 2745, kIMSynTor = 2746, kIMLs = 2955, kIMLp = 2956, kIMTpo = 2957,
                        kIMAcc = 2958, kIMLpp = 2959, kIMLl = 2960, kIMTppo = 2961, kIMndelt = 2990,
                        kIMwdelt = 2991, kIMrrpwr = 3020, kIMbrkpt = 3021, kIMzerox = 3022, kIMspdrot = 3026;

// One parameter of a model. Its place in the sheet is its parameter index counted from 1, so
// moving or inserting a row renumbers the ones after it and shifts what the checks, the DYD
// defaults and CIMTR1's record order refer to.
struct TIMRow {
  std::uint16_t FieldType;
  int SubIndex;
  const char* Name;
  float Default;
};

// All the data of one model. With HasDefaults false the Default column of the rows is not applied,
// which is the case for CIMTR2, CIMTR3 and CIMTR4 although they share rows with CIMTR1.
struct TIMSheet {
  const char* Type;
  int Id;
  unsigned Support;
  const char* Engine;
  int MinSingles;
  bool HasDefaults;
  std::vector<TIMRow> Rows;
};

// Parameters 1 to 11 of CIMTR1 to CIMTR4. The saturation pairs alternate here: E1 is 8, SE1 is 9,
// E2 is 10 and SE2 is 11.
std::vector<TIMRow> CIMTRCore() {
  return {{kIMT, 0, "Tp", 1.83F},   {kIMT, 1, "Tpp", 0.02F}, {kIMH, 0, "H", 1},       {kIMX, 0, "X", 3.5F},
          {kIMX, 1, "Xp", 0.19F},   {kIMX, 2, "Xpp", 0.165F}, {kIMX1, 0, "Xl", 0.12F}, {kIME, 0, "E1", 1},
          {kIMSE, 0, "SE1", 0.01F}, {kIME, 1, "E2", 1.2F},   {kIMSE, 1, "SE2", 0.1F}};
}

// Takes the rows by value and appends to that copy, so the shared ones keep indices 1 to 11 and a
// model's own begin at 12: CIMTR1 gets Switch at 12 and Ra at 13.
std::vector<TIMRow> IMPlus(std::vector<TIMRow> rows, std::initializer_list<TIMRow> more) {
  rows.insert(rows.end(), more);
  return rows;
}

constexpr unsigned kIMOwnPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kIMOwnGE = KyTSSupportOwn | KyTSSupportGE;

// Built on the first call and constant from then on, so references to a sheet stay valid for the
// life of the program.
const std::vector<TIMSheet>& IMSheets() {
  static const std::vector<TIMSheet> sheets = {
      {"CIMTR1", 1045, kIMOwnPTI, "TTxCIMTR1Model", 12, true,
       IMPlus(CIMTRCore(), {{kIMSwitch, 0, "Switch", 0}, {kIMRa, 0, "Ra", 0}})},
      {"CIMTR2", 1046, kIMOwnPTI, "TTxCIMTR2Model", -1, false, IMPlus(CIMTRCore(), {{kIMD, 0, "D", 0}})},
      {"CIMTR3", 1047, kIMOwnPTI, "TTxCIMTR3Model", -1, false,
       IMPlus(CIMTRCore(), {{kIMSwitch, 0, "Switch", 0}, {kIMSynPow, 0, "SYN-POW", 0}})},
      {"CIMTR4", 1048, kIMOwnPTI, "TTxCIMTR4Model", -1, false,
       IMPlus(CIMTRCore(), {{kIMD, 0, "D", 0}, {kIMSynTor, 0, "SYN-TOR", 0}})},
      {"MOTOR1", 1050, kIMOwnGE, "TTxMotor1Model", 14, true,
       {{kIMLs, 0, "Ls", 3.5F},      {kIMLp, 0, "Lp", 0.19F},    {kIMRa, 0, "Ra", 0.02F},     {kIMTpo, 0, "Tpo", 1.83F},
        {kIMH, 0, "H", 0.9F},        {kIMD, 0, "D", 2},          {kIMSE, 0, "SE1", 0.01F},    {kIMSE, 1, "SE2", 0.1F},
        {kIMVT, 0, "VT", 0.85F},     {kIMTV, 0, "TV", 0.05F},    {kIMFT, 0, "FT", 0.1F},      {kIMTf, 0, "Tf", 99},
        {kIMVr, 0, "Vr", 1},         {kIMTvr, 0, "Tvr", 99},     {kIMAcc, 0, "Acc", 0.5F},    {kIMLpp, 0, "Lpp", 0.165F},
        {kIMLl, 0, "Ll", 0.12F},     {kIMTppo, 0, "Tppo", 0.004F}, {kIMndelt, 0, "ndelt", 10}, {kIMwdelt, 0, "wdelt", 0.8F}}},
      {"GEWTG", 1090, kIMOwnGE, "", 13, true,
       {{kIMLpp, 0, "Lpp", 0.8F},    {kIMVT, 1, "dVtrp1", -0.25F}, {kIMVT, 2, "dVtrp2", -0.5F}, {kIMVT, 3, "dVtrp3", -0.7F},
        {kIMVT, 4, "dVtrp4", -0.85F}, {kIMVT, 5, "dVtrp5", 0.1F}, {kIMVT, 6, "dVtrp6", 0.15F}, {kIMTt, 1, "dTtrp1", 1.9F},
        {kIMTt, 2, "dTtrp2", 1.2F},  {kIMTt, 3, "dTtrp3", 0.7F},  {kIMTt, 4, "dTtrp4", 0.2F},  {kIMTt, 5, "dTtrp5", 1},
        {kIMTt, 6, "dTtrp6", 0.1F},  {kIMFlag, 0, "fcflg", 0},    {kIMrrpwr, 0, "rrpwr", 5},   {kIMbrkpt, 0, "brkpt", 0.9F},
        {kIMzerox, 0, "zerox", 0.5F}}},
      {"GENWRI", 1091, kIMOwnGE, "", 10, true,
       {{kIMLs, 0, "Ls", 6.45F},   {kIMLp, 0, "Lp", 0.28F},    {kIMLl, 0, "Ll", 0.1167F},  {kIMRa, 0, "Ra", 0.0045F},
        {kIMTpo, 0, "Tpo", 4.21F}, {kIMH, 0, "H", 3.03F},      {kIMD, 0, "D", 0},          {kIMS1, 0, "S(1.0)", 0.03F},
        {kIMS1, 1, "S(1.2)", 0.29F}, {kIMspdrot, 0, "spdrot", 1.04F}, {kIMAcc, 0, "Acc", 0}}},
  };
  return sheets;
}

// Answers a sheet for every id: an unknown one, and the family base's 1000, gets the "Generic"
// sheet without rows. A caller that must tell unknown ids apart uses
// InductionMachineModelClassOfId, which answers null.
const TIMSheet& IMSheetOf(int id) {
  for (const TIMSheet& sheet : IMSheets())
    if (sheet.Id == id) return sheet;
  // Static because a reference to it is returned.
  static const TIMSheet none{"Generic", 1000, KyTSSupportOwn, "", -1, false, {}};
  return none;
}

// The descriptions of the induction field types (the family base's table).
std::u16string InductionDescription(std::uint16_t t, int l) {
  // Field types without a case, such as kIMSwitch, kIMVT or kIMndelt, get an empty text. The cases
  // from kIMSynPow on do not look at the sub-index, as the sheets use those types with sub-index 0
  // alone.
  switch (t) {
    case kIME: return l == 0 ? u"Field voltage value, E1" : (l == 1 ? u"Field voltage value, E2" : u"");
    case kIMSE: return l == 0 ? u"Saturation factor at E1" : (l == 1 ? u"Saturation factor at E2" : u"");
    case kIMH: return l == 0 ? u"Inertia constant, sec" : u"";
    case kIMD: return l == 0 ? u"D" : u"";
    case kIMRa: return l == 0 ? u"Stator resistance, pu" : u"";
    case kIMS1:
      return l == 0 ? u"Saturation factor at 1.0 pu flux" : (l == 1 ? u"Saturation factor at 1.2 pu flux" : u"");
    case kIMX1: return l == 0 ? u"Stator leakage reactance, pu" : u"";
    case kIMX:
      if (l == 0) return u"Synchronous reactance";
      return l == 1 ? u"Transient reactance" : (l == 2 ? u"Sub-transient reactance" : u"");
    case kIMT:
      return l == 0 ? u"Transient rotor time constant" : (l == 1 ? u"Sub-transient rotor time constant, sec" : u"");
    case kIMSynPow: return u"Mechanical power at synchronous speed (pu, > 0)";
    case kIMSynTor: return u"Synchronous torque (pu, < 0)";
    case kIMLs: return u"Synchrounous reactance, (pu > 0)";
    case kIMLp: return u"Transient reactance (pu, > 0)";
    case kIMTpo: return u"Transient rotor time constant, sec";
    case kIMAcc: return u"Acceleration factor for initialization";
    case kIMLpp: return u"Sub-transient reactance (pu, > 0)";
    case kIMLl: return u"Stator leakage reactance (pu, > 0)";
    case kIMTppo: return u"Sub-transient rotor time constant, sec";
    case kIMspdrot: return u"Initial electrical rotor speed, p.u. of system frequency";
    default: return {};
  }
}

// GEWTG's own descriptions.
std::u16string GEWTGDescription(std::uint16_t t, int l) {
  // GEWTG numbers its trip points from 1, so the sub-index goes into the text unchanged: kIMVT
  // with 3 gives "Delta Voltage Trip Level 3, p.u.".
  const std::u16string sub = UTF8ToWide(std::to_string(l));
  switch (t) {
    case kIMVT: return l >= 1 && l <= 6 ? u"Delta Voltage Trip Level " + sub + u", p.u." : u"";
    case kIMFlag: return u"Flag: 0 = Doubly Fed Asynchronous Generator (DFAG); 1 = Full Converter (FC)";
    case kIMTt: return l >= 1 && l <= 6 ? u"Voltage Trip Time " + sub + u", sec." : u"";
    case kIMLpp: return u"Generator effective reactive, p.u.";
    case kIMrrpwr: return u"LVPL ramprate limit, p.u.";
    case kIMbrkpt: return u"LVPL characteristic breakpoint voltage, p.u.";
    case kIMzerox: return u"LVPL characteristic zero crossing voltage, p.u.";
    default: return {};
  }
}

// Turns a sheet into the data a class descriptor is built from. No maker is set here; IMWithMaker
// adds it for the concrete classes.
TTSModelInfo IMInfo(int id) {
  const TIMSheet& sheet = IMSheetOf(id);
  TTSModelInfo info;
  info.ModelType = sheet.Type;
  info.KindName = "Machine Model";
  info.ModelId = sheet.Id;
  info.Support = sheet.Support;
  info.FullySupported = false;
  info.EngineClass = sheet.Engine;
  info.Attachment = TTSAttachment::Gen;
  // CIMTR1 (1045) stands apart because its class writes and reads its 13 values itself, in a fixed
  // layout and another order.
  info.UsesParameterVectors = id != 1045;
  // MOTOR1 (1050) has a word ahead of its parameters in older records; the ExtraRecordData methods
  // below handle it.
  info.HasExtraRecordWord = id == 1050;
  info.SingleParameters = static_cast<int>(sheet.Rows.size());
  // For the GE models this is the position just before the first one
  // GEDYD_SetMissingParameterDefault can fill: 14 of 20 for MOTOR1, 13 of 17 for GEWTG and 10 of
  // 11 for GENWRI.
  info.MinSingleParameters = sheet.MinSingles;
  for (const TIMRow& r : sheet.Rows) info.Parameters.push_back({r.FieldType, r.SubIndex, r.Name});
  const bool gewtg = id == 1090;
  // The choice is captured by value, since the function is kept in the descriptor and called long
  // after this one has returned.
  info.Describe = [gewtg](const TTSModelClass&, std::uint16_t t, int l) {
    return gewtg ? GEWTGDescription(t, l) : InductionDescription(t, l);
  };
  return info;
}

// Adds the factory that creates a record of class T and hands its ownership to the caller as the
// common base type.
template <class T>
TTSModelInfo IMWithMaker(TTSModelInfo info) {
  info.Make = [](TPowerSystem* s, TKyObject* o) { return std::unique_ptr<TTSGenericObject>(std::make_unique<T>(s, o)); };
  return info;
}

// Row k, counted from 0, goes to parameter k + 1, because parameter indices start at 1. A model
// without defaults is left exactly as its parent's SetDefaultValues made it.
void IMSetDefaults(TTSGenericObject& record) {
  const TIMSheet& sheet = IMSheetOf(record.KyModelID());
  if (!sheet.HasDefaults) return;
  for (std::size_t k = 0; k < sheet.Rows.size(); ++k)
    record.SetParameterValue(static_cast<int>(k) + 1, sheet.Rows[k].Default);
}

std::string IMNotSimulatedText(const std::string& type, bool gewtg) {
  return gewtg ? type + " machines are not simulated: the generator contributes nothing to the network."
               : type + " machines are not simulated: the generator presents only its stator admittance, with no "
                        "source current and no dynamics.";
}

}  // namespace

// ---- descriptors ----

const TTSModelClass& TTSGenericInductionGenModel::StaticClass() {
  // The initializer calls the parent's StaticClass, so the parent's descriptor exists before this
  // one whichever is asked for first.
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTSGenericInductionGenModel", &TTSGenericMachineModel::StaticClass(), {}, {}, {}}, [] {
        TTSModelInfo info = IMInfo(1000);
        info.KindName = "Machine Model";
        info.UsesParameterVectors = true;
        return info;
      }());
  return cls;
}

const TKyObjectClass& TTSGenericInductionGenModel::Class() const { return StaticClass(); }

// Defines a class's descriptor and its Class method. The Id must be the one
// InductionMachineModelClassOfId maps to the same class, otherwise a record looked up by id would
// be built on another model's sheet.
#define KY_TS_IM_CLASS(Name, Parent, Id)                                                                      \
  const TTSModelClass& Name::StaticClass() {                                                                  \
    static const TTSModelClass cls(TKyObjectClassSpec{#Name, &Parent::StaticClass(), {}, {}, {}},             \
                                   IMWithMaker<Name>(IMInfo(Id)));                                            \
    return cls;                                                                                               \
  }                                                                                                           \
  const TKyObjectClass& Name::Class() const { return StaticClass(); }

// GEWTG alone descends from TTSGenericMachineModel directly, so it inherits neither the checks nor
// the defaults of the induction family and brings its own.
KY_TS_IM_CLASS(TCIMTR1MachineModel, TTSGenericInductionGenModel, 1045)
KY_TS_IM_CLASS(TCIMTR2MachineModel, TTSGenericInductionGenModel, 1046)
KY_TS_IM_CLASS(TCIMTR3MachineModel, TTSGenericInductionGenModel, 1047)
KY_TS_IM_CLASS(TCIMTR4MachineModel, TTSGenericInductionGenModel, 1048)
KY_TS_IM_CLASS(TMOTOR1MachineModel, TTSGenericInductionGenModel, 1050)
KY_TS_IM_CLASS(TGENWRIWindMachineModel, TTSGenericInductionGenModel, 1091)
KY_TS_IM_CLASS(TGEWTGWindMachineModel, TTSGenericMachineModel, 1090)

#undef KY_TS_IM_CLASS

const TTSModelClass* InductionMachineModelClassOfId(int modelId) {
  // The family base's id 1000 is not listed and answers null like an unknown id.
  switch (modelId) {
    case 1045: return &TCIMTR1MachineModel::StaticClass();
    case 1046: return &TCIMTR2MachineModel::StaticClass();
    case 1047: return &TCIMTR3MachineModel::StaticClass();
    case 1048: return &TCIMTR4MachineModel::StaticClass();
    case 1050: return &TMOTOR1MachineModel::StaticClass();
    case 1090: return &TGEWTGWindMachineModel::StaticClass();
    case 1091: return &TGENWRIWindMachineModel::StaticClass();
    default: return nullptr;
  }
}

// ---- the induction machines ----

void TTSGenericInductionGenModel::SetDefaultValues() {
  // The parent goes first so that the sheet's values, where the model has them, have the last
  // word.
  TTSGenericMachineModel::SetDefaultValues();
  IMSetDefaults(*this);
}

// CIMTR1 to CIMTR4: T' at least two time steps and not zero, T'' at least two time steps
// or zero (errors); MOTOR1: H not zero. The first parameter also carries the note that the
// engine does not simulate these machines.
int TTSGenericInductionGenModel::ParameterCheck(int index, std::uint16_t t, int sub, double value, double step,
                                                bool autoCorrect, bool& notZero, std::string& message) {
  // Cleared up front, because most parameters reach no range check and the caller's variables
  // would otherwise keep the result of an earlier call.
  notZero = false;
  message.clear();
  const int id = KyModelID();
  // The limit scales with the time step: with a step of 0.005 s it is 0.01 s, so a T'' of 0.008
  // falls short while a T'' of 0 passes. GENWRI passes through without a range check.
  int severity = KyTSCheckInRange;
  if (id >= 1045 && id <= 1048 && t == kIMT && (sub == 0 || sub == 1))
    severity = CheckParameterRange(index, t, sub, value, step, 2, sub == 1, autoCorrect, true, false, 0, 0, notZero,
                                   message, true, false);
  else if (id == 1050 && t == kIMH)
    severity = CheckParameterRange(index, t, sub, value, step, 0, false, autoCorrect, false, false, 0, 0, notZero,
                                   message, true, false);
  // A range finding takes precedence over the note. For CIMTR1 to CIMTR4 parameter 1 is T', so a
  // bad T' hides the note until it is corrected; MOTOR1's parameter 1 is Ls, which has no check,
  // so its note always appears.
  if (severity == KyTSCheckInRange && index == 1) {
    message = IMNotSimulatedText(ModelType(), false);
    return KyTSCheckWarning;
  }
  return severity;
}

// Missing DYD positions: MOTOR1 15 Acc 0.5 (noted), 16-18 0, 19 ndelt 10, 20 wdelt 0.8;
// GENWRI 11 Acc 0 (noted).
std::string TTSGenericInductionGenModel::GEDYD_SetMissingParameterDefault(int geIndex) {
  // The answer is the text noting the value that was filled in; it is empty when the value is set
  // without a note or the position has no default.
  const int id = KyModelID();
  if (id == 1050) {
    switch (geIndex) {
      case 15: SetParameterValueByGEIndex(15, 0.5); return " [acc=0.5]";
      // Lpp, Ll and Tppo become 0 here, not the 0.165, 0.12 and 0.004 that SetDefaultValues gives
      // a new record.
      case 16: case 17: case 18: SetParameterValueByGEIndex(geIndex, 0); return {};
      case 19: SetParameterValueByGEIndex(19, 10); return {};
      case 20: SetParameterValueByGEIndex(20, 0.8); return {};
      default: return {};
    }
  }
  if (id == 1091 && geIndex == 11) {
    SetParameterValueByGEIndex(11, 0);
    return " [acc=0]";
  }
  return {};
}

// ---- CIMTR1's record: a reserved word, then parameters 1-8, 10, 9, 11-13 ----

namespace {
// The record keeps E1, E2, SE1, SE2 where the sheet has E1, SE1, E2, SE2, hence 10 before 9.
// Writer and reader share this table, so they cannot drift apart.
constexpr int kCIMTR1Order[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13};
}

// The parent's part comes first, then the reserved word as 0, then the values as 4-byte floats. A
// failure part way leaves what was already written in the stream.
bool TCIMTR1MachineModel::WriteTxStreamRecord(TKyStream& stream, int version) const {
  if (!TTSGenericInductionGenModel::WriteTxStreamRecord(stream, version) || !stream.WriteValue(std::int32_t{0}))
    return false;
  for (const int index : kCIMTR1Order)
    if (!stream.WriteValue(static_cast<float>(GetParameterValue(index)))) return false;
  return true;
}

std::int64_t TCIMTR1MachineModel::TxStreamRecordSize(int version) const {
  // 4 bytes for the reserved word plus 13 floats of 4 bytes: 4 + 52 = 56. It has to change
  // together with the order table.
  return TTSGenericInductionGenModel::TxStreamRecordSize(version) + 56;
}

// Mirrors WriteTxStreamRecord step by step. When the parent's part fails, the reason is the one
// the parent set.
bool TCIMTR1MachineModel::ReadFromCaseStream(TKyStream& stream, int version, std::string& errorText) {
  if (!TTSGenericInductionGenModel::ReadFromCaseStream(stream, version, errorText)) return false;
  // Read to move past the word; its value is not used.
  std::int32_t reserved = 0;
  if (!stream.ReadValue(reserved)) {
    errorText = "the record ends inside its machine data";
    return false;
  }
  // Makes the 13 slots before values are set by index, since the record does not deliver them in
  // index order.
  MutableSingles().resize(13, 0.0F);
  for (const int index : kCIMTR1Order) {
    float value = 0;
    if (!stream.ReadValue(value)) {
      errorText = "the record ends inside its machine data";
      return false;
    }
    // Values are stored as they arrive, so a record that ends early leaves the ones before the
    // break already set.
    SetParameterValue(index, value);
  }
  return true;
}

// ---- MOTOR1's reserved word of records up to version 196 ----

namespace {
// Write, read and size all compare with this constant; if one differed, whatever follows the word
// in the record would be read from the wrong place.
constexpr int kMOTOR1LastReservedWordVersion = 196;
}

// For later versions the comparison alone gives true and nothing is written: version 196 still
// gets the word, 197 does not.
bool TMOTOR1MachineModel::WriteExtraRecordData(TKyStream& stream, int version) const {
  return version > kMOTOR1LastReservedWordVersion || stream.WriteValue(std::int32_t{0});
}

bool TMOTOR1MachineModel::ReadExtraRecordData(TKyStream& stream, int version, std::string& errorText) {
  std::int32_t reserved = 0;
  // A version above the limit counts as success without touching the stream; otherwise success
  // depends on the word being there.
  if (version > kMOTOR1LastReservedWordVersion || stream.ReadValue(reserved)) return true;
  errorText = "the record ends before its parameters";
  return false;
}

std::int64_t TMOTOR1MachineModel::ExtraRecordDataSize(int version) const {
  // 4 is the size of the 32-bit word the writer puts out.
  return version > kMOTOR1LastReservedWordVersion ? 0 : 4;
}

// ---- GEWTG ----

void TGEWTGWindMachineModel::SetDefaultValues() {
  TTSGenericMachineModel::SetDefaultValues();
  // GEDYD_SetMissingParameterDefault sets this mark and does not clear it, so a record that is
  // given its defaults again must drop it here.
  OldFormat = false;
  IMSetDefaults(*this);
}

int TGEWTGWindMachineModel::ParameterCheck(int index, std::uint16_t, int, double, double, bool, bool& notZero,
                                           std::string& message) {
  notZero = false;
  message.clear();
  // No value of GEWTG is range-checked; tying the note to the first parameter makes it appear once
  // per record instead of once per parameter.
  if (index != 1) return KyTSCheckInRange;
  message = IMNotSimulatedText(ModelType(), true);
  return KyTSCheckWarning;
}

// Missing DYD positions: 14 fcflg 0; 15 rrpwr 5; 16 brkpt 0.7 for a full converter, else
// 0.9; 17 zerox 0 for a full converter, else 0.5 (each noted). Before 15, 16 and 17 the
// flag at 14 is tested: up to 1.1 it becomes 1 above 0.5, else 0; above 1.1 the record is
// in the old format and the flag becomes 0.
std::string TGEWTGWindMachineModel::GEDYD_SetMissingParameterDefault(int geIndex) {
  // With the flag set to 0 here, later calls for 16 and 17 see no full converter and choose 0.9
  // and 0.5.
  if (geIndex == 14) {
    SetParameterValueByGEIndex(14, 0);
    return " [fcflg=0]";
  }
  if (geIndex < 15 || geIndex > 17) return {};
  // Examples: 0.8 becomes 1, giving brkpt 0.7 and zerox 0; 0.3 becomes 0, giving 0.9 and 0.5; 5
  // marks the old format and becomes 0, also giving 0.9 and 0.5.
  const double v = GetParameterValueByGEIndex(14);
  double flag = v > 0.5 ? 1 : 0;
  if (v > 1.1) {
    OldFormat = true;
    flag = 0;
  }
  // Stored before the default is chosen, so the next position's call finds a clean 0 or 1 and
  // reaches the same choice. OldFormat stays set although the value that revealed it is now gone.
  SetParameterValueByGEIndex(14, flag);
  // The exact comparison holds because flag has just been assigned 0 or 1.
  const bool fc = flag == 1;
  switch (geIndex) {
    case 15: SetParameterValueByGEIndex(15, 5); return " [rrpwr=5]";
    case 16: SetParameterValueByGEIndex(16, fc ? 0.7 : 0.9); return fc ? " [brkpt=0.7]" : " [brkpt=0.9]";
    // Reached for 17 alone, as the range test above has let through 15 to 17.
    default: SetParameterValueByGEIndex(17, fc ? 0.0 : 0.5); return fc ? " [zerox=0.0]" : " [zerox=0.5]";
  }
}

}  // namespace ky
