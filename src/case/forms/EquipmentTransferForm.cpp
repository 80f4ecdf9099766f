// The equipment mover window (see EquipmentTransferForm.h).
#include "case/forms/EquipmentTransferForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <optional>
#include <string>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "case/tools/EquipmentMover.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/EquipmentTransferGrid.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "objects/EquipmentTransfer.h"
#include "ui/forms/SplitterShares.h"

namespace ky {

namespace {

// Runs a modeless window that moves equipment from one bus to another. A bus picked by number,
// find dialog or bus list goes through Chosen to OriginChosen or DestinationChosen, which update
// list_, show the bus in that side's other widgets and refresh the transfer grid. While the
// widgets are being set, syncing_ keeps their callbacks from starting another round. The grid
// works on a plain pointer to list_, so it must be given another list, or none, before the records
// it shows are freed. The choice between find dialogs and lists and the hooks for recent transfers
// are static, shared by all mover windows.
constexpr int kMoverHelpContext = 609;
// The width a side keeps when it alone is fixed, and the height of the transfer grid's panel.
constexpr int kMoverFixedSideWidth = 150;
constexpr int kMoverCentreHeight = 234;

QString MoverBusText(const TBus* bus) { return bus ? QString::fromStdString(bus->GetDescription(2, false)) : QString(); }

// Returns a reference to a local static, so the getter and the setter work on the same value. It
// starts as true and lasts as long as the program runs.
bool& MoverFindDialogsChoice() {
  static bool findDialogs = true;
  return findDialogs;
}

// The hooks start out empty, and calling an empty std::function throws, so each use tests the hook
// first.
TKyRecentTransfers& RecentTransfers() {
  static TKyRecentTransfers transfers;
  return transfers;
}

}  // namespace

void SetKyRecentTransfers(TKyRecentTransfers transfers) { RecentTransfers() = std::move(transfers); }

bool TfrmEquipmentTransfer::UsesFindDialogs() { return MoverFindDialogsChoice(); }
// Stores the choice without touching open windows; a window picks it up when its ShowChoice next
// runs.
void TfrmEquipmentTransfer::SetUsesFindDialogs(bool on) { MoverFindDialogsChoice() = on; }

TfrmEquipmentTransfer::TfrmEquipmentTransfer(QWidget* owner, TPowerSystem& ownerCase, TBus* origin,
                                             bool originFixed, TBus* destination, bool destinationFixed)
    : TKyMultipleStringGridContainerForm(owner),
      case_(ownerCase),
      list_(std::make_unique<TKyEquipmentTransferList>(origin, 0, destination)) {
  setWindowTitle("Equipment Mover");
  setObjectName("frmEquipmentTransfer");
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setProperty("helpContext", kMoverHelpContext);
  // A flag without a bus leaves the side free, so a side marked Fixed has had a bus to show in its
  // caption.
  sides_[0].Fixed = originFixed && origin;
  sides_[1].Fixed = destinationFixed && destination;

  rows_ = new QSplitter(Qt::Vertical, this);
  rows_->setObjectName("SplitterHorizontal");
  rows_->setChildrenCollapsible(false);
  auto* upper = new QWidget(rows_);
  auto* upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  top_ = new QSplitter(Qt::Horizontal, upper);
  top_->setObjectName("splitterTopVertical");
  top_->setChildrenCollapsible(false);
  top_->addWidget(MakeSide(0, origin, sides_[0].Fixed));
  top_->addWidget(MakeSide(1, destination, sides_[1].Fixed));
  upperLayout->addWidget(top_, 1);
  auto* choice = new QHBoxLayout;
  useLists_ = new QRadioButton("Use Case Information List", upper);
  useLists_->setObjectName("rbUseLists");
  useChoosers_ = new QRadioButton("Use Find Dialogs", upper);
  useChoosers_->setObjectName("rbUseChoosers");
  auto* group = new QButtonGroup(this);
  group->addButton(useLists_);
  group->addButton(useChoosers_);
  choice->addWidget(useLists_);
  choice->addWidget(useChoosers_);
  choice->addStretch(1);
  upperLayout->addLayout(choice);
  // Only free sides choose.
  const bool anyFree = !sides_[0].Fixed || !sides_[1].Fixed;
  useLists_->setEnabled(anyFree);
  useChoosers_->setEnabled(anyFree);

  auto* centre = new QWidget(rows_);
  centre->setObjectName("panCenter");
  auto* centreLayout = new QVBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  auto* note =
      new QLabel("Use the grid below to select the equipment to transfer, and then click the \"Move Equipment\" button.",
                 centre);
  note->setWordWrap(true);
  centreLayout->addWidget(note);
  // The grid gets a plain pointer while list_ keeps ownership. Whoever replaces list_ has to hand
  // the grid the new list first.
  grid_ = std::make_unique<TKyEquipmentTransferGrid>(&case_, list_.get());
  grid_->AfterConstruction();
  gridView_ = new TKyStringGridView(*grid_, centre);
  gridView_->setObjectName("TransferGrid");
  gridView_->setProperty("helpContext", kMoverHelpContext);
  centreLayout->addWidget(gridView_, 1);
  AddGridView(gridView_);
  rows_->addWidget(upper);
  rows_->addWidget(centre);
  rows_->setStretchFactor(0, 1);
  rows_->setStretchFactor(1, 1);

  auto* buttons = new QDialogButtonBox(this);
  move_ = buttons->addButton("Move equipment", QDialogButtonBox::ActionRole);
  move_->setObjectName("btnMoveEquipment");
  recent_ = buttons->addButton("List most recent transfers", QDialogButtonBox::ActionRole);
  recent_->setObjectName("btnListMostRecentTransfers");
  QPushButton* close = buttons->addButton("&Close", QDialogButtonBox::RejectRole);
  close->setObjectName("btnClose");
  buttons->addButton(QDialogButtonBox::Help);
  auto* layout = new QVBoxLayout(Content());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(rows_, 1);
  layout->addWidget(buttons);
  connect(move_, &QPushButton::clicked, this, [this] { MoveEquipment(); });
  connect(recent_, &QPushButton::clicked, this, [] { ShowRecentTransfers(); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(useLists_, &QRadioButton::clicked, this, &TfrmEquipmentTransfer::UseLists);
  connect(useChoosers_, &QRadioButton::clicked, this, &TfrmEquipmentTransfer::UseChoosers);

  // A free side starts on its bus, else on the first bus of its list.
  for (int side = 0; side < 2; ++side) {
    TSide& s = sides_[side];
    if (s.Fixed) continue;
    TBus* start = side == 0 ? origin : destination;
    if (!start) start = ListBus(side);
    if (start) Chosen(side, start);
  }
  ShowChoice();
  RefreshGrid();
  // The transfer grid is the one the window's bars serve.
  SetActiveGrid(grid_.get());
  resize(960, 700);
}

TfrmEquipmentTransfer::~TfrmEquipmentTransfer() {
  // The views go before their grids.
  for (TSide& s : sides_) {
    // Child widgets are otherwise deleted by the QWidget base destructor, which runs after the
    // members, and so after the grids these views show. Hence each view is unregistered and
    // deleted by hand here.
    if (s.ListView) RemoveGridView(s.ListView);
    delete s.ListView;
    s.ListView = nullptr;
  }
  RemoveGridView(gridView_);
  delete gridView_;
  gridView_ = nullptr;
}

QWidget* TfrmEquipmentTransfer::MakeSide(int side, TBus* bus, bool fixed) {
  TSide& s = sides_[side];
  s.Panel = new QWidget(top_);
  s.Panel->setObjectName(side == 0 ? "panOrigin" : "panDestination");
  auto* layout = new QVBoxLayout(s.Panel);
  layout->setContentsMargins(2, 2, 2, 2);
  const QString caption = side == 0 ? "Move equipment from bus " : "to bus ";
  s.Caption = new QLabel(caption + (fixed ? MoverBusText(bus) : QString()), s.Panel);
  s.Caption->setWordWrap(fixed);
  layout->addWidget(s.Caption);
  // A fixed side ends here with Number, Chooser, List and ListView still null. Code that uses them
  // has to test Fixed or the pointer first.
  if (fixed) {
    layout->addStretch(1);
    return s.Panel;
  }
  s.Number = new QLineEdit(s.Panel);
  s.Number->setObjectName(side == 0 ? "OriginNumber" : "DestinationNumber");
  s.Number->setPlaceholderText("Bus number");
  layout->addWidget(s.Number);
  // Emitted on Enter and when the field loses focus. Text that names no bus gives null, which
  // Chosen ignores, so the text stays and the transfer list is unchanged.
  connect(s.Number, &QLineEdit::editingFinished, this, [this, side] { Chosen(side, BusOfText(sides_[side].Number)); });
  // The find dialog, embedded.
  auto* chooserPanel = new QWidget(s.Panel);
  chooserPanel->setObjectName(side == 0 ? "panOriginChooser" : "panDestinationChooser");
  s.Chooser = new TfrmReturnObject(this, &case_, &TBus::StaticClass());
  s.Chooser->EmbedInPanel(chooserPanel);
  s.Chooser->Initialize();
  s.Chooser->SetCallback([this, side](TKyObject* object) {
    auto* chosen = dynamic_cast<TBus*>(object);
    // When the callback brings no bus, the current selection of the find dialog is tried; if that
    // is no bus either, Chosen does nothing.
    if (!chosen) chosen = dynamic_cast<TBus*>(sides_[side].Chooser->GetSelectedObject());
    Chosen(side, chosen);
  });
  layout->addWidget(chooserPanel, 1);
  // The bus records list, in the bus grid's standard layout.
  s.List = std::make_unique<TKyBusStringGrid>(&case_, 75, KyProgramLayout(KyGridBus), false);
  s.List->AfterConstruction();
  s.List->RefreshData();
  s.ListView = new TKyStringGridView(*s.List, s.Panel);
  s.ListView->setObjectName(side == 0 ? "OriginBusList" : "DestinationBusList");
  layout->addWidget(s.ListView, 1);
  AddGridView(s.ListView);
  connect(s.ListView, &QAbstractItemView::clicked, this, [this, side](const QModelIndex& index) {
    if (!index.isValid()) return;
    // The view sets the grid's current cell first.
    sides_[side].List->SetCurrentCell(sides_[side].List->CurrentCol(), index.row() + 1);
    BusGridClicked(side);
  });
  return s.Panel;
}

TBus* TfrmEquipmentTransfer::ListBus(int side) const {
  const TSide& s = sides_[side];
  if (!s.List) return nullptr;
  // The current row if there is one, else the first record: with current row 0 and 20 records this
  // gives row 1, and with an empty list 0, which means no bus.
  const int row = s.List->CurrentRow() > 0 ? s.List->CurrentRow() : (s.List->RecordCount() > 0 ? 1 : 0);
  return row > 0 ? dynamic_cast<TBus*>(s.List->GetRecord(row)) : nullptr;
}

TBus* TfrmEquipmentTransfer::BusOfText(const QLineEdit* edit) const {
  const std::optional<int> number = WholeTextToInt(TrimBlankView(edit->text().toStdString()));
  return number ? case_.GetBusByNumber(*number) : nullptr;
}

void TfrmEquipmentTransfer::Chosen(int side, TBus* bus) {
  // The single gate for picks made in the widgets. It drops those that ShowBusOnSide causes itself
  // and those that found no bus.
  if (syncing_ || !bus) return;
  if (side == 0)
    OriginChosen(bus);
  else
    DestinationChosen(bus);
}

void TfrmEquipmentTransfer::ShowBusOnSide(int side, TBus* bus) {
  TSide& s = sides_[side];
  if (s.Fixed || !bus) return;
  // Selecting the bus in the find dialog or the list may call back into Chosen, which would
  // rebuild the transfer list in the middle of the update. The flag is a plain bool, so no return
  // may be added between setting and clearing it.
  syncing_ = true;
  s.Number->setText(QString::number(bus->GetBusNum()));
  if (s.Chooser) s.Chooser->SelectObject(bus);
  if (s.List) s.List->GotoRecord(bus);
  syncing_ = false;
}

void TfrmEquipmentTransfer::OriginChosen(TBus* bus) {
  if (!bus) return;
  // A new origin has other devices, so the whole list is made anew and marks set on the old
  // records are lost. Only the destination is carried over.
  auto fresh = std::make_unique<TKyEquipmentTransferList>(bus, 0, list_->GetDestination());
  // The grid lets the old list's records go before they are freed.
  grid_->SetList(fresh.get());
  // Moving the unique_ptr keeps the address, so the pointer just given to the grid stays valid.
  // The old list is freed by this assignment.
  list_ = std::move(fresh);
  ShowBusOnSide(0, bus);
  RefreshGrid();
}

void TfrmEquipmentTransfer::DestinationChosen(TBus* bus) {
  if (!bus) return;
  // Unlike a new origin, a new destination keeps the list and changes it in place.
  list_->SetDestination(bus);
  ShowBusOnSide(1, bus);
  RefreshGrid();
}

void TfrmEquipmentTransfer::BusGridClicked(int side) {
  const TSide& s = sides_[side];
  // Row 0 and below hold no record, so such a click picks nothing.
  if (!s.List || s.List->CurrentRow() <= 0) return;
  Chosen(side, dynamic_cast<TBus*>(s.List->GetRecord(s.List->CurrentRow())));
}

void TfrmEquipmentTransfer::ShowChoice() {
  const bool find = UsesFindDialogs();
  // setChecked does not emit clicked, so this does not run UseChoosers or UseLists again.
  useChoosers_->setChecked(find);
  useLists_->setChecked(!find);
  for (TSide& s : sides_) {
    if (s.Fixed) continue;
    // The panel around the find dialog is hidden rather than the dialog alone, so the layout gives
    // its space to the list.
    s.Chooser->parentWidget()->setVisible(find);
    s.ListView->setVisible(!find);
  }
}

void TfrmEquipmentTransfer::UseLists() {
  SetUsesFindDialogs(false);
  // Each free side's bus is carried from the find dialog to the list before the two are swapped.
  // ShowBusOnSide does this without rebuilding the transfer list. A side with no bus selected
  // keeps the row it had.
  for (int side = 0; side < 2; ++side)
    if (!sides_[side].Fixed)
      if (auto* bus = dynamic_cast<TBus*>(sides_[side].Chooser->GetSelectedObject())) ShowBusOnSide(side, bus);
  ShowChoice();
}

void TfrmEquipmentTransfer::UseChoosers() {
  SetUsesFindDialogs(true);
  for (int side = 0; side < 2; ++side)
    if (!sides_[side].Fixed) ShowBusOnSide(side, ListBus(side));
  ShowChoice();
}

void TfrmEquipmentTransfer::showEvent(QShowEvent* event) {
  TKyMultipleStringGridContainerForm::showEvent(event);
  // The sizes are set on the first show only, so showing the window again keeps a splitter the
  // user has dragged.
  if (sized_) return;
  sized_ = true;
  // A side fixed alone keeps its narrow width; otherwise the destination has half.
  const int width = top_->width() > 0 ? top_->width() : this->width();
  const bool originAlone = sides_[0].Fixed && !sides_[1].Fixed;
  const bool destinationAlone = sides_[1].Fixed && !sides_[0].Fixed;
  if (originAlone || destinationAlone) {
    const int narrow = originAlone ? 0 : 1;
    top_->setStretchFactor(narrow, 0);
    top_->setStretchFactor(1 - narrow, 1);
    QList<int> sizes{0, 0};
    sizes[narrow] = kMoverFixedSideWidth;
    // At a width of 960 the fixed side gets 150 and the free one 810. At 200 the rest would be 50,
    // so it is raised to 150 and the splitter fits the two into the space it has.
    sizes[1 - narrow] = std::max(kMoverFixedSideWidth, width - kMoverFixedSideWidth);
    top_->setSizes(sizes);
  } else {
    // Each side keeps its share as the window is resized.
    top_->setSizes({width / 2, width - width / 2});
    KeepSplitterShares(*top_, {1, 1});
  }
  // So does the transfer grid's panel of the window's height.
  const int height = rows_->height() > 0 ? rows_->height() : this->height();
  // A splitter height of 700 gives 466 above and 234 for the grid. At 400 the upper part would be
  // 166 and is raised to 234, which makes the two shares equal.
  const int upper = std::max(kMoverCentreHeight, height - kMoverCentreHeight);
  rows_->setSizes({upper, kMoverCentreHeight});
  KeepSplitterShares(*rows_, {upper, kMoverCentreHeight});
}

// Handing over the list the grid may already have makes it take up the current records; after a
// move it also ends the time without a list.
void TfrmEquipmentTransfer::RefreshGrid() { grid_->SetList(list_.get()); }

void TfrmEquipmentTransfer::ShowRecentTransfers() {
  if (RecentTransfers().Show) RecentTransfers().Show();
}

void TfrmEquipmentTransfer::CloseRecentTransfers() {
  if (RecentTransfers().Close) RecentTransfers().Close();
}

int TfrmEquipmentTransfer::MoveEquipment() {
  // Done before anything moves, and whatever the result, so a failed move also leaves the earlier
  // transfer lists closed.
  CloseRecentTransfers();
  auto* origin = dynamic_cast<TBus*>(list_->GetOrigin());
  auto* destination = dynamic_cast<TBus*>(list_->GetDestination());
  // What moves, as the case holds it (the bus's own shunt is the record's wrapper).
  std::vector<TKyObject*> moved;
  // The devices are collected before the move, since the records that name them do not survive it.
  for (int i = 0; i < list_->Count(); ++i) {
    const TKyEquipmentTransferRecord* record = list_->GetRecord(i);
    if (record->GetMove() && !dynamic_cast<const TKyEquipmentTransferRecord_TempObject*>(record))
      moved.push_back(record->GetDevice());
  }
  // The move frees the list's records and makes new ones: the grid shows none meanwhile.
  grid_->SetList(nullptr);
  const int result = ky::MoveEquipment(*list_);
  // On any other result code, or without a destination, neither the hook nor the lists of recent
  // transfers are told of anything.
  if (result == KyTransferSuccess && destination) {
    if (afterMove_) afterMove_(*destination);
    // Note has to run before Show, so that the windows list the objects just moved.
    if (RecentTransfers().Note && origin) RecentTransfers().Note(moved, *origin, *destination);
    ShowRecentTransfers();
  }
  // Runs after a failure too, because the grid was left without a list above.
  RefreshGrid();
  for (TSide& s : sides_)
    if (s.List) {
      s.List->MarkRecordsChanged();
      s.List->RefreshData();
    }
  return result;
}

TKyEquipmentTransferBuses EquipmentTransferBusesOfSelection(const TPowerSystem& ps) {
  TKyEquipmentTransferBuses buses;
  for (TBus* bus : ps.Buses()) {  // the bus table is in number order
    if (!bus->GetSelected()) continue;
    if (!buses.Origin) {
      buses.Origin = bus;
    } else {
      // The second selected bus ends the search. With buses 5, 12 and 40 selected, 5 is the
      // origin, 12 the destination and 40 is ignored.
      buses.Destination = bus;
      break;
    }
  }
  return buses;
}

TfrmEquipmentTransfer* KyShowEquipmentTransfer(QWidget* owner, TPowerSystem& ps) {
  const TKyEquipmentTransferBuses buses = EquipmentTransferBusesOfSelection(ps);
  // Each side is fixed exactly when the selection gave it a bus. The form deletes itself on
  // closing, so the returned pointer must not be used after that.
  auto* form = new TfrmEquipmentTransfer(owner, ps, buses.Origin, buses.Origin != nullptr, buses.Destination,
                                         buses.Destination != nullptr);
  form->show();
  return form;
}

}  // namespace ky
