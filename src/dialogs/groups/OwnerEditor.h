// The owner dialog's model, without Qt: which owner is shown (kept by its number, so that a
// window left open finds it again after owners came or went), the steps and look-ups by
// number and by name, the rename an unknown name offers, and the figures it shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TOwnerObject;
class TPowerSystem;

// The "General Info" figures of an owner for the case's view, as shown (empty where the owner
// has no value): the devices owned; load and generation MW and Mvar; bus, switched and line
// shunt MW and Mvar; the buses, loads, generators and lines owned; the unscaled production
// cost; and, only when a bus of the owner or of one of its generators is under OPF control,
// the LMP average, deviation, minimum and maximum, the scaled production cost and the LMP
// profit.
struct TOwnerSummary {
  std::string Devices;
  std::array<std::string, 2> Load, Gen;
  std::array<std::array<std::string, 2>, 3> Shunts;  // bus, switched, line
  std::string Buses, Loads, Gens, Lines;
  std::string UnscaledCost;
  bool HasOPFResults = false;
  std::array<std::string, 4> LMP;
  std::string ScaledCost, LMPProfit;
};
// Whether a bus of the owner, or the bus of one of its generators, is under OPF control.
bool OwnerHasOPFBuses(const TOwnerObject& owner);
TOwnerSummary OwnerSummaryShown(const TOwnerObject& owner);

class TOwnerEditor {
 public:
  // Shows the owner at the 0-based index of the case's owner list; the ownership links of
  // the case are rebuilt once here (later loads use them as they stand).
  TOwnerEditor(TPowerSystem& ps, IObjectDialogPort& port, int index);

  // The shown owner, found again by its number; null when it is gone.
  TOwnerObject* Owner() const;
  // Its 0-based index in the owner list now; -1 when it is gone.
  int Index() const;
  void LoadOwner(int index);
  // The spin buttons: one down or up within the list (the same owner again at either end).
  void Step(int delta);
  // False with the message for a number no owner has (the shown owner stays).
  bool FindByNumber(std::string_view text);
  // An unknown name offers to rename the shown owner (written at once); after Yes to All
  // later unknown names rename without asking. False when nothing was found or renamed.
  bool FindByName(std::string_view name);
  // The name of the name box goes to the owner; false without an owner.
  bool Save(std::string_view name);

 private:
  TPowerSystem& ps_;
  IObjectDialogPort& port_;
  std::int32_t number_ = 0;
  TYesNoAll lastAnswer_ = TYesNoAll::Yes;
};

}  // namespace ky
