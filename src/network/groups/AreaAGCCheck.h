// Whether a write of an area's AGC status checks at once that the area's islands allow it.
// A command that writes many areas turns the check off for its writes (with the scope
// below, which turns it on again however the writes end) and checks each area once after.
#pragma once

namespace ky {

bool KyCheckAGCOnWrite();

// Turns the check on writes off for its lifetime; the previous state comes back at its end.
class TKyAGCCheckOnWriteOff {
 public:
  TKyAGCCheckOnWriteOff();
  ~TKyAGCCheckOnWriteOff();
  TKyAGCCheckOnWriteOff(const TKyAGCCheckOnWriteOff&) = delete;
  TKyAGCCheckOnWriteOff& operator=(const TKyAGCCheckOnWriteOff&) = delete;

 private:
  bool previous_;
};

// The number of island checks of areas made so far (for the tests of such commands).
int KyAreaIslandCheckCount();

}  // namespace ky
