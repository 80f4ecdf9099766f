// The automatic insertion of bus hub shapes on a case diagram: one shape per bus hub that has
// bus symbols on the window, centred on them, sized by the hub's generation plus load and
// filled by which of the two is larger. The transmission corridor window runs it. Plain C++.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TKyForm;

// The shapes a run draws.
enum class TBusHubInsertShape : int { Rectangle = 0, Oval = 1, Triangle = 2, GenAndLoadPie = 3 };

struct TBusHubInsertOptions {
  // MW: a hub of at most this much generation plus load gets the minimum size; a larger one
  // grows by the square root of its share over it.
  double Weight = 10.0;
  double MinWidth = 10.0;
  double MinHeight = 10.0;
  TBusHubInsertShape Shape = TBusHubInsertShape::Oval;
  // 0x00BBGGRR.
  std::int32_t GenColor = 0x008000;
  std::int32_t LoadColor = 0xFF00FF;
  // The layer the shapes go on; the window's default layer when it has none of that name.
  std::string Layer;
};

struct TBusHubInsertCounts {
  bool Ran = false;
  int Deleted = 0;
  int Added = 0;
};

// First every bus hub shape already on the window goes, then each hub with bus symbols on the
// window gets a shape at the average place of those symbols, as one undo step. Nothing runs
// (Ran false) without a case or unless weight, width and height are all above 0.
TBusHubInsertCounts AutoInsertBusHubs(TKyForm& window, const TBusHubInsertOptions& options);

}  // namespace ky
