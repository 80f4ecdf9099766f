// The device chooser of the sensitivity windows: the case's object chooser embedded in a
// panel of the window, with its count, search and filter panels hidden. A branch is chosen
// at a bus (the buses are listed with the branches of the one chosen), and that bus is the
// end its flow is measured at; other devices are chosen in one list.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace ky {

class TBus;
class TfrmReturnObject;
class TKyObject;
class TKyObjectClass;
class TPowerSystem;
class TTRLine;

class TKySensitivityDeviceChooser {
 public:
  // Embeds the chooser for the class in the panel (the panel's layout takes it).
  TKySensitivityDeviceChooser(QWidget* panel, TPowerSystem& ps, const TKyObjectClass& cls);

  TfrmReturnObject& Chooser() const { return *chooser_; }
  const TKyObjectClass* ObjectClass() const;
  // Lists the objects of another class (nothing when it is the class listed).
  void SetClass(const TKyObjectClass& cls);
  // Lists the case's objects again (after its data changed); nothing stays chosen, the
  // window chooses again by the keys it keeps with the case.
  void Refill();
  // Runs whenever the user chooses a row.
  void SetCallback(std::function<void()> callback);

  // The object chosen of the listed class, found again in the case by the key it had
  // when chosen: none when nothing is, or when the case no longer holds it (a deletion
  // reaches the case before its change event reaches the window). For a branch, AtBus
  // becomes the bus it was chosen at (its from bus when the chooser shows one list).
  TKyObject* Chosen(TBus** atBus = nullptr) const;
  // A branch chosen at its from or to end; other objects by themselves; none clears.
  void ChooseBranch(const TTRLine* branch, bool toEnd);
  void Choose(const TKyObject* object);

 private:
  TPowerSystem& ps_;
  TfrmReturnObject* chooser_;
  // The list always has a current row; an object counts as chosen once the user picked a
  // row or the window chose one, and no longer after the list was filled anew: then this
  // holds its key (empty while nothing is chosen) and, for a branch, whether it was chosen
  // at its to end. The list's own rows may point at objects the case has freed.
  std::string chosenKey_;
  bool chosenAtToEnd_ = false;

  // Keeps the key of what the list shows chosen now (its objects are alive when asked).
  void RememberListChoice();
};

}  // namespace ky
