// The dialog that adds a user-defined display and the object-type chooser, offscreen.
#include "objects/forms/AddUserDefinedCaseInfo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "objects/CaseRecordFakes.h"
#include "objects/KyDataModel.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/ObjectTypeChooser.h"

namespace ky {
namespace add_user_defined_case_info_test {

using test::FakeClass;

// Object types with and without a category path.
class TPathClass : public TKyObjectClass {
 public:
  // The parent is the root object class, so these types differ only in name and path.
  TPathClass(std::string className, std::u16string path)
      : TKyObjectClass(TKyObjectClassSpec{std::move(className), &TKyObject::StaticClass(), {}, {}, {}}),
        path_(std::move(path)) {}
  std::u16string objectPathPretty() const override { return path_; }

 private:
  std::u16string path_;
};

// One static object per type, so the tests can compare types by address.
const TPathClass& Bus() {
  static const TPathClass cls("TBus", u"Network");
  return cls;
}
const TPathClass& Gen() {
  static const TPathClass cls("TGen", u"Network");
  return cls;
}
const TPathClass& Note() {
  static const TPathClass cls("TNote", u"");
  return cls;
}

class TModel : public TKyGenericDataModel {
 public:
  // Listed neither by name nor by path, so the order seen in the form and the tree has to come
  // from their own sorting.
  void GetObjectClasses(TKyClassList& list) const override {
    list.insert(list.end(), {&Gen(), &Note(), &Bus()});
  }
};

class AddUserDefinedCaseInfoTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink);
  }
  test::TInstalledCaseRecordFakes fakes;
  test::TQueuedAnswerSink sink;
  TModel model;
};

TEST_F(AddUserDefinedCaseInfoTest, TypesAreListedByPathAndThePreselectedOneChosen) {
  TfrmAddUserDefinedCaseInfo form(nullptr, &model, &Gen());
  EXPECT_EQ(form.windowTitle(), QString("Add User Defined Case Information Display"));
  ASSERT_EQ(form.cbObjectType->count(), 3);
  // An entry is the path, a backslash and the type name without its leading T. Sorting by that
  // text puts the two Network types before "Note".
  EXPECT_EQ(form.cbObjectType->itemText(0), QString("Network\\Bus"));
  EXPECT_EQ(form.cbObjectType->itemText(2), QString("Note"));
  EXPECT_EQ(form.ChosenClass(), &Gen());
  // A type that the model does not list is not preselected, and no other type takes its place.
  TfrmAddUserDefinedCaseInfo none(nullptr, &model, &FakeClass("Elsewhere"));
  EXPECT_EQ(none.ChosenClass(), nullptr);
}

// OK without a type or without a name leaves the dialog open.
TEST_F(AddUserDefinedCaseInfoTest, StaysOpenWithoutATypeOrAName) {
  TfrmAddUserDefinedCaseInfo form(nullptr, &model, nullptr);
  form.show();
  form.edName->setText("Peak");
  form.btnOK->click();
  EXPECT_TRUE(form.isVisible());
  // A dialog that was never closed still has this initial result, so the refused OK did not set
  // one.
  EXPECT_EQ(form.result(), QDialog::Rejected);
  form.SelectClass(&Bus());
  // A name of blanks only counts as no name.
  form.edName->setText("   ");
  form.btnOK->click();
  EXPECT_TRUE(form.isVisible());
  form.edName->setText("Peak");
  form.btnOK->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(AddUserDefinedCaseInfoTest, OKAddsTheDisplayOnceAndFindChoosesTheType) {
  // Works on the dialog while it is open. It has to be handed to WhenModal before the call that
  // opens the dialog, because that call returns only after the dialog closes.
  auto fill = [](QWidget* modal) {
    auto* form = dynamic_cast<TfrmAddUserDefinedCaseInfo*>(modal);
    ASSERT_NE(form, nullptr);
    form->edName->setText(" Peak ");
    // "Find..." opens the chooser; the type chosen there is chosen in the list.
    ky::testing::WhenModal([](QWidget* chooser) {
      auto* c = dynamic_cast<TfrmObjectChooserWithTreeView*>(chooser);
      ASSERT_NE(c, nullptr);
      c->SelectClass(&Bus());
      c->btnOK->click();
    });
    form->btnFind->click();
    // The preselected type was Gen in the first pass and none in the second; the chooser's result
    // replaces either.
    EXPECT_EQ(form->ChosenClass(), &Bus());
    form->btnOK->click();
  };
  ky::testing::WhenModal(fill);
  TGUINodeObjectUserDefined* node = ExecuteAddUserDefinedDisplay(&model, &Gen());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->ObjectClass, &Bus());
  EXPECT_EQ(node->Text(), u"Peak");
  ky::testing::WhenModal(fill);
  // The same type and name again give the existing display instead of a second one, so the count
  // stays at 1.
  EXPECT_EQ(ExecuteAddUserDefinedDisplay(&model, nullptr), node);
  EXPECT_EQ(KyUserDefinedDisplays().UserDefinedCount(), 1);

  // Cancelling returns null and adds nothing.
  ky::testing::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(ExecuteAddUserDefinedDisplay(&model, nullptr), nullptr);
  // The list of displays is shared by the program, so the test removes its own.
  DeleteUserDefinedDisplay(&model, node);
  EXPECT_EQ(KyUserDefinedDisplays().UserDefinedCount(), 0);
}

// Types without a path stand at the top; a category chosen gives no type; the search wraps
// round and a miss keeps the selection and says so.
TEST_F(AddUserDefinedCaseInfoTest, ChooserTreeAndSearch) {
  TfrmObjectChooserWithTreeView chooser(nullptr, &model, nullptr);
  QTreeWidget* tree = chooser.TreeViewAvailObjectClasses;
  // Three types give two top entries, since Bus and Gen share the category "Network".
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QString("Note"));
  EXPECT_EQ(tree->topLevelItem(1)->text(0), QString("Network"));
  tree->setCurrentItem(tree->topLevelItem(1));
  EXPECT_EQ(chooser.CurrentClass(), nullptr);
  EXPECT_EQ(chooser.CurrentTreeIndex(), 1);

  // A question mark stands for one character and letter case does not matter, so this finds Gen.
  chooser.memoNear->setText("g?n");
  chooser.Search();
  EXPECT_EQ(chooser.CurrentClass(), &Gen());
  chooser.memoNear->setText("*o*");
  chooser.Search();  // after Gen: wraps round to Note
  EXPECT_EQ(chooser.CurrentClass(), &Note());
  chooser.memoNear->setText("Zone");
  chooser.Search();
  EXPECT_EQ(chooser.CurrentClass(), &Note());
  // Exactly one message: the two searches that found something stayed silent.
  ASSERT_EQ(sink.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink.boxes[0].Text).find("\"Zone\"."), std::string::npos);

  chooser.SetMultipleSelection(true);
  tree->topLevelItem(0)->setSelected(true);
  tree->topLevelItem(1)->setSelected(true);
  tree->topLevelItem(1)->child(0)->setSelected(true);
  // Three entries are selected, but the category "Network" stands for no type, which leaves two.
  const TKyClassList chosen = chooser.SelectedClasses();
  EXPECT_EQ(chosen.size(), 2U);
}

}  // namespace add_user_defined_case_info_test
}  // namespace ky
