// The limits a PV or QV run tracks: generators' var limits, switched shunts' var limits, LTC
// transformers' tap limits, lines' and interfaces' thermal limits. Each kind is on or off and
// may name an advanced filter of its element type; only the elements that pass it record
// their limit state (every element of the kind when the name names no filter). The run
// parameters at which they recorded are the run's own (PVRunParameters, QVRunParameters).
#pragma once

#include <array>
#include <string>

namespace ky {

class TFilter;
class TGen;
class TKyObject;
class TKyObjectClass;
class TPowerSystem;
class TTRLine;

class TTrackedLimits {
 public:
  enum TKind { Gens, Shunts, LTCs, Lines, Interfaces };
  // A PV run (KyTrackKindPV: points kept in ascending order) or a QV run (KyTrackKindQV).
  explicit TTrackedLimits(int runKind) : runKind_(runKind) {}

  // The element class of a kind, the class its advanced filter is of (branches for LTCs and
  // lines).
  static const TKyObjectClass& KindClass(int kind);
  // A branch whose tap limits the LTCs kind tracks.
  static bool IsLTC(const TTRLine& branch);

  // Takes the five switches and filter names (in kind order), looks each filter up for its
  // element type and resets the tracks of the kinds switched on.
  void Prepare(TPowerSystem& ps, const std::array<bool, 5>& on, const std::array<std::string, 5>& filterNames);
  bool Any() const;
  bool Tracked(TKind kind) const { return on_[kind]; }
  bool Passes(TKind kind, const TKyObject& element) const;
  // Every element of a tracked kind that passes its filter records its state at X; Skip (the
  // QV tool's condenser) does not.
  void Record(TPowerSystem& ps, double x, const TGen* skip = nullptr) const;
  // Empties the tracks of the kinds switched on.
  void Clear(TPowerSystem& ps) const;

 private:
  int runKind_;
  std::array<bool, 5> on_{};
  std::array<const TFilter*, 5> filters_{};
};

}  // namespace ky
