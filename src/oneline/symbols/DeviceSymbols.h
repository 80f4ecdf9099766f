// The symbols of devices that hang on one bus: a stub from the bus connection (the anchor)
// running Right (1), Up (2), Left (3) or Down (4) to the device glyph, with an optional
// status square (the device's breaker) and animated flow symbols on the stub.
//   TSwitchedBusObject           the base: orientation field, status square, anchoring to
//                                the bus symbol and the drawing rules all symbols share
//   TLoadGenericObject           a stub ending in an arrow head
//   TGenGenericObject            a stub ending in a circle with a wave (turned by the rotor
//                                angle) and an optional text
//   TSwitchedShuntGenericObject  a stub with capacitor plates or a reactor coil
// Width runs along X and height along Y whatever the orientation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneline/symbols/PwrflowObject.h"
#include "objects/KyObject.h"

namespace ky {

class TBusBay;

// Field types the device glyphs read of their records (location 0 unless noted).
inline constexpr std::uint16_t KyFieldBusPUVolt = 3;
inline constexpr std::uint16_t KyFieldSSAMVR = 83;
inline constexpr std::uint16_t KyFieldGenPTDF = 112;
inline constexpr std::uint16_t KyFieldCustomSingle = 351;
inline constexpr std::uint16_t KyFieldGenFaultPUAmps = 650;
inline constexpr std::uint16_t KyFieldBusSlack = 651;
inline constexpr std::uint16_t KyFieldTSGenDelta = 2184;

// "Right", "Up", "Left", "Down" for 1 to 4; empty for other codes.
std::string OrientationText(int orientation);
// The orientation a text names by its first character ("2", "U", "u" Up; "3", "L", "l"
// Left; "4", "D", "d" Down; anything else Right).
std::int16_t OrientationFromText(const std::string& text);
// The same by "1", "R", "r" for Right too; Other for any other first character.
std::int16_t OrientationOfFirstChar(const std::string& text, std::int16_t other);

class TSwitchedBusObject : public TBasicPwrflowObject {
 public:
  // Marked anchored; the second form stores the device ID (cut to two characters).
  TSwitchedBusObject(TNWin* window, int mode, std::int32_t deviceNumber, double x, double y, double height,
                     double width, std::int16_t thickness, std::int16_t orientation);
  TSwitchedBusObject(TNWin* window, int mode, std::int32_t deviceNumber, const std::string& deviceID, double x,
                     double y, double height, double width, std::int16_t thickness, std::int16_t orientation);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TSwitchedBusObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // ---- Slots of the device symbols ----
  virtual bool IsDeviceClosed() const { return true; }
  virtual bool IsNormallyInService() const { return true; }
  // From the anchor to the symbol box's top-left corner; other orientations leave them.
  virtual void GetTopLeftOffset(double& dx, double& dy) const;
  // Half the status square's side in world units along X.
  virtual double GetStatusBoxHalfSize() const;
  // The half size along Y that keeps the square square on screen.
  double GetStatusBoxScaledHalfSize() const;

  // ---- Status square and click box ----
  // Draws the square centred at (x, y) in the colours of the device's status and keeps
  // the centre for the click tests.
  void DrawStatusBox(TKyCanvas& canvas, bool erase, double x, double y, bool highlight);
  // The bounds included.
  bool StatusBoxContainsPoint(double x, double y) const;
  // Closed on the right and upper edges only.
  bool ClickBoxContainsPoint(double x, double y) const;

  // ---- Orientation ----
  // The next orientation (1 after 4 and for codes outside 1..3 + 1); Apply turns the symbol.
  void RotateOrientation(bool apply);
  std::string GetOrientationText() const { return OrientationText(Orientation); }

  // ---- Shared drawing rules ----
  // The symbol is drawn in its blink colour now.
  bool IsHighlighted(bool erase) const;
  // The pen of the glyph: blink colour 2 pixels wider, background when erasing, else the
  // display colour, style and thickness (dotted for an out-of-service linked device while
  // the window draws those dotted).
  void SetGlyphPen(TKyCanvas& canvas, bool erase) const;
  // The flow symbols of one draw: drawn in Run mode when the kind's own rule holds or
  // conditional formatting forces them (in its colours for the first and second set), never
  // while conditional formatting hides them.
  struct TFlowDecision {
    bool Drawn = false;
    bool Forced = false;
    std::array<std::int32_t, 2> Colors{0, 0};
  };
  TFlowDecision DecideFlows(bool ownRule) const;
  // Advances the phase of one flow value (set 0 or 1) and draws its symbols along the
  // segment, in the forced colour of its set when the flows are forced.
  void AdvanceAndDrawFlows(TKyCanvas& canvas, const TFlowDecision& flows, double value, double reference,
                           bool reverse, int index, std::int16_t quantity, bool drawForPTDF, double x1, double y1,
                           double x2, double y2);
  // Flows are computed at this draw (Run mode, spacing or linked display).
  bool FlowsApply() const;
  void DrawXOut(TKyCanvas& canvas, std::int32_t colour) const;
  // The X-out cross when conditional formatting asks for one (in the background colour
  // when erasing).
  void DrawConditionalXOut(TKyCanvas& canvas, bool erase) const;
  // A world line through the window's pixel mapping.
  void WorldLine(TKyCanvas& canvas, double x1, double y1, double x2, double y2) const;

  // ---- Answers to inherited queries ----
  void ForEachStretchedY(const std::function<void(double&)>& visit) override;
  bool IsBusSymbol() const override { return false; }
  void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // The window's double-click handling goes on unless the point is in the status square.
  bool CanPoke(double x, double y) const { return !StatusBoxContainsPoint(x, y); }
  // The candidate when it is a bus symbol, else the window's nearest bus symbol of the
  // device number to the anchor; the symbol is anchored to what was found.
  TScreenObject* AnchorToBus(TScreenObject* candidate);
  void SetAnchorFromList() override { AnchorToBus(nullptr); }
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;

  double StatusCenterX = 0;
  double StatusCenterY = 0;
  double ClickCenterX = 0;
  double ClickCenterY = 0;
  double ClickHalfSize = 0;
  TBusBay* Bay = nullptr;

 protected:
  TSwitchedBusObject(const TSwitchedBusObject& source) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  // s and the signed length of the glyph.
  double Sign() const { return Orientation == 1 || Orientation == 2 ? 1.0 : -1.0; }
  bool AlongX() const { return Orientation == 1 || Orientation == 3; }
  double SignedLength() const { return AlongX() ? Sign() * GetScaledWidth() : Sign() * GetScaledHeight(); }
};

class TLoadGenericObject : public TSwitchedBusObject {
 public:
  using TSwitchedBusObject::TSwitchedBusObject;
  static const TKyObjectClass& StaticClass();
  int GetHelpContext() const override { return 128; }
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // Presets the old-format aspect 0.2; after the inherited record two ignored words.
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  // The two flow values of the window's quantity.
  void GetFlowValues(double& v1, double& v2) const;
  // An arrow head pointing down of the width and length (substation symbols use it).
  static void DrawLoadSymbol(const TNWin& window, TKyCanvas& canvas, double x, double y, double width,
                             double length);

 protected:
  TLoadGenericObject(const TLoadGenericObject&) = default;
};

class TGenGenericObject : public TSwitchedBusObject {
 public:
  using TSwitchedBusObject::TSwitchedBusObject;
  static const TKyObjectClass& StaticClass();
  int GetHelpContext() const override { return 126; }
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TGenGenericObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // Presets the old-format aspect 0.5; after the inherited record the rotor angle.
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  bool EnforceMinimumSize() override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  // R in pixels and its world half extents.
  void ComputeGeneratorRadius();
  void GetFlowValues(double& v1, double& v2) const;
  // The circle's world centre.
  void GetCircleCenter(double& x, double& y) const;
  virtual void DrawGeneratorSymbol(TKyCanvas& canvas, bool erase, double x, double y, bool highlight);
  // The circle at a pixel centre with its wave and text (drawn only from a radius of 10).
  static void DrawGeneratorCircle(TKyCanvas& canvas, int cx, int cy, int r, double angle, bool wave,
                                  const std::string& text, double fontScale, bool rotateText, bool fit,
                                  bool forceStyled);

  float RotorAngle = 0;
  std::int32_t Radius = 0;
  double RadiusX = 0;
  float RadiusY = 0;

 protected:
  TGenGenericObject(const TGenGenericObject&) = default;
};

class TSwitchedShuntGenericObject : public TSwitchedBusObject {
 public:
  using TSwitchedBusObject::TSwitchedBusObject;
  static const TKyObjectClass& StaticClass();
  int GetHelpContext() const override { return 140; }
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // Presets the old-format aspect 0.3; after the inherited record one ignored word.
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  double GetFlowValue() const;
  // Capacitor unless the linked shunt has no output, no positive maximum and a negative
  // minimum.
  bool DrawsCapacitor() const;
  void DrawShuntGlyph(TKyCanvas& canvas, bool capacitor) const;

 protected:
  TSwitchedShuntGenericObject(const TSwitchedShuntGenericObject&) = default;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
};

}  // namespace ky
