// Field lists: the ordered sets of fields that grids, auxiliary files, scripts and option
// files work with (grid columns, the header line of a DATA section, key and required
// fields), and the routines that turn variable-name texts into field lists, apply or
// collect values through them, list captions and bind fields to expression variables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyObject;
class TKyObjectClass;
class IKyObjectDataModel;

// "Not given" for the width and decimals of a field-list entry.
inline constexpr int KyFieldFormatNotGiven = -1000;

// A field address: field type and location.
struct TKyFieldAddress {
  std::uint16_t FieldType = 0;
  int Location = 0;
  friend bool operator==(const TKyFieldAddress&, const TKyFieldAddress&) = default;
};

// One field of a list with its display format. Field type 0 marks a placeholder column:
// nothing is read or written for it, but its position counts.
struct TSGFieldTypeBusLoc {
  TSGFieldTypeBusLoc() = default;
  TSGFieldTypeBusLoc(std::uint16_t fieldType, int location, int width = KyFieldFormatNotGiven,
                     int decimals = KyFieldFormatNotGiven)
      : FieldType(fieldType), Location(location), Width(width), Decimals(decimals) {}

  std::uint16_t FieldType = 0;
  int Location = 0;
  // -1000: not given (the caller's default).
  int Width = KyFieldFormatNotGiven;
  // -1000: not given; any other negative value asks for trailing zeros to be dropped.
  int Decimals = KyFieldFormatNotGiven;

  TKyFieldAddress Address() const { return {FieldType, Location}; }
  bool Matches(std::uint16_t fieldType, int location) const {
    return FieldType == fieldType && Location == location;
  }
};

// An ordered list of fields (indices 0-based). Pointers returned by the list stay valid
// until the list is next changed.
class TSGFieldList {
 public:
  TSGFieldList() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  void Clear() { items_.clear(); }

  // Appends an entry with width and decimals not given.
  TSGFieldTypeBusLoc* AddField(std::uint16_t fieldType, int location);
  TSGFieldTypeBusLoc* AddFieldWithFormat(std::uint16_t fieldType, int location, int width,
                                         int decimals);
  // Inserts before Index (appends when Index is past the end, front when negative).
  TSGFieldTypeBusLoc* InsertField(int index, std::uint16_t fieldType, int location);

  // The entry, null when the index is outside the list.
  TSGFieldTypeBusLoc* GetField(int index);
  const TSGFieldTypeBusLoc* GetField(int index) const;

  // First matching index, or -1.
  int IndexOfField(std::uint16_t fieldType, int location) const;
  int IndexOfFieldType(std::uint16_t fieldType) const;

  // Deletes every matching entry.
  void RemoveField(std::uint16_t fieldType, int location);
  void RemoveFieldType(std::uint16_t fieldType);

  std::vector<TSGFieldTypeBusLoc>& Items() { return items_; }
  const std::vector<TSGFieldTypeBusLoc>& Items() const { return items_; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<TSGFieldTypeBusLoc> items_;
};

// A caption with the field it names (the "object" of a caption list entry), when asked for.
struct TKyFieldCaptionItem {
  std::u16string Caption;
  std::optional<TSGFieldTypeBusLoc> Field;
};
using TKyFieldCaptionList = std::vector<TKyFieldCaptionItem>;

// Value kinds as a set over kinds 0 to 7 (bit k = kind k).
using TKyFieldKindSet = std::uint8_t;
inline constexpr TKyFieldKindSet KyAllFieldKinds = 0xFF;

// ---- Unit flags ----

// True after start-up; KyFillFieldCaptionList turns it off while it runs. Element classes
// offer some of their field types only while it is on.
bool KyOfferRestrictedFields();
void SetKyOfferRestrictedFields(bool value);

// ---- Field lists from classes and texts ----

// Adds every (field type, location) that the class offers.
void AddAllAvailableFields(const TKyObjectClass& cls, TSGFieldList& list);

// The items of a delimited text: double quote as quote character, "//" starts a comment
// that ends the text; items trimmed, empty items dropped, one pair of enclosing double
// quotes removed and doubled double quotes made single. None when the splitter gives no
// list.
std::optional<std::vector<std::string>> KyParseDelimitedValues(const TKyObjectClass& cls,
                                                               std::string_view text,
                                                               char delimiter);

// Parses a header line of variable names into List (created when empty). An unknown name
// gives a placeholder entry (all zero) and, when Errors is given, one error line.
void KyFieldListFromVariableNames(const TKyObjectClass& cls, std::string_view text,
                                  char delimiter, std::optional<TSGFieldList>& list,
                                  std::vector<std::string>* errors);

// Adds the fields of the known names and their values; unknown names are skipped.
void KyFieldListFromText(const TKyObjectClass& cls, TSGFieldList& list,
                         std::vector<std::string>& values, std::string_view namesText,
                         std::string_view valuesText, char delimiter);

// Writes the values named by the names text; returns the message about unknown names
// (empty when all names were known).
std::string KySetFieldsFromText(TKyObject& object, std::string_view namesText,
                                std::string_view valuesText, char delimiter);

// Every available field of the object's class and its trimmed value text.
void KyAddObjectFieldsToList(const TKyObject& object, TSGFieldList& list,
                             std::vector<std::string>& values);

// Header lines of variable names, wrapped before an item that would make a line longer
// than MaxWidth (no wrapping for a negative MaxWidth).
std::vector<std::string> KyWrapFieldVariableNames(const TKyObjectClass& cls,
                                                  const TSGFieldList& list, char delimiter,
                                                  int maxWidth, int indent,
                                                  const std::vector<std::string>* leadingItems);

// One data line: leading items, then the object's values of the listed fields.
std::string KyJoinFieldValues(const TKyObject& object, const TSGFieldList& list, char delimiter,
                              int defaultWidth, int defaultDecimals,
                              const std::vector<std::string>* leadingItems, bool pad, bool trim);

// ---- Caption lists ----

// The captions of the offered fields whose kind is in Kinds (with their fields when asked).
void KyFillFieldCaptionList(const TKyObjectClass& cls, TKyFieldCaptionList& list,
                            TKyFieldKindSet kinds, bool withObjects,
                            const IKyObjectDataModel* model);
// The captions for a combo box: field types 1 and up, duplicates dropped unless kept.
std::vector<std::u16string> KyFillFieldComboBox(const TKyObjectClass& cls, bool keepDuplicates,
                                                const IKyObjectDataModel* model);
std::vector<std::u16string> KyFillFieldComboBoxSorted(const TKyObjectClass& cls,
                                                      bool keepDuplicates,
                                                      const IKyObjectDataModel* model,
                                                      TKyFieldKindSet kinds);
// The field whose caption equals the text (upper-cased, trimmed; the last match wins);
// field type and location 0 when there is none.
TKyFieldAddress KyFieldTypeFromCaption(const TKyObjectClass& cls, std::u16string_view text,
                                       const IKyObjectDataModel* model);
// The first field type (and its location) whose caption equals the combo text exactly;
// -999 when none does.
int KyFieldTypeOfComboText(const TKyObjectClass& cls, std::u16string_view comboText,
                           const IKyObjectDataModel* model);
int KyLocationOfComboText(const TKyObjectClass& cls, std::u16string_view comboText,
                          const IKyObjectDataModel* model);

}  // namespace ky
