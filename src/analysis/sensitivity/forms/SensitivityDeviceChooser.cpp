/*
 * Keeps the user's or window's choice as a text key plus a branch-end flag, and looks the key up
 * in the case each time the choice is asked for. Clicks and choices made by code both pass through
 * RememberListChoice, which reads the embedded chooser; Chosen turns the key back into an object.
 * Changing the class or refilling empties the key.
 */
#include "analysis/sensitivity/forms/SensitivityDeviceChooser.h"

#include <QLayout>
#include <QWidget>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

TKySensitivityDeviceChooser::TKySensitivityDeviceChooser(QWidget* panel, TPowerSystem& ps, const TKyObjectClass& cls)
    : ps_(ps), chooser_(new TfrmReturnObject(panel, &ps, &cls)) {
  chooser_->EmbedInPanel(panel);
  chooser_->Initialize();
  chooser_->HideFilterSearchAndNumberPanels();
  chooser_->ChangeObjectClass(&ps_, &cls);
}

const TKyObjectClass* TKySensitivityDeviceChooser::ObjectClass() const { return chooser_->ObjectClass(); }

void TKySensitivityDeviceChooser::SetClass(const TKyObjectClass& cls) {
  if (chooser_->ObjectClass() == &cls) return;
  chooser_->ChangeObjectClass(&ps_, &cls);
  chosenKey_.clear();
}

void TKySensitivityDeviceChooser::Refill() {
  chooser_->ChangeObjectClass(&ps_, chooser_->ObjectClass());
  chosenKey_.clear();
}

void TKySensitivityDeviceChooser::SetCallback(std::function<void()> callback) {
  // The choice is stored before the callback runs, so the callback can already call Chosen. The
  // lambda holds this, so the object must stay in place while the chooser can call it.
  chooser_->SetCallback([this, callback = std::move(callback)](TKyObject*) {
    RememberListChoice();
    if (callback) callback();
  });
}

void TKySensitivityDeviceChooser::RememberListChoice() {
  chosenKey_.clear();
  chosenAtToEnd_ = false;
  TKyObject* object = nullptr;
  if (chooser_->ObjectClass() == &TTRLine::StaticClass()) {
    TKyObject* first = nullptr;
    auto* branch = dynamic_cast<TTRLine*>(chooser_->GetSelectedPair(first));
    if (!branch) return;
    // For a branch from bus 1 to bus 2, choosing at 2 gives true, and choosing at 1 or with no bus
    // gives false. A branch with both ends on one bus counts as its from end.
    chosenAtToEnd_ = first && first == branch->GetToBus() && first != branch->GetFromBus();
    object = branch;
  } else {
    object = chooser_->GetSelectedObject();
  }
  if (!object) return;
  chosenKey_ = object->BuildTaggedKeyText(false);
}

TKyObject* TKySensitivityDeviceChooser::Chosen(TBus** atBus) const {
  // Cleared first, so each early return and any object that is not a branch leaves it null.
  if (atBus) *atBus = nullptr;
  if (chosenKey_.empty()) return nullptr;
  const TKyObjectClass* cls = chooser_->ObjectClass();
  TKyObject* object = ps_.FindObjectByTaggedKey(cls, chosenKey_);
  // The look-up falls back to secondary keys: only the object that had the key counts.
  if (!object || object->BuildTaggedKeyText(false) != chosenKey_)
    return nullptr;
  if (auto* branch = dynamic_cast<TTRLine*>(object); branch && atBus)
    *atBus = chosenAtToEnd_ ? branch->GetToBus() : branch->GetFromBus();
  return object;
}

void TKySensitivityDeviceChooser::ChooseBranch(const TTRLine* branch, bool toEnd) {
  if (!branch) return Choose(nullptr);
  SetClass(TTRLine::StaticClass());
  auto* b = const_cast<TTRLine*>(branch);
  TBus* at = toEnd ? b->GetToBus() : b->GetFromBus();
  if (chooser_->SecondListShown() && at) chooser_->SelectObjectPair(at, b);
  else chooser_->SelectObject(b);
  RememberListChoice();
  // If the list could not select the branch, its current row was remembered instead; comparing
  // drops that wrong choice.
  if (Chosen() != b) chosenKey_.clear();
}

void TKySensitivityDeviceChooser::Choose(const TKyObject* object) {
  chosenKey_.clear();
  if (!object) return;
  chooser_->SelectObject(const_cast<TKyObject*>(object));
  RememberListChoice();
  // The listed class is not switched here, so an object the list does not hold ends up as no
  // choice.
  if (Chosen() != object) chosenKey_.clear();
}

}  // namespace ky
