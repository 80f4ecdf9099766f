#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/RecordBytes.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace xf_correction_test {

using testing_records::TRecordBytes;

// The vectors are taken by value because SetPoints wants pointers, and the parameters give it
// something to point to even when the caller passes a braced list.
std::unique_ptr<TXFCorrection> Table(std::vector<float> positions, std::vector<float> factors) {
  auto table = std::make_unique<TXFCorrection>(nullptr, "T", 1);
  table->SetPoints(&positions, &factors);
  return table;
}

TEST(XFCorrectionTest, LookUpByTapOrPhase) {
  struct Case {
    std::vector<float> positions;
    std::vector<float> factors;
    float phase;
    float tap;
    float factor;
  };
  // Between two points the factor is linear: tap 1.05 lies halfway from 1.0 to 1.1 and gives 0.9.
  // The table that starts at 0.45 is read by phase, so 1.5 gives 3.0; read by tap, 0.45 would give
  // 2.0. Two equal positions have no span to divide by, and the first factor is used.
  const Case cases[] = {
      {{0.9F, 1.0F, 1.1F}, {1.2F, 1.0F, 0.8F}, 0, 1.05F, 0.9F},
      {{0.9F, 1.0F, 1.1F}, {1.2F, 1.0F, 0.8F}, 0, 0.8F, 1.2F},   // clamped below
      {{0.9F, 1.0F, 1.1F}, {1.2F, 1.0F, 0.8F}, 0, 1.2F, 0.8F},   // clamped above
      {{0.9F, 1.0F, 1.1F}, {1.2F, 1.0F, 0.8F}, 30, 1.0F, 1.0F},  // the phase is ignored
      {{-30, 0, 30}, {1.1F, 1.0F, 1.1F}, 15, 1.0F, 1.05F},
      {{-30, 0, 30}, {1.1F, 1.0F, 1.1F}, 15, 0.9F, 1.05F},        // whatever the tap
      {{0.45F, 1.0F, 1.5F}, {2.0F, 1.0F, 3.0F}, 1.5F, 0.45F, 3.0F},  // phase table
      {{}, {}, 10, 1.1F, 1.0F},                                    // empty: 1
      {{0.9F}, {1.3F}, 10, 1.1F, 1.3F},                            // one point
      {{1.0F, 1.0F}, {1.3F, 1.5F}, 0, 1.0F, 1.3F},                 // equal positions
  };
  for (const Case& c : cases) {
    const auto table = Table(c.positions, c.factors);
    EXPECT_NEAR(table->GetFactor(c.phase, c.tap), c.factor, 1e-6) << c.phase << " " << c.tap;
  }
  // The two tables differ in their first position alone, so it is the 0.45 that makes the second
  // one a phase table.
  EXPECT_TRUE(Table({0.9F, 1.1F}, {1, 1})->IsTapTable());
  EXPECT_FALSE(Table({0.45F, 1.1F}, {1, 1})->IsTapTable());
}

TEST(XFCorrectionTest, SetPointsDropsZeroFactorsAndPositionsWithoutFactor) {
  const std::vector<float> positions{0.9F, 1.0F, 1.1F, 1.2F};
  const std::vector<float> factors{1.1F, 0.0F, 0.9F};
  TXFCorrection table(nullptr, "T", 1);
  // Of the four positions, 1.0 goes because its factor is 0 and 1.2 because it has none. That
  // leaves 0.9 and 1.1, and point 2, counted from 1, is 1.1.
  table.SetPoints(&positions, &factors);
  ASSERT_EQ(table.PointCount(), 2);
  EXPECT_EQ(table.PositionCount(), 2);
  EXPECT_FLOAT_EQ(*table.GetPointPosition(2), 1.1F);
  // A null factor list leaves no position with a factor, so the table ends up empty.
  table.SetPoints(&positions, nullptr);
  EXPECT_EQ(table.PointCount(), 0);
}

TEST(XFCorrectionTest, FieldWritesAppendAndAPositionWithoutFactorIsNoPoint) {
  TOPFSystem ps("Tables");
  TXFCorrection table(&ps, "T", 3);
  const std::vector<float> positions{0.9F, 1.0F, 1.1F};
  const std::vector<float> factors{1.2F, 1.0F, 0.8F};
  table.SetPoints(&positions, &factors);

  // Location 20 is far past the end, yet the value becomes the fourth position and leaves no gap.
  // Field locations count from 0, GetPointPosition from 1.
  EXPECT_TRUE(table.PutData(KyFieldXFCorTap, "1.2", 20));
  EXPECT_EQ(table.PositionCount(), 4);
  EXPECT_EQ(table.FactorCount(), 3);
  // The fourth position has no factor yet: it shows no value and is not looked up as 0.
  bool valid = true;
  table.SGGetValue(KyFieldXFCorFactor, 3, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(table.SGGetField(KyFieldXFCorFactor, 3, 8, 3), "");
  // With three complete points, 1.15 lies above the last one and is clamped to 0.8. Once the
  // fourth factor 0.6 is there, it lies halfway between 1.1 and 1.2 and gives 0.7.
  EXPECT_NEAR(table.GetFactor(0, 1.15F), 0.8F, 1e-6);
  EXPECT_TRUE(table.PutData(KyFieldXFCorFactor, "0.6", 30));
  EXPECT_NEAR(table.GetFactor(0, 1.15F), 0.7F, 1e-6);

  // Empty texts and texts that are no number change nothing but are accepted.
  EXPECT_TRUE(table.PutData(KyFieldXFCorTap, "  ", 0));
  EXPECT_TRUE(table.PutData(KyFieldXFCorTap, "abc", 0));
  EXPECT_FLOAT_EQ(*table.GetPointPosition(1), 0.9F);
  // Blanks around a number are ignored, while the blank text above is accepted without effect.
  EXPECT_TRUE(table.PutData(KyFieldXFCorTap, " 0.95 ", 0));
  EXPECT_FLOAT_EQ(*table.GetPointPosition(1), 0.95F);

  // A zero factor written by field stays until the next SetPoints.
  EXPECT_TRUE(table.PutData(KyFieldXFCorFactor, "0", 1));
  EXPECT_EQ(table.PointCount(), 4);
  EXPECT_EQ(table.SGGetField(KyFieldXFCorTap, 1, 6, 3), " 1.000");
  EXPECT_TRUE(table.PutData(KyFieldXFCorTableName, "Main", 0));
  EXPECT_EQ(table.GetName(), "Main");
  EXPECT_EQ(table.SGGetField(KyFieldXFCorTableNum, 0, 0, 0), "3");
}

TEST(XFCorrectionTest, PhaseTablesShowThreeFewerDecimals) {
  const auto table = Table({-30, 0, 30}, {1.1F, 1.0F, 1.1F});
  // Four decimals are asked for and one is shown, padded to the width of 6.
  EXPECT_EQ(table->SGGetField(KyFieldXFCorTap, 0, 6, 4), " -30.0");
}

TEST(XFCorrectionTest, ResampleTo11Points) {
  std::vector<float> positions;
  std::vector<float> factors;
  for (int i = 0; i < 15; ++i) {
    // Positions run from -35 to 35 in steps of 5, and the factors follow a square. A straight line
    // would not show whether the new points really come from the old curve.
    positions.push_back(-35.0F + 5.0F * static_cast<float>(i));
    factors.push_back(1.0F + 0.01F * static_cast<float>(i * i));
  }
  const auto table = Table(positions, factors);
  // Resampling replaces the points in place, so a second table keeps the old curve for comparison.
  const auto original = Table(positions, factors);
  table->ResampleTo11Points();
  ASSERT_EQ(table->PointCount(), 11);
  for (int i = 1; i <= 11; ++i) {
    const float x = *table->GetPointPosition(i);
    // Eleven points over a span of 70 are 7 apart. The second is -28, between -30 (1.01) and -25
    // (1.04), so its factor is 1.01 + 0.4 * 0.03 = 1.022.
    EXPECT_NEAR(x, -35.0F + 7.0F * static_cast<float>(i - 1), 1e-4);
    // The position is passed as both phase and tap, so the lookup works for either kind of table.
    EXPECT_NEAR(*table->GetPointFactor(i), original->GetFactor(x, x), 1e-6);
  }
}

TEST(XFCorrectionTest, RecordsOfBothFormats) {
  // Current format: int32 number, byte count, points, int16 name length, name.
  TXFCorrection table(nullptr, "Caf\xC3\xA9", 300);
  const std::vector<float> positions{0.9F, 1.1F};
  const std::vector<float> factors{1.2F, 0.8F};
  table.SetPoints(&positions, &factors);
  // The name has five bytes in memory, where its last letter takes two in UTF-8. The file holds
  // that letter as one byte, so the length written is 4, the bytes in the file.
  const auto expected = TRecordBytes()
                            .I32(300)
                            .U8(2)
                            .F32(0.9F).F32(1.2F)
                            .F32(1.1F).F32(0.8F)
                            .I16(4)
                            .Text("Caf\xE9")
                            .Bytes();
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(table.SaveToStream(out, 230, &error)) << error;
  EXPECT_EQ(out.Bytes(), expected);

  TKyMemoryStream in(expected);
  TXFCorrectionRecord record;
  ASSERT_TRUE(TXFCorrection::ReadRecord(in, 230, record, &error)) << error;
  EXPECT_EQ(record.Number, 300);
  EXPECT_EQ(record.Name, "Caf\xC3\xA9");
  EXPECT_EQ(record.Factors, factors);

  // Old format: low byte of the number, at most 11 points, no name.
  const auto old = TRecordBytes().U8(7).U8(1).F32(-10).F32(1.1F).Bytes();
  TKyMemoryStream oldIn(old);
  // The record is the one filled by the read above, so the old format must replace the name and
  // the points too, or values of the first table would remain.
  ASSERT_TRUE(TXFCorrection::ReadRecord(oldIn, 145, record, &error));
  EXPECT_EQ(record.Number, 7);
  EXPECT_EQ(record.Name, "New Table");
  EXPECT_EQ(record.Positions, std::vector<float>{-10.0F});

  std::vector<float> many;
  std::vector<float> ones;
  for (int i = 0; i < 15; ++i) {
    many.push_back(static_cast<float>(i));
    ones.push_back(1.0F + static_cast<float>(i));
  }
  TXFCorrection big(nullptr, "Big", 5);
  big.SetPoints(&many, &ones);
  TKyMemoryStream oldOut;
  ASSERT_TRUE(big.SaveToStream(oldOut, 145, &error));
  // Two header bytes, then 11 points of two 4-byte floats: 2 + 88 = 90 bytes.
  EXPECT_EQ(oldOut.Bytes().size(), 2U + 11U * 8U);
  // The file gets 11 evenly spaced points that follow the curve; the table keeps its own.
  EXPECT_EQ(big.PointCount(), 15);
  TKyMemoryStream oldBack(oldOut.Bytes());
  ASSERT_TRUE(TXFCorrection::ReadRecord(oldBack, 145, record, &error)) << error;
  ASSERT_EQ(record.Positions.size(), 11U);
  // The positions 0 to 14 are resampled in steps of 1.4, so the sixth is 5 * 1.4 = 7, where the
  // curve has the factor 8.
  EXPECT_FLOAT_EQ(record.Positions[5], 7.0F);
  EXPECT_FLOAT_EQ(record.Factors[5], big.GetFactor(7.0F, 7.0F));
  // A number the old byte cannot hold is refused, nothing written.
  TXFCorrection wide(nullptr, "Wide", 300);
  TKyMemoryStream refused;
  // 300 is above 255, the most one byte can hold. The empty stream shows that the number is
  // checked before the first byte goes out.
  EXPECT_FALSE(wide.SaveToStream(refused, 145, &error));
  EXPECT_EQ(refused.Size(), 0);
}

TEST(XFCorrectionTest, MalformedRecordsAreRefused) {
  std::string error;
  TXFCorrectionRecord record;
  // A marker value: if a failed read filled the record before it found the damage, 99 would be
  // gone.
  record.Number = 99;
  const std::vector<std::vector<std::uint8_t>> bad = {
      TRecordBytes().I32(1).U8(3).F32(1).F32(1).Bytes(),                  // points missing
      TRecordBytes().I32(1).U8(0).I16(50).Text("short").Bytes(),           // name too long
      TRecordBytes().I32(1).U8(0).I16(-2).Bytes(),                         // negative length
      TRecordBytes().I32(1).Bytes(),                                       // no count
  };
  for (const auto& bytes : bad) {
    TKyMemoryStream in(bytes);
    EXPECT_FALSE(TXFCorrection::ReadRecord(in, 230, record, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(record.Number, 99);  // untouched
  }
}

// The case's list of tables and the transformers that name them.
class XFCorrectionListTest : public ::testing::Test {
 protected:
  // Buses 1 to 4 form a chain, so branch 0 joins 1 and 2, branch 1 joins 2 and 3, and branch 2
  // joins 3 and 4. Each carries a fixed transformer without a table.
  void SetUp() override {
    for (int n = 1; n <= 4; ++n) test::AddTestBus(ps_, n);
    for (int n = 1; n <= 3; ++n) {
      TTRLine* branch = test::AddTestLine(ps_, Bus(n), Bus(n + 1), 0.1);
      branch->SetXFData(std::make_unique<TXFormer>(KyXFTypeFixed, branch, nullptr,
                                                   KyXFDefaultTapMin, KyXFDefaultTapMax, 0.9,
                                                   1.1, KyXFDefaultTapStep, 0.0F, 0.0F));
      branch->SetIsTransformer(true);
      branches_.push_back(branch);
    }
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TXFCorrection* Add(std::int32_t number) {
    // The list takes ownership and hands back a plain pointer, or null when it refuses the table.
    // Clear and Delete end the life of such pointers.
    return tables_.Add(std::make_unique<TXFCorrection>(&ps_, "T", number));
  }
  std::vector<std::int32_t> Numbers() const {
    std::vector<std::int32_t> numbers;
    for (int i = 0; i < tables_.Count(); ++i) numbers.push_back(tables_.Get(i)->GetNumber());
    return numbers;
  }
  void Use(int branch, TXFCorrection* table) {
    // The transformer stores the number as well as the pointer; both are set here so that they
    // agree.
    branches_[static_cast<std::size_t>(branch)]->XFData()->SetCorrectionTable(table->GetNumber(),
                                                                             table);
  }

  TOPFSystem ps_{"Tables"};
  // A reference into ps_, so it must be declared after it: members are initialized in the order of
  // their declaration.
  TXFCorrectionList& tables_ = ps_.XFCorrections();
  std::vector<TTRLine*> branches_;
};

TEST_F(XFCorrectionListTest, NumberOrderAndTheCapacity) {
  Add(5);
  Add(1);
  Add(3);
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{1, 3, 5}));
  std::string error;
  // A number already in the list is refused with a null result, and the table that has it stays.
  EXPECT_EQ(tables_.Add(std::make_unique<TXFCorrection>(&ps_, "again", 3), &error), nullptr);
  EXPECT_EQ(tables_.Count(), 3);
  EXPECT_EQ(tables_.IndexOf(tables_.FindByNumber(5)), 2);

  tables_.Clear();
  for (int n = 1; n <= KyMaxXFCorrections; ++n) ASSERT_NE(Add(n), nullptr);
  test::TQueuedAnswerSink sink;
  // The refusal at the limit is reported through the message sink, which is replaced to catch the
  // box. The old sink goes back before the checks, since a failed ASSERT would leave the test with
  // a pointer to a dead local object installed.
  IKyMessageSink* saved = SetKyMessageSink(&sink);
  EXPECT_EQ(Add(KyMaxXFCorrections + 1), nullptr);
  SetKyMessageSink(saved);
  EXPECT_EQ(tables_.Count(), KyMaxXFCorrections);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].DialogType, KyDlgError);
}

TEST_F(XFCorrectionListTest, TransformersFollowTheirTables) {
  TXFCorrection* one = Add(1);
  TXFCorrection* three = Add(3);
  Use(0, three);
  Use(1, three);
  Use(2, one);
  EXPECT_EQ(tables_.CountUsers(three), 2);
  // Linking by number again.
  branches_[2]->XFData()->SetCorrectionTable(3, nullptr);
  tables_.Relink();
  EXPECT_EQ(branches_[2]->XFData()->GetCorrectionTable(), three);
  // In use for the writers: tables of branches with both terminals external (mode 1) or
  // one (mode 2).
  Bus(1)->SetExternal(true);
  // Table 3 is now used by branches 0 and 1 and table 1 by branch 2. With bus 1 alone external,
  // branch 0 has one external terminal and the others none, so mode 1 marks nothing and mode 2
  // marks table 3.
  Use(2, one);
  tables_.MarkInUse(1);
  EXPECT_FALSE(three->GetInUse());
  tables_.MarkInUse(2);
  EXPECT_TRUE(three->GetInUse());
  EXPECT_FALSE(one->GetInUse());
  // The mark set by the call before is gone after this one, so marks do not pile up from call to
  // call.
  tables_.MarkInUse(0);
  EXPECT_FALSE(three->GetInUse());

  // The transformers that used the table lose both the pointer and the number, so a later Relink
  // has no number 3 to look for. Branch 2 keeps table 1.
  ASSERT_TRUE(tables_.Delete(tables_.IndexOf(three), true));
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(branches_[static_cast<std::size_t>(b)]->XFData()->GetCorrectionTable(), nullptr);
    EXPECT_EQ(branches_[static_cast<std::size_t>(b)]->XFData()->GetCorrectionTableNumber(), 0);
  }
  EXPECT_EQ(branches_[2]->XFData()->GetCorrectionTable(), one);
  EXPECT_FALSE(tables_.Delete(5, true));
}

TEST_F(XFCorrectionListTest, HighNumbersAreRenumberedForTheFileAndBack) {
  const struct {
    std::vector<std::int32_t> Numbers;
    std::vector<std::int32_t> Written;
    std::int32_t LowestFree;
  } rows[] = {
      {{1, 200, 300}, {1, 3, 2}, 2},
      {{1, 2, 127}, {1, 2, 127}, 3},
      {{128, 129}, {2, 1}, 1},
      {{}, {}, 1},
  };
  for (const auto& r : rows) {
    tables_.Clear();
    for (std::int32_t n : r.Numbers) Add(n);
    EXPECT_EQ(tables_.LowestFreeNumber(), r.LowestFree);
    std::vector<TXFCorrection*> saved;
    std::vector<std::int32_t> numbers;
    tables_.SaveAndRenumber(saved, numbers);
    // The list keeps its order while the numbers are replaced, so it reads 1, 3, 2 and is not
    // sorted until RestoreNumbers runs with the same two vectors.
    EXPECT_EQ(Numbers(), r.Written);
    TXFCorrectionList::RestoreNumbers(saved, numbers);
    EXPECT_EQ(Numbers(), r.Numbers);
  }
}

}  // namespace xf_correction_test
}  // namespace ky
