// The reserve pages on the offscreen platform: the offer page's defaults, enabling rules and
// store; the requirement page's curves, refusal of a rising curve and results table.
#include "analysis/economics/forms/ReservePageForms.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace reserve_page_forms_test {

// Adds nothing to FormsTest; it gives the tests below a suite name of their own.
class ReservePageFormsTest : public ky::testing::FormsTest {};

TEST_F(ReservePageFormsTest, OfferPageDefaultsEnablingAndStore) {
  QWidget sheet;
  TfrmOPFReserveBids page(&sheet);
  // These values are read before any control is touched, so they are the page's own defaults. The
  // result text is empty because no generator has been loaded; the reloaded page at the end shows
  // 0.00 instead.
  EXPECT_DOUBLE_EQ(page.RegPrice()->value(), 5);
  EXPECT_DOUBLE_EQ(page.SpinPrice()->value(), 4);
  EXPECT_DOUBLE_EQ(page.SuppPrice()->value(), 4);
  EXPECT_DOUBLE_EQ(page.RegMaxUp()->value(), 10);
  EXPECT_DOUBLE_EQ(page.SpinMax()->value(), 10);
  EXPECT_TRUE(page.RegUpResult()->text().isEmpty());
  EXPECT_FALSE(page.RegPrice()->isEnabled());
  EXPECT_FALSE(page.SpinPrice()->isEnabled());
  // Supplemental available and spinning not: the contingency controls are enabled.
  page.SuppAvailable()->setChecked(true);
  EXPECT_TRUE(page.SpinPrice()->isEnabled());
  EXPECT_TRUE(page.RegulatingBox()->isEnabled());
  page.RegAvailable()->setChecked(true);
  EXPECT_TRUE(page.RegPrice()->isEnabled());

  TOPFSystem ps{"Offer"};
  TGen* gen = test::AddTestGen(ps, test::AddTestBus(ps, 1), "1", 0.5F);
  page.RegPrice()->setValue(7.5);
  // The spinning box is left unticked, yet its limit must still reach the generator. The page's 25
  // is stored as 0.25, a hundredth of what is shown.
  page.SpinMax()->setValue(25);
  page.Store(gen);
  EXPECT_TRUE(gen->GetReserveAvailable(KyReserveRegulating));
  EXPECT_TRUE(gen->GetReserveAvailable(KyReserveSupplemental));
  EXPECT_FLOAT_EQ(gen->GetReservePrice(KyReserveRegulating), 7.5F);
  EXPECT_NEAR(gen->GetReserveMax(KyReserveSpinning), 0.25, 1e-6);
  // A second page starts with a spinning limit of 10, so reading 25 from it proves the value came
  // back from the generator and not from the first page's controls.
  TfrmOPFReserveBids again(nullptr);
  again.Load(gen);
  EXPECT_DOUBLE_EQ(again.SpinMax()->value(), 25);
  EXPECT_EQ(again.RegUpResult()->text(), QStringLiteral("0.00"));
}

TEST_F(ReservePageFormsTest, RequirementPageRefusesARisingCurveAndShowsResults) {
  test::TQueuedAnswerSink sink;
  SetKyMessageSink(&sink);
  TOPFSystem ps{"Requirement"};
  test::AddTestBus(ps, 1);
  TArea* area = ps.GetAreaByNumber(1);
  TOPFReserveMarketConstraint& record = area->ReserveConstraint();
  // The points form a linked list whose price falls from 50 to 40 as the quantity grows. The
  // stored 0.2 of the second point appears in the grid as 20.
  record.OperatingCurve = new TGenBid(area, 0.1F, 50, new TGenBid(area, 0.2F, 40, nullptr));
  record.EnforceOperating = true;
  TfrmOPFBGReservesForm page(nullptr);
  page.Load(record, area);
  // Fatal on failure, because the next check dereferences an item of the second row.
  ASSERT_EQ(page.CurveGrid(0)->rowCount(), 2);
  EXPECT_EQ(page.CurveGrid(0)->item(1, 0)->text(), QStringLiteral("20"));
  EXPECT_EQ(page.CurveGrid(1)->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_DOUBLE_EQ(page.Percent()->value(), 40);
  EXPECT_EQ(page.Results()->item(2, 0)->text(), QStringLiteral("SPN"));
  EXPECT_EQ(page.Results()->item(2, 1)->text(), QStringLiteral("NO "));
  EXPECT_FALSE(page.Results()->item(3, 1)->flags() & Qt::ItemIsEnabled);

  // The operating curve now rises: refused with a message, the old curve kept; a flat
  // regulating curve is taken.
  page.CurveGrid(0)->item(1, 1)->setText(QStringLiteral("60"));
  // The absent edit triggers stop a user's typing but not calls to setItem, so the test can fill
  // this grid. The row has to exist before its items are set, and the table takes ownership of
  // them.
  page.CurveGrid(1)->setRowCount(1);
  page.CurveGrid(1)->setItem(0, 0, new QTableWidgetItem(QStringLiteral("15")));
  page.CurveGrid(1)->setItem(0, 1, new QTableWidgetItem(QStringLiteral("9")));
  const TGenBid* before = record.OperatingCurve;
  // Each curve is judged separately: the step from 50 to 60 refuses the operating curve, while the
  // single regulating point has nothing to rise from and is stored.
  const std::vector<std::string> refused = page.Store(record, area);
  ASSERT_EQ(refused.size(), 1U);
  EXPECT_NE(refused[0].find("operating"), std::string::npos);
  EXPECT_EQ(sink.boxes.size(), 1U);
  // The same pointer shows the list was not replaced, and the second price of 40 shows it was not
  // edited in place either.
  EXPECT_EQ(record.OperatingCurve, before);
  EXPECT_FLOAT_EQ(record.OperatingCurve->Next()->GetStoredPrice(), 40);
  ASSERT_NE(record.RegulatingCurve, nullptr);
  EXPECT_NEAR(record.RegulatingCurve->GetMW(), 0.15, 1e-6);
}

}  // namespace reserve_page_forms_test
}  // namespace ky
