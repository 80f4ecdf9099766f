/*
 * Builds the dialog that edits styles for geographic data views, the form that embeds it to create
 * a new view, and a hook that opens it for an existing symbol. The controls are filled from a
 * working style held by an editor object and written back to it by store methods, after which the
 * editor saves it to the selected style. A loading flag and the current attribute row are shared
 * state: break points on screen belong to that row and must be stored before it changes. Callers
 * read the resulting style after the result has been set for OK or Cancel.
 */
#include "oneline/geography/forms/GeoDataViewDialogs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/forms/ColorPointGrids.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/ColorMap.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/ValueMap.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/GeoDataViewObjects.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "oneline/geography/GeoDataViewStyleEditing.h"
#include "oneline/geography/forms/GeoDataViewFontForm.h"
#include "ui/forms/FieldChooser.h"
#include "oneline/styles/GeoDataViewStyle.h"
#include "ui/MessageSink.h"
#include "ui/forms/MultChoice.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Factor of about 57.2958 between the radians a style holds and the degrees the dialog shows.
// LoadStyle multiplies by it and StoreGeneral divides, so 1.5708 is shown as 90.0.
constexpr double kDegrees = 180.0 / std::numbers::pi;
// Marker entry, not a field caption. UpdateKiteRows puts it at index 0 of the two kite combos
// while another shape is chosen, and it is recognised by its text, so the same constant has to be
// used for inserting and comparing.
const QString kKiteOnly = QStringLiteral("Kite Shape Only");

std::u16string Msg(std::string_view section, std::string_view key) { return GetMsgText(section, key); }

// The shapes of the "Style" group by their codes.
constexpr std::array<std::pair<const char*, TGeoShape>, 5> kShapes{{{"Rectangle", TGeoShape::Rectangle},
                                                                     {"Rounded Rectangle", TGeoShape::RoundedRectangle},
                                                                     {"Oval", TGeoShape::Ellipse},
                                                                     {"Triangle", TGeoShape::Triangle},
                                                                     {"Kite", TGeoShape::Kite}}};

// The attribute rows: caption, the style's slot.
struct TRow {
  // The code is also the index into combos_, finds_ and uses_, so those arrays are addressed by
  // attribute and not by the row's position on the page.
  int Attribute;
  const char* Caption;
};
// The order here is the order of the rows on the page. An entry added here also needs a case in
// FieldOf, because LoadStyle and StoreAttributes use its result without a null test.
constexpr std::array<TRow, 8> kRows{{{KyGeoAttrThickness, "Line Thickness"},
                                     {KyGeoAttrLineColor, "Line Color"},
                                     {KyGeoAttrFillColor, "Fill Color"},
                                     {KyGeoAttrSecondFill, "Fill Color (Kite bottom)"},
                                     {KyGeoAttrArea, "Total Area"},
                                     {KyGeoAttrRotationAngle, "Rotation Angle"},
                                     {KyGeoAttrRotationRate, "Rotation Rate"},
                                     {KyGeoAttrVisibility, "Visibility"}}};

const char* MapTitle(int attribute) {
  switch (attribute) {
    case KyGeoAttrThickness: return "Line Thickness Value Lookup";
    case KyGeoAttrLineColor: return "Line Color Lookup";
    case KyGeoAttrFillColor: return "Fill Color Lookup";
    case KyGeoAttrArea: return "Area Value Lookup";
    case KyGeoAttrRotationAngle: return "Rotation Angle Value Lookup";
    case KyGeoAttrRotationRate: return "Rotation Rate Value Lookup";
    case KyGeoAttrVisibility: return "Visibility";
    case KyGeoAttrSecondFill: return "Fill Color Lookup (Bottom)";
    default: return "";
  }
}

// Null for anything but the three colour attributes, which callers use as the test for a colour
// row. The pointer leads into the style passed in, so writing through it changes that style.
TGeoColorMapSlot* ColorSlot(TGeoDataViewStyle& s, int attribute) {
  if (attribute == KyGeoAttrLineColor) return &s.Line;
  if (attribute == KyGeoAttrFillColor) return &s.Fill;
  if (attribute == KyGeoAttrSecondFill) return &s.SecondFill;
  return nullptr;
}

// The counterpart of ColorSlot for the four numeric attributes. No attribute has both kinds of
// slot, so the order in which callers try the two does not matter.
TGeoValueMapSlot* ValueSlot(TGeoDataViewStyle& s, int attribute) {
  if (attribute == KyGeoAttrThickness) return &s.LineThickness;
  if (attribute == KyGeoAttrArea) return &s.TotalArea;
  if (attribute == KyGeoAttrRotationAngle) return &s.RotationAngleMap;
  if (attribute == KyGeoAttrRotationRate) return &s.RotationRateMap;
  return nullptr;
}

// Finds the field reference wherever the attribute keeps it: inside a colour slot, inside a value
// slot, or, for visibility, directly in the style. Every code in kRows gets a non-null answer.
TGeoFieldRef* FieldOf(TGeoDataViewStyle& s, int attribute) {
  if (TGeoColorMapSlot* c = ColorSlot(s, attribute)) return &c->Field;
  if (TGeoValueMapSlot* v = ValueSlot(s, attribute)) return &v->Field;
  if (attribute == KyGeoAttrVisibility) return &s.VisibilityField;
  return nullptr;
}

// Null for visibility, which has a mode instead of a use flag. The loops over kRows therefore look
// at the row's check box first and call this only when there is one.
bool* UseOf(TGeoDataViewStyle& s, int attribute) {
  if (TGeoColorMapSlot* c = ColorSlot(s, attribute)) return &c->UseField;
  if (TGeoValueMapSlot* v = ValueSlot(s, attribute)) return &v->UseField;
  return nullptr;
}

// Turns a stored level into the combo position: 1 is 0 (Top), 0 is 1 (Middle), -1 is 2
// (Background) and -2 is 3 (Base). It must stay the inverse of kLevels in StoreAttributes. An
// unknown level such as 5 is shown as Middle and is stored as 0 at the next save.
int StackIndex(std::int16_t level) {
  switch (level) {
    case 1: return 0;
    case -1: return 2;
    case -2: return 3;
    default: return 1;
  }
}

// The box is made without a parent and gets one when its layout is placed on a page. The range
// also limits values set by code: setValue clamps, so a stored value outside it is shown, and
// later stored, as the nearest limit.
QDoubleSpinBox* NumberEdit(double low, double high, int decimals) {
  auto* edit = new QDoubleSpinBox;
  edit->setRange(low, high);
  edit->setDecimals(decimals);
  return edit;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The style dialog

TGeoDataViewStyleDialog::TGeoDataViewStyleDialog(QWidget* owner, const std::vector<TKyObject*>* records,
                                                 int projectionKind, TNWin* window, TGeoDataViewStyle& style,
                                                 TGeoDataViewStyleList& list, TKyDataModel* model)
    : TRootDialogNonKyForm(owner),
      editor_(std::make_unique<TGeoDataViewStyleEditor>(list, style)),
      records_(records),
      projection_(projectionKind),
      window_(window),
      model_(model) {
  // The pages are built first, then the style names and values are loaded, and only then is a row
  // selected. LoadStyle touches controls of both pages, so it cannot run before both build
  // methods.
  setWindowTitle(tr("Geographic Data View Style Options"));
  setObjectName("TGeoDataViewStyleDialog");
  auto* layout = new QVBoxLayout(this);

  auto* sets = new QGroupBox(tr("Object and Field Display Option Sets"));
  auto* setRow = new QGridLayout(sets);
  setRow->addWidget(new QLabel(tr("Object Type")), 0, 0);
  const TKyObjectClass* recordClass = editor_->RecordClass();
  objectType_ = new QLabel(recordClass ? Q(recordClass->objectName()) : QString());
  setRow->addWidget(objectType_, 0, 1);
  setRow->addWidget(new QLabel(tr("Style Name")), 1, 0);
  names_ = new QComboBox;
  names_->setMinimumContentsLength(24);
  setRow->addWidget(names_, 1, 1);
  auto* buttonRow = new QHBoxLayout;
  // Each call appends one button to the row, so the order of the calls below is the order on
  // screen.
  const auto button = [&](const QString& caption, auto slot) {
    auto* b = new QPushButton(caption);
    connect(b, &QPushButton::clicked, this, slot);
    buttonRow->addWidget(b);
  };
  button(tr("Save"), [this] { SaveToSelectedStyle(); });
  button(tr("Rename"), [this] { Rename(); });
  button(tr("Save As"), [this] {
    const std::u16string caption = Msg("GeoDataViewClassFieldOptions", "KYS_Msg_GeographicDataViewStyleOptionsSpecifyanewnameforth:1");
    const std::u16string prompt = Msg("GeoDataViewClassFieldOptions", "KYS_Msg_GeographicDataViewStyleOptionsSpecifyanewnameforth:2");
    const std::string name = InputStringBox(caption, prompt, editor_->Working().Name);
    SaveAs(Q(name));
  });
  button(tr("Delete"), [this] { DeleteStyle(); });
  button(tr("Save to Auxiliary"), [this] { SaveToAux(); });
  button(tr("Load from Auxiliary"), [this] { LoadFromAux(); });
  setRow->addLayout(buttonRow, 2, 0, 1, 2);
  layout->addWidget(sets);

  pages_ = new QTabWidget;
  auto* general = new QWidget;
  auto* attributes = new QWidget;
  auto* recordsPage = new QWidget;
  pages_->addTab(general, tr("General Display Options"));
  pages_->addTab(attributes, tr("Fields and Attributes"));
  pages_->addTab(recordsPage, (recordClass ? Q(recordClass->objectName()) + " " : QString()) + tr("Records"));
  layout->addWidget(pages_, 1);

  // The field captions of the record class whose values are numbers, sorted.
  if (recordClass) {
    // The mask 0x13 is bits 0, 1 and 4, the same kinds that FindField offers in its chooser. The
    // list has to be complete before BuildAttributesPage runs, because the combos are filled from
    // it there.
    TKyFieldCaptionList captions;
    KyFillFieldCaptionList(*recordClass, captions, 0x13, false, model_);
    for (const TKyFieldCaptionItem& item : captions) fieldCaptions_.push_back(Q(item.Caption));
    // std::unique drops only adjacent duplicates, hence the sort first. The final order matters
    // beyond display: the kite rows remember a field as a position in this list.
    std::sort(fieldCaptions_.begin(), fieldCaptions_.end());
    fieldCaptions_.erase(std::unique(fieldCaptions_.begin(), fieldCaptions_.end()), fieldCaptions_.end());
  }
  BuildGeneralPage(general);
  BuildAttributesPage(attributes);
  auto* recordsLayout = new QVBoxLayout(recordsPage);
  records_view_ = new QTableWidget;
  records_view_->verticalHeader()->hide();
  recordsLayout->addWidget(records_view_);
  // The records table is rebuilt on every visit to the page, so its columns follow the fields
  // chosen on the attributes page in the meantime.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 2) FillRecordsPage();
  });

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // The controls are saved before the result is taken, so the result reflects the last edits. The
  // repaint comes after both, and is skipped when the dialog was opened without a window.
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    SaveToSelectedStyle();
    SetResultStyle(false);
    if (window_) window_->RequestRepaint();
    accept();
  });
  // The result is set before the dialog closes, since the caller reads ResultStyle after exec
  // returns.
  connect(buttons_, &QDialogButtonBox::rejected, this, [this] {
    SetResultStyle(true);
    reject();
  });
  layout->addWidget(buttons_);

  FillStyleCombo(Q(editor_->Working().Name));
  // The activated signal comes only from the user's choice. FillStyleCombo can therefore change
  // the current index without calling ChooseStyle again.
  connect(names_, &QComboBox::activated, this, [this](int index) { ChooseStyle(names_->itemText(index)); });
  pages_->setCurrentIndex(0);
  LoadStyle();
  // SelectAttribute returns at once while loading_ is set, so the first row can be selected only
  // after this.
  loading_ = false;
  SelectAttribute(KyGeoAttrFillColor, true);
}

// The grid's view goes before the grid it shows.
TGeoDataViewStyleDialog::~TGeoDataViewStyleDialog() { delete valueView_; }

// Radio buttons get the codes of the style's enumerations as their ids. LoadStyle finds a button
// by casting the stored value to int, and StoreGeneral casts the checked id back.
void TGeoDataViewStyleDialog::BuildGeneralPage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  auto* styleBox = new QGroupBox(tr("Style"));
  auto* styleLayout = new QVBoxLayout(styleBox);
  shape_ = new QButtonGroup(this);
  for (std::size_t i = 0; i < kShapes.size(); ++i) {
    auto* radio = new QRadioButton(tr(kShapes[i].first));
    shape_->addButton(radio, static_cast<int>(kShapes[i].second));
    styleLayout->addWidget(radio);
  }
  // The slot changes combos of the other page. That works because idClicked is sent only for a
  // click by the user, when both pages exist already.
  connect(shape_, &QButtonGroup::idClicked, this, [this] { UpdateKiteRows(); });
  grid->addWidget(styleBox, 0, 0, 2, 1);

  auto* idBox = new QGroupBox(tr("Object ID"));
  auto* idLayout = new QVBoxLayout(idBox);
  idLayout->addWidget(new QLabel(tr("Show Object ID by")));
  idBy_ = new QButtonGroup(this);
  // Ids run from 0 to 4 in caption order, so "Number (Name)" is 3. StoreGeneral casts the id to
  // TGeoDataText, which ties the order of the captions to the order of that enumeration.
  int id = 0;
  for (const char* caption : {"Name", "Number", "Name (Number)", "Number (Name)", "None"}) {
    auto* radio = new QRadioButton(tr(caption));
    idBy_->addButton(radio, id++);
    idLayout->addWidget(radio);
  }
  prefix_ = new QCheckBox(tr("Prefix ID with Object Type"));
  idLayout->addWidget(prefix_);
  grid->addWidget(idBox, 0, 1, 2, 1);

  auto* selection = new QGroupBox(tr("Selection Options"));
  auto* selLayout = new QGridLayout(selection);
  canSelect_ = new QCheckBox(tr("Can Be Selected"));
  selLayout->addWidget(canSelect_, 0, 0, 1, 2);
  selLayout->addWidget(new QLabel(tr("Line Thickness")), 1, 0);
  selThickness_ = new QSpinBox;
  selThickness_->setRange(0, 100);
  selLayout->addWidget(selThickness_, 1, 1);
  selLayout->addWidget(new QLabel(tr("Line Color")), 2, 0);
  selColor_ = new TGeoColorBox;
  selLayout->addWidget(selColor_, 2, 1);
  grid->addWidget(selection, 0, 2);

  auto* animation = new QGroupBox(tr("Animation Control"));
  auto* animLayout = new QGridLayout(animation);
  animate_ = new QCheckBox(tr("Enable Animation"));
  animLayout->addWidget(animate_, 0, 0, 1, 2);
  animLayout->addWidget(new QLabel(tr("Interval (Milli-seconds)")), 1, 0);
  interval_ = new QSpinBox;
  interval_->setRange(0, 100000);
  animLayout->addWidget(interval_, 1, 1);
  grid->addWidget(animation, 1, 2);
  grid->setRowStretch(2, 1);
}

// Lays out one row per entry of kRows on the left, then the strip of common settings, and on the
// right the map area and the metrics. The number edits are made before the loop because the switch
// inside it only places them in their rows.
void TGeoDataViewStyleDialog::BuildAttributesPage(QWidget* page) {
  auto* outer = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  auto* rows = new QGridLayout;
  int r = 0;
  // Here r counts columns: the headers fill row 0, and the attribute rows start at row 1.
  for (const char* header : {"Attribute", "Default for Attribute", "Use", "Field Lookup"})
    rows->addWidget(new QLabel("<b>" + tr(header) + "</b>"), 0, r++);
  // The decimals set the precision a value keeps when it passes through the dialog: whole numbers
  // for the thickness, tenths of a degree for the angle and thousandths for width, ratio and rate.
  thickness_ = NumberEdit(0, 100, 0);
  width_ = NumberEdit(0, 1e9, 3);
  ratio_ = NumberEdit(0, 1000, 3);
  angle_ = NumberEdit(-360, 360, 1);
  rate_ = NumberEdit(-100, 100, 3);
  useFill_ = new QCheckBox(tr("Use Fill"));
  autoWidth_ = new QCheckBox(tr("Use Auto Width of Objects"));
  // A manual width means nothing while the width is computed. The signal is sent only when the
  // state changes, so LoadStyle also sets the enabled state itself.
  connect(autoWidth_, &QCheckBox::toggled, this, [this](bool on) { width_->setEnabled(!on); });
  int row = 1;
  for (const TRow& def : kRows) {
    auto* caption = new QPushButton(tr(def.Caption));
    caption->setFlat(true);
    caption->setStyleSheet("text-align: left");
    // The code is captured by value as a, so every caption keeps its own attribute. Clicking first
    // stores the break points of the row being left.
    connect(caption, &QPushButton::clicked, this, [this, a = def.Attribute] { SelectAttribute(a, true); });
    rows->addWidget(caption, row, 0);
    // Stays null for the second fill colour and for visibility, whose default cell is left empty.
    QWidget* defaults = nullptr;
    switch (def.Attribute) {
      case KyGeoAttrThickness: defaults = thickness_; break;
      case KyGeoAttrLineColor:
        lineColor_ = new TGeoColorBox;
        defaults = lineColor_;
        break;
      case KyGeoAttrFillColor: {
        auto* box = new QWidget;
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(useFill_);
        fillColor_ = new TGeoColorBox;
        l->addWidget(fillColor_);
        defaults = box;
        break;
      }
      case KyGeoAttrRotationAngle: defaults = angle_; break;
      case KyGeoAttrRotationRate: defaults = rate_; break;
      case KyGeoAttrArea: {
        auto* box = new QWidget;
        auto* l = new QGridLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(tr("Width")), 0, 0);
        l->addWidget(width_, 0, 1);
        l->addWidget(new QLabel(tr("Size to Width Ratio")), 1, 0);
        l->addWidget(ratio_, 1, 1);
        l->addWidget(autoWidth_, 2, 0, 1, 2);
        defaults = box;
        break;
      }
      default: break;
    }
    if (defaults) rows->addWidget(defaults, row, 1);
    auto* combo = new QComboBox;
    combo->setMinimumContentsLength(18);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const QString& c : fieldCaptions_) combo->addItem(c);
    combos_[static_cast<std::size_t>(def.Attribute)] = combo;
    // Runs only for a choice by the user. Code that sets the index itself, such as FindField, has
    // to repeat the work done here.
    connect(combo, &QComboBox::activated, this, [this, a = def.Attribute, combo](int index) {
      if (loading_) return;
      // The combo can be used only while the shape is a kite, and then the marker entry is gone.
      // The combo index is therefore also the position in fieldCaptions_, which is what
      // kiteFillIndex_ has to hold.
      if (a == KyGeoAttrSecondFill && combo->itemText(index) != kKiteOnly) kiteFillIndex_ = index;
      SelectAttribute(a, true);
    });
    auto* fieldCell = new QVBoxLayout;
    auto* comboRow = new QHBoxLayout;
    comboRow->addWidget(combo, 1);
    auto* find = new QPushButton(tr("Find..."));
    finds_[static_cast<std::size_t>(def.Attribute)] = find;
    connect(find, &QPushButton::clicked, this, [this, a = def.Attribute, combo] { FindField(a, combo); });
    comboRow->addWidget(find);
    fieldCell->addLayout(comboRow);
    // The area row gets a second combo for the kite's second size. It has no Find button or Use
    // box of its own and lies outside combos_, so LoadStyle and StoreAttributes handle it after
    // their loops.
    if (def.Attribute == KyGeoAttrArea) {
      secondArea_ = new QComboBox;
      secondArea_->setMinimumContentsLength(18);
      secondArea_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      for (const QString& c : fieldCaptions_) secondArea_->addItem(c);
      connect(secondArea_, &QComboBox::activated, this, [this](int index) {
        if (secondArea_->itemText(index) != kKiteOnly) kiteSizeIndex_ = index;
      });
      fieldCell->addWidget(secondArea_);
    }
    if (def.Attribute == KyGeoAttrVisibility) {
      visibility_ = new QButtonGroup(this);
      // Ids 0, 1 and 2 are cast to TGeoVisibility when the style is stored. Mode 1 needs a field
      // and mode 2 a filter, and the handler below enables just the controls the chosen mode uses.
      int v = 0;
      for (const char* c : {"All Visible", "Only Visible if field is non-zero", "Only visible if filter is met"}) {
        auto* radio = new QRadioButton(tr(c));
        visibility_->addButton(radio, v++);
        fieldCell->addWidget(radio);
      }
      filter_ = new QComboBox;
      fieldCell->addWidget(filter_);
      auto* note = new QLabel(tr("Note: Visibility conditions are not applied in Edit Mode."));
      note->setWordWrap(true);
      fieldCell->addWidget(note);
      // Setting a button from code does not send idClicked, so LoadStyle repeats these enabled
      // states when it shows a style.
      connect(visibility_, &QButtonGroup::idClicked, this, [this](int mode) {
        combos_[KyGeoAttrVisibility]->setEnabled(mode == 1);
        filter_->setEnabled(mode == 2);
        finds_[KyGeoAttrVisibility]->setEnabled(mode == 1);
      });
    } else {
      auto* use = new QCheckBox;
      uses_[static_cast<std::size_t>(def.Attribute)] = use;
      rows->addWidget(use, row, 2);
    }
    rows->addLayout(fieldCell, row, 3);
    ++row;
  }
  left->addLayout(rows);

  auto* strip = new QGroupBox(tr("Attributes for All Objects in Style"));
  auto* stripLayout = new QGridLayout(strip);
  stripLayout->addWidget(new QLabel(tr("Layer")), 0, 0);
  layer_ = new QLineEdit;
  stripLayout->addWidget(layer_, 0, 1);
  stripLayout->addWidget(new QLabel(tr("Stack Level")), 0, 2);
  // The four entries follow the numbering in StackIndex and kLevels. Reordering them here alone
  // would store the wrong level.
  stack_ = new QComboBox;
  stack_->addItems({tr("Top"), tr("Middle"), tr("Background"), tr("Base")});
  stripLayout->addWidget(stack_, 0, 3);
  stripLayout->addWidget(new QLabel(tr("Line Dashed")), 1, 0);
  // The index itself is stored as the style's Dashed value, 0 for Solid to 3 for Dash Dot, so new
  // entries belong at the end.
  dashed_ = new QComboBox;
  dashed_->addItems({tr("Solid"), tr("Dash"), tr("Dot"), tr("Dash Dot")});
  stripLayout->addWidget(dashed_, 1, 1);
  immobile_ = new QCheckBox(tr("Immobile"));
  stripLayout->addWidget(immobile_, 1, 2);
  auto* font = new QPushButton(tr("Set Font..."));
  connect(font, &QPushButton::clicked, this, [this] { SetFont(); });
  stripLayout->addWidget(font, 1, 3);
  left->addWidget(strip);
  left->addStretch(1);
  outer->addLayout(left, 3);

  // The map area: the title, the colour map or the value map of the current row, the metrics.
  auto* map = new QVBoxLayout;
  mapTitle_ = new QLabel;
  mapTitle_->setAlignment(Qt::AlignHCenter);
  map->addWidget(mapTitle_);
  // SelectAttribute picks the pages by number: 0 for the colour map, 1 for the value grid and 2
  // for the empty page. They must be added in that order.
  mapArea_ = new QStackedWidget;
  auto* colorPage = new QWidget;
  auto* colorLayout = new QGridLayout(colorPage);
  const char* labels[] = {"Maximum", "Break High", "Nominal", "Break Low", "Minimum"};
  const char* hints[] = {"All values greater than this are mapped to the \"highest\" color",
                         "Highlight Limit Violations must be checked.  Then values which are above this undergo a "
                         "sudden change toward the high color ",
                         "Values around this are mapped to a default color",
                         "Highlight Limit Violations must be checked.  Then, values which are below this undergo a "
                         "sudden change toward the low color ",
                         "All values smaller than this are mapped to the \"lowest\" color"};
  // The rows run from the maximum down, while breakPoints_ and the slot's Contours run from the
  // minimum up. Row 0, Maximum, goes to element 4, and row 4, Minimum, to element 0.
  for (int i = 0; i < 5; ++i) {
    colorLayout->addWidget(new QLabel(tr(labels[i])), i, 0);
    auto* edit = NumberEdit(-1e12, 1e12, 4);
    edit->setToolTip(tr(hints[i]));
    breakPoints_[static_cast<std::size_t>(4 - i)] = edit;  // stored from the minimum up
    colorLayout->addWidget(edit, i, 1);
  }
  colorMaps_ = new QComboBox;
  // The predefined maps come first, followed by those of the model. Entry 0 is the map a colour
  // slot receives when it has none yet.
  for (std::string_view name : PreDefinedColorMapNames()) colorMaps_->addItem(Q(std::string(name)));
  if (model_)
    for (int i = 0; i < model_->ColorMaps().Count(); ++i) colorMaps_->addItem(Q(model_->ColorMaps().GetItem(i)->GetName()));
  auto* mapBox = new QGroupBox(tr("Color Map"));
  auto* mapLayout = new QGridLayout(mapBox);
  mapLayout->addWidget(colorMaps_, 0, 0, 1, 3);
  // The slider shows hundredths of the map's brightness: -100 to 100 stands for -1.0 to 1.0, so 25
  // is stored as 0.25.
  brightness_ = new QSlider(Qt::Horizontal);
  brightness_->setRange(-100, 100);
  mapLayout->addWidget(brightness_, 1, 0, 1, 3);
  mapLayout->addWidget(new QLabel(tr("Darker")), 2, 0, Qt::AlignLeft);
  mapLayout->addWidget(new QLabel(tr("Normal")), 2, 1, Qt::AlignHCenter);
  mapLayout->addWidget(new QLabel(tr("Lighter")), 2, 2, Qt::AlignRight);
  reverse_ = new QCheckBox(tr("Reverse Color Map Colors"));
  discrete_ = new QCheckBox(tr("Use Discrete Color Map"));
  mapLayout->addWidget(reverse_, 3, 0, 1, 3);
  mapLayout->addWidget(discrete_, 4, 0, 1, 3);
  colorLayout->addWidget(mapBox, 5, 0, 1, 2);
  connect(colorMaps_, &QComboBox::activated, this, [this] { ChooseColorMap(); });
  // Unlike activated, valueChanged is also sent when code moves the slider. ShowColorBreakPoints
  // blocks it for that reason.
  connect(brightness_, &QSlider::valueChanged, this, [this] { DrawColorMapPreview(); });
  for (QCheckBox* box : {reverse_, discrete_}) connect(box, &QCheckBox::toggled, this, [this] { DrawColorMapPreview(); });
  absValue_ = new QCheckBox(tr("Use absolute value"));
  colorLayout->addWidget(absValue_, 6, 0, 1, 2);
  mapPreview_ = new QLabel;
  mapPreview_->setFixedHeight(20);
  mapPreview_->setMinimumWidth(160);
  mapPreview_->setFrameShape(QFrame::Box);
  mapPreview_->setScaledContents(true);
  colorLayout->addWidget(mapPreview_, 8, 0, 1, 2);
  auto* fromMetrics = new QPushButton(tr("Set Breakpoints from Metrics"));
  // Uses the metrics of the field shown last and changes only the edits. The style receives the
  // numbers when StoreColorBreakPoints runs, for example on a change of row or on saving.
  connect(fromMetrics, &QPushButton::clicked, this, [this] {
    const TGeoBreakPoints b = BreakPointsFromMetrics(lastMetrics_);
    const double values[] = {b.AbsoluteMin, b.BreakLow, b.Nominal, b.BreakHigh, b.AbsoluteMax};
    for (std::size_t i = 0; i < 5; ++i) breakPoints_[i]->setValue(values[i]);
  });
  colorLayout->addWidget(fromMetrics, 7, 0, 1, 2);
  mapArea_->addWidget(colorPage);
  // The grid starts without a map. SelectAttribute gives it one whenever a value row is chosen.
  valueGrid_ = std::make_unique<TValuePointStringGrid>(100, nullptr);
  valueGrid_->AfterConstruction();
  valueView_ = new TKyStringGridView(*valueGrid_);
  mapArea_->addWidget(valueView_);
  mapArea_->addWidget(new QWidget);  // visibility: nothing
  map->addWidget(mapArea_, 1);
  auto* metricsBox = new QGroupBox(tr("Field Set Metrics"));
  auto* metricsLayout = new QGridLayout(metricsBox);
  // Places two caption and value pairs on each line. Median, with m = 1, has its caption in row 0,
  // column 2 and its value in column 3; Max, with m = 2, starts row 1. ShowMetrics must list its
  // values in this same order.
  int m = 0;
  for (const char* caption : {"Min", "Median", "Max", "Average"}) {
    metricsLayout->addWidget(new QLabel(tr(caption)), m / 2, (m % 2) * 2);
    auto* value = new QLabel;
    value->setFrameShape(QFrame::StyledPanel);
    // Reserving room for a long number keeps the panel from changing width as the metrics change.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance("-000000.0000"));
    metrics_[static_cast<std::size_t>(m)] = value;
    metricsLayout->addWidget(value, m / 2, (m % 2) * 2 + 1);
    ++m;
  }
  map->addWidget(metricsBox);
  outer->addLayout(map, 2);
}

// For use inside another form. The OK and Cancel handlers can then no longer be reached, so the
// host has to call SaveToSelectedStyle and SetResultStyle itself.
void TGeoDataViewStyleDialog::HideButtons() { buttons_->hide(); }

// Names are trimmed on both sides before they are compared, so surrounding blanks do not matter
// here, while upper and lower case do. A name that is not found selects the first style.
void TGeoDataViewStyleDialog::FillStyleCombo(const QString& name) {
  names_->clear();
  for (TGeoDataViewStyle* s : editor_->StylesOfClass()) names_->addItem(Q(TrimCopy(s->Name)));
  const int at = names_->findText(name.trimmed());
  names_->setCurrentIndex(at >= 0 ? at : 0);
}

// Resolves the field from the visible caption, not from the index, so it works whether or not the
// marker entry has shifted the list. The pair {0, 0} means no field: no record class, no combo or
// nothing selected.
std::pair<std::uint16_t, int> TGeoDataViewStyleDialog::FieldOfCombo(const QComboBox* combo) const {
  const TKyObjectClass* cls = editor_->RecordClass();
  if (!cls || !combo || combo->currentIndex() < 0) return {0, 0};
  const TKyFieldAddress address = KyFieldTypeFromCaption(*cls, combo->currentText().toStdU16String(), model_);
  return {address.FieldType, address.Location};
}

// Keeps a kite row's field while the shape is something else. With 4 remembered, the caption is
// fieldCaptions_[4], although the marker at index 0 has moved that caption to index 5 in the
// combo.
std::pair<std::uint16_t, int> TGeoDataViewStyleDialog::KiteRowField(const QComboBox* combo, int remembered) const {
  if (combo->currentText() != kKiteOnly) return FieldOfCombo(combo);
  // "Kite Shape Only": the entry remembered for the row, among the captions without it.
  if (remembered < 0 || remembered >= static_cast<int>(fieldCaptions_.size()) || !editor_->RecordClass()) return {0, 0};
  const TKyFieldAddress address =
      KyFieldTypeFromCaption(*editor_->RecordClass(), fieldCaptions_[static_cast<std::size_t>(remembered)].toStdU16String(), model_);
  return {address.FieldType, address.Location};
}

// Field type 0 means that none is set and shows the first entry, or nothing in an empty combo. A
// field whose caption is not listed leaves the combo without a selection, since findText then
// returns -1, and FieldOfCombo reads that as {0, 0}.
void TGeoDataViewStyleDialog::SelectFieldInCombo(QComboBox* combo, std::uint16_t field, int location) {
  if (!combo) return;
  const TKyObjectClass* cls = editor_->RecordClass();
  if (field == 0 || !cls) {
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    return;
  }
  int highest = 0;
  combo->setCurrentIndex(combo->findText(Q(cls->SGGetFieldAvail(field, location, highest, model_))));
}

// Copies the working style into the controls of both pages, except for the colour and value map
// area, which SelectAttribute fills. Callers therefore select a row afterwards, once loading_ is
// cleared.
void TGeoDataViewStyleDialog::LoadStyle() {
  TGeoDataViewStyle& s = editor_->Working();
  for (const TRow& def : kRows) {
    TGeoFieldRef* field = FieldOf(s, def.Attribute);
    SelectFieldInCombo(FieldCombo(def.Attribute), field->FieldType, field->Location);
    if (QCheckBox* use = uses_[static_cast<std::size_t>(def.Attribute)]) use->setChecked(*UseOf(s, def.Attribute));
  }
  SelectFieldInCombo(FieldCombo(KyGeoAttrSecondFill, true), s.SecondTotalArea.FieldType, s.SecondTotalArea.Location);
  // The kite rows remember their entries as positions among the field captions.
  const auto captionIndex = [this](const QComboBox* combo) {
    const auto at = std::find(fieldCaptions_.begin(), fieldCaptions_.end(), combo->currentText());
    return at == fieldCaptions_.end() ? 0 : static_cast<int>(at - fieldCaptions_.begin());
  };
  // Both positions have to be set before SetShape below, which calls UpdateKiteRows. That method
  // selects the remembered entries for a kite, so stale values would show fields of the previous
  // style.
  kiteFillIndex_ = captionIndex(combos_[KyGeoAttrSecondFill]);
  kiteSizeIndex_ = captionIndex(secondArea_);
  if (QAbstractButton* v = visibility_->button(static_cast<int>(s.Visibility))) v->setChecked(true);
  combos_[KyGeoAttrVisibility]->setEnabled(s.Visibility == TGeoVisibility::Field);
  finds_[KyGeoAttrVisibility]->setEnabled(s.Visibility == TGeoVisibility::Field);
  filter_->clear();
  std::vector<std::string> filters;
  if (editor_->RecordClass()) KyFilterList().GetFilterNames(editor_->RecordClass(), filters, nullptr, false);
  for (const std::string& f : filters) filter_->addItem(Q(f));
  // A filter name that is no longer in the list leaves the combo empty. StoreAttributes then finds
  // no filter and clears the name.
  filter_->setCurrentIndex(filter_->findText(Q(s.FilterName)));
  filter_->setEnabled(s.Visibility == TGeoVisibility::Filter);
  // A stored value above 3 is shown as the last entry, Dash Dot.
  dashed_->setCurrentIndex(std::min<int>(s.Dashed, 3));
  immobile_->setChecked(s.Immobile);
  stack_->setCurrentIndex(StackIndex(s.StackLevel));
  layer_->setText(Q(s.LayerName));
  // The general settings.
  SetShape(static_cast<int>(s.Shape));
  if (QAbstractButton* b = idBy_->button(static_cast<int>(s.DataText))) b->setChecked(true);
  prefix_->setChecked(s.ShowTypePrefix);
  canSelect_->setChecked(s.CanBeSelected);
  selThickness_->setValue(s.SelectedBorderThickness);
  animate_->setChecked(s.Animate);
  interval_->setValue(s.AnimationInterval);
  thickness_->setValue(s.BorderWidth);
  useFill_->setChecked(s.UseFill);
  lineColor_->SetColor(s.BorderColor);
  fillColor_->SetColor(s.NormalColor);
  selColor_->SetColor(s.SelectedBorderColor);
  ratio_->setValue(s.SizeWidthRatio);
  autoWidth_->setChecked(s.UseAutoWidth);
  width_->setEnabled(!s.UseAutoWidth);
  // With automatic width the edit shows the size computed from the records, for information only,
  // as StoreGeneral leaves Width alone in that mode. If there are no records or the computation
  // fails, the stored width is shown.
  double autoWidth = 0, height = 0;
  std::vector<const TKyObject*> placed;
  if (records_)
    for (const TKyObject* r : *records_) placed.push_back(r);
  if (s.UseAutoWidth && records_ && !records_->empty() && s.ComputeDefaultSize(projection_, &placed, autoWidth, height))
    width_->setValue(autoWidth);
  else
    width_->setValue(s.Width);
  angle_->setValue(s.RotationAngle * kDegrees);
  rate_->setValue(s.RotationRate);
  UpdateKiteRows();
}

// Lets the user pick a field in a chooser and takes it over into the row's combo. The row is
// selected first, so that the title and map area already belong to it. A cancelled choice, or a
// caption the combo does not list, leaves the combo as it was.
void TGeoDataViewStyleDialog::FindField(int attribute, QComboBox* combo) {
  if (!loading_) SelectAttribute(attribute, true);
  const TKyObjectClass* cls = editor_->RecordClass();
  if (!cls) return;
  std::string caption;
  // Real, integer and numeric-range fields.
  constexpr TKyFieldKindSet kinds = (1u << 0) | (1u << 1) | (1u << 4);
  if (!ChooseFieldVariableName(*cls, kinds, this, model_, false, caption)) return;
  const int at = combo->findText(Q(caption));
  if (at < 0) return;
  combo->setCurrentIndex(at);
  // Setting the index from code does not send activated, so the remembered kite entry and the
  // metrics are updated by hand here.
  if (attribute == KyGeoAttrSecondFill) kiteFillIndex_ = at;
  const std::pair<std::uint16_t, int> field = FieldOfCombo(combo);
  ShowMetrics(field.first, field.second);
}

// Writes straight into the working style when the font form is accepted, because no control of
// this dialog holds the font. The store methods do not touch these three values.
void TGeoDataViewStyleDialog::SetFont() {
  TGeoDataViewStyle& s = editor_->Working();
  TfrmGeoDataViewStyleFont font(this, Q(s.FontName), s.FontStyles, s.FontColor);
  if (font.exec() != QDialog::Accepted) return;
  s.FontName = font.FontName().toStdString();
  s.FontStyles = font.FontStyles();
  s.FontColor = font.FontColor();
}

// Switches the two kite rows between their field list and the marker entry. Calling it again with
// the same shape changes nothing further, which matters because LoadStyle reaches it twice. For
// example, a kite with entry 3 chosen becomes an oval: 3 is remembered and the marker shown. Back
// at the kite, the marker is removed and entry 3 is selected again.
void TGeoDataViewStyleDialog::UpdateKiteRows() {
  const bool kite = shape_->checkedId() == static_cast<int>(TGeoShape::Kite);
  for (auto [combo, remembered] : {std::pair{combos_[KyGeoAttrSecondFill], &kiteFillIndex_},
                                   std::pair{secondArea_, &kiteSizeIndex_}}) {
    const bool hasMark = combo->count() > 0 && combo->itemText(0) == kKiteOnly;
    if (kite) {
      // The marker goes first, so that the remembered position fits the list again. The limit of
      // count - 1 gives -1, no selection, for an empty combo.
      if (hasMark) combo->removeItem(0);
      combo->setCurrentIndex(std::min(*remembered, combo->count() - 1));
    } else if (!hasMark) {
      *remembered = std::max(0, combo->currentIndex());
      // Inserting at the front moves every entry up by one, so the position is taken before it.
      combo->insertItem(0, kKiteOnly);
      combo->setCurrentIndex(0);
    }
    combo->setEnabled(kite);
  }
  if (QCheckBox* use = uses_[KyGeoAttrSecondFill]) use->setEnabled(kite);
  finds_[KyGeoAttrSecondFill]->setEnabled(kite);
}

// Collects the general page and also the default values from the attributes page. A button group
// without a checked button reports -1, and the style then keeps the value it had.
void TGeoDataViewStyleDialog::StoreGeneral() {
  TGeoDataViewStyle& s = editor_->Working();
  if (shape_->checkedId() >= 0) s.Shape = static_cast<TGeoShape>(shape_->checkedId());
  if (idBy_->checkedId() >= 0) s.DataText = static_cast<TGeoDataText>(idBy_->checkedId());
  s.ShowTypePrefix = prefix_->isChecked();
  s.CanBeSelected = canSelect_->isChecked();
  s.SelectedBorderThickness = selThickness_->value();
  s.Animate = animate_->isChecked();
  s.AnimationInterval = interval_->value();
  // The edit has no decimals, so the cast drops nothing.
  s.BorderWidth = static_cast<std::int32_t>(thickness_->value());
  s.UseFill = useFill_->isChecked();
  s.BorderColor = lineColor_->Color();
  s.NormalColor = fillColor_->Color();
  s.SelectedBorderColor = selColor_->Color();
  s.SizeWidthRatio = static_cast<float>(ratio_->value());
  s.UseAutoWidth = autoWidth_->isChecked();
  // In automatic mode the edit shows a computed number. Skipping it keeps the manual width for the
  // time when automatic width is switched off again.
  if (!s.UseAutoWidth) s.Width = static_cast<float>(width_->value());
  s.RotationAngle = static_cast<float>(angle_->value() / kDegrees);
  s.RotationRate = static_cast<float>(rate_->value());
}

// Collects fields, use flags, visibility and the common strip. The break points on screen belong
// to the row in attribute_, so they are stored only when that is a colour row.
void TGeoDataViewStyleDialog::StoreAttributes() {
  TGeoDataViewStyle& s = editor_->Working();
  if (attribute_ == KyGeoAttrLineColor || attribute_ == KyGeoAttrFillColor || attribute_ == KyGeoAttrSecondFill)
    StoreColorBreakPoints();
  for (const TRow& def : kRows) {
    QComboBox* combo = combos_[static_cast<std::size_t>(def.Attribute)];
    if (QCheckBox* use = uses_[static_cast<std::size_t>(def.Attribute)]) *UseOf(s, def.Attribute) = use->isChecked();
    // A kite row that shows "Kite Shape Only" keeps the entry remembered for it.
    const std::pair<std::uint16_t, int> field =
        def.Attribute == KyGeoAttrSecondFill ? KiteRowField(combo, kiteFillIndex_) : FieldOfCombo(combo);
    TGeoFieldRef* ref = FieldOf(s, def.Attribute);
    ref->FieldType = field.first;
    ref->Location = field.second;
  }
  const std::pair<std::uint16_t, int> second = KiteRowField(secondArea_, kiteSizeIndex_);
  s.SecondTotalArea = {second.first, second.second};
  // Without a checked button the id is -1, which is stored as 0, All Visible.
  s.Visibility = static_cast<TGeoVisibility>(std::max(0, visibility_->checkedId()));
  s.FilterName = filter_->currentText().toStdString();
  // The name is looked up among the filters of the record class. If there is none, the name is
  // cleared as well, so that name and pointer always agree.
  s.Filter = editor_->RecordClass() ? KyFilterList().FindByName(editor_->RecordClass(), s.FilterName) : nullptr;
  if (!s.Filter) s.FilterName.clear();
  s.FilterRefused = false;  // the dialog offers the program's filters
  s.Immobile = immobile_->isChecked();
  // The inverse of StackIndex: combo positions 0 to 3 become the levels 1, 0, -1 and -2. The clamp
  // covers an index of -1, which is stored as Top.
  static constexpr std::int16_t kLevels[] = {1, 0, -1, -2};
  s.StackLevel = kLevels[std::clamp(stack_->currentIndex(), 0, 3)];
  s.Dashed = static_cast<std::uint8_t>(std::max(0, dashed_->currentIndex()));
  s.LayerName = GeoDataViewLayerName(layer_->text().toStdString());
  // The stored layer name may differ from what was typed, so the edit is set to show the name the
  // style really has.
  layer_->setText(Q(s.LayerName));
}

// Both store methods must run before the editor saves, as it knows only the working style and not
// the controls. Save, OK, Save to Auxiliary and the embedding form all go through here.
void TGeoDataViewStyleDialog::SaveToSelectedStyle() {
  StoreGeneral();
  StoreAttributes();
  editor_->SaveToSelected();
}

// Asks the editor for the style that applies after OK or Cancel and keeps it for ResultStyle. On
// the OK path this has to follow SaveToSelectedStyle.
void TGeoDataViewStyleDialog::SetResultStyle(bool cancelled) {
  result_ = cancelled ? editor_->ResultOnCancel() : editor_->ResultOnOK();
}

// Selects the style with this name, ignoring case and surrounding blanks, and reloads the dialog.
// If none matches, the editor keeps its selection and only the controls are refreshed. Edits not
// yet saved are not collected from the controls.
void TGeoDataViewStyleDialog::ChooseStyle(const QString& name) {
  for (TGeoDataViewStyle* s : editor_->StylesOfClass())
    if (UpperTrim(s->Name) == UpperTrim(name.toStdString())) {
      editor_->Select(s);
      break;
    }
  loading_ = true;
  FillStyleCombo(name);
  LoadStyle();
  loading_ = false;
  // Nothing is stored first here. The break point edits still show the previous style's numbers,
  // and storing them would write those into the style just selected.
  SelectAttribute(attribute_ == 0 ? KyGeoAttrFillColor : attribute_, false);
}

// The controls are stored first, so the new style starts with what is on screen. When the editor
// refuses the name, a message is shown and the result is false.
bool TGeoDataViewStyleDialog::SaveAs(const QString& name) {
  StoreGeneral();
  StoreAttributes();
  if (!editor_->SaveAs(name.toStdString())) {
    KyShowMessageOK(Msg("GeoDataViewClassFieldOptions", "KYS_Msg_NewnamemustnotbeblankErrorCannotrenamebecauseastyl:1"));
    return false;
  }
  FillStyleCombo(Q(editor_->Working().Name));
  return true;
}

void TGeoDataViewStyleDialog::Rename() {
  const std::u16string caption = Msg("GeoDataViewClassFieldOptions", "KYS_Msg_GeographicDataViewStyleOptionsSpecifyanewnameforth:1");
  const std::u16string prompt = Msg("GeoDataViewClassFieldOptions", "KYS_Msg_GeographicDataViewStyleOptionsSpecifyanewnameforth:2");
  const std::string name = InputStringBox(caption, prompt, editor_->Working().Name);
  // Result 1 gives a fixed message, and result 2 one with the entered name between its two parts.
  // The combo is refilled in every case and shows the name the style has afterwards.
  const int result = editor_->Rename(name);
  const std::string_view section = "GeoDataViewClassFieldOptions";
  const std::string_view key = "KYS_Msg_NewnamemustnotbeblankErrorCannotrenamebecauseastyl";
  if (result == 1) KyShowMessageOK(Msg(section, std::string(key) + ":1"));
  if (result == 2)
    KyShowMessageOK(Msg(section, std::string(key) + ":3") + UTF8ToWide(name) + Msg(section, std::string(key) + ":4"));
  FillStyleCombo(Q(editor_->Working().Name));
}

// The editor decides which style follows the deleted one, and the dialog then reloads from its
// working style. As in ChooseStyle, the row is selected without storing, because the old break
// points are still on screen.
void TGeoDataViewStyleDialog::DeleteStyle() {
  editor_->DeleteSelected();
  loading_ = true;
  FillStyleCombo(Q(editor_->Working().Name));
  LoadStyle();
  loading_ = false;
  SelectAttribute(attribute_ == 0 ? KyGeoAttrFillColor : attribute_, false);
}

void TGeoDataViewStyleDialog::LoadFromAux() {
  const QString remembered = names_->currentText();
  const QString file = QFileDialog::getOpenFileName(this, tr("Load from Auxiliary"), QString(),
                                                    tr("Auxiliary files (*.aux *.AUX)"));
  if (file.isEmpty() || !model_) return;
  // Only the styles and the filters they use are read: no script of the file runs.
  const TKyClassList classes{&TGeoDataViewStyle::StaticClass(), &TFilter::StaticClass()};
  TKyGenericDataModel* model = model_;
  std::string error;
  if (!LoadAuxFileSection(file.toStdString(), model, error, "", 2, nullptr, &classes, true) && !error.empty())
    KyShowMessageOK(UTF8ToWide(error));
  // Runs after a failed load as well, so the combo and the controls match whatever styles the list
  // holds now. The name was noted before the load, so the same style is shown again if it is still
  // there.
  ChooseStyle(remembered);
}

// Saves the dialog's state to the selected style before asking for a file, so that step stays in
// effect even if the file choice is cancelled. The whole style list is passed to the writer, not
// just the style shown.
void TGeoDataViewStyleDialog::SaveToAux() {
  SaveToSelectedStyle();
  const QString file = QFileDialog::getSaveFileName(this, tr("Save to Auxiliary"), QString(),
                                                    tr("Korvanto Auxiliary Files (*.aux)"));
  if (file.isEmpty() || !model_) return;
  std::string error;
  std::ostringstream text;
  // The text is built completely in memory, and the file is written only if that succeeds. An
  // error while building the text therefore leaves an existing file untouched.
  const bool written = WriteGeoDataViewStylesAux(text, *model_, KyGeoDataViewStyles(), error) &&
                       WriteFileSafely(file.toStdString(), text.str(), error);
  if (!written) KyShowMessageOK(UTF8ToWide(error.empty() ? "The file could not be written: " + file.toStdString() : error));
}

// Renews lastMetrics_ even without records, because default maps and break points are derived from
// it and must not use those of another field. Without records the labels keep their text.
void TGeoDataViewStyleDialog::ShowMetrics(std::uint16_t field, int location) {
  lastMetrics_ = records_ ? ComputeFieldMetrics(*records_, field, location) : TGeoFieldMetrics{};
  if (!records_) return;
  // One number of decimals for all four values, so that they can be compared at a glance.
  const int decimals = MetricDecimals(lastMetrics_);
  const double values[] = {lastMetrics_.Min, lastMetrics_.Mid(), lastMetrics_.Max, lastMetrics_.Average};
  for (std::size_t i = 0; i < 4; ++i) metrics_[i]->setText(Q(FormatMetric(values[i], decimals)));
}

// Shows the slot of the current colour row. ShowMetrics must have run for this row's field before,
// since a slot without a map gets its first break points from lastMetrics_.
void TGeoDataViewStyleDialog::ShowColorBreakPoints() {
  TGeoColorMapSlot* slot = ColorSlot(editor_->Working(), attribute_);
  if (!slot) return;
  // First use of this slot: it receives five break points from the metrics and the first map in
  // the list. The name is set explicitly so that the lookup below finds it.
  if (!slot->Map) {
    const TGeoBreakPoints b = BreakPointsFromMetrics(lastMetrics_);
    slot->Contours = {static_cast<float>(b.AbsoluteMin), static_cast<float>(b.BreakLow), static_cast<float>(b.Nominal),
                      static_cast<float>(b.BreakHigh), static_cast<float>(b.AbsoluteMax)};
    slot->Map = std::make_unique<TColorMap>();
    editor_->Working().LoadColorMapByName(*slot->Map, colorMaps_->itemText(0).toStdString());
    slot->Map->SetName(colorMaps_->itemText(0).toStdString());
  }
  colorMaps_->setCurrentIndex(std::max(0, colorMaps_->findText(Q(slot->Map->GetName()))));
  for (std::size_t i = 0; i < 5; ++i) {
    breakPoints_[i]->setValue(slot->Contours[i]);
    // A level the map does not use is disabled but keeps its number, which StoreColorBreakPoints
    // still writes back.
    breakPoints_[i]->setEnabled(slot->Map->GetUseLevel(static_cast<int>(i)));
  }
  absValue_->setChecked(slot->UseAbsValue);
  // Each setter below would otherwise redraw the preview with a mix of old and new settings. The
  // blockers last until the method ends, and the direct call draws it once with all of them.
  const QSignalBlocker b1(brightness_), b2(reverse_), b3(discrete_);
  reverse_->setChecked(slot->Map->GetReverseColors());
  discrete_->setChecked(slot->Map->GetUseDiscrete());
  // Rounded, not cut off, so that a product just below a whole number does not lose a step. A
  // brightness of -0.5 becomes -50.
  brightness_->setValue(static_cast<int>(std::lround(slot->Map->GetBrightness() * 100)));
  DrawColorMapPreview();
}

// Loads the chosen map into a temporary one first, so that a failed load leaves the slot's map
// unchanged. The break points keep their numbers; only which of them are enabled follows the new
// map.
void TGeoDataViewStyleDialog::ChooseColorMap() {
  TGeoColorMapSlot* slot = ColorSlot(editor_->Working(), attribute_);
  if (!slot || !slot->Map) return;
  TColorMap chosen;
  if (!editor_->Working().LoadColorMapByName(chosen, colorMaps_->currentText().toStdString())) return;
  slot->Map->CopyPointsFrom(chosen);
  slot->Map->SetName(chosen.GetName().empty() ? colorMaps_->currentText().toStdString() : chosen.GetName());
  for (int level = 0; level < 5; ++level) {
    slot->Map->SetUseLevel(level, chosen.GetUseLevel(level));
    breakPoints_[static_cast<std::size_t>(level)]->setEnabled(chosen.GetUseLevel(level));
  }
  discrete_->setChecked(chosen.GetUseDiscrete());
  // The line above redraws only if the check box really changed, so the preview is drawn here for
  // the other case.
  DrawColorMapPreview();
}

// Draws the current map as a strip. The settings go into a clone, so that moving the slider does
// not change the style until StoreColorBreakPoints runs.
void TGeoDataViewStyleDialog::DrawColorMapPreview() {
  const TGeoColorMapSlot* slot = ColorSlot(editor_->Working(), attribute_);
  if (!slot || !slot->Map || !mapPreview_) return;
  // A copy with the controls' brightness, discrete and reverse settings.
  std::unique_ptr<TColorMap> copy = slot->Map->Clone();
  copy->SetBrightness(static_cast<float>(brightness_->value()) / 100.0f);
  copy->SetUseDiscrete(discrete_->isChecked());
  copy->SetReverseColors(reverse_->isChecked());
  // The minimum of 160 gives a usable image even before the layout has given the label its width;
  // scaled contents then stretch it to fit.
  const int width = std::max(mapPreview_->width(), 160);
  QImage image(width, 16, QImage::Format_RGB32);
  for (int x = 0; x < width; ++x) {
    bool below = false;
    // Spreads the columns over 0 to 100 percent, both ends included: with a width of 201, x = 0
    // gives 0, x = 100 gives 50 and x = 200 gives 100.
    TKyColor c = copy->GetColorAtPercent(100.0 * x / std::max(1, width - 1), below);
    c = TColorMap::AdjustColorLightness(c, copy->GetBrightness());
    // The colour value has red in its lowest byte, then green, then blue. For example, 0x0080FF is
    // red 255, green 128 and blue 0.
    const QColor color(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
    for (int y = 0; y < 16; ++y) image.setPixelColor(x, y, color);
  }
  mapPreview_->setPixmap(QPixmap::fromImage(image));
}

// Writes the colour controls into the slot of attribute_, so it must run while that still names
// the row on screen. For a row that is not a colour it does nothing.
void TGeoDataViewStyleDialog::StoreColorBreakPoints() {
  TGeoColorMapSlot* slot = ColorSlot(editor_->Working(), attribute_);
  if (!slot) return;
  for (std::size_t i = 0; i < 5; ++i) slot->Contours[i] = static_cast<float>(breakPoints_[i]->value());
  slot->UseAbsValue = absValue_->isChecked();
  if (slot->Map) {
    slot->Map->SetBrightness(static_cast<float>(brightness_->value()) / 100.0f);
    slot->Map->SetUseDiscrete(discrete_->isChecked());
    slot->Map->SetReverseColors(reverse_->isChecked());
  }
  // The points are reloaded only when the combo names a different map than the slot holds. The
  // name is then set to match, so the next call does not load again.
  if (slot->Map && colorMaps_->currentText() != Q(slot->Map->GetName())) {
    editor_->Working().LoadColorMapByName(*slot->Map, colorMaps_->currentText().toStdString());
    slot->Map->SetName(colorMaps_->currentText().toStdString());
  }
}

// Makes a row current: stores the old row's colour settings if asked, shows the metrics of the new
// row's field and fills the matching page of the map area. Pass false for storeFirst when the
// working style has just been replaced.
void TGeoDataViewStyleDialog::SelectAttribute(int attribute, bool storeFirst) {
  if (loading_) return;
  if (storeFirst &&
      (attribute_ == KyGeoAttrLineColor || attribute_ == KyGeoAttrFillColor || attribute_ == KyGeoAttrSecondFill))
    StoreColorBreakPoints();
  // Changed only after storing, because StoreColorBreakPoints uses it to find the slot. Changing
  // it earlier would put the old row's numbers into the new row's slot.
  attribute_ = attribute;
  TGeoDataViewStyle& s = editor_->Working();
  const std::pair<std::uint16_t, int> field = FieldOfCombo(combos_[static_cast<std::size_t>(attribute)]);
  // Comes before the map area is filled, since both kinds of default map are made from the metrics
  // it computes.
  ShowMetrics(field.first, field.second);
  mapTitle_->setText("<b>" + tr(MapTitle(attribute)) + "</b>");
  if (TGeoValueMapSlot* slot = ValueSlot(s, attribute)) {
    // A value row gets its map when it is first selected. The default area of the records is
    // passed along for the attribute that needs a size to start from.
    if (!slot->Map) {
      std::vector<const TKyObject*> placed;
      if (records_)
        for (const TKyObject* r : *records_) placed.push_back(r);
      const double area = TGeoDataViewStyle::ComputeDefaultArea(projection_, placed).Area;
      slot->Map = NewAttributeValueMap(attribute, lastMetrics_, area);
    }
    // The grid gets a plain pointer while the slot stays the owner, so the map must live as long
    // as the grid shows it.
    valueGrid_->SetMap(slot->Map.get());
    // One decimal for angles, two for rotation rates and none for thickness and area.
    valueGrid_->SetValueDecimals(attribute == KyGeoAttrRotationAngle ? 1 : attribute == KyGeoAttrRotationRate ? 2 : 0);
    valueGrid_->RefreshData();
    mapArea_->setCurrentIndex(1);
  } else if (ColorSlot(s, attribute)) {
    ShowColorBreakPoints();
    mapArea_->setCurrentIndex(0);
  } else {
    mapArea_->setCurrentIndex(2);
  }
}

// Checking a button from code does not send idClicked, so the kite rows are updated explicitly. A
// code without a button leaves the current shape checked.
void TGeoDataViewStyleDialog::SetShape(int shapeCode) {
  if (QAbstractButton* b = shape_->button(shapeCode)) b->setChecked(true);
  UpdateKiteRows();
}

// With second set, the area row's extra combo is returned whatever the attribute is. Otherwise
// codes outside 1 to 8 give null, which SelectFieldInCombo accepts.
QComboBox* TGeoDataViewStyleDialog::FieldCombo(int attribute, bool second) const {
  if (second) return secondArea_;
  return attribute >= 1 && attribute <= 8 ? combos_[static_cast<std::size_t>(attribute)] : nullptr;
}

// Stores the attributes first, because the columns come from the working style and not from the
// controls. The columns are the primary keys, then the secondary keys, then the fields the style
// uses, with each field appearing once.
void TGeoDataViewStyleDialog::FillRecordsPage() {
  StoreAttributes();
  const TKyObjectClass* cls = editor_->RecordClass();
  records_view_->clear();
  if (!cls || !records_) return;
  std::vector<TKyFieldAddress> columns = cls->GetPrimaryKeyFields();
  for (const TKyFieldAddress& f : cls->GetSecondaryKeyFields())
    if (std::find(columns.begin(), columns.end(), f) == columns.end()) columns.push_back(f);
  std::vector<TGeoFieldRef> used;
  editor_->Working().AddFieldsToList(used, true);
  for (const TGeoFieldRef& f : used) {
    const TKyFieldAddress address{f.FieldType, f.Location};
    if (f.FieldType != 0 && std::find(columns.begin(), columns.end(), address) == columns.end()) columns.push_back(address);
  }
  records_view_->setColumnCount(static_cast<int>(columns.size()));
  QStringList headers;
  for (const TKyFieldAddress& f : columns) headers << Q(cls->SGGetColHeader(f.FieldType, f.Location, model_));
  records_view_->setHorizontalHeaderLabels(headers);
  int row = 0;
  // Empty record pointers are left out of the count just as the loop skips them, so no blank rows
  // remain: five entries with one null give four rows.
  records_view_->setRowCount(static_cast<int>(std::count_if(records_->begin(), records_->end(), [](auto* r) { return r; })));
  for (const TKyObject* record : *records_) {
    if (!record) continue;
    // The table takes ownership of each item handed to setItem.
    for (std::size_t c = 0; c < columns.size(); ++c)
      records_view_->setItem(row, static_cast<int>(c),
                             new QTableWidgetItem(Q(TrimCopy(record->SGGetField(columns[c].FieldType, columns[c].Location, 8, 2)))));
    ++row;
  }
  records_view_->resizeColumnsToContents();
}

// ---------------------------------------------------------------------------------------
// The customisation dialog

TGeoDataViewCustomizationForm::TGeoDataViewCustomizationForm(QWidget* owner, std::vector<int> locations,
                                                             std::vector<std::uint16_t> fields,
                                                             std::vector<TKyObject*> records, TKyDataModel* model,
                                                             TGeoDataViewBuilders builders)
    : TRootDialogNonKyForm(owner),
      locations_(std::move(locations)),
      fields_(std::move(fields)),
      records_(std::move(records)),
      model_(model),
      builders_(std::move(builders)) {
  // Two parts are stacked: the choice of the target oneline, and a complete style dialog for the
  // class of the records. The bottom buttons of this form replace those of the embedded dialog.
  setWindowTitle(tr("Geographic Data View Customization Dialog"));
  setObjectName("TGeoDataViewCustomizationForm");
  auto* layout = new QVBoxLayout(this);
  auto* target = new QGroupBox(tr("Oneline for Geographic Data Addition"));
  auto* grid = new QGridLayout(target);
  grid->addWidget(new QLabel(tr("Note: Only onelines with map projections are listed")), 0, 0, 1, 3);
  useOpen_ = new QRadioButton(tr("Use Already Open Oneline"));
  useOpen_->setChecked(true);
  onelines_ = new QComboBox;
  onelines_->setMinimumContentsLength(30);
  grid->addWidget(useOpen_, 1, 0);
  grid->addWidget(onelines_, 1, 1, 1, 2);
  useFile_ = new QRadioButton(tr("Open a Oneline"));
  fileName_ = new QLineEdit;
  auto* browse = new QPushButton(tr("Browse..."));
  grid->addWidget(useFile_, 2, 0);
  grid->addWidget(fileName_, 2, 1);
  grid->addWidget(browse, 2, 2);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, tr("Open a Oneline"), QString(), tr("KYD File (*.kyd)"));
    if (file.isEmpty()) return;
    if (std::filesystem::exists(file.toStdString()))
      fileName_->setText(file);
    else
      KyShowMessage(GetMsgText("GeoDataViewCustomizations", "KYS_Msg_Thespecifiedtemplatefiledoesnotexist:1") +
                        file.toStdU16String() +
                        GetMsgText("GeoDataViewCustomizations", "KYS_Msg_Thespecifiedtemplatefiledoesnotexist:2"),
                    true);
  });
  auto* makeRow = new QHBoxLayout;
  auto* empty = new QPushButton(tr("Create Empty Oneline"));
  connect(empty, &QPushButton::clicked, this, [this] {
    // The projection asked; whatever button closes the choice, the one shown is taken.
    TfrmMultipleChoice choice(this);
    choice.SetChoices({{u"North America (Simple Conic)", nullptr}, {u"Entire World (Mercator)", nullptr}});
    choice.SetUseRadioGroup(true);
    choice.SetCaptionAndExplanation(Q(GetBmcText("GeoDataViewCustomizations", "KYS_BMC_ChooseMapProjection:1")),
                                    Q(GetBmcText("GeoDataViewCustomizations", "KYS_BMC_ChooseMapProjection:2")));
    choice.exec();
    // Turns the position in the list into a projection code: position 1, the Mercator entry,
    // becomes 2, and any other becomes 0.
    CreateEmptyOneline(choice.GetChoiceIndex() == 1 ? 2 : 0);
  });
  makeRow->addWidget(empty);
  makeRow->addStretch(1);
  grid->addLayout(makeRow, 3, 0, 1, 3);
  layout->addWidget(target);

  // The style of the first record's class for the first and second selected fields.
  const TKyObjectClass* recordClass = records_.empty() || !records_.front() ? &TKyObject::StaticClass()
                                                                             : &records_.front()->Class();
  // Missing entries count as 0, so the form also opens with one field or none.
  const std::uint16_t first = fields_.empty() ? 0 : fields_[0];
  const int firstLocation = locations_.empty() ? 0 : locations_[0];
  const int secondLocation = locations_.size() < 2 ? 0 : locations_[1];
  int index = -1;
  TGeoDataViewStyle* style =
      KyGeoDataViewStyles().FindOrCreateFor(recordClass, model_, true, index, first, firstLocation, secondLocation);
  // The dialog keeps a pointer to records_, so it is given the member and not the constructor's
  // argument, which has been moved from. It gets no window and therefore requests no repaint.
  style_ = new TGeoDataViewStyleDialog(this, &records_, 0, nullptr, *style, KyGeoDataViewStyles(), model_);
  style_->HideButtons();
  // A dialog is normally a window of its own. This flag makes it an ordinary child widget, so that
  // the layout can hold it.
  style_->setWindowFlags(Qt::Widget);
  style_->IsSubDialog = true;
  layout->addWidget(style_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto* create = new QPushButton(tr("Create Geo Data View Display and Close Dialog"));
  create->setDefault(true);
  // The form stays open when CreateView returns false, so the user can correct the target after
  // the message.
  connect(create, &QPushButton::clicked, this, [this] {
    if (CreateView()) accept();
  });
  auto* cancel = new QPushButton(tr("Cancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  bottom->addWidget(create);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);
  FillOpenOnelines(nullptr);
}

TGeoDataViewCustomizationForm::~TGeoDataViewCustomizationForm() = default;

// Rebuilds the list of open onelines and selects the given window. Windows with projection code 3
// are left out, in keeping with the note on the form that only onelines with map projections are
// listed.
void TGeoDataViewCustomizationForm::FillOpenOnelines(TNWin* select) {
  onelines_->clear();
  if (builders_.OpenOnelines)
    for (TNWin* window : builders_.OpenOnelines()) {
      if (window->MapProjection == 3) continue;
      const QString name = builders_.DisplayName ? builders_.DisplayName(*window) : QString();
      // The window pointer travels with the entry as void*, and CreateView casts it back. Both
      // sides have to use exactly this type for the value to be found.
      onelines_->addItem(name, QVariant::fromValue(static_cast<void*>(window)));
      if (window == select) onelines_->setCurrentIndex(onelines_->count() - 1);
    }
  // A combo selects its first entry by itself when items are added. Clearing that makes the user
  // choose a target deliberately.
  if (!select) onelines_->setCurrentIndex(-1);
}

// Any code but 2 is treated as 0. The list is refilled afterwards so that the new window appears
// in it and is selected.
void TGeoDataViewCustomizationForm::CreateEmptyOneline(int projection) {
  if (!builders_.NewOneline) return;
  newOneline_ = builders_.NewOneline(projection == 2 ? 2 : 0);
  FillOpenOnelines(newOneline_);
}

// Saves the style, checks the target and hands everything to the builder. Either the file name or
// the window is filled in, never both. The style is saved before the checks, so it stays saved
// even when a check fails and the form remains open.
bool TGeoDataViewCustomizationForm::CreateView() {
  style_->SaveToSelectedStyle();
  style_->SetResultStyle(false);
  const std::u16string missing1 = GetMsgText("GeoDataViewCustomizations", "KYS_Msg_Thespecifiedtemplatefiledoesnotexist:1");
  const std::u16string missing2 = GetMsgText("GeoDataViewCustomizations", "KYS_Msg_Thespecifiedtemplatefiledoesnotexist:2");
  TNWin* target = nullptr;
  std::string file;
  if (useFile_->isChecked()) {
    file = fileName_->text().toStdString();
    if (!std::filesystem::exists(file)) {
      KyShowMessage(missing1 + UTF8ToWide(file) + missing2, true);
      return false;
    }
  } else {
    if (onelines_->currentText().trimmed().isEmpty() || onelines_->currentIndex() < 0) {
      KyShowMessage(GetMsgText("GeoDataViewCustomizations", "KYS_Msg_AnAlreadyOpenOnlineMustBeSelected"), true);
      return false;
    }
    target = static_cast<TNWin*>(onelines_->currentData().value<void*>());
  }
  // Valid only because SetResultStyle was called above; the embedded dialog's own OK button, which
  // would do it, is hidden.
  TGeoDataViewStyle* style = style_->ResultStyle();
  if (!style || !builders_.Build) return false;
  return builders_.Build(target, file, *style, records_, fields_, locations_) != nullptr;
}

// Registers the function that opens the style dialog for a symbol. Symbols of other kinds, and
// objects without a style, are ignored.
void InstallGeoDataViewSymbolStyleDialog() {
  KyGeoDataViewSymbolStyleHook() = [](TNWin& window, TScreenObject& symbol) {
    auto* object = dynamic_cast<TGDVGenericObject*>(&symbol);
    TGeoDataViewStyle* style = object ? object->GetGeoDataViewStyle() : nullptr;
    if (!style) return;
    // A style can be shared, so every object in the window that uses it is collected. Their
    // records feed the dialog's metrics, and the same list receives the chosen style afterwards.
    const std::vector<TGDVGenericObject*> users = GDVObjectsWithStyle(window, style);
    std::vector<TKyObject*> records;
    for (TGDVGenericObject* user : users)
      if (TKyObject* record = user->GetLinkedObject()) records.push_back(record);
    TGeoDataViewStyleDialog dialog(QApplication::activeWindow(), &records, window.MapProjection, &window, *style,
                                   GeoDataViewStyleListOf(*style), window.GetCaseModel());
    dialog.exec();
    // Called however the dialog was closed. The result style carries the outcome, and the old
    // style is passed along with it.
    ApplyGDVStyleChoice(window, users, style, dialog.ResultStyle());
  };
}

}  // namespace ky
