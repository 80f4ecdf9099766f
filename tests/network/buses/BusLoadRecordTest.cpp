// The load's record in the native case file, byte for byte against fixtures built by hand
// from the record layout, for the current version and the older versions it reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/GenBid.h"
#include "network/RecordBytes.h"

namespace ky {
namespace bus_load_record_test {

// Builds names such as "B12" from the number, so that buses 12 and 13 differ in name as well as in
// number.
std::string BusName(int number) {
  std::string name = "B";
  name += std::to_string(number);
  return name;
}

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

// Each test starts with a fresh pair of cases. ps_ holds buses 12 and 13, and other_ stays empty
// until a test adds a bus. The cases' loads are raw pointers hung on a bus chain, and the fixture
// deletes them, so a load made on the stack must never be pushed onto a chain.
class BusLoadRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Bus 12 is the number written in the hand-built records. Its area 3 and zone 4 are the values
    // a load gets back when its record leaves them out.
    bus_ = AddBus(ps_, 12, 3, 4);
    AddBus(ps_, 13, 3, 4);
  }
  void TearDown() override {
    FreeLoads(ps_);
    FreeLoads(other_);
  }
  // Returns the bus found at the index InsertBus gives back, so later code works with the object
  // the case holds.
  static TBus* AddBus(TPowerSystem& ps, int number, int area, int zone) {
    auto* bus = new TBus(&ps, BusName(number), number, area, zone, KyBusTypeLoad,
                         1.0, 0.0, 138.0F, 0, 0);
    return ps.GetBus(ps.InsertBus(bus, true));
  }
  // Deletes the loads and then empties the chain, so no bus keeps a dangling pointer. A second
  // call finds empty chains and does nothing, which lets tests free loads halfway and TearDown run
  // it again.
  static void FreeLoads(TPowerSystem& ps) {
    for (TBus* bus : ps.Buses()) {
      for (TBusLoad* load : bus->Loads()) delete load;
      bus->LoadChain().clear();
    }
  }
  // Area 3, zone 4, status 1 and scales of 1 match the bus and the defaults, so such a load is
  // written in the short form with the defaults flag set.
  TBusLoad* AddLoad(const std::string& id, float smw, float smvar) {
    auto* load = new TBusLoad(id, 1, bus_, 3, 4, smw, smvar, 0, 0, 0, 0, 1.0F, 1.0F);
    bus_->LoadChain().push_back(load);
    return load;
  }
  // A load with every optional item in use.
  TBusLoad* AddFullLoad() {
    // Status 0, area 7, zone 8 and scales 1.5 and 0.75 all differ from the defaults, so the record
    // has to carry them one by one.
    auto* load = new TBusLoad("A", 0, bus_, 7, 8, 0.5F, 0.25F, 0.1F, -0.1F, 0.2F, 0.05F, 1.5F,
                              0.75F);
    load->SetOwnerNum(5);
    load->SetAGC(false);
    load->SetOPFControl(true);
    load->SetFixedCost(2.0F);
    // Differs from the 0.8 the constructor derives from the MW parts (0.5 + 0.1 + 0.2), so a
    // reader that lost the stored maximum would show.
    load->SetMWMax(0.9F);
    // The MW minimum and the extra cost are zero, and the cost mask then has no bit for either of
    // them.
    load->SetMWMin(0.0F);
    load->SetExtraOMCost(0.0F);
    load->SetCostMultiplier(1.25F);
    // The curve is built from its tail, since each point takes its successor as the last argument:
    // 0.0 at price 40, followed by 0.6 at price 20.
    auto* second = new TGenBid(load, 0.6F, 20.0F, nullptr);
    load->BenefitCurve() = new TGenBid(load, 0.0F, 40.0F, second);
    bus_->LoadChain().push_back(load);
    return load;
  }
  // A failed save is recorded but does not stop the test. The caller then compares whatever bytes
  // were written up to that point.
  static std::vector<std::uint8_t> Write(const TBusLoad& load, int version) {
    TKyMemoryStream out;
    std::string error;
    EXPECT_TRUE(load.SaveToStream(out, version, &error)) << error;
    return out.Bytes();
  }
  // Reads one record into ps_ and, when a load comes back, requires that the whole record was used
  // up. Bytes left over would make whatever follows in a file start at the wrong place. For a
  // refused record the position is not checked. Without an error pointer the message goes to a
  // local string and is dropped.
  TBusLoad* Read(const std::vector<std::uint8_t>& bytes, int version, bool merge = false,
                 std::string* error = nullptr) {
    TKyMemoryStream in(bytes);
    std::string local;
    TBusLoad* load = TBusLoad::ReadIntoCase(in, version, true, merge, ps_, error ? error : &local);
    if (load) {
      EXPECT_EQ(in.Remaining(), 0) << "version " << version;
    }
    return load;
  }

  TOPFSystem ps_{"Records"};
  TOPFSystem other_{"Other"};
  TBus* bus_ = nullptr;
};

// ---- The current version ----

TEST_F(BusLoadRecordTest, DefaultLoadOmitsItsAreaStatusAndScales) {
  TBusLoad* load = AddLoad("1", 0.5F, 0.2F);
  // The maximum of 0.5 is the constructor's sum of the MW parts, here just the constant-power
  // part. It is the sole cost item in use, so the mask is 0x02 and one float follows. The cost
  // multiplier of 1 is left out.
  const std::vector<std::uint8_t> expected =
      TRecordBytes()
          .Append(EmptyElementPart(230))
          .U8(0)                    // no reserve offer
          .I32(12)                  // bus
          .Id("1 ", 2)         // ID
          .U8(1)                    // defaults flag
          .F32(0.5F).F32(0.2F)      // constant power part
          .U8(0)                    // no current or impedance part
          .U16(0).U8(0)             // reserved items
          .U16(0)                   // owner
          .U8(1)                    // AGC
          .U8(0x02).F32(0.5F)       // cost mask: MW maximum only
          .I32(0).U8(0)             // empty benefit curve
          .U8(0)                    // piecewise linear
          .Append(EmptyLabels(230))
          .Bytes();
  EXPECT_EQ(Write(*load, 230), expected);

  // Merging is off, so the load just written must go first. Its ID "1 " on bus 12 would otherwise
  // make the read fail as a duplicate.
  FreeLoads(ps_);
  TBusLoad* back = Read(expected, 230);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetBus(), bus_);
  EXPECT_EQ(back->GetID(), "1 ");
  EXPECT_EQ(back->GetAreaNum(), 3);  // taken from the bus
  EXPECT_EQ(back->GetZoneNum(), 4);
  // Neither the status nor the scales are in this record. The set defaults flag stands for a
  // closed load with scales of 1.
  EXPECT_EQ(back->GetLoadStatus(), 1);
  EXPECT_FLOAT_EQ(back->GetOwnMWScale(), 1.0F);
  EXPECT_FLOAT_EQ(back->GetSMW(), 0.5F);
  EXPECT_FLOAT_EQ(back->GetSMvar(), 0.2F);
  EXPECT_FLOAT_EQ(back->GetMWMax(), 0.5F);
  EXPECT_TRUE(back->GetAGC());
  EXPECT_EQ(bus_->Loads().size(), 1U);
}

TEST_F(BusLoadRecordTest, FullLoadAtTheCurrentVersion) {
  TBusLoad* load = AddFullLoad();
  // With the defaults flag at 0, the area, zone, status and both scales follow the ID. The cost
  // mask is 0x01 | 0x02 | 0x10 = 0x13 for the fixed cost, the MW maximum and the multiplier, and
  // the floats follow in the order of their bits.
  const std::vector<std::uint8_t> expected =
      TRecordBytes()
          .Append(EmptyElementPart(230))
          .U8(0)
          .I32(12)
          .Id("A ", 2)
          .U8(0)                                  // not the defaults
          .I32(7).I32(8)                          // own area and zone
          .U8(0)                                  // open
          .F32(1.5F).F32(0.75F)                   // scales
          .F32(0.5F).F32(0.25F)
          .U8(1).F32(0.1F).F32(-0.1F).F32(0.2F).F32(0.05F)
          .U16(0).U8(0)
          .U16(5)
          .U8(0x02)                               // OPF control, no AGC
          .U8(0x01 | 0x02 | 0x10).F32(2.0F).F32(0.9F).F32(1.25F)
          .I32(2).U8(0).F32(0.0F).F32(40.0F).F32(0.6F).F32(20.0F)
          .U8(0)
          .Append(EmptyLabels(230))
          .Bytes();
  EXPECT_EQ(Write(*load, 230), expected);

  FreeLoads(ps_);
  TBusLoad* back = Read(expected, 230);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAreaNum(), 7);
  EXPECT_EQ(back->GetZoneNum(), 8);
  EXPECT_EQ(back->GetLoadStatus(), 0);
  EXPECT_FLOAT_EQ(back->GetOwnMvarScale(), 0.75F);
  EXPECT_FLOAT_EQ(back->GetIMvar(), -0.1F);
  EXPECT_FLOAT_EQ(back->GetZMvar(), 0.05F);
  EXPECT_EQ(back->GetOwnerNum(), 5);
  EXPECT_FALSE(back->GetAGC());
  EXPECT_TRUE(back->GetOPFControl());
  EXPECT_FLOAT_EQ(back->GetFixedCost(), 2.0F);
  EXPECT_FLOAT_EQ(back->GetMWMax(), 0.9F);
  EXPECT_FLOAT_EQ(back->GetMWMin(), 0.0F);
  EXPECT_EQ(back->GetExtraOMCost(), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(back->GetCostMultiplier()), 1.25F);
  ASSERT_EQ(back->GetCostCurvePoints(), 2);
  EXPECT_FLOAT_EQ(back->GetBenefitCurve()->Next()->GetMW(), 0.6F);
  // Writing the load that was read must give the same bytes again. This also covers items that
  // have no getter check above, such as the first curve point.
  EXPECT_EQ(Write(*back, 230), expected);
}

// ---- Older versions, written and read ----

// The full load's record for a version between 87 and 172: the same items with 16-bit
// area and zone numbers.
std::vector<std::uint8_t> FullRecord(int version) {
  // Builds the expected bytes by the version gates below, which the test calls with versions from
  // 60 to 173. Each gate changes the length or the meaning of what follows, so the order of the
  // calls is the layout itself.
  TRecordBytes b;
  b.Append(EmptyElementPart(version));
  // From version 184 a byte for the reserve offer stands ahead of the bus number.
  if (version >= 184) b.U8(0);
  b.I32(12).Id("A ", 2).U8(0);
  // Version 173 is the first with 32-bit area and zone numbers, which makes the record four bytes
  // longer than at 172.
  if (version > 172)
    b.I32(7).I32(8);
  else
    b.I16(7).I16(8);
  b.U8(0).F32(1.5F).F32(0.75F).F32(0.5F).F32(0.25F);
  b.U8(1).F32(0.1F).F32(-0.1F).F32(0.2F).F32(0.05F);
  b.U16(0).U8(0).U16(5);
  // AGC is off in this load, so its bit 0x01 is clear. The OPF control bit 0x02 exists from
  // version 111, so at 110 the byte is 0 and the setting is lost.
  b.U8(version > 110 ? 0x02 : 0x00);
  // From version 87 a mask says which cost items follow. Up to 86 there are three plain floats
  // with no mask, and the multiplier of 1.25 has no place in the record.
  if (version > 86)
    b.U8(0x13).F32(2.0F).F32(0.9F).F32(1.25F);
  else
    b.F32(2.0F).F32(0.9F).F32(0.0F);
  // From version 72 one byte follows the count and the points are pairs of MW and price. Up to 71
  // there is no such byte, but each point ends with a 32-bit zero. Two points take 21 bytes in the
  // newer form and 28 in the older one.
  if (version > 71)
    b.I32(2).U8(0).F32(0.0F).F32(40.0F).F32(0.6F).F32(20.0F);
  else
    b.I32(2).F32(0.0F).F32(40.0F).I32(0).F32(0.6F).F32(20.0F).I32(0);
  // The byte for the benefit model exists from version 85.
  if (version >= 85) b.U8(0);
  b.Append(EmptyLabels(version));
  return b.Bytes();
}

TEST_F(BusLoadRecordTest, VersionThresholdsOfTheFullRecord) {
  TBusLoad* load = AddFullLoad();
  // The versions sit in pairs on both sides of a gate: 173 and 172, 111 and 110, 87 and 86, 85 and
  // 84, 72 and 71. Version 60 is an older one that still has costs.
  for (int version : {173, 172, 111, 110, 87, 86, 85, 84, 72, 71, 60}) {
    SCOPED_TRACE(version);
    const std::vector<std::uint8_t> expected = FullRecord(version);
    EXPECT_EQ(Write(*load, version), expected);

    TKyMemoryStream in(expected);
    std::string error;
    std::int32_t busNumber = 0;
    // Creates the load without hanging it on a bus and reports the bus number separately. The full
    // load with the same ID can therefore stay on bus 12, and the unique_ptr owns the new one.
    std::unique_ptr<TBusLoad> back =
        TBusLoad::CreateFromStream(in, &ps_, busNumber, version, &error);
    ASSERT_NE(back, nullptr) << error;
    // The labels close the record and are read in a second step. The check for remaining bytes
    // holds only after it.
    ASSERT_TRUE(back->ReadLabels(in, version, &ps_, &error)) << error;
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(busNumber, 12);
    EXPECT_EQ(back->GetAreaNum(), 7);
    EXPECT_EQ(back->GetOPFControl(), version > 110);
    EXPECT_FALSE(back->GetAGC());
    EXPECT_FLOAT_EQ(back->GetMWMax(), 0.9F);
    // Before the cost mask the multiplier and the extra cost keep their starting values.
    EXPECT_FLOAT_EQ(static_cast<float>(back->GetCostMultiplier()), version > 86 ? 1.25F : 1.0F);
    EXPECT_EQ(back->GetExtraOMCost(), 0);
    EXPECT_EQ(back->GetCostCurvePoints(), 2);
    // Versions up to 84 store no model, yet a load read with its curve counts as piecewise linear
    // there too.
    EXPECT_EQ(back->GetBenefitModel(), KyLoadBenefitPiecewiseLinear);
  }
}

TEST_F(BusLoadRecordTest, Version50HasNoCostsAndNoBenefitModel) {
  // The ID is stored with a single character and comes back padded to two. Area 7 and zone 8
  // differ from the bus's 3 and 4 to show that they are not kept.
  const std::vector<std::uint8_t> bytes = TRecordBytes()
                                              .Append(EmptyElementPart(50))
                                              .I32(12)
                                              .Id("B", 1)
                                              .U8(0)
                                              .I16(7).I16(8)  // read, then dropped
                                              .U8(1).F32(1.0F).F32(1.0F)
                                              .F32(0.3F).F32(0.1F)
                                              .U8(0)
                                              .U16(0).U8(0).U16(0)
                                              .U8(0x01)
                                              .Append(EmptyLabels(50))
                                              .Bytes();
  TBusLoad* back = Read(bytes, 50);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetID(), "B ");
  EXPECT_EQ(back->GetAreaNum(), 3);  // 52 and older: the bus's
  EXPECT_EQ(back->GetZoneNum(), 4);
  // The record has no cost items, and the maximum is then 0, not the 0.3 of the constant-power
  // part.
  EXPECT_EQ(back->GetMWMax(), 0);
  EXPECT_EQ(back->GetBenefitCurve(), nullptr);
  EXPECT_EQ(back->GetBenefitModel(), KyLoadBenefitNone);
  // Written back, the bus's area and zone make it a defaults record.
  const std::vector<std::uint8_t> written = TRecordBytes()
                                                .Append(EmptyElementPart(50))
                                                .I32(12)
                                                .Id("B ", 2)
                                                .U8(1)
                                                .F32(0.3F).F32(0.1F)
                                                .U8(0)
                                                .U16(0).U8(0).U16(0)
                                                .U8(0x01)
                                                .Append(EmptyLabels(50))
                                                .Bytes();
  // The bytes differ from those read. The ID now has two characters, and the area, zone, status
  // and scales (2 + 2 + 1 + 4 + 4 = 13 bytes) give way to the defaults flag.
  EXPECT_EQ(Write(*back, 50), written);
}

TEST_F(BusLoadRecordTest, EarlyVersionsReadTheirShorterRecords) {
  struct Case {
    int version;
    std::vector<std::uint8_t> bytes;
    const char* id;
    std::uint16_t owner;
  };
  // The versions run downwards and each record drops an item the newer ones have. All of them
  // describe the same closed load of 0.3 and 0.1 on bus 12, so one set of checks serves the whole
  // table.
  const Case cases[] = {
      // 48: no flag byte (AGC yes).
      {48, TRecordBytes().Append(EmptyElementPart(48)).I32(12).Id("C ", 2).U8(1)
               .F32(0.3F).F32(0.1F).U8(0).U16(0).U8(0).U16(9).Append(EmptyLabels(48)).Bytes(),
       "C ", 9},
      // 22: no element part; 11: no owner; 9: no reserved word; 8: no reserved list.
      {22, TRecordBytes().I32(12).Id("22", 2).U8(1).F32(0.3F).F32(0.1F).U8(0)
               .U16(0).U8(2).U8(0xAA).U8(0xBB).U16(4).Bytes(),
       "22", 4},
      {11, TRecordBytes().I32(12).Id("11", 2).U8(1).F32(0.3F).F32(0.1F).U8(0)
               .U16(0).U8(0).Bytes(),
       "11", 0},
      {9, TRecordBytes().I32(12).Id("9 ", 2).U8(1).F32(0.3F).F32(0.1F).U8(0).U8(0).Bytes(),
       "9 ", 0},
      {8, TRecordBytes().I32(12).Id("8 ", 2).U8(1).F32(0.3F).F32(0.1F).U8(0).Bytes(),
       "8 ", 0},
      // 7 and 3: no defaults flag, so area, zone, status and scales follow.
      {7, TRecordBytes().I32(12).Id("7 ", 2).I16(3).I16(4).U8(1).F32(1.0F).F32(1.0F)
              .F32(0.3F).F32(0.1F).U8(0).Bytes(),
       "7 ", 0},
      {3, TRecordBytes().I32(12).Id("", 0).I16(3).I16(4).U8(1).F32(1.0F).F32(1.0F)
              .F32(0.3F).F32(0.1F).U8(0).Bytes(),
       "1 ", 0},
      // 2: one ID character, the area, the constant-power part and the status.
      {2, TRecordBytes().I32(12).U8('7').I16(3).F32(0.3F).F32(0.1F).U8(1).Bytes(), "7 ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Clears the load of the previous round, so each record is read into an empty bus.
    FreeLoads(ps_);
    TBusLoad* back = Read(c.bytes, c.version);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetID(), c.id);
    EXPECT_EQ(back->GetOwnerNum(), c.owner);
    EXPECT_EQ(back->GetLoadStatus(), 1);
    EXPECT_FLOAT_EQ(back->GetSMW(), 0.3F);
    EXPECT_FLOAT_EQ(back->GetSMvar(), 0.1F);
    // None of these versions stores the flag byte, so AGC takes its default of on.
    EXPECT_TRUE(back->GetAGC());
    EXPECT_EQ(back->GetAreaNum(), 3);
    EXPECT_EQ(back->GetBenefitModel(), KyLoadBenefitNone);
    // The writer applies the same gates: the record of the version comes back.
    if (c.version != 22 && c.version != 3) {
      EXPECT_EQ(Write(*back, c.version), c.bytes);
    }
  }
}

TEST_F(BusLoadRecordTest, IDIsWindows1252InTheFile) {
  // In memory the ID is UTF-8. The two bytes C3 A9 count as one character, so a single blank is
  // added and the string is three bytes long. In the file the same ID is E9 and a blank.
  TBusLoad* load = AddLoad("\xC3\xA9", 0.5F, 0.2F);  // e acute, one character
  EXPECT_EQ(load->GetID(), "\xC3\xA9 ");
  const std::vector<std::uint8_t> bytes = Write(*load, 230);
  const std::vector<std::uint8_t> idBytes = TRecordBytes().Id("\xE9 ", 2).Bytes();
  // The ID starts after the element part, one byte for the reserve offer and four for the bus
  // number. It takes three bytes, one more than its two characters.
  const std::size_t at = EmptyElementPart(230).size() + 1 + 4;
  ASSERT_GT(bytes.size(), at + 3);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(at + 3)),
            idBytes);
  FreeLoads(ps_);
  TBusLoad* back = Read(bytes, 230);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetID(), "\xC3\xA9 ");
}

// ---- Reading into a case ----

TEST_F(BusLoadRecordTest, MergeUpdatesTheExistingLoad) {
  TBusLoad* existing = AddFullLoad();
  // Lives on the stack and is not put on the chain, so FreeLoads does not touch it. It shares bus
  // and ID "A " with the existing load, which is what the merge matches on.
  TBusLoad incoming("A", 1, bus_, 3, 4, 0.7F, 0.3F, 0, 0, 0.1F, 0, 2.0F, 2.0F);
  const std::vector<std::uint8_t> bytes = Write(incoming, 230);
  TBusLoad* back = Read(bytes, 230, true);
  // A merge hands back the load already on the chain. The caller gets no new object to own.
  EXPECT_EQ(back, existing);
  EXPECT_EQ(bus_->Loads().size(), 1U);
  EXPECT_EQ(existing->GetLoadStatus(), 1);
  EXPECT_FLOAT_EQ(existing->GetSMW(), 0.7F);
  EXPECT_FLOAT_EQ(existing->GetIMW(), 0.0F);
  EXPECT_FLOAT_EQ(existing->GetZMW(), 0.1F);
  // The scales end at 1, neither the 2.0 in the record nor the 1.5 and 0.75 the load had, while
  // the powers are taken over as stored.
  EXPECT_FLOAT_EQ(existing->GetOwnMWScale(), 1.0F);
  EXPECT_FLOAT_EQ(existing->GetOwnMvarScale(), 1.0F);
  EXPECT_EQ(existing->GetOwnerNum(), 5);  // the rest stays
  EXPECT_EQ(existing->GetCostCurvePoints(), 2);
}

TEST_F(BusLoadRecordTest, DuplicateIDWithoutMergeIsRefusedNotLost) {
  TBusLoad* existing = AddLoad("1", 0.5F, 0.2F);
  const std::vector<std::uint8_t> bytes = Write(*existing, 230);
  std::string error;
  // Without merging, a load with a taken ID gives null and a message, and the chain still holds
  // just the first load.
  EXPECT_EQ(Read(bytes, 230, false, &error), nullptr);
  EXPECT_NE(error.find("already has a load"), std::string::npos);
  EXPECT_EQ(bus_->Loads().size(), 1U);
  EXPECT_EQ(bus_->Loads().front(), existing);
}

TEST_F(BusLoadRecordTest, MissingBusGivesNoneOrAnUnattachedLoad) {
  // A load without a bus writes a bus number that matches no bus in ps_.
  TBusLoad loose("1", 1, nullptr, 0, 0, 0.5F, 0.2F, 0, 0, 0, 0, 1, 1);
  const std::vector<std::uint8_t> bytes = Write(loose, 230);
  TKyMemoryStream in(bytes);
  std::string error;
  // With the third argument true, a record for an unknown bus gives null and leaves the error
  // empty. Callers can tell this case from a damaged record by the message alone.
  EXPECT_EQ(TBusLoad::ReadIntoCase(in, 230, true, false, ps_, &error), nullptr);
  EXPECT_TRUE(error.empty());
  TKyMemoryStream again(bytes);
  // With the third argument false, the load comes back without a bus. No chain holds it, so the
  // caller must delete it.
  std::unique_ptr<TBusLoad> kept(TBusLoad::ReadIntoCase(again, 230, false, false, ps_, &error));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetBus(), nullptr);
  EXPECT_FLOAT_EQ(kept->GetSMW(), 0.5F);
}

TEST_F(BusLoadRecordTest, CopyViaStreamIntoAnotherCase) {
  TBusLoad* load = AddFullLoad();
  // The copy finds its bus by number. This bus 12 has area 9 and zone 9, so the copy's area 7 must
  // come from the load. TearDown frees the copy through other_.
  TBus* target = AddBus(other_, 12, 9, 9);
  std::string error;
  TBusLoad* copy = load->CopyViaStream(other_, &error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(copy->GetBus(), target);
  EXPECT_EQ(target->Loads().size(), 1U);
  EXPECT_EQ(copy->GetAreaNum(), 7);
  EXPECT_EQ(copy->GetCostCurvePoints(), 2);
  EXPECT_EQ(Write(*copy, 230), Write(*load, 230));
}

TEST_F(BusLoadRecordTest, DamagedRecordsAreRefusedAndLeaveTheCaseUnchanged) {
  // Takes a good record from a real load and frees that load at once, so that the empty chain
  // checked below can only be broken by a damaged record.
  const std::vector<std::uint8_t> good = Write(*AddLoad("1", 0.5F, 0.2F), 230);
  FreeLoads(ps_);
  struct Case {
    const char* what;
    int version;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 20);
  // Each record is sound up to one point. A reserved list claims 200 bytes and has one. An old
  // curve claims 0x10000000 points of 12 bytes each, over three billion bytes, with none
  // following. Another count is -1, and the last record sets bit 0x20 in the cost mask.
  const Case cases[] = {
      {"truncated", 230, truncated},
      {"reserved list beyond the record", 50,
       TRecordBytes().Append(EmptyElementPart(50)).I32(12).Id("1", 1).U8(1)
           .F32(0.3F).F32(0.1F).U8(0).U16(0).U8(200).U8(1).Bytes()},
      {"old curve count beyond the record", 60,
       TRecordBytes().Append(EmptyElementPart(60)).I32(12).Id("1", 1).U8(1)
           .F32(0.3F).F32(0.1F).U8(0).U16(0).U8(0).U16(0).U8(1)
           .F32(0).F32(0).F32(0).I32(0x10000000).Bytes()},
      {"negative old curve count", 60,
       TRecordBytes().Append(EmptyElementPart(60)).I32(12).Id("1", 1).U8(1)
           .F32(0.3F).F32(0.1F).U8(0).U16(0).U8(0).U16(0).U8(1)
           .F32(0).F32(0).F32(0).I32(-1).Bytes()},
      {"GE record", 230,
       TRecordBytes().Append(EmptyElementPart(230)).U8(0).I32(12).Id("1 ", 2).U8(1)
           .F32(0.3F).F32(0.1F).U8(0).U16(0).U8(0).U16(0).U8(1).U8(0x20)
           .I32(0).U8(0).U8(0).Append(EmptyLabels(230)).Bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(Read(c.bytes, c.version, false, &error), nullptr);
    // A refusal has to carry a message, because null with an empty error means that the bus is
    // unknown.
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(bus_->Loads().empty());
  }
}

TEST_F(BusLoadRecordTest, AreaNumbersTooLargeForOldVersionsAreRefused) {
  TBusLoad* load = AddLoad("1", 0.5F, 0.2F);
  // 40000 is above 32767, the largest signed 16-bit number. It also differs from the bus's area 3,
  // so the record cannot leave it out.
  load->SetAreaNum(40000);
  TKyMemoryStream out;
  std::string error;
  EXPECT_FALSE(load->SaveToStream(out, 172, &error));
  EXPECT_FALSE(error.empty());
  // The refusal comes before the first byte is written, so the same stream can take the record for
  // 173, where the area has 32 bits.
  EXPECT_EQ(out.Size(), 0);
  EXPECT_TRUE(load->SaveToStream(out, 173, &error)) << error;
}

}  // namespace bus_load_record_test
}  // namespace ky
