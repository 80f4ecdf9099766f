// Multi-terminal DC records in the native case file: the layout of version 230 byte for
// byte, the older layouts, the values the reader mends and damaged records.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/KyStream.h"
#include "network/RecordBytes.h"
#include "network/dc/DCTestCase.h"

namespace ky {
namespace mtdc_record_test {

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::BytesOf;
using testing_records::StreamOf;
using testing_records::TRecordBytes;

// Assembles the bytes of a two-terminal record by hand for a given file version and holds the
// case's writer and reader against them. One set of fixture values feeds both sides: the byte
// builder, and a live record given the same name, voltages and converter results. The tests save
// and compare, read back and save again, or change values and bytes before reading. A record is
// deleted before the next one is read, because all of them have number 1, while the AC buses they
// refer to must already be in the case.
TRecordBytes& Variant(TRecordBytes& b, std::uint16_t type, std::int32_t value) {
  return b.U16(type).U16(0).U16(0).U16(0).I32(value).I32(0);
}

// A converter of the two-terminal record: its values in file order.
struct TConverterBytes {
  std::int32_t acBus;
  float angleMin;
  float setpoint;
  float scheduled;
  float margin;
  char type;
  float idc;
  float angle;
  float p;
  float q;
};

// Values that came with later versions are added behind the older ones, each under its own
// condition: version 60 has those of 53 and 54 but not those of 61 and 123.
void ConverterRecord(TRecordBytes& b, const TConverterBytes& c, int v) {
  // The AC bus number is written twice, first as a 16-byte variant and then as a plain integer.
  Variant(b, 3, c.acBus).I32(c.acBus).I16(2);
  b.F32(90).F32(c.angleMin).F32(0).F32(6.2F).F32(230).F32(1).F32(1);
  b.F32(1.1F).F32(0.9F).F32(0.00625F);
  b.F32(c.setpoint).F32(c.scheduled).F32(0).F32(c.margin).I32(0).U8(static_cast<unsigned>(c.type));
  b.F32(c.idc).F32(c.angle).F32(c.p).F32(c.q);
  // The constants from here on equal what the reader reports when they are absent, so the test of
  // older versions can expect the same converter values for all of them.
  if (v >= 53) b.F32(0).F32(1);
  if (v >= 54) b.U8(1);
  if (v >= 61) b.F32(0);
  if (v >= 123) b.U8(0);
  b.Append(EmptyLabels(v));
}

// The converter values are given by position, so the order of the members of TConverterBytes must
// not change without these lists. The setpoints, angles and line resistance must also equal those
// of the shared test record, because FixtureRecord does not copy them into it.
struct TFixture {
  std::string name = "Link";
  TConverterBytes rectifier{1, 5, 1000, 0, 0.15F, 'R', 1.25F, 0.25F, 2.5F, 0.75F};
  TConverterBytes inverter{2, 5, 500, 500, 0, 'I', 1.25F, 0.3F, -2.4F, 0.7F};
  float lineR = 10;
};

// The two-terminal record of DCCaseTest (number 1, power mode, control bus 2), with the
// fixture's name and converter results.
std::vector<std::uint8_t> RecordBytes(const TFixture& f, int v) {
  TRecordBytes b;
  if (v >= 137) b.Append(EmptyElementPart(v));
  b.I16(1);
  // From 213 the name is a 16-bit length and its text, six bytes for Link. Versions 205 to 212
  // have four zero bytes in its place, and older ones nothing.
  if (v >= 213) b.I16(static_cast<std::int16_t>(f.name.size())).Text(f.name);
  else if (v >= 205) b.I32(0);
  b.I16(2).I16(2).I16(1).U8(KyMTDCModePower);
  Variant(b, 3, 2);
  Variant(b, 3, 0);
  b.F32(0).U8(1).U8('R');
  if (v >= 205) b.U8(0);
  for (int k = 1; k <= 2; ++k) {
    b.I16(static_cast<std::int16_t>(k));
    Variant(b, 3, k).I32(1).I32(1).U8(2).Text("DC");
    // The bus name takes nine bytes whatever its length: a length byte of 2, the text DC and six
    // zeros that fill the eight characters.
    for (int pad = 0; pad < 6; ++pad) b.U8(0);
    b.I16(0).F32(0).F64(k == 1 ? 512.5 : 500.0);
    if (v >= 53) b.I32(1);
    if (v >= 123) b.U8(2);
    b.Append(EmptyLabels(v));
  }
  ConverterRecord(b, f.rectifier, v);
  ConverterRecord(b, f.inverter, v);
  b.I16(1).I16(2).U8('1').F32(f.lineR).F32(0).U8(1);
  if (v >= 123) b.U8(2);
  b.Append(EmptyLabels(v));
  // The labels above close the line part; this second set belongs to the record itself and ends
  // it.
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

class MTDCRecordTest : public test::DCCaseTest {
 protected:
  TMultiTerminalDC* Read(const std::vector<std::uint8_t>& bytes, int v, std::string* error = nullptr) {
    TKyMemoryStream stream = StreamOf(bytes);
    std::string text;
    TMultiTerminalDC* record = TMultiTerminalDC::ReadIntoCase(stream, v, ps_, &text);
    if (error) *error = text;
    if (record) {
      // A record that was read must have used up its bytes exactly; a field skipped or read too
      // wide for the version would otherwise go unnoticed.
      EXPECT_EQ(stream.Position(), stream.Size()) << v;
    }
    return record;
  }

  // The test case's record with the fixture's name, DC voltages and converter results.
  TMultiTerminalDC* FixtureRecord(const TFixture& f) {
    TMultiTerminalDC* record = TwoTerminalRecord();
    record->SetName(f.name);
    record->FindDCBus(1)->SetVoltage(512.5);
    record->FindDCBus(2)->SetVoltage(500);
    for (TMTDCConverter* c : {rectifier_, inverter_}) {
      // The loop runs over the record's own converters, so the pointer tells which set of values
      // belongs to which.
      const TConverterBytes& b = c == rectifier_ ? f.rectifier : f.inverter;
      c->SetDCCurrent(b.idc);
      c->SetAngle(b.angle);
      c->SetPQ(b.p, b.q);
    }
    rectifier_->SetMargin(f.rectifier.margin);
    return record;
  }
};

TEST_F(MTDCRecordTest, Version230IsWrittenByteForByteAndReadBackEqual) {
  const TFixture f;
  TMultiTerminalDC* record = FixtureRecord(f);
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(record->SaveToStream(out, 230, &error)) << error;
  EXPECT_EQ(BytesOf(out), RecordBytes(f, 230));
  // The number must be free before the same record is read back; the count of 1 further down
  // relies on this too.
  ps_.DeleteMTDC(record);

  TMultiTerminalDC* back = Read(RecordBytes(f, 230), 230, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->GetNumber(), 1);
  EXPECT_EQ(back->GetName(), "Link");
  EXPECT_EQ(back->GetMode(), KyMTDCModePower);
  EXPECT_EQ(back->GetControlBus(false), ps_.GetBusByNumber(2));
  EXPECT_EQ(back->GetControlBus(true), ps_.GetBusByNumber(2));
  ASSERT_EQ(back->Buses().Count(), 2);
  ASSERT_EQ(back->Converters().Count(), 2);
  ASSERT_EQ(back->Lines().Count(), 1);
  EXPECT_EQ(back->Buses().GetItem(0)->GetACBus(), ps_.GetBusByNumber(1));
  EXPECT_EQ(back->Buses().GetItem(0)->GetVoltage(), 512.5);
  const TMTDCConverter* inverter = back->Converters().GetItem(1);
  EXPECT_EQ(inverter->GetType(), KyMTDCInverter);
  // The file keeps converter results as 32-bit floats, so they are compared as such. The DC
  // voltage is stored as a double and can be compared exactly.
  EXPECT_FLOAT_EQ(inverter->GetP(), -2.4F);
  EXPECT_FLOAT_EQ(inverter->GetAngle(), 0.3F);
  EXPECT_FLOAT_EQ(back->Converters().GetItem(0)->GetDCCurrent(), 1.25F);
  EXPECT_EQ(ps_.MTDCCount(), 1);
  TKyMemoryStream again;
  // Saving again catches a value that was read wrongly but has no check of its own above.
  ASSERT_TRUE(back->SaveToStream(again, 230, &error)) << error;
  EXPECT_EQ(BytesOf(again), RecordBytes(f, 230));
}

TEST_F(MTDCRecordTest, ThePartsKeepTheirMemosFromThePresentVersion) {
  const TFixture f;
  TMultiTerminalDC* record = FixtureRecord(f);
  record->Buses().GetItem(1)->SetMemo("ground grid");
  record->Converters().GetItem(0)->SetMemo("valve hall");
  record->Lines().GetItem(0)->SetMemo("sea cable");
  std::vector<std::pair<int, std::vector<std::uint8_t>>> saved;
  // Both versions are saved while the record still exists, since it has to be deleted before
  // either is read.
  for (int v : {230, KyCaseFileVersion}) {
    TKyMemoryStream out;
    std::string error;
    ASSERT_TRUE(record->SaveToStream(out, v, &error)) << error;
    saved.emplace_back(v, BytesOf(out));
  }
  ps_.DeleteMTDC(record);
  for (const auto& [v, bytes] : saved) {
    SCOPED_TRACE(v);
    std::string error;
    TMultiTerminalDC* back = Read(bytes, v, &error);
    ASSERT_NE(back, nullptr) << error;
    // Version 230 has no place for the memos of the parts: saving succeeds without them, and they
    // come back empty.
    const bool kept = v > 230;
    EXPECT_EQ(back->Buses().GetItem(1)->GetMemo(), kept ? "ground grid" : "");
    EXPECT_EQ(back->Converters().GetItem(0)->GetMemo(), kept ? "valve hall" : "");
    EXPECT_EQ(back->Lines().GetItem(0)->GetMemo(), kept ? "sea cable" : "");
    ps_.DeleteMTDC(back);
  }
}

TEST_F(MTDCRecordTest, OlderVersionsKeepWhatTheyHold) {
  Bus(1);
  Bus(2);
  // Most of these lie just below a change of layout: 52, 60, 122, 136 and 204 come before 53, 61,
  // 123, 137 and 205. 53 has the first addition but not that of 54, 208 has the empty name field
  // and 215 the name.
  for (int v : {52, 53, 60, 122, 136, 204, 208, 215}) {
    SCOPED_TRACE(v);
    const std::vector<std::uint8_t> bytes = RecordBytes(TFixture(), v);
    TMultiTerminalDC* record = Read(bytes, v);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetName(), v >= 213 ? "Link" : "");
    EXPECT_EQ(record->Converters().Count(), 2);
    EXPECT_EQ(record->Buses().GetItem(1)->GetOwnerNum(), 1);
    const TMTDCConverter* c = record->Converters().GetItem(0);
    // The converter bytes of version 52 hold none of the next four values, so there they are the
    // reader's defaults.
    EXPECT_EQ(c->GetMaxCurrent(), 0);
    EXPECT_EQ(c->GetFixedACTap(), 1);
    EXPECT_TRUE(c->IsClosed());
    EXPECT_EQ(c->GetModeSwitchVoltageOwn(), 0);
    TKyMemoryStream out;
    ASSERT_TRUE(record->SaveToStream(out, v, nullptr));
    // Writing in the version that was read must give the same bytes, so defaults filled in by the
    // reader must not leak into an older layout.
    EXPECT_EQ(BytesOf(out), bytes);
    ps_.DeleteMTDC(record);
  }
}

TEST_F(MTDCRecordTest, ValuesTheReaderMends) {
  Bus(1);
  Bus(2);
  struct Row {
    const char* what;
    float setpoint;
    float scheduled;
    float margin;
    float lineR;
    double setpointBack;
    double marginBack;
    double lineRBack;
  };
  const Row rows[] = {
      {"setpoint 0 takes the scheduled voltage", 0, 500, 0.1F, 10, 500, 0.1, 10},
      {"a margin in setpoint units becomes a fraction", 1000, 0, 50, 10, 1000, 0.05, 10},
      {"a margin above 1 without setpoint is the whole setpoint", 0, 0, 50, 10, 0, 1, 10},
      {"a line resistance of 0 reads 1e-7", 1000, 0, 0.1F, 0, 1000, 0.1, 1e-7},
  };
  for (const Row& row : rows) {
    // A new fixture for each row keeps the changed values of one row out of the next.
    TFixture f;
    f.rectifier.setpoint = row.setpoint;
    f.rectifier.scheduled = row.scheduled;
    f.rectifier.margin = row.margin;
    f.lineR = row.lineR;
    TMultiTerminalDC* record = Read(RecordBytes(f, 230), 230);
    ASSERT_NE(record, nullptr) << row.what;
    const TMTDCConverter* c = record->Converters().GetItem(0);
    EXPECT_NEAR(c->GetSetpoint(true), row.setpointBack, 1e-9) << row.what;
    EXPECT_NEAR(c->GetSetpoint(false), row.setpointBack, 1e-9) << row.what;
    // A margin above 1 is divided by the setpoint, 50 / 1000 = 0.05; with a setpoint of 0 there is
    // nothing to divide by and it becomes 1. The tolerance leaves room for 0.1 having been stored
    // as a float.
    EXPECT_NEAR(c->GetMargin(), row.marginBack, 1e-7) << row.what;
    // The tolerance is far below 1e-7, so a resistance left at 0 would fail.
    EXPECT_NEAR(record->Lines().GetItem(0)->GetR(), row.lineRBack, 1e-12) << row.what;
    ps_.DeleteMTDC(record);
  }
}

TEST_F(MTDCRecordTest, DamagedRecordsAreRefusedWithTheCaseUnchanged) {
  Bus(1);
  Bus(2);
  const std::vector<std::uint8_t> whole = RecordBytes(TFixture(), 230);
  // Each shorter length is tried, from no bytes at all to one byte missing, so the cut falls
  // inside every field once. The full length is left out because it would be read.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    std::string error;
    EXPECT_EQ(Read({whole.begin(), whole.begin() + static_cast<long>(cut)}, 230, &error), nullptr)
        << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
  EXPECT_EQ(ps_.MTDCCount(), 0);
  // Counts beyond the bytes left, and a GE record announced by a part that the record does
  // not hold (the part reads it and the rest of the record no longer fits).
  const std::size_t countsAt = EmptyElementPart(230).size() + 2 + 2 + 4;
  struct Row {
    std::size_t at;
    std::uint8_t value;
    const char* expected;
  };
  // Adds up the fields from the counts to the flag byte of the first DC bus, 99 bytes in version
  // 230: 6 for the counts, 1 for the mode, 32 for two variants and so on in the order of
  // RecordBytes. A change of layout there must be made here too.
  const std::size_t firstBusFlags = countsAt + 6 + 1 + 32 + 4 + 1 + 1 + 1 + 2 + 16 + 8 + 9 + 2 + 4 + 8 + 4;
  // The first two rows spoil one byte of a 16-bit count each, the first byte of the first count
  // and the second byte of the second. In either byte order the count becomes at least 127 instead
  // of 2.
  for (const Row& row : {Row{countsAt, 0x7F, "run past"}, Row{countsAt + 3, 0x7F, "run past"},
                         Row{firstBusFlags, 3, "damaged"}}) {
    // Each row damages its own copy, so the reader meets a single wrong byte at a time.
    std::vector<std::uint8_t> bytes = whole;
    bytes[row.at] = row.value;
    std::string error;
    EXPECT_EQ(Read(bytes, 230, &error), nullptr) << row.at;
    EXPECT_NE(error.find(row.expected), std::string::npos) << error;
  }
  EXPECT_EQ(ps_.MTDCCount(), 0);
}

}  // namespace mtdc_record_test
}  // namespace ky
