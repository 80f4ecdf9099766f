// Document links: Edit-mode clicks only select, Run-mode clicks open web addresses and
// documents through the desktop, ask before starting a program, report a missing target,
// open nothing without a user; the record cuts old targets to 255 characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "OnelineTestSupport.h"
#include "oneline/DocumentLink.h"
#include "oneline/OnelineFileCodes.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky::document_link_test {

using namespace ky::oneline_test;

// Takes the place of the desktop: requests are recorded and reported as successful, so nothing is
// really opened. The target lists grow with each request, while args keeps just the arguments of
// the last program.
class TRecordingOpener : public IKyDocumentOpener {
 public:
  bool OpenDocument(const std::string& target) override {
    documents.push_back(target);
    return true;
  }
  bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) override {
    programs.push_back(path);
    args = arguments;
    return true;
  }
  std::vector<std::string> documents, programs, args;
};

class DocumentLinkTest : public ::testing::Test {
 protected:
  // The opener and the sink are global pointers. They are pointed at members of this fixture, so
  // TearDown must put the saved ones back before those members are destroyed.
  void SetUp() override {
    savedOpener_ = SetKyDocumentOpener(&opener);
    savedSink_ = SetKyMessageSink(&user);
  }
  void TearDown() override {
    SetKyDocumentOpener(savedOpener_);
    SetKyMessageSink(savedSink_);
  }
  test::TProgramCaptions captions;
  TRecordingOpener opener;
  test::TQueuedAnswerSink user;

 private:
  IKyDocumentOpener* savedOpener_ = nullptr;
  IKyMessageSink* savedSink_ = nullptr;
};

TEST_F(DocumentLinkTest, ClicksOpenOnlyInRunModeAndProgramsOnlyAfterAsking) {
  auto window = NewWindow();
  auto* link = window->AddObject(std::make_unique<THTMLLinkObject>(window.get(), KyObjectModeIdle, 10, 90));
  link->Target = "https://example.org/a b";
  link->MouseDown(TKyMouseButton::Left, 0, 10, 10);  // Edit mode: a text object's click
  EXPECT_TRUE(opener.documents.empty());
  EXPECT_EQ(link->Mode, KyObjectModeDragging);

  // Run mode is set on the link itself. The click before left it in dragging mode, so the mode has
  // to be assigned here before a click can open anything.
  link->Mode = KyOnelineRunMode;
  link->MouseDown(TKyMouseButton::Left, 0, 10, 10);
  EXPECT_EQ(opener.documents, std::vector<std::string>{"https://example.org/a b"});

  // Here the folder is missing, which gives the message about the path. The next target lies in an
  // existing folder, so only the file is missing and the message changes. Each failed click adds
  // one box.
  link->Target = "/no/such/folder/report.pdf";
  link->MouseDown(TKyMouseButton::Left, 0, 10, 10);
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_NE(WideToUTF8(user.boxes[0].Text).find("The specified path was not found."), std::string::npos);
  link->Target = (ky::test::TestFolder() / "ky-no-such-link-target.pdf").string();
  link->MouseDown(TKyMouseButton::Left, 0, 10, 10);
  ASSERT_EQ(user.boxes.size(), 2u);
  EXPECT_NE(WideToUTF8(user.boxes[1].Text).find("The specified file was not found."), std::string::npos);

  // A program: asked first, naming it; "No" starts nothing, "Yes" starts it without a shell.
  const std::filesystem::path program = test::UniqueTempPath("link-program.sh");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before its permissions change.
  std::ofstream(program) << "#!/bin/sh\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  link->Target = program.string();
  link->Parameters = "-a \"two words\"";
  user.answers = {KyResultNo};
  EXPECT_FALSE(link->OpenTarget());
  EXPECT_NE(WideToUTF8(user.boxes.back().Text).find(program.string()), std::string::npos);
  EXPECT_TRUE(opener.programs.empty());
  user.answers = {KyResultYes};
  EXPECT_TRUE(link->OpenTarget());
  EXPECT_EQ(opener.programs, std::vector<std::string>{program.string()});
  // Blanks separate the parameters and quotes hold a value together: -a "two words" becomes two
  // arguments, and the quotes themselves are gone.
  EXPECT_EQ(opener.args, (std::vector<std::string>{"-a", "two words"}));
  std::filesystem::remove(program);

  // Without a user nothing opens.
  SetKyMessageSink(nullptr);
  link->Target = "https://example.org";
  EXPECT_FALSE(link->OpenTarget());
  // The single document is the one from the first Run-mode click, so the refused call did not
  // reach the opener.
  EXPECT_EQ(opener.documents.size(), 1u);
}

TEST_F(DocumentLinkTest, OldFormatsCutTheTargetAndDropTheParameters) {
  auto window = NewWindow();
  THTMLLinkObject link(window.get(), KyObjectModeIdle, 10, 90);
  link.Target = std::string(300, 'x');
  link.Parameters = "-v";
  // Starting from true makes the assertion fail if ReadObject leaves the flag untouched.
  bool failed = true;
  // Versions 84 and 85 lie on either side of the change: the first cuts 300 characters to 255 and
  // loses the parameters, the second brings both back whole.
  auto old = ReadObject(*window, KyOnelineCodeDocumentLink, RecordBytes(link, 84), &failed);
  ASSERT_FALSE(failed);
  auto* back = dynamic_cast<THTMLLinkObject*>(old.get());
  EXPECT_EQ(back->Target, std::string(255, 'x'));
  EXPECT_EQ(back->Parameters, "");
  auto now = ReadObject(*window, KyOnelineCodeDocumentLink, RecordBytes(link, 85), &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(dynamic_cast<THTMLLinkObject*>(now.get())->Target, link.Target);
  EXPECT_EQ(dynamic_cast<THTMLLinkObject*>(now.get())->Parameters, "-v");
}

}  // namespace ky::document_link_test
