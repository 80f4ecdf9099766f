// Limit sets: their record, fields and cost curve, and the case's list that buses and
// branches refer to by limit-group numbers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/RecordBytes.h"
#include "network/SubDataLineSource.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace limit_set_test {

using testing_records::TRecordBytes;

// A set with every value away from its default.
std::unique_ptr<TLimitSet> OddSet(TPowerSystem* ps) {
  // Rate sets count from 1, so 3 shows as letter C and 8 as H; line sets end at H and bus sets at
  // D. Base and contingency values differ within each pair, so a writer or reader that swapped the
  // two would fail the byte comparison.
  TLimitSetValues v;
  v.LineRateSet = 3;
  v.LineCtgRateSet = 5;
  v.InterfaceRateSet = 2;
  v.InterfaceCtgRateSet = 8;
  v.BusLowRateSet = 2;
  v.BusHighRateSet = 4;
  v.CtgBusLowRateSet = 3;
  v.CtgBusHighRateSet = 1;
  v.LinePercent = 0.9F;
  v.InterfacePercent = 0.95F;
  v.NomogramInterfacePercent = 0.85F;
  v.PULow = 0.92F;
  v.PUHigh = 1.07F;
  v.CtgPULow = 0.88F;
  v.CtgPUHigh = 1.12F;
  // The record tests pass a null case here, so the setters below have to work on a set that
  // belongs to no case.
  auto set = std::make_unique<TLimitSet>(7, ps, "Summer", v);
  set->SetDisabled(true);
  set->SetAmpMVA(KyLimitAmpMVA);
  set->SetLowVoltIncludesDisconnected(true);
  set->SetUseLimitCost(true);
  set->LimitCosts().push_back(std::make_unique<TLimitCost>(100, 50));
  set->LimitCosts().push_back(std::make_unique<TLimitCost>(120, 500));
  return set;
}

// The record of OddSet at version 230, built by hand.
std::vector<std::uint8_t> OddSetBytes() {
  TRecordBytes b;
  // The number takes one byte and the name a 16-bit length before its characters. The whole record
  // comes to 67 bytes, and the cut and oversized tests depend on these widths.
  b.U8(7).I16(6).Text("Summer");
  // Both base voltage limits come first, then the line, interface and nomogram percentages. This
  // is not the order in which OddSet fills its values.
  b.F32(0.92F).F32(1.07F).F32(0.9F).F32(0.95F).F32(0.85F);
  b.U8(1);       // disabled
  // One byte packs two rating sets as decimal digits, contingency times ten plus base: 5 * 10 + 3
  // = 53 here, and 8 * 10 + 2 = 82 on the next line.
  b.U8(53);      // line: contingency E, base C
  b.U8(82);      // interface: contingency H, base B
  b.U8(2).U8(4);  // bus columns
  b.U8(0x04);    // Amp/MVA, disconnected buses count
  // The cost curve is its use flag, a 32-bit point count, a zero byte and then one pair of floats
  // per point, so the count alone decides how far the reader goes on.
  b.U8(1).I32(2).U8(0).F32(100).F32(50).F32(120).F32(500);
  // The contingency block closes the record: low and high voltage limits, then the low and high
  // bus columns. A later version adds its own value after this.
  b.F32(0.88F).F32(1.12F).U8(3).U8(1);
  return b.Bytes();
}

std::unique_ptr<TLimitSet> Read(const std::vector<std::uint8_t>& bytes, int version,
                                std::string* error = nullptr) {
  // The set is read without a case, and a null result means the record was refused. The reason
  // lands in the error string if the caller passed one.
  TKyMemoryStream stream(bytes);
  return TLimitSet::CreateFromStream(stream, version, nullptr, error);
}

TEST(LimitSetRecordTest, Version230ByteForByteAndBack) {
  const auto set = OddSet(nullptr);
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(set->SaveToStream(out, 230, &error)) << error;
  EXPECT_EQ(out.Bytes(), OddSetBytes());

  const auto back = Read(out.Bytes(), 230);
  ASSERT_NE(back, nullptr);
  // Writing the set a second time compares all the stored values at once, so a field that is
  // written but not read back shows up without a getter for each one.
  TKyMemoryStream again;
  ASSERT_TRUE(back->SaveToStream(again, 230, nullptr));
  EXPECT_EQ(again.Bytes(), out.Bytes());
  // Not part of the record: the monitored end and the suspect cut-off of a new set.
  EXPECT_EQ(back->GetEndMonitor(), KyLimitEndHigher);
  EXPECT_FLOAT_EQ(back->GetLowVSuspectCutoff(), 0.3F);
}

TEST(LimitSetRecordTest, FromItsVersionTheSuspectCutoffFollowsTheContingencyBlock) {
  const auto set = OddSet(nullptr);
  set->SetLowVSuspectCutoff(0.45F);
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(set->SaveToStream(out, KyLimitSetVersionSuspectCutoff, &error)) << error;
  // The newer record is the version 230 bytes with one float at the end, so the expected bytes
  // extend the older fixture instead of repeating it.
  TRecordBytes expected;
  expected.Append(OddSetBytes());
  expected.F32(0.45F);
  EXPECT_EQ(out.Bytes(), expected.Bytes());
  const auto back = Read(out.Bytes(), KyLimitSetVersionSuspectCutoff, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_FLOAT_EQ(back->GetLowVSuspectCutoff(), 0.45F);
  EXPECT_EQ(Read(OddSetBytes(), KyLimitSetVersionSuspectCutoff, &error), nullptr);  // cut before it
  EXPECT_NE(error.find("suspect"), std::string::npos) << error;
}

TEST(LimitSetRecordTest, OlderVersionsFillWhatTheyLack) {
  // Version 68: no nomogram percentage, no bus columns, no cost curve, no contingency block;
  // a rating byte of 3 holds no contingency digit.
  TRecordBytes v68;
  // The interface byte 12 splits into contingency 1 and base 2, while the line byte 3 has no tens
  // digit and serves both cases. The closing 1 is the flag byte, whose lowest bit selects MVA.
  v68.U8(2).I16(1).Text("W").F32(0.95F).F32(1.05F).F32(1).F32(1).U8(0).U8(3).U8(12).U8(1);
  const auto old = Read(v68.Bytes(), 68);
  ASSERT_NE(old, nullptr);
  EXPECT_FLOAT_EQ(old->GetInterfacePercent(1), 1.0F);
  EXPECT_EQ(old->SGGetField(KyFieldLSLineRateSet, 0, 0, 0), "C");
  EXPECT_EQ(old->SGGetField(KyFieldLSLineRateSet, 1, 0, 0), "C");
  EXPECT_EQ(old->GetInterfaceRateSet(0), 2);
  EXPECT_EQ(old->GetInterfaceRateSet(1), 1);
  EXPECT_EQ(old->GetAmpMVA(), KyLimitMVA);
  EXPECT_FLOAT_EQ(old->GetCtgPULow(), 0.95F);  // the base-case limits stand in
  EXPECT_FLOAT_EQ(old->GetCtgPUHigh(), 1.05F);

  // Versions 134 to 136 carry the contingency block only when flag bit 4 says so.
  const auto v135 = [](bool block) {
    TRecordBytes b;
    b.U8(1).I16(1).Text("X").F32(0.9F).F32(1.1F).F32(1).F32(1).F32(1).U8(0).U8(1).U8(1);
    // The two flag bytes differ in the value 8 alone: 0x09 announces the block and 0x01 does not.
    // The cost curve is present but empty, with a count of 0.
    b.U8(3).U8(2).U8(block ? 0x09 : 0x01).U8(0).I32(0).U8(0);
    if (block) b.F32(0.8F).F32(1.2F).U8(4).U8(1);
    return b.Bytes();
  };
  const auto with = Read(v135(true), 135);
  ASSERT_NE(with, nullptr);
  EXPECT_FLOAT_EQ(with->GetCtgPULow(), 0.8F);
  EXPECT_EQ(with->GetCtgBusLowRateSet(), 4);
  const auto without = Read(v135(false), 135);
  ASSERT_NE(without, nullptr);
  EXPECT_FLOAT_EQ(without->GetCtgPULow(), 0.9F);
  // Without the block the contingency column falls back to the base low column, 3, just as the
  // voltage limit falls back to 0.9. With the block both come from its own values, 4 and 0.8.
  EXPECT_EQ(without->GetCtgBusLowRateSet(), 3);
}

TEST(LimitSetRecordTest, ACutOrOversizedRecordIsRefused) {
  const std::vector<std::uint8_t> bytes = OddSetBytes();
  // Each proper prefix is tried, from 0 to 66 bytes, so a cut may fall within a number, within the
  // name or between two cost points. None may give a half-filled set or leave the error empty.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::string error;
    EXPECT_EQ(Read({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)}, 230, &error),
              nullptr)
        << n;
    EXPECT_FALSE(error.empty()) << n;
  }
  // A cost-curve count beyond the bytes left is refused before anything is made.
  std::vector<std::uint8_t> huge = bytes;
  // Offset of the cost count, 36: number, name length, "Summer", five floats, disabled flag, two
  // packed rating bytes, two bus columns, flag byte and use flag. A field inserted before the
  // count has to be added to this sum.
  const std::size_t countAt = 1 + 2 + 6 + 20 + 1 + 2 + 2 + 1 + 1;
  // The count is stored low byte first, so this sets its highest byte and turns 2 into 0x7F000002,
  // over two thousand million points. A reader that reserved space before checking the bytes left
  // would ask for gigabytes.
  huge[countAt + 3] = 0x7F;
  std::string error;
  EXPECT_EQ(Read(huge, 230, &error), nullptr);
  EXPECT_NE(error.find("runs past the end"), std::string::npos) << error;
  // A set numbered beyond the record's byte is not written.
  TLimitSet big(256, nullptr, "Big");
  TKyMemoryStream out;
  EXPECT_FALSE(big.SaveToStream(out, 230, &error));
  EXPECT_EQ(out.Size(), 0);
}

TEST(LimitSetFieldsTest, EntriesAndToggles) {
  TOPFSystem ps("Fields");
  TLimitSet& set = *ps.GetLimitSetByIndex(0);
  // The rows run in order on the same set and build on each other. An entry that cannot be used,
  // such as "z" or "E" for a bus column, is followed by the value the row before it left. Location
  // 1 addresses the contingency value for line and interface ratings, and the nomogram value for
  // the interface percentage.
  const struct {
    std::uint16_t Field;
    int Location;
    const char* Entry;
    const char* Shown;
  } entries[] = {
      {KyFieldLSLineRateSet, 0, "c", "C"},      {KyFieldLSLineRateSet, 0, "z", "C"},
      {KyFieldLSLineRateSet, 1, "H", "H"},      {KyFieldLSLineRateSet, 1, "I", "H"},
      {KyFieldLSInterfaceRateSet, 1, "b", "B"}, {KyFieldLSBusLowRateSet, 0, "D", "D"},
      {KyFieldLSBusLowRateSet, 0, "E", "D"},    {KyFieldLSCtgBusHighRateSet, 0, "a", "A"},
      {KyFieldLSAmpMVA, 0, " amp", "Amp/MVA"},  {KyFieldLSAmpMVA, 0, "x", "Amp/MVA"},
      {KyFieldLSAmpMVA, 0, "mva", "MVA"},       {KyFieldLSEndMonitor, 0, "low", "Lower"},
      {KyFieldLSEndMonitor, 0, "?", "Lower"},   {KyFieldLSUseLimitCost, 0, "yes", "Yes"},
      {KyFieldLSDisabled, 0, "true", "YES"},    {KyFieldLSDisabled, 0, "0", "NO "},
      {KyFieldLSLinePercent, 0, "95", "95.00"}, {KyFieldLSLinePercent, 0, "abc", "95.00"},
      {KyFieldLSInterfacePercent, 1, "80.5", "80.50"}, {KyFieldLSPULow, 0, "0.93", "0.93"},
  };
  for (const auto& e : entries) {
    // PutData returns true even for an entry that changes nothing, so its result does not tell
    // whether the text was accepted. The field read on the next line does.
    EXPECT_TRUE(set.PutData(e.Field, e.Entry, e.Location)) << e.Entry;
    EXPECT_EQ(set.SGGetField(e.Field, e.Location, 0, 2), e.Shown) << e.Field << " " << e.Entry;
  }
  // Percentages are entered and shown times 100 but held as fractions: "95" is stored as 0.95, and
  // "abc" after it leaves that alone.
  EXPECT_FLOAT_EQ(set.GetLinePercent(), 0.95F);
  EXPECT_TRUE(ps.GetModified());
  EXPECT_EQ(set.EnterAuthorityLevel(KyFieldLSNum, 0), KyAuthorityNever);
  EXPECT_EQ(set.EnterAuthorityLevel(KyFieldLSPULow, 0), KyAuthorityAlways);

  // Letters step forward and wrap at the end of their own range: H goes to A for lines, D goes to
  // A for buses, while C for a line simply becomes D. The disabled row has to stay last, because
  // the validity check after the loop relies on the state it leaves.
  const struct {
    std::uint16_t Field;
    const char* Before;
    const char* After;
  } toggles[] = {{KyFieldLSLineRateSet, "H", "A"}, {KyFieldLSLineRateSet, "C", "D"},
                 {KyFieldLSBusLowRateSet, "D", "A"}, {KyFieldLSAmpMVA, "MVA", "Amp/MVA"},
                 {KyFieldLSEndMonitor, "Lower", "Higher"}, {KyFieldLSDisabled, "NO", "YES"}};
  for (const auto& t : toggles) {
    ASSERT_TRUE(set.PutData(t.Field, t.Before, 0));
    // PutData may have raised the flag already, so it is cleared here to show that Toggle raises
    // it on its own.
    ps.SetLimitSettingsChanged(false);
    bool ask = true;
    std::u16string yes;
    std::u16string no;
    EXPECT_TRUE(set.Toggle(t.Field, 0, false, false, ask, yes, no, ""));
    // The text is trimmed because the disabled field pads "NO" to three characters to match "YES".
    EXPECT_EQ(TrimCopy(set.SGGetField(t.Field, 0, 0, 0)), t.After) << t.Field;
    EXPECT_TRUE(ps.GetLimitSettingsChanged()) << t.Field;
  }
  std::string reason;
  EXPECT_EQ(set.CheckValidity(0, 0, 0, reason), -1);  // disabled by the last toggle
  EXPECT_EQ(reason, "Limit set has been disabled");
  set.SetDisabled(false);
  EXPECT_EQ(set.CheckValidity(0, 0, 0, reason), 1);
}

TEST(LimitSetFieldsTest, WhoAmIStyles) {
  const TLimitSet set(3, nullptr, " North ");
  // The number is right-aligned to the width of 4 passed below and the name loses its outer
  // blanks. Styles 4 to 7 repeat 0 to 3, and a style past them gives an empty text.
  const struct {
    int Style;
    const char* Text;
  } rows[] = {{0, "North"}, {4, "North"}, {1, "   3"}, {5, "   3"}, {2, "North (   3)"},
              {6, "North (   3)"}, {3, "   3 (North)"}, {7, "   3 (North)"}, {8, ""}};
  for (const auto& r : rows) EXPECT_EQ(set.whoAmI(r.Style, 4), r.Text) << r.Style;
}

TEST(LimitCostTest, SubDataBlockSkipsBadLinesAndWritesBack) {
  TLimitSet set(1, nullptr, "S");
  // Of the four data lines, "105" lacks its second value and "110, x" has one that is no number.
  // Both are logged and skipped without ending the block, so the points 100 and 120 remain.
  const std::vector<std::string> lines{"  100, 50", "  105", "  110, x", "120, 500.25",
                                       "</SUBDATA>"};
  TSubDataLineList source(lines);
  const test::TProgramCaptions captions;
  test::TRecordingLog log;
  ASSERT_TRUE(set.ReadSubData(TLimitCost::StaticClass(), source, ',', &log));
  ASSERT_EQ(set.GetLimitCosts().size(), 2U);
  EXPECT_FLOAT_EQ(set.GetLimitCosts()[1]->GetCost(), 500.25F);
  EXPECT_EQ(log.Count("does not have enough parameters"), 1);
  EXPECT_EQ(log.Count("has an invalid syntax"), 1);
  EXPECT_TRUE(log.Has("SUBDATA of S (1) LimitCost the line \"105\""));

  // The arguments are the separator and the indent: the opening tag stands 3 blanks in. Values are
  // written with two decimals in padded columns, which also normalises the loose spacing that was
  // read.
  const std::vector<std::string> written = set.WriteSubData(TLimitCost::StaticClass(), ' ', 3);
  ASSERT_EQ(written.size(), 5U);
  EXPECT_EQ(written[0], "   <SUBDATA LimitCost>");
  EXPECT_EQ(written[2], "       100.00    50.00");
  EXPECT_EQ(written[3], "       120.00   500.25");

  const std::vector<std::string> empty{"</SUBDATA>"};
  // Reading replaces the curve and does not append to it, so a block with no lines clears the two
  // earlier points. An empty curve then writes nothing at all, not even its tags.
  TSubDataLineList none(empty);
  ASSERT_TRUE(set.ReadSubData(TLimitCost::StaticClass(), none, ',', &log));
  EXPECT_TRUE(set.GetLimitCosts().empty());
  EXPECT_TRUE(set.WriteSubData(TLimitCost::StaticClass(), ' ', 3).empty());
}

// The case's list: Default, Summer and Winter, referred to by buses and branches.
class LimitSetListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Default is already in the case as group 1, so Summer becomes group 2 and Winter group 3. The
    // numbers in the tests below rest on this order.
    ps_.AddDefaultLimitSet("Summer");
    ps_.AddDefaultLimitSet("Winter");
    for (int n = 1; n <= 4; ++n) test::AddTestBus(ps_, n);
    line_ = test::AddTestLine(ps_, Bus(1), Bus(2), 0.1);
    other_ = test::AddTestLine(ps_, Bus(3), Bus(4), 0.1);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }

  TOPFSystem ps_{"Sets"};
  TTRLine* line_ = nullptr;
  TTRLine* other_ = nullptr;
};

TEST_F(LimitSetListTest, ANewCaseHoldsDefault) {
  // A case of its own is needed here, because the fixture's case already holds three sets.
  const TOPFSystem fresh("Fresh");
  ASSERT_EQ(fresh.LimitSetCount(), 1);
  const TLimitSet* set = fresh.GetLimitSet(1);
  EXPECT_EQ(set->GetName(), "Default");
  EXPECT_EQ(set->GetNumber(), 1);
  EXPECT_FALSE(set->GetDisabled());
  EXPECT_FLOAT_EQ(set->GetPULow(), 0.9F);
  EXPECT_FLOAT_EQ(set->GetCtgPUHigh(), 1.1F);
  EXPECT_FLOAT_EQ(set->GetLowVSuspectCutoff(), 0.3F);
  EXPECT_EQ(set->GetAmpMVA(), KyLimitMVA);
}

TEST_F(LimitSetListTest, LookUps) {
  // A group number counts from 1 and its sign is ignored in the lookup, so -2 finds the second
  // set. 0 and numbers past the end give null.
  EXPECT_EQ(ps_.GetLimitSet(-2)->GetName(), "Summer");
  EXPECT_EQ(ps_.GetLimitSet(0), nullptr);
  EXPECT_EQ(ps_.GetLimitSet(4), nullptr);
  // An index counts from 0, again without regard to sign, so -2 is the third set here and the
  // second set as a group number.
  EXPECT_EQ(ps_.GetLimitSetByIndex(-2)->GetName(), "Winter");
  EXPECT_EQ(ps_.GetLimitSetName(0), "");
  // The second argument is the present group. It comes back unchanged when the name is unknown,
  // and otherwise lends its sign to the result, so "winter" gives -3 or 3. Case and outer blanks
  // do not matter.
  EXPECT_EQ(ps_.LimitGroupFromName("nowhere", -2), -2);
  EXPECT_EQ(ps_.LimitGroupFromName(" WINTER ", -1), -3);
  EXPECT_EQ(ps_.LimitGroupFromName("winter", 1), 3);
  EXPECT_EQ(ps_.NextLimitGroup(2), 3);
  // Stepping past the last group wraps to the first and keeps the sign.
  EXPECT_EQ(ps_.NextLimitGroup(-3), -1);
  // Zero is no valid group, and negating it gives 1 instead of another zero.
  EXPECT_EQ(TPowerSystem::NegateLimitGroup(0), 1);
  EXPECT_EQ(TPowerSystem::NegateLimitGroup(-2), 2);
  // Two sets of one name: the later one is found.
  TLimitSet* twin = ps_.AppendLimitSet(std::make_unique<TLimitSet>(0, &ps_, "Summer"));
  EXPECT_EQ(twin->GetNumber(), 4);
  EXPECT_EQ(ps_.FindLimitSetByName("summer"), twin);
  // Adding by an existing name resets its values and enables it.
  twin->SetDisabled(true);
  twin->SetPULimits(0.5F, 1.5F);
  EXPECT_EQ(ps_.AddDefaultLimitSet("Summer"), twin);
  EXPECT_FALSE(twin->GetDisabled());
  EXPECT_FLOAT_EQ(twin->GetPULow(), 0.9F);
}

TEST_F(LimitSetListTest, DeletingASetRenumbersEveryReference) {
  // Summer, group 2, is the one deleted. Its users move to Default with a negative sign (2 becomes
  // -1), groups above it drop by one and keep their sign (-3 becomes -2), and groups below it stay
  // as they are.
  const struct {
    TBus* Bus;
    TTRLine* Branch;
    std::int16_t Before;
    std::int16_t After;
  } rows[] = {{Bus(1), line_, 2, -1}, {Bus(2), other_, 3, 2}, {Bus(3), nullptr, -3, -2},
              {Bus(4), nullptr, 1, 1}};
  for (const auto& r : rows) {
    ASSERT_TRUE(r.Bus->SetLimitGroup(r.Before));
    if (r.Branch) r.Branch->SetLimitGroup(r.Before);
  }
  // A negative group counts as a use as well: bus 2 holds 3 and bus 3 holds -3. Of the branches,
  // just the second line refers to Winter.
  EXPECT_EQ(ps_.CountLimitGroupUsers(3).Buses, 2);
  EXPECT_EQ(ps_.CountLimitGroupUsers(3).Branches, 1);

  EXPECT_FALSE(ps_.DeleteLimitSet(ps_.GetLimitSet(1)));  // Default stays
  // This set names the case but was never added to its list, so deletion must refuse it and leave
  // the list alone.
  TLimitSet stranger(9, &ps_, "Stranger");
  EXPECT_FALSE(ps_.DeleteLimitSet(&stranger));
  ASSERT_TRUE(ps_.DeleteLimitSet(ps_.FindLimitSetByName("Summer")));

  ASSERT_EQ(ps_.LimitSetCount(), 2);
  for (const auto& r : rows) {
    EXPECT_EQ(r.Bus->GetLimitGroup(), r.After) << r.Before;
    if (r.Branch) {
      EXPECT_EQ(r.Branch->GetLimitGroup(), r.After) << r.Before;
    }
  }
  // Winter is found under its new group and carries the number of its new position.
  EXPECT_EQ(ps_.GetLimitSetName(Bus(3)->GetLimitGroup()), "Winter");
  EXPECT_EQ(ps_.GetLimitSet(2)->GetNumber(), 2);
}

TEST_F(LimitSetListTest, ABranchLimitFollowsItsSet) {
  line_->SetRatingMVA(1, 1.0);  // A
  line_->SetRatingMVA(3, 2.5);  // C
  line_->SetLimitGroup(2);
  TLimitSet* summer = ps_.GetLimitSet(2);
  // The new set uses rating A at 100 percent. The edits below go to the set and not to the line,
  // and the line has to follow them without being touched.
  EXPECT_EQ(line_->GetLimitRatingIndex(), 1);
  EXPECT_DOUBLE_EQ(line_->GetHighlightPercent(), 100.0);
  ASSERT_TRUE(summer->PutData(KyFieldLSLineRateSet, "C", 0));
  ASSERT_TRUE(summer->PutData(KyFieldLSLinePercent, "80", 0));
  ASSERT_TRUE(summer->PutData(KyFieldLSEndMonitor, "Lower", 0));
  EXPECT_EQ(line_->GetLimitRatingIndex(), 3);
  EXPECT_NEAR(line_->GetHighlightPercent(), 80.0, 1e-4);
  EXPECT_EQ(line_->GetLimitEndRule(), 1);
  constexpr std::uint16_t kLineLimMVA = 129;
  // The limit is read through the rating column the set now selects: the 2.5 stored in C is shown
  // as 250.0, where column A would give 100.0.
  EXPECT_EQ(line_->SGGetField(kLineLimMVA, 0, 0, 1), "250.0");
  // A negative group keeps its set.
  line_->SetLimitGroup(-2);
  EXPECT_EQ(line_->GetLimitRatingIndex(), 3);
}

}  // namespace limit_set_test
}  // namespace ky
