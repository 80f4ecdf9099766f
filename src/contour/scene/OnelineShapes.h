// The 3D objects of a oneline's branches, pies, group shapes, substations and flow arrows:
// branches move their flow symbols along the line each frame, pies draw a ring and a value
// sector, linked shapes a filled shape with its outline and label, substations their detailed
// bands, and flow objects a dart with its value rows. These are the generic kinds; the bound
// kinds (OnelineBuild.cpp) answer the virtual questions from the diagram and the case.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "contour/scene/OnelineSymbols.h"
#include "contour/scene/SceneDevice.h"
#include "contour/scene/ScreenObjects.h"

namespace ky {

// ---- Branches ----

// What a branch's flow does this frame: the symbols' advance, the relative flow magnitude
// (the symbol size grows with its square root) and the signed relative flow (> 0 forward).
struct TFlowMotion {
  double Step = 0;
  double SizeFactor = 1;
  double Direction = 0;
};

// The phase kept within [0, spacing]: a spacing of 0 or a phase inside keeps it.
double WrapArrowPhase(double phase, double spacing);

class T3DBranchObject : public T3DLineObject {
 public:
  using T3DLineObject::T3DLineObject;
  int GetDetailLevel() const override;
  // Out of service, with the scene dashing outages: the 0x0F0F stipple.
  void Prepare() override;
  // The flow symbols from the scene's settings and the motion, then the polyline when no
  // symbols are drawn.
  void DrawBody() override;
  virtual bool IsInService() const { return true; }
  virtual TFlowMotion GetFlowMotion() const { return {0, 1, 0}; }
};

class T3DTransmissionLineObject : public T3DBranchObject {
 public:
  using T3DBranchObject::T3DBranchObject;
};

class T3DInterfaceObject : public T3DBranchObject {
 public:
  using T3DBranchObject::T3DBranchObject;
};

// The coil of a transformer over its series segment: the turn about z (degrees, with the
// coil's own constant) and the length.
struct TCoilPlace {
  double X = 0, Y = 0, Angle = 0, Length = 0;
};
TCoilPlace CoilPlaceOf(double x1, double y1, double x2, double y2);
// The coil's zig-zag in its own units (before the 0.25 L scale).
std::array<TVec3, 7> CoilZigZag();

// ---- Analog fields ----

// The text of an element's field: the value with the field's digits and decimals, one blank
// and the unit of the field type (the blank stays when there is no unit), power and currency
// placeholders expanded.
std::u16string ElementFieldText(const TKyObject& element, int fieldType, int location, int digits, int decimals);

// A field's value shown as a 3D text: which element kind it belongs to, its field type and
// location. The generic kind shows nothing.
class T3DPowerAnaObject : public T3DAnalogObject {
 public:
  T3DPowerAnaObject(TOGLScene* scene, int layer, TKyObject* element, double x, double y, double z, std::uint8_t r,
                    std::uint8_t g, std::uint8_t b, TRotation rotation, float textHeight, int ownerKind,
                    int fieldType, int location, int digits, int decimals, std::int64_t background);
  void GetText(std::u16string& text) const override { text.clear(); }
  // The element's field text (empty without an element).
  std::u16string ElementText() const;

  std::uint8_t OwnerKind = 0;
  std::int16_t FieldType = 0;
  std::int16_t Location = 0;
};

// The right edge of a field not sized yet: X1 plus the text's width at the window's pixel
// font height (its font size times its zoom, rounded) in world units, times 0.825.
double MeasuredFieldRight(double x1, double advanceWidth, double fontSize, double zoom, double unitsPerPixelX);

// ---- Pie charts ----

class T3DPieChartObject : public T3DGraphObject {
 public:
  T3DPieChartObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, double baseRadius,
                    int lineWidth);
  int GetDetailLevel() const override;
  void Prepare() override;
  void DrawBody() override;
  bool IsFlat() const override { return Height <= 0; }
  bool HasOverlay() const override;
  void DrawOutline() override;
  void DrawOverlay() override;
  int GetStackShape() const override { return 2; }

  // The texts above and below the disk: not at detail level 0, then as the options say.
  virtual bool ShowsTopText() const { return DetailLevel > 0 && GetShowTopTextOption(); }
  virtual bool ShowsBottomText() const { return DetailLevel > 0 && GetShowBottomTextOption(); }
  std::u16string GetTopText() const { return TopText->Text; }
  std::u16string GetBottomText() const { return BottomText->Text; }
  // The value as a fraction (1 a full disk) with its show-percent flag, size factor and
  // colour; none here: 0, hidden percent, 1 and cyan.
  virtual double GetValue(bool& showPercent, double& sizeFactor, TRGBA& colour);
  virtual void GetValueColor(bool useColourMap, double& sizeFactor, bool& showPercent, double value,
                             TRGBA& colour);
  virtual bool GetShowTopTextOption() const { return false; }
  virtual bool GetShowBottomTextOption() const { return false; }
  // The slices of the disk at a detail level.
  int DiskSlices() const;

  bool ShowPercent = false;
  float PercentThreshold = 0;
  float Value = 0;
  std::unique_ptr<T3DTextObject> TopText, BottomText, PercentText;
  TRGBA ValueColor{0, 255, 255, 255};

 protected:
  void DrawDisk();
};

// ---- Linked shapes ----

// The value stack's shape of a linked shape (0 box, 2 prism, 4 rounded box, else cylinder).
int LinkedShapeStackShape(int shape);
// The label's box width: 0.65 of the text width for a label measured at 1 or more, else 0.2.
double LinkedShapeLabelWidth(double measured, double textWidth);

class T3DLinkedShapeTextObject : public T3DGraphObject {
 public:
  T3DLinkedShapeTextObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, std::uint8_t r,
                           std::uint8_t g, std::uint8_t b, double rotationZ, double width, double depth,
                           double textSize, int lineWidth, int labelSource, int shape, int labelFormat,
                           TRGBA textColor);
  int GetDetailLevel() const override;
  void Prepare() override;
  void DrawBody() override;
  bool IsFlat() const override { return Height <= 0; }
  bool HasOverlay() const override { return true; }
  void DrawOutline() override;
  void DrawOverlay() override;
  int GetStackShape() const override { return LinkedShapeStackShape(Shape); }
  void SetTextWidth(double value) { TextWidth = static_cast<float>(value); }
  // The outline's colour (the diagram's display colour in the bound kinds).
  virtual TKyColor OutlineColor() const { return ColorValue(); }

  std::uint8_t LabelSource = 0, LabelFormat = 0, Shape = 0;
  float TextSize = 1, TextWidth = 0;
  TRGBA TextColor, FillColor, SecondFillColor;
  std::u16string Label;
  std::unique_ptr<T3DTextObject> LabelText;
  float SplitFraction = 0;
  std::uint8_t Slices = 24;

 protected:
  // Turns about the shape's centre (the translation and rotation of SetupDraw).
  void TurnAboutCentre(bool withColor);
  void ShapeVertices(TScenePrimitive kind, double z);
};

class T3DGDVGenericObject : public T3DLinkedShapeTextObject {
 public:
  using T3DLinkedShapeTextObject::T3DLinkedShapeTextObject;
};

class T3DAreaZoneObject : public T3DLinkedShapeTextObject {
 public:
  using T3DLinkedShapeTextObject::T3DLinkedShapeTextObject;
};

class T3DInjectionGroupObject : public T3DLinkedShapeTextObject {
 public:
  T3DInjectionGroupObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, std::uint8_t r,
                          std::uint8_t g, std::uint8_t b, double rotationZ, double width, double depth,
                          double textSize, int lineWidth, int labelSource, int shape, int labelFormat,
                          TRGBA textColor);
  void DrawOverlay() override;
  float GenerationMW = 0, LoadMW = 0;
  bool HasGeneration = false, HasLoad = false;
  std::unique_ptr<T3DTextObject> GenText, LoadText;
};

// ---- Substations ----

// The detailed layout's bands (fractions of the symbol's depth and width) and what they show.
struct TSubstationBands {
  double Top = 0, Text = 0, Third = 0, Gap = 0, Left = 0, Name = 0, GapColumn = 0, Fourth = 0;
  double Bottom() const { return 1 - Top - Text - Third - Gap; }
  double Right() const { return 1 - Left - Name - GapColumn - Fourth; }
};
struct TSubstationSummary {
  std::array<std::u16string, 4> Texts;  // top, bottom, left, right
  std::array<TKyColor, 4> Colors{};
  bool HasGen = false, HasLoad = false, HasShunt = false;
  int BusCount = 0;
  std::u16string Name;
  // Corner glyph kinds: top-left, top-right, bottom-left, bottom-right (0 none, 1 generator,
  // 2 load, 3 shunt, 4 bus count).
  std::array<int, 4> Corners{};
};

class T3DSubstationObject : public T3DLinkedShapeTextObject {
 public:
  T3DSubstationObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, std::uint8_t r,
                      std::uint8_t g, std::uint8_t b, double rotationZ, double width, double depth, double textSize,
                      int lineWidth, int labelSource, int shape, int labelFormat, TRGBA textColor);
  void DrawOverlay() override;
  // The detailed style's layout (none here: the plain shape is drawn).
  virtual bool DetailedStyle() const { return false; }
  virtual int DetailedShape() const { return Shape; }
  virtual TSubstationBands Bands() const { return {}; }
  virtual TSubstationSummary Summary() const { return {}; }

  std::unique_ptr<T3DTextObject> BusCountText, LeftText, RightText, TopText, BottomText, NameText;

 private:
  void DrawBandText(T3DTextObject& text, const std::u16string& value, TKyColor colour, double x, double y,
                    double sx, double sy, double width);
  void DrawCorner(int kind, const TSubstationSummary& s, double x, double y, double scale);
};

// ---- Flow arrows ----

class T3DFlowObject : public T3DLinkedShapeTextObject {
 public:
  T3DFlowObject(TOGLScene* scene, int layer, TKyObject* linkedObject, double x, double y, std::uint8_t r,
                std::uint8_t g, std::uint8_t b, double rotationZ, double width, double depth, double textSize,
                int lineWidth, int labelFormat, TRGBA textColor, double angle);
  void DrawBody() override {}
  bool HasOverlay() const override { return true; }
  void DrawOutline() override {}
  void DrawOverlay() override;
  double ArrowSize() const { return Width / 6.0; }
  // The dart through the notch, a wing, the tip and the other wing (arrow size s).
  static std::array<TVec3, 4> DartPoints(double s);

  double Angle = 0;
  TFlowShow Show;
  double P = 0, Q = 0;
  std::unique_ptr<T3DTextObject> ValueText;
};

}  // namespace ky
