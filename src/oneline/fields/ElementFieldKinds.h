// The element field kinds: the element fields of buses, generators, loads, switched shunts,
// branches (AC, DC and multi-section lines), interfaces, areas and substations. Each adds
// the key of its element and the part of the diagram record that stores it; the case-bound
// fields derive from these, link the key to the case and fetch the value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneline/fields/ElementField.h"
#include "oneline/fields/FieldFieldTypes.h"

namespace ky {

struct TDisplayFieldChoice;

// A device ID of at most two characters (stored as a length byte and two characters).
void WriteDeviceId(TOnelineWriter& writer, const std::string& id);
std::string ReadDeviceId(TOnelineReader& reader);

// The ID of old records: none before 1996-04-08 ("1"), one character before 1996-12-16, then
// the three bytes; the one-character forms get a trailing blank.
std::string ReadDatedDeviceId(TOnelineReader& reader, std::int32_t versionCode);

// The bus number field (BusNum) of an object keyed by a branch: location 0 the near bus,
// location 1 the far bus, 0 at other locations; read only (keys are written through
// PutData).
template <class T>
TKyFieldDef BranchEndBusField(std::int32_t T::*nearBus, std::int32_t T::*farBus) {
  TKyFieldDef bus;
  bus.FieldType = KyFieldTypeBusNum;
  bus.ValueType = TKyFieldValueType::Integer;
  bus.HighestLocation = 1;
  bus.AuthorityLevel = KyAuthorityNever;
  bus.GetInteger = [nearBus, farBus](const TKyObject& o, int location) -> std::int64_t {
    const auto& f = static_cast<const T&>(o);
    return location == 0 ? f.*nearBus : location == 1 ? f.*farBus : 0;
  };
  return bus;
}

// The class of a field kind (screen object class of the parent's format kinds).
// Choice: the kind's own field lists (static data), when they differ from its records'.
const TKyObjectClass& ElementFieldKindClass(const char* name, const TKyObjectClass& parent,
                                            std::vector<TKyFieldDef> fields = {},
                                            const TDisplayFieldChoice* choice = nullptr);

// The device ID field (GenID, LoadID or ShuntID) of a generator, load or shunt field: the ID
// as stored, read only (a file's value is taken by PutData).
TKyFieldDef DeviceIdField(std::uint16_t fieldType);

// A kind that differs from its base only in its class (and so in its file code) and, for a
// device field, in the field of its device's ID (IdField; 0 none).
template <class Base, const char* Name, std::uint16_t IdField = 0>
class TFieldKind : public Base {
 public:
  using Base::Base;
  static const TKyObjectClass& StaticClass() {
    static const TKyObjectClass& cls = ElementFieldKindClass(
        Name, Base::StaticClass(), IdField ? std::vector<TKyFieldDef>{DeviceIdField(IdField)} : std::vector<TKyFieldDef>{});
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new TFieldKind(*this));
  }
};

class TBusAnaGenericObject : public TKyAnalogGenericObject {
 public:
  TBusAnaGenericObject(TNWin* window, double x, double y, const std::string& text, std::int16_t digits,
                       std::int16_t decimals, float step);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // The bus number and (for devices) the ID of the record, as written in files.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  void SetDeviceKey(std::int32_t number, const std::string& id);
  // Anchors to the nearest bus symbol of the number on a case window.
  void SetAnchorFromList() override;
  // The part after the element field base's record, read by VersionCode.
  bool ReadOwnPart(TOnelineReader& reader);
  // The kind codes of the case-bound bus field that show a device at the bus.
  static bool ShowsDevice(int anaType);

  // The bus number is the device number.
  std::string DeviceID = "1 ";
  bool ConstantLoadPF = false;

 protected:
  TBusAnaGenericObject(const TBusAnaGenericObject&) = default;
};

class TGLSAnaGenericObject : public TKyAnalogGenericObject {
 public:
  TGLSAnaGenericObject(TNWin* window, double x, double y, const std::string& text, std::int16_t digits,
                       std::int16_t decimals, float step);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // The bus number and (for devices) the ID of the record, as written in files.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  void SetDeviceKey(std::int32_t number, const std::string& id);
  // A field keyed to the old bus and the old ID (both IDs compared trimmed, two characters
  // at most) takes the new bus and the new ID, two wide; it is not relinked. True when it
  // changed.
  bool ChangeDeviceKey(std::int32_t oldBus, std::int32_t newBus, const std::string& newID, const std::string& oldID);
  // Anchors to the nearest generator, load or shunt symbol of the key (by the kind's class),
  // else to the bus symbol of the bus, on a case window.
  void SetAnchorFromList() override;
  // The part after the element field base's record, read by VersionCode.
  virtual bool ReadOwnPart(TOnelineReader& reader);

  // The bus number is the device number.
  std::string DeviceID = "1 ";

 protected:
  TGLSAnaGenericObject(const TGLSAnaGenericObject&) = default;
};

class TLoadAnaGenericObject : public TGLSAnaGenericObject {
 public:
  using TGLSAnaGenericObject::TGLSAnaGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ReadOwnPart(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  bool ConstantLoadPF = false;

 protected:
  TLoadAnaGenericObject(const TLoadAnaGenericObject&) = default;
};

class TLineAnaGenericObject : public TKyAnalogGenericObject {
 public:
  TLineAnaGenericObject(TNWin* window, double x, double y, const std::string& text, std::int16_t digits,
                        std::int16_t decimals, std::int32_t nearBus, std::int32_t farBus, const std::string& circuit);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void WriteText(std::vector<std::string>& lines) const override;
  void ReadObsoleteLinkTexts(TOnelineReader& reader) override;
  void WriteObsoleteLinkTexts(TOnelineWriter& writer) const override;
  // The part after the element field base's record, read by VersionCode.
  bool ReadOwnPart(TOnelineReader& reader);

  std::int32_t NearBus = 0;
  std::int32_t FarBus = 0;
  std::string Circuit = "1 ";

 protected:
  TLineAnaGenericObject(const TLineAnaGenericObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TInterfaceFieldGenericObject : public TKyAnalogGenericObject {
 public:
  TInterfaceFieldGenericObject(TNWin* window, double x, double y, const std::string& text, std::int16_t digits,
                               std::int16_t decimals, const std::string& name);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  int GetHelpContext() const override { return 144; }
  // Erases the old value's text before the new value is drawn.
  void Draw(TKyCanvas& canvas, bool erase) override;
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

 protected:
  TInterfaceFieldGenericObject(const TInterfaceFieldGenericObject&) = default;
};

class TAreaAnaGenericObject : public TKyAnalogGenericObject {
 public:
  using TKyAnalogGenericObject::TKyAnalogGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  std::int32_t OtherAreaNumber = 0;
  std::string TransactionID;

 protected:
  TAreaAnaGenericObject(const TAreaAnaGenericObject&) = default;
};

inline constexpr char KyGenAnaName[] = "TGenAnaGenericObject";
inline constexpr char KyShuntAnaName[] = "TShuntAnaGenericObject";
inline constexpr char KyDCLineAnaName[] = "TDCLineAnaGenericObject";
inline constexpr char KyMSLineAnaName[] = "TMSLineAnaGenericObject";
inline constexpr char KySubstationAnaName[] = "TSubstationAnaGenericObject";
using TGenAnaGenericObject = TFieldKind<TGLSAnaGenericObject, KyGenAnaName, KyFieldTypeGenID>;
using TShuntAnaGenericObject = TFieldKind<TGLSAnaGenericObject, KyShuntAnaName, KyFieldTypeShuntID>;
using TDCLineAnaGenericObject = TFieldKind<TLineAnaGenericObject, KyDCLineAnaName>;
using TMSLineAnaGenericObject = TFieldKind<TLineAnaGenericObject, KyMSLineAnaName>;
using TSubstationAnaGenericObject = TFieldKind<TKyAnalogGenericObject, KySubstationAnaName>;

// Registers the file codes of the element fields and interface pies with the case window's
// table (start-up; repeated calls change nothing).
void RegisterElementFieldClasses();

}  // namespace ky
