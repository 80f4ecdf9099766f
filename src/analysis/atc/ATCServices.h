// What the transfer-capability tools install into the layers below them at start-up.
#pragma once

namespace ky {

// Installs the transfer factors of an element under a contingency as the sensitivities of
// contingency violations (case/contingency/CTGViolationServices.h).
void RegisterTransferCapabilityServices();

}  // namespace ky
