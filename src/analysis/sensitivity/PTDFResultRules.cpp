// The PTDF window's listing, check and memory rules (see PTDFResultRules.h).
#include "analysis/sensitivity/PTDFResultRules.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/groups/BusGroup.h"
#include "network/groups/GroupPTDF.h"
#include "network/interfaces/Interface.h"

namespace ky {

bool LinePTDFListed(const TTRLine& branch, double threshold) {
  const bool energized = branch.IsEnergizedGuarded();
  return std::fabs(branch.GetFromEndPTDF(energized)) >= threshold ||
         std::fabs(branch.GetToEndPTDF(energized)) >= threshold;
}

// With G = 0, T = 0.1 and a threshold of 0.05, the difference of 0.1 lists the group. With G = T =
// 0.1 the difference is 0 and the second test lists it.
bool GroupPTDFListed(const TBusGroup& group, double threshold, bool dc) {
  const double gen = GroupGenPTDFSum(group);
  const double ties = group.GetTieLineInterchange(3, dc);
  return std::fabs(gen - ties) >= threshold || std::fabs(gen) >= threshold;
}

bool GenPTDFListed(const TGen& gen, double threshold) { return std::fabs(gen.GetPTDF()) >= threshold; }

bool InterfacePTDFListed(const TInterface& item, double threshold) {
  return std::fabs(item.GetPTDF(nullptr)) >= threshold;
}

std::string CheckPTDFSellerAndBuyer(bool sellerFound, int sellerKind, bool buyerFound, int buyerKind) {
  // A slack side passes without an object, so two slack sides get through the first refusal and
  // reach the second one.
  const bool sellerOK = sellerFound || sellerKind == KyTransferEndSlack;
  const bool buyerOK = buyerFound || buyerKind == KyTransferEndSlack;
  if (!sellerOK || !buyerOK) return "KYS_Msg_SellerBuyerNotFound";
  if (sellerKind == KyTransferEndSlack && buyerKind == KyTransferEndSlack) return "KYS_Msg_BuyerSellerCanNotBeSlack";
  return {};
}

std::int64_t PTDFDirectionsMemoryBytes(std::int64_t directions, std::int64_t branches, std::int64_t interfaces) {
  return directions * (40 * branches + 20 * interfaces);
}

// The division is integral and the comparison strict: of 16000 bytes total and 3000 available, a
// need of 2000 leaves 1000, below 1600, and warns; exactly 1600 left does not.
bool PTDFDirectionsMemoryWarns(std::int64_t needed, std::int64_t totalMemory, std::int64_t availableMemory) {
  return availableMemory - needed < totalMemory / 10;
}

bool ReadPhysicalMemory(std::int64_t& totalMemory, std::int64_t& availableMemory) {
  std::ifstream in("/proc/meminfo");
  if (!in) return false;
  bool total = false, available = false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    std::int64_t kib = 0;
    // Lines without a number as their second field are skipped.
    if (!(fields >> key >> kib)) continue;
    if (key == "MemTotal:") {
      total = true;
      totalMemory = kib * 1024;
    }
    if (key == "MemAvailable:") {
      available = true;
      availableMemory = kib * 1024;
    }
  }
  // Both entries must have been seen; on false, one of the outputs may already have been
  // overwritten.
  return total && available;
}

}  // namespace ky
