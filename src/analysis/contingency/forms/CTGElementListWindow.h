// The window "Contingency Elements": every action of every contingency of the case in one
// grid (analysis/contingency/CTGElementListGrid.h).
#pragma once

#include "analysis/contingency/forms/CTGSingleGridForm.h"

namespace ky {

class TCTGElementStringGrid;
class TPowerSystem;

class TCTGele : public TCTGSingleGridForm {
  Q_OBJECT

 public:
  TCTGele(QWidget* owner, TPowerSystem& ps);
  TCTGElementStringGrid& Grid() const;
};

// Registers the window as case information display 76.
void RegisterCTGElementListWindow();

}  // namespace ky
