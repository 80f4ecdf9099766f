/*
 * Asks how grid cells are to be copied or sent, and prints a grid or saves its text. For copying,
 * the dialog starts from the case options and the range and destination remembered in this run;
 * Choice turns the controls into one record, which goes to the grid on OK or becomes the copy
 * defaults through the button. Printing does not use that dialog: it takes the grid's text and
 * either lays it out for the printer or writes it to a text file.
 */
#include "grids/forms/CopySendSpecial.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "options/CaseInfoOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The range and destination chosen last in this program run.
int& RememberedRange() {
  // 0 is the whole grid and 1 the selection. The reference returned lets done() assign to the
  // static, which lasts until the program ends.
  static int range = 0;
  return range;
}
int& RememberedDestination() {
  // 0 is the clipboard, 1 Excel and 2 Calc, the same numbers as Choice() puts into Destination.
  static int destination = 0;
  return destination;
}

// The buttons arrive without a parent; setParent hands them to the box, which then deletes them.
// Each call makes its own button group, so a choice in one box leaves the other boxes' choices
// alone.
QGroupBox* Group(QWidget* owner, const QString& title, std::initializer_list<QRadioButton*> buttons) {
  auto* box = new QGroupBox(title, owner);
  auto* layout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  for (QRadioButton* b : buttons) {
    b->setParent(box);
    group->addButton(b);
    layout->addWidget(b);
  }
  return box;
}

}  // namespace

TfrmCopySendSpecial::TfrmCopySendSpecial(QWidget* owner, bool matrix) : TRootDialogForm(owner) {
  setWindowTitle(QStringLiteral("Copy/Send Special"));
  auto* layout = new QVBoxLayout(this);
  rbCopyAll = new QRadioButton(QStringLiteral("Copy All"));
  rbCopySelection = new QRadioButton(QStringLiteral("Copy Selection"));
  layout->addWidget(Group(this, QStringLiteral("Copy Range"), {rbCopyAll, rbCopySelection}));
  rbClipboard = new QRadioButton(QStringLiteral("Copy to Clipboard"));
  rbExcel = new QRadioButton(QStringLiteral("Send to Excel"));
  rbCalc = new QRadioButton(QStringLiteral("Send to Open Office Calc"));
  layout->addWidget(Group(this, QStringLiteral("Copy Destination"), {rbClipboard, rbExcel, rbCalc}));
  rbNormalHeadings = new QRadioButton(QStringLiteral("Normal Headings"));
  rbVariableNames = new QRadioButton(QStringLiteral("Use Variable Names"));
  layout->addWidget(Group(this, QStringLiteral("Column Headings"), {rbNormalHeadings, rbVariableNames}));
  cbIncludeHeadings = new QCheckBox(QStringLiteral("Include Column Headings"), this);
  cbIncludeObjectName = new QCheckBox(QStringLiteral("Include Object Name"), this);
  btnMakeDefault = new QPushButton(QStringLiteral("Make Default for all Copy Actions"), this);
  cbTranspose = new QCheckBox(QStringLiteral("Send/Copy Transpose"), this);
  cbVectorize = new QCheckBox(QStringLiteral("Send/Copy Vectorize"), this);
  lblDataStart = new QLabel(QStringLiteral("Data starts at Column"), this);
  seDataStart = new QSpinBox(this);
  seDataStart->setRange(1, 1000000);
  seDataStart->setValue(2);
  for (QWidget* w : {static_cast<QWidget*>(cbIncludeHeadings), static_cast<QWidget*>(cbIncludeObjectName),
                     static_cast<QWidget*>(btnMakeDefault), static_cast<QWidget*>(cbTranspose),
                     static_cast<QWidget*>(cbVectorize), static_cast<QWidget*>(lblDataStart),
                     static_cast<QWidget*>(seDataStart)})
    layout->addWidget(w);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The start: the copy options, the heading style, the remembered range and destination.
  cbIncludeHeadings->setChecked(TKyCaseInfoOptions::getCaseInfoCopyIncludeColumnHeadings());
  cbIncludeObjectName->setChecked(TKyCaseInfoOptions::getCaseInfoCopyIncludeObjectName());
  int style = TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes();
  // Styles 2 and above are brought down by 2 to the two headings offered here: 2 becomes 0 (normal
  // headings) and 3 becomes 1 (variable names).
  if (style >= 2) style -= 2;
  (style == 1 ? rbVariableNames : rbNormalHeadings)->setChecked(true);
  (RememberedRange() == 1 ? rbCopySelection : rbCopyAll)->setChecked(true);
  (RememberedDestination() == 1 ? rbExcel : RememberedDestination() == 2 ? rbCalc : rbClipboard)->setChecked(true);
  // Vectorize starts unchecked and toggled fires only on a change, so the starting state of the
  // column controls has to be set by hand.
  lblDataStart->setEnabled(false);
  seDataStart->setEnabled(false);
  connect(cbVectorize, &QCheckBox::toggled, this, [this](bool on) {
    lblDataStart->setEnabled(on);
    seDataStart->setEnabled(on);
  });
  // Outside a matrix layout these controls are hidden but still read by Choice(), which then gives
  // Vectorize false and the start column 2.
  cbVectorize->setVisible(matrix);
  lblDataStart->setVisible(matrix);
  seDataStart->setVisible(matrix);
  // The controls are read at the moment of the click, and the dialog stays open. OK is not needed
  // for the defaults to be set.
  connect(btnMakeDefault, &QPushButton::clicked, this, [this] { TKyStringGrid::MakeCopyDefaults(Choice()); });
  CompleteCreation();
}

TKyStringGrid::TCopySendSpecial TfrmCopySendSpecial::Choice() const {
  TKyStringGrid::TCopySendSpecial c;
  c.Selection = rbCopySelection->isChecked();
  c.Destination = rbExcel->isChecked() ? 1 : rbCalc->isChecked() ? 2 : 0;
  c.HeadingStyle = rbVariableNames->isChecked() ? 1 : 0;
  c.IncludeHeadings = cbIncludeHeadings->isChecked();
  c.IncludeObjectName = cbIncludeObjectName->isChecked();
  c.Transpose = cbTranspose->isChecked();
  c.Vectorize = cbVectorize->isChecked();
  c.DataStartCol = seDataStart->value();
  return c;
}

// QDialog brings both accept and reject through here, so the range and destination are remembered
// after Cancel too. The other controls are not remembered.
void TfrmCopySendSpecial::done(int result) {
  RememberedRange() = rbCopySelection->isChecked() ? 1 : 0;
  RememberedDestination() = rbExcel->isChecked() ? 1 : rbCalc->isChecked() ? 2 : 0;
  TRootDialogForm::done(result);
}

void DoCopySendSpecial(TKyStringGrid& grid, QWidget* owner) {
  TfrmCopySendSpecial dialog(owner, grid.IsMatrixLayout());
  if (dialog.exec() != QDialog::Accepted) return;
  grid.CopySendSpecial(dialog.Choice());
}

// The print dialog comes first, since its answers decide both which cells are turned into text and
// whether that text goes to paper or to a file. Cancelling it leaves before any text is made.
void DoPrintGrid(TKyStringGrid& grid, QWidget* owner) {
  QPrinter printer;
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(QString::fromStdU16String(grid.GetPrintTitle()) + " " + QString::fromStdString(grid.PasteID()));
  QPrintDialog dialog(&printer, owner);
  dialog.setOption(QAbstractPrintDialog::PrintToFile);
  // The Selection choice has to be enabled for the dialog to offer it and for the preset below to
  // make sense.
  dialog.setOption(QAbstractPrintDialog::PrintSelection);
  const TKyGridRect s = grid.Selection();
  // A single cell (Left equal to Right and Top equal to Bottom) does not count as a selection to
  // print, so the dialog then keeps its usual range.
  if (s.Left != s.Right || s.Top != s.Bottom) dialog.setPrintRange(QAbstractPrintDialog::Selection);
  if (dialog.exec() != QDialog::Accepted) return;
  const bool selection = dialog.printRange() == QAbstractPrintDialog::Selection;
  std::ostringstream text;
  grid.SaveAsText(text, selection);
  // An output file name means that the user chose printing to a file. The grid's text is then
  // written as plain text under a name asked for here, with the printer's name as the suggestion,
  // and nothing is sent to the printer. An empty answer is a cancel and writes nothing.
  if (!printer.outputFileName().isEmpty()) {
    const QString file = QFileDialog::getSaveFileName(owner, QString(), printer.outputFileName(),
                                                      QStringLiteral("Text files (*.txt)"));
    if (file.isEmpty()) return;
    std::string error;
    if (!WriteFileSafely(file.toStdString(), text.str(), error)) KyShowMessage(UTF8ToWide(error), false);
    return;
  }
  // QTextDocument breaks the text into pages for the printer; the small fixed-pitch font together
  // with the landscape page leaves room for wide rows.
  QTextDocument document;
  document.setDefaultFont(QFont(QStringLiteral("Courier"), 8));
  document.setPlainText(QString::fromStdString(text.str()));
  document.print(&printer);
}

}  // namespace ky
