#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "case/YBus.h"
#include "network/CaseBuilder.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"

namespace ky {
namespace ybus_test {

using Cx = std::complex<double>;
constexpr double kPi = std::numbers::pi;

double F(double v) { return static_cast<double>(static_cast<float>(v)); }

// Five buses: a transformer 1-2 (tap 1.05 at 30 degrees), two parallel lines 2-3, an open
// branch 3-4, a line 4-1 with charging and line shunts at both ends, a branch 4-5 without
// impedance, and a fixed shunt at bus 3.
class YBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 5; ++n) test::AddTestBus(ps_, n);
    Bus(3)->SetShuntGValue(0.01F);
    Bus(3)->SetShuntBValue(0.2F);
    xf_ = Branch(1, 2, "1", 1, 0.01, 0.1, 0);
    xf_->SetTap(1.05);
    xf_->SetPhase(30);
    parallel_[0] = Branch(2, 3, "1", 1, 0.02, 0.2, 0.04);
    parallel_[1] = Branch(2, 3, "2", 1, 0.03, 0.25, 0);
    open_ = Branch(3, 4, "1", 0, 0.01, 0.1, 0.02);
    shunted_ = Branch(4, 1, "1", 1, 0.02, 0.15, 0.1);
    shunted_->LineShunts().push_back(std::make_unique<TLineShunts>(shunted_, 0.01F, 0.05F, true, 1, "1"));
    shunted_->LineShunts().push_back(std::make_unique<TLineShunts>(shunted_, 0.0F, -0.03F, false, 1, "1"));
    bare_ = Branch(4, 5, "1", 1, 0, 0, 0);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TTRLine* Branch(int from, int to, const char* circuit, int status, double r, double x, double b) {
    auto* line = new TTRLine(Bus(from), Bus(to), circuit, static_cast<std::uint8_t>(status), KyBranchDeviceLine);
    line->SetR(r);
    line->SetX(x);
    line->SetB(b);
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  static Cx Y(const TYBusEntry* e) { return e ? Cx(e->G, e->B) : Cx(); }
  Cx Entry(int i, int k) { return Y(ps_.GetYBus()->FindEntry(i, k)); }

  TOPFSystem ps_{"YBus"};
  TTRLine* xf_ = nullptr;
  TTRLine* parallel_[2] = {};
  TTRLine* open_ = nullptr;
  TTRLine* shunted_ = nullptr;
  TTRLine* bare_ = nullptr;
};

TEST_F(YBusTest, EntriesEqualTheHandComputedAdmittances) {
  TYBus* y = ps_.BuildYBus();
  ASSERT_TRUE(y);
  EXPECT_TRUE(ps_.IsYBusBuilt());
  const Cx yXF = 1.0 / Cx(F(0.01), F(0.1));
  const Cx a = std::polar(F(1.05), F(30) * kPi / 180);
  const Cx yP1 = 1.0 / Cx(F(0.02), F(0.2));
  const Cx yP2 = 1.0 / Cx(F(0.03), F(0.25));
  const Cx yS = 1.0 / Cx(F(0.02), F(0.15));
  const Cx yBare = 1.0 / Cx(F(1e-7), F(1e-5));
  struct Row {
    const char* what;
    int i;
    int k;
    Cx expected;
  };
  const Row rows[] = {
      // 0.01 + j0.1 is 0.990099 - j9.90099 per unit.
      {"transformer from-to", 1, 2, -yXF / std::conj(a)},
      {"transformer to-from", 2, 1, -yXF / a},
      {"bus 1: tapped series, line 4-1 and its to-end shunt", 1, 1,
       yXF / (a * std::conj(a)) + yS + Cx(0, F(0.1)) / 2.0 + Cx(0, F(-0.03))},
      {"bus 2: series of the transformer and both parallel lines", 2, 2,
       yXF + yP1 + yP2 + Cx(0, F(0.04)) / 2.0},
      {"parallel lines share one pair", 2, 3, -(yP1 + yP2)},
      {"their mirror", 3, 2, -(yP1 + yP2)},
      {"bus 3: parallel lines, fixed shunt; the open branch adds nothing", 3, 3,
       yP1 + yP2 + Cx(0, F(0.04)) / 2.0 + Cx(F(0.01), F(0.2))},
      {"open branch keeps a zero pair", 3, 4, Cx()},
      {"line with line shunts", 4, 1, -yS},
      {"bus 4: line 4-1, its from-end shunt, the branch without impedance", 4, 4,
       yS + Cx(0, F(0.1)) / 2.0 + Cx(F(0.01), F(0.05)) + yBare},
      {"branch without impedance: 1e-7 + j1e-5, no charging", 5, 5, yBare},
      {"no branch, no entry", 1, 3, Cx()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Cx got = Entry(row.i, row.k);
    EXPECT_NEAR(got.real(), row.expected.real(), 1e-9 * (1 + std::abs(row.expected)));
    EXPECT_NEAR(got.imag(), row.expected.imag(), 1e-9 * (1 + std::abs(row.expected)));
  }
  EXPECT_NEAR(std::abs(yXF - Cx(0.990099, -9.90099)), 0, 2e-5);
  // The two off-diagonals of the shifter differ by the phase rotation e^(j 2 phi).
  const Cx ratio = Entry(1, 2) / Entry(2, 1);
  EXPECT_NEAR(std::arg(ratio), 2 * F(30) * kPi / 180, 1e-6);
  EXPECT_NE(Entry(1, 2), std::conj(Entry(2, 1)));
  // Structure: the open pair exists with mirrors; each branch keeps its two entries.
  ASSERT_TRUE(y->FindEntry(3, 4));
  EXPECT_EQ(y->Mirror(*y->FindEntry(3, 4)), y->FindEntry(4, 3));
  EXPECT_EQ(open_->GetYBusFromTo(), y->FindEntry(3, 4));
  EXPECT_EQ(parallel_[0]->GetYBusFromTo(), parallel_[1]->GetYBusFromTo());
  EXPECT_TRUE(y->CheckInvariants(&ps_).empty());
}

TEST_F(YBusTest, InvariantsHoldAfterBuildRefillAndInsert) {
  TYBus* y = ps_.BuildYBus();
  std::vector<const TYBusEntry*> addresses;
  for (int i = 1; i <= y->Size(); ++i)
    for (const TYBusEntry* e : y->Entries(i)) addresses.push_back(e);
  std::vector<Cx> before;
  for (const TYBusEntry* e : addresses) before.push_back(Y(e));

  // Refill: the values of a fresh build, the same entries.
  xf_->SetTap(0.97);
  Bus(5)->SetShuntBValue(0.3F);
  y->Refill(ps_);
  auto fresh = TYBus::BuildFromCase(ps_, false);
  std::size_t k = 0;
  for (int i = 1; i <= y->Size(); ++i)
    for (const TYBusEntry* e = y->Row(i); e; e = y->Next(*e), ++k) {
      ASSERT_LT(k, addresses.size());
      EXPECT_EQ(e, addresses[k]);
      EXPECT_NEAR(std::abs(Y(e) - Y(fresh->FindEntry(i, e->Column))), 0, 1e-12);
    }
  EXPECT_TRUE(y->CheckInvariants(&ps_).empty());

  // Insert: an existing column answers 0; a new one 1, in column order, with the entry
  // before it.
  TYBusEntry* entry = nullptr;
  TYBusEntry* previous = nullptr;
  EXPECT_EQ(y->InsertEntry(2, 3, entry, &previous), 0);
  EXPECT_EQ(entry, parallel_[0]->GetYBusFromTo());
  EXPECT_EQ(y->InsertEntry(5, 2, entry, &previous), 1);
  EXPECT_EQ(previous, nullptr);  // the new head of row 5
  EXPECT_EQ(entry->G, 0.0);
  EXPECT_EQ(y->InsertEntry(9, 1, entry), -1);
  // A one-sided entry breaks the mirror rule until its pair is made.
  EXPECT_FALSE(y->CheckInvariants(nullptr).empty());
  y->FindOrInsertPair(2, 5);
  EXPECT_TRUE(y->CheckInvariants(&ps_).empty());
  EXPECT_EQ(y->Mirror(*y->FindEntry(2, 5)), y->FindEntry(5, 2));

  // The checker sees a broken mirror and a branch that keeps foreign entries.
  TYBusEntry* e12 = y->FindEntry(1, 2);
  const std::uint32_t saved = e12->MirrorLink;
  e12->MirrorLink = y->FindEntry(1, 4)->MirrorLink;  // (the link of entry (4, 1))
  EXPECT_FALSE(y->CheckInvariants(nullptr).empty());
  e12->MirrorLink = saved;
  bare_->SetYBusEntries(0, nullptr, nullptr);
  EXPECT_FALSE(y->CheckInvariants(&ps_).empty());
}

// A build sums every branch's terms as a whole refill of the same entries does, bit for bit,
// whatever the ends of a branch are, and every branch keeps the two entries of its terminals;
// a matrix built for comparison holds the same values without linking the branches.
TEST_F(YBusTest, ABuildHoldsTheValuesOfAWholeRefillBitForBit) {
  struct TRow {
    const char* What;
    std::uint8_t Status;  // of the branch 3-4
    bool Bypassed;        // the line 4-1
  };
  const TRow rows[] = {{"3-4 open", 0, false},
                       {"3-4 closed", 1, false},
                       {"3-4 at its from end only", 2, false},
                       {"3-4 at its to end only", 3, false},
                       {"3-4 closed, 4-1 bypassed", 1, true}};
  auto bits = [](const TYBus& y) {
    std::vector<std::array<std::uint64_t, 2>> values;
    for (int i = 1; i <= y.Size(); ++i)
      for (const TYBusEntry* e : y.Entries(i))
        values.push_back({std::bit_cast<std::uint64_t>(e->G), std::bit_cast<std::uint64_t>(e->B)});
    return values;
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    open_->SetStatus(row.Status);
    shunted_->SetNotBypassed(!row.Bypassed);
    const auto compared = TYBus::BuildFromCase(ps_, false);
    EXPECT_NE(open_->GetYBusSerial(), compared->Serial());
    const auto built = TYBus::BuildFromCase(ps_);
    EXPECT_TRUE(built->CheckInvariants(&ps_).empty());
    const auto asBuilt = bits(*built);
    EXPECT_EQ(bits(*compared), asBuilt);
    built->Refill(ps_);
    EXPECT_EQ(bits(*built), asBuilt);
    // (The matrix goes with this row: no branch keeps its entries.)
    for (TTRLine* branch = ps_.FirstBranch(); branch; branch = branch->NextBranch())
      branch->SetYBusEntries(0, nullptr, nullptr);
  }
}

// The entries a row visits by position (ForEachInRow, Entries) are those of its links, in
// order; a row changed by an insert, and a row whose entries were made across two storage
// chunks, go by their links.
std::vector<const TYBusEntry*> Linked(const TYBus& y, int row) {
  std::vector<const TYBusEntry*> entries;
  for (const TYBusEntry* e = y.Row(row); e; e = y.Next(*e)) entries.push_back(e);
  return entries;
}
std::vector<const TYBusEntry*> Visited(const TYBus& y, int row) {
  std::vector<const TYBusEntry*> entries;
  y.ForEachInRow(row, [&entries](const TYBusEntry& e) { entries.push_back(&e); });
  std::vector<const TYBusEntry*> ranged;
  for (const TYBusEntry* e : y.Entries(row)) ranged.push_back(e);
  EXPECT_EQ(ranged, entries) << "row " << row;
  return entries;
}

TEST_F(YBusTest, RowsAreVisitedByPositionUntilAnInsertChangesThem) {
  TYBus* y = ps_.BuildYBus();
  for (int i = 1; i <= y->Size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(y->ContiguousRowLength(i)), Linked(*y, i).size()) << "row " << i;
    EXPECT_EQ(Visited(*y, i), Linked(*y, i)) << "row " << i;
  }
  TYBusEntry* entry = nullptr;
  ASSERT_EQ(y->InsertEntry(5, 2, entry), 1);
  EXPECT_EQ(y->ContiguousRowLength(5), 0);
  EXPECT_EQ(y->ContiguousRowLength(2), 3);
  y->FindOrInsertPair(2, 5);
  EXPECT_EQ(y->ContiguousRowLength(2), 0);
  for (int i = 1; i <= y->Size(); ++i) EXPECT_EQ(Visited(*y, i), Linked(*y, i)) << "row " << i;
  EXPECT_EQ(Visited(*y, 5).front(), entry);
  EXPECT_TRUE(y->CheckInvariants(&ps_).empty());

  // A chain long enough that one row's entries straddle the end of a storage chunk (a
  // branch 1-3 besides moves the rows off the chunk size).
  TOPFSystem chain{"Chain"};
  constexpr int kBuses = 1200;
  for (int n = 1; n <= kBuses; ++n) test::AddTestBus(chain, n);
  auto link = [&chain](int from, int to) {
    auto* line = new TTRLine(chain.GetBusByNumber(from), chain.GetBusByNumber(to), "1", 1, KyBranchDeviceLine);
    line->SetX(0.1);
    return chain.InsertBranch(line);
  };
  ASSERT_TRUE(link(1, 3));
  for (int n = 1; n < kBuses; ++n) ASSERT_TRUE(link(n, n + 1));
  TYBus* long_ = chain.BuildYBus();
  int walkedByLinks = 0;
  for (int i = 1; i <= long_->Size(); ++i) {
    EXPECT_EQ(Visited(*long_, i), Linked(*long_, i)) << "row " << i;
    if (long_->ContiguousRowLength(i) == 0) ++walkedByLinks;
  }
  EXPECT_EQ(walkedByLinks, 1);
  EXPECT_TRUE(long_->CheckInvariants(&chain).empty());
}

// Every way a solution changes the values of a built matrix in place notes the change, so that
// what was worked out from the entries before (the branches' solved flows) is worked out again;
// the walks that read a row where it lies in the storage read what its links hold.
TEST_F(YBusTest, EveryInPlaceChangeIsNoted) {
  TYBus* y = ps_.BuildYBus();
  auto entries = [y]() {
    std::vector<std::tuple<int, int, std::int32_t, double, double>> all;
    for (int i = 1; i <= y->Size(); ++i)
      y->ForEachInRow(i, [&](const TYBusEntry& e) { all.emplace_back(i, e.Column, e.JacobianBlock, e.G, e.B); });
    return all;
  };
  auto rowValuesMatch = [y]() {
    std::vector<std::string> faults;
    std::vector<TYBusEntry> scratch;
    for (int i = 1; i <= y->Size(); ++i) {
      const TYBusEntry* end = nullptr;
      const TYBusEntry* first = y->RowValues(i, scratch, end);
      std::size_t k = 0;
      bool same = true;
      for (const TYBusEntry* e = y->Row(i); e; e = y->Next(*e), ++k)
        same = same && first + k < end && first[k].Column == e->Column && first[k].JacobianBlock == e->JacobianBlock &&
               first[k].G == e->G && first[k].B == e->B;
      if (!same || first + k != end) faults.push_back("row " + std::to_string(i));
    }
    return faults;
  };
  const struct {
    const char* Name;
    std::function<void()> Change;
    std::function<void()> Before = nullptr;  // a step taken before the matrix is looked at
  } changes[] = {
      {"tap", [&] { xf_->ChangeTapInYBus(y, 1.02); }},
      {"phase", [&] { xf_->ChangePhaseInYBus(y, 10); }},
      {"reactance", [&] { parallel_[1]->ChangeXInYBus(y, 0.3); }},
      {"branch opened", [&] { parallel_[0]->ChangeLineStatus(y, true, KyBranchStatusOpen, false); }},
      {"branch closed", [&] { open_->ChangeLineStatus(y, true, KyBranchStatusClosed, false); }},
      {"terms out and in", [&] { shunted_->RemoveFromYBus(y, true); }},
      {"bus shunt", [&] { Bus(3)->SetShuntB(y, true, 0.5F); }},
      {"bus conductance", [&] { Bus(2)->SetShuntG(y, true, 0.02F); }},
      {"refill", [&] { y->Refill(ps_); }},
      {"Jacobian links", [&] { ps_.BuildJacobianStructure(); }},
      {"new entry", [&] { y->FindOrInsertPair(1, 5); }},
      // A restore refills the rows written since the last refill (here row 5, its shunt put
      // back in the case alone).
      {"written rows refilled",
       [&] {
         Bus(5)->SetShuntB(y, false, 0.0F);
         y->RefillWrittenRows(ps_);
       },
       [&] { Bus(5)->SetShuntB(y, true, 0.4F); }},
  };
  for (const auto& c : changes) {
    if (c.Before) c.Before();
    const auto before = entries();
    const std::uint64_t noted = tYBusEntryChanges.load();
    c.Change();
    EXPECT_NE(entries(), before) << c.Name << ": nothing changed";
    EXPECT_NE(tYBusEntryChanges.load(), noted) << c.Name << ": the change was not noted";
    EXPECT_TRUE(rowValuesMatch().empty()) << c.Name;
    EXPECT_TRUE(y->CheckInvariants(nullptr).empty()) << c.Name;
  }
}

// A restore of the contingency reference refills only the rows written since the last one; each
// kind of outage a contingency applies (and the solution's controls after it) must leave the
// matrix, once restored, equal bit for bit to a build of the restored case.
TEST_F(YBusTest, ARestoreRefillsTheRowsEachOutageWroteAsAWholeBuildWould) {
  // A tail of plain lines 5-6-...-16, so that a few written rows are a small part of the matrix.
  for (int n = 6; n <= 16; ++n) {
    test::AddTestBus(ps_, n);
    Branch(n - 1, n, "1", 1, 0.01 * n, 0.1 + 0.01 * n, 0.02);
  }
  TGen* gen = test::AddTestGen(ps_, Bus(2), "1", 1.0F);
  auto* load = new TBusLoad("1", 1, Bus(5), 1, 0, 0.4F, 0.1F, 0, 0, 0, 0, 1.0F, 1.0F);
  Bus(5)->AddLoad(load, false);
  std::array<float, 10> blocks{0.3F};
  std::array<std::int16_t, 10> steps{1};
  auto* shunt = new TSwitchedSHunt(Bus(3), Bus(3), 1, KySSModeFixed, 1, 1.1F, 0.9F, 0.3F, blocks, steps, false,
                                   "1", 0, 0.0F, 0, 0);
  TSwitchedShuntList(*Bus(3)).AddShunt(shunt);
  TYBus* y = ps_.BuildYBus(true);
  TSystemState reference(ps_, false);
  reference.Capture(false, false);

  auto differences = [&]() {
    const std::unique_ptr<TYBus> built = TYBus::BuildFromCase(ps_, false);
    std::vector<std::string> rows;
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (int i = 1; i <= y->Size(); ++i) {
      const TYBusEntry* a = y->Row(i);
      const TYBusEntry* b = built->Row(i);
      for (; a && b; a = y->Next(*a), b = built->Next(*b))
        if (a->Column != b->Column || bits(a->G) != bits(b->G) || bits(a->B) != bits(b->B)) break;
      if (a || b) rows.push_back("row " + std::to_string(i));
    }
    return rows;
  };
  const struct {
    const char* Name;
    std::function<void()> Outage;
    std::size_t RowsWritten;
    bool Whole;  // the restore refills the whole matrix
  } outages[] = {
      {"branch", [&] { parallel_[0]->ChangeLineStatus(y, true, KyBranchStatusOpen, false); }, 2, false},
      {"bus (its branches)",
       [&] {
         for (TTRLine* b : {open_, shunted_, bare_}) b->ChangeLineStatus(y, true, KyBranchStatusOpen, false);
       },
       3, false},
      {"transformer tap", [&] { xf_->ChangeTapInYBus(y, 1.0); }, 2, false},
      {"fixed shunt", [&] { Bus(3)->SetShuntB(y, true, 0.5F); }, 1, false},
      {"switched shunt",
       [&] {
         const TYBus::TShuntsBefore before = TYBus::ShuntsOf(Bus(3));
         shunt->SetStatus(0);
         y->FollowShunts(before);
       },
       1, false},
      {"generator", [&] { gen->ChangeStatus(0); }, 0, false},
      {"load", [&] { load->SetStatus(0); }, 0, false},
      {"branch, the matrix refilled while open",
       [&] {
         parallel_[1]->SetStatus(KyBranchStatusOpen);
         y->Refill(ps_);
       },
       0, true},
      {"many branches", [&] {
         for (int n = 7; n <= 16; ++n) ps_.FindBranch(n - 1, n, "1")->ChangeLineStatus(y, true, KyBranchStatusOpen, false);
       }, 11, true},
  };
  // The branches of the written rows come from a walk of the branch list, then (once the
  // connection lists and the list numbers follow the list) from the rows' connections: a
  // branch between two written rows counted once, the terms summed in list order.
  for (const bool fromConnections : {false, true}) {
    if (fromConnections) {
      ps_.CreateBusConnections();
      ps_.NumberBranches();
      ASSERT_TRUE(ps_.ConnectionsAndNumbersFollowList());
    }
    for (const auto& o : outages) {
      const std::string name = std::string(o.Name) + (fromConnections ? ", from the connections" : "");
      reference.RestoreForContingency();
      ASSERT_EQ(ps_.GetYBus(), y) << name;
      ASSERT_TRUE(differences().empty()) << name;
      o.Outage();
      EXPECT_EQ(y->WrittenRows().size(), o.RowsWritten) << name;
      const std::uint64_t fills = y->FillCount();
      reference.RestoreForContingency();
      EXPECT_EQ(y->FillCount() != fills, o.Whole) << name << ": the restore refilled the wrong part";
      EXPECT_EQ(differences(), std::vector<std::string>{}) << name;
      EXPECT_TRUE(y->WrittenRows().empty()) << name;
      EXPECT_TRUE(y->CheckInvariants(&ps_).empty()) << name;
    }
  }
}

// Each change of a bus's shunts, followed into the matrix from the totals taken before it,
// leaves every entry as a fresh build of the changed case has it: both parts of the diagonal,
// and no other row.
TEST_F(YBusTest, AFollowedShuntChangeLeavesTheMatrixAsAFreshBuild) {
  std::array<float, 10> blocks{0.3F};
  std::array<std::int16_t, 10> steps{1};
  auto* first = new TSwitchedSHunt(Bus(3), Bus(3), 1, KySSModeFixed, 1, 1.1F, 0.9F, 0.3F, blocks, steps, false, "1",
                                   0, 0.02F, 0, 0);
  auto* second = new TSwitchedSHunt(Bus(3), Bus(3), 0, KySSModeFixed, 1, 1.1F, 0.9F, 0.1F, blocks, steps, false, "2",
                                    0, 0.01F, 0, 0);
  TSwitchedShuntList(*Bus(3)).AddShunt(first);
  TSwitchedShuntList(*Bus(3)).AddShunt(second);
  TYBus* y = ps_.BuildYBus(true);
  const struct {
    const char* Name;
    std::function<void()> Change;
  } changes[] = {
      {"nominal Mvar", [&] { first->SetNominalMvar(0.45F); }},
      {"nominal MW", [&] { first->SetNominalMW(0.05F); }},
      {"a shunt opened", [&] { first->SetStatus(0); }},
      {"a shunt closed", [&] { second->SetStatus(1); }},
      {"the fixed shunt, both parts", [&] {
         Bus(3)->SetShuntGValue(0.03F);
         Bus(3)->SetShuntBValue(-0.1F);
       }},
      {"nothing", [] {}},
  };
  for (const auto& c : changes) {
    const std::uint64_t fills = y->FillCount();
    const TYBus::TShuntsBefore before = TYBus::ShuntsOf(Bus(3));
    c.Change();
    y->FollowShunts(before);
    EXPECT_EQ(y->FillCount(), fills) << c.Name;
    const std::unique_ptr<TYBus> built = TYBus::BuildFromCase(ps_, false);
    for (int i = 1; i <= y->Size(); ++i)
      for (const TYBusEntry* e : built->Entries(i)) {
        EXPECT_NEAR(Entry(i, e->Column).real(), e->G, 1e-12) << c.Name << " (" << i << ", " << e->Column << ")";
        EXPECT_NEAR(Entry(i, e->Column).imag(), e->B, 1e-12) << c.Name << " (" << i << ", " << e->Column << ")";
      }
  }
}

TEST_F(YBusTest, StructuralChangesFreeTheMatrix) {
  ps_.BuildYBus();
  ASSERT_TRUE(ps_.IsYBusBuilt());
  // A new branch frees the solution structures: the next build holds it.
  Branch(1, 5, "1", 1, 0.01, 0.1, 0);
  EXPECT_FALSE(ps_.IsYBusBuilt());
  TYBus* y = ps_.BuildYBus();
  EXPECT_TRUE(y->FindEntry(1, 5));
  test::AddTestBus(ps_, 6);
  EXPECT_FALSE(ps_.IsYBusBuilt());
  EXPECT_EQ(ps_.BuildYBus()->Size(), 6);
  EXPECT_EQ(ps_.GetYBus()->Row(0), nullptr);
  EXPECT_EQ(ps_.GetYBusDiagonal(6), ps_.GetYBus()->Row(6));
}

}  // namespace ybus_test
}  // namespace ky
