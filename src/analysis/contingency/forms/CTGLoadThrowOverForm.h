// The bus load throw-over records window (case information display 87): the buses with the
// bus their load is thrown over to, in a grid that fills the window.
#pragma once

#include "analysis/contingency/CTGLoadThrowOverGrid.h"
#include "analysis/contingency/forms/CTGSingleGridForm.h"

namespace ky {

class TCTGBusLoadThrowOverForm : public TCTGSingleGridForm {
  Q_OBJECT

 public:
  TCTGBusLoadThrowOverForm(QWidget* owner, TPowerSystem& ps);
  TCTGBusLoadThrowOverGrid& Grid() const { return static_cast<TCTGBusLoadThrowOverGrid&>(BaseGrid()); }
};

void RegisterCTGLoadThrowOverForm();

}  // namespace ky
