#include "app/shell/CaseValidation.h"

#include <cmath>
#include <string>

#include "case/CaseInvariants.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

std::u16string Log(std::string_view key) { return GetLogText("KyMain", key); }

}  // namespace

TKyCaseValidation ValidateCase(TPowerSystem& ps) {
  TKyCaseValidation counts;
  for (const std::string& problem : CheckCaseInvariants(ps)) {
    AddMessageToLog(Log("KYS_Log_ValidationError") + UTF8ToWide(problem), true);
    ++counts.Errors;
  }
  for (TBus* bus : ps.Buses()) {
    if (!bus->IsConnected()) continue;
    const std::u16string number = UTF8ToWide(std::to_string(bus->GetBusNum()));
    if (bus->GetBusType() == KyBusTypeSlack && !bus->FirstOnlineGen(false)) {
      AddMessageToLog(Log("KYS_Log_ValidationSlackWithoutGen:1") + number + Log("KYS_Log_ValidationSlackWithoutGen:2"),
                      true);
      ++counts.Warnings;
    }
    if (std::fabs(bus->GetVoltPU()) < 0.01) {
      AddMessageToLog(Log("KYS_Log_ValidationZeroVoltage:1") + number + Log("KYS_Log_ValidationZeroVoltage:2"), true);
      ++counts.Warnings;
    }
  }
  return counts;
}

}  // namespace ky
