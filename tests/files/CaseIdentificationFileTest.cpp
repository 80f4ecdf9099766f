// Opening and saving cases of the edition's form that carry an identification.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "case/CaseIdentification.h"
#include "case/OPFSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace case_identification_file_test {

// Answers the entering form from a queue of (name, password) pairs (Cancel when empty) and
// the setting form with a password (Cancel when it is empty).
class TFakePrompt : public IKyIdentificationPrompt {
 public:
  bool AskForIdentification(std::string& name, TSha1Digest& digest) override {
    ++asked;
    if (answers.empty()) return false;
    name = answers.front().first;
    digest = Sha1OfString(answers.front().second);
    answers.pop_front();
    return true;
  }
  bool EditCaseIdentification(TUserNameAndPW& record) override {
    ++edited;
    if (newPassword.empty()) return false;
    record.SetPassword(newPassword);
    record.SetUserNames({"Owner"});
    return true;
  }
  std::deque<std::pair<std::string, std::string>> answers;
  std::string newPassword;
  int asked = 0;
  int edited = 0;
};

class CaseIdentificationFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousPrompt_ = SetIdentificationPrompt(&prompt_);
    previousSink_ = SetKyMessageSink(&sink_);
    test::AddTestBus(source_, 1);
    test::AddTestBus(source_, 2);
  }
  void TearDown() override {
    SetIdentificationPrompt(previousPrompt_);
    SetKyMessageSink(previousSink_);
    RemotixServerMode = false;
  }
  std::vector<std::uint8_t> Save(bool expectOk = true) {
    TKyMemoryStream stream;
    std::string error;
    EXPECT_EQ(WriteBinaryCase(stream, source_, KyCaseFileVersion, TNativeCaseForm::Edition, error), expectOk) << error;
    return stream.Bytes();
  }
  TNativeCaseReadResult Open(const std::vector<std::uint8_t>& bytes, TPowerSystem& into) {
    TKyMemoryStream stream(bytes);
    TNativeCaseReadOptions options;
    options.ApplySettings = false;
    TNativeCaseReadResult result;
    ReadBinaryCase(stream, into, options, result);
    return result;
  }
  void Protect(const char* password) {
    source_.Identification().SetUserNames({"Admin"});
    source_.Identification().SetPassword(password);
  }

  TFakePrompt prompt_;
  test::TQueuedAnswerSink sink_;
  IKyIdentificationPrompt* previousPrompt_ = nullptr;
  IKyMessageSink* previousSink_ = nullptr;
  TOPFSystem source_{"Source"};
};

// Wrong name (the check is case-sensitive), then wrong password, each with its message,
// then the right pair opens the case; the password is nowhere in the file in the clear.
TEST_F(CaseIdentificationFileTest, AProtectedCaseAsksUntilNameAndPasswordMatch) {
  Protect("pass1234");
  const std::vector<std::uint8_t> bytes = Save();
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("pass1234"), std::end("pass1234") - 1), bytes.end());
  prompt_.answers = {{"admin", "pass1234"}, {"Admin", "wrong"}, {"Admin", "pass1234"}};
  TOPFSystem back("Back");
  const TNativeCaseReadResult read = Open(bytes, back);
  ASSERT_EQ(read.Code, KyCaseReadOK) << read.ErrorText;
  EXPECT_EQ(back.BusCount(), 2);
  EXPECT_EQ(prompt_.asked, 3);
  ASSERT_EQ(sink_.boxes.size(), 2U);
  EXPECT_EQ(sink_.boxes[0].Text, u"User name does not match user names list in file. Try again or click Cancel to stop");
  EXPECT_EQ(sink_.boxes[1].Text, u"Password does not match password in file. Try again or click Cancel to stop");
  EXPECT_EQ(back.Identification().GetUserName(), "Admin");
  EXPECT_TRUE(back.Identification().DigestMatches(Sha1OfString("pass1234")));
  // Cancel refuses the case.
  TOPFSystem refused("Refused");
  EXPECT_EQ(Open(bytes, refused).Code, KyCaseReadPasswordMismatch);
}

// No password: the case opens without asking even when it lists user names.
TEST_F(CaseIdentificationFileTest, AnAllZeroDigestOpensWithoutAsking) {
  source_.Identification().SetUserNames({"Admin"});
  // Saved where no one can be asked for a password.
  SetIdentificationPrompt(nullptr);
  const std::vector<std::uint8_t> bytes = Save();
  SetIdentificationPrompt(&prompt_);
  TOPFSystem back("Back");
  EXPECT_EQ(Open(bytes, back).Code, KyCaseReadOK);
  EXPECT_EQ(prompt_.asked, 0);
  EXPECT_EQ(back.Identification().UserNames(), std::vector<std::string>{"Admin"});
}

// Valid until today opens; until yesterday is refused without asking.
TEST_F(CaseIdentificationFileTest, TheValidUntilDate) {
  Protect("pass1234");
  source_.Identification().SetUseValidUntil(true);
  const TDateTime today = std::floor(NowAsDateTime());
  for (const bool expired : {false, true}) {
    SCOPED_TRACE(expired ? "until yesterday" : "until today");
    source_.Identification().SetValidUntil(expired ? today - 1 : today);
    const std::vector<std::uint8_t> bytes = Save();
    prompt_.asked = 0;
    prompt_.answers = {{"Admin", "pass1234"}};
    TOPFSystem back("Back");
    EXPECT_EQ(Open(bytes, back).Code, expired ? KyCaseReadDateNotValid : KyCaseReadOK);
    EXPECT_EQ(prompt_.asked, expired ? 0 : 1);
  }
}

// A case without a password asks for one when saved in the edition's form; Cancel fails the
// save, a password set there is saved and asked for on opening.
TEST_F(CaseIdentificationFileTest, TheEditionSaveAsksForAPassword) {
  Save(false);
  EXPECT_EQ(prompt_.edited, 1);
  EXPECT_TRUE(source_.Identification().HasNoPassword());
  prompt_.newPassword = "chosen!";
  const std::vector<std::uint8_t> bytes = Save();
  EXPECT_EQ(prompt_.edited, 2);
  Save();
  EXPECT_EQ(prompt_.edited, 2);  // a password is set now
  prompt_.answers = {{"Owner", "chosen!"}};
  TOPFSystem back("Back");
  EXPECT_EQ(Open(bytes, back).Code, KyCaseReadOK);
  EXPECT_EQ(prompt_.asked, 1);
}

// Serving an automation client, a protected case is refused with a message for the client
// and no window.
TEST_F(CaseIdentificationFileTest, AutomationRefusesAProtectedCase) {
  Protect("pass1234");
  const std::vector<std::uint8_t> bytes = Save();
  RemotixServerMode = true;
  RemotixMessageList().Clear();
  prompt_.answers = {{"Admin", "pass1234"}};
  TOPFSystem back("Back");
  const TNativeCaseReadResult read = Open(bytes, back);
  EXPECT_EQ(read.Code, KyCaseReadPasswordMismatch);
  EXPECT_FALSE(read.ErrorText.empty());
  EXPECT_EQ(prompt_.asked, 0);
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_EQ(RemotixMessageList().Count(), 1);
}

}  // namespace case_identification_file_test
}  // namespace ky
