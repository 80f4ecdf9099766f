// The branch symbol of a case oneline nearest to a point: the AC branch (optionally only
// transformers or only series capacitors), the DC line or the multi-section line, with the
// bus near the point, the place along the symbol and the key texts a field dialog shows.
#pragma once

#include <string>

namespace ky {

class TKyObject;
class TMultiLineGenericObject;
class TNWin;

enum class TKyNearestBranchKind { AC, DCLine, MultiSectionLine };

struct TKyNearestBranchQuery {
  TKyNearestBranchKind Kind = TKyNearestBranchKind::AC;
  bool OnlyTransformers = false;
  bool OnlySeriesCapacitors = false;
  bool FillTexts = true;
};

struct TKyNearestBranch {
  TMultiLineGenericObject* Symbol = nullptr;
  // The symbol's linked branch; the bus of the end nearer the point (null when that end is
  // not attached).
  TKyObject* Branch = nullptr;
  TKyObject* NearBus = nullptr;
  // The fraction of the symbol's length from its first vertex to the point nearest.
  double Position = 0;
  // The bus numbers right-aligned in six characters ("     0": none) and the circuit.
  std::string NearBusText;
  std::string FarBusText;
  std::string CircuitText;
};

// Scans the window's objects in list order; of equal distances the earlier symbol wins.
// Without a candidate: position 0, no branch and the texts "     0", "     0", "  1".
TKyNearestBranch FindNearestBranch(const TNWin& window, double x, double y, const TKyNearestBranchQuery& query = {});

}  // namespace ky
