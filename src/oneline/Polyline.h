// TLine: the polyline of a diagram (background lines, bodies of branch symbols, rubber
// bands, measurement lines). A graphic object of orientation 6 whose shape is its list of
// vertices; the position is the first vertex. It draws itself through the canvas with the
// flow symbols (arrows, circles, squares, triangles) that travel along branch bodies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oneline/GraphicObject.h"
#include "oneline/LineLinkSymbol.h"

namespace ky {

class IKyLogSink;
class TKyStream;

struct TLinePoint {
  double X = 0;
  double Y = 0;
  bool operator==(const TLinePoint&) const = default;
};

// The most vertices a record with a 16-bit count carries.
inline constexpr std::int32_t KyLineShortCountLimit = 32767;
// Flow symbol kinds.
enum TKyFlowSymbolKind : std::int16_t { KyFlowNone = 0, KyFlowArrow = 1, KyFlowCircle = 2, KyFlowSquare = 3, KyFlowTriangle = 4 };

class TLine;
// Opens the options dialog of a polyline (installed by the front end); true when saved.
using TKyLineOptionsOpener = std::function<bool(TLine& line)>;
void SetKyLineOptionsOpener(TKyLineOptionsOpener opener);

class TLine : public TGraphicObject {
 public:
  TLine(TNWin* window, int mode, std::int32_t deviceNumber, std::int16_t thickness, std::int32_t colour);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::int64_t GetInstanceSize() const override;
  // Before a press drags it: the grabbed vertex where it is, else the line's position.
  std::unique_ptr<TUndoFormatGeneric> CreateMoveUndo() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool IsLine() const override { return true; }

  // ---- Record ----
  bool StoresBounds() const override { return false; }
  bool ReadRecord(TOnelineReader& reader) override;
  // Below format index 81 the count is 16 bits and only the first 32767 vertices are kept
  // (the log says so).
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  void WriteText(std::vector<std::string>& lines) const override;
  // The record of the Java-compatible oneline (most significant byte first): thickness
  // (int16), colour and fill colour (int32), a byte 1 when the fill colour is not negative,
  // the vertex count (int16) and the vertices as singles.
  void WriteJavaStream(TKyStream& stream) const;
  // The record of the 3D oneline (native order): the same pen and fill, the vertex count
  // (int32), the count again as an int16 most significant byte first, the vertices as
  // doubles. Both records carry at most as many vertices as a 16-bit count holds, so that
  // the count and the vertices agree.
  void Write3DStream(TKyStream& stream) const;
  // The SUBDATA vertex block: "[x, y], [x, y]" lines of at most 80 characters.
  void WriteVertexBlock(std::vector<std::string>& lines, char delimiter, int indent) const;
  // Reads the block's lines (up to "</SUBDATA>"); false and a warning in the log on the
  // first error. On success the vertices are replaced.
  bool ReadVertexBlock(const std::vector<std::string>& lines, std::string delimiters, IKyLogSink* log);

  // ---- Vertices ----
  int VertexCount() const override { return static_cast<int>(Vertices.size()); }
  const TScreenObject* DrawingLine() const override { return this; }
  bool GetVertex(int index, double& x, double& y) const override;
  double GetX() const override { return Vertices.empty() ? 0 : Vertices.front().X; }
  double GetY() const override { return Vertices.empty() ? 0 : Vertices.front().Y; }
  TLinePoint& AddPoint(double x, double y);
  TLinePoint& InsertPoint(int index, double x, double y);
  void ClearVertices() { Vertices.clear(); }
  void ReverseVertices();
  // Frees every vertex equal to the next one; answers their indices.
  std::vector<int> RemoveDuplicateVertices();

  // ---- Geometry (world units) ----
  double GetLength() const;
  struct TNearest {
    double X = 0, Y = 0;
    int Segment = -1;
    double LineFraction = 0;
    double SegmentFraction = 0;
    double Distance = 1e10;
  };
  // The nearest point of the line (a filled line is closed).
  TNearest GetNearestPoint(double x, double y) const;
  // The point at a fraction of the length and the unit direction there (at the end it
  // points back into the line).
  void GetPointAtFraction(double fraction, double& x, double& y, double& dx, double& dy) const;
  // The pixel points of the vertices whose neighbourhood touches the pixel rectangle, with
  // repeated pixels dropped; SplitIndex follows the dropped vertices.
  std::vector<TIntPoint> BuildPixelPoints(const TIntRect& view, int& splitIndex) const;

  // ---- Overrides ----
  void SetPokeRegion() override;
  bool EnforceMinimumSize() override { return false; }
  bool SetDisplayOptions(std::uint32_t shift) override;
  std::uint32_t SupportedFormatKinds() const override;
  // The window opens the line's options as soon as it is drawn, and drops the line when
  // they answer false.
  virtual bool ActsOnCompletion() const { return false; }
  bool ContainsPoint(double x, double y) const override;
  // As a poke object; anywhere while an edge marker shows (it sits on the view's edge).
  THitBound HitBound() const override;
  // In Run mode the body of a branch symbol answers clicks as its symbol does; a line of its
  // own only when it carries a shapefile record.
  bool ClickableInRunMode() const override {
    return owner_.Symbol ? owner_.Symbol->ClickableInRunMode() : ShapeFileTable != nullptr;
  }
  // The branch symbol whose body the line is (a copy of the line belongs to none).
  void SetOwnerSymbol(const TPokeObject* symbol) { owner_.Symbol = symbol; }
  void MoveTo(bool redrawFollowers, bool force, double x, double y) override;
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  void MouseDrag(std::uint32_t shift, int px, int py, bool& redraw) override;

  // ---- Drawing vertex by vertex (mode 3, a line a drawing tool made) ----
  // A press: the first puts the first vertex at the snapped pointer; a later one appends the
  // rubber band's end unless it equals the last vertex (outside the client area it only
  // hints how drawing ends).
  void MouseDownResize(std::uint32_t shift, int px, int py) override;
  // A release keeps the line being drawn.
  void MouseUp(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // While drawing, the rubber band's end follows the pointer (snapped; with Shift along the
  // horizontal or vertical through the last vertex, whichever offset is larger).
  void MouseMove(std::uint32_t shift, int px, int py) override;
  // Ends drawing: the line becomes idle with its box recomputed.
  void EndEdit() override;
  // Where the next vertex goes while drawing.
  TLinePoint RubberEnd;

  // The vertex handle under the pixel: 1 with GrabbedVertex set, else 0.
  int FindVertexHandleAt(int px, int py);
  // At a vertex drag's first change: the press's move record of the line becomes the vertex's.
  void RecordVertexDragStart();
  // A grabbed vertex is being dragged.
  bool IsDraggingVertex() const {
    return ActiveHandle == 1 && GrabbedVertex >= 0 && GrabbedVertex < VertexCount() && Mode == KyObjectModeDragging;
  }
  void ForEachStretchedY(const std::function<void(double&)>& visit) override;
  void StretchedYChanged() override { SetPokeRegion(); }

  // ---- Flow symbols ----
  void SetFlowSymbols(std::int16_t kind, float spacing, float startSize, std::int32_t arrowColour);
  void UpdateSizes() override;
  void ResetAnimatedFlowOffsets() override;
  float GetEffectiveSpacing() const;
  float ScalePhase(float value) const;

  // ---- Off-view end markers ----
  void CreateLinkSymbol();
  TLineLinkSymbol* LinkSymbol() const { return linkSymbol_.Symbol.get(); }
  bool HitLinkSymbol(double x, double y, bool& atStart) const;
  // Places the markers for the current view (nothing while dragged, drawn or printed).
  void UpdateLinkSymbol();
  void DrawLinkSymbol(TKyCanvas& canvas, bool erase) const;

  // ---- Drawing ----
  void Draw(TKyCanvas& canvas, bool erase) override;
  void DrawFlowSymbols(TKyCanvas& canvas, float phase);

  std::vector<TLinePoint> Vertices;
  float FlowSpacing = 1;
  float HighZoomLevel = 250;
  std::int32_t SplitVertex = -1;
  std::int16_t FlowKind = KyFlowNone;
  float FlowStartSize = 1;
  float FlowEndSize = 1;
  std::int32_t ArrowColor = 0;
  std::int32_t ArrowFillColor = -1;
  std::int32_t ArrowPenWidth = 1;
  bool FixedCount = false;
  std::int16_t SymbolCount = 1;
  std::int32_t GrabbedVertex = -1;
  mutable std::int32_t SegmentUnderPointer = -1;
  bool DrawingInProgress = false;
  float FirstPhase = 0.1f;
  float SecondPhase = 0.6f;
  // The window's flow frame the phases last stepped at.
  std::uint32_t PhaseFrame = 0;
  bool DragNeighbourVertex = true;
  bool MaintainDensityAboveHighZoom = false;
  std::int32_t MinimumSymbolPixels = 0;
  bool UnlinkedHighlight = false;
  bool ClosedRubberBand = false;
  bool InvertingDraw = false;
  std::uint8_t GroupMoveMarks = 0;

 protected:
  TLine(const TLine& source) = default;

 private:
  // The markers belong to one line: a copy of the line starts without them.
  struct TLinkSymbolSlot {
    TLinkSymbolSlot() = default;
    TLinkSymbolSlot(const TLinkSymbolSlot&) {}
    TLinkSymbolSlot& operator=(const TLinkSymbolSlot&) { return *this; }
    std::unique_ptr<TLineLinkSymbol> Symbol;
  };
  TLinkSymbolSlot linkSymbol_;
  struct TOwnerSlot {
    TOwnerSlot() = default;
    TOwnerSlot(const TOwnerSlot&) {}
    TOwnerSlot& operator=(const TOwnerSlot&) { return *this; }
    const TPokeObject* Symbol = nullptr;
  };
  TOwnerSlot owner_;
  void DrawPath(TKyCanvas& canvas, const std::vector<TIntPoint>& points, bool polygon) const;
};

// The line a user draws to measure a distance: yellow, 4 pixels, on the "Measurement Lines"
// layer (made when the window has none). When drawing ends it tells its length and stays;
// its right-click menu is the window's measure menu.
class TMeasureLine : public TLine {
 public:
  // A line being drawn; a line read from a file takes its layer from its record.
  explicit TMeasureLine(TNWin* window, bool onMeasurementLayer = true);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The length in the window's units: plain x,y (projection 3) sums the segments of the
  // coordinates as stored in singles; any other projection sums the great-circle distances
  // between the vertices' latitudes and longitudes, in kilometres.
  double GetMeasuredLength() const;
  // The caption, a line break and the length to 4 significant digits with its unit (in
  // kilometres and miles on a map).
  std::string GetLengthText() const;

  bool ActsOnCompletion() const override { return true; }
  // Shows the measurement layer and tells the length; the line stays.
  bool SetDisplayOptions(std::uint32_t shift) override;
  std::uint32_t SupportedFormatKinds() const override;
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

 protected:
  TMeasureLine(const TMeasureLine& source) = default;
};

// The line drawn with the polygon selection tool: when its drawing ends the window's
// selection becomes the objects the polygon through its vertices encloses (touches, when
// the region selection takes touching objects), and the line itself goes.
class TSelectingObjectsLine : public TLine {
 public:
  using TLine::TLine;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ActsOnCompletion() const override { return true; }
  // Selects and answers false, so that the window deletes the line.
  bool SetDisplayOptions(std::uint32_t shift) override;

 protected:
  TSelectingObjectsLine(const TSelectingObjectsLine&) = default;
};

}  // namespace ky
