/*
 * Builds two dialogs over a power system case, one for a bus hub and one for a transmission
 * corridor, and opens or re-targets them as windows that run beside the main one. Each constructor
 * makes the widgets and grids first and then calls its load method, which later moves go through
 * again: it reads texts from the case, puts them into the fields and points the two grids at the
 * new hub or corridor. The hub dialog leaves its position, finds and saves to a navigator, while
 * the corridor dialog keeps a key and a list of corridors taken when it is made. In both, a
 * loading flag stops the handlers that test it from acting while fields are being filled.
 */
#include "dialogs/zones/forms/BusHubDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "case/PowerSystem.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "grids/CaseElementGrids.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "network/groups/BusHub.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

namespace {

QString BusHubDialogsCaption(const char16_t* text) { return QString::fromStdU16String(ExpandCaptionPlaceholders(text)); }

// Builds the grid, shows it in a view on the page and fills it.
template <class TGrid>
TKyStringGridView* GridPage(TGrid& grid, QTabWidget* pages, const char* name, const char* caption) {
  grid.AfterConstruction();
  // The view becomes a child of the tab widget, while the grid stays with the dialog that owns it.
  // The two therefore have different owners, and the dialog's destructor has to settle which goes
  // first.
  auto* view = new TKyStringGridView(grid, pages);
  view->setObjectName(name);
  pages->addTab(view, caption);
  return view;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Bus hub dialog

TBusHubDialog::TBusHubDialog(TPowerSystem& ps, int index, QWidget* owner)
    : QDialog(owner), ps_(ps), nav_(ps, index) {
  setWindowTitle("Bus Hub Dialog");
  auto* top = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  const TNumberNameRow find = AddNumberNameRow(this, head, "Number", "BusHubNum", "Name", "BusHubName", true);
  number_ = find.Number;
  name_ = find.Name;
  // The lists take the case's hubs at their first drop-down.
  FillOnFirstDropDown(number_, [this](QComboBox& box) {
    // Items go in by hub index, so list item 3 is hub 3. LoadFromHub selects an item by the hub's
    // index and depends on this order, so the list must not be sorted or filtered.
    for (int i = 0; i < ps_.BusHubs().Count(); ++i) box.addItem(ToQ(std::to_string(ps_.BusHubs().GetHub(i)->GetNumber())));
  });
  // The name list follows the same index order as the number list, because LoadFromHub uses one
  // slot for both.
  FillOnFirstDropDown(name_, [this](QComboBox& box) {
    for (int i = 0; i < ps_.BusHubs().Count(); ++i) box.addItem(ToQ(ps_.BusHubs().GetHub(i)->GetName()));
  });
  head->addWidget(new QLabel("Number of Buses", this));
  QLineEdit* count = NamedEdit(this, "NumBuses", true);
  count->setFixedWidth(60);
  head->addWidget(count);
  top->addLayout(head);
  auto* finds = new QHBoxLayout;
  auto* findNumber = new QPushButton("Find By Number", this);
  auto* findName = new QPushButton("Find By Name", this);
  finds->addWidget(findNumber);
  finds->addWidget(findName);
  finds->addStretch(1);
  top->addLayout(finds);
  // A list item chosen while the dialog loads runs no find.
  ConnectNumberNameRow(
      this, find, findNumber, findName, [this] { if (!loading_) FindByNumberClick(); },
      [this] { if (!loading_) FindByNameClick(); }, [this] { SpinUp(); }, [this] { SpinDown(); });

  pages_ = new QTabWidget(this);
  top->addWidget(pages_, 1);
  auto* info = new QWidget(pages_);
  auto* il = new QVBoxLayout(info);
  auto* totals = new QGroupBox("Load and Generation", info);
  auto* tl = new QGridLayout(totals);
  tl->addWidget(new QLabel(BusHubDialogsCaption(u"ppp"), totals), 0, 1);
  tl->addWidget(new QLabel(BusHubDialogsCaption(u"qqq"), totals), 0, 2);
  const char* rows[] = {"Load", "Generation", "Fixed Bus Shunts", "Switched Bus Shunts", "Line Shunts"};
  // These are object names, by which LoadFromHub finds the fields again. The match is exact,
  // including the mixed case, and a field whose name differs there is skipped and stays blank. The
  // pairs follow the order of the row captions: names[1][0], GenMW, lands in grid row 2, column 1,
  // beside "Generation".
  const char* names[][2] = {{"LoadMW", "LoadMVR"},     {"GenMW", "GenMVR"},       {"ShuntmwFixed", "shuntmvrFixed"},
                            {"ShuntMWSS", "ShuntMVRSS"}, {"ShuntMWLine", "ShuntMVRLine"}};
  for (int r = 0; r < 5; ++r) {
    tl->addWidget(new QLabel(rows[r], totals), r + 1, 0);
    for (int c = 0; c < 2; ++c) tl->addWidget(NamedEdit(totals, names[r][c], true), r + 1, c + 1);
  }
  il->addWidget(totals);
  auto* costs = new QGroupBox("Generator Costs and OPF Results", info);
  auto* cl = new QGridLayout(costs);
  const std::pair<const char16_t*, const char*> costRows[] = {
      {u"Average LMP ($/MWh)", "LMPAverage"},
      {u"LMP Standard Deviation ($/MWh)", "LMPSD"},
      {u"Total Generator Production Cost (Scaled) ($/hr)", "fGenScaledProdCost"},
      {u"Total Generator Unscaled Production Cost ($/hr)", "fGenUnscaledProdCost"},
      {u"Total Generator LMP Profit ($/hr)", "fGenLMPProfit"}};
  // The counter carries on after the loop: five rows take 0 to 4, so the Min/Max row falls on 5.
  // The single fields span two columns to line up with the two fields of that last row.
  int row = 0;
  for (const auto& [caption, name] : costRows) {
    cl->addWidget(new QLabel(BusHubDialogsCaption(caption), costs), row, 0);
    cl->addWidget(NamedEdit(costs, name, true), row, 1, 1, 2);
    ++row;
  }
  cl->addWidget(new QLabel(BusHubDialogsCaption(u"Min/Max LMP ($/MWh)"), costs), row, 0);
  cl->addWidget(NamedEdit(costs, "LMPMin", true), row, 1);
  cl->addWidget(NamedEdit(costs, "LMPMax", true), row, 2);
  il->addWidget(costs);
  auto* ptdfBox = new QGroupBox("PTDF Type", info);
  auto* pl = new QVBoxLayout(ptdfBox);
  ptdf_ = new QButtonGroup(this);
  // The position of a caption is its type number: the radio's id is i, which is handed to the
  // navigator on a click and compared with PTDFType on loading. Reordering the captions would
  // change the meaning of the stored types.
  const char* types[] = {"All Generator Participation Factors (including offline)",
                         "Just AGCable Generator Participation Factors", "Load Real Power", "Buses Equally",
                         "Hub Bus Total Weight"};
  for (int i = 0; i < 5; ++i) {
    auto* radio = new QRadioButton(types[i], ptdfBox);
    ptdf_->addButton(radio, i);
    pl->addWidget(radio);
  }
  // idClicked comes from a click and not from setChecked, so showing a hub's type does not send it
  // back. A click passes the type to the navigator at once, without waiting for Save.
  connect(ptdf_, &QButtonGroup::idClicked, this, [this](int id) { PTDFTypeClick(id); });
  il->addWidget(ptdfBox);
  il->addStretch(1);
  pages_->addTab(info, "General Info");
  // The navigator was set up in the initializer list, so the shown number is already valid here,
  // before the first LoadFromHub.
  busGrid_ = std::make_unique<TKyBusHubBusGrid>(&ps_, nav_.ShownNumber());
  buses_ = GridPage(*busGrid_, pages_, "BusGrid", "Buses");
  // The hub is the bus page's filter: the area/zone filters do not apply.
  if (TKyStringGridCust* layout = busGrid_->Layout()) layout->SetUseDisplayFilter(false);
  corridorGrid_ = std::make_unique<TKyTransmissionCorridorGrid>(&ps_, nav_.ShownNumber());
  corridors_ = GridPage(*corridorGrid_, pages_, "CorridorGrid", "Transmission Corridors");
  auto* memoPage = new QWidget(pages_);
  auto* ml = new QVBoxLayout(memoPage);
  memo_ = new TfrmKyDataObject(TBusHub::StaticClass(), memoPage);
  ml->addWidget(memo_);
  pages_->addTab(memoPage, "Memo");

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, top);
  save_ = buttons.Save;
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(buttons.Save, &QPushButton::clicked, this, [this] { SaveClick(); });
  if (!DialogWritesCase(ps_)) save_->hide();
  resize(720, 560);
  // This has to come last, since loading uses the lists, radios, both grids and the memo frame
  // made above.
  LoadFromHub(index);
}

// Members are destroyed before the QWidget base deletes its children, so without these deletes the
// grids would go while their views still refer to them. Deleting a child also takes it from its
// parent, so no view is deleted twice.
TBusHubDialog::~TBusHubDialog() {
  // The views go before the grids they show.
  delete buses_;
  delete corridors_;
}

QLineEdit* TBusHubDialog::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Moves the navigator first and then reads everything else through it, so the entries, grids and
// memo agree on one hub. Text typed but not saved is overwritten.
void TBusHubDialog::LoadFromHub(int index) {
  nav_.ShowIndex(index);
  const TBusHubEntries e = LoadBusHubEntries(ps_, nav_.ShownNumber());
  loading_ = true;
  const int slot = nav_.ShownIndex();
  // Until its first drop-down a list is empty, so slot 3 with a count of 0 selects -1, and with a
  // count of 8 selects item 3. The edit text is set afterwards because setCurrentIndex replaces
  // it, clearing it for -1.
  number_->setCurrentIndex(slot < number_->count() ? slot : -1);
  number_->setEditText(ToQ(e.Number));
  name_->setCurrentIndex(slot < name_->count() ? slot : -1);
  name_->setEditText(ToQ(e.Name));
  // Pairs each field's object name with a pointer into e, which stays alive for the loop below. A
  // new read-only figure needs a field made in the constructor and a row here.
  const std::pair<const char*, const std::string*> texts[] = {
      {"NumBuses", &e.NumBuses},          {"LoadMW", &e.LoadMW},
      {"LoadMVR", &e.LoadMvar},           {"GenMW", &e.GenMW},
      {"GenMVR", &e.GenMvar},             {"ShuntmwFixed", &e.FixedShuntMW},
      {"shuntmvrFixed", &e.FixedShuntMvar}, {"ShuntMWSS", &e.SwitchedShuntMW},
      {"ShuntMVRSS", &e.SwitchedShuntMvar}, {"ShuntMWLine", &e.LineShuntMW},
      {"ShuntMVRLine", &e.LineShuntMvar},   {"fGenUnscaledProdCost", &e.UnscaledProdCost},
      {"LMPAverage", &e.LMPAverage},        {"LMPSD", &e.LMPSD},
      {"LMPMin", &e.LMPMin},                {"LMPMax", &e.LMPMax},
      {"fGenScaledProdCost", &e.ScaledProdCost}, {"fGenLMPProfit", &e.LMPProfit}};
  for (const auto& [name, text] : texts)
    if (QLineEdit* edit = Edit(name)) edit->setText(ToQ(*text));
  // A type without a radio gives null here, and the radios then stay as they are.
  if (QAbstractButton* radio = ptdf_->button(e.PTDFType)) radio->setChecked(e.Shown);
  busGrid_->SetHub(nav_.ShownNumber());
  corridorGrid_->SetHub(nav_.ShownNumber());
  memo_->LoadFromObject(nav_.Hub());
  // The custom fields can be edited when the case may be written and a hub is shown.
  memo_->setEnabled(DialogWritesCase(ps_) && nav_.Hub());
  loading_ = false;
}

void TBusHubDialog::FindByNumberClick() {
  // The navigator moves and reports through the port; when it finds nothing the dialog is not
  // reloaded.
  if (nav_.FindByNumber(number_->currentText().toStdString(), *port_)) LoadFromHub(nav_.ShownIndex());
}

void TBusHubDialog::FindByNameClick() {
  const std::string typed = name_->currentText().toStdString();
  // Found loads the hub. Rename leaves the typed text in the field, from where SaveClick passes it
  // on as the name. Keep puts back the name of the hub still shown, if there is one.
  switch (nav_.FindByName(typed, *port_)) {
    case TBusHubNavigator::TNameResult::Found: LoadFromHub(nav_.ShownIndex()); break;
    case TBusHubNavigator::TNameResult::Rename: name_->setEditText(ToQ(typed)); break;
    case TBusHubNavigator::TNameResult::Keep:
      if (const TBusHub* hub = nav_.Hub()) name_->setEditText(ToQ(hub->GetName()));
      break;
  }
}

// The navigator decides which hub comes next and what happens at the end of the list; the dialog
// reloads in either case.
void TBusHubDialog::SpinUp() {
  nav_.SpinUp();
  LoadFromHub(nav_.ShownIndex());
}

void TBusHubDialog::SpinDown() {
  nav_.SpinDown();
  LoadFromHub(nav_.ShownIndex());
}

void TBusHubDialog::PTDFTypeClick(int type) {
  if (!loading_) nav_.SetPTDFType(type);
}

void TBusHubDialog::SaveClick() {
  // The custom fields and memo are checked before anything is written.
  if (nav_.Hub() && !CustomPageAccepts(*memo_, *pages_, [this](const std::u16string& m) { port_->ShowMessage(m); }))
    return;
  // The name is taken from the edit text, so a name typed but not in the list is passed on as
  // well. When the navigator saves nothing, the custom fields are not stored and the displays are
  // not refreshed.
  if (!nav_.Save(name_->currentText().toStdString())) return;
  if (StoreCustomPage(*memo_, nav_.Hub())) ps_.SetModified(true);
  RequestRefreshAllDisplays();
  // Reloading shows the values as the case now holds them rather than as they were typed.
  LoadFromHub(nav_.ShownIndex());
}

void TBusHubDialog::OKClick() {
  SaveClick();
  accept();
}


// ---------------------------------------------------------------------------------------
// Transmission corridor dialog

TTransmissionCorridorDialog::TTransmissionCorridorDialog(TPowerSystem& ps, TCorridorKey key, QWidget* owner)
    : QDialog(owner), ps_(ps), items_(CorridorItems(ps)) {
  setWindowTitle("Transmission Corridor Dialog");
  auto* top = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  const TNumberNameRow find =
      AddNumberNameRow(this, head, "Number", "TransmissionCorridorNum", "Name", "TransmissionCorridorName", false);
  number_ = find.Number;
  name_ = find.Name;
  // Both lists are filled in the order of items_, so an index in either one is also an index into
  // items_. NumberSelect and LoadFromCorridor rely on that. The list is taken once, so corridors
  // added to the case later do not appear in an open dialog.
  for (const TCorridorItem& item : items_) {
    number_->addItem(ToQ(item.NumberText));
    name_->addItem(ToQ(item.NameText));
  }
  top->addLayout(head);
  auto* figures = new QHBoxLayout;
  figures->addWidget(new QLabel("Number of Lines", this));
  QLineEdit* lines = NamedEdit(this, "eNumLines", true);
  lines->setFixedWidth(70);
  figures->addWidget(lines);
  figures->addWidget(new QLabel("Direct Flow (%)", this));
  QLineEdit* flow = NamedEdit(this, "eDirectFlow", true);
  flow->setFixedWidth(90);
  figures->addWidget(flow);
  figures->addStretch(1);
  top->addLayout(figures);
  connect(find.Up, &QPushButton::clicked, this, [this] { SpinUp(); });
  connect(find.Down, &QPushButton::clicked, this, [this] { SpinDown(); });
  // One handler serves both lists because their indexes match. activated is emitted for a choice
  // by the user and not for setCurrentIndex, so loading a corridor does not call back here.
  connect(number_, &QComboBox::activated, this, [this](int i) { NumberSelect(i); });
  connect(name_, &QComboBox::activated, this, [this](int i) { NumberSelect(i); });

  auto* pages = new QTabWidget(this);
  busGrid_ = std::make_unique<TKyTCBusStringGrid>(&ps_, key);
  buses_ = GridPage(*busGrid_, pages, "BusGrid", "Bus Flow Through");
  lineGrid_ = std::make_unique<TKyTCLineStringGrid>(&ps_, key);
  lines_ = GridPage(*lineGrid_, pages, "LineGrid", "Lines");
  top->addWidget(pages, 1);
  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, top);
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(buttons.Save, &QPushButton::clicked, this, [this] { SaveClick(); });
  resize(760, 520);
  LoadFromCorridor(key);
}

// The views are deleted by hand for the same reason as in the hub dialog: the grids are members
// and would otherwise be destroyed before them.
TTransmissionCorridorDialog::~TTransmissionCorridorDialog() {
  delete buses_;
  delete lines_;
}

QLineEdit* TTransmissionCorridorDialog::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

void TTransmissionCorridorDialog::LoadFromCorridor(TCorridorKey key) {
  shown_ = key;
  loading_ = true;
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const TCorridorItem& i) { return i.Key == key; });
  // A key that is not in items_ gives -1 and leaves both lists without a selection, yet the
  // figures and grids still take that key.
  const int item = it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  number_->setCurrentIndex(item);
  name_->setCurrentIndex(item);
  const TCorridorEntries e = LoadCorridorEntries(ps_, key);
  // The field is used without a null test, so these two names must stay the same as those given in
  // the constructor.
  Edit("eNumLines")->setText(ToQ(e.NumLines));
  Edit("eDirectFlow")->setText(ToQ(e.DirectFlow));
  busGrid_->BindCorridor(key);
  lineGrid_->BindCorridor(key);
  loading_ = false;
}

void TTransmissionCorridorDialog::NumberSelect(int item) {
  // Spinning from no selection can pass -1, which is ignored here, so callers need not check the
  // index themselves.
  if (loading_ || item < 0 || item >= static_cast<int>(items_.size())) return;
  LoadFromCorridor(items_[item].Key);
}

void TTransmissionCorridorDialog::SpinUp() {
  const int item = number_->currentIndex();
  // Stops at the end without wrapping: with 4 items, 2 goes to 3, and 3 stays 3 and is loaded
  // again. With no selection, -1 goes to 0, the first corridor; with an empty list it stays -1 and
  // NumberSelect ignores it.
  NumberSelect(item < number_->count() - 1 ? item + 1 : item);
}

void TTransmissionCorridorDialog::SpinDown() {
  const int item = number_->currentIndex();
  // Item 0 stays 0 and is loaded again, while no selection stays -1 and loads nothing.
  NumberSelect(item > 0 ? item - 1 : item);
}

void TTransmissionCorridorDialog::SaveClick() {
  // The dialog writes nothing to the corridor. Saving looks the shown key up again and asks the
  // displays to refresh when its entries are marked as shown.
  if (LoadCorridorEntries(ps_, shown_).Shown) RequestRefreshAllDisplays();
}

void TTransmissionCorridorDialog::OKClick() {
  SaveClick();
  accept();
}

// ---------------------------------------------------------------------------------------
// Windows shown without waiting

namespace {

// The open windows of the dialog class on the case (shown, not waiting).
template <class Dialog>
std::vector<Dialog*> OpenBusHubWindows(const TPowerSystem& ps) {
  std::vector<Dialog*> open;
  // A window that deletes itself on close is hidden first and freed later by the event loop, so
  // the visibility test keeps out one that is about to go. Comparing the address of the case keeps
  // windows of another open case apart.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->isVisible() && !dialog->isModal() &&
                                                      &dialog->Case() == &ps)
      open.push_back(dialog);
  return open;
}

// The owner of a new window: the modal window that is up, else the main window, which closes
// the windows it owns when their case goes (the active window may be none, or one that
// outlives the case).
QWidget* BusHubWindowOwner() {
  // A modal window blocks input to windows it does not own, so a window opened over it must be its
  // child to be usable.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* main = KyMainWindow()) return main;
  return QApplication::activeWindow();
}

// show() changes nothing for a window already visible, so new and re-targeted windows can take the
// same path.
template <class Dialog>
void BringUpBusHubWindow(Dialog& dialog) {
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

}  // namespace

TBusHubDialog& ShowBusHubWindow(TPowerSystem& ps, int index) {
  // An open hub window is re-targeted and brought up; else a new one frees itself on close.
  const std::vector<TBusHubDialog*> open = OpenBusHubWindows<TBusHubDialog>(ps);
  // With several hub windows open, one is re-targeted and the others keep their hubs, unlike the
  // corridor windows below.
  TBusHubDialog* dialog = open.empty() ? nullptr : open.back();
  if (!dialog) {
    // The constructor loads the hub itself, so LoadFromHub is called just for a window being
    // reused. The returned reference is valid until the window closes and frees itself.
    dialog = new TBusHubDialog(ps, index, BusHubWindowOwner());
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
  } else {
    dialog->LoadFromHub(index);
  }
  BringUpBusHubWindow(*dialog);
  return *dialog;
}

TTransmissionCorridorDialog& ShowCorridorWindow(TPowerSystem& ps, TCorridorKey key) {
  // Every open corridor window takes the corridor; only when none is open is one made.
  const std::vector<TTransmissionCorridorDialog*> open = OpenBusHubWindows<TTransmissionCorridorDialog>(ps);
  // The windows are raised in turn, so the last one ends up in front, and it is the one returned.
  for (TTransmissionCorridorDialog* dialog : open) {
    dialog->LoadFromCorridor(key);
    BringUpBusHubWindow(*dialog);
  }
  if (!open.empty()) return *open.back();
  auto* dialog = new TTransmissionCorridorDialog(ps, key, BusHubWindowOwner());
  dialog->setAttribute(Qt::WA_DeleteOnClose, true);
  BringUpBusHubWindow(*dialog);
  return *dialog;
}

}  // namespace ky
