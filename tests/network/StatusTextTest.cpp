// Entered status texts: the standard rule (first character T, Y, C or 1 closes) and the
// mapping the program installs, through a generator's status field.
#include <gtest/gtest.h>

#include <string>

#include "network/OneGenCase.h"
#include "objects/StatusText.h"

namespace ky {
namespace status_text_test {

constexpr std::uint16_t kGenStatus = 92;

class StatusTextTest : public test::OneGenCaseTest {};

TEST_F(StatusTextTest, EnteredTextsCloseByTheStandardRuleOrTheInstalledMapping) {
  const TKyStatusTextMapper previous = SetStatusTextMapper(nullptr);
  // A text that is no status (a blank, another word) is refused: the unit keeps its status.
  constexpr int kKept = -1;
  const struct {
    const char* Text;
    int Status;
  } rows[] = {{"Closed", 1}, {"closed", 1}, {"YES", 1},  {"1", 1},     {"true", 1},        {"Open", 0},
              {"no", 0},     {"0", 0},      {"", kKept}, {"Maybe", kKept}, {" Closed ", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    for (const int before : {0, 1}) {
      gen_->SetGenStatus(static_cast<std::uint8_t>(before));
      EXPECT_EQ(gen_->PutData(kGenStatus, row.Text), row.Status != kKept);
      EXPECT_EQ(gen_->GetGenStatus(), row.Status == kKept ? before : row.Status);
    }
  }
  // An installed mapping decides.
  SetStatusTextMapper([](std::string_view text) { return std::string(text == "on" ? "Closed" : "Open"); });
  gen_->PutData(kGenStatus, "on");
  EXPECT_EQ(gen_->GetGenStatus(), 1);
  gen_->PutData(kGenStatus, "Closed");
  EXPECT_EQ(gen_->GetGenStatus(), 0);
  SetStatusTextMapper(previous);
}

}  // namespace status_text_test
}  // namespace ky
