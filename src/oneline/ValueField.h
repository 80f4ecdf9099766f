// Value fields: text objects whose face is a number (prefix, the value formatted to a
// width and decimals, and the suffix, which is the text object's text), the value field
// that shows spin arrows between number and suffix, and the field that shows one field of
// a supplemental data record. Element fields, pie charts and gauges derive from these.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "oneline/TextObject.h"

namespace ky {

class TAnalogObject : public TTextObject {
 public:
  TAnalogObject(TNWin* window, int mode, double x, double y, const std::string& suffix, std::int16_t digits,
                std::int16_t decimals);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsFieldObject() const override { return true; }
  // Value fields show a record's value: they link as screen objects do.
  bool LinkObject() override { return TScreenObject::LinkObject(); }
  bool IsSupplementalDataLink() const override { return ScreenClass().IsSupplementalDataLink(); }

  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  // The value to the digits and decimals, then a blank and the suffix when it is shown.
  std::string FieldTextPlusSuffixText() const override;
  std::string GetPrefixText() const override { return Prefix; }
  // The formatted number alone.
  std::string NumberText() const;

  std::int16_t GetFieldDigits() const override { return Digits; }
  void SetFieldDigits(std::int16_t value) override { Digits = value; }
  std::int16_t GetFieldDecimals() const override { return Decimals; }
  void SetFieldDecimals(std::int16_t value) override { Decimals = value; }
  std::u16string GetPrefix() const override;
  void SetPrefix(const std::u16string& value) override;
  bool GetIncludeSuffix() const override { return IncludeSuffix; }
  void SetIncludeSuffix(bool value) override { IncludeSuffix = value; }

  std::string Prefix;
  bool IncludeSuffix = true;
  float Value = 0;
  std::int16_t Digits = 0;
  std::int16_t Decimals = 0;

 protected:
  TAnalogObject(const TAnalogObject&) = default;
};

class TSpinAnalogObject : public TAnalogObject {
 public:
  using TAnalogObject::TAnalogObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // Sets OverUpArrow / OverDownArrow (the exact middle is the lower arrow).
  bool ContainsPoint(double x, double y) const override;
  bool CanPoke() const { return !OverUpArrow && !OverDownArrow; }
  void BeforeDrawText() override;
  // Draws the arrows and the suffix behind them, then the text object's step.
  void AfterDrawText(TKyCanvas& canvas, bool erase) override;

  double SpinLeft = 0;
  double SpinRight = 0;
  double SpinBottom = 0;
  double SpinTop = 0;
  bool ShowSpin = false;
  mutable bool OverUpArrow = false;
  mutable bool OverDownArrow = false;

 protected:
  TSpinAnalogObject(const TSpinAnalogObject&) = default;
};

class TKySupplementalDataFieldObject : public TSpinAnalogObject {
 public:
  using TSpinAnalogObject::TSpinAnalogObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // The record is the supplemental data of the text object's classification and name.
  bool LinkObject() override;
  bool IsSupplementalDataLink() const override { return false; }
  // A variable name (with ":" and a location) of a field that supplemental data offers.
  bool ParseLinkFieldVariable(std::string_view text, std::uint16_t& fieldType, int& location) const;

  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // The linked record's field to the digits and decimals, trimmed; "?????" unlinked.
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override {
    fieldType = FieldType;
    location = Location;
    return true;
  }
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override {
    FieldType = fieldType;
    Location = location;
  }

  std::uint16_t FieldType = 0;
  std::int32_t Location = 0;

 protected:
  TKySupplementalDataFieldObject(const TKySupplementalDataFieldObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

}  // namespace ky
