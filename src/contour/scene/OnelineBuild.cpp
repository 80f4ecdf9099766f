#include "contour/scene/OnelineBuild.h"

#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contour/scene/ContourScene.h"
#include "contour/scene/OnelineSymbols.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/TextObject.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

TOnelineBuildProbe& Probe() {
  static TOnelineBuildProbe probe;
  return probe;
}

TRGBA Bytes(std::int32_t colour) { return ColorToRGBA(colour < 0 ? 0 : static_cast<TKyColor>(colour)); }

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

// A branch: its diagram polyline with flow symbols (kind 1, spacing 4).
class TKy3DTransmissionLineObject : public T3DLineObject {
 public:
  TKy3DTransmissionLineObject(TOGLScene* scene, TScreenObject& symbol, int layer, std::int32_t colour, int lineWidth)
      : T3DLineObject(scene, layer, symbol.GetLinkedObject(), Bytes(colour).R, Bytes(colour).G, Bytes(colour).B,
                      lineWidth, false, false),
        symbol_(symbol) {
    ArrowStyle = 1;
    ArrowSpacing = 4;
  }
  int GetDetailLevel() const override { return BreakerDetailLevel(GetEyeDistanceSquared(), Height); }
  void Prepare() override {
    LinkedObject = symbol_.GetLinkedObject();
    T3DLineObject::Prepare();
  }

 private:
  TScreenObject& symbol_;
};

class TKy3DSeriesLineObject : public TKy3DTransmissionLineObject {
 public:
  using TKy3DTransmissionLineObject::TKy3DTransmissionLineObject;
};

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
    auto made = std::make_unique<T3DBusObject>(&scene, layer, bus->GetLinkedObject(), bus->XMIN, bus->YMIN, c.R, c.G,
                                               c.B, upright ? 90 : 0, upright ? h : w, thickness);
    made->Thickness = upright ? w : h;
    add(std::move(made));
    return;
  }
  if (auto* gen = dynamic_cast<TGenObject*>(&object)) {
    const TGeneratorShape g = GeneratorShapeOf(gen->Orientation, gen->GetScaledWidth(), gen->GetScaledHeight());
    add(std::make_unique<T3DBusGenObject>(&scene, layer, gen->GetLinkedObject(), gen->X, gen->Y, c.R, c.G, c.B,
                                          g.Rotation, g.Stem, g.Radius, thickness));
    return;
  }
  if (auto* load = dynamic_cast<TLoadObject*>(&object)) {
    const TDeviceBox b = LoadOrShuntBoxOf(load->Orientation, load->GetScaledWidth(), load->GetScaledHeight());
    add(std::make_unique<T3DBusLoadObject>(&scene, layer, load->GetLinkedObject(), load->X, load->Y, c.R, c.G, c.B,
                                           b.Rotation, b.Width, b.Depth, thickness));
    return;
  }
  if (auto* shunt = dynamic_cast<TSwitchedShuntObject*>(&object)) {
    const TDeviceBox b = LoadOrShuntBoxOf(shunt->Orientation, shunt->GetScaledWidth(), shunt->GetScaledHeight());
    add(std::make_unique<T3DBusSwitchedShuntObject>(&scene, layer, shunt->GetLinkedObject(), shunt->X, shunt->Y, c.R,
                                                    c.G, c.B, b.Rotation, b.Width, b.Depth, thickness));
    return;
  }
  if (auto* cb = dynamic_cast<TCBObject*>(&object)) {
    add(std::make_unique<TKy3DCBObject>(&scene, *cb, layer, cb->GetCenterX(), cb->GetCenterY(), cb->GetScaledHeight(),
                                        thickness));
    return;
  }
  const bool series = dynamic_cast<TACLineSeriesGenericObject*>(&object) != nullptr;
  const bool dc = dynamic_cast<TDCLineGenericObject*>(&object) != nullptr;
  if (series || dc || dynamic_cast<TACTransmissionLineObject*>(&object)) {
    if (series) {
      auto segment = std::make_unique<TKy3DSeriesLineObject>(&scene, object, layer, colour, thickness);
      CopyLineVertices(object, *segment);
      add(std::move(segment));
    }
    auto line = std::make_unique<TKy3DTransmissionLineObject>(&scene, object, layer, colour, thickness);
    if (dc) line->MarkFlow();
    CopyLineVertices(object, *line);
    add(std::move(line));
    return;
  }
  if (auto* text = dynamic_cast<TTextObject*>(&object); text && text->Window) {
    if (!text->HasValidLink()) return;
    text->SetPokeRegion();
    const auto height = static_cast<float>(text->Window->TextHeightWorld(text, text->GetTextScale(), text->FontSize));
    auto made = std::make_unique<TKy3DFieldText>(&scene, *text, 6, text->XMIN, text->YMAX, Bytes(text->GetFontColor()),
                                                 height, text->GetFillColor());
    made->SetBoxWidth(text->XMAX - text->XMIN);
    add(std::move(made));
  }
}

}  // namespace

void SetOnelineBuildProbe(TOnelineBuildProbe probe) { Probe() = std::move(probe); }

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

int BuildFromOneline(TOGLOneline& scene, TKyForm& window, bool keepObjects, bool renderAfter) {
  return BuildFromOneline(scene, window, keepObjects, renderAfter, OnelineAspectFactor(window));
}

int BuildFromOneline(TOGLOneline& scene, TKyForm& window, bool keepObjects, bool renderAfter, double a) {
  scene.ApplyOnelineSettings(window);
  if (!keepObjects) scene.ClearObjects();
  scene.AntiAliasFonts = false;
  scene.BackgroundColor = Bytes(window.BackgroundColor);
  const double xl = window.XMin(), xr = window.XMax(), yb = window.GetViewYMin(), yt = window.YMax();
  scene.CameraX = (xl + xr) / 2;
  scene.CameraY = (yb + yt) / 2 * a;
  scene.SetSceneBounds(static_cast<float>(xr), static_cast<float>(xl), static_cast<float>(yt * a),
                       static_cast<float>(yb * a));
  scene.FlowTexts = {RealPowerUnitText(), ReactivePowerUnitText(), ApparentPowerUnitText()};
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
