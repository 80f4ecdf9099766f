// The DC line model records: the BPA_D sheet, its D cards, and the DC line blocks of the
// case file section.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/dc/DCTestCase.h"
#include "stability/records/DCLineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace dc_line_models_test {

using Bytes = std::vector<std::uint8_t>;

struct TDCCase {
  TOPFSystem Ps{"DC"};
  TDCLine* Line;
  TDCCase() {
    RegisterStabilityRecords();
    Line = test::AddTestDCLine(Ps, test::AddTestBus(Ps, 1), test::AddTestBus(Ps, 2));
    Line->SetGEBusName(0, "RECTIFIER1");
    Line->SetGEBusName(1, "INV");
  }
  std::unique_ptr<TTSGenericObject> Make() { return TBPADDCLineModel::StaticClass().Create(&Ps, true, Line); }
};

TEST(DCLineModelsTest, SheetAndHeaders) {
  const TTSModelClass& cls = TBPADDCLineModel::StaticClass();
  EXPECT_EQ(cls.KyModelID(), 7010);
  EXPECT_EQ(cls.NumberOfIntegerParameters(), 4);
  EXPECT_EQ(cls.NumberOfSingleParameters(), 22);
  EXPECT_EQ(cls.ParameterName(12), "T2_i");
  EXPECT_EQ(cls.ParameterName(13), "T3_r");
  for (int i = 1; i <= 26; ++i) {
    int sub = 0;
    int count = 0;
    const std::uint16_t field = cls.ParameterByIndex(i, false, sub);
    EXPECT_EQ(cls.HasParameter(field, sub, count), i) << i;
  }
  TDCCase c;
  const std::unique_ptr<TTSGenericObject> record = c.Make();
  EXPECT_FLOAT_EQ(static_cast<float>(record->GetParameterValue(11)), 4.6F);
  EXPECT_EQ(record->GetParameterValue(15), 249);
  EXPECT_EQ(record->GetParameterValue(21), 90);
}

// Parameter descriptions: the column header, the converter end, then the field's text as it
// stands (its misspellings too); fields that are no parameter keep the DC line's text.
TEST(DCLineModelsTest, ParameterDescriptionsNameTheirEnd) {
  const TTSModelClass& cls = TBPADDCLineModel::StaticClass();
  struct TRow {
    int Index;
    const char* Text;
  };
  const TRow rows[] = {
      {1, "ControlMode_r: Rectifier Control Mode: 0 = power control; 1 = current control"},
      {4, "MSU_i: Inverter Margin switching unit key.  A zero indicates that this situation has a margin switching "
          "unit, otherwise a margin swithcing unit is assumed not to exist for this station"},
      {12, "T2_i: Inverter Current regulator time constant in seconds"},
      {15, "KA_r: Rectifier Current Regulotr gain in per unit DC voltage diviced by per unit DC current"},
      {22, "ALPHASTOP_i: Inverter Minimum firing angle in degress for operation of this sation as an inverter. The "
           "minimum firing angle for rectifier operation is specified in the power flow data"},
      {25, "VLIM_r: Rectifier percent of rated terminal voltage where current limiting begins"},
  };
  for (const TRow& row : rows) EXPECT_EQ(cls.ParameterDescription(row.Index), row.Text) << row.Index;
  for (int i = 1; i <= 26; ++i) {
    const std::string text = cls.ParameterDescription(i);
    EXPECT_EQ(text.rfind(cls.ParameterName(i) + (i % 2 == 1 ? ": Rectifier " : ": Inverter "), 0), 0U) << text;
  }
}

// A DC line record of a model with 3 singles: header 2, the empty key part and counts 14,
// the values 12: 28 bytes.
TEST(DCLineModelsTest, RecordOfThreeSinglesHas28Bytes) {
  TDCCase c;
  TTSModelInfo info;
  info.ModelType = "THREE";
  info.ModelId = 7099;
  info.KindName = "DC Line Model";
  info.Attachment = TTSAttachment::DCLine;
  info.SingleParameters = 3;
  info.Parameters = {{1831, 0, "a"}, {1831, 1, "b"}, {1831, 2, "c"}};
  static const TTSModelClass* three = nullptr;
  info.Make = [](TPowerSystem* s, TKyObject* o) -> std::unique_ptr<TTSGenericObject> {
    struct TThree : TTSGenericDCLineModel {
      using TTSGenericDCLineModel::TTSGenericDCLineModel;
      const TKyObjectClass& Class() const override { return *three; }
    };
    return std::make_unique<TThree>(s, o);
  };
  static const TTSModelClass cls(TKyObjectClassSpec{"TThreeDCLineModel", &TTSGenericDCLineModel::StaticClass(), {}, {}, {}},
                                 info);
  three = &cls;
  const std::unique_ptr<TTSGenericObject> record = cls.Create(&c.Ps, true, c.Line);
  EXPECT_EQ(record->TxStreamRecordSize(230), 28);
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(record->WriteModelRecord(out, 230, &error)) << error;
  EXPECT_EQ(out.Size(), 2U + 4U + 28U);
}

// Cards written and read back keep every value to the card's precision; the control-mode
// letter P gives 1, any other letter or a blank 0; a garbled number is refused.
TEST(DCLineModelsTest, DCardsReadAndWrite) {
  TDCCase c;
  const std::unique_ptr<TTSGenericObject> record = c.Make();
  auto& bpa = static_cast<TBPADDCLineModel&>(*record);
  bpa.SetParameterValue(1, 1);
  bpa.SetParameterValue(4, 1);
  bpa.SetParameterValue(5, 0.0125);
  bpa.SetParameterValue(19, 0.15);
  bpa.SetParameterValue(26, 0.65);
  std::vector<std::string> cards;
  ASSERT_EQ(bpa.WriteBPACards(cards), 2);
  ASSERT_EQ(cards.size(), 2U);
  EXPECT_EQ(cards[0].substr(0, 11), "D  RECTIFIE");
  EXPECT_EQ(cards[1].substr(0, 11), "D  INV     ");
  EXPECT_EQ(cards[0].size(), 80U);
  EXPECT_EQ(cards[0][45], 'P');
  EXPECT_EQ(cards[1][45], 'I');
  const std::unique_ptr<TTSGenericObject> back = c.Make();
  auto& read = static_cast<TBPADDCLineModel&>(*back);
  std::string error;
  ASSERT_TRUE(read.ReadBPADCard(cards[0], true, error)) << error;
  ASSERT_TRUE(read.ReadBPADCard(cards[1], false, error)) << error;
  for (int i = 1; i <= 26; ++i) EXPECT_NEAR(read.GetParameterValue(i), bpa.GetParameterValue(i), 1e-4) << i;

  for (const auto& [letter, mode] : std::vector<std::pair<char, int>>{{'I', 0}, {' ', 0}, {'X', 0}, {'P', 1}}) {
    std::string card = cards[0];
    card[45] = letter;
    ASSERT_TRUE(read.ReadBPADCard(card, true, error));
    EXPECT_EQ(read.GetParameterValue(1), mode) << letter;
  }
  std::string garbled = cards[0];
  garbled.replace(15, 5, "1.x2 ");
  read.SetParameterValue(5, 7);
  EXPECT_FALSE(read.ReadBPADCard(garbled, true, error));
  EXPECT_NE(error.find("16-20"), std::string::npos) << error;
  EXPECT_EQ(read.GetParameterValue(5), 7);
}

// The DC line block at 229 (2-byte sizes) and 230 (4-byte): the same records; two BPA_D
// records leave the later one; an unknown id is skipped with its line.
TEST(DCLineModelsTest, SectionBlocksAt229And230) {
  TDCCase source;
  auto first = source.Make();
  first->SetParameterValue(7, 0.5);
  auto second = source.Make();
  second->SetParameterValue(7, 0.25);
  for (const int version : {229, 230}) {
    SCOPED_TRACE(version);
    // Build the section by hand: the options and empty blocks from a case without DC
    // models, then this line's count and two framed records.
    TKyMemoryStream plain;
    std::string error;
    source.Line->TSModels().Clear();
    ASSERT_TRUE(source.Ps.TSSolution().WriteTSOptions(plain, version, error)) << error;
    Bytes bytes(plain.Memory(), plain.Memory() + plain.Size());
    bytes.resize(bytes.size() - 3);  // the line's count 0 and the final tag
    TKyMemoryStream records;
    ASSERT_TRUE(first->WriteModelRecord(records, version, &error));
    ASSERT_TRUE(second->WriteModelRecord(records, version, &error));
    bytes.push_back(2);
    bytes.insert(bytes.end(), records.Memory(), records.Memory() + records.Size());
    bytes.insert(bytes.end(), {0, 0});
    TDCCase target;
    TKyMemoryStream in(bytes);
    ASSERT_TRUE(target.Ps.TSSolution().ReadTSOptions(in, version, error)) << error;
    ASSERT_EQ(target.Line->TSModels().GetCount(), 1);
    EXPECT_EQ(target.Line->TSModels().GetItem(0)->GetParameterValue(7), 0.25F);
    // Written again at the same version, it reads back the same.
    TKyMemoryStream again;
    ASSERT_TRUE(target.Ps.TSSolution().WriteTSOptions(again, version, error)) << error;
    TDCCase third;
    TKyMemoryStream in2(Bytes(again.Memory(), again.Memory() + again.Size()));
    ASSERT_TRUE(third.Ps.TSSolution().ReadTSOptions(in2, version, error)) << error;
    ASSERT_EQ(third.Line->TSModels().GetCount(), 1);
    EXPECT_EQ(third.Line->TSModels().GetItem(0)->GetParameterValue(7), 0.25F);
  }
}

// A section holding a DC line model, cut at every byte, is refused with a reason and the
// line keeps the model it had.
TEST(DCLineModelsTest, ACutSectionKeepsTheLinesModel) {
  TDCCase source;
  auto record = source.Make();
  record->SetParameterValue(7, 0.5);
  source.Line->TSModels().Add(std::move(record));
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(source.Ps.TSSolution().WriteTSOptions(out, 230, error)) << error;
  const Bytes bytes(out.Memory(), out.Memory() + out.Size());
  TDCCase target;
  auto kept = target.Make();
  kept->SetParameterValue(7, 0.125);
  target.Line->TSModels().Add(std::move(kept));
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TKyMemoryStream in(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_FALSE(target.Ps.TSSolution().ReadTSOptions(in, 230, error)) << cut;
    EXPECT_FALSE(error.empty()) << cut;
    ASSERT_EQ(target.Line->TSModels().GetCount(), 1) << cut;
    EXPECT_EQ(target.Line->TSModels().GetItem(0)->GetParameterValue(7), 0.125F) << cut;
  }
}

}  // namespace dc_line_models_test
}  // namespace ky
