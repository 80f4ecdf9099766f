/*
 * Checks branch objects against a small in-memory case that the fixture builds afresh for each
 * test. Tests take branches in two ways: linked into the case, where look-ups by text, number or
 * key can find them, or as scratch objects that merely point at two of its buses. From there they
 * follow one branch through its setters, its transformer data, copying, chaining and unit changes,
 * and compare what the getters answer. Several tests rely on the order of their steps, because a
 * getter may create data or an earlier state must be put back before the next check.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/ContingencyObjectViolList.h"
#include "network/groups/Area.h"
#include "network/branches/BranchLineShunts.h"
#include "network/buses/Bus.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "objects/KyLabels.h"
#include "objects/SGFieldList.h"

namespace ky {
namespace tr_line_test {

// Gives a braced list of eight floats the ratings type. Array position 0 is rating 1 in the
// numbering of GetRatingMVA, so position 7 is rating 8.
TBranchRatings Ratings(std::array<float, 8> r) { return r; }

// Joins prefix and number without padding, so "B" and 12 give "B12". The description tests spell
// out these bus names literally, so a change here breaks them.
std::string Named(const char* prefix, int n) {
  std::string name = prefix;
  name += std::to_string(n);
  return name;
}

// A case with buses 1, 2, 3, 5, 7, 9, 12, 101, 205 (bus n in area n % 2 + 1).
class TRLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The numbers run from one to three digits so that padded and unpadded texts differ. Odd
    // numbers fall in area 2 and even ones in area 1, which the filter test depends on: buses 1
    // and 2 lie in different areas, 1 and 3 in the same one.
    for (int n : {1, 2, 3, 5, 7, 9, 12, 101, 205}) {
      ps_.InsertBus(new TBus(&ps_, Named("B", n), n, n % 2 + 1, 1, KyBusTypeLoad, 1.0,
                             0.0, 138.0F, 0, 0),
                    true);
    }
  }
  TBus* Bus(int number) const { return ps_.GetBusByNumber(number); }
  // A branch linked into the case and its buses.
  TTRLine* Add(int from, int to, const std::string& circuit, double tap = 1.0) {
    // The constructor takes the cursor by reference and links the new branch next to the one it
    // names. Starting from null gives a branch with no neighbours.
    TTRLine* cursor = nullptr;
    auto* branch = new TTRLine(Bus(from), Bus(to), circuit, KyXFTypeFixed, from, to, 0.01, 0.1,
                               0.02, tap, 0, TBranchRatings{}, 1, cursor, false);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so cannot be
    // used in a function that returns a pointer.
    EXPECT_TRUE(ps_.InsertBranch(branch));
    return branch;
  }
  // A scratch branch, not in the case.
  std::unique_ptr<TTRLine> Scratch(double tap = 1.0, std::int16_t xfType = KyXFTypeFixed) {
    // The caller owns the result. It points at buses 1 and 2 of the fixture's case, which outlives
    // it because the fixture is destroyed after the test body ends.
    TTRLine* cursor = nullptr;
    return std::unique_ptr<TTRLine>(new TTRLine(Bus(1), Bus(2), "1", xfType, 1, 2, 0.01, 0.1,
                                                0.02, tap, 0, TBranchRatings{}, 1, cursor, false));
  }

  // GoogleTest constructs a new fixture for each test, so changed bus statuses and area filters
  // end with the test. Global switches do not, and a test has to put those back itself.
  TOPFSystem ps_{"Simulation"};
};

TEST_F(TRLineTest, TapDecidesWhetherANewBranchIsATransformer) {
  // A tap of 0 stands for a line: the branch then reports tap 1.0 and carries no transformer data.
  // A tap such as 1.05 makes it a transformer.
  auto line = Scratch(0.0);
  EXPECT_EQ(line->GetTap(), 1.0);
  EXPECT_FALSE(line->IsTransformer());
  EXPECT_EQ(line->GetBranchDeviceType(), KyBranchDeviceLine);

  auto xf = Scratch(1.05, KyXFTypeLTC);
  ASSERT_TRUE(xf->IsTransformer());
  EXPECT_FLOAT_EQ(static_cast<float>(xf->GetTap()), 1.05F);
  EXPECT_EQ(xf->GetBranchDeviceType(), KyBranchDeviceTransformer);
  const TXFormer& data = *xf->XFData();
  EXPECT_EQ(data.GetBranch(), xf.get());
  EXPECT_FLOAT_EQ(data.GetTapStep(), 0.00625F);
  EXPECT_FLOAT_EQ(data.GetTapMin(), 0.51F);
  EXPECT_FLOAT_EQ(data.GetTapMax(), 1.5F);
  EXPECT_FLOAT_EQ(data.GetRegMin(), 0.51F);
  EXPECT_FLOAT_EQ(data.GetRegMax(), 1.5F);
  EXPECT_EQ(data.GetRegBus(), nullptr);
  EXPECT_EQ(data.GetMagnetizingG(), 0);
  EXPECT_EQ(data.GetMagnetizingB(), 0);
  // The default data do not overwrite the control type the branch was given.
  EXPECT_EQ(xf->GetXFType(), KyXFTypeLTC);

  EXPECT_EQ(xf->GetSectionNumber(), -1);
  EXPECT_EQ(xf->GetLimitGroup(), 1);
  EXPECT_TRUE(xf->GetMeteredAtFrom());
  EXPECT_TRUE(xf->GetNotBypassed());
  // The violation list is made when a violation is first entered.
  EXPECT_EQ(xf->ViolationList(), nullptr);
  // This call creates the empty list on demand, so the null check has to come before it.
  // Afterwards both accessors lead to the same object.
  EXPECT_EQ(xf->GetViolationList().Count(), 0);
  EXPECT_EQ(xf->ViolationList(), &xf->GetViolationList());
}

TEST_F(TRLineTest, ImpedanceSettersKeepMinimumsAndTheEnteredX) {
  struct Case {
    double value, r, x;
  };
  // The minimum applies to the magnitude, so -0.02 passes unchanged, but a value too close to zero
  // becomes the positive minimum, even from the negative side. R and X have different minimums:
  // 0.000005 is large enough for R and is kept, while X is raised to 0.00001.
  const Case cases[] = {
      {0, 0.0000001, 0.00001},       {-0.02, -0.02, -0.02},        {0.5, 0.5, 0.5},
      {0.000005, 0.000005, 0.00001}, {-0.00000001, 0.0000001, 0.00001},
  };
  auto b = Scratch();
  for (const Case& c : cases) {
    b->SetR(c.value);
    b->SetX(c.value);
    EXPECT_FLOAT_EQ(static_cast<float>(b->GetR()), static_cast<float>(c.r)) << c.value;
    EXPECT_FLOAT_EQ(static_cast<float>(b->GetX()), static_cast<float>(c.x)) << c.value;
    // The entered X keeps the raw value even where GetX answers the raised one, so an entered 0
    // can still be told from an entered 0.00001.
    EXPECT_FLOAT_EQ(static_cast<float>(b->GetEnteredX()), static_cast<float>(c.value)) << c.value;
  }
}

TEST_F(TRLineTest, RatingsByIndex) {
  auto b = Scratch();
  // Indexes 1 to 8 read single ratings, so 120 is rating 2 and 90 is rating 4. Index 0 is derived
  // and passes over zeros: here it gives 90, the lower of the two ratings that are set. Indexes
  // outside 0 to 8 read as 0.
  b->SetRatings(Ratings({0, 120, 0, 90, 0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(static_cast<float>(b->GetRatingMVA(0)), 90);
  EXPECT_FLOAT_EQ(static_cast<float>(b->GetRatingMVA(2)), 120);
  EXPECT_EQ(b->GetRatingMVA(9), 0);
  EXPECT_EQ(b->GetRatingMVA(-1), 0);
  b->SetRatingMVA(9, 50);  // ignored
  b->SetRatingMVA(0, 50);  // ignored
  // Rating 8 now takes part in the derived value, which drops from 90 to 70. Had the write of 50
  // to index 0 been accepted, the answer would be 50.
  b->SetRatingMVA(8, 70);
  EXPECT_FLOAT_EQ(static_cast<float>(b->GetRatingMVA(0)), 70);
  // With every rating zero there is nothing to choose from, and index 0 answers 0.
  b->SetRatings(TBranchRatings{});
  EXPECT_EQ(b->GetRatingMVA(0), 0);
}

TEST_F(TRLineTest, DeviceTypeFollowsDataAndClassifications) {
  auto b = Scratch();
  // Series capacitor is refused as a plain device type and the branch stays a line. SetIsSeriesCap
  // is the way to get there.
  b->SetDeviceType(KyBranchDeviceSeriesCap);
  EXPECT_EQ(b->GetBranchDeviceType(), KyBranchDeviceLine);
  EXPECT_EQ(b->GetStoredDeviceType(), KyBranchDeviceLine);
  b->SetIsSeriesCap(true);
  EXPECT_EQ(b->GetBranchDeviceType(), KyBranchDeviceSeriesCap);
  b->SetIsSeriesCap(false);

  struct Case {
    std::array<std::string, 3> texts;
    std::uint8_t start, expected;
  };
  // Texts match as whole words, without regard to case or outer blanks: "  BreaKer " counts,
  // "breakers" does not. The breaker in the second text wins over the zbr in the first. When no
  // text matches, the start type stays, which is why each case sets its own.
  const Case cases[] = {
      {{"zbr", "  BreaKer ", ""}, KyBranchDeviceLine, KyBranchDeviceBreaker},
      {{"ZBR", "", ""}, KyBranchDeviceLine, KyBranchDeviceZBR},
      {{"", "", "Line"}, KyBranchDeviceBreaker, KyBranchDeviceLine},
      {{"Transformer", "x", "y"}, KyBranchDeviceLine, KyBranchDeviceTransformer},
      {{"something", "", ""}, KyBranchDeviceDisconnector, KyBranchDeviceDisconnector},
      {{"breakers", "", ""}, KyBranchDeviceZBR, KyBranchDeviceZBR},
  };
  for (const Case& c : cases) {
    b->SetDeviceType(c.start);
    b->SetDeviceTypeFromClassifications(c.texts);
    EXPECT_EQ(b->GetStoredDeviceType(), c.expected) << c.texts[0] << "|" << c.texts[1];
  }
  // Once the branch really is a transformer, the classification texts no longer decide: "breaker"
  // leaves the stored type as it was.
  b->SetIsTransformer(true);
  b->SetDeviceTypeFromClassifications({"breaker", "", ""});
  EXPECT_EQ(b->GetStoredDeviceType(), KyBranchDeviceTransformer);
  EXPECT_FALSE(b->GetConsolidateBranch());
}

TEST_F(TRLineTest, DeviceTypeNamesAndParsing) {
  const std::pair<int, const char*> names[] = {{0, "Line"},    {1, "Transformer"},
                                                {2, "Series Cap"}, {3, ""},
                                                {4, "Breaker"}, {5, "Disconnector"},
                                                {6, "ZBR"},     {7, ""}};
  for (const auto& [type, name] : names) EXPECT_EQ(BranchDeviceTypeName(type), name) << type;

  // Parsing is not the reverse of BranchDeviceTypeName. "xfmr" gives 1, while the full name
  // "Transformer" is among the rejected texts below.
  const std::pair<const char*, int> parsed[] = {{" breaker", 4}, {"d", 5}, {"Line", 0},
                                                {"series", 2},  {"xfmr", 1}, {"zbr", 6}};
  for (const auto& [text, type] : parsed) {
    int t = -1;
    EXPECT_TRUE(ParseBranchDeviceType(text, t)) << text;
    EXPECT_EQ(t, type) << text;
  }
  for (const char* bad : {"", "   ", "Transformer", "q"}) {
    // Starting at -1 shows that a failed parse still writes 0. As 0 is also the value for a line,
    // a caller must look at the returned bool and not at the number.
    int t = -1;
    EXPECT_FALSE(ParseBranchDeviceType(bad, t)) << bad;
    EXPECT_EQ(t, 0) << bad;
  }
}

TEST_F(TRLineTest, SetIsTransformerFalseLeavesALineWithTapOne) {
  auto b = Scratch(1.1);
  ASSERT_TRUE(b->IsTransformer());
  // Taking the transformer role away drops the data and also resets the tap from 1.1 to 1.0, so no
  // off-nominal ratio is left on a line.
  b->SetIsTransformer(false);
  EXPECT_FALSE(b->IsTransformer());
  EXPECT_EQ(b->GetTap(), 1.0);
  EXPECT_EQ(b->XFData(), nullptr);
  // Series capacitor and transformer exclude each other: making the branch a transformer clears
  // the series capacitor mark.
  b->SetIsSeriesCap(true);
  b->SetIsTransformer(true);
  EXPECT_FALSE(b->IsSeriesCap());
  EXPECT_EQ(b->GetStoredDeviceType(), KyBranchDeviceTransformer);
}

// Branches of the same circuit text share one string: each still answers its own text, cut
// to two bytes, whatever its bytes, and a change of one leaves the others as they were.
TEST_F(TRLineTest, CircuitTextsOfEveryLengthAndByteStayEachBranchsOwn) {
  // The cut counts bytes and not characters: "\xC3\x85x" keeps one two-byte UTF-8 character and
  // loses the x. The zero byte is built with an explicit length, since a plain literal would end
  // at it and give an empty string.
  const struct {
    std::string given, kept;
  } cases[] = {{"", ""},           {"1", "1"},           {" 1", " 1"},       {"A2", "A2"},
               {"ABC", "AB"},      {"\xC3\x85x", "\xC3\x85"}, {"\xFF\xFF", "\xFF\xFF"}, {std::string("\0", 1), std::string("\0", 1)},
               {"\x80", "\x80"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.given));
    auto first = Scratch(1.0, KyXFTypeFixed);
    auto second = Scratch(1.0, KyXFTypeFixed);
    first->SetCircuit(c.given);
    second->SetCircuit(c.given);
    EXPECT_EQ(first->GetCircuit(), c.kept);
    EXPECT_EQ(second->GetCircuit(), c.kept);
    // Both branches hold equal text at this point, so a change made inside a shared string would
    // show up in the first branch too.
    second->SetCircuit("Z9");
    EXPECT_EQ(first->GetCircuit(), c.kept);
    EXPECT_EQ(second->GetCircuit(), "Z9");
    first->AssignData(*second);
    EXPECT_EQ(first->GetCircuit(), "Z9");
  }
  // A new branch made with "1" must still answer "1" after all the changes above, so none of them
  // may have altered the text kept for that circuit.
  EXPECT_EQ(Scratch(1.0, KyXFTypeFixed)->GetCircuit(), "1");
}

TEST_F(TRLineTest, AssignCopiesDataButNotTerminalsOrRegulatedBus) {
  auto src = Scratch(1.05, KyXFTypeLTC);
  // Set so that the copy has something to leave out: the regulated bus must be null there, while
  // the tap step set next must arrive.
  src->XFData()->SetRegBus(Bus(2));
  src->XFData()->SetTapStep(0.01F);
  src->SetStatus(0);
  src->SetCircuit("7");
  src->SetR(0.03);
  // Makes X and the entered X differ, 0.00001 against 0, so the checks on the copy can tell
  // whether both are carried over.
  src->SetX(0.0);
  src->SetB(0.2);
  src->SetG(0.001);
  src->SetPhase(3);
  src->SetRatings(Ratings({1, 2, 3, 4, 5, 6, 7, 8}));
  src->SetMeteredAtFrom(false);
  src->SetNotBypassed(false);
  src->SetLength(12.5);
  src->SetLimitGroup(4);
  src->SetConsolidate(false);
  src->SetMVAMarginalCost(9);
  src->SetOPFConstraintState(2);
  src->SetOPFFlags(0x1F);
  src->SetStateFlag(KyBranchStateCopiedMark, true);
  src->SetStateFlag(KyBranchStateDialogChanged, true);
  src->SetOverloadAccumulator(0.5);
  src->SetConductorType(u"ACSR");
  // The share has no owner object, just the number 3, and that number is how the copied share is
  // recognised further down.
  src->EnsureOwnerList().Add(nullptr, 0, 60, 3);
  // Both shunts have the id "1" and differ by the end they sit on, so the copy must keep two
  // entries and not merge them by id.
  SetLineShunt(*src, "1", true, 1, 0.05F, 0.0F);
  SetLineShunt(*src, "1", false, 1, 0.07F, 0.0F);

  TTRLine* cursor = nullptr;
  // The copy starts as a line between other buses with different values, so Assign has to create
  // transformer data and every match below comes from the source.
  TTRLine copy(Bus(3), Bus(5), "2", KyXFTypeFixed, 3, 5, 0.1, 0.2, 0, 1, 0, TBranchRatings{}, 1,
               cursor, false);
  copy.Assign(*src);
  EXPECT_EQ(copy.GetFromBus(), Bus(3));
  EXPECT_EQ(copy.GetToBus(), Bus(5));
  EXPECT_EQ(copy.GetStatusByte(), 0);
  EXPECT_EQ(copy.GetCircuit(), "7");
  EXPECT_FLOAT_EQ(static_cast<float>(copy.GetR()), 0.03F);
  EXPECT_FLOAT_EQ(static_cast<float>(copy.GetX()), 0.00001F);
  EXPECT_EQ(copy.GetEnteredX(), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(copy.GetB()), 0.2F);
  EXPECT_FLOAT_EQ(static_cast<float>(copy.GetG()), 0.001F);
  EXPECT_FLOAT_EQ(static_cast<float>(copy.GetPhase()), 3);
  EXPECT_FLOAT_EQ(static_cast<float>(copy.GetTap()), 1.05F);
  EXPECT_EQ(copy.GetRatings(), src->GetRatings());
  EXPECT_FALSE(copy.GetMeteredAtFrom());
  EXPECT_FALSE(copy.GetNotBypassed());
  EXPECT_FLOAT_EQ(copy.GetLength(), 12.5F);
  EXPECT_EQ(copy.GetLimitGroup(), 4);
  EXPECT_FALSE(copy.GetConsolidate());
  EXPECT_FLOAT_EQ(copy.GetMVAMarginalCost(), 9);
  EXPECT_EQ(copy.GetOPFConstraintState(), 2);
  EXPECT_EQ(copy.GetOPFFlags(), 0x1F);
  EXPECT_TRUE(copy.GetStateFlag(KyBranchStateCopiedMark));
  EXPECT_TRUE(copy.GetStateFlag(KyBranchStateDialogChanged));
  EXPECT_FLOAT_EQ(copy.GetOverloadAccumulator(), 0.5F);
  EXPECT_EQ(copy.GetConductorType(), u"ACSR");
  EXPECT_EQ(copy.GetXFType(), KyXFTypeLTC);
  ASSERT_TRUE(copy.IsTransformer());
  // The copy gets transformer data of its own, whose back pointer names the copy. Sharing the
  // source's data would let a change to one branch reach the other.
  EXPECT_NE(copy.XFData(), src->XFData());
  EXPECT_EQ(copy.XFData()->GetBranch(), &copy);
  EXPECT_EQ(copy.XFData()->GetRegBus(), nullptr);
  EXPECT_FLOAT_EQ(copy.XFData()->GetTapStep(), 0.01F);
  ASSERT_NE(copy.OwnerList(), nullptr);
  EXPECT_EQ(copy.OwnerList()->Count(), 1);
  EXPECT_EQ(copy.OwnerList()->GetItem(0)->Number, 3);
  ASSERT_EQ(copy.LineShunts().size(), 2U);
  EXPECT_NE(FindLineShunt(copy, "1", true), nullptr);
  EXPECT_NE(FindLineShunt(copy, "1", false), nullptr);

  // A line source takes the transformer data away again.
  auto line = Scratch();
  copy.Assign(*line);
  EXPECT_FALSE(copy.IsTransformer());
  EXPECT_EQ(copy.GetTap(), 1.0);
}

TEST_F(TRLineTest, CursorBuildsTheChainInOrder) {
  TTRLine* cursor = nullptr;
  std::vector<std::unique_ptr<TTRLine>> made;
  auto make = [&](bool atFront) {
    // The circuit is the count of branches made so far plus one, so the first is "1". The cursor
    // is captured by reference and each construction moves it to the new branch.
    made.emplace_back(new TTRLine(Bus(1), Bus(2), std::to_string(made.size() + 1), 0, 1, 2, 0,
                                  0.1, 0, 1, 0, TBranchRatings{}, 1, cursor, atFront));
    return made.back().get();
  };
  TTRLine* a = make(false);
  TTRLine* b = make(false);
  TTRLine* c = make(false);
  EXPECT_EQ(cursor, c);
  EXPECT_EQ(a->NextBranch(), b);
  EXPECT_EQ(b->NextBranch(), c);
  EXPECT_EQ(c->PrevBranch(), b);
  EXPECT_EQ(a->PrevBranch(), nullptr);
  // Right after the cursor's branch, in the middle of the chain.
  cursor = a;
  // With the cursor set back to a, the new branch goes between a and b, giving a, d, b, c. Both
  // neighbours' links have to be updated.
  TTRLine* d = make(false);
  EXPECT_EQ(a->NextBranch(), d);
  EXPECT_EQ(d->NextBranch(), b);
  EXPECT_EQ(b->PrevBranch(), d);
  // In front of the cursor's branch.
  cursor = a;
  // With atFront true the new branch goes before the cursor's branch, giving e, a, d, b, c, and
  // the cursor moves to e.
  TTRLine* e = make(true);
  EXPECT_EQ(e->NextBranch(), a);
  EXPECT_EQ(a->PrevBranch(), e);
  EXPECT_EQ(e->PrevBranch(), nullptr);
  EXPECT_EQ(cursor, e);
}

TEST_F(TRLineTest, MVABaseChangeThereAndBackRestoresValues) {
  auto b = Scratch(1.05);
  b->SetR(0.013);
  // An X at its minimum is the delicate case: after the round trip both the raised X and the
  // entered 0 must be back.
  b->SetX(0.0);
  b->SetB(0.31);
  b->SetG(0.002);
  b->SetRatings(Ratings({1.2F, 1.5F, 0, 0, 0, 0, 0, 2.5F}));
  for (int i = 0; i < 4; ++i) b->SetStoredFlow(i, 0.1 * (i + 1));
  const double r = b->GetR(), x = b->GetX(), ex = b->GetEnteredX(), bb = b->GetB(),
               g = b->GetG();
  const TBranchRatings ratings = b->GetRatings();
  // The new base comes first, the old one second. Going from 100 to 200 doubles R from 0.013 to
  // 0.026 and halves B, the ratings and the stored flows, so flow 3 goes from 0.4 to 0.2.
  b->ChangeMVABase(200, 100);
  EXPECT_NEAR(b->GetR(), 2 * r, 1e-7);
  EXPECT_NEAR(b->GetB(), bb / 2, 1e-7);
  EXPECT_NEAR(b->GetRatingMVA(1), ratings[0] / 2, 1e-6);
  EXPECT_NEAR(b->GetStoredFlow(3), 0.2, 1e-12);
  b->ChangeMVABase(100, 200);
  EXPECT_NEAR(b->GetR(), r, 1e-7);
  EXPECT_NEAR(b->GetX(), x, 1e-7);
  EXPECT_NEAR(b->GetEnteredX(), ex, 1e-7);
  EXPECT_NEAR(b->GetB(), bb, 1e-7);
  EXPECT_NEAR(b->GetG(), g, 1e-7);
  for (int i = 1; i <= 8; ++i) EXPECT_NEAR(b->GetRatingMVA(i), ratings[i - 1], 1e-6);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(b->GetStoredFlow(i), 0.1 * (i + 1), 1e-12);
}

TEST_F(TRLineTest, OPFStatusTextTakesTheFirstBitSet) {
  auto b = Scratch();
  // The cases fix the precedence when several bits are set: unenforceable for a contingency comes
  // before binding, and binding before binding for a contingency. The MVA equality bit alone gives
  // no text.
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0, ""},
      {KyBranchOPFEnforceMVAEquality, ""},
      {KyBranchOPFBindingCtg, "Binding for contingency"},
      {KyBranchOPFBinding | KyBranchOPFBindingCtg, "Binding"},
      {KyBranchOPFUnenforceableCtg | KyBranchOPFBinding, "Unenforceable for contingency"},
      {0x1F, "Unenforceable"},
  };
  for (const auto& [flags, text] : cases) {
    b->SetOPFFlags(flags);
    // The cast makes the message show a number, since a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(b->GetOPFStatusText(), text) << int(flags);
  }
}

TEST_F(TRLineTest, TerminalQuestions) {
  TTRLine* b = Add(7, 3, "1");
  // Runs opposite to the first branch, to show that JoinSameBuses ignores direction.
  TTRLine* same = Add(3, 7, "2");
  TTRLine* other = Add(3, 9, "1");
  EXPECT_EQ(b->GetOtherBus(Bus(7)), Bus(3));
  EXPECT_EQ(b->GetOtherBus(Bus(3)), Bus(7));
  EXPECT_EQ(b->GetOtherBus(Bus(9)), nullptr);
  EXPECT_TRUE(TTRLine::JoinSameBuses(*b, *same));
  EXPECT_FALSE(TTRLine::JoinSameBuses(*b, *other));
  EXPECT_EQ(b->GetLowerRepresentativeBus(), Bus(3));
  EXPECT_EQ(b->GetHigherRepresentativeBus(), Bus(7));
  EXPECT_TRUE(b->IsEnergized());
  Bus(3)->SetBusStatus(0);
  EXPECT_FALSE(b->IsEnergized());
  // The bus goes back in service first, so that the next negative answer can come from opening the
  // branch alone.
  Bus(3)->SetBusStatus(1);
  b->SetOpen();
  EXPECT_FALSE(b->IsEnergizedGuarded());
  b->SwapEnds();
  EXPECT_EQ(b->GetFromBus(), Bus(3));
  EXPECT_EQ(b->GetToBus(), Bus(7));
  EXPECT_EQ(b->GetTerminalIndex(Bus(3)), 0);  // the from bus after the swap
  EXPECT_EQ(b->GetTerminalIndex(Bus(7)), 1);
  EXPECT_EQ(b->GetTerminalIndex(Bus(1)), -1);
}

// ---- Identification ----

TEST_F(TRLineTest, IdentificationTexts) {
  // The circuit has a trailing blank on purpose: the whoAmI texts drop it, while GetDescription
  // keeps it.
  TTRLine* b = Add(101, 205, "1 ");
  EXPECT_EQ(b->whoAmI(1, 2), "101  TO  205 CKT 1");
  // A negative second argument turns the text round so that the to bus is named first.
  // FindByDescription accepts this reversed form too.
  EXPECT_EQ(b->whoAmI(1, -2), "205 FROM 101 CKT 1");
  EXPECT_EQ(b->whoAmIDirected(false, 1, -2), "101  TO  205 CKT 1");
  EXPECT_EQ(b->whoAmIDirected(true, 1, -2), "205 TO 101 CKT 1");
  EXPECT_EQ(b->whoAmIDirected(true, 1, 2), "101  FROM  205 CKT 1");
  EXPECT_EQ(b->whoAmI(0, 0), "B101  TO  B205 CKT 1");

  TTRLine* xf = Add(5, 12, " 1", 1.02);
  // Numbers are right-aligned in five places, while names are not padded. The leading blank of
  // circuit " 1" is kept, hence the two blanks after "ckt.".
  EXPECT_EQ(xf->GetDescription(false), "Transformer from     5 to    12 ckt.  1");
  EXPECT_EQ(xf->GetDescription(true), "Transformer from B5 to B12 ckt.  1");
  EXPECT_EQ(b->GetDescription(true), "Line from B101 to B205 ckt. 1 ");
  EXPECT_EQ(xf->GetShortKeyText(false), "    5     12  1");
  EXPECT_EQ(xf->GetShortKeyText(true), "'B5' 'B12'  1");

  TTRLine* k = Add(1, 2, "AB");
  // Before the root, the key is a number in base 250000: the from bus, then the to bus, then the
  // circuit, as 62500000000 is 250000 squared. The first circuit byte is the low one, so "AB"
  // counts as 65 + 256 * 66 = 16961.
  EXPECT_DOUBLE_EQ(k->GetNumericKey(), std::sqrt(1 + 250000.0 * 2 + 62500000000.0 * ('A' + 256.0 * 'B')));
}

TEST_F(TRLineTest, DescriptionTextsAreParsedBack) {
  TTRLine* b = Add(101, 205, "1");
  TTRLine* xf = Add(5, 12, "2", 1.02);
  for (TTRLine* branch : {b, xf}) {
    for (bool byName : {true, false}) {
      const std::string text = branch->GetDescription(byName);
      EXPECT_EQ(TTRLine::FindByDescriptionText(text, &ps_), branch) << text;
    }
  }
  // Three ways to miss: a wrong joining word, a bus that does not exist, and two known buses with
  // no circuit 3 between them. Each gives null.
  EXPECT_EQ(TTRLine::FindByDescriptionText("Line from B101 and B205", &ps_), nullptr);
  EXPECT_EQ(TTRLine::FindByDescriptionText("Line from B101 to B999 ckt. 1", &ps_), nullptr);
  EXPECT_EQ(TTRLine::FindByDescriptionText("Line from B101 to B205 ckt. 3", &ps_), nullptr);

  std::string text = "101 TO 205 CKT 1";
  TKyObject* found = nullptr;
  EXPECT_EQ(b->FindByDescription(text, found, &ps_), b);
  // The found object is the bus named first in the text, so the reversed text below yields bus 205
  // for the same branch.
  EXPECT_EQ(found, Bus(101));
  text = "205 FROM 101 CKT 1";
  EXPECT_EQ(b->FindByDescription(text, found, &ps_), b);  // the reversed whoAmI text
  EXPECT_EQ(found, Bus(205));
  // The call is made on b but finds xf: the search covers the case and not the object it is called
  // on. Lower case "from" and single blanks are accepted.
  text = "B12 from B5 CKT 2";
  EXPECT_EQ(b->FindByDescription(text, found, &ps_), xf);
  text = "101 AND 205";
  found = nullptr;
  EXPECT_EQ(b->FindByDescription(text, found, &ps_), nullptr);
}

TEST_F(TRLineTest, OrderingAndCaseLookUp) {
  TTRLine* a = Add(7, 3, "1");
  TTRLine* b = Add(3, 9, "1");
  TTRLine* c = Add(3, 9, "2");
  // Branch a sorts first although its from bus 7 is above b's 3, so the from number alone does not
  // decide. For equal terminals the circuit does.
  EXPECT_EQ(a->CompareTo(*b), -1);
  EXPECT_EQ(b->CompareTo(*a), 1);
  EXPECT_EQ(b->CompareTo(*c), -1);
  EXPECT_EQ(c->CompareTo(*c), 0);
  EXPECT_NE(a->CompareTo(*Bus(3)), 0);
  // Against an object of another class the result must be nonzero and change sign when the sides
  // are swapped, or a sort over mixed objects would be inconsistent.
  EXPECT_EQ(a->CompareTo(*Bus(3)), -Bus(3)->CompareTo(*a));

  TOPFSystem other{"Other"};
  for (int n : {3, 7})
    other.InsertBus(new TBus(&other, Named("X", n), n, 1, 1, KyBusTypeLoad, 1.0, 0.0,
                             138.0F, 0, 0),
                    true);
  auto* twin = new TTRLine(other.GetBusByNumber(7), other.GetBusByNumber(3), "1", 1,
                           KyBranchDeviceLine);
  ASSERT_TRUE(other.InsertBranch(twin));
  EXPECT_EQ(a->FindInCase(&other), twin);
  EXPECT_EQ(b->FindInCase(&other), nullptr);
}

TEST_F(TRLineTest, LabelKeyQuotesBothBusLabels) {
  TTRLine* b = Add(1, 2, "1 ");
  TKyLabelObjectManager* labels = ps_.LabelManager();
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(b->GetLabelKeyText(), "");
  ASSERT_NE(labels->AddLabel("O'Hare", Bus(1), true), nullptr);
  // With just the from bus labelled, the key stops after that label; the circuit appears once both
  // labels exist. Apostrophes inside a label are doubled so that the quoting stays unambiguous.
  EXPECT_EQ(b->GetLabelKeyText(), "'O''Hare'");
  ASSERT_NE(labels->AddLabel("South", Bus(2), true), nullptr);
  EXPECT_EQ(b->GetLabelKeyText(), "'O''Hare' 'South' 1");
}

TEST_F(TRLineTest, FiltersFollowTheTerminals) {
  TTRLine* b = Add(1, 2, "1");  // bus 1 in area 2, bus 2 in area 1
  TArea* area1 = ps_.GetAreaByNumber(1);
  TArea* area2 = ps_.GetAreaByNumber(2);
  ASSERT_NE(area1, nullptr);
  ASSERT_NE(area2, nullptr);
  EXPECT_TRUE(b->MeetsFilter(Bus(1), true));
  EXPECT_TRUE(b->MeetsFilter(area1, true));
  EXPECT_FALSE(b->MeetsFilter(Bus(3), true));
  EXPECT_TRUE(b->TouchesGroup(area2));

  area1->SetFilterIncluded(false);
  // The to end is now hidden but the from end in area 2 still shows, which is enough while
  // BranchAreaZoneEitherEnd is true. With it false, one hidden end hides the branch.
  EXPECT_TRUE(b->MeetsAreaZoneFilter());
  BranchAreaZoneEitherEnd = false;
  EXPECT_FALSE(b->MeetsAreaZoneFilter());
  // This switch is global and would carry over into later tests if left false.
  BranchAreaZoneEitherEnd = true;
  area2->SetFilterIncluded(false);
  EXPECT_FALSE(b->MeetsAreaZoneFilter());
  area1->SetFilterIncluded(true);
  area2->SetFilterIncluded(true);

  std::vector<TKyObject*> objects;
  EXPECT_EQ(b->GetLinkedObjectsOfClass(TBus::StaticClass(), nullptr, objects), 2);
  // The to bus is listed before the from bus, and the comparison is sensitive to that order.
  EXPECT_EQ(objects, (std::vector<TKyObject*>{Bus(2), Bus(1)}));
  objects.clear();
  EXPECT_EQ(b->GetLinkedObjectsOfClass(TArea::StaticClass(), nullptr, objects), 2);
  TTRLine* inside = Add(1, 3, "1");  // both in area 2
  objects.clear();
  // An area that holds both ends is listed once, not once per end.
  EXPECT_EQ(inside->GetLinkedObjectsOfClass(TArea::StaticClass(), nullptr, objects), 1);
  EXPECT_EQ(objects.front(), area2);
}

TEST_F(TRLineTest, OwnerFilterNeedsOnePassingShare) {
  auto b = Scratch();
  // A branch without owner shares passes the filter.
  EXPECT_TRUE(b->OwnerFilterAllows());
  TOwnerObject owner1(nullptr, "one", 1);
  TOwnerObject owner2(nullptr, "two", 2);
  b->EnsureOwnerList().Add(&owner1, 0, 50, 1);
  b->EnsureOwnerList().Add(&owner2, 1, 50, 2);
  owner1.SetShown(false);
  EXPECT_TRUE(b->OwnerFilterAllows());
  owner2.SetShown(false);
  EXPECT_FALSE(b->OwnerFilterAllows());
  // Asking about one particular owner looks at the shares and not at whether that owner is shown,
  // so a hidden owner still matches.
  EXPECT_TRUE(b->MeetsFilter(&owner2, true));
  std::vector<TKyObject*> objects;
  EXPECT_EQ(b->GetLinkedObjectsOfClass(TOwnerObject::StaticClass(), nullptr, objects), 2);
  // A share without an owner object cannot be hidden, so it lets the branch through even though
  // both real owners are hidden.
  b->EnsureOwnerList().Add(nullptr, 2, 0, 3);
  EXPECT_TRUE(b->OwnerFilterAllows());
}

TEST_F(TRLineTest, TypeNamesAndExtraFields) {
  const TKyObjectClass& cls = TTRLine::StaticClass();
  EXPECT_EQ(cls.objectName(), "Branch");
  EXPECT_EQ(cls.objectNamePretty(), u"Branch");
  EXPECT_EQ(cls.objectPathPretty(), u"Network");
  EXPECT_TRUE(static_cast<const TKyDataObjectClass&>(cls).SupportsLabels(nullptr, 0));
  EXPECT_TRUE(static_cast<const TKyDataObjectClass&>(cls).IsNetworkElement());
  const TSGFieldList extra = cls.NewExtraFieldList();
  // ASSERT, because the lines below read fields by index up to 10 and a shorter list would make
  // those reads meaningless.
  ASSERT_EQ(extra.Count(), 11);
  EXPECT_EQ(extra.GetField(0)->FieldType, 123);   // LineXfmr
  EXPECT_EQ(extra.GetField(10)->FieldType, 304);  // OwnerNum
  EXPECT_EQ(extra.GetField(10)->Location, 3);
  std::vector<const TKyObjectClass*> related;
  cls.AddRelatedObjects(related);
  ASSERT_FALSE(related.empty());
  EXPECT_EQ(related.front(), &TBus::StaticClass());
}

}  // namespace tr_line_test
}  // namespace ky
