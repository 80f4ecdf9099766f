// The bus merging dialog (see MergeBusDialog.h).
#include "case/forms/MergeBusDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "case/tools/BusMerge.h"
#include "foundation/IntegerRangeList.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

constexpr int kMergeBusDialogHelpContext = 606;

TKyLongUpDownEdit* MakeNumberEdit(QWidget* parent, int value) {
  auto* edit = new TKyLongUpDownEdit(parent);
  // The largest signed 32-bit value, so the bound does not cut off any positive int.
  edit->SetMaxValue(2147483647);
  edit->SetValue(value);  // shown before the lower bound moves the position without showing it
  edit->SetMinValue(1);
  return edit;
}

}  // namespace

// Builds the controls and connects them, but does not set buses_. LoadFromBuses must run before
// the dialog is used, since adding, deleting and merging all work on the caller's list through
// that pointer.
TMergeBusDlg::TMergeBusDlg(QWidget* owner, TPowerSystem& ownerCase) : TRootDialogNonKyForm(owner), case_(ownerCase) {
  setWindowTitle("Bus Merging Dialog");
  setModal(true);
  setProperty("helpContext", kMergeBusDialogHelpContext);
  auto* listBox = new QGroupBox("Specify buses to merge", this);
  list_ = new QListWidget(listBox);
  // The list sorts itself by text, so a row number says nothing about the position in buses_. Each
  // line therefore carries its bus number, and BusOfLine looks the bus up by it.
  list_->setSortingEnabled(true);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* add = new QPushButton("Add", listBox);
  auto* remove = new QPushButton("Delete", listBox);
  auto* listButtons = new QVBoxLayout;
  listButtons->addWidget(add);
  listButtons->addWidget(remove);
  listButtons->addStretch(1);
  auto* listLayout = new QHBoxLayout(listBox);
  listLayout->addWidget(list_, 1);
  listLayout->addLayout(listButtons);

  auto* propertyBox = new QGroupBox("New Bus Properties", this);
  auto* setAs = new QPushButton("Set new bus properties same as selected bus", propertyBox);
  number_ = MakeNumberEdit(propertyBox, 1);
  nominalKV_ = new TKyRealUpDownEdit(propertyBox);
  nominalKV_->SetDecimals(3);
  nominalKV_->SetMaxValue(9999999.0);
  nominalKV_->SetIncrement(1.0);
  nominalKV_->SetValue(138.0);
  name_ = new QLineEdit("new bus", propertyBox);
  area_ = MakeNumberEdit(propertyBox, 1);
  zone_ = MakeNumberEdit(propertyBox, 1);
  substation_ = MakeNumberEdit(propertyBox, 1);
  // Puts an edit and a new "Find" button in one row. The button is handed back through the
  // reference, so the connections further down must come after the rows are built; before that the
  // three pointers are null.
  auto withFind = [propertyBox](TKyLongUpDownEdit* edit, QPushButton*& find) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    find = new QPushButton("Find", propertyBox);
    row->addWidget(find);
    return row;
  };
  QPushButton* findArea = nullptr;
  QPushButton* findZone = nullptr;
  QPushButton* findSub = nullptr;
  auto* kvRow = new QHBoxLayout;
  kvRow->addWidget(nominalKV_, 1);
  kvRow->addWidget(new QLabel("KV", propertyBox));
  auto* form = new QFormLayout;
  form->addRow("Number", number_);
  form->addRow("Name", name_);
  form->addRow("Nominal Voltage", kvRow);
  form->addRow("Area Number", withFind(area_, findArea));
  form->addRow("Zone Number", withFind(zone_, findZone));
  form->addRow("Substation", withFind(substation_, findSub));
  auto* propertyLayout = new QVBoxLayout(propertyBox);
  propertyLayout->addWidget(setAs);
  propertyLayout->addLayout(form);

  auto* merge = new QPushButton("Merge", this);
  merge->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(merge);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listBox, 1);
  layout->addWidget(propertyBox);
  layout->addLayout(buttons);

  connect(add, &QPushButton::clicked, this, [this] {
    std::string numbers;
    ChooseObjectNumbers(&case_, &TBus::StaticClass(), this, std::string(), numbers);
    // The chosen numbers come as range text. A range with Low 5 and High 8 tries 5, 6, 7 and 8,
    // and numbers without a bus are skipped. Text that is not valid adds nothing. The long long
    // counter can step past a High equal to the largest int without overflow.
    const TIntegerRangeList ranges = TIntegerRangeList::CreateFromText(numbers, true);
    std::vector<TBus*> chosen;
    for (int i = 0; ranges.Valid && i < ranges.Count(); ++i)
      for (long long n = ranges[i]->Low; n <= ranges[i]->High; ++n)
        if (TBus* bus = case_.GetBusByNumber(static_cast<int>(n))) chosen.push_back(bus);
    AddBuses(chosen);
  });
  connect(remove, &QPushButton::clicked, this, &TMergeBusDlg::DeleteSelected);
  connect(setAs, &QPushButton::clicked, this, &TMergeBusDlg::SetAsSelectedBus);
  // Areas, zones and substations share this routine because their numbers are read through
  // TBusGroup. If nothing is chosen, the edit keeps its number.
  const auto find = [this](const TKyObjectClass* cls, TKyLongUpDownEdit* edit) {
    if (TKyObject* chosen = ChooseObjectOfClass(&case_, cls, this)) {
      if (const auto* group = dynamic_cast<const TBusGroup*>(chosen)) edit->SetValue(group->GetNumber());
    }
  };
  // The lambda is captured by copy: it is a local of the constructor and would be gone by the time
  // of a click.
  connect(findArea, &QPushButton::clicked, this, [this, find] { find(&TArea::StaticClass(), area_); });
  connect(findZone, &QPushButton::clicked, this, [this, find] { find(&TZone::StaticClass(), zone_); });
  connect(findSub, &QPushButton::clicked, this, [this, find] { find(&TSubstation::StaticClass(), substation_); });
  connect(merge, &QPushButton::clicked, this, &TMergeBusDlg::Merge);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The line shows name and number, as in "North (12)", but the number is also kept as item data so
// that it never has to be read back out of the text.
void TMergeBusDlg::AddLine(const TBus* bus) {
  auto* item = new QListWidgetItem(QString::fromStdString(bus->GetName()) + " (" + QString::number(bus->GetBusNum()) + ")");
  item->setData(Qt::UserRole, bus->GetBusNum());
  list_->addItem(item);
}

// Null for a row outside the list and for a number no longer in buses_, so callers test the
// result.
TBus* TMergeBusDlg::BusOfLine(int row) const {
  const QListWidgetItem* item = list_->item(row);
  if (!item) return nullptr;
  const int number = item->data(Qt::UserRole).toInt();
  const auto found = std::find_if(buses_->begin(), buses_->end(), [number](const TBus* b) { return b->GetBusNum() == number; });
  return found == buses_->end() ? nullptr : *found;
}

// Number and name are copied only on request, so that LoadFromBuses can keep its suggested number.
// A bus without a substation leaves the substation edit as it was.
void TMergeBusDlg::CopyBus(const TBus* bus, bool numberAndName) {
  if (numberAndName) {
    number_->SetValue(bus->GetBusNum());
    name_->setText(QString::fromStdString(bus->GetName()));
  }
  area_->SetValue(bus->GetAreaNum());
  zone_->SetValue(bus->GetZoneNum());
  if (bus->GetSubstation()) substation_->SetValue(bus->GetSubstation()->GetNumber());
  nominalKV_->SetValue(bus->GetNomVolt());
}

// Keeps a pointer to the caller's vector, which must outlive the dialog. Lines added or deleted
// change that vector at once, not only on Merge.
void TMergeBusDlg::LoadFromBuses(std::vector<TBus*>& buses) {
  buses_ = &buses;
  list_->clear();
  number_->SetValue(SuggestMergedBusNumber(case_, buses));
  // The first bus gives the area, zone, substation and voltage; the number stays the one suggested
  // above.
  if (!buses.empty()) CopyBus(buses.front(), false);
  for (const TBus* bus : buses) AddLine(bus);
}

void TMergeBusDlg::AddBuses(const std::vector<TBus*>& buses) {
  for (TBus* bus : buses) {
    // Compared by number against the list as it grows, so a bus given twice in one call is also
    // added only once.
    const bool listed = std::any_of(buses_->begin(), buses_->end(),
                                    [bus](const TBus* b) { return b->GetBusNum() == bus->GetBusNum(); });
    if (listed) continue;
    buses_->push_back(bus);
    AddLine(bus);
  }
}

void TMergeBusDlg::DeleteSelected() {
  // Runs from the last row up, because taking a row out moves the later ones down by one and a
  // forward loop would skip the next line.
  for (int row = list_->count() - 1; row >= 0; --row) {
    if (!list_->item(row)->isSelected()) continue;
    // The bus must be looked up before the line is taken out, since the number is read from the
    // line.
    if (TBus* bus = BusOfLine(row)) buses_->erase(std::find(buses_->begin(), buses_->end(), bus));
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list_->takeItem(row);
  }
}

// Only the first selected line in display order counts, even when several are selected.
void TMergeBusDlg::SetAsSelectedBus() {
  for (int row = 0; row < list_->count(); ++row)
    if (list_->item(row)->isSelected()) {
      if (const TBus* bus = BusOfLine(row)) CopyBus(bus, true);
      return;
    }
}

// Gathers the properties, lets MergeBusList do the work and returns whether it succeeded. On any
// other outcome the dialog stays open with its entries, so the user can change them and try again.
bool TMergeBusDlg::Merge() {
  // The voltage passes through single precision before it is widened again: 138 stays exact, while
  // 138.1 becomes about 138.100006.
  TBusMergeRequest request{*buses_,
                           number_->Value(),
                           name_->text().toStdString(),
                           static_cast<double>(static_cast<float>(nominalKV_->Value())),
                           area_->Value(),
                           zone_->Value(),
                           substation_->Value()};
  std::u16string message;
  const TBusMergeOutcome outcome = MergeBusList(case_, request, remaining_, message);
  if (outcome != TBusMergeOutcome::Merged) {
    // An outcome without a text is passed over silently. A number already taken is shown as
    // information, other failures as errors.
    if (!message.empty())
      KyMessageDlg(message, outcome == TBusMergeOutcome::NumberTaken ? KyDlgInformation : KyDlgError, KyBtnOK, 0,
                   KyResultOK, false);
    return false;
  }
  *buses_ = request.Buses;
  merged_ = true;
  // The displays are told to refresh once the merge is done and before the dialog closes.
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  accept();
  return true;
}

}  // namespace ky
