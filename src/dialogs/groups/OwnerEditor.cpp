#include "dialogs/groups/OwnerEditor.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/groups/OwnerObject.h"

namespace ky {

namespace {
constexpr const char* kOwnerUnit = "OwnerDlg";
}  // namespace

TOwnerEditor::TOwnerEditor(TPowerSystem& ps, IObjectDialogPort& port, int index) : ps_(ps), port_(port) {
  ps_.Owners().LinkOwnedElements(false);
  LoadOwner(index);
}

TOwnerObject* TOwnerEditor::Owner() const { return ps_.Owners().FindOwner(number_); }

int TOwnerEditor::Index() const { return ps_.Owners().IndexOfOwner(number_); }

void TOwnerEditor::LoadOwner(int index) {
  if (TOwnerObject* owner = ps_.Owners().GetOwner(index)) number_ = owner->GetNumber();
}

void TOwnerEditor::Step(int delta) {
  const int index = Index();
  if (index < 0) {
    LoadOwner(0);
    return;
  }
  const int next = index + delta;
  LoadOwner(next >= 0 && next < ps_.Owners().Count() ? next : index);
}

bool TOwnerEditor::FindByNumber(std::string_view text) {
  const std::optional<int> number = ReadEntryInteger(text);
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
