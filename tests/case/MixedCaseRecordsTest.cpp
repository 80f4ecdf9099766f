// The native records at version 230 of a case with injection groups, DC lines, a
// multi-terminal DC record and a FACTS device: each matches its fixture byte for byte and
// reads back into a fresh case of the same network with every file-format field equal.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/MixedCase.h"
#include "network/RecordBytes.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace mixed_case_records_test {

using testing_records::BytesOf;
using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::StreamOf;
using testing_records::TRecordBytes;

constexpr int kVersion = 230;
// Numbers of fields that the text comparison leaves out, because the records do not bring them
// back exactly.
constexpr std::uint16_t kPVMonGrpVarReserve = 339;
constexpr std::uint16_t kPVMonGrpGenMW = 1063;
constexpr std::uint16_t kMTDCConvAngMxMn = 573;
constexpr std::uint16_t kFACTSName = 2769;

TRecordBytes& Text16(TRecordBytes& b, const std::string& text) {
  // The length is a 16-bit count in front of the characters, with no terminator. Some records use
  // a one-byte length instead and write it by hand.
  return b.I16(static_cast<std::int16_t>(text.size())).Text(text);
}

TRecordBytes& Variant(TRecordBytes& b, std::int32_t value) {
  // Sixteen bytes in all: the tag 3, three zero words, the 32-bit value and four bytes of filling.
  return b.U16(3).U16(0).U16(0).U16(0).I32(value).I32(0);
}

// A DC line of the case: its own values, then the converter data both ends share.
struct TLineBytes {
  std::string name;
  // Holds the character code of the identifier, so '1' is stored as 49 in two bytes.
  std::uint16_t id;
  std::uint8_t mode;
  float r;
  float setpoint;
  float compounding;
  std::int32_t rectifier;
  std::int32_t inverter;
  std::uint8_t flags;
  float maxSetpoint;
};

std::vector<std::uint8_t> DCLineBytes(const TLineBytes& l) {
  TRecordBytes b;
  // Element records start with this common part and end with the label part. Both depend on the
  // version, so they come from helpers and not from literal bytes.
  b.Append(EmptyElementPart(kVersion));
  Text16(b, l.name).U16(l.id).U8(l.mode).F32(l.r).F32(l.setpoint).F32(500).F32(0);
  b.F32(l.compounding).F32(0.15F).U8('I').F32(0).U8(1);
  // The rectifier's block is written before the inverter's. Just the bus and one angle differ, and
  // the angle is chosen by comparing bus numbers, so the two ends of a line must be different
  // buses.
  for (const std::int32_t bus : {l.rectifier, l.inverter}) {
    b.I32(bus).I16(2).F32(90).F32(bus == l.rectifier ? 5.0F : 17.5F).F32(0).F32(6.25F).F32(230);
    b.F32(0.5F).F32(1).F32(1.125F).F32(0.875F).F32(0.00625F).I32(0).I32(0).I32(0).I16(0);
  }
  b.I16(0).I16(0).I16(0).I32(0).I32(0);
  b.U8(l.flags).U8(0).F32(0).F32(l.maxSetpoint).F32(0);
  for (int k = 0; k < 6; ++k) b.F32(1);
  b.I32(0).I32(0);
  b.Append(EmptyLabels(kVersion));
  return b.Bytes();
}

std::vector<std::uint8_t> RecordBytes() {
  TRecordBytes b;
  b.Append(EmptyElementPart(kVersion));
  b.I16(5);
  // The three counts belong to the DC buses, converters and DC lines written below. Each is 3
  // here, so a change to one loop needs its count changed too.
  Text16(b, "Ring").I16(3).I16(3).I16(3).U8(KyMTDCModePower);
  Variant(b, 6);
  Variant(b, 0);
  b.F32(400).U8(1).U8('R').U8(0);
  for (int k = 1; k <= 3; ++k) {
    b.I16(static_cast<std::int16_t>(k));
    // The DC buses refer to AC buses 4, 5 and 6. The name has a one-byte length and a fixed field
    // of eight characters, so "DC1" is followed by five zero bytes.
    Variant(b, 3 + k).I32(k == 3 ? 2 : 1).I32(1).U8(3).Text("DC" + std::to_string(k));
    for (int pad = 0; pad < 5; ++pad) b.U8(0);
    b.I16(0).F32(0.25F * k).F64(500.0 - k).I32(1).U8(2).Append(EmptyLabels(kVersion));
  }
  // The third converter is the odd one: kind 'I', setpoint 500 and one value zero, where the first
  // two are 'R' with setpoints 100 and 200.
  for (int k = 1; k <= 3; ++k) {
    Variant(b, 3 + k).I32(3 + k).I16(2);
    b.F32(90).F32(5).F32(0.125F).F32(6.25F).F32(230).F32(0.5F).F32(1).F32(1.125F).F32(0.875F);
    b.F32(0.00625F).F32(k == 3 ? 500.0F : 100.0F * k).F32(500).F32(static_cast<float>(k));
    b.F32(k == 3 ? 0.0F : 0.125F).I32(0).U8(k == 3 ? 'I' : 'R');
    // The angle is given in degrees and stored in radians as a float: 11 degrees becomes about
    // 0.192. The rounding to single precision is why angles are compared with a tolerance later.
    b.F32(0.25F * k).F32(static_cast<float>((10.0 + k) * std::numbers::pi / 180.0));
    b.F32(0.5F * k).F32(0.125F * k).F32(3000).F32(1).U8(1).F32(0).U8(0);
    b.Append(EmptyLabels(kVersion));
  }
  // The pairs close a ring over the three DC buses. The first float depends on the to bus alone,
  // giving 5, 7.5 and 7.5.
  for (const auto& [from, to] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{1, 3}}) {
    b.I16(static_cast<std::int16_t>(from)).I16(static_cast<std::int16_t>(to)).U8('1');
    b.F32(2.5F * to).F32(0.5F).U8(1).U8(2).Append(EmptyLabels(kVersion));
  }
  b.Append(EmptyLabels(kVersion));
  return b.Bytes();
}

void PointBytes(TRecordBytes& b, std::int32_t code, std::int32_t bus, float factor,
                std::uint8_t kind, bool fixed) {
  // The leading code says what kind of point follows and so which layout applies. Codes 0 to 2
  // share this one, with a bus and an identifier padded to two characters.
  b.I32(code).I32(bus).Id("1 ", 2).F32(factor).U8(kind).U8(fixed ? 1 : 0);
}

std::vector<std::uint8_t> InnerBytes() {
  TRecordBytes b;
  b.Append(EmptyElementPart(kVersion));
  Text16(b, "Inner").U8(0).I32(1);
  PointBytes(b, 0, 3, 2, KyPFSpecified, false);
  b.Append(EmptyLabels(kVersion));
  return b.Bytes();
}

std::vector<std::uint8_t> OuterBytes() {
  TRecordBytes b;
  b.Append(EmptyElementPart(kVersion));
  // The count of 5 covers the three plain points, the nested group and the unlinked line; a point
  // added below has to raise it.
  Text16(b, "Outer").U8(0).I32(5);
  PointBytes(b, 0, 1, 1.5F, KyPFSpecified, true);
  PointBytes(b, 1, 2, 0, KyPFLoadMW, false);
  PointBytes(b, 2, 2, 0.5F, KyPFSpecified, true);
  // A nested group is stored by name, with 0 where the bus would be, so Inner has to exist in the
  // case when Outer is read.
  Text16(b.I32(3).I32(0), "Inner").F32(1).U8(KyPFSpecified).U8(1);
  // An unlinked point is its text line and nothing more: no factor, kind or fixed flag follows it.
  Text16(b.I32(4), "\"GEN\" 9 \"7\" 1 \"SPECIFIED\" \"NO\"");
  b.Append(EmptyLabels(kVersion));
  return b.Bytes();
}

std::vector<std::uint8_t> FactsBytes() {
  TRecordBytes b;
  b.I32(7).I32(0).I32(1).I32(2).Id("1", 1).I32(1).U8(1);
  b.F32(40).F32(5).F32(1).F32(1.5F).F32(0.9F).F32(1.1F).F32(0.25F).F32(2).F32(0.0625F);
  b.I32(1).F32(0.5F).F32(0.25F).F32(120).U8(0).F32(100).U8(0);
  b.Append(EmptyLabels(kVersion));
  return b.Bytes();
}

class MixedCaseRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The option is global and restored in TearDown. It is switched on before anything is saved
    // because Outer's fixture contains an unlinked point.
    saved_ = TTesEnvironmentOptions::getSaveUnlinked();
    TTesEnvironmentOptions::setSaveUnlinked(true);
    test::BuildMixedNetwork(source_);
    test::AddMixedRecords(source_);
    // The target gets the same network without the records, so whatever the comparison finds there
    // must have come from the streams, linked to the target's own devices.
    test::BuildMixedNetwork(target_);
  }
  void TearDown() override { TTesEnvironmentOptions::setSaveUnlinked(saved_); }

  static std::vector<std::uint8_t> Saved(const TKyObject& object) {
    TKyMemoryStream out;
    std::string error;
    // The cast is unchecked, so the table below may hold nothing but objects derived from
    // TPSElement.
    EXPECT_TRUE(static_cast<const TPSElement&>(object).SaveToStream(out, kVersion, &error)) << error;
    return BytesOf(out);
  }

  TOPFSystem source_{"Source"};
  TOPFSystem target_{"Target"};
  bool saved_ = false;
};

TEST_F(MixedCaseRecordsTest, EveryRecordMatchesItsFixtureAndReadsBackEqual) {
  const TInjectionGroup* inner = source_.FindInjectionGroupByName("Inner");
  const TInjectionGroup* sourceOuter = source_.FindInjectionGroupByName("Outer");
  struct Row {
    const char* what;
    const TKyObject* object;
    std::vector<std::uint8_t> fixture;
  };
  // The positions matter: the read-back picks the two DC lines out of this table as rows 2 and 3.
  const Row rows[] = {
      {"group Inner", inner, InnerBytes()},
      {"group Outer", sourceOuter, OuterBytes()},
      {"DC line in power mode", source_.GetDCLine(1),
       DCLineBytes({"North link", '1', KyDCLineModePower, 10, 100, 0, 1, 2, 0x0D, 150})},
      {"DC line in current mode", source_.GetDCLine(2),
       DCLineBytes({"South link", '2', KyDCLineModeCurrent, 7.5F, 1500, 2.5F, 3, 4, 0x08, 0})},
      {"multi-terminal DC record", source_.GetMTDCByNumber(5), RecordBytes()},
      {"FACTS device", source_.FactsDevices().front().get(), FactsBytes()},
  };
  for (const Row& row : rows) EXPECT_EQ(Saved(*row.object), row.fixture) << row.what;

  // Read back, in the order of the case file's sections.
  std::string error;
  // Inner goes first, so that its name can be found when Outer's nested point is linked.
  for (const auto& bytes : {InnerBytes(), OuterBytes()}) {
    TKyMemoryStream stream = StreamOf(bytes);
    ASSERT_NE(TInjectionGroup::ReadIntoCase(stream, kVersion, target_, &error), nullptr) << error;
  }
  for (const Row& row : {rows[2], rows[3]}) {
    TKyMemoryStream stream = StreamOf(row.fixture);
    TDCLine* added = nullptr;
    // The return value and the added line are checked separately, because a true result alone
    // would not show that a line joined the case.
    ASSERT_TRUE(TDCLine::ReadIntoCase(stream, kVersion, target_, &added, &error)) << error;
    ASSERT_NE(added, nullptr) << error;
  }
  TKyMemoryStream record = StreamOf(RecordBytes());
  ASSERT_NE(TMultiTerminalDC::ReadIntoCase(record, kVersion, target_, &error), nullptr) << error;
  TKyMemoryStream facts = StreamOf(FactsBytes());
  ASSERT_NE(TFactsDevice::ReadIntoCase(facts, kVersion, target_, &error), nullptr) << error;

  // What the records do not keep: a group's PV settings, a FACTS device's name; the
  // converters' results are single-precision.
  const std::vector<std::uint16_t> notKept = {kPVMonGrpVarReserve, kPVMonGrpGenMW, kFACTSName,
                                              kMTDCConvAngMxMn};
  // The comparison covers the parts within the multi-terminal record too: its DC buses, converters
  // and lines are classes of their own. The casts give the list a single element type.
  for (const TKyObjectClass* cls :
       {static_cast<const TKyObjectClass*>(&TInjectionGroup::StaticClass()),
        static_cast<const TKyObjectClass*>(&TDCLine::StaticClass()),
        static_cast<const TKyObjectClass*>(&TMultiTerminalDC::StaticClass()),
        static_cast<const TKyObjectClass*>(&TMTDCBus::StaticClass()),
        static_cast<const TKyObjectClass*>(&TMTDCConverter::StaticClass()),
        static_cast<const TKyObjectClass*>(&TMTDCLine::StaticClass()),
        static_cast<const TKyObjectClass*>(&TFactsDevice::StaticClass())})
    EXPECT_EQ(test::FileFieldTexts(target_, *cls, notKept), test::FileFieldTexts(source_, *cls, notKept))
        << cls->objectName();
  // Fields missing from the record have to hold their defaults after reading, not stray values.
  EXPECT_EQ(target_.FindInjectionGroupByName("Outer")->GetPVVarReserve(), 0);
  EXPECT_EQ(target_.FactsDevices().front()->GetName(), "");
  const TMultiTerminalDC* ring = target_.GetMTDCByNumber(5);
  // The angle text was left out of the comparison above, so the value is checked here within the
  // error of a float.
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(ring->Converters().GetItem(k)->GetAngle(),
                source_.GetMTDCByNumber(5)->Converters().GetItem(k)->GetAngle(), 1e-7);

  // The linked points come back as they were; the unlinked one keeps its line and its key
  // texts (the record gives it no factor).
  ASSERT_EQ(target_.InjectionGroupCount(), 2);
  EXPECT_EQ(test::PointTexts(*target_.GetInjectionGroup(0)), test::PointTexts(*source_.GetInjectionGroup(0)));
  const TInjectionGroup* outer = target_.GetInjectionGroup(1);
  ASSERT_EQ(outer->PointCount(), 5);
  // The first four points are linked. Their devices belong to different cases, so they are matched
  // by description and not by address.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(outer->Point(i)->GetDevice()->GetDescription(1, true),
              source_.GetInjectionGroup(1)->Point(i)->GetDevice()->GetDescription(1, true));
    EXPECT_EQ(outer->Point(i)->GetFactor(), source_.GetInjectionGroup(1)->Point(i)->GetFactor());
  }
  const TPartPoint* unlinked = outer->Point(4);
  EXPECT_EQ(unlinked->GetType(), KyPointUnlinkedGen);
  EXPECT_EQ(unlinked->GetText(0), "\"GEN\" 9 \"7\" 1 \"SPECIFIED\" \"NO\"");
  // The text index does not follow the order in the line: the identifier "7" is the third item but
  // has index 4, while bus 9 is second and has index 1.
  EXPECT_EQ(unlinked->GetText(4), "7");
  EXPECT_EQ(unlinked->GetText(1), "9");
}

}  // namespace mixed_case_records_test
}  // namespace ky
