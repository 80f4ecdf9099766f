// Damaged copies of a text file for the bad-input tests of the readers: one damage of a
// kind the generator chooses (the text cut, a line dropped, repeated or swapped, a field
// garbled by a text that readers tend to trip over).
#pragma once

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ky::test {

inline std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One damage of the kind chosen by the generator.
inline std::string DamageText(const std::string& text, std::mt19937& random) {
  std::vector<std::string> lines = TextLines(text);
  if (lines.empty()) return text;  // nothing left to damage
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

}  // namespace ky::test
