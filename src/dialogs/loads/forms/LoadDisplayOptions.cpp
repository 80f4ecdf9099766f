/*
 * Runs the edit-mode load dialog as a cycle of fill, edit and save around a load key. LoadFromLoad
 * is the single way in: the spin, find, link, delete and save paths all end there to show a load,
 * and it refreshes fill_ and loaded_, which SaveToLoad later hands to SaveLoadEditEntries. Most
 * handlers look the load up again from fill_.Shown instead of keeping a pointer, as a load can be
 * renamed, moved or deleted in between. A key with bus 0 means that no load exists yet. Until the
 * first LoadFromLoad ps_ is null, which the handlers test for.
 */
#include "dialogs/loads/forms/LoadDisplayOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/generators/forms/CurveGridWidgets.h"
#include "dialogs/loads/forms/LoadDialogPages.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "oneline/OpenWindows.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"

namespace ky {

// Builds the controls without any load data. The object names matter: Edit and the shared page
// functions find the edits by them.
TLoadDisplayOptions::TLoadDisplayOptions(QWidget* owner) : QDialog(owner) {
  setObjectName("LoadDisplayOptions");
  setWindowTitle("Load Options");
  auto* top = new QVBoxLayout(this);
  auto* ids = new QGridLayout;
  ids->addWidget(new QLabel("Bus Number", this), 0, 0);
  ids->addWidget(NamedEdit(this, "Number"), 0, 1);
  ids->addWidget(BuildLoadSpin(this, this, [this](bool up) { SpinClick(up); }), 0, 2);
  ids->addWidget(new QLabel("Bus Name", this), 1, 0);
  ids->addWidget(NamedEdit(this, "BusName"), 1, 1);
  ids->addWidget(new QLabel("ID", this), 0, 3);
  ids->addWidget(NamedEdit(this, "tLoadID"), 0, 4);
  auto* byNumber = new QPushButton("Find By Number", this);
  byNumber->setObjectName("FindByNumber");
  connect(byNumber, &QPushButton::clicked, this, &TLoadDisplayOptions::FindByNumberClick);
  ids->addWidget(byNumber, 0, 5);
  auto* byName = new QPushButton("Find By Name", this);
  byName->setObjectName("FindByName");
  connect(byName, &QPushButton::clicked, this, &TLoadDisplayOptions::FindByNameClick);
  ids->addWidget(byName, 1, 5);
  status_ = new QComboBox(this);
  status_->setObjectName("LStatus");
  status_->addItems({"Open", "Closed"});
  ids->addWidget(new QLabel("Status", this), 1, 3);
  ids->addWidget(status_, 1, 4);
  // The place rows fill grid rows 2 to 5, so the owner check box below goes to row 6 and the label
  // row to row 7.
  AddLoadPlaceRows(this, *ids, 2);
  defaultOwner_ = new QCheckBox("Same Owner as Terminal Bus", this);
  defaultOwner_->setObjectName("DefaultOwner");
  // It can be ticked, not unticked: ticking gives the load the bus's owner.
  connect(defaultOwner_, &QCheckBox::clicked, this, &TLoadDisplayOptions::DefaultOwnerClick);
  ids->addWidget(defaultOwner_, 6, 1, 1, 4);
  const char* changes[3] = {"btnChangeArea", "btnChangeZone", "btnChangeOwner"};
  for (int k = 0; k < 3; ++k) {
    auto* change = new QPushButton("Change ...", this);
    change->setObjectName(changes[k]);
    // Push buttons in a QDialog are auto-default, so Enter in an edit could press this one;
    // switching that off keeps Enter away from the chooser.
    change->setAutoDefault(false);
    // k is both the grid row offset and the place class: 0 area, 1 zone, 2 owner. The substation
    // row gets no button.
    connect(change, &QPushButton::clicked, this, [this, k] {
      if (ps_) ChangePlace(ChooseObjectOfClass(ps_, &LoadPlaceClass(k), this));
    });
    ids->addWidget(change, 2 + k, 5);
  }
  auto* find = new QPushButton("Find ...", this);
  find->setObjectName("btnFind");
  find->setAutoDefault(false);
  connect(find, &QPushButton::clicked, this, [this] {
    if (ps_) MoveToObject(dynamic_cast<TBusLoad*>(ChooseObjectOfClass(ps_, &TBusLoad::StaticClass(), this)));
  });
  ids->addWidget(find, 1, 6);
  QPushButton* labels = nullptr;
  ids->addLayout(PrimaryLabelRow(this, primaryLabel_, labels), 7, 0, 1, 6);
  labels->setAutoDefault(false);
  connect(labels, &QPushButton::clicked, this, &TLoadDisplayOptions::LabelsClick);
  top->addLayout(ids);

  auto* pages = new QTabWidget(this);
  auto* info = new QWidget(pages);
  auto* il = new QVBoxLayout(info);
  auto* displayRow = new QHBoxLayout;
  displayRow->addWidget(display_.Build(info));
  linkToNewLoad_ = new QPushButton("Link To New Load", display_.Box);
  linkToNewLoad_->setObjectName("LinkToNewLoad");
  // The cast relies on the display group having a QGridLayout, whose row 2 takes this button.
  static_cast<QGridLayout*>(display_.Box->layout())->addWidget(linkToNewLoad_, 2, 2, 1, 2);
  connect(linkToNewLoad_, &QPushButton::clicked, this, [this] {
    if (ps_) LinkToLoad(dynamic_cast<TBusLoad*>(ChooseObjectOfClass(ps_, &TBusLoad::StaticClass(), this)));
  });
  displayRow->addStretch();
  il->addLayout(displayRow);
  il->addWidget(BuildBaseLoadModel(info, QString()));
  il->addStretch();
  pages->addTab(info, "Load Information");
  page_ = BuildBenefitPage(pages, this, [this] { BenefitModelClick(); });
  pages->addTab(page_.Page, "OPF Load Dispatch");
  reserves_.Add(*pages);
  custom_ = AddCustomPage(*pages, TBusLoad::StaticClass());
  pages_ = pages;
  // The stability page is made during the first LoadFromLoad, after this connection, hence the
  // test for null.
  connect(pages_, &QTabWidget::currentChanged, this, [this] {
    if (stability_ && pages_->currentWidget() == stability_->Widget()) stability_->ShowPage(false);
  });
  top->addWidget(pages, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  QPushButton* save = buttons->addButton("Save", QDialogButtonBox::ApplyRole);
  save->setObjectName("Save");
  delete_ = buttons->addButton("Delete", QDialogButtonBox::DestructiveRole);
  delete_->setObjectName("Delete");
  buttons->addButton(QDialogButtonBox::Cancel);
  // OK is connected to its own handler and the box's accepted signal is left unconnected, so the
  // dialog closes just when the save succeeds. Save runs the same SaveToLoad but leaves the dialog
  // open either way.
  connect(ok, &QPushButton::clicked, this, &TLoadDisplayOptions::OKClick);
  connect(save, &QPushButton::clicked, this, [this] { SaveToLoad(); });
  connect(delete_, &QPushButton::clicked, this, &TLoadDisplayOptions::DeleteClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  top->addWidget(buttons);
}

TLoadDisplayOptions::~TLoadDisplayOptions() = default;

QLineEdit* TLoadDisplayOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

void TLoadDisplayOptions::LoadFromLoad(TBusLoad* load, const std::string& id, int busNumber, TPowerSystem& ps,
                                       const TDeviceSymbolLink& symbol) {
  ps_ = &ps;
  // Opened from a symbol, the load is deleted with its symbol on the diagram, not here.
  if (symbol.Symbol) fromSymbol_ = true;
  // A symbol drawn just now stays the dialog's symbol while the user walks through loads.
  if (symbol.Symbol || !symbol_.NewSymbol) symbol_ = symbol;
  // A link may come with a symbol and no window; the window is needed later to find the symbols of
  // other loads the user moves to.
  if (symbol_.Symbol && !symbol_.Window) symbol_.Window = symbol_.Symbol->Window;
  // The last but one argument tells whether this very call brought a symbol, which can differ from
  // symbol_ when a newly drawn symbol was kept above.
  fill_ = LoadLoadEditEntries(ps, load, busNumber, id, symbol.Symbol != nullptr, loaded_);
  // With a window but no symbol, the symbol is searched by bus and ID. Without an existing load
  // (Shown.Bus is 0) the key has no usable ID, so the one in the entries is taken.
  if (!symbol_.Symbol && symbol_.Window)
    symbol_.Symbol = FindDeviceSymbol(*symbol_.Window, TLoadObject::StaticClass(), fill_.RememberedBus,
                                      fill_.Shown.Bus != 0 ? fill_.Shown.ID : fill_.Entries.ID);
  // Has to follow the filling of fill_, because Show also reads fill_.Shown for the Delete button.
  Show(fill_.Entries);
  display_.Show(LoadDeviceSymbolEntries(symbol_.Symbol), symbol_.Symbol != nullptr);
  linkToNewLoad_->setVisible(symbol_.Symbol != nullptr);
  reserves_.Load(FindLoadOfKey(ps, fill_.Shown));
  custom_->LoadFromObject(FindLoadOfKey(ps, fill_.Shown));
  primaryLabel_->setText(ObjectLabelText(FindLoadOfKey(ps, fill_.Shown)));
  custom_->setEnabled(DialogWritesCase(ps));
  // The stability tab is made at the first fill, when the case is known; a load not made
  // yet has no models to show.
  TBusLoad* shown = FindLoadOfKey(ps, fill_.Shown);
  // The maker may be absent or return null; stability_ then stays null and the next fill tries
  // again.
  if (!stability_) {
    if (TLoadStabilityPageMaker maker = GetLoadStabilityPageMaker()) {
      stability_ = maker(pages_, ps, shown);
      if (stability_) pages_->addTab(stability_->Widget(), "Stability");
    }
  } else {
    // Moving to another load first stores the model selected for the previous one, while the page
    // still refers to it. Refilling the same load stores nothing here.
    if (stabilityLoad_ != nullptr && stabilityLoad_ != shown) stability_->StoreSelectedModel();
    stability_->SetLoad(shown);
  }
  stabilityLoad_ = shown;
  if (stability_) pages_->setTabEnabled(pages_->indexOf(stability_->Widget()), shown != nullptr);
  // Comes last, since it reads the display group that was filled above and puts the defaults over
  // it.
  if (symbol_.NewSymbol) ApplySymbolDefaults();
}

// The defaults depend on the nominal voltage of the load's bus, so nothing happens without a
// symbol, an existing load and its bus. The entries are read, adjusted and shown again, which
// keeps whatever ApplyDeviceSymbolDefaults leaves alone.
void TLoadDisplayOptions::ApplySymbolDefaults() {
  const TBusLoad* load = ps_ ? FindLoadOfKey(*ps_, fill_.Shown) : nullptr;
  if (!symbol_.Symbol || !load || !load->GetBus()) return;
  TDeviceSymbolEntries e = display_.Read();
  ApplyDeviceSymbolDefaults(*symbol_.Symbol, load->GetBus()->GetNomVolt(), e);
  display_.Show(e, true);
}

void TLoadDisplayOptions::LinkToLoad(TBusLoad* load) {
  if (!load || !ps_) return;
  const auto m = [](const char* key) { return GetMsgText("LoadDOpt", key); };
  // The dialog is refilled only if the link was made; otherwise it goes on showing the former load
  // with the user's input.
  if (LinkSymbolToDevice(symbol_, load, load->GetBusNumber(), load->GetID(),
                         {m("KYS_Msg_Objectisalreadylinkedtobusnumber"), m("KYS_Msg_Changebusobjectlinkfrombusidtoload:1"),
                          m("KYS_Msg_Changebusobjectlinkfrombusidtoload:2"),
                          m("KYS_Msg_Changebusobjectlinkfrombusidtoload:3")},
                         *port_))
    LoadFromLoad(load, load->GetID(), load->GetBusNumber(), *ps_, symbol_);
}

// Setting texts and checks from code sends no clicked signals, so the states that depend on them
// are set here as well: the owner box, Delete and, through BenefitModelClick at the end, the
// benefit groups.
void TLoadDisplayOptions::Show(const TLoadEditEntries& e) {
  Edit("Number")->setText(ToQ(e.Number));
  Edit("BusName")->setText(ToQ(e.BusName));
  Edit("tLoadID")->setText(ToQ(e.ID));
  ShowLoadModel(*this, page_, *status_, e);
  ShowLoadPlaceEntries(*this, e);
  defaultOwner_->setChecked(e.DefaultOwner);
  defaultOwner_->setEnabled(!e.DefaultOwner);
  delete_->setEnabled(fill_.Shown.Bus != 0);
  delete_->setVisible(!fromSymbol_);
  BenefitModelClick();
}

// Starts from the filled entries so that fields not read here keep their values. Of the places
// only the numbers are read; their names stay as they were at the last fill.
TLoadEditEntries TLoadDisplayOptions::Read() const {
  TLoadEditEntries e = fill_.Entries;
  e.Number = EditText(Edit("Number"));
  e.BusName = EditText(Edit("BusName"));
  e.ID = EditText(Edit("tLoadID"));
  ReadLoadModel(*this, page_, *status_, e);
  e.AreaNumber = EditText(Edit("AreaNumber"));
  e.ZoneNumber = EditText(Edit("ZoneNumber"));
  e.OwnerNumber = EditText(Edit("OwnerNumber"));
  e.DefaultOwner = defaultOwner_->isChecked();
  return e;
}

void TLoadDisplayOptions::ShowPlaceChoice(const TLoadPlaceEntries& place) {
  ShowLoadPlaceEntries(*this, place);
  defaultOwner_->setChecked(place.DefaultOwner);
  // It can be ticked, not unticked: choosing another owner unticks it.
  defaultOwner_->setEnabled(!place.DefaultOwner);
}

// Reads the controls and not fill_.Entries, because an earlier choice that is not saved yet exists
// only in the controls.
TLoadPlaceEntries TLoadDisplayOptions::ShownPlace() const {
  TLoadPlaceEntries place;
  std::string* texts[8] = {&place.AreaNumber,  &place.AreaName,  &place.ZoneNumber, &place.ZoneName,
                           &place.OwnerNumber, &place.OwnerName, &place.SubNumber,  &place.SubName};
  for (int i = 0; i < 8; ++i) *texts[i] = EditText(Edit(KyLoadPlaceControls[i]));
  place.DefaultOwner = defaultOwner_->isChecked();
  return place;
}

// A null choice changes nothing. Otherwise the shown places are read, changed and shown again; the
// new numbers reach the save through Read. The typed bus number is passed along with the
// remembered bus, as the user may have edited it since the fill.
void TLoadDisplayOptions::ChangePlace(const TKyObject* chosen) {
  if (!ps_ || !chosen) return;
  TLoadPlaceEntries place = ShownPlace();
  ChooseLoadPlace(*ps_, chosen, EditText(Edit("Number")), fill_.RememberedBus, place);
  ShowPlaceChoice(place);
}

void TLoadDisplayOptions::DefaultOwnerClick() {
  TLoadPlaceEntries place = ShownPlace();
  // clicked arrives after the box has changed, so DefaultOwner is already the new state.
  // ShowPlaceChoice then disables the box if it is still ticked.
  if (ps_ && place.DefaultOwner) TakeBusOwner(*ps_, EditText(Edit("Number")), fill_.RememberedBus, place);
  ShowPlaceChoice(place);
}

// Passes the window without a symbol, so that LoadFromLoad searches for the symbol of the new
// load. A newly drawn symbol is the exception and stays. Spin, find and delete use the same form
// of link.
void TLoadDisplayOptions::MoveToObject(TBusLoad* load) {
  if (load && ps_) LoadFromLoad(load, load->GetID(), load->GetBusNumber(), *ps_, {nullptr, symbol_.Window, false});
}

// The MW limits and the curve can be edited only with "Piecewise Linear" chosen. Their contents
// are kept while disabled, and Read still takes them.
void TLoadDisplayOptions::BenefitModelClick() {
  const bool piecewise = page_.Model[1]->isChecked();
  page_.MWBox->setEnabled(piecewise);
  page_.CurveBox->setEnabled(piecewise);
}

void TLoadDisplayOptions::SpinClick(bool up) {
  const TBusLoad* load = ps_ ? FindLoadOfKey(*ps_, fill_.Shown) : nullptr;
  TBusLoad* next = load ? NeighbourLoad(*ps_, *load, up) : nullptr;
  // Beeps both when there is no neighbour in that direction and when the dialog shows no existing
  // load to start from.
  if (!next) {
    QApplication::beep();
    return;
  }
  LoadFromLoad(next, next->GetID(), next->GetBusNumber(), *ps_, {nullptr, symbol_.Window, false});
}

void TLoadDisplayOptions::NotFound(const QString& where) {
  port_->ShowMessage(LoadNotFoundText("LoadDOpt", where, Edit("tLoadID")->text()));
}

void TLoadDisplayOptions::FindByNumberClick() {
  if (!ps_) return;
  if (TBusLoad* load = FindLoadByEntries(*ps_, EditText(Edit("Number")), EditText(Edit("tLoadID"))))
    LoadFromLoad(load, load->GetID(), load->GetBusNumber(), *ps_, {nullptr, symbol_.Window, false});
  else
    NotFound(Edit("Number")->text());
}

void TLoadDisplayOptions::FindByNameClick() {
  if (!ps_) return;
  const TBus* bus = ps_->GetBusByName(EditText(Edit("BusName")));
  // The typed ID goes through EnteredLoadID before the search. An unknown bus name and a bus
  // without that load lead to the same message.
  if (TBusLoad* load = bus ? bus->FindLoad(EnteredLoadID(EditText(Edit("tLoadID")))) : nullptr)
    LoadFromLoad(load, load->GetID(), load->GetBusNumber(), *ps_, {nullptr, symbol_.Window, false});
  else
    NotFound(Edit("BusName")->text());
}

void TLoadDisplayOptions::DeleteClick() {
  if (!ps_) return;
  const auto after =
      DeleteLoadOfKey(*ps_, fill_.Shown, *port_, [](TBusLoad& load) { UnlinkRecordFromAllOnelines(&load); });
  // An empty result leaves the dialog as it is. Otherwise it holds the key of the load to show
  // next.
  if (!after) return;
  // The load went with its models: nothing of it is stored any more.
  stabilityLoad_ = nullptr;
  // Bus 0 means there is no load to go on with, so the dialog closes as accepted.
  if (after->Bus == 0) {
    accept();
    return;
  }
  LoadFromLoad(FindLoadOfKey(*ps_, *after), after->ID, after->Bus, *ps_, {nullptr, symbol_.Window, false});
}

// Checks come first, then the entries are saved, then the reserves, custom fields and symbol are
// written to the saved load, and last the dialog is refilled. The early returns leave the user's
// input in place, and OKClick closes the dialog only on true.
bool TLoadDisplayOptions::SaveToLoad() {
  if (!ps_) return false;
  // The custom page is checked with the other entries, before anything is written.
  if (DialogWritesCase(*ps_) &&
      !CustomPageAccepts(*custom_, *pages_, [this](const std::u16string& m) { port_->ShowMessage(m); }))
    return false;
  // The symbol's entries are checked here as well, ahead of the save, so that a refusal does not
  // leave the load written without its symbol.
  if (symbol_.Symbol && DialogWritesCase(*ps_) && display_.RefusesEntries(*port_, "LoadDOpt", *pages_)) return false;
  if (stability_ && stabilityLoad_ != nullptr) stability_->StoreSelectedModel();
  TLoadEditEntries e = Read();
  const TLoadEditSaveResult r = SaveLoadEditEntries(*ps_, fill_, e, loaded_, *port_);
  ShowCurveCells(*page_.Bids, e.Bids);  // sorted and cut by the check whatever the result
  // The ID edit takes the text that the entries hold after the save, even if the save was refused.
  Edit("tLoadID")->setText(ToQ(e.ID));
  if (r.FocusSMW) Edit("smw")->setFocus();
  // Looks up the key returned by the save, not fill_.Shown: if the ID was changed from 1 to 2,
  // fill_.Shown still says 1 until the refill below.
  TBusLoad* load = r.Accepted && r.Shown.Bus != 0 ? FindLoadOfKey(*ps_, r.Shown) : nullptr;
  if (load) {
    // The case is marked as modified only if the reserves, or below the custom fields, report a
    // change.
    if (DialogWritesCase(*ps_) && reserves_.StoreIfChanged(load)) ps_->SetModified(true);
    if (DialogWritesCase(*ps_) && StoreCustomPage(*custom_, load)) ps_->SetModified(true);
    // The symbol takes the dialog's look and the load's key.
    if (symbol_.Symbol && DialogWritesCase(*ps_)) {
      TDeviceSymbolEntries look = display_.Read();
      SaveDeviceSymbolEntries(symbol_, look, load->GetBusNumber(), load->GetID(),
                              load->GetBus() ? load->GetBus()->GetNomVolt() : 0.0);
    }
  }
  // A refusal after the entries were read ends the symbol's first save too.
  if (r.EntriesRead) symbol_.NewSymbol = false;
  // Refills from the saved load, so the next save starts from fresh entries and the new key.
  // NewSymbol must be cleared before this, or LoadFromLoad would put the default drawing values
  // over the look just saved.
  if (load) LoadFromLoad(load, r.Shown.ID, r.Shown.Bus, *ps_, symbol_);
  return r.Accepted;
}

// accept, reject and closing the window all pass through done, which makes it the one place to
// finish the symbol's edit.
void TLoadDisplayOptions::done(int result) {
  FinishDeviceSymbolEdit(symbol_);
  QDialog::done(result);
}

void TLoadDisplayOptions::OKClick() {
  if (SaveToLoad()) accept();
}

void TLoadDisplayOptions::LabelsClick() {
  // Without an existing load the label manager is given null.
  RunLabelManager(this, ps_ ? FindLoadOfKey(*ps_, fill_.Shown) : nullptr, *primaryLabel_);
}

}  // namespace ky
