// The column plot window (see ColumnPlotWindow.h).
#include "plots/forms/ColumnPlotWindow.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimeEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "foundation/CaptionLookup.h"
#include "grids/ColumnPlotHook.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "oneline/forms/ManagedWindows.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/forms/OpenWindowServices.h"
#include "plots/grids/GridColumnPlotSource.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "plots/GraphAxes.h"
#include "plots/forms/ChartWindow.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Codes 1 to 4 select the broken lines, and 0 or anything else gives a solid one.
Qt::PenStyle PenStyle(int style) {
  switch (LineStyleCode(style)) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

// A double click or an empty set-all on a cell: plot flips (or takes Force), style and
// stairs step to their next value.
void ToggleOption(TPlotLineOption& o, std::string_view field, std::optional<bool> force) {
  if (field == "PLVisible" && o.Name != "DateTime") o.Plot = force.value_or(!o.Plot);
  // Steps around the five styles, so 4 goes back to 0; stairs do the same over three values, with
  // 2 going back to 0.
  if (field == "PLStyle") o.Style = (LineStyleCode(o.Style) + 1) % 5;
  if (field == "PLStairs") o.Stairs = (o.Stairs + 1) % 3;
}

// Date-times as days since 30 December 1899.
const QDate kDayZero(1899, 12, 30);
QDateTime DaysToDateTime(double days) {
  // Floor, not truncation, keeps the day fraction positive for dates before day zero. 1.25 is 31
  // December 1899 at 06:00, and -0.25 splits into day -1 and 0.75, which is 29 December at 18:00.
  const double whole = std::floor(days);
  const int seconds = static_cast<int>(std::lround((days - whole) * 86400.0));
  return QDateTime(kDayZero.addDays(static_cast<qint64>(whole)), QTime(0, 0)).addSecs(seconds);
}

// Days as the milliseconds a date axis counts in, and back (both in local time, as the
// axis labels its ticks).
double DaysToAxis(double days) {
  const double whole = std::floor(days);
  const QDateTime midnight(kDayZero.addDays(static_cast<qint64>(whole)), QTime(0, 0));
  // The time of day is added in milliseconds to local midnight: a fraction of 0.25 adds 21600000.
  return static_cast<double>(midnight.toMSecsSinceEpoch()) + std::round((days - whole) * 86400000.0);
}
// Takes the date and time of day apart and counts each on its own: whole days since kDayZero, plus
// the time as a fraction, so 06:00 gives 21600000 / 86400000 = 0.25.
double AxisToDays(double msecs) {
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(msecs)));
  return static_cast<double>(kDayZero.daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
}

// The limits of an axis after the scale boxes: a typed limit replaces the current one unless
// its automatic box is ticked; the two are ordered and kept at least 1e-10 apart.
std::pair<double, double> ScaledLimits(double low, double high, std::optional<double> typedMax, const QCheckBox* maxAuto,
                                       std::optional<double> typedMin, const QCheckBox* minAuto) {
  // A limit that is missing or could not be read as a number arrives empty, and the current one
  // then stays.
  if (!maxAuto->isChecked()) high = typedMax.value_or(high);
  if (!minAuto->isChecked()) low = typedMin.value_or(low);
  // Limits typed the wrong way round are swapped, so 10 and 2 become 2 to 10. Equal limits are
  // then spread a little, since an axis needs some width.
  if (low > high) std::swap(low, high);
  if (high - low < 1e-10) high = low + 1e-10;
  return {low, high};
}

// Red sits in the lowest byte and blue in the third: 255 is pure red and 16711680 is pure blue.
QColor Colour(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// The list of live plot windows. The constructor adds to it and the destructor removes from it, so
// WindowsOwnedBy never meets a deleted window. The list does not own them.
std::vector<TfrmSGPlot*>& OpenWindows() {
  static std::vector<TfrmSGPlot*> windows;
  return windows;
}

// ChartSaveFileName has no case for text, so ".txt" is added here: "plot" becomes "plot.txt".
// Other formats, and names that already have an extension, go through the shared rule.
std::string Extended(const std::string& fileName, int format) {
  if (format == KyColumnPlotSaveText && !std::filesystem::path(fileName).has_extension()) return fileName + ".txt";
  return ChartSaveFileName(fileName, format);
}

}  // namespace

// Builds the controls and connections but loads no data. The caller has to run FillOptions, Replot
// and ShowAxisValues afterwards, in that order. Many handlers test updating_, which is set while
// code, not the user, changes the controls.
TfrmSGPlot::TfrmSGPlot(std::unique_ptr<TColumnPlotSource> source, const QString& caption, int xColumn,
                       bool dateTime, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), owner_(parent), xColumn_(xColumn), dateTime_(dateTime) {
  OpenWindows().push_back(this);
  setAttribute(Qt::WA_DeleteOnClose);
  // The window reads its owner's grid: it goes with the owner, also while a diagram holds it.
  if (parent) connect(parent, &QObject::destroyed, this, [this] { delete this; });
  setWindowTitle(caption);
  chart_ = new QChart;
  chart_->setBackgroundBrush(Qt::white);
  // Both kinds of X axis are made here, but only one is on the chart at a time. The numeric one
  // goes on first and UseXAxis swaps them.
  xAxis_ = new QValueAxis;
  xTimeAxis_ = new QDateTimeAxis;
  // The quoted <br> passes through the date format unchanged and breaks each label into two lines,
  // with the date above the time.
  xTimeAxis_->setFormat("MM/dd/yy'<br>'hh:mm AP");
  yAxis_ = new QValueAxis;
  chart_->addAxis(xAxis_, Qt::AlignBottom);
  chart_->addAxis(yAxis_, Qt::AlignLeft);
  view_ = new QChartView(chart_);
  view_->setRubberBand(QChartView::RectangleRubberBand);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* pages = new QTabWidget;
  auto* variables = new QWidget;
  auto* variablesLayout = new QVBoxLayout(variables);
  auto* horizontal = new QGroupBox(tr("Horizontal Axis Variable"));
  XVars = new QComboBox;
  (new QVBoxLayout(horizontal))->addWidget(XVars);
  auto* vertical = new QGroupBox(tr("Vertical Axis Variables"));
  // The default layout: the row numbers in the vertical header, then the option fields with
  // their headers, the caption file's caption and description as the header's hint.
  int rowNumberWidth = 0;
  // The layout entry without a field is the row number column, which becomes the width of the
  // vertical header. The rest go into optionFields_ and optionWidths_ together, so a grid column
  // number indexes both.
  for (const TLineOptionGridColumn& column : LineOptionGridLayout(source_->ShowsFieldNames())) {
    if (column.Field.empty()) {
      rowNumberWidth = column.Width;
      continue;
    }
    optionFields_.push_back(column.Field);
    optionWidths_.push_back(column.Width);
  }
  OptionGrid = new QTableWidget(0, static_cast<int>(optionFields_.size()));
  for (int col = 0; col < OptionGrid->columnCount(); ++col) {
    const std::string_view field = OptionField(col);
    auto* header = new QTableWidgetItem(Q(LineOptionHeader(field)));
    header->setToolTip(QString::fromStdU16String(LineOptionFieldCaption(field)) + "\n" +
                       QString::fromStdU16String(LineOptionFieldDescription(field)));
    OptionGrid->setHorizontalHeaderItem(col, header);
  }
  OptionGrid->verticalHeader()->setDefaultSectionSize(OptionGrid->fontMetrics().height() + 6);
  OptionGrid->verticalHeader()->setMinimumWidth(rowNumberWidth);
  OptionGrid->horizontalHeader()->setStretchLastSection(true);
  (new QVBoxLayout(vertical))->addWidget(OptionGrid);
  variablesLayout->addWidget(horizontal);
  variablesLayout->addWidget(vertical, 1);
  pages->addTab(variables, tr("Variables"));

  auto* scales = new QWidget;
  auto* scalesLayout = new QVBoxLayout(scales);
  auto* scaleBox = new QGroupBox(tr("Scales"));
  auto* grid = new QGridLayout(scaleBox);
  // The edit and check box parameters are references to the member pointers, so the call itself
  // fills in XMaxEdit, XMaxAuto and the others.
  auto addScale = [&](int row, const QString& label, QLineEdit*& edit, QCheckBox*& automatic) {
    edit = new QLineEdit;
    automatic = new QCheckBox(tr("Auto"));
    automatic->setChecked(true);
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(automatic, row, 2);
    // textEdited reports only the user's typing, so the values ShowAxisValues writes do not switch
    // Auto off.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, automatic] { ScaleEdited(edit, automatic); });
    // Likewise, clicked ignores changes made by setChecked; only a click by the user redraws the
    // plot.
    connect(automatic, &QCheckBox::clicked, this, [this] {
      if (updating_) return;
      scalesChanged_ = true;
      Replot();
    });
  };
  addScale(0, tr("X max"), XMaxEdit, XMaxAuto);
  addScale(1, tr("X min"), XMinEdit, XMinAuto);
  addScale(2, tr("Y max"), YMaxEdit, YMaxAuto);
  addScale(3, tr("Y min"), YMinEdit, YMinAuto);
  grid->addWidget(new QLabel(tr("Drag the mouse on the plot to zoom in,\nin and out of the plot to zoom out")), 4, 0, 1, 3);
  auto* windowBox = new QGroupBox(tr("Automatic X-axis Window"));
  auto* windowForm = new QFormLayout(windowBox);
  WindowHours = new QSpinBox;
  WindowHours->setRange(1, 100000);
  WindowHours->setValue(24);
  AutoWindow = new QCheckBox(tr("Use Auto Window from Last Point"));
  windowForm->addRow(tr("Window Hours"), WindowHours);
  windowForm->addRow(AutoWindow);
  windowBox->setVisible(dateTime_);
  connect(AutoWindow, &QCheckBox::clicked, this, [this](bool on) {
    if (updating_) return;
    scalesChanged_ = true;
    // With the automatic window on, the start is worked out from the end, so the controls for X
    // min are locked and its Auto box is cleared. The plot itself changes at the next Replot.
    XMinAuto->setEnabled(!on);
    XMinDate->setEnabled(!on);
    XMinHour->setEnabled(!on);
    if (on) XMinAuto->setChecked(false);
  });
  TimePanel = new QWidget;
  auto* timeGrid = new QGridLayout(TimePanel);
  timeGrid->setContentsMargins(0, 0, 0, 0);
  // The Auto box is passed by value here, so the addScale calls that create it must come first;
  // otherwise the handler would hold a null pointer.
  auto addPickers = [&](int row, const QString& label, QDateEdit*& date, QTimeEdit*& hour, QCheckBox* automatic) {
    date = new QDateEdit;
    date->setDisplayFormat("MM/dd/yy");
    hour = new QTimeEdit;
    hour->setDisplayFormat("hh:mm AP");
    timeGrid->addWidget(new QLabel(label), row, 0);
    timeGrid->addWidget(date, row, 1);
    timeGrid->addWidget(hour, row, 2);
    for (QDateTimeEdit* edit : {static_cast<QDateTimeEdit*>(date), static_cast<QDateTimeEdit*>(hour)})
      connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this, automatic] {
        // dateTimeChanged also fires when code sets a date. Without this test, showing the current
        // limits would clear the Auto box.
        if (updating_) return;
        scalesChanged_ = true;
        automatic->setChecked(false);
      });
  };
  addPickers(0, tr("X max"), XMaxDate, XMaxHour, XMaxAuto);
  addPickers(1, tr("X min"), XMinDate, XMinHour, XMinAuto);
  grid->addWidget(TimePanel, 5, 0, 1, 3);
  TimePanel->setVisible(false);
  windowBox_ = windowBox;
  connect(WindowHours, &QSpinBox::valueChanged, this, [this] {
    if (!updating_) scalesChanged_ = true;
  });
  scalesLayout->addWidget(scaleBox);
  scalesLayout->addWidget(windowBox);
  scalesLayout->addStretch(1);
  pages->addTab(scales, tr("Scale/Options"));
  OldVars = new QListWidget;
  auto* oldPage = new QWidget;
  (new QVBoxLayout(oldPage))->addWidget(OldVars);
  pages->addTab(oldPage, tr("Old Vars"));
  connect(OldVars, &QListWidget::itemChanged, this, [this] {
    if (updating_) return;
    Replot();
    ShowAxisValues();
  });

  PlotButton = new QPushButton(tr("Plot"));
  FillAllButton = new QPushButton(tr("Fill Dialog"));
  auto* closeButton = new QPushButton(tr("Close"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(PlotButton);
  buttons->addWidget(FillAllButton);
  buttons->addStretch(1);
  buttons->addWidget(closeButton);
  auto* panel = new QWidget;
  panel->setFixedWidth(400);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(pages, 1);
  panelLayout->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(panel);

  PopupMenu = new QMenu(this);
  PopupMenu->addAction(tr("&Save ..."), this, [this] {
    QString filter;
    const QString file = QFileDialog::getSaveFileName(
        this, windowTitle(), QString(), "Bitmap (*.bmp);;SVG (*.svg);;Jpeg (*.jpg);;Text File (*.txt)", &filter);
    if (file.isEmpty()) return;
    // The numbers follow the order of the filters, and 1 to 3 equal the KyChartSave constants that
    // SaveWidgetPicture expects.
    const int format = filter.startsWith("Bitmap") ? 1 : filter.startsWith("SVG") ? 2 : filter.startsWith("Jpeg") ? 3 : 4;
    SaveAs(file.toStdString(), format);
  });
  PopupMenu->addAction(tr("Copy"), this, &TfrmSGPlot::CopyChart);
  auto* optionsItem = PopupMenu->addAction(tr("&Options"));
  optionsItem->setCheckable(true);
  optionsItem->setChecked(true);
  connect(optionsItem, &QAction::toggled, panel, &QWidget::setVisible);
  PopupMenu->addAction(tr("&Print"), this, [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) PrintChart(printer);
  });
  PopupMenu->addAction(tr("Printe&r Setup ..."), this, [this] {
    QPrinter printer;
    QPageSetupDialog(&printer, this).exec();
  });
  PopupMenu->addAction(tr("&Embed/Release ..."), this, &TfrmSGPlot::EmbedOrRelease);
  PopupMenu->addAction(tr("&Close"), this, &QWidget::close);
  OptionMenu = new QMenu(this);
  OptionMenu->addAction(tr("Copy"), this, [this] { QApplication::clipboard()->setText(Q(OptionsText())); });
  OptionMenu->addAction(tr("Paste"), this,
                        [this] { PasteOptions(QApplication::clipboard()->text().toStdString()); });
  OptionMenu->addAction(tr("Set All Values To..."), this, &TfrmSGPlot::PromptSetAll);
  OptionGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  OptionGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  connect(OptionGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { OptionMenu->popup(OptionGrid->viewport()->mapToGlobal(at)); });
  connect(view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu->popup(view_->mapToGlobal(at)); });

  connect(PlotButton, &QPushButton::clicked, this, [this] {
    Replot();
    ApplyScales();
  });
  // Asks for all columns and builds choices_ afresh, which replaces the option edits made so far.
  connect(FillAllButton, &QPushButton::clicked, this, [this] {
    FillOptions(true);
    Replot();
  });
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  // activated fires only when the user picks an entry, so refilling the list in FillOptions does
  // not redraw. Both X limits go back to automatic because the old ones belong to the previous
  // variable.
  connect(XVars, &QComboBox::activated, this, [this] {
    XMaxAuto->setChecked(true);
    XMinAuto->setChecked(true);
    Replot();
    ShowAxisValues();
  });
  // cellChanged also fires when code puts an item into the grid, which is why FillOptionGrid
  // raises updating_ around its work.
  connect(OptionGrid, &QTableWidget::cellChanged, this, &TfrmSGPlot::OptionCellChanged);
  connect(OptionGrid, &QTableWidget::cellDoubleClicked, this, &TfrmSGPlot::OptionCellDoubleClicked);
  resize(1000, 520);
}

TfrmSGPlot::~TfrmSGPlot() {
  std::erase(OpenWindows(), this);
  // The chart frees the axis on it; the other one is the window's.
  delete (chart_->axes(Qt::Horizontal).contains(xAxis_) ? static_cast<QAbstractAxis*>(xTimeAxis_) : xAxis_);
}

// Puts the date axis or the numeric axis at the bottom and does nothing if it is already there.
// removeAxis gives the old axis back to this window, which keeps it for the next swap, and the
// title moves across. Series are not attached here: Replot removes the old ones before the call
// and attaches the new ones after it.
void TfrmSGPlot::UseXAxis(bool dateTime) {
  QAbstractAxis* wanted = dateTime ? static_cast<QAbstractAxis*>(xTimeAxis_) : xAxis_;
  QAbstractAxis* other = dateTime ? static_cast<QAbstractAxis*>(xAxis_) : xTimeAxis_;
  if (chart_->axes(Qt::Horizontal).contains(wanted)) return;
  const QString title = other->titleText();
  chart_->removeAxis(other);
  chart_->addAxis(wanted, Qt::AlignBottom);
  wanted->setTitleText(title);
}

// Gives the limit in the units of the data, which for a date axis are days and not milliseconds.
// SetXRange takes the same units, so their callers need not know which axis is in use.
double TfrmSGPlot::XLimit(bool maximum) const {
  if (chart_->axes(Qt::Horizontal).contains(xTimeAxis_)) {
    const QDateTime at = maximum ? xTimeAxis_->max() : xTimeAxis_->min();
    return AxisToDays(static_cast<double>(at.toMSecsSinceEpoch()));
  }
  return maximum ? xAxis_->max() : xAxis_->min();
}

void TfrmSGPlot::SetXRange(double low, double high) {
  if (chart_->axes(Qt::Horizontal).contains(xTimeAxis_)) {
    // Dates count in milliseconds: limits closer than that stay one apart.
    const qint64 from = std::llround(DaysToAxis(low));
    xTimeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(from),
                         QDateTime::fromMSecsSinceEpoch(std::max(std::llround(DaysToAxis(high)), from + 1)));
  } else {
    xAxis_->setRange(low, high);
  }
}

// Reloads the choices from the source and rebuilds the X list, the old variable list and the
// option grid from them. It does not draw; callers follow it with Replot.
void TfrmSGPlot::FillOptions(bool allColumns) {
  choices_ = FillColumnPlotOptions(*source_, allColumns, xColumn_, dateTime_);
  FillAllButton->setVisible(choices_.OffersFillAll);
  // Filling the lists sends the same change signals as the user's actions, and the flag keeps the
  // handlers from redrawing halfway through.
  updating_ = true;
  XVars->clear();
  for (const std::string& name : choices_.Names) XVars->addItem(Q(name));
  // With no names, count - 1 is -1, below the lower bound, and std::clamp needs its bounds in
  // order; the inner max raises it to 0.
  XVars->setCurrentIndex(std::clamp(choices_.XChoice, 0, std::max(0, XVars->count() - 1)));
  OldVars->clear();
  for (const TPlotLineOption& option : choices_.Options) {
    auto* item = new QListWidgetItem(Q(option.Name), OldVars);
    // The "DateTime" entry stays visible but is not enabled, so its tick cannot be changed.
    item->setFlags(Qt::ItemIsUserCheckable | (option.Name == "DateTime" ? Qt::NoItemFlags : Qt::ItemIsEnabled));
    item->setCheckState(option.Plot ? Qt::Checked : Qt::Unchecked);
  }
  updating_ = false;
  FillOptionGrid();
  // Each column at its default width, or wider when its texts need it; edits keep the
  // widths the user gave.
  for (int col = 0; col < OptionGrid->columnCount(); ++col) {
    OptionGrid->resizeColumnToContents(col);
    // The larger of the two widths wins: a default of 60 with texts that need 85 gives 85.
    OptionGrid->setColumnWidth(col, std::max(optionWidths_[static_cast<std::size_t>(col)], OptionGrid->columnWidth(col)));
  }
}

// Rebuilds every cell from choices_, which holds the real values; the grid only displays them. Row
// n is always option n. The flag is cleared at the end, not restored, so a caller that still needs
// updating_ must raise it again afterwards.
void TfrmSGPlot::FillOptionGrid() {
  updating_ = true;
  OptionGrid->setRowCount(static_cast<int>(choices_.Options.size()));
  for (int row = 0; row < OptionGrid->rowCount(); ++row) {
    const TPlotLineOption& o = choices_.Options[static_cast<std::size_t>(row)];
    for (int col = 0; col < OptionGrid->columnCount(); ++col) {
      const std::string_view field = OptionField(col);
      auto* item = new QTableWidgetItem(Q(LineOptionFieldText(o, field)));
      // Names identify the row and cannot be edited, and neither can the plot mark of "DateTime",
      // which ToggleOption leaves alone too.
      if (field == "VariableName" || field == "FieldName" || (o.Name == "DateTime" && field == "PLVisible"))
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      if (field == "PLColor") {
        const QColor colour = Colour(o.Colour);
        item->setBackground(colour);
        item->setForeground(colour.lightness() < 128 ? Qt::white : Qt::black);
      }
      OptionGrid->setItem(row, col, item);
    }
  }
  updating_ = false;
}

void TfrmSGPlot::OptionCellChanged(int row, int col) {
  if (updating_ || row < 0 || row >= static_cast<int>(choices_.Options.size())) return;
  // The text is parsed into the option and the grid is then rebuilt, so the cell shows the value
  // as stored, not as typed. The chart waits for the next Replot.
  PutLineOptionField(choices_.Options[static_cast<std::size_t>(row)], OptionField(col),
                     OptionGrid->item(row, col)->text().toStdString());
  FillOptionGrid();
}

void TfrmSGPlot::OptionCellDoubleClicked(int row, int col) {
  if (row < 0 || row >= static_cast<int>(choices_.Options.size())) return;
  ToggleOption(choices_.Options[static_cast<std::size_t>(row)], OptionField(col), std::nullopt);
  FillOptionGrid();
}

// Returns the field behind a grid column, or an empty view when there is none, which matches no
// field in ToggleOption. The view points into optionFields_, so that list must not change while
// the view is in use.
std::string_view TfrmSGPlot::OptionField(int col) const {
  return col >= 0 && col < static_cast<int>(optionFields_.size()) ? std::string_view(optionFields_[static_cast<std::size_t>(col)])
                                                                   : std::string_view();
}

// Selected cells in the same row would list it several times, so the rows are sorted and made
// unique: cells in rows 2, 2 and 0 give 0 and 2. With nothing selected, all rows are meant.
// Copying and setting all values both rely on this.
std::vector<int> TfrmSGPlot::SelectedOptionRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : OptionGrid->selectionModel()->selectedIndexes()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty())
    for (int row = 0; row < static_cast<int>(choices_.Options.size()); ++row) rows.push_back(row);
  return rows;
}

std::string TfrmSGPlot::OptionsText() const {
  std::vector<TPlotLineOption> chosen;
  for (int row : SelectedOptionRows()) chosen.push_back(choices_.Options[static_cast<std::size_t>(row)]);
  return LineOptionsAsText(chosen);
}

// Returns false after showing the reason when the text cannot be used; the grid is refilled only
// on success.
bool TfrmSGPlot::PasteOptions(const std::string& text) {
  int applied = 0;
  std::string reason;
  if (!PasteLineOptions(choices_.Options, text, applied, reason)) {
    KyMessageDlg(UTF8ToWide(reason), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  FillOptionGrid();
  return true;
}

void TfrmSGPlot::SetAllOptions(int column, const std::string& text) {
  const std::vector<int> rows = SelectedOptionRows();
  if (rows.empty()) return;
  // The new plot state is taken from the first row once, before the loop, so all rows end up
  // alike: with the first on and the second off, both go off. Style and stairs still step from
  // each row's own value.
  const bool flipped = !choices_.Options[static_cast<std::size_t>(rows.front())].Plot;
  for (int row : rows) {
    TPlotLineOption& option = choices_.Options[static_cast<std::size_t>(row)];
    if (TrimBlank(text).empty())
      ToggleOption(option, OptionField(column), flipped);
    else
      PutLineOptionField(option, OptionField(column), text);
  }
  FillOptionGrid();
}

void TfrmSGPlot::PromptSetAll() {
  // Without a current cell the column is -1, and the first column is used instead.
  const int column = std::max(OptionGrid->currentColumn(), 0);
  const QString header = OptionGrid->horizontalHeaderItem(column)->text();
  const std::optional<std::string> answer =
      KyInputQuery(u"Set All Values To", (tr("Value of %1 (empty toggles)").arg(header)).toStdU16String(), "");
  // A cancelled prompt gives no answer and changes nothing, whereas an empty answer is a request
  // to toggle.
  if (answer) SetAllOptions(column, *answer);
}

// Finds windows whose owner is the widget or lies somewhere inside it. It compares the parent
// given at construction, not the present one, which embedding in a diagram can change.
std::vector<TfrmSGPlot*> TfrmSGPlot::WindowsOwnedBy(const QWidget& widget) {
  std::vector<TfrmSGPlot*> owned;
  for (TfrmSGPlot* window : OpenWindows())
    if (window->owner_ && (window->owner_ == &widget || widget.isAncestorOf(window->owner_))) owned.push_back(window);
  return owned;
}

// Having a diagram as parent is not enough: the window must also be in that diagram's managed list
// to count as embedded.
TOnelineWidget* TfrmSGPlot::EmbeddingOneline() const {
  auto* view = qobject_cast<TOnelineWidget*>(parentWidget());
  return view && view->ManagedWindows().Find(this) ? view : nullptr;
}

void TfrmSGPlot::EmbedOrRelease() {
  if (TOnelineWidget* host = EmbeddingOneline()) {
    // The position must be read before detaching, while it can still be worked out through the
    // diagram; the window then reappears at the same place on the screen.
    const QPoint onScreen = mapToGlobal(QPoint(0, 0));
    DetachManagedForm(host->ManagedWindows(), this);
    move(onScreen);
    show();
    return;
  }
  // The CurrentOneline hook decides when it is set, and otherwise the active case's diagram is
  // used. Without a diagram the window stays as it is.
  TOnelineWidget* view = CurrentOneline ? CurrentOneline() : ActiveCaseDiagramView();
  if (!view) return;
  AttachManagedForm(*view, view->Window(), view->ManagedWindows(), this);
  show();
}

void TfrmSGPlot::CopyChart() { CopyWidgetPicture(*view_); }

void TfrmSGPlot::PrintChart(QPrinter& printer) {
  QPainter painter(&printer);
  const QRect page = painter.viewport();
  // The picture starts a tenth in from the top left and takes seven tenths of each side: 600 by
  // 800 gives 420 by 560 at (60, 80). The pixmap is stretched to fill exactly that area.
  const QRect target(static_cast<int>(std::lround(0.1 * page.width())), static_cast<int>(std::lround(0.1 * page.height())),
                     static_cast<int>(std::lround(0.7 * page.width())), static_cast<int>(std::lround(0.7 * page.height())));
  const QPixmap picture = view_->grab();
  painter.drawPixmap(target, picture);
  painter.end();
  KyShowMessage(GetMsgText("SGPlotForm", "KYS_Msg_Theplothasbeensenttotheprinter"), false);
}

// The choice in the X list decides this, not the dateTime_ flag from construction, so it changes
// with the user's selection.
bool TfrmSGPlot::DateTimeX() const { return XVars->currentText() == "DateTime"; }

// Joins the date and time pickers into days: 1 January 1900 at 06:00 is two days after day zero
// plus a quarter, 2.25.
double TfrmSGPlot::PickedX(bool maximum) const {
  const QDate date = (maximum ? XMaxDate : XMinDate)->date();
  const QTime time = (maximum ? XMaxHour : XMinHour)->time();
  return static_cast<double>(kDayZero.daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

void TfrmSGPlot::ShowPickedX(bool maximum, double days) {
  // The old flag is put back at the end, not cleared, because ShowAxisValues and ApplyAutoWindow
  // call this while their own updates are still running.
  const bool was = updating_;
  updating_ = true;
  const QDateTime at = DaysToDateTime(days);
  (maximum ? XMaxDate : XMinDate)->setDate(at.date());
  (maximum ? XMaxHour : XMinHour)->setTime(at.time());
  updating_ = was;
}

// Sets the X range to end at the current maximum and to start where AutoWindowStart puts it for
// the chosen hours. It acts only with the box ticked and dates on the X axis, but it sets the
// enabled state of the hours box in either case.
void TfrmSGPlot::ApplyAutoWindow() {
  WindowHours->setEnabled(AutoWindow->isChecked());
  if (!AutoWindow->isChecked() || !DateTimeX()) return;
  const bool was = updating_;
  updating_ = true;
  // A maximum of 0 is taken as no date, so the extremes recorded by Replot are used first.
  if (XLimit(true) == 0) SetXRange(recordedXMin_, recordedXMax_);
  XMaxAuto->setChecked(true);
  // The end has to be put in the pickers first, because the start is computed from PickedX(true).
  // Auto stays on for the end and off for the start, so ApplyScales keeps the axis maximum but
  // takes the picked start.
  ShowPickedX(true, XLimit(true));
  XMinAuto->setChecked(false);
  ShowPickedX(false, AutoWindowStart(PickedX(true), WindowHours->value()));
  updating_ = was;
  scalesChanged_ = true;
  ApplyScales();
}

// Names and Columns run in parallel. The first match wins when a name occurs twice, and an unknown
// name gives 0.
int TfrmSGPlot::ColumnOfName(const std::string& name) const {
  for (std::size_t i = 0; i < choices_.Names.size(); ++i)
    if (choices_.Names[i] == name) return choices_.Columns[i];
  return 0;
}

void TfrmSGPlot::ScaleEdited(QLineEdit* edit, QCheckBox* automatic) {
  if (updating_) return;
  scalesChanged_ = true;
  updating_ = true;
  // A typed limit counts only while Auto is off, so typing switches it off. Blanks are removed as
  // well, turning "1 000" into "1000". The axes change later, when ApplyScales runs.
  automatic->setChecked(false);
  QString clean = edit->text().trimmed().remove(' ');
  edit->setText(clean);
  for (const QChar c : clean)
    if (!c.isDigit() && c != ',' && c != '-' && c != '.')
      KyMessageDlg(GetMsgText("SGPlotForm", "KYS_Msg_Scalemustbeanumber"), KyDlgConfirmation, KyBtnOK, 0, KyResultOK,
                   false);
  updating_ = false;
}

// Draws the chart anew from choices_: the old series go, the X axis is chosen, each ticked option
// becomes a line, and then titles, automatic limits and the user's scales follow. plotted_ is
// refilled on the way and serves both the limits and the text export.
void TfrmSGPlot::Replot() {
  FillOptionGrid();
  // series() returns a copy of the list, so removing inside the loop does not disturb it.
  // removeSeries hands ownership back, hence the delete.
  for (QAbstractSeries* series : chart_->series()) {
    chart_->removeSeries(series);
    delete series;
  }
  plotted_.clear();
  recordedXMin_ = recordedXMax_ = 0;
  const std::string xName = XVars->currentText().toStdString();
  const int xCol = ColumnOfName(xName);
  const bool dateTime = DateTimeX();
  // The axis must be swapped before it is fetched below, or the new lines would be attached to the
  // wrong one.
  UseXAxis(dateTime);
  QAbstractAxis* xAxis = chart_->axes(Qt::Horizontal).front();
  std::vector<const TPlotLineOption*> checked;
  for (const TPlotLineOption& o : choices_.Options)
    if (o.Plot) checked.push_back(&o);
  // The row count and the number of ticked options decide this. Fast mode ignores line width,
  // style and stairs.
  const bool fast = UsesFastMode(source_->RowCount(), static_cast<long long>(checked.size()));
  bool anyRange = false;
  std::vector<std::string> names;
  for (const TPlotLineOption* option : checked) {
    names.push_back(option->Name);
    TColumnSeries series = ColumnSeries(*source_, xCol, option->Column, fast);
    if (source_->RowCount() > 2) {
      // The first series sets the extremes outright; comparing with the initial 0 would pull the
      // range down to zero. They cover each ticked series, even one skipped below for having too
      // few points, and stand in when a date limit is 0.
      recordedXMin_ = anyRange ? std::min(recordedXMin_, series.XMin) : series.XMin;
      recordedXMax_ = anyRange ? std::max(recordedXMax_, series.XMax) : series.XMax;
      anyRange = true;
    }
    if (series.Points.size() < 2) {
      KyMessageDlg(UTF8ToWide(option->Name) + u" " + GetMsgText("SGPlotForm", "KYS_Msg_NotEnoughValidPointsForPlot"),
                   KyDlgConfirmation, KyBtnOK, 0, KyResultOK, false);
      continue;
    }
    auto* line = new QLineSeries;
    line->setName(Q(option->Name));
    QPen pen(Colour(option->Colour));
    if (!fast) {
      pen.setWidth(option->Width);
      pen.setStyle(PenStyle(option->Style));
    }
    line->setPen(pen);
    std::vector<TPlotPoint> points;
    // One corner is added between neighbouring points. For (1, 5) and (2, 8), stairs add (2, 5),
    // and inverted stairs add (1, 8).
    for (std::size_t i = 0; i < series.Points.size(); ++i) {
      const TPlotPoint& p = series.Points[i];
      if (!fast && option->Stairs != 0 && i > 0) {
        // Stairs hold the previous value up to the next point; inverted stairs rise first.
        const TPlotPoint& before = series.Points[i - 1];
        points.emplace_back(option->Stairs == 1 ? p.first : before.first, option->Stairs == 1 ? before.second : p.second);
      }
      points.push_back(p);
    }
    for (const TPlotPoint& p : points) line->append(dateTime ? DaysToAxis(p.first) : p.first, p.second);
    chart_->addSeries(line);
    line->attachAxis(xAxis);
    line->attachAxis(yAxis_);
    // The points are kept in data units and without the stair corners, so SaveAs writes the real
    // values. They are moved, so this has to come after the last use of series.Points.
    plotted_.emplace_back(option->Name, std::move(series.Points));
  }
  const TColumnPlotTitles titles = ColumnPlotTitles(names, xName, windowTitle().toStdString());
  chart_->setTitle(Q(titles.Chart));
  xAxis->setTitleText(Q(titles.X));
  yAxis_->setTitleText(Q(titles.Y));
  // Automatic extents from the points.
  double x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const auto& [name, points] : plotted_)
    for (const TPlotPoint& p : points) {
      x0 = std::min(x0, p.first);
      x1 = std::max(x1, p.first);
      y0 = std::min(y0, p.second);
      y1 = std::max(y1, p.second);
    }
  // With nothing plotted the start values would still be reversed, so the axes keep the range they
  // had.
  if (!plotted_.empty()) {
    // A single value is given a width of 1: if each X is 5, the axis runs from 5 to 6.
    SetXRange(x0, x1 > x0 ? x1 : x0 + 1);
    yAxis_->setRange(y0, y1 > y0 ? y1 : y0 + 1);
    ApplyAutoWindow();
  }
  // Limits set by the user must be applied before ShowAxisValues overwrites the boxes with the
  // automatic ones. If none were set, the boxes are filled first and ApplyScales then reads those
  // fresh values.
  if (scalesChanged_) {
    ApplyScales();
    ShowAxisValues();
  } else {
    ShowAxisValues();
    ApplyScales();
  }
}

// Copies the axis limits into the edit boxes, and into the pickers when X is a date. The flag is
// cleared at the end without regard to its earlier state, so this should not be called from within
// another guarded update.
void TfrmSGPlot::ShowAxisValues() {
  updating_ = true;
  auto show = [](QLineEdit* edit, double value) { edit->setText(Q(FormatRealWithDecimals(10, 3, value)).trimmed()); };
  const bool dateTime = DateTimeX();
  TimePanel->setVisible(dateTime);
  windowBox_->setVisible(dateTime);
  if (dateTime) {
    // A limit of 0 is no date: the axis takes the recorded extreme instead.
    SetXRange(XLimit(false) == 0 ? recordedXMin_ : XLimit(false), XLimit(true) == 0 ? recordedXMax_ : XLimit(true));
    ShowPickedX(true, XLimit(true));
    ShowPickedX(false, XLimit(false));
  }
  show(XMaxEdit, XLimit(true));
  show(XMinEdit, XLimit(false));
  show(YMaxEdit, yAxis_->max());
  show(YMinEdit, yAxis_->min());
  updating_ = false;
}

// Takes the X limits from the pickers for dates and from the edit boxes otherwise; for dates the X
// boxes only display the limits in days. ScaledLimits leaves a limit alone when its Auto box is
// ticked or its text is not a number.
void TfrmSGPlot::ApplyScales() {
  const bool dateTime = DateTimeX();
  const auto [xLow, xHigh] =
      ScaledLimits(XLimit(false), XLimit(true),
                   dateTime ? std::optional<double>(PickedX(true)) : ReadAxisNumber(XMaxEdit->text().toStdString()), XMaxAuto,
                   dateTime ? std::optional<double>(PickedX(false)) : ReadAxisNumber(XMinEdit->text().toStdString()), XMinAuto);
  SetXRange(xLow, xHigh);
  const auto [yLow, yHigh] = ScaledLimits(yAxis_->min(), yAxis_->max(), ReadAxisNumber(YMaxEdit->text().toStdString()),
                                          YMaxAuto, ReadAxisNumber(YMinEdit->text().toStdString()), YMinAuto);
  yAxis_->setRange(yLow, yHigh);
}

// Returns the name written, or an empty string when the user declined or writing failed. Pictures
// go through SaveWidgetPicture, and the text format is built here.
std::string TfrmSGPlot::SaveAs(const std::string& fileName, int format) {
  const std::string target = Extended(fileName, format);
  if (!OverwriteAgreed(target, "SGPlotForm")) return {};
  if (format != KyColumnPlotSaveText) return SaveWidgetPicture(*view_, target, format) ? target : std::string();
  std::string text;
  for (const auto& [series, points] : plotted_) {
    // Each series is a block: its name, a heading line with the X and Y names, one tab-separated
    // pair per line, and a blank line. Dates are written as day numbers.
    text += series + "\n" + XVars->currentText().toStdString() + "\t" + series + "\n";
    for (const TPlotPoint& p : points) text += FormatRealRoundTrip(p.first) + "\t" + FormatRealRoundTrip(p.second) + "\n";
    text += "\n";
  }
  std::string error;
  if (WriteFileSafely(target, text, error)) return target;
  KyShowMessage(UTF8ToWide(error), false);
  return {};
}

// Installs the function that opens a plot for a grid; until this has run, the hook does not lead
// to this window. A grid whose view is not a widget opens nothing.
void RegisterColumnPlotWindow() {
  KyColumnPlotOpener() = [](TKyStringGrid& grid) {
    auto* view = dynamic_cast<QWidget*>(grid.View());
    if (!view) return;
    const std::string caption = ColumnPlotCaption(grid.PasteID());
    // No pointer is kept, because the window deletes itself on closing or goes with the view that
    // is its parent.
    auto* window = new TfrmSGPlot(std::make_unique<TGridColumnPlotSource>(grid, grid.PlotsDateTime), Q(caption),
                                  grid.ColumnPlotXColumn, grid.PlotsDateTime, view);
    // A widget with a parent would otherwise be drawn inside the grid; the flag makes it a window
    // of its own.
    window->setWindowFlag(Qt::Window);
    // The options must be loaded before Replot can draw them, and the scale boxes are filled from
    // the axes Replot has set.
    window->FillOptions(TakesAllColumns(grid.ColCount()));
    window->Replot();
    window->ShowAxisValues();
    window->show();
  };
}

}  // namespace ky
