/*
 * Round-trips a generator's reactive capability curve and bid curve through their text blocks and
 * checks the number formatting beneath them. A round trip writes lines from gen_, drops the
 * opening tag and feeds the rest to a second device through TSubDataLineList, because reading
 * starts after that tag and ends at the closing one. Values are compared with exact float
 * equality, so a single lost digit fails.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "foundation/LocaleSettings.h"
#include "network/SubDataLineSource.h"
#include "network/SubDataNumberText.h"
#include "network/OneGenCase.h"

namespace ky {
namespace gen_sub_data_test {

using GenSubDataTest = test::OneGenCaseTest;

TEST_F(GenSubDataTest, CapabilityBlockWritesSixLinesAndReadsBackEqual) {
  // Values that two decimals cannot carry must survive the round trip.
  gen_->AddCapabilityPoint(-0.3F, 0.5F, 0.0F);
  // The arguments are minimum Mvar, maximum Mvar and then MW, whereas TGenVarLimList::AddPoint
  // takes MW first.
  gen_->AddCapabilityPoint(-0.123456F, 0.654321F, 1.0000123F);
  gen_->AddCapabilityPoint(-0.1F, 0.2F, 2.0F);
  const auto lines = gen_->WriteSubData(TGenVarLim::StaticClass(), ',', 2);
  // Two tags, one line between the opening tag and the data, and three points make six.
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines.front(), "  <SUBDATA ReactiveCapability>");
  EXPECT_EQ(lines.back(), "  </SUBDATA>");
  for (const std::string& line : lines) EXPECT_EQ(line.find(';'), std::string::npos);

  TGen copy("2", bus_, 1, 0, 2, -1, 1, 1, 0, 0.5F);
  std::vector<std::string> body(lines.begin() + 1, lines.end());
  TSubDataLineList source(body);
  ASSERT_TRUE(copy.ReadSubData(TGenVarLim::StaticClass(), source, ',', nullptr, false));
  ASSERT_EQ(copy.CapabilityPointCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const TGenVarLim* a = gen_->GetCapabilityCurve()->GetItem(i);
    const TGenVarLim* b = copy.GetCapabilityCurve()->GetItem(i);
    EXPECT_EQ(a->GetMW(), b->GetMW());
    EXPECT_EQ(a->GetMvarMin(), b->GetMvarMin());
    EXPECT_EQ(a->GetMvarMax(), b->GetMvarMax());
  }
}

TEST_F(GenSubDataTest, BidBlocksOfGeneratorAndLoadComeBackEqual) {
  // BidCurve() returns the chain's head by reference, so the assignment installs the chain on the
  // generator.
  gen_->BidCurve() = new TGenBid(gen_, 0.123457F, 10.333333F, nullptr);
  // Setting entry 2 on a chain of one extends it, which is why the load ends up with two points.
  TGenBid::SetNthMW(gen_, gen_->BidCurve(), 0.5, 2);
  TGenBid::SetNthPrice(gen_->BidCurve(), 2, 12.3456789);
  const auto lines = gen_->WriteSubData(TGenBid::StaticClass(), ',', 0);
  ASSERT_EQ(lines.size(), 5U);
  TBusLoad load("1", 1, bus_, 1, 1, 0.1F, 0, 0, 0, 0, 0, 1, 1);
  std::vector<std::string> body(lines.begin() + 1, lines.end());
  TSubDataLineList source(body);
  ASSERT_TRUE(load.ReadSubData(TGenBid::StaticClass(), source, ',', nullptr));
  ASSERT_EQ(TGenBid::ChainCount(load.GetBenefitCurve()), 2);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(TGenBid::GetNthPoint(gen_->BidCurve(), n)->GetMW(),
              TGenBid::GetNthPoint(load.GetBenefitCurve(), n)->GetMW());
    EXPECT_EQ(TGenBid::GetNthPoint(gen_->BidCurve(), n)->GetStoredPrice(),
              TGenBid::GetNthPoint(load.GetBenefitCurve(), n)->GetStoredPrice());
  }
  TGenBid::FreeGenBidList(load.BenefitCurve());
}

TEST_F(GenSubDataTest, ClassesAndRefusals) {
  EXPECT_EQ(gen_->SubDataAcceptance(TGenBid::StaticClass()), 2);
  EXPECT_EQ(gen_->SubDataAcceptance(TGenVarLim::StaticClass()), 2);
  EXPECT_EQ(gen_->SubDataAcceptance(TBus::StaticClass()), 1);
  ASSERT_EQ(TGen::StaticClass().GetSubDataClasses().size(), 2U);
  EXPECT_EQ(TGen::StaticClass().GetSubDataClasses()[0], &TGenBid::StaticClass());
  TBusLoad load("1", 1, bus_, 1, 1, 0.1F, 0, 0, 0, 0, 0, 1, 1);
  std::vector<std::string> body{"</SUBDATA>"};
  TSubDataLineList source(body);
  // The body has no data line to object to; a load takes bid blocks but not capability blocks.
  EXPECT_FALSE(load.ReadSubData(TGenVarLim::StaticClass(), source, ',', nullptr));
  // A generator without a curve writes no lines at all, not an empty pair of tags.
  EXPECT_TRUE(gen_->WriteSubData(TGenVarLim::StaticClass(), ',', 0).empty());
}

TEST_F(GenSubDataTest, ReversedLimitsAreSwapped) {
  // The fields are MW and two Mvar limits. Divided by 100, 50 and -30 become 0.5 and -0.3, and the
  // larger is stored as the maximum.
  std::vector<std::string> body{"100, 50, -30", "</SUBDATA>"};
  TSubDataLineList source(body);
  ASSERT_TRUE(gen_->ReadSubData(TGenVarLim::StaticClass(), source, ',', nullptr, false));
  ASSERT_EQ(gen_->CapabilityPointCount(), 1);
  EXPECT_FLOAT_EQ(gen_->GetCapabilityCurve()->GetItem(0)->GetMvarMax(), 0.5F);
  EXPECT_FLOAT_EQ(gen_->GetCapabilityCurve()->GetItem(0)->GetMvarMin(), -0.3F);
}


// The curves' own writers: the fewest decimals (at least two) that read back to the stored
// single, '.' whatever the locale's separator, exponent text only for values no fixed text
// carries.
TEST_F(GenSubDataTest, CurveWritersKeepEveryStoredDigit) {
  // The locale settings outlive this test, so the separator is saved here and put back on the last
  // line. A comma makes locale-dependent formatting visible in the text.
  const char saved = LocaleFormatSettings().DecimalSeparator;
  LocaleFormatSettings().DecimalSeparator = ',';
  struct Row {
    float Value;
    double Scale;
    const char* Text;  // null: only the read-back is checked
  } rows[] = {
      {0.5F, 100, "   50.00"},   {0.123456F, 100, nullptr}, {1.0000123F, 100, nullptr},
      {-0.3F, 100, "  -30.00"},  {12.3456789F, 1, nullptr}, {1e-30F, 100, nullptr},
      {3.4e38F, 1, nullptr},     {0.0F, 0, "    0.00"},
  };
  for (const Row& r : rows) {
    const std::string text = KySubDataNumberText(r.Value, r.Scale);
    if (r.Text) {
      EXPECT_EQ(text, r.Text);
    }
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    // from_chars does not skip leading blanks, so the padding has to be stepped over first. It
    // reads '.' whatever the locale.
    const std::size_t start = text.find_first_not_of(' ');
    double back = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), back);
    // The writer treats a scale of 0 as 1, and the read-back must do the same or it would divide
    // by zero.
    const double scale = r.Scale == 0 ? 1 : r.Scale;
    EXPECT_EQ(static_cast<float>(back / scale), r.Value) << text;
  }
  // Two decimals, 12.35, would read back as 0.1235, so the text grows to four. The blank pads it
  // to eight characters.
  EXPECT_EQ(KySubDataNumberText(0.123456F, 100), " 12.3456");

  TGenVarLimList curve;
  curve.AddPoint(gen_, 1.0000123F, -0.123456F, 0.654321F);
  const auto capLines = curve.WriteSubData(0, ',');
  ASSERT_EQ(capLines.size(), 4U);
  // Stopping at 100.0012 would give 1.000012, which is a different single from 1.0000123.
  EXPECT_NE(capLines[2].find("100.00123"), std::string::npos) << capLines[2];
  TGenBid* head = new TGenBid(gen_, 0.123457F, 10.333333F, nullptr);
  const auto bidLines = TGenBid::WriteSubData(head, 0, ';');
  ASSERT_EQ(bidLines.size(), 4U);
  // The MW value is multiplied by 100, while the price is written on its stored scale.
  EXPECT_EQ(bidLines[2], "   12.3457;10.333333");
  TGenBid::FreeGenBidList(head);
  LocaleFormatSettings().DecimalSeparator = saved;
}

}  // namespace gen_sub_data_test
}  // namespace ky
