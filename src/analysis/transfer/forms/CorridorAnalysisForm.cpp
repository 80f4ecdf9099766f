// The transmission corridor analysis window (see CorridorAnalysisForm.h).
#include "analysis/transfer/forms/CorridorAnalysisForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

#include "case/PowerSystem.h"
#include "dialogs/groups/BusHubGrids.h"
#include "grids/forms/ColorDataFillDialog.h"
#include "grids/forms/KyStringGridView.h"
#include "foundation/NumberFormat.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"
#include "oneline/OpenWindows.h"
#include "oneline/autoinsert/BusHubInsert.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/CustomColorDialog.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Runs the transmission corridor calculation between bus hubs, lists the resulting corridors and
// inserts hubs into a one-line diagram. The constructor fills the controls from the case's
// corridor tool settings, and StoreSettings writes them back. Both actions and the closing of the
// window store first, so the calculation and the insertion work from the settings and not from the
// controls. The diagram is held by a token and looked up anew at each use, because its window can
// close while this one stays open.
QDoubleSpinBox* Percent(QWidget* parent, double maximum, int decimals = 1) {
  auto* box = new QDoubleSpinBox(parent);
  box->setDecimals(decimals);
  box->setRange(0, maximum);
  box->setSingleStep(1);
  return box;
}

// A radio group of the four texts, the stored choice checked (Fallback when out of range).
QGroupBox* CorridorFormChoices(QWidget* parent, const char* title, const std::array<const char*, 4>& texts,
                               int stored, int fallback, QButtonGroup*& group) {
  auto* box = new QGroupBox(QString::fromLatin1(title), parent);
  auto* boxLayout = new QVBoxLayout(box);
  // The group goes back to the caller through the reference but belongs to the box. Its ids 0 to 3
  // follow the order of the texts, and that id is what StoreSettings saves, so reordering the
  // texts changes the meaning of stored choices.
  group = new QButtonGroup(box);
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(QString::fromLatin1(texts[static_cast<std::size_t>(i)]), box);
    group->addButton(button, i);
    boxLayout->addWidget(button);
  }
  // One button is checked from the start, so checkedId has a valid answer. A stored 7 or -1 gives
  // the fallback, which for the shape is 1, "Oval".
  group->button(stored >= 0 && stored < 4 ? stored : fallback)->setChecked(true);
  return box;
}

// The box shows its colour (0x00BBGGRR), kept as the button's property "colour".
void CorridorFormShowColor(QToolButton& box, std::int32_t colour) {
  // StoreSettings reads the colour from this property; the style sheet is for display. Red is 255
  // here, 0x000000FF, since the low byte holds the red part.
  box.setProperty("colour", colour);
  box.setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid palette(mid); }")
                        .arg(KyColorOfValue(colour).name()));
}

QToolButton* CorridorFormColorBox(QWidget* parent, std::int32_t colour) {
  auto* box = new QToolButton(parent);
  box->setFixedSize(48, 20);
  CorridorFormShowColor(*box, colour);
  return box;
}

}  // namespace

// Without a diagram the token is 0, which Oneline answers with null. The corridor part of the
// window works all the same.
TTCAForm::TTCAForm(TPowerSystem& ps, TKyForm* oneline, QWidget* parent)
    : QWidget(parent), ps_(ps), onelineToken_(oneline ? OpenOnelineWindowToken(*oneline) : 0) {
  setWindowFlag(Qt::Window, true);
  setWindowTitle(QStringLiteral("Transmission Corridor Analysis Form"));
  const TCorridorToolSettings& s = CorridorToolSettings(ps_);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* form = new QFormLayout;
  fromHub_ = new QComboBox(this);
  toHub_ = new QComboBox(this);
  // Both boxes list the hubs in the order of the case's hub list, so a box's index is the hub's
  // index there, and that is the number kept in the settings.
  for (int i = 0; i < ps_.BusHubs().Count(); ++i) {
    const QString text = QString::fromStdString(ps_.BusHubs().GetHub(i)->GetDescription(2, false));
    fromHub_->addItem(text);
    toHub_->addItem(text);
  }
  // An index past the end falls back to the first hub: with 3 hubs left, a stored 5 selects 0.
  fromHub_->setCurrentIndex(s.FromHub < fromHub_->count() ? s.FromHub : 0);
  toHub_->setCurrentIndex(s.ToHub < toHub_->count() ? s.ToHub : 0);
  form->addRow(QStringLiteral("From Bus Hub"), fromHub_);
  form->addRow(QStringLiteral("To Bus Hub"), toHub_);
  // Two decimals: the settings a new case starts with (0.05 and 0.02 percent) would be
  // rounded away at one, and closing the window would store the rounded values.
  minFlow_ = Percent(this, 100, 2);
  minLine_ = Percent(this, 100, 2);
  minFlow_->setValue(s.MinFlowThru);
  minLine_->setValue(s.MinLinePercent);
  form->addRow(QStringLiteral("Minimum Flow Thru Percent to Add Corridor"), minFlow_);
  form->addRow(QStringLiteral("Min. Percent (PTDF*Percent in TC) to add Line"), minLine_);
  top->addLayout(form);
  top->addWidget(CorridorFormChoices(this, "Calculation Method",
                                     {"From Specified From/To Bus Hubs", "From Specified From Hub to All; No Delete",
                                      "From Specified From Hub to All; Delete All",
                                      "All Combinations; Delete Existing Corridors"},
                                     s.Method, 0, method_));
  layout->addLayout(top);
  auto* run = new QHBoxLayout;
  auto* calculate = new QPushButton(QStringLiteral("Do Hub Calculations"), this);
  result_ = new QLineEdit(this);
  result_->setReadOnly(true);
  result_->setPlaceholderText(QStringLiteral("Calculaton Result"));
  run->addWidget(calculate);
  run->addWidget(result_, 1);
  layout->addLayout(run);
  auto* corridorBox = new QGroupBox(QStringLiteral("Transmission Corridors"), this);
  auto* corridorLayout = new QVBoxLayout(corridorBox);
  // The view below takes a reference to the grid, so the grid must be complete before the view is
  // made.
  corridorGrid_ = std::make_unique<TKyTransmissionCorridorGrid>(&ps_, 0);
  corridorGrid_->AfterConstruction();
  corridors_ = new TKyStringGridView(*corridorGrid_, corridorBox);
  corridorLayout->addWidget(corridors_);
  layout->addWidget(corridorBox, 1);
  auto* insertBox = new QGroupBox(QStringLiteral("One-line Auto Insert"), this);
  auto* insertLayout = new QHBoxLayout(insertBox);
  auto* sizes = new QFormLayout;
  // The helper serves here as a plain number box with a high limit, since these three are not
  // percentages. Its default of one decimal applies, so a stored 2.34 shows, and is stored again,
  // as 2.3.
  weight_ = Percent(insertBox, 1e9);
  width_ = Percent(insertBox, 1e9);
  height_ = Percent(insertBox, 1e9);
  weight_->setValue(s.Weight);
  width_->setValue(s.MinWidth);
  height_->setValue(s.MinHeight);
  sizes->addRow(QStringLiteral("Minimum Weight"), weight_);
  sizes->addRow(QStringLiteral("Minimum Wiidth"), width_);
  sizes->addRow(QStringLiteral("Minimum Height"), height_);
  insertLayout->addLayout(sizes);
  insertLayout->addWidget(CorridorFormChoices(insertBox, "Shape",
                                              {"Rectangle", "Oval", "Triangle", "Gen and Load PieChart"}, s.Shape,
                                              1, shape_));
  auto* look = new QFormLayout;
  genColor_ = CorridorFormColorBox(insertBox, s.GenColor);
  loadColor_ = CorridorFormColorBox(insertBox, s.LoadColor);
  look->addRow(QStringLiteral("Gen Fill Color"), genColor_);
  look->addRow(QStringLiteral("Load Fill Color"), loadColor_);
  layers_ = new QComboBox(insertBox);
  look->addRow(QStringLiteral("Screen Layers"), layers_);
  hubsAdded_ = new QLineEdit(insertBox);
  hubsDeleted_ = new QLineEdit(insertBox);
  for (QLineEdit* box : {hubsAdded_, hubsDeleted_}) box->setReadOnly(true);
  look->addRow(QStringLiteral("Hubs Added"), hubsAdded_);
  look->addRow(QStringLiteral("Hubs Deleted"), hubsDeleted_);
  autoInsert_ = new QPushButton(QStringLiteral("Do Auto Insert"), insertBox);
  look->addRow(autoInsert_);
  insertLayout->addLayout(look, 1);
  layout->addWidget(insertBox);
  // The layer names are read once, when the window opens. Layers added to the diagram later do not
  // appear in this box.
  if (TKyForm* diagram = Oneline()) {
    for (const std::string& name : diagram->LayerNames()) layers_->addItem(Q(name));
    layers_->setCurrentIndex(0);
  }
  autoInsert_->setEnabled(Oneline() != nullptr);
  connect(genColor_, &QToolButton::clicked, this, [this] { ChooseFillColor(*genColor_); });
  connect(loadColor_, &QToolButton::clicked, this, [this] { ChooseFillColor(*loadColor_); });
  connect(autoInsert_, &QPushButton::clicked, this, [this] { DoAutoInsert(); });
  connect(calculate, &QPushButton::clicked, this, [this] { DoHubCalculations(); });
  RefreshCorridors();
  resize(820, 640);
}

// Members are destroyed before QWidget deletes its child widgets, so without the explicit delete
// corridorGrid_ would go while the view still refers to it. Deleting a child also takes it off its
// parent, so it is not deleted twice.
TTCAForm::~TTCAForm() {
  // The view goes before the grid it shows.
  delete corridors_;
}

// The settings belong to the case, so they are there when the window is opened again. The chosen
// screen layer is not among them; DoAutoInsert takes it straight from its box.
void TTCAForm::StoreSettings() {
  TCorridorToolSettings& s = CorridorToolSettings(ps_);
  s.Method = method_->checkedId();
  s.FromHub = fromHub_->currentIndex();
  s.ToHub = toHub_->currentIndex();
  s.MinFlowThru = minFlow_->value();
  s.MinLinePercent = minLine_->value();
  s.Weight = weight_->value();
  s.MinWidth = width_->value();
  s.MinHeight = height_->value();
  s.Shape = shape_->checkedId();
  s.GenColor = genColor_->property("colour").toInt();
  s.LoadColor = loadColor_->property("colour").toInt();
}

// Callers must test for null, and should not keep the pointer beyond the current action.
TKyForm* TTCAForm::Oneline() const {
  return onelineToken_ ? dynamic_cast<TKyForm*>(OpenOnelineWindowOfToken(onelineToken_)) : nullptr;
}

void TTCAForm::ChooseFillColor(QToolButton& box) {
  const std::int32_t present = box.property("colour").toInt();
  // A set colorChooser_ takes the place of the colour dialog. No answer leaves the box unchanged,
  // and a new colour reaches the settings at the next StoreSettings.
  const std::optional<std::int32_t> chosen =
      colorChooser_ ? colorChooser_(present) : KyExecuteColorDialog(this, present);
  if (chosen) CorridorFormShowColor(box, *chosen);
}

void TTCAForm::DoAutoInsert() {
  TKyForm* diagram = Oneline();
  // The diagram may have closed since the button was enabled, so the button is switched off now.
  if (!diagram) {
    autoInsert_->setEnabled(false);
    return;
  }
  // Storing has to come before the options are filled, because they are copied from the settings;
  // otherwise the insertion would use the values of the last store.
  StoreSettings();
  const TCorridorToolSettings& s = CorridorToolSettings(ps_);
  TBusHubInsertOptions options;
  options.Weight = s.Weight;
  options.MinWidth = s.MinWidth;
  options.MinHeight = s.MinHeight;
  // The cast takes the radio button's id as the enumerator's value, so the order of the shape
  // texts and that of TBusHubInsertShape must agree.
  options.Shape = static_cast<TBusHubInsertShape>(s.Shape);
  options.GenColor = s.GenColor;
  options.LoadColor = s.LoadColor;
  options.Layer = layers_->currentText().toStdString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TBusHubInsertCounts counts = AutoInsertBusHubs(*diagram, options);
  // Qt keeps override cursors on a stack, so each one set needs one restore. It is done before the
  // early return below, which would otherwise leave the wait cursor on.
  QApplication::restoreOverrideCursor();
  // An insertion that did not run leaves the counts of the previous one on display.
  if (!counts.Ran) return;
  hubsDeleted_->setText(QString::number(counts.Deleted));
  // The count is padded on the left to five characters, so 12 is shown after three spaces.
  hubsAdded_->setText(QStringLiteral("%1").arg(counts.Added, 5));
}

void TTCAForm::DoHubCalculations() {
  StoreSettings();
  // The ky:: prefix is needed, since the method's own name hides the free function and the call
  // would be looked up in the class. Progress texts pass through the same result box, and the
  // returned text replaces the last of them.
  result_->setText(QString::fromStdString(ky::DoHubCalculations(ps_, CorridorToolSettings(ps_), [this](const std::string& text) {
    result_->setText(QString::fromStdString(text));
    // The calculation holds up the event loop, so an ordinary update would wait until it ends;
    // repaint draws the text at once.
    result_->repaint();
  })));
  RefreshCorridors();
}

void TTCAForm::RefreshCorridors() {
  // The records are marked as changed before the refresh, so that the reload takes in corridors
  // the calculation added or deleted.
  corridorGrid_->MarkRecordsChanged();
  corridorGrid_->RefreshData();
}

// Values edited without running either action are kept through this store; the destructor does not
// store them.
void TTCAForm::closeEvent(QCloseEvent* event) {
  StoreSettings();
  event->accept();
}

}  // namespace ky
