// The two sides of a transfer (seller and buyer): the units that inject for a side, their
// shares, the side's total participation and the island reference bus the side lies in.
// Shared by the transfer distribution factors and the voltage-to-transfer sensitivities.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TPowerSystem;
class TKyObject;
class TBus;
class TGen;

// One unit of a side: the bus it injects at, its share and the generator (if any) that
// records its share.
struct TTransferShare {
  TBus* Bus = nullptr;
  double Share = 0;
  TGen* Gen = nullptr;
};

struct TTransferSide {
  int Kind = 3;
  TKyObject* Object = nullptr;
  double Total = 0;
  bool HasParticipation = false;
  TBus* Reference = nullptr;  // null: none, or the side spans islands
  std::string Name;
  std::vector<TTransferShare> Shares;
};

// Fills the side from its Object (null: the slack). SlackName names a slack side.
// RequireAGC: the generators of areas, zones and super areas take part only on AGC.
void DescribeTransferSide(TPowerSystem& ps, TTransferSide& side, const std::string& slackName,
                          bool requireAGC = true);

// True when the side holds the reference bus (the slack of the transfer's island): an area,
// zone or super area holding the bus, an injection group with a unit at a slack bus, the bus
// itself, or a slack side.
bool TransferSideHoldsReference(const TTransferSide& side, const TBus* reference);

bool IsSlackBus(const TBus* bus);

}  // namespace ky
