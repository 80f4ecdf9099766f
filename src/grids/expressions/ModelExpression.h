// Model expressions: named values of a whole case, either a formula over up to eight fields
// of particular case objects, or a one- or two-dimensional lookup table read with one or
// two such fields. Custom expressions, filter conditions and others read a model expression
// by its name through the case (IKyObjectDataModel::ModelExpressionValue).
//
// A model expression is a custom expression whose object type holds its name and whose
// variables are TVariableObjects naming an object (its pending text, while the object is
// not found yet during a load, in Text) and a field. It subscribes to the objects its
// variables point to and drops the variables of an object that goes away. Each case owns one
// list of them (TCustomExpressionObjectList); auxiliary files read and write them as object
// type "ModelExpression" with the SUBDATA block "LookupTable".
//
// A variable's field is read as text and taken as a single-precision number (a text that is
// no number, a blank too, reads 0 and stays valid).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "grids/expressions/CustomExpression.h"
#include "grids/expressions/LookupTable.h"

namespace ky {

class TKyDataModel;

inline constexpr std::uint8_t KyExpressionStyleFormula = 0;
inline constexpr std::uint8_t KyExpressionStyleLookup = 1;
// Case-file versions above this one carry the model expressions.
inline constexpr int KyVersionModelExpressions = 104;

class TCustomExpressionObject : public TCustomExpression, public IReferenceNotificationSubscriber {
 public:
  TCustomExpressionObject(std::string name, TKyDataModel* model);
  ~TCustomExpressionObject() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  // The value of the case as it stands; the object argument is not used.
  TKyExpressionValue Evaluate() const;
  TKyExpressionValue Evaluate(const TKyObject& object) const override;
  // The value as fixed-point text, "Circular Reference", or empty when not valid.
  std::string FormatValue(int width, int decimals) const;

  std::uint8_t Style() const { return style_; }
  void SetStyle(std::uint8_t style) { style_ = style; }
  TLookupTable& Table() { return table_; }
  const TLookupTable& Table() const { return table_; }
  TKyDataModel* Model() const { return model_; }

  // Sets variable I to read the field of the object (null keeps the pending text).
  void SetObjectVariable(int i, const TKyObject* object, std::uint16_t fieldType, int location,
                         std::string pendingText = {});
  void CopyDefinitionTo(TCustomExpressionObject& target) const;
  void ClearDefinition();
  void AssignExpression(const TCustomExpression& source, TKyGenericDataModel* model) override;
  // Frees the variables that read the object; whether any variable reads it.
  void DropVariablesOf(const TKyObject* object);
  bool RefersTo(const TKyObject* object) const;
  // Variables without an object look their pending text up in the case; those still
  // without an object are freed.
  void ResolvePendingObjects();

  void ElementFreed(TKyPersistentObject* controller) override;

  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  bool AcceptsSubData(const TKyObjectClass& cls) const override;

  // The case-file record (without the list's count).
  void SaveToStream(TKyStream& stream, int version) const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  bool FetchVariables(const TKyObject& object, std::vector<double>& numbers,
                      std::vector<std::string>& texts) const override;
  bool UsesFormula() const override { return style_ != KyExpressionStyleLookup; }
  bool RequiresFormula() const override { return false; }

 private:
  friend class TCustomExpressionObjectList;

  TVariableObject* ObjectVariable(int i) const;
  void Rename(const std::string& name);
  void SetWhoAmI(int i, const std::string& text);
  void SetVariableField(int i, const std::string& text);
  // The trimmed text of the variable's field on its object; false without an object.
  bool ReadVariableText(int i, std::string& text, bool& circular) const;
  void Watch(const TKyObject* object);

  std::uint8_t style_ = KyExpressionStyleFormula;
  TLookupTable table_;
  TKyDataModel* model_;
};

class TCustomExpressionObjectList : public TCustomExpressionBaseList {
 public:
  explicit TCustomExpressionObjectList(TKyDataModel* model) : model_(model) {}

  TKyDataModel* Model() const { return model_; }
  TCustomExpressionObject* Item(int index) const;
  // The first expression of that name without regard to case; null when none.
  TCustomExpressionObject* FindByName(std::string_view name) const;
  TCustomExpressionObject* FindOrCreate(std::string_view name, bool create, bool& created);
  TKyExpressionValue ValueByName(std::string_view name) const;
  std::string TextByName(std::string_view name, int width, int decimals) const;
  void ResolvePendingObjects();
  void DropVariablesOf(const TKyObject* object);
  bool RefersTo(const TKyObject* object) const;

  // While set (auxiliary loads), objects not found are kept as pending texts.
  bool Deferred() const { return deferred_ > 0; }
  void BeginDeferred() { ++deferred_; }
  void EndDeferred() { if (deferred_ > 0) --deferred_; }

  // Told of every rename (old name, new name); the case passes it to the filters and the
  // model conditions.
  std::function<void(const std::string&, const std::string&)> OnRenamed;

  // The case-file block: count, then the records.
  void SaveToStream(TKyStream& stream, int version) const;
  // Appends the records read, then resolves the pending objects; false with the reason when
  // the block is damaged.
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);

 private:
  TKyDataModel* model_;
  int deferred_ = 0;
};

}  // namespace ky
