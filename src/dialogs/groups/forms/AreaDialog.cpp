/*
 * Builds the area dialog and carries data between its widgets and a TAreaEditor, which holds the
 * area shown and its Values. The constructor lays out the pages, fills them through ShowArea and
 * then connects the step, find, choice and save signals. ShowArea copies Values and case data into
 * the widgets; ReadControls copies the widgets back into Values. Save reads the controls, lets the
 * editor write, stores the reserve and custom pages and shows the area again. The four grid pages
 * are bound to one area pointer, so MakeGrids rebuilds them when another area is shown or when
 * RefreshGrids finds that the area has left the case.
 */
#include "dialogs/groups/forms/AreaDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "analysis/economics/forms/ReservePageForms.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "network/groups/BusGroupReserves.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/generators/forms/GenSetPFDialog.h"
#include "dialogs/groups/AreaEditor.h"
#include "dialogs/groups/AreaStudyTransGrid.h"
#include "dialogs/groups/forms/GroupFindBar.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Serves both as the item text and as the sort key of the slack bus list, so buses of the same
// name are still told apart by number.
QString BusText(const TBus* bus) {
  return QStringLiteral("%1 (%2)").arg(Text(bus->GetName()).trimmed()).arg(bus->GetBusNum());
}

}  // namespace

// The drop-down fillers capture the case by reference and run later, when a list is first opened,
// so the case must outlive the dialog.
TAreaRunOptions::TAreaRunOptions(QWidget* owner, TPowerSystem& ps, IObjectDialogPort& port, int slot)
    : TKyMultipleStringGridContainerForm(owner), ps_(ps), port_(port),
      editor_(std::make_unique<TAreaEditor>(ps, port, slot)),
      transactions_(std::make_unique<TKyAreaStudyTransactionStringGrid>(&ps, port)) {
  setWindowTitle(QStringLiteral("Area Dialog"));
  setMinimumSize(500, 440);
  auto* layout = new QVBoxLayout(Content());
  const TGroupFindBar bar = AddGroupFindBar(this, layout, QStringLiteral("Area Number"), QStringLiteral("Area Name"));
  areanumber = bar.Number;
  SpinUp = bar.Up;
  SpinDown = bar.Down;
  FindByNumber = bar.FindByNumber;
  AreaName = bar.Name;
  FindByName = bar.FindByName;
  // The lists take the case's areas at their first drop-down.
  FillOnFirstDropDown(areanumber, [&ps](QComboBox& box) {
    for (TArea* a : ps.Areas()) box.addItem(QString::number(a->GetNumber()));
  });
  FillOnFirstDropDown(AreaName, [&ps](QComboBox& box) {
    for (TArea* a : ps.Areas()) box.addItem(Text(a->GetName()).trimmed());
  });
  // The area's labels: the primary one shown, "Labels ..." opens the label manager.
  QPushButton* labels = nullptr;
  // PrimaryLabelRow hands back the button through its last argument, so it has to run before the
  // connect below. The click handler asks the editor for its area at that moment and therefore
  // follows the area shown.
  layout->addLayout(PrimaryLabelRow(this, primaryLabel_, labels));
  connect(labels, &QPushButton::clicked, this, [this] {
    if (TArea* shown = editor_->Area()) RunLabelManager(this, shown, *primaryLabel_);
  });

  pages = new QTabWidget(this);
  // Info / Interchange.
  auto* info = new QWidget(pages);
  auto* infoLayout = new QVBoxLayout(info);
  auto* infoForm = new QFormLayout;
  UnspecifiedStudyMW = new QLineEdit(info);
  Tolerance = new QLineEdit(info);
  HourlyCost = new QLabel(info);
  SuperArea = new QComboBox(info);
  SuperArea->setEditable(true);
  infoForm->addRow(QStringLiteral("Super Area"), SuperArea);
  infoForm->addRow(QStringLiteral("Unspecified MW Interchange"), UnspecifiedStudyMW);
  infoForm->addRow(QStringLiteral("AGC Tolerance (MW)"), Tolerance);
  infoForm->addRow(QStringLiteral("Hourly Cost ($/hr)"), HourlyCost);
  BaseMW = new QLabel(info);
  ACE = new QLabel(info);
  infoForm->addRow(QStringLiteral("Scheduled Interchange (MW)"), BaseMW);
  infoForm->addRow(QStringLiteral("ACE (MW)"), ACE);
  chkMultipleIslands = new QCheckBox(QStringLiteral("Area spans multiple islands"), info);
  // Display only: ShowSummary sets the mark, and ReadControls does not read it.
  chkMultipleIslands->setEnabled(false);
  infoForm->addRow(chkMultipleIslands);
  auto* infoTop = new QHBoxLayout;
  infoTop->addLayout(infoForm);
  const char* const totalNames[] = {"Load",       "Generation",      "Losses",     "Interchange",
                                    "Bus Shunts", "Switched Shunts", "Line Shunts"};
  // ShowSummary fills totals[r][c] by index, so these names must keep the row order of
  // TAreaSummary::Totals.
  QGroupBox* summary = AddMWMvarBox(info, QStringLiteral("Summary"), totalNames, totals);
  infoTop->addWidget(summary);
  infoLayout->addLayout(infoTop);
  fAreaStudyTransactionsShowAll = new QCheckBox(QStringLiteral("Only show areas with transactions"), info);
  infoLayout->addWidget(fAreaStudyTransactionsShowAll);
  StudyTransPanel = new QWidget(info);
  StudyTransPanel->setObjectName(QStringLiteral("StudyTransPanel"));
  QWidget* transactionsHolder = AddToolbarDockHolder(StudyTransPanel);
  transactions_->AfterConstruction();
  transactionsView_ = new TKyStringGridView(*transactions_, transactionsHolder);
  transactionsView_->setMinimumHeight(120);
  transactionsHolder->layout()->addWidget(transactionsView_);
  AddGridView(transactionsView_);
  infoLayout->addWidget(StudyTransPanel, 1);
  pages->addTab(info, QStringLiteral("Info / Interchange"));

  // Options.
  auto* options = new QWidget(pages);
  auto* optionsColumns = new QHBoxLayout(options);
  auto* optionsLayout = new QFormLayout;
  optionsColumns->addLayout(optionsLayout, 3);
  ReportLimits = new QCheckBox(QStringLiteral("Report Limit Violations"), options);
  autoShunt = new QCheckBox(QStringLiteral("Automatic Switched Shunt Control"), options);
  autoxf = new QCheckBox(QStringLiteral("Automatic Transformer Control"), options);
  cbGenMWLimits = new QCheckBox(QStringLiteral("Enforce Generator MW Limits"), options);
  fEDIncludeLossPF = new QCheckBox(QStringLiteral("Include Loss Penalty Factors in ED"), options);
  for (QCheckBox* c : {ReportLimits, autoShunt, autoxf, cbGenMWLimits, fEDIncludeLossPF}) optionsLayout->addRow(c);
  LoadMWMultValue = new QLineEdit(options);
  LoadMvarMultValue = new QLineEdit(options);
  optionsLayout->addRow(QStringLiteral("Load MW Multiplier"), LoadMWMultValue);
  optionsLayout->addRow(QStringLiteral("Load Mvar Multiplier"), LoadMvarMultValue);
  auto* reference = new QGroupBox(QStringLiteral("Cost of Energy and Losses Reference"), options);
  auto* referenceLayout = new QGridLayout(reference);
  rgCostOfEnergyAndLossesReferenceType = new QButtonGroup(this);
  const char* const referenceNames[] = {"Existing loss sensitivities directly", "Area's Bus' Loads",
                                        "Injection Group", "Specific Bus"};
  // The button id is the cost reference kind kept in Values, so the order of the names matters: 2
  // is the injection group and 3 the bus. The ids run in rows of two; id 2 lands in row 1, column
  // 0.
  for (int i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(QString::fromLatin1(referenceNames[i]), reference);
    rgCostOfEnergyAndLossesReferenceType->addButton(r, i);
    referenceLayout->addWidget(r, i / 2, i % 2);
  }
  edCostOfEnergyAndLossesReferenceString = new QLineEdit(reference);
  btnFindEnergyAndLossesReference = new QPushButton(QStringLiteral("Find..."), reference);
  referenceLayout->addWidget(edCostOfEnergyAndLossesReferenceString, 2, 0);
  referenceLayout->addWidget(btnFindEnergyAndLossesReference, 2, 1, Qt::AlignLeft);
  optionsLayout->addRow(reference);
  auto* results = new QGroupBox(QStringLiteral("OPF Results"), options);
  auto* resultsLayout = new QFormLayout(results);
  const char* const lmpNames[] = {"LMP Average", "LMP Standard Deviation", "LMP Minimum", "LMP Maximum"};
  // As with the summary box, the lmp and genCosts labels are filled by index from LMP and Costs,
  // so the names and those arrays must stay in step.
  AddFigureRows(resultsLayout, results, lmpNames, lmp);
  const char* const costNames[] = {"Production Cost (scaled)", "Production Cost (unscaled)", "Generator LMP Profit"};
  AddFigureRows(resultsLayout, results, costNames, genCosts);
  auto* resultsColumn = new QVBoxLayout;
  resultsColumn->addWidget(results);
  resultsColumn->addStretch(1);
  optionsColumns->addLayout(resultsColumn, 2);
  pages->addTab(options, QStringLiteral("Options"));

  // Area control options.
  auto* control = new QWidget(pages);
  auto* controlLayout = new QHBoxLayout(control);
  auto* radios = new QGroupBox(QStringLiteral("Area MW Control Options"), control);
  auto* radiosLayout = new QVBoxLayout(radios);
  AreaControl = new QButtonGroup(this);
  const char* const items[] = {"No Area Control",    "Participation Factor Control", "Economic Dispatch Control",
                               "Area Slack Bus",     "Injection Group Area Slack",   "Optimal Power Flow Control"};
  // The id given to each button is the ControlItem in Values. The handlers rely on 1 for
  // participation factors and 3 for the slack bus, so a new entry in the middle of the list would
  // shift their meaning.
  for (int i = 0; i < 6; ++i) {
    auto* r = new QRadioButton(QString::fromLatin1(items[i]), radios);
    AreaControl->addButton(r, i);
    radiosLayout->addWidget(r);
  }
  btnSetParFac = new QPushButton(QStringLiteral("Set participation factors ..."), radios);
  radiosLayout->addWidget(btnSetParFac);
  auto* agcForm = new QFormLayout;
  GenUp = new QLabel(radios);
  GenDown = new QLabel(radios);
  genparfac = new QLabel(radios);
  fLambda = new QLabel(radios);
  agcForm->addRow(QStringLiteral("AGC Range Up (MW)"), GenUp);
  agcForm->addRow(QStringLiteral("AGC Range Down (MW)"), GenDown);
  agcForm->addRow(QStringLiteral("Total Participation Factor"), genparfac);
  agcForm->addRow(QStringLiteral("Lambda"), fLambda);
  radiosLayout->addLayout(agcForm);
  radiosLayout->addStretch(1);
  controlLayout->addWidget(radios);
  auto* slack = new QGroupBox(QStringLiteral("Slack"), control);
  auto* slackLayout = new QFormLayout(slack);
  SlackBus = new QComboBox(slack);
  slackLayout->addRow(QStringLiteral("Area Slack Bus"), SlackBus);
  comboInjectionGroup = new QComboBox(slack);
  // Editable, so the name is exchanged as text and need not be in the list; the slack bus list
  // above is not editable and carries bus pointers instead.
  comboInjectionGroup->setEditable(true);
  slackLayout->addRow(QStringLiteral("Injection Group"), comboInjectionGroup);
  cbIGSlackEnforceAGC = new QCheckBox(QStringLiteral("Enforce AGC"), slack);
  cbIGSlackEnforcePosLoad = new QCheckBox(QStringLiteral("Enforce Positive Load"), slack);
  cbIGSlackEnforceGenMWLimits = new QCheckBox(QStringLiteral("Enforce Gen MW Limits"), slack);
  rbUseConstantPF = new QCheckBox(QStringLiteral("Use Constant Power Factor"), slack);
  for (QCheckBox* c : {cbIGSlackEnforceAGC, cbIGSlackEnforcePosLoad, cbIGSlackEnforceGenMWLimits, rbUseConstantPF})
    slackLayout->addRow(c);
  rsePFQMult = new QDoubleSpinBox(slack);
  rsePFQMult->setRange(-1000, 1000);
  rseIGLoadChange = new QDoubleSpinBox(slack);
  rseIGLoadChange->setRange(-1, 1);
  // A QDoubleSpinBox rounds to two decimals by default, so 0.987 would come back as 0.99 without
  // this.
  rseIGLoadChange->setDecimals(3);
  slackLayout->addRow(QStringLiteral("Mvar multiplier"), rsePFQMult);
  slackLayout->addRow(QStringLiteral("Load change power factor"), rseIGLoadChange);
  controlLayout->addWidget(slack, 1);
  pages->addTab(control, QStringLiteral("Area Control Options"));
  reserves = new TfrmOPFBGReservesForm(pages);
  pages->addTab(reserves, QStringLiteral("OPF"));
  custom = new TfrmKyDataObject(TArea::StaticClass(), pages);
  pages->addTab(custom, QStringLiteral("Custom"));
  const char* const gridPageNames[] = {"Tie Lines", "Buses", "Gens", "Loads"};
  // Index p ties together the page, its holder and the grid that MakeGrids puts there: 0 tie
  // lines, 1 buses, 2 generators, 3 loads.
  for (std::size_t p = 0; p < gridPages_.size(); ++p) {
    gridPages_[p] = new QWidget(pages);
    gridHolders_[p] = AddToolbarDockHolder(gridPages_[p]);
    pages->addTab(gridPages_[p], QString::fromLatin1(gridPageNames[p]));
  }
  SetToolbarDockParent(gridPages_[0], nullptr);
  layout->addWidget(pages, 1);

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, layout);
  // Find... beside OK, Save and Cancel.
  btnFind = new QPushButton(QStringLiteral("Find..."), this);
  // The button row has just been added and is therefore the layout's last item. Anything added to
  // the layout between the two steps would make this lookup find the wrong item.
  if (auto* row = qobject_cast<QBoxLayout*>(layout->itemAt(layout->count() - 1)->layout())) {
    row->insertWidget(0, btnFind);
    AddPrintButton(this, row);
  }
  btnOK = buttons.Ok;
  btnSave = buttons.Save;
  btnCancel = buttons.Cancel;
  resize(760, 560);

  // Fills the pages and builds the grids before the tab signal is connected; ShowArea itself calls
  // ShowGridPage for the tab in front.
  ShowArea();
  connect(SpinUp, &QToolButton::clicked, this, [this] {
    editor_->Step(-1);
    ShowArea();
  });
  connect(SpinDown, &QToolButton::clicked, this, [this] {
    editor_->Step(1);
    ShowArea();
  });
  // ShowArea runs whatever the search gives, so the typed text is replaced by the number of the
  // area the editor then holds. The search by name below works the same way.
  connect(FindByNumber, &QPushButton::clicked, this, [this] {
    editor_->FindByNumber(areanumber->currentText().toStdString());
    ShowArea();
  });
  connect(FindByName, &QPushButton::clicked, this, [this] {
    editor_->FindByName(AreaName->currentText().toStdString());
    ShowArea();
  });
  connect(AreaControl, &QButtonGroup::idClicked, this, [this](int item) {
    // The slack bus and injection group on screen must be in Values before ChooseControlItem
    // decides whether the item can be taken. ReadControls leaves ControlItem alone, so the
    // previous choice is still there to return to.
    ReadControls();
    if (!editor_->ChooseControlItem(item)) {
      // A refused choice puts the old radio button back and moves the focus to the entry that
      // needs filling. setChecked does not emit idClicked, so this handler is not entered again.
      AreaControl->button(editor_->Values.ControlItem)->setChecked(true);
      (item == 3 ? SlackBus : comboInjectionGroup)->setFocus();
    }
    // Asks for the checked button rather than using item, because the choice may just have been
    // turned back.
    btnSetParFac->setEnabled(AreaControl->checkedId() == 1 && ps_.GetModelMode() == 0);
  });
  connect(btnSetParFac, &QPushButton::clicked, this, [this] {
    TGenSetPFDlg dialog(this, editor_->Slot(), 1, ps_, port_);
    RunModalDialog(dialog);
    // Shows the area again so that figures such as the total participation factor follow what the
    // factor dialog changed.
    ShowArea();
  });
  // Written to the area at once, while the other check boxes on this page wait for Save. The
  // clicked signal comes from the user only, so the setChecked in ShowArea does not write
  // anything.
  connect(ReportLimits, &QCheckBox::clicked, this, [this](bool on) {
    if (TArea* area = editor_->Area()) area->SetReportLimits(on);
  });
  connect(fAreaStudyTransactionsShowAll, &QCheckBox::clicked, this, [this](bool on) {
    // The box and the option are opposites: a checked box means only areas with transactions, so
    // show-all becomes false. ShowArea inverts it again when it sets the box.
    TTesEnvironmentOptions::setMWTRAreaShowAll(!on);
    FillTransactions();
  });
  // Connected only now because QTabWidget emits currentChanged when its first tab is added, at
  // which point the grids and their pages do not exist yet.
  connect(pages, &QTabWidget::currentChanged, this, [this](int index) { ShowGridPage(index); });
  connect(rgCostOfEnergyAndLossesReferenceType, &QButtonGroup::idClicked, this, [this] { UpdateCostReference(); });
  connect(btnFindEnergyAndLossesReference, &QPushButton::clicked, this, [this] {
    const int kind = rgCostOfEnergyAndLossesReferenceType->checkedId();
    if (!CostReferenceNamesObject(kind)) return;
    // Of the kinds that name an object, 2 opens the injection group list and the other the bus
    // list. When nothing is chosen, the text stays as it was.
    const TKyObjectClass* cls = kind == 2 ? static_cast<const TKyObjectClass*>(&TInjectionGroup::StaticClass())
                                          : &TBus::StaticClass();
    if (TKyObject* chosen = ChooseObjectOfClass(&ps_, cls, this))
      edCostOfEnergyAndLossesReferenceString->setText(Text(CostReferenceTextOf(*chosen)));
  });
  connect(btnFind, &QPushButton::clicked, this, [this] {
    if (editor_->MoveToObject(ChooseObjectOfClass(&ps_, &TArea::StaticClass(), this))) ShowArea();
  });
  connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // A refused save keeps the dialog open with its message dealt with and the entries still
    // reachable.
    if (Save()) accept();
  });
  // Model mode 0 is edit mode. The mode is read once here, so these boxes keep their state for the
  // life of the dialog. Disabling a box disables its children too, which covers the radio buttons
  // and the slack entries.
  const bool edit = ps.GetModelMode() == 0;
  for (QWidget* w : {static_cast<QWidget*>(radios), static_cast<QWidget*>(autoShunt), static_cast<QWidget*>(autoxf),
                     static_cast<QWidget*>(slack), static_cast<QWidget*>(btnSave), static_cast<QWidget*>(reserves)})
    w->setEnabled(edit);
}

// The views work on grids owned by unique_ptr members. Those members are destroyed right after
// this body, whereas child widgets are deleted later by the QWidget base, so the views have to be
// deleted here while their grids still exist.
TAreaRunOptions::~TAreaRunOptions() {
  for (TKyStringGridView*& view : views_) delete view;
  delete transactionsView_;
}

// Drops the four grids with their views and builds new ones for the area. A null area leaves all
// of them empty, a state PageGrid and ShowGridPage accept.
void TAreaRunOptions::MakeGrids(TArea* area) {
  for (std::size_t p = 0; p < grids_.size(); ++p) {
    // The view goes before the grid it refers to. Deleting the widget also takes it out of its
    // holder's layout, which makes room for the next one.
    delete views_[p];
    views_[p] = nullptr;
    grids_[p].reset();
  }
  // Remembered so that ShowArea can tell whether the grids already belong to the area shown, and
  // RefreshGrids whether that area still exists.
  gridArea_ = area;
  if (!area) return;
  grids_[0] = std::make_unique<TKyTieLineStringGrid>(&ps_, &TArea::StaticClass(), true, area, nullptr, 75);
  grids_[1] = std::make_unique<TKyBusGroupBusStringGrid>(&ps_, area, nullptr, 80);
  grids_[2] = std::make_unique<TKyBusGroupGenStringGrid>(&ps_, area, nullptr, 80);
  grids_[3] = std::make_unique<TKyBusGroupLoadStringGrid>(&ps_, area, nullptr, 80);
  // Help contexts by grid index, in the same order as the grids above.
  const int help[] = {1263, 1276, 1277, 1278};
  for (std::size_t p = 0; p < grids_.size(); ++p) {
    grids_[p]->AfterConstruction();
    grids_[p]->HelpContext = help[p];
    views_[p] = new TKyStringGridView(*grids_[p], gridHolders_[p]);
    gridHolders_[p]->layout()->addWidget(views_[p]);
    AddGridView(views_[p]);
  }
}

// Answers null for an index outside the four grids, such as the -1 ShowGridPage uses for a page
// without one, and also while no grids are built.
TKyStringGrid* TAreaRunOptions::PageGrid(int index) const {
  return index >= 0 && index < static_cast<int>(grids_.size()) ? grids_[static_cast<std::size_t>(index)].get()
                                                                : nullptr;
}

// Turns a tab index into a grid index by searching for the page widget, so tabs may be added
// before the grid pages without renumbering. With five tabs ahead of them, tab 6 is the Buses page
// and gives grid 1, while tab 1 (Options) gives -1 and no active grid.
void TAreaRunOptions::ShowGridPage(int index) {
  const auto shown = std::find(gridPages_.begin(), gridPages_.end(), pages->widget(index));
  const int page = shown == gridPages_.end() ? -1 : static_cast<int>(shown - gridPages_.begin());
  // The info page is recognised as the parent of the transactions panel, so the panel must stay a
  // direct child of that page.
  const bool info = StudyTransPanel->parentWidget() == pages->widget(index);
  // On a page without a grid the toolbar is parked on the first grid page.
  SetToolbarDockParent(info ? StudyTransPanel : gridPages_[page < 0 ? 0 : static_cast<std::size_t>(page)], nullptr);
  // The grid is refreshed first: the toolbar follows the commands of the grid as shown.
  TKyStringGrid* grid = info ? transactions_.get() : PageGrid(page);
  if (grid) grid->RefreshDisplay();
  SetActiveGrid(grid);
}

void TAreaRunOptions::RefreshGrids() {
  const std::vector<TArea*>& areas = ps_.Areas();
  // Compares addresses only and does not read through the pointer, since the area may already be
  // deleted. A null pointer does not count as gone.
  const auto gone = [&areas](const TArea* area) {
    return area && std::find(areas.begin(), areas.end(), area) == areas.end();
  };
  // The transaction grid lists the area too: it is bound again before the refresh reads it.
  if (gone(transactions_->Area())) transactions_->SetArea(editor_->Area());
  // New grids replace the old objects, so ShowGridPage has to make the new one active before the
  // base class refreshes.
  if (gone(gridArea_)) {
    MakeGrids(editor_->Area());
    ShowGridPage(pages->currentIndex());
  }
  TKyMultipleStringGridContainerForm::RefreshGrids();
}

// Fills every page from the editor. It replaces what stands in the entries, so a caller that wants
// to keep typed input must run ReadControls first. Without an area, the number is blank and the
// window title stays as it was.
void TAreaRunOptions::ShowArea() {
  TArea* area = editor_->Area();
  const TAreaValues& v = editor_->Values;
  if (area) setWindowTitle(Text(area->GetName()).trimmed() + QStringLiteral(" Area Information"));
  areanumber->setEditText(area ? QString::number(area->GetNumber()) : QString());
  AreaName->setEditText(Text(v.Name).trimmed());
  UnspecifiedStudyMW->setText(Text(v.UnspecifiedMW));
  Tolerance->setText(Text(v.Tolerance));
  HourlyCost->setText(QString::number(editor_->HourlyCost(), 'f', 0));
  ReportLimits->setChecked(v.ReportLimits);
  autoShunt->setChecked(v.AutoShunts);
  autoxf->setChecked(v.AutoTransformers);
  cbGenMWLimits->setChecked(v.GenMWLimits);
  fEDIncludeLossPF->setChecked(v.EDIncludeLossPF);
  LoadMWMultValue->setText(Text(v.LoadMWMult));
  LoadMvarMultValue->setText(Text(v.LoadMvarMult));
  // ControlItem must be 0 to 5, because button() gives null for an id that no radio button has.
  AreaControl->button(v.ControlItem)->setChecked(true);
  btnSetParFac->setEnabled(v.ControlItem == 1 && ps_.GetModelMode() == 0);
  // The slack bus box: an empty item, then the member buses with generators by name.
  SlackBus->clear();
  // The empty item stands for no slack bus and carries no data, which ReadControls reads back as a
  // null pointer.
  SlackBus->addItem(QString());
  std::vector<TBus*> buses;
  for (TBus* bus : ps_.Buses())
    if (bus && area && bus->GetArea() == area && bus->HasGens()) buses.push_back(bus);
  std::sort(buses.begin(), buses.end(), [](const TBus* a, const TBus* b) { return BusText(a) < BusText(b); });
  // Each item carries its bus pointer, so ReadControls need not find the bus again from the text.
  for (TBus* bus : buses) SlackBus->addItem(BusText(bus), QVariant::fromValue(static_cast<void*>(bus)));
  const auto at = std::find(buses.begin(), buses.end(), v.SlackBus);
  // The empty item shifts positions by one: the third bus, at index 2, is item 3. A slack bus that
  // is not in the list selects the empty item.
  SlackBus->setCurrentIndex(at == buses.end() ? 0 : static_cast<int>(at - buses.begin()) + 1);
  comboInjectionGroup->clear();
  for (const auto& group : ps_.InjectionGroups()) comboInjectionGroup->addItem(Text(group->GetName()));
  // Has to follow the filling: the first item added to an empty combo box becomes current and
  // would put its own name into the edit line. The super area list below needs the same order.
  comboInjectionGroup->setEditText(Text(v.InjectionGroup));
  SuperArea->clear();
  for (int i = 0; i < ps_.SuperAreaCount(); ++i) SuperArea->addItem(Text(ps_.GetSuperArea(i)->GetName()));
  SuperArea->setEditText(Text(v.SuperArea));
  if (QAbstractButton* b = rgCostOfEnergyAndLossesReferenceType->button(v.CostReferenceKind)) b->setChecked(true);
  edCostOfEnergyAndLossesReferenceString->setText(Text(v.CostReferenceText));
  // Called by hand because setChecked on a radio button does not emit idClicked.
  UpdateCostReference();
  cbIGSlackEnforceAGC->setChecked(v.IGEnforceAGC);
  cbIGSlackEnforcePosLoad->setChecked(v.IGEnforcePosLoad);
  cbIGSlackEnforceGenMWLimits->setChecked(v.IGEnforceMWLimits);
  rbUseConstantPF->setChecked(v.IGConstantPF);
  rsePFQMult->setValue(v.PVCQMultiplier);
  rseIGLoadChange->setValue(v.IGPowerFactor);
  fAreaStudyTransactionsShowAll->setChecked(!TTesEnvironmentOptions::getMWTRAreaShowAll());
  if (area) reserves->Load(area->ReserveConstraint(), area);
  custom->LoadFromObject(area);
  primaryLabel_->setText(ObjectLabelText(area));
  ShowSummary();
  // Showing the same area again, as after Save, keeps the grids; ShowGridPage then only refreshes
  // the one in view.
  if (area != gridArea_ || !grids_[0]) MakeGrids(area);
  ShowGridPage(pages->currentIndex());
  FillTransactions();
}

// Only kinds that refer to an object use the text and the Find button. The text is disabled but
// not cleared, so it is still there when the user switches back.
void TAreaRunOptions::UpdateCostReference() {
  const bool names = CostReferenceNamesObject(rgCostOfEnergyAndLossesReferenceType->checkedId());
  edCostOfEnergyAndLossesReferenceString->setEnabled(names);
  btnFindEnergyAndLossesReference->setEnabled(names);
}

void TAreaRunOptions::ShowSummary() {
  const TArea* area = editor_->Area();
  // Without an area a default summary is shown, so the figures of the area shown before do not
  // linger.
  const TAreaSummary s = area ? AreaSummaryShown(*area) : TAreaSummary{};
  for (std::size_t r = 0; r < totals.size(); ++r)
    for (std::size_t c = 0; c < 2; ++c) totals[r][c]->setText(Text(s.Totals[r][c]));
  BaseMW->setText(Text(s.ScheduledMW));
  ACE->setText(Text(s.ACE));
  chkMultipleIslands->setChecked(s.MultipleIslands);
  GenUp->setText(Text(s.GenUp));
  GenDown->setText(Text(s.GenDown));
  genparfac->setText(Text(s.ParticipationFactor));
  fLambda->setText(Text(s.Lambda));
  for (std::size_t i = 0; i < lmp.size(); ++i) lmp[i]->setText(Text(s.LMP[i]));
  for (std::size_t i = 0; i < genCosts.size(); ++i) genCosts[i]->setText(Text(s.Costs[i]));
}

// The grid is bound to the editor's area before it is refreshed, so its rows belong to the area
// shown.
void TAreaRunOptions::FillTransactions() {
  transactions_->SetArea(editor_->Area());
  transactions_->RefreshDisplay();
}

// Entries go into Values as typed. ControlItem is left out because ChooseControlItem settles it at
// the click, and the area number is left out because that box only serves the search.
void TAreaRunOptions::ReadControls() {
  TAreaValues& v = editor_->Values;
  v.Name = AreaName->currentText().toStdString();
  v.UnspecifiedMW = UnspecifiedStudyMW->text().toStdString();
  v.Tolerance = Tolerance->text().toStdString();
  v.ReportLimits = ReportLimits->isChecked();
  v.AutoShunts = autoShunt->isChecked();
  v.AutoTransformers = autoxf->isChecked();
  v.GenMWLimits = cbGenMWLimits->isChecked();
  v.EDIncludeLossPF = fEDIncludeLossPF->isChecked();
  v.LoadMWMult = LoadMWMultValue->text().toStdString();
  v.LoadMvarMult = LoadMvarMultValue->text().toStdString();
  // The empty item has no data, and a QVariant without a value converts to null, meaning no slack
  // bus.
  v.SlackBus = static_cast<TBus*>(SlackBus->currentData().value<void*>());
  v.InjectionGroup = comboInjectionGroup->currentText().toStdString();
  v.SuperArea = SuperArea->currentText().toStdString();
  // checkedId() is -1 when no button is chosen; that becomes kind 0, while 0 to 3 pass unchanged.
  v.CostReferenceKind = std::max(0, rgCostOfEnergyAndLossesReferenceType->checkedId());
  v.CostReferenceText = edCostOfEnergyAndLossesReferenceString->text().toStdString();
  v.IGEnforceAGC = cbIGSlackEnforceAGC->isChecked();
  v.IGEnforcePosLoad = cbIGSlackEnforcePosLoad->isChecked();
  v.IGEnforceMWLimits = cbIGSlackEnforceGenMWLimits->isChecked();
  v.IGConstantPF = rbUseConstantPF->isChecked();
  v.PVCQMultiplier = rsePFQMult->value();
  v.IGPowerFactor = rseIGLoadChange->value();
}

// Answers whether the editor saved, which decides if OK closes the dialog. A refusal by the custom
// page ends the save before the case is touched and brings that page to the front.
bool TAreaRunOptions::Save() {
  ReadControls();
  // The custom page is checked before anything is written.
  if (const std::u16string refused = custom->Check(); !refused.empty()) {
    port_.ShowMessage(refused);
    pages->setCurrentWidget(custom);
    return false;
  }
  // Asked before the editor saves, so nothing that save does can alter the answer.
  const bool customEdited = custom->Edited();
  const bool saved = editor_->Save();
  if (saved)
    if (TArea* area = editor_->Area()) {
      // Reserve entries are stored after each successful save, custom fields only when the user
      // edited them.
      reserves->Store(area->ReserveConstraint(), area);
      if (customEdited) custom->SaveToObject(*area);
    }
  // Must come after the two stores: ShowArea reloads the reserve and custom pages from the area
  // and would otherwise overwrite entries not stored yet.
  ShowArea();
  return saved;
}

}  // namespace ky
