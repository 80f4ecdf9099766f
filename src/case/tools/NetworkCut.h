// Selection inside a network cut: the buses a start bus reaches without crossing the cut's
// branches (AC branches, the branches of interfaces, DC lines), widened by tiers of
// neighbours, and the fields set on what lies inside.
#pragma once

#include <vector>

namespace ky {

class TBus;
class TKyObject;
class TPowerSystem;

// Which field a cut selection sets on the buses inside.
enum class TCutField { Selected, Equivalencing, Scaling };

// The kinds of objects whose Selected field a cut sets.
struct TCutTypes {
  bool Buses = false, Branches = false, Gens = false, Loads = false, Shunts = false, DCLines = false;
};

struct TCutOptions {
  int Tiers = 0;
  bool RequireEnergized = false;
  bool UseAreaZoneFilters = false;
  // kV limits of buses (of a branch's higher terminal) and of a branch's lower terminal.
  double MinKV = -99999, MaxKV = 99999, LowerMinKV = -99999, LowerMaxKV = 99999;
};

// One mark per bus slot (index 0 unused): true inside. Cut holds AC branches, interfaces
// and DC lines; other objects are ignored.
std::vector<bool> FindBusesInsideCut(const TPowerSystem& ps, const TBus* start, const std::vector<TKyObject*>& cut,
                                     int tiers, bool requireEnergized);

// Sets Selected of the chosen types inside the cut.
void SetSelectedInsideCut(TPowerSystem& ps, bool value, const TCutTypes& types, const TCutOptions& options,
                          const std::vector<TKyObject*>& cut, const TBus* start);
// Sets the External field (Equivalencing: Value true is External) or the Scale field of the
// buses inside the cut within the kV limits.
void SetBusFieldInsideCut(TPowerSystem& ps, TCutField field, bool value, const TCutOptions& options,
                          const std::vector<TKyObject*>& cut, const TBus* start);

}  // namespace ky
