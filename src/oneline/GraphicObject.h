// TGraphicObject: the base of every drawing object with a size and an orientation
// (pictures, text boxes, rectangles, ellipses, arcs, polylines and the element symbols).
//
// Width and height are kept at zoom factor 1 and multiplied by the object's size factor when
// used. The orientation code says where the position lies on the object and which way the
// object extends:
//   1 middle of the left edge, extends right      2 middle of the bottom edge, extends up
//   3 middle of the right edge, extends left      4 middle of the top edge, extends down
//   5 centre                                      6 top-left corner
//   8 first end point of a two-point object running to the second point; the width is its
//     thickness across
// Other codes are kept but not interpreted (the box is only put in order).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "oneline/Canvas.h"
#include "oneline/PokeObject.h"

namespace ky {

struct TKyObjectClassSpec;

// Objects that may link to a supplemental data record by its classification and name.
// Links the object to the case's record of both trimmed texts (neither blank); any other
// case clears the link. True when a record is linked.
bool LinkToSupplementalData(TScreenObject& object, std::string_view classification, std::string_view name);
// The SDClassification and SDName fields of such a class; Access answers the object's
// classification (Name false) or name. Setting one stores it trimmed and relinks at once
// while the window relinks (a blank text unlinks).
using TKyLinkTextAccess = std::string& (*)(TKyObject& object, bool name);
void AddSupplementalLinkFields(TKyObjectClassSpec& spec, TKyLinkTextAccess access);

class TGraphicObject : public TPokeObject {
 public:
  TGraphicObject(TNWin* window, int mode, std::int32_t deviceNumber, double x, double y, double height,
                 double width, std::int16_t thickness, std::int16_t orientation);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TGraphicObject); }
  // The position, orientation, width and height before a move or a resize.
  std::unique_ptr<TUndoFormatGeneric> CreateMoveUndo() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsGraphicObject() const override { return true; }

  // ---- Record ----
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void WriteText(std::vector<std::string>& lines) const override;
  // The width the text form writes (a class whose older records stored another scale
  // answers that one).
  virtual double TextWidth() const { return Width; }
  bool LinkObject() override { return LinkToSupplementalData(*this, LinkClassification, LinkName); }
  bool IsSupplementalDataLink() const override { return true; }

  // ---- Sizes ----
  double GetScaledWidth() const { return Width * GetSizeFactor(); }
  double GetScaledHeight() const { return Height * GetSizeFactor(); }
  void SetScaledWidth(double w);
  void SetScaledHeight(double h);
  // "Size" is the extent along the object's direction, "Width" the extent across it.
  double GetSize() const override { return GetScaledHeight(); }
  void SetSize(double h) override { SetScaledHeight(h); }
  double GetWidth() const override;
  void SetWidth(double w) override { SetScaledWidth(w); }
  // The scaled extent along the orientation (the width for codes 1 and 3, the height for 2,
  // 4, 5 and 6) and the other one; codes without a direction have neither (0, unchanged).
  double GetExtentAlong() const;
  double GetExtentAcross() const;
  void SetLength(double length);
  void SetBreadth(double breadth);

  // ---- Slots of the graphic object ----
  // The smaller of the effective zoom and ReferencePercent / 100.
  virtual double GetCappedZoom(float referencePercent) const;
  // Turning between a horizontal (1, 3) and a vertical (2, 4) code exchanges width and
  // height, so the object keeps its length and thickness.
  virtual void SetOrientation(std::int16_t code);
  // At least 1/500 of the visible world width and height; true when enlarged.
  virtual bool EnforceMinimumSize();
  // Repairs a size that a handle drag made zero or negative (mirroring handle and code).
  virtual void NormalizeNegativeSize();
  virtual double GetSizeField() const;
  virtual double GetWidthField() const;
  virtual void SetSizeField(double value);
  virtual void SetWidthField(double value);
  // Whether grid snapping stays on while a handle changes the size across the direction.
  virtual bool SnapsCrossSize() const { return false; }

  // ---- Geometry ----
  void SetPokeRegion() override;
  double GetCenterX() const override;
  double GetCenterY() const override;
  // Side points of a two-point object (across its direction at the middle).
  void GetTwoPointSidePoints(double& ax, double& ay, double& bx, double& by) const;
  // The pixel size of a symbol part of the size (at least MinimumPixels, keeping the sign).
  float ScaledPixelSize(int minimumPixels, double size, float referencePercent) const;
  // Half a selection handle in pixels, at least half the thickness.
  int GetPickTolerance() const;
  // At least GetPickTolerance on every screen (it does not read the window).
  int PickToleranceBound() const;
  bool IsInView() const override;

  // ---- Mouse and moves ----
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  void MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) override;
  void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Handles 11, 12 (end points) and 13, 14 (side points) of a two-point object, else the box
  // handles.
  int FindTwoPointHandleAt(int px, int py);
  void MoveTo(bool redrawFollowers, bool force, double x, double y) override;
  void AnchorMoved(TScreenObject* anchor, bool redraw, double dx, double dy) override;
  void ForEachStretchedY(const std::function<void(double&)>& visit) override;

  // ---- Drawing ----
  // Pen and brush of a filled shape: erasing in the window's background, blinking in the
  // blink colour (the fill kept when KeepFillWhileBlinking), else the display pen and the
  // effective fill (clear when negative).
  void PrepareCanvas(TKyCanvas& canvas, bool erase, bool keepFillWhileBlinking = false) const;

  double Height = 0;
  double Width = 0;
  std::string LinkClassification;
  std::string LinkName;
  double SecondX = 0;
  double SecondY = 0;
  float AspectFactor = 0;
  std::int32_t Direction = 1;
  std::uint8_t Style = 0;
  // Set by the blink pass of the window for objects that blink now.
  bool Blinking = false;
  std::int32_t BlinkColor = 0x0000FF;

 protected:
  TGraphicObject(const TGraphicObject& source) = default;
  // The version code from which the record stores the sizes as 64-bit reals.
  void HandleDrag(double tx, double ty);
};

}  // namespace ky
