/*
 * Exercises the joining of numbered section records into multi-section lines and the conversion of
 * such lines back into single branches. The fixture supplies two end buses and captures log lines
 * and message boxes; the tests add section records between the buses, let the case process them
 * and then inspect the buses, branches and lines that result. Converted branches are checked
 * against ABCD matrices worked out here independently. Several tests end with the case's invariant
 * check, which has to return no complaints.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include "case/BranchTwoPort.h"
#include "case/CaseInvariants.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace ms_line_processing_test {

using cd = std::complex<double>;

// The ABCD matrix of a pi section from its own data, in double precision.
struct TAbcd {
  // Relates the from end to the to end: V1 = A V2 + B I2 and I1 = C V2 + D I2. Sections in series
  // therefore multiply, from end first.
  cd A, B, C, D;
};
TAbcd Section(double r, double x, double b, double fromShuntG = 0, double fromShuntB = 0) {
  const cd z(r, x);
  // Half the charging sits at each end, and a line shunt at the from end adds to that end alone.
  // Unequal ends make A and D differ, which is how they are told apart later.
  const cd yf(fromShuntG, b / 2 + fromShuntB);
  const cd yt(0, b / 2);
  return {1.0 + z * yt, z, yf + yt + z * yf * yt, 1.0 + z * yf};
}
TAbcd Chain(const TAbcd& a, const TAbcd& b) {
  // Plain matrix product, a times b. The order matters once the sections differ, so the caller
  // goes from the from end to the to end.
  return {a.A * b.A + a.B * b.C, a.A * b.B + a.B * b.D, a.C * b.A + a.D * b.C, a.C * b.B + a.D * b.D};
}

// Buses 5 ("West") and 10 ("East").
class MSLineProcessingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sinks are global, so the previous ones are kept and TearDown puts them back before the
    // fixture's own sinks are destroyed.
    previousLog_ = SetKyLogSink(&log_);
    previousSink_ = SetKyMessageSink(&sink_);
    test::AddTestBus(ps_, 5, test::TTestBus().Named("West"));
    test::AddTestBus(ps_, 10, test::TTestBus().Named("East"));
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    SetKyMessageSink(previousSink_);
  }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  // A section record from bus 10 to bus 5, circuit 1.
  TTRLine* Record(int section, double r, double x, double b, double rating = 0, double length = 0) {
    // Records share both end buses and the circuit, so the section number is what tells them
    // apart. It and the other values are set before the branch goes into the case.
    auto* branch = new TTRLine(B(10), B(5), "1", 1, KyBranchDeviceLine);
    branch->SetR(r);
    branch->SetX(x);
    branch->SetB(b);
    branch->SetSectionNumber(static_cast<std::int16_t>(section));
    branch->SetRatingMVA(1, rating);
    branch->SetLength(length);
    ps_.InsertBranch(branch);
    return branch;
  }
  int Branches() const {
    int n = 0;
    for (const TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) ++n;
    return n;
  }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  TOPFSystem ps_{"Sections"};
};

TEST_F(MSLineProcessingTest, ThreeSectionsBecomeALineThroughTwoDummyBuses) {
  TTRLine* s1 = Record(1, 0.01, 0.1, 0.02);
  TTRLine* s2 = Record(2, 0.02, 0.2, 0.04);
  TTRLine* s3 = Record(3, 0.03, 0.3, 0.06);
  // The result is the number of dummy buses made, one fewer than the sections joined: 3 records
  // give 2.
  EXPECT_EQ(ps_.ProcessMultiSectionLines(0), 2);
  ASSERT_EQ(ps_.MSLineCount(), 1);
  TMSLine* line = ps_.FirstMSLine();
  EXPECT_EQ(line->GetFromBus(), B(10));
  EXPECT_EQ(line->GetToBus(), B(5));
  // Dummy buses take free numbers upward from the from bus, 10, hence 11 and 12. The names join
  // the first three letters of both end names with the number.
  ASSERT_NE(B(11), nullptr);
  ASSERT_NE(B(12), nullptr);
  EXPECT_EQ(line->GetBus(1), B(11));
  EXPECT_EQ(line->GetBus(2), B(12));
  EXPECT_EQ(B(11)->GetName(), "EasWes11");
  EXPECT_EQ(B(12)->GetName(), "EasWes12");
  // The chain runs from the line's from bus through the dummy buses, each record once.
  const TBus* chain[] = {B(10), B(11), B(12), B(5)};
  std::vector<const TTRLine*> seen;
  for (int i = 1; i <= 3; ++i) {
    const TTRLine* section = line->GetSection(i);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetFromBus(), chain[i - 1]);
    EXPECT_EQ(section->GetToBus(), chain[i]);
    seen.push_back(section);
  }
  // Counting each record once shows that the original branches were relinked, with none copied,
  // lost or used twice. It does not fix which record takes which place.
  for (const TTRLine* record : {s1, s2, s3})
    EXPECT_EQ(std::count(seen.begin(), seen.end(), record), 1);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(MSLineProcessingTest, DummyNumbersSkipTakenOnes) {
  // With 11 already in use, the search moves on to 12 and leaves the existing bus out of the line.
  test::AddTestBus(ps_, 11);
  Record(1, 0.01, 0.1, 0);
  Record(2, 0.01, 0.1, 0);
  EXPECT_EQ(ps_.ProcessMultiSectionLines(0), 1);
  EXPECT_EQ(ps_.FirstMSLine()->GetBus(1), B(12));
}

TEST_F(MSLineProcessingTest, ADuplicateSectionRecordGoes) {
  Record(1, 0.01, 0.1, 0);
  TTRLine* later = Record(1, 0.02, 0.2, 0);
  // Dropping the duplicate leaves a single section, which is too few for a line, so no dummy bus
  // is made and the first record stays an ordinary branch.
  EXPECT_EQ(ps_.ProcessMultiSectionLines(0), 0);
  EXPECT_EQ(ps_.MSLineCount(), 0);
  EXPECT_EQ(Branches(), 1);
  // The address alone is compared; the later record has left the case and must not be read through
  // this pointer.
  EXPECT_NE(ps_.FirstBranch(), later);
  ASSERT_FALSE(log_.lines.empty());
  bool named = false;
  for (const std::string& text : log_.lines) named = named || text.find(" 1") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(MSLineProcessingTest, PlainSectionsConvertToTheChainedTwoPort) {
  Record(1, 0.01, 0.10, 0.02, 120, 3);
  Record(2, 0.02, 0.15, 0.04, 90, 4);
  Record(3, 0.015, 0.12, 0.01, 0, 5);
  auto interface = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Path"));
  ASSERT_EQ(ps_.ProcessMultiSectionLines(0), 2);
  TMSLine* line = ps_.FirstMSLine();
  // The interface refers to the line itself, so the conversion has to move this reference before
  // the line disappears.
  interface->AddElement(KyIntElemMSLine, line, nullptr, false, true, 1);
  // The product of the sections' matrices in the line's order, from their own data.
  TAbcd want{1, 0, 0, 1};
  for (int i = 1; i <= 3; ++i) {
    const TTRLine* s = line->GetSection(i);
    want = Chain(want, Section(s->GetR(), s->GetX(), s->GetB()));
  }
  ps_.ConvertMultiSectionLinesToBranches({line});
  EXPECT_EQ(ps_.MSLineCount(), 0);
  EXPECT_EQ(B(11), nullptr);
  EXPECT_EQ(B(12), nullptr);
  ASSERT_EQ(Branches(), 1);
  const TTRLine* merged = ps_.FirstBranch();
  EXPECT_EQ(merged->GetFromBus(), B(10));
  EXPECT_EQ(merged->GetToBus(), B(5));
  EXPECT_NEAR(merged->GetR(), want.B.real(), 1e-6);
  EXPECT_NEAR(merged->GetX(), want.B.imag(), 1e-6);
  // The chained end admittances come back as charging and line shunts.
  const cd yf = (want.D - 1.0) / want.B;
  const cd yt = (want.A - 1.0) / want.B;
  EXPECT_NEAR(merged->GetB() / 2 + GetFromLineShuntB(*merged), yf.imag(), 1e-5);
  EXPECT_NEAR(merged->GetB() / 2 + GetToLineShuntB(*merged), yt.imag(), 1e-5);
  // The smallest rating above zero wins: of 120, 90 and 0 the result is 90, so 0 counts as no
  // rating. Lengths add up, 3 + 4 + 5 = 12.
  EXPECT_NEAR(merged->GetRatingMVA(1), 90, 1e-9);
  EXPECT_NEAR(merged->GetLength(), 12, 1e-6);
  // The interface now monitors the branch.
  ASSERT_EQ(interface->ElementCount(), 1);
  EXPECT_EQ(interface->GetElement(0)->GetElementType(), KyIntElemBranch);
  EXPECT_EQ(interface->GetElement(0)->GetElement(), merged);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(MSLineProcessingTest, AFromEndShuntStaysAtTheFromEnd) {
  Record(1, 0.01, 0.1, 0);
  Record(2, 0.02, 0.2, 0);
  ASSERT_EQ(ps_.ProcessMultiSectionLines(0), 1);
  // The last two arguments are B and then G. With no other shunt, D becomes 1 + (z1 + z2) * yf and
  // A stays 1, so dividing by B returns exactly this admittance at the from end and zero at the
  // other.
  SetLineShunt(*ps_.FirstMSLine()->GetSection(1), "1", true, 1, 0.05F, 0.01F);
  ps_.ConvertMultiSectionLinesToBranches({ps_.FirstMSLine()});
  ASSERT_EQ(Branches(), 1);
  const TTRLine* merged = ps_.FirstBranch();
  EXPECT_NEAR(merged->GetR(), 0.03, 1e-6);
  EXPECT_NEAR(merged->GetX(), 0.3, 1e-6);
  EXPECT_NEAR(merged->GetB(), 0, 1e-6);
  EXPECT_NEAR(GetFromLineShuntG(*merged), 0.01, 1e-6);
  EXPECT_NEAR(GetFromLineShuntB(*merged), 0.05, 1e-6);
  EXPECT_NEAR(GetToLineShuntG(*merged), 0, 1e-6);
  EXPECT_NEAR(GetToLineShuntB(*merged), 0, 1e-6);
}

TEST_F(MSLineProcessingTest, ASeriesCapacitorSplitsTheConversion) {
  Record(1, 0.01, 0.1, 0);
  Record(2, 0.01, 0.1, 0);
  TTRLine* cap = Record(3, 0, -0.05, 0);
  cap->SetIsSeriesCap(true);
  Record(4, 0.01, 0.1, 0);
  Record(5, 0.01, 0.1, 0);
  ASSERT_EQ(ps_.ProcessMultiSectionLines(0), 4);
  ps_.ConvertMultiSectionLinesToBranches({ps_.FirstMSLine()});
  // Sections 1 and 2 merge, the capacitor stays as it is, and 4 and 5 merge. Dummy buses 11 and 14
  // lay inside the merged pairs and go, while 12 and 13 still hold the capacitor, so a line of
  // three sections remains.
  EXPECT_EQ(Branches(), 3);
  EXPECT_EQ(B(11), nullptr);
  EXPECT_NE(B(12), nullptr);
  EXPECT_NE(B(13), nullptr);
  EXPECT_EQ(B(14), nullptr);
  ASSERT_EQ(ps_.MSLineCount(), 1);
  EXPECT_EQ(ps_.FirstMSLine()->GetDummyBusCount(), 2);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(MSLineProcessingTest, AtMost255DummyBusesInOneLine) {
  // The dummy-bus count is a byte of the file: the 257th record stays a parallel branch.
  for (int k = 1; k <= 257; ++k) Record(k, 0.001, 0.01, 0);
  // 256 sections need 255 dummy buses, the largest value a byte holds.
  EXPECT_EQ(ps_.ProcessMultiSectionLines(0), 255);
  ASSERT_EQ(ps_.MSLineCount(), 1);
  EXPECT_EQ(ps_.FirstMSLine()->GetDummyBusCount(), 255);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(MSLineProcessingTest, ConversionIsAskedForAndCanBeDeclined) {
  Record(1, 0.01, 0.1, 0);
  Record(2, 0.01, 0.1, 0);
  // The answer has to be queued before processing, because the question comes up during the call.
  // The line and its dummy bus are made first and survive a No.
  sink_.answers = {KyResultNo};
  ASSERT_EQ(ps_.ProcessMultiSectionLines(2), 1);
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(ps_.MSLineCount(), 1);
  EXPECT_NE(B(11), nullptr);
}

TEST(BranchTwoPortTest, ZeroImpedanceAndMissingBranches) {
  // A missing branch gives an all-zero matrix, not the identity, so chaining it would wipe out the
  // product.
  const TBranchTwoPort none = SectionTwoPort(nullptr);
  EXPECT_EQ(none.A, std::complex<float>(0));
  EXPECT_EQ(none.D, std::complex<float>(0));
  // A two-port of zero series impedance leaves no shunt admittance (no division by zero).
  TOPFSystem ps("Zero");
  TBus* a = test::AddTestBus(ps, 1);
  TBus* b = test::AddTestBus(ps, 2);
  TTRLine* line = test::AddTestLine(ps, a, b, 0.1);
  // The values are A, B, C and D. With B at 0 the end admittances cannot be found by dividing by
  // it, so they have to come out as zero, not as infinity or NaN.
  SetBranchFromTwoPort(*line, TBranchTwoPort{1, 0, std::complex<float>(0, 0.2F), 1});
  EXPECT_TRUE(std::isfinite(line->GetB()));
  EXPECT_EQ(GetFromLineShuntG(*line), 0.0);
}

}  // namespace ms_line_processing_test
}  // namespace ky
