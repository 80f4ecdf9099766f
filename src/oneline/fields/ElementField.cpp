#include "oneline/fields/ElementField.h"

#include <cmath>
#include <numbers>

#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "oneline/Canvas.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr std::int32_t kStepInBaseFrom = OnelineVersionFromDate(1996, 9, 4);     // 35995
constexpr std::int32_t kOptionsFrom = OnelineVersionFromDate(2004, 2, 25);       // 38775
constexpr std::int32_t kBusLocFrom = OnelineVersionFromDate(2002, 12, 31);       // 38347
constexpr std::int32_t kLinkTextsFrom = 38269;
constexpr std::int32_t kLinkTextsTo = 38271;
constexpr int kOptionsFormatIndex = 29;
constexpr int kBusLocFormatIndex = 15;
// The primary label field was folded into the all-labels field.
constexpr std::int16_t kPrimaryLabelAnaType = 964;
constexpr std::int16_t kAllLabelsAnaType = 965;

TPieChartOptionsLookup& Lookup() {
  static TPieChartOptionsLookup lookup;
  return lookup;
}

class TDefaultPieChartOptions : public IKyPieChartOptions {
 public:
  const TPieLook& Look() const override { return look_; }
  void GetColorAndScalarForPercent(const TKyObjectClass*, int, double, TPieFieldBand& answer) const override {
    answer.Band = 0;
  }
  int GetBandForPercent(const TKyObjectClass*, int, double) const override { return 0; }

 private:
  TPieLook look_;
};

class TElementFieldClass : public TScreenObjectClass {
 public:
  using TScreenObjectClass::TScreenObjectClass;
  void addFileFormatFields(TSGFieldList& list) const override {
    TScreenObjectClass::addFileFormatFields(list);
    if (list.IndexOfField(KyFieldTypeIncrementValue, 0) < 0) list.AddField(KyFieldTypeIncrementValue, 0);
  }
};

std::vector<TKyFieldDef> ElementFieldDefs() {
  using T = TKyAnalogGenericObject;
  std::vector<TKyFieldDef> fields;
  TKyFieldDef variable;
  variable.FieldType = KyFieldTypeVariableName;
  variable.GetText = [](const TKyObject& o, int) {
    std::uint16_t type = 0;
    int location = 0;
    static_cast<const T&>(o).GetSGFieldTypeAndBusloc(type, location);
    return KyObjectFieldVariableName(type, location);
  };
  // A text that names no field of the link class changes nothing.
  variable.SetText = [](TKyObject& o, int, const std::string& v) { static_cast<T&>(o).ChooseField(v); };
  fields.push_back(std::move(variable));
  fields.push_back(KyBooleanField<T>(KyFieldTypeNumericFieldIgnoreDynamicSizing, &T::NumericFieldIgnoreDynamicSizing));
  fields.push_back(KyBooleanField<T>(KyFieldTypeNumericFieldAlwaysShowValue, &T::NumericFieldAlwaysShowValue));
  fields.push_back(
      KyBooleanField<T>(KyFieldTypeNumericFieldIgnoreDynamicOpenSizing, &T::NumericFieldIgnoreDynamicOpenSizing));
  TKyFieldDef step;
  step.FieldType = KyFieldTypeIncrementValue;
  step.ValueType = TKyFieldValueType::Real;
  step.GetReal = [](const TKyObject& o, int) {
    const auto& field = static_cast<const T&>(o);
    const double delta = field.IncrementValue;
    return field.IncrementAsTyped() ? delta : delta * GetDisplaySBase();
  };
  step.SetReal = [](TKyObject& o, int, double v) {
    auto& field = static_cast<T&>(o);
    if (!field.AllowsIncrement()) return;
    const double base = field.IncrementAsTyped() ? 1.0 : GetDisplaySBase();
    if (base != 0) field.SetStep(static_cast<float>(v / base));
  };
  fields.push_back(std::move(step));
  return fields;
}

}  // namespace

void SetPieChartOptionsLookup(TPieChartOptionsLookup lookup) { Lookup() = std::move(lookup); }

const IKyPieChartOptions& PieChartOptionsOf(const TNWin* window) {
  static const TDefaultPieChartOptions defaults;
  if (window && Lookup())
    if (const IKyPieChartOptions* options = Lookup()(*window)) return *options;
  return defaults;
}

int AnaTypeToTableFieldType(int anaType) {
  const int type = anaType - 100;
  return type >= 0 && type <= KyMaxFieldType() ? type : -1;
}

const TKyObjectClass& TKyAnalogGenericObject::StaticClass() {
  static const TElementFieldClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TKyAnalogGenericObject";
        spec.Parent = &TSpinAnalogObject::StaticClass();
        spec.Fields = ElementFieldDefs();
        return spec;
      }(),
      TScreenObjectClassSpec{static_cast<const TScreenObjectClass&>(TSpinAnalogObject::StaticClass()).FormatKinds(),
                             nullptr, "Text"});
  return cls;
}
const TKyObjectClass& TKyAnalogGenericObject::Class() const { return StaticClass(); }

TKyAnalogGenericObject::TKyAnalogGenericObject(TNWin* window, double x, double y, const std::string& text,
                                               std::int16_t digits, std::int16_t decimals, float step)
    : TSpinAnalogObject(window, KyObjectModeIdle, x, y, text, digits, decimals) {
  IncrementValue = step;
  StackLevel = KyStackLevelTop;
}

std::unique_ptr<TScreenObject> TKyAnalogGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TKyAnalogGenericObject(*this));
}

bool TKyAnalogGenericObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  const int type = AnaTypeToTableFieldType(ANATYPE);
  fieldType = static_cast<std::uint16_t>(type < 0 ? 0 : type);
  location = type < 0 ? 0 : BUSLOC;
  return true;
}

void TKyAnalogGenericObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  ANATYPE = static_cast<std::int16_t>(fieldType + 100);
  BUSLOC = location;
}

void TKyAnalogGenericObject::DecodeAnaType(int anaType, bool& /*flag*/, int& /*location*/, int& fieldType) const {
  const int type = AnaTypeToTableFieldType(anaType);
  fieldType = type < 0 ? 0 : type;
}

void TKyAnalogGenericObject::UpdateUnitSuffix() {
  if (ANATYPE <= 100) return;
  Text.clear();
  const int type = AnaTypeToTableFieldType(ANATYPE);
  if (type >= 0) Text = ExpandCaptionPlaceholdersAnsi(std::string(KyFieldCapRec(type).Unit));
}

std::string TKyAnalogGenericObject::WhoAmI() {
  UpdateValue();
  return GetDisplayText();
}

bool TKyAnalogGenericObject::IsOutsideSelectorMode() const {
  const auto* window = dynamic_cast<const TKyFormGeneric*>(Window);
  return !window || window->GetSelectorMode() != 1;
}

int TKyAnalogGenericObject::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                          std::string& reason) const {
  if (fieldType == KyFieldTypeIncrementValue && !AllowsIncrement()) {
    reason = "Field type does not allow Delta per Mouse Click";
    return 0;
  }
  return TSpinAnalogObject::CheckValidity(mode, fieldType, location, reason);
}

bool TKyAnalogGenericObject::ChooseField(const std::string& text) {
  const TKyObjectClass* link = GetLinkObjectClass();
  if (!link) return false;
  const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(*link, TrimBlankView(text));
  if (!parsed.Ok || GetFieldAvailForLinkObjectClass(parsed.FieldType, parsed.Location).empty()) return false;
  SetSGFieldTypeAndBusloc(parsed.FieldType, parsed.Location);
  if (!AllowsIncrement()) SetStep(0);
  UpdateUnitSuffix();
  LinkObject();
  return true;
}

bool TKyAnalogGenericObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                         const std::string& extraText, int location) {
  // A field name that does not parse still counts as handled.
  if (fieldType == KyFieldTypeVariableName) {
    if (Window) Window->ClearUndo();
    ChooseField(value);
    return true;
  }
  return TSpinAnalogObject::PutDataText(fieldType, value, extraText, location);
}

// ---- Record ----

void TKyAnalogGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  SetPokeRegion();
  TSpinAnalogObject::WriteToStream(writer, formatIndex);
  writer.Int16(ANATYPE);
  writer.Single(IncrementValue);
  if (formatIndex >= kOptionsFormatIndex || formatIndex < 0)
    writer.Byte(static_cast<std::uint8_t>((NumericFieldIgnoreDynamicSizing ? 1 : 0) |
                                          (NumericFieldAlwaysShowValue ? 2 : 0) |
                                          (NumericFieldIgnoreDynamicOpenSizing ? 4 : 0)));
  if (formatIndex >= kBusLocFormatIndex || formatIndex < 0) writer.Int32(BUSLOC);
  if (VersionCode >= kLinkTextsFrom && VersionCode <= kLinkTextsTo) {
    WriteObsoleteLinkTexts(writer);
    writer.ShortString("");
  }
}

void TKyAnalogGenericObject::WriteObsoleteLinkTexts(TOnelineWriter& writer) const {
  if (VersionCode >= kLinkTextsFrom) writer.ShortString("");
  if (VersionCode >= kLinkTextsTo) {
    writer.ShortString("");
    writer.Int32(0);
  }
}

void TKyAnalogGenericObject::ReadAnaTypeAndStep(TOnelineReader& reader, bool setsSpin) {
  ANATYPE = reader.Int16();
  IncrementValue = reader.Single();
  if (setsSpin && IncrementValue != 0) ShowSpin = true;
}

void TKyAnalogGenericObject::ReadObsoleteLinkTexts(TOnelineReader& reader) {
  if (VersionCode >= kLinkTextsFrom) reader.ShortString();
  if (VersionCode >= kLinkTextsTo) {
    reader.ShortString();
    reader.Int32();
  }
}

bool TKyAnalogGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TSpinAnalogObject::ReadRecord(reader)) return false;
  ShowSpin = false;
  IncrementValue = 0;
  ANATYPE = 0;
  BUSLOC = 0;
  NumericFieldIgnoreDynamicSizing = NumericFieldAlwaysShowValue = NumericFieldIgnoreDynamicOpenSizing = false;
  const std::int32_t v = VersionCode;
  if (v >= kStepInBaseFrom) ReadAnaTypeAndStep(reader, true);
  if (v >= kOptionsFrom) {
    const std::uint8_t bits = reader.Byte();
    NumericFieldIgnoreDynamicSizing = (bits & 1) != 0;
    NumericFieldAlwaysShowValue = (bits & 2) != 0;
    NumericFieldIgnoreDynamicOpenSizing = (bits & 4) != 0;
  }
  if (v >= kBusLocFrom) BUSLOC = reader.Int32();
  if (v >= kLinkTextsFrom && v <= kLinkTextsTo) {
    ReadObsoleteLinkTexts(reader);
    reader.ShortString();
  }
  UpdateUnitSuffix();
  if (ANATYPE == kPrimaryLabelAnaType) ANATYPE = kAllLabelsAnaType;
  PieSize = 1.0;
  return !reader.Failed();
}

void TKyAnalogGenericObject::WriteText(std::vector<std::string>& lines) const {
  TSpinAnalogObject::WriteText(lines);
  lines.push_back(OnelineTextLine("ANATYPE", std::to_string(ANATYPE)));
  lines.push_back(OnelineTextLine("BUSLOC", std::to_string(BUSLOC)));
}

// ---- Pie look ----

std::int32_t TKyAnalogGenericObject::GetPieBackgroundColor() const {
  const TPieLook& look = PieOptions().Look();
  if (look.BackColorMethod == 0) return Window ? Window->BackgroundColor : 0xFFFFFF;
  if (look.BackColorMethod == 2) return -1;
  return look.BackColor;
}

void TKyAnalogGenericObject::GetColorAndScalarForPercent(double percent, TPieFieldBand& answer) const {
  PieOptions().GetColorAndScalarForPercent(GetLinkObjectClass(), GetPieSizeColorIndex(), percent, answer);
}

int TKyAnalogGenericObject::GetBandForPercent(double percent) const {
  return PieOptions().GetBandForPercent(GetLinkObjectClass(), GetPieSizeColorIndex(), std::abs(percent));
}

// ---- Pie drawing ----

TKyAnalogGenericObject::TPieGeometry TKyAnalogGenericObject::PieGeometryFor(double size) const {
  TPieGeometry g;
  if (!Window || Window->Zoom == 0) return g;
  const double s = GetEffectiveZoom() * size / Window->Zoom;
  const double ux = Window->XUnitsPerPixel();
  g.PixelRadius = ux > 0 ? 0.25 * s / ux : 0;
  g.HalfWidth = g.PixelRadius * ux;
  g.HalfHeight = g.PixelRadius * Window->YUnitsPerPixel();
  return g;
}

TKyAnalogGenericObject::TPieGeometry TKyAnalogGenericObject::ComputePieGeometry(double size) {
  const TPieGeometry g = PieGeometryFor(size);
  if (!Window || Window->Zoom == 0) return g;
  if (GetEffectiveZoom() * size / Window->Zoom != size) {
    XMIN = X - g.HalfWidth;
    YMIN = Y - g.HalfHeight;
    XMAX = X + g.HalfWidth;
    YMAX = Y + g.HalfHeight;
    SetPokeRegion();
  }
  return g;
}

TKyAnalogGenericObject::TPieStyle TKyAnalogGenericObject::GetPieDrawStyle(bool blinkOff, bool live, double& size,
                                                                          double percent, bool coloured) {
  TPieStyle st;
  st.Background = GetPieBackgroundColor();
  st.TextScale = GetPieRelativeFontSize() * 0.03 + 1;
  size = live ? GetNormalSizeScalar() : 1.0;
  st.Fill = blinkOff ? (Window ? Window->BackgroundColor : 0xFFFFFF) : GetNormalColor();
  DynamicSizingState = 0;
  if (coloured || live) {
    if (IsInService()) {
      TPieFieldBand band;
      band.Scalar = size;
      band.Color = st.Fill;
      GetColorAndScalarForPercent(percent * 100, band);
      st.BorderWidth = GetPieBorderWidth();
      if (band.Band != 0) {
        if (live) {
          DynamicSizingState = band.Band == 1 ? 1 : 2;
          if (!NumericFieldIgnoreDynamicSizing) size = band.Scalar;
        }
        if (coloured && !blinkOff) {
          st.Fill = band.Color;
          st.InWarning = true;
        }
      }
    } else if (GetDoOpenFormatting()) {
      st.BorderWidth = GetOpenBorderWidth();
      if (live && !NumericFieldIgnoreDynamicOpenSizing && ScalesWhenOpen()) {
        DynamicSizingState = 1;
        size = GetOpenSizeScalar();
      }
      if (coloured && !blinkOff) {
        st.Fill = GetOpenBorderColor();
        if (GetOpenUseBackgroundColor()) st.Background = GetOpenBackgroundColor();
      }
    }
    if (NumericFieldIgnoreDynamicSizing && NumericFieldAlwaysShowValue) DynamicSizingState = 2;
  }
  st.Border = GetPieBorderColor(st.Fill);
  const double m = GetPieMaxZoom();
  if (Window && m > 0 && GetEffectiveZoom() > m && Window->Zoom != 0) size = m * size / Window->Zoom;
  return st;
}

void TKyAnalogGenericObject::ApplyConditionalPieColors(bool blinking, TPieStyle& style) const {
  int value = 0;
  if (blinking) {
    if (ConditionalFormatAttribute(TKyFormatAttribute::Blink, value)) style.Fill = style.Background = value;
    return;
  }
  if (ConditionalFormatAttribute(TKyFormatAttribute::Color, value)) style.Fill = value;
  if (ConditionalFormatAttribute(TKyFormatAttribute::FillColor, value)) style.Background = value;
}

void TKyAnalogGenericObject::DrawPie(TKyCanvas& canvas, bool erase, bool keepSign, std::int32_t fontColor,
                                     bool coloured, bool live, double scale, double pixelRadius, double percent,
                                     double size) {
  if (!Window) return;
  const bool inService = IsInService();
  double p = inService ? percent : 0;
  if (std::abs(p) >= 0.995 && std::abs(p) <= 1.005) p = p < 0 ? -0.999 : 0.999;
  const double angle = p * 2 * std::numbers::pi;
  const int cx = Window->XToPixel(X), cy = Window->YToPixel(Y);
  const bool blinking = Window->PaintingBlinkColors && Blinking;
  const bool blinkOff = erase || blinking;
  TPieStyle st = GetPieDrawStyle(blinkOff, live, PieSize, percent, coloured);
  // Erasing paints the plain background, whatever the formats say.
  if (!erase) ApplyConditionalPieColors(blinking, st);
  st.TextScale *= scale;

  const int band = GetBandForPercent(percent * 100);
  const int n = GetMinWarningFontSize();
  if (band != 0 && !Window->IsEditMode() && n > 0) {
    const double h = Window->TextHeightPixels(this, PieSize * st.TextScale, size);
    if (h < n) {
      const double unit = Window->TextHeightPixels(this, st.TextScale, size);
      PieSize = unit == 0 ? n : n / unit;
    }
  }
  const int r = RoundHalfEvenToInt32(pixelRadius * PieSize);
  canvas.SetPen({blinking ? BlinkColor : st.Border, st.BorderWidth, KyPenSolid, false});
  const TIntRect circle{cx - r, cy - r, cx + r, cy + r};
  if (r > 0 && std::abs(p) < 1.005) {
    canvas.SetBrush({st.Background < 0 ? 0xFFFFFF : st.Background, st.Background < 0});
    canvas.Ellipse(circle);
    const int ex = cx + RoundHalfEvenToInt32(r * std::cos(angle));
    const int ey = cy - RoundHalfEvenToInt32(r * std::sin(angle));
    if (RoundHalfEvenToInt32(r * std::sin(angle)) != 0 || std::abs(angle) > 1.5) {
      canvas.SetBrush({st.Fill, false});
      if (p > 0)
        canvas.Pie(circle, {cx + r, cy}, {ex, ey});
      else if (p < 0)
        canvas.Pie(circle, {ex, ey}, {cx + r, cy});
    }
  } else if (r > 0) {
    canvas.SetBrush({st.Fill, false});
    canvas.Ellipse(circle);
  }
  const double ux = Window->XUnitsPerPixel(), uy = Window->YUnitsPerPixel();
  XMIN = X - r * ux;
  XMAX = X + r * ux;
  YMIN = Y - r * uy;
  YMAX = Y + r * uy;

  bool openDrawn = false;
  if (r > 1 && GetDoOpenFormatting() && !inService && GetOpenSymbol() == 1 && !erase) {
    const int d = RoundHalfEvenToInt32(0.65 * r);
    canvas.SetPen({blinking ? BlinkColor : GetOpenSymbolColor(), st.BorderWidth, KyPenSolid, false});
    canvas.MoveTo(cx - d, cy - d);
    canvas.LineTo(cx + d, cy + d);
    canvas.MoveTo(cx - d, cy + d);
    canvas.LineTo(cx + d, cy - d);
    openDrawn = true;
  }
  PercentExtent = HeaderExtent = FooterExtent = TIntPoint{};
  if (r > 3) {
    const std::string header = GetShowHeader() ? GetPieHeaderText() : std::string();
    const std::string footer = GetShowFooter() ? GetPieFooterText() : std::string();
    const double shown = std::abs(p) * 100;
    if (shown >= GetShowValuePercent() || !header.empty() || !footer.empty()) {
      const int fontHeight = RoundHalfEvenToInt32(Window->TextHeightPixels(this, PieSize * st.TextScale, size));
      if (fontHeight >= 2) {
        TKyFont font;
        font.Name = FontName;
        font.Height = fontHeight;
        font.Color = erase ? Window->BackgroundColor : blinking ? BlinkColor : fontColor;
        canvas.SetBrush({0xFFFFFF, true});
        if (!openDrawn && (NumericFieldAlwaysShowValue || shown >= GetShowValuePercent())) {
          font.Style = (NumericFieldAlwaysShowValue || band != 0) ? 1 : 0;
          canvas.SetFont(font);
          const std::string text = FormatRealWithDecimals(3, 0, keepSign ? p * 100 : shown) + "%";
          PercentExtent = canvas.TextExtent(text);
          canvas.TextOut(cx - PercentExtent.X / 2, cy - fontHeight / 2, text);
        }
        if (!openDrawn && (!header.empty() || !footer.empty())) {
          font.Style = 0;
          font.Height = fontHeight / 2;
          if (font.Height >= 1) {
            canvas.SetFont(font);
            if (!header.empty()) {
              HeaderExtent = canvas.TextExtent(header);
              canvas.TextOut(cx - HeaderExtent.X / 2, cy - RoundHalfEvenToInt32(0.9 * r), header);
            }
            if (!footer.empty()) {
              FooterExtent = canvas.TextExtent(footer);
              canvas.TextOut(cx - FooterExtent.X / 2, cy + RoundHalfEvenToInt32(0.9 * r) - FooterExtent.Y, footer);
            }
          }
        }
        canvas.SetBrush({0xFFFFFF, false});
      }
    }
  }
  SetPokeRegion();
}

}  // namespace ky
