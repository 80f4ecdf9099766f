/*
 * Keeps track of the owner a dialog shows and produces the figures for it. The editor stores just
 * the owner's number and looks the object up again on each use, so Owner can return null at any
 * time and callers must check. Stepping and searching end in LoadOwner, which changes that number,
 * while renames write to the case at once and mark it modified.
 */
#include "dialogs/groups/OwnerEditor.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/OwnerObject.h"

namespace ky {

namespace {
constexpr const char* kOwnerUnit = "OwnerDlg";
}  // namespace

bool OwnerHasOPFBuses(const TOwnerObject& owner) {
  for (int i = 1; i <= owner.BusCount(); ++i)
    if (const TBus* bus = owner.GetBus(i); bus && bus->IsOnOPFControl()) return true;
  // A generator's bus need not be among the owner's own buses, so the generators are checked
  // separately.
  for (int i = 1; i <= owner.GenCount(); ++i)
    if (const TGen* gen = owner.GetGen(i); gen && gen->GetBus() && gen->GetBus()->IsOnOPFControl()) return true;
  return false;
}

TOwnerSummary OwnerSummaryShown(const TOwnerObject& owner) {
  TOwnerSummary s;
  const auto field = [&owner](std::string_view name, int location, int decimals) {
    return ObjectFieldText(owner, name, location, 0, decimals);
  };
  s.Devices = field("NumItemsOwned", 0, 0);
  s.Load = {field("LoadMW", 0, 2), field("LoadMVR", 0, 2)};
  s.Gen = {field("GenMW", 0, 2), field("GenMVR", 0, 2)};
  const int shuntLocations[] = {2, 1, 3};
  for (std::size_t i = 0; i < s.Shunts.size(); ++i)
    s.Shunts[i] = {field("BGShuntMW", shuntLocations[i], 1), field("BGShuntMVR", shuntLocations[i], 1)};
  s.Buses = field("NumBusesOwned", 0, 0);
  s.Loads = field("NumLoadsOwned", 0, 0);
  s.Gens = field("NumGensOwned", 0, 1);
  s.Lines = field("NumLinesOwned", 0, 1);
  s.UnscaledCost = field("GenProdCostUnscaled", 0, 2);
  s.HasOPFResults = OwnerHasOPFBuses(owner);
  // Without OPF control these texts stay empty, so read HasOPFResults before showing them.
  if (s.HasOPFResults) {
    const char* const lmp[] = {"BGLambdaAvg", "BGLambdaSD", "BGLambdaMin", "BGLambdaMax"};
    for (std::size_t i = 0; i < s.LMP.size(); ++i) s.LMP[i] = field(lmp[i], 0, 2);
    s.ScaledCost = field("GenProdCost", 0, 2);
    s.LMPProfit = field("GenLMPProfitUnscaled", 0, 2);
  }
  return s;
}

TOwnerEditor::TOwnerEditor(TPowerSystem& ps, IObjectDialogPort& port, int index) : ps_(ps), port_(port) {
  ps_.Owners().LinkOwnedElements(false);
  LoadOwner(index);
}

TOwnerObject* TOwnerEditor::Owner() const { return ps_.Owners().FindOwner(number_); }

int TOwnerEditor::Index() const { return ps_.Owners().IndexOfOwner(number_); }

void TOwnerEditor::LoadOwner(int index) {
  // When no owner stands at the index, number_ keeps its value and the shown owner stays.
  if (TOwnerObject* owner = ps_.Owners().GetOwner(index)) number_ = owner->GetNumber();
}

void TOwnerEditor::Step(int delta) {
  const int index = Index();
  // The shown owner is gone, so there is no place to step from; the first owner is shown whatever
  // delta says.
  if (index < 0) {
    LoadOwner(0);
    return;
  }
  // With 5 owners, a step of 1 from index 4 gives 5, which is outside the list, so index 4 is
  // loaded again.
  const int next = index + delta;
  LoadOwner(next >= 0 && next < ps_.Owners().Count() ? next : index);
}

bool TOwnerEditor::FindByNumber(std::string_view text) {
  const std::optional<int> number = ReadEntryInteger(text);
  // Text that is not a whole number gives -1 and so ends in the same message as an unknown number.
  const int index = number ? ps_.Owners().IndexOfOwner(*number) : -1;
  if (index < 0) {
    port_.ShowMessage(PiecedMsgText(kOwnerUnit, "KYS_Msg_OwnerNumberDoesNotExist", TrimBlank(text)));
    return false;
  }
  LoadOwner(index);
  return true;
}

bool TOwnerEditor::FindByName(std::string_view name) {
  const int index = ps_.Owners().IndexOfOwnerName(name);
  if (index >= 0) {
    LoadOwner(index);
    return true;
  }
  TOwnerObject* owner = Owner();
  const std::string typed = TrimBlank(name);
  if (typed.empty()) return false;
  if (!owner) {
    port_.ShowMessage(PiecedMsgText(kOwnerUnit, "KYS_Msg_OwnerNamedDoesNotExist", typed));
    return false;
  }
  // Only Yes to All is remembered as consent; after Yes or No the next unknown name asks again.
  if (lastAnswer_ != TYesNoAll::YesToAll)
    lastAnswer_ = port_.ConfirmYesNoAll(PiecedMsgText(kOwnerUnit, "KYS_Msg_OwnerNamedDoesNotExist", typed) +
                                        GetMsgText(kOwnerUnit, "KYS_Msg_OwnerNamedDoesNotExist:3"));
  if (lastAnswer_ == TYesNoAll::No) return false;
  owner->SetName(typed);
  ps_.SetModified(true);
  return true;
}

bool TOwnerEditor::Save(std::string_view name) {
  TOwnerObject* owner = Owner();
  if (!owner) return false;
  owner->SetName(TrimBlank(name));
  ps_.SetModified(true);
  return true;
}

}  // namespace ky
