// The list choosers, the choice dialogs and the field chooser on the offscreen platform.
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "foundation/StringClass.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectTestTypes.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/ChooseBaseObject.h"
#include "ui/forms/FieldChooser.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/KeyIdentifierChoice.h"
#include "ui/forms/MultChoice.h"

namespace ky {
namespace choosers_test {

// Makes a distinct, non-null pointer that serves only as an identity: Obj(2) is 0x1020. No object
// lives there, so it must never be dereferenced, and the lists under test may only store, compare
// and return it.
TKyObject* Obj(int i) {
  return reinterpret_cast<TKyObject*>(static_cast<std::uintptr_t>(0x1000 + 16 * i));
}

// Numbers the objects in the order given, not in the order shown. In a sorted list Obj(0) still
// belongs to the first text passed here, whichever row it lands on.
std::vector<TKyChooserItem> Items(std::initializer_list<const char16_t*> texts) {
  std::vector<TKyChooserItem> items;
  int i = 0;
  for (const char16_t* t : texts) items.push_back({t, Obj(i++)});
  return items;
}

// The point is in viewport coordinates, so mouse events that use it go to the view's viewport().
// The view must be laid out first, which is why the tests wait for the window to be exposed.
QPoint RowCentre(TKyChooserListView* view, int row) {
  return view->visualRect(view->model()->index(row, 0)).center();
}

class ChoosersTest : public ky::testing::FormsTest {
 protected:
  // Message boxes go to the sink, where a test can count and read them. The display settings are
  // shared by the choosers and keep the last sort choice, so they are reset to keep one test from
  // changing the order in the next.
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink);
    ChooserDisplaySettings() = TKyChooserDisplaySettings();
  }
  test::TProgramCaptions captions;
  test::TQueuedAnswerSink sink;
};

// Typing searches, Enter runs Search Next (a miss is reported), the keys move the row,
// Ctrl+S cycles the sort choices skipping the hidden Label, a double click chooses.
TEST_F(ChoosersTest, TypingKeysAndDoubleClick) {
  // The sorted rows are Bus 1, Bus 10, Gen 2 and Load; the row numbers used below refer to this
  // order.
  std::unique_ptr<TfrmBaseReturnStringExternallyManageLists> chooser(
      TfrmBaseReturnStringExternallyManageLists::New(nullptr, Items({u"Gen 2", u"Bus 10", u"Bus 1", u"Load"})));
  chooser->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
  EXPECT_EQ(chooser->labNumber->text(), QString("4 entries"));
  EXPECT_TRUE(chooser->rbLabel->isHidden());
  EXPECT_TRUE(chooser->rbNumName->isChecked());
  // The search ignores case, and the full text picks Bus 10 although Bus 1 stands before it.
  QTest::keyClicks(chooser->memoNear, "bus 10");
  EXPECT_EQ(chooser->GetSelectedText(), "Bus 10");
  chooser->memoNear->setText("gen");
  EXPECT_EQ(chooser->GetSelectedObject(), Obj(0));
  // The key goes to the search box but moves the list's row, from Gen 2 up to Bus 10.
  QTest::keyClick(chooser->memoNear, Qt::Key_Up);
  EXPECT_EQ(chooser->GetSelectedText(), "Bus 10");
  // Setting a text without a match reports nothing by itself. Only Return does, so exactly one box
  // is expected.
  chooser->memoNear->setText("zone");
  QTest::keyClick(chooser->memoNear, Qt::Key_Return);
  ASSERT_EQ(sink.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink.boxes[0].Text), "Unable to find a match for \"zone\".");

  // The new choice is also written to the shared settings, where choosers opened later can find
  // it.
  QTest::keyClick(chooser->memoNear, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(chooser->rbNameNum->isChecked());
  EXPECT_EQ(ChooserDisplaySettings().SortChoice, KySortByName);
  QTest::keyClick(chooser->memoNear, Qt::Key_S, Qt::ControlModifier);  // Label is hidden
  EXPECT_TRUE(chooser->rbNumName->isChecked());

  // A character typed in the list goes to the search box.
  chooser->memoNear->clear();
  QTest::keyClicks(chooser->theStringGridList, "L");
  EXPECT_EQ(chooser->memoNear->text(), QString("L"));
  EXPECT_EQ(chooser->GetSelectedText(), "Load");
  // Row 1 is Bus 10. The double click both moves the choice away from Load and accepts the dialog.
  QTest::mouseDClick(chooser->theStringGridList->viewport(), Qt::LeftButton, {},
                     RowCentre(chooser->theStringGridList, 1));
  EXPECT_EQ(chooser->result(), QDialog::Accepted);
  EXPECT_EQ(chooser->GetSelectedText(), "Bus 10");

  // The copy follows the sorted rows, not the order given, with CR LF between entries and none
  // after the last.
  chooser->CopyListToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("Bus 1\r\nBus 10\r\nGen 2\r\nLoad"));
}

// Search All opens the multiple-choice dialog with the matches; the choice is taken. With
// the pattern "*" the explanation is the "choose one you like" text.
TEST_F(ChoosersTest, SearchAllUsesTheMultipleChoiceDialog) {
  std::unique_ptr<TfrmBaseReturnStringExternallyManageLists> chooser(
      TfrmBaseReturnStringExternallyManageLists::New(nullptr, Items({u"Gen 2", u"Bus 10", u"Bus 1", u"Load"})));
  chooser->setWindowTitle("Find a Bus");
  QString explanation;
  QString caption;
  // Registered before SearchAll, which does not return until its modal dialog has closed; the
  // callback runs while that dialog is open and has to end it.
  ky::testing::WhenModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<TfrmMultipleChoice*>(modal);
    ASSERT_NE(dialog, nullptr);
    explanation = dialog->labExplain->text();
    caption = dialog->windowTitle();
    EXPECT_EQ(dialog->List()->GetFirstListStrings().Count(), 4);
    // The matches are sorted too, so row 2 is Gen 2, which the chooser must then show as its own
    // selection.
    dialog->List()->Model().SetCurrentRow(2);
    dialog->btnChoose->click();
  });
  // With signals blocked the new text does not start the search that runs while typing, so the
  // result comes from SearchAll alone.
  chooser->memoNear->blockSignals(true);
  chooser->memoNear->setText("*");
  chooser->memoNear->blockSignals(false);
  chooser->SearchAll();
  EXPECT_EQ(explanation, QString("Choose the entries you like:"));
  EXPECT_EQ(caption, QString("Find a Bus"));
  EXPECT_EQ(chooser->GetSelectedText(), "Gen 2");

  // Matches Bus 1 and Bus 10. The callback moves no row, so closing takes the first match, Bus 1.
  chooser->memoNear->setText("bus*");
  ky::testing::WhenModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<TfrmMultipleChoice*>(modal);
    ASSERT_NE(dialog, nullptr);
    explanation = dialog->labExplain->text();
    modal->close();  // closing takes the dialog's current row all the same
  });
  chooser->SearchAll();
  EXPECT_EQ(explanation, QString("These entries contain the text you searched for:"));
  EXPECT_EQ(chooser->GetSelectedText(), "Bus 1");
}

// Clicks with Shift and Ctrl and a drag in a multiple-selection list box.
TEST_F(ChoosersTest, MouseSelectionInAListBox) {
  QWidget host;
  host.resize(240, 400);
  auto* list = new TfrmBaseReturnStringListBoxUnSorted(&host, &host, {});
  std::vector<TKyChooserItem> items = Items({u"z", u"a", u"m", u"b", u"z"});
  list->SetFirstList(&items);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  EXPECT_EQ(list->GetFirstListStrings().Text(0), u"z");  // the caller's order, equal texts kept
  EXPECT_EQ(list->GetFirstListStrings().Count(), 5);
  QWidget* viewport = list->theStringGridList->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, RowCentre(list->theStringGridList, 1));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, RowCentre(list->theStringGridList, 3));
  EXPECT_EQ(list->Model().Selection().ToText(), "1-3");
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, RowCentre(list->theStringGridList, 2));
  EXPECT_EQ(list->Model().Selection().ToText(), "1,3");
  // A press without modifiers starts a new selection, so row 3 must be gone once the drag from 0
  // to 2 ends.
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(list->theStringGridList, 0));
  // Built by hand so that it reports the left button as held, which makes the move a drag. The
  // button that changed is NoButton, as for every mouse move.
  QMouseEvent move(QEvent::MouseMove, RowCentre(list->theStringGridList, 2),
                   viewport->mapToGlobal(RowCentre(list->theStringGridList, 2)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  // Delivered at once, so the drag has been handled before the release is sent.
  QApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(list->theStringGridList, 2));
  EXPECT_EQ(list->GetSelectedObjects(), (std::vector<TKyObject*>{Obj(0), Obj(1), Obj(2)}));
  list->btnSelectAll->click();
  EXPECT_EQ(list->GetSelectionCount(), 5);
}

// Radio groups grow the form; an empty explanation hides its panel; texts in radio and list
// form; a combo box's drop-down height.
TEST_F(ChoosersTest, MultipleChoiceAndComboBox) {
  TfrmMultipleChoice eight(nullptr);
  eight.SetChoices(Items({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}));
  // An explanation made only of blanks counts as empty and hides the panel.
  eight.SetCaptionAndExplanation("Which one?", "  ");
  eight.SetUseRadioGroup(true);
  eight.resize(300, 100);
  eight.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&eight));
  EXPECT_TRUE(eight.panelExplain->isHidden());
  // The form was set to a height of 100, but eight choices need at least 8 * 17 + 17 = 153 pixels,
  // so the group must have grown.
  EXPECT_GE(eight.RadioGroup1->height(), 8 * 17 + 17);
  eight.SetChoiceIndex(3);
  EXPECT_EQ(eight.GetChoiceIndex(), 3);
  EXPECT_EQ(eight.GetChosenTexts(), (std::vector<std::u16string>{u"4"}));

  // This list keeps the order given, so index 0 is "b". In single selection the chosen text comes
  // from the current row while the list of chosen texts stays empty, and SetChoiceIndex(1) leaves
  // the index at 0.
  TfrmMultipleChoice list(nullptr);
  list.SetChoices(Items({u"b", u"a"}));
  EXPECT_TRUE(list.GetChosenTexts().empty());  // single selection keeps no selection
  EXPECT_EQ(list.GetChosenText(), "b");
  list.SetChoiceIndex(1);  // selects only in multiple selection
  EXPECT_EQ(list.GetChoiceIndex(), 0);
  list.SetMultipleSelection(true);
  list.SetChoiceIndex(1);
  EXPECT_EQ(list.GetChosenTexts(), (std::vector<std::u16string>{u"a"}));

  QFrame host;
  host.resize(200, 30);
  auto* combo = new TfrmBaseReturnStringComboBox(&host, &host, {});
  host.show();
  // Three items give three rows, while twenty are cut to eight. The same combo box is filled
  // twice, so the second turn also shows that the height is worked out anew.
  for (auto [count, rows] : {std::pair{3, 3}, {20, 8}}) {
    std::vector<TKyChooserItem> items;
    for (int i = 0; i < count; ++i) items.push_back({u"item " + UTF8ToWide(std::to_string(i)), Obj(i)});
    combo->SetFirstList(&items);
    combo->btnDropDown->click();
    ASSERT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->DropDownSize().height(), rows * combo->theStringGridList->RowHeight() + 4);
    combo->CloseDropDown();
    EXPECT_FALSE(combo->DroppedDown());
    // After closing, the control must be a child of its host again.
    EXPECT_EQ(combo->parentWidget(), &host);
  }
}

TEST_F(ChoosersTest, ConditionDeleteAndWideChoice) {
  TAdvancedFilterDeleteForm five(nullptr);
  // Without a caption the boxes are named "Condition 1" to "Condition 5". A caption, as in the
  // second form, becomes the window title and the prefix, with no blank before the number.
  five.BuildConditionCheckBoxes(5, QString());
  EXPECT_EQ(five.CheckBoxes[4]->text(), QString("Condition 5"));
  EXPECT_EQ(five.ScrollBox1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(five.GetCheckedConditions(), "");
  // Box indexes start at 0 but the answer counts from 1, so boxes 0, 2 and 3 give "1,3,4".
  for (int i : {0, 2, 3}) five.CheckBoxes[static_cast<std::size_t>(i)]->setChecked(true);
  EXPECT_EQ(five.GetCheckedConditions(), "1,3,4");
  TAdvancedFilterDeleteForm three(nullptr);
  three.BuildConditionCheckBoxes(3, "Item");
  EXPECT_EQ(three.windowTitle(), QString("Item"));
  EXPECT_EQ(three.CheckBoxes[2]->text(), QString("Item3"));
  EXPECT_TRUE(three.panCaption->isHidden());
  EXPECT_NE(three.ScrollBox1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

  // Greek and Cyrillic texts are listed, searched and returned unchanged; texts differing only
  // in case both stay.
  TfrmWideMultipleChoice wide(nullptr);
  wide.SetChoices(Items({u"\u0391\u03b8\u03ae\u03bd\u03b1", u"\u041c\u043e\u0441\u043a\u0432\u0430", u"abc", u"ABC"}));
  wide.SetMultipleSelection(true);
  EXPECT_EQ(wide.List()->GetFirstListStrings().Count(), 4);
  // The lower-case text must find the capitalised entry, so ignoring case has to work beyond
  // ASCII. In multiple selection the match found is also selected.
  wide.List()->memoNear->setText(QString::fromUtf8("\u043c\u043e\u0441"));
  EXPECT_EQ(wide.GetChosenTexts(), (std::vector<std::u16string>{u"\u041c\u043e\u0441\u043a\u0432\u0430"}));
}

// The key-identifier question: a label choice stored while labels are not offered
// preselects the first choice; the answer is stored, closing keeps the present choice.
TEST_F(ChoosersTest, KeyIdentifierChoice) {
  // Two choices are offered while labels are not, so the stored label choice has no button and the
  // first is preselected. Choosing index 1 stores the secondary key.
  KeyIdentifierChoice = KyKeyIdentifierLabel;
  int preselected = -1;
  int offered = 0;
  ky::testing::WhenModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<TfrmMultipleChoice*>(modal);
    ASSERT_NE(dialog, nullptr);
    preselected = dialog->GetChoiceIndex();
    offered = static_cast<int>(dialog->RadioGroup1->findChildren<QRadioButton*>().size());
    dialog->SetChoiceIndex(1);
    dialog->btnChoose->click();
  });
  EXPECT_TRUE(KyChooseKeyIdentifier(false));
  EXPECT_EQ(preselected, 0);
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(KeyIdentifierChoice.load(), KyKeyIdentifierSecondary);
  // Closing without an answer returns false and must leave the secondary key stored by the first
  // question.
  ky::testing::WhenModal([](QWidget* modal) { modal->close(); });
  EXPECT_FALSE(KyChooseKeyIdentifier(true));
  EXPECT_EQ(KeyIdentifierChoice.load(), KyKeyIdentifierSecondary);
  // The choice is shared by the whole program, so it is set back for the tests that follow.
  KeyIdentifierChoice = KyKeyIdentifierPrimary;
}

// The field chooser: search by caption and with variable names shown by variable name; a
// group chosen gives no field; the answer is the variable name or the caption.
TEST_F(ChoosersTest, FieldChooserSearchAndAnswer) {
  const TKyObjectClass& cls = test::TTestGen::ClassInfo();
  TfrmFieldChooserWithTreeView dialog(nullptr, cls, KyAllFieldKinds, nullptr);
  // The last top-level node is a group, not a field; the end of this test relies on that.
  EXPECT_EQ(dialog.TreeViewAvailFields->topLevelItem(dialog.TreeViewAvailFields->topLevelItemCount() - 1)->text(0),
            QString("Secondary Key Fields"));
  dialog.memoNear->setText("*|GenMW");
  // Must be on before Search, since the text is a variable name. The match has to be GenMW itself,
  // although GenMWMax begins the same way.
  FieldTreeDisplayChoices().ShowVariableNames = true;
  dialog.Search();
  ASSERT_NE(dialog.CurrentNode(), nullptr);
  EXPECT_EQ(dialog.CurrentNode()->FieldType, test::FtGenMW);
  FieldTreeDisplayChoices().ShowVariableNames = false;
  // A miss leaves the current node where it was. The single box also proves that the first search,
  // which did find its field, reported nothing.
  dialog.memoNear->setText("nothing like it");
  dialog.Search();
  EXPECT_EQ(dialog.CurrentNode()->FieldType, test::FtGenMW);
  EXPECT_EQ(sink.boxes.size(), 1U);

  std::string text;
  ky::testing::WhenModal([](QWidget* modal) {
    auto* chooser = dynamic_cast<TfrmFieldChooserWithTreeView*>(modal);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->panOptions->isVisible());
    chooser->memoNear->setText("*|GenMWMax");
    FieldTreeDisplayChoices().ShowVariableNames = true;
    chooser->Search();
    chooser->btnOK->click();
  });
  EXPECT_TRUE(ChooseFieldVariableName(cls, KyAllFieldKinds, nullptr, nullptr, true, text));
  EXPECT_EQ(text, "GenMWMax");
  // The display choices are shared and were switched on inside the dialog, so they are switched
  // off before the next one opens.
  FieldTreeDisplayChoices().ShowVariableNames = false;

  int treeIndex = 5;
  // Starts at a value other than 0, so the 0 expected at the end shows that ChooseField wrote it
  // even though it returned false.
  std::uint16_t fieldType = 9;
  int location = 9;
  ky::testing::WhenModal([](QWidget* modal) {
    auto* chooser = dynamic_cast<TfrmFieldChooserWithTreeView*>(modal);
    ASSERT_NE(chooser, nullptr);
    // Puts the current item on the closing group before OK is clicked: the dialog is answered, yet
    // no field is chosen.
    chooser->TreeViewAvailFields->setCurrentItem(chooser->TreeViewAvailFields->topLevelItem(
        chooser->TreeViewAvailFields->topLevelItemCount() - 1));
    chooser->btnOK->click();
  });
  EXPECT_FALSE(ChooseField(cls, KyAllFieldKinds, nullptr, nullptr, treeIndex, false, fieldType, location));
  EXPECT_GT(treeIndex, 0);
  EXPECT_EQ(fieldType, 0);
}

}  // namespace choosers_test
}  // namespace ky
