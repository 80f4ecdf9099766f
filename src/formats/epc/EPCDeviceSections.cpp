// What the device sections share, and their registration with the reader and the writer.
#include <mutex>

#include "case/PowerSystem.h"
#include "formats/epc/EPCDevices.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/ge/GERecords.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"

namespace ky {

std::int32_t CheckEPCStatus(const TEPCReadContext& c, const std::u16string& lead, std::int32_t status,
                            bool trimRangeText, bool& flagged) {
  flagged = status == -4;
  if (status == 0 || status == 1) return status;
  if (flagged) {
    c.Log(lead + u" has a status of -4.  Status will be defaulted to in-service (=1), but the \"EPC File\\" +
          FieldTypeCaption(gefield::fGEFlaggedForDelete) + u"\" field has been set to YES.");
  } else {
    std::u16string range = TEPCReadContext::Text("KYS_Log_BranchStatusOutOfRange:2");
    if (trimRangeText) range = UTF8ToWide(std::string(TrimBlankView(WideToUTF8(range))));
    c.LogRed(lead + TEPCReadContext::Text("KYS_Log_StatusOutOfRange:1") + u"\r\n" + range);
  }
  return 1;
}

bool EPCWriteKeeps(const TEPCWriteContext& c, const TKyObject& element, const TBus* bus) {
  if (c.Options.FilterActive && !element.MeetsFilter(nullptr, true)) return false;
  if (c.Options.Subset < 0) return false;
  if (c.Options.Subset >= 1 && !(bus && bus->IsExternal())) return false;
  return true;
}

void SetEPCDates(TGEBasic& record, const std::string& dateIn, const std::string& dateOut) {
  record.SetDateIn(dateIn);
  record.SetDateOut(dateOut);
}

void RegisterEPCDeviceSections() {
  static std::once_flag once;
  std::call_once(once, [] {
  RegisterEPCSectionReader("transformer data", ReadEPCTransformerData);
  RegisterEPCSectionReader("generator data", ReadEPCGeneratorData);
  RegisterEPCSectionReader("load data", ReadEPCLoadData);
  RegisterEPCSectionReader("shunt data", ReadEPCShuntData);
  RegisterEPCSectionReader("svd data", ReadEPCSvdData);
  RegisterEPCSectionReader("motor data", ReadEPCMotorData);
  RegisterEPCSectionReader("induction motor data", ReadEPCMotorData);
  RegisterEPCSectionReader("line data", ReadEPCLineData);
  // The generators' reactive ranges once every section is read.
  RegisterEPCPostReadStep(30, CheckBusTypesAndVarRanges);
  RegisterEPCSectionWriter(3, WriteEPCTransformerData);
  RegisterEPCSectionWriter(4, WriteEPCGeneratorData);
  RegisterEPCSectionWriter(5, WriteEPCLoadData);
  RegisterEPCSectionWriter(6, WriteEPCShuntData);
  RegisterEPCSectionWriter(7, WriteEPCSvdData);
  RegisterEPCSectionWriter(19, WriteEPCMotorData);
  RegisterEPCSectionWriter(20, WriteEPCLineData);
  });
}

}  // namespace ky
