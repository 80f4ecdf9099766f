// The "Stability" tab of the DC line dialog: the line's converter model page, which the
// transient-stability forms provide and install at start-up. Without it the dialog shows no
// such tab.
#pragma once

#include <memory>
#include <utility>

class QWidget;

namespace ky {

class TDCLine;
class TPowerSystem;

class IDCLineStabilityPage {
 public:
  virtual ~IDCLineStabilityPage() = default;
  virtual QWidget* Widget() = 0;
  // The host moved to another line.
  virtual void SetDCLine(TDCLine* line) = 0;
  // The host's Save and OK, and before it moves to another line.
  virtual void StoreSelectedModel() = 0;
};

using TDCLineStabilityPageMaker = std::unique_ptr<IDCLineStabilityPage> (*)(QWidget* host, TPowerSystem& ps,
                                                                            TDCLine* line);
// The maker installed (null: none).
inline TDCLineStabilityPageMaker& DCLineStabilityPageMakerSlot() {
  static TDCLineStabilityPageMaker maker = nullptr;
  return maker;
}
// Installs the maker (null removes it); answers the one installed before.
inline TDCLineStabilityPageMaker SetDCLineStabilityPageMaker(TDCLineStabilityPageMaker maker) {
  return std::exchange(DCLineStabilityPageMakerSlot(), maker);
}
inline TDCLineStabilityPageMaker GetDCLineStabilityPageMaker() { return DCLineStabilityPageMakerSlot(); }

}  // namespace ky
