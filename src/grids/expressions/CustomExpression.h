// Custom expressions: user formulas over up to eight variables x1 ... x8, defined for one
// object type, that every object of that type shows as one more field (field type 436
// "CustomExpression", location n = the (n+1)-th expression of the type). A variable reads a
// field of the object being evaluated, or names a model expression of the object's case
// (TVariableObject, evaluated through the data model).
//
// All custom expressions live in one process-wide list (TCustomExpressionList, installed
// as the program's IKyCustomExpressionList); the case file stores them and auxiliary files
// read and write them as object type "CustomExpression", keyed by the object type, ":" and
// the expression's number within its type ("Bus:2").
//
// Value slots are per evaluation, so several threads may evaluate one expression at a time.
// Re-entering an expression while its variables are fetched (on the same thread) makes it
// invalid and shows "Circular Reference". A result that is NaN or infinite is invalid.
//
// Every change of an expression list recompiles every expression (RecompileAllExpressions);
// inside a TKyExpressionBatch (an auxiliary load, a case read) the recompilation waits for
// the end of the outermost batch and runs once.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grids/expressions/ExpressionParser.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyObject.h"
#include "objects/Variable.h"

namespace ky {

class TKyStream;
class TCustomExpressionBaseList;
class TKyGenericDataModel;

// Field types of expression records (ObjectType is the custom field descriptions' own).
inline constexpr std::uint16_t KyFieldTypeCustomExpressionString = 787;
inline constexpr std::uint16_t KyFieldTypeCustomExpressionStyle = 908;

inline constexpr int KyExpressionVariableCount = 8;
// Case-file versions: custom expressions are stored above 30, their names above 51 and
// model-expression references from 180 on.
inline constexpr int KyVersionCustomExpressions = 31;
inline constexpr int KyVersionCustomExpressionNames = 52;
inline constexpr int KyVersionExpressionReferences = 180;
// The most expressions of one object type that auxiliary data may make.
inline constexpr int KyMaxCustomExpressionsPerType = 1000;

// The text shown for an expression that re-entered itself.
inline constexpr std::string_view KyCircularReferenceText = "Circular Reference";

// The value of one evaluation.
struct TKyExpressionValue {
  long double Value = 0;
  bool Valid = false;
  bool Circular = false;
};

// Whether a field's value kind is numeric (real, integer or numeric range).
bool KyIsNumericField(std::uint16_t fieldType);
// A text row of an expression record's descriptor (its values handled by the record itself).
TKyFieldDef KyExpressionTextRow(std::uint16_t fieldType, int highest, int level);

// The identifier of an object in the program's key identifier choice (label, else the
// tagged key text with type name; the tagged secondary key text; the tagged key text).
std::string KyExpressionObjectIdentifier(const TKyObject& object);
// The identifier of a variable's object followed by the field's variable name in <VAR> tags.
std::string KyVariableObjectText(const TKyObject& object, std::uint16_t fieldType, int location);

// The descriptor of "CustomExpression" (and the base of the model expression's): the
// variables' captions carry their numbers, and creation from auxiliary data needs the formula.
class TCustomExpressionClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override;
  std::u16string objectNamePretty() const override;
  std::u16string objectPathPretty() const override;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  TSGFieldList NewRequiredFieldList() const override;
};

class TCustomExpression : public TKyObject {
 public:
  explicit TCustomExpression(std::string objectType);
  TCustomExpression(std::string formula,
                    std::array<std::unique_ptr<TVariable>, KyExpressionVariableCount> variables,
                    std::string objectType);
  ~TCustomExpression() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Compiles the formula over the defined variables; logs a parse error and keeps no
  // compiled form then (the expression has no value; an empty formula has the value 0).
  void Compile();
  // The value on the object (invalid for an object of another type).
  virtual TKyExpressionValue Evaluate(const TKyObject& object) const;
  int CountVariables() const;
  // Copies name, formula, object type and variables of another custom expression; a model
  // expression reference looks its object up again in the model by its tagged key text.
  virtual void AssignExpression(const TCustomExpression& source, TKyGenericDataModel* model);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Formula() const { return formula_; }
  void SetFormula(std::string formula);
  const std::string& ObjectType() const { return objectType_; }
  void SetObjectType(std::string objectType) { objectType_ = std::move(objectType); }
  // Variable I (1 to 8); null when unset.
  const TVariable* Variable(int i) const;
  TVariable* Variable(int i);
  // Replaces variable I (null clears it).
  void SetVariable(int i, std::unique_ptr<TVariable> variable);
  // True when the last evaluation found a circular reference.
  bool CircularReference() const { return circular_.load(std::memory_order_relaxed); }
  bool IsCompiled() const { return compiled_ != nullptr; }
  // The list that holds the expression; null outside a list.
  TCustomExpressionBaseList* Owner() const { return owner_; }

  // The case-file record (without the list's count).
  void SaveToStream(TKyStream& stream, int version) const;

  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // Why the formula cannot be used over the variables defined now: the parser's reason when
  // it does not compile (a syntax slip, an unknown variable or function), or that it is blank
  // where the expression requires one; empty when it can be used.
  std::string FormulaProblem() const;
  std::string AppliedValuesProblem(std::uint16_t& fieldType, int& location) const override;

 protected:
  // False where the expression takes no formula (a model expression of the lookup style).
  virtual bool UsesFormula() const { return true; }
  // False where a blank formula is a value of 0 (a model expression), true where the record
  // needs one (a custom expression).
  virtual bool RequiresFormula() const { return true; }
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

  // The variables' values for an evaluation on the object; false when one has none.
  virtual bool FetchVariables(const TKyObject& object, std::vector<double>& numbers,
                              std::vector<std::string>& texts) const;
  // Runs the compiled formula (0 without one); NaN and infinite results are invalid.
  TKyExpressionValue Run(const std::vector<double>& numbers,
                         const std::vector<std::string>& texts, bool valid) const;
  // Recompiles at once, or at the end of the open batch.
  void DefinitionChanged();
  void SetCircular(bool circular) const { circular_.store(circular, std::memory_order_relaxed); }
  // The variable text of field 655 and the setting of a variable from text.
  std::string VariableText(int i) const;
  void SetVariableFromText(int i, const std::string& text);

  // Marks the expression as being evaluated on this thread for its lifetime; Reentered
  // tells whether it already was.
  class TEvaluationGuard {
   public:
    explicit TEvaluationGuard(const TCustomExpression* expression);
    ~TEvaluationGuard();
    TEvaluationGuard(const TEvaluationGuard&) = delete;
    TEvaluationGuard& operator=(const TEvaluationGuard&) = delete;
    bool Reentered() const { return reentered_; }

   private:
    const TCustomExpression* expression_;
    bool reentered_;
  };

 private:
  friend class TCustomExpressionBaseList;

  std::string name_;
  std::string formula_;
  std::string objectType_;
  std::array<std::unique_ptr<TVariable>, KyExpressionVariableCount> variables_;
  std::unique_ptr<TKyCompiledFormula> compiled_;
  bool compileFailed_ = false;
  mutable std::atomic<bool> circular_{false};
  TCustomExpressionBaseList* owner_ = nullptr;
};

// A list that owns its expressions. Positions are 0-based; numbers within an object type
// 1-based; object types compare upper-cased.
class TCustomExpressionBaseList {
 public:
  TCustomExpressionBaseList();
  virtual ~TCustomExpressionBaseList();
  TCustomExpressionBaseList(const TCustomExpressionBaseList&) = delete;
  TCustomExpressionBaseList& operator=(const TCustomExpressionBaseList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TCustomExpression* Items(int index) const;
  int IndexOf(const TCustomExpression* expression) const;
  // Appends, then recompiles every expression (or marks the batch).
  TCustomExpression* Add(std::unique_ptr<TCustomExpression> expression);
  void Delete(int index);
  // The position it had; -1 and no change when it is not in the list.
  int Remove(TCustomExpression* expression);
  // Deletes from the last to the first.
  void Clear();
  void CompileAll();

  TCustomExpression* FirstOfObjectType(std::string_view objectType) const;
  int CountOfObjectType(std::string_view objectType) const;
  // Null when the type has fewer than N expressions.
  TCustomExpression* FindByObjectTypeAndNumber(std::string_view objectType, int n) const;
  // 1 + the number of expressions of the same type before it.
  int NumberWithinType(const TCustomExpression* expression) const;
  std::string GetObjectTypeAt(int index) const;
  // Key: an object type, ":" and a number ("Bus:2"; no number or no ":" reads 0).
  TCustomExpression* FindByKey(std::string_view key) const;
  // With Create, appends blank expressions of the type until it has N and answers the N-th
  // (Created then true); refuses (null) N below 1 or above KyMaxCustomExpressionsPerType.
  TCustomExpression* FindOrCreateByKey(std::string_view key, bool create, bool& created);

  // The case-file block: count, then the records.
  void SaveToStream(TKyStream& stream, int version) const;
  // Appends the records read (the caller clears first); false with the reason when the
  // block is damaged (the expressions read before the damage stay).
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);

 protected:
  std::vector<std::unique_ptr<TCustomExpression>> items_;
};

// The program's custom expressions: the list and the field services of field 436.
class TCustomExpressionList : public TCustomExpressionBaseList, public IKyCustomExpressionList {
 public:
  std::u16string FieldCaption(std::string_view objectTypeName, int location,
                              int& highestLocation) const override;
  std::u16string FieldHeader(std::string_view objectTypeName, int location) const override;
  std::string FieldText(const TKyObject& object, int location, int width,
                        int decimals) const override;
  double FieldValue(const TKyObject& object, int location, bool& valid) const override;
  // Deletes every expression whose object type the model does not know.
  void RemoveUnknownObjectTypes(const TKyGenericDataModel& model);
};

// The installed list of the program (null when none is installed or the installed one is
// of another kind).
TCustomExpressionList* KyProgramCustomExpressions();

// Compiles every expression of every live list (the program's custom expressions and the
// model expressions of every case), or, inside a batch, marks that this is to be done at
// its end.
void RecompileAllExpressions();

// Holds recompilations back for its lifetime; the outermost batch recompiles once at its end
// when anything asked for it.
class TKyExpressionBatch {
 public:
  TKyExpressionBatch();
  ~TKyExpressionBatch();
  TKyExpressionBatch(const TKyExpressionBatch&) = delete;
  TKyExpressionBatch& operator=(const TKyExpressionBatch&) = delete;
};

// Whether interactive edits are being made (false while auxiliary or option data are put
// into objects): model expression renames check names only while it is set.
bool KyInteractiveEdit();
// Clears the flag for its lifetime.
class TKyNonInteractiveEdit {
 public:
  TKyNonInteractiveEdit();
  ~TKyNonInteractiveEdit();
  TKyNonInteractiveEdit(const TKyNonInteractiveEdit&) = delete;
  TKyNonInteractiveEdit& operator=(const TKyNonInteractiveEdit&) = delete;
};

}  // namespace ky
