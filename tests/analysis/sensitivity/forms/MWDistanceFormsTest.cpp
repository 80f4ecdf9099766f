// The MW x distance dialog on the offscreen platform: the calculation from the dialog's
// size and length table into the area and zone grids, the refusals of a bad size or table
// cell, the estimate check boxes, and the options dialog's cutoff.
#include "analysis/sensitivity/forms/MWDistanceForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "analysis/sensitivity/SensitivityTestCase.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace mw_distance_forms_test {

class MWDistanceFormsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ps_ = sensitivity_test_case::ReadCase118();
    ASSERT_NE(ps_, nullptr);
    SolveDCPowerFlow(*ps_, false);
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) {
      b->SetPTDFFrom(0);
      b->SetPTDFTo(0);
    }
    SetKyMessageSink(&sink_);
  }
  std::unique_ptr<TPowerSystem> ps_;
  test::TQueuedAnswerSink sink_;
  TMWDistanceOptions options_;
};

TEST_F(MWDistanceFormsTest, CalculatesFromTheDialogsValuesAndRefusesBadOnes) {
  test::TProgramCaptions captions;
  // A line of 10 units carrying 20 % of the transfer.
  TTRLine* line = ps_->FirstBranch();
  line->SetLength(10);
  line->SetPTDFFrom(0.2);
  TfrmMWMile dialog(nullptr, "Area 2", "Area 1", *ps_, options_);
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder) {
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString((std::filesystem::path(folder) / "MWDistance.png").string()));
  }
  EXPECT_EQ(dialog.windowTitle(), QString("MW * Distance Calculations"));
  EXPECT_EQ(dialog.SourceEdit()->text(), QString("Area 1"));
  EXPECT_EQ(dialog.LengthTable()->item(0, 0)->text(), QString("kV"));
  dialog.SizeEdit()->setText("50");
  ASSERT_TRUE(dialog.Calculate());
  EXPECT_NEAR(ps_->Areas().front()->GetMWDistance(), 50 * 10 * 0.2, 1e-3);
  EXPECT_NEAR(ps_->Zones().front()->GetMWDistance(), 50 * 10 * 0.2, 1e-3);
  EXPECT_GE(dialog.AreaGrid().RowCount(), 2);

  // Refusals keep the results and show their message.
  dialog.SizeEdit()->setText("fifty");
  EXPECT_FALSE(dialog.Calculate());
  EXPECT_EQ(sink_.boxes.back().Text, u"The size of the transaction must be specified as a number.");
  dialog.SizeEdit()->setText("50");
  dialog.LengthTable()->item(0, 1)->setText("-69");
  EXPECT_FALSE(dialog.Calculate());
  EXPECT_EQ(sink_.boxes.back().Text, u"All kV values must be greater than zero.");
  // Not using estimates hides the table and skips reading it.
  dialog.AlwaysEstimateBox()->setChecked(true);
  dialog.DoNotUseEstimatesBox()->setChecked(true);
  EXPECT_FALSE(dialog.AlwaysEstimateBox()->isChecked());
  EXPECT_FALSE(dialog.SaveEstimatesBox()->isEnabled());
  EXPECT_TRUE(dialog.Calculate());

  // The table is read into the settings.
  dialog.DoNotUseEstimatesBox()->setChecked(false);
  dialog.LengthTable()->item(0, 1)->setText("138");
  dialog.LengthTable()->item(1, 1)->setText("0.8");
  EXPECT_TRUE(dialog.Calculate());
  EXPECT_EQ(options_.Lengths[0].KV, 138);
  EXPECT_EQ(options_.Lengths[0].Ohms, 0.8);
}

TEST_F(MWDistanceFormsTest, LineLengthsLoadFromAFileAndTheOptionsTakeTheCutoffInPercent) {
  test::TProgramCaptions captions;
  TfrmMWMile dialog(nullptr, "", "", *ps_, options_);
  TTRLine* line = ps_->FirstBranch();
  const auto file = test::UniqueTempPath("mw_lengths.txt");
  {
    std::ofstream out(file);
    out << line->GetFromBus()->GetBusNum() << ' ' << line->GetToBus()->GetBusNum() << ' '
        << line->GetCircuit() << " 12.5\n\n1 2\n99999 99998 1 4\n";
  }
  EXPECT_TRUE(dialog.LoadLineLengths(QString::fromStdString(file.string())));
  EXPECT_FLOAT_EQ(line->GetLength(), 12.5F);
  {
    std::ofstream out(file);
    out << line->GetFromBus()->GetBusNum() << ' ' << line->GetToBus()->GetBusNum() << ' '
        << line->GetCircuit() << " 7\n1 2 1 long\n";
  }
  EXPECT_FALSE(dialog.LoadLineLengths(QString::fromStdString(file.string())));
  EXPECT_NE(sink_.boxes.back().Text.find(u"line 2: the length is not a number"), std::u16string::npos);
  EXPECT_FLOAT_EQ(line->GetLength(), 12.5F);
  std::filesystem::remove(file);

  options_.PTDFCutoff = 0.05;
  TfrmMWMileOptions options(nullptr, options_);
  EXPECT_EQ(options.CutoffEdit()->text(), QString("5.0"));
  options.JustTiesBox()->setChecked(true);
  EXPECT_FALSE(options.InternalFlowsBox()->isEnabled());
  options.CutoffEdit()->setText("five");
  EXPECT_FALSE(options.Apply());
  EXPECT_FALSE(options_.JustTies);
  options.CutoffEdit()->setText("2.5");
  options.DeductBox()->setChecked(true);
  ASSERT_TRUE(options.Apply());
  EXPECT_TRUE(options_.JustTies);
  EXPECT_TRUE(options_.DeductReductions);
  EXPECT_DOUBLE_EQ(options_.PTDFCutoff, 0.025);
}

}  // namespace mw_distance_forms_test
}  // namespace ky
