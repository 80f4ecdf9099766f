// "Multi-Section Lines": the case information window that hosts the multi-section line grid.
#pragma once

#include "grids/forms/KyGridContainerForm.h"

namespace ky {

class TKyMSLineStringGrid;
class TPowerSystem;

class TMSLineRecList : public TKyStringGridContainerForm {
 public:
  TMSLineRecList(QWidget* owner, TPowerSystem& ps);
  TKyMSLineStringGrid& LineGrid() const;
};

// Registers the window as the case information display of multi-section lines.
void RegisterMSLineRecList();

}  // namespace ky
