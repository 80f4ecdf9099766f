// The three-winding transformer dialog offscreen on the 14-bus case: a transformer set up
// from typed entries, OK without a change, the base-case view and a refused request,
// compared as auxiliary data before and after; rendered to a PNG.
#include "dialogs/branches/forms/ThreeWindingDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <vector>

#include "case/PowerSystem.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/branches/ThreeWindingGrid.h"
#include "dialogs/branches/forms/BranchDialogRegistration.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/ModalRunner.h"
#include "objects/CustomFieldDescriptions.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Bus.h"
#include "support/TestTempPath.h"

namespace ky {
namespace three_winding_dialog_form_test {

class ThreeWindingDialogFormTest : public test::TDialogFormsTest {
 protected:
  // The insert dialog that a set opens is accepted as it opens.
  void SetUp() override {
    // A fatal failure inside the base set-up only returns from that function, so the macro is
    // needed to stop here as well.
    ASSERT_NO_FATAL_FAILURE(TDialogFormsTest::SetUp());
    previousRunner_ = SetModalRunner([](QDialog&) { return int(QDialog::Accepted); });
  }
  void TearDown() override {
    // The runner is set through a free function and outlives the fixture. Without this step later
    // tests would keep accepting modal dialogs unseen.
    SetModalRunner(previousRunner_);
    TDialogFormsTest::TearDown();
  }
  TModalRunner previousRunner_;
  // The bus count is appended so that a bus added or removed, such as a star bus, changes the text
  // too.
  std::string Aux() { return test::BranchAux(ps_) + std::to_string(ps_.BusCount()); }
  // setText works on a read-only QLineEdit as well, which the base-case check relies on.
  void Type(TXF3WindDlg& dialog, const char* name, const char* text) { dialog.Edit(name)->setText(text); }
  // A transformer 5 - 6 without tertiary set up through the dialog, which then shows it.
  T3WXFormer* SetUpTransformer(TXF3WindDlg& dialog) {
    dialog.LoadTransformer(-1);
    Type(dialog, "PriNumEdit", "5");
    Type(dialog, "SecNumEdit", "6");
    Type(dialog, "PriX", "0.1");
    // The answer must be queued before the click, because the question is asked while SetXFsClick
    // runs.
    sink_.answers.push_back(KyResultYes);
    dialog.SetXFsClick();
    return dialog.Shown();
  }
};

TEST_F(ThreeWindingDialogFormTest, SetFromTypedEntriesThenOKWithoutAChangeAndTheBaseCaseViewWriteNothing) {
  TXF3WindDlg dialog(ps_);
  dialog.LoadTransformer(-1);
  EXPECT_EQ(dialog.Edit("IDEdit")->text(), " 1");
  Type(dialog, "PriNumEdit", "5");
  Type(dialog, "SecNumEdit", "6");
  Type(dialog, "TerNumEdit", "12");
  // These reactances are between pairs of windings, not those of single windings. The secondary's
  // own value is half of the two pairs it belongs to less the third: (0.1 + 0.3 - 0.2) / 2 = 0.1,
  // which is checked below, and not the 0.3 typed here.
  Type(dialog, "PriX", "0.1");
  Type(dialog, "SecX", "0.3");
  Type(dialog, "TerX", "0.2");
  Type(dialog, "magB", "-0.03");
  dialog.show();
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/TXF3WindDlg.png")));

  sink_.answers.push_back(KyResultYes);
  dialog.SetXFsClick();
  ASSERT_EQ(ps_.ThreeWindingXFCount(), 1);
  T3WXFormer* xf = dialog.Shown();
  ASSERT_EQ(xf, ps_.GetThreeWindingXF(0));
  EXPECT_EQ(xf->WindingCount(), 3);
  // The case has buses 1 to 14, so the star bus gets the next number, 15.
  EXPECT_EQ(dialog.Edit("StarNumEdit")->text().trimmed(), "15");
  EXPECT_NEAR(xf->GetSecondary()->GetX(), 0.1, 1e-7);
  // The winding grid lists the three windings, primary first.
  const T3WXFStringGrid& windings = dialog.WindingGrid();
  ASSERT_EQ(windings.RecordCount(), 3);
  // Grid records count from 1 and windings from 0, hence w + 1.
  for (int w = 0; w < 3; ++w) EXPECT_EQ(windings.GetRecord(w + 1), xf->GetWinding(w)) << w;
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/TXF3WindDlg-windings.png")));

  // Taken after the transformer is set up, so a difference can come only from the steps that
  // follow.
  const std::string before = Aux();
  dialog.OKClick();
  EXPECT_EQ(Aux(), before);

  dialog.LoadTransformer(0);
  // This entry is never saved: the dialog is loaded again in the base-case view before OK is
  // clicked.
  Type(dialog, "PriR", "0.5");
  ps_.SetModelMode(KyModelModeBaseCase, false);
  dialog.LoadTransformer(0);
  EXPECT_TRUE(dialog.Edit("PriR")->isReadOnly());
  EXPECT_FALSE(dialog.SetXFsButton()->isVisibleTo(&dialog));
  // The text gets past the read-only flag, so the unchanged case shows that OK itself writes
  // nothing in this view, not merely that typing is blocked.
  Type(dialog, "PriR", "0.5");
  dialog.OKClick();
  // The present view is restored before comparing, so both texts are taken in the same mode.
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(Aux(), before);
}

TEST_F(ThreeWindingDialogFormTest, ClickingStatusOpensTheWindingsAtOnceAndOKWritesNothingMore) {
  TXF3WindDlg dialog(ps_);
  T3WXFormer* xf = SetUpTransformer(dialog);
  ASSERT_NE(xf, nullptr);
  // The windings must start closed, otherwise the click would close them instead of opening them.
  ASSERT_TRUE(xf->GetPrimary()->IsClosed());
  auto* status = dialog.findChild<QCheckBox*>("Status");
  ASSERT_NE(status, nullptr);
  // click() toggles the box and emits clicked as a user would; setChecked would emit only the
  // toggled signals.
  status->click();
  EXPECT_FALSE(xf->GetPrimary()->IsClosed());
  EXPECT_FALSE(xf->GetSecondary()->IsClosed());
  // Taken after the click and before OK, so the comparison shows that the status was already
  // written and OK adds nothing.
  const std::string opened = Aux();
  dialog.OKClick();
  EXPECT_EQ(Aux(), opened);
}

TEST_F(ThreeWindingDialogFormTest, ARefusedRequestKeepsTheEntriesAndCreatesNothing) {
  const std::string before = Aux();
  TXF3WindDlg dialog(ps_);
  dialog.LoadTransformer(-1);
  Type(dialog, "PriNumEdit", "5");
  Type(dialog, "SecNumEdit", "77");  // no such bus
  dialog.SaveClick();
  // Exactly one box means the request is refused with a single message and no further question
  // follows.
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("valid primary and secondary"), std::string::npos) << sink_.boxes[0];
  EXPECT_EQ(dialog.Edit("SecNumEdit")->text(), "77");
  EXPECT_EQ(Aux(), before);
  EXPECT_EQ(ps_.ThreeWindingXFCount(), 0);
}

// The custom page: a garbled number refuses OK and keeps the dialog open with the page shown;
// a valid value is written; outside the present case the page is disabled and nothing is written.
TEST_F(ThreeWindingDialogFormTest, TheCustomPageIsCheckedFirstAndWrittenOnlyInThePresentView) {
  // Declared before the dialog, so the custom field exists when the dialog is built and until
  // after it is destroyed.
  const test::TCustomFieldScope customField(T3WXFormer::StaticClass());
  TXF3WindDlg dialog(ps_);
  T3WXFormer* xf = SetUpTransformer(dialog);
  ASSERT_NE(xf, nullptr);
  TfrmKyDataObject& custom = *dialog.CustomFrame();
  // The cell is looked up at each use, so no item pointer is held across the OK clicks.
  const auto cell = [&custom] { return custom.ValueItem(0, 0); };
  ASSERT_NE(cell(), nullptr);
  cell()->setText("abc");
  // Counted here so that boxes raised while setting up the transformer do not matter.
  const std::size_t boxes = sink_.boxes.size();
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(sink_.boxes.size(), boxes + 1);
  EXPECT_EQ(dialog.Pages()->currentIndex(), 1);
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/TXF3WindDlg-custom.png")));
  // The same dialog is used again, so a refused OK must leave it able to accept a corrected value.
  cell()->setText("4.5");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  bool valid = false;
  EXPECT_DOUBLE_EQ(xf->GetCustomReal(0, valid, 0), 4.5);

  ps_.SetModelMode(KyModelModeBaseCase, false);
  TXF3WindDlg other(ps_);
  other.LoadTransformer(0);
  EXPECT_FALSE(other.CustomFrame()->isEnabled());
  // Setting the text from code works although the frame is disabled, so the 4.5 found afterwards,
  // and not 9, shows that OK skipped the page.
  other.CustomFrame()->ValueItem(0, 0)->setText("9");
  other.OKClick();
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_DOUBLE_EQ(xf->GetCustomReal(0, valid, 0), 4.5);
}

// Show Dialog without waiting: one window serves, re-targeted to each record asked for.
TEST_F(ThreeWindingDialogFormTest, ShowDialogReusesTheOpenWindow) {
  // This dialog is never shown, so the visibility test in the windows lambda leaves it out of the
  // count.
  TXF3WindDlg maker(ps_);
  ASSERT_NE(SetUpTransformer(maker), nullptr);
  RegisterBranchDialogs();
  TKyCaseDialogRequest request;
  request.Dialog = "Three Winding Transformer Information";
  request.Case = &ps_;
  request.Modal = false;
  const auto windows = [] {
    std::vector<TXF3WindDlg*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TXF3WindDlg*>(w); d && d->isVisible()) open.push_back(d);
    return open;
  };
  request.Record = ps_.GetThreeWindingXF(0);
  EXPECT_EQ(KyCaseGridHooks().ShowDialog(request), KyResultOK);
  // The second request carries no record. It must reach the window opened by the first, which then
  // shows no transformer.
  request.Record = nullptr;
  EXPECT_EQ(KyCaseGridHooks().ShowDialog(request), KyResultOK);
  const std::vector<TXF3WindDlg*> open = windows();
  ASSERT_EQ(open.size(), 1U);
  EXPECT_EQ(open[0]->Shown(), nullptr) << "re-targeted to the second request";
  // The window was opened on the fixture's case, so it is closed before that case is destroyed.
  open[0]->close();
  QApplication::processEvents();
}

}  // namespace three_winding_dialog_form_test
}  // namespace ky
