// The device sections of an EPC file (transformers, generators, loads, shunts, svds, motors,
// physical line data): what they share. Internal to the formats library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "formats/epc/EPCContext.h"

namespace ky {

class TBus;
class TKyObject;
class TLineShunts;
class TGEBasic;
class TGen;
class TBusLoad;
class TSwitchedSHunt;
class TTRLine;
class TGEMotor;

// A record's status other than 0 and 1 is logged (Lead: the element's words, then its
// key) and becomes 1; Flagged tells a -4.
std::int32_t CheckEPCStatus(const TEPCReadContext& c, const std::u16string& lead, std::int32_t status,
                            bool trimRangeText, bool& flagged);

// An element written: true when the filter and the subset let it through.
bool EPCWriteKeeps(const TEPCWriteContext& c, const TKyObject& element, const TBus* bus);

// The dates of a GE record, replaced by their defaults when they are not integers.
void SetEPCDates(TGEBasic& record, const std::string& dateIn, const std::string& dateOut);

// ---- Sections ----
void ReadEPCTransformerData(TEPCReadContext& c, std::string& keyword);
void WriteEPCTransformerData(TEPCWriteContext& c);
void WriteEPCTransformerRecords(TEPCWriteContext& c, const std::vector<TTRLine*>& branches);
// An "XF" record of the extra EPC data file: the GE record of the branch's transformer data.
std::function<void()> ReadExtraEPCXFRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t revision);

void ReadEPCGeneratorData(TEPCReadContext& c, std::string& keyword);
void CheckBusTypesAndVarRanges(TEPCReadContext& c);
void WriteEPCGeneratorData(TEPCWriteContext& c);
void WriteEPCGeneratorRecords(TEPCWriteContext& c, const std::vector<TGen*>& generators);
// A "Gen" record of the extra EPC data file: the generator's GE record, set once the file
// has read (nothing for a generator the case lacks).
std::function<void()> ReadExtraEPCGenRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t revision);

void ReadEPCLoadData(TEPCReadContext& c, std::string& keyword);
// The ID a load of the file takes when the bus holds one of that ID in another case.
std::string ResolveLoadIDClash(const TEPCReadContext& c, const TBus& bus, const std::string& fileID,
                               const std::string& existingID);
void WriteEPCLoadData(TEPCWriteContext& c);
void WriteEPCLoadRecords(TEPCWriteContext& c, const std::vector<TBusLoad*>& loads);
// A "Load" record of the extra EPC data file, as for "Gen".
std::function<void()> ReadExtraEPCLoadRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t revision);

void ReadEPCShuntData(TEPCReadContext& c, std::string& keyword);
void WriteEPCShuntData(TEPCWriteContext& c);
// The header with the count of all three lists, then the buses' own fixed shunts ("b "),
// the switched shunts in bus shunt mode and the line shunts (with their branches).
void WriteEPCShuntRecords(TEPCWriteContext& c, const std::vector<const TBus*>& busShunts,
                          const std::vector<const TSwitchedSHunt*>& modeShunts,
                          const std::vector<std::pair<const TTRLine*, const TLineShunts*>>& lineShunts);
// The EPC ID of a line shunt: "f" or "t" and its place among the shunts at that end.
std::string GetLineShuntEPCID(const TTRLine& branch, const TLineShunts& lineShunt);
// A "Shunt" record of the extra EPC data file: a bus shunt mode shunt's or a line shunt's.
std::function<void()> ReadExtraEPCShuntRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t revision);

void ReadEPCSvdData(TEPCReadContext& c, std::string& keyword);
void WriteEPCSvdData(TEPCWriteContext& c);
void WriteEPCSvdRecords(TEPCWriteContext& c, const std::vector<TSwitchedSHunt*>& shunts);
// An "SS" record of the extra EPC data file: a switched shunt's GE record.
std::function<void()> ReadExtraEPCSvdRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t revision);

void ReadEPCMotorData(TEPCReadContext& c, std::string& keyword);
void WriteEPCMotorData(TEPCWriteContext& c);
// The header with the list's count, then each motor's three lines (each motor's Bus set).
void WriteEPCMotorRecords(TEPCWriteContext& c, const std::vector<const TGEMotor*>& motors);
// A "Motor" record of the extra EPC data file: a GE motor added to its bus.
std::function<void()> ReadExtraEPCMotorRecord(TEPCExtraFields& f, TPowerSystem& ps, std::int32_t revision);

void ReadEPCLineData(TEPCReadContext& c, std::string& keyword);
void WriteEPCLineData(TEPCWriteContext& c);
// The header with the list's count, then the three lines of each branch with line data.
void WriteEPCLineRecords(TEPCWriteContext& c, const std::vector<const TTRLine*>& branches);

// Plugs the device sections into the EPC reader and writer.
void RegisterEPCDeviceSections();

}  // namespace ky
