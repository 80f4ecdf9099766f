// Labels: user-given aliases of the objects of a data model. An object may carry several
// labels; one of them, its primary label, is what displays, identifiers and exports show.
// A label text is unique within one object type without regard to case, so that files,
// scripts and the automation interface can name an object by its type and a label.
//
// Every data model owns one TKyLabelObjectManager. The manager owns its label objects,
// keeps them in a list that can be ordered by labelled object (all labels of one object
// side by side, found by bisection) and indexes them by type name and label text.
//
// Label list text: the labels separated by ","; a label holding "," is enclosed in single
// quotes with every single quote in it doubled; the primary label comes first and may be
// marked by the prefix "*** " (inside the quotes): "*** D,A,'B,C'".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyGeneralDataList.h"

namespace ky {

class TKyLabelObject;

// The prefix that marks the primary label in a label list text.
inline constexpr std::string_view KyPrimaryLabelMark = "*** ";

// Orders texts without regard to case (UTF-8 texts, letters folded one by one).
struct TKyCaseInsensitiveLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
// -1, 0 or 1 comparing the texts without regard to case.
int KyCompareTextNoCase(std::string_view a, std::string_view b);

// A list of texts, each with an object (not owned). A sorted list keeps its texts in
// case-insensitive order and, unless it accepts duplicates, ignores a text it holds already.
class TKyStringList {
 public:
  struct TEntry {
    std::string Text;
    TKyObject* Object = nullptr;
  };

  TKyStringList() = default;
  TKyStringList(bool sorted, bool acceptDuplicates)
      : sorted_(sorted), acceptDuplicates_(acceptDuplicates) {}

  int Count() const { return static_cast<int>(entries_.size()); }
  bool Sorted() const { return sorted_; }
  bool AcceptsDuplicates() const { return acceptDuplicates_; }
  // Orders the present entries (stable) when turned on.
  void SetSorted(bool sorted);
  void SetAcceptDuplicates(bool accept) { acceptDuplicates_ = accept; }

  // The text and object at Index; empty text and null outside 0..Count-1.
  std::string Strings(int index) const;
  TKyObject* Objects(int index) const;
  const TEntry* Entry(int index) const;

  // Adds the text with its object (at its place when sorted, else at the end) and returns
  // its index; a sorted list that does not accept duplicates answers the index of the text
  // it holds already and adds nothing.
  int AddObject(std::string text, TKyObject* object);
  int Add(std::string text) { return AddObject(std::move(text), nullptr); }
  // The index of the first entry equal to the text without regard to case; -1 when none.
  int IndexOf(std::string_view text) const;
  void Delete(int index);
  void Clear() { entries_.clear(); }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<TEntry> entries_;
  bool sorted_ = false;
  bool acceptDuplicates_ = false;
};

// One label of one object (the labelled object is the referenced object of the record).
class TKyLabelObject : public TKyGeneralDataListObject {
 public:
  // CreationTime: the time of day as a fraction of a day; Sequence: the manager's creation
  // counter, which orders labels made within the same clock tick.
  TKyLabelObject(std::string labelText, TKyObject* object, bool primary, double creationTime,
                 std::uint64_t sequence);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  const std::string& GetLabelText() const { return labelText_; }
  void SetLabelText(std::string text) { labelText_ = std::move(text); }
  bool GetPrimary() const { return primary_; }
  void SetPrimary(bool primary) { primary_ = primary; }
  double GetCreationTime() const { return creationTime_; }
  std::uint64_t GetSequence() const { return sequence_; }
  // True when this label was made after the other one.
  bool MadeAfter(const TKyLabelObject& other) const { return sequence_ > other.sequence_; }

 private:
  std::string labelText_;
  bool primary_;
  double creationTime_;
  std::uint64_t sequence_;
};

class TKyLabelObjectManagerView;

// The labels of one data model.
class TKyLabelObjectManager : public TKyGeneralDataList {
 public:
  TKyLabelObjectManager();
  // A manager that is not a view frees its label objects.
  ~TKyLabelObjectManager() override;

  TKyLabelObject* GetLabelItem(int index) const;

  // Adds the label to the object. Another label of the same text (without regard to case)
  // in the object's type is removed first, whichever object carries it.
  TKyLabelObject* AddLabel(std::string_view labelText, TKyObject* object, bool primary);
  // The same without the uniqueness test (readers of foreign formats).
  TKyLabelObject* AddLabelUnchecked(std::string_view labelText, TKyObject* object,
                                    bool primary);
  // Sets the object's labels from a label list text; with Append the present labels stay.
  // An empty text removes every label of the object.
  void SetLabels(TKyObject* object, std::string_view labelListText, bool append);
  // Removes and frees every label of the object.
  void RemoveLabels(const TKyObject* object);
  // Removes and frees the label of that text in that type when there is one.
  void RemoveLabel(std::string_view labelText, std::string_view typeName);
  // Removes the old label of the object's type, then adds the new one.
  TKyLabelObject* RenameLabel(std::string_view oldText, std::string_view newText, bool primary,
                              TKyObject* object);

  // The object that carries the label in that type; null when none.
  TKyObject* FindObjectByLabel(std::string_view labelText, std::string_view typeName) const;
  // The label object of that text in that type; null when none.
  TKyLabelObject* FindLabel(std::string_view labelText, std::string_view typeName) const;
  bool HasLabel(const TKyObject* object);
  // True when a labelled object is of the class or derives from it.
  bool HasLabelOfClass(const TKyObjectClass& cls) const;

  // The object's primary label (the latest made flagged label, else the alphabetically
  // first label, which then becomes flagged); null when the object has none. The second
  // form also hands out a view of all the object's labels (null when it has none).
  TKyLabelObject* GetPrimaryLabel(const TKyObject* object);
  TKyLabelObject* GetPrimaryLabel(const TKyObject* object,
                                  std::unique_ptr<TKyLabelObjectManagerView>& view);
  // The primary label's text; with a quote character every occurrence of it is doubled and
  // the whole enclosed in it. An object without labels gives its compact style-4
  // description when UseDescription is set, else an empty text.
  std::string GetLabelText(const TKyObject* object, std::optional<char> quote,
                           bool useDescription);
  // The object's label texts: the primary label first, then the others in case-insensitive
  // order; empty when the object has no labels.
  std::vector<std::string> GetLabels(const TKyObject* object);
  std::string GetLabelListText(const TKyObject* object, bool markPrimary);
  // The label objects of the object in list order (the list is ordered first).
  std::vector<TKyLabelObject*> LabelsOfObject(const TKyObject* object);

  bool IsSorted() const { return Sorted(); }
  void CopySortedStateTo(TKyLabelObjectManager& other) const { other.sorted_ = sorted_; }

  // Before a case is written in a format with one label namespace for all types: labels
  // whose text occurs more than once get their object's type name and "_" in front. The
  // saved list, when given, receives every label text as it was with its label object.
  void PrefixDuplicateLabels(TKyStringList* saved);
  // After such a write: puts the saved texts back.
  void RestoreLabelTexts(const TKyStringList& saved);

  // Inspection, for tests and diagnostics: number of label texts indexed for a type (0 when
  // the type has no labels).
  int IndexedLabelCount(std::string_view typeName) const;

 protected:
  explicit TKyLabelObjectManager(bool isView);
  bool IsView() const { return isView_; }

 private:
  using TLabelIndex = std::map<std::string, TKyLabelObject*, TKyCaseInsensitiveLess>;
  using TTypeIndex = std::map<std::string, TLabelIndex, TKyCaseInsensitiveLess>;

  TKyLabelObject* NewLabel(std::string_view labelText, TKyObject* object, bool primary);
  void IndexLabel(TKyLabelObject* label);
  void UnindexLabel(const TKyLabelObject* label);
  // Removes the label from the index and the list and frees it.
  void DeleteLabel(TKyLabelObject* label);
  void EnsureSorted();
  // The range [first, last) of the object's labels in the sorted list.
  std::pair<int, int> ObjectRange(const TKyObject* object);

  bool isView_ = false;
  TTypeIndex index_;
  std::uint64_t nextSequence_ = 1;
};

// A manager that lists label objects owned by another manager; it never frees them.
class TKyLabelObjectManagerView : public TKyLabelObjectManager {
 public:
  TKyLabelObjectManagerView();
  ~TKyLabelObjectManagerView() override;
};

// Splits a label list text into its labels: trimmed, split at "," outside single quotes,
// items trimmed, empty ones dropped, enclosing quotes removed and doubled quotes reduced.
std::vector<std::string> KySplitLabelListText(std::string_view text);
// One label as a label list item: quoted when it holds ",".
std::string KyQuoteLabelListItem(std::string_view label);

}  // namespace ky
