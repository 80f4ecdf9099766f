// The BPA machines MMG2 to MMG6 with their MG and M cards (goldens built from the column
// tables, read back per class, refused fields), and the induction and wind machine records:
// defaults, HasParameter, checks with the not-simulated note, CIMTR1's and MOTOR1's binary
// records and GEWTG's GE defaults with its old-format test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/OneGenCase.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/InductionMachineModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"

namespace ky {
namespace bpa_induction_machine_test {

constexpr std::uint16_t kTSXd = 1822, kTSTqo = 1825, kTSVT = 1842, kTSH = 1816;

class BPAAndInductionMachineTest : public test::OneGenCaseTest {
 protected:
  // The base fixture must run first, because bus_ and gen_ are used right after it. The name and
  // 230 kV end up in the key of the card goldens, and the 100 MVA base turns the default 300 of an
  // MMG record into an inertia of 3.
  void SetUp() override {
    OneGenCaseTest::SetUp();
    RegisterStabilityRecords();
    bus_->SetName("BUSONE");
    bus_->SetNomVolt(230.0F);
    gen_->SetMVABase(100.0F);
  }
  // Creates a record on the fixture's generator, owned by the caller. Tests that read cards or
  // streams back pass false for defaults, so that the values they compare come from the reading.
  std::unique_ptr<TTSGenericObject> Make(const TTSModelClass& cls, bool defaults = true) {
    return cls.Create(&ps_, defaults, gen_);
  }
  // ParameterCheck wants the field and its sub number beside the index, so both are looked up from
  // the index first. The severity is returned; the message is copied only when the caller passes a
  // string.
  static int Check(TTSGenericObject& record, int index, double value, double step, std::string* text = nullptr) {
    int sub = 0;
    const std::uint16_t field = record.ModelClass().ParameterByIndex(index, false, sub);
    bool notZero = false;
    std::string message;
    const int severity = record.ParameterCheck(index, field, sub, value, step, false, notZero, message);
    if (text) *text = message;
    return severity;
  }
};

// Places text at 1-based columns of a golden line.
std::string Golden(std::initializer_list<std::pair<int, const char*>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    // Column 1 is offset 0. A gap before the column is filled with blanks first, since replace
    // throws when it starts beyond the end of the string. Text at the end of the line makes it
    // grow, and a later part overwrites an earlier one, which lets a finished head such as mgHead
    // be passed as the part at column 1.
    const auto at = static_cast<std::size_t>(column - 1);
    if (line.size() < at) line.resize(at, ' ');
    line.replace(at, std::string(text).size(), text);
  }
  return line;
}

// Goldens stop at their last filled column, so blanks at the end of a card must not count in the
// comparison.
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Both columns are 1-based and included, and the result is to - from + 1 characters wide whatever
// the card's length: columns 57 to 60 give four characters, blank where the card has ended. The
// early return also keeps substr from throwing on a card that ends well before the first column.
std::string Columns(const std::string& card, int from, int to) {
  if (card.size() < static_cast<std::size_t>(from)) return std::string(static_cast<std::size_t>(to - from + 1), ' ');
  std::string part = card.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
  part.resize(static_cast<std::size_t>(to - from + 1), ' ');
  return part;
}

TEST_F(BPAAndInductionMachineTest, MMGSheetsAndDefaults) {
  struct TRow {
    const TTSModelClass& Class;
    const char* Type;
    int Id, Count;
    int Index;
    double Default;
  };
  const TRow rows[] = {
      {TGenBPAMMG2MachineModel::StaticClass(), "GEN_BPA_MMG2", 1072, 5, 1, 300},
      {TGenBPAMMG3MachineModel::StaticClass(), "GEN_BPA_MMG3", 1073, 9, 7, 8.73},
      {TGenBPAMMG4MachineModel::StaticClass(), "GEN_BPA_MMG4", 1074, 11, 11, 0.75},
      {TGenBPAMMG5MachineModel::StaticClass(), "GEN_BPA_MMG5", 1075, 15, 10, 0},
      {TGenBPAMMG6MachineModel::StaticClass(), "GEN_BPA_MMG6", 1076, 15, 10, 0.75},
      {TGenBPAMMG6MachineModel::StaticClass(), "GEN_BPA_MMG6", 1076, 15, 7, 0.18},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Type);
    EXPECT_EQ(r.Class.ModelType(), r.Type);
    EXPECT_EQ(r.Class.KyModelID(), r.Id);
    // Compared by address: the lookup by id has to return the class object itself, not an equal
    // one.
    EXPECT_EQ(MachineModelClassOfId(r.Id), &r.Class);
    // The count and the minimum agree, so no position of these sheets is optional. The induction
    // and wind sheets below differ in this.
    EXPECT_EQ(r.Class.NumberOfSingleParameters(), r.Count);
    EXPECT_EQ(r.Class.MinNumberOfSingleParameters(), r.Count);
    EXPECT_TRUE(r.Class.ModelSupport(0) && r.Class.ModelSupport(3) && !r.Class.ModelSupport(1));
    EXPECT_TRUE(r.Class.UsesParameterVectors());
    EXPECT_FALSE(r.Class.HasExtraRecordWord());
    // Both sides are narrowed to float because a value like 8.73 kept in single precision and
    // widened again is not equal to the double 8.73.
    EXPECT_FLOAT_EQ(static_cast<float>(Make(r.Class)->GetParameterValue(r.Index)), static_cast<float>(r.Default));
  }
  // MMG6 differs from MMG5 in T'qo only.
  auto five = Make(TGenBPAMMG5MachineModel::StaticClass());
  auto six = Make(TGenBPAMMG6MachineModel::StaticClass());
  for (int i = 1; i <= 15; ++i) {
    // Position 10 is T'qo, 0 for MMG5 and 0.75 for MMG6 in the rows above.
    if (i == 10) continue;
    EXPECT_EQ(five->GetParameterValue(i), six->GetParameterValue(i)) << i;
  }
}

TEST_F(BPAAndInductionMachineTest, MMGInertiaFollowsTheGeneratorBase) {
  auto record = Make(TGenBPAMMG2MachineModel::StaticClass());
  // The cast is unchecked and holds because MMG2 belongs to this family. The reference points into
  // the record, which must stay alive as long as it is used.
  auto& mmg = static_cast<TGenBPAMMGMachineModel&>(*record);
  EXPECT_DOUBLE_EQ(mmg.GetInertia(), 3.0);
  EXPECT_FLOAT_EQ(mmg.Values().H, 3.0F);
  // Parameter 1 stays at 300 and the inertia is worked out from the generator's present base: 300
  // / 100 = 3 before, 300 / 150 = 2 now. The H result field has to follow in the same way.
  gen_->SetMVABase(150.0F);
  EXPECT_FLOAT_EQ(static_cast<float>(mmg.GetInertia()), 2.0F);
  bool valid = false;
  EXPECT_FLOAT_EQ(static_cast<float>(mmg.SGGetValue(kTSH, 0, 0, valid)), 2.0F);
  // A generator without an MVA base leaves the record's own H.
  gen_->SetMVABase(0.0F);
  // With a base of 0 there is nothing to divide by, so neither the new 900 nor the 2 of the last
  // base shows; the answer is the 3 the record held at the start.
  mmg.SetParameterValue(1, 900);
  EXPECT_FLOAT_EQ(static_cast<float>(mmg.GetInertia()), 3.0F);
  // MMG5's fault impedance is Ra with X''d; MMG2's Ra with X'd.
  double r = 0, x = 0;
  ASSERT_TRUE(mmg.GetFaultImpedance(r, x));
  EXPECT_FLOAT_EQ(static_cast<float>(x), 0.2F);
  auto five = Make(TGenBPAMMG5MachineModel::StaticClass());
  ASSERT_TRUE(static_cast<TGenBPAMMGMachineModel&>(*five).GetFaultImpedance(r, x));
  EXPECT_FLOAT_EQ(static_cast<float>(x), 0.18F);
}

TEST_F(BPAAndInductionMachineTest, HasParameterOfTheFamily) {
  struct TRow {
    const TTSModelClass& Class;
    std::uint16_t Field;
    int Sub, Index, Count;
  };
  // HasParameter returns the position of a field and sub number, or 0 if the class has none there,
  // and sets count to how many positions carry the field. MMG5 has kTSXd at positions 3 and 7, so
  // count is 2 for either. GEWTG has no kTSVT at sub 0 yet reports 6: a result of 0 with a count
  // above 0 means that only other sub numbers exist.
  const TRow rows[] = {
      {TGenBPAMMG5MachineModel::StaticClass(), kTSXd, 0, 3, 2},
      {TGenBPAMMG5MachineModel::StaticClass(), kTSXd, 2, 7, 2},
      {TGenBPAMMG4MachineModel::StaticClass(), kTSTqo, 1, 0, 0},
      {TGenBPAMMG3MachineModel::StaticClass(), kTSXd, 1, 5, 1},
      {TGEWTGWindMachineModel::StaticClass(), kTSVT, 0, 0, 6},
      {TGEWTGWindMachineModel::StaticClass(), kTSVT, 6, 7, 6},
      {TCIMTR1MachineModel::StaticClass(), 1830, 2, 6, 2},
      {TMOTOR1MachineModel::StaticClass(), 1804, 1, 8, 1},
  };
  for (const TRow& r : rows) {
    // Starts at -1 so that a count the call never sets cannot pass for the expected 0.
    int count = -1;
    EXPECT_EQ(r.Class.HasParameter(r.Field, r.Sub, count), r.Index) << r.Class.ModelType() << " " << r.Field;
    EXPECT_EQ(count, r.Count) << r.Class.ModelType() << " " << r.Field;
  }
}

// The MG and M cards of each model against goldens from the column tables, read back into a
// fresh record of the class.
TEST_F(BPAAndInductionMachineTest, MGAndMCardsRoundTripPerClass) {
  struct TRow {
    const TTSModelClass& Class;
    std::string M, MG;
  };
  // The formatter writes each number from the field's first column, trailing zeros blanked.
  const std::string key = "BUSONE  230.1";
  // The key is 13 characters long and fills columns 4 to 16, so the first number follows it
  // directly at column 17.
  const std::string mLine = Golden({{1, "M  "}, {4, key.c_str()}, {17, "100.0"}});
  const std::string mgHead = Golden({{1, "MG "}, {4, key.c_str()}, {17, "300.0"}, {29, "100."}, {37, ".2"}});
  const TRow rows[] = {
      {TGenBPAMMG2MachineModel::StaticClass(), mLine, Golden({{1, mgHead.c_str()}, {47, "2.1"}, {52, ".5"}, {57, "999."}})},
      {TGenBPAMMG4MachineModel::StaticClass(), mLine,
       Golden({{1, mgHead.c_str()}, {42, ".3"}, {47, "2.1"}, {52, ".5"}, {57, "6.55"}, {61, ".75"}, {64, "8.73"},
               {69, ".95"}, {74, ".05"}})},
      {TGenBPAMMG6MachineModel::StaticClass(),
       Golden({{1, mLine.c_str()}, {38, ".18"}, {43, ".18"}, {48, ".03"}, {52, ".05"}}),
       Golden({{1, mgHead.c_str()}, {42, ".3"}, {47, "2.1"}, {52, ".5"}, {57, "6.55"}, {61, ".75"}, {64, "8.73"},
               {69, ".95"}, {74, ".05"}})},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Class.ModelType());
    auto record = Make(r.Class);
    // The writer returns the M card first and the MG card second.
    const std::vector<std::string> lines = BPAMMGMachineCardLines(*record);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(TrimRight(lines[0]), TrimRight(r.M));
    EXPECT_EQ(TrimRight(lines[1]), TrimRight(r.MG));
    auto back = Make(r.Class, false);
    std::string error;
    // The reader takes the cards in the opposite order, MG before M, so the indexes are swapped
    // here. Both are strings, and the compiler would not notice a mix-up.
    ASSERT_TRUE(ReadBPAMMGMachineCards(*back, lines[1], lines[0], error)) << error;
    for (int i = 1; i <= r.Class.NumberOfSingleParameters(); ++i)
      EXPECT_FLOAT_EQ(static_cast<float>(back->GetParameterValue(i)), static_cast<float>(record->GetParameterValue(i)))
          << "parameter " << i;
    EXPECT_DOUBLE_EQ(static_cast<TGenBPAMMGMachineModel&>(*back).GetCardMVABase(), 100.0);
  }
  // Every other model's cards read back too, with a damping written from D.
  for (const TTSModelClass* cls : {&TGenBPAMMG3MachineModel::StaticClass(), &TGenBPAMMG5MachineModel::StaticClass()}) {
    auto record = Make(*cls);
    // The damping is set by its card field rather than by a parameter number, and is therefore
    // checked on its own through GetCardD at the end. The text 1.5 just fills the three columns 78
    // to 80.
    static_cast<TGenBPAMMGMachineModel&>(*record).SetCardValue(TGenBPAMMGMachineModel::TCardField::D, 1.5);
    const std::vector<std::string> lines = BPAMMGMachineCardLines(*record);
    EXPECT_EQ(Columns(lines[1], 78, 80), "1.5");
    auto back = Make(*cls, false);
    std::string error;
    ASSERT_TRUE(ReadBPAMMGMachineCards(*back, lines[1], lines[0], error)) << error;
    for (int i = 1; i <= cls->NumberOfSingleParameters(); ++i)
      EXPECT_FLOAT_EQ(static_cast<float>(back->GetParameterValue(i)), static_cast<float>(record->GetParameterValue(i)))
          << cls->ModelType() << " parameter " << i;
    EXPECT_FLOAT_EQ(static_cast<const TGenBPAMMGMachineModel&>(*back).GetCardD(), 1.5F);
  }
}

TEST_F(BPAAndInductionMachineTest, MMGCardEdgeCasesAndRefusals) {
  auto two = Make(TGenBPAMMG2MachineModel::StaticClass());
  const std::string mg = BPAMMGMachineCardLines(*two)[1];
  // MMG2 has 999. in the T'do columns and nothing after it, while the other models' cards go on
  // with further values from column 61.
  EXPECT_EQ(Columns(mg, 57, 60), "999.");
  EXPECT_EQ(Columns(mg, 61, 80), std::string(20, ' '));
  // T'do of 998.5 or more on the card marks MMG2.
  EXPECT_GE(TGenBPAMMGMachineModel::BPAMachineCardField(1824, 0, mg, ""), 998.5);
  // Implied decimals: 300 in columns 48-51 of the M card is 0.03.
  const std::string m = Golden({{1, "M  BUSONE   2301"}, {48, " 300"}});
  // Without a decimal point the last four digits count as decimals: 300 / 10000 = 0.03. The same
  // value written with its point, .03, stands in these columns in the MMG6 golden above. The sub
  // number picks the card here: 0 read T'do from MG, 1 reads this one from M.
  EXPECT_DOUBLE_EQ(TGenBPAMMGMachineModel::BPAMachineCardField(1824, 1, "", m), 0.03);
  auto five = Make(TGenBPAMMG5MachineModel::StaticClass(), false);
  std::string error;
  // 500 in columns 17 to 22 becomes parameter 1, and over the 100 MVA base it gives the inertia of
  // 5 checked below. The 0.03 of the M card arrives as parameter 11.
  ASSERT_TRUE(ReadBPAMMGMachineCards(*five, Golden({{1, "MG BUSONE   2301"}, {17, "   500"}, {29, " 100"}}), m, error));
  EXPECT_FLOAT_EQ(static_cast<float>(five->GetParameterValue(11)), 0.03F);
  EXPECT_FLOAT_EQ(static_cast<float>(static_cast<TGenBPAMMGMachineModel&>(*five).GetInertia()), 5.0F);
  // A field that holds no number refuses the cards and changes nothing.
  struct TBad {
    std::string MG, M;
    const char* Names;
  };
  // The bad text stands once in a middle column of MG, once in M beside a readable MG card, and
  // once in the damping columns. The second row matters most: a good MG card must not be stored
  // when its M card is refused.
  const TBad bad[] = {{Golden({{1, "MG BUSONE   2301"}, {47, "2.x1"}}), "", "MG"},
                      {Golden({{1, "MG BUSONE   2301"}}), Golden({{1, "M  BUSONE   2301"}, {43, "1..8"}}), "M"},
                      {Golden({{1, "MG BUSONE   2301"}, {78, "a"}}), "", "MG"}};
  for (const TBad& b : bad) {
    // Cleared for each row, so that the card name found below comes from this refusal and not from
    // the one before.
    error.clear();
    EXPECT_FALSE(ReadBPAMMGMachineCards(*five, b.MG, b.M, error));
    EXPECT_NE(error.find(b.Names), std::string::npos) << error;
    // The 500 of the last good read must survive, although columns 17 to 22 are blank on all these
    // MG cards.
    EXPECT_FLOAT_EQ(static_cast<float>(five->GetParameterValue(1)), 500.0F);
  }
  // Records of other types take no MG cards and write none.
  auto gentra = Make(TGENTRAMachineModel::StaticClass());
  // Another machine type is refused by a return value: false from the reader, an empty list from
  // the writer. A caller must test for the empty list before it indexes the cards.
  EXPECT_FALSE(ReadBPAMMGMachineCards(*gentra, mg, "", error));
  EXPECT_TRUE(BPAMMGMachineCardLines(*gentra).empty());
}

TEST_F(BPAAndInductionMachineTest, InductionSheetsDefaultsAndChecks) {
  struct TRow {
    const TTSModelClass& Class;
    const char* Type;
    int Id, Count, Min;
    int Index;
    double Default;
  };
  // Where Min is below Count the last positions may be absent. GEWTG with 17 and 13 can lack 14 to
  // 17, and GENWRI with 11 and 10 can lack 11; GEDefaultsOfMissingPositions fills these.
  const TRow rows[] = {
      {TCIMTR1MachineModel::StaticClass(), "CIMTR1", 1045, 13, 12, 6, 0.165},
      {TCIMTR2MachineModel::StaticClass(), "CIMTR2", 1046, 12, 12, 1, 0},
      {TCIMTR3MachineModel::StaticClass(), "CIMTR3", 1047, 13, 13, 13, 0},
      {TCIMTR4MachineModel::StaticClass(), "CIMTR4", 1048, 13, 13, 13, 0},
      {TMOTOR1MachineModel::StaticClass(), "MOTOR1", 1050, 20, 14, 18, 0.004},
      {TGEWTGWindMachineModel::StaticClass(), "GEWTG", 1090, 17, 13, 5, -0.85},
      {TGENWRIWindMachineModel::StaticClass(), "GENWRI", 1091, 11, 10, 10, 1.04},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Type);
    EXPECT_EQ(r.Class.ModelType(), r.Type);
    EXPECT_EQ(MachineModelClassOfId(r.Id), &r.Class);
    EXPECT_EQ(r.Class.NumberOfSingleParameters(), r.Count);
    EXPECT_EQ(r.Class.MinNumberOfSingleParameters(), r.Min);
    EXPECT_FALSE(r.Class.FullySupported());
    EXPECT_FLOAT_EQ(static_cast<float>(Make(r.Class)->GetParameterValue(r.Index)), static_cast<float>(r.Default));
    double rr = 0, x = 0;
    // The temporary record lives to the end of the full expression, so the reference from the cast
    // is good for this one call. False means there is no impedance to use.
    EXPECT_FALSE(static_cast<TTSGenericMachineModel&>(*Make(r.Class)).GetFaultImpedance(rr, x));
    // Validation says the machine is not simulated.
    std::string text;
    auto record = Make(r.Class);
    // The note comes with parameter 1. Other positions do not carry it: CIMTR1's parameter 2 and
    // MOTOR1's parameter 5 answer in range below.
    EXPECT_EQ(Check(*record, 1, 1.0, 0.01, &text), KyTSCheckWarning);
    EXPECT_NE(text.find(std::string(r.Type) + " machines are not simulated"), std::string::npos) << text;
  }
  EXPECT_EQ(TCIMTR1MachineModel::StaticClass().ParameterDescription(9), "Saturation factor at E1");
  EXPECT_EQ(TGEWTGWindMachineModel::StaticClass().ParameterDescription(3), "Delta Voltage Trip Level 2, p.u.");
  EXPECT_EQ(TGEWTGWindMachineModel::StaticClass().ParameterName(9), "dTtrp2");
  // CIMTR1's T' must be two time steps and not zero; its T'' may be zero.
  auto cim = Make(TCIMTR1MachineModel::StaticClass());
  // Parameter 1 is T' and parameter 2 is T''. Zero is accepted for T'' alone, but a T'' that is
  // not zero has a lower limit too: 0.01 at a step of 0.01 is an error.
  EXPECT_EQ(Check(*cim, 2, 0.0, 0.01), KyTSCheckInRange);
  EXPECT_EQ(Check(*cim, 1, 0.0, 0.01), KyTSCheckError);
  EXPECT_EQ(Check(*cim, 2, 0.01, 0.01), KyTSCheckError);
  auto motor = Make(TMOTOR1MachineModel::StaticClass());
  EXPECT_EQ(Check(*motor, 5, 0.0, 0.01), KyTSCheckError);
  EXPECT_EQ(Check(*motor, 5, 0.9, 0.01), KyTSCheckInRange);
}

// Returns a copy of the record's bytes, as the stream ends with the function. On the way it checks
// that the announced record size equals what was written. The checks are EXPECT because ASSERT can
// only be used in functions that return void.
std::vector<std::uint8_t> Written(const TTSGenericObject& record, int version) {
  TKyMemoryStream s;
  EXPECT_TRUE(record.WriteTxStreamRecord(s, version));
  EXPECT_EQ(s.Size(), record.TxStreamRecordSize(version));
  return std::vector<std::uint8_t>(s.Memory(), s.Memory() + s.Size());
}

float SingleAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  float v = 0;
  // Copied byte by byte because a value in the record need not be aligned for a float. The caller
  // must leave four bytes from the offset on.
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST_F(BPAAndInductionMachineTest, CIMTR1AndMOTOR1BinaryRecords) {
  auto cim = Make(TCIMTR1MachineModel::StaticClass());
  // Two clearly different values, so that the exchanged places in the stream show up.
  cim->SetParameterValue(9, 0.02);   // SE1
  cim->SetParameterValue(10, 1.3);   // E2
  const std::vector<std::uint8_t> bytes = Written(*cim, 230);
  // The thirteen values end the record; positions 9 and 10 hold E2 and SE1.
  const std::size_t values = bytes.size() - 52;
  EXPECT_FLOAT_EQ(SingleAt(bytes, values + 8 * 4), 1.3F);
  EXPECT_FLOAT_EQ(SingleAt(bytes, values + 9 * 4), 0.02F);
  auto back = Make(TCIMTR1MachineModel::StaticClass(), false);
  TKyMemoryStream s(bytes);
  std::string error;
  ASSERT_TRUE(back->ReadFromCaseStream(s, 230, error)) << error;
  // The reader must stop exactly at the end of the record; in a case file the next read would
  // otherwise start at the wrong byte.
  EXPECT_EQ(s.Position(), s.Size());
  // Compared by parameter number, which shows that the reader undoes the exchange of positions 9
  // and 10.
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(back->GetParameterValue(i), cim->GetParameterValue(i)) << i;
  // MOTOR1 records up to 196 carry four more bytes before the vector.
  auto motor = Make(TMOTOR1MachineModel::StaticClass());
  const std::vector<std::uint8_t> old = Written(*motor, 196);
  const std::vector<std::uint8_t> now = Written(*motor, 197);
  EXPECT_EQ(old.size(), now.size() + 4);
  for (int version : {196, 197}) {
    auto read = Make(TMOTOR1MachineModel::StaticClass(), false);
    TKyMemoryStream m(version == 196 ? old : now);
    ASSERT_TRUE(read->ReadFromCaseStream(m, version, error)) << error;
    EXPECT_EQ(m.Position(), m.Size());
    // Position 20 is the last of the vector, so a reader that mishandled the four extra bytes of
    // version 196 would miss its 0.8.
    EXPECT_FLOAT_EQ(static_cast<float>(read->GetParameterValue(20)), 0.8F) << version;
  }
}

TEST_F(BPAAndInductionMachineTest, GEDefaultsOfMissingPositions) {
  struct TRow {
    float Flag;  // the value at position 14; NAN: position 14 is missing too
    bool OldFormat;
    float Fcflg, Rrpwr, Brkpt, Zerox;
    std::string Notes;
  };
  // Position 14 decides the rest. 2 marks the old format and is stored as 0, with brkpt 0.9 and
  // zerox 0.5. 1 and 0.7 are both stored as 1, with 0.7 and 0. If it is missing it becomes 0 and
  // the others get 0.9 and 0.5, but the record is not marked as old format.
  const TRow rows[] = {
      {2.0F, true, 0, 5, 0.9F, 0.5F, " [rrpwr=5] [brkpt=0.9] [zerox=0.5]"},
      {1.0F, false, 1, 5, 0.7F, 0.0F, " [rrpwr=5] [brkpt=0.7] [zerox=0.0]"},
      {0.7F, false, 1, 5, 0.7F, 0.0F, " [rrpwr=5] [brkpt=0.7] [zerox=0.0]"},
      {NAN, false, 0, 5, 0.9F, 0.5F, " [fcflg=0] [rrpwr=5] [brkpt=0.9] [zerox=0.5]"},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Flag);
    auto record = Make(TGEWTGWindMachineModel::StaticClass(), false);
    auto& wtg = static_cast<TGEWTGWindMachineModel&>(*record);
    std::string notes;
    // NAN is not equal even to itself, so the missing case has to be found with isnan.
    if (std::isnan(r.Flag)) notes += wtg.GEDYD_SetMissingParameterDefault(14);
    else wtg.SetParameterValueByGEIndex(14, r.Flag);
    // These must follow position 14, because the defaults of 16 and 17 depend on what was stored
    // there.
    for (int p = 15; p <= 17; ++p) notes += wtg.GEDYD_SetMissingParameterDefault(p);
    EXPECT_EQ(notes, r.Notes);
    EXPECT_EQ(wtg.OldFormat, r.OldFormat);
    EXPECT_FLOAT_EQ(static_cast<float>(wtg.GetParameterValue(14)), r.Fcflg);
    EXPECT_FLOAT_EQ(static_cast<float>(wtg.GetParameterValue(15)), r.Rrpwr);
    EXPECT_FLOAT_EQ(static_cast<float>(wtg.GetParameterValue(16)), r.Brkpt);
    EXPECT_FLOAT_EQ(static_cast<float>(wtg.GetParameterValue(17)), r.Zerox);
  }
  auto motor = Make(TMOTOR1MachineModel::StaticClass(), false);
  EXPECT_EQ(motor->GEDYD_SetMissingParameterDefault(15), " [acc=0.5]");
  // An empty note does not mean that the position stays empty: 19 holds 10 afterwards.
  EXPECT_EQ(motor->GEDYD_SetMissingParameterDefault(19), "");
  EXPECT_FLOAT_EQ(static_cast<float>(motor->GetParameterValue(19)), 10.0F);
  auto wri = Make(TGENWRIWindMachineModel::StaticClass());
  EXPECT_EQ(wri->GEDYD_SetMissingParameterDefault(11), " [acc=0]");
  EXPECT_EQ(wri->GetParameterValue(11), 0.0);
}


}  // namespace bpa_induction_machine_test
}  // namespace ky
