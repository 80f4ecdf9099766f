// The maker of the generator dialogs' "Stability" tab (see GenStabilityTab.h).
#include "dialogs/generators/forms/GenStabilityTab.h"

namespace ky {

namespace {
TGenStabilityPageMaker& GenStabilityPageMakerSlot() {
  static TGenStabilityPageMaker maker = nullptr;
  return maker;
}
}  // namespace

TGenStabilityPageMaker SetGenStabilityPageMaker(TGenStabilityPageMaker maker) {
  TGenStabilityPageMaker previous = GenStabilityPageMakerSlot();
  GenStabilityPageMakerSlot() = maker;
  return previous;
}

TGenStabilityPageMaker GetGenStabilityPageMaker() { return GenStabilityPageMakerSlot(); }

}  // namespace ky
