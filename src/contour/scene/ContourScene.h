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

class TOGLOneline : public TOGLContourScene {
 public:
  TOGLOneline(TSceneDevice* device, std::int64_t backgroundColor);
  void PrepareObject(T3DScreenObject& object) override;
  virtual void ApplyOnelineSettings(TKyFormGeneric& oneline) = 0;

  // Reads the value of one tag of the 3D view section (14000..16999); false when the
  // reader failed.
  bool ReadTaggedSetting(TKyRecordReader& reader, std::int32_t formatVersion, std::int16_t tag);
  void WriteTaggedSettings(TKyRecordWriter& writer, int formatIndex) const;
  // The byte width of a tag's value (0: none); the list tag 16601 answers -1.
  static int TagValueWidth(std::int16_t tag);

  T3DCylinderObjectOptionList CylinderOptions;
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
