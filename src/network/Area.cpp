/*
 * Keeps an area's study transactions as linked pairs: one half sits in this area's list, the
 * other, made with the opposite amount, in the counter-party's list. Each area owns just its own
 * halves, while the link between halves is a plain pointer, so whoever frees one half must also
 * free or unlink the other. Adding looks for a match by counter-party and ID first and makes a new
 * pair when there is none.
 */
#include "network/Area.h"

#include <algorithm>

#include "network/NamedElementClass.h"
#include "network/StudyTrans.h"
#include "network/SuperArea.h"
#include "objects/KyObjectText.h"

namespace ky {

TArea::TArea(std::int32_t number, TPowerSystem* ownerCase, double aceTolerance,
             double interchange, TBus* slackBus, std::uint8_t agcStatus, std::string_view name)
    : TBusGroup(ownerCase, number, name),
      aceTolerance_(aceTolerance),
      interchange_(interchange),
      slackBus_(slackBus),
      agcStatus_(agcStatus) {}

TArea::~TArea() {
  BeforeDestruction();
  if (superArea_) superArea_->RemoveArea(this);
  // Halves held by counter-party areas stay in their lists; clearing their links here keeps them
  // from pointing at a freed transaction.
  DeleteAllStudyTransactions(false);
}

const TPSElementClass& TArea::StaticClass() {
  static const TNamedElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TArea";
    spec.Parent = &TBusGroup::StaticClass();
    return spec;
  }(), "Area", u"Area", u"Aggregations");
  return cls;
}

const TKyObjectClass& TArea::Class() const { return StaticClass(); }

std::vector<TStudyTrans*> TArea::StudyTransactions() const {
  std::vector<TStudyTrans*> list;
  list.reserve(transactions_.size());
  for (const auto& t : transactions_) list.push_back(t.get());
  return list;
}

TStudyTrans* TArea::AddStudyTransaction(TArea* other, std::string_view id, double mw,
                                        bool accumulate) {
  if (!other || other == this) return nullptr;
  if (TStudyTrans* existing = FindStudyTransaction(other, id)) {
    // With 50 MW stored and mw = 20, accumulate gives 70; without it the amount becomes 20.
    existing->SetScheduledMW(accumulate ? existing->GetStoredMW() + mw : mw);
    return existing;
  }
  auto own = std::make_unique<TStudyTrans>(this, id, mw, other);
  auto mirror = std::make_unique<TStudyTrans>(other, id, -mw, this);
  own->SetMirror(mirror.get());
  mirror->SetMirror(own.get());
  // Taken before the moves below, which leave own empty. The object keeps its address, so the
  // mirror links stay valid too.
  TStudyTrans* result = own.get();
  transactions_.push_back(std::move(own));
  other->transactions_.push_back(std::move(mirror));
  return result;
}

TStudyTrans* TArea::FindStudyTransaction(const TBusGroup* other, std::string_view id) const {
  if (!other) return nullptr;
  const std::string key = UpperTrim(id);
  for (const auto& t : transactions_)
    if (t->GetImportingArea() == other && UpperTrim(t->GetID()) == key) return t.get();
  return nullptr;
}

bool TArea::FreeTransaction(TStudyTrans* transaction) {
  auto it = std::find_if(transactions_.begin(), transactions_.end(),
                         [transaction](const auto& t) { return t.get() == transaction; });
  if (it == transactions_.end()) return false;
  // Holds the transaction until the return, so it is destroyed after the list has already dropped
  // it.
  std::unique_ptr<TStudyTrans> owned = std::move(*it);
  transactions_.erase(it);
  return true;
}

bool TArea::DeleteStudyTransaction(std::string_view id, TArea* other) {
  // Both halves are looked up by ID, not through the mirror link, so a half that lost its link is
  // still found and deleted.
  TStudyTrans* own = FindStudyTransaction(other, id);
  TStudyTrans* back = other ? other->FindStudyTransaction(this, id) : nullptr;
  if (!own && !back) return false;
  if (own) FreeTransaction(own);
  if (back) other->FreeTransaction(back);
  return true;
}

void TArea::DeleteAllStudyTransactions(bool withMirrors) {
  std::vector<std::unique_ptr<TStudyTrans>> list;
  // The list is emptied first and its objects live on in the local one until the end, so their
  // mirrors can still be reached in the loop.
  list.swap(transactions_);
  for (auto& t : list) {
    TStudyTrans* mirror = t->GetMirror();
    if (!mirror) continue;
    if (withMirrors && mirror->GetExportingArea())
      mirror->GetExportingArea()->FreeTransaction(mirror);
    else
      mirror->SetMirror(nullptr);
    t->SetMirror(nullptr);
  }
}

void TArea::SortStudyTransactions() {
  // A missing counter-party sorts as number 0. IDs compare as text, so "10" comes before "2".
  std::stable_sort(transactions_.begin(), transactions_.end(), [](const auto& a, const auto& b) {
    const std::int32_t na = a->GetImportingArea() ? a->GetImportingArea()->GetNumber() : 0;
    const std::int32_t nb = b->GetImportingArea() ? b->GetImportingArea()->GetNumber() : 0;
    if (na != nb) return na < nb;
    return UpperTrim(a->GetID()) < UpperTrim(b->GetID());
  });
}

}  // namespace ky
