// The field protocol of colour maps and their points, the check of a map and the "ColorPoint"
// SUBDATA block.
#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "objects/ColorMap.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kSection = "ColorMap";

// Builds a Boolean row whose callables take the map itself instead of the base object. The casts
// down to TColorMap are unchecked, so the row may serve objects of TColorMap or a class derived
// from it and nothing else. The highest location stays 0 for a single flag and is 4 for the five
// level flags.
template <class Get, class Set>
TKyFieldDef FlagRow(std::uint16_t fieldType, Get get, Set set, int highest = 0) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Boolean;
  d.HighestLocation = highest;
  d.GetBoolean = [get](const TKyObject& o, int l) { return get(static_cast<const TColorMap&>(o), l); };
  d.SetBoolean = [set](TKyObject& o, int l, bool v) { set(static_cast<TColorMap&>(o), l, v); };
  return d;
}

// Builds the rows anew on each call and hands them over by value. The name row gets a getter and
// no setter.
std::vector<TKyFieldDef> MapFields() {
  std::vector<TKyFieldDef> fields;
  TKyFieldDef name;
  name.FieldType = KyFieldTypeColorMapName;
  name.ValueType = TKyFieldValueType::Text;
  name.AuthorityLevel = KyAuthorityNever;
  name.GetText = [](const TKyObject& o, int) { return static_cast<const TColorMap&>(o).GetName(); };
  fields.push_back(std::move(name));
  // Brightness is shown and entered as percent.
  TKyFieldDef brightness;
  brightness.FieldType = KyFieldTypeColorMapBrightness;
  brightness.ValueType = TKyFieldValueType::Real;
  brightness.GetReal = [](const TKyObject& o, int) {
    return static_cast<double>(static_cast<const TColorMap&>(o).GetBrightness()) * 100;
  };
  // The division runs in double before the narrowing to float: an entered 25 goes to the map as
  // 0.25, and the getter turns 0.25 back into 25.
  brightness.SetReal = [](TKyObject& o, int, double v) {
    static_cast<TColorMap&>(o).SetBrightness(static_cast<float>(v / 100));
  };
  fields.push_back(std::move(brightness));
  // Here the location is the level index, 0 to 4, and is passed on to the map. The three flags
  // below ignore it.
  fields.push_back(FlagRow(
      KyFieldTypeColorMapUseLevel, [](const TColorMap& m, int l) { return m.GetUseLevel(l); },
      [](TColorMap& m, int l, bool v) { m.SetUseLevel(l, v); }, 4));
  fields.push_back(FlagRow(
      KyFieldTypeColorMapUseDiscrete, [](const TColorMap& m, int) { return m.GetUseDiscrete(); },
      [](TColorMap& m, int, bool v) { m.SetUseDiscrete(v); }));
  fields.push_back(FlagRow(
      KyFieldTypeColorMapReverseColors, [](const TColorMap& m, int) { return m.GetReverseColors(); },
      [](TColorMap& m, int, bool v) { m.SetReverseColors(v); }));
  fields.push_back(FlagRow(
      KyFieldTypeColorMapUseDirectValues, [](const TColorMap& m, int) { return m.GetUseDirectValues(); },
      [](TColorMap& m, int, bool v) { m.SetUseDirectValues(v); }));
  return fields;
}

// The type of all three kinds of map (auxiliary object type "ColorMap").
class TColorMapClass : public TKyObjectClass {
 public:
  // The lambda is called at once because the base class wants the finished spec before this
  // object's own part exists. With fields false the row list stays empty and the class is tied to
  // the map's rows through its parent alone. The primary key is the map name in either case.
  TColorMapClass(std::string className, const TKyObjectClass* parent, bool fields)
      : TKyObjectClass([&] {
          TKyObjectClassSpec spec;
          spec.ClassName = std::move(className);
          spec.Parent = parent;
          if (fields) spec.Fields = MapFields();
          spec.PrimaryKeyFields = {{KyFieldTypeColorMapName, 0}};
          return spec;
        }()) {}
  // A caption found by the look-up wins; the fixed English text stands in when the look-up gives
  // an empty string. The path below works the same way.
  std::u16string objectNamePretty() const override {
    const std::u16string caption = GetDisplayObjectNameCaption(objectName());
    return caption.empty() ? u"Color Map" : caption;
  }
  std::u16string objectPathPretty() const override {
    const std::u16string caption = GetDisplayObjectPathCaption(objectName());
    return caption.empty() ? u"Onelines" : caption;
  }
  std::unique_ptr<TKyObject> NewInstance() const override { return std::make_unique<TColorMap>(); }
  void addFileFormatFields(TSGFieldList& list) const override {
    list.AddField(KyFieldTypeColorMapName, 0);
    list.AddFieldWithFormat(KyFieldTypeColorMapBrightness, 0, 8, 4);
    list.AddField(KyFieldTypeColorMapUseDiscrete, 0);
    list.AddField(KyFieldTypeColorMapReverseColors, 0);
    // The level flags share one field type and differ by location alone, so each location needs an
    // entry of its own.
    for (int l = 0; l < 5; ++l) list.AddField(KyFieldTypeColorMapUseLevel, l);
    list.AddField(KyFieldTypeColorMapUseDirectValues, 0);
  }
  // Extends the base class's list, so whatever the base requires stays required; the five level
  // flags are added behind it.
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList list = TKyObjectClass::NewRequiredFieldList();
    for (int l = 0; l < 5; ++l) list.AddField(KyFieldTypeColorMapUseLevel, l);
    return list;
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return {&TColorPointRecord::StaticClass()}; }
};

// ---- Points ----

TKyFieldDef PointColorRow() {
  TKyFieldDef color;
  color.FieldType = KyFieldTypeColorPointColor;
  color.ValueType = TKyFieldValueType::Integer;
  color.GetInteger = [](const TKyObject& o, int) {
    return static_cast<std::int64_t>(static_cast<const TColorPointRecord&>(o).Point.Color());
  };
  // A number outside 32 bits is ignored and the point keeps its colour. Without the test the
  // narrowing would bend it into another colour: 4294967296 would become 0.
  color.SetInteger = [](TKyObject& o, int, std::int64_t v) {
    if (v >= INT32_MIN && v <= INT32_MAX) static_cast<TColorPointRecord&>(o).Point.SetColor(static_cast<std::int32_t>(v));
  };
  return color;
}

// The member pointer chooses which float of the point the row reads and writes, so one function
// serves both the percent and the scalar. The setter narrows to float and stores; the rules for
// entered text are in PutDataText, which writes the same members itself.
TKyFieldDef PointRealRow(std::uint16_t fieldType, float TColorPoint::*member) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Real;
  d.GetReal = [member](const TKyObject& o, int) { return static_cast<const TColorPointRecord&>(o).Point.*member; };
  d.SetReal = [member](TKyObject& o, int, double v) {
    static_cast<TColorPointRecord&>(o).Point.*member = static_cast<float>(v);
  };
  return d;
}

// The three classes are static locals: the first call builds them, whichever one it asks for, and
// their addresses then stay valid for the rest of the run. Plain must come before scalar, which
// takes its address as parent. The value class hangs directly under the root object class, so it
// needs its own colour row and has no percent row.
const TKyObjectClass& PointClass(int which) {
  static const TKyObjectClass plain([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TColorPoint";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields.push_back(PointColorRow());
    spec.Fields.push_back(PointRealRow(KyFieldTypeColorPointPercent, &TColorPoint::Percent));
    return spec;
  }());
  static const TKyObjectClass scalar([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TScalarColorPoint";
    spec.Parent = &plain;
    spec.Fields.push_back(PointRealRow(KyFieldTypeColorPointScalar, &TColorPoint::Scalar));
    return spec;
  }());
  static const TKyObjectClass value([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TValueColorPoint";
    spec.Parent = &TKyObject::StaticClass();
    TKyFieldDef text;
    text.FieldType = KyFieldTypeValuePointFieldValue;
    text.ValueType = TKyFieldValueType::Text;
    text.GetText = [](const TKyObject& o, int) { return static_cast<const TColorPointRecord&>(o).Point.FieldValue; };
    // Trimming makes " 12 " and "12" the same field value.
    text.SetText = [](TKyObject& o, int, const std::string& v) {
      static_cast<TColorPointRecord&>(o).Point.SetFieldValue(TrimCopy(v));
    };
    spec.Fields.push_back(std::move(text));
    spec.Fields.push_back(PointColorRow());
    return spec;
  }());
  // 1 is scalar and 2 is value; any other number gives the plain class.
  return which == 1 ? scalar : which == 2 ? value : plain;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Map types

const TKyObjectClass& TColorMap::StaticClass() {
  // The one map class that passes true and so carries the rows. Being a static local it is built
  // at the first call, and its address can serve as the parent of the other map classes.
  static const TColorMapClass cls("TColorMap", &TKyObject::StaticClass(), true);
  return cls;
}

const TKyObjectClass& TColorMap::Class() const { return StaticClass(); }

const TKyObjectClass& TScalarColorMap::StaticClass() {
  // Asking for the parent inside the initialiser builds the parent first, so it does not matter
  // which map class the program touches first.
  static const TColorMapClass cls("TScalarColorMap", &TColorMap::StaticClass(), false);
  return cls;
}

const TKyObjectClass& TScalarColorMap::Class() const { return StaticClass(); }

const TKyObjectClass& TValueColorMap::StaticClass() {
  static const TColorMapClass cls("TValueColorMap", &TColorMap::StaticClass(), false);
  return cls;
}

const TKyObjectClass& TValueColorMap::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Point records

const TKyObjectClass& TColorPointRecord::StaticClass() { return PointClass(0); }
const TKyObjectClass& TColorPointRecord::ScalarClass() { return PointClass(1); }
const TKyObjectClass& TColorPointRecord::ValueClass() { return PointClass(2); }

// Any kind other than scalar and value, plain included, ends at the plain class.
const TKyObjectClass& TColorPointRecord::ClassOfKind(TColorMapKind kind) {
  return kind == TColorMapKind::Scalar ? ScalarClass() : kind == TColorMapKind::Value ? ValueClass() : StaticClass();
}

// A record's class is not fixed when it is made: it follows the kind of the map it points at, and
// a record without a map counts as plain. Attaching a record to a map of another kind therefore
// changes which fields it offers.
const TKyObjectClass& TColorPointRecord::Class() const {
  return ClassOfKind(Map ? Map->Kind() : TColorMapKind::Plain);
}

// The colour field answers true at any location without asking the base class; other fields get
// the base class's answer.
bool TColorPointRecord::GetFieldFlag(std::uint16_t fieldType, int location) const {
  return fieldType == KyFieldTypeColorPointColor || TKyObject::GetFieldFlag(fieldType, location);
}

// Takes the three fields whose text has rules of its own, each for the kinds of map that use it,
// and passes everything else to the base class. These branches return true even when they refuse
// the value, so true does not mean that the point changed.
bool TColorPointRecord::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                    int location) {
  const TColorMapKind kind = Map ? Map->Kind() : TColorMapKind::Plain;
  if (fieldType == KyFieldTypeColorPointPercent && kind != TColorMapKind::Value) {
    // A percent that is no number is 0, not the old percent.
    const std::optional<double> v = WholeTextToReal(TrimCopy(value));
    // Infinity and NaN count as no number too. A NaN percent would compare false with everything,
    // and the descending order that sorting and look-ups depend on would lose its meaning.
    Point.Percent = static_cast<float>(v && std::isfinite(*v) ? *v : 0.0);
    return true;
  }
  if (fieldType == KyFieldTypeColorPointScalar && kind == TColorMapKind::Scalar) {
    const std::optional<double> v = WholeTextToReal(TrimCopy(value));
    const double x = v && std::isfinite(*v) ? *v : 0.0;
    // Text that is no number has become 0 and is stored, while a negative number is refused: "abc"
    // sets 0, but "-5" leaves the old scalar in place.
    if (x >= 0) Point.Scalar = static_cast<float>(x);
    return true;
  }
  if (fieldType == KyFieldTypeValuePointFieldValue && kind == TColorMapKind::Value) {
    // Taken only when it is a number that no point of the map has.
    const std::string text = TrimCopy(value);
    const std::optional<double> v = WholeTextToReal(text);
    // The cast gives null for a map that is no TValueColorMap; the duplicate test then drops out
    // and the number test alone decides.
    const auto* values = dynamic_cast<const TValueColorMap*>(Map);
    if (v && std::isfinite(*v) && (!values || values->FindPointByFieldValue(text) < 0)) Point.SetFieldValue(text);
    return true;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// Check

bool TColorMap::Validate() const {
  // The checks do not stop at the first failure: each pair out of order shows its own message, and
  // the level check still follows. The map itself is not changed.
  bool ok = true;
  // Points must run from the highest percent down. Equal neighbours pass, since two points at one
  // percent make a colour jump: 100, 75, 75, 0 is accepted, while 50 followed by 75 is reported
  // with the indexes 1 and 0. A map with fewer than two points has no pair to test.
  for (int i = 1; i < GetPointCount(); ++i)
    if (points_[static_cast<std::size_t>(i)].Percent > points_[static_cast<std::size_t>(i - 1)].Percent) {
      KyShowMessageOK(GetMsgText(kSection, "KYS_Msg_InvalidColorMapPercentagesPercentageislargerthanPe:1") +
                      UTF8ToWide(std::to_string(i)) +
                      GetMsgText(kSection, "KYS_Msg_InvalidColorMapPercentagesPercentageislargerthanPe:2") +
                      UTF8ToWide(std::to_string(i - 1)));
      ok = false;
    }
  // Interpolation needs two anchors. With a single used level ColorMapPercent could answer just
  // 101 or -1, and no value would fall between the points. The rule is applied to maps with direct
  // values as well.
  const int used = static_cast<int>(std::count(useLevel_.begin(), useLevel_.end(), true));
  if (used < 2) {
    KyShowMessageOK(GetMsgText(kSection, "KYS_Msg_InvalidColorMapMustuseatleastofthevaluesAbsMinLimM"));
    return false;
  }
  return ok;
}

// ---------------------------------------------------------------------------------------
// SUBDATA

std::vector<std::string> TColorMap::WriteSubData(char delimiter, int indent) const {
  // A negative indent counts as 0; cast unclamped to an unsigned size it would ask for an enormous
  // string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::vector<std::string> lines;
  lines.push_back(pad + "<SUBDATA ColorPoint>");
  lines.push_back(pad + "  // Value Color");
  // Writes the points in list order, percent first and colour second, which is how ReadSubData
  // takes its two items. Keeping the order matters where two points share a percent, because their
  // order decides which colour lies on which side of the jump.
  for (const TColorPoint& p : points_)
    lines.push_back(pad + "  " + FormatRealWithDecimalsDot(8, 4, p.Percent) + std::string(1, delimiter) +
                    std::to_string(p.Color()));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Reads statements up to the end line and returns whether that line was seen. If the source runs
// out first the result is false, yet the points read so far stay in the map.
bool TColorMap::ReadSubData(TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
  bool cleared = false;
  bool ended = false;
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) {
      ended = true;
      break;
    }
    const auto items = KyParseDelimitedValues(TKyObject::StaticClass(), line, delimiter);
    // A line with fewer than two items is passed over without a log entry; items after the second
    // are ignored.
    if (!items || items->size() < 2) continue;
    const std::optional<double> percent = WholeTextToReal(TrimCopy((*items)[0]));
    const std::optional<std::int32_t> color = WholeTextToInt(TrimCopy((*items)[1]));
    // A bad number costs just its own line: it is logged if there is a log, and reading goes on
    // with the next line.
    if (!percent || !std::isfinite(*percent) || !color) {
      if (log)
        log->AddLine(GetLogText(kSection, "KYS_Log_WarningIncolormapthelinehasaninvalidsyntax:1") +
                         UTF8ToWide(GetDescription(0, false)) +
                         GetLogText(kSection, "KYS_Log_WarningIncolormapthelinehasaninvalidsyntax:2") + UTF8ToWide(line) +
                         GetLogText(kSection, "KYS_Log_WarningIncolormapthelinehasaninvalidsyntax:3"),
                     false);
      continue;
    }
    // The old points go when the first good line arrives, not at the start, so a block without any
    // good line leaves the map its points.
    if (!cleared) {
      Clear();
      cleared = true;
    }
    AddPoint(*color, static_cast<float>(*percent));
  }
  // The lines may come in any order, but the look-ups need descending percents. One sort after the
  // loop is enough, and it also runs when the end line is missing.
  SortPoints();
  return ended;
}

}  // namespace ky
