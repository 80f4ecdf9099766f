// The result framework of the studies that trace curves: a result object is one monitored
// quantity (its values over the study's points); a container owns the result objects of one
// study item with its number format and its value lists (columns of numbers); a set owns the
// containers of one study. Node monitors collect fields per bus key in ascending key order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/StringClass.h"

namespace ky {

class TKyDataModel;
class TKyObject;
class TResultListContainer;
class TResultListContainerSet;

// One point or one quantity of a study.
class TBasicResultObject {
 public:
  explicit TBasicResultObject(TResultListContainer* container);
  virtual ~TBasicResultObject() = default;
  TBasicResultObject(const TBasicResultObject&) = delete;
  TBasicResultObject& operator=(const TBasicResultObject&) = delete;

  TResultListContainer* Container() const { return container_; }
  virtual std::string GetDescription() const = 0;
  virtual void ClearValues() {}
  // An empty result of the same kind for another container (none for a kind that cannot be
  // copied); Assign then copies what the source holds.
  virtual std::unique_ptr<TBasicResultObject> CreateFor(TResultListContainer* container) const;
  virtual void Assign(const TBasicResultObject& source);
  // The container's format; 7 and 4 without a container.
  int FormatWidth() const;
  int FormatDecimals() const;

 private:
  TResultListContainer* container_;
};

// A quantity of an object (field type and location) recorded at every point.
class TMonitoredResultObject : public TBasicResultObject {
 public:
  TMonitoredResultObject(TResultListContainer* container, TKyObject* object, std::uint16_t field, int location,
                         bool manual);
  TKyObject* GetMonitoredObject() const { return object_; }
  std::uint16_t Field() const { return field_; }
  int Location() const { return location_; }
  bool Manual() const { return manual_; }
  void SetManual(bool value) { manual_ = value; }

  // The monitored object's identifier and the field's caption.
  std::string GetDescription() const override;
  void ClearValues() override { values_.clear(); }
  // The same quantity for another container; Assign copies the quantity, the manual flag and
  // the values from another monitored result.
  std::unique_ptr<TBasicResultObject> CreateFor(TResultListContainer* container) const override;
  void Assign(const TBasicResultObject& source) override;
  int ValueCount() const { return static_cast<int>(values_.size()); }
  bool ValueAt(int index, double& value) const;
  const std::vector<double>& Values() const { return values_; }
  void AppendValue(double value) { values_.push_back(value); }
  void InsertValue(int index, double value);
  // Writes at Index; nothing outside the list.
  void PutValue(double value, int index);

 private:
  TKyObject* object_;
  std::uint16_t field_;
  int location_;
  bool manual_;
  std::vector<double> values_;
};

class TResultListContainer {
 public:
  TResultListContainer();
  virtual ~TResultListContainer();
  TResultListContainer(const TResultListContainer&) = delete;
  TResultListContainer& operator=(const TResultListContainer&) = delete;

  TResultListContainerSet* Owner() const { return owner_; }
  void SetOwner(TResultListContainerSet* owner) { owner_ = owner; }
  // Takes the source's format and appends a copy of each of its results (in order); the
  // results already here stay. Assigning a container to itself changes nothing.
  virtual void Assign(const TResultListContainer& source);
  TKyDataModel* GetDataModel() const;
  int FormatWidth() const { return format_.Digits(); }
  int FormatDecimals() const { return format_.Decimals(); }

  // Frees the results and the value lists (format, owner stay).
  void ClearAll();
  // Clears every result's values and empties every value list.
  void ClearValues();
  int Count() const { return static_cast<int>(results_.size()); }
  // Null outside 0..Count-1.
  TBasicResultObject* ResultAt(int index) const;
  // Takes the result (whose container should be this one).
  TBasicResultObject* AddResult(std::unique_ptr<TBasicResultObject> result);
  std::vector<std::unique_ptr<TBasicResultObject>>& Results() { return results_; }

  // Value lists (columns); none until a derived container makes them.
  bool HasValueLists() const { return hasValueLists_; }
  void CreateValueLists(int count);
  void DropValueLists();
  int ValueListCount() const { return static_cast<int>(valueLists_.size()); }
  std::vector<double>* ValueList(int listIndex);
  const std::vector<double>* ValueList(int listIndex) const;
  // The first index whose value differs from Value by less than 1e-4; -1 otherwise.
  int FindIndexOfValue(int listIndex, double value) const;
  // The first index whose value is not below Value (with it); -1 otherwise.
  int FindFirstAtLeast(int listIndex, double value, double& found) const;
  // The stored value; 0 when the list or entry is missing.
  double ValueAt(int listIndex, int index) const;

 private:
  TDecimalFormat format_{7, 4};
  TResultListContainerSet* owner_ = nullptr;
  std::vector<std::unique_ptr<TBasicResultObject>> results_;
  bool hasValueLists_ = false;
  std::vector<std::vector<double>> valueLists_;
};

// A container whose every result answers the same (field, location) pairs.
class THomogeneousResultListContainer : public TResultListContainer {
 public:
  explicit THomogeneousResultListContainer(std::vector<std::pair<std::uint16_t, int>> fields = {})
      : fields_(std::move(fields)) {}
  // Adds the pair unless it is there.
  void AddResultField(std::uint16_t field, int location);
  // The pair's index; -1 when absent.
  int IndexOfResultField(std::uint16_t field, int location) const;
  bool HasValue(std::uint16_t field, int location, int index) const;
  const std::vector<std::pair<std::uint16_t, int>>& ResultFields() const { return fields_; }
  // The base copy, then the source's result fields when it is homogeneous and has some.
  void Assign(const TResultListContainer& source) override;
  // The checks before points are plotted: false with the error text for a missing chart or a
  // field the container does not hold.
  bool PlotResults(std::uint16_t xField, int xLocation, std::uint16_t yField, int yLocation, const void* chart,
                   std::string& errorText) const;

 private:
  std::vector<std::pair<std::uint16_t, int>> fields_;
};

class TMonitoredResultListContainer : public TResultListContainer {
 public:
  // Appends every non-manual monitored result's present value (0 where none).
  void RecordCurrentValues();
};

class TResultListContainerSet {
 public:
  explicit TResultListContainerSet(TKyDataModel* model);
  virtual ~TResultListContainerSet();
  TResultListContainerSet(const TResultListContainerSet&) = delete;
  TResultListContainerSet& operator=(const TResultListContainerSet&) = delete;

  TKyDataModel* Model() const { return model_; }
  void SetModel(TKyDataModel* model) { model_ = model; }
  const std::string& Name() const { return name_; }
  void Clear() { containers_.clear(); }
  int Count() const { return static_cast<int>(containers_.size()); }
  TResultListContainer* ContainerAt(int index) const;
  TResultListContainer* AddContainer(std::unique_ptr<TResultListContainer> container);
  // " for model "<name>"" with a model; unchanged otherwise.
  virtual void MakeName(std::string& text) const;

 protected:
  std::vector<std::unique_ptr<TResultListContainer>> containers_;

 private:
  TKyDataModel* model_ = nullptr;
  std::string name_;
};

// Node monitors: the fields wanted per node key, kept in ascending unsigned key order.
struct TPNodeMonitorObject {
  TPNodeMonitorObject(std::uint32_t key, bool withFields) : Key(key), HasFields(withFields) {}
  void AddField(std::uint16_t field, int location);
  std::uint32_t Key;
  bool HasFields;
  std::vector<std::pair<std::uint16_t, int>> Fields;
};

class TPNodeMonitorObjectList {
 public:
  explicit TPNodeMonitorObjectList(bool createFieldLists) : createFieldLists_(createFieldLists) {}
  // The monitor of the key (Index its position) or null with Index the insertion position
  // (0 for an empty list or key 0).
  TPNodeMonitorObject* Find(std::uint32_t key, int& index) const;
  TPNodeMonitorObject* FindOrAdd(std::uint32_t key);
  int Count() const { return static_cast<int>(items_.size()); }
  TPNodeMonitorObject* At(int index) const { return items_[static_cast<std::size_t>(index)].get(); }

 private:
  bool createFieldLists_;
  std::vector<std::unique_ptr<TPNodeMonitorObject>> items_;
};

// The object's identifier + "?f=" + the field's variable name.
std::string MonitoredResultKey(const TMonitoredResultObject& result);
TMonitoredResultObject* FindMonitoredResult(const TResultListContainer& container, const TKyObject* object,
                                            std::uint16_t field, int location);
void ReverseResults(TResultListContainer& container);
// Prefix before the first value, then each value: not below 10 as fixed (Width, Decimals),
// below 10 in exponent form with 7 significant digits; Separator between values. Empty for
// a result without values.
std::string MonitoredValuesLine(const TMonitoredResultObject& result, int width, int decimals,
                                const std::string& prefix, const std::string& separator);
// Appends every line that reads as a number.
void AppendValuesFromLines(TMonitoredResultObject& result, const std::vector<std::string>& lines);

// Exponent form with 7 significant digits and '.': "9.500000E-1", "1.234000E+2".
std::string FormatScientific7(double value);

// The present date and time (UTC) as "YYYY-MM-DD hh:mm:ss", for the study files' notes.
std::string StudyTimeStamp();
// The header line of a results DATA section: "DATA (Type, [Var1,Var2:1,...])", with ", AUXDEF"
// before the closing bracket when the records are blank-delimited (a comma in the field list
// alone makes the section comma-separated).
std::string ResultDataSectionHeader(std::string_view objectType, const std::vector<std::pair<std::uint16_t, int>>& fields,
                                    char delimiter);

}  // namespace ky
