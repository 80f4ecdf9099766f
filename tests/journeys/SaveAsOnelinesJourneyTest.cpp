// Save Case As takes the main oneline along: the oneline a new case made takes the case's
// name without asking; an open main oneline is renamed when the user agrees; the companion
// display file name follows the main oneline.
#include "journeys/JourneyTestCase.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/forms/CaseOnelineHost.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "foundation/StringClass.h"
#include "network/CaseBuilder.h"
#include "oneline/caseview/KyForm.h"
#include "options/EnvironmentOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace save_as_onelines_journey {

namespace fs = std::filesystem;
using E = TTesEnvironmentOptions;

class SaveAsOnelinesJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    keptPrompt_ = E::getDefaultOnelinePrompt();
    E::setDefaultOnelinePrompt(2, message_);  // the onelines are not written beside the case
    // A folder of this test alone: the tests of the suite may run side by side.
    folder_ = test::UniqueTempPath("save_as_onelines");
    fs::create_directories(folder_);
    window_->SetFileDialog([this](const TKyMainWindow::TFileDialogRequest&) {
      return std::optional<TKyMainWindow::TFileDialogAnswer>({QString::fromStdString(answer_), 0});
    });
  }
  void TearDown() override {
    E::setDefaultOnelinePrompt(keptPrompt_, message_);
    E::setMainOneLineFile(u"");
    E::setCompanionDisplayFile(u"");
    JourneyTestCase::TearDown();
  }
  ::testing::AssertionResult SaveAs(const std::string& bare) {
    answer_ = (folder_ / (bare + ".raw")).string();
    return Press("SaveAs1");
  }
  std::vector<TKyForm*> Onelines() const { return CaseOnelineHostOf(*window_)->Forms(); }
  static std::string Main() { return WideToUTF8(E::getMainOneLineFile()); }
  static std::string Companion() { return WideToUTF8(E::getCompanionDisplayFile()); }

  fs::path folder_;
  std::string answer_;
  std::string message_;
  int keptPrompt_ = 0;
};

TEST_F(SaveAsOnelinesJourney, TheNewCasesOnelineTakesTheCasesName) {
  window_->Command("NewCase1")->trigger();  // hidden in this edition, run by name
  QApplication::processEvents();
  ASSERT_NE(GetPowerSystem(), nullptr);
  ASSERT_EQ(Onelines().size(), 1U);
  ASSERT_TRUE(Onelines()[0]->AskForName);
  test::AddTestBus(*GetPowerSystem(), 1);  // something to save
  const std::size_t asked = sink_.boxes.size();
  ASSERT_TRUE(SaveAs("fresh"));
  EXPECT_EQ(sink_.boxes.size(), asked);  // nothing asked about the oneline
  ASSERT_EQ(Onelines().size(), 1U);
  EXPECT_EQ(WideToUTF8(Onelines()[0]->GetFileName()), "fresh.kyd");
  EXPECT_FALSE(Onelines()[0]->AskForName);
  EXPECT_EQ(Main(), "fresh.kyd");
  EXPECT_EQ(Companion(), "Afresh.kyd");
  Snapshot("save_as_new_case_oneline");
}

// New Case asks about a oneline with changes before it goes: Cancel keeps the case and the
// window, No lets both go.
TEST_F(SaveAsOnelinesJourney, NewCaseAsksAboutAChangedOneline) {
  window_->Command("NewCase1")->trigger();  // hidden in this edition, run by name
  QApplication::processEvents();
  ASSERT_EQ(Onelines().size(), 1U);
  Onelines()[0]->Modified = true;
  const std::u16string first = Onelines()[0]->GetFileName();  // a new case's next one has the next number
  TPowerSystem* before = GetPowerSystem();
  for (const int answer : {KyResultCancel, KyResultNo}) {
    SCOPED_TRACE(answer);
    sink_.answers.push_back(answer);
    const std::size_t asked = sink_.boxes.size();
    window_->Command("NewCase1")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(sink_.boxes.size(), asked + 1);
    EXPECT_NE(WideToUTF8(sink_.boxes[asked].Text).find("has changed. Save the changes?"), std::string::npos);
    const bool kept = answer == KyResultCancel;
    EXPECT_EQ(GetPowerSystem() == before, kept);
    ASSERT_EQ(Onelines().size(), 1U);  // the kept window, or the new case's own
    EXPECT_EQ(Onelines()[0]->GetFileName() == first, kept);
  }
  EXPECT_FALSE(Onelines()[0]->Modified);
}

TEST_F(SaveAsOnelinesJourney, TheOpenMainOnelineIsRenamedOnlyWhenTheUserAgrees) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case9_v33.raw"));
  window_->Command("NewOneline1")->trigger();  // hidden in this edition, run by name
  QApplication::processEvents();
  ASSERT_EQ(Onelines().size(), 1U);
  // The oneline is the case's main oneline, as if it had been saved under that name.
  Onelines()[0]->SetOnelineFileName("mp_case9_v33.kyd");
  Onelines()[0]->AskForName = false;

  sink_.answers.push_back(KyResultNo);
  std::size_t asked = sink_.boxes.size();
  ASSERT_TRUE(SaveAs("second"));
  ASSERT_EQ(sink_.boxes.size(), asked + 1);
  EXPECT_EQ(WideToUTF8(sink_.boxes[asked].Text), "Rename the main oneline mp_case9_v33.kyd of the case to second.kyd?");
  EXPECT_EQ(WideToUTF8(Onelines()[0]->GetFileName()), "mp_case9_v33.kyd");
  EXPECT_EQ(Main(), "mp_case9_v33.kyd");
  EXPECT_EQ(Companion(), "Amp_case9_v33.kyd");

  sink_.answers.push_back(KyResultYes);
  asked = sink_.boxes.size();
  ASSERT_TRUE(SaveAs("third"));
  ASSERT_EQ(sink_.boxes.size(), asked + 1);
  EXPECT_EQ(WideToUTF8(Onelines()[0]->GetFileName()), "third.kyd");
  EXPECT_NE(Onelines()[0]->Caption().find("third"), std::string::npos);  // its frame shows it
  EXPECT_EQ(Main(), "third.kyd");
  EXPECT_EQ(Companion(), "Amp_case9_v33.kyd");  // not the second case's, so it stays

  Snapshot("save_as_main_oneline_renamed");
}

}  // namespace save_as_onelines_journey
}  // namespace ky
