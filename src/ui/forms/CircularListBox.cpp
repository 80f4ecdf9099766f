/*
 * Shows a log held in log_ as a scrolling list and wraps it in a context menu and dialogs for
 * finding, printing, fonts and saving. The store reports a change through OnLogChanged, which
 * refreshes at once on the widget's own thread and otherwise queues one refresh there. Refresh
 * then measures the new lines, sets the column width, sets the scroll ranges and repaints, in that
 * order, because each step uses the result of the one before. Painting and hit testing both start
 * at TopRow() and add up the same row heights, so the two must change together.
 */
#include "ui/forms/CircularListBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextOption>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/TextToNumber.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kSection = "CirListBoxUnit";
constexpr std::int32_t kMarginColor = 0xF0F0F0;  // RGB (240, 240, 240)
constexpr int kPollMs = 1000;                     // how often the save timer is looked at

QString Pmi(const char* key) { return QString::fromStdU16String(GetPmiText(kSection, key)); }

QString Wide(const WideString& text) { return QString::fromStdU16String(text); }

// Red goes into the low byte and alpha is dropped: (255, 128, 0) becomes 0x0080FF. The result is
// never negative, so LogColorToQColor takes it as a plain colour.
std::int32_t ColorValue(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

QColor ValueColor(std::int32_t v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

// A whole number, blanks around it allowed.
std::optional<int> ParseInteger(const std::string& text) {
  // For "  42 " b is 2 and e is 3, so the length e + 1 - b is 2. Blank text leaves b at npos and
  // has to return before the arithmetic.
  std::size_t b = text.find_first_not_of(" \t");
  std::size_t e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return std::nullopt;
  return WholeTextToInt(std::string_view(text).substr(b, e + 1 - b));
}

}  // namespace

// A negative value has its top bit set and stands for a system colour: 0x80000005 gives index 5
// and so the palette's Base. Taking it from the palette lets it follow the current theme; an index
// not listed falls back to the text colour.
QColor LogColorToQColor(std::int32_t color, const QPalette& palette) {
  if (color >= 0) return ValueColor(color);
  // System colours: the low byte is the index of the platform's colour table.
  switch (color & 0xFF) {
    case 5:  // window
      return palette.color(QPalette::Base);
    case 8:  // window text
      return palette.color(QPalette::Text);
    case 13:  // highlight
      return palette.color(QPalette::Highlight);
    case 14:  // highlight text
      return palette.color(QPalette::HighlightedText);
    case 15:  // button face
      return palette.color(QPalette::Button);
    case 17:  // grey text
      return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:  // button text
      return palette.color(QPalette::ButtonText);
    case 23:  // info text
      return palette.color(QPalette::ToolTipText);
    case 24:  // info background
      return palette.color(QPalette::ToolTipBase);
    default:
      return palette.color(QPalette::Text);
  }
}

// ---- The find dialog ----

TLogFindDialog::TLogFindDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Find"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(tr("Find what:"), this));
  edit_ = new QLineEdit(this);
  row->addWidget(edit_, 1);
  auto* findButton = new QPushButton(tr("Find Next"), this);
  // Enter in the edit field presses the default button, so typing and searching need no mouse.
  findButton->setDefault(true);
  row->addWidget(findButton);
  layout->addLayout(row);

  auto* options = new QHBoxLayout;
  matchCase_ = new QCheckBox(tr("Match case"), this);
  options->addWidget(matchCase_);
  auto* direction = new QGroupBox(tr("Direction"), this);
  auto* directionLayout = new QHBoxLayout(direction);
  up_ = new QRadioButton(tr("Up"), direction);
  down_ = new QRadioButton(tr("Down"), direction);
  // Radio buttons with one parent exclude each other, so exactly one stays checked and SearchDown
  // needs to look at down_ alone.
  down_->setChecked(true);
  directionLayout->addWidget(up_);
  directionLayout->addWidget(down_);
  options->addWidget(direction);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  options->addWidget(cancel);
  layout->addLayout(options);

  // The dialog does no searching itself. It emits the signal and stays open, so the button can be
  // pressed again for the next hit.
  connect(findButton, &QPushButton::clicked, this, &TLogFindDialog::FindNextRequested);
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

QString TLogFindDialog::FindText() const { return edit_->text(); }
void TLogFindDialog::SetFindText(const QString& text) { edit_->setText(text); }
bool TLogFindDialog::MatchCase() const { return matchCase_->isChecked(); }
void TLogFindDialog::SetMatchCase(bool value) { matchCase_->setChecked(value); }
bool TLogFindDialog::SearchDown() const { return down_->isChecked(); }
// Checks the wanted button instead of clearing the other one, since Qt ignores unchecking the
// checked button of an exclusive group.
void TLogFindDialog::SetSearchDown(bool value) { (value ? down_ : up_)->setChecked(true); }

// ---- The list box ----

TCircularListBox::TCircularListBox(bool multiSelect, QWidget* parent)
    : QAbstractScrollArea(parent), log_(std::make_unique<TCircularListBoxGeneric>(multiSelect)) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  // paintEvent fills the whole viewport itself, so an automatic fill before it would only be
  // painted over.
  viewport()->setAutoFillBackground(false);

  // Both handlers capture this, so they must be removed before the widget goes; the destructor
  // does that. The first one can be called on whichever thread wrote the line.
  log_->SetChangedHandler([this](bool scroll) { OnLogChanged(scroll); });
  log_->SetChooseFileHandler([this] { RequestSaveFile(); });

  saveTimer_ = new QTimer(this);
  // The tick is fixed. The interval the user enters goes to log_, so changing it needs no restart
  // of this timer.
  saveTimer_->setInterval(kPollMs);
  connect(saveTimer_, &QTimer::timeout, this, [this] { log_->PollSaveTimer(); });
  saveTimer_->start();
  if (QCoreApplication* app = QCoreApplication::instance()) {
    // With this as context the connection ends with the widget, so the lambda cannot reach a log_
    // that is gone.
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { log_->SaveUnsaved(); });
  }

  BuildMenu();
  // The row height comes first because the scroll ranges are worked out from it.
  UpdateRowHeight();
  FitColumn();
}

TCircularListBox::~TCircularListBox() {
  // log_ outlives this body and still saves while it is destroyed. Without the handlers it cannot
  // call back into a widget that is half gone.
  log_->SetChangedHandler(nullptr);
  log_->SetChooseFileHandler(nullptr);
  // The lines still waiting for the file are saved when log_ goes.
}

// Items whose caption or check mark depends on the store are kept in members. PrepareMenu uses all
// of them without a null check, so it has to run after the last one is added.
void TCircularListBox::BuildMenu() {
  menu_ = new QMenu(this);
  AddMenuItem(Pmi("KYS_PMI_ChangeFont"), [this] { ChangeFont(); });
  AddMenuItem(Pmi("KYS_PMI_Find"), [this] { OpenFindDialog(); });
  AddMenuItem(Pmi("KYS_PMI_SelectAll"), [this] { SelectAll(); });
  AddMenuItem(Pmi("KYS_PMI_UnselectAll"), [this] { UnselectAll(); });
  AddMenuItem(Pmi("KYS_PMI_PrintSelection"), [this] { PrintSelection(); });
  AddMenuItem(Pmi("KYS_PMI_CopySelectiontoClipBoard"), [this] { CopySelection(); });
  AddMenuItem(Pmi("KYS_PMI_ClearWindow"), [this] { Clear(); });
  menu_->addSeparator();
  AddMenuItem(Pmi("KYS_PMI_ChangeMaximumLines"), [this] { AskMaxLines(); });
  // The click only flips the flag; the caption catches up when the next right click runs
  // PrepareMenu.
  loggingItem_ = AddMenuItem(Pmi("KYS_PMI_DisableLogging"),
                             [this] { log_->SetLoggingEnabled(!log_->LoggingEnabled()); });
  timeStampItem_ = AddMenuItem(Pmi("KYS_PMI_DisableTimeStamp"), [this] {
    log_->SetShowTimeStamps(!log_->ShowTimeStamps());
    viewport()->update();
  });
  // Has no action of its own, as it only carries the submenu.
  AddMenuItem(Pmi("KYS_PMI_SaveLogtoFile"), nullptr);
  // Must be read right after the item is added. Separators count as actions too: twelve are in the
  // menu by now, so the index is 11.
  const int saveItem = static_cast<int>(menu_->actions().size()) - 1;
  chooseFileItem_ = AddSubMenuItem(saveItem, Pmi("KYS_PMI_DefineFileToSaveTo"),
                                   [this] { ChooseSaveFile(); });
  enableSavingItem_ = AddSubMenuItem(saveItem, Pmi("KYS_PMI_EnableSaving"), [this] {
    // A true result leads to the file dialog. PrepareMenu follows in either case because a click
    // toggles the check mark by itself, and the mark must show the store's state even if the
    // dialog was cancelled.
    if (log_->EnableSavingCommand()) ChooseSaveFile();
    PrepareMenu();
  });
  disableSavingItem_ = AddSubMenuItem(saveItem, Pmi("KYS_PMI_DisableSaving"), [this] {
    log_->DisableSavingCommand();
    PrepareMenu();
  });
  enableSavingItem_->setCheckable(true);
  disableSavingItem_->setCheckable(true);
  secondsItem_ = AddSubMenuItem(saveItem, Pmi("KYS_PMI_DefineWritingAfterEveryXSeconds"),
                                [this] { AskSaveEverySeconds(); });
  linesItem_ = AddSubMenuItem(saveItem, Pmi("KYS_PMI_DefineWritingAfterEveryXLines"),
                              [this] { AskSaveEveryLines(); });
  PrepareMenu();
}

QAction* TCircularListBox::AddMenuItem(const QString& caption, std::function<void()> onClick) {
  return InsertMenuItem(static_cast<int>(menu_->actions().size()), caption, std::move(onClick));
}

// Positions count separators. One outside the menu appends instead of failing, which is how
// AddMenuItem gets its item to the end: it passes the current count.
QAction* TCircularListBox::InsertMenuItem(int position, const QString& caption,
                                          std::function<void()> onClick) {
  auto* action = new QAction(caption, menu_);
  // An empty function gets no connection, as calling it would throw.
  if (onClick) connect(action, &QAction::triggered, this, [f = std::move(onClick)] { f(); });
  const QList<QAction*> actions = menu_->actions();
  if (position >= 0 && position < actions.size()) {
    menu_->insertAction(actions[position], action);
  } else {
    menu_->addAction(action);
  }
  return action;
}

// The submenu is made with the first child and reused for later ones. A position that has no item
// returns null.
QAction* TCircularListBox::AddSubMenuItem(int parentPosition, const QString& caption,
                                          std::function<void()> onClick) {
  const QList<QAction*> actions = menu_->actions();
  if (parentPosition < 0 || parentPosition >= actions.size()) return nullptr;
  QAction* parentItem = actions[parentPosition];
  QMenu* sub = parentItem->menu();
  if (sub == nullptr) {
    sub = new QMenu(menu_);
    parentItem->setMenu(sub);
  }
  auto* action = new QAction(caption, sub);
  if (onClick) connect(action, &QAction::triggered, this, [f = std::move(onClick)] { f(); });
  sub->addAction(action);
  return action;
}

// The captions name what a click will do, so running logging shows the "disable" text. The result
// tells mousePressEvent whether to open the menu; here it is always true.
bool TCircularListBox::PrepareMenu() {
  loggingItem_->setText(Pmi(log_->LoggingEnabled() ? "KYS_PMI_DisableLogging"
                                                   : "KYS_PMI_EnableLogging"));
  timeStampItem_->setText(Pmi(log_->ShowTimeStamps() ? "KYS_PMI_DisableTimeStamp"
                                                     : "KYS_PMI_EnableTimeStamp"));
  const std::string file = log_->SaveFileName();
  chooseFileItem_->setText(file.empty() ? Pmi("KYS_PMI_DefineFileToSaveTo")
                                        : Pmi("KYS_PMI_SaveToAnotherFile") + " (" +
                                              QString::fromStdString(file) + ")");
  const bool saving = log_->SavingEnabled();
  // setChecked does not emit triggered, so setting the marks here cannot start the commands behind
  // them.
  enableSavingItem_->setChecked(saving);
  disableSavingItem_->setChecked(!saving);
  secondsItem_->setText(Pmi("KYS_PMI_DefineWritingAfterEveryXSeconds") + " (" +
                        QString::number(log_->SaveEverySeconds()) + ")");
  linesItem_->setText(Pmi("KYS_PMI_DefineWritingAfterEveryXLines") + " (" +
                      QString::number(log_->SaveEveryLines()) + ")");
  return true;
}

// ---- Refreshing ----

void TCircularListBox::OnLogChanged(bool scrollToLast) {
  // Widgets may be touched only on the thread they live on, so just that thread refreshes
  // directly.
  if (QThread::currentThread() == thread()) {
    Refresh(scrollToLast);
    return;
  }
  // Another thread wrote: the GUI thread refreshes once for any number of changes.
  if (scrollToLast) scrollQueued_ = true;
  // exchange returns the old value, so only the writer that turns the flag from false to true
  // posts a call; the others rely on the call already waiting.
  if (!refreshQueued_.exchange(true)) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before the refresh, so a line written while it runs queues another one.
          // Clearing it afterwards would lose that line until the next change.
          refreshQueued_ = false;
          Refresh(scrollQueued_.exchange(false));
        },
        Qt::QueuedConnection);
  }
}

void TCircularListBox::Refresh(bool scrollToLast) {
  if (log_->Count() == 0) {
    // An empty log forgets its widest line and starts again from 50. measuredTotal_ still moves
    // on, so lines that came and went are not counted as new later.
    maxTextWidth_ = 50;
    measuredTotal_ = log_->TotalAdded();
  } else {
    MeasureNewLines();
  }
  columnWidth_ = std::max(AvailableWidth(), maxTextWidth_);
  UpdateScrollBars();
  if (scrollToLast) ScrollToLast();
  viewport()->update();
}

void TCircularListBox::MeasureNewLines() {
  const std::int64_t total = log_->TotalAdded();
  const int count = log_->Count();
  // TotalAdded keeps growing while Count is what is held now. With 1000 lines held and the total
  // going from 5000 to 5003, only rows 997 to 999 are measured; after 4000 additions the minimum
  // limits the work to the 1000 held. The width can only grow here, even when the widest line has
  // dropped out.
  const auto fresh = static_cast<int>(std::min<std::int64_t>(count, total - measuredTotal_));
  measuredTotal_ = total;
  if (fresh <= 0) return;
  const QFontMetrics metrics(font());
  for (int i = count - fresh; i < count; ++i) {
    maxTextWidth_ = std::max(maxTextWidth_, metrics.horizontalAdvance(Wide(log_->Line(i))) + 15);
  }
}

// Measures every line, so the width can also shrink. Its cost grows with the log, so it is kept
// for font changes. Moving measuredTotal_ on stops the next Refresh from measuring the same lines
// again.
void TCircularListBox::RecomputeMaxTextWidth() {
  const QFontMetrics metrics(font());
  const int count = log_->Count();
  int widest = 0;
  for (int i = 0; i < count; ++i) {
    widest = std::max(widest, metrics.horizontalAdvance(Wide(log_->Line(i))) + 15);
  }
  maxTextWidth_ = widest;
  measuredTotal_ = log_->TotalAdded();
}

int TCircularListBox::AvailableWidth() const { return viewport()->width(); }

void TCircularListBox::FitColumn() {
  const int available = AvailableWidth();
  // The column is at least as wide as the view, so short lines still fill it. A view with no width
  // yet leaves the old value alone.
  if (available > 0) columnWidth_ = std::max(available, maxTextWidth_);
  UpdateScrollBars();
  viewport()->update();
}

TLogRowLayout TCircularListBox::RowLayout(int row) const {
  return LogRowLayout(rowHeight_, log_->RowLevels(row));
}

// Finds the top row that puts the given row at the bottom, adding heights upwards until the next
// one does not fit. With a view of 100 and rows of 30, row 9 gives 7: rows 9, 8 and 7 take 90 and
// row 6 is too much. A row taller than the view stops the loop at once, and the minimum then
// returns the row itself.
int TCircularListBox::TopRowShowingAtBottom(int row) const {
  const int available = viewport()->height();
  int used = 0;
  int r = row;
  while (r >= 0) {
    const int height = RowLayout(r).Height;
    if (used + height > available) break;
    used += height;
    --r;
  }
  return std::max(0, std::min(r + 1, row));
}

int TCircularListBox::LastTopRow() const {
  const int count = log_->Count();
  // An empty log has no last row to measure from, so it is answered here.
  return count == 0 ? 0 : TopRowShowingAtBottom(count - 1);
}

void TCircularListBox::UpdateScrollBars() {
  const int lastTop = LastTopRow();
  // Vertical scrolling counts rows, not pixels, because nested lines can differ in height. The
  // page step is therefore an estimate based on the plain row height.
  verticalScrollBar()->setRange(0, lastTop);
  verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / std::max(1, rowHeight_)));
  verticalScrollBar()->setSingleStep(1);
  // Horizontal scrolling is in pixels: a column of 900 in a view of 600 gives the range 0 to 300.
  horizontalScrollBar()->setRange(0, std::max(0, columnWidth_ - viewport()->width()));
  horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
  horizontalScrollBar()->setSingleStep(std::max(1, rowHeight_));
}

int TCircularListBox::TopRow() const { return verticalScrollBar()->value(); }

// y is relative to the viewport. With heights 20 and 30, y = 19 hits the first visible row and y =
// 20 the second. Above the view or below the last line it returns -1, which callers must check.
int TCircularListBox::RowAt(int y) const {
  if (y < 0) return -1;
  const int count = log_->Count();
  int top = 0;
  for (int row = TopRow(); row < count; ++row) {
    top += RowLayout(row).Height;
    if (y < top) return row;
  }
  return -1;
}

void TCircularListBox::ScrollToLast() {
  const int count = log_->Count();
  if (count == 0) return;
  log_->SetCurrentRow(count - 1);
  // The range has to grow before the value is set, since a scroll bar cuts a value off at its
  // current maximum.
  UpdateScrollBars();
  verticalScrollBar()->setValue(LastTopRow());
  viewport()->update();
}

void TCircularListBox::FocusRow(int index) {
  if (index < 0 || index >= log_->Count()) return;
  log_->SetCurrentRow(index);
  UpdateScrollBars();
  if (index < TopRow()) {
    verticalScrollBar()->setValue(index);
  } else {
    // Scrolls no further than needed. In a view of ten equal rows with row 10 on top, row 25 gives
    // 16 and scrolls there, while row 15 gives 6, is already visible and moves nothing.
    const int bottomTop = TopRowShowingAtBottom(index);
    if (bottomTop > TopRow()) verticalScrollBar()->setValue(bottomTop);
  }
  viewport()->update();
}

// ---- Font ----

void TCircularListBox::SetLogFont(int size, const std::string& name, std::int32_t color,
                                  bool bold, bool italic) {
  QFont f = font();
  // An empty name or a size of 0 keeps what the font has now. A negative size counts by its
  // magnitude, so -10 sets 10 points.
  if (!name.empty()) f.setFamily(QString::fromStdString(name));
  if (size != 0) f.setPointSize(std::abs(size));
  f.setBold(bold);
  f.setItalic(italic);
  log_->SetDefaultColor(color);
  setFont(f);  // the font change event fits rows and column
}

TLogFont TCircularListBox::GetLogFont() const {
  TLogFont result;
  const QFont f = font();
  // A font set in pixels has no point size, so it is converted at 96 dots per inch: 16 pixels
  // become 12 points. Multiplying first keeps the whole-number division from losing more than the
  // fraction.
  result.Size = f.pointSize() > 0 ? f.pointSize() : f.pixelSize() * 72 / 96;
  result.Name = f.family().toStdString();
  result.Color = log_->DefaultColor();
  result.Bold = f.bold();
  result.Italic = f.italic();
  return result;
}

void TCircularListBox::UpdateRowHeight() {
  // The unit for the whole layout: half of it is the indent of one nesting level in DrawRow.
  rowHeight_ = QFontMetrics(font()).height() + 1;
  UpdateScrollBars();
}

void TCircularListBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // FitColumn comes last, as it needs the width measured with the new font.
    UpdateRowHeight();
    RecomputeMaxTextWidth();
    FitColumn();
  }
}

void TCircularListBox::ChangeFont() {
  // Read before the dialog, whose event loop lets other code run meanwhile. FontChanged hands it
  // to RecolorLines; cancelling leaves the font and the stored colour alone.
  const std::int32_t previous = log_->DefaultColor();
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font(), this);
  if (!ok) return;
  previousDefaultColor_ = previous;
  setFont(chosen);
  FontChanged();
}

void TCircularListBox::FontChanged() {
  // The font is kept either in the settings shared by log windows or by this object's own
  // StoreFont, never both.
  if (StoresSharedFont) {
    TLogWindowSettings& shared = LogWindowSettings();
    const TLogFont f = GetLogFont();
    shared.LogFontSize = f.Size;
    shared.LogFontName = f.Name;
    shared.LogFontBold = f.Bold;
    shared.LogFontItalic = f.Italic;
    shared.LogFontColor = f.Color;
  } else {
    StoreFont();
  }
  log_->RecolorLines(previousDefaultColor_);
  // changeEvent has already done this fit if setFont altered the font; doing it again gives the
  // same result.
  UpdateRowHeight();
  RecomputeMaxTextWidth();
  FitColumn();
}

// ---- Commands ----

void TCircularListBox::Clear() {
  ClearLines();
  viewport()->update();
}

void TCircularListBox::ClearLines() {
  log_->Clear();
  // Both widths drop before FitColumn, which would otherwise keep the column as wide as the
  // removed lines.
  maxTextWidth_ = 50;
  columnWidth_ = 50;
  FitColumn();
}

void TCircularListBox::Reset() {
  ClearLines();
  UpdateRowHeight();
}

void TCircularListBox::OpenFindDialog() {
  if (!findDialog_) {
    // Made on first use and then reused, so the text and options survive closing. The connection
    // belongs in this branch: made on each opening, one click would search several times.
    findDialog_ = new TLogFindDialog(this);
    connect(findDialog_, &TLogFindDialog::FindNextRequested, this, [this] { FindNext(); });
  }
  findDialog_->show();
  findDialog_->raise();
  findDialog_->activateWindow();
}

void TCircularListBox::FindNext() {
  if (!findDialog_) return;
  const int row = log_->FindNext(findDialog_->FindText().toStdU16String(),
                                 findDialog_->SearchDown(), findDialog_->MatchCase());
  if (row >= 0) {
    FocusRow(row);
    return;
  }
  KyMessageBoxNormalized(
      GetMsgText(kSection, "KYS_Msg_SearchstringFindDlgFindTextnotfoundInformation:1"),
      GetMsgText(kSection, "KYS_Msg_SearchstringFindDlgFindTextnotfoundInformation:2"));
}

void TCircularListBox::SelectAll() {
  log_->SelectAll();
  viewport()->update();
}

void TCircularListBox::UnselectAll() {
  log_->UnselectAll();
  viewport()->update();
}

void TCircularListBox::CopySelection() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::clipboard()->setText(Wide(log_->SelectionText()));
  QApplication::restoreOverrideCursor();
}

// An empty hook for text above the lines. PrintText calls it first, so its output would appear on
// paper and in the text file alike.
void TCircularListBox::WritePrintHeader(QTextStream& /*out*/) {}

QString TCircularListBox::PrintText(bool all) {
  QString text;
  QTextStream out(&text);
  WritePrintHeader(out);
  for (const WideString& line : log_->LinesToPrint(all)) out << Wide(line) << '\n';
  // The text must be complete before it is returned; the stream is destroyed only after that.
  out.flush();
  return text;
}

bool TCircularListBox::PrintLinesTo(QPrinter& printer, bool all) {
  QTextDocument document;
  document.setDefaultFont(font());
  QTextOption option = document.defaultTextOption();
  // A long word such as a path is broken at the page edge instead of running off it.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document.setDefaultTextOption(option);
  // Plain text keeps characters such as < in a log line as they are, rather than reading them as
  // markup.
  document.setPlainText(PrintText(all));
  document.print(&printer);
  return printer.printerState() != QPrinter::Error;
}

bool TCircularListBox::PrintLinesToFile(const QString& fileName, bool all) {
  // Through a temporary file: a write that fails leaves the old file as it was.
  std::string error;
  // Name and contents are both passed on as UTF-8. The error text is not handed up; the caller
  // gets only the result and words its own message.
  return WriteFileSafely(fileName.toStdString(), PrintText(all).toStdString(), error);
}

void TCircularListBox::PrintSelection() {
  if (RemotixServerMode.load()) return;  // nobody to ask
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintSelection);
  const auto [first, last] = log_->SelectionBounds();
  // Only the preset: differing bounds offer the selection, equal ones the whole log, and the user
  // can still switch.
  dialog.setPrintRange(first != last ? QAbstractPrintDialog::Selection
                                     : QAbstractPrintDialog::AllPages);
  if (dialog.exec() != QDialog::Accepted) return;
  const bool all = dialog.printRange() != QAbstractPrintDialog::Selection;

  // The name set by the print dialog serves only as the sign for printing to a file. The text goes
  // to the name picked in the second dialog.
  if (!printer.outputFileName().isEmpty()) {
    // Print to file: the lines go into a text file.
    QFileDialog files(this);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setDefaultSuffix(QStringLiteral("txt"));
    files.setNameFilter(QStringLiteral("Text files (*.txt)"));
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return;
    const QString fileName = files.selectedFiles().constFirst();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = PrintLinesToFile(fileName, all);
    // Restored before any message box, so that it does not appear under the wait cursor. Override
    // cursors are stacked, so each one set needs one restore.
    QApplication::restoreOverrideCursor();
    if (!ok) KyShowMessage((fileName + QStringLiteral(": not written")).toStdU16String(), false);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = PrintLinesTo(printer, all);
  QApplication::restoreOverrideCursor();
  if (!ok) KyShowMessage((printer.printerName() + QStringLiteral(": not printed")).toStdU16String(), false);
}

void TCircularListBox::RequestSaveFile() {
  if (RemotixServerMode) return;  // nobody to ask
  if (chooserQueued_.exchange(true)) return;
  // Never inside the caller that added the line: the GUI thread asks when it is free.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the dialog opens, so a request made while it is open is posted again.
        // That one then finds choosingFile_ set and does nothing.
        chooserQueued_ = false;
        if (!choosingFile_) ChooseSaveFile();
      },
      Qt::QueuedConnection);
}

void TCircularListBox::ChooseSaveFile() {
  if (choosingFile_) return;
  // exec() runs its own event loop, in which a queued request or a menu click can arrive here
  // again; the flag stops a second dialog. There is no return between setting and clearing it, and
  // one added later would block the dialog for good.
  choosingFile_ = true;
  QFileDialog dialog(nullptr);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("log"));
  dialog.setNameFilter(QStringLiteral("Korvanto Log Files (*.log)"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    log_->SaveFileChosen(dialog.selectedFiles().constFirst().toStdString());
  }
  choosingFile_ = false;
  PrepareMenu();
}

bool TCircularListBox::AskInteger(const char* key, int current, bool warnWhenInvalid,
                                  int& value) {
  const std::string base(key);
  // One key names two texts: ":1" is the caption and ":2" the prompt.
  const WideString caption = GetMsgText(kSection, base + ":1");
  const WideString prompt = GetMsgText(kSection, base + ":2");
  // Asks until the answer is a whole number, so value is always set on return. " 20 " is accepted,
  // while blank text asks again.
  while (true) {
    const std::string answer = InputStringBox(caption, prompt, std::to_string(current));
    if (const std::optional<int> number = ParseInteger(answer)) {
      value = *number;
      return true;
    }
    if (warnWhenInvalid) {
      KyMessageDlg(GetMsgText(kSection, "KYS_Msg_InvalidIntegerPleaseenteranothervalue"),
                   KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    }
  }
}

void TCircularListBox::AskMaxLines() {
  int value = 0;
  if (AskInteger("KYS_Msg_ChangeMaximumLinesPleaseenteravalueforthemaximumnu", log_->MaxLines(),
                 true, value)) {
    log_->SetMaxLines(value);
  }
}

void TCircularListBox::AskSaveEverySeconds() {
  int value = 0;
  // The interval is divided by 1000 for the prompt, so 15000 is offered as 15.
  if (AskInteger("KYS_Msg_DefineTimeIntervalWriteLogToFileAfterEveryXSeconds",
                 static_cast<int>(log_->SaveTimerInterval() / 1000), false, value)) {
    log_->SetSaveEverySeconds(value);
  }
  PrepareMenu();
}

void TCircularListBox::AskSaveEveryLines() {
  int value = 0;
  if (AskInteger("KYS_Msg_DefineWriteEveryXLinesWriteLogToFileAfterEveryXLin",
                 log_->SaveEveryLines(), false, value)) {
    log_->SetSaveEveryLines(value);
  }
  PrepareMenu();
}

// ---- Mouse ----

void TCircularListBox::CellClick(int row, int /*x*/, int /*y*/, Qt::KeyboardModifiers modifiers,
                                 bool doubleClick) {
  // Qt sends an ordinary press before the double click, so the row has already been selected by
  // then and only the signal is left to send.
  if (doubleClick) {
    emit RowDoubleClicked(row);
    return;
  }
  if (log_->MultiSelect()) {
    log_->SelectAt(row, modifiers.testFlag(Qt::ShiftModifier),
                   modifiers.testFlag(Qt::ControlModifier));
  }
  log_->SetCurrentRow(row);
  viewport()->update();
}

void TCircularListBox::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const int row = RowAt(pos.y());
  // The scroll offset turns the view position into a column position: x = 100 scrolled by 300 is
  // tested as 400.
  const bool onLine = row >= 0 && pos.x() + horizontalScrollBar()->value() < columnWidth_;
  dragRow_ = onLine ? row : -1;
  // Keeps the pressed row after the button is released, whereas dragRow_ is reset then.
  clickedRow_ = dragRow_;
  if (event->button() == Qt::RightButton) {
    // A right click inside the selection keeps it, so the menu commands work on all of it. On
    // another line, that line becomes the selection first.
    if (onLine && !log_->IsSelected(row)) log_->SelectOnly(row);
    dragRow_ = -1;
    viewport()->update();
    if (PrepareMenu()) menu_->popup(event->globalPosition().toPoint());
    return;
  }
  if (event->button() == Qt::LeftButton && onLine) {
    CellClick(row, pos.x(), pos.y(), event->modifiers(), false);
  }
}

void TCircularListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const int row = RowAt(pos.y());
  if (event->button() == Qt::LeftButton && row >= 0) {
    CellClick(row, pos.x(), pos.y(), event->modifiers(), true);
  }
}

void TCircularListBox::mouseMoveEvent(QMouseEvent* event) {
  // Dragging selects only if the press landed on a line; dragRow_ is -1 otherwise, and also after
  // a right click.
  if (dragRow_ < 0 || !log_->MultiSelect() || !(event->buttons() & Qt::LeftButton)) return;
  const int y = event->position().toPoint().y();
  int row = RowAt(y);
  // Above the view the drag goes to the top visible row, below the last line to that line. An
  // empty log gives -1 here and stops at the next check.
  if (row < 0) row = y < 0 ? TopRow() : log_->Count() - 1;
  if (row < 0) return;
  // Passing true for shift makes each move extend the range as a shift click would.
  log_->SelectAt(row, true, event->modifiers().testFlag(Qt::ControlModifier));
  viewport()->update();
}

void TCircularListBox::mouseReleaseEvent(QMouseEvent* /*event*/) { dragRow_ = -1; }

// ---- Painting ----

void TCircularListBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FitColumn();
}

// The vertical value is a row number, so shifting the old picture by that many pixels would be
// wrong; everything is repainted.
void TCircularListBox::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

void TCircularListBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
  painter.setFont(font());
  const int count = log_->Count();
  const int height = viewport()->height();
  int top = 0;
  for (int row = TopRow(); row < count && top < height; ++row) {
    // Read once for both the height and the drawing, so they agree even if another thread adds a
    // line in between.
    const TLogRowLevels levels = log_->RowLevels(row);
    const TLogRowLayout layout = LogRowLayout(rowHeight_, levels);
    DrawRow(painter, row, top, layout.Height, levels, layout);
    top += layout.Height;
  }
}

void TCircularListBox::DrawRow(QPainter& painter, int row, int top, int height,
                               const TLogRowLevels& levels, const TLogRowLayout& layout) {
  const std::optional<TCircularListBoxGenericRowInfo> info = log_->RowInfo(row);
  if (!info) return;
  const int H = rowHeight_;
  const int h = H / 2;
  const int L = std::max(0, levels.Level);
  const int P = std::max(0, levels.Previous);
  const int N = std::max(0, levels.Next);
  const int cellLeft = -horizontalScrollBar()->value();
  // Cut at the view's edge, so the right margin and frame stay visible when the column is wider:
  // 900 in a view of 600 ends at 600.
  const int cellRight = std::min(cellLeft + columnWidth_, viewport()->width());
  if (cellRight <= cellLeft) return;
  const int bottom = top + height;  // exclusive

  const QPalette& pal = palette();
  const bool selected = log_->IsSelected(row);
  QColor fg;
  QColor bg;
  if (isEnabled()) {
    fg = selected ? pal.color(QPalette::HighlightedText) : LogColorToQColor(info->Color, pal);
    bg = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
  } else {
    fg = selected ? pal.color(QPalette::HighlightedText) : QColor(128, 128, 128);
    bg = selected ? QColor(192, 192, 192) : pal.color(QPalette::Base);
  }
  const std::int32_t B = ColorValue(bg);
  const QColor margin = ValueColor(selected ? LogBlendHalf(B, kMarginColor) : kMarginColor);
  QColor cellBack = bg;
  // A negative BackColor means the line has none. Otherwise it is blended with bg, so a selected
  // line still shows its highlight.
  if (info->BackColor >= 0) cellBack = ValueColor(LogBlendHalf(B, info->BackColor));

  const QRect cell(cellLeft, top, cellRight - cellLeft, height);
  painter.fillRect(cell, cellBack);

  // Text.
  const int textTop = top + layout.TextTop;
  painter.save();
  painter.setClipRect(cell);
  painter.setPen(fg);
  // With H = 18 and L = 2 the text starts 21 pixels in: two indents of 9 plus 3. The rectangle is
  // far wider than needed because the clip does the cutting.
  painter.drawText(QRect(cellLeft + L * h + 3, textTop, std::max(columnWidth_, 1) + 1000, H),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   Wide(log_->DisplayText(row)));
  painter.restore();

  // Margins around nested lines.
  const int m = L * h;
  const int innerWidth = std::max(0, cellRight - m - cellLeft);
  // Painted after the text, so a long line disappears under the right margin instead of running
  // through it.
  if (m > 0) painter.fillRect(cellRight - m, top, m, height, margin);
  // A line deeper than the one above gets a band over it: L = 3, P = 1 and h = 9 give 18 pixels.
  // It takes the margin colour if the line above is not nested, else the row background. The band
  // below follows N in the same way.
  if (P < L) painter.fillRect(cellLeft, top, innerWidth, (L - P) * h, P == 0 ? margin : bg);
  if (N < L) {
    const int band = (L - N) * h + 1;
    painter.fillRect(cellLeft, bottom - band, innerWidth, band, N == 0 ? margin : bg);
  }
  if (m > 0) painter.fillRect(cellLeft, top, m, height, margin);

  // Frames: every run of lines at level k or deeper is framed in colour k mod 4.
  const int yMid = textTop + H / 2;
  const int last = bottom - 1;
  for (int k = L; k >= 1; --k) {
    painter.setPen(QPen(ValueColor(LogBracketColor(k)), 1));
    // Each frame side runs down the middle of its level's indent: with h = 9, level 1 lies at 5
    // and level 2 at 14, mirrored on the right.
    const int xl = cellLeft + k * h - h / 2;
    const int xr = cellRight - (k * h - h / 2);
    // Level k opens on this row if the row above is shallower, and then gets a top edge. With P =
    // 0 and h = 9, level 1 has its edge at 5 and level 2 at 14, so the outer frame lies above the
    // inner. Otherwise the sides start at the row's top edge and join those above.
    if (k > P) {
      const int yt = top + (k - P) * h - h / 2;
      const QPoint upper[] = {{xr, yMid}, {xr, yt}, {xl, yt}, {xl, yMid}};
      painter.drawPolyline(upper, 4);
    } else {
      painter.drawLine(xl, top, xl, yMid);
      painter.drawLine(xr, top, xr, yMid);
    }
    // Mirrors the upper half, measured up from the last pixel line of the row. Starting at yMid -
    // 1 makes the halves overlap, so no gap shows between them.
    if (k > N) {
      const int yb = last - ((k - N) * h - h / 2);
      const QPoint lower[] = {{xr, yMid - 1}, {xr, yb}, {xl, yb}, {xl, yMid - 1}};
      painter.drawPolyline(lower, 4);
    } else {
      painter.drawLine(xl, last, xl, yMid - 1);
      painter.drawLine(xr, last, xr, yMid - 1);
    }
  }
}

}  // namespace ky
