// The fields of the case's DC lines and multi-section lines: one value of the record of a
// near bus, far bus and circuit, read at the near bus for the case's value kind (the DC
// line's control mode, setpoint, voltage and terminal flows; the multi-section line's name
// and flows), or any field of the record by its field type + 100. A Run-mode click only
// redraws: it changes nothing and leaves the case unmodified. Plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "oneline/fields/ElementFieldKinds.h"

namespace ky {

class TBus;
class TDCLine;
class TMSLine;

inline constexpr std::uint16_t KyFieldTypeDCLID = 166;

// The DC line ID a text names: its first character once trimmed; empty for a blank text.
std::string DCLineIDOf(const std::string& text);

// One code of a field: the field type it shows and its unit ("ppp", "qqq", "sss" expand).
struct TLineKindFieldCode {
  int Code;
  std::uint16_t FieldType;
  const char* Unit;
};

template <class Base>
class TCaseLineKindField : public Base {
 public:
  TCaseLineKindField(TNWin* window, double x, double y, std::int32_t nearBus, std::int32_t farBus,
                     const std::string& circuit, std::int16_t code, std::int16_t digits, std::int16_t decimals);

  int GetHelpContext() const override { return 131; }
  TBus* NearBusRecord() const { return nearBus_; }
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  void UpdateValue() override;
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  // Run mode: a linked field is redrawn, nothing else; Edit mode as the base.
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

 protected:
  TCaseLineKindField(const TCaseLineKindField&) = default;
  virtual std::span<const TLineKindFieldCode> Codes() const = 0;
  // The code's value for the value kind (the record linked); generic types not included.
  virtual double CodeValue(int kind) const = 0;
  // The codes that show the record's own text rather than a number.
  virtual bool IsTextCode(int /*code*/) const { return false; }
  const TLineKindFieldCode* FindCode(int code) const;
  // Both buses by number (kept); false when one is missing.
  bool FindBuses();
  TBus* nearBus_ = nullptr;
  TBus* farBus_ = nullptr;
};

class TDCLineAnaObject : public TCaseLineKindField<TDCLineAnaGenericObject> {
 public:
  using TCaseLineKindField::TCaseLineKindField;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // The DC line between the buses whose ID is the circuit's first character.
  bool LinkObject() override;
  TDCLine* LinkedDCLine() const;
  // DCLID takes the first character of the trimmed text (an empty text changes nothing).
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;

 protected:
  TDCLineAnaObject(const TDCLineAnaObject&) = default;
  std::span<const TLineKindFieldCode> Codes() const override;
  double CodeValue(int kind) const override;
  bool IsTextCode(int code) const override { return code == 0 || code == 2; }
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TMSLineAnaObject : public TCaseLineKindField<TMSLineAnaGenericObject> {
 public:
  using TCaseLineKindField::TCaseLineKindField;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // The multi-section line between the buses under the circuit (either way).
  bool LinkObject() override;
  TMSLine* LinkedMSLine() const;

 protected:
  TMSLineAnaObject(const TMSLineAnaObject&) = default;
  std::span<const TLineKindFieldCode> Codes() const override;
  double CodeValue(int kind) const override;
  bool IsTextCode(int code) const override { return code == 0; }
};

// Registers the two classes in the case diagram's file codes (10173 from format index 69,
// 10169 from 67).
void RegisterCaseMultiLineFieldClasses();

}  // namespace ky
