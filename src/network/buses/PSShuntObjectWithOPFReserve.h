// TPSShuntObjectWithOPFReserve, the bus device that can offer reserve to the optimal power
// flow (loads and generators), and its offer record TOPFReserveMarketBid.
//
// Three kinds of reserve are offered, selected by the field location: 0 regulating (with
// separate up and down amounts), 1 spinning, 2 supplemental. The offer record exists only
// once some value was set away from its default; a device without one answers every
// offer value with the defaults ("without record" values). Once made, the record stays
// for the life of the device and is written to the case file.
//
// MW amounts are per unit of the system MVA base; fields show them times the display
// base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "network/buses/PSShuntObject.h"

namespace ky {

class TKyStream;

// Reserve kinds (the field locations).
inline constexpr int KyReserveRegulating = 0;
inline constexpr int KyReserveSpinning = 1;
inline constexpr int KyReserveSupplemental = 2;

// Case-file versions of the offer part.
inline constexpr int KyVersionReserveOffer = 184;         // 184 on: the offer part
inline constexpr int KyVersionReserveSupplemental = 190;  // 190 on: supplemental and operating

// Field types of the offer.
inline constexpr std::uint16_t KyFieldOPFReserveAvailable = 2510;
inline constexpr std::uint16_t KyFieldOPFReservePrice = 2511;
inline constexpr std::uint16_t KyFieldOPFReserveMaxUp = 2512;
inline constexpr std::uint16_t KyFieldOPFReserveMaxDown = 2513;
inline constexpr std::uint16_t KyFieldOPFReserveMWUp = 2516;
inline constexpr std::uint16_t KyFieldOPFReserveMWDown = 2517;
inline constexpr std::uint16_t KyFieldOPFReserveMax = 2546;
inline constexpr std::uint16_t KyFieldOPFReserveMin = 2547;
// OPFOperatingResourceMax / Min are looked up by variable name (see the .cpp).

// The offer record. A new record holds the values below (note the operating resource
// values: 0 here, 1.0 and 0.1 for a device without a record).
class TOPFReserveMarketBid {
 public:
  float SpareAmount = 0;
  bool RegAvailable = false;
  float RegPrice = 5.0F;
  float RegMaxUp = 0.1F;
  float RegMaxDown = 0.1F;
  float RegMWUp = 0;
  float RegMWDown = 0;
  bool SpinAvailable = false;
  float SpinPrice = 4.0F;
  float SpinMax = 0.1F;
  float SpinMW = 0;
  bool SuppAvailable = false;
  float SuppPrice = 4.0F;
  float SuppMax = 0.1F;
  float SuppMW = 0;
  float OperResMax = 0;
  float OperResMin = 0;
};

// The values every getter answers for a device without a record.
TOPFReserveMarketBid KyReserveValuesWithoutRecord();

// The base-case record of a device with an offer: a copy of the offer's attributes from
// regulating available to supplemental MW (the case tools fill it).
class TBCPSShuntObjectWithOPFReserve : public TBCPSShuntObject {
 public:
  TOPFReserveMarketBid Reserve = KyReserveValuesWithoutRecord();
};

// The descriptor of the reserve base ("PSShuntObjectWithOPFReserve"): its rows offer the
// offer fields, captioned under that object type.
using TPSShuntObjectWithOPFReserveClass = TPSShuntObjectClass;

class TPSShuntObjectWithOPFReserve : public TPSShuntObject {
 public:
  ~TPSShuntObjectWithOPFReserve() override;

  static const TPSShuntObjectWithOPFReserveClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- The offer ----

  // Null while the device has no record.
  const TOPFReserveMarketBid* GetReserveOffer() const { return offer_.get(); }
  bool HasReserveOffer() const { return offer_ != nullptr; }

  // Getters: the record's value, or the value without record.
  float GetReserveSpare() const;
  // Kind 0 regulating, 1 spinning, 2 supplemental (other kinds: supplemental).
  bool GetReserveAvailable(int kind) const;
  float GetReservePrice(int kind) const;
  // Regulating maximum up, or the maximum of the kind.
  float GetReserveMax(int kind) const;
  // Regulating MW up, or the MW of the kind.
  float GetReserveMW(int kind) const;
  float GetRegReserveMaxDown() const;
  float GetRegReserveMWDown() const;
  float GetOperatingResourceMax() const;
  float GetOperatingResourceMin() const;

  // Setters: a device without a record gets one first when the value differs from the
  // value without record by more than 0.01 (flags: when true; the spare amount: when not
  // exactly 0); the value is stored when a record exists.
  void SetReserveSpare(float value);
  void SetReserveAvailable(int kind, bool value);
  void SetReservePrice(int kind, float value);
  void SetReserveMax(int kind, float value);
  void SetReserveMW(int kind, float value);
  void SetRegReserveMaxDown(float value);
  void SetRegReserveMWDown(float value);
  void SetOperatingResourceMax(float value);
  void SetOperatingResourceMin(float value);

  // Value-kind getters (0 present, 1 base case, 2 present minus base case; present
  // without a base-case record or for other kinds).
  double GetReservePriceOf(int kind, int valueKind) const;
  double GetReserveMaxOf(int kind, int valueKind) const;
  double GetReserveMWOf(int kind, int valueKind) const;
  double GetRegReserveMaxDownOf(int valueKind) const;
  double GetRegReserveMWDownOf(int valueKind) const;
  bool GetReserveAvailableOf(int kind, int valueKind) const;

  // Multiplies every per unit MW amount by OldBase / NewBase.
  void RescaleReserveToBase(double oldBase, double newBase);

  // ---- The device's MW range as the offer fields see it ----

  // The device's MW maximum and minimum and present MW (per unit); 0 here. Loads and
  // generators answer theirs.
  virtual double GetReserveDeviceMWMax() const;
  virtual double GetReserveDeviceMWMin() const;
  virtual double GetReserveDevicePresentMW() const;

  // ---- Case stream ----

  // The offer part for the version (versions above 183 only).
  bool WriteReservePart(TKyStream& stream, int version, std::string* errorText) const;
  bool ReadReservePart(TKyStream& stream, int version, std::string* errorText);

  // ---- Object protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  TPSShuntObjectWithOPFReserve(TBus* bus, std::string_view id, std::int32_t areaNum,
                               std::int32_t zoneNum);
  TPSShuntObjectWithOPFReserve();

  // The reading half of the stream constructor: the element part, then the offer part.
  bool ReadElementAndReserveRecord(TKyStream& stream, int version, std::string* errorText);
  // The writing half: the element part, then the offer part.
  bool WriteElementAndReserveRecord(TKyStream& stream, int version,
                                    std::string* errorText) const;

  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TOPFReserveMarketBid& EnsureOffer();
  // Creates the record when the float differs from its value without record by more
  // than 0.01; answers the record or null.
  TOPFReserveMarketBid* OfferFor(float value, float withoutRecord);

  std::unique_ptr<TOPFReserveMarketBid> offer_;
};

}  // namespace ky
