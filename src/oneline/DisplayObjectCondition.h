// Display object conditions ("select by criteria"): a named set of criteria that picks the
// display objects of a diagram. A condition holds one manager per kind of display object
// (a set type, object type "SelectByCriteriaSetType") with its chosen flag, an optional
// advanced filter and an optional restriction to certain fields, and two switches (select
// all except what meets the criteria, select only visible objects). The concrete criteria
// (areas, zones, layers, a voltage range) come with classes derived from
// TDisplayObjectCondition; the base meets every object.
//
// The program keeps one list of named conditions (KyDisplayObjectConditions). Before the
// list frees a condition it tells its deletion listeners, so that every holder (diagram
// windows using it as display filter or highlight) drops its reference first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "objects/Criteria.h"
#include "objects/KyGenericDataModel.h"
#include "objects/SGFieldList.h"
#include "oneline/OnelineWindow.h"

namespace ky {

class TScreenObject;
class TNWin;
class TKyStream;

inline constexpr std::uint16_t KyFieldTypeDOCName = 1490;
inline constexpr std::uint16_t KyFieldTypeDOCAllExceptCriteria = 1494;
inline constexpr std::uint16_t KyFieldTypeDOCOnlyVisible = 1495;

// One set type of a condition: the display objects of one class.
class TDOCScreenObjectManager : public TKyObject, private IReferenceNotificationSubscriber {
 public:
  explicit TDOCScreenObjectManager(const TKyObjectClass& objectClass);
  ~TDOCScreenObjectManager() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // With TestByFieldKind: whether the class's objects show a field of a record; otherwise
  // whether the class shows records at all.
  bool UsesFieldTest() const;
  // Restricting with a list: the pair is in it; restricting without one: nothing; else all.
  bool AcceptsField(std::uint16_t fieldType, int location) const;

  // The advanced filter (a filter that is freed drops out by itself).
  TKyObject* Filter() const { return filter_; }
  void SetFilter(TKyObject* filter) override;

  TSGFieldList FieldList;
  bool RestrictToFields = false;
  bool CommonFieldsOnly = true;
  const TKyObjectClass* ObjectClass;
  bool Selected = false;
  bool TestByFieldKind = true;

 private:
  void ElementFreed(TKyPersistentObject* controller) override;

  TKyObject* filter_ = nullptr;
};

// The managers of one condition, at most one per class; owns them.
class TDOCScreenObjectManagerList {
 public:
  TDOCScreenObjectManagerList() = default;
  // A manager per class (skipping repeats).
  explicit TDOCScreenObjectManagerList(const TKyClassList& classes);

  // Null when the class has a manager already.
  TDOCScreenObjectManager* Add(const TKyObjectClass& cls);
  bool HasManagerFor(const TKyObjectClass& cls) const { return ManagerFor(cls) != nullptr; }
  TDOCScreenObjectManager* ManagerFor(const TKyObjectClass& cls) const;
  TDOCScreenObjectManager* Get(int index) const;
  int Count() const { return static_cast<int>(managers_.size()); }
  bool AnySelected() const;
  int SelectedCount() const;
  // Restrict to the value, not selected, no filter, common fields only, no fields.
  void ResetAll(bool restrictToFields);
  void SetTestByFieldKind(bool value);
  // Orders the managers by their type's object name without regard to case (stable).
  void SortByTypeName();

 private:
  std::vector<std::unique_ptr<TDOCScreenObjectManager>> managers_;
};

class TDisplayObjectCondition : public TCriteria, public IKyOnelineCondition {
 public:
  // A manager per display-object class of the window class (the classes given), each
  // reset with DefaultRestrictToFields.
  TDisplayObjectCondition(TKyGenericDataModel* caseModel, const TKyClassList& displayClasses,
                          std::string_view name);
  ~TDisplayObjectCondition() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // ---- Criteria ----
  bool MeetsCriteria(const TKyObject& object, bool context) const override;
  virtual bool ObjectMeetsCondition(const TKyObject& object) const;
  virtual bool ScreenObjectMeetsCondition(const TScreenObject& object) const;
  // The window's test: the only-visible switch is held off while the display filter tests.
  bool ObjectMeets(const TScreenObject& object, bool ignoreOnlyVisible) const override;
  virtual void Reset(TKyGenericDataModel* caseModel);
  virtual bool DefaultRestrictToFields() const { return false; }
  // The object's field passes the manager's restriction (false without a manager).
  virtual bool PassesFieldRestriction(const TScreenObject& object,
                                      const TDOCScreenObjectManager* manager) const;
  virtual std::string PreviousConditionName() const { return "Previous Display Object Condition Used"; }
  // The condition in the binary diagram options (nothing in the base).
  virtual bool WriteToStream(TKyStream& /*stream*/, int /*version*/) const { return true; }
  virtual bool ReadFromStream(TKyStream& /*stream*/, int /*version*/) { return true; }

  // Managers whose filter is the one being deleted drop it.
  void ForgetDeletedFilter(const TKyObject* filter);
  // Adds every manager's filter not yet in the list.
  void CollectFilters(std::vector<TKyObject*>& list) const;

  std::string GetIdentifierText() const override;

  TKyGenericDataModel* Case = nullptr;
  std::string Name;
  bool AllExceptCriteria = false;
  bool OnlyVisible = true;
  TDOCScreenObjectManagerList Managers;
};

// The program's named conditions; owns them.
class TDisplayObjectConditionList {
 public:
  int Count() const { return static_cast<int>(conditions_.size()); }
  bool IsEmpty() const { return conditions_.empty(); }
  TDisplayObjectCondition* Item(int index) const;
  TDisplayObjectCondition* Add(std::unique_ptr<TDisplayObjectCondition> condition);
  // Trimmed and upper-cased names compared.
  TDisplayObjectCondition* FindByName(std::string_view name) const;
  // Deletes the condition when it is in the list; answers its former index, -1 when absent.
  int Remove(TDisplayObjectCondition* condition);
  // Tells the listeners while the condition still lives (it is the one being deleted), then
  // removes and frees it.
  void Delete(TDisplayObjectCondition* condition);
  TDisplayObjectCondition* BeingDeleted() const { return beingDeleted_; }
  void ForgetDeletedFilter(const TKyObject* filter);
  void CollectFilters(std::vector<TKyObject*>& list) const;
  void Clear();

  using TDeletionListener = std::function<void(TDisplayObjectCondition& condition)>;
  int AddDeletionListener(TDeletionListener listener);
  void RemoveDeletionListener(int id);

 private:
  std::vector<std::unique_ptr<TDisplayObjectCondition>> conditions_;
  TDisplayObjectCondition* beingDeleted_ = nullptr;
  std::vector<std::pair<int, TDeletionListener>> listeners_;
  int nextListenerId_ = 1;
};

// The program's list (made on first use).
TDisplayObjectConditionList& KyDisplayObjectConditions();

// Sort orders of the criteria dialog: -1, 0 or 1.
int CompareConditionsByName(const TDisplayObjectCondition& a, const TDisplayObjectCondition& b);
int CompareManagersByTypeName(const TDOCScreenObjectManager& a, const TDOCScreenObjectManager& b);

// One node of the criteria dialog's tree of set types.
struct TDOCScreenObjGroupRec {
  std::string Name;
  std::u16string Caption;
  std::vector<const TKyObjectClass*> Classes;
  bool Checked = false;
  std::int32_t Counter = 0;
  const TKyObjectClass* MainClass = nullptr;
  void AddClass(const TKyObjectClass& cls) { Classes.push_back(&cls); }
};

class TDOCScreenObjGroupList {
 public:
  TDOCScreenObjGroupRec* Add(std::string name, std::u16string caption, const TKyObjectClass* mainClass);
  // Trimmed, upper-cased captions compared.
  TDOCScreenObjGroupRec* FindByCaption(std::u16string_view caption) const;
  void ResetAll();
  int Count() const { return static_cast<int>(records_.size()); }

 private:
  std::vector<std::unique_ptr<TDOCScreenObjGroupRec>> records_;
};

// A pair of bounds (the nominal voltage range of criteria: 0 to 9999 kV when new).
struct TMaxMin {
  TMaxMin(float min, float max) : Max(max), Min(min) {}
  float Max;
  float Min;
};

// The window's display objects (members of group objects, never the group objects
// themselves) that meet the condition, in the window's order; and the fields to export:
// those of the first selected manager (its restriction list when it restricts, else every
// field its class offers), only when it uses field tests.
void SelectObjects(TNWin* window, std::vector<TScreenObject*>& objects, TSGFieldList& fields,
                   const TDisplayObjectCondition& condition);

}  // namespace ky
