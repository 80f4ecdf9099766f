// The garbage the reader tests put into a field that must hold a number (letters, a number
// cut by a letter, two decimal points, a NUL byte inside a number), and the copy of a sample
// with one field of one line replaced.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace ky::test {

inline const std::array<std::string, 4>& GarbledNumbers() {
  static const std::array<std::string, 4> garbage{"abc", "0.0x24", "0.9.71", std::string("0.0\0" "24", 6)};
  return garbage;
}

// The sample with the first Field inside the first line that holds Needle replaced by
// Garbage; Line is set to that line's 1-based number.
inline std::string GarbleField(const std::string& sample, const std::string& needle, const std::string& field,
                               const std::string& garbage, int& line) {
  const std::size_t at = sample.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  if (at == std::string::npos) return sample;
  const std::size_t inside = sample.find(field, at);
  EXPECT_LT(inside, at + needle.size()) << field << " in " << needle;
  line = 1 + static_cast<int>(std::count(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  std::string text = sample;
  text.replace(inside, field.size(), garbage);
  return text;
}

// Garbage that fills a fixed-width field of Width columns: cut to it, or right-aligned in it.
inline std::string FitGarbage(const std::string& garbage, std::size_t width) {
  if (garbage.size() >= width) return garbage.substr(0, width);
  return std::string(width - garbage.size(), ' ') + garbage;
}

// The sample with columns From to To (1-based) of the first line that begins with Start
// replaced by Garbage fitted to them; Line is set to that line's number.
inline std::string GarbleColumns(const std::string& sample, const std::string& start, int from, int to,
                                 const std::string& garbage, int& line) {
  std::size_t at = sample.rfind(start, 0) == 0 ? 0 : sample.find("\n" + start);
  EXPECT_NE(at, std::string::npos) << start;
  if (at == std::string::npos) return sample;
  if (at > 0 || sample.rfind(start, 0) != 0) ++at;
  line = 1 + static_cast<int>(std::count(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  std::string text = sample;
  const std::size_t end = text.find('\n', at);
  std::string card = text.substr(at, end - at);
  const auto first = static_cast<std::size_t>(from - 1);
  const auto width = static_cast<std::size_t>(to - from + 1);
  if (card.size() < first + width) card.resize(first + width, ' ');
  card.replace(first, width, FitGarbage(garbage, width));
  text.replace(at, end - at, card);
  return text;
}

// The error names the file, the line, the record kind and the field, and says why.
inline void ExpectNamesTheField(const std::string& error, const std::string& file, int line, const std::string& record,
                                const std::string& field) {
  EXPECT_NE(error.find(file + ", line " + std::to_string(line) + ": "), std::string::npos) << error;
  EXPECT_NE(error.find(record), std::string::npos) << error;
  EXPECT_NE(error.find(field), std::string::npos) << error;
  EXPECT_NE(error.find("is not a number"), std::string::npos) << error;
}

}  // namespace ky::test
