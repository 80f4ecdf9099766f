// "Area Dialog" on the offscreen platform over the 240-bus case (4 areas): the area slack
// refusal restoring the radio, the crossed control items, an amount typed into an empty
// transaction row, the spin buttons, and the grid pages of the shown area's elements.
#include "dialogs/groups/forms/AreaDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <array>

#include "analysis/economics/forms/ReservePageForms.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/DialogTestSupport.h"
#include "network/groups/BusGroupReserves.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/groups/AreaStudyTransGrid.h"
#include "foundation/StringClass.h"
#include "dialogs/generators/GenSetPFEditor.h"
#include "dialogs/generators/forms/GenSetPFDialog.h"
#include "dialogs/groups/AreaEditor.h"
#include "dialogs/groups/OwnerEditor.h"
#include "dialogs/groups/StudyTransEditor.h"
#include "dialogs/groups/forms/GroupDialogRegistration.h"
#include "dialogs/groups/forms/OwnerDialog.h"
#include "dialogs/groups/forms/StudyTransDialog.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "grids/stringgrid/GridContainers.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "ui/EventWindowName.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "objects/KyLabels.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace area_dialog_test {

// Works the area dialog through its own widgets and then looks at the case objects behind it. The
// fixture reads the 240-bus case into ps_, and a test opens TAreaRunOptions on an area slot or
// asks KyShowCaseDialog for a dialog by name. Clicks, typed text and committed grid edits change
// the area, its transactions or its custom values, which are read back from ps_, while port_
// collects the messages. Windows opened modally go to a callback set with SetModalRunner, which
// inspects them and returns a result in the user's place. That runner and the show-all option
// outlive a test, so both are put back.
class AreaDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // ASSERT leaves SetUp at once when the case cannot be read, and the test body is then skipped,
    // so the bodies can use areas 1 to 4 without checking the read again.
    ASSERT_TRUE(test::ReadWecc240(ps_));
    // The option is static and shared with other tests, so its value is kept for TearDown.
    // Switched on, it gives areas without a transaction a row too, which the row counts of the
    // transaction tests rest on.
    showAll_ = TTesEnvironmentOptions::getMWTRAreaShowAll();
    TTesEnvironmentOptions::setMWTRAreaShowAll(true);
  }
  void TearDown() override {
    TTesEnvironmentOptions::setMWTRAreaShowAll(showAll_);
    FormsTest::TearDown();
  }
  // Members are built in this order and destroyed in reverse, so the captions are there before the
  // case is made and still there while it is destroyed.
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
  bool showAll_ = true;
};

TEST_F(AreaDialogTest, ControlOptionsTransactionsAndSteps) {
  TArea* area = ps_.GetArea(1);
  // Both values are set before the dialog is built, so that it opens on radio 0, the state a
  // refused choice has to return to.
  area->SetSlackBus(nullptr);
  area->SetAGCStatus(0);
  TAreaRunOptions dialog(nullptr, ps_, port_, 1);
  dialog.show();
  EXPECT_EQ(dialog.AreaControl->checkedId(), 0);

  // Radio 3 needs a slack bus. The click is refused with one message and the earlier radio is
  // checked again, so the group never stays on a choice the area cannot use.
  dialog.AreaControl->button(3)->click();
  EXPECT_EQ(dialog.AreaControl->checkedId(), 0) << "no slack bus: the radio goes back";
  EXPECT_EQ(port_.messages.size(), 1U);
  ASSERT_GT(dialog.SlackBus->count(), 1);
  // A bus picked in the combo is enough for the same radio to stay checked; no Save is needed in
  // between.
  dialog.SlackBus->setCurrentIndex(1);
  dialog.AreaControl->button(3)->click();
  EXPECT_EQ(dialog.AreaControl->checkedId(), 3);
  QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
  EXPECT_EQ(area->GetAGCStatus(), 3);
  EXPECT_TRUE(area->GetSlackBus());
  // Radio ids and stored status are different numberings: id 3 is stored as 3, but id 5 is stored
  // as 4. Code that writes the checked id straight to the area would pass the check above and fail
  // here.
  dialog.AreaControl->button(5)->click();
  QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
  EXPECT_EQ(area->GetAGCStatus(), 4);

  // Every other area has a row; an amount on an empty row makes the pair.
  TKyAreaStudyTransactionStringGrid& transactions = dialog.Transactions();
  // Finds a column by its field code instead of its position, so the test does not depend on the
  // column order. Column 0 is skipped, and -1 means that no column has the field.
  const auto col = [&](std::uint16_t field) {
    for (int c = 1; c < transactions.ColCount(); ++c)
      if (transactions.FieldTypeOfColumn(c) == field) return c;
    return -1;
  };
  constexpr std::uint16_t kSched = 194, kID = 1158, kNumber = 33;
  // Four areas less the shown one give three rows, whether or not a transaction exists.
  ASSERT_EQ(transactions.RecordCount(), 3);
  for (const auto& [field, header] : {std::pair<std::uint16_t, const char*>{kNumber, "Number"}, {34, "Name"},
                                      {kSched, "MW Export"}})
    EXPECT_EQ(WideToUTF8(transactions.GetColHeader(col(field))), header);
  EXPECT_EQ(TrimBlank(transactions.CellText(1, col(kSched))), "0");
  // The record of a row knows its partner area even while there is no transaction, so the pair can
  // be looked up by key after the edit.
  const auto* first = dynamic_cast<const TTempStudyTransObject*>(transactions.GetRecord(1));
  ASSERT_TRUE(first);
  TArea* other = first->Other();
  ASSERT_TRUE(other);
  // The order of a user's typing: make the cell current, put in the text, then commit. Column
  // comes first and row second in these calls.
  transactions.SetCurrentCell(col(kSched), 1);
  transactions.GridSetEditText(col(kSched), 1, "12");
  transactions.CommitEdit();
  // No identifier was typed, so the new pair gets "1".
  TStudyTrans* made = area->FindStudyTransactionByKey(other, "1");
  ASSERT_TRUE(made);
  // The stored amount is per unit on the display base. With a base of 100, 12 MW is stored as
  // 0.12, and 0.12 * 100 gives 12 again.
  EXPECT_NEAR(made->GetStoredMW() * GetDisplaySBase(), 12, 1e-6);
  EXPECT_EQ(TrimBlank(transactions.CellText(1, col(kID))), "1");
  // Back to 0 the pair is empty and goes again.
  transactions.SetCurrentCell(col(kSched), 1);
  transactions.GridSetEditText(col(kSched), 1, "0");
  transactions.CommitEdit();
  EXPECT_EQ(area->FindStudyTransactionByKey(other, "1"), nullptr);
  // Only the transaction goes; the row stays because areas without a pair are listed as well.
  EXPECT_EQ(transactions.RecordCount(), 3);
  // The pair is made once more so that the picture saved below shows a filled row.
  transactions.SetCurrentCell(col(kSched), 1);
  transactions.GridSetEditText(col(kSched), 1, "12");
  transactions.CommitEdit();
  // The active grid depends on the current page, so the page with the transaction panel is brought
  // forward before GetActiveGrid is asked.
  dialog.pages->setCurrentWidget(dialog.StudyTransPanel->parentWidget());
  EXPECT_TRUE(dialog.StudyTransPanel->isAncestorOf(dialog.Bar(0)));
  EXPECT_EQ(dialog.GetActiveGrid(), &transactions);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/area_dialog.png")));

  // Participation factors for this area: the area scope with the area preselected.
  dialog.AreaControl->button(1)->click();
  // click() does nothing on a disabled button, which would leave preselected at -1 and hide the
  // real reason for the failure.
  ASSERT_TRUE(dialog.btnSetParFac->isEnabled());
  int preselected = -1;
  // The participation factor dialog can only be looked at while it runs, so the callback copies
  // out what is needed. The result -1 means that the scope was not the area one; another kind of
  // dialog makes the reference cast throw.
  SetModalRunner([&preselected](QDialog& opened) {
    auto& d = dynamic_cast<TGenSetPFDlg&>(opened);
    preselected = d.scope->checkedId() == KyParFacScopeArea ? d.comboAreas->currentIndex() : -1;
    return 0;
  });
  dialog.btnSetParFac->click();
  // The callback refers to a local variable, so it must be dropped before this test ends.
  SetModalRunner({});
  // Slots count from 1 and combo entries from 0, so area slot 1 is entry 0.
  EXPECT_EQ(preselected, 0);
  dialog.pages->setCurrentIndex(2);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/area_dialog_control.png")));
  // The OPF page keeps the area's reserve requirement.
  dialog.pages->setCurrentWidget(dialog.reserves);
  // The flag has to start off; otherwise finding it on after Save would prove nothing.
  ASSERT_FALSE(area->ReserveConstraint().EnforceOperating);
  dialog.reserves->EnforceOperating()->setChecked(true);
  dialog.btnSave->click();
  EXPECT_TRUE(area->ReserveConstraint().EnforceOperating);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/area_dialog_opf.png")));
  // SpinUp goes towards lower slots and SpinDown towards higher ones, the reverse of the owner
  // dialog. At slot 1 SpinUp stays where it is.
  QTest::mouseClick(dialog.SpinUp, Qt::LeftButton);
  EXPECT_EQ(dialog.Editor().Slot(), 1) << "no slot before the first";
  QTest::mouseClick(dialog.SpinDown, Qt::LeftButton);
  EXPECT_EQ(dialog.Editor().Slot(), 2);
  EXPECT_EQ(dialog.AreaName->currentText(), QString::fromStdString(ps_.GetArea(2)->GetName()).trimmed());
}

TEST_F(AreaDialogTest, TheSummaryIsShownAndSaveShowsTheScheduledInterchangeAgain) {
  TArea* area = ps_.GetArea(1);
  // A known start for the interchange figure: no transaction is added in this test, so 0 is shown
  // as "0.0", and 40 typed as the unspecified part is shown as "40.0" after Save.
  area->SetUnspecifiedInterchange(0);
  TAreaRunOptions dialog(nullptr, ps_, port_, 1);
  dialog.show();
  EXPECT_EQ(dialog.BaseMW->text(), "0.0");
  // Only the sign is checked, so the test does not depend on the case's exact load.
  EXPECT_GT(dialog.totals[0][0]->text().toDouble(), 0) << "the area's load";
  dialog.UnspecifiedStudyMW->setText("40");
  dialog.btnSave->click();
  EXPECT_EQ(dialog.BaseMW->text(), "40.0");
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/area_dialog_summary.png")));
}

TEST_F(AreaDialogTest, TheCostReferenceNamesAnObjectOnlyForAGroupOrABusAndTheSuperAreaIsSaved) {
  // Declared before the dialog and therefore destroyed after it, so the sink is in place for as
  // long as the dialog exists.
  test::TQueuedAnswerSinkScope answers;
  TAreaRunOptions dialog(nullptr, ps_, port_, 1);
  dialog.show();
  // Kinds 0 and 1 need no named object, so the text box and the find button are off; kinds 2 and 3
  // switch both on. The loop ends on kind 3, which is the kind that Save stores below.
  for (const int kind : {0, 1, 2, 3}) {
    dialog.rgCostOfEnergyAndLossesReferenceType->button(kind)->click();
    EXPECT_EQ(dialog.edCostOfEnergyAndLossesReferenceString->isEnabled(), kind >= 2) << kind;
    EXPECT_EQ(dialog.btnFindEnergyAndLossesReference->isEnabled(), kind >= 2) << kind;
  }
  dialog.edCostOfEnergyAndLossesReferenceString->setText("Some Bus (7)");
  dialog.SuperArea->setEditText("Desert");
  // The answer must be queued before the click, because Save runs to its end inside it and takes
  // the answer there.
  answers.sink.answers = {KyResultYes};
  dialog.btnSave->click();
  TArea* area = ps_.GetArea(1);
  EXPECT_EQ(area->GetMargCostReferenceKind(), 3);
  EXPECT_EQ(area->GetMargCostReferenceText(), "Some Bus (7)");
  ASSERT_TRUE(area->GetSuperArea());
  EXPECT_EQ(dialog.SuperArea->currentText(), "Desert");
  // The list is filled again after Save, so it holds the one super area that was just made.
  EXPECT_EQ(dialog.SuperArea->count(), 1) << "the case's super areas listed";
  dialog.pages->setCurrentIndex(1);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/area_dialog_options.png")));
}

TEST_F(AreaDialogTest, TheCustomPageIsCheckedFirstAndFollowsTheArea) {
  // The custom field has to exist before the dialog is built, or the Custom page would have no
  // cell (0, 0) to type into. The scope also outlives the dialog.
  const test::TCustomFieldScope customField(TArea::StaticClass());
  TArea* area = ps_.GetArea(1);
  TAreaRunOptions dialog(nullptr, ps_, port_, 1);
  dialog.show();
  TfrmKyDataObject& custom = *dialog.custom;
  EXPECT_EQ(dialog.pages->tabText(dialog.pages->indexOf(&custom)), "Custom");
  // A bad number refuses the whole Save: the name is not written either.
  const std::string name = area->GetName();
  custom.ValueItem(0, 0)->setText("abc");
  dialog.AreaName->setEditText("Renamed");
  // The page with the bad cell is brought to the front along with the single message, so the user
  // lands on what has to be corrected.
  EXPECT_FALSE(dialog.Save());
  EXPECT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(dialog.pages->currentWidget(), &custom);
  EXPECT_EQ(area->GetName(), name);
  // A refused Save leaves the typed text in the widgets: "Renamed" is still in the name box and is
  // written by the second Save without being typed again.
  custom.ValueItem(0, 0)->setText("4.5");
  custom.Memo()->setPlainText("note");
  EXPECT_TRUE(dialog.Save());
  bool valid = false;
  EXPECT_DOUBLE_EQ(area->GetCustomReal(0, valid, 0), 4.5);
  EXPECT_EQ(area->GetMemo(), "note");
  EXPECT_EQ(area->GetName(), "Renamed");
  // Stepping away and back tells a memo stored on the area from text merely left in the widget:
  // area 2 shows an empty memo, and area 1 shows "note" again.
  QTest::mouseClick(dialog.SpinDown, Qt::LeftButton);
  EXPECT_TRUE(custom.Memo()->toPlainText().isEmpty()) << "the next area's memo";
  QTest::mouseClick(dialog.SpinUp, Qt::LeftButton);
  EXPECT_EQ(custom.Memo()->toPlainText(), "note");
}

// The label row shows the shown area's primary label, follows the spin buttons, and its
// "Labels ..." opens the label manager on that area.
TEST_F(AreaDialogTest, TheLabelRowShowsTheShownAreasLabelAndOpensTheLabelManager) {
  // A manager is created only when the case has none, so one that came with the case is kept. The
  // label is added before the dialog is built, so it is there at the first showing.
  if (!ps_.LabelManager()) ps_.CreateLabelManager();
  ASSERT_NE(ps_.LabelManager()->AddLabel("North Plains", ps_.GetArea(1), true), nullptr);
  TAreaRunOptions dialog(nullptr, ps_, port_, 1);
  dialog.show();
  // The same pointer is read again after each step, so the row has to change the text of this
  // widget and not replace the widget.
  auto* panel = dialog.findChild<QLabel*>("panPrimaryLabel");
  ASSERT_EQ(panel, dialog.PrimaryLabel());
  EXPECT_EQ(panel->text(), "North Plains");
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/area_dialog_labels.png"), "PNG"));
  QTest::mouseClick(dialog.SpinDown, Qt::LeftButton);
  // An area without labels gets a fixed text; a blank, or the label of the area shown before,
  // would fail here.
  EXPECT_EQ(panel->text(), "no labels");
  QTest::mouseClick(dialog.SpinUp, Qt::LeftButton);
  EXPECT_EQ(panel->text(), "North Plains");
  QString managed;
  // Only the class name is taken from the opened window. It comes with its namespace, hence the
  // "ky::" in the comparison below.
  const TModalRunner before = SetModalRunner([&managed](QDialog& shown) {
    managed = shown.metaObject()->className();
    return static_cast<int>(QDialog::Rejected);
  });
  dialog.findChild<QPushButton*>("btnLabels")->click();
  SetModalRunner(before);
  EXPECT_EQ(managed, "ky::TfrmLabelManagerDialog");
  // isHidden reports that the button itself was hidden, whatever page or window is showing at the
  // time.
  EXPECT_TRUE(dialog.findChild<QPushButton*>("btnAliases")->isHidden());
}

TEST_F(AreaDialogTest, PrintAsksFirst) {
  test::TStrictSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  {
    // The inner block destroys the dialog while the strict sink is still installed, so messages
    // from its closing are caught too. The sink is a local object and must be replaced before the
    // test ends.
    TAreaRunOptions dialog(nullptr, ps_, port_, 1);
    test::ExpectPrintAsksFirst(dialog, sink);
  }
  SetKyMessageSink(previous);
}

TEST_F(AreaDialogTest, TheGridPagesListTheShownAreasElements) {
  TAreaRunOptions dialog(nullptr, ps_, port_, 1);
  dialog.show();
  // Counts buses, generators and loads straight from the case, in the order of grid pages 1 to 3,
  // so the grids are compared with figures they did not produce.
  const auto counts = [this](const TArea* area) {
    std::array<int, 3> n{};
    for (const TBus* bus : ps_.Buses())
      if (bus && bus->GetArea() == area) ++n[0];
    // A device belongs to its own area.
    for (const TGen* gen : ps_.Gens())
      if (gen->GetArea() == area) ++n[1];
    // The loads are reached through the buses of all areas, because a load counts by its own area,
    // which may differ from that of its bus.
    for (const TBus* bus : ps_.Buses())
      if (bus)
        for (const TBusLoad* load : bus->Loads())
          if (load->GetArea() == area) ++n[2];
    return n;
  };
  // The second pass shows that the pages follow a step to another area and do not keep the rows
  // they were first filled with.
  for (const int slot : {1, 2}) {
    const TArea* area = ps_.GetArea(slot);
    const std::array<int, 3> expected = counts(area);
    // With no generators in the area, an empty grid would pass the comparison.
    ASSERT_GT(expected[1], 0);
    for (int page = 0; page < 4; ++page) {
      // The grid pages are the last four tabs. With 10 tabs, page 0 is tab 6 and page 3 is tab 9,
      // so tabs added in front do not disturb the test.
      dialog.pages->setCurrentWidget(dialog.pages->widget(dialog.pages->count() - 4 + page));
      TKyStringGrid* grid = dialog.PageGrid(page);
      ASSERT_TRUE(grid);
      // Page 0 lists ties, for which no count is made; pages 1 to 3 match expected[0] to
      // expected[2].
      if (page == 0)
        EXPECT_GT(grid->RecordCount(), 0) << "the areas are tied";
      else
        EXPECT_EQ(grid->RecordCount(), expected[static_cast<std::size_t>(page - 1)]) << "page " << page;
    }
    // The picture shows page 2, the generators. The step to area 2 comes last, so the whole first
    // pass is made on area 1.
    if (slot == 1) {
      dialog.pages->setCurrentWidget(dialog.pages->widget(dialog.pages->count() - 2));
      EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/area_dialog_gens.png")));
      QTest::mouseClick(dialog.SpinDown, Qt::LeftButton);
    }
  }
}

// An empty area deleted in the areas' grid while its dialog stays open: the refresh every
// grid window gets afterwards finds the grid pages and the transaction grid without their
// area, not bound to it.
TEST_F(AreaDialogTest, TheGridPagesLetGoOfAnAreaDeletedWhileTheDialogIsOpen) {
  TArea* empty = ps_.AddArea(nullptr, 998, 0.01, 0, nullptr, 0, "Empty");
  ASSERT_NE(empty, nullptr);
  // The dialog takes a slot, not an area number, so 998 is translated first.
  TAreaRunOptions dialog(nullptr, ps_, port_, ps_.FindAreaIndex(998));
  dialog.show();
  dialog.pages->setCurrentWidget(dialog.pages->widget(dialog.pages->count() - 3));
  // The page has a grid while the area exists, so the null found later comes from the deletion.
  ASSERT_NE(dialog.PageGrid(1), nullptr);
  // From here on the pointer must not be used; the checks below ask only the dialog.
  ASSERT_TRUE(ps_.DeleteArea(empty));
  NotifyAllForms();
  for (int page = 0; page < 4; ++page) EXPECT_EQ(dialog.PageGrid(page), nullptr) << page;
  // The bus page is still the current one, yet it has no active grid, so commands that go to the
  // active grid must allow for null.
  EXPECT_EQ(dialog.GetActiveGrid(), nullptr);
  // The study-transaction grid of the Info / Interchange page lists no area either.
  EXPECT_EQ(dialog.Transactions().Area(), nullptr);
  EXPECT_EQ(dialog.Transactions().RecordCount(), 0);
}

TEST_F(AreaDialogTest, TheGridsRequestsOpenTheAreaOwnerAndTransactionDialogs) {
  // Requests name their dialog by text, so the group dialogs must be registered before the first
  // request.
  RegisterGroupDialogs();
  ASSERT_NE(ps_.Owners().GetOwner(0), nullptr);
  TArea* from = ps_.GetArea(1);
  TArea* to = ps_.GetArea(2);
  std::vector<std::string> shown;
  // One callback serves the three kinds of dialog and notes them in the order they open. Area and
  // owner dialogs are cancelled; only the transaction dialog is filled in and accepted.
  const TModalRunner previous = SetModalRunner([&](QDialog& dialog) {
    if (auto* area = dynamic_cast<TAreaRunOptions*>(&dialog))
      shown.push_back("area " + std::to_string(area->Editor().Area()->GetNumber()));
    if (auto* owner = dynamic_cast<TOwnerDialog*>(&dialog))
      shown.push_back("owner " + std::to_string(owner->Editor().Owner()->GetNumber()));
    if (auto* transaction = dynamic_cast<TStudyTransDlg*>(&dialog)) {
      const TStudyTransEditor& e = transaction->Editor();
      shown.push_back("transaction " + e.ID());
      EXPECT_EQ(e.ExportingArea(), from);
      EXPECT_EQ(e.ImportingArea(), to);
      EXPECT_EQ(e.Shown(), nullptr) << "not in the case before OK";
      EXPECT_EQ(transaction->TransactionID->currentText(), QStringLiteral("7"));
      transaction->eMWAmount->setText("25");
      // The OK click adds the pair while the callback runs, and result() then passes the
      // acceptance on, so the request returns KyResultOK.
      QTest::mouseClick(transaction->btnOK, Qt::LeftButton);
      return transaction->result();
    }
    return static_cast<int>(QDialog::Rejected);
  });
  TKyCaseDialogRequest request;
  request.Case = &ps_;
  request.Dialog = "Area Dialog";
  request.Record = ps_.GetArea(3);
  EXPECT_EQ(KyShowCaseDialog(request), KyResultCancel);
  request.Dialog = "Owner Dialog";
  request.Record = ps_.Owners().GetOwner(0);
  KyShowCaseDialog(request);
  // A new transaction: without its two areas nothing opens; with them OK adds the pair.
  request.Dialog = "Transaction Dialog";
  request.Record = nullptr;
  KyShowCaseDialog(request);
  // The order matters: the first record is the exporting area and the second the importing one.
  request.Records = {from, to};
  request.ID = "7";
  EXPECT_EQ(KyShowCaseDialog(request), KyResultOK);
  SetModalRunner(previous);
  // Four requests leave three entries, because the one without areas opened nothing.
  EXPECT_EQ(shown, (std::vector<std::string>{"area " + std::to_string(ps_.GetArea(3)->GetNumber()),
                                             "owner " + std::to_string(ps_.Owners().GetOwner(0)->GetNumber()),
                                             "transaction 7"}));
  TStudyTrans* made = from->FindStudyTransactionByKey(to, "7");
  ASSERT_NE(made, nullptr);
  // A transaction is held by both areas, and the mirror has the opposite sign: 25 MW exported by
  // one is -25 for the other.
  ASSERT_NE(made->GetMirror(), nullptr);
  EXPECT_NEAR(made->GetStoredMW() * GetDisplaySBase(), 25, 1e-6);
  EXPECT_NEAR(made->GetMirror()->GetStoredMW() * GetDisplaySBase(), -25, 1e-6);
}

TEST_F(AreaDialogTest, TheStudyTransactionGridsInsertAndShowDialogOpenTheTransactionAndDeleteTakesThePair) {
  RegisterGroupDialogs();
  TAreaRunOptions dialog(nullptr, ps_, port_, 1);
  TArea* area = dialog.Editor().Area();
  ASSERT_NE(area, nullptr);
  TKyAreaStudyTransactionStringGrid& grid = dialog.Transactions();
  ASSERT_GE(grid.RecordCount(), 2);
  // The partner area is kept instead of the row number, since the row may move once the pair
  // exists.
  TArea* other = dynamic_cast<const TTempStudyTransObject&>(*grid.GetRecord(2)).Other();
  std::vector<std::string> opened;
  const TModalRunner previous = SetModalRunner([&](QDialog& shown) {
    if (auto* transaction = dynamic_cast<TStudyTransDlg*>(&shown)) opened.push_back(transaction->Editor().ID());
    return static_cast<int>(QDialog::Rejected);
  });
  grid.SetCurrentCell(1, 2);
  grid.DoShowDialog();  // a row without a pair inserts one
  TStudyTrans* made = area->FindStudyTransactionByKey(other, "1");
  ASSERT_NE(made, nullptr) << "the pair stays though the dialog was cancelled";
  // Finds the row that now holds the pair. Rows count from 1, so 0 can stand for not found.
  const auto row = [&] {
    for (int r = 1; r <= grid.RecordCount(); ++r)
      if (dynamic_cast<const TTempStudyTransObject&>(*grid.GetRecord(r)).Transaction() == made) return r;
    return 0;
  };
  ASSERT_GT(row(), 0);
  grid.SetCurrentCell(1, row());
  grid.DoShowDialog();
  SetModalRunner(previous);
  // The first call inserts the pair and opens it, the second opens the same pair again; a second
  // insertion would have shown another ID.
  EXPECT_EQ(opened, (std::vector<std::string>{"1", "1"}));
  grid.SetCurrentCell(1, row());
  // Deleting from one side has to take the mirror as well, or the partner area would keep a half
  // pair.
  grid.DoDelete();
  EXPECT_EQ(area->FindStudyTransactionByKey(other, "1"), nullptr);
  EXPECT_EQ(other->FindStudyTransactionByKey(area, "1"), nullptr);
}

// A window event's area dialog: found again by its identification name, at the event's place
// in percent of the screen; a grid's request keeps the dialog's own place and no name.
TEST_F(AreaDialogTest, AWindowEventsAreaDialogCarriesItsNameAndPlace) {
  RegisterGroupDialogs();
  struct TSeen {
    QString Name;
    QPoint Place;
  };
  // Values are copied out because the dialog need not exist any more once the request has
  // returned.
  std::vector<TSeen> seen;
  const TModalRunner previous = SetModalRunner([&](QDialog& dialog) {
    seen.push_back({dialog.property(KyEventWindowNameProperty).toString(), dialog.pos()});
    return static_cast<int>(QDialog::Rejected);
  });
  TKyCaseDialogRequest request;
  request.Case = &ps_;
  request.Dialog = "Area Dialog";
  request.Record = ps_.GetArea(2);
  request.WindowName = "AREAINFO_wecc240_2";
  // The place is a share of the available screen: on a screen of 800 by 600 starting at 0, 0, 25
  // and 10 percent give the point 200, 60.
  request.LeftPercent = 25;
  request.TopPercent = 10;
  KyShowCaseDialog(request);
  request.WindowName.clear();
  // The same request is used again, so the name and both percentages must be reset; -1 stands for
  // no place given.
  request.LeftPercent = request.TopPercent = -1;
  KyShowCaseDialog(request);
  SetModalRunner(previous);
  ASSERT_EQ(seen.size(), 2U);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(seen[0].Name, QStringLiteral("AREAINFO_wecc240_2"));
  EXPECT_EQ(seen[0].Place, QPoint(screen.left() + qRound(screen.width() * 0.25), screen.top() + qRound(screen.height() * 0.1)));
  EXPECT_TRUE(seen[1].Name.isEmpty());
}

}  // namespace area_dialog_test
}  // namespace ky
