// The run-mode branch dialog offscreen on the 14-bus case: the flows it shows, the events
// its OK hands to the sender, the views that write nothing, and a missing sender reported.
#include "dialogs/branches/forms/LineRunOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>

#include "case/basecase/BaseCase.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "objects/CustomFieldDescriptions.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/events/TimedEvent.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace line_run_options_test {

class LineRunOptionsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(test::ReadIeee14(ps_));
    for (TTRLine* b = ps_.FirstBranch(); b && !negative_; b = b->NextBranch())
      if (b->GetMWAtBusOf(0, b->GetFromBus()) < -0.001) negative_ = b;
    ASSERT_NE(negative_, nullptr);
  }
  // The scripted port and a sender that records the actions of the events it is handed.
  void Record(TLineRunOptions& dialog) {
    dialog.SetPort(&port_);
    dialog.SetSender([this](TPowerSystem&, TEvent& e) {
      actions_.push_back(e.Action);
      return true;
    });
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  TTRLine* negative_ = nullptr;
  test::TScriptedPort port_;
  std::vector<int> actions_;
};

TEST_F(LineRunOptionsTest, OKSendsTheEventsAndCancelAndTheDifferenceViewWriteNothing) {
  std::vector<int>& actions = actions_;
  TLineRunOptions dialog;
  Record(dialog);
  dialog.LoadFromBranch(negative_, ps_);
  const std::string far = negative_->GetToBus()->GetName();
  EXPECT_NE(dialog.Flow("ftMW")->text().toStdString().find("MW from " + far), std::string::npos);
  dialog.show();
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(std::string(KY_BIN_DIR) + "/../LineRunOptions.png")));

  const std::string before = test::BranchAux(ps_);
  dialog.Status()->setCurrentIndex(0);
  dialog.reject();
  EXPECT_TRUE(test::BranchAux(ps_) == before);
  EXPECT_TRUE(actions.empty());

  SetPresentAsBaseCase(ps_);
  ps_.SetModelMode(KyModelModeDifference, false);
  dialog.LoadFromBranch(negative_, ps_);
  EXPECT_TRUE(dialog.SaveButton()->isHidden());
  EXPECT_TRUE(dialog.Edit("ER")->isReadOnly());
  dialog.OKClick();
  EXPECT_TRUE(actions.empty());
  ps_.SetModelMode(KyModelModePresent, false);
  ClearBaseCase(&ps_, false);
  EXPECT_TRUE(test::BranchAux(ps_) == before);  // the records as written in the present view

  dialog.LoadFromBranch(negative_, ps_);
  dialog.Status()->setCurrentIndex(0);
  dialog.OKClick();
  EXPECT_EQ(actions, (std::vector<int>{KyRunActionOpen, KyRunActionImpedance, KyRunActionSusceptance,
                                       KyRunActionRatio, KyRunActionPhase}));
  EXPECT_TRUE(port_.messages.empty());
}

TEST_F(LineRunOptionsTest, WithoutASenderTheApplyIsReportedAsFailed) {
  TLineRunOptions dialog;
  dialog.SetPort(&port_);
  dialog.SetSender({});
  dialog.LoadFromBranch(negative_, ps_);
  EXPECT_FALSE(dialog.ApplyChanges());
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("could not be applied"), std::string::npos);
}

TEST_F(LineRunOptionsTest, TheSeriesCapacitorPageShowsOnlyForASeriesCapacitorAndSendsItsBypass) {
  std::vector<int>& actions = actions_;
  TLineRunOptions dialog;
  Record(dialog);
  const int page = dialog.Pages()->indexOf(dialog.SeriesCapPage());
  dialog.LoadFromBranch(negative_, ps_);
  EXPECT_FALSE(dialog.Pages()->isTabVisible(page));
  dialog.OKClick();
  EXPECT_EQ(std::count(actions.begin(), actions.end(), KyRunActionSeriesCap), 0);

  negative_->SetIsSeriesCap(true);
  negative_->SetNotBypassed(true);
  actions.clear();
  dialog.LoadFromBranch(negative_, ps_);
  EXPECT_TRUE(dialog.Pages()->isTabVisible(page));
  EXPECT_TRUE(dialog.BypassButton(true)->isChecked());
  EXPECT_TRUE(dialog.BypassButton(false)->isEnabled());
  dialog.Pages()->setCurrentIndex(page);
  dialog.show();
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(std::string(KY_BIN_DIR) + "/../LineRunOptionsSeriesCap.png")));
  dialog.BypassButton(false)->setChecked(true);
  dialog.OKClick();
  EXPECT_EQ(std::count(actions.begin(), actions.end(), KyRunActionSeriesCap), 1);
  EXPECT_TRUE(port_.messages.empty());
}

// The custom page: a garbled number refuses OK before any event; an edited value is
// written with the events; in the difference view the page is read-only and nothing is
// written.
TEST_F(LineRunOptionsTest, TheCustomPageIsCheckedFirstAndWrittenOnlyInThePresentView) {
  TCustomFieldTypeDescriptionList& descriptions = KyCustomFieldDescriptionList();
  descriptions.EnsureCount(&TTRLine::StaticClass(), KyCustomFieldKinds[0].FieldType, 1);
  struct TRestore {
    ~TRestore() { KyCustomFieldDescriptionList().RemoveTypedEntries(); }
  } restore;
  bool valid = false;
  TLineRunOptions dialog;
  Record(dialog);
  dialog.LoadFromBranch(negative_, ps_);
  TfrmKyDataObject& custom = *dialog.CustomFrame();
  dialog.show();
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 1);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(std::string(KY_BIN_DIR) + "/../branch-run-custom.png")));
  QTableWidgetItem* cell = custom.Grid()->item(custom.RowOf(0, 0), 1);
  ASSERT_NE(cell, nullptr);
  cell->setText("abc");
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_TRUE(actions_.empty()) << "nothing went out";
  custom.Grid()->item(custom.RowOf(0, 0), 1)->setText("2.5");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(actions_.empty());
  EXPECT_DOUBLE_EQ(negative_->GetCustomReal(0, valid, 0), 2.5);

  ps_.SetModelMode(KyModelModeDifference, false);
  TLineRunOptions other;
  Record(other);
  other.LoadFromBranch(negative_, ps_);
  EXPECT_FALSE(other.CustomFrame()->isEnabled());
  other.CustomFrame()->Grid()->item(other.CustomFrame()->RowOf(0, 0), 1)->setText("9");
  other.OKClick();
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_DOUBLE_EQ(negative_->GetCustomReal(0, valid, 0), 2.5);
}

// The owner page shows the owners read-only with the rows beyond the branch's owners
// greyed, the terminals' places and the PTDFs (0 while the branch is open).
TEST_F(LineRunOptionsTest, TheOwnerPageShowsTheOwnersPlacesAndPTDFs) {
  negative_->FreeOwnerList();
  ASSERT_TRUE(AddBranchOwner(*negative_, 1, 60));
  ASSERT_TRUE(AddBranchOwner(*negative_, 2, 40));
  negative_->SetPTDFFrom(0.25);
  TLineRunOptions dialog;
  Record(dialog);
  dialog.LoadFromBranch(negative_, ps_);
  EXPECT_EQ(dialog.Edit("Owner2Number")->text().trimmed(), "2");
  EXPECT_TRUE(dialog.Edit("Owner1Percent")->isReadOnly());
  const auto rowEnabled = [&](const char* caption) {
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->text() == caption) return label->isEnabled();
    return false;
  };
  EXPECT_TRUE(rowEnabled("Second Owner"));
  EXPECT_FALSE(rowEnabled("Third Owner"));
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("fDefaultOwner")->isChecked());
  EXPECT_EQ(dialog.Flow("FromBusArea")->text(), QString::fromStdString(
      AreaZoneSubstationTexts(negative_->GetFromBus(), negative_->GetToBus())[0]));
  EXPECT_EQ(dialog.Flow("FromPTDF")->text().trimmed(), "25.00");
  negative_->SetStatus(0);
  dialog.LoadFromBranch(negative_, ps_);
  EXPECT_EQ(dialog.Flow("FromPTDF")->text().trimmed(), "0.00");
  negative_->SetStatus(1);
  dialog.show();
  dialog.Pages()->setCurrentIndex(dialog.Pages()->indexOf(dialog.findChild<QLineEdit*>("Owner1Number")->parentWidget()));
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(std::string(KY_BIN_DIR) + "/../branch-run-owners.png")));
}

}  // namespace line_run_options_test
}  // namespace ky
