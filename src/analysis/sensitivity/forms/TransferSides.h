// The seller and buyer of a transfer as the sensitivity windows choose them: per side a kind
// (0 area, 1 zone, 2 super area, 3 slack, 4 injection group, 5 bus) and a box of the case's
// objects of that kind; a Slack side shows, disabled, the slack bus of the other side's island.
#pragma once

#include <QObject>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QWidget;

namespace ky {

class TBus;
class TKyObject;
class TPowerSystem;

class TKyTransferSides : public QObject {
  Q_OBJECT

 public:
  // Makes the two frames ("Seller Type", "Buyer Type") as children of Parent.
  TKyTransferSides(QWidget* parent, TPowerSystem& ps);

  QGroupBox* SellerFrame() const { return sellerFrame_; }
  QGroupBox* BuyerFrame() const { return buyerFrame_; }
  QComboBox* SellerBox() const { return sellerBox_; }
  QComboBox* BuyerBox() const { return buyerBox_; }

  // Checks the kind's button and refills the side's box (as a click does).
  void SetSellerKind(int kind);
  void SetBuyerKind(int kind);
  // With no button checked the kind is Slack.
  int SellerKind() const;
  int BuyerKind() const;
  // The object of a side's box and the slack bus of its island (null for none).
  TKyObject* GetSellerFromBox(TBus** islandSlack = nullptr) const;
  TKyObject* GetBuyerFromBox(TBus** islandSlack = nullptr) const;
  // Fills the boxes of the sides asked for from their kinds.
  void FillTransactorBoxes(bool buyer, bool seller);
  // Chooses the objects in the boxes (a missing one leaves its box without a choice).
  void SelectTransactors(TKyObject* seller, TKyObject* buyer);
  // Swaps the kinds and the boxes' choices; no calculation.
  void Reverse();

 private:
  QGroupBox* MakeSide(QWidget* parent, const char* title, QButtonGroup*& group, QComboBox*& box, const char* find);
  void FillBox(QComboBox* box, int kind);
  TKyObject* ObjectFromBox(const QComboBox* box, int kind, TBus** islandSlack) const;
  void ShowSlackText(bool buyerSide);

  TPowerSystem& case_;
  QGroupBox* sellerFrame_;
  QGroupBox* buyerFrame_;
  QButtonGroup* sellerKind_ = nullptr;
  QButtonGroup* buyerKind_ = nullptr;
  QComboBox* sellerBox_ = nullptr;
  QComboBox* buyerBox_ = nullptr;
};

}  // namespace ky
