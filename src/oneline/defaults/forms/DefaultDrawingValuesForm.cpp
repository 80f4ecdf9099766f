/*
 * Runs the editor of the default drawing sets and supplies the kind list, bottom buttons and
 * dispatch that its hint mode shares. Choosing a kind replaces a pair of linked grids that work on
 * that kind's list in the store. The grids report the option to show to the field positions panel;
 * a click there toggles the option and refreshes the grids through Changed. Font, background
 * colour and resets take effect at once, while the cut/copy switch is taken over only when the
 * dialog is accepted. Views must be deleted before the grids they show.
 */
#include "oneline/defaults/forms/DefaultDrawingValuesForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <string>

#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/FileClass.h"
#include "case/PowerSystem.h"
#include "oneline/OnelineWindow.h"
#include "oneline/busview/ViewOpeners.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/forms/CustomColorDialog.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Position colours (0x00BBGGRR) by position number 1 to 10.
constexpr std::int32_t kDDFormPositionColours[] = {0xFF,   0xFF0000, 0x800080, 0xFF00,   0xFF00FF,
                                                   0x8080, 0x808080, 0x808000, 0x80,     0x8000};

// Red is in the lowest byte, the reverse of the usual RGB order: 0xFF0000 gives red 0, green 0,
// blue 255 and so is blue.
QColor DDFormColour(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QPushButton* DDFormButton(const char* text, const char* name) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(QString::fromUtf8(name));
  return button;
}

// A label that reports its clicks.
class TDDFormClickLabel : public QLabel {
 public:
  TDDFormClickLabel(std::function<void()> click, QWidget* parent) : QLabel(parent), click_(std::move(click)) {
    setCursor(Qt::PointingHandCursor);
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
  }

 protected:
  // Reacts to the press, not the release, and only to the left button. An empty callback is
  // ignored.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && click_) click_();
  }

 private:
  std::function<void()> click_;
};

// The caption of the key, else the text given.
WideString DDFormText(const char* key, const char16_t* fallback) {
  // An empty lookup result means there is no text for the key, and the caller's wording is used.
  const std::u16string caption = GetMsgText("FrmNewObjectInsertOptions", key);
  return caption.empty() ? WideString(fallback) : WideString(caption);
}

}  // namespace

// ---- The field positions ----

TDDFieldPositionsPanel::TDDFieldPositionsPanel(QWidget* parent) : QWidget(parent) {
  // The notice takes row 0 across both columns, which is why the position labels start at row 1.
  layout_ = new QGridLayout(this);
  none_ = new QLabel(QStringLiteral("Automatic Insertion of Fields is not available for this kind of object."));
  none_->setWordWrap(true);
  layout_->addWidget(none_, 0, 0, 1, 2);
}

// Positions count from 1 and labels_ from 0, so position 1 is labels_[0]. A position outside the
// present labels gives null.
QLabel* TDDFieldPositionsPanel::PositionLabel(int position) const {
  return position >= 1 && position <= static_cast<int>(labels_.size()) ? labels_[static_cast<std::size_t>(position - 1)]
                                                                       : nullptr;
}

// A null option, or one that is not a TDDBaseAnaTypesOption, makes the cast null and the count 0:
// all labels go and the notice appears instead. The panel keeps the bare pointer for the next
// click without owning the option.
void TDDFieldPositionsPanel::ShowEntry(TDDBaseOption* option) {
  option_ = option;
  auto* positions = dynamic_cast<TDDBaseAnaTypesOption*>(option);
  const int count = positions ? positions->PositionCount() : 0;
  // Labels are reused between options and only the difference is removed or added: going from 10
  // positions to 6 deletes the last four. A deleted label leaves the layout by itself.
  while (static_cast<int>(labels_.size()) > count) {
    delete labels_.back();
    labels_.pop_back();
  }
  while (static_cast<int>(labels_.size()) < count) {
    // The number is captured by value and stays right for the label's life, because labels are
    // added and removed only at the end. Position 5 lands in row 3, column 0, and position 6
    // beside it in column 1.
    const int position = static_cast<int>(labels_.size()) + 1;
    auto* label = new TDDFormClickLabel([this, position] { ClickPosition(position); }, this);
    label->setObjectName(QStringLiteral("Pos%1").arg(position, 2, 10, QLatin1Char('0')));
    // Two columns, odd positions on the left.
    layout_->addWidget(label, 1 + (position - 1) / 2, (position - 1) % 2);
    labels_.push_back(label);
  }
  none_->setVisible(count == 0);
  for (int p = 1; p <= count; ++p) {
    QLabel* label = labels_[static_cast<std::size_t>(p - 1)];
    // positions cannot be null here, since the loop runs only when the count is above zero.
    const TDDAnaTypeList* list = positions->GetFieldPositions();
    const bool used = list && list->FindByPosition(p);
    QFont font = label->font();
    font.setBold(used);
    label->setFont(font);
    QPalette palette = label->palette();
    // The ten colours repeat: position 11 has index 10 % 10 = 0 and takes the colour of position
    // 1. Unused positions are black and not bold.
    palette.setColor(QPalette::WindowText, used ? DDFormColour(kDDFormPositionColours[(p - 1) % 10]) : QColor(Qt::black));
    label->setPalette(palette);
    const std::string text = used ? TrimBlank(positions->GetPositionText(p)) : "Pos " + std::to_string(p);
    label->setText(QStringLiteral(" %1 ").arg(Q(text)));
  }
}

// Toggle gets the position counted from 0, so label 1 is passed as 0. The ask flag and the two
// answer texts are local and start afresh with each click.
void TDDFieldPositionsPanel::ClickPosition(int position) {
  if (!option_) return;
  bool ask = true;
  std::u16string yes;
  std::u16string no;
  option_->Toggle(KyDDFieldPosition, position - 1, false, false, ask, yes, no, "");
  // Changed leads to RefreshGrids, which may itself call ShowEntry and so set option_ to the
  // option of the main grid's row. The last call then redraws whichever option is current, and
  // also covers the case where no callback is set.
  if (Changed) Changed();
  ShowEntry(option_);
}

// ---- The editor ----

TfrmNewObjectInsertOptions::TfrmNewObjectInsertOptions(QWidget* owner, TDefaultDrawingValues& values, TPowerSystem* ps)
    : TRootDialogForm(owner), values_(values), ps_(ps), kinds_(DDEditorKinds()) {
  setWindowTitle(QStringLiteral("Default Drawing Values for New Objects"));
  setObjectName(QStringLiteral("frmNewObjectInsertOptions"));
  setProperty("helpContext", 613);
  auto* top = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  top->addLayout(body, 1);
  AddKindList(*body);

  auto* right = new QVBoxLayout;
  PageControl = new QTabWidget;
  tabDefValuesGrid = new QWidget;
  auto* gridPage = new QVBoxLayout(tabDefValuesGrid);
  gridHolder_ = new QWidget;
  // A layout created with a widget as its parent is installed on that widget. ChooseKind relies on
  // this when it adds the new view through gridHolder_->layout().
  new QVBoxLayout(gridHolder_);
  gridHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  gridPage->addWidget(gridHolder_, 1);
  tabFieldPositions = new QWidget;
  auto* fieldPage = new QHBoxLayout(tabFieldPositions);
  secondaryHolder_ = new QWidget;
  new QVBoxLayout(secondaryHolder_);
  secondaryHolder_->layout()->setContentsMargins(0, 0, 0, 0);
  secondaryHolder_->setFixedWidth(110);
  fieldPage->addWidget(secondaryHolder_);
  FieldPositions = new TDDFieldPositionsPanel(tabFieldPositions);
  fieldPage->addWidget(FieldPositions, 1);
  PageControl->addTab(tabDefValuesGrid, QStringLiteral("Bus"));
  PageControl->addTab(tabFieldPositions, QStringLiteral("Field Positions"));
  right->addWidget(PageControl, 1);
  labInjectionGroupNote = new QLabel(QStringLiteral("  Note: These settings are also used for Injection Group Objects."));
  labInjectionGroupNote->setVisible(false);
  right->addWidget(labInjectionGroupNote);
  body->addLayout(right, 1);

  // The program-wide drawing settings.
  auto* general = new QGroupBox;
  auto* g = new QGridLayout(general);
  g->addWidget(new QLabel(QStringLiteral("Oneline/Bus View Background Color   ")), 0, 0);
  btnBackground = DDFormButton("", "btnBackground");
  btnBackground->setFixedSize(40, 22);
  btnChangeBackground = DDFormButton("Change", "btnChangeBackground");
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(btnBackground);
  colourRow->addWidget(btnChangeBackground);
  colourRow->addStretch(1);
  g->addLayout(colourRow, 0, 1);
  cbOnlyCutObjects = new QCheckBox(QStringLiteral("Only Cut/Copy Display Objects, Not Power System Records"));
  cbOnlyCutObjects->setObjectName(QStringLiteral("cbOnlyCutObjects"));
  g->addWidget(cbOnlyCutObjects, 1, 0, 1, 2);
  cbUseDefaultFontSize =
      new QCheckBox(QStringLiteral("Use the default font size for new text fields (Ignore object-specific sizes)"));
  cbUseDefaultFontSize->setObjectName(QStringLiteral("cbUseDefaultFontSize"));
  // Set before the toggled signal is connected, so the start state does not trigger a refresh of
  // grids that do not exist yet.
  cbUseDefaultFontSize->setChecked(UseDefaultFontSize);
  g->addWidget(cbUseDefaultFontSize, 2, 0, 1, 2);
  btnSetDefaultFont = DDFormButton("Set Default Font ", "btnSetDefaultFont");
  btnMultiLevel = DDFormButton("Recommended Multi-KV Level Defaults", "btnMultiLevel");
  btnSingleLevel = DDFormButton("Recommended Single-KV Level Defaults", "btnSingleLevel");
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(btnSetDefaultFont);
  fontRow->addWidget(btnMultiLevel);
  fontRow->addWidget(btnSingleLevel);
  fontRow->addStretch(1);
  g->addLayout(fontRow, 3, 0, 1, 2);
  top->addWidget(general);
  AddBottomButtons(*top);

  // Called with the colour already in force, mainly to paint the sample button. That button only
  // displays the colour and is disabled; changes go through the button beside it.
  SetBackgroundColour(KyBuildingOptions().OnelineBackgroundColor);
  btnBackground->setEnabled(false);
  // A cancelled colour dialog returns no value and leaves the colour as it is.
  connect(btnChangeBackground, &QPushButton::clicked, this, [this] {
    if (const std::optional<std::int32_t> chosen = KyExecuteColorDialog(this, background_)) SetBackgroundColour(*chosen);
  });
  connect(cbUseDefaultFontSize, &QCheckBox::toggled, this, [this](bool on) {
    // The switch is changed before the refresh, so the grids are filled under the new setting.
    UseDefaultFontSize = on;
    RefreshGrids();
  });
  connect(btnSetDefaultFont, &QPushButton::clicked, this, [this] { SetDefaultFont(); });
  connect(btnMultiLevel, &QPushButton::clicked, this, [this] { ResetAll(true); });
  connect(btnSingleLevel, &QPushButton::clicked, this, [this] { ResetAll(false); });
  connect(btnSaveAll, &QPushButton::clicked, this, [this] { SaveAll(); });
  connect(btnLoadAll, &QPushButton::clicked, this, [this] { LoadAll(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseEditor(); });
  connect(ScreenObjListBox, &QListWidget::currentRowChanged, this, [this](int row) { ChooseKind(row); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  // This cannot loop: RefreshGrids may call the panel's ShowEntry, but ShowEntry never calls
  // Changed.
  FieldPositions->Changed = [this] { RefreshGrids(); };

  resize(900, 560);
  // The field columns come with the first showing of the field positions page.
  PageControl->setCurrentWidget(tabFieldPositions);
  // Selecting the row runs ChooseKind, which builds the first pair of grids. The page switch just
  // before it found no main grid and returned early, so fieldColumnsAdded_ is still false and the
  // extra columns wait until the user opens that page.
  ScreenObjListBox->setCurrentRow(0);
  PageControl->setCurrentWidget(tabDefValuesGrid);
  PageChanged();
}

// Used by both constructors, before they connect to the list box. The rows must stay in the order
// of kinds_, because ChooseKind uses the row number as an index into it.
void TfrmNewObjectInsertOptions::AddKindList(QHBoxLayout& body) {
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Select to Show Display Objects")));
  ScreenObjListBox = new QListWidget;
  ScreenObjListBox->setObjectName(QStringLiteral("ScreenObjListBox"));
  for (const TDDEditorKind& kind : kinds_) ScreenObjListBox->addItem(Q(kind.Name));
  ScreenObjListBox->setMaximumWidth(170);
  left->addWidget(ScreenObjListBox, 1);
  body.addLayout(left);
}

// Creates and places the buttons without connecting them. Each constructor connects them itself,
// so this has to run first.
void TfrmNewObjectInsertOptions::AddBottomButtons(QVBoxLayout& top) {
  auto* buttons = new QHBoxLayout;
  btnSaveAll = DDFormButton("Save All To Aux File", "btnSaveAll");
  btnLoadAll = DDFormButton("Load All From Aux File", "btnLoadAll");
  btnClose = DDFormButton("Close", "btnClose");
  btnHelp = DDFormButton("Help", "btnHelp");
  buttons->addWidget(btnSaveAll);
  buttons->addWidget(btnLoadAll);
  buttons->addStretch(1);
  buttons->addWidget(btnClose);
  buttons->addWidget(btnHelp);
  top.addLayout(buttons);
}

// The views are also Qt children, which the QWidget base destructor would delete only after the
// members main_ and secondary_ are gone. Deleting them here keeps a view from outliving the grid
// it refers to.
TfrmNewObjectInsertOptions::~TfrmNewObjectInsertOptions() {
  // The views go before their grids.
  delete mainView_;
  delete secondaryView_;
}

// Keeps three things in step: the program's option, the sample button, and background_, which
// CloseEditor passes to the open views and the colour dialog starts from.
void TfrmNewObjectInsertOptions::SetBackgroundColour(std::int32_t colour) {
  background_ = colour;
  KyBuildingOptions().OnelineBackgroundColor = colour;
  btnBackground->setStyleSheet(QStringLiteral("background-color: %1").arg(DDFormColour(colour).name()));
}

// The list box reports -1 when no row is current, so rows out of range are ignored. Besides
// selection, the resets and LoadAll call this with the current row to rebuild what is shown.
void TfrmNewObjectInsertOptions::ChooseKind(int row) {
  if (row < 0 || row >= static_cast<int>(kinds_.size())) return;
  if (hints_) {
    ChooseHintKind(row);
    return;
  }
  // Painting is held back while the grids are swapped, so no half-built state shows. A return
  // added before updates are enabled again would leave the window frozen.
  setUpdatesEnabled(false);
  const TDDEditorKind& kind = kinds_[static_cast<std::size_t>(row)];
  TDDObjectOptionList& list = values_.GetList(kind.Kind);
  // The old views refer to the old grids, which the two assignments to main_ and secondary_
  // destroy, so the views have to go first.
  delete mainView_;
  delete secondaryView_;
  mainView_ = nullptr;
  secondaryView_ = nullptr;
  // Both grids work on the same option list; the last argument tells the main grid from the
  // secondary one beside the field positions. They are made partners only when both exist, and
  // each then knows the other by a bare pointer, so they are replaced as a pair.
  main_ = TKyDDObjectOptionListGrid::Make(list, ps_, false);
  secondary_ = TKyDDObjectOptionListGrid::Make(list, ps_, true);
  main_->SetPartner(secondary_.get());
  secondary_->SetPartner(main_.get());
  // While the other page is in front the panel is left alone; PageChanged brings it up to date
  // through RefreshGrids when the page is opened.
  main_->ShowEntry = [this](TDDBaseOption* option) {
    if (PageControl->currentWidget() == tabFieldPositions) FieldPositions->ShowEntry(option);
  };
  secondary_->ShowEntry = main_->ShowEntry;
  labInjectionGroupNote->setVisible(kind.Kind == TDDKind::Area);
  PageControl->setTabText(PageControl->indexOf(tabFieldPositions),
                          Q(WideToUTF8(DDOptionClass(kind.Kind).objectNamePretty())) + QStringLiteral(" Field Positions"));
  PageControl->setTabText(PageControl->indexOf(tabDefValuesGrid), Q(kind.Name));
  mainView_ = new TKyStringGridView(*main_, gridHolder_);
  mainView_->setObjectName(QStringLiteral("MainGrid"));
  gridHolder_->layout()->addWidget(mainView_);
  main_->RefreshData();
  // The flag belongs to the dialog, not to one grid. Once the field positions page has been
  // opened, every newly made main grid needs its field columns added here, as PageChanged adds
  // them only the first time.
  if (fieldColumnsAdded_) main_->AddFieldColumns();
  secondaryView_ = new TKyStringGridView(*secondary_, secondaryHolder_);
  secondaryView_->setObjectName(QStringLiteral("SecondaryGrid"));
  secondaryHolder_->layout()->addWidget(secondaryView_);
  secondary_->RefreshData();
  // The count is tested first because GetOption does not check its index. Without levels there is
  // nothing to choose between, so the column beside the field positions is hidden.
  const bool hasLevels = list.Count() > 0 && list.GetOption(0)->HasLevels();
  if (hasLevels) secondary_->ReduceToLevelColumn();
  secondaryHolder_->setVisible(hasLevels);
  setUpdatesEnabled(true);
  RefreshGrids();
}

// There is no grid before the first kind is chosen. Testing main_ is enough, because ChooseKind
// makes both grids together.
void TfrmNewObjectInsertOptions::RefreshGrids() {
  if (!main_) return;
  main_->MarkRecordsChanged();
  main_->RefreshData();
  secondary_->MarkRecordsChanged();
  secondary_->RefreshData();
  if (PageControl->currentWidget() == tabFieldPositions) {
    // The row is raised to at least 1, so a current row of 0 or -1 shows the option of row 1,
    // while row 3 stays 3. Should no option belong to the row, ShowEntry copes with null.
    TDDBaseOption* option = main_->OptionOfRow(std::max(main_->CurrentRow(), 1));
    FieldPositions->ShowEntry(option);
  }
}

void TfrmNewObjectInsertOptions::PageChanged() {
  if (!main_) return;
  if (PageControl->currentWidget() == tabFieldPositions) {
    if (!fieldColumnsAdded_) {
      // Adds the columns to the grid now present; grids made later get them in ChooseKind.
      fieldColumnsAdded_ = true;
      main_->AddFieldColumns();
    }
    RefreshGrids();
  } else {
    main_->RefreshData();
  }
}

void TfrmNewObjectInsertOptions::ResetAll(bool multiLevel) {
  const WideString text =
      DDFormText(multiLevel ? "KYS_Msg_ThisWillOverwriteExistingMult" : "KYS_Msg_ThisWillOverwriteExistingSingle",
                 multiLevel ? u"This will overwrite the existing defaults with the recommended multi-kV level defaults."
                            : u"This will overwrite the existing defaults with the recommended single-kV level defaults.") +
      u"\n" + DDFormText("KYS_Msg_SureWantOverwiteDefaults", u"Are you sure you want to overwrite the defaults?");
  // No is the preset answer, and any result other than Yes returns before a list is touched.
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return;
  if (multiLevel) values_.ResetMultiLevel();
  else values_.ResetSingleLevel();
  // Builds the grids afresh so that they and the panel show the options as they are after the
  // reset.
  ChooseKind(ScreenObjListBox->currentRow());
}

void TfrmNewObjectInsertOptions::SetDefaultFont() {
  // The owning oneline's default font, else the store's.
  TKyForm* window = owningOneline_;
  // With an owning oneline, the dialog starts from that window's font and changes only that
  // window; the store's font is read and written only without one.
  const std::uint8_t style = window ? window->GetDefaultFontStyle() : values_.DefaultFontStyle;
  QFont start(Q(window ? window->GetDefaultFontName() : values_.DefaultFontName));
  // The size is in pixels, and QFont needs a value above zero. The explicit int makes both
  // arguments of max one type even if the height is a 16-bit value.
  start.setPixelSize(std::max<int>(1, window ? window->GetDefaultFontSize() : values_.GetDefaultFontHeight()));
  start.setBold(style & 1);
  start.setItalic(style & 2);
  start.setUnderline(style & 4);
  start.setStrikeOut(style & 8);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, this, QStringLiteral("Set Default Font"));
  if (!ok) return;
  // Only one of the two sizes is set in a QFont, the other reads -1. A font of 14 pixels gives 14;
  // one of 10 points with no pixel size gives 10.
  const int height = std::abs(chosen.pixelSize() > 0 ? chosen.pixelSize() : chosen.pointSize());
  const auto chosenStyle = static_cast<std::uint8_t>((chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) |
                                                     (chosen.underline() ? 4 : 0) | (chosen.strikeOut() ? 8 : 0));
  if (window) {
    // The font dialog offers no colour, so the window's present one is passed back unchanged.
    window->SetDefaultFont(height, chosenStyle, window->GetDefaultFontColor(), chosen.family().toStdString());
    window->RequestRepaint();
  } else {
    values_.DefaultFontName = chosen.family().toStdString();
    values_.SetDefaultFontHeight(height);
    values_.DefaultFontStyle = chosenStyle;
  }
  // With the switch off, new text does not take the size just chosen, so the user is told how to
  // get it.
  if (!cbUseDefaultFontSize->isChecked()) {
    const WideString text =
        DDFormText("KYS_Msg_FontMessage:1", u"The default font has been set.") + u"\n" +
        DDFormText("KYS_Msg_FontMessage:2", u"New text fields take the size of their object's default drawing values.") +
        u"\n\n" + DDFormText("KYS_Msg_FontMessage:3", u"To give every new text field the default font size,") + u"\n" +
        DDFormText("KYS_Msg_FontMessage:4", u"check \"Use the default font size for new text fields\".");
    KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
  }
}

// Serves both modes: the file is asked for in the same way, then hints_ decides what is written.
// Cancelling the file dialog writes nothing, and neither does a dialog without a case.
void TfrmNewObjectInsertOptions::SaveAll() {
  std::string file;
  if (!FileClass::BrowseForFile(false, "aux", file, "Save All To Aux File", "Auxiliary files (*.aux)|*.AUX")) return;
  if (!ps_) return;
  if (hints_) {
    SaveAllHints(file);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::string error;
  const bool ok = SaveDefaultDrawingAuxFile(*ps_, file, error);
  // Restored before the error is shown, so the message box does not appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!ok) KyShowMessage(WideString(UTF8ToWide(error)), false);
}

void TfrmNewObjectInsertOptions::LoadAll() {
  std::string file;
  if (!FileClass::BrowseForFile(true, "aux", file, "Load All From Aux File", "Auxiliary files (*.aux)|*.AUX")) return;
  if (!ps_) return;
  TKyGenericDataModel* model = ps_;
  LoadAuxFileWithMessages(file, model, GetKyLogSink(), nullptr, KyCreateWithoutAsking, false);
  // The file may have changed the values on display. ChooseKind reads them again in either mode,
  // since it branches on hints_ itself.
  ChooseKind(ScreenObjListBox->currentRow());
  update();
}

// accept() makes exec return Accepted, which ShowDefaultDrawingValuesDialog requires before it
// takes over the cut/copy switch.
void TfrmNewObjectInsertOptions::CloseEditor() {
  RebuildOpenViewsInBackground(background_);
  accept();
}

// The owning oneline may be null; SetDefaultFont then edits the store's font. The cut/copy box is
// filled here and not in the constructor, and is read back only after acceptance, so leaving the
// dialog another way keeps the old switch.
void ShowDefaultDrawingValuesDialog(QWidget* owner, TPowerSystem* ps, TKyForm* owningOneline) {
  TfrmNewObjectInsertOptions dialog(owner ? owner : QApplication::activeWindow(), KyDefaultDrawingValues(), ps);
  dialog.SetOwningOneline(owningOneline);
  dialog.cbOnlyCutObjects->setChecked(OnlyCutCopyDisplayObjects);
  if (dialog.exec() == QDialog::Accepted) OnlyCutCopyDisplayObjects = dialog.cbOnlyCutObjects->isChecked();
}

}  // namespace ky
