// "Interface Element Dialog" offscreen on the WECC case: an element shows in its type and
// chooser, an insert from the chooser, an area pair with one area that keeps the dialog open
// with its message, the remembered type, and delete. Rendered to a PNG.
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "case/forms/ChooseKyObject.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "dialogs/interfaces/forms/InterfaceElementOptions.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace interface_element_options_test {

class InterfaceElementOptionsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadWecc240(ps_));
    interface_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Edited"));
    RememberInterfaceElementType(0);
  }
  void TearDown() override {
    RememberInterfaceElementType(0);
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  std::unique_ptr<TInterfaceElementOptions> Open(TInterfaceElement* element) {
    auto dialog = std::make_unique<TInterfaceElementOptions>(nullptr, ps_);
    dialog->SetPort(&port_);
    dialog->SetTarget(interface_, element);
    return dialog;
  }

  TPowerSystem ps_{"wecc"};
  TInterface* interface_ = nullptr;
  test::TProgramCaptions captions_;
  test::TScriptedPort port_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(InterfaceElementOptionsTest, AnElementShowsAndABranchIsInserted) {
  TTRLine* branch = ps_.FirstBranch();
  TInterfaceElement* e = interface_->AddElement(KyIntElemBranch, branch, nullptr, true, false, 0.5F);
  auto dialog = Open(e);
  EXPECT_EQ(dialog->Types()->checkedId(), KyIntElemBranch);
  EXPECT_TRUE(dialog->FarEnd()->isVisibleTo(dialog.get()));
  EXPECT_TRUE(dialog->FarEnd()->isChecked());
  EXPECT_TRUE(dialog->Button("Replace")->isVisibleTo(dialog.get()));
  TKyObject* nearObject = nullptr;
  EXPECT_EQ(dialog->Chooser()->GetSelectedPair(nearObject), branch);
  EXPECT_EQ(nearObject, branch->GetToBus());
  dialog->show();
  dialog->adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog->grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/InterfaceElementOptions.png")));

  // Unchanged, Replace writes the element back as it was.
  dialog->Button("Replace")->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(e->GetDirection());
  EXPECT_TRUE(e->GetMeasureFarEnd());
  EXPECT_FLOAT_EQ(e->GetWeight(), 0.5F);

  auto insert = Open(nullptr);
  EXPECT_FALSE(insert->Button("Replace")->isVisibleTo(insert.get()));
  TTRLine* other = branch->NextBranch();
  insert->Chooser()->SelectObjectPair(other->GetFromBus(), other);
  insert->Button("Insert")->click();
  EXPECT_EQ(insert->result(), QDialog::Accepted);
  ASSERT_EQ(interface_->ElementCount(), 2);
  EXPECT_EQ(insert->Element()->GetElement(), other);
  EXPECT_TRUE(insert->Element()->GetDirection());
  EXPECT_TRUE(port_.messages.empty());
}

// An area pair with only one area is refused with the message and the dialog stays open.
TEST_F(InterfaceElementOptionsTest, AnAreaWithoutItsPairKeepsTheDialogOpen) {
  auto dialog = Open(nullptr);
  dialog->Types()->button(KyIntElemArea)->click();
  EXPECT_FALSE(dialog->FarEnd()->isVisibleTo(dialog.get()));
  // The chooser without its second list answers the area alone.
  dialog->Chooser()->SetPairMode(false);
  dialog->Chooser()->ShowSecondList(false);
  dialog->Chooser()->SelectFirstObject(ps_.GetArea(1));
  ASSERT_EQ(dialog->Chooser()->GetSelectedObject(), ps_.GetArea(1));
  dialog->show();
  dialog->Button("Insert")->click();
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(interface_->ElementCount(), 0);
}

// The type chosen last starts the next new element; Delete asks first.
TEST_F(InterfaceElementOptionsTest, TheRememberedTypeAndDelete) {
  Open(nullptr)->Types()->button(KyIntElemGen)->click();
  auto next = Open(nullptr);
  EXPECT_EQ(next->Types()->checkedId(), KyIntElemGen);
  EXPECT_EQ(next->Chooser()->ObjectClass(), &TGen::StaticClass());

  TInterfaceElement* e = interface_->AddElement(KyIntElemGen, ps_.Gens().front(), nullptr, false, false, 1.0F);
  auto dialog = Open(e);
  port_.script = {{"Delete element", 1}};
  dialog->Button("Delete")->click();
  EXPECT_EQ(interface_->ElementCount(), 0);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

}  // namespace interface_element_options_test
}  // namespace ky
