/*
 * Shows the points of a colour map as editable rows and keeps the map in step with them. The grid
 * works on copies: CopyPoints turns the map's points into records, and StorePoints sorts the
 * records and rebuilds the whole map from them. Cell edits and deletions change the records first
 * and reach the map through StorePoints, while AddPoint changes the map first and comes back
 * through CopyPoints. The point dialog and the cell edits share PointRefusal, so both judge
 * percent and scalar by the same limits.
 */
#include "oneline/forms/ScalarColorPointGrid.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/forms/CustomColorDialog.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::uint16_t kPercentField = KyFieldTypeSOPercent;
constexpr std::uint16_t kScalarField = KyFieldTypeSOScalar;
constexpr std::uint16_t kColorField = KyFieldTypeSOColor;
constexpr double kPercentLimit = 9999;

using TPoint = TScalarColorPointRecord;

// Builds a field over one float member of the point, so percent and scalar share the same
// accessors. Values arrive as double and are narrowed to float, which is why percents can later be
// compared exactly: 33.3 entered twice gives the same float both times.
TKyFieldDef RealPointField(std::uint16_t fieldType, float TScalarColorPoint::*member) {
  TKyFieldDef def;
  def.FieldType = fieldType;
  def.ValueType = TKyFieldValueType::Real;
  def.GetReal = [member](const TKyObject& o, int) { return static_cast<const TPoint&>(o).Point.*member; };
  def.SetReal = [member](TKyObject& o, int, double v) {
    static_cast<TPoint&>(o).Point.*member = static_cast<float>(v);
  };
  return def;
}

// The lowest byte is red, then green, then blue. For example 0xFF8000 gives Red 0, Green 128 and
// Blue 255; bits above the 24th are dropped.
void SetRGB(TScalarColorPoint& p, std::int64_t color) {
  p.Red = static_cast<std::int32_t>(color & 0xFF);
  p.Green = static_cast<std::int32_t>((color >> 8) & 0xFF);
  p.Blue = static_cast<std::int32_t>((color >> 16) & 0xFF);
}

void PlainMessage(const char* unit, const char* key) { KyShowMessageOK(GetMsgText(unit, key)); }

// The message a point is refused with; none for an acceptable point.
struct TPointRefusal {
  const char* Unit;
  const char* Key;
};
// Percent is judged before scalar, so a point that fails on both gets only the percent message.
// Zero passes both tests. With negative percents allowed, percent -5 and scalar 1 is accepted, but
// percent -5 and scalar -1 is still refused for its scalar.
std::optional<TPointRefusal> PointRefusal(const TScalarColorPoint& point, bool allowNegativePercent) {
  if (point.Percent < 0 && !allowNegativePercent)
    return TPointRefusal{"ScalarColorAddPointDlg", "KYS_Msg_Percentagevaluemustbegreaterthan"};
  if (point.Scalar < 0) return TPointRefusal{"ScalarColorAddPointDlg", "KYS_Msg_Scalarvaluemustbegreaterthan"};
  return std::nullopt;
}

constexpr TPointRefusal kRepeatedPercent{"ColorMapForm", "KYS_Msg_Percentagevalueforspecifiedpointalreadyexists"};

}  // namespace

// ---------------------------------------------------------------------------------------
// Records

const TKyObjectClass& TScalarColorPointRecord::StaticClass() {
  // Built once, on the first call, and shared by all records. The setters cast the object to the
  // record type without a check, so this class must describe only such records.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TScalarColorPoint";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields.push_back(RealPointField(kPercentField, &TScalarColorPoint::Percent));
    spec.Fields.push_back(RealPointField(kScalarField, &TScalarColorPoint::Scalar));
    TKyFieldDef color;
    color.FieldType = kColorField;
    color.ValueType = TKyFieldValueType::Integer;
    color.GetInteger = [](const TKyObject& o, int) {
      return static_cast<std::int64_t>(static_cast<const TPoint&>(o).Point.Color());
    };
    // A colour below 0 is no colour: the point keeps its own.
    color.SetInteger = [](TKyObject& o, int, std::int64_t v) {
      if (v >= 0) SetRGB(static_cast<TPoint&>(o).Point, v);
    };
    spec.Fields.push_back(std::move(color));
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TScalarColorPointRecord::Class() const { return StaticClass(); }

bool TScalarColorPointRecord::GetFieldFlag(std::uint16_t fieldType, int location) const {
  return fieldType == kColorField || TKyObject::GetFieldFlag(fieldType, location);
}

// ---------------------------------------------------------------------------------------
// Grid

TScalarColorPointStringGrid::TScalarColorPointStringGrid(int defaultColumnWidth, bool allowNegativePercent)
    : TKyStringGrid(defaultColumnWidth, nullptr), allowNegativePercent_(allowNegativePercent) {
  HelpContext = 0;
}

void TScalarColorPointStringGrid::SetMap(TScalarColorMap* map) {
  // The map is kept as a bare pointer, so it must outlive its use here or be replaced by another
  // call. Null empties the rows.
  map_ = map;
  CopyPoints();
  RefreshDisplay();
}

void TScalarColorPointStringGrid::CopyPoints() {
  // This destroys the old records, so record pointers handed out earlier by SourceRecords are no
  // longer valid after a copy.
  points_.clear();
  if (map_) {
    // The map keeps its points from the highest percent down; the grid lists the lowest first.
    const std::vector<TScalarColorPoint>& points = map_->Points();
    for (auto p = points.rbegin(); p != points.rend(); ++p) points_.push_back(std::make_unique<TPoint>(*p));
  }
  MarkRecordsChanged();
}

void TScalarColorPointStringGrid::StorePoints() {
  // The sort is stable, so points that came from a file with equal percents keep their order among
  // themselves. Only the owning pointers move; the records stay at their addresses, and a
  // reference to one holds across this call.
  std::stable_sort(points_.begin(), points_.end(),
                   [](const auto& a, const auto& b) { return a->Point.Percent < b->Point.Percent; });
  if (map_) {
    // The map is emptied and refilled rather than patched, so a changed, moved or deleted point
    // needs no separate handling.
    map_->Clear();
    for (const auto& p : points_)
      map_->AddScalarPointRGB(p->Point.Percent, p->Point.Scalar, p->Point.Red, p->Point.Green, p->Point.Blue);
    map_->FinishPoints();
  }
  MarkRecordsChanged();
}

bool TScalarColorPointStringGrid::AddPoint(const TScalarColorPoint& point) {
  if (!map_) return false;
  const auto& points = map_->Points();
  // The comparison is exact, with no tolerance: 50 beside an existing 50 is refused, 50.01 is
  // accepted. It looks at the map itself, not at the copied records.
  if (std::any_of(points.begin(), points.end(), [&](const TScalarColorPoint& p) { return p.Percent == point.Percent; })) {
    PlainMessage(kRepeatedPercent.Unit, kRepeatedPercent.Key);
    return false;
  }
  // The arguments run colour, scalar, percent here, while AddScalarPointRGB in StorePoints starts
  // with the percent.
  map_->AddScalarPoint(point.Color(), point.Scalar, point.Percent);
  map_->FinishPoints();
  CopyPoints();
  RefreshData();
  return true;
}

void TScalarColorPointStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  for (std::uint16_t field : {kPercentField, kScalarField, kColorField}) layout.AddColumn(field, 0, false, 75, 2, 8);
}

std::vector<TKyObject*> TScalarColorPointStringGrid::SourceRecords() {
  std::vector<TKyObject*> shown;
  for (const auto& p : points_) shown.push_back(p.get());
  return shown;
}

void TScalarColorPointStringGrid::SetLocalMenuOptions() {
  // The base runs first so that the settings below have the last word. A key without a menu item
  // is skipped.
  TKyStringGrid::SetLocalMenuOptions();
  const struct {
    const char* Key;
    bool Visible;
    bool Enabled;
  } items[] = {
      {"KYS_PMI_Insert", true, true},          {"KYS_PMI_Delete", true, true},
      {"KYS_PMI_Paste", true, true},           {"KYS_PMI_ShowDialog", false, true},
      {"KYS_PMI_AdvancedRowFilter", false, true}, {"KYS_PMI_AdvancedRowSort", false, true},
      {"KYS_PMI_SetAllValuesTo", true, false},
  };
  for (const auto& i : items)
    if (TKyMenuItem* item = MenuItem(i.Key)) {
      item->Visible = i.Visible;
      item->Enabled = i.Enabled;
    }
}

bool TScalarColorPointStringGrid::PrepareLocalMenu() {
  const bool show = TKyStringGrid::PrepareLocalMenu();
  // The points are no objects of a diagram.
  if (TKyMenuItem* pan = MenuItem("KYS_PMI_PantoObjectonOpenOnelines")) pan->Enabled = false;
  return show;
}

void TScalarColorPointStringGrid::DoInsert() {
  if (!map_) return;
  TScalarColorAddPointDialog dialog(nullptr, true, allowNegativePercent_);
  if (dialog.exec() != QDialog::Accepted) return;
  // The dialog has already checked the point on OK. TakePoint reads the unchanged controls again,
  // so it passes a second time without a message; AddPoint can still refuse a repeated percent.
  if (const std::optional<TScalarColorPoint> point = dialog.TakePoint()) AddPoint(*point);
}

bool TScalarColorPointStringGrid::DeleteRecord(TKyObject* record) {
  // The record is found by address, not by value, so among points with equal percents exactly the
  // given one goes. The erase frees it, and the caller's pointer must not be used afterwards.
  const auto at = std::find_if(points_.begin(), points_.end(), [record](const auto& p) { return p.get() == record; });
  if (at == points_.end()) return false;
  points_.erase(at);
  StorePoints();
  return true;
}

bool TScalarColorPointStringGrid::SetFieldFromText(std::uint16_t fieldType, const std::string& text,
                                                   TKyObject& record, int location, const std::string& extra) {
  TScalarColorPoint& point = static_cast<TPoint&>(record).Point;
  // Kept before the base writes the new value, so that a refusal can restore the whole point.
  const TScalarColorPoint before = point;
  bool set = TKyStringGrid::SetFieldFromText(fieldType, text, record, location, extra);
  // A value the point dialog would refuse, or a percent another point has, is put back. Only
  // the value set is judged: a point read from a file keeps what it had.
  if (set) {
    const bool percentSet = point.Percent != before.Percent;
    // An unchanged value is replaced by 0, which passes every test. If a file gave a point scalar
    // -2 and its percent is edited from 10 to 20, the judged scalar is 0 and the edit stands;
    // setting that scalar to -3 is refused.
    TScalarColorPoint judged = point;
    if (!percentSet) judged.Percent = 0;
    if (point.Scalar == before.Scalar) judged.Scalar = 0;
    std::optional<TPointRefusal> refusal = PointRefusal(judged, allowNegativePercent_);
    // The edited record is left out, as it already holds the new percent and would match itself. A
    // repeated percent takes precedence over a refusal found above.
    if (percentSet && std::any_of(points_.begin(), points_.end(), [&](const auto& p) {
          return p.get() != &record && p->Point.Percent == point.Percent;
        }))
      refusal = kRepeatedPercent;
    if (refusal) {
      point = before;
      set = false;
      // A fill over many rows says it once.
      if (!filling_ || !fillRefused_) PlainMessage(refusal->Unit, refusal->Key);
      // BeginCellEdit clears this flag, so the next fill can report again. Only the refused cells
      // are put back; the other cells of the fill keep their new values.
      fillRefused_ = true;
    }
  }
  // Runs after a refusal too, when it rebuilds the map from the restored values.
  StorePoints();
  return set;
}

// A changed percent may have moved the record to another row: with 10, 20, 30, changing 10 to 25
// makes it the second.
void TScalarColorPointStringGrid::CellEdited(int /*col*/, int /*row*/) { RefreshData(); }

// ---------------------------------------------------------------------------------------
// Point dialog

TScalarColorAddPointDialog::TScalarColorAddPointDialog(QWidget* owner, bool showScalar, bool allowNegativePercent)
    : QDialog(owner), allowNegativePercent_(allowNegativePercent) {
  setWindowTitle("Color point");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  sePercent = new QDoubleSpinBox;
  // The range must be set before the value, because a spin box starts with a maximum of 99.99 and
  // would cut the 100 below to that.
  sePercent->setRange(allowNegativePercent ? -kPercentLimit : 0, kPercentLimit);
  sePercent->setDecimals(2);
  sePercent->setValue(100);
  seScalar = new QDoubleSpinBox;
  seScalar->setRange(-kPercentLimit, kPercentLimit);
  seScalar->setDecimals(2);
  seScalar->setSingleStep(0.1);
  seScalar->setValue(1);
  eColor = new QLineEdit;
  eColor->setReadOnly(true);
  eColor->setMaximumWidth(80);
  eColor->installEventFilter(this);
  form->addRow("Percent:", sePercent);
  ScalarLabel = new QLabel("Scalar:");
  form->addRow(ScalarLabel, seScalar);
  form->addRow("Color:", eColor);
  // A hidden scalar box keeps its value of 1, so TakePoint still returns an acceptable scalar.
  ScalarLabel->setVisible(showScalar);
  seScalar->setVisible(showScalar);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // OK closes the dialog only when TakePoint gives a point. The scalar box lets negative values
    // in, so it is this check that stops them.
    if (TakePoint()) accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  SetColor(0);
}

void TScalarColorAddPointDialog::SetColor(std::int32_t color) {
  color_ = color;
  // Splits the colour in the byte order of SetRGB, so 255 shows as #ff0000.
  const QColor c(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  eColor->setStyleSheet(QString("QLineEdit { background-color: %1; }").arg(c.name()));
}

std::optional<TScalarColorPoint> TScalarColorAddPointDialog::TakePoint() {
  TScalarColorPoint point;
  point.Percent = static_cast<float>(sePercent->value());
  point.Scalar = static_cast<float>(seScalar->value());
  SetRGB(point, color_);
  if (const std::optional<TPointRefusal> refusal = PointRefusal(point, allowNegativePercent_)) {
    PlainMessage(refusal->Unit, refusal->Key);
    return std::nullopt;
  }
  return point;
}

bool TScalarColorAddPointDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == eColor && event->type() == QEvent::MouseButtonPress) {
    if (const std::optional<std::int32_t> chosen = KyExecuteColorDialog(this, color_)) SetColor(*chosen);
    // The press is consumed even when the colour choice is cancelled, so the edit never handles
    // it; on cancel the old colour stays.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace ky
