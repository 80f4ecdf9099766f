// The load relay model records: the class sheet, the transfer-trip elements of LDS3 and
// LVS3 in their binary records, and the relay block of the case file section.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "stability/records/LoadModels.h"
#include "stability/records/RelayModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSAttachments.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace relay_models_test {

using Bytes = std::vector<std::uint8_t>;

// Buses 1, 2 and 3, lines 1-2 and 2-3, generator "1" at bus 1, load "1" at bus 2.
struct TRelayCase {
  TOPFSystem Ps{"Relays"};
  TBus* Bus1;
  TBus* Bus2;
  TTRLine* Line23;
  TGen* Gen;
  TBusLoad* Load;
  TRelayCase() {
    RegisterStabilityRecords();
    Bus1 = test::AddTestBus(Ps, 1);
    Bus2 = test::AddTestBus(Ps, 2);
    TBus* bus3 = test::AddTestBus(Ps, 3);
    test::AddTestLine(Ps, Bus1, Bus2, 0.1);
    Line23 = test::AddTestLine(Ps, Bus2, bus3, 0.1);
    Gen = test::AddTestGen(Ps, Bus1, "1", 0.5F);
    Load = Bus2->AddLoad(new TBusLoad("1", 1, Bus2, 1, 1, 1, 0.5F, 0, 0, 0, 0, 1.0F, 1.0F), false);
  }
  TTSLoadRelayRecord& Add(const TTSModelClass& cls) {
    std::unique_ptr<TTSGenericObject> record = cls.Create(&Ps, true, Load);
    auto& made = static_cast<TTSLoadRelayRecord&>(*record);
    Load->TSLoadModels().Relays.Add(std::move(record));
    return made;
  }
  Bytes Section() const {
    TKyMemoryStream out;
    std::string error;
    EXPECT_TRUE(Ps.TSSolution().WriteTSOptions(out, 230, error)) << error;
    return Bytes(out.Memory(), out.Memory() + out.Size());
  }
};

TEST(RelayModelsTest, ClassesAnswerTheirSheet) {
  struct TCase {
    int Id;
    const char* Type;
    int Integers;
    int Singles;
    bool Voltage;
  };
  const TCase cases[] = {{6010, "DLSH", 0, 13, false}, {6020, "LDS3", 1, 21, false}, {6030, "LDSH", 0, 10, false},
                         {6040, "LDST", 0, 12, false}, {6050, "LVS3", 1, 22, true},   {6060, "LVSH", 0, 10, true},
                         {6100, "LSDT1", 0, 14, false}, {6110, "LSDT2", 1, 14, true}, {6120, "LSDT8", 0, 17, false},
                         {6130, "LSDT9", 0, 38, false}};
  std::vector<const TTSModelClass*> offered;
  ListLoadRelayModelClasses(offered);
  ASSERT_EQ(offered.size(), std::size(cases));
  TRelayCase c;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TCase& k = cases[i];
    SCOPED_TRACE(k.Type);
    const TTSModelClass* cls = LoadRelayClassOfId(k.Id);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(offered[i], cls);
    EXPECT_EQ(cls->ModelType(), k.Type);
    EXPECT_EQ(cls->ModelKindName(), "Load Relay");
    EXPECT_EQ(cls->NumberOfIntegerParameters(), k.Integers);
    EXPECT_EQ(cls->NumberOfSingleParameters(), k.Singles);
    EXPECT_FALSE(cls->FullySupported());
    EXPECT_TRUE(cls->TxDynamicModelObjectClass().empty());
    for (int p = 1; p <= k.Integers + k.Singles; ++p) {
      int sub = 0;
      int count = 0;
      const std::uint16_t field = cls->ParameterByIndex(p, false, sub);
      EXPECT_EQ(cls->HasParameter(field, sub, count), p) << p;
    }
    EXPECT_EQ(c.Add(*cls).IsVoltageRelay(), k.Voltage);
  }
  EXPECT_EQ(TDLSHLoadRelayModel::StaticClass().ParameterName(4), "f2");
  // A relay made and freed moves the stamp on by 2.
  const std::uint16_t stamp = TTSLoadRelayRecord::ChangeStamp();
  TDLSHLoadRelayModel::StaticClass().Create(&c.Ps, true, c.Load).reset();
  EXPECT_EQ(static_cast<std::uint16_t>(TTSLoadRelayRecord::ChangeStamp() - stamp), 2);
  EXPECT_EQ(TLSDT9LoadRelayModel::StaticClass().MinNumberOfSingleParameters(), 6);
  EXPECT_EQ(TLSDT1LoadRelayModel::StaticClass().GEDYD_GetIndexFromGEIndex(13), 2);
  EXPECT_EQ(TLSDT1LoadRelayModel::StaticClass().GEDYD_GetIndexFromGEIndex(1), 3);
  EXPECT_EQ(TLSDT2LoadRelayModel::StaticClass().GEDYD_GetIndexFromGEIndex(1), 1);
  EXPECT_EQ(TLSDT2LoadRelayModel::StaticClass().CanHaveSecondKyObjectClass(), &TBus::StaticClass());
}

// A GE record of the relays that carry one: each position reaches its parameter; LSDT9 read
// from only six values (the fewest it takes) keeps stages 2 to 9 at 0 and has no notes.
TEST(RelayModelsTest, GERecordsReachTheirParameters) {
  struct TRow {
    const TTSModelClass* Class;
    int Position;
    int Index;
  };
  const TRow rows[] = {
      {&TLSDT1LoadRelayModel::StaticClass(), 13, 2}, {&TLSDT1LoadRelayModel::StaticClass(), 14, 1},
      {&TLSDT1LoadRelayModel::StaticClass(), 1, 3},  {&TLSDT1LoadRelayModel::StaticClass(), 12, 14},
      {&TLSDT2LoadRelayModel::StaticClass(), 1, 1},  {&TLSDT2LoadRelayModel::StaticClass(), 14, 3},
      {&TLSDT2LoadRelayModel::StaticClass(), 15, 2}, {&TLSDT2LoadRelayModel::StaticClass(), 2, 4},
      {&TLSDT8LoadRelayModel::StaticClass(), 16, 2}, {&TLSDT8LoadRelayModel::StaticClass(), 17, 1},
      {&TLSDT8LoadRelayModel::StaticClass(), 1, 3},  {&TLSDT9LoadRelayModel::StaticClass(), 1, 1},
      {&TLSDT9LoadRelayModel::StaticClass(), 38, 38}, {&TDLSHLoadRelayModel::StaticClass(), 5, 5},
  };
  for (const TRow& row : rows)
    EXPECT_EQ(row.Class->GEDYD_GetIndexFromGEIndex(row.Position), row.Index)
        << row.Class->ModelType() << " " << row.Position;

  TRelayCase c;
  const TTSModelClass& lsdt9 = TLSDT9LoadRelayModel::StaticClass();
  EXPECT_EQ(lsdt9.GEDYD_MinParameters(), 6);
  EXPECT_EQ(lsdt9.GEDYD_MaxParameters(), 38);
  TTSLoadRelayRecord& record = c.Add(lsdt9);
  const double six[] = {0.02, 0.5, 59.3, 0.1, 0.05, 0.2};
  for (int p = 1; p <= 6; ++p) record.SetParameterValueByGEIndex(p, six[p - 1]);
  std::string notes;
  for (int p = 7; p <= lsdt9.GEDYD_MaxParameters(); ++p) notes += record.GEDYD_SetMissingParameterDefault(p);
  EXPECT_EQ(notes, "");
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(record.GetParameterValue(i), static_cast<float>(six[i - 1])) << i;
  for (int i = 7; i <= 38; ++i) EXPECT_EQ(record.GetParameterValue(i), 0) << i;
}

// Grid captions of relay parameters: staged fields behind "Stage N\", the transfer-trip
// breaker times by their ordinal word, the shedding point only for the relay's own kind.
TEST(RelayModelsTest, ParameterCaptionsNameTheirStage) {
  struct TRow {
    const TTSModelClass* Class;
    int Index;
    const char* Caption;
  };
  const TRow rows[] = {
      {&TDLSHLoadRelayModel::StaticClass(), 4, "Stage 2\\Frequency Load Shedding Point"},
      {&TDLSHLoadRelayModel::StaticClass(), 3, "Stage 1\\Fraction of Load to Shed"},
      {&TDLSHLoadRelayModel::StaticClass(), 10, "Breaker Time"},
      {&TDLSHLoadRelayModel::StaticClass(), 11, "Stage 1\\Rate of Frequency Shedding Point"},
      {&TLDS3LoadRelayModel::StaticClass(), 1, "Shed Shunts"},
      {&TLDS3LoadRelayModel::StaticClass(), 4, "Stage 1\\Breaker Time"},
      {&TLDS3LoadRelayModel::StaticClass(), 22, "Transfer Trip\\Breaker Time"},
      {&TLVS3LoadRelayModel::StaticClass(), 2, "f1"},  // a voltage relay's pickups have no caption
      {&TLVS3LoadRelayModel::StaticClass(), 23, "Transfer Trip\\Second Breaker Time"},
      {&TLVSHLoadRelayModel::StaticClass(), 1, "Stage 1\\Voltage Load Shedding Point"},
      {&TLSDT2LoadRelayModel::StaticClass(), 1, "Voltage Mode: 0 for devation; 1 for absolute"},
      {&TLSDT1LoadRelayModel::StaticClass(), 1, "Input transducer time constant"},
      {&TLDSTLoadRelayModel::StaticClass(), 2, "Stage 1\\Nominal Operating Time"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Class->ModelType() + " " + std::to_string(row.Index));
    int sub = 0;
    int highest = 0;
    const std::uint16_t field = row.Class->ParameterByIndex(row.Index, false, sub);
    EXPECT_EQ(WideToUTF8(row.Class->SGGetFieldAvail(field, sub, highest, nullptr)), row.Caption);
  }
  int sub = 0;
  const std::uint16_t f2 = TDLSHLoadRelayModel::StaticClass().ParameterByIndex(4, false, sub);
  EXPECT_EQ(WideToUTF8(TDLSHLoadRelayModel::StaticClass().SGGetColHeader(f2, sub, nullptr)), "f2");
}

// LDS3's object in text records: tokens 3 and 4, the bus number and the generator ID ("-1"
// for a bus); a written object reads back; bus 0 with "-1" is none without a message.
TEST(RelayModelsTest, TransferTripObjectsInTextRecords) {
  TRelayCase c;
  struct TRow {
    const char* Bus;
    const char* Id;
    int Object;  // 0 none, 1 the bus, 2 the generator
    bool Message;
  };
  const TRow rows[] = {
      {"1", "-1", 1, false}, {"1", "1", 2, false}, {"0", "-1", 0, false},
      {"1", "7", 0, true},   {"9", "-1", 0, true}, {"x", "-1", 0, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.Bus) + " " + row.Id);
    auto& lds3 = static_cast<TLDS3LoadRelayModel&>(c.Add(TLDS3LoadRelayModel::StaticClass()));
    std::string message;
    // Tokens as the DYR reader hands them on, without their quotes.
    const std::vector<std::string> tokens = {"2", "LDS3BL", "1", row.Bus, row.Id};
    EXPECT_EQ(lds3.ReadExtraObjectsFromText(c.Ps, 30, message, tokens), 4);
    EXPECT_EQ(!message.empty(), row.Message) << message;
    TKyObject* expected = row.Object == 1 ? static_cast<TKyObject*>(c.Bus1)
                          : row.Object == 2 ? static_cast<TKyObject*>(c.Gen)
                                            : nullptr;
    EXPECT_EQ(lds3.GetExtraObject(1), expected);
    std::string text;
    lds3.WriteExtraObjectsToText(text, " ", 30);
    EXPECT_EQ(text, row.Object == 1 ? "  1  -1" : row.Object == 2 ? "  1  '1'" : "  0  -1");
  }
}

// LDS3 tripping a bus writes the bus number and an empty ID; LVS3 with only its second
// branch writes 0, 0 and an empty circuit for the first; both read back to their elements
// through the section, which carries the relays under their own tag with a length.
TEST(RelayModelsTest, TransferTripElementsReadBack) {
  TRelayCase source;
  TTSLoadRelayRecord& lds3 = source.Add(TLDS3LoadRelayModel::StaticClass());
  lds3.SetExtraObject(1, source.Bus1);
  lds3.SetParameterValue(2, 59.5);
  TKyMemoryStream one;
  ASSERT_TRUE(lds3.WriteTxStreamRecord(one, 230));
  const Bytes body(one.Memory(), one.Memory() + one.Size());
  ASSERT_GE(body.size(), 8U);
  EXPECT_EQ(Bytes(body.end() - 8, body.end()), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(lds3.TxStreamRecordSize(230), static_cast<std::int64_t>(body.size()));

  TTSLoadRelayRecord& lvs3 = source.Add(TLVS3LoadRelayModel::StaticClass());
  lvs3.SetExtraObject(2, source.Line23);
  TKyMemoryStream two;
  ASSERT_TRUE(lvs3.WriteTxStreamRecord(two, 230));
  const Bytes lvs3Body(two.Memory(), two.Memory() + two.Size());
  const Bytes tail = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, '1'};
  EXPECT_EQ(Bytes(lvs3Body.end() - static_cast<std::ptrdiff_t>(tail.size()), lvs3Body.end()), tail);

  const Bytes section = source.Section();
  TKyMemoryStream relayBlock;
  std::string blockError;
  ASSERT_TRUE(WriteLoadRelayModelsToCase(relayBlock, 230, source.Ps, blockError)) << blockError;
  // Tag 1100 and the length stand before the block, which the end tag follows.
  const std::size_t tagAt = section.size() - 2 - static_cast<std::size_t>(relayBlock.Size()) - 6;
  ASSERT_EQ(section[tagAt], 0x4C);
  ASSERT_EQ(section[tagAt + 1], 0x04);
  TRelayCase target;
  TKyMemoryStream in(section);
  std::string error;
  ASSERT_TRUE(target.Ps.TSSolution().ReadTSOptions(in, 230, error)) << error;
  const TTSGenericObjectList& relays = target.Load->TSLoadModels().Relays;
  ASSERT_EQ(relays.GetCount(), 2);
  const auto* back3 = dynamic_cast<const TLDS3LoadRelayModel*>(relays.FindByModelType("LDS3"));
  ASSERT_NE(back3, nullptr);
  EXPECT_EQ(back3->GetExtraObject(1), target.Bus1);
  EXPECT_EQ(back3->GetParameterValue(2), 59.5F);
  const auto* backV = dynamic_cast<const TLVS3LoadRelayModel*>(relays.FindByModelType("LVS3"));
  ASSERT_NE(backV, nullptr);
  EXPECT_EQ(backV->GetExtraObject(1), nullptr);
  EXPECT_EQ(backV->GetExtraObject(2), target.Line23);
  EXPECT_EQ(target.Section(), section);

  // A generator as the object reads back to it; one the target lacks gives none.
  TGen* second = test::AddTestGen(source.Ps, source.Bus1, "2", 0.1F);
  for (TGen* gen : {source.Gen, second}) {
    lds3.SetExtraObject(1, gen);
    TKyMemoryStream block;
    ASSERT_TRUE(WriteLoadRelayModelsToCase(block, 230, source.Ps, error)) << error;
    TRelayCase other;
    TKyMemoryStream in2(Bytes(block.Memory(), block.Memory() + block.Size()));
    TTSLoadCharacteristicBlock read;
    ASSERT_TRUE(ReadLoadRelayModelsFromCase(in2, 230, other.Ps, read, error)) << error;
    ApplyLoadCharacteristicModels(other.Ps, read);
    const auto* made =
        dynamic_cast<const TLDS3LoadRelayModel*>(other.Load->TSLoadModels().Relays.FindByModelType("LDS3"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetExtraObject(1), gen == second ? nullptr : static_cast<TKyObject*>(other.Gen));
  }

  // A relay block whose length claims more than is left is refused; the case keeps nothing.
  Bytes damaged = section;
  const std::int32_t huge = 0x7FFFFFF0;
  std::memcpy(damaged.data() + tagAt + 2, &huge, 4);
  TRelayCase third;
  TKyMemoryStream in3(damaged);
  EXPECT_FALSE(third.Ps.TSSolution().ReadTSOptions(in3, 230, error));
  EXPECT_EQ(third.Load->TSLoadModels().Relays.GetCount(), 0);
}

// Field 499 at location L is the extra object at position L + 1: the grid shows it, an
// entry naming an element sets it, "none" clears it; its toggle asks the front end's
// chooser, and with nobody to ask it answers Cancel and changes nothing.
TEST(RelayModelsTest, ExtraObjectFieldsReachTheirPositions) {
  TRelayCase c;
  TTSLoadRelayRecord& lds3 = c.Add(TLDS3LoadRelayModel::StaticClass());
  TTSLoadRelayRecord& lvs3 = c.Add(TLVS3LoadRelayModel::StaticClass());
  lds3.SetExtraObject(1, c.Gen);
  lvs3.SetExtraObject(2, c.Line23);
  struct TShown {
    TTSLoadRelayRecord* Record;
    int Location;
    const TKyObject* Object;
  };
  for (const TShown& row : {TShown{&lds3, 0, c.Gen}, TShown{&lvs3, 0, nullptr}, TShown{&lvs3, 1, c.Line23}})
    EXPECT_EQ(row.Record->SGGetField(tsfield::WhoAmI, row.Location, 0, 0),
              row.Object ? row.Object->GetIdentifierText() : std::string("none"))
        << row.Record->ModelType() << " " << row.Location;

  ASSERT_TRUE(lds3.PutData(tsfield::WhoAmI, c.Bus2->GetIdentifierText(), 0));
  EXPECT_EQ(lds3.GetExtraObject(1), c.Bus2);
  ASSERT_TRUE(lvs3.PutData(tsfield::WhoAmI, "none", 1));
  EXPECT_EQ(lvs3.GetExtraObject(2), nullptr);
  EXPECT_FALSE(lvs3.PutData(tsfield::WhoAmI, "none", 2));

  bool ask = true;
  std::u16string yes;
  std::u16string no;
  EXPECT_FALSE(lds3.Toggle(tsfield::WhoAmI, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(ask);
  EXPECT_EQ(lds3.GetExtraObject(1), c.Bus2);
  std::vector<const TKyObjectClass*> offered;
  SetTSChooseObjectHook([&](TPowerSystem&, const std::vector<const TKyObjectClass*>& classes, TKyObject*& object) {
    offered = classes;
    EXPECT_EQ(object, c.Bus2);  // the chooser starts at the present object
    object = c.Gen;
    return true;
  });
  EXPECT_TRUE(lds3.Toggle(tsfield::WhoAmI, 0, false, false, ask, yes, no, ""));
  SetTSChooseObjectHook(nullptr);
  EXPECT_EQ(lds3.GetExtraObject(1), c.Gen);
  EXPECT_EQ(offered, (std::vector<const TKyObjectClass*>{&TGen::StaticClass(), &TBus::StaticClass()}));
}

// A section holding relays, cut at every byte, is refused with a reason and the load keeps
// the relay it had.
TEST(RelayModelsTest, ACutSectionKeepsTheLoadsRelays) {
  TRelayCase source;
  source.Add(TLDS3LoadRelayModel::StaticClass()).SetExtraObject(1, source.Bus1);
  source.Add(TLVS3LoadRelayModel::StaticClass()).SetExtraObject(2, source.Line23);
  const Bytes section = source.Section();
  TRelayCase target;
  target.Add(TLDSHLoadRelayModel::StaticClass()).SetParameterValue(2, 58.5);
  for (std::size_t cut = 0; cut < section.size(); ++cut) {
    TKyMemoryStream in(Bytes(section.begin(), section.begin() + static_cast<std::ptrdiff_t>(cut)));
    std::string error;
    EXPECT_FALSE(target.Ps.TSSolution().ReadTSOptions(in, 230, error)) << cut;
    EXPECT_FALSE(error.empty()) << cut;
    const TTSGenericObjectList& relays = target.Load->TSLoadModels().Relays;
    ASSERT_EQ(relays.GetCount(), 1) << cut;
    EXPECT_EQ(relays.GetItem(0)->ModelType(), "LDSH") << cut;
  }
}

}  // namespace relay_models_test
}  // namespace ky
