// The grid of a polyline's vertices: one row per vertex with its X and Y (longitude and
// latitude on geographic diagrams). The grid edits copies: inserting, deleting, editing,
// shifting and scaling change them only, and ApplyToLine writes them back to the line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "grids/stringgrid/KyStringGrid.h"
#include "oneline/Polyline.h"

namespace ky {

// A copy of one vertex of a line, as a grid record.
class TLinePointRecord : public TKyObject {
 public:
  TLinePointRecord(TLine* line, TLinePoint point) : Line(line), Point(point) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TLine* Line;
  TLinePoint Point;
};

// Whether all vertices of the line may be shifted and scaled at once: not while its window
// shows longitude and latitude of a map projection (a shift there is no plain offset).
bool LineAllowsShiftAndScale(const TLine* line);

class TKyLinePointsStringGrid : public TKyStringGrid {
 public:
  // Layout: the grid layout to show through (null: the grid's own).
  TKyLinePointsStringGrid(TKyStringGridCust* layout, int defaultColumnWidth, TLine* line);

  // Takes another line: its vertices replace the copies and the display is refreshed.
  void SetLine(TLine* line);
  TLine* Line() const { return line_; }
  // Writes the copies to the line; false with the message (no line, fewer than two points)
  // and the line unchanged otherwise.
  bool ApplyToLine(std::u16string& message);
  void ShiftAll(double dx, double dy);
  void ScaleAll(double sx, double sy);
  // The copies in vertex order.
  std::vector<TLinePoint> Points() const;
  // Whether a point may be shown.
  virtual bool AcceptsPoint(const TLinePointRecord& /*point*/) const { return true; }

  const TKyObjectClass* GetRecordClass() const override { return &TLinePointRecord::StaticClass(); }
  std::string PasteID() const override { return "Line Points"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  // A new point before the current row, midway between its neighbours in vertex order.
  void DoInsert() override;
  bool DeleteRecord(TKyObject* record) override;
  // Cells may be edited unless the line's window is in Run mode.
  int CanEditCells() const override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  void CopyVertices();
  void ReplacePoints(const std::vector<TLinePoint>& points);

  TLine* line_;
  std::vector<std::unique_ptr<TLinePointRecord>> points_;
};

}  // namespace ky
