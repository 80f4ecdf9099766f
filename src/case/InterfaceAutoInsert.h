// Automatic insertion of interfaces: one interface for every pair of areas, or of zones,
// joined by tie lines, each with one area-to-area (zone-to-zone) element measured from the
// group of the smaller name to the other.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ky {

class TPowerSystem;

// The groups whose pairs become interfaces.
enum class TAutoInterfaceKind { AreaToArea = 0, ZoneToZone = 1 };

struct TAutoInsertInterfacesRequest {
  TAutoInterfaceKind Kind = TAutoInterfaceKind::AreaToArea;
  // Delete the case's interfaces first (a nomogram's boundary interfaces stay with their
  // nomogram) and number from 1.
  bool DeleteExisting = false;
  // Prefix of every name; only its first 3 characters are used and kept by the case.
  std::string Prefix;
  // The limits A to H in per unit, unless they are summed from the component ratings.
  std::array<float, 8> Limits{};
  bool LimitsFromRatings = false;
  // Take only pairs in which at least one of the two groups is in the area/zone filter.
  bool OnlyFiltered = false;
};

// The first 3 characters of the trimmed prefix (whole UTF-8 characters).
std::string CutInterfacePrefix(std::string_view prefix);

// The interfaces of the case that are not a nomogram's boundary.
int CountPlainInterfaces(const TPowerSystem& ps);
// Deletes them, without log lines.
void DeletePlainInterfaces(TPowerSystem& ps);
// The largest interface number of the case (0 without interfaces).
int LargestInterfaceNumber(const TPowerSystem& ps);

// Inserts the interfaces, logs the count and answers it. A generated name that an
// interface already has replaces that interface's elements, limits and number.
int AutoInsertInterfaces(TPowerSystem& ps, const TAutoInsertInterfacesRequest& request);

}  // namespace ky
