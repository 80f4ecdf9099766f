// Rows of an LP tableau: one constraint each, a sparse list of coefficients over the LP
// variables, a right-hand side, the index of the row's own slack variable, the index of its
// present basic variable and its marginal cost after a solve. What a row constrains is told
// by its TLPConstraint. Each coefficient (TLPTabEle) is linked both into its row (ascending
// column) and into its variable's column (ascending row, see TLPTableau::RebuildColumns).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TKyDVector;
class TKyStream;
class TLPTableau;
class TLPTabRow;
class TLPVariable;
class TSubDataLineSource;

// One coefficient of the tableau.
class TLPTabEle {
 public:
  TLPTabEle(int column, double value, TLPTabRow* row) : Column(column), Value(value), Row(row) {}
  virtual ~TLPTabEle() = default;
  TLPTabEle(const TLPTabEle&) = delete;
  TLPTabEle& operator=(const TLPTabEle&) = delete;

  // int32 column, double value.
  virtual void SaveToStream(TKyStream& stream) const;

  int Column;
  double Value;
  TLPTabRow* Row;
  TLPTabEle* NextInColumn = nullptr;
  TLPTabEle* PrevInColumn = nullptr;
  TLPTabEle* PrevInRow = nullptr;
  TLPTabEle* NextInRow = nullptr;
};

// What a row constrains: a kind, the case element concerned, an object of the element's
// setting and the security-constrained case the row stands for (or none).
class TLPConstraint {
 public:
  TLPConstraint(int kind, TKyObject* element, TKyObject* referenceElement,
                const void* contingencyViolation)
      : kind_(static_cast<std::uint8_t>(kind)), element_(element),
        referenceElement_(referenceElement), contingencyViolation_(contingencyViolation) {}
  virtual ~TLPConstraint() = default;

  virtual void Describe(std::string& text) const;
  virtual void MarkUnenforceable() {}
  // The stored key: kind, two integers, a text and a name (the contingency's in the OPF).
  virtual void GetKey(int& kind, int& first, int& second, std::string& text,
                      std::string& name) const;
  // Coefficients of this row at or below the threshold are left out of the filtered columns
  // of variables of the kind.
  virtual double CoefficientThreshold(int variableKind) const;

  int Kind() const { return kind_; }
  TKyObject* Element() const { return element_; }
  TKyObject* ReferenceElement() const { return referenceElement_; }
  const void* ContingencyViolation() const { return contingencyViolation_; }
  // A row read from a stream gets its violation back once the violations are read.
  void SetContingencyViolation(const void* violation) { contingencyViolation_ = violation; }

 private:
  std::uint8_t kind_;
  TKyObject* element_;
  TKyObject* referenceElement_;
  const void* contingencyViolation_;
};

// The class that names the coefficient SUBDATA block of a row ("LPBasisMatrix", pretty name
// "LP Basis Matrix", path "OPF"); it has no fields of its own.
class TOPFCNAin {
 public:
  static const TKyObjectClass& StaticClass();
};

class TLPTabRow : public TKyObject {
 public:
  TLPTabRow(TLPTableau* tableau, bool flag1, double rightHandSide,
            std::unique_ptr<TLPConstraint> constraint);
  ~TLPTabRow() override;

  // "LPTabRow": the row fields of the field protocol.
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Overridable ----
  // A plain constraint of the kind without references.
  virtual std::unique_ptr<TLPConstraint> CreateConstraint(int kind, int first, int second,
                                                          const std::string& text);
  // The row record of the stream version.
  virtual void SaveToStream(TKyStream& stream, int version) const;
  // The name, or the row number right-aligned in 5 characters.
  virtual std::string GetName() const;
  virtual void SetName(const std::string& text) { name_ = text; }
  // The constrained quantity (0 in the base class).
  virtual double Evaluate();

  // Reads a row record into this (new) row; False with the reason for a short or damaged
  // record or an element count beyond the bytes left.
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);

  // ---- Elements ----
  TLPTabEle* FirstElement() const { return first_; }
  TLPTabEle* LastElement() const { return last_; }
  int ElementCount() const { return count_; }
  // The coefficient of the column; 0 with Missing set when the row has none.
  double Coefficient(int column, bool& missing) const;
  double Coefficient(int column) const {
    bool missing = false;
    return Coefficient(column, missing);
  }
  // The coefficient in the column of row K's basic variable (0 when none).
  double BasisEntry(int k) const;
  // Replaces the value of the column's element or links in a new one in column order.
  int InsertSorted(int column, double value);
  // Links a new element after After (at the head when null) and returns it.
  TLPTabEle* InsertAfter(TLPTabEle* after, int column, double value);
  // Appends an element at the end of the row.
  TLPTabEle* Append(int column, double value);
  // Writes each element's value at its column into Vec (1-based), zeroing the first
  // VariableCount entries first when Zero.
  void FillDense(bool zero, TKyDVector* vec) const;

  // ---- Basis and constraint state ----
  TLPVariable* BasicVariableObject() const;
  bool SlackViolating() const;
  bool SlackViolatingAbove() const;
  bool SlackViolatingBelow() const;
  bool IsBinding(bool countViolating) const;
  void RefreshRightHandSide() { rhs_ = Evaluate(); }

  int SlackIndex() const { return slackIndex_; }
  void SetSlackIndex(int index) { slackIndex_ = index; }
  int RowNumber() const { return rowNumber_; }
  void SetRowNumber(int number) { rowNumber_ = number; }
  int BasicVariable() const { return basicVariable_; }
  void SetBasicVariable(int index) { basicVariable_ = index; }
  bool Flag1() const { return flag1_ != 0; }
  bool Flag2() const { return flag2_ != 0; }
  void SetFlag1(bool value) { flag1_ = value ? 1 : 0; }
  void SetFlag2(bool value) { flag2_ = value ? 1 : 0; }
  double RightHandSide() const { return rhs_; }
  void SetRightHandSide(double value) { rhs_ = value; }
  double WorkingRightHandSide() const { return workingRhs_; }
  TLPConstraint* Constraint() const { return constraint_.get(); }
  double MarginalCost() const { return marginalCost_; }
  void SetMarginalCost(double value) { marginalCost_ = value; }
  TLPTableau* Tableau() const { return tableau_; }
  void SetTableau(TLPTableau* tableau) { tableau_ = tableau; }
  const std::string& Name() const { return name_; }

  // ---- Field protocol ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool AcceptsSubData(const TKyObjectClass& cls) const override;

  // ---- SUBDATA "LPBasisMatrix" ----
  // The coefficients as "<column><delimiter><value><delimiter>" lines; nothing when the
  // tableau has no variables.
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;
  // Inserts the coefficients of the lines up to "</SUBDATA>" (a zero value adds nothing);
  // short and malformed lines are logged and skipped. False when the source ends first.
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  friend class TLPTableau;
  void Link(TLPTabEle* element, TLPTabEle* after);
  void FreeElements();

  int slackIndex_ = 0;
  std::string name_;
  int rowNumber_ = 0;
  int basicVariable_ = 0;
  TLPTabEle* first_ = nullptr;
  TLPTabEle* last_ = nullptr;
  int count_ = 0;
  std::uint8_t flag1_ = 0;
  std::uint8_t flag2_ = 0;
  double rhs_ = 0;
  double workingRhs_ = 0;
  std::unique_ptr<TLPConstraint> constraint_;
  double marginalCost_ = 0;
  TLPTableau* tableau_;
};

}  // namespace ky
