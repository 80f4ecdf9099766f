/*
 * Builds the program's notice texts as plain strings, one per displayed line. The package table
 * drives the listing: EditionPackageLines walks the reaches in a fixed order and, under each
 * heading, picks the table rows with that reach.
 */
#include "app/shell/AboutTexts.h"

#include <cctype>

namespace ky {

// Scans from the end, so "December 18, 2026" matches at once with begin 13, the day never being
// considered.
int BuildYearOf(const std::string& buildDateText) {
  // The last run of exactly four digits.
  const auto digit = [&buildDateText](std::size_t i) {
    // The bound check lets the caller probe one past the end; the cast matters because isdigit is
    // undefined for negative char values.
    return i < buildDateText.size() && std::isdigit(static_cast<unsigned char>(buildDateText[i])) != 0;
  };
  // Stopping at 4 keeps the unsigned begin from wrapping; shorter texts skip the loop.
  for (std::size_t end = buildDateText.size(); end >= 4; --end) {
    const std::size_t begin = end - 4;
    // A digit on either side means a longer run, so "12345" gives 0.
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

const std::vector<TKyEditionPackage>& EditionPackages() {
  using R = TKyPackageReach;
  // Built on the first call and kept until exit, so the returned reference stays valid.
  static const std::vector<TKyEditionPackage> packages{
      {"Power Flow", R::Window, {"Play1", "SingleSolution1"}},
      {"Time Step Simulation", R::Window, {"dxbbtnTimeForm"}},
      {"Study Mode and Take Test", R::Window, {"dxBarBtnTakeNimPractice", "dxBarBtnTakeNimTest"}},
      {"Optimal Power Flow", R::LegacyMenus, {"LPOPFOptions", "SingleOPFSolution1"}},
      {"Security Constrained OPF", R::LegacyMenus, {"SCOPF"}},
      {"Contingency Analysis", R::Scripts, {"ContingencyAnalysis"}},
      {"Sensitivities", R::Scripts, {"dxBarSubItemToolsSensitivities", "TransDist1", "LODFs"}},
      {"Available Transfer Capability", R::Scripts, {"TransferAnalysis1"}},
      {"PV and QV Curves", R::Scripts, {"mnuIntegratedPVQV", "mnuQVCurves"}},
      {"Fault Analysis", R::Scripts, {"ShortCircuitAnalysis1"}},
      {"Transient Stability", R::Window, {"dxBarLargeButtonTransientStability", "dxBarBtnLoadTSPTIData"}},
  };
  return packages;
}

std::string PackageReachHeading(TKyPackageReach reach) {
  switch (reach) {
    case TKyPackageReach::Window: return "In this window:";
    case TKyPackageReach::LegacyMenus: return "In the legacy menus (Window > Ribbon Settings > Legacy Menus: Show):";
    case TKyPackageReach::Scripts: return "Hidden; run from scripts and the automation interface:";
  }
  // Reached only by a value outside the enumerators.
  return {};
}

std::vector<std::string> EditionPackageLines() {
  std::vector<std::string> lines;
  // A new reach must be added here too, or its packages go unlisted. The present table gives 14
  // lines: 3 headings and 11 packages.
  for (const TKyPackageReach reach : {TKyPackageReach::Window, TKyPackageReach::LegacyMenus, TKyPackageReach::Scripts}) {
    lines.push_back(PackageReachHeading(reach));
    for (const TKyEditionPackage& package : EditionPackages())
      if (package.Reach == reach) lines.push_back(std::string("    ") + package.Name);
  }
  return lines;
}

}  // namespace ky
