/*
 * Supplies the vector, matrix, colour and pick-code arithmetic of the 3D scene as functions that
 * keep no state between calls. Matrices are flat arrays of 16 stored column by column, so the
 * element at row r and column c sits at index c * 4 + r, and they act on column vectors. The view
 * and projection builders produce such matrices, and UnProject multiplies and inverts them to lead
 * a window point back to the world. Packed colours hold red in the lowest byte. Pick coding turns
 * an object number into a colour and later compares a pixel with it, within a tolerance.
 */
#include "contour/scene/SceneMath.h"

#include <algorithm>
#include <cmath>

namespace ky {

TVec3 operator+(const TVec3& a, const TVec3& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
TVec3 operator-(const TVec3& a, const TVec3& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
TVec3 operator*(const TVec3& a, double k) { return {a.X * k, a.Y * k, a.Z * k}; }
double Dot(const TVec3& a, const TVec3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
TVec3 Cross(const TVec3& a, const TVec3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
double Length(const TVec3& a) { return std::sqrt(Dot(a, a)); }
// A zero vector comes back unchanged, which avoids a division by zero.
TVec3 Normalize(const TVec3& a) {
  const double l = Length(a);
  return l == 0 ? a : a * (1.0 / l);
}

TMatrix4 IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The result applies b first and then a, so the order of the arguments matters.
TMatrix4 Multiply(const TMatrix4& a, const TMatrix4& b) {
  TMatrix4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  return r;
}

// The rows of the rotation are right, up and backward, so the eye looks down -z. The up vector
// must not be parallel to the view direction, or s and u both become zero.
TMatrix4 LookAtMatrix(const TVec3& eye, const TVec3& center, const TVec3& up) {
  const TVec3 f = Normalize(center - eye);
  const TVec3 s = Normalize(Cross(f, up));
  const TVec3 u = Cross(s, f);
  TMatrix4 m = IdentityMatrix();
  m[0] = s.X, m[4] = s.Y, m[8] = s.Z;
  m[1] = u.X, m[5] = u.Y, m[9] = u.Z;
  m[2] = -f.X, m[6] = -f.Y, m[10] = -f.Z;
  m[12] = -Dot(s, eye);
  m[13] = -Dot(u, eye);
  m[14] = Dot(f, eye);
  return m;
}

TMatrix4 PerspectiveMatrix(double fovy, double aspect, double zNear, double zFar) {
  TMatrix4 m{};
  const double radians = fovy / 2 * M_PI / 180;
  const double sine = std::sin(radians);
  // Degenerate input yields the identity instead of a division by zero.
  if (zFar == zNear || sine == 0 || aspect == 0) return IdentityMatrix();
  const double cotangent = std::cos(radians) / sine;
  m[0] = cotangent / aspect;
  m[5] = cotangent;
  m[10] = -(zFar + zNear) / (zFar - zNear);
  // Copies -z into w, so the later division by w shrinks distant points.
  m[11] = -1;
  m[14] = -2 * zNear * zFar / (zFar - zNear);
  return m;
}

// Maps each range onto -1..1: with l = 0 and r = 200, x = 200 gives 2 - 1 = 1. The two bounds of a
// pair must differ.
TMatrix4 OrthoMatrix(double l, double r, double b, double t, double n, double f) {
  TMatrix4 m = IdentityMatrix();
  m[0] = 2 / (r - l);
  m[5] = 2 / (t - b);
  m[10] = -2 / (f - n);
  m[12] = -(r + l) / (r - l);
  m[13] = -(t + b) / (t - b);
  m[14] = -(f + n) / (f - n);
  return m;
}

bool InvertMatrix(const TMatrix4& m, TMatrix4& inv) {
  // Gauss-Jordan with partial pivoting on a row-major copy.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[c * 4 + r];
      a[r][c + 4] = r == c ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    // Taking the largest remaining entry as pivot limits rounding error; if even that is zero, the
    // matrix is singular and inv stays untouched.
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (a[p][c] == 0) return false;
    if (p != c)
      for (int k = 0; k < 8; ++k) std::swap(a[p][k], a[c][k]);
    const double d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r)
      if (r != c) {
        const double f = a[r][c];
        for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
      }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) inv[c * 4 + r] = a[r][c + 4];
  return true;
}

bool UnProject(double wx, double wy, double wz, const TMatrix4& modelView, const TMatrix4& projection,
               const std::array<int, 4>& viewport, TVec3& world) {
  TMatrix4 inverse;
  if (!InvertMatrix(Multiply(projection, modelView), inverse)) return false;
  if (viewport[2] == 0 || viewport[3] == 0) return false;
  // Window coordinates become -1..1: in a viewport 800 wide starting at 0, wx = 400 gives 0.
  const double in[4] = {(wx - viewport[0]) / viewport[2] * 2 - 1, (wy - viewport[1]) / viewport[3] * 2 - 1,
                        wz * 2 - 1, 1};
  double out[4] = {0, 0, 0, 0};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) out[r] += inverse[k * 4 + r] * in[k];
  if (out[3] == 0) return false;
  world = {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
  return true;
}

TRGBA ColorToRGBA(TKyColor color) {
  return {static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
          static_cast<std::uint8_t>((color >> 16) & 0xFF), 255};
}
TKyColor RGBAToColor(const TRGBA& c) {
  return static_cast<TKyColor>(c.R) | (static_cast<TKyColor>(c.G) << 8) | (static_cast<TKyColor>(c.B) << 16);
}
TKyColor RGBToColor(float r, float g, float b) {
  // Rounding comes before clamping, so 0.5 gives 127.5 and then 128, while values outside 0..1 end
  // at 0 or 255.
  const auto byte = [](float v) { return static_cast<TKyColor>(std::clamp(RoundEven(v * 255.0), 0, 255)); };
  return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}
std::array<float, 4> ColorToFloats(TKyColor color) {
  const TRGBA c = ColorToRGBA(color);
  return {c.R / 255.0F, c.G / 255.0F, c.B / 255.0F, 1.0F};
}
std::array<float, 4> ScaleRGB(const std::array<float, 4>& c, float k) { return {c[0] * k, c[1] * k, c[2] * k, c[3]}; }
TRGBA MakeRGBA(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) { return {r, g, b, a}; }

TPickCoding TPickCoding::ForBits(int redBits, int greenBits, int blueBits) {
  TPickCoding c;
  const int bits[3] = {redBits, greenBits, blueBits};
  for (int k = 0; k < 3; ++k) {
    // Codes use one bit fewer than the channel has: 8 bits give 128 levels in steps of 2 with
    // tolerance 1.
    const int b = std::clamp(bits[k], 1, 8);
    c.Step[k] = 1 << (8 - (b - 1));
    c.Tolerance[k] = RoundEven(c.Step[k] / 2.0);
    c.Count[k] = 1 << (b - 1);
  }
  return c;
}

// Splits id into mixed-radix digits, red lowest. Blue is raised by one step, so no code for a
// non-negative id is black. With 8-bit channels, id 300 has digits 44, 2, 0 and becomes (88, 4,
// 2).
TRGBA TPickCoding::Encode(int id) const {
  const int nR = Count[0], nG = Count[1], nB = Count[2];
  const int r = id % nR;
  const int rest = id - r;
  const int g = RoundEven(static_cast<double>(rest) / nR) % nG;
  const int b = RoundEven(static_cast<double>(rest - nR * g) / (static_cast<double>(nR) * nG)) % nB;
  const auto byte = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  return {byte(r * Step[0]), byte(g * Step[1]), byte((b + 1) * Step[2]), 255};
}

TRGBA TPickCoding::Clamp(const TRGBA& p) const {
  const auto c = [this](std::uint8_t v, int k) {
    return static_cast<std::uint8_t>(std::min<int>(v, (Count[k] - 1) * Step[k]));
  };
  return {c(p.R, 0), c(p.G, 1), c(p.B, 2), p.A};
}

bool TPickCoding::Matches(const TRGBA& pixel, int id) const {
  const TRGBA e = Encode(id);
  return std::abs(pixel.R - e.R) <= Tolerance[0] && std::abs(pixel.G - e.G) <= Tolerance[1] &&
         std::abs(pixel.B - e.B) <= Tolerance[2];
}

int TexturePowerOfTwo(int size, int driverLimit) {
  // The result exceeds size, so 256 gives 512, unless the 1 << 22 ceiling or a known driver limit
  // holds it lower.
  int t = 1;
  while (t <= size && t < (1 << 22)) t <<= 1;
  if (driverLimit > 0) t = std::min(t, driverLimit);
  return t;
}

double ProjectionAngle(double fieldOfView, float& zoomFactor) {
  // Also resets the caller's variable, since zoomFactor is a reference.
  if (zoomFactor <= 0) zoomFactor = 1;
  return std::min(fieldOfView / zoomFactor, 180.0);
}

// Follows the current rounding mode; by default halves go to the even neighbour, so 2.5 gives 2
// and 3.5 gives 4.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace ky
