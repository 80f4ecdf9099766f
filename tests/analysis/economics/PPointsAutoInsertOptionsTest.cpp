// The injection-group auto-insertion options through their fields: every text to its code
// and back, the refusal of an unknown grouping, the initialisation texts by point type.
#include <gtest/gtest.h>

#include <string>

#include "analysis/economics/PPointsAutoInsertOptionsPS.h"

namespace ky {
namespace ppoints_auto_insert_options_test {

// Drives the auto-insertion options the way a grid or a data file would, writing text to a
// numbered field and reading text back, then compares the result with the codes from the static
// getters. Those getters need no object, so the values are shared by the whole process and not
// tied to the options_ member. Each test therefore starts from the factory values and restores
// them afterwards, and within one test every write stays in force for the checks that follow.
class PPointsAutoInsertOptionsTest : public ::testing::Test {
 protected:
  // A fresh options_ member does not by itself give fresh values, so without this reset a test
  // would depend on whichever ran before it.
  void SetUp() override { TPPointsAutoInsertOptions::ClassInfo().initFieldsFromFactory(); }
  void TearDown() override { TPPointsAutoInsertOptions::ClassInfo().initFieldsFromFactory(); }
  std::string Get(std::uint16_t field, int location = 0) { return options_.SGGetField(field, location, 8, 2); }
  bool Put(std::uint16_t field, const std::string& text, int location = 0) {
    return options_.PutData(field, text, "", location);
  }
  TPPointsAutoInsertOptionsPS options_;
};

TEST_F(PPointsAutoInsertOptionsTest, EveryTextMapsToItsCodeAndBack) {
  EXPECT_EQ(options_.objectName(), "PPointsAutoInsertOptionsPS");
  EXPECT_EQ(Get(1318), "INJGRP:");
  EXPECT_EQ(Get(371), "SPECIFIED PRESENT");  // factory: present value of generators
  struct TRow {
    std::uint16_t Field;
    const char* Entered;
    const char* Shown;
    int (*Code)();
    int Expected;
  };
  // The rows run in order on the same shared values. The entries expecting code 0 follow nonzero
  // ones, so they prove a real change and not just the starting state. The 292 rows end on GEN,
  // which the 371 rows need for their generator texts. The final "x" is accepted but leaves the 12
  // from the row before.
  const TRow rows[] = {
      {1316, " zone ", "Zone", &TPPointsAutoInsertOptions::getGroupBy, 1},
      {1316, "SUPERAREA", "SuperArea", &TPPointsAutoInsertOptions::getGroupBy, 2},
      {1316, "Owner", "Owner", &TPPointsAutoInsertOptions::getGroupBy, 3},
      {1316, "customfloat", "CUSTOMFLOAT", &TPPointsAutoInsertOptions::getGroupBy, 4},
      {1316, "Area", "Area", &TPPointsAutoInsertOptions::getGroupBy, 0},
      {1241, "names", "NAMES", &TPPointsAutoInsertOptions::getBusIdentifier, 1},
      {1241, "BOTH", "BOTH", &TPPointsAutoInsertOptions::getBusIdentifier, 2},
      {1241, "Numbers", "NUMBERS", &TPPointsAutoInsertOptions::getBusIdentifier, 0},
      {292, "load", "LOAD", &TPPointsAutoInsertOptions::getPPntType, 1},
      {292, "SHUNT", "SHUNT", &TPPointsAutoInsertOptions::getPPntType, 4},
      {292, "InjectionGroup", "INJECTIONGROUP", &TPPointsAutoInsertOptions::getPPntType, 6},
      {292, "anything", "GEN", &TPPointsAutoInsertOptions::getPPntType, 0},
      {371, "max gen inc", "MAX GEN INC", &TPPointsAutoInsertOptions::getPPntPFInit, 2},
      {371, "MAX GEN DEC", "MAX GEN DEC", &TPPointsAutoInsertOptions::getPPntPFInit, 3},
      {371, "MAX GEN MW", "MAX GEN MW", &TPPointsAutoInsertOptions::getPPntPFInit, 4},
      {371, "SPECIFIED FLOAT", "SPECIFIED FLOAT", &TPPointsAutoInsertOptions::getPPntPFInit, 5},
      {371, "SPECIFIED", "SPECIFIED VALUE", &TPPointsAutoInsertOptions::getPPntPFInit, 0},
      {371, "specified present", "SPECIFIED PRESENT", &TPPointsAutoInsertOptions::getPPntPFInit, 1},
      {1320, "12", "12", &TPPointsAutoInsertOptions::getStartAt, 12},
      {1320, "x", "12", &TPPointsAutoInsertOptions::getStartAt, 12},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.Field << " '" << r.Entered << "'");
    // Surrounding blanks and letter case are ignored on entry, and the text read back has its own
    // fixed spelling: " zone " returns as "Zone".
    EXPECT_TRUE(Put(r.Field, r.Entered));
    EXPECT_EQ(r.Code(), r.Expected);
    EXPECT_EQ(Get(r.Field), r.Shown);
  }
  // The unlinked point types read with their suffix.
  EXPECT_EQ(TPPointsAutoInsertOptionsPS::PointTypeText(3), "LOAD UNLINKED");
  EXPECT_EQ(TPPointsAutoInsertOptionsPS::PointTypeText(7), "INJECTIONGROUP UNLINKED");
  // The first argument is the point type and the second the initialisation code. Code 3 reads MAX
  // GEN DEC for a generator but has no text for type 4, SHUNT, while code 1 keeps its generator
  // text for type 5.
  EXPECT_EQ(TPPointsAutoInsertOptionsPS::PFInitText(4, 3), "");
  EXPECT_EQ(TPPointsAutoInsertOptionsPS::PFInitText(5, 1), "SPECIFIED PRESENT");
}

TEST_F(PPointsAutoInsertOptionsTest, UnknownGroupingIsRefusedAndLoadMWSwitchesThePointType) {
  ASSERT_TRUE(Put(1316, "Zone"));
  // A refused entry must leave the earlier choice alone, so code 1 from "Zone" is still there
  // afterwards.
  EXPECT_FALSE(Put(1316, "Substation"));
  EXPECT_EQ(TPPointsAutoInsertOptions::getGroupBy(), 1);
  // An unknown bus identifier is taken and changes nothing.
  EXPECT_TRUE(Put(1241, "LABELS"));
  EXPECT_EQ(TPPointsAutoInsertOptions::getBusIdentifier(), 0);
  ASSERT_TRUE(Put(292, "SHUNT"));
  // The same field can change the point type as a side effect: LOAD MW moves SHUNT to LOAD, and
  // Specified Present then moves LOAD to GEN. Code that sets both fields has to mind the order.
  ASSERT_TRUE(Put(371, " load mw "));
  EXPECT_EQ(Get(292), "LOAD");
  EXPECT_EQ(Get(371), "LOAD MW");
  ASSERT_TRUE(Put(371, "Specified Present"));
  EXPECT_EQ(Get(292), "GEN");
}

TEST_F(PPointsAutoInsertOptionsTest, UseFieldLocationsAreIndependentAndFlagsToggle) {
  // Location 1 is written first, so the untouched location 0 still reads 0. Writing location 0
  // afterwards must not disturb the 7.
  ASSERT_TRUE(Put(1321, "7", 1));
  EXPECT_EQ(Get(1321, 0), "0");
  EXPECT_EQ(Get(1321, 1), "7");
  ASSERT_TRUE(Put(1321, "3", 0));
  EXPECT_EQ(Get(1321, 1), "7");
  EXPECT_TRUE(Put(1321, "9", 2));  // taken, nothing changes
  EXPECT_EQ(TPPointsAutoInsertOptions::getUseField(1), 7);
  int highest = 0;
  EXPECT_NE(options_.Class().SGGetFieldAvail(1321, 1, highest, nullptr).find(u" for PF value"), std::u16string::npos);
  // The text for no is padded with a blank to the three characters of YES, so comparisons must
  // include it.
  EXPECT_EQ(Get(1317), "NO ");
  ASSERT_TRUE(Put(1317, "YES"));
  EXPECT_EQ(Get(1317), "YES");
  ASSERT_TRUE(Put(294, "0.25"));
  // The last two arguments are width and decimals: 0.25 with three decimals takes five characters
  // and gets one leading blank to fill six.
  EXPECT_EQ(options_.SGGetField(294, 0, 6, 3), " 0.250");
  EXPECT_EQ(options_.EnterAuthorityLevel(1318, 0), 1000);
}

}  // namespace ppoints_auto_insert_options_test
}  // namespace ky
