#include "objects/KyLabels.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Case-insensitive comparison

namespace {

// Decodes one UTF-8 sequence at Pos (advancing it); a byte that starts no valid sequence
// stands for itself, shifted above the Unicode range so that it never equals a letter.
char32_t NextCodePoint(std::string_view s, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  auto invalid = [&]() {
    ++pos;
    return static_cast<char32_t>(0x110000u + b0);
  };
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return invalid();
  }
  if (pos + static_cast<std::size_t>(extra) >= s.size()) return invalid();
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return invalid();
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Upper-case folding of the letters of the Latin, Greek and Cyrillic blocks.
char32_t FoldUpper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

}  // namespace

int KyCompareTextNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = FoldUpper(NextCodePoint(a, i));
    const char32_t cb = FoldUpper(NextCodePoint(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool TKyCaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  return KyCompareTextNoCase(a, b) < 0;
}

// ---------------------------------------------------------------------------------------
// TKyStringList

void TKyStringList::SetSorted(bool sorted) {
  if (sorted && !sorted_)
    std::stable_sort(entries_.begin(), entries_.end(), [](const TEntry& a, const TEntry& b) {
      return KyCompareTextNoCase(a.Text, b.Text) < 0;
    });
  sorted_ = sorted;
}

const TKyStringList::TEntry* TKyStringList::Entry(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

std::string TKyStringList::Strings(int index) const {
  const TEntry* e = Entry(index);
  return e ? e->Text : std::string();
}

TKyObject* TKyStringList::Objects(int index) const {
  const TEntry* e = Entry(index);
  return e ? e->Object : nullptr;
}

int TKyStringList::AddObject(std::string text, TKyObject* object) {
  if (!sorted_) {
    entries_.push_back({std::move(text), object});
    return Count() - 1;
  }
  // After the last entry that does not sort after the text, so equal texts keep the order
  // in which they were added.
  auto it = std::upper_bound(entries_.begin(), entries_.end(), text,
                             [](const std::string& t, const TEntry& e) {
                               return KyCompareTextNoCase(t, e.Text) < 0;
                             });
  if (!acceptDuplicates_ && it != entries_.begin() &&
      KyCompareTextNoCase((it - 1)->Text, text) == 0)
    return static_cast<int>(it - entries_.begin()) - 1;
  it = entries_.insert(it, TEntry{std::move(text), object});
  return static_cast<int>(it - entries_.begin());
}

int TKyStringList::IndexOf(std::string_view text) const {
  if (sorted_) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), text,
                               [](const TEntry& e, std::string_view t) {
                                 return KyCompareTextNoCase(e.Text, t) < 0;
                               });
    if (it != entries_.end() && KyCompareTextNoCase(it->Text, text) == 0)
      return static_cast<int>(it - entries_.begin());
    return -1;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (KyCompareTextNoCase(entries_[i].Text, text) == 0) return static_cast<int>(i);
  return -1;
}

void TKyStringList::Delete(int index) {
  if (index >= 0 && index < Count()) entries_.erase(entries_.begin() + index);
}

// ---------------------------------------------------------------------------------------
// Label list texts

namespace {

bool EnclosedInQuotes(std::string_view s) {
  return s.size() > 1 && s.front() == '\'' && s.back() == '\'';
}

std::string WithoutEnclosingQuotes(std::string s) {
  if (EnclosedInQuotes(s)) return s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

std::vector<std::string> KySplitLabelListText(std::string_view text) {
  const std::string trimmed = TrimCopy(text);
  std::vector<std::string> items;
  std::string item;
  bool inQuote = false;
  // A single quote opens a quoted part only at the start of an item (or right after the
  // primary mark), so that an apostrophe inside a label (O'Neil) does not swallow the
  // labels after it.
  auto mayOpenQuote = [&item]() {
    const std::string sofar = TrimCopy(item);
    return sofar.empty() || sofar == "***";
  };
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (inQuote) {
      item += c;
      if (c == '\'') {
        if (i + 1 < trimmed.size() && trimmed[i + 1] == '\'') {
          item += '\'';
          ++i;
        } else {
          inQuote = false;
        }
      }
      continue;
    }
    if (c == ',') {
      items.push_back(std::move(item));
      item.clear();
      continue;
    }
    if (c == '\'' && mayOpenQuote()) inQuote = true;
    item += c;
  }
  if (!item.empty() || !items.empty()) items.push_back(std::move(item));
  StringClass::CleanQuotedItems(items, '\'');
  return items;
}

std::string KyQuoteLabelListItem(std::string_view label) {
  if (label.find(',') == std::string_view::npos) return std::string(label);
  return KyQuoteText(label, '\'');
}

// ---------------------------------------------------------------------------------------
// TKyLabelObject

TKyLabelObject::TKyLabelObject(std::string labelText, TKyObject* object, bool primary,
                               double creationTime, std::uint64_t sequence)
    : TKyGeneralDataListObject(object),
      labelText_(std::move(labelText)),
      primary_(primary),
      creationTime_(creationTime),
      sequence_(sequence) {}

const TKyObjectClass& TKyLabelObject::StaticClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{
      "TKyLabelObject", &TKyGeneralDataListObject::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TKyLabelObject::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// TKyLabelObjectManager

TKyLabelObjectManager::TKyLabelObjectManager() : TKyLabelObjectManager(false) {}

TKyLabelObjectManager::TKyLabelObjectManager(bool isView) : isView_(isView) { sorted_ = false; }

TKyLabelObjectManager::~TKyLabelObjectManager() {
  if (!isView_) {
    index_.clear();
    FreeAll();
  }
  items_.clear();
}

TKyLabelObject* TKyLabelObjectManager::GetLabelItem(int index) const {
  return static_cast<TKyLabelObject*>(GetItem(index));
}

TKyLabelObject* TKyLabelObjectManager::NewLabel(std::string_view labelText, TKyObject* object,
                                                bool primary) {
  const double now = NowAsDateTime();
  const double timeOfDay = now - std::floor(now);
  return new TKyLabelObject(std::string(labelText), object, primary, timeOfDay,
                            nextSequence_++);
}

void TKyLabelObjectManager::IndexLabel(TKyLabelObject* label) {
  // A text already indexed (only possible through AddLabelUnchecked) keeps its first label.
  index_[label->GetDataObject()->objectName()].emplace(label->GetLabelText(), label);
}

void TKyLabelObjectManager::UnindexLabel(const TKyLabelObject* label) {
  if (label == nullptr || label->GetDataObject() == nullptr) return;
  auto type = index_.find(label->GetDataObject()->objectName());
  if (type == index_.end()) return;
  TLabelIndex& labels = type->second;
  auto it = labels.find(label->GetLabelText());
  if (it == labels.end() || it->second != label) {
    // The text may have been changed behind the index (older-format saves): find the entry
    // by its label object so that the index never keeps a freed label.
    it = std::find_if(labels.begin(), labels.end(),
                      [label](const auto& entry) { return entry.second == label; });
  }
  if (it != labels.end()) labels.erase(it);
  if (labels.empty()) index_.erase(type);
}

void TKyLabelObjectManager::DeleteLabel(TKyLabelObject* label) {
  if (label == nullptr) return;
  auto it = std::find(items_.begin(), items_.end(), label);
  if (it != items_.end()) items_.erase(it);
  if (isView_) return;
  UnindexLabel(label);
  delete label;
}

void TKyLabelObjectManager::EnsureSorted() {
  if (!sorted_) Sort();
}

std::pair<int, int> TKyLabelObjectManager::ObjectRange(const TKyObject* object) {
  EnsureSorted();
  int index = 0;
  if (FindByObject(object, index) == nullptr) return {index, index};
  int first = index;
  int last = index + 1;
  while (first > 0 && items_[static_cast<std::size_t>(first - 1)]->GetDataObject() == object)
    --first;
  while (last < Count() && items_[static_cast<std::size_t>(last)]->GetDataObject() == object)
    ++last;
  return {first, last};
}

std::vector<TKyLabelObject*> TKyLabelObjectManager::LabelsOfObject(const TKyObject* object) {
  std::vector<TKyLabelObject*> labels;
  if (object == nullptr) return labels;
  const auto [first, last] = ObjectRange(object);
  for (int i = first; i < last; ++i) labels.push_back(GetLabelItem(i));
  return labels;
}

TKyLabelObject* TKyLabelObjectManager::AddLabel(std::string_view labelText, TKyObject* object,
                                                bool primary) {
  if (isView_ || object == nullptr || labelText.empty()) return nullptr;
  if (TKyLabelObject* existing = FindLabel(labelText, object->objectName())) DeleteLabel(existing);
  TKyLabelObject* label = NewLabel(labelText, object, primary);
  if (sorted_) {
    int index = 0;
    FindByObject(object, index);
    items_.insert(items_.begin() + index, label);
  } else {
    items_.push_back(label);
    sorted_ = false;
  }
  IndexLabel(label);
  return label;
}

TKyLabelObject* TKyLabelObjectManager::AddLabelUnchecked(std::string_view labelText,
                                                         TKyObject* object, bool primary) {
  if (isView_ || object == nullptr || labelText.empty()) return nullptr;
  TKyLabelObject* label = NewLabel(labelText, object, primary);
  items_.push_back(label);
  sorted_ = false;
  IndexLabel(label);
  return label;
}

void TKyLabelObjectManager::SetLabels(TKyObject* object, std::string_view labelListText,
                                      bool append) {
  if (isView_ || object == nullptr) return;
  const std::vector<std::string> items = KySplitLabelListText(labelListText);
  if (!append || TrimCopy(labelListText).empty()) RemoveLabels(object);
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string text = WithoutEnclosingQuotes(items[i]);
    bool marked = false;
    const std::size_t mark = text.find(KyPrimaryLabelMark);
    if (mark != std::string::npos) {
      text.erase(mark, KyPrimaryLabelMark.size());
      text = TrimCopy(text);
      marked = true;
      // "*** 'B,C'": the quotes after the mark enclose the label.
      text = WithoutEnclosingQuotes(text);
    }
    if (text.empty()) continue;
    AddLabel(text, object, marked || i == 0);
  }
}

void TKyLabelObjectManager::RemoveLabels(const TKyObject* object) {
  if (object == nullptr || items_.empty()) return;
  const auto [first, last] = ObjectRange(object);
  if (first == last) return;
  std::vector<TKyGeneralDataListObject*> removed(items_.begin() + first, items_.begin() + last);
  items_.erase(items_.begin() + first, items_.begin() + last);
  if (isView_) return;
  for (TKyGeneralDataListObject* item : removed) {
    UnindexLabel(static_cast<TKyLabelObject*>(item));
    delete item;
  }
}

void TKyLabelObjectManager::RemoveLabel(std::string_view labelText, std::string_view typeName) {
  if (isView_) return;
  DeleteLabel(FindLabel(labelText, typeName));
}

TKyLabelObject* TKyLabelObjectManager::RenameLabel(std::string_view oldText,
                                                   std::string_view newText, bool primary,
                                                   TKyObject* object) {
  if (isView_ || object == nullptr) return nullptr;
  // Only the object's own label goes; another object's label of the old text stays.
  TKyLabelObject* old = FindLabel(oldText, object->objectName());
  if (old != nullptr && old->GetDataObject() == object) DeleteLabel(old);
  return AddLabel(newText, object, primary);
}

TKyLabelObject* TKyLabelObjectManager::FindLabel(std::string_view labelText,
                                                 std::string_view typeName) const {
  auto type = index_.find(typeName);
  if (type == index_.end()) return nullptr;
  auto it = type->second.find(labelText);
  return it == type->second.end() ? nullptr : it->second;
}

TKyObject* TKyLabelObjectManager::FindObjectByLabel(std::string_view labelText,
                                                    std::string_view typeName) const {
  const TKyLabelObject* label = FindLabel(labelText, typeName);
  return label ? label->GetDataObject() : nullptr;
}

bool TKyLabelObjectManager::HasLabel(const TKyObject* object) {
  if (object == nullptr) return false;
  EnsureSorted();
  int index = 0;
  return FindByObject(object, index) != nullptr;
}

bool TKyLabelObjectManager::HasLabelOfClass(const TKyObjectClass& cls) const {
  if (!isView_) {
    // Every label of one type name belongs to objects of one class: one label per type
    // answers for the type.
    for (const auto& [typeName, labels] : index_) {
      if (labels.empty()) continue;
      const TKyObject* object = labels.begin()->second->GetDataObject();
      if (object && object->Class().InheritsFrom(cls)) return true;
    }
    return false;
  }
  for (const TKyGeneralDataListObject* item : items_)
    if (item->GetDataObject() && item->GetDataObject()->Class().InheritsFrom(cls)) return true;
  return false;
}

TKyLabelObject* TKyLabelObjectManager::GetPrimaryLabel(const TKyObject* object) {
  TKyLabelObject* choice = nullptr;
  for (TKyLabelObject* label : LabelsOfObject(object)) {
    if (label->GetPrimary()) {
      if (choice == nullptr || !choice->GetPrimary()) {
        choice = label;
      } else if (label->MadeAfter(*choice)) {
        choice->SetPrimary(false);
        choice = label;
      }
    } else if (choice == nullptr) {
      choice = label;
    } else if (!choice->GetPrimary() &&
               KyCompareTextNoCase(TrimCopy(label->GetLabelText()),
                                   TrimCopy(choice->GetLabelText())) < 0) {
      choice = label;
    }
  }
  if (choice != nullptr && !choice->GetPrimary()) choice->SetPrimary(true);
  return choice;
}

TKyLabelObject* TKyLabelObjectManager::GetPrimaryLabel(
    const TKyObject* object, std::unique_ptr<TKyLabelObjectManagerView>& view) {
  view.reset();
  TKyLabelObject* primary = GetPrimaryLabel(object);
  if (primary != nullptr) {
    view = std::make_unique<TKyLabelObjectManagerView>();
    for (TKyLabelObject* label : LabelsOfObject(object)) view->items_.push_back(label);
    view->sorted_ = true;
  }
  return primary;
}

std::string TKyLabelObjectManager::GetLabelText(const TKyObject* object,
                                                std::optional<char> quote, bool useDescription) {
  const TKyLabelObject* primary = GetPrimaryLabel(object);
  if (primary == nullptr)
    return (useDescription && object != nullptr) ? object->GetCompactStyle4Description()
                                                 : std::string();
  if (!quote) return primary->GetLabelText();
  return KyQuoteText(primary->GetLabelText(), *quote);
}

std::vector<std::string> TKyLabelObjectManager::GetLabels(const TKyObject* object) {
  std::vector<std::string> texts;
  const TKyLabelObject* primary = GetPrimaryLabel(object);
  if (primary == nullptr) return texts;
  std::vector<std::string> others;
  for (const TKyLabelObject* label : LabelsOfObject(object))
    if (label != primary) others.push_back(label->GetLabelText());
  std::stable_sort(others.begin(), others.end(), [](const std::string& a, const std::string& b) {
    const int c = KyCompareTextNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  texts.push_back(primary->GetLabelText());
  texts.insert(texts.end(), others.begin(), others.end());
  return texts;
}

std::string TKyLabelObjectManager::GetLabelListText(const TKyObject* object, bool markPrimary) {
  const std::vector<std::string> labels = GetLabels(object);
  std::string text;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) text += ',';
    text += KyQuoteLabelListItem((i == 0 && markPrimary) ? std::string(KyPrimaryLabelMark) + labels[i]
                                                         : labels[i]);
  }
  return text;
}

void TKyLabelObjectManager::PrefixDuplicateLabels(TKyStringList* saved) {
  TKyStringList gathered(true, true);
  for (TKyGeneralDataListObject* item : items_) {
    auto* label = static_cast<TKyLabelObject*>(item);
    gathered.AddObject(label->GetLabelText(), label);
  }
  if (saved != nullptr) *saved = gathered;
  // The older format reads labels without regard to case, so texts that differ only in
  // case collide there too; the gathered list puts them side by side.
  for (int i = 0; i < gathered.Count(); ++i) {
    const std::string& text = gathered.Entry(i)->Text;
    const bool duplicate =
        (i > 0 && KyCompareTextNoCase(text, gathered.Entry(i - 1)->Text) == 0) ||
        (i + 1 < gathered.Count() && KyCompareTextNoCase(text, gathered.Entry(i + 1)->Text) == 0);
    if (!duplicate) continue;
    auto* label = static_cast<TKyLabelObject*>(gathered.Objects(i));
    if (label->GetDataObject() == nullptr) continue;
    label->SetLabelText(label->GetDataObject()->objectName() + "_" + text);
  }
}

void TKyLabelObjectManager::RestoreLabelTexts(const TKyStringList& saved) {
  // Only labels still held here are touched; an entry whose label went meanwhile is skipped.
  const std::unordered_set<const TKyGeneralDataListObject*> present(items_.begin(), items_.end());
  for (const TKyStringList::TEntry& entry : saved) {
    auto* label = dynamic_cast<TKyLabelObject*>(entry.Object);
    if (label == nullptr || !present.contains(label)) continue;
    if (label->GetLabelText() != entry.Text) label->SetLabelText(entry.Text);
  }
}

int TKyLabelObjectManager::IndexedLabelCount(std::string_view typeName) const {
  auto type = index_.find(typeName);
  return type == index_.end() ? 0 : static_cast<int>(type->second.size());
}

// ---------------------------------------------------------------------------------------
// TKyLabelObjectManagerView

TKyLabelObjectManagerView::TKyLabelObjectManagerView() : TKyLabelObjectManager(true) {}

TKyLabelObjectManagerView::~TKyLabelObjectManagerView() = default;

}  // namespace ky
