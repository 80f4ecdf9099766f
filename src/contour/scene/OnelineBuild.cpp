#include "contour/scene/OnelineBuild.h"

#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "contour/Contour.h"
#include "foundation/FontStyles.h"
#include "contour/scene/ContourScene.h"
#include "contour/scene/OnelineSymbols.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/fields/RecordField.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/casesymbols/CaseGenericField.h"
#include "oneline/ValueField.h"
#include "oneline/OnelineLink.h"
#include "oneline/DocumentLink.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/Picture.h"
#include "oneline/TextObject.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/FlowArrow.h"
#include "oneline/fields/PieChartKinds.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"
#include "options/BasicObjOptions.h"
#include "options/EnvironmentOptions.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "network/buses/Gen.h"
#include "network/groups/BusGroup.h"
#include "network/groups/PSSubsystem.h"
#include "network/groups/SuperArea.h"
#include "contour/scene/OnelineShapes.h"
#include "contour/scene/SceneDevice.h"
#include "oneline/caseview/KyForm.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

}  // namespace

void ForwardObjectClick(TScreenObject& symbol, int button, std::uint32_t shift) {
  TNWin* window = symbol.Window;
  if (!window || (button != 1 && button != 2)) return;
  window->Selection().SelectOnly(&symbol);
  const int px = window->XToPixel(symbol.GetX()), py = window->YToPixel(symbol.GetY());
  if (button == 1)
    symbol.MouseDown(TKyMouseButton::Left, shift, px, py);
  else
    symbol.RightButtonDown(TKyMouseButton::Right, shift, px, py);
}

namespace {

TOnelineBuildProbe& Probe() {
  static TOnelineBuildProbe probe;
  return probe;
}

TRGBA Bytes(std::int32_t colour) { return ColorToRGBA(colour < 0 ? 0 : static_cast<TKyColor>(colour)); }

// A click on a 3D object reaches its diagram symbol as a click on the flat diagram would: the
// symbol becomes its window's selection, then a left click runs its mouse-down (Run-mode
// actions) and a right click its right-button action (its menu), at the symbol's pixel. The
// scene may be built again meanwhile (the 3D object that forwarded is then gone): nothing of
// the 3D object is used after the call.
template <class Base>
class TClickForwarding : public Base {
 public:
  template <class... A>
  explicit TClickForwarding(TScreenObject& symbol, A&&... args) : Base(std::forward<A>(args)...), symbol_(symbol) {}
  void MouseDown(int /*part*/, int button, std::uint32_t shift, int /*x*/, int /*y*/) override {
    ForwardObjectClick(symbol_, button, shift);
  }

 protected:
  TScreenObject& symbol_;
};

// The window of a diagram symbol as a case window (null for other windows).
TKyFormGeneric* CaseWindowOf(const TScreenObject& symbol) { return dynamic_cast<TKyFormGeneric*>(symbol.Window); }

// A generator: its glyph as the window shows generators, and the window's generator field
// (the element's value of it) as its label.
class TKy3DBusGenObject : public TClickForwarding<T3DBusGenObject> {
 public:
  using TClickForwarding::TClickForwarding;
  bool ShowsSymbol() const override {
    const TKyFormGeneric* window = CaseWindowOf(symbol_);
    return !window || window->DrawsGeneratorWave();
  }
  void GetSymbolText(double& scale, bool& fit, std::u16string& text) const override {
    T3DBusGenObject::GetSymbolText(scale, fit, text);
    const TKyFormGeneric* window = CaseWindowOf(symbol_);
    const TKyObject* element = symbol_.GetLinkedObject();
    if (!window || !element || window->GenFieldType == 0) return;
    text = UTF8ToWide(element->SGGetField(static_cast<std::uint16_t>(window->GenFieldType), window->GenFieldLocation,
                                          window->GenFieldDigits, window->GenFieldDecimals));
    scale = window->GetGenFieldSizeScale();
    fit = window->GenFieldFit;
  }
};

// The breaker of the diagram: closed as its symbol shows it; a left click sends the symbol's
// status event, as a click on the flat diagram does in Run mode.
class TKy3DCBObject : public T3DCBObject {
 public:
  TKy3DCBObject(TOGLScene* scene, TCBObject& symbol, int layer, double x, double y, double width, int lineWidth)
      : T3DCBObject(scene, layer, symbol.GetLinkedObject(), x, y, width, lineWidth), symbol_(symbol) {}
  void Prepare() override {
    LinkedObject = symbol_.GetLinkedObject();
    T3DCBObject::Prepare();
  }
  bool IsClosed() const override { return symbol_.IsInService(); }
  void MouseDown(int /*part*/, int button, std::uint32_t /*shift*/, int /*x*/, int /*y*/) override {
    if (button == 1) symbol_.RunModeClick();
  }

 private:
  TCBObject& symbol_;
};

// A branch: its diagram polyline with flow symbols that move with the branch's flow at the
// start of the polyline (the flow computation of the diagram's own line symbols).
class TKy3DTransmissionLineObject : public T3DTransmissionLineObject {
 public:
  TKy3DTransmissionLineObject(TOGLScene* scene, TTransmissionLineGenericObject& symbol, int layer,
                              std::int32_t colour, int lineWidth)
      : T3DTransmissionLineObject(scene, layer, symbol.GetLinkedObject(), Bytes(colour).R, Bytes(colour).G,
                                  Bytes(colour).B, lineWidth, false, false),
        symbol_(symbol) {
    ArrowStyle = 1;
    ArrowSpacing = 4;
    BeforeArrows();
  }
  void Prepare() override {
    LinkedObject = symbol_.GetLinkedObject();
    T3DTransmissionLineObject::Prepare();
  }
  void BeforeArrows() override {
    if (const TKyFormGeneric* window = CaseWindowOf(symbol_)) {
      const std::int32_t c = window->GetSymbolFillColor(window->FlowQuantity());
      ArrowColor = static_cast<TKyColor>(c < 0 ? 0 : c);
    }
  }
  bool IsInService() const override { return symbol_.IsInService(); }
  void MouseDown(int /*part*/, int button, std::uint32_t shift, int /*x*/, int /*y*/) override {
    ForwardObjectClick(symbol_, button, shift);
  }
  TFlowMotion GetFlowMotion() const override {
    if (DetailLevel < 2) return {0, 0, 0};
    const TKyFormGeneric* window = CaseWindowOf(symbol_);
    if (!window || !symbol_.GetLinkedObject()) return {0, 0, 0};
    // The frame's step in seconds: a tenth of a second or more moves the whole way.
    const double frame = Scene->AnimationTime;
    const double s = frame > 0 ? std::min(10 * frame, 1.0) : 1.0;
    if (IsFlowMarked()) {
      double base = 0, phase = 0, flow = 0;
      if (auto* dc = dynamic_cast<const TDCLineGenericObject*>(&symbol_)) dc->ComputeDCLineFlowArrow(base, phase, flow);
      const double step = FlowStep(s * std::fabs(flow), s, ArrowSpacing, 1, Scene->FlowSpeedByFlow);
      return {0.1 * step, std::fabs(flow), flow};
    }
    TKyBranchFlowInputs in = symbol_.FlowInputs(window->FlowQuantity());
    in.Spacing = ArrowSpacing;
    in.SpeedFactor = s;
    const TKyBranchFlowResult r = TTransmissionLineGenericObject::ComputeBranchFlowArrows(in);
    return {r.Step, std::fabs(r.FromFlow), r.FromFlow};
  }

 protected:
  TTransmissionLineGenericObject& symbol_;
};

class TKy3DSeriesLineObject : public TKy3DTransmissionLineObject {
 public:
  using TKy3DTransmissionLineObject::TKy3DTransmissionLineObject;
};

// A transformer adds its coil over the series segment of its symbol.
class TKy3DTransformerObject : public TKy3DTransmissionLineObject {
 public:
  TKy3DTransformerObject(TOGLScene* scene, TTransmissionLineGenericObject& symbol, int layer, std::int32_t colour,
                         int lineWidth)
      : TKy3DTransmissionLineObject(scene, symbol, layer, colour, lineWidth) {
    if (auto* series = dynamic_cast<TACLineSeriesGenericObject*>(&symbol))
      hasSegment_ = series->GetSymbolSegmentEnds(x1_, y1_, x2_, y2_);
  }
  ~TKy3DTransformerObject() override {
    if (coilList_ > 0 && Scene) Scene->Device().DeleteList(coilList_);
  }
  TKy3DTransformerObject(const TKy3DTransformerObject&) = delete;
  TKy3DTransformerObject& operator=(const TKy3DTransformerObject&) = delete;
  bool HasOverlay() const override { return true; }
  void DrawOverlay() override {
    const TCoilPlace c = CoilPlaceOf(x1_, y1_, x2_, y2_);
    if (hasSegment_ && c.Length > 0) {
      TSceneDevice& d = Device();
      d.PushMatrix();
      ApplyColor(0, 0);
      d.Translate(c.X, c.Y, 0);
      d.Rotate(-c.Angle, 0, 0, 1);
      d.Scale(0.25 * c.Length, 0.25 * c.Length, 1);
      d.Translate(0, -0.5, 0);
      if (coilList_ > 0) {
        d.CallList(coilList_);
      } else {
        coilList_ = d.NewList();
        d.Scale(0.5, 0.5, 1);
        d.Begin(TScenePrimitive::LineStrip);
        for (const TVec3& p : CoilZigZag()) d.Vertex(p.X, p.Y, 0);
        d.End();
        if (coilList_ > 0) {
          d.EndList();
          d.CallList(coilList_);
        }
      }
      d.PopMatrix();
    }
    TKy3DTransmissionLineObject::DrawOverlay();
  }

 private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  bool hasSegment_ = false;
  int coilList_ = -1;
};

// An interface: its polyline with the interface's flow.
class TKy3DInterfaceObject : public T3DInterfaceObject {
 public:
  TKy3DInterfaceObject(TOGLScene* scene, TInterfaceGenericObject& symbol, int layer, std::int32_t colour,
                       int lineWidth)
      : T3DInterfaceObject(scene, layer, symbol.GetLinkedObject(), Bytes(colour).R, Bytes(colour).G, Bytes(colour).B,
                           lineWidth, false, false),
        symbol_(symbol) {
    ArrowStyle = 1;
    ArrowSpacing = 4;
  }
  void MouseDown(int /*part*/, int button, std::uint32_t shift, int /*x*/, int /*y*/) override {
    ForwardObjectClick(symbol_, button, shift);
  }
  TFlowMotion GetFlowMotion() const override {
    const TKyFormGeneric* window = CaseWindowOf(symbol_);
    if (!window || !symbol_.GetLinkedObject()) return {0, 1, 0};
    TKyBranchFlowInputs in = symbol_.FlowInputs(window->FlowQuantity());
    in.Spacing = ArrowSpacing;
    const TKyBranchFlowResult r = TInterfaceGenericObject::ComputeInterfaceFlowArrows(in);
    return {r.Step, std::fabs(r.FromFlow), r.FromFlow};
  }

 private:
  TInterfaceGenericObject& symbol_;
};

// A line pie: the loading fraction of its branch at the near bus in the pie's own colours.
class TKy3DLinePieChartObject : public T3DPieChartObject {
 public:
  TKy3DLinePieChartObject(TOGLScene* scene, TLinePieChartObject& pie, int layer, double x, double y, double radius)
      : T3DPieChartObject(scene, layer, pie.GetLinkedObject(), x, y, radius, 2), pie_(pie) {
    TopText->SetText(UTF8ToWide(pie.GetPieHeaderText()));
    BottomText->SetText(UTF8ToWide(pie.GetPieFooterText()));
  }
  double GetValue(bool& showPercent, double& sizeFactor, TRGBA& colour) override {
    T3DPieChartObject::GetValue(showPercent, sizeFactor, colour);
    if (!pie_.GetLinkedObject()) return 0;
    const double v = std::fabs(pie_.ComputeLoadingFraction());
    GetValueColor(true, sizeFactor, showPercent, v, colour);
    return v;
  }
  void GetValueColor(bool, double& sizeFactor, bool& showPercent, double v, TRGBA& colour) override {
    T3DPieChartObject::GetValueColor(true, sizeFactor, showPercent, v, colour);
    showPercent = 100 * v >= pie_.GetShowValuePercent();
    TPieFieldBand band;
    band.Color = pie_.GetNormalColor();
    band.Scalar = 1;
    pie_.GetColorAndScalarForPercent(100 * v, band);
    colour = Bytes(band.Color);
    sizeFactor = band.Scalar > 0 ? band.Scalar : 1;
  }
  bool GetShowTopTextOption() const override { return pie_.GetShowHeader(); }
  bool GetShowBottomTextOption() const override { return pie_.GetShowFooter(); }
  void MouseDown(int /*part*/, int button, std::uint32_t shift, int /*x*/, int /*y*/) override {
    ForwardObjectClick(pie_, button, shift);
  }

 private:
  TLinePieChartObject& pie_;
};

// A pie chart gauge of a bus, generator, area, zone and the like: its style's colours.
class TKy3DAreaPieChartGaugeObject : public T3DPieChartObject {
 public:
  TKy3DAreaPieChartGaugeObject(TOGLScene* scene, TGenericPiechartGaugeObject& gauge, int layer, double x, double y,
                               double radius, int lineWidth)
      : T3DPieChartObject(scene, layer, gauge.GetLinkedObject(), x, y, radius, lineWidth), gauge_(gauge) {
    TopText->SetText(UTF8ToWide(gauge.GetPieHeaderText()));
    BottomText->SetText(UTF8ToWide(gauge.GetPieFooterText()));
    PercentThreshold = static_cast<float>(gauge.GetShowValuePercent());
  }
  double GetValue(bool& showPercent, double& sizeFactor, TRGBA& colour) override {
    T3DPieChartObject::GetValue(showPercent, sizeFactor, colour);
    double v = 0;
    if (gauge_.IsElementLinked()) {
      bool keepSign = true, repaired = false;
      v = gauge_.GetPercent(0, keepSign, repaired);
      GetValueColor(true, sizeFactor, showPercent, v, colour);
    }
    showPercent = std::fabs(v) > PercentThreshold / 100;
    return v;
  }
  void GetValueColor(bool useColourMap, double& sizeFactor, bool& showPercent, double v, TRGBA& colour) override {
    colour = Bytes(gauge_.GetNormalColor());
    sizeFactor = gauge_.GetNormalSizeScalar() > 0 ? gauge_.GetNormalSizeScalar() : 1;
    if (100 * v >= gauge_.GetShowValuePercent()) showPercent = true;
    if (useColourMap && std::fabs(100 * v) >= PercentThreshold) {
      TPieFieldBand band;
      band.Color = gauge_.GetNormalColor();
      band.Scalar = sizeFactor;
      gauge_.GetColorAndScalarForPercent(100 * v, band);
      colour = Bytes(band.Color);
      if (band.Scalar > 0) sizeFactor = band.Scalar;
    }
  }
  bool GetShowTopTextOption() const override { return gauge_.GetShowHeader(); }
  bool GetShowBottomTextOption() const override { return gauge_.GetShowFooter(); }
  // A gauge's texts follow its style at every detail level.
  bool ShowsTopText() const override { return GetShowTopTextOption(); }
  bool ShowsBottomText() const override { return GetShowBottomTextOption(); }

 private:
  TGenericPiechartGaugeObject& gauge_;
};

// The inputs of a group shape: its box, colours and label (lower-left corner X1, Y1).
struct TShapeInputs {
  double X = 0, Y = 0, W = 0, D = 0, TextSize = 1;
  TRGBA Fill, Text;
  int Thickness = 1, Shape = 0, CaptionKind = 0;
};
TShapeInputs ShapeInputsOf(TLinkedShapeTextObject& shape) {
  shape.SetPokeRegion();
  TShapeInputs in;
  in.X = shape.XMIN;
  in.Y = shape.YMIN;
  in.W = shape.XMAX - shape.XMIN;
  in.D = shape.YMAX - shape.YMIN;
  in.Fill = Bytes(shape.GetFillColor());
  in.Text = Bytes(shape.GetFontColor());
  in.Thickness = shape.Thickness;
  in.Shape = shape.GetShapeStyle();
  in.CaptionKind = shape.CaptionKind;
  if (shape.Window) in.TextSize = shape.Window->TextHeightWorld(&shape, 1.0, shape.FontSize);
  return in;
}

// A group shape bound to its diagram shape: the label is the shape's text, the outline its
// display colour.
template <class Base>
class TKy3DBoundShape : public Base {
 public:
  TKy3DBoundShape(TOGLScene* scene, TLinkedShapeTextObject& shape, int layer, const TShapeInputs& in)
      : Base(scene, layer, shape.GetLinkedObject(), in.X, in.Y, in.Fill.R, in.Fill.G, in.Fill.B, 0, in.W, in.D,
             in.TextSize, in.Thickness, in.CaptionKind, in.Shape, 0, in.Text),
        shape_(shape) {
    this->FillColor = in.Fill;
    this->SecondFillColor = Bytes(shape.GetSecondFillColor());
    this->SplitFraction = shape.SplitFraction;
    this->SetTextWidth(in.W);
  }
  void Prepare() override {
    this->LinkedObject = shape_.GetLinkedObject();
    Base::Prepare();
    this->Label = UTF8ToWide(TrimBlank(shape_.GetShapeText()));
  }
  TKyColor OutlineColor() const override { return static_cast<TKyColor>(std::max(0, shape_.GetDisplayColor())); }

 protected:
  TLinkedShapeTextObject& shape_;
};

// An area, zone or super area: its label the case group's name, its number (three wide) or
// both as the shape's caption kind says, a super area's its name; no prefix of the diagram's.
class TKy3DAreaZoneObject : public TKy3DBoundShape<T3DAreaZoneObject> {
 public:
  using TKy3DBoundShape::TKy3DBoundShape;
  void Prepare() override {
    TKy3DBoundShape::Prepare();
    Label.clear();
    const TKyObject* record = shape_.GetLinkedObject();
    if (shape_.LinkKind == KyLinkKindName) {
      if (const auto* superArea = dynamic_cast<const TSuperArea*>(record)) Label = UTF8ToWide(superArea->GetName());
    } else if (const auto* group = dynamic_cast<const TBusGroup*>(record)) {
      const std::string name(TrimBlankView(group->GetName()));
      const std::string number = IntToStrWidth(group->GetNumber(), 3);
      Label = UTF8ToWide(shape_.CaptionKind == 0   ? name
                         : shape_.CaptionKind == 1 ? number
                                                   : name + " (" + number + ")");
    }
  }
  void MouseDown(int /*part*/, int button, std::uint32_t shift, int /*x*/, int /*y*/) override {
    ForwardObjectClick(shape_, button, shift);
  }
};

class TKy3DInjectionGroupObject : public TKy3DBoundShape<T3DInjectionGroupObject> {
 public:
  TKy3DInjectionGroupObject(TOGLScene* scene, TPSSubSystemGenericObject& group, int layer, const TShapeInputs& in)
      : TKy3DBoundShape(scene, group, layer, in) {
    const TPowerSystem* system = CaseOfSymbolWindow(group);
    const auto totals = group.GetGenLoadTotals(system ? system->GetModelMode() : 0);
    HasGeneration = group.ShowsGenLoadTotals() && totals.HasGen;
    HasLoad = group.ShowsGenLoadTotals() && totals.HasLoad;
    GenerationMW = static_cast<float>(totals.Gen);
    LoadMW = static_cast<float>(totals.Load);
  }
  // The label is the group's name (none without the group).
  void Prepare() override {
    TKy3DBoundShape::Prepare();
    const TPSSubsystem* subsystem = dynamic_cast<const TPSSubsystem*>(shape_.GetLinkedObject());
    Label = subsystem ? UTF8ToWide(subsystem->GetName()) : std::u16string();
  }
};

// A substation: in the detailed style its bands, corner glyphs and name as the diagram lays
// them out.
class TKy3DSubstationObject : public TKy3DBoundShape<T3DSubstationObject> {
 public:
  TKy3DSubstationObject(TOGLScene* scene, TSubstationGenericObject& substation, int layer, const TShapeInputs& in)
      : TKy3DBoundShape(scene, substation, layer, in), substation_(substation) {
    FillColor = {in.Fill.R, in.Fill.G, in.Fill.B, 255};
  }
  bool DetailedStyle() const override { return substation_.GetShapeStyle() == KyShapeSubstationLayout; }
  void MouseDown(int /*part*/, int button, std::uint32_t shift, int /*x*/, int /*y*/) override {
    ForwardObjectClick(substation_, button, shift);
  }
  int DetailedShape() const override { return CaseSubstationLayout().Shape; }
  TSubstationBands Bands() const override {
    const TSubstationLayout& l = CaseSubstationLayout();
    return {l.Upper, l.IdentifierHeight, l.UpperBuffer, l.LowerBuffer, l.Left, l.IdentifierWidth, l.LeftBuffer,
            l.RightBuffer};
  }
  TSubstationSummary Summary() const override {
    const TPowerSystem* system = CaseOfSymbolWindow(substation_);
    const auto info = substation_.GetSubstationDisplayInfo(system ? system->GetModelMode() : 0);
    TSubstationSummary s;
    const TKyColor font = static_cast<TKyColor>(std::max(0, substation_.GetDisplayFontColor()));
    for (int k = 0; k < 4; ++k) {
      s.Texts[static_cast<std::size_t>(k)] = UTF8ToWide(info.Texts[static_cast<std::size_t>(3 - k)]);
      s.Colors[static_cast<std::size_t>(k)] = font;
    }
    s.HasGen = info.HasGen;
    s.HasLoad = info.HasLoad;
    s.HasShunt = info.HasShunt;
    s.BusCount = info.BusCount;
    s.Name = UTF8ToWide(substation_.GetShapeText());
    s.Corners = CaseSubstationLayout().Corners;
    return s;
  }

 private:
  TSubstationGenericObject& substation_;
};

// A symbol of a geographic data view, centred on its position and turned by its rotation; it
// is drawn while the diagram shows it.
class TKy3DGDVGenericObject : public TKy3DBoundShape<T3DGDVGenericObject> {
 public:
  TKy3DGDVGenericObject(TOGLScene* scene, TGDVGenericObject& symbol, int layer, const TShapeInputs& in)
      : TKy3DBoundShape(scene, symbol, layer, in), symbol_(symbol) {
    RotationZ = symbol.GetRotationAngle() * 57.2957795;
    LineWidth = static_cast<std::int16_t>(symbol.GetDisplayThickness());
    SplitFraction = static_cast<float>(symbol.GetPieFraction());
    FillColor = Bytes(symbol.GetDisplayFillColor());
    SecondFillColor = Bytes(symbol.GetSecondFillColor());
    SetTextWidth(in.W * 0.6);
  }
  void DrawBody() override {
    if (symbol_.IsInView()) TKy3DBoundShape::DrawBody();
  }
  void DrawOutline() override {
    if (symbol_.IsInView()) TKy3DBoundShape::DrawOutline();
  }
  void DrawOverlay() override {
    if (symbol_.IsInView()) TKy3DBoundShape::DrawOverlay();
  }

 private:
  TGDVGenericObject& symbol_;
};

// A flow arrow with the flows of its branch at the near bus, taken at the build.
class TKy3DFlowObject : public T3DFlowObject {
 public:
  TKy3DFlowObject(TOGLScene* scene, TLineFlowObject& flow, int layer, double x, double y, TRGBA fill, double w,
                  double d, double textSize, int lineWidth, TRGBA text, double angle)
      : T3DFlowObject(scene, layer, flow.GetLinkedObject(), x, y, fill.R, fill.G, fill.B, 0, w, d, textSize,
                      lineWidth, 0, text, angle) {
    const TFlowValues values = flow.FlowValues();
    const double base = GetDisplaySBase();
    P = values.MW * base;
    Q = values.Mvar * base;
    Show.Real = flow.Flags.ShowMW;
    Show.Reactive = flow.Flags.ShowMvar;
    Show.Apparent = flow.Flags.ShowMVA;
    Show.Complex = flow.Flags.ShowComplex;
    Show.TextAbove = flow.Flags.TextAbove;
  }
};

// A field of a case element: the element's field and unit, fetched every time the scene asks
// for the text, so that a new solution shows at the next frame. Owner kinds above 3 show
// nothing.
// How a field's 3D text takes clicks: not at all (generator and load fields), passed on, or
// with spin arrows whose clicks step the field (area and zone fields).
enum class TFieldClicks { None, Forwarded, Spin };

class TKy3DElementAnaObject : public T3DPowerAnaObject {
 public:
  TKy3DElementAnaObject(TOGLScene* scene, TKyAnalogGenericObject& field, int layer, TKyObject* element, double x,
                        double y, TRGBA colour, float height, int ownerKind, int fieldType, int location,
                        TFieldClicks clicks)
      : T3DPowerAnaObject(scene, layer, element, x, y, 0, colour.R, colour.G, colour.B, TRotation{}, height, ownerKind,
                          fieldType, location, field.Digits, field.Decimals, field.GetFillColor()),
        field_(field),
        clicks_(clicks) {
    Text = ElementTextOrEmpty();
  }
  void GetText(std::u16string& text) const override { text = ElementTextOrEmpty(); }
  void Prepare() override {
    T3DPowerAnaObject::Prepare();
    if (clicks_ == TFieldClicks::Spin) ShowSpinArrows = field_.ShowSpin;
  }
  // Part 1 is the up arrow, 2 the down arrow: the field steps its value by its delta.
  void MouseDown(int part, int button, std::uint32_t shift, int /*x*/, int /*y*/) override {
    if (clicks_ == TFieldClicks::None) return;
    TKyAnalogGenericObject& field = field_;
    if (clicks_ == TFieldClicks::Spin) {
      field.OverUpArrow = part == 1;
      field.OverDownArrow = part == 2;
    }
    ForwardObjectClick(field, button, shift);
    field.OverUpArrow = field.OverDownArrow = false;
  }

 private:
  // The power-unit and currency placeholders of the unit text are written out.
  std::u16string ElementTextOrEmpty() const {
    return OwnerKind <= 3 ? ExpandCaptionPlaceholders(ElementText()) : std::u16string();
  }
  TKyAnalogGenericObject& field_;
  TFieldClicks clicks_;
};

TFieldClicks FieldClicksOf(const TScreenObject& field) {
  if (dynamic_cast<const TGenAnaObject*>(&field) || dynamic_cast<const TLoadAnaObject*>(&field))
    return TFieldClicks::None;
  if (dynamic_cast<const TAreaAnaObject*>(&field) || dynamic_cast<const TZoneAnaObject*>(&field))
    return TFieldClicks::Spin;
  return TFieldClicks::Forwarded;
}

// A field whose text is the diagram field's own (its value with prefix and suffix), read
// through the field every frame: a substation field (its power-unit placeholders written out,
// clicks passed on), and the fields bound to diagram data, generic model records, owners and
// DC lines (neither).
class TKy3DDiagramFieldAnaObject : public T3DPowerAnaObject {
 public:
  TKy3DDiagramFieldAnaObject(TOGLScene* scene, TTextObject& field, int layer, double x, double y, TRGBA colour,
                             float height, int digits, int decimals, bool substation)
      : T3DPowerAnaObject(scene, layer, &field, x, y, 0, colour.R, colour.G, colour.B, TRotation{}, height, 0, 0, 0,
                          digits, decimals, field.GetFillColor()),
        field_(field),
        substation_(substation) {
    Text = FieldText();
  }
  void GetText(std::u16string& text) const override { text = FieldText(); }
  void MouseDown(int /*part*/, int button, std::uint32_t shift, int /*x*/, int /*y*/) override {
    if (substation_) ForwardObjectClick(field_, button, shift);
  }

 private:
  std::u16string FieldText() const {
    const std::u16string text = UTF8ToWide(field_.FieldTextPlusSuffixText());
    return substation_ ? ExpandCaptionPlaceholders(text) : text;
  }
  TTextObject& field_;
  bool substation_;
};

// The fields whose 3D text is their own text and that need a valid link to be shown.
bool IsDiagramDataField(const TScreenObject& field) {
  return dynamic_cast<const TKyFormGenericFieldObject*>(&field) || dynamic_cast<const TPSKyAnalogDataObject*>(&field) ||
         dynamic_cast<const TOwnerAnaObject*>(&field) || dynamic_cast<const TDCLineAnaObject*>(&field);
}

// The owner kind of a case field class: bus 0, generator 1, load 2, switched shunt 3, and 0
// for branch, interface and group fields, whose element is the field's own record.
int FieldOwnerKind(const TScreenObject& field) {
  if (dynamic_cast<const TGenAnaObject*>(&field)) return 1;
  if (dynamic_cast<const TLoadAnaObject*>(&field)) return 2;
  if (dynamic_cast<const TShuntAnaObject*>(&field)) return 3;
  return 0;
}
// Fields measured when not sized yet, and whether their right edge is written back.
enum class TFieldMeasure { None, OnCopy, WrittenBack };
TFieldMeasure FieldMeasureOf(const TScreenObject& field) {
  if (dynamic_cast<const TBusAnaObject*>(&field) || dynamic_cast<const TLoadAnaObject*>(&field) ||
      dynamic_cast<const TSubstationAnaObject*>(&field))
    return TFieldMeasure::OnCopy;
  return TFieldMeasure::WrittenBack;
}

// A picture of the diagram as a texture: the picture's adjusted pixels, kept by the object.
class TKy3DImageObject : public T3DImageTexture {
 public:
  TKy3DImageObject(TOGLScene* scene, int layer, TKyObject* element, double x, double y, float w, float h,
                   TScenePicture picture)
      : T3DImageTexture(scene, layer, element, x, y, 0, 0, 0, 0, TRotation{}, nullptr, w, h),
        picture_(std::move(picture)) {
    Graphic = &picture_;
    UploadTexture();
  }

 private:
  TScenePicture picture_;
};

// The picture's pixels as RGB rows, top row first.
TScenePicture ScenePictureOf(const TKyImage& image) {
  TScenePicture picture;
  picture.Width = image.Width;
  picture.Height = image.Height;
  picture.Rgb.reserve(image.Pixels.size() * 3);
  for (const std::int32_t p : image.Pixels) {
    picture.Rgb.push_back(static_cast<std::uint8_t>(p & 0xFF));
    picture.Rgb.push_back(static_cast<std::uint8_t>((p >> 8) & 0xFF));
    picture.Rgb.push_back(static_cast<std::uint8_t>((p >> 16) & 0xFF));
  }
  return picture;
}

// The polyline a branch symbol draws (its own vertices, or those of its drawing line).
const TScreenObject& VerticesOf(const TScreenObject& symbol) {
  const TScreenObject* drawn = symbol.DrawingLine();
  return drawn && drawn->VertexCount() > 0 ? *drawn : symbol;
}

// A text or field of the diagram: its present text read through the symbol every frame, so
// that values follow the solution without a new build.
class TKy3DFieldText : public T3DTextObject {
 public:
  TKy3DFieldText(TOGLScene* scene, TTextObject& symbol, int layer, double x, double y, TRGBA colour, float height,
                 std::int32_t fill)
      : T3DTextObject(scene, layer, &symbol, x, y, 0, colour.R, colour.G, colour.B, TRotation{}, height,
                      UTF8ToWide(symbol.FieldTextPlusSuffixText()), fill >= 0,
                      fill >= 0 ? static_cast<TKyColor>(fill) : 0),
        symbol_(symbol) {}
  void GetText(std::u16string& text) const override { text = UTF8ToWide(symbol_.FieldTextPlusSuffixText()); }

 private:
  TTextObject& symbol_;
};

void CopyLineVertices(const TScreenObject& symbol, T3DGraphicalLine& line) {
  const TScreenObject& from = VerticesOf(symbol);
  double x = 0, y = 0;
  for (int i = 0; i < from.VertexCount(); ++i)
    if (from.GetVertex(i, x, y)) line.AddPoint(x, y, 0);
  if (line.Points.empty()) return;
  line.SetPosition(line.Points.front()->X, line.Points.front()->Y, 0);
}

// Y of one object scaled by the aspect for the time of its conversion, on every path.
class TScaledY {
 public:
  TScaledY(TScreenObject& object, double factor) : object_(object), factor_(factor) {
    if (factor_ != 1) object_.ScaleY(factor_);
  }
  ~TScaledY() {
    if (factor_ != 1) object_.UnscaleY(factor_);
  }
  TScaledY(const TScaledY&) = delete;
  TScaledY& operator=(const TScaledY&) = delete;

 private:
  TScreenObject& object_;
  double factor_;
};

void Convert(TOGLOneline& scene, TScreenObject& object) {
  const int layer = StackLevelToLayer(object.StackLevel);
  const int thickness = object.Thickness;
  const std::int32_t colour = object.GetColor();
  const TRGBA c = Bytes(colour);
  auto add = [&scene](std::unique_ptr<T3DScreenObject> made) { return scene.AddObject(std::move(made)); };
  if (auto* bus = dynamic_cast<TBusObject*>(&object)) {
    // The bar covers the symbol's rectangle as the flat diagram draws it: along x when it is
    // wider than high, else turned upright.
    bus->SetPokeRegion();
    const double w = bus->XMAX - bus->XMIN, h = bus->YMAX - bus->YMIN;
    const bool upright = h > w;
    auto made = std::make_unique<TClickForwarding<T3DBusObject>>(*bus, &scene, layer, bus->GetLinkedObject(), bus->XMIN,
                                                                 bus->YMIN, c.R, c.G, c.B, upright ? 90 : 0,
                                                                 upright ? h : w, thickness);
    made->Thickness = upright ? w : h;
    add(std::move(made));
    return;
  }
  if (auto* gen = dynamic_cast<TGenObject*>(&object)) {
    const TGeneratorShape g = GeneratorShapeOf(gen->Orientation, gen->GetScaledWidth(), gen->GetScaledHeight());
    add(std::make_unique<TKy3DBusGenObject>(*gen, &scene, layer, gen->GetLinkedObject(), gen->X, gen->Y, c.R, c.G,
                                            c.B, g.Rotation, g.Stem, g.Radius, thickness));
    return;
  }
  if (auto* load = dynamic_cast<TLoadObject*>(&object)) {
    const TDeviceBox b = LoadOrShuntBoxOf(load->Orientation, load->GetScaledWidth(), load->GetScaledHeight());
    add(std::make_unique<TClickForwarding<T3DBusLoadObject>>(*load, &scene, layer, load->GetLinkedObject(), load->X,
                                                             load->Y, c.R, c.G, c.B, b.Rotation, b.Width, b.Depth,
                                                             thickness));
    return;
  }
  if (auto* shunt = dynamic_cast<TSwitchedShuntObject*>(&object)) {
    const TDeviceBox b = LoadOrShuntBoxOf(shunt->Orientation, shunt->GetScaledWidth(), shunt->GetScaledHeight());
    add(std::make_unique<TClickForwarding<T3DBusSwitchedShuntObject>>(*shunt, &scene, layer, shunt->GetLinkedObject(),
                                                                      shunt->X, shunt->Y, c.R, c.G, c.B, b.Rotation,
                                                                      b.Width, b.Depth, thickness));
    return;
  }
  if (auto* cb = dynamic_cast<TCBObject*>(&object)) {
    add(std::make_unique<TKy3DCBObject>(&scene, *cb, layer, cb->GetCenterX(), cb->GetCenterY(), cb->GetScaledHeight(),
                                        thickness));
    return;
  }
  auto* branch = dynamic_cast<TTransmissionLineGenericObject*>(&object);
  const bool series = dynamic_cast<TACLineSeriesGenericObject*>(&object) != nullptr;
  const bool dc = dynamic_cast<TDCLineGenericObject*>(&object) != nullptr;
  if (branch && (series || dc || dynamic_cast<TACTransmissionLineObject*>(&object))) {
    if (series) {
      auto segment = std::make_unique<TKy3DSeriesLineObject>(&scene, *branch, layer, colour, thickness);
      CopyLineVertices(object, *segment);
      add(std::move(segment));
    }
    auto line = std::make_unique<TKy3DTransmissionLineObject>(&scene, *branch, layer, colour, thickness);
    if (dc) line->MarkFlow();
    CopyLineVertices(object, *line);
    add(std::move(line));
  }
  if (branch && (dynamic_cast<TTransformerObject*>(&object) || dynamic_cast<TMSLineObject*>(&object))) {
    auto made = std::make_unique<TKy3DTransformerObject>(&scene, *branch, layer, colour, thickness);
    CopyLineVertices(object, *made);
    add(std::move(made));
  }
  if (branch) return;
  if (auto* flow = dynamic_cast<TLineFlowObject*>(&object)) {
    const TFlowArrow3D arrow = FlowArrow3DOf(*flow);
    const double size = flow->Window ? flow->Window->TextHeightWorld(flow, 1.0, flow->FontSize) : 1;
    add(std::make_unique<TKy3DFlowObject>(&scene, *flow, layer, arrow.X, arrow.Y - arrow.Depth,
                                          Bytes(flow->GetFillColor()), arrow.Width, arrow.Depth, size, thickness,
                                          Bytes(flow->GetFontColor()), arrow.Angle));
    return;
  }
  if (auto* pie = dynamic_cast<TLinePieChartObject*>(&object)) {
    add(std::make_unique<TKy3DLinePieChartObject>(&scene, *pie, layer, pie->X, pie->Y, pie->GetSize() * 0.25));
    return;
  }
  if (auto* gauge = dynamic_cast<TElementPieChartGaugeObject*>(&object)) {
    add(std::make_unique<TKy3DAreaPieChartGaugeObject>(&scene, *gauge, layer, gauge->X, gauge->Y,
                                                       gauge->Size * 0.25, thickness));
    return;
  }
  if (auto* interface = dynamic_cast<TInterfaceObject*>(&object)) {
    auto made = std::make_unique<TKy3DInterfaceObject>(&scene, *interface, layer, colour, thickness);
    CopyLineVertices(object, *made);
    add(std::move(made));
    return;
  }
  if (auto* substation = dynamic_cast<TSubstationGenericObject*>(&object)) {
    TShapeInputs in = ShapeInputsOf(*substation);
    if (substation->Window) in.TextSize = substation->Window->TextHeightWorld(substation, 1.0, 22);
    add(std::make_unique<TKy3DSubstationObject>(&scene, *substation, layer, in));
    return;
  }
  if (auto* gdv = dynamic_cast<TGDVGenericObject*>(&object)) {
    TShapeInputs in = ShapeInputsOf(*gdv);
    // The symbol's position is its centre.
    in.X = gdv->X - in.W / 2;
    in.Y = gdv->Y - in.D / 2;
    add(std::make_unique<TKy3DGDVGenericObject>(&scene, *gdv, layer, in));
    return;
  }
  if (dynamic_cast<TAreaZoneObject*>(&object)) {
    auto& shape = static_cast<TLinkedShapeTextObject&>(object);
    add(std::make_unique<TKy3DAreaZoneObject>(&scene, shape, layer, ShapeInputsOf(shape)));
    return;
  }
  if (auto* image = dynamic_cast<TImageObject*>(&object)) {
    const TKyImage pixels = image->Adjusted();
    if (pixels.Width <= 0 || pixels.Height <= 0) return;
    image->SetPokeRegion();
    add(std::make_unique<TKy3DImageObject>(&scene, layer, image->GetLinkedObject(), image->XMIN, image->YMAX,
                                           static_cast<float>(image->XMAX - image->XMIN),
                                           static_cast<float>(image->YMAX - image->YMIN), ScenePictureOf(pixels)));
    return;
  }
  if (auto* group = dynamic_cast<TPSSubsystemObject*>(&object)) {
    add(std::make_unique<TKy3DInjectionGroupObject>(&scene, *group, layer, ShapeInputsOf(*group)));
    return;
  }
  if (auto* text = dynamic_cast<TTextObject*>(&object); text && text->Window) {
    const bool diagramData = IsDiagramDataField(*text);
    if (!text->HasValidLink()) return;
    text->SetPokeRegion();
    const auto height = static_cast<float>(text->Window->TextHeightWorld(text, text->GetTextScale(), text->FontSize));
    std::unique_ptr<T3DTextObject> made;
    auto* field = dynamic_cast<TKyAnalogGenericObject*>(text);
    const bool elementField = field && field->GetLinkedObject() &&
                              (dynamic_cast<TBusAnaObject*>(text) || dynamic_cast<TGenAnaObject*>(text) ||
                               dynamic_cast<TLoadAnaObject*>(text) || dynamic_cast<TLineAnaObject*>(text) ||
                               dynamic_cast<TInterfaceFieldObject*>(text) || dynamic_cast<TAreaAnaObject*>(text) ||
                               dynamic_cast<TZoneAnaObject*>(text) || dynamic_cast<TSuperAreaAnaObject*>(text));
    const bool substationField = dynamic_cast<TSubstationAnaObject*>(text) != nullptr;
    // Links to documents and other diagrams, and supplemental data fields, are plain texts
    // of the build's moment without a linked object.
    const bool linkText = dynamic_cast<THTMLLinkObject*>(text) || dynamic_cast<TOnelinePokeObject*>(text) ||
                          dynamic_cast<TKySupplementalDataFieldObject*>(text);
    if (elementField) {
      bool flag = false;
      int location = field->BUSLOC, fieldType = 0;
      field->DecodeAnaType(field->ANATYPE, flag, location, fieldType);
      // The build passes element index 0: the field's own element.
      TKyObject* element = FieldElementAt(CaseOfSymbolWindow(*text), FieldOwnerKind(*text), 0, std::string(),
                                          field->GetLinkedObject());
      made = std::make_unique<TKy3DElementAnaObject>(&scene, *field, 6, element, text->XMIN,
                                                     text->YMAX, Bytes(text->GetFontColor()), height,
                                                     FieldOwnerKind(*text), fieldType, location,
                                                     FieldClicksOf(*text));
    } else if (field && (diagramData || substationField)) {
      made = std::make_unique<TKy3DDiagramFieldAnaObject>(&scene, *field, 6, text->XMIN, text->YMAX,
                                                          Bytes(text->GetFontColor()), height, field->Digits,
                                                          field->Decimals, substationField);
    } else if (linkText) {
      const std::int32_t fill = text->GetFillColor();
      const TRGBA ink = Bytes(text->GetFontColor());
      made = std::make_unique<T3DTextObject>(&scene, 6, nullptr, text->XMIN, text->YMAX, 0, ink.R, ink.G, ink.B,
                                             TRotation{}, height, UTF8ToWide(text->FieldTextPlusSuffixText()),
                                             fill >= 0, fill >= 0 ? static_cast<TKyColor>(fill) : 0);
    } else {
      made = std::make_unique<TKy3DFieldText>(&scene, *text, 6, text->XMIN, text->YMAX, Bytes(text->GetFontColor()),
                                              height, text->GetFillColor());
    }
    double right = text->XMAX;
    // Fields bound to diagram data keep the box the diagram gives them.
    if (!diagramData && std::fabs(text->XMAX - text->XMIN) < 0.1) {
      std::u16string shown;
      made->GetText(shown);
      // The glyphs are built first, so that the measure has their advances.
      TFontRecord arial;
      arial.FaceName = u"Arial";
      arial.Weight = 1;
      scene.BuildGlyphLists(shown, arial);
      right = MeasuredFieldRight(text->XMIN, scene.MeasureArialWidth(shown), text->FontSize, text->Window->Zoom,
                                 text->Window->XUnitsPerPixel());
      if (FieldMeasureOf(*text) == TFieldMeasure::WrittenBack) text->XMAX = right;
    }
    made->SetBoxWidth(right - text->XMIN);
    // A plain text takes its own font and its border from the diagram.
    if (typeid(*text) == typeid(TTextObject)) {
      made->Font.FaceName = UTF8ToWide(text->FontName);
      made->Font.Italic = (text->FontStyle & KyFontItalic) != 0;
      made->Font.Weight = (text->FontStyle & KyFontBold) != 0 ? 700 : 400;
      made->Font.Underline = (text->FontStyle & KyFontUnderline) != 0;
      made->SetBorderWidth(text->GetDisplayThickness());
      const std::int32_t border = text->GetDisplayColor();
      made->SetBorderColor(border < 0 ? 0 : static_cast<TKyColor>(border));
    }
    add(std::move(made));
  }
}

}  // namespace

void SetOnelineBuildProbe(TOnelineBuildProbe probe) { Probe() = std::move(probe); }

TFlowArrow3D FlowArrow3DOf(const TLineFlowObject& flow) {
  const TFlowArrowAxis axis = flow.Axis();
  const double h = std::hypot(axis.U.X, axis.U.Y);
  // The diagram's wings stand one step along the axis, or three when the arrow points back.
  const bool alongU = (flow.FlowValues().MW >= 0) != axis.Turned;
  const TWorldPoint base = axis.At(alongU ? 1 : 3, 0);
  return {base.X, base.Y, FlowArrowDrawAngle(flow.Angle), 6 * h, 2 * h};
}

TKyObject* FieldElementAt(const TPowerSystem* system, int ownerKind, int index, const std::string& id,
                          TKyObject* given) {
  if (index <= 0 || !system) return given;
  const auto at = static_cast<std::size_t>(index);
  const auto& buses = system->Buses();
  switch (ownerKind) {
    case 0: return at < buses.size() ? static_cast<TKyObject*>(buses[at]) : given;
    case 1: return at < system->Gens().size() ? static_cast<TKyObject*>(system->Gens()[at]) : given;
    case 3:
      return at < buses.size() ? static_cast<TKyObject*>(system->GetSwitchedShuntByBusAndID(buses[at]->GetBusNum(),
                                                                                          CutDeviceID(id)))
                               : given;
    default: return given;
  }
}

void ApplyOnelineFlowSettings(TOGLScene& scene, const TKyFormGeneric& window) {
  const TKyFlowDisplay& d = window.Display;
  scene.FlowSymbols = d.OnBranches != 0 ? d.ShowAnimatedFlows : std::int16_t{0};
  scene.FlowDensity = static_cast<int>(std::lround(d.Density));
  scene.FlowSymbolStyle = d.SymbolKind;
  scene.FlowSymbolFilled = d.UseFillColors;
  const std::int32_t colour = window.GetSymbolFillColor(window.FlowQuantity());
  if (d.UseFillColors != 0) scene.FlowSymbolColor = static_cast<TKyColor>(colour < 0 ? 0 : colour);
  scene.FlowSpeedByFlow = d.SpeedByFlow != 0;
  scene.DashOutagedBranches = window.DrawsOutOfServiceDotted();
  const int height = window.DrawHeight();
  if (height > 0) scene.FlowSymbolSize = static_cast<float>(std::sqrt(d.Size / 10) * 4 * 100 / height);
}

bool OnelineObjectsExtent(const TNWin& window, std::array<double, 4>& e) {
  std::vector<TScreenObject*> all;
  window.CollectObjects(nullptr, all, true, false, false, 0);
  bool any = false;
  const auto take = [&](double x, double y) {
    if (!any) e = {x, y, x, y};
    e = {std::min(e[0], x), std::min(e[1], y), std::max(e[2], x), std::max(e[3], y)};
    any = true;
  };
  for (const TScreenObject* o : all) {
    take(o->GetX(), o->GetY());
    const TScreenObject& line = VerticesOf(*o);
    double x = 0, y = 0;
    for (int i = 0; i < line.VertexCount(); ++i)
      if (line.GetVertex(i, x, y)) take(x, y);
  }
  return any;
}

double OnelineAspectFactor(const TNWin& window) {
  const double ux = window.XUnitsPerPixel(), uy = window.YUnitsPerPixel();
  const bool toScale = ux > 0 && uy > 0 && std::fabs(ux - uy) <= 1e-9 * std::max(ux, uy);
  return BuildAspectFactor(toScale, window.GetScaledClientWidth(), window.GetScaledClientHeight());
}

namespace {

// Without the GPU's contour pass the contour is computed here, and shown as a texture of its
// raster (style 0) or as the scene's coloured polygons (style 1, drawn each frame).
void OnelineBuildShowContour(TOGLOneline& scene, TKyForm& window) {
  TContour* contour = window.Contour();
  scene.SetContour(contour);
  if (!contour) return;
  if (contour->Active) window.ContourShown = true;
  if (GpuContourAvailable() && TBasicObjOptions::getContourUseGPUAcceleration()) return;
  if (window.ContourShown) {
    if (TContourTypeInfo* first = contour->TypeInfos.Item(0)) contour->SetTypeInfo(first);
    contour->CollectDataPoints();
    contour->Compute(1.0);
    contour->Active = true;
  }
  if (contour->Active && scene.ContourStyle == 0) scene.ReplaceContourTexture();
}

}  // namespace

int BuildFromOneline(TOGLOneline& scene, TKyForm& window, bool keepObjects, bool renderAfter) {
  return BuildFromOneline(scene, window, keepObjects, renderAfter, OnelineAspectFactor(window));
}

int BuildFromOneline(TOGLOneline& scene, TKyForm& window, bool keepObjects, bool renderAfter, double a) {
  scene.ApplyOnelineSettings(window);
  if (!keepObjects) {
    scene.RemoveContourTexture();
    scene.ClearObjects();
  }
  scene.AspectFactor = a;
  // Every object is converted at full detail: the window's detail level goes back to complete.
  if (window.Display.DisplayDetail != 0) {
    window.Display.DisplayDetail = 0;
    window.SetMode(window.Mode);
  }
  scene.AntiAliasFonts = false;
  scene.BackgroundColor = Bytes(window.BackgroundColor);
  const double xl = window.XMin(), xr = window.XMax(), yb = window.GetViewYMin(), yt = window.YMax();
  scene.CameraX = (xl + xr) / 2;
  scene.CameraY = (yb + yt) / 2 * a;
  scene.SetSceneBounds(static_cast<float>(xr), static_cast<float>(xl), static_cast<float>(yt * a),
                       static_cast<float>(yb * a));
  scene.FlowTexts = {RealPowerUnitText(), ReactivePowerUnitText(), ApparentPowerUnitText()};
  ApplyOnelineFlowSettings(scene, window);
  if (std::array<double, 4> e{}; OnelineObjectsExtent(window, e)) ApplyObjectsExtent(scene, e[0], e[1], e[2], e[3]);

  std::vector<TScreenObject*> all;
  window.CollectObjects(nullptr, all, true, false, false, 0);
  const std::size_t before = scene.Objects().size();
  std::map<std::string, int> failures;
  for (TScreenObject* object : all) {
    try {
      TScaledY scaled(*object, a);
      if (Probe()) Probe()(*object);
      Convert(scene, *object);
    } catch (const std::exception& error) {
      ++failures[error.what()];
    }
  }
  for (const auto& [what, count] : failures)
    AddMessageToLog(UTF8ToWide("The 3D view left out " + std::to_string(count) + " diagram object" +
                               (count == 1 ? "" : "s") + ": " + what),
                    false);
  OnelineBuildShowContour(scene, window);
  scene.DrawArrowSymbol();
  scene.DrawSquareSymbol();
  scene.DrawSquareOutlineSymbol();
  scene.DrawCircleSymbol();
  scene.DrawTriangleSymbol();
  scene.SetViewport(0, 0, false);
  if (renderAfter) scene.Render(-1);
  return static_cast<int>(scene.Objects().size() - before);
}

}  // namespace ky
