// The windows of the economics grids on the offscreen platform: the explorer entries open
// the cost model windows (each listing its generators) and the curve point windows, the
// cubic window's approximation asks in its dialog, the market power form's buttons fill the
// generator grid, and the cross-compound dialog adds, refuses and removes ID pairs.
#include "analysis/economics/forms/EconomicsGridForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/economics/EconomicsGrids.h"
#include "analysis/economics/EconomicsTestCase.h"
#include "analysis/economics/MarketPower.h"
#include "analysis/economics/forms/CostCurveForms.h"
#include "case/OPFSystem.h"
#include "case/tools/CrossCompoundIDs.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/LinearModelLists.h"
#include "network/buses/SpecificObjectBid.h"
#include "support/TestMessageSinks.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace economics_grid_forms_test {

// Each test starts with a case of two units that are alike except for their cost model, so a
// difference between the windows comes from the model. Message boxes go to the sink, where a test
// reads their text and queues answers.
class EconomicsGridFormsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The captions are built after the base set-up and released before the base tear-down. Holding
    // them in an optional makes that order possible.
    captions_.emplace();
    SetKyMessageSink(&sink_);
    cubic_ = test::AddCubicUnit(ps_, 1, 0.1F, 1.0F, 20, 0.05F);
    linear_ = test::AddCubicUnit(ps_, 2, 0.1F, 1.0F, 20, 0.05F);
    linear_->SetCostModel(KyGenCostPiecewiseLinear);
    // Each point takes the next one as its last argument, and null ends the chain: 0.1 at 15, then
    // 0.5 at 25. These are the two rows the point window is expected to show.
    test::SetBidCurve(*linear_, new TGenBid(linear_, 0.1F, 15, new TGenBid(linear_, 0.5F, 25, nullptr)));
  }
  void TearDown() override {
    captions_.reset();
    FormsTest::TearDown();
  }
  // Records count from 1. The pointers come back in row order, so comparing the result checks
  // which objects are listed and in what order.
  static std::vector<TKyObject*> Rows(const TKyStringGrid& grid) {
    std::vector<TKyObject*> rows;
    for (int r = 1; r <= grid.RecordCount(); ++r) rows.push_back(grid.GetRecord(r));
    return rows;
  }

  TOPFSystem ps_{"EconomicsForms"};
  TGen* cubic_ = nullptr;
  TGen* linear_ = nullptr;
  test::TQueuedAnswerSink sink_;
  std::optional<test::TProgramCaptions> captions_;
};

TEST_F(EconomicsGridFormsTest, ExplorerEntriesOpenTheCostModelWindows) {
  struct TRow {
    int Id;
    const char* Caption;
    std::vector<TKyObject*> Gens;
  };
  const TRow rows[] = {
      {14, "Generators using Cubic Cost Models", {cubic_}},
      {15, "Generators using Linear Cost Models", {linear_}},
      {16, "Generators using Linear and Cubic Cost Models", {cubic_, linear_}},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Id);
    // The count is compared with its value before the window opens, so lists opened elsewhere do
    // not disturb the test.
    const int linearBefore = KyOpenLinearModelLists();
    std::unique_ptr<QWidget> window(KyOpenEconomicsExplorerEntry(nullptr, ps_, r.Id));
    auto* form = dynamic_cast<TKyStringGridContainerForm*>(window.get());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowTitle().startsWith(QString::fromUtf8(r.Caption))) << form->windowTitle().toStdString();
    EXPECT_EQ(Rows(form->Grid()), r.Gens);
    // Of the three entries, 15 alone raises the count. Entry 16 also lists the linear unit but
    // leaves it as it was.
    EXPECT_EQ(KyOpenLinearModelLists(), linearBefore + (r.Id == 15 ? 1 : 0));
    // The window is destroyed here, not at the end of the pass, so that the fall of the count can
    // be seen.
    window.reset();
    EXPECT_EQ(KyOpenLinearModelLists(), linearBefore);
  }
  // Folders open nothing.
  EXPECT_EQ(KyOpenEconomicsExplorerEntry(nullptr, ps_, 108), nullptr);
}

TEST_F(EconomicsGridFormsTest, PointWindowIsCaptionedWithItsClass) {
  std::unique_ptr<QWidget> window(KyOpenEconomicsExplorerEntry(nullptr, ps_, 109));
  auto* form = dynamic_cast<TSpecificObjectBidStringGridForm*>(window.get());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Generator Bid Curve")));
  // The two rows are the points of the linear unit; the cubic unit adds none.
  EXPECT_EQ(form->Grid().RecordCount(), 2);
}

TEST_F(EconomicsGridFormsTest, CubicWindowApproximatesAfterItsDialog) {
  TGenCubicCostRecList form(nullptr, ps_);
  TKyMenuItem* item = form.CostGrid().MenuItem("KYS_PMI_ApproximateNonConvexCurves");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Caption, u"Approximate Non-Convex Curves");
  // OK with "Current filter": both units on AGC pass the grid's (empty) filter.
  ky::testing::WhenModal([](QWidget* modal) {
    auto* dialog = dynamic_cast<TfrmApproxNonConvex*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->FilterButton()->setChecked(true);
    dialog->accept();
  });
  // The answer to the dialog is arranged before this call, because a modal dialog holds the call
  // until it is closed.
  item->Command();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  // Both units of the case are counted, the piecewise linear one included.
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("2 curves were analyzed."), std::string::npos);
  // Cancel: no report.
  ky::testing::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  item->Command();
  // The one box is still the report of the accepted run.
  EXPECT_EQ(sink_.boxes.size(), 1U);
}

TEST_F(EconomicsGridFormsTest, MarketPowerFormShowsValuesOnTheOutputPage) {
  TOPFSystem ps{"mp14"};
  // The reader returns an error text; an empty one means the case was read.
  ASSERT_EQ(test::ReadIEEE14OnAGC(ps), "");
  int units = 0;
  // This is the number of rows expected in the generator grid, which leaves out offline units.
  // Null entries are passed over.
  for (TGen* gen : ps.Gens()) units += gen && gen->IsOnline(false) ? 1 : 0;
  ps.FirstBranch()->SetMarketPowerSelected(true);

  TMarketPowerAnaFrm form(nullptr, ps);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Market Power Analysis Form"));
  EXPECT_EQ(form.Pages()->tabText(0), QStringLiteral("Input: Constrainted Lines"));
  // The line grid lists each branch of the case, marked or not, since this is where lines are
  // chosen.
  EXPECT_EQ(form.LineGrid().RecordCount(), ps.BranchCount());
  form.SetValuesButton()->click();
  EXPECT_EQ(form.Pages()->currentIndex(), 1);
  // One column per marked line and the balance column.
  EXPECT_EQ(form.GenGrid().ColCount(), 6 + 2);
  EXPECT_EQ(form.GenGrid().RecordCount(), units);
  // Going back to the first page lets the next check show that the analysis button changes the
  // page itself.
  form.Pages()->setCurrentIndex(0);
  form.DoAnalysisButton()->click();
  EXPECT_EQ(form.Pages()->currentIndex(), 1);
  // The six fixed columns stay. The number of the others is a result of the analysis, so it is
  // asked from the case's own run.
  EXPECT_EQ(form.GenGrid().ColCount(), 6 + KyCaseMarketPower(ps).ColumnCount());
  form.VisualizeBox()->setChecked(true);
  EXPECT_EQ(KyCaseMarketPower(ps).Visualize, 1);
}

TEST_F(EconomicsGridFormsTest, CrossCompoundDialogAddsRefusesAndRemovesPairs) {
  TCrossCompoundIDList list;
  std::string text;
  list.AddPair("H", "L", text);
  // The dialog works on the caller's list through the pointer, so the checks on the list further
  // down see its changes directly.
  TfrmCrossCompoundID dialog(nullptr, &list);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("How to identify cross-compound units"));
  ASSERT_EQ(dialog.PairList()->count(), 1);
  EXPECT_EQ(dialog.PairList()->item(0)->text(), QStringLiteral("H & L"));
  // An empty ID is refused with the message.
  dialog.FirstID()->setText(QStringLiteral("A"));
  dialog.AddButton()->click();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), "You must specify an ID for each of the two units of the cross-compound set.");
  // A new pair goes into the list, the box and the settings store.
  dialog.SecondID()->setText(QStringLiteral("B"));
  // The first box still holds "A" from the refused try, so filling the second one completes the
  // pair.
  dialog.AddButton()->click();
  ASSERT_EQ(dialog.PairList()->count(), 2);
  EXPECT_EQ(dialog.PairList()->item(1)->text(), QStringLiteral("A & B"));
  TCrossCompoundIDList stored;
  // A fresh list read from the settings shows that adding a pair stores it at once, without the
  // dialog being closed.
  stored.LoadFromSettings(KyRegistry());
  // Each pair is written as its two IDs joined by "_" and followed by "&", and "@" ends the text:
  // "H_L&", "A_B&", "@".
  EXPECT_EQ(stored.StoredText(), "H_L&A_B&@");
  // Delete: No keeps the first, Yes removes the second; All removes every further one.
  dialog.PairList()->item(0)->setSelected(true);
  dialog.PairList()->item(1)->setSelected(true);
  // The answers are used up in order, one for each selected pair: No for "H & L", Yes for "A & B".
  // The call therefore returns 1 for two selected pairs.
  sink_.answers = {KyResultNo, KyResultYes};
  EXPECT_EQ(dialog.DeleteSelected(), 1);
  EXPECT_EQ(WideToUTF8(sink_.boxes.back().Text),
            "Do you really want to remove generator ID pair 'A & B' as an identifier of cross-compound units?");
  ASSERT_EQ(dialog.PairList()->count(), 1);
  // The pair is gone from the caller's list as well as from the box.
  EXPECT_EQ(list.StoredText(), "H_L&@");
  dialog.PairList()->item(0)->setSelected(true);
  sink_.answers = {KyResultAll};
  EXPECT_EQ(dialog.DeleteSelected(), 1);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(EconomicsGridFormsTest, CostCurveOptionsOpenTheCrossCompoundDialog) {
  TfrmCostCurveOptions options(nullptr);
  // The button is disabled until this box is checked, and Qt ignores a click on a disabled button.
  options.LumpBox()->setChecked(true);
  bool opened = false;
  ky::testing::WhenModal([&opened](QWidget* modal) {
    // The type is noted while the dialog is open. It is then accepted whatever its type, so that
    // the click below can return.
    opened = dynamic_cast<TfrmCrossCompoundID*>(modal) != nullptr;
    static_cast<QDialog*>(modal)->accept();
  });
  options.HowToIdentifyButton()->click();
  EXPECT_TRUE(opened);
}

}  // namespace economics_grid_forms_test
}  // namespace ky
