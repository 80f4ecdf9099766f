// The DC line's record in the native case file: the layout of version 230 byte for byte,
// the older layouts the reader still meets, and damaged records.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/RecordBytes.h"
#include "network/dc/DCTestCase.h"

namespace ky {
namespace dc_line_record_test {

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::BytesOf;
using testing_records::StreamOf;
using testing_records::TRecordBytes;

// What the fixture line holds beyond the test case's line.
struct TFixture {
  std::string name = "Pacific";
  // Held as a 16-bit character code, so '2' is written as 50, not as the number 2.
  std::uint16_t id = '2';
  // Single precision, as the record stores it. The tests that read it back therefore compare
  // within 1e-7 instead of exactly.
  float margin = 0.15F;
  float tapBase = 1.0F;  // both ends
  std::string geRectifier = "GR1";
  std::string geInverter = "";
  // Only records of version 232 and up carry these two, so setting them leaves the bytes of every
  // earlier version unchanged.
  double alpha = 0;  // solved angles, radians
  double gamma = 0;
};

// The record of the test line (DCCaseTest::Line from bus 1 to bus 2) at a version.
std::vector<std::uint8_t> LineRecord(const TFixture& f, int v) {
  // Each threshold below is the first version that has the field. Fields are appended in record
  // order, so a new one must go in at its own place; the tests that patch bytes also compute their
  // offsets from this order.
  TRecordBytes b;
  if (v >= 137) b.Append(EmptyElementPart(v));
  // The count is 16 bits wide, so "Pacific" takes 2 + 7 bytes. Versions 205 to 212 have four zero
  // bytes here, and older ones have nothing.
  if (v >= 213) b.I16(static_cast<std::int16_t>(f.name.size())).Text(f.name);
  else if (v >= 205) b.I32(0);
  b.U16(f.id).U8(KyDCLineModePower).F32(10).F32(1000).F32(500).F32(0).F32(0).F32(f.margin);
  b.U8('I').F32(0).U8(1);
  // The rectifier comes first, then the inverter, 60 bytes each. The bus number is end + 1, which
  // gives buses 1 and 2, and the minimum angle is the one value besides it that differs: 5 against
  // 17.5 degrees.
  for (int end = 0; end < 2; ++end) {
    b.I32(end + 1).I16(2).F32(90).F32(end == 0 ? 5.0F : 17.5F).F32(0.1F).F32(6.2F).F32(230).F32(1);
    b.F32(1).F32(1.1F).F32(0.9F).F32(0.00625F).I32(0).I32(0).I32(0).I16(0);
  }
  if (v >= 10) b.I16(0);
  if (v >= 57) b.I16(0).I16(0).I32(0).I32(0);
  if (v >= 106) {
    // Setpoint at the rectifier, no bids, OPF control.
    b.U8(v >= 111 ? 0x0C + 0x10 : 0x0C);
    // From version 123 a second flag byte follows the first, so the three floats after it start
    // one byte later.
    if (v >= 123) b.U8(0);
    b.F32(100).F32(1200).F32(2.5F);
  }
  if (v >= 131)
    for (int end = 0; end < 2; ++end) b.F32(f.tapBase).F32(1).F32(1);
  if (v >= 216) {
    // These counts are 32 bits wide, unlike that of the name. With the fixture's values the block
    // takes 4 + 3 bytes for "GR1" and 4 for the empty inverter name, 11 in all.
    b.I32(static_cast<std::int32_t>(f.geRectifier.size())).Text(f.geRectifier);
    b.I32(static_cast<std::int32_t>(f.geInverter.size())).Text(f.geInverter);
  }
  if (v >= 232) b.F64(f.alpha).F64(f.gamma);
  // The labels close the record at every version. Tests locate earlier fields by counting back
  // from the end, starting with the size of this part.
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

// Gives each test a case with buses 1 and 2 and no DC line, so the line counts checked at the end
// reflect only what the test itself added and deleted.
class DCLineRecordTest : public test::DCCaseTest {
 protected:
  void SetUp() override {
    DCCaseTest::SetUp();
    Bus(1);
    Bus(2);
  }

  // The fixture's line, made through the case.
  TDCLine* FixtureLine(const TFixture& f) {
    // Margin, tap bases, inverter GE name and solved angles are not taken from the fixture here.
    // The line's own values must already match them, or the test must set them, as the one for the
    // solved angles does.
    TDCLine* line = Line(ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), static_cast<char>(f.id));
    line->SetName(f.name);
    line->SetMinSetpoint(100);
    line->SetMaxSetpoint(1200);
    line->SetTransmissionCharge(2.5);
    line->SetIsOPFControl(true);
    line->SetGEBusName(KyDCRectifier, f.geRectifier);
    return line;
  }

  // Reads a record into the case; the line added (null when dropped or refused).
  TDCLine* Read(const std::vector<std::uint8_t>& bytes, int v, bool* ok = nullptr,
                std::string* error = nullptr) {
    // A null result alone is ambiguous: the record may have been refused or its line dropped. The
    // flag passed through ok tells the two apart.
    TKyMemoryStream stream = StreamOf(bytes);
    TDCLine* added = nullptr;
    std::string text;
    const bool read = TDCLine::ReadIntoCase(stream, v, ps_, &added, &text);
    if (ok) *ok = read;
    if (error) *error = text;
    if (read) {
      // A successful read must consume the record to its last byte, so this helper suits a single
      // record only. After a refusal the position is not checked.
      EXPECT_EQ(stream.Position(), stream.Size()) << "version " << v;
    }
    return added;
  }
};

TEST_F(DCLineRecordTest, Version230IsWrittenByteForByteAndReadBackEqual) {
  const TFixture f;
  TDCLine* line = FixtureLine(f);
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(line->SaveToStream(out, 230, &error)) << error;
  EXPECT_EQ(BytesOf(out), LineRecord(f, 230));

  // Removed first, so that the count of one further down can only be the line read back.
  ps_.DeleteDCLine(line, 0);
  TDCLine* back = Read(LineRecord(f, 230), 230);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "Pacific");
  EXPECT_EQ(back->GetCircuitID(), '2');
  EXPECT_EQ(back->GetRectifierBus(), ps_.GetBusByNumber(1));
  EXPECT_EQ(back->GetInverterBus(), ps_.GetBusByNumber(2));
  EXPECT_EQ(back->GetMode(), KyDCLineModePower);
  EXPECT_DOUBLE_EQ(back->GetSignedSetpoint(), 1000);
  EXPECT_TRUE(back->GetSetpointAtRectifier());
  EXPECT_NEAR(back->GetMargin(), 0.15, 1e-7);
  EXPECT_NEAR(back->GetAngleMin(KyDCInverter), 17.5, 1e-6);
  EXPECT_NEAR(back->GetTapStep(KyDCRectifier), 0.00625, 1e-9);
  EXPECT_TRUE(back->GetIsOPFControl());
  EXPECT_DOUBLE_EQ(back->GetMaxSetpoint(), 1200);
  EXPECT_EQ(back->GetGEBusName(KyDCRectifier), "GR1");
  EXPECT_EQ(back->GetGEBusNumber(KyDCRectifier), 0);
  // The record holds no DC current, and nothing has solved the line since it was read.
  EXPECT_EQ(back->GetDCCurrent(), 0);
  EXPECT_EQ(ps_.DCLineCount(), 1);
  // Written again, the same bytes.
  TKyMemoryStream again;
  ASSERT_TRUE(back->SaveToStream(again, 230, &error)) << error;
  EXPECT_EQ(BytesOf(again), LineRecord(f, 230));
}

TEST_F(DCLineRecordTest, OlderVersionsKeepWhatTheyHold) {
  struct Row {
    int version;
    const char* what;
  };
  // Up to 215, each version is the last one before LineRecord changes its layout, for example 56
  // before the fields added at 57. Every row thus covers the newest form of its layout, and the
  // text names what that form adds or still lacks.
  const Row rows[] = {
      {9, "no spare word, no OPF block"},
      {56, "the spare word only"},
      {105, "the spare texts"},
      {110, "the OPF block without the OPF control bit"},
      {122, "the OPF control bit"},
      {130, "one GE flag byte, no tap bases"},
      {136, "tap bases, no element part"},
      {204, "the element part"},
      {212, "four bytes where the name belongs"},
      {215, "the name"},
      {230, "the GE bus names"},
      {232, "the solved angles"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.version) + ": " + row.what);
    TFixture f;
    f.tapBase = 1.0F;
    const std::vector<std::uint8_t> bytes = LineRecord(f, row.version);
    TDCLine* line = Read(bytes, row.version);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetName(), row.version >= 213 ? "Pacific" : "");
    EXPECT_EQ(line->GetCircuitID(), '2');
    EXPECT_EQ(line->GetIsOPFControl(), row.version >= 111);
    // Below 106 the record has no OPF block, so the limit stays 0 instead of the fixture's 1200.
    EXPECT_DOUBLE_EQ(line->GetMaxSetpoint(), row.version >= 106 ? 1200 : 0);
    EXPECT_EQ(line->GetGEBusName(KyDCRectifier), row.version >= 216 ? "GR1" : "");
    // Written at its own version, the same bytes.
    TKyMemoryStream out;
    std::string error;
    // Writing at the version just read shows that the writer follows the same thresholds as the
    // reader, not only the current layout.
    ASSERT_TRUE(line->SaveToStream(out, row.version, &error)) << error;
    EXPECT_EQ(BytesOf(out), bytes);
    ps_.DeleteDCLine(line, 0);
  }
}

TEST_F(DCLineRecordTest, FromItsVersionTheRecordKeepsTheSolvedAngles) {
  TFixture f;
  f.alpha = 0.2617993877991494;  // 15 degrees
  f.gamma = 0.3141592653589793;
  TDCLine* line = FixtureLine(f);
  line->SetAlpha(f.alpha);
  line->SetGamma(f.gamma);
  std::string error;
  TKyMemoryStream out;
  ASSERT_TRUE(line->SaveToStream(out, 232, &error)) << error;
  EXPECT_EQ(BytesOf(out), LineRecord(f, 232));
  // An older version has no room for them: its bytes are unchanged.
  TKyMemoryStream older;
  ASSERT_TRUE(line->SaveToStream(older, 231, &error)) << error;
  EXPECT_EQ(BytesOf(older), LineRecord(f, 231));
  ps_.DeleteDCLine(line, 0);

  TDCLine* back = Read(LineRecord(f, 232), 232);
  ASSERT_NE(back, nullptr);
  // The angles are stored in double precision, so equality holds to the last bit, unlike for the
  // single precision fields.
  EXPECT_EQ(back->GetAlpha(), f.alpha);  // exactly
  EXPECT_EQ(back->GetGamma(), f.gamma);
  ps_.DeleteDCLine(back, 0);

  // Cut inside the angles, or an angle that is no number: refused.
  const std::vector<std::uint8_t> whole = LineRecord(f, 232);
  // The two angles take 16 bytes just before the labels. Cutting 4 bytes in splits alpha; cutting
  // 12 bytes in leaves alpha whole and splits gamma.
  const std::size_t anglesAt = whole.size() - EmptyLabels(232).size() - 16;
  for (std::size_t cut : {anglesAt + 4, anglesAt + 12}) {
    bool ok = true;
    std::string text;
    EXPECT_EQ(Read({whole.begin(), whole.begin() + static_cast<long>(cut)}, 232, &ok, &text), nullptr);
    EXPECT_FALSE(ok) << cut;
  }
  // The record now has its full length and only the value is bad, so the refusal must come from
  // checking the angle, and the message has to name it.
  f.gamma = std::numeric_limits<double>::quiet_NaN();
  bool ok = true;
  std::string text;
  EXPECT_EQ(Read(LineRecord(f, 232), 232, &ok, &text), nullptr);
  EXPECT_FALSE(ok);
  EXPECT_NE(text.find("extinction angle"), std::string::npos) << text;
  EXPECT_EQ(ps_.DCLineCount(), 0);
}

TEST_F(DCLineRecordTest, TapBasesOfOldFilesAreOneAndWrittenAgain) {
  TFixture f;
  TDCLine* line = Read(LineRecord(f, 130), 130);
  ASSERT_NE(line, nullptr);
  for (int end : {KyDCRectifier, KyDCInverter}) {
    EXPECT_EQ(line->GetTapBase(end), 1.0);
    EXPECT_EQ(line->GetTapFactor(end, 1), 1.0);
    EXPECT_EQ(line->GetTapFactor(end, 2), 1.0);
  }
  TKyMemoryStream out;
  ASSERT_TRUE(line->SaveToStream(out, 230, nullptr));
  // A version 130 record has neither name nor GE names, so the line writes both empty at 230. The
  // expected record must drop them too.
  f.name.clear();
  f.geRectifier.clear();
  EXPECT_EQ(BytesOf(out), LineRecord(f, 230));  // six 1.0 values among them
}

TEST_F(DCLineRecordTest, ValuesTheReaderMends) {
  struct Row {
    const char* what;
    std::uint16_t id;
    float margin;
    char idBack;
    double marginBack;
  };
  // The IDs are character codes: 20 is the code itself, not the text "20". Out-of-range values are
  // replaced and the read still succeeds, whereas a damaged record is refused.
  const Row rows[] = {
      {"circuit ID 0 reads '1'", 0, 0.15F, '1', 0.15},
      {"circuit ID 20 reads '1'", 20, 0.15F, '1', 0.15},
      {"circuit ID 'A' stays", 'A', 0.15F, 'A', 0.15},
      {"margin 1.5 is clamped to 1", '3', 1.5F, '3', 1.0},
      {"margin -0.2 is clamped to 0", '4', -0.2F, '4', 0.0},
  };
  for (const Row& row : rows) {
    TFixture f;
    f.id = row.id;
    f.margin = row.margin;
    TDCLine* line = Read(LineRecord(f, 230), 230);
    ASSERT_NE(line, nullptr) << row.what;
    EXPECT_EQ(line->GetCircuitID(), row.idBack) << row.what;
    EXPECT_NEAR(line->GetMargin(), row.marginBack, 1e-7) << row.what;
    ps_.DeleteDCLine(line, 0);
  }
}

TEST_F(DCLineRecordTest, DamagedRecordsAreRefusedWithTheCaseUnchanged) {
  const TFixture f;
  const std::vector<std::uint8_t> whole = LineRecord(f, 230);
  // Tries every proper prefix, from no bytes to one short of the whole, so a cut inside any field,
  // the closing labels included, must give an error and add no line.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
    bool ok = true;
    std::string error;
    EXPECT_EQ(Read(part, 230, &ok, &error), nullptr) << cut;
    EXPECT_FALSE(ok) << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
  EXPECT_EQ(ps_.DCLineCount(), 0);

  // A name count beyond the record.
  std::vector<std::uint8_t> bytes = whole;
  const std::size_t nameAt = EmptyElementPart(230).size();
  // The low byte comes first, so the 16-bit count becomes 0x7FFF, or 32767 characters, far more
  // than the record holds.
  bytes[nameAt] = 0xFF;
  bytes[nameAt + 1] = 0x7F;
  bool ok = true;
  EXPECT_EQ(Read(bytes, 230, &ok), nullptr);
  EXPECT_FALSE(ok);

  // GE records announced in either flag byte: refused, nothing added.
  const std::size_t flagsAt = whole.size() - EmptyLabels(230).size() - 4 - 3 - 4 - 24 - 12 - 2;
  for (std::size_t at : {flagsAt, flagsAt + 1}) {
    bytes = whole;
    // The bit is added to the flags already there: the first byte goes from 0x1C to 0x3C, the
    // second from 0 to 1.
    bytes[at] |= at == flagsAt ? 0x20 : 0x01;
    std::string error;
    EXPECT_EQ(Read(bytes, 230, &ok, &error), nullptr);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("GE"), std::string::npos) << error;
  }
  EXPECT_EQ(ps_.DCLineCount(), 0);
}

TEST_F(DCLineRecordTest, ALineWithoutItsBusIsDroppedInStep) {
  TFixture f;
  std::vector<std::uint8_t> bytes = LineRecord(f, 230);
  std::vector<std::uint8_t> two = bytes;
  // Two equal records back to back; only the first is altered, so the second shows whether reading
  // stays aligned.
  two.insert(two.end(), bytes.begin(), bytes.end());
  // The first record names bus 7, which the case lacks.
  const std::size_t rectifierAt = EmptyElementPart(230).size() + 2 + f.name.size() + 2 + 1 + 4 * 6 +
                                  1 + 4 + 1;
  // Overwrites the low byte of the rectifier's bus number, turning 1 into 7 while the record keeps
  // its length.
  two[rectifierAt] = 7;
  TKyMemoryStream stream = StreamOf(two);
  TDCLine* added = nullptr;
  std::string error;
  // A missing bus is no read failure: the call returns true, adds no line and reports the bus in
  // the text.
  ASSERT_TRUE(TDCLine::ReadIntoCase(stream, 230, ps_, &added, &error));
  EXPECT_EQ(added, nullptr);
  EXPECT_NE(error.find("bus 7"), std::string::npos) << error;
  // Continues where the first call stopped. This succeeds only if the dropped record was consumed
  // in full.
  ASSERT_TRUE(TDCLine::ReadIntoCase(stream, 230, ps_, &added, &error));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetRectifierBus()->GetBusNum(), 1);
  EXPECT_EQ(stream.Position(), stream.Size());
}

}  // namespace dc_line_record_test
}  // namespace ky
