// The GE records of DC equipment: a DC bus record of the "dc bus data" section
// (TGEDCBus), a DC line record of "dc line data" (TGEDCLine) and a converter record of
// "dc converter data" (TGEDCConverter). A two-terminal DC line holds five (the DC bus and
// converter records of its rectifier and inverter sides and its DC line record); each DC bus,
// DC line and converter of a multi-terminal DC record holds one of its kind.
//
// Stream forms, after the common part (GERecords.h; with the long identifier for the line
// and converter records):
//   DC bus: number, name (length byte and 8 bytes), nominal kV, area, zone, scheduled and
//     actual DC voltage, owner. The type is not stored.
//   DC line: from and to DC bus, length, inductance, capacitance, a flag byte (1: ratings
//     follow), then a count byte N (the last rating above 0) and N ratings; from case
//     version 129 area and zone. Loss factor and normal status are not stored.
//   Converter: DC bus, circuit (length byte and 2 bytes), control flag, regulated bus, its
//     name (9 bytes) and kV, minimum control voltage, diode voltage, transformer R and MVA,
//     the fixed AC, fixed DC and DC taps, tap maximum and minimum, AC and DC base kV, voltage
//     maximum and minimum, loss factor, current rating, smoothing reactance. The DC bus name
//     and kV, transformer X and normal status are not stored.
// Fields the stream does not hold read back 0 (or empty).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "network/ge/GERecords.h"

namespace ky {

// The native case version from which a GE DC line record stores its area and zone.
inline constexpr int KyGEDCLineAreaVersion = 129;

class TGEDCBus : public TGEBasic {
 public:
  static const TGEDCBus& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  std::int32_t Number = 0;
  TGEShortText<8> Name;
  float NomKV = 1;
  std::uint8_t DCBusType = 1;
  std::int32_t Area = 0;
  std::int32_t Zone = 0;
  float VSched = 1;
  float VActual = 1;
  std::int32_t Owner = 0;

  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;
};

class TGEDCLine : public TGEGeneral {
 public:
  static const TGEDCLine& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  std::int32_t FromBus = 0;
  std::int32_t ToBus = 0;
  float Length = 0;
  float Inductance = 0;
  float Capacitance = 0;
  float LossFactor = 0;
  std::uint8_t NormalStatus = 0;
  // None while no rating was ever set; made with eight zeros.
  std::optional<std::array<float, 8>> Ratings;
  std::int32_t Area = 0;
  std::int32_t Zone = 0;

  // Rating 1..8; 0 without ratings.
  float Rating(int index) const;
  void SetRating(int index, float value);

  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;
};

class TGEDCConverter : public TGEGeneral {
 public:
  static const TGEDCConverter& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  std::int32_t DCBus = 0;
  TGEShortText<8> DCBusName;
  float DCBusKV = 0;
  TGEShortText<2> CircuitID;
  // 255 stands for -1.
  std::uint8_t ControlFlag = 1;
  std::int32_t RegBus = 0;
  TGEShortText<8> RegBusName;
  float RegBusKV = 1;
  float VMinComm = 0;
  float VDiode = 0;
  float XFR = 0;
  float XFX = 0;
  float XFMVA = 1;
  float FixedACTap = 1;
  float FixedDCTap = 1;
  float DCTap = 1;
  float TapMax = 1.5F;
  float TapMin = 0.51F;
  float ACBaseKV = 500;
  float DCBaseKV = 500;
  float VoltMax = 1;
  float VoltMin = 1;
  float LossFactor = 1;
  float IRate = 1;
  float XSmooth = 0;
  std::uint8_t NormalStatus = 0;

  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;
};

}  // namespace ky
