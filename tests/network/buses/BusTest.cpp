/*
 * Checks a bus on its own and inside a case, with most of the weight on its binary case-file
 * record. Expected records are assembled by hand for each format version, compared byte for byte
 * with what the bus saves, then read back and saved again. Later tests cover deferred voltage
 * angles, names and key texts, lookup by description, field access, copying between cases, sorted
 * connections and the freeing of loads. The record builder and the save and read helpers are
 * shared, so a format change has to be made in the builder as well as in the bus.
 */
#include "network/buses/Bus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/BusFieldTypes.h"
#include "network/buses/BusLoad.h"
#include "network/ElementUnitHelpers.h"
#include "network/groups/Substation.h"
#include "objects/KyLabels.h"

namespace ky {
namespace bus_test {

// ---- Hand-built records ----

class Bytes {
 public:
  // Appends the value's bytes as they lie in memory, so the record layout holds on a little-endian
  // machine. The width comes from T, which is why callers name the type for plain integers:
  // Put<std::int16_t>(3) adds two bytes where Put(3) would add four.
  template <class T>
  Bytes& Put(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    data.insert(data.end(), p, p + sizeof(T));
    return *this;
  }
  Bytes& Raw(std::initializer_list<std::uint8_t> bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // A 16-bit byte count followed by the bytes, without a terminator: "Alpha" becomes 05 00 and
  // five letters, 7 bytes in all.
  Bytes& Text16(const std::string& bytes) {
    Put(static_cast<std::uint16_t>(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  std::vector<std::uint8_t> data;
};

// The element base record of an element without memo, custom values or formattings.
void PutBaseRecord(Bytes& b, int v) {
  // The size of this prefix shifts every later offset: none below version 15, 1 byte for 15 to 64,
  // 2 for 65 to 67, 1 for 68 to 126 and 5 from 127 on. Tests that damage single bytes count from
  // it.
  if (v >= 68) {
    b.Put<std::uint8_t>(0);  // user-data flags (169 on) or old flags byte (68-168)
  } else if (v >= 15) {
    b.Put<std::uint8_t>(0);  // no custom value
    if (v >= 65) b.Put<std::uint8_t>(0);  // no memo
  }
  if (v >= 127) b.Put<std::int32_t>(0);  // no formatting names
}

// Labels close the record from version 42 on; a zero length stands for a bus without labels.
void PutLabels(Bytes& b, int v) {
  if (v >= 42) b.Put<std::int32_t>(0);
}

// The standard bus of the version table.
std::unique_ptr<TBus> StandardBus() {
  auto bus = std::make_unique<TBus>(nullptr, "Alpha", 1012, 3, 4, KyBusTypeLoad, 1.0, 0.0, 138.0F,
                                    0.25F, -0.5F);
  // Here the angle is in radians, whereas the constructor takes degrees. The values 1.0 and -0.5
  // are exact in every real format the versions use, so no version loses digits.
  bus->SetVoltPolar(1.0, -0.5);
  bus->SetLongName("Alpha long");
  bus->SetOwnerNumber(3);
  bus->SetTopologyBusType(1);
  bus->SetUseOwnLimits(true);
  bus->SetOwnLowLimit(1, 0.95F);
  bus->SetLatitude(45.5);
  bus->SetLongitude(-120.25);
  bus->SetDatum("WGS84");
  bus->SetPriority(7);
  bus->SetFrequencyDeviation(0.25F);
  return bus;
}

// The standard bus's record as the record tables give it for version v.
std::vector<std::uint8_t> StandardRecord(int v) {
  // The order of the Put calls is the file format. Each condition marks the version in which an
  // item appears, disappears or changes width, so a new item needs a new condition here and its
  // boundary versions in kVersions.
  Bytes b;
  PutBaseRecord(b, v);
  b.Put<std::int32_t>(1012);
  // Before version 60 the name is a fixed 9-byte field, a length byte and 8 characters padded with
  // zeros, so "Alpha" needs three zeros after it.
  if (v >= 60)
    b.Text16("Alpha");
  else
    b.Raw({5, 'A', 'l', 'p', 'h', 'a', 0, 0, 0});
  if (v >= 68) {
    // The low three bits say that type, status and limit group hold their defaults and are left
    // out of the record. That is why none of the three is written below for version 68 and later,
    // while older versions always spend bytes on type and status.
    b.Put<std::uint8_t>(0x07);  // type 0, status 1, limit group 1
    std::uint8_t y = 0;
    if (v >= 124) y |= 0x70;  // latitude, longitude, datum
    if (v >= 209) y |= 0x80;  // frequency deviation
    b.Put(y);
  }
  if (v >= 156) b.Put<std::uint16_t>(0);
  if (v >= 209) b.Put(0.25F);
  if (v < 68) b.Put<std::int16_t>(0);
  b.Put(138.0F);
  if (v >= 173)
    b.Put<std::int32_t>(3).Put<std::int32_t>(4);
  else
    b.Put<std::int16_t>(3).Put<std::int16_t>(4);
  if (v >= 30) b.Text16("Alpha long");
  if (v >= 6) {
    b.Put(1.0).Put(-0.5);
  } else if (v >= 2) {
    b.Put(1.0F).Put(-0.5F);
  } else {
    // An 80-bit extended real has its 64-bit mantissa first and then sign and exponent. Mantissa
    // 0x8000000000000000 with exponent 0x3FFF is 1.0; 0xBFFE is the sign bit with exponent 0x3FFE,
    // one power of two lower, hence -0.5.
    b.Raw({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F});  // 1.0 as an extended real
    b.Raw({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0xBF});  // -0.5
  }
  // From version 2 a byte tells whether the shunt pair follows: 0 means it does, as here, and 1
  // means the bus has no shunt and the two floats are missing. Versions 0 and 1 store the pair
  // without asking.
  if (v >= 2) b.Put<std::uint8_t>(0);
  b.Put(0.25F).Put(-0.5F);
  if (v >= 88) b.Put<std::int32_t>(0);
  if (v < 68) b.Put<std::uint8_t>(1);
  if (v >= 28 && v < 68) b.Put<std::int8_t>(1);
  // Versions 9 to 23 mark this group with 13 and carry two extra floats; from 24 on the marker is
  // 5 and the floats are gone. The loss multiplier and the topology type follow in both forms.
  if (v >= 9) {
    if (v < 24)
      b.Put<std::uint8_t>(13).Put(0.0F).Put(0.0F);
    else
      b.Put<std::uint8_t>(5);
    b.Put(1.0F).Put<std::uint8_t>(1);
  }
  if (v >= 12) b.Put<std::int16_t>(3);
  if (v >= 24) b.Put<std::uint8_t>(0x40).Put<std::uint8_t>(0);
  // The flag says the bus uses its own limits. Then comes a count with that many low limits, and a
  // count of 0 for the absent high ones. Only the first low limit was set on the bus, so the other
  // three are expected as 0.9.
  if (v >= 113) {
    b.Put<std::uint8_t>(0x01);
    b.Put<std::uint8_t>(4).Put(0.95F).Put(0.9F).Put(0.9F).Put(0.9F);
    b.Put<std::uint8_t>(0);
  }
  if (v >= 124) b.Put(45.5).Put(-120.25).Text16("WGS84");
  if (v >= 218) b.Put<std::int32_t>(7);
  PutLabels(b, v);
  return b.data;
}

// Returns whatever the stream holds even when the save fails, after recording the failure. The
// error text is printed with the failure only if the caller passed no string of its own.
std::vector<std::uint8_t> Save(const TBus& bus, int version, std::string* error = nullptr) {
  TKyMemoryStream stream;
  std::string ignored;
  EXPECT_TRUE(bus.SaveToStream(stream, version, error ? error : &ignored)) << ignored;
  return stream.Bytes();
}

// Reads a record (and skips its labels) from bytes; null with the error.
std::unique_ptr<TBus> Read(const std::vector<std::uint8_t>& bytes, int version,
                           std::string* error = nullptr, bool expectEnd = true) {
  TKyMemoryStream stream(bytes);
  std::string ignored;
  auto bus = TBus::CreateFromStream(stream, nullptr, version, error ? error : &ignored);
  // The reader stops in front of the labels, so their length is taken off here before the stream
  // must be empty. That last check catches a field read with the wrong width even if its value
  // looks right.
  if (bus && expectEnd) {
    if (version >= 42) {
      std::int32_t length = -1;
      EXPECT_TRUE(stream.ReadValue(length));
      EXPECT_EQ(length, 0);
    }
    EXPECT_EQ(stream.Remaining(), 0) << "version " << version;
  }
  return bus;
}

// Mostly pairs around a format change, the last version before it and the first one with it, such
// as 59 and 60 for the name. A change at a new version needs both of its neighbours here.
const int kVersions[] = {0,   1,   2,   5,   6,   8,   9,   11,  12,  14,  15,  23,
                         24,  27,  28,  29,  30,  41,  42,  59,  60,  64,  65,  67,
                         68,  87,  88,  112, 113, 116, 117, 122, 123, 124, 126, 127,
                         155, 156, 168, 169, 172, 173, 208, 209, 217, 218, 230};

// Saving and reading are each held against the same hand-built bytes, so an error made alike in
// writer and reader still shows. The expectations after the read then tell, per version, which
// values come from the record and which are defaults.
TEST(BusRecordTest, VersionTableWritesHandBuiltBytesAndReadsThemBack) {
  const auto bus = StandardBus();
  for (const int v : kVersions) {
    SCOPED_TRACE("version " + std::to_string(v));
    const std::vector<std::uint8_t> expected = StandardRecord(v);
    EXPECT_EQ(Save(*bus, v), expected);

    std::string error;
    const auto read = Read(expected, v, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->GetBusNum(), 1012);
    EXPECT_EQ(read->GetName(), "Alpha");
    EXPECT_EQ(read->GetBusType(), KyBusTypeLoad);
    EXPECT_EQ(read->GetBusStatus(), 1);
    EXPECT_FLOAT_EQ(read->GetNomVolt(), 138.0F);
    EXPECT_EQ(read->GetAreaNum(), 3);
    EXPECT_EQ(read->GetZoneNum(), 4);
    // Versions below 30 have no long name, so the reader falls back on the name and the kV,
    // "Alpha" and 138.
    EXPECT_EQ(read->GetLongName(), v >= 30 ? "Alpha long" : "Alpha 138");
    EXPECT_DOUBLE_EQ(read->GetVoltPU(), 1.0);
    EXPECT_DOUBLE_EQ(read->GetAngleRad(), -0.5);
    EXPECT_DOUBLE_EQ(read->GetBusE(), std::cos(-0.5));
    EXPECT_FLOAT_EQ(read->GetShuntG(), 0.25F);
    EXPECT_FLOAT_EQ(read->GetShuntB(), -0.5F);
    EXPECT_EQ(read->GetLimitGroup(), 1);
    EXPECT_EQ(read->GetTopologyBusType(), v >= 9 ? 1 : 0);
    EXPECT_FLOAT_EQ(read->GetDCLossMultiplier(), 1.0F);
    EXPECT_EQ(read->GetOwnerNum(), v >= 12 ? 3 : 1);
    EXPECT_EQ(read->GetUseOwnLimits(), v >= 113);
    EXPECT_EQ(read->GetOwnLowLimits().has_value(), v >= 113);
    EXPECT_FALSE(read->GetOwnHighLimits().has_value());
    EXPECT_DOUBLE_EQ(read->GetLatitude(), v >= 124 ? 45.5 : KyBusNoLatitude);
    EXPECT_DOUBLE_EQ(read->GetLongitude(), v >= 124 ? -120.25 : KyBusNoLongitude);
    EXPECT_EQ(read->GetDatum(), v >= 124 ? "WGS84" : "");
    EXPECT_EQ(read->GetPriority(), v >= 218 ? 7 : 0);
    EXPECT_FLOAT_EQ(read->GetFrequencyDeviation(), v >= 209 ? 0.25F : 0.0F);
    // What a version holds survives a second save in that version.
    EXPECT_EQ(Save(*read, v), expected);
  }
}

// Spelled out without the Put helpers, so a mistake in the record builder cannot hide here. The
// bus is left nearly bare to show the short form: type, status and limit group, shunt, position
// and own limits take no more than their flags or counts.
TEST(BusRecordTest, CurrentVersionLiteralBytes) {
  // A connected load bus with owner 3, limit group 1 and nothing else set.
  TBus bus(nullptr, "B", 7, 1, 1, KyBusTypeLoad, 1.0, 0.0, 13.8F, 0, 0);
  bus.SetOwnerNumber(3);
  const std::vector<std::uint8_t> expected = {
      0x00, 0x00, 0x00, 0x00, 0x00,                          // base record
      0x07, 0x00, 0x00, 0x00,                                // number 7
      0x01, 0x00, 'B',                                       // name
      0x07, 0x00,                                            // X, Y
      0x00, 0x00,                                            // reserved
      0xCD, 0xCC, 0x5C, 0x41,                                // 13.8 kV
      0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,        // area 1, zone 1
      0x06, 0x00, 'B',  ' ',  '1',  '3',  '.',  '8',         // long name
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,        // 1.0 pu
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        // 0 rad
      0x01,                                                  // no shunt
      0x00, 0x00, 0x00, 0x00,                                // second bus
      0x05, 0x00, 0x00, 0x80, 0x3F, 0x00,                    // marker, multiplier, topology
      0x03, 0x00,                                            // owner
      0x40, 0x00,                                            // marginal-cost flags, flags 2
      0x00, 0x00, 0x00,                                      // flags 3, no own limits
      0x00, 0x00, 0x00, 0x00,                                // priority
      0x00, 0x00, 0x00, 0x00};                               // labels
  EXPECT_EQ(Save(bus, KyCaseFileVersion), expected);
}

// Damaged or odd values must not make the read fail; the reader is expected to bring type, status
// and owner into agreement instead.
TEST(BusRecordTest, ReaderRepairsAndDefaults) {
  // Version 230 records of bus 9 "N" built by hand, X and the optional items varied.
  struct Case {
    const char* what;
    std::uint8_t x;
    std::int16_t type;
    double volt;
    std::uint8_t status;
    std::int16_t owner;
    std::uint8_t lowCount;
    std::int16_t expectType;
    std::uint8_t expectStatus;
    std::int16_t expectOwner;
  };
  // Type 4 means disconnected, so with status 1 it becomes a load bus (0), and type 2 with status
  // 0 becomes 4. The unknown type 1 turns into 0, and owner 0 into 1. Type 3 in the owner row must
  // stay as it is.
  const Case cases[] = {
      {"type 4 status 1 with voltage", 0x04, 4, 1.02, 1, 2, 0, 0, 1, 2},
      {"type 2 status 0 without voltage", 0x04, 2, 0.0, 0, 2, 0, 4, 0, 2},
      {"unknown type 1", 0x04, 1, 1.0, 1, 2, 0, 0, 1, 2},
      {"stored owner 0", 0x04, 3, 1.0, 1, 0, 0, 3, 1, 1},
      {"six low limits", 0x04, 0, 1.0, 1, 2, 6, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b;
    PutBaseRecord(b, 230);
    // X is 0x04 in every row: only the limit group is left out as default, so type and status are
    // stored and must be written at their places below.
    b.Put<std::int32_t>(9).Text16("N").Put(c.x).Put<std::uint8_t>(0).Put<std::uint16_t>(0);
    b.Put(c.type).Put(1.0F).Put<std::int32_t>(1).Put<std::int32_t>(1).Text16("N 1");
    b.Put(c.volt).Put(0.0).Put<std::uint8_t>(1).Put<std::int32_t>(0).Put(c.status);
    b.Put<std::uint8_t>(5).Put(1.0F).Put<std::uint8_t>(0).Put(c.owner);
    b.Put<std::uint8_t>(0x40).Put<std::uint8_t>(0).Put<std::uint8_t>(0);
    b.Put(c.lowCount);
    // Six limits are stored as 0.91 to 0.96, more than the four of the standard record. Index 3
    // must hold the fourth, 0.94, whatever else the count brings.
    for (int i = 1; i <= c.lowCount; ++i) b.Put(0.9F + 0.01F * static_cast<float>(i));
    b.Put<std::uint8_t>(0).Put<std::int32_t>(0);
    PutLabels(b, 230);
    std::string error;
    const auto bus = Read(b.data, 230, &error);
    ASSERT_TRUE(bus) << error;
    EXPECT_EQ(bus->GetBusType(), c.expectType);
    EXPECT_EQ(bus->GetBusStatus(), c.expectStatus);
    EXPECT_EQ(bus->GetOwnerNum(), c.expectOwner);
    if (c.lowCount > 0) {
      ASSERT_TRUE(bus->GetOwnLowLimits().has_value());
      EXPECT_FLOAT_EQ((*bus->GetOwnLowLimits())[3], 0.94F);
    }
  }
}

// Texts are UTF-8 in memory and one byte per character in the file. The name takes 7 bytes in
// memory, but its stored length is 6, because the two bytes C3 85 become the single C5; a length
// taken before the conversion would shift the rest of the record.
TEST(BusRecordTest, NamesAndTextsAreWindows1252InTheFile) {
  TBus bus(nullptr, "\xC3\x85lborg", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 10.0F, 0, 0);
  bus.SetDatum("\xE2\x82\xAC");  // euro sign
  bus.SetLatitude(10);
  const std::vector<std::uint8_t> bytes = Save(bus, KyCaseFileVersion);
  const std::vector<std::uint8_t> name = {0x06, 0x00, 0xC5, 'l', 'b', 'o', 'r', 'g'};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()), bytes.end());
  const auto read = Read(bytes, KyCaseFileVersion);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetName(), "\xC3\x85lborg");
  EXPECT_EQ(read->GetLongName(), "\xC3\x85lborg 10");
  EXPECT_EQ(read->GetDatum(), "\xE2\x82\xAC");
  // An 8-character name of an old version: a length byte and 8 bytes.
  const std::vector<std::uint8_t> old = Save(bus, 59);
  const std::vector<std::uint8_t> oldName = {6, 0xC5, 'l', 'b', 'o', 'r', 'g', 0, 0};
  // In version 59 the base record is 1 byte and the bus number 4, so the name field starts at
  // offset 5.
  EXPECT_TRUE(std::equal(oldName.begin(), oldName.end(), old.begin() + 1 + 4));
}

// Every proper prefix of a good record is tried, so the data ends once inside each field. Each
// time the reader must give an error text and leave the case without a new bus, which means a bus
// may enter the case only after its whole record was read.
TEST(BusRecordTest, TruncatedAndDamagedRecordsFailWithoutTouchingTheCase) {
  const std::vector<std::uint8_t> full = StandardRecord(KyCaseFileVersion);
  TOPFSystem ps("Case");
  for (std::size_t length = 0; length < full.size(); ++length) {
    const std::vector<std::uint8_t> part(full.begin(), full.begin() + static_cast<long>(length));
    TKyMemoryStream stream(part);
    std::string error;
    EXPECT_EQ(TBus::CreateFromCaseStream(stream, KyCaseFileVersion, false, ps, &error), nullptr)
        << "length " << length;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ps.BusCount(), 0);
  }
  // A name length beyond the record.
  std::vector<std::uint8_t> damaged = full;
  // The name's length stands after 5 base bytes and 4 of the bus number, at offsets 9 and 10. FF
  // 7F makes it 32767, far more than the record holds.
  damaged[5 + 4] = 0xFF;
  damaged[5 + 5] = 0x7F;
  std::string error;
  EXPECT_FALSE(Read(damaged, KyCaseFileVersion, &error, false));
  EXPECT_NE(error.find("name"), std::string::npos) << error;
  EXPECT_EQ(error.rfind("Bus record of bus ", 0), 0U) << error;
  // A formatting count far beyond the record.
  damaged = full;
  // Bytes 1 to 4 are the count of formatting names, here 2147483647. The reader must notice that
  // the data cannot hold so many.
  damaged[1] = 0xFF;
  damaged[2] = 0xFF;
  damaged[3] = 0xFF;
  damaged[4] = 0x7F;
  EXPECT_FALSE(Read(damaged, KyCaseFileVersion, &error, false));
  EXPECT_NE(error.find("formatting"), std::string::npos) << error;
  // A contingency violation list that does not read: a clear error.
  damaged = full;
  // Offset 16 is X: 5 base bytes, 4 of the number, 2 of the length and 5 letters come first. Bit
  // 0x10 announces a violation list, so the bytes that follow are read as one and do not fit.
  damaged[16] |= 0x10;
  EXPECT_FALSE(Read(damaged, KyCaseFileVersion, &error, false));
  EXPECT_NE(error.find("violations"), std::string::npos) << error;
  EXPECT_EQ(ps.BusCount(), 0);

  // The whole record goes in.
  TKyMemoryStream stream(full);
  TBus* bus = TBus::CreateFromCaseStream(stream, KyCaseFileVersion, false, ps, &error);
  ASSERT_NE(bus, nullptr) << error;
  EXPECT_EQ(ps.BusCount(), 1);
  EXPECT_EQ(stream.Remaining(), 0);
}

TEST(BusRecordTest, LimitGroupByte) {
  // The record keeps the group in one signed byte: numbers it cannot hold are refused, not
  // cut to their low byte (200 used to come back as -56).
  struct Case {
    std::int16_t group;
    bool accepted;
  };
  const Case cases[] = {{1, true},    {2, true},    {127, true},  {-128, true}, {-3, true},
                        {128, false}, {200, false}, {255, false}, {300, false}, {-129, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    auto bus = StandardBus();
    // Starts from 9, a value that no row uses, so a refused number is seen to leave the old group
    // in place instead of falling back to a default.
    ASSERT_TRUE(bus->SetLimitGroup(9));
    EXPECT_EQ(bus->SetLimitGroup(c.group), c.accepted);
    EXPECT_EQ(bus->SetLimitGroupWithBranches(c.group), c.accepted);
    const std::int16_t expected = c.accepted ? c.group : 9;
    EXPECT_EQ(bus->GetLimitGroup(), expected);
    const auto read = Read(Save(*bus, KyCaseFileVersion), KyCaseFileVersion);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetLimitGroup(), expected);
  }
  // A stored byte of 0xC8 is the group -56, as the format defines it.
  std::vector<std::uint8_t> bytes = StandardRecord(67);
  // Status 1, limit group 1, then the marker 5 and the multiplier 1.0.
  const std::vector<std::uint8_t> around = {0x01, 0x01, 0x05, 0x00, 0x00, 0x80, 0x3F};
  // Version 67 still stores status and limit group, right before the marker. The seven bytes are
  // searched for so that the test needs no fixed offset, and adding 1 steps over the status to the
  // group. 0xC8 is 200 unsigned, and 200 - 256 = -56.
  const auto found = std::search(bytes.begin(), bytes.end(), around.begin(), around.end());
  ASSERT_NE(found, bytes.end());
  const auto at = static_cast<std::size_t>(found - bytes.begin()) + 1;
  ASSERT_EQ(bytes[at], 1);
  bytes[at] = 0xC8;
  const auto read = Read(bytes, 67);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetLimitGroup(), -56);
}

TEST(BusRecordTest, VersionDefaultsNamedByTheRecordTable) {
  auto bus = StandardBus();
  bus->SetLimitGroup(5);
  bus->SetSecondBusNum(44);
  struct Case {
    int version;
    std::int16_t limitGroup;
    std::int32_t secondBus;
  };
  // The limit group appears in version 28 and the second bus number in 88. One version earlier the
  // stored values 5 and 44 are lost and the reader must answer the defaults 1 and 0.
  for (const Case& c : {Case{27, 1, 0}, Case{28, 5, 0}, Case{87, 5, 0}, Case{88, 5, 44}}) {
    const auto read = Read(Save(*bus, c.version), c.version);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetLimitGroup(), c.limitGroup) << c.version;
    EXPECT_EQ(read->GetSecondBusNum(), c.secondBus) << c.version;
  }
  // Area numbers beyond 16 bits cannot be saved in a version that stores 16 bits.
  bus->SetAreaNum(40000);
  TKyMemoryStream stream;
  std::string error;
  EXPECT_FALSE(bus->SaveToStream(stream, 172, &error));
  // A signed 16-bit area ends at 32767, so 40000 is refused for version 172. Nothing may have been
  // written by then, or the caller would be left with half a record in the stream; version 173 has
  // 32 bits and takes it.
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_TRUE(bus->SaveToStream(stream, 173, &error)) << error;
}

// Only the three totals are compared by value. The components are covered by the last line, where
// the bus that was read must save to the same bytes as the first.
TEST(BusRecordTest, MarginalCostsRoundTrip) {
  auto bus = StandardBus();
  bus->SetMarginalCostFlags(0x03);
  bus->SetMarginalCosts(21.5, 3.25, 0.5);
  bus->SetMarginalCostComponents(20, 1, 0.5F, 0, 0.75F);
  const auto read = Read(Save(*bus, KyCaseFileVersion), KyCaseFileVersion);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->HasMarginalCost());
  EXPECT_DOUBLE_EQ(read->GetMCMW(), 21.5);
  EXPECT_DOUBLE_EQ(read->GetMCMvar(), 3.25);
  EXPECT_DOUBLE_EQ(read->GetMCVolt(), 0.5);
  EXPECT_EQ(Save(*read, KyCaseFileVersion), Save(*bus, KyCaseFileVersion));
}

// ---- Voltages ----

// A voltage set with its angle left for later answers, after every kind of writer that can
// follow it, what the same voltage set with its angle worked out at once answers: the same
// magnitude, angle and parts, bit for bit, and the same saved record.
TEST(BusVoltageTest, AnAngleLeftForLaterIsTheAngleWorkedOutAtOnce) {
  struct Row {
    const char* Name;
    std::function<void(TBus&)> Writer;
  } rows[] = {
      {"nothing", [](TBus&) {}},
      {"the parts set again, the angle kept", [](TBus& b) { b.SetRectParts(0.9, 0.1); }},
      {"the parts from the polar values", [](TBus& b) { b.CalcRectVoltage(); }},
      {"the polar values from the parts", [](TBus& b) { b.CalcPolarVoltage(); }},
      {"a polar voltage", [](TBus& b) { b.SetVoltPolar(1.05, 0.2); }},
      {"a second step", [](TBus& b) { b.SetVoltRect(-0.3, 0.95); }},
      {"the solution data", [](TBus& b) { b.InitSolutionData(false); }},
      {"disconnected", [](TBus& b) { b.SetDisconnectedState(); }},
  };
  for (const Row& row : rows) {
    // Three kinds of voltage: an ordinary one, one on the negative real axis where the angle is
    // pi, and zero, which has no direction of its own.
    for (const auto& [e, f] : {std::pair{0.6, -0.7}, std::pair{-1.02, 0.0}, std::pair{0.0, 0.0}}) {
      TBus now(nullptr, "Alpha", 1, 1, 1, KyBusTypeLoad, 1.0, 10.0, 138.0F, 0, 0);
      TBus later(nullptr, "Alpha", 1, 1, 1, KyBusTypeLoad, 1.0, 10.0, 138.0F, 0, 0);
      now.SetVoltRect(e, f);
      later.SetVoltRectAngleLater(e, f);
      const bool secondStep = std::string(row.Name) == "a second step";
      // This row keeps both steps deferred on one bus, so the second must replace the angle still
      // pending from the first. The other rows run the same writer on both buses.
      if (secondStep) later.SetVoltRectAngleLater(-0.3, 0.95);
      if (!secondStep) row.Writer(later);
      row.Writer(now);
      const std::string where = std::string(row.Name) + " after (" + std::to_string(e) + ", " + std::to_string(f) + ")";
      EXPECT_EQ(later.GetAngleRad(), now.GetAngleRad()) << where;
      EXPECT_EQ(later.GetVoltPU(), now.GetVoltPU()) << where;
      EXPECT_EQ(later.GetBusE(), now.GetBusE()) << where;
      EXPECT_EQ(later.GetBusF(), now.GetBusF()) << where;
      EXPECT_EQ(Save(later, KyCaseFileVersion), Save(now, KyCaseFileVersion)) << where;
      later.SettleAngle();
      EXPECT_EQ(later.GetAngleRad(), now.GetAngleRad()) << where;
    }
  }
}

// ---- Keys and texts ----

TEST(BusTextTest, ConstructionDefaults) {
  // A name of blanks is replaced by the bus number, and the long name is made from that. The angle
  // of 30 is in degrees: the imaginary part is 1.0 * sin(30) = 0.5.
  TBus blank(nullptr, "   ", 1012, 1, 1, KyBusTypeLoad, 1.0, 30.0, 138.0F, 0, 0);
  EXPECT_EQ(blank.GetName(), "1012");
  EXPECT_EQ(blank.GetLongName(), "1012 138");
  EXPECT_NEAR(blank.GetBusF(), 0.5, 1e-12);
  EXPECT_EQ(blank.GetOwnerNum(), 1);
  EXPECT_EQ(blank.GetLimitGroup(), 1);
  EXPECT_TRUE(blank.GetRegulationAllowed());
  EXPECT_EQ(blank.ViolationCount(), 0);
  EXPECT_EQ(blank.GetRepresentativeBus(), &blank);
  blank.SetDisconnectedState();
  EXPECT_EQ(blank.GetBusType(), KyBusTypeDisconnected);
  EXPECT_EQ(blank.GetBusE(), 0.0);
  blank.SetVoltageEntered(true);  // refused while the magnitude is 0
  EXPECT_FALSE(blank.GetVoltageEntered());
}

// A bus that keeps no long name of its own answers the default of its name and kV; every
// writer of the name or the kV keeps the long name the bus had, as a long name made when the
// bus was made would stay.
TEST(BusTextTest, LongNameStaysThroughEveryWriterOfTheNameAndTheKV) {
  struct Case {
    const char* writer;
    void (*write)(TBus&);
  } cases[] = {
      {"SetName", [](TBus& b) { b.SetName("Beta"); }},
      {"SetNomVolt", [](TBus& b) { b.SetNomVolt(230.0F); }},
      {"BusName field", [](TBus& b) { EXPECT_TRUE(b.PutData(2, "Beta")); }},
      {"BusNomVolt field", [](TBus& b) { EXPECT_TRUE(b.PutData(busfield::BusNomVolt, "230")); }},
      {"AssignData", [](TBus& b) {
         // The source dies when the lambda returns, before the long name is asked for, so the
         // target must hold texts of its own.
         const TBus other(nullptr, "Beta", 7, 1, 1, KyBusTypeLoad, 1.0, 0.0, 230.0F, 0, 0);
         b.AssignData(other);
       }},
  };
  // Each writer meets three buses: one that was never given a long name, one given a text equal to
  // its default, and one with a different text. The second is the tricky one, since a default that
  // is merely recomputed would change to the new name or kV.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    TBus plain(nullptr, "Alpha", 1012, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
    c.write(plain);
    if (std::string(c.writer) == "AssignData") {
      EXPECT_EQ(plain.GetLongName(), "Beta 230");  // the source's, which it kept as its default
    } else {
      EXPECT_EQ(plain.GetLongName(), "Alpha 138");
    }
    // A long name given as the default of the name and kV of the moment is kept as well.
    TBus given(nullptr, "Alpha", 1012, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
    EXPECT_TRUE(given.PutData(busfield::BusLongName, "Alpha 138"));
    c.write(given);
    EXPECT_EQ(given.GetLongName(), std::string(c.writer) == "AssignData" ? "Beta 230" : "Alpha 138");
    TBus own(nullptr, "Alpha", 1012, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
    own.SetLongName("Alpha long");
    c.write(own);
    EXPECT_EQ(own.GetLongName(), std::string(c.writer) == "AssignData" ? "Beta 230" : "Alpha long");
    EXPECT_EQ(own.SGGetField(busfield::BusLongName, 0, 0, 0), own.GetLongName());
  }
}

TEST(BusTextTest, WhoAmIStyles) {
  TBus alpha(nullptr, "Alpha", 1012, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
  TBus low(nullptr, "Alpha", 1012, 1, 1, KyBusTypeLoad, 1.0, 0.0, 13.8F, 0, 0);
  struct Case {
    const TBus* bus;
    int style;
    int width;
    const char* expected;
  };
  // The width pads the number only, so style 1 with width 6 gives two blanks before 1012. The kV
  // has one decimal in five places, hence the blank in "Alpha_ 13.8".
  const Case cases[] = {{&alpha, 0, 0, "Alpha"},
                        {&alpha, 1, 0, "1012"},
                        {&alpha, 1, 6, "  1012"},
                        {&alpha, 2, 0, "Alpha (1012)"},
                        {&alpha, 3, 0, "1012 (Alpha)"},
                        {&alpha, 4, 0, "Alpha_138.0"},
                        {&low, 4, 0, "Alpha_ 13.8"},
                        {&alpha, 5, 0, "1012_138.0"},
                        {&alpha, 6, 0, "Alpha_138.0 (1012)"},
                        {&alpha, 7, 6, "  1012 (Alpha_138.0)"}};
  for (const Case& c : cases) EXPECT_EQ(c.bus->whoAmI(c.style, c.width), c.expected);
  EXPECT_EQ(alpha.GetNameWithKV(true), "Alpha KV=138.0");
  EXPECT_EQ(alpha.DescribeWithKV(false, true, true), "1012  (Alpha KV=138.0)");
  EXPECT_EQ(alpha.DescribeWithKV(false, false, false), "Alpha    ( 1012)");
}

TEST(BusTextTest, IdentifierKeyTextsQuoteInnerQuotes) {
  TBus oneil(nullptr, "O'Neil", 7, 1, 1, KyBusTypeLoad, 1.0, 0.0, 13.8F, 0, 0);
  TBus quoted(nullptr, "Big \"A\"", 8, 1, 1, KyBusTypeLoad, 1.0, 0.0, 345.0F, 0, 0);
  EXPECT_EQ(oneil.GetIdentifierKeyText(0, '"'), "7");
  EXPECT_EQ(oneil.GetIdentifierKeyText(1, '\''), "'O''Neil_ 13.80'");
  EXPECT_EQ(oneil.GetIdentifierKeyText(1, '"'), "\"O'Neil_ 13.80\"");
  EXPECT_EQ(quoted.GetIdentifierKeyText(1, '\''), "'Big \"\"A\"\"_345.00'");
  EXPECT_EQ(quoted.GetIdentifierKeyText(1, '"'), "\"Big \"\"A\"\"_345.00\"");
  EXPECT_EQ(oneil.GetIdentifierKeyText(2, '\''), "7");  // no label: the number
}

class BusCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ps_.InsertBus(new TBus(&ps_, "Alpha", 1012, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false);
    ps_.InsertBus(new TBus(&ps_, "O'Neil", 7, 1, 1, KyBusTypeLoad, 1.0, 0.0, 13.8F, 0, 0), false);
    // Bus 5 is named "99", a name that looks like a number, so a lookup can be seen to prefer the
    // name over the number.
    ps_.InsertBus(new TBus(&ps_, "99", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 13.8F, 0, 0), false);
  }
  TOPFSystem ps_{"Case"};
};

TEST_F(BusCaseTest, FindByDescription) {
  struct Case {
    const char* text;
    int style;
    int expectedNumber;  // 0: none
    int expectedStyle;
  };
  // The style is only where the search starts: "1012" asked for as a name is found as a number and
  // the style comes back as 1, and "Alpha" asked for as a number comes back as 0. If nothing
  // matches, the style keeps its value.
  const Case cases[] = {{"Alpha", 0, 1012, 0},       {"alpha", 0, 1012, 0},
                        {"1012", 1, 1012, 1},        {"Alpha (1012)", 2, 1012, 2},
                        {"1012 (Alpha)", 3, 1012, 3}, {"1012", 0, 1012, 1},
                        {"Alpha", 1, 1012, 0},       {"99", 0, 5, 0},
                        {"Nobody", 0, 0, 0},         {"Nobody (3)", 2, 0, 2}};
  for (const Case& c : cases) {
    // Text and style are both changed by the search, so each row works on copies.
    std::string text = c.text;
    int style = c.style;
    TBus* bus = TBus::FindByDescription(text, style, &ps_);
    EXPECT_EQ(bus ? bus->GetBusNum() : 0, c.expectedNumber) << c.text;
    EXPECT_EQ(style, c.expectedStyle) << c.text;
  }
  std::string text = "Alpha";
  int style = 0;
  EXPECT_EQ(TBus::FindByDescription(text, style, nullptr), nullptr);
  // The text is put into upper case even though the null case ends the search without a result.
  EXPECT_EQ(text, "ALPHA");
}

TEST_F(BusCaseTest, KeysThroughTheModel) {
  TBus* alpha = ps_.GetBusByNumber(1012);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->CompareTo(*ps_.GetBusByNumber(7)), 1);
  EXPECT_EQ(ps_.GetBusByNumber(7)->CompareTo(*alpha), -1);
  EXPECT_NE(alpha->GetIdentifierText().find("1012"), std::string::npos);
  EXPECT_NE(alpha->GetKeyText().find("Alpha_138.00"), std::string::npos);
  // Labels make the label key text.
  ps_.CreateLabelManager();
  TBus* oneil = ps_.GetBusByNumber(7);
  // The label manager has to exist before labels can be set. This label holds both kinds of quote,
  // so the key texts below show the doubling rules on labels too.
  ps_.LabelManager()->SetLabels(oneil, "O'Neil \"1\"", false);
  EXPECT_EQ(oneil->GetIdentifierKeyText(2, '\''), "'O''Neil \"\"1\"\"'");
  // The labels travel with the case-file record.
  TOPFSystem other("Other");
  // The second case gets its own label manager before the copy is made, so the labels in the
  // record have somewhere to go when it is read.
  other.CreateLabelManager();
  std::string error;
  TBus* copy = oneil->CreateCopy(other, &error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(copy->GetIdentifierKeyText(2, '"'), "\"O'Neil \"\"1\"\"\"");
  EXPECT_EQ(other.BusCount(), 1);
}

TEST_F(BusCaseTest, CaseStreamReturnsTheExistingBusWhenAsked) {
  TBus* alpha = ps_.GetBusByNumber(1012);
  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(alpha->SaveToStream(stream, KyCaseFileVersion, &error)) << error;
  stream.SetPosition(0);
  EXPECT_EQ(TBus::CreateFromCaseStream(stream, KyCaseFileVersion, true, ps_, &error), alpha);
  EXPECT_EQ(ps_.BusCount(), 3);
  // Although the existing bus is returned and none is added, the record must be read to its end,
  // or a following record would be read from the wrong place.
  EXPECT_EQ(stream.Remaining(), 0);
}

TEST_F(BusCaseTest, FieldsThroughTheObjectProtocol) {
  TBus* alpha = ps_.GetBusByNumber(1012);
  EXPECT_EQ(alpha->SGGetField(1, 0, 0, 0), " 1012");                // BusNum, 5 wide
  EXPECT_EQ(alpha->SGGetField(980, 0, 0, 0), "Alpha_138.00");       // BusName_NomVolt
  EXPECT_TRUE(alpha->PutData(2, "  Beta "));                        // BusName
  EXPECT_EQ(alpha->GetName(), "Beta");
  EXPECT_EQ(ps_.GetBusByName("beta"), alpha);
  EXPECT_TRUE(alpha->PutData(3, "1.05"));                           // BusPUVolt
  EXPECT_DOUBLE_EQ(alpha->GetVoltPU(), 1.05);
  // Writing the magnitude must also renew the rectangular parts: at angle 0 the real part becomes
  // 1.05. Turning the angle to 90 degrees then moves the whole 1.05 to the imaginary part.
  EXPECT_DOUBLE_EQ(alpha->GetBusE(), 1.05);
  EXPECT_TRUE(alpha->PutData(6, "90"));                             // BusAngle
  EXPECT_NEAR(alpha->GetBusF(), 1.05, 1e-12);
  EXPECT_FALSE(alpha->PutData(3, "abc"));                           // no number: refused
  EXPECT_DOUBLE_EQ(alpha->GetVoltPU(), 1.05);
  EXPECT_FALSE(alpha->PutData(1, "55"));                            // the key is not written
  EXPECT_EQ(alpha->GetBusNum(), 1012);
  EXPECT_EQ(alpha->EnterAuthorityLevel(1, 0), -1);                  // renumbering is a case tool
  // Static so that the lambda can count without a capture, as a plain function pointer needs. The
  // former beep function is put back right after the call, since later tests share it.
  static int beeps = 0;
  TKyBeepFunction old = SetKyBeepFunction([] { ++beeps; });
  alpha->PutData(304, "0");                                         // OwnerNum 0 changes nothing
  SetKyBeepFunction(old);
  EXPECT_EQ(beeps, 0);
  EXPECT_EQ(alpha->GetOwnerNum(), 1);
  EXPECT_EQ(alpha->objectName(), "Bus");
  const auto keys = alpha->Class().GetPrimaryKeyFields();
  ASSERT_EQ(keys.size(), 1U);
  EXPECT_EQ(keys[0].FieldType, 1);
}

TEST_F(BusCaseTest, AssignCopiesDataAndJoinsTheSameSubstation) {
  TBus* source = ps_.GetBusByNumber(1012);
  source->SetExternal(true);
  source->SetSkipLoadToShunt(true);
  source->SetOwnHighLimit(2, 1.05F);
  source->SetLatitude(40);
  source->SetLongitude(-100);
  ps_.SetBusSubstationByNumber(source, 5, false, TPowerSystem::KyEmptiedSubstationKeep, "", "S5");
  ASSERT_NE(source->GetSubstation(), nullptr);

  TOPFSystem other("Other");
  auto* target = new TBus(&other, "T", 3, 1, 1, KyBusTypeLoad, 1.0, 0.0, 10.0F, 0, 0);
  other.InsertBus(target, false);
  // Both cases have their own substation 5. The target must join the one in its own case, matched
  // by number, and not keep a pointer into the source's case.
  other.AddSubstation(nullptr, 5, "", "Other S5");
  // Gives the target a connection beforehand so that the later check shows the assignment drops
  // it.
  target->AddConnection(0, source, source);
  target->AssignData(*source);
  EXPECT_EQ(target->GetBusNum(), 1012);
  EXPECT_EQ(target->GetName(), "Alpha");
  EXPECT_TRUE(target->IsExternal());
  EXPECT_TRUE(target->GetSkipLoadToShunt());
  ASSERT_TRUE(target->GetOwnHighLimits().has_value());
  // The setter counts limits from 1 and the stored array from 0, so limit 2 is found at index 1.
  EXPECT_FLOAT_EQ((*target->GetOwnHighLimits())[1], 1.05F);
  EXPECT_TRUE(target->Connections().empty());
  ASSERT_NE(target->GetSubstation(), nullptr);
  EXPECT_NE(target->GetSubstation(), source->GetSubstation());
  EXPECT_TRUE(target->IsRelatedGroup(target->GetSubstation()));
  EXPECT_FALSE(target->IsRelatedGroup(source->GetSubstation()));

  const auto own = target->GetCentroidPosition(0, nullptr);
  EXPECT_TRUE(own.Found);
  EXPECT_DOUBLE_EQ(own.Y, 40.0);
  target->SetLatitude(KyBusNoLatitude);
  EXPECT_FALSE(target->GetCentroidPosition(0, nullptr).Found);  // the substation has none
}

// Connections must be ordered by far bus number after every insertion. 4000 draws from 1000
// numbers are bound to repeat some, so neighbours may be equal and the order check allows it. The
// seed is fixed, which gives the same sequence on each run.
TEST(BusConnectionTest, ManyConnectionsStaySortedByFarBus) {
  TBus hub(nullptr, "Hub", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
  std::vector<std::unique_ptr<TBus>> far;
  std::mt19937 random(7);
  for (int i = 0; i < 4000; ++i) {
    const int number = 2 + static_cast<int>(random() % 1000);
    far.push_back(std::make_unique<TBus>(nullptr, "F", number, 1, 1, KyBusTypeLoad, 1.0, 0.0,
                                         138.0F, 0, 0));
    hub.AddConnection(0, far.back().get(), far.back().get());
  }
  ASSERT_EQ(hub.Connections().size(), 4000U);
  for (std::size_t i = 1; i < hub.Connections().size(); ++i)
    ASSERT_LE(hub.Connections()[i - 1].FarBus->GetBusNum(),
              hub.Connections()[i].FarBus->GetBusNum());
  // Every second far bus is removed by its pointer, 2000 of 4000, though others may share its
  // number. Removing the first one again must answer false and leave the count at 2000.
  for (std::size_t i = 0; i < far.size(); i += 2) EXPECT_TRUE(hub.RemoveConnection(far[i].get()));
  EXPECT_FALSE(hub.RemoveConnection(far[0].get()));
  EXPECT_EQ(hub.Connections().size(), 2000U);
}

// ---- Ownership ----

class TCountedLoad : public TBusLoad {
 public:
  // Counts destructions through a reference, so the counter has to outlive every load that refers
  // to it; the test declares it outside the inner blocks for that reason.
  TCountedLoad(TBus* bus, const char* id, int& freed)
      : TBusLoad(id, 1, bus, 1, 1, 0.1F, 0, 0, 0, 0, 0, 1, 1), freed_(freed) {}
  ~TCountedLoad() override { ++freed_; }

 private:
  int& freed_;
};

// The bus owns its loads; the case owns the generators, which a bus only refers to.
TEST(BusOwnershipTest, LoadsGoWithTheirBus) {
  int freed = 0;
  {
    TBus loose(nullptr, "Loose", 7, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
    // The loads come from new and are never deleted by the test, so the count of 2 after the block
    // can only come from the bus's destructor.
    for (const char* id : {"1", "2"}) loose.LoadChain().push_back(new TCountedLoad(&loose, id, freed));
  }
  EXPECT_EQ(freed, 2);
  {
    TPowerSystem ps("Owner");
    TBus* bus = ps.GetBus(
        ps.InsertBus(new TBus(&ps, "One", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    ASSERT_NE(bus, nullptr);
    // Here the case destroys the bus and the bus its load, which adds one more to the earlier two.
    bus->LoadChain().push_back(new TCountedLoad(bus, "1", freed));
  }
  EXPECT_EQ(freed, 3);
}

}  // namespace bus_test
}  // namespace ky
