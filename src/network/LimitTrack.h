// The limit-state track that a device records along a PV or QV curve: at each curve point the
// device's state (1 at its minimum, 2 within its range, 3 at its maximum) with the point's
// parameter, kept only where the state changes, and the state answered for any parameter
// afterwards. Generators, switched shunts and interfaces keep one track per run kind (5 the
// PV curve, 6 the QV curve); branches one per run kind and state kind (tap, loading).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ky {

inline constexpr int KyTrackKindPV = 5;
inline constexpr int KyTrackKindQV = 6;

inline constexpr std::uint8_t KyTrackAtMin = 1;
inline constexpr std::uint8_t KyTrackWithinRange = 2;
inline constexpr std::uint8_t KyTrackAtMax = 3;

class TLimitTrack {
 public:
  const std::vector<std::uint8_t>& States() const { return states_; }
  const std::vector<float>& Parameters() const { return parameters_; }
  void Clear();
  // Records the state at parameter X. An empty track takes the point. Ascending (PV runs): a
  // parameter not above the first goes to the front, one not below the last is appended when
  // its state differs from the last one, one in between goes to its sorted place. Otherwise
  // (QV runs) the point is appended when its state differs from the reference state: the
  // first point's when X lies strictly between the last and the first parameter, else the
  // last point's.
  void Record(std::uint8_t state, bool ascending, double x);
  // The state recorded at exactly X (the first such point), else the state of the last point
  // before the first parameter above X (X at or above the first parameter), else, scanning
  // the points not above the first up to the first one below X, the last one passed; 0 when
  // none applies.
  std::uint8_t StateAt(double x) const;
  // Holds a point; with ChangingOnly at least two points, one of another state than the first.
  bool HasPoints(bool changingOnly) const;
  // "At Min", "Within Range", "At Max"; empty for any other state.
  static std::string StateText(std::uint8_t state);

 private:
  std::vector<std::uint8_t> states_;
  std::vector<float> parameters_;
};

// The step values of the last PV and QV runs (one per curve point); the PV and QV runs fill
// them and the track-limit fields read them (location i: point i).
std::vector<float>& PVRunParameters();
std::vector<float>& QVRunParameters();
// The value of point Location (from 1) of the last PV or QV run; false beyond its points.
bool RunParameterAt(bool pv, int location, float& value);

// The two tracks of a device, made on first use.
class TLimitTracks {
 public:
  // The track of kind 5 or 6 (null for another kind, or while not made).
  TLimitTrack* Get(int kind) const;
  // The track of the kind, made when missing; null for another kind.
  TLimitTrack* Make(int kind);

 private:
  std::array<std::unique_ptr<TLimitTrack>, 2> tracks_;
};

}  // namespace ky
