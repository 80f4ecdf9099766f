// The seller and buyer of a transfer as the sensitivity windows choose them: per side a kind
// (0 area, 1 zone, 2 super area, 3 slack, 4 injection group, 5 bus) and a box of the case's
// objects of that kind; a Slack side shows, disabled, the slack bus of the other side's island.
// "Find Seller..." and "Find Buyer..." choose a side's object in the case's object chooser.
#pragma once

#include <QObject>

#include <functional>
#include <string>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QWidget;

namespace ky {

class TBus;
class TKyObject;
class TKyObjectClass;
class TPowerSystem;

// The notices a window shows when a Slack side is to be found: the message unit and the key
// of each side's text.
struct TKyFindSideTexts {
  std::string Unit;
  std::string SellerIsSlackKey;
  std::string BuyerIsSlackKey;
};

class TKyTransferSides : public QObject {
  Q_OBJECT

 public:
  // Makes the two frames ("Seller Type", "Buyer Type") as children of Parent.
  TKyTransferSides(QWidget* parent, TPowerSystem& ps, TKyFindSideTexts findTexts);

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
  // "Find Seller..." (Buyer false) or "Find Buyer...": an object of the side's kind chosen in
  // the case's chooser becomes the side's choice; a Slack side is told to change its kind
  // first. When the other side had no choice its kind is set again, refilling its box.
  void Find(bool buyer);
  // How the object is chosen (tests); none: the case's object chooser, null on Cancel.
  void SetObjectChooser(std::function<TKyObject*(const TKyObjectClass&)> chooser) { chooser_ = std::move(chooser); }
  QPushButton* FindButton(bool buyer) const { return buyer ? findBuyer_ : findSeller_; }

 signals:
  // A side's object was found: the window keeps it in its own seller and buyer record.
  void ObjectFound(bool buyer, TKyObject* object);

 private:
  QGroupBox* MakeSide(QWidget* parent, const char* title, QButtonGroup*& group, QComboBox*& box, QPushButton*& findButton,
                      const char* find);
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
  QPushButton* findSeller_ = nullptr;
  QPushButton* findBuyer_ = nullptr;
  TKyFindSideTexts findTexts_;
  std::function<TKyObject*(const TKyObjectClass&)> chooser_;
};

}  // namespace ky
