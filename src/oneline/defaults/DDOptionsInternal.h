// Helpers shared by the option kinds' sources (not for other users).
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObject.h"
#include "objects/PutDataRefusals.h"
#include "objects/SGFieldList.h"
#include "oneline/defaults/DDOptions.h"

namespace ky::dd_internal {

// The section that message keys are looked up in; DefaultDrawingValues.cpp passes it to GetMsgText
// for the list messages.
inline constexpr std::string_view DDSection = "DefaultDrawValues";

// Shows the message of the key during interactive entry.
void DDRefuse(const char* messageKey);



// Without a format argument std::to_chars writes the shortest decimal that reads back to the same
// float, so 0.1f gives "0.1" and not the digits of its double. Such a text is far shorter than 32
// characters, so the conversion cannot run out of room.
inline std::string SingleText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A real at the caller's width and decimals; more digits when those would not read back to
// the same single-precision value (files round-trip).
inline std::string RealText(float value, int width, int decimals) {
  std::string text = FormatRealWithDecimalsDot(width, decimals, value);
  const std::optional<double> back = WholeTextToReal(TrimBlankView(text));
  // With 2 decimals, 138 stays as formatted because the text reads back to the same float. 0.125
  // cannot be held in 2 decimals, so it is written again as "0.125". A text that does not read
  // back as a number is replaced too.
  if (!back || static_cast<float>(*back) != value) text = SingleText(value);
  return text;
}

// Text that is no number, or an infinity or NaN, gives back the value the caller passed as
// present. The caller therefore cannot tell a refused entry from one that repeats the current
// value.
inline float ReadReal(const std::string& text, float present) {
  bool ok = false;
  const double value = DotOrLocaleStrToRealCheck(TrimBlankView(text), ok, present);
  return ok && std::isfinite(value) ? static_cast<float>(value) : present;
}

// Falls back like ReadReal: when the text yields no integer, present comes back unchanged and
// nothing is reported here.
inline std::int32_t ReadInt(const std::string& text, std::int32_t present) {
  const std::optional<std::int32_t> value = WholeTextToInt(TrimBlankView(text));
  return value ? *value : present;
}

// "n..." stores -1 (none); another text is read as a real.
inline float ReadNoneOrReal(const std::string& text, float present) {
  const std::string_view trimmed = TrimBlankView(text);
  // The first letter alone decides, so "none", "No" and "n" all store -1. Blank text goes on to
  // ReadReal with the other entries.
  if (!trimmed.empty() && (trimmed.front() == 'n' || trimmed.front() == 'N')) return -1;
  return ReadReal(text, present);
}

// 1, R or r gives 1; 2, U or u gives 2; 3, L or l gives 3; 4, D or d gives 4.
inline std::optional<int> OrientationEntry(const std::string& text) {
  // Only the first character after the blanks counts, so "Right", "r" and "1" all give 1. Blank
  // text gives no value, which keeps front() from being called on an empty view.
  const std::string_view trimmed = TrimBlankView(text);
  if (trimmed.empty()) return std::nullopt;
  switch (trimmed.front()) {
    case '1': case 'R': case 'r': return 1;
    case '2': case 'U': case 'u': return 2;
    case '3': case 'L': case 'l': return 3;
    case '4': case 'D': case 'd': return 4;
    default: return std::nullopt;
  }
}

// Steps 1, 2, 3, 4 and back to 1. A value outside 1 to 4 also goes to 1, so a bad stored
// orientation returns to the cycle at the next step.
inline int NextOrientation(int orientation) { return orientation >= 1 && orientation < 4 ? orientation + 1 : 1; }

// A value missing from the registry leaves the variable as it is, so whatever the caller set
// beforehand serves as the default. The two templates below keep the same rule.
inline void ReadIntValue(const TKyRegistry& r, const std::string& key, const char* name, std::int32_t& value) {
  if (const std::optional<std::int32_t> v = r.TryReadInteger(key, name)) value = *v;
}

// The registry gives a double, which is narrowed to the type of the receiving field.
template <class T>
inline void ReadRealValue(const TKyRegistry& r, const std::string& key, const char* name, T& value) {
  if (const std::optional<double> v = r.TryReadReal(key, name)) value = static_cast<T>(*v);
}

// Reads 32 bits and casts to the field's own, possibly narrower, integer type; ReadIntValue takes
// a reference to a 32-bit integer and cannot bind to such a field.
template <class T>
inline void ReadSmallInt(const TKyRegistry& r, const std::string& key, const char* name, T& value) {
  if (const std::optional<std::int32_t> v = r.TryReadInteger(key, name)) value = static_cast<T>(*v);
}

// The descriptor of an option class: its object type name, the common fields it leaves out,
// its number of positions and its file fields.
struct TDDFileField {
  std::uint16_t FieldType;
  // A negative width means the field has no format of its own. addFileFormatFields then adds it
  // without one, and Decimals is not looked at.
  int Width = -1;
  int Decimals = -1;
};

// Answers for the position field itself and passes other fields to TKyObjectClass, after hiding
// the left-out ones in SGGetFieldAvail. One class serves the different kinds; what differs between
// them comes in through the constructor.
class TDDOptionClass : public TKyObjectClass {
 public:
  // A positions count of 0 marks a kind without field positions: its position field is then
  // unavailable and adds no file columns. The spec is moved into the base class, so it must not be
  // used after that.
  TDDOptionClass(TKyObjectClassSpec spec, std::string objectName, std::vector<std::uint16_t> leftOut, int positions,
                 std::vector<TDDFileField> fileFields)
      : TKyObjectClass(std::move(spec)),
        objectName_(std::move(objectName)),
        leftOut_(std::move(leftOut)),
        positions_(positions),
        fileFields_(std::move(fileFields)) {}

  std::string objectName() const override { return objectName_; }
  // Falls back to the plain object name when the caption lookup returns an empty text.
  std::u16string objectNamePretty() const override {
    const std::u16string caption = GetObjectNameCaption(objectName_);
    return caption.empty() ? UTF8ToWide(objectName_) : caption;
  }
  std::u16string objectPathPretty() const override {
    const std::u16string caption = GetObjectPathCaption(objectName_);
    return caption.empty() ? u"Options\\Default Drawing" : caption;
  }
  // Hides a field for this class even if the base class would offer it.
  bool LeavesOut(std::uint16_t fieldType) const {
    return std::find(leftOut_.begin(), leftOut_.end(), fieldType) != leftOut_.end();
  }
  int Positions() const { return positions_; }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    // Cleared first so that the refusing returns below leave 0 and not a value from an earlier
    // call.
    highestLocation = 0;
    if (LeavesOut(fieldType)) return {};
    if (fieldType == KyDDFieldPosition) {
      // Locations count from 0. With 5 positions, 0 to 4 are accepted and the highest location
      // reported is 4.
      if (positions_ == 0 || location < 0 || location >= positions_) return {};
      highestLocation = positions_ - 1;
      std::u16string caption = GetFieldCaption("DDBaseAnaTypesOption", "Position");
      if (caption.empty()) caption = u"Position";
      // The number is written at the width of the largest one: with 12 positions the width is 2
      // for location 0 as well as for location 11.
      const int width = static_cast<int>(std::to_string(positions_).size());
      return caption + u" " + UTF8ToWide(IntToStrWidth(location + 1, width));
    }
    return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  }
  // Uses the same caption as SGGetFieldAvail but writes the number without a width and does not
  // check the location against the count. Location 0 becomes number 1.
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location, const IKyObjectDataModel* model) const override {
    if (fieldType == KyDDFieldPosition) {
      std::u16string caption = GetFieldCaption("DDBaseAnaTypesOption", "Position");
      if (caption.empty()) caption = u"Position";
      return caption + u" " + UTF8ToWide(std::to_string(location + 1));
    }
    return TKyObjectClass::SGGetColHeader(fieldType, location, model);
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    // The null model does no harm here, because the position branch of SGGetColHeader does not use
    // it.
    if (fieldType == KyDDFieldPosition) return SGGetColHeader(fieldType, location, nullptr);
    return TKyObjectClass::sgGetFieldDescription(fieldType, location);
  }
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const TDDFileField& f : fileFields_) {
      // A single position entry in the list stands for a whole run of columns: with 3 positions it
      // adds locations 0, 1 and 2.
      if (f.FieldType == KyDDFieldPosition) {
        for (int location = 0; location < positions_; ++location) list.AddField(f.FieldType, location);
      } else if (f.Width >= 0) {
        list.AddFieldWithFormat(f.FieldType, 0, f.Width, f.Decimals);
      } else {
        list.AddField(f.FieldType, 0);
      }
    }
  }

 private:
  std::string objectName_;
  std::vector<std::uint16_t> leftOut_;
  int positions_;
  std::vector<TDDFileField> fileFields_;
};

// Builds a field row that is exchanged as text. The defaults describe an editable field with a
// single location, 0.
inline TKyFieldDef Row(std::uint16_t fieldType, int level = KyAuthorityEditable, int highest = 0) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = level;
  d.HighestLocation = highest;
  return d;
}

inline TKyObjectClassSpec Spec(std::string className, const TKyObjectClass* parent, std::vector<TKyFieldDef> rows,
                        bool keyed) {
  TKyObjectClassSpec spec;
  spec.ClassName = std::move(className);
  spec.Parent = parent;
  spec.Fields = std::move(rows);
  // Without this key a class has no primary key fields, and FindOrCreate in DefaultDrawingAux.cpp
  // then ignores the key values it is given and searches with key 0.
  if (keyed) spec.PrimaryKeyFields = {{KyDDFieldNomKV, 0}};
  return spec;
}

// The fields every file list ends with.
inline std::vector<TDDFileField> Highlight(std::vector<TDDFileField> fields, bool withPositions) {
  fields.push_back({KyDDFieldLimitHighlightingUsed});
  fields.push_back({KyDDFieldLimitHighlightColor});
  fields.push_back({KyDDFieldLimitHighlightMagnification});
  // Positions go last because this one entry expands into as many columns as the class has
  // positions.
  if (withPositions) fields.push_back({KyDDFieldPosition});
  return fields;
}

// The level is written 6 wide with 2 decimals; Real68 below gives a field 8 wide with 6 decimals.
// Both widths are not negative, so these formats do reach the field list.
inline constexpr TDDFileField kKV{KyDDFieldNomKV, 6, 2};
inline constexpr TDDFileField Real68(std::uint16_t fieldType) { return {fieldType, 8, 6}; }


// An integer of 0 or more; another entry leaves the value.
// A colour: a number of 0 or more; a negative one keeps the colour, and says so.
inline void NonNegativeInt(const std::string& text, std::int32_t& value) {
  // The present value is the fallback of ReadInt, so unreadable text passes the test without a
  // refusal when the present value is 0 or more. An entry of "-5" keeps the value and notes the
  // refusal.
  const std::int32_t v = ReadInt(text, value);
  if (v >= 0) value = v;
  else NoteKyValueRefusal(KyNegativeColorReason);
}

// A real above 0, else the message.
inline void PositiveReal(const std::string& text, float& value, const char* messageKey) {
  // Works like NonNegativeInt but 0 is refused as well: "0" and "-2" show the message, while
  // unreadable text quietly keeps a present value above 0.
  const float v = ReadReal(text, value);
  if (v > 0) value = v;
  else DDRefuse(messageKey);
}

}  // namespace ky::dd_internal
