/*
 * Builds the edit-mode bus dialog and carries texts between its widgets, the case and the bus
 * symbol it may have been opened from. LoadFromBus fills the whole dialog and runs again after a
 * find, a step, a deletion or an applied save. Between calls the bus is held by its number in
 * shown_ and looked up again when needed. On a save, Read gathers the texts, SaveBusEntries checks
 * and writes them, and FollowSymbol brings the symbol after the result. A symbol has to be set
 * before LoadFromBus, which decides from it about the Display page and the Delete button.
 */
#include "dialogs/buses/forms/BusDisplayOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <tuple>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "grids/CaseElementGrids.h"
#include "grids/stringgrid/GridContainers.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "oneline/OpenWindows.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"

namespace ky {

namespace {

// Expanded once, while the label is built; the caption does not follow later changes of the
// placeholders.
QString Caption(const char16_t* text) { return QString::fromStdU16String(ExpandCaptionPlaceholders(text)); }

}  // namespace

// Creates and connects the widgets only; the case comes with LoadFromBus, and until then the
// handlers return because ps_ is null. The object names matter: Edit finds the geography and fault
// edits by them.
TBusDisplayOptions::TBusDisplayOptions(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Bus Options");
  auto* top = new QVBoxLayout(this);

  auto* key = new QGridLayout;
  number_ = NamedEdit(this, "Number");
  name_ = NamedEdit(this, "BusName");
  kv_ = NamedEdit(this, "Voltage");
  // textEdited fires for typing but not for setText, so filling the edits in Show does not start
  // this handler. LoadFromBus calls it itself at the right moment.
  connect(kv_, &QLineEdit::textEdited, this, [this] { VoltageChange(); });
  auto* down = new QPushButton("<", this);
  auto* up = new QPushButton(">", this);
  key->addWidget(new QLabel("Bus Number", this), 0, 0);
  key->addWidget(number_, 0, 1);
  key->addWidget(down, 0, 2);
  key->addWidget(up, 0, 3);
  key->addWidget(new QLabel("Bus Name", this), 1, 0);
  key->addWidget(name_, 1, 1, 1, 3);
  key->addWidget(new QLabel("Nominal Voltage", this), 2, 0);
  key->addWidget(kv_, 2, 1);
  key->addWidget(new QLabel("kV", this), 2, 2);
  findNumber_ = NamedButton(this, "FindByNumber", "Find By Number");
  findName_ = NamedButton(this, "FindByName", "Find By Name");
  chooser_ = NamedButton(this, "btnFind", "Find ...");
  key->addWidget(findNumber_, 0, 4);
  key->addWidget(findName_, 1, 4);
  key->addWidget(chooser_, 2, 4);
  top->addLayout(key);
  spin_ = {down, up};
  connect(findNumber_, &QPushButton::clicked, this, [this] { FindClick(false); });
  connect(findName_, &QPushButton::clicked, this, [this] { FindClick(true); });
  connect(number_, &QLineEdit::returnPressed, this, [this] { FindClick(false); });
  // While a bus is being inserted, Enter in the name does nothing, so a new bus may be given a
  // name that another bus already has without a search starting.
  connect(name_, &QLineEdit::returnPressed, this, [this] {
    if (mode_ != TBusDialogMode::Insert) FindClick(true);
  });
  // A cancelled choice gives null, the cast of null stays null, and the dialog keeps what it
  // shows.
  connect(chooser_, &QPushButton::clicked, this, [this] {
    if (auto* bus = ps_ ? dynamic_cast<TBus*>(ChooseObjectOfClass(ps_, &TBus::StaticClass(), this)) : nullptr)
      LoadFromBus(bus, *ps_, mode_);
  });

  QPushButton* labels = nullptr;
  // Hands back the label and the button through its arguments, so it must run before the button is
  // connected.
  top->addLayout(PrimaryLabelRow(this, primaryLabel_, labels));
  connect(labels, &QPushButton::clicked, this, [this] { LabelsClick(); });

  auto* place = new QGroupBox("Area, Zone, Owner and Substation", this);
  auto* pg = new QGridLayout(place);
  // The rows must stay in the order of TBusGroupBox, because the row index is cast to it below:
  // row 2 is Owner in both. The edits are given as addresses of the members, so the loop can fill
  // them in.
  const std::tuple<const char*, QLineEdit**, const char*, QLineEdit**, const char*> rows[] = {
      {"Area", &areaNumber_, "AreaNumber", &areaName_, "AreaName"},
      {"Zone", &zoneNumber_, "ZoneNumber", &zoneName_, "ZoneName"},
      {"Owner", &ownerNumber_, "OwnerNumber", &ownerName_, "OwnerName"},
      {"Substation", &subNumber_, "SubNumber", &subName_, "SubName"}};
  int r = 0;
  for (const auto& [caption, number, numberName, name, nameName] : rows) {
    *number = NamedEdit(place, numberName);
    *name = NamedEdit(place, nameName);
    pg->addWidget(new QLabel(caption, place), r, 0);
    pg->addWidget(*number, r, 1);
    pg->addWidget(*name, r, 2);
    // Taken before r is advanced and captured by value, so the handlers of a row keep their own
    // group.
    const auto box = static_cast<TBusGroupBox>(r);
    auto* change = NamedButton(place, (std::string("btnChange") + caption).c_str(), "Change");
    pg->addWidget(change, r++, 3);
    // A typed number shows the name of its group (read-only) or lets a new one be named.
    connect(*number, &QLineEdit::textEdited, this, [this, box] { GroupNumberChange(box); });
    connect(change, &QPushButton::clicked, this, [this, box] { ChangeGroupClick(box); });
  }
  top->addWidget(place);

  pages_ = new QTabWidget(this);
  // Every page tab stays in view when the fault page comes and goes.
  pages_->setUsesScrollButtons(false);
  auto* information = new QWidget(pages_);
  auto* il = new QVBoxLayout(information);
  auto* voltage = new QGroupBox("Bus Voltage", information);
  auto* vf = new QFormLayout(voltage);
  voltPU_ = NamedEdit(voltage, "voltpu");
  angle_ = NamedEdit(voltage, "voltangle");
  slack_ = new QCheckBox("System Slack Bus", voltage);
  slack_->setObjectName("SystemSlack");
  vf->addRow("Voltage (p.u.)", voltPU_);
  vf->addRow("Angle (degrees)", angle_);
  vf->addRow(slack_);
  il->addWidget(voltage);
  il->addStretch(1);
  pages_->addTab(information, "Bus Information");

  auto* attached = new QWidget(pages_);
  auto* al = new QVBoxLayout(attached);
  auto* devices = new QGroupBox("Load Summary and Shunt Admittance", attached);
  auto* dg = new QGridLayout(devices);
  baseMW_ = NamedEdit(devices, "basemw", true);
  baseMvar_ = NamedEdit(devices, "basemvr", true);
  shuntG_ = NamedEdit(devices, "shuntg");
  shuntB_ = NamedEdit(devices, "shuntb");
  dg->addWidget(new QLabel(Caption(u"Base ppp"), devices), 0, 0);
  dg->addWidget(baseMW_, 0, 1);
  dg->addWidget(new QLabel(Caption(u"Base qqq"), devices), 0, 2);
  dg->addWidget(baseMvar_, 0, 3);
  dg->addWidget(new QLabel(Caption(u"G (ppp)"), devices), 1, 0);
  dg->addWidget(shuntG_, 1, 1);
  dg->addWidget(new QLabel(Caption(u"B (qqq)"), devices), 1, 2);
  dg->addWidget(shuntB_, 1, 3);
  viewLoad_ = NamedButton(devices, "ViewLoad", "Add or Edit Bus Load");
  dg->addWidget(viewLoad_, 2, 0, 1, 4);
  connect(viewLoad_, &QPushButton::clicked, this, [this] { ViewLoadClick(); });
  al->addWidget(devices);
  al->addStretch(1);
  pages_->addTab(attached, "Attached Devices");

  // The look of the symbol the dialog was opened from (no pixel thickness, no anchoring).
  displayPage_ = new QWidget(pages_);
  auto* dl = new QVBoxLayout(displayPage_);
  QGroupBox* look = look_.Build(displayPage_);
  for (QWidget* hidden : std::initializer_list<QWidget*>{look_.Thickness, look_.Anchored}) hidden->hide();
  // The caption has no member to reach it by, so it is found by its text. If that text changes
  // where the box is built, the caption stays visible beside nothing.
  for (QLabel* label : look->findChildren<QLabel*>())
    if (label->text() == "Pixel Thickness") label->hide();
  shape_ = new QComboBox(look);
  shape_->setObjectName("Shape");
  shape_->addItems({"Rectangle", "Ellipse"});
  // Puts the shape into free columns of the existing look box. The combo box is created before
  // this test, because loading and saving use it whatever layout the box has.
  if (auto* grid = qobject_cast<QGridLayout*>(look->layout())) {
    grid->addWidget(new QLabel("Shape", look), 1, 2);
    grid->addWidget(shape_, 1, 3);
  }
  dl->addWidget(look);
  auto* linkToNew = NamedButton(displayPage_, "LinkToNewBus", "Link to New Bus");
  dl->addWidget(linkToNew, 0, Qt::AlignLeft);
  connect(linkToNew, &QPushButton::clicked, this, [this] {
    if (ps_) LinkToNewBusClick(dynamic_cast<TBus*>(ChooseObjectOfClass(ps_, &TBus::StaticClass(), this)));
  });
  dl->addStretch(1);
  pages_->addTab(displayPage_, "Display");
  // The fault page is added after these pages, so it is the last tab and the others keep their
  // places when it is hidden.
  const TGeographyCustomPages tail = AddGeographyAndCustomPages(pages_, TBus::StaticClass(), kBusGeographyNote, true);
  faultPage_ = new QWidget(pages_);
  auto* fl = new QVBoxLayout(faultPage_);
  auto* fault = new QGroupBox("Short Circuit Load Information", faultPage_);
  auto* fg = new QGridLayout(fault);
  const char* const sequences[] = {"Neg Sequence Admittance", "Zero Sequence Admittance"};
  for (int row = 0; row < 2; ++row) {
    fg->addWidget(new QLabel(sequences[row], fault), row, 0);
    fg->addWidget(new QLabel("G:", fault), row, 1);
    // Two controls per row, G then B: row 1 takes indexes 2 and 3, which are ZerGEdit and
    // ZerBEdit.
    fg->addWidget(NamedEdit(fault, kBusRunFaultControls[2 * row]), row, 2);
    fg->addWidget(new QLabel("B:", fault), row, 3);
    fg->addWidget(NamedEdit(fault, kBusRunFaultControls[2 * row + 1]), row, 4);
  }
  fl->addWidget(fault);
  fl->addStretch(1);
  pages_->addTab(faultPage_, "Fault Parameters");
  geographyPage_ = tail.GeographyPage;
  custom_ = tail.Custom;
  top->addWidget(pages_, 1);

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, top);
  save_ = buttons.Save;
  delete_ = new QPushButton("Delete", this);
  delete_->setObjectName("Delete");
  // The button row was added to the layout just before, so it is its last item. Adding anything to
  // top between the two steps would make this pick the wrong item.
  if (auto* row = qobject_cast<QBoxLayout*>(top->itemAt(top->count() - 1)->layout()))
    row->insertWidget(row->indexOf(buttons.Cancel), delete_);
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { OKClick(); });
  // Save applies and leaves the dialog open, so the answer of ApplyChanges is not needed here.
  connect(save_, &QPushButton::clicked, this, [this] { ApplyChanges(); });
  connect(up, &QPushButton::clicked, this, [this] { SpinUp(); });
  connect(down, &QPushButton::clicked, this, [this] { SpinDown(); });
  resize(600, 560);
}

// Null when no line edit has the name. The callers use the result directly, so they may pass only
// names given while the pages were built.
QLineEdit* TBusDisplayOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Shows a bus, or the entries of a new one for null, and replaces everything typed so far. The
// order of the steps counts: texts first, then the read-only states, then the group names and the
// symbol's look, which depend on them.
void TBusDisplayOptions::LoadFromBus(TBus* bus, TPowerSystem& ps, TBusDialogMode mode) {
  ps_ = &ps;
  mode_ = mode;
  // 0 stands for a new bus and is passed on in that sense when saving.
  shown_ = bus ? bus->GetBusNum() : 0;
  entries_ = LoadBusEntries(ps, bus, shownType_, loaded_);
  Show(entries_);
  const bool writes = DialogWritesCase(ps);
  save_->setVisible(writes);
  // Reaches the line edits of all pages, the group names included. It therefore has to come before
  // the GroupNumberChange calls below; run after them, it would make the name of an existing group
  // editable again.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    const bool loadEdit = edit == baseMW_ || edit == baseMvar_;
    // The base load can be typed only for a new bus. For an existing one it is the sum of the
    // bus's loads, which are edited through their own dialog.
    edit->setReadOnly(!writes || (loadEdit && bus != nullptr));
  }
  slack_->setEnabled(writes);
  for (const TBusGroupBox box : {TBusGroupBox::Area, TBusGroupBox::Zone, TBusGroupBox::Owner, TBusGroupBox::Substation})
    GroupNumberChange(box);
  custom_->LoadFromObject(bus);
  custom_->setEnabled(writes);
  primaryLabel_->setText(ObjectLabelText(bus));
  // A new bus from the grid's Insert has no spin and no finds (Enter in the number still
  // reports a number that a bus has); the load of a bus is edited in its own dialog.
  const bool inserting = mode == TBusDialogMode::Insert;
  for (QPushButton* button : {spin_[0], spin_[1], findNumber_, findName_, chooser_}) button->setVisible(!inserting);
  viewLoad_->setVisible(bus != nullptr);
  // A dialog opened from a symbol offers no deletion.
  delete_->setVisible(writes && bus != nullptr && !symbol_);
  // Set here but not cleared here: stepping or finding another bus keeps the symbol new until
  // FollowSymbol saves its look or LinkToNewBusClick links it.
  if (!ps_->GetBusByNumber(shown_) && symbol_ && !symbol_->GetLinkedObject()) newSymbol_ = true;
  TDeviceSymbolEntries e = LoadDeviceSymbolEntries(symbol_);
  // The combo box has entries 0 and 1 only, so a style outside that range goes to the nearer one:
  // 5 becomes 1, Ellipse.
  e.Shape = symbol_ ? std::clamp<int>(symbol_->Style, 0, 1) : 0;
  look_.Show(e, symbol_ != nullptr);
  shape_->setCurrentIndex(e.Shape);
  // Comes after the look is shown, because it reads the look from the widgets and puts the
  // defaults for the voltage over it.
  VoltageChange();
  pages_->setTabVisible(pages_->indexOf(displayPage_), symbol_ != nullptr);
}

// Gives a symbol that is still new the default look for the typed voltage. A symbol already linked
// or saved keeps its own look, whatever is typed. A text that is no number counts as 0 kV, so a
// half-typed entry does no harm to the flow.
void TBusDisplayOptions::VoltageChange() {
  if (!symbol_ || !newSymbol_) return;
  TDeviceSymbolEntries e = look_.Read();
  e.Shape = shape_->currentIndex();
  ApplyBusSymbolDefaults(*symbol_, ReadEntryNumber(EditText(kv_)).value_or(0), e);
  look_.Show(e, true);
  shape_->setCurrentIndex(e.Shape);
}

void TBusDisplayOptions::DeleteClick() {
  if (!ps_) return;
  // The callback runs while the record still exists, so diagram objects let go of it before it
  // disappears. No value means nothing was deleted, and the dialog stays as it is.
  const std::optional<int> then =
      DeleteBusOfNumber(*ps_, shown_, *port_, [](TKyObject& record) { UnlinkRecordFromAllOnelines(&record); });
  if (!then) return;
  // The diagrams find their records again; the other windows show the case without the bus.
  RelinkAllOnelines(false);
  Applied = true;
  ReinitializeAllGrids();
  NotifyAllForms();
  // Goes on with the bus that took the deleted one's place. When none is left the answer is 0, no
  // bus is found and the dialog closes as accepted.
  if (TBus* bus = ps_->GetBusByNumber(*then))
    LoadFromBus(bus, *ps_, mode_);
  else
    accept();
}

std::pair<QLineEdit*, QLineEdit*> TBusDisplayOptions::GroupBoxes(TBusGroupBox box) const {
  switch (box) {
    case TBusGroupBox::Area: return {areaNumber_, areaName_};
    case TBusGroupBox::Zone: return {zoneNumber_, zoneName_};
    case TBusGroupBox::Owner: return {ownerNumber_, ownerName_};
    // Leaves the switch for the return below, which also gives the function a result after the
    // last case.
    case TBusGroupBox::Substation: break;
  }
  return {subNumber_, subName_};
}

// Runs on typing in a number box and for all four groups on each load. The present name goes in as
// well, because whether it is kept or cleared depends on it.
void TBusDisplayOptions::GroupNumberChange(TBusGroupBox box) {
  if (!ps_) return;
  const auto [number, name] = GroupBoxes(box);
  const TGroupNameEntry entry = GroupNameOfNumber(*ps_, box, EditText(number), EditText(name));
  name->setText(ToQ(entry.Name));
  // Two reasons lock the name: the number belongs to an existing group, or the case is not written
  // from here.
  name->setReadOnly(entry.ReadOnly || !DialogWritesCase(*ps_));
}

void TBusDisplayOptions::ChangeGroupClick(TBusGroupBox box) {
  if (!ps_) return;
  // Both tables are indexed by the value of TBusGroupBox and must keep its order.
  static const TKyObjectClass* const classes[] = {&TArea::StaticClass(), &TZone::StaticClass(),
                                                  &TOwnerObject::StaticClass(), &TSubstation::StaticClass()};
  static const char* const fields[][2] = {
      {"AreaNum", "AreaName"}, {"ZoneNum", "ZoneName"}, {"OwnerNum", "OwnerName"}, {"SubNum", "SubName"}};
  const int k = static_cast<int>(box);
  const TKyObject* chosen = ChooseObjectOfClass(ps_, classes[k], this);
  if (!chosen) return;
  const auto [number, name] = GroupBoxes(box);
  // Only the boxes change; the bus joins the group when the dialog is saved. setText does not
  // start GroupNumberChange, so name and read-only state are set here as well.
  number->setText(ToQ(ObjectFieldText(*chosen, fields[k][0], 0, 8, 0)));
  name->setText(ToQ(ObjectFieldText(*chosen, fields[k][1], 0, 8, 0)));
  name->setReadOnly(true);
}

// A successful find loads the other bus over the present entries, so texts not yet saved are lost.
// Without an answer they stay.
void TBusDisplayOptions::FindClick(bool byName) {
  if (!ps_) return;
  const std::string text = EditText(byName ? name_ : number_);
  if (const std::optional<int> found = FindBusForOptions(*ps_, mode_, text, byName, *port_))
    LoadFromBus(ps_->GetBusByNumber(*found), *ps_, mode_);
}

// Works on an existing bus only, since a load needs a bus in the case. It opens the first load, or
// a request without a record when the bus has none.
void TBusDisplayOptions::ViewLoadClick() {
  TBus* bus = ps_ ? ps_->GetBusByNumber(shown_) : nullptr;
  if (!bus) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::LoadOptions);
  request.Case = ps_;
  request.BusNumber = bus->GetBusNum();
  // The ID proposed for the first load; a bus that has loads replaces it with the ID of the one
  // opened.
  request.ID = "1 ";
  if (!bus->Loads().empty()) {
    request.Record = bus->Loads().front();
    request.ID = bus->Loads().front()->GetID();
  }
  // The answer is not looked at: the texts below are read again even after a cancel, which then
  // shows the same values.
  KyShowCaseDialog(request);
  // The load totals and the fault page follow the bus's loads now.
  TLoadedTexts fresh;
  int type = 0;
  // Loaded into separate variables, so the other entries the user has typed and the record they
  // are compared with stay untouched. The bus is looked up again by number after the other dialog
  // has run.
  const TBusEntries now = LoadBusEntries(*ps_, ps_->GetBusByNumber(shown_), type, fresh);
  baseMW_->setText(ToQ(now.BaseMW));
  baseMvar_->setText(ToQ(now.BaseMvar));
  if (FaultPageShown() != now.FaultPageShown) {
    // A page shown now shows the bus's load fault record, remembered as loaded: only typed
    // values are written.
    if (now.FaultPageShown)
      for (int k = 0; k < 4; ++k) {
        Edit(kBusRunFaultControls[k])->setText(ToQ(now.Fault[k]));
        loaded_.Remember(kBusRunFaultControls[k], now.Fault[k]);
      }
    pages_->setTabVisible(pages_->indexOf(faultPage_), now.FaultPageShown);
    pages_->tabBar()->adjustSize();
  }
}

void TBusDisplayOptions::Show(const TBusEntries& e) {
  number_->setText(ToQ(e.Number));
  name_->setText(ToQ(e.Name));
  kv_->setText(ToQ(e.NominalKV));
  voltPU_->setText(ToQ(e.VoltPU));
  angle_->setText(ToQ(e.Angle));
  slack_->setChecked(e.SystemSlack);
  areaNumber_->setText(ToQ(e.AreaNumber));
  areaName_->setText(ToQ(e.AreaName));
  zoneNumber_->setText(ToQ(e.ZoneNumber));
  zoneName_->setText(ToQ(e.ZoneName));
  baseMW_->setText(ToQ(e.BaseMW));
  baseMvar_->setText(ToQ(e.BaseMvar));
  shuntG_->setText(ToQ(e.ShuntG));
  shuntB_->setText(ToQ(e.ShuntB));
  ownerNumber_->setText(ToQ(e.OwnerNumber));
  ownerName_->setText(ToQ(e.OwnerName));
  subNumber_->setText(ToQ(e.SubNumber));
  subName_->setText(ToQ(e.SubName));
  Edit(kGeographyControls[0])->setText(ToQ(e.Geography.Latitude));
  Edit(kGeographyControls[1])->setText(ToQ(e.Geography.Longitude));
  Edit(kGeographyControls[2])->setText(ToQ(e.Geography.Datum));
  for (int k = 0; k < 4; ++k) Edit(kBusRunFaultControls[k])->setText(ToQ(e.Fault[k]));
  // Touches the tab only when its state differs, which spares a new layout of the tab bar on an
  // ordinary step between buses.
  if (FaultPageShown() != e.FaultPageShown) {
    pages_->setTabVisible(pages_->indexOf(faultPage_), e.FaultPageShown);
    pages_->tabBar()->adjustSize();  // the tab bar of a dialog not yet shown keeps its old width
  }
}

// Starts from the entries last loaded, so a field without a widget keeps its loaded value instead
// of a default one.
TBusEntries TBusDisplayOptions::Read() const {
  TBusEntries e = entries_;
  e.Number = EditText(number_);
  e.Name = EditText(name_);
  e.NominalKV = EditText(kv_);
  e.VoltPU = EditText(voltPU_);
  e.Angle = EditText(angle_);
  e.SystemSlack = slack_->isChecked();
  e.AreaNumber = EditText(areaNumber_);
  e.AreaName = EditText(areaName_);
  e.ZoneNumber = EditText(zoneNumber_);
  e.ZoneName = EditText(zoneName_);
  e.BaseMW = EditText(baseMW_);
  e.BaseMvar = EditText(baseMvar_);
  e.ShuntG = EditText(shuntG_);
  e.ShuntB = EditText(shuntB_);
  e.OwnerNumber = EditText(ownerNumber_);
  e.OwnerName = EditText(ownerName_);
  e.SubNumber = EditText(subNumber_);
  e.SubName = EditText(subName_);
  e.GeographyShown = PageShown(*pages_, geographyPage_);
  for (int k = 0; k < 4; ++k) e.Fault[k] = EditText(Edit(kBusRunFaultControls[k]));
  e.Geography = GeographyPageTexts(*this);
  return e;
}

// Checks the pages, saves, updates the symbol, stores the custom fields and reloads, in that
// order. False keeps the dialog open; true can also mean that nothing had changed.
bool TBusDisplayOptions::ApplyChanges() {
  if (!ps_) return false;
  // The custom page is checked before anything is written.
  const bool writes = DialogWritesCase(*ps_);
  if (writes && !CustomPageAccepts(*custom_, *pages_, [this](const std::u16string& m) { port_->ShowMessage(m); }))
    return false;
  // So is the symbol's look.
  if (writes && symbol_ && look_.RefusesEntries(*port_, "BusDOpt", *pages_)) return false;
  // Kept for FollowSymbol, which recognises a renumbering by comparing it with the number after
  // the save, say 12 before and 40 after.
  const int shownBefore = shown_;
  const TBusSaveResult r = SaveBusEntries(*ps_, mode_, shown_, shownType_, Read(), loaded_, *port_);
  // Runs before the test of Accepted, because a save that was not accepted can still name a bus
  // for the symbol to link to.
  FollowSymbol(r, shownBefore);
  if (r.FocusVoltage) kv_->setFocus();
  if (r.FocusNumber) number_->setFocus();
  if (!r.Accepted) return false;
  // Custom fields need a bus to hold them, and a new bus exists only after the save; hence the
  // lookup by the resulting number.
  if (r.Applied && writes) StoreCustomPage(*custom_, ps_->GetBusByNumber(r.Shown));
  Applied = Applied || r.Applied;
  // Reloading as Existing makes the next Save update the bus just inserted instead of inserting
  // another. It also takes the stored values as the new loaded texts.
  if (r.Applied) LoadFromBus(ps_->GetBusByNumber(r.Shown), *ps_, TBusDialogMode::Existing);
  return true;
}

// Links the symbol to another bus at once, without waiting for OK. A cancelled choice arrives as
// null and ends here.
void TBusDisplayOptions::LinkToNewBusClick(TBus* chosen) {
  if (!symbol_ || !chosen || !ps_) return;
  const std::string key = "KYS_Msg_Doyouwishtochangethebusobjectlinkfrombustobus";
  // The question is fetched as two pieces, under the key with ":1" and with ":2".
  const TRelinkTexts texts{GetMsgText("BusDOpt", "KYS_Msg_Objectisalreadylinkedtobus"),
                           GetMsgText("BusDOpt", key + ":1"), u"", GetMsgText("BusDOpt", key + ":2"), true};
  TDeviceSymbolLink link{symbol_, symbol_->Window, false};
  if (!LinkSymbolToDevice(link, chosen, chosen->GetBusNum(), "", texts, *port_)) return;
  // The symbol now belongs to a bus, so typing a voltage no longer changes its look.
  newSymbol_ = false;
  Applied = true;
  // Entries typed for the former bus are replaced by those of the chosen one.
  LoadFromBus(chosen, *ps_, TBusDialogMode::Existing);
}

// Brings the symbol in line with a save. A result without a symbol number leaves it alone, as does
// a dialog opened without a symbol.
void TBusDisplayOptions::FollowSymbol(const TBusSaveResult& result, int shownBefore) {
  if (!symbol_ || result.SymbolNumber <= 0) return;
  if (result.Accepted) {
    // The look goes in only with a save that was taken (a refused one leaves the symbol).
    TDeviceSymbolEntries e = look_.Read();
    e.Shape = shape_->currentIndex();
    TDeviceSymbolLink link{symbol_, symbol_->Window, newSymbol_};
    const TBus* bus = ps_->GetBusByNumber(result.SymbolNumber);
    // A bus that cannot be found gives a nominal voltage of 0.
    SaveDeviceSymbolEntries(link, e, result.SymbolNumber, "", bus ? bus->GetNomVolt() : 0);
    newSymbol_ = false;
  } else {
    // Only the link is renewed here; the look typed in the dialog is left out.
    symbol_->SetDeviceNumber(result.SymbolNumber);
    symbol_->LinkObject();
  }
  // A renumbering takes the diagram's other symbols of the bus along.
  if (result.Applied && shownBefore > 0 && result.SymbolNumber != shownBefore)
    if (TKyForm* form = AsKyForm(symbol_->Window)) form->BusNumberChanged(shownBefore, result.SymbolNumber);
}

// Closes only when the entries were taken, including the case where nothing had changed.
void TBusDisplayOptions::OKClick() {
  if (ApplyChanges()) accept();
}

void TBusDisplayOptions::LabelsClick() {
  RunLabelManager(this, ps_ ? ps_->GetBusByNumber(shown_) : nullptr, *primaryLabel_);
}

// Goes to the next bus of the table. Without a shown bus the slot is set to the last one, so
// nothing happens. From Insert the mode becomes Existing, because what is shown then is a bus of
// the case; Drawn is kept.
void TBusDisplayOptions::SpinUp() {
  if (!ps_) return;
  const TBus* bus = ps_->GetBusByNumber(shown_);
  const int slot = bus ? bus->GetTableIndex() : ps_->BusCount();
  if (slot < ps_->BusCount()) LoadFromBus(ps_->GetBus(slot + 1), *ps_, mode_ == TBusDialogMode::Insert ? TBusDialogMode::Existing : mode_);
}

void TBusDisplayOptions::SpinDown() {
  if (!ps_) return;
  const TBus* bus = ps_->GetBusByNumber(shown_);
  // Without a shown bus the start is one past the end, so with 5 buses the slot is 6 and bus 5 is
  // loaded. With no buses the slot is 1 and the test below stops it, as it does on the first bus.
  const int slot = bus ? bus->GetTableIndex() : ps_->BusCount() + 1;
  if (slot >= 2) LoadFromBus(ps_->GetBus(slot - 1), *ps_, mode_ == TBusDialogMode::Insert ? TBusDialogMode::Existing : mode_);
}

}  // namespace ky
