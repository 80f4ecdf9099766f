/*
 * Owns a set of filters and keeps their lookups, references and error marks consistent while
 * filters are loaded, renamed and removed. Removing a filter goes through DeleteAt, which tells
 * the listeners before the filter is freed. Loading parses the whole stream into temporary
 * filters, merges them into the list by class and name, and then has CheckAll resolve references
 * and mark errors. The generation counter advances after a removal and after a load, a sign that
 * filters looked up earlier may be out of date. The free functions at the end apply this to the
 * program's single list, for file blocks and script arguments.
 */
#include "grids/filters/FilterList.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/ElementRecordReader.h"
#include "objects/Criteria.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"

namespace ky {

TFilterList::TFilterList() = default;

// Clear announces each remaining filter, so a listener still registered here must be callable; an
// owner that goes away first has to remove its listener.
TFilterList::~TFilterList() { Clear(); }

void TFilterList::Announce(TFilter& filter) {
  beingDeleted_ = &filter;
  // The entry is set to null, not erased, so other records keep their positions: after three are
  // loaded and the second is deleted, LoadedFilter(1) is null and LoadedFilter(2) is still the
  // third.
  std::replace(loadedOrder_.begin(), loadedOrder_.end(), &filter, static_cast<TFilter*>(nullptr));
  // A listener may remove itself while it is told: the copy keeps the loop valid.
  const auto listeners = listeners_;
  // Because the loop runs over the copy, a listener removed by an earlier one during this
  // announcement is still called.
  for (const auto& [id, listener] : listeners)
    if (listener) listener(filter);
  beingDeleted_ = nullptr;
}

// Deleting from the back moves no other entry. The loop runs until the list is empty, so listeners
// must not keep adding filters meanwhile.
void TFilterList::Clear() {
  while (!filters_.empty()) DeleteAt(Count() - 1);
}

// The index is the record's position in the last stream loaded. Null stands for a position outside
// it, a record whose class was unknown, or a filter deleted since.
TFilter* TFilterList::LoadedFilter(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= loadedOrder_.size()) return nullptr;
  return loadedOrder_[static_cast<std::size_t>(index)];
}

TFilter* TFilterList::Filter(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return filters_[static_cast<std::size_t>(index)].get();
}

std::string TFilterList::ObjectTypeNameOf(int index) const {
  const TFilter* filter = Filter(index);
  return filter ? filter->ObjectTypeName() : std::string();
}

// Compares addresses only and does not read the filter, which DeleteAt relies on when a listener
// may already have removed it.
int TFilterList::IndexOf(const TFilter* filter) const {
  for (int i = 0; i < Count(); ++i)
    if (filters_[static_cast<std::size_t>(i)].get() == filter) return i;
  return -1;
}

// The returned pointer survives growth of the vector, since the entries are owned through
// unique_ptr. Names are not checked for duplicates; FindByName returns the first match in list
// order.
TFilter* TFilterList::Add(std::unique_ptr<TFilter> filter) {
  if (!filter) return nullptr;
  filters_.push_back(std::move(filter));
  return filters_.back().get();
}

int TFilterList::CountForClass(const TKyObjectClass* objectClass) const {
  return static_cast<int>(std::count_if(filters_.begin(), filters_.end(), [&](const auto& f) {
    return f->GetObjectClass() == objectClass;
  }));
}

// Matches the name under which each filter is offered for the class, so a filter of a related
// class is found by its "<type>name" form. Filters not offered for the class have an empty name
// and cannot match, because an empty key returns early.
TFilter* TFilterList::FindByName(const TKyObjectClass* objectClass, std::string_view name) const {
  if (!objectClass) return nullptr;
  const std::string key = UpperTrim(name);
  if (key.empty()) return nullptr;
  for (const auto& f : filters_)
    if (UpperTrim(f->GetNameForClass(objectClass)) == key) return f.get();
  return nullptr;
}

TKyObject* TFilterList::ResolveFilter(const TKyObjectClass* objectClass, std::string_view text,
                                      TKyGenericDataModel* model) const {
  std::string identifier;
  // A text with the device prefix is settled in this branch: an identifier that finds nothing
  // gives null and is not tried as a filter name.
  if (TFilter::ParseDeviceReference(text, identifier)) {
    if (!model || !objectClass) return nullptr;
    TKyObject* object = model->FindObjectByIdentifier(identifier);
    if (!object) return nullptr;
    const TKyObjectClass& found = object->Class();
    // The object's class must be the requested class itself or derive from one of its related
    // classes; any other object is refused even though it was found.
    if (&found == objectClass) return object;
    std::vector<const TKyObjectClass*> related;
    objectClass->AddRelatedObjects(related);
    const bool isRelated = std::any_of(related.begin(), related.end(), [&](const TKyObjectClass* c) {
      return c && found.InheritsFrom(*c);
    });
    return isRelated ? object : nullptr;
  }
  return FindByName(objectClass, text);
}

void TFilterList::GetFilterNames(const TKyObjectClass* objectClass, std::vector<std::string>& names,
                                 std::vector<TFilter*>* filters, bool includeRelated) const {
  auto addSorted = [&](std::vector<std::pair<std::string, TFilter*>> entries) {
    // The stable sort keeps filters with equal names in list order. Names and filters are appended
    // in step, so their indexes agree if both vectors start at the same size.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return AsciiCompareText(a.first, b.first) < 0;
    });
    for (auto& [name, filter] : entries) {
      names.push_back(std::move(name));
      if (filters) filters->push_back(filter);
    }
  };
  std::vector<std::pair<std::string, TFilter*>> own;
  for (const auto& f : filters_)
    if (f->GetObjectClass() == objectClass) own.emplace_back(f->GetName(), f.get());
  addSorted(std::move(own));
  if (!includeRelated || !objectClass) return;
  std::vector<std::pair<std::string, TFilter*>> related;
  for (const auto& f : filters_)
    if (f->GetObjectClass() != objectClass) {
      std::string name = f->GetNameForClass(objectClass);
      if (!name.empty()) related.emplace_back(std::move(name), f.get());
    }
  addSorted(std::move(related));
}

// An unknown filter gives index -1, which DeleteAt ignores.
void TFilterList::RemoveFilter(TFilter* filter) { DeleteAt(IndexOf(filter)); }

void TFilterList::DeleteAt(int index) {
  TFilter* filter = Filter(index);
  if (!filter) return;
  Announce(*filter);
  // The listeners may have changed the list; find the filter again.
  const int at = IndexOf(filter);
  if (at < 0) return;
  // The filter leaves the list and the generation advances before it is destroyed, so its
  // destructor runs when the list can no longer hand it out.
  std::unique_ptr<TFilter> owned = std::move(filters_[static_cast<std::size_t>(at)]);
  filters_.erase(filters_.begin() + at);
  generation_.fetch_add(1, std::memory_order_acq_rel);
  owned.reset();
}

bool TFilterList::RemoveCondition(TCondition* condition) {
  // Conditions of private filters, which are not in this list, are refused.
  if (!condition || !condition->OwnerFilter() || IndexOf(condition->OwnerFilter()) < 0) return false;
  return condition->OwnerFilter()->RemoveCondition(condition);
}

// Ids count upwards and are not handed out again after a removal, so a late removal with an old id
// cannot hit a newer listener.
int TFilterList::AddDeletionListener(TDeletionListener listener) {
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void TFilterList::RemoveDeletionListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void TFilterList::RenameModelExpression(std::string_view oldName, std::string_view newName) {
  for (const auto& f : filters_) f->RenameModelExpression(oldName, newName);
}

void TFilterList::RenameFilterReferences(std::string_view oldName, std::string_view newName) {
  for (const auto& f : filters_) f->RenameFilterReferences(oldName, newName);
}

void TFilterList::CheckAll() {
  std::vector<TFilter*> all;
  all.reserve(filters_.size());
  for (const auto& f : filters_) all.push_back(f.get());
  // The order of the passes matters: references must be resolved before circles can be followed,
  // and a filter's own errors must be marked before they are passed on to the filters that refer
  // to it.
  for (TFilter* f : all) f->ResolveReferencedFilters();
  for (TFilter* f : all) f->CheckCircularReference(all);
  // A filter with a condition that cannot test its objects is in error as well: it passes
  // nothing, and an action through it refuses with the reason.
  for (TFilter* f : all)
    if (!f->InError())
      if (const std::string problem = f->DefinitionProblem(); !problem.empty()) f->SetError(true, UTF8ToWide(problem));
  // If A refers to B and B has a condition that cannot test objects, B was marked above and A is
  // marked here. Filters already in error are skipped, so their more exact text stays.
  for (TFilter* f : all)
    if (!f->InError() && f->HasErrorDeep())
      f->SetError(true, GetLogText("Filter", "KYS_Log_SomeOfTheConditionFiltersHaveErrors"));
}

void TFilterList::ReportAllUnresolvedFields(IKyLogSink* log, const IKyObjectDataModel* model) const {
  for (const auto& f : filters_) f->ReportUnresolvedFields(log, std::string(), model);
}

// ---------------------------------------------------------------------------------------
// Binary form

bool TFilterList::SaveToStream(TKyStream& stream, int version) const {
  std::vector<TFilter*> all;
  all.reserve(filters_.size());
  for (const auto& f : filters_) all.push_back(f.get());
  return SaveListToStream(all, stream, version);
}

bool TFilterList::SaveListToStream(const std::vector<TFilter*>& filters, TKyStream& stream,
                                   int version) {
  // The count comes first, then the records. On failure, what was already written stays in the
  // stream.
  if (!stream.WriteValue(static_cast<std::int32_t>(filters.size()))) return false;
  for (const TFilter* f : filters)
    if (!f || !f->SaveToStream(stream, version)) return false;
  return true;
}

bool TFilterList::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader r(stream, errorText, "Filter list", TElementRecordReader::TRealRule::Any);
  std::int32_t count = 0;
  if (!r.Get(count, "filter count")) return false;
  // A record holds at least the two text lengths (or name length and logic), the flags and
  // the condition count.
  constexpr std::int64_t kMinimumRecord = 2 + 2 + 1 + 1 + 4;
  if (count < 0) return r.Fail("the filter count is negative");
  // Checked before the reserve below, so a damaged count cannot ask for a huge allocation: with a
  // 10-byte minimum, 1000 filters need at least 10000 bytes.
  if (!r.Room(count, kMinimumRecord, "filter count")) return false;

  struct TRead {
    std::unique_ptr<TFilter> Filter;
    bool Known = true;
  };
  std::vector<TRead> read;
  read.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    auto filter = std::make_unique<TFilter>();
    bool known = true;
    // Older records have no separate head; ReadFromStream finds their class itself, and they stay
    // marked as known.
    if (version >= KyFilterVersionObjectTypeFirst) {
      std::string name;
      std::string typeName;
      if (!TFilter::ReadRecordHead(stream, name, typeName, errorText)) return false;
      filter->SetName(name);
      const TKyObjectClass* cls = FindObjectClassInModels(typeName, false);
      filter->SetObjectClass(cls);
      known = cls != nullptr;
    }
    // A record of an unknown class is read in full too, since only that brings the stream to the
    // next record.
    if (!filter->ReadFromStream(stream, version, errorText)) return false;
    read.push_back({std::move(filter), known});
  }

  // Everything read: now the list changes.
  loadedOrder_.assign(read.size(), nullptr);
  for (std::size_t i = 0; i < read.size(); ++i) {
    TRead& entry = read[i];
    if (!entry.Known) continue;
    // An existing filter of the same class and name is refilled in place, so pointers to it stay
    // valid. The class is compared again because FindByName can also return a related class's
    // filter. If two records share class and name, both positions refer to one filter holding the
    // later content. Nameless filters and older records are appended.
    if (version >= KyFilterVersionObjectTypeFirst) {
      TFilter& loaded = *entry.Filter;
      if (TFilter* existing = FindByName(loaded.GetObjectClass(), loaded.GetName());
          existing && existing->GetObjectClass() == loaded.GetObjectClass()) {
        existing->Clear();
        existing->Assign(loaded);
        loadedOrder_[i] = existing;
        continue;
      }
    }
    loadedOrder_[i] = Add(std::move(entry.Filter));
  }
  // Filters found earlier by name may have changed: conditions look them up again.
  generation_.fetch_add(1, std::memory_order_acq_rel);
  CheckAll();
  return true;
}

// ---------------------------------------------------------------------------------------
// The program's list and its services

TFilterList& KyFilterList() {
  static TFilterList list;
  return list;
}

bool WriteFilterListBlock(TKyStream& stream, int version) {
  return KyFilterList().SaveToStream(stream, version);
}

bool ReadFilterListBlock(TKyStream& stream, int version, IKyLogSink* log,
                         const IKyObjectDataModel* model, std::string* errorText) {
  TFilterList& list = KyFilterList();
  if (!list.LoadFromStream(stream, version, errorText)) return false;
  // Covers the whole list, including filters that were there before this load.
  list.ReportAllUnresolvedFields(log, model);
  return true;
}

bool ParseScriptFilterArgument(TKyGenericDataModel* model, const TKyObjectClass& objectClass,
                               std::string_view text, std::uint8_t& filterKind,
                               TKyObject*& filter, std::string* unusable) {
  filter = nullptr;
  std::string argument = TrimCopy(text);
  // Removes one pair of quotes and trims again; the size test keeps a lone quote from counting as
  // both ends.
  if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
    argument = TrimCopy(argument.substr(1, argument.size() - 2));
  if (argument.empty()) {
    filterKind = KyFilterKindAll;
    return true;
  }
  if (AsciiSameText(argument, "SELECTED")) {
    filterKind = KyFilterKindSelected;
    return true;
  }
  filterKind = KyFilterKindFilter;
  // Returns true with a null filter, so callers must go by the result and the kind, not by the
  // pointer alone.
  if (AsciiSameText(argument, "AREAZONE")) return true;
  filter = KyFilterList().ResolveFilter(&objectClass, argument, model);
  // A filter that cannot be used passes nothing: an action through it would change nothing
  // and say it succeeded, so it is refused.
  if (const auto* criteria = dynamic_cast<const TCriteria*>(filter)) {
    if (std::string problem = criteria->UnusableText(); !problem.empty()) {
      if (unusable)
        *unusable = "The filter \"" + argument + "\" of " + objectClass.objectName() + " objects cannot be used: " +
                    problem + ".";
      // Cleared so that false does not come with a filter. When nothing was found, false is
      // returned without a text in unusable, so the caller needs its own message for that case.
      filter = nullptr;
      return false;
    }
  }
  return filter != nullptr;
}

}  // namespace ky
