// What the device sections share, and their registration with the reader and the writer.
#include <mutex>

#include "case/PowerSystem.h"
#include "formats/epc/EPCDevices.h"
#include "foundation/StringClass.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ge/GEMotor.h"
#include "network/ge/GERecords.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"

namespace ky {

// A status of 0 or 1 comes back unchanged and without a log line; the rest come back as 1, so a
// caller can store the result directly. For example, -4 gives 1 with flagged true and a plain log
// line, while 7 gives 1 with flagged false and a red one.
std::int32_t CheckEPCStatus(const TEPCReadContext& c, const std::u16string& lead, std::int32_t status,
                            bool trimRangeText, bool& flagged) {
  // Set before the early return, so the caller's variable holds a defined value on each path and
  // needs no initial value.
  flagged = status == -4;
  if (status == 0 || status == 1) return status;
  if (flagged) {
    c.Log(lead + u" has a status of -4.  Status will be defaulted to in-service (=1), but the \"EPC File\\" +
          FieldTypeCaption(gefield::fGEFlaggedForDelete) + u"\" field has been set to YES.");
  } else {
    std::u16string range = TEPCReadContext::Text("KYS_Log_BranchStatusOutOfRange:2");
    // The range text goes on a line of its own after the line break; with trimRangeText its
    // surrounding blanks are dropped first. The view is copied into a new string before it
    // replaces the string it looks at.
    if (trimRangeText) range = std::u16string(TrimBlankView(range));
    c.LogRed(lead + TEPCReadContext::Text("KYS_Log_StatusOutOfRange:1") + u"\r\n" + range);
  }
  return 1;
}

// The filter is asked only when it is active. After that the subset decides: a negative one keeps
// nothing, 0 keeps whatever passed the filter, and 1 or more keeps only elements whose bus is
// external. A null bus is therefore accepted for subset 0 and refused from 1 up.
bool EPCWriteKeeps(const TEPCWriteContext& c, const TKyObject& element, const TBus* bus) {
  if (c.Options.FilterActive && !element.MeetsFilter(nullptr, true)) return false;
  if (c.Options.Subset < 0) return false;
  if (c.Options.Subset >= 1 && !(bus && bus->IsExternal())) return false;
  return true;
}

// The texts are handed to the record's setters as they were read; no check is made here.
void SetEPCDates(TGEBasic& record, const std::string& dateIn, const std::string& dateOut) {
  record.SetDateIn(dateIn);
  record.SetDateOut(dateOut);
}

namespace {

// The chosen elements of one kind, in list order. The record writers only read them; the
// elements belong to the case being written, so dropping const is safe.
template <class T>
std::vector<T*> ElementsOf(const std::vector<const TKyObject*>& elements) {
  std::vector<T*> list;
  // The cast gives null both for a null entry and for an element of another class, so a mixed list
  // is filtered here without an error.
  for (const TKyObject* element : elements)
    if (const auto* typed = dynamic_cast<const T*>(element)) list.push_back(const_cast<T*>(typed));
  return list;
}

// A vector of T* does not convert to a vector of const T*, so the pointers are copied into a new
// list. Order and duplicates stay as ElementsOf left them.
template <class T>
std::vector<const T*> ConstElementsOf(const std::vector<const TKyObject*>& elements) {
  const std::vector<T*> list = ElementsOf<T>(elements);
  return std::vector<const T*>(list.begin(), list.end());
}

// Shunt data for chosen buses (their own fixed shunts), switched shunts in bus shunt mode
// and line shunts of branches that connect two buses.
void WriteChosenShunts(TEPCWriteContext& c, const std::vector<const TKyObject*>& elements) {
  std::vector<const TBus*> buses;
  std::vector<const TSwitchedSHunt*> modeShunts;
  std::vector<std::pair<const TTRLine*, const TLineShunts*>> lineShunts;
  for (const TKyObject* element : elements) {
    if (const auto* bus = dynamic_cast<const TBus*>(element)) {
      // No test of the bus's shunt values is made here. The bus export in EPCExport.cpp passes
      // only buses with a nonzero G or B, and another caller would have to choose in the same way.
      buses.push_back(bus);
    } else if (const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(element)) {
      // A switched shunt without a bus, or in another control mode, is left out silently; the
      // latter belongs to the svd data.
      if (shunt->GetBus() && shunt->GetControlMode() == KySSModeBusShunt) modeShunts.push_back(shunt);
    } else if (const auto* lineShunt = dynamic_cast<const TLineShunts*>(element)) {
      const TTRLine* branch = lineShunt->GetBranch();
      if (branch && branch->GetFromBus() && branch->GetToBus()) lineShunts.emplace_back(branch, lineShunt);
    }
  }
  // The three lists go over in one call because the section has a single header that counts them
  // together. Two buses, one switched shunt and three line shunts make a count of 6.
  WriteEPCShuntRecords(c, buses, modeShunts, lineShunts);
}

void WriteChosenMotors(TEPCWriteContext& c, const std::vector<const TKyObject*>& elements) {
  std::vector<const TGEMotor*> motors;
  for (const TGEMotor* motor : ConstElementsOf<TGEMotor>(elements))
    if (motor->Bus) motors.push_back(motor);
  WriteEPCMotorRecords(c, motors);
}

}  // namespace

void RegisterEPCDeviceSections() {
  // Repeated or simultaneous calls register the sections once. If a registration throws, the flag
  // stays unset and the next call runs the whole block again.
  static std::once_flag once;
  std::call_once(once, [] {
  RegisterEPCSectionReader("transformer data", ReadEPCTransformerData);
  RegisterEPCSectionReader("generator data", ReadEPCGeneratorData);
  RegisterEPCSectionReader("load data", ReadEPCLoadData);
  RegisterEPCSectionReader("shunt data", ReadEPCShuntData);
  RegisterEPCSectionReader("svd data", ReadEPCSvdData);
  RegisterEPCSectionReader("motor data", ReadEPCMotorData);
  // Both section names lead to the same reader, so a file may use either one.
  RegisterEPCSectionReader("induction motor data", ReadEPCMotorData);
  RegisterEPCSectionReader("line data", ReadEPCLineData);
  // The generators' reactive ranges once every section is read.
  RegisterEPCPostReadStep(30, CheckBusTypesAndVarRanges);
  // Their records in the extra EPC data file.
  RegisterExtraEPCDataReader("Gen", ReadExtraEPCGenRecord);
  RegisterExtraEPCDataReader("Load", ReadExtraEPCLoadRecord);
  RegisterExtraEPCDataReader("XF", ReadExtraEPCXFRecord);
  RegisterExtraEPCDataReader("Shunt", ReadExtraEPCShuntRecord);
  RegisterExtraEPCDataReader("SS", ReadExtraEPCSvdRecord);
  RegisterExtraEPCDataReader("Motor", ReadExtraEPCMotorRecord);
  RegisterEPCSectionWriter(3, WriteEPCTransformerData);
  RegisterEPCSectionWriter(4, WriteEPCGeneratorData);
  RegisterEPCSectionWriter(5, WriteEPCLoadData);
  RegisterEPCSectionWriter(6, WriteEPCShuntData);
  RegisterEPCSectionWriter(7, WriteEPCSvdData);
  RegisterEPCSectionWriter(19, WriteEPCMotorData);
  RegisterEPCSectionWriter(20, WriteEPCLineData);
  // The same records for the chosen elements of a selected-record export.
  RegisterEPCRecordWriter("transformer data", [](TEPCWriteContext& c, const std::vector<const TKyObject*>& list) {
    WriteEPCTransformerRecords(c, ElementsOf<TTRLine>(list));
  });
  // The section name is the key that WriteThrough in EPCExport.cpp looks up. It writes nothing
  // when it finds no writer, so a name changed on one side only would drop the section without an
  // error.
  RegisterEPCRecordWriter("generator data", [](TEPCWriteContext& c, const std::vector<const TKyObject*>& list) {
    WriteEPCGeneratorRecords(c, ElementsOf<TGen>(list));
  });
  RegisterEPCRecordWriter("load data", [](TEPCWriteContext& c, const std::vector<const TKyObject*>& list) {
    WriteEPCLoadRecords(c, ElementsOf<TBusLoad>(list));
  });
  // A named function stands here instead of a single cast, since this section gathers buses,
  // switched shunts and line shunts from the same list.
  RegisterEPCRecordWriter("shunt data", WriteChosenShunts);
  RegisterEPCRecordWriter("svd data", [](TEPCWriteContext& c, const std::vector<const TKyObject*>& list) {
    WriteEPCSvdRecords(c, ElementsOf<TSwitchedSHunt>(list));
  });
  RegisterEPCRecordWriter("motor data", WriteChosenMotors);
  RegisterEPCRecordWriter("line data", [](TEPCWriteContext& c, const std::vector<const TKyObject*>& list) {
    // The line data writer takes const branches, unlike the transformer, generator, load and svd
    // writers, hence the const form of the list.
    WriteEPCLineRecords(c, ConstElementsOf<TTRLine>(list));
  });
  });
}

}  // namespace ky
