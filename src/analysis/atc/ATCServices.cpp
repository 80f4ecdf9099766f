/*
 * Supplies the contingency violation services with transfer sensitivities by registering
 * ContingencyElementTransferFactors as their callback.
 */
#include "analysis/atc/ATCServices.h"

#include "analysis/atc/LinearTransferLimiters.h"
#include "case/contingency/CTGViolationServices.h"

namespace ky {

void RegisterTransferCapabilityServices() { SetViolationSensitivityFunction(&ContingencyElementTransferFactors); }

}  // namespace ky
