// The rules between the contingency options and the analysis window's option pages: the
// round trip, the base-case re-reporting choices, the voltage unit, the coupled thresholds,
// the bus identifiers and the reference-case mode.
#include <gtest/gtest.h>

#include "analysis/contingency/CTGOptionPages.h"
#include "grids/CaseGridTestSupport.h"
#include "options/CTGOptions.h"

namespace ky {
namespace ctg_option_pages_test {

using namespace case_grid_test;
using O = TCTGOptions;

// Passes option-page controls to and from the process-wide contingency options.
// LoadCTGOptionControls fills a plain struct from the options, a test edits it, and
// ApplyCTGOptionControls writes it back and returns the texts of refused values. The
// reference-case mode travels beside the struct as an int that the test owns. Since the options
// outlive a test, the fixture copies their values before each one and restores them afterwards.
// The unit, coupling and reference-mode helpers are tested on local values, without load or apply.
class CTGOptionPagesTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    saved_ = O::Values();
  }
  void TearDown() override {
    O::SetValues(saved_);
    CaseGridTest::TearDown();
  }
  TCTGDefaults saved_;
};

TEST_F(CTGOptionPagesTest, LoadingAndApplyingChangesNoOptionAndTheVoltagesShowInTheirUnit) {
  std::string message;
  O::setCTG_WhatToDoWithBC(2, message);
  O::setCTG_WhatToDoWithBCFlag(3, true);  // percent
  O::setCTG_BCThreshold(1, 0, 0.05, message);
  O::setCTG_BCThreshold(0, 0, 10, message);
  O::setCTG_ReportIDBusBy(3, true);
  // The stored values are read back after the setters have run, so thresholds this test leaves
  // alone are held to their present values too.
  float before[4][3];
  for (int kind = 0; kind < 4; ++kind)
    for (int location = 0; location < 3; ++location) before[kind][location] = O::getCTG_BCThreshold(kind, location);
  int mode = 1;
  TCTGOptionControls c = LoadCTGOptionControls(*ps_, mode);
  EXPECT_EQ(c.BaseCaseReporting, 2);
  EXPECT_NEAR(c.Thresholds[KyCTGThresholdLowVolt][KyCTGCriteria], 5.0, 1e-5);  // 0.05 pu as 5 %
  EXPECT_NEAR(c.Thresholds[KyCTGThresholdFlows][KyCTGCriteria], 10.0, 1e-5);   // flows never scaled
  EXPECT_EQ(c.BusIdentifier, 3);
  EXPECT_TRUE(c.BusIdentifierNominalVoltage);
  EXPECT_EQ(c.ReferenceItem, 1);
  ApplyCTGOptionControls(c, *ps_, mode);
  EXPECT_EQ(mode, 1);
  // One stored number carries both bus controls: identifier 3 with the nominal voltage ticked
  // reads back as 7.
  EXPECT_EQ(O::getCTG_ReportIDBusBy(), 7);
  for (int kind = 0; kind < 4; ++kind)
    for (int location = 0; location < 3; ++location)
      EXPECT_NEAR(O::getCTG_BCThreshold(kind, location), before[kind][location], 1e-6) << kind << " " << location;
}

TEST_F(CTGOptionPagesTest, TheBaseCaseChoiceDecidesTheCriteriaWritten) {
  int mode = 3;
  TCTGOptionControls c = LoadCTGOptionControls(*ps_, mode);
  // 1.5 differs from what choices 0 and 1 write, so a criteria value left unreplaced would show.
  for (auto& kind : c.Thresholds) kind[KyCTGCriteria] = 1.5;
  struct TCase {
    int Choice;
    double Criteria;
  };
  for (const TCase& t : {TCase{0, 99999.9}, TCase{1, 0.0}, TCase{2, 1.5}}) {
    SCOPED_TRACE(t.Choice);
    c.BaseCaseReporting = t.Choice;
    // With percent on, an entered 1.5 would be stored as 0.015 for the voltage kinds and miss the
    // expected 1.5.
    c.VoltageInPercent = false;
    ApplyCTGOptionControls(c, *ps_, mode);
    EXPECT_EQ(O::getCTG_WhatToDoWithBC(), t.Choice);
    for (int kind = 0; kind < 4; ++kind) EXPECT_NEAR(O::getCTG_BCThreshold(kind, 0), t.Criteria, 1e-2) << kind;
  }
}

TEST_F(CTGOptionPagesTest, SwitchingTheVoltageUnitRescalesAndLimitsTheSixVoltageThresholds) {
  TCTGOptionControls c;
  c.Thresholds[KyCTGThresholdLowVolt] = {0.05, 0.01, 1.5};
  c.Thresholds[KyCTGThresholdHighVolt] = {0.1, 0.02, 3.0};
  c.Thresholds[KyCTGThresholdFlows] = {10, 5, 50};
  SwitchCTGVoltageUnit(c, true);
  EXPECT_NEAR(c.Thresholds[KyCTGThresholdLowVolt][0], 5, 1e-9);
  EXPECT_NEAR(c.Thresholds[KyCTGThresholdLowVolt][2], 150, 1e-9);
  EXPECT_NEAR(c.Thresholds[KyCTGThresholdHighVolt][2], 200, 1e-9);  // limited to 200 %
  EXPECT_NEAR(c.Thresholds[KyCTGThresholdFlows][0], 10, 1e-9);
  // The limit is lossy: 3.0 became 300, was cut to 200, and returns as 2 instead of 3.
  SwitchCTGVoltageUnit(c, false);
  EXPECT_NEAR(c.Thresholds[KyCTGThresholdLowVolt][0], 0.05, 1e-9);
  EXPECT_NEAR(c.Thresholds[KyCTGThresholdHighVolt][2], 2, 1e-9);
  // Never report below: the criteria and always-report thresholds are raised to it.
  c.NeverLess = true;
  // The middle entry is the never-less threshold, so 10 and 15 on either side must both rise to
  // 20.
  c.Thresholds[KyCTGThresholdFlows] = {10, 20, 15};
  CoupleCTGThresholds(c);
  EXPECT_EQ(c.Thresholds[KyCTGThresholdFlows][KyCTGCriteria], 20);
  EXPECT_EQ(c.Thresholds[KyCTGThresholdFlows][KyCTGAlwaysMore], 20);
}

TEST_F(CTGOptionPagesTest, TheReferenceItemSetsTheModeAndAskingKeepsWhatIsAlwaysDone) {
  struct TCase {
    int Item;
    int Mode;
    int After;
  };
  // Item 2 keeps the lowest bit of the old mode: 0 becomes 2, while 1 and 3 both become 3. Items 0
  // and 1 replace the mode whatever it was.
  for (const TCase& t : {TCase{0, 3, 0}, TCase{1, 2, 1}, TCase{2, 0, 2}, TCase{2, 1, 3}, TCase{2, 3, 3}})
    EXPECT_EQ(CTGReferenceModeOfItem(t.Item, t.Mode), t.After) << t.Item << " " << t.Mode;
  EXPECT_EQ(CTGReferenceItemOfMode(3), 2);
  EXPECT_EQ(CTGReferenceItemOfMode(0), 0);
}

TEST_F(CTGOptionPagesTest, ReportingAllWritesEveryContentButTheOptionSettings) {
  int mode = 3;
  TCTGOptionControls c = LoadCTGOptionControls(*ps_, mode);
  c.ReportAll = true;
  // With every box cleared, a content that is reported afterwards can only come from ReportAll.
  c.ReportContents.fill(false);
  ApplyCTGOptionControls(c, *ps_, mode);
  EXPECT_FALSE(O::getCTG_ReportOptionSettings());
  EXPECT_TRUE(O::getCTG_ReportCaseSummary());
  EXPECT_TRUE(O::getCTG_ReportBusVoltageExtremes());
  // Loaded back, the content boxes are clear while "All" is ticked.
  c = LoadCTGOptionControls(*ps_, mode);
  EXPECT_TRUE(c.ReportAll);
  EXPECT_FALSE(c.ReportContents[3]);
  // A refused value keeps the option and its text is answered once: no violations per type
  // and negative thresholds are refused.
  EXPECT_EQ(ApplyCTGOptionControls(c, *ps_, mode), std::vector<std::string>{});
  const int kept = O::getCTG_ReportMaxVioPerType();
  c.MaxViolationsPerType = 0;
  c.Thresholds[KyCTGThresholdFlows][KyCTGNeverLess] = -1;
  c.Thresholds[KyCTGThresholdFlows][KyCTGAlwaysMore] = -1;
  const std::vector<std::string> refusals = ApplyCTGOptionControls(c, *ps_, mode);
  EXPECT_EQ(O::getCTG_ReportMaxVioPerType(), kept);
  // Three values are refused but two texts come back, because both negative thresholds share one
  // text. The thresholds answer first, which puts the violation count at index 1.
  ASSERT_EQ(refusals.size(), 2U);
  EXPECT_EQ(refusals[1], "The maximum number of violations to report for each type must be greater than 0");
}

}  // namespace ctg_option_pages_test
}  // namespace ky
