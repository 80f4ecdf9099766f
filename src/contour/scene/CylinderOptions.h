// The stacks of coloured cylinder slices standing on the 3D objects of one kind: a stack
// option per kind of 3D object with its ordered slices, each slice one numeric field of the
// object's case element, its height the field's value times the option's scalar. The 3D
// oneline owns the option list and applies it to every graph object before drawing it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class T3DCylinderObjectOption;
class T3DGraphObject;
class TKyRecordReader;
class TKyRecordWriter;

// The highest field type a slice may name; others read as 0.
inline constexpr int KyStackFieldTypeLimit = 3335;
// The oneline format index from which each stored slice position carries a presence byte.
inline constexpr int KyStackPresenceFormatIndex = 87;

// Percent transparency and alpha; alphas outside 0..255 are clamped.
std::uint8_t TransparencyToAlpha(double percent);
int AlphaToTransparency(std::uint8_t alpha);

class T3DCylinderSlice : public TKyObject {
 public:
  T3DCylinderSlice(T3DCylinderObjectOption* stack, std::int32_t color, std::int32_t location, std::uint16_t fieldType,
                   bool enabled);
  static const TKyObjectClass& ClassInfo();
  const TKyObjectClass& Class() const override { return ClassInfo(); }
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  // A file's values were applied: the stack tells its owner.
  void AfterValuesApplied() override;

  T3DCylinderObjectOption* Stack;
  bool Enabled;
  std::uint16_t FieldType;
  std::int32_t FieldLocation;
  std::int32_t Color;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// What kind of 3D object an option is for: its name, the class of case elements whose fields
// the slices show (the field source) and the test of a graph object's kind.
struct T3DObjectKind {
  std::string Name;
  const TKyObjectClass* FieldSource = nullptr;
  std::function<bool(const T3DGraphObject&)> IsInstance;
};

class T3DCylinderObjectOption : public TKyObject {
 public:
  explicit T3DCylinderObjectOption(T3DObjectKind kind);
  static const TKyObjectClass& ClassInfo();
  const TKyObjectClass& Class() const override { return ClassInfo(); }
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;

  // Appends a slice, or an empty position for field type 0.
  void AddSlice(bool enabled, std::uint16_t fieldType, std::int32_t color, std::int32_t location);
  void AddSliceObject(std::unique_ptr<T3DCylinderSlice> slice);
  void ClearSlices() { slices_.clear(); }
  int IndexOfSlice(const T3DCylinderSlice* slice) const;
  int SliceCount() const { return static_cast<int>(slices_.size()); }
  T3DCylinderSlice* GetSlice(int index) const;
  void SetSliceCount(int min, int max);
  T3DCylinderSlice* GetOrCreateSlice(int index, bool& created);
  const std::string& GetObjectTypeName() const { return kind_.Name; }
  const T3DObjectKind& Kind() const { return kind_; }
  void ApplyToGraphObject(T3DGraphObject& graph) const;
  // A file's values were applied to the stack or one of its slices: Changed runs.
  void AfterValuesApplied() override;

  // What the owner of the stack does after a file changed it (none: nothing).
  std::function<void()> Changed;
  bool Enabled = true;
  float HeightScalar = 1.0F;
  std::uint8_t Alpha = 255;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  T3DObjectKind kind_;
  std::vector<std::unique_ptr<T3DCylinderSlice>> slices_;
};

class T3DCylinderObjectOptionList {
 public:
  T3DCylinderObjectOption* AddOption(T3DObjectKind kind);
  T3DCylinderObjectOption* FindOptionByName(const std::string& name) const;
  // The first option whose kind the object is applies its stack.
  void ApplyToGraphObject(T3DGraphObject& graph) const;
  void WriteToStream(TKyRecordWriter& writer, int formatIndex) const;
  // Version: the file's version code.
  bool ReadFromStream(TKyRecordReader& reader, std::int32_t version);
  int Count() const { return static_cast<int>(options_.size()); }
  T3DCylinderObjectOption* Option(int index) const { return options_[static_cast<std::size_t>(index)].get(); }

 private:
  std::vector<std::unique_ptr<T3DCylinderObjectOption>> options_;
};

// Field types of the two object types.
inline constexpr std::uint16_t KyStackFieldObjectType = 469;
inline constexpr std::uint16_t KyStackFieldEnabled = 2577;
inline constexpr std::uint16_t KyStackFieldTransparency = 1709;
inline constexpr std::uint16_t KyStackFieldScalar = 1486;
inline constexpr std::uint16_t KyStackFieldPriority = 2578;
inline constexpr std::uint16_t KyStackFieldVariableName = 655;
inline constexpr std::uint16_t KyStackFieldColor = 485;

}  // namespace ky
