/*
 * Builds a dialog about one bus of the case, fills it, and writes back the few entries that can be
 * changed. The constructor creates the controls once and gives the edits object names; LoadFromBus
 * later finds them by those names and fills them from what LoadBusRunEntries returns. Finding,
 * stepping, choosing and coming back from a device, owner or substation dialog all end in
 * LoadFromBus, which records the bus number in shown_. The button handlers look the bus up again
 * from that number and do nothing when it is gone. OKClick gathers the typed texts and saves them
 * with the loaded texts of the last load, once the custom page has accepted its own entries.
 */
#include "dialogs/buses/forms/BusRunOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "foundation/CaptionPlaceholders.h"
#include "grids/CaseElementGrids.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"

namespace ky {

namespace {

// Captions with placeholders such as ppp and qqq have to pass through here; a text handed straight
// to a QLabel is shown exactly as written.
QString BusRunOptionsCaption(const char16_t* text) { return QString::fromStdU16String(ExpandCaptionPlaceholders(text)); }

// A group of labelled read-only edits, two per row (caption, edit, edit).
QGroupBox* PairBox(QWidget* parent, const QString& title,
                   std::initializer_list<std::tuple<const char16_t*, const char*, const char*>> rows) {
  auto* box = new QGroupBox(title, parent);
  // The box must keep a QGridLayout: the constructor casts layout() back to that type to put a
  // button under the rows. Rows count from 0, so a box built with one row has row 1 free and a box
  // built with two rows has row 2 free.
  auto* grid = new QGridLayout(box);
  int r = 0;
  for (const auto& [caption, first, second] : rows) {
    grid->addWidget(new QLabel(BusRunOptionsCaption(caption), box), r, 0);
    grid->addWidget(NamedEdit(box, first, true), r, 1);
    // A null second name leaves the third column empty, as for the marginal costs, which have one
    // value per row.
    if (second) grid->addWidget(NamedEdit(box, second, true), r, 2);
    ++r;
  }
  return box;
}

}  // namespace

TBusRunOptions::TBusRunOptions(TPowerSystem& ps, QWidget* owner) : TRootDialogNonKyForm(owner), ps_(ps) {
  setWindowTitle("Bus Information");
  auto* top = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  const TNumberNameRow find = AddNumberNameRow(this, head, "Bus Number", "BusNumber", "Bus Name", "BusName", true);
  number_ = find.Number;
  name_ = find.Name;
  // The lists take the case's buses at their first drop-down.
  FillOnFirstDropDown(number_, [this](QComboBox& box) {
    // Items carry text only, with no link to the bus. A picked entry is therefore resolved like a
    // typed one, by the find handlers reading the current text.
    for (const TBus* bus : ps_.Buses()) box.addItem(ToQ(std::to_string(bus->GetBusNum())));
  });
  FillOnFirstDropDown(name_, [this](QComboBox& box) {
    for (const TBus* bus : ps_.Buses()) box.addItem(ToQ(bus->GetName()));
  });
  auto* findNumber = new QPushButton("Find By Number", this);
  auto* findName = new QPushButton("Find By Name", this);
  head->addWidget(findNumber);
  head->addWidget(findName);
  auto* chooser = NamedButton(this, "btnFind", "Find ...");
  head->addWidget(chooser);
  connect(chooser, &QPushButton::clicked, this, [this] {
    // A dynamic_cast of null gives null, so this one test covers both no object chosen and an
    // object that is not a TBus; either way the shown bus stays.
    if (const auto* bus = dynamic_cast<const TBus*>(ChooseObjectOfClass(&ps_, &TBus::StaticClass(), this)))
      LoadFromBus(bus->GetBusNum());
  });
  top->addLayout(head);
  // PrimaryLabelRow sets this pointer and primaryLabel_, so the connect has to come after that
  // call.
  QPushButton* labels = nullptr;
  top->addLayout(PrimaryLabelRow(this, primaryLabel_, labels));
  connect(labels, &QPushButton::clicked, this, [this] { LabelsClick(); });
  ConnectNumberNameRow(this, find, findNumber, findName, [this] { FindByNumberClick(); }, [this] { FindByNameClick(); },
                       [this] { SpinUp(); }, [this] { SpinDown(); });

  auto* facts = new QHBoxLayout;
  auto* groups = new QGroupBox(this);
  auto* gl = new QGridLayout(groups);
  const std::tuple<const char*, const char*, const char*> rows[] = {{"Area", "AreaNumber", "areaname"},
                                                                    {"Zone", "ZoneNumber", "ZoneName"},
                                                                    {"Owner", "OwnerNumber", "OwnerName"},
                                                                    {"Substation", "SubNumber", "SubName"}};
  int r = 0;
  for (const auto& [caption, numberName, nameName] : rows) {
    gl->addWidget(new QLabel(caption, groups), r, 0);
    QLineEdit* n = NamedEdit(groups, numberName, true);
    n->setFixedWidth(70);
    gl->addWidget(n, r, 1);
    gl->addWidget(NamedEdit(groups, nameName, true), r, 2);
    ++r;
  }
  ownerButton_ = NamedButton(groups, "btnViewOwnerDialog", "View Owner Dialog");
  subButton_ = NamedButton(groups, "btnViewSubDialog", "View Substation Dialog");
  auto* groupButtons = new QHBoxLayout;
  groupButtons->addWidget(ownerButton_);
  groupButtons->addWidget(subButton_);
  // After the loop r is 4, one past the rows 0 to 3 of the groups, so the buttons sit below them
  // and span all three columns.
  gl->addLayout(groupButtons, r, 0, 1, 3);
  gl->setColumnStretch(2, 1);
  connect(ownerButton_, &QPushButton::clicked, this, [this] { GroupButtonClick(0); });
  connect(subButton_, &QPushButton::clicked, this, [this] { GroupButtonClick(1); });
  facts->addWidget(groups, 1);
  auto* volts = new QGroupBox(this);
  auto* vl = new QGridLayout(volts);
  const std::pair<const char*, const char*> voltRows[] = {{"Nom. Voltage", "NominalVoltage"},
                                                          {"Voltage (p.u.)", "voltpu"},
                                                          {"Voltage (kV)", "voltkv"},
                                                          {"Angle (deg)", "voltangle"},
                                                          {"Angle (rad)", "VoltAngleRad"}};
  // The voltage box has a grid of its own, so the row counter starts again at 0.
  r = 0;
  for (const auto& [caption, name] : voltRows) {
    vl->addWidget(new QLabel(caption, volts), r, 0);
    vl->addWidget(NamedEdit(volts, name, true), r, 1);
    ++r;
  }
  facts->addWidget(volts);
  auto* status = new QGroupBox("Status", this);
  auto* sl = new QVBoxLayout(status);
  // Both radio buttons have the same parent, which makes them exclusive in Qt: checking one clears
  // the other. OKClick can therefore read connected_ alone.
  disconnected_ = new QRadioButton("Disconnected", status);
  connected_ = new QRadioButton("Connected", status);
  slack_ = new QCheckBox("Slack Bus", status);
  sl->addWidget(disconnected_);
  sl->addWidget(connected_);
  sl->addWidget(slack_);
  sl->addStretch(1);
  // The slack box only displays; its state is not among the edits OKClick collects.
  slack_->setEnabled(false);
  facts->addWidget(status);
  top->addLayout(facts);

  pages_ = new QTabWidget(this);
  // Every page tab stays in view when the fault page comes and goes.
  pages_->setUsesScrollButtons(false);
  auto* devices = new QWidget(pages_);
  auto* dl = new QGridLayout(devices);
  auto* loads = PairBox(devices, "Load Information", {{u"Current ppp / qqq", "ActMW", "ActMvr"}});
  loadButton_ = new QPushButton("View/Edit Bus Loads", loads);
  // The unchecked cast holds because PairBox installs a QGridLayout. This box has one pair in row
  // 0, so the button goes to row 1, under the two edits in columns 1 and 2.
  static_cast<QGridLayout*>(loads->layout())->addWidget(loadButton_, 1, 1, 1, 2);
  auto* gens = PairBox(devices, "Generator Information", {{u"Total ppp / qqq", "fGenMW", "fGenMVR"}});
  genButton_ = new QPushButton("View/Edit Generators", gens);
  static_cast<QGridLayout*>(gens->layout())->addWidget(genButton_, 1, 1, 1, 2);
  auto* shunt = PairBox(devices, "Bus Shunt Admittance",
                        {{u"Nominal G (ppp) / B (qqq)", "shuntgnominal", "shuntbnominal"},
                         {u"Actual G (ppp) / B (qqq)", "shuntg", "shuntb"}});
  auto* switched = PairBox(devices, "Switched Shunt Information",
                           {{u"Nominal ppp / qqq", "SwitchedShuntGNominal", "SwitchedShuntBNominal"},
                            {u"Actual ppp / qqq", "SwitchedShuntG", "SwitchedShuntB"}});
  shuntButton_ = new QPushButton("View/Edit Switched Shunts", switched);
  // Two pairs fill rows 0 and 1 here, so the button goes to row 2; another pair in this box would
  // need the button moved down by one.
  static_cast<QGridLayout*>(switched->layout())->addWidget(shuntButton_, 2, 1, 1, 2);
  auto* regulation = new QGroupBox("Bus Voltage Regulation", devices);
  auto* rl = new QGridLayout(regulation);
  rl->addWidget(new QLabel("Desired PU Voltage", regulation), 0, 0);
  rl->addWidget(NamedEdit(regulation, "fRegVolt", true), 0, 1);
  rl->addWidget(new QLabel("Regulated by :", regulation), 1, 0, Qt::AlignTop);
  regulators_ = new QListWidget(regulation);
  regulators_->setObjectName("lisRegStringList");
  regulators_->setMaximumHeight(56);
  rl->addWidget(regulators_, 1, 1);
  dl->addWidget(loads, 0, 0);
  dl->addWidget(gens, 0, 1);
  dl->addWidget(shunt, 1, 0);
  dl->addWidget(switched, 1, 1);
  dl->addWidget(regulation, 2, 0, 1, 2);
  dl->setRowStretch(3, 1);
  pages_->addTab(devices, "Device Info");
  connect(loadButton_, &QPushButton::clicked, this, [this] { DeviceButtonClick(0); });
  connect(genButton_, &QPushButton::clicked, this, [this] { DeviceButtonClick(1); });
  connect(shuntButton_, &QPushButton::clicked, this, [this] { DeviceButtonClick(2); });

  auto* fault = new QWidget(pages_);
  auto* fl = new QVBoxLayout(fault);
  fl->addWidget(PairBox(fault, "Load Sequence Admittances",
                        {{u"Neg Sequence Adm (G, B)", "NegGEdit", "NegBEdit"},
                         {u"Zero Sequence Adm (G, B)", "ZerGEdit", "ZerBEdit"}}));
  fl->addStretch(1);
  // The tab index is kept, not the widget. Hiding a tab with setTabVisible leaves the indexes of
  // the others unchanged, so the stored numbers hold as long as no page is inserted before them or
  // removed.
  faultPage_ = pages_->addTab(fault, "Fault Parameters");

  auto* opf = new QWidget(pages_);
  auto* ol = new QVBoxLayout(opf);
  ol->addWidget(PairBox(opf, "Marginal Costs", {{u"MW Marginal Cost", "MCMW", nullptr},
                                                {u"Mvar Marginal Cost", "MCMvar", nullptr}}));
  ol->addWidget(PairBox(opf, "Breakdown of Marginal Costs by Components",
                        {{u"MW Energy Cost", "MCMWEnergy", nullptr},
                         {u"MW Congestion Cost", "MCMWCongestion", nullptr},
                         {u"MW Losses Cost", "MCMWLosses", nullptr},
                         {u"Mvar Congestion Cost", "MCMvarCongestion", nullptr},
                         {u"Mvar Losses Cost", "MCMvarLosses", nullptr},
                         {u"MW Loss Sensitivity", "MCMWLossSens", nullptr}}));
  ol->addStretch(1);
  pages_->addTab(opf, "OPF");
  auto* voltages = new QWidget(pages_);
  auto* vlay = new QVBoxLayout(voltages);
  vlay->addWidget(PhaseValueBox(voltages, "Fault Voltages", "Volt"));
  vlay->addStretch(1);
  faultVoltagePage_ = pages_->addTab(voltages, "Fault Voltages");
  auto* currents = new QWidget(pages_);
  auto* clay = new QVBoxLayout(currents);
  clay->addWidget(new QLabel("Note: All values represent the current leaving the bus", currents));
  auto* boxes = new QHBoxLayout;
  // Both boxes are kept as members because LoadFromBus shows or hides each one separately from the
  // page they share.
  loadCurrent_ = PhaseValueBox(currents, "Total Load Current", "Load");
  shuntCurrent_ = PhaseValueBox(currents, "Total Switched Shunt Current", "SS");
  boxes->addWidget(loadCurrent_);
  boxes->addWidget(shuntCurrent_);
  clay->addLayout(boxes);
  clay->addStretch(1);
  faultCurrentPage_ = pages_->addTab(currents, "Fault Currents");
  const TGeographyCustomPages tail = AddGeographyAndCustomPages(pages_, TBus::StaticClass(), kBusGeographyNote, true);
  // Kept so that OKClick can pass on whether the geography page is shown along with its texts.
  geographyPage_ = tail.GeographyPage;
  custom_ = tail.Custom;
  top->addWidget(pages_, 1);

  auto* bottom = new QHBoxLayout;
  auto* flows = NamedButton(this, "QuickFlows", "View All Flows at Bus");
  bottom->addWidget(flows);
  connect(flows, &QPushButton::clicked, this, [this] { QuickFlowsClick(); });
  bottom->addStretch(1);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("ok");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cancel");
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  AddPrintButton(this, bottom);
  top->addLayout(bottom);
  connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 520);
}

// Searches the whole dialog, nested pages included, and gives null when no line edit has the name.
// LoadFromBus tests for null on the names that come with the entries, but uses the fixed names
// directly, so each name in kBusRunFaultControls and kGeographyControls must belong to an existing
// edit.
QLineEdit* TBusRunOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Refreshes every control from the case, so text typed but not saved is replaced. It also serves
// to reload the bus already shown.
void TBusRunOptions::LoadFromBus(int number) {
  entries_ = LoadBusRunEntries(ps_, number, loaded_);
  // Leaving here keeps shown_ and the controls on the previous bus.
  if (!entries_.Shown) return;
  shown_ = number;
  // This pass undoes what the previous bus left behind: an edit disabled with a reason is enabled
  // again and loses its tooltip. Only controls named in Texts are reset this way.
  for (const auto& [control, text] : entries_.Texts)
    if (QLineEdit* edit = Edit(control.c_str())) {
      edit->setText(ToQ(text));
      edit->setEnabled(true);
      edit->setToolTip(QString());
    }
  // Has to follow the pass over Texts, which would otherwise enable these edits again and wipe the
  // reason from their tooltips.
  for (const auto& [control, reason] : entries_.Disabled)
    if (QLineEdit* edit = Edit(control.c_str())) {
      edit->setEnabled(false);
      edit->setToolTip(ToQ(reason));
    }
  // The text is set directly instead of selecting an item, because the list may still be empty if
  // it has never been dropped down.
  number_->setEditText(ToQ(entries_.Text("BusNumber")));
  name_->setEditText(ToQ(entries_.Text("BusName")));
  connected_->setChecked(entries_.Connected);
  disconnected_->setChecked(!entries_.Connected);
  slack_->setChecked(entries_.Slack);
  // These edits, the fault ones and the geography ones are switched with the mode; the other edits
  // stay read-only as built. Read-only is separate from the enabled state set above, so an edit
  // disabled with a reason cannot be typed into even when Editable is true.
  for (const char* name : {"voltpu", "voltangle"}) Edit(name)->setReadOnly(!entries_.Editable);
  for (const char* name : kBusRunFaultControls) Edit(name)->setReadOnly(!entries_.Editable);
  for (const char* name : kGeographyControls) Edit(name)->setReadOnly(!entries_.Editable);
  TBus* shown = ps_.GetBusByNumber(number);
  custom_->LoadFromObject(shown);
  custom_->setEnabled(entries_.Editable);
  primaryLabel_->setText(ObjectLabelText(shown));
  // Only a tab whose visibility differs is touched. Stepping between two buses that show the same
  // pages leaves the flag false and the tab bar alone.
  bool pagesChanged = false;
  for (const auto& [page, visible] : {std::pair{faultPage_, entries_.FaultPageShown},
                                      std::pair{faultVoltagePage_, entries_.FaultVoltagesShown},
                                      std::pair{faultCurrentPage_, entries_.FaultCurrentsShown()}})
    if (pages_->isTabVisible(page) != visible) {
      pages_->setTabVisible(page, visible);
      pagesChanged = true;
    }
  if (pagesChanged) pages_->tabBar()->adjustSize();  // the tab bar of a dialog not yet shown keeps its old width
  loadCurrent_->setVisible(entries_.LoadCurrentShown);
  shuntCurrent_->setVisible(entries_.ShuntCurrentShown);
  connected_->setEnabled(entries_.Editable);
  disconnected_->setEnabled(entries_.Editable);
  loadButton_->setEnabled(entries_.HasLoads);
  genButton_->setEnabled(entries_.HasGens);
  shuntButton_->setEnabled(entries_.HasShunts);
  regulators_->clear();
  for (const std::string& line : entries_.Regulators) regulators_->addItem(ToQ(line));
  const TBus* bus = ps_.GetBusByNumber(number);
  // A negative index means the bus's owner number is not in the owner list. GroupButtonClick makes
  // the same test before it opens the dialog.
  ownerButton_->setEnabled(bus && ps_.Owners().IndexOfOwner(bus->GetOwnerNum()) >= 0);
  subButton_->setEnabled(entries_.HasSubstation);
}

// The find helper gets the dialog port along with the text. An empty result leaves the shown bus
// in place.
void TBusRunOptions::FindByNumberClick() {
  if (const std::optional<int> n = FindBusByNumberText(ps_, number_->currentText().toStdString(), *port_))
    LoadFromBus(*n);
}

void TBusRunOptions::FindByNameClick() {
  if (const std::optional<int> n = FindBusByNameText(ps_, name_->currentText().toStdString(), *port_)) LoadFromBus(*n);
}

// Steps from shown_, not from the number box, so a number typed there but not searched for has no
// effect on where the step lands.
void TBusRunOptions::SpinUp() { LoadFromBus(StepBus(ps_, shown_, 1)); }

void TBusRunOptions::SpinDown() { LoadFromBus(StepBus(ps_, shown_, -1)); }

// The kinds match the constructor's connections: 0 loads, 1 generators, 2 switched shunts. The
// dialog opens on the first device of that kind at the bus.
void TBusRunOptions::DeviceButtonClick(int kind) {
  TBus* bus = ps_.GetBusByNumber(shown_);
  if (!bus) return;
  TKyCaseDialogRequest request;
  request.Case = &ps_;
  // The emptiness tests guard the front() calls, which are undefined on an empty container. They
  // are repeated here although the buttons are disabled for a bus without such devices; a kind
  // with nothing to show falls through to the return.
  if (kind == 0 && !bus->Loads().empty()) {
    request.Dialog = std::string(case_dialog::LoadInformation);
    request.Record = bus->Loads().front();
  } else if (kind == 1 && bus->HasGens()) {
    request.Dialog = std::string(case_dialog::GenInformation);
    request.Record = bus->Generators().front();
    // Only the generator request also carries the position of the record in the case.
    request.Position = ps_.GetGenIndex(bus->Generators().front());
  } else if (kind == 2 && bus->HasSwitchedShunts()) {
    request.Dialog = std::string(case_dialog::ShuntInformation);
    request.Record = bus->SwitchedShunts().front();
  } else {
    return;
  }
  KyShowCaseDialog(request);
  // Reads the bus again, since the other dialog may have changed values shown here.
  LoadFromBus(shown_);
}

// Kind 0 opens the owner; any other value takes the substation branch, which the constructor uses
// as 1.
void TBusRunOptions::GroupButtonClick(int kind) {
  TBus* bus = ps_.GetBusByNumber(shown_);
  if (!bus) return;
  TKyCaseDialogRequest request;
  request.Case = &ps_;
  request.Modal = false;
  if (kind == 0) {
    request.Position = ps_.Owners().IndexOfOwner(bus->GetOwnerNum());
    // Must come before GetOwner, which is given this position as an index.
    if (request.Position < 0) return;
    request.Dialog = "Owner Dialog";
    request.Record = ps_.Owners().GetOwner(request.Position);
  } else if (TSubstation* sub = bus->GetSubstation()) {
    request.Dialog = std::string(case_dialog::SubstationInformation);
    request.Record = sub;
  } else {
    return;
  }
  KyShowCaseDialog(request);
  LoadFromBus(shown_);
}

void TBusRunOptions::QuickFlowsClick() {
  // Both the bus and the hook are tested: with no hook installed the button does nothing.
  if (TBus* bus = ps_.GetBusByNumber(shown_); bus && KyCaseGridHooks().ShowBusInQuickList)
    KyCaseGridHooks().ShowBusInQuickList(ps_, *bus);
}

void TBusRunOptions::LabelsClick() { RunLabelManager(this, ps_.GetBusByNumber(shown_), *primaryLabel_); }

// When the bus no longer exists the custom page is neither checked nor stored.
void TBusRunOptions::OKClick() {
  TBus* bus = ps_.GetBusByNumber(shown_);
  // The custom fields are written with the other entries, in Edit mode only; a refused entry
  // keeps the dialog open and writes nothing.
  const bool writesCustom = bus && entries_.Editable;
  if (writesCustom && !CustomPageAccepts(*custom_, *pages_, [this](const std::u16string& m) { port_->ShowMessage(m); }))
    return;
  TBusRunEdits edits{EditText(Edit("voltpu")), EditText(Edit("voltangle")), connected_->isChecked(), {}};
  // The position in kBusRunFaultControls decides the slot in Fault, so the list needs at least
  // four names, in the order the save expects.
  for (int k = 0; k < 4; ++k) edits.Fault[k] = EditText(Edit(kBusRunFaultControls[k]));
  edits.GeographyShown = PageShown(*pages_, geographyPage_);
  edits.Geography = GeographyPageTexts(*this);
  // loaded_ was filled by the same load that set shown_, so the two describe the same bus and have
  // to be passed together.
  SaveBusRunEntries(ps_, shown_, edits, loaded_);
  // The short circuit keeps custom fields from being stored outside Edit mode, and the case is
  // marked modified here only when StoreCustomPage returns true.
  if (writesCustom && StoreCustomPage(*custom_, bus)) ps_.SetModified(true);
  accept();
}

}  // namespace ky
