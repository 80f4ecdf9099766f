// Bus group calculated fields: a named aggregate (minimum, maximum, sum, average, median,
// variance, standard deviation or count) of one numeric field of the elements linked to a
// group object (the buses of an area, the generators of a zone ...), optionally only over
// the elements that pass the field's own advanced filter. Every data object that is of the
// element type or links it shows calculated field n as field 1436 "BGCalcField" at location n.
//
// The calculated fields live in one process-wide list (TBGCalculatedFieldList, installed as
// the program's IKyBGCalculatedFieldList); the case file stores them and auxiliary files read
// and write them as object type "BGCalculatedField", keyed by name. Every field the record
// does not answer itself is its filter's (FilterLogic, FilterPre, the SUBDATA "Condition").
//
// A calculation keeps its work lists to itself, so several threads may calculate at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyDataObject.h"
#include "objects/KyObject.h"

namespace ky {

class TFilter;
class TKyGenericDataModel;
class TKyStream;

inline constexpr std::uint16_t KyFieldTypeFilterName = 659;
inline constexpr std::uint16_t KyFieldTypeBGCalcFieldOperation = 1439;
inline constexpr std::uint16_t KyFieldTypeBGCalcFieldUseAbsolute = 1440;
inline constexpr std::uint16_t KyFieldTypeBGCalcFieldBlankEntries = 1441;

enum class TBGCalcOperation : std::uint8_t {
  Minimum, Maximum, Sum, Average, Median, Variance, StdDev, Count,
};
inline constexpr std::uint8_t KyBlankEntriesAsZeros = 0;
inline constexpr std::uint8_t KyBlankEntriesIgnore = 1;

// Case-file versions: the element type is stored above 115, the filter's name and type
// lead its record from 125 on, the filter flag above 194, Count fields from 199 on.
inline constexpr int KyVersionCalcFieldElementType = 116;
inline constexpr int KyVersionCalcFieldFilterHead = 125;
inline constexpr int KyVersionCalcFieldUseFilter = 195;
inline constexpr int KyVersionCalcFieldCount = 199;

struct TBGCalcResult {
  double Value = 0;
  bool IsInteger = false;
  bool Valid = false;
};

class TBGCalculatedField : public TKyObject, public IKyBGCalculatedField {
 public:
  TBGCalculatedField(std::string_view name, TKyGenericDataModel* model,
                     const TKyObjectClass* elementClass);
  ~TBGCalculatedField() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  TBGCalcResult Calculate(const TKyObject& group) const;
  // Empty when not valid; an integer result right-aligned in the width.
  std::string FormatValue(const TKyObject& group, int width, int decimals) const;
  // The value, rounded when it is an integer.
  bool ValueOf(const TKyObject& group, double& value) const;

  // ---- IKyBGCalculatedField ----
  const TKyObjectClass* GetObjectClass() const override { return elementClass_; }
  std::u16string GetCaption() const override;
  std::string GetText(const TKyObject& object, int width, int decimals) const override {
    return FormatValue(object, width, decimals);
  }
  bool GetValue(const TKyObject& object, double& value) const override { return ValueOf(object, value); }

  // ---- Definition ----
  const std::string& Name() const { return name_; }
  void SetName(std::string_view name);
  TKyGenericDataModel* Model() const { return model_; }
  // The case the field works on: the fields are the program's and outlive the case that read
  // them, which lets go of them when it is freed (none until another case takes them).
  void SetModel(TKyGenericDataModel* model) { model_ = model; }
  const TKyObjectClass* ElementClass() const { return elementClass_; }
  void SetElementClass(const TKyObjectClass* cls) { elementClass_ = cls; }
  TFilter& Filter() const { return *filter_; }
  bool UseFilter() const { return useFilter_; }
  void SetUseFilter(bool value) { useFilter_ = value; }
  void SetField(std::uint16_t fieldType, int location) {
    fieldType_ = fieldType;
    fieldLocation_ = location;
  }
  std::uint16_t FieldType() const { return fieldType_; }
  int FieldLocation() const { return fieldLocation_; }
  TBGCalcOperation Operation() const { return operation_; }
  void SetOperation(TBGCalcOperation operation) { operation_ = operation; }
  bool UseAbsolute() const { return useAbsolute_; }
  void SetUseAbsolute(bool value) { useAbsolute_ = value; }
  std::uint8_t BlankEntries() const { return blankEntries_; }
  void SetBlankEntries(std::uint8_t value) { blankEntries_ = value; }

  // ---- Field protocol ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  std::string whoAmI(int style, int width) const override;

  // ---- Case file ----
  bool SaveToStream(TKyStream& stream, int version) const;
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  // The elements the group aggregates; false when the group links none of the class.
  std::vector<TKyObject*> Elements(const TKyObject& group) const;

  std::string name_;
  TKyGenericDataModel* model_;
  const TKyObjectClass* elementClass_;
  bool useFilter_ = true;
  std::unique_ptr<TFilter> filter_;
  std::uint16_t fieldType_ = 0;
  int fieldLocation_ = 0;
  bool useAbsolute_ = false;
  TBGCalcOperation operation_ = TBGCalcOperation::Minimum;
  std::uint8_t blankEntries_ = KyBlankEntriesAsZeros;
};

// The classes a calculated field may aggregate in a model: the types its object types relate
// to, and its default type.
std::vector<const TKyObjectClass*> KyLinkableObjectClasses(const TKyGenericDataModel& model);

class TBGCalculatedFieldList : public IKyBGCalculatedFieldList {
 public:
  int Count() const override { return static_cast<int>(items_.size()); }
  const IKyBGCalculatedField* Items(int index) const override { return Item(index); }
  TBGCalculatedField* Item(int index) const;
  // Compared trimmed and upper-cased; null when none.
  TBGCalculatedField* FindByName(std::string_view name) const;
  TBGCalculatedField* Add(std::unique_ptr<TBGCalculatedField> field);
  bool Remove(const TBGCalculatedField* field);
  void Clear() { items_.clear(); }

  // Below version 199 the Count fields are left out.
  void SaveToStream(TKyStream& stream, int version) const;
  // Appends the fields read; false with the reason when the block is damaged.
  bool LoadFromStream(TKyGenericDataModel& model, TKyStream& stream, int version,
                      std::string* errorText);

 private:
  std::vector<std::unique_ptr<TBGCalculatedField>> items_;
};

// The installed list of the program (null when none is installed or it is of another kind).
TBGCalculatedFieldList* KyProgramCalculatedFields();

}  // namespace ky
