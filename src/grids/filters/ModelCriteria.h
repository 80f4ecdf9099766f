// Model criteria: named yes/no tests on the case as it stands, which contingency actions use
// to decide whether an action applies.
//
// A model condition (TModelCondition) pairs one case object with an advanced filter on its
// type: it is met when the object meets the filter. A model filter (TModelFilter) combines
// model conditions and other model filters, by name, with AND, OR, NAND or NOR. Each case
// keeps one list of each (TModelConditionList, TModelFilterList), linked as siblings: no name
// stands in both. A model filter keeps entries whose name resolves to nothing (unlinked
// entries, false) and resolves them again at every evaluation; it finds filters that take
// part in, or depend on, a circle of references and answers false for them.
//
// Answers are computed on every call from the present state of the case; nothing is cached.
// Relinking changes a filter's entries, so the criteria of one case are evaluated under the
// lists' lock (threads take turns).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TFilter;
class TKyDataModel;
class TKyStream;
class TModelFilterList;
class TSubDataLineSource;

inline constexpr std::uint16_t KyFieldTypeMeetsCriteria = 755;
inline constexpr std::uint16_t KyFieldTypeNumElements = 1710;
// Case-file versions: the criteria lists from 39 on; model filters that name model filters
// from 107 on; the condition's filter record leads with its name and type from 125 on.
inline constexpr int KyVersionModelCriteria = 39;
inline constexpr int KyVersionModelFilterReferences = 107;
inline constexpr int KyVersionCriteriaFilterHead = 125;

inline constexpr std::string_view KyLoopBackText = "Condition filters loop back to this filter";
inline constexpr std::string_view KyDependsOnErrorText = "some of the condition filters have errors";

class TModelCriteria : public TKyObject {
 public:
  TModelCriteria(TKyDataModel* model, std::string_view name);

  const std::string& Name() const { return name_; }
  // Keeps the text as given when it is not blank; a blank text changes nothing.
  void SetName(std::string_view name);
  TKyDataModel* Model() const { return model_; }
  IKyObjectDataModel* GetDataModel() const override;
  std::string whoAmI(int /*style*/, int /*width*/) const override { return name_; }

  virtual bool MeetsCriteria() const = 0;
  // The name record: a 16-bit length and the bytes.
  virtual bool SaveToStream(TKyStream& stream, int version) const;
  virtual bool ReadFromStream(TKyStream& stream, int version, std::string* errorText);

 protected:
  std::string name_;
  TKyDataModel* model_;
};

class TModelCondition : public TModelCriteria {
 public:
  TModelCondition(TKyDataModel* model, std::string_view name);
  ~TModelCondition() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TFilter& Filter() const { return *filter_; }
  TKyObject* Object() const { return object_; }
  void SetObject(TKyObject* object) { object_ = object; }
  bool IsFilterReference() const { return filterReference_; }
  bool IsUnlinked() const { return unlinked_; }
  // Placeholders that a model filter makes for an entry.
  static std::unique_ptr<TModelCondition> FilterReference(TKyDataModel* model, std::string_view name);
  static std::unique_ptr<TModelCondition> Unlinked(TKyDataModel* model, std::string_view name);
  void Assign(const TModelCondition& source);

  bool MeetsCriteria() const override;

  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  bool SaveToStream(TKyStream& stream, int version) const override;
  bool ReadFromStream(TKyStream& stream, int version, std::string* errorText) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  friend class TModelFilter;
  friend class TModelFilterList;

  std::unique_ptr<TFilter> filter_;
  TKyObject* object_ = nullptr;
  bool filterReference_ = false;
  bool unlinked_ = false;
};

class TModelFilter : public TModelCriteria {
 public:
  TModelFilter(TKyDataModel* model, std::string_view name = {});
  ~TModelFilter() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  std::uint8_t Logic() const { return logic_; }
  void SetLogic(std::uint8_t logic) { logic_ = logic; }
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  TModelCondition* Entry(int index) const;
  // Appends an entry; placeholders (either flag set) are owned from now on.
  void AddEntry(TModelCondition* entry);
  void ClearEntries();
  bool Circular() const { return circular_; }
  const std::string& Explanation() const { return explanation_; }
  bool HasUnlinked() const { return unlinked_; }
  int UnlinkedCount() const;
  void Assign(const TModelFilter& source);

  bool MeetsCriteria() const override;

  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool AcceptsSubData(const TKyObjectClass& cls) const override;
  // The "ModelCondition" block: the entries' names in double quotes, one per line.
  std::vector<std::string> WriteSubData(int indent) const;
  // Replaces the entries by the names read up to "</SUBDATA>"; false when the input ended
  // first.
  bool ReadSubData(TSubDataLineSource& source, char delimiter);

  bool SaveToStream(TKyStream& stream, int version) const override;
  bool ReadFromStream(TKyStream& stream, int version, std::string* errorText) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  friend class TModelFilterList;

  // The entry a name read from a file stands for: a model condition, a filter reference or
  // an unlinked placeholder.
  TModelCondition* ResolveName(std::string_view name) const;
  // An unlinked entry relinks: to a model filter of its name, else to a model condition.
  void Relink(std::size_t index) const;
  void ReplaceEntry(std::size_t index, TModelCondition* entry) const;
  static bool OwnsEntry(const TModelCondition* entry) {
    return entry->filterReference_ || entry->unlinked_;
  }
  TModelFilterList* Filters() const;

  mutable std::vector<TModelCondition*> entries_;
  std::uint8_t logic_ = 0;
  std::uint8_t visit_ = 255;
  bool circular_ = false;
  std::string explanation_;
  bool unlinked_ = false;
};

// What a list answers its sibling.
class TModelCriteriaListBase {
 public:
  virtual ~TModelCriteriaListBase() = default;
  virtual bool HasName(std::string_view name) const = 0;
};

// The base of the two lists of a case: owns its items; the sibling is the other list.
template <class T>
class TModelCriteriaList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  T* Item(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
  }
  // The first item whose name equals the text without regard to case (no trimming).
  T* FindByName(std::string_view name) const;
  bool NameInSibling(std::string_view name) const;
  T* Add(std::unique_ptr<T> item);
  // Takes the item out (not freed); null when it is not in the list.
  std::unique_ptr<T> Take(const T* item);
  void Clear() { items_.clear(); }
  void SetSibling(const TModelCriteriaListBase* sibling) { sibling_ = sibling; }

 protected:
  std::vector<std::unique_ptr<T>> items_;
  const TModelCriteriaListBase* sibling_ = nullptr;
};

class TModelConditionList : public TModelCriteriaList<TModelCondition>, public TModelCriteriaListBase {
 public:
  bool HasName(std::string_view name) const override { return FindByName(name) != nullptr; }
  TModelFilterList* Filters() const { return filters_; }
  void SetFilters(TModelFilterList* filters);

  void SaveAllConditions(TKyStream& stream, int version) const;
  bool LoadAllConditions(TKyDataModel* model, TKyStream& stream, int version, std::string* errorText);
  // Removes and frees the conditions of the object; model filters keep unlinked entries.
  void RemoveConditionsForObject(const TKyObject* object);
  bool IsObjectReferencedByConditions(const TKyObject* object) const;
  void RenameReferences(std::string_view oldName, std::string_view newName);
  // The conditions' filters that use another filter of the old name name the new one.
  void RenameFilterReferences(std::string_view oldName, std::string_view newName);
  // Unresolved fields of the conditions' filters, and a line for each condition without
  // its object (the message log when Log is null).
  void LogConditionLinks(IKyLogSink* log, const IKyObjectDataModel* model) const;

 private:
  TModelFilterList* filters_ = nullptr;
};

class TModelFilterList : public TModelCriteriaList<TModelFilter>, public TModelCriteriaListBase {
 public:
  bool HasName(std::string_view name) const override { return FindByName(name) != nullptr; }
  TModelConditionList* Conditions() const { return conditions_; }
  void SetConditions(TModelConditionList* conditions);

  void CheckFilter(TModelFilter& filter);
  void RecheckAllFilters();
  // Below version 107 the filters that name other filters are left out.
  void SaveAllFilters(TKyStream& stream, int version) const;
  bool LoadAllFilters(TKyDataModel* model, TKyStream& stream, int version, std::string* errorText);
  // Every entry that is this condition becomes an unlinked entry of its name.
  void DetachCondition(const TModelCondition* condition);
  // Every entry of the criteria's name (case-sensitive) becomes unlinked.
  void MarkNameUnlinked(const TModelCriteria& criteria);

  // Held while the case's criteria are evaluated or changed.
  std::recursive_mutex& Lock() const { return lock_; }

 private:
  bool Reaches(TModelFilter& filter);
  bool DependsOnCircular(const TModelFilter& filter, std::vector<const TModelFilter*>& seen) const;

  TModelConditionList* conditions_ = nullptr;
  mutable std::recursive_mutex lock_;
};

// The model conditions and model filters of a case; null for a model without the case
// records.
TModelConditionList* ModelConditionsOf(const IKyObjectDataModel* model);
TModelFilterList* ModelFiltersOf(const IKyObjectDataModel* model);

}  // namespace ky
