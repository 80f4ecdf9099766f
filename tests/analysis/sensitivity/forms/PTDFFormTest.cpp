// The PTDF window on the offscreen platform over a case of eight areas: the seller and
// buyer check, the listing thresholds of the result pages, an area that only takes the
// transfer through its ties, Reverse with a slack side, the remembered page and change
// events handed to the window on the main thread.
#include "analysis/sensitivity/forms/PTDFForm.h"

#include <QTest>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/PTDFResultRules.h"
#include "analysis/sensitivity/forms/MWDistanceForms.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "foundation/KyEvent.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/GroupPTDF.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/options/PieChartOptions.h"
#include "options/SensitivityOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace ptdf_form_test {

class PTDFFormTest : public ky::testing::FormsTest {
 protected:
  static void SetUpTestSuite() {
    ps_ = new TPowerSystem("ACTIVSg2000");
    InstallPowerFlowServices(*ps_);
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case_ACTIVSg2000_v33.raw",
                                   nullptr, 0, *ps_, nullptr, warnings, error))
        << error;
    // Every unit takes part in its area's transfers by its maximum output.
    for (TGen* gen : ps_->Gens()) {
      gen->SetAGC(true);
      gen->SetParFac(0, static_cast<float>(std::max(1.0, gen->GetMWMaxOf(0))));
    }
    SolveDCPowerFlow(*ps_, false);
  }
  static void TearDownTestSuite() {
    delete ps_;
    ps_ = nullptr;
  }
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_GE(ps_->Areas().size(), 3U);
    SetKyMessageSink(&sink_);
    std::string ignored;
    TPTDFOptions::setPTDFShowAbovePercent(2.0, ignored);
    TPTDFOptions::setPTDFType(0, ignored);
  }
  // A bus of the area with no generator and no slack (a load bus).
  static TBus* LoadBusOf(const TArea* area) {
    for (TBus* bus : ps_->Buses())
      if (bus->GetArea() == area && bus->Generators().empty() && bus->GetBusTypeCode() != KyBusTypeSlack) return bus;
    return nullptr;
  }
  static void Choose(QComboBox* box, TKyObject* object, TTransactionDistributionFactors& form, bool seller) {
    for (int i = 0; i < box->count(); ++i) {
      box->setCurrentIndex(i);
      if ((seller ? form.GetSellerFromBox() : form.GetBuyerFromBox()) == object) return;
    }
    FAIL() << "not in the box";
  }
  static TPowerSystem* ps_;
  test::TQueuedAnswerSink sink_;
  test::TProgramCaptions captions_;
};
TPowerSystem* PTDFFormTest::ps_ = nullptr;

// Area 1 sells to a load bus of area 2 by lossless DC: the pages list by the threshold, and
// area 2, whose units take no share, is listed through its ties.
TEST_F(PTDFFormTest, CalculatesAndListsByTheThreshold) {
  TArea* seller = ps_->Areas()[0];
  TArea* buyerArea = ps_->Areas()[1];
  TBus* buyer = LoadBusOf(buyerArea);
  ASSERT_NE(buyer, nullptr);
  TTransactionDistributionFactors form(nullptr, *ps_);
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder) {
    form.show();
    QApplication::processEvents();
  }
  EXPECT_EQ(form.windowTitle(), QString("Power Transfer Distribution Factors (PTDFs)"));
  form.MethodGroup()->button(KyLinearMethodDC)->click();
  form.SetSellerKind(KyTransferEndArea);
  form.SetBuyerKind(KyTransferEndBus);
  Choose(form.SellerBox(), seller, form, true);
  Choose(form.BuyerBox(), buyer, form, false);
  ASSERT_TRUE(form.CalculatePTDFs()) << (sink_.boxes.empty() ? std::string() : WideToUTF8(sink_.boxes.back().Text));
  EXPECT_EQ(form.Direction().GetSeller(), seller);
  EXPECT_EQ(form.Direction().GetBuyer(), buyer);
  // The MW-distance dialog of this transfer.
  ASSERT_TRUE(form.MWDistanceButton()->isEnabled());
  QString source, sink;
  form.SetMWDistanceRunner([&](TfrmMWMile& dialog) {
    source = dialog.SourceEdit()->text();
    sink = dialog.SinkEdit()->text();
  });
  form.MWDistanceButton()->click();
  EXPECT_EQ(source, form.SellerBox()->currentText());
  EXPECT_EQ(sink, form.BuyerBox()->currentText());

  // Lossless: no loss increase; area 2 has no generator share but imports the transfer.
  EXPECT_EQ(form.LossIncreaseEdit()->text(), QString("0.0"));
  EXPECT_NEAR(GroupGenPTDFSum(*buyerArea), 0.0, 1e-6);
  EXPECT_NEAR(buyerArea->GetTieLineInterchange(3, true), -1.0, 1e-4);
  EXPECT_NEAR(GroupGenPTDFSum(*seller), 1.0, 1e-5);

  int branches = 0, above = 0;
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) {
    ++branches;
    above += LinePTDFListed(*b, 0.02) ? 1 : 0;
  }
  ASSERT_GT(above, 0);
  ASSERT_LT(above, branches);
  form.Pages()->setCurrentIndex(TTransactionDistributionFactors::Lines);
  EXPECT_EQ(form.PageGrid(TTransactionDistributionFactors::Lines).RecordCount(), above);
  form.Pages()->setCurrentIndex(TTransactionDistributionFactors::Areas);
  TKyStringGridPS& areas = form.PageGrid(TTransactionDistributionFactors::Areas);
  bool buyerListed = false;
  for (int row = 1; row <= areas.RecordCount(); ++row) buyerListed = buyerListed || areas.GetRecord(row) == buyerArea;
  EXPECT_TRUE(buyerListed);
  EXPECT_LT(areas.RecordCount(), static_cast<int>(ps_->Areas().size()));  // areas the transfer misses

  // Threshold 0 lists everything, also the factors of 0.
  form.ThresholdBox()->setValue(0);
  EXPECT_EQ(areas.RecordCount(), static_cast<int>(ps_->Areas().size()));
  form.Pages()->setCurrentIndex(TTransactionDistributionFactors::Lines);
  EXPECT_EQ(form.PageGrid(TTransactionDistributionFactors::Lines).RecordCount(), branches);
  form.Pages()->setCurrentIndex(TTransactionDistributionFactors::Generators);
  EXPECT_EQ(form.PageGrid(TTransactionDistributionFactors::Generators).RecordCount(),
            static_cast<int>(ps_->Gens().size()));

  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder) {
    form.Pages()->setCurrentIndex(TTransactionDistributionFactors::Lines);
    QApplication::processEvents();
    form.grab().save(QString::fromStdString((std::filesystem::path(folder) / "PTDFForm.png").string()));
  }
}

// Visualize swaps the active case diagram's flow visualization and branch pie style with the
// kept ones: PTDFs on the PTDF pies, then back to what the diagram showed.
TEST_F(PTDFFormTest, VisualizeSwapsTheDiagramsFlowsAndBack) {
  TKyForm oneline(std::array<float, 4>{0, 100, 0, 100}, ps_);  // MW flows, no pie block of its own
  SetActiveOnelineForm(&oneline);
  TTransactionDistributionFactors form(nullptr, *ps_);
  const struct {
    std::int16_t Flow;
    std::uint8_t Pie;
    const char* Caption;
  } rows[] = {{0, 3, "Visualize PTDFs"}, {1, 5, "Visualize Actual Power Flows"}, {0, 3, "Visualize PTDFs"}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (i > 0) form.VisualizeButton()->click();
    EXPECT_EQ(oneline.FlowQuantity(), rows[i].Flow) << i;
    EXPECT_EQ(oneline.PieChartOptions ? oneline.PieChartOptions->LinePieStyle : 3, rows[i].Pie) << i;
    EXPECT_EQ(form.VisualizeButton()->text(), QString(rows[i].Caption)) << i;
  }
  SetActiveOnelineForm(nullptr);
  // A consolidated case has nothing to visualize.
  TPowerSystem consolidated("Consolidated");
  consolidated.SetModelIdentifier("ConsolidatedSystem");
  TTransactionDistributionFactors other(nullptr, consolidated);
  EXPECT_FALSE(other.VisualizeButton()->isEnabled());
}

// Slack on both sides is refused and computes nothing; a slack seller shows the buyer's
// island slack; Reverse moves that text to the buyer and turns every factor's sign.
TEST_F(PTDFFormTest, SlackSidesAndReverse) {
  TArea* area = ps_->Areas()[2];
  TTransactionDistributionFactors form(nullptr, *ps_);
  form.MethodGroup()->button(KyLinearMethodDC)->click();
  form.SetSellerKind(KyTransferEndSlack);
  form.SetBuyerKind(KyTransferEndArea);
  Choose(form.BuyerBox(), area, form, false);
  form.BuyerBox()->activated(form.BuyerBox()->currentIndex());
  TBus* slack = nullptr;
  ASSERT_EQ(form.GetBuyerFromBox(&slack), area);
  ASSERT_NE(slack, nullptr);
  EXPECT_FALSE(form.SellerBox()->isEnabled());
  EXPECT_TRUE(form.SellerBox()->currentText().startsWith(QString::number(slack->GetBusNum()) + " ("));
  ASSERT_TRUE(form.CalculatePTDFs());
  EXPECT_FALSE(form.MWDistanceButton()->isEnabled());  // a slack side has no MW-distance
  TTRLine* probe = nullptr;
  for (TTRLine* b = ps_->FirstBranch(); b && !probe; b = b->NextBranch())
    if (std::fabs(b->GetPTDFFrom()) > 0.05) probe = b;
  ASSERT_NE(probe, nullptr);
  const float before = probe->GetPTDFFrom();

  const QString slackText = form.SellerBox()->currentText();
  ASSERT_TRUE(form.ReverseBuyerSeller());
  EXPECT_EQ(form.SellerKind(), KyTransferEndArea);
  EXPECT_EQ(form.BuyerKind(), KyTransferEndSlack);
  EXPECT_EQ(form.GetSellerFromBox(), area);
  EXPECT_EQ(form.BuyerBox()->currentText(), slackText);
  EXPECT_NEAR(probe->GetPTDFFrom(), -before, 1e-5);

  const std::size_t shown = sink_.boxes.size();
  form.SetSellerKind(KyTransferEndSlack);
  EXPECT_FALSE(form.CalculatePTDFs());
  ASSERT_EQ(sink_.boxes.size(), shown + 1);
  EXPECT_EQ(sink_.boxes.back().Text, u"The buyer and the seller cannot both be the slack.");
  EXPECT_EQ(probe->GetPTDFFrom(), -before);
}

// Only the branch and interface pages are remembered; a data change fired on another thread
// reaches the window through its event loop.
TEST_F(PTDFFormTest, RemembersTheFirstTwoPagesAndTakesChangeEventsOnTheMainThread) {
  {
    TTransactionDistributionFactors form(nullptr, *ps_);
    form.Pages()->setCurrentIndex(TTransactionDistributionFactors::Interfaces);
    form.Pages()->setCurrentIndex(TTransactionDistributionFactors::Areas);
    form.close();
  }
  EXPECT_EQ(TPTDFOptions::getPTDFType(), 1);
  TTransactionDistributionFactors form(nullptr, *ps_);
  EXPECT_EQ(form.Pages()->currentIndex(), TTransactionDistributionFactors::Interfaces);

  // Threshold 0 set behind the window's back shows on the next kind-1 change only.
  form.Pages()->setCurrentIndex(TTransactionDistributionFactors::Areas);
  const int before = form.PageGrid(TTransactionDistributionFactors::Areas).RecordCount();
  std::string ignored;
  TPTDFOptions::setPTDFShowAbovePercent(0, ignored);
  // The dispatcher calls the window on its own threads: a change it should show is waited
  // for (generously, as a loaded machine may be slow), one it should not is given half a second.
  auto fire = [](std::uint8_t kind, const std::function<bool()>& shown) {
    std::thread worker([kind] { std::make_shared<TKyPSChangeEvent>(kind)->Fire(); });
    worker.join();
    if (shown) return QTest::qWaitFor(shown, 30000);
    QTest::qWait(500);
    return true;
  };
  fire(0, nullptr);
  EXPECT_EQ(form.PageGrid(TTransactionDistributionFactors::Areas).RecordCount(), before);
  const int areas = static_cast<int>(ps_->Areas().size());
  EXPECT_TRUE(fire(1, [&] { return form.PageGrid(TTransactionDistributionFactors::Areas).RecordCount() == areas; }));
  EXPECT_EQ(form.PageGrid(TTransactionDistributionFactors::Areas).RecordCount(), areas);
}

// Multiple mode: no included direction needs no memory and the matrix grids show only their
// key columns; two included directions of three give two columns each, at the directions'
// places in the list, headed by their names, and the single-transfer pages are hidden.
TEST_F(PTDFFormTest, MultipleModeListsOneColumnPerIncludedDirection) {
  TTransactionDistributionFactors form(nullptr, *ps_);
  form.MethodGroup()->button(KyLinearMethodDC)->click();
  form.SetMultipleMode(true);
  EXPECT_FALSE(form.StoreLinesBox()->isChecked());
  EXPECT_TRUE(form.StoreInterfacesBox()->isChecked());
  EXPECT_FALSE(form.Pages()->isTabVisible(TTransactionDistributionFactors::Lines));
  EXPECT_FALSE(form.Pages()->isTabVisible(TTransactionDistributionFactors::Areas));
  form.StoreLinesBox()->setChecked(true);
  EXPECT_TRUE(form.Pages()->isTabVisible(TTransactionDistributionFactors::Lines));
  std::int64_t needed = -1;
  EXPECT_TRUE(form.ConfirmDirectionsMemory(&needed));
  EXPECT_EQ(needed, 0);
  TKyStringGridPS& lines = form.ActiveGrid(TTransactionDistributionFactors::Lines);
  TKyStringGridPS& interfaces = form.ActiveGrid(TTransactionDistributionFactors::Interfaces);
  EXPECT_EQ(lines.ColCount(), 6);  // the fixed column and the five keys
  EXPECT_EQ(interfaces.ColCount(), 3);

  const auto& areas = ps_->Areas();
  const char* names[] = {"One to Two", "One to Three", "Two to Three"};
  const std::pair<int, int> ends[] = {{0, 1}, {0, 2}, {1, 2}};
  for (int i = 0; i < 3; ++i)
    ps_->AddDirection(std::make_unique<TDirection>(names[i], ps_, i != 1, areas[static_cast<std::size_t>(ends[i].second)],
                                                   areas[static_cast<std::size_t>(ends[i].first)], i + 1));
  form.RefreshAfterChange();
  EXPECT_EQ(form.DirectionGrid().RecordCount(), 3);
  EXPECT_TRUE(form.ConfirmDirectionsMemory(&needed));
  std::int64_t branches = 0;
  for (const TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) ++branches;
  EXPECT_EQ(needed, 2 * (40 * branches + 20 * static_cast<std::int64_t>(ps_->Interfaces().size())));
  ASSERT_TRUE(form.CalculatePTDFs());
  std::vector<int> locations;
  for (int col = 1; col < lines.ColCount(); ++col)
    if (lines.FieldTypeOfColumn(col) == brf::LinePTDFMult) {
      locations.push_back(lines.GetColumnLocation(col));
      EXPECT_EQ(lines.GetColHeader(col), UTF8ToWide(names[locations.back()]));
    }
  EXPECT_EQ(locations, (std::vector<int>{0, 2}));
  EXPECT_EQ(lines.RecordCount(), static_cast<int>(branches));  // no threshold
  EXPECT_TRUE(ps_->GetDirection(0)->GetProcessed());
  EXPECT_FALSE(ps_->GetDirection(1)->GetProcessed());
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder) {
    form.show();
    QApplication::processEvents();
    form.grab().save(QString::fromStdString((std::filesystem::path(folder) / "PTDFFormMultiple.png").string()));
  }
  form.SetMultipleMode(false);
  EXPECT_TRUE(form.Pages()->isTabVisible(TTransactionDistributionFactors::Areas));
  ps_->FreeDirections();
}

}  // namespace ptdf_form_test
}  // namespace ky
