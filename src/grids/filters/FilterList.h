// TFilterList, the list of all named advanced filters of the program. One list exists for
// the life of the process (KyFilterList); it owns its filters. Everything that names an
// advanced filter (grid layouts, script commands, auxiliary files, options, dynamic
// formatting, diagram objects) finds it here by name and object class: two filters of
// different classes may share a name, and names compare trimmed and without regard to case.
//
// Holders of filter references register a deletion listener: before the list frees a
// filter it tells every listener synchronously, and each drops a reference equal to the
// filter being deleted. References between filters (a condition that meets another filter)
// are names: they are looked up again after the list lost or replaced filters.
//
// The list is saved inside the native case file and the binary diagram file as a count and
// one filter record each (Filter.h); loading replaces a filter of the same name and class in
// place, so that references to it stay valid.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grids/filters/Filter.h"

namespace ky {

class IKyLogSink;
class TKyGenericDataModel;
class TKyStream;

class TFilterList {
 public:
  TFilterList();
  ~TFilterList();
  TFilterList(const TFilterList&) = delete;
  TFilterList& operator=(const TFilterList&) = delete;

  // Frees every filter (each announced to the listeners first).
  void Clear();
  int Count() const { return static_cast<int>(filters_.size()); }
  bool IsEmpty() const { return filters_.empty(); }
  // The filter at a 0-based index; null outside the list.
  TFilter* Filter(int index) const;
  // The object type name of the filter's class; empty outside the list.
  std::string ObjectTypeNameOf(int index) const;
  int IndexOf(const TFilter* filter) const;
  const std::vector<std::unique_ptr<TFilter>>& Filters() const { return filters_; }

  // Takes the filter and appends it.
  TFilter* Add(std::unique_ptr<TFilter> filter);

  // Number of filters of exactly that class.
  int CountForClass(const TKyObjectClass* objectClass) const;
  // The first filter whose name for the class (TFilter::GetNameForClass) equals the name,
  // both trimmed and upper-cased; null for no class, an empty name or no match.
  TFilter* FindByName(const TKyObjectClass* objectClass, std::string_view name) const;
  // A filter reference as files and options write it: "<DEVICE>" and an object's
  // identifier (the object, when its class is the class or one of its related classes),
  // else a filter name looked up with FindByName. Null when nothing is found.
  TKyObject* ResolveFilter(const TKyObjectClass* objectClass, std::string_view text,
                           TKyGenericDataModel* model) const;
  // The sorted names of the filters of exactly the class (with the filters when asked);
  // with IncludeRelated the filters of the class's related classes follow, each as "<" +
  // object type + ">" + name, sorted among themselves.
  void GetFilterNames(const TKyObjectClass* objectClass, std::vector<std::string>& names,
                      std::vector<TFilter*>* filters, bool includeRelated) const;

  // Tells the listeners, then removes and frees the filter. Nothing for a filter not in
  // the list or an index out of range.
  void RemoveFilter(TFilter* filter);
  void DeleteAt(int index);
  // Takes the condition out of its filter (one of the list's) and frees it.
  bool RemoveCondition(TCondition* condition);
  // The filter being deleted while the listeners are told; null otherwise.
  TFilter* FilterBeingDeleted() const { return beingDeleted_; }

  using TDeletionListener = std::function<void(const TFilter& filter)>;
  // Registers a holder's listener; answers the id that removes it.
  int AddDeletionListener(TDeletionListener listener);
  void RemoveDeletionListener(int id);

  // Counts every change after which filters found earlier may be gone (a filter freed or
  // the list cleared); conditions look their referenced filters up again after it moved.
  std::uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

  void RenameModelExpression(std::string_view oldName, std::string_view newName);
  // Every condition that uses another filter of the old name names the new one.
  void RenameFilterReferences(std::string_view oldName, std::string_view newName);
  // Resolves every reference, marks filters on a circle, then filters that reach one.
  void CheckAll();
  void ReportAllUnresolvedFields(IKyLogSink* log, const IKyObjectDataModel* model) const;

  // ---- Binary form ----
  bool SaveToStream(TKyStream& stream, int version) const;
  static bool SaveListToStream(const std::vector<TFilter*>& filters, TKyStream& stream,
                               int version);
  // The filter that took the record at the 0-based index of the last list read (the one it
  // replaced in place or the one added), so that a file's reference by list index finds
  // what the file meant; null outside that list, for a record left out or a filter freed.
  TFilter* LoadedFilter(int index) const;
  // Reads a whole list form; from version 125 on a record of a filter that exists by name
  // and class replaces it in place and a record of an unknown class is skipped. The
  // stream is read completely before anything changes: a cut or damaged list is refused
  // (false with the reason) and the list stays as it was. Runs CheckAll.
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);

 private:
  void Announce(TFilter& filter);

  std::vector<std::unique_ptr<TFilter>> filters_;
  TFilter* beingDeleted_ = nullptr;
  std::vector<TFilter*> loadedOrder_;
  std::vector<std::pair<int, TDeletionListener>> listeners_;
  int nextListenerId_ = 1;
  std::atomic<std::uint64_t> generation_{1};
};

// The program's filter list (made on first use, freed at the end of the process).
TFilterList& KyFilterList();

// The filter list's block of the native case file: the list form for the file's version.
// The reader then reports every condition whose fields do not resolve.
bool WriteFilterListBlock(TKyStream& stream, int version);
bool ReadFilterListBlock(TKyStream& stream, int version, IKyLogSink* log,
                         const IKyObjectDataModel* model, std::string* errorText);

// How a script command or the automation interface reads its filter argument: the text is
// trimmed and one pair of enclosing double quotes removed; empty selects every object
// (filter kind 0), "SELECTED" the selected ones (1), "AREAZONE" those that pass the
// area/zone filter (2 without a filter), any other text the advanced filter of that name
// for the class or a "<DEVICE>" reference (2 with the filter). False when no such filter
// exists, and when the filter cannot be used (a condition that cannot test the objects, a
// filter it meets that does not exist, a loop of filters): then Unusable, when given, says
// why, as a whole sentence naming the filter.
bool ParseScriptFilterArgument(TKyGenericDataModel* model, const TKyObjectClass& objectClass,
                               std::string_view text, std::uint8_t& filterKind,
                               TKyObject*& filter, std::string* unusable = nullptr);

// Plugs the filters into the program, once: the case's data model offers them as the
// records "Filter" and "Condition", auxiliary files read and write a filter's conditions as
// its SUBDATA block, and native case files keep the filter list in a block of their own.
// Call before the first data model lists its types.
void RegisterFilterServices();

}  // namespace ky
