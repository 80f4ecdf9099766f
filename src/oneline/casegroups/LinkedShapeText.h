// TLinkedShapeTextObject: the diagram symbol of a group record of the case (area, zone,
// super area, owner, bus hub, substation, injection group): a closed shape with one line of
// text that names the linked record. The class holds the text layout, the font, the shared
// record that every descendant writes after the power-system symbol's record, and the
// SOData and SOStyle fields. Plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oneline/symbols/PwrflowObject.h"

namespace ky {

class TKyCanvas;
class TKyStream;

// What the key of a linked shape means.
inline constexpr std::uint8_t KyLinkKindArea = 0;
inline constexpr std::uint8_t KyLinkKindZone = 1;
inline constexpr std::uint8_t KyLinkKindName = 2;
inline constexpr std::uint8_t KyLinkKindOwner = 3;
inline constexpr std::uint8_t KyLinkKindBusHub = 4;

// The field of the type word in front of the shape text.
inline constexpr std::uint16_t KyFieldTypeSOShowTypePrefix = 1705;

// Shapes of a linked shape.
inline constexpr std::uint8_t KyShapeRectangle = 0;
inline constexpr std::uint8_t KyShapeEllipse = 1;
inline constexpr std::uint8_t KyShapeTriangle = 2;
inline constexpr std::uint8_t KyShapeSubstationLayout = 3;
inline constexpr std::uint8_t KyShapeRoundedRect = 4;
inline constexpr std::uint8_t KyShapePie = 5;
inline constexpr std::uint8_t KyShapeSplitDiamond = 9;

// The share of an ellipse's width that a centred line of text may use (2·√2 / 3).
inline constexpr double KyEllipseTextWidthShare = 0.9428;

// The format kinds of linked shapes: those of graphic objects without the orientation
// kinds (12, 13), with the font name, style and colour, the width and the shape.
inline constexpr std::uint32_t KyLinkedShapeFormatKinds =
    (KyGraphicFormatKinds & ~((1u << 12) | (1u << 13))) | (1u << KyFormatFontName) | (1u << KyFormatFontStyle) |
    (1u << KyFormatFontColor) | (1u << KyFormatWidth) | (1u << KyFormatShapeStyle);

// The class of a linked shape symbol: the linked shapes' format kinds, the object type name
// given, and as pretty name the display-object caption of that name, else the literal given.
class TLinkedShapeClass : public TScreenObjectClass {
 public:
  // A shape keyed by a case record's keys (in files and identifiers) names the record class.
  TLinkedShapeClass(const char* className, const char* objectName, std::u16string prettyName,
                    const TKyObjectClass& parent, const TKyObjectClass* keyRecord = nullptr);
  std::u16string objectNamePretty() const override;
  // The key record's keys; none without one.
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  const TKyObjectClass* KeyRecordClass() const { return keyRecord_; }
  // The key record's keys are the shape's own fields: files write them and read them back.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;

 private:
  std::u16string pretty_;
  const TKyObjectClass* keyRecord_ = nullptr;
};

// The class of a group record's symbol: its object type name is "Display" and the record
// type's ("DisplayArea"), its pretty name the caption of that name, else the literal ("Area").
// A symbol of a group record is keyed by the keys of the record class given.
const TKyObjectClass& NewGroupSymbolClass(const char* className, const char* objectName, const char16_t* prettyName,
                                          const TKyObjectClass& parent, const TKyObjectClass* keyRecord = nullptr);
// Files written before these symbols took their display type names carry the class name
// without its "T" ("AreaObject", "GDVAreaObject"): it is kept as the type's former name.
void KeepClassNameAsFormerName(const TKyObjectClass& cls);

// The SOData input: "nu" and "na" (any case) give 2, only "na" 0, only "nu" 1; else a first
// character 0, 1 or 2; -1 leaves the value unchanged.
int CaptionKindOfText(const std::string& text);
// The SOStyle input: "1" or "EL..." 1, "4" or "RO..." 4, else 0.
std::uint8_t ShapeOfText(const std::string& text);
// "Rectangle", "Ellipse", "RoundedRect"; empty for the other shapes.
const char* ShapeName(std::uint8_t shape);
// The width in pixels a shape of that pixel width leaves to its text.
int AllowedTextWidth(std::uint8_t shape, double widthFraction, int pixelWidth);
// The text on an opaque background, fitted to the pixel limits (the font height shrinks in
// proportion to the text's height, then to its width with a blank either side) and drawn
// vertically centred at the pixel point, centred on it or starting there; nothing when the
// fitted height is not positive. The canvas font is restored.
void DrawBandText(TKyCanvas& canvas, const std::string& text, int x, int y, int heightLimit, int widthLimit,
                  bool centred);

class TLinkedShapeTextObject : public TBasicPwrflowObject {
 public:
  TLinkedShapeTextObject(TNWin* window, std::int32_t key, double x, double y, double height, double width,
                         std::uint8_t linkKind, std::uint8_t shape, std::uint8_t captionKind,
                         std::int32_t fillColor);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TLinkedShapeTextObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // ---- Layout and text (descendants change them) ----
  virtual double GetTextHeightFraction() const { return 0.33333334F; }
  virtual double GetTextVerticalOffset() const { return 0; }
  virtual double GetTextWidthFraction() const { return 1; }
  virtual double GetTextHorizontalOffset() const { return 0; }
  // 0: a text too wide shrinks the font; 1: characters are cut from its end.
  virtual int GetTextFitMode() const { return 0; }
  virtual bool DrawCollapsedAsLine() const { return false; }
  virtual int GetSymbolHelpContext() const { return 0; }
  virtual double GetPieFraction() const { return 0; }
  virtual std::string GetShapeText() const { return {}; }

  // The fill of shape 5's sector and the lower half of shape 9.
  virtual std::int32_t GetPieFillColor() const { return GetDisplayFillColor(); }
  virtual std::int32_t GetSecondFillColor() const { return GetDisplayFillColor(); }
  virtual double GetRotationAngle() const { return RotationAngle; }
  // Shape 3 on a case diagram: a rounded rectangle where the diagram draws substations so.
  virtual bool SubstationLayoutRounded() const { return false; }
  // Whether the drawing puts the shape text in (the substation symbol's plain shapes do not).
  virtual bool DrawsShapeText() const { return true; }

  // ---- Geometry and drawing ----
  // The box from the upper-left corner (X, Y) with the scaled width and height.
  void SetPokeRegion() override;
  // Ellipses (shapes 1 and 5) hit inside the ellipse of the box grown by half the pick
  // tolerance; other shapes by the box.
  bool ContainsPoint(double x, double y) const override;
  // The box widened by the pick tolerance.
  THitBound HitBound() const override;
  // The shape, then the shape text centred and fitted into its share of the box.
  void Draw(TKyCanvas& canvas, bool erase) override;
  // Draws the fitted text centred at the pixel point (the font already set); the font
  // height fitted to the allowed height and width.
  void DrawFittedText(TKyCanvas& canvas, std::string text, int centreX, int centreY, int allowedHeight,
                      int allowedWidth) const;

  // The font size the drawing gives a scaled height: floor(|height × fraction| × 14.54),
  // at most 32767.
  std::int16_t FontSizeForHeight(double scaledHeight) const;

  // ---- Record ----
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // The Java record: kind byte, box, colours, font and the shape text.
  void WriteJavaStream(TKyStream& stream) const;

  // ---- Fields ----
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

  // ---- Fonts ----
  bool GetTextFontName(std::string& name) const override;
  bool GetTextFontSize(std::int16_t& height) const override;
  bool GetTextFontStyle(std::uint8_t& style) const override;
  bool GetTextFontColor(std::int32_t& colour) const override;
  void SetTextFontName(const std::string& name) override { FontName = name; }
  void SetTextFontSize(std::int16_t height) override { FontSize = height; }
  void SetTextFontStyle(std::uint8_t style, std::uint8_t change) override;
  void SetTextFontColor(std::int32_t colour) override { FontColor = colour; }
  std::uint8_t GetShapeStyle() const override { return Style; }
  void SetShapeStyle(std::uint8_t value) override { Style = value; }

  std::string PrefixText;
  float RotationAngle = 0;
  std::uint8_t LinkKind = 0;
  std::uint8_t CaptionKind = 0;
  bool HasOwnFont = true;
  std::string FontName;
  std::uint8_t FontStyle = 0;
  std::int16_t FontSize = 12;
  std::uint8_t FlagByte = 0;
  bool ShowTypePrefix = false;
  float SplitFraction = 0.5F;

 protected:
  TLinkedShapeTextObject(const TLinkedShapeTextObject& source) = default;
  // Flips ShowTypePrefix for its field (true then); false for other fields.
  bool ToggleTypePrefix(std::uint16_t fieldType, bool forceOn, bool forceOff, bool& ask, std::u16string& yesCaption,
                        std::u16string& noCaption);
  // The linked record's pretty name, ": " and the record in the caption kind's style; empty
  // unlinked.
  std::string LinkedRecordHint() const;
  // The window's default font, style, size and colours (construction and a record without
  // a font of its own).
  void TakeWindowFont();
};

}  // namespace ky
