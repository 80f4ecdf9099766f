/*
 * Tests how a device keeps its reserve offer in an optional record and falls back to defaults
 * while it has none. The small device class takes its MW range from plain members, so each test
 * sets up the limits it needs without a network. Quantities are held per unit and the fields show
 * them times a display base of 100. Entries go in through setters or by field and location, come
 * out through getters or the checking read helper, and pass through memory streams in several
 * record versions. Tests that change global state, the caption store or the OPF options, put it
 * back before they end.
 */
#include "network/buses/PSShuntObjectWithOPFReserve.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CaptionList.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "options/OPFOptions.h"
#include "network/RecordBytes.h"

namespace ky {
namespace ps_shunt_object_with_opf_reserve_test {

using testing_records::TRecordBytes;

// Raw field numbers, passed as they are to the value, entry and validity calls below.
constexpr std::uint16_t kOperResMax = 2548;
constexpr std::uint16_t kOperResMin = 2549;

// A device with an offer whose MW range is given by the test.
class TOfferDevice : public TPSShuntObjectWithOPFReserve {
 public:
  TOfferDevice() : TPSShuntObjectWithOPFReserve(nullptr, "1", 0, 0) {}
  int GetDeviceTypeCode() const override { return KyDeviceTypeGenerator; }
  double GetReserveDeviceMWMax() const override { return mwMax; }
  double GetReserveDeviceMWMin() const override { return mwMin; }
  double GetReserveDevicePresentMW() const override { return mw; }
  const TBCKyDataObject* GetBaseCaseRecord() const override { return record; }
  using TPSShuntObjectWithOPFReserve::ReadElementAndReserveRecord;
  using TPSShuntObjectWithOPFReserve::WriteElementAndReserveRecord;

  // Per unit, as the getters return them: with the display base of 100 this device runs at 100 MW
  // within 50 to 200 MW.
  double mwMax = 2.0;
  double mwMin = 0.5;
  double mw = 1.0;
  // Null means no base case; a test that sets it keeps ownership and the device only points to it.
  const TBCKyDataObject* record = nullptr;
};

// Tests write the Reserve members of this copy directly, without the setters of the live device.
class TOfferBaseCase : public TBCPSShuntObjectWithOPFReserve {
 public:
  std::string GetLinkStatusText() const override { return "valid"; }
};

// Reads a field and also fails the test if the object does not report it as valid. The flag starts
// false, so a read that leaves it untouched counts as a failure too. The test goes on afterwards,
// and the message names field and location.
double Value(const TKyObject& o, std::uint16_t field, int location, int kind = 0) {
  bool valid = false;
  const double v = static_cast<double>(o.SGGetValue(field, location, kind, valid));
  EXPECT_TRUE(valid) << field << ":" << location;
  return v;
}

TEST(PSShuntObjectWithOPFReserveTest, RecordIsMadeOnlyForValuesAwayFromTheDefaults) {
  TOfferDevice d;
  d.SetReservePrice(KyReserveRegulating, 5.0F);
  // 5.005 lies within the tolerance around the default 5.0, so the write is dropped and the getter
  // still answers 5.0; 5.02 further down lies outside it and is stored.
  d.SetReservePrice(KyReserveRegulating, 5.005F);
  d.SetReserveMax(KyReserveSupplemental, 0.1F);
  d.SetReserveAvailable(KyReserveSpinning, false);
  d.SetReserveSpare(0);
  d.SetOperatingResourceMax(1.0F);
  EXPECT_FALSE(d.HasReserveOffer());
  EXPECT_FLOAT_EQ(d.GetReservePrice(KyReserveRegulating), 5.0F);
  EXPECT_FLOAT_EQ(d.GetReservePrice(KyReserveSpinning), 4.0F);
  EXPECT_FLOAT_EQ(d.GetOperatingResourceMax(), 1.0F);
  EXPECT_FLOAT_EQ(d.GetOperatingResourceMin(), 0.1F);
  // Without a record the operating maximum shows 1.0 times the display base.
  EXPECT_DOUBLE_EQ(Value(d, kOperResMax, 0), 100.0);

  d.SetReservePrice(KyReserveRegulating, 5.02F);
  ASSERT_TRUE(d.HasReserveOffer());
  EXPECT_FLOAT_EQ(d.GetReservePrice(KyReserveRegulating), 5.02F);
  // A new record starts its operating values at 0: the device's own maximum shows.
  EXPECT_FLOAT_EQ(d.GetOperatingResourceMax(), 0.0F);
  // The stored 0 gives way to the device's maximum: 2.0 times 100 is 200, where the default of 1.0
  // gave 100 before the record existed.
  EXPECT_DOUBLE_EQ(Value(d, kOperResMax, 0), 200.0);
  // Once made the record stays, also when the values go back to the defaults.
  d.SetReservePrice(KyReserveRegulating, 5.0F);
  EXPECT_TRUE(d.HasReserveOffer());

  // Fresh devices are needed here, because the first one keeps its record and could no longer show
  // which write creates one.
  TOfferDevice e;
  e.SetReserveAvailable(KyReserveSupplemental, true);
  EXPECT_TRUE(e.HasReserveOffer());
  TOfferDevice f;
  // The price tolerance does not apply to the spare value: even 0.001 away from 0 makes the
  // record.
  f.SetReserveSpare(0.001F);
  EXPECT_TRUE(f.HasReserveOffer());
}

TEST(PSShuntObjectWithOPFReserveTest, FieldEntryByLocation) {
  TOfferDevice d;
  EXPECT_TRUE(d.PutData(KyFieldOPFReserveMaxDown, "30", 1));  // location 0 only
  EXPECT_FALSE(d.HasReserveOffer());
  // The entry is reported as taken, yet nothing is stored for a location outside the three kinds,
  // 0 to 2. A true result therefore does not prove that a value changed.
  EXPECT_TRUE(d.PutData(KyFieldOPFReserveMaxUp, "30", 3));
  EXPECT_FALSE(d.HasReserveOffer());
  EXPECT_TRUE(d.PutData(KyFieldOPFReservePrice, "not a number", 1));
  EXPECT_FALSE(d.HasReserveOffer());

  // Entries are in display units and are divided by the base: 25 is stored as 0.25. Prices are
  // stored as typed.
  EXPECT_TRUE(d.PutData(KyFieldOPFReserveMaxUp, "25", 1));
  EXPECT_FLOAT_EQ(d.GetReserveMax(KyReserveSpinning), 0.25F);
  EXPECT_TRUE(d.PutData(KyFieldOPFReserveMaxDown, "30", 0));
  EXPECT_FLOAT_EQ(d.GetRegReserveMaxDown(), 0.3F);
  EXPECT_TRUE(d.PutData(KyFieldOPFReservePrice, "12.5", 2));
  EXPECT_FLOAT_EQ(d.GetReservePrice(KyReserveSupplemental), 12.5F);
  // The leading blank and the lower case are both accepted.
  EXPECT_TRUE(d.PutData(KyFieldOPFReserveAvailable, " yes", 2));
  EXPECT_TRUE(d.GetReserveAvailable(KyReserveSupplemental));
  EXPECT_TRUE(d.PutData(kOperResMin, "40", 0));
  EXPECT_FLOAT_EQ(d.GetOperatingResourceMin(), 0.4F);

  // Read back by location.
  EXPECT_DOUBLE_EQ(Value(d, KyFieldOPFReserveMaxDown, 1), 0);
  EXPECT_DOUBLE_EQ(Value(d, KyFieldOPFReserveMaxUp, 3), 0);
  // Location 4 answers with the supplemental price entered at location 2.
  EXPECT_DOUBLE_EQ(Value(d, KyFieldOPFReservePrice, 4), 12.5);
  EXPECT_EQ(d.SGGetField(KyFieldOPFReserveAvailable, 2, 0, 0), "YES");
  // The text for no is padded to three characters, so it is as wide as YES.
  EXPECT_EQ(d.SGGetField(KyFieldOPFReserveAvailable, 0, 0, 0), "NO ");
  // Width 8 with 2 decimals: three blanks fill up the five characters of 25.00.
  EXPECT_EQ(d.SGGetField(KyFieldOPFReserveMaxUp, 1, 8, 2), "   25.00");

  EXPECT_EQ(d.EnterAuthorityLevel(KyFieldOPFReservePrice, 1), KyAuthorityEditable);
  EXPECT_EQ(d.EnterAuthorityLevel(KyFieldOPFReserveMWUp, 0), KyAuthorityNever);
}

TEST(PSShuntObjectWithOPFReserveTest, OfferedFieldsAndCaptions) {
  auto store = std::make_unique<TKyCaptionList>();
  ASSERT_TRUE(LoadCaptionFile(std::string(KY_BIN_DIR) + "/KyLang_EN.BIN", *store).Ok);
  // The store is global and takes over the loaded captions. The one it replaces is held here and
  // must go back at the end, or later tests would see these captions.
  auto previous = SetCaptionStore(std::move(store));
  const TKyObjectClass& cls = TPSShuntObjectWithOPFReserve::StaticClass();
  int highest = 0;
  EXPECT_EQ(WideToUTF8(cls.SGGetFieldAvail(KyFieldOPFReserveAvailable, 1, highest, nullptr)),
            "OPF Spin. Reserve Available");
  // The call also reports the highest location on offer: 2 for a field with one entry per kind, 0
  // for the downward maximum, which only regulating reserve has.
  EXPECT_EQ(highest, 2);
  EXPECT_FALSE(cls.SGGetFieldAvail(KyFieldOPFReserveMaxDown, 0, highest, nullptr).empty());
  EXPECT_EQ(highest, 0);
  // The summaries are values only.
  EXPECT_TRUE(cls.SGGetFieldAvail(KyFieldOPFReserveMax, 0, highest, nullptr).empty());
  SetCaptionStore(std::move(previous));
}

TEST(PSShuntObjectWithOPFReserveTest, ValidityFollowsTheAvailableKinds) {
  TOfferDevice d;
  std::string reason;
  // With no kind available, the operating limits and the price of a single kind are invalid (-1),
  // while the availability flag itself stays valid (1) so that a kind can be switched on.
  EXPECT_EQ(d.CheckValidity(0, kOperResMin, 0, reason), -1);
  EXPECT_EQ(d.CheckValidity(0, KyFieldOPFReservePrice, 1, reason), -1);
  EXPECT_EQ(d.CheckValidity(0, KyFieldOPFReservePrice, 5, reason), 1);
  EXPECT_EQ(d.CheckValidity(0, KyFieldOPFReserveAvailable, 0, reason), 1);
  d.SetReserveAvailable(KyReserveRegulating, true);
  EXPECT_EQ(d.CheckValidity(0, kOperResMin, 0, reason), 1);
  EXPECT_EQ(d.CheckValidity(0, KyFieldOPFReserveMWDown, 0, reason), 1);
  // Availability counts per kind: regulating reserve is on, but location 1 is spinning reserve,
  // which is still off.
  EXPECT_EQ(d.CheckValidity(0, KyFieldOPFReserveMWUp, 1, reason), -1);
}

TEST(PSShuntObjectWithOPFReserveTest, ToggleAndSummaries) {
  TOfferDevice d;
  bool ask = true;
  std::u16string yes;
  std::u16string no;
  // With the third argument false the flag flips whatever the fourth says; with it true, as in the
  // second call, the flag is set to the fourth, so YES stays YES.
  EXPECT_TRUE(d.Toggle(KyFieldOPFReserveAvailable, 1, false, false, ask, yes, no, ""));
  EXPECT_TRUE(d.GetReserveAvailable(KyReserveSpinning));
  EXPECT_TRUE(d.Toggle(KyFieldOPFReserveAvailable, 1, true, true, ask, yes, no, ""));
  EXPECT_TRUE(d.GetReserveAvailable(KyReserveSpinning));
  EXPECT_TRUE(d.Toggle(KyFieldOPFReserveAvailable, 1, false, true, ask, yes, no, ""));
  EXPECT_FALSE(d.GetReserveAvailable(KyReserveSpinning));

  d.SetReserveMW(KyReserveRegulating, 0.1F);
  d.SetReserveMW(KyReserveSpinning, 0.2F);
  d.SetReserveMW(KyReserveSupplemental, 0.3F);
  d.SetRegReserveMWDown(0.05F);
  // Location 0 adds the upward MW of all three kinds: 0.1 + 0.2 + 0.3 = 0.6, shown as 60. Location
  // 1 is the room left below the maximum: 2.0 - 1.6 = 0.4, shown as 40.
  EXPECT_NEAR(Value(d, KyFieldOPFReserveMax, 0), 60.0, 1e-4);
  EXPECT_NEAR(Value(d, KyFieldOPFReserveMax, 1), (2.0 - (1.0 + 0.6)) * 100, 1e-4);
  EXPECT_DOUBLE_EQ(Value(d, KyFieldOPFReserveMax, 2), 0);
  // The option is global, so its value is saved here and restored after the last check.
  const bool same = TOPFOptions::getUseSameRRControlForUpDown();
  TOPFOptions::setUseSameRRControlForUpDown(false);
  // With separate controls the downward MW of 0.05 counts, giving -5. Location 1 compares the
  // minimum with the lowered output: 0.5 - 0.95 = -0.45, shown as -45.
  EXPECT_NEAR(Value(d, KyFieldOPFReserveMin, 0), -5.0, 1e-4);
  EXPECT_NEAR(Value(d, KyFieldOPFReserveMin, 1), (0.5 - (1.0 - 0.05)) * 100, 1e-4);
  TOPFOptions::setUseSameRRControlForUpDown(true);
  // With one control for both directions the upward regulating MW of 0.1 replaces the 0.05, giving
  // -10.
  EXPECT_NEAR(Value(d, KyFieldOPFReserveMin, 0), -10.0, 1e-4);
  TOPFOptions::setUseSameRRControlForUpDown(same);
}

TEST(PSShuntObjectWithOPFReserveTest, ValueKindsReadTheBaseCaseCopy) {
  TOfferDevice d;
  d.SetReservePrice(KyReserveSpinning, 9.0F);
  EXPECT_DOUBLE_EQ(d.GetReservePriceOf(KyReserveSpinning, 2), 9.0);  // no record: present
  TOfferBaseCase record;
  record.Reserve.SpinPrice = 6.0F;
  d.record = &record;
  // Kind 0 reads the present value, 1 the base case and 2 the difference: 9 - 6 = 3.
  EXPECT_DOUBLE_EQ(d.GetReservePriceOf(KyReserveSpinning, 0), 9.0);
  EXPECT_DOUBLE_EQ(d.GetReservePriceOf(KyReserveSpinning, 1), 6.0);
  EXPECT_DOUBLE_EQ(d.GetReservePriceOf(KyReserveSpinning, 2), 3.0);
  EXPECT_DOUBLE_EQ(Value(d, KyFieldOPFReservePrice, 1, 1), 6.0);
  EXPECT_DOUBLE_EQ(Value(d, KyFieldOPFReservePrice, 1, 3), 9.0);  // kind 3 reads present
}

TEST(PSShuntObjectWithOPFReserveTest, RescaleKeepsMWAndPrices) {
  TOfferDevice d;
  d.SetReserveMax(KyReserveRegulating, 0.2F);
  d.SetReserveSpare(0.3F);
  d.SetReservePrice(KyReserveRegulating, 8.0F);
  // Halving the base doubles each per-unit value so the MW stay the same: 0.2 on 100 is 20 MW,
  // which is 0.4 on 50. The downward maximum was never set, so its default of 0.1 becomes 0.2.
  d.RescaleReserveToBase(100, 50);
  EXPECT_FLOAT_EQ(d.GetReserveMax(KyReserveRegulating), 0.4F);
  EXPECT_FLOAT_EQ(d.GetReserveSpare(), 0.6F);
  EXPECT_FLOAT_EQ(d.GetRegReserveMaxDown(), 0.2F);
  EXPECT_FLOAT_EQ(d.GetReservePrice(KyReserveRegulating), 8.0F);
}

// ---- The offer part of the case-file record ----

std::vector<std::uint8_t> OfferBytes(int version) {
  // Builds the expected bytes by hand, independently of the writer. The values must match those in
  // FillOffer.
  TRecordBytes b;
  b.Append(testing_records::EmptyElementPart(version));
  // Such versions end after the element part, without even the byte that tells whether an offer
  // follows.
  if (version < KyVersionReserveOffer) return b.Bytes();
  b.U8(1);
  // Regulating part: available flag, price, maximum up and down, then MW up and down. The spinning
  // part after it has no downward values.
  b.U8(1).F32(6.5F).F32(0.2F).F32(0.15F).F32(0.05F).F32(0.01F);
  b.U8(0).F32(4.5F).F32(0.3F).F32(0.02F);
  // The operating maximum and minimum travel at the end of the supplemental part, so versions
  // without that part lose them as well.
  if (version >= KyVersionReserveSupplemental)
    b.U8(1).F32(3.5F).F32(0.4F).F32(0.03F).F32(0.9F).F32(0.2F);
  return b.Bytes();
}

void FillOffer(TOfferDevice& d) {
  d.SetReserveAvailable(0, true);
  d.SetReservePrice(0, 6.5F);
  d.SetReserveMax(0, 0.2F);
  d.SetRegReserveMaxDown(0.15F);
  d.SetReserveMW(0, 0.05F);
  d.SetRegReserveMWDown(0.01F);
  // Spinning reserve is not made available, which matches its zero flag in the expected bytes.
  d.SetReservePrice(1, 4.5F);
  d.SetReserveMax(1, 0.3F);
  d.SetReserveMW(1, 0.02F);
  d.SetReserveAvailable(2, true);
  d.SetReservePrice(2, 3.5F);
  d.SetReserveMax(2, 0.4F);
  d.SetReserveMW(2, 0.03F);
  d.SetOperatingResourceMax(0.9F);
  d.SetOperatingResourceMin(0.2F);
}

TEST(PSShuntObjectWithOPFReserveTest, OfferPartByVersion) {
  // Two pairs of neighbouring versions and a later one; the version constants decide which layout
  // each must have.
  for (int version : {183, 184, 189, 190, 230}) {
    SCOPED_TRACE(version);
    TOfferDevice d;
    FillOffer(d);
    TKyMemoryStream out;
    std::string error;
    ASSERT_TRUE(d.WriteElementAndReserveRecord(out, version, &error)) << error;
    EXPECT_EQ(out.Bytes(), OfferBytes(version));

    TKyMemoryStream in(OfferBytes(version));
    TOfferDevice r;
    ASSERT_TRUE(r.ReadElementAndReserveRecord(in, version, &error)) << error;
    // Nothing may be left over: a reader that stops early would misplace whatever follows in a
    // case file.
    EXPECT_EQ(in.Remaining(), 0);
    if (version < KyVersionReserveOffer) {
      EXPECT_FALSE(r.HasReserveOffer());
      continue;
    }
    ASSERT_TRUE(r.HasReserveOffer());
    EXPECT_TRUE(r.GetReserveAvailable(0));
    EXPECT_FLOAT_EQ(r.GetReservePrice(0), 6.5F);
    EXPECT_FLOAT_EQ(r.GetRegReserveMWDown(), 0.01F);
    EXPECT_FLOAT_EQ(r.GetReserveMW(1), 0.02F);
    if (version < KyVersionReserveSupplemental) {
      // Older records have no supplemental part: every value of it reads 0.
      EXPECT_FALSE(r.GetReserveAvailable(2));
      EXPECT_FLOAT_EQ(r.GetReservePrice(2), 0.0F);
      EXPECT_FLOAT_EQ(r.GetReserveMax(2), 0.0F);
      EXPECT_FLOAT_EQ(r.GetOperatingResourceMax(), 0.0F);
      EXPECT_FLOAT_EQ(r.GetOperatingResourceMin(), 0.0F);
    } else {
      EXPECT_TRUE(r.GetReserveAvailable(2));
      EXPECT_FLOAT_EQ(r.GetReserveMax(2), 0.4F);
      EXPECT_FLOAT_EQ(r.GetOperatingResourceMin(), 0.2F);
    }
  }
  // A device without a record writes the zero byte only.
  TOfferDevice plain;
  TKyMemoryStream out;
  ASSERT_TRUE(plain.WriteElementAndReserveRecord(out, 230, nullptr));
  TRecordBytes expected;
  expected.Append(testing_records::EmptyElementPart(230)).U8(0);
  EXPECT_EQ(out.Bytes(), expected.Bytes());
}

TEST(PSShuntObjectWithOPFReserveTest, TruncatedOfferIsAnError) {
  std::vector<std::uint8_t> bytes = OfferBytes(230);
  // Leaves one byte of the last four-byte value, so everything before it still reads well. The
  // failed read must nevertheless leave the device without a record, not with a half-filled one.
  bytes.resize(bytes.size() - 3);
  TKyMemoryStream in(bytes);
  TOfferDevice r;
  std::string error;
  EXPECT_FALSE(r.ReadElementAndReserveRecord(in, 230, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(r.HasReserveOffer());
}

TEST(PSShuntObjectWithOPFReserveTest, LoadAnswersItsOwnMWRange) {
  // The three load parts 0.5, 0.2 and 0.1 add up to the maximum of 0.8. The sum is a float, hence
  // the comparison with a widened 0.8F and not with the double 0.8.
  TBusLoad load("1", 1, nullptr, 0, 0, 0.5F, 0, 0.2F, 0, 0.1F, 0, 1, 1);
  load.SetMWMin(0.1F);
  EXPECT_DOUBLE_EQ(load.GetReserveDeviceMWMax(), static_cast<double>(0.8F));
  EXPECT_DOUBLE_EQ(load.GetReserveDeviceMWMin(), static_cast<double>(0.1F));
  load.SetOperatingResourceMin(0.3F);  // makes the record: the maximum shows GenMWMax
  EXPECT_NEAR(Value(load, kOperResMax, 0), 80.0, 1e-4);
}

}  // namespace ps_shunt_object_with_opf_reserve_test
}  // namespace ky
