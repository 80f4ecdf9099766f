/*
 * Edits the points of colour maps and value maps in grids, with small dialogs for entering new
 * points. Each grid shows records that are its own copies of the map's points. An edit or deletion
 * changes the records first and then rewrites the whole map from them, while an insertion goes
 * into the map first and the records are copied anew. The map's sorting decides the order shown in
 * both cases. The dialogs check their input when OK is pressed and stay open if it is refused.
 */
#include "grids/forms/ColorPointGrids.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Removes the record of a point; the other records stay, since a list of records being deleted
// still points at them.
template <class Points>
bool ErasePoint(Points& points, const TKyObject* record) {
  // The record is found by its address, not its values, so of two equal points the right one goes.
  const auto at = std::find_if(points.begin(), points.end(), [record](const auto& p) { return p.get() == record; });
  if (at == points.end()) return false;
  // Erasing destroys the record, so the caller must not use its pointer afterwards.
  points.erase(at);
  return true;
}

// Bounds the percent and the scalar box of the add dialog alike.
constexpr double kPercentLimit = 9999;

void PlainMessage(const char* unit, const char* key) { KyShowMessageOK(GetMsgText(unit, key)); }

// Names the message for a refused point. It holds pointers to string literals, so it can be copied
// and kept freely.
struct TRefusal {
  const char* Unit;
  const char* Key;
};

constexpr TRefusal kRepeatedPercent{"ColorMapForm", "KYS_Msg_Percentagevalueforspecifiedpointalreadyexists"};
constexpr TRefusal kRepeatedValue{"ColorMapForm", "KYS_Msg_Fieldvalueforspecifiedpointalreadyexists"};

// Returns the first reason against a point, or nothing if it may stand. Zero passes for both
// values; a percent of -1 is refused unless negative percents are allowed, a scalar of -1 in any
// case.
std::optional<TRefusal> PointRefusal(const TColorPoint& point, bool allowNegativePercent) {
  if (point.Percent < 0 && !allowNegativePercent)
    return TRefusal{"ScalarColorAddPointDlg", "KYS_Msg_Percentagevaluemustbegreaterthan"};
  if (point.Scalar < 0) return TRefusal{"ScalarColorAddPointDlg", "KYS_Msg_Scalarvaluemustbegreaterthan"};
  return std::nullopt;
}

TPointColorChooser& ColorChooser() {
  // Made on first use, so SetPointColorChooser works at any moment of start-up, whatever the order
  // of static objects.
  static TPointColorChooser chooser;
  return chooser;
}

// Red is in the lowest byte: the value 255 splits into 255, 0, 0 and paints the box as #ff0000.
void PaintColorBox(QLineEdit* box, std::int32_t color) {
  const QColor c(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  box->setStyleSheet(QString("QLineEdit { background-color: %1; }").arg(c.name()));
}

// The menu of a point grid: insert, delete and paste; nothing that points at diagram objects.
void SetPointMenu(TKyStringGrid& grid) {
  const struct {
    const char* Key;
    bool Visible;
    bool Enabled;
  } items[] = {
      {"KYS_PMI_Insert", true, true},
      {"KYS_PMI_Delete", true, true},
      {"KYS_PMI_Paste", true, true},
      {"KYS_PMI_ShowDialog", false, true},
      {"KYS_PMI_AdvancedRowFilter", false, true},
      {"KYS_PMI_AdvancedRowSort", false, true},
      {"KYS_PMI_SetAllValuesTo", true, false},
      {"KYS_PMI_PantoObjectonOpenOnelines", true, false},
  };
  // A key the menu doesn't have is passed over, so the same table serves both point grids.
  for (const auto& i : items)
    if (TKyMenuItem* item = grid.MenuItem(i.Key)) {
      item->Visible = i.Visible;
      item->Enabled = i.Enabled;
    }
}

}  // namespace

void SetPointColorChooser(TPointColorChooser chooser) { ColorChooser() = std::move(chooser); }

// An installed chooser takes precedence; otherwise the grid front end asks. An empty result means
// no colour was chosen, and the callers then keep the one they have.
std::optional<std::int32_t> ChoosePointColor(QWidget* parent, std::int32_t initial) {
  if (ColorChooser()) return ColorChooser()(parent, initial);
  const std::optional<int> chosen = KyGridFrontEnd().ChooseColor(initial);
  return chosen ? std::optional<std::int32_t>(*chosen) : std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Colour points

TColorPointStringGrid::TColorPointStringGrid(int defaultColumnWidth, bool allowNegativePercent, TColorMapKind kind)
    : TKyStringGrid(defaultColumnWidth, nullptr), kind_(kind), allowNegativePercent_(allowNegativePercent) {
  HelpContext = 0;
}

// The class follows the kind of map given at construction, which never changes for a grid.
const TKyObjectClass* TColorPointStringGrid::GetRecordClass() const {
  return &TColorPointRecord::ClassOfKind(kind_);
}

std::string TColorPointStringGrid::PasteID() const {
  if (kind_ == TColorMapKind::Scalar) return "Scalar Color Points";
  if (kind_ == TColorMapKind::Value) return "Value Color Points";
  return "Color Points";
}

// True where the grid shows the reverse of the map's own order, as it does for scalar and value
// maps. CopyPoints and StorePoints must both obey it, or rows would jump after an edit.
bool TColorPointStringGrid::LowestFirst() const { return kind_ != TColorMapKind::Plain; }

// A map of another kind is treated as no map and leaves the grid empty. AddPoint relies on the
// kind when it casts to TValueColorMap.
void TColorPointStringGrid::SetMap(TColorMap* map) {
  map_ = map && map->Kind() == kind_ ? map : nullptr;
  CopyPoints();
  RefreshDisplay();
}

// Replaces every record, so pointers handed out earlier by SourceRecords become invalid. That is
// why an edit goes through StorePoints instead, which keeps the records.
void TColorPointStringGrid::CopyPoints() {
  points_.clear();
  if (map_) {
    const std::vector<TColorPoint>& points = map_->Points();
    if (LowestFirst())
      for (auto p = points.rbegin(); p != points.rend(); ++p) points_.push_back(std::make_unique<TColorPointRecord>(map_, *p));
    else
      for (const TColorPoint& p : points) points_.push_back(std::make_unique<TColorPointRecord>(map_, p));
  }
  MarkRecordsChanged();
}

// The map is emptied and written anew from the records. The order of appending doesn't matter,
// even where the grid runs backwards, because the sort follows.
void TColorPointStringGrid::WriteMap() {
  if (!map_) return;
  map_->Clear();
  for (const auto& p : points_) map_->AppendPoint(p->Point);
  map_->SortPoints();
}

// Writes the map and then puts the existing records into its sorted order. In a scalar map showing
// 10, 50, 90, changing 10 to 70 makes the map 90, 70, 50; reversed, the rows become 50, 70, 90,
// and the edited record is now the second.
void TColorPointStringGrid::StorePoints() {
  WriteMap();
  if (!map_) return;
  // The records keep their identity (a fill still holds them) and take the map's order.
  const auto same = [](const TColorPoint& a, const TColorPoint& b) {
    // All four values count, since points may agree in some of them.
    return a.Percent == b.Percent && a.Color() == b.Color() && a.Scalar == b.Scalar && a.FieldValue == b.FieldValue;
  };
  std::vector<TColorPoint> order = map_->Points();
  if (LowestFirst()) std::reverse(order.begin(), order.end());
  std::vector<std::unique_ptr<TColorPointRecord>> sorted;
  for (const TColorPoint& point : order) {
    // A record already moved out leaves a null behind, and the test for p skips it. Two identical
    // points therefore get one record each instead of the same one twice.
    const auto at = std::find_if(points_.begin(), points_.end(),
                                 [&](const auto& p) { return p && same(p->Point, point); });
    // A new record is made only if the map holds a point that no record matches exactly.
    sorted.push_back(at != points_.end() ? std::move(*at) : std::make_unique<TColorPointRecord>(map_, point));
    sorted.back()->Point = point;
  }
  points_ = std::move(sorted);
  MarkRecordsChanged();
}

// Adds to the map and not to the records, so CopyPoints must follow. Value maps are checked for a
// repeated field value, the others for a repeated percent; a repeat shows a message and changes
// nothing.
bool TColorPointStringGrid::AddPoint(const TColorPoint& point) {
  if (!map_) return false;
  if (map_->Kind() == TColorMapKind::Value) {
    auto* values = static_cast<TValueColorMap*>(map_);
    if (values->FindPointByFieldValue(point.FieldValue) >= 0) {
      PlainMessage(kRepeatedValue.Unit, kRepeatedValue.Key);
      return false;
    }
    values->AddValuePoint(point.FieldValue, point.Color());
  } else {
    int at = 0;
    if (map_->FindPointAtPercent(point.Percent, at)) {
      PlainMessage(kRepeatedPercent.Unit, kRepeatedPercent.Key);
      return false;
    }
    map_->AppendPoint(point);
  }
  map_->SortPoints();
  CopyPoints();
  RefreshData();
  return true;
}

// The columns depend on the kind of map: value maps get field value and colour, scalar maps
// percent, scalar and colour, plain maps percent and colour.
void TColorPointStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  if (kind_ == TColorMapKind::Value) {
    layout.AddColumn(KyFieldTypeValuePointFieldValue, 0, false, 75, 0, 8);
  } else {
    layout.AddColumn(KyFieldTypeColorPointPercent, 0, false, 75, 2, 8);
    if (kind_ == TColorMapKind::Scalar) layout.AddColumn(KyFieldTypeColorPointScalar, 0, false, 75, 2, 8);
  }
  layout.AddColumn(KyFieldTypeColorPointColor, 0, false, 75, 2, 8);
}

// The pointers stay owned by points_ and hold until CopyPoints runs or the record is deleted.
std::vector<TKyObject*> TColorPointStringGrid::SourceRecords() {
  std::vector<TKyObject*> shown;
  for (const auto& p : points_) shown.push_back(p.get());
  return shown;
}

void TColorPointStringGrid::SetLocalMenuOptions() {
  // The base class goes first, so that the point grid's settings have the last word.
  TKyStringGrid::SetLocalMenuOptions();
  SetPointMenu(*this);
}

bool TColorPointStringGrid::PrepareLocalMenu() {
  const bool show = TKyStringGrid::PrepareLocalMenu();
  // The points are no objects of a diagram.
  if (TKyMenuItem* pan = MenuItem("KYS_PMI_PantoObjectonOpenOnelines")) pan->Enabled = false;
  return show;
}

// The map's kind picks the dialog. TakePoint has already succeeded once when the dialog closes
// with OK; it is called again here to fetch the point.
void TColorPointStringGrid::DoInsert() {
  if (!map_) return;
  if (map_->Kind() == TColorMapKind::Value) {
    TValueColorPointAddDialog dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted) return;
    if (const std::optional<TColorPoint> point = dialog.TakePoint()) AddPoint(*point);
    return;
  }
  TScalarColorAddPointDialog dialog(nullptr, map_->Kind() == TColorMapKind::Scalar, allowNegativePercent_);
  if (dialog.exec() != QDialog::Accepted) return;
  if (const std::optional<TColorPoint> point = dialog.TakePoint()) AddPoint(*point);
}

// Removes the one record and rewrites the map without touching the other records. CopyPoints would
// be wrong here, as it would destroy records that a running deletion has still to reach.
bool TColorPointStringGrid::DeleteRecord(TKyObject* record) {
  if (!ErasePoint(points_, record)) return false;
  WriteMap();
  MarkRecordsChanged();
  return true;
}

// Lets the base class set the value, then judges it and puts the old point back if it is refused.
// A result of false means the point is as it was.
bool TColorPointStringGrid::SetFieldFromText(std::uint16_t fieldType, const std::string& text, TKyObject& record,
                                             int location, const std::string& extra) {
  TColorPoint& point = static_cast<TColorPointRecord&>(record).Point;
  // A full copy, because it serves both to tell which value changed and to restore the point.
  const TColorPoint before = point;
  bool set = TKyStringGrid::SetFieldFromText(fieldType, text, record, location, extra);
  if (set) {
    // Only the value set is judged: a point read from a file keeps what it had.
    TColorPoint judged = point;
    // Zero always passes PointRefusal. So recolouring a point that was read with a percent of -5
    // isn't refused for a percent the user didn't touch.
    if (point.Percent == before.Percent) judged.Percent = 0;
    // The stored scalar isn't judged. For a scalar edit the next lines put the typed number in: a
    // typed -2 is refused although the point itself never took it.
    judged.Scalar = 0;
    // The point keeps its scalar on a negative one: the typed text is judged.
    if (fieldType == KyFieldTypeColorPointScalar)
      if (const std::optional<double> typed = WholeTextToReal(TrimCopy(text))) judged.Scalar = static_cast<float>(*typed);
    std::optional<TRefusal> refusal = PointRefusal(judged, allowNegativePercent_);
    const bool valueMap = map_ && map_->Kind() == TColorMapKind::Value;
    // A changed percent must not equal that of another record; the edited record is left out of
    // the comparison. Value maps are exempt, as their points are told apart by field value.
    if (!valueMap && point.Percent != before.Percent &&
        std::any_of(points_.begin(), points_.end(),
                    [&](const auto& p) { return p.get() != &record && p->Point.Percent == point.Percent; }))
      refusal = kRepeatedPercent;
    if (refusal) {
      point = before;
      set = false;
      // During a fill only the first refusal shows its message, so a range of bad cells doesn't
      // bring up one box after another. Outside a fill each refusal is reported.
      if (!filling_ || !fillRefused_) PlainMessage(refusal->Unit, refusal->Key);
      fillRefused_ = true;
    }
  }
  // Runs after a refusal too, by which time the old point is back. Only the unique pointers are
  // reordered, so the record the caller holds keeps its address.
  StorePoints();
  return set;
}

// SetFieldFromText may have changed the order of the records but doesn't call RefreshData, so the
// rows are brought up to date here.
void TColorPointStringGrid::CellEdited(int /*col*/, int /*row*/) { RefreshData(); }

// ---------------------------------------------------------------------------------------
// Value points

TValuePointStringGrid::TValuePointStringGrid(int defaultColumnWidth, TValueMap* map, int fieldDecimals,
                                             int valueDecimals, bool integer)
    : TKyStringGrid(defaultColumnWidth, nullptr),
      map_(map && map->IsIntegerMap() == integer ? map : nullptr),
      integer_(integer),
      fieldDecimals_(fieldDecimals),
      valueDecimals_(valueDecimals) {
  // A map whose integer setting differs from the grid's was already turned into null above, so
  // CopyPoints then leaves the grid without rows.
  HelpContext = 0;
  CopyPoints();
}

const TKyObjectClass* TValuePointStringGrid::GetRecordClass() const {
  return integer_ ? &TValuePointRecord::IntegerClass() : &TValuePointRecord::StaticClass();
}

// The decimals are part of each column, so a new number of decimals needs new columns. Changes
// made to the columns by hand are lost. Without a layout there is nothing to do, as SetDefaultData
// reads the current decimals when it runs.
void TValuePointStringGrid::ResetLayout() {
  if (TKyStringGridCust* layout = Layout()) {
    layout->ClearColumns();
    SetDefaultData(*layout);
    ApplyLayout(true);
  }
}

// The integer setting is fixed at construction because the record class and the columns depend on
// it; a map of the other sort is treated as none.
void TValuePointStringGrid::SetMap(TValueMap* map) {
  map_ = map && map->IsIntegerMap() == integer_ ? map : nullptr;
  CopyPoints();
  RefreshDisplay();
}

// An unchanged number returns early and so spares the user's column changes. In an integer grid
// the new number has no effect on the columns, which use fixed decimals.
void TValuePointStringGrid::SetValueDecimals(int decimals) {
  if (decimals == valueDecimals_) return;
  valueDecimals_ = decimals;
  ResetLayout();
  RefreshDisplay();
}

void TValuePointStringGrid::CopyPoints() {
  points_.clear();
  if (map_)
    for (const TValuePoint& p : map_->Points()) points_.push_back(std::make_unique<TValuePointRecord>(map_, p));
  MarkRecordsChanged();
}

// Rewrites the map from the records and sorts it by value.
void TValuePointStringGrid::WriteMap() {
  if (!map_) return;
  map_->Clear();
  for (const auto& p : points_) {
    TValueMap& map = *map_;
    // The points as they stand (a negative value only in a map that allows it was let in).
    const bool allowed = map.AllowsNegative() || p->Point.MapValue >= 0;
    // In a map without negative values a point with the value -1 is left out, while 0 goes in.
    if (allowed) map.AddPoint(p->Point.FieldValue, p->Point.MapValue);
  }
  map_->SortByValue();
}

// Follows the pattern of the colour grid, but the rows take the map's order as it is, without
// reversing it.
void TValuePointStringGrid::StorePoints() {
  WriteMap();
  if (!map_) return;
  // The records keep their identity (a fill still holds them) and take the map's order.
  std::vector<std::unique_ptr<TValuePointRecord>> sorted;
  for (const TValuePoint& point : map_->Points()) {
    // Records already taken are null and skipped, so equal points each find a record of their own.
    const auto at = std::find_if(points_.begin(), points_.end(), [&](const auto& p) {
      return p && p->Point.FieldValue == point.FieldValue && p->Point.MapValue == point.MapValue;
    });
    sorted.push_back(at != points_.end() ? std::move(*at) : std::make_unique<TValuePointRecord>(map_, point));
    sorted.back()->Point = point;
  }
  points_ = std::move(sorted);
  MarkRecordsChanged();
}

// An integer grid uses its own field type for the map value and shows it without decimals; the
// other form takes both numbers of decimals from the members.
void TValuePointStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  if (integer_) {
    layout.AddColumn(KyFieldTypeValuePointFieldValue, 0, false, 75, 2, 8);
    layout.AddColumn(KyFieldTypeValuePointMapValueInt, 0, false, 75, 0, 8);
  } else {
    layout.AddColumn(KyFieldTypeValuePointFieldValue, 0, false, 75, fieldDecimals_, 8);
    layout.AddColumn(KyFieldTypeValuePointMapValue, 0, false, 75, valueDecimals_, 8);
  }
}

std::vector<TKyObject*> TValuePointStringGrid::SourceRecords() {
  std::vector<TKyObject*> shown;
  for (const auto& p : points_) shown.push_back(p.get());
  return shown;
}

void TValuePointStringGrid::SetLocalMenuOptions() {
  TKyStringGrid::SetLocalMenuOptions();
  SetPointMenu(*this);
  // These two entries are hidden in addition to what the shared point menu sets.
  for (const char* key : {"KYS_PMI_Load", "KYS_PMI_DefineExpression"})
    if (TKyMenuItem* item = MenuItem(key)) item->Visible = false;
}

bool TValuePointStringGrid::PrepareLocalMenu() {
  // The base class prepares the menu first; the entry is switched off afterwards so that its work
  // can't bring it back.
  const bool show = TKyStringGrid::PrepareLocalMenu();
  if (TKyMenuItem* pan = MenuItem("KYS_PMI_PantoObjectonOpenOnelines")) {
    pan->Enabled = false;
    pan->Visible = false;
  }
  return show;
}

// Asks nothing: the map proposes the next field value and the user edits the new row in place. If
// that field value is taken already, a message with the value between its two halves appears and
// nothing is added.
void TValuePointStringGrid::DoInsert() {
  if (!map_) return;
  const std::string next = map_->GetNextFieldValueText();
  if (map_->FindPoint(next) >= 0) {
    KyShowMessageOK(GetMsgText("ColorMapForm", "KYS_Msg_Thereisalreadyapointwithafieldvalueofdefined:1") +
                    UTF8ToWide(next) +
                    GetMsgText("ColorMapForm", "KYS_Msg_Thereisalreadyapointwithafieldvalueofdefined:2"));
    return;
  }
  map_->AddPoint(next, 99999.0F);
  map_->SortByValue();
  // The point went straight into the map, so the records are copied again to show it at its sorted
  // place.
  CopyPoints();
  RefreshData();
}

bool TValuePointStringGrid::DeleteRecord(TKyObject* record) {
  if (!ErasePoint(points_, record)) return false;
  WriteMap();
  MarkRecordsChanged();
  return true;
}

bool TValuePointStringGrid::SetFieldFromText(std::uint16_t fieldType, const std::string& text, TKyObject& record,
                                             int location, const std::string& extra) {
  const bool set = TKyStringGrid::SetFieldFromText(fieldType, text, record, location, extra);
  // Stored whether or not the text was taken; with an unchanged record the map is rewritten with
  // the same points. The sign of the value is dealt with in WriteMap.
  StorePoints();
  return set;
}

void TValuePointStringGrid::CellEdited(int /*col*/, int /*row*/) { RefreshData(); }

// ---------------------------------------------------------------------------------------
// Point dialogs

TScalarColorAddPointDialog::TScalarColorAddPointDialog(QWidget* owner, bool showScalar, bool allowNegativePercent)
    : QDialog(owner), allowNegativePercent_(allowNegativePercent) {
  setWindowTitle("Color point");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  sePercent = new QDoubleSpinBox;
  // The range must be set before the value: a new QDoubleSpinBox ends at 99.99 and would cut the
  // 100 below down to that.
  sePercent->setRange(allowNegativePercent ? -kPercentLimit : 0, kPercentLimit);
  sePercent->setDecimals(2);
  sePercent->setValue(100);
  seScalar = new QDoubleSpinBox;
  // Negative scalars can be entered, but TakePoint refuses them with a message when OK is pressed.
  seScalar->setRange(-kPercentLimit, kPercentLimit);
  seScalar->setDecimals(2);
  seScalar->setSingleStep(0.1);
  seScalar->setValue(1);
  eColor = new QLineEdit;
  eColor->setReadOnly(true);
  eColor->setMaximumWidth(80);
  // A read-only line edit has no click signal, so eventFilter watches for the mouse press that
  // opens the colour choice.
  eColor->installEventFilter(this);
  form->addRow("Percent:", sePercent);
  ScalarLabel = new QLabel("Scalar:");
  form->addRow(ScalarLabel, seScalar);
  form->addRow("Color:", eColor);
  // The label is hidden along with its box. The hidden box still holds 1, so TakePoint has to
  // check whether it is shown.
  ScalarLabel->setVisible(showScalar);
  seScalar->setVisible(showScalar);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // TakePoint reports the reason itself, so a refused point leaves the dialog open for another
    // try.
    if (TakePoint()) accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  SetColor(0);
}

// The painted box and color_ are changed together; TakePoint reads color_, not the box.
void TScalarColorAddPointDialog::SetColor(std::int32_t color) {
  color_ = color;
  PaintColorBox(eColor, color);
}

std::optional<TColorPoint> TScalarColorAddPointDialog::TakePoint() {
  TColorPoint point;
  point.Percent = static_cast<float>(sePercent->value());
  // isVisibleTo asks whether the box would show if the dialog did. DoInsert calls this after the
  // dialog has closed, when isVisible would be false and the entered scalar would turn into 0.
  point.Scalar = seScalar->isVisibleTo(this) ? static_cast<float>(seScalar->value()) : 0.0F;
  point.SetColor(color_);
  if (const std::optional<TRefusal> refusal = PointRefusal(point, allowNegativePercent_)) {
    PlainMessage(refusal->Unit, refusal->Key);
    return std::nullopt;
  }
  return point;
}

bool TScalarColorAddPointDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == eColor && event->type() == QEvent::MouseButtonPress) {
    if (const std::optional<std::int32_t> chosen = ChoosePointColor(this, color_)) SetColor(*chosen);
    // Returning true ends the event here, so the press doesn't also place a text cursor in the
    // box.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

TValueColorPointAddDialog::TValueColorPointAddDialog(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Specify Value Color");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  eFieldValue = new QLineEdit(QStringLiteral("99999"));
  eColor = new QLineEdit;
  eColor->setReadOnly(true);
  eColor->setMaximumWidth(80);
  eColor->installEventFilter(this);
  btnChangeColor = new QPushButton("Change");
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(eColor);
  colorRow->addWidget(btnChangeColor);
  form->addRow("Field Value:", eFieldValue);
  form->addRow("Color:", colorRow);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QObject::connect(btnChangeColor, &QPushButton::clicked, this, [this] { ChooseColor(); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (TakePoint()) accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  SetColor(0);
}

void TValueColorPointAddDialog::SetColor(std::int32_t color) {
  color_ = color;
  PaintColorBox(eColor, color);
}

void TValueColorPointAddDialog::ChooseColor() {
  if (const std::optional<std::int32_t> chosen = ChoosePointColor(this, color_)) SetColor(*chosen);
}

// The number is parsed just as a check: the trimmed text itself goes into the point, so " 3.50 "
// is passed on as "3.50". Text that reads as infinity or not-a-number is refused like any other
// non-number.
std::optional<TColorPoint> TValueColorPointAddDialog::TakePoint() {
  const std::string text = TrimCopy(eFieldValue->text().toStdString());
  const std::optional<double> number = WholeTextToReal(text);
  if (!number || !std::isfinite(*number)) {
    PlainMessage("ValueColorPointAddDlg", "KYS_Msg_Fieldvaluemustbeanumericvalue");
    return std::nullopt;
  }
  TColorPoint point;
  point.SetColor(color_);
  point.SetFieldValue(text);
  return point;
}

bool TValueColorPointAddDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == eColor && event->type() == QEvent::MouseButtonPress) {
    ChooseColor();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

TColorMapAddPointsDialog::TColorMapAddPointsDialog(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Color map ... adding points");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("How many points would you like to add?"));
  auto* row = new QHBoxLayout;
  txtPointCount = new QLineEdit(QStringLiteral("1"));
  udPointCount = new QSpinBox;
  udPointCount->setRange(1, 100);
  udPointCount->setValue(1);
  // The link runs one way, from the spin box to the text. GetPointCount and TakeCount read the
  // text, so that is what counts.
  QObject::connect(udPointCount, qOverload<int>(&QSpinBox::valueChanged), this,
                   [this](int v) { txtPointCount->setText(QString::number(v)); });
  row->addWidget(txtPointCount, 1);
  row->addWidget(udPointCount);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (TakeCount()) accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Text that isn't a whole number gives 1. After OK this can't occur, since TakeCount has let the
// text through.
int TColorMapAddPointsDialog::GetPointCount() const {
  return WholeTextToInt(TrimCopy(txtPointCount->text().toStdString())).value_or(1);
}

// Checks the text the same way GetPointCount reads it, and shows the message itself when it fails.
bool TColorMapAddPointsDialog::TakeCount() {
  if (WholeTextToInt(TrimCopy(txtPointCount->text().toStdString()))) return true;
  PlainMessage("ColorMapAddPointsDialog", "KYS_Msg_Thenumberofpointsmustbeaninteger");
  return false;
}

}  // namespace ky
