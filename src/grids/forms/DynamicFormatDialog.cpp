/*
 * Edits conditional formatting sets on a working copy and writes them into the list on Save, Save
 * As or OK. LoadSet copies a set into working_ and contexts_ and fills the controls;
 * SelectObjectType then refills whatever depends on the type, and ApplyToSet reads everything
 * back. Places and their fields are edited in contexts_, lookup tables in working_, and most other
 * values live in the controls alone until saving. Several widget rows are tied to parallel vectors
 * by index, so both must be refilled together. Questions and messages go through function members
 * that the constructor presets.
 */
#include "grids/forms/DynamicFormatDialog.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "grids/filters/FilterList.h"
#include "grids/forms/DynamicFormatPriorityDialog.h"
#include "grids/forms/FilterDialog.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"
#include "ui/MessageSink.h"
#include "oneline/ScreenObject.h"

namespace ky {

namespace {

constexpr const char* kSection = "ConditionalFormatForm";
// Fields of this type are left out of the field list that FillFieldList shows.
constexpr std::uint16_t kFieldSOType = 490;

QString Bmc(const char* key) { return QString::fromStdU16String(GetBmcText(kSection, key)); }
QString Msg(const char* key) { return QString::fromStdU16String(GetMsgText(kSection, key)); }
QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
QString Pretty(const TKyObjectClass* cls) { return cls ? QString::fromStdU16String(cls->objectNamePretty()) : QString(); }
// A kind of display object offers a field choice when it lists fields it may show.
bool OffersFieldChoice(const TKyObjectClass* cls) {
  // The cast is null for a null class and for a class that is no display object; either one offers
  // no field choice. The list is only counted here and is asked for without a model.
  const auto* screen = dynamic_cast<const TScreenObjectClass*>(cls);
  TSGFieldList allowed;
  return screen && screen->GetListOfFieldTypeBusLocsAllowed(allowed, nullptr) && allowed.Count() > 0;
}

// The drop-down of the names shows each set's priority after its name.
class TNameItemDelegate : public QStyledItemDelegate {
 public:
  TNameItemDelegate(const TConditionalDynamicFormatForm& form, QObject* parent)
      : QStyledItemDelegate(parent), form_(form) {}

 protected:
  // Replaces just the text being painted. The item itself keeps the bare name, which the searches
  // with findText in LoadSet, SaveAs and RenameSelected depend on.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = form_.NameItemText(index.row());
  }

 private:
  const TConditionalDynamicFormatForm& form_;
};

// Colours are kept as 0x00BBGGRR.
QColor ToQColor(std::int32_t color) {
  // Red is the lowest byte: 0x00FF8040 gives red 64, green 128 and blue 255. The conversion to
  // unsigned keeps the shifts well defined for negative values, and the top byte is ignored.
  const auto bgr = static_cast<std::uint32_t>(color);
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}
// The inverse of ToQColor; the top byte becomes 0, so the result is never negative. That keeps it
// apart from the -1 that stands for no background fill.
std::int32_t FromQColor(const QColor& color) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) | (static_cast<std::uint32_t>(color.green()) << 8) |
                                   (static_cast<std::uint32_t>(color.blue()) << 16));
}

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kLime = 0x00FF00;
constexpr std::int32_t kBlue = 0xFF0000;

// The property holds the value and the style sheet merely paints it. Both are set together here,
// so a colour must not be put into a box in any other way, or BoxColor would return the old one.
void SetBoxColor(QLineEdit* box, std::int32_t color) {
  box->setProperty("kyColor", color);
  box->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }").arg(ToQColor(color).name()));
}
// A box without the property would read as 0, which is black; ColorBox gives each new box a colour
// at once.
std::int32_t BoxColor(const QLineEdit* box) { return box->property("kyColor").toInt(); }

// The sizes offered in the drop-down. The box is editable, so other integers can be typed.
const std::array<int, 19> kFontPoints{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 60, 72, 96, 144};

// Spaces around the number are allowed. On failure the value becomes 0, not what it was before, so
// callers must go by the result.
bool IntegerText(const QString& text, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok;
}

}  // namespace

// Without a list the mode falls back to None whatever was asked for, and the window class to a
// fixed name. The working copy and the edited places are created for that same window class, which
// later also decides the object types and places offered.
TConditionalDynamicFormatForm::TConditionalDynamicFormatForm(QWidget* owner, TDFDialogMode mode,
                                                             TConditionalDynamicFormattingList* list,
                                                             TKyGenericDataModel* model, bool* useCaseFormats)
    : TRootDialogNonKyForm(owner),
      mode_(list ? mode : TDFDialogMode::None),
      list_(list),
      model_(model),
      useCaseFormats_(useCaseFormats),
      windowClass_(list ? list->GetWindowClass() : std::string("TNWin")),
      working_("New Format", windowClass_),
      contexts_(windowClass_) {
  setWindowTitle(Bmc(mode_ == TDFDialogMode::Oneline ? "KYS_Cap_DynamicFormattingActive"
                     : mode_ == TDFDialogMode::Case  ? "KYS_Cap_DynamicFormattingAll"
                                                     : "KYS_Cap_DynamicFormatting"));
  setProperty("helpContext", 1442);
  // The dialogs this form needs are held as functions. Most methods test them before the call and
  // treat an empty one like a cancelled question, so they can be replaced or removed without
  // touching the methods.
  Inform = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text, QMessageBox::Ok); };
  AskText = [this](const QString& caption, const QString& prompt, QString& text) {
    bool ok = false;
    text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, text, &ok);
    return ok;
  };
  Confirm = [this](const QString& text) {
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  RunPriority = [](TfrmConditionalFormatPriority& dialog) { return dialog.exec() == QDialog::Accepted; };
  // Cancelling returns the filter that was passed in, so the choice stays. Otherwise the result
  // may be null when the dialog ends without a filter, which FillCriteria shows as no filter.
  EditFilter = [this](const TKyObjectClass& objectClass, TFilter* filter) -> TFilter* {
    TfrmFilter dialog(this, &KyFilterList(), &objectClass, KyFilterDialogModeFilter, 2007, model_);
    dialog.LoadFilter(filter);
    if (dialog.exec() != KyResultOK) return filter;
    return dynamic_cast<TFilter*>(dialog.GetResult());
  };
  AskAuxFile = [this](bool save, QString& fileName) {
    const QString filter = QStringLiteral("Auxiliary files (*.aux)");
    fileName = save ? QFileDialog::getSaveFileName(this, QString(), QString(), filter)
                    : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    // A typed name without a suffix gets one: "formats" becomes "formats.aux", while "formats.txt"
    // stays. Names for loading are taken as chosen.
    if (save && !fileName.isEmpty() && QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".aux");
    return !fileName.isEmpty();
  };
  ChooseName = [this](const QString& caption, const QStringList& names, QString& chosen) {
    bool ok = false;
    chosen = QInputDialog::getItem(this, caption, QString(), names, 0, false, &ok);
    return ok;
  };
  ChooseColor = [this](std::int32_t& color) {
    // An invalid colour is how QColorDialog reports a cancel; the caller's value is then left
    // alone.
    const QColor chosen = QColorDialog::getColor(ToQColor(color), this);
    if (!chosen.isValid()) return false;
    color = FromQColor(chosen);
    return true;
  };

  auto* layout = new QVBoxLayout(this);
  auto* top = new QWidget(this);
  BuildTop(top);
  layout->addWidget(top);
  auto* middle = new QHBoxLayout;
  pcCharacteristics = new QTabWidget(this);
  pcCharacteristics->addTab(BuildLineFill(), Bmc("KYS_BMC_LineFill"));
  pcCharacteristics->addTab(BuildFont(), Bmc("KYS_BMC_Font"));
  pcCharacteristics->addTab(BuildXoutBlink(), Bmc("KYS_BMC_XoutBlink"));
  pcCharacteristics->addTab(BuildFlows(), Bmc("KYS_BMC_FlowArrows"));
  pcCharacteristics->setCurrentIndex(0);
  middle->addWidget(pcCharacteristics, 3);
  middle->addWidget(BuildContexts(), 2);
  layout->addLayout(middle, 1);

  auto* buttons = new QHBoxLayout;
  btnSave = new QPushButton(Bmc("KYS_BMC_Save"), this);
  btnSaveAs = new QPushButton(Bmc("KYS_BMC_SaveAs"), this);
  btnRename = new QPushButton(Bmc("KYS_BMC_Rename"), this);
  btnNew = new QPushButton(Bmc("KYS_BMC_New"), this);
  btnDelete = new QPushButton(Bmc("KYS_BMC_Delete"), this);
  btnSetPriority = new QPushButton(Bmc("KYS_BMC_SetFormatPriority"), this);
  btnSaveAllToAux = new QPushButton(Bmc("KYS_BMC_SaveAllToAuxFile"), this);
  btnLoadAllFromAux = new QPushButton(Bmc("KYS_BMC_LoadAllFromAuxFile"), this);
  for (QPushButton* b : {btnSave, btnSaveAs, btnRename, btnNew, btnDelete, btnSetPriority}) buttons->addWidget(b);
  buttons->addStretch();
  btnModelFilter = new QPushButton(Bmc("KYS_BMC_OK"), this);
  btnModelFilter->setDefault(true);
  btnCancel = new QPushButton(Bmc("KYS_BMC_Cancel"), this);
  btnHelp = new QPushButton(Bmc("KYS_BMC_Help"), this);
  for (QPushButton* b : {btnModelFilter, btnCancel, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);
  // Saving and loading every set through an auxiliary file is the whole case's command.
  btnSaveAllToAux->setVisible(mode_ != TDFDialogMode::Oneline);
  btnLoadAllFromAux->setVisible(mode_ != TDFDialogMode::Oneline);
  auto* aux = new QHBoxLayout;
  aux->addWidget(btnSaveAllToAux);
  aux->addWidget(btnLoadAllFromAux);
  aux->addStretch();
  layout->addLayout(aux);

  connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(btnSaveAs, &QPushButton::clicked, this, [this] { SaveAs(); });
  connect(btnRename, &QPushButton::clicked, this, [this] { RenameSelected(); });
  connect(btnSaveAllToAux, &QPushButton::clicked, this, [this] { SaveAllToAux(); });
  connect(btnLoadAllFromAux, &QPushButton::clicked, this, [this] { LoadAllFromAux(); });
  connect(btnNew, &QPushButton::clicked, this, [this] { New(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(btnSetPriority, &QPushButton::clicked, this, [this] { SetPriority(); });
  connect(btnModelFilter, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The types must be listed before the first set is loaded, because SelectObjectType looks up the
  // set's type among them. Loading also needs every control, so it comes last. With an empty list
  // the controls start from the defaults.
  FillObjectTypes();
  LoadSet(list_ && list_->Count() > 0 ? list_->GetItem(0) : nullptr);
}

TConditionalDynamicFormatForm::~TConditionalDynamicFormatForm() = default;

void TConditionalDynamicFormatForm::BuildTop(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel(Bmc("KYS_BMC_Name"), page), 0, 0);
  cbName = new QComboBox(page);
  cbName->setMinimumWidth(240);
  grid->addWidget(cbName, 0, 1);
  panNoFormats = new QLabel(Bmc("KYS_BMC_NoFormatsDefined"), page);
  grid->addWidget(panNoFormats, 0, 2, 1, 2);
  cbActive = new QCheckBox(Bmc("KYS_BMC_FormattingActive"), page);
  cbAutomaticallyApplyToAll = new QCheckBox(Bmc("KYS_BMC_AutomaticallyApplyToAll"), page);
  cbForceVisible = new QCheckBox(Bmc("KYS_BMC_ForceVisibility"), page);
  auto* flags = new QHBoxLayout;
  for (QCheckBox* box : {cbActive, cbAutomaticallyApplyToAll, cbForceVisible}) flags->addWidget(box);
  flags->addStretch();
  grid->addLayout(flags, 1, 0, 1, 4);
  grid->addWidget(new QLabel(Bmc("KYS_BMC_ObjectType"), page), 2, 0);
  cbObjectType = new QComboBox(page);
  grid->addWidget(cbObjectType, 2, 1);
  btnFindObjectType = new QPushButton(Bmc("KYS_BMC_Find"), page);
  grid->addWidget(btnFindObjectType, 2, 2);
  panChooseObjectType = new QLabel(Bmc("KYS_BMC_ChooseAnObjectType"), page);
  grid->addWidget(panChooseObjectType, 2, 3);
  grid->addWidget(new QLabel(Bmc("KYS_BMC_Criteria"), page), 3, 0);
  cbCriteria = new QComboBox(page);
  grid->addWidget(cbCriteria, 3, 1);
  btnDefineFilter = new QPushButton(Bmc("KYS_BMC_Define"), page);
  grid->addWidget(btnDefineFilter, 3, 2);
  cbUseCaseFormatting = new QCheckBox(Bmc("KYS_BMC_AllowOnelineToUseCaseFormatting"), page);
  cbUseCaseFormatting->setVisible(mode_ == TDFDialogMode::Oneline);
  // The flag is read once here and written back by ApplyToSet and OkClicked, in Oneline mode only.
  if (useCaseFormats_) cbUseCaseFormatting->setChecked(*useCaseFormats_);
  grid->addWidget(cbUseCaseFormatting, 4, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  // The activated signal comes from the user alone. FillNames and LoadSet can therefore move the
  // box without loading a set again.
  connect(cbName, &QComboBox::activated, this, [this](int) { LoadSet(SelectedSet()); });
  connect(btnFindObjectType, &QPushButton::clicked, this, [this] { FindObjectType(); });
  connect(btnDefineFilter, &QPushButton::clicked, this, [this] { DefineFilter(); });
  cbName->setItemDelegate(new TNameItemDelegate(*this, cbName));
  // As a choice by the user, this discards the places picked for the earlier type. Code that sets
  // the box itself has to call SelectObjectType on its own.
  connect(cbObjectType, &QComboBox::activated, this, [this](int index) {
    SelectObjectType(index >= 0 && index < static_cast<int>(objectTypes_.size()) ? objectTypes_[static_cast<std::size_t>(index)] : nullptr,
                     true);
  });
}

// A cancelled choice changes nothing. A new fill colour also ticks the background fill, since
// ApplyToSet stores -1 instead of the colour while that is unticked.
void TConditionalDynamicFormatForm::ChangeColor(QLineEdit* box) {
  std::int32_t color = BoxColor(box);
  if (!ChooseColor || !ChooseColor(color)) return;
  SetBoxColor(box, color);
  if (box == edFillColor) cbUseBackgroundFill->setChecked(true);
  UpdatePreview();
}

// Creates the colour box together with its Change button but places neither. The button is
// remembered in a property of the box, from which ChangeButtonOf fetches it when the page is laid
// out.
QLineEdit* TConditionalDynamicFormatForm::ColorBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  box->setFixedWidth(60);
  SetBoxColor(box, kWhite);
  auto* change = new QPushButton(Bmc("KYS_BMC_Change"), parent);
  box->setProperty("kyChange", QVariant::fromValue(static_cast<QObject*>(change)));
  connect(change, &QPushButton::clicked, this, [this, box] { ChangeColor(box); });
  return box;
}

// The check box is filed under its lookup, so LoadControls and ApplyToSet can go through the
// lookups by index. A LookupRow is needed for each value of TDFLookup, because LoadControls uses
// all the entries without a null test.
QWidget* TConditionalDynamicFormatForm::LookupRow(QWidget* parent, TDFLookup lookup) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* use = new QCheckBox(Bmc("KYS_BMC_UseLookup"), row);
  auto* show = new QToolButton(row);
  show->setText(QStringLiteral("..."));
  layout->addWidget(use);
  layout->addWidget(show);
  useLookup_[static_cast<std::size_t>(lookup)] = use;
  connect(show, &QToolButton::clicked, this, [this, lookup] { ShowLookup(lookup); });
  return row;
}

namespace {

// A characteristic's row: its switch in the first column, then the controls.
void AddRow(QGridLayout* grid, int row, QCheckBox* box, std::initializer_list<QWidget*> controls) {
  // A null control leaves its column free. Line thickness, for instance, passes a spin box, null
  // and a lookup row: they land in columns 1 and 3, so the lookups line up with those of the
  // colour rows, which have a Change button in column 2.
  grid->addWidget(box, row, 0);
  int column = 1;
  for (QWidget* w : controls) {
    if (w) grid->addWidget(w, row, column);
    ++column;
  }
}

QWidget* ChangeButtonOf(QLineEdit* box) { return qobject_cast<QWidget*>(box->property("kyChange").value<QObject*>()); }

}  // namespace

QWidget* TConditionalDynamicFormatForm::BuildLineFill() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  cbChangeLineThickness = new QCheckBox(Bmc("KYS_BMC_ChangeLineThickness"), page);
  seLineThickness = new QSpinBox(page);
  seLineThickness->setRange(0, 100);
  AddRow(grid, 0, cbChangeLineThickness, {seLineThickness, nullptr, LookupRow(page, TDFLookup::LineThickness)});
  cbChangeLineDashed = new QCheckBox(Bmc("KYS_BMC_ChangeLineDashed"), page);
  cbLineDashed = new QComboBox(page);
  // The row of the box is the style number that ApplyToSet stores, so the order of these entries
  // must not change.
  for (const char* key : {"KYS_BMC_Solid", "KYS_BMC_Dash", "KYS_BMC_Dot", "KYS_BMC_DashDot"}) cbLineDashed->addItem(Bmc(key));
  AddRow(grid, 1, cbChangeLineDashed, {cbLineDashed});
  cbChangeLineColor = new QCheckBox(Bmc("KYS_BMC_ChangeLineColor"), page);
  edLineColor = ColorBox(page);
  AddRow(grid, 2, cbChangeLineColor, {edLineColor, ChangeButtonOf(edLineColor), LookupRow(page, TDFLookup::LineColor)});
  cbChangeFillColor = new QCheckBox(Bmc("KYS_BMC_ChangeFillColor"), page);
  edFillColor = ColorBox(page);
  AddRow(grid, 3, cbChangeFillColor, {edFillColor, ChangeButtonOf(edFillColor), LookupRow(page, TDFLookup::FillColor)});
  cbUseBackgroundFill = new QCheckBox(Bmc("KYS_BMC_UseBackgroundFill"), page);
  grid->addWidget(cbUseBackgroundFill, 4, 1, 1, 3);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(4, 1);
  // Toggled also fires when LoadControls sets the boxes, so the enabled state follows both the
  // user and a newly loaded set.
  for (QCheckBox* box : {cbChangeLineThickness, cbChangeLineDashed, cbChangeLineColor, cbChangeFillColor, cbUseBackgroundFill})
    connect(box, &QCheckBox::toggled, this, [this] { UpdatePanels(); });
  return page;
}

QWidget* TConditionalDynamicFormatForm::BuildFont() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  cbChangeFontName = new QCheckBox(Bmc("KYS_BMC_ChangeFontName"), page);
  cbFontName = new QComboBox(page);
  // The families are added before the box is connected further down; filling it therefore starts
  // no preview while the page is still being built.
  cbFontName->addItems(QFontDatabase::families());
  AddRow(grid, 0, cbChangeFontName, {cbFontName});
  cbChangeFontSize = new QCheckBox(Bmc("KYS_BMC_ChangeFontSize"), page);
  cbFontSize = new QComboBox(page);
  cbFontSize->setEditable(true);
  for (int points : kFontPoints) cbFontSize->addItem(QString::number(points));
  AddRow(grid, 1, cbChangeFontSize, {cbFontSize, nullptr, LookupRow(page, TDFLookup::FontSize)});
  cbChangeFontColor = new QCheckBox(Bmc("KYS_BMC_ChangeFontColor"), page);
  edFontColor = ColorBox(page);
  AddRow(grid, 2, cbChangeFontColor, {edFontColor, ChangeButtonOf(edFontColor), LookupRow(page, TDFLookup::FontColor)});
  cbChangeStyle = new QCheckBox(Bmc("KYS_BMC_ChangeStyle"), page);
  auto* styles = new QWidget(page);
  auto* styleRow = new QHBoxLayout(styles);
  styleRow->setContentsMargins(0, 0, 0, 0);
  cbBold = new QCheckBox(Bmc("KYS_BMC_Bold"), styles);
  cbItalic = new QCheckBox(Bmc("KYS_BMC_Italic"), styles);
  cbUnderline = new QCheckBox(Bmc("KYS_BMC_Underline"), styles);
  cbStrikeout = new QCheckBox(Bmc("KYS_BMC_Strikeout"), styles);
  for (QCheckBox* box : {cbBold, cbItalic, cbUnderline, cbStrikeout}) styleRow->addWidget(box);
  grid->addWidget(cbChangeStyle, 3, 0);
  grid->addWidget(styles, 3, 1, 1, 3);
  lblFontPreview = new QLabel(page);
  lblFontPreview->setFrameShape(QFrame::Box);
  lblFontPreview->setAlignment(Qt::AlignCenter);
  lblFontPreview->setMinimumHeight(48);
  lblFontPreview->setAutoFillBackground(true);
  grid->addWidget(lblFontPreview, 4, 0, 1, 4);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(4, 1);
  for (QCheckBox* box : {cbChangeFontName, cbChangeFontSize, cbChangeFontColor, cbChangeStyle, cbBold, cbItalic, cbUnderline, cbStrikeout})
    connect(box, &QCheckBox::toggled, this, [this] { UpdatePanels(); });
  connect(cbFontName, &QComboBox::currentTextChanged, this, [this] { UpdatePreview(); });
  connect(cbFontSize, &QComboBox::currentTextChanged, this, [this] { UpdatePreview(); });
  // A size that is no integer is refused when the box is left and the earlier text returns.
  connect(cbFontSize->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    int points = 0;
    const QString text = cbFontSize->currentText().trimmed();
    // Empty text and integers are taken as the new text to return to. After "12", typing "12a"
    // beeps, informs the user and puts "12" back. LoadControls sets the first text to return to.
    if (text.isEmpty() || IntegerText(text, points)) {
      fontSizeOnEntry_ = text;
      return;
    }
    QApplication::beep();
    if (Inform) Inform(Msg("KYS_Msg_InvalidIntegerFontSize"));
    cbFontSize->setCurrentText(fontSizeOnEntry_);
  });
  return page;
}

QWidget* TConditionalDynamicFormatForm::BuildXoutBlink() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  cbDoXout = new QCheckBox(Bmc("KYS_BMC_DoObjectXout"), page);
  edXoutColor = ColorBox(page);
  AddRow(grid, 0, cbDoXout, {edXoutColor, ChangeButtonOf(edXoutColor), LookupRow(page, TDFLookup::XoutColor)});
  cbDoBlinking = new QCheckBox(Bmc("KYS_BMC_DoObjectBlinking"), page);
  edBlinkColor = ColorBox(page);
  AddRow(grid, 1, cbDoBlinking, {edBlinkColor, ChangeButtonOf(edBlinkColor), LookupRow(page, TDFLookup::BlinkColor)});
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(4, 1);
  for (QCheckBox* box : {cbDoXout, cbDoBlinking}) connect(box, &QCheckBox::toggled, this, [this] { UpdatePanels(); });
  return page;
}

QWidget* TConditionalDynamicFormatForm::BuildFlows() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  cbForceShowFlows = new QCheckBox(Bmc("KYS_BMC_ForceShowFlows"), page);
  grid->addWidget(cbForceShowFlows, 0, 0, 1, 4);
  edFlowColor = ColorBox(page);
  grid->addWidget(new QLabel(Bmc("KYS_BMC_PrimaryFlowColor"), page), 1, 0);
  grid->addWidget(edFlowColor, 1, 1);
  grid->addWidget(ChangeButtonOf(edFlowColor), 1, 2);
  grid->addWidget(LookupRow(page, TDFLookup::FlowColor), 1, 3);
  edSecondaryFlowColor = ColorBox(page);
  grid->addWidget(new QLabel(Bmc("KYS_BMC_SecondaryFlowColor"), page), 2, 0);
  grid->addWidget(edSecondaryFlowColor, 2, 1);
  grid->addWidget(ChangeButtonOf(edSecondaryFlowColor), 2, 2);
  grid->addWidget(LookupRow(page, TDFLookup::SecondaryFlowColor), 2, 3);
  cbPreventShowFlows = new QCheckBox(Bmc("KYS_BMC_PreventShowFlows"), page);
  grid->addWidget(cbPreventShowFlows, 3, 0, 1, 4);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(4, 1);
  // Forcing and preventing flow arrows exclude each other.
  connect(cbForceShowFlows, &QCheckBox::toggled, this, [this](bool on) {
    // Clearing the other box makes it emit toggled with false, which merely refreshes the panels.
    // The two handlers therefore cannot keep switching each other.
    if (on) cbPreventShowFlows->setChecked(false);
    UpdatePanels();
  });
  connect(cbPreventShowFlows, &QCheckBox::toggled, this, [this](bool on) {
    if (on) cbForceShowFlows->setChecked(false);
    UpdatePanels();
  });
  return page;
}

QWidget* TConditionalDynamicFormatForm::BuildContexts() {
  auto* box = new QGroupBox(Bmc("KYS_BMC_ApplyTo"), this);
  auto* layout = new QVBoxLayout(box);
  rbWhichObjectsAll = new QRadioButton(Bmc("KYS_BMC_All"), box);
  rbWhichObjectsSpecified = new QRadioButton(Bmc("KYS_BMC_Specified"), box);
  auto* row = new QHBoxLayout;
  row->addWidget(rbWhichObjectsAll);
  row->addWidget(rbWhichObjectsSpecified);
  row->addStretch();
  layout->addLayout(row);
  lvContextObjects = new QListWidget(box);
  lvContextObjects->setMinimumWidth(220);
  layout->addWidget(lvContextObjects, 1);
  panFields = new QWidget(box);
  auto* fields = new QVBoxLayout(panFields);
  fields->setContentsMargins(0, 0, 0, 0);
  lblFields = new QLabel(panFields);
  fields->addWidget(lblFields);
  rbWhichFieldsAll = new QRadioButton(Bmc("KYS_BMC_All"), panFields);
  rbWhichFieldsSpecified = new QRadioButton(Bmc("KYS_BMC_Specified"), panFields);
  auto* fieldRow = new QHBoxLayout;
  fieldRow->addWidget(rbWhichFieldsAll);
  fieldRow->addWidget(rbWhichFieldsSpecified);
  fieldRow->addStretch();
  fields->addLayout(fieldRow);
  lvFields = new QListWidget(panFields);
  fields->addWidget(lvFields, 1);
  chkCommonlyUsedFields = new QCheckBox(Bmc("KYS_BMC_CommonlyUsedFields"), panFields);
  fields->addWidget(chkCommonlyUsedFields);
  btnFieldsCheckAll = new QPushButton(Bmc("KYS_BMC_CheckAll"), panFields);
  btnFieldsUncheckAll = new QPushButton(Bmc("KYS_BMC_UncheckAll"), panFields);
  auto* fieldButtons = new QHBoxLayout;
  fieldButtons->addWidget(btnFieldsCheckAll);
  fieldButtons->addWidget(btnFieldsUncheckAll);
  fieldButtons->addStretch();
  fields->addLayout(fieldButtons);
  panFields->setVisible(false);
  layout->addWidget(panFields, 1);
  // fieldsRow_ remembers which place the field list belongs to; FieldsContext resolves it to an
  // entry of contexts_ on each use, so no pointer into contexts_ is kept here.
  connect(lvContextObjects, &QListWidget::currentRowChanged, this, [this](int current) {
    fieldsRow_ = current;
    ShowPlaceFields();
  });
  connect(lvFields, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { StoreFields(); });
  // These buttons are connected to clicked, which setChecked does not emit. FillFieldList,
  // StoreFields and UpdateWhichObjects can therefore set them to show the state without storing
  // anything.
  connect(rbWhichFieldsAll, &QRadioButton::clicked, this, [this] { CheckAllFields(true); });
  // Only the mode changes here; the ticks stay as they are. The next change of a tick makes
  // StoreFields work out the mode again.
  connect(rbWhichFieldsSpecified, &QRadioButton::clicked, this, [this] {
    if (TCDFContextObject* context = FieldsContext()) context->WhichFields = KyDFSpecifiedFields;
  });
  connect(btnFieldsCheckAll, &QPushButton::clicked, this, [this] { CheckAllFields(true); });
  connect(btnFieldsUncheckAll, &QPushButton::clicked, this, [this] { CheckAllFields(false); });
  // The choice is kept with the place, so each place remembers whether it shows the short or the
  // full list. The list is then built again from the other source.
  connect(chkCommonlyUsedFields, &QCheckBox::clicked, this, [this](bool checked) {
    if (TCDFContextObject* context = FieldsContext()) context->CommonFieldsOnly = checked;
    FillFieldList();
  });
  connect(lvContextObjects, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnContextItemChanged(item); });
  connect(rbWhichObjectsAll, &QRadioButton::clicked, this, [this] {
    // Without the blocker each tick would go through OnContextItemChanged. All items are ticked
    // first, and the places are then brought in line in a single step.
    const QSignalBlocker blocker(lvContextObjects);
    for (int i = 0; i < lvContextObjects->count(); ++i) {
      QListWidgetItem* item = lvContextObjects->item(i);
      if (item->flags() & Qt::ItemIsUserCheckable) item->setCheckState(Qt::Checked);
    }
    SynchroniseContexts();
    UpdateWhichObjects();
  });
  return box;
}

// The rows of the box and objectTypes_ have the same order; the handlers use the row as the index.
void TConditionalDynamicFormatForm::FillObjectTypes() {
  objectTypes_ = ListFormattableObjectTypes(windowClass_);
  cbObjectType->clear();
  for (const TKyObjectClass* cls : objectTypes_) cbObjectType->addItem(Pretty(cls));
}

// The names are sorted without regard to case, while the list keeps its own order, which is the
// priority. Each row carries a pointer to its set, so the box must be refilled after a set was
// deleted. Adding the first item also selects it, which is why callers set the index afterwards.
void TConditionalDynamicFormatForm::FillNames() {
  cbName->clear();
  if (!list_) return;
  std::vector<TConditionalDynamicFormatting*> sets;
  for (int i = 0; i < list_->Count(); ++i) sets.push_back(list_->GetItem(i));
  std::sort(sets.begin(), sets.end(), [](const auto* a, const auto* b) {
    return QString::compare(Utf8(a->DFName), Utf8(b->DFName), Qt::CaseInsensitive) < 0;
  });
  for (TConditionalDynamicFormatting* set : sets)
    cbName->addItem(Utf8(set->DFName), QVariant::fromValue(static_cast<void*>(set)));
}

// Null means that no stored set is chosen, as after New. Save then asks for a name.
TConditionalDynamicFormatting* TConditionalDynamicFormatForm::SelectedSet() const {
  const int index = cbName->currentIndex();
  return index < 0 ? nullptr : static_cast<TConditionalDynamicFormatting*>(cbName->itemData(index).value<void*>());
}

// Null loads the defaults. Any other set is copied, so edits do not reach the list before they are
// saved; the working copy itself is accepted and is not copied onto itself.
void TConditionalDynamicFormatForm::LoadSet(const TConditionalDynamicFormatting* set) {
  if (set && set != &working_) {
    working_.CopyFrom(*set);
  } else if (!set) {
    // The name is carried over the reset, so the working set keeps the name it had.
    const std::string name = working_.DFName;
    working_.SetDefaults();
    working_.DFName = name;
  }
  panNoFormats->setVisible(!list_ || list_->Count() == 0);
  FillNames();
  cbName->setCurrentIndex(set ? cbName->findText(Utf8(set->DFName)) : -1);
  // The places are edited in a copy of their own. It must be filled before LoadControls, whose
  // call of SelectObjectType ticks the list from it.
  contexts_.CopyFrom(working_.Contexts, working_.ObjectType);
  LoadControls();
}

// Everything that depends on the type is renewed here: criteria, places, fields and the features
// offered. ByUser tells a real change of type, which drops the places chosen so far, from loading
// a set, whose places have just been copied and must stay.
void TConditionalDynamicFormatForm::SelectObjectType(const TKyObjectClass* type, bool byUser) {
  objectType_ = type;
  if (byUser) contexts_.Clear();
  {
    const QSignalBlocker blocker(cbObjectType);
    const auto it = std::find(objectTypes_.begin(), objectTypes_.end(), type);
    cbObjectType->setCurrentIndex(it == objectTypes_.end() ? -1 : static_cast<int>(it - objectTypes_.begin()));
  }
  // The filter of the working set is preselected only for the set's own type. Switching to another
  // type shows no filter, and switching back shows the set's filter again.
  FillCriteria(working_.ObjectType == type ? working_.Filter : nullptr);
  panChooseObjectType->setVisible(type == nullptr);
  FillContextList();
  // X-out and flow arrows are offered only for a type that a class with them shows.
  xoutOffered_ = flowsOffered_ = false;
  // One display class with the feature is enough to offer it. With no type, or no such class, both
  // flags stay false.
  if (type)
    for (const TKyObjectClass* cls : ListScreenObjectClassesOfType(type, windowClass_))
      if (const auto* screen = dynamic_cast<const TScreenObjectClass*>(cls)) {
        xoutOffered_ = xoutOffered_ || screen->SupportsXOut();
        flowsOffered_ = flowsOffered_ || screen->HasFlowArrows();
      }
  // A feature that is not offered is also unticked, as otherwise a disabled box could still be
  // stored as ticked by ApplyToSet.
  if (!xoutOffered_) cbDoXout->setChecked(false);
  if (!flowsOffered_) {
    cbForceShowFlows->setChecked(false);
    cbPreventShowFlows->setChecked(false);
  }
  UpdatePanels();
  for (auto* form : lookupForms_)
    if (form && form->isVisible()) {
      // Open lookup windows belong to the earlier type, so they are closed. Storing comes first
      // because StoreLookupFields passes over hidden windows; the chosen field would otherwise be
      // lost.
      StoreLookupFields();
      form->hide();
    }
}

// Row 0 stands for no filter, so the filter at index i is shown in row i + 1: criteriaFilters_[2]
// is row 3. A filter that is not among the offered ones leaves row 0 selected.
void TConditionalDynamicFormatForm::FillCriteria(const TKyObject* select) {
  cbCriteria->clear();
  criteriaFilters_.clear();
  cbCriteria->addItem(Bmc("KYS_Cap_NoFilterFormatAll"));
  int selected = 0;
  if (objectType_) {
    std::vector<std::string> names;
    KyFilterList().GetFilterNames(objectType_, names, &criteriaFilters_, true);
    for (std::size_t i = 0; i < names.size() && i < criteriaFilters_.size(); ++i) {
      cbCriteria->addItem(Utf8(names[i]));
      if (criteriaFilters_[i] == select) selected = static_cast<int>(i) + 1;
    }
    // Cut to the number of rows added, so that a row within the box also has its entry in the
    // vector.
    criteriaFilters_.resize(std::min(names.size(), criteriaFilters_.size()));
  }
  cbCriteria->setCurrentIndex(selected);
  cbCriteria->setEnabled(objectType_ != nullptr);
  btnDefineFilter->setEnabled(objectType_ != nullptr);
}

// Opens the editor on the chosen filter, or on null for row 0. The criteria are listed anew
// afterwards, since filters may have been added or renamed in it.
void TConditionalDynamicFormatForm::DefineFilter() {
  if (!objectType_ || !EditFilter) return;
  TFilter* present = nullptr;
  const int index = cbCriteria->currentIndex();
  if (index > 0 && index <= static_cast<int>(criteriaFilters_.size()))
    present = criteriaFilters_[static_cast<std::size_t>(index - 1)];
  TFilter* answered = EditFilter(*objectType_, present);
  // The dialog may have removed filters: only one the list still holds is shown.
  if (KyFilterList().IndexOf(answered) < 0) answered = nullptr;
  FillCriteria(answered);
}

// Builds the list of places. Row 0 is the case information display and has a null entry in
// contextClasses_; each further row has its class at the same index. The blocker keeps the ticks
// set here from being taken as edits of the user.
void TConditionalDynamicFormatForm::FillContextList() {
  const QSignalBlocker blocker(lvContextObjects);
  lvContextObjects->clear();
  contextClasses_.clear();
  // Resetting the row first makes FillFieldList clear and hide the fields of the place shown
  // before.
  fieldsRow_ = -1;
  FillFieldList();
  auto* caseInfo = new QListWidgetItem(Bmc("KYS_Cap_CaseInformationDisplay") + " ...->", lvContextObjects);
  caseInfo->setFlags(caseInfo->flags() | Qt::ItemIsUserCheckable);
  caseInfo->setCheckState(contexts_.FindCaseInfo() ? Qt::Checked : Qt::Unchecked);
  // In a diagram's own list the case information display is not one of its places.
  if (mode_ == TDFDialogMode::Oneline) {
    caseInfo->setCheckState(Qt::Unchecked);
    caseInfo->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  }
  contextClasses_.push_back(nullptr);
  if (!objectType_) {
    UpdateWhichObjects();
    return;
  }
  std::vector<const TKyObjectClass*> classes = ListScreenObjectClassesOfType(objectType_, windowClass_);
  std::sort(classes.begin(), classes.end(), [](const auto* a, const auto* b) { return Pretty(a) < Pretty(b); });
  for (const TKyObjectClass* cls : classes) {
    // The arrow marks a place whose fields can be chosen. FillFieldList takes it off again when it
    // uses the text as a heading.
    auto* item = new QListWidgetItem(Pretty(cls) + (OffersFieldChoice(cls) ? " ...->" : ""), lvContextObjects);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(contexts_.FindByClass(cls) ? Qt::Checked : Qt::Unchecked);
    contextClasses_.push_back(cls);
  }
  UpdateWhichObjects();
}

// SynchroniseContexts has to run before the fields are shown, because a place that was just ticked
// gets its entry there and FieldsContext would find none.
void TConditionalDynamicFormatForm::OnContextItemChanged(QListWidgetItem* item) {
  const int row = lvContextObjects->row(item);
  if (row == 0 && mode_ == TDFDialogMode::Oneline && item->checkState() == Qt::Checked) {
    {
      // Taking the tick back emits itemChanged again; the blocker stops this method from being
      // entered a second time.
      const QSignalBlocker blocker(lvContextObjects);
      item->setCheckState(Qt::Unchecked);
    }
    if (Inform) Inform(Msg("KYS_Msg_ItemSelectedIsCaseInfoDisplay"));
    return;
  }
  SynchroniseContexts();
  UpdateWhichObjects();
  if (row == fieldsRow_) ShowPlaceFields();
}

// The check box is set from the place first, since FillFieldList reads it to decide which fields
// to list.
void TConditionalDynamicFormatForm::ShowPlaceFields() {
  if (const TCDFContextObject* context = FieldsContext()) {
    const QSignalBlocker blocker(chkCommonlyUsedFields);
    chkCommonlyUsedFields->setChecked(context->CommonFieldsOnly);
  }
  FillFieldList();
}

TCDFContextObject* TConditionalDynamicFormatForm::FieldsContext() const {
  if (fieldsRow_ < 0 || fieldsRow_ >= lvContextObjects->count() ||
      fieldsRow_ >= static_cast<int>(contextClasses_.size()))
    return nullptr;
  // The tick decides, not contexts_: an unticked place has no editable fields, even while its
  // entry has not yet been removed.
  if (lvContextObjects->item(fieldsRow_)->checkState() != Qt::Checked) return nullptr;
  return fieldsRow_ == 0 ? contexts_.FindCaseInfo()
                         : contexts_.FindByClass(contextClasses_[static_cast<std::size_t>(fieldsRow_)]);
}

// Lists the fields of the place in fieldsRow_ with their ticks. There are four sources: common or
// full list, for a display class or for the case information display. Without a ticked place the
// list stays empty and its panel is hidden.
void TConditionalDynamicFormatForm::FillFieldList() {
  const QSignalBlocker blocker(lvFields);
  lvFields->clear();
  fieldItems_.clear();
  const TCDFContextObject* context = FieldsContext();
  // The case information display lists the type's fields; a kind of display object the
  // fields it may show, by the captions it gives them.
  const TScreenObjectClass* place =
      fieldsRow_ > 0 && fieldsRow_ < static_cast<int>(contextClasses_.size())
          ? dynamic_cast<const TScreenObjectClass*>(contextClasses_[static_cast<std::size_t>(fieldsRow_)])
          : nullptr;
  if (context && objectType_ && (fieldsRow_ == 0 || place)) {
    TSGFieldList offered;
    const bool common = chkCommonlyUsedFields->isChecked();
    if (place && common) place->GetListOfCommonlyUsedFieldTypes(offered);
    else if (place) place->GetListOfFieldTypeBusLocsAllowed(offered, model_);
    else if (common) objectType_->GetListOfCommonlyUsedFieldTypes(offered);
    else AddAllAvailableFields(*objectType_, offered);
    std::vector<std::pair<QString, TKyFieldAddress>> items;
    for (const TSGFieldTypeBusLoc& field : offered) {
      if (field.FieldType == 0 || field.FieldType == kFieldSOType) continue;
      int highest = 0;
      const QString caption = QString::fromStdU16String(
          place ? place->GetFieldAvailForLinkObjectClass(field.FieldType, field.Location, model_)
                : objectType_->SGGetFieldAvail(field.FieldType, field.Location, highest, model_));
      // An empty caption is the sign that the field is not to be offered here, so it gets no row.
      if (caption.isEmpty()) continue;
      items.emplace_back(caption, field.Address());
    }
    // Common fields keep the order in which they were supplied; the full list is sorted by caption
    // without regard to case, and fields with equal captions stay in their supplied order.
    if (!common)
      std::stable_sort(items.begin(), items.end(),
                       [](const auto& a, const auto& b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [caption, address] : items) {
      auto* item = new QListWidgetItem(caption, lvFields);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // A place set to all fields shows every row ticked, whatever its list of fields holds.
      const bool held = context->WhichFields == KyDFAllFields ||
                        context->Fields.IndexOfField(address.FieldType, address.Location) >= 0;
      item->setCheckState(held ? Qt::Checked : Qt::Unchecked);
      // Kept parallel to the rows: StoreFields finds the address of a ticked row by its index.
      fieldItems_.push_back(address);
    }
    // The header: the place's name with "Fields" ("Field..." names take an "s").
    QString name = lvContextObjects->item(fieldsRow_)->text();
    name.remove(QStringLiteral(" ...->"));
    // "Bus" becomes "Bus Fields", "Bus Field" becomes "Bus Fields" too, and an empty name gives
    // just "Fields".
    lblFields->setText(name.isEmpty() ? QStringLiteral("Fields")
                       : name.contains(QStringLiteral("Field")) ? name + QStringLiteral("s")
                                                                : name + QStringLiteral(" Fields"));
  }
  panFields->setVisible(lvFields->count() > 0);
  const bool all = lvFields->count() > 0 && context && context->WhichFields == KyDFAllFields;
  rbWhichFieldsAll->setChecked(all);
  rbWhichFieldsSpecified->setChecked(!all);
}

// Rebuilds the field list of the place from the rows now shown. With five rows and one unticked,
// four fields are stored and the mode is "specified"; with every row ticked the mode is "all".
// While common fields are shown, "all" is thus judged by those rows.
void TConditionalDynamicFormatForm::StoreFields() {
  TCDFContextObject* context = FieldsContext();
  if (!context) return;
  bool all = true;
  context->Fields.Clear();
  for (int row = 0; row < lvFields->count(); ++row) {
    if (lvFields->item(row)->checkState() != Qt::Checked) {
      all = false;
      continue;
    }
    const TKyFieldAddress& field = fieldItems_[static_cast<std::size_t>(row)];
    context->Fields.AddField(field.FieldType, field.Location);
  }
  context->WhichFields = all ? KyDFAllFields : KyDFSpecifiedFields;
  rbWhichFieldsAll->setChecked(all);
  rbWhichFieldsSpecified->setChecked(!all);
}

void TConditionalDynamicFormatForm::CheckAllFields(bool check) {
  {
    // Each change of a tick would otherwise run StoreFields on a half-changed list. One call after
    // the loop stores the final state.
    const QSignalBlocker blocker(lvFields);
    for (int row = 0; row < lvFields->count(); ++row)
      lvFields->item(row)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
  }
  StoreFields();
}

// Brings contexts_ in line with the ticks, or with every usable row while All is chosen. Rows and
// contextClasses_ must match in length. In Oneline mode the case information display is never
// wanted, and an entry for it is removed.
void TConditionalDynamicFormatForm::SynchroniseContexts() {
  const bool all = rbWhichObjectsAll->isChecked();
  for (int row = 0; row < lvContextObjects->count(); ++row) {
    const QListWidgetItem* item = lvContextObjects->item(row);
    const TKyObjectClass* cls = contextClasses_[static_cast<std::size_t>(row)];
    const bool isCaseInfo = row == 0;
    const bool usable = !(isCaseInfo && mode_ == TDFDialogMode::Oneline);
    const bool wanted = usable && (all || item->checkState() == Qt::Checked);
    const int index = isCaseInfo ? contexts_.IndexOfCaseInfo() : contexts_.IndexOfClass(cls);
    if (!wanted) {
      if (index >= 0) contexts_.Delete(index);
      continue;
    }
    // An existing entry is left alone, so calling this again does not reset the fields chosen for
    // a place.
    if (index >= 0) continue;
    TCDFContextObject* context = contexts_.Add();
    // A new place starts with all fields and the short list of common ones, filled for the present
    // object type.
    context->ScreenObjectClass = cls;
    context->IsCaseInfo = isCaseInfo;
    context->WhichFields = KyDFAllFields;
    context->CommonFieldsOnly = true;
    context->FillCommonFields(objectType_);
  }
}

// Derives the two buttons from the ticks: All shows when no counted row is unticked. Row 0 is not
// counted in Oneline mode, where it cannot be chosen and would otherwise keep All from ever
// showing.
void TConditionalDynamicFormatForm::UpdateWhichObjects() {
  bool all = lvContextObjects->count() > 0;
  for (int row = 0; row < lvContextObjects->count(); ++row) {
    if (row == 0 && mode_ == TDFDialogMode::Oneline) continue;
    if (lvContextObjects->item(row)->checkState() != Qt::Checked) all = false;
  }
  rbWhichObjectsAll->setChecked(all);
  rbWhichObjectsSpecified->setChecked(!all);
  // All dims the list.
  QPalette dimmed = lvContextObjects->palette();
  dimmed.setColor(QPalette::Text, all ? palette().color(QPalette::Disabled, QPalette::Text) : palette().color(QPalette::Text));
  lvContextObjects->setPalette(dimmed);
}

// Shows working_ in the controls. Switches that are off show a neutral colour instead of the
// stored one. The type comes last, as SelectObjectType may untick features that were just set but
// are not offered for it.
void TConditionalDynamicFormatForm::LoadControls() {
  // The many change signals below would redraw the preview from half-loaded controls;
  // UpdatePreview returns early while this is set.
  loading_ = true;
  const TConditionalDynamicFormatting& w = working_;
  cbActive->setChecked(w.GetActive());
  cbAutomaticallyApplyToAll->setChecked(w.DFApplyToAll);
  cbForceVisible->setChecked(w.DFForceVisibility);
  cbChangeLineThickness->setChecked(w.DFDoThickness);
  seLineThickness->setValue(w.SOThickness);
  cbChangeLineDashed->setChecked(w.DFDoStyle);
  // The box has four entries, so a higher style number is shown as the last one, row 3.
  cbLineDashed->setCurrentIndex(std::min<int>(w.SOStyle, 3));
  cbChangeLineColor->setChecked(w.DFDoColor);
  SetBoxColor(edLineColor, w.DFDoColor ? w.SOColor : kWhite);
  cbChangeFillColor->setChecked(w.DFDoFillColor);
  // A negative fill colour means no background fill. It must not reach the colour box, which shows
  // white in that case.
  cbUseBackgroundFill->setChecked(w.SOFillColor >= 0);
  SetBoxColor(edFillColor, w.DFDoFillColor && w.SOFillColor >= 0 ? w.SOFillColor : kWhite);
  cbChangeFontName->setChecked(w.DFDoFontName);
  // The search ignores case. A font that is not installed gives -1, which UpdatePreview shows as a
  // blank sample and ApplyToSet stores as no font name change.
  cbFontName->setCurrentIndex(cbFontName->findText(Utf8(w.FontName), Qt::MatchFixedString));
  cbChangeFontSize->setChecked(w.DFDoFontSize);
  // The set holds the size in pixels while the box shows points; ApplyToSet converts back.
  cbFontSize->setCurrentText(QString::number(PixelsToPoints(w.SOFontSize)));
  fontSizeOnEntry_ = cbFontSize->currentText();
  cbChangeFontColor->setChecked(w.DFDoFontColor);
  SetBoxColor(edFontColor, w.DFDoFontColor ? w.FontColor : kWhite);
  cbChangeStyle->setChecked(w.DFDoFontStyles);
  // One bit per style: 1 bold, 2 italic, 4 underline, 8 strikeout. A value of 5 ticks bold and
  // underline.
  cbBold->setChecked((w.FontStyles & 1) != 0);
  cbItalic->setChecked((w.FontStyles & 2) != 0);
  cbUnderline->setChecked((w.FontStyles & 4) != 0);
  cbStrikeout->setChecked((w.FontStyles & 8) != 0);
  cbDoXout->setChecked(w.DFDoXout);
  SetBoxColor(edXoutColor, w.DFDoXout ? w.XoutColor : kWhite);
  cbDoBlinking->setChecked(w.DFDoBlink);
  SetBoxColor(edBlinkColor, w.DFDoBlink ? w.BlinkColor : kWhite);
  cbForceShowFlows->setChecked(w.DFDoShowFlows);
  // If a set has both switches on, showing the arrows wins, as the two boxes exclude each other.
  cbPreventShowFlows->setChecked(w.DFDoHideFlows && !w.DFDoShowFlows);
  SetBoxColor(edFlowColor, w.DFDoShowFlows ? w.DFPrimaryFlowColor : kLime);
  SetBoxColor(edSecondaryFlowColor, w.DFDoShowFlows ? w.DFSecondaryFlowColor : kBlue);
  for (int i = 0; i < KyDFLookupCount; ++i)
    useLookup_[static_cast<std::size_t>(i)]->setChecked(w.GetLookupType(static_cast<TDFLookup>(i)) == KyDFLookupType);
  SelectObjectType(w.ObjectType, false);
  // Cleared before the last call, so that this one draws the preview from the complete state.
  loading_ = false;
  UpdatePanels();
}

// Derives every enabled state from the switches and the two offered flags, so it can be called at
// any time and in any order. The boxes for forcing and preventing arrows disable each other, so
// one must be unticked before the other can be used.
void TConditionalDynamicFormatForm::UpdatePanels() {
  seLineThickness->setEnabled(cbChangeLineThickness->isChecked());
  cbLineDashed->setEnabled(cbChangeLineDashed->isChecked());
  edLineColor->setEnabled(cbChangeLineColor->isChecked());
  edFillColor->setEnabled(cbChangeFillColor->isChecked());
  cbUseBackgroundFill->setEnabled(cbChangeFillColor->isChecked());
  cbFontName->setEnabled(cbChangeFontName->isChecked());
  cbFontSize->setEnabled(cbChangeFontSize->isChecked());
  edFontColor->setEnabled(cbChangeFontColor->isChecked());
  for (QCheckBox* box : {cbBold, cbItalic, cbUnderline, cbStrikeout}) box->setEnabled(cbChangeStyle->isChecked());
  cbDoXout->setEnabled(xoutOffered_);
  edXoutColor->setEnabled(xoutOffered_ && cbDoXout->isChecked());
  edBlinkColor->setEnabled(cbDoBlinking->isChecked());
  edFlowColor->setEnabled(flowsOffered_ && cbForceShowFlows->isChecked());
  edSecondaryFlowColor->setEnabled(flowsOffered_ && cbForceShowFlows->isChecked());
  cbPreventShowFlows->setEnabled(flowsOffered_ && !cbForceShowFlows->isChecked());
  cbForceShowFlows->setEnabled(flowsOffered_ && !cbPreventShowFlows->isChecked());
  UpdatePreview();
}

// Starts from black Arial in 10 points and applies just the characteristics that are switched on.
// The sample goes blank if no font is selected or the size is no positive integer: "0" and "12a"
// both blank it.
void TConditionalDynamicFormatForm::UpdatePreview() {
  if (loading_) return;
  QFont font(QStringLiteral("Arial"), 10);
  QColor color = Qt::black;
  bool blank = false;
  if (cbChangeFontName->isChecked()) {
    if (cbFontName->currentIndex() < 0) blank = true;
    else font.setFamily(cbFontName->currentText());
  }
  if (cbChangeFontSize->isChecked()) {
    int points = 0;
    if (!IntegerText(cbFontSize->currentText(), points) || points <= 0) blank = true;
    else font.setPointSize(points);
  }
  if (cbChangeFontColor->isChecked()) color = ToQColor(BoxColor(edFontColor));
  if (cbChangeStyle->isChecked()) {
    font.setBold(cbBold->isChecked());
    font.setItalic(cbItalic->isChecked());
    font.setUnderline(cbUnderline->isChecked());
    font.setStrikeOut(cbStrikeout->isChecked());
  }
  lblFontPreview->setText(blank ? QString() : QStringLiteral("AaBbCcDd"));
  lblFontPreview->setFont(font);
  QPalette p = lblFontPreview->palette();
  p.setColor(QPalette::WindowText, color);
  // The fill colour appears only with both switches on and a sample to show; otherwise the label
  // takes the ordinary button colour, which also removes an earlier fill.
  const bool fill = !blank && cbChangeFillColor->isChecked() && cbUseBackgroundFill->isChecked();
  p.setColor(QPalette::Window, fill ? ToQColor(BoxColor(edFillColor)) : palette().color(QPalette::Button));
  lblFontPreview->setPalette(p);
}

// Shows one lookup window at a time. The fields of the open windows are stored before they are
// hidden, since hidden ones are no longer read.
void TConditionalDynamicFormatForm::ShowLookup(TDFLookup lookup) {
  StoreLookupFields();
  for (auto* form : lookupForms_)
    if (form) form->hide();
  // A table is made on first use. The window gets a pointer to the working set's own table; a
  // table that stays without points does no harm, because ApplyToSet then does not switch the
  // lookup on.
  TDFValueMap* map = working_.GetMap(lookup);
  if (!map) map = &working_.MakeMap(lookup);
  auto*& form = lookupForms_[static_cast<std::size_t>(lookup)];
  // Indexed by the value of TDFLookup, so the captions must stay in that order.
  static const std::array<const char*, KyDFLookupCount> captions{
      "KYS_Cap_LookupLineColor", "KYS_Cap_LookupLineThickness", "KYS_Cap_LookupFillColor",
      "KYS_Cap_LookupFontSize",  "KYS_Cap_LookupFontColor",     "KYS_Cap_LookupXoutColor",
      "KYS_Cap_LookupBlinkColor", "KYS_Cap_LookupFlowColor",    "KYS_Cap_LookupSecondaryFlowColor"};
  // Each window is created once, as a child of the dialog, and kept for later calls. The table and
  // type it shows are therefore set again on every call.
  if (!form) form = new TConditionalDynamicFormatLookUpForm(this, objectType_, model_, map, Bmc(captions[static_cast<std::size_t>(lookup)]));
  form->ShowMap(map, objectType_);
  form->SelectField(working_.GetLookupField(lookup));
  form->show();
}

void TConditionalDynamicFormatForm::StoreLookupFields() {
  for (int i = 0; i < KyDFLookupCount; ++i) {
    auto* form = lookupForms_[static_cast<std::size_t>(i)];
    // A hidden window is skipped: its field was stored when it was hidden, and it may belong to an
    // earlier object type or set.
    if (form && form->isVisible()) working_.GetLookupField(static_cast<TDFLookup>(i)) = form->LookupField();
  }
}

// The counterpart of LoadControls: reads the controls, contexts_ and the lookups of working_ into
// a set. Fields of open lookup windows are fetched first, because the lookups are copied from
// working_. It does not check anything; Save and SaveAs call CheckBeforeSave first.
void TConditionalDynamicFormatForm::ApplyToSet(TConditionalDynamicFormatting& set) {
  StoreLookupFields();
  if (mode_ == TDFDialogMode::Oneline && useCaseFormats_) *useCaseFormats_ = cbUseCaseFormatting->isChecked();
  set.SetActive(cbActive->isChecked());
  set.DFApplyToAll = cbAutomaticallyApplyToAll->isChecked();
  set.ObjectType = objectType_;
  const int criteria = cbCriteria->currentIndex();
  // Row 0 and a missing type give no filter; row 3 gives criteriaFilters_[2].
  set.Filter = objectType_ && criteria > 0 && criteria <= static_cast<int>(criteriaFilters_.size())
                   ? criteriaFilters_[static_cast<std::size_t>(criteria - 1)]
                   : nullptr;
  set.FilterRefused = false;  // the filter chosen here is one the program has
  set.DFForceVisibility = cbForceVisible->isChecked();
  set.Contexts.CopyFrom(contexts_, objectType_);

  // A lookup is used only when asked for and its table holds points.
  const auto lookupType = [this](TDFLookup lookup) {
    // A ticked lookup whose table is missing or empty is stored as a fixed value.
    const TDFValueMap* map = working_.GetMap(lookup);
    return UseLookupBox(lookup)->isChecked() && map && map->Count() > 0 ? KyDFLookupType : KyDFSpecify;
  };
  const auto take = [&](TDFLookup lookup) {
    set.LookupType[static_cast<std::size_t>(lookup)] = lookupType(lookup);
    // The working set already owns its fields and tables, so for it only the type is set. Any
    // other set gets a clone of the table, since both sets go on living and must not share one.
    if (&set == &working_) return;
    set.GetLookupField(lookup) = working_.GetLookupField(lookup);
    const TDFValueMap* map = working_.GetMap(lookup);
    set.SetMap(lookup, map ? map->Clone() : nullptr);
  };
  set.SetLineThickness(cbChangeLineThickness->isChecked(), seLineThickness->value());
  take(TDFLookup::LineThickness);
  // With nothing selected the index is -1, which would turn into 255 as an unsigned byte; it is
  // raised to 0, the solid line.
  set.SetLineStyle(cbChangeLineDashed->isChecked(), static_cast<std::uint8_t>(std::max(0, cbLineDashed->currentIndex())));
  set.SetLineColor(cbChangeLineColor->isChecked(), BoxColor(edLineColor));
  take(TDFLookup::LineColor);
  set.DFDoFillColor = cbChangeFillColor->isChecked();
  // The colour and the absence of a fill share one value: unticked stores -1, which LoadControls
  // reads back as no background fill.
  set.SOFillColor = cbUseBackgroundFill->isChecked() ? BoxColor(edFillColor) : -1;
  take(TDFLookup::FillColor);
  const bool fontChosen = cbFontName->currentIndex() >= 0;
  // Without a selected font the change is switched off even if its box is ticked, and a default
  // name is stored.
  set.SetFontName(cbChangeFontName->isChecked() && fontChosen,
                  fontChosen ? cbFontName->currentText().toStdString() : std::string("Arial"));
  int points = 0;
  set.DFDoFontSize = cbChangeFontSize->isChecked();
  // Text that is no integer leaves the size the set already has.
  if (IntegerText(cbFontSize->currentText(), points)) set.SOFontSize = PointsToPixels(points);
  take(TDFLookup::FontSize);
  set.SetFontColor(cbChangeFontColor->isChecked(), BoxColor(edFontColor));
  take(TDFLookup::FontColor);
  const auto styles = static_cast<std::uint8_t>((cbBold->isChecked() ? 1 : 0) | (cbItalic->isChecked() ? 2 : 0) |
                                                (cbUnderline->isChecked() ? 4 : 0) | (cbStrikeout->isChecked() ? 8 : 0));
  set.SetFontStyles(cbChangeStyle->isChecked(), styles);
  // The magnification, and the interval for blinking below, have no control here. They are passed
  // through from the working copy so that saving keeps them.
  set.SetXout(cbDoXout->isChecked(), BoxColor(edXoutColor), working_.XoutMagnification);
  take(TDFLookup::XoutColor);
  set.SetBlink(cbDoBlinking->isChecked(), BoxColor(edBlinkColor), working_.BlinkInterval);
  take(TDFLookup::BlinkColor);
  set.SetShowFlows(cbForceShowFlows->isChecked(), BoxColor(edFlowColor), BoxColor(edSecondaryFlowColor));
  take(TDFLookup::FlowColor);
  take(TDFLookup::SecondaryFlowColor);
  set.SetHideFlows(cbPreventShowFlows->isChecked());
}

bool TConditionalDynamicFormatForm::CheckBeforeSave() {
  // Needed even though ticks are followed as they change. Unticking a place while All is on still
  // counts every place as wanted; only afterwards does the button change to Specified. This pass
  // sees the new state and removes the unticked place.
  SynchroniseContexts();
  if (objectType_) return true;
  if (Inform) Inform(Msg("KYS_Msg_AnObjectTypeHasToBeSpecified"));
  return false;
}

// Writes into the selected set, or turns to SaveAs when none is selected. False means that nothing
// was stored; saved_ records the same result.
bool TConditionalDynamicFormatForm::Save() {
  saved_ = false;
  if (!list_) return false;
  TConditionalDynamicFormatting* set = SelectedSet();
  if (!set) return SaveAs();
  if (!CheckBeforeSave()) return false;
  ApplyToSet(*set);
  // Loading the set again brings the working copy and the controls to what was stored, including
  // values that ApplyToSet changed on the way.
  LoadSet(set);
  saved_ = true;
  return true;
}

// A cancelled question and an empty answer both come back as empty text; callers cannot and need
// not tell them apart.
QString TConditionalDynamicFormatForm::NameFrom(const QString& caption, const QString& prompt, const QString& start) {
  QString name = start;
  if (!AskText || !AskText(caption, prompt, name)) return {};
  return name;
}

bool TConditionalDynamicFormatForm::SaveAs() {
  saved_ = false;
  if (!list_ || !CheckBeforeSave()) return false;
  // Asks again until the name is free. An empty name or a cancel ends the loop with a message and
  // without saving.
  for (;;) {
    const QString name = NameFrom(Msg("KYS_Msg_SaveDynamicFormattingAs"), Msg("KYS_Msg_EnterANameForNewModel"), {});
    if (name.trimmed().isEmpty()) {
      if (Inform) Inform(Msg("KYS_Msg_NoNameSpecified"));
      return false;
    }
    // MatchFixedString ignores case, so "heavy lines" is refused when "Heavy Lines" exists.
    if (cbName->findText(name, Qt::MatchFixedString) >= 0) {
      if (Inform)
        Inform(Msg("KYS_Msg_ADynamicFormattingExists:1") + name + Msg("KYS_Msg_ADynamicFormattingExists:2"));
      continue;
    }
    // The set is filled completely before the list takes ownership of it; from then on only the
    // pointer returned by Append is used.
    auto created = std::make_unique<TConditionalDynamicFormatting>(name.toStdString(), windowClass_);
    ApplyToSet(*created);
    TConditionalDynamicFormatting* set = list_->Append(std::move(created));
    LoadSet(set);
    saved_ = true;
    return true;
  }
}

void TConditionalDynamicFormatForm::RenameSelected() {
  TConditionalDynamicFormatting* set = SelectedSet();
  if (!list_ || !set) return;
  for (;;) {
    const QString name =
        NameFrom(Msg("KYS_Msg_RenameDynamicFormatting"), Msg("KYS_Msg_EnterNewName"), Utf8(set->DFName)).trimmed();
    if (name.isEmpty()) {
      if (Inform) Inform(Msg("KYS_Msg_NoNameSpecifiedNotRenamed"));
      return;
    }
    // Must come before the search below, which would find the set's own name and report it as
    // taken. A name that differs only in case therefore leaves the set as it is.
    if (QString::compare(name, Utf8(set->DFName), Qt::CaseInsensitive) == 0) return;
    if (cbName->findText(name, Qt::MatchFixedString) >= 0) {
      if (Inform)
        Inform(Msg("KYS_Msg_ADynamicFormattingExists:1") + name + Msg("KYS_Msg_ADynamicFormattingExists:2"));
      continue;
    }
    set->DFName = name.toStdString();
    // The working copy gets the name too, because LoadAllFromAux searches by it. The box is then
    // refilled, as the new name may sort to another row.
    working_.DFName = set->DFName;
    FillNames();
    cbName->setCurrentIndex(cbName->findText(name));
    return;
  }
}

void TConditionalDynamicFormatForm::FindObjectType() {
  if (objectTypes_.empty() || !ChooseName) return;
  QStringList names;
  for (const TKyObjectClass* cls : objectTypes_) names << Pretty(cls);
  QString chosen;
  if (!ChooseName(Bmc("KYS_Cap_ChooseObjectType"), names, chosen)) return;
  const int index = static_cast<int>(names.indexOf(chosen));
  if (index < 0) return;
  cbObjectType->setCurrentIndex(index);
  // Setting the box from code does not emit activated, so the change of type is carried out here,
  // as a choice by the user.
  SelectObjectType(objectTypes_[static_cast<std::size_t>(index)], true);
}

// Writes every set of the list, and the filters they use, into one auxiliary file. It works in
// Case mode only.
void TConditionalDynamicFormatForm::SaveAllToAux() {
  if (mode_ != TDFDialogMode::Case) {
    if (Inform) Inform(Msg("KYS_Msg_CanNotBeSaved"));
    return;
  }
  // Stores the edits first so that they are part of the file. If that is refused, the sets already
  // in the list are still written.
  Save();
  if (!list_ || list_->Count() == 0) {
    if (Inform) Inform(Msg("KYS_Msg_NoDynamicFormattingSets"));
    return;
  }
  QString fileName;
  if (!model_ || !AskAuxFile || !AskAuxFile(true, fileName)) return;
  std::vector<TKyObject*> sets;
  std::vector<const TKyObject*> used;
  for (int i = 0; i < list_->Count(); ++i) sets.push_back(list_->GetItem(i));
  list_->AddFiltersInUse(used);
  // One section of filters for each object type they are of, in the order first used.
  std::vector<std::pair<const TKyObjectClass*, std::vector<TKyObject*>>> filterSections;
  for (const TKyObject* filter : used) {
    auto it = std::find_if(filterSections.begin(), filterSections.end(),
                           [filter](const auto& section) { return section.first == &filter->Class(); });
    // Filters of the types A, B, A, for example, end up in two sections: A with the first and
    // third, B with the second. Each section is written for a single class, hence the grouping.
    if (it == filterSections.end()) it = filterSections.insert(filterSections.end(), {&filter->Class(), {}});
    it->second.push_back(const_cast<TKyObject*>(filter));
  }
  const TKyObjectClass& setClass = TConditionalDynamicFormatting::StaticClass();
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written = TCustomAuxFileData::WriteAuxFileOutput(
      fileName.toStdString(),
      [&](std::ostream& out, std::string& errorText) {
        // The filters go ahead of the sets that refer to them. The first section that fails ends
        // the writing and leaves its reason in the error text.
        TCustomAuxFileData::WriteBanner(out, "THE FOLLOWING FILTERS ARE USED BY THE " +
                                                 QString::fromStdString(setClass.objectName()).toUpper().toStdString() +
                                                 " OBJECTS");
        const TAuxWriteOptions options;
        for (const auto& [cls, filters] : filterSections)
          if (!TCustomAuxFileData::WriteDataSection(out, *model_, errorText, options, filters, nullptr, *cls))
            return false;
        return TCustomAuxFileData::WriteDataSection(out, *model_, errorText, options, sets, nullptr, setClass);
      },
      error);
  QApplication::restoreOverrideCursor();
  if (!written && !error.empty() && Inform) Inform(Utf8(error));
}

void TConditionalDynamicFormatForm::LoadAllFromAux() {
  if (mode_ != TDFDialogMode::Case) {
    if (Inform) Inform(Msg("KYS_Msg_CanNotBeLoaded"));
    return;
  }
  QString fileName;
  if (!model_ || !AskAuxFile || !AskAuxFile(false, fileName)) return;
  // A script of the file may open another case: the list shown then is no longer the case's.
  TKyGenericDataModel* model = model_;
  // The model is passed as a local variable, so that a change of case can be seen by comparing it
  // with model_ afterwards. In that event the dialog closes without touching the list again.
  LoadCustomAuxFile(model, nullptr, fileName.toStdString(), false);
  if (model != model_) {
    reject();
    return;
  }
  if (!list_) return;
  int index = -1;
  // The set is searched anew by name instead of keeping a pointer, as loading may have changed the
  // list. If the name is gone the first set is shown, and for an empty list the defaults.
  TConditionalDynamicFormatting* named = list_->FindByName(working_.DFName, index) ? list_->GetItem(index) : nullptr;
  LoadSet(named ? named : (list_->Count() > 0 ? list_->GetItem(0) : nullptr));
}

QString TConditionalDynamicFormatForm::NameItemText(int comboIndex) const {
  if (comboIndex < 0 || comboIndex >= cbName->count()) return {};
  const auto* set = static_cast<const TConditionalDynamicFormatting*>(cbName->itemData(comboIndex).value<void*>());
  int position = -1;
  // The number is the position in the list, which is the priority, and not the row of the sorted
  // box. A set "Alpha" in the first row but third in the list is shown as "Alpha (2)". It is
  // worked out at painting time, so a new order needs no refill.
  for (int i = 0; list_ && i < list_->Count(); ++i)
    if (list_->GetItem(i) == set) position = i;
  const QString name = cbName->itemText(comboIndex);
  return position < 0 ? name : name + " (" + QString::number(position) + ")";
}

// Nothing is added to the list yet. With no set selected, the next Save asks for a name through
// SaveAs.
void TConditionalDynamicFormatForm::New() {
  cbName->setCurrentIndex(-1);
  LoadSet(nullptr);
}

// Deletes after confirmation; without a Confirm function nothing is deleted. The name is copied
// first because the message needs it.
void TConditionalDynamicFormatForm::DeleteSelected() {
  TConditionalDynamicFormatting* set = SelectedSet();
  if (!list_ || !set) return;
  const QString name = Utf8(set->DFName);
  if (!Confirm || !Confirm(Msg("KYS_Msg_SureToPermanentlyRemove:1") + name + Msg("KYS_Msg_SureToPermanentlyRemove:2"))) return;
  const int position = cbName->currentIndex();
  int index = -1;
  if (list_->FindByName(set->DFName, index)) list_->Delete(index);
  // Must follow the deletion at once, since the box still holds a pointer to the deleted set until
  // it is refilled.
  FillNames();
  // Moves to the row above: deleting row 2 shows row 1. Deleting row 0 shows the new row 0, and
  // with no set left the defaults are loaded.
  const int next = position > 0 ? position - 1 : (cbName->count() > 0 ? 0 : -1);
  LoadSet(next >= 0 ? static_cast<TConditionalDynamicFormatting*>(cbName->itemData(next).value<void*>()) : nullptr);
}

// The dialog works on an order of its own; the list changes only when it is accepted and
// ApplyOrder is called.
void TConditionalDynamicFormatForm::SetPriority() {
  if (!list_) {
    QMessageBox::critical(this, windowTitle(), Msg("KYS_Msg_NoDymanicFormattingList"));
    return;
  }
  TfrmConditionalFormatPriority dialog(this, list_);
  if (RunPriority && RunPriority(dialog)) dialog.ApplyOrder();
}

void TConditionalDynamicFormatForm::OkClicked() {
  const bool saved = Save();
  // ApplyToSet stores this flag too, but it is not reached when saving fails, for instance for
  // want of an object type. Setting it here keeps the choice in that case.
  if (mode_ == TDFDialogMode::Oneline && useCaseFormats_) *useCaseFormats_ = cbUseCaseFormatting->isChecked();
  // With no set in the list there is nothing to return, so the dialog ends as cancelled. If sets
  // exist but saving failed, neither branch applies and the dialog stays open for the user to
  // correct the input.
  if (!list_ || list_->Count() == 0) reject();
  else if (saved) accept();
}

}  // namespace ky
