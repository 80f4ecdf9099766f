/*
 * Runs the window that edits one substation, or with number 0 the buses that belong to none. The
 * constructor only makes controls and connections; LoadFromSubstation fills them from the case,
 * and stepping, finding, linking, a move that changed something and a completed save all end in
 * it. Steps, moves and saves work from shown_, the number on display, and not from the text in the
 * number box. An optional diagram symbol is edited alongside: SaveClick checks its typed look,
 * stores the substation, then writes the look and, for a symbol just drawn, makes the link.
 */
#include "dialogs/zones/forms/SubstationDesignDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/groups/SubstationDeviceGrids.h"
#include "dialogs/generators/DeviceSymbolEntries.h"
#include "dialogs/groups/SubstationEditor.h"
#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {

namespace {

// The highest nominal voltage of the substation's buses (0 without buses): the level whose
// drawing defaults a substation symbol takes.
double HighestNominalKV(const TPowerSystem& ps, int number) {
  // Buses of 13.8, 138 and 69 kV give 138. The cast is there because std::max needs both arguments
  // to be of one type.
  double kV = 0;
  for (const TBus* bus : SubstationBuses(ps, number)) kV = std::max(kV, static_cast<double>(bus->GetNomVolt()));
  return kV;
}

// Help contexts of the device grids, indexed by grid position in LoadFromSubstation: generators,
// loads, switched shunts. Another grid there needs another entry here, or the index runs past the
// end.
constexpr int kDeviceHelp[] = {2042, 2047, 2055};

}  // namespace

// Loads nothing itself: the entries stay empty and grids_ has no grids until LoadFromSubstation
// runs.
TSubstationDesignDialog::TSubstationDesignDialog(TPowerSystem& ps, QWidget* owner) : QDialog(owner), ps_(ps) {
  setWindowTitle("Substation Information");
  auto* top = new QVBoxLayout(this);
  // Passing *this this early is fine because the row only keeps the reference; its virtual
  // commands are called later, from clicks and the Enter key.
  boxes_ = AddSubstationFindRow(this, top, ps_, *this);
  count_ = new QLabel("Substation Buses: Total Number = ????", this);
  count_->setObjectName("labSubBuses");
  top->addWidget(count_);

  pages_ = new QTabWidget(this);
  auto* busPage = new QWidget(pages_);
  auto* bl = new QVBoxLayout(busPage);
  // The five columns are matched by position in LoadFromSubstation, and MoveClick reads the bus
  // number back from column 0, so a change of order has to be made in all three places.
  buses_ = new QTableWidget(0, 5, busPage);
  buses_->setObjectName("BusGrid");
  buses_->setHorizontalHeaderLabels({"Bus Number", "Bus Name", "Nom kV", "Area Number", "Area Name"});
  buses_->verticalHeader()->hide();
  buses_->horizontalHeader()->setStretchLastSection(true);
  buses_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  buses_->setSelectionBehavior(QAbstractItemView::SelectRows);
  bl->addWidget(buses_, 1);
  auto* move = new QGroupBox("Move Bus(s) to Different Substation", busPage);
  auto* ml = new QHBoxLayout(move);
  newNumber_ = NamedEdit(move, "NewSubNumber");
  newName_ = NamedEdit(move, "NewSubName");
  newID_ = NamedEdit(move, "NewSubID");
  newNumber_->setFixedWidth(70);
  newName_->setMinimumWidth(140);
  auto* button = new QPushButton("Move Selected Bus(s) to Destination Substation", move);
  ml->addWidget(new QLabel("Destination Sub Number", move));
  ml->addWidget(newNumber_);
  ml->addWidget(new QLabel("Name", move));
  ml->addWidget(newName_, 1);
  ml->addWidget(new QLabel("ID", move));
  ml->addWidget(newID_);
  ml->addWidget(button);
  bl->addWidget(move);
  pages_->addTab(busPage, "Buses");
  connect(button, &QPushButton::clicked, this, [this] { MoveClick(); });
  // A destination that exists, found by the box just left, shows its other two keys.
  const std::pair<QLineEdit*, TSubstationKey> destinations[] = {
      {newNumber_, TSubstationKey::Number}, {newName_, TSubstationKey::Name}, {newID_, TSubstationKey::ID}};
  // The init-captures copy both values: a structured binding cannot be captured by its plain name
  // in C++17, and the array is gone by the time the signal fires.
  for (const auto& [edit, key] : destinations)
    connect(edit, &QLineEdit::editingFinished, this, [this, edit = edit, key = key] {
      const std::optional<int> found = FindSubstationByText(ps_, key, EditText(edit));
      const TSubstation* sub = found ? SubstationByNumber(ps_, *found) : nullptr;
      // A destination that is not found leaves the boxes as typed, so the user can describe a new
      // substation for MoveClick to pass on.
      if (!sub) return;
      // The box just left keeps its own text. QLineEdit::setText does not emit editingFinished, so
      // filling the other two does not start this lookup again.
      if (edit != newNumber_) newNumber_->setText(QString::number(sub->GetNumber()));
      if (edit != newName_) newName_->setText(ToQ(sub->GetName()));
      if (edit != newID_) newID_->setText(ToQ(sub->GetSubID()));
    });
  // The symbol's look, shown only for a dialog opened from a symbol.
  displayPage_ = new QWidget(pages_);
  auto* dl = new QGridLayout(displayPage_);
  width_ = NamedEdit(displayPage_, "rseWidth");
  height_ = NamedEdit(displayPage_, "rseHeight");
  layout_ = NamedEdit(displayPage_, "edLayout");
  for (QLineEdit* edit : {width_, height_}) edit->setMaximumWidth(120);
  shape_ = new QComboBox(displayPage_);
  shape_->setObjectName("rgShape");
  shape_->addItems({"Use Substation Layout Settings", "Rectangle", "Rounded Regtangle", "Ellipse", "Triangle"});
  int row = 0;
  for (const auto& [caption, control] : {std::pair<const char*, QWidget*>{"Width ", width_}, {"Height", height_},
                                         {"Shape", shape_}}) {
    dl->addWidget(new QLabel(caption, displayPage_), row, 0);
    dl->addWidget(control, row++, 1);
  }
  dl->addWidget(new QLabel("Substation Layout Oneline, URL or Command:", displayPage_), 3, 0, 1, 3);
  dl->addWidget(layout_, 4, 0, 1, 3);
  // The notes take rows 5, 6 and 7, the link button row 8, and noteRow ends at 9, the empty row
  // that gets the stretch and pushes the rest to the top.
  int noteRow = 5;
  for (const char* note : {"Note: If nothing is specified, then a oneline named using the substation area plus an underscore",
                           "plus the substation name is opened:  AreaName_SubstationName.kyd.",
                           "Note: if no path is specified, a search through the oneline browsing path will be done."})
    dl->addWidget(new QLabel(note, displayPage_), noteRow++, 0, 1, 3);
  auto* linkToNew = NamedButton(displayPage_, "btnLinkToNewObject", "Link to New Object");
  dl->addWidget(linkToNew, noteRow++, 0, 1, 2);
  connect(linkToNew, &QPushButton::clicked, this, [this] {
    LinkToNewObjectClick(dynamic_cast<TSubstation*>(ChooseObjectOfClass(&ps_, &TSubstation::StaticClass(), this)));
  });
  dl->setColumnStretch(2, 1);
  dl->setRowStretch(noteRow, 1);
  // The captions must stand in the order in which LoadFromSubstation builds the grids, since pages
  // and grids are paired by index.
  grids_.AddPages(pages_, {"Gens", "Loads", "Switched Shunts"});
  // The tab is added hidden, and SetSymbol shows it once there is a symbol. It is found again with
  // indexOf, so tabs added before it do no harm.
  pages_->setTabVisible(pages_->addTab(displayPage_, "Display Options"), false);
  // Comes after the other tabs are added, because it appends the geography and custom pages and
  // fills tail_, which the lines below use.
  save_ = FinishSubstationDialog(this, top, pages_, grids_, tail_, [this] { OKClick(); }, [this] { SaveClick(); });
  copyLatLong_ = NamedButton(tail_.GeographyPage, "tntBtnCopyLatLongFromOneline",
                             "Copy Longitude/Latitude from Oneline location");
  // rowCount() - 1 is the last row the layout already has, so the button shares that row and no
  // new one is made.
  if (auto* grid = qobject_cast<QGridLayout*>(tail_.GeographyPage->layout()))
    grid->addWidget(copyLatLong_, grid->rowCount() - 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  copyLatLong_->hide();
  connect(copyLatLong_, &QPushButton::clicked, this, [this] { CopyLatLongFromOnelineClick(); });
  resize(820, 560);
}

TSubstationDesignDialog::~TSubstationDesignDialog() = default;

QLineEdit* TSubstationDesignDialog::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Shows the given substation; a number the case does not have is shown as 0, the unassigned buses.
// It overwrites the entries with the case's values, so edits not saved are lost.
void TSubstationDesignDialog::LoadFromSubstation(int number) {
  TSubstation* sub = SubstationByNumber(ps_, number);
  // Has to be worked out before shown_ changes. The Empty test covers the first load: shown_
  // starts at 0, so loading 0 first would look like no change and the grids would never be made.
  const bool rebind = grids_.Empty() || (sub ? number : 0) != shown_;
  shown_ = sub ? number : 0;
  const bool writes = DialogWritesCase(ps_);
  // loaded_ goes into this load and later into SaveSubstationEntries, so a save works with the
  // state of the latest load.
  const TSubstationRunEntries e = LoadSubstationRunEntries(ps_, shown_, loaded_);
  boxes_.Number->setText(ToQ(RightJustifyText(std::to_string(shown_), 8)));
  boxes_.Name->setText(sub ? ToQ(sub->GetName()) : QStringLiteral("Unassigned Buses"));
  boxes_.ID->setText(ToQ(e.Text("cbSubID")));
  for (const char* control : {"txtLatitude", "txtLongitude", "txtDatum"}) Edit(control)->setText(ToQ(e.Text(control)));
  // Substation 0 has no record to write to, so its entries are read-only even in a case that can
  // be edited. The number box is left out because finds are typed there.
  for (QLineEdit* edit : {boxes_.Name, boxes_.ID, Edit("txtLatitude"), Edit("txtLongitude"), Edit("txtDatum")})
    edit->setReadOnly(!writes || !sub);
  tail_.Custom->LoadFromObject(sub);
  tail_.Custom->setEnabled(writes && sub);
  for (QLineEdit* edit : {newNumber_, newName_, newID_}) edit->clear();
  const std::vector<TBus*> buses = SubstationBuses(ps_, shown_);
  // "Substation" or "Unassigned", then the total; an empty list has a caption of its own.
  count_->setText(QString::fromStdU16String(buses.empty() ? GetBmcText("SubDOpt", "KYS_Cap_SubstationBusesNoBuses")
                                    : GetBmcText("SubDOpt", sub ? "KYS_Cap_Substation" : "KYS_Cap_Unassigned") +
                                          GetBmcText("SubDOpt", "KYS_Cap_BusesTotalNumber") +
                                          UTF8ToWide(std::to_string(buses.size()))));
  // Reducing or growing the row count keeps the selection on rows that remain, and MoveClick would
  // then take buses of the new substation that the user never picked.
  buses_->clearSelection();
  buses_->setRowCount(static_cast<int>(buses.size()));
  for (int row = 0; row < buses_->rowCount(); ++row) {
    const TBus* bus = buses[static_cast<std::size_t>(row)];
    const std::string cells[] = {std::to_string(bus->GetBusNum()), bus->GetName(),
                                 EntryText(7, 2, bus->GetNomVolt()), std::to_string(bus->GetAreaNum()),
                                 bus->GetArea() ? bus->GetArea()->GetName() : std::string()};
    // The table takes ownership of the item and deletes the one it replaces, so a reload leaks
    // nothing.
    for (int col = 0; col < 5; ++col) buses_->setItem(row, col, new QTableWidgetItem(ToQ(TrimBlank(cells[col]))));
  }
  // The grids are built around the pointer sub, so another substation needs new ones; for the same
  // number a refresh is enough, and the grids and their views stay in place.
  if (rebind)
    grids_.Bind([this, sub] {
      std::vector<std::unique_ptr<TKyStringGrid>> grids;
      grids.push_back(std::make_unique<TKySpecialSubBusGroupGenStringGrid>(&ps_, sub));
      grids.push_back(std::make_unique<TKySpecialSubBusGroupLoadStringGrid>(&ps_, sub));
      grids.push_back(std::make_unique<TKySpecialSubBusGroupSSStringGrid>(&ps_, sub));
      for (std::size_t i = 0; i < grids.size(); ++i) grids[i]->HelpContext = kDeviceHelp[i];
      return grids;
    });
  // Only the grid on the current tab is refreshed here. The others follow when their tab is turned
  // to, through the connection made in FinishSubstationDialog.
  grids_.Refresh(pages_->currentWidget());
  save_->setVisible(writes);
  // A symbol just drawn shows the drawing defaults of the substation's highest voltage.
  if (symbol_ && inserting_ && sub) {
    const double kV = HighestNominalKV(ps_, shown_);
    const std::pair<std::uint16_t, QLineEdit*> sizes[] = {{KyDDFieldWidth, width_}, {KyDDFieldHeight, height_}};
    for (const auto& [field, edit] : sizes)
      if (const std::optional<double> v = DrawingDefaultNumber(*symbol_, field, kV)) edit->setText(SymbolNumberText(*v));
  }
}

void TSubstationDesignDialog::SpinUp() {
  ShowOrBeep(StepDesignSubstation(ps_, shown_, 1), [this](int number) { LoadFromSubstation(number); });
}

void TSubstationDesignDialog::SpinDown() {
  ShowOrBeep(StepDesignSubstation(ps_, shown_, -1), [this](int number) { LoadFromSubstation(number); });
}

// Searches with the text of the box that belongs to the key; the other two boxes are ignored and
// then overwritten by the load.
void TSubstationDesignDialog::FindClick(TSubstationKey key) {
  const QLineEdit* box = key == TSubstationKey::Number ? boxes_.Number : key == TSubstationKey::Name ? boxes_.Name : boxes_.ID;
  LoadFromSubstation(FindSubstationByText(ps_, key, EditText(box)).value_or(0));
}

void TSubstationDesignDialog::MoveClick() {
  std::set<int> rows;
  // Whole rows are selected, so the model returns one index per cell: two chosen buses give ten
  // indexes. The set reduces them to two rows, in ascending order.
  for (const QModelIndex& index : buses_->selectionModel()->selectedIndexes()) rows.insert(index.row());
  std::vector<int> numbers;
  for (int row : rows)
    if (const QTableWidgetItem* item = buses_->item(row, 0)) numbers.push_back(item->text().toInt());
  // The callback cuts the diagram links of an object that the move removes, so that no diagram
  // symbol keeps pointing at it.
  const TSubstationMoveResult r =
      MoveBusesToSubstation(ps_, shown_, numbers, EditText(newNumber_), EditText(newName_), EditText(newID_),
                            symbol_ != nullptr, *port_, [](TKyObject& gone) { UnlinkRecordFromAllOnelines(&gone); });
  // A positive SymbolNumber is the substation the symbol has to follow. The number is set first
  // because LinkObject takes no argument and works from the symbol's own state.
  if (symbol_ && r.SymbolNumber > 0) {
    symbol_->SetDeviceNumber(r.SymbolNumber);
    symbol_->LinkObject();
  }
  // A move that changed nothing skips the reload, which would clear the destination boxes and the
  // selection, so the user can correct the entry and try again.
  if (r.Moved || r.Shown != shown_) LoadFromSubstation(r.Shown);
}

// The symbol is borrowed, not owned: later saves, moves and links write through this pointer, so
// it must stay alive for as long as they can happen.
void TSubstationDesignDialog::SetSymbol(TSubstationObject* symbol) {
  symbol_ = symbol;
  pages_->setTabVisible(pages_->indexOf(displayPage_), symbol != nullptr);
  // No linked object means the symbol was just drawn. This flag is what makes the load show
  // drawing defaults and the save apply them and make the link.
  inserting_ = symbol && !symbol->GetLinkedObject();
  const std::vector<TNWin*> open = OpenOnelineWindows();
  // The position can be copied only while the symbol's diagram is among the open windows; the
  // pointer is compared, not followed, so this works for any value of Window.
  copyLatLong_->setVisible(symbol && std::find(open.begin(), open.end(), symbol->Window) != open.end());
  if (!symbol) return;
  width_->setText(SymbolNumberText(symbol->GetWidth()));
  // The symbol's height is its GetSize value; SymbolLookRefused and SaveSymbolLook pair the height
  // box with it in the same way.
  height_->setText(SymbolNumberText(symbol->GetSize()));
  layout_->setText(ToQ(symbol->DocumentLink));
  shape_->setCurrentIndex(SubstationShapeItem(symbol->Style));
}

void TSubstationDesignDialog::LinkToNewObjectClick(TSubstation* chosen) {
  if (!symbol_ || !chosen) return;
  const std::u16string description = UTF8ToWide(chosen->GetDescription(2, true));
  if (symbol_->DeviceNumber == chosen->GetNumber()) {
    port_->ShowMessage(GetMsgText("SubDOpt", "KYS_Msg_ObjectIsAlreadyLinked") + description + u".");
    return;
  }
  // The question names the old number and the new substation. Without a Yes nothing is changed,
  // neither the symbol nor the substation on display.
  if (!port_->Confirm(GetMsgText("SubDOpt", "KYS_Msg_ChangeSubGroupLinkToSub:1") +
                      UTF8ToWide(std::to_string(symbol_->DeviceNumber)) +
                      GetMsgText("SubDOpt", "KYS_Msg_ChangeSubGroupLinkToSub:2") + description + u" ?"))
    return;
  // The symbol keeps its own ID; its number is recorded for undo.
  TDeviceSymbolLink link{symbol_, symbol_->Window, false};
  RelinkDeviceSymbol(link, chosen->GetNumber(), symbol_->DeviceID, chosen);
  LoadFromSubstation(chosen->GetNumber());
}

void TSubstationDesignDialog::CopyLatLongFromOnelineClick() {
  if (!symbol_ || !symbol_->Window) return;
  double latitude = 0, longitude = 0;
  // When the projection gives no position, the entries keep what they had.
  if (!MapXYToLatLon(latitude, longitude, symbol_->Window->MapProjection, symbol_->X, symbol_->Y)) return;
  // Only the entries change here; the case gets the position when the user saves.
  Edit("txtLatitude")->setText(ToQ(EntryText(15, 12, latitude)));
  Edit("txtLongitude")->setText(ToQ(EntryText(15, 12, longitude)));
}

// Writes width, height, layout link and shape to the symbol as one undo step. The undo group
// opened here is closed on the last line, so no return may be put between the two.
void TSubstationDesignDialog::SaveSymbolLook() {
  if (!symbol_) return;
  TNWin* window = symbol_->Window;
  if (window) {
    window->BeginUndoGroup();
    // The link and the style are assigned directly further down, so their undo records are made by
    // hand, and before the assignments, while the symbol still holds the old values.
    if (window->UndoRecording) {
      window->AddUndoRecord(symbol_, KyUndoFormat,
                            std::make_unique<TUndoFieldValue<TSubstationGenericObject, std::string>>(
                                window, *symbol_, &TSubstationGenericObject::DocumentLink));
      window->AddUndoRecord(symbol_, KyUndoFormat,
                            std::make_unique<TUndoFieldValue<TGraphicObject, std::uint8_t>>(window, *symbol_,
                                                                                             &TGraphicObject::Style));
    }
  }
  {
    // The inner block ends the group's life before the direct writes and before EndUndoGroup.
    TGroup group(window);
    group.NotifyMainWindow = false;
    group.Add(symbol_, true);
    // An empty optional means there is no edited number, and the symbol keeps its width.
    if (const std::optional<double> w = EditedSymbolNumber(*width_, symbol_->GetWidth()))
      group.SetFormatDouble(KyFormatWidth, *w);
    if (const std::optional<double> h = EditedSymbolNumber(*height_, symbol_->GetSize()))
      group.SetFormatDouble(KyFormatSize, *h);
  }
  symbol_->DocumentLink = EditText(layout_);
  // SubstationShapeCode turns the list position into the stored style; SetSymbol uses
  // SubstationShapeItem for the other direction.
  symbol_->SetShapeStyle(static_cast<std::uint8_t>(SubstationShapeCode(shape_->currentIndex())));
  if (window) window->EndUndoGroup();
}

// Stops at the first bad entry, width before height, so the user gets one message at a time.
// SaveClick calls it before writing, which keeps the substation and the symbol both unchanged on a
// refusal.
bool TSubstationDesignDialog::SymbolLookRefused() {
  if (!symbol_) return false;
  const std::pair<QLineEdit*, std::u16string_view> entries[] = {{width_, u"Width"}, {height_, u"Height"}};
  for (const auto& [edit, caption] : entries) {
    if (!SymbolNumberRefused(*edit, edit == width_ ? symbol_->GetWidth() : symbol_->GetSize())) continue;
    port_->ShowMessage(InvalidFieldText("SubDOpt", caption));
    pages_->setCurrentWidget(displayPage_);
    return true;
  }
  return false;
}

// Returns true only when a substation was on display and was saved. With the unassigned buses
// shown it still writes the symbol's look, but returns false.
bool TSubstationDesignDialog::SaveClick() {
  if (!DialogWritesCase(ps_) || SymbolLookRefused()) return false;
  const bool shown = SubstationByNumber(ps_, shown_) != nullptr;
  if (shown && SaveSubstationEntries(ps_, shown_, *this, *pages_, tail_, loaded_, *port_) != TSubstationSave::Saved)
    return false;
  // A symbol just drawn first takes every drawing default of the substation's highest voltage
  // (not recorded for undo: its drawing is the undo step), then the look typed.
  TNWin* window = symbol_ ? symbol_->Window : nullptr;
  // The recording state is kept so that it can be put back after SaveSymbolLook, whatever it was
  // before.
  const bool recording = window && window->UndoRecording;
  if (inserting_ && shown && symbol_) {
    if (window) window->UndoRecording = false;
    // Defaults go on before the typed look; in the other order they would overwrite the width,
    // height and shape the user chose.
    KyDefaultDrawingValues().ApplyDefaults(*symbol_, HighestNominalKV(ps_, shown_));
  }
  SaveSymbolLook();
  if (window) window->UndoRecording = recording;
  if (inserting_ && shown && symbol_) {
    symbol_->SetDeviceNumber(shown_);
    // If the link is not made, inserting_ stays true and the next save tries again.
    inserting_ = !symbol_->LinkObject();
  }
  if (!shown) return false;
  // Reloading shows the values as stored and renews loaded_ for the next save.
  LoadFromSubstation(shown_);
  return true;
}

void TSubstationDesignDialog::OKClick() {
  SaveClick();
  // Needs a symbol not yet linked, so a dialog opened without one closes at once. The first OK on
  // number 0 shows the message, sets refuseClose_ and returns; the second finds the flag set and
  // reaches accept().
  if (inserting_ && !SubstationByNumber(ps_, shown_) && !refuseClose_) {
    const auto piece = [](const char* key, const char* part) {
      return GetMsgText("SubDOpt", std::string(key) + part);
    };
    port_->ShowMessage(piece("KYS_Msg_SelectedListOfBusesNotAssigned", ":1") + u"\r\n" +
                       piece("KYS_Msg_SelectedListOfBusesNotAssigned", ":2") + u"\r\n\r\n" +
                       piece("KYS_Msg_IfYouWantToAddASubstation", ":1") + u"\r\n" +
                       piece("KYS_Msg_IfYouWantToAddASubstation", ":2"));
    refuseClose_ = true;
    return;
  }
  accept();
}

}  // namespace ky
