/*
 * Draws a 3D scene of screen objects through a device interface, finds the object under the mouse
 * and moves the camera from keys, mouse and wheel. Render clears the picture, tries the host's GPU
 * contour and otherwise draws sky, background, flat layers and ordinary objects in that order.
 * Pick runs the same Render with identifying colours and reads one pixel back. ControlMode selects
 * the camera: 0 uses position, azimuth and elevation, 1 uses Eye, Target and Up. Input handlers
 * change this state and then render again. Drawing and picking need ContextReady and a host that
 * can make its context current.
 */
#include "contour/scene/OGLScene.h"

#include <algorithm>
#include <cmath>

#include "options/BasicObjOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {
// One flag for the whole process, so disabling the GPU contour in one scene disables it for the
// others too.
bool gGpuContourAvailable = true;

// Takes the horizontal part first, the reverse of atan2's order: Angle(1, 0) is 0 and Angle(0, 1)
// is a right angle.
double Angle(double u, double v) { return std::atan2(v, u); }
}  // namespace

bool GpuContourAvailable() { return gGpuContourAvailable; }
// Clears the availability flag and the user's option as well. ResetGpuContourAvailable restores
// just the flag, so the option has to be set again before UsesGpuPath can be true.
void DisableGpuContour() {
  gGpuContourAvailable = false;
  TBasicObjOptions::setContourUseGPUAcceleration(false);
}
void ResetGpuContourAvailable() { gGpuContourAvailable = true; }

// ---- Lights ----

void TOGLLight::Send(TSceneDevice& d) {
  // The device takes the three colours in one call, so a change of one colour sends the other two
  // again.
  d.LightColors(LightId, ScaleRGB(Ambient, AmbientIntensity), ScaleRGB(Diffuse, DiffuseIntensity),
                ScaleRGB(Specular, SpecularIntensity));
}
void TOGLLight::SetAmbient(TSceneDevice& d, const std::array<float, 4>& c) {
  Ambient = c;
  Send(d);
}
void TOGLLight::SetDiffuse(TSceneDevice& d, const std::array<float, 4>& c) {
  Diffuse = c;
  Send(d);
}
void TOGLLight::SetSpecular(TSceneDevice& d, const std::array<float, 4>& c) {
  Specular = c;
  Send(d);
}
void TOGLLight::SetPosition(TSceneDevice& d, const std::array<float, 4>& p) {
  Position = p;
  d.LightPosition(LightId, p);
}

// ---- Scene ----

TOGLScene::TOGLScene(TSceneDevice* device, std::int64_t backgroundColor) : device_(device ? device : &nullDevice_) {
  // A negative colour number stands for no choice and gives white.
  BackgroundColor = backgroundColor < 0 ? TRGBA{255, 255, 255, 255} : ColorToRGBA(static_cast<TKyColor>(backgroundColor));
  for (int k = 0; k < 8; ++k) Lights.emplace_back(k);
  tracker_ = std::make_unique<TCharacterTracker>(device_);
  colormapBitmap_.Width = 64;
  colormapBitmap_.Height = 512;
  // Three bytes per pixel, all white at first.
  colormapBitmap_.Rgb.assign(64 * 512 * 3, 255);
}

TOGLScene::~TOGLScene() {
  // Display lists belong to the context, so they are deleted just when there is one. Objects and
  // tracker are released here, while the scene's other members still exist.
  if (ContextReady) DeleteSymbolLists();
  objects_.clear();
  tracker_.reset();
}

void TOGLScene::SetDevice(TSceneDevice* device) {
  device_ = device ? device : &nullDevice_;
  // The tracker was built with the old device pointer, so it has to be replaced whenever the
  // device changes.
  NewTracker();
}

void TOGLScene::NewTracker() { tracker_ = std::make_unique<TCharacterTracker>(device_); }

// The scene owns the object from here on, and the returned pointer holds until the object is
// removed or the scene is cleared. The order of adding decides the drawing order within a layer
// and the pick identifiers.
T3DScreenObject* TOGLScene::AddObject(std::unique_ptr<T3DScreenObject> object) {
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

void TOGLScene::RemoveObject(const T3DScreenObject* object) {
  const auto at = std::find_if(objects_.begin(), objects_.end(), [object](const auto& o) { return o.get() == object; });
  if (at == objects_.end()) return;
  // The picked object and the layer lists hold plain pointers, so they must let go of the object
  // before it is destroyed. An object the scene does not hold is ignored.
  if (PickedObject == object) PickedObject = nullptr;
  for (auto& l : layerLists_) l.erase(std::remove(l.begin(), l.end(), object), l.end());
  objects_.erase(at);
}

void TOGLScene::ClearObjects() {
  PickedObject = nullptr;
  // Destroys the objects in the reverse order of adding, an order the vector's own clear does not
  // promise.
  for (std::size_t k = objects_.size(); k-- > 0;) objects_[k].reset();
  objects_.clear();
  for (auto& l : layerLists_) l.clear();
}

void TOGLScene::ObjectMouseDown(T3DScreenObject* object, int part, int x, int y, std::uint32_t shift, int button) {
  if (object) object->MouseDown(part, button, shift, x, y);
}

// ---- Projection and camera ----

double TOGLScene::ProjectionAngle() { return ky::ProjectionAngle(FieldOfView, ZoomFactor); }

// Perspective and camera together. Render loads this product and keeps the model view at identity,
// and ScreenToGround undoes the same product, so the two must stay alike.
TMatrix4 TOGLScene::ProjectionMatrix() {
  const double angle = ProjectionAngle();
  return Multiply(PerspectiveMatrix(angle, static_cast<double>(ViewportWidth) / ViewportHeight, NearPlane, FarPlane),
                  CameraMatrix());
}

TMatrix4 TOGLScene::CameraMatrix() const {
  if (ControlMode == 0) {
    const double a = Azimuth, e = Elevation;
    const TVec3 eye{CameraX, CameraY, CameraZ};
    const TVec3 d{std::cos(a) * std::cos(e), std::sin(a) * std::cos(e), std::sin(e)};
    // This is the viewing direction turned up by a right angle, so it stays usable looking
    // straight down: with azimuth 0 and elevation of minus 90 degrees the direction is (0, 0, -1)
    // and up is (1, 0, 0). A fixed up along Z would be parallel to the view there.
    const TVec3 up{-std::cos(a) * std::sin(e), -std::sin(a) * std::sin(e), std::cos(e)};
    return LookAtMatrix(eye, eye + d, up);
  }
  if (ControlMode == 1) return LookAtMatrix(Eye, Target, Up);
  return IdentityMatrix();
}

void TOGLScene::ApplyCamera() { device_->MultMatrix(CameraMatrix()); }

// A width or height of 0 or less keeps the former one. The sizes are recorded even without a
// context; the device calls and the redraw wait for one.
void TOGLScene::SetViewport(int width, int height, bool renderAfter) {
  if (width > 0) ViewportWidth = width;
  if (height > 0) ViewportHeight = height;
  // At least one pixel each way, because the aspect ratio divides by the height.
  ViewportWidth = std::max(ViewportWidth, 1);
  ViewportHeight = std::max(ViewportHeight, 1);
  GpuViewportWidth = ViewportWidth;
  GpuViewportHeight = ViewportHeight;
  if (!ContextReady) return;
  if (host_ && !host_->MakeCurrent()) return;
  device_->MatrixMode(TSceneMatrixMode::Projection);
  device_->LoadMatrix(PerspectiveMatrix(ProjectionAngle(), static_cast<double>(ViewportWidth) / ViewportHeight,
                                        NearPlane, FarPlane));
  device_->Viewport(0, 0, ViewportWidth, ViewportHeight);
  device_->MatrixMode(TSceneMatrixMode::ModelView);
  if (renderAfter) Render(-1);
}

void TOGLScene::CreateLights() {
  if (LightsCreated) return;
  LightsCreated = true;
  // The fourth component of 0 marks a directional light in OpenGL, with the camera's position
  // serving as its direction.
  Lights[0].SetPosition(*device_, {static_cast<float>(CameraX), static_cast<float>(CameraY),
                                   static_cast<float>(CameraZ), 0});
  // Setting the diffuse colour to itself is a way to send all three colours of the light to the
  // device.
  for (TOGLLight& l : Lights) l.SetDiffuse(*device_, l.Diffuse);
}

void TOGLScene::ApplyLighting() {
  device_->LightModelAmbient(ScaleRGB(AmbientColor, AmbientIntensity));
  if (LightingEnabled) {
    for (int k = 0; k < LightsInUse && k < 8; ++k) device_->Light(k, true);
    device_->Enable(TSceneCap::Lighting, true);
  } else {
    device_->Enable(TSceneCap::Lighting, false);
  }
}

// Needs all three: the process-wide flag, the user's option and a scene that is a GPU contour.
bool TOGLScene::UsesGpuPath() const {
  return GpuContourAvailable() && TBasicObjOptions::getContourUseGPUAcceleration() && IsGPUContour();
}

void TOGLScene::ContextLost() {
  GpuTexturesDirty = true;
  // Texture contents are gone with the context, so both the GPU textures and the colormap are
  // marked for rebuilding. Render and Pick do nothing until ContextReady is set again.
  MarkColormapDirty();
  HasColormapTexture = false;
  ContextReady = false;
}

void TOGLScene::Render(double animationTime) {
  AnimationTime = animationTime;
  if (!ContextReady || !host_ || !host_->MakeCurrent()) return;
  TSceneDevice& d = *device_;
  // A pick pass clears with its own background colour, which Pick later recognises as "no object".
  const TRGBA clear = PickPass ? PickBackgroundColor : BackgroundColor;
  d.ClearColor(clear.R / 256.0F, clear.G / 256.0F, clear.B / 256.0F, 1);
  d.Viewport(0, 0, ViewportWidth, ViewportHeight);
  bool drawn = false;
  // The pick pass stays off the GPU path because it needs objects drawn in their identifying
  // colours by DrawObjects.
  if (UsesGpuPath() && !PickPass) {
    d.Clear(true, true);
    d.Enable(TSceneCap::ColorMaterial, true);
    drawn = host_->RenderGpuContour(*this, true);
    // The failed GPU attempt may have changed the clear colour, so it is set again before the
    // ordinary path clears the picture.
    if (!drawn) d.ClearColor(clear.R / 256.0F, clear.G / 256.0F, clear.B / 256.0F, 1);
  }
  if (!drawn) {
    d.Clear(true, true);
    d.Enable(TSceneCap::ColorMaterial, true);
    d.TexEnv(TSceneTexEnv::Decal);
    d.MatrixMode(TSceneMatrixMode::Projection);
    d.LoadMatrix(ProjectionMatrix());
    d.MatrixMode(TSceneMatrixMode::ModelView);
    d.LoadMatrix(IdentityMatrix());
    DrawObjects();
    d.MatrixMode(TSceneMatrixMode::Projection);
  }
  // The colour-coded picture of a pick pass is not presented; Pick just reads a pixel from it.
  if (!PickPass) host_->Present();
  if (CountFrames) ++FrameCount;
  host_->FrameDone();
}

// Runs twice per frame for a visible flat object, once from each pass in DrawObjects, with the
// masks set there. It must therefore leave depth and colour masks alone, unlike
// DrawOrdinaryObject.
void TOGLScene::DrawLayerObject(T3DScreenObject& o) {
  TSceneDevice& d = *device_;
  d.Enable(TSceneCap::Lighting, false);
  d.PushMatrix();
  o.DetailLevel = static_cast<std::uint8_t>(o.GetDetailLevel());
  o.DrawBody();
  d.PopMatrix();
  if (o.HasOverlay()) {
    d.PushMatrix();
    o.DrawOutline();
    d.PopMatrix();
    d.PushMatrix();
    o.DrawOverlay();
    d.PopMatrix();
  }
}

void TOGLScene::DrawOrdinaryObject(T3DScreenObject& o) {
  TSceneDevice& d = *device_;
  // Set anew for each object, since an unlit one or the overlay part below may have left lighting
  // off.
  if (LightingEnabled) d.Enable(TSceneCap::Lighting, !o.Unlit);
  d.PushMatrix();
  o.DetailLevel = static_cast<std::uint8_t>(o.GetDetailLevel());
  o.DrawBody();
  d.PopMatrix();
  d.Enable(TSceneCap::Lighting, false);
  if (o.HasOverlay()) {
    d.PushMatrix();
    // Outline and overlay can lie in the same plane. The outline is first painted without writing
    // depth, so the overlay drawn next does not have to compete with it.
    d.DepthMask(false);
    o.DrawOutline();
    d.DepthMask(true);
    d.PopMatrix();
    d.PushMatrix();
    o.DrawOverlay();
    d.PopMatrix();
    d.PushMatrix();
    // The outline is drawn again for its depth alone, so that objects drawn later are still hidden
    // behind it. Both masks must be back on before the next object.
    d.ColorMask(false);
    o.DrawOutline();
    d.ColorMask(true);
    d.PopMatrix();
  }
}

void TOGLScene::DrawObjects() {
  TSceneDevice& d = *device_;
  d.Enable(TSceneCap::Lighting, false);
  if (SkyEnabled) {
    // The pick pass paints the whole sky in one colour, so a sky pixel can be told from an object.
    if (PickPass)
      DrawSky(16, PickSkyColor, PickSkyColor, 0.4);
    else
      DrawSky(16, SkyTopColor, SkyHorizonColor, 0.4);
  }
  if (BackgroundPass) {
    // The background leaves no depth behind, so objects drawn afterwards can cover it wherever
    // they stand.
    d.DepthMask(false);
    DrawBackground();
    d.DepthMask(true);
  }
  if (LightingEnabled) d.Enable(TSceneCap::Lighting, true);
  for (auto& l : layerLists_) l.clear();
  for (const auto& o : objects_) {
    if (o->DiagramLayerHidden()) continue;
    o->Prepare();
    // Lists 1 to 10 take flat objects of that layer. All others go to list 0, including flat ones
    // with layer 0 or 11. Prepare has run for an object before it is drawn.
    if (o->IsFlat() && o->Layer > 0 && o->Layer <= 10)
      layerLists_[o->Layer].push_back(o.get());
    else
      layerLists_[0].push_back(o.get());
  }
  // The first pass paints colours without depth, so a higher layer covers a lower one in the same
  // plane by order alone. The second pass writes just the depth of the same objects, which lets
  // ordinary objects be hidden behind them. Merging the passes would make coplanar layers compete
  // by depth.
  for (int pass = 1; pass <= 2; ++pass) {
    d.DepthMask(pass == 2);
    d.ColorMask(pass == 1);
    for (int layer = 1; layer <= 10; ++layer)
      for (T3DScreenObject* o : layerLists_[static_cast<std::size_t>(layer)])
        if (!o->Hidden) DrawLayerObject(*o);
  }
  d.DepthMask(true);
  d.ColorMask(true);
  if (LightingEnabled) d.Enable(TSceneCap::Lighting, true);
  for (T3DScreenObject* o : layerLists_[0])
    if (!o->DiagramLayerHidden()) DrawOrdinaryObject(*o);
  if (LightingEnabled) d.Enable(TSceneCap::Lighting, true);
}

void TOGLScene::DrawSky(int n, TRGBA top, TRGBA horizon, double ratio) {
  TSceneDevice& d = *device_;
  const double cx = CameraX, cy = CameraY, cz = CameraZ;
  // The sky is a cylinder around the camera, small enough to stay inside the far plane. With
  // FarPlane 1800, camera height 100 and ratio 0.4, the radius is 1000, the lid is at 1100 and the
  // colour blends from the ground up to 440.
  const double r = FarPlane / 1.8, t = (r + cz) * ratio;
  const double step = 2 * M_PI / n;
  const auto color = [&d](const TRGBA& c) { d.Color(c.R / 255.0F, c.G / 255.0F, c.B / 255.0F, 1); };
  color(top);
  d.Begin(TScenePrimitive::TriangleFan);
  d.Vertex(cx, cy, cz + r);
  for (int k = 0; k < n; ++k) d.Vertex(cx + r * std::cos(k * step), cy + r * std::sin(k * step), cz + r);
  d.Vertex(cx + r, cy, cz + r);
  d.End();
  d.Begin(TScenePrimitive::QuadStrip);
  for (int k = 0; k <= n; ++k) {
    // The remainder brings the last step back to angle 0, so the strip ends on exactly the points
    // it started with and leaves no seam.
    const double x = cx + r * std::cos((k % n) * step), y = cy + r * std::sin((k % n) * step);
    color(horizon);
    d.Vertex(x, y, 0);
    color(top);
    d.Vertex(x, y, t);
  }
  d.End();
  color(top);
  d.Begin(TScenePrimitive::QuadStrip);
  for (int k = 0; k <= n; ++k) {
    const double x = cx + r * std::cos((k % n) * step), y = cy + r * std::sin((k % n) * step);
    d.Vertex(x, y, t);
    d.Vertex(x, y, cz + r);
  }
  d.End();
}

// ---- Symbol lists ----

namespace {
// Records the drawing on first use and replays it later. The draw function therefore has to depend
// on nothing that changes between calls, because it is not run again while the list exists.
void BuildOrCall(TSceneDevice& d, int& id, const std::function<void()>& draw) {
  if (id > 0) {
    d.CallList(id);
    return;
  }
  const int made = d.NewList();
  draw();
  // Without a list number the drawing has gone straight to the device. The id stays unset, so the
  // next call tries again.
  if (made > 0) {
    d.EndList();
    id = made;
    d.CallList(id);
  }
}
}  // namespace

// The arrow points along +X inside the unit square, with its notch at x 0.33. It is filled in the
// caller's colour, but the outline's black is part of the list, so callers must set their colour
// again afterwards.
void TOGLScene::DrawArrowSymbol() {
  TSceneDevice& d = *device_;
  BuildOrCall(d, ArrowListId, [&d] {
    d.Begin(TScenePrimitive::TriangleStrip);
    d.Vertex(0, 0, 0);
    d.Vertex(1, 0.5, 0);
    d.Vertex(0.33, 0.5, 0);
    d.Vertex(0, 1, 0);
    d.Vertex(1, 0.5, 0);
    d.End();
    d.Color(0, 0, 0, 1);
    d.Begin(TScenePrimitive::LineLoop);
    d.Vertex(0, 0, 0);
    d.Vertex(1, 0.5, 0);
    d.Vertex(0, 1, 0);
    d.Vertex(0.33, 0.5, 0);
    d.Vertex(0, 0, 0);
    d.End();
  });
}

// Sets no colour, so the caller's applies. The square is centred on the origin and matches
// DrawSquareSymbol corner for corner.
void TOGLScene::DrawSquareOutlineSymbol() {
  TSceneDevice& d = *device_;
  BuildOrCall(d, SquareOutlineListId, [&d] {
    d.Begin(TScenePrimitive::LineLoop);
    d.Vertex(-0.5, -0.5, 0);
    d.Vertex(-0.5, 0.5, 0);
    d.Vertex(0.5, 0.5, 0);
    d.Vertex(0.5, -0.5, 0);
    d.End();
  });
}

void TOGLScene::DrawSquareSymbol() {
  TSceneDevice& d = *device_;
  BuildOrCall(d, SquareListId, [&d] {
    d.Begin(TScenePrimitive::Quads);
    d.Vertex(-0.5, -0.5, 0);
    d.Vertex(-0.5, 0.5, 0);
    d.Vertex(0.5, 0.5, 0);
    d.Vertex(0.5, -0.5, 0);
    d.End();
  });
}

void TOGLScene::DrawCircleSymbol() {
  TSceneDevice& d = *device_;
  BuildOrCall(d, CircleListId, [&d] {
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) d.Color(0, 0, 0, 1);
      d.Begin(pass == 0 ? TScenePrimitive::Polygon : TScenePrimitive::LineLoop);
      // 20 steps of 18 degrees; the 21st point repeats the first.
      for (int k = 0; k <= 20; ++k) d.Vertex(std::cos(k * M_PI / 10) - 0.5, std::sin(k * M_PI / 10) + 0.5, 0);
      d.End();
    }
  });
}

void TOGLScene::DrawTriangleSymbol() {
  TSceneDevice& d = *device_;
  BuildOrCall(d, TriangleListId, [&d] {
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) d.Color(0, 0, 0, 1);
      d.Begin(pass == 0 ? TScenePrimitive::Triangles : TScenePrimitive::LineLoop);
      d.Vertex(0, 0, 0);
      d.Vertex(1, 0.5, 0);
      d.Vertex(0, 1, 0);
      d.End();
    }
  });
}

// Resetting the ids makes the next draw of a symbol record its list again.
void TOGLScene::DeleteSymbolLists() {
  for (int* id : {&ArrowListId, &SquareOutlineListId, &SquareListId, &CircleListId, &TriangleListId}) {
    if (*id > 0) device_->DeleteList(*id);
    *id = -1;
  }
}

void TOGLScene::DrawSquareMarker(T3DScreenObject* object, int lineWidth, TKyColor fill, TKyColor outline,
                                 bool filled) {
  TSceneDevice& d = *device_;
  const auto color = [&](TKyColor c) {
    // With an object the colour goes through that object, which can then decide what is sent;
    // without one it is sent as it is.
    if (object)
      object->ApplyColor(c, 0);
    else {
      const TRGBA v = ColorToRGBA(c);
      d.Color(v.R / 255.0F, v.G / 255.0F, v.B / 255.0F, 1);
    }
  };
  if (filled) {
    color(fill);
    DrawSquareSymbol();
  }
  // The outline follows the fill so that it stays visible on top, and a width below 1 omits it.
  // The line width goes back to 1 for whatever is drawn next.
  if (lineWidth >= 1) {
    color(outline);
    if (lineWidth > 1) d.LineWidth(static_cast<float>(lineWidth));
    DrawSquareOutlineSymbol();
    d.LineWidth(1);
  }
}

// ---- Texts ----

float TOGLScene::MeasureTextWidth(const std::u16string& text, const TFontRecord& font) {
  return tracker_->MeasureWidth(text, font);
}

float TOGLScene::MeasureArialWidth(const std::u16string& text) {
  TFontRecord f;
  f.FaceName = u"Arial";
  f.Weight = 1;
  return tracker_->MeasureWidth(text, f);
}

// Shrinks text that is too wide and leaves narrower text alone. A text 100 wide in a width of 50
// is scaled by 0.5, then shifted up by 0.5 for alignment 0 or by 0.25 for alignment 6, in units of
// the scaled text.
void TOGLScene::ScaleTextToWidth(const std::u16string& text, int alignment, double width) {
  const float w = MeasureArialWidth(text);
  if (w <= 0) return;
  const double s = width / w;
  if (s >= 1) return;
  device_->Scale(s, s, 0);
  if (alignment == 0)
    device_->Translate(0, 1 - s, 0);
  else if (alignment == 6)
    device_->Translate(0, (1 - s) / 2, 0);
}

std::vector<int> TOGLScene::BuildGlyphLists(const std::u16string& text, const TFontRecord& font) {
  std::vector<int> lists;
  tracker_->GetGlyphLists(text, font, lists);
  return lists;
}

void TOGLScene::CallGlyphLists(const std::vector<int>& lists) {
  for (int id : lists)
    if (id > 0) device_->CallList(id);
}

void TOGLScene::BuildFontOutlines(float deviation) {
  // The control's font outlines are the tracker's glyphs of the control font, built anew.
  FontDeviation = deviation;
  if (!ContextReady) return;
  // Asks for 127 characters ahead of their use and drops the returned ids.
  for (char16_t ch = 32; ch <= 158; ++ch) tracker_->GetGlyphList(ch, ControlFont);
}

// ---- Pick ----

T3DScreenObject* TOGLScene::Pick(int x, int y, int& part) {
  part = 0;
  if (!ContextReady || !host_ || !host_->MakeCurrent()) return nullptr;
  host_->BeginPickPass();
  // Eight bits per channel hold unless the device reports others. The coding must suit the real
  // depth, or the pixel read back would not match the identifiers.
  int rb = 8, gb = 8, bb = 8;
  device_->ChannelBits(rb, gb, bb);
  pickCoding_ = TPickCoding::ForBits(rb, gb, bb);
  PickPass = true;
  // Identifiers start at 1 and run on over the parts of all objects. Two objects with 3 and 2
  // parts get 1 to 3 and 4 to 5, so identifier 5 is part 1 of the second. The part counts must not
  // change before the search below.
  int id = 1;
  for (const auto& o : objects_) {
    o->PickBase = id;
    id += o->GetPickPartCount();
  }
  const bool lighting = LightingEnabled;
  // Lighting and dithering would alter the identifying colours, so both are off during the pass
  // and are restored before any result is returned.
  LightingEnabled = false;
  device_->Enable(TSceneCap::Dither, false);
  Render(-1);
  TRGBA pixel;
  // The device counts rows from the bottom, the mouse from the top.
  const bool read = device_->ReadPixel(x, ViewportHeight - y, pixel);
  LightingEnabled = lighting;
  device_->Enable(TSceneCap::Dither, true);
  PickPass = false;
  host_->EndPickPass();
  if (!read) return nullptr;
  pixel = pickCoding_.Clamp(pixel);
  // The backgrounds are the only colours no identifier has (a blue part alone is an object).
  const auto same = [](const TRGBA& a, const TRGBA& b) { return a.R == b.R && a.G == b.G && a.B == b.B; };
  if (same(pixel, pickCoding_.Clamp(PickBackgroundColor)) || same(pixel, pickCoding_.Clamp(PickSkyColor)))
    return nullptr;
  T3DScreenObject* found = nullptr;
  int matches = 0;
  for (const auto& o : objects_)
    for (int p = 0; p < o->GetPickPartCount(); ++p)
      if (pickCoding_.Matches(pixel, o->PickBase + p)) {
        found = o.get();
        part = p;
        ++matches;
      }
  // A pixel that fits no part or several is treated as a miss, and part goes back to 0.
  if (matches != 1) {
    part = 0;
    return nullptr;
  }
  return found;
}

// ---- Camera ----

void TOGLScene::SetAzimuth(double a) {
  // Brings the angle back by at most one turn, which is enough for small steps: 3.5 becomes about
  // -2.78.
  Azimuth = a;
  if (a > M_PI)
    Azimuth -= 2 * M_PI;
  else if (a < -M_PI)
    Azimuth += 2 * M_PI;
}

void TOGLScene::SetElevation(double e) {
  Elevation = e;
  if (Elevation < -M_PI) Elevation += 2 * M_PI;
  if (Elevation > M_PI) Elevation -= 2 * M_PI;
  // True when looking straight down within 0.0002 radians; looking straight up does not count.
  TopView = std::fabs(Elevation + M_PI / 2) <= 0.0002;
}

void TOGLScene::SetCameraZ(double z) {
  CameraZ = z;
  if (!AllowNegativeZ && z < 0) CameraZ = 0;
}

void TOGLScene::LookAt(double x, double y, double z) {
  // Elevation comes first because it sets TopView. For a point straight below, the heading would
  // be the angle of a zero vector, so the old azimuth is kept and the picture does not spin.
  SetElevation(Angle(std::hypot(x - CameraX, y - CameraY), z - CameraZ));
  if (!TopView) SetAzimuth(Angle(x - CameraX, y - CameraY));
}

void TOGLScene::SetSceneBounds(float maxX, float minX, float maxY, float minY) {
  SceneMaxX = maxX, SceneMinX = minX, SceneMaxY = maxY, SceneMinY = minY;
}

// Casts a ray from the camera through the pixel to the far plane and cuts it with the ground at Z
// 0. From height 100 to a far point at -300 the cut is at 100 / 400, a quarter of the way. It
// misses when the far point is not across the ground, and a camera at height 0 hits nothing; gx
// and gy then keep their values. In mode 1 it also copies Eye into the camera position.
bool TOGLScene::ScreenToGround(int x, int y, double& gx, double& gy) {
  if (ControlMode == 1) CameraX = Eye.X, CameraY = Eye.Y, CameraZ = Eye.Z;
  TVec3 f;
  if (!UnProject(x, ViewportHeight - y, 1, IdentityMatrix(), ProjectionMatrix(), {0, 0, ViewportWidth, ViewportHeight},
                 f))
    return false;
  if ((f.Z < 0 && CameraZ > 0) || (f.Z > 0 && CameraZ < 0)) {
    const double t = std::fabs(CameraZ) / std::fabs(f.Z - CameraZ);
    gx = CameraX + (f.X - CameraX) * t;
    gy = CameraY + (f.Y - CameraY) * t;
    return true;
  }
  return false;
}

bool TOGLScene::FindHorizonRow(int column, int& row, bool& topOffGround, bool& noGround) {
  double gx = 0, gy = 0;
  if (column <= 0 || column > ViewportWidth) return false;
  topOffGround = !ScreenToGround(column, 1, gx, gy);
  const bool bottomHit = ScreenToGround(column, ViewportHeight, gx, gy);
  noGround = topOffGround && !bottomHit;
  // Goes on just when one end of the column sees ground and the other does not. If both do or
  // neither does, there is no horizon to find.
  if (topOffGround != bottomHit) return false;
  int lo = 1, hi = ViewportHeight, mid = 0;
  int steps = 0;
  // Halves the range while lo keeps the state of the top row and hi that of the bottom row, until
  // they are neighbours. A height of 1024 needs about ten steps, well below the limit of 20.
  while (hi - lo > 1) {
    if (++steps > 20) return false;
    mid = RoundEven((lo + hi) / 2.0);
    if (ScreenToGround(column, mid, gx, gy)) {
      if (topOffGround)
        hi = mid;
      else
        lo = mid;
    } else {
      if (!topOffGround)
        hi = mid;
      else
        lo = mid;
    }
  }
  row = mid;
  return true;
}

bool TOGLScene::GetScreenCenterGroundPoint(double& gx, double& gy) {
  const int column = RoundEven(ViewportWidth / 2.0);
  int horizon = 0, row = 0;
  bool topOff = false, noGround = false;
  if (FindHorizonRow(column, horizon, topOff, noGround)) {
    // Takes the middle of the part that shows ground: with height 800 and the horizon at row 200,
    // that is row 500 if the ground is below it and row 100 if it is above.
    row = topOff ? horizon + RoundEven((ViewportHeight - horizon) / 2.0) : RoundEven(horizon / 2.0);
  } else {
    if (noGround) return false;
    row = RoundEven(ViewportHeight / 2.0);
  }
  return ScreenToGround(column, row, gx, gy) || true;
}

bool TOGLScene::EnsurePivot() {
  if (PivotValid) return true;
  double gx = 0, gy = 0;
  if (!GetScreenCenterGroundPoint(gx, gy)) return false;
  PivotX = gx, PivotY = gy;
  PivotValid = true;
  return true;
}

void TOGLScene::OrbitKey(TSceneKey key, std::uint32_t shift) {
  if (!EnsurePivot()) return;
  // Directly above the pivot the direction to it is undefined, so the azimuth serves as the
  // heading.
  double h = TopView ? Azimuth : Angle(PivotX - CameraX, PivotY - CameraY);
  double dist = std::hypot(PivotX - CameraX, PivotY - CameraY);
  if (shift & kSceneShift) {
    if (key == TSceneKey::PageUp || key == TSceneKey::PageDown) {
      const double a0 = Angle(dist, CameraZ);
      SetCameraZ(CameraZ + (key == TSceneKey::PageUp ? HeightStep : -HeightStep));
      const double a1 = Angle(dist, CameraZ);
      // Tilts by as much as the pivot's angle changed, so the pivot keeps its place in the
      // picture. At distance 100, rising from 100 to 173 changes the angle from 45 to 60 degrees
      // and lowers the elevation by 15.
      SetElevation(Elevation + a0 - a1);
      return;
    }
    double turn = 0, scale = 1;
    if (key == TSceneKey::Left) turn = -AzimuthStep;
    else if (key == TSceneKey::Right) turn = AzimuthStep;
    else if (key == TSceneKey::Up) scale = 0.95;
    else if (key == TSceneKey::Down) scale = 1.05;
    else return;
    // Heading and azimuth turn by the same amount, so the camera circles the pivot while facing it
    // as before. Scaling distance and height alike moves it along the line to the pivot.
    h += turn;
    SetAzimuth(Azimuth + turn);
    dist *= scale;
    CameraZ *= scale;
    CameraX = PivotX - dist * std::cos(h);
    CameraY = PivotY - dist * std::sin(h);
    return;
  }
  if (key != TSceneKey::Up && key != TSceneKey::Down) return;
  // Without Shift the camera moves on an arc of this fixed radius, from ground level up to
  // straight above the pivot. A distance of 300 and a height of 400 give 500.
  const double r = std::sqrt(dist * dist + CameraZ * CameraZ);
  double a = Angle(dist, CameraZ) + (key == TSceneKey::Up ? ElevationStep : -ElevationStep);
  a = std::max(a, 0.0);
  // Within rounding of the right angle counts as straight above.
  if (a < M_PI / 2 - 1e-9) {
    CameraX = PivotX - std::cos(a) * std::cos(h) * r;
    CameraY = PivotY - std::cos(a) * std::sin(h) * r;
    CameraZ = std::sin(a) * r;
    LookAt(PivotX, PivotY, 0);
  } else {
    CameraX = PivotX;
    CameraY = PivotY;
    CameraZ = r;
    SetElevation(-M_PI / 2);
  }
}

void TOGLScene::ResetTarget() {
  // With both flags set the ground target wins; with neither, Target stays as it is.
  if (UseSavedTarget) Target = SavedTarget;
  if (UseGroundTarget) Target = GroundTarget;
}

void TOGLScene::FreeKeys(const std::function<bool(TSceneKey)>& down) {
  const auto reorth = [this] {
    const TVec3 d2 = Target - Eye;
    // Removes from Up the part that lies along the view, leaving it at a right angle to the new
    // direction. Needed after a step that moves Eye or Target along Up.
    Up = Normalize(Cross(d2, Cross(Up, d2)));
  };
  TVec3 d = Target - Eye;
  TVec3 n = Normalize(d);
  if (down(TSceneKey::W)) Eye = Eye + n * 5, Target = Target + n * 5;
  if (down(TSceneKey::S)) Eye = Eye - n * 5, Target = Target - n * 5;
  if (down(TSceneKey::A)) {
    const TVec3 v = Normalize(Cross(Up, d)) * MoveStep;
    Eye = Eye + v, Target = Target + v;
  }
  if (down(TSceneKey::D)) {
    const TVec3 v = Normalize(Cross(d, Up)) * MoveStep;
    Eye = Eye + v, Target = Target + v;
  }
  d = Target - Eye;
  if (down(TSceneKey::Q)) Up = Normalize(Up + Normalize(Cross(Up, d)) * 0.05);
  if (down(TSceneKey::E)) Up = Normalize(Up + Normalize(Cross(d, Up)) * 0.05);
  // The step is a tenth of the distance to the target, so a press turns the view by the same
  // angle, about 5.7 degrees, near or far.
  if (down(TSceneKey::Up)) Target = Target + Up * (0.1 * Length(d)), reorth();
  if (down(TSceneKey::Down)) Target = Target - Up * (0.1 * Length(d)), reorth();
  d = Target - Eye;
  if (down(TSceneKey::Left)) Target = Target + Normalize(Cross(Up, d)) * (0.1 * Length(d));
  if (down(TSceneKey::Right)) Target = Target - Normalize(Cross(Up, d)) * (0.1 * Length(d));
  const double w = SceneMaxX - SceneMinX, hgt = SceneMaxY - SceneMinY;
  const struct {
    TSceneKey key;
    double x, y;
    bool targetX;
  } presets[] = {{TSceneKey::Pad4, -0.86 * w, 0, false},       {TSceneKey::Pad6, 0.86 * w, 0, false},
                 {TSceneKey::Pad8, 0, 0.86 * hgt, false},       {TSceneKey::Pad2, 0, -0.86 * hgt, true},
                 {TSceneKey::Pad1, -0.86 * w, -0.86 * hgt, false}, {TSceneKey::Pad7, -0.86 * w, 0.86 * hgt, false},
                 {TSceneKey::Pad9, 0.86 * w, 0.86 * hgt, false},   {TSceneKey::Pad3, 0.8 * w, -0.8 * hgt, false}};
  for (const auto& p : presets)
    if (down(p.key)) {
      // The target is reset first because one preset takes its X from it. The eye is then put at
      // height 0, at world coordinates scaled from the scene's extent: a width of 1000 puts Pad4
      // at X -860.
      ResetTarget();
      Up = {0, 0, 1};
      Eye = {p.targetX ? Target.X : p.x, p.y, 0};
    }
  if (down(TSceneKey::Pad5)) {
    Eye = {(SceneMaxX + SceneMinX) / 2.0, (SceneMaxY + SceneMinY) / 2.0, 0.866 * w};
    Target = {Eye.X, Eye.Y, 0};
    // The view goes straight down here, so Up along Z would be parallel to it; Y is used instead.
    Up = {0, 1, 0};
  }
  if (down(TSceneKey::Space)) {
    ResetTarget();
    Up = {0, 0, 1};
    // Eye and target move sideways together. With a saved or ground target in use, the next press
    // sets the target back first, so the eye works its way around it.
    const TVec3 v = Normalize(Cross(Target - Eye, Up)) * MoveStep;
    Eye = Eye + v, Target = Target + v;
  }
  if (down(TSceneKey::LeftShift)) Eye = Eye + Up * 5, reorth(), ResetTarget();
  if (down(TSceneKey::RightShift)) Eye = Eye - Up * 5, reorth(), ResetTarget();
  if (down(TSceneKey::Key1)) UseSavedTarget = true, UseGroundTarget = false;
  if (down(TSceneKey::Key2)) UseSavedTarget = false, UseGroundTarget = true;
}

void TOGLScene::KeyDown(TSceneKey key, std::uint32_t shift, const std::function<bool(TSceneKey)>& isDown) {
  if (ControlMode == 1) {
    // Without a key state function just the key of this event counts as down; with one, several
    // held keys act in the same call.
    FreeKeys(isDown ? isDown : [key](TSceneKey k) { return k == key; });
    Render(-1);
    return;
  }
  if (ControlMode != 0) return;
  const bool ctrl = shift & kSceneCtrl;
  // Ctrl takes precedence: Ctrl with Shift turns the view in place and does not orbit.
  const bool orbit = !ctrl && (shift & (kSceneShift | kSceneAlt));
  const double a = Azimuth;
  if (orbit) {
    OrbitKey(key, shift);
  } else if (ctrl) {
    switch (key) {
      case TSceneKey::Left: SetAzimuth(a + AzimuthStep); break;
      case TSceneKey::Right: SetAzimuth(a - AzimuthStep); break;
      case TSceneKey::Up: SetElevation(Elevation + ElevationStep); break;
      case TSceneKey::Down: SetElevation(Elevation - ElevationStep); break;
      default: return;
    }
  } else {
    switch (key) {
      case TSceneKey::PageUp: SetCameraZ(CameraZ + HeightStep); break;
      case TSceneKey::PageDown: SetCameraZ(CameraZ - HeightStep); break;
      // Moves along the azimuth in the ground plane, so elevation has no effect and the height
      // stays the same.
      case TSceneKey::Up: CameraX += MoveStep * std::cos(a), CameraY += MoveStep * std::sin(a); break;
      case TSceneKey::Down: CameraX -= MoveStep * std::cos(a), CameraY -= MoveStep * std::sin(a); break;
      case TSceneKey::Left:
        CameraX += MoveStep * std::cos(a + M_PI / 2), CameraY += MoveStep * std::sin(a + M_PI / 2);
        break;
      case TSceneKey::Right:
        CameraX -= MoveStep * std::cos(a + M_PI / 2), CameraY -= MoveStep * std::sin(a + M_PI / 2);
        break;
      default: return;
    }
  }
  Render(-1);
}

void TOGLScene::MouseDown(int button, std::uint32_t shift, int x, int y) {
  LastMouseX = x, LastMouseY = y;
  // Seconds of the press; any positive mark will do for the tests of "held".
  if (button == 1) LeftDownTime = 1;
  if (button == 2) RightDownTime = 1;
  double gx = 0, gy = 0;
  if (ControlMode == 0) {
    // A press on the ground makes that point the pivot for later orbiting; a press on the sky
    // keeps the old pivot.
    if (ScreenToGround(x, y, gx, gy)) PivotX = gx, PivotY = gy, PivotValid = true;
    ObjectOptionsVisible = false;
    int part = 0;
    PickedObject = Pick(x, y, part);
    if (PickedObject)
      ObjectMouseDown(PickedObject, part, x, y, shift, button);
    else if (button == 2 && PopupEnabled && CanShowPopup() && host_)
      host_->ShowPopupMenu(x, y);
  } else if (ControlMode == 1) {
    if (button == 2 && PopupEnabled && CanShowPopup() && host_) host_->ShowPopupMenu(x, y);
    if (button == 1 && (shift & kSceneCtrl)) {
      // Ctrl clicks alternate: one arms, the next sets the ground target and disarms. A click that
      // misses the ground while armed still disarms.
      if (ScreenToGround(x, y, gx, gy) && GroundTargetArmed) GroundTarget = {gx, gy, 0};
      GroundTargetArmed = !GroundTargetArmed;
    }
  }
}

void TOGLScene::MouseMove(std::uint32_t shift, int x, int y) {
  const int px = LastMouseX, py = LastMouseY;
  // Stored before the early return, so a drag starts from the latest position and does not jump.
  LastMouseX = x, LastMouseY = y;
  if (!(shift & kSceneLeftButton) || LeftDownTime <= 0) return;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (ControlMode == 0 && DragEnabled) {
    if (ScreenToGround(px, py, x0, y0) && ScreenToGround(x, y, x1, y1)) {
      double dx = x1 - x0, dy = y1 - y0;
      const double l = std::hypot(dx, dy);
      // Near the horizon a few pixels can span a great distance on the ground, so the step is
      // shortened without changing its direction: with a limit of 50, a step of 200 is scaled by
      // 0.25.
      if (MaxDragStep > 0 && l > MaxDragStep) dx *= MaxDragStep / l, dy *= MaxDragStep / l;
      // The camera moves against the drag, which keeps the grabbed ground point under the cursor.
      CameraX -= dx, CameraY -= dy;
    }
    Render(-1);
  } else if (ControlMode == 1 && !(shift & kSceneCtrl)) {
    if (ScreenToGround(x, y, x1, y1) && ScreenToGround(px, py, x0, y0)) {
      Eye.X -= x1 - x0, Eye.Y -= y1 - y0;
      Target.X = Eye.X, Target.Y = Eye.Y;
      Render(-1);
    }
  }
}

void TOGLScene::MouseUp() { LeftDownTime = RightDownTime = 0; }

void TOGLScene::MouseWheelDown(std::uint32_t shift, bool& handled) {
  if (ControlMode == 0) {
    if (shift & (kSceneShift | kSceneLeftButton))
      Azimuth += AzimuthStep;
    else if (shift & kSceneCtrl)
      SetElevation(Elevation + ElevationStep);
    else
      SetCameraZ(CameraZ * 1.1);
  } else if (ControlMode == 1) {
    Eye = Eye - Normalize(Target - Eye) * 20;
  }
  handled = true;
  Render(-1);
}

void TOGLScene::MouseWheelUp(std::uint32_t shift, bool& handled) {
  if (ControlMode == 0) {
    if (shift & (kSceneShift | kSceneLeftButton))
      Azimuth -= AzimuthStep;
    else if (shift & kSceneCtrl)
      SetElevation(Elevation - ElevationStep);
    else
      SetCameraZ(CameraZ * 0.9);
  } else if (ControlMode == 1) {
    Eye = Eye + Normalize(Target - Eye) * 20;
  }
  handled = true;
  Render(-1);
}

// ---- GPU textures ----

bool TOGLScene::GpuTexturesNeeded(int& width, int& height) {
  UpdateContourTextureSize();
  double sx = 1, sy = 1;
  if (ContourTextureWidth >= 0) {
    sx = ContourTextureWidth / GpuViewportWidth;
    sy = ContourTextureHeight / GpuViewportHeight;
  }
  width = RoundEven(GpuViewportWidth * sx);
  height = RoundEven(GpuViewportHeight * sy);
  // Differences of up to two pixels do not cause a rebuild. True also clears the dirty flag, so
  // the caller has to build the textures then; width and height are filled in either way.
  if (!GpuTexturesDirty && std::fabs(GpuTextureHeight - GpuViewportHeight * sy) <= 2 &&
      std::fabs(GpuTextureWidth - GpuViewportWidth * sx) <= 2)
    return false;
  GpuTexturesDirty = false;
  return true;
}

void TOGLScene::SetFloatTextureBits(int kind) {
  // Switches between 16 and 32 bits; any other format is left alone.
  if (kind == 0 && TextureFormatBits == 32) TextureFormatBits = 16;
  else if (kind == 1 && TextureFormatBits == 16) TextureFormatBits = 32;
}

// ---- Frame timing ----

void TOGLScene::UpdateFrameRate(double now) {
  if (FrameRateStart == 0) {
    FrameRateStart = now;
    FrameCount = 0;
    return;
  }
  // Times are in days, hence the factor 86400. The rate is renewed after more than 0.00002 days,
  // about 1.7 seconds: 60 frames in 2 seconds give 30.
  if (now - FrameRateStart > 0.00002) {
    FramesPerSecond = static_cast<float>(FrameCount / ((now - FrameRateStart) * 86400));
    FrameRateStart = now;
    FrameCount = 0;
  }
}

double TOGLScene::GetAnimationStep(std::uint32_t now) {
  // A clock lower than the last tick has started over, and the unsigned subtraction below would
  // give a huge step. The history is dropped and the time since zero is used, at least a
  // millisecond.
  if (TickCount > 0 && now < Ticks[0]) {
    TickCount = 0;
    Ticks = {0, 0, 0, 0};
    return std::max(now / 1000.0, 0.001);
  }
  double step = 0;
  if (TickCount >= 3)
    step = (now - Ticks[2]) / 3000.0;
  else if (TickCount == 2)
    step = (now - Ticks[1]) / 2000.0;
  else if (TickCount == 1)
    step = (now - Ticks[0]) / 1000.0;
  Ticks[3] = Ticks[2], Ticks[2] = Ticks[1], Ticks[1] = Ticks[0], Ticks[0] = now;
  TickCount = std::min(TickCount + 1, 3);
  return step;
}

}  // namespace ky
