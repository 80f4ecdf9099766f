/*
 * Draws bar gauges on one-line diagrams: a frame filled up to a value on a scale between two
 * limits, with marks and texts beside it. The base class does the drawing, while the bus and line
 * gauges supply value, labels and texts through overrides. LinkObject finds the case record by the
 * gauge's keys, and later reads go through that link, so an unlinked bus or line gauge shows its
 * frame without a fill. Draw stores the body and label sizes that SetPokeRegion turns into the
 * object's bounds. ReadRecord and WriteToStream must keep the same field order and format gates.
 */
#include "oneline/casepies/CaseGauges.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Canvas.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casepies/BranchPieKeys.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePieClass.h"
#include "oneline/casepies/CasePieMenus.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/options/PieChartOptions.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Graphic object kinds with fill colour kept, width dropped for the gauge drawing.
std::uint32_t GaugeFormatKinds() {
  // Clears bit 0x1000 and sets bit 0x800 whether or not the parent had it: 0x1003 becomes 0x0803.
  const std::uint32_t kinds = static_cast<const TScreenObjectClass&>(TBasicPwrflowObject::StaticClass()).FormatKinds();
  return (kinds & ~0x1000u) | 0x800u;
}

constexpr std::uint16_t kCaseGaugesBusNameNomVoltField = 980;

// The bus gauge's key: the bus number.
TCasePieFields BusGaugeFields() {
  TCasePieFields f;
  // Written only as a key (display auxiliary files), never in grids.
  TKyFieldDef bus = KyIntegerField<TPokeObject>(KyFieldTypeBusNum, &TPokeObject::DeviceNumber);
  bus.AuthorityLevel = KyAuthorityNever;
  f.Rows.push_back(std::move(bus));
  return f;
}

TCasePieFields LineGaugeFields() {
  using G = TLineGaugeObject;
  TCasePieFields f;
  f.Rows.push_back(BranchEndBusField<G>(&G::NearBus, &G::FarBus));
  f.Rows.push_back(LinkedRecordTextField(kCaseGaugesBusNameNomVoltField, 1));
  f.Rows.push_back(KyTextField<G>(KyFieldTypeLineCircuit, &G::Circuit, KyAuthorityNever));
  f.Rows.push_back(PieStyleNameField(KyFieldTypeSOStyle, &G::Style));
  // Both limit fields come from one loop body. The captures copy the member pointer into each
  // closure, since the loop variables are gone when the accessors run.
  for (auto [type, member] : {std::pair{KyFieldTypeSOSHighLimit, &G::HighLimit}, {KyFieldTypeSOSLowLimit, &G::LowLimit}}) {
    TKyFieldDef limit;
    limit.FieldType = type;
    limit.ValueType = TKyFieldValueType::Real;
    limit.GetReal = [member = member](const TKyObject& o, int) { return static_cast<double>(static_cast<const G&>(o).*member); };
    // The limits are stored as float, so a written 0.1 reads back as about 0.1000000015.
    limit.SetReal = [member = member](TKyObject& o, int, double v) { static_cast<G&>(o).*member = static_cast<float>(v); };
    f.Rows.push_back(std::move(limit));
  }
  f.Rows.push_back(KyBooleanField<G>(KyFieldTypeSOUseDeviceLimits, &G::UseDeviceLimits));
  f.Withdrawn = {KyFieldTypeVariableName};
  f.AddToFile = {{KyFieldTypeSOStyle, 0},
                 {KyFieldTypeSOSHighLimit, 0},
                 {KyFieldTypeSOSLowLimit, 0},
                 {KyFieldTypeSOUseDeviceLimits, 0}};
  f.Choice = &LinePieFieldChoice();
  return f;
}

}  // namespace

// ---- Gauge base ----

const TKyObjectClass& TKyGaugeObject::StaticClass() {
  // Registered once, on the first call. The parent's StaticClass is an argument, so the parent
  // class exists before this one; the derived gauges below rely on the same order.
  static const TKyObjectClass& cls = NewSymbolClass("TKyGaugeObject", "KyGaugeObject",
                                                    TBasicPwrflowObject::StaticClass(), GaugeFormatKinds());
  return cls;
}
const TKyObjectClass& TKyGaugeObject::Class() const { return StaticClass(); }

TKyGaugeObject::TKyGaugeObject(TNWin* window, std::int32_t keyNumber, double x, double y, double size, double width)
    : TBasicPwrflowObject(window, KyObjectModeIdle, keyNumber, x, y, size, width, 2, 0) {
  // The size on screen at creation, as world size times zoom: size 10 at zoom 2 gives 20. Without
  // a window the zoom counts as 1.
  CreationScreenSize = size * (window ? window->Zoom : 1.0);
}

// Each gauge class overrides this with its own type, otherwise a copy would lose the derived part.
// The creation size is zeroed, so a copy does not carry over the size its source was created with.
std::unique_ptr<TScreenObject> TKyGaugeObject::CreateCopy() const {
  auto copy = std::unique_ptr<TKyGaugeObject>(new TKyGaugeObject(*this));
  copy->CreationScreenSize = 0;
  return copy;
}

TPowerSystem* TKyGaugeObject::Case() const { return Window ? CaseOfSymbolWindow(*this) : nullptr; }

bool TKyGaugeObject::ReadRecord(TOnelineReader& reader) {
  if (!TBasicPwrflowObject::ReadRecord(reader)) return false;
  // The version test comes first and short-circuits: an older record has no such byte, and reading
  // one would shift each field after it. Such records get false.
  UseDeviceLimits = VersionCode >= OnelineVersionByIndex(KyGaugeDeviceLimitsFormatIndex) && reader.Byte() != 0;
  LowLimit = reader.Single();
  HighLimit = reader.Single();
  Target = reader.Single();
  if (VersionCode >= OnelineVersionByIndex(KyGaugeColorFormatIndex)) {
    GaugeColor = reader.Int32();
    // Three flags share one byte: 5 is 1 + 4, so Flag1 and Flag3 are set and Flag2 is not.
    // WriteToStream packs them the same way.
    const std::uint8_t flags = reader.Byte();
    Flag1 = (flags & 1) != 0;
    Flag2 = (flags & 2) != 0;
    Flag3 = (flags & 4) != 0;
    Reserved16 = reader.Int16();
    Reserved32 = reader.Int32();
  } else {
    // Records older than the colour format hold none of these fields, so fixed values stand in and
    // nothing is read.
    GaugeColor = 0xFFFFFF;
    Flag1 = false;
    Flag2 = Flag3 = true;
  }
  // The creation size is not part of the record; it is rebuilt from the height just read and the
  // present zoom.
  CreationScreenSize = GetScaledHeight() * (Window ? Window->Zoom : 1.0);
  // Failure is tested once at the end, so the members may already hold partly read values when
  // false is returned.
  return !reader.Failed();
}

void TKyGaugeObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  // Brings the bounds up to date before the base class writes its part.
  SetPokeRegion();
  TBasicPwrflowObject::WriteToStream(writer, formatIndex);
  // The gates match those in ReadRecord: a byte written for a format whose reader does not expect
  // it would misalign the rest of the record.
  if (formatIndex >= KyGaugeDeviceLimitsFormatIndex) writer.Byte(UseDeviceLimits ? 1 : 0);
  // The limits shown: a gauge on device limits stores those it shows now.
  writer.Single(static_cast<float>(RecordLowLimit()));
  writer.Single(static_cast<float>(RecordHighLimit()));
  writer.Single(static_cast<float>(GetTarget()));
  if (formatIndex >= KyGaugeColorFormatIndex) {
    writer.Int32(GaugeColor);
    writer.Byte(static_cast<std::uint8_t>((Flag1 ? 1 : 0) | (Flag2 ? 2 : 0) | (Flag3 ? 4 : 0)));
    writer.Int16(Reserved16);
    writer.Int32(Reserved32);
  }
}

void TKyGaugeObject::SetAnchorFromList() {
  // Detaching comes first, so a gauge with no bus symbol near it, or in another kind of window,
  // ends up without an anchor instead of keeping the old one.
  DetachAnchors();
  const auto* window = dynamic_cast<const TKyFormGeneric*>(Window);
  if (!window) return;
  double distance = 0;
  if (TBusGenericObject* bus = window->FindBusSymbolNear(DeviceNumber, nullptr, X, Y, distance))
    AttachToAnchor(bus, true);
}

// Works in world units with Y growing upward and converts to pixels only for canvas calls. An
// erase repeats the same shapes in the background colour and leaves out the fill.
void TKyGaugeObject::Draw(TKyCanvas& canvas, bool erase) {
  if (!Window) return;
  const TGaugeDrawnSize size = DrawnSize();
  DrawnHeight = size.Height;
  DrawnWidth = size.Width;
  // This call sees the new body size but the label sizes of the previous draw; the call at the end
  // repeats it with the labels measured here.
  SetPokeRegion();
  // Each limit may read the linked record: read them once.
  const double high = GetHighLimit();
  const double low = GetLowLimit();
  const double target = GetTarget();
  const TGaugeScale scale = MakeGaugeScale(low, high);
  const std::optional<double> value = GaugeValue();
  const double perPixelY = Window->YUnitsPerPixel();
  const std::int32_t ink = erase ? Window->BackgroundColor : GetDisplayColor();
  // The font: 0.15 of the drawn height.
  TKyFont font = canvas.Font();
  // World height divided by world units per pixel: a drawn height of 100 at 0.5 per pixel gives
  // 0.15 * 100 / 0.5 = 30 pixels. The guard avoids a division by zero.
  font.Height = perPixelY > 0 ? static_cast<std::int32_t>(std::lround(0.15 * DrawnHeight / perPixelY)) : 0;
  font.Color = erase ? Window->BackgroundColor : 0;
  canvas.SetFont(font);
  // When the gauge is too small for a font of one pixel, the labels stay empty and measure zero,
  // so they take no room from the body.
  const bool texts = font.Height >= 1;
  const TGaugeLabels labels = texts ? Labels() : TGaugeLabels{};
  const auto extentOf = [&](const std::string& text) { return text.empty() ? TIntPoint{0, 0} : canvas.TextExtent(text); };
  const TIntPoint above = extentOf(labels.Above);
  const TIntPoint below = extentOf(labels.Below);
  LimitLabelWidth = above.X;
  LimitLabelHeight = above.Y;
  UnitLabelWidth = below.X;
  UnitLabelHeight = below.Y;
  // Y is the top of the whole object, label included, so the body starts one label height lower.
  // With Y = 100, a label 10 pixels high and 0.5 units per pixel, the top is 95; a drawn height of
  // 40 puts the bottom at 55.
  const double top = Y - LimitLabelHeight * perPixelY;
  const double bottom = top - DrawnHeight;
  canvas.SetPen({ink, std::max<std::int32_t>(1, GetDisplayThickness()), KyPenSolid, false});
  canvas.SetBrush({erase ? Window->BackgroundColor : 0xFFFFFF, false});
  canvas.Rectangle(Window->WorldToPixelRect(X, bottom, X + DrawnWidth, top));
  if (value && !erase) {
    // A value outside the scale fills to its nearer end: 1.2 on a scale from 0.9 to 1.1 fills to
    // 1.1. std::clamp requires Bottom not to be above Top.
    const double fillTop = GaugeMarkY(scale, top, DrawnHeight, std::clamp(*value, scale.Bottom, scale.Top));
    // A negative colour means no fill colour applies, and green is used.
    canvas.SetBrush({GetEffectiveFillColor() < 0 ? 0x00FF00 : GetEffectiveFillColor(), false});
    canvas.Rectangle(Window->WorldToPixelRect(X, bottom, X + DrawnWidth, fillTop));
  }
  // Marks at the high and low limits and the target.
  for (const double v : {high, low, target}) {
    const int py = Window->YToPixel(GaugeMarkY(scale, top, DrawnHeight, v));
    canvas.Polyline({{Window->XToPixel(X), py}, {Window->XToPixel(X + DrawnWidth), py}});
  }
  // Reset before measuring, so that a draw without texts does not leave the bounds widened for
  // earlier ones.
  ValueLabelWidth = ValueLabelHeight = 0;
  if (texts) {
    canvas.SetBrush({0xFFFFFF, true});
    if (!labels.Above.empty()) canvas.TextOut(Window->XToPixel(X), Window->YToPixel(Y), labels.Above);
    if (!labels.Below.empty()) canvas.TextOut(Window->XToPixel(X), Window->YToPixel(bottom), labels.Below);
    // The texts start 0.15 body widths right of the body: with width 20, at X + 23. The
    // SetPokeRegion methods use the same factor 1.15, so the two must change together.
    const int textX = Window->XToPixel(X + 1.15 * DrawnWidth);
    for (const TMarkText& t : MarkTexts(scale, top, font.Height * perPixelY)) {
      const TIntPoint extent = canvas.TextExtent(t.Text);
      // Raised by half its height so that the text is centred on its mark.
      canvas.TextOut(textX, Window->YToPixel(t.Y) - extent.Y / 2, t.Text);
      ValueLabelWidth = std::max(ValueLabelWidth, extent.X);
      ValueLabelHeight = std::max(ValueLabelHeight, extent.Y);
    }
  }
  canvas.SetPen({0, 1, KyPenSolid, false});
  SetPokeRegion();
}

// Before the first draw the drawn sizes are not above zero and the scaled sizes serve instead.
// Without a window the units per pixel are 0, so labels add nothing to the bounds.
TKyGaugeObject::TRegionUnits TKyGaugeObject::RegionUnits() const {
  return {DrawnWidth > 0 ? DrawnWidth : GetScaledWidth(), DrawnHeight > 0 ? DrawnHeight : GetScaledHeight(),
          Window ? Window->XUnitsPerPixel() : 0, Window ? Window->YUnitsPerPixel() : 0};
}

void TKyGaugeObject::SetPokeRegion() {
  const TRegionUnits u = RegionUnits();
  XMIN = X;
  // The widest of three candidates: the body with its value texts, the label above and the label
  // below. The gap of 0.15 widths counts only when value texts were drawn.
  XMAX = std::max({X + (ValueLabelWidth > 0 ? 1.15 * u.Width + ValueLabelWidth * u.PerPixelX : u.Width),
                   X + LimitLabelWidth * u.PerPixelX, X + UnitLabelWidth * u.PerPixelX});
  YMAX = Y;
  YMIN = Y - u.Height - (LimitLabelHeight + UnitLabelHeight) * u.PerPixelY;
}

// ---- Generator gauge ----

const TKyObjectClass& TGenGaugeObject::StaticClass() {
  static const TKyObjectClass& cls =
      NewSymbolClass("TGenGaugeObject", "GenGaugeObject", TKyGaugeObject::StaticClass(), GaugeFormatKinds());
  return cls;
}
const TKyObjectClass& TGenGaugeObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TGenGaugeObject::CreateCopy() const {
  auto copy = std::unique_ptr<TGenGaugeObject>(new TGenGaugeObject(*this));
  copy->CreationScreenSize = 0;
  return copy;
}

// ---- Bus gauge ----

const TKyObjectClass& TBusGauge::StaticClass() {
  static const TKyObjectClass& cls = CasePieClass("TBusGauge", TKyGaugeObject::StaticClass(), TBus::StaticClass(),
                                                  "DisplayBusGauge", u"Gauge (Bus)", u"Gauges", GaugeFormatKinds(),
                                                  BusGaugeFields());
  return cls;
}
const TKyObjectClass& TBusGauge::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TBusGauge::CreateCopy() const {
  auto copy = std::unique_ptr<TBusGauge>(new TBusGauge(*this));
  copy->CreationScreenSize = 0;
  return copy;
}

bool TBusGauge::LinkObject() {
  TPowerSystem* system = Case();
  TBus* bus = system ? system->GetBusByNumber(DeviceNumber) : nullptr;
  // Also set when no bus was found, so a changed number cannot leave the gauge on its former bus.
  SetLinkedObject(bus);
  return bus != nullptr;
}

TBus* TBusGauge::LinkedBus() const { return dynamic_cast<TBus*>(GetLinkedObject()); }

// Gathers what the BusGauge functions need into one plain value. Without a linked bus only the
// stored settings are filled in and Linked is not set.
TBusGaugeState TBusGauge::State() const {
  TBusGaugeState g;
  g.UseDeviceLimits = UseDeviceLimits;
  g.StoredLow = LowLimit;
  g.StoredHigh = HighLimit;
  g.StoredTarget = Target;
  if (const TBus* bus = LinkedBus()) {
    g.Linked = true;
    g.BusLowLimit = bus->GetVoltLimitLow();
    g.BusHighLimit = bus->GetVoltLimitHigh();
    // The bus's own limit columns that its limit group selects (A to D); none: the group's.
    g.LowRatingIndex = bus->GetOwnLimitColumnLow();
    g.HighRatingIndex = bus->GetOwnLimitColumnHigh();
    const TPowerSystem* system = Case();
    // The model mode of the case selects which voltage is read; without a case it is mode 0.
    g.VoltagePU = bus->GetVoltPUOf(system ? system->GetModelMode() : 0);
  }
  return g;
}

std::optional<double> TBusGauge::GaugeValue() const {
  const TBusGaugeState g = State();
  if (!g.Linked) return std::nullopt;
  return g.VoltagePU;
}

TKyGaugeObject::TGaugeLabels TBusGauge::Labels() const {
  const TPieChartOptions* options = WindowPieChartOptions(Window);
  // The labels describe the bus's limits, so a gauge on its own limits has none. Missing window
  // options count as labels switched on.
  if (!UseDeviceLimits || (options && !options->BusGaugeFlag2)) return {};
  const TBusGaugeState g = State();
  return {BusGaugeLimitLabel(g, true), BusGaugeLimitLabel(g, false)};
}

std::vector<TKyGaugeObject::TMarkText> TBusGauge::MarkTexts(const TGaugeScale& scale, double gaugeTop,
                                                            double /*fontHeight*/) const {
  const TPieChartOptions* options = WindowPieChartOptions(Window);
  if (options && !options->BusGaugeFlag1) return {};
  const TBusGaugeState g = State();
  std::vector<TMarkText> texts;
  for (const double v : {BusGaugeHighLimit(g), BusGaugeLowLimit(g), BusGaugeTarget(g)})
    texts.push_back({GaugeMarkY(scale, gaugeTop, DrawnHeight, v), GaugeNumberText(v) + " pu"});
  return texts;
}

void TBusGauge::SetPokeRegion() {
  const TRegionUnits u = RegionUnits();
  // A violated gauge gets a margin of a fifth of its width on all four sides: 4 units for a width
  // of 20.
  const double margin = IsViolated() ? 0.2 * u.Width : 0;
  XMIN = X - margin;
  XMAX = std::max(X + 1.15 * u.Width + ValueLabelWidth * u.PerPixelX, XMIN + LimitLabelWidth * u.PerPixelX);
  YMAX = Y + margin;
  // The label below the body is as high as the one above it.
  YMIN = Y - u.Height - margin - 2 * LimitLabelHeight * u.PerPixelY;
}

TGaugeDrawnSize TBusGauge::DrawnSize() const {
  // The last drawn size goes in as well, and Draw then stores the result as the new one. Copies
  // pass a creation size of 0.
  return BusGaugeDrawnSize(GetScaledHeight(), GetScaledWidth(), Window ? Window->Zoom : 1.0, CreationScreenSize,
                           IsViolated(), {DrawnHeight, DrawnWidth});
}

// ---- Line gauge ----

const TKyObjectClass& TLineGaugeObject::StaticClass() {
  static const TKyObjectClass& cls =
      CasePieClass("TLineGaugeObject", TKyGaugeObject::StaticClass(), TTRLine::StaticClass(), "DisplayBranchGauge",
                   u"Gauge (Branch)", u"Gauges", GaugeFormatKinds(), LineGaugeFields());
  return cls;
}
const TKyObjectClass& TLineGaugeObject::Class() const { return StaticClass(); }

TLineGaugeObject::TLineGaugeObject(TNWin* window, double x, double y, double size, double width, std::int32_t nearBus,
                                   std::int32_t farBus, const std::string& circuit)
    : TKyGaugeObject(window, nearBus, x, y, size, width), NearBus(nearBus), FarBus(farBus), Circuit(circuit) {
  // Low limit and target start at 0 for a branch; the high limit keeps the base class's initial
  // value.
  LowLimit = 0;
  Target = 0;
}

std::unique_ptr<TScreenObject> TLineGaugeObject::CreateCopy() const {
  auto copy = std::unique_ptr<TLineGaugeObject>(new TLineGaugeObject(*this));
  copy->CreationScreenSize = 0;
  return copy;
}

bool TLineGaugeObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                   int location) {
  // The bus key takes location 0 for the near end and 1 for the far end. Only whole numbers above
  // 0 are accepted: "0" or "-3" leaves the key as it was, returns false and shows a message if
  // those are enabled. The link is not renewed here; that takes a LinkObject call.
  if (fieldType == KyFieldTypeBusNum) {
    if (Window) Window->ClearUndo();
    const std::optional<std::int32_t> number = WholeTextToInt(TrimBlank(value));
    if ((location == 0 || location == 1) && number && *number > 0) {
      (location == 0 ? NearBus : FarBus) = *number;
      return true;
    }
    if (TKyObject::EnableUnknownValueMessages())
      KyMessageDlg(GetMsgText("PowerOb2", "KYS_Msg_Atransmissionlinemusthaveabusnumbersgreaterthanzer"), KyDlgError,
                   KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  if (fieldType == KyFieldTypeLineCircuit) {
    if (Window) Window->ClearUndo();
    // A refused circuit text keeps the old circuit, and the field still counts as handled.
    if (std::optional<std::string> circuit = PutDataCircuit(value)) Circuit = *circuit;
    return true;
  }
  if (Window) Window->ClearUndo();
  return TKyGaugeObject::PutDataText(fieldType, value, extraText, location);
}

void TLineGaugeObject::MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  // The base class finishes the drag first, so the overlap question is asked about the final
  // position.
  TKyGaugeObject::MouseUp(button, shift, px, py);
  if (IsEditMode()) VerifyOverlappingObject();
}

void TLineGaugeObject::VerifyOverlappingObject() {
  if (!ShouldVerifyOverlap()) return;
  // Without an answer that names a new branch, the keys and the link stay as they are.
  if (const std::optional<TBranchKeys> keys = AskBranchRelinkAfterDrop(*this, LinkedBranch(), NearBus, "KYS_Msg_ChangeLine:7")) {
    NearBus = keys->NearBus;
    FarBus = keys->FarBus;
    Circuit = keys->Circuit;
    // Changing the keys does not move the link by itself.
    LinkObject();
  }
}

int TLineGaugeObject::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  // While device limits are in use the stored limits are not the ones shown, so both limit fields
  // are refused with a reason.
  if (UseDeviceLimits && (fieldType == KyFieldTypeSOSHighLimit || fieldType == KyFieldTypeSOSLowLimit)) {
    reason = "Using current limit monitoring settings";
    return 0;
  }
  return TKyGaugeObject::CheckValidity(mode, fieldType, location, reason);
}

bool TLineGaugeObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != KyFieldTypeSOStyle)
    return TKyGaugeObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  return ToggleStyleName(*this, fieldType, Style, forceOn, forceOff, ask, yesCaption, text);
}

bool TLineGaugeObject::ReadRecord(TOnelineReader& reader) {
  if (!TKyGaugeObject::ReadRecord(reader)) return false;
  NearBus = reader.Int32();
  FarBus = reader.Int32();
  Circuit = ReadDeviceId(reader);
  // The style is the last byte of the record and is absent in older formats, which get the default
  // style without a read.
  Style = VersionCode >= OnelineVersionByIndex(KyLinePieStyleFormatIndex) ? reader.Byte() : KyPieStyleDefault;
  return !reader.Failed();
}

void TLineGaugeObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TKyGaugeObject::WriteToStream(writer, formatIndex);
  writer.Int32(NearBus);
  writer.Int32(FarBus);
  WriteDeviceId(writer, Circuit);
  if (formatIndex >= KyLinePieStyleFormatIndex) writer.Byte(Style);
}

bool TLineGaugeObject::LinkObject() {
  TTRLine* branch = FindCaseBranch(Case(), NearBus, FarBus, Circuit);
  SetLinkedObject(branch);
  return branch != nullptr;
}

void TLineGaugeObject::SetAnchorFromList() { AnchorToBranchSymbol(*this, NearBus, FarBus, Circuit); }

TTRLine* TLineGaugeObject::LinkedBranch() const { return dynamic_cast<TTRLine*>(GetLinkedObject()); }

std::uint8_t TLineGaugeObject::EffectiveStyle() const {
  const TPieChartOptions* options = WindowPieChartOptions(Window);
  // Without window options the fallback style handed to the resolver is KyPieStyleAmpMVA.
  return ResolvePieStyle(Style, options ? options->LineGaugeStyle : KyPieStyleAmpMVA);
}

std::optional<TBranchLoadingSnapshot> TLineGaugeObject::BranchLoading() const {
  const TTRLine* branch = LinkedBranch();
  if (!branch) return std::nullopt;
  const TPowerSystem* system = Case();
  // The near bus is passed along because the snapshot is taken as seen from that end of the
  // branch.
  return MakeBranchSnapshot(*branch, NearBus, system ? system->GetModelMode() : 0);
}

// Takes one snapshot of the branch for the whole draw. The base Draw asks for limits, value,
// labels and mark texts separately, and each goes through State, which then reuses this snapshot
// instead of reading the branch again.
void TLineGaugeObject::Draw(TKyCanvas& canvas, bool erase) {
  drawLoading_ = BranchLoading();
  drawing_ = true;
  TKyGaugeObject::Draw(canvas, erase);
  drawing_ = false;
  drawLoading_.reset();
}

// The result's Branch pointer refers either to the draw's snapshot or to the one the caller passes
// in, so the caller must keep its optional alive as long as it uses the state. This is why each
// caller declares a local one first.
TLineGaugeState TLineGaugeObject::State(std::optional<TBranchLoadingSnapshot>& snapshot) const {
  TLineGaugeState g;
  // The flag is tested apart from the snapshot: during a draw an empty snapshot means an unlinked
  // gauge, and the branch is not looked up again.
  if (drawing_) {
    if (drawLoading_) g.Branch = &*drawLoading_;
  } else if ((snapshot = BranchLoading())) {
    g.Branch = &*snapshot;
  }
  g.Style = EffectiveStyle();
  g.UseDeviceLimits = UseDeviceLimits;
  g.StoredLow = LowLimit;
  g.StoredHigh = HighLimit;
  g.DisplaySystemBase = GetDisplaySBase();
  const TPieChartOptions* options = WindowPieChartOptions(Window);
  g.ShowLimitingEnd = options && options->AlwaysUseLimitingFlow != 0;
  g.PercentDisplay = options && options->GaugesInPercent;
  g.KiloUnits = PowerUnitMultiplier() == 1000;
  return g;
}

double TLineGaugeObject::GetLowLimit() const {
  std::optional<TBranchLoadingSnapshot> s;
  return LineGaugeLowLimit(State(s));
}

double TLineGaugeObject::GetHighLimit() const {
  std::optional<TBranchLoadingSnapshot> s;
  return LineGaugeHighLimit(State(s));
}

std::optional<double> TLineGaugeObject::GaugeValue() const {
  std::optional<TBranchLoadingSnapshot> s;
  const TLineGaugeState g = State(s);
  if (!g.Branch) return std::nullopt;
  return LineGaugeScaleValue(g);
}

void TLineGaugeObject::ApplyDisplayFilters() {
  TKyGaugeObject::ApplyDisplayFilters();
  // In Edit mode the options never hide a gauge, so it can still be selected and changed.
  if (!Window || Window->IsEditMode()) return;
  const TPieChartOptions* options = WindowPieChartOptions(Window);
  std::optional<TBranchLoadingSnapshot> s;
  // This only ever adds hiding; a decision the base class made just before is not undone.
  const TLineGaugeState g = State(s);
  if (IsPieHiddenInRunMode({true, options ? options->ShowInRunMode : true, options && options->OnlyIfRelevant},
                           HasPieData(g.Branch, g.Style)))
    HiddenByFilter = true;
}

TKyGaugeObject::TGaugeLabels TLineGaugeObject::Labels() const {
  const TPieChartOptions* options = WindowPieChartOptions(Window);
  std::optional<TBranchLoadingSnapshot> s;
  const TLineGaugeState g = State(s);
  TGaugeLabels labels;
  // The limit label needs device limits as well as its option, the unit label only its option.
  // Missing options count as on.
  if (UseDeviceLimits && (!options || options->ShowLimitSetInHeader)) labels.Above = LineGaugeLimitLabel(g);
  if (!options || options->ShowStyleInFooter) labels.Below = LineGaugeUnitLabel(g);
  return labels;
}

std::vector<TKyGaugeObject::TMarkText> TLineGaugeObject::MarkTexts(const TGaugeScale& scale, double gaugeTop,
                                                                   double fontHeight) const {
  std::optional<TBranchLoadingSnapshot> s;
  const TLineGaugeState g = State(s);
  const double bottom = gaugeTop - DrawnHeight;
  // A scale without height cannot place a mark, so all marks then go to the bottom of the body.
  const bool flat = scale.Top <= scale.Bottom;
  const auto mark = [&](double v) { return flat ? bottom : GaugeMarkY(scale, gaugeTop, DrawnHeight, v); };
  double highY = mark(LineGaugeHighLimit(g));
  double lowY = mark(LineGaugeLowLimit(g));
  // The value text stays on the body and clear of the limit texts.
  double valueY = std::clamp(mark(g.Branch ? LineGaugeScaleValue(g) : 0.0), bottom, gaugeTop);
  // First the value is moved clear of the high limit. With a body from 60 to 100 and a font height
  // of 6, a high mark at 90 and a value at 92 move the value to 96. With marks at 97 and 98 the
  // value would reach 103, so it is held at 100 and the high text goes down to 94.
  if (valueY > highY && valueY - highY < fontHeight) {
    valueY = highY + fontHeight;
    if (valueY > gaugeTop) {
      valueY = gaugeTop;
      highY = gaugeTop - fontHeight;
    }
  } else if (valueY <= highY && highY - valueY < fontHeight) {
    valueY = highY - fontHeight;
  }
  // The low limit is checked second, on the value position left by the first step. In the same
  // body, a low mark at 62 and a value at 61 would put the value at 55, so it is held at 60 and
  // the low text goes up to 66.
  if (valueY >= lowY && valueY - lowY < fontHeight) {
    valueY = lowY + fontHeight;
  } else if (valueY < lowY && lowY - valueY < fontHeight) {
    valueY = lowY - fontHeight;
    if (valueY < bottom) {
      valueY = bottom;
      lowY = bottom + fontHeight;
    }
  }
  // The value text is present even for an unlinked gauge, while limit texts that come back empty
  // are dropped.
  std::vector<TMarkText> texts{{valueY, LineGaugeValueText(g)}};
  for (const auto& [y, text] : {std::pair{highY, LineGaugeLimitText(g, true)}, {lowY, LineGaugeLimitText(g, false)}})
    if (!text.empty()) texts.push_back({y, text});
  return texts;
}

void TLineGaugeObject::SetPokeRegion() {
  const TRegionUnits u = RegionUnits();
  XMIN = X;
  XMAX = std::max({X + 1.15 * u.Width + ValueLabelWidth * u.PerPixelX, X + LimitLabelWidth * u.PerPixelX,
                   X + UnitLabelWidth * u.PerPixelX});
  // Texts are centred on their marks and can reach past the ends of the body, so a full text
  // height is added above and below.
  YMAX = Y + ValueLabelHeight * u.PerPixelY;
  YMIN = Y - u.Height - (LimitLabelHeight + UnitLabelHeight + ValueLabelHeight) * u.PerPixelY;
}

bool TBusGauge::SetDisplayOptions(std::uint32_t /*shift*/) { return ShowCasePieOptions(*this); }
bool TLineGaugeObject::SetDisplayOptions(std::uint32_t /*shift*/) { return ShowCasePieOptions(*this); }

std::string TLineGaugeObject::DialogLimitText(bool high) const {
  std::optional<TBranchLoadingSnapshot> s;
  TLineGaugeState g = State(s);
  // State returns its own copy, so switching percent off here gives the dialog the limit in its
  // units without changing how the gauge is drawn.
  g.PercentDisplay = false;
  return TrimBlank(LineGaugeLimitText(g, high));
}

bool TLineGaugeObject::IsViolated() const {
  std::optional<TBranchLoadingSnapshot> s;
  const TLineGaugeState g = State(s);
  // An unlinked gauge is never violated; testing Branch first keeps LineGaugeViolated from being
  // called without a branch.
  return g.Branch && LineGaugeViolated(g);
}

}  // namespace ky
