// The branch record windows: the state and input grids, the six device-type grids and the
// fault analysis input and output grids, each over its program layout.
#pragma once

#include <cstdint>

#include "grids/forms/KyGridContainerForm.h"

namespace ky {

class TKyObjectClass;
class TPowerSystem;

class TBranchRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  enum class TKind { State, Input, DeviceType, FaultInput, FaultOutput };
  // DeviceType: the branch device type the window lists (TKind::DeviceType only).
  TBranchRecList(QWidget* owner, TPowerSystem& ps, TKind kind, std::uint8_t deviceType = 0);
};

// The tie lines of the areas (GroupClass TArea) or zones (TZone), captioned with the class.
class TKyTieLineStringGridForm : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TKyTieLineStringGridForm(QWidget* owner, const TKyObjectClass* groupClass, TPowerSystem& ps);
};

// Registers the branch windows as case information displays: 3 input, 4 state, 6 to 11 the
// device types (breaker, disconnect, line, transformer, series capacitor, ZBR), 95 and 99 the
// fault analysis input and output, 43 and 44 the area and zone tie lines.
void RegisterBranchGridForms();

}  // namespace ky
