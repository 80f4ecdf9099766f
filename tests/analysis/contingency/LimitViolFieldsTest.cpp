// The fields of limit violation records: what each location shows or leaves blank, the
// comparison columns, and what can be written back.
#include <gtest/gtest.h>

#include <string>

#include "analysis/contingency/CTGActionCase.h"
#include "case/contingency/LimitViol.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace limit_viol_fields_test {

// Field numbers handed to SGGetField, SGGetValue and PutData. They are literals here, so a field
// renumbered in the program needs the same change in this list.
constexpr std::uint16_t kBusNum = 1, kBusName = 2, kLineCircuit = 118, kLinePTDF = 149, kLimViolID = 247,
                        kLimViolCat = 248, kLimViolLimit = 249, kLimViolValue = 250, kLimViolPct = 313,
                        kLimitCompare = 429, kValueCompare = 430, kPctCompare = 431, kPctDiff = 434,
                        kValueDiff = 433, kSelected = 505;

class LimitViolFieldsTest : public ::testing::Test {
 protected:
  // Appends a record on branch 5-6, measured at its from bus with direction 1. The constructor
  // links it in at chain_.Tail(), which is why the tests keep bare pointers and delete nothing.
  TLimitViol* Branch(std::uint8_t kind, float value, float limit) {
    return new TLimitViol(&c_.ps, c_.l56, c_.l56->GetFromBus(), 1, kind, value, limit, chain_.Tail());
  }
  // Bus 4 is passed both as the element and as the violating bus, with direction 0, since a bus
  // record has no flow direction.
  TLimitViol* Bus(std::uint8_t kind, float value, float limit) {
    return new TLimitViol(&c_.ps, c_.Bus(4), c_.Bus(4), 0, kind, value, limit, chain_.Tail());
  }
  // Trimmed, so expectations need not repeat column padding. A test that is about the padding
  // calls SGGetField directly.
  static std::string Text(const TLimitViol& v, std::uint16_t f, int location) {
    return TrimCopy(v.SGGetField(f, location, 0, 2));
  }
  // The value itself is dropped; only the valid flag counts. This tells a field that is not
  // available from one that shows zero.
  static bool Available(const TLimitViol& v, std::uint16_t f, int location) {
    bool valid = false;
    v.SGGetValue(f, location, 0, valid);
    return valid;
  }

  test::TProgramCaptions captions_;
  // Declared before chain_, so it is destroyed after it: the records point at buses and branches
  // of this case.
  test::TCTGActionCase c_;
  TLimitViolChain chain_;
};

TEST_F(LimitViolFieldsTest, LocationsShowTheEndsOfABranchTheBusOfABusAndTheNameOfAnInterface) {
  const TLimitViol* b = Branch(lv_kind::BranchMVA, 120, 100);
  EXPECT_EQ(Text(*b, kBusNum, 0), "5");
  EXPECT_EQ(Text(*b, kBusNum, 1), "6");
  EXPECT_EQ(Text(*b, kLineCircuit, 0), TrimCopy(c_.l56->GetCircuit()));
  EXPECT_EQ(Text(*b, kLimViolPct, 0), "120.00");
  const TLimitViol* v = Bus(lv_kind::VoltLow, 0.9F, 0.95F);
  EXPECT_EQ(Text(*v, kBusNum, 0), "4");
  EXPECT_EQ(Text(*v, kBusNum, 1), "");
  EXPECT_EQ(Text(*v, kLineCircuit, 0), "");
  // An interface has no violating bus, so null is passed. Its name comes back in the bus name
  // field, padded to 12 characters, while the bus number is blank and not available.
  const TLimitViol* i = new TLimitViol(&c_.ps, c_.tie, nullptr, 0, lv_kind::Interface, 50, 40, chain_.Tail());
  EXPECT_EQ(i->SGGetField(kBusName, 0, 0, 0), "Tie 'A'     ");
  EXPECT_EQ(Text(*i, kBusNum, 0), "");
  EXPECT_FALSE(Available(*i, kBusNum, 0));
  // rfind with position 0 is a test for the start of the text. Location 1 opens with the kind
  // word, location 2 gives the branch label alone.
  EXPECT_EQ(Text(*b, kLimViolID, 1).rfind("BMVA ", 0), 0u);
  EXPECT_EQ(Text(*b, kLimViolID, 2), "L56");
}

TEST_F(LimitViolFieldsTest, PercentOfAVoltageIsBlankUnlessItIsAChange) {
  TLimitViol* v = Bus(lv_kind::VoltLow, 0.9F, 0.95F);
  v->BaseCaseValue = 1.0F;
  EXPECT_FALSE(Available(*v, kLimViolPct, 0));
  EXPECT_EQ(Text(*v, kLimViolPct, 0), "");
  // With the flag on, percent is taken against the base-case value and not the limit: 0.9 / 1.0
  // gives 90.00, where 0.9 / 0.95 would give 94.74. Location 1 shows the size of the change,
  // 10.00.
  v->SetFlag(TLimitViol::kIsChange, true);
  EXPECT_EQ(Text(*v, kLimViolPct, 0), "90.00");
  EXPECT_EQ(Text(*v, kLimViolPct, 1), "10.00");
  EXPECT_EQ(Text(*v, kLimViolCat, 0).rfind("Change ", 0), 0u);
  // The base-case value shows even when none was recorded.
  TLimitViol* w = Bus(lv_kind::VoltHigh, 1.1F, 1.05F);
  EXPECT_EQ(Text(*w, kLimViolValue, 2), "0.00");
  // Disconnected buses show neither value nor limit; dV/dQ no limit.
  const TLimitViol* dead = Bus(lv_kind::Disconnected, 0, 0);
  EXPECT_FALSE(Available(*dead, kLimViolValue, 0));
  EXPECT_FALSE(Available(*dead, kLimViolLimit, 0));
  const TLimitViol* dvdq = Bus(lv_kind::DVDQ, 0.2F, 0);
  EXPECT_TRUE(Available(*dvdq, kLimViolValue, 0));
  EXPECT_FALSE(Available(*dvdq, kLimViolLimit, 0));
}

TEST_F(LimitViolFieldsTest, ComparisonColumnsReadThePartnerOrTheRecordItself) {
  TLimitViol* own = Branch(lv_kind::BranchMVA, 120, 100);
  TLimitViol* partner = Branch(lv_kind::BranchMVA, 105, 100);
  EXPECT_FALSE(Available(*own, kLimitCompare, 0));
  EXPECT_EQ(Text(*own, kPctDiff, 0), "120.00");  // no partner: its own percent
  // With a partner, the compare columns read the partner and the differences are own minus
  // partner: 120 - 105 = 15, in value and in percent alike because both limits are 100.
  own->ComparePartner = partner;
  EXPECT_EQ(Text(*own, kValueCompare, 0), "105.00");
  EXPECT_EQ(Text(*own, kValueDiff, 0), "15.00");
  EXPECT_EQ(Text(*own, kPctCompare, 0), "105.00");
  EXPECT_EQ(Text(*own, kPctDiff, 0), "15.00");
  TLimitViol* listed = Branch(lv_kind::BranchMVA, 110, 100);
  // A record from the compare list stands on the other side. Its numbers appear in the compare
  // columns, its own columns are not available, and the difference counts the missing side as
  // zero: 0 - 110 = -110.
  listed->SetFlag(TLimitViol::kFromCompareList, true);
  EXPECT_EQ(Text(*listed, kLimitCompare, 0), "100.00");
  EXPECT_EQ(Text(*listed, kPctDiff, 0), "-110.00");
  EXPECT_FALSE(Available(*listed, kLimViolValue, 0));
  EXPECT_FALSE(Available(*listed, kLimViolPct, 0));
}

TEST_F(LimitViolFieldsTest, WrittenValuesAreReadInTheDisplayUnit) {
  std::string message;
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(1, message));
  TLimitViol* b = Branch(lv_kind::BranchMVA, 0.4F, 0.3F);
  // The text is in the display unit and is divided by 1000 for storage: 500 is kept as 0.5 and
  // shown as 500.00 again.
  EXPECT_TRUE(b->PutData(kLimViolLimit, "500", 0));
  EXPECT_FLOAT_EQ(b->Limit, 0.5F);
  EXPECT_EQ(Text(*b, kLimViolLimit, 0), "500.00");
  // Text that is no number still returns true but leaves the stored limit alone, so the return
  // value does not tell whether anything changed.
  EXPECT_TRUE(b->PutData(kLimViolLimit, "lots", 0));
  EXPECT_FLOAT_EQ(b->Limit, 0.5F);
  ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(0, message));
  // Amperes are not powers.
  TLimitViol* a = Branch(lv_kind::BranchAmp, 400, 300);
  a->PutData(kLimViolValue, "450", 0);
  EXPECT_FLOAT_EQ(a->Value, 450);
  // The base-case value and the sensitivities set their flags on first write.
  EXPECT_TRUE(a->PutData(kLimViolValue, "380", 2));
  EXPECT_TRUE(a->HasBaseCaseValue());
  EXPECT_FALSE(Available(*a, kLinePTDF, 0));
  // A leftover value while the flag is off. "none" keeps the flag off; the first real PTDF sets it
  // and clears this 7 to 0. Later writes touch only their own location, so 0.5 at location 1
  // leaves the PTDF at 0.25.
  a->OTDF = 7;
  a->PutData(kLinePTDF, "none", 0);
  EXPECT_FALSE(a->HasPTDF());
  a->PutData(kLinePTDF, "0.25", 0);
  EXPECT_TRUE(a->HasPTDF());
  EXPECT_FLOAT_EQ(a->PTDF, 0.25F);
  EXPECT_FLOAT_EQ(a->OTDF, 0);
  a->PutData(kLinePTDF, "0.5", 1);
  EXPECT_FLOAT_EQ(a->PTDF, 0.25F);
  EXPECT_FLOAT_EQ(a->OTDF, 0.5F);
  // Selected is the element's.
  a->PutData(kSelected, "YES", 0);
  EXPECT_TRUE(c_.l56->GetSelected());
  EXPECT_EQ(a->SGGetField(kSelected, 0, 0, 0), "YES");
}

TEST_F(LimitViolFieldsTest, AnIDWrittenBackRetargetsTheRecordAndABadOneChangesNothing) {
  TLimitViol* v = Branch(lv_kind::BranchMVA, 120, 100);
  EXPECT_TRUE(v->PutData(kLimViolID, "VLOW 4", 1));
  EXPECT_EQ(v->Kind, lv_kind::VoltLow);
  EXPECT_EQ(v->Element, c_.Bus(4));
  test::TQueuedAnswerSink sink;
  // The sink catches the message box of the refused text. It is a local object, so the saved sink
  // goes back before the test ends, and the one expected box is counted afterwards.
  IKyMessageSink* const saved = SetKyMessageSink(&sink);
  v->PutData(kLimViolID, "NOTAKIND 5", 1);
  SetKyMessageSink(saved);
  EXPECT_EQ(v->Kind, lv_kind::VoltLow);
  EXPECT_EQ(v->Element, c_.Bus(4));
  EXPECT_EQ(sink.boxes.size(), 1u);
}

}  // namespace limit_viol_fields_test
}  // namespace ky
