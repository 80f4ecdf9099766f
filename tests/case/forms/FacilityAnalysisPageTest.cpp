// The facility analysis page on the offscreen platform: an incomplete graph with its
// messages, and a cut of two parallel lines with its paths.
#include "case/forms/FacilityAnalysisPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "grids/BranchGrids.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace facility_analysis_page_test {

// External bus 1, study bus 2, facility bus 3; lines 1-2 and two circuits 1-3.
class FacilityAnalysisPageTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink_);
    for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n);
    test::AddTestLine(ps_, B(1), B(2), 0.1);
    test::AddTestLine(ps_, B(1), B(3), 0.1);
    auto* second = new TTRLine(B(1), B(3), "2", 1, KyBranchDeviceLine);
    second->SetX(0.1);
    ps_.InsertBranch(second);
    B(1)->SetExternal(true);
  }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  test::TQueuedAnswerSink sink_;
  TOPFSystem ps_{"Facility"};
};

TEST_F(FacilityAnalysisPageTest, AnIncompleteGraphSaysWhy) {
  TFacilityAnalysisPage page(nullptr, ps_);
  EXPECT_FALSE(page.FindButton()->isEnabled());
  EXPECT_EQ(page.Status()->text(), QString("Graph structure incomplete"));
  EXPECT_TRUE(sink_.boxes.empty());  // quiet on creation
  B(1)->SetSelected(true);           // external and selected: a conflict, and no facility
  page.BuildGraph(true);
  EXPECT_EQ(sink_.boxes.size(), 3U);  // no external bus, no facility, a conflict
  EXPECT_EQ(page.ExternalCount()->text(), QString(" 0"));
}

TEST_F(FacilityAnalysisPageTest, TwoParallelLinesAreTheCut) {
  B(3)->SetSelected(true);
  TFacilityAnalysisPage page(nullptr, ps_);
  ASSERT_TRUE(page.FindButton()->isEnabled());
  EXPECT_EQ(page.FacilityCount()->text(), QString(" 1"));
  page.FindButton()->click();
  EXPECT_EQ(page.Status()->text(), QString("Min Cut Found"));
  // The cut-line grid shows the two circuits themselves.
  ASSERT_EQ(page.CutGrid()->CutLines().size(), 2U);
  EXPECT_EQ(page.CutGrid()->CutLines()[0]->GetCircuit(), "1");
  EXPECT_EQ(page.CutGrid()->CutLines()[1]->GetCircuit(), "2");
  EXPECT_EQ(page.CutGrid()->RecordCount(), 2);
  EXPECT_EQ(page.Paths()->toPlainText().count("PATH"), 2);
  EXPECT_TRUE(page.Paths()->isHidden());
  page.ShowPathsButton()->click();
  EXPECT_FALSE(page.Paths()->isHidden());
  EXPECT_EQ(page.ShowPathsButton()->text(), QString("Hide Paths"));
}

}  // namespace facility_analysis_page_test
}  // namespace ky
