/*
 * Loads and saves the window's rectangle and maximised flag as named values under one registry
 * key. The reader and the writer spell the value names separately, so a renamed value must be
 * changed in both or the stored placement is no longer found.
 */
#include "app/shell/WindowPlacement.h"

#include "foundation/KyRegistry.h"

namespace ky {

std::string WindowPlacementKey() { return TKyRegistry::JoinKey(KyRegistryRootKey, "dxToolbars11"); }

TKyWindowPlacement ReadWindowPlacement(const TKyRegistry& registry) {
  TKyWindowPlacement placement;
  const std::string key = WindowPlacementKey();
  // Without the key the struct's defaults go back: neither pair set, maximised.
  if (!registry.KeyExists(key)) return placement;
  const auto left = registry.TryReadInteger(key, "WindowNormalLeft");
  const auto right = registry.TryReadInteger(key, "WindowNormalRight");
  // A lone edge is dropped: with a left of 100 stored and no right, HasLeftRight stays false and
  // Left stays 0.
  if (left && right) {
    placement.HasLeftRight = true;
    placement.Left = *left;
    placement.Right = *right;
  }
  const auto top = registry.TryReadInteger(key, "WindowNormalTop");
  const auto bottom = registry.TryReadInteger(key, "WindowNormalBottom");
  if (top && bottom) {
    placement.HasTopBottom = true;
    placement.Top = *top;
    placement.Bottom = *bottom;
  }
  placement.Maximized = registry.TryReadBool(key, "WindowMaximized").value_or(true);
  return placement;
}

void WriteWindowPlacement(TKyRegistry& registry, int left, int top, int right, int bottom, bool maximized) {
  const std::string key = WindowPlacementKey();
  // Lives until the function returns, so all the writes below fall within its lifetime.
  TKyRegistryUpdate update(registry);
  registry.WriteInteger(key, "WindowNormalLeft", left);
  registry.WriteInteger(key, "WindowNormalTop", top);
  registry.WriteInteger(key, "WindowNormalRight", right);
  registry.WriteInteger(key, "WindowNormalBottom", bottom);
  registry.WriteBool(key, "WindowMaximized", maximized);
}

}  // namespace ky
