// The objects of a 3D scene: points, the screen object with its drawing protocol, and the
// generic kinds (text, analog field with spin arrows, graph object with a stack of value bars,
// rectangle, ellipse, polyline, line with direction symbols, image texture), plus the value
// stack. The scene owns its objects and draws them each frame in its fixed order; every
// drawing call goes through the scene's device. X and Y span the diagram's ground plane, Z
// points up; rotations are in degrees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contour/scene/CharacterTracker.h"
#include "contour/scene/SceneMath.h"

namespace ky {

class TKyObject;
class TOGLScene;
class TSceneDevice;

// What a 3D object needs of the diagram object it mirrors.
class I3DDiagramObject {
 public:
  virtual ~I3DDiagramObject() = default;
  virtual bool LayerShown() const = 0;
  // Negative: no fill.
  virtual std::int64_t FillColor() const = 0;
  virtual TKyColor FontColor() const = 0;
};

class T3DPoint {
 public:
  T3DPoint() = default;
  T3DPoint(double x, double y, double z) : X(x), Y(y), Z(z) {}
  virtual ~T3DPoint() = default;
  void SetPosition(double x, double y, double z) { X = x, Y = y, Z = z; }
  double GetX() const { return X; }
  double GetY() const { return Y; }
  double X = 0, Y = 0, Z = 0;
};

class T3DColorPoint : public T3DPoint {
 public:
  T3DColorPoint() = default;
  T3DColorPoint(double x, double y, double z, std::uint8_t r, std::uint8_t g, std::uint8_t b)
      : T3DPoint(x, y, z), Color{r, g, b, 255} {}
  void SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) { Color = {r, g, b, 255}; }
  TKyColor ColorValue() const { return RGBAToColor(Color); }
  TRGBA Color;
};

struct TRotation {
  double X = 0, Y = 0, Z = 0;
};

class T3DScreenObject : public T3DColorPoint {
 public:
  T3DScreenObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z, std::uint8_t r,
                  std::uint8_t g, std::uint8_t b, TRotation rotation, int lineWidth);
  void SetRotation(double x, double y, double z) { RotationX = x, RotationY = y, RotationZ = z; }

  // ---- The drawing protocol ----
  virtual double GetEyeDistanceSquared() const;
  virtual int GetDetailLevel() const { return 0; }
  virtual void Prepare() {}
  virtual void DrawBody() {}
  virtual bool IsFlat() const { return true; }
  virtual bool HasOverlay() const { return false; }
  virtual void DrawOutline() {}
  virtual void DrawOverlay() {}
  virtual void SetupDraw(bool withColor, bool withLineWidth, bool withTranslation, bool withRotation,
                         bool withPolygonMode);
  virtual void EndDraw();
  virtual int GetPickPartCount() const { return 1; }
  // The picked part: 0 the object, higher its sub-parts.
  virtual void MouseDown(int /*part*/, int /*button*/, std::uint32_t /*shift*/, int /*x*/, int /*y*/) {}
  virtual void ShowOptions(void* /*sender*/) {}

  // ---- Colours (the pick colour of the object's identifier in the pick pass) ----
  void ApplyColor(TKyColor color, int part);
  void ApplyColorAlpha(TKyColor color, std::uint8_t alpha, int part);
  void ApplyOpaqueColor(TKyColor color) { ApplyColor(color & 0xFFFFFF, 0); }
  void ApplyColorWithAlpha(TKyColor color, std::uint8_t alpha) { ApplyColorAlpha(color & 0xFFFFFF, alpha, 0); }

  TSceneDevice& Device() const;
  // Skipped by the scene: its diagram object's layer is not shown.
  bool DiagramLayerHidden() const { return DiagramObject && !DiagramObject->LayerShown(); }

  double RotationX = 0, RotationY = 0, RotationZ = 0;
  std::uint8_t PolygonMode = 2;
  std::int16_t LineWidth = 1;
  bool Unlit = false;
  TOGLScene* Scene;
  TKyObject* LinkedObject;
  const I3DDiagramObject* DiagramObject = nullptr;
  bool Hidden = false;
  std::uint8_t Layer = 0;
  int PickBase = 0;
  std::uint8_t DetailLevel = 0;
};

// The value stack drawn on a graph object: bar heights (the last lies at the bottom).
class T3DCylinderObject {
 public:
  std::uint8_t Slices = 20;
  std::uint8_t Alpha = 255;
  std::vector<float> Values;
  std::vector<std::int32_t> Colors;
  double GetTotalHeight() const;
};

class T3DGraphObject : public T3DScreenObject {
 public:
  T3DGraphObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z, std::uint8_t r,
                 std::uint8_t g, std::uint8_t b, TRotation rotation, float width, float depth, float height,
                 int lineWidth);
  void Prepare() override;
  void DrawBody() override;
  // 0 no stack; 1 square box, 3 rounded box, 4 triangular prism, any other a cylinder.
  virtual int GetStackShape() const { return 0; }
  std::uint8_t GetStackAlpha() const;

  float Width, Depth, Height, StackWidth;
  std::unique_ptr<T3DCylinderObject> Stack;

 private:
  void DrawRoundedBox(double halfWidth, double halfDepth);
};

class T3DRectangleObject : public T3DGraphObject {
 public:
  T3DRectangleObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z, std::uint8_t r,
                     std::uint8_t g, std::uint8_t b, TRotation rotation, float width, float depth, bool filled,
                     int lineWidth, TKyColor outlineColor);
  bool HasOverlay() const override { return true; }
  void DrawOverlay() override;
  TKyColor OutlineColor;
  bool Filled;
};

class T3DEllipseObject : public T3DGraphObject {
 public:
  T3DEllipseObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z, std::uint8_t r,
                   std::uint8_t g, std::uint8_t b, TRotation rotation, float width, float depth, bool filled,
                   int lineWidth, TKyColor outlineColor);
  bool HasOverlay() const override { return true; }
  void DrawOverlay() override;
  // The segments of the outline and disk at the current detail level.
  int SegmentCount() const;
  double Radius = 0.5;
  TKyColor OutlineColor;
  bool Filled;
};

class T3DGraphicalLine : public T3DGraphObject {
 public:
  T3DGraphicalLine(TOGLScene* scene, int layer, TKyObject* linkedObject, std::uint8_t r, std::uint8_t g,
                   std::uint8_t b, int lineWidth, bool keepColor, bool segments);
  ~T3DGraphicalLine() override;
  void DrawBody() override {}
  bool HasOverlay() const override { return true; }
  void DrawOutline() override;
  void DrawOverlay() override { DrawOutline(); }
  void AddPoint(double x, double y, double z) { Points.push_back(std::make_unique<T3DPoint>(x, y, z)); }
  static std::uint16_t DashPattern(int style);

  std::vector<std::unique_ptr<T3DPoint>> Points;
  bool KeepColor;
  bool Segments;
  bool Filled = false;
  TKyColor FillColor;
  bool OutlineWhenFilled = false;
  std::uint8_t DashStyle = 0;
  int ListId = -1;
  int ExtraListA = -1;
  int ExtraListB = -1;
};

class T3DLineObject : public T3DGraphicalLine {
 public:
  using T3DGraphicalLine::T3DGraphicalLine;
  ~T3DLineObject() override;
  void DrawBody() override;
  bool HasOverlay() const override { return ArrowStyle > 0; }
  void DrawOverlay() override;
  virtual void DrawArrows();
  virtual void BeforeArrows() {}
  void MarkFlow() { FlowMarked = true; }
  bool IsFlowMarked() const { return FlowMarked; }
  TVec3 GetFirstPoint() const;
  // The symbol positions DrawArrows places, with the unit direction of each (plain geometry).
  struct TArrowPlace {
    TVec3 P;
    double Ux = 0, Uy = 0;
  };
  std::vector<TArrowPlace> ArrowPlaces() const;

  bool FlowMarked = false;
  std::int16_t ArrowStyle = 0;
  float ArrowSize = 0;
  float ArrowSpacing = 0;
  TKyColor ArrowColor = 0;
  bool ArrowFilled = true;
  double ArrowOffset = 0;
  bool ArrowForward = true;
  int SymbolListId = -1;
};

class T3DTextObject : public T3DScreenObject {
 public:
  T3DTextObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z, std::uint8_t r,
                std::uint8_t g, std::uint8_t b, TRotation rotation, float textHeight, std::u16string text,
                bool hasBackground, TKyColor backgroundColor);
  // A label at the origin, colour 0, with a background, detail level 3 and height 1.
  static std::unique_ptr<T3DTextObject> CreateLabel(TOGLScene* scene, std::u16string text, TKyObject* linkedObject,
                                                    int layer);
  int GetDetailLevel() const override { return 3; }
  void Prepare() override;
  bool HasOverlay() const override { return true; }
  void DrawOutline() override;
  void DrawOverlay() override;
  virtual float MeasureText();
  virtual void GetText(std::u16string& text) const { text = Text; }
  void SetText(const std::u16string& text);
  void SetBoxWidth(double width) { BoxWidth = width; }
  void SetBorderWidth(int width) { BorderWidth = static_cast<std::int16_t>(width); }
  void SetBorderColor(TKyColor color) { BorderColor = color; }
  void DrawGlyphs();

  double BoxWidth = 0;
  std::u16string Text;
  float TextWidth = 0;
  bool HasBackground;
  TKyColor BackgroundColor;
  std::vector<int> GlyphLists;
  bool TextChanged = false;
  TFontRecord Font;
  float TextHeight;
  std::int16_t BorderWidth = 0;
  TKyColor BorderColor = 0;

 protected:
  // The text itself (overlay without the spin arrows).
  void DrawTextOverlay();
};

class T3DAnalogObject : public T3DTextObject {
 public:
  T3DAnalogObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z, std::uint8_t r,
                  std::uint8_t g, std::uint8_t b, TRotation rotation, float textHeight, int value1, int value2,
                  bool hasBackground, TKyColor backgroundColor);
  void DrawOverlay() override;
  int GetPickPartCount() const override { return ShowSpinArrows ? 3 : 1; }
  float MeasureText() override;
  void DrawSpinArrows();
  std::int16_t Value1, Value2;
  bool ShowSpinArrows = false;
  double TextPartWidth = 0;
  double ArrowBoxWidth = 0;
};

// A picture shown as a texture: RGB rows, top row first.
struct TScenePicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb;
};

class T3DImageTexture : public T3DScreenObject {
 public:
  T3DImageTexture(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double z, std::uint8_t r,
                  std::uint8_t g, std::uint8_t b, TRotation rotation, const TScenePicture* graphic, float imageWidth,
                  float imageHeight);
  ~T3DImageTexture() override;
  bool HasOverlay() const override { return true; }
  void DrawOverlay() override;
  void UploadTexture();
  // The texture's rows (bottom-up, white outside the picture) and sizes of a picture.
  static std::vector<std::uint8_t> TexturePixels(const TScenePicture& picture, int textureWidth, int textureHeight);

  float ImageWidth, ImageHeight;
  double TexCoordS = 0, TexCoordT = 0;
  unsigned TextureId = 0;
  const TScenePicture* Graphic;
  int TextureWidth = 0, TextureHeight = 0;
};

}  // namespace ky
