// Fixtures of the symbol tests: a case window that answers the generic window's hooks over
// fake records (so symbols can be tested without a case), with a view of one world unit per
// pixel, and dated records.
#pragma once

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "oneline/symbols/PwrflowObject.h"

namespace ky::symbols_test {

// A record of the fake case: the values a symbol may ask of it by field type.
class TFakeRecord : public TKyObject {
 public:
  static const TKyObjectClass& StaticClass() {
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TFakeRecord";
      return spec;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::map<std::uint16_t, double> Values;
  std::map<std::uint16_t, std::string> Texts;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    const auto it = Texts.find(fieldType);
    return it != Texts.end() ? it->second : TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
};

// The generic case window answering its hooks from fake records, and counting the calls.
class TFakeCaseWindow : public TKyFormGeneric {
 public:
  TFakeCaseWindow() : TKyFormGeneric({0, 100, 0, 100}, nullptr) {
    SetDrawWidth(100);
    SetDrawHeight(100);
    SetYPixelOffset(100);
  }
  TKyObject* FindBranchRecord(const TBasicPwrflowObject& symbol) const override {
    ++Calls["FindBranchRecord"];
    const auto it = Records.find(&symbol);
    return it == Records.end() ? nullptr : it->second;
  }
  double GetSymbolRecordValue(const TBasicPwrflowObject& symbol, std::uint16_t field, int /*location*/) const override {
    ++Calls["GetSymbolRecordValue"];
    const auto found = Records.find(&symbol);
    if (found == Records.end()) return 0;
    const auto& values = static_cast<const TFakeRecord*>(found->second)->Values;
    const auto it = values.find(field);
    return it == values.end() ? 0 : it->second;
  }
  bool UsesUniformFillColor() const override { return UniformFill; }
  bool UsesNegativePTDFColor() const override { return Display.UseNegativePTDFColor != 0; }
  std::int32_t GetNegativePTDFColor() const override { return Display.NegativePTDFFillColor; }

  bool DrawsOutOfServiceDotted() const override { return Dotted; }
  // Links the symbol to the record (its values answer the record-value hook).
  void Link(TBasicPwrflowObject& symbol, TFakeRecord& record) {
    Records[&symbol] = &record;
    symbol.SetLinkedObjectDirect(&record);
  }

  std::map<const TBasicPwrflowObject*, TKyObject*> Records;
  bool Dotted = false;
  bool UniformFill = false;
  mutable std::map<std::string, int> Calls;
};

inline std::unique_ptr<TFakeCaseWindow> NewCaseWindow() {
  RegisterCaseSymbolClasses();
  return std::make_unique<TFakeCaseWindow>();
}

// The record of an object written at the newest format index not later than the code, with
// the code put in place of the written one (codes from 35744; the symbol parts after the
// graphic object's keep the written layout, which callers adjust where it changed).
inline std::vector<std::uint8_t> RecordDated(TScreenObject& object, std::int32_t code) {
  int index = 0;
  for (int i = 0; i <= KyOnelineCurrentFormatIndex; ++i)
    if (OnelineVersionByIndex(i) <= code) index = i;
  std::vector<std::uint8_t> bytes = oneline_test::RecordBytes(object, index);
  std::memcpy(bytes.data() + 16, &code, sizeof code);  // after X, Y, thickness, colour, flags
  // The oldest written record still has the zoom byte (from 35904) and the anchored byte
  // (from 35923); older records have neither.
  if (code < 35904) bytes.erase(bytes.begin() + 20, bytes.begin() + 22);
  return bytes;
}

}  // namespace ky::symbols_test
