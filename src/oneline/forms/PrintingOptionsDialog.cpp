/*
 * Builds the print options form with its two tabs and the clickable page grid, and moves values
 * between the controls and a TPrintOptions that the caller owns. The constructor creates and
 * connects the controls and then has LoadOptions fill them; PrintClick copies them back and closes
 * the form. Scaling and DPI take another path: their handlers write into the options while the
 * user edits, so Cancel leaves those changes in place. While the form is open, the grid widget
 * holds which pages are left out, and its PagesChanged signal keeps the page count label current.
 */
#include "oneline/forms/PrintingOptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PrintOptionsEdits.h"
#include "oneline/WindowRecords.h"
#include "oneline/forms/OnelineWidget.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

// ---- The multi-page picture ----

TPrintRegionArea::TPrintRegionArea(QWidget* parent) : QWidget(parent) {
  setObjectName("MasterPanel");
  setMinimumSize(240, 240);
  setMouseTracking(true);
}

// Clears the left-out flags even when the size stays the same, so flags have to be set after this
// call, as LoadOptions does. A size outside 1 to kMaxGrid is clamped. With a single region a click
// changes nothing, hence the plain cursor and no tool tip.
void TPrintRegionArea::BuildGrid(int gridSize) {
  gridSize_ = std::clamp(gridSize, 1, TPrintOptions::kMaxGrid);
  leftOut_.fill(false);
  setCursor(gridSize_ == 1 ? Qt::ArrowCursor : Qt::PointingHandCursor);
  setToolTip(gridSize_ == 1 ? QString() : "Click on image to disable printing of this area of the oneline");
  update();
  emit PagesChanged();
}

// A cell outside the current grid is ignored without a repaint or a signal.
void TPrintRegionArea::SetLeftOut(int column, int row, bool leftOut) {
  if (column < 0 || row < 0 || column >= gridSize_ || row >= gridSize_) return;
  // The stride is 10 whatever the grid size, matching LeftOut and the 100 flags: column 2, row 3
  // is index 23.
  leftOut_[static_cast<std::size_t>(column * 10 + row)] = leftOut;
  update();
  emit PagesChanged();
}

// Counts the cells of the current grid only: a grid of 3 with two regions left out gives 9 - 2 =
// 7.
int TPrintRegionArea::PagesToPrint() const {
  int count = 0;
  for (int c = 0; c < gridSize_; ++c)
    for (int r = 0; r < gridSize_; ++r) count += LeftOut(c, r) ? 0 : 1;
  return count;
}

// The region ends one pixel before the next edge because a QRect built from two points includes
// both corners; neighbouring regions therefore share no pixels. If edges lie at 0 and 100, the
// region covers 0 to 99.
QRect TPrintRegionArea::Region(int column, int row) const {
  const int left = PrintGridEdge(column, gridSize_, width());
  const int top = PrintGridEdge(row, gridSize_, height());
  return QRect(QPoint(left, top), QPoint(PrintGridEdge(column + 1, gridSize_, width()) - 1,
                                         PrintGridEdge(row + 1, gridSize_, height()) - 1));
}

// Toggles the region under the point. Leaving out needs a grid of at least 2, so clicks cannot
// drop the only page of an undivided print.
void TPrintRegionArea::ClickAt(QPoint point) {
  const int column = PrintGridCell(point.x(), gridSize_, width());
  const int row = PrintGridCell(point.y(), gridSize_, height());
  if (LeftOut(column, row))
    SetLeftOut(column, row, false);  // a panel: the region is printed again
  else if (gridSize_ >= 2)
    SetLeftOut(column, row, true);
}

void TPrintRegionArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) ClickAt(event->position().toPoint());
}

// Regions are computed from the current size at each use, so a resize needs only a repaint.
void TPrintRegionArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  update();
}

// Paints from back to front: white, picture, grid lines, then the panels, which must come last to
// cover the picture and the lines beneath them.
void TPrintRegionArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // The image is stretched to the whole widget, so it still fits the grid after a resize without
  // being rendered again.
  if (!picture_.isNull()) painter.drawImage(rect(), picture_);
  painter.setPen(Qt::black);
  // Starts at 1 and stops before gridSize_, so only inner boundaries get a line: a grid of 3 has
  // two each way.
  for (int i = 1; i < gridSize_; ++i) {
    painter.drawLine(PrintGridEdge(i, gridSize_, width()), 0, PrintGridEdge(i, gridSize_, width()), height());
    painter.drawLine(0, PrintGridEdge(i, gridSize_, height()), width(), PrintGridEdge(i, gridSize_, height()));
  }
  for (int c = 0; c < gridSize_; ++c)
    for (int r = 0; r < gridSize_; ++r) {
      if (!LeftOut(c, r)) continue;
      const QRect box = Region(c, r);
      painter.fillRect(box, palette().color(QPalette::Button));
      // Light top and left edges with dark bottom and right edges make the panel look raised.
      painter.setPen(palette().color(QPalette::Light));
      painter.drawLine(box.topLeft(), box.topRight());
      painter.drawLine(box.topLeft(), box.bottomLeft());
      painter.setPen(palette().color(QPalette::Dark));
      painter.drawLine(box.bottomLeft(), box.bottomRight());
      painter.drawLine(box.topRight(), box.bottomRight());
      painter.setPen(palette().color(QPalette::ButtonText));
      painter.drawText(box, Qt::AlignCenter, QString::fromStdString(PrintRegionCaption(c, r)));
    }
}

// ---- The dialog ----

namespace {

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

// Button ids count up from 0 in the order of the texts, and those ids are what the options store.
// Reordering the texts would change the meaning of saved values: for units 1 is "Centimeters", for
// scaling 2 is "DPI".
QButtonGroup* NewRadioGroup(QWidget* parent, QGroupBox* box, const std::vector<const char*>& texts) {
  auto* group = new QButtonGroup(parent);
  auto* layout = new QVBoxLayout(box);
  int id = 0;
  for (const char* text : texts) {
    auto* button = new QRadioButton(text, box);
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  return group;
}

}  // namespace

// The options are held by reference and must outlive the dialog. The controls are children of the
// dialog or its widgets, so Qt deletes them with it.
TfrmPrintingOptions::TfrmPrintingOptions(QWidget* owner, TNWin* window, TPrintOptions& options)
    : TRootDialogForm(owner), window_(window), options_(options) {
  setObjectName("frmPrintingOptions");
  setWindowTitle("Printing Options");
  resize(560, 440);
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  layout->addWidget(Pages);

  // "Page Layout"
  auto* pageLayout = new QWidget(Pages);
  auto* grid = new QGridLayout(pageLayout);
  auto* margins = new QGroupBox("Margins", pageLayout);
  auto* marginForm = new QFormLayout(margins);
  txtXMargin = NewEdit(margins, "txtXMargin");
  txtYMargin = NewEdit(margins, "txtYMargin");
  marginForm->addRow("Horizontal", txtXMargin);
  marginForm->addRow("Vertical", txtYMargin);
  txtXMargin->installEventFilter(this);
  txtYMargin->installEventFilter(this);
  auto* units = new QGroupBox("Units", pageLayout);
  rgMarginUnits = NewRadioGroup(this, units, {"Inches", "Centimeters"});
  auto* scaling = new QGroupBox("Scaling", pageLayout);
  rgScaling = NewRadioGroup(this, scaling, {"Proportional", "Fit To Page", "DPI"});
  edDPI = NewEdit(scaling, "edDPI");
  // Uses the layout that NewRadioGroup gave the box, so the group must be made first; the edit
  // lands below the three radio buttons.
  scaling->layout()->addWidget(edDPI);
  // idClicked and the check box's clicked come from clicks, not from setChecked, which is why
  // LoadOptions calls ScalingClick and TitleBarClick itself.
  connect(rgScaling, &QButtonGroup::idClicked, this, &TfrmPrintingOptions::ScalingClick);
  // textEdited is not emitted by setText, so DpiChanged can correct the text without calling
  // itself again.
  connect(edDPI, &QLineEdit::textEdited, this, &TfrmPrintingOptions::DpiChanged);
  chkPrintBorder = new QCheckBox("Draw Border", pageLayout);
  chkPrintTitleBar = new QCheckBox("Print Title Bar", pageLayout);
  connect(chkPrintTitleBar, &QCheckBox::clicked, this, &TfrmPrintingOptions::TitleBarClick);
  auto* font = new QPushButton("Font ...", pageLayout);
  connect(font, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, TitleFont, this);
    // A cancelled font dialog keeps the former font. The choice stays in TitleFont until
    // PrintClick stores it.
    if (ok) TitleFont = chosen;
  });

  panTitleBarOptions = new QFrame(pageLayout);
  static_cast<QFrame*>(panTitleBarOptions)->setFrameShape(QFrame::StyledPanel);
  static_cast<QFrame*>(panTitleBarOptions)->setFrameShadow(QFrame::Sunken);
  auto* title = new QGridLayout(panTitleBarOptions);
  txtCompany = NewEdit(panTitleBarOptions, "txtCompany");
  txtDepartment = NewEdit(panTitleBarOptions, "txtDepartment");
  txtAuthor = NewEdit(panTitleBarOptions, "txtAuthor");
  txtDate = NewEdit(panTitleBarOptions, "txtDate");
  txtDrawingNumber = NewEdit(panTitleBarOptions, "txtDrawingNumber");
  txtDrawingTitle = NewEdit(panTitleBarOptions, "txtDrawingTitle");
  const std::pair<const char*, QLineEdit*> left[] = {{"Company", txtCompany}, {"Department", txtDepartment}, {"Author", txtAuthor}};
  const std::pair<const char*, QLineEdit*> right[] = {{"Date", txtDate}, {"Drawing No.", txtDrawingNumber}, {"Title", txtDrawingTitle}};
  for (int i = 0; i < 3; ++i) {
    title->addWidget(new QLabel(left[i].first, panTitleBarOptions), i, 0);
    title->addWidget(left[i].second, i, 1);
    title->addWidget(new QLabel(right[i].first, panTitleBarOptions), i, 2);
    title->addWidget(right[i].second, i, 3);
  }
  auto* description = new QGroupBox("Description", panTitleBarOptions);
  auto* descriptionForm = new QFormLayout(description);
  txtDescription1 = NewEdit(description, "txtDescription1");
  txtDescription2 = NewEdit(description, "txtDescription2");
  txtDescription3 = NewEdit(description, "txtDescription3");
  descriptionForm->addRow("Line 1", txtDescription1);
  descriptionForm->addRow("Line 2", txtDescription2);
  descriptionForm->addRow("Line 3", txtDescription3);
  // Row 3 lies below the three label and edit rows and spans all four of their columns.
  title->addWidget(description, 3, 0, 1, 4);

  grid->addWidget(margins, 0, 0);
  grid->addWidget(units, 0, 1);
  grid->addWidget(scaling, 0, 2);
  auto* checks = new QHBoxLayout;
  checks->addWidget(chkPrintBorder);
  checks->addWidget(chkPrintTitleBar);
  checks->addStretch();
  checks->addWidget(font);
  grid->addLayout(checks, 1, 0, 1, 3);
  grid->addWidget(panTitleBarOptions, 2, 0, 1, 3);
  Pages->addTab(pageLayout, "Page Layout");

  // "Multi-Page"
  auto* multi = new QWidget(Pages);
  auto* multiLayout = new QGridLayout(multi);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(new QLabel("Grid Size", multi));
  spedGridSize = new TKyLongUpDownEdit(multi);
  spedGridSize->setObjectName("spedGridSize");
  spedGridSize->SetMinValue(1);
  spedGridSize->SetMaxValue(10);
  spedGridSize->SetValue(1);
  spedGridSize->setFixedWidth(70);
  sizeRow->addWidget(spedGridSize);
  sizeRow->addSpacing(20);
  PagesToPrint = new QLabel("1", multi);
  PagesToPrint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  sizeRow->addWidget(PagesToPrint);
  sizeRow->addWidget(new QLabel("pages will be printed", multi));
  sizeRow->addStretch();
  multiLayout->addLayout(sizeRow, 0, 0, 1, 2);
  MasterPanel = new TPrintRegionArea(multi);
  multiLayout->addWidget(MasterPanel, 1, 0);
  auto* explain = new QVBoxLayout;
  for (const char* text : {"Click on the oneline to disable the printing of the corresponding region.",
                           "Click on a rectangle covering the oneline to enable printing of the corresponding region"}) {
    auto* label = new QLabel(text, multi);
    label->setWordWrap(true);
    label->setFixedWidth(140);
    explain->addWidget(label);
  }
  explain->addStretch();
  multiLayout->addLayout(explain, 1, 1);
  multiLayout->setColumnStretch(0, 1);
  Pages->addTab(multi, "Multi-Page");
  // Every Change of the spin edit rebuilds the grid, which also drops the regions left out so far.
  connect(spedGridSize, &TKyUpDownEditFrame::Change, this, &TfrmPrintingOptions::GridSizeChanged);
  connect(MasterPanel, &TPrintRegionArea::PagesChanged, this, &TfrmPrintingOptions::UpdatePageCount);
  // Index 1 is "Multi-Page", by the order of the addTab calls. The diagram is rendered only once
  // that tab is opened, so a user who stays on the first tab does not wait for it.
  connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1) ShowPicture();
  });

  auto* buttons = new QDialogButtonBox(this);
  auto* print = buttons->addButton("Print", QDialogButtonBox::AcceptRole);
  print->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  buttons->addButton(QDialogButtonBox::Help);
  auto* setup = buttons->addButton("Setup ...", QDialogButtonBox::ActionRole);
  // PrintClick itself calls accept, after storing the entries; the button box's accepted signal is
  // not connected to the dialog.
  connect(print, &QPushButton::clicked, this, &TfrmPrintingOptions::PrintClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(setup, &QPushButton::clicked, this, [this] {
    QPrinter own;
    QPrinter& printer = Printer ? *Printer : own;
    QPrintDialog dialog(&printer, this);
    // The new resolution does not touch the DPI already shown; ScalingClick picks it up the next
    // time "DPI" is clicked.
    if (dialog.exec() == QDialog::Accepted) PrinterDpi = printer.resolution();
  });
  layout->addWidget(buttons);
  LoadOptions();
}

// The one table linking title edits to option texts, used for loading, storing and colouring, so a
// pair added here is covered by all three. The pointers lead into options_ itself: writing through
// them changes the caller's options.
std::vector<std::pair<QLineEdit*, std::string*>> TfrmPrintingOptions::TitleTexts() {
  return {{txtCompany, &options_.Company},           {txtDepartment, &options_.Department},
          {txtAuthor, &options_.Author},             {txtDate, &options_.Date},
          {txtDrawingTitle, &options_.DrawingTitle}, {txtDrawingNumber, &options_.DrawingNumber},
          {txtDescription1, &options_.Description1}, {txtDescription2, &options_.Description2},
          {txtDescription3, &options_.Description3}};
}

void TfrmPrintingOptions::LoadOptions() {
  txtXMargin->setText(QString::fromStdString(PrintMarginText(options_.MarginX)));
  txtYMargin->setText(QString::fromStdString(PrintMarginText(options_.MarginY)));
  // Any stored unit other than 1 is shown as inches.
  if (QAbstractButton* b = rgMarginUnits->button(options_.MarginUnits == 1 ? 1 : 0)) b->setChecked(true);
  // Must be read before ScalingClick, which overwrites options_.Dpi with PrinterDpi when the
  // scaling is DPI. With 300 stored and a PrinterDpi of 600, the call puts 600 into the options
  // and the edit; the block below then shows 300 again and has DpiChanged store it.
  const int storedDpi = options_.Dpi;
  const int scaling = std::clamp<int>(options_.Scaling, 0, 2);
  if (QAbstractButton* b = rgScaling->button(scaling)) b->setChecked(true);
  ScalingClick(scaling);
  if (scaling == 2) {
    edDPI->setText(QString::number(storedDpi));
    DpiChanged();
  }
  chkPrintBorder->setChecked(options_.DrawBorder);
  TitleBarClick(options_.PrintTitleBar);
  chkPrintTitleBar->setChecked(options_.PrintTitleBar);
  for (const auto& [edit, text] : TitleTexts()) edit->setText(QString::fromStdString(*text));
  // Height is used as a point size, raised to at least 1 because Qt rejects sizes of 0 or less.
  // Without a stored font the title starts as Arial 10.
  if (options_.TitleFont) {
    TitleFont = QFont(QString::fromStdString(options_.TitleFont->Name));
    TitleFont.setPointSize(std::max<int>(1, options_.TitleFont->Height));
  } else {
    TitleFont = QFont("Arial");
    TitleFont.setPointSize(10);
  }
  Pages->setCurrentIndex(0);
  spedGridSize->SetValue(std::clamp(options_.GridSize, 1, TPrintOptions::kMaxGrid));
  // Called directly so that the grid has its size and cleared flags whether or not SetValue
  // emitted Change. It has to precede the loop, since it would wipe the flags set there.
  MasterPanel->BuildGrid(spedGridSize->Value());
  // The options record pages to print while the panel records pages left out, hence the negation:
  // PrintPage[1][2] false leaves out column 1, row 2.
  for (int c = 0; c < MasterPanel->GridSize(); ++c)
    for (int r = 0; r < MasterPanel->GridSize(); ++r)
      MasterPanel->SetLeftOut(c, r, !options_.PrintPage[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]);
  UpdatePageCount();
}

// Renders the diagram once, at the size the panel has then; later resizes only stretch that image.
// Without a window the panel stays white behind its grid.
void TfrmPrintingOptions::ShowPicture() {
  if (pictureBuilt_ || !window_) return;
  const QSize size = MasterPanel->size();
  // Width and height are raised to at least 1, so an unsized panel never asks for an empty image.
  MasterPanel->SetPicture(RenderOnelineView(*window_, std::max(1, size.width()), std::max(1, size.height()), false, 0));
  pictureBuilt_ = true;
}

void TfrmPrintingOptions::UpdatePageCount() { PagesToPrint->setText(QString::number(MasterPanel->PagesToPrint())); }

void TfrmPrintingOptions::GridSizeChanged() { MasterPanel->BuildGrid(spedGridSize->Value()); }

// Sets the edits' background explicitly, white when the title bar is printed and grey when not;
// enabling is left to TitleBarClick.
void TfrmPrintingOptions::ColourTitleEdits(bool printed) {
  for (const auto& [edit, text] : TitleTexts()) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, printed ? QColor(Qt::white) : QColor(192, 192, 192));
    edit->setPalette(palette);
  }
}

void TfrmPrintingOptions::TitleBarClick(bool printed) {
  ColourTitleEdits(printed);
  panTitleBarOptions->setEnabled(printed);
}

// Writes to the options at once. Each click on "DPI", even when it is already selected, restarts
// from PrinterDpi and discards a typed value. The other scalings blank and disable the edit but
// leave options_.Dpi as it was.
void TfrmPrintingOptions::ScalingClick(int scaling) {
  options_.Scaling = static_cast<std::uint8_t>(std::clamp(scaling, 0, 2));
  if (options_.Scaling == 2) {
    edDPI->setEnabled(true);
    options_.Dpi = PrinterDpi;
    edDPI->setText(QString::number(PrinterDpi));
  } else {
    edDPI->setEnabled(false);
    edDPI->clear();
  }
}

// Runs at each keystroke, passing the current DPI along with the text, and stores the result
// immediately. Outside DPI scaling it does nothing.
void TfrmPrintingOptions::DpiChanged() {
  if (options_.Scaling != 2) return;
  const int dpi = PrintDpiFromText(edDPI->text().toStdString(), options_.Dpi);
  options_.Dpi = dpi;
  // Rewrites the text only when it differs from the accepted number, because setText moves the
  // cursor to the end and would disturb typing in the middle.
  if (edDPI->text().trimmed() != QString::number(dpi)) edDPI->setText(QString::number(dpi));
}

// Checks the text without storing it; the margin reaches the options in PrintClick. Blank is
// replaced first, so an emptied edit counts as zero and raises no message.
bool TfrmPrintingOptions::CheckMarginEdit(QLineEdit* edit) {
  if (edit->text().trimmed().isEmpty()) edit->setText("0");
  if (PrintMarginFromText(edit->text().toStdString())) return true;
  KyShowMessage(GetMsgText("PrintOpt", "KYS_Msg_MarginParameterNumber"), false);
  edit->setFocus();
  return false;
}

// Only looks at the focus loss and passes the event on, so the edit still does its own focus
// handling.
bool TfrmPrintingOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == txtXMargin || watched == txtYMargin))
    CheckMarginEdit(static_cast<QLineEdit*>(watched));
  return TRootDialogForm::eventFilter(watched, event);
}

void TfrmPrintingOptions::PrintClick() {
  StorePrintMargins(options_, txtXMargin->text().toStdString(), txtYMargin->text().toStdString(),
                    rgMarginUnits->checkedId() == 1 ? 1 : 0);
  // checkedId is -1 when no button is checked, which becomes 0, "Proportional". The DPI is not
  // stored here because ScalingClick and DpiChanged have already written it.
  options_.Scaling = static_cast<std::uint8_t>(std::max(0, rgScaling->checkedId()));
  options_.DrawBorder = chkPrintBorder->isChecked();
  options_.PrintTitleBar = chkPrintTitleBar->isChecked();
  // Options without a title font get one here, so the next LoadOptions shows this font and not its
  // default.
  if (!options_.TitleFont) options_.TitleFont.emplace();
  options_.TitleFont->Name = TitleFont.family().toStdString();
  options_.TitleFont->Height = static_cast<std::int16_t>(TitleFont.pointSize());
  for (const auto& [edit, text] : TitleTexts()) *text = edit->text().toStdString();
  options_.GridSize = MasterPanel->GridSize();
  // Covers the full kMaxGrid square, not just the current grid, so that cells from an earlier,
  // larger grid are reset: with a grid of 2, only the four cells of columns and rows 0 and 1 can
  // be true.
  for (int c = 0; c < TPrintOptions::kMaxGrid; ++c)
    for (int r = 0; r < TPrintOptions::kMaxGrid; ++r)
      options_.PrintPage[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] =
          c < MasterPanel->GridSize() && r < MasterPanel->GridSize() && !MasterPanel->LeftOut(c, r);
  // Comes after the entries above are stored and before accept, so the options are complete when
  // the dialog closes.
  options_.FillTitleBlocks();
  accept();
}

}  // namespace ky
