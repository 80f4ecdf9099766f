#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/RecordBytes.h"
#include "network/groups/GroupPartBytes.h"
#include "network/groups/Zone.h"
#include "objects/Schedule.h"

namespace ky {
namespace zone_record_test {

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::GroupPartBytes;
using testing_records::TRecordBytes;

struct TFixture {
  int number = 12;
  std::string name = "East";
  float schedMW = 1.0F;
  float schedMvar = 1.0F;
  bool shown = false;
  bool ucInclude = false;
  // The load-change block of versions 8 and 9 (a lone 0: none).
  std::vector<std::uint8_t> schedule{0};
};

// The zone's own part of the record as the table gives it, after the group part.
std::vector<std::uint8_t> ZoneRecord(const TFixture& f, int v,
                                     const std::vector<std::uint8_t>& groupPart) {
  TRecordBytes b;
  b.Append(groupPart);
  const bool ownSchedule = f.schedMW != 1.0F || f.schedMvar != 1.0F;
  if (v < 198) {
    b.I16(static_cast<std::int16_t>(f.number + (ownSchedule ? 10000 : 0)));
    if (ownSchedule) b.F32(f.schedMW).F32(f.schedMvar);
  } else {
    b.I32(f.number).F32(f.schedMW).F32(f.schedMvar);
  }
  if (v < 58) {
    b.U8(static_cast<unsigned>(std::min<std::size_t>(f.name.size(), 8)));
    for (std::size_t k = 0; k < 8; ++k) b.U8(k < f.name.size() ? f.name[k] : 0);
  } else {
    b.I16(static_cast<std::int16_t>(f.name.size())).Text(f.name);
  }
  if (v >= 64) b.U8(v >= 108 && f.ucInclude ? 2 : 0);
  if (v == 8 || v == 9) b.Append(f.schedule);
  if (v >= 10) b.I16(0);
  if (v >= 9) {
    b.U8(v >= 54 ? 26 : 10).U8(f.shown ? 1 : 0).U8(1).F32(0.0F).F32(9999.0F);
    if (v >= 54) b.F32(0).F32(0).F32(0).F32(0);  // no member buses: no marginal costs
  }
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

class ZoneRecordTest : public ::testing::Test {
 protected:
  TZone* MakeZone(const TFixture& f) {
    TZone* zone = ps_.AddZone(nullptr, f.number, true, f.name);
    zone->SetSchedValue(0, f.schedMW);
    zone->SetSchedValue(1, f.schedMvar);
    zone->SetFilterIncluded(f.shown);
    zone->SetUCInclude(f.ucInclude);
    return zone;
  }
  static std::vector<std::uint8_t> Written(const TZone& zone, int v) {
    TKyMemoryStream s;
    std::string error;
    EXPECT_TRUE(zone.SaveToStream(s, v, &error)) << error;
    return s.Bytes();
  }
  std::unique_ptr<TZone> Read(const std::vector<std::uint8_t>& bytes, int v,
                              std::string* error = nullptr) {
    TKyMemoryStream s(bytes);
    std::string text;
    auto zone = TZone::CreateFromStream(s, v, &other_, error ? error : &text);
    if (zone) {
      EXPECT_EQ(s.Position(), static_cast<std::int64_t>(bytes.size())) << "v " << v;
    }
    return zone;
  }

  TOPFSystem ps_{"Simulation"};
  TOPFSystem other_{"Copy"};
};

TEST_F(ZoneRecordTest, EveryVersionThresholdRoundTripsByteForByte) {
  TFixture f;
  f.schedMW = 0.9F;
  TZone* zone = MakeZone(f);
  for (int v : {8, 9, 10, 16, 17, 53, 54, 57, 58, 63, 64, 107, 108, 150, 181, 182, 189, 197,
                198, KyCaseFileVersion}) {
    SCOPED_TRACE("version " + std::to_string(v));
    const std::vector<std::uint8_t> expected = ZoneRecord(f, v, GroupPartBytes(*zone, v));
    EXPECT_EQ(Written(*zone, v), expected);
    auto back = Read(expected, v);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNumber(), 12);
    EXPECT_EQ(back->GetName(), "East");
    EXPECT_FLOAT_EQ(static_cast<float>(back->GetSchedValue(0)), 0.9F);
    // Not included; before the flag existed a zone reads with the factory value, included.
    EXPECT_EQ(back->GetUCInclude(), v < 108);
    // Shown needs the extension block; before it a zone is shown.
    EXPECT_EQ(back->GetFilterIncluded(), v < 9);
    EXPECT_EQ(Written(*back, v), expected);
  }
}

TEST_F(ZoneRecordTest, TheDCLossMultiplierTravelsFromItsVersion) {
  TFixture f;
  TZone* zone = MakeZone(f);
  zone->SetScale(true);  // a working mark of scaling: not kept
  zone->SetDCLossMultiplier(1.25F);
  for (int v : {230, KyCaseFileVersion}) {
    SCOPED_TRACE(v);
    auto back = Read(Written(*zone, v), v);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->GetScale());
    EXPECT_EQ(back->GetDCLossMultiplier(), v > 230 ? 1.25F : 1.0F);
  }
  // A multiplier outside (0, 2) is refused with its name.
  std::vector<std::uint8_t> bytes = Written(*zone, KyCaseFileVersion);
  const float bad = 5.0F;
  std::memcpy(bytes.data() + GroupPartBytes(*zone, KyCaseFileVersion).size() - sizeof bad, &bad, sizeof bad);
  std::string error;
  EXPECT_EQ(Read(bytes, KyCaseFileVersion, &error), nullptr);
  EXPECT_NE(error.find("DC loss multiplier"), std::string::npos) << error;
}

TEST_F(ZoneRecordTest, ScheduleMarkNameLengthAndNumbers) {
  // Version 150: schedule values of 1 store the bare number; another value the mark.
  TFixture plain;
  TZone* zone = MakeZone(plain);
  std::vector<std::uint8_t> bytes = Written(*zone, 150);
  const std::size_t at = EmptyElementPart(150).size();
  EXPECT_EQ(bytes[at] | (bytes[at + 1] << 8), 12);
  zone->SetSchedValue(1, 0.9);
  bytes = Written(*zone, 150);
  EXPECT_EQ(bytes[at] | (bytes[at + 1] << 8), 10012);
  auto back = Read(bytes, 150);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetNumber(), 12);
  EXPECT_FLOAT_EQ(static_cast<float>(back->GetSchedValue(1)), 0.9F);

  // Version 50 keeps 8 characters of a 12-character name.
  zone->SetName("Northwestern");
  back = Read(Written(*zone, 50), 50);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "Northwes");

  // A number that the 16-bit field cannot hold apart from the mark is refused, not wrapped.
  TFixture big;
  big.number = 10001;
  TZone* bigZone = MakeZone(big);
  TKyMemoryStream s;
  std::string error;
  EXPECT_FALSE(bigZone->SaveToStream(s, 197, &error));
  EXPECT_NE(error.find("zone number"), std::string::npos);
  EXPECT_EQ(s.Size(), 0);
  back = Read(Written(*bigZone, 198), 198);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetNumber(), 10001);
}

TEST_F(ZoneRecordTest, MemoOnlyInVersion64AndShortExtensions) {
  TZone* zone = MakeZone(TFixture{});
  zone->SetMemo("note");
  auto back = Read(Written(*zone, 64), 64);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMemo(), "note");
  EXPECT_EQ(Read(Written(*zone, 63), 63)->GetMemo(), "");

  // An extension of one byte carries only the shown flag; longer ones are skipped past.
  for (const auto& [count, tail, shown] :
       {std::tuple{1, std::vector<std::uint8_t>{0}, false},
        std::tuple{3, std::vector<std::uint8_t>{0, 7, 7}, false},
        std::tuple{0, std::vector<std::uint8_t>{}, true}}) {
    TRecordBytes b;
    b.Append(EmptyElementPart(100)).I16(3).I16(1).Text("Z").U8(0).I16(0).U8(count).Append(tail);
    b.Append(EmptyLabels(100));
    auto z = Read(b.Bytes(), 100);
    ASSERT_NE(z, nullptr) << count;
    EXPECT_EQ(z->GetFilterIncluded(), shown) << count;
  }
}

TEST_F(ZoneRecordTest, EveryCutRecordIsRefusedWithItsPlace) {
  TFixture f;
  f.schedMvar = 0.5F;
  TZone* zone = MakeZone(f);
  zone->SetMemo("m");
  for (int v : {50, 64, KyCaseFileVersion}) {
    const auto bytes = Written(*zone, v);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      std::vector<std::uint8_t> shortRecord(bytes.begin(), bytes.begin() + static_cast<long>(cut));
      std::string error;
      EXPECT_EQ(Read(shortRecord, v, &error), nullptr) << "v" << v << " cut " << cut;
      EXPECT_FALSE(error.empty()) << "v" << v << " cut " << cut;
    }
  }
}

// The load-change list of a version 8 or 9 record becomes the case's schedule "Zone" and the
// zone's name, in time order, only once the whole record was read.
TEST_F(ZoneRecordTest, OldLoadChangeListsBecomeCaseSchedules) {
  TFixture f;
  TRecordBytes list;
  list.U8(1).I16(2).I16(3).F32(43200).F32(0.8F).F32(0).F32(1.0F).F32(21600).F32(1.2F);
  f.schedule = list.Bytes();
  auto zone = Read(ZoneRecord(f, 8, {}), 8);
  ASSERT_NE(zone, nullptr);
  ASSERT_EQ(other_.Schedules().Count(), 1);
  const TSchedule* s = other_.Schedules().Item(0);
  EXPECT_EQ(s->GetName(), "ZoneEast");
  EXPECT_EQ(s->GetScheduleType(), KyScheduleWeekdayWeekend);
  ASSERT_EQ(s->PointCount(), 3);
  EXPECT_EQ(s->Points()[0]->GetTime(), 0);
  EXPECT_EQ(s->Points()[1]->GetTime(), 21600);
  EXPECT_FLOAT_EQ(s->Points()[1]->GetScale(), 1.2F);
  EXPECT_EQ(s->Points()[2]->GetTime(), 43200);

  // A record that ends after its list, and a list that runs past the record, add nothing.
  f.name = "West";
  const std::vector<std::uint8_t> whole = ZoneRecord(f, 9, {});
  std::string error;
  EXPECT_EQ(Read(std::vector<std::uint8_t>(whole.begin(), whole.end() - 3), 9, &error), nullptr);
  TRecordBytes damaged;
  damaged.U8(1).I16(0).I16(30000).F32(1).F32(1);
  f.schedule = damaged.Bytes();
  error.clear();
  EXPECT_EQ(Read(ZoneRecord(f, 9, {}), 9, &error), nullptr);
  EXPECT_NE(error.find("load schedule"), std::string::npos) << error;
  EXPECT_EQ(other_.Schedules().Count(), 1);
}

}  // namespace zone_record_test
}  // namespace ky
