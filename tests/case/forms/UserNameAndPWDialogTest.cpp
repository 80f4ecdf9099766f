// The identification dialog on the offscreen platform: its two forms, the OK checks and what
// goes back into the case's record.
#include "case/forms/UserNameAndPWDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/MessageSink.h"

namespace ky {
namespace user_name_and_pw_dialog_test {

using TMode = TfrmUserNameAndPW::TMode;

class UserNameAndPWDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink_);
  }
  static void TypePassword(TfrmUserNameAndPW& d, const char* password, const char* confirmation) {
    d.Password()->setText(password);
    emit d.Password()->textEdited(password);
    if (d.Confirmation()) {
      d.Confirmation()->setText(confirmation);
      emit d.Confirmation()->textEdited(confirmation);
    }
  }
  test::TQueuedAnswerSink sink_;
};

// A stored password shows as a placeholder and stays unless an edit changes; a typed
// password is kept only as its digest; the typed name joins the list.
TEST_F(UserNameAndPWDialogTest, TheSettingFormKeepsOrReplacesThePassword) {
  TUserNameAndPW record;
  record.SetUserNames({"Admin"});
  record.SetUserName("Admin");
  record.SetPassword("first1");
  TfrmUserNameAndPW dialog(nullptr, TMode::Setting);
  EXPECT_EQ(dialog.windowTitle(), QString("Set User Identification"));
  dialog.FillFrom(record);
  EXPECT_EQ(dialog.Password()->text().size(), 90);
  EXPECT_EQ(dialog.NameBox()->currentText(), QString("Admin"));
  ASSERT_TRUE(dialog.CheckEntries());
  TUserNameAndPW unchanged = record;
  dialog.CopyTo(unchanged);
  EXPECT_TRUE(unchanged.DigestMatches(Sha1OfString("first1")));

  dialog.NameBox()->setCurrentText("Operator");
  TypePassword(dialog, "second2", "second2");
  ASSERT_TRUE(dialog.CheckEntries());
  dialog.CopyTo(record);
  EXPECT_TRUE(record.DigestMatches(Sha1OfString("second2")));
  EXPECT_EQ(record.UserNames(), (std::vector<std::string>{"Admin", "Operator"}));
  EXPECT_EQ(record.GetUserName(), "Operator");
  // Remove clears the password: the record then has none.
  dialog.RemoveButton()->click();
  ASSERT_TRUE(dialog.CheckEntries());
  dialog.CopyTo(record);
  EXPECT_TRUE(record.HasNoPassword());
  EXPECT_TRUE(sink_.boxes.empty());
}

// Each failed check shows its message and keeps the dialog open.
TEST_F(UserNameAndPWDialogTest, TheOKChecks) {
  struct TRow {
    const char* Name;
    const char* User;
    const char* Password;
    const char* Confirmation;
    bool UseDate;
    int DaysFromToday;
    bool Passes;
  };
  const TRow rows[] = {
      {"good entries", "Admin", "secret", "secret", true, 0, true},
      {"confirmation differs", "Admin", "secret", "secreT", false, 0, false},
      {"password too short", "Admin", "abc", "abc", false, 0, false},
      {"name too short", "Adm", "secret", "secret", false, 0, false},
      {"no name and no password", "", "", "", false, 0, true},
      {"date in the past", "Admin", "secret", "secret", true, -1, false},
      {"past date unused", "Admin", "secret", "secret", false, -1, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    sink_.boxes.clear();
    TfrmUserNameAndPW dialog(nullptr, TMode::Setting);
    dialog.FillFrom(TUserNameAndPW());
    dialog.NameBox()->setCurrentText(row.User);
    TypePassword(dialog, row.Password, row.Confirmation);
    dialog.UseValidUntil()->setChecked(row.UseDate);
    dialog.ValidUntil()->setDate(QDate::currentDate().addDays(row.DaysFromToday));
    EXPECT_EQ(dialog.CheckEntries(), row.Passes);
    EXPECT_EQ(sink_.boxes.size(), row.Passes ? 0U : 1U);
  }
}

// The entering form gives the name and the digest of the typed password, nothing else.
TEST_F(UserNameAndPWDialogTest, TheEnteringFormGivesNameAndDigest) {
  TfrmUserNameAndPW dialog(nullptr, TMode::Entering);
  EXPECT_EQ(dialog.windowTitle(), QString("Enter Identification"));
  EXPECT_EQ(dialog.Confirmation(), nullptr);
  EXPECT_EQ(dialog.AddButton(), nullptr);
  dialog.NameBox()->setCurrentText("Admin");
  TypePassword(dialog, "pass1234", nullptr);
  ASSERT_TRUE(dialog.CheckEntries());
  EXPECT_EQ(dialog.EnteredName(), "Admin");
  EXPECT_TRUE(Sha1Equal(dialog.EnteredDigest(), Sha1OfString("pass1234")));
}

}  // namespace user_name_and_pw_dialog_test
}  // namespace ky
