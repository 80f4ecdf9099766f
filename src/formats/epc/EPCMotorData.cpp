// The "motor data" section (also "induction motor data"): GE motors at their buses.
#include "case/PowerSystem.h"
#include "formats/epc/EPCDevices.h"

namespace ky {

void ReadEPCMotorData(TEPCReadContext& c, std::string& keyword) {
  keyword.clear();
  while (!c.Abort) {
    const TEPCRecord r = c.Next(true);
    if (r.Tokens.empty()) break;
    if (r.IsComment()) continue;
    if (r.Count() < 4 || !EPCInt(r[0])) {
      keyword = EPCKeywordFromTokens(r.Tokens);
      break;
    }
  }
}

void WriteEPCMotorData(TEPCWriteContext&) {}

}  // namespace ky
