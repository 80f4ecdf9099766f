// The stabilizer records: one table over every class (identity, support, counts, the
// parameter headers in record order, the parameter map and its inverse, the attachment to
// the generator), the headers and descriptions as they are written, the class list, the
// defaults and checks, the GE record forms, the validity of WSCCST's unimplemented fields,
// the framed records of the native file, and every record through the engine's reader.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/OneGenCase.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "objects/FieldTypeTable.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/StabilizerModels.h"
#include "stability/records/GenModelRecordTest.h"
#include "stability/records/RecordBytes.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/StabilizerRecords.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace stabilizer_records_test {

using Bytes = std::vector<std::uint8_t>;

std::uint16_t Field(const char* name) { return *FindFieldTypeByVariableName(name); }

// The value of an engine model's member.
template <class T, class V>
std::function<double(const TTxDynamicGenObject&)> Of(V T::*member) {
  return [member](const TTxDynamicGenObject& m) { return static_cast<double>(dynamic_cast<const T&>(m).*member); };
}

class StabilizerRecordsTest
    : public test::TGenModelRecordTest<TTSGenModelFamily::Stabilizer, TTSStabilizerList> {
 protected:
  using TGenModelRecordTest::Make;
  std::unique_ptr<TTSGenericObject> Make(int id) { return Make(*StabilizerClassOfId(id)); }
};

constexpr unsigned kOwn = KyTSSupportOwn;
constexpr unsigned kPTI = KyTSSupportOwn | KyTSSupportPTI;
constexpr unsigned kGE = KyTSSupportOwn | KyTSSupportGE;
constexpr unsigned kBoth = kPTI | KyTSSupportGE;

struct TClassRow {
  int Id;
  const char* Type;
  unsigned Support;
  bool Fully;
  const char* Engine;
  int Integers;
  int Singles;
  int MinSingles;
  int GEMax;
  int GEMin;
  const char* Headers;  // the column headers of the parameters in record order
};

const std::vector<TClassRow>& ClassRows() {
  static const std::vector<TClassRow> rows = {
      {4000, "Generic", kOwn, false, "", 0, 0, 0, 0, 0, ""},
      {4010, "IEEEST", kBoth, true, "TTxIEEESTStabilizer", 2, 18, 17, 20, 19,
       "Ics|IB|A1|A2|A3|A4|A5|A6|T1|T2|T3|T4|T5|T6|Ks|Lsmax|Lsmin|Vcu|Vcl|Tdelay"},
      {4020, "IEE2ST", kPTI, true, "TTxIEE2STStabilizer", 4, 16, 16, 20, 20,
       "Ics1|IB1|Ics2|IB2|K1|K2|T1|T2|T3|T4|T5|T6|T7|T8|T9|T10|Lsmax|Lsmin|Vcu|Vcl"},
      {4030, "PSS2A", kBoth, true, "TTxPSS2AStabilizer", 6, 21, 17, 27, 23,
       "Ics1|Rembus1|Ics2|Rembus2|M|N|Tw1|Tw2|T6|Tw3|Tw4|T7|Ks2|Ks3|T8|T9|Ks1|T1|T2|T3|T4|Vstmax|Vstmin|A|Ta|Tb|Ks4"},
      {4031, "PSS2B", kBoth, true, "TTxPSS2BStabilizer", 6, 27, 23, 33, 29,
       "Ics1|Rembus1|Ics2|Rembus2|M|N|Tw1|Tw2|T6|Tw3|Tw4|T7|Ks2|Ks3|T8|T9|Ks1|T1|T2|T3|T4|T10|T11|Vsi1max|Vsi1min|"
       "Vsi2max|Vsi2min|Vstmax|Vstmin|A|Ta|Tb|Ks4"},
      {4040, "PSSSB", kGE, true, "TTxPSSSBStabilizer", 6, 24, 24, 30, 30,
       "Ics1|Rembus1|Ics2|Rembus2|M|N|Tw1|Tw2|Tw3|Tw4|T6|T7|Ks2|Ks3|Ks4|T8|T9|Ks1|T1|T2|T3|T4|Vstmax|Vstmin|Sw1|Td1|"
       "Td2|Vtl|Vk|Vcutoff"},
      {4050, "STAB1", kPTI, true, "TTxSTAB1Stabilizer", 0, 7, 7, 7, 7, "K/T|T|T1/T3|T3|T2/T4|T4|Hlim"},
      {4055, "STAB2A", kPTI, true, "TTxSTAB2AStabilizer", 0, 8, 8, 8, 8, "K2|T2|K3|T3|K4|K5|T5|Hlim"},
      {4060, "STAB3", kPTI, true, "TTxSTAB3Stabilizer", 0, 5, 5, 5, 5, "Tt|Tx1|Tx2|Kx|Vlim"},
      {4065, "STAB4", kPTI, true, "TTxSTAB4Stabilizer", 0, 11, 11, 11, 11, "Kx|Tt|Tx1|Tx2|Ta|Tb|Tc|Td|Te|L1|L2"},
      {4070, "WSCCST", kGE, true, "TTxWSCCSTStabilizer", 1, 28, 14, 29, 15,
       "Ics|Kqv|Tqv|Kqs|Tqs|Tq|Tq1|Tpq1|Tq2|Tpq2|Tq3|Tpq3|Vsmax|Vcutoff|Vslow|T1|T2|T3|Kboost|Dw1|Dw2|Ddwt|Tdelay|T4|"
       "Sw1|Td1|Td2|Vtl|Vk"},
      {4080, "PTIST1", kPTI, false, "TTxPTIST1Stabilizer", 0, 12, 12, 12, 12,
       "Delta Tf|Delta Tp|Delta Tc|Xq|M|Tp|Tf|K|T1|T2|T3|T4"},
      {4090, "PTIST3", kPTI, false, "TTxPTIST3Stabilizer", 4, 31, 31, 35, 35,
       "ISW|NAV|NCL|NCR|Delta Tf|Delta Tp|Delta Tc|Xqp|M|Tp|Tf|K|T1|T2|T3|T4|T5|T6|A|A1|A2|B0|B1|B2|A3|A4|A5|B3|B4|B5|"
       "Athres|DL|AL|Lthres|Pmin"},
      {4100, "ST2CUT", kPTI, true, "TTxST2CUTStabilizer", 4, 16, 16, 20, 20,
       "IC1|IB1|IC2|IB2|K1|K2|T1|T2|T3|T4|T5|T6|T7|T8|T9|T10|Lsmax|Lsmin|Vcu|Vcl"},
      {4110, "STBSVC", kPTI, true, "TTxSTBSVCStabilizer", 6, 12, 12, 18, 18,
       "IC1|IC2|IR1|IT|IR2|IB|Ks1|Ts7|Ts8|Ts9|Ts13|Ts14|Ks3|Vscs|Ks2|Ts10|Ts11|Ts12"},
      {4120, "PFQRG", kGE, false, "", 1, 4, 4, 5, 3, "J|Kp|Ki|Max|Ref"},
  };
  return rows;
}

TEST_F(StabilizerRecordsTest, EveryClassAnswersItsSheet) {
  std::set<int> ids;
  for (const TClassRow& row : ClassRows()) {
    SCOPED_TRACE(row.Type);
    const TTSModelClass* cls = StabilizerClassOfId(row.Id);
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(ids.insert(cls->KyModelID()).second);
    EXPECT_EQ(cls->KyModelID(), row.Id);
    EXPECT_EQ(cls->ModelType(), row.Type);
    EXPECT_EQ(cls->ModelKindName(), "Stabilizer");
    EXPECT_EQ(cls->objectName(), std::string("Stabilizer_") + row.Type);
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(cls->ModelSupport(kind), ((row.Support >> kind) & 1U) != 0) << kind;
    EXPECT_EQ(cls->FullySupported(), row.Fully);
    EXPECT_EQ(cls->TxDynamicModelObjectClass(), row.Engine);
    EXPECT_EQ(cls->NumberOfIntegerParameters(), row.Integers);
    EXPECT_EQ(cls->NumberOfSingleParameters(), row.Singles);
    EXPECT_EQ(cls->MinNumberOfSingleParameters(), row.MinSingles);
    EXPECT_EQ(cls->GEDYD_MaxParameters(), row.GEMax);
    EXPECT_EQ(cls->GEDYD_MinParameters(), row.GEMin);
    EXPECT_EQ(cls->CanHaveSecondKyObjectClass(), row.Id == 4070 ? &TBus::StaticClass() : nullptr);
    EXPECT_TRUE(cls->InheritsFrom(TTSGenericStabilizer::StaticClass()));
    EXPECT_EQ(cls->FilterLinkObject(), &TGen::StaticClass());
    std::string headers;
    for (int i = 1; i <= cls->NumberOfAllParameters(); ++i) {
      headers += (i > 1 ? "|" : "") + cls->ParameterName(i);
      // The parameter map and its inverse.
      int sub = 0;
      const std::uint16_t field = cls->ParameterByIndex(i, false, sub);
      int highest = 0;
      EXPECT_EQ(cls->HasParameter(field, sub, highest), i) << i;
    }
    EXPECT_EQ(headers, row.Headers);
    // Every class stands on its generator.
    const std::unique_ptr<TTSGenericObject> record = Make(*cls);
    EXPECT_EQ(record->GetOwner(), gen_);
    EXPECT_EQ(record->MachineMVABase(), gen_->GetMVABase());
    EXPECT_EQ(record->SGGetField(tsfield::ObjectType, 0, 10, 3, 0), row.Type);
  }
}

// The counts HasParameter answers for array field types: the largest sub-index used, except
// IEE2ST's K (5 although it uses 1 and 2) and WSCCST's arrays (0 although they are used).
TEST_F(StabilizerRecordsTest, HasParameterCountsTheSubIndicesAsWritten) {
  struct TRow {
    int Id;
    const char* Field;
    int Sub;
    int Index;
    int Count;
  };
  const TRow rows[] = {
      {4030, "TST", 9, 16, 9},   {4030, "TST", 5, 0, 9},   {4040, "TST", 9, 17, 9}, {4031, "TST", 11, 23, 11},
      {4020, "TSK", 2, 6, 5},    {4020, "TSK", 3, 0, 5},   {4070, "TST", 4, 24, 0}, {4070, "TSDw", 2, 21, 0},
      {4070, "TSSw", 1, 25, 0},  {4070, "TSTd", 2, 27, 0}, {4070, "TSTq", 3, 11, 3}, {4050, "TST", 24, 5, 24},
      {4110, "TSIT", 1, 4, 1},   {4010, "TSA", 6, 8, 6},
  };
  for (const TRow& row : rows) {
    int count = -1;
    EXPECT_EQ(StabilizerClassOfId(row.Id)->HasParameter(Field(row.Field), row.Sub, count), row.Index)
        << row.Id << " " << row.Field << ":" << row.Sub;
    EXPECT_EQ(count, row.Count) << row.Id << " " << row.Field;
  }
}

// The family's headers and descriptions as they are written (the family base answers them
// too), the models' own texts, and the sub-indices without a text. "base" stands for the
// generator-attached record base's answer.
TEST_F(StabilizerRecordsTest, HeadersAndDescriptionsStandAsWritten) {
  struct TRow {
    int Id;
    const char* Field;
    int Sub;
    const char* Header;
    const char* Description;
  };
  const char* base = "base";
  const TRow rows[] = {
      {4000, "TST", 13, "T1/T3", ""},
      {4000, "TST", 24, "T2/T4", ""},
      {4000, "TST", 15, "", ""},
      {4000, "TST", 5, "T5", "Wahsout numerator time constant, sec"},
      {4000, "TST", 6, "T6", "Washout denominator time constant, sec"},
      {4000, "TSTqv", 0, "Tqv", "Voltage transducer time constan, sec"},
      {4000, "TSTf", 0, "Tf", base},
      {4000, "TSRembus", 0, "", ""},
      {4000, "TSTd", 0, "Td", ""},
      {4000, "TSKs", 0, "Ks", "Stabilizer gains"},
      {4010, "TSA", 1, "A1", "Notch filter parameters"},
      {4010, "TSIb", 0, "IB", "Remote bus number"},
      {4010, "TSTdelay", 0, "Tdelay", "Time delay, sec"},
      {4010, "TSLsmax", 0, "Lsmax", "Maximum stabilizer output, pu"},
      {4020, "TST", 5, "T5", "Lead/lag time constant, sec"},
      {4020, "TST", 10, "T10", "Lead/lag time constant, sec"},
      {4030, "TST", 6, "T6", "Time constant on first remote bus, sec"},
      {4030, "TST", 7, "T7", "Time constant on second remote bus, sec"},
      {4030, "TST", 8, "T8", "Lead of ramp tracking filter"},
      {4030, "TST", 9, "T9", "Lag of ramp tracking filter"},
      {4030, "TST", 5, "T5", ""},
      {4030, "TST", 1, "T1", "Lead/lag time constant, sec"},
      {4030, "TSTw", 1, "Tw1", "First washout on first remote bus, sec"},
      {4030, "TSN", 0, "N", "Ramp tracking filter"},
      {4030, "TSKs", 4, "Ks4", "Gain on second remote bus"},
      {4030, "TSTa", 0, "Ta", "Lead/lag time constant, sec (Not in IEEE model)"},
      {4031, "TST", 11, "T11", "Lead/lag time constant, sec"},
      {4031, "TSVsimin", 2, "Vsi2min", "Stabilizer input 2 minimum limit, pu"},
      {4040, "TST", 6, "T6", "Washout denominator time constant, sec"},
      {4040, "TSSw", 1, "Sw1", "Voltage boost signal transient stabilizer manual switch"},
      {4040, "TSTd", 2, "Td2", "Voltage boost signal transient stabilizer washout time constant, sec"},
      {4040, "TSVtl", 0, "Vtl", ""},
      {4100, "TSIC", 1, "IC1", "First stabilizer input code"},
      {4100, "TSIb", 2, "IB2", "Second remote bus number"},
      {4100, "TSLsmax", 0, "Lsmax", ""},
      {4100, "TSIb", 0, "IB", "Remote bus number"},
      {4110, "TSIT", 1, "IT", "To Bus for branch"},
      {4110, "TSIb", 0, "IB", "Remote bus number for signal 2"},
      {4110, "TSIR", 2, "IR2", "Second remove bus number or Circuit Number for Branch"},
      {4110, "TSVSCS", 0, "Vscs", ""},
      {4070, "TSIcs", 0, "Ics", "Input signal code"},
      {4070, "TST", 2, "T2", "Frequency boost signal transient stabilizer washout time constant, sec"},
      {4070, "TSTq", 0, "Tq", "Stabilizer washout time constant, sec"},
      {4070, "TSTpq", 2, "Tpq2", "Lead time constant, sec"},
      {4070, "TSVk", 0, "Vk", "Voltage boost signal transient stabilizer boost signal magnitude, pu"},
      {4070, "TSVslow", 0, "Vslow", "Minimum output signal, sec"},
      {4080, "TSDeltaTf", 0, "Delta Tf", ""},
      {4080, "TSK", 0, "K", ""},
      {4080, "TSIsw", 0, "ISW", "Digital/analog output switch, IWS=0 or 1"},
      {4080, "TSNcr", 0, "NCR", "Number of counts until reset after limit function is triggered, NCR"},
      {4090, "TSIsw", 0, "ISW", base},
      {4090, "TSXq", 1, "Xqp", ""},
      {4090, "TSA", 0, "A", "Lead/lag time numerical gain (Not in IEEE model)"},
      {4050, "TSKslashT", 0, "K/T", "K/T"},
      {4065, "TSTc", 0, "Tc", base},
      {4065, "TSL", 1, "L1", "L1 (pu) low limit"},
      {4120, "TSIcs", 0, "J", "Control mode: 0 for power factor;  1 for reactive power"},
      {4120, "TSKi", 0, "Ki", "Reset Gain"},
      {4120, "TSMax", 0, "Max", "Output limit"},
  };
  for (const TRow& row : rows) {
    const TTSModelClass* cls = StabilizerClassOfId(row.Id);
    const std::uint16_t field = Field(row.Field);
    SCOPED_TRACE(std::to_string(row.Id) + " " + row.Field + ":" + std::to_string(row.Sub));
    EXPECT_EQ(WideToUTF8(cls->SGGetColHeader(field, row.Sub, nullptr)), row.Header);
    const std::u16string description = cls->sgGetFieldDescription(field, row.Sub);
    if (row.Description == base)
      EXPECT_EQ(description, cls->TTSModelClass::sgGetFieldDescription(field, row.Sub));
    else
      EXPECT_EQ(WideToUTF8(description), row.Description);
  }
  // The generator's fields keep the generator's descriptions.
  EXPECT_EQ(TIEEESTStabilizer::StaticClass().sgGetFieldDescription(tsfield::BusNum, 0),
            TGen::StaticClass().sgGetFieldDescription(tsfield::BusNum, 0));
}

// The class list of names, aux files and the catalogue: the family's order; a name is found
// in any letter case; the family base and the digital base stand in the class tree.
TEST_F(StabilizerRecordsTest, TheClassListKeepsItsOrderAndTheNamesAreFound) {
  std::vector<const TTSModelClass*> classes;
  ListStabilizerClasses(classes);
  std::vector<std::string> names;
  for (const TTSModelClass* cls : classes) names.push_back(cls->ModelType());
  EXPECT_EQ(names, (std::vector<std::string>{"IEEEST", "IEE2ST", "PSS2A", "PSS2B", "PSSSB", "STAB1", "STAB2A", "STAB3",
                                             "STAB4", "WSCCST", "PTIST1", "PTIST3", "ST2CUT", "STBSVC", "PFQRG",
                                             "BPA_SP", "BPA_SS", "BPA_SF", "BPA_SG", "BPA_SH", "BPA_SHPLUS",
                                             "BPA_SI"}));
  EXPECT_EQ(ps_.FindTSModelClassByName(nullptr, " pss2a "), &TPSS2AStabilizer::StaticClass());
  EXPECT_EQ(ps_.FindTSModelClassByName(&TTSGenericStabilizer::StaticClass(), "ST2CUT"),
            &TST2CUTStabilizer::StaticClass());
  EXPECT_EQ(StabilizerClassOfId(4000), &TTSGenericStabilizer::StaticClass());
  EXPECT_EQ(StabilizerClassOfId(4300), &TBPASPStabilizer::StaticClass());
  EXPECT_EQ(StabilizerClassOfId(4399), nullptr);
  EXPECT_TRUE(TPTIST1Stabilizer::StaticClass().InheritsFrom(TTSGenericPTIStabilizer::StaticClass()));
  EXPECT_FALSE(TPTIST3Stabilizer::StaticClass().InheritsFrom(TTSGenericPTIStabilizer::StaticClass()));
  EXPECT_EQ(TTSGenericPTIStabilizer::StaticClass().ModelType(), "Generic");
  EXPECT_EQ(TTSGenericPTIStabilizer::StaticClass().KyModelID(), 4000);
  // A generator's stabilizer list takes the stabilizer records.
  EXPECT_EQ(ps_.GetTSModelListOf(gen_, TPSSSBStabilizer::StaticClass()), &gen_->TSModels().Stabilizers);
}

TEST_F(StabilizerRecordsTest, DefaultsAndChecks) {
  // A new PSS2A: input codes 1 and 3, remote buses 0, M 5, N 1 and its table's values.
  const std::unique_ptr<TTSGenericObject> pss2a = Make(4030);
  const double defaults[] = {1,   0,    3,   0,   5,    1,   10,  10,  0, 10, 0, 10, 1.47, 1,
                             0.5, 0.1,  4,   0.16, 0.02, 0.16, 0.02, 0.1, -0.1, 1, 0, 0, 1};
  for (int i = 1; i <= 27; ++i) EXPECT_EQ(pss2a->GetParameterValue(i), static_cast<float>(defaults[i - 1])) << i;
  // A new PSS2B has 0.02 in its four input limits; PTIST3's M is 0, PTIST1's 1; STAB1 keeps
  // its two ratios 7 and 35; WSCCST's boost signals start at 0.
  const std::unique_ptr<TTSGenericObject> pss2b = Make(4031);
  for (int i = 24; i <= 27; ++i) EXPECT_EQ(pss2b->GetParameterValue(i), 0.02F) << i;
  EXPECT_EQ(Make(4090)->GetParameterValue(9), 0);
  EXPECT_EQ(Make(4080)->GetParameterValue(5), 1);
  EXPECT_EQ(Make(4050)->GetParameterValue(3), 7);
  EXPECT_EQ(Make(4050)->GetParameterValue(5), 35);
  const std::unique_ptr<TTSGenericObject> wsccst = Make(4070);
  EXPECT_EQ(wsccst->GetParameterValue(4), 6);
  for (int i = 16; i <= 29; ++i) EXPECT_EQ(wsccst->GetParameterValue(i), 0) << i;

  struct TRow {
    int Id;
    int Index;
    double Value;
    double Step;
    int Result;
    const char* Message;  // its start, or null for no message
  };
  const TRow rows[] = {
      {4030, 7, 0, 0.01, KyTSCheckError, "Parameter Tw1 must be 2 times the time step (0 not allowed)"},
      {4030, 8, 0, 0.01, KyTSCheckInRange, nullptr},
      {4030, 7, 0.015, 0.01, KyTSCheckError, "Parameter Tw1 must be 2 times the time step"},
      {4030, 7, 0.02, 0.01, KyTSCheckInRange, nullptr},
      {4020, 10, 0, 0.01, KyTSCheckError, "Parameter T4 must be 2 times the time step (0 not allowed)"},
      {4020, 9, 0, 0.01, KyTSCheckInRange, nullptr},
      {4060, 4, -1, 0.01, KyTSCheckWarning, "Parameter Kx is usually"},
      {4060, 4, 0, 0.01, KyTSCheckInRange, nullptr},
      {4065, 1, -1.6, 0.01, KyTSCheckInRange, nullptr},
      {4050, 3, 0, 0.01, KyTSCheckInRange, nullptr},
      {4110, 7, 0, 0.01, KyTSCheckError, "Parameter Ks1 must be 2 times the time step (0 not allowed)"},
      // The ramp-tracking filter has ten states: N and M*N of 10 pass, above is refused.
      {4030, 6, 2, 0.01, KyTSCheckInRange, nullptr},
      {4030, 6, 11, 0.01, KyTSCheckError, "Ramp tracking filter of order N = 11 and M*N = 55"},
      {4040, 6, 3, 0.01, KyTSCheckError, "Ramp tracking filter of order N = 3 and M*N = 15"},
      {4031, 6, 0, 0.01, KyTSCheckInRange, nullptr},
      // The engine does not simulate the digital stabilizers, and validation says so.
      {4080, 1, 0.025, 0.01, KyTSCheckWarning, "PTIST1 stabilizers are not simulated"},
      {4090, 1, 0, 0.01, KyTSCheckWarning, "PTIST3 stabilizers are not simulated"},
      {4090, 2, 3, 0.01, KyTSCheckInRange, nullptr},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.Id) + " parameter " + std::to_string(row.Index) + " = " +
                 std::to_string(row.Value));
    const std::unique_ptr<TTSGenericObject> record = Make(row.Id);
    std::string message;
    EXPECT_EQ(Check(*record, row.Index, row.Value, row.Step, message), row.Result) << message;
    if (row.Message == nullptr)
      EXPECT_EQ(message, "");
    else
      EXPECT_EQ(message.rfind(row.Message, 0), 0U) << message;
  }
  // The order check reads the record's M: with N = 2, M = 6 is refused and M = 5 passes.
  pss2a->SetParameterValue(6, 2);
  pss2a->SetParameterValue(5, 6);
  std::string message;
  EXPECT_EQ(Check(*pss2a, 6, 2, 0.01, message), KyTSCheckError) << message;
  pss2a->SetParameterValue(5, 5);
  EXPECT_EQ(Check(*pss2a, 6, 2, 0.01, message), KyTSCheckInRange) << message;
}

// A GE record stops after its fewest values: the reader asks for each missing position.
TEST_F(StabilizerRecordsTest, GERecordsTakeTheirPositionsAndMissingDefaults) {
  const auto read = [this](int id, int count) {
    std::unique_ptr<TTSGenericObject> r = Make(id);
    for (int p = 1; p <= r->ModelClass().GEDYD_MaxParameters(); ++p) r->SetParameterValueByGEIndex(p, 9);
    for (int p = 1; p <= count; ++p) r->SetParameterValueByGEIndex(p, 0.5 * p);
    std::vector<std::string> notes;
    for (int p = count + 1; p <= r->ModelClass().GEDYD_MaxParameters(); ++p)
      notes.push_back(r->GEDYD_SetMissingParameterDefault(p));
    return std::make_pair(std::move(r), notes);
  };
  // PSS2A of 23 values: A, Ta and Tb become 1, 0 and 0 (position 24, Vstmin, keeps what it
  // had); GE position 13 lands in Ks4 (index 27).
  const auto [pss2a, notes] = read(4030, 23);
  EXPECT_EQ(notes, (std::vector<std::string>{"", "", "", ""}));
  EXPECT_EQ(pss2a->GetParameterValue(24), 1);
  EXPECT_EQ(pss2a->GetParameterValue(25), 0);
  EXPECT_EQ(pss2a->GetParameterValue(26), 0);
  EXPECT_EQ(pss2a->GetParameterValue(23), 9);
  EXPECT_EQ(pss2a->GetParameterValue(27), 6.5F);
  EXPECT_EQ(pss2a->GetParameterValue(6), 8);  // position 16: N
  EXPECT_EQ(pss2a->GetParameterValue(7), 2.5F);  // position 5: Tw1
  // PSS2B of 29 values: A 1, Ta 0, Tb 0, Ks4 1; its positions 5 and 26 are Vsi1max and T10.
  const auto [pss2b, notesB] = read(4031, 29);
  EXPECT_EQ(pss2b->GetParameterValue(30), 1);
  EXPECT_EQ(pss2b->GetParameterValue(31), 0);
  EXPECT_EQ(pss2b->GetParameterValue(32), 0);
  EXPECT_EQ(pss2b->GetParameterValue(33), 1);
  EXPECT_EQ(pss2b->GetParameterValue(24), 2.5F);
  EXPECT_EQ(pss2b->GetParameterValue(22), 13);
  // PSSSB: positions 16 and 17 are N and M.
  const TTSModelClass& psssb = TPSSSBStabilizer::StaticClass();
  EXPECT_EQ(psssb.GEDYD_GetIndexFromGEIndex(16), 6);
  EXPECT_EQ(psssb.GEDYD_GetIndexFromGEIndex(17), 5);
  EXPECT_EQ(psssb.GEDYD_GetIndexFromGEIndex(18), 18);
  // IEEEST of 19 values: Tdelay 0.
  EXPECT_EQ(read(4010, 19).first->GetParameterValue(20), 0);
  // WSCCST of 15 values: the boost signals 0.
  const auto [wsccst, notesW] = read(4070, 15);
  for (int i = 16; i <= 29; ++i) EXPECT_EQ(wsccst->GetParameterValue(i), 0) << i;
  EXPECT_EQ(wsccst->GetParameterValue(15), 7.5F);
  // PFQRG of 3 values: Max 99 with its note, Ref 0.
  const auto [pfqrg, notesP] = read(4120, 3);
  EXPECT_EQ(notesP, (std::vector<std::string>{" [Max=99]", ""}));
  EXPECT_EQ(pfqrg->GetParameterValue(4), 99);
  EXPECT_EQ(pfqrg->GetParameterValue(5), 0);
}

TEST_F(StabilizerRecordsTest, WSCCSTNamesItsUnimplementedFields) {
  const std::unique_ptr<TTSGenericObject> wsccst = Make(4070);
  struct TRow {
    const char* Field;
    int Result;
    const char* Reason;
  };
  const TRow rows[] = {
      {"TST", -1, "Frequency Boost Signal Transient Stabilizer has not been implemented"},
      {"TSTd", -1, "Voltage boost signal transient stabilizer has not been implemented"},
      {"TSSw", -1, "Voltage boost signal transient stabilizer has not been implemented"},
      {"TSVk", -1, "Voltage boost signal transient stabilizer has not been implemented"},
      {"TSVtl", -1, "Voltage boost signal transient stabilizer has not been implemented"},
      {"TSTdelay", -1, "Transient Stabilizer Boost Signal has not been implemented"},
      {"TSDdwt", -1, "Transient Stabilizer Boost Signal has not been implemented"},
      {"TSDw", -1, "Transient Stabilizer Boost Signal has not been implemented"},
      {"TSKboost", -1, "Transient Stabilizer Boost Signal has not been implemented"},
      {"TSKqs", 1, ""},
  };
  for (const TRow& row : rows) {
    std::string reason;
    EXPECT_EQ(wsccst->CheckValidity(0, Field(row.Field), 1, reason), row.Result) << row.Field;
    EXPECT_EQ(reason, row.Reason) << row.Field;
  }
  std::string reason;
  EXPECT_EQ(Make(4010)->CheckValidity(0, Field("TST"), 1, reason), 1);
}

// Framed records of the native file: every class written with non-default values reads back
// the same through the stabilizer reader and writes the same bytes, at every version that
// carries generator model blocks (16-bit sizes before 230, 32-bit from 230).
TEST_F(StabilizerRecordsTest, EveryClassRoundTripsThroughTheNativeRecord) {
  for (const TClassRow& row : ClassRows()) {
    const TTSModelClass& cls = *StabilizerClassOfId(row.Id);
    const std::unique_ptr<TTSGenericObject> record = Make(cls);
    for (int i = 1; i <= cls.NumberOfAllParameters(); ++i) record->SetParameterValue(i, 0.25 * i + 0.125);
    if (row.Id == 4070) record->SetSecondBusNumber(1);
    record->SetActive(false);
    for (const int version : {166, 180, 181, 229, 230}) {
      SCOPED_TRACE(cls.ModelType() + " " + std::to_string(version));
      const Bytes bytes = Written(*record, version);
      TTSStabilizerList list;
      std::string error;
      ASSERT_TRUE(ReadList(bytes, version, 1, list, error)) << error;
      ASSERT_EQ(list.GetCount(), 1);
      EXPECT_EQ(&list.GetItem(0)->Class(), &cls);
      EXPECT_FALSE(list.GetItem(0)->IsActive());
      for (int i = 1; i <= cls.NumberOfAllParameters(); ++i)
        EXPECT_EQ(list.GetItem(0)->GetParameterValue(i), record->GetParameterValue(i)) << i;
      EXPECT_EQ(Written(*list.GetItem(0), version), bytes);
    }
  }
}

// Of two records of one model the second stays; the generic id makes the generic record
// without parameters; an unknown id is skipped by its size and logged with the id
// right-aligned in five columns, and the record after it is read.
TEST_F(StabilizerRecordsTest, TheReaderKeepsTheLastOfAModelAndSkipsUnknownIds) {
  for (const int version : {229, 230}) {
    SCOPED_TRACE(version);
    const std::unique_ptr<TTSGenericObject> first = Make(4031);
    const std::unique_ptr<TTSGenericObject> second = Make(4031);
    second->SetParameterValue(33, 0.75);
    Bytes bytes = Written(*first, version);
    const Bytes unknown = test::FramedRecord(4999, version, Bytes(30, 7));
    bytes.insert(bytes.end(), unknown.begin(), unknown.end());
    const std::unique_ptr<TTSGenericObject> generic = Make(4000);
    for (const TTSGenericObject* r : {second.get(), generic.get()}) {
      const Bytes b = Written(*r, version);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    TTSStabilizerList list;
    test::TRecordingLog log;
    IKyLogSink* const former = SetThreadLogSink(&log);
    std::string error;
    const bool read = ReadList(bytes, version, 4, list, error);
    SetThreadLogSink(former);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItem(0)->ModelType(), "PSS2B");
    EXPECT_EQ(list.GetItem(0)->GetParameterValue(33), 0.75F);
    EXPECT_EQ(list.GetItem(1)->ModelType(), "Generic");
    EXPECT_EQ(list.GetItem(1)->ModelClass().NumberOfAllParameters(), 0);
    EXPECT_EQ(
        log.Count("Unknown stabilizer model found with Model ID  4999.  Please contact Korvantine for assistance."), 1);
  }
}

// Every record as the case writes it into the engine input stream, followed by a sentinel:
// the engine's model of the id reads the record to its last byte (the sentinel follows) and
// takes the values into the parameters they are.
TEST_F(StabilizerRecordsTest, TheEngineReadsEveryRecordToItsLastByte) {
  struct TRow {
    int Id;
    int Index;  // a parameter the engine holds
    std::function<double(const TTxDynamicGenObject&)> Engine;
  };
  const TRow rows[] = {
      {4000, 0, nullptr},
      {4010, 20, Of(&TTxIEEESTStabilizer::Tdelay)},
      {4010, 15, Of(&TTxIEEESTStabilizer::Ks)},
      {4020, 20, Of(&TTxIEE2STStabilizer::Vcl)},
      {4030, 27, Of(&TTxPSS2AStabilizer::Ks4)},
      {4030, 17, Of(&TTxPSS2AStabilizer::Ks1)},
      {4031, 33, Of(&TTxPSS2BStabilizer::Ks4)},
      {4031, 27, Of(&TTxPSS2BStabilizer::Vsi2min)},
      {4040, 30, Of(&TTxPSSSBStabilizer::Vcutoff)},
      {4040, 15, Of(&TTxPSSSBStabilizer::Ks4)},
      {4050, 7, Of(&TTxSTAB1Stabilizer::Hlim)},
      {4055, 8, Of(&TTxSTAB2AStabilizer::Hlim)},
      {4060, 5, Of(&TTxSTAB3Stabilizer::Vlim)},
      {4065, 11, Of(&TTxSTAB4Stabilizer::L2)},
      {4070, 15, Of(&TTxWSCCSTStabilizer::Vslow)},
      {4070, 29, [](const TTxDynamicGenObject& m) { return dynamic_cast<const TTxWSCCSTStabilizer&>(m).Boost.back(); }},
      {4080, 0, nullptr},
      {4090, 0, nullptr},
      {4100, 20, Of(&TTxST2CUTStabilizer::Vcl)},
      {4110, 15, Of(&TTxSTBSVCStabilizer::Ks2)},
      {4110, 6, Of(&TTxSTBSVCStabilizer::Ib)},
  };
  constexpr std::int32_t kSentinel = 0x5EA1F00D;
  for (const TRow& row : rows) {
    for (const int version : {180, 230}) {
      SCOPED_TRACE(std::to_string(row.Id) + " " + std::to_string(version));
      const std::unique_ptr<TTSGenericObject> record = Make(row.Id);
      for (int i = 1; i <= record->ModelClass().NumberOfAllParameters(); ++i) record->SetParameterValue(i, i + 0.5);
      if (row.Id == 4070) record->SetSecondBusNumber(1);
      TKyMemoryStream s;
      ASSERT_TRUE(record->WriteTxStreamRecord(s, version));
      ASSERT_TRUE(s.WriteValue(kSentinel));
      s.SetPosition(0);
      TTxGenObject gen(nullptr, nullptr);
      std::unique_ptr<TTxDynamicGenObject> model = MakeGenModel(static_cast<std::int16_t>(row.Id), nullptr, &gen);
      ASSERT_NE(model, nullptr);
      TTxReader reader(s);
      ASSERT_TRUE(model->ReadRecord(reader, version)) << reader.FailureText();
      EXPECT_EQ(reader.Position(), record->TxStreamRecordSize(version));
      EXPECT_EQ(reader.I32("the sentinel"), kSentinel);
      EXPECT_EQ(model->ModelID(), row.Id);
      if (row.Engine) {
        EXPECT_EQ(row.Engine(*model), record->GetParameterValue(row.Index));
      }
    }
  }
  // PFQRG has no engine model.
  EXPECT_EQ(MakeGenModel(4120, nullptr, nullptr), nullptr);
}

}  // namespace stabilizer_records_test
}  // namespace ky
