#include "app/shell/AboutTexts.h"

#include <cctype>

namespace ky {

int BuildYearOf(const std::string& buildDateText) {
  // The last run of exactly four digits.
  const auto digit = [&buildDateText](std::size_t i) {
    return i < buildDateText.size() && std::isdigit(static_cast<unsigned char>(buildDateText[i])) != 0;
  };
  for (std::size_t end = buildDateText.size(); end >= 4; --end) {
    const std::size_t begin = end - 4;
    if (digit(end) || (begin > 0 && digit(begin - 1))) continue;
    if (digit(begin) && digit(begin + 1) && digit(begin + 2) && digit(begin + 3))
      return std::stoi(buildDateText.substr(begin, 4));
  }
  return 0;
}

std::vector<std::string> RightsNotice(int buildYear) {
  const std::string year = std::to_string(buildYear);
  return {"Copyright (C) 2019-" + year + " the Korvanto developers.",
          "Diagram and contour engine copyright (C) 2020-" + year + " the Korvanto developers. All rights reserved."};
}

std::vector<std::string> UsageNotice() {
  return {"This edition is licensed for study and training.", "It is not meant for the operation of a power system."};
}

std::vector<std::string> EditionPackageNames() {
  return {"Power Flow", "Contingency Analysis", "Sensitivities", "Available Transfer Capability",
          "Optimal Power Flow", "Security Constrained OPF", "PV and QV Curves", "Fault Analysis",
          "Time Step Simulation", "Transient Stability"};
}

}  // namespace ky
