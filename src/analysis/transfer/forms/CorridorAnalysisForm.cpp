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
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/groups/BusHubGrids.h"
#include "grids/forms/KyStringGridView.h"
#include "foundation/NumberFormat.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"

namespace ky {

namespace {

QDoubleSpinBox* Percent(QWidget* parent, double maximum, int decimals = 1) {
  auto* box = new QDoubleSpinBox(parent);
  box->setDecimals(decimals);
  box->setRange(0, maximum);
  box->setSingleStep(1);
  return box;
}

}  // namespace

TTCAForm::TTCAForm(TPowerSystem& ps, QWidget* parent) : QWidget(parent), ps_(ps) {
  setWindowFlag(Qt::Window, true);
  setWindowTitle(QStringLiteral("Transmission Corridor Analysis Form"));
  const TCorridorToolSettings& s = CorridorToolSettings(ps_);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* form = new QFormLayout;
  fromHub_ = new QComboBox(this);
  toHub_ = new QComboBox(this);
  for (int i = 0; i < ps_.BusHubs().Count(); ++i) {
    const QString text = QString::fromStdString(ps_.BusHubs().GetHub(i)->GetDescription(2, false));
    fromHub_->addItem(text);
    toHub_->addItem(text);
  }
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
  auto* methods = new QGroupBox(QStringLiteral("Calculation Method"), this);
  auto* methodLayout = new QVBoxLayout(methods);
  method_ = new QButtonGroup(methods);
  const char* const texts[4] = {"From Specified From/To Bus Hubs", "From Specified From Hub to All; No Delete",
                                "From Specified From Hub to All; Delete All",
                                "All Combinations; Delete Existing Corridors"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(QString::fromLatin1(texts[i]), methods);
    method_->addButton(button, i);
    methodLayout->addWidget(button);
  }
  method_->button(s.Method >= 0 && s.Method < 4 ? s.Method : 0)->setChecked(true);
  top->addWidget(methods);
  layout->addLayout(top);
  auto* run = new QHBoxLayout;
  auto* calculate = new QPushButton(QStringLiteral("Do Hub Calculations"), this);
  result_ = new QLineEdit(this);
  result_->setReadOnly(true);
  result_->setPlaceholderText(QStringLiteral("Calculation Result"));
  run->addWidget(calculate);
  run->addWidget(result_, 1);
  layout->addLayout(run);
  auto* corridorBox = new QGroupBox(QStringLiteral("Transmission Corridors"), this);
  auto* corridorLayout = new QVBoxLayout(corridorBox);
  corridorGrid_ = std::make_unique<TKyTransmissionCorridorGrid>(&ps_, 0);
  corridorGrid_->AfterConstruction();
  corridors_ = new TKyStringGridView(*corridorGrid_, corridorBox);
  corridorLayout->addWidget(corridors_);
  layout->addWidget(corridorBox, 1);
  auto* insertBox = new QGroupBox(QStringLiteral("One-line Auto Insert"), this);
  auto* insertLayout = new QFormLayout(insertBox);
  weight_ = Percent(insertBox, 1e9);
  width_ = Percent(insertBox, 1e9);
  height_ = Percent(insertBox, 1e9);
  weight_->setValue(s.Weight);
  width_->setValue(s.MinWidth);
  height_->setValue(s.MinHeight);
  insertLayout->addRow(QStringLiteral("Minimum Weight"), weight_);
  insertLayout->addRow(QStringLiteral("Minimum Width"), width_);
  insertLayout->addRow(QStringLiteral("Minimum Height"), height_);
  autoInsert_ = new QPushButton(QStringLiteral("Do Auto Insert"), insertBox);
  autoInsert_->setEnabled(false);
  insertLayout->addRow(autoInsert_);
  layout->addWidget(insertBox);
  connect(calculate, &QPushButton::clicked, this, [this] { DoHubCalculations(); });
  RefreshCorridors();
  resize(760, 560);
}

TTCAForm::~TTCAForm() {
  // The view goes before the grid it shows.
  delete corridors_;
}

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
}

void TTCAForm::DoHubCalculations() {
  StoreSettings();
  result_->setText(QString::fromStdString(ky::DoHubCalculations(ps_, CorridorToolSettings(ps_), [this](const std::string& text) {
    result_->setText(QString::fromStdString(text));
    result_->repaint();
  })));
  RefreshCorridors();
}

void TTCAForm::RefreshCorridors() {
  corridorGrid_->MarkRecordsChanged();
  corridorGrid_->RefreshData();
}

void TTCAForm::closeEvent(QCloseEvent* event) {
  StoreSettings();
  event->accept();
}

}  // namespace ky
