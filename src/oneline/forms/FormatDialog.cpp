/*
 * Shows the values that a diagram's selected objects have in common and turns what the user
 * touched into a set of edits. The page builders create the controls, then Load fills them with
 * loading_ set, so that its own changes do not count as the user's. A value the objects do not
 * share is shown as mixed, by an empty or partly checked control or by the kyMixed property. User
 * actions set changed flags, or kyModified on number boxes; Edits collects only those values, and
 * Apply passes them to the selection.
 */
#include "oneline/forms/FormatDialog.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/FontStyles.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenLayer.h"
#include "oneline/ScreenObject.h"
#include "oneline/SelectionGroup.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/CustomColorDialog.h"
#include "oneline/forms/QtCanvas.h"
#include "grids/forms/KyGridContainerForm.h"
#include "oneline/forms/ScreenLayerDialogs.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Shared by the dialogs of one program run: the tab handler writes it and the constructor opens
// the next dialog on that page.
int formatDialogLastPage = 0;

const char* const kFormatDialogPlaceholderName = "Font Name";
// RefreshPreview compares against this text to recognise that no size was loaded, so both places
// must use the same constant.
const char* const kFormatDialogPlaceholderSize = "Font Size";
constexpr int kFormatDialogFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 108, 144};

QString FormatDialogMessage(const char* key) { return QString::fromStdU16String(GetMsgText("Format", key)); }

void FormatDialogWarn(const char* key) {
  QApplication::beep();
  KyMessageBox(GetMsgText("Format", key), u"");
}

// A number edit's modified state and its value at the last reset.
template <class Box>
bool FormatDialogModified(const Box* box) {
  // Both tests are needed. A mixed rotation angle shows 0 and a click starts it at 0, so only the
  // flag reveals the edit. The two zoom boxes are not watched and never get the flag, so there
  // only the comparison with the loaded value counts.
  return box->property("kyModified").toBool() || box->value() != box->property("kyLoaded").toDouble();
}
template <class Box>
void FormatDialogReset(Box* box) {
  box->setProperty("kyModified", false);
  // Takes the value the box holds, not the one it was given: a size of 1.23456 is held as 1.235
  // with three decimals, and that rounding must not look like an edit.
  box->setProperty("kyLoaded", static_cast<double>(box->value()));
}

// Clicking a number edit that shows the mixed look gives it its starting value.
class TFormatDialogClickStart : public QObject {
 public:
  // The filter is a child of the box it watches, so it is deleted together with it.
  TFormatDialogClickStart(QObject* parent, std::function<void()> start) : QObject(parent), start_(std::move(start)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // FocusIn covers reaching the box with the Tab key. A click may bring both events, which is
    // harmless because the callback does nothing once the box is no longer mixed.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) start_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> start_;
};

QLabel* FormatDialogBuddy(const QString& text, QWidget* control) {
  auto* label = new QLabel(text);
  label->setBuddy(control);
  return label;
}

}  // namespace

int TFormatForm::LastPageShown() { return formatDialogLastPage; }

TFormatForm::TFormatForm(QWidget* owner, TNWin& window) : TRootDialogForm(owner), window_(window) {
  setWindowTitle(Q("Format Multiple Objects"));
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  layout->addWidget(Pages);
  BuildLineFillPage();
  BuildLevelsPage();
  BuildDisplayPage();
  BuildFontPage();
  BuildFieldPage();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  for (QLineEdit* box : {LineColor, LineColor2, FillColor, FontColor}) box->setReadOnly(true);
  // Load writes the font boxes only when the selection has fonts; otherwise these placeholders
  // stay visible.
  FontName->setText(Q(kFormatDialogPlaceholderName));
  FontSize->setText(Q(kFormatDialogPlaceholderSize));
  // Used when the user ticks the background fill of a selection that has no common fill colour to
  // start from.
  lastFillColour_ = 0xFFFFFF;
  Load();
  RefreshPreview();
  Pages->setCurrentIndex(std::clamp(LastPageShown(), 0, Pages->count() - 1));
  // Connected only after the pages exist and the remembered one is set. Adding the first tab
  // already emits this signal with index 0, which would overwrite the remembered page.
  connect(Pages, &QTabWidget::currentChanged, this, [](int index) { formatDialogLastPage = index; });
}

// ---- Pages ----

void TFormatForm::BuildLineFillPage() {
  auto* page = new QWidget;
  auto* form = new QGridLayout(page);
  Thickness = new QSpinBox;
  Thickness->setRange(0, 63);
  WatchNumber(Thickness, 1);
  form->addWidget(FormatDialogBuddy(Q("Line Thickness"), Thickness), 0, 0);
  form->addWidget(Thickness, 0, 1);
  // Builds one colour row and hands the new box back through the pointer reference. The button's
  // handler keeps pointers to the box and to the form's changed flag, both of which last as long
  // as the form.
  auto colourRow = [&](int row, const char* caption, QLineEdit*& box, bool& changed) {
    box = new QLineEdit;
    box->setFixedWidth(80);
    auto* change = new QPushButton(Q("Change"));
    form->addWidget(FormatDialogBuddy(Q(caption), box), row, 0);
    form->addWidget(box, row, 1);
    form->addWidget(change, row, 2);
    // The box carries its Change button along, so that ShowColour can enable and disable the two
    // together.
    box->setProperty("kyChange", QVariant::fromValue<QObject*>(change));
    QLineEdit* target = box;
    bool* flag = &changed;
    connect(change, &QPushButton::clicked, this, [this, target, flag] {
      // A cancelled colour dialog yields no value and leaves the colour and the flag alone.
      if (auto c = KyExecuteColorDialog(this, ColourOf(target))) {
        ChooseColour(target, *c);
        *flag = true;
      }
    });
  };
  colourRow(1, "Line Color", LineColor, lineColorChanged_);
  colourRow(2, "Line Color 2", LineColor2, lineColor2Changed_);
  Dashed = new QComboBox;
  for (int style = 0; style < 4; ++style) {
    QPixmap pixmap(80, 12);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    // Qt's pen styles start at 1 with the solid line, so index 0 draws solid and index 3 the
    // dash-dot line. The index itself is what Edits sends as the line style.
    painter.setPen(QPen(Qt::black, 1, static_cast<Qt::PenStyle>(style + 1)));
    painter.drawLine(2, 6, 78, 6);
    // The painter must let go of the pixmap before the icon is made from it.
    painter.end();
    Dashed->addItem(QIcon(pixmap), Q("Line ") + QString::number(style + 1));
  }
  Dashed->setIconSize(QSize(80, 12));
  // activated reports only choices made by the user, so filling the combo in Load does not mark
  // the style as changed.
  connect(Dashed, &QComboBox::activated, this, [this] { lineStyleChanged_ = true; SetMixed(Dashed, false); });
  form->addWidget(FormatDialogBuddy(Q("Dashed  "), Dashed), 3, 0);
  form->addWidget(Dashed, 3, 1, 1, 2);
  UseBackgroundFill = new QCheckBox(Q("Use Background Fill"));
  form->addWidget(UseBackgroundFill, 4, 0, 1, 3);
  connect(UseBackgroundFill, &QCheckBox::clicked, this, [this] {
    fillChanged_ = true;
    // A first click on a partly checked box checks it; taking the third state away keeps later
    // clicks from returning to mixed.
    UseBackgroundFill->setTristate(false);
  });
  // Shares its flag with the check box above, because Edits sends fill on or off and the fill
  // colour as one value.
  colourRow(5, "Fill Color", FillColor, fillChanged_);
  form->setRowStretch(6, 1);
  form->setColumnStretch(3, 1);
  Pages->addTab(page, Q("Line/Fill"));
}

void TFormatForm::BuildLevelsPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  StackLevel = new QComboBox;
  // The order is tied to the stored level, which is 1 minus the index: Top is 1, Middle 0,
  // Background -1 and Base -2.
  StackLevel->addItems({Q("Top"), Q("Middle"), Q("Background"), Q("Base")});
  connect(StackLevel, &QComboBox::activated, this, [this] { stackChanged_ = true; SetMixed(StackLevel, false); });
  form->addRow(Q("Stack Level"), StackLevel);
  auto* layerRow = new QHBoxLayout;
  cblayers = new QComboBox;
  cblayers->setMinimumWidth(160);
  auto* define = new QPushButton(Q("Define..."));
  auto* addNew = new QPushButton(Q("Add New..."));
  layerRow->addWidget(cblayers, 1);
  layerRow->addWidget(define);
  layerRow->addWidget(addNew);
  form->addRow(Q("Layer"), layerRow);
  connect(cblayers, &QComboBox::activated, this, [this] { layerChanged_ = true; SetMixed(cblayers, false); });
  connect(addNew, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString name = QInputDialog::getText(this, FormatDialogMessage("KYS_Msg_AddNewLayer"),
                                               FormatDialogMessage("KYS_Msg_EnterNameNewLayer"), QLineEdit::Normal,
                                               {}, &ok);
    if (ok) AddLayer(name.toStdString());
  });
  connect(define, &QPushButton::clicked, this, [this] {
    // A mixed layer stays mixed: the chooser then selects nothing.
    const bool mixed = cblayers->currentIndex() < 0;
    EditLayers(this, window_, cblayers->currentText().toStdString(), *cblayers);
    // EditLayers works on the combo itself, so the empty choice has to be restored after it.
    if (mixed) cblayers->setCurrentIndex(-1);
  });
  v->addLayout(form);
  auto* zoomBox = new QGroupBox(Q("Settings for resizing when zooming"));
  auto* zoomForm = new QFormLayout(zoomBox);
  LowZoom = new QDoubleSpinBox;
  LowZoom->setRange(0, 1e6);
  LowZoom->setDecimals(1);
  HighZoom = new QDoubleSpinBox;
  HighZoom->setRange(0, 1e6);
  HighZoom->setDecimals(1);
  zoomForm->addRow(Q("Minimum Zoom Level for Resize"), LowZoom);
  zoomForm->addRow(Q("Maximum Zoom Level for Resize"), HighZoom);
  auto* note = new QLabel(Q("Below the minimum and above the maximum zoom level (in percent) the objects keep\n"
                            "the size they have at that level."));
  zoomForm->addRow(note);
  v->addWidget(zoomBox);
  chkNoPan = new QCheckBox(Q("Maintain Fixed Screen Location (do not pan)"));
  chkNoZoom = new QCheckBox(Q("Maintain Fixed Screen Size (do not resize on zoom)"));
  connect(chkNoPan, &QCheckBox::clicked, this, [this] { noPanChanged_ = true; chkNoPan->setTristate(false); });
  connect(chkNoZoom, &QCheckBox::clicked, this, [this] { noZoomChanged_ = true; chkNoZoom->setTristate(false); });
  v->addWidget(chkNoPan);
  v->addWidget(chkNoZoom);
  v->addStretch(1);
  Pages->addTab(page, Q("Levels/Layers"));
}

void TFormatForm::BuildDisplayPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  NumSelected = new QLineEdit;
  NumSelected->setReadOnly(true);
  NumSelected->setAlignment(Qt::AlignRight);
  NumSelected->setFixedWidth(80);
  form->addRow(Q("Number of Selected Objects  "), NumSelected);
  DisplaySize = new QDoubleSpinBox;
  DisplaySize->setRange(0, 1e6);
  DisplaySize->setDecimals(3);
  WatchNumber(DisplaySize, 10);
  DisplayWidth = new QDoubleSpinBox;
  DisplayWidth->setRange(0, 1e6);
  DisplayWidth->setDecimals(3);
  WatchNumber(DisplayWidth, 10);
  form->addRow(Q("Size "), DisplaySize);
  form->addRow(Q("Width  "), DisplayWidth);
  Orientation = new QComboBox;
  // The stored orientation is the index plus 1, from 1 for Right to 4 for Down; Load and Edits
  // both rely on this order.
  Orientation->addItems({Q("Right"), Q("Up"), Q("Left"), Q("Down")});
  connect(Orientation, &QComboBox::activated, this, [this] { orientationChanged_ = true; SetMixed(Orientation, false); });
  form->addRow(Q("Orientation"), Orientation);
  comboShape = new QComboBox;
  connect(comboShape, &QComboBox::activated, this, [this] { shapeChanged_ = true; });
  form->addRow(Q("Shape"), comboShape);
  Anchored = new QCheckBox(Q("Anchored"));
  chkImmobile = new QCheckBox(Q("Immobile"));
  connect(Anchored, &QCheckBox::clicked, this, [this] { anchoredChanged_ = true; Anchored->setTristate(false); });
  connect(chkImmobile, &QCheckBox::clicked, this, [this] { immobileChanged_ = true; chkImmobile->setTristate(false); });
  form->addRow(Anchored);
  form->addRow(chkImmobile);
  Pages->addTab(page, Q("Display/Size"));
}

void TFormatForm::BuildFontPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  RotationAngle = new QSpinBox;
  RotationAngle->setRange(-360, 360);
  WatchNumber(RotationAngle, 0);
  grid->addWidget(FormatDialogBuddy(Q("Rotation Angle"), RotationAngle), 0, 0);
  grid->addWidget(RotationAngle, 0, 1);
  FontName = new QLineEdit;
  FontNames = new QListWidget;
  FontNames->setMinimumHeight(120);
  FontSize = new QLineEdit;
  FontSize->setFixedWidth(70);
  FontSizes = new QListWidget;
  FontSizes->setFixedWidth(70);
  for (int size : kFormatDialogFontSizes) FontSizes->addItem(QString::number(size));
  grid->addWidget(FormatDialogBuddy(Q("Font Name"), FontName), 1, 0);
  grid->addWidget(FormatDialogBuddy(Q("Size"), FontSize), 1, 2);
  grid->addWidget(FontName, 2, 0, 1, 2);
  grid->addWidget(FontSize, 2, 2);
  grid->addWidget(FontNames, 3, 0, 1, 2);
  grid->addWidget(FontSizes, 3, 2);
  // The check runs when Enter is pressed or the focus leaves, so a half-typed name raises no
  // warning.
  connect(FontName, &QLineEdit::editingFinished, this, [this] {
    if (CheckFontName()) fontNameChanged_ = fontNameChanged_ || FontName->text() != lastFontName_;
    RefreshPreview();
  });
  // Picking from a list copies the pick into its box and marks it changed.
  const auto pickInto = [this](QListWidget* list, QLineEdit* box, QString* last, bool* changed) {
    // The captured pointers refer to members of the form, so they stay valid after this builder
    // returns.
    connect(list, &QListWidget::currentTextChanged, this, [this, box, last, changed](const QString& text) {
      // Clearing and refilling the list also changes its current text. The loading flag and the
      // test for an empty text keep such changes out of the box.
      if (loading_ || text.isEmpty()) return;
      // Together with the box the last accepted text is updated, so the check on leaving the box
      // finds nothing new and does not run again for a picked entry.
      box->setText(text);
      *last = text;
      *changed = true;
      SetMixed(box, false);
      RefreshPreview();
    });
  };
  pickInto(FontNames, FontName, &lastFontName_, &fontNameChanged_);
  connect(FontSize, &QLineEdit::editingFinished, this, [this] {
    // CheckFontSize replaces the last size when it succeeds, so the old one is saved for the
    // comparison.
    const QString before = lastFontSize_;
    if (CheckFontSize() && FontSize->text() != before) fontSizeChanged_ = true;
    RefreshPreview();
  });
  pickInto(FontSizes, FontSize, &lastFontSize_, &fontSizeChanged_);
  Effects = new QGroupBox(Q("Effects"));
  auto* effects = new QVBoxLayout(Effects);
  Bold = new QCheckBox(Q("Bold"));
  Italic = new QCheckBox(Q("Italic"));
  Underline = new QCheckBox(Q("Underline"));
  Strikeout = new QCheckBox(Q("Strikeout"));
  const std::pair<QCheckBox*, std::uint8_t> styles[] = {
      {Bold, KyFontBold}, {Italic, KyFontItalic}, {Underline, KyFontUnderline}, {Strikeout, KyFontStrikeout}};
  for (const auto& [box, bit] : styles) {
    effects->addWidget(box);
    // Plain copies of the pair are made for the handler, since a lambda cannot capture structured
    // bindings before C++20.
    const std::uint8_t b = bit;
    QCheckBox* cb = box;
    connect(box, &QCheckBox::clicked, this, [this, b, cb] {
      // The bits add up over the clicks: a style switched on and off again still counts as touched
      // and is sent as off.
      styleClicked_ |= b;
      cb->setTristate(false);
      RefreshPreview();
    });
  }
  grid->addWidget(Effects, 1, 3, 3, 1);
  FontColor = new QLineEdit;
  FontColor->setFixedWidth(80);
  auto* colourRow = new QHBoxLayout;
  auto* change = new QPushButton(Q("Change"));
  colourRow->addWidget(FormatDialogBuddy(Q("Font Color"), FontColor));
  colourRow->addWidget(FontColor);
  colourRow->addWidget(change);
  colourRow->addStretch(1);
  FontColor->setProperty("kyChange", QVariant::fromValue<QObject*>(change));
  connect(change, &QPushButton::clicked, this, [this] {
    if (auto c = KyExecuteColorDialog(this, ColourOf(FontColor))) {
      ChooseColour(FontColor, *c);
      fontColorChanged_ = true;
      RefreshPreview();
    }
  });
  grid->addLayout(colourRow, 4, 0, 1, 4);
  Preview = new QLabel;
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setMinimumSize(260, 60);
  Preview->setFrameShape(QFrame::Box);
  grid->addWidget(Preview, 5, 0, 1, 3);
  MakeDefault = new QPushButton(Q("Make Default"));
  connect(MakeDefault, &QPushButton::clicked, this, [this] { MakeFontDefault(); });
  grid->addWidget(MakeDefault, 5, 3, Qt::AlignTop);
  grid->setColumnStretch(1, 1);
  connect(RotationAngle, &QSpinBox::valueChanged, this, [this] { RefreshPreview(); });
  Pages->addTab(page, Q("Font"));
}

void TFormatForm::BuildFieldPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  TotalDigits = new QSpinBox;
  TotalDigits->setRange(0, 255);
  WatchNumber(TotalDigits, 1);
  DecimalPlaces = new QSpinBox;
  DecimalPlaces->setRange(0, 255);
  WatchNumber(DecimalPlaces, 1);
  form->addRow(Q("Total Digits in Field"), TotalDigits);
  form->addRow(Q("Digits to Right of Decimal"), DecimalPlaces);
  Prefix = new QLineEdit;
  // textEdited is not emitted by setText, so the prefix that Load writes does not count as an
  // edit.
  connect(Prefix, &QLineEdit::textEdited, this, [this] { prefixChanged_ = true; SetMixed(Prefix, false); });
  form->addRow(Q("Field Prefix"), Prefix);
  IncludeSuffixCB = new QCheckBox(Q("Include Suffix"));
  connect(IncludeSuffixCB, &QCheckBox::clicked, this, [this] { suffixChanged_ = true; IncludeSuffixCB->setTristate(false); });
  form->addRow(IncludeSuffixCB);
  v->addLayout(form);
  ObjectField = new QGroupBox(Q("Object Field"));
  auto* fieldForm = new QFormLayout(ObjectField);
  cbObjectType = new QComboBox;
  cbFieldType = new QComboBox;
  cbFieldType->setMinimumWidth(220);
  auto* find = new QPushButton(Q("Find..."));
  auto* fieldRow = new QHBoxLayout;
  fieldRow->addWidget(cbFieldType, 1);
  fieldRow->addWidget(find);
  fieldForm->addRow(Q("Object Type"), cbObjectType);
  fieldForm->addRow(Q("Field"), fieldRow);
  connect(cbObjectType, &QComboBox::activated, this, [this] { ObjectTypeChosen(); });
  // Only a chosen field counts as a change; a new object type alone does not.
  connect(cbFieldType, &QComboBox::activated, this, [this] { fieldChanged_ = true; });
  connect(find, &QPushButton::clicked, this, [this] {
    QStringList captions;
    for (int i = 0; i < cbFieldType->count(); ++i) captions << cbFieldType->itemText(i);
    // Without a chosen object type the field list is empty and there is nothing to search.
    if (captions.isEmpty()) return;
    bool ok = false;
    // The list is not editable, so the answer is one of the captions and the combo can select it
    // by its text.
    const QString chosen = QInputDialog::getItem(this, QString::fromStdU16String(GetBmcText("Format", "KYS_Cap_ChooseAField")),
                                                 {}, captions, std::max(0, cbFieldType->currentIndex()), false, &ok);
    if (!ok) return;
    cbFieldType->setCurrentText(chosen);
    // Selecting by code emits no activated signal, so the flag is set here.
    fieldChanged_ = true;
  });
  v->addWidget(ObjectField);
  v->addStretch(1);
  Pages->addTab(page, Q("Field"));
}

// ---- Look ----

void TFormatForm::SetMixed(QWidget* box, bool mixed) {
  // This property is what the number boxes' handlers read to decide whether a click must supply a
  // starting value; the palette below is only the look.
  box->setProperty("kyMixed", mixed);
  // The disabled look stays the style's.
  QPalette palette = box->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::Base,
                     mixed ? QColor(Qt::white) : QApplication::palette().color(group, QPalette::Base));
  box->setPalette(palette);
}

void TFormatForm::ShowColour(QLineEdit* box, const TFormatShown<std::int32_t>& value) {
  box->setEnabled(value.Enabled);
  // Finds the button stored by the page builders; a box without one is simply skipped.
  if (auto* change = qobject_cast<QPushButton*>(box->property("kyChange").value<QObject*>()))
    change->setEnabled(value.Enabled);
  const bool mixed = !value.Value;
  // A mixed colour is kept as white, so the colour dialog starts from white and the preview has a
  // number to work with.
  box->setProperty("kyColour", mixed ? 0xFFFFFF : *value.Value);
  QPalette palette = box->palette();
  // Negative values are not passed to the colour conversion and show as white; the fill uses -1
  // for no fill.
  palette.setColor(QPalette::Base, mixed || *value.Value < 0 ? QColor(Qt::white) : TKyQtCanvas::ToQColor(*value.Value));
  box->setPalette(palette);
  box->setProperty("kyMixed", mixed);
}

std::int32_t TFormatForm::ColourOf(const QLineEdit* box) { return box->property("kyColour").toInt(); }

void TFormatForm::ChooseColour(QLineEdit* box, std::int32_t colour) {
  ShowColour(box, TFormatShown<std::int32_t>{true, colour});
  if (box == FillColor) {
    // Choosing a fill colour implies that the fill is on, also from the mixed state. As setChecked
    // emits no clicked signal, the changed flag is set below.
    UseBackgroundFill->setTristate(false);
    UseBackgroundFill->setChecked(true);
    // Edits sends this field and not the box's own colour, so without this line the earlier fill
    // colour would be applied.
    lastFillColour_ = colour;
    fillChanged_ = true;
  } else if (box == LineColor) {
    lineColorChanged_ = true;
  } else if (box == LineColor2) {
    lineColor2Changed_ = true;
  } else if (box == FontColor) {
    fontColorChanged_ = true;
  }
}

void TFormatForm::WatchNumber(QSpinBox* box, int startValue) {
  box->installEventFilter(new TFormatDialogClickStart(box, [this, box, startValue] {
    // Only a box still marked as mixed gets the starting value; a value already shown is not
    // replaced by clicking into it.
    if (loading_ || !box->property("kyMixed").toBool()) return;
    SetMixed(box, false);
    // Thickness starts at the selection's lower limit but at no less than 1: a limit of 3 gives 3,
    // a limit of 0 gives 1.
    box->setValue(box == Thickness ? std::max(loaded_.ThicknessLowerLimit, 1) : startValue);
    // setValue emits nothing when the number stays the same, so the mark cannot be left to the
    // valueChanged handler.
    box->setProperty("kyModified", true);
  }));
  connect(box, &QSpinBox::valueChanged, this, [this, box] {
    // Load sets these boxes too; without this test loaded values would be marked as user edits.
    if (loading_) return;
    SetMixed(box, false);
    box->setProperty("kyModified", true);
  });
}

void TFormatForm::WatchNumber(QDoubleSpinBox* box, double startValue) {
  box->installEventFilter(new TFormatDialogClickStart(box, [this, box, startValue] {
    if (loading_ || !box->property("kyMixed").toBool()) return;
    SetMixed(box, false);
    box->setValue(startValue);
    // A mixed size already shows 10, which is also its starting value, so no signal comes and only
    // this line records the edit.
    box->setProperty("kyModified", true);
  }));
  connect(box, &QDoubleSpinBox::valueChanged, this, [this, box] {
    if (loading_) return;
    SetMixed(box, false);
    box->setProperty("kyModified", true);
  });
}

// ---- Loading ----

void TFormatForm::Load() {
  loading_ = true;
  // The loaded values are kept in the form because the field lists, the thickness limit and Edits
  // use them later.
  loaded_ = LoadFormatSelection(window_);
  const TFormatSelectionValues& v = loaded_;
  NumSelected->setText(QString::number(v.Count).rightJustified(5, ' '));

  ObjectField->setEnabled(v.FieldEnabled);
  cbObjectType->clear();
  for (const TFormatFieldType& type : v.FieldTypes) cbObjectType->addItem(QString::fromStdU16String(type.Name));
  // A combo selects its first item when it is filled, so the choice is cleared to avoid suggesting
  // a type nobody picked.
  cbObjectType->setCurrentIndex(-1);
  // With fewer than two types there is nothing to choose. A single type is selected at once, and
  // its fields are loaded by a direct call because no activated signal comes from code.
  if (cbObjectType->count() < 2) {
    cbObjectType->setEnabled(false);
    if (cbObjectType->count() == 1) {
      cbObjectType->setCurrentIndex(0);
      ObjectTypeChosen();
    }
  }

  // Fills a number box. A property counts as mixed only when it applies to the selection but has
  // no common value; one that does not apply is merely disabled. The reset comes last so that it
  // records the value just set.
  auto number = [](auto* box, const auto& shown, auto mixedValue) {
    box->setEnabled(shown.Enabled);
    box->setValue(shown.Value ? static_cast<double>(*shown.Value) : static_cast<double>(mixedValue));
    SetMixed(box, shown.Enabled && !shown.Value);
    FormatDialogReset(box);
  };
  // Offers the third state only for a mixed value. One that does not apply is shown unchecked and
  // disabled.
  auto check = [](QCheckBox* box, const TFormatShown<bool>& shown) {
    box->setEnabled(shown.Enabled);
    box->setTristate(shown.Enabled && !shown.Value);
    if (shown.Value)
      box->setChecked(*shown.Value);
    else
      box->setCheckState(shown.Enabled ? Qt::PartiallyChecked : Qt::Unchecked);
  };
  // The caller turns the stored code into an index; without a common value no entry is selected.
  auto choice = [](QComboBox* box, const TFormatShown<std::int32_t>& shown, int index) {
    box->setEnabled(shown.Enabled);
    box->setCurrentIndex(shown.Value ? index : -1);
    SetMixed(box, shown.Enabled && !shown.Value);
  };

  number(TotalDigits, v.TotalDigits, 0);
  number(DecimalPlaces, v.DecimalPlaces, 0);
  Prefix->setEnabled(v.Prefix.Enabled);
  if (v.Prefix.Value) Prefix->setText(QString::fromStdU16String(*v.Prefix.Value));
  SetMixed(Prefix, v.Prefix.Enabled && !v.Prefix.Value);
  check(IncludeSuffixCB, v.IncludeSuffix);
  number(RotationAngle, v.RotationAngle, 0);

  Thickness->setMinimum(0);
  number(Thickness, v.Thickness, 0);
  ShowColour(LineColor, v.LineColor);
  ShowColour(LineColor2, v.LineColor2);
  choice(Dashed, v.LineStyle, v.LineStyle.Value ? *v.LineStyle.Value : -1);

  UseBackgroundFill->setEnabled(v.Fill.Enabled);
  FillColor->setEnabled(v.Fill.Enabled);
  // Three cases follow from the common fill: 0 or more is a colour and ticks the box, a negative
  // value clears it, and no common value leaves it partly checked.
  if (v.Fill.Value && *v.Fill.Value >= 0) {
    UseBackgroundFill->setChecked(true);
    ShowColour(FillColor, v.Fill);
    lastFillColour_ = *v.Fill.Value;
  } else {
    UseBackgroundFill->setTristate(v.Fill.Enabled && !v.Fill.Value);
    UseBackgroundFill->setCheckState(v.Fill.Enabled && !v.Fill.Value ? Qt::PartiallyChecked : Qt::Unchecked);
    // Shows white without touching lastFillColour_, which stays the colour used if the fill is
    // ticked afterwards.
    ShowColour(FillColor, TFormatShown<std::int32_t>{v.Fill.Enabled, std::nullopt});
  }
  // Turns the level into the list index: level 1 gives 0 and level -2 gives 3. Edits uses the same
  // formula for the way back.
  choice(StackLevel, v.StackLevel, v.StackLevel.Value ? 1 - *v.StackLevel.Value : -1);

  cblayers->setEnabled(v.Layer.Enabled);
  FillLayers(v.Layer.Value.value_or(std::string()));

  // The limits are held as factors and shown in percent, so 1.5 appears as 150.
  number(LowZoom, TFormatShown<double>{v.LowZoom.Enabled, v.LowZoom.Value ? std::optional<double>(*v.LowZoom.Value * 100) : std::nullopt}, 0);
  number(HighZoom, TFormatShown<double>{v.HighZoom.Enabled, v.HighZoom.Value ? std::optional<double>(*v.HighZoom.Value * 100) : std::nullopt}, 9999);
  // The layout has made the group box the parent of both limits, so this greys the whole group,
  // with its labels, when neither limit applies.
  LowZoom->parentWidget()->setEnabled(v.LowZoom.Enabled || v.HighZoom.Enabled);
  check(chkNoPan, v.NoPan);
  check(chkNoZoom, v.NoZoom);

  number(DisplaySize, v.Size, 10);
  number(DisplayWidth, v.Width, 10);
  choice(Orientation, v.Orientation, v.Orientation.Value ? *v.Orientation.Value - 1 : -1);
  comboShape->clear();
  for (const TFormatShapeChoice& shape : v.Shapes)
    comboShape->addItem(QString::fromStdU16String(GetBmcText("FORMAT", shape.CaptionKey)), shape.Code);
  comboShape->setEnabled(v.Shape.Enabled && !v.Shapes.empty());
  // findData answers -1 for a code that is not among the offered shapes, which leaves nothing
  // selected.
  comboShape->setCurrentIndex(v.Shape.Value ? comboShape->findData(*v.Shape.Value) : -1);
  check(Anchored, v.Anchored);
  check(chkImmobile, v.Immobile);

  // Font
  FontName->setEnabled(v.FontName.Enabled);
  FontNames->setEnabled(v.FontName.Enabled);
  FontNames->clear();
  if (v.FontName.Enabled) {
    FontNames->addItems(QFontDatabase::families());
    FontName->setText(v.FontName.Value ? Q(*v.FontName.Value) : QString());
    SetMixed(FontName, !v.FontName.Value);
  }
  // The shown text becomes the reference that later checks compare with and fall back to, even
  // when it is a placeholder or empty.
  lastFontName_ = FontName->text();
  FontSize->setEnabled(v.FontSizePoints.Enabled);
  FontSizes->setEnabled(v.FontSizePoints.Enabled);
  if (v.FontSizePoints.Enabled) {
    FontSize->setText(v.FontSizePoints.Value ? QString::number(*v.FontSizePoints.Value) : QString());
    SetMixed(FontSize, !v.FontSizePoints.Value);
  }
  lastFontSize_ = FontSize->text();
  Effects->setEnabled(v.StylesEnabled);
  const std::pair<QCheckBox*, std::uint8_t> styles[] = {
      {Bold, KyFontBold}, {Italic, KyFontItalic}, {Underline, KyFontUnderline}, {Strikeout, KyFontStrikeout}};
  for (const auto& [box, bit] : styles) {
    // A bit in the mask means that the objects agree on that style. With the bold bit set in both
    // mask and Style, Bold is checked; with it missing from the mask, Bold is partly checked while
    // styles are enabled.
    const bool equal = (v.StyleEqualMask & bit) != 0;
    box->setTristate(v.StylesEnabled && !equal);
    box->setCheckState(!equal && v.StylesEnabled ? Qt::PartiallyChecked
                                                 : ((v.Style & bit) != 0 ? Qt::Checked : Qt::Unchecked));
  }
  ShowColour(FontColor, v.FontColor);
  const bool anyFont = v.FontName.Enabled || v.FontSizePoints.Enabled || v.StylesEnabled || v.FontColor.Enabled;
  Preview->setVisible(anyFont);
  MakeDefault->setEnabled(anyFont);

  // The flags are cleared after the controls are filled and before loading ends, so the dialog
  // starts with no recorded edits.
  lineColorChanged_ = lineColor2Changed_ = lineStyleChanged_ = fillChanged_ = stackChanged_ = false;
  orientationChanged_ = shapeChanged_ = anchoredChanged_ = noPanChanged_ = noZoomChanged_ = false;
  immobileChanged_ = fontNameChanged_ = fontColorChanged_ = fontSizeChanged_ = layerChanged_ = false;
  prefixChanged_ = suffixChanged_ = fieldChanged_ = false;
  styleClicked_ = 0;
  loading_ = false;
}

void TFormatForm::FillLayers(const std::string& select) {
  FillLayerCombo(*cblayers, window_, select);
  // No common layer: nothing selected.
  if (select.empty()) cblayers->setCurrentIndex(-1);
}

void TFormatForm::ObjectTypeChosen() {
  const int index = cbObjectType->currentIndex();
  cbFieldType->clear();
  // The list index is also the index into the loaded types; with no choice the field list stays
  // empty.
  if (index < 0 || index >= static_cast<int>(loaded_.FieldTypes.size())) return;
  // Taken by reference, since the captions are loaded into the kept entry and read from there just
  // below.
  TFormatFieldType& type = loaded_.FieldTypes[static_cast<std::size_t>(index)];
  LoadFormatFieldCaptions(window_, type);
  for (const std::u16string& caption : type.Captions) cbFieldType->addItem(QString::fromStdU16String(caption));
  // The field the objects share is preselected; without one, or when its caption is not in the
  // list, nothing is.
  cbFieldType->setCurrentIndex(type.Common.empty() ? -1 : cbFieldType->findText(QString::fromStdU16String(type.Common)));
  // A freshly filled list has no field picked by the user, so an earlier pick for another type no
  // longer counts.
  fieldChanged_ = false;
}

void TFormatForm::AddLayer(const std::string& name) {
  if (name.empty()) return;
  // An existing name gives a message but no new layer; the steps below then select the layer that
  // already has it.
  if (window_.Layers().FindLayerByName(name)) {
    KyMessageBox(GetMsgText("Format", "KYS_Msg_LayerAlreadyExists"), u"");
  } else {
    auto layer = TScreenLayer::NewPlain(name, &window_);
    // The window takes over the layer at once, so it stays there even if the dialog is cancelled.
    window_.Layers().Add(std::move(layer));
  }
  const TScreenLayer* found = window_.Layers().FindLayerByName(name);
  FillLayers(found ? found->Name : name);
  bool measuring = false;
  // When a selected object lies on a measurement layer, the new layer is shown but not marked as a
  // change, so OK does not move the selection to it.
  window_.Selection().ForEach([&](const TScreenObject* o) {
    if (const TScreenLayer* l = o->GetLayer(0); l && l->IsMeasurementLayer()) measuring = true;
  });
  if (!measuring) layerChanged_ = true;
}

// ---- Fonts ----

bool TFormatForm::CheckFontName() {
  const QString name = FontName->text();
  // An unchanged text passes without a look at the list, so a loaded font that is not installed,
  // or the placeholder, raises no warning when the focus leaves.
  if (name == lastFontName_) return true;
  if (FontNames->findItems(name, Qt::MatchExactly).isEmpty()) {
    FormatDialogWarn("KYS_Msg_InvalidFontName");
    // A refused name gives way to the last accepted one, which keeps the box and lastFontName_
    // equal.
    FontName->setText(lastFontName_);
    return false;
  }
  lastFontName_ = name;
  fontNameChanged_ = true;
  SetMixed(FontName, false);
  return true;
}

bool TFormatForm::CheckFontSize() {
  const QString text = FontSize->text().trimmed();
  const auto size = ParseFontSizeText(text.toStdString());
  if (!size) {
    // An emptied box goes back to the last size without a warning; only text that is not a size is
    // reported.
    if (!text.isEmpty()) FormatDialogWarn("KYS_Msg_InvalidIntegerFontSize");
    FontSize->setText(lastFontSize_);
    return false;
  }
  FontSize->setText(text);
  if (text != lastFontSize_) {
    fontSizeChanged_ = true;
    SetMixed(FontSize, false);
  }
  // Stored after the comparison above, which needs the earlier text to tell whether the size
  // changed.
  lastFontSize_ = text;
  return true;
}

bool TFormatForm::MakeFontDefault() {
  // The name and the size must both be usable before anything is stored, so a mixed font with
  // empty boxes cannot become the default.
  if (FontNames->findItems(FontName->text(), Qt::MatchExactly).isEmpty()) {
    FormatDialogWarn("KYS_Msg_InvalidFontName");
    return false;
  }
  const auto size = ParseFontSizeText(FontSize->text().toStdString());
  if (!size) {
    FormatDialogWarn("KYS_Msg_InvalidIntegerFontSize");
    return false;
  }
  const std::uint8_t style = CheckedStyles();
  const int pixels = PointsToPixels(*size);
  const std::string name = FontName->text().toStdString();
  // The default goes straight into the window and does not wait for OK; cancelling the dialog
  // later does not take it back.
  if (auto* form = dynamic_cast<TKyForm*>(&window_)) {
    form->SetDefaultFont(pixels, style, ColourOf(FontColor), name);
  } else {
    // Here the height is kept without a sign in 16 bits, while the form branch passes the signed
    // number on.
    window_.DefaultFontSize = static_cast<std::uint16_t>(std::abs(pixels));
    window_.DefaultFontStyle = style;
    window_.DefaultFontColor = ColourOf(FontColor);
    window_.DefaultFontName = name;
  }
  KyMessageBox(GetMsgText("Format", "KYS_Msg_NoteFontSizes:1") + u"\n" + GetMsgText("Format", "KYS_Msg_NoteFontSizes:2"),
               u"");
  return true;
}

std::uint8_t TFormatForm::CheckedStyles() const {
  std::uint8_t style = 0;
  // A partly checked style counts as off here, so the result alone cannot tell mixed from off;
  // Edits sends the clicked bits along for that reason.
  if (Bold->checkState() == Qt::Checked) style |= KyFontBold;
  if (Italic->checkState() == Qt::Checked) style |= KyFontItalic;
  if (Underline->checkState() == Qt::Checked) style |= KyFontUnderline;
  if (Strikeout->checkState() == Qt::Checked) style |= KyFontStrikeout;
  return style;
}

void TFormatForm::RefreshPreview() {
  Preview->clear();
  const QString name = FontName->text();
  // With a mixed, placeholder or uninstalled font the preview stays blank, since Qt would
  // otherwise show a substitute font.
  if (FontNames->findItems(name, Qt::MatchExactly).isEmpty()) return;
  const QString sizeText = FontSize->text().trimmed();
  // Used while the size box still holds its placeholder; any other text that is not a size leaves
  // the preview blank.
  int points = 14;
  if (sizeText != Q(kFormatDialogPlaceholderSize)) {
    const auto size = ParseFontSizeText(sizeText.toStdString());
    if (!size) return;
    points = *size;
  }
  const double shown = points * window_.Zoom;
  // The preview follows the diagram's zoom: 12 points at zoom 0.5 are drawn as 6, but at 0.25 they
  // come to 3, which is below the limit, and nothing is drawn.
  if (shown < 4.5) return;
  QFont font(name);
  font.setPointSize(static_cast<int>(std::lround(shown)));
  font.setBold(Bold->checkState() == Qt::Checked);
  font.setItalic(Italic->checkState() == Qt::Checked);
  font.setUnderline(Underline->checkState() == Qt::Checked);
  font.setStrikeOut(Strikeout->checkState() == Qt::Checked);
  Preview->setFont(font);
  const std::int32_t colour = ColourOf(FontColor);
  QPalette palette = Preview->palette();
  // White would hardly show on a light label, so it is drawn black; this also covers a mixed
  // colour, which is kept as white.
  palette.setColor(QPalette::WindowText, colour == 0xFFFFFF ? QColor(Qt::black) : TKyQtCanvas::ToQColor(colour));
  Preview->setPalette(palette);
  Preview->setText(Q("AaBbCcDd"));
}

// ---- Applying ----

TFormatSelectionEdits TFormatForm::Edits() const {
  TFormatSelectionEdits e;
  if (TotalDigits->isEnabled() && FormatDialogModified(TotalDigits)) e.TotalDigits = TotalDigits->value();
  if (DecimalPlaces->isEnabled() && FormatDialogModified(DecimalPlaces)) e.DecimalPlaces = DecimalPlaces->value();
  if (prefixChanged_) e.Prefix = Prefix->text().toStdU16String();
  if (suffixChanged_) e.IncludeSuffix = IncludeSuffixCB->checkState() == Qt::Checked;
  if (RotationAngle->isEnabled() && FormatDialogModified(RotationAngle)) e.RotationAngle = RotationAngle->value();
  if (Thickness->isEnabled() && FormatDialogModified(Thickness)) e.Thickness = Thickness->value();
  // The index test keeps out a combo without a selection, where -1 would be sent as a style.
  if (lineStyleChanged_ && Dashed->currentIndex() >= 0) e.LineStyle = Dashed->currentIndex();
  if (lineColorChanged_) e.LineColor = ColourOf(LineColor);
  if (lineColor2Changed_) e.LineColor2 = ColourOf(LineColor2);
  // One number carries both parts of the fill: the last colour when it is on, -1 when it is off.
  if (fillChanged_) e.Fill = UseBackgroundFill->checkState() == Qt::Checked ? lastFillColour_ : -1;
  if (stackChanged_ && StackLevel->currentIndex() >= 0) e.StackLevel = 1 - StackLevel->currentIndex();
  // The limits go out in percent as shown, not turned back into factors here.
  if (LowZoom->isEnabled() && FormatDialogModified(LowZoom)) e.LowZoomShown = LowZoom->value();
  if (HighZoom->isEnabled() && FormatDialogModified(HighZoom)) e.HighZoomShown = HighZoom->value();
  if (noPanChanged_) e.NoPan = chkNoPan->checkState() == Qt::Checked;
  if (noZoomChanged_) e.NoZoom = chkNoZoom->checkState() == Qt::Checked;
  if (DisplaySize->isEnabled() && FormatDialogModified(DisplaySize)) e.Size = DisplaySize->value();
  if (DisplayWidth->isEnabled() && FormatDialogModified(DisplayWidth)) e.Width = DisplayWidth->value();
  if (orientationChanged_ && Orientation->currentIndex() >= 0) e.Orientation = Orientation->currentIndex() + 1;
  if (shapeChanged_ && comboShape->currentIndex() >= 0) e.ShapeCode = comboShape->currentData().toInt();
  if (anchoredChanged_) e.Anchored = Anchored->checkState() == Qt::Checked;
  if (layerChanged_ && cblayers->currentIndex() >= 0) e.Layer = cblayers->currentText().toStdString();
  if (immobileChanged_) e.Immobile = chkImmobile->checkState() == Qt::Checked;
  const int type = cbObjectType->currentIndex();
  // A field needs its class as well as its caption, so both are sent only when the type and the
  // field are really selected.
  if (fieldChanged_ && type >= 0 && type < static_cast<int>(loaded_.FieldTypes.size()) && cbFieldType->currentIndex() >= 0) {
    e.FieldClass = loaded_.FieldTypes[static_cast<std::size_t>(type)].Class;
    e.FieldCaption = cbFieldType->currentText().toStdU16String();
  }
  if (FontName->isEnabled() && fontNameChanged_) e.FontName = FontName->text().toStdString();
  // The flag is set only for a size that was parsed or picked from the list, so the fallback of 0
  // is not expected to be used.
  if (FontSize->isEnabled() && fontSizeChanged_)
    e.FontSizePoints = ParseFontSizeText(FontSize->text().toStdString()).value_or(0);
  if (Effects->isEnabled() && styleClicked_ != 0) {
    e.FontStyle = CheckedStyles();
    // Names the style bits the user touched, so that unclicked mixed styles can be told from
    // styles switched off.
    e.FontStyleClicked = styleClicked_;
  }
  if (FontColor->isEnabled() && fontColorChanged_) e.FontColor = ColourOf(FontColor);
  return e;
}

bool TFormatForm::Apply() { return ApplyFormatSelection(window_, Edits()); }

bool ShowFormatMultipleObjects(TNWin& window, QWidget* owner, int pageIndex, const std::function<int(QDialog&)>& run) {
  TFormatForm form(owner, window);
  // An index outside the tabs, such as -1, keeps the page remembered from last time. A valid one
  // is recorded as the last page, because the tab handler is already connected.
  if (pageIndex >= 0 && pageIndex < form.Pages->count()) form.Pages->setCurrentIndex(pageIndex);
  // A caller can supply its own way of running the dialog; its result is judged like that of exec.
  const bool ok = (run ? run(form) : form.exec()) == QDialog::Accepted;
  if (ok) form.Apply();
  // Runs after Cancel as well, because new layers and the default font change the window while the
  // dialog is still open.
  window.RequestRepaint();
  return ok;
}

}  // namespace ky
