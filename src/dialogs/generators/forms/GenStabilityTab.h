// The "Stability" tab of the generator dialogs: the generator's dynamic-model pages, which
// the transient-stability forms provide and install at start-up. Without them the dialogs
// show no such tab.
#pragma once

#include <memory>

class QWidget;

namespace ky {

class TGen;
class TPowerSystem;

class IGenStabilityPage {
 public:
  virtual ~IGenStabilityPage() = default;
  virtual QWidget* Widget() = 0;
  // The host moved to another generator (null: none).
  virtual void SetGenerator(TGen* gen) = 0;
  // The host's Save and OK, and before it moves to another generator.
  virtual void StoreSelectedModel() = 0;
  // The host window moved or changed its size.
  virtual void FollowOwner() = 0;
  // Opens the page of a kind of model (0 machines ... 4 other models).
  virtual void SelectKind(int kind) = 0;
};

using TGenStabilityPageMaker = std::unique_ptr<IGenStabilityPage> (*)(QWidget* host, TPowerSystem& ps, TGen* gen);
// Installs the maker (null removes it); answers the one installed before.
TGenStabilityPageMaker SetGenStabilityPageMaker(TGenStabilityPageMaker maker);
TGenStabilityPageMaker GetGenStabilityPageMaker();

}  // namespace ky
