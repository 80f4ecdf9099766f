// The static var compensator records: their sheets, integer parameters, checks, SVCWSC's GE
// positions and missing-value defaults, and BPASVC's V card against a golden built from its
// column table (admittances between 100 MVA and the generator's base), with refused cards.
#include <gtest/gtest.h>

#include <string>

#include "network/OneGenCase.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/MachineModels.h"
#include "stability/records/SVCModels.h"
#include "stability/records/StabilityRecords.h"

namespace ky {
namespace svc_records_test {

class SVCRecordsTest : public test::OneGenCaseTest {
 protected:
  void SetUp() override {
    OneGenCaseTest::SetUp();
    RegisterStabilityRecords();
    gen_->SetMVABase(200.0F);
  }
  std::unique_ptr<TTSGenericObject> Make(const TTSModelClass& cls) { return cls.Create(&ps_, true, gen_); }
  static int Check(TTSGenericObject& record, int index, double value, double step) {
    int sub = 0;
    const std::uint16_t field = record.ModelClass().ParameterByIndex(index, false, sub);
    bool notZero = false;
    std::string message;
    return record.ParameterCheck(index, field, sub, value, step, false, notZero, message);
  }
};

TEST_F(SVCRecordsTest, SheetsCountsAndIds) {
  struct TRow {
    int Id;
    const char* Type;
    int Integers, Singles;
    bool Fully;
  };
  const TRow rows[] = {{1310, "CSVGN1", 0, 10, true}, {1315, "CSVGN3", 0, 11, true}, {1320, "CSVGN4", 1, 11, true},
                       {1325, "CSVGN5", 1, 14, true}, {1330, "CSVGN6", 1, 21, true}, {1340, "BPASVC", 0, 16, true},
                       {1350, "SVCWSC", 4, 41, false}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Type);
    const TTSModelClass* cls = MachineModelClassOfId(r.Id);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->ModelType(), r.Type);
    EXPECT_EQ(cls->NumberOfIntegerParameters(), r.Integers);
    EXPECT_EQ(cls->NumberOfSingleParameters(), r.Singles);
    EXPECT_EQ(cls->FullySupported(), r.Fully);
  }
  // CSVGN6 keeps CSVGN5's parameters and adds its own; SVCWSC's b defaults to 1.
  auto csvgn6 = Make(TCSVGN6SVC::StaticClass());
  EXPECT_NEAR(csvgn6->GetParameterValue(8), 33.3, 1e-5);
  EXPECT_EQ(csvgn6->GetParameterValue(20), 99);
  EXPECT_EQ(Make(TSVCWSCSVC::StaticClass())->GetParameterValue(42), 1);
}

TEST_F(SVCRecordsTest, SVCWSCAnswersItsOwnHeadersAndDescriptions) {
  struct TRow {
    int Index;
    const char* Header;
    const char* Description;
  };
  const TRow rows[] = {
      {1, "J1", "J1: First stabilizer input signal code"},
      {2, "K1", "K1"},  // no description of its own: the header
      {3, "K2", "K2: Stabilizer input source bus, to"},
      {5, "Ts1", "Ts1: Voltage transducer time constant, sec."},
      {18, "Ts6", "Ts6: Firing control time constant, sec."},
      {34, "Ts13", "Ts13: Stabilizer time constant, sec."},
      {19, "Dv", "Dv: Threshold for switched control, p.u."},
      {29, "Bias", "Bias: Constant \"bias\" shunt admittance, p.u."},
      {42, "b", "b: = 0 integral control, = 1 proportional control"},
      {45, "Tdvcl", "Tdvcl: Voltage Clamp release time, sec."},
  };
  const TTSModelClass& cls = TSVCWSCSVC::StaticClass();
  for (const TRow& r : rows) {
    EXPECT_EQ(cls.ParameterName(r.Index), r.Header) << r.Index;
    EXPECT_EQ(cls.ParameterDescription(r.Index), r.Description) << r.Index;
  }
  // The other compensators keep the family's texts.
  EXPECT_EQ(TCSVGN5SVC::StaticClass().ParameterDescription(2), "Ts1");
}

TEST_F(SVCRecordsTest, ParameterEdgeCases) {
  // CSVGN4's index 1 is its integer IB: 2.6 is stored as 3; K is index 2.
  auto csvgn4 = Make(TCSVGN4SVC::StaticClass());
  csvgn4->SetParameterValue(1, 2.6);
  EXPECT_EQ(csvgn4->GetParameterValue(1), 3);
  EXPECT_EQ(csvgn4->GetParameterValue(2), 100);
  // SVCWSC's highest sub-indices.
  int count = 0;
  EXPECT_EQ(TSVCWSCSVC::StaticClass().HasParameter(1913, 3, count), 36);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(TSVCWSCSVC::StaticClass().HasParameter(2715, 1, count), 0);
  // Checks: CSVGN1's T3 may not be 0, T4 may; CSVGN5's Ts3 may not be 0.
  struct TCheckRow {
    const TTSModelClass& Class;
    int Index;
    double Value;
    int Result;
  };
  const TCheckRow checks[] = {{TCSVGN1SVC::StaticClass(), 4, 0.0, KyTSCheckError},
                              {TCSVGN1SVC::StaticClass(), 5, 0.0, KyTSCheckInRange},
                              {TCSVGN1SVC::StaticClass(), 4, 0.005, KyTSCheckError},
                              {TCSVGN5SVC::StaticClass(), 5, 0.0, KyTSCheckError},
                              {TCSVGN5SVC::StaticClass(), 2, 0.0, KyTSCheckInRange},
                              {TBPASVC::StaticClass(), 4, 10.0, KyTSCheckInRange}};
  for (const TCheckRow& c : checks) {
    SCOPED_TRACE(c.Class.ModelType() + " index " + std::to_string(c.Index));
    auto record = Make(c.Class);
    EXPECT_EQ(Check(*record, c.Index, c.Value, 0.01), c.Result);
  }
  // An SVCWSC DYD record of 15 values: the missing positions take their defaults.
  auto wsc = Make(TSVCWSCSVC::StaticClass());
  for (int position = 16; position <= 45; ++position) wsc->GEDYD_SetMissingParameterDefault(position);
  EXPECT_EQ(wsc->GetParameterValue(20), 99) << "position 16, V1max";
  EXPECT_EQ(wsc->GetParameterValue(21), -99) << "position 17, V1min";
  EXPECT_EQ(wsc->GetParameterValue(2), -1) << "position 27, K1";
  EXPECT_EQ(wsc->GetParameterValue(3), -1) << "position 28, K2";
  EXPECT_EQ(wsc->GetParameterValue(42), 1) << "position 42, b";
}

TEST_F(SVCRecordsTest, VCardMatchesItsGoldenAndReadsBack) {
  bus_->SetName("SVCBUS");
  auto record = Make(TBPASVC::StaticClass());
  // Columns 17 .. 68 by the table; Bmax 100 (implied 1.00 on 100 MVA) in 47-50.
  const std::string card = "V  SVCBUS  138.1" "050" "500" "1000" "1200" "1" "1" "020" "030" "0330" "0050" " 100" " 100"
                           " -30" " -30" "250" "010";
  std::string error;
  ASSERT_TRUE(ReadBPASVCCard(*record, card, error)) << error;
  EXPECT_NEAR(record->GetParameterValue(1), 0.05, 1e-7);
  EXPECT_NEAR(record->GetParameterValue(4), 0.12, 1e-7);
  EXPECT_EQ(record->GetParameterValue(5), 1) << "column 31 has no decimals";
  EXPECT_NEAR(record->GetParameterValue(9), 33.0, 1e-6);
  EXPECT_NEAR(record->GetParameterValue(11), 0.5, 1e-7) << "1.00 on 100 MVA is 0.5 on 200 MVA";
  EXPECT_NEAR(record->GetParameterValue(13), -0.15, 1e-7);
  EXPECT_NEAR(record->GetParameterValue(16), 0.01, 1e-7);
  const std::string golden = "V  SVCBUS  138.1" ".05" ".5 " ".1  " ".12 " "1" "1" ".02" ".03" "33.0" "5.0 " "1.0 " "1.0 "
                             "-.3 " "-.3 " ".25" ".01";
  EXPECT_EQ(BPASVCCardText(*record), golden);
  std::vector<std::string> lines;
  EXPECT_EQ(static_cast<TBPASVC&>(*record).WriteBPACards(lines), 1);
  EXPECT_EQ(lines.front(), golden);
  auto back = Make(TBPASVC::StaticClass());
  ASSERT_TRUE(ReadBPASVCCard(*back, golden, error)) << error;
  for (int i = 1; i <= 16; ++i) EXPECT_NEAR(back->GetParameterValue(i), record->GetParameterValue(i), 1e-6) << i;
  // Refused: a field that holds no number, and a generator without an MVA base.
  EXPECT_FALSE(ReadBPASVCCard(*back, "V  SVCBUS  138.1" "0x0", error));
  EXPECT_NE(error.find("17"), std::string::npos) << error;
  gen_->SetMVABase(0.0F);
  EXPECT_FALSE(ReadBPASVCCard(*back, card, error));
  EXPECT_NE(error.find("MVA base"), std::string::npos) << error;
}

}  // namespace svc_records_test
}  // namespace ky
