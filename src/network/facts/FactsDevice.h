// TFactsDevice, a flexible AC transmission controller between a sending bus and a terminal
// bus, with a shunt part and a series part, as PTI RAW case files carry it. The case keeps
// its devices in a list (case/PowerSystemFacts.cpp). The device holds its data in the units
// of the PTI RAW record (MW, Mvar, per unit; nothing is scaled by the system base) and shows
// it to grids, files and scripts; in the power flow its shunt part is the switched shunt
// at its sending bus, whose susceptance the device sets once after a PTI RAW file was read.
//
// The native record keeps neither the name, the master name nor the remote regulation bus:
// a device read back from a case file has none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/NamedElementClass.h"

namespace ky {

class TBus;
class TGEPED;
class TKyStream;
class TPowerSystem;
class TSwitchedSHunt;

// Native record versions of FACTS devices.
inline constexpr int KyFactsVersionRemotePercent = 118;
inline constexpr int KyFactsVersionGEFlags = 123;
inline constexpr int KyFactsVersionSpareWord = 205;
inline constexpr int KyFactsVersionNames = 231;  // name, master name, remote bus, custom fields

// The values of a device as the PTI RAW record gives them.
struct TFactsDeviceData {
  std::int32_t Number = 0;
  std::int32_t SendingBus = 0;
  std::int32_t TerminalBus = 0;
  std::uint8_t Mode = 0;  // 0: disabled
  float TerminalMW = 0;
  float TerminalMvar = 0;
  float VoltageSetpoint = 0;
  float ShuntCurrentMax = 0;
  float TransferMWMax = 0;
  float TerminalVoltageMin = 0;
  float TerminalVoltageMax = 0;
  float SeriesVoltageMax = 0;
  float SeriesCurrentMax = 0;
  float SeriesReactance = 0;
  std::int32_t Owner = 0;
  float Constant1 = 0;
  float Constant2 = 0;
  std::uint8_t ReferenceCode = 0;
  float RemoteBus = 0;
};

class TFactsDeviceClass : public TNamedElementClass {
 public:
  using TNamedElementClass::TNamedElementClass;
  // The captions of the two-location fields carry their location's words.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  // Fields of the device's GE record that the device does not answer: their description
  // from the record's class.
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  void addFileFormatFields(TSGFieldList& list) const override;
};

class TFactsDevice : public TPSElement {
 public:
  // A device of the values named "FACTS" and the number, ID "1", the kept integer 1, a
  // remote-regulation percentage of 100, no shunt part; both buses looked up by number.
  TFactsDevice(TPowerSystem* ownerCase, const TFactsDeviceData& data);
  ~TFactsDevice() override;

  static const TFactsDeviceClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TPowerSystem* GetCase() const { return case_; }
  void SetCase(TPowerSystem* ownerCase) { case_ = ownerCase; }
  const TFactsDeviceData& Data() const { return data_; }
  TFactsDeviceData& Data() { return data_; }
  std::int32_t GetNumber() const { return data_.Number; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  const std::string& GetMasterName() const { return masterName_; }
  void SetMasterName(std::string_view name) { masterName_ = std::string(name); }
  char GetID() const { return id_; }
  void SetID(char id) { id_ = id; }
  std::int32_t GetKeptInteger() const { return keptInteger_; }
  void SetKeptInteger(std::int32_t value) { keptInteger_ = value; }
  float GetRemotePercent() const { return remotePercent_; }
  void SetRemotePercent(float value) { remotePercent_ = value; }
  TBus* GetSendingBus() const { return sending_; }
  TBus* GetTerminalBus() const { return terminal_; }
  // Looks both buses up by their stored numbers in the case.
  void LinkBuses();
  // A bus or switched shunt of the device is about to be freed: the device lets go of it
  // (it keeps the bus numbers).
  void ForgetObject(const TKyObject* object);
  TSwitchedSHunt* GetShuntPart() const { return shuntPart_; }
  void SetShuntPart(TSwitchedSHunt* shunt) { shuntPart_ = shunt; }

  // The device's GE record of a power electronic device (network/ge/GEPEDRecord.h); null
  // while it has none. Only the native case file gives it one: a field of the record put on
  // a device without one is not kept.
  TGEPED* GetGEPED() const { return gePED_.get(); }
  void SetGEPED(std::unique_ptr<TGEPED> record);

  // The control mode; mode 0 is out of service.
  bool GetStatus() const override { return data_.Mode != 0; }
  bool IsInService() const override { return data_.Mode != 0; }
  // "FACTS <number>".
  std::string whoAmI(int style, int width) const override;

  // ---- Shunt part ----

  // With a shunt part and a case: the susceptance that makes up the reactive mismatch of
  // the sending bus, within the shunt's range (nothing when the mismatch is at most 0.001
  // per unit or the bus voltage is 0).
  void InitShuntPart();
  static void InitShuntParts(const std::vector<std::unique_ptr<TFactsDevice>>& list);

  // ---- Native case file ----

  // Writes the record of the version, then the labels. A name, master name or remote
  // regulation bus the record cannot keep is reported in the log. False with the reason
  // when the stream does not take it.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // Reads a record without its labels (no buses set); null with the reason for a damaged
  // record.
  static std::unique_ptr<TFactsDevice> CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                        int version, std::string* errorText);
  // Reads a record and its labels, looks the buses up, takes the sending bus's switched
  // shunt as the shunt part and appends the device to the case's list; null with the
  // reason for a damaged record (the case unchanged).
  static TFactsDevice* ReadIntoCase(TKyStream& stream, int version, TPowerSystem& ownerCase,
                                    std::string* errorText);

  // ---- Field protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TPowerSystem* case_ = nullptr;
  TFactsDeviceData data_;
  std::string name_;
  std::string masterName_;
  char id_ = '1';
  std::int32_t keptInteger_ = 1;
  float remotePercent_ = 100;
  TBus* sending_ = nullptr;
  TBus* terminal_ = nullptr;
  TSwitchedSHunt* shuntPart_ = nullptr;
  std::unique_ptr<TGEPED> gePED_;
};

}  // namespace ky
