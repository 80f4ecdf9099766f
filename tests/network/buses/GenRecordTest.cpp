// The generator's record in the native case file. The expected bytes are built here item
// by item from the record's layout (not by the writer), for every version at which the
// layout changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/CaseBuilder.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "ui/MessageSink.h"

namespace ky {
namespace gen_record_test {

// Collects expected record bytes. The calls return the object itself, so one chained line can
// spell out several neighbouring items in the order they stand in the record.
class TBytes {
 public:
  // Appends the value's memory image, in the byte order of the machine running the test. The
  // argument's type decides the width, so callers use the named wrappers: Put(5) would add an int,
  // where U8(5) adds one byte.
  template <class T>
  TBytes& Put(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
    return *this;
  }
  TBytes& U8(unsigned value) { return Put(static_cast<std::uint8_t>(value)); }
  TBytes& I16(int value) { return Put(static_cast<std::int16_t>(value)); }
  TBytes& I32(int value) { return Put(static_cast<std::int32_t>(value)); }
  TBytes& F(float value) { return Put(value); }
  TBytes& D(double value) { return Put(value); }
  TBytes& Text(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The element part of an element without user data, then the empty reserve offer part.
void PutElementPart(TBytes& b, int v) {
  // The widths of this prefix shift every later offset: nothing before version 15, one byte in 15
  // to 64, two in 65 to 67, one again from 68. In version 230 the whole part takes 1 + 4 + 1 = 6
  // bytes, which the damage tests rely on to find the ID.
  if (v >= 169)
    b.U8(0);  // user-data flags
  else if (v >= 68)
    b.U8(0);  // old user-data flags
  else if (v >= 65)
    b.U8(0).U8(0);  // custom value flag, memo flags
  else if (v >= 15)
    b.U8(0);  // custom value flag
  if (v >= 127) b.I32(0);  // formatting names
  if (v > 183) b.U8(0);    // no reserve offer
}

// Closes the record with a zero 32-bit item from version 42 on. These are the last four bytes of a
// current record, and the labels test damages them by counting back from the end.
void PutLabels(TBytes& b, int v) {
  if (v >= 42) b.I32(0);
}

// The values of the full record: every optional item away from its default.
struct TOwnerEntry {
  int Number;
  float Percent;
};

// Holds just the items that some test varies; BuildRecord hard-codes the others. The defaults
// match the unit of MakeFullGen, so a changed default must be changed there and in
// ExpectFullRecord too.
struct TRecord {
  // Bit 1 is the closed status, bit 4 says limits are not enforced and bit 8 says they are, so 9 =
  // 1 + 8. With neither 4 nor 8 set, the reader derives enforcement from the MW.
  std::uint8_t StatusByte = 9;  // closed, MW limits enforced
  float MW = 0.5F;
  float Mvar = 0.1F;
  float MvarMax = 0.3F;
  std::uint8_t LegacyMarker = 1;
  // Counts the bytes of the extra items that follow: 4 for the fixed cost and 1 for the AGC
  // choice.
  std::uint8_t ExtraLength = 5;
  std::vector<TOwnerEntry> Owners{{3, 60}, {8, 40}};
  std::uint8_t WindMode = 0;
  // 0x0D = 1 + 4 + 8. Two further bits are used by tests: 0x20 for wind mode 3 and 0x10 for a GE
  // record.
  std::uint8_t FlagsC = 0x0D;  // status before, rounded, OPF control
};

// The record of the table of the generator record, for version v.
std::vector<std::uint8_t> BuildRecord(const TRecord& x, int v) {
  // The order of the statements below is the order of the bytes in the record. The tests in
  // version numbers are exact: "v > 40" means that the item first appears in version 41.
  TBytes b;
  PutElementPart(b, v);
  b.I32(5).I32(7);  // bus, regulated bus
  // Before version 35 the ID is one bare character, so "G1" is cut to "G". From 35 it takes a
  // fixed three bytes: the length and two characters, with a zero filling the unused place of a
  // one-character ID.
  if (v < 35)
    b.U8('G');
  else
    b.U8(2).U8('G').U8('1');
  if (v > 40) {
    // Each bit announces an item, and a clear bit means that its value is left out of the record.
    // 0x7F sets the seven low bits; the eighth, 0x80, announces a memo, which this unit does not
    // have.
    b.U8(0x7F);           // A: fuel type, five impedance values, fast start
    b.U8(v < 65 ? 2 : 7);  // natural gas (old code 2)
  }
  if (v > 62) {
    // The bits 0x08, 0x10 and 0x20 are set from version 63, but the three floats for extra costs
    // and the cost multiplier follow only from version 87. In between, the flags must not be taken
    // as a promise of those values.
    unsigned flagsB = 0x01 | 0x08 | 0x10 | 0x20;
    if (v > 64) flagsB |= 0x02;
    if (v > 106) flagsB |= 0x40;
    b.U8(flagsB);
    b.F(2.5F);            // variable O&M
    if (v > 64) b.U8(18);  // unit type
    if (v > 86) b.F(1.5F).F(0.25F).F(1.1F);
    if (v > 106) {
      // The unit commitment block, in the order cold start time, minimum down time, minimum up
      // time, cold and warm start-up cost. The shut-down cost joins one version later than the
      // rest, at 108.
      b.F(180).F(60).F(120).F(100).F(40);
      if (v > 107) b.F(15);
      b.I16(5).I32(0);
    }
  }
  // MW, Mvar, Mvar maximum, Mvar minimum, voltage setpoint, MVA base, MW maximum, MW minimum.
  // Maxima stand before minima here, the reverse of the TGen constructor.
  b.F(x.MW).F(x.Mvar).F(x.MvarMax).F(-0.2F).F(1.02F).F(120).F(1.0F).F(0.1F);
  // The flag for temporary limits, then the original MW limits. The limits in the items above are
  // the temporary ones, 1.0 and 0.1.
  if (v > 82) b.U8(1).F(1.2F).F(0.05F);
  b.U8(x.StatusByte);
  // The five impedance values. Versions up to 40 have no flag byte A and carry them
  // unconditionally; later ones write them only when A announces them.
  b.F(0.01F).F(0.2F).F(0.002F).F(0.08F).F(1.05F);
  b.F(80);  // RMPCT
  if (v > 5) {
    // The low seven bits hold the point count and the top bit marks a curve that is not in use, so
    // 3 + 128 = 131. This leaves room for at most 127 points.
    b.U8(3 + 128);  // three points, curve not in use
    // Each point is MW, Mvar maximum, Mvar minimum, in rising order of MW. MakeFullGen adds the
    // points in another order, so this also checks that the curve is sorted.
    b.F(0.0F).F(0.4F).F(-0.3F).F(0.5F).F(0.35F).F(-0.25F).F(1.0F).F(0.3F).F(-0.2F);
  }
  if (v > 7) {
    // Four input-output coefficients, the fuel cost, the participation factor and the AGC flag.
    b.F(5).F(11).F(0.02F).F(0.001F).F(2).F(3).U8(1);
    b.U8(x.LegacyMarker);
    // A zero marker brings further floats: four up to version 107, two from 108. The values 91 to
    // 94 match no attribute of the unit, so a reader that stored them or failed to step over them
    // would fail the later checks.
    if (x.LegacyMarker == 0) {
      if (v < 108) b.F(91).F(92);
      b.F(93).F(94);
    }
    b.F(0.05F).F(0.06F).U8(0);  // ramp limits, AVR off
  }
  if (v > 9) {
    b.I16(0).U8(1);  // reserved, piecewise linear
    // From version 72 the count is 32 bits with one zero byte after it, and a point is MW and
    // price. Up to 71 the count is 16 bits and every point is followed by a 32-bit zero.
    if (v > 71)
      b.I32(2).U8(0).F(0.1F).F(20).F(0.6F).F(25);
    else
      b.I16(2).F(0.1F).F(20).I32(0).F(0.6F).F(25).I32(0);
  }
  if (v > 20) b.U8(2);  // OPF MW control
  if (v > 8) {
    // The reader must go by this length and not by its own idea of the items. Length 7 gives the
    // float, the byte and two filler bytes; length 3 gives three filler bytes and neither item.
    b.U8(x.ExtraLength);
    if (x.ExtraLength > 3) b.F(300);
    if (x.ExtraLength > 4) b.U8(2);
    for (int k = 5; k < x.ExtraLength; ++k) b.U8(0xEE);
    for (int k = 0; x.ExtraLength <= 3 && k < x.ExtraLength; ++k) b.U8(0xEE);
  }
  if (v > 11) {
    std::vector<TOwnerEntry> owners = x.Owners;
    // Versions 12 and 13 have no count: four owner slots are always present, and unused ones hold
    // number 0. From 14 a count byte comes first and only that many entries follow.
    if (v < 14)
      while (owners.size() < 4) owners.push_back({0, 0});
    else
      b.U8(static_cast<unsigned>(owners.size()));
    for (const TOwnerEntry& o : owners) {
      b.I16(o.Number);
      // Percentages are whole 16-bit numbers up to version 92. The test owners use 60 and 40 so
      // that nothing is lost in the older form.
      if (v < 93)
        b.I16(static_cast<int>(o.Percent));
      else
        b.F(o.Percent);
    }
  }
  if (v > 42) b.F(0.2F);
  if (v > 43) b.F(0.05F).U8(1);
  // Area and zone grow from 16 to 32 bits at version 173. The narrow form is why a large area
  // number is refused on writing an older version.
  if (v > 172)
    b.I32(12).I32(34);
  else if (v > 52)
    b.I16(12).I16(34);
  if (v > 110) b.U8(x.FlagsC).U8(0);
  if (v > 113) b.F(1.5F);
  if (v >= 210) b.U8(x.WindMode).D(0.95);
  PutLabels(b, v);
  return b.Bytes();
}

// Gives each test a new case with two buses: 5 holds the unit, and 7 is the bus it regulates.
// Keeping them apart shows mix-ups between the two bus numbers of the record.
class GenRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus5_ = AddBus(ps_, 5, 1, 1);
    bus7_ = AddBus(ps_, 7, 1, 1);
  }
  // Takes the case as an argument because many tests also need these buses in a second,
  // independent case. Buses start as load buses, so the change of type caused by a generator can
  // be observed.
  static TBus* AddBus(TPowerSystem& ps, int number, int area, int zone) {
    std::string name = "B";
    name += std::to_string(number);
    return ps.GetBus(ps.InsertBus(
        new TBus(&ps, name, number, area, zone, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false));
  }

  // The unit whose record BuildRecord lays out (with the default TRecord).
  TGen* MakeFullGen(TPowerSystem& ps, TBus* bus, TBus* reg) {
    // The limits are given here minimum first. Area and zone come later through setters, with
    // values other than the bus's own 1 and 1.
    auto* gen = new TGen("G1", bus, reg, 1, 0.1F, 1.0F, -0.2F, 0.3F, 1.02F, 0.1F, 0.5F);
    gen->SetFuelType(7);
    const float impedance[5] = {0.01F, 0.2F, 0.002F, 0.08F, 1.05F};
    for (int k = 0; k < 5; ++k) gen->SetImpedanceValue(k, impedance[k]);
    gen->SetOPFFastStart(true);
    gen->SetVariableOM(2.5F);
    gen->SetUnitType(18);
    gen->SetExtraOMCost(1.5F);
    gen->SetExtraFuelCost(0.25F);
    gen->SetCostMultiplier(1.1F);
    TGenUC& uc = gen->EnsureUC();
    uc.ColdStartTime = 180;
    uc.MinDownTime = 60;
    uc.MinUpTime = 120;
    uc.StartUpCostCold = 100;
    uc.StartUpCostWarm = 40;
    uc.ShutDownCost = 15;
    uc.Flags = 5;
    gen->SetMVABase(120);
    // The order matters: these two values become the stored original limits when temporary limits
    // are switched on, and the two set afterwards become the limits in force. Setting all four
    // before the switch would lose 1.2 and 0.05.
    gen->SetMWMax(1.2F);
    gen->SetMWMin(0.05F);
    gen->SetUsingTempLimit(true);
    gen->SetMWMax(1.0F);
    gen->SetMWMin(0.1F);
    gen->SetEnforceMWLimits(true);
    gen->SetRMPCT(80);
    // The arguments are Mvar minimum, Mvar maximum, MW. The points are added out of MW order on
    // purpose: 0.5, 1.0, 0.0.
    gen->AddCapabilityPoint(-0.25F, 0.35F, 0.5F);
    gen->AddCapabilityPoint(0.3F, -0.2F, 1.0F);
    gen->AddCapabilityPoint(0.4F, -0.3F, 0.0F);
    gen->SetUseCapCurve(false);
    const float io[4] = {5, 11, 0.02F, 0.001F};
    for (int k = 0; k < 4; ++k) gen->SetIOCoefficient(k, io[k]);
    gen->SetFuelCost(false, 2);
    gen->SetParFac(0, 3);
    gen->SetAGC(true);
    gen->SetMWRampLimit(0, 0.05F);
    gen->SetMWRampLimit(1, 0.06F);
    gen->SetAVR(false);
    gen->SetCostModel(KyGenCostPiecewiseLinear);
    // The present list is freed before the pointer is replaced, since the assignment alone would
    // leak it. The new chain has two points, 0.1 and 0.6.
    TGenBid::FreeGenBidList(gen->BidCurve());
    gen->BidCurve() = new TGenBid(gen, 0.1F, 20, new TGenBid(gen, 0.6F, 25, nullptr));
    gen->SetLPMW(2);
    gen->SetFixedCost(300);
    gen->SetPostCTGPreventAGC(2);
    gen->AddOwner(3, 60);
    gen->AddOwner(8, 40);
    gen->SetCTGMakeUpGen(0.2F);
    gen->SetLDCX(0.05F);
    gen->SetLDCUse(1);
    gen->SetAreaNum(12);
    gen->SetZoneNum(34);
    gen->SetOPFStateBit(KyGenOPFBitStatusBefore, true);
    gen->SetOPFStateBit(KyGenOPFBitRounded, true);
    gen->SetOPFStateBit(KyGenOPFBitOPFControl, true);
    gen->SetParFac(1, 1.5F);
    gen->SetWindPowerFactor(0.95);
    // From here on the tests use the pointer looked up in the case's table. The unit must also be
    // entered in the bus's own list, which the merge and damage tests compare.
    TGen* inserted = ps.GetGen(ps.InsertGen(gen));
    BusAddGen(*bus, inserted);
    return inserted;
  }

  TGen* Read(const std::vector<std::uint8_t>& bytes, int version, std::string* error,
             bool merge = false) {
    // A successful read must end exactly at the end of the record. In a case file a byte too many
    // or too few would shift whatever comes next.
    TKyMemoryStream stream(bytes);
    TGen* gen = TGen::ReadIntoCase(stream, version, merge, ps_, error);
    if (gen) {
      EXPECT_EQ(stream.Position(), stream.Size()) << "version " << version;
    }
    return gen;
  }

  // Reports a failed save but still returns what the stream holds, because an ASSERT cannot be
  // used in a function that returns a value.
  std::vector<std::uint8_t> Written(const TGen& gen, int version) {
    TKyMemoryStream stream;
    std::string error;
    EXPECT_TRUE(gen.SaveToStream(stream, version, &error)) << version << ": " << error;
    return stream.Bytes();
  }

  TOPFSystem ps_{"Records"};
  TBus* bus5_ = nullptr;
  TBus* bus7_ = nullptr;
};

// Every attribute the full record carries in version v, read back from it.
void ExpectFullRecord(const TGen& g, int v) {
  // Names the version in each failure below. An item that the version lacks is expected at the
  // unit's default, so this function also pins those defaults, such as coefficients 10 and 0.01.
  SCOPED_TRACE("version " + std::to_string(v));
  EXPECT_EQ(g.GetBusNumber(), 5);
  EXPECT_EQ(g.GetRegBus()->GetBusNum(), 7);
  EXPECT_EQ(g.GetID(), v < 35 ? "G" : "G1");
  EXPECT_EQ(g.GetFuelType(), v > 40 ? 7 : 0);
  const float impedance[5] = {0.01F, 0.2F, 0.002F, 0.08F, 1.05F};
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(g.GetImpedanceValue(k), impedance[k]);
  EXPECT_EQ(g.GetOPFFastStart(), v > 40);
  EXPECT_FLOAT_EQ(g.GetVariableOM(), v > 62 ? 2.5F : 0.0F);
  EXPECT_EQ(g.GetUnitType(), v > 64 ? 18 : 0);
  EXPECT_FLOAT_EQ(static_cast<float>(g.GetExtraOMCost()), v > 86 ? 1.5F : 0.0F);
  EXPECT_FLOAT_EQ(g.GetExtraFuelCost(), v > 86 ? 0.25F : 0.0F);
  EXPECT_FLOAT_EQ(static_cast<float>(g.GetCostMultiplier()), v > 86 ? 1.1F : 1.0F);
  if (v > 106) {
    // The ASSERT keeps the lines below from using a null pointer. It leaves only this function,
    // not the calling test.
    ASSERT_NE(g.GetUC(), nullptr);
    EXPECT_FLOAT_EQ(g.GetUC()->ColdStartTime, 180);
    EXPECT_FLOAT_EQ(g.GetUC()->StartUpCostWarm, 40);
    EXPECT_FLOAT_EQ(g.GetUC()->ShutDownCost, v > 107 ? 15.0F : 0.0F);
    EXPECT_EQ(g.GetUC()->Flags, 5);
  } else {
    EXPECT_EQ(g.GetUC(), nullptr);
  }
  EXPECT_FLOAT_EQ(g.GetGenMW(), 0.5F);
  EXPECT_FLOAT_EQ(g.GetMWDispatchTarget(), 0.5F);
  EXPECT_FLOAT_EQ(g.GetMvar(), 0.1F);
  EXPECT_FLOAT_EQ(g.GetMvarMax(), 0.3F);
  EXPECT_FLOAT_EQ(g.GetMvarMin(), -0.2F);
  EXPECT_FLOAT_EQ(g.GetVoltSetpoint(), 1.02F);
  EXPECT_FLOAT_EQ(g.GetMVABase(), 120);
  EXPECT_FLOAT_EQ(g.GetMWMax(), 1.0F);
  EXPECT_FLOAT_EQ(g.GetMWMin(), 0.1F);
  EXPECT_EQ(g.GetTempLimitFlag(), v > 82);
  // Without temporary limits in the record, the stored originals equal the limits in force.
  EXPECT_FLOAT_EQ(g.GetStoredOrgMWMax(), v > 82 ? 1.2F : 1.0F);
  EXPECT_FLOAT_EQ(g.GetStoredOrgMWMin(), v > 82 ? 0.05F : 0.1F);
  EXPECT_EQ(g.GetGenStatus(), 1);
  EXPECT_TRUE(g.GetEnforceMWLimits());
  EXPECT_FLOAT_EQ(g.GetRMPCT(), 80);
  if (v > 5) {
    ASSERT_EQ(g.CapabilityPointCount(), 3);
    EXPECT_FALSE(g.GetUseCapCurve());
    // Curve items count from 0, so item 1 is the middle point after sorting by MW. The owner
    // getters further down count from 1.
    EXPECT_FLOAT_EQ(g.GetCapabilityCurve()->GetItem(1)->GetMW(), 0.5F);
    EXPECT_FLOAT_EQ(g.GetCapabilityCurve()->GetItem(1)->GetMvarMax(), 0.35F);
    EXPECT_FLOAT_EQ(g.GetCapabilityCurve()->GetItem(2)->GetMvarMin(), -0.2F);
  } else {
    EXPECT_EQ(g.CapabilityPointCount(), 0);
  }
  const bool costs = v > 7;
  EXPECT_FLOAT_EQ(g.GetIOCoefficient(0), costs ? 5.0F : 0.0F);
  EXPECT_FLOAT_EQ(g.GetIOCoefficient(1), costs ? 11.0F : 10.0F);
  EXPECT_FLOAT_EQ(g.GetIOCoefficient(2), costs ? 0.02F : 0.01F);
  EXPECT_FLOAT_EQ(g.GetIOCoefficient(3), costs ? 0.001F : 0.0F);
  EXPECT_FLOAT_EQ(g.GetFuelCost(), costs ? 2.0F : 1.0F);
  EXPECT_FLOAT_EQ(g.GetParFac(0), costs ? 3.0F : 0.0F);
  EXPECT_EQ(g.GetAGC(), costs);
  EXPECT_FLOAT_EQ(g.GetMWRampLimit(0), costs ? 0.05F : -1.0F);
  EXPECT_FLOAT_EQ(g.GetMWRampLimit(1), costs ? 0.06F : -1.0F);
  EXPECT_EQ(g.GetAVR(), !costs);
  EXPECT_EQ(g.GetCostModel(), v > 9 ? KyGenCostPiecewiseLinear : KyGenCostNone);
  EXPECT_EQ(TGenBid::ChainCount(g.GetBidCurve()), v > 9 ? 2 : 0);
  if (v > 9) {
    EXPECT_FLOAT_EQ(g.GetBidCurve()->Next()->GetMW(), 0.6F);
    EXPECT_FLOAT_EQ(g.GetBidCurve()->Next()->GetStoredPrice(), 25.0F);
  }
  EXPECT_EQ(g.GetLPMW(), v > 20 ? 2 : 1);
  EXPECT_FLOAT_EQ(g.GetFixedCost(), v > 8 ? 300.0F : 0.0F);
  EXPECT_EQ(g.GetPostCTGPreventAGC(), v > 8 ? 2 : 0);
  if (v > 11) {
    EXPECT_EQ(g.OwnerCount(), 2);
    EXPECT_EQ(g.GetOwnerNumber(2), 8);
    EXPECT_FLOAT_EQ(g.GetOwnerPercent(1), 60.0F);
  } else {
    EXPECT_TRUE(g.HasDefaultOwner());
  }
  EXPECT_FLOAT_EQ(g.GetCTGMakeUpGen(), v > 42 ? 0.2F : -1.0F);
  EXPECT_FLOAT_EQ(g.GetLDCX(), v > 43 ? 0.05F : 0.0001F);
  EXPECT_EQ(g.GetLDCUse(), v > 43 ? 1 : 0);
  EXPECT_EQ(g.GetAreaNum(), v > 52 ? 12 : 1);  // the bus's when the record has none
  EXPECT_EQ(g.GetZoneNum(), v > 52 ? 34 : 1);
  EXPECT_EQ(g.GetOPFStateBit(KyGenOPFBitStatusBefore), v > 110);
  EXPECT_FALSE(g.GetOPFStateBit(KyGenOPFBitStatusAfter));
  EXPECT_EQ(g.GetOPFStateBit(KyGenOPFBitRounded), v > 110);
  EXPECT_EQ(g.GetOPFStateBit(KyGenOPFBitOPFControl), v > 110);
  // Expected even in versions that have no flag byte C, so it does not depend on the record.
  EXPECT_TRUE(g.GetOPFStateBit(KyGenOPFBitConstructed));
  EXPECT_FLOAT_EQ(g.GetParFac(1), v > 113 ? 1.5F : -1.0F);
  EXPECT_EQ(g.GetWindControlMode(), KyGenWindNone);
  EXPECT_DOUBLE_EQ(g.GetWindPowerFactor(), v >= 210 ? 0.95 : 1.0);
}

// Every version at which the record changes, and the one before it.
const int kVersions[] = {230, 210, 209, 190, 184, 183, 173, 172, 169, 127, 123, 122, 117, 116,
                         114, 113, 111, 110, 108, 107, 106, 93,  92,  87,  86,  84,  83,  82,
                         72,  71,  68,  65,  64,  63,  62,  53,  52,  44,  43,  42,  41,  40,
                         35,  34,  21,  20,  15,  14,  13,  12,  11,  10,  9,   8,   7,   6,
                         5,   0};

// One unit is saved in each version in turn, so a writer that altered the unit for an old format
// would spoil the versions after it.
TEST_F(GenRecordTest, WritesTheRecordOfEveryVersion) {
  TGen* gen = MakeFullGen(ps_, bus5_, bus7_);
  for (int v : kVersions) EXPECT_EQ(Written(*gen, v), BuildRecord(TRecord{}, v)) << "version " << v;
}

TEST_F(GenRecordTest, ReadsTheRecordOfEveryVersion) {
  for (int v : kVersions) {
    // Each version needs a new case: bus 5 would otherwise already hold a unit with the same ID
    // and the read would be refused.
    TOPFSystem fresh("Fresh");
    TBus* b5 = AddBus(fresh, 5, 1, 1);
    TBus* b7 = AddBus(fresh, 7, 1, 1);
    TKyMemoryStream stream(BuildRecord(TRecord{}, v));
    std::string error;
    TGen* gen = TGen::ReadIntoCase(stream, v, false, fresh, &error);
    ASSERT_NE(gen, nullptr) << "version " << v << ": " << error;
    EXPECT_EQ(stream.Position(), stream.Size()) << "version " << v;
    ExpectFullRecord(*gen, v);
    EXPECT_EQ(fresh.GenCount(), 1);
    EXPECT_EQ(b5->Generators(), std::vector<TGen*>{gen});
    // Reading does more than fill the unit: it links it to bus 5, turns that load bus into a
    // generator bus and registers the unit with the regulated bus 7.
    EXPECT_EQ(b5->GetBusType(), KyBusTypeGenerator);
    EXPECT_EQ(b7->RegulatingDevices().size(), 1U);
  }
}

// The counterpart of the full record: with the flag bytes clear, the optional values take no
// space, while the fixed items still appear with their defaults.
TEST_F(GenRecordTest, DefaultUnitWritesNoOptionalItems) {
  TGen* gen = test::AddTestGen(ps_, bus5_, "1", 0.25F);
  TBytes b;
  PutElementPart(b, 230);
  b.I32(5).I32(5).U8(1).U8('1').U8(0);  // buses, ID "1"
  b.U8(0).U8(0);                        // A and B clear: no fuel, no impedance data
  b.F(0.25F).F(0).F(0.5F).F(-0.5F).F(1.0F).F(100).F(1.0F).F(0.0F);
  b.U8(0);                              // no temporary limits
  b.U8(1 + 4);                          // closed, MW limits not enforced
  b.F(100);                             // RMPCT; no impedance data
  b.U8(0);                              // no capability curve
  // Coefficients 0, 10, 0.01, 0, then fuel cost 1, participation factor 0, AGC off, legacy marker
  // 1, both ramp limits unset at -1, and AVR on.
  b.F(0).F(10).F(0.01F).F(0).F(1).F(0).U8(0).U8(1).F(-1).F(-1).U8(1);
  b.I16(0).U8(2);                       // cost model None
  b.I32(0).U8(0);                       // empty bid curve
  b.U8(1);                              // OPF MW control "if AGC-able"
  b.U8(5).F(0).U8(0);
  b.U8(0);                              // no owners
  // Unset make-up generation, the default LDC reactance and use, then area and zone 1.
  b.F(-1).F(0.0001F).U8(0).I32(1).I32(1);
  b.U8(0).U8(0).F(-1).U8(0).D(1.0);
  PutLabels(b, 230);
  EXPECT_EQ(Written(*gen, 230), b.Bytes());
}

TEST_F(GenRecordTest, WindModeThreeTravelsInFlagByteC) {
  TGen* gen = MakeFullGen(ps_, bus5_, bus7_);
  gen->SetWindControlMode(KyGenWindFollowMinMvar);
  // Mode 3 follows the minimum: the maximum and the Mvar become the minimum.
  TRecord mode3;
  mode3.Mvar = -0.2F;
  mode3.MvarMax = -0.2F;
  // 0x20 is the only trace of mode 3 in the record, as the mode byte itself stays 0. A reader that
  // looked at the mode byte alone would lose the mode.
  mode3.FlagsC = 0x0D | 0x20;
  mode3.WindMode = 0;  // written as 0; flag byte C carries it
  EXPECT_EQ(Written(*gen, 230), BuildRecord(mode3, 230));

  TOPFSystem other("Other");
  AddBus(other, 5, 1, 1);
  AddBus(other, 7, 1, 1);
  TKyMemoryStream stream(BuildRecord(mode3, 230));
  std::string error;
  TGen* copy = TGen::ReadIntoCase(stream, 230, false, other, &error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(copy->GetWindControlMode(), KyGenWindFollowMinMvar);
  EXPECT_DOUBLE_EQ(copy->GetWindPowerFactor(), 0.95);
  EXPECT_FLOAT_EQ(copy->GetMvarMax(), -0.2F);

  // Version 209 has no wind items: mode 0 and power factor 1.
  TOPFSystem older("Older");
  // Bus 7 is left out here, and the record is still accepted: an absent regulated bus does not
  // refuse the unit, while an absent bus of its own does. Flag byte C still has 0x20 set, yet
  // version 209 must ignore it.
  AddBus(older, 5, 1, 1);
  TKyMemoryStream v209(BuildRecord(mode3, 209));
  TGen* old = TGen::ReadIntoCase(v209, 209, false, older, &error);
  ASSERT_NE(old, nullptr) << error;
  EXPECT_EQ(old->GetWindControlMode(), KyGenWindNone);
  EXPECT_DOUBLE_EQ(old->GetWindPowerFactor(), 1.0);
}

// Several fuels share one old code, so the round trip through version 64 loses detail. Fuel 9, for
// example, is written as 6 and comes back as 2; fuel 3 is written as 9 and comes back as 14.
TEST_F(GenRecordTest, OldFuelCodesAreConvertedBothWays) {
  struct Row {
    std::uint8_t Fuel, OldCode, ReadBack;
  } rows[] = {{0, 0, 0}, {1, 1, 1},  {2, 6, 2},  {3, 9, 14}, {4, 3, 4},  {5, 4, 5},  {6, 6, 2},
              {7, 2, 7}, {8, 5, 8},  {9, 6, 2},  {10, 7, 10}, {11, 9, 14}, {12, 8, 12},
              {13, 9, 14}, {14, 9, 14}};
  // The fuel code is the byte after flag byte A (element part of version 64: one byte).
  const std::size_t fuelAt = 1 + 4 + 4 + 3 + 1;
  // The offset adds one element-part byte, two 4-byte bus numbers, the 3-byte ID and flag byte A:
  // 1 + 4 + 4 + 3 + 1 = 13.
  for (const Row& row : rows) {
    TGen gen("1", bus5_, 1, 0, 1, -1, 1, 1, 0, 0);
    gen.SetFuelType(row.Fuel);
    const std::vector<std::uint8_t> v64 = Written(gen, 64);
    const std::vector<std::uint8_t> v65 = Written(gen, 65);
    const std::uint8_t flagA = v64[fuelAt - 1];
    // Fuel 0 is the default and is announced by no flag. The byte at fuelAt then belongs to
    // another item, so the checks below would be meaningless.
    if (row.Fuel == 0) {
      EXPECT_EQ(flagA & 1, 0);
      continue;
    }
    EXPECT_EQ(v64[fuelAt], row.OldCode) << int(row.Fuel);
    EXPECT_EQ(v65[fuelAt + 1], row.Fuel) << int(row.Fuel);  // 65: two element-part bytes
    std::int32_t bus = 0;
    std::int32_t reg = 0;
    std::string error;
    TKyMemoryStream s64(v64);
    // Reads a record without any case: the two bus numbers come back through the arguments and
    // nothing is linked.
    auto read64 = TGen::CreateFromStream(s64, 64, bus, reg, &error);
    ASSERT_NE(read64, nullptr) << error;
    EXPECT_EQ(read64->GetFuelType(), row.ReadBack) << int(row.Fuel);
    TKyMemoryStream s65(v65);
    auto read65 = TGen::CreateFromStream(s65, 65, bus, reg, &error);
    ASSERT_NE(read65, nullptr) << error;
    EXPECT_EQ(read65->GetFuelType(), row.Fuel);
  }
}

TEST_F(GenRecordTest, MemoOfVersion64TravelsInTheRecord) {
  TGen gen("1", bus5_, 1, 0, 1, -1, 1, 1, 0, 0);
  gen.SetMemo("Caf\xC3\xA9");  // UTF-8 in memory, Windows-1252 in the file
  const std::vector<std::uint8_t> bytes = Written(gen, 64);
  TBytes head;
  // Flag 0x80 in byte A puts the memo directly after it. The length counts bytes as stored in the
  // file: 4, although the text takes 5 bytes in UTF-8.
  head.U8(0).I32(5).I32(5).U8(1).U8('1').U8(0).U8(0x80).I16(4).Text("Caf\xE9");
  // The comparison below takes its length from the expected bytes alone, so the written record
  // must be at least that long.
  ASSERT_GE(bytes.size(), head.Bytes().size());
  EXPECT_TRUE(std::equal(head.Bytes().begin(), head.Bytes().end(), bytes.begin()));
  std::int32_t bus = 0;
  std::int32_t reg = 0;
  std::string error;
  TKyMemoryStream stream(bytes);
  auto read = TGen::CreateFromStream(stream, 64, bus, reg, &error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_EQ(read->GetMemo(), "Caf\xC3\xA9");
}

// The full record uses a piecewise linear model and never meets this conversion. Up to version 83
// the unit comes back as cubic, so saving to an old version changes the model.
TEST_F(GenRecordTest, CostModelNoneIsWrittenAsCubicBefore84) {
  TGen gen("1", bus5_, 1, 0, 1, -1, 1, 1, 0, 0);
  ASSERT_EQ(gen.GetCostModel(), KyGenCostNone);
  for (int v : {83, 84}) {
    std::int32_t bus = 0;
    std::int32_t reg = 0;
    std::string error;
    TKyMemoryStream stream(Written(gen, v));
    auto read = TGen::CreateFromStream(stream, v, bus, reg, &error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->GetCostModel(), v == 83 ? KyGenCostCubic : KyGenCostNone);
  }
}

// Bits 4 and 8 state the enforcement outright. When both are clear, it is taken as on only if the
// MW lies within the limits, whether the unit is open or closed. In status 11 = 8 + 2 + 1, bit 2
// changes neither result.
TEST_F(GenRecordTest, OldStatusByteDerivesMWLimitEnforcement) {
  struct Row {
    std::uint8_t StatusByte;
    float MW;
    std::uint8_t Status;
    bool Enforce;
  } rows[] = {
      {1, 0.5F, 1, true},    // between the limits 0.1 and 1.0
      {1, 1.2F, 1, false},   // above the maximum
      {0, 0.05F, 0, false},  // below the minimum
      {4, 0.5F, 0, false},   {5, 0.5F, 1, false}, {8, 0.5F, 0, true}, {11, 0.5F, 1, true},
  };
  for (const Row& row : rows) {
    TOPFSystem fresh("Fresh");
    AddBus(fresh, 5, 1, 1);
    AddBus(fresh, 7, 1, 1);
    TRecord record;
    record.StatusByte = row.StatusByte;
    record.MW = row.MW;
    TKyMemoryStream stream(BuildRecord(record, 40));
    std::string error;
    TGen* gen = TGen::ReadIntoCase(stream, 40, false, fresh, &error);
    ASSERT_NE(gen, nullptr) << error;
    EXPECT_EQ(gen->GetGenStatus(), row.Status) << int(row.StatusByte) << " " << row.MW;
    EXPECT_EQ(gen->GetEnforceMWLimits(), row.Enforce) << int(row.StatusByte) << " " << row.MW;
  }
}

TEST_F(GenRecordTest, ReadsTheOldVariantsOfItsItems) {
  struct Row {
    const char* Name;
    int Version;
    TRecord Record;
  };
  TRecord marker;
  marker.LegacyMarker = 0;
  TRecord shortExtra;
  shortExtra.ExtraLength = 3;
  TRecord longExtra;
  longExtra.ExtraLength = 7;
  TRecord zeroOwners;
  // Entries of number 0 are dropped together with their 50 and 10 percent, leaving owners 3 and 8
  // as in the full record. Exactly four entries are used so that the list also fits version 13.
  zeroOwners.Owners = {{0, 50}, {3, 60}, {0, 10}, {8, 40}};
  const Row rows[] = {
      {"legacy marker 0 with reserved values", 107, marker},
      {"legacy marker 0", 108, marker},
      {"extra items of length 7", 230, longExtra},
      {"four owners without a count", 13, zeroOwners},
      {"owners of number 0", 230, zeroOwners},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem fresh("Fresh");
    AddBus(fresh, 5, 1, 1);
    AddBus(fresh, 7, 1, 1);
    TKyMemoryStream stream(BuildRecord(row.Record, row.Version));
    std::string error;
    TGen* gen = TGen::ReadIntoCase(stream, row.Version, false, fresh, &error);
    ASSERT_NE(gen, nullptr) << error;
    EXPECT_EQ(stream.Position(), stream.Size());
    ExpectFullRecord(*gen, row.Version);
  }
  // A length of 3 or less is that many bytes to skip: fixed cost and the AGC choice stay.
  TOPFSystem fresh("Fresh");
  AddBus(fresh, 5, 1, 1);
  AddBus(fresh, 7, 1, 1);
  // This variant stays out of the table above because ExpectFullRecord would demand a fixed cost
  // of 300.
  TKyMemoryStream stream(BuildRecord(shortExtra, 230));
  std::string error;
  TGen* gen = TGen::ReadIntoCase(stream, 230, false, fresh, &error);
  ASSERT_NE(gen, nullptr) << error;
  EXPECT_FLOAT_EQ(gen->GetFixedCost(), 0.0F);
  EXPECT_EQ(gen->GetPostCTGPreventAGC(), 0);
  // An item near the end of the record shows that the reader stepped over exactly three bytes.
  EXPECT_FLOAT_EQ(gen->GetParFac(1), 1.5F);
}

TEST_F(GenRecordTest, MinimumAboveMaximumIsLowered) {
  TBytes b;
  b.I32(5).I32(0).U8('1');  // version 5: no element part, one ID character
  // The Mvar maximum is 0.2 and the minimum 0.4. The reader keeps the maximum and brings the
  // minimum down to it.
  b.F(0.5F).F(0).F(0.2F).F(0.4F).F(1).F(100).F(1).F(0);
  // Status, five impedance values and RMPCT. Version 5 ends here, since the capability curve only
  // comes with version 6.
  b.U8(9).F(0).F(1).F(0).F(0).F(1).F(100);
  std::int32_t bus = 0;
  std::int32_t reg = 0;
  std::string error;
  TKyMemoryStream stream(b.Bytes());
  auto gen = TGen::CreateFromStream(stream, 5, bus, reg, &error);
  ASSERT_NE(gen, nullptr) << error;
  EXPECT_FLOAT_EQ(gen->GetMvarMax(), 0.2F);
  EXPECT_FLOAT_EQ(gen->GetMvarMin(), 0.2F);
  EXPECT_EQ(stream.Position(), stream.Size());
}

// Bus 5 and ID "G1" match the unit already there, so it is updated in place. Neither the bus's
// list nor the list of regulating devices may gain a second entry. Without the merge argument the
// same record is refused.
TEST_F(GenRecordTest, MergeGivesTheExistingUnitTheSetpoints) {
  TGen* existing = MakeFullGen(ps_, bus5_, bus7_);
  TRecord record;
  record.MW = 0.75F;
  std::string error;
  TGen* merged = Read(BuildRecord(record, 230), 230, &error, true);
  EXPECT_EQ(merged, existing);
  EXPECT_EQ(ps_.GenCount(), 1);
  EXPECT_FLOAT_EQ(existing->GetGenMW(), 0.75F);
  EXPECT_EQ(bus5_->Generators().size(), 1U);
  EXPECT_EQ(bus7_->RegulatingDevices().size(), 1U);
}

TEST_F(GenRecordTest, CopyViaStreamReproducesTheUnit) {
  TGen* gen = MakeFullGen(ps_, bus5_, bus7_);
  TOPFSystem other("Copy");
  AddBus(other, 5, 1, 1);
  AddBus(other, 7, 1, 1);
  std::string error;
  TGen* copy = gen->CopyViaStream(other, &error);
  ASSERT_NE(copy, nullptr) << error;
  ExpectFullRecord(*copy, 230);
  // Comparing the bytes also covers attributes that ExpectFullRecord does not check one by one,
  // such as the minimum up and down times.
  EXPECT_EQ(Written(*copy, 230), Written(*gen, 230));
}

// ---- Damaged records: a clear error, and the case unchanged ----

class GenRecordDamageTest : public GenRecordTest {
 protected:
  // Checks one refusal completely: null result, an error text, and a case that looks as before.
  // The optional text must occur in the error, so a record refused for another reason does not
  // pass.
  void ExpectRefused(const std::vector<std::uint8_t>& bytes, int version, const char* what,
                     const std::string& expectedText = "") {
    const int gens = ps_.GenCount();
    // These are copies taken before the read, not references, so they still show the old state
    // afterwards.
    const auto chain = bus5_->Generators();
    const auto regulating = bus7_->RegulatingDevices().size();
    const auto type = bus5_->GetBusType();
    std::string error;
    TKyMemoryStream stream(bytes);
    EXPECT_EQ(TGen::ReadIntoCase(stream, version, false, ps_, &error), nullptr) << what;
    EXPECT_FALSE(error.empty()) << what;
    if (!expectedText.empty()) {
      EXPECT_NE(error.find(expectedText), std::string::npos) << what << ": " << error;
    }
    EXPECT_EQ(ps_.GenCount(), gens) << what;
    EXPECT_EQ(bus5_->Generators(), chain) << what;
    EXPECT_EQ(bus7_->RegulatingDevices().size(), regulating) << what;
    EXPECT_EQ(bus5_->GetBusType(), type) << what;
  }
};

// Tries every length from 0 to one byte short of the whole record; the full length is left out
// because it is valid. The versions differ in their item widths and counts, so the cuts fall
// inside many kinds of item.
TEST_F(GenRecordDamageTest, EveryTruncationIsRefused) {
  for (int v : {230, 107, 64, 13, 5}) {
    const std::vector<std::uint8_t> full = BuildRecord(TRecord{}, v);
    for (std::size_t length = 0; length < full.size(); ++length) {
      const std::vector<std::uint8_t> cut(full.begin(),
                                          full.begin() + static_cast<std::ptrdiff_t>(length));
      // The temporary string lives until the end of the whole call, so the pointer taken from it
      // stays valid inside ExpectRefused.
      ExpectRefused(cut, v, ("version " + std::to_string(v) + " cut at " +
                             std::to_string(length)).c_str());
    }
  }
}

TEST_F(GenRecordDamageTest, DamagedCountsAndMarksAreRefused) {
  const std::vector<std::uint8_t> good = BuildRecord(TRecord{}, 230);
  // Overwrites bytes in a fresh copy and keeps the length, so each case below holds one kind of
  // damage only. The caller must keep the patch within the record.
  auto patched = [&good](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    std::vector<std::uint8_t> copy = good;
    std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
    return copy;
  };
  const std::size_t idAt = 6 + 8;  // element part (6 bytes), two bus numbers
  ExpectRefused(patched(idAt, {3}), 230, "ID length 3", "ID");
  ExpectRefused(patched(idAt, {3}), 230, "ID length 3, the record named",
                "Generator record of bus 5: the ID is damaged");

  // The bid curve's count, found after the cost model byte.
  {
    std::vector<std::uint8_t> probe = good;
    // Locate the bid count: the two-point chain "02 00 00 00 00" followed by MW 0.1.
    const float mw = 0.1F;
    // The count 2 as 32 bits, one zero byte, then the first MW as a float. Searching for these 9
    // bytes spares the test an offset that would move with every change of layout.
    std::uint8_t pattern[9] = {2, 0, 0, 0, 0};
    std::memcpy(pattern + 5, &mw, 4);
    auto it = std::search(probe.begin(), probe.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(it, probe.end());
    const auto at = static_cast<std::size_t>(it - probe.begin());
    // 0x7FFFFFFF and -1: the reader must turn down both and not try to read or allocate that many
    // points.
    ExpectRefused(patched(at, {0xFF, 0xFF, 0xFF, 0x7F}), 230, "huge bid count");
    ExpectRefused(patched(at, {0xFF, 0xFF, 0xFF, 0xFF}), 230, "negative bid count");
  }
  // The owner count, found before the first owner (number 3, 60 %).
  {
    const float sixty = 60;
    // Count 2, owner number 3 as 16 bits, then 60 as a float. Only the count byte is patched, so
    // 255 owners are announced where two are stored.
    std::uint8_t pattern[7] = {2, 3, 0};
    std::memcpy(pattern + 3, &sixty, 4);
    auto it = std::search(good.begin(), good.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(it, good.end());
    ExpectRefused(patched(static_cast<std::size_t>(it - good.begin()), {255}), 230,
                  "owner count 255", "owner");
  }
  // A GE record announced in flag byte C.
  TRecord ge;
  ge.FlagsC = 0x0D | 0x10;
  ExpectRefused(BuildRecord(ge, 230), 230, "GE record", "GE");
  // Damaged labels.
  std::vector<std::uint8_t> labels = good;
  // The lowest byte of the final 32-bit item, so its value becomes 16 with no bytes left after it.
  labels[labels.size() - 4] = 0x10;
  ExpectRefused(labels, 230, "labels", "labels");
}

TEST_F(GenRecordDamageTest, MissingBusAndTakenIDLeaveTheCaseUnchanged) {
  TOPFSystem lonely("Lonely");
  std::string error;
  // The record itself is good and the refusal comes from the case. It is therefore read to its end
  // first, which leaves the stream at the start of whatever follows.
  TKyMemoryStream stream(BuildRecord(TRecord{}, 230));
  EXPECT_EQ(TGen::ReadIntoCase(stream, 230, false, lonely, &error), nullptr);
  EXPECT_NE(error.find("no bus 5"), std::string::npos) << error;
  EXPECT_EQ(lonely.GenCount(), 0);
  EXPECT_EQ(stream.Position(), stream.Size());  // the record was read whole

  MakeFullGen(ps_, bus5_, bus7_);
  // The unit just made has the same bus and ID, and merging is off.
  ExpectRefused(BuildRecord(TRecord{}, 230), 230, "taken ID", "already holds");
}

TEST_F(GenRecordDamageTest, FullGeneratorTableIsReportedNotOverrun) {
  // 1000 buses with 100 units each, inserted in key order.
  for (int n = 0; n < KyMaxGenerators / 100; ++n) {
    TBus* bus = AddBus(ps_, 1000 + n, 1, 1);
    for (int k = 0; k < 100; ++k) {
      // Two digits, "00" to "99", so the IDs on one bus are distinct and stay within the two
      // characters an ID may have.
      const std::string id{static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10)};
      ASSERT_GT(ps_.InsertGen(new TGen(id, bus, 1, 0, 1, 0, 0, 1, 0, 0)), 0);
    }
  }
  // Guards the setup: if the maximum were no multiple of 100, the loops would leave free places
  // and the test would not reach the limit.
  ASSERT_EQ(ps_.GenCount(), KyMaxGenerators);
  // Cleared so that the message checked below can only come from this read. Bus 5 has no unit yet,
  // so a taken ID cannot be the cause of the refusal.
  GeneralMessageList().Clear();
  ExpectRefused(BuildRecord(TRecord{}, 230), 230, "full table", "most generators");
  EXPECT_EQ(GeneralMessageList().GetLastMessage(false),
            "Maximum Number of Generators Reached for this Version");
}

// Each row is valid in memory but not in the given format: 40000 exceeds the signed 16-bit maximum
// of 32767, and version 13 has four owner slots. Saving must fail and not cut the value short.
TEST_F(GenRecordDamageTest, ValuesAnOlderVersionCannotHoldAreRefused) {
  struct Row {
    const char* What;
    int Version;
    void (*Change)(TGen&);
  } rows[] = {
      {"area beyond 16 bits", 172, [](TGen& g) { g.SetAreaNum(40000); }},
      {"five owners in a fixed four", 13,
       [](TGen& g) {
         for (int n = 2; n <= 6; ++n) g.AddOwner(n, 20);
       }},
  };
  for (const Row& row : rows) {
    TGen gen("1", bus5_, 1, 0, 1, -1, 1, 1, 0, 0);
    row.Change(gen);
    TKyMemoryStream stream;
    std::string error;
    EXPECT_FALSE(gen.SaveToStream(stream, row.Version, &error)) << row.What;
    EXPECT_FALSE(error.empty()) << row.What;
    // A refused save leaves no partial record behind, so the same stream can be used for the
    // second save. The current version takes the same unit without complaint.
    EXPECT_EQ(stream.Size(), 0) << row.What;
    EXPECT_TRUE(gen.SaveToStream(stream, KyCaseFileVersion, &error)) << row.What << ": " << error;
  }
}

TEST_F(GenRecordDamageTest, CurvesBeyondTheRecordAreRefusedOnWriting) {
  TGen gen("1", bus5_, 1, 0, 1, -1, 1, 1, 0, 0);
  // One point more than the seven count bits can hold; 128 would set the bit that means "not in
  // use".
  for (int k = 0; k < 128; ++k) gen.AddCapabilityPoint(-0.1F, 0.1F, 0.01F * static_cast<float>(k));
  TKyMemoryStream stream;
  std::string error;
  EXPECT_FALSE(gen.SaveToStream(stream, 230, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(stream.Size(), 0);  // nothing written

  gen.ClearCapabilityCurve();
  // The largest count together with the unused mark gives 127 + 128 = 255, every bit of the byte
  // set. Both parts must come back separately.
  for (int k = 0; k < 127; ++k) gen.AddCapabilityPoint(-0.1F, 0.1F, 0.01F * static_cast<float>(k));
  gen.SetUseCapCurve(false);
  EXPECT_TRUE(gen.SaveToStream(stream, 230, &error)) << error;
  // Saving leaves the position behind the record, so the stream is rewound before it is read.
  stream.SetPosition(0);
  std::int32_t bus = 0;
  std::int32_t reg = 0;
  auto read = TGen::CreateFromStream(stream, 230, bus, reg, &error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_EQ(read->CapabilityPointCount(), 127);
  EXPECT_FALSE(read->GetUseCapCurve());
}

}  // namespace gen_record_test
}  // namespace ky
