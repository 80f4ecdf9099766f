#include "oneline/casepies/BranchPieKeys.h"

#include <cctype>

namespace ky {

namespace {

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string DialogCircuit(const std::string& text) {
  std::string c = Trim(text).substr(0, 2);
  return std::string(2 - c.size(), ' ') + c;
}

std::optional<std::string> PutDataCircuit(const std::string& text) {
  const std::string c = Trim(text);
  if (c.empty()) return std::nullopt;
  return c.substr(0, 2);
}

bool CircuitsMatch(const std::string& key, const std::string& branchCircuit) {
  return Upper(Trim(key)) == Upper(Trim(branchCircuit));
}

bool ShouldAskBranchRelink(const TBranchDropContext& d) {
  if (d.BusViewOneline) return false;
  if (!d.Linked || !d.BranchFound || !d.NearerBusFound || !d.NearBusKnown) return false;
  if (d.SameBranch && (d.NearerBusIsNearBus || (d.RelativePosition >= 0.4 && d.RelativePosition <= 0.6)))
    return false;
  return true;
}

}  // namespace ky
