// The auxiliary output file is named in the front end's save dialog, with the auxiliary file
// filter and extension unless the caller gives its own; nothing is asked in automation.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grids/stringgrid/KyGridFrontEnd.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

class TSaveDialogFrontEnd : public TKyHeadlessGridFrontEnd {
 public:
  std::optional<std::string> ChooseSaveFile(const std::string& filter, const std::string& extension) override {
    asked.emplace_back(filter, extension);
    return answer;
  }
  std::optional<std::string> answer;
  std::vector<std::pair<std::string, std::string>> asked;
};

TEST(AuxOutputFile, TheSaveDialogNamesTheFileAndAutomationAsksNothing) {
  TSaveDialogFrontEnd frontEnd;
  EXPECT_EQ(PromptForAuxOutputFile(), std::nullopt) << "no front end: nobody to ask";
  IKyGridFrontEnd* before = SetKyGridFrontEnd(&frontEnd);
  frontEnd.answer = "/data/views.axd";
  EXPECT_EQ(PromptForAuxOutputFile(KyDisplayAuxFileFilter, ".axd"), "/data/views.axd");
  frontEnd.answer.reset();
  EXPECT_EQ(PromptForAuxOutputFile(), std::nullopt) << "cancelled";
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Display Auxiliary Files (*.axd)|*.axd", ".axd"}, {"Auxiliary Files (*.aux)|*.aux", ".aux"}};
  EXPECT_EQ(frontEnd.asked, expected);
  RemotixServerMode = true;
  frontEnd.answer = "/data/never.aux";
  EXPECT_EQ(PromptForAuxOutputFile(), std::nullopt);
  RemotixServerMode = false;
  EXPECT_EQ(frontEnd.asked.size(), 2U);
  SetKyGridFrontEnd(before);
}

}  // namespace
}  // namespace ky
