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
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/fault/FaultSolver.h"
#include "case/basecase/BaseCase.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "objects/CustomFieldDescriptions.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/events/TimedEvent.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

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
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/LineRunOptions.png")));

  const std::string before = test::BranchAux(ps_);
  dialog.Status()->setCurrentIndex(0);
  {
    // Closing asks the open grid windows to refresh.
    const test::TCountingGridWindow window;
    dialog.reject();
    EXPECT_EQ(window.Refreshed, 1);
  }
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
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/LineRunOptionsSeriesCap.png")));
  dialog.BypassButton(false)->setChecked(true);
  dialog.OKClick();
  EXPECT_EQ(std::count(actions.begin(), actions.end(), KyRunActionSeriesCap), 1);
  EXPECT_TRUE(port_.messages.empty());
}

// The custom page: a garbled number refuses OK before any event; an edited value is
// written with the events; in the difference view the page is read-only and nothing is
// written.
TEST_F(LineRunOptionsTest, TheCustomPageIsCheckedFirstAndWrittenOnlyInThePresentView) {
  const test::TCustomFieldScope customField(TTRLine::StaticClass());
  bool valid = false;
  TLineRunOptions dialog;
  Record(dialog);
  dialog.LoadFromBranch(negative_, ps_);
  TfrmKyDataObject& custom = *dialog.CustomFrame();
  dialog.show();
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 1);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-run-custom.png")));
  QTableWidgetItem* cell = custom.ValueItem(0, 0);
  ASSERT_NE(cell, nullptr);
  cell->setText("abc");
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_TRUE(actions_.empty()) << "nothing went out";
  custom.ValueItem(0, 0)->setText("2.5");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(actions_.empty());
  EXPECT_DOUBLE_EQ(negative_->GetCustomReal(0, valid, 0), 2.5);

  ps_.SetModelMode(KyModelModeDifference, false);
  TLineRunOptions other;
  Record(other);
  other.LoadFromBranch(negative_, ps_);
  EXPECT_FALSE(other.CustomFrame()->isEnabled());
  other.CustomFrame()->ValueItem(0, 0)->setText("9");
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
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-run-owners.png")));
}

// The fault page: the configuration and magnetizing panel only for a transformer, the
// currents only with fault results; a line still showing the estimate keeps no data of its
// own on OK, one whose value was typed does, and the next fault calculation takes them.
TEST_F(LineRunOptionsTest, TheFaultPageShowsWhatTheBranchHasAndWritesOnlyTypedSequenceData) {
  TTRLine* line = FindBranchOfKey(ps_, {1, 2, " 1"});
  TTRLine* xf = FindBranchOfKey(ps_, {5, 6, " 1"});
  ASSERT_TRUE(line && xf && xf->IsTransformer());
  TLineRunOptions dialog;
  Record(dialog);
  dialog.LoadFromBranch(line, ps_);
  EXPECT_TRUE(dialog.FaultPage().Configuration->isHidden());
  EXPECT_TRUE(dialog.MagnetizingPanel()->isHidden());
  EXPECT_TRUE(dialog.FaultCurrentsPanel()->isHidden());
  EXPECT_TRUE(dialog.FaultDefaultsShown());
  dialog.OKClick();
  EXPECT_EQ(line->GetSequenceData(), nullptr);

  dialog.LoadFromBranch(line, ps_);
  QLineEdit* x0 = dialog.Edit("ZerXEdit");
  x0->selectAll();
  QTest::keyClicks(x0, "0.5");
  EXPECT_FALSE(dialog.FaultDefaultsShown());
  dialog.OKClick();
  ASSERT_NE(line->GetSequenceData(), nullptr);
  EXPECT_DOUBLE_EQ(line->GetSequenceData()->X0, 0.5);

  ASSERT_TRUE(GetOrCreateFaultSolver(ps_).CalculateFault(ps_.GetBusByNumber(6), 0, KyFaultSLG, 0, 0));
  ASSERT_NE(FaultSolverOf(ps_)->FindLineSC(line), nullptr);
  EXPECT_FLOAT_EQ(FaultSolverOf(ps_)->FindLineSC(line)->X0, 0.5F);
  dialog.LoadFromBranch(xf, ps_);
  EXPECT_FALSE(dialog.FaultPage().Configuration->isHidden());
  EXPECT_FALSE(dialog.MagnetizingPanel()->isHidden());
  EXPECT_FALSE(dialog.FaultCurrentsPanel()->isHidden());
  EXPECT_GT(dialog.Edit("MagFromA")->text().toDouble(), 0.0);
  dialog.show();
  dialog.Pages()->setCurrentWidget(dialog.FaultPage().Page);
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-run-fault.png")));
  GetOrCreateFaultSolver(ps_).ClearFault();
  dialog.LoadFromBranch(xf, ps_);
  EXPECT_TRUE(dialog.FaultCurrentsPanel()->isHidden());
}

// The Transformer page: hidden for a line on nominal tap, shown but disabled for a line off
// it; a transformer shows the switches of its area and the case and its control type, a
// phase shifter its three-way control. Its control options go out as events, and a tap typed
// there lands in the tap edit for OK.
TEST_F(LineRunOptionsTest, TheTransformerPageFollowsTheBranchAndItsControlOptionsSendEvents) {
  TLineRunOptions dialog;
  Record(dialog);
  const auto pageShown = [&dialog] { return dialog.Pages()->isTabVisible(dialog.Pages()->indexOf(dialog.TransformerPage())); };
  TTRLine* line = FindBranchOfKey(ps_, {1, 2, " 1"});
  dialog.LoadFromBranch(line, ps_);
  EXPECT_FALSE(pageShown());
  line->SetPhase(3.0);
  dialog.LoadFromBranch(line, ps_);
  EXPECT_TRUE(pageShown());
  EXPECT_FALSE(dialog.TransformerPage()->isEnabled());
  line->SetPhase(0.0);

  TTRLine* xf = FindBranchOfKey(ps_, {4, 7, " 1"});
  ASSERT_TRUE(xf && xf->XFData());
  xf->SetXFType(KyXFTypeLTC);
  dialog.LoadFromBranch(xf, ps_);
  EXPECT_TRUE(pageShown());
  // A transformer field asks for the Transformer page; a line on nominal tap has none shown.
  dialog.Pages()->setCurrentIndex(0);
  EXPECT_TRUE(dialog.ShowPage("Transformer"));
  EXPECT_EQ(dialog.Pages()->currentWidget(), dialog.TransformerPage());
  {
    TLineRunOptions lineDialog;
    Record(lineDialog);
    lineDialog.LoadFromBranch(line, ps_);
    EXPECT_FALSE(lineDialog.ShowPage("Transformer"));
    EXPECT_NE(lineDialog.Pages()->currentWidget(), lineDialog.TransformerPage());
  }
  const auto shown = [&dialog](QWidget* w) { return w->isVisibleTo(dialog.TransformerPage()); };
  EXPECT_TRUE(shown(dialog.findChild<QCheckBox*>("EAutoControl")));
  EXPECT_FALSE(shown(dialog.findChild<QComboBox*>("ePSAutoControl")));
  EXPECT_EQ(dialog.findChild<QCheckBox*>("CaseAutoXF")->isChecked(), TTesSolutionOptions::getChkTaps());
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("CaseAutoXF")->isEnabled());
  EXPECT_EQ(dialog.Flow("labelAutomaticControl2")->text(), "Voltage Regulation (AVR)");
  QPushButton* options = dialog.findChild<QPushButton*>("Button2");
  ASSERT_TRUE(options && options->isEnabled());
  const TModalRunner previous = SetModalRunner([](QDialog& opened) {
    opened.findChild<QLineEdit*>("tapratio")->setText("1.0250");
    opened.findChild<QLineEdit*>("tapmin")->setText("0.9500");
    return int(QDialog::Accepted);
  });
  options->click();
  SetModalRunner(previous);
  EXPECT_EQ(actions_, (std::vector<int>{KyRunActionRatioLimits, KyRunActionVoltLimits, KyRunActionRatioStep}));
  EXPECT_EQ(dialog.Edit("ETaprat")->text(), "1.0250");
  dialog.show();
  dialog.Pages()->setCurrentWidget(dialog.TransformerPage());
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-run-transformer.png")));

  xf->SetXFType(KyXFTypePhase);
  dialog.LoadFromBranch(xf, ps_);
  EXPECT_FALSE(shown(dialog.findChild<QCheckBox*>("EAutoControl")));
  EXPECT_TRUE(shown(dialog.findChild<QComboBox*>("ePSAutoControl")));
  // The OPF page's phase-shifter control is the same value.
  QComboBox* onOPF = dialog.findChild<QComboBox*>("ePSAutoControl1");
  ASSERT_NE(onOPF, nullptr);
  EXPECT_FALSE(onOPF->parentWidget()->isHidden()) << "the phase-shifter group shows";
  dialog.Pages()->setCurrentWidget(onOPF->parentWidget()->parentWidget());
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-run-opf-ps.png")));
  onOPF->setCurrentIndex(2);
  EXPECT_EQ(dialog.findChild<QComboBox*>("ePSAutoControl")->currentIndex(), 2);
  dialog.OKClick();
  EXPECT_EQ(xf->XFData()->GetXFAuto(), 2);
}

// The OPF page shows the branch's OPF values; outside the present case its choices are
// read-only like the rest.
TEST_F(LineRunOptionsTest, TheOPFPageShowsTheValuesAndFollowsTheView) {
  negative_->SetOPFFlag(KyBranchOPFBinding, true);
  TLineRunOptions dialog;
  Record(dialog);
  dialog.LoadFromBranch(negative_, ps_);
  EXPECT_FALSE(dialog.Flow("LineLimMVA")->text().trimmed().isEmpty());
  QCheckBox* enforce = nullptr;
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    if (box->text() == "Enforce Line Flow Limit") enforce = box;
  ASSERT_NE(enforce, nullptr);
  EXPECT_TRUE(enforce->isEnabled());
  dialog.show();
  dialog.Pages()->setCurrentWidget(enforce->parentWidget()->parentWidget());
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-run-opf.png")));
  SetPresentAsBaseCase(ps_);
  ps_.SetModelMode(KyModelModeBaseCase, false);
  dialog.LoadFromBranch(negative_, ps_);
  EXPECT_FALSE(enforce->isEnabled());
  ps_.SetModelMode(KyModelModePresent, false);
  ClearBaseCase(&ps_, false);
}

// "Labels ..." opens the branch's label manager; the label added there shows as primary.
TEST_F(LineRunOptionsTest, TheLabelManagerAddsALabelThatShowsAsPrimary) {
  TLineRunOptions dialog;
  Record(dialog);
  dialog.LoadFromBranch(negative_, ps_);
  QLabel* primary = dialog.findChild<QLabel*>("panPrimaryLabel");
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->text(), ObjectLabelText(negative_));
  const TModalRunner previous = SetModalRunner([](QDialog& opened) {
    auto& manager = dynamic_cast<TfrmLabelManagerDialog&>(opened);
    manager.NewLabel()->setText("Tie North");
    manager.AddNewClick();
    return int(QDialog::Accepted);
  });
  dialog.findChild<QPushButton*>("btnLabels")->click();
  SetModalRunner(previous);
  EXPECT_TRUE(primary->text().contains("Tie North")) << primary->text().toStdString();
  EXPECT_TRUE(actions_.empty());
}

// The next dialog opens on the page shown last, one the branch has; loading and hiding pages
// is not taken for the user's choice. "Print" asks before printing.
TEST_F(LineRunOptionsTest, TheNextDialogOpensOnTheLastPageShownAndPrintAsksFirst) {
  TTRLine* line = negative_->IsTransformer() ? nullptr : negative_;
  TTRLine* transformer = nullptr;
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) {
    if (!line && !b->IsTransformer()) line = b;
    if (!transformer && b->IsTransformer() && b->XFData()) transformer = b;
  }
  ASSERT_TRUE(line && transformer);
  int faultPage = -1, transformerPage = -1;
  {
    TLineRunOptions dialog;
    Record(dialog);
    dialog.LoadFromBranch(line, ps_);
    EXPECT_EQ(dialog.Pages()->currentIndex(), 0);
    for (int i = 0; i < dialog.Pages()->count(); ++i) {
      if (dialog.Pages()->tabText(i) == "Fault Info") faultPage = i;
      if (dialog.Pages()->widget(i) == dialog.TransformerPage()) transformerPage = i;
    }
    ASSERT_GE(faultPage, 0);
    dialog.Pages()->setCurrentIndex(faultPage);
    dialog.LoadFromBranch(transformer, ps_);
    EXPECT_EQ(ps_.GetRunBranchDialogPage(), faultPage);
    dialog.Pages()->setCurrentIndex(transformerPage);

    test::TStrictSink sink;
    SetKyMessageSink(&sink);
    sink.answers.push_back(KyResultNo);
    dialog.PrintButton()->click();
    SetKyMessageSink(nullptr);
    EXPECT_EQ(sink.boxes.size(), 1U);
    EXPECT_TRUE(sink.answers.empty());
  }
  struct TCase {
    TTRLine* branch;
    int page;
  } cases[] = {{transformer, transformerPage}, {line, 0}};  // a line has no transformer page
  for (const TCase& c : cases) {
    TLineRunOptions dialog;
    Record(dialog);
    dialog.LoadFromBranch(c.branch, ps_);
    EXPECT_EQ(dialog.Pages()->currentIndex(), c.page);
  }
  EXPECT_TRUE(actions_.empty());
}

}  // namespace line_run_options_test
}  // namespace ky
