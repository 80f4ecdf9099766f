// The GE record of a power electronic device, kept beside a FACTS device: its status, type
// and section, setpoints and actual flows, the series voltage source with its impedance, the
// voltage and current bases, the internal voltage limits, loss and acceleration factors,
// area, zone and normal status. Only the native case file gives a device this record (the
// EPC sections carry none); the grids show and edit it at the top level of the device's
// fields.
//
// Stream form: the common part with the long identifier (GERecords.h), then 84 bytes: the
// long identifier again (which replaces the first on reading), status, type, ten singles
// (setpoints, actual flows, series voltage magnitude and angle, series R, X, C, series
// voltage base), five singles (shunt voltage and current bases, the two internal voltage
// limits, loss factor), area, zone, acceleration factor and normal status. The section and
// the series current base are not stored: they read back 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "network/ge/GERecords.h"

namespace ky {

class TGEPED : public TGEGeneral {
 public:
  static const TGEPED& Prototype();
  std::unique_ptr<TGEReallyBasic> Clone() const override;

  std::int32_t Section = 0;
  std::uint8_t Status = 1;
  std::uint8_t EPCType = 0;
  float SetpointMW = 0;
  float SetpointMvar = 0;
  float ActualMW = 0;
  float ActualMvar = 0;
  float SeriesVMag = 1;
  float SeriesVAngle = 0;
  float SeriesR = 0;
  float SeriesX = 0;
  float SeriesC = 0;
  float SeriesVBase = 1;
  float SeriesIBase = 1;
  float ShuntVBase = 1;
  float ShuntIBase = 1;
  float MaxSeriesVInternal = 1;
  float MaxShuntVInternal = 1;
  float LossFactor = 1;
  std::int32_t Area = 0;
  std::int32_t Zone = 0;
  float AccelFactor = 1;
  std::uint8_t NormalStatus = 1;

  std::u16string Description(std::uint16_t fieldType, int location) const override;
  std::u16string FieldAvail(std::uint16_t fieldType, int location, int& highestLocation) const override;
  std::u16string ColHeader(std::uint16_t fieldType, int location) const override;
  long double Value(std::uint16_t fieldType, int location, bool& valid) const override;
  std::string FieldText(std::uint16_t fieldType, int location, int width, int decimals) const override;
  int Authority(std::uint16_t fieldType) const override;
  bool Put(std::uint16_t fieldType, std::string_view text, int location) override;
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const override;
  bool Read(TElementRecordReader& r, int version) override;

  // The field types the record answers itself (not through the common part).
  static bool IsOwnField(std::uint16_t fieldType);
};

}  // namespace ky
