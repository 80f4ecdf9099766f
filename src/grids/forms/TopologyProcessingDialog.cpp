#include "grids/forms/TopologyProcessingDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/TopologyOptions.h"
#include "grids/TopologyGroupGrids.h"
#include "grids/forms/KyStringGridView.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

QLabel* Note(const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

QButtonGroup* RadioBox(QGroupBox* box, std::initializer_list<const char*> items) {
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  int id = 0;
  for (const char* item : items) {
    auto* button = new QRadioButton(item, box);
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  return group;
}

}  // namespace

TfrmRTStudy::TfrmRTStudy(QWidget* owner, TPowerSystem& ps) : TRootDialogNonKyForm(owner), case_(ps) {
  setWindowTitle("Topology Processing Dialog");
  setProperty("helpContext", 2500);
  mapping_ = std::make_unique<TKyBusMappingStringGrid>(&ps);
  mapping_->AfterConstruction();

  auto* outer = new QTabWidget(this);
  pages_ = new QTabWidget(outer);
  pages_->setObjectName("pcTPOptions");
  outer->addTab(pages_, "TP Options");

  auto* solution = new QWidget(pages_);
  auto* solutionLayout = new QVBoxLayout(solution);
  auto* pfBox = new QGroupBox("Power Flow Solution Options", solution);
  auto* pfLayout = new QVBoxLayout(pfBox);
  pfLayout->addWidget(Note("Check this option to use Topology Processing when doing numerical analysis: power flow, "
                           "sensitivity analysis, contingency analysis, etc.",
                           pfBox));
  useConsolidation_ = new QCheckBox("Use Consolidation (This is a Full-Topology Model)", pfBox);
  useConsolidation_->setObjectName("cbPFUseConsolidation");
  pfLayout->addWidget(useConsolidation_);
  solutionLayout->addWidget(pfBox);

  auto* ctgBox = new QGroupBox("Contingency Analysis", solution);
  auto* ctgLayout = new QVBoxLayout(ctgBox);
  ctgLayout->addWidget(Note("Set this option in the Contingency Analysis Dialog -> Options -> Modeling.  The option is "
                            "presented here for information purposes only.  ",
                            ctgBox));
  preserveCB_ = new QRadioButton("Preserve Breakers Included in Active CTG Actions", ctgBox);
  preserveCB_->setObjectName("rbPreserveCB");
  useIncTP_ = new QRadioButton("Use Incremental Topology Processing", ctgBox);
  useIncTP_->setObjectName("rbUseIncTP");
  ctgLayout->addWidget(preserveCB_);
  ctgLayout->addWidget(useIncTP_);
  solutionLayout->addWidget(ctgBox);

  auto* saveBox = new QGroupBox("Consolidated Case Save Options", solution);
  auto* saveLayout = new QVBoxLayout(saveBox);
  saveLayout->addWidget(Note("Note: You can convert Breaker CTGs to Device CTGs in the Contingeny Analysis Dialog -> "
                             "Other -> Convert to Device CTGs, before saving the consolidated case",
                             saveBox));
  auto* saveRow = new QHBoxLayout;
  auto* checks = new QVBoxLayout;
  saveConsolidated_ = new QPushButton("Save Consolidated Case Now", saveBox);
  saveConsolidated_->setObjectName("btnSaveConsolidatedCase");
  shuntBlocks_ = new QCheckBox("Convert Shunts to Blocks", saveBox);
  shuntBlocks_->setObjectName("cbCreateShuntBlocks");
  deadBranches_ = new QCheckBox("Open Non-Energized Branches", saveBox);
  deadBranches_->setObjectName("cbOpenDeadBranches");
  checks->addWidget(saveConsolidated_);
  checks->addWidget(shuntBlocks_);
  checks->addWidget(deadBranches_);
  checks->addStretch();
  saveRow->addLayout(checks);
  auto* contingencies = new QGroupBox("Contingencies", saveBox);
  contingencies->setObjectName("rgSavePreserveCB");
  savePreserveCB_ = RadioBox(contingencies, {"Do not save contingencies (will make smallest case size)",
                                             "Save contingencies (must preserve all elements including breakers)"});
  saveRow->addWidget(contingencies, 1);
  saveLayout->addLayout(saveRow);
  solutionLayout->addWidget(saveBox);
  solutionLayout->addStretch();
  pages_->addTab(solution, "Solution Options");

  auto* mappingPage = new QWidget(pages_);
  auto* mappingLayout = new QVBoxLayout(mappingPage);
  auto* viewBox = new QGroupBox("Viewing Mapping For", mappingPage);
  viewBox->setObjectName("rgMappingView");
  mappingView_ = RadioBox(viewBox, {"Power Flow Solution", "Contingency Analysis", "Saved Consolidated Case"});
  mappingView_->button(KyMappingPowerFlow)->setChecked(true);
  mappingLayout->addWidget(viewBox);
  gridView_ = new TKyStringGridView(*mapping_, mappingPage);
  mappingLayout->addWidget(gridView_, 1);
  pages_->addTab(mappingPage, "Primary Bus Mapping");

  auto* close = new QPushButton("Close", this);
  auto* help = new QPushButton("Help", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(outer);
  layout->addLayout(buttons);
  resize(600, 550);

  mapping_->RefreshData();
  LoadControls();
  connect(useConsolidation_, &QCheckBox::toggled, this,
          [](bool on) { TTesSolutionOptions::setSEOUseConsolidation(on); });
  connect(preserveCB_, &QRadioButton::clicked, this, [this] {
    useIncTP_->setChecked(!preserveCB_->isChecked());
    TCTGOptions::setRTCTGAnaMode(!preserveCB_->isChecked());
  });
  connect(useIncTP_, &QRadioButton::clicked, this, [this] {
    preserveCB_->setChecked(!useIncTP_->isChecked());
    TCTGOptions::setRTCTGAnaMode(useIncTP_->isChecked());
  });
  connect(shuntBlocks_, &QCheckBox::toggled, this, [](bool on) {
    TKyTPOptionValues values = TopologyProcessingOptions().Values();
    values.RTCreateShuntBlocks = on;
    TopologyProcessingOptions().SetValues(values);
  });
  connect(deadBranches_, &QCheckBox::toggled, this, [](bool on) {
    TKyTPOptionValues values = TopologyProcessingOptions().Values();
    values.RTOpenDeadBranches = on;
    TopologyProcessingOptions().SetValues(values);
  });
  connect(savePreserveCB_, &QButtonGroup::idClicked, this,
          [](int id) { TopologyProcessingOptions().SetSavePreservesCB(id == 1); });
  connect(mappingView_, &QButtonGroup::idClicked, this, [this](int) { MappingViewChanged(); });
  connect(pages_, &QTabWidget::currentChanged, this, [this](int) { MappingViewChanged(); });
  connect(saveConsolidated_, &QPushButton::clicked, this, [this] {
    if (Request) Request(KyTPRequestSaveConsolidatedCase);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmRTStudy::~TfrmRTStudy() {
  // The view goes before the grid it shows.
  delete gridView_;
}

void TfrmRTStudy::LoadControls() {
  const TKyTPOptionValues values = TopologyProcessingOptions().Values();
  useConsolidation_->setChecked(TTesSolutionOptions::getSEOUseConsolidation());
  const bool incremental = TCTGOptions::getRTCTGAnaMode();
  useIncTP_->setChecked(incremental);
  preserveCB_->setChecked(!incremental);
  shuntBlocks_->setChecked(values.RTCreateShuntBlocks);
  deadBranches_->setChecked(values.RTOpenDeadBranches);
  savePreserveCB_->button(TopologyProcessingOptions().GetSavePreservesCB() ? 1 : 0)->setChecked(true);
}

void TfrmRTStudy::SaveControls() {
  TTesSolutionOptions::setSEOUseConsolidation(useConsolidation_->isChecked());
  TCTGOptions::setRTCTGAnaMode(useIncTP_->isChecked());
  TKyTPOptionValues values = TopologyProcessingOptions().Values();
  values.RTOpenDeadBranches = deadBranches_->isChecked();
  values.RTCreateShuntBlocks = shuntBlocks_->isChecked();
  TopologyProcessingOptions().SetValues(values);
  TopologyProcessingOptions().SetSavePreservesCB(savePreserveCB_->checkedId() == 1);
}

void TfrmRTStudy::MappingViewChanged() {
  KyRebuildTopologyForMappingView(case_, mappingView_->checkedId());
  mapping_->RefreshDisplay();
  setProperty("helpContext", pages_->currentIndex() == 1 ? 2501 : 2500);
}

void TfrmRTStudy::done(int result) {
  SaveControls();
  TRootDialogNonKyForm::done(result);
}

}  // namespace ky
