// Lists of small records that each refer to an object of the case: the record keeps the
// object (not owned) and the list can be kept in the order of the referenced objects so
// that the record of an object is found by bisection. The label manager and the equipment
// transfer list build on it.
#pragma once

#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

// A record that refers to an object (not owned; may be null).
class TKyGeneralDataListObject : public TKyObject {
 public:
  explicit TKyGeneralDataListObject(TKyObject* object);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // The referenced object.
  TKyObject* GetDataObject() const { return object_; }
  // The referenced object's description (KyDescribeReferencedObject).
  std::string GetDescription(int style, bool withTypeName) const override;

 protected:
  void SetDataObject(TKyObject* object) { object_ = object; }

 private:
  TKyObject* object_;
};

// The referenced object's description, or an empty text when the item or its object is
// missing.
std::string KyDescribeReferencedObject(const TKyGeneralDataListObject* item, int style,
                                       bool withTypeName);

// A list of records that does not free its items by itself (its owner decides, or calls
// FreeAll). While Sorted is true the items are in ascending order of the addresses of their
// referenced objects; Add appends and leaves keeping the order to the caller.
class TKyGeneralDataList {
 public:
  TKyGeneralDataList() = default;
  virtual ~TKyGeneralDataList() = default;
  TKyGeneralDataList(const TKyGeneralDataList&) = delete;
  TKyGeneralDataList& operator=(const TKyGeneralDataList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // The item at Index; null outside 0..Count-1.
  TKyGeneralDataListObject* GetItem(int index) const;

  bool Sorted() const { return sorted_; }
  // Sets the flag only (the caller vouches for the order); returns the list.
  virtual TKyGeneralDataList& SetSorted(bool flag);
  // Appends the item; does not sort and leaves the flag as it is.
  virtual void Add(TKyGeneralDataListObject* item);
  // Frees every item, then clears the list.
  virtual void FreeAll();
  // Orders the items by the address of their referenced objects and sets Sorted.
  void Sort();

  // The item that refers to the object, or null; Index is the index of the item found,
  // or where such an item belongs (the count for an unsorted list without a match).
  // A null object or an empty list gives null and index 0.
  TKyGeneralDataListObject* FindByObject(const TKyObject* object, int& index) const;

 protected:
  // Items in list order; derived lists insert and delete in it directly.
  std::vector<TKyGeneralDataListObject*> items_;
  bool sorted_ = true;
};

}  // namespace ky
