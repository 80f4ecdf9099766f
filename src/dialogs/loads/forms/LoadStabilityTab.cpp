// The maker of the load dialogs' "Stability" tab (see LoadStabilityTab.h).
#include "dialogs/loads/forms/LoadStabilityTab.h"

namespace ky {

namespace {
TLoadStabilityPageMaker& LoadStabilityPageMakerSlot() {
  static TLoadStabilityPageMaker maker = nullptr;
  return maker;
}
}  // namespace

TLoadStabilityPageMaker SetLoadStabilityPageMaker(TLoadStabilityPageMaker maker) {
  TLoadStabilityPageMaker previous = LoadStabilityPageMakerSlot();
  LoadStabilityPageMakerSlot() = maker;
  return previous;
}

TLoadStabilityPageMaker GetLoadStabilityPageMaker() { return LoadStabilityPageMakerSlot(); }

}  // namespace ky
