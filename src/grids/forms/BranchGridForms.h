// The branch record windows: the state and input grids and the six device-type grids, each
// over its program layout.
#pragma once

#include <cstdint>

#include "grids/forms/KyGridContainerForm.h"

namespace ky {

class TPowerSystem;

class TBranchRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  enum class TKind { State, Input, DeviceType };
  // DeviceType: the branch device type the window lists (TKind::DeviceType only).
  TBranchRecList(QWidget* owner, TPowerSystem& ps, TKind kind, std::uint8_t deviceType = 0);
};

}  // namespace ky
