// Compact data lists: a small record per element (a reference to the element and one or two
// numbers) and a list of them that can be kept in the elements' own key order, searched by
// element, summed and blended between two time points. The time-domain OPF keeps the
// values that change from one time point to the next (load MW, generator limits, line
// status, area values) for thousands of elements this way.
//
// The order of a sorted list is the objects' own CompareTo (a negative answer: the object
// sorts before the other); while a list is sorted no object appears twice. Records never
// own their objects; the list owns its records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyObject;

// ---- Records ----

class TKyCompactDataListObject {
 public:
  explicit TKyCompactDataListObject(TKyObject* object) : Object(object) {}
  virtual ~TKyCompactDataListObject() = default;
  TKyCompactDataListObject(const TKyCompactDataListObject&) = default;
  TKyCompactDataListObject& operator=(const TKyCompactDataListObject&) = default;

  // A new record of this record's class with its object (and second object and text) and
  // each value V replaced by V x B, plus A times Other's corresponding value when Other is
  // given and has it (see the classes). The integer record rounds to the nearest integer.
  virtual std::unique_ptr<TKyCompactDataListObject> CombineItem(
      const TKyCompactDataListObject* other, double a, double b) const;

  TKyObject* Object;
};

class TKyOneIntObject : public TKyCompactDataListObject {
 public:
  TKyOneIntObject(TKyObject* object, std::int32_t value)
      : TKyCompactDataListObject(object), Value(value) {}
  // Other's value counts when Other is an integer record.
  std::unique_ptr<TKyCompactDataListObject> CombineItem(const TKyCompactDataListObject* other,
                                                        double a, double b) const override;
  std::int32_t Value;
};

class TKyOneSingleObject : public TKyCompactDataListObject {
 public:
  TKyOneSingleObject(TKyObject* object, float value)
      : TKyCompactDataListObject(object), Value(value) {}
  // Other's Value counts when Other is a single-value record (of any of its kinds).
  std::unique_ptr<TKyCompactDataListObject> CombineItem(const TKyCompactDataListObject* other,
                                                        double a, double b) const override;
  float Value;

 protected:
  float CombinedValue(const TKyCompactDataListObject* other, double a, double b) const;
};

class TKyTwoSingleObject : public TKyOneSingleObject {
 public:
  TKyTwoSingleObject(TKyObject* object, float value, float value2)
      : TKyOneSingleObject(object, value), Value2(value2) {}
  // Other's Value2 counts when Other is a two-value record.
  std::unique_ptr<TKyCompactDataListObject> CombineItem(const TKyCompactDataListObject* other,
                                                        double a, double b) const override;
  float Value2;
};

class TKyOneSingleObjectSecondKyObject : public TKyOneSingleObject {
 public:
  TKyOneSingleObjectSecondKyObject(TKyObject* object, TKyObject* secondObject, float value)
      : TKyOneSingleObject(object, value), SecondObject(secondObject) {}
  std::unique_ptr<TKyCompactDataListObject> CombineItem(const TKyCompactDataListObject* other,
                                                        double a, double b) const override;
  TKyObject* SecondObject;
};

class TKyTwoSingleObjectSecondKyObject : public TKyOneSingleObjectSecondKyObject {
 public:
  TKyTwoSingleObjectSecondKyObject(TKyObject* object, TKyObject* secondObject, float value,
                                   float value2)
      : TKyOneSingleObjectSecondKyObject(object, secondObject, value), Value2(value2) {}
  // Other's Value2 counts when Other is of this class too.
  std::unique_ptr<TKyCompactDataListObject> CombineItem(const TKyCompactDataListObject* other,
                                                        double a, double b) const override;
  float Value2;
};

class TKyOneSingleOneStringObject : public TKyOneSingleObject {
 public:
  TKyOneSingleOneStringObject(TKyObject* object, float value, std::string text)
      : TKyOneSingleObject(object, value), Text(std::move(text)) {}
  std::unique_ptr<TKyCompactDataListObject> CombineItem(const TKyCompactDataListObject* other,
                                                        double a, double b) const override;
  std::string Text;
};

// ---- Ordered chain of objects ----

// One node of an ordered chain of objects (with an optional second object), the union of
// the objects of several lists (CollectObjects, CreateFromChain).
struct TKyCompactDataListLLObject {
  TKyObject* Object = nullptr;
  TKyObject* SecondObject = nullptr;
  std::unique_ptr<TKyCompactDataListLLObject> Next;
};
using TKyCompactDataChain = std::unique_ptr<TKyCompactDataListLLObject>;

// ---- The list ----

class TKyCompactDataList {
 public:
  TKyCompactDataList() = default;
  // One record per chain node, in chain order: a second-object record (value 0) for a node
  // with a second object, else a plain record. The chain is freed and left empty.
  static std::unique_ptr<TKyCompactDataList> CreateFromChain(TKyCompactDataChain& chain);

  bool Sorted() const { return sorted_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // The record at Index; null outside 0..Count-1.
  TKyCompactDataListObject* Item(int index) const;

  // The object's record, or null. Index: where it is, or where it belongs (Count when the
  // list is not sorted); 0 for no object or an empty list.
  TKyCompactDataListObject* Find(const TKyObject* object, int& index) const;

  // With InOrder the record replaces the object's record (the old one is freed) or goes in
  // at its place; without, the list is no longer sorted and the record is appended.
  int AddItem(std::unique_ptr<TKyCompactDataListObject> record, bool inOrder);
  int AddSingle(TKyObject* object, bool inOrder, float value);
  int AddInteger(TKyObject* object, std::int32_t value, bool inOrder);
  int AddTwoSingles(TKyObject* object, bool inOrder, float value2, float value);
  int AddSingleWithText(TKyObject* object, std::string text, bool inOrder, float value);
  int AddWithSecondObject(TKyObject* object, TKyObject* secondObject, bool inOrder, float value2,
                          bool withValue2, float value);
  // An existing single-value record of the object: its value is set to 0 first unless
  // Accumulate, then Value is added. Otherwise AddSingle.
  int AddOrSumSingle(TKyObject* object, bool inOrder, bool accumulate, float value);
  // The same for both values of a two-value record; a new one goes in at Find's place.
  int AddOrSumTwoSingles(TKyObject* object, bool accumulate, bool accumulate2, float value2,
                         float value);

  // The value of the object's single-value or integer record (with Value2 of a two-value
  // record); 0 and Found false without one.
  float GetValue(const TKyObject* object, bool& found, float& value2, bool& hasValue2) const;
  // Null outside 0..Count-1.
  TKyObject* ObjectAt(int index) const;
  // Null unless the record at Index has a second object.
  TKyObject* SecondObjectAt(int index) const;
  // Records with a text equal to Text without regard to case.
  int CountText(std::string_view text) const;
  // Frees the object's record; false without one.
  bool RemoveObject(const TKyObject* object);
  // Frees every record whose object or second object is Object, found by address alone (the
  // object may be going away, so it is not asked anything); answers how many.
  int RemoveReferencesTo(const TKyObject* object);

  // Sorted becomes true unless some record's object sorts before the one before it.
  bool CheckSorted();
  void Sort();

  double SumValues() const;
  double SumSecondValues() const;

  // Merges the list's objects into the ordered chain.
  void CollectObjects(TKyCompactDataChain& chain) const;
  // A new list of both lists' records (both in key order): records of one list alone are
  // scaled (this list's by B, Other's by A), records of one object in both are combined as
  // this value x B + Other's value x A. The time-domain OPF interpolates between two time
  // points this way.
  std::unique_ptr<TKyCompactDataList> Blend(const TKyCompactDataList& other, double a,
                                            double b) const;

  void FreeItems();

 private:
  std::vector<std::unique_ptr<TKyCompactDataListObject>> items_;
  bool sorted_ = true;
};

// ---- Result lists an element holds for other objects ----
// Unsorted and searched by address alone, so that a key going away is never asked anything;
// absent until first used.

// The key's value becomes Value (a record appended for a new key; the list created when absent).
void SetResultValue(std::unique_ptr<TKyCompactDataList>& list, TKyObject* key, float value);
// False without a list or a record of the key.
bool GetResultValue(const TKyCompactDataList* list, const TKyObject* key, float& value);
// Every record freed; with Create an absent list is created empty.
void ClearResultList(std::unique_ptr<TKyCompactDataList>& list, bool create);

}  // namespace ky
