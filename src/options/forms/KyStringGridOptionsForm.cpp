/*
 * Lets the user edit the list display options on a page that runs as a dialog or embedded in a
 * panel. The constructor builds the controls and fills them from LoadListDisplayOptions through
 * ShowState; State reads them back into a record, and Apply hands that record to
 * ApplyListDisplayOptions. Until Apply runs, edits live in the page alone. Colours and the font
 * have no control that can hold their exact value, so boxes_ and the font members carry them
 * between ShowState and State. Two free functions convert between the stored colour numbers and
 * QColor, and another supplies the system font list.
 */
#include "options/forms/KyStringGridOptionsForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "ui/forms/PanelPlacement.h"
#include "options/CaseInfoOptions.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Fonts and colours of the platform

void InstallSystemFontList() {
  // The application font needs a running QApplication, so this must be called after that object
  // has been constructed.
  std::vector<std::string> families;
  for (const QString& family : QFontDatabase::families()) families.push_back(family.toStdString());
  SetSystemFontList(std::move(families), QApplication::font().family().toStdString());
}

// A colour number holds red in its lowest byte, then green, then blue: 255 is pure red and
// 16711680 (0xFF0000) is pure blue. A top byte of 0xFF marks a system colour instead, with its
// index in the lowest byte; -16777201 is 0xFF00000F, index 15, and gives the palette's button
// colour.
QColor KyColourToQColor(std::int32_t colour) {
  // Masks and shifts work on the unsigned value because system colours are negative as signed
  // numbers.
  const auto value = static_cast<std::uint32_t>(colour);
  if ((value & 0xFF000000u) == 0xFF000000u) {
    // System colours by their index: the palette's roles that stand for them.
    const QPalette palette = QApplication::palette();
    switch (value & 0xFFu) {
      case 3:  // inactive caption
        return palette.color(QPalette::Inactive, QPalette::Highlight);
      case 15:  // button face
        return palette.color(QPalette::Button);
      case 19:  // inactive caption text
        return palette.color(QPalette::Inactive, QPalette::HighlightedText);
      default:
        return palette.color(QPalette::Window);
    }
  }
  // Any top byte other than 0xFF is ignored here.
  return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                static_cast<int>((value >> 16) & 0xFFu));
}

// Packs red, green and blue in the order that KyColourToQColor unpacks: red 255, green 128, blue 0
// gives 255 + 128 * 256 = 33023. Alpha is dropped and the top byte stays 0, so the result is a
// plain colour even when the QColor came from a system colour.
std::int32_t QColorToKyColour(const QColor& colour) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(colour.red()) |
                                   (static_cast<std::uint32_t>(colour.green()) << 8) |
                                   (static_cast<std::uint32_t>(colour.blue()) << 16));
}

namespace {

// Button ids count from 0 in caption order, and State stores the checked id as the option's index.
// Reordering the captions or inserting one in front would therefore change what a stored index
// means. The group and its buttons belong to parent.
QButtonGroup* RadioGroup(QWidget* parent, QLayout* layout, const char* name,
                         std::initializer_list<const char*> captions) {
  auto* group = new QButtonGroup(parent);
  group->setObjectName(QString::fromLatin1(name));
  int id = 0;
  for (const char* caption : captions) {
    auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
    layout->addWidget(button);
    group->addButton(button, id++);
  }
  return group;
}

// An id without a button leaves the selection as it was, for example 3 in a group of three whose
// ids are 0 to 2.
void Check(QButtonGroup* group, int id) {
  if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The page

TTfrmKyStringGridOptions::TTfrmKyStringGridOptions(QWidget* owner, TKyCaseInfoOptions* options)
    : TRootDialogNonKyForm(owner), options_(options) {
  setWindowTitle(QStringLiteral("List Display Options"));
  setObjectName(QStringLiteral("TTfrmKyStringGridOptions"));
  // Both choosers are held as members and called through them. An empty result means the user
  // cancelled, and the callers then keep the current value.
  colourChooser_ = [this](std::int32_t current) -> std::optional<std::int32_t> {
    const QColor chosen = QColorDialog::getColor(KyColourToQColor(current), this);
    if (!chosen.isValid()) return std::nullopt;
    return QColorToKyColour(chosen);
  };
  fontChooser_ = [this](const QFont& current) -> std::optional<QFont> {
    bool ok = false;
    // getFont also returns a font when the user cancels, so ok is what tells the two outcomes
    // apart.
    const QFont chosen = QFontDialog::getFont(&ok, current, this);
    if (!ok) return std::nullopt;
    return chosen;
  };

  auto* layout = new QVBoxLayout(this);
  disableCaseRefresh_ = CheckBox(this, "DisableCaseRefresh", "Disable Auto Refresh");
  layout->addWidget(disableCaseRefresh_);

  // Colours.
  auto* colours = new QGroupBox(this);
  auto* grid = new QGridLayout(colours);
  // AddColourRow overwrites this pointer with the row's new button, so each button has to be named
  // before the next row is added.
  QPushButton* change = nullptr;
  enterColor_ = AddColourRow(colours, grid, 0, "EnterColor", "Enterable Field", &change);
  change->setObjectName(QStringLiteral("btnChangeEnter"));
  toggleColor_ = AddColourRow(colours, grid, 1, "ToggleColor", "Toggleable Field", &change);
  change->setObjectName(QStringLiteral("btnChangeToggle"));
  limitColor_ =
      AddColourRow(colours, grid, 2, "LimitColor", "At or Exceeding Limit Field", &change);
  change->setObjectName(QStringLiteral("btnChangeLimit"));
  notUsedColor_ =
      AddColourRow(colours, grid, 3, "edNotUsedColor", "Field not presently used", &change);
  change->setObjectName(QStringLiteral("btnChangeNotUsed"));
  normalColor_ = AddColourRow(colours, grid, 4, "NormalColor", "Normal Field", &change);
  change->setObjectName(QStringLiteral("btnChangeNormal"));
  specialExternalColor_ = AddColourRow(colours, grid, 5, "SpecialExternalColor",
                                       "Special External Field", &change);
  change->setObjectName(QStringLiteral("btnChangeSpecialExternal"));
  backgroundColor_ = AddColourRow(colours, grid, 6, "edBackgroundColor", "Background", &change);
  change->setObjectName(QStringLiteral("btnChangeBackground"));
  headingBackgroundColor_ = AddColourRow(colours, grid, 7, "edHeadingBackgroundColor",
                                         "Heading Background", &change);
  change->setObjectName(QStringLiteral("btnChangeHeadingBackground"));
  dataFillColor_ =
      AddColourRow(colours, grid, 8, "edDataFillColor", "Data Fill Background Color", &change);
  change->setObjectName(QStringLiteral("btnChangeDataFill"));
  btnChangeDataFill_ = change;
  grid->addWidget(new QLabel(QStringLiteral("Set Case Info Factory Default Colors"), colours), 9,
                  0);
  btnLightColors_ = Button(colours, "btnLightColors", "Light Colors");
  btnDarkColors_ = Button(colours, "btnDarkColors", "Dark Colors");
  grid->addWidget(btnLightColors_, 9, 1);
  grid->addWidget(btnDarkColors_, 9, 2);
  layout->addWidget(colours);

  auto* highlight = new QGroupBox(QStringLiteral("Highlight Selected Objects"), this);
  auto* highlightLayout = new QHBoxLayout(highlight);
  chkHighlightSelected_ =
      CheckBox(highlight, "chkHighlightSelected", "Highlight Objects with Selected? = YES");
  highlightLayout->addWidget(chkHighlightSelected_);
  auto* highlightGrid = new QGridLayout;
  // The empty label leaves the first grid column free, as the check box beside the grid already
  // serves as the caption.
  highlightSelectedColor_ = AddColourRow(highlight, highlightGrid, 0, "edHighlightSelectedColor",
                                         "", &btnChangeHighlightSelected_);
  btnChangeHighlightSelected_->setObjectName(QStringLiteral("btnChangeHighlightSelectedColor"));
  highlightLayout->addLayout(highlightGrid);
  layout->addWidget(highlight);

  // Row height and font.
  auto* sizes = new QHBoxLayout;
  sizes->addWidget(new QLabel(QStringLiteral("Default Row Height"), this));
  rowHeight_ = new TKyLongUpDownEdit(this);
  rowHeight_->setObjectName(QStringLiteral("RowHeight"));
  rowHeight_->SetMinValue(2);
  rowHeight_->SetMaxValue(1024);
  rowHeight_->SetIncrement(1);
  sizes->addWidget(rowHeight_);
  defaultFont_ = Button(this, "DefaultFont", "View/Modify Default Font");
  sizes->addWidget(defaultFont_);
  layout->addLayout(sizes);

  auto* copy = new QGroupBox(QStringLiteral("Copy/Send Options"), this);
  copy->setObjectName(QStringLiteral("gbCopyOptions"));
  auto* copyLayout = new QVBoxLayout(copy);
  cbIncludeObjectName_ = CheckBox(copy, "cbIncludeObjectName", "Include Object Name");
  cbIncludeColumnHeadings_ = CheckBox(copy, "cbIncludeColumnHeadings", "Include Column Headings");
  copyLayout->addWidget(cbIncludeObjectName_);
  copyLayout->addWidget(cbIncludeColumnHeadings_);
  layout->addWidget(copy);

  auto* headings = new QGroupBox(QStringLiteral("Column Heading Options"), this);
  headings->setObjectName(QStringLiteral("gbHeadOpts"));
  auto* headingsLayout = new QVBoxLayout(headings);
  auto* headingKind = new QGroupBox(QStringLiteral("Column Headings"), headings);
  auto* headingKindLayout = new QVBoxLayout(headingKind);
  rgColumnHeadings_ = RadioGroup(headingKind, headingKindLayout, "rgColumnHeadings",
                                 {"Normal Headings", "Use Variable Names"});
  headingsLayout->addWidget(headingKind);
  auto* keyRow = new QHBoxLayout;
  cbHighlightKeyFields_ = CheckBox(headings, "cbHighlightKeyFields", "Highlight Key and Required");
  lblFieldColumnHeadings_ = new QLabel(QStringLiteral("Field Column Headings"), headings);
  lblFieldColumnHeadings_->setObjectName(QStringLiteral("lblFieldColumnHeadings"));
  // A QLabel has no clicked signal; the event filter makes a click on this text toggle the check
  // box next to it.
  lblFieldColumnHeadings_->installEventFilter(this);
  keyRow->addWidget(cbHighlightKeyFields_);
  keyRow->addWidget(lblFieldColumnHeadings_);
  headingsLayout->addLayout(keyRow);
  cbWordWrap_ = CheckBox(headings, "cbWordWrap", "Use Word Wrap");
  cbShowHeaderHints_ = CheckBox(headings, "cbShowHeaderHints", "Show Header Hints");
  headingsLayout->addWidget(cbWordWrap_);
  headingsLayout->addWidget(cbShowHeaderHints_);
  layout->addWidget(headings);

  auto* save = new QGroupBox(QStringLiteral("Save As Auxiliary File Data Format"), this);
  auto* saveLayout = new QHBoxLayout(save);
  rgSaveToAuxDataFormat_ = RadioGroup(save, saveLayout, "rgSaveToAuxDataFormat",
                                      {"AUX (space)", "AUX (comma)"});
  layout->addWidget(save);
  auto* keys = new QGroupBox(QStringLiteral("Key Fields to Use in Subdata Sections"), this);
  auto* keysLayout = new QHBoxLayout(keys);
  rgSubdataKeyFields_ =
      RadioGroup(keys, keysLayout, "rgSubdataKeyFields", {"Primary", "Secondary", "Label"});
  layout->addWidget(keys);
  cbShowGridLines_ = CheckBox(this, "cbShowGridLines", "Show Grid Lines");
  layout->addWidget(cbShowGridLines_);
  btnCaseInfoFactoryDefault_ = Button(this, "btnCaseInfoFactoryDefault", "Set Factory Defaults");
  layout->addWidget(btnCaseInfoFactoryDefault_);

  // The three buttons share one widget so that EmbedInto can hide them together.
  buttonRow_ = new QWidget(this);
  auto* buttons = new QHBoxLayout(buttonRow_);
  buttons->addStretch(1);
  btnOK_ = Button(buttonRow_, "btnOK", "OK");
  btnOK_->setDefault(true);
  btnCancel_ = Button(buttonRow_, "btnCancel", "Cancel");
  btnSave_ = Button(buttonRow_, "btnSave", "Save");
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnCancel_);
  buttons->addWidget(btnSave_);
  layout->addWidget(buttonRow_);

  // The buttons.
  connect(btnLightColors_, &QPushButton::clicked, this, [this] {
    // Starting from the page's current state keeps unsaved edits. ShowColours then updates just
    // the nine colours of the grid, so the highlight colour and the other controls stay as they
    // are, and nothing is stored yet.
    TListDisplayOptionsState state = State();
    SetLightColors(state);
    ShowColours(state);
  });
  connect(btnDarkColors_, &QPushButton::clicked, this, [this] {
    TListDisplayOptionsState state = State();
    SetDarkColors(state);
    ShowColours(state);
  });
  connect(btnCaseInfoFactoryDefault_, &QPushButton::clicked, this, [this] {
    // The record is read from the page first, so whatever the defaults function leaves alone
    // returns to the page unchanged when ShowState writes everything back.
    TListDisplayOptionsState state = State();
    SetNonColourFactoryDefaults(state);
    ShowState(state);
  });
  connect(defaultFont_, &QPushButton::clicked, this, [this] { ChooseFont(); });
  // OK stores and closes, while Save stores and leaves the page open. Cancel stores nothing, but
  // it does not undo an earlier Save either.
  connect(btnOK_, &QPushButton::clicked, this, [this] {
    Apply();
    accept();
  });
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSave_, &QPushButton::clicked, this, [this] { Apply(); });

  // This comes last because ShowState writes to nearly every control created above.
  ShowState(LoadListDisplayOptions());
}

TTfrmKyStringGridOptions::~TTfrmKyStringGridOptions() = default;

// Builds one colour row and enters its box in boxes_, which SetBoxColour, BoxColour, showEvent and
// eventFilter all rely on; a box created elsewhere would not keep its colour. The row's button is
// returned through change, which must not be null.
QLineEdit* TTfrmKyStringGridOptions::AddColourRow(QWidget* parent, QGridLayout* grid, int row,
                                                  const char* name, const char* label,
                                                  QPushButton** change) {
  if (label[0] != '\0') grid->addWidget(new QLabel(QString::fromUtf8(label), parent), row, 0);
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(true);
  box->setCursor(Qt::PointingHandCursor);
  box->setFixedWidth(48);
  // With the filter a click on the box itself opens the chooser, just as the button does.
  box->installEventFilter(this);
  grid->addWidget(box, row, 1);
  auto* button = new QPushButton(QStringLiteral("Change"), parent);
  grid->addWidget(button, row, 2);
  *change = button;
  // The 0 is a placeholder until ShowState sets the real colour.
  boxes_.emplace_back(box, 0);
  connect(button, &QPushButton::clicked, this, [this, box] { ChangeColour(box); });
  return box;
}

// The number goes into boxes_ and the widget gets just its visible RGB form. Reading the colour
// back from the widget would turn a system colour into a fixed one: -16777201 is painted in the
// palette's button colour, yet State still returns -16777201.
void TTfrmKyStringGridOptions::SetBoxColour(QLineEdit* box, std::int32_t colour) {
  for (auto& [b, c] : boxes_)
    if (b == box) c = colour;
  // A style sheet, so that the base form's colouring of read-only edits leaves it alone.
  box->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }")
                         .arg(KyColourToQColor(colour).name()));
}

// Returns the number exactly as SetBoxColour received it. A box that is not in boxes_ yields 0,
// which is black.
std::int32_t TTfrmKyStringGridOptions::BoxColour(const QLineEdit* box) const {
  for (const auto& [b, c] : boxes_)
    if (b == box) return c;
  return 0;
}

// Covers the nine colours of the grid but not the highlight colour, which ShowState sets itself.
// The light and dark buttons depend on this split.
void TTfrmKyStringGridOptions::ShowColours(const TListDisplayOptionsState& s) {
  SetBoxColour(enterColor_, s.EnterColor);
  SetBoxColour(toggleColor_, s.ToggleColor);
  SetBoxColour(limitColor_, s.LimitColor);
  SetBoxColour(notUsedColor_, s.NotUsedColor);
  SetBoxColour(normalColor_, s.NormalColor);
  SetBoxColour(specialExternalColor_, s.SpecialExternalColor);
  SetBoxColour(backgroundColor_, s.BackgroundColor);
  SetBoxColour(headingBackgroundColor_, s.HeadingBackgroundColor);
  SetBoxColour(dataFillColor_, s.DataFillColor);
}

// Counterpart of State: an option added to the page must be handled in both, or it will be lost
// between loading and applying.
void TTfrmKyStringGridOptions::ShowState(const TListDisplayOptionsState& s) {
  ShowColours(s);
  SetBoxColour(highlightSelectedColor_, s.HighlightSelectedColor);
  chkHighlightSelected_->setChecked(s.HighlightSelected);
  // The font has no control showing it, so these members hold it until State or DialogFont reads
  // them.
  fontName_ = s.FontName;
  fontStyles_ = s.FontStyles;
  fontHeight_ = s.FontHeight;
  rowHeight_->SetValue(s.RowHeight);
  // The value just shown is not an edit by the user, so the modified mark is cleared after it has
  // been set.
  rowHeight_->SetModified(false);
  cbIncludeObjectName_->setChecked(s.IncludeObjectName);
  cbIncludeColumnHeadings_->setChecked(s.IncludeColumnHeadings);
  // An index that matches no button leaves the previous choice in place, here and for the two
  // groups below.
  Check(rgColumnHeadings_, s.ColumnHeadingIndex);
  cbHighlightKeyFields_->setChecked(s.HighlightKeyFields);
  cbWordWrap_->setChecked(s.WordWrap);
  cbShowHeaderHints_->setChecked(s.ShowHeaderHints);
  cbShowGridLines_->setChecked(s.ShowGridLines);
  disableCaseRefresh_->setChecked(s.DisableCaseRefresh);
  Check(rgSaveToAuxDataFormat_, s.AuxFormatIndex);
  Check(rgSubdataKeyFields_, s.KeyFieldsIndex);
}

// Collects the whole page into a fresh record, including edits that have not been applied. It
// changes nothing, so the preset buttons can use it as their starting point as well as Apply.
TListDisplayOptionsState TTfrmKyStringGridOptions::State() const {
  TListDisplayOptionsState s;
  s.DisableCaseRefresh = disableCaseRefresh_->isChecked();
  s.EnterColor = BoxColour(enterColor_);
  s.ToggleColor = BoxColour(toggleColor_);
  s.LimitColor = BoxColour(limitColor_);
  s.NotUsedColor = BoxColour(notUsedColor_);
  s.NormalColor = BoxColour(normalColor_);
  s.SpecialExternalColor = BoxColour(specialExternalColor_);
  s.BackgroundColor = BoxColour(backgroundColor_);
  s.HeadingBackgroundColor = BoxColour(headingBackgroundColor_);
  s.DataFillColor = BoxColour(dataFillColor_);
  s.HighlightSelected = chkHighlightSelected_->isChecked();
  s.HighlightSelectedColor = BoxColour(highlightSelectedColor_);
  s.RowHeight = rowHeight_->Value();
  s.FontName = fontName_;
  s.FontStyles = fontStyles_;
  s.FontHeight = fontHeight_;
  s.IncludeObjectName = cbIncludeObjectName_->isChecked();
  s.IncludeColumnHeadings = cbIncludeColumnHeadings_->isChecked();
  // checkedId is -1 while no button is checked; max turns that into 0, the first choice. The same
  // holds for the other two groups.
  s.ColumnHeadingIndex = std::max(rgColumnHeadings_->checkedId(), 0);
  s.HighlightKeyFields = cbHighlightKeyFields_->isChecked();
  s.WordWrap = cbWordWrap_->isChecked();
  s.ShowHeaderHints = cbShowHeaderHints_->isChecked();
  s.ShowGridLines = cbShowGridLines_->isChecked();
  s.AuxFormatIndex = std::max(rgSaveToAuxDataFormat_->checkedId(), 0);
  s.KeyFieldsIndex = std::max(rgSubdataKeyFields_->checkedId(), 0);
  return s;
}

// Turns the stored name, style bits and height into the font the chooser opens with. A negative
// height is a size in pixels, so -13 becomes 13 pixels.
QFont TTfrmKyStringGridOptions::DialogFont() const {
  QFont font(QString::fromStdString(fontName_));
  // Qt accepts only pixel sizes above 0, hence the lower bound of 1.
  font.setPixelSize(std::max(1, -fontHeight_));
  font.setBold(fontStyles_ & KyFontBold);
  font.setItalic(fontStyles_ & KyFontItalic);
  font.setUnderline(fontStyles_ & KyFontUnderline);
  font.setStrikeOut(fontStyles_ & KyFontStrikeOut);
  return font;
}

// Both the row's button and a click on the box end here. Cancelling keeps the colour, and a chosen
// one reaches just the box and its entry in boxes_ until Apply runs.
void TTfrmKyStringGridOptions::ChangeColour(QLineEdit* box) {
  if (!colourChooser_) return;
  const std::optional<std::int32_t> chosen = colourChooser_(BoxColour(box));
  if (chosen) SetBoxColour(box, *chosen);
}

// Changes the three font members together or, on cancel, none of them.
void TTfrmKyStringGridOptions::ChooseFont() {
  if (!fontChooser_) return;
  const std::optional<QFont> chosen = fontChooser_(DialogFont());
  if (!chosen) return;
  fontName_ = chosen->family().toStdString();
  // Each style is a separate bit, so bold and underline together are the OR of their two flags;
  // DialogFont tests the same bits.
  fontStyles_ = static_cast<std::uint8_t>((chosen->bold() ? KyFontBold : 0) |
                                          (chosen->italic() ? KyFontItalic : 0) |
                                          (chosen->underline() ? KyFontUnderline : 0) |
                                          (chosen->strikeOut() ? KyFontStrikeOut : 0));
  // A QFont sized in points reports a pixel size of -1, so its point size is converted instead.
  // With 13 pixels the height is -13; with 9.75 points the size is rounded to 10 before
  // FontHeightFromPoints converts it.
  fontHeight_ = chosen->pixelSize() > 0
                    ? -chosen->pixelSize()
                    : FontHeightFromPoints(static_cast<int>(std::lround(chosen->pointSizeF())));
}

// Passes on every option of the page, changed or not, so values that were altered elsewhere since
// the page was filled are overwritten with the ones shown here.
void TTfrmKyStringGridOptions::Apply() { ApplyListDisplayOptions(State()); }

// Shows the page inside panel without its own OK, Cancel and Save. With those hidden, no control
// on the page stores the edits any more, so they take effect only when Apply is called from
// elsewhere.
void TTfrmKyStringGridOptions::EmbedInto(QWidget* panel) {
  DoNotSavePlacement = true;
  buttonRow_->hide();
  // The margins are dropped so that the page's contents start at its edges.
  layout()->setContentsMargins(0, 0, 0, 0);
  KyPlaceFormInPanel(*this, *panel);
  show();
}

void TTfrmKyStringGridOptions::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  // The base class handler has run by now, so the colour boxes end up read-only whatever it did to
  // the edits. Their colours change through the chooser, not by typing.
  for (const auto& [box, colour] : boxes_) box->setReadOnly(true);
}

// Handles clicks on the colour boxes and the heading label, the widgets that have this filter
// installed. Returning true consumes the event; anything else goes to the base class.
bool TTfrmKyStringGridOptions::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested first because the cast to QMouseEvent is valid only for mouse events.
  // Acting on the release rather than the press makes one click open the chooser once.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == lblFieldColumnHeadings_) {
      // toggle changes the box as a click on it would, so the label behaves like part of its
      // caption.
      cbHighlightKeyFields_->toggle();
      return true;
    }
    for (const auto& [box, colour] : boxes_)
      if (watched == box) {
        ChangeColour(box);
        return true;
      }
  }
  return TRootDialogNonKyForm::eventFilter(watched, event);
}

}  // namespace ky
