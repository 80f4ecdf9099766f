// The fields of the case's bus groups on a diagram: one live value of an area, a zone or a
// super area (load, generation, losses, flows to a second group, costs, AGC status, the
// schedule value, or any field of the group by its field type + 100). An area or zone
// number of 0 stands for the whole case. Plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "oneline/DisplayFieldTypes.h"
#include "oneline/fields/ElementFieldKinds.h"

namespace ky {

class TArea;
class TBusGroup;
class TPowerSystem;
class TSuperArea;
class TZone;

// One own kind code of a group field: the field type it shows and its unit suffix.
enum class TGroupFieldUnit : std::uint8_t { None, Real, Reactive, CostPerHour, Cost, Lambda, Percent };
struct TGroupFieldCode {
  int Code = 0;
  std::uint16_t FieldType = 0;
  TGroupFieldUnit Unit = TGroupFieldUnit::None;
};

inline constexpr std::uint16_t KyFieldTypeMWTRID = 1158;
inline constexpr int KyHelpContextAreaAnaObject = 115;
inline constexpr int KyHelpContextZoneAnaObject = 116;

// The parts shared by the area and zone fields: the kind-code table, the case totals of
// number 0, the text rules and the Run-mode spin of the schedule value.
class TGroupFieldCommon {
 public:
  // The entry of the code, null for codes outside the class's own table.
  static const TGroupFieldCode* Find(std::span<const TGroupFieldCode> table, int code);
  // The code of a field type at location 0, or -1000 when the table has none.
  static int CodeOf(std::span<const TGroupFieldCode> table, std::uint16_t fieldType);
  // "MW"/"kW", "Mvar"/"kvar", the currency (with "/h"), or nothing.
  static std::string UnitText(TGroupFieldUnit unit);
  // The sum of every area's value of the field (the case's totals of a number 0).
  static double CaseTotal(const TPowerSystem& system, std::uint16_t fieldType, int valueKind);
  // The record's value of the field at location 0 in the value kind; 0 without the record
  // or a valid value.
  static double RecordValue(const TKyObject* record, std::uint16_t fieldType, int valueKind);

  // The field's DecodeAnaType, Get/SetSGFieldTypeAndBusloc and suffix by the table: own
  // codes at location 0; a field + 100 at the field's location. A field type at location 0
  // that the table names becomes its code; any other gives 100 + the field type.
  static void Decode(std::span<const TGroupFieldCode> table, const TKyAnalogGenericObject& field, int anaType,
                     int& location, int& fieldType);
  static bool GetFieldType(std::span<const TGroupFieldCode> table, const TKyAnalogGenericObject& field,
                           std::uint16_t& fieldType, int& location);
  static void SetFieldType(std::span<const TGroupFieldCode> table, TKyAnalogGenericObject& field,
                           std::uint16_t fieldType, int location);
  // The table's unit, or the base rule outside the table (false then).
  static bool Suffix(std::span<const TGroupFieldCode> table, TKyAnalogGenericObject& field);
};

class TAreaAnaObject : public TAreaAnaGenericObject {
 public:
  TAreaAnaObject(TNWin* window, double x, double y, std::int32_t areaNumber, std::int16_t code,
                 std::int16_t digits, std::int16_t decimals, float step);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The area of the number and, while linked, the other area of a number above 0; valid
  // also for number 0 (the whole case).
  bool LinkObject() override;
  bool HasValidLink() const override { return LinkedObject != nullptr || DeviceNumber == 0; }
  TArea* LinkedArea() const;
  int GetHelpContext() const override { return KyHelpContextAreaAnaObject; }
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  void UpdateValue() override;
  bool AllowsIncrement() const override;
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // Run mode: the field's options, then the group's information dialog.
  bool RunModeRightClick(std::uint32_t shift) override;

  // A Run-mode click (arrow +1 up, -1 down, 0 none): false when the window, the value kind
  // or the link allow none. Code 13 steps the area's AGC status and refreshes every display.
  bool RunClick(int arrow);
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Code 11: the study transaction to the other area under the ID grows by the delta (made
  // when missing); code 12 the schedule value (the case load multiplier unlinked); the
  // schedule value's field (code 341) at its location.
  void ApplySpinDelta(double delta);

  TArea* OtherArea = nullptr;

 protected:
  TAreaAnaObject(const TAreaAnaObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TZoneAnaObject : public TKyAnalogGenericObject {
 public:
  TZoneAnaObject(TNWin* window, double x, double y, std::int32_t zoneNumber, std::int16_t code,
                 std::int16_t digits, std::int16_t decimals, float step);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  bool LinkObject() override;
  bool HasValidLink() const override { return LinkedObject != nullptr || DeviceNumber == 0; }
  TZone* LinkedZone() const;
  int GetHelpContext() const override { return KyHelpContextZoneAnaObject; }
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  void UpdateValue() override;
  bool AllowsIncrement() const override { return ANATYPE == 12; }
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // Run mode: the field's options, then the group's information dialog.
  bool RunModeRightClick(std::uint32_t shift) override;

  bool ReadRecord(TOnelineReader& reader) override;
  // Up to format index 61 a field type + 100 is written as the zone name (code 0).
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  bool RunClick(int arrow);
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Code 12: the zone's schedule value (the case load multiplier unlinked) grows by it.
  void ApplySpinDelta(double delta);

  std::int16_t OtherZoneNumber = 0;
  TZone* OtherZone = nullptr;

 protected:
  TZoneAnaObject(const TZoneAnaObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TSuperAreaAnaObject : public TKyAnalogGenericObject {
 public:
  TSuperAreaAnaObject(TNWin* window, double x, double y, const std::string& name, std::int16_t code,
                      std::int16_t digits, std::int16_t decimals);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // By the link name (trimmed, case-insensitive); the other super area by its name.
  bool LinkObject() override;
  TSuperArea* LinkedSuperArea() const;
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // Run mode: the field's options, then the group's information dialog.
  bool RunModeRightClick(std::uint32_t shift) override;

  bool ReadRecord(TOnelineReader& reader) override;
  // Below format index 82 the name is also in this record (later ones carry it in the text
  // object's record only).
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  std::string OtherSuperAreaName;
  TSuperArea* OtherSuperArea = nullptr;

 protected:
  TSuperAreaAnaObject(const TSuperAreaAnaObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// Registers the three classes in the case diagram's file codes (10180, 10190, 10195).
void RegisterGroupFieldClasses();

}  // namespace ky
