#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/BranchOwners.h"
#include "network/buses/Bus.h"
#include "network/CaseBuilder.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/branches/LineShunts.h"
#include "network/groups/OwnerObject.h"
#include "network/RecordBytes.h"
#include "network/branches/TRLine.h"

namespace ky {
namespace line_shunts_test {

using testing_records::TRecordBytes;

class LineShuntsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {1, 2}) test::AddTestBus(ps_, n);
    branch_ = new TTRLine(Bus(1), Bus(2), "1", 1, KyBranchDeviceLine);
    EXPECT_TRUE(ps_.InsertBranch(branch_));
  }

  TBus* Bus(int number) const { return ps_.GetBusByNumber(number); }

  // (ID, at from end) of every line shunt, in list order.
  std::vector<std::pair<std::string, bool>> Ids() const {
    std::vector<std::pair<std::string, bool>> ids;
    for (const auto& s : branch_->LineShunts()) ids.emplace_back(s->GetID(), s->IsAtFromEnd());
    return ids;
  }

  TOPFSystem ps_{"Shunts"};
  TTRLine* branch_ = nullptr;
};

using TIdList = std::vector<std::pair<std::string, bool>>;

TEST_F(LineShuntsTest, SetFindAndDelete) {
  bool created = false;
  SetLineShuntEx(*branch_, "1", true, 1, 0.2F, 0.01F, created);
  EXPECT_TRUE(created);
  SetLineShuntEx(*branch_, "1", true, 1, 0.3F, 0.0F, created);  // same (ID, end): changed
  EXPECT_FALSE(created);
  SetLineShunt(*branch_, "1", false, 1, -0.1F, 0);                // other end: new
  SetLineShunt(*branch_, "ABC", false, 0, 0.5F, 0);               // ID cut to "AB", open
  EXPECT_EQ(Ids(), (TIdList{{"1", true}, {"1", false}, {"AB", false}}));
  ASSERT_NE(FindLineShunt(*branch_, "1", true), nullptr);
  EXPECT_FLOAT_EQ(FindLineShunt(*branch_, "1", true)->GetB(), 0.3F);
  EXPECT_EQ(FindLineShunt(*branch_, "", true), nullptr);

  // Sums count closed line shunts only.
  EXPECT_NEAR(GetFromLineShuntB(*branch_), 0.3, 1e-7);
  EXPECT_NEAR(GetToLineShuntB(*branch_), -0.1, 1e-7);
  EXPECT_NEAR(GetFromLineShuntTotal(*branch_, KyLineShuntTotalMagnitude, true), 0.3, 1e-7);
  EXPECT_EQ(GetFromLineShuntTotal(*branch_, 7, true), 0);
  Bus(1)->SetVoltPolar(1.1, 0.0);
  EXPECT_NEAR(GetFromLineShuntTotal(*branch_, KyLineShuntTotalB, false), 0.3 * 1.21, 1e-6);

  SetLineShunt(*branch_, "1", true, 1, 0, 0);  // G and B 0: deleted
  SetLineShunt(*branch_, "9", true, 1, 0, 0);  // nothing made
  EXPECT_EQ(Ids(), (TIdList{{"1", false}, {"AB", false}}));
  SetLineShunt(*branch_, "1", false, 1, 0, 0);
  SetLineShunt(*branch_, "AB", false, 1, 0, 0);
  EXPECT_FALSE(HasLineShunts(*branch_));
}

TEST_F(LineShuntsTest, RemovingOneEndKeepsTheOther) {
  struct Case {
    bool from;
    bool to;
    TIdList left;
  };
  const Case cases[] = {{true, false, {{"1", false}}},
                        {false, true, {{"1", true}, {"2", true}}},
                        {true, true, {}},
                        {false, false, {{"1", true}, {"1", false}, {"2", true}}}};
  for (const Case& c : cases) {
    SetLineShunt(*branch_, "1", true, 1, 0.1F, 0);
    SetLineShunt(*branch_, "1", false, 1, 0.1F, 0);
    SetLineShunt(*branch_, "2", true, 1, 0.1F, 0);
    RemoveLineShunts(*branch_, c.from, c.to);
    EXPECT_EQ(Ids(), c.left) << c.from << c.to;
    RemoveLineShunts(*branch_, true, true);
  }
}

TEST_F(LineShuntsTest, CopyReplacesOnlyTheChosenEnds) {
  auto* other = new TTRLine(Bus(1), Bus(2), "2", 1, KyBranchDeviceLine);
  ASSERT_TRUE(ps_.InsertBranch(other));
  SetLineShunt(*other, "5", true, 0, 0.4F, 0.02F);
  SetLineShunt(*branch_, "1", true, 1, 0.1F, 0);
  SetLineShunt(*branch_, "1", false, 1, 0.1F, 0);
  CopyLineShunts(*branch_, other, true, false);
  EXPECT_EQ(Ids(), (TIdList{{"1", false}, {"5", true}}));
  EXPECT_EQ(FindLineShunt(*branch_, "5", true)->GetStatus(), 0);
  EXPECT_FLOAT_EQ(FindLineShunt(*branch_, "5", true)->GetG(), 0.02F);

  // A source without line shunts empties the chosen end only.
  auto* bare = new TTRLine(Bus(1), Bus(2), "3", 1, KyBranchDeviceLine);
  ASSERT_TRUE(ps_.InsertBranch(bare));
  CopyLineShunts(*branch_, bare, true, false);
  EXPECT_EQ(Ids(), (TIdList{{"1", false}}));
  CopyLineShunts(*branch_, nullptr, true, true);
  EXPECT_EQ(Ids(), (TIdList{{"1", false}}));
}

TEST_F(LineShuntsTest, SwapEndsAndUniqueIds) {
  for (const char* id : {"1", "2", "4"}) SetLineShunt(*branch_, id, false, 1, 0.1F, 0);
  EXPECT_EQ(GetUniqueLineShuntID(*branch_, false), "3");
  EXPECT_EQ(GetUniqueLineShuntID(*branch_, true), "1");
  SwapLineShuntEnds(*branch_);
  EXPECT_EQ(GetUniqueLineShuntID(*branch_, true), "3");
  EXPECT_EQ(Ids(), (TIdList{{"1", true}, {"2", true}, {"4", true}}));
  // An empty ID takes the lowest free one of its end.
  TLineShunts shunt(branch_, 0, 0.1F, true, 1, "");
  EXPECT_EQ(shunt.GetID(), "3");
}

TEST_F(LineShuntsTest, FieldsOfTheRecordAndTheBranch) {
  TLineShunts* shunt = SetLineShunt(*branch_, "1", true, 1, 0.25F, 0.01F);
  ASSERT_NE(shunt, nullptr);
  EXPECT_EQ(shunt->SGGetField(KyFieldLineShuntMW, 2, 7, 5), "0.01000");
  // The values follow the decimals asked for: a column's, or a file's exact text.
  EXPECT_EQ(shunt->SGGetField(KyFieldLineShuntMW, 2, 0, 2), "0.01");
  EXPECT_EQ(shunt->SGGetField(KyFieldLineShuntMVR, 2, 0, 2), "0.25");
  shunt->SetG(1.0F / 3);
  const std::string exact =
      shunt->SGGetField(KyFieldLineShuntMW, 2, 0, static_cast<std::uint8_t>(KyRoundTripDecimals));
  EXPECT_EQ(std::stof(exact), 1.0F / 3) << exact;
  shunt->SetG(0.01F);
  EXPECT_EQ(shunt->SGGetField(1, 2, 0, 0), "1");  // BusNum:2 is the end bus
  EXPECT_TRUE(shunt->PutData(KyFieldLineShuntMW, "0.5", 0));  // location 0 changes nothing
  EXPECT_FLOAT_EQ(shunt->GetG(), 0.01F);
  EXPECT_TRUE(shunt->PutData(KyFieldLineShuntMVR, "0.5", 2));
  EXPECT_FLOAT_EQ(shunt->GetB(), 0.5F);
  EXPECT_FALSE(shunt->PutData(KyFieldLineShuntMVR, "x", 2));  // not a number: refused, value stays
  EXPECT_FLOAT_EQ(shunt->GetB(), 0.5F);
  EXPECT_TRUE(shunt->PutData(KyFieldLineShuntID, "ABC", 0));
  EXPECT_EQ(shunt->GetID(), "AB");
  EXPECT_TRUE(shunt->PutData(KyFieldLineShuntID, "Z", 0));
  EXPECT_EQ(shunt->GetID(), "Z");
  const std::tuple<const char*, std::uint8_t> statuses[] = {
      {"Open", 0}, {"closed", 1}, {"0", 0}, {"YES", 1}, {"no", 0}, {"true", 1}};
  for (const auto& [text, status] : statuses) {
    EXPECT_TRUE(shunt->PutData(KyFieldLineShuntStatus, text, 0));
    EXPECT_EQ(shunt->GetStatus(), status) << text;
  }
  EXPECT_EQ(shunt->SGGetField(KyFieldLineShuntStatus, 0, 0, 0), "Closed");
  bool ask = true;
  std::u16string yes;
  std::u16string no;
  EXPECT_TRUE(shunt->Toggle(KyFieldLineShuntStatus, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(shunt->GetStatus(), 0);
  EXPECT_EQ(yes, u"&Closed");
}

TEST_F(LineShuntsTest, RecordReadsTheEndFromTheBusNumber) {
  struct Case {
    std::int32_t endBus;
    bool atFrom;
  };
  const Case cases[] = {{2, false}, {1, true}, {77, true}, {0, true}, {-1, false}};
  for (const Case& c : cases) {
    for (int version : {137, 230}) {
      TRecordBytes b;
      b.F32(0.01F).F32(-0.2F).Id("R1", 2).U8(1).I32(c.endBus);
      if (version >= 138) b.U8(0);
      TKyMemoryStream in(b.Bytes());
      std::string error;
      auto shunt = TLineShunts::CreateFromStream(in, version, branch_, 2, &error);
      ASSERT_NE(shunt, nullptr) << error;
      EXPECT_EQ(shunt->IsAtFromEnd(), c.atFrom) << c.endBus;
      EXPECT_EQ(shunt->GetID(), "R1");
      EXPECT_EQ(in.Position(), in.Size());
      // Written back, a record with a real end bus is the same bytes.
      if (c.endBus == 1 || c.endBus == 2) {
        TKyMemoryStream out;
        ASSERT_TRUE(shunt->SaveToStream(out, version, &error));
        EXPECT_EQ(out.Bytes(), b.Bytes());
      }
    }
  }
  TKyMemoryStream shortRecord(TRecordBytes().F32(0.01F).F32(-0.2F).Bytes());
  std::string error;
  EXPECT_EQ(TLineShunts::CreateFromStream(shortRecord, 230, branch_, 2, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(LineShuntsTest, MVABaseChange) {
  TLineShunts* shunt = SetLineShunt(*branch_, "1", true, 1, 0.4F, 0.02F);
  ChangeLineShuntsMVABase(*branch_, 100, 200);
  EXPECT_FLOAT_EQ(shunt->GetG(), 0.01F);
  EXPECT_FLOAT_EQ(shunt->GetB(), 0.2F);
  ChangeLineShuntsMVABase(*branch_, 200, 100);
  EXPECT_FLOAT_EQ(shunt->GetB(), 0.4F);
}

// ---- Owners ----

class BranchOwnersTest : public LineShuntsTest {
 protected:
  void SetUp() override {
    LineShuntsTest::SetUp();
    Bus(1)->SetOwnerNumber(5);
    Bus(1)->SetOwner(&busOwner_);
  }
  void TearDown() override { Bus(1)->SetOwner(nullptr); }
  TOwnerObject busOwner_{nullptr, "Five", 5};
};

TEST_F(BranchOwnersTest, DefaultOwnerIsTheFromBusOwner) {
  EXPECT_TRUE(HasDefaultOwner(*branch_));
  EXPECT_EQ(GetOwnerCount(*branch_), 1);
  const TBranchOwnerShare share = GetBranchOwnerShare(*branch_, 1);
  EXPECT_FALSE(share.Found);
  EXPECT_EQ(share.Number, 5);
  EXPECT_EQ(share.Name, "Five");
  EXPECT_FLOAT_EQ(share.Percent, 100.0F);
  EXPECT_EQ(GetBranchOwner(*branch_, 1), &busOwner_);
  EXPECT_DOUBLE_EQ(GetBranchOwnerFraction(*branch_, &busOwner_), 1.0);
}

TEST_F(BranchOwnersTest, SetOwnerRules) {
  // Share 2 on a branch without shares: the from bus's owner at 100 %, the new one at 0 %.
  ASSERT_TRUE(SetBranchOwner(*branch_, 2, 9));
  EXPECT_FALSE(HasDefaultOwner(*branch_));
  EXPECT_EQ(GetOwnerCount(*branch_), 2);
  EXPECT_EQ(GetBranchOwnerNumber(*branch_, 1), 5);
  EXPECT_FLOAT_EQ(GetBranchOwnerPercent(*branch_, 1), 100.0F);
  EXPECT_EQ(GetBranchOwnerNumber(*branch_, 2), 9);
  EXPECT_FLOAT_EQ(GetBranchOwnerPercent(*branch_, 2), 0.0F);
  // Number 0 deletes the share; what is left is the default owner again.
  ASSERT_TRUE(SetBranchOwner(*branch_, 2, 0));
  EXPECT_TRUE(HasDefaultOwner(*branch_));
  EXPECT_TRUE(branch_->OwnerList()->Empty());

  ASSERT_TRUE(SetBranchOwner(*branch_, 1, 9));
  EXPECT_FLOAT_EQ(GetBranchOwnerPercent(*branch_, 1), 100.0F);
  ASSERT_TRUE(SetBranchOwner(*branch_, 1, 0));
  EXPECT_TRUE(HasDefaultOwner(*branch_));

  ASSERT_TRUE(AddBranchOwner(*branch_, 9, 40));
  ASSERT_TRUE(AddBranchOwner(*branch_, 9, 25));
  EXPECT_EQ(GetOwnerCount(*branch_), 2);
  MergeDuplicateOwners(*branch_, false);
  EXPECT_EQ(GetOwnerCount(*branch_), 1);
  EXPECT_FLOAT_EQ(GetBranchOwnerPercent(*branch_, 1), 65.0F);
  EXPECT_FALSE(SetBranchOwner(*branch_, 1, 70000));
}

TEST_F(BranchOwnersTest, MembershipFollowsTheShares) {
  UpdateOwnerMembership(*branch_, true);
  EXPECT_TRUE(busOwner_.HasDevice(branch_));
  UpdateOwnerMembership(*branch_, false);
  ASSERT_TRUE(SetBranchOwner(*branch_, 2, 9));
  SetBranchOwnerPercent(*branch_, 1, 0);  // share 1 is owner 5 at 0 %
  EXPECT_EQ(GetBranchOwnerNumber(*branch_, 1), 5);
  EXPECT_FALSE(busOwner_.HasDevice(branch_));
  SetBranchOwnerPercent(*branch_, 1, 50);
  EXPECT_TRUE(busOwner_.HasDevice(branch_));
  SetBranchOwnerName(*branch_, 1, "   ");
  EXPECT_EQ(busOwner_.GetName(), "Five");
  SetBranchOwnerName(*branch_, 1, " Renamed ");
  EXPECT_EQ(busOwner_.GetName(), "Renamed");
  UpdateOwnerMembership(*branch_, false);
}

}  // namespace line_shunts_test
}  // namespace ky
