// The program's help without a browser: the context map, the contents page as the fallback,
// and the offer to choose another help file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/shell/Help.h"
#include "app/shell/RibbonModel.h"
#include "foundation/StringClass.h"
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
    std::ofstream(map_) << "# context page\n810 log.html\n\n1278 print.html\nnot a line\n"
                        << "2005-2073 grids.html#records\n2040 grids.html#mismatches\n2000-2100 other.html\n"
                        << "2200-2300 gone.html\n";
    for (const char* page : {"index.html", "log.html", "print.html", "grids.html", "other.html"})
      std::ofstream(folder_ / page) << "<html></html>\n";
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

TEST_F(HelpTest, RangesAndSectionsLeadToTheNearestPageThatExists) {
  const auto page = [this](int context) { return fs::path(HelpPageOf(map_, context).value_or("")).filename().string(); };
  EXPECT_EQ(page(2038), "grids.html#records");    // the first range that holds it
  EXPECT_EQ(page(2040), "grids.html#mismatches");  // its own line wins over the ranges
  EXPECT_EQ(page(2090), "other.html");             // a later range
  EXPECT_EQ(page(2250), "index.html");             // a range whose page is missing: the contents
  EXPECT_EQ(page(1999), "index.html");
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

// The map and its page are there but no browser starts: the message names the browser and
// the page, and asks for no other help file.
TEST_F(HelpTest, WithoutABrowserTheMessageNamesTheBrowserNotTheHelpFile) {
  std::string help = map_;
  hooks_.ShowPage = [](const std::string&) { return false; };
  EXPECT_FALSE(ShowHelpContext(help, 810, hooks_));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  const std::string text = WideToUTF8(sink_.boxes[0].Text);
  EXPECT_NE(text.find("web browser"), std::string::npos) << text;
  EXPECT_NE(text.find("log.html"), std::string::npos) << text;
  EXPECT_EQ(text.find("help file"), std::string::npos) << text;
  EXPECT_EQ(help, map_);
}

// The guide the build installs beside the program: every command's help context leads to a
// section of a page (not the contents), and the section is there.
TEST(HelpGuideTest, EveryCommandsContextLeadsToASectionOfTheGuide) {
  const std::string map = std::string(KY_BIN_DIR) + "/KORVANTO.CHM";
  ASSERT_TRUE(fs::is_regular_file(map)) << map;
  const std::string contents = HelpPageOf(map, 0).value_or("");
  EXPECT_EQ(fs::path(contents).filename(), "index.html#contents");
  for (const TKyCommandData& command : KyRibbonData().Commands()) {
    if (command.HelpContext <= 0) continue;
    const std::string page = HelpPageOf(map, command.HelpContext).value_or("");
    EXPECT_NE(page, contents) << command.Name << " " << command.HelpContext;
    const std::size_t hash = page.find('#');
    ASSERT_NE(hash, std::string::npos) << command.Name << " " << page;
    std::ifstream in(page.substr(0, hash));
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("id=\"" + page.substr(hash + 1) + "\""), std::string::npos) << command.Name << " " << page;
  }
}

}  // namespace help_test
}  // namespace ky
