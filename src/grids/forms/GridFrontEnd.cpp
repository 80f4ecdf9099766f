/*
 * Answers the grid code's requests to the user with Qt dialogs, the clipboard and the desktop.
 * InstallQtGridFrontEnd registers one front end and one filter service for the choosers, both
 * living until the program ends. The choosers run modally over the active window and report a
 * cancelled dialog as nullopt, null or an empty string. The spreadsheet dialog at the end works in
 * a chain: choosing a workbook rebuilds the sheet list, choosing a sheet decides which "always"
 * boxes may be enabled, OK goes through ValidateChoice, and GetChoice is read once the dialog has
 * been accepted.
 */
#include "grids/forms/GridFrontEnd.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <memory>

#include "foundation/StringClass.h"
#include "grids/filters/FilterList.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "grids/forms/ColorDataFillDialog.h"
#include "grids/forms/FilterDialog.h"
#include "grids/forms/TableFormatDialog.h"
#include "objects/KyGenericDataModel.h"
#include "objects/SGFieldList.h"
#include "ui/MessageSink.h"
#include "ui/forms/ChooseBaseObject.h"
#include "ui/forms/FieldChooser.h"

namespace ky {

// Turns a '|' separated list of description and pattern pairs into Qt's form:
// "Text|*.txt;*.csv|All|*.*" becomes "Text (*.txt *.csv);;All (*.*)". The order of the pairs is
// kept, and the 1-based filter indexes used below rely on that.
QString KyQtFileFilter(const std::string& filter) {
  const std::vector<std::string> parts = StringClass::SplitAtChar(filter, '|');
  QStringList out;
  // The bound i + 1 drops a last description that has no pattern, and gives an empty result for an
  // empty filter.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    QString description = QString::fromStdString(parts[i]);
    const QString pattern = QString::fromStdString(parts[i + 1]).replace(';', ' ');
    // Qt reads the patterns from the parentheses, so a description that already has some is left
    // alone; adding a second group would show the patterns twice.
    if (!description.contains('(')) description += " (" + pattern + ")";
    out << description;
  }
  return out.join(";;");
}

// The text argument is written only when the result is Text; for Locked and NoText the caller's
// string keeps its old value.
TKyClipboardRead TKyQtGridFrontEnd::ReadClipboardText(std::string& text) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return TKyClipboardRead::Locked;
  if (!data->hasText()) return TKyClipboardRead::NoText;
  text = data->text().toStdString();
  return TKyClipboardRead::Text;
}

void TKyQtGridFrontEnd::WriteClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::optional<std::string> TKyQtGridFrontEnd::ChooseSaveFile(const std::string& filter, const std::string& extension) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(KyQtFileFilter(filter));
  // Both ".txt" and "txt" give the suffix "txt". The size test also keeps extension[0] from being
  // read on an empty string, and a lone "." sets no suffix.
  if (extension.size() > 1) dialog.setDefaultSuffix(QString::fromStdString(extension.substr(extension[0] == '.' ? 1 : 0)));
  // A name typed without a suffix takes the chosen filter's: the first pattern of the filter.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& chosen) {
    // The last "(*." is sought because the description may hold parentheses of its own. For "Text
    // (*.txt *.csv)" the text after it is "txt *.csv)", cut at the first separator to "txt".
    const qsizetype open = chosen.lastIndexOf(QLatin1String("(*."));
    if (open < 0) return;
    const QString pattern = chosen.mid(open + 3).section(QRegularExpression(QStringLiteral("[ ;,)]")), 0, 0);
    // A wildcard cannot serve as a suffix: choosing "All (*.*)" yields "*" and leaves the suffix
    // set before in force.
    if (!pattern.isEmpty() && !pattern.contains('*')) dialog.setDefaultSuffix(pattern);
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

// With options the program's own dialog is run; it takes the filter in its '|' form, not Qt's, and
// also fills IdentifyByName and SaveOnlyListed. Without options the plain file dialog is used, and
// those two fields keep the defaults of TKyGridSaveChoice.
std::optional<TKyGridSaveChoice> TKyQtGridFrontEnd::ChooseGridSaveFile(const std::string& filter,
                                                                         const std::string& extension, int filterIndex,
                                                                         bool options) {
  TKyGridSaveChoice choice;
  if (options) {
    TfrmkygridSaveAux dialog(QApplication::activeWindow(), QString::fromStdString(filter), filterIndex, true);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    choice.FileName = dialog.FileName()->text().trimmed().toStdString();
    choice.FilterIndex = dialog.FilterIndex();
    choice.IdentifyByName = dialog.ByName()->isChecked();
    choice.SaveOnlyListed = dialog.chkSaveOnlyListed()->isChecked();
    return choice;
  }
  return ChooseGridSaveFileNamed(filter, extension, filterIndex, std::string());
}

std::optional<TKyGridSaveChoice> TKyQtGridFrontEnd::ChooseGridSaveFileNamed(const std::string& filter,
                                                                              const std::string& extension,
                                                                              int filterIndex,
                                                                              const std::string& proposedName) {
  TKyGridSaveChoice choice;
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QString filters = KyQtFileFilter(filter);
  dialog.setNameFilter(filters);
  const QStringList list = filters.split(QStringLiteral(";;"));
  // The index counts from 1, so 2 selects list[1]. An index outside the list, such as 0, leaves
  // the dialog on its own initial filter.
  if (filterIndex >= 1 && filterIndex <= list.size()) dialog.selectNameFilter(list[filterIndex - 1]);
  if (extension.size() > 1) dialog.setDefaultSuffix(QString::fromStdString(extension.substr(extension[0] == '.' ? 1 : 0)));
  // A name typed without a suffix takes the chosen filter's: the first pattern of the filter.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& chosen) {
    const qsizetype open = chosen.lastIndexOf(QLatin1String("(*."));
    if (open < 0) return;
    const QString pattern = chosen.mid(open + 3).section(QRegularExpression(QStringLiteral("[ ;,)]")), 0, 0);
    if (!pattern.isEmpty() && !pattern.contains('*')) dialog.setDefaultSuffix(pattern);
  });
  if (!proposedName.empty()) dialog.selectFile(QString::fromStdString(proposedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  choice.FileName = dialog.selectedFiles().front().toStdString();
  // Converts back to the 1-based index. indexOf gives -1 for a filter that is not in the list, so
  // the result is then 0.
  choice.FilterIndex = static_cast<int>(list.indexOf(dialog.selectedNameFilter())) + 1;
  return choice;
}

std::optional<std::string> TKyQtGridFrontEnd::ChooseOpenFile(const std::string& filter, const std::string&) {
  const QString file = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                                    KyQtFileFilter(filter));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

std::optional<TKyHtmlTableFormat> TKyQtGridFrontEnd::ChooseHtmlTableFormat(const TKyHtmlTableFormat& format) {
  TfrmTableProperties dialog(QApplication::activeWindow(), 2, format, std::string());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.GetFormat();
}

// Colours travel as one integer with red in the low byte, then green, then blue. A negative
// initial value opens the dialog on the colour of value 0.
std::optional<int> TKyQtGridFrontEnd::ChooseColor(int initial) {
  const QColor colour = QColorDialog::getColor(KyColorOfValue(std::max(initial, 0)), QApplication::activeWindow());
  if (!colour.isValid()) return std::nullopt;
  // Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. The order is the reverse of QRgb's,
  // so QColor::rgb() could not be returned here instead; alpha is dropped.
  return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

// The dialog ends with a message-box style result, so the test is against KyResultYes and not
// QDialog::Accepted; any other way of closing it counts as a refusal.
bool TKyQtGridFrontEnd::ConfirmColorFill(TKyStringGrid&, int color) {
  TKyStringGridColorDataFillDlg dialog(QApplication::activeWindow(), color);
  return dialog.exec() == KyResultYes;
}

std::string TKyQtGridFrontEnd::ChooseFieldVariableName(const TKyObjectClass& cls, TKyGenericDataModel* model) {
  std::string name;
  // The ky:: prefix is needed: inside the class the plain name finds this member, which hides the
  // free function of the same name.
  if (!ky::ChooseFieldVariableName(cls, KyAllFieldKinds, QApplication::activeWindow(), model, true, name)) return {};
  return name;
}

TKyObject* TKyQtGridFrontEnd::ChooseObject(const std::vector<TKyObject*>& objects) {
  std::vector<TKyChooserItem> items;
  // Null entries are left out, so a null result means that nothing was chosen. The pointer
  // returned is one of those passed in; no ownership changes hands.
  for (TKyObject* o : objects)
    if (o) items.push_back({UTF8ToWide(o->GetIdentifierText()), o});
  std::unique_ptr<TfrmBaseReturnStringExternallyManageLists> chooser(
      TfrmBaseReturnStringExternallyManageLists::New(QApplication::activeWindow(), items));
  chooser->setWindowTitle(QStringLiteral("Find"));
  chooser->panFromText->hide();
  return chooser->exec() == QDialog::Accepted ? chooser->GetSelectedObject() : nullptr;
}

void TKyQtGridFrontEnd::OpenDocument(const std::string& path) {
  // fromLocalFile treats the text as a path, so characters such as '#' or '%' in a file name are
  // not taken for URL syntax.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

std::optional<TKySpreadsheetChoice> TKyQtGridFrontEnd::ChooseSpreadsheetTarget(
    const std::vector<TKySpreadsheetWorkbook>& workbooks, const std::string& baseName, int maxLength,
    int rememberedWorkbook, int target) {
  TfrmSendToSpreadsheetDlg dialog(QApplication::activeWindow(), workbooks, baseName, maxLength, rememberedWorkbook,
                                  target);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.GetChoice();
}

bool TKyQtGridFrontEnd::SpreadsheetAvailable(int) { return true; }

// Qt keeps override cursors on a stack, so calls must come in pairs: after two calls with true, a
// single false still leaves the wait cursor showing.
void TKyQtGridFrontEnd::SetBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

namespace {

// The program's advanced filters as the choosers' filter panels offer them; Define Filter
// opens the filter dialog over the program's filter list.
class TKyGridChooserFilterServices : public IKyChooserFilterServices {
 public:
  std::vector<TKyChooserItem> FilterNames(const TKyObjectClass& cls) override {
    std::vector<std::string> names;
    std::vector<TFilter*> filters;
    KyFilterList().GetFilterNames(&cls, names, &filters, false);
    std::vector<TKyChooserItem> items;
    // Names and filters are parallel lists, where names[i] belongs to filters[i]; stopping at the
    // shorter one keeps an unmatched entry from being read out of range.
    for (std::size_t i = 0; i < names.size() && i < filters.size(); ++i)
      items.push_back({UTF8ToWide(names[i]), filters[i]});
    return items;
  }
  std::optional<TKyObject*> ShowFilterDialog(QWidget* owner, const TKyObjectClass& cls, bool,
                                             TKyObject* present, TKyGenericDataModel* model) override {
    return KyShowFilterDialog(owner, cls, present, model);
  }
  std::u16string FilterNameForClass(TKyObject* filter, const TKyObjectClass& cls) override {
    // The cast gives null both for a null filter and for an object that is no TFilter, and either
    // case yields an empty name.
    const auto* advanced = dynamic_cast<const TFilter*>(filter);
    return advanced ? UTF8ToWide(advanced->GetNameForClass(&cls)) : std::u16string();
  }
};

}  // namespace

void InstallQtGridFrontEnd() {
  // The setters are given addresses, so the objects are static: they must outlive this call and
  // stay valid for as long as grids and choosers may use them.
  static TKyQtGridFrontEnd frontEnd;
  SetKyGridFrontEnd(&frontEnd);
  static TKyGridChooserFilterServices filterServices;
  SetChooserFilterServices(&filterServices);
  RegisterFilterDialogs();
}

// ---------------------------------------------------------------------------------------
// The send dialog

TfrmSendToSpreadsheetDlg::TfrmSendToSpreadsheetDlg(QWidget* owner, std::vector<TKySpreadsheetWorkbook> workbooks,
                                                   std::string baseName, int maxLength, int rememberedWorkbook,
                                                   int target)
    : TRootDialogForm(owner), workbooks_(std::move(workbooks)), baseName_(std::move(baseName)), maxLength_(maxLength) {
  const bool calc = target == 1;
  setWindowTitle(calc ? QStringLiteral("Send To Open Office Calc") : QStringLiteral("Send To Spreadsheet"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(calc ? QStringLiteral("There is already an existing instance of Open Office Calc running with at "
                                                "least one workbook and one worksheet open. Choose what workbook and "
                                                "worksheet to use:")
                               : QStringLiteral("Choose what workbook and worksheet to use:"),
                          this);
  note->setObjectName(QStringLiteral("lbNote"));
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* books = new QGroupBox(QStringLiteral("List of Workbooks presently open "), this);
  auto* booksLayout = new QVBoxLayout(books);
  auto* bookGroup = new QButtonGroup(this);
  // Runs one step past the workbooks to add "Create New Workbook...", so WorkbookButtons is never
  // empty and its last index stands for a new workbook. The lambda captures i by value, as each
  // button needs its own index.
  for (std::size_t i = 0; i <= workbooks_.size(); ++i) {
    const QString caption = i < workbooks_.size() ? QString::fromStdString(workbooks_[i].Name)
                                                  : QStringLiteral("Create New Workbook...");
    auto* button = new QRadioButton(caption, books);
    bookGroup->addButton(button);
    booksLayout->addWidget(button);
    WorkbookButtons.push_back(button);
    connect(button, &QRadioButton::clicked, this, [this, i] { WorkbookClicked(static_cast<int>(i)); });
  }
  cbAlwaysUseWB = new QCheckBox(QStringLiteral("Always use this workbook"), books);
  booksLayout->addWidget(cbAlwaysUseWB);
  sheetGroup_ = new QGroupBox(this);
  sheetLayout_ = new QVBoxLayout(sheetGroup_);
  booksLayout->addWidget(sheetGroup_);
  layout->addWidget(books);
  cbAlwaysOverrideWS = new QCheckBox(QStringLiteral("Always override selected sheet"), this);
  cbAlwaysCreateWS = new QCheckBox(QStringLiteral("Always create new sheets automatically "), this);
  layout->addWidget(cbAlwaysOverrideWS);
  layout->addWidget(cbAlwaysCreateWS);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (ValidateChoice()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The two sheet boxes have a meaning only while the workbook is remembered. The flags hold what
  // SheetClicked last permitted, so ticking this box again enables just the one that suits the
  // chosen sheet.
  connect(cbAlwaysUseWB, &QCheckBox::toggled, this, [this](bool on) {
    cbAlwaysOverrideWS->setEnabled(on && overrideAllowed_);
    cbAlwaysCreateWS->setEnabled(on && createAllowed_);
  });
  connect(cbAlwaysCreateWS, &QCheckBox::toggled, this, [this](bool on) {
    if (eWSName) eWSName->setEnabled(!on);
  });
  // The remembered workbook counts from 1. With three workbooks open, 2 starts on index 1, while 0
  // or 4 starts on index 3, the button for a new workbook.
  const int start = rememberedWorkbook >= 1 && rememberedWorkbook <= static_cast<int>(workbooks_.size())
                        ? rememberedWorkbook - 1
                        : static_cast<int>(workbooks_.size());
  WorkbookButtons[static_cast<std::size_t>(start)]->setChecked(true);
  // setChecked does not emit clicked, so the sheet list is filled by a direct call. It must come
  // after the check boxes and the sheet layout are made, since WorkbookClicked and SheetClicked
  // use them.
  WorkbookClicked(start);
  cbAlwaysUseWB->setChecked(rememberedWorkbook >= 1);
  CompleteCreation();
}

void TfrmSendToSpreadsheetDlg::WorkbookClicked(int index) {
  // Deleting a widget also takes it out of its layout and button group. This runs from a workbook
  // button or the constructor, not from a sheet button, so the sender of the signal is not among
  // those destroyed.
  for (QRadioButton* b : SheetButtons) delete b;
  SheetButtons.clear();
  // The constructor's call arrives before any name field exists, so the pointer has to start out
  // null for this delete to do nothing.
  delete eWSName;
  eWSName = nullptr;
  const bool existing = index < static_cast<int>(workbooks_.size());
  const std::vector<std::string> sheets =
      existing ? workbooks_[static_cast<std::size_t>(index)].Sheets : std::vector<std::string>();
  sheetGroup_->setTitle(existing ? "List of Worksheets in " +
                                       QString::fromStdString(workbooks_[static_cast<std::size_t>(index)].Name)
                                 : QStringLiteral("List of Worksheets in the new workbook"));
  auto* group = new QButtonGroup(sheetGroup_);
  // As with the workbooks, one step too many adds the "Create New Sheet..." button. A new workbook
  // has an empty list and gets that button alone, so SheetButtons.back() is valid after every
  // fill.
  for (std::size_t s = 0; s <= sheets.size(); ++s) {
    const QString caption = s < sheets.size() ? QString::fromStdString(sheets[s]) : QStringLiteral("Create New Sheet...");
    auto* button = new QRadioButton(caption, sheetGroup_);
    group->addButton(button);
    sheetLayout_->addWidget(button);
    SheetButtons.push_back(button);
    const bool createNew = s == sheets.size();
    connect(button, &QRadioButton::clicked, this, [this, createNew] { SheetClicked(createNew); });
  }
  // The proposed name is made against the sheets of the chosen workbook, or against none for a new
  // one, and so has to be worked out again at each change of workbook.
  eWSName = new QLineEdit(QString::fromStdString(MakeUniqueSheetName(baseName_, maxLength_, existing ? &sheets : nullptr)),
                          sheetGroup_);
  sheetLayout_->addWidget(eWSName);
  SheetButtons.back()->setChecked(true);
  SheetClicked(true);
  // The dialog fits the sheets of the workbook clicked once they are shown.
  if (isVisible()) QTimer::singleShot(0, this, [this] { adjustSize(); });
}

// Overriding applies to an existing sheet and automatic creation to a new one, so exactly one flag
// is set. They are kept as members because the handler of "Always use this workbook" needs them
// later.
void TfrmSendToSpreadsheetDlg::SheetClicked(bool createNew) {
  createAllowed_ = createNew;
  overrideAllowed_ = !createNew;
  cbAlwaysCreateWS->setEnabled(createNew && cbAlwaysUseWB->isChecked());
  cbAlwaysOverrideWS->setEnabled(!createNew && cbAlwaysUseWB->isChecked());
}

// True lets the OK handler accept the dialog; false keeps it open with the focus in the name
// field, after a message for the non-zero code of ValidateSheetName.
bool TfrmSendToSpreadsheetDlg::ValidateChoice() {
  if (!SheetButtons.back()->isChecked() || cbAlwaysCreateWS->isChecked()) return true;
  const int code = ValidateSheetName(eWSName->text().toStdString());
  if (code == 0) return true;
  KyMessageDlg(SheetNameErrorText(code), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  eWSName->setFocus();
  return false;
}

// Workbook and Sheet count from 1, and one past the last existing entry means a new one: with two
// sheets listed, Sheet 3 is "Create New Sheet...". Workbook thus counts the same way as the
// constructor's rememberedWorkbook.
TKySpreadsheetChoice TfrmSendToSpreadsheetDlg::GetChoice() const {
  TKySpreadsheetChoice choice;
  for (std::size_t i = 0; i < WorkbookButtons.size(); ++i)
    if (WorkbookButtons[i]->isChecked()) choice.Workbook = static_cast<int>(i) + 1;
  for (std::size_t s = 0; s < SheetButtons.size(); ++s)
    if (SheetButtons[s]->isChecked()) choice.Sheet = static_cast<int>(s) + 1;
  // The field's text is passed on even when an existing sheet is chosen, so it is Sheet, not a
  // filled SheetName, that tells whether a new sheet is wanted.
  choice.SheetName = eWSName ? eWSName->text().toStdString() : std::string();
  choice.AlwaysUse = cbAlwaysUseWB->isChecked();
  // A box keeps its tick when it is disabled, so the tick counts only while the box is enabled;
  // otherwise Override could be reported together with a new sheet.
  choice.Override = cbAlwaysOverrideWS->isEnabled() && cbAlwaysOverrideWS->isChecked();
  choice.AlwaysCreate = cbAlwaysCreateWS->isEnabled() && cbAlwaysCreateWS->isChecked();
  return choice;
}

}  // namespace ky
