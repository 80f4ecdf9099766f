// A scene device that records the calls the scene and its objects make, with the matrix stack
// applied, so that tests can read where geometry lands without a rendering context.
#pragma once

#include <string>
#include <vector>

#include "contour/scene/SceneDevice.h"

namespace ky::scene_test {

// World is worked out when the vertex arrives, with the matrix of that moment, so later matrix
// calls do not move a recorded point.
struct TRecordedVertex {
  TVec3 Local;
  TVec3 World;
};

// Color is the colour current at Begin. A Color call made between vertices changes Current but not
// the primitive already open.
struct TRecordedPrimitive {
  TScenePrimitive Kind;
  std::vector<TRecordedVertex> Vertices;
  TRGBA Color;
};

class TRecordingDevice : public TNullSceneDevice {
 public:
  std::vector<std::string> Calls;
  std::vector<TRecordedPrimitive> Primitives;
  std::vector<int> DiskSlices;
  std::vector<std::pair<double, double>> CylinderSpans;  // z from and to, in world units
  int ListsMade = 0;
  int GlyphsBuilt = 0;
  TRGBA Current;
  TRGBA PixelToRead{0, 0, 32, 255};

  void Color(float r, float g, float b, float a) override {
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Inputs
    // are expected in 0 to 1, as nothing here clamps them.
    Current = {static_cast<std::uint8_t>(r * 255 + 0.5F), static_cast<std::uint8_t>(g * 255 + 0.5F),
               static_cast<std::uint8_t>(b * 255 + 0.5F), static_cast<std::uint8_t>(a * 255 + 0.5F)};
  }
  void LineStipple(int, std::uint16_t pattern) override { Calls.push_back("stipple " + std::to_string(pattern)); }
  void PushMatrix() override { stack_.push_back(top_); }
  void PopMatrix() override {
    // The comma keeps both steps under the if, so a pop on an empty stack leaves the current
    // matrix as it is.
    if (!stack_.empty()) top_ = stack_.back(), stack_.pop_back();
  }
  // Ignored, so a matrix the scene loads whole does not enter World; only pushes, pops,
  // multiplications, translations and scalings do.
  void LoadMatrix(const TMatrix4&) override {}
  void MultMatrix(const TMatrix4& m) override { top_ = Multiply(top_, m); }
  void Translate(double x, double y, double z) override {
    TMatrix4 m = IdentityMatrix();
    // Matrices are column-major, with the translation in elements 12 to 14, which is how Apply
    // reads them.
    m[12] = x, m[13] = y, m[14] = z;
    top_ = Multiply(top_, m);
  }
  void Scale(double x, double y, double z) override {
    TMatrix4 m = IdentityMatrix();
    m[0] = x, m[5] = y, m[10] = z;
    top_ = Multiply(top_, m);
  }
  void Begin(TScenePrimitive p) override { Primitives.push_back({p, {}, Current}); }
  void Vertex(double x, double y, double z) override {
    // A vertex sent before the first Begin is dropped.
    if (!Primitives.empty()) Primitives.back().Vertices.push_back({{x, y, z}, Apply({x, y, z})});
  }
  void Disk(double, double, int slices, int) override { DiskSlices.push_back(slices); }
  void Cylinder(double, double, double height, int, int) override {
    // The two ends of the axis go through the current matrix: height 3 after a translation of 2 in
    // z is recorded as 2 to 5.
    CylinderSpans.emplace_back(Apply({0, 0, 0}).Z, Apply({0, 0, height}).Z);
  }
  void Rect(double, double, double, double) override { Calls.push_back("rect"); }
  int NewList() override { return ++ListsMade; }
  void CallList(int id) override { Calls.push_back("call " + std::to_string(id)); }
  int BuildGlyph(char16_t, const TFontRecord&, float, float& advance) override {
    ++GlyphsBuilt;
    advance = 0.6F;
    // Glyph lists count from 1001, which keeps them apart from the small numbers NewList gives
    // out.
    return 1000 + GlyphsBuilt;
  }
  unsigned UploadTexture(int, int, const std::vector<std::uint8_t>&) override { return 7; }
  bool IsTexture(unsigned id) override { return id == 7; }
  bool ReadPixel(int, int, TRGBA& pixel) override {
    pixel = PixelToRead;
    return true;
  }

  // Treats the matrix as affine: the bottom row is not read and there is no division by w, so a
  // perspective matrix would give wrong points.
  TVec3 Apply(const TVec3& p) const {
    return {top_[0] * p.X + top_[4] * p.Y + top_[8] * p.Z + top_[12], top_[1] * p.X + top_[5] * p.Y + top_[9] * p.Z + top_[13],
            top_[2] * p.X + top_[6] * p.Y + top_[10] * p.Z + top_[14]};
  }

 private:
  TMatrix4 top_ = IdentityMatrix();
  std::vector<TMatrix4> stack_;
};

}  // namespace ky::scene_test
