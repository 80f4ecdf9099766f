// The seller and buyer choice of the sensitivity windows (see TransferSides.h).
#include "analysis/sensitivity/forms/TransferSides.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <string>

#include "analysis/sensitivity/PTDFResultRules.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/CaptionLookup.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Null means there is no slack to show: either no bus was given, as with an unchosen box, or the
// bus belongs to no island.
TBus* IslandSlackOfBus(const TPowerSystem& ps, const TBus* bus) {
  if (!bus || !bus->GetIsland()) return nullptr;
  return ps.FindIslandSlackBus(bus->GetIsland());
}

// The number has to stay in front: ObjectFromBox reads it back from the text to find an area or
// zone, so "12 (North)" must yield 12.
QString TransferSidesNumberAndName(int number, const std::string& name) {
  return QString("%1 (%2)").arg(number).arg(QString::fromStdString(name));
}

// The class the chooser lists for a side's kind (none for the slack).
const TKyObjectClass* ClassOfKind(int kind) {
  switch (kind) {
    case KyTransferEndArea: return &TArea::StaticClass();
    case KyTransferEndZone: return &TZone::StaticClass();
    case KyTransferEndSuperArea: return &TSuperArea::StaticClass();
    case KyTransferEndInjectionGroup: return &TInjectionGroup::StaticClass();
    case KyTransferEndBus: return &TBus::StaticClass();
    // Find takes the null class as the sign of a slack side and shows a notice instead of the
    // chooser.
    default: return nullptr;
  }
}

}  // namespace

TKyTransferSides::TKyTransferSides(QWidget* parent, TPowerSystem& ps, TKyFindSideTexts findTexts)
    : QObject(parent), case_(ps), findTexts_(std::move(findTexts)) {
  // MakeSide fills in the button group, box and find button through its reference parameters, so
  // both sides must be made before the connections below use those pointers.
  sellerFrame_ = MakeSide(parent, "Seller Type", sellerKind_, sellerBox_, findSeller_, "Find Seller...");
  buyerFrame_ = MakeSide(parent, "Buyer Type", buyerKind_, buyerBox_, findBuyer_, "Find Buyer...");
  connect(findSeller_, &QPushButton::clicked, this, [this] { Find(false); });
  connect(findBuyer_, &QPushButton::clicked, this, [this] { Find(true); });
  // Only the side whose kind changed is refilled. Its box then has no choice, so a slack text on
  // the other side goes blank until something is chosen here.
  const auto kindChanged = [this](bool buyer) {
    FillTransactorBoxes(buyer, !buyer);
    // A slack on the other side shows the new side's island slack.
    if ((buyer ? SellerKind() : BuyerKind()) == KyTransferEndSlack) ShowSlackText(!buyer);
  };
  connect(sellerKind_, &QButtonGroup::idClicked, this, [kindChanged] { kindChanged(false); });
  connect(buyerKind_, &QButtonGroup::idClicked, this, [kindChanged] { kindChanged(true); });
  // activated comes only from a user's choice, not from setCurrentIndex, so code that sets a box
  // itself has to refresh the slack text, as SelectTransactors does.
  connect(sellerBox_, &QComboBox::activated, this, [this] {
    if (BuyerKind() == KyTransferEndSlack) ShowSlackText(true);
  });
  connect(buyerBox_, &QComboBox::activated, this, [this] {
    if (SellerKind() == KyTransferEndSlack) ShowSlackText(false);
  });
}

QGroupBox* TKyTransferSides::MakeSide(QWidget* parent, const char* title, QButtonGroup*& group, QComboBox*& box,
                                      QPushButton*& findButton, const char* find) {
  const char* kinds[] = {"Area", "Zone", "Super Area", "Slack", "Inj. Group", "Bus"};
  auto* frame = new QGroupBox(title, parent);
  auto* layout = new QGridLayout(frame);
  group = new QButtonGroup(frame);
  for (int i = 0; i < 6; ++i) {
    auto* button = new QRadioButton(kinds[i], frame);
    // The position becomes the button id and is read back as the kind, so the order of the
    // captions must match the KyTransferEnd values. Position 4, "Inj. Group", lands in row 1,
    // column 1.
    group->addButton(button, i);
    layout->addWidget(button, i / 3, i % 3);
  }
  box = new QComboBox(frame);
  box->setMinimumContentsLength(24);
  layout->addWidget(box, 2, 0, 1, 2);
  findButton = new QPushButton(find, frame);
  layout->addWidget(findButton, 2, 2);
  return frame;
}

void TKyTransferSides::SetSellerKind(int kind) {
  // click() emits idClicked even when the button is already checked, so setting the same kind
  // again still refills the box. A kind without a button changes nothing.
  if (QAbstractButton* button = sellerKind_->button(kind)) button->click();
}

void TKyTransferSides::SetBuyerKind(int kind) {
  if (QAbstractButton* button = buyerKind_->button(kind)) button->click();
}

int TKyTransferSides::SellerKind() const { return sellerKind_->checkedId() < 0 ? KyTransferEndSlack : sellerKind_->checkedId(); }
int TKyTransferSides::BuyerKind() const { return buyerKind_->checkedId() < 0 ? KyTransferEndSlack : buyerKind_->checkedId(); }

TKyObject* TKyTransferSides::GetSellerFromBox(TBus** islandSlack) const {
  return ObjectFromBox(sellerBox_, SellerKind(), islandSlack);
}

TKyObject* TKyTransferSides::GetBuyerFromBox(TBus** islandSlack) const {
  return ObjectFromBox(buyerBox_, BuyerKind(), islandSlack);
}

// The side kinds must already fit the objects, since each entry is resolved by its side's current
// kind. A null object leaves its box as it was; one that no entry resolves to clears the choice.
void TKyTransferSides::SelectTransactors(TKyObject* seller, TKyObject* buyer) {
  const auto select = [this](QComboBox* box, TKyObject* object) {
    if (!object) return;
    for (int i = 0; i < box->count(); ++i) {
      // Each entry is made current in turn because ObjectFromBox can only resolve the current one.
      // This emits no activated signal, so the slack texts are rebuilt once after both searches.
      box->setCurrentIndex(i);
      if ((box == sellerBox_ ? GetSellerFromBox() : GetBuyerFromBox()) == object) return;
    }
    box->setCurrentIndex(-1);
  };
  select(sellerBox_, seller);
  select(buyerBox_, buyer);
  if (SellerKind() == KyTransferEndSlack) ShowSlackText(false);
  if (BuyerKind() == KyTransferEndSlack) ShowSlackText(true);
}

void TKyTransferSides::Reverse() {
  // Texts, indexes and kinds are all read first, because the refill below empties both boxes.
  const QString sellerText = sellerBox_->currentText(), buyerText = buyerBox_->currentText();
  const int sellerIndex = sellerBox_->currentIndex(), buyerIndex = buyerBox_->currentIndex();
  const int sellerKind = SellerKind(), buyerKind = BuyerKind();
  // setChecked does not emit idClicked, so neither box is refilled until both kinds are swapped.
  sellerKind_->button(buyerKind)->setChecked(true);
  buyerKind_->button(sellerKind)->setChecked(true);
  FillTransactorBoxes(true, true);
  const auto put = [](QComboBox* box, int index, const QString& text) {
    // The same kind lists the same objects in the same order on either side, so the index can move
    // across: a seller at area index 2 becomes the buyer at index 2.
    if (index >= 0 && index < box->count()) box->setCurrentIndex(index);
    if (!box->isEnabled()) {  // a slack side shows the moved text
      box->clear();
      if (!text.isEmpty()) box->addItem(text);
    }
  };
  put(buyerBox_, sellerIndex, sellerText);
  put(sellerBox_, buyerIndex, buyerText);
}

void TKyTransferSides::Find(bool buyer) {
  const TKyObjectClass* cls = ClassOfKind(buyer ? BuyerKind() : SellerKind());
  if (!cls) {
    KyMessageDlg(GetMsgText(findTexts_.Unit, buyer ? findTexts_.BuyerIsSlackKey : findTexts_.SellerIsSlackKey),
                 KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return;
  }
  TKyObject* chosen = chooser_ ? chooser_(*cls) : ChooseObjectOfClass(&case_, cls, qobject_cast<QWidget*>(parent()));
  if (!chosen) return;
  // Taken before anything changes, as the selection below may give a slack side a text and with it
  // an index of 0.
  const bool otherUnchosen = (buyer ? sellerBox_ : buyerBox_)->currentIndex() < 0;
  const int otherKind = buyer ? SellerKind() : BuyerKind();
  // The other side's object is read before ObjectFound is emitted, so what a receiver does to the
  // boxes cannot alter it.
  TKyObject* seller = buyer ? GetSellerFromBox() : chosen;
  TKyObject* buyerObject = buyer ? chosen : GetBuyerFromBox();
  emit ObjectFound(buyer, chosen);
  SelectTransactors(seller, buyerObject);
  if (otherUnchosen) {
    if (buyer)
      SetSellerKind(otherKind);
    else
      SetBuyerKind(otherKind);
  }
}

void TKyTransferSides::FillBox(QComboBox* box, int kind) {
  box->clear();
  // Undoes the disabling left by ShowSlackText when the side was a slack before.
  box->setEnabled(true);
  box->setEditable(false);
  switch (kind) {
    case KyTransferEndArea:
      for (const TArea* area : case_.Areas()) box->addItem(TransferSidesNumberAndName(area->GetNumber(), area->GetName()));
      break;
    case KyTransferEndZone:
      for (const TZone* zone : case_.Zones()) box->addItem(TransferSidesNumberAndName(zone->GetNumber(), zone->GetName()));
      break;
    case KyTransferEndSuperArea:
      for (int i = 0; i < case_.SuperAreaCount(); ++i)
        box->addItem(QString::fromStdString(case_.GetSuperArea(i)->GetName()));
      break;
    case KyTransferEndInjectionGroup:
      for (const auto& group : case_.InjectionGroups()) box->addItem(QString::fromStdString(group->GetName()));
      break;
    case KyTransferEndBus:
      for (TBus* bus : case_.Buses())
        box->addItem(TransferSidesNumberAndName(bus->GetBusNum(), bus->GetName()), QVariant::fromValue(static_cast<void*>(bus)));
      break;
    default:
      box->setEnabled(false);
      break;
  }
  // Adding the first item to an empty box makes it current, hence the explicit reset.
  box->setCurrentIndex(-1);  // nothing chosen until the user or the caller chooses
}

void TKyTransferSides::FillTransactorBoxes(bool buyer, bool seller) {
  // Both boxes are filled before any slack text is made, because that text is derived from the
  // opposite box and would otherwise come from its old entries.
  if (buyer) FillBox(buyerBox_, BuyerKind());
  if (seller) FillBox(sellerBox_, SellerKind());
  if (buyer && BuyerKind() == KyTransferEndSlack) ShowSlackText(true);
  if (seller && SellerKind() == KyTransferEndSlack) ShowSlackText(false);
}

void TKyTransferSides::ShowSlackText(bool buyerSide) {
  QComboBox* box = buyerSide ? buyerBox_ : sellerBox_;
  // Stays null when the other side has no choice or is a slack too; the box is then left empty.
  TBus* slack = nullptr;
  if (buyerSide)
    GetSellerFromBox(&slack);
  else
    GetBuyerFromBox(&slack);
  box->clear();
  box->setEnabled(false);
  if (slack) box->addItem(TransferSidesNumberAndName(slack->GetBusNum(), slack->GetName()));
}

// Resolves the current entry according to the kind. A slack side gives a null object even while
// its box shows a bus, because that text is only for display.
TKyObject* TKyTransferSides::ObjectFromBox(const QComboBox* box, int kind, TBus** islandSlack) const {
  TBus* slack = nullptr;
  TKyObject* object = nullptr;
  const int index = box->currentIndex();
  // The slack side shows an island's slack: find the islands when no solution has yet.
  if (index >= 0 && (case_.IslandCount() == 0 || case_.GetIslandRecheckNeeded())) case_.DetermineIslands(false, false);
  if (index >= 0) {
    switch (kind) {
      case KyTransferEndArea:
      case KyTransferEndZone: {
        const std::string text = box->currentText().toStdString();
        // Parsing starts at the first digit or minus sign and atoi stops at the space, so "-3
        // (West)" gives -3.
        const std::size_t start = text.find_first_of("-0123456789");
        const int number = start == std::string::npos ? 0 : std::atoi(text.c_str() + start);
        TBusGroup* group = kind == KyTransferEndArea ? static_cast<TBusGroup*>(case_.GetAreaByNumber(number))
                                                     : static_cast<TBusGroup*>(case_.GetZoneByNumber(number));
        object = group;
        // The island of the group's first bus (a group spans one island when it can trade).
        for (const TBus* bus : case_.Buses())
          if (group && (bus->GetArea() == group || bus->GetZone() == group)) {
            slack = IslandSlackOfBus(case_, bus);
            break;
          }
        break;
      }
      case KyTransferEndSuperArea: {
        int ignored = 0;
        TSuperArea* superArea = case_.FindSuperAreaByName(box->currentText().toStdString(), ignored);
        object = superArea;
        // The first island stands for the whole super area; without islands the slack stays null.
        if (superArea && !superArea->GetIslands().empty()) slack = case_.FindIslandSlackBus(superArea->GetIslands().front());
        break;
      }
      case KyTransferEndInjectionGroup:
        // Groups are found by row, so the list must keep the order it had when the box was filled.
        // The check covers a list that has since become shorter.
        if (index < static_cast<int>(case_.InjectionGroups().size())) {
          TInjectionGroup* group = case_.InjectionGroups()[static_cast<std::size_t>(index)].get();
          object = group;
          group->GetCommonIslandSlackBus(slack);
        }
        break;
      case KyTransferEndBus: {
        auto* bus = static_cast<TBus*>(box->currentData().value<void*>());
        object = bus;
        slack = IslandSlackOfBus(case_, bus);
        break;
      }
      default:
        break;
    }
  }
  // Written even when nothing was found, so the caller's variable never keeps an earlier slack.
  if (islandSlack) *islandSlack = slack;
  return object;
}

}  // namespace ky
