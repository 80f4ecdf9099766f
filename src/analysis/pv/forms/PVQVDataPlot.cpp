// The plot page of the PV and QV tools and their plot window (see PVQVDataPlot.h).
#include "analysis/pv/forms/PVQVDataPlot.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>
#include <filesystem>

#include "analysis/pv/forms/PVScenariosGrid.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "foundation/StringClass.h"
#include "ui/MessageSink.h"
#include "ui/forms/DiagramEmbedding.h"
#include "ui/forms/PictureFiles.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The ampersand goes first. Replaced last, it would escape the entities the other steps had just
// made, and "<" would end up as "&amp;lt;".
QString SvgEscape(QString text) {
  return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}

}  // namespace

// ---- The plot window ----

TKySingle2D2AxisPlotForm::TKySingle2D2AxisPlotForm(QWidget* owner, TKySeriesPlotterInfo* info)
    : TKyPlotForm(owner, info) {
  setWindowTitle("PV Plot");
  // Closing the window deletes it, so a pointer that PlotCommand returned must not be used after
  // the user has closed the plot.
  setAttribute(Qt::WA_DeleteOnClose, true);
  chart_ = new QChart;
  chart_->setBackgroundBrush(Qt::white);
  chart_->legend()->setAlignment(Qt::AlignBottom);
  view_ = new QChartView(chart_, this);
  view_->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  menu_ = new QMenu(this);
  connect(menu_->addAction("&Save ..."), &QAction::triggered, this, [this] { SaveCommand(); });
  connect(menu_->addAction("Copy"), &QAction::triggered, this, [this] { CopyToClipboard(); });
  menu_->addSeparator();
  connect(menu_->addAction("&Print"), &QAction::triggered, this, [this] { Print(); });
  connect(menu_->addAction("Printe&r Setup ..."), &QAction::triggered, this, [this] {
    QPrinter printer;
    QPageSetupDialog(&printer, this).exec();
  });
  embed_ = menu_->addAction(EmbedCaption());
  connect(embed_, &QAction::triggered, this, [this] { EmbedOrRelease(); });
  // The form can be embedded or released between two openings of the menu, so the caption is
  // worked out again each time the menu opens.
  connect(menu_, &QMenu::aboutToShow, this, [this] { embed_->setText(EmbedCaption()); });
  menu_->addSeparator();
  connect(menu_->addAction("&Close"), &QAction::triggered, this, [this] { close(); });
  // The right-click position arrives in the view's coordinates, and popup wants screen
  // coordinates, hence the mapping in the handler.
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(view_->mapToGlobal(at)); });
}

QString TKySingle2D2AxisPlotForm::EmbedCaption() const {
  return QString::fromStdU16String(
      GetMsgText("PVPlotForm", EmbeddingDiagram(*this) ? "KYS_Cap_Release" : "KYS_Cap_Embed"));
}

// True when the form was embedded or released, false when nothing happened.
bool TKySingle2D2AxisPlotForm::EmbedOrRelease() { return EmbedOrReleaseForm(*this) != TKyEmbedResult::Nothing; }

// The size is set on each show event, after the base class has handled it, so a size given to the
// window before it is shown does not last.
void TKySingle2D2AxisPlotForm::showEvent(QShowEvent* event) {
  TKyPlotForm::showEvent(event);
  resize(400, 300);
}

// The drawing is rebuilt from the series data at a fixed 640 by 480, not taken from the view, so
// the window's size has no effect on it. Without plot info it is still a complete document, with
// an empty frame and no captions.
QString TKySingle2D2AxisPlotForm::SvgText() const {
  const int w = 640;
  const int h = 480;
  const int left = 70;
  const int right = 20;
  const int top = 40;
  const int bottom = 60;
  // These limits stay in force when there are no points and give the scaling below a range of 1 to
  // work with.
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  bool any = false;
  const auto lines = Info() ? Info()->ChartSeries() : std::vector<TKyChartLine>{};
  for (const TKyChartLine& line : lines)
    for (const TKyChartPoint& p : line.Points) {
      // The first point sets all four limits. Starting from 0 and 1 instead would stretch the
      // axes: X values of 5 to 9 must give the range 5 to 9, not 0 to 9.
      if (!any) {
        x0 = x1 = p.X;
        y0 = y1 = p.Y;
        any = true;
      }
      x0 = std::min<double>(x0, p.X);
      x1 = std::max<double>(x1, p.X);
      y0 = std::min<double>(y0, p.Y);
      y1 = std::max<double>(y1, p.Y);
    }
  // A single point or a flat line has no extent, and the scaling would divide by zero. A line with
  // every Y at 1.02 gets the range 1.02 to 2.02 and lies on the lower edge of the frame.
  if (x1 <= x0) x1 = x0 + 1;
  if (y1 <= y0) y1 = y0 + 1;
  // The frame is 640 - 70 - 20 = 550 wide, so x0 lands at 70 and x1 at 620.
  const auto px = [&](double x) { return left + (x - x0) / (x1 - x0) * (w - left - right); };
  // SVG counts Y downwards, so the value is subtracted from the lower edge: y0 lands at 480 - 60 =
  // 420 and y1 at 420 - 380 = 40.
  const auto py = [&](double y) { return h - bottom - (y - y0) / (y1 - y0) * (h - top - bottom); };
  QString svg;
  QTextStream out(&svg);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << (w - left - right) << "\" height=\""
      << (h - top - bottom) << "\" fill=\"none\" stroke=\"black\"/>\n";
  if (Info()) {
    out << "<text x=\"" << w / 2 << "\" y=\"24\" text-anchor=\"middle\">" << SvgEscape(Q(Info()->PlotName()))
        << "</text>\n";
    out << "<text x=\"" << w / 2 << "\" y=\"" << (h - 20) << "\" text-anchor=\"middle\">"
        << SvgEscape(Q(Info()->XCaption())) << "</text>\n";
    out << "<text x=\"16\" y=\"" << h / 2 << "\" transform=\"rotate(-90 16 " << h / 2
        << ")\" text-anchor=\"middle\">" << SvgEscape(Q(Info()->YCaption())) << "</text>\n";
  }
  int n = 0;
  for (const TKyChartLine& line : lines) {
    // A line without a colour of its own takes the palette entry for its position. The count n
    // also advances for lines that have a colour, so the others keep their entry whichever lines
    // are coloured.
    const TKyColor c = line.Color.value_or(SeriesPaletteColor(n));
    // Red sits in the low byte, while SVG wants it first. The value 0x00A0FF gives "#ffa000". The
    // zero padding keeps two digits for each part, without which small values would shorten the
    // code.
    const QString colour = QString("#%1%2%3")
                               .arg(c & 0xFFu, 2, 16, QChar('0'))
                               .arg((c >> 8) & 0xFFu, 2, 16, QChar('0'))
                               .arg((c >> 16) & 0xFFu, 2, 16, QChar('0'));
    out << "<polyline fill=\"none\" stroke=\"" << colour << "\" points=\"";
    // QString::number writes a decimal point whatever the user's locale is. A decimal comma would
    // be read as the separator between X and Y.
    for (const TKyChartPoint& p : line.Points)
      out << QString::number(px(p.X), 'f', 2) << ',' << QString::number(py(p.Y), 'f', 2) << ' ';
    out << "\"><title>" << SvgEscape(Q(line.Title)) << "</title></polyline>\n";
    ++n;
  }
  out << "</svg>\n";
  return svg;
}

// The index counts from 1 in the order of SaveCommand's name filters: PNG, SVG, JPG, text. The
// result is false when the user refuses to overwrite or the index is none of these.
bool TKySingle2D2AxisPlotForm::SaveToFile(const QString& fileName, int filterIndex) {
  std::error_code ec;
  // With the error code argument, a failed lookup does not throw; it counts as "no such file".
  if (std::filesystem::exists(std::filesystem::path(fileName.toStdString()), ec)) {
    const std::u16string text = GetMsgText("PVPlotForm", "KYS_Msg_FilealreadyexistsOverwrite:1") +
                                fileName.toStdU16String() +
                                GetMsgText("PVPlotForm", "KYS_Msg_FilealreadyexistsOverwrite:2");
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return false;
  }
  const std::string name = fileName.toStdString();
  std::string error;
  switch (filterIndex) {
    // The picture is a grab of the view, so it has the size and look the plot has on the screen at
    // this moment.
    case 1: return PictureWritten(WriteImageFile(name, view_->grab().toImage(), "PNG", -1, error), name, error);
    case 2: {
      // The bytes stay in a local variable because the string_view passed on does not own them;
      // they must live until the write is over.
      const QByteArray svg = SvgText().toUtf8();
      return PictureWritten(
          WriteFileSafely(name, std::string_view(svg.constData(), static_cast<std::size_t>(svg.size())), error), name,
          error);
    }
    case 3: {
      // JPEG has no transparency, so the image is reduced to plain 24-bit colour first.
      const QImage image = view_->grab().toImage().convertToFormat(QImage::Format_RGB888);
      return PictureWritten(WriteImageFile(name, image, "JPG", 100, error), name, error);
    }
    case 4: return SaveToTextFile(fileName);
    default: return false;
  }
}

void TKySingle2D2AxisPlotForm::SaveCommand() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({"PNG image (*.png)", "SVG drawing (*.svg)", "Jpeg (*.jpg)", "Text File (*.txt)"});
  // The overwrite question is ours.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The position in the filter list plus one is the case number in SaveToFile, so the two orders
  // must change together. A filter that is not found gives -1 + 1 = 0, which SaveToFile turns
  // down.
  const int filter = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
  SaveToFile(dialog.selectedFiles().front(), filter);
}

void TKySingle2D2AxisPlotForm::CopyToClipboard() { QApplication::clipboard()->setPixmap(view_->grab()); }

// No print dialog appears: a newly made QPrinter is used with its default settings. When the
// painter cannot start on it, nothing is drawn and no message is shown.
void TKySingle2D2AxisPlotForm::Print() {
  QPrinter printer;
  QPainter painter;
  if (painter.begin(&printer)) {
    const QRect page = painter.viewport();
    // The target starts a tenth of the page in from the left and top and covers seven tenths of
    // each side: a page 5000 units wide gives a left edge of 500 and a width of 3500. By default
    // render keeps the aspect ratio, so the chart may fill less than that.
    const QRect target(static_cast<int>(std::lround(page.width() * 0.1)), static_cast<int>(std::lround(page.height() * 0.1)),
                       static_cast<int>(std::lround(page.width() * 0.7)), static_cast<int>(std::lround(page.height() * 0.7)));
    view_->render(&painter, target);
    // Ending the painter completes the print job, so this comes before the message that says it
    // was sent.
    painter.end();
    KyShowMessage(GetMsgText("PVPlotForm", "KYS_Msg_Theplothasbeensenttotheprinter"), false);
  }
}

// ---- The quantity grid ----

const TKyObjectClass& TPVPlotQuantityRecord::StaticClass() {
  // The class description is built once, on the first call, and then shared by all records of this
  // type.
  static const TNamedObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TPVPlotQuantityRecord";
        spec.Fields.push_back(ElementFieldRow(871, TKyFieldValueType::Text, 0, KyAuthorityNever));
        TKyFieldDef plot = ElementFieldRow(928, TKyFieldValueType::Boolean, 0, 0);
        // The record keeps no flag of its own. Both accessors go to the selection, so a tick
        // survives when the rows are thrown away and built again.
        plot.GetBoolean = [](const TKyObject& o, int) {
          const auto& r = static_cast<const TPVPlotQuantityRecord&>(o);
          return r.Selection().IsSelected(r.Element());
        };
        plot.SetBoolean = [](TKyObject& o, int, bool on) {
          auto& r = static_cast<TPVPlotQuantityRecord&>(o);
          r.Selection().Select(r.Element(), on);
        };
        spec.Fields.push_back(plot);
        return spec;
      }(),
      "PVPlotQuantity", u"Monitored Quantity", u"PVQV");
  return cls;
}

const TKyObjectClass& TPVPlotQuantityRecord::Class() const { return StaticClass(); }

std::string TPVPlotQuantityRecord::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                  std::uint8_t decimals, int reserved) const {
  if (fieldType == 871 && location == 0) return PVMonitoredElementText(element_);
  // "NO " is padded to the three characters of "YES".
  if (fieldType == 928 && location == 0) return selection_.IsSelected(element_) ? "YES" : "NO ";
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

TKyPVPlotQuantitySelectionGrid::TKyPVPlotQuantitySelectionGrid(TPowerSystem* ps, TPVPlotSelection& selection)
    : TKyStringGridPS(75, nullptr, &TPVPlotQuantityRecord::StaticClass(), ps), selection_(selection) {}

// The grid keeps the pointer without owning the set, so it has to be given null before the set
// goes away, as ClearAll does. A field of 0 gives an empty grid.
void TKyPVPlotQuantitySelectionGrid::SetList(const TKyPVResultListContainerSet* set, std::uint16_t field) {
  set_ = set;
  field_ = field;
  RefreshDisplay();
}

void TKyPVPlotQuantitySelectionGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  // With the 75 passed to the base class, the widths come to 206 (from 206.25) and, for the next
  // column, 38 (37.5 rounded away from zero).
  layout.AddColumn(871, 0, false, static_cast<int>(std::lround(75 * 2.75)), 2, 8);
  layout.AddColumn(928, 0, false, static_cast<int>(std::lround(75 * 0.5)), 2, 8);
}

void TKyPVPlotQuantitySelectionGrid::SetLocalMenuOptions() {
  // The base class sets up its menu first, so that the choices below have the last word.
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Paste"}, true);
  ShowLocalMenuItems({"KYS_PMI_ShowDialog", "KYS_PMI_Insert", "KYS_PMI_Delete"}, false);
}

// The rows_ vector owns the records and the caller gets plain pointers. Each call destroys the
// previous records, so pointers from an earlier call must not be kept.
std::vector<TKyObject*> TKyPVPlotQuantitySelectionGrid::SourceRecords() {
  rows_.clear();
  std::vector<TKyObject*> records;
  if (!set_ || field_ == 0) return records;
  for (const TPVMonitoredElement& e : set_->MonitoredElements()) {
    // The transfer quantities have no elements to choose.
    if (e.Field != field_ || !e.Element) continue;
    rows_.push_back(std::make_unique<TPVPlotQuantityRecord>(e, selection_));
    records.push_back(rows_.back().get());
  }
  return records;
}

// ---- The plot page ----

TfrmPVQVDataPlot::TfrmPVQVDataPlot(int toolKind, TKyPVResultListContainerSet* set, QWidget* parent, TPowerSystem* ps)
    : TRootDialogNonKyForm(parent, Qt::Widget), toolKind_(toolKind), set_(set) {
  IsSubDialog = true;
  DoNotSavePlacement = true;
  auto* layout = new QHBoxLayout(this);
  auto* west = new QVBoxLayout;
  auto* scenarioBox = new QGroupBox("For these scenarios ...", this);
  auto* scenarioLayout = new QVBoxLayout(scenarioBox);
  alwaysBase_ = new QCheckBox("Always include base case", scenarioBox);
  scenarios_ = std::make_unique<TKyPVScenariosGrid>(
      ps, set, toolKind == 6 ? KyQVScenariosPlotSelection : KyPVScenariosPlotSelection, 75);
  scenarios_->AfterConstruction();
  scenariosView_ = new TKyStringGridView(*scenarios_, scenarioBox);
  scenarioLayout->addWidget(alwaysBase_);
  scenarioLayout->addWidget(scenariosView_);
  west->addWidget(scenarioBox);
  auto* axes = new QGridLayout;
  axes->addWidget(new QLabel("Vertical axis value type", this), 0, 0);
  vertical_ = new QComboBox(this);
  axes->addWidget(vertical_, 0, 1);
  axes->addWidget(new QLabel("Horizontal axis value", this), 1, 0);
  horizontal_ = new QComboBox(this);
  axes->addWidget(horizontal_, 1, 1);
  preCtg_ = new QCheckBox("Pre-contingency", this);
  axes->addWidget(preCtg_, 2, 1);
  axes->addWidget(new QLabel("Plot title", this), 3, 0);
  title_ = new QLineEdit(this);
  axes->addWidget(title_, 3, 1);
  west->addLayout(axes);
  auto* buttons = new QHBoxLayout;
  auto* plot = new QPushButton("Plot", this);
  auto* clear = new QPushButton("Clear", this);
  buttons->addStretch();
  buttons->addWidget(clear);
  buttons->addWidget(plot);
  west->addLayout(buttons);
  layout->addLayout(west);
  auto* valuesBox = new QGroupBox("Plot values for these elements ...", this);
  auto* valuesLayout = new QVBoxLayout(valuesBox);
  quantities_ = std::make_unique<TKyPVPlotQuantitySelectionGrid>(ps, selection_);
  quantities_->AfterConstruction();
  quantitiesView_ = new TKyStringGridView(*quantities_, valuesBox);
  valuesLayout->addWidget(quantitiesView_);
  layout->addWidget(valuesBox);
  // The hidden boxes start unchecked and cannot be clicked, so PlotCommand can read them for this
  // tool kind too and finds both off.
  if (toolKind_ == 6) {
    alwaysBase_->setVisible(false);
    preCtg_->setVisible(false);
  }
  connect(plot, &QPushButton::clicked, this, [this] { PlotCommand(); });
  connect(clear, &QPushButton::clicked, this, [this] { ClearCommand(); });
  connect(vertical_, &QComboBox::currentIndexChanged, this, [this] { RefreshQuantityGrid(); });
  // This comes last because it fills the combo boxes and both grids, which must exist by then. The
  // set is already stored, so the selection is not cleared here.
  SetResultSet(set);
}

TfrmPVQVDataPlot::~TfrmPVQVDataPlot() {
  // The plots go first, while plots_ and the rest of the page still exist.
  ClosePlots();
  // The views go before the grids they show.
  delete scenariosView_;
  // Deleting a child widget takes it out of its parent, so Qt does not delete either view a second
  // time.
  delete quantitiesView_;
}

// The horizontal combo box is filled from this list in this order, and PlotCommand uses the box's
// index to pick from it again. Filtering or sorting in one place only would plot the wrong
// quantity.
std::vector<TPVMonitoredElement> TfrmPVQVDataPlot::HorizontalChoices() const {
  return set_ ? set_->MonitoredElements() : std::vector<TPVMonitoredElement>{};
}

void TfrmPVQVDataPlot::SetResultSet(TKyPVResultListContainerSet* set) {
  // The selection names elements of the old set, so it is dropped for a different one. Passing the
  // same set again reloads the lists and keeps the ticks.
  if (set != set_) selection_.Clear();
  set_ = set;
  {
    // Clearing and filling the box would emit index changes and refresh the quantity grid with
    // half-built lists. The block ends with this scope, and one explicit refresh follows.
    const QSignalBlocker block(vertical_);
    vertical_->clear();
    horizontal_->clear();
    if (set_) {
      // The field number travels as item data, from which RefreshQuantityGrid and PlotCommand read
      // it back.
      for (const TPVFieldTypeItem& item : PVMonitoredFieldTypeList(*set_)) vertical_->addItem(Q(item.Text), item.Field);
      for (const TPVMonitoredElement& e : HorizontalChoices()) horizontal_->addItem(Q(PVMonitoredElementText(e)));
    }
    // Qt selects the first item added to an empty box. Going back to -1 makes the user choose, and
    // PlotCommand insists on it.
    vertical_->setCurrentIndex(-1);
    horizontal_->setCurrentIndex(-1);
  }
  RefreshScenarios();
  RefreshQuantityGrid();
}

void TfrmPVQVDataPlot::RefreshScenarios() { scenarios_->SetResultSet(set_); }

void TfrmPVQVDataPlot::RefreshQuantityGrid() {
  const std::uint16_t field =
      set_ && vertical_->currentIndex() >= 0 ? static_cast<std::uint16_t>(vertical_->currentData().toInt()) : 0;
  quantities_->SetList(set_, field);
}

// Unlike ClearCommand, this also lets go of the result set, so PlotCommand refuses until
// SetResultSet supplies one. Plot windows already open stay open.
void TfrmPVQVDataPlot::ClearAll() {
  selection_.Clear();
  set_ = nullptr;
  {
    const QSignalBlocker block(vertical_);
    vertical_->clear();
    horizontal_->clear();
  }
  quantities_->SetList(nullptr, 0);
  scenarios_->SetResultSet(nullptr);
}

// Returns null when a choice is missing or no series could be built. With show false the window is
// made but not shown.
TKySingle2D2AxisPlotForm* TfrmPVQVDataPlot::PlotCommand(bool show) {
  if (!set_ || vertical_->currentIndex() < 0 || horizontal_->currentIndex() < 0) {
    KyShowMessage(GetMsgText("PVPlotSelectionForm", "KYS_Msg_Youmustchoosebothanindependentaxisvalue"), false);
    return nullptr;
  }
  // The mark is set on the base case itself and remains after the plot, just as if the user had
  // ticked it.
  if (alwaysBase_->isChecked())
    if (TKyPVResultListContainer* base = set_->BaseCase()) base->SetPlot(true);
  const auto field = static_cast<std::uint16_t>(vertical_->currentData().toInt());
  const std::vector<TPVMonitoredElement> xs = HorizontalChoices();
  const TPVMonitoredElement& x = xs[static_cast<std::size_t>(horizontal_->currentIndex())];
  const std::optional<TPVPlotDescription> d =
      PVBuildPlotSeries(*set_, selection_, title_->text().toStdString(), x, preCtg_->isChecked(), field);
  // Refreshed before the result is tested, so the base case's mark shows in the grid even when
  // there is nothing to plot.
  RefreshScenarios();
  if (!d) return nullptr;
  auto* info = new TKySeriesPlotterInfo(d->Title, false, -1, &plots_, d->YText, d->XText);
  for (const TPVPlotSeries& s : d->Series) {
    TKyPlotSeries* series = info->AddSeries(std::make_unique<TKyPlotSeries>(s.Name, "x", "y", 0));
    // The points are copied as floats, so the plot does not read the result set again for them.
    for (const TPVPlotPoint& p : s.Points) series->Append({static_cast<float>(p.X), static_cast<float>(p.Y)});
  }
  info->CreateChartSeriesAll();
  info->FillChartSeries(1);
  // The explicit this-> is needed because the new variable named window already hides the method
  // of that name within its own initializer.
  auto* window = new TKySingle2D2AxisPlotForm(this->window(), info);
  if (show) info->ShowPlot(1, false);
  return window;
}

// Setting the index to -1 emits a change only when something was chosen, so the quantity grid is
// refreshed explicitly at the end. The result set stays, ready for a new choice.
void TfrmPVQVDataPlot::ClearCommand() {
  title_->clear();
  if (set_) PVClearPlotSelections(*set_, selection_);
  selection_.Clear();
  vertical_->setCurrentIndex(-1);
  horizontal_->setCurrentIndex(-1);
  RefreshScenarios();
  RefreshQuantityGrid();
}

// The loop relies on each deleted item leaving plots_ by itself; otherwise the count would never
// reach zero. The count is read anew on each pass.
void TfrmPVQVDataPlot::ClosePlots() {
  while (plots_.Count() > 0) delete plots_.Items(plots_.Count() - 1);
}

}  // namespace ky
