/*
 * Implements text objects that show a number or a record's field, from class descriptions and
 * field tables through drawing to file records. Drawing and hit testing are coupled: AfterDrawText
 * places the spin arrows and keeps their bounds in the object, and ContainsPoint tests later
 * points against those bounds. The stream methods run the parent's part first and then handle
 * their own values, so reading and writing must keep the same order and the same version limits.
 * The supplemental data field replaces the number with text fetched from its linked record.
 */
#include "oneline/ValueField.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/SupplementalData.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/GraphicObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

constexpr std::int32_t kPrefixFrom = OnelineVersionFromDate(2004, 1, 30);  // 38749
constexpr std::int32_t kValueFieldUtf8From = OnelineVersionFromDate(2007, 1, 10);    // 39845

// The classes of the value fields. Value fields keep their own fields: the suffix is the
// text object's text, the full text is not theirs (its place in files is the prefix's).
class TValueFieldClass : public TScreenObjectClass {
 public:
  TValueFieldClass(TKyObjectClassSpec spec, TScreenObjectClassSpec screen, std::vector<TKyFieldAddress> keys)
      : TScreenObjectClass(std::move(spec), std::move(screen)), keys_(std::move(keys)) {}
  // An empty key list means the class keeps the inherited primary key; only a class created with
  // its own keys replaces it.
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override {
    return keys_.empty() ? TScreenObjectClass::GetPrimaryKeyFields() : keys_;
  }
  // The parent fills the list first, then the entries are copied without the full text, keeping
  // their order. The prefix goes to the end, and only when the inherited list lacks it, so it is
  // not listed twice.
  void addFileFormatFields(TSGFieldList& list) const override {
    TScreenObjectClass::addFileFormatFields(list);
    TSGFieldList kept;
    for (const TSGFieldTypeBusLoc& f : list)
      if (f.FieldType != KyFieldTypeTextObjectFullText) kept.AddField(f.FieldType, f.Location);
    if (kept.IndexOfField(KyFieldTypeSOPrefix, 0) < 0) kept.AddField(KyFieldTypeSOPrefix, 0);
    list = kept;
  }

 private:
  std::vector<TKyFieldAddress> keys_;
};

// The class object is allocated once and not deleted here. Callers bind the result to a
// function-local static reference, so it is created at the first StaticClass call and pointers to
// it stay valid. The kinds argument is a bit mask, and a null linkClass or empty keys leave those
// parts unset.
const TScreenObjectClass& FieldClass(const char* name, const TKyObjectClass& parent, std::uint32_t kinds,
                                     const char* objectName, std::vector<TKyFieldDef> fields = {},
                                     const TKyObjectClass* linkClass = nullptr,
                                     std::vector<TKyFieldAddress> keys = {}) {
  return *new TValueFieldClass(
      [&] {
        TKyObjectClassSpec spec;
        spec.ClassName = name;
        spec.Parent = &parent;
        spec.Fields = std::move(fields);
        return spec;
      }(),
      TScreenObjectClassSpec{kinds, linkClass, objectName}, std::move(keys));
}

std::vector<TKyFieldDef> AnalogFields() {
  std::vector<TKyFieldDef> fields;
  TKyFieldDef full;
  full.FieldType = KyFieldTypeTextObjectFullText;
  full.AuthorityLevel = KyAuthorityNever;
  full.GetText = [](const TKyObject&, int) { return std::string(); };
  fields.push_back(std::move(full));
  TKyFieldDef suffix;
  suffix.FieldType = KyFieldTypeNumericFieldSuffix;
  // The cast is unchecked, so this field table may be given only to TAnalogObject and classes
  // derived from it.
  suffix.GetText = [](const TKyObject& o, int) { return static_cast<const TAnalogObject&>(o).Text; };
  suffix.SetText = [](TKyObject& o, int, const std::string& v) { static_cast<TAnalogObject&>(o).Text = v; };
  fields.push_back(std::move(suffix));
  // A text that is no whole number keeps the old digits or decimals.
  fields.push_back(KyIntegerField<TAnalogObject>(KyFieldTypeNumericFieldDigits, &TAnalogObject::Digits));
  fields.push_back(KyIntegerField<TAnalogObject>(KyFieldTypeNumericFieldDigitsROD, &TAnalogObject::Decimals));
  fields.push_back(KyTextField<TAnalogObject>(KyFieldTypeSOPrefix, &TAnalogObject::Prefix));
  fields.push_back(KyBooleanField<TAnalogObject>(KyFieldTypeSOIncludeSuffix, &TAnalogObject::IncludeSuffix));
  return fields;
}

std::uint32_t AnalogKinds() {
  return static_cast<const TScreenObjectClass&>(TTextObject::StaticClass()).FormatKinds() | (1u << 13) |
         (1u << 15) | (1u << 16) | (1u << 17) | (1u << 23) | (1u << 24);
}

// Rotates a point about (ox, oy) by an angle in radians while still in diagram units, and converts
// to pixels last. With the origin at (0, 0) and a quarter turn, (3, 0) becomes (0, 3) before the
// conversion.
TIntPoint Turned(const TNWin& window, double x, double y, double ox, double oy, double angle) {
  const double dx = x - ox, dy = y - oy;
  return {window.XToPixel(ox + dx * std::cos(angle) - dy * std::sin(angle)),
          window.YToPixel(oy + dx * std::sin(angle) + dy * std::cos(angle))};
}

}  // namespace

// ---- Value field ----

const TKyObjectClass& TAnalogObject::StaticClass() {
  static const TKyObjectClass& cls =
      FieldClass("TAnalogObject", TTextObject::StaticClass(), AnalogKinds(), "Text", AnalogFields());
  return cls;
}
const TKyObjectClass& TAnalogObject::Class() const { return StaticClass(); }

TAnalogObject::TAnalogObject(TNWin* window, int mode, double x, double y, const std::string& suffix,
                             std::int16_t digits, std::int16_t decimals)
    : TTextObject(window, mode, x, y, suffix), Digits(digits), Decimals(decimals) {}

std::unique_ptr<TScreenObject> TAnalogObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TAnalogObject(*this));
}

std::u16string TAnalogObject::GetPrefix() const { return UTF8ToWide(Prefix); }
void TAnalogObject::SetPrefix(const std::u16string& value) { Prefix = WideToUTF8(value); }

std::string TAnalogObject::NumberText() const { return FormatRealWithDecimals(Digits, Decimals, Value); }

std::string TAnalogObject::FieldTextPlusSuffixText() const {
  std::string text = NumberText();
  if (IncludeSuffix && !Text.empty()) text += " " + Text;
  return text;
}

void TAnalogObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TTextObject::WriteToStream(writer, formatIndex);
  // The sign of the digits carries the suffix flag: 6 digits with the suffix are written as 6,
  // without it as -6. ReadRecord splits the two again.
  writer.Int16(static_cast<std::int16_t>(IncludeSuffix ? Digits : -Digits));
  writer.Int16(Decimals);
  const std::int32_t c = VersionCode;
  // The record's own version decides the layout: 38000 has no prefix part at all, 39000 has a flag
  // byte and a short string, and 39845 or later a flag byte and a UTF-8 string. An empty prefix
  // writes just the zero flag.
  if (c >= kPrefixFrom) {
    writer.Byte(Prefix.empty() ? 0 : 1);
    if (!Prefix.empty()) {
      if (c < kValueFieldUtf8From)
        writer.ShortString(Prefix);
      else
        writer.Utf8String(Prefix);
    }
  }
}

bool TAnalogObject::ReadRecord(TOnelineReader& reader) {
  if (!TTextObject::ReadRecord(reader)) return false;
  const std::int16_t digits = reader.Int16();
  IncludeSuffix = digits >= 0;
  Digits = static_cast<std::int16_t>(digits < 0 ? -digits : digits);
  Decimals = reader.Int16();
  // Cleared up front, so that an older record or a zero flag does not leave the prefix of an
  // earlier read behind.
  Prefix.clear();
  const std::int32_t c = VersionCode;
  if (c >= kPrefixFrom && (reader.Byte() & 1) != 0) Prefix = c < kValueFieldUtf8From ? reader.ShortString() : reader.Utf8String();
  // The value itself is not part of the record, so it starts from zero after reading.
  Value = 0;
  // Failure is checked once, after the last read. When this answers false the fields may already
  // hold partial data, so the object should not be used as read.
  return !reader.Failed();
}

// ---- Value field with spin arrows ----

const TKyObjectClass& TSpinAnalogObject::StaticClass() {
  static const TKyObjectClass& cls = FieldClass("TSpinAnalogObject", TAnalogObject::StaticClass(), AnalogKinds(), "Text");
  return cls;
}
const TKyObjectClass& TSpinAnalogObject::Class() const { return StaticClass(); }

std::unique_ptr<TScreenObject> TSpinAnalogObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TSpinAnalogObject(*this));
}

// Both arrow flags are reset before the test, so a miss leaves them false and CanPoke true. They
// are mutable because this const test is what updates them.
bool TSpinAnalogObject::ContainsPoint(double x, double y) const {
  OverUpArrow = false;
  OverDownArrow = false;
  const bool hit = TTextObject::ContainsPoint(x, y);
  if (!hit) return false;
  // The arrow bounds are kept unrotated, so the point is turned back by the object's rotation
  // instead. At 90 degrees, a point 3 units above the anchor is tested as one 3 units to its
  // right.
  if (IsRotated()) {
    const double a = -Rotation * std::numbers::pi / 180.0;
    const double dx = x - X, dy = y - Y;
    x = X + dx * std::cos(a) - dy * std::sin(a);
    y = Y + dx * std::sin(a) + dy * std::cos(a);
  }
  // The comparisons are strict, so the initial all-zero bounds match no point until the arrows
  // have been drawn once. With a bottom of 0 and a top of 10, y = 5 is the lower arrow and y = 6
  // the upper.
  if (SpinLeft < x && x < SpinRight && SpinBottom < y && y < SpinTop) {
    if (y <= (SpinBottom + SpinTop) / 2)
      OverDownArrow = true;
    else
      OverUpArrow = true;
  }
  return hit;
}

// With an empty Text, TAnalogObject's FieldTextPlusSuffixText yields the number alone, without the
// joining blank.
void TSpinAnalogObject::BeforeDrawText() {
  if (ShowSpin) Text.clear();
}

void TSpinAnalogObject::AfterDrawText(TKyCanvas& canvas, bool erase) {
  if (ShowSpin && Window) {
    const double u = Window->XUnitsPerPixel();
    // The arrows start where prefix and number end. Text extents are in pixels, so they are
    // multiplied by the units per pixel before being added to diagram coordinates.
    SpinLeft = X + canvas.TextExtent(Prefix + NumberText()).X * u;
    const double t = canvas.TextExtent(" ").X;
    // The arrow column is half a text height wide: an "X" 16 pixels high gives 8 pixels.
    const double e = canvas.TextExtent("X").Y / 2.0;
    SpinRight = SpinLeft + e * u;
    SpinBottom = YMIN;
    SpinTop = YMAX;
    const double h = YMAX - YMIN;
    // Widens the object's extent to take in the arrow boxes, then adds the column width less one
    // blank. With a column of 8 pixels and a blank of 4, that is 4 pixels more.
    XMAX = std::max(XMAX.Value(), SpinLeft + 0.9 * e * u);
    XMAX += (e - t) * u;
    const TKyFont font = canvas.Font();
    // Erasing repeats the same drawing with the window's background colour as ink.
    const std::int32_t ink = erase ? Window->BackgroundColor : font.Color;
    canvas.SetPen({ink, 1, KyPenSolid, false});
    // A negative fill colour means no fill: the brush then gets colour 0 and its no-fill flag set.
    const std::int32_t fill = GetEffectiveFillColor();
    canvas.SetBrush({fill < 0 ? 0 : fill, fill < 0});
    const double angle = Rotation * std::numbers::pi / 180.0;
    auto p = [&](double wx, double wy) { return Turned(*Window, wx, wy, X, Y, angle); };
    const double x1 = SpinLeft + 0.05 * e * u, x2 = SpinLeft + 0.9 * e * u;
    // Two boxes stacked downwards from Y, each half the text height; the corners go through p so
    // that they turn with the text.
    canvas.Polygon({p(x1, Y), p(x2, Y), p(x2, Y - h / 2), p(x1, Y - h / 2)});
    canvas.Polygon({p(x1, Y - h / 2), p(x2, Y - h / 2), p(x2, Y - h), p(x1, Y - h)});
    canvas.SetBrush({ink, false});
    const double ax = SpinLeft + 0.45 * e * u, bl = SpinLeft + 0.2 * e * u, br = SpinLeft + 0.7 * e * u;
    // The upper triangle has its tip near the top and the lower one near the bottom. For a height
    // of 20 the tips lie 1 and 19 units below Y, the bases 8 and 12.
    canvas.Polygon({p(ax, Y - 0.05 * h), p(bl, Y - 0.4 * h), p(br, Y - 0.4 * h)});
    canvas.Polygon({p(ax, Y - 0.95 * h), p(bl, Y - 0.6 * h), p(br, Y - 0.6 * h)});
    canvas.SetBrush({fill < 0 ? Window->BackgroundColor : fill, fill < 0});
    if (IncludeSuffix && !TrimBlankView(Text).empty()) {
      const TIntPoint at = p(SpinRight, Y);
      canvas.TextOut(at.X, at.Y, Text);
    }
  }
  // The text object's step comes last, when XMAX already includes the arrows.
  TTextObject::AfterDrawText(canvas, erase);
}

// ---- Supplemental data field ----

namespace {

std::vector<TKyFieldDef> SupplementalFieldFields() {
  std::vector<TKyFieldDef> fields;
  TKyFieldDef variable;
  variable.FieldType = KyFieldTypeVariableName;
  variable.GetText = [](const TKyObject& o, int) {
    const auto& f = static_cast<const TKySupplementalDataFieldObject&>(o);
    // Field type 0 stands for no field chosen and reads as an empty name.
    return f.FieldType == 0 ? std::string() : KyObjectFieldVariableName(f.FieldType, f.Location);
  };
  // The field shown is set in PutDataText, which can refuse a name.
  variable.SetText = [](TKyObject&, int, const std::string&) {};
  fields.push_back(std::move(variable));
  TKyObjectClassSpec links;
  // One accessor serves both link fields: the flag picks the name or the classification, and the
  // reference points into the object itself.
  AddSupplementalLinkFields(links, [](TKyObject& o, bool name) -> std::string& {
    auto& t = static_cast<TKySupplementalDataFieldObject&>(o);
    return name ? t.LinkName : t.LinkClassification;
  });
  for (TKyFieldDef& def : links.Fields) {
    def.AuthorityLevel = KyAuthorityKeyField;
    fields.push_back(std::move(def));
  }
  return fields;
}

}  // namespace

const TKyObjectClass& TKySupplementalDataFieldObject::StaticClass() {
  // Kind bits 13 and 24, which AnalogKinds sets, are cleared for this class. The classification
  // and name passed as keys replace the inherited primary key.
  static const TKyObjectClass& cls =
      FieldClass("TKySupplementalDataFieldObject", TSpinAnalogObject::StaticClass(),
                 (AnalogKinds() & ~((1u << 13) | (1u << 24))), "DisplaySupplementalDataField",
                 SupplementalFieldFields(), &TKySupplementalData::StaticClass(),
                 {{KyFieldTypeSDClassification, 0}, {KyFieldTypeSDName, 0}});
  return cls;
}
const TKyObjectClass& TKySupplementalDataFieldObject::Class() const { return StaticClass(); }

std::unique_ptr<TScreenObject> TKySupplementalDataFieldObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TKySupplementalDataFieldObject(*this));
}

bool TKySupplementalDataFieldObject::LinkObject() {
  return LinkToSupplementalData(*this, LinkClassification, LinkName);
}

bool TKySupplementalDataFieldObject::ParseLinkFieldVariable(std::string_view text, std::uint16_t& fieldType,
                                                            int& location) const {
  const TKyObjectClass* link = GetLinkObjectClass();
  if (!link) return false;
  const TKyParsedFieldVariable parsed = TKyObject::ParseFieldVariable(*link, TrimBlankView(text));
  // A name must both parse and be available for the linked class. The outputs are written only on
  // success, so a caller may rely on them only after true.
  if (!parsed.Ok || GetFieldAvailForLinkObjectClass(parsed.FieldType, parsed.Location).empty()) return false;
  fieldType = parsed.FieldType;
  location = parsed.Location;
  return true;
}

bool TKySupplementalDataFieldObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                                 const std::string& extraText, int location) {
  if (fieldType != KyFieldTypeVariableName) return TSpinAnalogObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  std::uint16_t shown = 0;
  int at = 0;
  // The name is parsed into locals, so a refused one leaves the shown field and location
  // unchanged.
  if (!ParseLinkFieldVariable(value, shown, at)) return false;
  FieldType = shown;
  Location = at;
  return true;
}

std::string TKySupplementalDataFieldObject::FieldTextPlusSuffixText() const {
  const TKyObject* record = GetLinkedObject();
  if (record == nullptr) return "?????";
  // Negative digits or decimals are raised to 0 before the cast, since -1 would turn into 255 as
  // an unsigned byte.
  return std::string(TrimBlankView(record->SGGetField(FieldType, Location, static_cast<std::uint8_t>(std::max<std::int16_t>(Digits, 0)),
                                                   static_cast<std::uint8_t>(std::max<std::int16_t>(Decimals, 0)))));
}

void TKySupplementalDataFieldObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TAnalogObject::WriteToStream(writer, formatIndex);
  // The type keeps its 16 bits through the signed write: 40000 goes out as -25536, and the cast in
  // ReadRecord makes it 40000 again.
  writer.Int16(static_cast<std::int16_t>(FieldType));
  writer.Int32(Location);
}

bool TKySupplementalDataFieldObject::ReadRecord(TOnelineReader& reader) {
  if (!TAnalogObject::ReadRecord(reader)) return false;
  FieldType = static_cast<std::uint16_t>(reader.Int16());
  Location = reader.Int32();
  return !reader.Failed();
}

}  // namespace ky
