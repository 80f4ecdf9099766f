// The load throw-over window (see CTGLoadThrowOverForm.h).
#include "analysis/contingency/forms/CTGLoadThrowOverForm.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/buses/Bus.h"

namespace ky {

// Puts a newly made load throw-over grid into the shared single-grid window, with a title looked
// up from the caption texts.
TCTGBusLoadThrowOverForm::TCTGBusLoadThrowOverForm(QWidget* owner, TPowerSystem& ps)
    : TCTGSingleGridForm(owner, std::make_unique<TCTGBusLoadThrowOverGrid>(&ps),
                         QString::fromStdU16String(GetBmcText("CtgAnFrm", "KYS_BMC_BusLoadThrowOverRecords")),
                         QSize(560, 360)) {}

// Ties display number 87 and its name to this window, with buses as the object class.
void RegisterCTGLoadThrowOverForm() {
  RegisterSingleGridDisplay<TCTGBusLoadThrowOverForm>(87, "ContingencyLoadThrowOver", &TBus::StaticClass());
}

}  // namespace ky
