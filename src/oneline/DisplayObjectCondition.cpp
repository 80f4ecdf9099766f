/*
 * Decides which display objects of a window are picked, and keeps the named conditions that
 * describe such a choice. A condition holds one manager for each display class, with its selection
 * mark, field list and optional filter object. The conditions belong to a list that tells its
 * listeners before one is destroyed. SelectObjects applies a condition to a window's objects and
 * gathers the fields of a selected class. Filters are not owned: managers subscribe to them and
 * drop the pointer when they are freed.
 */
#include "oneline/DisplayObjectCondition.h"

#include <algorithm>

#include "foundation/StringClass.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

std::string UpperTrimmed(std::string_view text) { return AsciiUpperText(TrimCopy(text)); }

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Managers

TDOCScreenObjectManager::TDOCScreenObjectManager(const TKyObjectClass& objectClass)
    : ObjectClass(&objectClass) {}

// Ends the subscription, so that the filter does not later notify a manager that no longer exists.
TDOCScreenObjectManager::~TDOCScreenObjectManager() { SetFilter(nullptr); }

const TKyObjectClass& TDOCScreenObjectManager::StaticClass() {
  // The local class exists to override objectName, which gives this type a name that differs from
  // its ClassName.
  class TManagerClass : public TKyObjectClass {
   public:
    using TKyObjectClass::TKyObjectClass;
    std::string objectName() const override { return "SelectByCriteriaSetType"; }
  };
  static const TManagerClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TDOCScreenObjectManager";
    spec.Parent = &TKyObject::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TDOCScreenObjectManager::Class() const { return StaticClass(); }

// Classes that are not screen object classes never use a field test. For the others
// TestByFieldKind chooses the question: whether the class supports the variable-name kind, or
// whether it has a link class.
bool TDOCScreenObjectManager::UsesFieldTest() const {
  const auto* screen = dynamic_cast<const TScreenObjectClass*>(ObjectClass);
  if (!screen) return false;
  if (TestByFieldKind) return screen->SupportsKind(KyFormatVariableName);
  return screen->LinkClass() != nullptr;
}

bool TDOCScreenObjectManager::AcceptsField(std::uint16_t fieldType, int location) const {
  if (!RestrictToFields) return true;
  // With the restriction on, an empty list accepts no field at all, rather than all of them.
  return !FieldList.Empty() && FieldList.IndexOfField(fieldType, location) >= 0;
}

void TDOCScreenObjectManager::SetFilter(TKyObject* filter) {
  // Setting the same filter again must not subscribe a second time.
  if (filter == filter_) return;
  if (filter_) filter_->Unsubscribe(this);
  filter_ = filter;
  if (filter_) filter_->Subscribe(this);
}

void TDOCScreenObjectManager::ElementFreed(TKyPersistentObject* controller) {
  // The filter is already being freed, so the pointer is just cleared, without going through
  // SetFilter and its Unsubscribe call.
  if (controller == filter_) filter_ = nullptr;
}

TDOCScreenObjectManagerList::TDOCScreenObjectManagerList(const TKyClassList& classes) {
  for (const TKyObjectClass* cls : classes)
    if (cls) Add(*cls);
}

// Keeps one manager for each class: a class already present gives null, not its existing manager.
// The managers are held by pointer, so their addresses stay valid when the vector grows.
TDOCScreenObjectManager* TDOCScreenObjectManagerList::Add(const TKyObjectClass& cls) {
  if (HasManagerFor(cls)) return nullptr;
  managers_.push_back(std::make_unique<TDOCScreenObjectManager>(cls));
  return managers_.back().get();
}

TDOCScreenObjectManager* TDOCScreenObjectManagerList::ManagerFor(const TKyObjectClass& cls) const {
  for (const auto& m : managers_)
    if (m->ObjectClass == &cls) return m.get();
  return nullptr;
}

TDOCScreenObjectManager* TDOCScreenObjectManagerList::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return managers_[static_cast<std::size_t>(index)].get();
}

bool TDOCScreenObjectManagerList::AnySelected() const { return SelectedCount() > 0; }

int TDOCScreenObjectManagerList::SelectedCount() const {
  return static_cast<int>(std::count_if(managers_.begin(), managers_.end(),
                                        [](const auto& m) { return m->Selected; }));
}

// Clears the choice but leaves TestByFieldKind alone. Filters go through SetFilter so that their
// subscriptions end as well.
void TDOCScreenObjectManagerList::ResetAll(bool restrictToFields) {
  for (const auto& m : managers_) {
    m->RestrictToFields = restrictToFields;
    m->Selected = false;
    m->SetFilter(nullptr);
    m->CommonFieldsOnly = true;
    m->FieldList.Clear();
  }
}

void TDOCScreenObjectManagerList::SetTestByFieldKind(bool value) {
  for (const auto& m : managers_) m->TestByFieldKind = value;
}

// Moves the owning pointers only: manager pointers held elsewhere stay valid, but indexes used
// with Get may now mean another manager.
void TDOCScreenObjectManagerList::SortByTypeName() {
  std::stable_sort(managers_.begin(), managers_.end(), [](const auto& a, const auto& b) {
    return KyCompareTextNoCase(a->ObjectClass->objectName(), b->ObjectClass->objectName()) < 0;
  });
}

// ---------------------------------------------------------------------------------------
// The condition

TDisplayObjectCondition::TDisplayObjectCondition(TKyGenericDataModel* caseModel,
                                                 const TKyClassList& displayClasses, std::string_view name)
    : Case(caseModel), Name(TrimCopy(name)), Managers(displayClasses) {
  // Set once here, since ResetAll does not touch this flag.
  Managers.SetTestByFieldKind(true);
  Managers.ResetAll(DefaultRestrictToFields());
}

TDisplayObjectCondition::~TDisplayObjectCondition() { Case = nullptr; }

const TKyObjectClass& TDisplayObjectCondition::StaticClass() {
  static const TKyObjectClass cls([] {
    using T = TDisplayObjectCondition;
    TKyObjectClassSpec spec;
    spec.ClassName = "TDisplayObjectCondition";
    spec.Parent = &TCriteria::StaticClass();
    spec.Fields.push_back(KyTextField<T>(KyFieldTypeDOCName, &T::Name, KyAuthorityNever));
    spec.Fields.push_back(KyBooleanField<T>(KyFieldTypeDOCAllExceptCriteria, &T::AllExceptCriteria));
    spec.Fields.push_back(KyBooleanField<T>(KyFieldTypeDOCOnlyVisible, &T::OnlyVisible));
    // The name is the key by which a condition record is identified.
    spec.PrimaryKeyFields = {{KyFieldTypeDOCName, 0}};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TDisplayObjectCondition::Class() const { return StaticClass(); }

bool TDisplayObjectCondition::MeetsCriteria(const TKyObject& object, bool /*context*/) const {
  return ObjectMeetsCondition(object);
}

bool TDisplayObjectCondition::ObjectMeetsCondition(const TKyObject& object) const {
  if (const auto* screen = dynamic_cast<const TScreenObject*>(&object)) return ScreenObjectMeetsCondition(*screen);
  // Objects that are not screen objects pass, as there is nothing here to test them by.
  return true;
}

bool TDisplayObjectCondition::ScreenObjectMeetsCondition(const TScreenObject& /*object*/) const { return true; }

// To ignore visibility, OnlyVisible is switched off for the one call and then put back. The
// condition is thus briefly changed although the method is const, so nothing else may read it at
// the same time.
bool TDisplayObjectCondition::ObjectMeets(const TScreenObject& object, bool ignoreOnlyVisible) const {
  if (!ignoreOnlyVisible) return ScreenObjectMeetsCondition(object);
  auto& self = const_cast<TDisplayObjectCondition&>(*this);
  const bool saved = self.OnlyVisible;
  self.OnlyVisible = false;
  const bool meets = ScreenObjectMeetsCondition(object);
  self.OnlyVisible = saved;
  return meets;
}

// Name and AllExceptCriteria keep their values; the managers lose their selection, filters and
// field lists.
void TDisplayObjectCondition::Reset(TKyGenericDataModel* caseModel) {
  Case = caseModel;
  OnlyVisible = true;
  Managers.ResetAll(DefaultRestrictToFields());
}

bool TDisplayObjectCondition::PassesFieldRestriction(const TScreenObject& object,
                                                     const TDOCScreenObjectManager* manager) const {
  // An object whose class has no manager in this condition does not pass.
  if (!manager) return false;
  std::uint16_t fieldType = 0;
  int location = 0;
  object.GetSGFieldTypeAndBusloc(fieldType, location);
  return manager->AcceptsField(fieldType, location);
}

// Must be called while the filter still exists, because SetFilter calls Unsubscribe on it.
void TDisplayObjectCondition::ForgetDeletedFilter(const TKyObject* filter) {
  if (!filter) return;
  for (int i = 0; i < Managers.Count(); ++i)
    if (Managers.Get(i)->Filter() == filter) Managers.Get(i)->SetFilter(nullptr);
}

// Adds to what the list already holds and skips filters that are there, so one list can be passed
// through several conditions and name a shared filter once.
void TDisplayObjectCondition::CollectFilters(std::vector<TKyObject*>& list) const {
  for (int i = 0; i < Managers.Count(); ++i)
    if (TKyObject* filter = Managers.Get(i)->Filter())
      if (std::find(list.begin(), list.end(), filter) == list.end()) list.push_back(filter);
}

std::string TDisplayObjectCondition::GetIdentifierText() const {
  return objectName() + " '" + Name + "'";
}

// ---------------------------------------------------------------------------------------
// The list

TDisplayObjectCondition* TDisplayObjectConditionList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return conditions_[static_cast<std::size_t>(index)].get();
}

TDisplayObjectCondition* TDisplayObjectConditionList::Add(std::unique_ptr<TDisplayObjectCondition> condition) {
  if (!condition) return nullptr;
  conditions_.push_back(std::move(condition));
  return conditions_.back().get();
}

// Blanks at the ends and ASCII case are ignored, so " bus " finds "BUS". Add does not refuse equal
// names; the first match is returned.
TDisplayObjectCondition* TDisplayObjectConditionList::FindByName(std::string_view name) const {
  const std::string wanted = UpperTrimmed(name);
  for (const auto& c : conditions_)
    if (UpperTrimmed(c->Name) == wanted) return c.get();
  return nullptr;
}

// Returns the index the condition had before it was removed, or -1 when the list does not hold it.
int TDisplayObjectConditionList::Remove(TDisplayObjectCondition* condition) {
  for (std::size_t i = 0; i < conditions_.size(); ++i)
    if (conditions_[i].get() == condition) {
      Delete(condition);
      return static_cast<int>(i);
    }
  return -1;
}

void TDisplayObjectConditionList::Delete(TDisplayObjectCondition* condition) {
  auto find = [&] {
    return std::find_if(conditions_.begin(), conditions_.end(),
                        [condition](const auto& c) { return c.get() == condition; });
  };
  // The pointer is only compared, never followed, so an address that is not in the list is simply
  // ignored.
  if (find() == conditions_.end()) return;
  // Holders drop their references while the condition still lives.
  beingDeleted_ = condition;
  // A copy is walked so that listeners may register or unregister during the calls. One that is
  // removed meanwhile is still called this time.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(*condition);
  // Searched again because a listener may have changed the list, which would make an earlier
  // iterator invalid.
  const auto it = find();
  if (it != conditions_.end()) {
    // The condition is moved out before the erase, so its destructor runs when the list no longer
    // contains it.
    std::unique_ptr<TDisplayObjectCondition> owned = std::move(*it);
    conditions_.erase(it);
  }
  beingDeleted_ = nullptr;
}

void TDisplayObjectConditionList::ForgetDeletedFilter(const TKyObject* filter) {
  for (const auto& c : conditions_) c->ForgetDeletedFilter(filter);
}

void TDisplayObjectConditionList::CollectFilters(std::vector<TKyObject*>& list) const {
  for (const auto& c : conditions_) c->CollectFilters(list);
}

// Goes through Delete for each condition, so the listeners hear of every one.
void TDisplayObjectConditionList::Clear() {
  while (!conditions_.empty()) Delete(conditions_.back().get());
}

int TDisplayObjectConditionList::AddDeletionListener(TDeletionListener listener) {
  // Numbers are not reused after a removal, so an old id cannot remove a newer listener.
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void TDisplayObjectConditionList::RemoveDeletionListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

TDisplayObjectConditionList& KyDisplayObjectConditions() {
  // Created at the first call and shared by all callers from then on.
  static TDisplayObjectConditionList list;
  return list;
}

int CompareConditionsByName(const TDisplayObjectCondition& a, const TDisplayObjectCondition& b) {
  // Unlike FindByName this does not trim. Sign reduces the result of compare, whose size carries
  // no meaning, to -1, 0 or 1.
  return Sign(AsciiUpperText(a.Name).compare(AsciiUpperText(b.Name)));
}

int CompareManagersByTypeName(const TDOCScreenObjectManager& a, const TDOCScreenObjectManager& b) {
  return Sign(AsciiUpperText(a.ObjectClass->objectName()).compare(AsciiUpperText(b.ObjectClass->objectName())));
}

// ---------------------------------------------------------------------------------------
// Tree records of the dialog

TDOCScreenObjGroupRec* TDOCScreenObjGroupList::Add(std::string name, std::u16string caption,
                                                   const TKyObjectClass* mainClass) {
  auto rec = std::make_unique<TDOCScreenObjGroupRec>();
  rec->Name = std::move(name);
  rec->Caption = std::move(caption);
  rec->MainClass = mainClass;
  records_.push_back(std::move(rec));
  return records_.back().get();
}

TDOCScreenObjGroupRec* TDOCScreenObjGroupList::FindByCaption(std::u16string_view caption) const {
  const std::u16string wanted = WideUpperTrim(caption);
  for (const auto& r : records_)
    if (WideUpperTrim(r->Caption) == wanted) return r.get();
  return nullptr;
}

void TDOCScreenObjGroupList::ResetAll() {
  for (const auto& r : records_) {
    r->Checked = false;
    r->Counter = 0;
  }
}

// ---------------------------------------------------------------------------------------
// Selecting objects

void SelectObjects(TNWin* window, std::vector<TScreenObject*>& objects, TSGFieldList& fields,
                   const TDisplayObjectCondition& condition) {
  // Without a window both output lists keep their old contents; otherwise they are emptied first.
  if (!window) return;
  objects.clear();
  fields.Clear();
  std::vector<TScreenObject*> gathered;
  // A group is gathered together with its members, since the members are to be tested one by one.
  window->Objects().ForEach([&gathered](TScreenObject* o) {
    gathered.push_back(o);
    if (const auto* group = dynamic_cast<const TMultiplePokeObject*>(o)) group->CollectMembers(nullptr, gathered, 0);
  });
  // The groups themselves are dropped here, so the result holds single objects only.
  for (TScreenObject* o : gathered)
    if (!dynamic_cast<TMultiplePokeObject*>(o) && condition.ScreenObjectMeetsCondition(*o)) objects.push_back(o);
  // Only the first selected manager supplies fields, even if it has no field test and adds none.
  // With the second and third selected, the third is not looked at, so the order of the managers
  // matters.
  for (int i = 0; i < condition.Managers.Count(); ++i) {
    const TDOCScreenObjectManager* manager = condition.Managers.Get(i);
    if (!manager->Selected) continue;
    if (manager->UsesFieldTest()) {
      if (manager->RestrictToFields)
        for (const TSGFieldTypeBusLoc& f : manager->FieldList) fields.AddField(f.FieldType, f.Location);
      else
        AddAllAvailableFields(*manager->ObjectClass, fields);
    }
    break;
  }
}

}  // namespace ky
