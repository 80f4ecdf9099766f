// The branch dialog on the offscreen platform over the shared 14-bus case: open on a
// branch, change entries, OK; the branches written as auxiliary data differ from before in
// exactly what was changed. Cancel and the base-case view write nothing; a question the
// test did not script fails it.
#include "dialogs/branches/forms/LineDisplayOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "grids/stringgrid/GridContainers.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyObjectText.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace line_display_options_test {

// Each test reads its own 14-bus system and drives a dialog by setting widget texts and calling
// its click handlers, so no modal loop runs. A strict sink stands in for the global message sink:
// a test queues answers or choices before the click that will ask, and reads in boxes what was
// said. Outcomes are judged on the system rather than on the dialog, by finding branches again by
// key or by comparing the written text before and after. Process-wide state that a test touches,
// such as the sink and the custom field descriptions, is put back at its end.
class LineDisplayOptionsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadIeee14(ps_));
  }
  void TearDown() override {
    // A reply left in the queue means the dialog asked fewer questions than the test planned for.
    EXPECT_TRUE(sink_.answers.empty());
    EXPECT_TRUE(sink_.choices.empty());
    // The global pointer refers to a member of this fixture, so it must be put back before the
    // fixture is destroyed.
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  // Searches again at each call, so a test sees the branch as it stands after a save or a delete.
  // Only circuit 1 is looked for.
  TTRLine* Branch(int from, int to) { return FindBranchOfKey(ps_, {from, to, "1"}); }
  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"ieee14"};
};

TEST_F(LineDisplayOptionsTest, OKWritesWhatWasChangedAndCancelAndTheBaseCaseViewWriteNothing) {
  const std::string before = test::BranchAux(ps_);
  const test::TCountingGridWindow grids;
  {
    TLineDisplayOptions dialog;
    dialog.LoadFromBranch(Branch(1, 2), ps_);
    dialog.Edit("EX")->setText("0.2");
    dialog.reject();
  }
  EXPECT_EQ(test::BranchAux(ps_), before);
  // Exactly one refresh, although Cancel saved nothing: it belongs to the closing, not to the
  // save.
  EXPECT_EQ(grids.Refreshed, 1) << "closing refreshes the open grids";
  {
    ps_.SetModelMode(KyModelModeBaseCase, false);
    TLineDisplayOptions dialog;
    dialog.LoadFromBranch(Branch(1, 2), ps_);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Save")->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Edit("EX")->isReadOnly());
    // Read-only stops the user's typing but not setText, so the entry really differs from the
    // branch when OK is pressed. The unchanged text below therefore shows that OK ignores the
    // entry, not that there was nothing to write.
    dialog.Edit("EX")->setText("0.2");
    dialog.OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ps_.SetModelMode(KyModelModePresent, false);
  }
  EXPECT_EQ(test::BranchAux(ps_), before);
  {
    TLineDisplayOptions dialog;
    dialog.LoadFromBranch(Branch(1, 2), ps_);
    QTest::keyClicks(dialog.Edit("EX"), "");
    dialog.Edit("EX")->setText("0.2");
    // The two dialogs closed above have already raised the counter, so only the difference made by
    // this OK is checked.
    const int refreshed = grids.Refreshed;
    dialog.OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(grids.Refreshed, refreshed + 2) << "after the save and on closing";
  }
  // Comparing the text of the branches, not just X, also catches a write to another field or
  // another branch.
  const auto changed = test::ChangedLines(before, test::BranchAux(ps_));
  ASSERT_EQ(changed.size(), 2U);
  EXPECT_FLOAT_EQ(static_cast<float>(Branch(1, 2)->GetX()), 0.2F);
}

TEST_F(LineDisplayOptionsTest, ANewBranchNeedsItsReactanceAndAFreeCircuitAsksAddOrMove) {
  TLineDisplayOptions dialog;
  // A null branch opens the dialog on a branch still to be inserted, so there is no reactance to
  // show yet.
  dialog.LoadFromBranch(nullptr, ps_);
  EXPECT_EQ(dialog.Edit("ECircuit")->text(), " 1");
  EXPECT_TRUE(dialog.Edit("EX")->text().isEmpty());
  EXPECT_EQ(dialog.Status()->currentText(), "Closed");
  // Qt gives keyboard focus only within a shown window, and its events must be processed before
  // focusWidget can tell.
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), dialog.Edit("EX"));
  dialog.Edit("EfBusNum")->setText("3");
  dialog.Edit("EtBusNum")->setText("13");
  // Counted before the refused OK, so the count + 1 further down also proves that the refused
  // press inserted nothing.
  const int count = ps_.BranchCount();
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);  // stays open with its message
  ASSERT_EQ(sink_.boxes.size(), 1U);
  // rfind from position 0 can match only at the start, which makes this a test of how the message
  // begins.
  EXPECT_EQ(sink_.boxes[0].rfind("Inserting a new", 0), 0U);
  dialog.Edit("EX")->setText("0.25");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ps_.BranchCount(), count + 1);
  // A free circuit on the new branch: Move renames it and keeps the other edits.
  TLineDisplayOptions again;
  again.LoadFromBranch(FindBranchOfKey(ps_, {3, 13, "1"}), ps_);
  again.Edit("ECircuit")->setText("4");
  again.Edit("ER")->setText("0.03");
  // Choice 1 is Move. The count tells the two apart: Move leaves count + 1 and the old key is
  // gone, while Add would keep circuit 1 and give count + 2.
  sink_.choices = {1};
  again.OKClick();
  EXPECT_EQ(again.result(), QDialog::Accepted);
  TTRLine* moved = FindBranchOfKey(ps_, {3, 13, "4"});
  ASSERT_NE(moved, nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(moved->GetR()), 0.03F);
  EXPECT_EQ(FindBranchOfKey(ps_, {3, 13, "1"}), nullptr);
  EXPECT_EQ(ps_.BranchCount(), count + 1);
}

TEST_F(LineDisplayOptionsTest, SpinDeleteAndConvert) {
  TLineDisplayOptions dialog;
  TTRLine* first = ps_.FirstBranch();
  dialog.LoadFromBranch(first, ps_);
  dialog.SpinUp();
  EXPECT_EQ(dialog.ShownKey(), KeyOfBranch(*first->NextBranch()));
  dialog.SpinDown();
  EXPECT_EQ(dialog.ShownKey(), KeyOfBranch(*first));
  // Deleting shows the next branch; a line converted to a transformer has its record at once.
  TTRLine* second = first->NextBranch();
  // The keys are copied while both branches exist. After the delete the pointer to the second
  // branch must not be used, nor its link to the third.
  const TBranchKey secondKey = KeyOfBranch(*second);
  // SpinDown left the first branch shown, so this step makes the second one the target of
  // DeleteClick.
  dialog.SpinUp();
  TTRLine* third = second->NextBranch();
  const TBranchKey thirdKey = KeyOfBranch(*third);
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(FindBranchOfKey(ps_, secondKey), nullptr);
  EXPECT_EQ(dialog.ShownKey(), thirdKey);
  sink_.answers = {KyResultYes};
  dialog.ConvertClick();
  ASSERT_NE(FindBranchOfKey(ps_, thirdKey), nullptr);
  EXPECT_TRUE(FindBranchOfKey(ps_, thirdKey)->IsTransformer());
  // One question for the delete and one for the conversion, with nothing else said.
  EXPECT_EQ(sink_.boxes.size(), 2U);
}

TEST_F(LineDisplayOptionsTest, FindByNumbersNamesAndTheChoosersCallback) {
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(Branch(1, 2), ps_);
  // The rows run in order on one dialog, and a search that fails must leave the branch of the row
  // before. So the second row still expects 2 - 3 and the fourth still expects 1 - 5.
  struct TCase {
    const char *from, *to, *circuit;
    bool byName;
    int boxes;
    TBranchKey shown;
  } cases[] = {
      {"2", "3", "1", false, 0, {2, 3, "1"}},
      {"2", "3", "9", false, 1, {2, 3, "1"}},  // no such branch: said, the shown one reloaded
      {"BUS1", "BUS5", "1", true, 0, {1, 5, "1"}},
      {"BUS1", "NOWHERE", "1", true, 1, {1, 5, "1"}},
  };
  for (const TCase& t : cases) {
    // The sink keeps collecting, so it is emptied for the count to belong to this row alone.
    sink_.boxes.clear();
    dialog.Edit(t.byName ? "fBusName" : "EfBusNum")->setText(t.from);
    dialog.Edit(t.byName ? "tBusName" : "EtBusNum")->setText(t.to);
    dialog.Edit("ECircuit")->setText(t.circuit);
    if (t.byName)
      dialog.FindByNameClick();
    else
      dialog.FindByNumberClick();
    EXPECT_EQ(sink_.boxes.size(), static_cast<std::size_t>(t.boxes)) << t.to;
    // Both keys are resolved to branches first, so a circuit shown as " 1" and one written "1"
    // compare as the same.
    EXPECT_EQ(FindBranchOfKey(ps_, dialog.ShownKey()), FindBranchOfKey(ps_, t.shown)) << t.to;
  }
  dialog.MoveToObject(Branch(2, 3));
  EXPECT_EQ(FindBranchOfKey(ps_, dialog.ShownKey()), Branch(2, 3));
}

TEST_F(LineDisplayOptionsTest, TheOwnerPageShowsBothBusesAreaZoneAndSubstation) {
  TTRLine* line = Branch(1, 2);
  ASSERT_NE(line, nullptr);
  TBus* from = line->GetFromBus();
  ASSERT_NE(from->GetArea(), nullptr);
  ASSERT_NE(from->GetZone(), nullptr);
  // Only the from bus gets a substation, so one load shows both forms: the name with its number,
  // and the text for a bus without one.
  ps_.SetBusSubstationByNumber(from, 7, false, TPowerSystem::KyEmptiedSubstationKeep, "", "North Yard");
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(line, ps_);
  auto text = [&](const char* name) {
    auto* label = dialog.findChild<QLabel*>(name);
    return label ? label->text().toStdString() : std::string("<none>");
  };
  EXPECT_EQ(text("FromBusSubstation"), "North Yard (7)");
  EXPECT_EQ(text("ToBusSubstation"), "Not assigned to a substation");
  EXPECT_EQ(text("FromBusArea"), TrimCopy(from->GetArea()->GetName()) + " (" + std::to_string(from->GetArea()->GetNumber()) + ")");
  EXPECT_EQ(text("FromBusZone").back(), ')');
  EXPECT_FALSE(text("ToBusZone").empty());
  // A new branch between no buses shows none of the six.
  TLineDisplayOptions fresh;
  fresh.LoadFromBranch(nullptr, ps_);
  EXPECT_EQ(fresh.findChild<QLabel*>("FromBusArea")->text().toStdString(), "");
  // Empty, not "Not assigned to a substation": that text is for a bus that exists but has no
  // substation.
  EXPECT_EQ(fresh.findChild<QLabel*>("ToBusSubstation")->text().toStdString(), "");
  dialog.resize(dialog.sizeHint());
  dialog.show();
  for (int i = 0; i < dialog.Pages()->count(); ++i)
    if (dialog.Pages()->tabText(i) == "Owner, Area, Zone, Sub") dialog.Pages()->setCurrentIndex(i);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-options-owners.png")));
}

TEST_F(LineDisplayOptionsTest, TheCustomPageWritesOnlyEditedFieldsMemoAndSelectedAndRefusesABadNumberFirst) {
  // The descriptions are shared by the whole process and kept per class, so fields added here
  // would show up in later tests.
  TCustomFieldTypeDescriptionList& descriptions = KyCustomFieldDescriptionList();
  descriptions.EnsureCount(&TTRLine::StaticClass(), KyCustomFieldKinds[0].FieldType, 2);
  descriptions.EnsureCount(&TTRLine::StaticClass(), KyCustomFieldKinds[2].FieldType, 1);
  // The destructor also runs when an ASSERT leaves the test early, so the added fields are removed
  // in that case too.
  struct TRestore {
    ~TRestore() { KyCustomFieldDescriptionList().RemoveTypedEntries(); }
  } restore;
  TTRLine* line = Branch(1, 2);
  ASSERT_NE(line, nullptr);
  // More digits than the grid shows. If OK wrote back the shown text, the stored value would
  // become 0.123456789012346 and the check after the save would fail.
  line->SetCustomReal(1, 0.1234567890123456789);
  line->SetMemo("first\r\nsecond");
  const auto text = [](TfrmKyDataObject& f, int kind, int index) {
    QTableWidgetItem* item = f.ValueItem(kind, index);
    return item ? item->text().toStdString() : std::string("<none>");
  };
  // A function rather than a stored text, since the same sections are written again after each OK
  // or Cancel to be compared.
  const auto all = [this] {
    // The branches with their custom values, memo and Selected flag.
    return test::BranchAux(ps_) +
           test::WriteFullPrecisionSections(ps_, 0, {&TTRLine::StaticClass()}, [](const TKyObjectClass&, TSGFieldList& f) {
             for (const auto& [field, location] : std::initializer_list<std::pair<std::uint16_t, int>>{
                      {351, 0}, {351, 1}, {2488, 0}, {1115, 0}, {505, 0}})
               f.AddField(field, location);
           });
  };
  {
    TLineDisplayOptions dialog;
    dialog.LoadFromBranch(line, ps_);
    TfrmKyDataObject& custom = *dialog.CustomFrame();
    EXPECT_EQ(text(custom, 0, 0), "");
    EXPECT_EQ(text(custom, 0, 1), "0.123456789012346");  // 15 significant digits
    EXPECT_EQ(custom.Grid()->item(0, 0)->text().toStdString(), "Floating Points");  // the kind's heading row
    // The heading takes row 0, so the first field of the kind stands in row 1, with its value in
    // column 1.
    EXPECT_EQ(custom.ValueItem(0, 0), custom.Grid()->item(1, 1));
    EXPECT_EQ(custom.Memo()->toPlainText().toStdString(), "first\nsecond");
    const std::string before = all();
    // One bad entry goes in beside two good ones, 2.5 and the R of 0.5. The refusal has to come
    // before the first write, or one of the good ones would already be stored.
    custom.ValueItem(2, 0)->setText("abc");
    custom.ValueItem(0, 0)->setText("2.5");
    dialog.Edit("ER")->setText("0.5");
    dialog.OKClick();
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_NE(sink_.boxes[0].find("Invalid"), std::string::npos) << sink_.boxes[0];
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(all(), before);  // neither the custom values nor R were written
    // The dialog stayed open with its entries, so 2.5 is not typed again and is still expected
    // below.
    custom.ValueItem(2, 0)->setText("7");
    custom.Memo()->setPlainText("first\nsecond\nthird");
    custom.SelectedBox()->setChecked(true);
    // R goes back to the text of its stored value, so that the second OK does not carry the 0.5
    // along.
    dialog.Edit("ER")->setText(QString::fromStdString(EntryText(9, 5, line->GetR())));
    dialog.OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  bool valid = false;
  EXPECT_DOUBLE_EQ(line->GetCustomReal(0, valid, 0), 2.5);
  EXPECT_TRUE(valid);
  // The shown, rounded value was not edited and is kept exactly.
  EXPECT_DOUBLE_EQ(line->GetCustomReal(1, valid, 0), 0.1234567890123456789);
  EXPECT_EQ(line->GetCustomInteger(0, valid, 0), 7);
  // The edit works with plain line feeds. The stored memo has carriage returns again, for the
  // added third line too.
  EXPECT_EQ(line->GetMemo(), "first\r\nsecond\r\nthird");
  EXPECT_TRUE(line->GetSelected());
  // Opened again: Cancel writes nothing.
  const std::string after = all();
  {
    TLineDisplayOptions dialog;
    dialog.LoadFromBranch(line, ps_);
    dialog.CustomFrame()->Memo()->setPlainText("changed");
    dialog.reject();
  }
  EXPECT_EQ(all(), after);
  TLineDisplayOptions dialog;
  dialog.LoadFromBranch(line, ps_);
  dialog.resize(dialog.sizeHint());
  dialog.show();
  // The custom page is the last tab.
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 1);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-options-custom.png")));
}

TEST_F(LineDisplayOptionsTest, RendersReadably) {
  TLineDisplayOptions dialog;
  TTRLine* xf = nullptr;
  // Stops at the first transformer in branch order.
  for (TTRLine* b = ps_.FirstBranch(); b && !xf; b = b->NextBranch())
    if (b->IsTransformer()) xf = b;
  ASSERT_NE(xf, nullptr);
  dialog.LoadFromBranch(xf, ps_);
  dialog.resize(dialog.sizeHint());
  dialog.show();
  QApplication::processEvents();
  const std::string out = ky::test::TestFolder().string() + "/branch-options.png";
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(out)));
  // This page is chosen by position, not by caption as the owner page is, so a change in the order
  // of the tabs has to be followed here.
  dialog.Pages()->setCurrentIndex(3);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/branch-options-fault.png")));
}

}  // namespace line_display_options_test
}  // namespace ky
