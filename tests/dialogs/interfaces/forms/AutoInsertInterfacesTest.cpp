// "Auto Insertion of Interfaces" offscreen on the WECC case: a limit that is no number keeps
// the dialog open; the command keeps the prefix, asks, and inserts with the dialog's limits;
// Cancel and No insert nothing. Rendered to a PNG.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/interfaces/Wecc240Case.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/interfaces/forms/AutoInsertInterfaces.h"
#include "network/interfaces/Interface.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace auto_insert_interfaces_test {

class AutoInsertInterfacesTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadWecc240(ps_));
  }
  void TearDown() override {
    SetModalRunner({});
    EXPECT_TRUE(port_.script.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  // The command with the dialog driven by Drive (which answers the dialog's result).
  int Run(const std::function<int(TAutoInsertInterfaces&)>& drive) {
    SetModalRunner([&](QDialog& d) { return drive(dynamic_cast<TAutoInsertInterfaces&>(d)); });
    return RunAutoInsertInterfaces(nullptr, ps_, port_);
  }

  TPowerSystem ps_{"wecc"};
  test::TProgramCaptions captions_;
  test::TScriptedPort port_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
};

TEST_F(AutoInsertInterfacesTest, ALimitThatIsNoNumberKeepsTheDialogOpen) {
  TAutoInsertInterfaces dialog(nullptr);
  dialog.SetPort(&port_);
  dialog.show();
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/AutoInsertInterfaces.png")));
  TLimitTexts texts = dialog.Limits()->Texts();
  texts[2] = "many";
  dialog.Limits()->SetTexts(texts);
  dialog.findChild<QPushButton*>("Insert")->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("must be numbers"), std::string::npos);
  // From the ratings the grid is not read.
  dialog.FromRatings()->click();
  EXPECT_EQ(dialog.Limits()->EditableRow(), 8);
  dialog.findChild<QPushButton*>("Insert")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(AutoInsertInterfacesTest, TheCommandKeepsThePrefixAsksAndInserts) {
  ps_.AddInterface(std::make_unique<TInterface>(&ps_, 5, "Old"));
  port_.script = {{"Delete the 1 existing interfaces", 1}};
  const int count = Run([](TAutoInsertInterfaces& d) {
    d.Prefix()->setText("ABCDE");
    d.DeleteExisting()->setChecked(true);
    TLimitTexts texts = d.Limits()->Texts();
    texts[0] = "150";
    d.Limits()->SetTexts(texts);
    d.findChild<QPushButton*>("Insert")->click();
    return d.result();
  });
  EXPECT_GT(count, 0);
  EXPECT_EQ(ps_.GetInterfaceNamePrefix(), "ABC");
  EXPECT_EQ(ps_.FindInterfaceByName("Old"), nullptr);
  EXPECT_EQ(ps_.InterfaceCount(), count);
  TInterface* i = ps_.FindInterfaceByName("ABCCALIFORNIA-SOUTH");
  ASSERT_NE(i, nullptr);
  EXPECT_NEAR(i->GetLimit(1), 1.5, 1e-6);

  // The next run starts with the kept prefix; No inserts nothing, Cancel asks nothing.
  port_.script = {{"Insert new interfaces", 0}};
  EXPECT_EQ(Run([](TAutoInsertInterfaces& d) {
              EXPECT_EQ(d.Prefix()->text().toStdString(), "ABC");
              d.Prefix()->setText("X");
              d.findChild<QPushButton*>("Insert")->click();
              return d.result();
            }),
            -1);
  EXPECT_EQ(ps_.InterfaceCount(), count);
  EXPECT_EQ(ps_.GetInterfaceNamePrefix(), "X");
  EXPECT_EQ(Run([](TAutoInsertInterfaces&) { return int(QDialog::Rejected); }), -1);
  EXPECT_EQ(ps_.InterfaceCount(), count);
}

}  // namespace auto_insert_interfaces_test
}  // namespace ky
