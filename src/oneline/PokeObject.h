// TPokeObject: the screen object that occupies an area. It has a bounding box in world
// units, an optional fill colour (-1 none), a device number, an immobilized flag and up to
// eight selection handles; it can be clicked, dragged and resized. Graphic objects, texts,
// element symbols, fields, pie charts, gauges and the group object derive from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "oneline/ScreenObject.h"
#include "oneline/SelectionGroup.h"

namespace ky {

// The cursor a handle (or, in Run mode, an object under the mouse) asks for.
// Cross: over a line's vertex and while a tool is active; SizeAll: over a two-point handle.
enum class TOnelineCursor : std::uint8_t { Default, SizeNWSE, SizeNESW, SizeWE, SizeNS, Rotate, HandPoint, Cross, SizeAll };

// The help page of the power-system symbols of a diagram in Run mode (what a click and their
// local menus do there); in Edit mode each symbol's kind has its own.
inline constexpr int KyHelpContextRunModeSymbol = 2318;

class TPokeObject : public TScreenObject {
 public:
  // The box collapsed to the position, no fill, resizable, not immobilized.
  TPokeObject(TNWin* window, int mode, std::int32_t deviceNumber, double x, double y);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override { return sizeof(TPokeObject); }
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // ---- Record ----
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // The screen object's lines, then "DEVNUM: ", the box and "FILLCOLOR: ".
  void WriteText(std::vector<std::string>& lines) const override;
  void ForEachStretchedY(const std::function<void(double&)>& visit) override;

  // ---- Slots of the poke object ----
  // Whether the record carries the box.
  virtual bool StoresBounds() const { return true; }
  // Recomputes the poke region after a change of position or size.
  virtual void SetPokeRegion() { NormalizeBounds(); }
  virtual void NormalizeBounds();
  virtual bool ClickableInRunMode() const { return false; }
  // The help page of the object's kind (F1 over it); 0: none.
  virtual int GetHelpContext() const { return 0; }
  // The help page of F1 over the object while the window is in Run mode: the page of the
  // objects in Run mode, whatever the object's drawing page (none when it has no page).
  virtual int GetRunModeHelpContext() const { return GetHelpContext() > 0 ? KyHelpContextRunModeSymbol : 0; }
  virtual void MouseDownResize(std::uint32_t /*shift*/, int /*px*/, int /*py*/) {}
  // The object's options dialog (through the window's observers); false in the base.
  virtual bool SetDisplayOptions(std::uint32_t /*shift*/) { return false; }
  virtual bool RunModeRightClick(std::uint32_t /*shift*/) { return false; }
  virtual double GetSize() const { return 0; }
  virtual void SetSize(double /*value*/) {}
  virtual double GetWidth() const { return 0; }
  virtual void SetWidth(double /*value*/) {}
  virtual std::int32_t GetFillColor() const { return FillColor; }
  virtual void SetDeviceNumber(std::int32_t number);
  virtual void SetDevice(std::int32_t number, const std::string& /*id*/) { SetDeviceNumber(number); }
  virtual void SetDeviceID(const std::string& /*id*/) {}
  virtual double GetCenterX() const { return (XMIN + XMAX) / 2; }
  virtual double GetCenterY() const { return (YMIN + YMAX) / 2; }
  // The fill colour of the first conditional format that gives one, else GetFillColor.
  virtual std::int32_t GetEffectiveFillColor() const;
  virtual std::int32_t GetPaintFillColor() const { return GetEffectiveFillColor(); }
  // The conditional fill colour, else the parent's display fill colour, else the blinking
  // colour of outaged objects (when those settings exist), else white.
  virtual std::int32_t GetDisplayFillColor() const;

  // ---- Overrides of the screen object ----
  bool GetImmobilized() const override { return Immobilized; }
  void SetImmobilized(bool value) override { Immobilized = value; }
  void GetCenterPoints(double& x, double& y) const override {
    x = GetCenterX();
    y = GetCenterY();
  }
  double GetDragOffsetX() const override { return DragOffsetX; }
  double GetDragOffsetY() const override { return DragOffsetY; }
  bool ContainsPoint(double x, double y) const override;
  // The box widened by a pixel.
  THitBound HitBound() const override;
  bool GetScreenRect(TIntRect& rect) const override;
  bool GetBoundsRect(TIntRect& rect) const override;
  bool IntersectsRect(const TIntRect& rect) const override;
  void MoveTo(bool redrawFollowers, bool force, double x, double y) override;
  void MoveBy(double dx, double dy) override;
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  void MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) override;
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // The segment of the anchor line nearest to the box centre and the place on it (only
  // while the position is stale; a line without vertices detaches the object, a line of one
  // vertex keeps it where it is).
  void RecomputeLinePosition() override;
  bool GetFormatInteger(int kind, std::int32_t& value) const override;
  bool GetFormatDouble(int kind, double& value) const override;
  void SetFormatInteger(std::int32_t value, int kind) override;
  void SetFormatDouble(int kind, double value) override;
  // The position and the orientation (a move's undo puts both back).
  std::unique_ptr<TUndoFormatGeneric> CreateMoveUndo() const override;

  // ---- Field protocol ----
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

  // ---- Hit tests ----
  // The segment from (x1, y1) with scalar B to (x2, y2) with scalar A against the box:
  // false when it misses; otherwise the point whose interpolated scalar is the mean of the
  // extremes (the middle of the first and last crossing when A equals B). OneEndInside is
  // set for exactly one crossing.
  bool IntersectSegment(double x1, double y1, double b, double x2, double y2, double a,
                        double& x, double& y, bool& oneEndInside) const;

  // ---- Selection handles ----
  // Lays the handles out for a handle size of n pixels (shrunk down to 5 while they do not
  // fit into half the box), records the columns and rows and HandlesDrawn := not Erase, and
  // answers the squares (none for graphic objects of orientation 8) in the window's handle
  // colours.
  std::vector<TOnelineHandleSquare> DrawSelectionHandles(bool erase, int n) override;
  // The handle (1-8) at the pixel, 0 for none (also for objects that cannot be resized);
  // it becomes ActiveHandle and the cursor is the sizing cursor of its direction.
  int FindHandleAt(int px, int py, TOnelineCursor* cursor = nullptr);

  std::int32_t FillColor = -1;
  bool Immobilized = false;
  std::int32_t DeviceNumber = 0;
  double DragOffsetX = 0;
  double DragOffsetY = 0;
  bool CapturesMouse = false;
  // The box (what hit tests read: see HitState.h).
  THitField<double> XMIN = 0;
  THitField<double> YMIN = 0;
  THitField<double> XMAX = 0;
  THitField<double> YMAX = 0;
  bool Resizable = true;
  std::int16_t HandleColumns = 0;
  std::int16_t HandleRows = 0;
  std::int16_t Orientation = 0;
  bool ResizingFlag = false;

 protected:
  TPokeObject(const TPokeObject& source);
  // Field changes through files, scripts and grids cannot be undone: they empty the stack.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

}  // namespace ky
