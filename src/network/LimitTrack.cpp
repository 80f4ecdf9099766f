/*
 * Stores a device's limit states along a curve as sparse points and answers the state at any
 * parameter from them. Two parallel vectors hold each point, so every insertion and clearing
 * touches both. Record decides from the end points whether and where a point goes in, and StateAt
 * depends on the order that leaves. The step values of the runs are kept apart from the tracks, in
 * two vectors shared by the whole process.
 */
#include "network/LimitTrack.h"

#include <algorithm>

namespace ky {

void TLimitTrack::Clear() {
  states_.clear();
  parameters_.clear();
}

void TLimitTrack::Record(std::uint8_t state, bool ascending, double x) {
  const auto value = static_cast<float>(x);
  auto insertAt = [&](std::size_t i) {
    states_.insert(states_.begin() + static_cast<long>(i), state);
    parameters_.insert(parameters_.begin() + static_cast<long>(i), value);
  };
  if (parameters_.empty()) {
    insertAt(0);
    return;
  }
  const double first = parameters_.front();
  const double last = parameters_.back();
  if (ascending) {
    // The point goes in even when its state is unchanged. At an equal parameter it lands ahead of
    // the older point, so an exact lookup finds the newer state.
    if (x <= first) {
      insertAt(0);
    } else if (x >= last) {
      if (state != states_.back()) insertAt(parameters_.size());
    } else {
      // Between the first and the last point: at its sorted place, before points of the same
      // parameter, so that the lookup keeps seeing ascending parameters.
      const auto at = std::lower_bound(parameters_.begin(), parameters_.end(), value);
      insertAt(static_cast<std::size_t>(at - parameters_.begin()));
    }
    return;
  }
  std::uint8_t reference = states_.back();
  // With points 10 (state 2) and 6 (state 3), X = 8 is compared with state 2, while X = 5 is
  // compared with state 3.
  if (!(x >= first) && x > last) reference = states_.front();
  if (state != reference) insertAt(parameters_.size());
}

std::uint8_t TLimitTrack::StateAt(double x) const {
  if (parameters_.empty()) return 0;
  // Stored parameters were rounded to float, so X is rounded alike; the double 0.1 would otherwise
  // miss its own point.
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i] == static_cast<float>(x)) return states_[i];
  std::uint8_t state = 0;
  const double first = parameters_.front();
  if (x >= first) {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
      if (parameters_[i] > x) break;
      state = states_[i];
    }
  } else {
    // Points above the first are skipped; the scan stops at the first point below X.
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
      if (parameters_[i] > first) continue;
      if (parameters_[i] < x) break;
      state = states_[i];
    }
  }
  return state;
}

bool TLimitTrack::HasPoints(bool changingOnly) const {
  if (!changingOnly) return !states_.empty();
  // Also keeps begin() + 1 below valid for an empty track.
  if (states_.size() < 2) return false;
  return std::any_of(states_.begin() + 1, states_.end(),
                     [this](std::uint8_t s) { return s != states_.front(); });
}

std::string TLimitTrack::StateText(std::uint8_t state) {
  switch (state) {
    case KyTrackAtMin: return "At Min";
    case KyTrackWithinRange: return "Within Range";
    case KyTrackAtMax: return "At Max";
    default: return {};
  }
}

std::vector<float>& PVRunParameters() {
  static std::vector<float> values;
  return values;
}

std::vector<float>& QVRunParameters() {
  static std::vector<float> values;
  return values;
}

bool RunParameterAt(bool pv, int location, float& value) {
  const std::vector<float>& points = pv ? PVRunParameters() : QVRunParameters();
  // Checked before the subtraction and cast, which would turn location 0 into a huge index. VALUE
  // stays untouched on failure.
  if (location < 1 || location > static_cast<int>(points.size())) return false;
  value = points[static_cast<std::size_t>(location - 1)];
  return true;
}

namespace {

int Slot(int kind) { return kind == KyTrackKindPV ? 0 : (kind == KyTrackKindQV ? 1 : -1); }

}  // namespace

TLimitTrack* TLimitTracks::Get(int kind) const {
  const int slot = Slot(kind);
  return slot < 0 ? nullptr : tracks_[static_cast<std::size_t>(slot)].get();
}

// The track stays owned by this object; later calls return the same one.
TLimitTrack* TLimitTracks::Make(int kind) {
  const int slot = Slot(kind);
  if (slot < 0) return nullptr;
  auto& track = tracks_[static_cast<std::size_t>(slot)];
  if (!track) track = std::make_unique<TLimitTrack>();
  return track.get();
}

}  // namespace ky
