// The drawing calls the 3D scene and its objects make, as an interface: the front end answers
// them with the graphics library (fixed-function drawing in a compatibility context), tests
// with a recorder. Nothing here needs a rendering context, so the scene, its objects and
// their drawing order are plain C++.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contour/scene/SceneMath.h"

namespace ky {

struct TFontRecord;

enum class TSceneCap : int {
  Lighting,
  CullFace,
  LineStipple,
  Texture2D,
  TextureRectangle,
  Dither,
  Blend,
  DepthTest,
  ColorMaterial
};
enum class TScenePrimitive : int {
  Points,
  Lines,
  LineStrip,
  LineLoop,
  Triangles,
  TriangleStrip,
  TriangleFan,
  Quads,
  QuadStrip,
  Polygon
};
enum class TSceneMatrixMode : int { ModelView, Projection };
enum class TSceneBlend : int { AlphaOneMinusAlpha, OneOne };
enum class TSceneTexEnv : int { Decal, Modulate };

class TSceneDevice {
 public:
  virtual ~TSceneDevice() = default;

  // ---- State ----
  // 0 points, 1 lines, 2 filled, for front and back faces.
  virtual void PolygonMode(int mode) = 0;
  virtual void Color(float r, float g, float b, float a) = 0;
  virtual void LineWidth(float width) = 0;
  virtual void LineStipple(int factor, std::uint16_t pattern) = 0;
  virtual void Enable(TSceneCap cap, bool on) = 0;
  virtual void DepthMask(bool on) = 0;
  virtual void ColorMask(bool on) = 0;
  virtual void BlendFunc(TSceneBlend blend) = 0;
  virtual void TexEnv(TSceneTexEnv mode) = 0;
  virtual void ClearColor(float r, float g, float b, float a) = 0;
  virtual void Clear(bool color, bool depth) = 0;
  virtual void Viewport(int x, int y, int width, int height) = 0;
  // The light model's ambient colour; lights 0..7 on or off; a light's colours and position.
  virtual void LightModelAmbient(const std::array<float, 4>& color) = 0;
  virtual void Light(int index, bool on) = 0;
  virtual void LightColors(int index, const std::array<float, 4>& ambient, const std::array<float, 4>& diffuse,
                           const std::array<float, 4>& specular) = 0;
  virtual void LightPosition(int index, const std::array<float, 4>& position) = 0;

  // ---- Matrices ----
  virtual void MatrixMode(TSceneMatrixMode mode) = 0;
  virtual void LoadMatrix(const TMatrix4& m) = 0;
  virtual void MultMatrix(const TMatrix4& m) = 0;
  virtual void PushMatrix() = 0;
  virtual void PopMatrix() = 0;
  virtual void Translate(double x, double y, double z) = 0;
  virtual void Rotate(double degrees, double x, double y, double z) = 0;
  virtual void Scale(double x, double y, double z) = 0;

  // ---- Primitives ----
  virtual void Begin(TScenePrimitive primitive) = 0;
  virtual void Vertex(double x, double y, double z) = 0;
  virtual void TexCoord(double s, double t) = 0;
  virtual void Normal(double x, double y, double z) = 0;
  virtual void End() = 0;
  virtual void Rect(double x1, double y1, double x2, double y2) = 0;
  // A disk and a cylinder of the current frame's fill quadric (outside orientation).
  virtual void Disk(double inner, double outer, int slices, int loops) = 0;
  virtual void Cylinder(double base, double top, double height, int slices, int stacks) = 0;
  // One filled polygon of one contour through the tessellator.
  virtual void TessellatePolygon(const std::vector<TVec3>& points) = 0;

  // ---- Display lists ----
  virtual int NewList() = 0;  // starts compiling a new list, answers its name (0 when none)
  virtual void EndList() = 0;
  virtual void CallList(int id) = 0;
  virtual void DeleteList(int id) = 0;
  // Builds one glyph of the font as a display list: its name (0 when none) and its advance.
  virtual int BuildGlyph(char16_t ch, const TFontRecord& font, float deviation, float& advance) = 0;

  // ---- Textures ----
  // A 2D RGB texture of width x height bytes (rows bottom-up); its name (0 when none).
  virtual unsigned UploadTexture(int width, int height, const std::vector<std::uint8_t>& rgb) = 0;
  virtual void DeleteTexture(unsigned id) = 0;
  virtual bool IsTexture(unsigned id) = 0;
  // Binds a 2D texture for drawing (decal, clamped, nearest).
  virtual void BindTexture(unsigned id) = 0;
  // The largest texture side the driver takes (0 unknown).
  virtual int MaxTextureSize() = 0;

  // ---- Frame buffer ----
  virtual void ChannelBits(int& red, int& green, int& blue) = 0;
  virtual bool ReadPixel(int x, int y, TRGBA& pixel) = 0;
};

// A device that draws nothing (a scene without a rendering context measures and sorts).
class TNullSceneDevice : public TSceneDevice {
 public:
  void PolygonMode(int) override {}
  void Color(float, float, float, float) override {}
  void LineWidth(float) override {}
  void LineStipple(int, std::uint16_t) override {}
  void Enable(TSceneCap, bool) override {}
  void DepthMask(bool) override {}
  void ColorMask(bool) override {}
  void BlendFunc(TSceneBlend) override {}
  void TexEnv(TSceneTexEnv) override {}
  void ClearColor(float, float, float, float) override {}
  void Clear(bool, bool) override {}
  void Viewport(int, int, int, int) override {}
  void LightModelAmbient(const std::array<float, 4>&) override {}
  void Light(int, bool) override {}
  void LightColors(int, const std::array<float, 4>&, const std::array<float, 4>&, const std::array<float, 4>&) override {}
  void LightPosition(int, const std::array<float, 4>&) override {}
  void MatrixMode(TSceneMatrixMode) override {}
  void LoadMatrix(const TMatrix4&) override {}
  void MultMatrix(const TMatrix4&) override {}
  void PushMatrix() override {}
  void PopMatrix() override {}
  void Translate(double, double, double) override {}
  void Rotate(double, double, double, double) override {}
  void Scale(double, double, double) override {}
  void Begin(TScenePrimitive) override {}
  void Vertex(double, double, double) override {}
  void TexCoord(double, double) override {}
  void Normal(double, double, double) override {}
  void End() override {}
  void Rect(double, double, double, double) override {}
  void Disk(double, double, int, int) override {}
  void Cylinder(double, double, double, int, int) override {}
  void TessellatePolygon(const std::vector<TVec3>&) override {}
  int NewList() override { return 0; }
  void EndList() override {}
  void CallList(int) override {}
  void DeleteList(int) override {}
  int BuildGlyph(char16_t, const TFontRecord&, float, float& advance) override {
    advance = 0;
    return 0;
  }
  unsigned UploadTexture(int, int, const std::vector<std::uint8_t>&) override { return 0; }
  void DeleteTexture(unsigned) override {}
  bool IsTexture(unsigned) override { return false; }
  void BindTexture(unsigned) override {}
  int MaxTextureSize() override { return 0; }
  void ChannelBits(int& r, int& g, int& b) override { r = g = b = 8; }
  bool ReadPixel(int, int, TRGBA&) override { return false; }
};

}  // namespace ky
