/*
 * Exercises MW transactions between two areas, each kept as two mirrored halves, one in the list
 * of either area, with opposite MW, negated and swapped limits, and a common name and flags. The
 * tests change one half through fields, toggles, records or the areas' own calls, then look at the
 * other half and run ExpectConsistentPairs over all lists. The first fixture starts with one pair
 * among four areas that share no island, so nothing is scheduled. The second removes that pair and
 * puts the areas in one island, which makes schedules, flows and costs count. Areas have to exist
 * before a transaction is added or read, because both ends are looked up in the case.
 */
#include "network/groups/StudyTrans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"
#include "options/SolutionOptions.h"
#include "network/buses/GenBid.h"
#include "network/SubDataLineSource.h"
#include "options/ApplicationOptions.h"

namespace ky {
namespace study_trans_test {

// These numbers are how the tests address fields in PutData, Toggle and SGGetField, so they have
// to agree with the numbers the classes use. The schedule field serves a transaction as well as,
// in the last test, an area.
constexpr std::uint16_t kAreaNum = 33, kAreaName = 34, kMWTRSched = 194, kMWTREnabled = 202,
                        kMWTRMaxMW = 1155, kMWTRMinMW = 1156, kMWTROPFDispatchable = 1157,
                        kMWTRID = 1158, kMWTRExportCharge = 1159, kMWTROPFAutoPrice = 1165,
                        kMWTRImportCharge = 1569, kGenBidMW = 116, kGenBidMWHR = 117;

// The names Area1 to Area4 matter, since some tests choose an area by its name.
class StudyTransTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 4; ++n)
      ps_.AddArea(nullptr, n, 0.01, 0, nullptr, 0, "Area" + std::to_string(n));
    // The pointer returned is the half held by area 1, the exporting side; the half of area 2 is
    // reached through GetMirror.
    pair_ = Area(1)->AddStudyTransaction(Area(2), "A", 1.0, false);  // 100 MW
  }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }
  // Reads a field with two decimals, so a stored 1.0 per unit shows as 100.00 MW.
  std::string Text(TStudyTrans* t, std::uint16_t field, int location = 0) {
    return t->SGGetField(field, location, 0, 2);
  }

  // Every transaction of every area belongs to a consistent pair held by the right areas.
  void ExpectConsistentPairs(int expectedPairs) {
    // Counts halves, not pairs.
    int count = 0;
    for (TArea* area : ps_.Areas()) {
      for (TStudyTrans* t : area->StudyTransactions()) {
        ++count;
        SCOPED_TRACE(t->whoAmI(3, 0));
        // A failed ASSERT leaves only this helper and not the test that called it, which is why
        // the random tests look at HasFailure afterwards.
        ASSERT_EQ(t->GetExportingArea(), area);
        TStudyTrans* m = t->GetMirror();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetMirror(), t);
        EXPECT_EQ(m->GetExportingArea(), t->GetImportingArea());
        EXPECT_EQ(m->GetImportingArea(), t->GetExportingArea());
        EXPECT_NE(t->GetExportingArea(), t->GetImportingArea());
        const auto& list = t->GetImportingArea()->StudyTransactions();
        // A mirror pointer alone is not enough: the mirror must also be in the other area's list,
        // or that area would miss it in its sums.
        EXPECT_NE(std::find(list.begin(), list.end(), m), list.end());
        EXPECT_EQ(m->GetID(), t->GetID());
        EXPECT_DOUBLE_EQ(m->GetStoredMW(), -t->GetStoredMW());
        // Seen from the other side the limits change sign and places: -20 to 150 becomes -150 to
        // 20.
        EXPECT_DOUBLE_EQ(m->GetMinMW(), -t->GetMaxMW());
        EXPECT_DOUBLE_EQ(m->GetMaxMW(), -t->GetMinMW());
        EXPECT_EQ(m->GetEnabled(), t->GetEnabled());
        EXPECT_EQ(m->GetOPFDispatchable(), t->GetOPFDispatchable());
        EXPECT_EQ(m->GetOPFAutoPrice(), t->GetOPFAutoPrice());
        // One direction is enough here, because the loop also visits the mirror and then compares
        // the other charge.
        EXPECT_DOUBLE_EQ(t->GetImportCharge(), m->GetExportCharge());
      }
    }
    // A half left behind in some list makes the count odd or too large and shows up here, even
    // when its own links look right.
    EXPECT_EQ(count, 2 * expectedPairs);
  }

  // Declared before the case, so it is built first and destroyed last and is in force for the
  // case's whole life.
  TShowPutDataMessagesOff messagesOff_;
  TOPFSystem ps_{"Case"};
  // Not owned here. It must not be used once the pair has been deleted or replaced by a record
  // that was read.
  TStudyTrans* pair_ = nullptr;
};

TEST_F(StudyTransTest, EntriesOnEitherSideKeepThePair) {
  ASSERT_NE(pair_, nullptr);
  TStudyTrans* mirror = pair_->GetMirror();
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(Text(mirror, kMWTRSched), "-100.00");
  EXPECT_TRUE(mirror->PutData(kMWTRSched, "80"));
  // The mirror's 80 is stored here with the opposite sign, so the entry also reverses the
  // direction of the schedule.
  EXPECT_EQ(Text(pair_, kMWTRSched), "-80.00");
  EXPECT_TRUE(pair_->PutData(kMWTRMaxMW, "150"));
  EXPECT_TRUE(pair_->PutData(kMWTRMinMW, "-20"));
  // The maximum of 150 on one side is the minimum of -150 on the other, and the minimum of -20 is
  // its maximum of 20.
  EXPECT_EQ(Text(mirror, kMWTRMinMW), "-150.00");
  EXPECT_EQ(Text(mirror, kMWTRMaxMW), "20.00");
  EXPECT_TRUE(pair_->PutData(kMWTRImportCharge, "7"));
  EXPECT_EQ(Text(mirror, kMWTRExportCharge), "7.00");
  // The import charge of one half is the export charge of the other. The half's own export charge
  // is a separate value and stays 0.
  EXPECT_EQ(Text(pair_, kMWTRExportCharge), "0.00");
  EXPECT_TRUE(mirror->PutData(kMWTRID, " b2 "));
  // The blanks around the name are dropped, and the name changes on both halves.
  EXPECT_EQ(pair_->GetID(), "b2");
  bool ask = false;
  std::u16string yes, no;
  EXPECT_TRUE(mirror->Toggle(kMWTROPFDispatchable, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(pair_->GetOPFDispatchable());
  ExpectConsistentPairs(1);
}

TEST_F(StudyTransTest, DisabledOrIslandlessTransactionsScheduleNothing) {
  // The scheduled MW is what takes effect and the stored MW is what was entered: without a common
  // island the first is 0 while the second remains 100.
  EXPECT_DOUBLE_EQ(pair_->GetScheduledMW(), 0.0);  // the areas share no island
  EXPECT_EQ(Text(pair_, kMWTRSched), "100.00");
  EXPECT_TRUE(pair_->PutData(kMWTREnabled, "no"));
  EXPECT_FALSE(pair_->GetMirror()->GetEnabled());
  std::string reason;
  // A disabled transaction gives the same reason for these fields, before anything particular to
  // the field is considered.
  for (std::uint16_t field : {kMWTRSched, kMWTRID, kAreaNum}) {
    EXPECT_EQ(pair_->CheckValidity(0, field, 0, reason), 0);
    EXPECT_EQ(reason, "Transaction is not enabled");
  }
  // It has to be enabled again first, or the reason would stay the one above and hide those about
  // OPF.
  EXPECT_TRUE(pair_->PutData(kMWTREnabled, "yes"));
  EXPECT_EQ(pair_->CheckValidity(0, kMWTRMaxMW, 0, reason), 0);
  EXPECT_EQ(reason, "Transaction is not enabled for OPF dispatch");
  EXPECT_EQ(pair_->CheckValidity(0, kMWTROPFDispatchable, 0, reason), 0);
  EXPECT_EQ(reason, "Neither area is on OPF control");
  EXPECT_EQ(pair_->CheckValidity(0, kMWTROPFAutoPrice, 0, reason), 0);
  EXPECT_EQ(reason, "Both areas must be on OPF Control");
}

TEST_F(StudyTransTest, ChangingAnAreaRelinksThePair) {
  TStudyTrans* mirror = pair_->GetMirror();
  // Location 0 is the half's exporting area and location 1 its importing area. Changing the
  // exporting area moves the half from one area's list to another, while the mirror stays where it
  // is and gets a new importing area.
  EXPECT_TRUE(pair_->PutData(kAreaNum, "3", 0));  // exporting area 1 -> 3
  EXPECT_EQ(pair_->GetExportingArea(), Area(3));
  EXPECT_EQ(mirror->GetImportingArea(), Area(3));
  EXPECT_EQ(Area(1)->StudyTransactionCount(), 0);
  ExpectConsistentPairs(1);
  EXPECT_TRUE(mirror->PutData(kAreaName, "Area4", 0));  // the mirror's exporting 2 -> 4
  EXPECT_EQ(pair_->GetImportingArea(), Area(4));
  EXPECT_EQ(Area(2)->StudyTransactionCount(), 0);
  ExpectConsistentPairs(1);
  // Unknown areas, the other side's own area and an existing pair change nothing.
  Area(3)->AddStudyTransaction(Area(1), "A", 0.5, false);
  for (const char* text : {"99", "x", "4", "1"}) {
    // A refused area still returns true, so the importing area has to be checked to see that
    // nothing changed.
    EXPECT_TRUE(pair_->PutData(kAreaNum, text, 1)) << text;
    EXPECT_EQ(pair_->GetImportingArea(), Area(4)) << text;
  }
  ExpectConsistentPairs(2);
  EXPECT_EQ(pair_->whoAmI(1, 4), "   3 to    4");
  EXPECT_EQ(pair_->whoAmI(2, 0), "Area3(3) to Area4(4) ID: A");
}

TEST_F(StudyTransTest, RandomChangeSequencesKeepEveryPairConsistent) {
  // The seed is constant, so a failing step can be reached again with the same standard library.
  // The engine's numbers are fixed by the standard, those of the distributions are not.
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> pick(0, 11);
  std::uniform_int_distribution<int> area(1, 4);
  std::uniform_real_distribution<double> mw(-300, 300);
  // A second pair with a negative amount gives the random area and name changes something to
  // collide with, and tries both signs.
  Area(3)->AddStudyTransaction(Area(4), "B", -0.4, false);
  for (int step = 0; step < 3000; ++step) {
    // The list is collected anew on each step, because an area change moves halves between the
    // areas' lists.
    std::vector<TStudyTrans*> all;
    for (TArea* a : ps_.Areas())
      for (TStudyTrans* t : a->StudyTransactions()) all.push_back(t);
    TStudyTrans* t = all[static_cast<std::size_t>(step) % all.size()];
    const std::string number = std::to_string(mw(random));
    bool ask = false;
    std::u16string yes, no;
    switch (pick(random)) {
      case 0: t->PutData(kMWTRSched, number); break;
      case 1: t->PutData(kMWTRMaxMW, number); break;
      case 2: t->PutData(kMWTRMinMW, number); break;
      case 3: t->PutData(kMWTRImportCharge, number); break;
      case 4: t->PutData(kMWTRExportCharge, number); break;
      case 5: t->Toggle(kMWTREnabled, 0, false, false, ask, yes, no, ""); break;
      case 6: t->Toggle(kMWTROPFAutoPrice, 0, step % 3 == 0, step % 5 == 0, ask, yes, no, ""); break;
      case 7: t->PutData(kMWTROPFDispatchable, step % 2 ? "yes" : "no"); break;
      // The location alternates between the exporting and the importing side. The random area may
      // be the present one, the one at the other end, or one that would duplicate the other pair.
      case 8: t->PutData(kAreaNum, std::to_string(area(random)), step % 2); break;
      case 9: t->PutData(kAreaName, "Area" + std::to_string(area(random)), step % 2); break;
      // The setter takes per unit where the entries above are in MW, hence the division by 100.
      case 10: t->SetMaxMW(mw(random) / 100); break;
      // With just two names, the pairs often ask for a name the other one has.
      default: t->PutData(kMWTRID, step % 2 ? "A" : "B"); break;
    }
    ExpectConsistentPairs(2);
    // Stopping here names the first step that broke a pair, instead of reporting its consequences
    // for the rest of the 3000.
    if (HasFailure()) {
      ADD_FAILURE() << "after step " << step;
      return;
    }
  }
}

TEST_F(StudyTransTest, BidPointsAndFields) {
  EXPECT_TRUE(pair_->PutData(kGenBidMW, "10", 0));
  EXPECT_TRUE(pair_->PutData(kGenBidMW, "20", 1));
  // Two points exist at this time. A price entry does not create a point, whereas the MW entry
  // below does.
  EXPECT_TRUE(pair_->PutData(kGenBidMWHR, "5", 3));  // no fourth point: nothing
  EXPECT_EQ(TGenBid::ChainCount(pair_->GetBidCurve()), 2);
  EXPECT_TRUE(pair_->PutData(kGenBidMW, "30", 3));  // a missing point is appended
  // Location 3 was entered with two points present, and the new one became the third: a point is
  // appended at the end, with no gap filled.
  EXPECT_EQ(TGenBid::ChainCount(pair_->GetBidCurve()), 3);
  EXPECT_TRUE(pair_->PutData(kGenBidMW, "abc", 0));
  EXPECT_EQ(Text(pair_, kGenBidMW, 0), "10.00");
  bool valid = true;
  // Location 10 has no point, so the value is marked invalid, yet the text of the same cell is
  // 0.00 and not empty.
  pair_->SGGetValue(kGenBidMW, 10, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(Text(pair_, kGenBidMW, 10), "0.00");
  EXPECT_EQ(pair_->EnterAuthorityLevel(kAreaNum, 1), KyAuthorityKeyField);
  EXPECT_EQ(pair_->EnterAuthorityLevel(kMWTRSched, 0), KyAuthorityEditable);
  EXPECT_EQ(pair_->objectName(), "StudyMWTransactions");
  EXPECT_FALSE(pair_->IsEmpty(false));
  TSGFieldList list;
  pair_->Class().addFileFormatFields(list);
  // The position in this list is the column of the file, so a field inserted or moved shifts the
  // columns after it. The importing area is the area number field again, at location 1.
  ASSERT_EQ(list.Count(), 12);
  EXPECT_EQ(list.GetField(2)->FieldType, kAreaNum);
  EXPECT_EQ(list.GetField(2)->Location, 1);
  EXPECT_EQ(list.GetField(11)->FieldType, kMWTROPFAutoPrice);
}

TEST_F(StudyTransTest, RecordRoundTripReplacesThePair) {
  pair_->SetMaxMW(1.5);
  pair_->SetMinMW(-0.2);
  pair_->SetExportCharge(3);
  pair_->SetImportCharge(4);
  pair_->SetOPFDispatchable(true);
  pair_->PutData(kGenBidMW, "-10", 0);
  pair_->PutData(kGenBidMW, "10", 1);
  // The bid curve is not mirrored: each half has its own, and the record carries both, 2 points
  // for this side and 1 for the other.
  pair_->GetMirror()->PutData(kGenBidMW, "5", 0);
  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(pair_->SaveToStream(stream, KyCaseFileVersion, &error)) << error;
  stream.SetPosition(0);
  // Changing the amount after saving makes sure that the 1.0 found below comes from the record and
  // not from the old pair.
  pair_->SetScheduledMW(0.3);
  // The record is read into the case that still holds the same pair, so the new one takes its
  // place and the test uses only the returned pointer from here on.
  TStudyTrans* read = TStudyTrans::CreateFromStream(stream, KyCaseFileVersion, ps_, &error);
  ASSERT_NE(read, nullptr) << error;
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(Area(1)->StudyTransactionCount(), 1);  // the old pair was replaced
  EXPECT_DOUBLE_EQ(read->GetStoredMW(), 1.0);
  EXPECT_DOUBLE_EQ(read->GetMaxMW(), 1.5);
  // Unlike 1.5, the value -0.2 has no exact binary form, so the check leaves room for rounding to
  // single precision.
  EXPECT_NEAR(read->GetMinMW(), -0.2, 1e-7);
  EXPECT_DOUBLE_EQ(read->GetExportCharge(), 3);
  EXPECT_DOUBLE_EQ(read->GetImportCharge(), 4);
  EXPECT_TRUE(read->GetOPFDispatchable());
  EXPECT_EQ(TGenBid::ChainCount(read->GetBidCurve()), 2);
  EXPECT_EQ(TGenBid::ChainCount(read->GetMirror()->GetBidCurve()), 1);
  ExpectConsistentPairs(1);
}

TEST_F(StudyTransTest, FromItsVersionTheRecordKeepsTheMirrorsCustomValuesAndMemo) {
  TStudyTrans* mirror = pair_->GetMirror();
  pair_->SetCustomText(0, "own");
  mirror->SetCustomText(0, "other side");
  mirror->SetCustomReal(1, 2.5);
  mirror->SetMemo("kept\r\nwith the pair");
  // Saves the half of area 1 at a given version and returns the bytes.
  auto record = [&](int v) {
    TKyMemoryStream stream;
    std::string error;
    EXPECT_TRUE(pair_->SaveToStream(stream, v, &error)) << error;
    return std::vector<std::uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
  };
  // Into a case of two areas; null when refused.
  auto read = [](const std::vector<std::uint8_t>& bytes, int v, TOPFSystem& target) {
    // The reader looks up both areas in the target, so they are added before reading.
    for (int n = 1; n <= 2; ++n) target.AddArea(nullptr, n, 0.01, 0, nullptr, 0, "Area" + std::to_string(n));
    TKyMemoryStream in(bytes);
    std::string error;
    TStudyTrans* t = TStudyTrans::CreateFromStream(in, v, target, &error);
    // The error text must be filled exactly when null is returned, so that a caller can rely on
    // either.
    EXPECT_EQ(t == nullptr, !error.empty()) << error;
    if (t) {
      EXPECT_EQ(in.Remaining(), 0);
    }
    return t;
  };
  const std::vector<std::uint8_t> older = record(231);
  const std::vector<std::uint8_t> bytes = record(232);
  for (int v : {231, 232}) {
    SCOPED_TRACE(v);
    TOPFSystem target("Target");
    TStudyTrans* back = read(v >= 232 ? bytes : older, v, target);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCustomText(0), "own");
    // An older record holds one half's element part only.
    EXPECT_EQ(back->GetMirror()->GetCustomText(0), v >= 232 ? "other side" : "");
    EXPECT_EQ(back->GetMirror()->GetMemo(), v >= 232 ? "kept\r\nwith the pair" : "");
    bool valid = false;
    EXPECT_EQ(back->GetMirror()->GetCustomReal(1, valid, 0), v >= 232 ? 2.5 : 0.0);
    // Written again at its version: the same bytes.
    TKyMemoryStream again;
    // Comparing the bytes after a second save also covers what the checks above do not look at.
    // Null is accepted for the error text.
    ASSERT_TRUE(back->SaveToStream(again, v, nullptr));
    EXPECT_EQ(std::vector<std::uint8_t>(again.Memory(), again.Memory() + again.Size()), v >= 232 ? bytes : older);
  }
  // The older record is the newer one's start; then the flag, a 0 or a 1, and the part.
  ASSERT_GT(bytes.size(), older.size() + 1);
  ASSERT_TRUE(std::equal(older.begin(), older.end(), bytes.begin()));
  // The byte at the older record's length is the flag that tells whether the mirror's part
  // follows.
  std::vector<std::uint8_t> flagTwo = bytes;
  flagTwo[older.size()] = 2;
  TOPFSystem refused("Refused");
  EXPECT_EQ(read(flagTwo, 232, refused), nullptr);
  // The three cuts end before the flag, just after it with the part missing, and one byte before
  // the end.
  for (std::size_t cut : {older.size(), older.size() + 1, bytes.size() - 1}) {
    TOPFSystem target("Cut");
    EXPECT_EQ(read(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)), 232, target),
              nullptr)
        << cut;
    // A refused record must leave no half behind in the case.
    EXPECT_EQ(target.GetAreaByNumber(1)->StudyTransactionCount(), 0) << cut;
  }
}

TEST_F(StudyTransTest, OldRecordWithoutTheEnabledFlagReadsAsEnabled) {
  // A transaction without areas serves here only to write the part of the record common to all
  // elements. The qualified call keeps the transaction's own fields out, so they can be laid out
  // by hand in the old form.
  TStudyTrans scratch(nullptr, "", 0, nullptr);
  TKyMemoryStream stream;
  std::string error;
  ASSERT_TRUE(scratch.TPSElement::SaveToStream(stream, 95, &error)) << error;
  // Copies the bytes of a value as they lie in memory, so the type of each argument sets the
  // field's width; hence the explicit types below.
  auto put = [&](const auto& value) { stream.WriteExact(&value, sizeof value); };
  // The two numbers are the areas at the ends, 2 for the half being read and 3 for its mirror.
  put(std::int32_t{2});
  put(std::int32_t{3});
  put(std::uint8_t{0x00});  // bit 3 clear: before the flag existed
  // The name has its length in 16 bits in front, here 1 for the single X.
  put(std::uint16_t{1});
  put('X');
  for (float v : {0.5F, 2.0F, 0.0F, 0.0F}) put(v);
  put(std::int32_t{0});  // an empty export chain
  put(std::uint8_t{0});
  stream.SetPosition(0);
  TStudyTrans* read = TStudyTrans::CreateFromStream(stream, 95, ps_, &error);
  ASSERT_NE(read, nullptr) << error;
  // The clear bit does not mean disabled in a record this old. Reading it literally would switch
  // off the transactions of old cases.
  EXPECT_TRUE(read->GetEnabled());
  EXPECT_EQ(read->GetID(), "X");
  EXPECT_DOUBLE_EQ(read->GetImportCharge(), 2.0);  // the export charge read
  EXPECT_EQ(read->GetImportingArea(), Area(3));
  ExpectConsistentPairs(2);

  stream.SetPosition(0);
  // Dropping 3 bytes removes the final byte and half of the 4-byte count before it, so the record
  // breaks off within a field.
  TKyMemoryStream truncated(std::vector<std::uint8_t>(stream.Memory(), stream.Memory() + stream.Size() - 3));
  EXPECT_EQ(TStudyTrans::CreateFromStream(truncated, 95, ps_, &error), nullptr);
  EXPECT_FALSE(error.empty());
  ExpectConsistentPairs(2);  // the case is unchanged
}

TEST_F(StudyTransTest, BidCurveSubDataBlocks) {
  EXPECT_FALSE(pair_->AcceptsSubData(TAllBid::StaticClass()));
  EXPECT_FALSE(pair_->AcceptsSubData(TOldImportBid::StaticClass()));
  EXPECT_TRUE(pair_->AcceptsSubData(TGenBid::StaticClass()));
  // An empty curve gives no lines at all, not even an opening and a closing one.
  EXPECT_TRUE(pair_->WriteSubData(TAllBid::StaticClass(), ',', 2).empty());  // empty curve
  pair_->PutData(kGenBidMW, "-10", 0);
  pair_->PutData(kGenBidMW, "10", 1);
  const std::vector<std::string> lines = pair_->WriteSubData(TAllBid::StaticClass(), ',', 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "<SUBDATA ImportExportBidCurve>");
  EXPECT_TRUE(pair_->WriteSubData(TOldExportBid::StaticClass(), ',', 0).empty());

  TStudyTrans* other = Area(3)->AddStudyTransaction(Area(4), "C", 0.1, false);
  // Reading starts after the opening line, so that is left out; the rest, with the end of the
  // block, is kept.
  const std::vector<std::string> body(lines.begin() + 1, lines.end());
  TSubDataLineList importSource(body);
  // The block is read through and true is returned although nothing is kept, so the caller can go
  // on with what follows it.
  EXPECT_TRUE(other->ReadSubData(TOldImportBid::StaticClass(), importSource, ',', nullptr));
  EXPECT_EQ(other->GetBidCurve(), nullptr);  // an import block is dropped
  // A source is used up by reading, so the same lines need a new one.
  TSubDataLineList source(body);
  EXPECT_TRUE(other->ReadSubData(TAllBid::StaticClass(), source, ',', nullptr));
  EXPECT_EQ(TGenBid::ChainCount(other->GetBidCurve()), 2);
  EXPECT_EQ(Text(other, kGenBidMW, 0), "-10.00");
  EXPECT_FALSE(other->ReadSubData(TGenBid::StaticClass(), source, ',', nullptr));
}


// ---- The areas' pairs: adding, inserting, finding, deleting ----

// Islands are only compared by identity.
TIsland* SharedIsland() {
  // The address of a static variable is the same on each call, which makes it one common identity.
  // No island stands behind it, so the pointer may be compared but never followed.
  static int tag = 0;
  return reinterpret_cast<TIsland*>(&tag);
}

// Starts without any pair, with the areas joined in one island so that enabled transactions are
// scheduled.
class AreaPairsTest : public StudyTransTest {
 protected:
  void SetUp() override {
    StudyTransTest::SetUp();
    // This removes the pair made by the base fixture, so pair_ must not be used in these tests.
    Area(1)->DeleteAllStudyTransactions(true);
    for (TArea* area : ps_.Areas()) area->AddIsland(SharedIsland());
  }
  // The scheduled interchange of every area from its study transactions.
  double ScheduledSum() {
    double sum = 0;
    // Both halves of a pair enter the total with opposite signs, so it has to come to 0.
    for (TArea* area : ps_.Areas()) sum += area->GetTransactionInterchange();
    return sum;
  }
  int Pairs() {
    int sides = 0;
    for (TArea* area : ps_.Areas()) sides += area->StudyTransactionCount();
    // The division would hide an odd half, but ExpectConsistentPairs doubles the result again and
    // compares it with the full count: 5 halves give 2 pairs, and 5 is not 4.
    return sides / 2;
  }
};

TEST_F(AreaPairsTest, RandomAddsInsertsAndDeletesKeepEveryPairBalanced) {
  std::mt19937 random(7202215);
  std::uniform_int_distribution<int> what(0, 3);
  std::uniform_int_distribution<int> area(1, 4);
  std::uniform_int_distribution<int> nameIndex(0, 4);
  std::uniform_real_distribution<double> mw(-2, 2);
  // Several names differ only in case or blanks, so that additions often meet a key that is
  // already there.
  const char* const names[] = {"T1", "t1", " T1 ", "A", "9"};
  for (int step = 0; step < 2000; ++step) {
    TArea* from = Area(area(random));
    // Both ends may turn out to be the same area. Adding and deleting have to cope with that, and
    // the check below that the ends differ proves that no such pair is made.
    TArea* to = Area(area(random));
    const std::string name = names[nameIndex(random)];
    switch (what(random)) {
      case 0: from->AddStudyTransaction(to, name, mw(random), false); break;
      case 1: from->AddStudyTransaction(to, name, mw(random), true); break;
      case 2:
        // The new half is handed over through unique_ptr, so the area owns it from here. This call
        // is made only for two different areas.
        if (from != to) from->InsertStudyTransaction(std::make_unique<TStudyTrans>(from, name, mw(random), to));
        break;
      default: from->DeleteStudyTransaction(name, to); break;
    }
    // Pairs() is taken from the lists themselves, as a random step may add a pair, change one,
    // remove one or do nothing.
    ExpectConsistentPairs(Pairs());
    EXPECT_NEAR(ScheduledSum(), 0.0, 1e-5);
    // One side per key and area.
    for (TArea* a : ps_.Areas())
      for (TStudyTrans* t : a->StudyTransactions())
        EXPECT_EQ(a->FindStudyTransactionByKey(t->GetImportingArea(), t->GetID()), t);
    if (HasFailure()) {
      ADD_FAILURE() << "after step " << step;
      return;
    }
  }
}

TEST_F(AreaPairsTest, KeysIgnoreCaseButDeletingDoesNot) {
  TStudyTrans* t1 = Area(1)->AddStudyTransaction(Area(2), "T1", 1.0, false);
  EXPECT_DOUBLE_EQ(Area(2)->GetStudyTransactionMW(Area(1)), -1.0);
  // The last argument true adds the amount to a pair already present, 1 + 1 = 2; false, as used
  // further down, replaces it and brings it back to 1.
  EXPECT_EQ(Area(1)->AddStudyTransaction(Area(2), "T1", 1.0, true), t1);
  EXPECT_DOUBLE_EQ(t1->GetStoredMW(), 2.0);
  EXPECT_DOUBLE_EQ(t1->GetMirror()->GetStoredMW(), -2.0);
  EXPECT_EQ(Area(1)->AddStudyTransaction(Area(2), "t1", 1.0, false), t1);
  EXPECT_DOUBLE_EQ(t1->GetStoredMW(), 1.0);
  EXPECT_EQ(Pairs(), 1);
  // The pair found through another spelling keeps the name it was created with.
  EXPECT_EQ(t1->GetID(), "T1");
  // Deleting wants the exact name, so the pair survives a call that differs only in case.
  EXPECT_FALSE(Area(1)->DeleteStudyTransaction("t1", Area(2)));
  EXPECT_EQ(Pairs(), 1);
  // The sums compare the name exactly.
  EXPECT_DOUBLE_EQ(Area(1)->GetStudyTransactionMW(Area(2), "t1"), 0.0);
  EXPECT_DOUBLE_EQ(Area(1)->GetStudyTransactionMW(Area(2), "T1"), 1.0);
  // Disabled: no scheduled MW, the amount kept.
  t1->SetEnabled(false);
  EXPECT_DOUBLE_EQ(Area(1)->GetStudyTransactionMW(Area(2)), 0.0);
  EXPECT_DOUBLE_EQ(t1->GetStoredMW(), 1.0);
  EXPECT_TRUE(Area(1)->DeleteStudyTransaction("T1", Area(2)));
  EXPECT_EQ(Pairs(), 0);
  EXPECT_EQ(Area(1)->AddStudyTransaction(nullptr, "X", 1, false), nullptr);
}

TEST_F(AreaPairsTest, FindingFallsBackButTheKeyLookUpNeverDoes) {
  EXPECT_EQ(Area(1)->FindStudyTransaction(Area(2), "B"), nullptr);
  // Added first on purpose: this one heads the list of area 1, so it is what the last fallback
  // gives.
  TStudyTrans* toThree = Area(1)->AddStudyTransaction(Area(3), "Z", 0.1, false);
  TStudyTrans* a = Area(1)->AddStudyTransaction(Area(2), "A", 0.1, false);
  EXPECT_EQ(Area(1)->FindStudyTransaction(Area(2), "A"), a);
  EXPECT_EQ(Area(1)->FindStudyTransaction(Area(2), "B"), a);       // the first to area 2
  EXPECT_EQ(Area(1)->FindStudyTransaction(Area(4), "B"), toThree);  // the first of all
  EXPECT_EQ(Area(1)->FindStudyTransactionByKey(Area(2), "B"), nullptr);
  EXPECT_EQ(ps_.FindStudyTransactionByNumbers(1, 2, "B"), nullptr);
  // The look-up by area numbers ignores blanks and case, but it does not fall back to another
  // name.
  EXPECT_EQ(ps_.FindStudyTransactionByNumbers(1, 2, " a "), a);
}

TEST_F(AreaPairsTest, NamesProposedAndMissingMirrorsCompleted) {
  EXPECT_EQ(Area(1)->GetNextStudyTransactionName(Area(2)), "1");
  Area(1)->AddStudyTransaction(Area(2), "1", 0.1, false);
  Area(1)->AddStudyTransaction(Area(2), "9", 0.1, false);
  Area(1)->AddStudyTransaction(Area(3), "Z", 0.1, false);
  EXPECT_EQ(Area(1)->GetLastStudyTransactionName(Area(2)), "9");
  // After 9 comes A. The Z belongs to the pair with area 3 and has no influence, since names are
  // proposed for one pair of areas at a time.
  EXPECT_EQ(Area(1)->GetNextStudyTransactionName(Area(2)), "A");
  // A side whose mirror was lost gets one again from the next add of its pair.
  TStudyTrans* side = Area(1)->FindStudyTransactionByKey(Area(2), "9");
  // The mirror has to be cleared first: once the side's own pointer is null there is no way to it
  // from here.
  side->GetMirror()->SetMirror(nullptr);
  side->SetMirror(nullptr);
  Area(1)->AddStudyTransaction(Area(2), "9", 0.3, false);
  ASSERT_NE(side->GetMirror(), nullptr);
  EXPECT_DOUBLE_EQ(side->GetMirror()->GetStoredMW(), -0.3);
  // Three pairs mean six halves, so completing the pair left no stray half in the list of area 2.
  ExpectConsistentPairs(3);
  // Deleting an area takes its transactions out of the other areas' lists.
  ASSERT_TRUE(Area(3)->StudyTransactionCount() == 1);
  Area(1)->DeleteAllStudyTransactions(true);
  EXPECT_EQ(Area(3)->StudyTransactionCount(), 0);
  EXPECT_EQ(Area(2)->StudyTransactionCount(), 0);
}

TEST_F(AreaPairsTest, ScheduledFlowsOfTheCasesTransactionsAndTradingAreas) {
  // 50 MW from area 1 to area 2, wheeled through area 3.
  TMWTransaction* t = ps_.NewMWTransaction(Area(1), Area(2), 0.5F);
  // The share of 1.0 sends the whole 50 MW through area 3.
  t->AddWheel(Area(3), 1.0F);
  struct Row {
    int from;
    int to;
    double flow;
  };
  // The direct schedule and both legs of the wheel each show 0.5, so the flows of an area are not
  // parts to be added up. Swapping the two areas changes the sign, and an area not involved gets
  // 0.
  for (const Row& r : {Row{1, 2, 0.5}, Row{2, 1, -0.5}, Row{1, 3, 0.5}, Row{3, 1, -0.5},
                       Row{2, 3, -0.5}, Row{3, 2, 0.5}, Row{1, 4, 0.0}})
    EXPECT_NEAR(Area(r.from)->GetMWTransactionFlowTo(Area(r.to), std::nullopt, false, 0, 0),
                r.flow, 1e-7)
        << r.from << " " << r.to;
  // A study transaction of the same schedule adds to it.
  Area(1)->AddStudyTransaction(Area(2), "S", 0.25, false);
  EXPECT_NEAR(Area(1)->GetMWTransactionFlowTo(Area(2), std::nullopt, true, 0, 0), 0.75, 1e-7);
  EXPECT_NEAR(Area(2)->GetMWTransactionFlowTo(Area(1), "S", true, 0, 0), -0.75, 1e-7);
  Area(1)->AddStudyTransaction(Area(4), "S", 0.25, false);
  std::vector<TArea*> trading;
  // Without study transactions the one partner is area 2: the wheeling area 3 does not count as
  // trading.
  Area(1)->AddTradingAreas(trading, false);
  EXPECT_EQ(trading, (std::vector<TArea*>{Area(2)}));
  // The list is extended and not cleared, and area 2 is not entered twice although a study
  // transaction leads to it as well.
  Area(1)->AddTradingAreas(trading, true);
  EXPECT_EQ(trading, (std::vector<TArea*>{Area(2), Area(4)}));
}

TEST_F(AreaPairsTest, HourlyCostPaysForTransactionsAtThePriceSeenFromTheArea) {
  for (int n : {1, 2}) {
    Area(n)->SetAGCStatus(KyAGCOPF);
    Area(n)->SetOPFMWMarginalCost(n == 1 ? 20.0F : 30.0F);
  }
  TStudyTrans* t = Area(1)->AddStudyTransaction(Area(2), "1", 0.5, false);
  // Both halves are marked, since each area works out its cost from its own half.
  t->SetIsOPFControl(true);
  t->GetMirror()->SetIsOPFControl(true);
  const double sBase = GetSBase();
  const TArea::THourlyCostParts one = Area(1)->GetHourlyCostParts();
  // The average price is (20 + 30) / 2 = 25 and half the difference (20 - 30) / 2 = -5. Their sum
  // is the 20 seen from area 1; area 2, with the signs turned, comes to 30.
  EXPECT_NEAR(one.Average, -sBase * 0.5 * 25, 1e-9);
  EXPECT_NEAR(one.Spread, -sBase * 0.5 * -5, 1e-9);
  EXPECT_NEAR(Area(1)->GetTotalHourlyCost(), -sBase * 0.5 * 20, 1e-9);
  EXPECT_NEAR(Area(2)->GetTotalHourlyCost(), sBase * 0.5 * 30, 1e-9);
  // With a base of 100 this is -100 * 0.5 * 20.
  EXPECT_EQ(Area(1)->SGGetField(375, 0, 0, 1), "-1000.0");
}

TEST_F(AreaPairsTest, ScheduleCellsOfTheAreaGrid) {
  constexpr std::uint16_t kSchedFlow = 414;
  // In this case the location stands for the other area. No transaction leads there yet, so the
  // entry creates one under the first proposed name, 1.
  EXPECT_TRUE(Area(1)->PutData(kMWTRSched, "40", 2));
  TStudyTrans* one = Area(1)->FindStudyTransactionByKey(Area(2), "1");
  ASSERT_NE(one, nullptr);
  EXPECT_NEAR(one->GetStoredMW(), 0.4, 1e-12);
  Area(1)->AddStudyTransaction(Area(2), "B", 0.1, false);
  // The total becomes 30: transaction "1" takes the difference.
  EXPECT_TRUE(Area(1)->PutData(kMWTRSched, "30", 2));
  // Before the entry the total was 40 + 10 = 50. The 20 to be removed come off transaction 1,
  // which goes from 0.4 to 0.2, and B keeps its 0.1.
  EXPECT_NEAR(one->GetStoredMW(), 0.2, 1e-12);
  EXPECT_EQ(Area(1)->SGGetField(kMWTRSched, 2, 0, 1), "30.0");
  EXPECT_EQ(Area(2)->SGGetField(kMWTRSched, 1, 0, 1), "-30.0");
  EXPECT_EQ(Area(1)->SGGetField(kMWTRSched, 1, 0, 1), "");  // its own slot
  // An area has no schedule with itself, so this entry is refused with false, unlike the entries
  // that are accepted and ignored elsewhere.
  EXPECT_FALSE(Area(1)->PutData(kMWTRSched, "5", 1));
  EXPECT_EQ(Area(2)->SGGetField(kSchedFlow, 1, 0, 1), "-30.0");
  EXPECT_EQ(Area(1)->SGGetField(kSchedFlow, 2, 0, 1), "30.0");
}

}  // namespace study_trans_test
}  // namespace ky
