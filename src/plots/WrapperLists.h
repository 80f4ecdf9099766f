// Lists of numbers held as objects: named, growable and sparse columns of integers or
// single-precision values that result containers address by index. A slot may be empty;
// an empty slot reads as 0. The integer list here is not the foundation's integer list of
// the same name: it lives in its own namespace.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ky::wrapped {

using TWrappedValue = std::variant<std::monostate, std::int32_t, double>;

// The value as a number (0 when empty).
double ValueAsReal(const TWrappedValue& value);

class TWrapperClass {
 public:
  TWrapperClass() = default;
  explicit TWrapperClass(std::int32_t value) : value_(value) {}
  virtual ~TWrapperClass() = default;
  virtual TWrappedValue GetValue() const { return value_; }
  virtual void SetValue(const TWrappedValue& value) { value_ = value; }
  // Empty in the base.
  virtual std::string AsText() const { return {}; }

 protected:
  TWrappedValue value_;
};

class TIntegerClass : public TWrapperClass {
 public:
  explicit TIntegerClass(std::int32_t value) : TWrapperClass(value) {}
  void SetValue(const TWrappedValue& value) override;
  std::string AsText() const override;
};

class TSingleClass : public TWrapperClass {
 public:
  explicit TSingleClass(float value) { value_ = static_cast<double>(value); }
  void SetValue(const TWrappedValue& value) override;
  // Fixed text of width 8 with 3 decimals.
  std::string AsText() const override;
};

class TWrapperList {
 public:
  explicit TWrapperList(std::string_view name = {}) : name_(name) {}
  virtual ~TWrapperList() = default;
  TWrapperList(const TWrapperList&) = delete;
  TWrapperList& operator=(const TWrapperList&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string_view name) { name_ = std::string(name); }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear();
  // Appends empty slots until Index < Count.
  void EnsureCount(int index);

  // Null when the index is out of range or the slot is empty.
  TWrapperClass* GetItem(int index) const;
  // False (value 0) for an index out of range or an empty slot.
  bool TryGetValue(int index, double& value) const;
  double GetValue(int index) const;
  // Grows the list; an empty slot gets a new item of the list's kind.
  bool SetValue(int index, double value);
  // Grows the list and stores the item (the list owns it; an item there before is freed).
  bool PutItem(int index, std::unique_ptr<TWrapperClass> item);
  void AddValue(double value);
  // False for an index outside 0..Count.
  bool InsertValue(double value, int index);
  // False for an index out of range.
  bool DeleteItem(int index);

 protected:
  virtual std::unique_ptr<TWrapperClass> NewItem(double value) const;

 private:
  std::string name_;
  std::vector<std::unique_ptr<TWrapperClass>> items_;
};

class TIntegerList : public TWrapperList {
 public:
  using TWrapperList::TWrapperList;
  // 0 for an index out of range, the default for an empty slot.
  std::int32_t GetIntegerDef(int index, std::int32_t def) const;

 protected:
  std::unique_ptr<TWrapperClass> NewItem(double value) const override;
};

class TSingleList : public TWrapperList {
 public:
  using TWrapperList::TWrapperList;

 protected:
  std::unique_ptr<TWrapperClass> NewItem(double value) const override;
};

class TWrapperListList {
 public:
  int Count() const { return static_cast<int>(lists_.size()); }
  void Add(std::unique_ptr<TWrapperList> list) { lists_.push_back(std::move(list)); }
  // Null when out of range or empty.
  TWrapperList* GetList(int index) const;

 private:
  std::vector<std::unique_ptr<TWrapperList>> lists_;
};

std::int32_t ItemAsInteger(const TWrapperClass* item);
float ItemAsSingle(const TWrapperClass* item);
void ClearAllLists(TWrapperListList& lists);
// The first index whose value is at least X, with that value; -1 when none.
int FindFirstNotLess(const TWrapperList& list, double x, double& found);
// The first index whose value lies within 1e-4 of X; -1 when none.
int IndexOfValue(const TWrapperList& list, double x);
// The default for an empty list, else the last slot's value.
double LastValueOr(const TWrapperList& list, double def);
// Every slot as fixed text of the width and decimals, each followed by one blank.
std::string ValuesAsText(const TWrapperList& list, int width, int decimals);
// Appends every text that reads as a number; others are skipped.
void AddValuesFromStrings(TWrapperList& list, const std::vector<std::string>& texts);

}  // namespace ky::wrapped
