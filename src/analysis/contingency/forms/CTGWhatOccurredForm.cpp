// The what-occurred window (see CTGWhatOccurredForm.h).
#include "analysis/contingency/forms/CTGWhatOccurredForm.h"

#include "analysis/contingency/CTGGrids.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGApply.h"
#include "foundation/CaptionLookup.h"
#include "network/ContingencyObjectViolList.h"

namespace ky {

TWhatOccurredDuringCTGRecForm::TWhatOccurredDuringCTGRecForm(QWidget* owner, TPowerSystem& ps)
    : TCTGSingleGridForm(owner, std::make_unique<TKyWhatOccurredDuringCTGRecStringGrid>(&ps),
                         QString::fromStdU16String(TWhatOccurredDuringCTGRec::StaticClass().objectNamePretty()),
                         QSize(760, 320)) {}

TKyViolationCTGGenericStringGridForm::TKyViolationCTGGenericStringGridForm(QWidget* owner, TPowerSystem& ps)
    : TCTGSingleGridForm(owner, std::make_unique<TKyViolationCTGGenericStringGrid>(&ps),
                         QString::fromStdU16String(GetBmcText("CtgAnFrm", "KYS_BMC_AllContingencyViolations")),
                         QSize(640, 320)) {}

void RegisterCTGWhatOccurredForm() {
  RegisterSingleGridDisplay<TKyViolationCTGGenericStringGridForm>(75, "ContingencyViolations",
                                                                  &TViolationCTG::StaticClass());
  RegisterSingleGridDisplay<TWhatOccurredDuringCTGRecForm>(77, "ContingencyWhatOccurred",
                                                           &TWhatOccurredDuringCTGRec::StaticClass());
}

}  // namespace ky
