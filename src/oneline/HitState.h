// What the hit tests of diagram objects depend on, and how far a hit can reach.
//
// The hit index of a window (HitIndex.h) finds the objects that may lie under a point from
// their boxes. It stays valid while nothing a hit test reads has changed: the process keeps
// one count of such changes (the hit epoch). The fields that bound a hit (the boxes of poke
// objects, the thickness that sets the pick tolerance, the rotation of texts) are THitField
// values, which note every write that changes them; the object lists note every link they
// make, remove or move, and a line notes when it gets an edge marker. A write through any
// other path cannot change where an object can be hit.
//
// THitBound is what an object answers for where its ContainsPoint can answer true: inside its
// box widened by some pixels on every side, anywhere (an object whose reach the box does not
// bound), or nowhere.
#pragma once

#include <cstdint>

namespace ky {

// The count of changes to what hit tests read (any diagram of the process).
std::uint64_t OnelineHitEpoch();
// Notes such a change.
void NoteOnelineHitChange();

// A value that hit tests read: it reads and copies like the value it holds; assigning a
// different value notes a hit change.
template <class T>
class THitField {
 public:
  THitField(T value = T{}) : value_(value) {}  // NOLINT: reads as the value
  THitField(const THitField&) = default;
  THitField& operator=(const THitField& other) {
    Set(other.value_);
    return *this;
  }
  THitField& operator=(T value) {
    Set(value);
    return *this;
  }
  template <class U>
  THitField& operator+=(U change) {
    Set(static_cast<T>(value_ + change));
    return *this;
  }
  template <class U>
  THitField& operator-=(U change) {
    Set(static_cast<T>(value_ - change));
    return *this;
  }
  operator T() const { return value_; }  // NOLINT: reads as the value
  T Value() const { return value_; }

 private:
  void Set(T value) {
    // (Equal values keep the epoch: a box worked out again as it was changes no hit.)
    if (!(value == value_)) NoteOnelineHitChange();
    value_ = value;
  }
  T value_;
};

// Where an object's hit test can answer true (see above), in world units and pixels.
struct THitBound {
  enum class TKind : std::uint8_t { Nowhere, InBox, Anywhere };
  TKind Kind = TKind::Nowhere;
  double XMin = 0;
  double YMin = 0;
  double XMax = 0;
  double YMax = 0;
  // The widening of the box on every side, in pixels (of the larger of the window's two
  // units per pixel).
  int Pixels = 0;
  static THitBound Nowhere() { return {}; }
  static THitBound Anywhere() {
    THitBound b;
    b.Kind = TKind::Anywhere;
    return b;
  }
  static THitBound Box(double xMin, double yMin, double xMax, double yMax, int pixels) {
    THitBound b;
    b.Kind = TKind::InBox;
    b.XMin = xMin;
    b.YMin = yMin;
    b.XMax = xMax;
    b.YMax = yMax;
    b.Pixels = pixels;
    return b;
  }
};

}  // namespace ky
