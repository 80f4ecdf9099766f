// The scenes that know a contour: TOGLContourScene answers the scene's contour questions from
// a diagram window's contour (the GPU pass's texture size, colour map, samples, radius and
// no-value colour); TOGLOneline is the scene of a oneline window, which also keeps the
// window's cylinder stacks, applies them to every graph object, and saves and reads the
// scene's view settings as tagged values of the oneline file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "contour/scene/CylinderOptions.h"
#include "contour/scene/OGLScene.h"
#include "contour/scene/ScreenObjects.h"

namespace ky {

class TContour;
class TKyFormGeneric;
class TKyRecordReader;
class TKyRecordWriter;

// The accumulation pass's sample: a disk of 31 fan vertices around (X, Y), its value as a
// fraction between the contour's five values (0 when negative).
struct TContourSampleDisk {
  double X = 0, Y = 0;
  float Value = 0;
  float Radius = 0;
};

class TOGLContourScene : public TOGLScene {
 public:
  using TOGLScene::TOGLScene;
  TContour* GetContour() const { return contour_; }
  void SetContour(TContour* contour) { contour_ = contour; }

  void UpdateContourTextureSize() override;
  void UpdateColormapTexture() override;
  void DrawContourPoints() override;
  float GetInfluenceRadius() const override;
  TKyColor GetContourClearColor() const override;
  bool HasNoContour() const override { return contour_ == nullptr; }
  bool IsGPUContour() const override;

  // The samples the accumulation pass draws (collected again with continuous update).
  std::vector<TContourSampleDisk> SampleDisks();
  // Paints the contour's colour map into the 64 x 512 picture (row 0 the top, 100 %).
  void PaintColormapBitmap();
  // The GPU pass's hook for the accumulation program's sample parameter.
  std::function<void(double x, double y, float value)> OnSample;

  float SampleRadius = 0;

 private:
  TContour* contour_ = nullptr;
};

// One vertex of the contour's coloured polygons: its place, its height from the colour and
// the colour.
struct TContourPolygonVertex {
  double X = 0, Y = 0, Z = 0;
  TRGBA Color;
};

// The quad strips of a contour's raster, one per row: the cells (c, r) and (c, r + 1) for c
// from 0 to Columns, Y scaled by Aspect; a vertex's height is red x C + green x D + blue x E of
// its colour; a cell without a value takes the background colour and the height of the last
// vertex that had one (0 before any).
std::vector<std::vector<TContourPolygonVertex>> ContourPolygonStrips(const TContour& contour, double aspect,
                                                                    TRGBA background, float heightC,
                                                                    float heightD, float heightE);

// The contour's raster as the RGB picture a scene texture shows (row 0 the top).
TScenePicture ContourRasterPicture(const TContour& contour);

class TOGLOneline : public TOGLContourScene {
 public:
  TOGLOneline(TSceneDevice* device, std::int64_t backgroundColor);
  void PrepareObject(T3DScreenObject& object) override;
  // The contour as coloured polygons whose height follows the colour (contour style 1).
  void DrawBackground() override;
  // The contour's raster as a flat texture over its world rectangle on layer 3, in place of
  // the present one; removing it twice does nothing the second time.
  void ReplaceContourTexture();
  void RemoveContourTexture();
  const T3DScreenObject* ContourTexture() const { return contourTexture_; }
  // The window's Y factor of the last build (the polygons scale their Y by it).
  double AspectFactor = 1;
  virtual void ApplyOnelineSettings(TKyFormGeneric& oneline) = 0;

  // Reads the value of one tag of the 3D view section (14000..16999); false when the
  // reader failed.
  bool ReadTaggedSetting(TKyRecordReader& reader, std::int32_t formatVersion, std::int16_t tag);
  void WriteTaggedSettings(TKyRecordWriter& writer, int formatIndex) const;
  // The byte width of a tag's value (0: none); the list tag 16601 answers -1.
  static int TagValueWidth(std::int16_t tag);

  T3DCylinderObjectOptionList CylinderOptions;

 private:
  T3DScreenObject* contourTexture_ = nullptr;
  TScenePicture contourPicture_;
};

// Makes the scene of a oneline window's 3D view (the 3D oneline view installs its own);
// none installed: the window has no 3D view.
using TOnelineSceneMaker = std::function<std::unique_ptr<TOGLOneline>(TKyFormGeneric& window)>;
void SetOnelineSceneMaker(TOnelineSceneMaker maker);
const TOnelineSceneMaker& OnelineSceneMaker();

// The window's kept 3D settings (its tags of the oneline file) applied to the scene, and the
// scene's settings written back into them.
void ApplyKeptThreeDSettings(TOGLOneline& scene, TKyFormGeneric& window);
void KeepThreeDSettings(const TOGLOneline& scene, TKyFormGeneric& window);

// Installs the oneline files' reader of the 3D view tags, which skips each tag's value by its
// width (the stack list by its content), so that a file's 3D settings are kept with the
// window and applied when its 3D view is built.
void RegisterThreeDViewSettingsReader();

}  // namespace ky
