// The case's bus hubs and transmission corridors, and the hook through which the
// sensitivities give the PTDFs of a hub-to-hub transfer.
#include "case/PowerSystem.h"

#include <atomic>

#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"

namespace ky {

namespace {
std::atomic<TPowerSystem::TDefaultTransferPTDFs> defaultTransferPTDFs{nullptr};
}  // namespace

TPowerSystem::TDefaultTransferPTDFs TPowerSystem::SetDefaultTransferPTDFFunction(TDefaultTransferPTDFs function) {
  return defaultTransferPTDFs.exchange(function);
}

TPowerSystem::TTransferPTDFFunction TPowerSystem::SetTransferPTDFFunction(
    TTransferPTDFFunction function) {
  TTransferPTDFFunction previous = std::move(transferPTDFs_);
  transferPTDFs_ = std::move(function);
  return previous;
}

int TPowerSystem::CalculateTransferPTDFs(const TBusHub& source, const TBusHub& sink,
                                         std::string& errorText) {
  if (!transferPTDFs_) {
    if (const TDefaultTransferPTDFs calculation = defaultTransferPTDFs.load())
      return calculation(*this, source, sink, errorText);
    errorText = "The PTDFs of the transfer cannot be calculated: no sensitivity calculation is available.";
    return 1;
  }
  return transferPTDFs_(*this, source, sink, errorText);
}

}  // namespace ky
