// The elements' result selections: the kind tables, the flag words, the engine blocks and
// case blocks byte for byte, the flags through auxiliary-file values, and the case section.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/TSResultInput.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "stability/engine/TxStreamBuilder.h"
#include "network/dc/DCLine.h"
#include "network/dc/DCTestCase.h"
#include "stability/records/DCLineModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSEvents.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEngineClasses.h"
#include "stability/records/TSResultSelection.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace ts_result_selection_test {

using Bytes = std::vector<std::uint8_t>;
using test::TTxStreamBuilder;
using K = TTSResultInputKind;

// Buses 1 and 2, generator "1" at bus 1, load "1" at bus 2, line 1-2 circuit "1".
struct TSelectionCase {
  TOPFSystem Ps{"Selections"};
  TBus* Bus1;
  TBus* Bus2;
  TGen* Gen;
  TBusLoad* Load;
  TTRLine* Line;
  TSelectionCase() {
    RegisterStabilityRecords();
    Bus1 = test::AddTestBus(Ps, 1);
    Bus2 = test::AddTestBus(Ps, 2);
    Gen = test::AddTestGen(Ps, Bus1, "1", 0.5F);
    Load = Bus2->AddLoad(new TBusLoad("1", 1, Bus2, 1, 1, 1, 0.5F, 0, 0, 0, 0, 1.0F, 1.0F), false);
    Line = test::AddTestLine(Ps, Bus1, Bus2, 0.1);
  }
};

Bytes EngineBlock(const TPowerSystem& ps, K kind, bool saveForOpen = false,
                  const TTSEventObjectVector* events = nullptr) {
  TKyMemoryStream out;
  WriteTSResultSelectionEngineBlock(out, ps, kind, events, saveForOpen);
  return {out.Memory(), out.Memory() + out.Size()};
}

Bytes CaseBlock(const TPowerSystem& ps, K kind) {
  TKyMemoryStream out;
  WriteTSResultSelectionCaseBlock(out, ps, kind);
  return {out.Memory(), out.Memory() + out.Size()};
}

// A machine model whose engine class gives 6 states and 2 other outputs.
class TRegisteredMachine {
 public:
  explicit TRegisteredMachine(TSelectionCase& c) {
    auto record = TGENCLSMachineModel::StaticClass().Create(&c.Ps, true, c.Gen);
    name_ = record->ModelClass().TxDynamicModelObjectClass();
    TTxModelClassInfo info;
    info.StateCount = 6;
    info.OtherOutputCount = 2;
    RegisterTxModelClass(name_, info);
    EXPECT_TRUE(c.Gen->AddModel(std::move(record)));
  }
  ~TRegisteredMachine() { UnregisterTxModelClass(name_); }
  TRegisteredMachine(const TRegisteredMachine&) = delete;
  TRegisteredMachine& operator=(const TRegisteredMachine&) = delete;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

TEST(TSResultSelectionTest, KindTablesMapBothWays) {
  for (int k = 0; k < KyTSResultInputKindCount; ++k) {
    const TTSResultInputClass& cls = TTSResultInputClassOf(static_cast<K>(k));
    EXPECT_EQ(cls.Kind(), static_cast<K>(k));
    for (std::size_t i = 0; i < cls.Flags().size(); ++i) {
      const TTSSaveFieldRow& row = cls.Flags()[i];
      EXPECT_EQ(cls.FieldBitIndex(row.SaveField), static_cast<int>(i) + 1) << cls.Name();
      if (row.ResultField != 0) {
        EXPECT_EQ(cls.ResultFieldToSaveField(row.ResultField), row.SaveField) << cls.Name();
      }
    }
    EXPECT_EQ(cls.FieldBitIndex(KyFieldTypeTSSaveAll) > 0, true) << cls.Name();
    EXPECT_EQ(cls.FieldBitIndex(2233), 0) << cls.Name();  // the air-gap field is no flag
  }
  const TTSResultInputClass& gen = TTSGenResultInputClass();
  EXPECT_EQ(gen.FieldBitIndex(2232), 7);
  EXPECT_EQ(gen.ResultFieldToSaveField(2251), 2243);
  EXPECT_EQ(gen.ResultFieldToSaveField(2252), 2242);
  EXPECT_EQ(gen.ResultFieldsOfKind(),
            (std::vector<std::uint16_t>{2184, 2832, 2185, 2187, 2225, 2226, 2657, 2227, 2228, 2544, 2557}));
  // The load reads four bus save fields as its own values.
  EXPECT_EQ(TTSLoadResultInputClass().SaveFieldToResultField(2601), 2826);
  EXPECT_EQ(TTSBusResultInputClass().SaveFieldToResultField(2601), 2605);
  EXPECT_EQ(TTSDCLineResultInputClass().FieldBitIndex(2904), 11);
  EXPECT_EQ(TTSZoneResultInputClass().PrimaryResultField(), 2975);

  // Flag words: flag n of 1..16 is bit n - 1 of word 1, 17..32 of word 2; other indices
  // read off and set nothing.
  TTSResultInputObject o(gen, nullptr);
  o.SetFlag(2232, true);
  o.SetFlagByIndex(17, true);
  o.SetFlagByIndex(33, true);
  o.SetFlagByIndex(0, true);
  EXPECT_EQ(o.Word1(), 0x0040);
  EXPECT_EQ(o.Word2(), 0x0001);
  EXPECT_FALSE(o.GetFlagByIndex(33));
  EXPECT_FALSE(o.GetFlag(2239));  // a bus field
}

TEST(TSResultSelectionTest, EngineBlocksByteForByte) {
  TSelectionCase c;
  TRegisteredMachine machine(c);
  // Rotor Angle and Machine States: the angle, then the states from 3 and the outputs.
  c.Gen->SetResultSavingFlag(2231, true);
  c.Gen->SetResultSavingFlag(2243, true);
  TTxStreamBuilder g;
  g.I32(1).U16(0).I32(1).Text16("1").U16(2184).U16(0);
  for (std::uint16_t k = 3; k <= 8; ++k) g.U16(2251).U16(k);
  g.U16(0);
  EXPECT_EQ(EngineBlock(c.Ps, K::Gen), g.Bytes);

  // Save All and no other flag: every mapped field in order, then the active machine's states.
  c.Gen->SetResultSavingFlag(2231, false);
  c.Gen->SetResultSavingFlag(2243, false);
  c.Gen->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
  TTxStreamBuilder all;
  all.I32(1).U16(0).I32(1).Text16("1");
  for (std::uint16_t f : TTSGenResultInputClass().ResultFieldsOfKind()) all.U16(f).U16(0);
  for (std::uint16_t k = 3; k <= 8; ++k) all.U16(2251).U16(k);
  all.U16(0);
  EXPECT_EQ(EngineBlock(c.Ps, K::Gen), all.Bytes);

  // "Total Load ppp" on a load selects the load's MW, on a bus the bus total.
  c.Load->SetResultSavingFlag(2601, true);
  c.Bus2->SetResultSavingFlag(2601, true);
  EXPECT_EQ(EngineBlock(c.Ps, K::Load),
            TTxStreamBuilder().I32(1).U16(0).I32(2).Text16(c.Load->GetID()).U16(2826).U16(0).U16(0).Bytes);
  EXPECT_EQ(EngineBlock(c.Ps, K::Bus), TTxStreamBuilder().I32(1).U16(0).I32(2).U16(2605).U16(0).U16(0).Bytes);

  // An open generator is left out unless results of open devices are saved; the flags stay.
  c.Gen->SetStatus(0);
  EXPECT_EQ(EngineBlock(c.Ps, K::Gen), TTxStreamBuilder().I32(0).U16(0).Bytes);
  EXPECT_EQ(EngineBlock(c.Ps, K::Gen, true), all.Bytes);
  // ... or an event of the run names it.
  TTSEventObjectVector events;
  auto open = std::make_unique<TTSEventObject>(&events, 0, 0, TTSEventAction::Open, c.Gen, 0.1);
  ASSERT_TRUE(events.InsertSorted(open));
  EXPECT_EQ(EngineBlock(c.Ps, K::Gen, false, &events), all.Bytes);
  // An element whose flags are all off is written to the case, not to the engine.
  c.Line->SetResultSavingFlag(2887, true);
  c.Line->SetResultSavingFlag(2887, false);
  EXPECT_EQ(EngineBlock(c.Ps, K::ACLine), TTxStreamBuilder().I32(0).U16(0).Bytes);
  EXPECT_EQ(CaseBlock(c.Ps, K::ACLine),
            TTxStreamBuilder().I32(1).U16(0).I32(1).I32(2).Text16("1").U16(0).U16(0).Bytes);
}

TEST(TSResultSelectionTest, CaseBlocksReadBackAndDropUnknownElements) {
  TSelectionCase c;
  c.Gen->SetResultSavingFlag(2232, true);  // flag 7
  c.Bus1->SetResultSavingFlag(2239, true);
  c.Bus1->GetArea()->SetResultSavingFlag(2963, true);  // flag 2
  EXPECT_EQ(CaseBlock(c.Ps, K::Gen), TTxStreamBuilder().I32(1).U16(0).I32(1).Text16("1").U16(0x40).U16(0).Bytes);
  EXPECT_EQ(CaseBlock(c.Ps, K::Area), TTxStreamBuilder().I32(1).U16(0).I32(1).U16(2).U16(0).Bytes);

  // A block with an unknown generator between two known records: the known ones are taken.
  TTxStreamBuilder b;
  b.I32(3).U16(0).I32(9).Text16("9").U16(1).U16(0).I32(1).Text16("1").U16(0x81).U16(0x0002);
  b.I32(1).Text16("7").U16(1).U16(0);
  TSelectionCase target;
  TKyMemoryStream in(b.Bytes);
  std::vector<TTSResultSelectionRead> read;
  std::string error;
  ASSERT_TRUE(ReadTSResultSelectionCaseBlock(in, target.Ps, K::Gen, read, error)) << error;
  EXPECT_EQ(in.Remaining(), 0);
  ASSERT_EQ(read.size(), 1U);
  ApplyTSResultSelections(K::Gen, read);
  EXPECT_TRUE(target.Gen->GetResultSavingFlag(2231));
  EXPECT_TRUE(target.Gen->GetResultSavingFlag(KyFieldTypeTSSaveAll));
  EXPECT_EQ(target.Gen->TSResultInput()->Word2(), 2);

  // Damaged blocks: a count the bytes cannot hold, a cut record.
  for (const Bytes& bad : {TTxStreamBuilder().I32(100000).U16(0).Bytes, Bytes(b.Bytes.begin(), b.Bytes.end() - 1)}) {
    TKyMemoryStream s(bad);
    std::vector<TTSResultSelectionRead> r;
    error.clear();
    EXPECT_FALSE(ReadTSResultSelectionCaseBlock(s, target.Ps, K::Gen, r, error));
    EXPECT_NE(error.find("TSGenResultInput"), std::string::npos) << error;
  }
}

TEST(TSResultSelectionTest, FlagsThroughAuxValuesAndTheCaseSectionByVersion) {
  struct TRow {
    int Version;
    bool LoadKept;
    bool AreaKept;
  };
  for (const TRow& row : {TRow{213, false, false}, TRow{216, true, false}, TRow{224, true, false},
                          TRow{230, true, true}}) {
    TSelectionCase c;
    // Aux-file values: "Y" sets, "0" clears.
    EXPECT_TRUE(c.Gen->PutData(2231, "Y"));
    EXPECT_TRUE(c.Load->PutData(2239, "Y"));
    EXPECT_TRUE(c.Bus1->GetArea()->PutData(2963, "Y"));
    EXPECT_TRUE(c.Bus1->PutData(2240, "Y"));
    EXPECT_TRUE(c.Bus1->PutData(2240, "0"));
    EXPECT_EQ(c.Gen->SGGetField(2231, 0, 0, 0), "YES");
    EXPECT_EQ(c.Bus1->SGGetField(2240, 0, 0, 0), "NO ");

    TKyMemoryStream out;
    std::string error;
    ASSERT_TRUE(c.Ps.TSSolution().WriteTSOptions(out, row.Version, error)) << error;
    out.SetPosition(0);
    TSelectionCase target;
    ASSERT_TRUE(target.Ps.TSSolution().ReadTSOptions(out, row.Version, error)) << row.Version << ": " << error;
    EXPECT_EQ(out.Remaining(), 0) << row.Version;
    EXPECT_TRUE(target.Gen->GetResultSavingFlag(2231)) << row.Version;
    EXPECT_EQ(target.Load->GetResultSavingFlag(2239), row.LoadKept) << row.Version;
    EXPECT_EQ(target.Bus1->GetArea()->GetResultSavingFlag(2963), row.AreaKept) << row.Version;
    // The bus keeps its object with every flag off.
    ASSERT_NE(target.Bus1->TSResultInput(), nullptr) << row.Version;
    EXPECT_FALSE(target.Bus1->TSResultInput()->HasAnyFlag());
  }
}

// A toggle makes an element's selection only when it turns a flag on.
TEST(TSResultSelectionTest, ToggleMakesASelectionOnlyToTurnAFlagOn) {
  struct TRow {
    bool ForceOn, ForceOff;
    bool HasSelection;
  };
  for (const TRow& r : {TRow{false, true, false}, TRow{false, false, true}, TRow{true, false, true}}) {
    TSelectionCase c;
    bool ask = true;
    std::u16string yes, no;
    EXPECT_TRUE(c.Gen->Toggle(2231, 0, r.ForceOn, r.ForceOff, ask, yes, no, ""));
    EXPECT_EQ(c.Gen->TSResultInput() != nullptr, r.HasSelection) << r.ForceOn << r.ForceOff;
    EXPECT_EQ(c.Gen->GetResultSavingFlag(2231), r.HasSelection) << r.ForceOn << r.ForceOff;
  }
}

// A DC line's model states are selected by their own flag, which has no result field of
// its own: its block holds only the state pairs of the active model.
TEST(TSResultSelectionTest, DCLineStatesFlagWritesOnlyTheStatePairs) {
  TSelectionCase c;
  TDCLine* line = test::AddTestDCLine(c.Ps, c.Bus1, c.Bus2);
  auto record = TBPADDCLineModel::StaticClass().Create(&c.Ps, true, line);
  const std::string engineClass = record->ModelClass().TxDynamicModelObjectClass();
  ASSERT_FALSE(engineClass.empty());
  TTxModelClassInfo info;
  info.StateCount = 3;
  info.OtherOutputCount = 1;
  RegisterTxModelClass(engineClass, info);
  ASSERT_TRUE(line->TSModels().Add(std::move(record)));
  line->SetResultSavingFlag(2904, true);
  TTxStreamBuilder b;
  b.I32(1).U16(0).I32(1).I32(2).Text16(std::string(1, line->GetCircuitID()));
  for (std::uint16_t k = 1; k <= 4; ++k) b.U16(2862).U16(k);
  b.U16(0);
  EXPECT_EQ(EngineBlock(c.Ps, K::DCLine), b.Bytes);
  UnregisterTxModelClass(engineClass);
}

TEST(TSResultSelectionTest, SaveAllForAKindTouchesOnlyElementsWithASelection) {
  TSelectionCase c;
  c.Bus1->SetResultSavingFlag(2239, true);
  SetSaveAllForKind(c.Ps, K::Bus, true);
  EXPECT_TRUE(c.Bus1->GetResultSavingFlag(KyFieldTypeTSSaveAll));
  EXPECT_EQ(c.Bus2->TSResultInput(), nullptr);
  SetSaveAllForKind(c.Ps, K::Bus, false);
  EXPECT_FALSE(c.Bus1->GetResultSavingFlag(KyFieldTypeTSSaveAll));
  EXPECT_TRUE(c.Bus1->GetResultSavingFlag(2239));
}

}  // namespace ts_result_selection_test
}  // namespace ky
