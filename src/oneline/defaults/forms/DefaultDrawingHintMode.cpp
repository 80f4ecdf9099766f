// The hint mode of the default drawing values editor: the kinds on the left, where the hints
// of the chosen kind (and of its pie charts) appear, and the hint window's settings. Edits go
// straight into the program's hint values.
#include <QApplication>
#include <QButtonGroup>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <string>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "case/PowerSystem.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/defaults/forms/DefaultDrawingValuesForm.h"
#include "oneline/forms/HintDialogs.h"
#include "oneline/io/HintDefinitionTypes.h"
#include "oneline/styles/HintValues.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// An empty lookup result counts as a missing caption, so the fallback appears instead of a blank
// title. The fallback must be UTF-8.
QString DDHintModeCaption(const char* key, const char* fallback) {
  const std::u16string caption = GetBmcText("FrmNewObjectInsertOptions", key);
  return caption.empty() ? QString::fromUtf8(fallback) : QString::fromStdU16String(caption);
}

// The range has to be set before the value: a QSpinBox starts with the range 0 to 99 and clamps,
// so a delay of 2500 set first would become 99. The connection comes after setValue, so filling
// the box does not call changed; later edits do, at every value change.
QSpinBox* DDHintModeNumber(int value, const std::function<void(int)>& changed) {
  auto* edit = new QSpinBox;
  edit->setRange(0, 1000000);
  edit->setValue(value);
  QObject::connect(edit, &QSpinBox::valueChanged, edit, changed);
  return edit;
}

}  // namespace

// A non-null hints_ is what puts the shared methods into hint mode: ChooseKind and SaveAll test it
// and branch to ChooseHintKind and SaveAllHints. The lambdas below write through it, so the hint
// values must outlive the dialog.
TfrmNewObjectInsertOptions::TfrmNewObjectInsertOptions(QWidget* owner, THintValues& hints, TPowerSystem* ps)
    : TRootDialogForm(owner), values_(KyDefaultDrawingValues()), ps_(ps), kinds_(DDEditorKinds()), hints_(&hints) {
  setWindowTitle(DDHintModeCaption("KYS_Cap_PositionHints", "Custom Hint Values"));
  setObjectName(QStringLiteral("frmNewObjectInsertOptions"));
  setProperty("helpContext", 1445);
  // Nothing in this mode changes the colour, but CloseEditor passes background_ to the open views,
  // so it must hold the current one.
  background_ = KyBuildingOptions().OnelineBackgroundColor;
  auto* top = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  top->addLayout(body, 1);
  AddKindList(*body);
  PageControl = new QTabWidget;
  tabHintPositions = new QWidget;
  auto* hintPage = new QVBoxLayout(tabHintPositions);
  hintPage->setContentsMargins(0, 0, 0, 0);
  HintPositions = new TfrmHintPositions(tabHintPositions);
  // The plain widget flag makes the form an embedded child of the page instead of a window of its
  // own.
  HintPositions->setWindowFlags(Qt::Widget);
  hintPage->addWidget(HintPositions);
  PageControl->addTab(tabHintPositions, QStringLiteral("Hint Positions"));
  body->addWidget(PageControl, 1);

  // The hint window's settings.
  auto* panel = new QGroupBox;
  auto* g = new QGridLayout(panel);
  edShowDelay = DDHintModeNumber(hints.ShowHintDelay, [this](int v) { hints_->ShowHintDelay = v; });
  edHideDelay = DDHintModeNumber(hints.HideHintDelay, [this](int v) { hints_->HideHintDelay = v; });
  edMaxWidth = DDHintModeNumber(hints.MaxHintWidth, [this](int v) { hints_->MaxHintWidth = v; });
  g->addWidget(new QLabel(QStringLiteral("Delay before showing hints (ms)")), 0, 0);
  g->addWidget(edShowDelay, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Delay before hiding hints (ms)")), 1, 0);
  g->addWidget(edHideDelay, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Maximum hint width (pixels)")), 2, 0);
  g->addWidget(edMaxWidth, 2, 1);
  auto* identifier = new QGroupBox(QStringLiteral("Show Object Identifier with the following Identifier Type:"));
  auto* ig = new QGridLayout(identifier);
  auto* group = new QButtonGroup(identifier);
  const char* items[] = {"Name (Number)", "Number (Name)", "Name", "Number"};
  // The button id is the item's index, which the click handler gets back. The grid fills
  // downwards: items 0 and 1 go to rows 0 and 1 of the left column, items 2 and 3 to the right
  // one.
  for (int i = 0; i < 4; ++i) {
    rgHintIdentifier[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(items[i]));
    group->addButton(rgHintIdentifier[static_cast<std::size_t>(i)], i);
    ig->addWidget(rgHintIdentifier[static_cast<std::size_t>(i)], i % 2, i / 2);  // two columns
  }
  // HintType holds a code, not the item's index, so both directions go through a conversion: code
  // to item here, item to code in the click handler. idClicked reports user clicks only, so
  // checking a button from code does not write the value back.
  rgHintIdentifier[static_cast<std::size_t>(HintIdentifierItemOfCode(hints.HintType))]->setChecked(true);
  connect(group, &QButtonGroup::idClicked, this,
          [this](int item) { hints_->HintType = static_cast<std::uint8_t>(HintIdentifierCodeOfItem(item)); });
  g->addWidget(identifier, 0, 2, 3, 1);
  btnRecommendedHints = new QPushButton(QStringLiteral("Recommended Hint Defaults"));
  btnRemoveAllHints = new QPushButton(QStringLiteral("Remove All Hints"));
  btnWindowsHintFont = new QPushButton(QStringLiteral("Set Font to Windows Default"));
  btnSetHintFont = new QPushButton(QStringLiteral("Set Hint Font"));
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {btnRecommendedHints, btnRemoveAllHints, btnWindowsHintFont, btnSetHintFont}) row->addWidget(b);
  row->addStretch(1);
  g->addLayout(row, 3, 0, 1, 3);
  top->addWidget(panel);
  AddBottomButtons(*top);

  // Choosing the current row again fetches the hint lists anew, so the positions page shows them
  // as they are after the reset. The removal below does the same.
  connect(btnRecommendedHints, &QPushButton::clicked, this, [this] {
    hints_->ResetAllToDefaults();
    ChooseKind(ScreenObjListBox->currentRow());
  });
  connect(btnRemoveAllHints, &QPushButton::clicked, this, [this] {
    hints_->ClearAll();
    ChooseKind(ScreenObjListBox->currentRow());
  });
  connect(btnWindowsHintFont, &QPushButton::clicked, this, [this] { hints_->SetUseSystemHintFont(true); });
  connect(btnSetHintFont, &QPushButton::clicked, this, [this] { SetHintFont(); });
  connect(btnSaveAll, &QPushButton::clicked, this, [this] { SaveAll(); });
  connect(btnLoadAll, &QPushButton::clicked, this, [this] { LoadAll(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseEditor(); });
  connect(ScreenObjListBox, &QListWidget::currentRowChanged, this, [this](int r) { ChooseKind(r); });

  resize(900, 600);
  // This moves the current row from none to 0, which fires currentRowChanged and fills the page
  // for the first kind. It therefore has to come after the connection above.
  ScreenObjListBox->setCurrentRow(0);
}

// The row must be a valid index into kinds_; ChooseKind has checked it before calling. When
// neither class lookup finds the symbol class, both hint lists stay null and ShowFor is given null
// for all three arguments.
void TfrmNewObjectInsertOptions::ChooseHintKind(int row) {
  const TDDEditorKind& kind = kinds_[static_cast<std::size_t>(row)];
  const std::string className = DDEditorSymbolClassName(kind.Kind);
  const TKyObjectClass* symbolClass = FindCaseOnelineClass(className);
  if (!symbolClass) symbolClass = FindObjectClassByClassName(className);
  THintOptionObject* primary = nullptr;
  THintOptionObject* pie = nullptr;
  if (symbolClass) hints_->GetHintListsForClass(*symbolClass, primary, pie);
  const QString pretty = symbolClass ? Q(WideToUTF8(symbolClass->objectNamePretty())) : Q(kind.Name);
  // The fallback starts with a blank because it is joined straight to the name, as in "Bus" + "
  // Hint Positions". The tab is found by its page, not by a fixed index.
  PageControl->setTabText(PageControl->indexOf(tabHintPositions),
                          pretty + DDHintModeCaption("KYS_Cap_HintPositions", " Hint Positions"));
  HintPositions->ShowFor(symbolClass, primary ? &primary->GetHints() : nullptr, pie ? &pie->GetHints() : nullptr);
}

// The style is a bit set: 1 bold, 2 italic, 4 underline, 8 strikeout, so bold and underlined is 5.
// It is unpacked into the dialog's start font and packed again from the chosen one. Cancelling
// returns before anything is stored.
void TfrmNewObjectInsertOptions::SetHintFont() {
  QFont start(Q(hints_->GetFontName()));
  // QFont accepts only point sizes above zero, hence the lower limit of 1.
  start.setPointSize(std::max(1, hints_->GetFontSize()));
  start.setBold(hints_->GetFontStyle() & 1);
  start.setItalic(hints_->GetFontStyle() & 2);
  start.setUnderline(hints_->GetFontStyle() & 4);
  start.setStrikeOut(hints_->GetFontStyle() & 8);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, this, QStringLiteral("Set Hint Font"));
  if (!ok) return;
  hints_->SetFontName(chosen.family().toStdString());
  // pointSize() is -1 for a font whose size was given in pixels; the pixel size is stored then.
  hints_->SetFontSize(chosen.pointSize() > 0 ? chosen.pointSize() : chosen.pixelSize());
  hints_->SetFontStyle(static_cast<std::uint8_t>((chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) |
                                                 (chosen.underline() ? 4 : 0) | (chosen.strikeOut() ? 8 : 0)));
  // An explicitly chosen font ends the use of the system hint font, which the "Set Font to Windows
  // Default" button turns on.
  hints_->SetUseSystemHintFont(false);
}

// ps_ is dereferenced here, so it must not be null; SaveAll returns earlier without a case.
// Override cursors are stacked, so the one set here is restored before the message box opens,
// which would otherwise show the wait cursor.
void TfrmNewObjectInsertOptions::SaveAllHints(const std::string& file) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::string error;
  const bool ok = SaveHintDefinitionsAuxFile(*ps_, *hints_, file, error);
  QApplication::restoreOverrideCursor();
  if (!ok) KyShowMessage(WideString(UTF8ToWide(error)), false);
}

// The result of exec is not needed, since each edit is already in the hint values when it is made.
// Without an owner the active window becomes the parent.
void ShowCustomHintValuesDialog(QWidget* owner, TPowerSystem* ps) {
  TfrmNewObjectInsertOptions dialog(owner ? owner : QApplication::activeWindow(), KyHintValues(), ps);
  dialog.exec();
}

}  // namespace ky
