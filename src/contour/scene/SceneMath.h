// Plain maths of the 3D scene: colour conversions, 3-vectors, 4 x 4 matrices in the column
// order the graphics library takes, the look-at and perspective matrices, unprojection, the
// colour code of a pick identifier and the power-of-two sizes of image textures.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/ColorHelpers.h"

namespace ky {

// Four bytes R, G, B, A.
struct TRGBA {
  std::uint8_t R = 0, G = 0, B = 0, A = 255;
  bool operator==(const TRGBA&) const = default;
};

struct TVec3 {
  double X = 0, Y = 0, Z = 0;
  bool operator==(const TVec3&) const = default;
};
TVec3 operator+(const TVec3& a, const TVec3& b);
TVec3 operator-(const TVec3& a, const TVec3& b);
TVec3 operator*(const TVec3& a, double k);
double Dot(const TVec3& a, const TVec3& b);
TVec3 Cross(const TVec3& a, const TVec3& b);
double Length(const TVec3& a);
// Unchanged when every component is 0.
TVec3 Normalize(const TVec3& a);

// Column-major: element (row r, column c) at index c * 4 + r.
using TMatrix4 = std::array<double, 16>;
TMatrix4 IdentityMatrix();
TMatrix4 Multiply(const TMatrix4& a, const TMatrix4& b);
TMatrix4 LookAtMatrix(const TVec3& eye, const TVec3& center, const TVec3& up);
// Vertical angle in degrees.
TMatrix4 PerspectiveMatrix(double fovy, double aspect, double zNear, double zFar);
TMatrix4 OrthoMatrix(double left, double right, double bottom, double top, double zNear, double zFar);
// False when the matrix is singular.
bool InvertMatrix(const TMatrix4& m, TMatrix4& inverse);
// The world point of window point (x, y) at depth z (0 near, 1 far) through the product of
// projection and model-view and the viewport (x, y, width, height).
bool UnProject(double wx, double wy, double wz, const TMatrix4& modelView, const TMatrix4& projection,
               const std::array<int, 4>& viewport, TVec3& world);

TRGBA ColorToRGBA(TKyColor color);
TKyColor RGBAToColor(const TRGBA& c);
// Each of 0..1 times 255, rounded.
TKyColor RGBToColor(float r, float g, float b);
std::array<float, 4> ColorToFloats(TKyColor color);
std::array<float, 4> ScaleRGB(const std::array<float, 4>& c, float k);
TRGBA MakeRGBA(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// The pick colour code of frame buffers with the given bits per channel.
struct TPickCoding {
  std::array<int, 3> Step{2, 2, 2};
  std::array<int, 3> Tolerance{1, 1, 1};
  std::array<int, 3> Count{128, 128, 128};
  static TPickCoding ForBits(int redBits, int greenBits, int blueBits);
  // The colour of an identifier; its blue part is never 0.
  TRGBA Encode(int id) const;
  // The read pixel with each channel clamped to (count - 1) x step.
  TRGBA Clamp(const TRGBA& pixel) const;
  bool Matches(const TRGBA& pixel, int id) const;
};

// The smallest power of two strictly above the size, at most 2^22 (and the driver's limit
// when one is given above 0).
int TexturePowerOfTwo(int size, int driverLimit = 0);

// The vertical angle of the projection: FieldOfView / ZoomFactor, at most 180; a zoom of 0 or
// below is reset to 1 first.
double ProjectionAngle(double fieldOfView, float& zoomFactor);

// Round to nearest with halves to even.
int RoundEven(double v);

}  // namespace ky
