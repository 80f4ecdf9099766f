// A whole case copied through a memory stream.
#include <gtest/gtest.h>

#include "files/CaseCopy.h"
#include "files/NativeCaseFixture.h"
#include "network/buses/Gen.h"

namespace ky {
namespace case_copy_test {

TEST(CaseCopy, TheCopyHoldsEveryElementWithItsKeysAndFields) {
  TOPFSystem source("Source");
  test::BuildEveryKindCase(source);
  std::string error;
  std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(source, &error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(copy->GetModelName(), "Source");
  EXPECT_EQ(copy->BusCount(), source.BusCount());
  EXPECT_EQ(copy->GenCount(), source.GenCount());
  EXPECT_EQ(copy->BranchCount(), source.BranchCount());
  EXPECT_EQ(copy->GetSysFreqModel(), 1);
  for (const std::string& d : test::FieldDifferences(test::CaseFieldTexts(source),
                                                     test::CaseFieldTexts(*copy),
                                                     test::kTransformerControlState))
    ADD_FAILURE() << d;

  // The copy is the copy's own: a change to the source leaves it.
  source.GetGenByBusAndID(1, "1")->SetMW(0.5F);
  EXPECT_NE(copy->GetGenByBusAndID(1, "1")->GetMW(false), source.GetGenByBusAndID(1, "1")->GetMW(false));
  EXPECT_NE(copy->GetBusByNumber(1), source.GetBusByNumber(1));
}

TEST(CaseCopy, ACaseThatCannotBeWrittenGivesNoCopy) {
  TOPFSystem source("Source");
  test::BuildEveryKindCase(source);
  source.Description() = {std::string(70000, 'x')};  // longer than a header line holds
  std::string error;
  EXPECT_EQ(CopyCaseThroughStream(source, &error), nullptr);
  EXPECT_NE(error.find("description"), std::string::npos) << error;
}

// The number of title lines at the head of the description travels with the case; a count
// beyond the description comes back bounded by it.
TEST(CaseCopy, TheTitleLineCountTravelsWithTheDescription) {
  for (const auto& [count, expected] : {std::pair{2, 2}, std::pair{9, 4}}) {
    TOPFSystem source("Source");
    source.Description() = {"first", "second", "[comments]", "a comment"};
    source.SetTitleLineCount(count);
    std::string error;
    std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(source, &error);
    ASSERT_NE(copy, nullptr) << error;
    EXPECT_EQ(copy->GetTitleLineCount(), expected);
  }
}

}  // namespace case_copy_test
}  // namespace ky
