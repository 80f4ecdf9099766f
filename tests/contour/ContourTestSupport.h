// Fixtures of the contour tests: a record with one numeric field, a sample symbol standing for
// it (a point at its centre), a contour-type class that contours those symbols, and a diagram
// window of 100 x 100 world units on 100 x 100 pixels.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "contour/Contour.h"
#include "objects/KyObject.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PokeObject.h"
#include "options/BasicObjOptions.h"

namespace ky::contour_test {

// The type tests pass this number as a literal 3 when they ask SampleTypes() for a type, so a
// change here has to be made there too.
inline constexpr std::uint16_t kValueField = 3;

// A record whose field 3 is its value (no value while Missing).
class TSampleRecord : public TKyObject {
 public:
  explicit TSampleRecord(double value) : Value(value) {}
  static const TKyObjectClass& StaticClass() {
    // Built on the first call and kept for the life of the program, so the address can serve as
    // the identity of the class. The parent's StaticClass() runs inside the lambda and is
    // therefore complete before this class refers to it.
    static const TKyObjectClass cls([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TSampleRecord";
      spec.Parent = &TKyObject::StaticClass();
      TKyFieldDef value;
      value.FieldType = kValueField;
      value.ValueType = TKyFieldValueType::Real;
      // The cast is unchecked: the getter belongs to this class's own field table and relies on
      // being handed a TSampleRecord. The location is ignored.
      value.GetReal = [](const TKyObject& o, int) { return static_cast<const TSampleRecord&>(o).Value; };
      spec.Fields.push_back(value);
      return spec;
    }());
    return cls;
  }
  const TKyObjectClass& Class() const override { return StaticClass(); }
  // Missing is tested before the field, so a missing record reports no value whatever field is
  // asked for. The 0 it returns means nothing while valid is false.
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override {
    if (Missing) {
      valid = false;
      return 0;
    }
    return TKyObject::SGGetValue(fieldType, location, mode, valid);
  }
  double Value;
  bool Missing = false;

 protected:
  // Agrees with SGGetValue: a missing record gives empty text, not "0".
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    return Missing ? std::string() : TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
};

// A point symbol at (x, y) standing for a record.
class TSampleSymbol : public TPokeObject {
 public:
  // The symbol holds a bare pointer and does not delete the record; whoever made the record owns
  // it.
  TSampleSymbol(TNWin* window, double x, double y, TSampleRecord* record)
      : TPokeObject(window, KyObjectModeIdle, 0, x, y), Record(record) {
    // A box of no size puts the centre exactly at (x, y), which the hand-reckoned cells depend on.
    XMIN = XMAX = x;
    YMIN = YMAX = y;
  }
  TKyObject* GetLinkedObject() const override { return Record; }
  bool HasValidLink() const override { return Record != nullptr; }
  TSampleRecord* Record;
};

class TSampleType : public TContourTypeInfo {
 public:
  using TContourTypeInfo::TContourTypeInfo;
  // Narrower than the key's class: a plain TPokeObject is refused although the key names
  // TPokeObject, because it has no sample record behind it.
  bool AcceptsDisplayObject(const TScreenObject& object) const override {
    return dynamic_cast<const TSampleSymbol*>(&object) != nullptr;
  }
};

class TSampleTypeClass : public TContourTypeClass {
 public:
  const TKyObjectClass& RecordClass() const override { return TContourTypeInfo::BaseRecordClass(); }
  std::unique_ptr<TContourTypeInfo> MakeType(const TKyObjectClass* objectClass, int location,
                                             std::uint16_t fieldType) const override {
    auto type = std::make_unique<TSampleType>(*this, objectClass, location, fieldType);
    // Done here so that callers receive a type with its defaults already in place.
    type->ResetToDefaults();
    return type;
  }
  const TKyObjectClass* GetElementClass(const TKyObjectClass* objectClass) const override {
    return objectClass ? &TSampleRecord::StaticClass() : nullptr;
  }
  const TKyObjectClass* CodeToClass(std::int32_t code) const override {
    return code == 7 ? &TPokeObject::StaticClass() : nullptr;
  }
  // Code 7 converts both ways. Every other class becomes 10, which CodeToClass turns into null, so
  // such a class does not survive a round trip.
  std::int32_t ClassToCode(const TKyObjectClass* objectClass) const override {
    return objectClass == &TPokeObject::StaticClass() ? 7 : 10;
  }
  std::vector<const TKyObjectClass*> GetContourableClasses() const override { return {&TPokeObject::StaticClass()}; }
  // The same class and field as GetContourableClasses and DefaultFieldType give; keep the three in
  // step.
  void GetDefaultTypeKey(const TKyObjectClass*& objectClass, std::uint16_t& fieldType, int& location) const override {
    objectClass = &TPokeObject::StaticClass();
    fieldType = kValueField;
    location = 0;
  }
  std::optional<std::uint16_t> DefaultFieldType(const TKyObjectClass*) const override { return kValueField; }
};

// MakeType passes this object by reference to the types it makes, so one static object serves them
// all and outlives the tests' local types.
inline const TSampleTypeClass& SampleTypes() {
  static const TSampleTypeClass types;
  return types;
}

// World (0, 0) at pixel (0, 100), (100, 100) at (100, 0).
inline std::unique_ptr<TNWin> NewWindow(int width = 100, int height = 100) {
  // Runs again for each window, so the registration has to bear being repeated.
  RegisterOnelineObjectClasses();
  auto window = std::make_unique<TNWin>(std::array<float, 4>{0, 100, 0, 100}, nullptr);
  window->SetDrawWidth(width);
  window->SetDrawHeight(height);
  // World y grows upwards and pixel rows grow downwards; an offset of the full height puts world y
  // 0 at the bottom edge.
  window->SetYPixelOffset(height);
  window->ClientWidth = width;
  window->ClientHeight = height;
  return window;
}

// The basic object options of a test, put back afterwards.
class TContourOptionsScope {
 public:
  // Reads the options at construction, so a test declares the scope before it changes one of them.
  TContourOptionsScope()
      : minPixels_(TBasicObjOptions::getSEContourLowResMinPixels()),
        onlyOnChange_(TBasicObjOptions::getSEContourUpdateOnlyOnChange()),
        speedup_(TBasicObjOptions::getSEContourDoLowResSpeedup()),
        gpu_(TBasicObjOptions::getContourUseGPUAcceleration()) {}
  // Also runs when a failed ASSERT leaves the test early, so changed options do not leak into the
  // next test.
  ~TContourOptionsScope() {
    std::string message;
    TBasicObjOptions::setSEContourLowResMinPixels(minPixels_, message);
    TBasicObjOptions::setSEContourUpdateOnlyOnChange(onlyOnChange_);
    TBasicObjOptions::setSEContourDoLowResSpeedup(speedup_);
    TBasicObjOptions::setContourUseGPUAcceleration(gpu_);
  }
  TContourOptionsScope(const TContourOptionsScope&) = delete;
  TContourOptionsScope& operator=(const TContourOptionsScope&) = delete;

 private:
  int minPixels_;
  bool onlyOnChange_, speedup_, gpu_;
};

}  // namespace ky::contour_test
