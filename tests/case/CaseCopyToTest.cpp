// The whole-case copy element by element and the OPF block of the native case file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "case/CTGSet.h"
#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/MixedCase.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"
#include "network/records/MutualImpedance.h"

namespace ky {
namespace case_copy_to_test {

// The tests build a network in one case, copy it into a second with CopyCaseTo, and compare the
// two element by element; a second group reads and writes the OPF block as raw bytes. The first
// fixture fills source_ with every record the copy tests start from, and a test may add more, but
// only before its copy, since the target shows the source as it stood at that call. Comparisons
// between cases go by number or value, while pointer checks show which case an object belongs to.
// The OPF fixture keeps a fixed network of two areas, two buses, a generator and a branch, because
// the block carries no counts and its bytes must match that network.
class CaseCopyToTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::BuildMixedNetwork(source_);
    test::AddMixedRecords(source_);
    for (int n = 1; n < 6; ++n)
      test::AddTestLine(source_, source_.GetBusByNumber(n + 1), source_.GetBusByNumber(n), 0.01, 0.1, 0.02);
    test::AddTestLine(source_, source_.GetBusByNumber(1), source_.GetBusByNumber(6), 0.1);
    // Entered once, from area 1; the transaction test expects both areas of the copy to show it.
    source_.GetArea(1)->AddStudyTransaction(source_.GetArea(2), "T50", 0.5, false);
    TLimitSetValues values;
    values.LinePercent = 0.9F;
    source_.AddOrUpdateLimitSet("Tight", values);
    // These limits differ from the 0.9 that the target's Default is expected to hold, so a copied
    // Default would show.
    source_.GetLimitSetByIndex(0)->SetPULimits(0.95F, 1.05F);  // the source's own Default
    // A three-winding transformer from buses 1, 2 and 3 to star bus 20, and a multi-section
    // line from bus 4 through dummy bus 21 to bus 5.
    for (int n : {20, 21}) test::AddTestBus(source_, n);
    TTRLine* w[3];
    for (int k = 0; k < 3; ++k)
      w[k] = test::AddTestLine(source_, source_.GetBusByNumber(k + 1), source_.GetBusByNumber(20), 0.5);
    T3WXFormerData data;
    data.R12 = 0.25F;
    data.X12 = 0.5F;
    data.X23 = 0.75F;
    data.X31 = 1.0F;
    data.SecondaryTap = 0.9375F;
    data.MagnetizingB = 0.125F;
    xf_ = source_.AddThreeWindingXF(std::make_unique<T3WXFormer>(w[0], w[1], w[2], "7", data));
    // Set after construction, so the record comparison also covers a value that did not come in
    // through the constructor data.
    xf_->SetMVABase(2, 300.0F);
    test::AddTestLine(source_, source_.GetBusByNumber(4), source_.GetBusByNumber(21), 0.02);
    test::AddTestLine(source_, source_.GetBusByNumber(21), source_.GetBusByNumber(5), 0.03);
    auto line = std::make_unique<TMSLine>(&source_, nullptr, "M", "North");
    // The end buses, the dummy bus and both section branches must be in place before LinkSections,
    // which has to find the branches 4-21 and 21-5. A fatal failure of that assertion in SetUp
    // makes the framework skip the test body.
    line->SetFromBus(source_.GetBusByNumber(4));
    line->SetToBus(source_.GetBusByNumber(5));
    line->SetBus(1, source_.GetBusByNumber(21));
    msLine_ = source_.AddMSLine(std::move(line));
    ASSERT_TRUE(msLine_->LinkSections());
  }
  // Borrowed pointers: the objects were handed to source_ as unique pointers, so these two stay
  // valid only while source_ holds the objects.
  T3WXFormer* xf_ = nullptr;
  TMSLine* msLine_ = nullptr;
  TOPFSystem source_{"Source"};
  // Members are destroyed in reverse order, so target_ goes first, while the source its links
  // point to still exists.
  TOPFSystem target_{"Target"};
};

TEST_F(CaseCopyToTest, KeepsSlotsAndOrderAndLinksEveryElementToItsSource) {
  // Among the copies in these tests only this one passes true for the first and last flags, and
  // only this test asks for the Y-bus afterwards.
  ASSERT_EQ(source_.CopyCaseTo(target_, true, false, true), &target_);
  EXPECT_EQ(target_.GetTwinSource(), &source_);
  EXPECT_EQ(source_.GetTwinCopy(), &target_);
  // The counts are asserted, not just expected, because the loops below index the target by the
  // source's range; a shorter target has to end the test here.
  ASSERT_EQ(target_.BusCount(), source_.BusCount());
  // Slots count from 1. Slot i must hold the same bus in both cases, with the link set both ways:
  // first link from copy to source, second link from source to copy.
  for (int i = 1; i <= source_.BusCount(); ++i) {
    TBus* s = source_.GetBus(i);
    TBus* t = target_.GetBus(i);
    EXPECT_EQ(t->GetBusNum(), s->GetBusNum());
    EXPECT_EQ(t->FirstCopyLink(), s);
    EXPECT_EQ(s->SecondCopyLink(), t);
    ASSERT_EQ(t->Loads().size(), s->Loads().size());
    for (std::size_t k = 0; k < s->Loads().size(); ++k) EXPECT_EQ(t->Loads()[k]->FirstCopyLink(), s->Loads()[k]);
    ASSERT_EQ(t->SwitchedShunts().size(), s->SwitchedShunts().size());
    for (std::size_t k = 0; k < s->SwitchedShunts().size(); ++k)
      EXPECT_EQ(s->SwitchedShunts()[k]->SecondCopyLink(), t->SwitchedShunts()[k]);
  }
  ASSERT_EQ(target_.GenCount(), source_.GenCount());
  for (int i = 1; i <= source_.GenCount(); ++i) {
    // The generators' buses belong to different cases, so their numbers are compared and not their
    // pointers.
    EXPECT_EQ(target_.GetGen(i)->GetBus()->GetBusNum(), source_.GetGen(i)->GetBus()->GetBusNum());
    EXPECT_EQ(target_.GetGen(i)->FirstCopyLink(), source_.GetGen(i));
  }
  ASSERT_EQ(target_.AreaCount(), source_.AreaCount());
  for (int i = 1; i <= source_.AreaCount(); ++i) EXPECT_EQ(target_.GetArea(i)->GetNumber(), source_.GetArea(i)->GetNumber());
  ASSERT_EQ(target_.ZoneCount(), source_.ZoneCount());
  for (int i = 1; i <= source_.ZoneCount(); ++i) EXPECT_EQ(target_.GetZone(i)->GetNumber(), source_.GetZone(i)->GetNumber());
  TTRLine* t = target_.FirstBranch();
  // Both branch lists are walked in step. If the target had one branch fewer, t would be null on
  // the last pass and the assertion would stop the test before the pointer is used.
  for (TTRLine* s = source_.FirstBranch(); s; s = s->NextBranch(), t = t->NextBranch()) {
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetFromBus()->GetBusNum(), s->GetFromBus()->GetBusNum());
    EXPECT_EQ(t->GetToBus()->GetBusNum(), s->GetToBus()->GetBusNum());
    EXPECT_EQ(t->GetX(), s->GetX());
    EXPECT_EQ(t->FirstCopyLink(), s);
  }
  // Null here means that the target's list ended together with the source's; a surplus branch in
  // the target would leave t pointing at it.
  EXPECT_EQ(t, nullptr);
  ASSERT_EQ(target_.DCLineCount(), source_.DCLineCount());
  EXPECT_EQ(target_.GetDCLine(2)->FirstCopyLink(), source_.GetDCLine(2));
  EXPECT_EQ(target_.MTDCCount(), source_.MTDCCount());
  EXPECT_EQ(target_.InjectionGroupCount(), source_.InjectionGroupCount());
  EXPECT_TRUE(target_.IsYBusBuilt());
}

// The record of the present file version holds every field of the element.
std::vector<std::uint8_t> RecordOf(const TPSElement& element) {
  // The expectation inside this function is non-fatal because a fatal assertion needs a function
  // that returns void. After a failed save the test is marked failed and goes on with whatever was
  // written.
  TKyMemoryStream stream;
  std::string error;
  EXPECT_TRUE(element.SaveToStream(stream, KyCaseFileVersion, &error)) << error;
  const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
  // The bytes are copied out because the stream's memory goes away with the local stream.
  return std::vector<std::uint8_t>(p, p + stream.Size());
}

TEST_F(CaseCopyToTest, CopiesThreeWindingTransformersAndMultiSectionLinesOverTheCopiedBranches) {
  source_.CopyCaseTo(target_, false, false, false);
  ASSERT_EQ(target_.ThreeWindingXFs().size(), 1U);
  T3WXFormer* xf = target_.GetThreeWindingXF(0);
  EXPECT_EQ(RecordOf(*xf), RecordOf(*xf_));
  EXPECT_EQ(xf->FirstCopyLink(), xf_);
  EXPECT_EQ(xf_->SecondCopyLink(), xf);
  // Equal record bytes do not tell which case the pointers lead into, so the star bus is compared
  // with the target's own bus 20.
  EXPECT_EQ(xf->GetStarBus(), target_.GetBusByNumber(20));
  // Windings count from 0, while the sections of the multi-section line below count from 1.
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(xf->GetWinding(k)) << k;
    EXPECT_EQ(xf->GetWinding(k)->FirstCopyLink(), xf_->GetWinding(k)) << k;
  }
  ASSERT_EQ(target_.MSLineCount(), 1);
  TMSLine* line = target_.FirstMSLine();
  EXPECT_EQ(RecordOf(*line), RecordOf(*msLine_));
  EXPECT_EQ(line->FirstCopyLink(), msLine_);
  EXPECT_EQ(msLine_->SecondCopyLink(), line);
  EXPECT_EQ(line->GetBus(1), target_.GetBusByNumber(21));
  // One dummy bus between buses 4 and 5 gives two sections, 4-21 and 21-5.
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(line->GetSection(i)) << i;
    EXPECT_EQ(line->GetSection(i)->FirstCopyLink(), msLine_->GetSection(i)) << i;
  }
}

TEST_F(CaseCopyToTest, CopiesTheFaultDataMutualCouplingsAndSettings) {
  // Two couplings in list order (not key order), one of them split from the other at a
  // fault point: the copy keeps the order and values and refers to no record of the source.
  auto& couplings = source_.MutualImpedances();
  // The list owns the record; the returned pointer is kept only to set the Origin of the second
  // one.
  TMutualImpSC* first = couplings.Add(std::make_unique<TMutualImpSC>(3, 2, "1", 2, 1, "1", 0.25F, 0.5F,
                                                                     0.1F, 0.9F, 0.2F, 0.8F), false);
  auto split = std::make_unique<TMutualImpSC>(2, 1, "1", 6, 5, "1", 0, 0.75F, 0, 1, 0.5F, 1);
  split->Origin = first;
  couplings.Add(std::move(split), false);
  // The estimate is taken as a local value, so the changed X0 reaches the branch only through
  // SetSequenceData.
  TTRLineSequenceData data = source_.FindBranch(3, 2, "1")->EstimatedSequenceData();
  data.X0 = 0.375;
  source_.FindBranch(3, 2, "1")->SetSequenceData(data);
  source_.GetBusByNumber(2)->SetFaultLoadData(0.5F, 0.25F, 0.125F, 1.5F);
  TSShuntSeqData shunts;
  shunts.G0 = 0.75F;
  shunts.BlockB0[1] = 2.5F;
  shunts.BlockCount = 2;
  source_.GetBusByNumber(3)->SetFaultShuntData(&shunts);
  TGen* gen = source_.Gens().front();
  TGenSC machine = TGenSC::DefaultsOf(*gen);
  machine.NeutralGrounded = false;
  machine.SeqX[2] = 0.0625;
  gen->SetFaultRecord(machine);
  source_.FaultSettings().FaultType = 3;
  source_.FaultSettings().IECVoltage = 1.1F;
  source_.CopyCaseTo(target_, false, false, false);
  EXPECT_EQ(target_.FaultSettings().FaultType, 3);
  EXPECT_EQ(target_.FaultSettings().IECVoltage, 1.1F);
  EXPECT_EQ(target_.GetBusByNumber(2)->GetFaultLoadData(), source_.GetBusByNumber(2)->GetFaultLoadData());
  ASSERT_NE(target_.GetBusByNumber(3)->GetFaultShuntData(), nullptr);
  // Compared with the local record and not with the source's, so this holds both that the source
  // took the data and that the copy received it.
  EXPECT_EQ(*target_.GetBusByNumber(3)->GetFaultShuntData(), shunts);
  const TGenSC* copiedMachine = target_.Gens().front()->GetFaultRecord();
  ASSERT_NE(copiedMachine, nullptr);
  EXPECT_FALSE(copiedMachine->NeutralGrounded);
  EXPECT_EQ(copiedMachine->SeqX[2], 0.0625);
  ASSERT_NE(target_.MutualImpedanceList(), nullptr);
  ASSERT_EQ(target_.MutualImpedanceList()->Count(), 2);
  for (int k = 0; k < 2; ++k) {
    const TMutualImpSC* s = couplings.GetItem(k);
    const TMutualImpSC* t = target_.MutualImpedanceList()->GetItem(k);
    // Equal values must sit in separate objects, as each case has its own list.
    EXPECT_NE(s, t);
    for (int location = 0; location < 4; ++location) {
      EXPECT_EQ(t->GetFieldText(1, location, 0, 0), s->GetFieldText(1, location, 0, 0)) << k;
      EXPECT_EQ(t->GetFieldText(351, location, 0, 5), s->GetFieldText(351, location, 0, 5)) << k;
    }
    EXPECT_EQ(t->Line1Circuit, s->Line1Circuit);
    EXPECT_EQ(t->Line2Circuit, s->Line2Circuit);
    EXPECT_EQ(t->R, s->R);
    EXPECT_EQ(t->X, s->X);
    // The second source record points to the first through Origin. Carried over as it is, that
    // pointer would lead into the source's list, so the copy is expected to have null in both
    // records.
    EXPECT_EQ(t->Origin, nullptr);
  }
  const TTRLineSequenceData* copied = target_.FindBranch(3, 2, "1")->GetSequenceData();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->X0, 0.375);
}

TEST_F(CaseCopyToTest, AStudyTransactionAppearsOnceInEachArea) {
  source_.CopyCaseTo(target_, false, false, false);
  // The source lists the transaction under both of its areas. A copy that added it anew for each
  // area would end with two entries here instead of one.
  ASSERT_EQ(target_.GetArea(1)->StudyTransactionCount(), 1);
  ASSERT_EQ(target_.GetArea(2)->StudyTransactionCount(), 1);
  EXPECT_EQ(target_.GetArea(1)->StudyTransactions().front()->GetStoredMW(), 0.5);
  // The same 0.5 is seen from the other end of the transaction, so area 2 stores it with the
  // opposite sign.
  EXPECT_EQ(target_.GetArea(2)->StudyTransactions().front()->GetStoredMW(), -0.5);
}

TEST_F(CaseCopyToTest, TheTargetKeepsItsOwnDefaultLimitSet) {
  source_.CopyCaseTo(target_, false, false, false);
  // The target's own Default plus the copied Tight make two; a Default brought over as a further
  // set would make three.
  ASSERT_EQ(target_.LimitSetCount(), 2);
  EXPECT_EQ(target_.GetLimitSetByIndex(0)->GetName(), "Default");
  // The source's Default has 0.95 here, so 0.9 shows that the target's values were not
  // overwritten.
  EXPECT_EQ(target_.GetLimitSetByIndex(0)->GetPULow(), 0.9F);
  EXPECT_EQ(target_.GetLimitSetByIndex(1)->GetName(), "Tight");
  EXPECT_EQ(target_.GetLimitSetByIndex(1)->GetLinePercent(), 0.9F);
}

// The contingency set goes along only while the option that keeps the breakers its actions
// use is on; its actions then name the copy's branches.
TEST_F(CaseCopyToTest, TheContingencySetGoesAlongOnlyUnderTheBreakerOption) {
  TTRLine* line = source_.FirstBranch();
  source_.CTGSet().AddBranchOutage("Out", *line);
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    // The option is static and so shared by all cases in the process. It goes back to false right
    // after the copy, before an assertion can leave the test and hand the setting on to later
    // tests.
    TPowerSystem::SetSavePreservesCB(keep);
    // A new target for each pass, so that the set copied in one pass cannot be counted in another.
    TOPFSystem target("Target");
    source_.CopyCaseTo(target, false, false, false);
    TPowerSystem::SetSavePreservesCB(false);
    ASSERT_EQ(target.CTGSet().Count(), keep ? 1 : 0);
    if (!keep) continue;
    const TCtgRec& copied = *target.CTGSet().Get(0);
    EXPECT_EQ(copied.GetName(), "Out");
    ASSERT_EQ(copied.Actions().All().size(), 1U);
    EXPECT_EQ(copied.Actions().All()[0]->TheObject, target.FindBranchCopy(line));
    // The comparison above would also pass if both sides were null, so the action's object is
    // checked on its own.
    EXPECT_NE(copied.Actions().All()[0]->TheObject, nullptr);
  }
}

// Destroying either side of the pair leaves the other without references into it.
TEST_F(CaseCopyToTest, DestroyingACopyClearsTheLinksOfItsSource) {
  {
    TOPFSystem copy("Copy");
    source_.CopyCaseTo(copy, false, false, false);
    // Without a link at this point, the null checks after the block would prove nothing.
    ASSERT_TRUE(source_.GetBus(1)->SecondCopyLink());
  }
  EXPECT_EQ(source_.GetTwinCopy(), nullptr);
  EXPECT_EQ(source_.GetBus(1)->SecondCopyLink(), nullptr);
  EXPECT_EQ(source_.FirstBranch()->SecondCopyLink(), nullptr);
  EXPECT_EQ(xf_->SecondCopyLink(), nullptr);
  EXPECT_EQ(msLine_->SecondCopyLink(), nullptr);
  ASSERT_EQ(source_.MTDCCount(), 1);
  EXPECT_EQ(source_.MTDCRecords().GetItem(0)->SecondCopyLink(), nullptr);
  // The opposite direction: this source lives on the heap so that it can be destroyed while
  // target_ remains.
  auto source = std::make_unique<TOPFSystem>("Gone");
  test::BuildMixedNetwork(*source);
  source->CopyCaseTo(target_, false, false, false);
  source.reset();
  EXPECT_EQ(target_.GetTwinSource(), nullptr);
  EXPECT_EQ(target_.GetBus(1)->FirstCopyLink(), nullptr);
}

TEST_F(CaseCopyToTest, CopiesTheIslandsAsTheSourceHasThem) {
  // Buses 30 and 31 make a second island, without a slack; the first keeps a loss fraction
  // of its own.
  for (int n : {30, 31}) test::AddTestBus(source_, n);
  test::AddTestLine(source_, source_.GetBusByNumber(30), source_.GetBusByNumber(31), 0.1);
  // The islands have to be determined before the copy, which is expected to carry over what the
  // source holds, the loss fraction set by hand included.
  source_.DetermineIslands(true, false);
  ASSERT_GE(source_.IslandCount(), 2);
  source_.FirstIsland()->LossFraction = 0.0125F;
  source_.CopyCaseTo(target_, false, true, false);
  ASSERT_EQ(target_.IslandCount(), source_.IslandCount());
  // Collecting both lists gives each island a position, through which the loops below pair a
  // source island with its copy. The equal counts asserted above keep the index within copies.
  std::vector<const TIsland*> sources, copies;
  for (const TIsland* i = source_.FirstIsland(); i; i = i->NextIsland) sources.push_back(i);
  for (const TIsland* i = target_.FirstIsland(); i; i = i->NextIsland) copies.push_back(i);
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const TIsland& a = *sources[k];
    const TIsland& b = *copies[k];
    EXPECT_EQ(b.System, &target_);
    EXPECT_EQ(b.IslandKey, a.IslandKey);
    EXPECT_EQ(b.Energized, a.Energized);
    EXPECT_EQ(b.BusCount, a.BusCount);
    EXPECT_EQ(b.SingleArea, a.SingleArea);
    EXPECT_EQ(b.LossFraction, a.LossFraction);
    EXPECT_EQ(b.ClosedLoadCount, a.ClosedLoadCount);
    // Zero stands for an island without a slack bus, so a missing slack must be missing on both
    // sides.
    EXPECT_EQ(b.SlackBus ? b.SlackBus->GetBusNum() : 0, a.SlackBus ? a.SlackBus->GetBusNum() : 0);
    ASSERT_EQ(b.Buses.size(), a.Buses.size());
    for (std::size_t m = 0; m < a.Buses.size(); ++m) EXPECT_EQ(b.Buses[m]->GetBusNum(), a.Buses[m]->GetBusNum());
  }
  // Every bus of the copy refers to the copy of its source bus's island.
  for (int i = 1; i <= source_.BusCount(); ++i) {
    const TIsland* island = source_.GetBus(i)->GetIsland();
    const auto at = std::find(sources.begin(), sources.end(), island);
    // An island found at position 1 of the sources must be matched by the very object at position
    // 1 of the copies. A source bus with no island is not found, and its copy must then have none
    // either.
    const TIsland* expected = at == sources.end() ? nullptr : copies[static_cast<std::size_t>(at - sources.begin())];
    EXPECT_EQ(target_.GetBus(i)->GetIsland(), expected) << i;
  }
}

// ---- The OPF block ----

// Two areas, two buses (one generator), one branch from 1 to 2 loaded past its limit.
class OPFBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(3).InArea(1).AtVoltage(1.0, 0));
    test::AddTestBus(ps_, 2, test::TTestBus().InArea(2).AtVoltage(0.95, -10));
    test::AddTestGen(ps_, ps_.GetBusByNumber(1), "1", 0.5F);
    TTRLine* line = test::AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.01, 0.1, 0);
    line->SetRatingMVA(1, 0.1);
    ps_.DetermineIslands(true, true);
  }
  TKyMemoryStream Bytes(const std::vector<std::uint8_t>& head) {
    TKyMemoryStream stream;
    stream.WriteExact(head.data(), head.size());
    // Writing leaves the position at the end, so it is set back to the start for the reader.
    stream.SetPosition(0);
    return stream;
  }
  TOPFSystem ps_{"OPF"};
};

// Little-endian pieces of a fixture.
void Put(std::vector<std::uint8_t>& bytes, const void* p, std::size_t n) {
  // The value's bytes go in as they lie in memory, so the result is little-endian where the
  // machine is.
  const auto* b = static_cast<const std::uint8_t*>(p);
  bytes.insert(bytes.end(), b, b + n);
}
void PutSingle(std::vector<std::uint8_t>& bytes, float v) { Put(bytes, &v, 4); }

// The name becomes the suffix of the test's name, and the version is the number that opens the
// block.
struct TOPFBlockRow {
  const char* name;
  std::int16_t version;
};

const TOPFBlockRow kOPFBlockRows[] = {{"Version0", 0}, {"Version1", 1}, {"Version2", 2}};

class OPFBlock : public OPFBlockTest, public ::testing::WithParamInterface<TOPFBlockRow> {};

TEST_P(OPFBlock, ReadsItsFixtureWhole) {
  const std::int16_t v = GetParam().version;
  // The block is built up in the order it is read. Its full size is 18 bytes for version 0 (2 + 2
  // * 8), 57 for version 1 and 73 for version 2.
  std::vector<std::uint8_t> bytes;
  Put(bytes, &v, 2);
  if (v > 0) bytes.push_back(1);  // OPF records made
  for (int area = 1; area <= 2; ++area) {
    // Multiplying by the area number gives area 2 the bytes 0, 0, 2, 2, 0, 2, 0, 2, so a reader
    // that mixed up the two areas would return 1 where 2 is expected.
    for (std::uint8_t b : {0, 0, 1, 1, 0, 1, 0, 1}) bytes.push_back(static_cast<std::uint8_t>(b * area));
    if (v > 0) PutSingle(bytes, 10.0F * area);
    // In version 2 a record ends with a byte count and that many extra bytes, here three. The
    // reader has to step over them, or the next record would start in the wrong place.
    if (v > 1) bytes.insert(bytes.end(), {3, 9, 9, 9});
  }
  if (v > 0) {
    for (int bus = 1; bus <= 2; ++bus) {
      // The three values differ by tens and by bus, so bus 2 gets 22, 32 and 42; the 32 expected
      // below as its Mvar cost is the second of them.
      PutSingle(bytes, 20.0F + bus);
      PutSingle(bytes, 30.0F + bus);
      PutSingle(bytes, 40.0F + bus);
      if (v > 1) bytes.insert(bytes.end(), {1, 7});
    }
    if (v > 1) bytes.insert(bytes.end(), {2, 5, 5});  // the generator
    bytes.push_back(1);                              // the branch is in the LP
    PutSingle(bytes, 55.5F);
    bytes.push_back(0);
    // An extension may be empty; its count byte is there all the same.
    if (v > 1) bytes.push_back(0);
  }
  TKyMemoryStream stream = Bytes(bytes);
  std::string error;
  ASSERT_TRUE(ps_.ReadOPFBlock(stream, &error)) << error;
  // Nothing may be left over, which shows that each record was taken at its full length.
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(ps_.GetArea(2)->GetOPFOption(TArea::OPFXFTaps), 2);
  EXPECT_EQ(ps_.GetArea(2)->GetOPFOption(TArea::OPFBusVoltage), 2);
  EXPECT_EQ(ps_.GetArea(1)->GetOPFOption(TArea::OPFXFPhase), 0);
  EXPECT_EQ(ps_.GetOPFVariablesAvailable(), v > 0);
  if (v > 0) {
    EXPECT_EQ(ps_.GetArea(2)->GetOPFMWMarginalCost(), 20.0F);
    EXPECT_EQ(ps_.GetBusByNumber(2)->GetMCMvar(), 32.0F);
    EXPECT_EQ(ps_.FirstBranch()->GetMVAMarginalCost(), 55.5F);
    EXPECT_EQ(ps_.OPFBusRecordCount(), 2);
    // What the writer makes of the state reads back the same.
    TKyMemoryStream written;
    ps_.WriteOPFBlock(written, v);
    written.SetPosition(0);
    // The values from the first read are wiped, so that the checks below can pass only if the
    // second read restores them.
    ps_.GetBusByNumber(2)->SetMarginalCosts(0, 0, 0);
    ps_.FirstBranch()->SetMVAMarginalCost(0);
    ASSERT_TRUE(ps_.ReadOPFBlock(written, &error)) << error;
    EXPECT_EQ(written.Remaining(), 0);
    EXPECT_EQ(ps_.GetBusByNumber(2)->GetMCMvar(), 32.0F);
    EXPECT_EQ(ps_.FirstBranch()->GetMVAMarginalCost(), 55.5F);
  }
  // Every shorter block fails with a reason.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TKyMemoryStream part = Bytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    std::string reason;
    EXPECT_FALSE(ps_.ReadOPFBlock(part, &reason)) << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, OPFBlock, ::testing::ValuesIn(kOPFBlockRows),
                         [](const auto& row) { return std::string(row.param.name); });

// An extension whose byte count runs past the block is refused, not read beyond it.
TEST_F(OPFBlockTest, AnExtensionPastTheBlockIsRefused) {
  // Version 2 as two little-endian bytes, followed by a zero for the records flag.
  std::vector<std::uint8_t> bytes{2, 0, 0};
  for (int area = 1; area <= 2; ++area) {
    bytes.insert(bytes.end(), 8, 0);
    PutSingle(bytes, 0);
    // Area 1 has an empty extension and passes. The count of 200 for area 2 is the last of the
    // block's 29 bytes, so nothing follows it.
    bytes.push_back(area == 1 ? 0 : 200);
  }
  TKyMemoryStream stream = Bytes(bytes);
  std::string error;
  EXPECT_FALSE(ps_.ReadOPFBlock(stream, &error));
  // The message has to name the extension, so a refusal for some other cause does not satisfy the
  // test.
  EXPECT_NE(error.find("extension"), std::string::npos);
}

}  // namespace case_copy_to_test
}  // namespace ky
