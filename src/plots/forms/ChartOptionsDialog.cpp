/*
 * Edits the settings of one sub-plot through a tabbed dialog and passes them on to the chart that
 * shows it. One set of axis controls serves every axis, and one set of series controls serves
 * every series. The Show methods copy a chosen object into the controls and the Store methods copy
 * the controls back, so a selection change stores the old object before it shows the new one.
 * Apply stores whatever is still in the controls, pushes the sub-plot to the chart, sets the
 * legend, and reads the chart back into the sub-plot. The chart and its sub-plot are held by
 * reference and must outlive the dialog.
 */
#include "plots/forms/ChartOptionsDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLegend>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cfloat>

#include "plots/PlotFieldTexts.h"
#include "plots/PlotList.h"
#include "plots/forms/PlotCharts.h"

namespace ky {

namespace {

// The values have gaps, so a combo index is not a symbol value: index 4 holds 7. Each value
// therefore travels as the combo item's data.
constexpr int kSymbolValues[] = {0, 1, 2, 3, 7, 8, 10, 11, 12};

QDoubleSpinBox* RealBox(QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  // The axis keeps its numbers as float, so this range keeps the narrowing casts in StoreAxis from
  // overflowing. Without it the spin box would hold to Qt's default range of 0 to 99.99.
  box->setRange(-FLT_MAX, FLT_MAX);
  box->setDecimals(6);
  return box;
}

QSpinBox* IntBox(QWidget* parent, int lo, int hi) {
  auto* box = new QSpinBox(parent);
  box->setRange(lo, hi);
  return box;
}

// The button itself stores the colour, in the dynamic property "kyColor"; its text and background
// are only for display. ButtonColor reads the property back, so a colour must be set through here
// to be stored later.
void SetButtonColor(QPushButton* button, std::int32_t value) {
  button->setProperty("kyColor", value);
  const QColor c = KyColorFromValue(value);
  button->setText(c.name());
  // The text colour follows the lightness to stay readable: black, with lightness 0, gets white
  // text, and white, with 255, gets black text.
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                            .arg(c.name(), c.lightness() < 128 ? "white" : "black"));
}

// A button that was never given a colour yields 0, because a missing property converts to 0.
std::int32_t ButtonColor(QPushButton* button) { return button->property("kyColor").toInt(); }

QPushButton* ColorButton(QWidget* parent) {
  auto* button = new QPushButton(parent);
  // With the button as context object, the connection ends together with the button, so the
  // captured pointer is not used after it is gone.
  QObject::connect(button, &QPushButton::clicked, button, [button] {
    const QColor c = QColorDialog::getColor(KyColorFromValue(ButtonColor(button)), button);
    // A cancelled colour dialog returns an invalid colour, and the button then keeps the one it
    // had.
    if (c.isValid()) SetButtonColor(button, KyValueFromColor(c));
  });
  return button;
}

// Adds the three rows of one header to a form shared by title and footer. For "title" the labels
// read "Show the title" and "Title text:", the second with its first letter raised. The caller
// keeps the returned pointers, while the page owns the widgets.
TKyChartOptionsDialog::THeaderControls HeaderPage(QFormLayout* form, QWidget* page, const QString& what) {
  TKyChartOptionsDialog::THeaderControls c{};
  c.Visible = new QCheckBox(QStringLiteral("Show the %1").arg(what), page);
  c.Text = new QLineEdit(page);
  // The spin box clamps what it is given, so a stored font size of 0 shows as 1.
  c.Size = IntBox(page, 1, 200);
  form->addRow(c.Visible);
  form->addRow(QStringLiteral("%1 text:").arg(what.left(1).toUpper() + what.mid(1)), c.Text);
  form->addRow(QStringLiteral("Font size:"), c.Size);
  return c;
}

void ShowHeader(const TKyChartOptionsDialog::THeaderControls& c, const TKyPlotHeader& h) {
  c.Visible->setChecked(h.Visible);
  c.Text->setText(QString::fromStdString(h.Text));
  c.Size->setValue(h.FontSize);
}

void StoreHeader(const TKyChartOptionsDialog::THeaderControls& c, TKyPlotHeader& h) {
  h.Visible = c.Visible->isChecked();
  // Blanks at both ends are dropped, so a text of spaces alone is stored as empty.
  h.Text = c.Text->text().trimmed().toStdString();
  h.FontSize = c.Size->value();
}

}  // namespace

// The chart must have a sub-plot, since its pointer is dereferenced at once. Controls are created
// first, the two selection combos are connected after that, and the first axis and series are
// shown last.
TKyChartOptionsDialog::TKyChartOptionsDialog(TKyChart& chart, int page, QWidget* parent)
    : QDialog(parent ? parent : &chart), chart_(chart), sub_(*chart.SubPlot()) {
  setWindowTitle(QStringLiteral("Chart Options"));
  setObjectName("chartOptionsDialog");
  // Start from what the chart shows (legend clicks, zoom-free settings).
  KyReadSubPlotFromChart(sub_, chart_);
  pages_ = new QTabWidget(this);

  // Axes
  auto* axisPage = new QWidget(pages_);
  auto* axisForm = new QFormLayout(axisPage);
  TAxisControls& a = AxisPage;
  a.Axis = new QComboBox(axisPage);
  a.Axis->addItem(QStringLiteral("Horizontal axis"));
  // Item 0 is the horizontal axis and item n is axis group n - 1, the mapping AxisAt relies on.
  // The label shows the group's own number, which plays no part in the lookup.
  for (const auto& g : sub_.AxisGroups()) a.Axis->addItem(QStringLiteral("Vertical axis %1").arg(g->Number));
  axisForm->addRow(QStringLiteral("Axis:"), a.Axis);
  a.Visible = new QCheckBox(QStringLiteral("Visible"), axisPage);
  a.Inverted = new QCheckBox(QStringLiteral("Inverted"), axisPage);
  a.Logarithmic = new QCheckBox(QStringLiteral("Logarithmic"), axisPage);
  for (QCheckBox* box : {a.Visible, a.Inverted, a.Logarithmic}) axisForm->addRow(box);
  a.AutoMinimum = new QCheckBox(QStringLiteral("Automatic minimum"), axisPage);
  a.Minimum = RealBox(axisPage);
  a.MinimumRound = new QCheckBox(QStringLiteral("Round the minimum"), axisPage);
  a.AutoMaximum = new QCheckBox(QStringLiteral("Automatic maximum"), axisPage);
  a.Maximum = RealBox(axisPage);
  a.MaximumRound = new QCheckBox(QStringLiteral("Round the maximum"), axisPage);
  a.Increment = RealBox(axisPage);
  // Zero stands for an automatic increment, so negative values from RealBox's range are shut out.
  a.Increment->setMinimum(0);
  axisForm->addRow(a.AutoMinimum);
  axisForm->addRow(QStringLiteral("Minimum:"), a.Minimum);
  axisForm->addRow(a.MinimumRound);
  axisForm->addRow(a.AutoMaximum);
  axisForm->addRow(QStringLiteral("Maximum:"), a.Maximum);
  axisForm->addRow(a.MaximumRound);
  axisForm->addRow(QStringLiteral("Increment (0 automatic):"), a.Increment);
  a.CaptionVisible = new QCheckBox(QStringLiteral("Show the caption"), axisPage);
  a.CaptionText = new QLineEdit(axisPage);
  a.CaptionSize = IntBox(axisPage, 1, 200);
  axisForm->addRow(a.CaptionVisible);
  axisForm->addRow(QStringLiteral("Caption:"), a.CaptionText);
  axisForm->addRow(QStringLiteral("Caption font size:"), a.CaptionSize);
  // A limit can be typed only while its automatic box is off. The signal comes only when the tick
  // changes, which is why ShowAxis sets the enabled state itself as well.
  QObject::connect(a.AutoMinimum, &QCheckBox::toggled, a.Minimum, [this](bool on) {
    AxisPage.Minimum->setEnabled(!on);
  });
  QObject::connect(a.AutoMaximum, &QCheckBox::toggled, a.Maximum, [this](bool on) {
    AxisPage.Maximum->setEnabled(!on);
  });
  pages_->addTab(axisPage, QStringLiteral("Axes"));

  // Titles
  auto* titlePage = new QWidget(pages_);
  auto* titleForm = new QFormLayout(titlePage);
  TitlePage = HeaderPage(titleForm, titlePage, QStringLiteral("title"));
  FooterPage = HeaderPage(titleForm, titlePage, QStringLiteral("footer"));
  ShowHeader(TitlePage, sub_.Title);
  ShowHeader(FooterPage, sub_.Footer);
  pages_->addTab(titlePage, QStringLiteral("Titles"));

  // Legend
  auto* legendPage = new QWidget(pages_);
  auto* legendForm = new QFormLayout(legendPage);
  LegendVisible = new QCheckBox(QStringLiteral("Show the legend"), legendPage);
  LegendVisible->setChecked(chart_.Chart()->legend()->isVisible());
  LegendSide = new QComboBox(legendPage);
  LegendSide->addItems({QStringLiteral("Bottom"), QStringLiteral("Top"), QStringLiteral("Left"), QStringLiteral("Right")});
  const Qt::Alignment side = chart_.Chart()->legend()->alignment();
  // The index must match the order of the items above and of the sides table in Apply. An
  // alignment other than top, left or right shows as Bottom.
  LegendSide->setCurrentIndex(side == Qt::AlignTop ? 1 : side == Qt::AlignLeft ? 2 : side == Qt::AlignRight ? 3 : 0);
  legendForm->addRow(LegendVisible);
  legendForm->addRow(QStringLiteral("Position:"), LegendSide);
  pages_->addTab(legendPage, QStringLiteral("Legend"));

  // Panel
  auto* panelPage = new QWidget(pages_);
  auto* panelForm = new QFormLayout(panelPage);
  Background = ColorButton(panelPage);
  // ColorButton returns a button without a colour, so it has to be given one before Apply reads
  // it.
  SetButtonColor(Background, sub_.BackgroundColor);
  panelForm->addRow(QStringLiteral("Background colour:"), Background);
  pages_->addTab(panelPage, QStringLiteral("Panel"));

  // Series
  auto* seriesPage = new QWidget(pages_);
  auto* seriesForm = new QFormLayout(seriesPage);
  TSeriesControls& s = SeriesPage;
  s.Series = new QComboBox(seriesPage);
  for (const auto& g : sub_.AxisGroups())
    for (const auto& ps : g->Series()) {
      // The pointer and the combo item are added in the same pass, so a combo index is also an
      // index into series_. The axis groups keep ownership, and their series must stay alive while
      // the dialog is open.
      series_.push_back(ps.get());
      s.Series->addItem(QString::fromStdString(ps->GetChartTitle()));
    }
  seriesForm->addRow(QStringLiteral("Series:"), s.Series);
  s.Visible = new QCheckBox(QStringLiteral("Visible"), seriesPage);
  seriesForm->addRow(s.Visible);
  s.Color = ColorButton(seriesPage);
  seriesForm->addRow(QStringLiteral("Colour:"), s.Color);
  s.Dash = new QComboBox(seriesPage);
  // Dash styles run from 0 to 4 without gaps, so here the combo index is the stored value.
  for (int v = 0; v <= 4; ++v) s.Dash->addItem(QString::fromStdString(KyPlotSettingText(TKyPlotSetting::DashStyle, v)));
  seriesForm->addRow(QStringLiteral("Line style:"), s.Dash);
  s.Thickness = IntBox(seriesPage, 1, 50);
  seriesForm->addRow(QStringLiteral("Line width:"), s.Thickness);
  s.Stairs = new QComboBox(seriesPage);
  // The index is the stored value: 0 none, 1 stairs, 2 inverted stairs.
  s.Stairs->addItems({QStringLiteral("None"), QStringLiteral("Stairs"), QStringLiteral("Inverted stairs")});
  seriesForm->addRow(QStringLiteral("Stairs:"), s.Stairs);
  s.Symbol = new QComboBox(seriesPage);
  for (int v : kSymbolValues) s.Symbol->addItem(QString::fromStdString(KyPlotSettingText(TKyPlotSetting::SymbolType, v)), v);
  seriesForm->addRow(QStringLiteral("Symbol:"), s.Symbol);
  s.SymbolWidth = IntBox(seriesPage, 1, 64);
  s.SymbolHeight = IntBox(seriesPage, 1, 64);
  seriesForm->addRow(QStringLiteral("Symbol width:"), s.SymbolWidth);
  seriesForm->addRow(QStringLiteral("Symbol height:"), s.SymbolHeight);
  pages_->addTab(seriesPage, QStringLiteral("Series"));

  // When the signal arrives the combo has already moved on, but shownAxis_ still names the axis
  // whose values are in the controls. Going from item 0 to item 2 thus stores axis 0 and then
  // loads axis 2; in the other order the edits would be lost.
  QObject::connect(a.Axis, &QComboBox::currentIndexChanged, this, [this](int index) {
    StoreAxis(shownAxis_);
    ShowAxis(index);
  });
  QObject::connect(s.Series, &QComboBox::currentIndexChanged, this, [this](int index) {
    StoreSeries(shownSeries_);
    ShowSeries(index);
  });
  // Both combos already stand at their first item, so no signal will load the controls and the
  // first fill is made by hand. Without series the index is -1, which ShowSeries and StoreSeries
  // pass over.
  ShowAxis(0);
  ShowSeries(series_.empty() ? -1 : 0);
  seriesPage->setEnabled(!series_.empty());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);

  // Tabs count in the order they were added: Axes 0, Titles 1, Legend 2, Panel 3, Series 4. A page
  // number that matches none of the four tested opens Panel.
  const int tab = page == TKyChartMenu::kAxisPage ? 0 : page == TKyChartMenu::kTitlesPage ? 1
                : page == TKyChartMenu::kLegendPage ? 2 : page == TKyChartMenu::kSeriesPage ? 4 : 3;
  pages_->setCurrentIndex(tab);
}

// Maps a combo index to an axis of the sub-plot. Index -1 (nothing shown yet) and an index past
// the last group give null, which callers treat as nothing to do.
TKyAxis* TKyChartOptionsDialog::AxisAt(int index) const {
  if (index == 0) return &sub_.HorizontalAxis;
  if (index < 1 || index > sub_.AxisGroupCount()) return nullptr;
  return &sub_.AxisGroups()[static_cast<std::size_t>(index - 1)]->Axis;
}

TKyPlotSeries* TKyChartOptionsDialog::SeriesAt(int index) const {
  // The sign is tested before the cast, because -1 as an unsigned size would become a huge number.
  return index >= 0 && static_cast<std::size_t>(index) < series_.size() ? series_[static_cast<std::size_t>(index)] : nullptr;
}

void TKyChartOptionsDialog::ShowAxis(int index) {
  // Recorded before the null check, so that the next StoreAxis aims at the index last asked for
  // and never at an older axis.
  shownAxis_ = index;
  const TKyAxis* axis = AxisAt(index);
  if (!axis) return;
  const TAxisControls& a = AxisPage;
  a.Visible->setChecked(axis->Visible);
  a.Inverted->setChecked(axis->Inverted);
  a.Logarithmic->setChecked(axis->Logarithmic);
  a.AutoMinimum->setChecked(axis->AutoMinimum);
  a.Minimum->setValue(axis->Minimum);
  a.Minimum->setEnabled(!axis->AutoMinimum);
  a.MinimumRound->setChecked(axis->MinimumRound);
  a.AutoMaximum->setChecked(axis->AutoMaximum);
  a.Maximum->setValue(axis->Maximum);
  a.Maximum->setEnabled(!axis->AutoMaximum);
  a.MaximumRound->setChecked(axis->MaximumRound);
  a.Increment->setValue(axis->Increment);
  a.CaptionVisible->setChecked(axis->Caption.Visible);
  a.CaptionText->setText(QString::fromStdString(axis->Caption.Text));
  a.CaptionSize->setValue(axis->Caption.FontSize);
}

void TKyChartOptionsDialog::StoreAxis(int index) {
  TKyAxis* axis = AxisAt(index);
  if (!axis) return;
  const TAxisControls& a = AxisPage;
  axis->Visible = a.Visible->isChecked();
  axis->Inverted = a.Inverted->isChecked();
  axis->Logarithmic = a.Logarithmic->isChecked();
  axis->AutoMinimum = a.AutoMinimum->isChecked();
  // The limit is stored even when its automatic box is ticked and the number box is greyed out.
  axis->Minimum = static_cast<float>(a.Minimum->value());
  axis->MinimumRound = a.MinimumRound->isChecked();
  axis->AutoMaximum = a.AutoMaximum->isChecked();
  axis->Maximum = static_cast<float>(a.Maximum->value());
  axis->MaximumRound = a.MaximumRound->isChecked();
  axis->Increment = static_cast<float>(a.Increment->value());
  axis->Caption.Visible = a.CaptionVisible->isChecked();
  axis->Caption.Text = a.CaptionText->text().trimmed().toStdString();
  axis->Caption.FontSize = a.CaptionSize->value();
}

void TKyChartOptionsDialog::ShowSeries(int index) {
  shownSeries_ = index;
  const TKyPlotSeries* ps = SeriesAt(index);
  if (!ps) return;
  const TSeriesControls& s = SeriesPage;
  s.Visible->setChecked(ps->Visible);
  SetButtonColor(s.Color, ps->Color);
  s.Dash->setCurrentIndex(ps->DashStyle);
  s.Thickness->setValue(ps->Thickness);
  s.Stairs->setCurrentIndex(ps->Stairs);
  // findData gives -1 for a symbol value that is not in the list, such as 4, and the first entry
  // is shown for it.
  s.Symbol->setCurrentIndex(std::max(0, s.Symbol->findData(int(ps->SymbolType))));
  s.SymbolWidth->setValue(ps->SymbolWidth);
  s.SymbolHeight->setValue(ps->SymbolHeight);
  // Line settings apply only to style 1. Symbol settings are open for the other styles, and for a
  // line only when SymbolEvery is above 0.
  const bool line = ps->Style == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{s.Dash, s.Thickness, s.Stairs}) w->setEnabled(line);
  for (QWidget* w : std::initializer_list<QWidget*>{s.Symbol, s.SymbolWidth, s.SymbolHeight}) w->setEnabled(!line || ps->SymbolEvery > 0);
}

void TKyChartOptionsDialog::StoreSeries(int index) {
  TKyPlotSeries* ps = SeriesAt(index);
  if (!ps) return;
  const TSeriesControls& s = SeriesPage;
  ps->Visible = s.Visible->isChecked();
  ps->Color = ButtonColor(s.Color);
  ps->DashStyle = static_cast<std::uint8_t>(s.Dash->currentIndex());
  ps->Thickness = s.Thickness->value();
  ps->Stairs = static_cast<std::uint8_t>(s.Stairs->currentIndex());
  // The value comes from the item's data and not its index: the fifth entry stores 7, not 4.
  ps->SymbolType = static_cast<std::uint8_t>(s.Symbol->currentData().toInt());
  ps->SymbolWidth = s.SymbolWidth->value();
  ps->SymbolHeight = s.SymbolHeight->value();
}

// Only the axis and the series on show can have edits left in the controls, since the others were
// stored when the selection moved away. All stores must precede the push to the chart, or it would
// draw old settings.
void TKyChartOptionsDialog::Apply() {
  StoreAxis(shownAxis_);
  StoreSeries(shownSeries_);
  StoreHeader(TitlePage, sub_.Title);
  StoreHeader(FooterPage, sub_.Footer);
  sub_.BackgroundColor = ButtonColor(Background);
  KyApplySubPlotToChart(sub_, chart_);
  static const Qt::Alignment sides[] = {Qt::AlignBottom, Qt::AlignTop, Qt::AlignLeft, Qt::AlignRight};
  chart_.Chart()->legend()->setVisible(LegendVisible->isChecked());
  // The table follows the order of the LegendSide items, and the clamp turns an index of -1 (no
  // selection) into Bottom.
  chart_.Chart()->legend()->setAlignment(sides[std::clamp(LegendSide->currentIndex(), 0, 3)]);
  // Read back after both the settings and the legend are in place, so the sub-plot follows the
  // chart's final state.
  KyReadSubPlotFromChart(sub_, chart_);
  chart_.update();
  // Other windows of the plot show the change too.
  if (TKyPlotList* list = sub_.Plot()->PlotList(); list && list->Displays()) list->Displays()->RefreshSubPlotCharts(&sub_);
}

}  // namespace ky
