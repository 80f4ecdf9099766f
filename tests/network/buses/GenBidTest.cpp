/*
 * Checks TGenBid, a linked chain of MW and price points, from pricing and editing through
 * import/export conversion to its binary and text forms. MW is held per unit of the system base,
 * which the fixture sets to 100 MVA, so a stored 0.5 stands for 50 MW. Tests build their chains
 * through a small owning wrapper, hand its head to the static TGenBid calls and compare the
 * resulting points with literal lists. The base and the locale settings are process-wide, so the
 * fixture saves them before a test and puts them back afterwards.
 */
#include "network/buses/GenBid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"
#include "network/buses/Bus.h"
#include "network/PSElement.h"
#include "network/SubDataLineSource.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace gen_bid_test {

// Builds expected records by appending the memory image of values back to back, without padding,
// in the byte order of the host.
class Bytes {
 public:
  // The type argument decides how many bytes are added, so callers spell it out: Put<float>(0)
  // adds four bytes of a float, while Put<std::int16_t>(2) adds two.
  template <class T>
  Bytes& Put(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    data.insert(data.end(), p, p + sizeof(T));
    return *this;
  }
  std::vector<std::uint8_t> data;
};

// An owner with an extra O&M cost of 2 and a cost multiplier of 1.5.
class TCostOwner : public TPSElement {
 public:
  double GetExtraOMCost() const override { return 2; }
  double GetCostMultiplier() const override { return 1.5; }
};

// The mw member is per unit of the base, not megawatts: 0.2 means 20 MW at 100 MVA.
struct Pt {
  float mw;
  float price;
};

// Owns a chain for a test.
class Chain {
 public:
  // Links the points in the order given, without sorting, so a test can start from an unordered
  // chain. An empty list leaves head null.
  explicit Chain(std::initializer_list<Pt> points = {}, TKyObject* owner = nullptr) {
    TGenBid* tail = nullptr;
    for (const Pt& p : points) {
      auto* point = new TGenBid(owner, p.mw, p.price, nullptr);
      if (tail)
        tail->SetNext(point);
      else
        head = point;
      tail = point;
    }
  }
  // Frees whatever head refers to at the end of the test, including null after a failed read or a
  // full truncation. A point must therefore belong to one Chain only and must come from new.
  ~Chain() { TGenBid::FreeGenBidList(head); }
  // A copy would share the points and free them a second time.
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

  std::vector<std::pair<float, float>> Points() const { return PointsOf(head); }
  // Static, so that a chain held by a bare pointer can be listed too. It reads the stored price,
  // which leaves out the owner's extra cost and multiplier.
  static std::vector<std::pair<float, float>> PointsOf(const TGenBid* h) {
    std::vector<std::pair<float, float>> v;
    for (const TGenBid* p = h; p; p = p->Next()) v.emplace_back(p->GetMW(), p->GetStoredPrice());
    return v;
  }
  // Public because the editing and reading calls replace the first point through it.
  TGenBid* head = nullptr;
};

using PV = std::vector<std::pair<float, float>>;

class GenBidTest : public ::testing::Test {
 protected:
  // The old base has to be read before setSBase overwrites it. The expected numbers below hold
  // only at 100 MVA.
  void SetUp() override {
    std::string message;
    savedBase_ = GetSBase();
    ASSERT_TRUE(TTesSolutionOptions::setSBase(100.0, message)) << message;
    savedSettings_ = LocaleFormatSettings();
  }
  // Without this, the decimal comma and currency set by a SUBDATA test would carry over into later
  // tests.
  void TearDown() override {
    std::string message;
    TTesSolutionOptions::setSBase(savedBase_, message);
    LocaleFormatSettings() = savedSettings_;
  }
  float savedBase_ = 100;
  TFormatSettings savedSettings_;
};

// ---- Evaluation: the curve (0 MW, 10), (50 MW, 20) at a base of 100 MVA ----

TEST_F(GenBidTest, CostIntegralOfTheStepCurve) {
  Chain c({{0.0F, 10}, {0.5F, 20}});
  struct Case {
    double mw;
    double cost;
  } cases[] = {
      {80, 1100},  // 50 x 10 + 30 x 20
      {-20, -200}, // the first price below the first point, negated
      {0, 0},       {30, 300}, {50, 500}, {120, 1900},
  };
  // The argument is per unit but the cost is in MW times price. Beyond the last point its price
  // goes on: 120 MW gives 50 x 10 + 70 x 20 = 1900.
  for (const Case& k : cases)
    EXPECT_NEAR(TGenBid::CostIntegral(false, c.head, k.mw / 100), k.cost, 1e-3) << k.mw;
  EXPECT_EQ(TGenBid::CostIntegral(false, nullptr, 0.8), 0);

  // A curve that starts above 0: the first price applies below its first point.
  Chain shifted({{0.2F, 10}, {0.5F, 20}});
  // The start at 20 MW does not lower the cost: 0 to 50 MW is charged at 10 and 50 to 80 MW at 20,
  // which is 1100 again.
  EXPECT_NEAR(TGenBid::CostIntegral(false, shifted.head, 0.8), 1100, 1e-3);
  // Both ends negative: from x up to 0.
  Chain negative({{-0.5F, 5}, {-0.2F, 8}, {0.0F, 10}});
  // Going from -60 up to 0, the first 10 MW lie below the curve and take its first price 5, the
  // next 30 cost 5 and the last 20 cost 8. The sum 360 is negated, and the price at 0 MW plays no
  // part.
  EXPECT_NEAR(TGenBid::CostIntegral(false, negative.head, -0.6), -(10 * 5 + 30 * 5 + 20 * 8), 1e-3);
}

TEST_F(GenBidTest, ScaledPriceUsesTheOwnersCosts) {
  // Declared before the chain so that it is destroyed after it, which keeps the points' owner
  // pointer valid for their whole life.
  TCostOwner owner;
  Chain c({{0.0F, 10}, {0.5F, 20}}, &owner);
  EXPECT_DOUBLE_EQ(c.head->GetPrice(false), 10);
  EXPECT_DOUBLE_EQ(c.head->GetPrice(true), 18);  // (10 + 2) x 1.5
  // The second price scales to (20 + 2) x 1.5 = 33, so the cost is 900 + 990 = 1890.
  EXPECT_NEAR(TGenBid::CostIntegral(true, c.head, 0.8), 50 * 18 + 30 * 33, 1e-3);
  bool valid = false;
  EXPECT_DOUBLE_EQ(
      static_cast<double>(c.head->SGGetValue(KyFieldTypeGenericCostMWhScaled, 0, 0, valid)), 18);
  EXPECT_TRUE(valid);
}

TEST_F(GenBidTest, PriceAtMW) {
  Chain c({{0.0F, 10}, {0.5F, 20}});
  struct Case {
    double mw;
    bool useRefs;
    // With useRefs set, refA is tried before refB: in the row with 15 and 12 both lie between the
    // prices 10 and 20, and 15 wins. When neither fits, the next price is returned even though
    // preferNext is false.
    double refA, refB;
    bool preferNext;
    double price;
  } cases[] = {
      {49.99, false, 0, 0, true, 20},   // within 2e-4 pu of the next point
      {49.99, false, 0, 0, false, 10},
      {49.9, false, 0, 0, true, 10},    // 1e-3 pu below: too far
      {50, false, 0, 0, false, 20},     // at the point
      {-10, false, 0, 0, false, 10},    // below the first point
      {90, false, 0, 0, true, 20},      // beyond the last
      {49.99, true, 15, 12, false, 15}, // refA between the two prices
      {49.99, true, 30, 12, false, 12}, // refB between
      {49.99, true, 30, 5, false, 20},  // neither: the next price
      {49.99, true, 10, 5, false, 10},  // inclusive bounds
  };
  // The call takes its arguments in another order than the table: the references come before the
  // two flags, and the MW comes last.
  for (const Case& k : cases)
    EXPECT_DOUBLE_EQ(TGenBid::PriceAtMW(false, c.head, k.refA, k.refB, k.useRefs, k.preferNext,
                                        k.mw / 100),
                     k.price)
        << k.mw << " refs " << k.useRefs << " next " << k.preferNext;
  EXPECT_EQ(TGenBid::PriceAtMW(false, nullptr, 0, 0, false, false, 0.3), 0);
}

TEST_F(GenBidTest, MWRangeAtPrice) {
  Chain c({{0.0F, 10}, {0.5F, 20}});
  struct Case {
    // Limits and results are per unit. A price between two points gives a single MW, so 15 yields
    // 0.5 at both ends, while the first point's own price 10 yields its whole segment, 0 to 0.5.
    // The last point's price 20 does not yield 0.5 to 1 but the maximum for both ends.
    double price, minMW, maxMW;
    double low, high;
    bool atMin, atMax;
  } cases[] = {
      {15, 0, 1, 0.5, 0.5, false, false},
      {20, 0, 1, 1, 1, false, true},
      {25, 0, 1, 1, 1, false, true},
      {5, 0, 1, 0, 0, true, false},
      {10, 0, 1, 0, 0.5, false, false},   // the price of P itself: from P's MW
      {10, 0.1, 1, 0.1, 0.5, true, false}, // low clamped to the minimum
      {15, 0, 0.4, 0.4, 0.4, false, true}, // both clamped to the maximum
  };
  for (const Case& k : cases) {
    // The maximum is passed before the minimum. Both are doubles, so swapping them would still
    // compile.
    const TGenBidMWRange r = TGenBid::MWRangeAtPrice(false, c.head, true, k.price, k.maxMW, k.minMW);
    EXPECT_NEAR(r.LowMW, k.low, 1e-7) << k.price;
    EXPECT_NEAR(r.HighMW, k.high, 1e-7) << k.price;
    EXPECT_EQ(r.AtMinimum, k.atMin) << k.price;
    EXPECT_EQ(r.AtMaximum, k.atMax) << k.price;
  }
  // With the third argument false the curve has no say: price 15 would give 0.5, but the answer is
  // 0 to 0 with both flags set.
  const TGenBidMWRange off = TGenBid::MWRangeAtPrice(false, c.head, false, 15, 1, 0);
  EXPECT_TRUE(off.AtMinimum && off.AtMaximum);
  EXPECT_EQ(off.LowMW, 0);
  EXPECT_EQ(off.HighMW, 0);
}

// ---- Chain editing ----

TEST_F(GenBidTest, InsertBesideExtrapolatesAtTheEndsAndSplitsInside) {
  Chain c({{0.1F, 10}, {0.3F, 20}, {0.5F, 30}});
  // These pointers are taken before the edits, because afterwards Next() from the head leads to
  // inserted points.
  TGenBid* second = c.head->Next();
  TGenBid* last = second->Next();
  TGenBid::InsertBeside(nullptr, c.head, true, second);  // midpoint before
  // The order of these calls matters. The second point is by now the midpoint (0.2, 15), so the
  // new head is (2 x 0.1 - 0.2, 2 x 10 - 15) = (0, 5); before the midpoint went in, it would have
  // been (-0.1, 0).
  TGenBid::InsertBeside(nullptr, c.head, true, c.head);  // new head: 2 x first - second
  // Continues the last step: 2 x 0.5 - 0.3 = 0.7 and 2 x 30 - 20 = 40.
  TGenBid::InsertBeside(nullptr, c.head, false, last);   // new end: 2 x last - previous
  const PV expected = {{0, 5}, {0.1F, 10}, {0.2F, 15}, {0.3F, 20}, {0.5F, 30}, {0.7F, 40}};
  const PV got = c.Points();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, expected[i].first, 1e-6) << i;
    EXPECT_NEAR(got[i].second, expected[i].second, 1e-5) << i;
  }

  Chain one({{0.4F, 12}});
  TGenBid::InsertBeside(nullptr, one.head, false, one.head);  // copy of the only point
  TGenBid::InsertBeside(nullptr, one.head, true, one.head);   // 2 x first - second = (0.4, 12)
  EXPECT_EQ(one.Points(), (PV{{0.4F, 12}, {0.4F, 12}, {0.4F, 12}}));
  Chain single({{0.4F, 12}});
  TGenBid::InsertBeside(nullptr, single.head, true, single.head);  // no second point: (0, 0)
  EXPECT_EQ(single.Points(), (PV{{0, 0}, {0.4F, 12}}));

  // This point lives on the stack and is in no chain. An unknown reference point has to give null.
  TGenBid stranger(nullptr, 1, 1, nullptr);
  EXPECT_EQ(TGenBid::InsertBeside(nullptr, c.head, true, &stranger), nullptr);
}

TEST_F(GenBidTest, EditingOperations) {
  Chain c({{0.1F, 10}, {0.5F, 30}});
  // With the flag false the point goes to its place by MW, and 0.0 in the next call becomes the
  // new head. With true it goes to the end whatever its MW, which is why 0.2 follows 0.5. New
  // points start at price 0.
  TGenBid::InsertAtMW(nullptr, c.head, false, 0.3);
  TGenBid::InsertAtMW(nullptr, c.head, false, 0.0);
  TGenBid::InsertAtMW(nullptr, c.head, true, 0.2);
  EXPECT_EQ(c.Points(), (PV{{0, 0}, {0.1F, 10}, {0.3F, 0}, {0.5F, 30}, {0.2F, 0}}));
  EXPECT_EQ(TGenBid::ChainCount(c.head), 5);

  // The match has a small tolerance: 5e-7 away still finds the 0.3 point, 0.01 away does not.
  EXPECT_EQ(TGenBid::FindByMW(c.head, 0.3000005), c.head->Next()->Next());
  EXPECT_EQ(TGenBid::FindByMW(c.head, 0.31), nullptr);

  // Positions count from 1, so this prices the 0.3 point.
  TGenBid::SetNthPrice(c.head, 3, 20);
  TGenBid::SetNthPrice(c.head, 9, 99);  // no 9th point: nothing
  // Here the position comes after the value, unlike in SetNthPrice. The fifth point moves from 0.2
  // to 0.7 and keeps its price 0.
  TGenBid::SetNthMW(nullptr, c.head, 0.7, 5);
  // Position 8 in a chain of five adds one point as the sixth; the gap is not filled.
  TGenBid::SetNthMW(nullptr, c.head, 0.9, 8);  // appended
  EXPECT_EQ(c.Points(), (PV{{0, 0}, {0.1F, 10}, {0.3F, 20}, {0.5F, 30}, {0.7F, 0}, {0.9F, 0}}));

  // Starting from -1 shows that a missing point sets both outputs to 0 instead of leaving them
  // alone.
  double mw = -1;
  double price = -1;
  EXPECT_EQ(TGenBid::GetNthPoint(c.head, 7, false, mw, price), nullptr);
  EXPECT_EQ(mw, 0);
  EXPECT_EQ(price, 0);
  EXPECT_NE(TGenBid::GetNthPoint(c.head, 3, false, mw, price), nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(mw), 0.3F);
  EXPECT_EQ(price, 20);

  // Removing the first point moves c.head on to the 0.1 point.
  EXPECT_TRUE(TGenBid::RemovePoint(c.head, c.head));
  TGenBid stranger(nullptr, 1, 1, nullptr);
  EXPECT_FALSE(TGenBid::RemovePoint(c.head, &stranger));
  TGenBid::Truncate(c.head, 2);
  EXPECT_EQ(c.Points(), (PV{{0.1F, 10}, {0.3F, 20}}));
  // Returns the last point, and afterwards Previous() leads back along the chain.
  EXPECT_EQ(TGenBid::LinkBack(c.head), c.head->Next());
  EXPECT_EQ(c.head->Next()->Previous(), c.head);
  TGenBid::Truncate(c.head, 0);
  EXPECT_EQ(c.head, nullptr);
}

TEST_F(GenBidTest, SortAndMonotonic) {
  Chain c({{0.5F, 30}, {0.1F, 10}, {0.5F, 20}, {0.0F, 40}});
  EXPECT_FALSE(TGenBid::IsMonotonic(c.head, true));
  // MW rises in both modes; the flag only orders points of equal MW by price. True puts 20 before
  // 30 at 0.5, false puts 30 first.
  TGenBid::SortChain(c.head, true);
  EXPECT_EQ(c.Points(), (PV{{0, 40}, {0.1F, 10}, {0.5F, 20}, {0.5F, 30}}));
  TGenBid::SortChain(c.head, false);
  EXPECT_EQ(c.Points(), (PV{{0, 40}, {0.1F, 10}, {0.5F, 30}, {0.5F, 20}}));
  EXPECT_FALSE(TGenBid::IsMonotonic(c.head, true));
  EXPECT_FALSE(TGenBid::IsMonotonic(c.head, false));
  // Equal neighbouring prices still count as rising.
  Chain rising({{0, 10}, {0.2F, 10}, {0.4F, 12}});
  EXPECT_TRUE(TGenBid::IsMonotonic(rising.head, true));
  EXPECT_FALSE(TGenBid::IsMonotonic(rising.head, false));
}

TEST_F(GenBidTest, AppendCopiesOfTheChainItselfStops) {
  Chain c({{0, 10}, {0.5F, 20}});
  // Source and destination are the same chain. Copying has to end at the points that were there at
  // the start, or it would keep following its own copies.
  c.head = TGenBid::AppendCopies(nullptr, c.head, c.head);
  EXPECT_EQ(c.Points(), (PV{{0, 10}, {0.5F, 20}, {0, 10}, {0.5F, 20}}));
  // A null destination gives a new chain of the requested class.
  TGenBid* copy = TGenBid::AppendCopies(nullptr, c.head, nullptr, TAllBid::StaticClass());
  EXPECT_EQ(Chain::PointsOf(copy), c.Points());
  EXPECT_EQ(copy->objectName(), "ImportExportBidCurve");
  // No Chain owns this copy, so the test frees it.
  TGenBid::FreeGenBidList(copy);
}

TEST_F(GenBidTest, NthByView) {
  Chain c({{0.1F, 10}, {0.3F, 20}});
  Chain base({{0.05F, 8}});
  struct Case {
    // View 0 reads the present curve, 1 the base curve and 2 the difference: 0.1 - 0.05 in MW and
    // 10 - 8 in price. A base curve that is too short makes views 1 and 2 unavailable with value
    // 0.
    int view, n;
    bool hasBase, available;
    double mw, price;
  } cases[] = {
      {0, 2, true, true, 0.3, 20},       {1, 1, true, true, 0.05, 8},
      {1, 2, true, false, 0, 0},         {2, 1, true, true, 0.05, 2},
      {2, 2, true, false, 0, 0},         {1, 2, false, true, 0.3, 20},
      {2, 1, false, true, 0.1, 10},
  };
  for (const Case& k : cases) {
    // No base chain at all differs from a short one: views 1 and 2 then return the present values
    // as available.
    TGenBid* b = k.hasBase ? base.head : nullptr;
    const TGenBidViewValue mw = TGenBid::GetNthMWByView(k.view, k.n, c.head, b);
    const TGenBidViewValue price = TGenBid::GetNthPriceByView(k.view, k.n, c.head, b);
    EXPECT_EQ(mw.Available, k.available) << k.view << "/" << k.n;
    EXPECT_EQ(price.Available, k.available);
    EXPECT_NEAR(mw.Value, k.mw, 1e-6);
    EXPECT_NEAR(price.Value, k.price, 1e-6);
  }
}

// ---- Import/export conversions ----

TEST_F(GenBidTest, CombineAndSplitImportExport) {
  struct Case {
    const char* name;
    std::vector<Pt> exportPts, importPts;
    // Import is negative MW in the combined curve, so this is a lower bound. At -0.5 the import
    // price 25 covers -0.5 to -0.2; at 0 there is no room beyond -0.2, and that price is dropped.
    // Without import points the limit adds nothing.
    double limit;
    // The round trip need not return the input. Import (0, 30), (0.2, 25) with limit 0 becomes
    // (-0.2, 30), and splitting gives (0, 30), (0.2, 30), where the end point repeats the price of
    // its segment.
    PV combined, importBack, exportBack;
  } cases[] = {
      {"both sides",
       {{0, 40}, {0.5F, 45}},
       {{0, 30}, {0.2F, 25}},
       0,
       {{-0.2F, 30}, {0, 40}, {0.5F, 45}},
       {{0, 30}, {0.2F, 30}},
       {{0, 40}, {0.5F, 45}}},
      {"limit below the import",
       {},
       {{0, 30}, {0.2F, 25}},
       -0.5,
       {{-0.5F, 25}, {-0.2F, 30}},
       {{0, 30}, {0.2F, 25}, {0.5F, 25}},
       {}},
      {"export from above 0 gets a point at 0",
       {{-0.1F, 1}, {0.1F, 40}},
       {{0.1F, 30}},
       0,
       {{-0.1F, 30}, {0, 40}, {0.1F, 40}},
       {{0, 30}, {0.1F, 30}},
       {{0, 40}, {0.1F, 40}}},
      {"export only", {{0.2F, 40}}, {}, -1, {{0, 40}, {0.2F, 40}}, {}, {{0, 40}, {0.2F, 40}}},
  };
  for (const Case& k : cases) {
    Chain ex;
    Chain im;
    // Each new point takes the current head as its next, so walking backwards leaves the chain in
    // table order.
    for (auto it = k.exportPts.rbegin(); it != k.exportPts.rend(); ++it)
      ex.head = new TGenBid(nullptr, it->mw, it->price, ex.head);
    for (auto it = k.importPts.rbegin(); it != k.importPts.rend(); ++it)
      im.head = new TGenBid(nullptr, it->mw, it->price, im.head);
    Chain combined;
    // The inputs are still freed by their own Chains, so the combined curve has to consist of new
    // points.
    combined.head = TGenBid::CombineImportExport(nullptr, ex.head, im.head, k.limit);
    EXPECT_EQ(combined.Points(), k.combined) << k.name;

    // Both outputs start with a point that must be gone afterwards: a split replaces their
    // content, even with an empty chain.
    Chain importBack({{9, 9}});
    Chain exportBack({{9, 9}});
    TGenBid::SplitImportExport(nullptr, combined.head, importBack.head, exportBack.head);
    EXPECT_EQ(importBack.Points(), k.importBack) << k.name;
    EXPECT_EQ(exportBack.Points(), k.exportBack) << k.name;
  }
}

// ---- Binary form ----

TEST_F(GenBidTest, ChainRecordAtTheVersionThreshold) {
  Chain c({{0, 10}, {0.5F, 20}});
  // The layout changes at version 72. From there on it is a 32-bit count, a zero byte and 8 bytes
  // a point, 21 bytes for two points; below it is a 16-bit count and 12 bytes a point with a zero
  // word at the end, 26 bytes.
  struct Case {
    int version;
    bool oldForm;
  } cases[] = {{230, false}, {72, false}, {71, true}, {10, true}};
  for (const Case& k : cases) {
    Bytes b;
    if (k.oldForm) {
      b.Put<std::int16_t>(2);
      b.Put<float>(0).Put<float>(10).Put<std::uint32_t>(0);
      b.Put<float>(0.5F).Put<float>(20).Put<std::uint32_t>(0);
    } else {
      b.Put<std::int32_t>(2).Put<std::uint8_t>(0);
      b.Put<float>(0).Put<float>(10);
      b.Put<float>(0.5F).Put<float>(20);
    }
    TKyMemoryStream out;
    std::string error;
    ASSERT_TRUE(TGenBid::WriteChain(c.head, out, k.version, &error)) << error;
    EXPECT_EQ(out.Bytes(), b.data) << k.version;

    TKyMemoryStream in(b.data);
    Chain back({{7, 7}});
    ASSERT_TRUE(TGenBid::ReadChain(in, nullptr, back.head, k.version, &error)) << error;
    EXPECT_EQ(back.Points(), c.Points()) << k.version;
    // Reading must use up the record exactly, or data stored after it would be read from the wrong
    // position.
    EXPECT_EQ(in.Remaining(), 0);
  }
  // An empty chain: the count and the zero byte.
  TKyMemoryStream empty;
  ASSERT_TRUE(TGenBid::WriteChain(nullptr, empty, 230, nullptr));
  EXPECT_EQ(empty.Bytes(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
}

TEST_F(GenBidTest, DamagedChainRecordsAreRefusedBeforeAllocating) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int version;
  };
  std::vector<Case> cases;
  {
    Bytes b;
    // At 8 bytes a point this count asks for about 16 GiB, yet no point data follows it.
    b.Put<std::int32_t>(std::numeric_limits<std::int32_t>::max()).Put<std::uint8_t>(0);
    cases.push_back({"huge count", b.data, 230});
  }
  {
    Bytes b;
    b.Put<std::int32_t>(-1).Put<std::uint8_t>(0);
    cases.push_back({"negative count", b.data, 230});
  }
  {
    Bytes b;
    // Two points need 16 bytes, and only 12 follow the header.
    b.Put<std::int32_t>(2).Put<std::uint8_t>(0).Put<float>(0).Put<float>(10).Put<float>(0.5F);
    cases.push_back({"ends inside a point", b.data, 230});
  }
  {
    Bytes b;
    // Two old points need 24 bytes, and only 16 follow the count.
    b.Put<std::int16_t>(2).Put<float>(0).Put<float>(10).Put<std::uint32_t>(0).Put<float>(1);
    cases.push_back({"old form ends early", b.data, 71});
  }
  {
    Bytes b;
    b.Put<std::int16_t>(-5);
    cases.push_back({"old form negative count", b.data, 71});
  }
  cases.push_back({"no count", {1, 0}, 230});
  for (const Case& k : cases) {
    TKyMemoryStream in(k.bytes);
    // The chain starts with a point so that the null head below shows that a refused record also
    // clears the old content.
    Chain back({{7, 7}});
    std::string error;
    EXPECT_FALSE(TGenBid::ReadChain(in, nullptr, back.head, k.version, &error)) << k.name;
    EXPECT_FALSE(error.empty()) << k.name;
    EXPECT_EQ(back.head, nullptr) << k.name;
  }
}

// ---- SUBDATA form ----

TEST_F(GenBidTest, SubDataLinesWrittenAndReadBack) {
  // The written numbers keep their point despite this setting, as the expected lines show; only
  // the currency reaches the text.
  LocaleFormatSettings().DecimalSeparator = ',';
  LocaleFormatSettings().CurrencyString = "EUR";
  Chain c({{0, 10}, {0.5F, 20.25F}, {1.234F, 1234.5F}});
  const std::vector<std::string> lines = TGenBid::WriteSubData(c.head, 3, ',');
  const std::vector<std::string> expected = {
      "   <SUBDATA BidCurve>",
      "     //MW   Price[EUR/MWhr]",
      "         0.00,   10.00",
      "        50.00,   20.25",
      "       123.40, 1234.50",
      "   </SUBDATA>",
  };
  EXPECT_EQ(lines, expected);
  // A null chain writes no lines at all, not an empty block.
  EXPECT_TRUE(TGenBid::WriteSubData(nullptr, 3, ',').empty());
  EXPECT_EQ(TGenBid::WriteSubData(c.head, 0, ' ', TAllBid::StaticClass()).front(),
            "<SUBDATA ImportExportBidCurve>");

  // Read back from the lines after the opening one, with a line after the block.
  std::vector<std::string> source(lines.begin() + 1, lines.end());
  source.push_back("next record");
  TSubDataLineList list(source);
  Chain back({{9, 9}});
  EXPECT_TRUE(TGenBid::ReadSubData(nullptr, back.head, nullptr, "Gen 1 '1'", list, ','));
  const PV got = back.Points();
  ASSERT_EQ(got.size(), 3U);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, c.Points()[i].first, 1e-6);
    EXPECT_NEAR(got[i].second, c.Points()[i].second, 1e-3);
  }
  // Reading stops right after the closing tag, so the caller finds the next record untouched.
  std::string rest;
  ASSERT_TRUE(list.ReadStatement(rest));
  EXPECT_EQ(rest, "next record");
}

TEST_F(GenBidTest, SubDataReadSkipsBadLinesWithWarnings) {
  // Two lines give points: "10 5", and "40" with a quoted price and an extra word that is ignored.
  // The closing tag is accepted in lower case and with text after it.
  const std::vector<std::string> source = {
      "  10 5",        "  // a comment",  "  25",   "  abc 5",
      "  30 1,5",      "",                "  40 \"7\" extra",
      "  </subdata> trailing",
  };
  TSubDataLineList list(source);
  test::TRecordingLog log;
  Chain back;
  EXPECT_TRUE(TGenBid::ReadSubData(nullptr, back.head, &log, "Load 5 '1'", list, ' ',
                                   TAllBid::StaticClass()));
  EXPECT_EQ(back.Points(), (PV{{0.1F, 5}, {0.4F, 7}}));
  EXPECT_EQ(back.head->objectName(), "ImportExportBidCurve");
  // Only the three faulty lines are reported; the comment, the blank line and the extra word pass
  // silently. The assertion also protects the indexing below.
  ASSERT_EQ(log.lines.size(), 3U);
  EXPECT_NE(log.lines[0].find("Load 5 '1' ImportExportBidCurve"), std::string::npos);
  EXPECT_NE(log.lines[0].find("25"), std::string::npos);
  EXPECT_NE(log.lines[0].find("enough"), std::string::npos);
  EXPECT_NE(log.lines[1].find("abc 5"), std::string::npos);
  EXPECT_NE(log.lines[1].find("invalid"), std::string::npos);
  EXPECT_NE(log.lines[2].find("30 1,5"), std::string::npos);  // ',' is no decimal separator

  // A source that ends inside the block answers false; no log is fine.
  const std::vector<std::string> cut = {"10 5", "20 6"};
  TSubDataLineList cutList(cut);
  // False does not mean that nothing was read: the two points before the end replace the earlier
  // content of the chain.
  EXPECT_FALSE(TGenBid::ReadSubData(nullptr, back.head, nullptr, "x", cutList, ' '));
  EXPECT_EQ(back.Points(), (PV{{0.1F, 5}, {0.2F, 6}}));
}

// ---- The point: fields and base change ----

TEST_F(GenBidTest, PointFieldsAndOwnerFields) {
  TBus owner(nullptr, "North", 17, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
  TGenBid point(&owner, 0.5F, 20, nullptr);
  EXPECT_EQ(point.objectName(), "BidCurve");
  EXPECT_EQ(TOldImportBid::StaticClass().objectName(), "ImportBidCurve");
  EXPECT_EQ(TOldExportBid::StaticClass().objectNamePretty(), u"Export Bid Curve");
  EXPECT_EQ(TGenBid::StaticClass().objectPathPretty(), u"OPF\\Transaction Bid");

  bool valid = false;
  EXPECT_DOUBLE_EQ(static_cast<double>(point.SGGetValue(KyFieldTypeGenericMW, 0, 0, valid)), 50);
  EXPECT_EQ(point.SGGetField(KyFieldTypeGenericMW, 0, 8, 2), "   50.00");
  EXPECT_EQ(point.EnterAuthorityLevel(KyFieldTypeGenericMW, 0), KyAuthorityEditable);
  EXPECT_EQ(point.EnterAuthorityLevel(KyFieldTypeGenericCostMWh, 0), KyAuthorityEditable);
  // The scaled price is computed from the owner's costs, so it cannot be entered, unlike the
  // stored price.
  EXPECT_EQ(point.EnterAuthorityLevel(KyFieldTypeGenericCostMWhScaled, 0), KyAuthorityNever);
  EXPECT_EQ(point.EnterAuthorityLevel(KyFieldTypeSelected, 0), KyAuthorityNever);

  // Entered in megawatts and stored per unit: 80 / 100 = 0.8.
  EXPECT_TRUE(point.PutData(KyFieldTypeGenericMW, "80"));
  EXPECT_FLOAT_EQ(point.GetMW(), 0.8F);
  // True is returned for unreadable text as well, so the result does not tell whether the value
  // changed.
  EXPECT_TRUE(point.PutData(KyFieldTypeGenericMW, "abc"));  // keeps the value
  EXPECT_FLOAT_EQ(point.GetMW(), 0.8F);
  EXPECT_TRUE(point.PutData(KyFieldTypeGenericCostMWh, "12.5"));
  EXPECT_FLOAT_EQ(point.GetStoredPrice(), 12.5F);
  EXPECT_TRUE(point.PutData(1 /* BusNum */, "99"));  // ignored, but answered true
  // Reads of other fields go through to the owner, but writes do not.
  EXPECT_EQ(owner.GetBusNum(), 17);

  // Other fields come from the owner.
  EXPECT_EQ(point.SGGetField(1 /* BusNum */, 0, 0, 0), owner.SGGetField(1, 0, 0, 0));
  EXPECT_NE(point.SGGetField(1, 0, 0, 0).find("17"), std::string::npos);
  // Without an owner there is nobody to ask, and the field text is empty.
  TGenBid orphan(nullptr, 0, 0, nullptr);
  EXPECT_EQ(orphan.SGGetField(1, 0, 0, 0), "");
}

TEST_F(GenBidTest, BaseChangeKeepsMegawatts) {
  Chain c({{0, 10}, {0.5F, 20}});
  // MW is multiplied by old base over new base, 100 / 50 = 2, so 0.5 becomes 1.0 and still means
  // 50 MW. Prices are per MWh and stay as they are.
  TGenBid::RescaleChainToBase(c.head, 100, 50);  // from 100 to 50 MVA
  EXPECT_EQ(c.Points(), (PV{{0, 10}, {1.0F, 20}}));
}

}  // namespace gen_bid_test
}  // namespace ky
