/*
 * Checks that a super area and its member areas stay linked to each other, and that its settings
 * survive being written and read. The base fixture builds a case with areas 1 to 3 and captures
 * the log. The record tests take one set of values along two paths: Make puts them into a super
 * area that Written saves, while SuperAreaRecord lays out the expected bytes by hand for a file
 * version. Read then turns such bytes back into a super area in a case the test chooses. The last
 * test covers the text form of the member list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/RecordBytes.h"
#include "network/SubDataLineSource.h"
#include "network/groups/SuperArea.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace super_area_test {

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

class SuperAreaTest : public ::testing::Test {
 protected:
  // SetKyLogSink hands back the sink it replaces. TearDown reinstalls that one, because log_ dies
  // with the fixture.
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    for (int n : {1, 2, 3}) {
      std::string name = "A";
      name += std::to_string(n);
      ps_.AddArea(nullptr, n, 0.01 * n, 0, nullptr, 0, name);
    }
  }
  void TearDown() override { SetKyLogSink(previousLog_); }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"Simulation"};
};

TEST_F(SuperAreaTest, MembershipMovesAreasAndKeepsTheirFactors) {
  TSuperArea* east = ps_.AddSuperArea(new TSuperArea(&ps_, "East"));
  TSuperArea* west = ps_.AddSuperArea(new TSuperArea(&ps_, "West"));
  east->AddArea(Area(1), true, true, 3);
  east->AddArea(Area(2));
  EXPECT_EQ(east->GetAreaPartFactor(1), 1);  // no factor anywhere before
  // A negative factor means none is given: AddArea takes over the one from the area's old super
  // area, or 1 where there is none.
  west->AddArea(Area(1), true, true, -1);     // keeps 3 and moves
  EXPECT_EQ(Area(1)->GetSuperArea(), west);
  EXPECT_EQ(east->Areas(), (std::vector<TArea*>{Area(2)}));
  EXPECT_EQ(west->GetAreaPartFactor(0), 3);
  west->AddArea(Area(1), true, true, 7);  // no duplicate
  EXPECT_EQ(west->GetAreaCount(), 1);
  // Without MoveFromOld the old super area keeps its record.
  west->AddArea(Area(2), false, false, -1);
  // West now lists area 2 as well, but the area has a single link and it still names East.
  EXPECT_EQ(east->GetAreaCount(), 1);
  EXPECT_EQ(Area(2)->GetSuperArea(), east);
  EXPECT_TRUE(west->RemoveArea(Area(2)));
  EXPECT_EQ(Area(2)->GetSuperArea(), east);  // its link named another super area
  EXPECT_FALSE(west->RemoveArea(Area(3)));
  EXPECT_EQ(west->IndexOfArea(Area(3)), -1);
  // Positions count from 0 here, and one past the end gives null or 0 instead of failing.
  EXPECT_EQ(west->GetArea(5), nullptr);
  EXPECT_EQ(west->GetAreaPartFactor(5), 0);
  west->AddArea(Area(3));
  west->SortAreas();
  EXPECT_EQ(west->Areas(), (std::vector<TArea*>{Area(1), Area(3)}));
  west->ClearAreas(true);
  EXPECT_EQ(Area(1)->GetSuperArea(), nullptr);
  EXPECT_EQ(west->GetAreaCount(), 0);
}

// Only the super area's membership calls link an area to it: a bare link once let a case
// hold an area pointing at a super area that did not list it, and freeing the case (super
// areas first) then had the area call into freed memory.
template <class A>
concept LinksAreasDirectly = requires(A& area, TSuperArea* superArea) { area.SetSuperArea(superArea); };
// Access is checked inside the requires expression, so a private SetSuperArea makes the concept
// false. Making it public would stop the build here.
static_assert(!LinksAreasDirectly<TArea>);

// Every path of membership keeps both sides of the link: joining by the super area or by
// name, moving by name, the case deleting a super area or an area.
TEST_F(SuperAreaTest, AnAreaPointsOnlyAtASuperAreaThatListsIt) {
  // Checks one direction: a linked area must be found in the list of the super area it names.
  // Areas without a link pass.
  const auto expectListed = [this](const char* step) {
    for (TArea* area : ps_.Areas()) {
      if (TSuperArea* superArea = area->GetSuperArea()) {
        EXPECT_GE(superArea->IndexOfArea(area), 0) << step << ": area " << area->GetNumber();
      }
    }
  };
  TSuperArea* east = ps_.AddSuperArea(new TSuperArea(&ps_, "East"));
  east->AddArea(Area(1));
  east->AddArea(Area(2));
  // No West exists yet, so joining by name creates it in the case. The later call for area 1 finds
  // the same one.
  Area(3)->SetSuperAreaByName("West", false);
  expectListed("joined");
  TSuperArea* west = Area(3)->GetSuperArea();
  ASSERT_NE(west, nullptr);
  Area(1)->SetSuperAreaByName("West", false);
  expectListed("moved");
  EXPECT_EQ(east->Areas(), (std::vector<TArea*>{Area(2)}));
  // Deletion is checked from both ends: removing East clears area 2's link, and removing area 3
  // takes it off West's list, so neither side points at a freed object.
  ASSERT_TRUE(ps_.DeleteSuperArea(east));
  EXPECT_EQ(Area(2)->GetSuperArea(), nullptr);
  ASSERT_TRUE(ps_.DeleteArea(Area(3)));
  EXPECT_EQ(west->Areas(), (std::vector<TArea*>{Area(1)}));
  expectListed("deleted");
  // The case is freed with area 1 still in West.
}

TEST_F(SuperAreaTest, EmptySuperArea) {
  TSuperArea sa(KyAGCPart, &ps_, "Empty");
  // Switched on first, so the false below shows that an empty member list turns the flag off
  // rather than leaving it alone.
  sa.SetScale(true);
  sa.UpdateScaleFromAreas();
  EXPECT_FALSE(sa.GetScale());
  EXPECT_FALSE(sa.HasParticipation(1));
  EXPECT_TRUE(sa.GetIslands().empty());
  EXPECT_EQ(sa.GetScheduledInterchange(), 0);
  EXPECT_EQ(sa.GetTotalLoad(1), 0);
  ASSERT_TRUE(sa.GetTieFlowACE(false).has_value());
  EXPECT_EQ(*sa.GetTieFlowACE(false), 0);
}

TEST_F(SuperAreaTest, StatusStepsAndScaleFromAreas) {
  TSuperArea sa(&ps_, "S");
  // Pairs of a status and its successor: Off, Part, ED and OPF form a ring, and the two slack
  // statuses lead into it at Off.
  const std::uint8_t next[][2] = {{KyAGCOff, KyAGCPart}, {KyAGCPart, KyAGCED}, {KyAGCED, KyAGCOPF},
                                  {KyAGCOPF, KyAGCOff},  {KyAGCAreaSlack, KyAGCOff},
                                  {KyAGCIGSlack, KyAGCOff}};
  for (const auto& r : next) {
    sa.SetAGCStatus(r[0]);
    sa.StepAGCStatus(false);
    EXPECT_EQ(sa.GetAGCStatus(), r[1]) << int(r[0]);
  }
  sa.AddArea(Area(1));
  sa.AddArea(Area(2));
  Area(1)->SetScale(true);
  sa.UpdateScaleFromAreas();
  EXPECT_FALSE(sa.GetScale());  // a mix keeps it
  Area(2)->SetScale(true);
  sa.UpdateScaleFromAreas();
  EXPECT_TRUE(sa.GetScale());
  sa.SetAGCTolerance(0.02);
  sa.SetEDLambda(3000);
  // The new base comes first, the old one second. The per-unit tolerance shrinks, 0.02 * 100 / 200
  // = 0.01, while the cost per unit of power grows, 3000 * 200 / 100 = 6000.
  sa.RescaleForSBase(200, 100);
  EXPECT_DOUBLE_EQ(sa.GetAGCTolerance(), 0.01);
  EXPECT_DOUBLE_EQ(sa.GetEDLambda(), 6000);
}

// ---- Native record ----

struct TSAFixture {
  // Make and SuperAreaRecord both start from these values. Other settings, such as the 17.5 lambda
  // and the 0.05 tolerance, are literals repeated in both and must be changed together.
  std::string name = "Pool";
  std::uint8_t status = KyAGCED;
  std::vector<std::pair<std::int16_t, float>> members{{1, 2.0F}, {3, 0.5F}};
  std::string memo;
};

// The order of the steps is the order of the bytes, and the version decides which parts appear.
// Names must fit in 20 characters: the length byte takes the full size, while the loop writes
// exactly 20 bytes padded with zeros.
std::vector<std::uint8_t> SuperAreaRecord(const TSAFixture& f, int v) {
  TRecordBytes b;
  if (v >= 22) b.Append(EmptyElementPart(v));
  b.U8(static_cast<unsigned>(f.name.size()));
  for (std::size_t k = 0; k < 20; ++k) b.U8(k < f.name.size() ? f.name[k] : 0);
  b.U8(f.status).F32(1.0F).F32(1.0F).I16(static_cast<std::int16_t>(f.members.size()));
  for (const auto& [number, factor] : f.members) {
    b.I16(number);
    if (v >= 43) b.F32(factor);
  }
  b.U8(0);
  if (v >= 10) b.U16(0).U8(1);
  if (v >= 21) {
    // The flag byte tells the reader what follows: 8 announces a 16-bit length and the memo text.
    // Version 64 with a memo gives 4 + 8 = 12, and 108 onwards gives 4 + 16 = 20.
    unsigned flags = 4;  // OPF marginal losses
    if (v == 64 && !f.memo.empty()) flags |= 8;
    if (v >= 108) flags |= 16;
    b.F32(17.5F).U8(flags);
    if (flags & 8) b.I16(static_cast<std::int16_t>(f.memo.size())).Text(f.memo);
  }
  if (v >= 22) b.F32(0.05F);
  if (v >= 91)
    for (int k = 0; k < 2; ++k) b.U8(1).I16(4).Text("Load");
  // Versions 182 to 184 carry one reserve part and 185 to 188 carry two. From 189 the block below
  // takes their place.
  if (v >= 182 && v <= 188) {
    b.U8(0).I32(0).U8(0);                    // regulating: not enforced, no points
    if (v >= 185) b.U8(0).I32(0).U8(0);      // operating
  }
  if (v >= 189) {
    // The reserve record is the reserve constraint's own (written by it, defaults here).
    TOPFReserveMarketConstraint defaults;
    TKyMemoryStream s;
    defaults.SaveToStream(s, v);
    b.Append(s.Bytes());
  }
  b.U8(5).U8(1).F32(0.04F);
  b.Append(EmptyLabels(v));
  return b.Bytes();
}

// If one sequence is the start of the other, the index is the shorter length: {1, 2, 3} against
// {1, 2} gives byte 2 of 3 / 2.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "first difference at byte " + std::to_string(i) + " of " + std::to_string(a.size()) +
         " / " + std::to_string(b.size());
}

class SuperAreaRecordTest : public SuperAreaTest {
 protected:
  TSuperArea* Make(const TSAFixture& f) {
    auto* sa = ps_.AddSuperArea(new TSuperArea(f.status, &ps_, f.name));
    for (const auto& [number, factor] : f.members) sa->AddArea(Area(number), true, true, factor);
    sa->SetOPFLambda(17.5F);
    sa->SetOPFMarginalLosses(true);
    sa->SetAGCTolerance(0.05);
    sa->SetReferenceType(1);
    sa->SetReferenceString("Load");
    sa->SetUseAreaFactors(true);
    sa->SetLossRatio(0.04);
    sa->SetMemo(f.memo);
    return sa;
  }
  static std::vector<std::uint8_t> Written(const TSuperArea& sa, int v) {
    TKyMemoryStream s;
    std::string error;
    EXPECT_TRUE(sa.SaveToStream(s, v, &error)) << error;
    return s.Bytes();
  }
  // On success the stream must stand exactly at the record's end, since a field too few or too
  // many would shift whatever follows in a file. The caller owns the result, not the case.
  std::unique_ptr<TSuperArea> Read(TOPFSystem& into, const std::vector<std::uint8_t>& bytes,
                                   int v, std::string* error = nullptr) {
    TKyMemoryStream s(bytes);
    std::string text;
    auto sa = TSuperArea::CreateFromStream(s, v, &into, error ? error : &text);
    if (sa) {
      EXPECT_EQ(s.Position(), static_cast<std::int64_t>(bytes.size())) << "v " << v;
    }
    return sa;
  }
};

TEST_F(SuperAreaRecordTest, EveryVersionThresholdRoundTripsByteForByte) {
  const TSAFixture f;
  TSuperArea* sa = Make(f);
  // The list takes the last version before a format change and the first one with it, such as 42
  // and 43. 63, 64 and 65 go together because 64 alone stores the memo in this part.
  for (int v : {9, 10, 20, 21, 22, 42, 43, 63, 64, 65, 90, 91, 107, 108, 181, 182, 184, 185,
                188, 189, KyCaseFileVersion}) {
    SCOPED_TRACE("version " + std::to_string(v));
    const auto expected = SuperAreaRecord(f, v);
    const auto written = Written(*sa, v);
    EXPECT_EQ(written, expected) << FirstDifference(written, expected);
    TOPFSystem copy{"Copy"};
    // These areas have tolerances of 0.01, 0.02 and 0.03, so members 1 and 3 give the 0.03
    // expected before version 22.
    for (int n : {1, 2, 3}) copy.AddArea(nullptr, n, 0.01 * n, 0, nullptr, 0, "");
    auto back = Read(copy, expected, v);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), "Pool");
    ASSERT_EQ(back->GetAreaCount(), 2);
    EXPECT_EQ(back->GetArea(1), copy.GetAreaByNumber(3));
    EXPECT_EQ(copy.GetAreaByNumber(3)->GetSuperArea(), back.get());
    // Before 43 there are no factors: the areas had none elsewhere and get 1.
    EXPECT_EQ(back->GetAreaPartFactor(0), v >= 43 ? 2.0F : 1.0F);
    // Before 22 the tolerance is the members' largest.
    EXPECT_FLOAT_EQ(static_cast<float>(back->GetAGCTolerance()), v >= 22 ? 0.05F : 0.03F);
    EXPECT_EQ(back->GetUCInclude(), true);
    EXPECT_EQ(back->GetOPFMarginalLosses(), v >= 21);
    EXPECT_EQ(back->GetReferenceString(), v >= 91 ? "Load" : "");
    EXPECT_TRUE(back->GetUseAreaFactors());
    EXPECT_FLOAT_EQ(static_cast<float>(back->GetLossRatio()), 0.04F);
    EXPECT_FALSE(back->GetScale());
    if (v >= 43) {
      EXPECT_EQ(Written(*back, v), expected);
    }
    // The areas of copy point at back, which the case does not own, so the links are cut before it
    // is freed.
    back->ClearAreas(true);
  }
}

TEST_F(SuperAreaRecordTest, MemoOnlyAtVersion64AndUnknownMembersSkipped) {
  TSAFixture f;
  f.memo = "note";
  TSuperArea* sa = Make(f);
  EXPECT_EQ(Written(*sa, 64), SuperAreaRecord(f, 64));
  // At 65 the memo travels in the element part only.
  TKyMemoryStream element;
  // The qualified call runs the base class's version and writes just the element part, memo
  // included. It then replaces the empty element part at the front of the expected bytes.
  ASSERT_TRUE(sa->TPSElement::SaveToStream(element, 65, nullptr));
  TSAFixture without = f;
  without.memo.clear();
  std::vector<std::uint8_t> expected65 = SuperAreaRecord(without, 65);
  const std::size_t plain = EmptyElementPart(65).size();
  expected65.erase(expected65.begin(), expected65.begin() + static_cast<long>(plain));
  expected65.insert(expected65.begin(), element.Bytes().begin(), element.Bytes().end());
  EXPECT_EQ(Written(*sa, 65), expected65);

  TOPFSystem copy{"Copy"};
  // This case has area 3 but not area 1, so one of the two recorded members is dropped and the
  // rest still loads.
  copy.AddArea(nullptr, 3, 0.01, 0, nullptr, 0, "");
  auto back = Read(copy, SuperAreaRecord(f, 64), 64);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMemo(), "note");
  EXPECT_EQ(back->Areas(), (std::vector<TArea*>{copy.GetAreaByNumber(3)}));
  back->ClearAreas(true);
}

TEST_F(SuperAreaRecordTest, LongNameIsCutInTheFileButNotSilently) {
  TSAFixture f;
  f.name = "A super area name of 25";  // 23 characters
  f.name += "xx";
  TSuperArea* sa = Make(f);
  // Emptied after Make, so the one line counted below comes from the write.
  log_.lines.clear();
  const auto bytes = Written(*sa, KyCaseFileVersion);
  EXPECT_EQ(sa->GetName().size(), 25U);
  ASSERT_EQ(log_.lines.size(), 1U);
  EXPECT_NE(log_.lines[0].find(f.name), std::string::npos);
  TOPFSystem copy{"Copy"};
  auto back = Read(copy, bytes, KyCaseFileVersion);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), f.name.substr(0, 20));
}

TEST_F(SuperAreaRecordTest, DamagedRecordLeavesTheCaseUnchanged) {
  const TSAFixture f;
  const auto bytes = SuperAreaRecord(f, 100);
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 6);  // inside the loss ratio
  std::string error;
  // The cut lies behind the member list, so area 1 without a link shows that members join only
  // after the later fields have been read.
  EXPECT_EQ(Read(ps_, cut, 100, &error), nullptr);
  EXPECT_NE(error.find("Super area record of Pool"), std::string::npos);
  EXPECT_EQ(Area(1)->GetSuperArea(), nullptr);
  // A member count beyond the record.
  TRecordBytes b;
  // The record ends right after the count. At version 100 a member takes 2 + 4 bytes, so 30000 of
  // them would need 180000 bytes.
  b.Append(EmptyElementPart(100)).U8(1).Text(std::string(20, 'x')).U8(0).F32(1).F32(1).I16(30000);
  EXPECT_EQ(Read(ps_, b.Bytes(), 100, &error), nullptr);
  EXPECT_NE(error.find("member count"), std::string::npos);
}

// ---- SUBDATA ----

TEST_F(SuperAreaTest, SubDataBlock) {
  TSuperArea* sa = ps_.AddSuperArea(new TSuperArea(&ps_, "S"));
  sa->AddArea(Area(2));  // replaced by the block
  // Area 99 is not in the case and is passed over without a warning, like blank and comment lines.
  // Reading stops at the closing tag, so the 2, 1 behind it does not bring area 2 back.
  const std::vector<std::string> lines = {"  1, 2.5", "  // comment", "", "  99, 1",
                                          "  5", "  3, abc", "  3 0.25", "</SUBDATA>",
                                          "  2, 1"};
  TSubDataLineList source(lines);
  test::TRecordingLog warnings;
  EXPECT_TRUE(sa->ReadSubData(&warnings, source, ','));
  EXPECT_EQ(sa->Areas(), (std::vector<TArea*>{Area(1)}));
  EXPECT_EQ(Area(2)->GetSuperArea(), nullptr);
  EXPECT_EQ(sa->GetAreaPartFactor(0), 2.5);
  ASSERT_EQ(warnings.lines.size(), 3U);  // "5", "3, abc" and "3 0.25" (one item with ',')

  sa->AddArea(Area(3), true, true, 0.125);
  // The first argument indents the tags by 3, and factors get four decimals: 0.125 becomes 0.1250.
  const auto written = sa->WriteSubData(3, ',');
  EXPECT_EQ(written, (std::vector<std::string>{"   <SUBDATA SuperAreaArea>", "     1,  2.5000",
                                               "     3,  0.1250", "   </SUBDATA>"}));
  // Without its closing line the block ends with what was read.
  const std::vector<std::string> open = {"3, 1"};
  TSubDataLineList openSource(open);
  // False reports that no closing line came, yet the members read still replace areas 1 and 3.
  EXPECT_FALSE(sa->ReadSubData(nullptr, openSource, ','));
  EXPECT_EQ(sa->Areas(), (std::vector<TArea*>{Area(3)}));
}

}  // namespace super_area_test
}  // namespace ky
