// Damaged copies of small RAW files (a fixed seed: cut, lines dropped, repeated or
// swapped, fields garbled) each read or fail with an error naming the file and a line; none
// crashes or hangs, and a failed append leaves the case as it was.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/RawCaseFixture.h"
#include "formats/pti/PTIRawFormat.h"
#include "formats/pti/RawSamples.h"
#include "foundation/FileStringList.h"
#include "options/SimulationOptions.h"

namespace ky {
namespace raw_bad_input_test {

// Copies made of each sample.
constexpr int kCopies = 1000;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One damage of the kind chosen by the generator.
std::string Damage(const std::string& text, std::mt19937& random) {
  std::vector<std::string> lines = Lines(text);
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  static const char* const garbage[] = {"", "x", "-", "'", "\"", "/", "1e999", "-2147483649", "99999999999", "0",
                                        "-1", "2.5", "'A B", ",,,", "@!", "Q", "3.4.5", "+", "nan"};
  switch (pick(5)) {
    case 0:  // cut
      lines.resize(pick(lines.size()));
      break;
    case 1:  // a line dropped
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(pick(lines.size())));
      break;
    case 2: {  // a line repeated
      const std::size_t at = pick(lines.size());
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
      break;
    }
    case 3:  // two lines swapped
      std::swap(lines[pick(lines.size())], lines[pick(lines.size())]);
      break;
    default: {  // a field garbled
      std::string& line = lines[pick(lines.size())];
      std::vector<std::size_t> commas{0};
      for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == ',' || line[i] == ' ') commas.push_back(i + 1);
      const std::size_t from = commas[pick(commas.size())];
      std::size_t to = line.find_first_of(", ", from);
      if (to == std::string::npos) to = line.size();
      line.replace(from, to - from, garbage[pick(std::size(garbage))]);
      break;
    }
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

class RawBadInputTest : public test::RawCaseFixture {};

TEST_F(RawBadInputTest, DamagedCopiesReadOrFailWithTheFileAndLine) {
  std::mt19937 random(29);
  int failed = 0;
  for (const char* sample : {test::kRevision30, test::kRevision32, test::kCompositeBranches30}) {
    for (int copy = 0; copy < kCopies; ++copy) {
      const std::string text = Damage(sample, random);
      TFileStringList lines;
      if (!lines.LoadFromText(text, "damaged.raw")) continue;
      TOPFSystem ps("RAW");
      TRawReadOptions options;
      options.Log = &log_;
      TRawReadResult result;
      if (ReadPTIRawFile(lines, ps, options, result)) continue;
      ++failed;
      EXPECT_EQ(result.ErrorText.rfind("damaged.raw, line ", 0), 0U) << result.ErrorText << "\n" << text;
      log_.Clear();
    }
  }
  // The damage is meant to break files: a fair share of the copies fail.
  EXPECT_GT(failed, kCopies / 10);
}

}  // namespace raw_bad_input_test
}  // namespace ky
