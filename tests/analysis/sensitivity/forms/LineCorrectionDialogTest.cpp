// The overload correction's pair dialog: the amount starts at the smaller of the full
// correction and the largest change (0 when the combined sensitivity is not positive), the
// flow decrease follows the amount, and Delete in edit mode asks first.
#include "analysis/sensitivity/forms/LineCorrectionDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "network/groups/Area.h"
#include "case/OPFSystem.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {
namespace line_correction_dialog_test {

// Gives each test a fresh case with two areas to stand for the increasing and decreasing side of a
// pair, and a sink that records message boxes and answers them from a queue. The tests build the
// dialog directly from two sensitivities, a required correction and a largest change, so no power
// flow is solved.
class LineCorrectionDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    up_ = ps_.AddArea(nullptr, 1, 0, 0, nullptr, 0, "Up");
    down_ = ps_.AddArea(nullptr, 2, 0, 0, nullptr, 0, "Down");
    SetKyMessageSink(&sink_);
  }
  TOPFSystem ps_{"Correction"};
  TArea* up_ = nullptr;
  TArea* down_ = nullptr;
  test::TQueuedAnswerSink sink_;
};

TEST_F(LineCorrectionDialogTest, TheAmountStartsAtTheSmallerOfFullCorrectionAndRange) {
  struct TCase {
    double s1, s2, correction, maxChange, amount;
  };
  // The full correction is the required one over the summed sensitivities: 40 / (0.3 + 0.2) = 80,
  // which fits within 500 but is cut to 50 in the second row. The last two rows sum to 0 and -0.3,
  // where no positive amount would lower the flow.
  for (const TCase& c : std::vector<TCase>{{0.3, 0.2, 40, 500, 80}, {0.3, 0.2, 40, 50, 50}, {0.1, -0.1, 40, 50, 0},
                                           {-0.4, 0.1, 40, 50, 0}}) {
    TLineCorrectionDialog dialog(nullptr, up_, down_, c.s1, c.s2, c.correction, c.maxChange, false);
    EXPECT_DOUBLE_EQ(dialog.GetGenChange(), c.amount) << c.s1 << " " << c.s2 << " " << c.maxChange;
    EXPECT_DOUBLE_EQ(dialog.GetFlowDecrease(), c.amount * (c.s1 + c.s2));
    // isHidden() reads the widget's own hidden state, so it works on a dialog that is never shown;
    // isVisible() would be false for both widgets.
    EXPECT_FALSE(dialog.IncreaseEdit()->isHidden());
    EXPECT_TRUE(dialog.DeleteButton()->isHidden());
  }
  TLineCorrectionDialog dialog(nullptr, up_, down_, 0.3, 0.2, 40, 500, false);
  if (const char* folder = std::getenv("KY_RENDER_DIR"); folder && *folder) {
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString((std::filesystem::path(folder) / "LineCorrectionDialog.png").string()));
  }
  EXPECT_EQ(dialog.SensitivityEdit()->text(), QString("0.5000"));
  EXPECT_EQ(dialog.RecommendedEdit()->text(), QString("80.0"));
  EXPECT_EQ(dialog.IncreaseEdit()->text().toStdString(), up_->whoAmI(2, 0));
  // 30 * 0.5 = 15, read back with no further call on the dialog.
  dialog.ChangeEdit()->SetValue(30);
  EXPECT_DOUBLE_EQ(dialog.GetFlowDecrease(), 15);
}

TEST_F(LineCorrectionDialogTest, DeleteInEditModeAsksFirst) {
  test::TProgramCaptions captions;
  TLineCorrectionDialog dialog(nullptr, up_, down_, 0.3, 0.2, 40, 500, true);
  EXPECT_TRUE(dialog.IncreaseEdit()->isHidden());
  EXPECT_FALSE(dialog.DeleteButton()->isHidden());
  // One answer per click, in order: No must leave the pair, Yes deletes it and accepts the dialog.
  sink_.answers = {KyResultNo, KyResultYes};
  dialog.DeleteButton()->click();
  EXPECT_FALSE(dialog.Deleted());
  EXPECT_EQ(dialog.result(), 0);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].Text, u"Delete this generation change pair?");
  dialog.DeleteButton()->click();
  EXPECT_TRUE(dialog.Deleted());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace line_correction_dialog_test
}  // namespace ky
