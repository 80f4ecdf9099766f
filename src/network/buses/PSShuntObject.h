// TPSShuntObject, the common base of every device connected at one bus (loads, switched
// shunts, generators).
//
// The base holds what those devices share: the terminal bus, the two-character device ID,
// an own area and zone that may differ from the bus's, the memory that topology
// consolidation uses while it has moved the device to another bus, and the part of the
// field protocol every device answers alike (own and bus area and zone, bus sensitivities
// shown on the device, geography, the links of advanced filters).
//
// A device whose effective area (zone) differs from its bus's area (zone) ties both
// groups: it stands in the tie list of each under its device-kind code.
//
// The base is never made by itself (GetDeviceTypeCode is abstract). It adds nothing to the
// element's case-file record: each derived class writes its bus number, ID, area and zone
// numbers in its own part.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "network/LoadGatherStamp.h"
#include "network/PSElement.h"
#include "objects/BCKyObject.h"

namespace ky {

class TBus;
class TArea;
class TZone;
class TBusGroup;
class TSubstation;
class TPowerSystem;

// Device-kind codes (also the kinds of the area and zone tie lists).
inline constexpr int KyDeviceTypeLoad = 6;
inline constexpr int KyDeviceTypeGenerator = 7;
inline constexpr int KyDeviceTypeSwitchedShunt = 8;

// Field types the device base answers.
inline constexpr std::uint16_t KyFieldAreaNum = 33;
inline constexpr std::uint16_t KyFieldAreaName = 34;
inline constexpr std::uint16_t KyFieldZoneNum = 36;
inline constexpr std::uint16_t KyFieldZoneName = 37;

// The base-case record of a bus device: what the device's own area and zone fields compare
// with in difference-flows mode. The case tools make and fill the concrete records.
class TBCBus;
class TBCPSShuntObject : public TBCKyDataObject {
 public:
  // The record of the device's bus in the same snapshot; null when the bus had none.
  const TBCBus* BusRecord = nullptr;
  // As its bus record; true without one.
  bool MeetsAreaZoneFilter() const override;
  std::int32_t AreaNum = 0;
  std::int32_t ZoneNum = 0;
  std::string AreaName;
  std::string ZoneName;

 protected:
  // The bus fields answered by the bus record (BaseCaseRecordFields.cpp).
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
};

// The descriptor of the device base ("PSShuntObject"); derived device types derive their
// descriptors from it.
class TPSShuntObjectClass : public TPSElementClass {
 public:
  using TPSElementClass::TPSElementClass;

  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  bool AllowsAnyLocation(std::uint16_t fieldType) const override;
  // Devices take part in the area/zone filter.
  bool UsesAreaZoneFilter() const override;
  // Bus, substation, area, super bus, zone, (owner for loads and generators), branch,
  // interface, injection group, multi-section line, DC line, multi-terminal DC and
  // three-winding transformer, after the inherited ones.
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override;
  bool HasRelatedClasses() const override;

  // Whether the device type has owners that advanced filters follow (loads, generators).
  virtual bool LinksToOwners() const;

 protected:
  // The texts of a field of the device's bus that a device type offers at location 0: the
  // bus's caption (empty where the bus has none, and at other locations), column header
  // or description, followed by the "OfBus" text.
  static std::u16string BusFieldCaption(std::uint16_t fieldType, int location,
                                        const IKyObjectDataModel* model);
  static std::u16string BusFieldColHeader(std::uint16_t fieldType,
                                          const IKyObjectDataModel* model);
  static std::u16string BusFieldDescription(std::uint16_t fieldType);
};

class TPSShuntObject : public TPSElement {
 public:
  ~TPSShuntObject() override;

  static const TPSShuntObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Keys ----

  // The stored ID (at most 2 characters; the derived classes apply their ID rules).
  const std::string& GetID() const { return id_; }
  // Stores at most the first 2 characters, nothing else.
  void SetIDText(std::string_view id);
  // The first 2 characters of an ID (UTF-8: a character may take several bytes), and the
  // number of characters of an ID.
  static std::string CutID(std::string_view id);
  static int IDCharCount(std::string_view id);
  TBus* GetBus() const { return bus_; }
  void SetBus(TBus* bus) {
    if (bus != bus_) NoteLoadGatherWrite();
    bus_ = bus;
  }
  // Asks for the line that holds the terminal bus (a hint only).
  void PrefetchBusLink() const { __builtin_prefetch(&bus_); }
  // The terminal bus's number; 0 without a bus.
  std::int32_t GetBusNumber() const;

  // The bus's text in the style, " #" and the trimmed ID (the bus before topology
  // processing while the case is processed).
  std::string whoAmI(int style, int width) const override;
  // By object type name, then bus number, then ID.
  int CompareTo(const TKyObject& other) const override;
  // The terminal bus's case; null without a bus or outside a case.
  TPowerSystem* GetCase() const;
  IKyObjectDataModel* GetDataModel() const override;

  // ---- Area and zone ----

  // The stored numbers (0 = none; equal to the own group's number once linked).
  std::int32_t GetAreaNum() const { return areaNum_; }
  std::int32_t GetZoneNum() const { return zoneNum_; }
  // Setters of the numbers (readers and constructors; the case links the groups later
  // through SetArea / SetZone): a new number leaves the case's area and zone links stale.
  void SetAreaNum(std::int32_t number);
  void SetZoneNum(std::int32_t number);
  // The own group objects; null until linked.
  TArea* GetOwnArea() const { return area_; }
  TZone* GetOwnZone() const { return zone_; }
  // The effective area (zone): the own one when set, else the terminal bus's, else null.
  TArea* GetArea() const;
  TZone* GetZone() const;
  // Area null means the bus's area. When the result is still null the own area is cleared
  // (number 0). With Notify the tie lists of the old own area, the new one and the bus's
  // area are kept in step.
  void SetArea(TArea* area, bool notify);
  void SetZone(TZone* zone, bool notify);
  // The terminal bus's substation; null without one.
  TSubstation* GetSubstation() const;
  // Both effective groups report limits of the kind (kinds 2 and 3 also ask the area).
  bool ReportsLimits(int kind) const;

  // ---- The value an injection change left ----

  // A generator's MW setpoint or a load's MW as the last injection change left them (per
  // unit); none until one is stored.
  bool HasStoredValue() const { return Memory().HasStoredValue; }
  float GetStoredValue() const { return Memory().StoredValue; }
  void SetStoredValue(float value) {
    TMemory& memory = EditMemory();
    memory.StoredValue = value;
    memory.HasStoredValue = true;
  }

  // ---- Topology consolidation memory ----

  TBus* GetOriginalBus() const { return Memory().OriginalBus; }
  void SetOriginalBus(TBus* bus) {
    if (memory_ || bus) EditMemory().OriginalBus = bus;
  }
  const std::string& GetOriginalID() const { return Memory().OriginalID; }
  // At most 2 characters.
  void SetOriginalID(std::string_view id);
  std::uint8_t GetSavedState() const { return Memory().SavedState; }
  void SetSavedState(std::uint8_t state) {
    if (memory_ || state != 0) EditMemory().SavedState = state;
  }
  TBus* GetOriginalRegBus() const { return Memory().OriginalRegBus; }
  void SetOriginalRegBus(TBus* bus) {
    if (memory_ || bus) EditMemory().OriginalRegBus = bus;
  }

  // ---- Device questions ----

  // 6 load, 7 generator, 8 switched shunt.
  virtual int GetDeviceTypeCode() const = 0;
  // Yes here; loads and generators ask their owners, switched shunts their bus's owner.
  virtual bool MeetsOwnerFilter() const;
  // Sets the filter inclusion flag of the effective area and zone (each when present).
  virtual void SetAreaZoneFilterFlag(bool value);
  // The objects of the class linked to the device (advanced filters), each meeting the
  // filter when one is given; appended to Objects. Answers their count.
  virtual int GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                      std::vector<TKyObject*>& objects) const;
  // The owners of the device that advanced filters follow (none here; loads and
  // generators answer theirs).
  virtual void GetFilterOwners(std::vector<TKyObject*>& owners) const;
  // The bus's label quoted (inner quotes doubled), a blank and the trimmed ID; empty when
  // the bus has no label.
  std::string GetLabelKeyText() const override;

  // ---- Object protocol ----

  // From another bus device only: the area and zone references and numbers, then the
  // element's copy.
  void AssignData(const TKyObject& source) override;
  bool MeetsAreaZoneFilter() const override;
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;
  TGeographicPosition GetGeographicPosition(int projectionKind,
                                            const TKyObject* asking) const override;
  TGeographicPosition GetCentroidPosition(int projectionKind,
                                          const TKyObject* asking) const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  TPSShuntObject(TBus* bus, std::string_view id, std::int32_t areaNum, std::int32_t zoneNum);
  // The stream constructor's start (bus and numbers come from the derived record).
  TPSShuntObject();

  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  bool PutAreaField(std::uint16_t fieldType, const std::string& value);
  bool PutZoneField(std::uint16_t fieldType, const std::string& value);

  // What consolidation keeps of a device it moves, and the value an injection change left:
  // few devices of a large case ever hold any, so they live in a record of their own, made by
  // the first write of a value other than its default; without it every value reads as its
  // default.
  struct TMemory {
    TBus* OriginalBus = nullptr;
    TBus* OriginalRegBus = nullptr;
    std::string OriginalID;
    float StoredValue = 0;
    bool HasStoredValue = false;
    std::uint8_t SavedState = 0;
  };
  static const TMemory& NoMemory() {
    static const TMemory none;
    return none;
  }
  const TMemory& Memory() const { return memory_ ? *memory_ : NoMemory(); }
  TMemory& EditMemory() {
    if (!memory_) memory_ = std::make_unique<TMemory>();
    return *memory_;
  }

  std::int32_t areaNum_ = 0;
  std::int32_t zoneNum_ = 0;
  TArea* area_ = nullptr;
  TZone* zone_ = nullptr;
  std::string id_;
  TBus* bus_ = nullptr;
  std::unique_ptr<TMemory> memory_;
};

}  // namespace ky
