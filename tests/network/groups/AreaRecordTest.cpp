/*
 * Checks the stored form of an area record over many file versions by building the expected bytes
 * by hand and comparing them with what TArea writes and reads. TFixture holds the values,
 * AreaRecord lays them out for a version, and MakeArea creates an area with the same values in the
 * case ps_. Written saves that area, while Read loads bytes into the second case other_ and checks
 * that a successful load uses them all. The layout is kept apart from the product code, so an
 * error that writer and reader share still shows up. The values are held in both AreaRecord and
 * MakeArea, and the two must change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/RecordBytes.h"
#include "network/groups/GroupPartBytes.h"
#include "objects/Schedule.h"

namespace ky {
namespace area_record_test {

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::GroupPartBytes;
using testing_records::TRecordBytes;

// The settings of the area of the fixtures.
struct TFixture {
  int number = 7;
  // Five characters fit the 8-byte name field used before version 58, so this name survives the
  // round trip at every tested version.
  std::string name = "North";
  std::int32_t slack = 0;
  int status = KyAGCED;
  std::uint8_t display = 1;
  // Kind 2 is the highest that AreaRecord puts out unchanged at every version from 91; a higher
  // one becomes 0 up to version 144.
  std::uint8_t refKind = 2;
  std::string refText = "IG1";
  // Counts the bytes that follow it in the trailing block: 13 = 4 + 4 + 1 + 4. Bytes put in
  // trailingExtra must be added to it by hand.
  std::uint8_t trailingCount = 13;
  std::vector<std::uint8_t> trailingExtra;
  // The old load-change block of versions 8 and 9 (none: a single 0).
  std::vector<std::uint8_t> schedule{0};
};

TRecordBytes& Text16(TRecordBytes& b, const std::string& text) {
  b.I16(static_cast<std::int16_t>(text.size()));
  return b.Text(text);
}

// The record from the table, after the group part (which Prefix gives).
std::vector<std::uint8_t> AreaRecord(const TFixture& f, int v,
                                     const std::vector<std::uint8_t>& prefix) {
  TRecordBytes b;
  b.Append(prefix);
  if (v < 198)
    b.I16(static_cast<std::int16_t>(f.number));
  else
    b.I32(f.number);
  if (v < 58) {
    b.U8(static_cast<unsigned>(f.name.size()));
    // The field is always 8 bytes: "North" gives length 5, its five characters and three zeros.
    for (std::size_t k = 0; k < 8; ++k) b.U8(k < f.name.size() ? f.name[k] : 0);
  } else {
    Text16(b, f.name);
  }
  // The 0.25 and 0.01 stand here in the opposite order to the arguments of AddArea in MakeArea.
  b.I32(f.slack).F32(0.25F).F32(0.01F).U8(1).U8(1).U8(0).F32(1.5F).F32(2.5F);
  if (v >= 3) b.F32(1.0F).F32(0.5F);
  if (v >= 8) {
    b.I16(static_cast<std::int16_t>(f.status)).F32(2.0F).U8(2).U8(f.display);
    if (v <= 9) b.Append(f.schedule);
  }
  if (v >= 10) b.I16(0).U8(1).F32(0.03F);
  if (v >= 91) {
    const unsigned kind = v <= 144 && f.refKind > 2 ? 0 : f.refKind;
    // The same kind and text go out twice in a row.
    for (int k = 0; k < 2; ++k) Text16(b.U8(kind), f.refText);
  }
  if (v >= 21) b.F32(12.5F).U8(0x60);        // Branch MVA, Interface MW
  if (v >= 26) b.U8(v >= 108 ? 0x10 : 0x00);  // GenUCInclude
  if (v >= 163) Text16(b.U8(0x04).F32(1.0F), "");
  if (v >= 204) b.F32(1.0F);
  // Doubles are needed because 0.01 has no exact float form; the 32-bit copies above stay in the
  // record as well.
  if (v >= 233) b.F64(0.25).F64(0.01);  // the interchange and tolerance as held
  // This block exists only in these versions: 5 bytes from 182 to 184 and 6 bytes from 185 to 188.
  if (v >= 182 && v <= 188) {
    if (v >= 185) b.U8(0);  // operating reserve not enforced
    b.I32(0).U8(0);         // no curve points
  }
  if (v >= 9) {
    b.U8(f.trailingCount);
    // Each part is present only if the count reaches its end: 8 covers the two floats, 9 adds the
    // byte and 13 adds the last float.
    if (f.trailingCount >= 8) b.F32(69.0F).F32(500.0F);
    if (f.trailingCount >= 9) b.U8(1);
    if (f.trailingCount >= 13) b.F32(0.125F);
    b.Append(f.trailingExtra);
  }
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

class AreaRecordTest : public ::testing::Test {
 protected:
  // Takes only number, name, status and the reference kind and text from the fixture. The other
  // settings are constants that must match AreaRecord, such as 12.5, 69, 500 and 0.125.
  TArea* MakeArea(const TFixture& f) {
    TArea* area = ps_.AddArea(nullptr, f.number, 0.01, 0.25, nullptr, 0, f.name);
    area->SetAutoSS(0);
    area->SetReservedValue(1, 1.5F);
    area->SetReservedValue(2, 2.5F);
    area->SetSchedValue(1, 0.5);
    area->SetAGCStatus(static_cast<std::uint8_t>(f.status));
    area->SetLossRatio(0.03);
    area->SetMargCostReferenceKind(f.refKind);
    area->SetMargCostReferenceText(f.refText);
    area->SetOPFMWMarginalCost(12.5F);
    area->SetReportMinKV(69);
    area->SetReportMaxKV(500);
    area->SetOPFLoadDispatch(1);
    area->SetCTGMakeUpGen(0.125F);
    return area;
  }
  static std::vector<std::uint8_t> Written(const TArea& area, int v) {
    TKyMemoryStream s;
    std::string error;
    // A failed save does not end the test here; the bytes written so far are still returned to the
    // caller.
    EXPECT_TRUE(area.SaveToStream(s, v, &error)) << error;
    return s.Bytes();
  }
  std::unique_ptr<TArea> Read(const std::vector<std::uint8_t>& bytes, int v,
                              std::string* error = nullptr) {
    TKyMemoryStream s(bytes);
    std::int32_t slack = -1;
    std::string text;
    auto area = TArea::CreateFromStream(s, v, &other_, slack, error ? error : &text);
    // The position check catches a reader that stops early, which the field values alone might not
    // reveal. A refused record gives null and skips it.
    if (area) {
      EXPECT_EQ(s.Position(), static_cast<std::int64_t>(bytes.size())) << "v " << v;
    }
    return area;
  }

  TOPFSystem ps_{"Simulation"};
  // Separate from ps_, so that an area read back does not meet the one it was written from.
  // Schedules from old records collect here for the length of one test.
  TOPFSystem other_{"Copy"};
};

TEST_F(AreaRecordTest, EveryVersionThresholdRoundTripsByteForByte) {
  const TFixture f;
  TArea* area = MakeArea(f);
  // Most thresholds appear with the version just before them, such as 57 and 58 or 197 and 198, so
  // a condition that is off by one fails.
  for (int v : {2, 3, 8, 9, 10, 17, 21, 26, 57, 58, 64, 90, 91, 107, 108, 144, 145, 162, 163,
                181, 182, 185, 188, 189, 197, 198, 203, 204, 232, KyCaseFileVersion}) {
    SCOPED_TRACE("version " + std::to_string(v));
    const std::vector<std::uint8_t> expected = AreaRecord(f, v, GroupPartBytes(*area, v));
    EXPECT_EQ(Written(*area, v), expected);
    auto back = Read(expected, v);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNumber(), 7);
    EXPECT_EQ(back->GetName(), "North");
    EXPECT_EQ(back->GetAGCStatus(), v >= 8 ? KyAGCED : KyAGCOff);
    // The ratio enters the record at version 10; before that the area must report -1, not 0.
    EXPECT_FLOAT_EQ(static_cast<float>(back->GetLossRatio()), v >= 10 ? 0.03F : -1.0F);
    EXPECT_EQ(back->GetMargCostReferenceText(), v >= 91 ? "IG1" : "");
    EXPECT_EQ(back->GetOPFLoadDispatch(), v >= 9 ? 1 : 0);
    // What was read writes the same record again.
    if (v >= 8) {
      EXPECT_EQ(Written(*back, v), expected);
    }
  }
}

TEST_F(AreaRecordTest, NamesAndNumbersByVersion) {
  TFixture f;
  f.name = "Northwestern";
  // Above 32767, the largest signed 16-bit value; cut to 16 bits it would become 4464.
  f.number = 70000;
  TArea* area = MakeArea(f);
  // Before 198 the number is a 16-bit value: a larger one is refused, not wrapped.
  TKyMemoryStream s;
  std::string error;
  EXPECT_FALSE(area->SaveToStream(s, 197, &error));
  EXPECT_NE(error.find("area number"), std::string::npos);
  // The refusal must come before the first byte, so no partial record is left in the stream.
  EXPECT_EQ(s.Size(), 0);
  auto v198 = Read(Written(*area, 198), 198);
  ASSERT_NE(v198, nullptr);
  EXPECT_EQ(v198->GetNumber(), 70000);
  // Version 57 keeps 8 characters of the name.
  area->SetNumber(7);
  auto v57 = Read(Written(*area, 57), 57);
  ASSERT_NE(v57, nullptr);
  EXPECT_EQ(v57->GetName(), "Northwes");
}

TEST_F(AreaRecordTest, TrailingBlockCounts) {
  struct Row {
    std::uint8_t count;
    std::vector<std::uint8_t> extra;
    float maxKV;
    std::uint8_t dispatch;
    float makeUp;
  };
  // Taken from a newly built area, so the row with count 0 follows the constructor's default.
  const float defaultMaxKV = TArea(1, nullptr, 0, 0, nullptr, 0, "").GetReportMaxKV();
  // Count 14 is one byte more than the known 13. The reader must step over 0xAB, which the
  // position check in Read confirms.
  const Row rows[] = {{14, {0xAB}, 500, 1, 0.125F},
                      {8, {}, 500, 0, 0},
                      {0, {}, defaultMaxKV, 0, 0},
                      {9, {}, 500, 1, 0}};
  for (const Row& r : rows) {
    TFixture f;
    f.trailingCount = r.count;
    f.trailingExtra = r.extra;
    auto area = Read(AreaRecord(f, 9, {}), 9);
    ASSERT_NE(area, nullptr) << int(r.count);
    EXPECT_EQ(area->GetReportMaxKV(), r.maxKV);
    EXPECT_EQ(area->GetOPFLoadDispatch(), r.dispatch);
    EXPECT_EQ(area->GetCTGMakeUpGen(), r.makeUp);
    EXPECT_EQ(area->GetLossRatio(), -1);
  }
}

TEST_F(AreaRecordTest, FlagsStatusAndReferenceKinds) {
  TFixture f;
  // The value 3 sets the two lowest bits, and both flags below must read true.
  f.display = 3;
  f.status = 9;
  auto area = Read(AreaRecord(f, 58, EmptyElementPart(58)), 58);
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->GetDisplayFilter());
  EXPECT_TRUE(area->GetReservedFlag2());
  EXPECT_EQ(area->GetAGCStatus(), KyAGCOff);

  // A Bus reference is written as Existing up to version 144, as itself after it.
  TFixture bus;
  bus.refKind = 3;
  bus.refText = "Bus 5";
  TArea* made = MakeArea(bus);
  // Only the kind changes to 0 at version 144; the text "Bus 5" is still written.
  EXPECT_EQ(Written(*made, 144), AreaRecord(bus, 144, EmptyElementPart(144)));
  auto v145 = Read(Written(*made, 145), 145);
  ASSERT_NE(v145, nullptr);
  EXPECT_EQ(v145->GetMargCostReferenceKind(), 3);
}

TEST_F(AreaRecordTest, MemoOnlyInVersion64) {
  TFixture f;
  TArea* area = MakeArea(f);
  area->SetMemo("hello");
  const auto v64 = Written(*area, 64);
  auto back = Read(v64, 64);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMemo(), "hello");
  // At 64 the option byte carries bit 3 and the memo follows it.
  TRecordBytes tail;
  tail.U8(0x04);
  Text16(tail, "hello");
  const auto& t = tail.Bytes();
  EXPECT_NE(std::search(v64.begin(), v64.end(), t.begin(), t.end()), v64.end());
}

TEST_F(AreaRecordTest, DamagedRecordsFailWithTheirPlace) {
  const TFixture f;
  TArea* area = MakeArea(f);
  const auto bytes = Written(*area, 163);
  // Cuts after the first byte, in the middle and just before the last byte, so even a single
  // missing byte must be reported.
  for (std::size_t cut : {std::size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<std::uint8_t> shortRecord(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    std::string error;
    EXPECT_EQ(Read(shortRecord, 163, &error), nullptr) << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
  // A name length beyond the record.
  TRecordBytes b;
  // At version 100 both the number and the name length take 16 bits, so the record claims 30000
  // characters and holds two.
  b.Append(EmptyElementPart(100)).I16(7).I16(30000).Text("ab");
  std::string error;
  EXPECT_EQ(Read(b.Bytes(), 100, &error), nullptr);
  EXPECT_NE(error.find("Area record"), std::string::npos);
}

// The load-change list of a version 8 or 9 record becomes the case's schedule "Area" and the
// area's name, in time order; a list that runs past the record adds nothing.
TEST_F(AreaRecordTest, OldLoadChangeListsBecomeCaseSchedules) {
  TFixture f;
  TRecordBytes list;
  // The pairs are time, then scale, with the later time first, so the checks below pass only if
  // the reader sorts them and keeps each scale with its time. The -2 precedes two pairs, and both
  // must arrive.
  list.U8(1).I16(1).I16(-2).F32(7200).F32(0.9F).F32(3600).F32(1.1F);
  f.schedule = list.Bytes();
  auto area = Read(AreaRecord(f, 9, {}), 9);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(other_.Schedules().Count(), 1);
  const TSchedule* s = other_.Schedules().Item(0);
  EXPECT_EQ(s->GetName(), "AreaNorth");
  EXPECT_EQ(s->GetScheduleType(), KyScheduleWeekly);
  ASSERT_EQ(s->PointCount(), 2);
  EXPECT_EQ(s->Points()[0]->GetTime(), 3600);
  EXPECT_FLOAT_EQ(s->Points()[0]->GetScale(), 1.1F);
  EXPECT_EQ(s->Points()[1]->GetTime(), 7200);

  TRecordBytes damaged;
  // Announces 30000 entries but supplies one pair.
  damaged.U8(1).I16(0).I16(30000).F32(1).F32(1);
  f.schedule = damaged.Bytes();
  std::string error;
  EXPECT_EQ(Read(AreaRecord(f, 9, {}), 9, &error), nullptr);
  EXPECT_NE(error.find("load schedule"), std::string::npos) << error;
  // Still the one schedule from the first read.
  EXPECT_EQ(other_.Schedules().Count(), 1);
}

}  // namespace area_record_test
}  // namespace ky
