// LP variables: the columns of an LP tableau (LPTableau.h) and their piecewise-linear
// convex costs.
//
// A variable's cost is a chain of cost segments in ascending order along its axis, each
// starting where the previous one ends; the segment ends are the variable's breakpoints and
// the outermost ones its limits. With segments 0..c-1, breakpoint 0 is the minimum of
// segment 0, breakpoint k (0 < k < c) the minimum of segment k and breakpoint c the maximum
// of segment c-1. Segments marked artificial carry penalty slopes beyond the real limits, so
// that a variable can always move and a limit that cannot be held shows as a variable lying
// in an artificial segment. A minimum of -1e10 and a maximum of 1e10 stand for minus and
// plus infinity.
//
// The breakpoint index of a variable is the segment that holds its value (0..c-1) or, at a
// breakpoint, the breakpoint's number (0..c). The simplex reads and moves variables only
// through the operations of this class; values are in LP units, shown times DisplayScale
// after adding the display offset.
//
// TLPVariables is the owning list of a tableau's variables (LPVariables.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TKyStream;
class TLPTabEle;
class TLPVariable;
class TLPVariableKey;
class TLPVariableKeyList;
class TLPVariables;
class TSubDataLineSource;

// The kind of the slack variable of a row.
inline constexpr std::uint8_t KyLPKindSlack = 21;
// Segment ends at or beyond these magnitudes stand for infinity.
inline constexpr double KyLPInfinity = 1e10;
// The newest version of the LP streams (7: area keys with an island bus keep it).
inline constexpr int KyLPStreamVersion = 7;

// One cost segment of a variable: the slope per unit from Minimum to Maximum.
class TLPVariableCostSegment : public TKyObject {
 public:
  TLPVariableCostSegment(TLPVariable* owner, bool artificial, bool lowerSide, double cost,
                         double minimum, double maximum)
      : cost_(cost), minimum_(minimum), maximum_(maximum), artificial_(artificial),
        lowerSide_(lowerSide), owner_(owner) {}

  // "LPVariableCostSegment": fields 264 cost, 716 minimum, 717 maximum, 727 artificial.
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  double Cost() const { return cost_; }
  double Minimum() const { return minimum_; }
  double Maximum() const { return maximum_; }
  double Width() const { return maximum_ - minimum_; }
  bool Artificial() const { return artificial_; }
  // On an artificial segment: it lies below the real range.
  bool LowerSide() const { return lowerSide_; }
  TLPVariable* Owner() const { return owner_; }

  void SetCost(double cost) { cost_ = cost; }
  void SetMinimum(double value) { minimum_ = value; }
  void SetMaximum(double value) { maximum_ = value; }
  void SetArtificial(bool value) { artificial_ = value; }
  void SetLowerSide(bool value) { lowerSide_ = value; }

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  double cost_;
  double minimum_;
  double maximum_;
  bool artificial_;
  bool lowerSide_;
  TLPVariable* owner_;
};

// The layout of a variable's stored element key, by element code and stream version: 0
// nothing, 1 one integer, 2 one text, 3 one integer and a text, 4 two integers and a text.
// Code 81 (an area with its island bus) has layout 4 from version 7 on; before, the island
// bus was not stored.
int KyLPKeyLayout(int code, int version = KyLPStreamVersion);

class IKyObjectDataModel;
class TLPSolutionTraceList;

// The column header of the trace value field at Location: the field's header followed by the
// number, then, for a recorded step, the step's name and its leaving and entering indices.
std::u16string LPTraceValueHeader(const std::u16string& header, int location, const TLPSolutionTraceList* trace);
// Where the variable type finds the trace its trace value columns are headed by (the LP a
// model shows); none set or none answered: the headers carry the number only.
using TLPTraceHeaderSource = const TLPSolutionTraceList* (*)(const IKyObjectDataModel* model);
void SetLPTraceHeaderSource(TLPTraceHeaderSource source);

class TLPVariable : public TKyObject {
 public:
  // No segments, master index -1, value Value (through SetValue), row coefficient 0,
  // eligible, not positioned in a basis, free to move both ways.
  TLPVariable(TLPVariables* owner, std::uint8_t kind, std::uint8_t code, TKyObject* element,
              int index, double value);
  ~TLPVariable() override;

  // "LPVariable" (pretty name "LP Variable", path "OPF").
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // The values shown are the tableau's (its costs those of the cost segments, which the
  // record's SUBDATA block gives after its values): a file's value the variable does not take
  // is passed over.
  bool PassesOverRefusedFileValue(std::uint16_t fieldType, int location, std::string_view value) const override;

  // ---- Streams ----
  // The variable record of the stream version (0..6).
  virtual bool SaveToStream(TKyStream& stream, int version, int extra) const;
  // Reads a record written by SaveToStream into this (new) variable and repairs an
  // out-of-range breakpoint index. False with the reason for a short or damaged record.
  bool LoadFromStream(TKyStream& stream, int version, IKyObjectDataModel* model,
                      std::string* errorText);

  // ---- Keys ----
  // The key this variable makes for a key list at position Index; none in the base class.
  virtual std::unique_ptr<TLPVariableKey> CreateKey(TLPVariableKeyList& list, int index) const;
  // The case object an element key names (SubElement receives its second object); none in
  // the base class.
  virtual TKyObject* FindKeyedObject(IKyObjectDataModel* model, int code, int first,
                                     int second, const std::string& text,
                                     TKyObject*& subElement) const;
  // The element key: its code, two integers and a text (all zero and empty here).
  virtual void GetKey(int& code, int& first, int& second, std::string& text) const;
  // Three-way comparison of a stored key with this variable's key (kind, code, first,
  // second, then the text without regard to ASCII case): 1 when the key sorts before the
  // variable, -1 after it, 0 equal.
  int CompareKey(int kind, int code, int first, int second, const std::string& text) const;

  // ---- Position along the axis ----
  // Sets the rooms and may-move flags (see the class comment of ComputeRooms in the
  // source) and returns the rooms.
  virtual void ComputeRooms(double& roomUp, double& roomDown);
  void ComputeRooms();
  virtual void SetValue(double value);
  virtual int GetBreakPoint() const { return breakPoint_; }
  virtual void SetBreakPoint(int index) { breakPoint_ = index; }
  // Finds the segment (or, within Tolerance, the breakpoint) of Value: sets the breakpoint
  // index and the at-breakpoint flag, returns the breakpoint's value when at one, else
  // Value. A value below the first breakpoint by more than the tolerance gives -1.
  virtual double LocateBreakPoint(double value, double tolerance);
  // At a breakpoint between two artificial segments the value steps 1e-8 into the lower
  // one (True); the at-breakpoint flag is cleared in every case.
  bool StepOffBreakPoint();
  // Minimum of segment 0 for K <= 0, the maximum of the last segment for K >= count, the
  // minimum of segment K otherwise; 0 without segments.
  double BreakPointValue(int k) const;

  // ---- Segments and costs ----
  virtual void AddSegment(bool artificial, bool lowerSide, double cost, double minimum,
                          double maximum);
  int SegmentCount() const { return static_cast<int>(segments_.size()); }
  // Null outside 0..count-1.
  TLPVariableCostSegment* GetSegment(int k) const;
  double SegmentCost(int k) const;
  void ClearSegments();
  // The slope of the segment at the breakpoint index (the last one beyond it); the own
  // cost without segments.
  virtual double CurrentCost() const;
  virtual void SetCurrentCost(double cost);
  virtual double CostUp() const;
  // For a nonbasic variable at a breakpoint the slope of the segment below it.
  virtual double CostDown() const;
  // The convex cost at the present value measured from the start of the real range (the
  // first non-artificial segment). A breakpoint index outside the segments sets Status to
  // 4, is logged and clamped, and costs 0.
  double VariableCost(int& status);

  // ---- Limits ----
  virtual double RealMinimum(bool skipArtificial) const;
  virtual double RealMaximum(bool skipArtificial) const;
  void RealLimits(double& minimum, double& maximum) const;
  void RealRooms(double& toMax, double& toMin) const;
  void FirstLastReal(int& first, int& last) const;
  double RaiseLowerLimit(double d);
  double LowerUpperLimit(double d);
  double MinSegmentWidth(bool positiveOnly, bool& hasZeroWidth) const;
  bool IsViolating() const;
  double Violation(bool scaled, double& penalty) const;
  bool AtMax(bool strict) const;
  bool AtMin(bool strict) const;
  // Marks the artificial segments that lie below the real range as lower-side ones.
  void DeriveLowerSideFlags();

  // ---- Names and display ----
  // The name when set, else the description, else the index in 5 characters.
  std::string GetName() const;
  virtual void SetName(const std::string& text) { name_ = text; }
  const std::string& Name() const { return name_; }
  virtual void Describe(int kind, TKyObject* element, TKyObject* subElement, int code,
                        std::string& text) const;
  virtual double DisplayScale() const { return 1.0; }
  virtual int LogDecimals(int decimals) const;
  virtual double OptimalityTolerance(double tolerance) const { return tolerance; }
  double DisplayValue(double x) const { return DisplayScale() * (x + offset_); }
  double FromDisplay(double y) const { return y / DisplayScale() - offset_; }
  double OffsetValue(double x) const { return x + offset_; }
  // Moves the value, the start value and every segment by D; the offset shrinks by D, so
  // every shown value stays.
  void Shift(double d);

  // ---- Slaves ----
  bool IsSlave() const { return master_ != nullptr; }
  int SlaveCount() const { return static_cast<int>(slaves_.size()); }
  TLPVariable* GetSlave(int k) const;
  TLPVariable* Master() const { return master_; }
  void AddSlave(TLPVariable* slave);

  // ---- State ----
  double Value() const { return value_; }
  double Cost() const { return cost_; }
  void SetCost(double cost) { cost_ = cost; }
  bool AtBreakPoint() const { return atBreakPoint_; }
  void SetAtBreakPoint(bool value) { atBreakPoint_ = value; }
  int Index() const { return index_; }
  float StartValue() const { return startValue_; }
  void SetStartValue(float value) { startValue_ = value; }
  float Offset() const { return offset_; }
  void SetOffset(float value) { offset_ = value; }
  float RowCoefficient() const { return rowCoefficient_; }
  void SetRowCoefficient(float value) { rowCoefficient_ = value; }
  int BasisPosition() const { return basisPosition_; }
  void SetBasisPosition(int value) { basisPosition_ = value; }
  int NonBasicPosition() const { return nonBasicPosition_; }
  void SetNonBasicPosition(int value) { nonBasicPosition_ = value; }
  bool IsBasic() const { return nonBasicPosition_ == 0; }
  double DualSense() const { return dualSense_; }
  void SetDualSense(double value) { dualSense_ = value; }
  bool Eligible() const { return eligible_; }
  void SetEligible(bool value) { eligible_ = value; }
  bool CanMoveUp() const { return canMoveUp_; }
  bool CanMoveDown() const { return canMoveDown_; }
  double RoomUp() const { return roomUp_; }
  double RoomDown() const { return roomDown_; }
  double ReducedCostUp() const { return reducedCostUp_; }
  double ReducedCostDown() const { return reducedCostDown_; }
  void SetReducedCosts(double up, double down) {
    reducedCostUp_ = up;
    reducedCostDown_ = down;
  }
  std::uint8_t Kind() const { return kind_; }
  std::uint8_t ElementCode() const { return elementCode_; }
  TKyObject* Element() const { return element_; }
  TKyObject* SubElement() const { return subElement_; }
  void SetElement(TKyObject* element, TKyObject* subElement) {
    element_ = element;
    subElement_ = subElement;
  }
  int TimesInBasis() const { return timesInBasis_; }
  TLPVariables* Owner() const { return owner_; }
  // First and last element of the column, ascending by row.
  TLPTabEle* ColumnHead() const { return columnHead_; }
  TLPTabEle* ColumnTail() const { return columnTail_; }
  // The dense copy of the column during a solve (entry k-1 is row k); empty otherwise.
  const std::vector<double>& DenseColumn() const { return denseColumn_; }
  // During a solve: the column's (row, coefficient) pairs whose magnitude exceeds their
  // row's threshold for this variable's kind.
  const std::vector<std::pair<int, double>>& FilteredColumn() const { return filtered_; }

  // ---- Field protocol ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  bool IsFieldAtLimit(std::uint16_t fieldType, int location) const override;
  bool AcceptsSubData(const TKyObjectClass& cls) const override;

  // ---- SUBDATA "LPVariableCostSegment" ----
  std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                        int indent) const;
  // Replaces the segments by the lines up to "</SUBDATA>"; short and malformed lines are
  // logged and skipped. False when the source ends first.
  bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                   IKyLogSink* log);

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  std::string SGGetFieldExtendedText(std::uint16_t fieldType, int location,
                                     std::uint8_t width, std::uint8_t decimals,
                                     int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  friend class TLPTableau;
  friend class TLPVariables;

  double value_ = 0;
  double cost_ = 0;
  std::string name_;
  TLPTabEle* columnHead_ = nullptr;
  TLPTabEle* columnTail_ = nullptr;
  bool atBreakPoint_ = false;
  std::vector<std::unique_ptr<TLPVariableCostSegment>> segments_;
  TLPVariables* owner_;
  std::vector<double> denseColumn_;
  std::vector<std::pair<int, double>> filtered_;
  std::int16_t timesInBasis_ = 0;
  TLPVariable* master_ = nullptr;
  std::vector<TLPVariable*> slaves_;
  int masterIndex_ = -1;
  int breakPoint_ = 0;
  int index_;
  float startValue_ = 0;
  float offset_ = 0;
  float rowCoefficient_ = 0;
  int basisPosition_ = 0;
  int nonBasicPosition_ = 0;
  double dualSense_ = 0;
  bool eligible_ = true;
  bool canMoveUp_ = true;
  bool canMoveDown_ = true;
  double roomUp_ = 0;
  double roomDown_ = 0;
  double reducedCostUp_ = 0;
  double reducedCostDown_ = 0;
  std::uint8_t kind_;
  std::uint8_t elementCode_;
  TKyObject* element_;
  TKyObject* subElement_ = nullptr;
};

}  // namespace ky
