/*
 * Shows the vertices of one polyline as grid rows and edits them as copies. The records in points_
 * are built from the line's vertices, and the base grid receives them through SourceRecords. The
 * two coordinate fields convert between diagram x, y and longitude, latitude on every read and
 * write. The line itself changes only when ApplyToLine hands the copies to a TLinePointsEdit. Code
 * that adds or drops records has to call MarkRecordsChanged, as ReplacePoints and DeleteRecord do.
 */
#include "oneline/forms/LinePointsGrid.h"

#include <algorithm>

#include "foundation/Geometry.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/LayerAndPointEdits.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

// The diagram shows longitude and latitude unless it uses plain x, y.
const TNWin* GeographicWindow(const TLinePointRecord& p) {
  const TNWin* window = p.Line ? p.Line->Window : nullptr;
  return window && window->MapProjection != 3 ? window : nullptr;
}

// X (or longitude) and Y (or latitude) of the point as the cells show them; the plain
// coordinates where the projection cannot place the point.
double CellCoordinate(const TLinePointRecord& p, bool x) {
  if (const TNWin* window = GeographicWindow(p)) {
    double lat = 0, lon = 0;
    if (MapXYToLatLon(lat, lon, window->MapProjection, p.Point.X, p.Point.Y)) return x ? lon : lat;
  }
  return x ? p.Point.X : p.Point.Y;
}

// Changing one coordinate of a projected point takes both: the present position is converted to
// latitude and longitude, one of them is replaced, and the pair is converted back. If either
// conversion fails the point stays as it was, without a message.
void SetCellCoordinate(TLinePointRecord& p, bool x, double value) {
  if (const TNWin* window = GeographicWindow(p)) {
    double lat = 0, lon = 0;
    if (!MapXYToLatLon(lat, lon, window->MapProjection, p.Point.X, p.Point.Y)) return;
    (x ? lon : lat) = value;
    double px = 0, py = 0;
    if (LatLonToMapXY(px, py, window->MapProjection, lat, lon)) p.Point = TLinePoint{px, py};
    return;
  }
  (x ? p.Point.X : p.Point.Y) = value;
}

// The lambdas copy x because the definition outlives this call. Their casts need every object
// passed in to be a TLinePointRecord.
TKyFieldDef CoordinateField(std::uint16_t fieldType, bool x) {
  TKyFieldDef def;
  def.FieldType = fieldType;
  def.ValueType = TKyFieldValueType::Real;
  def.GetReal = [x](const TKyObject& o, int) { return CellCoordinate(static_cast<const TLinePointRecord&>(o), x); };
  def.SetReal = [x](TKyObject& o, int, double v) { SetCellCoordinate(static_cast<TLinePointRecord&>(o), x, v); };
  return def;
}

void ShowItem(TKyStringGrid& grid, std::string_view key, bool visible, bool enabled = true) {
  if (TKyMenuItem* item = grid.MenuItem(key)) {
    item->Visible = visible;
    item->Enabled = enabled;
  }
}

}  // namespace

// Without a line or a window nothing shows longitude and latitude, so the answer is true.
bool LineAllowsShiftAndScale(const TLine* line) {
  const TNWin* window = line ? line->Window : nullptr;
  return !window || !window->ShowLonLat || window->MapProjection == 3;
}

const TKyObjectClass& TLinePointRecord::StaticClass() {
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TLinePoint";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields.push_back(CoordinateField(KyFieldTypeSOX, true));
    spec.Fields.push_back(CoordinateField(KyFieldTypeSOY, false));
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TLinePointRecord::Class() const { return StaticClass(); }

TKyLinePointsStringGrid::TKyLinePointsStringGrid(TKyStringGridCust* layout, int defaultColumnWidth, TLine* line)
    : TKyStringGrid(defaultColumnWidth, layout), line_(line) {
  HelpContext = 0;
  CopyVertices();
}

void TKyLinePointsStringGrid::CopyVertices() {
  ReplacePoints(line_ ? line_->Vertices : std::vector<TLinePoint>{});
}

// Frees the old records, so pointers from an earlier SourceRecords call are no longer valid
// afterwards.
void TKyLinePointsStringGrid::ReplacePoints(const std::vector<TLinePoint>& points) {
  points_.clear();
  for (const TLinePoint& p : points) points_.push_back(std::make_unique<TLinePointRecord>(line_, p));
  MarkRecordsChanged();
}

void TKyLinePointsStringGrid::SetLine(TLine* line) {
  line_ = line;
  CopyVertices();
  RefreshDisplay();
}

std::vector<TLinePoint> TKyLinePointsStringGrid::Points() const {
  std::vector<TLinePoint> points;
  for (const auto& p : points_) points.push_back(p->Point);
  return points;
}

bool TKyLinePointsStringGrid::ApplyToLine(std::u16string& message) {
  TLinePointsEdit edit(line_);
  edit.Points = Points();
  return edit.ApplyToLine(message);
}

// Works in stored diagram units, not in the longitude and latitude the cells may show;
// LineAllowsShiftAndScale tells when the two agree.
void TKyLinePointsStringGrid::ShiftAll(double dx, double dy) {
  for (auto& p : points_) p->Point = TLinePoint{p->Point.X + dx, p->Point.Y + dy};
  UpdateDisplay();
}

void TKyLinePointsStringGrid::ScaleAll(double sx, double sy) {
  for (auto& p : points_) p->Point = TLinePoint{p->Point.X * sx, p->Point.Y * sy};
  UpdateDisplay();
}

void TKyLinePointsStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  layout.AddColumn(KyFieldTypeSOX, 0, false, DefaultColWidth(), 3, 10);
  layout.AddColumn(KyFieldTypeSOY, 0, false, DefaultColWidth(), 3, 10);
}

std::vector<TKyObject*> TKyLinePointsStringGrid::SourceRecords() {
  std::vector<TKyObject*> shown;
  for (const auto& p : points_)
    if (AcceptsPoint(*p)) shown.push_back(p.get());
  return shown;
}

void TKyLinePointsStringGrid::SetLocalMenuOptions() {
  TKyStringGrid::SetLocalMenuOptions();
  ShowItem(*this, "KYS_PMI_Insert", true);
  ShowItem(*this, "KYS_PMI_Delete", true);
  ShowItem(*this, "KYS_PMI_DefineExpression", false);
  ShowItem(*this, "KYS_PMI_AdvancedRowFilter", false, false);
  ShowItem(*this, "KYS_PMI_AdvancedRowSort", false, false);
}

bool TKyLinePointsStringGrid::PrepareLocalMenu() {
  const bool show = TKyStringGrid::PrepareLocalMenu();
  ShowItem(*this, "KYS_PMI_PantoObjectonOpenOnelines", false);
  ShowItem(*this, "KYS_PMI_ShowDialog", false);
  return show;
}

void TKyLinePointsStringGrid::DoInsert() {
  const int row = CurrentRow();
  // A row below 1 has no point to insert before.
  if (row < 1) return;
  // The edit gets no line because it only computes the new list here; the result goes back into
  // the copies.
  TLinePointsEdit edit(nullptr);
  edit.Points = Points();
  edit.Insert(row);
  ReplacePoints(edit.Points);
  RefreshData();
}

// Matches by address, so a foreign or already deleted record gives false. Erasing the entry also
// frees the record.
bool TKyLinePointsStringGrid::DeleteRecord(TKyObject* record) {
  const auto at = std::find_if(points_.begin(), points_.end(), [record](const auto& p) { return p.get() == record; });
  if (at == points_.end()) return false;
  points_.erase(at);
  MarkRecordsChanged();
  return true;
}

// A grid without a line or window stays editable, as no window mode can forbid it.
int TKyLinePointsStringGrid::CanEditCells() const {
  return !line_ || !line_->Window || line_->Window->IsEditMode() ? 1 : 0;
}

}  // namespace ky
