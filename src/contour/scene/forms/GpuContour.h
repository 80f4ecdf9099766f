// The contour computed by the graphics card: an accumulation pass draws one disk per sample
// (its influence region) into a floating-point texture with additive blending, and an
// interpolation pass turns the accumulated sums into colours through the colour-map
// texture. The result is drawn as a translucent quad on the ground below the scene objects,
// or read back as a picture. Any failure switches the GPU path off for the process (and
// its option), after which contours are drawn from the processor's raster.
#pragma once

#include <QString>
#include <memory>

#include "foundation/ColorHelpers.h"

namespace ky {

class TOGLScene;
class TSceneRenderContext;

class TGpuContourRenderer {
 public:
  explicit TGpuContourRenderer(TSceneRenderContext& context);
  ~TGpuContourRenderer();
  // The frame buffers and the two programs; false (with the log line) when anything fails.
  bool Init();
  // The two passes and the final drawing (with or without the scene objects); false when
  // the pass failed (the GPU path is then off for the process).
  bool Render(TOGLScene& scene, bool withObjects);
  // The interpolation texture as a picture (row 0 the top), its top-left pixel black.
  std::unique_ptr<TPixelBuffer> ReadInterpolationResult(TOGLScene& scene);
  // The frame buffer's status line for the log (empty when complete or unknown).
  static QString FrameBufferFailureText(unsigned status);

 private:
  bool PrepareTextures(TOGLScene& scene);
  bool UploadColormap(TOGLScene& scene);
  void Fail(const QString& text);

  TSceneRenderContext& context_;
  unsigned accumTexture_ = 0, interpTexture_ = 0, accumFbo_ = 0, interpFbo_ = 0, colormapTexture_ = 0;
  unsigned accumProgram_ = 0, interpProgram_ = 0;
  int centerLocAndVal_ = -1, rRecip_ = -1, fadeBegin_ = -1;
  int accumTextureParam_ = -1, colormapTextureParam_ = -1, clearColorParam_ = -1;
};

// Replaces the two programs' sources (tests: a program that does not compile); empty texts
// restore the program's own.
void SetGpuContourSourcesForTesting(const char* accumulation, const char* interpolation);

}  // namespace ky
