// The symbols of a oneline in its 3D view: the layer of a diagram stack level, the bus, load,
// generator, switched shunt and breaker glyphs, and the geometry and texts the branch, field,
// pie, shape, substation and flow symbols draw (plain numbers, so that the front end and the
// tests see the same figures). The 3D objects hold references to their diagram symbols and
// case elements; the scene owns the 3D objects, never what they point at.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "contour/scene/ScreenObjects.h"

namespace ky {

class TSceneDevice;

// A diagram stack level as a 3D layer: levels below -5 are raised by 10, then kept to -2..1;
// the layer is (level + 3) x 2.
std::int16_t StackLevelToLayer(int level);

// Line segments (x1, y1, x2, y2) in the plane z = 0.
void DrawSegments(TSceneDevice& device, std::initializer_list<std::array<double, 4>> segments);

// The rotation about z of a symbol's orientation code (1: 90, 2: 180, 3: -90, other 0).
double OrientationRotation(int code);

// ---- Bus and bus devices ----

// The bar of a bus symbol: its X and signed length from the orientation and the scaled sizes.
struct TBusBar {
  double X = 0;
  double Length = 0;
};
TBusBar BusBarOf(int orientation, double x, double scaledWidth, double scaledHeight);
// The bar's four corners in the diagram plane: along x below 45 degrees, along y from 45 on.
std::array<TVec3, 4> BusBarCorners(double x, double y, double rotationZ, double length, double thickness);

// A generator's disk radius (its depth), its stem length (its width) and its rotation.
struct TGeneratorShape {
  double Radius = 0;
  double Stem = 0;
  double Rotation = 0;
};
TGeneratorShape GeneratorShapeOf(int orientation, double scaledWidth, double scaledHeight);
// A load arrow's or switched shunt's width and depth (W and H swapped for codes 1 and 3).
struct TDeviceBox {
  double Width = 0;
  double Depth = 0;
  double Rotation = 0;
};
TDeviceBox LoadOrShuntBoxOf(int orientation, double scaledWidth, double scaledHeight);

// The detail levels of the bus-device glyphs (from the squared eye distance).
int GeneratorDetailLevel(double eyeDistanceSquared, double height, double depth);
// Breakers and branches: d = (eye distance squared - height squared) / 5.
int BreakerDetailLevel(double eyeDistanceSquared, double height);
// The generator label's size factor of the oneline's size percentage.
double GeneratorTextSizeFactor(double percent);
// The generator glyph's closed loop (the two half waves) at radius Depth, turned against the
// symbol's rotation so that it keeps the diagram's orientation.
std::vector<TVec3> GeneratorGlyphLoop(double depth, double rotationZDegrees);

// The bus bar: a flat quadrilateral at its absolute position, drawn without depth test.
class T3DBusObject : public T3DGraphObject {
 public:
  T3DBusObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, std::uint8_t r,
               std::uint8_t g, std::uint8_t b, double rotationZ, double length, int lineWidth);
  void DrawBody() override;
  bool HasOverlay() const override { return true; }
  void DrawOverlay() override;
  double Thickness = 0;

 private:
  void DrawBar();
};

class T3DBusSwitchedObject : public T3DGraphObject {
 public:
  T3DBusSwitchedObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, std::uint8_t r,
                       std::uint8_t g, std::uint8_t b, double rotationZ, double width, double depth, int lineWidth);
  bool IsFlat() const override { return Height <= 0; }
};

class T3DBusLoadObject : public T3DBusSwitchedObject {
 public:
  using T3DBusSwitchedObject::T3DBusSwitchedObject;
  bool HasOverlay() const override { return true; }
  void DrawOverlay() override;
};

class T3DBusSwitchedShuntObject : public T3DBusSwitchedObject {
 public:
  using T3DBusSwitchedObject::T3DBusSwitchedObject;
  void DrawBody() override;
};

class T3DBusGenObject : public T3DBusSwitchedObject {
 public:
  T3DBusGenObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, std::uint8_t r,
                  std::uint8_t g, std::uint8_t b, double rotationZ, double width, double depth, int lineWidth);
  int GetDetailLevel() const override;
  void Prepare() override;
  void DrawBody() override;
  bool HasOverlay() const override { return true; }
  void DrawOutline() override;
  void DrawOverlay() override;
  int GetStackShape() const override { return 2; }
  virtual bool ShowsSymbol() const { return true; }
  virtual void GetSymbolText(double& scale, bool& fit, std::u16string& text) const;

  mutable std::uint8_t Slices = 20;
  std::unique_ptr<T3DTextObject> Label;
};

// The breaker: a unit square, red when closed, the background with a green rim when open;
// nothing below detail level 2.
class T3DCBObject : public T3DGraphObject {
 public:
  T3DCBObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double width, int lineWidth);
  int GetDetailLevel() const override;
  void DrawBody() override;
  virtual bool IsClosed() const { return true; }
};

// ---- Branches ----

// Whether a branch at this detail level draws its flow symbols (from level 2 on).
inline bool BranchDrawsSymbols(int detailLevel) { return detailLevel >= 2; }

// ---- Fields ----

// A field's text from an element value: the value, one blank and the unit (the blank stays
// when the unit is empty).
std::u16string FieldElementText(const std::u16string& value, const std::u16string& unit);
// A field's value in the general number form: Precision (1..17) significant digits without
// trailing zeros, fixed while the integer part has at most Precision digits and the value is
// at least 0.00001, else scientific ("2.6E2", "1.5E-7") with at least ExponentDigits (0..4)
// exponent digits; the locale's separator, "0" for either zero, "INF"/"NAN" with their sign.
std::string FieldGeneralNumberText(int precision, int exponentDigits, double value);

// ---- Pie charts ----

// The sector of a pie's value: the turn about z before it and its sweep (degrees; a negative
// value fills clockwise from +x, values past 1 fill the disk).
struct TPieSector {
  double Turn = 0;
  double Sweep = 0;
};
TPieSector PieSectorOf(double value);
// The percent text of a pie's value: |100 v| with no decimals, then "%".
std::u16string PiePercentText(double value);
int PieDetailLevel(double eyeDistanceSquared, double height, double radius);

// ---- Linked shapes and substations ----

double RoundedRectangleRadius(double width, double depth);
// The rounded rectangle's outline from (r, 0) round to (r, 0).
std::vector<TVec3> RoundedRectangleOutline(double width, double depth);
// A substation band's text or glyphs are drawn only for a band above 0 (texts also not empty).
inline bool SubstationBandShown(double band, const std::u16string& text) { return band > 0 && !text.empty(); }
inline bool SubstationGlyphsShown(double band) { return band > 0; }

// ---- Flow symbols ----

struct TFlowShow {
  bool Real = false, Reactive = false, Apparent = false, Complex = false, TextAbove = false;
};
struct TFlowUnits {
  std::u16string Real = u"MW", Reactive = u"Mvar", Apparent = u"MVA";
};
struct TFlowRow {
  int Row = 0;
  std::u16string Text;
};
// The arrow's turn (degrees), the text column's origin and its rows, for flows P and Q at
// (x, y) with arrow size s and depth d of the symbol.
struct TFlowLayout {
  double ArrowTurn = 0;
  double X0 = 0, Y0 = 0;
  std::vector<TFlowRow> Rows;
};
TFlowLayout FlowLayoutOf(double p, double q, double angleRadians, double x, double y, double arrowSize,
                         const TFlowShow& show, const TFlowUnits& units);

// ---- Building ----

// The clipping planes and pan step a scene takes from the extent of the diagram's objects
// (diagram units): far plane at least five times the extent, near plane far / 5000 when that
// is smaller, the drag step a tenth of the larger side.
void ApplyObjectsExtent(TOGLScene& scene, double xmin, double ymin, double xmax, double ymax);

// The aspect factor of a build: 1 for an aspect-stretched window, else the rounded scaled
// client height over the rounded scaled client width.
double BuildAspectFactor(bool aspectStretched, double scaledClientWidth, double scaledClientHeight);

}  // namespace ky
