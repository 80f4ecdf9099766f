// The twelve kinds of default drawing sets.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/SGFieldList.h"
#include "oneline/GraphicObject.h"
#include "oneline/PokeObject.h"
#include "oneline/ScreenObject.h"
#include "oneline/defaults/DDOptionsInternal.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

using namespace dd_internal;

// Location, delta per click, suffix flag and prefix keep the defaults of TDDAnaType: 0, 0, shown
// and empty. Position comes second among the arguments, so Entry(-2, 6, 0, 0) is field type -2 at
// position 6; swapping the two would still compile.
TDDAnaType Entry(int fieldType, int position, int digits, int decimals) {
  TDDAnaType e;
  e.FieldType = static_cast<std::int16_t>(fieldType);
  e.Position = static_cast<std::int16_t>(position);
  e.TotalDigits = digits;
  e.Decimals = decimals;
  return e;
}

// The extent along the symbol's orientation and the one across it (a bar of orientation
// Right takes its length in its width).
void SetLength(TScreenObject& symbol, double length, double breadth) {
  // The first cast that fits decides; a symbol of neither class is left as it is. For a
  // TPokeObject the length goes to SetSize and the breadth to SetWidth.
  if (auto* graphic = dynamic_cast<TGraphicObject*>(&symbol)) {
    graphic->SetLength(length);
    graphic->SetBreadth(breadth);
  } else if (auto* poke = dynamic_cast<TPokeObject*>(&symbol)) {
    poke->SetSize(length);
    poke->SetWidth(breadth);
  }
}

// Group symbols hang their box from its top-left corner whatever their orientation code:
// the height is their length.
void SetBoxSize(TScreenObject& symbol, double height, double width) {
  // Height comes first among the arguments, the reverse of the usual width and height. Symbols
  // that are not a TPokeObject keep their size.
  if (auto* poke = dynamic_cast<TPokeObject*>(&symbol)) {
    poke->SetSize(height);
    poke->SetWidth(width);
  }
}

void SetOrientation(TScreenObject& symbol, int orientation) {
  if (auto* graphic = dynamic_cast<TGraphicObject*>(&symbol))
    graphic->SetOrientation(static_cast<std::int16_t>(std::abs(orientation)));
}

void SetScaledWidth(TScreenObject& symbol, double width) {
  if (auto* graphic = dynamic_cast<TGraphicObject*>(&symbol)) graphic->SetScaledWidth(width);
}

bool Is(const TScreenObject& symbol, std::string_view className) {
  return symbol.Class().InheritsFromNamed(className);
}

// ---- Area, zone and super area ----

const TKyObjectClass& AreaZoneBaseClass() {
  // Common parent of the area, zone and super area descriptors. It carries the rows they share and
  // no file fields, because each of the three passes AreaZoneFileFields itself. The static is
  // built on the first call and lives to the end of the program, so its address can be stored as a
  // parent pointer.
  static const TDDOptionClass cls(
      Spec("TDDAreaZoneOption", &TDDBaseAnaTypesOption::StaticClass(),
           {Row(KyDDFieldWidth), Row(KyDDFieldHeight), Row(KyDDFieldOrientation), Row(KyDDFieldData)}, false),
      "DefDrawAreaZone", {KyDDFieldFontSize}, 8, {});
  return cls;
}

// One list serves the three kinds, so a field added, removed or moved here changes it for area,
// zone and super area together.
const std::vector<TDDFileField>& AreaZoneFileFields() {
  static const std::vector<TDDFileField> f = Highlight(
      {{KyDDFieldData}, {KyDDFieldColor}, {KyDDFieldUseFillColor}, {KyDDFieldFillColor}, Real68(KyDDFieldHeight),
       Real68(KyDDFieldWidth), {KyDDFieldThickness}, {KyDDFieldOrientation}},
      true);
  return f;
}

// DefaultData is an index into these texts: 0 name, 1 number, 2 both. The toggle, the text output
// and the parser in PutDataText all count on this order.
const char* const kDataTexts[] = {"Name", "Number", "Num/Name"};

// One class stands for three kinds. They share fields, start values and registry names and differ
// in kind_, which picks the name table and the default entry.
class TDDAreaZoneOption : public TDDBaseAnaTypesOption {
 public:
  TDDAreaZoneOption(TDDObjectOptionList* owner, TDDKind kind) : TDDBaseAnaTypesOption(owner), kind_(kind) {
    TDDAreaZoneOption::SetFactoryDefaults();
  }
  TDDKind Kind() const override { return kind_; }
  int PositionCount() const override { return 8; }
  int NameTable() const override {
    return kind_ == TDDKind::Area ? KyDDTableArea : kind_ == TDDKind::Zone ? KyDDTableZone : KyDDTableSuperArea;
  }
  // The number of the Name field differs by table: -2 for areas, 0 for zones and super areas. Each
  // kind thus starts with its name at position 1, six digits and two decimals.
  TDDAnaType DefaultEntry() const override { return Entry(kind_ == TDDKind::Area ? -2 : 0, 1, 6, 2); }
  void SetFactoryDefaults() override {
    // The base runs first so that the values below, FillColor among them, are the ones that
    // remain. positions_ is emptied here, as the call goes straight to TDDBaseOption and passes
    // over TDDBaseAnaTypesOption.
    TDDBaseOption::SetFactoryDefaults();
    positions_.Clear();
    Height = 5;
    Width = 10;
    Shape = 0;
    DefaultData = 0;
    DefaultType = 0;
    FillColor = 16763080;
  }
  // The value names here and in SaveToRegistry are a pair: with a name changed in one place alone,
  // a saved value would no longer be found.
  void LoadFromRegistry(const TKyRegistry& r, const std::string& key) override {
    TDDBaseOption::LoadFromRegistry(r, key);
    ReadRealValue(r, key, "Height", Height);
    ReadRealValue(r, key, "Width", Width);
    ReadSmallInt(r, key, "Shape", Shape);
    ReadSmallInt(r, key, "Default Data", DefaultData);
    ReadSmallInt(r, key, "Default Type", DefaultType);
    LoadPositions(r, key);
  }
  void SaveToRegistry(TKyRegistry& r, const std::string& key) const override {
    TDDBaseOption::SaveToRegistry(r, key);
    r.WriteReal(key, "Height", Height);
    r.WriteReal(key, "Width", Width);
    r.WriteInteger(key, "Shape", Shape);
    r.WriteInteger(key, "Default Data", DefaultData);
    r.WriteInteger(key, "Default Type", DefaultType);
    SavePositions(r, key);
  }
  // Serves both a query and a real toggle. For the fields handled here, captions and ask are
  // filled in either case, and the member changes when KyToggleIsQuery says it is not a query.
  // Other fields go on to the base class.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override {
    // For this kind the orientation field stands for Shape: 0 rectangle, 1 ellipse.
    if (fieldType == KyDDFieldOrientation) {
      ask = false;
      yesCaption = u"Rectangle";
      noCaption = u"Ellipse";
      if (!KyToggleIsQuery(forceOn, forceOff)) Shape = Shape == 0 ? 1 : 0;
      return true;
    }
    if (fieldType == KyDDFieldData) {
      ask = false;
      // The caption is taken before the change and so names the present choice. The minimum keeps
      // the index inside the three texts whatever byte DefaultData holds.
      yesCaption = noCaption = UTF8ToWide(kDataTexts[std::min<int>(DefaultData, 2)]);
      if (!KyToggleIsQuery(forceOn, forceOff)) DefaultData = static_cast<std::uint8_t>((DefaultData + 1) % 3);
      return true;
    }
    return TDDBaseAnaTypesOption::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  }

  float Height = 5;
  float Width = 10;
  std::uint8_t Shape = 0;
  std::uint8_t DefaultData = 0;
  std::uint8_t DefaultType = 0;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    switch (fieldType) {
      case KyDDFieldWidth: return RealText(Width, width, decimals);
      case KyDDFieldHeight: return RealText(Height, width, decimals);
      case KyDDFieldOrientation: return Shape == 1 ? "Ellipse" : "Rectangle";
      case KyDDFieldData: return kDataTexts[std::min<int>(DefaultData, 2)];
      case KyDDFieldType: return std::to_string(DefaultType);
      default: return TDDBaseAnaTypesOption::SGGetFieldText(fieldType, location, width, decimals, reserved);
    }
  }
  // Answers true once the field is one of its own, even when the text is blank or not understood
  // and the member stays as it was. Other fields go to the base class, whose answer is passed on.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override {
    switch (fieldType) {
      case KyDDFieldWidth: PositiveReal(value, Width, "KYS_Msg_Widthmustbegreaterthan"); return true;
      case KyDDFieldHeight: PositiveReal(value, Height, "KYS_Msg_Heightmustbegreaterthan"); return true;
      case KyDDFieldOrientation: {
        const std::string_view t = TrimBlankView(value);
        if (t.empty()) return true;
        // The first character decides: 0 or R gives a rectangle; 1, E or O an ellipse, so Oval
        // counts too. Other texts leave Shape alone.
        if (t.front() == '0' || t.front() == 'R' || t.front() == 'r') Shape = 0;
        else if (std::string_view("1EOeo").find(t.front()) != std::string_view::npos) Shape = 1;
        return true;
      }
      case KyDDFieldType:
        // The range check comes before the cast to a byte, which would turn 256 into 0.
        if (const std::optional<std::int64_t> kind = WholeTextToInt64(std::string(TrimBlankView(value)));
            kind && *kind >= 0 && *kind <= 255)
          DefaultType = static_cast<std::uint8_t>(*kind);
        return true;
      case KyDDFieldData: {
        const std::string lower = AsciiLowerText(TrimBlankView(value));
        if (lower.empty()) return true;
        const bool nu = lower.find("nu") != std::string::npos;
        const bool na = lower.find("na") != std::string::npos;
        // Both parts have to be tested first: "Num/Name" holds "nu" and "na" and would otherwise
        // be read as the name alone. "Number" gives 1, "Name" 0, and a text with neither part that
        // starts with 0, 1 or 2 gives that digit.
        if (nu && na) DefaultData = 2;
        else if (na) DefaultData = 0;
        else if (nu) DefaultData = 1;
        else if (lower.front() >= '0' && lower.front() <= '2') DefaultData = static_cast<std::uint8_t>(lower.front() - '0');
        return true;
      }
      default: return TDDBaseAnaTypesOption::PutDataText(fieldType, value, extraText, location);
    }
  }
  void CopyTo(TDDBaseOption& target) const override {
    // The cast is unchecked: the target has to be a TDDAreaZoneOption. Its kind_ is not copied, so
    // a zone set filled from an area set stays a zone set.
    auto& t = static_cast<TDDAreaZoneOption&>(target);
    // The target's own font size is kept aside and put back after the base copy, so a copy leaves
    // it as it was.
    const std::int32_t fontSize = t.FontSize;
    TDDBaseAnaTypesOption::CopyTo(target);
    t.FontSize = fontSize;
    t.Height = Height;
    t.Width = Width;
    t.Shape = Shape;
    t.DefaultData = DefaultData;
    t.DefaultType = DefaultType;
  }
  void ApplyToSymbol(TScreenObject& symbol) const override {
    ApplyColours(symbol);
    SetBoxSize(symbol, Height, Width);
  }

 private:
  TDDKind kind_;
};

// ---- Background ----

class TDDBackgroundOption : public TDDBaseOption {
 public:
  // Adds no values of its own. It derives from TDDBaseOption directly and so has no default fields
  // by position, in line with the 0 positions in its descriptor.
  explicit TDDBackgroundOption(TDDObjectOptionList* owner) : TDDBaseOption(owner) {
    TDDBaseOption::SetFactoryDefaults();
  }
  TDDKind Kind() const override { return TDDKind::Background; }
};

// ---- Bus ----

class TDDBusOption : public TDDBaseAnaTypesOption {
 public:
  explicit TDDBusOption(TDDObjectOptionList* owner) : TDDBaseAnaTypesOption(owner) { TDDBusOption::SetFactoryDefaults(); }
  TDDKind Kind() const override { return TDDKind::Bus; }
  // Sets of this kind are keyed by voltage: key_ is stored under KV, and KindClass passes true for
  // keyed. The two have to agree.
  bool HasLevels() const override { return true; }
  int PositionCount() const override { return 8; }
  int NameTable() const override { return KyDDTableBus; }
  TDDAnaType DefaultEntry() const override { return Entry(-2, 1, 6, 2); }
  void SetFactoryDefaults() override {
    TDDBaseOption::SetFactoryDefaults();
    positions_.Clear();
    Size = 10;
    Width = 0.3f;
    ShapeStyle = 0;
    Orientation = 1;
    FillColor = 0;
    VoltGaugeColor = 16711680;
    VoltGaugeMinPU = 0.9f;
    VoltGaugeMaxPU = 1.1f;
    VoltGaugeTargetPU = 1.0f;
    // Has to come after the Clear above. A new set shows the bus name at position 6, whereas
    // DefaultEntry gives the name at position 1 with another number format.
    positions_.SetPosition(Entry(-2, 6, 0, 0));
  }
  void LoadFromRegistry(const TKyRegistry& r, const std::string& key) override {
    // Comes first because the older form below is worked out from Thickness and Color, which
    // belong to the base class.
    TDDBaseOption::LoadFromRegistry(r, key);
    ReadRealValue(r, key, "KV", key_);
    ReadRealValue(r, key, "Size", Size);
    // Remembers whether a width is stored at all; the value itself is read on the next line. The
    // answer decides if the older form may derive the width from the thickness.
    const bool widthRead = r.TryReadReal(key, "Width").has_value();
    ReadRealValue(r, key, "Width", Width);
    // Shape is a combined code that SaveToRegistry does not write. It is split into orientation
    // and style: -5 is a horizontal rectangle, 1 horizontal and 4 vertical in the older form, 5 an
    // ellipse. Unlisted codes change nothing.
    if (const std::optional<std::int32_t> shape = r.TryReadInteger(key, "Shape")) {
      switch (*shape) {
        case -5: Orientation = 1; ShapeStyle = 0; break;
        // With a Thickness of 3 and no stored width, the set ends up with Width 0.3 and Thickness
        // 1; with a stored width, Width is kept and just thickness, style and fill colour are set.
        case 1: Orientation = 1; OlderForm(!widthRead); break;
        case 4: Orientation = 2; OlderForm(!widthRead); break;
        case 5: Orientation = 1; ShapeStyle = 1; break;
        default: break;
      }
    }
    // Read after Shape so that a separately stored orientation and style take precedence over the
    // combined code.
    ReadIntValue(r, key, "Orientation", Orientation);
    ReadSmallInt(r, key, "ShapeStyle", ShapeStyle);
    ReadIntValue(r, key, "VoltGaugeColor", VoltGaugeColor);
    ReadRealValue(r, key, "VoltGaugeMinPU", VoltGaugeMinPU);
    ReadRealValue(r, key, "VoltGaugeMaxPU", VoltGaugeMaxPU);
    ReadRealValue(r, key, "VoltGaugeTargetPU", VoltGaugeTargetPU);
    LoadPositions(r, key);
  }
  void SaveToRegistry(TKyRegistry& r, const std::string& key) const override {
    TDDBaseOption::SaveToRegistry(r, key);
    r.WriteReal(key, "KV", key_);
    r.WriteReal(key, "Size", Size);
    r.WriteReal(key, "Width", Width);
    r.WriteInteger(key, "Orientation", Orientation);
    r.WriteInteger(key, "ShapeStyle", ShapeStyle);
    r.WriteInteger(key, "VoltGaugeColor", VoltGaugeColor);
    r.WriteReal(key, "VoltGaugeMinPU", VoltGaugeMinPU);
    r.WriteReal(key, "VoltGaugeMaxPU", VoltGaugeMaxPU);
    r.WriteReal(key, "VoltGaugeTargetPU", VoltGaugeTargetPU);
    SavePositions(r, key);
  }
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override {
    if (fieldType == KyDDFieldOrientation || fieldType == KyDDFieldStyle) {
      ask = false;
      yesCaption = noCaption = UTF8ToWide(SGGetFieldText(fieldType, location, 0, 0, 0));
      if (KyToggleIsQuery(forceOn, forceOff)) return true;
      if (fieldType == KyDDFieldOrientation) Orientation = NextOrientation(Orientation);
      else ShapeStyle = ShapeStyle == 0 ? 1 : 0;
      return true;
    }
    return TDDBaseAnaTypesOption::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  }

  float Size = 10;
  float Width = 0.3f;
  std::uint8_t ShapeStyle = 0;
  std::int32_t Orientation = 1;
  std::int32_t VoltGaugeColor = 16711680;
  float VoltGaugeMinPU = 0.9f;
  float VoltGaugeMaxPU = 1.1f;
  float VoltGaugeTargetPU = 1.0f;

 protected:
  // The older form of a bus set: a rectangle whose thickness was its width.
  void OlderForm(bool setWidth) {
    ShapeStyle = 0;
    // Thickness is used before it is reset to 1: a thickness of 5 becomes a width of 0.5. With the
    // two lines swapped the width would come out as 0.1 each time. FillColor takes the line
    // colour, so border and inside match.
    if (setWidth) Width = static_cast<float>(Thickness * 0.1);
    Thickness = 1;
    FillColor = Color;
  }
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    switch (fieldType) {
      case KyDDFieldSize: return RealText(Size, width, decimals);
      case KyDDFieldWidth: return RealText(Width, width, decimals);
      case KyDDFieldOrientation: return DDOrientationText(Orientation);
      case KyDDFieldVoltGaugeColor: return std::to_string(VoltGaugeColor);
      case KyDDFieldVoltGaugeMaxPU: return RealText(VoltGaugeMaxPU, width, decimals);
      case KyDDFieldVoltGaugeMinPU: return RealText(VoltGaugeMinPU, width, decimals);
      case KyDDFieldVoltGaugeTargetPU: return RealText(VoltGaugeTargetPU, width, decimals);
      case KyDDFieldStyle: return ShapeStyle == 1 ? "Ellipse" : "Rectangle";
      default: return TDDBaseAnaTypesOption::SGGetFieldText(fieldType, location, width, decimals, reserved);
    }
  }
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override {
    switch (fieldType) {
      case KyDDFieldSize: PositiveReal(value, Size, "KYS_Msg_Sizemustbegreaterthan"); return true;
      case KyDDFieldWidth: PositiveReal(value, Width, "KYS_Msg_Sizemustbegreaterthan"); return true;
      case KyDDFieldOrientation: {
        // Four words are matched as a whole, in any case, before the general orientation entry
        // gets the text. They set more than the orientation: Horizontal and Vertical also bring
        // the older form, Oval and Rectangle the style.
        const std::string upper = AsciiUpperText(TrimBlankView(value));
        if (upper == "HORIZONTAL") {
          Orientation = 1;
          // Takes the width from the thickness held at this moment, so a thickness meant to count
          // has to be entered earlier.
          OlderForm(true);
        } else if (upper == "VERTICAL") {
          Orientation = 2;
          OlderForm(true);
        } else if (upper == "OVAL") {
          Orientation = 1;
          ShapeStyle = 1;
        } else if (upper == "RECTANGLE") {
          Orientation = 1;
          ShapeStyle = 0;
        } else if (const std::optional<int> o = OrientationEntry(value)) {
          Orientation = *o;
        }
        return true;
      }
      case KyDDFieldVoltGaugeColor: NonNegativeInt(value, VoltGaugeColor); return true;
      case KyDDFieldVoltGaugeMaxPU: VoltGaugeMaxPU = ReadReal(value, VoltGaugeMaxPU); return true;
      case KyDDFieldVoltGaugeMinPU: VoltGaugeMinPU = ReadReal(value, VoltGaugeMinPU); return true;
      case KyDDFieldVoltGaugeTargetPU: VoltGaugeTargetPU = ReadReal(value, VoltGaugeTargetPU); return true;
      case KyDDFieldStyle: {
        const std::string_view t = TrimBlankView(value);
        if (t.empty()) return true;
        if (t.front() == '0' || t.front() == 'R' || t.front() == 'r') ShapeStyle = 0;
        else if (t.front() == '1' || t.front() == 'E' || t.front() == 'e') ShapeStyle = 1;
        return true;
      }
      default: return TDDBaseAnaTypesOption::PutDataText(fieldType, value, extraText, location);
    }
  }
  void CopyTo(TDDBaseOption& target) const override {
    TDDBaseAnaTypesOption::CopyTo(target);
    auto& t = static_cast<TDDBusOption&>(target);
    t.Size = Size;
    t.Width = Width;
    t.ShapeStyle = ShapeStyle;
    t.Orientation = Orientation;
    t.VoltGaugeColor = VoltGaugeColor;
    t.VoltGaugeMinPU = VoltGaugeMinPU;
    t.VoltGaugeMaxPU = VoltGaugeMaxPU;
    t.VoltGaugeTargetPU = VoltGaugeTargetPU;
  }
  void ApplyToSymbol(TScreenObject& symbol) const override {
    // Tested before the rest, so that a gauge keeps its size and orientation and misses the
    // general colours.
    if (Is(symbol, "TBusGauge")) {
      // A voltage gauge takes only its gauge colour and a thickness of 2.
      if (auto* poke = dynamic_cast<TPokeObject*>(&symbol)) poke->FillColor = VoltGaugeColor;
      symbol.Thickness = 2;
      return;
    }
    // Orientation comes before the size, because SetLength lays the length along the orientation
    // the symbol has at that moment.
    SetOrientation(symbol, Orientation);
    SetLength(symbol, Size, Width);
    ApplyColours(symbol);
  }
};

// ---- Generator, load and switched shunt ----

class TDDDeviceOption : public TDDBaseAnaTypesOption {
 public:
  // SetFactoryDefaults reads kind_ to choose orientation and fields, so kind_ has to be set in the
  // initialiser list before the body calls it.
  TDDDeviceOption(TDDObjectOptionList* owner, TDDKind kind) : TDDBaseAnaTypesOption(owner), kind_(kind) {
    TDDDeviceOption::SetFactoryDefaults();
  }
  TDDKind Kind() const override { return kind_; }
  bool HasLevels() const override { return true; }
  int PositionCount() const override { return 6; }
  int NameTable() const override {
    return kind_ == TDDKind::Generator ? KyDDTableGenerator : kind_ == TDDKind::Load ? KyDDTableLoad : KyDDTableShunt;
  }
  // Field type 0 is MW for generators and loads but MVAR for shunts, which get two decimals
  // instead of one.
  TDDAnaType DefaultEntry() const override { return Entry(0, 1, 6, kind_ == TDDKind::Shunt ? 2 : 1); }
  // The width is not stored but follows from Size: 10 gives 7.5 for a generator, 3.75 for a load
  // and 3 for a shunt.
  double WidthFactor() const { return kind_ == TDDKind::Generator ? 0.75 : kind_ == TDDKind::Load ? 0.375 : 0.3; }
  void SetFactoryDefaults() override {
    TDDBaseOption::SetFactoryDefaults();
    positions_.Clear();
    Size = 10;
    if (kind_ == TDDKind::Generator) {
      Orientation = 4;
      positions_.SetPosition(Entry(0, 3, 4, 0));
      positions_.SetPosition(Entry(1, 4, 4, 0));
    } else if (kind_ == TDDKind::Load) {
      Orientation = 2;
      positions_.SetPosition(Entry(0, 3, 4, 0));
      positions_.SetPosition(Entry(1, 4, 4, 0));
    } else {
      Orientation = 2;
      positions_.SetPosition(Entry(0, 4, 5, 1));
    }
  }
  void LoadFromRegistry(const TKyRegistry& r, const std::string& key) override {
    TDDBaseOption::LoadFromRegistry(r, key);
    ReadRealValue(r, key, "KV", key_);
    ReadSmallInt(r, key, "Orientation", Orientation);
    ReadRealValue(r, key, "Size", Size);
    LoadPositions(r, key);
  }
  void SaveToRegistry(TKyRegistry& r, const std::string& key) const override {
    TDDBaseOption::SaveToRegistry(r, key);
    r.WriteReal(key, "KV", key_);
    r.WriteInteger(key, "Orientation", Orientation);
    r.WriteReal(key, "Size", Size);
    SavePositions(r, key);
  }
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override {
    if (fieldType == KyDDFieldOrientation) {
      ask = false;
      yesCaption = noCaption = UTF8ToWide(DDOrientationText(Orientation));
      if (!KyToggleIsQuery(forceOn, forceOff)) Orientation = static_cast<std::int16_t>(NextOrientation(Orientation));
      return true;
    }
    return TDDBaseAnaTypesOption::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  }

  std::int16_t Orientation = 4;
  float Size = 10;

 protected:
  // Loads and shunts have no fill, and their file fields in KindClass leave out the two fill
  // fields. A change here has to be matched there.
  bool HasFill() const override { return kind_ == TDDKind::Generator; }
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    switch (fieldType) {
      case KyDDFieldSize: return RealText(Size, width, decimals);
      case KyDDFieldWidth: return RealText(static_cast<float>(Size * WidthFactor()), width, decimals);
      case KyDDFieldOrientation: return DDOrientationText(Orientation);
      default: return TDDBaseAnaTypesOption::SGGetFieldText(fieldType, location, width, decimals, reserved);
    }
  }
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override {
    switch (fieldType) {
      case KyDDFieldSize: PositiveReal(value, Size, "KYS_Msg_Sizemustbegreaterthan"); return true;
      // Refused with false, since the width is derived from Size; the descriptor marks its row
      // KyAuthorityNever to match.
      case KyDDFieldWidth: return false;
      case KyDDFieldOrientation:
        if (const std::optional<int> o = OrientationEntry(value)) Orientation = static_cast<std::int16_t>(*o);
        return true;
      default: return TDDBaseAnaTypesOption::PutDataText(fieldType, value, extraText, location);
    }
  }
  void CopyTo(TDDBaseOption& target) const override {
    TDDBaseAnaTypesOption::CopyTo(target);
    auto& t = static_cast<TDDDeviceOption&>(target);
    t.Orientation = Orientation;
    t.Size = Size;
  }
  void ApplyToSymbol(TScreenObject& symbol) const override {
    SetOrientation(symbol, Orientation);
    SetLength(symbol, Size, Size * WidthFactor());
    ApplyColours(symbol);
  }

 private:
  TDDKind kind_;
};

// ---- Interface ----

class TDDInterfaceOption : public TDDBaseAnaTypesOption {
 public:
  // Holds one value beyond the base class. Sets of this kind are not kept by voltage: HasLevels is
  // not overridden, no KV is read or written here, and the descriptor is not keyed.
  explicit TDDInterfaceOption(TDDObjectOptionList* owner) : TDDBaseAnaTypesOption(owner) {
    TDDInterfaceOption::SetFactoryDefaults();
  }
  TDDKind Kind() const override { return TDDKind::Interface; }
  int PositionCount() const override { return 6; }
  int NameTable() const override { return KyDDTableInterface; }
  TDDAnaType DefaultEntry() const override { return Entry(0, 1, 6, 2); }
  void SetFactoryDefaults() override {
    TDDBaseOption::SetFactoryDefaults();
    positions_.Clear();
    PieSize = 50;
  }
  void LoadFromRegistry(const TKyRegistry& r, const std::string& key) override {
    TDDBaseOption::LoadFromRegistry(r, key);
    // The name has a space here, unlike PieSize of the branch kinds; it has to match
    // SaveToRegistry letter for letter.
    ReadRealValue(r, key, "Pie Size", PieSize);
    LoadPositions(r, key);
  }
  void SaveToRegistry(TKyRegistry& r, const std::string& key) const override {
    TDDBaseOption::SaveToRegistry(r, key);
    r.WriteReal(key, "Pie Size", PieSize);
    SavePositions(r, key);
  }
  float PieSize = 50;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    if (fieldType == KyDDFieldPieSize) return RealText(PieSize, width, decimals);
    return TDDBaseAnaTypesOption::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override {
    if (fieldType == KyDDFieldPieSize) {
      PieSize = ReadNoneOrReal(value, PieSize);
      return true;
    }
    return TDDBaseAnaTypesOption::PutDataText(fieldType, value, extraText, location);
  }
  void CopyTo(TDDBaseOption& target) const override {
    TDDBaseAnaTypesOption::CopyTo(target);
    static_cast<TDDInterfaceOption&>(target).PieSize = PieSize;
  }
};

// ---- Line/transformer and multi-section line ----

// Stub spacing is only entered while a stub size is set.
void PutStubSpace(const std::string& value, float stubSize, float& stubSpace) {
  // In interactive entry a spacing without a stub size is turned down with a message and the old
  // spacing stays. Otherwise the value is taken whatever the stub size, so there the order in
  // which the two fields arrive does not matter.
  if (KyDDInteractiveEntry() && !(stubSize > 0)) {
    KyMessageDlg(GetMsgText(DDSection, "KYS_Msg_IfStubSizeissettononethenstubspacingisnotused") + u"\n" +
                     u"Set StubSize to a value before setting StubSpace.",
                 KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return;
  }
  stubSpace = ReadReal(value, stubSpace);
}

// What the line/transformer and multi-section line kinds share: a pie size and stubs (each
// may be none), the stub spacing, and the size of the series symbol.
class TDDBranchOption : public TDDBaseAnaTypesOption {
 public:
  using TDDBaseAnaTypesOption::TDDBaseAnaTypesOption;
  bool HasLevels() const override { return true; }
  int PositionCount() const override { return 10; }
  // Sets the shared values; each derived class calls this first and then adds its own. This class
  // merely inherits its constructors, so it is the derived constructors that call
  // SetFactoryDefaults.
  void SetFactoryDefaults() override {
    TDDBaseOption::SetFactoryDefaults();
    positions_.Clear();
    PieSize = 10;
    // These are the values of a new set. RunAutoInsertLevels has different fallbacks, 0 for the
    // stub size and 5 for the spacing, for fields whose text is not a number.
    StubSize = 4;
    StubSpace = 2;
    SymbolSize = 5;
  }
  void LoadFromRegistry(const TKyRegistry& r, const std::string& key) override {
    TDDBaseOption::LoadFromRegistry(r, key);
    ReadRealValue(r, key, "KV", key_);
    ReadRealValue(r, key, "PieSize", PieSize);
    ReadRealValue(r, key, "StubSize", StubSize);
    ReadRealValue(r, key, "StubSpace", StubSpace);
    // The same member goes under XFMRSize or SymbolSize depending on the derived class, which is
    // why the name comes from a virtual method.
    ReadRealValue(r, key, SymbolSizeName(), SymbolSize);
    // Lets the derived class read its extra values; SaveToRegistry has the matching SaveOwn.
    LoadOwn(r, key);
    LoadPositions(r, key);
  }
  void SaveToRegistry(TKyRegistry& r, const std::string& key) const override {
    TDDBaseOption::SaveToRegistry(r, key);
    r.WriteReal(key, "KV", key_);
    r.WriteReal(key, "PieSize", PieSize);
    r.WriteReal(key, "StubSize", StubSize);
    r.WriteReal(key, "StubSpace", StubSpace);
    r.WriteReal(key, SymbolSizeName(), SymbolSize);
    SaveOwn(r, key);
    SavePositions(r, key);
  }

  float PieSize = 10;
  float StubSize = 4;
  float StubSpace = 2;
  // The transformer symbol's size, or the multi-section line's section symbol size.
  float SymbolSize = 5;

 protected:
  // Neither branch kind has a fill, and their file fields in KindClass hold neither of the two
  // fill fields.
  bool HasFill() const override { return false; }
  virtual const char* SymbolSizeName() const = 0;
  virtual const char* SymbolSizeMessage() const = 0;
  virtual void LoadOwn(const TKyRegistry& r, const std::string& key) = 0;
  virtual void SaveOwn(TKyRegistry& r, const std::string& key) const = 0;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    switch (fieldType) {
      case KyDDFieldPieSize: return RealText(PieSize, width, decimals);
      // One field type reads and writes SymbolSize for both kinds, so for a multi-section line it
      // is the section symbol's size despite the name.
      case KyDDFieldXFMRSize: return RealText(SymbolSize, width, decimals);
      case KyDDFieldStubSize: return RealText(StubSize, width, decimals);
      case KyDDFieldStubSpace: return RealText(StubSpace, width, decimals);
      default: return TDDBaseAnaTypesOption::SGGetFieldText(fieldType, location, width, decimals, reserved);
    }
  }
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override {
    switch (fieldType) {
      // ReadNoneOrReal is used rather than PositiveReal because a pie size may be none.
      case KyDDFieldPieSize: PieSize = ReadNoneOrReal(value, PieSize); return true;
      case KyDDFieldXFMRSize: PositiveReal(value, SymbolSize, SymbolSizeMessage()); return true;
      case KyDDFieldStubSize: StubSize = ReadNoneOrReal(value, StubSize); return true;
      case KyDDFieldStubSpace: PutStubSpace(value, StubSize, StubSpace); return true;
      default: return TDDBaseAnaTypesOption::PutDataText(fieldType, value, extraText, location);
    }
  }
  void CopyTo(TDDBaseOption& target) const override {
    TDDBaseAnaTypesOption::CopyTo(target);
    // The cast to the shared class suffices, as just the shared members are written; the derived
    // CopyTo adds to them.
    auto& t = static_cast<TDDBranchOption&>(target);
    t.PieSize = PieSize;
    t.StubSize = StubSize;
    t.StubSpace = StubSpace;
    t.SymbolSize = SymbolSize;
  }
};

class TDDLineXFMROption : public TDDBranchOption {
 public:
  explicit TDDLineXFMROption(TDDObjectOptionList* owner) : TDDBranchOption(owner) {
    TDDLineXFMROption::SetFactoryDefaults();
  }
  TDDKind Kind() const override { return TDDKind::LineXFMR; }
  int NameTable() const override { return KyDDTableLineXFMR; }
  TDDAnaType DefaultEntry() const override { return Entry(8, 1, 6, 2); }
  void SetFactoryDefaults() override {
    TDDBranchOption::SetFactoryDefaults();
    CBSize = 1;
    LineGaugeColor = 16711680;
  }

  float CBSize = 1;
  std::int32_t LineGaugeColor = 16711680;

 protected:
  const char* SymbolSizeName() const override { return "XFMRSize"; }
  const char* SymbolSizeMessage() const override { return "KYS_Msg_XFMRSizemustbegreaterthan"; }
  void LoadOwn(const TKyRegistry& r, const std::string& key) override {
    ReadRealValue(r, key, "CBSize", CBSize);
    ReadIntValue(r, key, "LineGaugeColor", LineGaugeColor);
  }
  void SaveOwn(TKyRegistry& r, const std::string& key) const override {
    r.WriteReal(key, "CBSize", CBSize);
    r.WriteInteger(key, "LineGaugeColor", LineGaugeColor);
  }
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    switch (fieldType) {
      case KyDDFieldCBSize: return RealText(CBSize, width, decimals);
      case KyDDFieldLineGaugeColor: return std::to_string(LineGaugeColor);
      default: return TDDBranchOption::SGGetFieldText(fieldType, location, width, decimals, reserved);
    }
  }
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override {
    switch (fieldType) {
      case KyDDFieldCBSize: CBSize = ReadNoneOrReal(value, CBSize); return true;
      case KyDDFieldLineGaugeColor: NonNegativeInt(value, LineGaugeColor); return true;
      default: return TDDBranchOption::PutDataText(fieldType, value, extraText, location);
    }
  }
  void CopyTo(TDDBaseOption& target) const override {
    TDDBranchOption::CopyTo(target);
    static_cast<TDDLineXFMROption&>(target).CBSize = CBSize;
  }
  void ApplyToSymbol(TScreenObject& symbol) const override {
    // A line gauge is dealt with alone: its colour goes to the fill, its height comes from
    // PieSize, and the return keeps ApplyColours and the symbol size away from it.
    if (Is(symbol, "TLineGaugeObject")) {
      if (auto* poke = dynamic_cast<TPokeObject*>(&symbol)) poke->FillColor = LineGaugeColor;
      symbol.Thickness = 2;
      if (auto* graphic = dynamic_cast<TGraphicObject*>(&symbol)) graphic->SetScaledHeight(PieSize);
      return;
    }
    ApplyColours(symbol);
    // With SymbolSize 5 a transformer becomes 5 wide and a series capacitor 2.5; another branch
    // symbol gets just the colours.
    if (Is(symbol, "TTransformerObject")) SetScaledWidth(symbol, SymbolSize);
    else if (Is(symbol, "TSeriesCapacitorObject")) SetScaledWidth(symbol, SymbolSize * 0.5);
  }
};

// Shares the branch values and adds SymbolPercLength, a percentage. Of the two branch kinds it is
// the one whose registry name table differs from its NameTable.
class TDDMSLineOption : public TDDBranchOption {
 public:
  explicit TDDMSLineOption(TDDObjectOptionList* owner) : TDDBranchOption(owner) {
    TDDMSLineOption::SetFactoryDefaults();
  }
  TDDKind Kind() const override { return TDDKind::MSLine; }
  int NameTable() const override { return KyDDTableMSLine; }
  // The two tables number fields differently: 0 is Name in the multi-section table and MW Flow in
  // this one. A text has to be read with the table it was written with, so changing this value
  // would alter the meaning of settings already stored.
  int RegistryNameTable() const override { return KyDDTableLineXFMR; }
  TDDAnaType DefaultEntry() const override { return Entry(0, 1, 6, 2); }
  void SetFactoryDefaults() override {
    TDDBranchOption::SetFactoryDefaults();
    SymbolPercLength = 15;
  }

  float SymbolPercLength = 15;

 protected:
  const char* SymbolSizeName() const override { return "SymbolSize"; }
  const char* SymbolSizeMessage() const override { return "KYS_Msg_SymbolSizemustbegreaterthan"; }
  void LoadOwn(const TKyRegistry& r, const std::string& key) override {
    ReadRealValue(r, key, "SymbolPercLength", SymbolPercLength);
  }
  void SaveOwn(TKyRegistry& r, const std::string& key) const override {
    r.WriteReal(key, "SymbolPercLength", SymbolPercLength);
  }
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    if (fieldType == KyDDFieldPercent) return RealText(SymbolPercLength, width, decimals);
    return TDDBranchOption::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override {
    if (fieldType == KyDDFieldPercent) {
      const float v = ReadReal(value, SymbolPercLength);
      // Both limits are excluded: 0 and 100 are refused and the old value stays, while 99.5 is
      // taken.
      if (v > 0 && v < 100) SymbolPercLength = v;
      else Refuse("KYS_Msg_SymbolLengthmustbegreaterthanandsmallerthan");
      return true;
    }
    return TDDBranchOption::PutDataText(fieldType, value, extraText, location);
  }
  void CopyTo(TDDBaseOption& target) const override {
    TDDBranchOption::CopyTo(target);
    static_cast<TDDMSLineOption&>(target).SymbolPercLength = SymbolPercLength;
  }
  void ApplyToSymbol(TScreenObject& symbol) const override {
    ApplyColours(symbol);
    SetScaledWidth(symbol, SymbolSize);
  }
};

// ---- Substation ----

const char* const kSubstationStyles[] = {"Rectangle", "Ellipse", "Triangle", "UseSubLayout", "RoundedRect"};

// Style is an index into the style names above and is stored in the registry under Shape. The
// order of those names is therefore part of the stored format, and a new style belongs at the end.
// The bounds 4 and 5 used below follow from the five names.
class TDDSubstationOption : public TDDBaseAnaTypesOption {
 public:
  explicit TDDSubstationOption(TDDObjectOptionList* owner) : TDDBaseAnaTypesOption(owner) {
    TDDSubstationOption::SetFactoryDefaults();
  }
  TDDKind Kind() const override { return TDDKind::Substation; }
  bool HasLevels() const override { return true; }
  int PositionCount() const override { return 8; }
  int NameTable() const override { return KyDDTableSubstation; }
  TDDAnaType DefaultEntry() const override { return Entry(0, 1, 6, 2); }
  void SetFactoryDefaults() override {
    TDDBaseOption::SetFactoryDefaults();
    positions_.Clear();
    Width = 10;
    Height = 5;
    Style = 3;
    FillColor = 65280;
    // The substation name, field type 0, at position 1; it has to be set after the Clear above.
    positions_.SetPosition(Entry(0, 1, 0, 0));
  }
  void LoadFromRegistry(const TKyRegistry& r, const std::string& key) override {
    TDDBaseOption::LoadFromRegistry(r, key);
    ReadRealValue(r, key, "KV", key_);
    ReadRealValue(r, key, "Width", Width);
    ReadRealValue(r, key, "Height", Height);
    ReadSmallInt(r, key, "Shape", Style);
    LoadPositions(r, key);
  }
  void SaveToRegistry(TKyRegistry& r, const std::string& key) const override {
    TDDBaseOption::SaveToRegistry(r, key);
    r.WriteReal(key, "KV", key_);
    r.WriteReal(key, "Width", Width);
    r.WriteReal(key, "Height", Height);
    r.WriteInteger(key, "Shape", Style);
    SavePositions(r, key);
  }
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override {
    if (fieldType == KyDDFieldStyle) {
      // Rectangle, RoundedRect, Ellipse, Triangle, UseSubLayout, Rectangle.
      static const std::uint8_t next[] = {4, 2, 3, 0, 1};
      ask = false;
      // The table is indexed by the present style: from 0 it leads to 4, from 4 to 1, from 1 to 2.
      // The captions name the style that the toggle leads to, so a query and the toggle after it
      // agree.
      const std::uint8_t following = next[std::min<int>(Style, 4)];
      yesCaption = noCaption = UTF8ToWide(kSubstationStyles[following]);
      if (!KyToggleIsQuery(forceOn, forceOff)) Style = following;
      return true;
    }
    return TDDBaseAnaTypesOption::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  }

  float Width = 10;
  float Height = 5;
  std::uint8_t Style = 3;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override {
    switch (fieldType) {
      case KyDDFieldWidth: return RealText(Width, width, decimals);
      case KyDDFieldHeight: return RealText(Height, width, decimals);
      // A style above 4 reads as RoundedRect instead of running past the array.
      case KyDDFieldStyle: return kSubstationStyles[std::min<int>(Style, 4)];
      default: return TDDBaseAnaTypesOption::SGGetFieldText(fieldType, location, width, decimals, reserved);
    }
  }
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override {
    switch (fieldType) {
      case KyDDFieldWidth: PositiveReal(value, Width, "KYS_Msg_Widthmustbegreaterthan"); return true;
      case KyDDFieldHeight: PositiveReal(value, Height, "KYS_Msg_Heightmustbegreaterthan"); return true;
      case KyDDFieldStyle: {
        // Looks for the style names inside the text, in any case, and takes the first in array
        // order. "RoundedRect" does not contain "Rectangle", so it reaches index 4. A text without
        // a style name leaves Style unchanged.
        const std::string lower = AsciiLowerText(value);
        for (std::uint8_t s = 0; s < 5; ++s)
          if (lower.find(AsciiLowerText(kSubstationStyles[s])) != std::string::npos) {
            Style = s;
            break;
          }
        return true;
      }
      default: return TDDBaseAnaTypesOption::PutDataText(fieldType, value, extraText, location);
    }
  }
  void CopyTo(TDDBaseOption& target) const override {
    auto& t = static_cast<TDDSubstationOption&>(target);
    // As for areas, the target keeps its own font size: it is read before the base copy and
    // written back after it.
    const std::int32_t fontSize = t.FontSize;
    TDDBaseAnaTypesOption::CopyTo(target);
    t.FontSize = fontSize;
    t.Width = Width;
    t.Height = Height;
    t.Style = Style;
  }
  void ApplyToSymbol(TScreenObject& symbol) const override {
    SetBoxSize(symbol, Height, Width);
    ApplyColours(symbol);
  }
};

// ---- Descriptors ----

TKyObjectClassSpec KindSpec(const char* className, const TKyObjectClass* parent, std::vector<TKyFieldDef> rows,
                            bool keyed) {
  // Keyed kinds get the voltage row in front, so the row lists in KindClass leave it out. The
  // vector is passed by value, and the insertion does not reach the caller's list, which
  // generator, load and shunt share.
  if (keyed) rows.insert(rows.begin(), Row(KyDDFieldNomKV));
  return Spec(className, parent, std::move(rows), keyed);
}

// Builds the descriptors of the twelve kinds together on the first call, whichever kind is asked
// for, and hands out references to the same objects afterwards. DDKindOfOptionClass compares
// addresses, so there must be one object for each kind. Parent descriptors come from function
// calls, so they are obtained before a child is built.
const TDDOptionClass& KindClass(TDDKind kind) {
  using F = TDDFileField;
  const auto* anaTypes = &TDDBaseAnaTypesOption::StaticClass();
  static const TDDOptionClass area(Spec("TDDAreaOption", &AreaZoneBaseClass(), {}, false), "DefDrawArea",
                                   {KyDDFieldFontSize}, 8, AreaZoneFileFields());
  static const TDDOptionClass zone(Spec("TDDZoneOption", &AreaZoneBaseClass(), {}, false), "DefDrawZone",
                                   {KyDDFieldFontSize}, 8, AreaZoneFileFields());
  static const TDDOptionClass superArea(Spec("TDDSuperAreaOption", &AreaZoneBaseClass(), {}, false),
                                        "DefDrawSuperArea", {KyDDFieldFontSize}, 8, AreaZoneFileFields());
  static const TDDOptionClass background(
      Spec("TDDBackgroundOption", &TDDBaseOption::StaticClass(), {}, false), "DefDrawBackground", {}, 0,
      Highlight({{KyDDFieldColor}, {KyDDFieldUseFillColor}, {KyDDFieldFillColor}, {KyDDFieldFontSize},
                 {KyDDFieldThickness}},
                false));
  // Rows and file fields are two separate lists: a new bus value has to be added to both, and also
  // to the registry methods, SGGetFieldText, PutDataText and CopyTo of TDDBusOption.
  static const TDDOptionClass bus(
      KindSpec("TDDBusOption", anaTypes,
               {Row(KyDDFieldSize), Row(KyDDFieldWidth), Row(KyDDFieldOrientation),
                Row(KyDDFieldVoltGaugeColor, KyAuthorityKeyField), Row(KyDDFieldVoltGaugeMaxPU),
                Row(KyDDFieldVoltGaugeMinPU), Row(KyDDFieldVoltGaugeTargetPU), Row(KyDDFieldStyle)},
               true),
      "DefDrawBus", {}, 8,
      Highlight({kKV, F{KyDDFieldColor}, F{KyDDFieldUseFillColor}, F{KyDDFieldFillColor}, Real68(KyDDFieldSize),
                 Real68(KyDDFieldWidth), F{KyDDFieldFontSize}, F{KyDDFieldThickness}, F{KyDDFieldStyle},
                 F{KyDDFieldOrientation}, F{KyDDFieldVoltGaugeColor}, Real68(KyDDFieldVoltGaugeMaxPU),
                 Real68(KyDDFieldVoltGaugeMinPU), Real68(KyDDFieldVoltGaugeTargetPU)},
                true));
  // Shared by the generator, load and shunt descriptors. It is not static and is made anew on each
  // call, but the descriptors below take it on the first.
  const std::vector<TKyFieldDef> deviceRows{Row(KyDDFieldSize), Row(KyDDFieldWidth, KyAuthorityNever),
                                            Row(KyDDFieldOrientation)};
  static const TDDOptionClass generator(
      KindSpec("TDDGeneratorOption", anaTypes, deviceRows, true), "DefDrawGen", {}, 6,
      Highlight({kKV, F{KyDDFieldColor}, F{KyDDFieldUseFillColor}, F{KyDDFieldFillColor}, Real68(KyDDFieldSize),
                 Real68(KyDDFieldWidth), F{KyDDFieldFontSize}, F{KyDDFieldThickness}, F{KyDDFieldOrientation}},
                true));
  // The generator's list without the two fill fields, to fit HasFill of loads and shunts.
  const std::vector<TDDFileField> unfilledDevice =
      Highlight({kKV, F{KyDDFieldColor}, Real68(KyDDFieldSize), Real68(KyDDFieldWidth), F{KyDDFieldFontSize},
                 F{KyDDFieldThickness}, F{KyDDFieldOrientation}},
                true);
  static const TDDOptionClass load(KindSpec("TDDLoadOption", anaTypes, deviceRows, true), "DefDrawLoad",
                                   {KyDDFieldFillColor, KyDDFieldUseFillColor}, 6, unfilledDevice);
  static const TDDOptionClass shunt(KindSpec("TDDShuntOption", anaTypes, deviceRows, true), "DefDrawShunt",
                                    {KyDDFieldFillColor, KyDDFieldUseFillColor}, 6, unfilledDevice);
  // Not keyed, so no voltage row is put in front and kKV is absent from the file fields.
  static const TDDOptionClass interface(
      KindSpec("TDDInterfaceOption", anaTypes, {Row(KyDDFieldPieSize)}, false), "DefDrawInterface", {}, 6,
      Highlight({{KyDDFieldColor}, {KyDDFieldUseFillColor}, {KyDDFieldFillColor}, {KyDDFieldFontSize},
                 Real68(KyDDFieldPieSize), {KyDDFieldThickness}},
                true));
  static const TDDOptionClass lineXFMR(
      KindSpec("TDDLineXFMROption", anaTypes,
               {Row(KyDDFieldCBSize), Row(KyDDFieldPieSize), Row(KyDDFieldXFMRSize), Row(KyDDFieldStubSize),
                Row(KyDDFieldStubSpace), Row(KyDDFieldLineGaugeColor, KyAuthorityKeyField)},
               true),
      "DefDrawLineTransformer", {KyDDFieldFillColor, KyDDFieldUseFillColor}, 10,
      Highlight({kKV, F{KyDDFieldColor}, F{KyDDFieldFontSize}, F{KyDDFieldThickness}, Real68(KyDDFieldCBSize),
                 Real68(KyDDFieldPieSize), Real68(KyDDFieldXFMRSize), F{KyDDFieldLineGaugeColor},
                 Real68(KyDDFieldStubSize), Real68(KyDDFieldStubSpace)},
                true));
  static const TDDOptionClass msLine(
      KindSpec("TDDMSLineOption", anaTypes,
               {Row(KyDDFieldPieSize), Row(KyDDFieldXFMRSize), Row(KyDDFieldStubSize), Row(KyDDFieldStubSpace),
                Row(KyDDFieldPercent)},
               true),
      "DefDrawMSLine", {KyDDFieldFillColor, KyDDFieldUseFillColor}, 10,
      Highlight({kKV, F{KyDDFieldColor}, F{KyDDFieldFontSize}, F{KyDDFieldThickness}, Real68(KyDDFieldPieSize),
                 Real68(KyDDFieldStubSize), Real68(KyDDFieldStubSpace), Real68(KyDDFieldXFMRSize),
                 Real68(KyDDFieldPercent)},
                true));
  static const TDDOptionClass substation(
      KindSpec("TDDSubstationOption", anaTypes, {Row(KyDDFieldWidth), Row(KyDDFieldHeight), Row(KyDDFieldStyle)},
               true),
      "DefDrawSubstation", {}, 8,
      Highlight({kKV, F{KyDDFieldColor}, F{KyDDFieldUseFillColor}, F{KyDDFieldFillColor}, Real68(KyDDFieldHeight),
                 Real68(KyDDFieldWidth), F{KyDDFieldStyle}, F{KyDDFieldFontSize}, F{KyDDFieldThickness}},
                true));
  // The order has to be that of TDDKind, whose value is the index. A pointer left out would make
  // the last element null without a compile error, and the line below would dereference it.
  static const TDDOptionClass* const classes[KyDDKindCount] = {&area,      &zone,      &superArea, &background,
                                                               &bus,       &generator, &interface, &lineXFMR,
                                                               &load,      &shunt,     &substation, &msLine};
  // kind is not checked, so it has to be one of the twelve values.
  return *classes[static_cast<int>(kind)];
}

}  // namespace

const TKyObjectClass& DDOptionClass(TDDKind kind) { return KindClass(kind); }

// Compares by address, so a descriptor that serves just as a parent, such as the one from
// AreaZoneBaseClass, gives nothing.
std::optional<TDDKind> DDKindOfOptionClass(const TKyObjectClass& cls) {
  for (int k = 0; k < KyDDKindCount; ++k)
    if (&KindClass(static_cast<TDDKind>(k)) == &cls) return static_cast<TDDKind>(k);
  return std::nullopt;
}

// The caller owns the new set; owner is handed on as a plain pointer. Each constructor fills in
// the start values, so no separate call to SetFactoryDefaults is needed.
std::unique_ptr<TDDBaseOption> NewDDOption(TDDKind kind, TDDObjectOptionList* owner) {
  switch (kind) {
    // Kinds that share a class need the kind passed on, since the object cannot tell from its type
    // which one it is.
    case TDDKind::Area:
    case TDDKind::Zone:
    case TDDKind::SuperArea: return std::make_unique<TDDAreaZoneOption>(owner, kind);
    case TDDKind::Background: return std::make_unique<TDDBackgroundOption>(owner);
    case TDDKind::Bus: return std::make_unique<TDDBusOption>(owner);
    case TDDKind::Generator:
    case TDDKind::Load:
    case TDDKind::Shunt: return std::make_unique<TDDDeviceOption>(owner, kind);
    case TDDKind::Interface: return std::make_unique<TDDInterfaceOption>(owner);
    case TDDKind::LineXFMR: return std::make_unique<TDDLineXFMROption>(owner);
    case TDDKind::Substation: return std::make_unique<TDDSubstationOption>(owner);
    case TDDKind::MSLine: return std::make_unique<TDDMSLineOption>(owner);
  }
  // Reached for a value outside the enumeration. The switch has no default, which lets a compiler
  // warn when a new kind is missing.
  return nullptr;
}

}  // namespace ky
