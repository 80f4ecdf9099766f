// The BPA load records LA, LB and the motors I and L: their sheets, the cards against goldens
// built from the column tables (written at the reader's columns, read back), the card edge
// cases and refused fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/groups/Zone.h"
#include "stability/records/LoadModels.h"
#include "stability/records/StabilityRecords.h"

namespace ky {
namespace bpa_load_cards_test {

// Bus 1 "BUSONE" at 230 kV and its zone 1 "Z1".
struct TCardCase {
  TOPFSystem Ps{"Cards"};
  TBus* Bus = nullptr;
  TCardCase() {
    RegisterStabilityRecords();
    Bus = test::AddTestBus(Ps, 1);
    Bus->SetName("BUSONE");
    Bus->SetNomVolt(230.0F);
    Ps.GetZoneByNumber(1)->SetName("Z1");
  }
  std::unique_ptr<TTSGenericObject> Make(const TTSModelClass& cls, TKyObject* owner) {
    return cls.Create(&Ps, true, owner);
  }
};

// Places text at 1-based columns of a golden line.
std::string Golden(std::initializer_list<std::pair<int, const char*>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    const auto at = static_cast<std::size_t>(column - 1);
    if (line.size() < at) line.resize(at, ' ');
    line.replace(at, std::string(text).size(), text);
  }
  return line;
}

TEST(BPALoadCardsTest, SheetsOfTheFourRecords) {
  struct TSheetRow {
    const TTSModelClass& Class;
    const char* Type;
    int Id, Integers, Singles;
    int Index;
    double Default;
  };
  const TSheetRow rows[] = {
      {TBPATypeLA::StaticClass(), "BPA_Type_LA", 5400, 0, 10, 10, 10},
      {TBPATypeLB::StaticClass(), "BPA_Type_LB", 5410, 0, 8, 7, 1},
      {TBPAInductionMotorModelI::StaticClass(), "BPA_Induction_MotorI", 5420, 0, 13, 6, 3.8},
      {TBPAInductionMotorModelL::StaticClass(), "BPA_Induction_MotorL", 5421, 1, 15, 4, 0.4691},
  };
  TCardCase c;
  for (const TSheetRow& r : rows) {
    SCOPED_TRACE(r.Type);
    EXPECT_EQ(r.Class.ModelType(), r.Type);
    EXPECT_EQ(r.Class.KyModelID(), r.Id);
    EXPECT_EQ(r.Class.NumberOfIntegerParameters(), r.Integers);
    EXPECT_EQ(r.Class.NumberOfSingleParameters(), r.Singles);
    EXPECT_TRUE(r.Class.FullySupported());
    EXPECT_EQ(LoadCharacteristicClassOfId(r.Id), &r.Class);
    auto record = c.Make(r.Class, c.Bus);
    EXPECT_NEAR(record->GetParameterValue(r.Index), r.Default, 1e-6);
  }
  // The motors give their circuit.
  auto motor = c.Make(TBPAInductionMotorModelL::StaticClass(), c.Bus);
  TTSInductionMotorData d;
  ASSERT_TRUE(static_cast<TBPAInductionMotorModelL&>(*motor).GetInductionMotorData(d));
  EXPECT_NEAR(d.Ra, 0.013, 1e-7);
  EXPECT_NEAR(d.Xm, 3.8, 1e-6);
  EXPECT_NEAR(d.X1, 0.17, 1e-7);
  EXPECT_NEAR(d.A, 0.85, 1e-7);
  std::vector<const TTSModelClass*> offered;
  ListLoadCharacteristicModelClasses(offered);
  EXPECT_EQ(offered.back(), &TBPAInductionMotorModelL::StaticClass());
}

TEST(BPALoadCardsTest, CardsMatchTheirGoldensAndReadBack) {
  struct TCardRow {
    const char* Name;
    const TTSModelClass& Class;
    bool ZoneOwner;
    std::vector<double> Values;  // parameters 1 ..
    std::string Golden;
  };
  const TCardRow rows[] = {
      // Every number fills its field's width (as many decimals as fit, trailing zeros blank).
      {"LA of a bus", TBPATypeLA::StaticClass(), false, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.5, 2.5},
       Golden({{1, "LA BUSONE  230."}, {28, ".1   "}, {33, ".2   "}, {38, ".3   "}, {43, ".4   "}, {48, ".5   "},
               {53, ".6   "}, {58, ".7   "}, {63, ".8   "}, {68, "1.5  "}, {73, "2.5  "}})},
      {"LB of a zone", TBPATypeLB::StaticClass(), true, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 1.5, 2.5},
       Golden({{1, "LB "}, {16, "Z1"}, {28, ".1   "}, {33, ".2   "}, {38, ".3   "}, {43, ".4   "}, {48, ".5   "},
               {53, ".6   "}, {58, "1.5  "}, {63, "2.5  "}, {68, "1.5  "}, {73, "2.5  "}})},
      {"MI of a bus", TBPAInductionMotorModelI::StaticClass(), false,
       {250, 0.5, 80, 0.013, 0.067, 3.8, 0.009, 0.17, 0.7, 0.5, 0.85, 0.1, 1},
       Golden({{1, "MI BUSONE  230.1"}, {17, "250.0 "}, {23, ".5 "}, {29, "80.0"}, {33, ".013 "}, {38, ".067 "},
               {43, "3.8  "}, {48, ".009 "}, {53, ".17  "}, {58, ".7 "}, {61, ".5  "}, {65, ".85  "}, {70, ".1   "},
               {80, "1"}})},
      {"ML of a bus", TBPAInductionMotorModelL::StaticClass(), false,
       {1, 2, 0.5, 0.4691, 5, 0.013, 0.067, 3.8, 0.009, 0.17, 0.7, 0.5, 0.85, 0.1, 0.02, 2},
       Golden({{1, "ML BUSONE  230.S"}, {17, "2.0   "}, {23, ".5 "}, {26, ".469"}, {30, "5.0"}, {33, ".013 "},
               {38, ".067 "}, {43, "3.8  "}, {48, ".009 "}, {53, ".17  "}, {58, ".7 "}, {61, ".5  "}, {65, ".85  "},
               {70, ".1   "}, {75, ".02  "}, {80, "2"}})},
      {"ML of a zone is an MJ card: zone, 10 blanks, the card ID in column 16", TBPAInductionMotorModelL::StaticClass(),
       true, {1, 2, 0.5, 0.4691, 5, 0.013, 0.067, 3.8, 0.009, 0.17, 0.7, 0.5, 0.85, 0.1, 0.02, 2},
       Golden({{1, "MJ Z1          1"}, {17, "2.0   "}, {23, ".5 "}, {26, ".469"}, {30, "5.0"}, {33, ".013 "},
               {38, ".067 "}, {43, "3.8  "}, {48, ".009 "}, {53, ".17  "}, {58, ".7 "}, {61, ".5  "}, {65, ".85  "},
               {70, ".1   "}, {75, ".02  "}, {80, "2"}})},
  };
  for (const TCardRow& r : rows) {
    SCOPED_TRACE(r.Name);
    TCardCase c;
    TKyObject* owner = r.ZoneOwner ? static_cast<TKyObject*>(c.Ps.GetZoneByNumber(1)) : c.Bus;
    auto record = c.Make(r.Class, owner);
    for (std::size_t i = 0; i < r.Values.size(); ++i) record->SetParameterValue(static_cast<int>(i) + 1, r.Values[i]);
    auto* motor = dynamic_cast<TBPAGenericInductionMotorModel*>(record.get());
    if (motor) motor->CardID = '1';
    const std::string card = motor ? motor->BPACardText() : BPALoadCardText(*record);
    EXPECT_EQ(card, r.Golden);
    // Read back into a fresh record: every parameter the card carries comes back.
    auto back = c.Make(r.Class, owner);
    std::string error;
    if (motor) {
      ASSERT_TRUE(static_cast<TBPAGenericInductionMotorModel&>(*back).ReadBPACard(card, error)) << error;
    } else {
      ASSERT_TRUE(ReadBPALoadCard(*back, card, error)) << error;
    }
    for (std::size_t i = 0; i < r.Values.size(); ++i) {
      // The zone form carries no slip flag: its column 16 holds the card ID.
      if (r.ZoneOwner && motor && i == 0) continue;
      const double expected = i == 3 && motor && r.Values.size() == 16 ? 0.469 : r.Values[i];  // Kl in 4 columns
      EXPECT_NEAR(back->GetParameterValue(static_cast<int>(i) + 1), expected, 1e-6) << "parameter " << i + 1;
    }
  }
}

TEST(BPALoadCardsTest, CardEdgeCases) {
  TCardCase c;
  std::string error;
  // An LB card ignores columns 58-67; its frequency coefficients come from 68-77.
  auto lb = c.Make(TBPATypeLB::StaticClass(), c.Bus);
  ASSERT_TRUE(ReadBPALoadCard(*lb, Golden({{1, "LB BUSONE  230"}, {58, "  9.0  9.0  1.5  2.5"}}), error)) << error;
  EXPECT_NEAR(lb->GetParameterValue(7), 1.5, 1e-6);
  EXPECT_NEAR(lb->GetParameterValue(8), 2.5, 1e-6);
  // An LA field of 500 without a point is 0.5; 1.25 is 1.25.
  auto la = c.Make(TBPATypeLA::StaticClass(), c.Bus);
  ASSERT_TRUE(ReadBPALoadCard(*la, Golden({{1, "LA BUSONE  230"}, {28, "  500 1.25"}}), error)) << error;
  EXPECT_NEAR(la->GetParameterValue(1), 0.5, 1e-7);
  EXPECT_NEAR(la->GetParameterValue(2), 1.25, 1e-7);
  // An ML card with a blank column 16 has slip flag 0.
  auto ml = c.Make(TBPAInductionMotorModelL::StaticClass(), c.Bus);
  ml->SetParameterValue(1, 1);
  auto& motorL = static_cast<TBPAGenericInductionMotorModel&>(*ml);
  ASSERT_TRUE(motorL.ReadBPACard(Golden({{1, "ML BUSONE  230 "}, {17, "     2"}}), error)) << error;
  EXPECT_EQ(ml->GetParameterValue(1), 0);
  EXPECT_NEAR(ml->GetParameterValue(2), 2e-5, 1e-12) << "Tj with 5 implied decimals";
  // A field that holds no number refuses the card, naming its columns; nothing changes.
  la->SetParameterValue(3, 0.75);
  EXPECT_FALSE(ReadBPALoadCard(*la, Golden({{1, "LA BUSONE  230"}, {38, "x.5"}}), error));
  EXPECT_NE(error.find("38"), std::string::npos) << error;
  EXPECT_NEAR(la->GetParameterValue(3), 0.75, 1e-7);
  auto mi = c.Make(TBPAInductionMotorModelI::StaticClass(), c.Bus);
  EXPECT_FALSE(static_cast<TBPAGenericInductionMotorModel&>(*mi).ReadBPACard(Golden({{1, "MI BUSONE  230"}, {33, "0.0a3"}}), error));
  EXPECT_NE(error.find("MI"), std::string::npos) << error;
}

}  // namespace bpa_load_cards_test
}  // namespace ky
