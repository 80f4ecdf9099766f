/*
 * Edits the display options of one oneline. The constructor builds all pages, LoadFromOneline
 * fills their controls from the window, the program-wide settings and the pie chart options, and
 * StoreToOneline gathers them again for WriteOnelineOptions. settings_ holds what was last read,
 * so an untouched control can give back the stored value instead of its rounded display. loading_
 * silences handlers that would ask questions or rebalance values while code sets the controls. The
 * registered opener takes a snapshot and restores it on Cancel, because Apply and saved sets act
 * on the window at once.
 */
#include "oneline/forms/OnelineOptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <mutex>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Gen.h"
#include "network/groups/Substation.h"
#include "network/FaultFieldValues.h"
#include "objects/FileClass.h"
#include "objects/SGFieldList.h"
#include "ui/forms/FieldChooser.h"
#include "grids/forms/ColorPointGrids.h"
#include "grids/forms/KyStringGridView.h"
#include "case/PowerSystem.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/OnelineServices.h"
#include "oneline/ScreenObject.h"
#include "oneline/UnlinkedMark.h"
#include "oneline/forms/BrowsingPathDialog.h"
#include "oneline/forms/ApplyDefaultDrawDialog.h"
#include "oneline/forms/CustomColorDialog.h"
#include "oneline/options/PieChartOptions.h"
#include "options/EnvironmentOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// One caption for each page, in the order in which BuildFrame adds the pages. ShowCategory and the
// category list find pages by this text, so the captions must stay distinct and in step with that
// order. "Movie" must also stay at the index TOnelineOptionsPage::Movie gives, or another page
// would be kept out of the list.
constexpr const char* kOnelineOptionsCaptions[] = {
    "Display Options", "Display Object Options", "Pie Charts/Gauges", "Animated Flows", "ThumbNail View",
    "Grid/Highlight Unlinked", "Substations", "Geography/Coordinates", "Movie", "Memo"};
constexpr int kOnelineOptionsMoviePage = static_cast<int>(TOnelineOptionsPage::Movie);

// The range is set while the box still has Qt's default of two decimals, so limits with more
// decimals would be rounded here; the ranges used below are whole numbers. A later setValue
// outside the range is clamped, which StoreToOneline allows for when it looks for changes.
QDoubleSpinBox* OnelineOptionsReal(double lo, double hi, int decimals, double step) {
  auto* edit = new QDoubleSpinBox;
  edit->setRange(lo, hi);
  edit->setDecimals(decimals);
  edit->setSingleStep(step);
  return edit;
}

QSpinBox* OnelineOptionsInt(int lo, int hi) {
  auto* edit = new QSpinBox;
  edit->setRange(lo, hi);
  return edit;
}

QComboBox* OnelineOptionsList(std::initializer_list<const char*> items) {
  auto* box = new QComboBox;
  for (const char* item : items) box->addItem(QString::fromUtf8(item));
  return box;
}

QSlider* OnelineOptionsSlider(int lo, int hi, int lineStep, int pageStep) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(lo, hi);
  slider->setSingleStep(lineStep);
  slider->setPageStep(pageStep);
  return slider;
}

// A control of a form layout and its label.
void OnelineOptionsEnableRow(QWidget* w, bool on) {
  // The control must already have a parent widget. Its label is found only if that parent's own
  // layout is the QFormLayout; with another layout just the control itself changes.
  w->setEnabled(on);
  if (auto* form = qobject_cast<QFormLayout*>(w->parentWidget()->layout()))
    if (QWidget* label = form->labelForField(w)) label->setEnabled(on);
}

// findChildren is recursive, so nested controls and labels are switched one by one too. Turning a
// group on therefore also enables children that a finer rule had turned off, and such rules have
// to be applied after this call, as OpenDeviceRules and DisableEnableAnimationParameters do.
void OnelineOptionsEnableGroup(QWidget* group, bool on) {
  for (QWidget* child : group->findChildren<QWidget*>()) child->setEnabled(on);
  group->setEnabled(on);
}

}  // namespace

// The colour is kept in the button's dynamic property "kyColor", which the style sheet only
// mirrors. A button without the property would read as 0, black; ColorBox sets it from the start.
std::int32_t TOneLineOpt::BoxColor(const QPushButton* box) { return box->property("kyColor").toInt(); }

void TOneLineOpt::SetBoxColor(QPushButton* box, std::int32_t color) {
  box->setProperty("kyColor", color);
  // Red is the low byte, then green, then blue: 0x0080FF gives r = 255, g = 128 and b = 0, an
  // orange. Higher bits do not show in the button but stay in the property.
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  box->setStyleSheet(QString("background-color: rgb(%1,%2,%3); min-width: 48px;").arg(r).arg(g).arg(b));
}

// Makes a button that shows a colour and opens the colour dialog on a click. The callback runs
// only after the user chose a colour, not when code calls SetBoxColor, so loading does not set off
// the rules attached to it. It is captured by copy because the button outlives this call.
QPushButton* TOneLineOpt::ColorBox(const std::function<void(std::int32_t)>& chosen) {
  auto* box = new QPushButton;
  box->setToolTip(QStringLiteral("Click to change the colour"));
  SetBoxColor(box, 0xFFFFFF);
  connect(box, &QPushButton::clicked, this, [this, box, chosen] {
    if (const std::optional<std::int32_t> color = KyExecuteColorDialog(this, BoxColor(box))) {
      SetBoxColor(box, *color);
      if (chosen) chosen(*color);
    }
  });
  return box;
}

TOneLineOpt::TOneLineOpt(QWidget* owner, TKyForm& oneline) : QDialog(owner), oneline_(oneline) {
  setWindowTitle(QStringLiteral("Oneline Display Options"));
  setObjectName(QStringLiteral("TOneLineOpt"));
  // A oneline that never had pie chart options gets the factory ones to edit.
  if (!oneline_.PieChartOptions) oneline_.PieChartOptions = std::make_shared<TPieChartOptionsPS>();
  // BuildFrame makes every control that the following calls write to, so it has to come first. The
  // category list gets its entries after loading, and ShowCategory needs them to select one.
  BuildFrame();
  FillSavedSetList();
  LoadFromOneline();
  // The categories in alphabetical order; every page but "Movie".
  lbMainOptionCategories->setSortingEnabled(true);
  // The sorted list puts each item in its alphabetical place, so a row number says nothing about
  // the page number; lookups in both directions go by the caption.
  for (int page = 0; page < pages->count(); ++page)
    if (page != kOnelineOptionsMoviePage) lbMainOptionCategories->addItem(QString::fromUtf8(kOnelineOptionsCaptions[page]));
  ShowCategory(static_cast<int>(TOnelineOptionsPage::Display));
  DisableEnableAnimationParameters();
}

// Each view was made over a reference to its tab's grid, and the tab's unique_ptr frees that grid
// after this body. Deleting a view also takes it out of its Qt parent, so the parent's own
// clean-up does not meet it a second time.
TOneLineOpt::~TOneLineOpt() {
  // The colour-point views go before the grids they show.
  for (TStyleTab& tab : styleTabs) delete tab.GridView;
}

int TOneLineOpt::ActivePage() const { return pages->currentIndex(); }
int TOneLineOpt::PageCount() const { return pages->count(); }

// An index out of range or that of the "Movie" page is ignored and the present page stays.
// Selecting the list item already switches the stack through currentTextChanged; setCurrentIndex
// makes sure of it when the caption is not found or was already selected.
void TOneLineOpt::ShowCategory(int page) {
  if (page < 0 || page >= pages->count() || page == kOnelineOptionsMoviePage) return;
  const QString caption = QString::fromUtf8(kOnelineOptionsCaptions[page]);
  const QList<QListWidgetItem*> found = lbMainOptionCategories->findItems(caption, Qt::MatchExactly);
  if (!found.isEmpty()) lbMainOptionCategories->setCurrentItem(found.first());
  pages->setCurrentIndex(page);
}

void TOneLineOpt::BuildFrame() {
  auto* top = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* categories = new QGroupBox(QStringLiteral("Select Option Category"));
  auto* catLayout = new QVBoxLayout(categories);
  lbMainOptionCategories = new QListWidget;
  lbMainOptionCategories->setMinimumWidth(190);
  catLayout->addWidget(lbMainOptionCategories);
  body->addWidget(categories);
  pages = new QStackedWidget;
  // The order of these addWidget calls defines the page numbers behind the captions,
  // TOnelineOptionsPage and the help contexts. Some handlers of one page use controls of another,
  // such as the two background colour boxes, which works because the user can set them off only
  // when all pages exist.
  pages->addWidget(BuildDisplayPage());
  pages->addWidget(BuildObjectPage());
  pages->addWidget(BuildPiePage());
  pages->addWidget(BuildAnimatedPage());
  pages->addWidget(BuildThumbPage());
  pages->addWidget(BuildGridPage());
  pages->addWidget(BuildSubstationPage());
  pages->addWidget(BuildGeographyPage());
  // The movie page takes its place in the stack so that the pages after it keep their numbers,
  // although the category list does not offer it.
  pages->addWidget(new QLabel(QStringLiteral(
      "Note: movie settings are not saved in oneline files and will be lost when the oneline is closed.")));
  pages->addWidget(BuildMemoPage());
  // F1 and Help ask for the page's help context.
  setProperty("helpContext", OnelineOptionsHelpContext(-1));
  for (int page = 0; page < pages->count(); ++page)
    pages->widget(page)->setProperty("helpContext", OnelineOptionsHelpContext(page));
  body->addWidget(pages, 1);
  top->addLayout(body, 1);
  // Turns the chosen caption back into its page number. The empty text of a list without a
  // selection matches no caption and leaves the page as it is.
  connect(lbMainOptionCategories, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    for (int page = 0; page < pages->count(); ++page)
      if (text == QString::fromUtf8(kOnelineOptionsCaptions[page])) {
        pages->setCurrentIndex(page);
        return;
      }
  });

  // Named sets.
  panSavedOptions = new QWidget;
  auto* saved = new QHBoxLayout(panSavedOptions);
  saved->setContentsMargins(0, 0, 0, 0);
  saved->addWidget(new QLabel(QStringLiteral("To apply saved options to this oneline, \nchoose the from dropdown at the right")));
  cbNWinOptions = new QComboBox;
  cbNWinOptions->setMinimumWidth(180);
  saved->addWidget(cbNWinOptions, 1);
  btnDelete = new QPushButton(QStringLiteral("Delete"));
  btnRename = new QPushButton(QStringLiteral("Rename"));
  btnSaveAux = new QPushButton(QStringLiteral("Save To File"));
  btnLoadAux = new QPushButton(QStringLiteral("Load From File"));
  for (QPushButton* b : {btnDelete, btnRename, btnSaveAux, btnLoadAux}) saved->addWidget(b);
  top->addWidget(panSavedOptions);
  // activated is sent for choices by the user only, so filling the list or selecting an item from
  // code does not apply a set.
  connect(cbNWinOptions, &QComboBox::activated, this, [this](int) { SavedSetChosen(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteSet(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { RenameSet(); });
  connect(btnSaveAux, &QPushButton::clicked, this, [this] { SaveAux(); });
  connect(btnLoadAux, &QPushButton::clicked, this, [this] { LoadAux(); });

  auto* buttons = new QHBoxLayout;
  panSaveDefaultForBusView = new QWidget;
  auto* busView = new QHBoxLayout(panSaveDefaultForBusView);
  busView->setContentsMargins(0, 0, 0, 0);
  cbSaveDefaultForBusView = new QCheckBox(QStringLiteral("Save Default for BusView"));
  busView->addWidget(cbSaveDefaultForBusView);
  // Hidden by default; the opener shows it for a window whose ViewDisplaySetName is not empty.
  panSaveDefaultForBusView->hide();
  buttons->addWidget(panSaveDefaultForBusView);
  btnSaveOptions = new QPushButton(QStringLiteral("Save Options to Case..."));
  buttons->addWidget(btnSaveOptions);
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("OK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  btnApply = new QPushButton(QStringLiteral("Apply"));
  auto* help = new QPushButton(QStringLiteral("Help"));
  for (QPushButton* b : {btnOK, btnCancel, btnApply, help}) buttons->addWidget(b);
  top->addLayout(buttons);
  connect(btnSaveOptions, &QPushButton::clicked, this, [this] { SaveOptionsToCase(); });
  connect(btnApply, &QPushButton::clicked, this, [this] { StoreToOneline(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The controls are stored first, because the named set is then taken from the window and not
  // from the controls. If no known set is selected, only the window is updated before the dialog
  // closes.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    StoreToOneline();
    const std::string name = cbNWinOptions->currentText().toStdString();
    if (!name.empty() && KyDisplayOptionSets().FindByName(name)) StoreOnelineOptionSet(oneline_, name);
    accept();
  });
  // The guide's page of the page shown; off while the front end installed no help.
  help->setObjectName(QStringLiteral("Help"));
  help->setEnabled(static_cast<bool>(KyOnelineOptionsHelp()));
  connect(help, &QPushButton::clicked, this, [this] {
    // The handler is looked up again at each click, while the button's enabled state was settled
    // once when the dialog was built.
    if (const TKyOnelineOptionsHelp& show = KyOnelineOptionsHelp()) show(OnelineOptionsHelpContext(ActivePage()));
  });
}

// ---- Pages ----

QWidget* TOneLineOpt::BuildDisplayPage() {
  // Two kinds of settings share this page. Detail, background, absolute values and emphasis belong
  // to this window, while the drawing of out-of-service elements, wheel zooming, hints and the
  // browsing path are program-wide and are written through their own setters.
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  auto* detail = new QGroupBox(QStringLiteral("Display Detail"));
  auto* dl = new QHBoxLayout(detail);
  DisplayOptions = OnelineOptionsList({"Complete", "Moderate", "Minimal", "Custom"});
  btnCustomDetail = new QPushButton(QStringLiteral("Set..."));
  dl->addWidget(DisplayOptions, 1);
  dl->addWidget(btnCustomDetail);
  grid->addWidget(detail, 0, 0);
  // The condition dialogs of custom detail and emphasis are the select-by-criteria dialog's;
  // without one the buttons stay off.
  btnCustomDetail->setEnabled(false);
  connect(btnCustomDetail, &QPushButton::clicked, this, [this] { SetCustomDetail(); });
  // "Custom" without a condition asks for one.
  connect(DisplayOptions, &QComboBox::activated, this, [this](int index) {
    // Item 3 is "Custom". Unlike currentIndexChanged, activated is also sent when the user picks
    // the item already shown, so picking "Custom" again asks again as long as there is no
    // condition.
    if (index == 3 && !oneline_.DisplayDetailFilter() && btnCustomDetail->isEnabled()) SetCustomDetail();
  });

  auto* back = new QGroupBox(QStringLiteral("Background Color "));
  auto* bl = new QHBoxLayout(back);
  BackColor = ColorBox([this](std::int32_t color) {
    // While the pie chart method is item 0, "Oneline Background", the pie chart's colour box
    // mirrors this one. The null check is there because the pie page is built after this page.
    if (PieChartBackGroundColorMethod && PieChartBackGroundColorMethod->currentIndex() == 0)
      SetBoxColor(PieChartBackgroundColor, color);
  });
  SetAsDefault = new QCheckBox(QStringLiteral("Set as Default Background"));
  bl->addWidget(BackColor);
  bl->addWidget(SetAsDefault);
  grid->addWidget(back, 1, 0);

  auto* abs = new QGroupBox(QStringLiteral("Absolute Values"));
  auto* al = new QVBoxLayout(abs);
  const char* absCaptions[] = {"Use Absolute Values for MW Line Flows  ", "Use Absolute Values for Mvar Line Flows  ",
                               "Use Absolute Values for Interface MW Flows  "};
  for (int i = 0; i < 3; ++i) {
    AbsFlows[static_cast<std::size_t>(i)] = new QCheckBox(QString::fromUtf8(absCaptions[i]));
    al->addWidget(AbsFlows[static_cast<std::size_t>(i)]);
  }
  grid->addWidget(abs, 2, 0);

  auto* oos = new QGroupBox(QStringLiteral("Visualizing out-of-service elements"));
  auto* ol = new QGridLayout(oos);
  chkOOSElementsBlink = new QCheckBox(QStringLiteral("Blink"));
  auto* blinkGroup = new QGroupBox(QStringLiteral("Blinking options"));
  auto* bg = new QFormLayout(blinkGroup);
  // Shown in seconds with one decimal, while the stored interval is in milliseconds.
  edBlinkingInterval = OnelineOptionsReal(0, 9, 1, 1);
  edBlinkingInterval->setSuffix(QStringLiteral(" sec"));
  txtBlinkingColor = ColorBox();
  bg->addRow(QStringLiteral("Interval"), edBlinkingInterval);
  bg->addRow(QStringLiteral("Color"), txtBlinkingColor);
  UseDashes = new QCheckBox(QStringLiteral("Use dashed lines"));
  chkHighlightOffLine = new QCheckBox(QStringLiteral("Draw an 'X' through off-line generators"));
  ol->addWidget(UseDashes, 0, 0);
  ol->addWidget(chkHighlightOffLine, 1, 0);
  ol->addWidget(chkOOSElementsBlink, 2, 0);
  ol->addWidget(blinkGroup, 3, 0);
  ol->addWidget(new QLabel(QStringLiteral("(These settings apply to all onelines)")), 4, 0);
  // The "Blink" box itself sits outside blinkGroup. Inside it, unchecking the box would disable
  // the very control needed to turn blinking on again.
  connect(chkOOSElementsBlink, &QCheckBox::toggled, blinkGroup, [blinkGroup](bool on) { OnelineOptionsEnableGroup(blinkGroup, on); });
  grid->addWidget(oos, 0, 1, 2, 1);

  auto* emphasis = new QGroupBox(QStringLiteral("Emphasize Specific Objects "));
  auto* el = new QGridLayout(emphasis);
  cbDoHighlighting = new QCheckBox(QStringLiteral("Do Emphasis"));
  tbAlphaHighlightTransparency = OnelineOptionsSlider(0, 255, 1, 16);
  buttonHighlightFilter = new QPushButton(QStringLiteral("Emphasis Filter"));
  buttonHighlightFilter->setEnabled(static_cast<bool>(KyOnelineConditionDialog()));
  connect(buttonHighlightFilter, &QPushButton::clicked, this, [this] { SetEmphasisFilter(); });
  el->addWidget(cbDoHighlighting, 0, 0);
  el->addWidget(buttonHighlightFilter, 0, 1);
  el->addWidget(new QLabel(QStringLiteral("Emphasis Amount")), 1, 0, 1, 2);
  el->addWidget(new QLabel(QStringLiteral("A little")), 2, 0);
  el->addWidget(new QLabel(QStringLiteral("A lot")), 2, 1, Qt::AlignRight);
  el->addWidget(tbAlphaHighlightTransparency, 3, 0, 1, 2);
  // clicked is not sent for setChecked, so neither loading nor the reset inside EmphasisRule runs
  // the rule a second time.
  connect(cbDoHighlighting, &QCheckBox::clicked, this, [this] { EmphasisRule(true); });
  grid->addWidget(emphasis, 2, 1);

  // Settings of every oneline.
  auto* all = new QGroupBox(QStringLiteral("All Onelines"));
  auto* alll = new QVBoxLayout(all);
  EnableMouseWheelZooming = new QCheckBox(QStringLiteral("Enable Mouse Wheel Zooming (All Onelines)"));
  chkShowOneLineHints = new QCheckBox(QStringLiteral("Show Oneline Hints (All Onelines)"));
  alll->addWidget(EnableMouseWheelZooming);
  alll->addWidget(chkShowOneLineHints);
  alll->addStretch(1);
  grid->addWidget(all, 3, 0);
  auto* browsing = new QGroupBox(QStringLiteral("Oneline Browsing Path"));
  auto* brl = new QVBoxLayout(browsing);
  lbOnelineBrowsingPath = new QListWidget;
  lbOnelineBrowsingPath->setMaximumHeight(70);
  btnOnelineBrowsingPath = new QPushButton(QStringLiteral("Edit Oneline Browsing Path"));
  brl->addWidget(lbOnelineBrowsingPath);
  brl->addWidget(btnOnelineBrowsingPath, 0, Qt::AlignLeft);
  grid->addWidget(browsing, 3, 1);
  // The path editor acts at once (the path is the program's).
  connect(btnOnelineBrowsingPath, &QPushButton::clicked, this, [this] {
    TfrmOnelineBrowsingPath editor(this, OnelineBrowsingPath());
    if (editor.exec() != QDialog::Accepted) return;
    std::vector<std::string> paths;
    editor.StorePaths(paths);
    SetOnelineBrowsingPath(std::move(paths));
    FillBrowsingPathList();
  });
  grid->setRowStretch(4, 1);
  return page;
}

void TOneLineOpt::FillBrowsingPathList() {
  lbOnelineBrowsingPath->clear();
  for (const std::string& folder : OnelineBrowsingPath()) lbOnelineBrowsingPath->addItem(Q(folder));
}

// fromClick is true for a click by the user and false during loading. If the user declines to give
// a condition, the box is unchecked again. Whatever happened before, the slider follows the final
// state of the box.
void TOneLineOpt::EmphasisRule(bool fromClick) {
  // Checking "Do Emphasis" without a condition would ask for one through the emphasis
  // filter; that dialog is not opened while the options dialog is being built, nor in
  // automation: the box then stays as loaded and only enables the amount.
  if (fromClick && cbDoHighlighting->isChecked() && !oneline_.EmphasisFilter() && !loading_ &&
      !RemotixServerMode.load() && buttonHighlightFilter->isEnabled()) {
    SetEmphasisFilter();
    // Still without a condition: nothing to emphasise.
    if (!oneline_.EmphasisFilter()) cbDoHighlighting->setChecked(false);
  }
  tbAlphaHighlightTransparency->setEnabled(cbDoHighlighting->isChecked());
}

// Declining the condition dialog counts as a decision here: custom detail is turned off and the
// list goes back to item 0, "Complete", while an earlier condition text stays stored.
// SetEmphasisFilter, by contrast, changes nothing when declined. settings_ is updated along with
// the window so that the next StoreToOneline starts from the same state.
void TOneLineOpt::SetCustomDetail() {
  const TKyOnelineConditionDialog& ask = KyOnelineConditionDialog();
  if (!ask) return;
  // Both answers act on the window at once (Cancel of this dialog puts the snapshot back).
  const std::optional<std::string> chosen = ask(oneline_, TOnelineConditionKind::CustomDetail);
  if (chosen) oneline_.Options.SetText(7002, *chosen);
  settings_.CustomDetailOn = chosen.has_value();
  oneline_.Options.SetBool(6628, settings_.CustomDetailOn);
  // setCurrentIndex does not emit activated, so this does not ask for a condition a second time.
  DisplayOptions->setCurrentIndex(chosen ? 3 : 0);
  oneline_.RequestRepaint();
}

// A declined dialog leaves the earlier condition and the box alone. After a choice the slider is
// enabled by hand, because setChecked does not send clicked and so does not run EmphasisRule.
void TOneLineOpt::SetEmphasisFilter() {
  const TKyOnelineConditionDialog& ask = KyOnelineConditionDialog();
  if (!ask) return;
  const std::optional<std::string> chosen = ask(oneline_, TOnelineConditionKind::Emphasis);
  if (!chosen) return;
  oneline_.Options.SetText(7001, *chosen);
  cbDoHighlighting->setChecked(true);
  tbAlphaHighlightTransparency->setEnabled(true);
  oneline_.RequestRepaint();
}

QWidget* TOneLineOpt::BuildObjectPage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* tabs = new QTabWidget;
  outer->addWidget(tabs);
  auto* general = new QWidget;
  auto* g = new QGridLayout(general);
  auto* cbs = new QGroupBox(QStringLiteral("Generator, Load, and Switched Shunt Display Objects"));
  auto* cl = new QVBoxLayout(cbs);
  cbDisplayCBsInObjects = new QCheckBox(QStringLiteral("Display Closed Circuit Breakers in Generators, Loads and Switched Shunts"));
  cl->addWidget(cbDisplayCBsInObjects);
  cl->addWidget(new QLabel(QStringLiteral("(Open circuit breakers will always be shown)")));
  auto* on = new QGroupBox(QStringLiteral("Display breakers on..."));
  auto* onl = new QHBoxLayout(on);
  const char* onCaptions[] = {"Loads", "Generators", "Switched Shunts"};
  for (int i = 0; i < 3; ++i) {
    cbDisplayCBsOn[static_cast<std::size_t>(i)] = new QCheckBox(QString::fromUtf8(onCaptions[i]));
    onl->addWidget(cbDisplayCBsOn[static_cast<std::size_t>(i)]);
  }
  cl->addWidget(on);
  connect(cbDisplayCBsInObjects, &QCheckBox::toggled, on, [on](bool checked) { OnelineOptionsEnableGroup(on, checked); });
  g->addWidget(cbs, 0, 0, 1, 2);
  auto* volts = new QGroupBox(QStringLiteral("Bus Field Voltage Option"));
  auto* vl = new QVBoxLayout(volts);
  VoltageOptions = OnelineOptionsList({"Voltage in Per Unit", "Voltage in kV"});
  vl->addWidget(VoltageOptions);
  g->addWidget(volts, 1, 0);
  auto* xf = new QGroupBox(QStringLiteral("Transformer Symbol"));
  auto* xl = new QVBoxLayout(xf);
  rgTransformerSymbol = OnelineOptionsList({"Default", "Coils", "Circles"});
  xl->addWidget(rgTransformerSymbol);
  g->addWidget(xf, 1, 1);
  auto* gens = new QGroupBox(QStringLiteral("Generator Display Objects"));
  auto* gl = new QFormLayout(gens);
  cbDisplayGenRotors = new QCheckBox(QStringLiteral("Display Rotors in Generators"));
  GenAngleChange = OnelineOptionsInt(-90, 90);
  gl->addRow(cbDisplayGenRotors);
  auto* angleLabel = new QLabel(QStringLiteral("Change in Gen Rotor Angle per Refresh (degrees):  "));
  gl->addRow(angleLabel, GenAngleChange);
  // toggled is sent by loading too, but only if the box changes; LoadFromOneline therefore sets
  // the state of the angle box itself as well.
  connect(cbDisplayGenRotors, &QCheckBox::toggled, this, [this, angleLabel](bool checked) {
    GenAngleChange->setEnabled(checked);
    angleLabel->setEnabled(checked);
  });
  // "No Field", then the generator fields the program offers in field lists.
  cbDisplayGenFieldInside = new QComboBox;
  // Item 0 stands for no field, so the code tests for an index above 0 wherever it needs a real
  // one.
  cbDisplayGenFieldInside->addItem(QStringLiteral("No Field"));
  for (const std::u16string& caption : KyFillFieldComboBox(TGen::StaticClass(), false, oneline_.GetPowerSystem()))
    cbDisplayGenFieldInside->addItem(QString::fromStdU16String(caption));
  gl->addRow(QStringLiteral("Show Field Inside Generator"), cbDisplayGenFieldInside);
  // Digits and decimals are stored as 8-bit numbers, hence the limit of 255.
  seDisplayGenFieldInsideDigits = OnelineOptionsInt(0, 255);
  seDisplayGenFieldInsideDecimals = OnelineOptionsInt(0, 255);
  // The slider counts tenths of the stored size: position 125 stands for 12.5. Its range thus
  // covers sizes from 0 to 100.
  tbDisplayGenFieldInsideSizeScalar = OnelineOptionsSlider(0, 1000, 100, 200);
  cbDisplayGenFieldInsideShrinkToFit =
      new QCheckBox(QStringLiteral("Dynamically decrease the font size so that the field fits inside generator"));
  gl->addRow(QStringLiteral("Digits"), seDisplayGenFieldInsideDigits);
  gl->addRow(QStringLiteral("Decimals"), seDisplayGenFieldInsideDecimals);
  gl->addRow(QStringLiteral("Relative Font Size"), tbDisplayGenFieldInsideSizeScalar);
  gl->addRow(cbDisplayGenFieldInsideShrinkToFit);
  // The field's settings count only with a field.
  connect(cbDisplayGenFieldInside, &QComboBox::currentIndexChanged, this, [this](int index) {
    for (QWidget* w : std::initializer_list<QWidget*>{seDisplayGenFieldInsideDigits, seDisplayGenFieldInsideDecimals,
                                                      tbDisplayGenFieldInsideSizeScalar, cbDisplayGenFieldInsideShrinkToFit})
      w->setEnabled(index > 0);
  });
  g->addWidget(gens, 2, 0, 1, 2);
  auto* groups = new QFormLayout;
  // Shown as a percentage of the stored ratio, so 0.35 appears as 35.
  rseTextToHeightRatioForInjectionGroups = OnelineOptionsReal(0, 100, 0, 10);
  groups->addRow(QStringLiteral("Percent of Injection Group/Owner object height used by name:  "),
                 rseTextToHeightRatioForInjectionGroups);
  g->addLayout(groups, 3, 0, 1, 2);
  auto* msLines = new QGroupBox(QStringLiteral("Multi-Section Line Display Objects "));
  auto* ml = new QFormLayout(msLines);
  // StoreToOneline clamps the stored angle to the same limits to find out whether the user changed
  // it, so -89 and 89 have to be changed in both places.
  seMSDumBusAngle = OnelineOptionsInt(-89, 89);
  seMSLDumBusRelSize = OnelineOptionsReal(0, 999, 1, 0.1);
  ml->addRow(QStringLiteral("Intermediate Bus Rotation Angle:  "), seMSDumBusAngle);
  ml->addRow(QStringLiteral("Intermediate Bus Relative Size:  "), seMSLDumBusRelSize);
  g->addWidget(msLines, 4, 0, 1, 2);
  g->setRowStretch(5, 1);
  tabs->addTab(general, QStringLiteral("General Options (All)"));

  auto* breakers = new QWidget;
  auto* b = new QGridLayout(breakers);
  // Index: normal state x 2 + present state, closed 0 and open 1 (the window's order).
  const char* rows[] = {"Normally Closed, Presently Closed", "Normally Closed, Presently Open",
                        "Normally Open, Presently Closed", "Normally Open, Presently Open"};
  b->addWidget(new QLabel(QStringLiteral("Outline")), 0, 1);
  b->addWidget(new QLabel(QStringLiteral("Fill")), 0, 3);
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    b->addWidget(new QLabel(QString::fromUtf8(rows[i])), i + 1, 0);
    BreakerOutline[k] = ColorBox();
    BreakerUseFill[k] = new QCheckBox(QStringLiteral("Use Fill"));
    // The lambda takes its own copy of the pointer, since the loop variables are gone by the time
    // of a click. Choosing a fill colour also checks "Use Fill", so that a colour just chosen is
    // not left switched off.
    QCheckBox* useFill = BreakerUseFill[k];
    BreakerFill[k] = ColorBox([useFill](std::int32_t) { useFill->setChecked(true); });
    b->addWidget(BreakerOutline[k], i + 1, 1);
    b->addWidget(BreakerUseFill[k], i + 1, 2);
    b->addWidget(BreakerFill[k], i + 1, 3);
  }
  // BreakerShapeToItem and ItemToBreakerShape translate between these positions and the stored
  // shape numbers. A change of the order or number of items here needs a matching change there.
  comboCBShape = OnelineOptionsList({"Rectangle", "Ellipse", "Triangle", "Rounded Rectangle", "Diamond", "Switchgear",
                                     "Earthing Switch", "Pole Top Switch", "Auto Pole Top Switch"});
  b->addWidget(new QLabel(QStringLiteral("Shape")), 5, 0);
  b->addWidget(comboCBShape, 5, 1, 1, 3);
  b->setRowStretch(6, 1);
  tabs->addTab(breakers, QStringLiteral("Circuit Breakers"));
  return page;
}

// Builds three tabs: lines, with six style pages and one for open devices; interfaces, with three
// style pages; and general options. The nine style pages share one builder and one array,
// styleTabs, so that LoadFromOneline and StoreToOneline can treat lines and interfaces in a single
// loop.
QWidget* TOneLineOpt::BuildPiePage() {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  auto* top = new QGridLayout;
  chkPieChartShow = new QCheckBox(QStringLiteral("Show Pie Charts/Gauges in Run Mode"));
  chkPieChartShowOnlyIfValid = new QCheckBox(QStringLiteral("Only Show Pie Charts/Gauges if relevant data exists"));
  top->addWidget(chkPieChartShow, 0, 0);
  top->addWidget(chkPieChartShowOnlyIfValid, 0, 1);
  outer->addLayout(top);
  pieKindTabs = new QTabWidget;
  outer->addWidget(pieKindTabs, 1);

  // Builds one style page and records its controls in tab. The click handler keeps a reference to
  // tab, so the elements of styleTabs must not move while the dialog lives. sameAs is null for
  // line MVA, the style the others borrow from; that tab gets no box, and all code that uses
  // tab.SameAs has to check it for null.
  const auto styleTab = [this](TStyleTab& tab, const char* sameAs) {
    auto* w = new QWidget;
    auto* f = new QFormLayout(w);
    if (sameAs) {
      tab.SameAs = new QCheckBox(QString::fromUtf8(sameAs));
      f->addRow(tab.SameAs);
      connect(tab.SameAs, &QCheckBox::clicked, this, [this, &tab] { ApplyBorrowRule(tab); });
    }
    tab.ShowValue = OnelineOptionsReal(0, 9999, 1, 5);
    tab.NormalSize = OnelineOptionsReal(0, 9999, 1, 0.1);
    tab.NormalColor = ColorBox();
    tab.Discrete = new QCheckBox(QStringLiteral("Use Discrete Map"));
    f->addRow(QStringLiteral("Show Value Percent  "), tab.ShowValue);
    f->addRow(QStringLiteral("Normal Size Scalar  "), tab.NormalSize);
    f->addRow(QStringLiteral("Normal Color"), tab.NormalColor);
    f->addRow(tab.Discrete);
    tab.MapGroup = new QGroupBox(QStringLiteral("Warning/Limit Scalars and Colors "));
    auto* mapLayout = new QVBoxLayout(tab.MapGroup);
    // The grid has to exist before the view that refers to it; the destructor takes the two apart
    // in the reverse order.
    tab.Grid = std::make_unique<TScalarColorPointStringGrid>(75, false);
    tab.Grid->AfterConstruction();
    tab.GridView = new TKyStringGridView(*tab.Grid, tab.MapGroup);
    tab.GridView->setMinimumHeight(120);
    mapLayout->addWidget(tab.GridView);
    f->addRow(tab.MapGroup);
    return w;
  };
  const char* lineCaps[] = {"MVA", "MW", "Mvar", "Amp", "CTG", "PTDF"};
  // Entries 0 to 5 are the line styles, with the array index as the style number. All of them name
  // line style 0, MVA, as the one to borrow from. Entry 0 names itself, which has no effect
  // because its tab has no box to turn borrowing on.
  for (int s = 0; s < 6; ++s) {
    TStyleTab& t = styleTabs[static_cast<std::size_t>(s)];
    t.Kind = KyPieKindLine;
    t.Style = s;
    t.BorrowKind = KyPieKindLine;
    t.BorrowStyle = 0;
  }
  // Entries 6 to 8 are the interface styles MW, CTG and PTDF, kept under the numbers 1, 4 and 5
  // that the same captions have among the line styles. MW borrows from line style 0 and the other
  // two from interface style 1, so links can form a chain: interface CTG to interface MW to line
  // MVA.
  const int faceStyles[] = {1, 4, 5};
  for (int i = 0; i < 3; ++i) {
    TStyleTab& t = styleTabs[static_cast<std::size_t>(6 + i)];
    t.Kind = KyPieKindInterface;
    t.Style = faceStyles[i];
    t.BorrowKind = i == 0 ? KyPieKindLine : KyPieKindInterface;
    t.BorrowStyle = i == 0 ? 0 : 1;
  }

  // The pie chart and the gauge list share these items. The position is the stored style number,
  // and "PTDF" at position 5 is what PtdfCrossCheck looks for.
  const char* styles[] = {"Total power (MVA)", "Real power (MW)", "Reactive pwr (Mvar)", "Amp, Transf. MVA",
                          "Max % Load Cont.", "PTDF"};
  auto* lines = new QWidget;
  auto* ll = new QVBoxLayout(lines);
  auto* lf = new QFormLayout;
  LinePieChartStyle = new QComboBox;
  LineGaugeStyle = new QComboBox;
  for (const char* s : styles) {
    LinePieChartStyle->addItem(QString::fromUtf8(s));
    LineGaugeStyle->addItem(QString::fromUtf8(s));
  }
  lf->addRow(QStringLiteral("Pie Chart Style"), LinePieChartStyle);
  // activated keeps the question away when code sets the style, as in loading or in the
  // cross-check itself.
  connect(LinePieChartStyle, &QComboBox::activated, this, [this](int) { PtdfCrossCheck(false); });
  lf->addRow(QStringLiteral("Gauge Style"), LineGaugeStyle);
  AlwaysMaxFlow = new QCheckBox(QStringLiteral("Always Use Limiting Flow  "));
  cbDisplayGaugesInPerc = new QCheckBox(QStringLiteral("Display Gauge Values in Percent"));
  chkLineColorOfAnchor = new QCheckBox(
      QStringLiteral("Make normal color the same as the line to which the pie chart or gauge is anchored (if any)"));
  LineOnlyMonitored = new QCheckBox(QStringLiteral("Only Apply Warning/Limit Colors And Resizing to Monitored Elements"));
  for (QCheckBox* c : {AlwaysMaxFlow, cbDisplayGaugesInPerc, chkLineColorOfAnchor, LineOnlyMonitored}) lf->addRow(c);
  ll->addLayout(lf);
  auto* lineStyles = new QTabWidget;
  for (int s = 0; s < 6; ++s)
    lineStyles->addTab(styleTab(styleTabs[static_cast<std::size_t>(s)], s == 0 ? nullptr : "Use Same Settings From MVA"),
                       QString::fromUtf8(lineCaps[s]));
  openTab = new QWidget;
  auto* of = new QFormLayout(openTab);
  chkLineOpenSpecial = new QCheckBox(QStringLiteral("Special Formatting for Open Devices"));
  eLineOpenSizeScalar = OnelineOptionsReal(0, 9999, 1, 0.1);
  eLineOpenBorderWidth = OnelineOptionsInt(0, 9999);
  LineOpenBorderColor = ColorBox();
  chkLineOpenDrawX = new QCheckBox(QStringLiteral("Draw \"X\" symbol on pie chart"));
  chkLineUseOpenBackgroundColor = new QCheckBox(QStringLiteral("Use Special Open Background Color"));
  LineOpenBackgroundColor = ColorBox();
  LineOpenSymbolColor = ColorBox();
  chkLineOpenIgnoreNormalOpen = new QCheckBox(QStringLiteral("Do Not Scale Normally Open Devices"));
  of->addRow(chkLineOpenSpecial);
  of->addRow(QStringLiteral("Open Size Scalar  "), eLineOpenSizeScalar);
  of->addRow(QStringLiteral("Open Border Width     "), eLineOpenBorderWidth);
  of->addRow(QStringLiteral("Open Border Color      "), LineOpenBorderColor);
  of->addRow(chkLineOpenDrawX);
  of->addRow(chkLineUseOpenBackgroundColor);
  of->addRow(QStringLiteral("Open Background Color   "), LineOpenBackgroundColor);
  of->addRow(QStringLiteral("Open Symbol Color     "), LineOpenSymbolColor);
  of->addRow(chkLineOpenIgnoreNormalOpen);
  lineStyles->addTab(openTab, QStringLiteral("Open Parameters"));
  // These boxes react to clicks only, so LoadFromOneline has to call OpenDeviceRules itself once
  // it has set them.
  for (QCheckBox* box : {chkLineOpenSpecial, chkLineOpenIgnoreNormalOpen, chkLineUseOpenBackgroundColor})
    connect(box, &QCheckBox::clicked, this, [this] { OpenDeviceRules(); });
  ll->addWidget(lineStyles, 1);
  pieKindTabs->addTab(lines, QStringLiteral("Lines"));

  auto* faces = new QWidget;
  auto* fl = new QVBoxLayout(faces);
  auto* ff = new QFormLayout;
  IntPieChartStyle = OnelineOptionsList({"Real power (MW)", "Max % Load Cont.", "PTDF"});
  ff->addRow(QStringLiteral("Pie Chart Style"), IntPieChartStyle);
  // The caption is taken from the line page so that both read the same; the line controls must
  // therefore be made first.
  chkIntColorOfAnchor = new QCheckBox(chkLineColorOfAnchor->text());
  IntOnlyMonitored = new QCheckBox(LineOnlyMonitored->text());
  ff->addRow(chkIntColorOfAnchor);
  ff->addRow(IntOnlyMonitored);
  fl->addLayout(ff);
  auto* faceStylesTabs = new QTabWidget;
  const char* faceCaps[] = {"MW", "CTG", "PTDF"};
  for (int i = 0; i < 3; ++i)
    faceStylesTabs->addTab(styleTab(styleTabs[static_cast<std::size_t>(6 + i)],
                                    i == 0 ? "Use Same Settings From Line MVA" : "Use Same Settings From MW"),
                           QString::fromUtf8(faceCaps[i]));
  fl->addWidget(faceStylesTabs, 1);
  pieKindTabs->addTab(faces, QStringLiteral("Interfaces"));

  auto* general = new QWidget;
  auto* gf = new QFormLayout(general);
  cbShowLimitSetInHeader = new QCheckBox(QStringLiteral("Show Limit Set in Header"));
  cbShowStyleinFooter = new QCheckBox(QStringLiteral("Show Style in Footer  "));
  gf->addRow(cbShowLimitSetInHeader);
  gf->addRow(cbShowStyleinFooter);
  ePieChartResizeMaxZoomPercent = OnelineOptionsReal(0, 9999, 1, 5);
  gf->addRow(QStringLiteral("Max. Zoom Percentage for Full Resizing   "), ePieChartResizeMaxZoomPercent);
  seMinPieChartFontSizeForWarningPieCharts = OnelineOptionsInt(0, 1000);
  gf->addRow(QStringLiteral("Min Pie Chart Font Size For Warning/Limit"), seMinPieChartFontSizeForWarningPieCharts);
  PieChartBackGroundColorMethod = OnelineOptionsList({"Oneline Background", "Specific Color", "Clear"});
  PieChartBackgroundColor = ColorBox([this](std::int32_t color) {
    // A chosen colour that differs from the oneline's background switches the method to item 1,
    // "Specific Color". That change runs the handler below, which sets the colour only for items 0
    // and 2, so the chosen colour survives.
    if (PieChartBackGroundColorMethod->currentIndex() != 1 && color != BoxColor(BackColor))
      PieChartBackGroundColorMethod->setCurrentIndex(1);
  });
  gf->addRow(QStringLiteral("Background Color"), PieChartBackGroundColorMethod);
  gf->addRow(QString(), PieChartBackgroundColor);
  connect(PieChartBackGroundColorMethod, &QComboBox::currentIndexChanged, this, [this](int method) {
    // Method 0 copies the oneline's background into the box, method 2 shows white with the word
    // "Clear", and method 1 keeps the colour already there. LoadFromOneline sets the stored colour
    // after the method, since this handler would otherwise overwrite it.
    PieChartBackgroundColor->setText(method == 2 ? QStringLiteral("Clear") : QString());
    if (method == 0) SetBoxColor(PieChartBackgroundColor, BoxColor(BackColor));
    if (method == 2) SetBoxColor(PieChartBackgroundColor, 0xFFFFFF);
  });
  PieChartTextSizeScalar = OnelineOptionsSlider(0, 100, 10, 90);
  gf->addRow(QStringLiteral("Pie Chart Relative Font Size"), PieChartTextSizeScalar);
  edPieChartFontColor = ColorBox();
  gf->addRow(QStringLiteral("Pie Chart Font Color"), edPieChartFontColor);
  pieKindTabs->addTab(general, QStringLiteral("General Options (All)"));
  return page;
}

// The controls of a borrowing tab are disabled but not emptied, so unchecking the box makes the
// values shown in them editable again. A tab without the box counts as having its own settings.
void TOneLineOpt::ApplyBorrowRule(TStyleTab& tab) {
  const bool own = !tab.SameAs || !tab.SameAs->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{tab.ShowValue, tab.NormalSize, tab.NormalColor, tab.Discrete})
    OnelineOptionsEnableRow(w, own);
  tab.MapGroup->setEnabled(own);
  tab.Grid->RefreshDisplay();
}

// The whole tab first follows the "Special Formatting" box, and then the tab and that box are
// turned on again; otherwise the box could not be checked any more. Turning the tab on does not
// revive the other children, because they were disabled one by one.
void TOneLineOpt::OpenDeviceRules() {
  OnelineOptionsEnableGroup(openTab, chkLineOpenSpecial->isChecked());
  openTab->setEnabled(true);
  chkLineOpenSpecial->setEnabled(true);
  // Settled last, because it depends on whether the group call above left the "Use Special Open
  // Background Color" box enabled, and on that box being checked.
  OnelineOptionsEnableRow(LineOpenBackgroundColor,
                          chkLineUseOpenBackgroundColor->isEnabled() && chkLineUseOpenBackgroundColor->isChecked());
}

// Offers to keep the animated flows and the line pie charts together, both on PTDF or both off it.
// fromFlows tells which list the user changed: with true the pie chart style may follow, with
// false the flows may. Nothing is changed without a Yes, so the two may also stay different.
void TOneLineOpt::PtdfCrossCheck(bool fromFlows) {
  if (loading_) return;
  // The positions of "PTDF" in the pie chart style list and of "PTDF Percentage Flows" in the flow
  // list. Flow item 4, which mixes MW and PTDF, does not count as PTDF here.
  const int ptdfStyle = 5, ptdfFlow = 3;
  const auto ask = [](const char16_t* text) {
    return KyMessageDlg(WideString(text), KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
  };
  // Raised so that handlers that check loading_ stay quiet while a question is open or a list is
  // being changed. A return added before the line that lowers it would leave those handlers silent
  // for good.
  loading_ = true;
  if (fromFlows) {
    // With flows just set to item 3 and pie style 0, the first question is asked and Yes sets the
    // style to 5. With flows just set to 0 and pie style 5, the second is asked and Yes sets the
    // style to 0, total power.
    const bool ptdf = FlowVisualization->currentIndex() == ptdfFlow;
    if (ptdf && LinePieChartStyle->currentIndex() != ptdfStyle &&
        ask(u"Pie charts do not display PTDF values.\nDo you want the line pie charts to show PTDF values too?"))
      LinePieChartStyle->setCurrentIndex(ptdfStyle);
    else if (!ptdf && LinePieChartStyle->currentIndex() == ptdfStyle &&
             ask(u"Pie charts display PTDF values.\nDo you want the line pie charts to show total power instead?"))
      LinePieChartStyle->setCurrentIndex(0);
  } else {
    const bool ptdf = LinePieChartStyle->currentIndex() == ptdfStyle;
    if (ptdf && FlowVisualization->currentIndex() != ptdfFlow &&
        ask(u"Currently the animated flows do not display PTDF values.\nDo you want them to show PTDF values too?"))
      FlowVisualization->setCurrentIndex(ptdfFlow);
    else if (!ptdf && FlowVisualization->currentIndex() == ptdfFlow &&
             ask(u"Currently the animated flows display PTDF values.\nDo you want them to show actual power flow instead?"))
      FlowVisualization->setCurrentIndex(0);
  }
  loading_ = false;
}

QWidget* TOneLineOpt::BuildAnimatedPage() {
  animatedPage = new QWidget;
  auto* g = new QGridLayout(animatedPage);
  ShowAnimatedFlows = new QCheckBox(QStringLiteral("Show Flow Symbols"));
  g->addWidget(ShowAnimatedFlows, 0, 0);

  auto* appearance = new QGroupBox(QStringLiteral("Flow Appearance Options"));
  auto* al = new QVBoxLayout(appearance);
  UseFill = new QCheckBox(QStringLiteral("Use Fill Color"));
  al->addWidget(UseFill);
  fillGroup = new QGroupBox(QStringLiteral("Symbol Fill Color"));
  auto* fg = new QFormLayout(fillGroup);
  const char* fillCaps[] = {"Actual MW", "Actual Mvar", "PTDF Color", "Fault P.U Amps    ", "PTDF Counter Flow",
                            "Custom Float 1      "};
  for (int i = 0; i < 6; ++i) {
    FillColors[static_cast<std::size_t>(i)] = ColorBox();
    fg->addRow(QString::fromUtf8(fillCaps[i]), FillColors[static_cast<std::size_t>(i)]);
  }
  al->addWidget(fillGroup);
  cbShowPTDFCounterFlow = new QCheckBox(QStringLiteral("Show PTDF Counter Flow"));
  al->addWidget(cbShowPTDFCounterFlow);
  auto* shape = new QFormLayout;
  // The stored shape counts from 1, so item 0 is stored as 1 and item 3 as 4.
  Symbol = OnelineOptionsList({"Arrows ", "Circles", "Squares", "Triangles"});
  shape->addRow(QStringLiteral("Symbol Shape"), Symbol);
  // The position is not the stored rate; AnimationRateToPosition and PositionToAnimationRate
  // convert between the two.
  AnimationRate = OnelineOptionsSlider(0, 100, 4, 10);
  shape->addRow(QStringLiteral("Animation Rate (Slower - Faster)"), AnimationRate);
  al->addLayout(shape);
  g->addWidget(appearance, 1, 0, 2, 1);

  auto* onGroup = new QGroupBox(QStringLiteral("Show Flows On"));
  auto* ol = new QHBoxLayout(onGroup);
  const char* onCaps[] = {"Branches", "Loads", "Generators", "Shunts"};
  for (int i = 0; i < 4; ++i) {
    cbShowFlowsOn[static_cast<std::size_t>(i)] = new QCheckBox(QString::fromUtf8(onCaps[i]));
    ol->addWidget(cbShowFlowsOn[static_cast<std::size_t>(i)]);
  }
  g->addWidget(onGroup, 0, 1);

  auto* scaling = new QGroupBox(QStringLiteral("Flow Size and Scaling Options"));
  auto* sl = new QFormLayout(scaling);
  FlowVisualization = OnelineOptionsList({"Actual MW Power Flow", "Actual Mvar Power Flow", "Actual MW & Mvar Power Flow",
                                          "PTDF Percentage Flows", "Actual MW & PTDF Flows", "Custom Float 1"});
  sl->addRow(QStringLiteral("Base Flow Scaling on"), FlowVisualization);
  faultGroup = new QGroupBox(QStringLiteral("Fault Visualization"));
  auto* fl = new QHBoxLayout(faultGroup);
  FaultVisualType = OnelineOptionsList({"Keep", "Remove"});
  fl->addWidget(FaultVisualType);
  // Stays hidden until LoadFromOneline finds fault results that are being displayed.
  faultGroup->hide();
  sl->addRow(faultGroup);
  DoFlow = new QCheckBox(QStringLiteral("Animate"));
  DoSize = new QCheckBox(QStringLiteral("Scale Size of Flow"));
  fDoScaleSpeed = new QCheckBox(QStringLiteral("Scale Speed of Flow"));
  for (QCheckBox* c : {DoFlow, DoSize, fDoScaleSpeed}) sl->addRow(c);
  AnaParam = OnelineOptionsList({"Actual Flow", "Percent Flow"});
  sl->addRow(QStringLiteral("Scaling Based on"), AnaParam);
  referenceGroup = new QGroupBox(QStringLiteral("Reference Values for Scaling"));
  auto* rl = new QFormLayout(referenceGroup);
  // These three boxes show the stored value times GetDisplaySBase(): with a base of 100, a stored
  // 2.5 appears as 250.
  MaxFlowMVA = OnelineOptionsReal(0, 99999, 0, 100);
  MaxLoadMVA = OnelineOptionsReal(0, 99999, 0, 100);
  MaxGenMVA = OnelineOptionsReal(0, 99999, 0, 100);
  // Unlike the three boxes above, this one shows its stored value without the base.
  maxCustFloat1 = OnelineOptionsReal(0, 1e10, 1, 10);
  rl->addRow(QStringLiteral("Max Line Flow    "), MaxFlowMVA);
  rl->addRow(QStringLiteral("Max Load Value    "), MaxLoadMVA);
  rl->addRow(QStringLiteral("Max Generator Value  "), MaxGenMVA);
  rl->addRow(QStringLiteral("Custom Float 1 Value   "), maxCustFloat1);
  sl->addRow(referenceGroup);
  size = OnelineOptionsReal(0, 9999999, 1, 1);
  Density = OnelineOptionsReal(0, 9999999, 2, 0.5);
  MaxZoomResize = OnelineOptionsReal(0, 9999, 0, 1);
  MinSizeInPixels = OnelineOptionsInt(0, 9999999);
  sl->addRow(QStringLiteral("Size"), size);
  sl->addRow(QStringLiteral("Density"), Density);
  sl->addRow(QStringLiteral("Maximum Zoom Level to Scale Size"), MaxZoomResize);
  sl->addRow(QStringLiteral("Minimum Size in Pixels for In-service Elements"), MinSizeInPixels);
  chkScaleDensity = new QCheckBox(QStringLiteral("Maintain Density above Maximum  Zoom Level"));
  sl->addRow(chkScaleDensity);
  btnAutoDetermine = new QPushButton(QStringLiteral("Set Size, Density, and Reference Values for this oneline"));
  sl->addRow(btnAutoDetermine);
  btnResetSymbolFlowOffsets = new QPushButton(QStringLiteral("Reset Animated Flow Offsets"));
  sl->addRow(btnResetSymbolFlowOffsets);
  g->addWidget(scaling, 1, 1, 2, 1);
  g->setRowStretch(3, 1);
  // These boxes and the scaling basis are the inputs of DisableEnableAnimationParameters. A
  // further input read there also has to be connected here, or the page would not follow it.
  for (QCheckBox* c : {ShowAnimatedFlows, UseFill, DoFlow, fDoScaleSpeed, DoSize})
    connect(c, &QCheckBox::clicked, this, [this] { DisableEnableAnimationParameters(); });
  connect(AnaParam, &QComboBox::currentIndexChanged, this, [this](int) { DisableEnableAnimationParameters(); });
  connect(btnAutoDetermine, &QPushButton::clicked, this, [this] { AutoDetermine(); });
  connect(btnResetSymbolFlowOffsets, &QPushButton::clicked, this, [this] { ResetFlowOffsets(); });
  connect(FlowVisualization, &QComboBox::activated, this, [this](int) { PtdfCrossCheck(true); });
  return animatedPage;
}

// The rules themselves are in AnimatedFlowEnabling, which decides from the six inputs gathered
// here; this method only carries its answer over to the controls.
void TOneLineOpt::DisableEnableAnimationParameters() {
  TAnimatedFlowSwitches s;
  s.ShowFlowSymbols = ShowAnimatedFlows->isChecked();
  s.UseFill = UseFill->isChecked();
  s.Animate = DoFlow->isChecked();
  s.ScaleSpeed = fDoScaleSpeed->isChecked();
  s.ScaleSize = DoSize->isChecked();
  s.ScalingBasis = AnaParam->currentIndex();
  const TAnimatedFlowEnabling e = AnimatedFlowEnabling(s);
  OnelineOptionsEnableGroup(animatedPage, e.Page);
  ShowAnimatedFlows->setEnabled(true);
  if (!e.Page) return;
  // The finer rules count only while the page is on. They have to follow the group call, which has
  // just enabled every child of the page, and take back those that do not apply.
  OnelineOptionsEnableRow(MaxZoomResize, e.MaxZoomResize);
  OnelineOptionsEnableRow(AnaParam, e.ScalingBasis);
  fDoScaleSpeed->setEnabled(e.ScaleSpeed);
  OnelineOptionsEnableGroup(referenceGroup, e.References);
  OnelineOptionsEnableGroup(fillGroup, e.FillColors);
}

// Any answer but Yes leaves the offsets alone. The reset acts on the window at once, without
// waiting for OK or Apply.
void TOneLineOpt::ResetFlowOffsets() {
  if (KyMessageDlg(GetMsgText("OneLiOpt", "KYS_Msg_ResetAllAnimatedFlowSymbol"), KyDlgConfirmation,
                   KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false) != KyResultYes)
    return;
  oneline_.ResetAnimatedFlowOffsets();
  oneline_.RepaintView();
}

// Fills in the controls only; the window gets the values when they are stored. Lines, loads and
// generators all receive the same reference value. If the oneline has no object to size by, the
// controls keep their values and a message says so.
void TOneLineOpt::AutoDetermine() {
  const double base = GetDisplaySBase();
  const TFlowSizingResult r = AutoDetermineFlowSizing(FlowSizingSamples(oneline_, base), base);
  if (!r.Found) {
    KyShowMessage(WideString(u"No objects are on the oneline which would show flow arrows, so no values were set."), false);
    return;
  }
  size->setValue(r.Size);
  Density->setValue(r.Density);
  for (QDoubleSpinBox* e : {MaxFlowMVA, MaxLoadMVA, MaxGenMVA}) e->setValue(r.Reference);
}

QWidget* TOneLineOpt::BuildThumbPage() {
  auto* page = new QWidget;
  auto* f = new QFormLayout(page);
  TNVShow = new QCheckBox(QStringLiteral("Show ThumbNail View"));
  f->addRow(TNVShow);
  TNVSize = OnelineOptionsReal(0, 100, 0, 5);
  f->addRow(QStringLiteral("Size of ThumbNail View (Percentage of Window Size)"), TNVSize);
  TNVLocation = OnelineOptionsList({"Upper Left Corner", "Upper Right Corner", "Lower Left Corner", "Lower Middle",
                                    "Lower Right Corner"});
  f->addRow(QStringLiteral("Location "), TNVLocation);
  auto* zoom = new QGroupBox(QStringLiteral("Zoom Level of ThumbNail View"));
  auto* zl = new QGridLayout(zoom);
  rbTNVZoomOutDivide = new QRadioButton(QStringLiteral("Divide Current Zoom By"));
  rbTNVZoomOutSpecify = new QRadioButton(QStringLiteral("Use Specified Zoom Level"));
  TNVZoomOutDivide = OnelineOptionsReal(0, 1000000, 4, 0.5);
  TNVZoomOutSpecify = OnelineOptionsReal(0, 1000000, 4, 1);
  zl->addWidget(rbTNVZoomOutDivide, 0, 0);
  zl->addWidget(TNVZoomOutDivide, 0, 1);
  zl->addWidget(rbTNVZoomOutSpecify, 1, 0);
  zl->addWidget(TNVZoomOutSpecify, 1, 1);
  f->addRow(zoom);
  TNVBorderWidth = OnelineOptionsInt(1, 255);
  f->addRow(QStringLiteral("Border Width in Pixels    "), TNVBorderWidth);
  auto* back = new QGroupBox(QStringLiteral("Background Color of ThumbNail"));
  auto* bl = new QFormLayout(back);
  TNVUseDefaultColor = new QCheckBox(QStringLiteral("Use same Background Color as Oneline "));
  // Choosing a colour unchecks "Use same Background Color", so that the custom colour is the one
  // in force.
  TNVBackgroundColor = ColorBox([this](std::int32_t) { TNVUseDefaultColor->setChecked(false); });
  bl->addRow(TNVUseDefaultColor);
  bl->addRow(QStringLiteral("or Use Custom Background Color     "), TNVBackgroundColor);
  f->addRow(back);
  eThumbNailTransparency = OnelineOptionsInt(0, 100);
  eThumbNailTransparency->setSingleStep(10);
  f->addRow(QStringLiteral("Percent Transparent (0= opaque, 100 = fully transparent)  "), eThumbNailTransparency);
  cbThumbnailFollowsMouse = new QCheckBox(QStringLiteral("ThumbNail view follows mouse cursor"));
  f->addRow(cbThumbnailFollowsMouse);
  // Only the value box of the chosen zoom mode can be edited. One connection serves both radio
  // buttons: they share a parent and exclude each other, so checking either one also toggles the
  // first.
  const auto modeRule = [this] {
    TNVZoomOutDivide->setEnabled(rbTNVZoomOutDivide->isChecked());
    TNVZoomOutSpecify->setEnabled(rbTNVZoomOutSpecify->isChecked());
  };
  connect(rbTNVZoomOutDivide, &QRadioButton::toggled, this, modeRule);
  connect(TNVZoomOutDivide, &QDoubleSpinBox::valueChanged, this, [this](double d) {
    // While loading, both stored values are shown as they are, and neither may be worked out from
    // the other.
    if (loading_) return;
    const TThumbZoomLink link = ThumbZoomFromDivisor(d, oneline_.Zoom);
    // The two boxes are kept in step through the window's present zoom. Without the blocker the
    // other box would answer with its own conversion, and its rounding could change the number the
    // user is typing.
    const QSignalBlocker block(TNVZoomOutSpecify);
    TNVZoomOutSpecify->setValue(link.Other);
    cbThumbnailFollowsMouse->setEnabled(link.FollowMouseEnabled);
    TNVZoomOutDivide->setSingleStep(link.DivisorStep);
  });
  connect(TNVZoomOutSpecify, &QDoubleSpinBox::valueChanged, this, [this](double s) {
    if (loading_) return;
    const TThumbZoomLink link = ThumbZoomFromSpecified(s, oneline_.Zoom);
    const QSignalBlocker block(TNVZoomOutDivide);
    TNVZoomOutDivide->setValue(link.Other);
    cbThumbnailFollowsMouse->setEnabled(link.FollowMouseEnabled);
  });
  return page;
}

// Grid lines, snapping and disabled anchors belong to this window. The relinking prompt, the
// highlighting of unlinked objects and their display in Run mode are program-wide, and
// StoreToOneline writes them separately.
QWidget* TOneLineOpt::BuildGridPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* lines = new QGroupBox(QStringLiteral("Display Grid Lines on Oneline"));
  auto* lf = new QFormLayout(lines);
  DisplayGrid = new QCheckBox(QStringLiteral("Display Grid Lines on Oneline"));
  EveryX = OnelineOptionsInt(0, 9999);
  EveryY = OnelineOptionsInt(0, 9999);
  GridLineColor = ColorBox();
  lf->addRow(DisplayGrid);
  lf->addRow(QStringLiteral("Vertical Show Every    "), EveryX);
  lf->addRow(QStringLiteral("Horizontal Show Every  "), EveryY);
  lf->addRow(QStringLiteral("Gridline Color     "), GridLineColor);
  v->addWidget(lines);
  auto* snap = new QGroupBox(QStringLiteral("Snap Objects to Grid"));
  auto* sf = new QFormLayout(snap);
  SnapToGrid = new QCheckBox(QStringLiteral("Snap to Grid"));
  // Only one decimal is shown. A stored spacing with more decimals is kept as long as the box is
  // untouched, through the comparison in StoreToOneline.
  XGrid = OnelineOptionsReal(0, 1e6, 1, 0.5);
  YGrid = OnelineOptionsReal(0, 1e6, 1, 0.5);
  sf->addRow(SnapToGrid);
  sf->addRow(QStringLiteral("X Grid Spacing"), XGrid);
  sf->addRow(QStringLiteral("Y Grid Spacing"), YGrid);
  v->addWidget(snap);
  auto* anchors = new QGroupBox(QStringLiteral("Anchor Options"));
  auto* al = new QVBoxLayout(anchors);
  DisableAnchors = new QCheckBox(QStringLiteral("Temporarily Disable Anchors  "));
  al->addWidget(DisableAnchors);
  cbIgnoreOverlappingObject = new QCheckBox(QStringLiteral("Do not prompt regarding relinking objects after dragging"));
  al->addWidget(cbIgnoreOverlappingObject);
  v->addWidget(anchors);
  auto* gbHighlightUnlinked = new QGroupBox(QStringLiteral("Highlighting of Unlinked Objects"));
  auto* hf = new QFormLayout(gbHighlightUnlinked);
  fHighlightUnlinkedObjects = new QCheckBox(QStringLiteral("Highlight Unlinked Objects with Color"));
  fHighlightUnlinkedObjectsColor = ColorBox();
  auto* highlightRow = new QHBoxLayout;
  highlightRow->addWidget(fHighlightUnlinkedObjects);
  highlightRow->addWidget(fHighlightUnlinkedObjectsColor);
  highlightRow->addStretch(1);
  hf->addRow(highlightRow);
  fHighlightUnlinkedObjectsMinSize = OnelineOptionsInt(0, 200);
  fHighLightUnlinkedObjectsExtraLineWidth = OnelineOptionsInt(0, 200);
  hf->addRow(QStringLiteral("Minimum Highlighted Object Pixel Size "), fHighlightUnlinkedObjectsMinSize);
  hf->addRow(QStringLiteral("Extra Width for Highlighted Lines (pixels)   "), fHighLightUnlinkedObjectsExtraLineWidth);
  chkDisplayUnlinkedInRunMode = new QCheckBox(QStringLiteral("Display Unlinked Elements in Run Mode"));
  hf->addRow(chkDisplayUnlinkedInRunMode);
  v->addWidget(gbHighlightUnlinked);
  v->addStretch(1);
  return page;
}

QWidget* TOneLineOpt::BuildSubstationPage() {
  auto* page = new QWidget;
  auto* g = new QGridLayout(page);
  const char* corners[] = {"Upper-Left Symbol", "Upper-Right Symbol", "Lower-Left Symbol", "Lower-Right Symbol"};
  auto* cg = new QGroupBox(QStringLiteral("Corner Symbols"));
  auto* cf = new QFormLayout(cg);
  for (int i = 0; i < 4; ++i) {
    rgSubSymbol[static_cast<std::size_t>(i)] =
        OnelineOptionsList({"None", "Generator", "Load", "Switched Shunt", "Number of Buses"});
    cf->addRow(QString::fromUtf8(corners[i]), rgSubSymbol[static_cast<std::size_t>(i)]);
  }
  g->addWidget(cg, 0, 0);
  auto* ig = new QGroupBox(QStringLiteral("Substation Identifier"));
  auto* ifl = new QFormLayout(ig);
  rgSubstationIdentifier = OnelineOptionsList({"Name", "Number", "Name (Number)", "Number (Name)"});
  ifl->addRow(QStringLiteral("Substation Identifier"), rgSubstationIdentifier);
  rgSubWhatToDoWhenTextWontFit = OnelineOptionsList({"Dynamically decrease the font size so that the string fits",
                                                     "Dynamically remove characters from the end of string"});
  ifl->addRow(new QLabel(QStringLiteral("What should be done when identifier text does not fit inside the width")));
  ifl->addRow(rgSubWhatToDoWhenTextWontFit);
  rgShape = OnelineOptionsList({"Rectangle", "Rounded Rectangle"});
  ifl->addRow(QStringLiteral("Shape "), rgShape);
  g->addWidget(ig, 0, 1);
  // Builds the five percentage boxes of one direction. The first four can be edited: box 0 from 0
  // to 90, box 1 from 10 to 100, and boxes 2 and 3 from 0 to 100. Box 4 is the remainder, so it is
  // disabled, has no handler and may go negative while the others add up to more than 100. The
  // handlers keep a reference to edits, which has to live as long as the dialog, as the members
  // heightPercent and widthPercent do.
  const auto percents = [this](std::array<QDoubleSpinBox*, 5>& edits, const char* title,
                               std::initializer_list<const char*> captions) {
    auto* box = new QGroupBox(QString::fromUtf8(title));
    auto* f = new QFormLayout(box);
    int i = 0;
    for (const char* caption : captions) {
      auto* edit = OnelineOptionsReal(i == 0 ? 0 : i == 1 ? 10 : 0, i == 0 ? 90 : 100, 1, 1);
      edits[static_cast<std::size_t>(i)] = edit;
      f->addRow(QString::fromUtf8(caption), edit);
      // i is copied into the handler because the loop goes on counting it.
      if (i < 4) connect(edit, &QDoubleSpinBox::valueChanged, this, [this, &edits, i](double) { BalancePercent(edits, i); });
      ++i;
    }
    edits[4]->setMinimum(-100);
    edits[4]->setEnabled(false);
    return box;
  };
  g->addWidget(percents(heightPercent, "Height Percentages", {"Upper %", "Identifier %", "Buffer %", "Buffer %", "Lower %"}),
               1, 0);
  g->addWidget(percents(widthPercent, "Width Percentages", {"Left %", "Identifier %", "Buffer %", "Buffer %", "Right %"}),
               1, 1);
  // The extra fields: the offered substation fields after "No Field"; a field's settings
  // count only with a field.
  auto* eg = new QGroupBox(QStringLiteral("Extra Substation Fields"));
  auto* el = new QGridLayout(eg);
  // Fetched once for all four lists, which therefore offer the same fields in the same order.
  const std::vector<std::u16string> captions =
      KyFillFieldComboBox(TSubstation::StaticClass(), false, oneline_.GetPowerSystem());
  const char* positions[] = {"Upper", "Lower", "Left", "Right"};
  el->addWidget(new QLabel(QStringLiteral("Digits")), 0, 3);
  el->addWidget(new QLabel(QStringLiteral("Decimals")), 0, 4);
  for (std::size_t i = 0; i < 4; ++i) {
    const int row = static_cast<int>(i) + 1;
    auto* field = cbSubExtraField[i] = new QComboBox;
    field->addItem(QStringLiteral("No Field"));
    for (const std::u16string& caption : captions) field->addItem(QString::fromStdU16String(caption));
    field->setMinimumContentsLength(24);
    field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btnSubFindExtra[i] = new QPushButton(QStringLiteral("Find..."));
    seSubExtraDigits[i] = OnelineOptionsInt(0, 255);
    seSubExtraDecimals[i] = OnelineOptionsInt(0, 255);
    cbSubExtraUnits[i] = new QCheckBox(QStringLiteral("Units?"));
    el->addWidget(new QLabel(QString::fromUtf8(positions[i])), row, 0);
    el->addWidget(field, row, 1);
    el->addWidget(btnSubFindExtra[i], row, 2);
    el->addWidget(seSubExtraDigits[i], row, 3);
    el->addWidget(seSubExtraDecimals[i], row, 4);
    el->addWidget(cbSubExtraUnits[i], row, 5);
    connect(field, &QComboBox::currentIndexChanged, this, [this, i](int index) {
      for (QWidget* w : std::initializer_list<QWidget*>{seSubExtraDigits[i], seSubExtraDecimals[i], cbSubExtraUnits[i]})
        w->setEnabled(index > 0);
    });
    connect(btnSubFindExtra[i], &QPushButton::clicked, this, [this, i] {
      int tree = -1;
      std::string text;
      if (!ChooseFieldText(TSubstation::StaticClass(), KyAllFieldKinds, this, oneline_.GetPowerSystem(), tree, false,
                           false, text))
        return;
      // findText gives -1 for a field that is not among the offered captions, and the list then
      // stays as it was. Otherwise the change of index also enables the digits, decimals and units
      // of this row.
      if (const int item = cbSubExtraField[i]->findText(QString::fromStdString(text)); item >= 0)
        cbSubExtraField[i]->setCurrentIndex(item);
    });
  }
  el->setColumnStretch(1, 1);
  g->addWidget(eg, 2, 0, 1, 2);
  g->setRowStretch(3, 1);
  return page;
}

// Runs when one of the four editable percentages changes. BalanceSubstationPercentages gets the
// four values, their limits and the index of the edited one; it may adjust the values and returns
// what is left for the fifth box.
void TOneLineOpt::BalancePercent(std::array<QDoubleSpinBox*, 5>& edits, int edited) {
  if (loading_) return;
  std::array<double, 4> p{}, lo{}, hi{};
  for (std::size_t i = 0; i < 4; ++i) {
    p[i] = edits[i]->value();
    lo[i] = edits[i]->minimum();
    hi[i] = edits[i]->maximum();
  }
  const double rest = BalanceSubstationPercentages(p, edited, lo, hi);
  // Each setValue below emits valueChanged. With loading_ raised the nested calls return at once;
  // otherwise they would balance again on values that are only half written.
  loading_ = true;
  for (std::size_t i = 0; i < 4; ++i) edits[i]->setValue(p[i]);
  edits[4]->setValue(rest);
  loading_ = false;
}

QWidget* TOneLineOpt::BuildGeographyPage() {
  auto* page = new QWidget;
  auto* f = new QFormLayout(page);
  f->addRow(new QLabel(QStringLiteral("(These settings are not saved with the oneline display options)")));
  // Loading and storing go through ProjectionToItem and ItemToProjection, so the position in this
  // list is not itself stored as the projection.
  rgMapProjection = OnelineOptionsList({"None (x,y)", "North America Only (simple conic)", "Entire World (Mercator)"});
  f->addRow(QStringLiteral("Map Projection in Use"), rgMapProjection);
  chkShowLonLat = new QCheckBox(QStringLiteral("Show longitude,latitude coordinates when showing x,y coordinates"));
  f->addRow(chkShowLonLat);
  connect(rgMapProjection, &QComboBox::activated, this, [this](int item) {
    // The note appears only when ProjectionChosen is set for the window. The new projection itself
    // is not written until Apply or OK.
    if (oneline_.ProjectionChosen)
      KyShowMessage(WideString(u"Changing the map projection changes how longitude and latitude map to x,y. "
                               u"Objects already placed keep their x,y coordinates."),
                    false);
    // Item 0 is plain x, y, which has no longitude and latitude to show. The box is only disabled
    // and keeps its check mark.
    chkShowLonLat->setEnabled(item != 0);
  });
  return page;
}

QWidget* TOneLineOpt::BuildMemoPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  OnelineMemo = new QPlainTextEdit;
  v->addWidget(OnelineMemo);
  return page;
}

// ---- Load and store ----

void TOneLineOpt::LoadFromOneline() {
  // From here to the end of the method the handlers that look at loading_, such as those of the
  // thumbnail zoom and the substation percentages, do nothing, so the controls take the stored
  // values as they are. Handlers that only enable or disable controls run as usual.
  loading_ = true;
  // settings_ is what StoreToOneline later compares the controls with, so it has to be read again
  // whenever the window's options change behind the dialog, for example by a saved set.
  settings_ = ReadOnelineOptions(oneline_);
  const TOnelineOptionsSettings& s = settings_;
  // Display Options
  DisplayOptions->setCurrentIndex(s.CustomDetailOn ? 3 : std::min<int>(s.DisplayDetail, 2));
  // The detail level can be changed only outside edit mode. The "Set..." button also needs a
  // condition dialog to be installed.
  DisplayOptions->setEnabled(!oneline_.IsEditMode());
  btnCustomDetail->setEnabled(!oneline_.IsEditMode() && KyOnelineConditionDialog());
  SetBoxColor(BackColor, s.BackgroundColor);
  for (std::size_t i = 0; i < 3; ++i) AbsFlows[i]->setChecked(s.AbsFlows[i]);
  const TKyOutageBlinkingInfo* blink = GetOutageBlinkingInfo();
  chkOOSElementsBlink->setChecked(blink && blink->BlinkingOn);
  // Milliseconds become seconds, so 1500 shows as 1.5. Without blinking information the default
  // interval and colour are shown.
  edBlinkingInterval->setValue((blink ? blink->Interval : TKyOutageBlinkingInfo::DefaultInterval) / 1000.0);
  SetBoxColor(txtBlinkingColor, blink ? blink->Colour : TKyOutageBlinkingInfo::DefaultColour);
  // Called directly because the toggled handler does not run when the box already had the loaded
  // value.
  OnelineOptionsEnableGroup(edBlinkingInterval->parentWidget(), chkOOSElementsBlink->isChecked());
  cbDoHighlighting->setChecked(s.EmphasisOn);
  tbAlphaHighlightTransparency->setValue(s.EmphasisAmount);
  // With false the rule does not open the emphasis filter and only sets the state of the slider.
  EmphasisRule(false);
  UseDashes->setChecked(TTesEnvironmentOptions::getVisualizeOutagedObject(0));
  chkHighlightOffLine->setChecked(TTesEnvironmentOptions::getVisualizeOutagedObject(2));
  EnableMouseWheelZooming->setChecked(TTesEnvironmentOptions::getOOMouseWheelZoom());
  {
    // The stored field's caption among the offered ones; "No Field" when it is not offered.
    int shown = 0;
    // Each offered caption is turned into a field address and compared with the stored type and
    // location; the first match is shown. The search starts at 1 to pass over "No Field".
    if (s.GenFieldType != 0)
      for (int i = 1; i < cbDisplayGenFieldInside->count(); ++i)
        if (KyFieldTypeFromCaption(TGen::StaticClass(), cbDisplayGenFieldInside->itemText(i).toStdU16String(),
                                   oneline_.GetPowerSystem()) ==
            TKyFieldAddress{static_cast<std::uint16_t>(s.GenFieldType), s.GenFieldLocation}) {
          shown = i;
          break;
        }
    cbDisplayGenFieldInside->setCurrentIndex(shown);
    // Qt sends nothing when the index stays the same, but the handler has to set the state of the
    // digits, decimals, size and shrink controls even then.
    emit cbDisplayGenFieldInside->currentIndexChanged(shown);
  }
  rseTextToHeightRatioForInjectionGroups->setValue(s.InjectionGroupTextRatio * 100);
  seMSDumBusAngle->setValue(s.MSLineDummyBusAngle);
  seMSLDumBusRelSize->setValue(s.MSLineDummyBusRelSize);
  chkShowOneLineHints->setChecked(TTesEnvironmentOptions::getShowHints());
  FillBrowsingPathList();
  // Display Object Options
  VoltageOptions->setCurrentIndex(s.VoltageInKV ? 1 : 0);
  cbDisplayCBsInObjects->setChecked(s.Symbols.BreakersOnObjects[0]);
  for (std::size_t i = 0; i < 3; ++i) cbDisplayCBsOn[i]->setChecked(s.Symbols.BreakersOnObjects[i + 1]);
  OnelineOptionsEnableGroup(cbDisplayCBsOn[0]->parentWidget(), s.Symbols.BreakersOnObjects[0]);
  cbDisplayGenRotors->setChecked(s.Symbols.GenRotors);
  GenAngleChange->setValue(s.GenAngleStep);
  GenAngleChange->setEnabled(s.Symbols.GenRotors);
  seDisplayGenFieldInsideDigits->setValue(s.GenFieldDigits);
  seDisplayGenFieldInsideDecimals->setValue(s.GenFieldDecimals);
  // The size is shown in tenths, rounded: 12.34 gives position 123. StoreToOneline repeats this
  // calculation to see whether the slider was moved.
  tbDisplayGenFieldInsideSizeScalar->setValue(static_cast<int>(KyRoundTiesToEven(s.GenFieldSize * 10.0)));
  cbDisplayGenFieldInsideShrinkToFit->setChecked(s.GenFieldShrink);
  // A stored number above 2 has no item, so the list keeps the one it shows.
  if (s.TransformerSymbol <= 2) rgTransformerSymbol->setCurrentIndex(s.TransformerSymbol);
  for (std::size_t i = 0; i < 4; ++i) {
    SetBoxColor(BreakerOutline[i], s.BreakerOutline[i]);
    SetBoxColor(BreakerFill[i], s.BreakerFill[i]);
    BreakerUseFill[i]->setChecked(s.BreakerUseFill[i]);
  }
  // The present item is passed as the answer for a shape number that has no item, so the list then
  // stays as it is.
  comboCBShape->setCurrentIndex(BreakerShapeToItem(s.BreakerShape, comboCBShape->currentIndex()));
  // Pie charts
  if (TPieChartOptions* pies = oneline_.PieChartOptions.get()) {
    chkPieChartShow->setChecked(pies->ShowInRunMode);
    chkPieChartShowOnlyIfValid->setChecked(pies->OnlyIfRelevant);
    // The list has items 0 to 5; a higher stored number leaves it unchanged.
    if (pies->LinePieStyle < 6) LinePieChartStyle->setCurrentIndex(pies->LinePieStyle);
    if (pies->LineGaugeStyle < 6) LineGaugeStyle->setCurrentIndex(pies->LineGaugeStyle);
    // Only the lowest bit counts: 3 shows as checked and 2 as unchecked.
    AlwaysMaxFlow->setChecked((pies->AlwaysUseLimitingFlow & 1) != 0);
    cbDisplayGaugesInPerc->setChecked(pies->GaugesInPercent);
    chkLineColorOfAnchor->setChecked(pies->LineColorOfAnchor);
    LineOnlyMonitored->setChecked(pies->LineOnlyMonitored);
    IntPieChartStyle->setCurrentIndex(InterfacePieStyleToItem(pies->InterfacePieStyle));
    chkIntColorOfAnchor->setChecked(pies->InterfaceColorOfAnchor);
    IntOnlyMonitored->setChecked(pies->InterfaceOnlyMonitored);
    cbShowLimitSetInHeader->setChecked(pies->ShowLimitSetInHeader);
    cbShowStyleinFooter->setChecked(pies->ShowStyleInFooter);
    // Stored as a factor and shown in percent, so 2.5 appears as 250.
    ePieChartResizeMaxZoomPercent->setValue(pies->FullResizeZoomLimit * 100.0);
    seMinPieChartFontSizeForWarningPieCharts->setValue(pies->MinWarningFontSize);
    PieChartBackGroundColorMethod->setCurrentIndex(std::min<int>(pies->BackgroundColorMethod, 2));
    SetBoxColor(PieChartBackgroundColor, pies->BackgroundColor);
    PieChartBackgroundColor->setText(pies->BackgroundColorMethod == 2 ? QStringLiteral("Clear") : QString());
    PieChartTextSizeScalar->setValue(static_cast<int>(KyRoundTiesToEven(pies->RelativeFontSize)));
    SetBoxColor(edPieChartFontColor, pies->FontColor);
    chkLineOpenSpecial->setChecked(pies->OpenSpecialFormatting);
    eLineOpenSizeScalar->setValue(pies->OpenSizeScalar);
    eLineOpenBorderWidth->setValue(pies->OpenBorderWidth);
    SetBoxColor(LineOpenBorderColor, pies->OpenBorderColor);
    chkLineOpenDrawX->setChecked(pies->OpenDrawX);
    chkLineUseOpenBackgroundColor->setChecked(pies->OpenUseBackgroundColor);
    SetBoxColor(LineOpenBackgroundColor, pies->OpenBackgroundColor);
    SetBoxColor(LineOpenSymbolColor, pies->OpenSymbolColor);
    chkLineOpenIgnoreNormalOpen->setChecked(pies->OpenDoNotScaleNormallyOpen);
    OpenDeviceRules();
    for (TStyleTab& tab : styleTabs) {
      // Working is a private copy of the settings in force, so a borrowing tab shows the values of
      // the style it borrows from. The link itself is read from the tab's raw entry, since the
      // resolved settings may belong to another style. Edits stay in the copy until StoreToOneline
      // writes them.
      tab.Working = std::make_unique<TPieSizeColorOptionsPS>();
      if (const TPieSizeColorOptions* effective = pies->ResolveSettings(tab.Kind, tab.Style))
        tab.Working->CopyFrom(*effective);
      const TPieSizeColorOptions* raw = pies->GetSettings(tab.Kind, tab.Style);
      // When the raw entry is missing or not linked, the copy is marked as having its own
      // settings, under the tab's own kind.
      tab.Working->SetLink(raw && raw->IsLinked() ? raw->SameAsStyle : KyPieOwnSettings,
                           raw && raw->IsLinked() ? raw->SameAsKind : tab.Kind);
      if (tab.SameAs) tab.SameAs->setChecked(tab.Working->IsLinked());
      tab.Discrete->setChecked(tab.Working->ColorMap().GetUseDiscrete());
      tab.ShowValue->setValue(tab.Working->ShowValuePercent);
      tab.NormalSize->setValue(tab.Working->NormalSizeScalar);
      SetBoxColor(tab.NormalColor, tab.Working->NormalColor);
      // The grid works on the colour map inside Working through a pointer. SetMap therefore has to
      // follow each time Working is replaced, which happens on every load.
      tab.Grid->SetMap(&tab.Working->ColorMap());
      ApplyBorrowRule(tab);
    }
  }
  // Animated flows
  ShowAnimatedFlows->setChecked(s.ShowFlowSymbols > 0);
  UseFill->setChecked(s.UseFill);
  for (std::size_t i = 0; i < 6; ++i) SetBoxColor(FillColors[i], FillColorShown(s.FillColors[i]));
  cbShowPTDFCounterFlow->setChecked(s.ShowPTDFCounterFlow);
  // Stored shapes 1 to 4 become items 0 to 3; any other number leaves the list unchanged.
  if (s.SymbolShape >= 1 && s.SymbolShape <= 4) Symbol->setCurrentIndex(s.SymbolShape - 1);
  AnimationRate->setValue(AnimationRateToPosition(s.AnimationRate));
  for (std::size_t i = 0; i < 4; ++i) cbShowFlowsOn[i]->setChecked(s.FlowsOn[i]);
  FlowVisualization->setCurrentIndex(FlowCodeToItem(s.FlowVisualization, FlowVisualization->currentIndex()));
  {
    // The fault choice is shown only while the power system has fault results and displays them.
    // It starts at "Keep" on each load, so that a store does not remove the results by itself.
    const TPowerSystem* system = oneline_.GetPowerSystem();
    const bool faultShown = system && FaultResultsAvailable(system) && system->FaultSettings().DisplayMode > 0;
    faultGroup->setVisible(faultShown);
    FaultVisualType->setCurrentIndex(0);
  }
  DoFlow->setChecked(s.Animate);
  DoSize->setChecked(s.ScaleSize);
  fDoScaleSpeed->setChecked(s.ScaleSpeed);
  AnaParam->setCurrentIndex(s.ScalingBasis == 1 ? 1 : 0);
  const double base = GetDisplaySBase();
  MaxFlowMVA->setValue(s.MaxLine * base);
  MaxLoadMVA->setValue(s.MaxLoad * base);
  MaxGenMVA->setValue(s.MaxGen * base);
  maxCustFloat1->setValue(s.MaxCustomFloat1);
  size->setValue(s.Size);
  Density->setValue(s.Density);
  MaxZoomResize->setValue(s.MaxZoomResize);
  MinSizeInPixels->setValue(s.MinSizePixels);
  chkScaleDensity->setChecked(s.KeepDensity);
  // Thumbnail
  TNVShow->setChecked(s.ThumbShow);
  TNVSize->setValue(s.ThumbSize * 100.0);
  if (s.ThumbLocation <= 4) TNVLocation->setCurrentIndex(s.ThumbLocation);
  // Any mode other than 0 is treated as the specified zoom level.
  rbTNVZoomOutDivide->setChecked(s.ThumbZoomMode == 0);
  rbTNVZoomOutSpecify->setChecked(s.ThumbZoomMode != 0);
  TNVZoomOutDivide->setValue(s.ThumbDivisor);
  TNVZoomOutSpecify->setValue(s.ThumbSpecified);
  TNVZoomOutDivide->setEnabled(s.ThumbZoomMode == 0);
  TNVZoomOutSpecify->setEnabled(s.ThumbZoomMode != 0);
  TNVBorderWidth->setValue(s.ThumbBorder);
  TNVUseDefaultColor->setChecked(s.ThumbSameBackground);
  SetBoxColor(TNVBackgroundColor, s.ThumbBackground);
  eThumbNailTransparency->setValue(TransparencyToPercent(s.ThumbTransparency));
  cbThumbnailFollowsMouse->setChecked(s.ThumbFollowsMouse);
  // Whether the thumbnail may follow the mouse depends on the zoom of the active mode. The
  // handlers that usually decide this are silent during loading, so it is worked out here.
  cbThumbnailFollowsMouse->setEnabled(
      s.ThumbZoomMode == 0 ? ThumbZoomFromDivisor(s.ThumbDivisor, oneline_.Zoom).FollowMouseEnabled
                           : ThumbZoomFromSpecified(s.ThumbSpecified, oneline_.Zoom).FollowMouseEnabled);
  // Grid
  DisplayGrid->setChecked(s.GridShown);
  EveryX->setValue(s.GridEveryX);
  EveryY->setValue(s.GridEveryY);
  SetBoxColor(GridLineColor, s.GridColor);
  SnapToGrid->setChecked(s.SnapToGrid);
  XGrid->setValue(s.GridX);
  YGrid->setValue(s.GridY);
  DisableAnchors->setChecked(s.AnchorsDisabled);
  cbIgnoreOverlappingObject->setChecked(IgnoreOverlappingObject());
  // The program-wide highlighting of unlinked objects.
  const TKyUnlinkedHighlight unlinked = KyUnlinkedHighlight();
  fHighlightUnlinkedObjects->setChecked(unlinked.On);
  SetBoxColor(fHighlightUnlinkedObjectsColor, unlinked.Color);
  fHighlightUnlinkedObjectsMinSize->setValue(std::clamp(unlinked.MinSize, 0, 200));
  fHighLightUnlinkedObjectsExtraLineWidth->setValue(std::clamp(unlinked.ExtraLineWidth, 0, 200));
  chkDisplayUnlinkedInRunMode->setChecked(TTesEnvironmentOptions::getDisplayUnlinked());
  // Substations
  for (std::size_t i = 0; i < 4; ++i)
    if (s.Symbols.CornerSymbols[i] <= 4) rgSubSymbol[i]->setCurrentIndex(s.Symbols.CornerSymbols[i]);
  if (s.Symbols.SubstationIdentifier <= 3) rgSubstationIdentifier->setCurrentIndex(s.Symbols.SubstationIdentifier);
  rgSubWhatToDoWhenTextWontFit->setCurrentIndex(s.Symbols.TextTooWide == 1 ? 1 : 0);
  rgShape->setCurrentIndex(s.Symbols.SubstationShape != 0 ? 1 : 0);
  for (std::size_t i = 0; i < 4; ++i) {
    // Elements 0 to 3 of SubstationFractions are the heights and 4 to 7 the widths. They are
    // fractions, so 0.25 shows as 25.
    heightPercent[i]->setValue(s.SubstationFractions[i] * 100.0);
    widthPercent[i]->setValue(s.SubstationFractions[i + 4] * 100.0);
  }
  // The fifth percentage is what the other four leave of 100: 20, 40, 10 and 10 leave 20. It is
  // computed from the boxes and not from the stored fractions, so that it agrees with the rounded
  // numbers on screen.
  const auto rest = [](const std::array<QDoubleSpinBox*, 5>& e) {
    return 100 - (e[0]->value() + e[1]->value() + e[2]->value() + e[3]->value());
  };
  for (std::size_t i = 0; i < 4; ++i) {
    // The stored field's caption among the offered ones; "No Field" when it is not offered.
    int shown = 0;
    const TKyFieldAddress stored{s.Symbols.FieldTypes[i], s.Symbols.FieldLocations[i]};
    if (stored.FieldType != 0)
      for (int item = 1; item < cbSubExtraField[i]->count(); ++item)
        if (KyFieldTypeFromCaption(TSubstation::StaticClass(), cbSubExtraField[i]->itemText(item).toStdU16String(),
                                   oneline_.GetPowerSystem()) == stored) {
          shown = item;
          break;
        }
    // Remembered so that StoreToOneline can tell a list left alone from one the user changed. A
    // stored field that is not offered shows as "No Field", and that alone must not erase it.
    subExtraFieldShown_[i] = shown;
    cbSubExtraField[i]->setCurrentIndex(shown);
    // Sent by hand as for the generator field, because the digits, decimals and units must follow
    // even when the index did not change.
    emit cbSubExtraField[i]->currentIndexChanged(shown);
    seSubExtraDigits[i]->setValue(s.Symbols.Digits[i]);
    seSubExtraDecimals[i]->setValue(s.Symbols.Decimals[i]);
    cbSubExtraUnits[i]->setChecked(s.Symbols.IncludeUnits[i]);
  }
  // Set after the loop, which fills the four boxes that the remainder is computed from.
  heightPercent[4]->setValue(rest(heightPercent));
  widthPercent[4]->setValue(rest(widthPercent));
  // Geography
  rgMapProjection->setCurrentIndex(ProjectionToItem(s.MapProjection));
  chkShowLonLat->setChecked(s.ShowLonLat);
  // The box stays off until the user picks a projection other than plain x, y, whose handler turns
  // it on.
  chkShowLonLat->setEnabled(false);
  // Memo
  OnelineMemo->setPlainText(QString::fromStdString(s.Memo));
  loading_ = false;
  DisableEnableAnimationParameters();
}

void TOneLineOpt::StoreToOneline() {
  // Starts from the settings last read, so values that no control shows are written back
  // unchanged. Most controls are gathered in s and written together at the end, while the
  // program-wide settings, the fault display and the pie chart options are changed directly on the
  // way.
  TOnelineOptionsSettings s = settings_;
  // Display Options
  if (DisplayOptions->currentIndex() == 3) {
    // Custom detail stores level 0 together with its flag. LoadFromOneline looks at the flag
    // first, so this 0 is not mistaken for "Complete".
    s.DisplayDetail = 0;
    s.CustomDetailOn = true;
  } else {
    s.DisplayDetail = static_cast<std::uint8_t>(DisplayOptions->currentIndex());
    s.CustomDetailOn = false;
  }
  s.BackgroundColor = BoxColor(BackColor);
  for (std::size_t i = 0; i < 3; ++i) s.AbsFlows[i] = AbsFlows[i]->isChecked();
  const TBlinkingValues blink =
      StoredBlinking(chkOOSElementsBlink->isChecked(), BoxColor(txtBlinkingColor), edBlinkingInterval->value());
  // Blinking, dashes, the X through generators, wheel zooming and hints apply to all onelines, so
  // they go to their own setters and not into s.
  SetOutageBlinking(blink.On, blink.IntervalMs, blink.Color);
  s.EmphasisOn = cbDoHighlighting->isChecked();
  s.EmphasisAmount = static_cast<std::uint8_t>(tbAlphaHighlightTransparency->value());
  TTesEnvironmentOptions::setVisualizeOutagedObject(0, UseDashes->isChecked());
  TTesEnvironmentOptions::setVisualizeOutagedObject(2, chkHighlightOffLine->isChecked());
  TTesEnvironmentOptions::setOOMouseWheelZoom(EnableMouseWheelZooming->isChecked());
  TTesEnvironmentOptions::setShowHints(chkShowOneLineHints->isChecked());
  // Display Object Options
  s.VoltageInKV = VoltageOptions->currentIndex() != 0;
  s.Symbols.BreakersOnObjects[0] = cbDisplayCBsInObjects->isChecked();
  for (std::size_t i = 0; i < 3; ++i) s.Symbols.BreakersOnObjects[i + 1] = cbDisplayCBsOn[i]->isChecked();
  s.Symbols.GenRotors = cbDisplayGenRotors->isChecked();
  s.GenAngleStep = static_cast<std::int16_t>(GenAngleChange->value());
  s.GenFieldDigits = static_cast<std::uint8_t>(seDisplayGenFieldInsideDigits->value());
  s.GenFieldDecimals = static_cast<std::uint8_t>(seDisplayGenFieldInsideDecimals->value());
  // The slider is compared with the position the stored size was shown at. A stored 12.34 showed
  // as 123, so a slider still at 123 keeps 12.34 and does not turn it into 12.3.
  if (tbDisplayGenFieldInsideSizeScalar->value() != KyRoundTiesToEven(settings_.GenFieldSize * 10.0))
    s.GenFieldSize = static_cast<float>(tbDisplayGenFieldInsideSizeScalar->value() / 10.0);
  s.GenFieldShrink = cbDisplayGenFieldInsideShrinkToFit->isChecked();
  // A stored number above 2 could not be shown and is kept while the list is at item 0; any other
  // item replaces it.
  if (settings_.TransformerSymbol <= 2 || rgTransformerSymbol->currentIndex() != 0)
    s.TransformerSymbol = static_cast<std::uint8_t>(rgTransformerSymbol->currentIndex());
  for (std::size_t i = 0; i < 4; ++i) {
    s.BreakerOutline[i] = BoxColor(BreakerOutline[i]);
    s.BreakerFill[i] = BoxColor(BreakerFill[i]);
    s.BreakerUseFill[i] = BreakerUseFill[i]->isChecked();
  }
  // An item that still matches the stored shape leaves the stored number untouched.
  if (BreakerShapeToItem(settings_.BreakerShape, -1) != comboCBShape->currentIndex())
    s.BreakerShape = ItemToBreakerShape(comboCBShape->currentIndex());
  // Animated flows
  s.ShowFlowSymbols = ShowAnimatedFlows->isChecked() ? 1 : 0;
  s.UseFill = UseFill->isChecked();
  for (std::size_t i = 0; i < 6; ++i) s.FillColors[i] = BoxColor(FillColors[i]);
  s.ShowPTDFCounterFlow = cbShowPTDFCounterFlow->isChecked();
  s.SymbolShape = static_cast<std::int16_t>(Symbol->currentIndex() + 1);
  // The rate is replaced only if the slider left the position of the stored rate, so repeated
  // stores do not let rounding creep in.
  if (AnimationRate->value() != AnimationRateToPosition(settings_.AnimationRate))
    s.AnimationRate = PositionToAnimationRate(AnimationRate->value());
  for (std::size_t i = 0; i < 4; ++i) s.FlowsOn[i] = cbShowFlowsOn[i]->isChecked();
  // As with the breaker shape, the stored code is replaced only when the list no longer shows the
  // item that belongs to it.
  if (FlowCodeToItem(settings_.FlowVisualization, -1) != FlowVisualization->currentIndex())
    s.FlowVisualization = ItemToFlowCode(FlowVisualization->currentIndex());
  // "Remove" turns off the fault display in the power system itself. isHidden tells whether
  // loading hid the group; isVisible would also be false just because another page is in front.
  if (TPowerSystem* system = oneline_.GetPowerSystem();
      system && !faultGroup->isHidden() && FaultVisualType->currentIndex() == 1)
    system->FaultSettings().DisplayMode = 0;
  s.Animate = DoFlow->isChecked();
  s.ScaleSize = DoSize->isChecked();
  s.ScaleSpeed = fDoScaleSpeed->isChecked();
  s.ScalingBasis = static_cast<std::uint8_t>(AnaParam->currentIndex());
  // A control shows the stored value rounded to its decimals and within its range; an
  // untouched one keeps the stored value.
  const auto real = [](const QDoubleSpinBox* edit, double stored, double factor) {
    // Works out what the box showed after loading: the stored value times factor, rounded to the
    // box's decimals and clamped to its range. With factor 100 and one decimal a stored 0.3333
    // shows as 33.3; if the box still reads 33.3 the result is 0.3333, and if it reads 40 the
    // result is 0.4. The factor must be the same one that LoadFromOneline used.
    const double shown = std::clamp(QString::number(stored * factor, 'f', edit->decimals()).toDouble(),
                                    edit->minimum(), edit->maximum());
    return edit->value() == shown ? stored : edit->value() / factor;
  };
  const double base = GetDisplaySBase();
  if (cbDisplayGenFieldInside->currentIndex() <= 0) {
    s.GenFieldType = 0;
    s.GenFieldLocation = 0;
  } else {
    const TKyFieldAddress field = KyFieldTypeFromCaption(
        TGen::StaticClass(), cbDisplayGenFieldInside->currentText().toStdU16String(), oneline_.GetPowerSystem());
    s.GenFieldType = static_cast<std::int16_t>(field.FieldType);
    s.GenFieldLocation = field.Location;
  }
  s.InjectionGroupTextRatio =
      static_cast<float>(real(rseTextToHeightRatioForInjectionGroups, settings_.InjectionGroupTextRatio, 100));
  // The box stops at -89 and 89. A stored 120 showed as 89, and as long as the box still reads 89
  // the 120 is kept.
  if (seMSDumBusAngle->value() != std::clamp(settings_.MSLineDummyBusAngle, -89, 89))
    s.MSLineDummyBusAngle = seMSDumBusAngle->value();
  s.MSLineDummyBusRelSize = static_cast<float>(real(seMSLDumBusRelSize, settings_.MSLineDummyBusRelSize, 1));
  s.MaxLine = static_cast<float>(real(MaxFlowMVA, settings_.MaxLine, base));
  s.MaxLoad = static_cast<float>(real(MaxLoadMVA, settings_.MaxLoad, base));
  s.MaxGen = static_cast<float>(real(MaxGenMVA, settings_.MaxGen, base));
  s.MaxCustomFloat1 = static_cast<float>(real(maxCustFloat1, settings_.MaxCustomFloat1, 1));
  s.Size = static_cast<float>(real(size, settings_.Size, 1));
  s.Density = static_cast<float>(real(Density, settings_.Density, 1));
  s.MaxZoomResize = static_cast<float>(real(MaxZoomResize, settings_.MaxZoomResize, 1));
  s.MinSizePixels = MinSizeInPixels->value();
  s.KeepDensity = chkScaleDensity->isChecked();
  // Pie charts: the chart-wide values, then the nine entries.
  if (TPieChartOptions* pies = oneline_.PieChartOptions.get()) {
    pies->ShowInRunMode = chkPieChartShow->isChecked();
    pies->OnlyIfRelevant = chkPieChartShowOnlyIfValid->isChecked();
    // A style above 5 had no item to show and is kept while the list is at item 0.
    if (pies->LinePieStyle < 6 || LinePieChartStyle->currentIndex() != 0)
      pies->LinePieStyle = static_cast<std::uint8_t>(LinePieChartStyle->currentIndex());
    if (pies->LineGaugeStyle < 6 || LineGaugeStyle->currentIndex() != 0)
      pies->LineGaugeStyle = static_cast<std::uint8_t>(LineGaugeStyle->currentIndex());
    // Written only when the box disagrees with the lowest bit, so an untouched box leaves any
    // other bits of the stored value in place.
    if (((pies->AlwaysUseLimitingFlow & 1) != 0) != AlwaysMaxFlow->isChecked())
      pies->AlwaysUseLimitingFlow = AlwaysMaxFlow->isChecked() ? 1 : 0;
    pies->GaugesInPercent = cbDisplayGaugesInPerc->isChecked();
    pies->LineColorOfAnchor = chkLineColorOfAnchor->isChecked();
    pies->LineOnlyMonitored = LineOnlyMonitored->isChecked();
    pies->InterfacePieStyle = ItemToInterfacePieStyle(IntPieChartStyle->currentIndex());
    pies->InterfaceColorOfAnchor = chkIntColorOfAnchor->isChecked();
    pies->InterfaceOnlyMonitored = IntOnlyMonitored->isChecked();
    pies->ShowLimitSetInHeader = cbShowLimitSetInHeader->isChecked();
    pies->ShowStyleInFooter = cbShowStyleinFooter->isChecked();
    // The pie chart values are not part of settings_, so the value to compare with is read from
    // the options object just before it is overwritten.
    pies->FullResizeZoomLimit =
        static_cast<float>(real(ePieChartResizeMaxZoomPercent, pies->FullResizeZoomLimit, 100));
    pies->MinWarningFontSize = seMinPieChartFontSizeForWarningPieCharts->value();
    pies->BackgroundColorMethod = static_cast<std::uint8_t>(PieChartBackGroundColorMethod->currentIndex());
    pies->BackgroundColor = BoxColor(PieChartBackgroundColor);
    if (PieChartTextSizeScalar->value() != KyRoundTiesToEven(pies->RelativeFontSize))
      pies->RelativeFontSize = static_cast<float>(PieChartTextSizeScalar->value());
    pies->FontColor = BoxColor(edPieChartFontColor);
    pies->OpenSpecialFormatting = chkLineOpenSpecial->isChecked();
    pies->OpenSizeScalar = static_cast<float>(real(eLineOpenSizeScalar, pies->OpenSizeScalar, 1));
    pies->OpenBorderWidth = eLineOpenBorderWidth->value();
    pies->OpenBorderColor = BoxColor(LineOpenBorderColor);
    pies->OpenDrawX = chkLineOpenDrawX->isChecked();
    pies->OpenUseBackgroundColor = chkLineUseOpenBackgroundColor->isChecked();
    pies->OpenBackgroundColor = BoxColor(LineOpenBackgroundColor);
    pies->OpenSymbolColor = BoxColor(LineOpenSymbolColor);
    pies->OpenDoNotScaleNormallyOpen = chkLineOpenIgnoreNormalOpen->isChecked();
    for (TStyleTab& tab : styleTabs) {
      TPieSizeColorOptions* raw = pies->GetSettings(tab.Kind, tab.Style);
      // A style that has no entry, or that was not loaded, has nothing to write and is skipped.
      if (!raw || !tab.Working) continue;
      TPieSizeColorOptionsPS& w = *tab.Working;
      // The working copy still holds the numbers from loading, so it serves as the stored side of
      // the comparison and then takes the new value.
      w.ShowValuePercent = static_cast<float>(real(tab.ShowValue, w.ShowValuePercent, 1));
      w.NormalSizeScalar = static_cast<float>(real(tab.NormalSize, w.NormalSizeScalar, 1));
      w.NormalColor = BoxColor(tab.NormalColor);
      w.ColorMap().SetUseDiscrete(tab.Discrete->isChecked());
      // The link is set after the copy, so that the "Use Same Settings" box decides it, whatever
      // CopyFrom brings along.
      raw->CopyFrom(w);
      if (tab.SameAs && tab.SameAs->isChecked()) {
        // A borrowing entry keeps no colour points of its own; on the next load ResolveSettings
        // supplies the settings in force.
        raw->ColorMap().ClearPoints();
        raw->SetLink(static_cast<std::uint8_t>(tab.BorrowStyle), tab.BorrowKind);
      } else {
        raw->SetLink(KyPieOwnSettings, tab.Kind);
      }
    }
  }
  // Thumbnail
  s.ThumbShow = TNVShow->isChecked();
  s.ThumbSize = static_cast<float>(real(TNVSize, settings_.ThumbSize, 100));
  s.ThumbLocation = static_cast<std::uint8_t>(TNVLocation->currentIndex());
  s.ThumbZoomMode = rbTNVZoomOutSpecify->isChecked() ? 1 : 0;
  s.ThumbDivisor = static_cast<float>(real(TNVZoomOutDivide, settings_.ThumbDivisor, 1));
  s.ThumbSpecified = static_cast<float>(real(TNVZoomOutSpecify, settings_.ThumbSpecified, 1));
  s.ThumbBorder = static_cast<std::uint8_t>(TNVBorderWidth->value());
  s.ThumbSameBackground = TNVUseDefaultColor->isChecked();
  s.ThumbBackground = BoxColor(TNVBackgroundColor);
  // The stored transparency is replaced only when the percentage differs from the one it was shown
  // as.
  if (eThumbNailTransparency->value() != TransparencyToPercent(settings_.ThumbTransparency))
    s.ThumbTransparency = PercentToTransparency(eThumbNailTransparency->value());
  // A box that is disabled because of the thumbnail's zoom stores false, even if it still has its
  // check mark.
  s.ThumbFollowsMouse = cbThumbnailFollowsMouse->isEnabled() && cbThumbnailFollowsMouse->isChecked();
  // Grid
  s.GridShown = DisplayGrid->isChecked();
  // The boxes stop at 9999, which fits into 16 bits.
  s.GridEveryX = static_cast<std::int16_t>(EveryX->value());
  s.GridEveryY = static_cast<std::int16_t>(EveryY->value());
  s.GridColor = BoxColor(GridLineColor);
  s.SnapToGrid = SnapToGrid->isChecked();
  s.GridX = static_cast<float>(real(XGrid, settings_.GridX, 1));
  s.GridY = static_cast<float>(real(YGrid, settings_.GridY, 1));
  s.AnchorsDisabled = DisableAnchors->isChecked();
  SetIgnoreOverlappingObject(cbIgnoreOverlappingObject->isChecked());
  // The program-wide highlighting of unlinked objects: sizes the page cannot show (above 200)
  // stay as they were while their control is untouched.
  {
    const TKyUnlinkedHighlight was = KyUnlinkedHighlight();
    TKyUnlinkedHighlight now;
    now.On = fHighlightUnlinkedObjects->isChecked();
    now.Color = BoxColor(fHighlightUnlinkedObjectsColor);
    now.MinSize = UnlinkedSizeFromControl(fHighlightUnlinkedObjectsMinSize->value(), was.MinSize);
    now.ExtraLineWidth = UnlinkedSizeFromControl(fHighLightUnlinkedObjectsExtraLineWidth->value(), was.ExtraLineWidth);
    // The program-wide setting is written only if one of its four parts changed, so an Apply that
    // concerns other pages does not store it again.
    if (!(now.On == was.On && now.Color == was.Color && now.MinSize == was.MinSize &&
          now.ExtraLineWidth == was.ExtraLineWidth))
      StoreUnlinkedHighlight(now);
    if (chkDisplayUnlinkedInRunMode->isChecked() != TTesEnvironmentOptions::getDisplayUnlinked())
      TTesEnvironmentOptions::setDisplayUnlinked(chkDisplayUnlinkedInRunMode->isChecked());
  }
  // Substations
  for (std::size_t i = 0; i < 4; ++i) {
    // A stored symbol above 4 could not be shown and is kept while the list is at item 0, as with
    // the transformer symbol.
    if (settings_.Symbols.CornerSymbols[i] <= 4 || rgSubSymbol[i]->currentIndex() != 0)
      s.Symbols.CornerSymbols[i] = static_cast<std::uint8_t>(rgSubSymbol[i]->currentIndex());
    // Heights go to elements 0 to 3 and widths to 4 to 7. The fifth boxes are not stored, since
    // they follow from the other four.
    s.SubstationFractions[i] = static_cast<float>(real(heightPercent[i], settings_.SubstationFractions[i], 100));
    s.SubstationFractions[i + 4] =
        static_cast<float>(real(widthPercent[i], settings_.SubstationFractions[i + 4], 100));
  }
  if (settings_.Symbols.SubstationIdentifier <= 3 || rgSubstationIdentifier->currentIndex() != 0)
    s.Symbols.SubstationIdentifier = static_cast<std::uint8_t>(rgSubstationIdentifier->currentIndex());
  s.Symbols.TextTooWide = static_cast<std::uint8_t>(rgSubWhatToDoWhenTextWontFit->currentIndex());
  // The list has two items, but the stored numbers are 0 and 4. Loading shows any number other
  // than 0 as the rounded rectangle.
  s.Symbols.SubstationShape = rgShape->currentIndex() == 1 ? 4 : 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // An untouched list keeps the stored field, offered or not.
    if (const int item = cbSubExtraField[i]->currentIndex(); item != subExtraFieldShown_[i]) {
      // A list moved to "No Field" stores an empty address; otherwise the caption is turned back
      // into the field's type and location.
      const TKyFieldAddress field =
          item <= 0 ? TKyFieldAddress{}
                    : KyFieldTypeFromCaption(TSubstation::StaticClass(),
                                             cbSubExtraField[i]->currentText().toStdU16String(), oneline_.GetPowerSystem());
      s.Symbols.FieldTypes[i] = field.FieldType;
      s.Symbols.FieldLocations[i] = field.Location;
    }
    s.Symbols.Digits[i] = static_cast<std::uint8_t>(seSubExtraDigits[i]->value());
    s.Symbols.Decimals[i] = static_cast<std::uint8_t>(seSubExtraDecimals[i]->value());
    s.Symbols.IncludeUnits[i] = cbSubExtraUnits[i]->isChecked();
  }
  // Geography
  s.MapProjection = ItemToProjection(rgMapProjection->currentIndex());
  s.ShowLonLat = chkShowLonLat->isChecked();
  // Memo
  s.Memo = OnelineMemo->toPlainText().toStdString();
  WriteOnelineOptions(oneline_, s);
  // Read back so that settings_ holds what the window has now. After an Apply the dialog stays
  // open, and the next store compares the controls with these values.
  settings_ = ReadOnelineOptions(oneline_);
  // A oneline shown in 3D hands its flows and background to the 3D view.
  if (oneline_.ThreeDShown && KyOnelineOptionsAppliedIn3D()) KyOnelineOptionsAppliedIn3D()(oneline_);
  oneline_.RequestRepaint();
}

// ---- Named sets ----

void TOneLineOpt::FillSavedSetList() {
  // The blocker keeps the list silent while it is rebuilt. Afterwards nothing is selected and the
  // current text is empty, so callers that want a set selected have to do it themselves, as
  // SaveOptionsToCase and LoadAux do.
  const QSignalBlocker block(cbNWinOptions);
  cbNWinOptions->clear();
  const TNWinOptionsList& sets = KyDisplayOptionSets();
  for (int i = 0; i < sets.Count(); ++i) cbNWinOptions->addItem(QString::fromStdString(sets.GetItem(i)->Name));
  cbNWinOptions->setCurrentIndex(-1);
  panSavedOptions->setVisible(cbNWinOptions->count() > 0);
}

// The set is applied to the window and the controls are then loaded from there, so edits that were
// not yet applied are lost. If the set cannot be applied, window and controls stay as they are.
// The page number is noted first and set again at the end to keep the user on the same page.
void TOneLineOpt::SavedSetChosen() {
  const int page = ActivePage();
  if (!ApplyOnelineOptionSet(oneline_, cbNWinOptions->currentText().toStdString())) return;
  LoadFromOneline();
  pages->setCurrentIndex(page);
}

// Cancel or a blank name ends the method before anything is stored. Otherwise the controls go to
// the window first, because the set is made from the window. Rebuilding the list clears the
// selection, so the new set is then selected by the name it was stored under.
void TOneLineOpt::SaveOptionsToCase() {
  const std::optional<std::string> answer = KyInputQuery(WideString(u"Oneline Option Settings"),
                                                         WideString(u"Specify a name for these settings"),
                                                         cbNWinOptions->currentText().toStdString());
  if (!answer || TrimBlank(*answer).empty()) return;
  StoreToOneline();
  const TKyFormOptions* set = StoreOnelineOptionSet(oneline_, *answer);
  FillSavedSetList();
  if (set) cbNWinOptions->setCurrentIndex(cbNWinOptions->findText(QString::fromStdString(set->Name)));
}

// The set is found by the text shown in the list; an unknown name changes nothing. The set must
// not be used after Delete, so the list is rebuilt from the sets that remain.
void TOneLineOpt::DeleteSet() {
  TNWinOptionsList& sets = KyDisplayOptionSets();
  if (TKyFormOptions* set = sets.FindByName(cbNWinOptions->currentText().toStdString())) {
    sets.Delete(set);
    FillSavedSetList();
  }
}

// Renames the set in place and updates just the one list item, so the order and the selection stay
// as they are. Cancel or an empty answer keeps the old name.
void TOneLineOpt::RenameSet() {
  TKyFormOptions* set = KyDisplayOptionSets().FindByName(cbNWinOptions->currentText().toStdString());
  if (!set) return;
  const std::optional<std::string> answer = KyInputQuery(
      WideString(u"Oneline Option Settings"), WideString(u"Specify a new name for these settings"), set->Name);
  if (!answer || answer->empty()) return;
  set->Name = *answer;
  const int at = cbNWinOptions->currentIndex();
  cbNWinOptions->setItemText(at, QString::fromStdString(*answer));
  cbNWinOptions->setCurrentIndex(at);
}

void TOneLineOpt::SaveAux() {
  // The window and the selected set are brought up to date before the file is chosen, so they keep
  // the new options even if the file dialog is cancelled. The wait cursor covers this part only
  // and is taken back before the file dialog opens; a return in between would leave it on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StoreToOneline();
  const std::string name = cbNWinOptions->currentText().toStdString();
  if (!name.empty() && KyDisplayOptionSets().FindByName(name)) StoreOnelineOptionSet(oneline_, name);
  QApplication::restoreOverrideCursor();
  std::string file;
  if (!FileClass::BrowseForFile(false, "aux", file, "Save Oneline Display Options", "Auxiliary files (*.aux)|*.AUX"))
    return;
  std::string error;
  if (!SaveOnelineOptionSetsToAux(oneline_, file, &error)) KyShowMessage(WideString(UTF8ToWide(error)), false);
}

void TOneLineOpt::LoadAux() {
  // The selection is remembered by name, because rebuilding the list clears it and loading may
  // change the sets. It comes back only if a set of that name exists afterwards. A failed load is
  // written to the log, if there is one, and not shown in a message box.
  const std::string remembered = cbNWinOptions->currentText().toStdString();
  std::string file;
  if (FileClass::BrowseForFile(true, "aux", file, "Load Oneline Display Options", "Auxiliary files (*.aux)|*.AUX")) {
    std::string error;
    if (!LoadOnelineOptionSetsFromAux(oneline_, file, GetKyLogSink(), &error) && !error.empty())
      if (IKyLogSink* log = GetKyLogSink()) log->AddLine(WideString(UTF8ToWide(error)), true);
    update();
  }
  FillSavedSetList();
  if (const TKyFormOptions* set = KyDisplayOptionSets().FindByName(remembered))
    cbNWinOptions->setCurrentIndex(cbNWinOptions->findText(QString::fromStdString(set->Name)));
}

// ---- The opener ----

void RegisterOnelineOptionsDialog() {
  static std::once_flag once;
  // A second registration does nothing, so it would not replace handlers that other code had set
  // in between.
  std::call_once(once, [] {
    SetKyDisplayOptionsDialog([](TKyForm& window, int page) {
      // A snapshot before, put back on Cancel: what Apply or a chosen set stored goes again.
      const TOnelineOptionsSnapshot snapshot = TakeOnelineOptionsSnapshot(window);
      // Created after the snapshot, because the constructor already changes a window that has no
      // pie chart options by giving it new ones.
      TOneLineOpt dialog(QApplication::activeWindow(), window);
      // A generated view offers to keep its options as the set its kind of view applies.
      const std::string viewSet = window.ViewDisplaySetName();
      dialog.panSaveDefaultForBusView->setVisible(!viewSet.empty());
      dialog.cbSaveDefaultForBusView->setChecked(!viewSet.empty());
      if (!viewSet.empty()) dialog.cbSaveDefaultForBusView->setText(Q(window.SaveViewDefaultCaption()));
      // A page number out of range, or that of "Movie", is ignored and leaves the "Display
      // Options" page that the constructor chose.
      dialog.ShowCategory(page);
      const bool ok = dialog.exec() == QDialog::Accepted;
      if (!ok) RestoreOnelineOptionsSnapshot(window, snapshot);
      // New onelines take this background from now on.
      if (ok && dialog.SetAsDefault->isChecked()) KyBuildingOptions().OnelineBackgroundColor = window.BackgroundColor;
      // OK has already stored the controls in the window, so the set made from it holds what the
      // user just accepted.
      if (ok && !viewSet.empty() && dialog.cbSaveDefaultForBusView->isChecked())
        StoreOnelineOptionSet(window, viewSet);
      // Also needed after Cancel, since the restored options may differ from what Apply or a saved
      // set had put on screen.
      window.RequestRepaint();
      return ok;
    });
    // No value stands for Cancel, so the caller can tell it from a choice.
    SetKyApplyDefaultDrawDialog([](TNWin&) -> std::optional<TApplyDefaultDrawChoice> {
      TfrmApplyDefaultDraw dialog(QApplication::activeWindow());
      if (dialog.exec() != QDialog::Accepted) return std::nullopt;
      return dialog.Choice();
    });
  });
}

}  // namespace ky
