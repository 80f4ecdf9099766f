// The program's help without a browser: the context map, the contents page as the fallback,
// and the offer to choose another help file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/shell/Help.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace help_test {

namespace fs = std::filesystem;

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::UniqueTempPath("help");
    fs::create_directories(folder_);
    map_ = (folder_ / "KORVANTO.CHM").string();
    std::ofstream(map_) << "# context page\n810 log.html\n\n1278 print.html\nnot a line\n";
    hooks_.ShowPage = [this](const std::string& page) {
      shown_.push_back(fs::path(page).filename().string());
      return true;
    };
    hooks_.ChooseHelpFile = [this](const std::string&) { return chosen_; };
    previous_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    SetKyMessageSink(previous_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
  fs::path folder_;
  std::string map_;
  TKyHelpHooks hooks_;
  std::vector<std::string> shown_;
  std::optional<std::string> chosen_;
};

TEST_F(HelpTest, AContextOpensItsPageAndAMissingOneTheContentsWithoutAMessage) {
  std::string help = map_;
  EXPECT_TRUE(ShowHelpContext(help, 810, hooks_));
  EXPECT_TRUE(ShowHelpContext(help, 4242, hooks_));
  EXPECT_TRUE(ShowHelpContext(help, 0, hooks_));
  EXPECT_EQ(shown_, (std::vector<std::string>{"log.html", "index.html", "index.html"}));
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(HelpTest, AMissingHelpFileOffersAnotherAndShowsTheTopicFromIt) {
  std::string help = (folder_ / "gone.CHM").string();
  // No: nothing shown, the name stays.
  sink_.answers.push_back(KyResultNo);
  EXPECT_FALSE(ShowHelpContext(help, 1278, hooks_));
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_TRUE(shown_.empty());
  // Yes and a file that does not exist either: refused, the name stays, no second question.
  sink_.answers.push_back(KyResultYes);
  chosen_ = (folder_ / "other.CHM").string();
  EXPECT_FALSE(ShowHelpContext(help, 1278, hooks_));
  EXPECT_EQ(fs::path(help).filename(), "gone.CHM");
  EXPECT_EQ(sink_.boxes.size(), 3U);  // the question and the refusal
  // Yes and an existing map: the topic at once.
  sink_.answers.push_back(KyResultYes);
  chosen_ = map_;
  EXPECT_TRUE(ShowHelpContext(help, 1278, hooks_));
  EXPECT_EQ(help, map_);
  EXPECT_EQ(shown_, (std::vector<std::string>{"print.html"}));
}

}  // namespace help_test
}  // namespace ky
