// GE field records of the devices: generators (TGEGen), loads (TGELoad), bus and line shunts
// (TGEShunt), static var devices (TGESwitchedShunt) and transformers (TGEXF). Each keeps the
// values of a GE EPC record that the device has no place for; the device owns it (null while
// it has none), answers its fields under "EPC File\" and stores it in the native case file.
//
// The records answer their own fields from one table each (field type, location, caption
// word, value): a field the table does not hold goes to the base record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network/ge/GERecords.h"

namespace ky {

namespace gefield {
inline constexpr std::uint16_t fGEXFWindingRX = 2013;
inline constexpr std::uint16_t fGEXFUnits = 2014;
inline constexpr std::uint16_t fGECompensatingRX = 2015;
inline constexpr std::uint16_t fGERealPowerFactor = 2016;
inline constexpr std::uint16_t fGEBusNumber = 2017;
inline constexpr std::uint16_t fGEBusName = 2018;
inline constexpr std::uint16_t fGEBusVolt = 2019;
inline constexpr std::uint16_t fGEGovernorFlag = 2020;
inline constexpr std::uint16_t fGEAGCFlag = 2021;
inline constexpr std::uint16_t fGEDispatchFlag = 2022;
inline constexpr std::uint16_t fGEBaseLoadFlag = 2023;
inline constexpr std::uint16_t fGEAirTemperature = 2024;
inline constexpr std::uint16_t fGETurbineType = 2025;
inline constexpr std::uint16_t fGERealPowerMax = 2026;
inline constexpr std::uint16_t fGETotalSusceptance = 2029;
inline constexpr std::uint16_t fGEOriginalMode = 2030;
}  // namespace gefield

// Native case versions at which the device records grew.
inline constexpr int KyGEXFFlagsVersion = 125;
inline constexpr int KyGEUnitsVersion = 156;
inline constexpr int KyGEGenTemperatureVersion = 175;

// One field of a record's table: where its value lives.
struct TGEFieldRef {
  char Kind = 0;  // 'i' int32, 'b' byte, 'r' single, 't' text, 0 none
  void* Value = nullptr;
  // The caption word after the field type's caption ("" none), with its leading blank.
  const char16_t* Word = u"";
  int Highest = 0;
  // Not editable through the grids (still taken by Put).
  bool ReadOnly = false;
};

// The part of the field protocol that a table answers; Base is the record class it extends.
template <class Base>
class TGETableRecord : public Base {
 public:
  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;

 protected:
  // The field of the table at the location; Kind 0 for a field the table does not hold
  // (Highest >= 0 and Kind 0: the table holds the field type but not this location).
  virtual TGEFieldRef Ref(std::uint16_t fieldType, int location) = 0;
  TGEFieldRef ConstRef(std::uint16_t fieldType, int location) const {
    return const_cast<TGETableRecord*>(this)->Ref(fieldType, location);
  }
  bool Holds(std::uint16_t fieldType) const;
};

// ---- Generators ----
class TGEGen : public TGETableRecord<TGEGeneral> {
 public:
  static const TGEGen& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  float RealPowerFactor = 1;
  float CompensatingR = 0;
  float CompensatingX = 0;
  std::int32_t HighBus = -1;
  std::int32_t TerminalBus = -1;
  std::string HighBusName;
  std::string TerminalBusName;
  float HighBusVolt = 0;
  float TerminalBusVolt = 0;
  std::uint8_t NormalStatus = 1;
  std::int32_t GovernorFlag = 0;
  std::int32_t AGCFlag = 0;
  std::int32_t DispatchFlag = 0;
  std::int32_t BaseLoadFlag = 0;
  std::int32_t AirTemperature = 0;
  std::int32_t TurbineType = 0;
  float RealPowerMax2 = 0;

  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;

 protected:
  TGEFieldRef Ref(std::uint16_t fieldType, int location) override;
};

// ---- Loads ----
class TGELoad : public TGETableRecord<TGEGeneral> {
 public:
  static const TGELoad& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  std::uint8_t NormalStatus = 1;

  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;

 protected:
  TGEFieldRef Ref(std::uint16_t fieldType, int location) override;
};

// ---- Bus shunts (kept by a switched shunt in Bus Shunt mode) and line shunts ----
class TGEShunt : public TGETableRecord<TGEGeneral> {
 public:
  static const TGEShunt& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  std::int32_t Section = 1;
  std::uint8_t NormalStatus = 1;
  std::int32_t RegBus = -1;
  std::string RegBusName;
  float RegBusVolt = 0;

  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;

 protected:
  TGEFieldRef Ref(std::uint16_t fieldType, int location) override;
};

// ---- Static var devices ----
class TGESwitchedShunt : public TGETableRecord<TGEGeneral> {
 public:
  static const TGESwitchedShunt& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  // The svd type as the case uses it (a type above 2 is kept as 1); not stored.
  std::int32_t OriginalMode = 0;
  float TotalSusceptanceMin = 0;
  float TotalSusceptanceMax = 0;
  std::uint8_t NormalStatus = 1;

  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;

 protected:
  TGEFieldRef Ref(std::uint16_t fieldType, int location) override;
};

// ---- Transformers (on the transformer data of a two-winding transformer, or of the
// primary winding of a three-winding one) ----
class TGEXF : public TGETableRecord<TGELineFields> {
 public:
  static const TGEXF& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  bool StepNotNegative = true;
  bool TypePlusTen = false;
  // Primary-tertiary R and X, tertiary-secondary R and X (system base) of a two-winding
  // transformer whose record gave them.
  std::optional<std::vector<float>> WindingImpedances;
  std::int32_t TapUnits = 0;
  std::int32_t ImpedanceUnits = 0;
  std::int32_t AdmittanceUnits = 0;
  float LossFactorSecondary = 0;
  float LossFactorTertiary = 0;
  float CompensatingR = 0;
  float CompensatingX = 0;

  void SetWindingImpedances(float ptR, float ptX, float tsR, float tsX);

  // The eleven transformer values the record carries ahead of its own (taken from the
  // transformer when written, dropped when read).
  using TTransformerValues = std::array<float, 11>;
  bool WriteWithTransformer(TElementRecordWriter& w, int version, const TTransformerValues& values,
                            std::string* reason) const;
  // The record with eleven zeros for the transformer values.
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;

  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;

 protected:
  TGEFieldRef Ref(std::uint16_t fieldType, int location) override;

 private:
  bool WriteOwnPart(TElementRecordWriter& w, int version, std::string* reason) const;
};

// True when the field belongs to the record class (for the elements' field protocol).
bool IsGERecordField(const TGEReallyBasic& prototype, std::uint16_t fieldType);

}  // namespace ky
