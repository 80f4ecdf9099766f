// The "Stability" tab of the load dialogs: the load's dynamic-model pages, which the
// transient-stability forms provide and install at start-up. Without them the dialogs show
// no such tab.
#pragma once

#include <memory>

class QWidget;

namespace ky {

class TBusLoad;
class TPowerSystem;

class ILoadStabilityPage {
 public:
  virtual ~ILoadStabilityPage() = default;
  virtual QWidget* Widget() = 0;
  // The host moved to another load (null: none).
  virtual void SetLoad(TBusLoad* load) = 0;
  // The host's Save and OK, and before it moves to another load.
  virtual void StoreSelectedModel() = 0;
  // The tab became the active page: the parameter fields are laid out again, and with
  // States the terminal and state values are shown, else the load characteristics.
  virtual void ShowPage(bool states) = 0;
  virtual void LayoutFields() = 0;
};

using TLoadStabilityPageMaker = std::unique_ptr<ILoadStabilityPage> (*)(QWidget* host, TPowerSystem& ps,
                                                                        TBusLoad* load);
// Installs the maker (null removes it); answers the one installed before.
TLoadStabilityPageMaker SetLoadStabilityPageMaker(TLoadStabilityPageMaker maker);
TLoadStabilityPageMaker GetLoadStabilityPageMaker();

}  // namespace ky
