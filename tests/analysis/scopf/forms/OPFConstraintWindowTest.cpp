// The OPF constraints window on the offscreen platform over the nine-bus case with line 5-6
// rated below its flow: the branch records by the enforcement switch and the view choices,
// the selection kept while the record set stays the same, the view kept with the case, the
// nomogram page, and the radial option's note shown once.
#include <QCheckBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTestSupport.h"
#include "analysis/scopf/OPFResultGrids.h"
#include "analysis/scopf/forms/OPFResultForms.h"
#include "case/OPFSystem.h"
#include "grids/CaseInfoDisplays.h"
#include "network/branches/TRLine.h"
#include "options/ApplicationOptions.h"
#include "options/OPFOptions.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "script/OPFNineBusCase.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace opf_constraint_window_test {

class OPFConstraintWindowTest : public ky::testing::FormsTest {
 protected:
  static void SetUpTestSuite() { RegisterAllOptionClasses(); }
  void SetUp() override {
    FormsTest::SetUp();
    previousSink_ = SetKyMessageSink(&sink_);
    RegisterOPFResultForms();
    scope_.Values().DCPFMode = true;
    disabled_ = TOPFOptions::getOPF_DisLineEnforce();
    radial_ = TLimMonOptions::getLMS_IgnoreRadial();
    ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
    ASSERT_TRUE(test::ReadNineBusOPFCase(ps_, false));
    bool changed = false;
    SolvePowerFlow(KyMethodDC, ps_, changed, true, KyCallerOPF, false, false, -1);
  }
  void TearDown() override {
    TOPFOptions::setOPF_DisLineEnforce(disabled_);
    TLimMonOptions::setLMS_IgnoreRadial(radial_);
    SetKyMessageSink(previousSink_);
    FormsTest::TearDown();
  }
  std::unique_ptr<TOPFConstraintRecList> Open(const char* key) {
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(key);
    if (!display) return nullptr;
    return std::unique_ptr<TOPFConstraintRecList>(
        static_cast<TOPFConstraintRecList*>(static_cast<QWidget*>(display->Create(nullptr, &ps_, nullptr, nullptr))));
  }
  QCheckBox* Box(TOPFConstraintRecList& window, const char* caption, int page) {
    window.Pages()->setCurrentIndex(page);
    for (QCheckBox* box : window.findChildren<QCheckBox*>(QString::fromLatin1(caption)))
      if (window.Pages()->widget(page)->isAncestorOf(box) || !window.Pages()->isAncestorOf(box)) return box;
    ADD_FAILURE() << caption;
    return nullptr;
  }

  test::TProgramCaptions captions_;
  test::TOPFOptionScope options_;
  TSolutionOptionsScope scope_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  TOPFSystem ps_{"Nine"};
  bool disabled_ = false;
  bool radial_ = false;
};

TEST_F(OPFConstraintWindowTest, TheBranchRecordsFollowTheSwitchesAndTheView) {
  TOPFOptions::setOPF_DisLineEnforce(false);
  std::unique_ptr<TOPFConstraintRecList> window = Open("BranchOPF");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QString("OPF Constraints Records"));
  EXPECT_EQ(window->Pages()->currentIndex(), TOPFConstraintRecList::Lines);
  TKyOPFLineStringGrid& grid = window->LineGrid();
  EXPECT_EQ(grid.RecordCount(), ps_.BranchCount());
  EXPECT_EQ(grid.HelpContext, 1028);

  // Only the overloaded line 5-6; twice back to the same set and selection.
  grid.SetCurrentCell(2, 4);
  const std::uint64_t all = grid.Fingerprint();
  QCheckBox* violations = Box(*window, "Only Show Limit Violations   ", 0);
  ASSERT_NE(violations, nullptr);
  violations->setChecked(true);
  ASSERT_EQ(grid.RecordCount(), 1);
  EXPECT_EQ(grid.GetRecord(1), ps_.GetBusByNumber(5)->FindBranch(ps_.GetBusByNumber(6), "1"));
  EXPECT_NE(grid.Fingerprint(), all);
  EXPECT_EQ(grid.CurrentRow(), 1);
  violations->setChecked(false);
  grid.SetCurrentCell(2, 4);
  grid.RefreshData();
  grid.RefreshData();
  EXPECT_EQ(grid.Fingerprint(), all);
  EXPECT_EQ(grid.CurrentRow(), 4);
  EXPECT_EQ(grid.RecordCount(), ps_.BranchCount());

  // Enforcement off: no records whatever the boxes say.
  violations->setChecked(true);
  Box(*window, "Disable Line/Transformer MVA Limit Enforcement  ", 0)->setChecked(true);
  EXPECT_TRUE(TOPFOptions::getOPF_DisLineEnforce());
  EXPECT_EQ(grid.RecordCount(), 0);
  violations->setChecked(false);
  EXPECT_EQ(grid.RecordCount(), 0);

  // The view outlasts the window: a new one opens with the choices and the page left.
  violations->setChecked(true);
  window->Pages()->setCurrentIndex(TOPFConstraintRecList::Interfaces);
  window->close();
  window.reset();
  EXPECT_EQ(KyOPFCaseState(ps_).ConstraintView.Page, TOPFConstraintRecList::Interfaces);
  window = std::make_unique<TOPFConstraintRecList>(nullptr, ps_, TOPFConstraintRecList::Lines);
  EXPECT_TRUE(Box(*window, "Only Show Limit Violations   ", 0)->isChecked());
}

// Without a nomogram interface its page is hidden; the interface group says so.
TEST_F(OPFConstraintWindowTest, TheNomogramPageNeedsANomogramInterface) {
  std::unique_ptr<TOPFConstraintRecList> window = Open("NomogramInterfaceOPF");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->Pages()->isTabVisible(TOPFConstraintRecList::NomogramInterfaces));
  EXPECT_EQ(window->Pages()->currentIndex(), TOPFConstraintRecList::Interfaces);
  EXPECT_EQ(window->InterfaceGrid().RecordCount(), 0);
  EXPECT_EQ(window->NomogramGrid().HelpContext, 1027);
  window->CaseChanged();
  EXPECT_FALSE(window->Pages()->isTabVisible(TOPFConstraintRecList::NomogramInterfaces));
  window->show();
  EXPECT_TRUE(window->grab().save(QString::fromStdString(::testing::TempDir() + "/opf_constraints.png")));
}

// The radial option is written at once; the user's first click shows the note, later ones
// and setting it from code do not.
TEST_F(OPFConstraintWindowTest, TheRadialNoteIsShownOnceOnTheFirstClick) {
  TLimMonOptions::setLMS_IgnoreRadial(true);
  std::unique_ptr<TOPFConstraintRecList> window = Open("BranchOPF");
  ASSERT_NE(window, nullptr);
  QCheckBox* radial = window->findChild<QCheckBox*>("Do not enforce limits on radials lines and buses");
  ASSERT_NE(radial, nullptr);
  EXPECT_TRUE(radial->isChecked());
  EXPECT_TRUE(sink_.boxes.empty());
  radial->setChecked(false);
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_FALSE(TLimMonOptions::getLMS_IgnoreRadial());
  radial->click();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].Text.find(u"\n\n"), std::u16string::npos);
  EXPECT_TRUE(TLimMonOptions::getLMS_IgnoreRadial());
  radial->click();
  EXPECT_EQ(sink_.boxes.size(), 1U);
}

}  // namespace opf_constraint_window_test
}  // namespace ky
