// TSubsystem, a named set of network areas: areas and zones, each limited to a range of
// nominal voltages, and single buses. Each injection group carries one, made with the
// group's name; the limit-monitoring tool switches monitoring of a whole set on or off.
// The set holds its element objects, found once when an element is added.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/NamedElementClass.h"

namespace ky {

class TInjectionGroup;
class TKyStream;
class TPowerSystem;

// Element kinds of a set.
inline constexpr int KySubsystemArea = 0;
inline constexpr int KySubsystemZone = 1;
inline constexpr int KySubsystemBus = 2;

// Field type ids of set elements.
inline constexpr std::uint16_t KyFieldIJGNum = 445;
inline constexpr std::uint16_t KyFieldIJGMinKV = 447;
inline constexpr std::uint16_t KyFieldIJGMaxKV = 448;
inline constexpr std::uint16_t KyFieldInjGrpName = 289;

// One area, zone or bus of a set with its voltage range (limits 0 and 0 cover every voltage:
// the maximum becomes 9999).
class TSubsystemElement : public TKyObject {
 public:
  TSubsystemElement(TKyObject* object, float minKV, float maxKV);

  static const TNamedObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TKyObject* GetObject() const { return object_; }
  float GetMinKV() const { return minKV_; }
  float GetMaxKV() const { return maxKV_; }
  void SetLimits(float minKV, float maxKV) {
    minKV_ = minKV;
    maxKV_ = maxKV;
  }
  bool Covers(float kV) const { return kV >= minKV_ && kV <= maxKV_; }

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  float minKV_;
  float maxKV_;
  std::string name_;
  TKyObject* object_;
};

class TSubsystem : public TPSElement {
 public:
  using TElementList = std::vector<std::unique_ptr<TSubsystemElement>>;

  TSubsystem(TPowerSystem* ownerCase, TInjectionGroup* group, std::string_view name,
             std::int32_t number);
  ~TSubsystem() override;

  static const TNamedElementClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  const std::string& GetName() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  std::int32_t GetNumber() const { return number_; }
  TInjectionGroup* GetGroup() const { return group_; }
  void SetGroup(TInjectionGroup* group) { group_ = group; }
  const TElementList& Areas() const { return areas_; }
  const TElementList& Zones() const { return zones_; }
  const TElementList& Buses() const { return buses_; }

  // The area (kind 0), zone (1) or bus (2) of the number in the case with the range: an
  // element the list already has for the object takes the limits and is returned; a new one
  // is appended (null returned). Nothing for an unknown object or kind.
  TSubsystemElement* AddElement(int kind, std::int32_t number, float minKV, float maxKV);
  // The element of the list for the object (the last when several); null when none.
  static TSubsystemElement* FindElement(const TElementList& list, const TKyObject* object);
  // The monitoring flag of every bus of the areas and zones within their ranges, and of
  // every listed bus (each with its branches).
  void SetMonitored(bool value);

  // The set's record (after the element base record, whose label part a set never has).
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const override;
  // Reads a set; elements naming what the case lacks are dropped. Null with the reason for
  // a damaged record.
  static std::unique_ptr<TSubsystem> CreateFromStream(TKyStream& stream, int version,
                                                      TPowerSystem* ownerCase,
                                                      std::string* errorText);

 private:
  std::int32_t number_;
  std::string name_;
  TPowerSystem* case_;
  TInjectionGroup* group_;
  TElementList areas_;
  TElementList zones_;
  TElementList buses_;
};

}  // namespace ky
