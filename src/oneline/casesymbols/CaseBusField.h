// TBusAnaObject: the field of a case bus: one value of the bus of its number (name, number,
// voltage, angle, marginal costs, loss sensitivity, or any field of the bus record by its
// field type + 100), read for the case's value kind. The codes of device values that older
// diagrams kept on bus fields (1-9, 14) keep their device ID and step but show no value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oneline/fields/ElementFieldKinds.h"

namespace ky {

class TBus;
class TBusGenericObject;

inline constexpr std::int16_t KyCodeBusAnaObject = 10112;
inline constexpr std::int32_t KyHelpContextBusAnaObject = 120;
// The device ID that bus fields of the device codes of older diagrams keep.
inline constexpr std::uint16_t KyFieldTypeElementID = 1712;

// The record a bus field code stands for: the kind (0 bus, 1 generator, 2 load, 3 switched
// shunt), its location and the field type; found false for codes outside the table (codes
// above 100 are field type code - 100 of the bus at the field's location).
struct TBusFieldCode {
  int Code;
  int Kind;
  int Location;
  int FieldType;
};
const TBusFieldCode* FindBusFieldCode(int code);

class TBusAnaObject : public TBusAnaGenericObject {
 public:
  TBusAnaObject(TNWin* window, double x, double y, std::int32_t busNumber, std::int16_t code, std::int16_t digits,
                std::int16_t decimals, float step);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  bool LinkObject() override;
  TBus* LinkedBus() const;

  int GetHelpContext() const override { return KyHelpContextBusAnaObject; }
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  // The unit text of the code (voltage in kV while the window shows kV).
  void UpdateUnitSuffix() override;
  // The value of the code for the case's value kind; 0 unlinked; unchanged for codes
  // without a value.
  void UpdateValue() override;
  bool AllowsIncrement() const override { return ANATYPE >= 1 && (ANATYPE <= 5 || ANATYPE == 14); }
  // Code 14 (a generator setpoint) keeps its step in per unit as typed.
  bool IncrementAsTyped() const override { return ANATYPE == 14; }
  // The codes whose device ID is offered as ElementID (1-5, 7, 8, 14).
  static bool CarriesElementID(int code);
  // ElementID for a code that carries none is refused with "Field type does not require
  // element ID".
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  // When the bus number equals the old number it takes the new one (the caller relinks).
  void ChangeBusNumber(std::int32_t oldNumber, std::int32_t newNumber);
  // A Run-mode click (+1 up, -1 down, 0 none; Repeated: the button is held): no code of a
  // bus field takes a delta, so a spin of code 0 only redraws the value and leaves the
  // case unmodified. False when the window, the case's value kind or the link allow none.
  bool RunClick(int arrow, bool repeated);
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Run mode: the two-item menu of the field's options and the record's dialog.
  // The display filter; then hidden at Minimal detail (see the .cpp for the codes).
  void ApplyDisplayFilters() override;
  // Normal display: the value computed and drawn. While the window shows fault results see
  // the .cpp.
  void Draw(TKyCanvas& canvas, bool erase) override;
  bool RunModeRightClick(std::uint32_t shift) override;
  // The limit colours in Run mode (see the .cpp); otherwise the field's own.
  std::int32_t GetFontColor() const override;
  // After a move: a field dropped on the bar of another bus asks whether to take that bus
  // (Yes relinks and re-anchors; any other answer stops asking for this field, No to All
  // for every object of the program).
  void VerifyOverlappingObject() override;
  // The same with the bus symbol found under the field.
  void VerifyOverlappingBus(TBusGenericObject* busSymbol);

 protected:
  TBusAnaObject(const TBusAnaObject&) = default;

 private:
  bool ShowsKV() const;
};

}  // namespace ky
