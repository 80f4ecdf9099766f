// The load characteristic model records: descriptors, defaults, classification, the motor
// data of the induction motor records and the native case file's block.
#include "stability/records/LoadModels.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "options/SimulationOptions.h"
#include "stability/records/RelayModels.h"
#include "stability/records/TSRecordParts.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Field types of the load characteristic parameters.
constexpr std::uint16_t kIT = 2480, kRa = 1820, kXa = 2704, kXm = 2705, kR = 1935, kX = 1830,
                        kE = 1796, kSE = 1804, kMbase = 2692, kPmult = 2696, kH = 1816, kVi = 2703,
                        kTi = 1956, kTb = 1807, kD = 1817, kTnom = 2702, kA = 1877, kB = 1881,
                        kC = 1885, kLmotor = 2691, kSmotor = 2700, kTex = 2701, kDis = 2687,
                        kP = 2445, kKp = 1801, kPmltmx = 2695, kPmltmn = 2694, kKq = 2690,
                        kQmltmx = 2699, kQmltmn = 2698, kN = 1927, kPle = 2693, kQle = 2697,
                        kIple = 2688, kIqle = 2689, kPCoeff = 2979, kQCoeff = 2980, kVoltBP = 2981,
                        kVoltExt = 2982, kFlag = 1896, kQ = 2783, kL = 2262, kPul = 2992, kLs = 2955,
                        kLp = 2956, kTpo = 2957, kVT = 1842, kLoadModelsTV = 1843, kTbkr = 2993, kAcc = 2958,
                        kLpp = 2959, kTppo = 2961, kNdelt = 2990, kWdelt = 2991, kSlip = 2451,
                        kKl = 1858, kPmin = 1930, kTj = 2272, kEMWS = 2787, kPPercent = 2788,
                        kRs = 2789, kXs = 2790, kRr = 2791, kXr = 2792, kdPdFreq = 2793,
                        kdQdFreq = 2794, kSOne = 2795, kBPAMVABase = 2796, kSlipSet = 2830;

// One parameter: field type, sub-index, column header (empty: the field's own), default.
struct TLoadModelsRow {
  // Field type and sub-index together identify a field within a model: in the IEEL sheet, kA with
  // sub-indexes 1 to 8 gives a1 to a8, and kN with 1 to 6 gives N1 to N6.
  std::uint16_t FieldType;
  int SubIndex;
  const char* Name;
  float Default;
};

// A model: type, id, support, fully supported, engine class, integer count, rows (the
// integers first), fewest values of a file record (below 0: all).
struct TSheet {
  // Rows carries the parameter numbering for the whole file: row i is parameter i + 1. Inserting
  // or moving a row shifts the numbers that the motor data methods read by position, so those
  // methods must change with it.
  const char* Type;
  int Id;
  unsigned Support;
  bool Fully;
  const char* Engine;
  // The first Integers rows are the integer parameters and the rest count as floating-point ones.
  // CIM5 has 20 rows and 1 integer, which leaves 19 floating-point values.
  int Integers;
  std::vector<TLoadModelsRow> Rows;
  // MOTORW sets this to 11 of its 15 values; the four that may be absent, positions 12 to 15, are
  // the ones its GEDYD_SetMissingParameterDefault fills.
  int MinSingles = -1;
};

constexpr unsigned kLoadModelsOwnPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kLoadModelsOwnGE = KyTSSupportOwn | KyTSSupportGE;
constexpr unsigned kOwnBPA = KyTSSupportOwn | KyTSSupportBPA;

// The BPA static types: P1, Q1 .. P3, Q3 (LA also P4, Q4), then the frequency coefficients.
std::vector<TLoadModelsRow> BPAStaticRows(bool la) {
  std::vector<TLoadModelsRow> rows = {{kP, 1, "P1", 0}, {kQ, 1, "Q1", 1}, {kP, 2, "P2", 1},
                            {kQ, 2, "Q2", 0}, {kP, 3, "P3", 0}, {kQ, 3, "Q3", 0}};
  // The two extra rows go in before the frequency coefficients, so dP/dFreq is parameter 9 in LA
  // but 7 in LB. They also give LA 10 values against 8 for LB, the count by which the card
  // functions tell the two types apart.
  if (la) rows.insert(rows.end(), {{kP, 4, "P4", 0}, {kQ, 4, "Q4", 0}});
  rows.insert(rows.end(), {{kdPdFreq, 0, "dP/dFreq", 1}, {kdQdFreq, 0, "dQ/dFreq", 10}});
  return rows;
}

// The BPA motors' circuit and mechanical load (parameters shared by I and L).
std::vector<TLoadModelsRow> BPAMotorCircuitRows() {
  return {{kRs, 0, "Rs", 0.013F}, {kXs, 0, "Xs", 0.067F}, {kXm, 0, "Xm", 3.8F},   {kRr, 0, "Rr", 0.009F},
          {kXr, 0, "Xr", 0.17F},  {kVi, 0, "Vi", 0},      {kTi, 0, "Ti(sec)", 0}, {kA, 0, "A", 0.85F},
          {kB, 0, "B", 0}};
}

std::vector<TLoadModelsRow> CIMRows() {
  // These 18 rows open all four CIM sheets, so CIMData can read the circuit from parameters 2 to 8
  // and Pmult from 14 whatever the member of the family. Rows special to one model must follow
  // them, starting at parameter 19.
  return {{kIT, 0, "IT", 1},         {kRa, 0, "Ra", 0.012F},      {kXa, 0, "Xa", 0.06F},
          {kXm, 0, "Xm", 4},         {kR, 1, "R1", 0.03F},        {kX, 1, "X1", 0.04F},
          {kR, 2, "R2", 0.01F},      {kX, 2, "X2", 0.04F},        {kE, 0, "E1", 0},
          {kSE, 0, "SE(E1)", 0},     {kE, 1, "E2", 0},            {kSE, 1, "SE(E2)", 0},
          {kMbase, 0, "Mbase", 0},   {kPmult, 0, "Pmult", 1.25F}, {kH, 0, "H", 1},
          {kVi, 0, "Vi", 0.6F},      {kTi, 0, "Ti(cycles)", 30},  {kTb, 0, "Tb", 0}};
}

// Takes the rows by value, so the caller's list stays as it was and the additions always land at
// the end, after the shared positions.
std::vector<TLoadModelsRow> With(std::vector<TLoadModelsRow> rows, std::initializer_list<TLoadModelsRow> more) {
  rows.insert(rows.end(), more);
  return rows;
}

const TSheet& SheetOf(int id) {
  // Built once, on the first call, and kept until the program ends, so the references handed out
  // stay valid.
  static const std::vector<TSheet> sheets = {
      {"CIM", 5010, kLoadModelsOwnPTI, false, "", 1, CIMRows()},
      {"CIM5", 5015, kLoadModelsOwnPTI, true, "TTxCIM5LoadModel", 1,
       With(CIMRows(), {{kD, 0, "D", 2}, {kTnom, 0, "Tnom", 0}})},
      {"CIM6", 5020, kLoadModelsOwnPTI, true, "TTxCIM6LoadModel", 1,
       With(CIMRows(), {{kA, 0, "A", 1}, {kB, 0, "B", 0}, {kD, 0, "D", 0}, {kE, 2, "E", 0},
                        {kC, 0, "C0", 0}, {kTnom, 0, "Tnom", 0}})},
      {"CIMW", 5025, kLoadModelsOwnPTI, true, "TTxCIMWLoadModel", 1,
       With(CIMRows(), {{kA, 0, "A", 1}, {kB, 0, "B", 0}, {kD, 0, "D", 0}, {kE, 2, "E", 0}})},
      {"CLOD", 5100, kLoadModelsOwnPTI, true, "TTxCLODLoadModel", 0,
       {{kLmotor, 0, "%Lmotor", 25}, {kSmotor, 0, "%Smotor", 25}, {kTex, 0, "%Tex", 0},
        {kDis, 0, "%Dis", 20}, {kP, 0, "%P", 0}, {kKp, 0, "Kp", 1}, {kR, 0, "Branch R", 0},
        {kX, 0, "Branch X", 0}}},
      {"EXTL", 5150, kLoadModelsOwnPTI, true, "TTxEXTLLoadModel", 0,
       {{kKp, 0, "Kp", 0.05F}, {kPmltmx, 0, "Pmltmx", 1.2F}, {kPmltmn, 0, "Pmltmn", 0.8F},
        {kKq, 0, "Kq", 0.05F}, {kQmltmx, 0, "Qmltmx", 1.2F}, {kQmltmn, 0, "Qmltmn", 0.8F}}},
      {"IEEL", 5200, kLoadModelsOwnPTI, true, "TTxIEELLoadModel", 0,
       {{kA, 1, "a1", 0}, {kA, 2, "a2", 1}, {kA, 3, "a3", 0}, {kA, 4, "a4", 1}, {kA, 5, "a5", 0},
        {kA, 6, "a6", 0}, {kA, 7, "a7", 0}, {kA, 8, "a8", 0}, {kN, 1, "N1", 2}, {kN, 2, "N2", 1},
        {kN, 3, "N3", 0}, {kN, 4, "N4", 2}, {kN, 5, "N5", 1}, {kN, 6, "N6", 0}}},
      {"LDFR", 5250, kLoadModelsOwnPTI, false, "", 0,
       {{kPle, 0, "Ple", 0}, {kQle, 0, "Qle", 0}, {kIple, 0, "Iple", 0}, {kIqle, 0, "Iqle", 0}}},
      {"DLIGHT", 5260, KyTSSupportOwn, true, "TTXDLightLoadModel", 0,
       {{kPCoeff, 0, "Real Power Coefficient", 1}, {kQCoeff, 0, "Reactive Power Coefficient", 4.5F},
        {kVoltBP, 0, "Breakpoint Voltage", 0.75F}, {kVoltExt, 0, "Extinction Voltage", 0.65F}}},
      {"WSCC", 5300, kLoadModelsOwnGE, true, "TTxGEWSCCLoadModel", 0,
       {{kFlag, 0, "Flag", 0}, {kP, 1, "p1", 0}, {kQ, 1, "q1", 1}, {kP, 2, "p2", 1}, {kQ, 2, "q2", 0},
        {kP, 3, "p3", 0}, {kQ, 3, "q3", 0}, {kP, 4, "p4", 0}, {kQ, 4, "q4", 0}, {kL, 1, "lpd", 0},
        {kL, 2, "lqd", 0}}},
      {"MOTORW", 5320, kLoadModelsOwnGE, true, "TTxGEMotorWLoadModel", 0,
       {{kPul, 0, "", 0.3F}, {kLs, 0, "", 3.2F}, {kLp, 0, "", 0.15F}, {kRa, 0, "", 0},
        {kTpo, 0, "", 1}, {kH, 0, "", 0.4F}, {kD, 0, "", 2}, {kVT, 0, "", 0.7F}, {kLoadModelsTV, 0, "", 0.1F},
        {kTbkr, 0, "", 0.08F}, {kAcc, 0, "", 0.5F}, {kLpp, 0, "", 0.15F}, {kTppo, 0, "", 0.02F},
        {kNdelt, 0, "", 10}, {kWdelt, 0, "", 0.8F}},
       11},
      {"BPA_Type_LA", 5400, kOwnBPA, true, "TTxBPATypeLA", 0, BPAStaticRows(true)},
      {"BPA_Type_LB", 5410, kOwnBPA, true, "TTxBPATypeLB", 0, BPAStaticRows(false)},
      {"BPA_Induction_MotorI", 5420, kOwnBPA, true, "TTxBPAInductionMotorModelI", 0, [] {
         // Emws, PU Load Power and the MVA base take positions 1 to 3, the shared circuit 4 to 12
         // and the S = 1.0 switch 13. All 13 are floating-point, the switch included, as this
         // sheet declares no integers.
         std::vector<TLoadModelsRow> rows = {{kEMWS, 0, "Emws", 1}, {kPPercent, 0, "PU Load Power", 0.5F}, {kBPAMVABase, 0, "", 0}};
         for (const TLoadModelsRow& r : BPAMotorCircuitRows()) rows.push_back(r);
         rows.push_back({kSOne, 0, "", 0});
         return rows;
       }()},
      {"BPA_Induction_MotorL", 5421, kOwnBPA, true, "TTxBPAInductionMotorModelL", 1, [] {
         // SlipSet is the sheet's one integer and therefore has to be the first row. Four values
         // follow it, then the circuit from position 6, Slip at 15 and the S = 1.0 switch at 16.
         std::vector<TLoadModelsRow> rows = {{kSlipSet, 0, "SlipSet=1", 0}, {kTj, 0, "", 2}, {kPPercent, 0, "PU Load Power", 0.5F},
                                   {kKl, 0, "", 0.4691F}, {kPmin, 0, "", 0.01F}};
         for (const TLoadModelsRow& r : BPAMotorCircuitRows()) rows.push_back(r);
         rows.push_back({kSlip, 0, "Slip", 0});
         rows.push_back({kSOne, 0, "", 0});
         return rows;
       }()},
  };
  for (const TSheet& sheet : sheets)
    if (sheet.Id == id) return sheet;
  // An id without a sheet gets the CIM sheet, and LoadInfo would then copy CIM's type name and id
  // 5010 into the descriptor. Each id given to the descriptor macro therefore needs its own sheet
  // above.
  return sheets.front();
}

template <class T>
TTSModelInfo LoadInfo(int id) {
  // Turns a sheet into the descriptor of class T. The floating-point count is derived from the
  // rows, so a sheet only has to keep its rows and its integer count in step.
  const TSheet& sheet = SheetOf(id);
  TTSModelInfo info = VectorModelInfo<T>(sheet.Type, "Load Characteristic", sheet.Id, sheet.Support, sheet.Fully,
                                         sheet.Engine, TTSAttachment::Load, sheet.Integers,
                                         static_cast<int>(sheet.Rows.size()) - sheet.Integers);
  // LDFR and MOTORW may be active beside another load model; the BPA motors 5420 and 5421 join
  // them further down. For every other id the flag is false.
  info.CanBeActiveWithOthers = id == 5250 || id == 5320;
  info.MinSingleParameters = sheet.MinSingles;
  // Keeps the sheet's row order, so a parameter's place in the descriptor matches the position
  // SetSheetDefaults writes to.
  for (const TLoadModelsRow& row : sheet.Rows) info.Parameters.push_back({row.FieldType, row.SubIndex, row.Name});
  info.CanBeActiveWithOthers = info.CanBeActiveWithOthers || id == 5420 || id == 5421;
  // The BPA motors describe their fields.
  if (id == 5420 || id == 5421)
    info.Describe = [](const TTSModelClass&, std::uint16_t t, int) -> std::u16string {
      switch (t) {
        case kEMWS: return u"Kinetic energy in MW-second";
        case kPPercent: return u"Per unit of load MW on bus assigned to induction motor";
        case kRs: return u"Stator resistance, per unit";
        case kXs: return u"Stator reactance, per unit";
        case kXm: return u"Magnetizing reactance, per unit";
        case kRr: return u"Rotor resistance, per unit";
        case kXr: return u"Rotor reactance, per unit";
        case kVi: return u"Per unit voltage for droping induction motor (after delay Ti";
        case kTi: return u"Time delay for dropping induction motor, seconds";
        case kA:
        case kB: return u"Constant of mechanical load speed-torque equation";
        case kSOne: return u"Modeling with S = 1.0; valid entries are 0,1,2";
        default: return {};
      }
    };
  // The induction motor records count their drop-out delay in cycles and say so.
  if (id >= 5010 && id <= 5025)
    info.Describe = [](const TTSModelClass&, std::uint16_t t, int) -> std::u16string {
      // The same field type kTi is used by the BPA motors, whose delay is in seconds. The unit
      // therefore has to come from the model's own description and cannot be tied to the field
      // type: the default of 30 here is 30 cycles, or half a second at 60 Hz.
      if (t == kTi) return u"Time delay for dropping induction motor, cycles";
      if (t == kVi) return u"Per unit voltage for droping induction motor (after delay Ti";
      return {};
    };
  return info;
}

void SetSheetDefaults(TTSGenericObject& record) {
  // The sheet is found by the record's model id at run time, so one function serves every class
  // the descriptor macro defines. Parameters are numbered from 1, hence the i + 1 below; every row
  // is written, integers included.
  const TSheet& sheet = SheetOf(record.KyModelID());
  for (std::size_t i = 0; i < sheet.Rows.size(); ++i)
    record.SetParameterValue(static_cast<int>(i) + 1, sheet.Rows[i].Default);
}

// The CIM family's motor data: the equivalent circuit from parameters 1 to 8 and Pmult.
void CIMData(const TTSGenericObject& r, TTSInductionMotorData& d) {
  // Starts from a fresh structure so that nothing from an earlier record stays behind. The torque
  // terms A, B, D and E are left at 0 for the callers that have them to fill in afterwards, which
  // is why CIMData must run before CIMLoadTorque.
  d = TTSInductionMotorData{};
  // Parameters are read as floating-point numbers even when they are integers, so the motor type
  // is rounded back to a whole number.
  d.MotorType = static_cast<int>(std::lround(r.GetParameterValue(1)));
  d.Ra = r.GetParameterValue(2);
  d.Xa = r.GetParameterValue(3);
  d.Xm = r.GetParameterValue(4);
  d.R1 = r.GetParameterValue(5);
  d.X1 = r.GetParameterValue(6);
  d.R2 = r.GetParameterValue(7);
  d.X2 = r.GetParameterValue(8);
  d.LoadScalar = r.GetParameterValue(14);
}

// CIM6 and CIMW: the mechanical load A, B, D, E from parameters 19 to 22.
void CIMLoadTorque(const TTSGenericObject& r, TTSInductionMotorData& d) {
  // CIM6 and CIMW both append A, B, D and E directly after the 18 shared rows, which puts them at
  // 19 to 22 in each. What CIM6 adds beyond that, C0 and Tnom at 23 and 24, is not part of the
  // motor data.
  d.A = r.GetParameterValue(19);
  d.B = r.GetParameterValue(20);
  d.D = r.GetParameterValue(21);
  d.E = r.GetParameterValue(22);
}

}  // namespace

// ---- The family's record base ----

namespace {
// Meant to be compared for equality only: after 65535 it returns to 0, so a larger stamp is not
// necessarily a later one.
std::uint16_t gChangeStamp = 0;
// A count and not a flag, so reading scopes may nest; the stamp moves for new records again only
// when the last scope has ended.
int gReading = 0;
}  // namespace

TTSLoadCharacteristicRecord::TTSLoadCharacteristicRecord(TPowerSystem* system, TKyObject* owner)
    : TTSGenericLoadCharacteristicModel(system, owner) {
  if (gReading == 0) ++gChangeStamp;
}

// Does not look at gReading: a record destroyed while a reading scope is open still moves the
// stamp, for example one dropped because its body could not be read.
TTSLoadCharacteristicRecord::~TTSLoadCharacteristicRecord() { ++gChangeStamp; }

bool TTSLoadCharacteristicRecord::GetInductionMotorData(TTSInductionMotorData& data) const {
  // Resets the caller's structure even though the answer is false, so a caller that reuses one
  // structure never sees the previous motor's values.
  data = TTSInductionMotorData{};
  return false;
}

std::uint16_t TTSLoadCharacteristicRecord::ChangeStamp() { return gChangeStamp; }

TTSLoadCharacteristicRecord::TReadingScope::TReadingScope() { ++gReading; }
TTSLoadCharacteristicRecord::TReadingScope::~TReadingScope() { --gReading; }

// Each descriptor is a local static built on first use, and taking the parent's StaticClass()
// inside it makes the parent exist first, whatever the order of calls. TTSLoadCharacteristicRecord
// declares no StaticClass() of its own, so naming it as parent resolves to the one it inherits
// from the family base.
#define KY_TS_LOAD_DESCRIPTOR(Cls, Parent, Id)                                                  \
  const TTSModelClass& Cls::StaticClass() {                                                     \
    static const TTSModelClass cls(TKyObjectClassSpec{#Cls, &Parent::StaticClass(), {}, {}, {}}, \
                                   LoadInfo<Cls>(Id));                                           \
    return cls;                                                                                 \
  }                                                                                             \
  const TKyObjectClass& Cls::Class() const { return StaticClass(); }                           \
  void Cls::SetDefaultValues() { SetSheetDefaults(*this); }

KY_TS_LOAD_DESCRIPTOR(TCIMGenericLoadCharacteristicModel, TTSLoadCharacteristicRecord, 5010)
KY_TS_LOAD_DESCRIPTOR(TCIM5LoadCharacteristicModel, TCIMGenericLoadCharacteristicModel, 5015)
KY_TS_LOAD_DESCRIPTOR(TCIM6LoadCharacteristicModel, TCIMGenericLoadCharacteristicModel, 5020)
KY_TS_LOAD_DESCRIPTOR(TCIMWLoadCharacteristicModel, TCIMGenericLoadCharacteristicModel, 5025)
KY_TS_LOAD_DESCRIPTOR(TCLODLoadCharacteristicModel, TTSLoadCharacteristicRecord, 5100)
KY_TS_LOAD_DESCRIPTOR(TEXTLLoadCharacteristicModel, TTSLoadCharacteristicRecord, 5150)
KY_TS_LOAD_DESCRIPTOR(TIEELLoadCharacteristicModel, TTSLoadCharacteristicRecord, 5200)
KY_TS_LOAD_DESCRIPTOR(TLDFRLoadCharacteristicModel, TTSLoadCharacteristicRecord, 5250)
KY_TS_LOAD_DESCRIPTOR(TKyDLightLoadCharacteristicModel, TTSLoadCharacteristicRecord, 5260)
KY_TS_LOAD_DESCRIPTOR(TGEWSCCLoadCharacteristicModel, TTSLoadCharacteristicRecord, 5300)
KY_TS_LOAD_DESCRIPTOR(TMOTORWLoadCharacteristicModel, TTSLoadCharacteristicRecord, 5320)
KY_TS_LOAD_DESCRIPTOR(TBPATypeLA, TTSLoadCharacteristicRecord, 5400)
KY_TS_LOAD_DESCRIPTOR(TBPATypeLB, TTSLoadCharacteristicRecord, 5410)
KY_TS_LOAD_DESCRIPTOR(TBPAInductionMotorModelI, TTSLoadCharacteristicRecord, 5420)
KY_TS_LOAD_DESCRIPTOR(TBPAInductionMotorModelL, TTSLoadCharacteristicRecord, 5421)

#undef KY_TS_LOAD_DESCRIPTOR

// ---- Classification ----

#define KY_TS_LOAD_ANSWERS(Cls, Frequency, Motor, MotorPart)                         \
  bool Cls::IsFrequencyModel() const { return Frequency; }                           \
  bool Cls::IsMotorModel() const { return Motor; }                                   \
  bool Cls::HasMotorPart() const { return MotorPart; }

KY_TS_LOAD_ANSWERS(TCIMGenericLoadCharacteristicModel, false, true, true)
KY_TS_LOAD_ANSWERS(TCIM5LoadCharacteristicModel, false, true, true)
KY_TS_LOAD_ANSWERS(TCIM6LoadCharacteristicModel, false, true, true)
KY_TS_LOAD_ANSWERS(TCIMWLoadCharacteristicModel, false, true, true)
KY_TS_LOAD_ANSWERS(TCLODLoadCharacteristicModel, false, false,
                   GetParameterValue(1) > 0 || GetParameterValue(2) > 0)
KY_TS_LOAD_ANSWERS(TEXTLLoadCharacteristicModel, false, false, false)
KY_TS_LOAD_ANSWERS(TIEELLoadCharacteristicModel, false, false, false)
KY_TS_LOAD_ANSWERS(TLDFRLoadCharacteristicModel, true, false, false)
KY_TS_LOAD_ANSWERS(TKyDLightLoadCharacteristicModel, false, false, false)
KY_TS_LOAD_ANSWERS(TGEWSCCLoadCharacteristicModel, false, false, false)
KY_TS_LOAD_ANSWERS(TBPATypeLA, false, false, false)
KY_TS_LOAD_ANSWERS(TBPATypeLB, false, false, false)

#undef KY_TS_LOAD_ANSWERS

// ---- Induction motor data ----

bool TCIMGenericLoadCharacteristicModel::GetInductionMotorData(TTSInductionMotorData& d) const {
  // The plain CIM record has no torque parameters, so A, B, D and E stay 0 in its answer.
  CIMData(*this, d);
  return true;
}

bool TCIM5LoadCharacteristicModel::GetInductionMotorData(TTSInductionMotorData& d) const {
  CIMData(*this, d);
  // CIM5 has a single torque parameter, which its sheet calls D, at position 19. It is passed on
  // as E with the coefficient D fixed at 1, so the sheet's default of 2 comes out as D = 1 and E =
  // 2.
  d.D = 1;
  d.E = GetParameterValue(19);
  return true;
}

bool TCIM6LoadCharacteristicModel::GetInductionMotorData(TTSInductionMotorData& d) const {
  CIMData(*this, d);
  CIMLoadTorque(*this, d);
  return true;
}

bool TCIMWLoadCharacteristicModel::GetInductionMotorData(TTSInductionMotorData& d) const {
  CIMData(*this, d);
  CIMLoadTorque(*this, d);
  return true;
}

// The class macro in the header declares this override for every model it makes, so the ones
// without a motor circuit need a body too. The qualified call goes straight to the base, which
// resets the data and answers false.
#define KY_TS_NO_MOTOR(Cls)                                                   \
  bool Cls::GetInductionMotorData(TTSInductionMotorData& d) const {           \
    return TTSLoadCharacteristicRecord::GetInductionMotorData(d);       \
  }

KY_TS_NO_MOTOR(TCLODLoadCharacteristicModel)
KY_TS_NO_MOTOR(TEXTLLoadCharacteristicModel)
KY_TS_NO_MOTOR(TIEELLoadCharacteristicModel)
KY_TS_NO_MOTOR(TLDFRLoadCharacteristicModel)
KY_TS_NO_MOTOR(TKyDLightLoadCharacteristicModel)
KY_TS_NO_MOTOR(TGEWSCCLoadCharacteristicModel)
KY_TS_NO_MOTOR(TBPATypeLA)
KY_TS_NO_MOTOR(TBPATypeLB)

#undef KY_TS_NO_MOTOR

bool TMOTORWLoadCharacteristicModel::GetInductionMotorData(TTSInductionMotorData& d) const {
  const double ls = GetParameterValue(2), lp = GetParameterValue(3), tpo = GetParameterValue(5);
  const double lpp = GetParameterValue(12), tppo = GetParameterValue(13);
  // With the sheet's defaults Lpp and Lp are both 0.15, so the motor counts as single cage and X2
  // and R2 stay 0.
  const bool singleCage = lpp == lp || lpp == 0 || tppo == 0;
  // The stator leakage is taken as 0.8 of the smallest reactance in use: 0.8 * 0.15 = 0.12 with
  // the defaults. The factor also keeps lp - xa and lpp - xa above 0 for positive data with Lpp
  // below Lp.
  const double xa = 0.8 * (singleCage ? lp : lpp);
  // Ls is the sum of stator leakage and magnetizing reactance, so the defaults give 3.2 - 0.12 =
  // 3.08.
  const double xm = ls - xa;
  const double hz = static_cast<double>(TTesSimulationOptions::getFreqModel());
  // A model frequency of 0 falls back to 2 * pi * 60. Other values are rounded to single
  // precision, so 60 Hz gives practically the same number by either way.
  const double w0 = hz == 0 ? 376.99112 : static_cast<double>(static_cast<float>(2 * std::numbers::pi * hz));
  // A zero denominator leaves no finite circuit: the base's answer (the window then starts
  // from plain values).
  auto finite = [](double v) { return std::isfinite(v); };
  // Tested before any division. The base's answer also clears d, so a caller never receives half a
  // circuit.
  if (xm == 0 || lp - xa == 0 || tpo == 0) return TTSLoadCharacteristicRecord::GetInductionMotorData(d);
  // Picks X1 so that Xa plus X1 in parallel with Xm gives back Lp. With the defaults this is 1 /
  // (1 / 0.03 - 1 / 3.08), about 0.0303.
  const double x1 = 1 / (1 / (lp - xa) - 1 / xm);
  // Comes from the open-circuit time constant: Tpo = (X1 + Xm) / (w0 * R1), solved for R1. The
  // defaults at 60 Hz give 3.1103 / 376.99, about 0.00825.
  const double r1 = (x1 + xm) / (tpo * w0);
  double x2 = 0, r2 = 0;
  if (!singleCage) {
    if (lpp - xa == 0 || x1 == 0) return TTSLoadCharacteristicRecord::GetInductionMotorData(d);
    // The second cage does for Lpp what X1 does for Lp. For Ls = 3.2, Lp = 0.15 and Lpp = 0.1, Xa
    // is 0.08 and X1 about 0.0716, and X2 becomes 1 / (50 - 0.32 - 13.97), about 0.028.
    x2 = 1 / (1 / (lpp - xa) - 1 / xm - 1 / x1);
    // The second cage sees X1 and Xm in parallel, in series with X2. Continuing the example with
    // Tppo = 0.02 at 60 Hz, (0.07 + 0.028) / 7.54 gives about 0.013.
    r2 = (x1 * xm / (x1 + xm) + x2) / (tppo * w0);
  }
  // Catches what the tests for 0 above let through: when Lp equals Ls, lp - xa equals xm, the two
  // reciprocals cancel and X1 comes out infinite.
  if (!finite(x1) || !finite(r1) || !finite(x2) || !finite(r2))
    return TTSLoadCharacteristicRecord::GetInductionMotorData(d);
  // Written only once the whole circuit is known to be finite. Motor type and load scalar keep
  // their defaults of 1 and the torque terms stay 0.
  d = TTSInductionMotorData{};
  d.Ra = GetParameterValue(4);
  d.Xa = xa;
  d.Xm = xm;
  d.X1 = x1;
  d.R1 = r1;
  d.X2 = x2;
  d.R2 = r2;
  return true;
}

std::string TMOTORWLoadCharacteristicModel::GEDYD_SetMissingParameterDefault(int geIndex) {
  switch (geIndex) {
    // Copies what position 3 holds at the moment of the call, so Lp must already be in the record.
    // With Lpp equal to Lp, or Tppo at its default of 0, GetInductionMotorData treats the motor as
    // single cage.
    case 12: SetParameterValue(12, static_cast<float>(GetParameterValue(3))); break;
    case 13: SetParameterValue(13, 0); break;
    case 14: SetParameterValue(14, 10); break;
    case 15: SetParameterValue(15, 0.8); break;
    default: break;
  }
  return {};
}

// ---- Class lists ----

const TTSModelClass* LoadCharacteristicClassOfId(int modelId) {
  switch (modelId) {
    // The family base has an id but no sheet in this file; its descriptor is defined elsewhere.
    case 5000: return &TTSGenericLoadCharacteristicModel::StaticClass();
    case 5010: return &TCIMGenericLoadCharacteristicModel::StaticClass();
    case 5015: return &TCIM5LoadCharacteristicModel::StaticClass();
    case 5020: return &TCIM6LoadCharacteristicModel::StaticClass();
    case 5025: return &TCIMWLoadCharacteristicModel::StaticClass();
    case 5100: return &TCLODLoadCharacteristicModel::StaticClass();
    case 5150: return &TEXTLLoadCharacteristicModel::StaticClass();
    case 5200: return &TIEELLoadCharacteristicModel::StaticClass();
    case 5250: return &TLDFRLoadCharacteristicModel::StaticClass();
    case 5260: return &TKyDLightLoadCharacteristicModel::StaticClass();
    case 5300: return &TGEWSCCLoadCharacteristicModel::StaticClass();
    case 5320: return &TMOTORWLoadCharacteristicModel::StaticClass();
    case 5400: return &TBPATypeLA::StaticClass();
    case 5410: return &TBPATypeLB::StaticClass();
    case 5420: return &TBPAInductionMotorModelI::StaticClass();
    case 5421: return &TBPAInductionMotorModelL::StaticClass();
    default: return nullptr;
  }
}

void ListLoadCharacteristicModelClasses(std::vector<const TTSModelClass*>& list) {
  // The order of this list is the order in which the classes are offered. The bases 5000 and 5010
  // are left out, and every id listed has a case in LoadCharacteristicClassOfId, so no null
  // pointer gets in.
  for (const int id : {5015, 5020, 5025, 5100, 5150, 5200, 5250, 5260, 5300, 5320, 5400, 5410, 5420, 5421})
    list.push_back(LoadCharacteristicClassOfId(id));
}

void ListLoadCharacteristicGroup(std::vector<const TKyObjectClass*>& list) {
  // Unlike the list for the choosers, this one includes the bases 5000 and 5010, since the case
  // file reader accepts records with those ids as well. A new model has to be added here, in the
  // chooser list and in the switch.
  for (const int id : {5000, 5010, 5015, 5020, 5025, 5100, 5150, 5200, 5250, 5260, 5300, 5320, 5400, 5410, 5420, 5421})
    list.push_back(LoadCharacteristicClassOfId(id));
}

// ---- The case file's block ----

namespace {

bool WriteLoadModelRecords(TKyStream& stream, int version, const TPowerSystem& ps, const TTSModelClass& family,
                           std::string& errorText) {
  std::vector<TTSGenericObject*> records;
  // The records are collected before anything is written because their number goes first. A
  // failure further down leaves the count and the records before it in the stream.
  ps.GetTSModelRecords(family, records);
  if (!stream.WriteValue(static_cast<std::int32_t>(records.size()))) {
    errorText = "the stream did not take the " + family.ModelKindName() + " records";
    return false;
  }
  for (const TTSGenericObject* record : records)
    if (!record->WriteModelRecord(stream, version, &errorText)) return false;
  return true;
}

bool ReadLoadModelRecords(TKyStream& stream, int version, TPowerSystem& ps,
                          const TTSModelClass* (*classOf)(int), const char* family,
                          TTSLoadCharacteristicBlock& block, std::string& errorText) {
  std::int32_t count = 0;
  if (!stream.ReadValue(count)) {
    errorText = std::string("the ") + family + " records end before their count";
    return false;
  }
  // A count of 0 or less is an empty block and not an error; nothing is added to Entries.
  if (count <= 0) return true;
  // Each framed record takes at least its id and its size.
  if (static_cast<std::int64_t>(count) * 4 > stream.Remaining()) {
    errorText = std::string("the ") + family + " records claim " + std::to_string(count) +
                " records, which do not fit in the bytes left";
    return false;
  }
  // Both families share this reader, so both scopes are opened whichever one is being read. They
  // close on every way out, the early returns included.
  const TTSLoadCharacteristicRecord::TReadingScope readingCharacteristics;
  const TTSLoadRelayRecord::TReadingScope readingRelays;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint16_t id = 0;
    std::vector<std::uint8_t> body;
    // Takes the whole frame out of the stream before looking at its contents, so the next record
    // starts at the right place however much of this body is used.
    if (!ReadModelRecordFrame(stream, version, id, body, errorText)) return false;
    const TTSModelClass* cls = classOf(id);
    if (!cls) {
      // The skip ends at the end of the frame, owner part included.
      LogUnknownTSModel(family, id);
      continue;
    }
    TKyMemoryViewStream view(body.data(), body.size());
    TTSLoadCharacteristicBlock::TEntry entry;
    std::string reason;
    // The owner part opens the body and must be read first: Create below needs the owner, and the
    // record's own data begins where this call leaves the view.
    if (!ReadLoadModelOwnerPart(view, version, ps, entry.Owner, entry.OwnerFound, reason, entry.OwnerText)) {
      errorText = "the " + cls->KindAndTypeText() + " record (model id " + std::to_string(id) +
                  ") is damaged: " + reason;
      return false;
    }
    entry.Record = cls->Create(&ps, false, entry.Owner);
    // On failure the current record is dropped, while those read before it stay in the block. The
    // case has not been touched, since attaching is left to ApplyLoadCharacteristicModels.
    if (!ReadModelRecordBody(*entry.Record, view, version, errorText)) return false;
    block.Entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

bool WriteLoadCharacteristicModelsToCase(TKyStream& stream, int version, const TPowerSystem& ps,
                                         std::string& errorText) {
  return WriteLoadModelRecords(stream, version, ps, TTSGenericLoadCharacteristicModel::StaticClass(), errorText);
}

bool ReadLoadCharacteristicModelsFromCase(TKyStream& stream, int version, TPowerSystem& ps,
                                          TTSLoadCharacteristicBlock& block, std::string& errorText) {
  // Clears the block, whereas the relay reader appends to it. When one block serves both, the
  // characteristics therefore have to be read first, or the relays already in it are lost.
  block.Entries.clear();
  return ReadLoadModelRecords(stream, version, ps, LoadCharacteristicClassOfId, "load characteristic", block,
                              errorText);
}

bool WriteLoadRelayModelsToCase(TKyStream& stream, int version, const TPowerSystem& ps, std::string& errorText) {
  return WriteLoadModelRecords(stream, version, ps, TTSGenericLoadRelayModel::StaticClass(), errorText);
}

bool ReadLoadRelayModelsFromCase(TKyStream& stream, int version, TPowerSystem& ps, TTSLoadCharacteristicBlock& block,
                                 std::string& errorText) {
  return ReadLoadModelRecords(stream, version, ps, LoadRelayClassOfId, "load relay", block, errorText);
}

void ApplyLoadCharacteristicModels(TPowerSystem& ps, TTSLoadCharacteristicBlock& block) {
  for (TTSLoadCharacteristicBlock::TEntry& entry : block.Entries) {
    if (!entry.OwnerFound) {
      // A system-wide record acts on every load: one whose owner is missing is kept there
      // but not active.
      entry.Record->SetActive(false);
      AddMessageToLog(UTF8ToWide(entry.Record->KindAndTypeText() + " of " + entry.OwnerText +
                                 ": the case has no such element; kept in the system-wide list, not active"),
                      true);
    }
    // The list depends on both the owner and the model class, so characteristics and relays from
    // one block each reach their own.
    TTSGenericObjectList* list = ps.GetTSModelListOf(entry.Owner, entry.Record->ModelClass());
    if (list) {
      // The owner is set while the entry still holds the record; the next line moves it into the
      // list and leaves the entry's pointer null.
      entry.Record->SetOwner(entry.Owner);
      list->Add(std::move(entry.Record));
    }
  }
  // Leaves the block empty, so applying it a second time does nothing. A record for which no list
  // was found is still in its entry and is destroyed here.
  block.Entries.clear();
}

}  // namespace ky
