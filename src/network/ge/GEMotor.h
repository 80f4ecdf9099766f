// TGEMotor, an induction motor of a GE EPC file: the case model has no element for it, so
// each motor is kept as an object of its own type ("GEMotor") in a list held by its bus. It
// takes no part in any solution; grids, auxiliary files, scripts, the native case file (in
// the bus's record) and the EPC writer reach it. Keys: the bus number and the circuit ID
// (two characters, compared trimmed and without case).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "network/ge/GERecords.h"
#include "objects/KyObject.h"

namespace ky {

class TBus;

namespace gefield {
inline constexpr std::uint16_t fGEMotorPowerFactor = 2034;
inline constexpr std::uint16_t fGEMotorSyncX = 2035;
inline constexpr std::uint16_t fGETimeConstant = 2036;
inline constexpr std::uint16_t fGEMotorX = 2037;
inline constexpr std::uint16_t fGEMotorRA = 2038;
inline constexpr std::uint16_t fGEMotorInertia = 2039;
inline constexpr std::uint16_t fGEMotorTransformerRX = 2040;
inline constexpr std::uint16_t fGEMotorShuntCapB = 2041;
inline constexpr std::uint16_t fGEMotorZppRX = 2042;
inline constexpr std::uint16_t fGEMotorLoadParameter = 2043;
inline constexpr std::uint16_t fGEStatus = 2090;
inline constexpr std::uint16_t fGEMotorBase = 2095;
}  // namespace gefield

// At most this many motors of a bus go into the native case file (a count byte).
inline constexpr int KyGEMaxMotorsPerBus = 255;

// The GE part of a motor: dates, project, additional owners, delete mark, long ID.
class TGEMotorGeneral final : public TGEGeneral {
 public:
  std::unique_ptr<TGEReallyBasic> Clone() const override { return std::make_unique<TGEMotorGeneral>(*this); }
};

class TGEMotorClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
};

class TGEMotor : public TKyObject {
 public:
  TGEMotor(TBus* bus, std::string_view id);
  static const TGEMotorClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TBus* Bus = nullptr;
  // The GE part every record shares: dates, project, additional owners, delete mark, long ID.
  TGEMotorGeneral General;
  TGEShortText<2> ID;
  std::uint8_t Status = 1;
  std::int32_t Area = 0;
  std::int32_t Zone = 0;
  std::int32_t Owner = 0;
  TGEShortText<8> MotorType;
  std::uint8_t Flag = 0;
  // BaseMVA, PElec, QElec, PowerFactor, SyncX, TransientT, TransientX, SubtransientT,
  // SubtransientX, RA, Inertia, XfmrR, XfmrX, ShuntB, ZppR, ZppX, LoadA0, LoadA1, LoadB1,
  // LoadA2, LoadB2 (MW, Mvar, per unit, seconds).
  std::array<float, 21> Values{};
  std::uint8_t NormalStatus = 1;

  enum : std::size_t { kBase, kPElec, kQElec, kPowerFactor, kSyncX, kTransientT, kTransientX, kSubtransientT,
                       kSubtransientX, kRA, kInertia, kXfmrR, kXfmrX, kShuntB, kZppR, kZppX, kLoadA0 };

  // A copy of the motor at the bus.
  std::unique_ptr<TGEMotor> Copy(TBus* bus) const;

  // The record of the native case file; false with the reason when it cannot be written.
  bool Write(TElementRecordWriter& w, int version, std::string* reason) const;
  static std::unique_ptr<TGEMotor> CreateFromStream(TElementRecordReader& r, int version);

  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  std::string whoAmI(int style, int width) const override;
  IKyObjectDataModel* GetDataModel() const override;
  bool MeetsAreaZoneFilter() const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
};

}  // namespace ky
