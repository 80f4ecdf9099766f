#include "dialogs/groups/AreaTransactionRows.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {
constexpr const char* kAreaTransactionRowsAreaUnit = "AreaROpt";
}

void TAreaTransactionRows::Refresh(TArea* shown, bool showAll, bool onlyFiltered) {
  shown_ = shown;
  rows_.clear();
  if (!shown) return;
  const std::vector<TStudyTrans*> transactions = shown->StudyTransactions();
  for (TArea* other : ps_.Areas()) {
    if (!other || other == shown || (onlyFiltered && !other->GetFilterIncluded())) continue;
    bool any = false;
    for (TStudyTrans* t : transactions)
      if (t->GetImportingArea() == other) {
        rows_.push_back({other, t});
        any = true;
      }
    if (!any && showAll) rows_.push_back({other, nullptr});
  }
}

std::u16string TAreaTransactionRows::AmountRefusal(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || !shown_) return u"-";
  if (!shown_->HasMembers()) return GetMsgText(kAreaTransactionRowsAreaUnit, "KYS_Msg_ExportingAreaIsEmpty");
  if (!rows_[static_cast<std::size_t>(row)].Other->HasMembers()) return GetMsgText(kAreaTransactionRowsAreaUnit, "KYS_Msg_AreaIsEmpty");
  return {};
}

bool TAreaTransactionRows::PutAmount(int row, std::string_view text) {
  const std::u16string refusal = AmountRefusal(row);
  if (!refusal.empty()) {
    if (refusal != u"-") port_.ShowMessage(refusal);
    return false;
  }
  const std::optional<double> mw = ReadEntryNumber(text);
  if (!mw) {
    port_.ShowMessage(InvalidFieldText(kAreaTransactionRowsAreaUnit, GetMsgText(kAreaTransactionRowsAreaUnit, "KYS_Msg_ExportAmount")));
    return false;
  }
  TAreaTransactionRow& r = rows_[static_cast<std::size_t>(row)];
  if (!r.Transaction) r.Transaction = shown_->AddStudyTransaction(r.Other, "1", 0.0, false);
  if (!r.Transaction) return false;
  r.Transaction->SetScheduledMW(*mw / GetDisplaySBase());
  ps_.SetModified(true);
  if (r.Transaction->IsEmpty(false)) {
    shown_->DeleteStudyTransaction(r.Transaction->GetID(), r.Other);
    r.Transaction = nullptr;
  }
  return true;
}

TStudyTrans* TAreaTransactionRows::Insert(int row) {
  if (ps_.Areas().size() < 2) {
    port_.ShowMessage(GetMsgText(kAreaTransactionRowsAreaUnit, "KYS_Msg_CaseonlyhasoneareaAreaToAreatransactionscanonlybed:1") +
                      GetMsgText(kAreaTransactionRowsAreaUnit, "KYS_Msg_CaseonlyhasoneareaAreaToAreatransactionscanonlybed:2"));
    return nullptr;
  }
  if (!shown_) return nullptr;
  TArea* other = nullptr;
  if (row >= 0 && row < static_cast<int>(rows_.size())) {
    other = rows_[static_cast<std::size_t>(row)].Other;
  } else {
    for (TArea* a : ps_.Areas())
      if (a && a != shown_) {
        other = a;
        break;
      }
  }
  if (!other) return nullptr;
  TStudyTrans* t = shown_->AddStudyTransaction(other, shown_->GetNextStudyTransactionName(other), 0.0, false);
  if (t) ps_.SetModified(true);
  return t;
}

bool TAreaTransactionRows::Delete(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || !shown_) return false;
  TAreaTransactionRow& r = rows_[static_cast<std::size_t>(row)];
  if (!r.Transaction) return false;
  const bool done = shown_->DeleteStudyTransaction(r.Transaction->GetID(), r.Other);
  r.Transaction = nullptr;
  if (done) ps_.SetModified(true);
  return done;
}

}  // namespace ky
