/*
 * Builds the zone window in one of two layouts and keeps it in step with a single zone number,
 * shown_. Typing, finding, choosing and spinning all end in LoadFromZone, which fills the fields,
 * the OPF and custom pages and, in Run mode, the grids. Saving goes the other way: SaveClick looks
 * the zone up again by shown_, lets the pages refuse their entries, then writes name, reserves and
 * custom fields. Moving buses is separate from saving and acts on the case at once. The
 * constructor loads no zone, so a caller has to call LoadFromZone before the dialog has anything
 * to show.
 */
#include "dialogs/zones/forms/ZoneDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "analysis/economics/forms/ReservePageForms.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/groups/ZoneEditor.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/groups/Zone.h"

namespace ky {

namespace {

// Captions carry placeholders such as "ppp", which are expanded here before the text reaches a
// label.
QString Caption(const char16_t* text) { return QString::fromStdU16String(ExpandCaptionPlaceholders(text)); }

// NoInsert keeps Enter from adding the typed text to the list, so the entries stay those the
// constructor put in.
QComboBox* EditableBox(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setMaxVisibleItems(16);
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

}  // namespace

// Only the fields of the chosen mode are created; the other mode's pointers stay null. Methods
// used in both modes must therefore test editMode_ before they touch number_, name_, buses_ or the
// two combo boxes.
TZoneDialog::TZoneDialog(bool editMode, TPowerSystem& ps, QWidget* owner)
    : TKyMultipleStringGridContainerForm(owner), editMode_(editMode), ps_(ps) {
  setWindowTitle("Zone Information");
  if (editMode) KeepBarsHidden();
  auto* top = new QVBoxLayout(Content());
  auto* head = new QHBoxLayout;
  auto* down = new QPushButton("<", this);
  auto* up = new QPushButton(">", this);
  for (QPushButton* spin : {up, down}) spin->setFixedWidth(32);
  head->addWidget(new QLabel("Zone Number", this));
  if (editMode) {
    number_ = NamedEdit(this, "zonenum");
    name_ = NamedEdit(this, "zonename");
    number_->setFixedWidth(70);
    head->addWidget(number_);
    head->addWidget(down);
    head->addWidget(up);
    head->addWidget(new QLabel("Zone Name", this));
    head->addWidget(name_, 1);
    auto* find = new QPushButton("Find By Number", this);
    head->addWidget(find);
    connect(find, &QPushButton::clicked, this, [this] { FindByNumberClick(); });
  } else {
    numberBox_ = EditableBox(this, "ZoneNum");
    nameBox_ = EditableBox(this, "ZoneName");
    for (const TZone* zone : ps_.Zones()) {
      numberBox_->addItem(ToQ(std::to_string(zone->GetNumber())));
      nameBox_->addItem(ToQ(zone->GetName()));
    }
    nameBox_->setMinimumWidth(160);
    head->addWidget(numberBox_);
    head->addWidget(down);
    head->addWidget(up);
    head->addWidget(new QLabel("Zone Name", this));
    head->addWidget(nameBox_, 1);
    // Connected after the boxes are filled, so the text that changes while entries are added
    // cannot load a zone.
    connect(numberBox_, &QComboBox::editTextChanged, this, [this](const QString& t) { NumberTyped(t.toStdString()); });
    connect(nameBox_, &QComboBox::editTextChanged, this, [this](const QString& t) { NameTyped(t.toStdString()); });
  }
  auto* chooser = NamedButton(this, "btnFind", "Find ...");
  head->addWidget(chooser);
  // Nothing is loaded unless the chooser's result really is a zone; otherwise the cast gives null
  // and the present zone stays.
  connect(chooser, &QPushButton::clicked, this, [this] {
    if (const auto* zone = dynamic_cast<const TZone*>(ChooseObjectOfClass(&ps_, &TZone::StaticClass(), this)))
      LoadFromZone(zone->GetNumber());
  });
  top->addLayout(head);
  QPushButton* labels = nullptr;
  top->addLayout(PrimaryLabelRow(this, primaryLabel_, labels));
  // The zone is looked up at the click, not captured here, because shown_ changes with every zone
  // loaded.
  connect(labels, &QPushButton::clicked, this,
          [this] { RunLabelManager(this, ps_.GetZoneByNumber(shown_), *primaryLabel_); });
  connect(up, &QPushButton::clicked, this, [this] { SpinUp(); });
  connect(down, &QPushButton::clicked, this, [this] { SpinDown(); });

  auto* pages = new QTabWidget(this);
  pages_ = pages;
  pages->setUsesScrollButtons(false);  // every page tab in view
  top->addWidget(pages, 1);
  if (editMode) {
    auto* page = new QWidget(pages);
    auto* pl = new QVBoxLayout(page);
    buses_ = new QTableWidget(0, 5, page);
    buses_->setObjectName("busGrid1");
    buses_->setHorizontalHeaderLabels({"Bus Number", "Bus Name", "Bus kV", "Area Number", "Area Name"});
    buses_->verticalHeader()->hide();
    buses_->horizontalHeader()->setDefaultSectionSize(85);
    buses_->horizontalHeader()->setStretchLastSection(true);
    // The last column is left out because it stretches. A heading that needs 102 pixels gets 102,
    // one that needs 60 gets 85.
    for (int col = 0; col < 4; ++col)  // no heading cut off
      buses_->setColumnWidth(col, std::max(85, buses_->horizontalHeader()->sectionSizeHint(col)));
    buses_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    buses_->setSelectionBehavior(QAbstractItemView::SelectRows);
    pl->addWidget(buses_, 1);
    auto* move = new QGroupBox("Move Bus(s) to Different Zone", page);
    auto* ml = new QHBoxLayout(move);
    newNumber_ = NamedEdit(move, "NewZoneNumber");
    newName_ = NamedEdit(move, "NewZoneName");
    auto* button = new QPushButton("Move Selected Bus(es) to Destination Zone", move);
    ml->addWidget(new QLabel("Destination Zone Number", move));
    ml->addWidget(newNumber_);
    ml->addWidget(new QLabel("Name", move));
    ml->addWidget(newName_, 1);
    ml->addWidget(button);
    pl->addWidget(move);
    pages->addTab(page, "Zone Buses");
    connect(newNumber_, &QLineEdit::editingFinished, this, [this] { NewZoneNumberExit(); });
    connect(button, &QPushButton::clicked, this, [this] { MoveClick(); });
  } else {
    auto* page = new QWidget(pages);
    auto* pl = new QVBoxLayout(page);
    auto* totals = new QGroupBox("Load and Generation", page);
    auto* tl = new QGridLayout(totals);
    tl->addWidget(new QLabel(Caption(u"ppp"), totals), 0, 1);
    tl->addWidget(new QLabel(Caption(u"qqq"), totals), 0, 2);
    const char* rows[] = {"Load", "Generation", "Losses", "Shunts", "Interchange"};
    // These object names are the keys Edit finds the fields by, and case counts. They must match
    // the table in LoadFromZone exactly, "shuntmvr" included, since the pointer found there is
    // used without a test.
    const char* names[][2] = {{"LoadMW", "LoadMVR"}, {"GenMW", "GenMVR"}, {"LossMW", "LossMVR"},
                              {"Shuntmw", "shuntmvr"}, {"IntMW", "IntMVR"}};
    // Grid row 0 holds the unit captions and column 0 the row names, hence the offsets:
    // names[2][1], "LossMVR", lands in row 3, column 2.
    for (int r = 0; r < 5; ++r) {
      tl->addWidget(new QLabel(rows[r], totals), r + 1, 0);
      for (int c = 0; c < 2; ++c) tl->addWidget(NamedEdit(totals, names[r][c], true), r + 1, c + 1);
    }
    pl->addWidget(totals);
    auto* agc = new QGroupBox("Generation AGC Range", page);
    auto* al = new QGridLayout(agc);
    al->addWidget(new QLabel(Caption(u"Maximum Gen Increase (ppp)"), agc), 0, 0);
    al->addWidget(NamedEdit(agc, "GenUp", true), 0, 1);
    al->addWidget(new QLabel(Caption(u"Maximum Gen Decrease (ppp)"), agc), 1, 0);
    al->addWidget(NamedEdit(agc, "GenDown", true), 1, 1);
    pl->addWidget(agc);
    pl->addStretch(1);
    pages->addTab(page, "Information");
    // The zone's live grids, made again for every zone shown.
    grids_.SetContainer(this);
    // The order of these titles is the order of the grids made in LoadFromZone and the page number
    // Grid takes; change them together.
    grids_.AddPages(pages, {"Tie Lines", "Zone Buses", "Zone Gens", "Zone Loads", "Zone Switched Shunts"});
    // The page widget is passed on instead of the tab index, because "Information" comes first:
    // tab 1 is grid page 0.
    connect(pages, &QTabWidget::currentChanged, this, [this, pages](int shown) { grids_.ShowPage(pages->widget(shown)); });
  }
  reserves_ = new TfrmOPFBGReservesForm(pages);
  pages->addTab(reserves_, "OPF");
  custom_ = AddCustomPage(*pages, TZone::StaticClass());

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("ok");
  save_ = new QPushButton("Save", this);
  save_->setObjectName("save");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cancel");
  buttons->addWidget(ok);
  buttons->addWidget(save_);
  buttons->addWidget(cancel);
  if (!editMode) AddPrintButton(this, buttons);
  top->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(save_, &QPushButton::clicked, this, [this] { SaveClick(); });
  // Cancel only closes the dialog; buses already moved and earlier saves stay in the case.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // At least what the contents need (every page tab in view); the bars' full length is not
  // needed, their overflow button shows the rest.
  resize(minimumSizeHint().expandedTo(QSize(editMode ? 620 : 760, editMode ? 400 : 460)));
}

// Gives null for a name the current mode has no field for, such as "LoadMW" in Edit mode.
QLineEdit* TZoneDialog::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

std::string TZoneDialog::NameText() const {
  return editMode_ ? EditText(name_) : nameBox_->currentText().toStdString();
}

// A number without a zone changes nothing, shown_ included, so the dialog keeps the zone it had.
void TZoneDialog::LoadFromZone(int number, bool setName, bool setNumber) {
  if (!ps_.GetZoneByNumber(number)) return;
  shown_ = number;
  const TZoneEntries e = LoadZoneEntries(ps_, number);
  const bool writes = DialogWritesCase(ps_);
  // Setting the combo texts below emits editTextChanged, which calls NumberTyped and NameTyped.
  // The flag makes them return at once; without it a load would start further loads from inside
  // itself.
  loading_ = true;
  if (editMode_) {
    number_->setText(ToQ(e.Number));
    name_->setText(ToQ(e.Name));
    name_->setReadOnly(!writes);
    newNumber_->clear();
    newName_->clear();
    // A selection belongs to row positions, so one kept from the previous zone would mark other
    // buses here and MoveClick would move them.
    buses_->clearSelection();
    buses_->setRowCount(static_cast<int>(e.Buses.size()));
    for (int row = 0; row < buses_->rowCount(); ++row) {
      const TZoneBusRow& b = e.Buses[static_cast<std::size_t>(row)];
      const std::string cells[] = {b.Number, b.Name, b.KV, b.AreaNumber, b.AreaName};
      for (int col = 0; col < 5; ++col) {
        // The table owns its items, and setItem deletes the one it replaces, so reused rows need
        // no clearing. Column 0 must stay the bus number, which MoveClick reads back.
        auto* item = new QTableWidgetItem(ToQ(TrimBlank(cells[col])));
        if (col == 0 || col == 2 || col == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        buses_->setItem(row, col, item);
      }
    }
  } else {
    if (setName) nameBox_->setEditText(ToQ(e.Name));
    if (setNumber) numberBox_->setEditText(ToQ(RightJustifyText(std::to_string(number), 4)));
    const std::pair<const char*, const std::string*> values[] = {
        {"LoadMW", &e.LoadMW},   {"LoadMVR", &e.LoadMvar},  {"GenMW", &e.GenMW},     {"GenMVR", &e.GenMvar},
        {"LossMW", &e.LossMW},   {"LossMVR", &e.LossMvar},  {"Shuntmw", &e.ShuntMW}, {"shuntmvr", &e.ShuntMvar},
        {"IntMW", &e.IntMW},     {"IntMVR", &e.IntMvar},    {"GenUp", &e.GenUp},     {"GenDown", &e.GenDown}};
    for (const auto& [control, text] : values) Edit(control)->setText(ToQ(TrimBlank(*text)));
  }
  // In a case that may not be written, Save is hidden. The Run mode name box stays editable even
  // then, because it also serves to pick a zone.
  save_->setVisible(writes);
  TZone* zone = ps_.GetZoneByNumber(number);
  if (zone) reserves_->Load(zone->ReserveConstraint(), zone);
  custom_->LoadFromObject(zone);
  custom_->setEnabled(writes);
  primaryLabel_->setText(ObjectLabelText(zone));
  // The grids are made again only for a different zone; loading the same one keeps those already
  // there.
  if (!editMode_ && (grids_.Empty() || boundZone_ != number)) {
    boundZone_ = number;
    grids_.Bind([this, zone] {
      std::vector<std::unique_ptr<TKyStringGrid>> grids;
      grids.push_back(std::make_unique<TKyTieLineStringGrid>(&ps_, &TZone::StaticClass(), false, zone));
      grids.push_back(std::make_unique<TKyBusGroupBusStringGrid>(&ps_, zone));
      grids.push_back(std::make_unique<TKyBusGroupGenStringGrid>(&ps_, zone));
      grids.push_back(std::make_unique<TKyBusGroupLoadStringGrid>(&ps_, zone));
      grids.push_back(std::make_unique<TKyBusGroupSSStringGrid>(&ps_, zone));
      const int help[] = {1258, 2038, 2042, 2047, 2055};
      for (std::size_t i = 0; i < grids.size(); ++i) grids[i]->HelpContext = help[i];
      return grids;
    });
  }
  // The tab widget signals only a change of page, so a new zone on the same page has to be
  // announced here.
  if (!editMode_) grids_.ShowPage(pages_->currentWidget());
  loading_ = false;
}

// Runs at each keystroke: typing "12" first loads zone 1 if there is one, then zone 12. Text that
// is no integer counts as 0. While no zone matches, shown_ keeps the last zone found, and that is
// the one a save goes to.
void TZoneDialog::NumberTyped(const std::string& text) {
  if (loading_) return;
  const int number = ReadEntryInteger(TrimBlank(text)).value_or(0);
  if (ps_.GetZoneByNumber(number)) LoadFromZone(number, true, false);
}

// The name box both picks and renames. Text equal to another zone's name switches to that zone;
// any other text just stays in the box and becomes the shown zone's name on Save.
void TZoneDialog::NameTyped(const std::string& text) {
  if (loading_) return;
  if (const TZone* zone = ps_.GetZoneByName(TrimBlank(text))) LoadFromZone(zone->GetNumber(), false, true);
}

void TZoneDialog::FindByNumberClick() {
  const int number = ReadEntryInteger(TrimBlank(EditText(number_))).value_or(0);
  if (ps_.GetZoneByNumber(number)) LoadFromZone(number);
}

// Slots count from 1 here: with three zones, slot 2 moves on to slot 3, while slot 3 beeps instead
// of wrapping round.
void TZoneDialog::SpinUp() {
  const int slot = ps_.FindZoneIndex(shown_);
  if (slot >= 1 && slot < ps_.ZoneCount())
    LoadFromZone(ps_.GetZone(slot + 1)->GetNumber());
  else
    QApplication::beep();
}

void TZoneDialog::SpinDown() {
  const int slot = ps_.FindZoneIndex(shown_);
  // Slot 1 has nothing before it, and a smaller value is no place in the list; both beep.
  if (slot >= 2)
    LoadFromZone(ps_.GetZone(slot - 1)->GetNumber());
  else
    QApplication::beep();
}

// An unknown number leaves the name field as typed; MoveClick hands on both texts.
void TZoneDialog::NewZoneNumberExit() {
  const int number = ReadEntryInteger(TrimBlank(EditText(newNumber_))).value_or(0);
  if (const TZone* zone = ps_.GetZoneByNumber(number)) newName_->setText(ToQ(zone->GetName()));
}

void TZoneDialog::MoveClick() {
  // A selected row gives one index per column, so two rows give ten. The set reduces them to one
  // entry per row, in ascending order.
  std::set<int> rows;
  for (const QModelIndex& index : buses_->selectionModel()->selectedIndexes()) rows.insert(index.row());
  std::vector<std::string> numbers;
  for (int row : rows)
    if (const QTableWidgetItem* item = buses_->item(row, 0)) numbers.push_back(item->text().toStdString());
  const TZoneMoveResult result = MoveBusesToZone(ps_, shown_, numbers, EditText(newNumber_), EditText(newName_), *port_);
  // If nothing moved and the zone to show is the same, there is no reload, so the selection and
  // the destination entries stay for another try. A reload clears them.
  if (result.Moved || result.Shown != shown_) LoadFromZone(result.Shown);
}

bool TZoneDialog::CustomRefused() {
  return !CustomPageAccepts(*custom_, *pages_, [this](const std::u16string& text) { port_->ShowMessage(text); });
}

// True only when the save went through to the end; OKClick relies on this to decide about closing.
bool TZoneDialog::SaveClick() {
  if (!DialogWritesCase(ps_)) return false;
  TZone* zone = ps_.GetZoneByNumber(shown_);
  // The custom fields and memo and the reserve requirement curves are checked before
  // anything is written.
  if (zone && (CustomRefused() || ReservesRefused(*reserves_, zone, *port_))) return false;
  const bool customEdited = custom_->Edited();
  // The name is cut to 255 characters. If it is not saved, the reserves and custom fields are left
  // unwritten too.
  if (!SaveZoneName(ps_, shown_, LeadingCharacters(NameText(), 255))) return false;
  if (zone) reserves_->Store(zone->ReserveConstraint(), zone);
  // Untouched custom fields are skipped, so they do not mark the case as modified. After a write
  // the page is read back and shows what the zone now holds.
  if (zone && customEdited) {
    custom_->SaveToObject(*zone);
    ps_.SetModified(true);
    custom_->LoadFromObject(zone);
  }
  return true;
}

void TZoneDialog::OKClick() {
  // The order matters: a case that may not be written closes without a save attempt, and the zone
  // is looked for only after a save failed. A refused entry thus keeps the dialog open, but a zone
  // that no longer exists cannot hold it open.
  if (!DialogWritesCase(ps_) || SaveClick() || !ps_.GetZoneByNumber(shown_)) accept();
}

}  // namespace ky
