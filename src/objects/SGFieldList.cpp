/*
 * Keeps ordered lists of field addresses (a field type with a location) and converts between them
 * and text: names and values out of delimited text, names and values back into it, and captions
 * for pick lists. The walks over a class ask SGGetFieldAvail, where an empty caption means the
 * field is not offered. Names and values are paired by position, so code that fills a list and a
 * value vector has to add to both in step. The shared state is one atomic flag, which is off while
 * a caption list is filled.
 */
#include "objects/SGFieldList.h"

#include <algorithm>
#include <atomic>

#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// One flag for the whole process: while a guard holds it off, other threads read it as off too.
std::atomic<bool> gOfferRestrictedFields{true};

// Turns KyOfferRestrictedFields off for its lifetime and restores the former value, also
// when the guarded code leaves early.
class TRestrictedFieldsOff {
 public:
  // The former value is read before the body turns the flag off, so nested guards each give back
  // what they found.
  TRestrictedFieldsOff() : saved_(KyOfferRestrictedFields()) { SetKyOfferRestrictedFields(false); }
  ~TRestrictedFieldsOff() { SetKyOfferRestrictedFields(saved_); }
  TRestrictedFieldsOff(const TRestrictedFieldsOff&) = delete;
  TRestrictedFieldsOff& operator=(const TRestrictedFieldsOff&) = delete;

 private:
  bool saved_;
};

bool IsNumericKind(std::uint16_t kind) {
  return kind == KyFieldKindReal || kind == KyFieldKindInteger || kind == KyFieldKindNumericRange;
}

// Calls Visit(field type, location, caption) for every offered field of the class, from
// field type First up to the highest field type.
template <class Visit>
void ForEachOfferedField(const TKyObjectClass& cls, const IKyObjectDataModel* model, int first,
                         Visit&& visit) {
  // Counted in an int because a 16-bit counter could never pass a maximum of 65535.
  for (int ft = first; ft <= KyMaxFieldType(); ++ft) {
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    std::u16string caption = cls.SGGetFieldAvail(type, 0, highest, model);
    // The call for location 0 sets the range of the walk: a highest of 2 visits 0, 1 and 2. A
    // negative highest still leaves location 0.
    const int last = std::max(highest, 0);
    for (int loc = 0; loc <= last; ++loc) {
      if (loc > 0) {
        // The highest location that later calls report is dropped, so the range stays fixed during
        // the walk.
        int ignored = 0;
        caption = cls.SGGetFieldAvail(type, loc, ignored, model);
      }
      if (!caption.empty()) visit(type, loc, caption);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TSGFieldList

TSGFieldTypeBusLoc* TSGFieldList::AddField(std::uint16_t fieldType, int location) {
  // The returned pointer leads into the vector's storage; a later insertion or removal can make it
  // invalid, so it is for immediate use.
  items_.emplace_back(fieldType, location);
  return &items_.back();
}

TSGFieldTypeBusLoc* TSGFieldList::AddFieldWithFormat(std::uint16_t fieldType, int location,
                                                     int width, int decimals) {
  items_.emplace_back(fieldType, location, width, decimals);
  return &items_.back();
}

TSGFieldTypeBusLoc* TSGFieldList::InsertField(int index, std::uint16_t fieldType, int location) {
  // With three fields, index -5 inserts at the front and 10 appends.
  const int at = std::clamp(index, 0, Count());
  auto it = items_.insert(items_.begin() + at, TSGFieldTypeBusLoc(fieldType, location));
  return &*it;
}

TSGFieldTypeBusLoc* TSGFieldList::GetField(int index) {
  return (index >= 0 && index < Count()) ? &items_[static_cast<size_t>(index)] : nullptr;
}

const TSGFieldTypeBusLoc* TSGFieldList::GetField(int index) const {
  return (index >= 0 && index < Count()) ? &items_[static_cast<size_t>(index)] : nullptr;
}

int TSGFieldList::IndexOfField(std::uint16_t fieldType, int location) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].Matches(fieldType, location)) return i;
  return -1;
}

int TSGFieldList::IndexOfFieldType(std::uint16_t fieldType) const {
  // The location is ignored, so this finds the first entry of the type at whichever location it
  // has.
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].FieldType == fieldType) return i;
  return -1;
}

void TSGFieldList::RemoveField(std::uint16_t fieldType, int location) {
  // Removes duplicates of the address as well; the remaining fields keep their order.
  std::erase_if(items_, [&](const TSGFieldTypeBusLoc& f) { return f.Matches(fieldType, location); });
}

void TSGFieldList::RemoveFieldType(std::uint16_t fieldType) {
  std::erase_if(items_, [&](const TSGFieldTypeBusLoc& f) { return f.FieldType == fieldType; });
}

// ---------------------------------------------------------------------------------------
// Unit flag

bool KyOfferRestrictedFields() { return gOfferRestrictedFields.load(); }

void SetKyOfferRestrictedFields(bool value) { gOfferRestrictedFields = value; }

// ---------------------------------------------------------------------------------------
// Field lists from classes and texts

void AddAllAvailableFields(const TKyObjectClass& cls, TSGFieldList& list) {
  // Appends to what the list already holds. The null model means the class answers without any
  // case data.
  ForEachOfferedField(cls, nullptr, 0, [&list](std::uint16_t type, int loc, const std::u16string&) {
    list.AddField(type, loc);
  });
}

std::optional<std::vector<std::string>> KyParseDelimitedValues(const TKyObjectClass& /*cls*/,
                                                               std::string_view text,
                                                               char delimiter) {
  std::vector<std::string> items =
      StringClass::SplitQuotedStopAt(text, std::string_view(&delimiter, 1), "//", '"');
  // Nullopt stands for a split without items. If there are items but all are blank, the result is
  // an empty vector.
  if (items.empty()) return std::nullopt;
  // Walks backwards so that erasing an item does not shift those still to be visited.
  for (size_t i = items.size(); i-- > 0;) {
    std::string item = TrimCopy(items[i]);
    // A bare blank item is dropped and later ones move up, which changes their pairing by
    // position. A quoted empty item ("") is not blank here and keeps its place as an empty string.
    if (item.empty()) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (item.size() > 1 && item.front() == '"' && item.back() == '"') {
      item = item.substr(1, item.size() - 2);
      std::string single;
      single.reserve(item.size());
      for (size_t k = 0; k < item.size(); ++k) {
        single += item[k];
        // Skips the second of two quotes in a row: a""b inside the outer quotes becomes a"b.
        if (item[k] == '"' && k + 1 < item.size() && item[k + 1] == '"') ++k;
      }
      item = std::move(single);
    }
    items[i] = std::move(item);
  }
  return items;
}

void KyFieldListFromVariableNames(const TKyObjectClass& cls, std::string_view text,
                                  char delimiter, std::optional<TSGFieldList>& list,
                                  std::vector<std::string>* errors) {
  const std::vector<std::string> items =
      StringClass::SplitQuoted(text, std::string_view(&delimiter, 1), '\0');
  for (const std::string& raw : items) {
    const std::string name = TrimCopy(raw);
    if (name.empty()) continue;
    // The list is made at the first name that is not blank, so a blank text leaves an absent list
    // absent.
    if (!list) list.emplace();
    const TKyParsedFieldVariable v = TKyObject::ParseFieldVariable(cls, name);
    if (v.Ok) {
      list->AddFieldWithFormat(v.FieldType, v.Location, v.Width, v.Decimals);
    } else {
      if (errors)
        errors->push_back("Variable name '" + name + "'" + " is not defined for " +
                          cls.objectName() + " objects.");
      // An unknown name still takes an entry, with field type 0, so that later entries keep the
      // positions of their names in the text.
      list->AddFieldWithFormat(0, 0, 0, 0);
    }
  }
}

void KyFieldListFromText(const TKyObjectClass& cls, TSGFieldList& list,
                         std::vector<std::string>& values, std::string_view namesText,
                         std::string_view valuesText, char delimiter) {
  if (IsBlankOnlyText(namesText) || IsBlankOnlyText(valuesText)) return;
  const auto names = KyParseDelimitedValues(cls, namesText, delimiter);
  const auto texts = KyParseDelimitedValues(cls, valuesText, delimiter);
  if (!names || !texts) return;
  // Surplus names or values at the end are ignored.
  const size_t n = std::min(names->size(), texts->size());
  for (size_t i = 0; i < n; ++i) {
    const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(cls, (*names)[i]);
    // The value is skipped together with its unknown name to keep both lists in step: names A, X,
    // B with values 1, 2, 3 and X unknown give A, B and 1, 3.
    if (!v.Ok) continue;
    values.push_back((*texts)[i]);
    list.AddField(v.FieldType, v.Location);
  }
}

std::string KySetFieldsFromText(TKyObject& object, std::string_view namesText,
                                std::string_view valuesText, char delimiter) {
  std::string unknown;
  if (IsBlankOnlyText(namesText) || IsBlankOnlyText(valuesText)) return unknown;
  const TKyObjectClass& cls = object.Class();
  const auto names = KyParseDelimitedValues(cls, namesText, delimiter);
  const auto texts = KyParseDelimitedValues(cls, valuesText, delimiter);
  // If either text gives no items, n is 0 and the result is an empty string.
  const size_t n = (names && texts) ? std::min(names->size(), texts->size()) : 0;
  {
    // The inner block ends this guard before the message is put together.
    const TKyUnknownValueMessagesOff quiet;
    for (size_t i = 0; i < n; ++i) {
      const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(cls, (*names)[i]);
      if (v.Ok) {
        // The returned text names unknown variables alone; it does not tell whether a value was
        // taken.
        object.PutData(v.FieldType, (*texts)[i], std::string(), v.Location);
      } else {
        if (!unknown.empty()) unknown += ", ";
        unknown += (*names)[i];
      }
    }
  }
  if (!unknown.empty()) unknown = "The following unknown variable names were found: " + unknown;
  return unknown;
}

void KyAddObjectFieldsToList(const TKyObject& object, TSGFieldList& list,
                             std::vector<std::string>& values) {
  // Marks where the new fields begin, so values gets one entry per added field. Positions in both
  // match if they had equal lengths on entry.
  const int first = list.Count();
  AddAllAvailableFields(object.Class(), list);
  for (int i = first; i < list.Count(); ++i) {
    const TSGFieldTypeBusLoc* f = list.GetField(i);
    values.push_back(TrimCopy(object.SGGetField(f->FieldType, f->Location, 20, 12)));
  }
}

std::vector<std::string> KyWrapFieldVariableNames(const TKyObjectClass& /*cls*/,
                                                  const TSGFieldList& list, char delimiter,
                                                  int maxWidth, int indent,
                                                  const std::vector<std::string>* leadingItems) {
  std::vector<std::string> lines;
  const std::string indentText(static_cast<size_t>(std::max(indent, 0)), ' ');
  std::string line;
  bool first = true;
  auto append = [&](const std::string& item) {
    // A flag and not a test for an empty line, because an empty first item also starts the line.
    if (first) {
      line = item;
      first = false;
      return;
    }
    // The 1 counts the delimiter. With maxWidth 10, a line of 6 takes an item of 3 (6 + 1 + 3 =
    // 10), while an item of 4 starts a new line and the delimiter closes the old one. A negative
    // maxWidth never wraps, and an item that is too long is not split.
    if (maxWidth >= 0 &&
        static_cast<int>(line.size() + 1 + item.size()) > maxWidth) {
      line += delimiter;
      lines.push_back(std::move(line));
      line = indentText + item;
      return;
    }
    line += delimiter;
    line += item;
  };
  if (leadingItems)
    for (const std::string& item : *leadingItems) append(item);
  for (const TSGFieldTypeBusLoc& f : list) append(KyObjectFieldVariableName(f.FieldType, f.Location));
  // Without items there are no lines at all, not one empty line.
  if (!first) lines.push_back(std::move(line));
  return lines;
}

std::string KyJoinFieldValues(const TKyObject& object, const TSGFieldList& list, char delimiter,
                              int defaultWidth, int defaultDecimals,
                              const std::vector<std::string>* leadingItems, bool pad, bool trim) {
  std::string text;
  bool first = true;
  auto append = [&](const std::string& item) {
    // The flag decides, not the text's length, so that an empty first value still gets a delimiter
    // after it and the columns hold.
    if (!first) text += delimiter;
    first = false;
    text += trim ? TrimCopy(item) : item;
  };
  auto quoteIfNeeded = [&](const std::string& item) {
    // With trim, quotes are added just where the delimiter occurs inside; without trim, what comes
    // here is quoted in any case.
    if (trim) {
      std::string t = TrimCopy(item);
      return t.find(delimiter) != std::string::npos ? KyQuoteText(t, '"') : t;
    }
    return KyQuoteText(item, '"');
  };

  if (leadingItems)
    for (const std::string& item : *leadingItems) {
      // A blank leading item goes to quoteIfNeeded: without trim it is quoted with its blanks,
      // with trim it becomes an empty column.
      if (!IsBlankOnlyText(item) && item.find(delimiter) == std::string::npos)
        append(item);
      else
        append(quoteIfNeeded(item));
    }

  for (const TSGFieldTypeBusLoc& f : list) {
    int width = 0;
    int decimals = 0;
    bool dropZeros = false;
    // A negative width asks for the default width, and then negative decimals ask for the default
    // decimals. With a width given, the sign of the decimals is a switch: width 10 and decimals -4
    // mean 4 decimals with trailing zeros dropped.
    if (f.Width < 0) {
      width = defaultWidth;
      decimals = f.Decimals < 0 ? defaultDecimals : f.Decimals;
    } else {
      width = f.Width;
      decimals = f.Decimals < 0 ? -f.Decimals : f.Decimals;
      dropZeros = f.Decimals < 0;
    }
    // Both are cast to 8 bits below, where 300 would turn into 44.
    width = std::clamp(width, 0, 255);
    decimals = std::clamp(decimals, 0, 255);
    std::string value = object.SGGetFieldExtended(f.FieldType, f.Location,
                                                  static_cast<std::uint8_t>(width),
                                                  static_cast<std::uint8_t>(decimals), 0);
    const std::uint16_t kind = KyFieldCapRec(f.FieldType).Kind;
    const std::string trimmed = TrimCopy(value);
    // A number goes out unquoted unless it is blank or holds the delimiter; then it is treated
    // like text.
    if (IsNumericKind(kind) && !trimmed.empty() && trimmed.find(delimiter) == std::string::npos) {
      if (dropZeros) {
        if (kind == KyFieldKindReal)
          value = StringClass::TrimTrailingZeros(trimmed);
        else if (kind == KyFieldKindInteger)
          value = trimmed;
      }
    } else {
      value = quoteIfNeeded(value);
    }
    // Comes after the quoting, so the quotes count towards the width. With trim the padding is
    // left out, as append would cut it off again.
    if (!trim && pad && static_cast<int>(value.size()) < width)
      value.append(static_cast<size_t>(width) - value.size(), ' ');
    append(value);
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Caption lists

void KyFillFieldCaptionList(const TKyObjectClass& cls, TKyFieldCaptionList& list,
                            TKyFieldKindSet kinds, bool withObjects,
                            const IKyObjectDataModel* model) {
  // Holds the flag off until the return, for all the SGGetFieldAvail calls below.
  // ForEachOfferedField does not do this and runs with the flag as it finds it.
  const TRestrictedFieldsOff restricted;
  for (int ft = 0; ft <= KyMaxFieldType(); ++ft) {
    const std::uint16_t kind = KyFieldCapRec(ft).Kind;
    // The set has one bit per kind: kind 5 is tested with 1 << 5 = 32. Kinds above 7 are left out
    // whatever the set holds.
    if (kind > 7 || !(kinds & (1u << kind))) continue;
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    std::u16string caption = cls.SGGetFieldAvail(type, 0, highest, model);
    for (int loc = 0; loc <= std::max(highest, 0); ++loc) {
      if (loc > 0) {
        int ignored = 0;
        caption = cls.SGGetFieldAvail(type, loc, ignored, model);
      }
      if (caption.empty()) continue;
      TKyFieldCaptionItem item{caption, std::nullopt};
      if (withObjects) item.Field = TSGFieldTypeBusLoc(type, loc);
      list.push_back(std::move(item));
    }
  }
}

std::vector<std::u16string> KyFillFieldComboBox(const TKyObjectClass& cls, bool keepDuplicates,
                                                const IKyObjectDataModel* model) {
  std::vector<std::u16string> items;
  // Starts at field type 1, so type 0 is not in the box. Captions stay in the order of field
  // types, and of duplicates the first is kept.
  ForEachOfferedField(cls, model, 1, [&](std::uint16_t, int, const std::u16string& caption) {
    if (keepDuplicates || std::find(items.begin(), items.end(), caption) == items.end())
      items.push_back(caption);
  });
  return items;
}

std::vector<std::u16string> KyFillFieldComboBoxSorted(const TKyObjectClass& cls,
                                                      bool keepDuplicates,
                                                      const IKyObjectDataModel* model,
                                                      TKyFieldKindSet kinds) {
  TKyFieldCaptionList captions;
  KyFillFieldCaptionList(cls, captions, kinds, false, model);
  std::vector<std::u16string> sorted;
  sorted.reserve(captions.size());
  for (TKyFieldCaptionItem& c : captions) sorted.push_back(std::move(c.Caption));
  // Compares code units, so capitals come before small letters: "Zone" sorts before "area".
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::u16string> items;
  for (std::u16string& c : sorted) {
    if (c.empty()) continue;
    if (keepDuplicates || std::find(items.begin(), items.end(), c) == items.end())
      items.push_back(std::move(c));
  }
  return items;
}

TKyFieldAddress KyFieldTypeFromCaption(const TKyObjectClass& cls, std::u16string_view text,
                                       const IKyObjectDataModel* model) {
  TKyFieldAddress found;
  const std::u16string wanted = WideUpperTrim(text);
  if (wanted.empty()) return found;
  ForEachOfferedField(cls, model, 0, [&](std::uint16_t type, int loc, const std::u16string& caption) {
    // The walk does not stop at a hit, so with equal captions the last field wins. Case and outer
    // blanks are ignored on both sides. Without a hit the default address is returned.
    if (WideUpperTrim(caption) == wanted) found = {type, loc};
  });
  return found;
}

namespace {
// The first field (from field type 1) whose caption equals the text exactly.
std::optional<TKyFieldAddress> FirstFieldWithCaption(const TKyObjectClass& cls,
                                                     std::u16string_view text,
                                                     const IKyObjectDataModel* model) {
  if (WideUpperTrim(text).empty()) return std::nullopt;  // a blank text never matches
  for (int ft = 1; ft <= KyMaxFieldType(); ++ft) {
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    std::u16string caption = cls.SGGetFieldAvail(type, 0, highest, model);
    for (int loc = 0; loc <= std::max(highest, 0); ++loc) {
      if (loc > 0) {
        int ignored = 0;
        caption = cls.SGGetFieldAvail(type, loc, ignored, model);
      }
      // An exact comparison, so case and blanks count, and the first hit ends the search.
      // Locations that are not offered have an empty caption, which the blank test above keeps
      // from matching.
      if (caption == text) return TKyFieldAddress{type, loc};
    }
  }
  return std::nullopt;
}
}  // namespace

int KyFieldTypeOfComboText(const TKyObjectClass& cls, std::u16string_view comboText,
                           const IKyObjectDataModel* model) {
  const auto f = FirstFieldWithCaption(cls, comboText, model);
  // -999 cannot be a field type, since those are unsigned 16-bit numbers.
  return f ? f->FieldType : -999;
}

int KyLocationOfComboText(const TKyObjectClass& cls, std::u16string_view comboText,
                          const IKyObjectDataModel* model) {
  // Runs the same search as KyFieldTypeOfComboText, so both describe the same field when they get
  // the same class, text and model and the offered fields have not changed in between.
  const auto f = FirstFieldWithCaption(cls, comboText, model);
  return f ? f->Location : -999;
}

}  // namespace ky
