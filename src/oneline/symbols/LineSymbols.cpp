#include "oneline/symbols/LineSymbols.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::int32_t kPolylineBodyFrom = OnelineVersionFromDate(1996, 1, 1);  // 35744
// Interface names: 13 bytes before 1998-02-25, 25 bytes up to 1999-04-26, then a counted
// text until the graphic object's record carries the name (2006-08-31).
constexpr std::int32_t kInterfaceLongNameFrom = 36543;
constexpr std::int32_t kInterfaceShortStringUntil = 36978;
constexpr std::int32_t kInterfaceNameInObjectFrom = 39711;
constexpr int kInterfaceCountedNameIndex = 2;
constexpr int kInterfaceNameInObjectIndex = 82;

constexpr std::uint32_t Bit(int kind) { return 1u << kind; }

std::uint32_t BranchKinds() {
  return static_cast<const TScreenObjectClass&>(TBranchObject::StaticClass()).FormatKinds();
}

std::string Trimmed(const std::string& text) {
  const auto b = text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The flow symbols of a line body from the window's display block, at the given base size.
void PrepareFlowBody(TLine& body, const TKyFlowDisplay& display, double baseSize, bool inService) {
  body.FlowSpacing = FlowSpacingOf(display);
  body.MaintainDensityAboveHighZoom = display.KeepDensityAboveReference != 0;
  body.FlowStartSize = static_cast<float>(baseSize);
  body.FlowEndSize = static_cast<float>(baseSize);
  body.HighZoomLevel = display.ScaleReferencePercent;
  body.MinimumSymbolPixels = inService ? display.MinimumSizePixels : 0;
}

template <class T>
void PutNative(std::vector<std::uint8_t>& out, T value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}
template <class T>
void PutBigEndian(std::vector<std::uint8_t>& out, T value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof value);
  if constexpr (std::endian::native == std::endian::little) std::reverse(bytes, bytes + sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// The body's part of both streams: the polyline's own Java or 3D record.
void PutBody(std::vector<std::uint8_t>& out, const TLine& body, bool java) {
  TKyMemoryStream record;
  if (java)
    body.WriteJavaStream(record);
  else
    body.Write3DStream(record);
  out.insert(out.end(), record.Bytes().begin(), record.Bytes().end());
}

}  // namespace

void TMultiLineGenericObject::ResetAnimatedFlowOffsets() {
  TBranchObject::ResetAnimatedFlowOffsets();
  if (LineBody) LineBody->ResetAnimatedFlowOffsets();
}

double WrapFlowPhase(double phase, double spacing) {
  if (!(spacing > 0)) return 0;
  double p = std::fmod(phase, spacing);
  if (p < 0) p += spacing;
  if (p >= spacing) p = 0;
  return p;
}

// ---- Branch symbols with vertices ----

const TKyObjectClass& TMultiLineGenericObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TMultiLineGenericObject";
        spec.Parent = &TBranchObject::StaticClass();
        return spec;
      }(),
      [] {
        // Every branch symbol drawn along vertices carries its body's vertex block and flow
        // arrows along those vertices.
        TScreenObjectClassSpec screen{BranchKinds(), nullptr, "DisplayBranch"};
        screen.CarriedSubData = {&TLine::StaticClass()};
        screen.HasFlowArrows = true;
        return screen;
      }());
  return cls;
}
const TKyObjectClass& TMultiLineGenericObject::Class() const { return StaticClass(); }

TMultiLineGenericObject::TMultiLineGenericObject(TNWin* window, double x, double y, std::int32_t fromBus,
                                                 std::int32_t toBus, const std::string& circuit,
                                                 std::unique_ptr<TLine> body, bool flowArrowsDisabled)
    : TBranchObject(window, KyObjectModeIdle, x, y, 0, 0, 1, 6, circuit, toBus, fromBus),
      FlowArrowsDisabled(flowArrowsDisabled) {
  if (body) {
    LineBody = std::move(body);
    for (std::size_t i = 0; i < LineBody->Layers.size(); ++i) SetLayer(static_cast<int>(i), LineBody->Layers[i]);
  } else {
    LineBody = std::make_unique<TLine>(window, KyObjectModeIdle, 0, Thickness, Color);
  }
  Anchored = true;
  FinishConstruction();
}

void TMultiLineGenericObject::SetLayer(int index, TScreenLayer* layer) {
  TBranchObject::SetLayer(index, layer);
  if (LineBody) LineBody->SetLayer(index, layer);
}

TMultiLineGenericObject::TMultiLineGenericObject(const TMultiLineGenericObject& source)
    : TBranchObject(source),
      InConstruction(true),
      TwoPointBody(source.TwoPointBody),
      PendingAutoInsertCBs(source.PendingAutoInsertCBs),
      PendingAutoInsertPies(source.PendingAutoInsertPies),
      FlowArrowsOnly(source.FlowArrowsOnly),
      SuppressFlowArrows(source.SuppressFlowArrows),
      FromBusRef(source.FromBusRef),
      ToBusRef(source.ToBusRef),
      FlowArrowsDisabled(false),
      CachedBranchKey(source.CachedBranchKey) {
  if (source.LineBody) {
    std::unique_ptr<TScreenObject> copy = source.LineBody->CreateCopy();
    LineBody.reset(static_cast<TLine*>(copy.release()));
    Anchored = source.LineBody->Anchored;
    AnchorObject = source.LineBody->AnchorObject;
    SecondAnchorObject = source.LineBody->SecondAnchorObject;
  }
  FinishConstruction();
}

TMultiLineGenericObject::~TMultiLineGenericObject() {
  // The anchors are kept by the body: they are let go while it is still there (the base's
  // destructor no longer sees it), so no anchor keeps this symbol in its list.
  ReleaseAnchored(true, false);
  DetachAnchors();
}

void TMultiLineGenericObject::FinishConstruction() {
  InConstruction = true;
  if (LineBody) {
    LineBody->SetOwnerSymbol(this);
    LineBody->CreateLinkSymbol();
    LineBody->FlowSpacing = FlowSymbolSpacing;
    LineBody->UpdateSizes();
    LineBody->Anchored = Anchored;
    LineBody->AnchorObject = AnchorObject;
    LineBody->SecondAnchorObject = SecondAnchorObject;
    LineBody->AnchoredList = AnchoredList;
  }
  InConstruction = false;
}

std::int64_t TMultiLineGenericObject::GetInstanceSize() const {
  return static_cast<std::int64_t>(sizeof(*this)) + (LineBody ? LineBody->GetInstanceSize() : 0);
}

std::unique_ptr<TScreenObject> TMultiLineGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TMultiLineGenericObject(*this));
}

TScreenObject* TMultiLineGenericObject::GetFormatSource() {
  if (InConstruction || !LineBody) return this;
  return LineBody.get();
}

std::uint32_t TMultiLineGenericObject::SupportedFormatKinds() const {
  return TBranchObject::SupportedFormatKinds() &
         ~(Bit(KyFormatFillColor) | Bit(KyFormatSize) | Bit(KyFormatWidth) | Bit(KyFormatOrientation));
}

bool TMultiLineGenericObject::ReadRecord(TOnelineReader& reader) {
  InConstruction = true;
  if (!TBranchObject::ReadRecord(reader)) return false;
  if (!TwoPointBody && VersionCode >= kPolylineBodyFrom) {
    auto body = std::make_unique<TLine>(Window, KyObjectModeIdle, 0, Thickness, Color);
    if (!body->ReadRecord(reader)) return false;
    LineBody = std::move(body);
    NoteOnelineHitChange();
  } else {
    auto body = std::make_unique<TLine>(Window, KyObjectModeIdle, 0, Thickness, Color);
    body->X = X;
    body->Y = Y;
    body->AddPoint(X, Y);
    if (TwoPointBody) {
      body->AddPoint(SecondX, SecondY);
    } else {
      const std::int16_t n = reader.Int16();
      if (n < 0 || !reader.CheckCount(n, 8, "relative vertices of a branch symbol")) {
        if (!reader.Failed()) reader.Fail("A branch symbol record holds a negative vertex count");
        return false;
      }
      // The steps add up in single precision, as the records were written.
      float px = static_cast<float>(X), py = static_cast<float>(Y);
      for (int i = 0; i < n; ++i) {
        px += reader.Single();
        py += reader.Single();
        body->AddPoint(px, py);
      }
    }
    LineBody = std::move(body);
    NoteOnelineHitChange();
  }
  if (reader.Failed()) return false;
  FromBusRef = nullptr;
  ToBusRef = nullptr;
  FinishConstruction();
  LineBody->SetPokeRegion();
  SetPokeRegion();
  return true;
}

void TMultiLineGenericObject::RefreshCachedBranchKey() {
  const TKyFormGeneric* window = GenericWindow();
  CachedBranchKey = window ? window->GetCachedBranchKey(*this) : 0;
}

void TMultiLineGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  RefreshCachedBranchKey();
  TBranchObject::WriteToStream(writer, formatIndex);
  if (LineBody) LineBody->WriteToStream(writer, formatIndex);
}

void TMultiLineGenericObject::WriteText(std::vector<std::string>& lines) const {
  TBranchObject::WriteText(lines);
  if (!LineBody) return;
  lines.push_back("ACLINE VERTICES FOLLOW");
  LineBody->WriteText(lines);
}

double TMultiLineGenericObject::GetX() const { return LineBody ? LineBody->GetX() : X; }
double TMultiLineGenericObject::GetY() const { return LineBody ? LineBody->GetY() : Y; }

bool TMultiLineGenericObject::ContainsPoint(double x, double y) const {
  return LineBody && LineBody->ContainsPoint(x, y);
}

THitBound TMultiLineGenericObject::HitBound() const {
  return LineBody ? LineBody->HitBound() : THitBound::Nowhere();
}

void TMultiLineGenericObject::MoveTo(bool redrawFollowers, bool force, double x, double y) {
  if (!LineBody) return;
  LineBody->MoveTo(redrawFollowers, force, x, y);
  SetPokeRegion();
}

void TMultiLineGenericObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (!LineBody) return;
  LineBody->MouseDown(button, shift, px, py);
  if (Mode == KyObjectModeResizing) SetPokeRegion();
}

void TMultiLineGenericObject::MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (LineBody) LineBody->MouseUp(button, shift, px, py);
  if (CapturesMouse && Window) Window->CaptureMouse(false);
  if (IsEditMode() && Mode != KyObjectModeResizing && !GetGroupOwner()) VerifyOverlappingObject();
}

void TMultiLineGenericObject::MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) {
  redraw = false;
  if (!LineBody) return;
  LineBody->MouseDrag(shift, px, py, redraw);
  SetPokeRegion();
}

void TMultiLineGenericObject::MouseMove(std::uint32_t shift, int px, int py) {
  if (!LineBody) return;
  if (CapturesMouse && Window && LineBody->IsDraggingVertex()) Window->CaptureMouse(true);
  LineBody->MouseMove(shift, px, py);
  SetPokeRegion();
}

std::vector<TOnelineHandleSquare> TMultiLineGenericObject::DrawSelectionHandles(bool erase, int n) {
  HandlesDrawn = !erase;
  return LineBody ? LineBody->DrawSelectionHandles(erase, n) : std::vector<TOnelineHandleSquare>{};
}

void TMultiLineGenericObject::ForEachStretchedY(const std::function<void(double&)>& visit) {
  TBranchObject::ForEachStretchedY(visit);
  if (LineBody) LineBody->ForEachStretchedY(visit);
}

void TMultiLineGenericObject::StretchedYChanged() {
  TBranchObject::StretchedYChanged();
  if (LineBody) LineBody->StretchedYChanged();
  SetPokeRegion();
}

void TMultiLineGenericObject::ApplyDisplayFilters() {
  TBranchObject::ApplyDisplayFilters();
  if (!LineBody) return;
  LineBody->HiddenByFilter = HiddenByFilter;
  LineBody->HighlightedByCondition = HighlightedByCondition;
}

void TMultiLineGenericObject::SetMode(int mode) {
  TBranchObject::SetMode(mode);
  if (LineBody) LineBody->SetMode(mode);
}

void TMultiLineGenericObject::SetPokeRegion() {
  if (!LineBody) return;
  LineBody->SetPokeRegion();
  XMIN = LineBody->XMIN;
  YMIN = LineBody->YMIN;
  XMAX = LineBody->XMAX;
  YMAX = LineBody->YMAX;
}

void TMultiLineGenericObject::UpdateSizes() {
  if (LineBody) LineBody->UpdateSizes();
  TBranchObject::UpdateSizes();
}

void TMultiLineGenericObject::AnchorMoved(TScreenObject* anchor, bool redraw, double dx, double dy) {
  if (!LineBody) return;
  LineBody->AnchorMoved(anchor, redraw, dx, dy);
  XMIN = LineBody->XMIN;
  YMIN = LineBody->YMIN;
  XMAX = LineBody->XMAX;
  YMAX = LineBody->YMAX;
}

std::vector<int> TMultiLineGenericObject::RemoveDuplicateVertices() {
  return LineBody ? LineBody->RemoveDuplicateVertices() : std::vector<int>{};
}

bool TMultiLineGenericObject::ReconnectEnds(bool check, bool apply) {
  const bool inherited = TBranchObject::ReconnectEnds() != 0;
  if (!check || !FromBusRef || !ToBusRef || !LineBody || LineBody->Vertices.empty()) return inherited;
  auto* a = dynamic_cast<TBusGenericObject*>(GetAnchorObject());
  auto* b = dynamic_cast<TBusGenericObject*>(GetSecondAnchorObject());
  if (!a || !b) return inherited;
  const auto busOf = [](const TBusGenericObject& bus) {
    TKyObject *from = nullptr, *to = nullptr, *third = nullptr;
    bus.GetTerminalBuses(from, to, third);
    return from;
  };
  const TLinePoint& first = LineBody->Vertices.front();
  const bool inA = a->ContainsPoint(first.X, first.Y);
  const bool inB = b->ContainsPoint(first.X, first.Y);
  if (inA == inB) return inherited;
  const TBusGenericObject& at = inA ? *a : *b;
  const TBusGenericObject& other = inA ? *b : *a;
  if (busOf(at) != ToBusRef || busOf(other) != FromBusRef) return inherited;
  if (apply) {
    std::swap(FromBusRef, ToBusRef);
    RefreshCachedBranchKey();
  }
  return true;
}

TScreenObject* TMultiLineGenericObject::NearestAnchorCandidate(const TLinePoint& point,
                                                              const std::vector<TScreenObject*>* candidates,
                                                              std::int32_t fromBus, std::int32_t toBus) const {
  const TKyFormGeneric* window = GenericWindow();
  if (!window) return nullptr;
  // The bus symbols of the two buses, then the substation symbols holding them; of equal
  // distances the earlier candidate wins.
  double best = KyNoSymbolDistance;
  TScreenObject* winner = nullptr;
  const auto consider = [&](TScreenObject* found, double d) {
    if (found && d < best) {
      best = d;
      winner = found;
    }
  };
  for (const std::int32_t bus : {fromBus, toBus}) {
    double d = KyNoSymbolDistance;
    TScreenObject* found = window->FindBusSymbolNear(bus, candidates, point.X, point.Y, d);
    consider(found, d);
  }
  for (const std::int32_t bus : {fromBus, toBus}) {
    double d = KyNoSymbolDistance;
    TScreenObject* found = window->FindSymbolHoldingBusNear(bus, candidates, point.X, point.Y, d);
    consider(found, d);
  }
  return winner;
}

void TMultiLineGenericObject::SetAnchorFromList() {
  DetachAnchors();
  if (!GenericWindow() || !LineBody || LineBody->Vertices.empty()) return;
  TScreenObject* first = NearestAnchorCandidate(LineBody->Vertices.front(), nullptr, FromBus, ToBus);
  TScreenObject* second = NearestAnchorCandidate(LineBody->Vertices.back(), nullptr, FromBus, ToBus);
  if (first) AttachToAnchor(first, true);
  if (second) AttachToSecondAnchor(second);
}

void TMultiLineGenericObject::FindAndSetAnchorFromShortList() {
  DetachAnchors();
  if (!FromBusRef || !ToBusRef || !GenericWindow() || !LineBody || LineBody->Vertices.empty()) return;
  std::int32_t from = FromBus, to = ToBus;
  const std::int32_t linkedFrom = GetLinkedFromBusNumber();
  if (linkedFrom != 0 && linkedFrom != FromBus) std::swap(from, to);
  // The display objects a record lists, those of this window only.
  const auto shortList = [this](const TKyObject& record) {
    std::vector<TScreenObject*> list;
    if (const auto* displays = record.LinkedDisplays())
      for (IKyLinkedDisplay* display : *displays)
        if (auto* object = dynamic_cast<TScreenObject*>(display); object && object->Window == Window)
          list.push_back(object);
    return list;
  };
  const std::vector<TScreenObject*> atFirst = shortList(*FromBusRef);
  const std::vector<TScreenObject*> atLast = shortList(*ToBusRef);
  TScreenObject* first = NearestAnchorCandidate(LineBody->Vertices.front(), &atFirst, from, to);
  TScreenObject* second = NearestAnchorCandidate(LineBody->Vertices.back(), &atLast, from, to);
  if (first) AttachToAnchor(first, true);
  if (second) AttachToSecondAnchor(second);
}

namespace {

// A window whose positions are map coordinates of a projection.
bool IsGeographicWindow(const TNWin* window) { return window && window->MapProjection != 3; }

// The map point of the geographic window as latitude and longitude; false when it does not
// convert.
bool MapPointToLatLon(const TNWin& window, double x, double y, double& lat, double& lon) {
  return MapXYToLatLon(lat, lon, window.MapProjection, x, y) && std::isfinite(lat) && std::isfinite(lon);
}

}  // namespace

bool TMultiLineGenericObject::BodyPositionField(std::uint16_t fieldType, double& value) const {
  if (!LineBody) return false;
  const double x = LineBody->GetX(), y = LineBody->GetY();
  if (!IsGeographicWindow(Window)) {
    value = fieldType == KyFieldTypeSOX ? x : y;
    return true;
  }
  double lat = 0, lon = 0;
  if (!MapPointToLatLon(*Window, x, y, lat, lon)) return false;
  value = fieldType == KyFieldTypeSOX ? lon : lat;
  return true;
}

bool TMultiLineGenericObject::GoTo(double x, double y, int px, int py) {
  bool atStart = false;
  if (!Window || !DrawnMark || !LineBody || !LineBody->HitLinkSymbol(x, y, atStart)) return false;
  const std::string description = GetEndDescription(atStart ? 0 : 1);
  if (description.empty()) return false;
  Window->SetCursor(TOnelineCursor::HandPoint);
  Window->ShowHintAt(u"Go to: \n" + UTF8ToWide(description), px, py);
  return true;
}

std::string TMultiLineGenericObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                    std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeSOX || fieldType == KyFieldTypeSOY) {
    double v = 0;
    return BodyPositionField(fieldType, v) ? FormatRealStr(width, decimals, v) : std::string();
  }
  return TBranchObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

long double TMultiLineGenericObject::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                                bool& valid) const {
  if (fieldType == KyFieldTypeSOX || fieldType == KyFieldTypeSOY) {
    double v = 0;
    valid = BodyPositionField(fieldType, v);
    return valid ? v : 0;
  }
  return TBranchObject::SGGetValue(fieldType, location, mode, valid);
}

bool TMultiLineGenericObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                          const std::string& extraText, int location) {
  if (fieldType != KyFieldTypeSOX && fieldType != KyFieldTypeSOY)
    return TBranchObject::PutDataText(fieldType, value, extraText, location);
  if (!LineBody) return false;
  if (Window) Window->ClearUndo();
  double x = LineBody->GetX(), y = LineBody->GetY();
  if (IsGeographicWindow(Window)) {
    double lat = 0, lon = 0;
    if (!MapPointToLatLon(*Window, x, y, lat, lon)) return false;
    if (fieldType == KyFieldTypeSOX)
      lon = ShortStrToRealDef(value, lon);
    else
      lat = ShortStrToRealDef(value, lat);
    double nx = 0, ny = 0;
    if (!LatLonToMapXY(nx, ny, Window->MapProjection, lat, lon) || !std::isfinite(nx) || !std::isfinite(ny))
      return true;
    x = nx;
    y = ny;
  } else if (fieldType == KyFieldTypeSOX) {
    x = ShortStrToRealDef(value, x);
  } else {
    y = ShortStrToRealDef(value, y);
  }
  MoveTo(false, false, x, y);
  return true;
}

// ---- Transmission lines ----

const TKyObjectClass& TTransmissionLineGenericObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TTransmissionLineGenericObject";
        spec.Parent = &TMultiLineGenericObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{BranchKinds(), nullptr, "DisplayBranch"});
  return cls;
}
const TKyObjectClass& TTransmissionLineGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TTransmissionLineGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TTransmissionLineGenericObject(*this));
}

void TTransmissionLineGenericObject::SetLineColors(std::int32_t color, std::int32_t secondColor) {
  if (!LineBody) return;
  LineBody->Color = color;
  LineBody->SecondColor = secondColor;
  LineBody->SplitVertex = -1;
}

TKyBranchFlowInputs TTransmissionLineGenericObject::FlowInputs(std::int16_t quantity) const {
  const TKyFormGeneric& w = *GenericWindow();
  TKyBranchFlowInputs in;
  in.HasRecord = GetLinkedObject() != nullptr;
  in.Quantity = quantity;
  in.Percent = w.Display.FlowParameter == 1;
  in.Show = w.Display.ShowAnimatedFlows;
  in.Animate = w.Display.Animate != 0;
  in.SpeedByFlow = w.Display.SpeedByFlow != 0;
  in.ShowCounterFlow = w.UsesNegativePTDFColor();
  in.CounterFlowColor = w.GetNegativePTDFColor();
  in.QuantityColor = w.GetSymbolFillColor(quantity);
  in.Reference = quantity == KyFlowQuantityCustom ? w.Display.CustomQuantityDivisor : w.Display.MaxFlowBranches;
  in.Spacing = LineBody ? LineBody->FlowSpacing : 0;
  in.SpeedFactor = w.GetAnimationSpeedFactor();
  in.FaultPhase = w.GetFaultPhaseShown();
  in.Speed = w.AnimationSpeed();
  in.FromAtStart = IsFromEndAtStart();
  in.PowerUnit = w.GetPowerUnitFactor();
  in.Value = [this](std::uint16_t field, int location) { return GetRecordValue(field, location); };
  return in;
}

TKyBranchFlowResult TTransmissionLineGenericObject::ComputeBranchFlowArrows(const TKyBranchFlowInputs& in) {
  TKyBranchFlowResult r;
  const auto value = [&](std::uint16_t field, int location) { return in.Value ? in.Value(field, location) : 0.0; };
  const int startEnd = in.FromAtStart ? 0 : 1;
  const int otherEnd = 1 - startEnd;
  const double unit = in.PowerUnit != 0 ? in.PowerUnit : 1;
  const double limit = value(KyFieldLineLimMVA, 0) / unit;
  double from = 0, to = 0;
  if (in.FaultPhase != 0) {
    const int p = in.FaultPhase == 3 ? 2 : (in.FaultPhase == 4 ? 3 : 1);
    from = value(KyFieldLineFaultPUAmps, in.FromAtStart ? 2 * p - 2 : 2 * p - 1);
    to = -value(KyFieldLineFaultPUAmps, in.FromAtStart ? 2 * p - 1 : 2 * p - 2);
  } else if (in.Quantity == KyFlowQuantityPTDF) {
    from = value(KyFieldLinePTDF, startEnd) / 100 * in.Reference;
    to = -value(KyFieldLinePTDF, otherEnd) / 100 * in.Reference;
    if (in.ShowCounterFlow && from * (value(KyFieldLineMW, startEnd) / unit) < 0) r.CounterFlow = true;
  } else if (in.Quantity == KyFlowQuantityCustom) {
    from = in.CustomAtFromBus ? value(KyFieldCustomSingle, 0) : -value(KyFieldCustomSingle, 0);
    to = from;
  } else {
    const std::uint16_t field = in.Quantity == KyFlowQuantityMvar ? KyFieldLineMVR : KyFieldLineMW;
    from = value(field, startEnd) / unit;
    to = -value(field, otherEnd) / unit;
    if (in.Percent) {
      from = limit > 0 ? in.Reference * from / limit : 0;
      to = limit > 0 ? in.Reference * to / limit : 0;
    }
  }
  if (in.QuantityColor != -1) {
    r.FillColor = in.QuantityColor;
    if (limit != 0 && in.Quantity != KyFlowQuantityPTDF && in.Quantity != KyFlowQuantityMvar &&
        in.Quantity != KyFlowQuantityCustom && std::abs(value(KyFieldLineMaxPercent, 0)) >= 100.5)
      r.FillColor = KyOverloadArrowColor;
    if (r.CounterFlow) r.FillColor = in.CounterFlowColor;
  }
  const double reference = in.Reference != 0 ? in.Reference : 1;
  const double mean = (std::abs(from) + std::abs(to)) / 2 / reference * in.Speed;
  r.FromFlow = Clamp(from, -2 * reference, 2 * reference) / reference;
  r.ToFlow = Clamp(to, -2 * reference, 2 * reference) / reference;
  if (in.Animate && in.Show != 2) r.Step = FlowStep(mean, in.Speed, in.Spacing, in.SpeedFactor, in.SpeedByFlow);
  return r;
}

void TTransmissionLineGenericObject::PrepareBody(double baseSize) {
  PrepareFlowBody(*LineBody, GenericWindow()->Display, baseSize, IsInService());
}

void TTransmissionLineGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  HelpContext = KyHelpLine;
  const TKyFormGeneric* window = GenericWindow();
  if (!LineBody || !window) return;
  const TKyFlowDisplay& display = window->Display;
  const double size = display.Size;
  PrepareBody(std::sqrt(9 * size / 10));
  const std::int16_t quantity = window->FlowQuantity();
  // Conditional formatting may show flows the window does not, in its own colours, or hide
  // them.
  std::int32_t cdfPrimary = 0, cdfSecondary = 0;
  const bool cdfShows = GetCDFFlowColors(cdfPrimary, cdfSecondary);
  const bool flowsOn = GetLinkedObject() && !IsEditMode() &&
                       ((display.OnBranches != 0 && display.ShowAnimatedFlows > 0) || cdfShows) &&
                       !GetCDFHideFlows() && !FlowArrowsDisabled && FromBusRef;
  TKyBranchFlowResult first, second;
  const bool twoQuantities = quantity == 3 || quantity == 4;
  if (flowsOn) {
    first = ComputeBranchFlowArrows(FlowInputs(quantity));
    LineBody->ArrowFillColor = first.FillColor;
    if (int fill = -1; ConditionalFormatAttribute(TKyFormatAttribute::FillColor, fill))
      LineBody->ArrowFillColor = fill;
    if (window->GetFaultPhaseShown() == 0 && twoQuantities)
      second = ComputeBranchFlowArrows(FlowInputs(quantity == 3 ? KyFlowQuantityMvar : KyFlowQuantityPTDF));
  }
  const bool inService = IsInService();
  const auto endSizes = [&](const TKyBranchFlowResult& flows, bool ptdf, float& a, float& b) {
    if (display.SizeByFlow) {
      a = static_cast<float>(4 * std::sqrt(std::abs(flows.FromFlow) * size / 10));
      b = static_cast<float>(4 * std::sqrt(std::abs(flows.ToFlow) * size / 10));
    } else if (inService) {
      a = b = static_cast<float>(std::sqrt(9 * size / 10) * (ptdf ? 0.38 : 1.0));
    } else {
      a = b = 0;
    }
    if (flows.FromFlow < 0) a = -a;
    if (flows.ToFlow < 0) b = -b;
  };
  endSizes(first, quantity == KyFlowQuantityPTDF, LineBody->FlowStartSize, LineBody->FlowEndSize);
  if (!inService && !display.SizeByFlow) second = {};
  const double spacing = LineBody->FlowSpacing;
  if (spacing > 0 && !SuppressFlowArrows && window->TakeFlowStep(LineBody->PhaseFrame)) {
    LineBody->FirstPhase = static_cast<float>(WrapFlowPhase(LineBody->FirstPhase + first.Step, spacing));
    LineBody->SecondPhase = static_cast<float>(WrapFlowPhase(LineBody->SecondPhase + second.Step, spacing));
  }
  LineBody->FlowKind = flowsOn ? display.SymbolKind : std::int16_t{KyFlowNone};
  if (LineBody->DrawEnabled) {
    LineBody->Color = GetDisplayColor();
    if (!erase && GetLinkedObject() && !inService && window->DrawsOutOfServiceDotted()) {
      LineBody->PenStyle = KyPenDot;
    } else {
      LineBody->PenStyle = static_cast<std::uint8_t>(GetDisplayPenStyle());
      LineBody->Thickness = static_cast<std::int16_t>(GetDisplayThickness());
    }
  }
  if (!FlowArrowsOnly) {
    const std::int16_t kind = LineBody->FlowKind;
    if (SuppressFlowArrows) LineBody->FlowKind = KyFlowNone;
    LineBody->UnlinkedHighlight = window->IsEditMode() && !HasValidLink();
    SetLineColors(GetDisplayColor(), GetDisplaySecondColor());
    if (cdfShows) LineBody->ArrowFillColor = cdfPrimary;
    LineBody->Draw(canvas, erase);
    LineBody->UnlinkedHighlight = false;
    LineBody->FlowKind = kind;
  } else if (!SuppressFlowArrows && LineBody->FlowKind > 0 && spacing > 0) {
    if (cdfShows) LineBody->ArrowFillColor = cdfPrimary;
    LineBody->DrawFlowSymbols(canvas, LineBody->FirstPhase);
  }
  if (!SuppressFlowArrows && LineBody->FlowKind != 0 && window->GetFaultPhaseShown() == 0 && twoQuantities &&
      !erase) {
    endSizes(second, quantity == 4, LineBody->FlowStartSize, LineBody->FlowEndSize);
    LineBody->ArrowFillColor = cdfShows ? cdfSecondary : second.FillColor;
    LineBody->DrawFlowSymbols(canvas, LineBody->SecondPhase);
  }
}

void TTransmissionLineGenericObject::EndEdit() {
  if (Mode != KyObjectModeResizing) {
    TMultiLineGenericObject::EndEdit();
    return;
  }
  if (LineBody) LineBody->EndEdit();
  MousePressed = false;
  if (FromBus == 0 && ToBus == 0) {
    ConnectEnds();
    PendingAutoInsertCBs = true;
    PendingAutoInsertPies = true;
  }
  Mode = KyObjectModeIdle;
}

void TTransmissionLineGenericObject::ConnectEnds() {
  TKyFormGeneric* window = GenericWindow();
  if (!window || !LineBody || LineBody->Vertices.empty()) return;
  const auto nearest = [&](const TLinePoint& p) {
    double db = 0, ds = 0;
    TKyObject* bus = window->FindNearestBus(p.X, p.Y, db);
    TKyObject* sub = window->FindNearestSubstation(p.X, p.Y, ds);
    return sub && (!bus || ds < db) ? sub : bus;
  };
  TKyObject* from = nearest(LineBody->Vertices.front());
  TKyObject* to = nearest(LineBody->Vertices.back());
  if (from == to) to = nullptr;
  if (!IsMSLine()) window->AssignBranchEnds(*this, from, to);
  FromBusRef = from ? window->ResolveBusReference(from, FromBus, ToBus) : nullptr;
  ToBusRef = to ? window->ResolveBusReference(to, FromBus, ToBus) : nullptr;
}

// ---- AC lines ----

namespace {

enum class LineSymbolsTextKind { Caption, Header, Description };

// The display text of "DisplayBranch" under a key, or the fall-back when none is stored.
std::u16string LineSymbolsBranchText(LineSymbolsTextKind kind, std::string_view key, std::u16string fallback) {
  std::u16string text;
  std::u16string_view missing;
  switch (kind) {
    case LineSymbolsTextKind::Caption: text = GetDisplayFieldCaption("DisplayBranch", key); missing = u"DFL::"; break;
    case LineSymbolsTextKind::Header: text = GetDisplayFieldHeader("DisplayBranch", key); missing = u"DHD::"; break;
    case LineSymbolsTextKind::Description:
      text = GetDisplayFieldDescription("DisplayBranch", key);
      missing = u"DDS::";
      break;
  }
  return text.empty() || text.starts_with(missing) ? fallback : text;
}

bool LineSymbolsIsKeyField(std::uint16_t fieldType) {
  return fieldType == KyFieldBusNum || fieldType == KyFieldBusNameNomVolt || fieldType == KyFieldLineCircuit;
}

int LineSymbolsHighestKeyLocation(std::uint16_t fieldType) { return fieldType == KyFieldLineCircuit ? 0 : 1; }

// The text of a key field: the variable's own text, and for the bus fields that of the end.
std::u16string LineSymbolsKeyText(LineSymbolsTextKind kind, std::uint16_t fieldType, int location) {
  std::u16string text = LineSymbolsBranchText(kind, KyObjectFieldVariableName(fieldType, 0), FieldTypeCaption(fieldType));
  if (fieldType == KyFieldLineCircuit) return text;
  const bool from = location == 0;
  return text + LineSymbolsBranchText(kind, from ? "AtFromBus" : "AtToBus", from ? u" at From Bus" : u" at To Bus");
}

}  // namespace

std::u16string TACLineSymbolClass::SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                                   const IKyObjectDataModel* model) const {
  if (!LineSymbolsIsKeyField(fieldType))
    return TScreenObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  highestLocation = LineSymbolsHighestKeyLocation(fieldType);
  if (location < 0 || location > highestLocation) return {};
  return LineSymbolsKeyText(LineSymbolsTextKind::Caption, fieldType, location);
}

std::u16string TACLineSymbolClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                  const IKyObjectDataModel* model) const {
  if (!LineSymbolsIsKeyField(fieldType)) return TScreenObjectClass::SGGetColHeader(fieldType, location, model);
  return LineSymbolsKeyText(LineSymbolsTextKind::Header, fieldType, location);
}

std::u16string TACLineSymbolClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  if (!LineSymbolsIsKeyField(fieldType)) return TScreenObjectClass::sgGetFieldDescription(fieldType, location);
  if (location < 0 || location > LineSymbolsHighestKeyLocation(fieldType)) return {};
  return LineSymbolsKeyText(LineSymbolsTextKind::Description, fieldType, location);
}

const TKyObjectClass& TACLineGenericObject::StaticClass() {
  static const TACLineSymbolClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TACLineGenericObject";
        spec.Parent = &TTransmissionLineGenericObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{BranchKinds(), nullptr, "DisplayBranch"});
  return cls;
}
const TKyObjectClass& TACLineGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TACLineGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TACLineGenericObject(*this));
}

std::string TACLineGenericObject::LinkErrorMessage() const {
  return "Link error for line/transformer from " + std::to_string(FromBus) + " to " + std::to_string(ToBus) +
         " circuit " + Circuit + " not found - deleted!";
}

void TACLineGenericObject::FindAndSetAnchorFromShortList() {
  TKyFormGeneric* window = GenericWindow();
  if (window && GetLinkedObject() && (!FromBusRef || !ToBusRef)) window->LinkBranchEnds(*this);
  TTransmissionLineGenericObject::FindAndSetAnchorFromShortList();
}

bool TACLineGenericObject::LinkObject() {
  const bool linked = TBranchObject::LinkObject();
  if (TKyFormGeneric* window = GenericWindow(); window && !window->Relinking) window->LinkBranchEnds(*this);
  return linked;
}

bool TACLineGenericObject::DeleteLinkedRecord() {
  TKyFormGeneric* window = GenericWindow();
  return window && window->DeleteBranchRecord(*this);
}

void TACLineGenericObject::VerifyOverlappingObject() {
  if (TKyFormGeneric* window = GenericWindow()) window->VerifyBranchEnds(*this);
}

void TACLineGenericObject::AddFields(const TDDAnaTypeList& list, bool drawNow) {
  if (TKyFormGeneric* window = GenericWindow()) window->AddBranchFields(*this, list, drawNow);
}

bool TACLineGenericObject::PointAt(double fraction, double& x, double& y) const {
  if (!LineBody) return false;
  double dx = 0, dy = 0;
  LineBody->GetPointAtFraction(fraction, x, y, dx, dy);
  return true;
}

void TACLineGenericObject::InsertAtEnds(double fromFraction, double toFraction, double size, bool switches) {
  TKyFormGeneric* window = GenericWindow();
  if (!window || !GetLinkedObject() || !LineBody) return;
  if (!(size > 0)) size = window->GetDefaultBreakerSize(*this);
  if (!(size > 0)) return;
  const double length = LineBody->GetLength();
  for (int end = 0; end < 2; ++end) {
    double f = end == 0 ? fromFraction : toFraction;
    if (f < 0) {
      f = length > 0 ? 2 * size / length : 2.0;
      if (end == 1) f = 1 - f;
    }
    double x = 0, y = 0;
    if (!(f > 0 && f <= 1) || !PointAt(f, x, y)) continue;
    if (switches)
      window->InsertSwitch(*this, x, y, size, end == 1);
    else
      window->InsertBreaker(*this, x, y, size);
  }
}

void TACLineGenericObject::AutoInsertCBs(double fromFraction, double toFraction, double size) {
  InsertAtEnds(fromFraction, toFraction, size, false);
}

void TACLineGenericObject::AutoInsertSwitches(double fromFraction, double toFraction, double size) {
  InsertAtEnds(fromFraction, toFraction, size, true);
}

void TACLineGenericObject::InsertPendingBreakersAndPies() {
  if (PendingAutoInsertCBs) AutoInsertCBs(-1, -1, 0);
  if (PendingAutoInsertPies) AutoInsertPies(0.5, 0);
  PendingAutoInsertCBs = PendingAutoInsertPies = false;
}

void TACLineGenericObject::AutoInsertPies(double fraction, double size) {
  TKyFormGeneric* window = GenericWindow();
  if (!window) return;
  if (!(size > 0)) size = window->GetDefaultPieSize(*this);
  double x = 0, y = 0;
  if (size > 0 && PointAt(fraction, x, y)) window->InsertBranchPie(*this, x, y, size);
}

void TACLineGenericObject::StartEndValues(float& mw, float& mvar, float& limit) const {
  mw = mvar = limit = 0;
  const TKyFormGeneric* window = GenericWindow();
  if (!GetLinkedObject() || !FromBusRef || !window) return;
  const int end = IsFromEndAtStart() ? 0 : 1;
  const double unit = window->GetPowerUnitFactor();
  mw = static_cast<float>(GetRecordValue(KyFieldLineMW, end) / unit);
  mvar = static_cast<float>(GetRecordValue(KyFieldLineMVR, end) / unit);
  limit = static_cast<float>(GetRecordValue(KyFieldLineLimMVA, 0) / unit);
}

void TACLineGenericObject::WriteJavaStream(std::vector<std::uint8_t>& out, int version) const {
  if (!LineBody) return;
  PutBody(out, *LineBody, true);
  if (version >= 1) {
    if (GetLinkedObject()) {
      PutBigEndian(out, FromBus);
      PutBigEndian(out, ToBus);
      out.push_back(static_cast<std::uint8_t>(Circuit.size()));
      for (const char c : Circuit) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) - 128));
    } else {
      PutBigEndian(out, std::int32_t{0});
    }
  }
  float mw = 0, mvar = 0, limit = 0;
  StartEndValues(mw, mvar, limit);
  PutBigEndian(out, mw);
  PutBigEndian(out, mvar);
  PutBigEndian(out, limit);
}

void TACLineGenericObject::Write3DStream(std::vector<std::uint8_t>& out, int /*version*/) const {
  if (!LineBody) return;
  PutBody(out, *LineBody, false);
  if (!GetLinkedObject()) {
    PutNative(out, std::int32_t{0});
    return;
  }
  PutNative(out, FromBus);
  PutNative(out, ToBus);
  PutNative(out, static_cast<std::int16_t>(Circuit.size()));
  out.insert(out.end(), Circuit.begin(), Circuit.end());
  float mw = 0, mvar = 0, limit = 0;
  StartEndValues(mw, mvar, limit);
  PutNative(out, mw);
  PutNative(out, mvar);
  PutNative(out, limit);
}

std::string TACLineGenericObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                 std::uint8_t decimals, int reserved) const {
  if (std::string key; KeyFieldText(fieldType, location, key)) return key;
  // The name and voltage of the bus at either end, as the linked record gives them.
  if (fieldType == KyFieldBusNameNomVolt) {
    const TKyObject* record = GetLinkedObject();
    return record && (location == 0 || location == 1) ? record->SGGetField(fieldType, location, width, decimals)
                                                      : std::string();
  }
  return TTransmissionLineGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

int TACLineGenericObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldBusNum || fieldType == KyFieldLineCircuit) return KyAuthorityNever;
  return TTransmissionLineGenericObject::EnterAuthorityLevel(fieldType, location);
}

bool TACLineGenericObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                       const std::string& extraText, int location) {
  bool handled = false;
  const bool taken = PutKeyField(fieldType, value, location, handled);
  if (handled) return taken;
  return TTransmissionLineGenericObject::PutDataText(fieldType, value, extraText, location);
}

// ---- DC lines ----

const TKyObjectClass& TDCLineGenericObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TDCLineGenericObject";
        spec.Parent = &TTransmissionLineGenericObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{BranchKinds(), nullptr, "DisplayDCTransmissionLine"});
  return cls;
}
const TKyObjectClass& TDCLineGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TDCLineGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TDCLineGenericObject(*this));
}

std::string TDCLineGenericObject::whoAmI(int style, int width) const { return LinkedObjectWhoAmI(style, width); }

TDCLineGenericObject::TDCArrows TDCLineGenericObject::ComputeArrows() const {
  TDCArrows a;
  const TKyFormGeneric* window = GenericWindow();
  if (!window || !LineBody) return a;
  const TKyFlowDisplay& d = window->Display;
  const std::int16_t q = window->FlowQuantity();
  if (!GetLinkedObject() || IsEditMode() || !FromBusRef || d.ShowAnimatedFlows <= 0) return a;
  if (q != 0 && q != 3 && q != 4) return a;
  a.Active = true;
  const int startEnd = IsFromEndAtStart() ? 0 : 1;
  const double unit = window->GetPowerUnitFactor();
  const std::uint16_t field = q == 4 ? KyFieldDCLMVR : KyFieldDCLMW;
  a.From = GetRecordValue(field, startEnd) / unit;
  a.To = -GetRecordValue(field, 1 - startEnd) / unit;
  const double reference = d.MaxFlowBranches != 0 ? d.MaxFlowBranches : 1;
  const double speed = window->AnimationSpeed();
  const double spacing = LineBody->FlowSpacing;
  if (d.Animate && d.ShowAnimatedFlows == 1) {
    const double k = spacing * window->GetAnimationSpeedFactor();
    a.StepFrom = std::abs(Clamp(speed * a.From / reference, -speed, speed) * k);
    a.StepTo = std::abs(Clamp(speed * a.To / reference, -speed, speed) * k);
  }
  a.SizeFrom = 4 * std::sqrt(std::abs(a.From / reference) * d.Size / 10);
  a.SizeTo = 4 * std::sqrt(std::abs(a.To / reference) * d.Size / 10);
  return a;
}

void TDCLineGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  HelpContext = 134;
  const TKyFormGeneric* window = GenericWindow();
  if (!LineBody || !window) return;
  const TKyFlowDisplay& d = window->Display;
  PrepareBody(std::sqrt(9 * d.Size / 10));
  const std::int16_t q = window->FlowQuantity();
  const bool shown = GetLinkedObject() && !IsEditMode() && FromBusRef && d.ShowAnimatedFlows > 0;
  if (shown && (q == KyFlowQuantityPTDF || q == KyFlowQuantityMvar)) {
    LineBody->FlowStartSize = LineBody->FlowEndSize = 0;
    LineBody->FirstPhase = 0;
  } else if (const TDCArrows a = ComputeArrows(); a.Active) {
    if (d.SizeByFlow) {
      LineBody->FlowStartSize = static_cast<float>(a.SizeFrom);
      LineBody->FlowEndSize = static_cast<float>(a.SizeTo);
    }
    if (a.From < 0) LineBody->FlowStartSize = -std::abs(LineBody->FlowStartSize);
    if (a.To < 0) LineBody->FlowEndSize = -std::abs(LineBody->FlowEndSize);
    LineBody->FirstPhase = static_cast<float>(
        WrapFlowPhase((a.StepFrom + a.StepTo) / 2 + LineBody->FirstPhase, LineBody->FlowSpacing));
  }
  LineBody->ArrowFillColor = d.UseFillColors ? d.MWFillColor : -1;
  LineBody->FlowKind = shown ? d.SymbolKind : std::int16_t{KyFlowNone};
  if (LineBody->DrawEnabled) {
    LineBody->Color = GetDisplayColor();
    if (!erase && !IsInService() && window->DrawsOutOfServiceDotted()) {
      LineBody->PenStyle = KyPenDot;
    } else {
      LineBody->PenStyle = static_cast<std::uint8_t>(GetDisplayPenStyle());
      LineBody->Thickness = static_cast<std::int16_t>(GetDisplayThickness());
    }
    LineBody->Draw(canvas, erase);
  }
}

void TDCLineGenericObject::ComputeDCLineFlowArrow(double& baseSize, double& phase, double& flow) const {
  const TKyFormGeneric* window = GenericWindow();
  baseSize = phase = flow = 0;
  if (!window || !LineBody) return;
  const TDCArrows a = ComputeArrows();
  baseSize = window->Display.SizeByFlow ? a.SizeFrom : std::sqrt(9 * window->Display.Size / 10);
  flow = a.From;
  phase = WrapFlowPhase(LineBody->FirstPhase + (a.StepFrom + a.StepTo) / 2, LineBody->FlowSpacing);
}

// ---- Multi-section lines ----

const TKyObjectClass& TMSLineGenericObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TMSLineGenericObject";
        spec.Parent = &TTransmissionLineGenericObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{BranchKinds(), nullptr, "DisplayMultiSectionLine"});
  return cls;
}
const TKyObjectClass& TMSLineGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TMSLineGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TMSLineGenericObject(*this));
}

std::uint32_t TMSLineGenericObject::SupportedFormatKinds() const {
  return TTransmissionLineGenericObject::SupportedFormatKinds() | Bit(KyFormatWidth);
}

bool TMSLineGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TTransmissionLineGenericObject::ReadRecord(reader)) return false;
  SectionCount = reader.Int32();
  ShowSections = reader.Byte() != 0;
  ShowSectionDevices = reader.Byte() != 0;
  SectionsAtVertices = reader.Byte() != 0;
  DeviceGap = reader.Single();
  FirstSectionVertex = reader.Int32();
  return !reader.Failed();
}

void TMSLineGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TTransmissionLineGenericObject::WriteToStream(writer, formatIndex);
  writer.Int32(SectionCount);
  writer.Byte(ShowSections ? 1 : 0);
  writer.Byte(ShowSectionDevices ? 1 : 0);
  writer.Byte(SectionsAtVertices ? 1 : 0);
  writer.Single(DeviceGap);
  writer.Int32(FirstSectionVertex);
}

void TMSLineGenericObject::SetPokeRegion() {
  TTransmissionLineGenericObject::SetPokeRegion();
  const double half = GetScaledWidth() / 2;
  XMIN -= half;
  YMIN -= half;
  XMAX += half;
  YMAX += half;
}

void TMSLineGenericObject::GetSectionDevice(int /*section*/, int& kind, int& style, bool& flag1, bool& flag2) const {
  kind = 0;
  style = 2;
  flag1 = flag2 = false;
}

namespace {

// The point at a distance along the polyline and the direction of its segment there.
void PointAtDistance(const TLine& body, double distance, double& x, double& y, double& angle) {
  const auto& v = body.Vertices;
  x = v.front().X;
  y = v.front().Y;
  angle = 0;
  double rest = distance;
  for (std::size_t i = 1; i < v.size(); ++i) {
    const double seg = std::hypot(v[i].X - v[i - 1].X, v[i].Y - v[i - 1].Y);
    angle = std::atan2(v[i].Y - v[i - 1].Y, v[i].X - v[i - 1].X);
    if (rest <= seg || i + 1 == v.size()) {
      const double t = seg > 0 ? std::min(rest / seg, 1.0) : 0;
      x = v[i - 1].X + (v[i].X - v[i - 1].X) * t;
      y = v[i - 1].Y + (v[i].Y - v[i - 1].Y) * t;
      return;
    }
    rest -= seg;
  }
}

double SegmentLength(const TLine& body, int j) {
  const auto& v = body.Vertices;
  return std::hypot(v[static_cast<std::size_t>(j)].X - v[static_cast<std::size_t>(j - 1)].X,
                    v[static_cast<std::size_t>(j)].Y - v[static_cast<std::size_t>(j - 1)].Y);
}

}  // namespace

std::vector<TMSLineGenericObject::TSectionPlace> TMSLineGenericObject::SectionPlaces() const {
  std::vector<TSectionPlace> places;
  if (!LineBody || LineBody->Vertices.size() < 2 || SectionCount <= 0) return places;
  const TLine& body = *LineBody;
  const int n = SectionCount;
  const int segments = static_cast<int>(body.Vertices.size()) - 1;
  const auto atFraction = [&](double f, double& x, double& y, double& angle) {
    double dx = 0, dy = 0;
    body.GetPointAtFraction(f, x, y, dx, dy);
    angle = std::atan2(dy, dx);
    if (f >= 1) angle += M_PI;  // at the end the direction points back into the line
  };
  // Sections at vertices: those past the last usable vertex share the rest evenly.
  int firstShared = n + 1;
  double sharedStart = 0, sharedLength = 0;
  if (SectionsAtVertices) {
    double before = 0;
    for (int j = 1; j <= std::min(FirstSectionVertex, segments); ++j) before += SegmentLength(body, j);
    for (int i = 1; i <= n; ++i) {
      const int k = FirstSectionVertex + i;
      if (!(k >= 1 && k + 1 <= segments)) {
        firstShared = i;
        sharedStart = before;
        break;
      }
      before += SegmentLength(body, k);
    }
    sharedLength = std::max(0.0, body.GetLength() - sharedStart);
  }
  const double shares = n - firstShared + 1;
  for (int i = 1; i <= n; ++i) {
    TSectionPlace p;
    if (!SectionsAtVertices) {
      atFraction(static_cast<double>(i) / n, p.BX, p.BY, p.BAngle);
      atFraction(static_cast<double>(i) / n - 1.0 / (2.0 * n), p.MX, p.MY, p.MAngle);
      double ax = 0, ay = 0, aa = 0;
      atFraction(static_cast<double>(i - 1) / n, ax, ay, aa);
      p.Length = std::hypot(p.BX - ax, p.BY - ay);
    } else if (i < firstShared) {
      const int k = FirstSectionVertex + i;
      const auto& v = body.Vertices;
      const TLinePoint& a = v[static_cast<std::size_t>(k - 1)];
      const TLinePoint& b = v[static_cast<std::size_t>(k)];
      const TLinePoint& c = v[static_cast<std::size_t>(k + 1)];
      const double a1 = std::atan2(b.Y - a.Y, b.X - a.X);
      const double a2 = std::atan2(c.Y - b.Y, c.X - b.X);
      p.BX = b.X;
      p.BY = b.Y;
      p.BAngle = std::atan2(std::sin(a1) + std::sin(a2), std::cos(a1) + std::cos(a2));
      p.MX = (a.X + b.X) / 2;
      p.MY = (a.Y + b.Y) / 2;
      p.MAngle = a1;
      p.Length = std::hypot(b.X - a.X, b.Y - a.Y);
    } else {
      const double share = sharedLength / shares;
      const double start = sharedStart + share * (i - firstShared);
      PointAtDistance(body, start + share, p.BX, p.BY, p.BAngle);
      PointAtDistance(body, start + share / 2, p.MX, p.MY, p.MAngle);
      p.Length = share;
    }
    places.push_back(p);
  }
  return places;
}

void TMSLineGenericObject::GetSectionFractions(std::vector<double>& fractions) const {
  if (!LineBody || !ShowSections || SectionCount <= 0) return;
  const int n = SectionCount;
  if (!SectionsAtVertices || LineBody->Vertices.size() < 2) {
    for (int i = 1; i <= n; ++i) fractions.push_back(static_cast<double>(i) / n);
    return;
  }
  // Measured from the start of the body, so the boundaries keep their places along it
  // whatever the first section vertex is (the first segments count too).
  const TLine& body = *LineBody;
  const double total = body.GetLength();
  const int segments = static_cast<int>(body.Vertices.size()) - 1;
  double before = 0;
  for (int j = 1; j <= std::min(FirstSectionVertex, segments); ++j) before += SegmentLength(body, j);
  int i = 1;
  for (; i < n; ++i) {
    const int k = FirstSectionVertex + i;
    if (!(k >= 1 && k + 1 <= segments)) break;
    before += SegmentLength(body, k);
    fractions.push_back(total > 0 ? before / total : 0);
  }
  const double rest = total > 0 ? (total - before) / total : 0;
  const int remaining = n - i + 1;
  const double start = total > 0 ? before / total : 0;
  for (int m = 1; m < remaining; ++m) fractions.push_back(start + rest * m / remaining);
  fractions.push_back(1.0);
}

TScreenObject* TMSLineGenericObject::AutoInsertMSLinePie(double fraction, double size) {
  TKyFormGeneric* window = GenericWindow();
  if (!window || !LineBody) return nullptr;
  if (!(size > 0)) size = window->GetMultiSectionLineDefaultPieSize(*this);
  if (!(size > 0)) return nullptr;
  double x = 0, y = 0, dx = 0, dy = 0;
  LineBody->GetPointAtFraction(fraction, x, y, dx, dy);
  return window->InsertMultiSectionLinePie(*this, x, y, size);
}

void TMSLineGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  SuppressFlowArrows = true;
  TTransmissionLineGenericObject::Draw(canvas, erase);
  DrawSections(canvas, erase);
  SuppressFlowArrows = false;
  if (!erase) {
    FlowArrowsOnly = true;
    TTransmissionLineGenericObject::Draw(canvas, erase);
    FlowArrowsOnly = false;
  }
  HelpContext = KyHelpLine;
}

// ---- Interfaces ----

const TKyObjectClass& TInterfaceGenericObject::StaticClass() {
  static const TScreenObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TInterfaceGenericObject";
        spec.Parent = &TMultiLineGenericObject::StaticClass();
        return spec;
      }(),
      TScreenObjectClassSpec{BranchKinds(), nullptr, "DisplayInterface"});
  return cls;
}
const TKyObjectClass& TInterfaceGenericObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TInterfaceGenericObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TInterfaceGenericObject(*this));
}

TInterfaceGenericObject::TInterfaceGenericObject(TNWin* window, double x, double y, const std::string& name)
    : TMultiLineGenericObject(window, x, y, 0, 0, "  ") {
  LinkName = Trimmed(name);
  SetAnchored(true);
}

bool TInterfaceGenericObject::ReadRecord(TOnelineReader& reader) {
  if (!TMultiLineGenericObject::ReadRecord(reader)) return false;
  if (VersionCode < kInterfaceNameInObjectFrom) {
    if (VersionCode > kInterfaceShortStringUntil)
      LinkName = reader.ShortString();
    else
      LinkName = reader.FixedShortString(VersionCode < kInterfaceLongNameFrom ? 12 : 24);
  }
  if (reader.Failed()) return false;
  FromAtStart = true;
  RecordReference = nullptr;
  if (IsAnchored() && (PendingAnchorIndex1 == -1 || PendingAnchorIndex2 == -1)) SetAnchorFromList();
  return true;
}

void TInterfaceGenericObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TMultiLineGenericObject::WriteToStream(writer, formatIndex);
  if (formatIndex < kInterfaceCountedNameIndex)
    writer.FixedShortString(LinkName, 24);
  else if (formatIndex < kInterfaceNameInObjectIndex)
    writer.ShortString(LinkName);
}

std::string TInterfaceGenericObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                    std::uint8_t decimals, int reserved) const {
  if (fieldType == KyFieldTypeSOID1) return LinkName;
  if (fieldType == KyFieldTypeSOID2 || fieldType == KyFieldTypeSOIDString) return {};
  return TMultiLineGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

TKyBranchFlowInputs TInterfaceGenericObject::FlowInputs(std::int16_t quantity) const {
  const TKyFormGeneric& w = *GenericWindow();
  TKyBranchFlowInputs in;
  in.HasRecord = GetLinkedObject() != nullptr;
  in.Quantity = quantity;
  in.Show = w.Display.ShowAnimatedFlows;
  in.Animate = w.Display.Animate != 0;
  in.SpeedByFlow = w.Display.SpeedByFlow != 0;
  in.ShowCounterFlow = w.UsesNegativePTDFColor();
  in.QuantityColor = w.GetSymbolFillColor(quantity);
  in.Reference = quantity == KyFlowQuantityCustom ? w.Display.CustomQuantityDivisor : w.Display.MaxFlowBranches;
  in.Spacing = LineBody ? LineBody->FlowSpacing : 0;
  in.SpeedFactor = w.GetAnimationSpeedFactor();
  in.Speed = w.AnimationSpeed();
  in.FromAtStart = FromAtStart;
  in.PowerUnit = w.GetPowerUnitFactor();
  in.Value = [this](std::uint16_t field, int location) { return GetRecordValue(field, location); };
  return in;
}

TKyBranchFlowResult TInterfaceGenericObject::ComputeInterfaceFlowArrows(const TKyBranchFlowInputs& in) {
  TKyBranchFlowResult r;
  if (!in.HasRecord || in.Show <= 0 || !(in.Spacing > 0)) return r;
  const auto value = [&](std::uint16_t field) { return in.Value ? in.Value(field, 0) : 0.0; };
  const double unit = in.PowerUnit != 0 ? in.PowerUnit : 1;
  double raw = 0;
  switch (in.Quantity) {
    case KyFlowQuantityPTDF:
      raw = value(KyFieldFGPTDF) * in.Reference;
      break;
    case KyFlowQuantityMvar:
      raw = value(KyFieldFGMVR) / unit;
      break;
    case KyFlowQuantityCustom:
      raw = value(KyFieldCustomSingle);
      break;
    default:
      raw = value(KyFieldFGMW) / unit;
      break;
  }
  const double v = in.FromAtStart ? raw : -raw;
  // Counter flow: the PTDF runs against the MW flow; both compared in the interface's own
  // direction, so turning a symbol round does not change the answer.
  if (in.Quantity == KyFlowQuantityPTDF && in.ShowCounterFlow && raw * (value(KyFieldFGMW) / unit) < 0)
    r.CounterFlow = true;
  r.FillColor = in.QuantityColor;
  const double reference = in.Reference != 0 ? in.Reference : 1;
  const double mean = std::abs(v) / reference * in.Speed;
  r.FromFlow = r.ToFlow = Clamp(v, -2 * reference, 2 * reference) / reference;
  if (in.Animate && in.Show == 1) r.Step = FlowStep(mean, in.Speed, in.Spacing, in.SpeedFactor, in.SpeedByFlow);
  return r;
}

void TInterfaceGenericObject::Draw(TKyCanvas& canvas, bool erase) {
  const TKyFormGeneric* window = GenericWindow();
  if (!LineBody || !window) return;
  const TKyFlowDisplay& d = window->Display;
  const double size = d.Size;
  const double base = 3 * std::sqrt(size / 10);
  PrepareFlowBody(*LineBody, d, base, IsInService());
  const std::int16_t q = window->FlowQuantity();
  std::int32_t cdfPrimary = 0, cdfSecondary = 0;
  const bool cdfShows = GetCDFFlowColors(cdfPrimary, cdfSecondary);
  const bool flowsOn = GetLinkedObject() && !IsEditMode() &&
                       ((d.ShowAnimatedFlows > 0 && d.OnBranches != 0 && LineBody->FlowSpacing > 0) || cdfShows) &&
                       !GetCDFHideFlows();
  TKyBranchFlowResult first, second;
  if (flowsOn) {
    first = ComputeInterfaceFlowArrows(FlowInputs(q));
    LineBody->ArrowFillColor = first.FillColor;
    if (int fill = -1; ConditionalFormatAttribute(TKyFormatAttribute::FillColor, fill))
      LineBody->ArrowFillColor = fill;
    if (q == 3 || q == 4) second = ComputeInterfaceFlowArrows(FlowInputs(q == 3 ? KyFlowQuantityMvar : KyFlowQuantityPTDF));
  }
  const auto sizes = [&](const TKyBranchFlowResult& f, bool ptdf, float& a, float& b) {
    if (d.SizeByFlow) {
      a = static_cast<float>(4 * std::sqrt(std::abs(f.FromFlow) * size / 10));
      b = static_cast<float>(4 * std::sqrt(std::abs(f.ToFlow) * size / 10));
    } else {
      a = b = static_cast<float>(base * (ptdf ? 0.38 : 1.0));
    }
    if (f.FromFlow < 0) a = -a;
    if (f.ToFlow < 0) b = -b;
  };
  sizes(first, q == KyFlowQuantityPTDF, LineBody->FlowStartSize, LineBody->FlowEndSize);
  if (!d.SizeByFlow && (!IsInService() || (q == KyFlowQuantityPTDF && first.FromFlow == 0))) {
    LineBody->FlowStartSize = LineBody->FlowEndSize = 0;
    second = {};
  }
  const double spacing = LineBody->FlowSpacing;
  if (window->TakeFlowStep(LineBody->PhaseFrame)) {
    LineBody->FirstPhase = static_cast<float>(WrapFlowPhase(LineBody->FirstPhase + first.Step, spacing));
    LineBody->SecondPhase = static_cast<float>(WrapFlowPhase(LineBody->SecondPhase + second.Step, spacing));
  }
  if (first.CounterFlow) LineBody->ArrowFillColor = window->GetNegativePTDFColor();
  if (cdfShows) LineBody->ArrowFillColor = cdfPrimary;
  LineBody->FlowKind = flowsOn ? d.SymbolKind : std::int16_t{KyFlowNone};
  if (LineBody->DrawEnabled) {
    LineBody->Thickness = static_cast<std::int16_t>(GetDisplayThickness());
    LineBody->Color = GetDisplayColor();
    LineBody->PenStyle = static_cast<std::uint8_t>(GetDisplayPenStyle());
    LineBody->UnlinkedHighlight = window->IsEditMode() && !HasValidLink();
    LineBody->Draw(canvas, erase);
    LineBody->UnlinkedHighlight = false;
  }
  if (LineBody->FlowKind != 0 && (q == 3 || q == 4) && !erase) {
    sizes(second, q == 4, LineBody->FlowStartSize, LineBody->FlowEndSize);
    LineBody->ArrowFillColor = cdfShows ? cdfSecondary : second.FillColor;
    LineBody->DrawFlowSymbols(canvas, LineBody->SecondPhase);
  }
  HelpContext = 142;
}

}  // namespace ky
