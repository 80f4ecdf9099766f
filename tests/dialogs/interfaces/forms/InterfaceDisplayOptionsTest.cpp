// "Interface Dialog" offscreen on the WECC case: the controls show the interface and a save
// writes them back; Insert New Element goes through the element dialog into the working
// copy only; OK with a taken name keeps the dialog open; a nomogram's interface opens
// pick-only; a cancelled new interface leaves nothing behind. Rendered to a PNG.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "analysis/contingency/CTGListMaintenance.h"
#include "case/CTGSet.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "dialogs/interfaces/InterfaceRecordGrids.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "dialogs/interfaces/forms/InterfaceDisplayOptions.h"
#include "dialogs/interfaces/forms/InterfaceElementOptions.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/MultChoice.h"
#include "support/TestTempPath.h"

namespace ky {
namespace interface_display_options_test {

// Every test starts from a freshly read case holding two interfaces on neighbouring branches. The
// tests build the dialog directly or reach it through a function that runs it modally; in the
// second case the lambda given to SetModalRunner plays the user and its return value is the
// dialog's result. Messages and answers to questions pass through port_. The message sink and the
// modal runner outlive a test, so TearDown has to put both back.
class InterfaceDisplayOptionsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The former sink is kept because sink_ dies with the fixture; left installed, it would be a
    // dangling pointer for the next test.
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadWecc240(ps_));
    branch_ = ps_.FirstBranch();
    // The numbers 3 and 7 leave gaps on purpose for the check on new numbers: a new interface gets
    // 8, one above the highest, not the lowest free number.
    first_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 3, "First"));
    first_->AddElement(KyIntElemBranch, branch_, nullptr, false, true, 0.5F);
    second_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 7, "Second"));
    second_->AddElement(KyIntElemBranch, branch_->NextBranch(), nullptr, false, true, 1.0F);
  }
  void TearDown() override {
    // The runners capture locals of the test body by reference, and those are gone by now, so the
    // runner is cleared before anything else can open a dialog.
    SetModalRunner({});
    // An answer left in the script means that a question the test expected was never asked.
    EXPECT_TRUE(port_.script.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }

  TPowerSystem ps_{"wecc"};
  test::TProgramCaptions captions_;
  test::TScriptedPort port_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  // Borrowed pointers: the case owns the branches and takes over each interface through its
  // unique_ptr, so they are valid only as long as ps_ keeps the objects.
  TTRLine* branch_ = nullptr;
  TInterface* first_ = nullptr;
  TInterface* second_ = nullptr;
};

TEST_F(InterfaceDisplayOptionsTest, TheControlsShowTheInterfaceAndSaveWritesThem) {
  TInterfaceDisplayOptions dialog(nullptr, ps_, KyInterfaceDialogInterface, &port_);
  dialog.LoadFromInterface(first_, true, true);
  EXPECT_EQ(dialog.InterfaceLabel->currentText(), QStringLiteral("First"));
  EXPECT_EQ(dialog.InterfaceLabel->count(), 2);
  // Trimmed, so that the check is on the digits and not on padding in the field.
  EXPECT_EQ(dialog.InterfaceNum->text().trimmed(), QStringLiteral("3"));
  EXPECT_EQ(dialog.Editor().ElementGrid().RecordCount(), 1);
  EXPECT_EQ(dialog.labPTDF_OTDF->text(), QStringLiteral("PTDF Value (%)"));
  EXPECT_FALSE(dialog.MWCTGFlow->isEnabled());
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/InterfaceDisplayOptions.png")));

  // Insert New Element: the element dialog adds to the working copy, not to the case.
  SetModalRunner([&](QDialog& d) {
    // The cast to a reference throws std::bad_cast if a different dialog is run, so a wrong dialog
    // cannot pass unnoticed.
    auto& element = dynamic_cast<TInterfaceElementOptions&>(d);
    // The runner never shows the dialog, so isVisible would be false for every button; isVisibleTo
    // tells whether the button would appear once its dialog does.
    EXPECT_FALSE(element.Button("Replace")->isVisibleTo(&element));
    // The third branch, which neither first_ nor second_ uses.
    TTRLine* other = branch_->NextBranch()->NextBranch();
    element.Chooser()->SelectObjectPair(other->GetFromBus(), other);
    element.Button("Insert")->click();
    return element.result();
  });
  // The click runs the lambda above before it returns, so the new element is already in the grid
  // on the next line, while first_ keeps its single element until Save.
  dialog.btnInsert->click();
  EXPECT_EQ(dialog.Editor().ElementGrid().RecordCount(), 2);
  EXPECT_EQ(first_->ElementCount(), 1);

  // setEditText changes the text without picking another entry, so this renames the loaded
  // interface rather than switching to a different one.
  dialog.InterfaceLabel->setEditText(QStringLiteral("Renamed"));
  dialog.InterfaceNum->setText(QStringLiteral("12"));
  TLimitTexts limits = dialog.Limits->Texts();
  // The texts count from 0 and the limits from 1: index 1 here is read back as GetLimit(2) after
  // the save.
  limits[1] = "300";
  dialog.Limits->SetTexts(limits);
  // Button id 1 is the direction against from-to, as the check on IsFromToDirection after the save
  // shows.
  dialog.Direction->button(1)->click();
  dialog.btnSave->click();
  EXPECT_TRUE(port_.messages.empty());
  // The same object is found under the new name: a save changes the interface in place and does
  // not add another.
  EXPECT_EQ(ps_.FindInterfaceByName("Renamed"), first_);
  EXPECT_EQ(first_->GetNumber(), 12);
  EXPECT_EQ(first_->ElementCount(), 2);
  EXPECT_FALSE(first_->IsFromToDirection());
  EXPECT_GT(first_->GetLimit(2), 0.0F);
  // Save leaves the dialog open, unlike OK.
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(InterfaceDisplayOptionsTest, OkWithATakenNameKeepsTheDialogOpen) {
  TInterfaceDisplayOptions dialog(nullptr, ps_, KyInterfaceDialogInterface, &port_);
  dialog.LoadFromInterface(first_, true, true);
  dialog.show();
  // This name belongs to second_, so OK has to refuse it, report it in one message and leave
  // first_ unchanged.
  dialog.InterfaceLabel->setEditText(QStringLiteral("Second"));
  dialog.btnOK->click();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("Second"), std::string::npos);
  EXPECT_EQ(first_->GetName(), "First");
  dialog.btnCancel->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(ps_.InterfaceCount(), 2);
}

TEST_F(InterfaceDisplayOptionsTest, ANomogramsInterfaceOpensPickOnly) {
  TNomogram* n = test::AddSegmentedNomogram(ps_, branch_);
  // Stops the test here if there are no segments, because front() on an empty list is undefined.
  ASSERT_FALSE(n->SegmentInterfaces().empty());
  TInterfaceDisplayOptions dialog(nullptr, ps_, KyInterfaceDialogNomogram, &port_);
  dialog.LoadFromInterface(n->SegmentInterfaces().front(), true, true);
  // Children of a dialog that is not shown are never visible, so without show() the checks for
  // hidden controls below would pass whatever the dialog did.
  dialog.show();
  QApplication::processEvents();
  EXPECT_FALSE(dialog.InterfaceLabel->isEditable());
  // The list is limited to the nomogram's own segment interfaces; First and Second from SetUp are
  // not offered.
  EXPECT_EQ(dialog.InterfaceLabel->count(), static_cast<int>(n->SegmentInterfaces().size()));
  EXPECT_FALSE(dialog.btnSave->isVisible());
  EXPECT_FALSE(dialog.panNotVisibleForNomograms->isVisible());
  EXPECT_FALSE(dialog.DirectionBox->isVisible());
  EXPECT_FALSE(dialog.Enforce->isVisible());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nomogram Interface Dialog"));
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/NomogramInterfaceDialog.png")));
}

TEST_F(InterfaceDisplayOptionsTest, ANewInterfaceFromBranchesIsKeptOnlyWhenSaved) {
  // Cancel at once: the interface is dropped although a branch was handed over for it.
  SetModalRunner([](QDialog& d) {
    d.reject();
    return static_cast<int>(QDialog::Rejected);
  });
  CreateInterfaceFromSelection(nullptr, ps_, {branch_});
  EXPECT_EQ(ps_.FindInterfaceByName("new interface"), nullptr);

  SetModalRunner([](QDialog& d) {
    auto& dialog = dynamic_cast<TInterfaceDisplayOptions&>(d);
    // Both selected branches are in the element grid before the user does anything.
    EXPECT_EQ(dialog.Editor().ElementGrid().RecordCount(), 2);
    dialog.btnOK->click();
    return dialog.result();
  });
  EXPECT_EQ(CreateInterfaceFromSelection(nullptr, ps_, {branch_, branch_->NextBranch()}), QDialog::Accepted);
  const TInterface* made = ps_.FindInterfaceByName("new interface");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ElementCount(), 2);
  // The highest number in use is 7, so the new one gets 8. Had the cancelled interface above
  // stayed behind with 8, this would be 9.
  EXPECT_EQ(made->GetNumber(), 8);
}

// The branch grid's command and the interface grid's Show Dialog reach the dialog through
// the case grids' requests.
TEST_F(InterfaceDisplayOptionsTest, TheGridsRequestsOpenTheDialog) {
  // Connects the case grids' requests to these dialogs, so it has to come before the first
  // KyShowCaseDialog.
  RegisterInterfaceDialogs();
  // Collects the mode of each dialog run, which also proves at the end that exactly two were
  // opened.
  std::vector<int> modes;
  SetModalRunner([&](QDialog& d) {
    auto& dialog = dynamic_cast<TInterfaceDisplayOptions&>(d);
    modes.push_back(dialog.Editor().Mode());
    dialog.btnOK->click();
    return dialog.result();
  });
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::NewInterfaceFromBranches);
  request.Case = &ps_;
  request.Records = {branch_->NextBranch()->NextBranch()};
  EXPECT_EQ(KyShowCaseDialog(request), KyResultOK);
  const TInterface* made = ps_.FindInterfaceByName("new interface");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ElementCount(), 1);

  request.Dialog = std::string(case_dialog::InterfaceDialog);
  // The request is reused: this command works on the single Record, so the branches of the
  // previous one are cleared.
  request.Records.clear();
  request.Record = second_;
  EXPECT_EQ(KyShowCaseDialog(request), KyResultOK);
  EXPECT_EQ(modes, (std::vector<int>{KyInterfaceDialogInterface, KyInterfaceDialogInterface}));
}

// The question how contingencies made from interfaces are named: the first choice preselected,
// the second adds the number, Cancel makes none.
TEST_F(InterfaceDisplayOptionsTest, ContingencyNamingIsAskedWithTheNameFirst) {
  RegisterInterfaceDialogs();
  // Only second_ gets an element that opens a branch; first_ has just a monitored branch. That is
  // why one contingency, not two, is made below.
  second_->AddElement(KyIntElemBranchOpen, branch_->NextBranch()->NextBranch(), nullptr, false, true, 1.0F);
  TKyFGStringGrid grid(&ps_);
  grid.AfterConstruction();
  // Compared with the count before, so the test does not depend on how many contingencies the case
  // brings along.
  const int before = ps_.CTGSet().Count();
  SetModalRunner([](QDialog& d) {
    auto& choice = dynamic_cast<TfrmMultipleChoice&>(d);
    EXPECT_EQ(choice.GetChoiceIndex(), 0);
    choice.reject();
    return static_cast<int>(QDialog::Rejected);
  });
  EXPECT_EQ(grid.CreateContingencies(), 0);
  EXPECT_EQ(ps_.CTGSet().Count(), before);
  SetModalRunner([](QDialog& d) {
    auto& choice = dynamic_cast<TfrmMultipleChoice&>(d);
    EXPECT_EQ(choice.GetChosenTexts(), (std::vector<std::u16string>{u"Interface Name"}));
    // Shown only to render the picture; the runner itself does not need a visible dialog.
    choice.show();
    QApplication::processEvents();
    EXPECT_TRUE(choice.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/ContingencyNaming.png")));
    choice.SetChoiceIndex(1);
    choice.accept();
    return static_cast<int>(QDialog::Accepted);
  });
  EXPECT_EQ(grid.CreateContingencies(), 1);
  // With the second choice the name is followed by the number in brackets: interface Second with
  // number 7 gives "Second (7)".
  EXPECT_NE(FindContingencyByName(ps_, "Second (7)"), nullptr);
}

}  // namespace interface_display_options_test
}  // namespace ky
