// The branch record windows: the state and input grids, the six device-type grids and the
// fault analysis input and output grids, each over its program layout.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "grids/forms/KyGridContainerForm.h"

namespace ky {

class TKyObjectClass;
class TLineShunts;
class TPowerSystem;
class TTRLine;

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

// The transformers of the case (neither restriction, layout "Transformer").
class TXFRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TXFRecList(QWidget* owner, TPowerSystem& ps);
};

// The line shunts of the case (layout "LineShunt").
class TLineShuntRecList : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TLineShuntRecList(QWidget* owner, TPowerSystem& ps);
};

// A branch dialog's line-shunt page: the working list of the branch it edits, on a layout
// of its own; inserts, edits and deletions change the working list only.
class TLineShuntRecListForLineDlg : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TLineShuntRecListForLineDlg(QWidget* owner, TPowerSystem& ps, TTRLine* branch,
                              std::vector<std::unique_ptr<TLineShunts>>& workingList);
};

// Registers the branch windows as case information displays: 3 input, 4 state, 6 to 11 the
// device types (breaker, disconnect, line, transformer, series capacitor, ZBR), 95 and 99 the
// fault analysis input and output, 43 and 44 the area and zone tie lines, 18 the line shunts,
// 27 the transformer controls.
void RegisterBranchGridForms();

}  // namespace ky
