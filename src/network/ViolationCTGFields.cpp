// The fields of a contingency violation record: one row of a grid or file shows the
// contingency's fields, the violation's fields and the record's own (see
// ContingencyObjectViolList.h).
//
// A few fields are split by location between the three sources (area, zone and owner names,
// custom expressions, Selected); every other field comes from the contingency when its type
// offers it, else from the violation, else from the record itself. Reading falls through:
// the contingency's text, then the violation's when that is empty, then the own.
#include <string>
#include <string_view>

#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/StringClass.h"
#include "network/ContingencyObjectViolList.h"
#include "network/ElementFieldText.h"
#include "network/NamedElementClass.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

namespace field {
inline constexpr std::uint16_t AreaName = 34;
inline constexpr std::uint16_t ZoneName = 37;
inline constexpr std::uint16_t LinePTDF = 149;
inline constexpr std::uint16_t CTGLabel = 204;
inline constexpr std::uint16_t CTGSkip = 205;
inline constexpr std::uint16_t LimViolID = 247;
inline constexpr std::uint16_t LimViolCat = 248;
inline constexpr std::uint16_t LimViolLimit = 249;
inline constexpr std::uint16_t LimViolValue = 250;
inline constexpr std::uint16_t OwnerName = 305;
inline constexpr std::uint16_t LimViolPct = 313;
}  // namespace field

// Own stands for what the base classes answer for the record itself.
enum class TSource { Contingency, Violation, Own };

// Where a location of a field is answered, and at which location of the source.
struct TRoute {
  // SplitRoute leaves a route untouched when it returns false, so callers rely on these defaults
  // or fill the route themselves.
  TSource Source = TSource::Own;
  int Location = 0;
};

// The split fields: their highest location, and the source of a location; false for other
// fields (and for split fields beyond their locations, with Highest set).
bool SplitRoute(std::uint16_t ft, int location, TRoute& route, int& highest) {
  // The first location of the violation's part and of the own part (past the end: none).
  int violationFrom = 0;
  int ownFrom = 0;
  switch (ft) {
    // Highest first holds the number of locations and is lowered by one after the switch. Area and
    // zone names use 0 and 1 for the contingency and 2 to 4 for the violation; ownFrom equals the
    // count, so the record has no part.
    case field::AreaName: case field::ZoneName: violationFrom = 2; ownFrom = highest = 5; break;
    case field::OwnerName: violationFrom = 2; ownFrom = highest = 4; break;
    // Five locations for each source: location 7 becomes location 2 of the violation, and 10
    // becomes location 0 of the record.
    case KyFieldTypeCustomExpression: violationFrom = 5; ownFrom = 10; highest = 15; break;
    // One location each: 0 contingency, 1 violation, 2 the record.
    case KyFieldTypeSelected: violationFrom = 1; ownFrom = 2; highest = 3; break;
    default: return false;
  }
  --highest;
  // Highest is already set here, but the route is not.
  if (location < 0 || location > highest) return false;
  if (location < violationFrom) route = {TSource::Contingency, location};
  else if (location < ownFrom) route = {TSource::Violation, location - violationFrom};
  else route = {TSource::Own, location - ownFrom};
  return true;
}

// Location 0 is valid for each split field, so a false result can only mean that the field is not
// split. Callers use this to tell a location out of range from an ordinary field.
bool IsSplit(std::uint16_t ft) {
  TRoute route;
  int highest = 0;
  return SplitRoute(ft, 0, route, highest);
}

const TKyObjectClass& ContingencyClass() { return TCtgRec::StaticClass(); }
const TKyObjectClass& ViolationClass() { return TLimitViol::StaticClass(); }

// An empty availability caption means that the class does not have the field at that location.
bool Offers(const TKyObjectClass& cls, std::uint16_t ft, int location, const IKyObjectDataModel* model) {
  int highest = 0;
  return !cls.SGGetFieldAvail(ft, location, highest, model).empty();
}

// The caption-table key and stand-in of a source's prefix of split-field headers and
// descriptions.
std::u16string SplitPrefix(int kind, TSource source) {
  switch (source) {
    case TSource::Contingency: return StoredFieldTextOr(kind, "ViolationCTG", "CTG", kind == 1 ? u"CTG " : u"Contingency ");
    case TSource::Violation: return StoredFieldTextOr(kind, "ViolationCTG", "Viol", kind == 1 ? u"Viol " : u"Violation ");
    default: return StoredFieldTextOr(kind, "ViolationCTG", "CTGViol", kind == 1 ? u"CTGViol " : u"Record ");
  }
}

class TViolationCTGClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;

  // For a split field the source is asked at its own location, but the caller gets the highest
  // location of the combined range. Area name at location 3 asks the violation class at 1 and
  // reports 4. Highest stays 0 when the source does not offer the field.
  std::u16string SGGetFieldAvail(std::uint16_t ft, int location, int& highest,
                                 const IKyObjectDataModel* model) const override {
    highest = 0;
    TRoute route;
    int splitHighest = 0;
    if (SplitRoute(ft, location, route, splitHighest)) {
      int ignored = 0;
      const std::u16string caption = route.Source == TSource::Own
                                         ? TNamedObjectClass::SGGetFieldAvail(ft, route.Location, ignored, model)
                                         : SourceClass(route.Source).SGGetFieldAvail(ft, route.Location, ignored, model);
      if (caption.empty()) return {};
      highest = splitHighest;
      return route.Source == TSource::Own ? caption : Prefixed(route.Source, caption);
    }
    // A split field past its range ends here; otherwise the loop below would pass the combined
    // location to a source that numbers its locations differently.
    if (IsSplit(ft)) return {};
    for (TSource source : {TSource::Contingency, TSource::Violation}) {
      // Ordinary fields keep their location, so the highest value reported by the source is passed
      // on as it is.
      std::u16string caption = SourceClass(source).SGGetFieldAvail(ft, location, highest, model);
      if (!caption.empty()) return Prefixed(source, caption);
    }
    return TNamedObjectClass::SGGetFieldAvail(ft, location, highest, model);
  }

  std::u16string SGGetColHeader(std::uint16_t ft, int location, const IKyObjectDataModel* model) const override {
    return Text(1, ft, location, model);
  }
  // Descriptions are looked up without a data model, unlike column headers.
  std::u16string sgGetFieldDescription(std::uint16_t ft, int location) const override {
    return Text(2, ft, location, nullptr);
  }

  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList list = TNamedObjectClass::NewRequiredFieldList();
    list.AddField(field::LimViolValue, 0);
    list.AddField(field::LimViolLimit, 0);
    return list;
  }
  // The first two fields are the primary key of StaticClass, so a written row carries what
  // identifies the record.
  void addFileFormatFields(TSGFieldList& list) const override {
    list.AddField(field::CTGLabel, 0);
    list.AddField(field::LimViolID, 1);
    for (std::uint16_t ft : {field::LimViolCat, field::LimViolValue, field::LimViolLimit, field::LimViolPct})
      list.AddField(ft, 0);
  }
  std::u16string objectPathPretty() const override {
    const std::u16string path = TNamedObjectClass::objectPathPretty();
    return path.empty() ? u"Contingency" : path;
  }

 private:
  // Anything but Contingency gives the violation class, so callers must deal with Own before they
  // come here.
  static const TKyObjectClass& SourceClass(TSource source) {
    return source == TSource::Contingency ? ContingencyClass() : ViolationClass();
  }
  // The source's object name and a backslash go in front, which keeps captions of the two sources
  // apart when they share a text.
  static std::u16string Prefixed(TSource source, const std::u16string& caption) {
    return UTF8ToWide(SourceClass(source).objectName()) + u"\\" + caption;
  }

  // Kind 1 the column header, 2 the description.
  std::u16string Text(int kind, std::uint16_t ft, int location, const IKyObjectDataModel* model) const {
    // The base versions are called by qualified name. A plain call would dispatch to the overrides
    // above, which call Text again without end.
    auto own = [&](int loc) {
      return kind == 1 ? TNamedObjectClass::SGGetColHeader(ft, loc, model)
                       : TNamedObjectClass::sgGetFieldDescription(ft, loc);
    };
    auto of = [&](TSource source, int loc) {
      if (source == TSource::Own) return own(loc);
      const TKyObjectClass& cls = SourceClass(source);
      return kind == 1 ? cls.SGGetColHeader(ft, loc, model) : cls.sgGetFieldDescription(ft, loc);
    };
    TRoute route;
    int highest = 0;
    if (SplitRoute(ft, location, route, highest)) {
      const std::u16string text = of(route.Source, route.Location);
      // The header of the record's own custom expression goes out without a prefix; its
      // description still gets one.
      if (kind == 1 && ft == KyFieldTypeCustomExpression && route.Source == TSource::Own) return text;
      return SplitPrefix(kind, route.Source) + text;
    }
    // Unlike availability captions, headers and descriptions of ordinary fields get no prefix. A
    // split field out of range skips both sources and gets the base text.
    for (TSource source : {TSource::Contingency, TSource::Violation})
      if (!IsSplit(ft) && Offers(SourceClass(source), ft, location, model)) return of(source, location);
    return own(location);
  }
};

}  // namespace

// The class object is built on the first call and then shared. A contingency label alone does not
// identify a record, so the key adds location 1 of the violation's ID.
const TKyObjectClass& TViolationCTG::StaticClass() {
  static const TViolationCTGClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TViolationCTG";
    spec.Parent = &TKyObject::StaticClass();
    spec.PrimaryKeyFields = {{field::CTGLabel, 0}, {field::LimViolID, 1}};
    return spec;
  }(), "ViolationCTG", u"Contingency Violation", u"Contingency");
  return cls;
}

std::string TViolationCTG::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                          std::uint8_t decimals, int reserved) const {
  // A missing contingency or violation answers with empty text, so an ordinary field simply moves
  // on to the next source.
  auto of = [&](TSource source, int loc) -> std::string {
    switch (source) {
      case TSource::Contingency:
        return Contingency ? Contingency->SGGetField(fieldType, loc, width, decimals, reserved) : std::string();
      case TSource::Violation:
        return Violation ? Violation->SGGetField(fieldType, loc, width, decimals, reserved) : std::string();
      default: return TKyObject::SGGetFieldText(fieldType, loc, width, decimals, reserved);
    }
  };
  TRoute route;
  int highest = 0;
  if (SplitRoute(fieldType, location, route, highest)) return of(route.Source, route.Location);
  // A location past the split range gives empty text instead of trying each source in turn.
  if (IsSplit(fieldType)) return {};
  for (TSource source : {TSource::Contingency, TSource::Violation}) {
    std::string text = of(source, location);
    // Blanks count as empty, so text that is only padding does not hide the next source. The text
    // itself is returned untrimmed, with its padding kept.
    if (!TrimCopy(text).empty()) return text;
  }
  return of(TSource::Own, location);
}

long double TViolationCTG::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  valid = false;
  auto of = [&](TSource source, int loc) -> long double {
    // Each attempt starts as not valid, so a missing source counts as no answer.
    valid = false;
    switch (source) {
      case TSource::Contingency: return Contingency ? Contingency->SGGetValue(fieldType, loc, mode, valid) : 0.0L;
      case TSource::Violation: return Violation ? Violation->SGGetValue(fieldType, loc, mode, valid) : 0.0L;
      default: return TKyObject::SGGetValue(fieldType, loc, mode, valid);
    }
  };
  TRoute route;
  int highest = 0;
  if (SplitRoute(fieldType, location, route, highest)) return of(route.Source, route.Location);
  if (IsSplit(fieldType)) return 0;
  for (TSource source : {TSource::Contingency, TSource::Violation}) {
    const long double value = of(source, location);
    // The valid flag decides, not the number, because 0 can be a real value.
    if (valid) return value;
  }
  return of(TSource::Own, location);
}

// Writing chooses its target by which source offers the field, not by which has text, so a blank
// contingency field is still written to the contingency. Only one target is tried: when it refuses
// the value, the result is false and no other source receives it.
bool TViolationCTG::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                int location) {
  TRoute route;
  int highest = 0;
  if (!SplitRoute(fieldType, location, route, highest)) {
    if (IsSplit(fieldType)) return false;
    route = {TSource::Own, location};
    // The actual class of each object is asked here, and a missing object is passed over, so its
    // fields can go to the next source or to the record.
    if (Contingency && Offers(Contingency->Class(), fieldType, location, nullptr))
      route.Source = TSource::Contingency;
    else if (Violation && Offers(Violation->Class(), fieldType, location, nullptr))
      route.Source = TSource::Violation;
  }
  switch (route.Source) {
    // A split location whose source is missing returns false and is not handed to another source.
    case TSource::Contingency: return Contingency && Contingency->PutData(fieldType, value, extraText, route.Location);
    case TSource::Violation: return Violation && Violation->PutData(fieldType, value, extraText, route.Location);
    default: return TKyObject::PutDataText(fieldType, value, extraText, route.Location);
  }
}

// Only two fields leave the record: the skip field goes to the contingency at the same location,
// and Selected follows its split. Selected at location 1 toggles location 0 of the violation, and
// location 3 returns false. Other fields go to the base class.
bool TViolationCTG::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                           std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  TRoute route{TSource::Own, location};
  int highest = 0;
  if (fieldType == field::CTGSkip) route = {TSource::Contingency, location};
  else if (fieldType == KyFieldTypeSelected && !SplitRoute(fieldType, location, route, highest)) return false;
  switch (route.Source) {
    case TSource::Contingency:
      return Contingency &&
             Contingency->Toggle(fieldType, route.Location, forceOn, forceOff, ask, yesCaption, noCaption, text);
    case TSource::Violation:
      return Violation &&
             Violation->Toggle(fieldType, route.Location, forceOn, forceOff, ask, yesCaption, noCaption, text);
    default:
      return TKyObject::Toggle(fieldType, route.Location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  }
}

// The level depends on the field and location alone; neither the contingency nor the violation is
// asked. Selected is editable at any location here, while Toggle accepts only 0 to 2.
int TViolationCTG::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case field::CTGSkip:
    case KyFieldTypeSelected: return KyAuthorityEditable;
    // Location 1 is the one used in the primary key; the other locations of the ID can never be
    // entered.
    case field::LimViolID: return location == 1 ? KyAuthorityKeyField : KyAuthorityNever;
    case field::LimViolLimit:
    case field::LinePTDF: return KyAuthorityKeyField;
    // Locations 0 and 2 of the value count as key fields, so location 1 and those above 2 are
    // closed to entry.
    case field::LimViolValue: return location == 0 || location == 2 ? KyAuthorityKeyField : KyAuthorityNever;
    default: return TKyObject::EnterAuthorityLevel(fieldType, location);
  }
}

}  // namespace ky
