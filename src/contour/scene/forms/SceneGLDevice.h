// The scene's drawing calls answered with the graphics library: fixed-function drawing of a
// compatibility context, display lists, GLU quadrics and the GLU tessellator; text glyphs
// come from the outlines of the desktop's fonts, tessellated into one display list each.
#pragma once

#include <memory>

#include "contour/scene/SceneDevice.h"

namespace ky {

class TSceneGLDevice : public TSceneDevice {
 public:
  TSceneGLDevice();
  ~TSceneGLDevice() override;
  // Makes the quadrics and the tessellator (the context must be current).
  void Init();

  void PolygonMode(int mode) override;
  void Color(float r, float g, float b, float a) override;
  void LineWidth(float width) override;
  void LineStipple(int factor, std::uint16_t pattern) override;
  void Enable(TSceneCap cap, bool on) override;
  void DepthMask(bool on) override;
  void ColorMask(bool on) override;
  void BlendFunc(TSceneBlend blend) override;
  void TexEnv(TSceneTexEnv mode) override;
  void ClearColor(float r, float g, float b, float a) override;
  void Clear(bool color, bool depth) override;
  void Viewport(int x, int y, int width, int height) override;
  void LightModelAmbient(const std::array<float, 4>& color) override;
  void Light(int index, bool on) override;
  void LightColors(int index, const std::array<float, 4>& ambient, const std::array<float, 4>& diffuse,
                   const std::array<float, 4>& specular) override;
  void LightPosition(int index, const std::array<float, 4>& position) override;
  void MatrixMode(TSceneMatrixMode mode) override;
  void LoadMatrix(const TMatrix4& m) override;
  void MultMatrix(const TMatrix4& m) override;
  void PushMatrix() override;
  void PopMatrix() override;
  void Translate(double x, double y, double z) override;
  void Rotate(double degrees, double x, double y, double z) override;
  void Scale(double x, double y, double z) override;
  void Begin(TScenePrimitive primitive) override;
  void Vertex(double x, double y, double z) override;
  void TexCoord(double s, double t) override;
  void Normal(double x, double y, double z) override;
  void End() override;
  void Rect(double x1, double y1, double x2, double y2) override;
  void Disk(double inner, double outer, int slices, int loops) override;
  void Cylinder(double base, double top, double height, int slices, int stacks) override;
  void TessellatePolygon(const std::vector<TVec3>& points) override;
  int NewList() override;
  void EndList() override;
  void CallList(int id) override;
  void DeleteList(int id) override;
  int BuildGlyph(char16_t ch, const TFontRecord& font, float deviation, float& advance) override;
  unsigned UploadTexture(int width, int height, const std::vector<std::uint8_t>& rgb) override;
  void DeleteTexture(unsigned id) override;
  bool IsTexture(unsigned id) override;
  void BindTexture(unsigned id) override;
  int MaxTextureSize() override;
  void ChannelBits(int& red, int& green, int& blue) override;
  bool ReadPixel(int x, int y, TRGBA& pixel) override;

  // The number of glyph display lists built (for the tests of the glyph cache).
  int GlyphListsBuilt() const { return glyphsBuilt_; }

 private:
  struct TGlu;
  std::unique_ptr<TGlu> glu_;
  int glyphsBuilt_ = 0;
};

}  // namespace ky
