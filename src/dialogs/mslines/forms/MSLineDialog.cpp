/*
 * Runs the dialog for one multi-section line, either a line of the case or a new one held by the
 * dialog. Loading fills all controls and resets the path list; for a new line, choosing a from
 * bus, a to bus or a table row then keeps the path list, the chosen index and the to bus in step.
 * Applying writes the line first and its diagram symbol second, then loads the line again, so the
 * controls show what was stored. A case line is remembered by key and looked up on each use, not
 * held by pointer.
 */
#include "dialogs/mslines/forms/MSLineDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "case/PowerSystem.h"
#include "dialogs/forms/DialogWidgets.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "network/ElementUnitHelpers.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/buses/Bus.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kUnit = "MSLinOpt";

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

// Bus 12 named NORTH reads "12 (NORTH)".
QString BusText(const TBus& bus) {
  return QString::number(bus.GetBusNum()) + " (" + QString::fromStdString(bus.GetName()) + ")";
}

}  // namespace

// Builds the controls only; nothing is shown until LoadFromMSLine is called. The signals connected
// here are clicked, activated and cellClicked, which Qt emits for user actions and not for
// setChecked or setCurrentIndex, so the code can set controls without starting the handlers again.
TMSLineOptions::TMSLineOptions(TPowerSystem& ps, QWidget* owner) : QDialog(owner), ps_(ps) {
  setObjectName("TMSLineOptions");
  setWindowTitle("Multi-Section Line Information");
  auto* top = new QVBoxLayout(this);

  auto* terminals = new QGroupBox("Identifying Terminals", this);
  auto* grid = new QGridLayout(terminals);
  grid->addWidget(new QLabel("From Bus", terminals), 0, 0);
  fromBus_ = new QComboBox(terminals);
  fromBus_->setObjectName("FromBus");
  fromBus_->setMinimumContentsLength(18);
  grid->addWidget(fromBus_, 0, 1);
  grid->addWidget(new QLabel("To Bus", terminals), 1, 0);
  toBus_ = new QComboBox(terminals);
  toBus_->setObjectName("cbToBusNum");
  toBus_->setMinimumContentsLength(18);
  grid->addWidget(toBus_, 1, 1);
  grid->addWidget(new QLabel("Circuit", terminals), 0, 2);
  circuit_ = NamedEdit(terminals, "eCircuit");
  circuit_->setMaxLength(2);
  circuit_->setFixedWidth(circuit_->fontMetrics().horizontalAdvance("WWW") + 12);
  grid->addWidget(circuit_, 0, 3);
  metered_ = new QCheckBox("From End Metered", terminals);
  metered_->setObjectName("fFromEndMetered");
  grid->addWidget(metered_, 1, 2, 1, 2);
  // The spin buttons walk the case's lines.
  auto* spin = new QHBoxLayout;
  // False comes first, so the left arrow for the previous line stands before the right arrow.
  for (bool up : {false, true}) {
    auto* button = new QToolButton(terminals);
    button->setObjectName(up ? "SpinUp" : "SpinDown");
    button->setArrowType(up ? Qt::RightArrow : Qt::LeftArrow);
    connect(button, &QToolButton::clicked, this, [this, up] { Spin(up); });
    spin->addWidget(button);
  }
  grid->addLayout(spin, 0, 4);
  top->addWidget(terminals);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel("Name", this));
  name_ = NamedEdit(this, "txtMSLineName");
  name_->setMaxLength(12);
  nameRow->addWidget(name_);
  top->addLayout(nameRow);

  pages_ = new QTabWidget(this);
  sectionsPage_ = new QWidget(pages_);
  auto* sections = new QVBoxLayout(sectionsPage_);
  auto* styleBox = new QGroupBox("Identify Buses By", sectionsPage_);
  auto* styleRow = new QHBoxLayout(styleBox);
  const char* captions[4] = {"Name", "Number", "Name (Number)", "Number (Name)"};
  for (int i = 0; i < 4; ++i) {
    styles_[static_cast<std::size_t>(i)] = new QRadioButton(captions[i], styleBox);
    styleRow->addWidget(styles_[static_cast<std::size_t>(i)]);
    connect(styles_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { SetIdentifierStyle(i); });
  }
  // Must agree with the initial style_ of 3. No handler runs from this call, which matters because
  // the table ShowPaths fills is not created yet.
  styles_[3]->setChecked(true);
  sections->addWidget(styleBox);

  table_ = new QTableWidget(0, 2, sectionsPage_);
  table_->setObjectName("MSLinesTable");
  table_->setHorizontalHeaderLabels({"#", "Bus Path"});
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setMinimumSize(420, 140);
  sections->addWidget(table_);
  pages_->addTab(sectionsPage_, "Sections");

  displayPage_ = new QWidget(pages_);
  auto* look = new QGridLayout(displayPage_);
  const auto spinBox = [this](const char* name, int maximum) {
    auto* box = new QSpinBox(displayPage_);
    box->setObjectName(name);
    box->setRange(0, maximum);
    return box;
  };
  pixelWidth_ = spinBox("PixelWidth", 32);
  symbolSize_ = NamedEdit(displayPage_, "symbolsize");
  symbolSize_->setMaxLength(8);
  percentLength_ = spinBox("SymbolPercentLength", 99);
  // The maximum of 2 is a placeholder; ShowSymbol sets the real range from the symbol's vertices.
  startSegment_ = spinBox("StartSymbolSegment", 2);
  const std::pair<const char*, QWidget*> values[] = {{"Pixel Thickness", pixelWidth_},
                                                     {"Symbol Size", symbolSize_},
                                                     {"Symbol Percent Length", percentLength_},
                                                     {"Start Symbol Segment", startSegment_}};
  int lookRow = 0;
  for (const auto& [caption, control] : values) {
    look->addWidget(new QLabel(caption, displayPage_), lookRow, 0);
    look->addWidget(control, lookRow++, 1);
  }
  const auto check = [this](const char* name, const char* caption) {
    auto* box = new QCheckBox(caption, displayPage_);
    box->setObjectName(name);
    return box;
  };
  anchored_ = check("anchored", "Anchored");
  drawBuses_ = check("DrawBuses", "Show Buses");
  drawSymbols_ = check("DrawSymbols", "Show Symbols");
  oneBusPerVertex_ = check("DrawOneBusPerVertex", "Draw One Bus Per Vertex");
  // The row counter runs on from the loop above, so the check boxes follow the four labelled
  // values and the stretch row comes last.
  for (QCheckBox* box : {anchored_, drawBuses_, drawSymbols_, oneBusPerVertex_}) look->addWidget(box, lookRow++, 0, 1, 2);
  look->setRowStretch(lookRow, 1);
  look->setColumnStretch(2, 1);
  connect(drawBuses_, &QCheckBox::clicked, this, [this] { DrawBusesClick(); });
  pages_->addTab(displayPage_, "Display Options");
  top->addWidget(pages_);

  const TOkSaveCancelButtons buttons = AddOkSaveCancelRow(this, top, true);
  save_ = buttons.Save;
  delete_ = buttons.Delete;

  connect(buttons.Ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(save_, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(fromBus_, &QComboBox::activated, this, [this](int i) { ChooseFromBus(fromBus_->itemData(i).toInt()); });
  connect(toBus_, &QComboBox::activated, this, [this](int i) { ChooseToBus(toBus_->itemData(i).toInt()); });
  connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) { SelectRow(row); });
}

TMSLineOptions::~TMSLineOptions() = default;

void TMSLineOptions::Spin(bool up) {
  // A new line is not in the case and has no place in the walk, so null is passed for it.
  TMSLine* next = SpinMSLine(ps_, newLine_ ? nullptr : Shown(), up);
  if (!next) {
    MessageBeep();
    return;
  }
  // No symbol argument is given, so the given symbol and the window from an earlier load stay in
  // force.
  LoadFromMSLine(next, editable_);
}

// Returns the held new line, or searches the case by the stored key. The result is null when the
// key is empty or the line has since gone, so callers must allow for that.
TMSLine* TMSLineOptions::Shown() const {
  if (newLine_) return newLine_.get();
  return keyFrom_ != 0 ? ps_.FindMSLine(keyFrom_, keyTo_, keyCircuit_) : nullptr;
}

TBus* TMSLineOptions::ChosenFromBus() const {
  return fromBus_->currentIndex() >= 0 ? ps_.GetBusByNumber(fromBus_->currentData().toInt()) : nullptr;
}

// The blank entry carries 0 as its data, so both the blank and an empty box mean no to bus.
TBus* TMSLineOptions::ChosenToBus() const {
  const int number = toBus_->currentIndex() >= 0 ? toBus_->currentData().toInt() : 0;
  return number != 0 ? ps_.GetBusByNumber(number) : nullptr;
}

// Resets the dialog to one line or to a new one. The order matters: the symbol and write
// permission are settled first, the old lists are cleared next, and the paths and symbol are shown
// last from the finished state.
void TMSLineOptions::LoadFromMSLine(TMSLine* line, bool editable, const TMSLineSymbolLink& symbol) {
  editable_ = editable;
  const bool writes = editable && DialogWritesCase(ps_);
  // A symbol the dialog was opened for stays its symbol while it walks to other lines (and
  // the dialog never deletes then); otherwise each line shows its first symbol on the window.
  if (symbol.Symbol) {
    given_ = symbol;
    if (!given_.Window) given_.Window = symbol.Symbol->Window;
  }
  if (symbol.Window) window_ = symbol.Window;
  // Start from the given symbol on each load. Only when there is none is the window searched, and
  // a symbol found that way is never treated as new.
  symbol_ = given_;
  if (!symbol_.Symbol && line && window_) symbol_ = {FindMSLineSymbol(*window_, *line), window_, false};
  save_->setVisible(writes);
  // Deleting needs write permission and a dialog that was not opened for a symbol.
  delete_->setVisible(writes && !given_.Symbol);
  for (QWidget* w : {static_cast<QWidget*>(circuit_), static_cast<QWidget*>(name_), static_cast<QWidget*>(metered_)})
    w->setEnabled(writes);
  fromBus_->clear();
  toBus_->clear();
  paths_.clear();
  chosen_.reset();
  notValid_ = false;
  if (line) {
    // This destroys any held new line, so the line passed in must belong to the case and not be
    // the dialog's own. It also has to come before FillToBuses, which adds a blank entry while a
    // new line is held.
    newLine_.reset();
    keyFrom_ = line->GetFromBus() ? line->GetFromBus()->GetBusNum() : 0;
    keyTo_ = line->GetToBus() ? line->GetToBus()->GetBusNum() : 0;
    keyCircuit_ = line->GetCircuit();
    if (const TBus* from = line->GetFromBus()) fromBus_->addItem(BusText(*from), from->GetBusNum());
    fromBus_->setEnabled(false);
    if (TBus* to = line->GetToBus()) FillToBuses({to});
    toBus_->setEnabled(false);
    // A case line shows the one path that matches it, already chosen. Without a match the table
    // shows a "Not valid" row and no path is chosen.
    if (std::optional<TMSLinePath> path = MatchingMSLinePath(*line)) {
      paths_.push_back(*path);
      chosen_ = 0;
    } else {
      notValid_ = true;
    }
    circuit_->setText(ToQ(line->GetCircuit()));
    name_->setText(ToQ(TrimBlank(line->GetName())));
    metered_->setChecked(line->GetMeteredAtFrom());
  } else {
    keyFrom_ = keyTo_ = 0;
    keyCircuit_.clear();
    // From here on newLine_ marks the new-line state that ChooseFromBus, ChooseToBus and SelectRow
    // test before doing anything, so it must be set before the first from bus is chosen below.
    newLine_ = std::make_unique<TMSLine>(&ps_, nullptr, "", "");
    fromBus_->setEnabled(writes);
    toBus_->setEnabled(writes);
    std::vector<TBus*> offered;
    // Only buses that can start a line are offered: no dummy buses, and none without a path. The
    // paths listed here are used just for that test and dropped.
    for (TBus* bus : ps_.Buses())
      if (!IsDummyBus(*bus) && !ListMSLinePaths(*bus, nullptr, 1).empty()) offered.push_back(bus);
    std::sort(offered.begin(), offered.end(), [](const TBus* a, const TBus* b) { return a->GetBusNum() < b->GetBusNum(); });
    for (const TBus* bus : offered) fromBus_->addItem(BusText(*bus), bus->GetBusNum());
    circuit_->clear();
    name_->clear();
    metered_->setChecked(true);
    // With no bus to offer, both boxes and the path list stay empty.
    if (!offered.empty()) ChooseFromBus(offered.front()->GetBusNum());
  }
  ShowPaths();
  ShowSymbol();
}

void TMSLineOptions::ShowSymbol() {
  TMSLineObject* symbol = symbol_.Symbol;
  // A new symbol gets its defaults before its values are read, so the page shows them. For a line
  // not yet in the case null is passed, and the voltage then comes from the symbol's own bus
  // numbers.
  if (symbol && symbol_.NewSymbol) ApplyMSLineSymbolDefaults(*symbol, newLine_ ? nullptr : Shown());
  shownLook_ = symbol ? LoadMSLineSymbolEntries(*symbol) : TMSLineSymbolEntries{};
  pixelWidth_->setValue(shownLook_.Thickness);
  symbolSize_->setText(symbol ? SymbolNumberText(shownLook_.Size) : QStringLiteral("0"));
  percentLength_->setValue(shownLook_.PercentLength);
  // The range goes first, since a spin box cuts a value to the range it has at that moment. A
  // start segment of 4 would otherwise be cut to the old maximum of 2.
  startSegment_->setRange(shownLook_.MinSegment, shownLook_.MaxSegment);
  startSegment_->setValue(shownLook_.StartSegment);
  anchored_->setChecked(shownLook_.Anchored);
  drawBuses_->setChecked(shownLook_.DrawBuses);
  drawSymbols_->setChecked(shownLook_.DrawSymbols);
  oneBusPerVertex_->setChecked(shownLook_.OneBusPerVertex);
  // What the boxes show after keeping to their ranges counts as unchanged.
  shownLook_.Thickness = pixelWidth_->value();
  // A stored gap of 1.2 loads as 120 but the box stops at 99. Remembering 99 makes an untouched
  // box compare equal, so the symbol keeps 1.2.
  shownLook_.PercentLength = percentLength_->value();
  symbolSize_->setReadOnly(!symbol);
  percentLength_->setReadOnly(!symbol);
  // Setting the check box does not emit clicked, so the dependent controls are brought into line
  // by hand.
  DrawBusesClick();
  const bool shown = symbol && editable_ && DialogWritesCase(ps_);
  pages_->setTabVisible(pages_->indexOf(displayPage_), shown);
  // The display page comes to the front whenever it is available, also after walking to another
  // line or saving.
  pages_->setCurrentWidget(shown ? displayPage_ : sectionsPage_);
}

// Without section buses, the device and one-per-vertex boxes are cleared as well as disabled.
// Turning buses on again enables them but does not bring back their old ticks.
void TMSLineOptions::DrawBusesClick() {
  const bool on = drawBuses_->isChecked();
  for (QCheckBox* box : {drawSymbols_, oneBusPerVertex_}) {
    if (!on) box->setChecked(false);
    box->setEnabled(on);
  }
  startSegment_->setEnabled(on);
}

// Compares the numeric boxes with the values remembered by ShowSymbol and leaves unchanged ones
// empty. The four check boxes have no empty state and are passed on in every save.
TMSLineSymbolEdits TMSLineOptions::SymbolEdits() const {
  TMSLineSymbolEdits e;
  if (pixelWidth_->value() != shownLook_.Thickness) e.Thickness = pixelWidth_->value();
  e.Size = EditedSymbolNumber(*symbolSize_, shownLook_.Size);
  if (percentLength_->value() != shownLook_.PercentLength) e.PercentLength = percentLength_->value();
  if (startSegment_->value() != shownLook_.StartSegment) e.StartSegment = startSegment_->value();
  e.Anchored = anchored_->isChecked();
  e.DrawBuses = drawBuses_->isChecked();
  e.DrawSymbols = drawSymbols_->isChecked();
  e.OneBusPerVertex = oneBusPerVertex_->isChecked();
  return e;
}

void TMSLineOptions::FillToBuses(const std::vector<TBus*>& buses) {
  toBus_->clear();
  // The blank entry lets a new line have no to bus yet; a case line has a fixed to bus and gets
  // none.
  if (newLine_) toBus_->addItem("", 0);
  for (const TBus* bus : buses) toBus_->addItem(BusText(*bus), bus->GetBusNum());
}

void TMSLineOptions::ChooseFromBus(int number) {
  if (!newLine_) return;
  const int index = fromBus_->findData(number);
  // A bus that is not offered leaves the current choice and the paths as they are.
  if (index < 0) return;
  fromBus_->setCurrentIndex(index);
  ListPaths();
  // The to buses offered are the complete paths' ends.
  std::vector<TBus*> ends;
  for (const TMSLinePath& path : paths_)
    if (!path.empty() && !IsDummyBus(*path.back()) && std::find(ends.begin(), ends.end(), path.back()) == ends.end())
      ends.push_back(path.back());
  std::sort(ends.begin(), ends.end(), [](const TBus* a, const TBus* b) { return a->GetBusNum() < b->GetBusNum(); });
  FillToBuses(ends);
  ShowPaths();
}

void TMSLineOptions::ListPaths() {
  paths_.clear();
  // The chosen index refers to the list just cleared, so it may not outlive it.
  chosen_.reset();
  if (TBus* from = ChosenFromBus()) paths_ = ListMSLinePaths(*from, ChosenToBus(), style_);
}

void TMSLineOptions::ChooseToBus(int number) {
  if (!newLine_) return;
  const int index = toBus_->findData(number);
  // Zero finds the blank entry, and a number not in the list falls back to it as well.
  toBus_->setCurrentIndex(index < 0 ? 0 : index);
  ListPaths();
  // With a to bus set, the first path found is taken at once; without one the user has to pick a
  // row.
  if (ChosenToBus() && !paths_.empty()) chosen_ = 0;
  ShowPaths();
}

// Takes the path of the clicked row and moves the to bus to its end. The paths are not listed
// again, so the other rows stay available. On a case line a click changes nothing.
void TMSLineOptions::SelectRow(int row) {
  if (!newLine_) return;
  if (row >= 0 && static_cast<std::size_t>(row) < paths_.size()) {
    chosen_ = static_cast<std::size_t>(row);
    const int index = toBus_->findData(paths_[*chosen_].back()->GetBusNum());
    // A path that ends at a dummy bus has no entry in the box. The index is then -1, which clears
    // the box, and ChosenToBus returns null.
    toBus_->setCurrentIndex(index);
  } else {
    chosen_.reset();
    toBus_->setCurrentIndex(0);
  }
  ShowPaths();
}

void TMSLineOptions::SetIdentifierStyle(int style) {
  style_ = std::clamp(style, 0, 3);
  styles_[static_cast<std::size_t>(style_)]->setChecked(true);
  // The paths stay the same buses: only their texts change, and the chosen one stays chosen.
  ShowPaths();
}

void TMSLineOptions::ShowPaths() {
  // Dropping all rows first removes the old cells, so none remain from a longer list or from the
  // "Not valid" row.
  table_->setRowCount(0);
  if (notValid_) {
    table_->setRowCount(1);
    table_->setItem(0, 0, new QTableWidgetItem("1"));
    table_->setItem(0, 1, new QTableWidgetItem("Not valid"));
    return;
  }
  table_->setRowCount(static_cast<int>(paths_.size()));
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    table_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(QString::number(i + 1)));
    table_->setItem(static_cast<int>(i), 1, new QTableWidgetItem(ToQ(MSLinePathText(paths_[i], style_))));
  }
  // Selecting the row in code does not emit cellClicked, so SelectRow is not called from here.
  if (chosen_) table_->selectRow(static_cast<int>(*chosen_));
  else table_->clearSelection();
  table_->resizeColumnToContents(0);
}

// Returns false only when an entry is refused, and the dialog then keeps what was typed. When
// writing is not allowed it returns true after loading the case line again, which discards changes
// in the controls.
bool TMSLineOptions::ApplyChanges() {
  TMSLine* shown = Shown();
  if (!editable_ || !DialogWritesCase(ps_)) {
    if (shown && !newLine_) LoadFromMSLine(shown, editable_);
    return true;
  }
  // A symbol size that is no number is refused before anything is written.
  if (symbol_.Symbol && SymbolNumberRefused(*symbolSize_, shownLook_.Size)) {
    port_->ShowMessage(InvalidFieldText(kUnit, u"Symbol Size"));
    pages_->setCurrentWidget(displayPage_);
    return false;
  }
  TMSLineEntries e;
  e.From = ChosenFromBus();
  e.To = ChosenToBus();
  e.Circuit = EditText(circuit_);
  e.Name = EditText(name_);
  e.FromEndMetered = metered_->isChecked();
  // Without a chosen row the path stays empty.
  if (chosen_) e.Path = paths_[*chosen_];
  // Taken before the call, which receives newLine_ itself; afterwards the pointer may no longer
  // tell whether the line was new.
  const bool wasNew = newLine_ != nullptr;
  const TMSLineRefusal refusal = ApplyMSLineEntries(ps_, wasNew ? nullptr : shown, newLine_, e, *port_);
  if (refusal != TMSLineRefusal::None) return false;
  // A new line is fetched from the case by its key, with the circuit trimmed and right-justified
  // to two characters. If that finds nothing, an empty circuit is tried next.
  TMSLine* line = wasNew ? ps_.FindMSLine(e.From->GetBusNum(), e.To->GetBusNum(), RightJustifyText(TrimBlank(e.Circuit), 2))
                         : shown;
  if (!line && wasNew) line = ps_.FindMSLine(e.From->GetBusNum(), e.To->GetBusNum(), "");
  newLine_.reset();
  // Comes after the line was accepted, so the symbol is keyed to the stored buses, circuit and
  // section count, and a refused line leaves the symbol untouched.
  SaveMSLineSymbolEntries(symbol_, line, SymbolEdits());
  // The save cleared the flag in symbol_, which is a copy. Without clearing it here too, the
  // reload below would copy the old flag back and put the defaults over the look just saved.
  if (symbol_.Symbol == given_.Symbol) given_.NewSymbol = false;
  // Loading again also renews the stored key, which is needed when the circuit was changed.
  if (line) LoadFromMSLine(line, editable_);
  return true;
}

void TMSLineOptions::OKClick() {
  // A refused entry keeps the dialog open; a case that cannot be written just closes it.
  if (!DialogWritesCase(ps_) || ApplyChanges()) accept();
}

// The result is not needed, because the dialog stays open either way.
void TMSLineOptions::SaveClick() { ApplyChanges(); }

void TMSLineOptions::DeleteClick() {
  if (!editable_ || !DialogWritesCase(ps_)) return;
  if (newLine_) {
    // A new line exists only in the dialog, so a plain yes or no is enough and no sections are
    // involved.
    if (!port_->Confirm(Msg("KYS_Msg_Deletemultisectionlinerecord"))) return;
  } else {
    TKyThreeOptionRequest request;
    request.Caption = GetBmcText(kUnit, "KYS_BMC_ChooseOptionsForDeletingMSLines:1");
    request.Message = GetBmcText(kUnit, "KYS_BMC_ChooseOptionsForDeletingMSLines:2");
    request.ButtonCaptions[0] = u"Do not delete multi-section line";
    request.ButtonCaptions[1] = u"Delete multi-section line only";
    request.ButtonCaptions[2] = u"Delete multi-section line and lines contained in the multi-section line";
    const std::optional<int> answer = KyThreeOptionDlg(request);
    // Closing the question without an answer counts as the first button: the line is kept.
    const TMSLineDeleteChoice choice = !answer || *answer == 0 ? TMSLineDeleteChoice::Keep
                                       : *answer == 1           ? TMSLineDeleteChoice::LineOnly
                                                                : TMSLineDeleteChoice::LineAndSections;
    // The line is looked up after the question was answered, and when nothing is deleted the
    // dialog stays on it.
    if (!DeleteMSLineByChoice(ps_, Shown(), choice)) return;
  }
  newLine_.reset();
  // After a deletion the dialog moves to the first line of the case. With no line left it closes
  // through reject.
  if (TMSLine* first = ps_.FirstMSLine()) LoadFromMSLine(first, editable_);
  else reject();
}

}  // namespace ky
