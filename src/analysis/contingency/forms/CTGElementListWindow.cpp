// The window "Contingency Elements" (see CTGElementListWindow.h).
#include "analysis/contingency/forms/CTGElementListWindow.h"

#include "analysis/contingency/CTGElementListGrid.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"

namespace ky {

// Puts a newly made contingency element grid for the case into the shared single-grid window, and
// registers that window as a display.
TCTGele::TCTGele(QWidget* owner, TPowerSystem& ps)
    : TCTGSingleGridForm(owner, std::make_unique<TCTGElementStringGrid>(&ps), QStringLiteral("Contingency Elements"),
                         QSize(760, 400)) {}

// The static cast relies on the constructor above handing the base a TCTGElementStringGrid.
TCTGElementStringGrid& TCTGele::Grid() const { return static_cast<TCTGElementStringGrid&>(BaseGrid()); }

void RegisterCTGElementListWindow() {
  RegisterSingleGridDisplay<TCTGele>(76, "ContingencyElements", &TContingencyElement::StaticClass());
}

}  // namespace ky
