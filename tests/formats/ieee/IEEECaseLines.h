// Record lines in the published fixed columns, for reader fixtures: each field is placed in
// its columns the way the published files place it (numbers right-aligned to the field's
// last column, names from the first).
#pragma once

#include <cstdio>
#include <string>

namespace ky::test {

// Puts Text into Line so that it ends in column Last (1-based); the line grows as needed.
inline void PutRight(std::string& line, int last, const std::string& text) {
  const auto end = static_cast<std::size_t>(last);
  if (line.size() < end) line.resize(end, ' ');
  line.replace(end - text.size(), text.size(), text);
}

// Puts Text into Line from column First on.
inline void PutLeft(std::string& line, int first, const std::string& text) {
  const auto start = static_cast<std::size_t>(first - 1);
  if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
  line.replace(start, text.size(), text);
}

inline std::string Fixed(double value, int decimals) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The value with as many of Decimals decimals as fit Width columns.
inline std::string Fit(double value, int width, int decimals) {
  std::string text = Fixed(value, decimals);
  while (static_cast<int>(text.size()) > width && decimals > 0) text = Fixed(value, --decimals);
  return text;
}

struct TBusLine {
  int number = 1;
  std::string name = "Bus";
  std::string area = "1";  // the text in columns 19-20 (or 18-20)
  int zone = 1;
  int type = 0;
  double volt = 1.0;
  double angle = 0.0;
  double loadMW = 0;
  double loadMvar = 0;
  double genMW = 0;
  double genMvar = 0;
  std::string baseKV = "138.0";
  double desired = 0;
  double maxMvar = 0;
  double minMvar = 0;
  double g = 0;
  double b = 0;

  std::string Text() const {
    std::string s;
    PutRight(s, 4, std::to_string(number));
    PutLeft(s, 6, name);
    PutRight(s, 20, area);
    PutRight(s, 23, std::to_string(zone));
    PutRight(s, 26, std::to_string(type));
    PutRight(s, 33, Fixed(volt, 3));
    PutRight(s, 40, Fit(angle, 7, 2));
    PutRight(s, 49, Fixed(loadMW, 1));
    PutRight(s, 58, Fixed(loadMvar, 1));
    PutRight(s, 67, Fixed(genMW, 1));
    PutRight(s, 75, Fixed(genMvar, 1));
    PutRight(s, 83, baseKV);
    PutRight(s, 90, Fixed(desired, 3));
    PutRight(s, 98, Fixed(maxMvar, 1));
    PutRight(s, 106, Fixed(minMvar, 1));
    PutRight(s, 114, Fixed(g, 4));
    PutRight(s, 122, Fixed(b, 4));
    PutRight(s, 127, "0");
    return s;
  }
};

struct TBranchLine {
  int from = 1;
  int to = 2;
  std::string circuit = "1";  // ends in column 17
  int type = 0;
  double r = 0.01;
  double x = 0.1;
  double b = 0.02;
  double rateA = 0;
  int controlBus = 0;
  double ratio = 0;
  double angle = 0;
  double minTap = 0;
  double maxTap = 0;
  double step = 0;
  double minLimit = 0;
  double maxLimit = 0;
  std::string status;  // columns 133-137; empty: not written

  std::string Text() const {
    std::string s;
    PutRight(s, 4, std::to_string(from));
    PutRight(s, 9, std::to_string(to));
    PutRight(s, 12, "1");
    PutRight(s, 15, "1");
    PutRight(s, 17, circuit);
    PutRight(s, 19, std::to_string(type));
    PutRight(s, 29, Fixed(r, 5));
    PutRight(s, 39, Fixed(x, 5));
    PutRight(s, 49, Fixed(b, 4));
    PutRight(s, 55, Fixed(rateA, 0));
    PutRight(s, 61, "0");
    PutRight(s, 67, "0");
    PutRight(s, 72, std::to_string(controlBus));
    PutRight(s, 74, "0");
    PutRight(s, 82, Fixed(ratio, 4));
    PutRight(s, 90, Fit(angle, 7, 2));
    PutRight(s, 97, Fit(minTap, 7, 4));
    PutRight(s, 104, Fit(maxTap, 7, 4));
    PutRight(s, 111, Fit(step, 7, 5));
    PutRight(s, 119, Fit(minLimit, 7, 4));
    PutRight(s, 126, Fit(maxLimit, 7, 4));
    if (!status.empty()) PutRight(s, 137, status);
    return s;
  }
};

}  // namespace ky::test
