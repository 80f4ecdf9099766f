/*
 * Builds the switched shunt dialog for Run or Edit mode and carries texts between its widgets and
 * a TShuntEntries. LoadFromShunt has the entries made and Show puts them on the widgets; Read
 * collects them again, and ApplyChanges passes them to the save of the mode and then loads what
 * was written. The shunt on display is held as a key, shown_, and looked up in the case when it is
 * needed, because a save can move it and a delete can remove it. Finding, stepping, choosing and
 * relinking also end in LoadFromShunt, which replaces entries not yet saved. The case, ps_, is set
 * there too, so the handlers do nothing before the first load.
 */
#include "dialogs/shunts/forms/SwitchedShuntDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "oneline/OpenWindows.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "ui/forms/ChooseBaseObject.h"

namespace ky {

namespace {

QString Q16(const std::u16string& text) { return QString::fromStdU16String(text); }
// Caption texts may hold placeholders such as qqq and ppp; they are expanded once, when the widget
// is built.
QString Caption(const char16_t* text) { return Q16(ExpandCaptionPlaceholders(text)); }

// The buttons get the ids 0, 1, 2 and so on in the order of items, and Show and Read use these ids
// directly as the numbers in TShuntEntries. In the control mode list Discrete is second, so it is
// id 1 and ControlMode 1; a changed order would change what is saved.
QButtonGroup* RadioGroup(QWidget* parent, QLayout* layout, const char* name, std::initializer_list<const char16_t*> items) {
  auto* group = new QButtonGroup(parent);
  group->setObjectName(name);
  int id = 0;
  for (const char16_t* item : items) {
    auto* button = new QRadioButton(Caption(item), parent);
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  return group;
}

}  // namespace

// Builds the pages once for the given mode and leaves them empty until LoadFromShunt. Some widgets
// are built for one mode alone: busLists_ and faultCurrents_ for Run, displayPage_ and delete_ for
// Edit. Code that uses them has to test the mode or the pointer first.
TSwitchedShuntDialog::TSwitchedShuntDialog(bool editMode, QWidget* owner) : TRootDialogNonKyForm(owner), editMode_(editMode) {
  setWindowTitle(editMode ? "Switched Shunt Options" : "Switched Shunt Information");
  auto* top = new QVBoxLayout(this);

  auto* ids = new QGroupBox("Identifiers", this);
  auto* idGrid = new QGridLayout(ids);
  if (editMode) {
    bus_ = NamedEdit(ids, "Number");
    busName_ = NamedEdit(ids, "BusName");
  } else {
    // The run-mode boxes list the case's buses; the typed text stays the find's entry.
    busLists_ = std::make_unique<TKyBusDropDowns>(ids, "BusNumber", "busname");
    // The lists ask for the case through a callback because ps_ is not set yet while the
    // constructor runs, and a later load may set another one.
    busLists_->Case = [this] { return ps_; };
    busLists_->FindByNumber = [this] { FindByNumberClick(); };
    busLists_->FindByName = [this] { FindByNameClick(); };
    busList_ = busLists_->Numbers();
    nameList_ = busLists_->Names();
    // bus_ and busName_ point to the line edits inside the drop-downs, so Read and the find
    // handlers work the same way in both modes.
    bus_ = busLists_->NumberEdit();
    busName_ = busLists_->NameEdit();
  }
  id_ = NamedEdit(ids, "ShuntID");
  status_ = new QComboBox(ids);
  status_->setObjectName("TheStatus");
  // The order gives index 0 for open and 1 for closed, the values of TShuntEntries::Status, which
  // Show and Read pass on as they are.
  status_->addItems({"Open", "Closed"});
  auto* down = new QPushButton("<", ids);
  auto* up = new QPushButton(">", ids);
  idGrid->addWidget(new QLabel("Bus Number", ids), 0, 0);
  // In Run mode the whole drop-down goes into the grid, not just its line edit. The cast gives
  // both branches of the choice one type.
  idGrid->addWidget(busList_ ? static_cast<QWidget*>(busList_) : bus_, 0, 1);
  idGrid->addWidget(new QLabel("Bus Name", ids), 0, 2);
  idGrid->addWidget(nameList_ ? static_cast<QWidget*>(nameList_) : busName_, 0, 3);
  idGrid->addWidget(new QLabel("Shunt ID", ids), 1, 0);
  idGrid->addWidget(id_, 1, 1);
  idGrid->addWidget(new QLabel("Status", ids), 1, 2);
  idGrid->addWidget(status_, 1, 3);
  idGrid->addWidget(down, 0, 4);
  idGrid->addWidget(up, 0, 5);
  QPushButton* byNumber = NamedButton(ids, "FindByNumber", "Find By Number");
  QPushButton* byName = NamedButton(ids, "FindByName", "Find By Name");
  QPushButton* chooser = NamedButton(ids, "btnFind", "Find ...");
  idGrid->addWidget(byNumber, 0, 6);
  idGrid->addWidget(byName, 1, 6);
  idGrid->addWidget(chooser, 1, 4, 1, 2);
  QPushButton* labels = nullptr;
  idGrid->addLayout(PrimaryLabelRow(ids, primaryLabel_, labels), 2, 0, 1, 7);
  // In a dialog Qt may treat a push button as the default one, and Enter in an entry would then
  // also press it.
  labels->setAutoDefault(false);
  top->addWidget(ids);
  connect(byNumber, &QPushButton::clicked, this, &TSwitchedShuntDialog::FindByNumberClick);
  connect(byName, &QPushButton::clicked, this, &TSwitchedShuntDialog::FindByNameClick);
  connect(bus_, &QLineEdit::returnPressed, this, &TSwitchedShuntDialog::FindByNumberClick);
  connect(busName_, &QLineEdit::returnPressed, this, &TSwitchedShuntDialog::FindByNameClick);
  // Enter in the ID box searches by the bus name, so the name box decides which bus is searched
  // for the ID, not the number box.
  connect(id_, &QLineEdit::returnPressed, this, &TSwitchedShuntDialog::FindByNameClick);
  connect(chooser, &QPushButton::clicked, this, [this] {
    // A chooser left without a choice gives null here, which MoveToObject ignores.
    if (ps_) MoveToObject(dynamic_cast<TSwitchedSHunt*>(ChooseObjectOfClass(ps_, &TSwitchedSHunt::StaticClass(), this)));
  });
  connect(labels, &QPushButton::clicked, this, &TSwitchedShuntDialog::LabelsClick);

  pages_ = new QTabWidget(this);
  top->addWidget(pages_);

  // Display: the look of the symbol the dialog was opened from (edit mode).
  if (editMode) {
    displayPage_ = new QWidget(pages_);
    auto* dv = new QVBoxLayout(displayPage_);
    dv->addWidget(display_.Build(displayPage_));
    auto* linkToNew = NamedButton(display_.Box, "LinkToNewSS", "Link To New Shunt");
    // Box exists after Build has run, and the unchecked cast relies on Build having given it a
    // grid layout. The button goes into the third row, across the third and fourth columns.
    static_cast<QGridLayout*>(display_.Box->layout())->addWidget(linkToNew, 2, 2, 1, 2);
    connect(linkToNew, &QPushButton::clicked, this, [this] {
      if (ps_) LinkToShunt(dynamic_cast<TSwitchedSHunt*>(ChooseObjectOfClass(ps_, &TSwitchedSHunt::StaticClass(), this)));
    });
    dv->addStretch();
    pages_->addTab(displayPage_, "Display");
  }

  // Parameters.
  auto* params = new QWidget(pages_);
  auto* pv = new QVBoxLayout(params);
  auto* nominal = new QGridLayout;
  nomMvar_ = NamedEdit(params, "ENomValue");
  nomMW_ = NamedEdit(params, "ENomValueMW");
  actMvar_ = NamedEdit(params, "EActual", true);
  actMW_ = NamedEdit(params, "EActualMW", true);
  nominal->addWidget(new QLabel(Caption(u"Nominal qqq"), params), 0, 0);
  nominal->addWidget(nomMvar_, 0, 1);
  // The fixed MW part of the shunt, on a panel of its own.
  mwPanel_ = new QWidget(params);
  mwPanel_->setObjectName("panShuntMW");
  auto* mw = new QGridLayout(mwPanel_);
  mw->setContentsMargins(0, 0, 0, 0);
  // Both entries were created on the page and move to the panel here, so that hiding mwPanel_
  // hides them along with their captions.
  nomMW_->setParent(mwPanel_);
  actMW_->setParent(mwPanel_);
  mw->addWidget(new QLabel(Caption(u"Nominal ppp"), mwPanel_), 0, 0);
  mw->addWidget(nomMW_, 0, 1);
  if (!editMode) {
    nominal->addWidget(new QLabel(Caption(u"Actual qqq"), params), 0, 2);
    nominal->addWidget(actMvar_, 0, 3);
    mw->addWidget(new QLabel(Caption(u"Actual ppp"), mwPanel_), 0, 2);
    mw->addWidget(actMW_, 0, 3);
  } else {
    // The actual values have no place in Edit mode, but their entries still exist because Show
    // fills them without asking for the mode.
    actMvar_->hide();
    actMW_->hide();
  }
  mw->addWidget(new QLabel(Caption(u"Fixed ppp shunt (values not automatically controlled)"), mwPanel_), 1, 0, 1, 4);
  nominal->addWidget(mwPanel_, 1, 0, 1, 4);
  pv->addLayout(nominal);

  auto* row = new QHBoxLayout;
  auto* modeBox = new QGroupBox("Control Mode", params);
  auto* modeLayout = new QVBoxLayout(modeBox);
  mode_ = RadioGroup(modeBox, modeLayout, "ControlMode", {u"Fixed", u"Discrete", u"Continuous", u"Bus Shunt (Fixed)"});
  row->addWidget(modeBox);
  regulation_ = new QGroupBox("Control Regulation Settings", params);
  regulation_->setObjectName("gbRegulation");
  auto* rg = new QGridLayout(regulation_);
  auto* radios = new QVBoxLayout;
  regulates_ = RadioGroup(regulation_, radios, "Regulates", {u"Voltage", u"Generator Mvar", u"Wind Mvar"});
  rg->addLayout(radios, 0, 0, 4, 1);
  high_ = NamedEdit(regulation_, "Evhigh");
  low_ = NamedEdit(regulation_, "EVLow");
  target_ = NamedEdit(regulation_, "DesiredVolt");
  regValue_ = NamedEdit(regulation_, "fregvalue", true);
  regBus_ = NamedEdit(regulation_, "fregbus", !editMode);
  const char* captions[] = {"High Value", "Low Value", "Target Value", "Reg. Value", "Reg. Bus #"};
  QLineEdit* edits[] = {high_, low_, target_, regValue_, regBus_};
  // Rows 0 to 2 hold the two limits and the target and get a unit label each; rows 3 and 4, the
  // regulated value and bus, get none. The "pu" is a first text that ShowUnits replaces.
  for (int k = 0; k < 5; ++k) {
    rg->addWidget(new QLabel(captions[k], regulation_), k, 1);
    rg->addWidget(edits[k], k, 2);
    if (k < 3) {
      units_[k] = new QLabel("pu", regulation_);
      rg->addWidget(units_[k], k, 3);
    }
  }
  senseLabel_ = new QLabel(Caption(u"Reg. Bus PU Voltage to qqq Sensitivity"), regulation_);
  sense_ = NamedEdit(regulation_, "Sense", true);
  rg->addWidget(senseLabel_, 5, 1);
  rg->addWidget(sense_, 5, 2);
  row->addWidget(regulation_, 1);
  pv->addLayout(row);

  auto* controls = new QGroupBox("Area and Case Control Options", params);
  auto* cl = new QHBoxLayout(controls);
  areaControl_ = new QCheckBox("Area Shunt Control Enabled", controls);
  caseControl_ = new QCheckBox("Case Shunt Control Enabled", controls);
  caseControl_->setEnabled(false);  // a case-wide solution option, set in the solution options
  cl->addWidget(areaControl_);
  cl->addWidget(caseControl_);
  // Hidden, not left out: Show still sets the area check box and Read still reads it, so an
  // edit-mode save gets back the value that was loaded.
  if (editMode) controls->hide();
  pv->addWidget(controls);

  auto* blocksBox = new QGroupBox(Caption(u"Switched Shunts qqq Blocks"), params);
  auto* bl = new QVBoxLayout(blocksBox);
  // Row 0 holds the number of steps and row 1 the Mvar per step; Show and Read count on this
  // order.
  blocks_ = new QTableWidget(2, kShuntBlockColumns, blocksBox);
  blocks_->setObjectName("ShuntAdmittance");
  blocks_->setVerticalHeaderLabels({"Number of Steps", Caption(u"qqq per Step")});
  blocks_->horizontalHeader()->setDefaultSectionSize(56);
  // The size is fixed so that both rows and all columns show without scrolling: ten columns of 56
  // pixels make 560, plus the row captions and 4 for the frame. The captions and section sizes are
  // set before this because the size hints depend on them.
  blocks_->setFixedHeight(blocks_->horizontalHeader()->sizeHint().height() + 2 * blocks_->verticalHeader()->defaultSectionSize() + 4);
  blocks_->setMinimumWidth(blocks_->verticalHeader()->sizeHint().width() + 56 * kShuntBlockColumns + 4);
  bl->addWidget(blocks_);
  pv->addWidget(blocksBox);
  pages_->addTab(params, "Parameters");
  // In Edit mode the Display page was added first and would otherwise be the one on top when the
  // dialog opens.
  pages_->setCurrentWidget(params);

  // Control options.
  auto* options = new QWidget(pages_);
  auto* ov = new QVBoxLayout(options);
  auto* discrete = new QGroupBox("Discrete Control Options", options);
  auto* dl = new QFormLayout(discrete);
  largestStep_ = new QCheckBox("Single Largest Step", discrete);
  useContinuous_ = new QCheckBox("Use Continuous Element", discrete);
  contMin_ = NamedEdit(discrete, "minContinuous");
  contMax_ = NamedEdit(discrete, "maxContinuous");
  innerLoop_ = new QCheckBox("Allow switching in the inner power flow loop", discrete);
  dl->addRow(largestStep_);
  dl->addRow(useContinuous_);
  dl->addRow("Minimum Susceptance", contMin_);
  dl->addRow("Maximum Susceptance", contMax_);
  dl->addRow(innerLoop_);
  ov->addWidget(discrete);
  auto* highBox = new QGroupBox("High Target", options);
  auto* hl = new QFormLayout(highBox);
  useHighTarget_ = new QCheckBox("Use High Target Voltage", highBox);
  highTarget_ = NamedEdit(highBox, "seVdesiredHigh");
  hl->addRow(useHighTarget_);
  hl->addRow("High Target Voltage", highTarget_);
  hl->addRow(new QLabel("This target voltage will be used when the regulated point goes above the High/Low range", highBox));
  ov->addWidget(highBox);
  ov->addStretch();
  pages_->addTab(options, "Control Options");

  // Fault data: the zero-sequence admittance of the shunt's bus by block, and in Run mode the
  // shunt's currents of the last fault.
  auto* fault = new QWidget(pages_);
  auto* fv = new QVBoxLayout(fault);
  auto* zeroBox =
      new QGroupBox(editMode ? "Zero Sequence Admittance blocks" : "Zero Sequence Admittance Blocks", fault);
  auto* zl = new QGridLayout(zeroBox);
  zeroMW_ = NamedEdit(zeroBox, "ZerSeqMW");
  zeroMW_->setFixedWidth(90);
  zl->addWidget(new QLabel("Zero Sequence Shunt MW", zeroBox), 0, 0);
  zl->addWidget(zeroMW_, 0, 1);
  QPushButton* clear = NamedButton(zeroBox, "ClearZerSeqBtn", "Clear");
  clear->setAutoDefault(false);
  zl->addWidget(clear, 0, 3);
  // Eight columns against the ten of the blocks grid, so the steps of blocks 9 and 10 do not
  // appear here.
  zeroSeq_ = new QTableWidget(2, kShuntZeroSeqBlocks, zeroBox);
  zeroSeq_->setObjectName("ZerSeqMVAR");
  zeroSeq_->setVerticalHeaderLabels({"Number of Steps", Caption(u"B per Step")});
  zeroSeq_->horizontalHeader()->setDefaultSectionSize(56);
  zeroSeq_->setFixedHeight(zeroSeq_->horizontalHeader()->sizeHint().height() +
                           2 * zeroSeq_->verticalHeader()->defaultSectionSize() + 4);
  zeroSeq_->setMinimumWidth(zeroSeq_->verticalHeader()->sizeHint().width() + 56 * kShuntZeroSeqBlocks + 4);
  zl->addWidget(zeroSeq_, 1, 0, 1, 4);
  zl->setColumnStretch(2, 1);
  fv->addWidget(zeroBox);
  if (!editMode) {
    // The "SS" ends the object names of the phase entries; Show finds them by names such as AMagSS
    // and AAngSS, so the two places must agree.
    faultCurrents_ = PhaseValueBox(fault, "Fault Currents", "SS");
    faultCurrents_->setObjectName("gbFaultCurrents");
    fv->addWidget(faultCurrents_);
  }
  fv->addStretch();
  pages_->addTab(fault, editMode ? "Fault Parameters" : "Fault Information");
  connect(clear, &QPushButton::clicked, this, &TSwitchedShuntDialog::ClearZeroSeqClick);

  auto* place = new QWidget(pages_);
  auto* pl = new QGridLayout(place);
  areaNumber_ = NamedEdit(place, "AreaNumber", true);
  areaName_ = NamedEdit(place, "AreaName2", true);
  zoneNumber_ = NamedEdit(place, "ZoneNumber", true);
  zoneName_ = NamedEdit(place, "ZoneName", true);
  pl->addWidget(new QLabel("Area", place), 0, 0);
  pl->addWidget(areaNumber_, 0, 1);
  pl->addWidget(areaName_, 0, 2);
  pl->addWidget(new QLabel("Zone", place), 1, 0);
  pl->addWidget(zoneNumber_, 1, 1);
  pl->addWidget(zoneName_, 1, 2);
  if (editMode) {
    // Change: the area or zone the chooser gives, written by the save.
    const std::pair<const char*, const TKyObjectClass*> changes[] = {{"btnChangeArea", &TArea::StaticClass()},
                                                                     {"btnChangeZone", &TZone::StaticClass()}};
    // k picks the class and also the grid row, so the area comes first in changes, as it does on
    // the page.
    for (int k = 0; k < 2; ++k) {
      QPushButton* change = NamedButton(place, changes[k].first, "Change");
      pl->addWidget(change, k, 3);
      // The class pointer is copied into the handler, since the changes array is gone by the time
      // the button is pressed.
      connect(change, &QPushButton::clicked, this, [this, cls = changes[k].second] {
        if (ps_) ChangePlace(ChooseObjectOfClass(ps_, cls, this));
      });
    }
  }
  pl->setRowStretch(2, 1);
  pages_->addTab(place, "Owners, Area, Zone");
  custom_ = AddCustomPage(*pages_, TSwitchedSHunt::StaticClass());

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, top);
  save_ = buttons.Save;
  if (!editMode) AddPrintButton(this, LastRow(top));
  if (editMode) {
    // The last row is the one AddOkSaveCancelRow has just added, so this has to follow that call.
    // Delete goes directly before Cancel.
    QBoxLayout* bottom = LastRow(top);
    delete_ = NamedButton(this, "Delete", "Delete");
    bottom->insertWidget(bottom->indexOf(buttons.Cancel), delete_);
    connect(delete_, &QPushButton::clicked, this, &TSwitchedShuntDialog::DeleteClick);
  }
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(save_, &QPushButton::clicked, this, [this] { ApplyChanges(); });
  connect(up, &QPushButton::clicked, this, [this] { SpinUp(); });
  connect(down, &QPushButton::clicked, this, [this] { SpinDown(); });
  // idClicked is sent for clicks of the user, not when Show checks a button from code. That is why
  // Show calls ShowUnits and ControlModeClick itself at its end.
  connect(mode_, &QButtonGroup::idClicked, this, [this](int) { ControlModeClick(); });
  connect(regulates_, &QButtonGroup::idClicked, this, [this](int) { ShowUnits(); });
  // toggled is sent when the state changes, also from code, but not when it is set to what it was.
  // A first shunt without a continuous element leaves the box unchecked and sends nothing, so Show
  // also sets the enabled state of the limits directly.
  connect(useContinuous_, &QCheckBox::toggled, this, [this](bool on) {
    contMin_->setEnabled(on);
    contMax_->setEnabled(on);
  });
  connect(useHighTarget_, &QCheckBox::toggled, highTarget_, &QWidget::setEnabled);
}

QLineEdit* TSwitchedShuntDialog::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Puts a shunt on display, or a new one at newBus when shunt is null. A call that passes no
// symbol, as the find and spin handlers do, drops the symbol link and with it the Display page.
// fromSymbol_ stays set, so Delete remains hidden for the rest of the dialog's life.
void TSwitchedShuntDialog::LoadFromShunt(TSwitchedSHunt* shunt, TPowerSystem& ps, int newBus,
                                         const TDeviceSymbolLink& symbol) {
  ps_ = &ps;
  // Opened from a symbol, the shunt is deleted with its symbol on the diagram, not here.
  if (symbol.Symbol) fromSymbol_ = true;
  symbol_ = editMode_ ? symbol : TDeviceSymbolLink{};
  if (symbol_.Symbol && !symbol_.Window) symbol_.Window = symbol_.Symbol->Window;
  // The empty key has bus 0, which tells the edit-mode save that it is to create a shunt.
  shown_ = shunt ? KeyOfShunt(*shunt) : TShuntKey{};
  // entries_ and loaded_ come from the same call and belong together: a save writes the entries
  // whose text differs from loaded_.
  entries_ = LoadShuntEntries(ps, shunt, newBus, loaded_);
  // A symbol not linked yet names the ID of the shunt it is drawn for.
  if (!shunt && symbol_.Symbol && !TrimBlank(symbol_.Symbol->DeviceID).empty())
    entries_.ID = RightJustifyText(TrimBlank(symbol_.Symbol->DeviceID), 2);
  Show(entries_);
  ApplyViewRule();
  // The run-mode dialog shows the MW panel only for a shunt with a nominal MW.
  if (!editMode_) mwPanel_->setVisible(ReadEntryNumberDef(entries_.NominalMW, 0) != 0);
  if (editMode_) {
    display_.Show(LoadDeviceSymbolEntries(symbol_.Symbol), symbol_.Symbol != nullptr);
    // The tab is hidden, not removed, so a later load with a symbol can show it again.
    pages_->setTabVisible(pages_->indexOf(displayPage_), symbol_.Symbol != nullptr);
    delete_->setVisible(!fromSymbol_);
    delete_->setEnabled(shunt != nullptr && DialogWritesCase(ps));
  }
  primaryLabel_->setText(ObjectLabelText(shunt));
  custom_->LoadFromObject(shunt);
  // A shunt that is not in the case yet has no record to hold custom fields. The page opens once a
  // save has created the shunt and loaded it again.
  custom_->setEnabled(shunt != nullptr && DialogWritesCase(ps));
  // The sensitivity: in Run mode, of present values only.
  const bool sensitivity = !editMode_ && shunt && DialogWritesCase(ps);
  senseLabel_->setVisible(sensitivity);
  sense_->setVisible(sensitivity);
  // The calculation also stores its result in the shunt, so it runs under the same condition that
  // shows the entry and not for a case that may not be written.
  sense_->setText(sensitivity ? ToQ(ShuntSensitivityText(CalculateShuntSensitivity(ps, *shunt))) : QString());
}

// Fills the widgets from e without writing to the case. Widgets that are hidden in the present
// mode are filled too, since Read does not tell them apart.
void TSwitchedShuntDialog::Show(const TShuntEntries& e) {
  if (busLists_) {
    busLists_->Show(ToQ(e.BusNumber), ToQ(e.BusName));
  } else {
    bus_->setText(ToQ(e.BusNumber));
    busName_->setText(ToQ(e.BusName));
  }
  id_->setText(ToQ(e.ID));
  status_->setCurrentIndex(e.Status);
  nomMvar_->setText(ToQ(e.NominalMvar));
  nomMW_->setText(ToQ(e.NominalMW));
  actMvar_->setText(ToQ(e.ActualMvar));
  actMW_->setText(ToQ(e.ActualMW));
  mode_->button(e.ControlMode)->setChecked(true);
  regulates_->button(e.Regulates)->setChecked(true);
  high_->setText(ToQ(e.High));
  low_->setText(ToQ(e.Low));
  target_->setText(ToQ(e.Target));
  regValue_->setText(ToQ(e.RegValue));
  regBus_->setText(ToQ(e.RegBus));
  areaControl_->setChecked(e.AreaControl);
  caseControl_->setChecked(e.CaseControl);
  for (int c = 0; c < kShuntBlockColumns; ++c) {
    // The table owns its items and deletes the one a new item replaces, so this can run again at
    // every load.
    blocks_->setItem(0, c, new QTableWidgetItem(ToQ(e.Steps[c])));
    blocks_->setItem(1, c, new QTableWidgetItem(ToQ(e.MvarPerStep[c])));
  }
  zeroMW_->setText(ToQ(e.ZeroSeqMW));
  for (int c = 0; c < kShuntZeroSeqBlocks; ++c) {
    // The steps are the shunt's own, shown beside the zero-sequence B of each block.
    auto* steps = new QTableWidgetItem(ToQ(e.Steps[c]));
    // The steps can be changed in the blocks grid alone, and Read takes them from there. A step
    // edited there appears in this row after the next load.
    steps->setFlags(steps->flags() & ~Qt::ItemIsEditable);
    zeroSeq_->setItem(0, c, steps);
    zeroSeq_->setItem(1, c, new QTableWidgetItem(ToQ(e.ZeroSeqB[c])));
  }
  if (faultCurrents_) {
    faultCurrents_->setVisible(e.FaultCurrents.Shown);
    const char* phases[] = {"A", "B", "C"};
    for (int k = 0; k < 3; ++k) {
      // The name is put together from the phase and the ending, such as B and MagSS for BMagSS.
      // The temporary string lives until the end of the statement, long enough for the lookup.
      Edit((std::string(phases[k]) + "MagSS").c_str())->setText(ToQ(e.FaultCurrents.Magnitude[k]));
      Edit((std::string(phases[k]) + "AngSS").c_str())->setText(ToQ(e.FaultCurrents.Angle[k]));
    }
  }
  largestStep_->setChecked(e.SingleLargestStep);
  useContinuous_->setChecked(e.UseContinuous);
  contMin_->setText(ToQ(e.ContinuousMin));
  contMax_->setText(ToQ(e.ContinuousMax));
  contMin_->setEnabled(e.UseContinuous);
  contMax_->setEnabled(e.UseContinuous);
  innerLoop_->setChecked(e.InnerLoop);
  useHighTarget_->setChecked(e.UseHighTarget);
  highTarget_->setText(ToQ(e.HighTarget));
  highTarget_->setEnabled(e.UseHighTarget);
  areaNumber_->setText(ToQ(e.AreaNumber));
  areaName_->setText(ToQ(e.AreaName));
  zoneNumber_->setText(ToQ(e.ZoneNumber));
  zoneName_->setText(ToQ(e.ZoneName));
  units_[0]->setText(ToQ(e.UnitWord));
  ShowUnits();
  ControlModeClick();
}

// Sets the entries that ask the save to remove the bus's zero-sequence record: MW 0 and no B. The
// case changes when the entries are saved, so Cancel still undoes it. The steps in row 0 stay.
void TSwitchedShuntDialog::ClearZeroSeqClick() {
  zeroMW_->setText("0");
  for (int c = 0; c < kShuntZeroSeqBlocks; ++c) zeroSeq_->setItem(1, c, new QTableWidgetItem(QString()));
}

// Id 0 regulates a voltage and shows pu; ids 1 and 2 regulate reactive power and show its display
// unit. Just the labels change: numbers already entered are not converted.
void TSwitchedShuntDialog::ShowUnits() {
  const QString unit = regulates_->checkedId() == 0 ? QString("pu") : Q16(ReactivePowerUnitText());
  for (QLabel* label : units_) label->setText(unit);
}

// Ids 1 and 2, Discrete and Continuous, open the blocks and the regulation box; 0 and 3 grey both
// out. The texts in them stay and are still read by a save.
void TSwitchedShuntDialog::ControlModeClick() {
  const bool enabled = ShuntModeRegulates(mode_->checkedId());
  blocks_->setEnabled(enabled);
  regulation_->setEnabled(enabled);
}

// Sets what can be edited by whether the dialog may write the case now. Both outcomes are set
// explicitly, because the same widgets serve one load after another and the answer can differ
// between them.
void TSwitchedShuntDialog::ApplyViewRule() {
  const bool writes = ps_ && DialogWritesCase(*ps_);
  save_->setVisible(writes);
  for (QLineEdit* edit : {nomMvar_, nomMW_, high_, low_, target_, contMin_, contMax_, highTarget_, zeroMW_})
    edit->setReadOnly(!writes);
  zeroSeq_->setEditTriggers(writes ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
  if (QPushButton* clear = findChild<QPushButton*>("ClearZerSeqBtn")) clear->setEnabled(writes);
  status_->setEnabled(writes);
  blocks_->setEditTriggers(writes ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
  // A button can be used when both this and ControlModeClick allow it: that one switches the whole
  // box, and Qt keeps the children of a disabled box disabled whatever their own setting.
  for (QAbstractButton* b : regulates_->buttons()) b->setEnabled(writes);
}

// Collects the texts as they stand, without checking them; that is left to the save. It starts
// from a copy of entries_, so fields that have no entry to read, such as the actual values, keep
// what was loaded.
TShuntEntries TSwitchedShuntDialog::Read() const {
  TShuntEntries e = entries_;
  e.BusNumber = EditText(bus_);
  e.ID = EditText(id_);
  e.Status = status_->currentIndex();
  e.NominalMvar = EditText(nomMvar_);
  e.NominalMW = EditText(nomMW_);
  e.ControlMode = mode_->checkedId();
  e.Regulates = regulates_->checkedId();
  e.High = EditText(high_);
  e.Low = EditText(low_);
  e.Target = EditText(target_);
  e.RegBus = EditText(regBus_);
  // These boxes are not typed into, but ChangePlace leaves the chosen number in them and nowhere
  // else, so they have to be read.
  e.AreaNumber = EditText(areaNumber_);
  e.ZoneNumber = EditText(zoneNumber_);
  e.AreaControl = areaControl_->isChecked();
  for (int c = 0; c < kShuntBlockColumns; ++c) {
    // A table gives null for a cell that holds no item; such a cell counts as empty text.
    e.Steps[c] = blocks_->item(0, c) ? blocks_->item(0, c)->text().toStdString() : std::string();
    e.MvarPerStep[c] = blocks_->item(1, c) ? blocks_->item(1, c)->text().toStdString() : std::string();
  }
  e.ZeroSeqMW = EditText(zeroMW_);
  for (int c = 0; c < kShuntZeroSeqBlocks; ++c)
    e.ZeroSeqB[c] = zeroSeq_->item(1, c) ? zeroSeq_->item(1, c)->text().toStdString() : std::string();
  e.SingleLargestStep = largestStep_->isChecked();
  e.UseContinuous = useContinuous_->isChecked();
  e.ContinuousMin = EditText(contMin_);
  e.ContinuousMax = EditText(contMax_);
  e.InnerLoop = innerLoop_->isChecked();
  e.UseHighTarget = useHighTarget_->isChecked();
  e.HighTarget = EditText(highTarget_);
  return e;
}

// Answers whether the entries were accepted, not whether something changed: OK on an unedited
// shunt gives true and closes. The checks of the symbol's look and the custom page come before the
// save, so a refusal there leaves the case unwritten.
bool TSwitchedShuntDialog::ApplyChanges() {
  if (!ps_) return false;
  // The symbol's look is checked with the other entries, before anything is written.
  if (editMode_ && symbol_.Symbol && DialogWritesCase(*ps_) && display_.RefusesEntries(*port_, "CapROpt", *pages_))
    return false;
  // So is the custom page.
  if (DialogWritesCase(*ps_) &&
      !CustomPageAccepts(*custom_, *pages_, [this](const std::u16string& m) { port_->ShowMessage(m); }))
    return false;
  const TShuntEntries e = Read();
  const TShuntSaveResult r = editMode_ ? SaveEditShuntEntries(*ps_, shown_, e, loaded_, *port_)
                                       : SaveRunShuntEntries(*ps_, shown_, e, loaded_, *port_);
  if (r.FocusNominal) {
    // The parent of nomMvar_ is the Parameters page itself, which comes to the front first so that
    // the focus lands on a visible entry. The MW entry would not serve here, as its parent is the
    // panel.
    pages_->setCurrentWidget(nomMvar_->parentWidget());
    nomMvar_->setFocus();
    return false;
  }
  // This must come before the load below, which fills the Display page again and would overwrite
  // the look the user entered.
  if (r.Accepted && r.Applied) SaveSymbol(r.Shown);
  // Any answer but a missing nominal value ends the symbol's first save.
  symbol_.NewSymbol = false;
  if (!r.Accepted) return false;
  // The custom fields and memo are written when they were edited, also when nothing else was.
  const bool custom = DialogWritesCase(*ps_) && StoreCustomPage(*custom_, FindShuntOfKey(*ps_, r.Shown));
  if (custom) ps_->SetModified(true);
  // Adds up over the saves of one dialog: after Save and then Cancel the caller still has to learn
  // that the case changed.
  Applied = Applied || r.Applied || custom;
  // Loading again renews loaded_, so the next save compares with what is stored now and not with
  // the texts from before this save. The symbol is passed along to keep the link.
  if (r.Applied || custom) LoadFromShunt(FindShuntOfKey(*ps_, r.Shown), *ps_, 0, symbol_);
  return true;
}

void TSwitchedShuntDialog::SaveSymbol(const TShuntKey& saved) {
  // The key is the one the save returned, since an edit-mode save may have created the shunt or
  // moved it to another bus, and shown_ still holds the old key at this point.
  const TSwitchedSHunt* shunt = ps_ && symbol_.Symbol ? FindShuntOfKey(*ps_, saved) : nullptr;
  if (!shunt) return;
  // The symbol takes the dialog's look and the key of the shunt the save wrote.
  TDeviceSymbolEntries look = display_.Read();
  SaveDeviceSymbolEntries(symbol_, look, saved.Bus, shunt->GetID(), shunt->GetBus()->GetNomVolt());
}

// Without a key the message appears and the dialog stays as it is, typed text included, so that
// the user can correct it. With one, the found shunt replaces the entries without a question about
// unsaved edits.
void TSwitchedShuntDialog::ShowFound(const TShuntFindResult& found) {
  if (!ps_) return;
  if (!found.Key) {
    port_->ShowMessage(found.Message);
    return;
  }
  LoadFromShunt(FindShuntOfKey(*ps_, *found.Key), *ps_);
}

void TSwitchedShuntDialog::FindByNumberClick() {
  if (!ps_) return;
  const std::optional<int> number = ReadEntryInteger(EditText(bus_));
  // An entry that gives no number and a number that no bus has both end as a null bus, for which
  // FindShuntAtBus answers with a message naming the typed text.
  const TBus* bus = number ? ps_->GetBusByNumber(*number) : nullptr;
  ShowFound(FindShuntAtBus(bus, EditText(id_), editMode_, EditText(bus_)));
}

void TSwitchedShuntDialog::FindByNameClick() {
  if (!ps_) return;
  const TBus* bus = ps_->GetBusByName(EditText(busName_));
  ShowFound(FindShuntAtBus(bus, EditText(id_), editMode_, EditText(busName_)));
}

// Copies the four shown texts into scratch entries, lets ChooseShuntPlace replace one pair, and
// shows them again. Choosing an area therefore leaves the zone alone, and null changes nothing.
// The case is written later, by the save.
void TSwitchedShuntDialog::ChangePlace(const TKyObject* chosen) {
  TShuntEntries e;
  e.AreaNumber = EditText(areaNumber_);
  e.AreaName = EditText(areaName_);
  e.ZoneNumber = EditText(zoneNumber_);
  e.ZoneName = EditText(zoneName_);
  ChooseShuntPlace(chosen, e);
  areaNumber_->setText(ToQ(e.AreaNumber));
  areaName_->setText(ToQ(e.AreaName));
  zoneNumber_->setText(ToQ(e.ZoneNumber));
  zoneName_->setText(ToQ(e.ZoneName));
}

void TSwitchedShuntDialog::MoveToObject(TSwitchedSHunt* shunt) {
  if (shunt && ps_) LoadFromShunt(shunt, *ps_);
}

// The function passed along runs after the user has agreed and while the shunt still exists, which
// is when the diagram symbols must be unlinked from it. No answer means that nothing was deleted,
// and the dialog stays on its shunt.
void TSwitchedShuntDialog::DeleteClick() {
  if (!ps_ || !editMode_ || fromSymbol_) return;
  const std::optional<TShuntKey> after =
      DeleteShuntOfKey(*ps_, shown_, *port_, [](TSwitchedSHunt& shunt) { UnlinkRecordFromAllOnelines(&shunt); });
  if (!after) return;
  Applied = true;
  // Bus 0 means that the case has no shunt left to show, so the dialog closes as accepted.
  if (after->Bus == 0) {
    accept();
    return;
  }
  LoadFromShunt(FindShuntOfKey(*ps_, *after), *ps_);
}

void TSwitchedShuntDialog::LinkToShunt(TSwitchedSHunt* shunt) {
  if (!shunt || !ps_ || !symbol_.Symbol) return;
  // Builds the key of one piece of the question from the common name and its ending; the pieces
  // :1, :2 and :3 are joined into the texts below.
  const auto m = [](const char* piece) {
    return GetMsgText("CapDOpt", std::string("KYS_Msg_ChangeswitchedshuntobjectlinkfrombusIDtoshunt") + piece);
  };
  // Asked even when the symbol names that shunt already; No where nobody can answer.
  TRelinkTexts texts{u"", m(":1"), m(":2"), u"\r\n" + m(":3"), true};
  if (LinkSymbolToDevice(symbol_, shunt, KeyOfShunt(*shunt).Bus, shunt->GetID(), texts, *port_))
    LoadFromShunt(shunt, *ps_, 0, symbol_);
}

// A new shunt has no record under shown_, so the label manager is given null for it.
void TSwitchedShuntDialog::LabelsClick() {
  RunLabelManager(this, ps_ ? FindShuntOfKey(*ps_, shown_) : nullptr, *primaryLabel_);
}

// The dialog stays open when the entries are refused, with the user's texts still in it.
void TSwitchedShuntDialog::OKClick() {
  if (ApplyChanges()) accept();
}

// NextSwitchedShunt takes the present slot and ID and changes both to those of the next shunt. A
// slot is the bus's place in the table, not its number: bus 1204 may be in slot 3, so the slot is
// turned back into a bus number for the key. Without a known bus the search begins at slot 0.
void TSwitchedShuntDialog::SpinUp() {
  if (!ps_) return;
  const TBus* bus = ps_->GetBusByNumber(shown_.Bus);
  int slot = bus ? bus->GetTableIndex() : 0;
  std::string id = shown_.ID;
  ps_->NextSwitchedShunt(slot, id);
  if (slot >= 1) LoadFromShunt(FindShuntOfKey(*ps_, {ps_->GetBus(slot)->GetBusNum(), id}), *ps_);
}

void TSwitchedShuntDialog::SpinDown() {
  if (!ps_) return;
  const TBus* bus = ps_->GetBusByNumber(shown_.Bus);
  int slot = bus ? bus->GetTableIndex() : 0;
  std::string id = shown_.ID;
  ps_->PreviousSwitchedShunt(slot, id);
  // A slot below 1 means that there is no shunt before this one, and the dialog stays where it is.
  if (slot >= 1) LoadFromShunt(FindShuntOfKey(*ps_, {ps_->GetBus(slot)->GetBusNum(), id}), *ps_);
}

}  // namespace ky
